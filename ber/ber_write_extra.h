#pragma once

// Writing steps of the command and descriptor writers on top of
// ber/ber_write.h: a primitive element whose content a writer fills, and the
// search for the one entry of a kind that an element can carry.

#include <cstdint>

#include "ber/ber_write.h"

// [tag] primitive of class cls whose content write(ctx, &contentSize) writes.
template <typename Write>
inline int mcBerPutPrimitive(mcTSynthContext* ctx, int cls, int tag, int32_t* enclosingSize,
                             Write write) {
    char* lengthPos;
    if (!mcBerPutTag(ctx, cls, 0, tag, &lengthPos)) return 0;
    int32_t contentSize = 0;
    if (!write(ctx, &contentSize)) return 0;
    return mcBerCloseLength(contentSize, lengthPos, ctx, enclosingSize);
}

// The entry of a kind in items[0 .. count), for an element that carries one
// value of the kind: *found is the entry, or null when there is none; a
// second entry of the kind fails with "Repeated descriptor parameter", as
// the element cannot carry both.
template <typename Item, typename KindOf>
inline int mcBerFindOne(mcTSynthContext* ctx, const Item* items, uint32_t count, uint32_t kind,
                        KindOf kindOf, const Item** found) {
    *found = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (kindOf(items[i]) != kind) continue;
        if (*found != nullptr) return mcBerEncodeFail(ctx, "Repeated descriptor parameter");
        *found = &items[i];
    }
    return 1;
}

#pragma once

// Reading steps the command, descriptor, event and signal readers share on
// top of ber/ber_read.h, and the one reader of theirs that crosses their
// files (the event and signal parameter).

#include <cstdint>
#include <limits>

#include "ber/ber_read.h"
#include "model/megaco_message.h"

// Integer content min..max into a field of type T (min and max within T).
template <typename T>
inline int mcBerGetIntegerInto(mcTParseContext* ctx, int32_t length, T* field, int32_t min, int32_t max) {
    int32_t value;
    if (!mcBerGetInteger(ctx, length, &value, min, max)) return 0;
    *field = static_cast<T>(value);
    return 1;
}

// Integer content as a 32-bit pattern: up to four octets sign-extended (FF FF
// FF FF is 0xFFFFFFFF), five with a leading 00; for fields that hold the
// bits a writer sent, signed or unsigned.
inline int mcBerGetBits32(mcTParseContext* ctx, int32_t length, uint32_t* bits) {
    if (length == 5) return mcBerGetUnsigned(ctx, length, bits);
    int32_t value;
    if (!mcBerGetInteger(ctx, length, &value, std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max()))
        return 0;
    *bits = static_cast<uint32_t>(value);
    return 1;
}

// Passes over the rest of a content's components, then closes it.
inline int mcBerSkipRest(mcTParseContext* ctx, mcTBerContent* c) {
    mcTBerHeader h;
    for (;;) {
        if (!mcBerNext(ctx, c, &h)) return 0;
        if (c->ended) return mcBerClose(ctx, c);
        if (!mcBerSkip(ctx, h.length)) return 0;
    }
}

// EventParameter or SigParameter (the content of a universal SEQUENCE): the
// name looked up among the parameters of the owner event (kind 0) or signal
// (kind 2), the value and its relation.
int mcBerReadParameter(mcTParseContext* ctx, int32_t length, uint16_t ownerPackage, uint16_t ownerItem,
                       int32_t kind, uint16_t* parmId, mcTparmValue* value);

// Relation of a value (extraInfo, the content of its element).
int mcBerReadRelation(mcTParseContext* ctx, int32_t length, mcTparmValue* value);

// Clears value for a value of valueType: relation equal, no integers, empty text.
void mcBerClearValue(mcTparmValue* value, uint32_t valueType);

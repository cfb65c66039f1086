#include "ber/ber_write.h"

#include <cstring>

#include "codec/scanner.h"

// ---- lengths -------------------------------------------------------------------

int mcBerCloseLengthLong(int32_t, char* lengthPos, mcTSynthContext* ctx,
                         int32_t* enclosingSize) {
    const int32_t written = static_cast<int32_t>(ctx->writePos - lengthPos - 1);
    const bool compact = mcBerIsCompact(ctx);
    if (compact && written <= mcBerShortMax) {
        // The compact variant never leaves a size open.
        *lengthPos = static_cast<char>(written);
        mcBerAddSize(ctx, enclosingSize, written + 2);
        return 1;
    }
    const bool constructed = static_cast<uint8_t>(*lengthPos) == mcBerPlaceholderConstructed;
    if (!compact && constructed) {
        // The placeholder already holds the indefinite form.
        static constexpr char kEndOfContents[2] = {0, 0};
        if (!mcPlace(ctx, kEndOfContents, 2)) return 0;
        *enclosingSize = mcBerOpen;
        return 1;
    }
    // Long form: the content moves two octets to make room for hh ll. The
    // limit keeps written below 65536.
    if (ctx->length > ctx->limit - 2) [[unlikely]]
        return mcSynthFailSize(ctx);
    std::memmove(lengthPos + 3, lengthPos + 1, static_cast<size_t>(written));
    lengthPos[0] = static_cast<char>(0x82);
    lengthPos[1] = static_cast<char>(written >> 8);
    lengthPos[2] = static_cast<char>(written & 0xFF);
    ctx->writePos += 2;
    ctx->length += 2;
    ctx->lastLength = 2;
    if (compact)
        mcBerAddSize(ctx, enclosingSize, written + 4);
    else
        *enclosingSize = mcBerOpen;
    return 1;
}

// ---- contents --------------------------------------------------------------------

namespace {

// Octets of value needed without a sign octet: 1 to 4.
inline int minimalWidth(uint32_t value) {
    return value > 0xFFFFFFu ? 4 : value > 0xFFFFu ? 3 : value > 0xFFu ? 2 : 1;
}

// Places the low width octets of value, most significant first, after a
// leading 00 when lead is set.
inline int placeInteger(mcTSynthContext* ctx, int32_t* contentSize, uint32_t value, int width,
                        bool lead) {
    char octets[5];
    int n = 0;
    if (lead) octets[n++] = 0;
    for (int i = width - 1; i >= 0; --i) octets[n++] = static_cast<char>(value >> (8 * i));
    *contentSize = n;
    return mcPlace(ctx, octets, n);
}

}  // namespace

int mcBerPutUnsigned(mcTSynthContext* ctx, int32_t* contentSize, uint32_t value, int width) {
    if (width >= 1 && width <= 4) return placeInteger(ctx, contentSize, value, width, false);
    const int w = minimalWidth(value);
    return placeInteger(ctx, contentSize, value, w, ((value >> (8 * (w - 1))) & 0x80u) != 0);
}

int mcBerPutSigned(mcTSynthContext* ctx, int32_t* contentSize, int32_t value) {
    if (value > 0) return mcBerPutUnsigned(ctx, contentSize, static_cast<uint32_t>(value), -1);
    const uint32_t pattern = static_cast<uint32_t>(value);
    return placeInteger(ctx, contentSize, pattern, minimalWidth(pattern), false);
}

int mcBerPutUnsigned16(mcTSynthContext* ctx, int32_t* contentSize, uint16_t value) {
    const int w = value > 0xFFu ? 2 : 1;
    return placeInteger(ctx, contentSize, value, w, ((value >> (8 * (w - 1))) & 0x80u) != 0);
}

int mcBerPutBoolean(mcTSynthContext* ctx, int32_t* contentSize, uint32_t value) {
    const char octet = value != 0 ? 1 : 0;
    *contentSize = 1;
    return mcPlace(ctx, &octet, 1);
}

// ---- whole elements --------------------------------------------------------------

namespace {

// [tag] primitive whose content put(ctx, &contentSize) writes.
template <typename Put>
inline int primitiveElement(mcTSynthContext* ctx, int cls, int tag, int32_t* enclosingSize, Put put) {
    char* lengthPos;
    if (!mcBerPutTag(ctx, cls, 0, tag, &lengthPos)) return 0;
    int32_t contentSize = 0;
    if (!put(&contentSize)) return 0;
    return mcBerCloseLength(contentSize, lengthPos, ctx, enclosingSize);
}

}  // namespace

int mcBerPutOctetsElement(mcTSynthContext* ctx, int cls, int tag, const void* octets, int count,
                          int32_t* enclosingSize) {
    return primitiveElement(ctx, cls, tag, enclosingSize, [&](int32_t* size) {
        return mcBerPutOctets(ctx, size, octets, count);
    });
}

int mcBerPutUnsignedElement(mcTSynthContext* ctx, int cls, int tag, uint32_t value, int width,
                            int32_t* enclosingSize) {
    return primitiveElement(ctx, cls, tag, enclosingSize, [&](int32_t* size) {
        return mcBerPutUnsigned(ctx, size, value, width);
    });
}

int mcBerPutSignedElement(mcTSynthContext* ctx, int cls, int tag, int32_t value,
                          int32_t* enclosingSize) {
    return primitiveElement(ctx, cls, tag, enclosingSize,
                            [&](int32_t* size) { return mcBerPutSigned(ctx, size, value); });
}

int mcBerPutUnsigned16Element(mcTSynthContext* ctx, int cls, int tag, uint16_t value,
                              int32_t* enclosingSize) {
    return primitiveElement(ctx, cls, tag, enclosingSize,
                            [&](int32_t* size) { return mcBerPutUnsigned16(ctx, size, value); });
}

int mcBerPutBooleanElement(mcTSynthContext* ctx, int cls, int tag, uint32_t value,
                           int32_t* enclosingSize) {
    return primitiveElement(ctx, cls, tag, enclosingSize,
                            [&](int32_t* size) { return mcBerPutBoolean(ctx, size, value); });
}

int mcBerPutEmptyElement(mcTSynthContext* ctx, int cls, int tag, int32_t* enclosingSize) {
    char* lengthPos;
    if (!mcBerPutTag(ctx, cls, 0, tag, &lengthPos)) return 0;
    mcBerAddSize(ctx, enclosingSize, 2);
    return 1;
}

// ---- failures ----------------------------------------------------------------------

int mcBerEncodeFail(mcTSynthContext* ctx, const char* message) {
    ctx->errorCode = mcSynthErrorIllegal;
    // The report format of the readers, with the output's counters in place
    // of line and column. The octet at the write position is read only while
    // it lies inside the limit: a buffer of exactly the limit ends there.
    mcTParseContext report{};
    report.pos = ctx->writePos;
    report.line = ctx->lastLength;
    report.column = ctx->length;
    report.errorText = ctx->errorText;
    report.end = ctx->length < ctx->limit ? ctx->writePos + 1 : ctx->writePos;
    report.lineStart = nullptr;
    mcReportError(&report, message);
    return 0;
}

int mcBerFailMissingRecord(mcTSynthContext* ctx) { return mcBerEncodeFail(ctx, "Missing record"); }

#include "ber/ber_read.h"

int mcBerGetHeaderLong(mcTParseContext* ctx, mcTBerHeader* h) {
    char* p = ctx->pos;
    if (p >= ctx->end) return mcBerFail(ctx, mcBerMsgExceeded);
    const uint8_t id = static_cast<uint8_t>(*p);
    if ((id & 0x1F) == 0x1F) return mcBerFail(ctx, mcBerMsgHighTag);
    if (ctx->end - p < 2) {
        ctx->pos = ctx->end;
        return mcBerFail(ctx, mcBerMsgExceeded);
    }
    const uint8_t first = static_cast<uint8_t>(p[1]);
    p += 2;
    int32_t length;
    if (first < 0x80) {
        length = first;
    } else if (first == 0x80) {
        length = mcBerIndefinite;
    } else {
        // Long form: one to four octets, most significant first; the value
        // must fit in 31 bits.
        const int count = first & 0x7F;
        if (count > 4 || ctx->end - p < count) {
            ctx->pos = p;
            return mcBerFail(ctx, mcBerMsgExceeded);
        }
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<uint8_t>(p[i]);
        p += count;
        if (value > 0x7FFFFFFFu) {
            ctx->pos = p;
            return mcBerFail(ctx, mcBerMsgExceeded);
        }
        length = static_cast<int32_t>(value);
    }
    ctx->pos = p;
    if (length > ctx->end - p) return mcBerFail(ctx, mcBerMsgExceeded);
    h->cls = id >> 6;
    h->constructed = (id >> 5) & 1;
    h->tag = id & 0x1F;
    h->length = length;
    return 1;
}

namespace {

// The content octets as a 32-bit pattern, sign-extended from the first
// octet; five octets need a leading 00. 1, or 0 after a report.
int readIntegerBits(mcTParseContext* ctx, int32_t length, uint32_t* bits) {
    if (length < 0) return mcBerFail(ctx, mcBerMsgIndefinitePrimitive);
    if (length > 5) return mcBerFail(ctx, mcBerMsgExceeded);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(ctx->pos);
    if (length == 5) {
        if (p[0] != 0) return mcBerFail(ctx, mcBerMsgRange);
        ++p;
        length = 4;
    }
    uint32_t value = (length > 0 && (p[0] & 0x80)) ? 0xFFFFFFFFu : 0;
    for (int i = 0; i < length; ++i) value = (value << 8) | p[i];
    *bits = value;
    return 1;
}

}  // namespace

int mcBerGetInteger(mcTParseContext* ctx, int32_t length, int32_t* value, int32_t min, int32_t max) {
    uint32_t bits;
    if (!readIntegerBits(ctx, length, &bits)) return 0;
    // Five octets hold an unsigned 32-bit value; fewer a signed one.
    const int64_t v = length == 5 ? int64_t{bits} : int64_t{static_cast<int32_t>(bits)};
    if (v < min || v > max) return mcBerFail(ctx, mcBerMsgRange);
    *value = static_cast<int32_t>(v);
    ctx->pos += length;
    return 1;
}

int mcBerGetUnsigned(mcTParseContext* ctx, int32_t length, uint32_t* value) {
    uint32_t bits;
    if (!readIntegerBits(ctx, length, &bits)) return 0;
    if (length >= 1 && length <= 3 && (static_cast<uint8_t>(ctx->pos[0]) & 0x80))
        return mcBerFail(ctx, mcBerMsgRange);
    *value = bits;
    ctx->pos += length;
    return 1;
}

int mcBerGetBoolean(mcTParseContext* ctx, int32_t length, uint32_t* value) {
    if (length != 1) return mcBerFail(ctx, mcBerMsgBoolean);
    *value = ctx->pos[0] != 0 ? 1 : 0;
    ctx->pos += 1;
    return 1;
}

int mcBerSkip(mcTParseContext* ctx, int32_t length) {
    if (length >= 0) {
        ctx->pos += length;
        return 1;
    }
    // Open indefinite elements, this one included; each end-of-contents
    // closes the innermost.
    int32_t open = 1;
    mcTBerHeader h;
    while (open > 0) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (mcBerIsEndOfContents(h)) {
            --open;
        } else if (h.length < 0) {
            ++open;
        } else {
            ctx->pos += h.length;
        }
    }
    return 1;
}

/*
 * Holds the less frequent or longer reading steps behind the inline ones in the header.
 * mcBerGetHeader and mcBerIntegerBits try their short cases first and come here for the rest, so
 * the two halves must agree on what they accept. All steps share ctx->pos and ctx->end. The header
 * step checks a definite length against ctx->end, and the content steps rely on that and don't
 * test the bound again.
 */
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
        // For 82 01 2C, count is 2 and value becomes 0x012C, 300.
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
    // The indefinite form is -1 and passes this test.
    if (length > ctx->end - p) return mcBerFail(ctx, mcBerMsgExceeded);
    h->cls = id >> 6;
    h->constructed = (id >> 5) & 1;
    h->tag = id & 0x1F;
    h->length = length;
    h->id = id;
    return 1;
}

int mcBerIntegerBitsLong(mcTParseContext* ctx, int32_t length, uint32_t* bits) {
    if (length < 0) return mcBerFail(ctx, mcBerMsgIndefinitePrimitive);
    if (length > 5) return mcBerFail(ctx, mcBerMsgExceeded);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(ctx->pos);
    if (length == 0) {
        *bits = 0;
        return 1;
    }
    // Only length 5 gets here, so p[1] to p[4] are inside the content. The position stays put; the
    // caller advances it.
    if (p[0] != 0) return mcBerFail(ctx, mcBerMsgRange);
    *bits = (uint32_t{p[1]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 8) | p[4];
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
    // Nested 30 80 raises open to 2, so two end-of-contents pairs are needed to finish.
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

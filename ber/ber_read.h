#pragma once

// Reading steps of the binary encoding (BER) shared by every binary reader:
// identifier and length octets, integer and boolean contents, skipping an
// element, the end-of-contents octets, and the walk over the components of
// a constructed element (SEQUENCE and SEQUENCE OF) in both length forms.
//
// Every step reads at ctx->pos and moves it past what it read; it returns 1,
// or 0 after exactly one report through mcReportError.
//
// The steps below that run at every element (the header, the content walk)
// are always inlined: called, each would cost more than its own work.
//
// Bounds: ctx->end is the first octet a read may not reach. It starts as the
// end of the input; while the content of a definite-length element is read
// (mcBerOpen to mcBerClose) it is that content's end. A header whose length
// octets or content would reach past ctx->end is refused when it is read, so
// every content step after it reads inside the input and inside every
// enclosing element.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "codec/scanner.h"

// Classes of an identifier octet.
enum : int { mcBerUniversal = 0, mcBerApplication = 1, mcBerContext = 2, mcBerPrivate = 3 };

// Universal tag numbers the readers look for.
enum : int {
    mcBerTagInteger = 2,
    mcBerTagBitString = 3,
    mcBerTagOctetString = 4,
    mcBerTagEnumerated = 10,
    mcBerTagSequence = 16,
    mcBerTagIa5String = 22,
};

// The length of an element read in the indefinite form.
constexpr int32_t mcBerIndefinite = -1;

// Reports of the primitives.
inline constexpr const char* mcBerMsgExceeded = "Wrong message format: Exceeded defined length";
inline constexpr const char* mcBerMsgHighTag = "High tag number form not supported";
inline constexpr const char* mcBerMsgIndefinitePrimitive = "Primitive of indefinite length";
inline constexpr const char* mcBerMsgRange = "Integer not in range";
inline constexpr const char* mcBerMsgBoolean = "Boolean length should be 1";
inline constexpr const char* mcBerMsgEndOfContents = "Missing UNIVERSAL 0 TLV";

// Identifier and length of one element.
struct mcTBerHeader {
    int cls;  // mcBerUniversal .. mcBerPrivate
    int constructed;  // 1 constructed, 0 primitive
    int tag;  // 0 to 30
    int32_t length;  // content length, or mcBerIndefinite
    uint32_t id;  // the identifier octet: class, form and tag as the tests below take them
};

// Reports message at the current position; returns 0.
inline int mcBerFail(mcTParseContext* ctx, const char* message) {
    mcReportError(ctx, message);
    return 0;
}

// Reads identifier and length octets. Refused: no octet left, tag number 31,
// more than four length octets or a length above 2^31 - 1, and length octets
// or a definite content that reach past ctx->end (all mcBerMsgExceeded but
// the tag, mcBerMsgHighTag).
int mcBerGetHeaderLong(mcTParseContext* ctx, mcTBerHeader* h);
[[gnu::always_inline]] inline int mcBerGetHeader(mcTParseContext* ctx, mcTBerHeader* h) {
    const char* p = ctx->pos;
    // The common cases, a low tag number with a short definite length inside
    // the bound or with the indefinite form, take two octets and a few tests.
    if (ctx->end - p >= 2) {
        const uint8_t id = static_cast<uint8_t>(p[0]);
        const uint8_t len = static_cast<uint8_t>(p[1]);
        if ((id & 0x1F) != 0x1F && (len <= 0x80) && (len == 0x80 || len <= ctx->end - p - 2)) {
            h->cls = id >> 6;
            h->constructed = (id >> 5) & 1;
            h->tag = id & 0x1F;
            h->length = len == 0x80 ? mcBerIndefinite : len;
            h->id = id;
            ctx->pos += 2;
            return 1;
        }
    }
    // The long path fills a header of its own: were *h passed to it, the
    // caller's header would live in memory on the fast path too, and each of
    // its fields be stored and loaded again.
    mcTBerHeader read;
    const int ok = mcBerGetHeaderLong(ctx, &read);
    *h = read;
    return ok;
}

// The header step for the identifier octets a reader expects next, those
// of a low tag number whose bits under mask are value: when the octets at
// ctx->pos are such an identifier and a short definite length whose content
// fits before ctx->end, *h receives what mcBerGetHeader would give and the
// result is true; else nothing is read, and the reader reads and tests the
// header as for any other. A component that must be one element of one form
// is so told from the rest by one comparison of its identifier octet instead
// of a test of each field. With Indefinite, a constructed identifier is also
// taken in the indefinite form: the outer elements of a message, which a
// writer sends in that form above 127 octets.
template <bool Indefinite = false>
[[gnu::always_inline]] inline bool mcBerTakeHeaderIn(mcTParseContext* ctx, uint8_t mask, uint8_t value,
                                                     mcTBerHeader* h) {
    const char* p = ctx->pos;
    const ptrdiff_t room = ctx->end - p;
    if (room < 2) return false;
    const uint8_t id = static_cast<uint8_t>(p[0]);
    if ((id & mask) != value) return false;
    // The high tag number form is the long path's to refuse; only a mask
    // that lets all five tag bits be set lets it through the test above.
    if (((value | ~mask) & 0x1F) == 0x1F && (id & 0x1F) == 0x1F) return false;
    const uint8_t len = static_cast<uint8_t>(p[1]);
    int32_t length = len;
    if (Indefinite && len == 0x80 && (id & 0x20)) length = mcBerIndefinite;
    else if (len >= 0x80 || len > room - 2) return false;
    h->cls = id >> 6;
    h->constructed = (id >> 5) & 1;
    h->tag = id & 0x1F;
    h->length = length;
    h->id = id;
    ctx->pos += 2;
    return true;
}
// mcBerTakeHeaderIn for the one identifier octet expected.
template <bool Indefinite = false>
[[gnu::always_inline]] inline bool mcBerTakeHeaderIf(mcTParseContext* ctx, uint8_t expected, mcTBerHeader* h) {
    const char* p = ctx->pos;
    const ptrdiff_t room = ctx->end - p;
    if (room < 2 || static_cast<uint8_t>(p[0]) != expected) return false;
    const uint8_t len = static_cast<uint8_t>(p[1]);
    int32_t length = len;
    if (Indefinite && len == 0x80 && (expected & 0x20)) length = mcBerIndefinite;
    else if (len >= 0x80 || len > room - 2) return false;
    h->cls = expected >> 6;
    h->constructed = (expected >> 5) & 1;
    h->tag = expected & 0x1F;
    h->length = length;
    h->id = expected;
    ctx->pos += 2;
    return true;
}

// mcBerGetHeader for a header most likely of identifier octet expected,
// which mcBerTakeHeaderIf takes.
template <bool Indefinite = false>
[[gnu::always_inline]] inline int mcBerGetHeaderIf(mcTParseContext* ctx, uint8_t expected, mcTBerHeader* h) {
    return mcBerTakeHeaderIf<Indefinite>(ctx, expected, h) || mcBerGetHeader(ctx, h);
}

// The end-of-contents octets 00 00 read as a header.
inline bool mcBerIsEndOfContents(const mcTBerHeader& h) { return h.id == 0 && h.length == 0; }
// [n] primitive: class context-specific, primitive, definite length.
inline bool mcBerIsContextPrimitive(const mcTBerHeader& h) { return (h.id & 0xE0) == 0x80 && h.length >= 0; }
// [n] constructed: class context-specific, constructed.
inline bool mcBerIsContextConstructed(const mcTBerHeader& h) { return (h.id & 0xE0) == 0xA0; }
// A primitive of definite length, of any class.
inline bool mcBerIsPrimitive(const mcTBerHeader& h) { return h.constructed == 0 && h.length >= 0; }
// Class universal with tag number 16 (its form not examined).
inline bool mcBerIsSequenceTag(const mcTBerHeader& h) { return (h.id & 0xDF) == mcBerTagSequence; }

// The content octets of an integer as a 32-bit pattern, sign-extended from
// the first octet; five octets need a leading 00. 1, or 0 after a report.
int mcBerIntegerBitsLong(mcTParseContext* ctx, int32_t length, uint32_t* bits);
[[gnu::always_inline]] inline int mcBerIntegerBits(mcTParseContext* ctx, int32_t length, uint32_t* bits) {
    if (length < 1 || length > 4) return mcBerIntegerBitsLong(ctx, length, bits);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(ctx->pos);
    uint32_t value = (p[0] & 0x80) ? 0xFFFFFFFFu : 0;
    for (int32_t i = 0; i < length; ++i) value = (value << 8) | p[i];
    *bits = value;
    return 1;
}

// Integer content of length octets (0 to 5; 0 reads as 0), sign-extended from
// the first octet, five octets only with a leading 00 (then unsigned).
// Refused: a value outside min..max (mcBerMsgRange, nothing consumed), more
// than five octets (mcBerMsgExceeded), the indefinite form.
[[gnu::always_inline]] inline int mcBerGetInteger(mcTParseContext* ctx, int32_t length, int32_t* value, int32_t min,
                                                  int32_t max) {
    uint32_t bits;
    if (!mcBerIntegerBits(ctx, length, &bits)) return 0;
    const int64_t v = length == 5 ? int64_t{bits} : int64_t{static_cast<int32_t>(bits)};
    if (v < min || v > max) return mcBerFail(ctx, mcBerMsgRange);
    *value = static_cast<int32_t>(v);
    ctx->pos += length;
    return 1;
}

// Integer content for a 32-bit unsigned field without a range: one to three
// octets must be non-negative, four octets are the field's 32 bits as sent
// (FF FF FF FF is 0xFFFFFFFF), five need a leading 00. A negative value of
// fewer octets is refused (mcBerMsgRange): it has no place in the field.
[[gnu::always_inline]] inline int mcBerGetUnsigned(mcTParseContext* ctx, int32_t length, uint32_t* value) {
    uint32_t bits;
    if (!mcBerIntegerBits(ctx, length, &bits)) return 0;
    if (length >= 1 && length <= 3 && (static_cast<uint8_t>(ctx->pos[0]) & 0x80)) return mcBerFail(ctx, mcBerMsgRange);
    *value = bits;
    ctx->pos += length;
    return 1;
}

// Boolean content: exactly one octet, nonzero is 1 (else mcBerMsgBoolean).
int mcBerGetBoolean(mcTParseContext* ctx, int32_t length, uint32_t* value);

// True when the length octets at ctx->pos hold a NUL: such a content cannot
// be kept in a NUL-terminated field without losing what follows it.
inline bool mcBerHoldsNul(const mcTParseContext* ctx, int32_t length) {
    return length > 0 && std::memchr(ctx->pos, 0, static_cast<size_t>(length)) != nullptr;
}

// Primitive content of a definite length passed over (refuses the indefinite form).
inline int mcBerPassPrimitive(mcTParseContext* ctx, int32_t length) {
    if (length < 0) return mcBerFail(ctx, mcBerMsgIndefinitePrimitive);
    ctx->pos += length;
    return 1;
}

// Consumes an element's content without storing it: a definite length at
// once, the indefinite form element by element (nested indefinite elements
// counted, not recursed into) through its end-of-contents.
int mcBerSkip(mcTParseContext* ctx, int32_t length);

// Consumes 00 00, else reports mcBerMsgEndOfContents.
[[gnu::always_inline]] inline int mcBerEndOfContents(mcTParseContext* ctx) {
    if (ctx->end - ctx->pos >= 2 && ctx->pos[0] == 0 && ctx->pos[1] == 0) {
        ctx->pos += 2;
        return 1;
    }
    return mcBerFail(ctx, mcBerMsgEndOfContents);
}

// The content of one constructed element while its components are read:
//
//   mcTBerContent c;
//   mcBerOpen(ctx, length, &c);
//   if (!mcBerNext(ctx, &c, &h)) return 0;      // first component, or the end
//   if (c.ended) return mcBerClose(ctx, &c);    // where the SEQUENCE may end
//   ...
//   return mcBerClose(ctx, &c);
//
// mcBerNext finds the end where the content may end: with a definite length
// the position at the content end (no header is read), with the indefinite
// form an end-of-contents header (consumed). mcBerClose then restores the
// enclosing bound; when the end was not found by mcBerNext it checks the
// end-of-contents (indefinite) or moves to the content end (definite), so
// the enclosing reader goes on after the element whatever components it
// held after the last one its reader knows.
struct mcTBerContent {
    // The content end's address (definite), or mcBerNoContentEnd
    // (indefinite), which no position reaches: one comparison tells whether
    // the position is at the end of a definite content.
    uintptr_t end;
    char* outerEnd;  // ctx->end before mcBerOpen
    int ended;  // 1 once mcBerNext found the end
};
inline constexpr uintptr_t mcBerNoContentEnd = UINTPTR_MAX;

[[gnu::always_inline]] inline void mcBerOpen(mcTParseContext* ctx, int32_t length, mcTBerContent* c) {
    c->outerEnd = ctx->end;
    c->ended = 0;
    if (length >= 0) {
        ctx->end = ctx->pos + length;
        c->end = reinterpret_cast<uintptr_t>(ctx->end);
    } else {
        c->end = mcBerNoContentEnd;
    }
}

// True at the content end of a definite length (nothing read).
[[gnu::always_inline]] inline bool mcBerAtContentEnd(const mcTParseContext* ctx, const mcTBerContent* c) {
    return reinterpret_cast<uintptr_t>(ctx->pos) >= c->end;
}

// The next component's header into *h, or c->ended = 1 at the end (see
// above). 1, or 0 after a report.
[[gnu::always_inline]] inline int mcBerNext(mcTParseContext* ctx, mcTBerContent* c, mcTBerHeader* h) {
    if (mcBerAtContentEnd(ctx, c)) {
        c->ended = 1;
        return 1;
    }
    // The end-of-contents octets of an indefinite content, as the header
    // step would read them.
    if (c->end == mcBerNoContentEnd && ctx->end - ctx->pos >= 2 && ctx->pos[0] == 0 && ctx->pos[1] == 0) {
        *h = {mcBerUniversal, 0, 0, 0, 0};
        ctx->pos += 2;
        c->ended = 1;
        return 1;
    }
    if (!mcBerGetHeader(ctx, h)) return 0;
    if (c->end == mcBerNoContentEnd && mcBerIsEndOfContents(*h)) c->ended = 1;
    return 1;
}

// mcBerNext for a component most likely of identifier octet expected,
// which mcBerTakeHeaderIf takes: that one is never the content's end.
template <bool Indefinite = false>
[[gnu::always_inline]] inline int mcBerNextIf(mcTParseContext* ctx, mcTBerContent* c, uint8_t expected,
                                              mcTBerHeader* h) {
    return mcBerTakeHeaderIf<Indefinite>(ctx, expected, h) || mcBerNext(ctx, c, h);
}

[[gnu::always_inline]] inline int mcBerClose(mcTParseContext* ctx, mcTBerContent* c) {
    if (!c->ended) {
        if (c->end == mcBerNoContentEnd) {
            if (!mcBerEndOfContents(ctx)) return 0;
        } else {
            ctx->pos = reinterpret_cast<char*>(c->end);
        }
    }
    ctx->end = c->outerEnd;
    return 1;
}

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

// A SEQUENCE OF: readElement(header) reads each element after its header has
// been read (1, or 0 after its report) until the content's end or its
// end-of-contents; the list's bound is restored at its end.
template <typename ReadElement>
inline int mcBerReadList(mcTParseContext* ctx, int32_t length, ReadElement readElement) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    for (;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (!readElement(h)) return 0;
    }
}

// mcBerReadList for a SEQUENCE OF whose elements are most likely of the
// identifier octets under mask and value: each such element's header is
// taken by mcBerTakeHeaderIn, any other header as mcBerReadList takes it.
// The element reader tests every header as it would any other.
template <bool Indefinite = false, typename ReadElement>
inline int mcBerReadListIn(mcTParseContext* ctx, int32_t length, uint8_t mask, uint8_t value,
                           ReadElement readElement) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    for (;;) {
        if (!mcBerTakeHeaderIn<Indefinite>(ctx, mask, value, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (!readElement(h)) return 0;
    }
}
template <bool Indefinite = false, typename ReadElement>
inline int mcBerReadListOf(mcTParseContext* ctx, int32_t length, uint8_t expected, ReadElement readElement) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    for (;;) {
        if (!mcBerTakeHeaderIf<Indefinite>(ctx, expected, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (!readElement(h)) return 0;
    }
}

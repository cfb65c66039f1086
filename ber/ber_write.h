#pragma once

// Writing steps of the binary encoding (BER) shared by every binary writer:
// the identifier octet with its length placeholder, the length filled in
// once the content is written, and the integer, boolean and octet contents.
//
// Output goes through the context of codec/output.h: every octet is counted
// against ctx->limit (6000) before it is stored, so nothing is stored past
// the limit; a step that would cross it fails with "Response exceeded
// maximum transport PDU" and errorCode 534. Every step returns 1, or 0 after
// that failure.
//
// Calling order of a writer: mcBerPutTag, the content (nested elements or
// content octets), mcBerCloseLength.
//
// ctx->lastLength, which a failure report gives as its line, is the length
// of the last piece placed through mcPlace (octet strings and texts of more
// than a short element, end-of-contents octets); identifier, length and
// integer octets and short elements leave it as it was: one store less on
// every element, whose writers are the encoder's critical path.
//
// Element sizes. The sized steps report through an int32_t how many octets
// their content or element occupies (identifier, length octets, content),
// or mcBerOpen when that is open: an indefinite length (or, outside the
// compact variant, a long-form primitive) lies inside. The sizes follow the
// rule of mcBerAddSize. The length octets themselves are taken from the
// write position, the octets actually written since the placeholder, so a
// miscounted size can never give a wrong length; an open size only forces
// the indefinite form. The element writers use the forms without sizes
// ("the writers' forms" below), which take every length from the write
// position alone.
//
// Length forms:
//   outside the compact variant, a content of at most 127 octets whose size
//   is not open takes the short form; a larger or open constructed content
//   takes the indefinite form (0x80 ... 00 00); a larger primitive content
//   takes the long form 0x82 hh ll (the indefinite form is for constructed
//   elements only, and readers refuse it on a primitive);
//   in the compact variant, the short form up to 127 octets, else 0x82 hh ll.
// A long form moves the content two octets further once, when it is closed.

#include <cstdint>

#include "codec/output.h"
#include "codec/variant.h"

// Classes of an identifier octet.
enum : int { mcBerClsUniversal = 0, mcBerClsApplication = 1, mcBerClsContext = 2, mcBerClsPrivate = 3 };

// Universal tag numbers the writers use.
enum : int {
    mcBerUniBitString = 3,
    mcBerUniOctetString = 4,
    mcBerUniEnumerated = 10,
    mcBerUniSequence = 16,
    mcBerUniIa5String = 22,
};

// An element size that is open (an indefinite or long form lies inside).
constexpr int32_t mcBerOpen = -1;

// Length placeholders mcBerPutTag stores: closing tells the two kinds apart
// by them.
constexpr uint8_t mcBerPlaceholderConstructed = 0x80;
constexpr uint8_t mcBerPlaceholderPrimitive = 0x00;

// Largest content of the short length form.
constexpr int32_t mcBerShortMax = 127;

inline bool mcBerIsCompact(const mcTSynthContext* ctx) { return ctx->variant == mcVariantCompact; }

// Adds an element of elementSize octets (or mcBerOpen) to the size of the
// content it lies in. Outside the compact variant a content above 127 octets
// becomes open: it will be written in the indefinite form anyway.
[[gnu::always_inline]] inline void mcBerAddSize(const mcTSynthContext* ctx, int32_t* enclosing, int32_t elementSize) {
    if (*enclosing == mcBerOpen) return;
    if (elementSize == mcBerOpen) {
        *enclosing = mcBerOpen;
        return;
    }
    *enclosing += elementSize;
    if (*enclosing > mcBerShortMax && !mcBerIsCompact(ctx)) *enclosing = mcBerOpen;
}

// Writes the identifier octet (class * 64, + 32 when constructed, + tag
// number 0..30) and a one-octet length placeholder; *lengthPos receives the
// placeholder's position.
[[gnu::always_inline]] inline int mcBerPutTag(mcTSynthContext* ctx, int cls, int constructed, int tag, char** lengthPos) {
    // The fields are read before the octets are stored: a store through
    // char* could alias them and would force them to be read again.
    char* p = ctx->writePos;
    const int32_t length = ctx->length;
    *lengthPos = p + 1;
    if (length > ctx->limit - 2) [[unlikely]]
        return mcSynthFailSize(ctx);
    const uint16_t octets = static_cast<uint16_t>(
        (cls * 64 + (constructed ? 32 : 0) + tag) |
        (constructed ? mcBerPlaceholderConstructed : mcBerPlaceholderPrimitive) << 8);
    __builtin_memcpy(p, &octets, 2);
    ctx->writePos = p + 2;
    ctx->length = length + 2;
    return 1;
}

// The long and indefinite forms of mcBerCloseLength.
int mcBerCloseLengthLong(int32_t contentSize, char* lengthPos, mcTSynthContext* ctx,
                         int32_t* enclosingSize);

// Fills in the length of the element whose placeholder is at lengthPos, its
// content being everything written after it; places end-of-contents or
// moves the content for the long form where the form needs it; adds the
// element's size to *enclosingSize (mcBerAddSize). contentSize is what the
// content's writers reported: mcBerOpen forces the open form.
[[gnu::always_inline]] inline int mcBerCloseLength(int32_t contentSize, char* lengthPos, mcTSynthContext* ctx,
                            int32_t* enclosingSize) {
    const int32_t written = static_cast<int32_t>(ctx->writePos - lengthPos - 1);
    if (written <= mcBerShortMax && contentSize != mcBerOpen) {
        *lengthPos = static_cast<char>(written);
        mcBerAddSize(ctx, enclosingSize, written + 2);
        return 1;
    }
    return mcBerCloseLengthLong(contentSize, lengthPos, ctx, enclosingSize);
}

// Places count octets as they stand (octet strings, texts without their
// NUL); *contentSize = count.
inline int mcBerPutOctets(mcTSynthContext* ctx, int32_t* contentSize, const void* octets, int count) {
    *contentSize = count;
    return mcPlace(ctx, static_cast<const char*>(octets), count);
}

// Integer content of value: with width 1..4 its low width octets, most
// significant first; with width -1 the fewest octets that hold it, with a
// leading 00 when the first has its top bit set (128 is 00 80, 0xFFFFFFFF
// is 00 FF FF FF FF). *contentSize = the octets written.
int mcBerPutUnsigned(mcTSynthContext* ctx, int32_t* contentSize, uint32_t value, int width);

// Integer content of a signed value: above 0 as mcBerPutUnsigned minimal;
// 0 as 00; a negative value as its four octets (-1 is FF FF FF FF).
int mcBerPutSigned(mcTSynthContext* ctx, int32_t* contentSize, int32_t value);

// Integer content of a 16-bit value: one or two octets, with a leading 00
// when the first has its top bit set (200 is 00 C8).
int mcBerPutUnsigned16(mcTSynthContext* ctx, int32_t* contentSize, uint16_t value);

// Boolean content: 01 for any nonzero value, 00 for zero; *contentSize = 1.
int mcBerPutBoolean(mcTSynthContext* ctx, int32_t* contentSize, uint32_t value);

// ---- whole elements -----------------------------------------------------------
//
// The common shapes, each a complete element: here the sized forms of an
// element whose content a writer writes; the shapes of primitives follow
// with the writers' forms. A primitive of a short content is placed with one
// limit test; the general steps serve the rest.

// Identifier octet of a primitive.
constexpr char mcBerPrimitiveId(int cls, int tag) { return static_cast<char>(cls * 64 + tag); }

// Integer contents as words: the content octets in memory order in the low
// octets of a 64-bit word (little-endian storage), and their count in *n.
// Built in registers, so the octets reach the output in one store.

// The low width octets of value (1..4), or with width -1 the fewest that
// hold it and a leading 00 when the first has its top bit set.
[[gnu::always_inline]] inline uint64_t mcBerUnsignedWord(uint32_t value, int width, int* n) {
    bool lead = false;
    if (width < 1 || width > 4) {
        width = value > 0xFFFFFFu ? 4 : value > 0xFFFFu ? 3 : value > 0xFFu ? 2 : 1;
        lead = ((value >> (8 * (width - 1))) & 0x80u) != 0;
    }
    uint64_t word = __builtin_bswap32(value) >> (8 * (4 - width));
    if (lead) word <<= 8;
    *n = width + (lead ? 1 : 0);
    return word;
}
// A value above 0 as the minimal unsigned form; 0 as 00; a negative value
// as its four octets.
[[gnu::always_inline]] inline uint64_t mcBerSignedWord(int32_t value, int* n) {
    return value > 0 ? mcBerUnsignedWord(static_cast<uint32_t>(value), -1, n)
                     : mcBerUnsignedWord(static_cast<uint32_t>(value), value == 0 ? 1 : 4, n);
}
// A 16-bit value: its minimal unsigned form (one or two octets, a leading
// 00 when the first has its top bit set).
[[gnu::always_inline]] inline uint64_t mcBerUnsigned16Word(uint16_t value, int* n) {
    return mcBerUnsignedWord(value, -1, n);
}

// The general form of mcBerPlaceWord, out of line.
int mcBerPlaceWordSlow(mcTSynthContext* ctx, uint64_t word, int n);

// Places the n (at most 8) low octets of word. When 8 octets lie within the
// limit the whole word is stored (the octets past the n are overwritten by
// what follows); otherwise the n octets are placed as any piece.
[[gnu::always_inline]] inline int mcBerPlaceWord(mcTSynthContext* ctx, uint64_t word, int n) {
    char* p = ctx->writePos;
    const int32_t length = ctx->length;
    if (length <= ctx->limit - 8) [[likely]] {
        __builtin_memcpy(p, &word, 8);
        ctx->writePos = p + n;
        ctx->length = length + n;
        return 1;
    }
    return mcBerPlaceWordSlow(ctx, word, n);
}

// The four octets of a 32-bit value, most significant first, as a word.
inline uint64_t mcBerFourOctets(uint32_t value) { return __builtin_bswap32(value); }

// An element of class cls whose content write(ctx, &contentSize) writes:
// constructed, or primitive when the content is itself written as
// elements (an OCTET STRING that holds an IA5String).
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutElement(mcTSynthContext* ctx, int cls, int constructed, int tag,
                           int32_t* enclosingSize, Write write) {
    char* lengthPos;
    if (!mcBerPutTag(ctx, cls, constructed, tag, &lengthPos)) return 0;
    int32_t contentSize = 0;
    if (!write(ctx, &contentSize)) return 0;
    return mcBerCloseLength(contentSize, lengthPos, ctx, enclosingSize);
}
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutConstructed(mcTSynthContext* ctx, int cls, int tag, int32_t* enclosingSize,
                               Write write) {
    return mcBerPutElement(ctx, cls, 1, tag, enclosingSize, write);
}

// [tag] constructed of class context-specific, and the universal SEQUENCE.
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutContext(mcTSynthContext* ctx, int tag, int32_t* enclosingSize, Write write) {
    return mcBerPutConstructed(ctx, mcBerClsContext, tag, enclosingSize, write);
}
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutSequence(mcTSynthContext* ctx, int32_t* enclosingSize, Write write) {
    return mcBerPutConstructed(ctx, mcBerClsUniversal, mcBerUniSequence, enclosingSize, write);
}

// ---- the writers' forms ------------------------------------------------------------
//
// The same steps without sizes, which the element writers use. A length is
// taken from the octets written since its placeholder alone: outside the
// compact variant an element whose content holds an indefinite or long form
// is itself above 127 octets, so the written count decides every form that
// a size would.

// The long and indefinite forms of mcBerCloseLength(ctx, lengthPos).
int mcBerCloseLengthLong(mcTSynthContext* ctx, char* lengthPos);

// Fills in the length of the element whose placeholder is at lengthPos, its
// content being everything written after it: the short form up to 127
// octets, else the indefinite form for a constructed element outside the
// compact variant (end-of-contents placed), else 0x82 hh ll.
[[gnu::always_inline]] inline int mcBerCloseLength(mcTSynthContext* ctx, char* lengthPos) {
    const int32_t written = static_cast<int32_t>(ctx->writePos - lengthPos - 1);
    if (written <= mcBerShortMax) [[likely]] {
        *lengthPos = static_cast<char>(written);
        return 1;
    }
    return mcBerCloseLengthLong(ctx, lengthPos);
}

// Contents: as the sized steps above.
[[gnu::always_inline]] inline int mcBerPutOctets(mcTSynthContext* ctx, const void* octets, int count) {
    return mcPlace(ctx, static_cast<const char*>(octets), count);
}
[[gnu::always_inline]] inline int mcBerPutUnsigned(mcTSynthContext* ctx, uint32_t value, int width) {
    int n;
    const uint64_t word = mcBerUnsignedWord(value, width, &n);
    return mcBerPlaceWord(ctx, word, n);
}
[[gnu::always_inline]] inline int mcBerPutSigned(mcTSynthContext* ctx, int32_t value) {
    int n;
    const uint64_t word = mcBerSignedWord(value, &n);
    return mcBerPlaceWord(ctx, word, n);
}
[[gnu::always_inline]] inline int mcBerPutUnsigned16(mcTSynthContext* ctx, uint16_t value) {
    int n;
    const uint64_t word = mcBerUnsigned16Word(value, &n);
    return mcBerPlaceWord(ctx, word, n);
}

// The general form of mcBerPutOctetsElement(ctx, ...), out of line.
int mcBerPutOctetsElementLong(mcTSynthContext* ctx, int cls, int tag, const void* octets, int count);

// [tag] primitive holding count octets.
[[gnu::always_inline]] inline int mcBerPutOctetsElement(mcTSynthContext* ctx, int cls, int tag, const void* octets,
                                                        int count) {
    char* p = ctx->writePos;
    const int32_t length = ctx->length;
    if (count >= 0 && count <= mcBerShortMax && length <= ctx->limit - 2 - count) [[likely]] {
        p[0] = mcBerPrimitiveId(cls, tag);
        p[1] = static_cast<char>(count);
        mcCopyPiece(p + 2, static_cast<const char*>(octets), count);
        ctx->writePos = p + 2 + count;
        ctx->length = length + 2 + count;
        return 1;
    }
    return mcBerPutOctetsElementLong(ctx, cls, tag, octets, count);
}

// [tag] primitive holding the count (at most 6) content octets of word,
// placed with one store; the element helpers below are its shapes.
[[gnu::always_inline]] inline int mcBerPutIntegerElement(mcTSynthContext* ctx, char id, uint64_t word, int count) {
    const uint64_t element =
        static_cast<uint8_t>(id) | (static_cast<uint64_t>(count) << 8) | (word << 16);
    return mcBerPlaceWord(ctx, element, count + 2);
}
[[gnu::always_inline]] inline int mcBerPutWordElement(mcTSynthContext* ctx, int cls, int tag, uint64_t word,
                                                      int count) {
    return mcBerPutIntegerElement(ctx, mcBerPrimitiveId(cls, tag), word, count);
}
[[gnu::always_inline]] inline int mcBerPutUnsignedElement(mcTSynthContext* ctx, int cls, int tag, uint32_t value,
                                                          int width) {
    int n;
    const uint64_t word = mcBerUnsignedWord(value, width, &n);
    return mcBerPutIntegerElement(ctx, mcBerPrimitiveId(cls, tag), word, n);
}
[[gnu::always_inline]] inline int mcBerPutSignedElement(mcTSynthContext* ctx, int cls, int tag, int32_t value) {
    int n;
    const uint64_t word = mcBerSignedWord(value, &n);
    return mcBerPutIntegerElement(ctx, mcBerPrimitiveId(cls, tag), word, n);
}
[[gnu::always_inline]] inline int mcBerPutUnsigned16Element(mcTSynthContext* ctx, int cls, int tag,
                                                            uint16_t value) {
    int n;
    const uint64_t word = mcBerUnsigned16Word(value, &n);
    return mcBerPutIntegerElement(ctx, mcBerPrimitiveId(cls, tag), word, n);
}
[[gnu::always_inline]] inline int mcBerPutBooleanElement(mcTSynthContext* ctx, int cls, int tag, uint32_t value) {
    return mcBerPutIntegerElement(ctx, mcBerPrimitiveId(cls, tag), value != 0 ? 1 : 0, 1);
}
[[gnu::always_inline]] inline int mcBerPutEmptyElement(mcTSynthContext* ctx, int cls, int tag) {
    return mcBerPutIntegerElement(ctx, mcBerPrimitiveId(cls, tag), 0, 0);
}

// An element whose content write(ctx) writes: constructed, or primitive
// when the content is itself written as elements.
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutElement(mcTSynthContext* ctx, int cls, int constructed, int tag,
                                                  Write write) {
    char* lengthPos;
    return mcBerPutTag(ctx, cls, constructed, tag, &lengthPos) && write(ctx) &&
           mcBerCloseLength(ctx, lengthPos);
}
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutContext(mcTSynthContext* ctx, int tag, Write write) {
    return mcBerPutElement(ctx, mcBerClsContext, 1, tag, write);
}
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutSequence(mcTSynthContext* ctx, Write write) {
    return mcBerPutElement(ctx, mcBerClsUniversal, 1, mcBerUniSequence, write);
}
template <typename Write>
[[gnu::always_inline]] inline int mcBerPutPrimitive(mcTSynthContext* ctx, int cls, int tag, Write write) {
    return mcBerPutElement(ctx, cls, 0, tag, write);
}

// The sized forms of the element shapes: each adds its element to
// *enclosingSize.
template <typename Write>
[[gnu::always_inline]] inline int mcBerAddElement(mcTSynthContext* ctx, int32_t* enclosingSize, Write write) {
    const char* start = ctx->writePos;
    if (!write()) return 0;
    mcBerAddSize(ctx, enclosingSize, static_cast<int32_t>(ctx->writePos - start));
    return 1;
}
inline int mcBerPutOctetsElement(mcTSynthContext* ctx, int cls, int tag, const void* octets, int count,
                                 int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutOctetsElement(ctx, cls, tag, octets, count); });
}
inline int mcBerPutIntegerElement(mcTSynthContext* ctx, char id, uint64_t word, int count, int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutIntegerElement(ctx, id, word, count); });
}
inline int mcBerPutWordElement(mcTSynthContext* ctx, int cls, int tag, uint64_t word, int count,
                               int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutWordElement(ctx, cls, tag, word, count); });
}
inline int mcBerPutUnsignedElement(mcTSynthContext* ctx, int cls, int tag, uint32_t value, int width,
                                   int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutUnsignedElement(ctx, cls, tag, value, width); });
}
inline int mcBerPutSignedElement(mcTSynthContext* ctx, int cls, int tag, int32_t value, int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutSignedElement(ctx, cls, tag, value); });
}
inline int mcBerPutUnsigned16Element(mcTSynthContext* ctx, int cls, int tag, uint16_t value,
                                     int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutUnsigned16Element(ctx, cls, tag, value); });
}
inline int mcBerPutBooleanElement(mcTSynthContext* ctx, int cls, int tag, uint32_t value, int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutBooleanElement(ctx, cls, tag, value); });
}
inline int mcBerPutEmptyElement(mcTSynthContext* ctx, int cls, int tag, int32_t* enclosingSize) {
    return mcBerAddElement(ctx, enclosingSize, [&] { return mcBerPutEmptyElement(ctx, cls, tag); });
}

// The sized form of a writer: runs write() and gives *size the octets it
// placed by the rule of mcBerAddSize, for the writers' sized interface
// (ber/ber_writers.h).
template <typename Write>
inline int mcBerSized(mcTSynthContext* ctx, int32_t* size, Write write) {
    *size = 0;
    return mcBerAddElement(ctx, size, write);
}

// ---- runs -----------------------------------------------------------------------------
//
// A run gathers the octets of several consecutive steps (identifiers with
// their placeholders, integer elements, the short lengths of elements
// closed inside the run) on the stack exactly as the steps would store them
// from the write position on, word stores included, and places them with
// one limit test and one update of the context. A run that does not lie
// within the limit is placed by the steps one by one, so that a failure comes
// where they meet the limit.

// Octets a run may store: its steps, with the last word store, lie within.
constexpr int mcBerRunRoom = 48;
constexpr int mcBerRunSteps = 12;

// A run holds at most mcBerRunSteps steps storing at most mcBerRunRoom
// octets; its callers stay within both.
struct mcTBerRun {
    char octets[mcBerRunRoom] = {};
    int8_t stepAt[mcBerRunSteps];
    int8_t stepKind[mcBerRunSteps];  // mcBerRunTagStep, mcBerRunCloseStep or a word step's octets
    int steps = 0;
    int length = 0;  // octets of the run
    int extent = 0;  // octets its steps store
};

constexpr int8_t mcBerRunTagStep = 0;
constexpr int8_t mcBerRunCloseStep = -1;

[[gnu::always_inline]] inline void mcBerRunStep(mcTBerRun* run, int at, int8_t kind, int stored) {
    run->stepAt[run->steps] = static_cast<int8_t>(at);
    run->stepKind[run->steps] = kind;
    ++run->steps;
    if (at + stored > run->extent) run->extent = at + stored;
}

// mcBerPutTag in a run: returns the placeholder's offset in the run.
[[gnu::always_inline]] inline int mcBerRunTag(mcTBerRun* run, int cls, int constructed, int tag) {
    const int at = run->length;
    run->octets[at] = static_cast<char>(cls * 64 + (constructed ? 32 : 0) + tag);
    run->octets[at + 1] =
        static_cast<char>(constructed ? mcBerPlaceholderConstructed : mcBerPlaceholderPrimitive);
    mcBerRunStep(run, at, mcBerRunTagStep, 2);
    run->length = at + 2;
    return at + 1;
}

// mcBerPlaceWord in a run: the n low octets of word, stored as eight.
[[gnu::always_inline]] inline void mcBerRunWord(mcTBerRun* run, uint64_t word, int n) {
    const int at = run->length;
    __builtin_memcpy(run->octets + at, &word, 8);
    mcBerRunStep(run, at, static_cast<int8_t>(n), 8);
    run->length = at + n;
}

// mcBerPutIntegerElement in a run.
[[gnu::always_inline]] inline void mcBerRunInteger(mcTBerRun* run, char id, uint64_t word, int count) {
    mcBerRunWord(run, static_cast<uint8_t>(id) | (static_cast<uint64_t>(count) << 8) | (word << 16), count + 2);
}

// The short length of the element whose placeholder is at offset, its
// content being what the run holds after it.
[[gnu::always_inline]] inline void mcBerRunClose(mcTBerRun* run, int offset) {
    run->octets[offset] = static_cast<char>(run->length - offset - 1);
    mcBerRunStep(run, offset, mcBerRunCloseStep, 0);
}

// The steps of a run one by one.
int mcBerPlaceRunSteps(mcTSynthContext* ctx, const mcTBerRun* run);

// Places the run; *start is where it begins (a placeholder at offset is at
// *start + offset).
[[gnu::always_inline]] inline int mcBerPlaceRun(mcTSynthContext* ctx, const mcTBerRun* run, char** start) {
    char* p = ctx->writePos;
    const int32_t length = ctx->length;
    *start = p;
    if (length > ctx->limit - run->extent) [[unlikely]]
        return mcBerPlaceRunSteps(ctx, run);
    // The extent exactly, in words that may overlap.
    const int extent = run->extent;
    int at = 0;
    for (; at + 8 < extent; at += 8) __builtin_memcpy(p + at, run->octets + at, 8);
    if (extent >= 8) {
        __builtin_memcpy(p + extent - 8, run->octets + extent - 8, 8);
    } else {
        for (; at < extent; ++at) p[at] = run->octets[at];
    }
    ctx->writePos = p + run->length;
    ctx->length = length + run->length;
    return 1;
}

// ---- failures ------------------------------------------------------------------

// Reports an illegal value or a failed lookup of the binary encoder:
// errorCode 1 and, when errorText is set (mcParseErrorTextSize bytes), the
// quoted report "ParseErr at L:%d C:%d %s Char is: %c" with lastLength as
// the line, length as the column and the octet at the write position as the
// character (NUL when the write position is at the limit, where the buffer
// may end). Returns 0.
int mcBerEncodeFail(mcTSynthContext* ctx, const char* message);

// A record's count within the capacity of its array: 1, or a failure with
// message. Counts are checked before an array is walked, so a damaged
// record is refused instead of read past its end.
inline int mcBerCheckCount(mcTSynthContext* ctx, uint32_t count, int capacity, const char* message) {
    return count <= static_cast<uint32_t>(capacity) ? 1 : mcBerEncodeFail(ctx, message);
}

// A record pointer the output needs: 1, or a failure with "Missing record".
int mcBerFailMissingRecord(mcTSynthContext* ctx);
inline int mcBerCheckRecord(mcTSynthContext* ctx, const void* record) {
    return record != nullptr ? 1 : mcBerFailMissingRecord(ctx);
}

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

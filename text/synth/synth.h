#pragma once

// Output context of the writers (text synthesizer, SDP writer, binary
// encoder), the one step that places a piece of output, and the failure
// helpers.
//
// Every piece goes through mcPlace, which refuses a piece that would take the
// output past the limit before storing any of its bytes. So with a buffer of
// limit + 1 bytes nothing is ever stored past its last byte: the longest text
// is limit characters and mcTerminate's NUL goes into the byte after it.
//
// A failure copies one message, with a double quote before and after it, into
// errorText, sets errorCode (534 for the size limit, 1 otherwise) and returns
// 0; every caller then returns 0 at once, so the first failure ends the call.
// Messages are cut to 39 characters, so 42 bytes always hold the quoted text
// and its NUL.

#include <cstdint>

#include "api/export.h"
#include "model/megaco_message.h"

struct ksTParseUtilData;

// Largest number of characters (or octets) a written message may hold.
constexpr int32_t mcSynthLimit = 6000;

// Error codes left in errorCode.
constexpr int32_t mcSynthErrorIllegal = 1;  // illegal value or failed lookup
constexpr int32_t mcSynthErrorSize = 534;  // output limit exceeded

struct mcTSynthContext {
    char* writePos;  // where the next character goes
    int32_t lastLength;  // length of the piece placed last
    int32_t length;  // characters in the buffer so far (earlier text included)
    int32_t errorCode;  // 0, 534 or 1
    char* errorText;  // caller's error-text buffer (at least 42 bytes)
    int32_t limit;  // largest allowed length: mcSynthLimit
    ksTParseUtilData* config;  // caller's configuration record
    int32_t variant;  // 0 for text; the binary encoder's variant argument
};

// Prepares ctx to write at out, with length characters already counted.
void mcSynthInit(mcTSynthContext* ctx, char* out, int32_t length, char* errorText,
                 ksTParseUtilData* config, int32_t variant);

// Places len bytes of piece at writePos and advances writePos and length.
// When length + len would exceed limit nothing is stored and the call fails
// with "Response exceeded maximum transport PDU" (code 534). No NUL is stored.
// Copies a short piece without a library call: most pieces are a few
// characters. Both sides hold at least len bytes, so the overlapping word
// copies stay inside them.
inline void mcCopyPiece(char* to, const char* from, int len) {
    if (len >= 8 && len <= 16) {
        uint64_t head, tail;
        __builtin_memcpy(&head, from, 8);
        __builtin_memcpy(&tail, from + len - 8, 8);
        __builtin_memcpy(to, &head, 8);
        __builtin_memcpy(to + len - 8, &tail, 8);
    } else if (len >= 4 && len < 8) {
        uint32_t head, tail;
        __builtin_memcpy(&head, from, 4);
        __builtin_memcpy(&tail, from + len - 4, 4);
        __builtin_memcpy(to, &head, 4);
        __builtin_memcpy(to + len - 4, &tail, 4);
    } else if (len < 4) {
        for (int i = 0; i < len; ++i) to[i] = from[i];
    } else {
        __builtin_memcpy(to, from, static_cast<size_t>(len));
    }
}

// Inline because every writer calls it for every piece; the failure path is
// out of line.
int mcSynthFailSize(mcTSynthContext* ctx);
inline int mcPlace(mcTSynthContext* ctx, const char* piece, int len) {
    if (len < 0) len = 0;
    // Checked before any byte is stored, in 64 bits so no sum can wrap.
    if (static_cast<int64_t>(ctx->length) + len > ctx->limit) [[unlikely]]
        return mcSynthFailSize(ctx);
    mcCopyPiece(ctx->writePos, piece, len);
    ctx->writePos += len;
    ctx->length += len;
    ctx->lastLength = len;
    return 1;
}

// Places the NUL-terminated text (names and tokens: short, so measured by a
// plain loop rather than a library call).
inline int mcPlaceText(mcTSynthContext* ctx, const char* text) {
    int len = 0;
    while (text[len] != '\0') ++len;
    return mcPlace(ctx, text, len);
}

// Places text up to its NUL or its first max characters, whichever is first
// (for fixed-size character fields that may be full without a terminator).
// The fields are short, so a plain loop measures them.
inline int mcPlaceBounded(mcTSynthContext* ctx, const char* text, int max) {
    int len = 0;
    while (len < max && text[len] != '\0') ++len;
    return mcPlace(ctx, text, len);
}

// A token of a table with its length, worked out when the table is built.
struct mcTSynthToken {
    const char* text;
    int length;

    template <int N>
    constexpr mcTSynthToken(const char (&token)[N]) : text(token), length(N - 1) {}
};

inline int mcPlaceToken(mcTSynthContext* ctx, const mcTSynthToken& token) {
    return mcPlace(ctx, token.text, token.length);
}

// Places one character.
inline int mcPlaceChar(mcTSynthContext* ctx, char c) { return mcPlace(ctx, &c, 1); }

// Places a number: signed decimal, unsigned decimal, lower-case hexadecimal.
int mcPlaceSigned(mcTSynthContext* ctx, int32_t value);
int mcPlaceUnsigned(mcTSynthContext* ctx, uint32_t value);
int mcPlaceHex(mcTSynthContext* ctx, uint32_t value);

// Places an IPv4 address in dotted decimal, first part from the top byte (the
// text iptostr gives), formatted straight into the output.
int mcPlaceIp4(mcTSynthContext* ctx, uint32_t address);

// Places a string literal; its length is known at compile time.
template <int N>
inline int mcPlaceToken(mcTSynthContext* ctx, const char (&token)[N]) {
    return mcPlace(ctx, token, N - 1);
}

// Stores a NUL at writePos without counting it.
inline void mcTerminate(mcTSynthContext* ctx) { *ctx->writePos = '\0'; }

// Ends an element: stores the NUL and returns 1.
inline int mcEndElement(mcTSynthContext* ctx) {
    mcTerminate(ctx);
    return 1;
}

// Writes count items through write(ctx, i) for i = 0 .. count - 1, with the
// separator before every item after the first. Returns 0 at the first failure.
template <int N, typename Write>
inline int mcWriteList(mcTSynthContext* ctx, uint32_t count, const char (&separator)[N],
                       Write write) {
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0 && !mcPlace(ctx, separator, N - 1)) return 0;
        if (!write(ctx, i)) return 0;
    }
    return 1;
}

// Copies message, quoted, into errorText, sets errorCode 1 and returns 0.
int mcSynthFail(mcTSynthContext* ctx, const char* message);

// Fails with "Response exceeded maximum transport PDU" and errorCode 534.
int mcSynthFailSize(mcTSynthContext* ctx);

// As mcSynthFail with the given error code.
int mcSynthFailCode(mcTSynthContext* ctx, const char* message, int32_t code);

// Checks a record's count against the capacity of its array: 1 when it fits,
// otherwise a failure with message. Inline like mcPlace: every list is checked.
inline int mcCheckCount(mcTSynthContext* ctx, uint32_t count, int capacity, const char* message) {
    return count <= static_cast<uint32_t>(capacity) ? 1 : mcSynthFail(ctx, message);
}

// Checks that a record pointer the output needs is not null: 1, or a failure
// with "Missing record".
int mcSynthFailMissingRecord(mcTSynthContext* ctx);
inline int mcCheckRecord(mcTSynthContext* ctx, const void* record) {
    return record != nullptr ? 1 : mcSynthFailMissingRecord(ctx);
}

// Writes message as text into out: the whole message (with appendBody 0), or
// only its body appended after the NUL-terminated text already in out. out
// holds at least 6001 bytes, errorText at least 42. Returns the length of the
// text in out plus one (the terminator), or 0 with one quoted message in
// errorText. The message is only read.
MC_EXPORT int32_t MegacoSynth(const mcTMegacoMessage* message, char* out,
                              ksTParseUtilData* config, char* errorText, int32_t appendBody);

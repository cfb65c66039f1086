#pragma once

// Output context of every writer (text synthesizer, SDP writer, binary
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

#include <cstddef>
#include <cstdint>

#include "codec/output_limit.h"
#include "config/format.h"

struct ksTParseUtilData;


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

// A token of a table with its length, worked out when the table is built,
// or a text of the record with its measured length.
struct mcTSynthToken {
    const char* text;
    int length;

    template <int N>
    constexpr mcTSynthToken(const char (&token)[N]) : text(token), length(N - 1) {}
    constexpr mcTSynthToken(const char* characters, int count) : text(characters), length(count) {}
};

// The NUL-terminated text, and the text of a fixed-size field (as
// mcPlaceText and mcPlaceBounded measure them), as tokens.
inline mcTSynthToken mcTextToken(const char* text) {
    int len = 0;
    while (text[len] != '\0') ++len;
    return {text, len};
}
inline mcTSynthToken mcBoundedToken(const char* text, int max) {
    int len = 0;
    while (len < max && text[len] != '\0') ++len;
    return {text, len};
}

inline int mcPlaceToken(mcTSynthContext* ctx, const mcTSynthToken& token) {
    return mcPlace(ctx, token.text, token.length);
}

// Places one character.
inline int mcPlaceChar(mcTSynthContext* ctx, char c) { return mcPlace(ctx, &c, 1); }

// Places a number: signed decimal, unsigned decimal, lower-case hexadecimal.
int mcPlaceSigned(mcTSynthContext* ctx, int32_t value);
int mcPlaceUnsigned(mcTSynthContext* ctx, uint32_t value);
int mcPlaceHex(mcTSynthContext* ctx, uint32_t value);

// Places a string literal; its length is known at compile time.
template <int N>
inline int mcPlaceToken(mcTSynthContext* ctx, const char (&token)[N]) {
    return mcPlace(ctx, token, N - 1);
}

// ---- several pieces with one limit test -----------------------------------
//
// mcPlacePieces(ctx, piece, piece, ...) has the effect of placing each piece
// in turn. When they all fit, the limit is tested once and the context is
// updated once, so the pieces do not each wait for the previous update of
// the context; when they do not all fit, they are placed one at a time, and
// the output stops exactly where the single steps stop.
//
// A piece is a string literal, an mcTSynthToken, a character, or a number or
// address made by mcUnsignedPiece, mcSignedPiece or mcIp4Piece. For each kind
// mcPieceLength gives its length, mcPieceWrite stores exactly that many
// characters and returns the position after them, and mcPlacePiece is its
// single placing step. A piece that cannot be written (a name that has no
// translation) has the length mcUnplaceableLength, which no group fits, so
// its group is placed one piece at a time and the piece's own step fails.

constexpr int mcUnplaceableLength = mcSynthLimit + 1;

template <int N>
inline int mcPieceLength(const char (&)[N]) { return N - 1; }
template <int N>
inline char* mcPieceWrite(char* out, const char (&token)[N]) {
    mcCopyPiece(out, token, N - 1);
    return out + N - 1;
}
template <int N>
inline int mcPlacePiece(mcTSynthContext* ctx, const char (&token)[N]) {
    return mcPlaceToken(ctx, token);
}

inline int mcPieceLength(const mcTSynthToken& token) { return token.length; }
inline char* mcPieceWrite(char* out, const mcTSynthToken& token) {
    mcCopyPiece(out, token.text, token.length);
    return out + token.length;
}
inline int mcPlacePiece(mcTSynthContext* ctx, const mcTSynthToken& token) {
    return mcPlaceToken(ctx, token);
}

inline int mcPieceLength(char) { return 1; }
inline char* mcPieceWrite(char* out, char c) {
    *out = c;
    return out + 1;
}
inline int mcPlacePiece(mcTSynthContext* ctx, char c) { return mcPlaceChar(ctx, c); }

// A decimal number: its magnitude, digit count and sign.
struct mcTDecimalPiece {
    uint32_t magnitude;
    int digits;
    bool negative;
};

inline mcTDecimalPiece mcUnsignedPiece(uint32_t value) {
    return {value, mcDecimalLength(value), false};
}
inline mcTDecimalPiece mcSignedPiece(int32_t value) {
    // Negated in unsigned arithmetic so the most negative value is exact.
    const uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return {magnitude, mcDecimalLength(magnitude), value < 0};
}

inline int mcPieceLength(const mcTDecimalPiece& number) {
    return number.digits + (number.negative ? 1 : 0);
}
inline char* mcPieceWrite(char* out, const mcTDecimalPiece& number) {
    if (number.negative) *out++ = '-';
    mcWriteDecimalDigits(out, number.magnitude, number.digits);
    return out + number.digits;
}
inline int mcPlacePiece(mcTSynthContext* ctx, const mcTDecimalPiece& number) {
    const int len = mcPieceLength(number);
    if (static_cast<int64_t>(ctx->length) + len > ctx->limit) [[unlikely]]
        return mcSynthFailSize(ctx);
    ctx->writePos = mcPieceWrite(ctx->writePos, number);
    ctx->length += len;
    ctx->lastLength = len;
    return 1;
}

// Decimal text of an IPv4 address part.
struct mcTAddressPart {
    char digits[3];
    uint8_t length;
};

// The texts of all parts 0 to 255, made at compile time.
struct mcTAddressPartTable {
    mcTAddressPart parts[256];

    constexpr mcTAddressPartTable() : parts{} {
        for (int v = 0; v < 256; ++v) {
            mcTAddressPart& part = parts[v];
            part.length = static_cast<uint8_t>(v >= 100 ? 3 : v >= 10 ? 2 : 1);
            int rest = v;
            for (int i = part.length - 1; i >= 0; --i, rest /= 10)
                part.digits[i] = static_cast<char>('0' + rest % 10);
        }
    }
};
inline constexpr mcTAddressPartTable mcAddressParts;

// An IPv4 address in dotted decimal (the text iptostr gives).
struct mcTIp4Piece {
    const mcTAddressPart* parts[4];  // first part from the top byte
};

inline mcTIp4Piece mcIp4Piece(uint32_t address) {
    return {{&mcAddressParts.parts[address >> 24], &mcAddressParts.parts[(address >> 16) & 0xFFu],
             &mcAddressParts.parts[(address >> 8) & 0xFFu], &mcAddressParts.parts[address & 0xFFu]}};
}

inline int mcPieceLength(const mcTIp4Piece& ip) {
    return ip.parts[0]->length + ip.parts[1]->length + ip.parts[2]->length +
           ip.parts[3]->length + 3;
}
inline char* mcPieceWrite(char* out, const mcTIp4Piece& ip) {
    // The first three parts are copied three digits at a time: what lies past
    // a shorter part is overwritten by the dot and the part after it, all
    // inside this piece. The last part is copied exactly.
    for (int i = 0; i < 3; ++i) {
        __builtin_memcpy(out, ip.parts[i]->digits, 3);
        out += ip.parts[i]->length;
        *out++ = '.';
    }
    const mcTAddressPart& last = *ip.parts[3];
    out[0] = last.digits[0];
    if (last.length > 1) out[1] = last.digits[1];
    if (last.length > 2) out[2] = last.digits[2];
    return out + last.length;
}
inline int mcPlacePiece(mcTSynthContext* ctx, const mcTIp4Piece& ip) {
    const int len = mcPieceLength(ip);
    if (static_cast<int64_t>(ctx->length) + len > ctx->limit) [[unlikely]]
        return mcSynthFailSize(ctx);
    ctx->writePos = mcPieceWrite(ctx->writePos, ip);
    ctx->length += len;
    ctx->lastLength = len;
    return 1;
}

// The lengths are summed as scalars (an array of them would be summed
// through memory).
template <typename... Pieces>
inline int mcPlacePieces(mcTSynthContext* ctx, const Pieces&... pieces) {
    int total = 0;
    int last = 0;
    ((last = mcPieceLength(pieces), total += last), ...);
    if (static_cast<int64_t>(ctx->length) + total > ctx->limit) [[unlikely]]
        return (mcPlacePiece(ctx, pieces) && ...);
    char* out = ctx->writePos;
    ((out = mcPieceWrite(out, pieces)), ...);
    ctx->writePos = out;
    ctx->length += total;
    ctx->lastLength = last;
    return 1;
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

#pragma once

// Scanning steps shared by the SDP line readers and the attribute reader.
// Each step only reads the input and never looks past a line end (CR, LF,
// NUL or the "}" that closes the descriptor content).

#include <cstdint>

#include "text/parser/scanner.h"

inline bool mcSdpIsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n' || c == '}'; }
inline bool mcSdpAtLineEnd(const mcTParseContext* ctx) { return mcSdpIsLineEnd(*ctx->pos); }
inline bool mcSdpIsDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }
inline bool mcSdpIsHex(char c) { return (mcClassOf(c) & MC_CC_HEX) != 0; }
inline bool mcSdpIsAlnum(char c) { return (mcClassOf(c) & (MC_CC_DIGIT | MC_CC_ALPHA)) != 0; }

inline uint32_t mcSdpHexValue(char c) {
    return mcSdpIsDigit(c) ? static_cast<uint32_t>(c - '0')
                           : static_cast<uint32_t>(mcFold(c) - 'A' + 10);
}

// Steps over n characters of the current line.
inline void mcSdpStep(mcTParseContext* ctx, int n) { ctx->pos += n; }

// Moves pos forward to p, a later point of the current line. Readers scan
// with a local pointer and move once: stepping ctx->pos character by
// character costs a store for each one.
inline void mcSdpMoveTo(mcTParseContext* ctx, char* p) { ctx->pos = p; }

// Moves to p and reports message there; the result is 0.
inline int mcSdpFailAt(mcTParseContext* ctx, char* p, const char* message) {
    mcSdpMoveTo(ctx, p);
    mcReportError(ctx, message);
    return 0;
}

// First character at or after p that ends the line.
inline char* mcSdpLineEndFrom(char* p) {
    while (!mcSdpIsLineEnd(*p)) ++p;
    return p;
}

// True when the text at pos begins with token (case-insensitive); the token
// is not stepped over.
inline bool mcSdpLooksAt(const mcTParseContext* ctx, const char* token, int n) {
    return mcMatchToken(ctx->pos, token, n) == 0;
}

// Steps over token when the text at pos begins with it.
inline bool mcSdpTake(mcTParseContext* ctx, const char* token, int n) {
    if (!mcSdpLooksAt(ctx, token, n)) return false;
    mcSdpStep(ctx, n);
    return true;
}

// True when pos is at a line "<letter>=" (letter given in upper case). Only
// the NUL folds to NUL, so with a letter other than NUL the first character
// is not the end of the text when it fits, and the second may be read.
inline bool mcSdpAtLine(const mcTParseContext* ctx, char letter) {
    return letter != '\0' && mcFold(ctx->pos[0]) == letter && ctx->pos[1] == '=';
}

// Steps to the end of the current line, leaving the line break itself.
inline void mcSdpSkipLine(mcTParseContext* ctx) { mcSdpMoveTo(ctx, mcSdpLineEndFrom(ctx->pos)); }

// Steps over exactly one blank, or reports "Missing SP".
inline int mcSdpRequireBlank(mcTParseContext* ctx) {
    if (*ctx->pos != ' ') {
        mcReportError(ctx, "Missing SP");
        return 0;
    }
    mcSdpStep(ctx, 1);
    return 1;
}

// Decimal digits at pos, kept modulo 2^32. Returns the number of digits taken
// (0 when pos is not at a digit).
inline int mcSdpTakeDecimal(mcTParseContext* ctx, uint32_t* value) {
    char* const start = ctx->pos;
    char* p = start;
    uint32_t v = 0;
    for (; mcSdpIsDigit(*p); ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
    *value = v;
    mcSdpMoveTo(ctx, p);
    return static_cast<int>(p - start);
}

// The position-passing steps below take the position p and return the one
// after what they read, so that a line reader keeps its position in a
// register: each store to ctx->pos and the load of it by the next step cost
// a store-forwarding delay, and an SDP line is read by a chain of steps.

// Position after token when the text at p begins with it (case-insensitive),
// else null.
inline char* mcSdpTakeFrom(char* p, const char* token, int n) {
    return mcMatchToken(p, token, n) == 0 ? p + n : nullptr;
}

// True when p is at a line "<letter>=" (letter given in upper case); see
// mcSdpAtLine.
inline bool mcSdpAtLineFrom(const char* p, char letter) {
    return letter != '\0' && mcFold(p[0]) == letter && p[1] == '=';
}

// Position after the one blank at p, or null after reporting "Missing SP".
inline char* mcSdpRequireBlankFrom(mcTParseContext* ctx, char* p) {
    if (*p != ' ') return mcFailAt(ctx, p, "Missing SP");
    return p + 1;
}

// Decimal digits at p, kept modulo 2^32: the position after them, p itself
// when p is not at a digit (*value is then 0).
inline char* mcSdpTakeDecimalFrom(char* p, uint32_t* value) {
    uint32_t v = 0;
    for (; mcSdpIsDigit(*p); ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
    *value = v;
    return p;
}

// Longest keyword of an mcTsdpKeyword table, NUL not counted.
constexpr int mcSdpMaxKeyword = 11;

// Table of keywords and the values they stand for, tried in order. The
// keywords are written in upper case (see mcSdpKeywordsFolded) and held in
// the entry itself, so that its first letter is compared without following
// a pointer.
struct mcTsdpKeyword {
    char text[mcSdpMaxKeyword + 1];
    int length;
    uint32_t value;
};

// True when every keyword of the table is in upper case and has its length;
// the tables are checked with it at compile time.
template <int N>
constexpr bool mcSdpKeywordsFolded(const mcTsdpKeyword (&table)[N]) {
    for (const mcTsdpKeyword& k : table)
        if (k.length < 1 || !mcIsFoldedToken(k.text, k.length)) return false;
    return true;
}

// Steps over the first keyword of the table that the text begins with and
// stores its value. False (nothing consumed) when none matches.
template <int N>
inline bool mcSdpTakeKeyword(mcTParseContext* ctx, const mcTsdpKeyword (&table)[N],
                             uint32_t* value) {
    // Only keywords with the text's first letter are compared in full.
    const char* text = ctx->pos;
    const char first = mcFold(*text);
    for (const mcTsdpKeyword& k : table) {
        if (k.text[0] == first && mcMatchFoldedKeyword(text + 1, k.text + 1, k.length - 1) == 0) {
            mcSdpStep(ctx, k.length);
            *value = k.value;
            return true;
        }
    }
    return false;
}

// Position after the first keyword of the table that the text at p begins
// with, storing its value; null (and *value left alone) when none matches.
template <int N>
inline char* mcSdpTakeKeywordFrom(char* p, const mcTsdpKeyword (&table)[N], uint32_t* value) {
    // Only keywords with the text's first letter are compared in full.
    const char first = mcFold(*p);
    for (const mcTsdpKeyword& k : table) {
        if (k.text[0] == first && mcMatchFoldedKeyword(p + 1, k.text + 1, k.length - 1) == 0) {
            *value = k.value;
            return p + k.length;
        }
    }
    return nullptr;
}

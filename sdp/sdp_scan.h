#pragma once

// Scanning steps shared by the SDP line readers and the attribute reader.
// Each step only reads the input and never looks past a line end (CR, LF,
// NUL or the "}" that closes the descriptor content).

#include <cstdint>

#include "text/parser/scanner.h"

inline bool mcSdpIsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n' || c == '}'; }
inline bool mcSdpAtLineEnd(const mcTParseContext* ctx) { return mcSdpIsLineEnd(*ctx->pos); }
inline bool mcSdpIsDigit(char c) { return (mcClassOf(c) & MC_CC_DIGIT) != 0; }
inline bool mcSdpIsHex(char c) { return (mcClassOf(c) & MC_CC_HEX) != 0; }
inline bool mcSdpIsAlnum(char c) { return (mcClassOf(c) & (MC_CC_DIGIT | MC_CC_ALPHA)) != 0; }

inline uint32_t mcSdpHexValue(char c) {
    return mcSdpIsDigit(c) ? static_cast<uint32_t>(c - '0')
                           : static_cast<uint32_t>(mcFold(c) - 'A' + 10);
}

// Steps over n characters of the current line.
inline void mcSdpStep(mcTParseContext* ctx, int n) {
    ctx->pos += n;
    ctx->column += n;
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

// True when pos is at a line "<letter>=" (letter given in upper case).
inline bool mcSdpAtLine(const mcTParseContext* ctx, char letter) {
    return mcFold(ctx->pos[0]) == letter && ctx->pos[0] != '\0' && ctx->pos[1] == '=';
}

// Steps to the end of the current line, leaving the line break itself.
inline void mcSdpSkipLine(mcTParseContext* ctx) {
    while (!mcSdpAtLineEnd(ctx)) mcSdpStep(ctx, 1);
}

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
    uint32_t v = 0;
    int n = 0;
    while (mcSdpIsDigit(*ctx->pos)) {
        v = v * 10u + static_cast<uint32_t>(*ctx->pos - '0');
        mcSdpStep(ctx, 1);
        ++n;
    }
    *value = v;
    return n;
}

// Table of keywords and the values they stand for, tried in order. The
// keywords are written in upper case (see mcSdpKeywordsFolded).
struct mcTsdpKeyword {
    const char* text;
    int length;
    uint32_t value;
};

// True when every keyword of the table is in upper case and has its length;
// the tables are checked with it at compile time.
template <int N>
constexpr bool mcSdpKeywordsFolded(const mcTsdpKeyword (&table)[N]) {
    for (const mcTsdpKeyword& k : table)
        if (!mcIsFoldedToken(k.text, k.length)) return false;
    return true;
}

// Steps over the first keyword of the table that the text begins with and
// stores its value. False (nothing consumed) when none matches.
template <int N>
inline bool mcSdpTakeKeyword(mcTParseContext* ctx, const mcTsdpKeyword (&table)[N],
                             uint32_t* value) {
    // Only keywords with the text's first letter are compared in full.
    const char first = mcFold(*ctx->pos);
    for (const mcTsdpKeyword& k : table) {
        if (k.text[0] == first && mcMatchFoldedToken(ctx->pos, k.text, k.length) == 0) {
            mcSdpStep(ctx, k.length);
            *value = k.value;
            return true;
        }
    }
    return false;
}

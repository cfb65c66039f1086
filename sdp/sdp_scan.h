#pragma once

// Scanning steps shared by the SDP line readers and the attribute reader.
// Each step only reads the input and never looks past a line end (CR, LF,
// NUL or the "}" that closes the descriptor content), except
// mcSdpNextLineFrom, which steps over line breaks to the next line.
//
// The steps take the position p and return the one after what they read
// (see docs/architecture.md, Reading).

#include <cstdint>

#include "codec/scanner.h"

inline bool mcSdpIsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n' || c == '}'; }
inline bool mcSdpIsDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }
inline bool mcSdpIsHex(char c) { return (mcClassOf(c) & MC_CC_HEX) != 0; }
inline bool mcSdpIsAlnum(char c) { return (mcClassOf(c) & (MC_CC_DIGIT | MC_CC_ALPHA)) != 0; }

inline uint32_t mcSdpHexValue(char c) {
    return mcSdpIsDigit(c) ? static_cast<uint32_t>(c - '0')
                           : static_cast<uint32_t>(mcFold(c) - 'A' + 10);
}

// First character at or after p that ends the line. An escaped brace "\}"
// belongs to the line's content: only a "}" without the escape ends the
// descriptor content.
inline char* mcSdpLineEndFrom(char* p) {
    for (;; ++p) {
        if (*p == '\\' && p[1] == '}') ++p;
        else if (mcSdpIsLineEnd(*p)) return p;
    }
}

// Position after the separators at p, as mcSkipSeparatorsFrom with the end
// of the text allowed, for a reader at the end of an SDP line: one line
// break (LF or CR LF) directly followed by the next line is taken at once,
// counting the line as the scanner does, and anything else is left to the
// scanner.
inline char* mcSdpNextLineFrom(mcTParseContext* ctx, char* p) {
    char* next;
    if (p[0] == '\n')
        next = p + 1;
    else if (p[0] == '\r' && p[1] == '\n')
        next = p + 2;
    else
        return mcSkipSeparatorsFrom(ctx, p, 1);
    if (mcIsSeparatorOrEnd(*next)) return mcSkipSeparatorsRun(ctx, p, 1);
    mcCountLineBreak(ctx, next);
    return next;
}

// Position after keyword (its one form) when the text at p begins with it
// (case-insensitive), else null.
inline char* mcSdpTakeFrom(char* p, const mcTKeyword& keyword) {
    const int n = mcLongFormAt(p, keyword);
    return n ? p + n : nullptr;
}

// True when p is at a line "<letter>=" (letter given in upper case). Only
// the NUL folds to NUL, so with a letter other than NUL the first character
// is not the end of the text when it fits, and the second may be read.
inline bool mcSdpAtLineFrom(const char* p, char letter) {
    return letter != '\0' && mcFold(p[0]) == letter && p[1] == '=';
}

// Position after the one blank at p, or null after reporting "Missing SP".
inline char* mcSdpRequireBlankFrom(mcTParseContext* ctx, char* p) {
    if (*p != ' ') return mcFailAt(ctx, p, "Missing SP");
    return p + 1;
}

// Position after the run of blanks at p, which must hold at least one, or
// null after reporting "Missing SP": the fields of a media line are
// separated by one blank or more.
inline char* mcSdpRequireBlanksFrom(mcTParseContext* ctx, char* p) {
    if (*p != ' ') return mcFailAt(ctx, p, "Missing SP");
    do ++p;
    while (*p == ' ');
    return p;
}

// Decimal digits at p, kept modulo 2^32: the position after them, p itself
// when p is not at a digit (*value is then 0).
inline char* mcSdpTakeDecimalFrom(char* p, uint32_t* value) {
    uint32_t v = 0;
    for (; mcSdpIsDigit(*p); ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
    *value = v;
    return p;
}

// Position after the first keyword of the table that the text at p begins
// with, storing its code; null (and *value left alone) when none matches.
// The tables are constant and short, so the search is unrolled
// (mcKeywordInTableUnrolled).
template <int N>
inline char* mcSdpTakeKeywordFrom(char* p, const mcTKeyword (&table)[N], uint32_t* value) {
    const int n = mcKeywordInTableUnrolled(p, table, value);
    return n ? p + n : nullptr;
}

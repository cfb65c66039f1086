#pragma once

// Small helpers shared by the message, action and reply readers.

#include <cstdint>

#include "text/parser/scanner.h"

// Steps over n characters that contain no line break.
inline void mcRdStep(mcTParseContext* ctx, int n) {
    ctx->pos += n;
    ctx->column += n;
}

// Reports message and returns 0, so a reader can write `return mcRdFail(...)`.
inline int mcRdFail(mcTParseContext* ctx, const char* message) {
    mcReportError(ctx, message);
    return 0;
}

inline bool mcRdIs(char c, uint8_t classBits) { return (mcClassOf(c) & classBits) != 0; }

// A keyword with its long and short form (the short form may be null).
struct mcTRdKeyword {
    const char* longForm;
    const char* shortForm;
    uint32_t code;
};

inline int mcRdLength(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

// Steps over the first long form the text continues with, or else the first
// short form, and stores its code. Long forms are tried first because many
// short forms are prefixes of long ones ("PR" and "PRIORITY"). Returns 0, and
// steps over nothing, when no form matches.
template <int N>
int mcRdKeyword(mcTParseContext* ctx, const mcTRdKeyword (&table)[N], uint32_t* code) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const mcTRdKeyword& k : table) {
            const char* form = pass == 0 ? k.longForm : k.shortForm;
            if (!form) continue;
            const int n = mcRdLength(form);
            if (mcMatchToken(ctx->pos, form, n) == 0) {
                mcRdStep(ctx, n);
                *code = k.code;
                return 1;
            }
        }
    }
    return 0;
}

// Decimal number: the first character must be a digit ("Non-digit value");
// digits follow, any "." among them is stepped over and ignored. The value
// wraps in the width of T.
template <typename T>
int mcRdDecimal(mcTParseContext* ctx, T* value) {
    if (!mcRdIs(*ctx->pos, MC_CC_DIGIT)) return mcRdFail(ctx, "Non-digit value");
    T v = 0;
    while (mcRdIs(*ctx->pos, MC_CC_DIGIT) || *ctx->pos == '.') {
        if (*ctx->pos != '.') v = static_cast<T>(v * 10u + static_cast<T>(*ctx->pos - '0'));
        mcRdStep(ctx, 1);
    }
    *value = v;
    return 1;
}

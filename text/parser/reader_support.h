#pragma once

// Small helpers shared by the message, action and reply readers.

#include <cstdint>
#include <limits>
#include <utility>

#include "codec/scanner.h"

inline bool mcRdIs(char c, uint8_t classBits) { return (mcClassOf(c) & classBits) != 0; }

// Length of a NUL-terminated text, usable at compile time.
constexpr int mcRdLength(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

// A keyword with its long and short form (the short form may be null), in
// upper case. The lengths and first characters are worked out when the table
// is built (at compile time: a form in lower case stops the build), so a
// lookup compares only the forms whose first character fits.
struct mcTRdKeyword {
    const char* longForm;
    const char* shortForm;
    uint32_t code;
    int longLength;
    int shortLength;
    char longFirst;  // first character, NUL for an absent form
    char shortFirst;

    constexpr mcTRdKeyword(const char* longText, const char* shortText, uint32_t keywordCode)
        : longForm(longText), shortForm(shortText), code(keywordCode),
          longLength(longText ? mcRdLength(longText) : 0),
          shortLength(shortText ? mcRdLength(shortText) : 0),
          longFirst(longText ? longText[0] : '\0'), shortFirst(shortText ? shortText[0] : '\0') {
        if ((longText && !mcIsFoldedToken(longText, longLength)) ||
            (shortText && !mcIsFoldedToken(shortText, shortLength)))
            mcKeywordNotUpperCase();
    }
};

// Length of the first long form the text at p continues with, or else of
// the first short form, storing its code. Long forms are tried first because
// many short forms are prefixes of long ones ("PR" and "PRIORITY"). 0 when no
// form matches.
template <int N>
int mcRdKeywordLength(const char* p, const mcTRdKeyword (&table)[N], uint32_t* code) {
    // The first character is compared by the table's first-character fields,
    // the rest of a form only when that fits.
    const char first = mcFold(*p);
    if (first == '\0') return 0;
    const char* rest = p + 1;
    for (const mcTRdKeyword& k : table) {
        if (k.longFirst == first &&
            mcMatchFoldedKeyword(rest, k.longForm + 1, k.longLength - 1) == 0) {
            *code = k.code;
            return k.longLength;
        }
    }
    for (const mcTRdKeyword& k : table) {
        if (k.shortFirst == first &&
            mcMatchFoldedKeyword(rest, k.shortForm + 1, k.shortLength - 1) == 0) {
            *code = k.code;
            return k.shortLength;
        }
    }
    return 0;
}

// Decimal number at p: the first character must be a digit ("Non-digit
// value"); the digits that follow form a value of T of at most max, and a
// larger one is refused with message at p. The number ends at the first
// character that is not a digit, so a "." after it is left to the caller's
// next step. Returns the position after it, or null after the report.
template <typename T, uint64_t max = std::numeric_limits<T>::max()>
char* mcRdDecimalFrom(mcTParseContext* ctx, char* p, T* value, const char* message = mcNumberOutOfRange) {
    if (!mcRdIs(*p, MC_CC_DIGIT)) return mcFailAt(ctx, p, "Non-digit value");
    return mcReadBoundedDecimalFrom<T, max>(ctx, p, value, message);
}

// ---- position-passing steps of lists and keywords ---------------------------

// The position after the keyword of table that the text at p continues with
// (its code stored), or null after reporting message at p when no form matches.
template <int N>
char* mcReadTableKeywordFrom(mcTParseContext* ctx, char* p, const mcTRdKeyword (&table)[N],
                             uint32_t* code, const char* message) {
    const int n = mcRdKeywordLength(p, table, code);
    return n ? p + n : mcFailAt(ctx, p, message);
}

// The position after the long or else the short form of a keyword at p, or
// null after reporting message there.
inline char* mcRdEitherKeywordFrom(mcTParseContext* ctx, char* p, mcTKeyword longForm, mcTKeyword shortForm,
                                   const char* message) {
    if (mcMatchKeyword(p, longForm) == 0) return p + longForm.length;
    if (mcMatchKeyword(p, shortForm) == 0) return p + shortForm.length;
    return mcFailAt(ctx, p, message);
}

// Items separated by ",": readItem takes the position of an item and returns
// the one after it (where a "," may follow), or null after its report.
// Returns the position after the last item, or null.
template <typename ReadItem>
char* mcRdItemsFrom(mcTParseContext* ctx, char* p, ReadItem readItem) {
    for (;;) {
        if (!(p = readItem(p))) return nullptr;
        if (*p != ',') return p;
        if (!(p = mcExpectCharFrom(ctx, p, ',', 0))) return nullptr;
    }
}

// Items separated by "," and the closing character close after them.
template <typename ReadItem>
char* mcReadListFrom(mcTParseContext* ctx, char* p, char close, ReadItem readItem) {
    if (!(p = mcRdItemsFrom(ctx, p, readItem))) return nullptr;
    return mcExpectCharFrom(ctx, p, close, 0);
}

// Items separated by ",", at most max of them: readItem also counts each
// item in count, and a full list fails with tooMany when another item follows.
template <typename Count, typename ReadItem>
char* mcRdCommaList(mcTParseContext* ctx, char* p, const Count& count, int max, const char* tooMany,
                    ReadItem readItem) {
    return mcRdItemsFrom(ctx, p, [&](char* q) -> char* {
        if (std::cmp_equal(count, max)) return mcFailAt(ctx, q, tooMany);
        return readItem(q);
    });
}

// The long form of a keyword whose first character the caller has seen, or
// its two-letter short form, known by its second character; then "{" and the
// separators after it. Null after the report ("Unknown token" when neither
// form is there).
inline char* mcRdOpenKeywordFrom(mcTParseContext* ctx, char* p, mcTKeyword longForm, char shortSecond) {
    if (mcMatchKeyword(p, longForm) == 0)
        p += longForm.length;
    else if (mcFold(p[1]) == shortSecond)
        p += 2;
    else
        return mcFailAt(ctx, p, "Unknown token");
    return mcExpectCharFrom(ctx, p, '{', 0);
}

// mcRdCommaList and the "}" after the list.
template <typename Count, typename ReadItem>
char* mcRdBracedCommaList(mcTParseContext* ctx, char* p, const Count& count, int max, const char* tooMany,
                          ReadItem readItem) {
    if (!(p = mcRdCommaList(ctx, p, count, max, tooMany, readItem))) return nullptr;
    return mcExpectCharFrom(ctx, p, '}', 0);
}

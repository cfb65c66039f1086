#pragma once

// Small helpers shared by the message, action and reply readers.

#include <cstdint>
#include <limits>
#include <utility>

#include "codec/scanner.h"
#include "text/keywords.h"

inline bool mcRdIs(char c, uint8_t classBits) { return (mcClassOf(c) & classBits) != 0; }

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
// (its code stored), or null after reporting message at p when no form
// matches (mcKeywordInTable).
template <int N>
char* mcReadTableKeywordFrom(mcTParseContext* ctx, char* p, const mcTKeyword (&table)[N], uint32_t* code,
                             const char* message) {
    const int n = mcKeywordInTable(p, table, code);
    return n ? p + n : mcFailAt(ctx, p, message);
}

// The position after the long or else the short form of keyword at p, or
// null after reporting message there.
[[gnu::always_inline]] inline char* mcRdKeywordFrom(mcTParseContext* ctx, char* p, const mcTKeyword& keyword,
                                                    const char* message) {
    const int n = mcKeywordAt(p, keyword);
    return n ? p + n : mcFailAt(ctx, p, message);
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
inline char* mcRdOpenKeywordFrom(mcTParseContext* ctx, char* p, const mcTKeyword& keyword) {
    const int n = mcKeywordSeenAt(p, keyword);
    if (n == 0) return mcFailAt(ctx, p, "Unknown token");
    return mcExpectCharFrom(ctx, p + n, '{', 0);
}

// mcRdCommaList and the "}" after the list.
template <typename Count, typename ReadItem>
char* mcRdBracedCommaList(mcTParseContext* ctx, char* p, const Count& count, int max, const char* tooMany,
                          ReadItem readItem) {
    if (!(p = mcRdCommaList(ctx, p, count, max, tooMany, readItem))) return nullptr;
    return mcExpectCharFrom(ctx, p, '}', 0);
}

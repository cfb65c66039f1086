#pragma once

// Parse context, character tables, scanning primitives and the error reporter
// shared by every parser (text, SDP, binary).

#include <array>
#include <climits>
#include <cstdint>
#include <limits>

#include "config/char_class.h"
#include "config/parse_utils.h"

// One per parse call, on the stack of the entry function. The text parsers
// move only pos and, at a line break, line and lineStart: the column of pos is
// pos - lineStart + 1, worked out by mcReportError when it reports.
struct mcTParseContext {
    char* pos;  // next input character (text) or byte (binary)
    int line;  // 1-based line of pos
    int column;  // 1-based column of pos; filled in by mcReportError unless lineStart is null
    int errorFlag;  // set to 1 by mcReportError
    char* errorText;  // caller's report buffer (mcParseErrorTextSize bytes) or null
    ksSDPNetworkType networkType;  // handed on to SDP parsing
    const ksTParseUtilData* config;  // termination-identifier configuration
    int errorDescriptorSeen;  // set when an error descriptor is read
    int variant;  // binary parser's variant argument; 0 for text
    char* end;  // one past the last input byte (binary parser only), else null
    char* lineStart;  // first character of pos's line (text); null where column is kept
};

// Size of the error report buffer: every report fits, NUL included.
constexpr int mcParseErrorTextSize = 128;

// The separators and the text's NUL, by unsigned character value: the
// characters that make separator skipping do more than return. A table of its
// own, so that the test around every token is a single lookup.
constexpr std::array<bool, 256> mcSeparatorOrEnd = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'\0', ' ', '\t', '\r', '\n', ';'}) table[c] = true;
    return table;
}();
inline bool mcIsSeparatorOrEnd(char c) { return mcSeparatorOrEnd[static_cast<unsigned char>(c)]; }

// Sets up a context: line and column 1, lineStart at text, flags and variant 0.
void mcInitParseContext(mcTParseContext* ctx, char* text, char* end, char* errorText,
                        ksSDPNetworkType networkType, const ksTParseUtilData* config,
                        int variant);

// 0 when the first n characters of text and token agree after folding; 1
// otherwise, also when either ends before n characters. The text's NUL never
// equals a token character, so the comparison stops there.
inline int mcMatchToken(const char* text, const char* token, int n) {
    for (int i = 0; i < n; ++i) {
        const char t = token[i];
        if (t == '\0' || mcFold(text[i]) != mcFoldKeywordChar(t)) return 1;
    }
    return 0;
}

// As mcMatchToken for a token without lower-case letters, as the keyword
// tables hold them: only the text needs folding.
inline int mcMatchFoldedToken(const char* text, const char* token, int n) {
    for (int i = 0; i < n; ++i) {
        const char t = token[i];
        if (t == '\0' || mcFold(text[i]) != t) return 1;
    }
    return 0;
}

// As mcMatchFoldedToken for a keyword of exactly n characters, none of them
// NUL, as mcTKeyword and the reader keyword tables guarantee: the keyword
// needs no test for its end, and the text's NUL never equals a keyword
// character.
inline int mcMatchFoldedKeyword(const char* text, const char* keyword, int n) {
    for (int i = 0; i < n; ++i)
        if (mcFold(text[i]) != keyword[i]) return 1;
    return 0;
}

// True when token holds no lower-case letter (so mcMatchFoldedToken applies)
// and n is its length; for checking keyword tables at compile time.
constexpr bool mcIsFoldedToken(const char* token, int n) {
    int length = 0;
    for (; token[length] != '\0'; ++length)
        if (token[length] >= 'a' && token[length] <= 'z') return false;
    return length == n;
}

// Reached only while a keyword is checked at compile time, and there it stops
// the build: keywords are written in upper case.
inline void mcKeywordNotUpperCase() {}

// A keyword literal in upper case with its length, checked when compiled.
struct mcTKeyword {
    const char* text;
    int length;

    template <int N>
    consteval mcTKeyword(const char (&keyword)[N]) : text(keyword), length(N - 1) {
        if (!mcIsFoldedToken(keyword, N - 1)) mcKeywordNotUpperCase();
    }
};

// mcMatchToken over the whole keyword.
inline int mcMatchKeyword(const char* text, mcTKeyword keyword) {
    return mcMatchFoldedKeyword(text, keyword.text, keyword.length);
}

// 0 when text and token agree over at most n characters (a-z raised), stopping
// at the end of either string; 1 otherwise.
int mcMatchAsciiPrefix(const char* text, const char* token, int n);

// 1-based column of pos: counted from lineStart, or the one kept in column
// when lineStart is null.
// A column beyond the range of int is given as INT_MAX.
inline int mcColumnOf(const mcTParseContext* ctx) {
    if (ctx->lineStart == nullptr) return ctx->column;
    const auto offset = ctx->pos - ctx->lineStart;
    return offset < INT_MAX ? static_cast<int>(offset) + 1 : INT_MAX;
}

// Sets errorFlag and column (mcColumnOf); when message
// and errorText are non-null writes the quoted
// "ParseErr at L:%d C:%d %s Char is: %c" report (never more than
// mcParseErrorTextSize bytes with its NUL). A character at pos that cannot
// be printed (a control character, the text's NUL, a byte above 0x7E) is
// written as its escape, a backslash, "x" and two lower-case hexadecimal
// digits, so that the report stays one printable line and keeps its closing
// quotation mark. A line count past INT_MAX (see mcCountLineBreak) is written
// as INT_MAX.
void mcReportError(mcTParseContext* ctx, const char* message);

// Skips blanks, line breaks and ';' comments, counting the lines and moving
// lineStart past each line break. At the end of the text returns 1 when
// allowEof is 1, else reports "Unexpected EOF" and returns 0.
// Inline because it runs around every token: the common case, no separator
// and not the end, is one table lookup.
//
// The out-of-line steps behind these primitives take the position and return
// the new one, or null after their report with pos set where it failed (see
// docs/architecture.md, Reading).
char* mcSkipSeparatorsRun(mcTParseContext* ctx, char* p, int allowEof);
// Counts a line break whose next line starts at next: the line number and
// the start of the line a report's column is counted from. The count is kept
// in unsigned arithmetic, which cannot overflow; the reporter writes a count
// past INT_MAX as INT_MAX.
inline void mcCountLineBreak(mcTParseContext* ctx, char* next) {
    ctx->line = static_cast<int>(static_cast<unsigned>(ctx->line) + 1u);
    ctx->lineStart = next;
}
// The position-passing form of mcSkipSeparators: the position after the
// separators at p (p itself when there are none), or null after the report.
[[gnu::always_inline]] inline char* mcSkipSeparatorsFrom(mcTParseContext* ctx, char* p, int allowEof) {
    return mcIsSeparatorOrEnd(*p) ? mcSkipSeparatorsRun(ctx, p, allowEof) : p;
}
// Moves pos to p, the result of a position-passing step: 1, or 0 when the
// step failed (and has reported).
[[gnu::always_inline]] inline int mcMoveToResult(mcTParseContext* ctx, char* p) {
    if (p == nullptr) return 0;
    ctx->pos = p;
    return 1;
}
[[gnu::always_inline]] inline int mcSkipSeparators(mcTParseContext* ctx, int allowEof) {
    char* p = ctx->pos;
    if (!mcIsSeparatorOrEnd(*p)) return 1;
    return mcMoveToResult(ctx, mcSkipSeparatorsRun(ctx, p, allowEof));
}

// Skips separators (end of text not allowed); reports "No seperator found"
// when there were none. 1 on success, 0 on failure. Skipping always steps
// over a separator at pos, so whether there is one is decided by pos alone.
int mcReportNoSeparator(mcTParseContext* ctx);  // the report; returns 0
// The position-passing form of mcRequireSeparator.
[[gnu::always_inline]] inline char* mcRequireSeparatorFrom(mcTParseContext* ctx, char* p) {
    if (mcIsSeparatorOrEnd(*p)) return mcSkipSeparatorsRun(ctx, p, 0);
    ctx->pos = p;
    mcReportNoSeparator(ctx);
    return nullptr;
}
[[gnu::always_inline]] inline int mcRequireSeparator(mcTParseContext* ctx) {
    return mcMoveToResult(ctx, mcRequireSeparatorFrom(ctx, ctx->pos));
}

// Skips separators, steps over ch and skips separators after it (end of text
// allowed there when allowEofAfter is 1). Reports "unexpected input" when the
// character is not ch. 1 on success, 0 on failure.
char* mcExpectCharRun(mcTParseContext* ctx, char* p, char ch, int allowEofAfter);
// The position-passing form of mcExpectChar.
[[gnu::always_inline]] inline char* mcExpectCharFrom(mcTParseContext* ctx, char* p, char ch, int allowEofAfter) {
    if (*p != ch || ch == '\0') return mcExpectCharRun(ctx, p, ch, allowEofAfter);
    return mcSkipSeparatorsFrom(ctx, p + 1, allowEofAfter);
}
[[gnu::always_inline]] inline int mcExpectChar(mcTParseContext* ctx, char ch, int allowEofAfter) {
    return mcMoveToResult(ctx, mcExpectCharFrom(ctx, ctx->pos, ch, allowEofAfter));
}

// Reports message with pos at p, for a position-passing step: returns null.
inline char* mcFailAt(mcTParseContext* ctx, char* p, const char* message) {
    ctx->pos = p;
    mcReportError(ctx, message);
    return nullptr;
}

// The report for a number beyond the field that holds it.
inline constexpr const char* mcNumberOutOfRange = "Number out of range";

// Value of the decimal digit c, or a number above 9 for any other character.
inline uint32_t mcDigitValue(char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)) - '0'; }

// The decimal digits at p as a value of T of at most max: the position after
// them, with the value in *value (0 and p itself when p is not at a digit);
// null, with *value unchanged, when the value is beyond max. No sign, no
// ".": the number ends at the first character that is not a digit. The sum
// is kept in 64 bits and checked after each digit, so it never exceeds
// 10 * max + 9 and cannot overflow; it is stored once.
template <typename T, uint64_t max = std::numeric_limits<T>::max()>
[[gnu::always_inline]] inline char* mcTakeBoundedDecimalFrom(char* p, T* value) {
    static_assert(max <= UINT32_MAX && max <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
    uint64_t v = 0;
    for (uint32_t d; (d = mcDigitValue(*p)) <= 9; ++p) {
        v = v * 10 + d;
        if (v > max) [[unlikely]]
            return nullptr;
    }
    *value = static_cast<T>(v);
    return p;
}

// mcTakeBoundedDecimalFrom, reporting message at p, where the value starts,
// when it is beyond max.
template <typename T, uint64_t max = std::numeric_limits<T>::max()>
[[gnu::always_inline]] inline char* mcReadBoundedDecimalFrom(mcTParseContext* ctx, char* p, T* value,
                                                             const char* message = mcNumberOutOfRange) {
    char* const end = mcTakeBoundedDecimalFrom<T, max>(p, value);
    return end != nullptr ? end : mcFailAt(ctx, p, message);
}

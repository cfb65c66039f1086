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

// ---- keywords ---------------------------------------------------------------
//
// A keyword of the text encoding or of SDP: its long form and, mostly, a
// short form ("TRANSACTION" and "T"), and the code a table gives it. Both
// forms are written in upper case, and their lengths and first characters
// are worked out when the record is made: at compile time, where a form
// with a lower-case letter stops the build. A table entry may hold only one
// of the forms (the other is read elsewhere); an absent form has length 0
// and first character NUL.
//
// Every matcher below compares the text folded through mcFold with the
// upper-case form and returns the number of characters it matched, 0 when
// the text does not continue with the form. The text's NUL never equals a
// form character, so no comparison reads past the end of the text.

// True when form holds no lower-case letter and no NUL among its first n
// characters and ends there, for the checks of keyword records made at
// compile time.
constexpr bool mcIsUpperCaseForm(const char* form, int n) {
    int length = 0;
    for (; form[length] != '\0'; ++length)
        if (form[length] >= 'a' && form[length] <= 'z') return false;
    return length == n && n > 0;
}

// Reached only while a keyword record is made at compile time, and there it
// stops the build: keyword forms are written in upper case.
inline void mcKeywordNotUpperCase() {}

struct mcTKeyword {
    const char* longForm;  // null when the entry holds the short form only
    const char* shortForm;  // null when there is none
    uint32_t code;
    int longLength;
    int shortLength;
    char longFirst;  // first character, NUL for an absent form
    char shortFirst;

    template <int L, int S>
    consteval mcTKeyword(const char (&longText)[L], const char (&shortText)[S], uint32_t keywordCode = 0)
        : longForm(longText), shortForm(shortText), code(keywordCode), longLength(L - 1),
          shortLength(S - 1), longFirst(longText[0]), shortFirst(shortText[0]) {
        check();
    }
    // A keyword with one form, its long form.
    template <int L>
    consteval mcTKeyword(const char (&longText)[L], uint32_t keywordCode = 0)
        : longForm(longText), shortForm(nullptr), code(keywordCode), longLength(L - 1),
          shortLength(0), longFirst(longText[0]), shortFirst('\0') {
        check();
    }
    // A table entry with the short form only.
    template <int S>
    consteval mcTKeyword(decltype(nullptr), const char (&shortText)[S], uint32_t keywordCode = 0)
        : longForm(nullptr), shortForm(shortText), code(keywordCode), longLength(0),
          shortLength(S - 1), longFirst('\0'), shortFirst(shortText[0]) {
        check();
    }
    // The forms of keyword with the code of a table.
    consteval mcTKeyword(const mcTKeyword& keyword, uint32_t keywordCode)
        : longForm(keyword.longForm), shortForm(keyword.shortForm), code(keywordCode),
          longLength(keyword.longLength), shortLength(keyword.shortLength),
          longFirst(keyword.longFirst), shortFirst(keyword.shortFirst) {}

private:
    consteval void check() const {
        if ((longForm != nullptr && !mcIsUpperCaseForm(longForm, longLength)) ||
            (shortForm != nullptr && !mcIsUpperCaseForm(shortForm, shortLength)))
            mcKeywordNotUpperCase();
    }
};

// The short form of keyword alone, with a table's code, for a table whose
// reader takes the long form by other means.
consteval mcTKeyword mcShortFormOnly(const mcTKeyword& keyword, uint32_t code) {
    mcTKeyword shortOnly{keyword, code};
    shortOnly.longForm = nullptr;
    shortOnly.longLength = 0;
    shortOnly.longFirst = '\0';
    return shortOnly;
}

// True when the n characters at text, folded, are the n characters of form
// (upper case, no NUL among them).
[[gnu::always_inline]] inline bool mcFormAt(const char* text, const char* form, int n) {
    for (int i = 0; i < n; ++i)
        if (mcFold(text[i]) != form[i]) return false;
    return true;
}

[[gnu::always_inline]] inline int mcLongFormAt(const char* p, const mcTKeyword& keyword) {
    return keyword.longLength > 0 && mcFormAt(p, keyword.longForm, keyword.longLength) ? keyword.longLength : 0;
}
[[gnu::always_inline]] inline int mcShortFormAt(const char* p, const mcTKeyword& keyword) {
    return keyword.shortLength > 0 && mcFormAt(p, keyword.shortForm, keyword.shortLength) ? keyword.shortLength
                                                                                          : 0;
}
// The long form, else the short form. The long form is tried first because
// many short forms are prefixes of long ones ("PR" and "PRIORITY").
[[gnu::always_inline]] inline int mcKeywordAt(const char* p, const mcTKeyword& keyword) {
    if (const int n = mcLongFormAt(p, keyword)) return n;
    return mcShortFormAt(p, keyword);
}

// The same for a caller that has seen that the text's first character is
// the form's: only the characters after it are compared.
[[gnu::always_inline]] inline int mcLongFormAfterFirstAt(const char* p, const mcTKeyword& keyword) {
    return keyword.longLength > 0 && mcFormAt(p + 1, keyword.longForm + 1, keyword.longLength - 1)
               ? keyword.longLength
               : 0;
}
[[gnu::always_inline]] inline int mcShortFormAfterFirstAt(const char* p, const mcTKeyword& keyword) {
    return keyword.shortLength > 0 && mcFormAt(p + 1, keyword.shortForm + 1, keyword.shortLength - 1)
               ? keyword.shortLength
               : 0;
}
// The long form in full, else the short form after its first character,
// for a reader that chose this keyword by the first character: a one-letter
// short form then always matches, and a two-letter one is known by its
// second letter.
[[gnu::always_inline]] inline int mcKeywordSeenAt(const char* p, const mcTKeyword& keyword) {
    if (const int n = mcLongFormAt(p, keyword)) return n;
    return mcShortFormAfterFirstAt(p, keyword);
}

// The first long form of table that the text at p continues with, or else
// the first short form, storing the keyword's code; 0 when no form matches.
// The first characters are compared by the records' fields, the rest of a
// form only when that fits. A loop: the text readers' tables are many, and
// unrolled they cost more in code than they save.
template <int N>
int mcKeywordInTable(const char* p, const mcTKeyword (&table)[N], uint32_t* code) {
    const char first = mcFold(*p);
    if (first == '\0') return 0;
    for (const mcTKeyword& k : table) {
        if (k.longFirst == first && mcFormAt(p + 1, k.longForm + 1, k.longLength - 1)) {
            *code = k.code;
            return k.longLength;
        }
    }
    for (const mcTKeyword& k : table) {
        if (k.shortFirst == first && mcFormAt(p + 1, k.shortForm + 1, k.shortLength - 1)) {
            *code = k.code;
            return k.shortLength;
        }
    }
    return 0;
}

// mcKeywordInTable unrolled in full, for the few short tables of a hot line
// reader (SDP): every comparison is then with known characters over a known
// length.
template <int N>
[[gnu::always_inline]] inline int mcKeywordInTableUnrolled(const char* p, const mcTKeyword (&table)[N],
                                                          uint32_t* code) {
    static_assert(N <= 16, "unrolled in full");
    const char first = mcFold(*p);
#pragma GCC unroll 16
    for (const mcTKeyword& k : table) {
        if (k.longLength > 0 && k.longFirst == first && mcLongFormAfterFirstAt(p, k)) {
            *code = k.code;
            return k.longLength;
        }
    }
#pragma GCC unroll 16
    for (const mcTKeyword& k : table) {
        if (k.shortLength > 0 && k.shortFirst == first && mcShortFormAfterFirstAt(p, k)) {
            *code = k.code;
            return k.shortLength;
        }
    }
    return 0;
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
// Never cloned for a constant allowEof: one copy serves every caller, which
// keeps the code a read runs through smaller in the instruction cache.
// Marked hot, so that it lies in the hot text section, apart from the large
// readers that call it (the same code, placed there: text reads 1 to 3%
// faster in interleaved runs over several copies of each build).
#if defined(__clang__)
#define MC_NOCLONE  // clang makes no constant-argument clones of its own accord
#else
#define MC_NOCLONE [[gnu::noclone]]
#endif
[[gnu::hot]] MC_NOCLONE char* mcSkipSeparatorsRun(mcTParseContext* ctx, char* p, int allowEof);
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

// mcTakeBoundedDecimalFrom for a run of more than nine digits, which a 32-bit
// sum could wrap: summed in 64 bits and checked after each digit, so the sum
// never exceeds 10 * max + 9.
template <typename T, uint64_t max>
[[gnu::cold, gnu::noinline]] char* mcTakeLongBoundedDecimalFrom(char* p, T* value) {
    uint64_t v = 0;
    for (uint32_t d; (d = mcDigitValue(*p)) <= 9; ++p) {
        v = v * 10 + d;
        if (v > max) return nullptr;
    }
    *value = static_cast<T>(v);
    return p;
}

// The decimal digits at p as a value of T of at most max: the position after
// them, with the value in *value (0 and p itself when p is not at a digit);
// null, with *value unchanged, when the value is beyond max. No sign, no
// ".": the number ends at the first character that is not a digit. Nine
// digits or fewer are summed in 32 bits, which they cannot wrap, and checked
// once at the end (a sum only grows with each digit); longer runs go to
// mcTakeLongBoundedDecimalFrom. The value is stored once.
template <typename T, uint64_t max = std::numeric_limits<T>::max()>
[[gnu::always_inline]] inline char* mcTakeBoundedDecimalFrom(char* p, T* value) {
    static_assert(max <= UINT32_MAX && max <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
    char* q = p;
    uint32_t v = 0;
    for (uint32_t d; (d = mcDigitValue(*q)) <= 9; ++q) v = v * 10 + d;
    if (q - p > 9) [[unlikely]]
        return mcTakeLongBoundedDecimalFrom<T, max>(p, value);
    if (v > max) [[unlikely]]
        return nullptr;
    *value = static_cast<T>(v);
    return q;
}

// mcTakeBoundedDecimalFrom, reporting message at p, where the value starts,
// when it is beyond max.
template <typename T, uint64_t max = std::numeric_limits<T>::max()>
[[gnu::always_inline]] inline char* mcReadBoundedDecimalFrom(mcTParseContext* ctx, char* p, T* value,
                                                             const char* message = mcNumberOutOfRange) {
    char* const end = mcTakeBoundedDecimalFrom<T, max>(p, value);
    return end != nullptr ? end : mcFailAt(ctx, p, message);
}

// Checks of record texts against their productions (text_fields.h).

#include "text/synth/text_fields.h"

#include "config/char_class.h"

namespace {

// Length of the text up to its NUL or the end of its field.
int fieldLength(const char* text, int size) {
    int n = 0;
    while (n < size && text[n] != '\0') ++n;
    return n;
}

bool isAlpha(char c) { return mcIsClass(c, MC_CC_ALPHA); }
bool isDigit(char c) { return mcIsClass(c, MC_CC_DIGIT); }
bool isAlnum(char c) { return mcIsClass(c, MC_CC_ALPHA | MC_CC_DIGIT); }
bool isHex(char c) { return mcIsClass(c, MC_CC_HEX); }
bool isSafe(char c) { return mcIsClass(c, MC_CC_SAFE); }
bool isQuotedChar(char c) { return mcIsClass(c, MC_CC_QUOTED); }
bool isPrintNotQuote(char c) { return mcIsClass(c, MC_CC_PRINT) && c != '"'; }
bool isNameChar(char c) { return isAlnum(c) || c == '_'; }
bool isDigitMapLetter(char c) { return mcIsClass(c, MC_CC_DIGITMAP); }

template <typename Accept>
bool allOf(const char* text, int from, int to, Accept accept) {
    for (int i = from; i < to; ++i)
        if (!accept(text[i])) return false;
    return true;
}

// '"', characters accepted, '"', filling length.
template <typename Accept>
bool isQuoted(const char* text, int length, Accept accept) {
    return length >= 2 && text[0] == '"' && text[length - 1] == '"' && allOf(text, 1, length - 1, accept);
}

bool startsWithMtp(const char* text, int length) {
    return length >= 3 && mcFoldUpper[static_cast<unsigned char>(text[0])] == 'M' &&
           mcFoldUpper[static_cast<unsigned char>(text[1])] == 'T' &&
           mcFoldUpper[static_cast<unsigned char>(text[2])] == 'P';
}

// ---- digit strings ----------------------------------------------------------

// Position after the separators at i: blanks, tabs, line breaks and ";"
// comments up to the end of their line.
int skipSeparators(const char* text, int i, int length) {
    while (i < length) {
        const char c = text[i];
        if (c == ';') {
            while (i < length && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else {
            break;
        }
    }
    return i;
}

constexpr int kMaxDigitMapElement = 22;
constexpr int kMaxDigitMapAlternatives = 32;

// "[" digit-map letters and digit ranges "]" at i: the position after it, or -1.
int digitRangeEnd(const char* text, int i, int length) {
    i = skipSeparators(text, i + 1, length);
    while (i < length && isDigitMapLetter(text[i])) {
        const char c = text[i++];
        if (isDigit(c) && i < length && text[i] == '-') {
            if (++i >= length || !isDigit(text[i])) return -1;
            ++i;
        }
    }
    i = skipSeparators(text, i, length);
    return i < length && text[i] == ']' ? i + 1 : -1;
}

// One element at i (after any separators): positions, each with at most one
// "." after it; the position after its last character (separators after it
// skipped), or -1.
int digitMapElementEnd(const char* text, int i, int length) {
    i = skipSeparators(text, i, length);
    const int start = i;
    const auto fold = [&](int at) { return at < length ? static_cast<char>(mcFoldUpper[static_cast<unsigned char>(text[at])]) : '\0'; };
    const char first = fold(i);
    if (!isDigitMapLetter(first) && first != 'X' && first != '[') return -1;
    for (;;) {
        const char c = fold(i);
        if (i < length && (isDigitMapLetter(c) || c == 'X')) {
            ++i;
        } else if (c == '[') {
            if ((i = digitRangeEnd(text, i, length)) < 0) return -1;
        } else {
            return i;
        }
        for (int dot = 0; dot < 2; ++dot) {
            if (i - start > kMaxDigitMapElement) return -1;
            i = skipSeparators(text, i, length);
            if (dot == 1 || i >= length || text[i] != '.') break;
            ++i;
        }
    }
}

}  // namespace

bool mcIsDeviceName(const char* text, int size) {
    const int length = fieldLength(text, size);
    if (length == 0 || length > 63 || startsWithMtp(text, length)) return false;
    if (text[0] != '*' && !isAlpha(text[0])) return false;
    if (text[0] == '*' && (length < 2 || !isAlpha(text[1]))) return false;
    bool inDomain = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (inDomain) {
            if (!isAlnum(c) && c != '-' && c != '*' && c != '.') return false;
        } else if (c == '@') {
            if (i + 1 >= length || (text[i + 1] != '*' && !isAlnum(text[i + 1]))) return false;
            inDomain = true;
        } else if (!isAlnum(c) && c != '_' && c != '/' && c != '*' && c != '$') {
            return false;
        }
    }
    return true;
}

bool mcIsDomainName(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length >= 3 && length <= 63 && text[0] == '<' && text[length - 1] == '>' && isAlnum(text[1]) &&
           allOf(text, 2, length - 1, [](char c) { return isAlnum(c) || c == '-' || c == '.'; });
}

bool mcIsMtpAddress(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length <= 8 && allOf(text, 0, length, isHex);
}

bool mcIsHexDigits(const char* text, int length) { return allOf(text, 0, length, isHex); }

bool mcIsAuthData(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length >= 24 && allOf(text, 0, length, isHex);
}

bool mcIsErrorText(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length == 0 || (length < size && isQuoted(text, length, isPrintNotQuote));
}

bool mcIsDigitMapName(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length >= 1 && length <= 30 && allOf(text, 0, length, isNameChar);
}

bool mcIsDigitString(const char* text, int size) {
    const int length = fieldLength(text, size);
    if (length == 0 || length >= size) return false;
    if (text[0] != '(') return digitMapElementEnd(text, 0, length) == length;
    int i = 1;
    for (int alternatives = 0;; ++alternatives) {
        if (alternatives == kMaxDigitMapAlternatives) return false;
        if ((i = digitMapElementEnd(text, i, length)) < 0) return false;
        if (i >= length || text[i] != '|') break;
        ++i;
    }
    return i == length - 1 && text[i] == ')';
}

bool mcIsExtensionName(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length >= 2 && length <= 8 && (text[0] == 'X' || text[0] == 'x') && (text[1] == '-' || text[1] == '+') &&
           allOf(text, 2, length, isAlnum);
}

bool mcIsProfileName(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length >= 1 && length <= 63 && isAlpha(text[0]) && allOf(text, 1, length, isNameChar);
}

bool mcIsReason(const char* text, int size) {
    const int length = fieldLength(text, size);
    if (length >= size) return false;
    if (length > 0 && text[0] == '"') return isQuoted(text, length, isQuotedChar);
    return length >= 1 && allOf(text, 0, length, isSafe);
}

bool mcIsParmText(const char* text, int size) {
    const int length = fieldLength(text, size);
    if (length >= size) return false;
    if (length > 0 && text[0] == '"') return isQuoted(text, length, isQuotedChar);
    return length >= 1 && allOf(text, 0, length, isSafe);
}

bool mcIsLongString(const char* text, int size) {
    const int length = fieldLength(text, size);
    return length < size && isQuoted(text, length, isPrintNotQuote);
}

bool mcIsBalancedText(const char* text, int size) {
    const int length = fieldLength(text, size);
    int depth = 0;
    bool quoted = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!mcIsClass(c, MC_CC_PRINT) && c != '\t' && c != '\r' && c != '\n') return false;
        if (c == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == '{') ++depth;
        else if (c == '}' && --depth < 0) return false;
    }
    return depth == 0 && !quoted;
}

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

// Character tests as function objects, so that the measuring loops inline them.
constexpr auto isAlpha = [](char c) { return mcIsClass(c, MC_CC_ALPHA); };
constexpr auto isDigit = [](char c) { return mcIsClass(c, MC_CC_DIGIT); };
constexpr auto isAlnum = [](char c) { return mcIsClass(c, MC_CC_ALPHA | MC_CC_DIGIT); };
constexpr auto isHex = [](char c) { return mcIsClass(c, MC_CC_HEX); };
constexpr auto isSafe = [](char c) { return mcIsClass(c, MC_CC_SAFE); };
constexpr auto isQuotedChar = [](char c) { return mcIsClass(c, MC_CC_QUOTED); };
constexpr auto isPrintNotQuote = [](char c) { return mcIsClass(c, MC_CC_PRINT) && c != '"'; };
constexpr auto isNameChar = [](char c) { return isAlnum(c) || c == '_'; };
constexpr auto isDigitMapLetter = [](char c) { return mcIsClass(c, MC_CC_DIGITMAP); };

bool startsWithMtp(const char* text, int length) {
    return length >= 3 && mcFoldUpper[static_cast<unsigned char>(text[0])] == 'M' &&
           mcFoldUpper[static_cast<unsigned char>(text[1])] == 'T' &&
           mcFoldUpper[static_cast<unsigned char>(text[2])] == 'P';
}

// ---- digit strings ----------------------------------------------------------

// Position after the separators at i: blanks, tabs, line breaks and ";"
// comments up to the end of their line; -1 for a comment that the text ends
// inside, as it would take in what is written after the text.
int skipSeparators(const char* text, int i, int length) {
    while (i < length) {
        const char c = text[i];
        if (c == ';') {
            while (i < length && text[i] != '\n' && text[i] != '\r') ++i;
            if (i == length) return -1;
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
    if ((i = skipSeparators(text, i + 1, length)) < 0) return -1;
    while (i < length && isDigitMapLetter(text[i])) {
        const char c = text[i++];
        if (isDigit(c) && i < length && text[i] == '-') {
            if (++i >= length || !isDigit(text[i])) return -1;
            ++i;
        }
    }
    if ((i = skipSeparators(text, i, length)) < 0) return -1;
    return i < length && text[i] == ']' ? i + 1 : -1;
}

// One element at i (after any separators): positions, each with at most one
// "." after it; the position after its last character (separators after it
// skipped), or -1.
int digitMapElementEnd(const char* text, int i, int length) {
    if ((i = skipSeparators(text, i, length)) < 0) return -1;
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
            if ((i = skipSeparators(text, i, length)) < 0) return -1;
            if (dot == 1 || i >= length || text[i] != '.') break;
            ++i;
        }
    }
}


// Length of the text up to its NUL or the end of its field when every
// character of it is accepted, else -1: measured and checked in one pass.
template <typename Accept>
int acceptedLength(const char* text, int size, Accept accept) {
    int n = 0;
    for (; n < size && text[n] != '\0'; ++n)
        if (!accept(text[n])) return -1;
    return n;
}

// Length of '"', accepted characters (never a quote), '"', with the NUL
// after it inside the field, else -1.
template <typename Accept>
int quotedLength(const char* text, int size, Accept accept) {
    int n = 1;
    while (n < size - 1 && accept(text[n])) ++n;
    if (n + 1 >= size || text[n] != '"' || text[n + 1] != '\0') return -1;
    return n + 1;
}

// length when ok, else -1.
int lengthIf(bool ok, int length) { return ok ? length : -1; }

}  // namespace

int mcDeviceNameLength(const char* text, int size) {
    const int length = fieldLength(text, size);
    if (length == 0 || length > 63 || startsWithMtp(text, length)) return -1;
    if (text[0] != '*' && !isAlpha(text[0])) return -1;
    if (text[0] == '*' && (length < 2 || !isAlpha(text[1]))) return -1;
    bool inDomain = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (inDomain) {
            if (!isAlnum(c) && c != '-' && c != '*' && c != '.') return -1;
        } else if (c == '@') {
            if (i + 1 >= length || (text[i + 1] != '*' && !isAlnum(text[i + 1]))) return -1;
            inDomain = true;
        } else if (!isAlnum(c) && c != '_' && c != '/' && c != '*' && c != '$') {
            return -1;
        }
    }
    return length;
}

int mcDomainNameLength(const char* text, int size) {
    if (text[0] != '<' || !isAlnum(text[1])) return -1;
    const int inner = acceptedLength(text + 2, size - 2, [](char c) { return isAlnum(c) || c == '-' || c == '.' || c == '>'; });
    const int length = inner + 2;
    // The ">" is the last character and the only one.
    if (inner < 1 || length > 63 || text[length - 1] != '>') return -1;
    for (int i = 2; i < length - 1; ++i)
        if (text[i] == '>') return -1;
    return length;
}

int mcMtpAddressLength(const char* text, int size) {
    const int length = acceptedLength(text, size, isHex);
    return lengthIf(length <= 8, length);
}

int mcHexDigitsLength(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (!isHex(text[i])) return -1;
    return length;
}

int mcAuthDataLength(const char* text, int size) {
    const int length = acceptedLength(text, size, isHex);
    return lengthIf(length >= 24, length);
}

int mcErrorTextLength(const char* text, int size) {
    if (text[0] == '\0') return 0;
    return text[0] == '"' ? quotedLength(text, size, isPrintNotQuote) : -1;
}

int mcDigitMapNameLength(const char* text, int size) {
    const int length = acceptedLength(text, size, isNameChar);
    return lengthIf(length >= 1 && length <= 30, length);
}

int mcDigitStringLength(const char* text, int size) {
    const int length = fieldLength(text, size);
    if (length == 0 || length >= size) return -1;
    if (text[0] != '(') return lengthIf(digitMapElementEnd(text, 0, length) == length, length);
    int i = 1;
    for (int alternatives = 0;; ++alternatives) {
        if (alternatives == kMaxDigitMapAlternatives) return -1;
        if ((i = digitMapElementEnd(text, i, length)) < 0) return -1;
        if (i >= length || text[i] != '|') break;
        ++i;
    }
    return lengthIf(i == length - 1 && text[i] == ')', length);
}

int mcExtensionNameLength(const char* text, int size) {
    if ((text[0] != 'X' && text[0] != 'x') || (text[1] != '-' && text[1] != '+')) return -1;
    const int letters = acceptedLength(text + 2, size - 2, isAlnum);
    return lengthIf(letters >= 0 && letters <= 6, letters + 2);
}

int mcProfileNameLength(const char* text, int size) {
    if (!isAlpha(text[0])) return -1;
    const int length = acceptedLength(text, size, isNameChar);
    return lengthIf(length >= 1 && length <= 63, length);
}

int mcReasonLength(const char* text, int size) {
    if (text[0] == '"') return quotedLength(text, size, isQuotedChar);
    const int length = acceptedLength(text, size, isSafe);
    return lengthIf(length >= 1 && length < size, length);
}

int mcParmTextLength(const char* text, int size) {
    if (text[0] == '"') return quotedLength(text, size, isQuotedChar);
    const int length = acceptedLength(text, size, isSafe);
    return lengthIf(length >= 1 && length < size, length);
}

int mcLongStringLength(const char* text, int size) {
    return text[0] == '"' ? quotedLength(text, size, isPrintNotQuote) : -1;
}

int mcBalancedTextLength(const char* text, int size) {
    const int length = fieldLength(text, size);
    int depth = 0;
    bool quoted = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!mcIsClass(c, MC_CC_PRINT) && c != '\t' && c != '\r' && c != '\n') return -1;
        if (c == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == '{') ++depth;
        else if (c == '}' && --depth < 0) return -1;
    }
    return lengthIf(depth == 0 && !quoted, length);
}

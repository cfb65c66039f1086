#include "config/utils.h"

#include "config/format.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Decimal value of one dotted part [p, stop): leading blanks and a sign, then
// digits up to the first non-digit; wraps modulo 2^32 instead of overflowing.
uint32_t partValue(const char* p, const char* stop) {
    while (p < stop && isBlank(*p)) ++p;
    bool negative = false;
    if (p < stop && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    uint32_t value = 0;
    for (; p < stop && *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
    return negative ? 0u - value : value;
}

}  // namespace

void fngetBoardVersion(char* buffer) {
    static const char version[] = "420.108.232";
    for (unsigned i = 0; i < sizeof version; ++i) buffer[i] = version[i];
}

uint32_t strtoip(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    const char* dots[3];
    int dotCount = 0;
    const char* end = text;
    for (; *end != '\0'; ++end) {
        if (*end != '.') continue;
        // A fourth dot is refused here, before it could be stored past the end of dots.
        if (dotCount == 3) return 0;
        dots[dotCount++] = end;
    }
    if (dotCount != 3) return 0;
    const char* starts[4] = {text, dots[0] + 1, dots[1] + 1, dots[2] + 1};
    const char* stops[4] = {dots[0], dots[1], dots[2], end};
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) result += partValue(starts[i], stops[i]) << (8 * i);
    return result;
}

int iptostr(uint32_t address, char* buffer) {
    char* out = buffer;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint32_t part = (address >> shift) & 0xFFu;
        // The digit count leaves out leading zeros, while a part of 0 still gets one digit.
        const int n = part >= 100 ? 3 : part >= 10 ? 2 : 1;
        mcWriteDecimalDigits(out, part, n);
        out += n;
        if (shift != 0) *out++ = '.';
    }
    *out = '\0';
    return 0;
}

const char* bstrstr(const char* text, const char* find) {
    if (text == nullptr || find == nullptr || *text == '\0' || *find == '\0') return nullptr;
    for (const char* start = text; *start != '\0'; ++start) {
        const char* t = start;
        const char* f = find;
        while (*f != '\0' && *t != '\0' && lowerAscii(*t) == lowerAscii(*f)) {
            ++t;
            ++f;
        }
        // Tested before the end of text, because a match at the very end leaves both pointers on a
        // NUL.
        if (*f == '\0') return start;
        if (*t == '\0') return nullptr;  // the text ended first: no later start can match
    }
    return nullptr;
}

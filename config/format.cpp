#include "config/format.h"

namespace {

// Writes the digits of value in the given base, most significant first.
int writeDigits(char* out, uint32_t value, uint32_t base) {
    static const char digits[] = "0123456789abcdef";
    char reversed[10];
    int n = 0;
    do {
        reversed[n++] = digits[value % base];
        value /= base;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    out[n] = '\0';
    return n;
}

}  // namespace

int mcFormatSigned(char* out, char format, int32_t value) {
    if (format == 'x') return writeDigits(out, static_cast<uint32_t>(value), 16);
    if (format != 'd') {
        out[0] = '\0';
        return 0;
    }
    if (value >= 0) return writeDigits(out, static_cast<uint32_t>(value), 10);
    // Negate in unsigned arithmetic so the most negative value is exact.
    out[0] = '-';
    return 1 + writeDigits(out + 1, 0u - static_cast<uint32_t>(value), 10);
}

int mcFormatUnsigned(char* out, char format, uint32_t value) {
    if (format == 'd') return writeDigits(out, value, 10);
    if (format == 'x') return writeDigits(out, value, 16);
    out[0] = '\0';
    return 0;
}

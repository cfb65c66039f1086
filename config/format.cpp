#include "config/format.h"

namespace {

// Writes value in decimal, most significant digit first, and a NUL.
int writeDecimal(char* out, uint32_t value) {
    const int n = mcDecimalLength(value);
    mcWriteDecimalDigits(out, value, n);
    out[n] = '\0';
    return n;
}

// Writes value in lower-case hexadecimal without leading zeros, and a NUL.
int writeHex(char* out, uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    int n = 1;
    while (n < 8 && (value >> (4 * n)) != 0) ++n;
    for (int i = 0; i < n; ++i) out[i] = digits[(value >> (4 * (n - 1 - i))) & 15];
    out[n] = '\0';
    return n;
}

int writeDigits(char* out, uint32_t value, uint32_t base) {
    return base == 16 ? writeHex(out, value) : writeDecimal(out, value);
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

#pragma once

// Integer formatters used by every writer: decimal or lower-case hexadecimal
// text, NUL-terminated, written straight into the output.

#include <bit>
#include <cstdint>

// Bytes the formatters write at most, NUL included.
constexpr int mcFormatSignedSize = 12;  // "-2147483648"
constexpr int mcFormatUnsignedSize = 11;  // "4294967295"

// format 'd': signed decimal; 'x': lower-case hex of the 32-bit pattern (a
// negative value gives its two's complement, e.g. "ffffffff"); other: empty.
// Returns the number of characters written before the NUL.
int mcFormatSigned(char* out, char format, int32_t value);

// format 'd': unsigned decimal; 'x': lower-case hex; other: empty text.
// Returns the number of characters written before the NUL.
int mcFormatUnsigned(char* out, char format, uint32_t value);

// Decimal digits without a NUL, for writers that place numbers straight
// into their output: the digit count, then the digits themselves.

// The count comes from the value's bit width (a decimal digit per 3.32 bits)
// and one comparison, without a loop.
inline int mcDecimalLength(uint32_t value) {
    // kBounds[k] is the smallest value with k + 1 digits (0 for one digit).
    static constexpr uint32_t kBounds[] = {0,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
    const int bits = 32 - std::countl_zero(value | 1);
    const int guess = (bits * 1233) >> 12;  // floor(bits * log10(2)): the count or one less
    return guess + (value >= kBounds[guess] ? 1 : 0);
}

inline constexpr char mcDecimalPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the length digits of value (length from mcDecimalLength) at out.
inline void mcWriteDecimalDigits(char* out, uint32_t value, int length) {
    char* p = out + length;
    while (value >= 100) {
        const uint32_t pair = value % 100;
        value /= 100;
        p -= 2;
        p[0] = mcDecimalPairs[2 * pair];
        p[1] = mcDecimalPairs[2 * pair + 1];
    }
    if (value >= 10) {
        p[-2] = mcDecimalPairs[2 * value];
        p[-1] = mcDecimalPairs[2 * value + 1];
    } else {
        p[-1] = static_cast<char>('0' + value);
    }
}

#pragma once

// Integer formatters used by every writer: decimal or lower-case hexadecimal
// text, NUL-terminated, written straight into the output.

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

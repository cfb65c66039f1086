#include "config/char_class.h"

int mcEqualTokens(const char* a, const char* b) {
    // Each string ends at its own NUL.
    for (;; ++a, ++b) {
        if (*a == '\0' || *b == '\0') return *a == *b ? 0 : 1;
        if (mcFold(*a) != mcFold(*b)) return 1;
    }
}

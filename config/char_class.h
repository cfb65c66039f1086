#pragma once

// Character classes and upper-case folding of the text encoding, shared by
// the dictionary, the termination-name translation and every text reader.
// Both tables are constants: they hold their values before any
// initialisation, so no lookup can ever see an empty table.

#include <cstdint>

// Character-class bits of mcCharClass.
constexpr uint8_t MC_CC_DIGIT = 0x01;  // 0-9
constexpr uint8_t MC_CC_HEX = 0x02;  // 0-9 A-F a-f
constexpr uint8_t MC_CC_ALPHA = 0x04;  // A-Z a-z
constexpr uint8_t MC_CC_PRINT = 0x08;  // 0x20 to 0x7E
constexpr uint8_t MC_CC_SAFE = 0x10;  // letters, digits and +-&!_/'?^`~*$\()%|.@
constexpr uint8_t MC_CC_DIGITMAP = 0x20;  // digits, A-K a-k, L l S s Z z
constexpr uint8_t MC_CC_QUOTED = 0x40;  // SAFE plus space, tab and ;[]{}:,#<>=
constexpr uint8_t MC_CC_SEPARATOR = 0x80;  // space, tab, CR, LF and ';'

// The two 256-entry tables, indexed by unsigned character value.
struct mcTCharTables {
    uint8_t classes[256];
    uint8_t fold[256];

    constexpr mcTCharTables() : classes{}, fold{} {
        addRange('0', '9', MC_CC_DIGIT | MC_CC_HEX | MC_CC_SAFE | MC_CC_DIGITMAP | MC_CC_QUOTED);
        addRange('A', 'F', MC_CC_HEX);
        addRange('a', 'f', MC_CC_HEX);
        addRange('A', 'Z', MC_CC_ALPHA | MC_CC_SAFE | MC_CC_QUOTED);
        addRange('a', 'z', MC_CC_ALPHA | MC_CC_SAFE | MC_CC_QUOTED);
        addRange(0x20, 0x7E, MC_CC_PRINT);
        addChars("+-&!_/'?^`~*$\\()%|.@", MC_CC_SAFE | MC_CC_QUOTED);
        addRange('A', 'K', MC_CC_DIGITMAP);
        addRange('a', 'k', MC_CC_DIGITMAP);
        addChars("LlSsZz", MC_CC_DIGITMAP);
        addChars(" \t;[]{}:,#<>=", MC_CC_QUOTED);
        addChars(" \t\r\n;", MC_CC_SEPARATOR);
        for (int c = 0; c < 256; ++c)
            fold[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }

private:
    constexpr void addRange(int first, int last, uint8_t bits) {
        for (int c = first; c <= last; ++c) classes[c] |= bits;
    }
    constexpr void addChars(const char* chars, uint8_t bits) {
        for (; *chars != '\0'; ++chars) classes[static_cast<unsigned char>(*chars)] |= bits;
    }
};
inline constexpr mcTCharTables mcCharTables;

// Class bits and upper-case folding by unsigned character value.
inline constexpr const uint8_t (&mcCharClass)[256] = mcCharTables.classes;
inline constexpr const uint8_t (&mcFoldUpper)[256] = mcCharTables.fold;

// Class bits of a character.
constexpr uint8_t mcClassOf(char c) { return mcCharClass[static_cast<unsigned char>(c)]; }
// Upper-case fold of a character.
constexpr char mcFold(char c) { return static_cast<char>(mcFoldUpper[static_cast<unsigned char>(c)]); }
// Whether a character is in any of the classes of classBits.
constexpr bool mcIsClass(char c, uint8_t classBits) { return (mcClassOf(c) & classBits) != 0; }

// Upper-case fold of a keyword character (what mcFold gives, usable on
// literals at compile time).
constexpr char mcFoldKeywordChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// 0 when the NUL-terminated a and b are equal after folding; 1 otherwise.
int mcEqualTokens(const char* a, const char* b);

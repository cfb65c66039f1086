#include "codec/scanner.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

class ScannerTest : public ::testing::Test {
protected:

    // Starts a text parse of buf with a report buffer pre-filled with junk.
    void start(const char* text) {
        std::strncpy(buf, text, sizeof buf - 1);
        std::memset(report, 'X', sizeof report);
        report[sizeof report - 1] = '\0';
        mcInitParseContext(&ctx, buf, nullptr, report, ksSDPNetIN, nullptr, 0);
    }
    int offset() const { return static_cast<int>(ctx.pos - buf); }

    char buf[256] = {};
    char report[200];
    mcTParseContext ctx{};
};

TEST_F(ScannerTest, CharClassesMatchTheirSets) {
    struct Case {
        uint8_t bit;
        const char* members;
    };
    const Case cases[] = {
        {MC_CC_DIGIT, "0123456789"},
        {MC_CC_HEX, "0123456789ABCDEFabcdef"},
        {MC_CC_ALPHA, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
        {MC_CC_SAFE, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                     "+-&!_/'?^`~*$\\()%|.@"},
        {MC_CC_DIGITMAP, "0123456789ABCDEFGHIJKabcdefghijkLlSsZz"},
        {MC_CC_QUOTED, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                       "+-&!_/'?^`~*$\\()%|.@ \t;[]{}:,#<>="},
        {MC_CC_SEPARATOR, " \t\r\n;"},
    };
    for (const Case& c : cases) {
        for (int ch = 0; ch < 256; ++ch) {
            const bool member = ch != 0 && std::strchr(c.members, ch) != nullptr;
            EXPECT_EQ(member, (mcCharClass[ch] & c.bit) != 0)
                << "bit " << int(c.bit) << " char " << ch;
        }
    }
    for (int ch = 0; ch < 256; ++ch)
        EXPECT_EQ(ch >= 0x20 && ch <= 0x7E, (mcCharClass[ch] & MC_CC_PRINT) != 0) << ch;
    EXPECT_EQ(MC_CC_PRINT, mcCharClass[static_cast<unsigned char>('"')]);
}

TEST_F(ScannerTest, FoldRaisesOnlyLowerCaseLetters) {
    for (int ch = 0; ch < 256; ++ch) {
        const int expected = (ch >= 'a' && ch <= 'z') ? ch - 32 : ch;
        EXPECT_EQ(expected, mcFoldUpper[ch]) << ch;
    }
}

// The tables are constants: they hold their values before mcParseUtilsInit
// has run, and already when the program is compiled.
TEST_F(ScannerTest, TablesAreSetBeforeAnyInitialisation) {
    static_assert(mcClassOf('7') == (MC_CC_DIGIT | MC_CC_HEX | MC_CC_PRINT | MC_CC_SAFE |
                                     MC_CC_DIGITMAP | MC_CC_QUOTED));
    static_assert(mcFold('q') == 'Q' && mcFold('\0') == '\0');
    EXPECT_EQ(MC_CC_PRINT, mcClassOf('"'));
}

TEST_F(ScannerTest, TokenComparisons) {
    struct Case {
        const char* fn;
        const char* a;
        const char* b;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"match", "megaco/1", "MEGACO", 6, 0},  // keyword as a prefix of the text
        {"match", "MeGaCo", "MEGACO", 6, 0},
        {"match", "MEGAC", "MEGACO", 6, 1},  // text ends before n
        {"match", "MEGACO", "MEG", 6, 1},  // token ends before n
        {"match", "abc", "abd", 2, 0},  // only n characters looked at
        {"match", "", "", 0, 0},
        {"equal", "tonegen", "TONEGEN", 0, 0},
        {"equal", "tonegen2", "tonegen", 0, 1},
        {"equal", "tone", "tonegen", 0, 1},
        {"equal", "", "", 0, 0},
        {"prefix", "EMERG", "EMERGENCY", 9, 0},
        {"prefix", "emergency", "EMERGENCY", 9, 0},
        {"prefix", "", "EMERGENCY", 9, 0},
        {"prefix", "EMERGX", "EMERGENCY", 9, 1},
        {"prefix", "EMERGENCYX", "EMERGENCY", 9, 0},  // stops at the token's end
    };
    for (const Case& c : cases) {
        int got = c.fn[0] == 'm' ? mcMatchToken(c.a, c.b, c.n)
                  : c.fn[0] == 'e' ? mcEqualTokens(c.a, c.b)
                                   : mcMatchAsciiPrefix(c.a, c.b, c.n);
        EXPECT_EQ(c.expected, got) << c.fn << " '" << c.a << "' '" << c.b << "'";
    }
}

TEST_F(ScannerTest, SkipSeparatorsCountsLinesAndColumns) {
    struct Case {
        const char* text;
        int offset;
        int line;
        int column;
    };
    const Case cases[] = {
        {"  \tx", 3, 1, 4},
        {"\r\nx", 2, 2, 1},  // CR LF is one line break
        {"\rx", 1, 2, 1},  // lone CR
        {"\nx", 1, 2, 1},
        {"\n\rx", 2, 3, 1},  // LF CR is two
        {"; comment words\r\n  x", 19, 2, 3},
        {"x", 0, 1, 1},  // nothing to skip
    };
    for (const Case& c : cases) {
        start(c.text);
        ASSERT_EQ(1, mcSkipSeparators(&ctx, 0)) << c.text;
        EXPECT_EQ(c.offset, offset()) << c.text;
        EXPECT_EQ(c.line, ctx.line) << c.text;
        EXPECT_EQ(c.column, mcColumnOf(&ctx)) << c.text;
        EXPECT_EQ(0, ctx.errorFlag);
    }
}

TEST_F(ScannerTest, EndOfTextNeedsPermission) {
    start("  ; trailing comment");
    EXPECT_EQ(1, mcSkipSeparators(&ctx, 1));
    EXPECT_EQ('\0', *ctx.pos);
    EXPECT_EQ(21, mcColumnOf(&ctx));  // one more than the characters on the line
    EXPECT_EQ(0, ctx.errorFlag);

    start("  ");
    EXPECT_EQ(0, mcSkipSeparators(&ctx, 0));
    EXPECT_EQ(1, ctx.errorFlag);
    // The reported character is the NUL, written as its escape, and the
    // report keeps its closing quotation mark.
    EXPECT_STREQ("\"ParseErr at L:1 C:3 Unexpected EOF Char is: \\x00\"", report);
}

TEST_F(ScannerTest, RequireSeparator) {
    start("1 x");
    ++ctx.pos;
    EXPECT_EQ(1, mcRequireSeparator(&ctx));
    EXPECT_EQ('x', *ctx.pos);

    start("1[x");
    ++ctx.pos;
    EXPECT_EQ(0, mcRequireSeparator(&ctx));
    EXPECT_STREQ("\"ParseErr at L:1 C:2 No seperator found Char is: [\"", report);

    start("1   ");
    ++ctx.pos;
    EXPECT_EQ(0, mcRequireSeparator(&ctx));
    EXPECT_NE(nullptr, std::strstr(report, "Unexpected EOF"));
}

TEST_F(ScannerTest, ExpectChar) {
    start(" = ;c\n x");
    EXPECT_EQ(1, mcExpectChar(&ctx, '=', 0));
    EXPECT_EQ('x', *ctx.pos);
    EXPECT_EQ(2, ctx.line);
    EXPECT_EQ(2, mcColumnOf(&ctx));

    start("}");
    EXPECT_EQ(1, mcExpectChar(&ctx, '}', 1));  // the text may end after it
    start("}");
    EXPECT_EQ(0, mcExpectChar(&ctx, '}', 0));
    EXPECT_NE(nullptr, std::strstr(report, "Unexpected EOF"));

    start("  {");
    EXPECT_EQ(0, mcExpectChar(&ctx, '=', 0));
    EXPECT_STREQ("\"ParseErr at L:1 C:3 unexpected input Char is: {\"", report);
}

TEST_F(ScannerTest, ReportFormat) {
    start("MEGACO1");
    ctx.pos += 6;
    mcReportError(&ctx, "Missing SLASH after MEGACO");
    EXPECT_STREQ("\"ParseErr at L:1 C:7 Missing SLASH after MEGACO Char is: 1\"", report);

    // Without a line start the column is the one the parser keeps.
    ctx.lineStart = nullptr;
    ctx.line = 3;
    ctx.column = 12;
    mcReportError(&ctx, "x");
    EXPECT_EQ(0, std::strncmp(report, "\"ParseErr at L:3 C:12 ", 22));
}

// The character under the cursor is written as it is when it is printable
// (space to tilde, the quotation mark included) and as a backslash, "x" and
// two lower-case hexadecimal digits otherwise, so that no control byte of
// the input reaches the report.
TEST_F(ScannerTest, ReportEscapesCharactersThatCannotBePrinted) {
    struct Case {
        char ch;
        const char* shown;
    } cases[] = {
        {'a', "a"},      {' ', " "},        {'"', "\""},      {'~', "~"},        {'\\', "\\"},
        {'\t', "\\x09"}, {'\r', "\\x0d"},  {'\n', "\\x0a"},  {'\x1b', "\\x1b"},
        {'\x7f', "\\x7f"}, {'\x80', "\\x80"}, {'\xff', "\\xff"},
    };
    for (const Case& c : cases) {
        const char text[] = {'M', c.ch, '\0'};
        start(text);
        ctx.pos += 1;
        mcReportError(&ctx, "m");
        EXPECT_EQ(std::string("\"ParseErr at L:1 C:2 m Char is: ") + c.shown + "\"", report)
            << static_cast<int>(static_cast<unsigned char>(c.ch));
    }
}

// Counting line breaks past the largest int does not overflow (the
// sanitizer build checks it), and the report then gives that largest int;
// a column beyond it is given as that largest int too.
TEST_F(ScannerTest, LineAndColumnStopAtTheLargestInt) {
    start("\n\nx");
    ctx.line = INT_MAX - 1;
    EXPECT_EQ(1, mcSkipSeparators(&ctx, 0));
    mcReportError(&ctx, "m");
    EXPECT_EQ(0, std::strncmp(report, "\"ParseErr at L:2147483647 C:1 m", 31)) << report;
    mcCountLineBreak(&ctx, ctx.pos);
    mcReportError(&ctx, "m");
    EXPECT_EQ(0, std::strncmp(report, "\"ParseErr at L:2147483647 C:1 m", 31)) << report;

    ctx.lineStart = ctx.pos - (static_cast<ptrdiff_t>(INT_MAX) + 5);  // never read
    EXPECT_EQ(INT_MAX, mcColumnOf(&ctx));
    ctx.lineStart = ctx.pos - (static_cast<ptrdiff_t>(INT_MAX) - 1);
    EXPECT_EQ(INT_MAX, mcColumnOf(&ctx));
    ctx.lineStart = ctx.pos - (static_cast<ptrdiff_t>(INT_MAX) - 2);
    EXPECT_EQ(INT_MAX - 1, mcColumnOf(&ctx));
}

// The longest report: a 50-character message, line and column of ten digits,
// a character written as its escape; it fits with its closing quotation mark.
TEST_F(ScannerTest, LongestReportKeepsItsClosingQuote) {
    start("\x01");
    ctx.lineStart = nullptr;
    ctx.line = INT_MAX;
    ctx.column = INT_MAX;
    const std::string message(50, 'm');
    mcReportError(&ctx, message.c_str());
    const std::string written = report;
    EXPECT_EQ(written, "\"ParseErr at L:2147483647 C:2147483647 " + message + " Char is: \\x01\"");
    EXPECT_LT(written.size(), static_cast<size_t>(mcParseErrorTextSize));
}

// The bounded decimal step takes every digit and refuses a value beyond the
// field's maximum instead of wrapping it; a run of leading zeros longer than
// any value is no overflow, and runs of nine and of ten digits are read alike.
TEST_F(ScannerTest, BoundedDecimalStepRefusesWhatTheFieldCannotHold) {
    struct Case {
        const char* text;
        int consumed;  // -1: refused
        uint64_t value;
    };
    const auto check = [](const char* width, const Case& c, char* end, char* text, uint64_t value) {
        if (c.consumed < 0) {
            EXPECT_EQ(end, nullptr) << width << " " << c.text;
        } else {
            ASSERT_NE(end, nullptr) << width << " " << c.text;
            EXPECT_EQ(end - text, c.consumed) << width << " " << c.text;
            EXPECT_EQ(value, c.value) << width << " " << c.text;
        }
    };
    const Case u16[] = {
        {"65535}", 5, 65535},  {"65536", -1, 0},     {"99999", -1, 0},  {"0000000000000000000000065535", 28, 65535},
        {"0", 1, 0},           {"x", 0, 0},          {"12.5", 2, 12},   {"4294967296", -1, 0},
        {"18446744073709551616", -1, 0},
        {"000065536", -1, 0},  {"0000065535", 10, 65535},
    };
    for (const Case& c : u16) {
        std::string text = c.text;
        uint16_t v = 7;
        char* const end = mcTakeBoundedDecimalFrom(text.data(), &v);
        check("u16", c, end, text.data(), v);
        if (c.consumed < 0) {
            EXPECT_EQ(v, 7) << c.text;  // left unchanged
        }
    }
    const Case u32[] = {
        {"4294967295", 10, 4294967295u}, {"4294967296", -1, 0}, {"42949672950", -1, 0},
        {"999999999", 9, 999999999u},    {"0999999999", 10, 999999999u},
        {"18446744073709551617", -1, 0},  // 2^64 + 1 would wrap to 1 in 64 bits
    };
    for (const Case& c : u32) {
        std::string text = c.text;
        uint32_t v = 0;
        char* const end = mcTakeBoundedDecimalFrom(text.data(), &v);
        check("u32", c, end, text.data(), v);
    }
    const Case i32[] = {{"2147483647", 10, 2147483647}, {"2147483648", -1, 0}};
    for (const Case& c : i32) {
        std::string text = c.text;
        int32_t v = 0;
        char* const end = mcTakeBoundedDecimalFrom(text.data(), &v);
        check("i32", c, end, text.data(), static_cast<uint64_t>(v));
    }
    const Case i8[] = {{"127", 3, 127}, {"128", -1, 0}, {"257", -1, 0}};
    for (const Case& c : i8) {
        std::string text = c.text;
        int8_t v = 0;
        char* const end = mcTakeBoundedDecimalFrom(text.data(), &v);
        check("i8", c, end, text.data(), static_cast<uint64_t>(v));
    }
    // A maximum below the width's: a port held in 32 bits.
    std::string port = "65536";
    int32_t held = 0;
    EXPECT_EQ((mcTakeBoundedDecimalFrom<int32_t, 65535>(port.data(), &held)), nullptr);

    // The reporting form reports where the value starts.
    start("= 70000;");
    uint16_t v = 0;
    EXPECT_EQ(mcReadBoundedDecimalFrom(&ctx, ctx.pos + 2, &v), nullptr);
    EXPECT_STREQ("\"ParseErr at L:1 C:3 Number out of range Char is: 7\"", report);
    start("= 70000;");
    EXPECT_EQ(mcReadBoundedDecimalFrom(&ctx, ctx.pos + 2, &v, "Illegal Port number"), nullptr);
    EXPECT_STREQ("\"ParseErr at L:1 C:3 Illegal Port number Char is: 7\"", report);
}

TEST_F(ScannerTest, ReportNeverExceedsItsBuffer) {
    start("a");
    ctx.lineStart = nullptr;
    ctx.line = -2147483647 - 1;
    ctx.column = -2147483647 - 1;
    const std::string huge(500, 'm');
    mcReportError(&ctx, huge.c_str());
    EXPECT_EQ(static_cast<size_t>(mcParseErrorTextSize - 1), std::strlen(report));
    EXPECT_EQ('X', report[mcParseErrorTextSize]);  // bytes beyond the 128 untouched
}

TEST_F(ScannerTest, ReportWithoutBufferOrMessageOnlySetsFlag) {
    start("a");
    mcReportError(&ctx, nullptr);
    EXPECT_EQ(1, ctx.errorFlag);
    EXPECT_EQ('X', report[0]);

    ctx.errorText = nullptr;
    ctx.errorFlag = 0;
    mcReportError(&ctx, "message");
    EXPECT_EQ(1, ctx.errorFlag);
}

TEST_F(ScannerTest, ReportAtEndOfBinaryInputDoesNotReadPastIt) {
    unsigned char bytes[2] = {0x30, 0x41};
    char* begin = reinterpret_cast<char*>(bytes);
    mcInitParseContext(&ctx, begin + 2, begin + 2, report, ksSDPNetNone, nullptr, 2);
    mcReportError(&ctx, "Unexpected end");
    EXPECT_STREQ("\"ParseErr at L:1 C:1 Unexpected end Char is: \\x00\"", report);
}

}  // namespace

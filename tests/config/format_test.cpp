/*
 * Checks the number formatters and the string and address helpers against tables of inputs with
 * their expected text, value or pointer. Where a buffer is first filled with a marker letter, the
 * test proves that the callee writes its own terminator or leaves later bytes alone. The two
 * address conversions use opposite byte orders: parsing puts the first part in the low byte, while
 * writing takes it from the high byte.
 */
#include "config/format.h"
#include "config/utils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FormatTest, SignedAndUnsigned) {
    struct Case {
        bool isSigned;
        char format;
        // Sixty-four bits hold both -2147483648 and 4294967295; the call below narrows to the
        // 32-bit type.
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {true, 'd', -7, "-7"},
        {true, 'd', 0, "0"},
        {true, 'd', 2147483647, "2147483647"},
        {true, 'd', -2147483647 - 1, "-2147483648"},
        {true, 'x', 255, "ff"},
        {true, 'x', 0, "0"},
        {true, 'x', -1, "ffffffff"},  // negative: the 32-bit two's complement
        {true, 'q', 5, ""},
        {false, 'd', 0xFFFFFFFF, "4294967295"},
        {false, 'd', 0, "0"},
        {false, 'x', 0xDEADBEEF, "deadbeef"},
        {false, 'X', 10, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, 'Z', sizeof out);
        const int n = c.isSigned ? mcFormatSigned(out, c.format, static_cast<int32_t>(c.value))
                                 : mcFormatUnsigned(out, c.format, static_cast<uint32_t>(c.value));
        EXPECT_STREQ(c.text, out) << c.value << " " << c.format;
        // The result counts characters without the NUL: 11 for -2147483648, 0 for an unknown
        // format.
        EXPECT_EQ(static_cast<int>(std::strlen(c.text)), n);
    }
}

TEST(UtilsTest, BoardVersionOverwritesBuffer) {
    char buf[32];
    std::memset(buf, 'Q', sizeof buf);
    fngetBoardVersion(buf);
    EXPECT_STREQ("420.108.232", buf);
    // Eleven characters and the NUL fill indexes 0 to 11, so 12 must be untouched.
    EXPECT_EQ('Q', buf[12]);
}

TEST(UtilsTest, StrToIp) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {
        {"10.0.0.1", 0x0100000A},  // first part in the least significant byte
        {"1.2.3.4", 0x04030201},
        {"1.2.3", 0},
        {"1.2.3.4.5", 0},
        {"1..2.3", 0x03020001},  // an empty part counts 0
        {"256.0.0.0", 256},  // parts are added, not masked
        {" 1.+2.3x.4", 0x04030201},  // blanks, sign, trailing non-digits
        {"-1.0.0.0", 0xFFFFFFFF},
        {"", 0},
        {"...", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, strtoip(c.text)) << c.text;
}

TEST(UtilsTest, IpToStr) {
    char buf[16];
    EXPECT_EQ(0, iptostr(0x0A000001, buf));
    EXPECT_STREQ("10.0.0.1", buf);
    iptostr(0xFFFFFFFF, buf);
    EXPECT_STREQ("255.255.255.255", buf);
}

TEST(UtilsTest, Bstrstr) {
    const char* hello = "Hello World";
    EXPECT_EQ(hello + 6, bstrstr(hello, "WORLD"));
    EXPECT_EQ(hello, bstrstr(hello, "hello world"));
    EXPECT_EQ(nullptr, bstrstr("abc", "abcd"));
    // '[' (0x5B) and ';' (0x3B) differ just in bit 0x20, as the two cases of a letter do.
    EXPECT_EQ(nullptr, bstrstr("a[b", "a;b"));  // only letters ignore case
    EXPECT_EQ(nullptr, bstrstr("", "a"));
    // Unlike strstr, an empty needle finds nothing.
    EXPECT_EQ(nullptr, bstrstr("abc", ""));
    const char* repeat = "aaab";
    EXPECT_EQ(repeat + 1, bstrstr(repeat, "AAB"));  // restart after a partial match
}

}  // namespace

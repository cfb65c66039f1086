/*
 * Checks how a configuration record is filled, either for text names from seven templates or for
 * binary identifiers from bit widths. Templates are given whole to mcParseUtilsInitABNFData or
 * assembled from name parts by mcParseUtilsInitData, while mcParseUtilsInitASN1Data turns two
 * widths into field masks and top-bit positions. The isBinary field tells the two forms apart, and
 * a refused input returns -1.
 */
#include "config/parse_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char* kAudio = "audio/audpool*/*";
const char* kTlt = "tlt/tltpool0/t100?\?\?\?/*";

// Fills the record with 0x5A, so a zero found later must have been written by the initialiser.
ksTParseUtilData freshConfig() {
    ksTParseUtilData config;
    std::memset(&config, 0x5A, sizeof config);
    return config;
}

TEST(ParseUtilsTest, TemplateStarLimits) {
    const std::string longest(63, 'a');
    struct Case {
        const char* t0;
        const char* t1;
        int32_t result;
    };
    // The first template may hold five '*' and the second two; what is refused is text after the
    // last one allowed, so "a*b*" passes.
    const Case cases[] = {
        {"x*", kAudio, 0},
        {"x*", kTlt, 0},
        {"x*", "a*b*", 0},
        {"x*", "a*b*c", -1},  // a character after the second '*'
        {"x*", "a*b*c*", -1},
        {"x*y*z*w*v*", "a*", 0},
        {"x*y*z*w*v*q", "a*", -1},  // a character after the fifth '*'
        {longest.c_str(), "a*", 0},
    };
    for (const Case& c : cases) {
        ksTParseUtilData config = freshConfig();
        EXPECT_EQ(c.result, mcParseUtilsInitABNFData(&config, c.t0, c.t1, "r*", "conf/audpool*/*",
                                                     "BCT/audpool*/*", kAudio, kTlt))
            << c.t0 << " " << c.t1;
    }
}

TEST(ParseUtilsTest, AbnfDataFillsRecord) {
    ksTParseUtilData config = freshConfig();
    ASSERT_EQ(0, mcParseUtilsInitABNFData(&config, "x*y*", "q*", "r", "conf/audpool*/*",
                                          "BCT/audpool*/*", kAudio, kTlt));
    // Counts follow the argument order; '?' is not counted, so kTlt has 1.
    const int32_t stars[7] = {2, 1, 0, 2, 2, 2, 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(stars[i], config.starCount[i]) << i;
    EXPECT_EQ(0, config.isBinary);
    EXPECT_EQ(1, config.multiLevelFirst);
    EXPECT_STREQ("x*y*", config.text.templates[0]);
    EXPECT_STREQ(kTlt, config.text.templates[6]);
}

TEST(ParseUtilsTest, OverlongTemplateIsRefused) {
    // The limit is 63 characters, since the NUL needs the last byte of the 64-byte slot.
    const std::string tooLong(64, 'a');
    ksTParseUtilData config = freshConfig();
    EXPECT_EQ(-1, mcParseUtilsInitABNFData(&config, "x*", tooLong.c_str(), "r*", "c*", "d*", "e*",
                                           "f*"));
    EXPECT_EQ(-1, mcParseUtilsInitABNFData(&config, tooLong.c_str(), "q*", "r*", "c*", "d*", "e*",
                                           "f*"));
    // Assembled templates are bounded the same way.
    const std::string prefix(60, 'p');
    // 60 + 3 characters and the added '*' make 64, one too many; with "ab" below they make 63 and
    // fit.
    EXPECT_EQ(-1, mcParseUtilsInitData(&config, 0, "abc", "q", "r", 0, 0, 0, 0, prefix.c_str(),
                                       nullptr));
    EXPECT_EQ(0, mcParseUtilsInitData(&config, 0, "ab", "q", "r", 0, 0, 0, 0, prefix.c_str(),
                                      nullptr));
    EXPECT_EQ(std::string(prefix + "ab*"), config.text.templates[0]);
}

TEST(ParseUtilsTest, InitDataAssemblesTemplates) {
    struct Case {
        const char* prefix;
        const char* extra;
        const char* t0;
        const char* t1;
        int32_t multiLevel;
    };
    // A null and an empty part act alike. The prefix goes in front of both names, while the extra
    // part, followed by its own '*', goes into template 0 alone and gives it a second level.
    const Case cases[] = {
        {nullptr, nullptr, "p*", "q*", 0},
        {"", "", "p*", "q*", 0},
        {nullptr, "s", "s*p*", "q*", 1},
        {"gw/", "span", "gw/span*p*", "gw/q*", 1},
    };
    for (const Case& c : cases) {
        ksTParseUtilData config = freshConfig();
        ASSERT_EQ(0, mcParseUtilsInitData(&config, 7, "p", "q", "r", 1, 2, 3, 4, c.prefix, c.extra));
        EXPECT_STREQ(c.t0, config.text.templates[0]);
        EXPECT_STREQ(c.t1, config.text.templates[1]);
        EXPECT_EQ(c.multiLevel, config.multiLevelFirst);
        EXPECT_STREQ("conf/audpool*/*", config.text.templates[3]);
        EXPECT_STREQ("BCT/audpool*/*", config.text.templates[4]);
        EXPECT_STREQ(kAudio, config.text.templates[5]);
        EXPECT_STREQ(kTlt, config.text.templates[6]);
        EXPECT_EQ(1, config.starCount[6]);
    }
}

TEST(ParseUtilsTest, Asn1Layouts) {
    struct Case {
        uint8_t low;
        int32_t high;
        int32_t count;
        int32_t topBit[2];
        int32_t mask[2];
    };
    // With two fields the upper one comes first: widths 16 and 8 put it at bits 16 to 23, so its
    // top bit is 16 + 8 - 1 = 23 and its mask 0xFF << 16.
    const Case cases[] = {
        {16, 0, 1, {15, 0}, {0xFFFF, 0}},
        {16, 8, 2, {23, 15}, {0xFF0000, 0xFFFF}},
        {8, 16, 2, {23, 7}, {0xFFFF00, 0xFF}},
        {16, 15, 2, {30, 15}, {0x7FFF0000, 0xFFFF}},  // 31 bits: the most allowed
        {16, 0x108, 2, {23, 15}, {0xFF0000, 0xFFFF}},  // high width taken as 8 bits
    };
    for (const Case& c : cases) {
        ksTParseUtilData config = freshConfig();
        ASSERT_EQ(0, mcParseUtilsInitASN1Data(&config, c.low, c.high));
        const ksTParseUtilBinary& b = config.binary;
        EXPECT_EQ(1, config.isBinary);
        EXPECT_EQ(4, b.idLength);
        EXPECT_EQ(c.count, config.starCount[0]);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(c.topBit[i], b.topBitA[i]) << int(c.low) << "/" << c.high << " field " << i;
            EXPECT_EQ(c.mask[i], b.maskA[i]) << int(c.low) << "/" << c.high << " field " << i;
        }
        // Groups B and C have one 16-bit field whatever the widths of group A.
        EXPECT_EQ(1, config.starCount[1]);
        EXPECT_EQ(1, config.starCount[2]);
        EXPECT_EQ(16, b.widthB[0]);
        EXPECT_EQ(15, b.topBitB[0]);
        EXPECT_EQ(0xFFFF, b.maskB[0]);
        EXPECT_EQ(0xFFFF, b.maskC[0]);
    }
}

TEST(ParseUtilsTest, Asn1WidthsBeyond31BitsAreRefused) {
    ksTParseUtilData config = freshConfig();
    // Bit 31 selects the group, so group A has 31 bits at most and 16 + 16 = 32 is refused.
    EXPECT_EQ(-1, mcParseUtilsInitASN1Data(&config, 16, 16));
    EXPECT_EQ(-1, mcParseUtilsInitASN1Data(&config, 32, 0));
    EXPECT_EQ(0, mcParseUtilsInitASN1Data(&config, 31, 0));
    EXPECT_EQ(0x7FFFFFFF, config.binary.maskA[0]);
}

}  // namespace

#include "config/termination_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/scanner.h"

namespace {

class TerminationIdTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, mcParseUtilsInitData(&config, 0, "ds", "e1", "rtp", 0, 0, 0, 0, "gw/", "span"));
    }
    mcTterminationId in(const char* name) {
        mcTterminationId id;
        std::memset(&id, 0x77, sizeof id);
        EXPECT_EQ(1, mcTermIdTextToRecord(name, &id, &config)) << name;
        return id;
    }
    std::string out(const mcTterminationId& id) {
        char buf[mcTermIdTextSize];
        EXPECT_EQ(1, mcTermIdRecordToText(buf, sizeof buf, &id, &config));
        return buf;
    }
    ksTParseUtilData config{};
};

std::string bytes(const uint8_t* w) {
    char s[16];
    std::snprintf(s, sizeof s, "%02X%02X%02X%02X", w[0], w[1], w[2], w[3]);
    return s;
}

TEST_F(TerminationIdTextTest, NamesToRecordsAndBack) {
    struct Case {
        const char* name;
        uint32_t id;
        const char* wildcard;  // bytes 0 to 3 in hex
        const char* written;  // null: written back unchanged
    };
    const Case cases[] = {
        {"audio/audpool3/17", 0x70000011, "03000000", nullptr},
        // A "*" or "$" that stands for more than one whole field.
        {"audio/*", 0xFF0F0F0F, "00000000", "UNDEFINED"},
        {"audio/audpool2/$", 0x7FFFFFFE, "02000000", nullptr},
        {"audio/audpool*/*", 0x7FFFFFFF, "FF000000", nullptr},
        {"tlt/tltpool0/t1004321/9", 0x80000009, "34333231", nullptr},
        {"AUDIO/AudPool1/5", 0x70000005, "01000000", "audio/audpool1/5"},
        {"conf/audpool0/255", 0x500000FF, "00000000", nullptr},
        {"BCT/$", 0xFF0F0F0F, "00000000", "UNDEFINED"},
        {"gw/span2ds7", 0x20000007, "02000000", nullptr},  // template 0, two fields
        {"gw/span*ds*", 0x2FFFFFFF, "FF000000", nullptr},
        {"gw/span$ds4", 0x20000004, "FE000000", nullptr},
        {"gw/span*", 0xFF0F0F0F, "00000000", "UNDEFINED"},  // a '*' field takes one level
        {"gw/e13", 0x30000003, "00000000", nullptr},  // template 1
        {"gw/rtp44", 0x1000002C, "00000000", nullptr},  // template 2
        {"xyz/1", 0xFF0F0F0F, "00000000", "UNDEFINED"},
        {"audio/audpoolX/1", 0xFF0F0F0F, "00000000", "UNDEFINED"},
        {"audio/audpool3", 0xFF0F0F0F, "00000000", "UNDEFINED"},  // the name ends early
        {"", 0xFF0F0F0F, "00000000", "UNDEFINED"},
    };
    for (const Case& c : cases) {
        const mcTterminationId id = in(c.name);
        EXPECT_EQ(c.id, id.id) << c.name;
        EXPECT_EQ(c.wildcard, bytes(id.wildcard)) << c.name;
        EXPECT_EQ(c.written ? c.written : c.name, out(id)) << c.name;
    }
}

// Templates that share their start stay alive together up to a field, which
// is then read as an upper level; a name that ends exactly with one of them
// is still that template's.
TEST(TerminationIdSharedStartTest, NameEndingWithTemplateMatches) {
    ksTParseUtilData config{};
    ASSERT_EQ(0, mcParseUtilsInitABNFData(&config, "A*", "A*/x*", "C*", "conf/audpool*/*",
                                          "BCT/audpool*/*", "audio/audpool*/*", "tlt/x*"));
    struct Case {
        const char* name;
        uint32_t id;
        const char* wildcard;
    };
    const Case cases[] = {
        {"A4444", 0x2000115C, "00000000"},  // "audio" was alive at the field
        {"a*", 0x2FFFFFFF, "00000000"},
        {"A5/x6", 0x30000006, "05000000"},  // the longer template still wins its names
        {"A5/", 0xFF0F0F0F, "00000000"},
        {"A5x", 0xFF0F0F0F, "00000000"},
        {"audio/audpool1/2", 0x70000002, "01000000"},
    };
    for (const Case& c : cases) {
        mcTterminationId id{};
        ASSERT_EQ(1, mcTermIdTextToRecord(c.name, &id, &config));
        EXPECT_EQ(c.id, id.id) << c.name;
        EXPECT_EQ(c.wildcard, bytes(id.wildcard)) << c.name;
    }
}

// The record keeps four '?' characters: a name that needs a fifth is
// untranslatable. A template that fills its whole slot (no NUL) ends where
// the slot does.
TEST(TerminationIdTemplateLimitsTest, MarksAndFullSizeTemplate) {
    ksTParseUtilData config{};
    ASSERT_EQ(0, mcParseUtilsInitABNFData(&config, "f*", "B*", "C*", "x\?\?\?\?\?/*", "BCT/audpool*/*",
                                          "audio/audpool*/*", "tlt/x*"));
    const std::string pages(ksTemplateSize - 2, 'p');
    const std::string full = "f*" + pages;  // 64 characters
    std::memcpy(config.text.templates[6], full.data(), ksTemplateSize);
    config.starCount[6] = 1;
    // A full slot that ends with its field, beside the same text without it.
    const std::string fullField = "f" + pages + "*";
    std::memcpy(config.text.templates[5], fullField.data(), ksTemplateSize);
    config.starCount[5] = 1;
    const std::string noField = "f" + pages;
    std::memcpy(config.text.templates[4], noField.c_str(), noField.size() + 1);
    config.starCount[4] = 0;
    struct Case {
        std::string name;
        uint32_t id;
        const char* wildcard;
    };
    const Case cases[] = {
        {"xabcde/9", 0xFF0F0F0F, "00000000"},
        {"XAB?D/*", 0xFF0F0F0F, "00000000"},
        // Template characters after the last field are not written back.
        {"f5" + pages, 0xFF0F0F0F, "00000000"},
        {"f5" + pages + "p", 0xFF0F0F0F, "00000000"},
        {"f" + pages + "5", 0x70000005, "00000000"},  // the field was read while template 4 was alive
        {"f" + pages + "5p", 0xFF0F0F0F, "00000000"},
        {"f5", 0x20000005, "00000000"},
    };
    for (const Case& c : cases) {
        mcTterminationId id;
        std::memset(&id, 0x77, sizeof id);
        ASSERT_EQ(1, mcTermIdTextToRecord(c.name.c_str(), &id, &config));
        EXPECT_EQ(c.id, id.id) << c.name;
        EXPECT_EQ(c.wildcard, bytes(id.wildcard)) << c.name;
    }
}

constexpr uint32_t kUntranslated = 0xFF0F0F0F;

// The call flow's templates: names like A4444 through template 0, and the
// four pool templates.
ksTParseUtilData callFlowConfig() {
    ksTParseUtilData config{};
    EXPECT_EQ(0, mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                                          "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*"));
    return config;
}

// A name matches a template only when the record gives it back exactly:
// values that do not fit their field or equal the ones kept for "$" and "*",
// leading zeros, characters after the last field, wildcards that are not a
// whole field and a fifth '?' character make it untranslatable.
TEST(TerminationIdExactTest, NamesTheRecordCannotGiveBack) {
    const ksTParseUtilData config = callFlowConfig();
    struct Case {
        const char* name;
        uint32_t id;
        const char* wildcard;
    };
    const Case cases[] = {
        {"A0", 0x20000000, "00000000"},
        {"A268435453", 0x2FFFFFFD, "00000000"},  // the largest value of the last field
        {"A268435454", kUntranslated, "00000000"},  // the value kept for "$"
        {"A268435455", kUntranslated, "00000000"},  // the value kept for "*"
        {"A268435456", kUntranslated, "00000000"},  // beyond 28 bits
        {"A4294967296", kUntranslated, "00000000"},  // beyond 32 bits: 0 when wrapped
        {"A4294967297", kUntranslated, "00000000"},
        {"A99999999999999999999", kUntranslated, "00000000"},
        {"A0001", kUntranslated, "00000000"},
        {"A00", kUntranslated, "00000000"},
        {"A*", 0x2FFFFFFF, "00000000"},
        {"A$", 0x2FFFFFFE, "00000000"},
        {"A1*", kUntranslated, "00000000"},
        {"A1$", kUntranslated, "00000000"},
        {"A*1", kUntranslated, "00000000"},
        {"A**", kUntranslated, "00000000"},
        {"A4444x", kUntranslated, "00000000"},
        {"conf/audpool0/5", 0x50000005, "00000000"},
        {"conf/audpool253/5", 0x50000005, "FD000000"},  // the largest value of a field before the last
        {"conf/audpool254/5", kUntranslated, "00000000"},
        {"conf/audpool255/5", kUntranslated, "00000000"},
        {"conf/audpool256/5", kUntranslated, "00000000"},
        {"conf/audpool300/5", kUntranslated, "00000000"},  // 44 modulo 256
        {"conf/audpool4294967299/5", kUntranslated, "00000000"},  // 3 when wrapped
        {"conf/audpool03/5", kUntranslated, "00000000"},
        {"conf/audpool3/05", kUntranslated, "00000000"},
        {"conf/audpool3/268435455", kUntranslated, "00000000"},
        {"conf/audpool*/5", 0x50000005, "FF000000"},
        {"conf/audpool$/*", 0x5FFFFFFF, "FE000000"},
        {"conf/audpool3/5x", kUntranslated, "00000000"},
        {"conf/audpool3/5/", kUntranslated, "00000000"},
        {"conf/audpool3/*x", kUntranslated, "00000000"},
        {"conf/audpool3/*5", kUntranslated, "00000000"},
        {"conf/*", kUntranslated, "00000000"},
        {"co*", kUntranslated, "00000000"},
        {"conf/audpool*", kUntranslated, "00000000"},
        {"conf/audpool3*", kUntranslated, "00000000"},
        {"conf/audpool3*/5", kUntranslated, "00000000"},
        {"conf/audpool*3/5", kUntranslated, "00000000"},
        {"tlt/tltpool0/t100ab*d/1", 0x80000001, "61622A64"},  // a '?' takes "*" as a character
        {"tlt/tltpool0/t100ab*", kUntranslated, "00000000"},
        {"tlt/tltpool0/t100abcde/1", kUntranslated, "00000000"},
    };
    for (const Case& c : cases) {
        mcTterminationId id;
        std::memset(&id, 0x77, sizeof id);
        ASSERT_EQ(1, mcTermIdTextToRecord(c.name, &id, &config)) << c.name;
        EXPECT_EQ(c.id, id.id) << c.name;
        EXPECT_EQ(c.wildcard, bytes(id.wildcard)) << c.name;
        char out[mcTermIdTextSize];
        ASSERT_EQ(1, mcTermIdRecordToText(out, sizeof out, &id, &config));
        EXPECT_STREQ(c.id == kUntranslated ? "UNDEFINED" : c.name, out) << c.name;
    }
}

// Templates with text after their last field, '?' positions sharing bytes
// with fields, five fields, and a start two templates share.
TEST(TerminationIdExactTest, UnusualTemplates) {
    ksTParseUtilData config{};
    ASSERT_EQ(0, mcParseUtilsInitABNFData(&config, "f*/*/*/*/*", "D*x", "b?*/*", "q*", "x*", "A*", "A*/x*"));
    struct Case {
        const char* name;
        uint32_t id;
        const char* wildcard;
    };
    const Case cases[] = {
        {"f1/2/3/4/5", 0x20000005, "01020304"},
        {"f1/2/3/*/$", 0x2FFFFFFE, "010203FF"},
        {"f1/2/3/254/5", kUntranslated, "00000000"},
        {"f1/2/3/4/5/6", kUntranslated, "00000000"},
        {"f1/2/3/4", kUntranslated, "00000000"},
        {"D5", 0x30000005, "00000000"},  // the text after the last field is not written
        {"D5x", kUntranslated, "00000000"},
        {"bx120/3", 0x10000003, "78000000"},  // 'x' is 120, the byte both share
        {"bx5/3", kUntranslated, "00000000"},
        {"A5/x6", 0x80000006, "05000000"},
        {"A5/x", kUntranslated, "00000000"},
        {"A5", 0x70000005, "00000000"},
    };
    for (const Case& c : cases) {
        mcTterminationId id;
        std::memset(&id, 0x77, sizeof id);
        ASSERT_EQ(1, mcTermIdTextToRecord(c.name, &id, &config)) << c.name;
        EXPECT_EQ(c.id, id.id) << c.name;
        EXPECT_EQ(c.wildcard, bytes(id.wildcard)) << c.name;
    }
}

// While several templates are alive, the first at a '*' reads the field for
// all of them: a template that meets the field at another character still
// completes no name it does not have, and template 0 completes its fifth
// field with its own kind.
TEST(TerminationIdExactTest, FieldsReadWhileTemplatesShareTheName) {
    ksTParseUtilData config{};
    ASSERT_EQ(0, mcParseUtilsInitABNFData(&config, "f*/*/*/*/*", "f/////////", "A*", "A//*/*", "x*", "x*", "x*"));
    struct Case {
        const char* name;
        uint32_t id;
        const char* wildcard;
    };
    const Case cases[] = {
        {"f1/2/3/4/5", 0x20000005, "01020304"},
        {"A5/7", kUntranslated, "00000000"},  // "A*" read 5 where "A//*/*" has a "/"
        {"A//5/7", 0x50000007, "05000000"},
    };
    for (const Case& c : cases) {
        mcTterminationId id;
        std::memset(&id, 0x77, sizeof id);
        ASSERT_EQ(1, mcTermIdTextToRecord(c.name, &id, &config)) << c.name;
        EXPECT_EQ(c.id, id.id) << c.name;
        EXPECT_EQ(c.wildcard, bytes(id.wildcard)) << c.name;
    }
    // The fifth field read by a template of one field, the four before it
    // by template 0, which then meets a "/".
    ASSERT_EQ(0, mcParseUtilsInitABNFData(&config, "f*/*/*/*/////", "f////////*", "x*", "x*", "x*", "x*", "x*"));
    mcTterminationId id{};
    ASSERT_EQ(1, mcTermIdTextToRecord("f1/2/3/4/5", &id, &config));
    EXPECT_EQ(kUntranslated, id.id);
}

// Every name that translates is written back as it was read (letter case
// aside where a template's letters fold); every other name gets the record
// of a name no template fits. Names are built from the templates with field
// texts, '?' characters, case changes, cuts and additions, and drawn at
// random; names built from values the record holds must translate to their
// template.
class TerminationIdRoundTripTest : public ::testing::Test {
protected:
    static std::string folded(std::string s) {
        for (char& c : s) c = mcFold(c);
        return s;
    }
    // Checks one name; returns whether it translated.
    static bool check(const ksTParseUtilData& config, const std::string& name) {
        mcTterminationId id;
        std::memset(&id, 0x77, sizeof id);
        EXPECT_EQ(1, mcTermIdTextToRecord(name.c_str(), &id, &config)) << name;
        if (id.id == kUntranslated) {
            EXPECT_EQ("00000000", bytes(id.wildcard)) << name;
            return false;
        }
        char out[mcTermIdTextSize];
        EXPECT_EQ(1, mcTermIdRecordToText(out, sizeof out, &id, &config)) << name;
        EXPECT_EQ(folded(name), folded(out)) << name << std::hex << " id " << id.id << " wildcard "
                                             << bytes(id.wildcard);
        return true;
    }
    // Names from template t: good ones only from values the record holds.
    static void fromTemplate(const ksTParseUtilData& config, int t, std::mt19937& rng, bool good,
                             std::string* name, bool* valid) {
        static const char* const kLast[] = {"0", "7", "42", "268435453", "*", "$"};
        static const char* const kUpper[] = {"0", "7", "42", "253", "*", "$"};
        static const char* const kBad[] = {"254", "255", "256", "01", "00", "268435454", "268435455",
                                           "268435456", "4294967296", "", "1*", "*1", "$$", "x"};
        static const char kMarks[] = {'a', 'Z', '7', '*', '$', '?', '-', '/'};
        const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const char* tmpl = config.text.templates[t];
        const int n = config.starCount[t];
        *valid = true;
        name->clear();
        int field = 0;
        for (int i = 0; i < ksTemplateSize && tmpl[i] != '\0' && field < n; ++i) {
            const char tc = tmpl[i];
            if (tc == '*') {
                const bool last = ++field == n;
                if (good || pick(3) != 0) {
                    *name += last ? kLast[pick(6)] : kUpper[pick(6)];
                } else {
                    *name += kBad[pick(static_cast<int>(std::size(kBad)))];
                    *valid = false;
                }
            } else if (tc == '?') {
                *name += kMarks[pick(static_cast<int>(std::size(kMarks)))];
            } else if (good || pick(8) != 0) {
                *name += pick(2) ? tc : static_cast<char>(std::tolower(static_cast<unsigned char>(tc)));
            } else {
                *name += "*$x"[pick(3)];
                *valid = false;
            }
        }
        if (!good && pick(3) == 0) {
            name->resize(static_cast<size_t>(pick(static_cast<int>(name->size()) + 1)));
            *name += "*$/5x"[pick(5)];
            *valid = false;
        }
    }
    static void run(const ksTParseUtilData& config, bool checkGood) {
        std::mt19937 rng(7);
        int translated = 0;
        for (int t = 0; t < ksTemplateCount; ++t) {
            for (int i = 0; i < 3000; ++i) {
                std::string name;
                bool valid = false;
                fromTemplate(config, t, rng, i % 2 == 0, &name, &valid);
                const bool ok = check(config, name);
                translated += ok;
                if (!checkGood || !valid) continue;
                EXPECT_TRUE(ok) << name;
                mcTterminationId id{};
                mcTermIdTextToRecord(name.c_str(), &id, &config);
                EXPECT_EQ(t, mcTermIdKindIndex(id.id)) << name;
            }
        }
        EXPECT_GT(translated, 3000);
        const char alphabet[] = "Aa*$?/0123456789xfbBDqtlconfudipsTC";
        for (int i = 0; i < 50000; ++i) {
            std::string name(rng() % 24, ' ');
            for (char& c : name) c = alphabet[rng() % (sizeof alphabet - 1)];
            check(config, name);
        }
    }
};

TEST_F(TerminationIdRoundTripTest, CallFlowTemplates) { run(callFlowConfig(), true); }

TEST_F(TerminationIdRoundTripTest, PrefixedTemplates) {
    ksTParseUtilData config{};
    ASSERT_EQ(0, mcParseUtilsInitData(&config, 0, "ds", "e1", "rtp", 0, 0, 0, 0, "gw/", "span"));
    run(config, true);
}

TEST_F(TerminationIdRoundTripTest, UnusualTemplates) {
    ksTParseUtilData config{};
    ASSERT_EQ(0, mcParseUtilsInitABNFData(&config, "f*/*/*/*/*", "D*x", "b?*/*", "q?\?\?\?\?/*", "x*?",
                                          "A*", "A*/x*"));
    run(config, false);
}

TEST_F(TerminationIdTextTest, RecordsWithoutTemplate) {
    EXPECT_EQ("UNDEFINED", out({0x40000000, {0, 0, 0, 0}}));  // ROOT
    EXPECT_EQ("UNDEFINED", out({0xFFFFFFFF, {0, 0, 0, 0}}));
    EXPECT_EQ("", out({0x00000005, {0, 0, 0, 0}}));  // untagged: nothing written
    EXPECT_EQ("", out({0x90000005, {0, 0, 0, 0}}));
}

TEST_F(TerminationIdTextTest, OutputIsBoundedByItsBuffer) {
    const mcTterminationId id = in("tlt/tltpool0/t1004321/9");
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    // Size 5 leaves room for four characters and the NUL; the rest is cut off and 0 returned.
    EXPECT_EQ(0, mcTermIdRecordToText(buf, 5, &id, &config));
    EXPECT_STREQ("tlt/", buf);
    EXPECT_EQ('Z', buf[5]);
}

TEST_F(TerminationIdTextTest, KindIndexOfTags) {
    const uint32_t ids[] = {0x20000001, 0x30000001, 0x10000001, 0x50000001, 0x60000001,
                            0x70000001, 0x80000001, 0xFFFFFFFF, 0x40000000, 0x0FFFFFFF, 0x90000000};
    // Indexes 0 to 6 are the template numbers, 7 is 0xFFFFFFFF and also an unknown tag such as 9,
    // 8 is ROOT, and 9 is an id with no tag.
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 7};
    for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(kinds[i], mcTermIdKindIndex(ids[i])) << i;
}

TEST_F(TerminationIdTextTest, DispatchFollowsConfiguration) {
    mcTterminationId id{};
    // A text name is read up to its NUL, so the length 0 does not matter and no wildcard list is
    // needed.
    EXPECT_EQ(1, mcTermIdIn("audio/audpool3/17", 0, &id, &config, nullptr));
    EXPECT_EQ(0x70000011u, id.id);
    char buf[mcTermIdTextSize];
    int length = 0;
    EXPECT_EQ(1, mcTermIdOut(buf, sizeof buf, &length, &id, &config, nullptr));
    EXPECT_STREQ("audio/audpool3/17", buf);
    EXPECT_EQ(17, length);
}

class TerminationIdBinaryTest : public ::testing::Test {
protected:
    // Group A gets an upper field in bits 16 to 23 and a last field in bits 0 to 15; bit 31 set
    // means group B with its single 16-bit field.
    void SetUp() override { ASSERT_EQ(0, mcParseUtilsInitASN1Data(&config, 16, 8)); }
    ksTParseUtilData config{};
};

// Builds a list whose unused entries are zero. The count is not checked, so callers must keep to
// the size of the entries array.
mcTtermWildcards list(std::initializer_list<mcTtermWildcard> entries) {
    mcTtermWildcards w{};
    for (const mcTtermWildcard& e : entries) w.entries[w.count++] = e;
    return w;
}

TEST_F(TerminationIdBinaryTest, BytesToRecords) {
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        mcTtermWildcards wildcards;
        int result;
        uint32_t id;
        const char* wildcard;
    };
    // The most significant byte comes first: 00 05 00 2A gives the upper field 5 and the last
    // field 0x2A. A wildcard entry holds mode, recursive flag and the top bit of its field (23
    // upper, 15 last, 31 the whole identifier); the flag extends it to the fields below. Mode 0xFF
    // means all, while 0xFE and 0x01 mean choose. Bit 23 names no field of group B, which gives an
    // untranslated id but still result 1.
    const Case cases[] = {
        {"plain", {0x00, 0x05, 0x00, 0x2A}, {}, 1, 0x2000002A, "05000000"},
        {"bits above group A ignored", {0x7F, 0x05, 0x00, 0x2A}, {}, 1, 0x2000002A, "05000000"},
        {"last field all", {0x00, 0x05, 0x00, 0x00}, list({{0xFF, 0, 15}}), 1, 0x2FFFFFFF, "05000000"},
        {"last field choose", {0x00, 0x05, 0x00, 0x00}, list({{0xFE, 0, 15}}), 1, 0x2FFFFFFE, "05000000"},
        {"recursive upper field", {0, 0, 0, 0}, list({{0xFF, 1, 23}}), 1, 0x2FFFFFFF, "FF000000"},
        {"upper field only", {0x00, 0x00, 0x00, 0x09}, list({{0xFE, 0, 23}}), 1, 0x20000009, "FE000000"},
        {"group B", {0x80, 0x00, 0x00, 0x07}, {}, 1, 0x30000007, "00000000"},
        {"group B all", {0x80, 0, 0, 0}, list({{0xFF, 0, 15}}), 1, 0x3FFFFFFF, "00000000"},
        {"group B other wildcard", {0x80, 0, 0, 0}, list({{0xFF, 0, 23}}), 1, 0x3F0F0F0F, "00000000"},
        {"whole identifier all", {0, 0, 0, 0}, list({{0xFF, 1, 31}}), 1, 0xFFFFFFFF, "00000000"},
        {"whole identifier choose", {0, 0, 0, 0}, list({{0x01, 1, 31}}), 1, 0xFFFFFFFE, "00000000"},
        {"root", std::vector<uint8_t>(8, 0xFF), {}, 1, 0x40000000, "00000000"},
        {"eight bytes, not root", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, {}, 0, 0x0F0F0F0F, "00000000"},
        {"three bytes", {0, 0, 1}, {}, 0, 0x0F0F0F0F, "00000000"},
        {"five bytes", {0, 0, 0, 0, 1}, {}, 0, 0x0F0F0F0F, "00000000"},
    };
    for (const Case& c : cases) {
        mcTterminationId id;
        // The fill proves that a refused input also overwrites the record, with id 0x0F0F0F0F and
        // zero wildcard bytes.
        std::memset(&id, 0x77, sizeof id);
        EXPECT_EQ(c.result, mcTermIdBinaryToRecord(c.bytes.data(), static_cast<int>(c.bytes.size()),
                                                   &id, &config, &c.wildcards))
            << c.label;
        EXPECT_EQ(c.id, id.id) << c.label;
        EXPECT_EQ(c.wildcard, bytes(id.wildcard)) << c.label;
    }
}

TEST_F(TerminationIdBinaryTest, RecordsToBytes) {
    struct Case {
        const char* label;
        mcTterminationId id;
        int result;
        std::vector<uint8_t> bytes;
        mcTtermWildcards wildcards;
    };
    // Two '*' levels collapse into one recursive entry at bit 23, but different modes need one
    // entry each, upper field first. An untranslated id becomes a single zero byte. 0x20010000 is
    // refused because its value 0x10000 needs 17 bits.
    const Case cases[] = {
        {"plain", {0x2000002A, {5, 0, 0, 0}}, 1, {0x00, 0x05, 0x00, 0x2A}, {}},
        {"recursive", {0x2FFFFFFF, {0xFF, 0, 0, 0}}, 1, {0, 0, 0, 0}, list({{0xFF, 1, 23}})},
        {"upper choose, last all", {0x2FFFFFFF, {0xFE, 0, 0, 0}}, 1, {0, 0, 0, 0},
         list({{0xFE, 0, 23}, {0xFF, 0, 15}})},
        {"last field choose", {0x2FFFFFFE, {3, 0, 0, 0}}, 1, {0x00, 0x03, 0x00, 0x00}, list({{0xFE, 0, 15}})},
        {"template 2 in group B", {0x10000007, {0, 0, 0, 0}}, 1, {0x80, 0x00, 0x00, 0x07}, {}},
        {"group B", {0x3000FFFF, {0, 0, 0, 0}}, 1, {0x80, 0x00, 0xFF, 0xFF}, {}},
        {"whole all", {0xFFFFFFFF, {0, 0, 0, 0}}, 1, {0, 0, 0, 0}, list({{0xFF, 1, 31}})},
        {"whole choose untagged", {0x0FFFFFFE, {0, 0, 0, 0}}, 1, {0, 0, 0, 0}, list({{0xFE, 1, 31}})},
        {"root", {0x40000000, {0, 0, 0, 0}}, 1, std::vector<uint8_t>(8, 0xFF), {}},
        {"not translated", {0xFF0F0F0F, {0, 0, 0, 0}}, 1, {0}, {}},
        {"not translated, group B tag", {0x3F0F0F0F, {0, 0, 0, 0}}, 1, {0}, {}},
        // No binary form: text-only templates and oversized values are refused.
        {"text-only template", {0x70000011, {3, 0, 0, 0}}, 0, {}, {}},
        {"text-only wildcard", {0x7FFFFFFF, {0xFF, 0, 0, 0}}, 0, {}, {}},
        {"untagged value", {0x00000005, {0, 0, 0, 0}}, 0, {}, {}},
        {"value wider than its field", {0x20010000, {0, 0, 0, 0}}, 0, {}, {}},
        {"group B value too wide", {0x30010000, {0, 0, 0, 0}}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        uint8_t out[mcTermIdBinarySize];
        int length = -1;
        mcTtermWildcards w;
        // The junk count proves that the writer sets the count itself, also when it has no
        // wildcard to report.
        std::memset(&w, 0x55, sizeof w);
        EXPECT_EQ(c.result, mcTermIdRecordToBinary(out, &length, &c.id, &config, &w)) << c.label;
        if (c.result != 1) continue;
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(out, out + length)) << c.label;
        // Must stop on a mismatch, since w.count bounds the loop over both lists.
        ASSERT_EQ(c.wildcards.count, w.count) << c.label;
        for (uint32_t i = 0; i < w.count; ++i) {
            EXPECT_EQ(c.wildcards.entries[i].mode, w.entries[i].mode) << c.label;
            EXPECT_EQ(c.wildcards.entries[i].recursive, w.entries[i].recursive) << c.label;
            EXPECT_EQ(c.wildcards.entries[i].bitPosition, w.entries[i].bitPosition) << c.label;
        }
    }
}

TEST_F(TerminationIdBinaryTest, RoundTripsThroughBytes) {
    // An id with tag 1 would not survive the trip: it is written as group B and read back with tag
    // 3.
    const mcTterminationId ids[] = {
        {0x2000002A, {5, 0, 0, 0}}, {0x2FFFFFFF, {0xFF, 0, 0, 0}}, {0x2FFFFFFE, {9, 0, 0, 0}},
        {0x30001234, {0, 0, 0, 0}}, {0x40000000, {0, 0, 0, 0}},    {0xFFFFFFFE, {0, 0, 0, 0}},
    };
    for (const mcTterminationId& id : ids) {
        uint8_t out[mcTermIdBinarySize];
        int length = 0;
        mcTtermWildcards w{};
        ASSERT_EQ(1, mcTermIdOut(reinterpret_cast<char*>(out), sizeof out, &length, &id, &config, &w));
        mcTterminationId back{};
        // The list from writing must go with the bytes: without it 0x2FFFFFFF, sent as zeros,
        // would come back as value 0.
        ASSERT_EQ(1, mcTermIdIn(reinterpret_cast<char*>(out), length, &back, &config, &w));
        EXPECT_EQ(id.id, back.id) << std::hex << id.id;
        EXPECT_EQ(0, std::memcmp(id.wildcard, back.wildcard, 4)) << std::hex << id.id;
    }
}

TEST(TerminationIdSingleFieldTest, SixteenBitsAlone) {
    ksTParseUtilData config{};
    ASSERT_EQ(0, mcParseUtilsInitASN1Data(&config, 16, 0));
    const uint8_t in[4] = {0x00, 0x01, 0x00, 0x2A};
    mcTterminationId id{};
    // A null list counts as no wildcards.
    ASSERT_EQ(1, mcTermIdBinaryToRecord(in, 4, &id, &config, nullptr));
    EXPECT_EQ(0x2000002Au, id.id);  // bits above the field are not used
    EXPECT_EQ("00000000", bytes(id.wildcard));

    const mcTtermWildcards all = list({{0xFF, 0, 15}});
    // The same bytes again: the wildcard overrides the value 0x2A in them.
    ASSERT_EQ(1, mcTermIdBinaryToRecord(in, 4, &id, &config, &all));
    EXPECT_EQ(0x2FFFFFFFu, id.id);

    uint8_t out[mcTermIdBinarySize];
    int length = 0;
    mcTtermWildcards w{};
    ASSERT_EQ(1, mcTermIdRecordToBinary(out, &length, &id, &config, &w));
    EXPECT_EQ(4, length);
    ASSERT_EQ(1u, w.count);
    // With a single field there is nothing below to cover, so the entry is not recursive.
    EXPECT_EQ(0u, w.entries[0].recursive);
    EXPECT_EQ(15u, w.entries[0].bitPosition);
}

// The exact translation gives the record of the plain one and calls it exact
// precisely when translating the record back gives the same octets without
// wildcards, over layouts of one to five fields (among them levels wider
// than a byte and a last field above 28 bits) and octets near every
// special value.
TEST(TerminationIdExactBinaryTest, AgreesWithTranslatingBack) {
    struct Layout {
        uint8_t low;
        int32_t high;
    };
    const Layout layouts[] = {{16, 8}, {16, 0}, {8, 8}, {4, 12}, {30, 1}, {1, 30}, {28, 0}, {31, 0}, {0, 0}};
    std::vector<ksTParseUtilData> configs;
    for (const Layout& l : layouts) {
        ksTParseUtilData c{};
        if (mcParseUtilsInitASN1Data(&c, l.low, l.high) == 0) configs.push_back(c);
    }
    // Layouts the initialiser does not build: more fields, and a wide level.
    ksTParseUtilData five = configs[0];
    five.starCount[0] = 5;
    const int32_t widths[5] = {3, 9, 4, 6, 8};
    for (int i = 0, top = 30; i < 5; top -= widths[i], ++i) {
        five.binary.topBitA[i] = top;
        five.binary.maskA[i] = static_cast<int32_t>(((uint64_t{1} << widths[i]) - 1) << (top - widths[i] + 1));
    }
    configs.push_back(five);
    std::mt19937 rng(7);
    const uint32_t specials[] = {0, 0x0F0F0F0F, 0x0FFFFFFF, 0x0FFFFFFE, 0x00FF0000, 0x00FE0000, 0x7FFFFFFF,
                                 0x80000001, 0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF, 0x10000000};
    for (const ksTParseUtilData& config : configs) {
        for (int n = 0; n < 4000; ++n) {
            uint32_t number = n < 12 ? specials[n] : rng();
            if (n >= 12 && n % 3 == 0) number = specials[rng() % 12] ^ (1u << (rng() % 32));
            std::vector<uint8_t> octets = {uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8),
                                           uint8_t(number)};
            if (n % 97 == 0) octets.assign(n % 2 ? 8 : 3, 0xFF);
            const int length = static_cast<int>(octets.size());
            mcTterminationId plain, exactRecord;
            std::memset(&plain, 0x33, sizeof plain);
            std::memset(&exactRecord, 0x44, sizeof exactRecord);
            const int plainResult = mcTermIdBinaryToRecord(octets.data(), length, &plain, &config, nullptr);
            int exact = -1;
            ASSERT_EQ(plainResult, mcTermIdBinaryToRecordExact(octets.data(), length, &exactRecord, &config, &exact))
                << std::hex << number;
            if (plainResult == 0) continue;
            ASSERT_EQ(plain.id, exactRecord.id) << std::hex << number;
            ASSERT_EQ(bytes(plain.wildcard), bytes(exactRecord.wildcard)) << std::hex << number;
            uint8_t back[mcTermIdBinarySize];
            int backLength = 0;
            mcTtermWildcards w{};
            const bool givesBack = mcTermIdRecordToBinary(back, &backLength, &plain, &config, &w) == 1 &&
                                   w.count == 0 && std::vector<uint8_t>(back, back + backLength) == octets;
            ASSERT_EQ(givesBack ? 1 : 0, exact) << std::hex << number << " layout " << config.starCount[0];
        }
    }
}

}  // namespace

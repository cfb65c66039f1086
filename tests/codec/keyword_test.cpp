/*
 * Runs the scanner's keyword matchers and its two table searches over short literal texts and
 * compares the matched length, where 0 means no match. One test chooses a matcher for each row
 * through an enum; the other gives the same text to both searches and also compares the code they
 * store. Each text passes through exactText first, so a new row gets the bounds check without
 * further work.
 */
#include "codec/scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The text in a buffer of exactly its size, so that the sanitizers catch a
// matcher that reads past the text's NUL.
std::vector<char> exactText(const char* text) { return std::vector<char>(text, text + std::strlen(text) + 1); }

// A number after the forms is the code a table search hands out. The matchers called directly
// return only a length, so the codes 7 and 3 play no part in the results below.
constexpr mcTKeyword kPriority{"PRIORITY", "PR", 7};
constexpr mcTKeyword kSubtract{"SUBTRACT", "S", 3};
constexpr mcTKeyword kStream{"STREAM", "ST"};
constexpr mcTKeyword kMtp{"MTP"};

// Selects the function for a row. A value added here needs its own case in the switch, or got
// stays 0 and a row expecting 0 passes without calling anything.
enum Matcher { kAt, kSeenAt, kLongAt, kShortAt };

TEST(KeywordTest, MatchersReturnTheLengthOfTheFormTheTextContinuesWith) {
    struct Case {
        const char* name;
        Matcher matcher;
        // A reference, so it must bind to an object that outlives the table, as the constants
        // above do.
        const mcTKeyword& keyword;
        const char* text;
        int length;
    };
    const Case cases[] = {
        {"long form before its short prefix", kAt, kPriority, "PRIORITY=1", 8},
        {"short form", kAt, kPriority, "PR=1", 2},
        {"folded", kAt, kPriority, "pRiOrItY", 8},
        {"long form broken off: the short form", kAt, kPriority, "PRIOR=1", 2},
        {"glued letters are left to the next step", kAt, kPriority, "PRX", 2},
        {"text ends inside the short form", kAt, kPriority, "P", 0},
        {"empty text", kAt, kPriority, "", 0},
        {"other keyword", kAt, kPriority, "PENDING", 0},
        {"seen: long form", kSeenAt, kSubtract, "subtract=", 8},
        {"seen: a one-letter short form always", kSeenAt, kSubtract, "S=", 1},
        {"seen: the second letter tells the short form", kSeenAt, kStream, "sT=1", 2},
        {"seen: the first letter is not compared again", kSeenAt, kStream, "XT=1", 2},
        {"seen: neither form", kSeenAt, kStream, "SX=1", 0},
        {"seen: text ends after the first letter", kSeenAt, kStream, "S", 0},
        {"long form only", kLongAt, kMtp, "mtp{", 3},
        {"long form only, text ends", kLongAt, kMtp, "MT", 0},
        {"no short form", kShortAt, kMtp, "MTP", 0},
        {"short form alone", kShortAt, kStream, "STREAM", 2},
    };
    for (const Case& c : cases) {
        const std::vector<char> text = exactText(c.text);
        int got = 0;
        switch (c.matcher) {
        case kAt: got = mcKeywordAt(text.data(), c.keyword); break;
        case kSeenAt: got = mcKeywordSeenAt(text.data(), c.keyword); break;
        case kLongAt: got = mcLongFormAt(text.data(), c.keyword); break;
        case kShortAt: got = mcShortFormAt(text.data(), c.keyword); break;
        }
        EXPECT_EQ(c.length, got) << c.name;
    }
}

// A table with short forms that are prefixes of other forms, entries with
// one form and a form shared by two entries.
constexpr mcTKeyword kItems[] = {
    {"EVENTBUFFER", "EB", 1},
    {"EVENTS", "E", 2},
    mcShortFormOnly(mcTKeyword{"MODEM", "MD"}, 3),
    {"STATISTICS", "SA", 4},
    {nullptr, "ST", 4},
    {"SIGNALS", "SG", 5},
    {"ON", 6},
    {"OFF", 7},
};

// For "EB{" the one-letter form of EVENTS fits too, but the EVENTBUFFER entry comes first, giving
// length 2 and code 1. "Events=1" gives 6, not 1, because long forms go before short ones.
TEST(KeywordTest, TableSearchTakesTheFirstLongFormElseTheFirstShortForm) {
    struct Case {
        const char* text;
        int length;
        uint32_t code;
    };
    const Case cases[] = {
        {"EventBuffer{", 11, 1},
        {"EB{", 2, 1},
        {"Events=1", 6, 2},
        {"E=1", 1, 2},
        {"Ex", 1, 2},  // the one-letter short form of events
        {"MD", 2, 3},
        {"MODEM", 0, 0},  // its long form is not in the table, and "MO" is no form
        {"st", 2, 4},
        {"SA", 2, 4},
        {"Statistics", 10, 4},
        {"SG", 2, 5},
        {"on", 2, 6},
        {"OFF", 3, 7},
        {"OF", 0, 0},
        {"M", 0, 0},
        {"", 0, 0},
        {"X", 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<char> text = exactText(c.text);
        // No entry has code 99, so a miss must return 0 and leave this value in place; the code 0
        // in the rows for misses is not compared.
        uint32_t code = 99;
        const int length = mcKeywordInTable(text.data(), kItems, &code);
        EXPECT_EQ(c.length, length) << c.text;
        EXPECT_EQ(c.length ? c.code : 99u, code) << c.text;
        // The unrolled search gives the same answer.
        uint32_t unrolledCode = 99;
        EXPECT_EQ(length, mcKeywordInTableUnrolled(text.data(), kItems, &unrolledCode)) << c.text;
        EXPECT_EQ(code, unrolledCode) << c.text;
    }
}

}  // namespace

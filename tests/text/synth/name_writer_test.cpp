// Package item names, parameter names and parameter values.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "config/dictionary.h"
#include "support/dictionary_numbers.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth_context_fixture.h"

using synthtest::blank;
using synthtest::quoted;
using synthtest::run;

namespace {

constexpr uint32_t kNoSuchValueType = 9;  // beyond the value types a value can hold

// An empty list leaves the count at 0, which the cases use for an operator without a value. The
// record has room for four integers, so a count of five is set by hand in the refusal test and not
// passed in here.
mcTparmValue ints(uint32_t relation, std::initializer_list<int32_t> values) {
    auto v = blank<mcTparmValue>();
    v.relation = relation;
    v.valueType = mcValueIntegers;
    for (int32_t x : values) v.integers.values[v.integers.count++] = x;
    return v;
}

// The string is written as it stands. Quotation marks in the output must therefore be part of s,
// as in the "Text" case.
mcTparmValue text(uint32_t relation, const char* s) {
    auto v = blank<mcTparmValue>();
    v.relation = relation;
    v.valueType = mcValueText;
    std::strcpy(v.text, s);
    return v;
}

// No length is stored with the bytes. The writer ends at the first zero byte or at the end of the
// field, so {0x12, 0x00, 0x34} comes out as 12.
mcTparmValue octets(uint32_t relation, std::initializer_list<uint8_t> bytes) {
    auto v = blank<mcTparmValue>();
    v.relation = relation;
    v.valueType = mcValueOctets;
    int i = 0;
    for (uint8_t b : bytes) v.octets[i++] = b;
    return v;
}

// Parameter values keep only the address of this object and are used long after longString() has
// returned, so it needs static storage.
mcTparmValueLongString longText{"\"a long quoted text\""};

mcTparmValue longString(uint32_t relation) {
    auto v = blank<mcTparmValue>();
    v.relation = relation;
    v.valueType = mcValueLongString;
    v.longString = &longText;
    return v;
}

struct NameCase {
    uint16_t package, item;
    int kind;
    const char* expected;  // the text placed (up to the failure)
    const char* error;  // null for success
};

class NameWriterItemName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameWriterItemName, WritesOrRefuses) {
    const NameCase& c = GetParam();
    auto w = run([&](mcTSynthContext* ctx) { return mcWriteItemName(ctx, c.package, c.item, c.kind); });
    // Compared before the branch because the text counts in both outcomes: on failure it shows how
    // far the writer got.
    EXPECT_EQ(w.text, c.expected);
    if (c.error == nullptr) {
        EXPECT_EQ(w.ok, 1);
        EXPECT_TRUE(w.terminated);
        EXPECT_EQ(w.error, "");
    } else {
        EXPECT_EQ(w.ok, 0);
        EXPECT_EQ(w.error, quoted(c.error));
        EXPECT_EQ(w.code, mcSynthErrorIllegal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NameWriter, NameWriterItemName,
    ::testing::Values(
        NameCase{mcDictWildcard, mcDictWildcard, mcItemEvent, "*/*", nullptr},
        NameCase{mcDictWildcard, kAlOn, mcItemEvent, "*/", "For package=ALL item should be ALL"},
        NameCase{pkTonegen, mcDictWildcard, mcItemSignal, "tonegen/*", nullptr},
        NameCase{pkTonegen, kTonegenPt, mcItemSignal, "tonegen/pt", nullptr},
        NameCase{pkDd, kDdCe, mcItemEvent, "dd/ce", nullptr},
        // dg extends tonegen and has digit signals of its own.
        NameCase{pkDg, kDgD0, mcItemSignal, "dg/d0", nullptr},
        NameCase{pkDg, kTonegenPt, mcItemSignal, "dg/pt", nullptr},
        NameCase{pkNt, kNtJit, mcItemProperty, "nt/jit", nullptr},
        NameCase{mcDictUnknown, mcDictUnknown, mcItemEvent, "", "Illegal package name"},
        NameCase{kNoSuchPackage, kAlOn, mcItemEvent, "", "Illegal package name"},
        NameCase{pkTonegen, kNoSuchItem, mcItemSignal, "tonegen/", "Illegal package item"},
        // pt is a signal, not an event: the kind selects the table.
        NameCase{pkTonegen, kTonegenPt, mcItemEvent, "tonegen/", "Illegal package item"}));

TEST(NameWriterParmName, LooksUpUnderTheOwner) {
    auto ok = run(
        [](mcTSynthContext* ctx) { return mcWriteParmName(ctx, kTonegenPtInd, pkTonegen, kTonegenPt, mcItemSignal); });
    EXPECT_EQ(ok.ok, 1);
    EXPECT_EQ(ok.text, "ind");

    // ind of tonegen/pt is a signal parameter; as an event parameter, or
    // under a signal tonegen does not have, it is unknown.
    for (auto [owner, kind] : {std::pair{kTonegenPt, int{mcItemEvent}}, std::pair{kNoSuchItem, int{mcItemSignal}}}) {
        auto bad =
            run([&](mcTSynthContext* ctx) { return mcWriteParmName(ctx, kTonegenPtInd, pkTonegen, owner, kind); });
        EXPECT_EQ(bad.ok, 0);
        EXPECT_EQ(bad.text, "");
        EXPECT_EQ(bad.error, quoted("Illegal item parm"));
        EXPECT_EQ(bad.code, mcSynthErrorIllegal);
    }
}

struct ValueCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and consist of
    // letters, digits or underscores.
    const char* name;
    mcTparmValue value;
    const char* expected;
};

class NameWriterParmValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NameWriterParmValue, Writes) {
    const ValueCase& c = GetParam();
    auto w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &c.value); });
    // Every row must succeed, even those with an unknown relation or value type. These are not
    // errors for the writer: they give no text at all and a bare "=".
    EXPECT_EQ(w.ok, 1) << w.error;
    EXPECT_EQ(w.text, c.expected);
    EXPECT_TRUE(w.terminated);
}

INSTANTIATE_TEST_SUITE_P(
    NameWriter, NameWriterParmValue,
    ::testing::Values(
        ValueCase{"Single", ints(mcRelEqual, {42}), "=42"},
        ValueCase{"Negative", ints(mcRelEqual, {-7}), "=-7"},
        ValueCase{"Alternatives", ints(mcRelEqual, {1, 2, 3}), "={\n1,2,3}"},
        ValueCase{"List", ints(mcRelList, {1, -2, 3, 4}), "=[\n1,-2,3,4]"},
        ValueCase{"ListOfOne", ints(mcRelList, {7}), "=7"},
        ValueCase{"RangeWritesTwoBounds", ints(mcRelRange, {5, 10, 15}), "=[\n5:10]"},
        ValueCase{"Greater", ints(mcRelGreater, {100}), ">100"},
        ValueCase{"Less", ints(mcRelLess, {3, 9}), "<3"},
        ValueCase{"LargestOperand", ints(mcRelGreater, {2147483647}), ">2147483647"},
        ValueCase{"NotEqual", ints(mcRelNotEqual, {0}), "#0"},
        // A count of 0 holds no integer: the operator stands alone (as ">"
        // without digits is read).
        ValueCase{"GreaterWithoutValue", ints(mcRelGreater, {}), ">"},
        ValueCase{"Text", text(mcRelEqual, "\"quoted, text\""), "=\"quoted, text\""},
        ValueCase{"Octets", octets(mcRelEqual, {0x0A, 0xFF, 0x5c}), "=0AFF5C"},
        ValueCase{"OctetsStopAtZero", octets(mcRelEqual, {0x12, 0x00, 0x34}), "=12"},
        ValueCase{"NoOctets", octets(mcRelEqual, {0x00, 0x34}), "="},
        ValueCase{"LongString", longString(mcRelEqual), "=\"a long quoted text\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NameWriterParmValue, FullFieldsAreBoundedByTheirSize) {
    auto t = blank<mcTparmValue>();
    t.valueType = mcValueText;
    std::memset(t.text, 'a', sizeof t.text - 1);
    auto w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &t); });
    EXPECT_EQ(w.text, "=" + std::string(mcParmTextSize - 1, 'a'));
    // A text without its terminator is longer than a value can be.
    std::memset(t.text, 'a', sizeof t.text);
    w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &t); });
    EXPECT_EQ(w.error, "\"Illegal parameter value\"");

    auto o = blank<mcTparmValue>();
    o.valueType = mcValueOctets;
    std::memset(o.octets, 0x11, sizeof o.octets);
    w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &o); });
    EXPECT_EQ(w.text, "=" + std::string(2 * mcParmTextSize, '1'));
}

TEST(NameWriterParmValue, RefusesWhatTheRecordCannotHold) {
    auto five = ints(mcRelList, {1, 2, 3, 4});
    five.integers.count = 5;
    auto w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &five); });
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.error, quoted("Too many sub-list values"));

    five.relation = mcRelEqual;
    w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &five); });
    EXPECT_EQ(w.error, quoted("Too many alternatives"));

    // An operand after ">", "<" or "#" is digits without a sign: a negative
    // one has no spelling the reader takes.
    for (int32_t operand : {-3, -1, INT32_MIN}) {
        for (uint32_t relation : {mcRelGreater, mcRelLess, mcRelNotEqual}) {
            const auto negative = ints(relation, {operand});
            w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &negative); });
            EXPECT_EQ(w.ok, 0) << operand;
            EXPECT_EQ(w.error, quoted("Illegal operand value")) << operand;
            EXPECT_EQ(w.code, mcSynthErrorIllegal) << operand;
        }
    }
    // A relation without a text form would leave the name without a value.
    const auto unknownRelation = ints(6, {1});
    w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &unknownRelation); });
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.error, quoted("Illegal parameter value"));
    EXPECT_EQ(w.text, "");
    // Nor has "=" without an integer.
    const auto equalWithoutValue = ints(mcRelEqual, {});
    w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &equalWithoutValue); });
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.error, quoted("Illegal parameter value"));
    EXPECT_EQ(w.text, "=");

    // Nor has any operand but an integer.
    for (const mcTparmValue& operand :
         {text(mcRelLess, "abc"), octets(mcRelNotEqual, {0x01, 0xAB}), longString(mcRelGreater)}) {
        w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &operand); });
        EXPECT_EQ(w.ok, 0) << operand.valueType;
        EXPECT_EQ(w.error, quoted("Illegal operand value")) << operand.valueType;
    }

    auto missing = longString(mcRelEqual);
    missing.longString = nullptr;
    w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &missing); });
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.error, quoted("Missing record"));
}

// Values that no reader takes back: a text that leaves its production
// would end the value early (and the descriptor with it), "gain=}" holds
// no value at all.
TEST(NameWriterParmValue, RefusesTextsOutsideTheirProductions) {
    struct Case {
        const char* name;
        mcTparmValue value;
    };
    auto unknownType = ints(mcRelEqual, {1});
    unknownType.valueType = kNoSuchValueType;
    auto longText = [](const char* s) {
        static mcTparmValueLongString buffer;
        auto v = longString(mcRelEqual);
        std::strcpy(buffer.text, s);
        v.longString = &buffer;
        return v;
    };
    const Case cases[] = {
        {"empty text", text(mcRelEqual, "")},
        {"text with a brace", text(mcRelEqual, "a}T=666{")},
        {"text with a line break", text(mcRelEqual, "a\nb")},
        {"text with a blank", text(mcRelEqual, "a b")},
        {"quoted text not closed", text(mcRelEqual, "\"abc")},
        {"quote inside a quoted text", text(mcRelEqual, "\"a\"b\"")},
        {"long string not quoted", longText("abc")},
        {"long string with a line break", longText("\"a\nb\"")},
        {"unknown value type", unknownType},
    };
    for (const Case& c : cases) {
        auto w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &c.value); });
        EXPECT_EQ(w.ok, 0) << c.name << ": " << w.text;
        EXPECT_EQ(w.error, quoted("Illegal parameter value")) << c.name;
    }
    const Case written[] = {
        {"quoted text with blanks and braces", text(mcRelEqual, "\"a {b}, c\"")},
        {"safe characters", text(mcRelEqual, "-a+b/c.d@e")},
        {"empty quoted text", text(mcRelEqual, "\"\"")},
    };
    for (const Case& c : written) {
        auto w = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &c.value); });
        EXPECT_EQ(w.ok, 1) << c.name << ": " << w.error;
        EXPECT_EQ(w.text, std::string("=") + c.value.text) << c.name;
    }
}

TEST(NameWriterParmValue, StopsAtTheOutputLimit) {
    const auto list = ints(mcRelList, {1, 2, 3});  // "=[\n1,2,3]" is 9 characters
    // The second argument sets how much of the limit is already used, leaving exactly nine
    // characters: the text may fill the output to its last place.
    auto fits = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &list); },
                    mcSynthLimit - 9);
    EXPECT_EQ(fits.ok, 1);
    EXPECT_EQ(fits.text, "=[\n1,2,3]");

    // One place fewer. The first eight characters, up to the 3, still fit and stay in the text;
    // the closing bracket is what fails, with the size code and not the illegal-value code.
    auto over = run([&](mcTSynthContext* ctx) { return mcWriteParmValue(ctx, &list); },
                    mcSynthLimit - 8);
    EXPECT_EQ(over.ok, 0);
    EXPECT_EQ(over.code, mcSynthErrorSize);
    EXPECT_EQ(over.error, quoted("Response exceeded maximum transport PDU"));
    EXPECT_EQ(over.text, "=[\n1,2,3");
}

}  // namespace

#include "text/keywords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

// What the writer places for each entry of a table that the reader searches
// by text and the writer by code is read back as that entry's code, and so
// is the long form in lower case; the "}" after it is left to the next step.
template <int N>
void expectReadBack(const char* name, const mcTKeyword (&table)[N]) {
    for (const mcTKeyword& k : table) {
        const mcTSynthToken written = mcWrittenToken(k);
        std::string lower(k.longForm, static_cast<size_t>(k.longLength));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& form : {std::string(written.text, static_cast<size_t>(written.length)), lower}) {
            const std::string text = form + "}";
            uint32_t code = 0xFFFF;
            EXPECT_EQ(static_cast<int>(form.size()), mcKeywordInTable(text.c_str(), table, &code)) << name << " " << form;
            EXPECT_EQ(k.code, code) << name << " " << form;
        }
    }
}

TEST(KeywordsTest, WhatTheWriterPlacesForACodeIsReadBackAsThatCode) {
    expectReadBack("audit kinds", mcKwAuditKinds);
    expectReadBack("stream modes", mcKwStreamModes);
    expectReadBack("mux types", mcKwMuxTypes);
    expectReadBack("signal types", mcKwSignalTypes);
    expectReadBack("notify reasons", mcKwNotifyReasons);
    expectReadBack("methods", mcKwMethods);
    expectReadBack("topology directions", mcKwTopologyDirections);
}

// The texts the writers place are made from the keywords when compiled.
TEST(KeywordsTest, WrittenTextsJoinTheFormAndWhatFollows) {
    struct Case {
        const char* made;
        int size;  // of the array, NUL included
        const char* expected;
    };
    const Case cases[] = {
        {mcWrittenText<mcKwSignals, "{\n">, sizeof mcWrittenText<mcKwSignals, "{\n">, "SG{\n"},
        {mcWrittenText<mcKwPending, " = ">, sizeof mcWrittenText<mcKwPending, " = ">, "PN = "},
        {mcWrittenText<mcKwMedia>, sizeof mcWrittenText<mcKwMedia>, "M"},
        {mcWrittenText<mcKwOptional>, sizeof mcWrittenText<mcKwOptional>, "O-"},  // no short form
        {mcLongText<mcKwMegaco, "/">, sizeof mcLongText<mcKwMegaco, "/">, "MEGACO/"},
        {mcNamedText<mcKwModify>, sizeof mcNamedText<mcKwModify>, "Modify"},
        {mcNamedText<mcKwAdd>, sizeof mcNamedText<mcKwAdd>, "Add"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.expected, c.made);
        EXPECT_EQ(static_cast<int>(std::strlen(c.expected)) + 1, c.size) << c.expected;
    }
}

}  // namespace

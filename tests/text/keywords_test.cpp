#include "text/keywords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "text/synth/synth_context_fixture.h"
#include "text/synth/writers.h"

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
    expectReadBack("digit-map timers", mcKwDigitMapTimers);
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
        {mcWrittenText<mcKwContext, "", "=">, sizeof mcWrittenText<mcKwContext, "", "=">, "=C"},
        {mcWrittenText<mcKwTimerShort, ":">, sizeof mcWrittenText<mcKwTimerShort, ":">, "S:"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.expected, c.made);
        EXPECT_EQ(static_cast<int>(std::strlen(c.expected)) + 1, c.size) << c.expected;
    }
}

// A keyword and the text around it are placed as one piece, as the literal
// they stand for was: with room for only part of it, none of it is stored.
TEST(KeywordsTest, AKeywordTokenCrossingTheLimitStoresNothing) {
    auto reply = synthtest::blank<mcTauditReply>();
    reply.resultKind = mcAuditResultContext;
    reply.contextResult.termIds.terminationIdCount = 1;
    reply.contextResult.termIds.terminationIds[0].id = mcTermIdAll;
    const auto write = [&](mcTSynthContext* c) { return mcWriteAuditReply(c, &reply, nullptr); };
    // "AV" and "=C": the limit falls inside "=C".
    const synthtest::Written cut = synthtest::run(write, mcSynthLimit - 3);
    EXPECT_EQ(cut.ok, 0);
    EXPECT_EQ(cut.code, mcSynthErrorSize);
    EXPECT_EQ(cut.text, "AV");
}

}  // namespace

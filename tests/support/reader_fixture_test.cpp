/*
 * Tests the reader fixture itself by handing it readers that misbehave in one known way and
 * looking for the matching failure. Failures provoked on purpose are captured by failuresOf and
 * searched by mentions, so they do not fail the surrounding test. Sound readers then have to pass
 * without complaint. The remaining tests cover the exact bounds of an input, the prefix helper,
 * binary readers and whole-message entries.
 */
#include "support/reader_fixture.h"

#include <gtest/gtest-spi.h>

#include "support/ber_tree.h"
#include "text/parser/parser.h"

namespace {

using mcreadertest::ExactInput;
using mcreadertest::InputForm;
using mcreadertest::ReaderFixture;

// Each check of the fixture fires on the fault it is there for.
class ReaderFixtureChecks : public ReaderFixture {
protected:
    // The failure messages that run gives, in order.
    template <class Run>
    static std::vector<std::string> failuresOf(Run&& run) {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The fake reporter is in place only within this inner scope, so whatever run is meant
            // to provoke has to happen before it returns. Leaving the scope puts the former
            // reporter back before the results are read.
            run();
        }
        std::vector<std::string> messages;
        // Copied into strings because results, which holds the messages, is gone once the function
        // returns.
        for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
        return messages;
    }

    // A part of a message is enough, since the fixture adds the input's label and sometimes a
    // value to its fixed wording.
    static bool mentions(const std::vector<std::string>& failures, const char* text) {
        for (const std::string& f : failures)
            if (f.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ReaderFixtureChecks, EveryInvariantCatchesItsFault) {
    void* kept = nullptr;  // the record the leaking reader keeps, returned at the end
    struct Case {
        const char* name;
        InputForm form;
        Reader reader;
        const char* failure;  // part of the failure message the fixture gives
    } cases[] = {
        {"writes into its input", InputForm::text,
         [](mcTParseContext* c) {
             // Turns "ab" into "xb"; the fixture sees it by comparing the memory with the copy
             // taken at the start.
             c->pos[0] = 'x';
             return 1;
         },
         "input changed"},
        {"writes into its octets", InputForm::octets,
         [](mcTParseContext* c) {
             // Needs the octets form, because a text context has no end pointer. The last octet,
             // 'b', becomes 0.
             c->end[-1] = 0;
             return 1;
         },
         "input changed"},
        {"fails without a report", InputForm::text, [](mcTParseContext*) { return 0; }, "no report"},
        {"fails with the flag but no text", InputForm::octets,
         [](mcTParseContext* c) {
             // The flag alone satisfies the errorFlag check, so the failure has to come from the
             // empty error text.
             c->errorFlag = 1;
             return 0;
         },
         "no report"},
        {"reports and succeeds", InputForm::text,
         [](mcTParseContext* c) {
             mcReportError(c, "Oops");
             return 1;
         },
         "report on success"},
        {"returns neither 1 nor 0", InputForm::text, [](mcTParseContext*) { return 2; }, "result 2"},
        {"steps past the end", InputForm::octets,
         [](mcTParseContext* c) {
             // A position equal to end is still within the input, so the fault starts one further
             // on. The fixture does not read the character there.
             c->pos = c->end + 1;
             return 1;
         },
         "position outside the input"},
        {"keeps a record", InputForm::text,
         [&kept](mcTParseContext*) {
             // The digit map pool is now one record short of the count taken when the run started,
             // which release() reports.
             kept = mcCPools::Alloc(mcPoolDigitMap, 1);
             return kept != nullptr ? 1 : 0;
         },
         "records of pool"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> failures = failuresOf([&] {
            // release() is called here so that the pool check fires while failures are still
            // captured. Left to TearDown, the last case's lost record would fail this test itself.
            runReader("ab", c.form, c.reader, {});
            release();
        });
        // Only the expected message is looked for; a fault may set off other checks too.
        EXPECT_TRUE(mentions(failures, c.failure)) << c.name;
    }
    // The run had no release of its own, so the record goes back by hand; otherwise the pool would
    // stay one short for the rest of the suite.
    mcCPools::Release(mcPoolDigitMap, kept, 1);
}

TEST_F(ReaderFixtureChecks, SoundReadersPass) {
    // A text context has a null end and stops at the NUL, while octets stop at end without reading
    // it, so one reader serves both forms.
    const Reader readsAll = [](mcTParseContext* c) {
        while (c->end != nullptr ? c->pos < c->end : *c->pos != '\0') ++c->pos;
        return 1;
    };
    EXPECT_EQ(runReader("abc", InputForm::text, readsAll, {}), 1);
    EXPECT_EQ(lastRun().consumed, 3);
    EXPECT_EQ(runReader("abc", InputForm::octets, readsAll, {}), 1);
    EXPECT_EQ(lastRun().consumed, 3);
    // With no octets, pos equals end from the start and nothing may be read.
    EXPECT_EQ(runReader("", InputForm::octets, readsAll, {}), 1);
    EXPECT_EQ(runReader("x", InputForm::text,
                        [](mcTParseContext* c) {
                            mcReportError(c, "Missing thing");
                            return 0;
                        },
                        {}),
              0);
    EXPECT_EQ(lastRun().report, mcreadertest::parseReport(1, 1, "Missing thing", 'x'));
    EXPECT_EQ(mcreadertest::reportMessage(lastRun().report), "Missing thing");
}

TEST_F(ReaderFixtureChecks, InputsHoldExactlyTheirBytes) {
    const ExactInput text("ab", InputForm::text);
    EXPECT_EQ(text.end() - text.begin(), 2);
    EXPECT_EQ(*text.end(), '\0');
    // A length of 3 takes in the literal's own NUL, which a text input holds as well.
    EXPECT_EQ(text.original(), std::string("ab", 3));
    // The length is given because the second octet is zero; measured as a C string, the input
    // would be one octet long.
    const ExactInput octets(std::string_view("\x30\x00", 2), InputForm::octets);
    EXPECT_EQ(octets.length(), 2);
    EXPECT_EQ(octets.current(), std::string("\x30\x00", 2));
}

// A read one past the input (a text: past its NUL) stops the test, in the
// sanitizer build and in the others.
TEST(ReaderFixtureDeathTest, AReadPastTheEndStops) {
    // In this style the child process starts the test program afresh instead of carrying on from
    // the fork, which is more dependable when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readPast = [](InputForm form, std::size_t beyond) {
        const ExactInput input("ab", form);
        // Volatile keeps the compiler from dropping the read. With beyond 0 it hits the first byte
        // after the octets, but for a text it hits the NUL, so a text needs 1 to go past.
        const volatile char* p = input.end() + beyond;
        return *p;
    };
    EXPECT_DEATH(readPast(InputForm::octets, 0), "");
    EXPECT_DEATH(readPast(InputForm::text, 1), "");
    EXPECT_EQ(readPast(InputForm::text, 0), '\0');  // the NUL itself is the text's
}

TEST_F(ReaderFixtureChecks, PrefixHelperCatchesASucceedingPrefix) {
    // Succeeds once it has seen two characters: the prefix "ab" of "abc".
    const Reader needsTwo = [](mcTParseContext* c) {
        if (c->end - c->pos < 2) {
            mcReportError(c, "Short");
            return 0;
        }
        c->pos += 2;
        return 1;
    };
    auto run = [&](std::string_view prefix) { return readOctets(prefix, needsTwo); };
    // The proper prefixes of "ab" are the empty one and "a", both too short, so the helper stays
    // silent. With "abc" it also tries "ab", which succeeds and is reported.
    mcreadertest::expectEveryPrefixFails("ab", run);
    EXPECT_TRUE(mentions(failuresOf([&] { mcreadertest::expectEveryPrefixFails("abc", run); }),
                         "prefix of 2 of 3 bytes succeeded"));
}

// A binary reader's octets end at ctx.end and its column counts the octets
// it consumed: a reader of one element with a short definite length, on
// octets built by the BER tree builder, and every prefix of them.
TEST_F(ReaderFixtureChecks, BinaryReadersRunOnOctetsBoundedByTheirEnd) {
    const Reader oneElement = [](mcTParseContext* c) {
        // The order matters: the length octet may be read only once two octets are known to be
        // there. The second test then compares the octets left after tag and length with that
        // length.
        if (c->end - c->pos < 2 || c->end - c->pos - 2 < static_cast<unsigned char>(c->pos[1])) {
            mcReportError(c, "Short element");
            return 0;
        }
        const int size = 2 + static_cast<unsigned char>(c->pos[1]);
        c->pos += size;
        // For octets the fixture clears lineStart, so the column is not derived from pos and the
        // reader has to advance it along with pos.
        c->column += size;
        return 1;
    };
    using namespace bertree;
    // 300 needs two content octets (01 2c), so the inner element takes four octets and the whole
    // six; the column ends at 7.
    const Octets in = encode(seq(ctx(1), {integer(ctx(0), 300)}));
    ASSERT_EQ(readOctets(mcreadertest::bytesOf(in), oneElement), 1) << lastRun().report;
    EXPECT_EQ(lastRun().consumed, static_cast<int>(in.size()));
    EXPECT_EQ(lastRun().column, 1 + static_cast<int>(in.size()));
    EXPECT_EQ(lastRun().stopChar, '\0');
    mcreadertest::expectEveryPrefixFails(mcreadertest::bytesOf(in),
                                         [&](std::string_view prefix) { return readOctets(prefix, oneElement); },
                                         InputForm::octets);
    // Prefixes run shortest first, so the last run is the one lacking just the final octet. The
    // reader fails there without moving, hence column 1 and the first octet.
    EXPECT_EQ(lastRun().report, mcreadertest::parseReport(1, 1, "Short element", static_cast<char>(in[0])));
}

TEST_F(ReaderFixtureChecks, MessageEntriesAreFreedAndChecked) {
    int seen = 0;
    // Adapts mcParser to the entry signature; the length is ignored because the text ends at its
    // NUL.
    const Entry textEntry = [&](mcTMegacoMessage* m, char* in, int32_t, char* err) {
        return mcParser(m, in, err, &config_, &seen, ksSDPNetIN);
    };
    const std::string text = "MEGACO/1 [10.0.0.1]:2944\nT=1{C=1{N=A1{OE=2{tdmc/ec}}}}";
    ASSERT_EQ(runEntry(text, InputForm::text, textEntry), 1) << lastRun().report;
    // The records can still be looked at here, because the fixture frees a message only when the
    // next run starts or the test ends.
    EXPECT_EQ(record().transactionCount, 1u);
    // Each run first frees the message before it and checks the pools, so records taken by a parse
    // that failed half-way must be reachable from the message.
    mcreadertest::expectEveryPrefixFails(
        text, [&](std::string_view prefix) { return runEntry(prefix, InputForm::text, textEntry); });
}

}  // namespace

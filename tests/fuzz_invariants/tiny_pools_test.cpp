// With the smallest record pools every message of the corpus still meets one
// of two ends: it is read as with ample pools (the record writes the same
// text, or for the binary reader the same octets), or it fails with the
// report of a pool that ran out (or, for a message that fails anyway, with
// the failure it has with ample pools). Every record taken comes back with
// FreeMessage. The binary corpus is the binary fuzz target's seeds and the
// text corpus as the binary writer writes it.

#include <memory>

#include "api/megaco_codec.h"
#include "fuzz_invariants/message_corpus.h"
#include "text/parser/parser_test_support.h"
#include "codec/scanner.h"
#include "text/synth/synth.h"

namespace {

struct Outcome {
    int result = 0;
    std::string report;
    std::string written;  // the record written as text (or the writer's refusal), when result is 1
};

// The message of a report: the text between "C:<column> " and " Char is:".
std::string messageOf(const std::string& report) {
    const size_t column = report.find(" C:");
    const size_t start = column == std::string::npos ? std::string::npos : report.find(' ', column + 1);
    const size_t end = report.rfind(" Char is:");
    if (start == std::string::npos || end == std::string::npos || end <= start) return report;
    return report.substr(start + 1, end - start - 1);
}

// The messages of a reader that found its pool empty.
bool isExhaustionReport(const std::string& report) {
    static const char* const kMessages[] = {
        "Failed allocating ActionRequest",   "No available action replies",
        "No available DigitMaps",            "No more AMMParameters",
        "No more CommandReply buffers",      "No more EventParameter buffers",
        "No more LongString buffers",        "No more RequestedEvent buffers",
        "No more requested event buffers",   "No more requestedEvent buffers",
        "No more SignalList buffers",        "No more SignalRequest buffers",
        "No more signalRequest buffers",     "No more TerminationState buffers",
        "No more auditReturnParameter bufs", "No more command requests",
        "No more contextProperties buffers", "No more digitMap buffers",
        "No more sigParameter buffers",      "No more streamParm buffers",
        "No more topology triplets buffers",
    };
    const std::string message = messageOf(report);
    for (const char* m : kMessages)
        if (message == m) return true;
    return false;
}

class TinyPools : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        config_ = corpus::configuration();
        corpus_ = corpus::load();
    }

    // Parses every message of the corpus; after each the pools must be full.
    static std::vector<Outcome> parseAll(const char* pools) {
        std::vector<Outcome> outcomes;
        auto message = std::make_unique<mcTMegacoMessage>();
        auto out = std::make_unique<char[]>(mcSynthLimit + 1);
        for (corpus::Message& m : corpus_) {
            std::memset(message.get(), 0, sizeof *message);
            int seen = 0;
            Outcome o;
            const mcreadertest::ReaderRun run =
                mcreadertest::readMessageInto(message.get(), std::string_view(m.text.data(), m.text.size() - 1),
                                              mcreadertest::InputForm::text, mcParserEntry(&config_, &seen));
            o.result = run.result;
            o.report = run.report;
            if (o.result == 1) {
                // Records come from the pools uncleared, so fields that the
                // message does not use hold what earlier messages left; the
                // written text shows only what the record means.
                char synthError[64] = {};
                const int length = MegacoSynth(message.get(), out.get(), &config_, synthError, 0);
                o.written = length > 0 ? std::string(out.get(), length - 1) : "refused: " + std::string(synthError);
            }
            mcCPools::FreeMessage(message.get());
            EXPECT_TRUE(mcPoolsAllFree()) << pools << ": records of " << m.name << " not returned";
            outcomes.push_back(std::move(o));
        }
        return outcomes;
    }

    static inline ksTParseUtilData config_{};
    static inline std::vector<corpus::Message> corpus_;
};

TEST_F(TinyPools, EveryMessageIsReadWholeOrFailsForWantOfRecords) {
    corpus::PoolsRestorer restore;
    ASSERT_GT(corpus_.size(), 100u);
    mcCPools::Init(200, 1);
    const std::vector<Outcome> ample = parseAll("ample pools");
    int readWithAmplePools = 0;
    for (const Outcome& o : ample) readWithAmplePools += o.result;
    ASSERT_GT(readWithAmplePools, 50) << "the corpus should hold many valid messages";

    struct Sizes {
        int n, L;
    };
    // n = 0 leaves the action, command, reply, digit-map and signal-list
    // pools empty; n = 1 to 3 let the first records through.
    for (const Sizes s : {Sizes{0, 0}, Sizes{1, 0}, Sizes{2, 0}, Sizes{3, 0}}) {
        mcCPools::Init(s.n, s.L);
        ASSERT_TRUE(mcPoolsInitialised());
        const std::string pools = "pools (" + std::to_string(s.n) + ", " + std::to_string(s.L) + ")";
        const std::vector<Outcome> tiny = parseAll(pools.c_str());
        int exhausted = 0;
        for (size_t i = 0; i < corpus_.size(); ++i) {
            const Outcome& a = ample[i];
            const Outcome& t = tiny[i];
            const std::string& name = corpus_[i].name;
            if (t.result == 1) {
                EXPECT_EQ(a.result, 1) << pools << ": " << name << " read only with fewer records";
                if (a.result == 1) {
                    EXPECT_EQ(t.written, a.written) << pools << ": " << name;
                }
            } else if (isExhaustionReport(t.report)) {
                ++exhausted;
            } else {
                EXPECT_TRUE(a.result == 0 && t.report == a.report)
                    << pools << ": " << name << " failed with " << t.report
                    << (a.result ? " but is read with ample pools" : " instead of " + a.report);
            }
        }
        EXPECT_GT(exhausted, 0) << pools << ": no message ran out of records";
    }
}

// Reads one binary message into message with mcASN1Parser and writes the
// record again in its variant; the outcome.
Outcome readBinary(mcTMegacoMessage* message, const corpus::Binary& b, ksTParseUtilData* config) {
    std::memset(message, 0, sizeof *message);
    Outcome o;
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        message, b.octets, mcreadertest::InputForm::octets,
        [&](mcTMegacoMessage* m, char* input, int32_t length, char* errorText) {
            int32_t seen = 0;
            return mcASN1Parser(m, input, length, b.variant, errorText, config, &seen, ksSDPNetIN);
        });
    o.result = run.result;
    o.report = run.report;
    if (o.result == 1) {
        static char out[mcSynthLimit];
        char error[mcParseErrorTextSize] = {};
        const int32_t length = mcASN1Encoder(message, out, b.variant, error, config);
        o.written = length > 0 ? std::string(out, static_cast<size_t>(length)) : "refused: " + std::string(error);
    }
    return o;
}

TEST(TinyPoolsBinary, EveryMessageIsReadWholeOrFailsForWantOfRecords) {
    corpus::PoolsRestorer restore;
    ksTParseUtilData textConfig = corpus::configuration();
    ksTParseUtilData binaryConfig = corpus::binaryConfiguration();
    std::vector<corpus::Binary> messages = corpus::loadBinary();
    ASSERT_GT(messages.size(), 20u);
    auto message = std::make_unique<mcTMegacoMessage>();
    auto out = std::make_unique<char[]>(mcSynthLimit);
    mcCPools::Init(200, 1);
    // The text corpus as the binary writer writes it, each message in one
    // of the three variants in turn.
    const std::vector<corpus::Message> texts = corpus::load();
    for (size_t i = 0; i < texts.size(); ++i) {
        std::vector<char> text = texts[i].text;
        std::memset(message.get(), 0, sizeof *message);
        char errorText[mcParseErrorTextSize] = {};
        int seen = 0;
        const int32_t variant = corpus::variantOfSeed(static_cast<uint8_t>(i));
        if (mcParser(message.get(), text.data(), errorText, &textConfig, &seen, ksSDPNetIN) == 1) {
            const int32_t length = mcASN1Encoder(message.get(), out.get(), variant, errorText, &binaryConfig);
            if (length > 0)
                messages.push_back({texts[i].name + " in binary", std::string(out.get(), static_cast<size_t>(length)),
                                    variant});
        }
        mcCPools::FreeMessage(message.get());
    }
    ASSERT_GT(messages.size(), 100u);

    std::vector<Outcome> ample;
    for (const corpus::Binary& b : messages) {
        ample.push_back(readBinary(message.get(), b, &binaryConfig));
        mcCPools::FreeMessage(message.get());
        EXPECT_TRUE(mcPoolsAllFree()) << "ample pools: records of " << b.name << " not returned";
    }
    int readWithAmplePools = 0;
    for (const Outcome& o : ample) readWithAmplePools += o.result;
    ASSERT_GT(readWithAmplePools, 100) << "the binary corpus should hold many valid messages";

    struct Sizes {
        int n, L;
    };
    for (const Sizes s : {Sizes{0, 0}, Sizes{1, 0}, Sizes{2, 0}, Sizes{3, 0}}) {
        mcCPools::Init(s.n, s.L);
        ASSERT_TRUE(mcPoolsInitialised());
        const std::string pools = "pools (" + std::to_string(s.n) + ", " + std::to_string(s.L) + ")";
        int exhausted = 0;
        for (size_t i = 0; i < messages.size(); ++i) {
            const Outcome t = readBinary(message.get(), messages[i], &binaryConfig);
            mcCPools::FreeMessage(message.get());
            const Outcome& a = ample[i];
            const std::string& name = messages[i].name;
            EXPECT_TRUE(mcPoolsAllFree()) << pools << ": records of " << name << " not returned";
            if (t.result == 1) {
                EXPECT_EQ(a.result, 1) << pools << ": " << name << " read only with fewer records";
                if (a.result == 1) {
                    EXPECT_EQ(t.written, a.written) << pools << ": " << name;
                }
            } else if (isExhaustionReport(t.report)) {
                ++exhausted;
            } else {
                EXPECT_TRUE(a.result == 0 && t.report == a.report)
                    << pools << ": " << name << " failed with " << t.report
                    << (a.result ? " but is read with ample pools" : " instead of " + a.report);
            }
        }
        EXPECT_GT(exhausted, 0) << pools << ": no message ran out of records";
    }
}

}  // namespace

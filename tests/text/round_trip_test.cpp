#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "model/pool_stats.h"
#include "support/reader_fixture.h"
#include "tools/record_json.h"

namespace {

// The termination-name configuration of the RFC call flow: A4444-style
// names through template 0, the four pool templates after it.
ksTParseUtilData& callFlowConfig() {
    static ksTParseUtilData config;
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    return config;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Parsed {
    mcTMegacoMessage message;
    char error[256];
    int ok;
};

void parseInto(Parsed& p, const std::string& text, ksTParseUtilData& config) {
    std::memset(&p.message, 0, sizeof p.message);
    int seen = 0;
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        &p.message, text, mcreadertest::InputForm::text,
        [&](mcTMegacoMessage* m, char* input, int32_t, char* errorText) {
            return mcParser(m, input, errorText, &config, &seen, ksSDPNetIN);
        });
    std::snprintf(p.error, sizeof p.error, "%s", run.report.c_str());
    p.ok = run.result;
}

std::string synth(const mcTMegacoMessage& message, ksTParseUtilData& config) {
    static char out[mcSynthLimit + 1];
    char error[128] = "";
    const int n = MegacoSynth(&message, out, &config, error, 0);
    EXPECT_GT(n, 0) << error;
    return n > 0 ? std::string(out, static_cast<size_t>(n - 1)) : std::string();
}

// Writing a parsed message and reading the text again gives the same record,
// and writing that gives the same text: the writer's output is a fixpoint.
TEST(TextRoundTrip, CorpusMessagesAreFixpointsOfWriteAndRead) {
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(MEGACODEC_EXAMPLES_DIR))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 14u);

    int roundTrips = 0;
    static Parsed original, reread;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        parseInto(original, readFile(file), config);
        if (original.ok) {
            const std::string first = synth(original.message, config);
            parseInto(reread, first, config);
            ASSERT_TRUE(reread.ok) << name << ": " << reread.error << "\n" << first;
            EXPECT_EQ(mcjson::recordDifference(original.message, reread.message), "") << name;
            EXPECT_EQ(synth(reread.message, config), first) << name;
            mcCPools::FreeMessage(&reread.message);
            ++roundTrips;
        }
        mcCPools::FreeMessage(&original.message);
        EXPECT_TRUE(mcPoolsAllFree()) << name;
    }
    // 03, 07 and 11 are refused by design; the other eleven round-trip.
    EXPECT_EQ(roundTrips, 11);
}

}  // namespace

namespace {

// A name no template translates is written "UNDEFINED", which reads back as
// the same untranslated identifier: the text is still a fixpoint.
TEST(TextRoundTrip, UntranslatedNamesAreWrittenUndefined) {
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    static Parsed original, reread;
    parseInto(original, "MEGACO/1 [10.0.0.1]:2944\nT=1{C=1{MF=tr/2}}", config);
    ASSERT_TRUE(original.ok) << original.error;
    const std::string first = synth(original.message, config);
    EXPECT_NE(first.find("Modify = UNDEFINED}"), std::string::npos) << first;
    parseInto(reread, first, config);
    ASSERT_TRUE(reread.ok) << reread.error;
    EXPECT_EQ(mcjson::recordDifference(original.message, reread.message), "");
    EXPECT_EQ(synth(reread.message, config), first);
    mcCPools::FreeMessage(&reread.message);
    mcCPools::FreeMessage(&original.message);
}

}  // namespace

namespace {

// Values with no text form that reads back as them: the reader refuses
// them (readReport), or the reader fills a record the writer then refuses
// (writeReport) instead of writing it.
TEST(TextRoundTrip, ValuesNoTextCanHoldAreRefused) {
    struct Case {
        const char* name;
        const char* body;  // after the header line
        const char* readReport;  // fragment of the reader's report, or null
        const char* writeReport;  // the writer's report when the read succeeds
    };
    const Case cases[] = {
        {"empty bracketed text", "T=1{C=1{MF=A4444{M{ST=1{O{tdmc/gain=[]}}}}}}", "Illegal parameter value", nullptr},
        {"operand above 2^31 - 1", "T=1{C=1{CT{nt/jit#3000000000}}}", nullptr, "\"Illegal operand value\""},
        {"payload type above 32767", "T=1{C=1{MF=A4444{M{ST=1{L{v=0\nc=IN IP4 10.0.0.1\nm=audio 4000 RTP/AVP 40000\n}}}}}}",
         nullptr, "\"Illegal payload type\""},
    };
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    static Parsed original;
    static char out[mcSynthLimit + 1];
    for (const Case& c : cases) {
        parseInto(original, std::string("MEGACO/1 [10.0.0.1]:2944\n") + c.body, config);
        if (c.readReport != nullptr) {
            EXPECT_FALSE(original.ok) << c.name;
            EXPECT_NE(std::string(original.error).find(c.readReport), std::string::npos) << c.name << ": " << original.error;
        } else {
            ASSERT_TRUE(original.ok) << c.name << ": " << original.error;
            char error[64] = "";
            EXPECT_EQ(MegacoSynth(&original.message, out, &config, error, 0), 0) << c.name << ":\n" << out;
            EXPECT_STREQ(error, c.writeReport) << c.name;
        }
        mcCPools::FreeMessage(&original.message);
        EXPECT_TRUE(mcPoolsAllFree()) << c.name;
    }
}

}  // namespace

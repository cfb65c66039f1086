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

// Every value a context or request identifier can hold is written so that it
// reads back as itself: the values kept for "-", "$" and "*" as those
// symbols, every other one as its number, which the reader does not take for
// a symbol.
TEST(TextRoundTrip, IdentifiersReadBackAsStored) {
    using Field = uint32_t& (*)(mcTMegacoMessage&);
    struct Case {
        const char* name;
        const char* body;  // after the header line
        Field field;
        const char* symbolOfAll;  // what the value kept for "*" is written as
    };
    const Case cases[] = {
        {"action context", "T=1{C=1{MF=A4444}}",
         [](mcTMegacoMessage& m) -> uint32_t& { return m.transactions[0].request.actions[0]->contextId; },
         "C = *"},
        {"action reply context", "P=1{C=1{MF=A4444}}",
         [](mcTMegacoMessage& m) -> uint32_t& {
             return m.transactions[0].reply.replies.actionReplies[0]->contextId;
         },
         "C=*"},
        {"events", "T=1{C=1{MF=A4444{E=1{al/on}}}}",
         [](mcTMegacoMessage& m) -> uint32_t& {
             return m.transactions[0].request.actions[0]->commands[0]->amm.parameters[0]->events.requestId;
         },
         "E=*"},
        {"observed events", "T=1{C=1{N=A4444{OE=1{al/on}}}}",
         [](mcTMegacoMessage& m) -> uint32_t& {
             return m.transactions[0].request.actions[0]->commands[0]->notify.observedEvents.requestId;
         },
         "OE=*"},
    };
    const uint32_t values[] = {0,          1,          0x0FFFFFFD, 0x0FFFFFFE, 0x0FFFFFFF, 0x10000000,
                               0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    static Parsed original, reread;
    for (const Case& c : cases) {
        for (const uint32_t value : values) {
            parseInto(original, std::string("MEGACO/1 [10.0.0.1]:2944\n") + c.body, config);
            ASSERT_TRUE(original.ok) << c.name << ": " << original.error;
            c.field(original.message) = value;
            const std::string text = synth(original.message, config);
            if (value == mcContextAll) {
                EXPECT_NE(text.find(c.symbolOfAll), std::string::npos) << c.name << "\n" << text;
            }
            parseInto(reread, text, config);
            EXPECT_TRUE(reread.ok) << c.name << " " << value << ": " << reread.error << "\n" << text;
            if (reread.ok) {
                EXPECT_EQ(c.field(reread.message), value) << c.name << "\n" << text;
                EXPECT_EQ(synth(reread.message, config), text) << c.name;
            }
            mcCPools::FreeMessage(&reread.message);
            mcCPools::FreeMessage(&original.message);
        }
    }
    EXPECT_TRUE(mcPoolsAllFree());
}

}  // namespace

namespace {

// Values the reader accepts but stores in a form the writer cannot spell
// readably: an empty value is written as nothing after "=". The written text
// then fails to read back. The round-trip fuzz target (fuzz/fuzz_roundtrip.cpp)
// lists every such form it skips.
TEST(TextRoundTrip, ValuesWithoutAReadableSpellingAreWrittenAsStored) {
    struct Case {
        const char* name;
        const char* body;  // after the header line
        const char* written;  // fragment of the written text
    };
    const Case cases[] = {
        {"empty bracketed text", "T=1{C=1{MF=A4444{M{ST=1{O{tdmc/gain=[]}}}}}}", "tdmc/gain=}"},
    };
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    static Parsed original, reread;
    for (const Case& c : cases) {
        parseInto(original, std::string("MEGACO/1 [10.0.0.1]:2944\n") + c.body, config);
        ASSERT_TRUE(original.ok) << c.name << ": " << original.error;
        const std::string first = synth(original.message, config);
        EXPECT_NE(first.find(c.written), std::string::npos) << c.name << ":\n" << first;
        parseInto(reread, first, config);
        EXPECT_FALSE(reread.ok) << c.name;
        mcCPools::FreeMessage(&reread.message);
        mcCPools::FreeMessage(&original.message);
        EXPECT_TRUE(mcPoolsAllFree()) << c.name;
    }
}

}  // namespace

namespace {

// Numbers beyond their fields are refused when read, so that no wrapped
// value reaches the writer to be spelt with a sign no reader takes.
TEST(TextRoundTrip, NumbersBeyondTheirFieldsAreRefusedWhenRead) {
    const char* bodies[] = {
        "T=1{C=1{CT{nt/jit#3000000000}}}",  // an operand above 2^31 - 1
        "T=1{C=1{MF=A4444{M{ST=1{L{v=0\nc=IN IP4 10.0.0.1\nm=audio 4000 RTP/AVP 40000\n}}}}}}",  // payload type
        "T=1{C=1{MF=A4444{M{ST=1{O{nt/jit=-2147483649}}}}}}",
        "T=1{C=1{SC=ROOT{SV{V=200}}}}",
    };
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    static Parsed original;
    for (const char* body : bodies) {
        parseInto(original, std::string("MEGACO/1 [10.0.0.1]:2944\n") + body, config);
        EXPECT_FALSE(original.ok) << body;
        EXPECT_NE(std::strstr(original.error, "Number out of range"), nullptr) << body << ": " << original.error;
        mcCPools::FreeMessage(&original.message);
        EXPECT_TRUE(mcPoolsAllFree()) << body;
    }
}

// The values the number rules keep as text or as a float, and the largest
// values of the fields, are written so that they read back to the same record
// and the same text.
TEST(TextRoundTrip, NumbersReadBackAsTheyWereRead) {
    struct Case {
        const char* body;  // after the header line
        const char* written;  // fragment of the written text
    };
    const Case cases[] = {
        {"T=4294967295{C=4294967295{MF=A4444{M{ST=65535{O{tdmc/ec=1.2.3.4,tdmc/gain=0.2,nt/jit=-2147483648}}}}}}",
         "tdmc/ec=1.2.3.4"},
        {"T=1{C=1{MF=A4444{M{O{tdmc/ec=0123}}}}}", "tdmc/ec=0123"},
        {"T=1{C=1{MF=A4444{E=4294967295{dd/ce{ds=0916135551212}}}}}", "ds=0916135551212"},
        {"T=1{C=1{CT{nt/jit>2147483647}}}", "nt/jit>2147483647"},
        {"T=1{C=1{SC=ROOT{SV{AD=[1.2.3.4]:65535,DL=4294967295,V=127}}}}", "AD = [1.2.3.4]:65535,DL=4294967295,V=127"},
        {"P=1{C=1{AV=A4444{SA{rtp/pl=0.2,rtp/ps=4294967295,rtp/jit=40.,rtp/delay=0.000000000000000000000000000000000000000000001}}}}",
         "rtp/pl=0.2"},
        {"P=1{C=1{AV=A4444{SA{rtp/pl=340282346638528859811704183484516925440.0}}}}",
         "rtp/pl=340282346638528859811704183484516925440.0"},
        {"T=1{C=1{MF=A4444{M{ST=1{L{v=0\nc=IN IP4 10.0.0.1\nm=audio 65535 RTP/AVP 32767\na=rtpmap:32767 PCMU/8000\n}}}}}}",
         "RTP/AVP 32767"},
    };
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    static Parsed original, reread;
    for (const Case& c : cases) {
        parseInto(original, std::string("MEGACO/127 [10.0.0.1]:65535\n") + c.body, config);
        ASSERT_TRUE(original.ok) << c.body << ": " << original.error;
        const std::string first = synth(original.message, config);
        EXPECT_NE(first.find(c.written), std::string::npos) << c.body << ":\n" << first;
        parseInto(reread, first, config);
        ASSERT_TRUE(reread.ok) << reread.error << "\n" << first;
        EXPECT_EQ(mcjson::recordDifference(original.message, reread.message), "") << c.body;
        EXPECT_EQ(synth(reread.message, config), first) << c.body;
        mcCPools::FreeMessage(&reread.message);
        mcCPools::FreeMessage(&original.message);
        EXPECT_TRUE(mcPoolsAllFree()) << c.body;
    }
}

}  // namespace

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
        {"operand above 2^31 - 1", "T=1{C=1{CT{nt/jit#3000000000}}}", "Number out of range", nullptr},
        {"payload type above 32767", "T=1{C=1{MF=A4444{M{ST=1{L{v=0\nc=IN IP4 10.0.0.1\nm=audio 4000 RTP/AVP 40000\n}}}}}}",
         "Number out of range", nullptr},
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

namespace {

// Session descriptions whose read and write keep what they say: the
// written SDP holds the given fragments and none of the absent ones, and
// reads back to the same record, or, where only attribute lines that are not
// kept stood (the record's attribute flag then has no line to come from),
// to one that writes the same text.
TEST(TextRoundTrip, SdpKeepsWhatItSays) {
    struct Case {
        const char* name;
        const char* sdp;  // the lines of one Local descriptor
        std::vector<const char*> present;
        std::vector<const char*> absent;
        bool sameRecord = true;
    };
    const Case cases[] = {
        {"annex after a blank", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP 4\na=fmtp:4 bitrate=6.3; annexa=yes\n",
         {"a=fmtp:4 bitrate=6.3;annexa=yes\r\n"}, {"annexa=no"}},
        {"G.729 without fmtp", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP 96\na=rtpmap:96 G729/8000\n",
         {"a=rtpmap:96 G729/8000/1\r\n"}, {"annexb", "a=fmtp"}},
        {"AMR without mode set", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP 97\na=rtpmap:97 AMR/8000\n",
         {"a=rtpmap:97 AMR/8000/1\r\n"}, {"mode-set", "a=fmtp"}},
        {"AMR without mode set beside one with any", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP 97 98\n"
         "a=rtpmap:97 AMR/8000\na=rtpmap:98 AMR/8000\na=fmtp:98 mode-set=*\n",
         {"a=rtpmap:97 AMR/8000/1\r\na=rtpmap:98 AMR/8000/1\r\na=fmtp:98 mode-set=*\r\n"}, {"a=fmtp:97"}},
        {"unrecognised codec", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP 96\na=rtpmap:96 iLBC/8000\n",
         {"m=audio 4000 RTP/AVP 96\r\n"}, {"a=rtpmap", "UNKNOWN"}, false},
        {"codec name matched whole", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP 96\na=rtpmap:96 AMR-WB/16000\n",
         {"m=audio 4000 RTP/AVP 96\r\n"}, {"AMR"}, false},
        {"the media's own connection", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP 0\nc=IN IP4 2.2.2.2\n",
         {"c=IN IP4 2.2.2.2\r\n"}, {"1.1.1.1"}},
        {"runs of blanks in the media line", "v=0\nc=IN IP4 1.1.1.1\nm=audio 4000 RTP/AVP  4\n",
         {"m=audio 4000 RTP/AVP 4\r\n"}, {}},
        {"escaped brace in an attribute", "v=0\na=x:\\}, Remote {\nc=IN IP4 1.1.1.1\n",
         {"L{\n\r\nv=0\r\nc=IN IP4 1.1.1.1\r\n}"}, {"R{"}, false},
        {"image media line", "v=0\nc=IN IP4 1.1.1.1\nm=image 4000 udptl t38\n",
         {"m=image 4000 udptl t38\r\n"}, {"RTP/AVP"}},
    };
    ksTParseUtilData& config = callFlowConfig();
    mcCPools::Init(100, 1);
    static Parsed original, reread;
    for (const Case& c : cases) {
        parseInto(original, std::string("MEGACO/1 [10.0.0.1]:2944\nT=1{C=1{MF=A4444{M{ST=1{L{\n") + c.sdp + "}}}}}}",
                  config);
        ASSERT_TRUE(original.ok) << c.name << ": " << original.error;
        const std::string first = synth(original.message, config);
        for (const char* fragment : c.present) EXPECT_NE(first.find(fragment), std::string::npos) << c.name << ":\n" << first;
        for (const char* fragment : c.absent) EXPECT_EQ(first.find(fragment), std::string::npos) << c.name << ":\n" << first;
        parseInto(reread, first, config);
        ASSERT_TRUE(reread.ok) << c.name << ": " << reread.error;
        if (c.sameRecord) {
            EXPECT_EQ(mcjson::recordDifference(original.message, reread.message), "") << c.name;
        }
        EXPECT_EQ(synth(reread.message, config), first) << c.name;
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
        {"T=1{C=1{SC=ROOT{SV{AD=[1.2.3.4]:65535,DL=4294967295,V=99}}}}", "AD = [1.2.3.4]:65535,DL=4294967295,V=99"},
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
        parseInto(original, std::string("MEGACO/99 [10.0.0.1]:65535\n") + c.body, config);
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

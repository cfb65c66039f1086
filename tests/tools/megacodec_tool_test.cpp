#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/megaco_codec.h"
#include "ber/ber_call_flow.h"
#include "support/reader_fixture.h"
#include "tools/record_json.h"

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string drain(int fd) {
    std::string data;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    close(fd);
    return data;
}

// Runs the tool as a user would: arguments, standard input, and the three
// things a script looks at.
Result runTool(const std::vector<std::string>& args, const std::string& input = "") {
    // The tool may exit before it reads its input; a write to the closed
    // pipe must then fail rather than kill the test program.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        std::string tool = MEGACODEC_TOOL_PATH;
        argv.push_back(tool.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    std::thread feeder([&] {
        size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = write(in[1], input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(in[1]);
    });
    Result r;
    std::thread errReader([&] { r.err = drain(err[0]); });
    r.out = drain(out[0]);
    errReader.join();
    feeder.join();
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string example(const char* name) {
    std::ifstream in(std::string(MEGACODEC_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the library itself writes for a message text, with the tool's
// default configuration.
std::string librarySynth(const std::string& message) {
    mcParseUtilsInit(0, 0);
    static ksTParseUtilData config;
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    mcCPools::Init(100, 1);
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    int seen = 0;
    std::string result = "(parse failed)";
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        &msg, message, mcreadertest::InputForm::text, [&](mcTMegacoMessage* m, char* input, int32_t, char* error) {
            return mcParser(m, input, error, &config, &seen, ksSDPNetIN);
        });
    if (run.result) {
        static char out[mcSynthLimit + 1];
        char synthError[128] = "";
        const int n = MegacoSynth(&msg, out, &config, synthError, 0);
        result = n > 0 ? std::string(out, static_cast<size_t>(n - 1)) : std::string("(synth failed)");
    }
    mcCPools::FreeMessage(&msg);
    return result;
}

TEST(MegacodecTool, TextToTextIsExactlyTheWritersOutput) {
    const std::string msg = example("02-mgc-servicechange-reply-9998.txt");
    const Result r = runTool({"-"}, msg);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, librarySynth(msg));
    // A file argument reads the same as standard input.
    const Result f = runTool({std::string(MEGACODEC_EXAMPLES_DIR) + "/02-mgc-servicechange-reply-9998.txt"});
    EXPECT_EQ(f.out, r.out);
}

TEST(MegacodecTool, JsonRoundTripGivesTheWritersText) {
    // Every call-flow message that the parser reads (03, 07 and 11 are
    // refused by design).
    for (const char* name :
         {"01-mg1-servicechange-9998.txt", "02-mgc-servicechange-reply-9998.txt", "04-mg1-modify-reply-9999.txt",
          "05-mg1-notify-offhook-10000.txt", "06-mgc-notify-reply-10000.txt", "08-mg1-modify-reply-10001.txt",
          "09-mg1-notify-digits-10002.txt", "10-mgc-notify-reply-10002.txt", "12-mg1-add-reply-10003.txt",
          "13-mgc-add-50003.txt", "14-mg2-add-reply-50003.txt"}) {
        const std::string msg = example(name);
        const Result json = runTool({"--to", "json"}, msg);
        ASSERT_EQ(json.status, 0) << name << ": " << json.err;
        ASSERT_FALSE(json.out.empty());
        EXPECT_EQ(json.out.back(), '\n');
        const Result text = runTool({"--from", "json"}, json.out);
        ASSERT_EQ(text.status, 0) << name << ": " << text.err;
        EXPECT_EQ(text.out, librarySynth(msg)) << name;
        // JSON to record to JSON is the identity.
        const Result again = runTool({"--from", "json", "--to", "json"}, json.out);
        EXPECT_EQ(again.out, json.out) << name;
    }
}

TEST(MegacodecTool, RefusedMessageReportsTheLibrarysText) {
    const Result r = runTool({"--to", "none"}, "MEGACO/1 [1.2.3.4]:5 Transaction = 9 {");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.front(), '"');
    EXPECT_NE(r.err.find("ParseErr at L:1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);

    const Result ok = runTool({"--to", "none"}, example("06-mgc-notify-reply-10000.txt"));
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "");
}

TEST(MegacodecTool, UsageAndInputErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--from", "xml"},
        {"--to", "bin"},
        {"--from", "octets"},
        {"--variant", "3"},
        {"--variant", "compactly"},
        {"--id-bits", "0"},
        {"--id-bits", "24,8"},
        {"--id-bits", "16,"},
        {"--id-bits", "x"},
        {"--network", "XX"},
        {"--template", "7=x*"},
        {"--template", "1=a*b*c"},
        {"--pools", "9000,1"},
        {"--pools", "ten"},
        {"/nonexistent/message.txt"},
        {"--bogus"},
    };
    for (const auto& args : cases) {
        const Result r = runTool(args, "MEGACO/1 [1.2.3.4] P=1{C=-{}}");
        EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("megacodec: ", 0), 0u) << r.err;
    }
    const Result nul = runTool({}, std::string("MEGACO/1 [1.2.3.4]\0 P=1{C=-{}}", 30));
    EXPECT_EQ(nul.status, 2);
    const Result help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
}

TEST(MegacodecTool, MalformedJsonNamesThePath) {
    const Result json = runTool({"--to", "json"}, example("06-mgc-notify-reply-10000.txt"));
    ASSERT_EQ(json.status, 0) << json.err;
    const mcjson::Json doc = mcjson::Json::parse(json.out);
    struct Case {
        std::string pointer;
        mcjson::Json value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/transactions/0/transactionId", "x", "$.transactions[0].transactionId: expected an integer\n"},
        {"/mId/bogus", 1, "$.mId.bogus: unknown key\n"},
        {"/transactionCount", 3, "$.transactions: expected exactly 3 entries (transactionCount)\n"},
    };
    for (const Case& c : cases) {
        mcjson::Json bad = doc;
        bad[mcjson::Json::json_pointer(c.pointer)] = c.value;
        const Result r = runTool({"--from", "json"}, bad.dump());
        EXPECT_EQ(r.status, 1) << c.pointer;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.expected);
    }
    // A missing key reads as 0, and version 0 has no text form.
    mcjson::Json missing = doc;
    missing.erase("version");
    const Result noVersion = runTool({"--from", "json"}, missing.dump());
    EXPECT_EQ(noVersion.status, 1);
    EXPECT_EQ(noVersion.err, "\"Illegal version\"\n");
    EXPECT_EQ(runTool({"--from", "json"}, "{\"version\":1,\"version\":1}").err, "$.version: repeated key\n");
    EXPECT_EQ(runTool({"--from", "json"}, "[1,").status, 1);
}

// ---- the binary encoding ----------------------------------------------------

std::string octets(const bertree::Octets& o) { return std::string(o.begin(), o.end()); }

std::string hexOf(const std::string& octets, const char* separator) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) out += separator;
        out.push_back(kDigits[static_cast<unsigned char>(octets[i]) >> 4]);
        out.push_back(kDigits[static_cast<unsigned char>(octets[i]) & 15]);
    }
    return out;
}

// Messages the text reader and the binary writer both take.
const char* const kBinaryWritable[] = {
    "MEGACO/1 [1.2.3.4] ER=400{\"Bad\"}",
    "MEGACO/1 [1.2.3.4] T=3{C=-{}}",
    "MEGACO/1 [1.2.3.4]:2944 K{1,3-8}",
};

TEST(MegacodecTool, TextToBinaryAndBack) {
    for (const char* text : kBinaryWritable) {
        const Result binary = runTool({"--to", "binary"}, text);
        ASSERT_EQ(binary.status, 0) << text << binary.err;
        EXPECT_EQ(binary.err, "");
        const Result hex = runTool({"--to", "hex"}, text);
        ASSERT_EQ(hex.status, 0) << text << hex.err;
        // Lower-case pairs separated by single blanks, then one line feed.
        EXPECT_EQ(hex.out, hexOf(binary.out, " ") + "\n") << text;
        const Result fromBinary = runTool({"--from", "binary"}, binary.out);
        ASSERT_EQ(fromBinary.status, 0) << text << fromBinary.err;
        EXPECT_EQ(fromBinary.out, librarySynth(text)) << text;
        // Hex in upper case, with line breaks or with no white space at all.
        std::string upper = hexOf(binary.out, "\r\n\t ");
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& form : {hex.out, upper, hexOf(binary.out, "")}) {
            const Result fromHex = runTool({"--from", "hex"}, form);
            ASSERT_EQ(fromHex.status, 0) << form << fromHex.err;
            EXPECT_EQ(fromHex.out, fromBinary.out) << form;
        }
        // Binary to binary gives the writer's octets again.
        EXPECT_EQ(runTool({"--from", "binary", "--to", "binary"}, binary.out).out, binary.out) << text;
    }
}

// The call flow through the binary encoding and back gives the writer's
// text, in each variant the binary writer takes the message in (a profile
// name that is not two octets is written in variant 2 only).
TEST(MegacodecTool, CallFlowThroughBinaryInEveryVariant) {
    const std::vector<std::string> all = {"0", "2", "compact"};
    const struct Case {
        const char* name;
        std::vector<std::string> variants;
    } cases[] = {
        {"01-mg1-servicechange-9998.txt", {"2"}},    {"02-mgc-servicechange-reply-9998.txt", {"2"}},
        {"04-mg1-modify-reply-9999.txt", all},       {"05-mg1-notify-offhook-10000.txt", all},
        {"06-mgc-notify-reply-10000.txt", all},      {"08-mg1-modify-reply-10001.txt", all},
        {"09-mg1-notify-digits-10002.txt", all},     {"10-mgc-notify-reply-10002.txt", all},
        {"12-mg1-add-reply-10003.txt", all},         {"13-mgc-add-50003.txt", all},
        {"14-mg2-add-reply-50003.txt", all},
    };
    for (const Case& c : cases) {
        const std::string msg = example(c.name);
        for (const std::string& variant : c.variants) {
            const Result binary = runTool({"--variant", variant, "--to", "binary"}, msg);
            ASSERT_EQ(binary.status, 0) << c.name << " " << variant << ": " << binary.err;
            const Result text = runTool({"--variant", variant, "--from", "binary"}, binary.out);
            ASSERT_EQ(text.status, 0) << c.name << " " << variant << ": " << text.err;
            EXPECT_EQ(text.out, librarySynth(msg)) << c.name << " " << variant;
        }
    }
}

TEST(MegacodecTool, BinaryReadsFeedJsonAndText) {
    mcParseUtilsInit(0, 0);
    const std::string notify = octets(bertree::encode(bertest::notify10000()));
    const Result json = runTool({"--from", "binary", "--to", "json"}, notify);
    ASSERT_EQ(json.status, 0) << json.err;
    const mcjson::Json doc = mcjson::Json::parse(json.out);
    EXPECT_EQ(doc["transactions"][0]["transactionId"], 10000);
    const Result text = runTool({"--from", "binary"}, notify);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("A4444"), std::string::npos) << text.out;
    // The identifier bits as one 24-bit field: field 1, value 4444 read as one number.
    const Result wide = runTool({"--from", "binary", "--id-bits", "24,0"}, notify);
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_NE(wide.out.find("A69980"), std::string::npos) << wide.out;
}

TEST(MegacodecTool, VariantReachesTheBinaryReader) {
    using namespace bertree;
    // A service change profile as one text, the form of variant 2.
    const std::string sc = octets(encode(bertest::callFlowMessage(
        bertest::kMg1, -1,
        bertest::request(1, 0, {bertest::commandRequest(7, {bertest::rootList(),
                                                            seq(ctx(1), {seq(ctx(3), {text(ctx(0), "ResGW/1")})})})}))));
    const Result two = runTool({"--from", "binary", "--variant", "2"}, sc);
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_NE(two.out.find("ResGW/1"), std::string::npos) << two.out;
    const Result zero = runTool({"--from", "binary"}, sc);
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("Illegal profile name"), std::string::npos) << zero.err;
}

TEST(MegacodecTool, RefusedBinaryReportsTheLibrarysText) {
    const Result r = runTool({"--from", "hex", "--to", "none"}, "31 00");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\"ParseErr at L:1 C:3 Illegal MEGACO command  Char is: \\x00\"\n");
    const Result empty = runTool({"--from", "binary", "--to", "none"}, "");
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("Wrong message format: Exceeded defined length"), std::string::npos);
}

TEST(MegacodecTool, InvalidHexExitsWithTwo) {
    for (const char* input : {"3", "30 0", "3 0", "zz", "30:00", "0x30"}) {
        const Result r = runTool({"--from", "hex"}, input);
        EXPECT_EQ(r.status, 2) << input;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("megacodec: the input is not hex", 0), 0u) << r.err;
    }
}

TEST(MegacodecTool, JsonCarriesReadableNamesUnlessPlain) {
    const std::string msg = example("05-mg1-notify-offhook-10000.txt");
    const Result readable = runTool({"--to", "json"}, msg);
    ASSERT_EQ(readable.status, 0) << readable.err;
    for (const char* part : {R"("id":536875356,"_id":"A4444")", R"("packageId":7,"_packageId":"al")",
                             R"("eventId":5,"_eventId":"of")", R"("ip4":2088533214,"_ip4":"124.124.124.222")",
                             R"("transactionType":0,"_transactionType":"request")"})
        EXPECT_NE(readable.out.find(part), std::string::npos) << part;
    const Result plain = runTool({"--to", "json", "--json-plain"}, msg);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("\"_"), std::string::npos) << plain.out;
    // Both read back to the same text.
    EXPECT_EQ(runTool({"--from", "json"}, plain.out).out, runTool({"--from", "json"}, readable.out).out);
    EXPECT_EQ(runTool({"--from", "json", "--to", "json"}, plain.out).out, readable.out);
}

TEST(MegacodecTool, JsonPastTheSizeOrDepthLimitIsRefused) {
    struct Case {
        const char* what;
        std::string input;
        std::string err;
    };
    std::string deep;
    for (int i = 0; i < 87000; ++i) deep += "{\"a\":";
    deep += "0";
    for (int i = 0; i < 87000; ++i) deep += ",\"b\":1}";
    const Case cases[] = {
        {"deep", deep, "$" + [] {
             std::string p;
             for (int i = 0; i < mcjson::kMaxNestingDepth; ++i) p += ".a";
             return p;
         }() + ": nested deeper than the limit of 64 levels\n"},
        {"large", "[" + std::string(8 * mcjson::kMaxInputBytes, ' ') + "]", "$: longer than the limit of " + std::to_string(mcjson::kMaxInputBytes) + " bytes\n"},
    };
    for (const Case& c : cases) {
        const Result r = runTool({"--from", "json"}, c.input);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// Between the encodings the record's encoding-dependent fields change form:
// the octets carry the domain name without its brackets, the error text
// without its quotation marks and the brief signal type as 0; read back,
// the text is the writer's text of the input, and JSON, which holds the text
// form, is the same from either encoding.
TEST(MegacodecTool, EncodingsMeetThroughTheRecordConversion) {
    const std::string error = "MEGACO/1 <mgc.example.net>:2944 ER=400{\"Bad request\"}";
    const Result errorOctets = runTool({"--to", "binary"}, error);
    ASSERT_EQ(errorOctets.status, 0) << errorOctets.err;
    EXPECT_NE(errorOctets.out.find(std::string("\x80\x0fmgc.example.net", 17)), std::string::npos);
    EXPECT_NE(errorOctets.out.find("\x81\x0b" "Bad request"), std::string::npos);
    EXPECT_EQ(runTool({"--from", "binary"}, errorOctets.out).out, librarySynth(error));

    const std::string brief = "MEGACO/1 [1.2.3.4] T=1{C=-{MF=A4444{SG{cg/rt{SY=BR}}}}}";
    const Result briefOctets = runTool({"--to", "binary"}, brief);
    ASSERT_EQ(briefOctets.status, 0) << briefOctets.err;
    EXPECT_NE(briefOctets.out.find(std::string("\x82\x01\x00", 3)), std::string::npos)
        << hexOf(briefOctets.out, " ");
    EXPECT_EQ(runTool({"--from", "binary"}, briefOctets.out).out, librarySynth(brief));

    for (const std::string& text : {error, brief}) {
        const Result json = runTool({"--to", "json"}, text);
        const Result binary = runTool({"--to", "binary"}, text);
        EXPECT_EQ(runTool({"--from", "binary", "--to", "json"}, binary.out).out, json.out) << text;
        EXPECT_EQ(runTool({"--from", "json", "--to", "binary"}, json.out).out, binary.out) << text;
        // JSON of the binary form: the record as the binary reader filled it,
        // and read back as that form.
        const Result binaryJson = runTool({"--from", "binary", "--to", "json", "--json-form", "binary"}, binary.out);
        EXPECT_NE(binaryJson.out, json.out) << text;
        EXPECT_EQ(runTool({"--from", "json", "--json-form", "binary"}, binaryJson.out).out, librarySynth(text));
        EXPECT_EQ(runTool({"--from", "json", "--to", "binary", "--json-form", "binary"}, binaryJson.out).out,
                  binary.out);
    }
    const mcjson::Json briefRecord = mcjson::Json::parse(
        runTool({"--from", "binary", "--to", "json", "--json-form", "binary"}, briefOctets.out).out);
    EXPECT_NE(briefRecord.dump().find("\"signalType\":0"), std::string::npos) << briefRecord.dump();
    EXPECT_EQ(runTool({"--json-form", "neither"}, brief).status, 2);
}

// A binary input whose profile name is a number has no text form, and its
// JSON in the binary form shows it.
TEST(MegacodecTool, BinaryProfileNumberIsShownInTheBinaryForm) {
    mcParseUtilsInit(0, 0);
    const std::string sc = octets(bertree::encode(bertest::serviceChange9998()));
    const Result text = runTool({"--from", "binary", "--to", "json"}, sc);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, "\"Illegal profile name\"\n");
    const Result binary = runTool({"--from", "binary", "--to", "json", "--json-form", "binary"}, sc);
    ASSERT_EQ(binary.status, 0) << binary.err;
    EXPECT_NE(binary.out.find("\"name\":\"1\""), std::string::npos) << binary.out;
}

TEST(MegacodecTool, ValueWithoutABinaryFormIsRefused) {
    const std::string mtp = "MEGACO/1 MTP{0012} T=1{C=-{}}";
    for (const char* to : {"binary", "hex"}) {
        const Result r = runTool({"--to", to}, mtp);
        EXPECT_EQ(r.status, 1) << to;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "\"Illegal MTP address\"\n");
    }
    // The text form itself is fine, and validation converts nothing.
    EXPECT_EQ(runTool({}, mtp).status, 0);
    EXPECT_EQ(runTool({"--to", "none"}, mtp).status, 0);
}

// ---- the command line --------------------------------------------------------

std::string examplePath(const char* name) { return std::string(MEGACODEC_EXAMPLES_DIR) + "/" + name; }

// A file of the test's own, removed when the test ends.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& content) {
        path = testing::TempDir() + "megacodec_tool_XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd >= 0) {
            if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) path.clear();
            close(fd);
        }
    }
    ~TempFile() { unlink(path.c_str()); }
};

// Every option with its value, before, after and around the file, with
// --opt value and --opt=value: the same conversion each time.
TEST(MegacodecTool, OptionsAndFileInAnyOrder) {
    const std::string file = examplePath("05-mg1-notify-offhook-10000.txt");
    const std::vector<std::string> options = {"--template", "0=A*", "--template", "1=B*", "--to",      "json",
                                              "--network",  "IN",   "--pools",    "100,1", "--variant", "0",
                                              "--id-bits",  "16,8", "--init-mode", "0",    "--json-form", "text",
                                              "--from",     "text"};
    std::vector<std::string> joined;
    for (size_t i = 0; i < options.size(); i += 2) joined.push_back(options[i] + "=" + options[i + 1]);
    const auto with = [](std::vector<std::string> args, size_t at, const std::string& file) {
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(at), file);
        return args;
    };
    const Result reference = runTool({"--to", "json"}, example("05-mg1-notify-offhook-10000.txt"));
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::vector<std::vector<std::string>> cases = {
        with(options, 0, file),  with(options, options.size(), file), with(options, 2, file),
        with(options, 1 + 1, file), with(joined, 0, file), with(joined, joined.size(), file),
        with(joined, 3, file),   {"--json-plain", file, "--aas-apart", "--to", "json"},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const Result r = runTool(cases[c]);
        EXPECT_EQ(r.status, 0) << c << ": " << r.err;
        EXPECT_EQ(r.err, "") << c;
        if (c + 1 < cases.size()) {
            EXPECT_EQ(r.out, reference.out) << c;
        }
    }
    // A repeated option takes one value each time: the last template 0 counts.
    const Result last = runTool({"--template", "0=Q*", "--template", "0=A*", file});
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(last.out, runTool({file}).out);
    EXPECT_NE(runTool({"--template", "0=A*", "--template", "0=Q*", file}).out.find("UNDEFINED"), std::string::npos);
}

TEST(MegacodecTool, UnreadableFileIsAnInputError) {
    struct Case {
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {MEGACODEC_EXAMPLES_DIR, std::string("megacodec: cannot read ") + MEGACODEC_EXAMPLES_DIR + ": Is a directory\n"},
        {"/nonexistent/message.txt", "megacodec: cannot open /nonexistent/message.txt: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        for (const char* from : {"text", "json", "binary", "hex"}) {
            const Result r = runTool({"--from", from, c.file});
            EXPECT_EQ(r.status, 2) << c.file << " " << from;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.err);
        }
    }
}

TEST(MegacodecTool, VersionAndHelp) {
    const Result version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    char board[32] = "";
    fngetBoardVersion(board);
    const size_t firstLine = version.out.find('\n');
    ASSERT_NE(firstLine, std::string::npos) << version.out;
    EXPECT_EQ(version.out.rfind("megacodec ", 0), 0u) << version.out;
    EXPECT_GT(firstLine, std::strlen("megacodec 0.0"));
    EXPECT_EQ(version.out.substr(firstLine + 1), "board version " + std::string(board) + "\n");
    // --help explains what the README explains.
    const Result help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"Default templates: 0=A* 1=B* 2=C* 3=conf/audpool*/* 4=BCT/audpool*/*",
                             "'*' where a decimal field stands", "'?' where any one character stands",
                             "L nonzero gives 3 x (N + 60) long-value buffers", "--init-mode", "\"ds0\"",
                             "before its own c= line", "JSON Lines", "--strict"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

// Several files: each converted in turn, JSON one object per line, every
// line on standard error naming its file, the worst status returned.
TEST(MegacodecTool, SeveralFilesInOneCall) {
    const std::string a = examplePath("05-mg1-notify-offhook-10000.txt");
    const std::string b = examplePath("06-mgc-notify-reply-10000.txt");
    const TempFile refused("MEGACO/1 [1.2.3.4] Transaction = 9 {");
    const TempFile notHex("zz");
    const std::string jsonA = runTool({"--to", "json", a}).out;
    const std::string jsonB = runTool({"--to", "json", b}).out;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::vector<std::string> errLines;  // each a prefix of one line of standard error
    };
    const Case cases[] = {
        {{"--to", "json", a, b}, 0, jsonA + jsonB, {}},
        {{a, "--to", "json", refused.path, b}, 1, jsonA + jsonB, {refused.path + ": \"ParseErr at L:1"}},
        {{"--to", "json", a, MEGACODEC_EXAMPLES_DIR, refused.path},
         2,
         jsonA,
         {std::string(MEGACODEC_EXAMPLES_DIR) + ": megacodec: cannot read " + MEGACODEC_EXAMPLES_DIR,
          refused.path + ": \"ParseErr"}},
        {{"--from", "hex", "--to", "none", notHex.path, notHex.path}, 2, "",
         {notHex.path + ": megacodec: the input is not hex", notHex.path + ": megacodec: the input is not hex"}},
        {{a, b}, 0, runTool({a}).out + "\n" + runTool({b}).out + "\n", {}},
    };
    for (const Case& c : cases) {
        const Result r = runTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.back();
        std::vector<std::string> lines;
        std::stringstream err(r.err);
        for (std::string line; std::getline(err, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), c.errLines.size()) << r.err;
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(c.errLines[i], 0), 0u) << lines[i];
    }
}

// A name that fits no template reads as UNDEFINED: a warning naming it and
// its place, or with --strict a refusal.
TEST(MegacodecTool, NameOutsideTheTemplatesWarnsOrIsRefused) {
    const std::string one = "MEGACO/1 [1.2.3.4] T=1{C=-{MF=X9{M{ST=1{O{MO=SR}}}}}}";
    const std::string two = "MEGACO/1 [1.2.3.4] T=1{C=-{MF=A1{M{ST=1{O{MO=SR}}}},MF=Y7{M{ST=1{O{MO=SR}}}}}}";
    const std::string first = "$.transactions[0].actions[0].commands[0].terminationId";
    const std::string second = "$.transactions[0].actions[0].commands[1].terminationId";
    const std::string warning = "megacodec: warning: ";
    const std::string single = "a termination name fits no template (written UNDEFINED): ";
    const std::string several = "termination names fit no template (written UNDEFINED): ";
    struct Case {
        std::string input;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {one, {"--to", "none"}, 0, warning + single + "X9 at " + first + "\n"},
        {one, {"--strict"}, 1, single + "X9 at " + first + "\n"},
        {two, {"--strict", "--to", "json"}, 1, single + "Y7 at " + second + "\n"},
        {two, {"--template", "1=Y*", "--strict"}, 0, ""},
        // Any character but those that end a name belongs to it.
        {"MEGACO/1 [1.2.3.4] T=1{C=-{MF=X-9=a\"{M{ST=1{O{MO=SR}}}},MF=Y\"{M{ST=1{O{MO=SR}}}}}}", {"--strict"}, 1,
         several + "X-9=a\" at " + first + ", Y\" at " + second + "\n"},
        {one, {"--template", "2=X*", "--strict"}, 0, ""},
        // The same name twice, a quoted text that fits no template, and a
        // topology before the commands: each name beside its own place.
        {"MEGACO/1 [1.2.3.4] T=1{C=-{MF=X9{M{ST=1{O{MO=SR}}}},MF=X9{M{ST=1{O{MO=SR}}}}}}",
         {"--to", "none"}, 0, warning + several + "X9 at " + first + ", X9 at " + second + "\n"},
        {"MEGACO/1 [1.2.3.4] T=1{C=1{TP{X2,A3,isolate},MF=Q1{E=1{al/of}},SC=ROOT{SV{MT=RS,RE=\"Z8\"}}}}",
         {"--strict", "--to", "none"}, 1,
         several + "X2 at $.transactions[0].actions[0].contextRequest.properties.properties[0].triplets[0].from, Q1 at " +
             first + "\n"},
    };
    for (const Case& c : cases) {
        const Result r = runTool(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
        EXPECT_EQ(r.out.empty(), c.status != 0 || c.args[1] == "none") << r.out;
    }
    // Without --strict the message is written as the writer names it. From
    // JSON the same check applies; the record holds no name, so only the
    // place is given.
    const Result written = runTool({}, one);
    EXPECT_NE(written.out.find("Modify = UNDEFINED"), std::string::npos) << written.out;
    const Result json = runTool({"--to", "json"}, one);
    const Result fromJson = runTool({"--from", "json", "--strict"}, json.out);
    EXPECT_EQ(fromJson.status, 1);
    EXPECT_EQ(fromJson.err, single + first + "\n");
}

}  // namespace

/*
 * Starts the command-line tool as a child process and checks its exit status, standard output and
 * standard error. Expected texts mostly come from librarySynth, which parses and writes the same
 * message inside the test program, so the tool is held to the library and not to copied literals.
 * Many tests chain runs, feeding the output of one as input to the next, to carry a message
 * through text, JSON, hex and binary and back. Status 1 stands for input refused by a reader, a
 * writer or the JSON conversion, and 2 for bad arguments, an unreadable file or input that is not
 * in the stated form.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

// The status stays -1 when the pipes cannot be made or the tool does not exit normally, so it
// cannot be mistaken for a real exit status.
struct Result {
    int status = -1;
    std::string out, err;
};

// Reads until end of file or an error, then closes the descriptor, which the caller must not use
// again. End of file arrives when the last copy of the pipe's write end has been closed.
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
    // In each pair, element 0 is the end to read from and element 1 the end to write to.
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // From here to execv the code runs in the child: the three pipes take the places of its
        // standard streams.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The originals must go once they are duplicated. If the child kept in[1], it would hold
        // open the write end of its own standard input and never see the end of it.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        std::string tool = MEGACODEC_TOOL_PATH;
        argv.push_back(tool.data());
        // execv wants pointers to modifiable characters and args is constant, hence the copy. It
        // must not change size after this point, because argv points into its strings.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and the stream buffers inherited
        // from the test program, which would otherwise run or be flushed twice; 127 is the status
        // a shell gives for a command it cannot find.
        _exit(127);
    }
    // The parent gives up the child's ends. With out[1] or err[1] still open here, drain would
    // wait for an end of file that never comes.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Input is fed from a separate thread while both outputs are being read. A pipe holds a
    // limited amount, so writing all the input first could block forever against a tool that is
    // itself blocked on a full output pipe.
    std::thread feeder([&] {
        size_t done = 0;
        while (done < input.size()) {
            // A write may take just part of the data, so the loop continues from where the last
            // one stopped.
            const ssize_t n = write(in[1], input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Closing the pipe is what tells the tool that its input is complete.
        close(in[1]);
    });
    Result r;
    std::thread errReader([&] { r.err = drain(err[0]); });
    r.out = drain(out[0]);
    // r.err belongs to the reader thread until this join; it must not be returned before that.
    errReader.join();
    feeder.join();
    int status = 0;
    // The wait comes after both outputs have been drained, since a tool blocked on a full pipe
    // would not exit. A tool ended by a signal gives -1.
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Opened in binary mode so that line ends arrive unchanged. A file that cannot be opened gives an
// empty string, not an error.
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
    // The escaped question marks stand for plain ones. Unescaped, the two before the slash would
    // form a trigraph with it and could be read as a backslash.
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    mcCPools::Init(100, 1);
    static mcTMegacoMessage msg;
    // The record is static and used again by each call, so what the last message left in it has to
    // be cleared before parsing.
    std::memset(&msg, 0, sizeof msg);
    int seen = 0;
    // A failure is returned as text, so the comparison in the calling test fails and shows what
    // went wrong.
    std::string result = "(parse failed)";
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        &msg, message, mcreadertest::InputForm::text, [&](mcTMegacoMessage* m, char* input, int32_t, char* error) {
            return mcParser(m, input, error, &config, &seen, ksSDPNetIN);
        });
    if (run.result) {
        static char out[mcSynthLimit + 1];
        char synthError[128] = "";
        // The returned length counts one octet more than the text, so the string takes n - 1
        // characters.
        const int n = MegacoSynth(&msg, out, &config, synthError, 0);
        result = n > 0 ? std::string(out, static_cast<size_t>(n - 1)) : std::string("(synth failed)");
    }
    // Reached after a failed parse or write as well, so the message is released on every path. The
    // result is already a copy by then.
    mcCPools::FreeMessage(&msg);
    return result;
}

TEST(MegacodecTool, TextToTextIsExactlyTheWritersOutput) {
    const std::string msg = example("02-mgc-servicechange-reply-9998.txt");
    // The dash stands for standard input, and with no other option both the input and the output
    // are text.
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
        // JSON output ends in a line feed. Text output has none added, since it must equal the
        // library's text exactly.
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
    // The message stops after an open brace, so the parser has to refuse it. With the output set
    // to none the tool validates and writes nothing.
    const Result r = runTool({"--to", "none"}, "MEGACO/1 [1.2.3.4]:5 Transaction = 9 {");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.front(), '"');
    EXPECT_NE(r.err.find("ParseErr at L:1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    // The first line feed is also the last character, so the whole report is a single line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);

    const Result ok = runTool({"--to", "none"}, example("06-mgc-notify-reply-10000.txt"));
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "");
}

TEST(MegacodecTool, UsageAndInputErrorsExitWithTwo) {
    // Near misses matter here: bin and octets are not accepted for binary, and 24,8 is refused
    // although 24,0 is a valid split in a later test. A file that does not exist counts as an
    // input error and also gives 2.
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
        // rfind with position 0 tries the start of the string and nowhere else, so this checks
        // that the message begins with the program name.
        EXPECT_EQ(r.err.rfind("megacodec: ", 0), 0u) << r.err;
    }
    // The length is given because the text contains a null: 18 characters, the null and 11 more
    // make 30. Without it the string would end at the null and the case would test nothing.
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
    // Each case changes one value of a good document. Assigning to /mId/bogus creates that key,
    // and a wrong transactionCount is reported at the list that does not match it, not at the
    // count.
    const std::vector<Case> cases = {
        {"/transactions/0/transactionId", "x", "$.transactions[0].transactionId: expected an integer\n"},
        {"/mId/bogus", 1, "$.mId.bogus: unknown key\n"},
        {"/transactionCount", 3, "$.transactions: expected exactly 3 entries (transactionCount)\n"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the errors do not add up.
        mcjson::Json bad = doc;
        bad[mcjson::Json::json_pointer(c.pointer)] = c.value;
        const Result r = runTool({"--from", "json"}, bad.dump());
        EXPECT_EQ(r.status, 1) << c.pointer;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.expected);
    }
    mcjson::Json missing = doc;
    missing.erase("version");
    EXPECT_EQ(runTool({"--from", "json"}, missing.dump()).err, "$.version: missing key\n");
    // JSON that breaks off is a refused message with status 1, whereas input that is not hex gives
    // 2.
    EXPECT_EQ(runTool({"--from", "json"}, "[1,").status, 1);
}

// ---- the binary encoding ----------------------------------------------------

std::string octets(const bertree::Octets& o) { return std::string(o.begin(), o.end()); }

// The separator goes between pairs and not after the last one, so the caller adds a final line
// feed where it needs one.
std::string hexOf(const std::string& octets, const char* separator) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) out += separator;
        // The cast keeps octets from 0x80 up positive: 0x9f must give the indexes 9 and 15, while
        // a negative char would be shifted to an index before the table.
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
        // toupper is defined for unsigned char values, hence the cast. It leaves the white space
        // between the pairs alone.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The tool's own output, the upper-case form with mixed white space and the form without
        // any must all read as the same octets.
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
            // The octets depend on the variant and the reader is told which to expect, so both
            // runs get the same option.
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
    // By default the name shows the value 4444 alone. Read as one field, the 1 above the 16 value
    // bits counts as 65536, and 65536 + 4444 = 69980.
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
    // The same octets without the option: the default variant does not take a profile in this
    // form, so the first run succeeds because of the option and not because of the data.
    const Result zero = runTool({"--from", "binary"}, sc);
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("Illegal profile name"), std::string::npos) << zero.err;
}

TEST(MegacodecTool, RefusedBinaryReportsTheLibrarysText) {
    // This is well-formed hex, an empty BER set, so it gets past the hex check and is refused by
    // the binary reader with status 1.
    const Result r = runTool({"--from", "hex", "--to", "none"}, "31 00");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\"ParseErr at L:1 C:3 Illegal MEGACO command  Char is: \n");
    const Result empty = runTool({"--from", "binary", "--to", "none"}, "");
    // Empty input is not a usage error either: the reader gets it and reports the missing length.
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("Wrong message format: Exceeded defined length"), std::string::npos);
}

TEST(MegacodecTool, InvalidHexExitsWithTwo) {
    // An odd number of digits, a blank inside a pair, other characters, colons as separators and a
    // 0x prefix are all refused. White space is accepted between whole pairs.
    for (const char* input : {"3", "30 0", "3 0", "zz", "30:00", "0x30"}) {
        const Result r = runTool({"--from", "hex"}, input);
        EXPECT_EQ(r.status, 2) << input;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("megacodec: the input is not hex", 0), 0u) << r.err;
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
    // A context tag 0, the length 15 and the bare name: with the angle brackets the length would
    // be 17.
    EXPECT_NE(errorOctets.out.find(std::string("\x80\x0fmgc.example.net", 17)), std::string::npos);
    // The length 11 covers the words without their quotation marks. The literal is split because
    // B, a and d are hex digits and would otherwise be taken into the \x0b escape.
    EXPECT_NE(errorOctets.out.find("\x81\x0b" "Bad request"), std::string::npos);
    EXPECT_EQ(runTool({"--from", "binary"}, errorOctets.out).out, librarySynth(error));

    const std::string brief = "MEGACO/1 [1.2.3.4] T=1{C=-{MF=A4444{SG{cg/rt{SY=BR}}}}}";
    const Result briefOctets = runTool({"--to", "binary"}, brief);
    ASSERT_EQ(briefOctets.status, 0) << briefOctets.err;
    // Tag 2, length 1, value 0. The explicit size of 3 is needed because the pattern ends in a
    // null, which would be dropped from an ordinary literal.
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
        // The option describes the JSON on whichever side it stands: here the input, in the run
        // that made binaryJson the output.
        EXPECT_EQ(runTool({"--from", "json", "--to", "binary", "--json-form", "binary"}, binaryJson.out).out,
                  binary.out);
    }
    const mcjson::Json briefRecord = mcjson::Json::parse(
        runTool({"--from", "binary", "--to", "json", "--json-form", "binary"}, briefOctets.out).out);
    // dump without arguments puts no blanks between key and value, so the search text can be
    // written without any.
    EXPECT_NE(briefRecord.dump().find("\"signalType\":0"), std::string::npos) << briefRecord.dump();
    EXPECT_EQ(runTool({"--json-form", "neither"}, brief).status, 2);
}

// A binary input whose profile name is a number has no text form, and its
// JSON in the binary form shows it.
TEST(MegacodecTool, BinaryProfileNumberIsShownInTheBinaryForm) {
    mcParseUtilsInit(0, 0);
    const std::string sc = octets(bertree::encode(bertest::serviceChange9998()));
    const Result text = runTool({"--from", "binary", "--to", "json"}, sc);
    // The JSON form defaults to text, so the record has to be converted first, and that step
    // refuses the number. With the binary form the next run shows the record as it was read.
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
        // The refusal comes from the binary writer before any output, so hex, which is made from
        // the same octets, fails in the same way.
        EXPECT_EQ(r.err, "\"Illegal MTP address\"\n");
    }
    // The text form itself is fine, and validation converts nothing.
    EXPECT_EQ(runTool({}, mtp).status, 0);
    EXPECT_EQ(runTool({"--to", "none"}, mtp).status, 0);
}

}  // namespace

// A record converted between the encodings keeps its meaning, as an
// independent implementation reads it: the Erlang/OTP megaco codecs, driven
// as a black box by peer_conversion.escript, which prints a decoded message
// so that a text and a binary message of the same meaning print the same
// lines (names and termination identifiers, which the encodings spell
// differently, print as placeholders).
//
// To binary: each call-flow example and each message of kMessages read by
// mcParser, converted and written by mcASN1Encoder (variant 0, the
// standard encoding); the peer's decode of our octets equals its decode of
// the text. To text: those octets read by mcASN1Parser, converted back and
// written by MegacoSynth; the peer's decode of our text equals its decode
// of the octets. Every difference is pinned below with its reason. Without escript
// or the megaco application the test skips.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "ber/ber_writer_support.h"
#include "support/reader_fixture.h"

namespace fs = std::filesystem;

namespace {

fs::path script() { return fs::path(__FILE__).parent_path() / "peer_conversion.escript"; }

bool runScript(const std::string& arguments, std::string* out) {
    const std::string command = "escript '" + script().string() + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool peerPresent() {
    static const bool present = [] {
        std::string out;
        return runScript("info", &out) && out.rfind("megaco ", 0) == 0;
    }();
    return present;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

ksTParseUtilData& textConfig() {
    static ksTParseUtilData config;
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    return config;
}

// Messages whose encoding-dependent fields the call flow lacks: a domain
// name and an error text, a service change with a quoted reason and an MGC
// identifier, signal types in a signal list, modem and mux types, error
// texts of action replies.
const std::pair<const char*, const char*> kMessages[] = {
    {"domain-error", "MEGACO/1 <mg1.example.net>:2944\nER=401{\"Bad auth; try again\"}"},
    {"service-change",
     "MEGACO/1 [1.2.3.4]\nT=2{C=-{SC=ROOT{SV{MT=RS,V=1,RE=\"901 Cold Boot\",DL=5,MG=<mgc2.example.net>:2944}}}}"},
    {"signal-types", "MEGACO/1 [1.2.3.4]\nT=3{C=1{MF=A4444{SG{SL=1{cg/rt{SY=TO,DR=100},al/ri{SY=OO},cg/dt{SY=BR}}}}}}"},
    {"modem-mux", "MEGACO/1 [1.2.3.4]\nT=4{C=1{MF=A4444{MD[V18,V32b,V90]},MF=A4445{MX=H221{A4446}}}}"},
    {"reply-errors", "MEGACO/1 [1.2.3.4]\nP=5{C=1{MF=A4444{ER=402{\"No such event\"}}},C=2{ER=403{\"Gone\"}}}"},
};

// The decode of each file: "ok" and its lines, or "error ...".
std::map<std::string, std::vector<std::string>> decodes(const std::string& codec, const std::vector<fs::path>& files) {
    std::string arguments = "decode " + codec;
    for (const fs::path& f : files) arguments += " '" + f.string() + "'";
    std::string out;
    EXPECT_TRUE(runScript(arguments, &out)) << out;
    std::map<std::string, std::vector<std::string>> result;
    std::vector<std::string>* current = nullptr;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("== ", 0) == 0) {
            current = &result[fs::path(line.substr(3)).stem().string()];
        } else if (current != nullptr) {
            current->push_back(line);
        }
    }
    return result;
}

// The lines only one side has, each with the side ("text: " or
// "binary: ") and the text after the line's last "/", which names the field.
std::set<std::string> differences(const std::vector<std::string>& text, const std::vector<std::string>& binary) {
    std::multiset<std::string> a(text.begin(), text.end()), b(binary.begin(), binary.end());
    std::set<std::string> out;
    auto tail = [](const std::string& line) {
        const size_t eq = line.find(" = ");
        const size_t slash = line.rfind('/', eq);
        return slash == std::string::npos ? line : line.substr(slash + 1);
    };
    for (const std::string& l : a)
        if (b.count(l) < a.count(l)) out.insert("text: " + tail(l));
    for (const std::string& l : b)
        if (a.count(l) < b.count(l)) out.insert("binary: " + tail(l));
    return out;
}

// Differences with their reasons. Our text reader adds the dictionary's
// default type and duration to a signal written without them (al/ri in 13,
// cg/rt and cg/dt in signal-types), which the binary message then carries,
// and it keeps no "a=recvonly" SDP line (12).
const std::map<std::string, std::set<std::string>> kPinnedToBinary = {
    {"12-mg1-add-reply-10003", {"text: PropertyParm = \"a\" [\"recvonly\"] asn1_NOVALUE"}},
    {"13-mgc-add-50003",
     {"text: Signal.3 = asn1_NOVALUE", "text: Signal.4 = asn1_NOVALUE", "binary: Signal.3 = timeOut",
      "binary: Signal.4 = 6000"}},
    {"signal-types", {"text: Signal.4 = asn1_NOVALUE", "binary: Signal.4 = 6000", "binary: Signal.4 = 18000"}},
};

// The peer refuses our modem descriptor: the binary writer puts each modem
// type in an element of universal tag 16 where the module's ModemType is
// an ENUMERATED (tag 10).
const std::map<std::string, const char*> kPeerRefusesOurBinary = {{"modem-mux", "dec_ModemDescriptor"}};

int readText(mcTMegacoMessage* message, const std::string& text) {
    std::memset(static_cast<void*>(message), 0, sizeof *message);
    int seen = 0;
    return mcreadertest::readMessageInto(message, mcreadertest::ExactInput(text, mcreadertest::InputForm::text),
                                         [&](mcTMegacoMessage* m, char* input, int32_t, char* errorText) {
                                             return mcParser(m, input, errorText, &textConfig(), &seen, ksSDPNetIN);
                                         })
        .result;
}

int readBinary(mcTMegacoMessage* message, const std::string& octets) {
    std::memset(static_cast<void*>(message), 0, sizeof *message);
    return mcreadertest::readMessageInto(message, mcreadertest::ExactInput(octets, mcreadertest::InputForm::octets),
                                         [&](mcTMegacoMessage* m, char* input, int32_t length, char* errorText) {
                                             int32_t seen = 0;
                                             return mcASN1Parser(m, input, length, mcVariantDefault, errorText,
                                                                 bertest::binaryConfig(), &seen, ksSDPNetIN);
                                         })
        .result;
}

TEST(ConversionPeer, ThePeerReadsTheConvertedMessageAsTheOriginal) {
    if (!peerPresent()) GTEST_SKIP() << "Erlang megaco not installed: apt-get install -y erlang-base erlang-megaco";
    mcCPools::Init(100, 1);
    mcParseUtilsInit(0, 0);
    const fs::path dir = fs::temp_directory_path() / ("megacodec-conversion-peer-" + std::to_string(getpid()));
    fs::create_directories(dir / "text");
    fs::create_directories(dir / "binary");
    fs::create_directories(dir / "ours");

    // Sources in text: the call flow and kMessages.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& e : fs::directory_iterator(MEGACODEC_EXAMPLES_DIR))
        if (e.path().extension() == ".txt") texts.emplace_back(e.path().stem().string(), readFile(e.path()));
    for (const auto& [name, text] : kMessages) texts.emplace_back(name, text);
    std::sort(texts.begin(), texts.end());

    static mcTMegacoMessage message;
    char error[128];
    std::vector<fs::path> textFiles, binaryFiles;
    for (const auto& [name, text] : texts) {
        if (!readText(&message, text)) {  // the printed slips of 03, 07 and 11
            mcCPools::FreeMessage(&message);
            continue;
        }
        const int32_t converted = mcConvertRecord(&message, mcEncodingText, mcEncodingBinary, mcVariantDefault, error);
        if (name.rfind("01-", 0) == 0 || name.rfind("02-", 0) == 0) {
            // Profile ResGW: a word, which the binary profile of variant 0 cannot carry.
            EXPECT_EQ(converted, 0) << name;
            mcCPools::FreeMessage(&message);
            continue;
        }
        ASSERT_EQ(converted, 1) << name << ": " << error;
        const bertest::Encoded octets = bertest::encode(message, mcVariantDefault);
        ASSERT_GT(octets.result, 0) << name << ": " << octets.error;
        mcCPools::FreeMessage(&message);
        textFiles.push_back(dir / "text" / (name + ".txt"));
        writeFile(textFiles.back(), text);
        binaryFiles.push_back(dir / "binary" / (name + ".ber"));
        writeFile(binaryFiles.back(), std::string(octets.octets.begin(), octets.octets.end()));
    }
    ASSERT_EQ(textFiles.size(), 9u + std::size(kMessages));

    // Text to binary.
    const auto peerText = decodes("text", textFiles);
    const auto peerBinary = decodes("ber", binaryFiles);
    std::set<std::string> pinsSeen, refusalsSeen;
    for (const fs::path& f : textFiles) {
        const std::string name = f.stem().string();
        const std::vector<std::string>& t = peerText.at(name);
        const std::vector<std::string>& b = peerBinary.at(name);
        ASSERT_FALSE(t.empty()) << name;
        ASSERT_EQ(t[0], "ok") << name;
        if (const auto refusal = kPeerRefusesOurBinary.find(name); refusal != kPeerRefusesOurBinary.end()) {
            ASSERT_FALSE(b.empty()) << name;
            EXPECT_EQ(b[0].rfind("error", 0), 0u) << name;
            EXPECT_NE(b[0].find(refusal->second), std::string::npos) << name << ": " << b[0];
            refusalsSeen.insert(name);
            continue;
        }
        const auto pinned = kPinnedToBinary.find(name);
        EXPECT_EQ(differences(t, b), pinned == kPinnedToBinary.end() ? std::set<std::string>{} : pinned->second)
            << name << ", to binary";
        if (pinned != kPinnedToBinary.end()) pinsSeen.insert(name);
    }
    EXPECT_EQ(pinsSeen.size(), kPinnedToBinary.size());
    EXPECT_EQ(refusalsSeen.size(), kPeerRefusesOurBinary.size());

    // Binary to text: the octets written above that the peer reads.
    std::vector<std::pair<std::string, std::string>> sources;
    for (const fs::path& f : binaryFiles)
        if (kPeerRefusesOurBinary.count(f.stem().string()) == 0) sources.emplace_back(f.stem().string(), readFile(f));
    std::vector<fs::path> ourTexts, theirBinaries;
    for (const auto& [name, octets] : sources) {
        ASSERT_EQ(readBinary(&message, octets), 1) << name;
        ASSERT_EQ(mcConvertRecord(&message, mcEncodingBinary, mcEncodingText, mcVariantDefault, error), 1)
            << name << ": " << error;
        static char out[mcSynthLimit + 1];
        const int32_t n = MegacoSynth(&message, out, &textConfig(), error, 0);
        mcCPools::FreeMessage(&message);
        ASSERT_GT(n, 0) << name << ": " << error;
        ourTexts.push_back(dir / "ours" / (name + ".txt"));
        writeFile(ourTexts.back(), std::string(out, static_cast<size_t>(n - 1)));
        theirBinaries.push_back(dir / "ours" / (name + ".ber"));
        writeFile(theirBinaries.back(), octets);
    }
    const auto peerOurText = decodes("text", ourTexts);
    const auto peerTheirBinary = decodes("ber", theirBinaries);
    for (const fs::path& f : ourTexts) {
        const std::string name = f.stem().string();
        const std::vector<std::string>& t = peerOurText.at(name);
        const std::vector<std::string>& b = peerTheirBinary.at(name);
        ASSERT_FALSE(t.empty()) << name;
        ASSERT_FALSE(b.empty()) << name;
        EXPECT_EQ(t[0], "ok") << name << ": " << readFile(dir / "ours" / (name + ".txt"));
        EXPECT_EQ(b[0], "ok") << name;
        EXPECT_EQ(differences(t, b), std::set<std::string>{}) << name << ", to text";
    }
    fs::remove_all(dir);
}

}  // namespace

// The binary encoder's output read by an independent implementation: the
// Erlang/OTP megaco BER codec, driven as a black box by peer_ber.escript.
//
// Each call-flow example our encoder writes (variants 0 and 2, whose
// encoding is the standard one) is decoded by the peer and encoded again by
// it (with definite lengths throughout); our reader reads the peer's octets
// into a record equal to the one we wrote. The one example the peer refuses
// is pinned with the reason. Without escript or the megaco application the
// test skips.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "ber_writer_support.h"
#include "support/reader_fixture.h"
#include "tools/record_json.h"

namespace fs = std::filesystem;

namespace {

fs::path script() { return fs::path(__FILE__).parent_path() / "peer_ber.escript"; }

// Runs the script with arguments; its standard output, and whether it exited 0.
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

ksTParseUtilData& textConfig() {
    static ksTParseUtilData config;
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    return config;
}

struct Read {
    mcTMegacoMessage message;
    int ok;
    std::string report;
};

void readText(Read& r, const std::string& text) {
    std::memset(static_cast<void*>(&r.message), 0, sizeof r.message);
    int seen = 0;
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        &r.message, mcreadertest::ExactInput(text, mcreadertest::InputForm::text),
        [&](mcTMegacoMessage* m, char* input, int32_t, char* errorText) {
            return mcParser(m, input, errorText, &textConfig(), &seen, ksSDPNetIN);
        });
    r.ok = run.result;
    r.report = run.report;
}

void readBinary(Read& r, const std::string& octets, int32_t variant) {
    std::memset(static_cast<void*>(&r.message), 0, sizeof r.message);
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        &r.message, mcreadertest::ExactInput(octets, mcreadertest::InputForm::octets),
        [&](mcTMegacoMessage* m, char* input, int32_t length, char* errorText) {
            int32_t seen = 0;
            return mcASN1Parser(m, input, length, variant, errorText, bertest::binaryConfig(), &seen, ksSDPNetIN);
        });
    r.ok = run.result;
    r.report = run.report;
}

TEST(BerPeer, PeerReadsWhatWeWriteAndWeReadItsEncodingBack) {
    if (!peerPresent()) GTEST_SKIP() << "Erlang megaco not installed: apt-get install -y erlang-base erlang-megaco";
    mcCPools::Init(100, 1);
    const fs::path dir = fs::temp_directory_path() / ("megacodec-ber-peer-" + std::to_string(getpid()));
    fs::create_directories(dir / "ours");
    fs::create_directories(dir / "peer");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(MEGACODEC_EXAMPLES_DIR))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());

    static Read text, binary;
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        std::vector<std::string> written;
        std::string arguments = "reencode '" + (dir / "peer").string() + "'";
        for (const fs::path& file : files) {
            readText(text, readFile(file));
            if (text.ok) {
                const bertest::Encoded e = bertest::encode(text.message, variant);
                if (e.result > 0) {
                    const fs::path out = dir / "ours" / (file.stem().string() + ".ber");
                    std::ofstream(out, std::ios::binary)
                        .write(reinterpret_cast<const char*>(e.octets.data()), static_cast<std::streamsize>(e.octets.size()));
                    written.push_back(file.stem().string());
                    arguments += " '" + out.string() + "'";
                }
            }
            mcCPools::FreeMessage(&text.message);
        }
        ASSERT_GE(written.size(), 9u);
        std::string out;
        ASSERT_TRUE(runScript(arguments, &out)) << out;
        for (const std::string& stem : written) {
            const std::string label = stem + ", variant " + std::to_string(variant);
            const size_t at = out.find("/" + stem + ".ber ");
            ASSERT_NE(at, std::string::npos) << label << "\n" << out;
            const std::string verdict = out.substr(at + stem.size() + 6, out.find('\n', at) - at - stem.size() - 6);
            if (stem == "01-mg1-servicechange-9998") {
                // The printed example's service change has no reason, which the
                // module requires; the peer says so.
                EXPECT_EQ(verdict.rfind("error", 0), 0u) << label << ": " << verdict;
                EXPECT_NE(verdict.find("dec_ServiceChangeParm"), std::string::npos) << label << ": " << verdict;
                continue;
            }
            ASSERT_EQ(verdict, "ok") << label;
            // Our record, and the record of the peer's encoding of it.
            readText(text, readFile(fs::path(MEGACODEC_EXAMPLES_DIR) / (stem + ".txt")));
            const bertest::Encoded ours = bertest::encode(text.message, variant);
            static Read ourRead;
            readBinary(ourRead, std::string(ours.octets.begin(), ours.octets.end()), variant);
            readBinary(binary, readFile(dir / "peer" / (stem + ".ber")), variant);
            EXPECT_TRUE(binary.ok) << label << ": " << binary.report;
            EXPECT_EQ(mcjson::recordDifference(ourRead.message, binary.message), "") << label;
            mcCPools::FreeMessage(&text.message);
            mcCPools::FreeMessage(&ourRead.message);
            mcCPools::FreeMessage(&binary.message);
        }
    }
    fs::remove_all(dir);
}

}  // namespace

#pragma once

// What the tests against independent implementations share: the call-flow
// examples read by our text parser, written again by our text writer and by
// our binary encoder, read back by our binary reader, and external programs
// run with their standard output collected.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "ber/ber_writer_support.h"
#include "support/reader_fixture.h"

namespace peertest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; its standard output, and whether it exited 0.
inline bool runCommand(const std::string& command, std::string* out) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The call-flow examples, by file name.
inline std::vector<fs::path> examples() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(MEGACODEC_EXAMPLES_DIR))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Corrected copies of the four examples whose printed text has a slip: the
// text `from` of the file replaced by `to` (docs/interop.md says why).
struct Correction {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
};

inline constexpr Correction kCorrections[] = {
    // A service-change reason.
    {"01-with-reason", "01-mg1-servicechange-9998.txt", "Method=Restart,", "Method=Restart, Reason=901,"},
    // The fmtp line naming its payload by number, and no ';' inside the SDP.
    {"03-fmtp-by-number", "03-mgc-modify-idle-9999.txt",
     "a=fmtp:PCMU VAD=X-NNVAD ; special voice activity\n                        ; detection algorithm\n",
     "a=fmtp:0 VAD=X-NNVAD\n"},
    // The digit-map letters of the dd package for '#' (F, event do) and '*'
    // (E, event ds).
    {"07-dtmf-letters", "07-mgc-modify-digitmap-10001.txt", "#xxxxxxx|*xx", "Fxxxxxxx|Exx"},
    // No comma before '}'.
    {"11-no-trailing-comma", "11-mgc-add-10003.txt", "nt/jit=40, ; in ms", "nt/jit=40 ; in ms"},
};

// The text of a corrected copy ("" when the text to replace is missing).
inline std::string correctedText(const Correction& c) {
    std::string text = readFile(fs::path(MEGACODEC_EXAMPLES_DIR) / c.file);
    const size_t at = text.find(c.from);
    if (at == std::string::npos) return "";
    return text.replace(at, std::strlen(c.from), c.to);
}

// A scratch folder of the running test process, removed with the object.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : path_(fs::temp_directory_path() / ("megacodec-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The text configuration of the call flow: its names all match A*.
inline ksTParseUtilData& textConfig() {
    static ksTParseUtilData config;
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    return config;
}

// One message read by our parser or our binary reader.
struct Read {
    mcTMegacoMessage message;
    int ok;
    std::string report;
};

inline void readText(Read& r, const std::string& text) {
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

inline void readBinary(Read& r, const std::string& octets, int32_t variant) {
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

// Our binary encoding of a record ("" with the report when the encoder refuses).
struct Written {
    std::string octets;
    std::string error;
};

inline Written writeBinary(const mcTMegacoMessage& message, int32_t variant) {
    const bertest::Encoded e = bertest::encode(message, variant);
    if (e.result <= 0) return {"", e.error};
    return {std::string(e.octets.begin(), e.octets.end()), ""};
}

// Our text of a record, without its terminator.
inline Written writeText(const mcTMegacoMessage& message) {
    static char out[mcSynthLimit + 1];
    char error[mcParseErrorTextSize] = {};
    const int32_t n = MegacoSynth(&message, out, &textConfig(), error, 0);
    if (n <= 0) return {"", error};
    return {std::string(out, static_cast<size_t>(n - 1)), ""};
}

}  // namespace peertest

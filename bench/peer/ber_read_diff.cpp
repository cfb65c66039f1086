// Differential check of the binary reader: reads the call flow in every
// form (the examples as the binary writer writes them in variants 0, 2 and
// compact, and the element trees of tests/ber/ber_call_flow.h in both length
// rules, read in variants 0 and 2), every prefix of each and mutated copies
// of each, and prints one line per input: the result, the error descriptor
// flag and the report, or the record as JSON (tools/record_json.h), with a
// mark when the input changed or a pool was not full again after
// FreeMessage. Two builds that print the same lines read every input alike.
//
//   b=build/peer-compare   # any build with the library and megacodec_json
//   cmake --build $b --target megacodec_static megacodec_json
//   g++ -std=c++20 -O1 -I. -Itests -o $b/ber_read_diff bench/peer/ber_read_diff.cpp
//       $b/tools/libmegacodec_json.a $b/libmegacodec.a      (one line)
//   $b/ber_read_diff examples before.txt 1500    # 1500 mutated copies of each form
//   ... the same with the changed build, then: cmp before.txt after.txt
//
// Each input is read from a buffer of exactly its size, so a build with
// AddressSanitizer also catches a read past the end.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "ber/ber_call_flow.h"
#include "codec/variant.h"
#include "model/pool_stats.h"
#include "tools/record_json.h"

struct Input {
    std::string name;
    std::vector<char> octets;
    int32_t variant;
};

static ksTParseUtilData binaryConfig;
static mcTMegacoMessage msg;

static void addWritten(std::vector<Input>& out, const char* dir, int32_t variant) {
    static ksTParseUtilData text{};
    mcParseUtilsInitABNFData(&text, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string t = s.str();
        std::vector<char> buf(t.begin(), t.end());
        buf.push_back('\0');
        std::memset(&msg, 0, sizeof msg);
        char err[256];
        int seen = 0;
        static char o[6000];
        int32_t n = 0;
        if (mcParser(&msg, buf.data(), err, &text, &seen, ksSDPNetIN))
            n = mcASN1Encoder(&msg, o, variant, err, &binaryConfig);
        mcCPools::FreeMessage(&msg);
        if (n <= 0) continue;
        out.push_back({f.filename().string() + "/v" + std::to_string(variant), std::vector<char>(o, o + n), variant});
    }
}

static unsigned long long count = 0;

static void readOne(FILE* outFile, const std::string& name, const std::vector<char>& octets, int32_t variant) {
    std::vector<char> copy = octets;  // exact size: a read past it is caught by ASan builds
    std::vector<char> before = copy;
    mcClearMessage(&msg);
    char err[512];
    std::memset(err, 0x5A, sizeof err);
    err[0] = 0;
    int32_t seen = -7;
    const int32_t r = mcASN1Parser(&msg, copy.empty() ? nullptr : copy.data(), static_cast<int32_t>(copy.size()),
                                   variant, err, &binaryConfig, &seen, ksSDPNetIN);
    std::string line = name + " r=" + std::to_string(r) + " seen=" + std::to_string(seen);
    if (r) {
        mcjson::WriteOptions opt;
        opt.config = &binaryConfig;
        line += " " + mcjson::messageToJsonText(msg, opt);
    } else {
        line += " err=" + std::string(err);
    }
    if (copy != before) line += " INPUT-CHANGED";
    mcCPools::FreeMessage(&msg);
    if (!mcPoolsAllFree()) line += " POOLS-NOT-FREE";
    std::fprintf(outFile, "%s\n", line.c_str());
    ++count;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ber_read_diff EXAMPLES_DIR OUT [MUTATIONS]\n");
        return 2;
    }
    const int mutations = argc > 3 ? std::atoi(argv[3]) : 300;
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitASN1Data(&binaryConfig, 16, 8);
    mcCPools::Init(100, 1);
    std::memset(&msg, 0, sizeof msg);
    std::vector<Input> inputs;
    addWritten(inputs, argv[1], mcVariantDefault);
    addWritten(inputs, argv[1], mcVariantTwo);
    addWritten(inputs, argv[1], mcVariantCompact);
    int k = 0;
    for (const bertree::Node& node : bertest::callFlow()) {
        for (int rule = 0; rule < 2; ++rule) {
            const bertree::Octets o = bertree::encode(node, rule == 0 ? bertree::Rule::definite : bertree::Rule::writer);
            inputs.push_back({"tree" + std::to_string(k) + "/r" + std::to_string(rule),
                              std::vector<char>(o.begin(), o.end()), mcVariantDefault});
            // The trees read in the other variants too.
            inputs.push_back({"tree" + std::to_string(k) + "/r" + std::to_string(rule) + "/v2",
                              std::vector<char>(o.begin(), o.end()), mcVariantTwo});
        }
        ++k;
    }
    FILE* out = std::fopen(argv[2], "w");
    std::mt19937 rng(12345);
    const uint8_t interesting[] = {0x00, 0x01, 0x0D, 0x0A, 0x20, 0x3D, 0x7F, 0x80, 0x81, 0x82, 0x84, 0xFF,
                                   0x30, 0xA0, 0xA1, 0x04, 0x02, 'v', 'o', 'c', 'm', 'a', '0', '9', '.', '-', '/'};
    for (const Input& in : inputs) {
        readOne(out, in.name, in.octets, in.variant);
        for (size_t n = 0; n < in.octets.size(); ++n)
            readOne(out, in.name + "/p" + std::to_string(n),
                    std::vector<char>(in.octets.begin(), in.octets.begin() + static_cast<long>(n)), in.variant);
        for (int m = 0; m < mutations; ++m) {
            std::vector<char> o = in.octets;
            const int ops = 1 + static_cast<int>(rng() % 3);
            for (int i = 0; i < ops && !o.empty(); ++i) {
                const size_t at = rng() % o.size();
                switch (rng() % 10) {
                case 8:
                case 9: {
                    // A text octet (SDP, names) changed to one that text readers treat specially.
                    static const char textual[] = {'\r', '\n', ' ', '=', '0', 'a', '/', '\0', '\t', ':', 'v', 'c', '-', '.'};
                    size_t t = at;
                    for (int tries = 0; tries < 40 && !(o[t] >= 0x20 && o[t] < 0x7F); ++tries) t = rng() % o.size();
                    if (rng() % 4 == 0) o.erase(o.begin() + static_cast<long>(t));
                    else o[t] = textual[rng() % sizeof textual];
                    break;
                }
                case 0:
                case 1: o[at] = static_cast<char>(rng() & 0xFF); break;
                case 2:
                case 3:
                case 4: o[at] = static_cast<char>(interesting[rng() % sizeof interesting]); break;
                case 5: o.erase(o.begin() + static_cast<long>(at)); break;
                case 6: o.insert(o.begin() + static_cast<long>(at), static_cast<char>(interesting[rng() % sizeof interesting])); break;
                default: o[at] = static_cast<char>(o[at] ^ (1 << (rng() % 8))); break;
                }
            }
            readOne(out, in.name + "/m" + std::to_string(m), o, in.variant);
        }
    }
    std::fclose(out);
    std::fprintf(stderr, "%llu inputs\n", count);
    return 0;
}

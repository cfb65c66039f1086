// What the binary writer writes for many records, to compare two builds of
// the library: a change that should not change the output must print the same
// lines.
//
//   g++ -std=c++20 -O2 -I. bench/peer/ber_write_diff.cpp BUILD/libmegacodec.a -o ber_write_diff
//   ber_write_diff seeds OUTDIR TEXTDIR...
//       Writes the binary encoding, in variants 0, 2 and compact, of every
//       record read from the texts and the large texts made from them (see
//       below) into OUTDIR: the binary inputs of later runs, made once with
//       the build before a change.
//   ber_write_diff run MUTATIONS BINDIR TEXTDIR...
//       Prints one line per record and variant: the octets written in hex, or
//       the return value and the report.
//
// The records: every text of the TEXTDIRs (files ending in ".txt" in the
// first, every file in the others); for the first dozen of them, the action
// list of the transaction repeated up to 149 times, past the 6000-octet
// limit; those again with a domain-name mId of every length from 1 to 48,
// so that element boundaries fall at every distance from the limit; then
// MUTATIONS deterministic mutations of each text (characters changed,
// deleted, inserted, spans repeated, protocol fragments inserted) and of
// each binary input (octets changed, flipped, deleted, inserted, spans
// repeated). Every record a reader accepts is written in variants 0, 2 and
// compact, and once more with a text configuration, where every termination
// identifier fails. The output buffer is filled with 0x5A before each write,
// so that a report's character shows what the writer left at its position.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "codec/scanner.h"
#include "codec/variant.h"
#include "model/message_reuse.h"

namespace {

ksTParseUtilData textConfig{};
ksTParseUtilData binaryConfig{};
mcTMegacoMessage message;
char out[mcSynthLimit + 64];
long accepted = 0;

uint64_t state = 1;
uint64_t nextRandom() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}
uint32_t below(uint32_t n) { return n != 0 ? static_cast<uint32_t>(nextRandom() % n) : 0; }

constexpr int32_t kVariants[] = {mcVariantDefault, mcVariantTwo, mcVariantCompact};
int variantNumber(int32_t variant) { return variant == mcVariantCompact ? 9 : variant; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> filesOf(const char* dir, const char* extension) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (extension == nullptr || e.path().extension() == extension) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// One write of the record read last: its octets, or the result and report.
void writeOne(const char* id, const char* name, int32_t variant, ksTParseUtilData* config) {
    char error[mcParseErrorTextSize + 8] = {};
    std::memset(out, 0x5A, sizeof out);
    const int32_t n = mcASN1Encoder(&message, out, variant, error, config);
    std::printf("%s %s r%d ", id, name, n);
    if (n > 0) {
        for (int i = 0; i < n; ++i) std::printf("%02X", static_cast<uint8_t>(out[i]));
    } else {
        std::printf("E[%s]", error);
    }
    for (int i = mcSynthLimit; i < mcSynthLimit + 64; ++i)
        if (static_cast<uint8_t>(out[i]) != 0x5A) {
            std::printf(" STORED-PAST-THE-LIMIT");
            break;
        }
    std::printf("\n");
}

void writeAll(const char* id) {
    ++accepted;
    for (int32_t variant : kVariants) {
        char name[8];
        std::snprintf(name, sizeof name, "v%d", variantNumber(variant));
        writeOne(id, name, variant, &binaryConfig);
    }
    writeOne(id, "text", mcVariantDefault, &textConfig);
}

bool readText(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    mcClearMessage(&message);
    char error[mcParseErrorTextSize] = {};
    int seen = 0;
    return mcParser(&message, buffer.data(), error, &textConfig, &seen, ksSDPNetIN) == 1;
}

bool readBinary(const std::string& octets, int32_t variant) {
    std::vector<char> buffer(octets.begin(), octets.end());
    mcClearMessage(&message);
    char error[mcParseErrorTextSize] = {};
    int32_t seen = 0;
    return mcASN1Parser(&message, buffer.data(), static_cast<int32_t>(buffer.size()), variant, error,
                        &binaryConfig, &seen, ksSDPNetIN) == 1;
}

const char* const kFragments[] = {
    " ", "\n", "{", "}", ",", "=", "\"", "*", "$", "0", "9", "128", "4294967295", "ROOT", "Add", "Modify",
    "Move", "Subtract", "Notify", "AuditValue", "ServiceChange", "Media", "Stream=1", "LocalControl", "Local",
    "Remote", "Events=1111{al/of}", "Signals{cg/rt}", "DigitMap=dm{(0|1)}", "Error=401{\"x\"}",
    "Topology{A1,A2,isolate}", "Priority=3", "Emergency", "Mode=SendReceive", "ReserveValue=ON", "tdmc/ec=on",
    "v=0\nc=IN IP4 1.2.3.4\nm=audio 1111 RTP/AVP 0\n", "Audit{Media,Events}", "ObservedEvents=1{al/on}",
    "Statistics{nt/os=1}", "Packages{al-1}", "Pending=1", "Reply=1{", "TransactionResponseAck{1-5}",
    "Context=1{", "A1", "Transaction=7{", "ServiceChangeMethod=Restart", "Reason=\"901\"", "Profile=ResGW/1",
    "Version=2", "Delay=10", "ServiceChangeAddress=5555", "ImmAckRequired,", "Mux=H221{A1}", "Modem=V18",
    "EventBuffer{al/of}", "Reply{", "a=ptime:20\n", "m=audio 0 RTP/AVP 0 4 8\n", "o=- 1 1 IN IP4 1.1.1.1\n"};

std::string mutateText(std::string s) {
    const int changes = 1 + static_cast<int>(below(4));
    for (int i = 0; i < changes && !s.empty(); ++i) {
        const uint32_t at = below(static_cast<uint32_t>(s.size()));
        switch (below(6)) {
            case 0: s[at] = "0123456789{}=,*$ \nAa\"-/"[below(23)]; break;
            case 1: s.erase(at, 1 + below(8)); break;
            case 2: s.insert(at, kFragments[below(sizeof kFragments / sizeof *kFragments)]); break;
            case 3: {
                const uint32_t length = 1 + below(std::min<uint32_t>(200, static_cast<uint32_t>(s.size() - at)));
                const std::string span = s.substr(at, length);
                for (uint32_t r = 1 + below(6); r > 0; --r) s.insert(at, span);
                break;
            }
            case 4: s.insert(at, std::to_string(nextRandom() % 100000000000ull)); break;
            default: s.insert(at, std::string(below(60), "a0Z9x"[below(5)])); break;
        }
    }
    return s;
}

std::string mutateBinary(std::string s) {
    const int changes = 1 + static_cast<int>(below(4));
    for (int i = 0; i < changes && !s.empty(); ++i) {
        const uint32_t at = below(static_cast<uint32_t>(s.size()));
        switch (below(6)) {
            case 0: s[at] = static_cast<char>(nextRandom()); break;
            case 1: s[at] = static_cast<char>(s[at] ^ (1u << below(8))); break;
            case 2: s.erase(at, 1 + below(4)); break;
            case 3: s.insert(at, 1, static_cast<char>(nextRandom())); break;
            case 4: {
                const uint32_t length = 1 + below(std::min<uint32_t>(64, static_cast<uint32_t>(s.size() - at)));
                s.insert(at, s.substr(at, length));
                break;
            }
            default: s[at] = static_cast<char>(static_cast<uint8_t>(s[at]) + (below(2) != 0 ? 1 : -1)); break;
        }
    }
    return s;
}

// The texts of the directories, with the large ones made from them.
std::vector<std::string> textsOf(char** dirs, int count, size_t* mutableCount) {
    std::vector<std::string> texts;
    for (int d = 0; d < count; ++d)
        for (const auto& f : filesOf(dirs[d], d == 0 ? ".txt" : nullptr)) texts.push_back(readFile(f));
    const size_t given = texts.size();
    for (size_t i = 0; i < given && i < 14; ++i) {
        const std::string t = texts[i];
        size_t k = t.find("Transaction");
        if (k == std::string::npos) k = t.find("Reply");
        if (k == std::string::npos) continue;
        const size_t open = t.find('{', k);
        const size_t close = t.rfind('}');
        if (open == std::string::npos || close <= open) continue;
        const std::string actions = t.substr(open + 1, close - open - 1);
        for (int repeat : {2, 3, 5, 8, 13, 21, 30, 40, 55, 70, 90, 120, 149}) {
            std::string large = t.substr(0, open + 1);
            for (int r = 0; r < repeat; ++r) large += (r != 0 ? "," : "") + actions;
            texts.push_back(large + "}\n");
        }
    }
    *mutableCount = texts.size();
    for (size_t i = given; i < *mutableCount; ++i) {
        const std::string t = texts[i];
        const size_t space = t.find(' ');
        const size_t eol = t.find('\n');
        if (space == std::string::npos || eol == std::string::npos || eol < space) continue;
        for (size_t k = 1; k <= 48; ++k)
            texts.push_back(t.substr(0, space + 1) + "<" + std::string(k, 'a') + ">:5" + t.substr(eol));
    }
    return texts;
}

int usage() {
    std::fprintf(stderr, "usage: ber_write_diff seeds OUTDIR TEXTDIR...\n"
                         "       ber_write_diff run MUTATIONS BINDIR TEXTDIR...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&textConfig, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                             "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*");
    mcParseUtilsInitASN1Data(&binaryConfig, 16, 8);
    mcCPools::Init(400, 4);
    std::memset(static_cast<void*>(&message), 0, sizeof message);
    size_t mutableCount = 0;
    char id[64];
    if (std::strcmp(argv[1], "seeds") == 0) {
        const std::vector<std::string> texts = textsOf(argv + 3, argc - 3, &mutableCount);
        int written = 0;
        for (size_t i = 0; i < mutableCount; ++i) {
            if (!readText(texts[i])) {
                mcCPools::FreeMessage(&message);
                continue;
            }
            for (int32_t variant : kVariants) {
                char error[mcParseErrorTextSize] = {};
                const int32_t n = mcASN1Encoder(&message, out, variant, error, &binaryConfig);
                if (n <= 0) continue;
                std::snprintf(id, sizeof id, "/t%zu_v%d", i, variantNumber(variant));
                std::ofstream(std::string(argv[2]) + id, std::ios::binary).write(out, n);
                ++written;
            }
            mcCPools::FreeMessage(&message);
        }
        std::fprintf(stderr, "%d binary inputs written\n", written);
        return 0;
    }
    if (std::strcmp(argv[1], "run") != 0 || argc < 5) return usage();
    const int mutations = std::atoi(argv[2]);
    const std::vector<std::string> texts = textsOf(argv + 4, argc - 4, &mutableCount);
    for (size_t i = 0; i < texts.size(); ++i) {
        std::snprintf(id, sizeof id, "t%zu", i);
        if (readText(texts[i])) writeAll(id);
        mcCPools::FreeMessage(&message);
    }
    state = 12345;
    for (size_t i = 0; i < mutableCount; ++i)
        for (int m = 0; m < mutations; ++m) {
            std::snprintf(id, sizeof id, "t%zu.%d", i, m);
            if (readText(mutateText(texts[i]))) writeAll(id);
            mcCPools::FreeMessage(&message);
        }
    std::vector<std::string> binaries;
    for (const auto& f : filesOf(argv[3], nullptr)) binaries.push_back(readFile(f));
    for (size_t i = 0; i < binaries.size(); ++i)
        for (int32_t variant : kVariants) {
            std::snprintf(id, sizeof id, "b%zu/%d", i, variantNumber(variant));
            if (readBinary(binaries[i], variant)) writeAll(id);
            mcCPools::FreeMessage(&message);
        }
    state = 777;
    for (size_t i = 0; i < binaries.size(); ++i)
        for (int m = 0; m < mutations; ++m) {
            const int32_t variant = kVariants[below(3)];
            std::snprintf(id, sizeof id, "b%zu.%d/%d", i, m, variantNumber(variant));
            if (readBinary(mutateBinary(binaries[i]), variant)) writeAll(id);
            mcCPools::FreeMessage(&message);
        }
    std::fprintf(stderr, "%ld records written\n", accepted);
    return 0;
}

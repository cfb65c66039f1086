// Reading speed of the binary codec over the call flow in the binary
// encoding (the element trees of tests/ber/ber_call_flow.h), beside a bare
// walk over the same octets that only reads every header and length.
//
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMEGACODEC_BUILD_BENCH=ON
//   cmake --build build/bench --target megacodec_ber_read_bench && build/bench/bench/megacodec_ber_read_bench
//
// BM_BerRead is what a host does per message with one reused record:
// mcClearMessage, mcASN1Parser, FreeMessage (the loop of the text read).
// BM_BerWalk steps through the same octets with the reader's header step,
// into every constructed element and over every primitive's content. The
// argument is the length rule: 0 shortest definite lengths, 1 what the
// writer produces outside the compact variant (indefinite above 127 octets).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "api/megaco_codec.h"
#include "ber/ber_call_flow.h"
#include "ber/ber_read.h"
#include "codec/variant.h"

namespace {

struct BerCorpus {
    std::vector<std::vector<char>> messages;
    size_t bytes = 0;
};

ksTParseUtilData& binaryConfig() {
    static ksTParseUtilData config = [] {
        ksTParseUtilData c{};
        mcParseUtilsInit(0, 0);
        mcParseUtilsInitASN1Data(&c, 16, 8);
        mcCPools::Init(100, 1);
        return c;
    }();
    return config;
}

// The examples read as text and written by the binary writer.
void addWrittenExamples(BerCorpus& c) {
    static ksTParseUtilData text{};
    mcParseUtilsInitABNFData(&text, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(MEGACODEC_EXAMPLES_DIR))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    static mcTMegacoMessage msg;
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
        static char out[6000];
        int32_t n = 0;
        if (mcParser(&msg, buf.data(), err, &text, &seen, ksSDPNetIN))
            n = mcASN1Encoder(&msg, out, mcVariantTwo, err, &binaryConfig());
        mcCPools::FreeMessage(&msg);
        if (n <= 0) continue;
        c.messages.emplace_back(out, out + n);
        c.bytes += static_cast<size_t>(n);
    }
}

const BerCorpus& corpus(int rule) {
    static BerCorpus corpora[3];
    BerCorpus& c = corpora[rule];
    if (!c.messages.empty()) return c;
    binaryConfig();
    if (rule == 2) {
        addWrittenExamples(c);
        return c;
    }
    for (const bertree::Node& node : bertest::callFlow()) {
        const bertree::Octets octets = bertree::encode(node, rule == 0 ? bertree::Rule::definite : bertree::Rule::writer);
        c.messages.emplace_back(octets.begin(), octets.end());
        c.bytes += octets.size();
    }
    return c;
}

void setCounters(benchmark::State& state, const BerCorpus& c) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.messages.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
    state.counters["ns/msg"] = benchmark::Counter(static_cast<double>(state.iterations() * c.messages.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BerRead(benchmark::State& state) {
    const BerCorpus& c = corpus(static_cast<int>(state.range(0)));
    std::vector<std::vector<char>> messages = c.messages;
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    char err[256];
    int32_t seen = 0;
    const int32_t variant = state.range(0) == 2 ? mcVariantTwo : mcVariantDefault;
    for (const std::vector<char>& m : messages) {
        std::vector<char> copy = m;
        if (!mcASN1Parser(&msg, copy.data(), static_cast<int32_t>(copy.size()), variant, err, &binaryConfig(), &seen,
                          ksSDPNetIN))
            state.SkipWithError(err);
        mcCPools::FreeMessage(&msg);
        mcClearMessage(&msg);
    }
    for (auto _ : state) {
        for (std::vector<char>& m : messages) {
            mcClearMessage(&msg);
            benchmark::DoNotOptimize(mcASN1Parser(&msg, m.data(), static_cast<int32_t>(m.size()), variant, err,
                                                  &binaryConfig(), &seen, ksSDPNetIN));
            mcCPools::FreeMessage(&msg);
        }
    }
    setCounters(state, c);
}
BENCHMARK(BM_BerRead)->Arg(0)->Arg(1)->Arg(2);

// Every header and length of the message, nothing else.
int walk(char* begin, char* end) {
    mcTParseContext ctx;
    mcInitParseContext(&ctx, begin, end, nullptr, ksSDPNetIN, nullptr, 0);
    int headers = 0;
    mcTBerHeader h;
    while (ctx.pos < end) {
        if (!mcBerGetHeader(&ctx, &h)) return -1;
        if (!h.constructed) ctx.pos += h.length;
        ++headers;
    }
    return headers;
}

void BM_BerWalk(benchmark::State& state) {
    const BerCorpus& c = corpus(static_cast<int>(state.range(0)));
    std::vector<std::vector<char>> messages = c.messages;
    for (auto _ : state) {
        for (std::vector<char>& m : messages) benchmark::DoNotOptimize(walk(m.data(), m.data() + m.size()));
    }
    setCounters(state, c);
}
BENCHMARK(BM_BerWalk)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();

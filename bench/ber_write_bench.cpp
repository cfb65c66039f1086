// Writing speed of the binary encoder over the call-flow examples, beside
// the text writer on the same records.
//
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMEGACODEC_BUILD_BENCH=ON
//   cmake --build build/bench --target megacodec_ber_write_bench && build/bench/bench/megacodec_ber_write_bench
//
// Every example that the text reader reads and the binary encoder writes in
// the variant is read once, outside the timed region; the timed loop writes
// all of them. BM_BerWrite reports time per message and octets per second
// (bytes_per_second counts the binary octets written); BM_TextWrite writes
// the same records with MegacoSynth and counts characters, so that octets
// per second and characters per second compare the two writers on equal
// records.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "codec/scanner.h"
#include "codec/variant.h"

namespace {

struct Records {
    std::vector<mcTMegacoMessage*> messages;  // read once, kept for the run
    ksTParseUtilData text{};
    ksTParseUtilData binary{};
};

Records& records() {
    static Records r = [] {
        Records r;
        mcParseUtilsInit(0, 0);
        mcParseUtilsInitABNFData(&r.text, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                                 "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*");
        mcParseUtilsInitASN1Data(&r.binary, 16, 8);
        mcCPools::Init(100, 1);
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(MEGACODEC_EXAMPLES_DIR))
            if (e.path().extension() == ".txt") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            std::string text = s.str();
            std::vector<char> buffer(text.begin(), text.end());
            buffer.push_back('\0');
            auto* message = new mcTMegacoMessage;
            std::memset(static_cast<void*>(message), 0, sizeof *message);
            char error[256];
            int seen = 0;
            if (!mcParser(message, buffer.data(), error, &r.text, &seen, ksSDPNetIN)) {
                mcCPools::FreeMessage(message);
                delete message;
                continue;
            }
            r.messages.push_back(message);
        }
        return r;
    }();
    return r;
}

// The messages the encoder writes in variant.
std::vector<const mcTMegacoMessage*> writable(int32_t variant) {
    Records& r = records();
    std::vector<const mcTMegacoMessage*> out;
    static char octets[mcSynthLimit];
    char error[mcParseErrorTextSize];
    for (const mcTMegacoMessage* m : r.messages)
        if (mcASN1Encoder(m, octets, variant, error, &r.binary) > 0) out.push_back(m);
    return out;
}

void BM_BerWrite(benchmark::State& state) {
    const int32_t variant = static_cast<int32_t>(state.range(0));
    Records& r = records();
    const std::vector<const mcTMegacoMessage*> messages = writable(variant);
    static char octets[mcSynthLimit];
    char error[mcParseErrorTextSize];
    size_t written = 0;
    for (auto _ : state) {
        for (const mcTMegacoMessage* m : messages) {
            const int32_t n = mcASN1Encoder(m, octets, variant, error, &r.binary);
            benchmark::DoNotOptimize(n);
            written += static_cast<size_t>(n);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * messages.size()));
    state.SetBytesProcessed(static_cast<int64_t>(written));
    state.counters["ns_per_message"] = benchmark::Counter(
        static_cast<double>(state.iterations() * messages.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_octet"] = benchmark::Counter(
        static_cast<double>(written), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BerWrite)->Arg(mcVariantDefault)->Arg(mcVariantTwo)->Arg(mcVariantCompact);

void BM_TextWrite(benchmark::State& state) {
    Records& r = records();
    // The records the binary encoder writes in variant 0, written as text.
    const std::vector<const mcTMegacoMessage*> messages = writable(mcVariantDefault);
    static char out[mcSynthLimit + 1];
    char error[64];
    size_t written = 0;
    for (auto _ : state) {
        for (const mcTMegacoMessage* m : messages) {
            const int32_t n = MegacoSynth(m, out, &r.text, error, 0);
            benchmark::DoNotOptimize(n);
            written += static_cast<size_t>(n - 1);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * messages.size()));
    state.SetBytesProcessed(static_cast<int64_t>(written));
    state.counters["ns_per_message"] = benchmark::Counter(
        static_cast<double>(state.iterations() * messages.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_char"] = benchmark::Counter(
        static_cast<double>(written), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextWrite);

}  // namespace

BENCHMARK_MAIN();

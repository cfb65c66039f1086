// Reading and writing speed of the text codec over the call-flow examples.
//
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMEGACODEC_BUILD_BENCH=ON
//   cmake --build build/bench --target megacodec_bench && build/bench/bench/megacodec_bench
//
// Each benchmark reports time per message and bytes per second of message
// text. Parsing copies each message into a fresh buffer outside the timed
// region (the parser needs writable text) and returns the records to the
// pools after each batch, also outside the timed region.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"

namespace {

struct Corpus {
    std::vector<std::string> texts;  // messages that parse
    size_t bytes = 0;
    ksTParseUtilData config{};
};

Corpus& corpus() {
    static Corpus c = [] {
        Corpus c;
        mcParseUtilsInit(0, 0);
        mcParseUtilsInitABNFData(&c.config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                                 "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*");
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
            std::vector<char> buf(text.begin(), text.end());
            buf.push_back('\0');
            static mcTMegacoMessage msg;
            std::memset(&msg, 0, sizeof msg);
            char err[256];
            int seen = 0;
            const int ok = mcParser(&msg, buf.data(), err, &c.config, &seen, ksSDPNetIN);
            mcCPools::FreeMessage(&msg);
            if (!ok) continue;
            c.bytes += text.size();
            c.texts.push_back(std::move(text));
        }
        return c;
    }();
    return c;
}

void BM_Parse(benchmark::State& state) {
    Corpus& c = corpus();
    const size_t count = c.texts.size();
    std::vector<std::vector<char>> buffers;
    for (const std::string& t : c.texts) buffers.emplace_back(t.size() + 1);
    static mcTMegacoMessage msgs[64];
    char err[256];
    int seen = 0;
    for (auto _ : state) {
        // Fresh copies and cleared records for the whole batch, untimed.
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(buffers[i].data(), c.texts[i].c_str(), c.texts[i].size() + 1);
            std::memset(&msgs[i], 0, sizeof msgs[i]);
        }
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(mcParser(&msgs[i], buffers[i].data(), err, &c.config, &seen, ksSDPNetIN));
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        for (size_t i = 0; i < count; ++i) mcCPools::FreeMessage(&msgs[i]);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.counters["ns/msg"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Parse)->UseManualTime();

// What a host does per message with one reused record: mcClearMessage,
// mcParser, FreeMessage. The parser restores the text it changes, so the
// same buffers serve every iteration.
void BM_Read(benchmark::State& state) {
    Corpus& c = corpus();
    std::vector<std::vector<char>> buffers;
    for (const std::string& t : c.texts) buffers.emplace_back(t.c_str(), t.c_str() + t.size() + 1);
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    char err[256];
    int seen = 0;
    for (auto _ : state) {
        for (std::vector<char>& text : buffers) {
            mcClearMessage(&msg);
            benchmark::DoNotOptimize(mcParser(&msg, text.data(), err, &c.config, &seen, ksSDPNetIN));
            mcCPools::FreeMessage(&msg);
        }
    }
    state.SetItemsProcessed(state.iterations() * buffers.size());
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.counters["ns/msg"] = benchmark::Counter(static_cast<double>(state.iterations() * buffers.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Read);

void BM_Synth(benchmark::State& state) {
    Corpus& c = corpus();
    // Parse every message once; the timed loop only writes.
    static mcTMegacoMessage msgs[32];
    std::vector<std::vector<char>> buffers;
    size_t count = 0, bytes = 0;
    static char out[mcSynthLimit + 1];
    char err[256];
    for (const std::string& t : c.texts) {
        if (count == 32) break;
        buffers.emplace_back(t.begin(), t.end());
        buffers.back().push_back('\0');
        int seen = 0;
        std::memset(&msgs[count], 0, sizeof msgs[count]);
        if (!mcParser(&msgs[count], buffers.back().data(), err, &c.config, &seen, ksSDPNetIN)) continue;
        const int n = MegacoSynth(&msgs[count], out, &c.config, err, 0);
        if (n <= 0) continue;
        bytes += static_cast<size_t>(n - 1);
        ++count;
    }
    for (auto _ : state)
        for (size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(MegacoSynth(&msgs[i], out, &c.config, err, 0));
    for (size_t i = 0; i < count; ++i) mcCPools::FreeMessage(&msgs[i]);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["ns/msg"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Synth);

}  // namespace

BENCHMARK_MAIN();

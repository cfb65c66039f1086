// Reading and writing speed of the text codec over the call-flow examples.
//
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMEGACODEC_BUILD_BENCH=ON
//   cmake --build build/bench --target megacodec_bench && build/bench/bench/megacodec_bench
//
// Each benchmark reports time per message and bytes per second of message
// text. BM_Parse, BM_Read and BM_Synth time the call-flow examples (short
// messages, 80 to 700 characters); BM_ReadLarge and BM_SynthLarge time
// larger messages made of several of the examples' transactions: about 1,900
// characters and, the largest, close to the 6000-character limit. Parsing copies each message into a fresh buffer outside the timed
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

// Request transactions of the call-flow examples that parse, each with a
// transaction identifier of its own, up to 10 (the message's capacity): each
// transaction is the largest that still fits within maxLength characters,
// among the examples' requests and the same requests with their action given
// twice.
std::string largeMessage(size_t maxLength) {
    std::vector<std::string> bodies;
    for (const std::string& text : corpus().texts) {
        const size_t body = text.find("Transaction = ");
        if (body == std::string::npos) continue;
        const std::string single = text.substr(text.find('{', body));  // from the transaction's brace on
        const std::string action = single.substr(1, single.rfind('}') - 1);  // between the braces
        std::string twice = "{";
        twice.append(action, 0, action.find_last_not_of(" \n") + 1);
        twice.append(",").append(action).append("}\n");
        bodies.push_back(single);
        bodies.push_back(twice);
    }
    std::sort(bodies.begin(), bodies.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string message = "MEGACO/1 [123.123.123.4]:55555\n";
    for (int t = 0; t < 10; ++t) {
        std::string head = "Transaction = ";
        head.append(std::to_string(60000 + t)).append(" ");
        const auto fits = std::find_if(bodies.begin(), bodies.end(), [&](const std::string& body) {
            return message.size() + head.size() + body.size() <= maxLength;
        });
        if (fits == bodies.end()) break;
        message.append(head).append(*fits);
    }
    return message;
}

const std::vector<std::string>& largeMessages() {
    static const std::vector<std::string> messages = {largeMessage(2000), largeMessage(6000)};
    return messages;
}

void BM_ReadLarge(benchmark::State& state) {
    Corpus& c = corpus();
    const std::string& text = largeMessages()[static_cast<size_t>(state.range(0))];
    std::vector<char> buffer(text.c_str(), text.c_str() + text.size() + 1);
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    char err[256];
    int seen = 0;
    if (!mcParser(&msg, buffer.data(), err, &c.config, &seen, ksSDPNetIN)) state.SkipWithError(err);
    mcCPools::FreeMessage(&msg);
    for (auto _ : state) {
        mcClearMessage(&msg);
        benchmark::DoNotOptimize(mcParser(&msg, buffer.data(), err, &c.config, &seen, ksSDPNetIN));
        mcCPools::FreeMessage(&msg);
    }
    state.SetLabel(std::to_string(text.size()) + " characters");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLarge)->Arg(0)->Arg(1);

void BM_SynthLarge(benchmark::State& state) {
    Corpus& c = corpus();
    const std::string& text = largeMessages()[static_cast<size_t>(state.range(0))];
    std::vector<char> buffer(text.c_str(), text.c_str() + text.size() + 1);
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    static char out[mcSynthLimit + 1];
    char err[256];
    int seen = 0;
    int n = 0;
    if (!mcParser(&msg, buffer.data(), err, &c.config, &seen, ksSDPNetIN) ||
        (n = MegacoSynth(&msg, out, &c.config, err, 0)) <= 0)
        state.SkipWithError(err);
    for (auto _ : state) benchmark::DoNotOptimize(MegacoSynth(&msg, out, &c.config, err, 0));
    mcCPools::FreeMessage(&msg);
    state.SetLabel(std::to_string(n > 0 ? n - 1 : 0) + " characters written");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * static_cast<size_t>(n > 0 ? n - 1 : 0)));
}
BENCHMARK(BM_SynthLarge)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

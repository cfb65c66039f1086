// Reading the call-flow examples on several threads of one process, each
// thread on a set of record pools of its own (mcCPools::InitThread).
//
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMEGACODEC_BUILD_BENCH=ON
//   cmake --build build/bench --target megacodec_thread_bench
//   build/bench/bench/megacodec_thread_bench
//
// items_per_second is messages read per second by all threads together
// (each read: clear the record, parse, give the records back). The script
// bench/thread-scaling sets these figures beside the same number of separate
// processes running one thread each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"

namespace {

struct Corpus {
    std::vector<std::string> texts;  // the examples that parse
    ksTParseUtilData config{};
};

const Corpus& corpus() {
    static const Corpus c = [] {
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
            if (ok) c.texts.push_back(std::move(text));
        }
        return c;
    }();
    return c;
}

void BM_ReadOnThreads(benchmark::State& state) {
    const Corpus& c = corpus();
    ksTParseUtilData config = c.config;
    if (!mcCPools::InitThread(100, 1)) {
        state.SkipWithError("no pools for the thread");
        return;
    }
    // The parser restores the text it reads, so each buffer is read again as it is.
    std::vector<std::vector<char>> buffers;
    for (const std::string& t : c.texts) {
        buffers.emplace_back(t.begin(), t.end());
        buffers.back().push_back('\0');
    }
    auto* message = new mcTMegacoMessage{};
    char err[256];
    int seen = 0;
    for (auto _ : state) {
        for (std::vector<char>& text : buffers) {
            mcClearMessage(message);
            benchmark::DoNotOptimize(mcParser(message, text.data(), err, &config, &seen, ksSDPNetIN));
            mcCPools::FreeMessage(message);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * buffers.size()));
    delete message;
    mcCPools::FreeThread();
}
BENCHMARK(BM_ReadOnThreads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->Threads(15)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

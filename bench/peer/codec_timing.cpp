// Reading and writing time of the text codec over a given set of message
// files, for bench/peer-compare, which times the Erlang/OTP megaco codecs
// over the same files in the same run.
//
//   codec_timing check FILE...
//       "ok FILE" for each file that mcParser reads and MegacoSynth writes
//       again, "refused FILE REPORT" for the others.
//   codec_timing time SECONDS FILE...
//       Every file must be read. Prints four lines:
//         read  MESSAGES MEAN-BYTES NS-PER-MESSAGE
//         parse MESSAGES MEAN-BYTES NS-PER-MESSAGE
//         clear MESSAGES RECORD-BYTES NS-PER-MESSAGE
//         fullclear MESSAGES RECORD-BYTES NS-PER-MESSAGE
//         write MESSAGES MEAN-BYTES NS-PER-MESSAGE
//       MEAN-BYTES is the mean size of the text read, or of the text written;
//       RECORD-BYTES the size of the mcTMegacoMessage that a read clears.
//
// A read is what an application does per message: clear the record with
// mcClearMessage, mcParser, mcCPools::FreeMessage; all three are timed. A
// parse is the mcParser call alone, as the library's own benchmark times it.
// A clear is the first step of a read alone; a full clear is a memset of the
// whole record, what a host that does not use mcClearMessage pays. A write is one
// MegacoSynth call from the record read before the timing starts. Each figure
// is the best of kRounds rounds, each round repeating the whole set until it
// has run for SECONDS / kRounds: the best round is the one least disturbed by
// the rest of the machine.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"

namespace {

ksTParseUtilData config{};

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Message {
    std::string name;
    std::vector<char> text;  // NUL-terminated; mcParser needs it writable
    std::unique_ptr<mcTMegacoMessage> record;  // read once, for the writes
    std::string error;
};

// Reads the file into a message; returns false (with the report) when the
// parser refuses it or the writer cannot write it again.
bool load(const char* path, Message& m) {
    m.name = path;
    const std::string text = readFile(path);
    m.text.assign(text.begin(), text.end());
    m.text.push_back('\0');
    m.record = std::make_unique<mcTMegacoMessage>();
    std::memset(m.record.get(), 0, sizeof *m.record);
    char err[256] = {};
    int seen = 0;
    if (!mcParser(m.record.get(), m.text.data(), err, &config, &seen, ksSDPNetIN)) {
        m.error = err;
        return false;
    }
    static char out[mcSynthLimit + 1];
    if (MegacoSynth(m.record.get(), out, &config, err, 0) <= 0) {
        m.error = err;
        return false;
    }
    return true;
}

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;

// Best, over kRounds rounds, of the mean time of one call of `once` (which
// handles one message, by index), rounds repeating the whole set.
template <typename F> double bestNanoseconds(double seconds, size_t count, F once) {
    const auto roundLength = std::chrono::duration<double>(seconds / kRounds);
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        size_t calls = 0;
        const auto start = Clock::now();
        auto now = start;
        do {
            for (size_t i = 0; i < count; ++i) once(i);
            calls += count;
            now = Clock::now();
        } while (now - start < roundLength);
        const double ns = std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(calls);
        if (ns < best) best = ns;
    }
    return best;
}

int usage() {
    std::fprintf(stderr, "usage: codec_timing check FILE... | codec_timing time SECONDS FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    mcCPools::Init(100, 1);

    const std::string mode = argv[1];
    if (mode == "check") {
        for (int i = 2; i < argc; ++i) {
            Message m;
            if (load(argv[i], m)) std::printf("ok %s\n", argv[i]);
            else std::printf("refused %s %s\n", argv[i], m.error.c_str());
            mcCPools::FreeMessage(m.record.get());
        }
        return 0;
    }
    if (mode != "time" || argc < 4) return usage();
    const double seconds = std::atof(argv[2]);
    std::vector<Message> messages(static_cast<size_t>(argc - 3));
    size_t readBytes = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (!load(argv[i + 3], messages[i])) {
            std::fprintf(stderr, "codec_timing: %s: %s\n", argv[i + 3], messages[i].error.c_str());
            return 1;
        }
        readBytes += messages[i].text.size() - 1;
    }
    const size_t n = messages.size();

    static char out[mcSynthLimit + 1];
    char err[256];
    size_t writtenBytes = 0;
    for (const Message& m : messages) writtenBytes += static_cast<size_t>(MegacoSynth(m.record.get(), out, &config, err, 0) - 1);

    auto scratch = std::make_unique<mcTMegacoMessage>();
    int failures = 0;
    const double readNs = bestNanoseconds(seconds, n, [&](size_t i) {
        int seen = 0;
        mcClearMessage(scratch.get());
        failures += mcParser(scratch.get(), messages[i].text.data(), err, &config, &seen, ksSDPNetIN) != 1;
        mcCPools::FreeMessage(scratch.get());
    });
    // The parse step alone, as the library's own benchmark times it: the
    // records are cleared and returned outside the timed region, per batch.
    std::vector<std::unique_ptr<mcTMegacoMessage>> batch;
    for (size_t i = 0; i < n; ++i) batch.push_back(std::make_unique<mcTMegacoMessage>());
    double parseNs = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        double spent = 0;
        size_t calls = 0;
        while (spent < seconds / kRounds * 1e9) {
            for (auto& m : batch) std::memset(m.get(), 0, sizeof *m);
            const auto start = Clock::now();
            for (size_t i = 0; i < n; ++i) {
                int seen = 0;
                failures += mcParser(batch[i].get(), messages[i].text.data(), err, &config, &seen, ksSDPNetIN) != 1;
            }
            spent += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            calls += n;
            for (auto& m : batch) mcCPools::FreeMessage(m.get());
        }
        parseNs = std::min(parseNs, spent / static_cast<double>(calls));
    }
    // The record is cleared for every message of a read, as far as the
    // message read into it used it: its transaction count and each
    // transaction's kind and counts (the first 20 bytes) are set as the
    // message left them; the barrier keeps the compiler from dropping stores
    // that nothing reads here.
    const double clearNs = bestNanoseconds(seconds, n, [&](size_t i) {
        const mcTMegacoMessage& read = *messages[i].record;
        const uint32_t count = std::min<uint32_t>(read.transactionCount, mcMaxTransactions);
        scratch->transactionCount = read.transactionCount;
        for (uint32_t t = 0; t < count; ++t) std::memcpy(&scratch->transactions[t], &read.transactions[t], 20);
        mcClearMessage(scratch.get());
        asm volatile("" : : "r"(scratch.get()) : "memory");
    });
    const double fullClearNs = bestNanoseconds(seconds, n, [&](size_t) {
        std::memset(scratch.get(), 0, sizeof *scratch);
        asm volatile("" : : "r"(scratch.get()) : "memory");
    });
    const double writeNs = bestNanoseconds(seconds, n, [&](size_t i) {
        failures += MegacoSynth(messages[i].record.get(), out, &config, err, 0) <= 0;
    });
    for (Message& m : messages) mcCPools::FreeMessage(m.record.get());
    if (failures) {
        std::fprintf(stderr, "codec_timing: %d calls failed while timing\n", failures);
        return 1;
    }
    std::printf("read %zu %.1f %.1f\n", n, static_cast<double>(readBytes) / static_cast<double>(n), readNs);
    std::printf("parse %zu %.1f %.1f\n", n, static_cast<double>(readBytes) / static_cast<double>(n), parseNs);
    std::printf("clear %zu %zu %.1f\n", n, sizeof(mcTMegacoMessage), clearNs);
    std::printf("fullclear %zu %zu %.1f\n", n, sizeof(mcTMegacoMessage), fullClearNs);
    std::printf("write %zu %.1f %.1f\n", n, static_cast<double>(writtenBytes) / static_cast<double>(n), writeNs);
    return 0;
}

// Reading and writing time of the text and the binary codec over a given set
// of message files, for bench/peer-compare, which times the Erlang/OTP megaco
// codecs over the same files in the same run.
//
// The text codec:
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
//
// The binary codec (VARIANT is 0, 2 or compact):
//
//   codec_timing ber-write VARIANT OUTDIR FILE...
//       Reads each text file and writes its binary encoding (mcASN1Encoder)
//       into OUTDIR under the base name with ".ber" for ".txt"; prints "ok
//       FILE" or "refused FILE REPORT".
//   codec_timing ber-check VARIANT FILE...
//       "ok FILE" for each file of octets that mcASN1Parser reads and
//       mcASN1Encoder writes again, "refused FILE REPORT" for the others.
//   codec_timing ber-time VARIANT SECONDS FILE...
//       Every file must be read. Prints the lines read, parse and write as
//       above, and
//         walk MESSAGES MEAN-BYTES NS-PER-MESSAGE
//       a walk over the same octets that reads every identifier and length
//       with the binary reader's header step, enters every constructed
//       element and passes over every primitive's content: the least a BER
//       reader does.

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
#include "ber/ber_read.h"
#include "codec/variant.h"

namespace {

ksTParseUtilData config{};
ksTParseUtilData binaryConfig{};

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

// The binary codec: octets read once into a record kept for the writes.
struct Octets {
    std::string name;
    std::vector<char> octets;
    std::unique_ptr<mcTMegacoMessage> record;
    std::string error;
};

bool readOctets(char* data, size_t size, int32_t variant, mcTMegacoMessage* record, std::string* error) {
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    char err[256] = {};
    int32_t seen = 0;
    if (!mcASN1Parser(record, data, static_cast<int32_t>(size), variant, err, &binaryConfig, &seen, ksSDPNetIN)) {
        *error = err;
        return false;
    }
    return true;
}

// Reads the file of octets into m; false (with the report) when the reader
// refuses it or the writer cannot write it again.
bool loadOctets(const char* path, int32_t variant, Octets& m) {
    m.name = path;
    const std::string bytes = readFile(path);
    m.octets.assign(bytes.begin(), bytes.end());
    m.record = std::make_unique<mcTMegacoMessage>();
    if (!readOctets(m.octets.data(), m.octets.size(), variant, m.record.get(), &m.error)) return false;
    static char out[mcSynthLimit];
    char err[256] = {};
    if (mcASN1Encoder(m.record.get(), out, variant, err, &binaryConfig) <= 0) {
        m.error = err;
        return false;
    }
    return true;
}

bool parseVariant(const char* text, int32_t* variant) {
    const std::string v = text;
    if (v == "0") *variant = mcVariantDefault;
    else if (v == "2") *variant = mcVariantTwo;
    else if (v == "compact") *variant = mcVariantCompact;
    else return false;
    return true;
}

// Every header and length of the octets, nothing else; the number of
// elements, or -1 when a header is refused.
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

int berWrite(int32_t variant, const std::string& dir, int count, char** files) {
    for (int i = 0; i < count; ++i) {
        Message m;
        std::string base = files[i];
        base = base.substr(base.find_last_of('/') + 1);
        if (base.size() > 4 && base.compare(base.size() - 4, 4, ".txt") == 0) base.resize(base.size() - 4);
        if (load(files[i], m)) {
            static char out[mcSynthLimit];
            char err[256] = {};
            const int32_t n = mcASN1Encoder(m.record.get(), out, variant, err, &binaryConfig);
            if (n > 0) {
                std::ofstream(dir + "/" + base + ".ber", std::ios::binary).write(out, n);
                std::printf("ok %s\n", files[i]);
            } else {
                std::printf("refused %s %s\n", files[i], err);
            }
        } else {
            std::printf("refused %s %s\n", files[i], m.error.c_str());
        }
        mcCPools::FreeMessage(m.record.get());
    }
    return 0;
}

int berCheck(int32_t variant, int count, char** files) {
    for (int i = 0; i < count; ++i) {
        Octets m;
        if (loadOctets(files[i], variant, m)) std::printf("ok %s\n", files[i]);
        else std::printf("refused %s %s\n", files[i], m.error.c_str());
        mcCPools::FreeMessage(m.record.get());
    }
    return 0;
}

// The binary read, parse and write, timed as the text ones are, and the bare walk.
int berTime(int32_t variant, double seconds, int count, char** files) {
    std::vector<Octets> messages(static_cast<size_t>(count));
    size_t readBytes = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (!loadOctets(files[i], variant, messages[i])) {
            std::fprintf(stderr, "codec_timing: %s: %s\n", files[i], messages[i].error.c_str());
            return 1;
        }
        readBytes += messages[i].octets.size();
    }
    const size_t n = messages.size();
    static char out[mcSynthLimit];
    char err[256];
    size_t writtenBytes = 0;
    for (const Octets& m : messages)
        writtenBytes += static_cast<size_t>(mcASN1Encoder(m.record.get(), out, variant, err, &binaryConfig));

    auto scratch = std::make_unique<mcTMegacoMessage>();
    std::memset(static_cast<void*>(scratch.get()), 0, sizeof *scratch);
    int failures = 0;
    const double readNs = bestNanoseconds(seconds, n, [&](size_t i) {
        int32_t seen = 0;
        std::vector<char>& o = messages[i].octets;
        mcClearMessage(scratch.get());
        failures += mcASN1Parser(scratch.get(), o.data(), static_cast<int32_t>(o.size()), variant, err, &binaryConfig,
                                 &seen, ksSDPNetIN) != 1;
        mcCPools::FreeMessage(scratch.get());
    });
    std::vector<std::unique_ptr<mcTMegacoMessage>> batch;
    for (size_t i = 0; i < n; ++i) batch.push_back(std::make_unique<mcTMegacoMessage>());
    double parseNs = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        double spent = 0;
        size_t calls = 0;
        while (spent < seconds / kRounds * 1e9) {
            for (auto& m : batch) std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
            const auto start = Clock::now();
            for (size_t i = 0; i < n; ++i) {
                int32_t seen = 0;
                std::vector<char>& o = messages[i].octets;
                failures += mcASN1Parser(batch[i].get(), o.data(), static_cast<int32_t>(o.size()), variant, err,
                                         &binaryConfig, &seen, ksSDPNetIN) != 1;
            }
            spent += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            calls += n;
            for (auto& m : batch) mcCPools::FreeMessage(m.get());
        }
        parseNs = std::min(parseNs, spent / static_cast<double>(calls));
    }
    const double walkNs = bestNanoseconds(seconds, n, [&](size_t i) {
        std::vector<char>& o = messages[i].octets;
        failures += walk(o.data(), o.data() + o.size()) < 0;
    });
    const double writeNs = bestNanoseconds(seconds, n, [&](size_t i) {
        failures += mcASN1Encoder(messages[i].record.get(), out, variant, err, &binaryConfig) <= 0;
    });
    for (Octets& m : messages) mcCPools::FreeMessage(m.record.get());
    if (failures) {
        std::fprintf(stderr, "codec_timing: %d calls failed while timing\n", failures);
        return 1;
    }
    const double mean = static_cast<double>(readBytes) / static_cast<double>(n);
    std::printf("read %zu %.1f %.1f\n", n, mean, readNs);
    std::printf("parse %zu %.1f %.1f\n", n, mean, parseNs);
    std::printf("walk %zu %.1f %.1f\n", n, mean, walkNs);
    std::printf("write %zu %.1f %.1f\n", n, static_cast<double>(writtenBytes) / static_cast<double>(n), writeNs);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: codec_timing check FILE... | codec_timing time SECONDS FILE...\n"
                 "       codec_timing ber-write VARIANT OUTDIR FILE... | codec_timing ber-check VARIANT FILE...\n"
                 "       codec_timing ber-time VARIANT SECONDS FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    mcParseUtilsInitASN1Data(&binaryConfig, 16, 8);
    mcCPools::Init(100, 1);

    const std::string mode = argv[1];
    if (mode.rfind("ber-", 0) == 0) {
        int32_t variant = 0;
        if (!parseVariant(argv[2], &variant)) return usage();
        if (mode == "ber-write" && argc >= 4) return berWrite(variant, argv[3], argc - 4, argv + 4);
        if (mode == "ber-check") return berCheck(variant, argc - 3, argv + 3);
        if (mode == "ber-time" && argc >= 5) return berTime(variant, std::atof(argv[3]), argc - 4, argv + 4);
        return usage();
    }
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

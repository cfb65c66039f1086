#pragma once

// Shared by the fuzz targets: one-time start-up, inputs held in buffers of
// exactly their size (so AddressSanitizer sees a read past the terminating
// NUL), and the invariants every target checks after each input. A broken
// invariant prints what was wrong and aborts, which libFuzzer records as a
// crash with the input that caused it.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "api/megaco_codec.h"
#include "model/pool_stats.h"
#include "codec/scanner.h"
#include "codec/variant.h"
#include "codec/output.h"

namespace mcfuzz {

[[noreturn]] inline void fault(const char* format, ...) {
    std::fputs("megacodec fuzz invariant broken: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

// The termination-name templates of the command-line tool.
inline ksTParseUtilData& configuration() {
    static ksTParseUtilData config{};
    return config;
}

// Scanner tables, configuration and pools, once per process.
inline void startUp(int poolsN, int poolsL) {
    mcParseUtilsInit(0, 0);
    if (mcParseUtilsInitABNFData(&configuration(), "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                                 "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*") != 0)
        fault("the termination-name templates were refused");
    mcCPools::Init(poolsN, poolsL);
    if (!mcPoolsInitialised()) fault("mcCPools::Init(%d, %d) failed", poolsN, poolsL);
}

// A NUL-terminated copy of bytes up to their first NUL, in an allocation of
// exactly that size, with a second copy to compare against afterwards.
class Text {
public:
    Text(const uint8_t* data, size_t size) : size_(strnlen(reinterpret_cast<const char*>(data), size)) {
        buf_.reset(new char[size_ + 1]);
        original_.reset(new char[size_ + 1]);
        std::memcpy(buf_.get(), data, size_);
        buf_[size_] = '\0';
        std::memcpy(original_.get(), buf_.get(), size_ + 1);
    }
    char* data() { return buf_.get(); }
    size_t size() const { return size_; }
    // The text must be as it was handed over.
    void checkUnchanged(const char* reader) const {
        if (std::memcmp(buf_.get(), original_.get(), size_ + 1) != 0) {
            size_t at = 0;
            while (buf_[at] == original_[at]) ++at;
            fault("%s changed its input at offset %zu (0x%02x, was 0x%02x)", reader, at,
                  static_cast<unsigned char>(buf_[at]), static_cast<unsigned char>(original_[at]));
        }
    }

private:
    size_t size_;
    std::unique_ptr<char[]> buf_;
    std::unique_ptr<char[]> original_;
};

// Records are reused without being cleared, so a field that a reader
// forgets to set keeps whatever an earlier message left there: a fault that
// shows only after some other input. Filling the next records each pool will
// hand out with a pattern before every input makes such a field visible
// from the one input that shows it. The pattern is chosen by the input's
// size, so that flags and small fields take several values over a run while
// any one input always meets the same one.
inline unsigned char fillPattern(size_t inputSize) {
    static const unsigned char kPatterns[] = {0xA5, 0xA7, 0x5A, 0xFF, 0x01};
    return kPatterns[inputSize % sizeof kPatterns];
}

inline void scribbleNextFreeRecords(size_t inputSize) {
    constexpr int kRecordsPerPool = 8;
    const unsigned char pattern = fillPattern(inputSize);
    for (int pool = 0; pool < mcPoolCount; ++pool) {
        const mcTpoolDescriptor* d = mcPoolDescriptor(pool);
        if (!d || !d->listHeaders || !d->records) continue;
        uint16_t index = d->listHeaders[mcPoolListFree].head;
        for (int n = 0; n < kRecordsPerPool && index != quNone && index < d->recordCount; ++n) {
            std::memset(static_cast<char*>(d->records) + static_cast<size_t>(index) * d->recordSize, pattern,
                        static_cast<size_t>(d->recordSize));
            index = d->elementHeads[index].next;
        }
    }
}

// Every record of every pool must be free again.
inline void checkPoolsFull(const char* after) {
    if (mcPoolsAllFree()) return;
    for (int pool = 0; pool < mcPoolCount; ++pool) {
        const int missing = mcPoolRecordCount(pool) - mcPoolFreeCount(pool);
        if (missing != 0)
            fault("after %s, %d record(s) of pool %d (%s) are not free", after, missing, pool,
                  mcPoolDescriptor(pool)->name);
    }
    fault("after %s, the pools are not all free", after);
}

// A parser's error text (exactly mcParseErrorTextSize bytes, cleared before
// the call): empty after a success, one report after a failure.
inline void checkParseReport(const char* reader, int result, const char* errorText) {
    const size_t n = strnlen(errorText, mcParseErrorTextSize);
    if (n == mcParseErrorTextSize) fault("%s left an unterminated error text", reader);
    static const char kPrefix[] = "\"ParseErr at L:";
    if (result == 1 && n != 0) fault("%s succeeded but reported %s", reader, errorText);
    if (result == 0 && std::strncmp(errorText, kPrefix, sizeof kPrefix - 1) != 0)
        fault("%s failed without a report (error text \"%s\")", reader, errorText);
    if (result != 0 && result != 1) fault("%s returned %d", reader, result);
}

// Heap buffers of exactly the documented sizes, so that writing past them is
// seen.
struct ParseBuffers {
    std::unique_ptr<char[]> errorText{new char[mcParseErrorTextSize]};
    void clear() { std::memset(errorText.get(), 0, mcParseErrorTextSize); }
};

constexpr int kSynthErrorTextSize = 42;

struct SynthBuffers {
    std::unique_ptr<char[]> out{new char[mcSynthLimit + 1]};
    std::unique_ptr<char[]> errorText{new char[kSynthErrorTextSize]};
    void clear() {
        std::memset(out.get(), 0, mcSynthLimit + 1);
        std::memset(errorText.get(), 0, kSynthErrorTextSize);
    }
};

// Writes message; returns the text's length, or -1 after a failure. Checks
// the writer's result against what it left in out and errorText, and that
// the message record was only read.
inline int synthesize(const mcTMegacoMessage& message, SynthBuffers& buffers) {
    buffers.clear();
    static mcTMegacoMessage before;
    std::memcpy(&before, &message, sizeof before);
    const int32_t result = MegacoSynth(&message, buffers.out.get(), &configuration(), buffers.errorText.get(), 0);
    if (std::memcmp(&before, &message, sizeof before) != 0) fault("MegacoSynth changed the message record");
    const char* err = buffers.errorText.get();
    const size_t errLength = strnlen(err, kSynthErrorTextSize);
    if (errLength == static_cast<size_t>(kSynthErrorTextSize)) fault("MegacoSynth left an unterminated error text");
    if (result == 0) {
        // Two failures of the writer carry no message and leave the error
        // text empty; all others leave one quoted text.
        if (errLength != 0 && (errLength < 2 || err[0] != '"' || err[errLength - 1] != '"'))
            fault("MegacoSynth failed with an unquoted message (%s)", err);
        return -1;
    }
    if (result < 1 || result > mcSynthLimit + 1) fault("MegacoSynth returned %d", static_cast<int>(result));
    const size_t length = static_cast<size_t>(result - 1);
    if (buffers.out[length] != '\0' || std::strlen(buffers.out.get()) != length)
        fault("MegacoSynth returned %d but wrote %zu characters", static_cast<int>(result),
              std::strlen(buffers.out.get()));
    if (errLength != 0) fault("MegacoSynth succeeded but reported %s", err);
    return static_cast<int>(length);
}

// The binary layout of termination identifiers the binary targets use:
// group A of an 8-bit and a 16-bit field, groups B and C of one 16-bit field.
inline ksTParseUtilData& binaryConfiguration() {
    static ksTParseUtilData config{};
    static const bool ready = mcParseUtilsInitASN1Data(&config, 16, 8) == 0;
    if (!ready) fault("the binary identifier layout was refused");
    return config;
}

// The variant the first octet of a binary target's input selects.
inline int32_t variantOf(uint8_t octet) {
    static const int32_t kVariants[] = {mcVariantDefault, mcVariantTwo, mcVariantCompact};
    return kVariants[octet % 3];
}

// A copy of octets in an allocation of exactly their size, with nothing after
// them (no NUL), and a second copy to compare against afterwards.
class Octets {
public:
    Octets(const uint8_t* data, size_t size)
        : size_(size), buf_(new char[size]), original_(new char[size]) {
        if (size != 0) {
            std::memcpy(buf_.get(), data, size);
            std::memcpy(original_.get(), data, size);
        }
    }
    char* data() { return buf_.get(); }
    int32_t size() const { return static_cast<int32_t>(size_); }
    void checkUnchanged(const char* reader) const {
        for (size_t at = 0; at < size_; ++at)
            if (buf_[at] != original_[at])
                fault("%s changed its input at offset %zu (0x%02x, was 0x%02x)", reader, at,
                      static_cast<unsigned char>(buf_[at]), static_cast<unsigned char>(original_[at]));
    }

private:
    size_t size_;
    std::unique_ptr<char[]> buf_;
    std::unique_ptr<char[]> original_;
};

// Reads octets with mcASN1Parser into message (cleared first) and checks
// the input, the report and errorDescriptorSeen; the parser's result.
inline int parseBinary(mcTMegacoMessage& message, Octets& octets, int32_t variant, ParseBuffers& buffers,
                       const char* which) {
    std::memset(&message, 0, sizeof message);
    buffers.clear();
    int32_t seen = -1;
    const int result = mcASN1Parser(&message, octets.data(), octets.size(), variant, buffers.errorText.get(),
                                    &binaryConfiguration(), &seen, ksSDPNetIN);
    octets.checkUnchanged(which);
    checkParseReport(which, result, buffers.errorText.get());
    if (seen != 0 && seen != 1) fault("%s set errorDescriptorSeen to %d", which, static_cast<int>(seen));
    return result;
}

// The binary writer's buffer: exactly mcSynthLimit octets (the writer needs
// no more), so a store past them is seen, and an error text of the
// documented size.
struct EncodeBuffers {
    std::unique_ptr<char[]> out{new char[mcSynthLimit]};
    std::unique_ptr<char[]> errorText{new char[mcParseErrorTextSize]};
    void clear() {
        std::memset(out.get(), 0, mcSynthLimit);
        std::memset(errorText.get(), 0, mcParseErrorTextSize);
    }
};

// Writes message with mcASN1Encoder; returns the number of octets, or -1
// after a failure. Checks the result against the error text and that the
// message record was only read.
inline int encodeBinary(const mcTMegacoMessage& message, int32_t variant, EncodeBuffers& buffers) {
    buffers.clear();
    static mcTMegacoMessage before;
    std::memcpy(&before, &message, sizeof before);
    const int32_t result =
        mcASN1Encoder(&message, buffers.out.get(), variant, buffers.errorText.get(), &binaryConfiguration());
    if (std::memcmp(&before, &message, sizeof before) != 0) fault("mcASN1Encoder changed the message record");
    const char* err = buffers.errorText.get();
    const size_t errLength = strnlen(err, mcParseErrorTextSize);
    if (errLength == static_cast<size_t>(mcParseErrorTextSize)) fault("mcASN1Encoder left an unterminated error text");
    if (result == 0 || result == -1) {
        // A report whose character is a NUL ends at it, before its closing
        // quote.
        static const char kNulCharacter[] = " Char is: ";
        const size_t tail = sizeof kNulCharacter - 1;
        const bool cutAtNul = errLength > tail && std::strcmp(err + errLength - tail, kNulCharacter) == 0;
        if (errLength < 2 || err[0] != '"' || (err[errLength - 1] != '"' && !cutAtNul))
            fault("mcASN1Encoder failed (%d) without one quoted report (%s)", static_cast<int>(result), err);
        return -1;
    }
    if (result < 0 || result > mcSynthLimit) fault("mcASN1Encoder returned %d", static_cast<int>(result));
    if (errLength != 0) fault("mcASN1Encoder succeeded but reported %s", err);
    return static_cast<int>(result);
}

// The message text of a report: between "C:<column> " and " Char is:", or
// the text inside the quotation marks of a report without a position.
inline const char* reportMessage(const char* report, char* out, size_t outSize) {
    const char* start = std::strstr(report, " C:");
    const char* end = std::strstr(report, " Char is:");
    if (start) start = std::strchr(start + 1, ' ');
    size_t n = 0;
    if (start && end && end > start) {
        ++start;
        n = static_cast<size_t>(end - start);
    } else {
        start = report;
        n = std::strlen(report);
        if (n >= 2 && report[0] == '"' && report[n - 1] == '"') {
            ++start;
            n -= 2;
        }
    }
    if (n >= outSize) n = outSize - 1;
    std::memcpy(out, start, n);
    out[n] = '\0';
    return out;
}

// A report of a reader that found one of its pools empty.
inline bool isPoolExhaustion(const char* errorText) {
    return std::strstr(errorText, " No more ") || std::strstr(errorText, " No available ") ||
           std::strstr(errorText, " Failed allocating ");
}

}  // namespace mcfuzz

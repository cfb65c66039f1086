// Once the pools exist, reading, writing and releasing a message never take
// memory from the heap: every call of operator new and (outside
// AddressSanitizer builds) of the malloc family is counted while the corpus
// is parsed, written and released, with ample pools and with pools so small
// that the parser runs out of records; in text, and in binary: each text
// read is also written by the binary writer in every variant and read back
// by the binary reader, and the binary seeds are read and written.

#include <cstdlib>
#include <memory>
#include <new>

#include "api/megaco_codec.h"
#include "fuzz_invariants/message_corpus.h"
#include "text/parser/parser.h"
#include "codec/scanner.h"
#include "text/synth/synth.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MC_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MC_TEST_ASAN 1
#endif
#endif

namespace {

// Counting is on only inside the measured region; everything else in the
// test program allocates as usual.
bool gCounting = false;
long gNewCalls = 0;
long gMallocCalls = 0;

void* countedNew(size_t size) {
    if (gCounting) ++gNewCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* countedAlignedNew(size_t size, std::align_val_t align) {
    if (gCounting) ++gNewCalls;
    const size_t a = static_cast<size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Replacements of the global allocation functions for the whole test
// program; they allocate with malloc and aligned_alloc and release with free,
// so AddressSanitizer still checks every block.
void* operator new(size_t size) { return countedNew(size); }
void* operator new[](size_t size) { return countedNew(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(size_t size, std::align_val_t align) { return countedAlignedNew(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return countedAlignedNew(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

#ifndef MC_TEST_ASAN
// The malloc family, counted and passed to the C library's allocator. Under
// AddressSanitizer these belong to the sanitizer's runtime and cannot be
// replaced.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    if (gCounting) ++gMallocCalls;
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    if (gCounting) ++gMallocCalls;
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    if (gCounting) ++gMallocCalls;
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

struct Counts {
    long newCalls, mallocCalls;
};

class NoAllocation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        config_ = corpus::configuration();
        binaryConfig_ = corpus::binaryConfiguration();
        corpus_ = corpus::load();
        binary_ = corpus::loadBinary();
    }

    // Parses, writes (when read) and releases every message of the corpus;
    // the calls counted for each.
    static std::vector<Counts> run() {
        std::vector<Counts> counts(corpus_.size());
        auto message = std::make_unique<mcTMegacoMessage>();
        auto out = std::make_unique<char[]>(mcSynthLimit + 1);
        for (size_t i = 0; i < corpus_.size(); ++i) {
            char errorText[mcParseErrorTextSize] = {};
            char synthError[64] = {};
            int seen = 0;
            std::memset(message.get(), 0, sizeof *message);
            gNewCalls = gMallocCalls = 0;
            gCounting = true;
            if (mcParser(message.get(), corpus_[i].text.data(), errorText, &config_, &seen, ksSDPNetIN) == 1)
                MegacoSynth(message.get(), out.get(), &config_, synthError, 0);
            mcCPools::FreeMessage(message.get());
            gCounting = false;
            counts[i] = {gNewCalls, gMallocCalls};
        }
        return counts;
    }

    // Reads octets with the binary reader, writes the record in the same
    // variant and releases it (counted by the caller).
    static void readAndWriteBinary(mcTMegacoMessage* message, char* octets, int32_t length, int32_t variant,
                                   char* out) {
        char errorText[mcParseErrorTextSize] = {};
        int32_t seen = 0;
        std::memset(message, 0, sizeof *message);
        if (mcASN1Parser(message, octets, length, variant, errorText, &binaryConfig_, &seen, ksSDPNetIN) == 1 &&
            mcASN1Encoder(message, out, variant, errorText, &binaryConfig_) > 0)
            ++binaryRoundTrips_;
        mcCPools::FreeMessage(message);
    }

    // Every text of the corpus read, written by the binary writer in each
    // variant and read back (with a second record: the first holds its
    // records meanwhile), and every binary seed read and written; the calls
    // counted for each message.
    static std::vector<Counts> runBinary() {
        std::vector<Counts> counts;
        auto message = std::make_unique<mcTMegacoMessage>();
        auto again = std::make_unique<mcTMegacoMessage>();
        auto out = std::make_unique<char[]>(mcSynthLimit);
        auto out2 = std::make_unique<char[]>(mcSynthLimit);
        for (corpus::Message& m : corpus_) {
            char errorText[mcParseErrorTextSize] = {};
            int seen = 0;
            std::memset(message.get(), 0, sizeof *message);
            gNewCalls = gMallocCalls = 0;
            gCounting = true;
            if (mcParser(message.get(), m.text.data(), errorText, &config_, &seen, ksSDPNetIN) == 1) {
                for (const int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
                    const int32_t length = mcASN1Encoder(message.get(), out.get(), variant, errorText, &binaryConfig_);
                    if (length > 0) readAndWriteBinary(again.get(), out.get(), length, variant, out2.get());
                }
            }
            mcCPools::FreeMessage(message.get());
            gCounting = false;
            counts.push_back({gNewCalls, gMallocCalls});
        }
        for (corpus::Binary& b : binary_) {
            gNewCalls = gMallocCalls = 0;
            gCounting = true;
            readAndWriteBinary(message.get(), b.octets.data(), static_cast<int32_t>(b.octets.size()), b.variant,
                               out.get());
            gCounting = false;
            counts.push_back({gNewCalls, gMallocCalls});
        }
        return counts;
    }

    static inline ksTParseUtilData config_{};
    static inline ksTParseUtilData binaryConfig_{};
    static inline std::vector<corpus::Message> corpus_;
    static inline std::vector<corpus::Binary> binary_;
    static inline int binaryRoundTrips_ = 0;  // binary messages read and written again
};

TEST_F(NoAllocation, ParsingWritingAndReleasingTakeNoHeapMemory) {
    corpus::PoolsRestorer restore;
    ASSERT_GT(corpus_.size(), 100u);
    // The counters see allocations at all.
    gCounting = true;
    int* volatile object = new int(1);
    delete object;
    void* volatile block = std::malloc(8);
    std::free(block);
    gCounting = false;
    EXPECT_EQ(gNewCalls, 1);
#ifndef MC_TEST_ASAN
    EXPECT_GE(gMallocCalls, 1);
#endif

    struct Sizes {
        int n, L;
    };
    for (const Sizes s : {Sizes{200, 1}, Sizes{1, 0}}) {
        mcCPools::Init(s.n, s.L);
        ASSERT_TRUE(mcPoolsInitialised());
        const std::vector<Counts> counts = run();
        for (size_t i = 0; i < corpus_.size(); ++i) {
            EXPECT_EQ(counts[i].newCalls, 0) << "operator new with pools (" << s.n << ", " << s.L << "): "
                                             << corpus_[i].name;
            EXPECT_EQ(counts[i].mallocCalls, 0) << "malloc with pools (" << s.n << ", " << s.L << "): "
                                                << corpus_[i].name;
        }
    }
#ifdef MC_TEST_ASAN
    std::printf("note: the sanitizer owns malloc in this build; only operator new was counted\n");
#endif
}

TEST_F(NoAllocation, BinaryReadingWritingAndReleasingTakeNoHeapMemory) {
    corpus::PoolsRestorer restore;
    ASSERT_GT(binary_.size(), 20u);
    struct Sizes {
        int n, L;
    };
    for (const Sizes s : {Sizes{200, 1}, Sizes{1, 0}}) {
        mcCPools::Init(s.n, s.L);
        ASSERT_TRUE(mcPoolsInitialised());
        binaryRoundTrips_ = 0;
        const std::vector<Counts> counts = runBinary();
        ASSERT_EQ(counts.size(), corpus_.size() + binary_.size());
        if (s.n == 200) {
            EXPECT_GT(binaryRoundTrips_, 300) << "the binary paths should run on many messages";
        }
        for (size_t i = 0; i < counts.size(); ++i) {
            const std::string& name = i < corpus_.size() ? corpus_[i].name : binary_[i - corpus_.size()].name;
            EXPECT_EQ(counts[i].newCalls, 0) << "operator new with pools (" << s.n << ", " << s.L << "): " << name;
            EXPECT_EQ(counts[i].mallocCalls, 0) << "malloc with pools (" << s.n << ", " << s.L << "): " << name;
        }
    }
}

}  // namespace

// Once the pools exist, reading, writing and releasing a message never take
// memory from the heap: every call of operator new and (outside
// AddressSanitizer builds) of the malloc family is counted while the corpus
// is parsed, written and released, with ample pools and with pools so small
// that the parser runs out of records.

#include <cstdlib>
#include <memory>
#include <new>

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
        corpus_ = corpus::load();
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

    static inline ksTParseUtilData config_{};
    static inline std::vector<corpus::Message> corpus_;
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

}  // namespace

// Record pools of a thread's own: every thread that opts in parses (text and
// binary), writes and releases on its own set, concurrently with the others
// and without locks; threads that do not opt in keep the process-wide set.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "api/megaco_codec.h"
#include "codec/scanner.h"
#include "model/pool_stats.h"
#include "tests/fuzz_invariants/message_corpus.h"

namespace {

// Reads, writes and releases every corpus message in turn on a set of the
// thread's own until the time is up. A round that reads or writes a message
// differently from the first round, or leaves a record out of its pool,
// counts as a fault.
// The corpus messages the text reader reads, written in the binary encoding
// (variant 0), for the threads to read with mcASN1Parser: those that read
// back here, on one thread.
std::vector<std::string> binaryCorpus(const std::vector<corpus::Message>& messages, ksTParseUtilData text,
                                      ksTParseUtilData binary) {
    std::vector<std::string> out;
    static mcTMegacoMessage message;
    static char octets[mcSynthLimit];
    char errorText[mcParseErrorTextSize];
    for (const corpus::Message& m : messages) {
        std::vector<char> copy = m.text;
        std::memset(&message, 0, sizeof message);
        int seen = 0;
        int32_t n = 0;
        if (mcParser(&message, copy.data(), errorText, &text, &seen, ksSDPNetIN) &&
            mcConvertRecord(&message, mcEncodingText, mcEncodingBinary, 0, errorText))
            n = mcASN1Encoder(&message, octets, 0, errorText, &binary);
        mcCPools::FreeMessage(&message);
        if (n <= 0) continue;
        out.emplace_back(octets, static_cast<size_t>(n));
        std::vector<char> input(out.back().begin(), out.back().end());
        std::memset(&message, 0, sizeof message);
        int32_t binarySeen = 0;
        if (!mcASN1Parser(&message, input.data(), static_cast<int32_t>(input.size()), 0, errorText, &binary,
                          &binarySeen, ksSDPNetIN))
            out.pop_back();
        mcCPools::FreeMessage(&message);
    }
    return out;
}

struct Round {
    long messages = 0;
    long faults = 0;
    bool poolsFullAtEnd = false;
    bool ownSet = false;
};

Round readCorpusOnOwnPools(const std::vector<corpus::Message>& messages, const std::vector<std::string>& octets,
                           ksTParseUtilData config, ksTParseUtilData binary,
                           std::chrono::steady_clock::time_point until) {
    Round r;
    if (!mcCPools::InitThread(100, 1)) return r;
    r.ownSet = mcPoolsThreadOwn() == 1;
    std::vector<int> results(messages.size(), -1);
    std::vector<std::string> written(messages.size());
    mcTMegacoMessage message;
    char out[mcSynthLimit + 1];
    char errorText[mcParseErrorTextSize];
    do {
        for (size_t i = 0; i < messages.size(); ++i) {
            std::vector<char> text = messages[i].text;
            std::memset(&message, 0, sizeof message);
            int seen = 0;
            const int ok = mcParser(&message, text.data(), errorText, &config, &seen, ksSDPNetIN);
            std::string synth;
            if (ok && MegacoSynth(&message, out, &config, errorText, 0) > 0) synth = out;
            mcCPools::FreeMessage(&message);
            if (!mcPoolsAllFree()) ++r.faults;
            if (results[i] == -1) {
                results[i] = ok;
                written[i] = synth;
            } else if (results[i] != ok || written[i] != synth) {
                ++r.faults;
            }
            ++r.messages;
        }
        // The binary messages: each reads, with every record given back.
        for (const std::string& o : octets) {
            std::vector<char> input(o.begin(), o.end());
            std::memset(&message, 0, sizeof message);
            int32_t seen = 0;
            if (!mcASN1Parser(&message, input.data(), static_cast<int32_t>(input.size()), 0, errorText, &binary,
                              &seen, ksSDPNetIN))
                ++r.faults;
            mcCPools::FreeMessage(&message);
            if (!mcPoolsAllFree()) ++r.faults;
            ++r.messages;
        }
    } while (std::chrono::steady_clock::now() < until);
    r.poolsFullAtEnd = mcPoolsAllFree() == 1;
    mcCPools::FreeThread();
    return r;
}

TEST(ThreadPools, EightThreadsParseWriteAndReleaseConcurrently) {
    const std::vector<corpus::Message> messages = corpus::load();
    ASSERT_FALSE(messages.empty());
    const ksTParseUtilData config = corpus::configuration();
    ksTParseUtilData binary{};
    ASSERT_EQ(0, mcParseUtilsInitASN1Data(&binary, 16, 8));
    mcCPools::Init(100, 1);
    const std::vector<std::string> octets = binaryCorpus(messages, config, binary);
    ASSERT_GT(octets.size(), 10u);
    const int processFree = mcPoolFreeCount(mcPoolRequestedEvent);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::vector<Round> rounds(8);
    std::vector<std::thread> threads;
    for (Round& r : rounds)
        threads.emplace_back([&] { r = readCorpusOnOwnPools(messages, octets, config, binary, until); });
    for (std::thread& t : threads) t.join();
    for (const Round& r : rounds) {
        EXPECT_TRUE(r.ownSet);
        EXPECT_GT(r.messages, 0);
        EXPECT_EQ(0, r.faults);
        EXPECT_TRUE(r.poolsFullAtEnd);
    }
    // The process-wide set was not touched.
    EXPECT_FALSE(mcPoolsThreadOwn());
    EXPECT_EQ(processFree, mcPoolFreeCount(mcPoolRequestedEvent));
    EXPECT_TRUE(mcPoolsAllFree());
}

TEST(ThreadPools, OwnSetIsSizedAndLeftAsTheThreadLeavesIt) {
    mcCPools::Init(10, 0);
    std::thread([] {
        EXPECT_EQ(0, mcCPools::InitThread(mcPoolsMaxN + 1, 1));  // out of range: the process set stays
        EXPECT_FALSE(mcPoolsThreadOwn());
        EXPECT_EQ(10, mcPoolRecordCount(mcPoolDigitMap));
        ASSERT_EQ(1, mcCPools::InitThread(500, 1));
        EXPECT_TRUE(mcPoolsThreadOwn());
        EXPECT_EQ(500, mcPoolRecordCount(mcPoolDigitMap));
        EXPECT_EQ(2050, mcPoolRecordCount(mcPoolRequestedEvent));
        ASSERT_EQ(1, mcCPools::InitThread(20, 0));  // replaces the thread's set
        EXPECT_EQ(20, mcPoolRecordCount(mcPoolDigitMap));
        mcCPools::FreeThread();
        EXPECT_FALSE(mcPoolsThreadOwn());
        EXPECT_EQ(10, mcPoolRecordCount(mcPoolDigitMap));
        ASSERT_EQ(1, mcCPools::InitThread(30, 0));  // freed when the thread ends
    }).join();
    EXPECT_FALSE(mcPoolsThreadOwn());
    EXPECT_EQ(10, mcPoolRecordCount(mcPoolDigitMap));
    EXPECT_TRUE(mcPoolsAllFree());
}

// A record handed back to a set it does not come from is ignored, as any
// foreign pointer is: neither set changes.
TEST(ThreadPools, RecordOfAnotherSetIsRefused) {
    mcCPools::Init(10, 1);
    void* processRecord = mcTakeRecord<mcTdigitMapDescriptor>();
    ASSERT_NE(nullptr, processRecord);
    const int processFree = mcPoolFreeCount(mcPoolDigitMap);
    std::thread([&] {
        ASSERT_EQ(1, mcCPools::InitThread(10, 1));
        void* threadRecord = mcTakeRecord<mcTdigitMapDescriptor>();
        const int threadFree = mcPoolFreeCount(mcPoolDigitMap);
        mcCPools::Release(mcPoolDigitMap, processRecord, 1);
        EXPECT_EQ(threadFree, mcPoolFreeCount(mcPoolDigitMap));
        mcCPools::Release(mcPoolDigitMap, threadRecord, 1);
        EXPECT_TRUE(mcPoolsAllFree());
        mcCPools::FreeThread();
    }).join();
    EXPECT_EQ(processFree, mcPoolFreeCount(mcPoolDigitMap));
    mcCPools::Release(mcPoolDigitMap, processRecord, 1);
    EXPECT_TRUE(mcPoolsAllFree());
}

}  // namespace

/*
 * Checks the record pools behind mcCPools: how Init sizes them, how Alloc and Release hand records
 * out and take them back, and how FreeMessage returns what a message holds. The pools are shared
 * by the whole process, so the fixture sets them up again around each test. The later tests take a
 * snapshot of the free counts, use the pools, and compare with a second snapshot, so a leaked or
 * doubly returned record shows as a difference.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "model/pool_stats.h"
#include "model/record_pools.h"
#include "support/sample_message.h"

namespace {

using sample::take;

// Returned by value and indexed by pool number, so one EXPECT_EQ compares all the pools at once
// and also catches a record that went back to the wrong one.
std::array<int, mcPoolCount> freeCounts() {
    std::array<int, mcPoolCount> counts{};
    for (int p = 0; p < mcPoolCount; ++p) counts[p] = mcPoolFreeCount(p);
    return counts;
}

class RecordPools : public ::testing::Test {
protected:
    void SetUp() override { mcCPools::Init(10, 1); }
    // Needed because tests leave other sizes behind, or no pools at all after a refused Init.
    void TearDown() override { mcCPools::Init(10, 1); }
};

TEST_F(RecordPools, SizesFollowTheTwoArguments) {
    struct Case {
        int n, L;
        std::array<int, mcPoolCount> counts;
    };
    // Counts stand in pool-number order. Some grow with n: the eleventh is 4n + 50, so 90 for 10,
    // 2050 for 500 and 32766 for the largest n, 8179; one more would give 32770, past 32767.
    // Others level off, as the third does at 100. L changes only the last: with n = 10 it is 6 for
    // L = 0 and 210 for L = 1.
    const Case cases[] = {
        {10, 0, {60, 15, 10, 10, 300, 10, 10, 30, 50, 10, 90, 10, 70, 1000, 1000, 1000, 6}},
        {10, 1, {60, 15, 10, 10, 300, 10, 10, 30, 50, 10, 90, 10, 70, 1000, 1000, 1000, 210}},
        {500, 0, {600, 750, 100, 300, 300, 200, 100, 300, 500, 500, 2050, 500, 560, 1000, 1000, 1000, 6}},
        {mcPoolsMaxN, 1, {600, 12268, 100, 300, 300, 200, 100, 300, 500, 8179, 32766, 8179, 8239, 1000, 1000, 1000, 24717}},
    };
    for (const Case& c : cases) {
        mcCPools::Init(c.n, c.L);
        ASSERT_TRUE(mcPoolsInitialised()) << c.n;
        for (int p = 0; p < mcPoolCount; ++p) {
            EXPECT_EQ(mcPoolRecordCount(p), c.counts[p]) << "n=" << c.n << " pool " << p;
            EXPECT_EQ(mcPoolFreeCount(p), c.counts[p]);
        }
    }
    EXPECT_STREQ(mcPoolDescriptor(mcPoolSignalRequest)->name, "mcTsignalRequest");
    EXPECT_STREQ(mcPoolDescriptor(mcPoolLongString)->name, "mcTparmValueLongString");
    EXPECT_EQ(mcPoolDescriptor(mcPoolCommandReply)->recordSize, int(sizeof(mcTcommandReplys)));
}

TEST_F(RecordPools, RefusedInitLeavesTheLibraryWithoutRecords) {
    // 4n + 50 would overflow the signed 16-bit queue indices.
    for (int n : {mcPoolsMaxN + 1, 9000, -1}) {
        // SetUp has already made valid pools, so this also shows that a refused Init drops the
        // earlier ones instead of keeping them in use.
        mcCPools::Init(n, 1);
        EXPECT_FALSE(mcPoolsInitialised()) << n;
        EXPECT_EQ(mcCPools::Alloc(mcPoolRequestedEvent, 0), nullptr);
        EXPECT_EQ(mcCPools::Alloc(mcPoolContextProperties, 1), nullptr);
        mcCPools::Release(mcPoolContextProperties, &n, 1);  // ignored
    }
}

TEST_F(RecordPools, ExhaustionAndFirstInFirstOutReuse) {
    const int total = mcPoolRecordCount(mcPoolDigitMap);
    // Room for ten pointers, so the digit-map pool must hold no more than ten records under the
    // fixture's Init.
    std::array<void*, 10> taken{};
    for (int i = 0; i < total; ++i) taken[i] = mcCPools::Alloc(mcPoolDigitMap, 0);
    EXPECT_EQ(mcCPools::Alloc(mcPoolDigitMap, 0), nullptr);
    EXPECT_EQ(mcPoolFreeCount(mcPoolDigitMap), 0);
    // The pool is empty here, so these two are its only free records; a last-in first-out pool
    // would hand back taken[7] first.
    mcCPools::Release(mcPoolDigitMap, taken[3], 1);
    mcCPools::Release(mcPoolDigitMap, taken[7], 1);
    EXPECT_EQ(mcCPools::Alloc(mcPoolDigitMap, 0), taken[3]);
    EXPECT_EQ(mcCPools::Alloc(mcPoolDigitMap, 0), taken[7]);
}

TEST_F(RecordPools, ZeroFillClearsTheRecord) {
    auto* dm = static_cast<mcTdigitMapDescriptor*>(mcCPools::Alloc(mcPoolDigitMap, 0));
    std::memset(dm, 0xAB, sizeof *dm);
    mcCPools::Release(mcPoolDigitMap, dm, 1);
    // The released record joins the back of the queue, behind the others. Starting at 1 takes
    // exactly those others, so the next Alloc must return dm with its 0xAB bytes still to be
    // cleared.
    for (int i = 1; i < mcPoolRecordCount(mcPoolDigitMap); ++i) mcCPools::Alloc(mcPoolDigitMap, 0);
    auto* again = static_cast<mcTdigitMapDescriptor*>(mcCPools::Alloc(mcPoolDigitMap, 1));
    ASSERT_EQ(again, dm);
    EXPECT_EQ(again->hasName, 0u);
    EXPECT_EQ(again->value.digitString[100], 0);
}

TEST_F(RecordPools, ForeignAndRepeatedReleasesAreIgnored) {
    const auto before = freeCounts();
    auto* ev = static_cast<mcTrequestedEvent*>(mcCPools::Alloc(mcPoolRequestedEvent, 0));
    mcCPools::Release(mcPoolRequestedEvent, ev, 1);
    mcCPools::Release(mcPoolRequestedEvent, ev, 1);  // twice
    EXPECT_EQ(freeCounts(), before);

    // Keeps one record out during the bad releases below, so one wrongly accepted would raise the
    // free count above before - 1.
    auto* other = mcCPools::Alloc(mcPoolRequestedEvent, 0);
    mcTrequestedEvent local{};
    mcCPools::Release(mcPoolRequestedEvent, &local, 1);  // not from the pool
    mcCPools::Release(mcPoolSignalList, other, 1);  // from another pool
    mcCPools::Release(mcPoolRequestedEvent, reinterpret_cast<char*>(other) + 1, 1);  // inside a record
    mcCPools::Release(mcPoolRequestedEvent, nullptr, 1);
    for (int noSuchPool : {-1, mcPoolCount, 99}) mcCPools::Release(noSuchPool, other, 1);
    EXPECT_EQ(mcPoolFreeCount(mcPoolRequestedEvent), before[mcPoolRequestedEvent] - 1);
    mcCPools::Release(mcPoolRequestedEvent, other, 1);
    EXPECT_EQ(freeCounts(), before);
}

TEST_F(RecordPools, IndirectReleaseWaitsForTheSweep) {
    const auto before = freeCounts();
    void* rec = mcCPools::Alloc(mcPoolSignalList, 0);
    // A last argument of 0 puts the record on the pool's released list, where it is not yet free
    // to allocate.
    mcCPools::Release(mcPoolSignalList, rec, 0);
    EXPECT_EQ(mcPoolFreeCount(mcPoolSignalList), before[mcPoolSignalList] - 1);
    EXPECT_EQ(mcPoolDescriptor(mcPoolSignalList)->listHeaders[mcPoolListReleased].count, 1);
    // Holds no transactions, so the only record FreeMessage can give back is the one waiting on
    // the released list.
    mcTMegacoMessage empty{};
    empty.bodyKind = mcBodyTransactions;
    mcCPools::FreeMessage(&empty);
    EXPECT_EQ(freeCounts(), before);
}

TEST_F(RecordPools, FreeMessageReturnsEveryRecordOfEveryWalk) {
    mcCPools::Init(60, 1);
    const auto before = freeCounts();
    static mcTMegacoMessage msg;
    sample::fillMessage(msg);

    const auto during = freeCounts();
    // A pool the sample never drew on would match afterwards even if FreeMessage skipped it, so
    // each must be down by at least one first.
    for (int p = 0; p < mcPoolCount; ++p)
        EXPECT_LT(during[p], before[p]) << "walk never reaches pool " << p;
    mcCPools::FreeMessage(&msg);
    EXPECT_EQ(freeCounts(), before);
    EXPECT_TRUE(mcPoolsAllFree());
}

// Freeing a message twice gives nothing back the second time, not the
// records another message has taken from the pools since.
TEST_F(RecordPools, SecondFreeMessageOfTheSameMessageDoesNothing) {
    mcCPools::Init(60, 1);
    const auto before = freeCounts();
    static mcTMegacoMessage first, second;
    sample::fillMessage(first);
    mcCPools::FreeMessage(&first);
    sample::fillMessage(second);  // takes the records the first one held
    const auto held = freeCounts();
    // Ignoring releases of records that are already free would not be enough here, because second
    // has them in use again.
    mcCPools::FreeMessage(&first);
    EXPECT_EQ(freeCounts(), held);
    mcCPools::FreeMessage(&second);
    EXPECT_EQ(freeCounts(), before);
}

TEST_F(RecordPools, ErrorBodiesHoldNoPooledRecords) {
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    // Taken before the snapshot, so a FreeMessage that followed the pointer would show as one free
    // record too many.
    auto* stray = take<mcTactionRequest>();
    const auto before = freeCounts();

    // A message whose body is an error descriptor is left alone, whatever
    // the transaction storage seems to hold.
    msg.bodyKind = mcBodyErrorDescriptor;
    msg.transactionCount = 1;
    msg.transactions[0].transactionType = mcTransactionRequest;
    msg.transactions[0].request.actionCount = 1;
    msg.transactions[0].request.actions[0] = stray;
    mcCPools::FreeMessage(&msg);
    EXPECT_EQ(freeCounts(), before);

    // A reply carrying an error descriptor holds nothing either.
    msg.bodyKind = mcBodyTransactions;
    msg.transactions[0].transactionType = mcTransactionReply;
    msg.transactions[0].reply.replyKind = mcReplyError;
    std::strcpy(msg.transactions[0].reply.errorDescriptor.errorText, "\"gone\"");
    mcCPools::FreeMessage(&msg);
    EXPECT_EQ(freeCounts(), before);
    // Still held by the test, since neither FreeMessage call released it.
    mcCPools::Release(mcPoolActionRequest, stray, 1);
}

}  // namespace

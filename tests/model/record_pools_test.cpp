#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "model/pool_stats.h"
#include "model/record_pools.h"

namespace {

std::array<int, mcPoolCount> freeCounts() {
    std::array<int, mcPoolCount> counts{};
    for (int p = 0; p < mcPoolCount; ++p) counts[p] = mcPoolFreeCount(p);
    return counts;
}

template <typename T>
T* take(int pool) {
    auto* record = static_cast<T*>(mcCPools::Alloc(pool, 1));
    EXPECT_NE(record, nullptr) << "pool " << pool;
    return record;
}

class RecordPools : public ::testing::Test {
protected:
    void SetUp() override { mcCPools::Init(10, 1); }
    void TearDown() override { mcCPools::Init(10, 1); }
};

TEST_F(RecordPools, SizesFollowTheTwoArguments) {
    struct Case {
        int n, L;
        std::array<int, mcPoolCount> counts;
    };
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
        mcCPools::Init(n, 1);
        EXPECT_FALSE(mcPoolsInitialised()) << n;
        EXPECT_EQ(mcCPools::Alloc(mcPoolRequestedEvent, 0), nullptr);
        EXPECT_EQ(mcCPools::Alloc(mcPoolContextProperties, 1), nullptr);
        mcCPools::Release(mcPoolContextProperties, &n, 1);  // ignored
    }
}

TEST_F(RecordPools, ExhaustionAndFirstInFirstOutReuse) {
    const int total = mcPoolRecordCount(mcPoolDigitMap);
    std::array<void*, 10> taken{};
    for (int i = 0; i < total; ++i) taken[i] = mcCPools::Alloc(mcPoolDigitMap, 0);
    EXPECT_EQ(mcCPools::Alloc(mcPoolDigitMap, 0), nullptr);
    EXPECT_EQ(mcPoolFreeCount(mcPoolDigitMap), 0);
    mcCPools::Release(mcPoolDigitMap, taken[3], 1);
    mcCPools::Release(mcPoolDigitMap, taken[7], 1);
    EXPECT_EQ(mcCPools::Alloc(mcPoolDigitMap, 0), taken[3]);
    EXPECT_EQ(mcCPools::Alloc(mcPoolDigitMap, 0), taken[7]);
}

TEST_F(RecordPools, ZeroFillClearsTheRecord) {
    auto* dm = static_cast<mcTdigitMapDescriptor*>(mcCPools::Alloc(mcPoolDigitMap, 0));
    std::memset(dm, 0xAB, sizeof *dm);
    mcCPools::Release(mcPoolDigitMap, dm, 1);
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

    auto* other = mcCPools::Alloc(mcPoolRequestedEvent, 0);
    mcTrequestedEvent local{};
    mcCPools::Release(mcPoolRequestedEvent, &local, 1);  // not from the pool
    mcCPools::Release(mcPoolSignalList, other, 1);  // from another pool
    mcCPools::Release(mcPoolRequestedEvent, reinterpret_cast<char*>(other) + 1, 1);  // inside a record
    mcCPools::Release(mcPoolRequestedEvent, nullptr, 1);
    mcCPools::Release(99, other, 1);
    EXPECT_EQ(mcPoolFreeCount(mcPoolRequestedEvent), before[mcPoolRequestedEvent] - 1);
    mcCPools::Release(mcPoolRequestedEvent, other, 1);
    EXPECT_EQ(freeCounts(), before);
}

TEST_F(RecordPools, IndirectReleaseWaitsForTheSweep) {
    const auto before = freeCounts();
    void* rec = mcCPools::Alloc(mcPoolSignalList, 0);
    mcCPools::Release(mcPoolSignalList, rec, 0);
    EXPECT_EQ(mcPoolFreeCount(mcPoolSignalList), before[mcPoolSignalList] - 1);
    EXPECT_EQ(mcPoolDescriptor(mcPoolSignalList)->listHeaders[mcPoolListReleased].count, 1);
    mcTMegacoMessage empty{};
    empty.bodyKind = mcBodyTransactions;
    mcCPools::FreeMessage(&empty);
    EXPECT_EQ(freeCounts(), before);
}

// A signal request with a stream, a long-string value and a plain value.
mcTsignalRequest* makeSignal() {
    auto* sig = take<mcTsignalRequest>(mcPoolSignalRequest);
    auto* longParm = take<mcTsigParameter>(mcPoolSigParameter);
    longParm->sigParmKind = mcSigParmOther;
    longParm->other.value.valueType = mcValueLongString;
    longParm->other.value.longString = take<mcTparmValueLongString>(mcPoolLongString);
    auto* type = take<mcTsigParameter>(mcPoolSigParameter);
    type->sigParmKind = mcSigParmType;
    sig->parameters[0] = type;
    sig->parameters[1] = longParm;
    sig->parameterCount = 2;
    return sig;
}

mcTsignalList* makeSignalList() {
    auto* list = take<mcTsignalList>(mcPoolSignalList);
    list->signals[0] = makeSignal();
    list->signals[1] = makeSignal();
    list->count = 2;
    return list;
}

// An event with embedded signals and events, a signals-only parameter inside
// the embedded event, and a digit map.
mcTrequestedEvent* makeEvent(int depth) {
    auto* ev = take<mcTrequestedEvent>(mcPoolRequestedEvent);
    if (depth == 0) return ev;
    auto* embed = take<mcTeventParameter>(mcPoolEventParameter);
    embed->eventParmKind = mcEvParmEmbedSignals;
    embed->embedSignals.signals.count = 1;
    embed->embedSignals.signals.items[0].signalsItemKind = mcSignalsItemList;
    embed->embedSignals.signals.items[0].signalList = makeSignalList();
    embed->embedSignals.hasEvents = 1;
    embed->embedSignals.events.count = 1;
    embed->embedSignals.events.events[0] = makeEvent(depth - 1);
    auto* events = take<mcTeventParameter>(mcPoolEventParameter);
    events->eventParmKind = mcEvParmEmbedEvents;
    events->embedEvents.count = 1;
    events->embedEvents.events[0] = makeEvent(0);
    auto* signalsOnly = take<mcTeventParameter>(mcPoolEventParameter);
    signalsOnly->eventParmKind = mcEvParmEmbedSignalsOnly;
    signalsOnly->embedSignalsOnly.count = 1;
    signalsOnly->embedSignalsOnly.items[0].signalsItemKind = mcSignalsItemSignal;
    signalsOnly->embedSignalsOnly.items[0].signal = makeSignal();
    auto* dm = take<mcTeventParameter>(mcPoolEventParameter);
    dm->eventParmKind = mcEvParmDigitMap;
    dm->digitMap = take<mcTdigitMapDescriptor>(mcPoolDigitMap);
    auto* stream = take<mcTeventParameter>(mcPoolEventParameter);
    stream->eventParmKind = mcEvParmStream;
    ev->parameters[0] = embed;
    ev->parameters[1] = events;
    ev->parameters[2] = signalsOnly;
    ev->parameters[3] = dm;
    ev->parameters[4] = stream;
    ev->parameterCount = 5;
    return ev;
}

void fillMedia(mcTmediaDescriptor& media) {
    media.count = 3;
    media.items[0].mediaParmKind = mcMediaStreamParm;
    media.items[0].streamParm = take<mcTstreamParm>(mcPoolStreamParm);
    media.items[1].mediaParmKind = mcMediaStream;
    media.items[1].stream.streamParmCount = 2;
    media.items[1].stream.streamParms[0] = take<mcTstreamParm>(mcPoolStreamParm);
    media.items[1].stream.streamParms[1] = take<mcTstreamParm>(mcPoolStreamParm);
    media.items[2].mediaParmKind = mcMediaTerminationState;
    media.items[2].terminationState = take<mcTterminationStateDescriptor>(mcPoolTerminationState);
}

mcTcontextProperties* makeTopology() {
    auto* props = take<mcTcontextProperties>(mcPoolContextProperties);
    props->propertyCount = 2;
    props->properties[0].propertyKind = mcCtxPropPriority;
    props->properties[1].propertyKind = mcCtxPropTopology;
    props->properties[1].topology.tripletCount = 2;
    props->properties[1].topology.triplets[0] = take<mcTtopologyTriplet>(mcPoolTopologyTriplet);
    props->properties[1].topology.triplets[1] = take<mcTtopologyTriplet>(mcPoolTopologyTriplet);
    return props;
}

mcTactionRequest* makeAction() {
    auto* action = take<mcTactionRequest>(mcPoolActionRequest);
    action->hasContextRequest = 1;
    action->contextRequest.properties = makeTopology();

    auto* amm = take<mcTcommandRequest>(mcPoolCommandRequest);
    amm->commandKind = mcCommandAmm;
    const uint32_t kinds[] = {mcAmmMedia, mcAmmEvents, mcAmmSignals, mcAmmDigitMap, mcAmmEventBuffer, mcAmmModem};
    for (uint32_t k : kinds) {
        auto* p = take<mcTammParameter>(mcPoolAmmParameter);
        p->parameterKind = k;
        if (k == mcAmmMedia) fillMedia(p->media);
        if (k == mcAmmEvents) {
            p->events.count = 2;
            p->events.events[0] = makeEvent(2);
            p->events.events[1] = makeEvent(0);
        }
        if (k == mcAmmSignals) {
            p->signals.count = 1;
            p->signals.items[0].signalsItemKind = mcSignalsItemSignal;
            p->signals.items[0].signal = makeSignal();
        }
        if (k == mcAmmDigitMap) p->digitMap = take<mcTdigitMapDescriptor>(mcPoolDigitMap);
        if (k == mcAmmEventBuffer) {
            p->eventBuffer.count = 1;
            p->eventBuffer.events[0] = makeEvent(1);
        }
        amm->amm.parameters[amm->amm.parameterCount++] = p;
    }
    auto* notify = take<mcTcommandRequest>(mcPoolCommandRequest);
    notify->commandKind = mcCommandNotify;
    notify->notify.observedEvents.count = 2;
    notify->notify.observedEvents.items[0].event = makeEvent(1);
    notify->notify.observedEvents.items[1].event = makeEvent(0);
    auto* subtract = take<mcTcommandRequest>(mcPoolCommandRequest);
    subtract->commandKind = mcCommandSubtract;
    action->commands[0] = amm;
    action->commands[1] = notify;
    action->commands[2] = subtract;
    action->commandCount = 3;
    action->hasCommands = 1;
    return action;
}

mcTauditReturnParameter* makeAuditReturn(uint32_t kind) {
    auto* p = take<mcTauditReturnParameter>(mcPoolAuditReturnParameter);
    p->parameterKind = kind;
    switch (kind) {
    case mcArMedia: fillMedia(p->media); break;
    case mcArEvents:
        p->events.count = 1;
        p->events.events[0] = makeEvent(1);
        break;
    case mcArEventBuffer:
        p->eventBuffer.count = 1;
        p->eventBuffer.events[0] = makeEvent(0);
        break;
    case mcArObservedEvents:
        p->observedEvents.count = 1;
        p->observedEvents.items[0].event = makeEvent(1);
        break;
    case mcArSignals:
        p->signals.count = 2;
        p->signals.items[0].signalsItemKind = mcSignalsItemList;
        p->signals.items[0].signalList = makeSignalList();
        p->signals.items[1].signalsItemKind = mcSignalsItemSignal;
        p->signals.items[1].signal = makeSignal();
        break;
    case mcArDigitMap: p->digitMap = take<mcTdigitMapDescriptor>(mcPoolDigitMap); break;
    default: break;
    }
    return p;
}

mcTactionReply* makeActionReply() {
    auto* reply = take<mcTactionReply>(mcPoolActionReply);
    reply->replyKind = mcReplyNormal;
    reply->normal.properties = makeTopology();
    auto* audit = take<mcTcommandReplys>(mcPoolCommandReply);
    audit->replyKind = mcCmdReplyAudit;
    audit->audit.resultKind = mcAuditResultTermination;
    for (uint32_t kind = mcArMedia; kind <= mcArAuditItem; ++kind)
        audit->audit.terminationResult.auditReturn.items[audit->audit.terminationResult.auditReturn.count++] =
            makeAuditReturn(kind);
    auto* amm = take<mcTcommandReplys>(mcPoolCommandReply);
    amm->replyKind = mcCmdReplyAmm;
    amm->amm.auditReturn.count = 1;
    amm->amm.auditReturn.items[0] = makeAuditReturn(mcArMedia);
    auto* notify = take<mcTcommandReplys>(mcPoolCommandReply);
    notify->replyKind = mcCmdReplyNotify;
    reply->normal.commandReplies[0] = audit;
    reply->normal.commandReplies[1] = amm;
    reply->normal.commandReplies[2] = notify;
    reply->normal.commandReplyCount = 3;
    reply->normal.hasCommandReplies = 1;
    return reply;
}

TEST_F(RecordPools, FreeMessageReturnsEveryRecordOfEveryWalk) {
    mcCPools::Init(60, 1);
    const auto before = freeCounts();
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    msg.bodyKind = mcBodyTransactions;
    msg.transactionCount = 4;
    msg.transactions[0].transactionType = mcTransactionRequest;
    msg.transactions[0].request.actionCount = 2;
    msg.transactions[0].request.actions[0] = makeAction();
    msg.transactions[0].request.actions[1] = take<mcTactionRequest>(mcPoolActionRequest);
    msg.transactions[1].transactionType = mcTransactionReply;
    msg.transactions[1].reply.replyKind = mcReplyNormal;
    msg.transactions[1].reply.replies.actionReplyCount = 2;
    msg.transactions[1].reply.replies.actionReplies[0] = makeActionReply();
    auto* errorReply = take<mcTactionReply>(mcPoolActionReply);
    errorReply->replyKind = mcReplyError;
    msg.transactions[1].reply.replies.actionReplies[1] = errorReply;
    msg.transactions[2].transactionType = mcTransactionPending;
    msg.transactions[3].transactionType = mcTransactionResponseAck;
    msg.transactions[3].responseAck.ackCount = 1;

    const auto during = freeCounts();
    for (int p = 0; p < mcPoolCount; ++p)
        EXPECT_LT(during[p], before[p]) << "walk never reaches pool " << p;
    mcCPools::FreeMessage(&msg);
    EXPECT_EQ(freeCounts(), before);
    EXPECT_TRUE(mcPoolsAllFree());
}

TEST_F(RecordPools, ErrorBodiesHoldNoPooledRecords) {
    static mcTMegacoMessage msg;
    std::memset(&msg, 0, sizeof msg);
    auto* stray = take<mcTactionRequest>(mcPoolActionRequest);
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
    mcCPools::Release(mcPoolActionRequest, stray, 1);
}

}  // namespace

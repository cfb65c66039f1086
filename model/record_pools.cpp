/*
 * Builds fixed-size pools of message records, hands records out and takes them back, one at a time
 * or by walking a whole message. Each set of pools belongs to the process or to one thread, and
 * calls act on the set the calling thread has active, except Init, which always builds the
 * process-wide one. In every pool a record is on the free, in-use or released list, and a
 * reference count decides when it leaves the in-use list. FreeMessage walks from transactions down
 * to the leaf records, then sweeps the released lists back to the free ones. Nothing here takes a
 * lock, so threads sharing the process-wide set must not use it at the same time.
 */
#include "model/record_pools.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "model/pool_stats.h"

namespace {

using PoolWork = mcTPoolWork;
// The largest count that grows with n is 4 * n + 50, for requested events, and createPool narrows
// counts to 16 bits. The long-string count, 3 * (n + 60), exceeds it only for n below 130, where
// it stays under 570.
static_assert(mcPoolsMaxN * 4 + 50 <= UINT16_MAX, "record counts fit the work record");

// One set of pools: the process-wide set, or a thread's own (InitThread).
struct PoolSet {
    // Holds the list headers themselves; the descriptors in pools point into them. A built set
    // must therefore stay at its address and not be copied.
    PoolWork work[mcPoolCount];
    mcTpoolDescriptor pools[mcPoolCount];
    // Set only after all pools have been built, and zeroed with the rest of the set by
    // destroyPools.
    int initialised;
    int releasedWaiting;  // 1 when Release has put records on a released list since the last sweep
};

// Static storage starts as zeros, so before Init each pool has a record count of 0 and takeBack
// ignores whatever it is given.
PoolSet gProcessSet;

}  // namespace

// Has to equal tActiveSet->work at all times; activate changes the two together. constinit makes
// the compiler reject an initial value that is not constant, so reading the pointer needs no
// run-time initialisation.
[[gnu::tls_model("initial-exec")]] constinit thread_local mcTPoolWork* mcActivePoolWork = gProcessSet.work;

namespace {

// The set the calling thread uses: the process-wide one until the thread
// takes a set of its own. A plain pointer with a constant initial value (no
// constructor or destructor) in the initial-exec model, so finding the set
// is one load from the thread's block.
[[gnu::tls_model("initial-exec")]] thread_local PoolSet* tActiveSet = &gProcessSet;

// Switches the calling thread to the set.
void activate(PoolSet* set) {
    tActiveSet = set;
    mcActivePoolWork = set->work;
}

inline PoolSet& activeSet() { return *tActiveSet; }
inline bool threadHasOwnSet() { return tActiveSet != &gProcessSet; }

// Releases of one element and everything below it, on the given set.
void releaseSignalsItems(PoolWork* w, const mcTsignalsItem* items, uint32_t count);
// Declared ahead because an event can embed signals and further events: releaseRequestedEvent and
// walkEvents call each other, and the recursion goes as deep as the message nests them.
void releaseRequestedEvent(PoolWork* w, mcTrequestedEvent* ev);
void releaseAmmParameter(PoolWork* w, mcTammParameter* p);
void releaseContextProperties(PoolWork* w, mcTcontextProperties* props);
void releaseAuditReturnParameter(PoolWork* w, mcTauditReturnParameter* p);

int minOf(int a, int b) { return a < b ? a : b; }

// Record type names, indexed by pool number.
constexpr const char* kPoolNames[mcPoolCount] = {
    "mcTstreamParm",
    "mcTauditReturnParameter",
    "mcTcommandRequest",
    "mcTcommandReplys",
    "mcTcontextProperties",
    "mcTactionRequest",
    "mcTactionReply",
    "mcTammParameter",
    "mcTterminationStateDescriptor",
    "mcTdigitMapDescriptor",
    "mcTrequestedEvent",
    "mcTsignalList",
    "mcTsignalRequest",
    "mcTeventParameter",
    "mcTsigParameter",
    "mcTtopologyTriplet",
    "mcTparmValueLongString",
};

// Number of records for a pool, from the sizing values n and L. Many pools stop growing at a cap:
// n = 200 gives 600 stream parameters (6 * 100) but 850 requested events (4 * 200 + 50). With n =
// 0 some pools get no records at all.
int poolRecordCount(int pool, int n, int L) {
    switch (pool) {
    case mcPoolStreamParm: return 6 * minOf(n, 100);
    // The division comes last and rounds down: n = 5 gives 7.
    case mcPoolAuditReturnParameter: return (3 * n) / 2;
    case mcPoolCommandRequest: return minOf(n, 100);
    case mcPoolCommandReply: return minOf(n, 300);
    case mcPoolContextProperties: return 300;
    case mcPoolActionRequest: return minOf(n, 200);
    case mcPoolActionReply: return minOf(n, 100);
    case mcPoolAmmParameter: return 3 * minOf(n, 100);
    case mcPoolTerminationState: return 5 * minOf(n, 100);
    case mcPoolDigitMap: return n;
    case mcPoolRequestedEvent: return 4 * n + 50;
    case mcPoolSignalList: return n;
    case mcPoolSignalRequest: return n + 60;
    case mcPoolEventParameter:
    case mcPoolSigParameter:
    case mcPoolTopologyTriplet: return 1000;
    // L acts only as a switch here; its size has no influence on the count.
    case mcPoolLongString: return L != 0 ? 3 * (n + 60) : 6;
    }
    return 0;
}

// The order in which Init creates the pools.
constexpr int kCreationOrder[mcPoolCount] = {12, 11, 9, 10, 0, 1, 2, 3, 5, 6, 7, 4, 15, 13, 14, 8, 16};

// Allocates one pool; 0 when any of its three arrays cannot be had.
int createPool(PoolSet& set, int pool, int count) {
    mcTpoolDescriptor& d = set.pools[pool];
    PoolWork& w = set.work[pool];
    // calloc may return null for zero elements, which the test below would take for lack of
    // memory, so an empty pool still gets one slot. Its recordCount stays 0.
    const size_t slots = count > 0 ? static_cast<size_t>(count) : 1;
    d.records = std::calloc(slots, mcTPoolRecords::sizes[pool]);
    d.elementHeads = static_cast<quTElementHead*>(std::calloc(slots, sizeof(quTElementHead)));
    d.refCounts = static_cast<int*>(std::calloc(slots, sizeof(int)));
    // Arrays already obtained stay in the descriptor, where buildPools has destroyPools free them.
    if (!d.records || !d.elementHeads || !d.refCounts) return 0;
    d.listHeaders = w.lists;
    // Two user lists beside the free list: in use and released. All records start on the free
    // list.
    QuInitQueue(count, 2, d.listHeaders, d.elementHeads);
    // Copies at most one byte less than the field holds. The set was zeroed before, so the name
    // stays terminated even if it is cut short.
    std::strncpy(d.name, kPoolNames[pool], sizeof d.name - 1);
    d.recordCount = count;
    d.recordSize = mcTPoolRecords::sizes[pool];
    const uintptr_t size = static_cast<uintptr_t>(d.recordSize);
    // Prepares takeBack's exact division by the record size. The size is split into a power of two
    // and an odd factor, since only an odd number has an inverse modulo 2^64 (or the pointer
    // width): 48 gives shift 4 and odd 3.
    const int shift = std::countr_zero(size);
    const uintptr_t odd = size >> shift;
    // Newton's iteration doubles the correct low bits of the inverse; odd is
    // its own inverse modulo 8.
    uintptr_t inverse = odd;
    while (odd * inverse != 1) inverse *= 2 - odd * inverse;
    w.records = static_cast<char*>(d.records);
    w.elementHeads = d.elementHeads;
    w.refCounts = d.refCounts;
    w.inverse = inverse;
    w.recordSize = static_cast<uint32_t>(size);
    w.recordCount = static_cast<uint16_t>(count);
    w.shift = static_cast<uint8_t>(shift);
    return 1;
}

// Puts the record on the list (free or released) once its last reference
// goes. Anything but a record of the pool that is in use is ignored. The
// address is handled as an integer: a foreign pointer, null included, must
// not take part in pointer arithmetic on the pool's array.
void takeBack(PoolWork& w, const void* record, int list) {
    // Multiplying by the inverse and rotating divides by the record size. With 48-byte records,
    // offset 144 becomes 3 * 16 = 48 and, rotated by 4, index 3. Both steps are reversible, so
    // only an offset of exactly i * size yields index i; an address inside a record, or outside
    // the array, yields an index beyond the count.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(record) - reinterpret_cast<uintptr_t>(w.records);
    const uintptr_t index = std::rotr(offset * w.inverse, w.shift);
    // The range test must come first, as it guards the array access. The list test makes a
    // repeated release harmless while the record is on the free or released list.
    if (index >= w.recordCount || w.elementHeads[index].list != mcPoolListInUse) return;
    // With two references the first call leaves 1 and the record stays in use; the second leaves 0
    // and moves it.
    if (--w.refCounts[index] > 0) return;
    // quUnlinkFrom trusts that the element is on the list it is given, which the list test above
    // has established.
    quUnlinkFrom(w.lists[mcPoolListInUse], w.elementHeads, static_cast<int>(index));
    quLinkAtTail(w.lists, w.elementHeads, static_cast<int>(index), list);
}

// Drops one reference and sends the record straight to the free list, without the released list.
// Null is ignored, so callers need no test for leaf records.
void release(PoolWork* w, int pool, const void* record) { takeBack(w[pool], record, mcPoolListFree); }

// Limits a count read from a record to the capacity of its array, so that a walk stays within it:
// count 9 for an array of 5 gives 5. The array is taken by reference because a decayed pointer
// would lose its size.
template <typename T>
uint32_t clampCount(uint32_t count, const T& array) {
    const uint32_t cap = sizeof(array) / sizeof(array[0]);
    return count < cap ? count : cap;
}

template <int N>
void walkEvents(PoolWork* w, mcTrequestedEvent* const (&events)[N], uint32_t count) {
    for (uint32_t i = 0; i < clampCount(count, events); ++i) releaseRequestedEvent(w, events[i]);
}

// Releases what the signal request holds but not the request itself; releaseSignalsItems does that
// afterwards.
void walkSignalRequest(PoolWork* w, mcTsignalRequest* sig) {
    if (!sig) return;
    for (uint32_t i = 0; i < clampCount(sig->parameterCount, sig->parameters); ++i) {
        mcTsigParameter* p = sig->parameters[i];
        if (!p) continue;
        // The value is a union, so the pointer is read only when the kinds say it holds a long
        // string. This happens before the parameter itself goes back.
        if (p->sigParmKind == mcSigParmOther && p->other.value.valueType == mcValueLongString)
            release(w, mcPoolLongString, p->other.value.longString);
        release(w, mcPoolSigParameter, p);
    }
}

template <int N>
void walkSignals(PoolWork* w, const mcTsignalsDescriptorOf<N>& desc) {
    releaseSignalsItems(w, desc.items, clampCount(desc.count, desc.items));
}

// Media items lie in place inside their descriptor, so only the stream parameters and termination
// states they point to are released.
void walkMedia(PoolWork* w, const mcTmediaDescriptor& media) {
    for (uint32_t i = 0; i < clampCount(media.count, media.items); ++i) {
        const mcTmediaParm& mp = media.items[i];
        switch (mp.mediaParmKind) {
        case mcMediaStreamParm: release(w, mcPoolStreamParm, mp.streamParm); break;
        case mcMediaStream:
            for (uint32_t k = 0; k < clampCount(mp.stream.streamParmCount, mp.stream.streamParms); ++k)
                release(w, mcPoolStreamParm, mp.stream.streamParms[k]);
            break;
        case mcMediaTerminationState: release(w, mcPoolTerminationState, mp.terminationState); break;
        default: break;
        }
    }
}

void walkAuditReturns(PoolWork* w, const mcTauditReturnList& list) {
    for (uint32_t i = 0; i < clampCount(list.count, list.items); ++i) releaseAuditReturnParameter(w, list.items[i]);
}


// Only Amm and Notify commands are searched for records below them; for other kinds just the
// command record goes back.
void walkCommand(PoolWork* w, mcTcommandRequest* cmd) {
    if (!cmd) return;
    if (cmd->commandKind == mcCommandAmm) {
        for (uint32_t i = 0; i < clampCount(cmd->amm.parameterCount, cmd->amm.parameters); ++i)
            releaseAmmParameter(w, cmd->amm.parameters[i]);
    } else if (cmd->commandKind == mcCommandNotify) {
        const mcTobservedEventsDescriptor& oe = cmd->notify.observedEvents;
        for (uint32_t i = 0; i < clampCount(oe.count, oe.items); ++i) releaseRequestedEvent(w, oe.items[i].event);
    }
    release(w, mcPoolCommandRequest, cmd);
}

void walkAction(PoolWork* w, mcTactionRequest* action) {
    if (!action) return;
    // The flags decide whether the parts are read: with one unset, the pointers and counts behind
    // it are not looked at.
    if (action->hasContextRequest) releaseContextProperties(w, action->contextRequest.properties);
    if (action->hasCommands)
        for (uint32_t i = 0; i < clampCount(action->commandCount, action->commands); ++i)
            walkCommand(w, action->commands[i]);
    release(w, mcPoolActionRequest, action);
}

void walkCommandReply(PoolWork* w, mcTcommandReplys* reply) {
    if (!reply) return;
    // Records are looked for only in the variant that the kinds select. Other replies, and audits
    // with a different result kind, release just the reply.
    if (reply->replyKind == mcCmdReplyAudit && reply->audit.resultKind == mcAuditResultTermination)
        walkAuditReturns(w, reply->audit.terminationResult.auditReturn);
    else if (reply->replyKind == mcCmdReplyAmm && reply->amm.auditReturn.count > 0)
        walkAuditReturns(w, reply->amm.auditReturn);
    release(w, mcPoolCommandReply, reply);
}

void walkActionReply(PoolWork* w, mcTactionReply* reply) {
    if (!reply) return;
    // The properties and command replies belong to the normal variant and must not be read from an
    // error reply.
    if (reply->replyKind != mcReplyError) {
        releaseContextProperties(w, reply->normal.properties);
        if (reply->normal.hasCommandReplies)
            for (uint32_t i = 0; i < clampCount(reply->normal.commandReplyCount, reply->normal.commandReplies); ++i)
                walkCommandReply(w, reply->normal.commandReplies[i]);
    }
    release(w, mcPoolActionReply, reply);
}

// Moves every released record of every pool back to the free list.
void sweepReleased(PoolSet& set) {
    // The flag spares a message that used no deferred release the visit to every pool.
    if (!set.releasedWaiting) return;
    set.releasedWaiting = 0;
    for (PoolWork& w : set.work) {
        // Each move takes one record off the released list, so the loop ends when its count
        // reaches 0. Records join the free list in the order they were released.
        while (w.lists[mcPoolListReleased].count > 0)
            quMoveToList(w.lists, w.elementHeads, w.lists[mcPoolListReleased].head, mcPoolListFree);
    }
}

// Returns the memory of every pool and clears the descriptors. Records of a
// previous set must not be used once Init runs again, so nothing still
// refers to them.
void destroyPools(PoolSet& set) {
    // Also works on a set that was never built or only partly built, because its missing arrays
    // are null and free ignores null.
    for (mcTpoolDescriptor& d : set.pools) {
        std::free(d.records);
        std::free(d.elementHeads);
        std::free(d.refCounts);
    }
    // Clears the work records as well as the descriptors, so no pointer to the freed arrays is
    // left in the set. The set's own storage is not freed.
    std::memset(static_cast<void*>(&set), 0, sizeof set);
}

// Builds every pool of the set from n and L; 0, with the set empty, when n
// is out of range or memory cannot be had.
int buildPools(PoolSet& set, int n, int L) {
    // The old pools go before n is checked, so a failed call leaves the set empty and does not
    // keep the previous one.
    destroyPools(set);
    if (n < 0 || n > mcPoolsMaxN) return 0;
    for (int pool : kCreationOrder) {
        if (!createPool(set, pool, poolRecordCount(pool, n, L))) {
            destroyPools(set);
            return 0;
        }
    }
    set.initialised = 1;
    return 1;
}

// Frees the thread's own set when the thread ends.
struct ThreadSetOwner {
    // Does nothing when the thread has already given its set back. It can still read tActiveSet,
    // which has no destructor of its own.
    ~ThreadSetOwner() { mcCPools::FreeThread(); }
};
thread_local ThreadSetOwner tOwner;

}  // namespace

namespace {

// Uses count as given, so the caller must keep it within the array; walkSignals does so with
// clampCount.
void releaseSignalsItems(PoolWork* w, const mcTsignalsItem* items, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const mcTsignalsItem& item = items[i];
        if (item.signalsItemKind == mcSignalsItemSignal) {
            // Both calls accept a null signal. The parameters are walked first, while the request
            // is still in use.
            walkSignalRequest(w, item.signal);
            release(w, mcPoolSignalRequest, item.signal);
        } else if (item.signalsItemKind == mcSignalsItemList && item.signalList) {
            mcTsignalList* list = item.signalList;
            for (uint32_t k = 0; k < clampCount(list->count, list->signals); ++k) {
                walkSignalRequest(w, list->signals[k]);
                release(w, mcPoolSignalRequest, list->signals[k]);
            }
            release(w, mcPoolSignalList, list);
        }
    }
}

void releaseRequestedEvent(PoolWork* w, mcTrequestedEvent* ev) {
    if (!ev) return;
    for (uint32_t i = 0; i < clampCount(ev->parameterCount, ev->parameters); ++i) {
        mcTeventParameter* p = ev->parameters[i];
        if (!p) continue;
        // The kind selects the union member. Embedded events and signals are released before the
        // parameter that holds them, and the event itself goes last.
        switch (p->eventParmKind) {
        case mcEvParmEmbedSignals:
            walkSignals(w, p->embedSignals.signals);
            if (p->embedSignals.hasEvents) walkEvents(w, p->embedSignals.events.events, p->embedSignals.events.count);
            break;
        case mcEvParmEmbedEvents: walkEvents(w, p->embedEvents.events, p->embedEvents.count); break;
        case mcEvParmEmbedSignalsOnly: walkSignals(w, p->embedSignalsOnly); break;
        case mcEvParmDigitMap: release(w, mcPoolDigitMap, p->digitMap); break;
        default: break;
        }
        release(w, mcPoolEventParameter, p);
    }
    release(w, mcPoolRequestedEvent, ev);
}

void releaseAmmParameter(PoolWork* w, mcTammParameter* p) {
    if (!p) return;
    switch (p->parameterKind) {
    case mcAmmMedia: walkMedia(w, p->media); break;
    case mcAmmEvents: walkEvents(w, p->events.events, p->events.count); break;
    case mcAmmEventBuffer: walkEvents(w, p->eventBuffer.events, p->eventBuffer.count); break;
    case mcAmmSignals: walkSignals(w, p->signals); break;
    case mcAmmDigitMap: release(w, mcPoolDigitMap, p->digitMap); break;
    default: break;
    }
    release(w, mcPoolAmmParameter, p);
}

void releaseContextProperties(PoolWork* w, mcTcontextProperties* props) {
    if (!props) return;
    for (uint32_t i = 0; i < clampCount(props->propertyCount, props->properties); ++i) {
        const mcTcontextProperty& cp = props->properties[i];
        // Of the properties, only a topology leads to pooled records, its triplets.
        if (cp.propertyKind != mcCtxPropTopology) continue;
        for (uint32_t k = 0; k < clampCount(cp.topology.tripletCount, cp.topology.triplets); ++k)
            release(w, mcPoolTopologyTriplet, cp.topology.triplets[k]);
    }
    release(w, mcPoolContextProperties, props);
}

void releaseAuditReturnParameter(PoolWork* w, mcTauditReturnParameter* p) {
    if (!p) return;
    switch (p->parameterKind) {
    case mcArMedia: walkMedia(w, p->media); break;
    case mcArEvents: walkEvents(w, p->events.events, p->events.count); break;
    case mcArEventBuffer: walkEvents(w, p->eventBuffer.events, p->eventBuffer.count); break;
    // Observed events are entries held in place, each with a pointer to a pooled event, so they
    // cannot go through walkEvents.
    case mcArObservedEvents:
        for (uint32_t k = 0; k < clampCount(p->observedEvents.count, p->observedEvents.items); ++k)
            releaseRequestedEvent(w, p->observedEvents.items[k].event);
        break;
    case mcArSignals: walkSignals(w, p->signals); break;
    case mcArDigitMap: release(w, mcPoolDigitMap, p->digitMap); break;
    default: break;
    }
    release(w, mcPoolAuditReturnParameter, p);
}

}  // namespace

// Works on the calling thread's active set. Records of another set are ignored, because their
// addresses give no valid index in this one.
void mcReleaseSignalsItems(const mcTsignalsItem* items, uint32_t count) {
    releaseSignalsItems(activeSet().work, items, count);
}
void mcReleaseRequestedEvent(mcTrequestedEvent* ev) { releaseRequestedEvent(activeSet().work, ev); }
void mcReleaseAmmParameter(mcTammParameter* p) { releaseAmmParameter(activeSet().work, p); }
void mcReleaseContextProperties(mcTcontextProperties* props) { releaseContextProperties(activeSet().work, props); }
void mcReleaseAuditReturnParameter(mcTauditReturnParameter* p) {
    releaseAuditReturnParameter(activeSet().work, p);
}

// Reports no result: whether it worked shows in mcPoolsInitialised, for a thread without a set of
// its own. Rebuilding invalidates all records of the earlier pools.
void mcCPools::Init(int n, int L) { buildPools(gProcessSet, n, L); }

int mcCPools::InitThread(int n, int L) {
    // A thread holds at most one set of its own. If a later step fails, the thread is left on the
    // process-wide set.
    FreeThread();
    auto* set = static_cast<PoolSet*>(std::aligned_alloc(alignof(PoolSet), sizeof(PoolSet)));
    if (set == nullptr) return 0;
    // Needed before buildPools, which starts by freeing whatever pointers the set holds;
    // aligned_alloc leaves the memory uninitialised.
    std::memset(static_cast<void*>(set), 0, sizeof *set);
    if (!buildPools(*set, n, L)) {
        std::free(set);
        return 0;
    }
    (void)&tOwner;  // registers the release of the set at the thread's end
    // Happens only after a complete build, so the thread never works on a partly built set.
    activate(set);
    return 1;
}

void mcCPools::FreeThread() {
    // The process-wide set has static storage and must never reach std::free.
    if (!threadHasOwnSet()) return;
    PoolSet* set = tActiveSet;
    // Switches away first, so that neither thread-local pointer refers to the set while it is torn
    // down.
    activate(&gProcessSet);
    destroyPools(*set);
    std::free(set);
}

void* mcCPools::Alloc(int pool, int zeroFill) {
    // The cast turns a negative pool number into a large one, so one comparison covers both ends.
    if (static_cast<unsigned>(pool) >= mcPoolCount) return nullptr;
    PoolWork& w = activeSet().work[pool];
    const size_t size = w.recordSize;
    void* record = mcTakeFreeHead(w, size);
    // memset returns its first argument, so both branches give the record. Null is passed on
    // unchanged, with nothing cleared.
    return zeroFill && record != nullptr ? std::memset(record, 0, size) : record;
}

void mcCPools::Release(int pool, void* record, int direct) {
    if (static_cast<unsigned>(pool) >= mcPoolCount) return;
    PoolSet& set = activeSet();
    // With direct set the record can be handed out again at once. Otherwise it waits on the
    // released list until FreeMessage sweeps.
    takeBack(set.work[pool], record, direct ? mcPoolListFree : mcPoolListReleased);
    // A sweep finding no released record changes nothing.
    if (!direct) set.releasedWaiting = 1;
}

void mcCPools::FreeMessage(mcTMegacoMessage* message) {
    // A message-level error descriptor takes the place of the transactions, so there is nothing to
    // walk. This return also skips the sweep, leaving waiting records for a later FreeMessage.
    if (!message || message->bodyKind == mcBodyErrorDescriptor) return;
    PoolSet& set = activeSet();
    PoolWork* w = set.work;
    for (uint32_t t = 0; t < clampCount(message->transactionCount, message->transactions); ++t) {
        mcTtransaction& tr = message->transactions[t];
        // Each action's pointer is cleared once it is walked, so a second
        // FreeMessage of the same message finds nothing to give back, not the
        // records another message has taken since.
        if (tr.transactionType == mcTransactionRequest) {
            for (uint32_t i = 0; i < clampCount(tr.request.actionCount, tr.request.actions); ++i) {
                walkAction(w, tr.request.actions[i]);
                tr.request.actions[i] = nullptr;
            }
        } else if (tr.transactionType == mcTransactionReply && tr.reply.replyKind == mcReplyNormal) {
            mcTtransactionReplyActions& r = tr.reply.replies;
            for (uint32_t i = 0; i < clampCount(r.actionReplyCount, r.actionReplies); ++i) {
                walkActionReply(w, r.actionReplies[i]);
                r.actionReplies[i] = nullptr;
            }
        }
    }
    // Runs after the walk and also frees records that earlier Release calls left waiting,
    // whichever message they came from.
    sweepReleased(set);
}

int mcPoolsInitialised() { return activeSet().initialised; }

int mcPoolsThreadOwn() { return threadHasOwnSet(); }

const mcTpoolDescriptor* mcPoolDescriptor(int pool) {
    // For a valid number the descriptor exists even before the pools are built; it is then all
    // zeros.
    return pool >= 0 && pool < mcPoolCount ? &activeSet().pools[pool] : nullptr;
}

int mcPoolFreeCount(int pool) {
    const mcTpoolDescriptor* d = mcPoolDescriptor(pool);
    return mcPoolsInitialised() && d && d->listHeaders ? d->listHeaders[mcPoolListFree].count : 0;
}

int mcPoolRecordCount(int pool) {
    const mcTpoolDescriptor* d = mcPoolDescriptor(pool);
    return mcPoolsInitialised() && d ? d->recordCount : 0;
}

// Records waiting on a released list count as not free. Before the pools are built both counts are
// 0 for each pool, so the answer is 1.
int mcPoolsAllFree() {
    for (int pool = 0; pool < mcPoolCount; ++pool)
        if (mcPoolFreeCount(pool) != mcPoolRecordCount(pool)) return 0;
    return 1;
}

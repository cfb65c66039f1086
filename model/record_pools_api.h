#pragma once

// The record pools as an application meets them: the pool numbers, the
// sizes mcCPools::Init takes, the entry points and the typed Alloc. The
// 17 fixed-size pools supply every record below the transaction level. They
// are created once by mcCPools::Init; the parsers take records with Alloc
// while they read a message and the host returns all of a message's records
// with one FreeMessage call. Nothing is allocated per message. The
// process-wide set of pools is unlocked: threads that share it serialise
// Alloc, FreeMessage and every parse. A thread that reads messages
// concurrently with others gives itself a set of its own (InitThread) and
// needs no lock.

#include <cstdint>
#include <type_traits>

#include "model/export.h"
#include "model/megaco_message.h"
#include "model/queue_api.h"

// Pool numbers: the first argument of mcCPools::Alloc.
enum : int {
    mcPoolStreamParm = 0,
    mcPoolAuditReturnParameter = 1,
    mcPoolCommandRequest = 2,
    mcPoolCommandReply = 3,
    mcPoolContextProperties = 4,
    mcPoolActionRequest = 5,
    mcPoolActionReply = 6,
    mcPoolAmmParameter = 7,
    mcPoolTerminationState = 8,
    mcPoolDigitMap = 9,
    mcPoolRequestedEvent = 10,
    mcPoolSignalList = 11,
    mcPoolSignalRequest = 12,
    mcPoolEventParameter = 13,
    mcPoolSigParameter = 14,
    mcPoolTopologyTriplet = 15,
    mcPoolLongString = 16,
};
constexpr int mcPoolCount = 17;

// Largest n for mcCPools::Init: the requested-event pool (4n + 50 records)
// must fit the queue's signed 16-bit indices.
constexpr int mcPoolsMaxN = (quMaxElements - 50) / 4;

// The entry points of the pools (a namespace, so that the library adds
// its internal steps beside them).
namespace mcCPools {
// Creates all pools sized from n and L. An n outside 0..mcPoolsMaxN, or a
// failed allocation, leaves the library without records. Called again it
// replaces the process-wide set: every record of the old set, held by a
// message or not, is gone, so every message is released first.
MC_EXPORT void Init(int n, int L);
// A record of the pool, cleared when zeroFill is nonzero; null when the
// pools are not initialised or the pool is exhausted.
MC_EXPORT void* Alloc(int pool, int zeroFill);
// Returns every pooled record reachable from the message and clears the
// message's pointers to its actions and action replies, so that a second
// call on the same message does nothing.
MC_EXPORT void FreeMessage(mcTMegacoMessage* message);
// Gives the calling thread a set of pools of its own, sized from n and L
// as Init sizes the process-wide set. From then on Alloc, FreeMessage and
// the parsers on this thread use that set, without locks; threads that
// never call it share the process-wide set. Returns 1, or 0 (the thread
// then uses the process-wide set) when n is out of range or memory cannot
// be had. Called again it replaces the thread's set: records of the old
// set must not be used any more. A message is released on the thread that
// read it; a record handed back to another set is ignored.
MC_EXPORT int InitThread(int n, int L);
// Frees the calling thread's own set (its records must not be used any
// more); the thread goes back to the process-wide set. Done by itself
// when the thread ends.
MC_EXPORT void FreeThread();
}  // namespace mcCPools

// The pooled record types in pool-number order: the one mapping from a
// record type to its pool.
template <typename... Records>
struct mcTPooledRecords {
    static constexpr int count = sizeof...(Records);
    static constexpr int sizes[sizeof...(Records)] = {static_cast<int>(sizeof(Records))...};
    template <typename T>
    static constexpr int numberOf() {
        int i = 0, found = -1;
        ((std::is_same_v<T, Records> ? (found = i, ++i) : ++i), ...);
        return found;
    }
};
using mcTPoolRecords =
    mcTPooledRecords<mcTstreamParm, mcTauditReturnParameter, mcTcommandRequest, mcTcommandReplys,
                     mcTcontextProperties, mcTactionRequest, mcTactionReply, mcTammParameter,
                     mcTterminationStateDescriptor, mcTdigitMapDescriptor, mcTrequestedEvent,
                     mcTsignalList, mcTsignalRequest, mcTeventParameter, mcTsigParameter,
                     mcTtopologyTriplet, mcTparmValueLongString>;
static_assert(mcTPoolRecords::count == mcPoolCount);

// Pool number of a pooled record type.
template <typename T>
inline constexpr int mcPoolOf = mcTPoolRecords::numberOf<T>();
static_assert(mcPoolOf<mcTstreamParm> == mcPoolStreamParm &&
              mcPoolOf<mcTtopologyTriplet> == mcPoolTopologyTriplet &&
              mcPoolOf<mcTparmValueLongString> == mcPoolLongString);

// A record of type T from its pool, cleared when zeroFill is nonzero; null
// when the pools are not initialised or the pool is exhausted.
template <typename T>
inline T* mcTakeRecord(int zeroFill = 0) {
    static_assert(mcPoolOf<T> >= 0, "not a pooled record type");
    return static_cast<T*>(mcCPools::Alloc(mcPoolOf<T>, zeroFill));
}


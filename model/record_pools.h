#pragma once

// The 17 fixed-size record pools that supply every record below the
// transaction level. Created once by mcCPools::Init; the parsers take records
// with Alloc while they read a message and the host returns all of a
// message's records with one FreeMessage call. Nothing is allocated per
// message. The pools are process-wide and unlocked: callers serialise Alloc,
// FreeMessage and every parse.

#include <cstdint>

#include "model/export.h"
#include "model/megaco_message.h"
#include "model/queue.h"

// Pool numbers: the first argument of mcCPools::Alloc and Release.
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

// One per pool, indexed by pool number.
struct mcTpoolDescriptor {
    char name[32];  // record type name, e.g. "mcTsignalRequest"
    int recordCount;
    void* records;
    quTListHeaderEntry* listHeaders;  // list 0 free, 1 in use, 2 released
    quTElementHead* elementHeads;
    int recordSize;
    int* refCounts;
};

// Lists of every pool's queue.
enum : int { mcPoolListFree = 0, mcPoolListInUse = 1, mcPoolListReleased = 2 };

class mcCPools {
public:
    // Creates all pools sized from n and L. An n outside 0..mcPoolsMaxN, or a
    // failed allocation, leaves the library without records.
    MC_EXPORT static void Init(int n, int L);
    // A record of the pool, cleared when zeroFill is nonzero; null when the
    // pools are not initialised or the pool is exhausted.
    MC_EXPORT static void* Alloc(int pool, int zeroFill);
    // Returns every pooled record reachable from the message.
    MC_EXPORT static void FreeMessage(mcTMegacoMessage* message);
    // Gives one record back (internal). Foreign pointers and records that are
    // not in use are ignored.
    static void Release(int pool, void* record, int direct);
};

// Internal releases of one pooled element and everything below it, in the
// same depth-first order as FreeMessage. Readers call them when an element
// they have already linked fails and the Part of the message holding it is
// given back at once. Null pointers are ignored.
void mcReleaseRequestedEvent(mcTrequestedEvent* event);
// The first count items of a signals descriptor (count within its capacity).
void mcReleaseSignalsItems(const mcTsignalsItem* items, uint32_t count);
void mcReleaseAmmParameter(mcTammParameter* parameter);
void mcReleaseAuditReturnParameter(mcTauditReturnParameter* parameter);
void mcReleaseContextProperties(mcTcontextProperties* properties);

#pragma once

// The record pools inside the library: the public part (model/record_pools_api.h)
// and the steps the readers and FreeMessage share, which the shared library
// does not export.

#include <cstdint>

#include "model/megaco_message.h"
#include "model/queue.h"
#include "model/record_pools_api.h"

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

namespace mcCPools {
// Gives one record back (internal). Foreign pointers and records that are
// not in use are ignored.
void Release(int pool, void* record, int direct);
}  // namespace mcCPools

// Gives one record of type T back to its pool at once (a record the reader
// took and has not linked into the message).
template <typename T>
inline void mcGiveBackRecord(T* record) {
    static_assert(mcPoolOf<T> >= 0, "not a pooled record type");
    mcCPools::Release(mcPoolOf<T>, record, 1);
}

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

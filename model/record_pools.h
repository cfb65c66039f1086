#pragma once

// The record pools inside the library: the public part (model/record_pools_api.h)
// and the steps the readers and FreeMessage share, which the shared library
// does not export.

#include <cstddef>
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

// The part of each descriptor that taking and giving back use, one cache line
// per pool: the pool's three list headers (the descriptor points at them)
// and what turns an address into a record index by one multiplication
// instead of a division. With the record size s = odd * 2^k
// and inverse the multiplicative inverse of odd modulo 2^w (w the width of
// uintptr_t), rotating (addr - base) * inverse right by k maps the w-bit
// numbers one to one, each multiple of s to (addr - base) / s and
// everything else above (2^w - 1) / s. So every index below the record
// count stands for exactly one record start, and an address below the
// base, which wraps to a multiple of s only far beyond the array, cannot
// reach one. While the pool does not exist everything is 0: the free list is
// empty and no address maps to a record, so Alloc and Release need no test
// of their own for an uninitialised library.
struct alignas(64) mcTPoolWork {
    quTListHeaderEntry lists[3];  // mcPoolListFree, mcPoolListInUse, mcPoolListReleased
    char* records;
    quTElementHead* elementHeads;
    int* refCounts;
    uintptr_t inverse;
    uint32_t recordSize;
    uint16_t recordCount;
    uint8_t shift;
};
static_assert(sizeof(mcTPoolWork) == 64);

// The pools of the calling thread's set (its own, or the process-wide one),
// indexed by pool number.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local mcTPoolWork* mcActivePoolWork;

// Takes the head of the pool's free list, records of size bytes, into use;
// null when the list is empty (also for a pool that does not exist).
[[gnu::always_inline]] inline void* mcTakeFreeHead(mcTPoolWork& w, size_t size) {
    if (w.lists[mcPoolListFree].count == 0) return nullptr;
    // The record's reference and address come first: the list steps store
    // through pointers the compiler cannot tell apart from the work record,
    // whose fields it would load again after them.
    const uint16_t index = w.lists[mcPoolListFree].head;
    w.refCounts[index] = 1;
    char* record = w.records + index * size;
    quMoveFreeHeadTo(w.lists, w.elementHeads, mcPoolListInUse);
    return record;
}

// mcTakeRecord<T>() inline, for the readers: a record of type T from the
// calling thread's pool, uncleared, or null when the pool is exhausted or
// the pools are not initialised.
template <typename T>
[[gnu::always_inline]] inline T* mcTakePooledRecord() {
    static_assert(mcPoolOf<T> >= 0, "not a pooled record type");
    return static_cast<T*>(mcTakeFreeHead(mcActivePoolWork[mcPoolOf<T>], sizeof(T)));
}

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

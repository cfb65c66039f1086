#pragma once

// Taking a record from its pool while reading: every reader, text or binary,
// takes its pooled records through these steps, so a full array or an
// exhausted pool always gives one report. mcTakeLinkedRecord links and
// counts the record in an array before its content is read, so FreeMessage
// returns it on any failure. mcTakeRecordAt only takes it: the reader links
// it itself, into a slot that is not such an array or after a check of its
// own, or only once it has been read, giving it back when the content fails.

#include <utility>

#include "codec/scanner.h"
#include "model/record_pools.h"

// Always inlined: each step is a few instructions at its site (a test, the
// take and a store), which the inliner's estimates would otherwise weigh
// against inlining the readers around it.

// A record of type T from its pool, or null after reporting exhausted at p.
template <typename T>
[[gnu::always_inline]] inline T* mcTakeRecordAt(mcTParseContext* ctx, char* p, const char* exhausted) {
    T* record = mcTakePooledRecord<T>();
    if (record == nullptr) mcFailAt(ctx, p, exhausted);
    return record;
}

// A record of type T appended to the first count entries of items, an array
// of capacity entries, and counted; or null after reporting at p: tooMany
// when the array is full, exhausted when the pool is.
template <typename T, typename Count>
[[gnu::always_inline]] inline T* mcTakeLinkedRecord(mcTParseContext* ctx, char* p, T** items, Count& count,
                                                    int capacity, const char* tooMany, const char* exhausted) {
    if (std::cmp_greater_equal(count, capacity)) {
        mcFailAt(ctx, p, tooMany);
        return nullptr;
    }
    T* record = mcTakeRecordAt<T>(ctx, p, exhausted);
    if (record != nullptr) items[count++] = record;
    return record;
}

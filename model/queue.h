#pragma once

// The queue library inside the library: the exported functions
// (model/queue_api.h) and the inline steps they and the record pools share.

#include <bit>
#include <cstdint>
#include <cstring>

#include "model/queue_api.h"

// The steps of the exported quAllocBuf, quPut and quFreeFromList, which
// accept any queue a caller has built; the record pools use the leaner steps
// further below.

inline int quTakeFreeHead(quTListHeaderEntry* headers, quTElementHead* elements, int* index) {
    quTListHeaderEntry& free = headers[0];
    if (free.count == 0 || free.head == quNone) {
        *index = -1;
        return 2;
    }
    const int taken = free.head;
    *index = taken;
    const uint16_t next = elements[taken].next;
    if (next != quNone) {
        free.head = next;
        elements[next].prev = quNone;
    } else {
        free.head = quNone;
        free.tail = quNone;
    }
    elements[taken].next = quNone;
    elements[taken].prev = quNone;
    --free.count;
    return 0;
}

inline int quAppendToList(quTListHeaderEntry* headers, quTElementHead* elements, int index,
                          int list) {
    quTListHeaderEntry& h = headers[list];
    quTElementHead& e = elements[index];
    e.list = static_cast<uint16_t>(list);
    if (h.count == 0) {
        e.next = quNone;
        e.prev = quNone;
        h.head = h.tail = static_cast<uint16_t>(index);
        h.count = 1;
        return 0;
    }
    if (h.head == quNone) return 2;
    elements[h.tail].next = static_cast<uint16_t>(index);
    e.prev = h.tail;
    e.next = quNone;
    h.tail = static_cast<uint16_t>(index);
    ++h.count;
    return 0;
}

inline void quUnlinkFromList(quTListHeaderEntry* headers, quTElementHead* elements, int index) {
    quTElementHead& e = elements[index];
    quTListHeaderEntry& h = headers[e.list];
    // A neighbour of 0xFFFF means the element is at that end of the list:
    // there is no element to relink on that side.
    if (h.head == index) {
        h.head = e.next;
        if (e.next != quNone) elements[e.next].prev = quNone;
    } else if (e.prev != quNone) {
        elements[e.prev].next = e.next;
    }
    if (h.tail == index) {
        h.tail = e.prev;
        if (e.prev != quNone) elements[e.prev].next = quNone;
    } else if (e.next != quNone) {
        elements[e.next].prev = e.prev;
    }
    --h.count;
}

// Steps for queues changed only by QuInitQueue and the steps below, as the
// record pools' are. In such a queue an element has no prev exactly when it
// heads its list and no next exactly when it ends it, and an empty list's
// tail is quNone, so each end of a relinked element has one field to update
// (a neighbour's link or the list's head or tail), chosen without a branch.

static_assert(sizeof(quTElementHead) == sizeof(uint64_t), "an element head is one 64-bit word");

// Sets all four fields of the element head with one 64-bit store; assigning
// the fields, or the struct, takes four 16-bit stores.
inline void quSetElementHead(quTElementHead& e, uint16_t index, uint16_t next, uint16_t prev, uint16_t list) {
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t word = uint64_t{index} | uint64_t{next} << 16 | uint64_t{prev} << 32 | uint64_t{list} << 48;
        std::memcpy(&e, &word, sizeof word);
    } else {
        e = {index, next, prev, list};
    }
}

// Appends the element, which is on no list, to the tail of the list. The
// element's index field is stored again with the value it always holds, so
// that its head takes one store.
inline void quLinkAtTail(quTListHeaderEntry* headers, quTElementHead* elements, int index, int list) {
    quTListHeaderEntry& h = headers[list];
    const uint16_t tail = h.tail;
    *(h.count == 0 ? &h.head : &elements[tail].next) = static_cast<uint16_t>(index);
    quSetElementHead(elements[index], static_cast<uint16_t>(index), quNone, tail, static_cast<uint16_t>(list));
    h.tail = static_cast<uint16_t>(index);
    ++h.count;
}

// Unlinks the element from the list h, which it is on.
inline void quUnlinkFrom(quTListHeaderEntry& h, quTElementHead* elements, int index) {
    const uint16_t prev = elements[index].prev;
    const uint16_t next = elements[index].next;
    *(prev == quNone ? &h.head : &elements[prev].next) = next;
    *(next == quNone ? &h.tail : &elements[next].prev) = prev;
    --h.count;
}

// Takes the head of the free list, which is not empty, onto the tail of the
// list and returns its index.
// The head has no prev, so only its next side needs relinking: one step less
// than quUnlinkFrom on the path of every Alloc.
inline uint16_t quMoveFreeHeadTo(quTListHeaderEntry* headers, quTElementHead* elements, int list) {
    quTListHeaderEntry& free = headers[0];
    const uint16_t taken = free.head;
    const uint16_t next = elements[taken].next;
    free.head = next;
    *(next == quNone ? &free.tail : &elements[next].prev) = quNone;
    --free.count;
    quLinkAtTail(headers, elements, taken, list);
    return taken;
}

// Moves the element from the list it is on to the tail of the list.
inline void quMoveToList(quTListHeaderEntry* headers, quTElementHead* elements, int index, int list) {
    quUnlinkFrom(headers[elements[index].list], elements, index);
    quLinkAtTail(headers, elements, index, list);
}

#pragma once

// Index-linked lists over a caller-provided array of elements. List 0 is the
// free list; lists 1.. belong to the caller. The library never allocates:
// the caller owns the header array (one per list) and the element array.
// Indices are signed 16-bit, so a queue holds at most 32767 elements.

#include <cstdint>

#include "model/export.h"

constexpr uint16_t quNone = 0xFFFF;  // no element / no further list
constexpr int quMaxElements = 32767;

struct quTListHeaderEntry {
    uint16_t count;
    uint16_t head;
    uint16_t tail;
    uint16_t nextList;
};

struct quTElementHead {
    uint16_t index;
    uint16_t next;
    uint16_t prev;
    uint16_t list;  // the list the element was last put on
};

// All elements start on the free list in index order; user lists start empty.
MC_EXPORT void QuInitQueue(int elementCount, int userLists, quTListHeaderEntry* headers,
                           quTElementHead* elements);
// Takes the head of the free list. 0 and *index set, or 2 with *index = -1.
MC_EXPORT int quAllocBuf(quTListHeaderEntry* headers, quTElementHead* elements, int* index);
// Appends the element to the tail of the list. 0, or 2 when the header is inconsistent.
MC_EXPORT int quPut(quTListHeaderEntry* headers, quTElementHead* elements, int index, int list);
// Unlinks the element from the list named by its own list field.
MC_EXPORT void quFreeFromList(quTListHeaderEntry* headers, quTElementHead* elements, int index);
// Appends the element to the free list (without unlinking it elsewhere).
MC_EXPORT void quFreeBuf(quTListHeaderEntry* headers, quTElementHead* elements, int index);

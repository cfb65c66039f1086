/*
 * Sets up index-linked lists and moves elements between them, mostly through the header's inline
 * steps. To give back an element that is on a user list, call quFreeFromList before quFreeBuf,
 * which overwrites the links and list field that unlinking reads.
 */
#include "model/queue.h"

void QuInitQueue(int elementCount, int userLists, quTListHeaderEntry* headers,
                 quTElementHead* elements) {
    quTListHeaderEntry& free = headers[0];
    free.count = static_cast<uint16_t>(elementCount);
    free.head = 0;
    // With elementCount 0 this becomes 0xFFFF, which is quNone, but head stays 0: test the count,
    // not head, for emptiness.
    free.tail = static_cast<uint16_t>(elementCount - 1);
    free.nextList = 1;
    for (int k = 1; k <= userLists; ++k) {
        headers[k].count = 0;
        headers[k].head = quNone;
        headers[k].tail = quNone;
        headers[k].nextList = static_cast<uint16_t>(k + 1);
    }
    // The loop left the last link one past the last header; with userLists 0 this ends the free
    // list's own link.
    headers[userLists].nextList = quNone;
    for (int i = 0; i < elementCount; ++i) {
        elements[i].index = static_cast<uint16_t>(i);
        elements[i].next = i + 1 < elementCount ? static_cast<uint16_t>(i + 1) : quNone;
        elements[i].prev = i > 0 ? static_cast<uint16_t>(i - 1) : quNone;
        elements[i].list = 0;
    }
}

int quAllocBuf(quTListHeaderEntry* headers, quTElementHead* elements, int* index) {
    return quTakeFreeHead(headers, elements, index);
}

int quPut(quTListHeaderEntry* headers, quTElementHead* elements, int index, int list) {
    return quAppendToList(headers, elements, index, list);
}

void quFreeFromList(quTListHeaderEntry* headers, quTElementHead* elements, int index) {
    quUnlinkFromList(headers, elements, index);
}

void quFreeBuf(quTListHeaderEntry* headers, quTElementHead* elements, int index) {
    quTListHeaderEntry& free = headers[0];
    quTElementHead& e = elements[index];
    e.prev = free.tail;
    e.next = quNone;
    if (free.count == 0 || free.head == quNone) {
        // Drops the prev copied from the tail, since the element is now the head.
        e.prev = quNone;
        free.head = free.tail = static_cast<uint16_t>(index);
    } else {
        elements[free.tail].next = static_cast<uint16_t>(index);
        free.tail = static_cast<uint16_t>(index);
    }
    ++free.count;
    e.list = 0;
}

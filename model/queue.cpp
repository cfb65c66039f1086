#include "model/queue.h"

void QuInitQueue(int elementCount, int userLists, quTListHeaderEntry* headers,
                 quTElementHead* elements) {
    quTListHeaderEntry& free = headers[0];
    free.count = static_cast<uint16_t>(elementCount);
    free.head = 0;
    free.tail = static_cast<uint16_t>(elementCount - 1);
    free.nextList = 1;
    for (int k = 1; k <= userLists; ++k) {
        headers[k].count = 0;
        headers[k].head = quNone;
        headers[k].tail = quNone;
        headers[k].nextList = static_cast<uint16_t>(k + 1);
    }
    headers[userLists].nextList = quNone;
    for (int i = 0; i < elementCount; ++i) {
        elements[i].index = static_cast<uint16_t>(i);
        elements[i].next = i + 1 < elementCount ? static_cast<uint16_t>(i + 1) : quNone;
        elements[i].prev = i > 0 ? static_cast<uint16_t>(i - 1) : quNone;
        elements[i].list = 0;
    }
}

int quAllocBuf(quTListHeaderEntry* headers, quTElementHead* elements, int* index) {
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

int quPut(quTListHeaderEntry* headers, quTElementHead* elements, int index, int list) {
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

void quFreeFromList(quTListHeaderEntry* headers, quTElementHead* elements, int index) {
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

void quFreeBuf(quTListHeaderEntry* headers, quTElementHead* elements, int index) {
    quTListHeaderEntry& free = headers[0];
    quTElementHead& e = elements[index];
    e.prev = free.tail;
    e.next = quNone;
    if (free.count == 0 || free.head == quNone) {
        e.prev = quNone;
        free.head = free.tail = static_cast<uint16_t>(index);
    } else {
        elements[free.tail].next = static_cast<uint16_t>(index);
        free.tail = static_cast<uint16_t>(index);
    }
    ++free.count;
    e.list = 0;
}

/*
 * Drives index-linked lists whose headers and element heads live in two caller-supplied arrays,
 * with list 0 holding the free elements. The Queue wrapper owns both arrays and forwards to the
 * functions under test. A test follows an element as it is taken from the head of list 0, put at
 * the tail of another list, unlinked and put back on list 0. The last test covers the same path
 * with the combined steps, which unlink and append in one call, and compares the whole state after
 * each.
 */
#include <gtest/gtest.h>

#include "model/queue.h"

namespace {

// The arrays limit what a test may ask for: n can be at most 8, and there is room for list 0 plus
// two more lists.
struct Queue {
    quTListHeaderEntry headers[3];
    quTElementHead elements[8];
    explicit Queue(int n, int lists = 2) { QuInitQueue(n, lists, headers, elements); }
    int alloc() {
        int index = 99;
        return quAllocBuf(headers, elements, &index) == 0 ? index : index;
    }
    int put(int index, int list) { return quPut(headers, elements, index, list); }
    void unlink(int index) { quFreeFromList(headers, elements, index); }
    // Unlinking comes first because put overwrites next and prev, which the old list still needs
    // to join the neighbours.
    void toFree(int index) {
        unlink(index);
        put(index, 0);
    }
};

TEST(Queue, InitLinksAllElementsOnTheFreeList) {
    Queue q(3);
    EXPECT_EQ(q.headers[0].count, 3);
    EXPECT_EQ(q.headers[0].head, 0);
    EXPECT_EQ(q.headers[0].tail, 2);
    EXPECT_EQ(q.headers[0].nextList, 1);
    EXPECT_EQ(q.headers[1].nextList, 2);
    EXPECT_EQ(q.headers[2].nextList, quNone);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(q.headers[k].count, 0);
        EXPECT_EQ(q.headers[k].head, quNone);
        EXPECT_EQ(q.headers[k].tail, quNone);
    }
    EXPECT_EQ(q.elements[0].prev, quNone);
    EXPECT_EQ(q.elements[0].next, 1);
    EXPECT_EQ(q.elements[2].next, quNone);
    EXPECT_EQ(q.elements[2].prev, 1);

    // With no list besides the free one, header 0 is also the last, so its nextList is quNone
    // instead of 1.
    Queue single(2, 0);
    EXPECT_EQ(single.headers[0].nextList, quNone);
}

TEST(Queue, AllocatesInIndexOrderUntilExhausted) {
    Queue q(3);
    int index = 7;
    for (int expected = 0; expected < 3; ++expected) {
        ASSERT_EQ(quAllocBuf(q.headers, q.elements, &index), 0);
        EXPECT_EQ(index, expected);
        // An allocated element is on no list yet, so both links are cleared; the put below places
        // it on list 1.
        EXPECT_EQ(q.elements[index].next, quNone);
        EXPECT_EQ(q.elements[index].prev, quNone);
        q.put(index, 1);
    }
    // The fourth request for three elements returns 2 and overwrites index, so the earlier value 2
    // cannot pass for a new element.
    EXPECT_EQ(quAllocBuf(q.headers, q.elements, &index), 2);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(q.headers[0].head, quNone);
    EXPECT_EQ(q.headers[0].tail, quNone);
    EXPECT_EQ(q.headers[1].count, 3);
}

TEST(Queue, FreedElementsAreReusedFirstInFirstOut) {
    Queue q(3);
    for (int i = 0; i < 3; ++i) q.put(q.alloc(), 1);
    // List 0 is empty here, so the order of these two returns alone decides what alloc gives next:
    // 1, then 0. Last-in-first-out reuse would give 0 first.
    q.toFree(1);
    q.toFree(0);
    EXPECT_EQ(q.alloc(), 1);
    EXPECT_EQ(q.alloc(), 0);

    // quFreeBuf appends to the free list the same way.
    Queue r(2);
    int a = r.alloc(), b = r.alloc();
    r.put(a, 1);
    r.put(b, 1);
    r.unlink(b);
    quFreeBuf(r.headers, r.elements, b);
    r.unlink(a);
    quFreeBuf(r.headers, r.elements, a);
    EXPECT_EQ(r.elements[a].list, 0);
    EXPECT_EQ(r.alloc(), b);
    EXPECT_EQ(r.alloc(), a);
}

TEST(Queue, UnlinkKeepsNeighboursConsistent) {
    Queue only(1);
    only.put(only.alloc(), 1);
    only.unlink(0);
    EXPECT_EQ(only.headers[1].count, 0);
    EXPECT_EQ(only.headers[1].head, quNone);
    EXPECT_EQ(only.headers[1].tail, quNone);

    Queue q(3);
    for (int i = 0; i < 3; ++i) q.put(q.alloc(), 1);
    q.unlink(1);  // middle
    EXPECT_EQ(q.headers[1].count, 2);
    EXPECT_EQ(q.elements[0].next, 2);
    EXPECT_EQ(q.elements[2].prev, 0);
    q.unlink(2);  // tail
    EXPECT_EQ(q.headers[1].tail, 0);
    EXPECT_EQ(q.elements[0].next, quNone);
    q.unlink(0);  // head and tail
    EXPECT_EQ(q.headers[1].count, 0);
    EXPECT_EQ(q.headers[1].head, quNone);
}

TEST(Queue, PutRefusesAnInconsistentHeader) {
    Queue q(2);
    q.headers[1].count = 1;  // claims an element but has no head
    // An append has to link the new element behind the tail, and here the tail is quNone, which
    // names no element.
    EXPECT_EQ(q.put(q.alloc(), 1), 2);
}

TEST(Queue, EmptyQueueRefusesEveryAllocation) {
    Queue q(0);
    int index = 5;
    EXPECT_EQ(quAllocBuf(q.headers, q.elements, &index), 2);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(quAllocBuf(q.headers, q.elements, &index), 2);
}

// The steps the record pools use, from the state QuInitQueue leaves: every
// field of every header and element head after each step. An element head
// put on a list is written as one word, so a field landing in the wrong
// place shows here.
TEST(Queue, PoolStepsSetEveryFieldOfHeadersAndElements) {
    constexpr uint16_t X = quNone;
    enum Op { TakeFreeHead, MoveTo };
    // Initialisers read {count, head, tail, nextList} for a header and {index, next, prev, list}
    // for an element head. A field that applies to one op only is 0 in the rows of the other.
    struct Step {
        Op op;
        int index;  // MoveTo: the element moved
        int list;
        int taken;  // TakeFreeHead: the element expected
        quTListHeaderEntry headers[3];
        quTElementHead elements[3];
    };
    // Each row starts from the state the previous one left, so their order matters. Row 3, counted
    // from 0, puts element 1 behind 2 on the free list, which is why the next two takes return 2
    // and then 1. The second of them empties the free list, and the last row appends to it while
    // it is empty.
    const Step steps[] = {
        {TakeFreeHead, 0, 1, 0, {{2, 1, 2, 1}, {1, 0, 0, 2}, {0, X, X, X}}, {{0, X, X, 1}, {1, 2, X, 0}, {2, X, 1, 0}}},
        {TakeFreeHead, 0, 1, 1, {{1, 2, 2, 1}, {2, 0, 1, 2}, {0, X, X, X}}, {{0, 1, X, 1}, {1, X, 0, 1}, {2, X, X, 0}}},
        {MoveTo, 0, 2, 0, {{1, 2, 2, 1}, {1, 1, 1, 2}, {1, 0, 0, X}}, {{0, X, X, 2}, {1, X, X, 1}, {2, X, X, 0}}},
        {MoveTo, 1, 0, 0, {{2, 2, 1, 1}, {0, X, X, 2}, {1, 0, 0, X}}, {{0, X, X, 2}, {1, X, 2, 0}, {2, 1, X, 0}}},
        {TakeFreeHead, 0, 1, 2, {{1, 1, 1, 1}, {1, 2, 2, 2}, {1, 0, 0, X}}, {{0, X, X, 2}, {1, X, X, 0}, {2, X, X, 1}}},
        {TakeFreeHead, 0, 1, 1, {{0, X, X, 1}, {2, 2, 1, 2}, {1, 0, 0, X}}, {{0, X, X, 2}, {1, X, 2, 1}, {2, 1, X, 1}}},
        {MoveTo, 2, 0, 0, {{1, 2, 2, 1}, {1, 1, 1, 2}, {1, 0, 0, X}}, {{0, X, X, 2}, {1, X, X, 1}, {2, X, X, 0}}},
    };
    Queue q(3);
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        if (step.op == TakeFreeHead)
            EXPECT_EQ(quMoveFreeHeadTo(q.headers, q.elements, step.list), step.taken);
        else
            quMoveToList(q.headers, q.elements, step.index, step.list);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(q.headers[k].count, step.headers[k].count) << "list " << k;
            EXPECT_EQ(q.headers[k].head, step.headers[k].head) << "list " << k;
            EXPECT_EQ(q.headers[k].tail, step.headers[k].tail) << "list " << k;
            EXPECT_EQ(q.headers[k].nextList, step.headers[k].nextList) << "list " << k;
            EXPECT_EQ(q.elements[k].index, step.elements[k].index) << "element " << k;
            EXPECT_EQ(q.elements[k].next, step.elements[k].next) << "element " << k;
            EXPECT_EQ(q.elements[k].prev, step.elements[k].prev) << "element " << k;
            EXPECT_EQ(q.elements[k].list, step.elements[k].list) << "element " << k;
        }
    }
}

}  // namespace

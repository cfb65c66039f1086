// Binary writers of events, signals, digit maps and observed events.

#include <gtest/gtest.h>

#include <deque>

#include "ber/ber_writers.h"
#include "ber_writer_support.h"
#include "config/dictionary.h"

namespace {

using namespace bertree;
using bertest::blank;
using bertest::run;
using bertest::Written;

// Dictionary numbers and wire identifiers of the names the fixtures use.
struct Names {
    // A failed lookup is recorded without stopping the constructor, so the zero defaults keep the
    // later lookups from reading indeterminate ids.
    uint16_t al = 0, of = 0, strict = 0;  // event al/of and its parameter
    uint16_t tonegen = 0, pt = 0, tl = 0;  // signal tonegen/pt and its parameter
    Octets ofName, ptName, strictName, tlName;
    // The lookups build on each other: the package id is needed to find the item, and both are
    // needed to find the parameter. The wire identifiers come last because they are derived from
    // these numbers. EXPECT is used because the fatal ASSERT macros return from the function,
    // which a constructor does not allow.
    Names() {
        EXPECT_TRUE(mcFindPackageByName("al", 2, &al));
        EXPECT_TRUE(mcFindItemByName(al, "of", 2, mcItemEvent, &of));
        EXPECT_TRUE(mcFindParmByName(al, of, "strict", 6, mcItemEvent, &strict, nullptr));
        EXPECT_TRUE(mcFindPackageByName("tonegen", 7, &tonegen));
        EXPECT_TRUE(mcFindItemByName(tonegen, "pt", 2, mcItemSignal, &pt));
        EXPECT_TRUE(mcFindParmByName(tonegen, pt, "tl", 2, mcItemSignal, &tl, nullptr));
        uint16_t id = 0;
        // A full event or signal name is four octets, the package identifier followed by the item
        // identifier. Parameter names below are just the two octets of their own identifier.
        ofName = two(mcPackageBinaryId(al));
        EXPECT_TRUE(mcItemBinaryId(al, of, mcItemEvent, &id));
        append(ofName, two(id));
        ptName = two(mcPackageBinaryId(tonegen));
        EXPECT_TRUE(mcItemBinaryId(tonegen, pt, mcItemSignal, &id));
        append(ptName, two(id));
        EXPECT_TRUE(mcParmBinaryId(al, of, strict, mcItemEvent, &id));
        strictName = two(id);
        EXPECT_TRUE(mcParmBinaryId(tonegen, pt, tl, mcItemSignal, &id));
        tlName = two(id);
    }
    // High octet first, so 0x0102 becomes 01 02. The second cast drops the high bits.
    static Octets two(uint16_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
    static void append(Octets& a, const Octets& b) { a.insert(a.end(), b.begin(), b.end()); }
};

// The static is built on the first call, which happens inside a running test, so a failed
// dictionary lookup is reported by that test. Later calls reuse the same object.
const Names& names() {
    static const Names n;
    return n;
}

// Records of one fixture, kept alive beside it.
struct Records {
    // The fixtures link records by raw pointer. A deque leaves existing elements in place when
    // emplace_back adds one, while a vector could reallocate and leave those pointers dangling.
    // The Records object must outlive the write that follows the pointers.
    std::deque<mcTrequestedEvent> events;
    std::deque<mcTeventParameter> eventParms;
    std::deque<mcTsignalRequest> signals;
    std::deque<mcTsigParameter> sigParms;
    std::deque<mcTsignalList> lists;
    std::deque<mcTdigitMapDescriptor> maps;

    // The event starts without parameters. The pointer stays valid as long as the Records object
    // does.
    mcTrequestedEvent* event() {
        mcTrequestedEvent& e = events.emplace_back(blank<mcTrequestedEvent>());
        e.packageId = names().al;
        e.eventId = names().of;
        return &e;
    }
    // Parameters are linked in call order, and the count doubles as the next free index. A fixture
    // must therefore not add more than the parameters array holds. The caller fills in the member
    // that belongs to the kind.
    mcTeventParameter& eventParm(mcTrequestedEvent* e, uint32_t kind) {
        mcTeventParameter& p = eventParms.emplace_back(blank<mcTeventParameter>());
        p.eventParmKind = kind;
        e->parameters[e->parameterCount++] = &p;
        return p;
    }
    mcTsignalRequest* signal() {
        mcTsignalRequest& s = signals.emplace_back(blank<mcTsignalRequest>());
        s.packageId = names().tonegen;
        s.signalId = names().pt;
        return &s;
    }
    // Works like eventParm, so the order of calls is the record order, which the tag order test
    // deliberately makes differ from the order on the wire.
    mcTsigParameter& sigParm(mcTsignalRequest* s, uint32_t kind) {
        mcTsigParameter& p = sigParms.emplace_back(blank<mcTsigParameter>());
        p.sigParmKind = kind;
        s->parameters[s->parameterCount++] = &p;
        return p;
    }
    // Name and body are independent: a null argument leaves its flag as blank set it. Passing null
    // for both gives a digit map with nothing in it, which the refusal test uses. Both texts must
    // fit their arrays with the terminating zero.
    mcTdigitMapDescriptor* map(const char* name, const char* body) {
        mcTdigitMapDescriptor& m = maps.emplace_back(blank<mcTdigitMapDescriptor>());
        if (name != nullptr) {
            m.hasName = 1;
            std::strcpy(m.name, name);
        }
        if (body != nullptr) {
            m.hasValue = 1;
            std::strcpy(m.value.digitString, body);
        }
        return &m;
    }
};

// Leaves the relation alone, so a fixture can set one on the same value separately.
void setText(mcTparmValue& value, const char* text) {
    value.valueType = mcValueText;
    std::strcpy(value.text, text);
}

// Expected tree of one event: the name under [0], then the optional middle elements in the order
// given, then the parameter list, which is present even when empty. The list tag is 3 in a
// requested event, where actions occupy [2], and 2 in an event buffer.
Node ofEvent(std::vector<Node> middle, std::vector<Node> parameters = {}, int listTag = 3) {
    std::vector<Node> children = {prim(ctx(0), names().ofName)};
    for (Node& n : middle) children.push_back(std::move(n));
    children.push_back(seq(ctx(listTag), std::move(parameters)));
    return seq(universal(16), std::move(children));
}
// Expected events descriptor: the request number under [0] and the event list under [1]. The outer
// [9] is a wrapper that contentOf removes before the comparison.
Node events(uint32_t requestId, std::vector<Node> list) {
    return seq(ctx(9), {integer(ctx(0), requestId), seq(ctx(1), std::move(list))});
}
// Expected signal in its [0] form, as a direct item of a signals descriptor. Inside a signal list
// the same children are wrapped in a universal sequence instead, which is why that test takes only
// the children.
Node ptSignal(std::vector<Node> middle = {}, std::vector<Node> parameters = {}) {
    std::vector<Node> children = {prim(ctx(0), names().ptName)};
    for (Node& n : middle) children.push_back(std::move(n));
    children.push_back(seq(ctx(6), std::move(parameters)));
    return seq(ctx(0), std::move(children));
}

// The children of a tree node, written one after the other.
Octets contentOf(const Node& node, int32_t variant) {
    // The tests compare writer output with the inside of a descriptor, so the whole tree is
    // encoded by the variant's rule and then loses its outer header and trailer. The tag of the
    // outermost node therefore has no part in the comparison.
    Octets all = encode(node, bertest::ruleOf(variant));
    // The second octet is the first length octet, given a one-octet tag. With 0x82 two more length
    // octets follow, so 30 82 01 00 is a header of four. Otherwise the header is taken as tag plus
    // one length octet.
    const size_t header = all[1] == 0x82 ? 4 : 2;
    // A first length octet of 0x80 means indefinite length, which ends in two zero octets that are
    // not part of the content.
    const size_t tail = all[1] == 0x80 ? 2 : 0;
    return Octets(all.begin() + static_cast<long>(header), all.end() - static_cast<long>(tail));
}

// The variant must be the one the writer ran with, since the expected octets are encoded by its
// rule. Comparing hex text makes a mismatch readable, and both checks are non-fatal, so a failed
// write shows its error as well as the octets.
void expectContent(const Written& w, const Node& tree, int32_t variant, const char* what) {
    EXPECT_EQ(w.ok, 1) << what << ": " << w.error;
    EXPECT_EQ(bertest::hex(w.octets), bertest::hex(contentOf(tree, variant))) << what;
}

TEST(BerEventWriter, RequestedEventsAndTheirActions) {
    struct Case {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so a case reaches its
        // records through the arguments.
        void (*fill)(Records&, mcTrequestedEvent*);
        Node event;
    };
    const Case cases[] = {
        {"no parameters: an empty evParList", [](Records&, mcTrequestedEvent*) {}, ofEvent({})},
        {"stream", [](Records& r, mcTrequestedEvent* e) { r.eventParm(e, mcEvParmStream).streamId = 5; },
         ofEvent({integer(ctx(1), 5)})},
        {"parameter with a relation",
         [](Records& r, mcTrequestedEvent* e) {
             // The relation is expected as a third element after name and value: a [2] wrapper
             // holding a boolean that is also tagged [2].
             mcTeventParameter& p = r.eventParm(e, mcEvParmOther);
             p.other.parmId = names().strict;
             setText(p.other.value, "exact");
             p.other.value.relation = mcRelList;
         },
         ofEvent({}, {seq(universal(16), {prim(ctx(0), names().strictName),
                                          seq(ctx(1), {text(universal(4), "exact")}),
                                          seq(ctx(2), {boolean(ctx(2), true)})})})},
        {"keepActive and a digit map name",
         [](Records& r, mcTrequestedEvent* e) {
             // The digit map is added before keepActive, yet keepActive is expected first, so the
             // actions follow tag order and not record order. The name "12" is a number on the
             // wire, written in two octets as 00 0C.
             r.eventParm(e, mcEvParmDigitMap).digitMap = r.map("12", nullptr);
             r.eventParm(e, mcEvParmKeepActive);
         },
         ofEvent({seq(ctx(2), {boolean(ctx(0), true), seq(ctx(1), {prim(ctx(0), {0x00, 0x0C})})})})},
        {"digit map value in the event",
         [](Records& r, mcTrequestedEvent* e) {
             // The outer [1] in the expected tree is the digit map among the actions, and the
             // inner [1] selects a value, where a name would be [0]. Within the value the long
             // timer is [2] and the map text [3]; timers that are not given are left out.
             mcTdigitMapDescriptor* m = r.map(nullptr, "(0|1x)");
             m->value.timerCount = 1;
             m->value.timers[0] = {mcTimerLong, 20};
             r.eventParm(e, mcEvParmDigitMap).digitMap = m;
         },
         ofEvent({seq(ctx(2), {seq(ctx(1), {seq(ctx(1), {integer(ctx(2), 20), text(ctx(3), "(0|1x)")})})})})},
        {"embedded signals",
         [](Records& r, mcTrequestedEvent* e) {
             mcTeventParameter& p = r.eventParm(e, mcEvParmEmbedSignals);
             p.embedSignals.signals.count = 1;
             p.embedSignals.signals.items[0] = {mcSignalsItemSignal, {.signal = r.signal()}};
         },
         ofEvent({seq(ctx(2), {seq(ctx(3), {ptSignal()})})})},
        {"embedded events and signals",
         [](Records& r, mcTrequestedEvent* e) {
             mcTeventParameter& p = r.eventParm(e, mcEvParmEmbedSignals);
             p.embedSignals.signals.count = 1;
             p.embedSignals.signals.items[0] = {mcSignalsItemSignal, {.signal = r.signal()}};
             p.embedSignals.hasEvents = 1;
             // At this level the embedded events go under [2] of the actions and the embedded
             // signals under [3], whichever was filled in first.
             p.embedSignals.events.requestId = 3;
             p.embedSignals.events.count = 1;
             // Adding this event does not move the outer one, so the pointer e held by the
             // descriptor is still good when the writer runs.
             mcTrequestedEvent* second = r.event();
             p.embedSignals.events.events[0] = second;
             // The second event's own signals go under [2].
             mcTeventParameter& q = r.eventParm(second, mcEvParmEmbedSignalsOnly);
             q.embedSignalsOnly.count = 1;
             q.embedSignalsOnly.items[0] = {mcSignalsItemSignal, {.signal = r.signal()}};
         },
         ofEvent({seq(ctx(2), {seq(ctx(2), {integer(ctx(0), 3),
                                             seq(ctx(1), {ofEvent({seq(ctx(2), {seq(ctx(2), {ptSignal()})})})})}),
                               seq(ctx(3), {ptSignal()})})})},
        {"embedded events only",
         [](Records& r, mcTrequestedEvent* e) {
             // Just the request number is set, and the event list under [1] is still expected,
             // empty.
             mcTeventParameter& p = r.eventParm(e, mcEvParmEmbedEvents);
             p.embedEvents.requestId = 4;
         },
         ofEvent({seq(ctx(2), {seq(ctx(2), {integer(ctx(0), 4), seq(ctx(1), {})})})})},
    };
    // One expected tree serves both variants, because contentOf picks the encoding rule to match.
    for (const int32_t variant : {mcVariantDefault, mcVariantCompact}) {
        for (const Case& c : cases) {
            // Fresh records for each run keep parameters of one case from piling up in the next.
            Records r;
            mcTeventsDescriptor d = blank<mcTeventsDescriptor>();
            d.requestId = 77;
            d.count = 1;
            d.events[0] = r.event();
            c.fill(r, d.events[0]);
            const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
                return mcBerWriteEventsDescriptor(&d, ctx, size);
            }, variant);
            expectContent(w, events(77, {c.event}), variant, c.what);
        }
    }
}

// With nothing set, the default and compact variants still write request number 0 and an empty
// list, while variant two writes no octets at all.
TEST(BerEventWriter, EmptyEventsDescriptorByVariant) {
    const mcTeventsDescriptor d = blank<mcTeventsDescriptor>();
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteEventsDescriptor(&d, ctx, size);
        }, variant);
        const Octets expected = variant == mcVariantTwo ? Octets{} : encodeAll({integer(ctx(0), 0), seq(ctx(1), {})});
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(expected)) << variant;
    }
}

TEST(BerEventWriter, EventBufferEventsCarryTheirParametersUnderTwo) {
    Records r;
    mcTauditEventBufferDescriptor buffer = blank<mcTauditEventBufferDescriptor>();
    buffer.count = 2;
    buffer.events[0] = r.event();
    buffer.events[1] = r.event();
    r.eventParm(buffer.events[1], mcEvParmStream).streamId = 2;
    const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
        return mcBerWriteEventBufferDescriptor(&buffer, ctx, size);
    });
    // A buffered event has no actions, so its parameter list moves from [3] to [2]. The stream
    // stays at [1].
    expectContent(w, seq(ctx(5), {ofEvent({}, {}, 2), ofEvent({integer(ctx(1), 2)}, {}, 2)}), 0, "buffer");
}

// The parameters are added nearly in reverse, so a writer that followed record order would fail.
// The expected order is stream [1], type [2], duration [3], completion reasons [4], keepActive [5]
// and the other parameters in the list under [6].
TEST(BerEventWriter, SignalsWithTheirComponentsInTagOrder) {
    Records r;
    mcTsignalRequest* s = r.signal();
    mcTsigParameter& other = r.sigParm(s, mcSigParmOther);
    other.other.parmId = names().tl;
    other.other.value.valueType = mcValueIntegers;
    other.other.value.integers = {1, {12}};
    r.sigParm(s, mcSigParmKeepActive);
    mcTsigParameter& nc = r.sigParm(s, mcSigParmNotifyCompletion);
    nc.notifyCompletion = {2, {mcNotifyTimeout, mcNotifyOtherReason}};
    r.sigParm(s, mcSigParmDuration).duration = 300;
    r.sigParm(s, mcSigParmType).signalType = 1;
    r.sigParm(s, mcSigParmStream).streamId = 1;
    r.sigParm(s, mcSigParmStream).streamId = 2;  // the last of a kind is written
    mcTsignalList& list = r.lists.emplace_back(blank<mcTsignalList>());
    // 200 has the top bit of its octet set, so as a signed BER integer it takes a leading zero
    // octet: 00 C8.
    list.signalListId = 200;
    list.count = 2;
    list.signals[0] = r.signal();
    list.signals[1] = r.signal();
    mcTauditSignalsDescriptor d = blank<mcTauditSignalsDescriptor>();
    d.count = 2;
    d.items[0] = {mcSignalsItemSignal, {.signal = s}};
    d.items[1] = {mcSignalsItemList, {.signalList = &list}};
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteSignalsDescriptor(&d, ctx, size);
        }, variant);
        // The same integer value differs by variant inside its octet string: the default writes
        // the digits "12", octets 31 32, and variant two writes the single octet 0C.
        const Octets twelve = variant == mcVariantDefault ? Octets{'1', '2'} : Octets{12};
        // The completion reasons form a bit string. Its first octet, 04, says that four bits are
        // unused, and 0x90 is 1001 0000, with bits 0 and 3 set counting from the top, one for each
        // of the two reasons.
        const Node signal = ptSignal(
            {integer(ctx(1), 2), integer(ctx(2), 1), integer(ctx(3), 300), prim(ctx(4), {0x04, 0x90}),
             boolean(ctx(5), true)},
            {seq(universal(16), {prim(ctx(0), names().tlName), seq(ctx(1), {prim(universal(4), twelve)})})});
        // A signal list takes the [1] form of an item. Its signals are plain sequence elements and
        // so lose the [0] that a direct signal carries.
        const Node seqList = seq(ctx(1), {integer(ctx(0), 200),
                                          seq(ctx(1), {seq(universal(16), ptSignal().children),
                                                       seq(universal(16), ptSignal().children)})});
        expectContent(w, seq(ctx(6), {signal, seqList}), variant, "signals");
    }
}

TEST(BerEventWriter, DigitMapDescriptorAndObservedEvents) {
    Records r;
    mcTdigitMapDescriptor* m = r.map("65535", "xxx");
    // The timers are given as short, start, long but expected as start [0], short [1], long [2]. A
    // start timer of 0 is written and not treated as absent, and 99 is accepted as a timer value.
    // The name 65535 fills both octets, FF FF.
    m->value.timerCount = 3;
    m->value.timers[0] = {mcTimerShort, 4};
    m->value.timers[1] = {mcTimerStart, 0};
    m->value.timers[2] = {mcTimerLong, 99};
    Written w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteDigitMapDescriptor(m, ctx, size); });
    expectContent(w, seq(ctx(6), {prim(ctx(0), {0xFF, 0xFF}),
                                  seq(ctx(1), {integer(ctx(0), 0), integer(ctx(1), 4), integer(ctx(2), 99),
                                               text(ctx(3), "xxx")})}),
                  0, "digit map");

    mcTobservedEventsDescriptor o = blank<mcTobservedEventsDescriptor>();
    o.requestId = 2;
    o.count = 2;
    // Date and time are numbers in the record but eight-digit text on the wire, padded with zeros
    // on the left: 517 becomes "00000517" and a time of 0 becomes "00000000". 10203040 already has
    // eight digits.
    o.items[0] = {517, 10203040, r.event()};
    o.items[1] = {20030101, 0, r.event()};
    r.eventParm(o.items[1].event, mcEvParmStream).streamId = 200;
    w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteObservedEventsDescriptor(&o, ctx, size); });
    // eventParList is written even when empty: the module does not make it optional.
    expectContent(w, seq(ctx(8), {integer(ctx(0), 2),
                                  seq(ctx(1), {seq(universal(16), {prim(ctx(0), names().ofName), seq(ctx(2), {}),
                                                                   seq(ctx(3), {text(ctx(0), "00000517"),
                                                                                text(ctx(1), "10203040")})}),
                                               seq(universal(16), {prim(ctx(0), names().ofName), integer(ctx(1), 200),
                                                                   seq(ctx(2), {}),
                                                                   seq(ctx(3), {text(ctx(0), "20030101"),
                                                                                text(ctx(1), "00000000")})})})}),
                  0, "observed events");
}

// Each case spoils one thing in an otherwise acceptable event that carries an embedded signal, and
// names the message the refusal must give. The fill function receives both the event and that
// signal, so a case can alter either.
TEST(BerEventWriter, ValuesTheReadersWouldNotTakeBackAreRefused) {
    struct Case {
        const char* what;
        void (*fill)(Records&, mcTrequestedEvent*, mcTsignalRequest*);
        bool buffer;  // written as an event buffer instead of an events descriptor
        const char* message;
    };
    const Case cases[] = {
        {"actions in an event buffer",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) { r.eventParm(e, mcEvParmKeepActive); }, true,
         "Illegal event parameter"},
        {"events in a second events descriptor",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) {
             // Embedding is allowed one level deep: the embedded event may carry signals, as an
             // earlier test shows, but not events of its own.
             mcTeventParameter& p = r.eventParm(e, mcEvParmEmbedEvents);
             p.embedEvents.count = 1;
             p.embedEvents.events[0] = r.event();
             r.eventParm(p.embedEvents.events[0], mcEvParmEmbedEvents);
         },
         false, "Illegal embedded events"},
        {"event parameter kind", [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) { r.eventParm(e, 7); },
         false, "Illegal event parameter"},
        {"unknown event parameter",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) {
             mcTeventParameter& p = r.eventParm(e, mcEvParmOther);
             // The value is ordinary text, so the refusal has to come from translating the unknown
             // parameter number.
             p.other.parmId = 999;
             setText(p.other.value, "x");
         },
         false, "Failed translating PkgdName"},
        // The reader takes a value in the form the dictionary gives its
        // parameter: text for an integer parameter would not be read back.
        {"text for an integer signal parameter",
         [](Records& r, mcTrequestedEvent*, mcTsignalRequest* s) {
             mcTsigParameter& p = r.sigParm(s, mcSigParmOther);
             p.other.parmId = names().tl;
             setText(p.other.value, "'5");
         },
         false, "Illegal parameter value type"},
        {"integers for a text event parameter",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) {
             mcTeventParameter& p = r.eventParm(e, mcEvParmOther);
             p.other.parmId = names().strict;
             p.other.value.valueType = mcValueIntegers;
             p.other.value.integers = {1, {3}};
         },
         false, "Illegal parameter value type"},
        {"notify completion reason above 3",
         [](Records& r, mcTrequestedEvent*, mcTsignalRequest* s) {
             r.sigParm(s, mcSigParmNotifyCompletion).notifyCompletion = {1, {4}};
         },
         false, "Illegal NotifyCompletion"},
        {"signal type above 2",
         [](Records& r, mcTrequestedEvent*, mcTsignalRequest* s) { r.sigParm(s, mcSigParmType).signalType = 3; },
         false, "Illegal signal type"},
        {"signal parameter kind",
         [](Records& r, mcTrequestedEvent*, mcTsignalRequest* s) { r.sigParm(s, 6); }, false,
         "Illegal signal parameter"},
        {"empty EventDM",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) {
             // The record exists but has neither name nor value, unlike the last case, where the
             // pointer itself is null.
             r.eventParm(e, mcEvParmDigitMap).digitMap = r.map(nullptr, nullptr);
         },
         false, "Empty DigitMap"},
        {"digit map name not a number",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) {
             r.eventParm(e, mcEvParmDigitMap).digitMap = r.map("dialplan0", nullptr);
         },
         false, "Illegal DigitMap Name"},
        {"digit map name above 65535",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) {
             // 65536 is the first number that no longer fits the two octets of a name; cut to two
             // octets it would read as 0.
             r.eventParm(e, mcEvParmDigitMap).digitMap = r.map("65536", nullptr);
         },
         false, "Illegal DigitMap Name"},
        {"digit map timer above 99",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) {
             mcTdigitMapDescriptor* m = r.map(nullptr, "x");
             m->value.timerCount = 1;
             // 100 is the first value past the limit; the digit map test has 99 accepted.
             m->value.timers[0] = {mcTimerStart, 100};
             r.eventParm(e, mcEvParmDigitMap).digitMap = m;
         },
         false, "Illegal DigitMap timer"},
        {"missing digit map",
         [](Records& r, mcTrequestedEvent* e, mcTsignalRequest*) { r.eventParm(e, mcEvParmDigitMap).digitMap = nullptr; },
         false, "Missing record"},
    };
    for (const Case& c : cases) {
        Records r;
        mcTrequestedEvent* e = r.event();
        mcTsignalRequest* s = r.signal();
        // This parameter comes first, so whatever the fill function adds to the event starts at
        // index 1. It also makes the signal reachable from the event, without which the writer
        // would not meet a spoiled signal.
        mcTeventParameter& sigs = r.eventParm(e, mcEvParmEmbedSignalsOnly);
        sigs.embedSignalsOnly.count = 1;
        sigs.embedSignalsOnly.items[0] = {mcSignalsItemSignal, {.signal = s}};
        c.fill(r, e, s);
        // Embedded signals are actions too and would be refused in a buffer by themselves. The
        // count goes from 2 to 1 and the case's own parameter moves to index 0, so that parameter
        // alone causes the refusal. This relies on a buffer case adding exactly one parameter.
        if (c.buffer) e->parameterCount = e->parameterCount - 1, e->parameters[0] = e->parameters[1];
        const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
            if (c.buffer) {
                // The descriptor is local to the lambda, which is enough because the writer call
                // finishes before it goes out of scope. It points to the event owned by r.
                mcTeventBufferDescriptor b = blank<mcTeventBufferDescriptor>();
                b.count = 1;
                b.events[0] = e;
                return mcBerWriteEventBufferDescriptor(&b, ctx, size);
            }
            mcTeventsDescriptor d = blank<mcTeventsDescriptor>();
            d.count = 1;
            d.events[0] = e;
            return mcBerWriteEventsDescriptor(&d, ctx, size);
        });
        EXPECT_EQ(w.ok, 0) << c.what;
        // The code is the same for all cases, so the message is what shows that the intended check
        // refused the value.
        EXPECT_EQ(w.code, mcSynthErrorIllegal) << c.what;
        EXPECT_EQ(bertest::reportMessage(w.error), c.message) << c.what << ": " << w.error;
    }
}

TEST(BerEventWriter, TimeStampsOfMoreThanEightDigitsAndIllegalSignalRequests) {
    const Written stamp = run([](mcTSynthContext* ctx, int32_t* size) {
        // 100000000 is the smallest number with nine digits; 99999999 is the largest that fits the
        // eight-digit text.
        return mcBerWriteTimeNotation(100000000u, 0, ctx, size);
    });
    EXPECT_EQ(bertest::reportMessage(stamp.error), "Illegal TimeStamp");
    mcTsignalsDescriptor d = blank<mcTsignalsDescriptor>();
    d.count = 1;
    // Just the kind is set, with no record attached, since the refusal is expected to come from
    // the kind itself.
    d.items[0].signalsItemKind = 2;
    const Written request = run([&](mcTSynthContext* ctx, int32_t* size) {
        return mcBerWriteSignalsDescriptor(&d, ctx, size);
    });
    EXPECT_EQ(bertest::reportMessage(request.error), "Illegal SignalRequest TAG");
}

}  // namespace

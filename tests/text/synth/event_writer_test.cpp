// Events, signals, digit maps, observed events and event buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "support/dictionary_numbers.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth_context_fixture.h"

using synthtest::blank;
using synthtest::quoted;
using synthtest::run;

namespace {

// Covers the writers for events, signals, digit maps, observed events and event buffers by
// comparing their text, or their error, with a fixed expectation. The helpers nest: a value goes
// into a parameter, parameters into an event or signal, and those into a descriptor, mostly by
// pointer, so each part must be a local that outlives the run call. Because of these pointers a
// part can be changed after it was linked in. Failure cases spoil one thing in an otherwise good
// record, and some also compare the text left behind to show where the writer stopped. Several
// cases refuse values because the matching reader would not take them back.
mcTparmValue intValue(int32_t x) {
    auto v = blank<mcTparmValue>();
    v.valueType = mcValueIntegers;
    v.integers.count = 1;
    v.integers.values[0] = x;
    return v;
}

// Stores the pointers and not the parameters, so one parameter can serve several events and later
// changes to it are seen. The number of pointers is not checked against the capacity.
mcTrequestedEvent event(uint16_t package, uint16_t item,
                        std::initializer_list<mcTeventParameter*> parms = {}) {
    auto e = blank<mcTrequestedEvent>();
    e.packageId = package;
    e.eventId = item;
    for (mcTeventParameter* p : parms) e.parameters[e.parameterCount++] = p;
    return e;
}

// Works like event, with the signal's own parameter type. The order of the list is the order in
// the text.
mcTsignalRequest signal(uint16_t package, uint16_t item,
                        std::initializer_list<mcTsigParameter*> parms = {}) {
    auto s = blank<mcTsignalRequest>();
    s.packageId = package;
    s.signalId = item;
    for (mcTsigParameter* p : parms) s.parameters[s.parameterCount++] = p;
    return s;
}

// Sets the kind alone. The caller then fills the member that goes with it; a digit map parameter
// left like this has no map and is refused.
mcTeventParameter eventParm(uint32_t kind) {
    auto p = blank<mcTeventParameter>();
    p.eventParmKind = kind;
    return p;
}

// One argument covers three kinds: sigParm(mcSigParmDuration, 500) is written as DR=500 and
// sigParm(mcSigParmStream, 3) as ST=3. Kinds with a larger content, such as completion reasons,
// are filled in by the caller.
mcTsigParameter sigParm(uint32_t kind, uint16_t value = 0) {
    auto p = blank<mcTsigParameter>();
    p.sigParmKind = kind;
    p.streamId = value;  // stream, signal type and duration share this place
    return p;
}

// N is the capacity of the descriptor and cannot be deduced from the arguments, so callers name
// it: mcMaxEvents for a command, mcMaxAuditEvents for an audit return.
template <int N>
mcTeventsDescriptorOf<N> events(uint32_t requestId, std::initializer_list<mcTrequestedEvent*> list) {
    auto d = blank<mcTeventsDescriptorOf<N>>();
    d.requestId = requestId;
    for (mcTrequestedEvent* e : list) d.events[d.count++] = e;
    return d;
}

// Makes each item a single signal. A descriptor with a signal list has to be put together by hand.
template <int N>
mcTsignalsDescriptorOf<N> signals(std::initializer_list<mcTsignalRequest*> list) {
    auto d = blank<mcTsignalsDescriptorOf<N>>();
    for (mcTsignalRequest* s : list) {
        d.items[d.count].signalsItemKind = mcSignalsItemSignal;
        // The count goes up here and not in the line before, so that kind and pointer land in the
        // same item.
        d.items[d.count++].signal = s;
    }
    return d;
}

// A null pointer and an empty string differ: null leaves the part out, while "" sets the flag with
// an empty name, which the writer refuses. Timers belong to the value and are dropped when digits
// is null. Both strings must fit their arrays together with the closing zero, since strcpy has no
// bound.
mcTdigitMapDescriptor digitMap(const char* name, const char* digits,
                               std::initializer_list<mcTdigitMapTimer> timers = {}) {
    auto m = blank<mcTdigitMapDescriptor>();
    if (name != nullptr) {
        m.hasName = 1;
        std::strcpy(m.name, name);
    }
    if (digits != nullptr) {
        m.hasValue = 1;
        std::strcpy(m.value.digitString, digits);
        for (mcTdigitMapTimer t : timers) m.value.timers[m.value.timerCount++] = t;
    }
    return m;
}

// The first check prints the writer's error when a case fails that should have passed.
void expectWritten(const synthtest::Written& w, const std::string& expected) {
    EXPECT_EQ(w.ok, 1) << w.error;
    EXPECT_EQ(w.text, expected);
    EXPECT_TRUE(w.terminated);
    EXPECT_EQ(w.error, "");
}

// Expects the illegal-record code, which fits the failures in these tests, as none of them is
// about size. The partial text is left to the caller.
void expectFailure(const synthtest::Written& w, const char* message) {
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.error, quoted(message));
    EXPECT_EQ(w.code, mcSynthErrorIllegal);
}

// ---- events descriptor -----------------------------------------------------------

TEST(EventWriterEvents, RequestIdentifierAndEmptyForm) {
    auto ce = event(pkDd, kDdCe);
    // The top-level form has a blank between the identifier and the brace, E=7 {, which embedded
    // and observed events do not have.
    auto d = events<mcMaxEvents>(7, {&ce});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteEventsDescriptor(c, &d); }),
                  "E=7 {\ndd/ce}");

    auto all = events<mcMaxEvents>(mcRequestIdAll, {&ce, &ce});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteEventsDescriptor(c, &all); }),
                  "E=* {\ndd/ce,dd/ce}");

    // Without events the identifier 7 is dropped along with the braces.
    auto empty = events<mcMaxEvents>(7, {});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteEventsDescriptor(c, &empty); }), "E");
}

// Only the value kept for "*" is written as a symbol; every other value as
// its unsigned number, also next to that value and beyond 31 bits.
TEST(EventWriterEvents, RequestIdentifiersOfEventsAndObservedEvents) {
    // 0x0FFFFFFF is the value for "*", and its neighbours 268435454 and 268435456 must stay
    // numbers. 0x80000000 and above would turn negative if the identifier were written as signed.
    const struct {
        uint32_t id;
        const char* events;
        const char* observed;
    } cases[] = {
        {0, "E=0 {\ndd/ce}", "OE=0{\ndd/ce}"},
        {0x0FFFFFFE, "E=268435454 {\ndd/ce}", "OE=268435454{\ndd/ce}"},
        {0x0FFFFFFF, "E=* {\ndd/ce}", "OE=*{\ndd/ce}"},
        {0x10000000, "E=268435456 {\ndd/ce}", "OE=268435456{\ndd/ce}"},
        {0x80000000, "E=2147483648 {\ndd/ce}", "OE=2147483648{\ndd/ce}"},
        {0xFFFFFFFF, "E=4294967295 {\ndd/ce}", "OE=4294967295{\ndd/ce}"},
    };
    auto ce = event(4, 4);  // dd/ce
    for (const auto& c : cases) {
        auto d = events<mcMaxEvents>(c.id, {&ce});
        expectWritten(run([&](mcTSynthContext* ctx) { return mcWriteEventsDescriptor(ctx, &d); }), c.events);
        auto o = blank<mcTobservedEventsDescriptor>();
        o.requestId = c.id;
        o.count = 1;
        // Both time words are 0, which means no time stamp, so the event name follows the brace
        // directly.
        o.items[0] = {0, 0, &ce};
        expectWritten(run([&](mcTSynthContext* ctx) { return mcWriteObservedEventsDescriptor(ctx, &o); }),
                      c.observed);
    }
}

TEST(EventWriterEvents, AuditCapacityUsesTheSameWriter) {
    auto ce = event(pkDd, kDdCe);
    auto d = events<mcMaxAuditEvents>(1, {});
    for (int i = 0; i < 20; ++i) d.events[d.count++] = &ce;
    auto w = run([&](mcTSynthContext* c) { return mcWriteEventsDescriptor(c, &d); });
    EXPECT_EQ(w.ok, 1);
    // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
    // long rest of the list alone.
    EXPECT_EQ(w.text.rfind("E=1 {\ndd/ce,", 0), 0u);

    // 20 events do not fit a command's descriptor.
    auto small = events<mcMaxEvents>(1, {});
    // No event pointer is set, so the writer must refuse the count before it follows any of them.
    small.count = mcMaxEvents + 1;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteEventsDescriptor(c, &small); }),
                  "To Many events");
}

TEST(EventWriterEvents, EventParameters) {
    auto ka = eventParm(mcEvParmKeepActive);
    auto st = eventParm(mcEvParmStream);
    // Set after eventParm but before the write, which is early enough because the event keeps a
    // pointer to st.
    st.streamId = 2;
    auto other = eventParm(mcEvParmOther);
    other.other.parmId = kDdCeDs;
    other.other.value = intValue(12);
    auto dm = digitMap("dial", "(0x|1x)");  // a named embedded map writes its name only
    auto dmParm = eventParm(mcEvParmDigitMap);
    dmParm.digitMap = &dm;
    // KA stands alone, ST carries the stream number, and the dictionary parameter is written under
    // its own name, ds. The digits of the map must not appear, although the same kind of map
    // written as a descriptor of its own shows name and value.
    auto e = event(pkDd, kDdCe, {&ka, &st, &other, &dmParm});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteRequestedEvent(c, &e); }),
                  "dd/ce{\nKA,ST=2,ds=12,DM=dial}");

    auto unnamed = digitMap(nullptr, "xx", {{mcTimerShort, 3}});
    // Without a name the whole value is written instead, timers first: S:3, then xx. dmParm is
    // used again, now leading to the other map.
    dmParm.digitMap = &unnamed;
    auto e2 = event(pkDd, kDdCe, {&dmParm});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteRequestedEvent(c, &e2); }),
                  "dd/ce{\nDM={\nS:3,xx}}");
}

TEST(EventWriterEvents, EmbeddedDescriptorsHaveNoSpaceBeforeTheirBrace) {
    auto pt = signal(pkTonegen, kTonegenPt);
    auto ce = event(pkDd, kDdCe);

    auto both = eventParm(mcEvParmEmbedSignals);
    both.embedSignals.signals = signals<mcMaxSignals>({&pt});
    // This flag, and not the number of events, decides whether the event part is written.
    both.embedSignals.hasEvents = 1;
    both.embedSignals.events = events<mcMaxEvents>(5, {&ce});
    // The copy keeps the filled events and only the flag is cleared, so the expected text without
    // E= shows that the flag is respected.
    auto signalsOnly = both;
    signalsOnly.embedSignals.hasEvents = 0;
    auto eventsOnly = eventParm(mcEvParmEmbedEvents);
    eventsOnly.embedEvents = events<mcMaxEvents>(mcRequestIdAll, {&ce});
    // An embedded signals descriptor without items keeps its braces, just as the top-level one
    // does.
    auto nested = eventParm(mcEvParmEmbedSignalsOnly);
    nested.embedSignalsOnly = signals<mcMaxSignals>({});

    // With both parts present the signals come first and the events follow after a comma inside
    // one EM. The identifier is followed directly by the brace, E=5{.
    struct Case {
        mcTeventParameter* parm;
        const char* expected;
    } cases[] = {
        {&both, "dd/ce{\nEM{\nSG{\ntonegen/pt},E=5{\ndd/ce}}}"},
        {&signalsOnly, "dd/ce{\nEM{\nSG{\ntonegen/pt}}}"},
        {&eventsOnly, "dd/ce{\nEM{\nE=*{\ndd/ce}}}"},
        {&nested, "dd/ce{\nEM{\nSG{\n}}}"},
    };
    for (const Case& c : cases) {
        auto e = event(pkDd, kDdCe, {c.parm});
        expectWritten(run([&](mcTSynthContext* ctx) { return mcWriteRequestedEvent(ctx, &e); }),
                      c.expected);
    }
}

TEST(EventWriterEvents, Failures) {
    auto bad = eventParm(7);
    auto e = event(pkDd, kDdCe, {&bad});
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteRequestedEvent(c, &e); }),
                  "Illegal event parameter");

    // Package and event are good, so the parameter number is all that can be refused, and the
    // message speaks of the item's parameter.
    auto unknownParm = eventParm(mcEvParmOther);
    unknownParm.other.parmId = kNoSuchParm;
    auto e2 = event(pkDd, kDdCe, {&unknownParm});
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteRequestedEvent(c, &e2); }),
                  "Illegal item parm");

    // A failure deep inside an embedded descriptor ends the whole call.
    auto unknownSignal = signal(kNoSuchPackage, kTonegenPt);
    auto embed = eventParm(mcEvParmEmbedSignalsOnly);
    embed.embedSignalsOnly = signals<mcMaxSignals>({&unknownSignal});
    auto e3 = event(pkDd, kDdCe, {&embed});
    auto d = events<mcMaxEvents>(1, {&e3});
    auto w = run([&](mcTSynthContext* c) { return mcWriteEventsDescriptor(c, &d); });
    expectFailure(w, "Illegal package name");
    // Four braces are open and none is closed: after the failure the outer writers return without
    // adding their endings.
    EXPECT_EQ(w.text, "E=1 {\ndd/ce{\nEM{\nSG{\n");

    auto missing = eventParm(mcEvParmDigitMap);
    auto e4 = event(pkDd, kDdCe, {&missing});
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteRequestedEvent(c, &e4); }),
                  "Missing record");

    // The count goes one over the limit while the pointers stay unset, so the count has to be
    // checked first.
    auto many = event(pkDd, kDdCe);
    many.parameterCount = mcMaxEventParameters + 1;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteRequestedEvent(c, &many); }),
                  "Too many event parameters");
}

// ---- signals -----------------------------------------------------------------------

TEST(EventWriterSignals, ParametersInRecordOrder) {
    auto dr = sigParm(mcSigParmDuration, 500);
    auto sy = sigParm(mcSigParmType, mcSignalBrief);
    auto st = sigParm(mcSigParmStream, 3);
    auto ka = sigParm(mcSigParmKeepActive);
    // The four reasons 0 to 3 are written as TO, IBE, IBS and OR, in the order they have in the
    // record.
    auto nc = sigParm(mcSigParmNotifyCompletion);
    nc.notifyCompletion.count = 4;
    for (uint32_t i = 0; i < 4; ++i) nc.notifyCompletion.reasons[i] = i;
    auto other = sigParm(mcSigParmOther);
    other.other.parmId = kTonegenPtInd;
    other.other.value = intValue(-4);
    auto pt = signal(pkTonegen, kTonegenPt, {&dr, &sy, &st, &ka, &nc, &other});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteSignalRequest(c, &pt); }),
                  "tonegen/pt{\nDR=500,SY=BR,ST=3,KA,NC={\nTO,IBE,IBS,OR},ind=-4}");

    // The same parameter kind twice in one signal is not refused; both are written as they stand.
    auto to = sigParm(mcSigParmType, mcSignalTimeout);
    auto oo = sigParm(mcSigParmType, mcSignalOnOff);
    auto dt = signal(pkCg, kCgDt, {&to, &oo});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteSignalRequest(c, &dt); }),
                  "cg/dt{\nSY=TO,SY=OO}");
}

TEST(EventWriterSignals, DescriptorsAndLists) {
    auto pt = signal(pkTonegen, kTonegenPt);
    auto dt = signal(pkCg, kCgDt);
    auto empty = signals<mcMaxSignals>({});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteSignalsDescriptor(c, &empty); }),
                  "SG{\n}");

    auto list = blank<mcTsignalList>();
    // Identifier and count are both 2 here, but SL= carries the identifier: the list in the
    // failure test has a count of 2 and an untouched identifier and begins with SL=0.
    list.signalListId = 2;
    list.count = 2;
    list.signals[0] = &pt;
    list.signals[1] = &dt;
    // Filled by hand because the signals helper makes plain signal items only. The item keeps a
    // pointer to list, as the list does to its signals.
    auto withList = blank<mcTsignalsDescriptor>();
    withList.count = 1;
    withList.items[0].signalsItemKind = mcSignalsItemList;
    withList.items[0].signalList = &list;
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteSignalsDescriptor(c, &withList); }),
                  "SG{\nSL=2{\ntonegen/pt,cg/dt}}");

    // An audit return holds many items; a command only one.
    auto audit = signals<mcMaxAuditSignals>({&pt, &dt});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteSignalsDescriptor(c, &audit); }),
                  "SG{\ntonegen/pt,cg/dt}");
    auto two = signals<mcMaxSignals>({&pt});
    // Raises the count without adding an item. The limit must stop the writer before it looks at a
    // second item the command form has no room for.
    two.count = 2;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteSignalsDescriptor(c, &two); }),
                  "Number of signals exceeded limit");
}

TEST(EventWriterSignals, Failures) {
    auto pt = signal(pkTonegen, kTonegenPt);
    auto unknown = signal(kNoSuchPackage, kTonegenPt);
    auto list = blank<mcTsignalList>();
    // The first signal is good, so it and the comma are written before the unknown package of the
    // second one ends the call.
    list.count = 2;
    list.signals[0] = &pt;
    list.signals[1] = &unknown;
    auto w = run([&](mcTSynthContext* c) { return mcWriteSignalList(c, &list); });
    expectFailure(w, "Illegal package name");
    EXPECT_EQ(w.text, "SL=0{\ntonegen/pt,");

    auto badItem = signals<mcMaxSignals>({&pt});
    // The signal pointer in the item is still good; the kind alone is wrong, as signals and lists
    // are the two kinds accepted.
    badItem.items[0].signalsItemKind = 2;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteSignalsDescriptor(c, &badItem); }),
                  "Illegal signal parm type");

    auto badType = sigParm(mcSigParmType, 3);
    auto badReason = sigParm(mcSigParmNotifyCompletion);
    badReason.notifyCompletion.count = 1;
    // 4 is the first number after the four reasons that have a token.
    badReason.notifyCompletion.reasons[0] = 4;
    auto noReason = sigParm(mcSigParmNotifyCompletion);  // "NC={}" does not read back
    auto badKind = sigParm(6);
    auto unknownParm = sigParm(mcSigParmOther);
    unknownParm.other.parmId = kNoSuchParm;
    struct Case {
        mcTsigParameter* parm;
        const char* message;
    } cases[] = {
        {&badType, "Illegal Signal type"},
        {&badReason, "Illegal notification reason"},
        {&noReason, "Illegal notification reason"},
        {&badKind, "Illegal signal parameter type"},
        {&unknownParm, "Illegal item parm"},
    };
    // Each bad parameter gets a signal of its own, so that no case can hide behind the failure of
    // another.
    for (const Case& c : cases) {
        auto s = signal(pkTonegen, kTonegenPt, {c.parm});
        expectFailure(run([&](mcTSynthContext* ctx) { return mcWriteSignalRequest(ctx, &s); }),
                      c.message);
    }
}

// The reader takes a parameter's value by the type the dictionary gives the
// parameter, so a value of another type would read back as another value or
// not at all.
TEST(EventWriterSignals, ValueOfTheParametersType) {
    auto octets = blank<mcTparmValue>();
    octets.valueType = mcValueOctets;
    octets.octets[0] = 0x0A;
    octets.octets[1] = 0x0B;
    auto text = blank<mcTparmValue>();
    text.valueType = mcValueText;
    // The quotation marks are part of the value and appear in the written text, as the an
    // parameter below shows.
    std::strcpy(text.text, "\"file.wav\"");
    // The long string lives outside the value, which just points to it, so longText must stay in
    // place until the last write.
    mcTparmValueLongString longText{};
    std::strcpy(longText.text, "\"file.wav\"");
    auto longString = blank<mcTparmValue>();
    longString.valueType = mcValueLongString;
    longString.longString = &longText;
    // The relation changes what is accepted: the octet parameter ddb refuses the integer 10 after
    // "=", but takes the integer 3 after ">".
    auto greater = intValue(3);
    greater.relation = mcRelGreater;
    // Each value type is tried on a parameter of the right and of a wrong type. The octets 0x0A
    // and 0x0B come out as the hex digits 0A0B for ddb, and the same value is refused for pattern.
    struct Case {
        uint16_t signal, parm;
        mcTparmValue value;
        const char* written;  // null: refused
    } cases[] = {
        {kAndispDwa, kAndispDwaDdb, octets, "andisp/dwa{\nddb=0A0B}"},
        {kAndispDwa, kAndispDwaDdb, intValue(10), nullptr},
        {kAndispDwa, kAndispDwaDdb, greater, "andisp/dwa{\nddb>3}"},
        {kAndispDwa, 18, octets, nullptr},  // pattern, an integer
        {kAndispDwa, 18, intValue(10), "andisp/dwa{\npattern=10}"},
        {kAndispDwa, 18, longString, nullptr},
    };
    for (const Case& c : cases) {
        auto parm = sigParm(mcSigParmOther);
        parm.other.parmId = c.parm;
        parm.other.value = c.value;
        auto s = signal(pkAndisp, c.signal, {&parm});
        const auto w = run([&](mcTSynthContext* ctx) { return mcWriteSignalRequest(ctx, &s); });
        if (c.written) expectWritten(w, c.written);
        else expectFailure(w, "Illegal parameter value");
    }
    // This parameter takes a long string and nothing else. The short text holds the very same
    // characters and is refused all the same, so the value type decides and not the content.
    const struct {
        mcTparmValue value;
        bool written;
    } play[] = {{longString, true}, {text, false}, {intValue(2), false}, {octets, false}};
    for (const auto& c : play) {
        auto parm = sigParm(mcSigParmOther);
        parm.other.parmId = kAasbPlayAn;
        parm.other.value = c.value;
        auto s = signal(pkAasb, kAasbPlay, {&parm});
        const auto w = run([&](mcTSynthContext* ctx) { return mcWriteSignalRequest(ctx, &s); });
        if (c.written) expectWritten(w, "aasb/play{\nan=\"file.wav\"}");
        else expectFailure(w, "Illegal parameter value");
    }
}

// ---- digit maps ----------------------------------------------------------------------

TEST(EventWriterDigitMap, NameValueAndTimers) {
    // The parts present choose the form: a name alone gives DM=dialplan0, a value alone gives DM={
    // }, and both give the name followed by the braces. Inside them the timers come first, each
    // followed by a comma, and the digit string last. The timer values 0 and 99 are the ends of
    // the range that is accepted.
    struct Case {
        mcTdigitMapDescriptor map;
        const char* expected;
    } cases[] = {
        {digitMap(nullptr, "(0x|1x)", {{mcTimerStart, 4}, {mcTimerLong, 10}}),
         "DM={\nT:4,L:10,(0x|1x)}"},
        {digitMap("dialplan0", nullptr), "DM=dialplan0"},
        {digitMap("dialplan0", "xxx", {{mcTimerShort, 1}}), "DM=dialplan0{\nS:1,xxx}"},
        // A timer of kind 3 has no text form and is passed over.
        {digitMap(nullptr, "x", {{mcTimerStart, 9}, {3, 5}, {mcTimerLong, 20}}), "DM={\nT:9,L:20,x}"},
        {digitMap(nullptr, "[0-9A].x", {{mcTimerStart, 0}, {mcTimerShort, 99}, {mcTimerLong, 1}}),
         "DM={\nT:0,S:99,L:1,[0-9A].x}"},
        // Separators and comments stand where the reader skips them.
        {digitMap(nullptr, "( 1x ; dial\n| [ 2-3 ] . )"), "DM={\n( 1x ; dial\n| [ 2-3 ] . )}"},
        {digitMap("dm_9", nullptr), "DM=dm_9"},
    };
    for (const Case& c : cases)
        expectWritten(run([&](mcTSynthContext* ctx) { return mcWriteDigitMapDescriptor(ctx, &c.map); }),
                      c.expected);
}

TEST(EventWriterDigitMap, Failures) {
    // The first timer is good and already written with its comma when kind 4 is refused. Kind 3 is
    // passed over without an error, so 4 is the first kind that fails.
    auto map = digitMap(nullptr, "x", {{mcTimerStart, 1}, {4, 2}});
    auto w = run([&](mcTSynthContext* c) { return mcWriteDigitMapDescriptor(c, &map); });
    expectFailure(w, "Illegal DMtimer type");
    EXPECT_EQ(w.text, "DM={\nT:1,");

    // The illegal second timer is still in the map, so the message about the number of timers
    // shows that the count is checked before the timers themselves.
    map.value.timerCount = mcMaxDigitMapTimers + 1;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteDigitMapDescriptor(c, &map); }),
                  "Too many DMtimers");

    // Values the reader does not take back.
    struct Case {
        const char* name;
        // Timer cases use the good digit string x, so that only the timer can be at fault. Timers
        // must come in the order T, S, L and at most once each, and 100 is one above the largest
        // value. In "[1;2]" the comment begins inside the range and swallows its closing bracket.
        mcTdigitMapDescriptor map;
        const char* message;
    } cases[] = {
        {"no name and no value", blank<mcTdigitMapDescriptor>(), "Illegal DigitMap string"},
        {"timer of three digits", digitMap(nullptr, "x", {{mcTimerStart, 100}}), "Illegal DMtimer value"},
        {"timer T:1000", digitMap(nullptr, "x", {{mcTimerStart, 1000}}), "Illegal DMtimer value"},
        {"timers out of order", digitMap(nullptr, "x", {{mcTimerShort, 1}, {mcTimerStart, 2}}), "Illegal DMtimer type"},
        {"timer given twice", digitMap(nullptr, "x", {{mcTimerLong, 1}, {mcTimerLong, 2}}), "Illegal DMtimer type"},
        {"digit string closing the descriptor", digitMap(nullptr, "1x}T=666{"), "Illegal DigitMap string"},
        {"alternatives not closed", digitMap(nullptr, "(1x|2x"), "Illegal DigitMap string"},
        // A comment the string ends in would run on over the closing brace.
        {"comment to the end", digitMap(nullptr, "x;."), "Illegal DigitMap string"},
        {"comment to the end after a name", digitMap("dialplan0", "x;x"), "Illegal DigitMap string"},
        {"comment to the end in a range", digitMap(nullptr, "[1;2]"), "Illegal DigitMap string"},
        {"letter outside the digit map", digitMap(nullptr, "1y"), "Illegal DigitMap string"},
        {"two dots", digitMap(nullptr, "x.."), "Illegal DigitMap string"},
        {"element of 23 characters", digitMap(nullptr, "12345678901234567890123"), "Illegal DigitMap string"},
        {"name with a brace", digitMap("dm}x", nullptr), "Illegal digitMap name"},
        {"name with a blank", digitMap("dm x", "x"), "Illegal digitMap name"},
        {"empty name", digitMap("", nullptr), "Illegal digitMap name"},
    };
    // A fresh run for each map, so a refused one leaves nothing behind for the next. Only result,
    // message and code are compared, not how much was written.
    for (const Case& c : cases)
        expectFailure(run([&](mcTSynthContext* ctx) { return mcWriteDigitMapDescriptor(ctx, &c.map); }), c.message);
}

// ---- observed events and time stamps -------------------------------------------------

TEST(EventWriterObserved, TimeStampsAndParameters) {
    auto st = eventParm(mcEvParmStream);
    st.streamId = 1;
    auto ds = eventParm(mcEvParmOther);
    ds.other.parmId = kDdCeDs;
    ds.other.value = intValue(3);
    auto ce = event(pkDd, kDdCe, {&st, &ds});
    auto plain = event(pkDd, kDdCe);

    auto d = blank<mcTobservedEventsDescriptor>();
    d.requestId = 9;
    d.count = 3;
    // Date word, time word, event. The two words are joined by T, and " : " separates the stamp
    // from the event.
    d.items[0] = {20011231, 12345678, &ce};
    // With both words 0 the stamp is left out together with its separator.
    d.items[1] = {0, 0, &plain};
    d.items[2] = {5, 123456789, &plain};  // 8 digits each: leading zeros, first digit lost
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteObservedEventsDescriptor(c, &d); }),
                  "OE=9{\n20011231T12345678 : dd/ce{\nST=1,ds=3},dd/ce,00000005T23456789 : dd/ce}");

    // The identifier is not written when there are no events, as with the events descriptor.
    auto empty = blank<mcTobservedEventsDescriptor>();
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteObservedEventsDescriptor(c, &empty); }),
                  "OE");

    // A time word alone is a time stamp too.
    d.count = 1;
    // One non-zero word is enough for a stamp, and the other is then written as eight zeros. The
    // stamp is left out when both are 0, not when the date is.
    d.items[0] = {0, 1, &plain};
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteObservedEventsDescriptor(c, &d); }),
                  "OE=9{\n00000000T00000001 : dd/ce}");
}

TEST(EventWriterObserved, OnlyStreamAndOtherParametersAreAllowed) {
    // Keep-active is fine in a requested event, where it is written as KA, but an observed event
    // refuses it. The stream and dictionary parameters of the test above are accepted.
    auto ka = eventParm(mcEvParmKeepActive);
    auto ce = event(pkDd, kDdCe, {&ka});
    auto d = blank<mcTobservedEventsDescriptor>();
    d.count = 1;
    d.items[0] = {0, 0, &ce};
    auto w = run([&](mcTSynthContext* c) { return mcWriteObservedEventsDescriptor(c, &d); });
    expectFailure(w, "Illegal observed event parameter");
    EXPECT_EQ(w.code, mcSynthErrorIllegal);

    // The rest of the descriptor is unchanged, so this reaches the check of the event pointer
    // itself.
    d.items[0].event = nullptr;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteObservedEventsDescriptor(c, &d); }),
                  "Missing record");
}

// ---- event buffer ------------------------------------------------------------------------

TEST(EventWriterEventBuffer, EmptyAndFilled) {
    auto ce = event(pkDd, kDdCe);
    auto empty = blank<mcTeventBufferDescriptor>();
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteEventBufferDescriptor(c, &empty); }),
                  "EB");

    // The audit form has its own record type but goes through a writer of the same name and gives
    // the same syntax. An event buffer carries no request identifier, so the brace follows EB
    // directly.
    auto audit = blank<mcTauditEventBufferDescriptor>();
    audit.count = 2;
    // Both entries share one event. The writer only reads it, so it comes out twice.
    audit.events[0] = audit.events[1] = &ce;
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteEventBufferDescriptor(c, &audit); }),
                  "EB{\ndd/ce,dd/ce}");
}

}  // namespace

// Media, stream, local control, termination state, modem, mux, statistics,
// packages and audit descriptors, and the command descriptor dispatch.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "config/parse_utils.h"
#include "sdp/sdp_writer.h"
#include "support/dictionary_numbers.h"
#include "support/reader_fixture.h"
#include "text/parser/descriptor_readers.h"
#include "codec/scanner.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth_context_fixture.h"

using synthtest::blank;
using synthtest::quoted;
using synthtest::run;

namespace {

// Builds records by hand, passes each to its writer through synthtest::run and compares the text,
// result and error that come back. The small helpers start from blank records and fill in what a
// case needs; expectWritten and expectFailure then judge the outcome. Records that hold pointers
// keep pointing at the test's locals, so those have to live until run returns. The modem and mux
// round trips also feed the written text to the readers and compare the two records byte for byte.
// The last test starts the writer close to the size limit to see where it stops.
constexpr uint32_t kNoSuchValueKind = 9;  // beyond the value kinds of a statistic

// Streams w.error into the first check, so that a writer that fails unexpectedly names its reason
// in the test output. The last check makes sure that a good result comes without a reported error.
void expectWritten(const synthtest::Written& w, const std::string& expected) {
    EXPECT_EQ(w.ok, 1) << w.error;
    EXPECT_EQ(w.text, expected);
    EXPECT_TRUE(w.terminated);
    EXPECT_EQ(w.error, "");
}

// Does not look at the text: a failed writer keeps what it had placed so far, and tests that care
// how far it got compare w.text themselves. The expected code is fixed, so a size failure needs
// its own checks.
void expectFailure(const synthtest::Written& w, const char* message) {
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.error, quoted(message));
    EXPECT_EQ(w.code, mcSynthErrorIllegal);
}

// One integer, with the relation left as blank made it, which the writer puts out as "=":
// jitProperty(40) becomes nt/jit=40.
mcTpropertyParm jitProperty(int32_t value) {
    auto p = blank<mcTpropertyParm>();
    p.packageId = pkNt;
    p.itemId = kNtJit;
    p.value.valueType = mcValueIntegers;
    p.value.integers.count = 1;
    p.value.integers.values[0] = value;
    return p;
}

// The list must fit into items, because the count is not checked here. streamParmItem takes the
// result by pointer, so callers keep it in a named local.
mcTstreamParm localControl(std::initializer_list<mcTlocalControlParm> parms) {
    auto s = blank<mcTstreamParm>();
    s.streamParmKind = mcStreamLocalControl;
    for (const mcTlocalControlParm& p : parms) s.localControl.items[s.localControl.count++] = p;
    return s;
}

// The kind goes in unchecked, which lets the failure test build a parameter of kind 4.
mcTlocalControlParm lcParm(uint32_t kind, uint32_t value) {
    auto p = blank<mcTlocalControlParm>();
    p.localParmKind = kind;
    p.mode = value;  // mode and reserve share this place
    return p;
}

// Serves the two kinds that hold a plain number. A property item has a field of its own and is
// filled in by the test.
mcTterminationStateParm tsParm(uint32_t kind, uint32_t value) {
    auto p = blank<mcTterminationStateParm>();
    p.stateParmKind = kind;
    p.serviceState = value;  // service state and buffer control share this place
    return p;
}

// The items are copied, but the records they point to are not: a change to such a record
// afterwards shows up the next time the same descriptor is written.
mcTmediaDescriptor mediaOf(std::initializer_list<mcTmediaParm> parms) {
    auto m = blank<mcTmediaDescriptor>();
    for (const mcTmediaParm& p : parms) m.items[m.count++] = p;
    return m;
}

// A null s is allowed; it makes the item for the missing record case.
mcTmediaParm streamParmItem(mcTstreamParm* s) {
    auto p = blank<mcTmediaParm>();
    p.mediaParmKind = mcMediaStreamParm;
    p.streamParm = s;
    return p;
}

// ---- media -------------------------------------------------------------------------

TEST(DescriptorWriterMedia, StreamsLocalControlAndTerminationState) {
    // Without items the braces are left out too, unlike the stream without parameters below, which
    // keeps an empty pair.
    auto empty = mediaOf({});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &empty); }), "M");

    auto lc = localControl({lcParm(mcLocalMode, mcModeSendRecv)});
    auto stream = blank<mcTmediaParm>();
    stream.mediaParmKind = mcMediaStream;
    stream.stream.streamId = 1;
    stream.stream.streamParmCount = 1;
    stream.stream.streamParms[0] = &lc;
    auto one = mediaOf({stream});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &one); }),
                  "M{\nST=1{\nO{\nMO=SR}}}");

    // The copy still points at lc in streamParms[0]. The count of 0 is what keeps the writer from
    // using it, so the expected text has nothing between the braces of ST=65535.
    auto emptyStream = stream;
    emptyStream.stream.streamId = 65535;
    emptyStream.stream.streamParmCount = 0;
    auto ts = blank<mcTterminationStateDescriptor>();
    ts.items[ts.count++] = tsParm(mcStateServiceState, mcServiceTest);
    ts.items[ts.count++] = tsParm(mcStateServiceState, mcServiceOutOfService);
    ts.items[ts.count++] = tsParm(mcStateServiceState, mcServiceInService);
    ts.items[ts.count++] = tsParm(mcStateServiceState, 7);  // any other value is in service
    ts.items[ts.count++] = tsParm(mcStateBufferControl, mcBufferLockstep);
    ts.items[ts.count++] = tsParm(mcStateBufferControl, mcBufferOff);
    // Two statements fill the same item, so the count may only go up in the second one. Raising it
    // in the first would put the kind and the property into different items.
    ts.items[ts.count].stateParmKind = mcStateProperty;
    ts.items[ts.count++].property = jitProperty(40);
    auto tsItem = blank<mcTmediaParm>();
    tsItem.mediaParmKind = mcMediaTerminationState;
    tsItem.terminationState = &ts;
    // Stream parameters may stand directly in the media descriptor, without a stream around them.
    // The three items come out in list order: O, TS, ST.
    auto direct = mediaOf({streamParmItem(&lc), tsItem, emptyStream});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &direct); }),
                  "M{\nO{\nMO=SR},TS{\nSI=TE,SI=OS,SI=IV,SI=IV,BF=SP,BF=OFF,nt/jit=40},ST=65535{\n}}");
}

TEST(DescriptorWriterMedia, LocalControlParameters) {
    auto prop = blank<mcTlocalControlParm>();
    prop.localParmKind = mcLocalProperty;
    prop.property = jitProperty(-1);
    // Repeated parameters are written as they come, in list order. Reserve values of 5 and 1 both
    // give ON and 0 gives OFF, so the writer tests for non-zero and not for 1.
    auto lc = localControl({lcParm(mcLocalMode, mcModeSendOnly), lcParm(mcLocalMode, mcModeRecvOnly),
                            lcParm(mcLocalMode, mcModeInactive), lcParm(mcLocalMode, mcModeLoopback),
                            lcParm(mcLocalReserveValue, 5), lcParm(mcLocalReserveValue, 0),
                            lcParm(mcLocalReserveGroup, 1), lcParm(mcLocalReserveGroup, 0), prop});
    auto m = mediaOf({streamParmItem(&lc)});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &m); }),
                  "M{\nO{\nMO=SO,MO=RC,MO=IN,MO=LB,RV=ON,RV=OFF,RG=ON,RG=OFF,nt/jit=-1}}");
}

TEST(DescriptorWriterMedia, LocalAndRemoteHoldTheSdpTexts) {
    auto local = blank<mcTstreamParm>();
    local.streamParmKind = mcStreamLocal;
    local.sdp.sessionCount = 2;
    local.sdp.sessions[0].presence = mcSdpHasVersion;
    local.sdp.sessions[1].presence = mcSdpHasVersion | mcSdpHasConnection;
    local.sdp.sessions[1].connection = {mcSdpNetIN, mcSdpAddrIP4, 0x0A000001};

    // The SDP text itself is the SDP writer's; here it only has to stand
    // between the braces, the sessions back to back.
    auto sdpText = [](const mcTsdpSession* s) {
        // Takes the text alone and drops the result, which is why the joined text is checked for
        // being non-empty before it is used as an expectation.
        return run([&](mcTSynthContext* c) { return mcWriteSdpSession(c, s); }).text;
    };
    const std::string sessions = sdpText(&local.sdp.sessions[0]) + sdpText(&local.sdp.sessions[1]);
    // If the SDP writer produced nothing, the expected text would shrink to an empty L{ } and the
    // comparison below would prove nothing about the sessions.
    ASSERT_FALSE(sessions.empty());

    auto m = mediaOf({streamParmItem(&local)});
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &m); }),
                  "M{\nL{\n" + sessions + "}}");

    // m holds a pointer to local, so these two changes are enough to turn the same descriptor into
    // a remote one. With no sessions the braces stay.
    local.streamParmKind = mcStreamRemote;
    local.sdp.sessionCount = 0;
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &m); }),
                  "M{\nR{\n}}");
}

TEST(DescriptorWriterMedia, Failures) {
    // Joining two modes with OR gives a value that matches no single mode, and the writer has to
    // refuse it instead of picking one of the two.
    auto badMode = localControl({lcParm(mcLocalMode, mcModeSendOnly | mcModeRecvOnly)});
    auto badLocal = localControl({lcParm(4, 0)});
    auto badStream = blank<mcTstreamParm>();
    badStream.streamParmKind = 3;
    auto badState = blank<mcTterminationStateDescriptor>();
    badState.items[badState.count++] = tsParm(3, 0);
    auto tsItem = blank<mcTmediaParm>();
    tsItem.mediaParmKind = mcMediaTerminationState;
    tsItem.terminationState = &badState;
    auto badKind = blank<mcTmediaParm>();
    badKind.mediaParmKind = 3;
    // Copied before the pointer is cleared, so tsItem itself still leads to badState and the two
    // cases fail for different reasons.
    auto missingTs = tsItem;
    missingTs.terminationState = nullptr;

    struct Case {
        mcTmediaParm parm;
        const char* message;
        // What stands in the buffer when the writer gives up, and so where each check sits. MO= is
        // out before the mode is judged, while a null termination state is noticed before TS{ is
        // placed.
        const char* placed;
    } cases[] = {
        {streamParmItem(&badMode), "Illegal stream mode", "M{\nO{\nMO="},
        {streamParmItem(&badLocal), "Illegal local parm", "M{\nO{\n"},
        {streamParmItem(&badStream), "Illegal stream parm", "M{\n"},
        {streamParmItem(nullptr), "Missing record", "M{\n"},
        {tsItem, "Illegal termination state parm", "M{\nTS{\n"},
        {missingTs, "Missing record", "M{\n"},
        {badKind, "Illegal media parm", "M{\n"},
    };
    for (const Case& c : cases) {
        auto m = mediaOf({c.parm});
        auto w = run([&](mcTSynthContext* ctx) { return mcWriteMediaDescriptor(ctx, &m); });
        expectFailure(w, c.message);
        EXPECT_EQ(w.text, c.placed) << c.message;
    }

    // The count alone is raised and no item is filled in. The writer has to judge the count before
    // it walks the items, or it would run past the ones the record has.
    auto tooMany = mediaOf({});
    tooMany.count = mcMaxMediaParms + 1;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &tooMany); }),
                  "Too many media parameters");
}

// ---- modem and mux ----------------------------------------------------------------------

mcTmodemDescriptor modemOf(std::initializer_list<uint16_t> types,
                           std::initializer_list<mcTpropertyParm> parms = {}) {
    // parms defaults to an empty list, so modemOf({mcModemV18}) is a descriptor without
    // properties. Neither list is checked against the capacity of the record.
    auto m = blank<mcTmodemDescriptor>();
    for (uint16_t t : types) m.modemTypes[m.modemTypeCount++] = t;
    for (const mcTpropertyParm& p : parms) m.parameters[m.parameterCount++] = p;
    return m;
}

TEST(DescriptorWriterModem, TypesAndProperties) {
    // The form depends on both counts: one type without properties takes "=", everything else
    // takes the bracketed list, with properties in braces behind it. So V34 alone would be MD=V34,
    // but with one property it moves into brackets.
    struct Case {
        mcTmodemDescriptor modem;
        const char* expected;
    } cases[] = {
        {modemOf({mcModemV18}), "MD=V18"},
        {modemOf({mcModemV32bis, mcModemV22bis, mcModemV22, mcModemV32, mcModemV34, mcModemV90,
                  mcModemV91, mcModemSynchIsdn}),
         "MD[\nV32b,V22b,V22,V32,V34,V90,V91,SN]"},
        // The "=" form takes no properties.
        {modemOf({mcModemV34}, {jitProperty(5)}), "MD[\nV34]{\nnt/jit=5}"},
        {modemOf({mcModemV90, mcModemV91}, {jitProperty(1), jitProperty(2)}),
         "MD[\nV90,V91]{\nnt/jit=1,nt/jit=2}"},
        // The record keeps no extension name: a fixed one is written.
        {modemOf({mcModemExtension}), "MD=X-UNDEF"},
        // No type at all has no form the reader takes; the empty list is written.
        {modemOf({}), "MD[\n]"},
    };
    for (const Case& c : cases)
        expectWritten(run([&](mcTSynthContext* ctx) { return mcWriteModemDescriptor(ctx, &c.modem); }),
                      c.expected);

    // Two types select the bracketed form, and the second one, 0, has no name. The comma is
    // already placed when the lookup fails, which the leftover text shows.
    auto bad = modemOf({mcModemV18, 0});
    auto w = run([&](mcTSynthContext* c) { return mcWriteModemDescriptor(c, &bad); });
    expectFailure(w, "Illegal modem type");
    EXPECT_EQ(w.text, "MD[\nV18,");
}

TEST(DescriptorWriterMux, TypeAndTerminations) {
    auto mux = blank<mcTmuxDescriptor>();
    mux.muxType = mcMuxH221;
    // These three identifiers are written as the symbols ROOT, * and $ and need no name, so the
    // second member stays empty.
    mux.terminationIds[mux.terminationIdCount++] = {mcTermIdRoot, {}};
    mux.terminationIds[mux.terminationIdCount++] = {mcTermIdAll, {}};
    mux.terminationIds[mux.terminationIdCount++] = {mcTermIdChooseNorm, {}};
    const char* expected[] = {"MX=H221{\nROOT,*,$}", "MX=H223{\nROOT,*,$}", "MX=H226{\nROOT,*,$}",
                              "MX=V76{\nROOT,*,$}"};
    // Counts through the type values and uses the distance from mcMuxH221 as the index into
    // expected. This needs the four types to be consecutive and in the order of that array.
    for (uint32_t type = mcMuxH221; type <= mcMuxV76; ++type) {
        mux.muxType = type;
        expectWritten(run([&](mcTSynthContext* c) {
                          return mcWriteMuxDescriptor(c, &mux, synthtest::textConfig());
                      }),
                      expected[type - mcMuxH221]);
    }
    // The extension type gets a fixed name like the modem one. The termination list is emptied as
    // well, and its braces are still written.
    mux.muxType = mcMuxExtension;
    mux.terminationIdCount = 0;
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteMuxDescriptor(c, &mux, synthtest::textConfig()); }),
                  "MX=X-UNDEF{\n}");

    mux.muxType = 5;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteMuxDescriptor(c, &mux, synthtest::textConfig()); }),
                  "Illegal mux type");
    // Puts a good type back, so that the count is the one thing left to refuse.
    mux.muxType = mcMuxH221;
    mux.terminationIdCount = mcMaxMuxTerminationIds + 1;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteMuxDescriptor(c, &mux, synthtest::textConfig()); }),
                  "Too many termination IDs");
}

// A modem or mux descriptor read from text, written and read again gives the
// same record.
class DescriptorWriterRoundTrip : public ::testing::Test {
protected:
    // Runs once, before the first round trip test, because both of them call the readers.
    static void SetUpTestSuite() { mcParseUtilsInit(0, 0); }

    template <typename Record, typename Read>
    static Record read(const std::string& text, Read reader) {
        // Starting from a blank record matters for the later memcmp: bytes the reader does not set
        // are then the same in both records.
        auto record = blank<Record>();
        // Inside this function the name run means the reader's result and hides synthtest::run.
        const mcreadertest::ReaderRun run = mcreadertest::readOnContext(
            text + " }",  // the readers look past the descriptor
            mcreadertest::InputForm::text, [&](mcTParseContext* ctx) { return reader(ctx, &record); },
            {ksSDPNetIN, synthtest::textConfig(), 0});
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function that returns a record.
        EXPECT_EQ(run.result, 1) << text << ": " << run.report;
        return record;
    }

    // Reads text into first, writes first, reads that output into second. The spelling may change
    // on the way, since "MODEM = v32B" is written with the short token, so the records are
    // compared and not the texts.
    template <typename Record, typename Read, typename Write>
    static void roundTrip(const std::string& text, Read reader, Write writer) {
        const Record first = read<Record>(text, reader);
        auto w = run([&](mcTSynthContext* c) { return writer(c, &first); });
        // Stops here on a failed write; reading the partial text would only add misleading errors.
        ASSERT_EQ(w.ok, 1) << text << ": " << w.error;
        const Record second = read<Record>(w.text, reader);
        EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << text << " written as " << w.text;
    }
};

TEST_F(DescriptorWriterRoundTrip, Modem) {
    auto reader = [](mcTParseContext* c, mcTmodemDescriptor* m) { return mcReadModemDescriptor(c, m, 0); };
    // The extension names abc and q1 are lost in the record, but the fixed name written in their
    // place reads back as the same extension type, so the records still match. The last text
    // covers a range and a ">" relation.
    for (const char* text : {"MD=V18", "MODEM = v32B", "MD=X-abc", "MD=SN", "MD[V22b, V22]",
                             "MD[V34]{nt/jit=5}", "MD[SYNCHISDN,X+q1,V90,V91]{nt/jit=[1:4],nt/jit>3}"})
        roundTrip<mcTmodemDescriptor>(text, reader, mcWriteModemDescriptor);
}

TEST_F(DescriptorWriterRoundTrip, Mux) {
    auto reader = [](mcTParseContext* c, mcTmuxDescriptor* m) { return mcReadMuxDescriptor(c, m, 0); };
    // The mux writer takes the text configuration as a third argument, so a lambda supplies it;
    // the modem writer fits roundTrip as it is.
    auto writer = [](mcTSynthContext* c, const mcTmuxDescriptor* m) {
        return mcWriteMuxDescriptor(c, m, synthtest::textConfig());
    };
    for (const char* text : {"MX=H221{tr/1}", "MUX=H223{tr/7,tr/8}", "MX=H226{ROOT}", "MX=V76{tr/2}",
                             "MX=X-vend{tr/3,tr/4}"})
        roundTrip<mcTmuxDescriptor>(text, reader, writer);
}

// ---- statistics, packages, audit --------------------------------------------------------

TEST(DescriptorWriterStatistics, ValueKinds) {
    auto s = blank<mcTstatisticsDescriptor>();
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteStatisticsDescriptor(c, &s); }), "SA");

    // setValue gets the value inside the new item and sets the member that belongs to the kind.
    // Taking the item by reference keeps the change in s.
    auto add = [&](uint16_t item, uint32_t kind, auto setValue) {
        mcTstatisticsParm& p = s.items[s.count++];
        p.packageId = pkRtp;
        p.itemId = item;
        p.valueKind = kind;
        setValue(p.value);
    };
    add(kRtpPs, mcStatNoValue, [](mcTstatisticsValue&) {});
    add(kRtpPs, mcStatSigned, [](mcTstatisticsValue& v) { v.signedValue = -12; });
    // 4000000000 is above 2147483647, so writing it as a signed 32-bit number would show up as
    // -294967296.
    add(kRtpPs, mcStatUnsigned, [](mcTstatisticsValue& v) { v.unsignedValue = 4000000000u; });
    add(kRtpPs, mcStatFloat, [](mcTstatisticsValue& v) { v.floatValue = 2.9f; });
    // The value 3 is set but must not appear: an unknown kind is written like an item without a
    // value.
    add(kRtpPs, kNoSuchValueKind, [](mcTstatisticsValue& v) { v.signedValue = 3; });
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteStatisticsDescriptor(c, &s); }),
                  "SA{\nrtp/ps,rtp/ps=-12,rtp/ps=4000000000,rtp/ps=2.9,rtp/ps}");

    // The item kind is the statistic one: rtp/ps is no property.
    s.count = 1;
    s.items[0].packageId = pkNt;
    s.items[0].itemId = kNtJit;  // a property of nt, no statistic
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteStatisticsDescriptor(c, &s); }),
                  "Illegal package item");
    // The same package with another item is accepted, so the refusal above was about the item and
    // not the package. Item 0 was added without a value, hence the bare name.
    s.items[0].itemId = kNtDur;
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteStatisticsDescriptor(c, &s); }),
                  "SA{\nnt/dur}");
}

// A float is written as the shortest decimal that reads back as the same
// float, always with a "." so that it reads back as a float; the reader takes
// digits and a fraction only, so a negative, infinite or NaN value is refused.
TEST(DescriptorWriterStatistics, FloatSpellings) {
    struct Case {
        // Large values are spelled out without an exponent: 1e20f is held as 100000002004087734272
        // and gets all of those digits. Negative zero passes and loses its sign, while -2.9f is
        // refused.
        float value;
        const char* written;  // null: refused
    } cases[] = {
        {0.2f, "0.2"},
        {0.0f, "0.0"},
        {40.0f, "40.0"},
        {2.9f, "2.9"},
        {1e20f, "100000002004087734272.0"},
        {3.4028235e38f, "340282346638528859811704183484516925440.0"},
        {1e-45f, "0.000000000000000000000000000000000000000000001"},
        {-0.0f, "0.0"},
        {-2.9f, nullptr},
        {INFINITY, nullptr},
        {NAN, nullptr},
    };
    for (const Case& c : cases) {
        auto s = blank<mcTstatisticsDescriptor>();
        mcTstatisticsParm& p = s.items[s.count++];
        p.packageId = pkRtp;
        p.itemId = kRtpPl;
        p.valueKind = mcStatFloat;
        p.value.floatValue = c.value;
        const auto w = run([&](mcTSynthContext* ctx) { return mcWriteStatisticsDescriptor(ctx, &s); });
        if (c.written) {
            expectWritten(w, std::string("SA{\nrtp/pl=") + c.written + "}");
        } else {
            expectFailure(w, "Illegal statistics value");
        }
    }
}

TEST(DescriptorWriterPackages, NamesAndVersions) {
    auto p = blank<mcTpackagesDescriptor>();
    expectWritten(run([&](mcTSynthContext* c) { return mcWritePackagesDescriptor(c, &p); }), "PG");
    p.items[p.count++] = {pkTonegen, 1};
    p.items[p.count++] = {pkDd, 65535};
    expectWritten(run([&](mcTSynthContext* c) { return mcWritePackagesDescriptor(c, &p); }),
                  "PG{\ntonegen-1,dd-65535}");
    // p still holds the two good packages, so they and the comma after them are out before the
    // third one fails.
    p.items[p.count++] = {mcDictUnknown, 1};
    auto w = run([&](mcTSynthContext* c) { return mcWritePackagesDescriptor(c, &p); });
    expectFailure(w, "Failed translating package");
    EXPECT_EQ(w.text, "PG{\ntonegen-1,dd-65535,");
}

TEST(DescriptorWriterAudit, DescriptorAndItems) {
    auto a = blank<mcTauditDescriptor>();
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteAuditDescriptor(c, &a); }), "AT{\n}");
    // The raw numbers 0 to 9 stand for the audit items, and the expected text lists their tokens
    // in that order: 0 gives MX, 4 gives EB, 9 gives PG.
    for (uint32_t i = 0; i < 10; ++i) a.items[a.count++] = i;
    expectWritten(run([&](mcTSynthContext* c) { return mcWriteAuditDescriptor(c, &a); }),
                  "AT{\nMX,MD,M,SG,EB,DM,SA,E,OE,PG}");
    a.items[3] = 10;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteAuditDescriptor(c, &a); }),
                  "Illegal audit item");
    // Item 3 still holds the illegal 10. Getting the count message shows that the count is judged
    // before any item.
    a.count = mcMaxAuditItems + 1;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteAuditDescriptor(c, &a); }),
                  "To Many audit items");
}

// ---- dispatch and limit -------------------------------------------------------------------

TEST(DescriptorWriterAmmParameter, DispatchByKind) {
    auto dm = blank<mcTdigitMapDescriptor>();
    dm.hasName = 1;
    std::strcpy(dm.name, "plan");
    struct Case {
        uint32_t kind;
        const char* expected;
    } cases[] = {
        {mcAmmMedia, "M"}, {mcAmmModem, "MD[\n]"}, {mcAmmMux, "MX=H221{\n}"}, {mcAmmEvents, "E"},
        {mcAmmSignals, "SG{\n}"}, {mcAmmDigitMap, "DM=plan"}, {mcAmmEventBuffer, "EB"},
        {mcAmmAudit, "AT{\n}"},
    };
    for (const Case& c : cases) {
        auto p = blank<mcTammParameter>();
        p.parameterKind = c.kind;
        // The other records stay blank and give their empty form. The mux type is set by name
        // because the expected text names H221, and the digit map is a pointer that has to lead to
        // a record.
        if (c.kind == mcAmmMux) p.mux.muxType = mcMuxH221;
        if (c.kind == mcAmmDigitMap) p.digitMap = &dm;
        expectWritten(run([&](mcTSynthContext* ctx) {
                          return mcWriteAmmParameter(ctx, &p, synthtest::textConfig());
                      }),
                      c.expected);
    }

    auto p = blank<mcTammParameter>();
    p.parameterKind = 8;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteAmmParameter(c, &p, nullptr); }),
                  "Illegal ammParameter type");
    // The pointer is still null from blank, so the dispatch finds the right kind but no record to
    // write.
    p.parameterKind = mcAmmDigitMap;
    expectFailure(run([&](mcTSynthContext* c) { return mcWriteAmmParameter(c, &p, nullptr); }),
                  "Missing record");
}

TEST(DescriptorWriterLimit, ExactlyAtTheLimitAndOneBeyond) {
    auto lc = localControl({lcParm(mcLocalMode, mcModeSendRecv), lcParm(mcLocalReserveGroup, 1)});
    auto m = mediaOf({streamParmItem(&lc)});
    const std::string expected = "M{\nO{\nMO=SR,RG=ON}}";
    const int n = static_cast<int>(expected.size());

    // expected has 19 characters, and a start at mcSynthLimit - 19 leaves room for exactly those.
    // One position further on, the same text no longer fits.
    auto fits = run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &m); }, mcSynthLimit - n);
    expectWritten(fits, expected);

    auto over = run([&](mcTSynthContext* c) { return mcWriteMediaDescriptor(c, &m); }, mcSynthLimit - n + 1);
    // Checked by hand, because expectFailure demands the code for illegal records and this is the
    // size code.
    EXPECT_EQ(over.ok, 0);
    EXPECT_EQ(over.code, mcSynthErrorSize);
    EXPECT_EQ(over.error, quoted("Response exceeded maximum transport PDU"));
    EXPECT_EQ(over.text, expected.substr(0, n - 1));  // the last piece "}" is refused
}

}  // namespace

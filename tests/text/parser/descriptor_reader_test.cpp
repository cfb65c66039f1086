// Media, stream, termination-state, modem and mux descriptors, package/item
// names, property parameters and parameter values.

#include "support/dictionary_numbers.h"
#include "text/parser/descriptor_reader_fixture.h"

namespace {

// Adds to the fixture the two readers these tests share: one takes a media descriptor into the
// holder's AMM parameter, the other takes a value into a record of the test itself. Each run
// releases the previous holder and builds a new one, so a reference got from media() or amm()
// holds only until the next run and has to be fetched again after it.
class DescriptorReader : public DescriptorReaderFixture {
protected:
    // Reads a media descriptor from text with a "}" after it, as in a command.
    int readMedia(const std::string& text, int* hint = nullptr) {
        // The added "}" closes the surrounding command, so the texts below end with their own
        // descriptor. The AMM record is picked inside the lambda because run builds the holder
        // first; a pointer taken before the call would belong to the previous holder.
        return run(text + "}", [&](mcTParseContext* c) {
            return mcReadMediaDescriptor(c, &amm(mcAmmMedia)->media, 0, hint);
        });
    }
    // Uses the amm() without a kind, which leaves the record as the reader filled it. The overload
    // with a kind clears the record, and with it the pointers to the pool records just read.
    const mcTmediaDescriptor& media() { return amm()->media; }

    // The value is the caller's and not part of the holder, so FreeMessage does not reach it; a
    // test that gets a pooled long string must release it itself. Nothing is added to the text, so
    // each test chooses what follows the value.
    int readValue(const std::string& text, mcTparmValue* value, int mode = 0) {
        return run(text, [&](mcTParseContext* c) { return mcReadParmValue(c, value, mode); });
    }
};

// The last line keeps its newline, so in the texts below the closing "}" of a Local or Remote
// descriptor stands at the start of a line of its own.
const char* const kSdpIn = "v=0\nc=IN IP4 10.0.0.1\nm=audio 1000 RTP/AVP 0\n";

// Reads one descriptor with two items and follows each down to its last field. The ASSERTs on
// counts and kinds come before the lines that index or dereference what they guard.
TEST_F(DescriptorReader, MediaWithStreamLocalControlLocalAndTerminationState) {
    // The two tdmc properties each leave the TDM hint; the session description with its IN
    // connection is read after them and replaces it, so the IP hint checked at the end also proves
    // the order.
    int hint = 0;
    const std::string text = std::string("MEDIA { TS{SI=IV,BF=LOCKSTEP,tdmc/gain=2},\n") +
                             " ST=2{O{MO=SR,RV=ON,RG=OFF,tdmc/ec=on},L{\n" + kSdpIn + "}} }";
    ASSERT_EQ(readMedia(text, &hint), 1) << error_;
    const mcTmediaDescriptor& m = media();
    ASSERT_EQ(m.count, 2u);

    // The kind tells which member of the item to read: terminationState here, stream for the
    // second item, and streamParm for a parameter outside an ST.
    ASSERT_EQ(m.items[0].mediaParmKind, mcMediaTerminationState);
    const mcTterminationStateDescriptor& ts = *m.items[0].terminationState;
    ASSERT_EQ(ts.count, 3u);
    EXPECT_EQ(ts.items[0].stateParmKind, mcStateServiceState);
    EXPECT_EQ(ts.items[0].serviceState, mcServiceInService);
    EXPECT_EQ(ts.items[1].stateParmKind, mcStateBufferControl);
    EXPECT_EQ(ts.items[1].bufferControl, mcBufferLockstep);
    EXPECT_EQ(ts.items[2].stateParmKind, mcStateProperty);
    EXPECT_EQ(ts.items[2].property.packageId, pkTdmc);
    EXPECT_EQ(ts.items[2].property.itemId, kTdmcGain);
    EXPECT_EQ(ts.items[2].property.value.integers.values[0], 2);

    ASSERT_EQ(m.items[1].mediaParmKind, mcMediaStream);
    const mcTstreamDescriptor& st = m.items[1].stream;
    EXPECT_EQ(st.streamId, 2);
    ASSERT_EQ(st.streamParmCount, 2u);
    ASSERT_EQ(st.streamParms[0]->streamParmKind, mcStreamLocalControl);
    const mcTlocalControlDescriptor& lc = st.streamParms[0]->localControl;
    ASSERT_EQ(lc.count, 4u);
    EXPECT_EQ(lc.items[0].localParmKind, mcLocalMode);
    EXPECT_EQ(lc.items[0].mode, mcModeSendRecv);
    EXPECT_EQ(lc.items[1].localParmKind, mcLocalReserveValue);
    // ON is stored as 1 and OFF as 0, in the same reserve field for both RV and RG; only
    // localParmKind tells the two apart.
    EXPECT_EQ(lc.items[1].reserve, 1u);
    EXPECT_EQ(lc.items[2].localParmKind, mcLocalReserveGroup);
    EXPECT_EQ(lc.items[2].reserve, 0u);
    EXPECT_EQ(lc.items[3].localParmKind, mcLocalProperty);
    EXPECT_EQ(lc.items[3].property.packageId, pkTdmc);
    EXPECT_EQ(lc.items[3].property.itemId, kTdmcEc);
    EXPECT_STREQ(lc.items[3].property.value.text, "on");

    ASSERT_EQ(st.streamParms[1]->streamParmKind, mcStreamLocal);
    const mcTsdpContent& sdp = st.streamParms[1]->sdp;
    ASSERT_EQ(sdp.sessionCount, 1u);
    EXPECT_EQ(sdp.sessions[0].connection.networkType, mcSdpNetIN);
    EXPECT_EQ(hint, mcMediaHintIp);  // the Local descriptor came last
}

// Without an ST, each O, R or L becomes a media item of its own with a pooled stream parameter,
// kept in the order of the text.
TEST_F(DescriptorReader, ParmsOfTheDefaultStreamEachGetTheirOwnRecord) {
    ASSERT_EQ(readMedia(std::string("M{O{MO=RC},R{") + kSdpIn + "},L{" + kSdpIn + "}}"), 1) << error_;
    ASSERT_EQ(media().count, 3u);
    const uint32_t kinds[] = {mcStreamLocalControl, mcStreamRemote, mcStreamLocal};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(media().items[i].mediaParmKind, mcMediaStreamParm);
        EXPECT_EQ(media().items[i].streamParm->streamParmKind, kinds[i]);
    }
    // Two items sharing a record would let the later parameter overwrite the earlier one, and the
    // release of the holder would give the same record back twice.
    EXPECT_NE(media().items[0].streamParm, media().items[1].streamParm);
}

// Keywords and values are accepted in short and long form and in either case, and separators may
// stand around the "=", as in "mo = SR".
TEST_F(DescriptorReader, LocalControlKeywordForms) {
    struct Case {
        const char* parm;
        uint32_t kind;
        uint32_t value;
    };
    const Case cases[] = {
        {"MO=SO", mcLocalMode, mcModeSendOnly},          {"MODE=sendonly", mcLocalMode, mcModeSendOnly},
        {"mo = SR", mcLocalMode, mcModeSendRecv},        {"Mode=SendReceive", mcLocalMode, mcModeSendRecv},
        {"MO=RC", mcLocalMode, mcModeRecvOnly},          {"MO=RECEIVEONLY", mcLocalMode, mcModeRecvOnly},
        {"MO=IN", mcLocalMode, mcModeInactive},          {"MO=INACTIVE", mcLocalMode, mcModeInactive},
        {"MO=LB", mcLocalMode, mcModeLoopback},          {"MO=LOOPBACK", mcLocalMode, mcModeLoopback},
        {"RV=ON", mcLocalReserveValue, 1},               {"RESERVEDVALUE=OFF", mcLocalReserveValue, 0},
        {"RG=off", mcLocalReserveGroup, 0},              {"ReservedGroup=on", mcLocalReserveGroup, 1},
    };
    // Each of the 14 parameters is read under each of the 3 spellings of the descriptor keyword,
    // which makes 42 runs; the text is added to every check because the line number alone would
    // not tell which run failed.
    for (const char* keyword : {"O", "LOCALCONTROL", "LocalControl"}) {
        for (const Case& c : cases) {
            const std::string text = std::string("M{") + keyword + "{" + c.parm + "}}";
            ASSERT_EQ(readMedia(text), 1) << text << " " << error_;
            const mcTstreamParm& sp = *media().items[0].streamParm;
            ASSERT_EQ(sp.streamParmKind, mcStreamLocalControl) << text;
            const mcTlocalControlParm& p = sp.localControl.items[0];
            EXPECT_EQ(p.localParmKind, c.kind) << text;
            // Mode and reserve are separate fields, so the one that belongs to the kind is
            // compared: "MO=SO" looks at mode, "RV=ON" looks at reserve.
            EXPECT_EQ(c.kind == mcLocalMode ? p.mode : p.reserve, c.value) << text;
        }
    }
}

TEST_F(DescriptorReader, TerminationStateKeywordForms) {
    struct Case {
        const char* parm;
        uint32_t kind;
        uint32_t value;
    };
    // SP and LOCKSTEP are two spellings of one buffer control value, just as TE and TEST are of
    // one service state.
    const Case cases[] = {
        {"SI=IV", mcStateServiceState, mcServiceInService},
        {"SERVICESTATES=INSERVICE", mcStateServiceState, mcServiceInService},
        {"si=os", mcStateServiceState, mcServiceOutOfService},
        {"SI=OutOfService", mcStateServiceState, mcServiceOutOfService},
        {"SI=TE", mcStateServiceState, mcServiceTest},
        {"SI=TEST", mcStateServiceState, mcServiceTest},
        {"BF=LOCKSTEP", mcStateBufferControl, mcBufferLockstep},
        {"BUFFER=OFF", mcStateBufferControl, mcBufferOff},
        {"bf = sp", mcStateBufferControl, mcBufferLockstep},
    };
    for (const char* keyword : {"TS", "TERMINATIONSTATE"}) {
        for (const Case& c : cases) {
            const std::string text = std::string("M{") + keyword + "{" + c.parm + "}}";
            ASSERT_EQ(readMedia(text), 1) << text << " " << error_;
            const mcTterminationStateParm& p = media().items[0].terminationState->items[0];
            EXPECT_EQ(p.stateParmKind, c.kind) << text;
            // As with local control, the expected kind picks the field: a service state parameter
            // is checked in serviceState, a buffer one in bufferControl.
            EXPECT_EQ(c.kind == mcStateServiceState ? p.serviceState : p.bufferControl, c.value) << text;
        }
    }
}

// A parameter that starts with a keyword's letters but continues with a
// letter or a slash is a property.
TEST_F(DescriptorReader, KeywordLettersFollowedByLetterOrSlashArePropertyNames) {
    struct Case {
        const char* text;
        uint16_t packageId;
        uint16_t itemId;
    };
    // The names with "/a" are not in the dictionary, so both ids come back unknown while the
    // parameter is still accepted as a property. The r2 and rtp names are real packages that share
    // their first letter with RV and RG.
    const Case cases[] = {
        {"M{O{MODEX/a=1}}", mcDictUnknown, mcDictUnknown},
        {"M{O{MO/a=1}}", mcDictUnknown, mcDictUnknown},
        {"M{O{r2/clrbtim=5}}", pkR2, kR2Clrbtim},  // a package name with a digit after the R
        {"M{O{rtp/jit=5}}", pkRtp, kRtpJit},
        {"M{TS{BF/a=1}}", mcDictUnknown, mcDictUnknown},
        {"M{TS{BUFFERS/a=1}}", mcDictUnknown, mcDictUnknown},
        {"M{TS{SIGNAL/a=1}}", mcDictUnknown, mcDictUnknown},
        {"M{TS{SI/a=1}}", mcDictUnknown, mcDictUnknown},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(readMedia(c.text), 1) << c.text << " " << error_;
        const mcTmediaParm& mp = media().items[0];
        // The property lies in a different record for TS than for O, so the media kind chooses the
        // path here and again for the parameter kind below.
        const mcTpropertyParm& prop = mp.mediaParmKind == mcMediaTerminationState
                                          ? mp.terminationState->items[0].property
                                          : mp.streamParm->localControl.items[0].property;
        const uint32_t kind = mp.mediaParmKind == mcMediaTerminationState
                                  ? mp.terminationState->items[0].stateParmKind
                                  : mp.streamParm->localControl.items[0].localParmKind;
        // The braces give both arms of the conditional the type uint32_t, the same as the kind it
        // is compared with.
        const uint32_t propertyKind =
            mp.mediaParmKind == mcMediaTerminationState ? uint32_t{mcStateProperty} : uint32_t{mcLocalProperty};
        EXPECT_EQ(kind, propertyKind) << c.text;
        EXPECT_EQ(prop.packageId, c.packageId) << c.text;
        EXPECT_EQ(prop.itemId, c.itemId) << c.text;
    }
}

// The hint follows the text: every property or session description that implies a bearer replaces
// the hint before it. So L with an IN connection followed by tdmc/gain ends as TDM, while the same
// L alone ends as IP.
TEST_F(DescriptorReader, MediaHintIsTheLastOneSet) {
    struct Case {
        std::string text;
        int hint;
    };
    const Case cases[] = {
        {"M{O{tdmc/gain=1}}", mcMediaHintTdm},
        {"M{TS{tdmc/gain=1}}", mcMediaHintTdm},
        {"M{O{rtp/jit=1}}", mcMediaHintIp},
        {"M{O{atm/jit=1}}", mcMediaHintAtm},
        {"M{O{nt/jit=1}}", mcMediaHintNone},
        {"M{O{tdmc/unknown=1}}", mcMediaHintNone},  // unknown item: package 0
        {std::string("M{L{") + kSdpIn + "}}", mcMediaHintIp},
        {"M{R{v=0\nc=ATM NSAP 47.0091\nm=audio $ AAL2/ITU 8\n}}", mcMediaHintAtm},
        {std::string("M{L{") + kSdpIn + "},O{tdmc/gain=1}}", mcMediaHintTdm},
        {"M{L{}}", mcMediaHintNone},  // no session description
    };
    for (const Case& c : cases) {
        // Starts afresh for each case, so that a hint left by the case before cannot pass for the
        // result of this one.
        int hint = 0;
        ASSERT_EQ(readMedia(c.text, &hint), 1) << c.text << " " << error_;
        EXPECT_EQ(hint, c.hint) << c.text;
    }
}

TEST_F(DescriptorReader, MediaFailures) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The first four texts hold one element more than fits: 5 media parameters, 4 stream
    // parameters, 17 local control and 13 termination state parameters. A letter that starts no
    // media keyword, as X, gets its own message, while "SX" and "TX" start like ST and TS and fail
    // as unknown tokens.
    const Case cases[] = {
        {"M{" + commaList("O{MO=SR}", 5) + "}", "Too many media parameters"},
        {"M{ST=1{" + commaList("O{MO=SR}", 4) + "}}", "Too many streamParms"},
        {"M{O{" + commaList("MO=SR", 17) + "}}", "Too many local control parameters"},
        {"M{TS{" + commaList("SI=IV", 13) + "}}", "Too many terminationStateParm"},
        {"M{X{}}", "Illegal stream token"},
        {"M{ST=x{O{MO=SR}}}", "Non-digit value"},
        {"M{ST=65536{O{MO=SR}}}", "Number out of range"},  // would be stream 0
        {"M{ST=1.5{O{MO=SR}}}", "unexpected input"},  // would be stream 15
        {"M{SX=1{O{MO=SR}}}", "Unknown token"},
        {"M{TX{SI=IV}}", "Unknown token"},
        {"M{O{MO=XX}}", "Illegal streamMode found"},
        {"M{O{MO=SX}}", "Illegal streamMode found"},
        {"M{O{RV=maybe}}", "Illegal Reserved value"},
        {"M{O{RX=ON}}", "Unknown token"},
        {"M{TS{BF=ON}}", "Unknown eventBufferControl token"},
        {"M{TS{SI=XX}}", "UnKnown ServiceState"},
        {"M{O{tdmc gain=1}}", "Missing SLASH in PckgName"},
        {"M{O{MO=SR", "Unexpected EOF"},
        {"Q{O{MO=SR}}", "Unknown token"},
    };
    // readMedia adds its "}" to these texts too. For "M{O{MO=SR" that brace closes only the O, and
    // the text then ends inside M, which gives the end-of-text message.
    for (const Case& c : cases) {
        EXPECT_EQ(readMedia(c.text), 0) << c.text;
        EXPECT_EQ(message(), c.message) << c.text;
    }
    // The largest counts and stream id are accepted.
    const std::string fits[] = {
        "M{ST=65535{O{MO=SR}}}",
        "M{" + commaList("O{MO=SR}", 4) + "}",
        "M{ST=1{" + commaList("O{MO=SR}", 3) + "}}",
        "M{O{" + commaList("MO=SR", 16) + "}}",
        "M{TS{" + commaList("SI=IV", 12) + "}}",
    };
    // These are the other side of the limits above: 4, 3, 16 and 12 elements and stream id 65535.
    // A changed limit has to be changed in both lists.
    for (const std::string& text : fits) EXPECT_EQ(readMedia(text), 1) << text << " " << error_;
}

// Compares the whole report, quotes included, and not just its message, so a change in the
// counting of lines or columns shows here.
TEST_F(DescriptorReader, ReportNamesLineAndColumnReached) {
    EXPECT_EQ(readMedia("M{\n  O{MO=XX}}"), 0);
    // Columns count from 1. On the second line two spaces, "O{MO=" and the first X put that X in
    // column 8, so the report points at the start of the bad mode.
    EXPECT_EQ(error_, "\"ParseErr at L:2 C:8 Illegal streamMode found Char is: X\"");
    EXPECT_EQ(readMedia("M{O{tdmc/gain=1};c\n,\nO{MO=SR}\n,O{x}}"), 0);
    // The ";c" is a comment up to the end of its line, and its newline still counts. The fourth
    // line is ",O{x}}", where the "}" in column 5 stands in the place of the missing slash.
    EXPECT_EQ(error_, "\"ParseErr at L:4 C:5 Missing SLASH in PckgName Char is: }\"");
}

// A failing stream parm goes back to its pool at once; a failing
// termination state stays attached for FreeMessage.
TEST_F(DescriptorReader, FailingStreamParmIsReleasedAtOnce) {
    // Receives, per pool, the number of records the reader took and still held on its return.
    std::array<int, mcPoolCount> kept{};
    auto reader = [&](mcTParseContext* c) {
        mcTmediaDescriptor* m = &amm(mcAmmMedia)->media;
        // Created inside the reader call, after build has filled the holder, so the holder's own
        // records do not enter the count.
        const mcreadertest::PoolBalance before;
        const int ok = mcReadMediaDescriptor(c, m, 0, nullptr);
        kept = before.taken();
        return ok;
    };
    // The first O and the O of stream 1 are read, then "v=x" fails inside L and the last O is
    // never reached. The stream is already counted as the second media item, so the holder still
    // leads to its one good parameter.
    EXPECT_EQ(run("M{O{MO=SR},ST=1{O{MO=SR},L{v=x}},O{MO=SR}}", reader), 0);
    EXPECT_EQ(media().count, 2u);
    EXPECT_EQ(media().items[1].stream.streamParmCount, 1u);
    // Two stream parameters stay: the one of the first media item and the O inside stream 1.
    EXPECT_EQ(kept[mcPoolStreamParm], 2);  // the Local record went back
    EXPECT_EQ(run("M{O{MO=XX}}", reader), 0);
    // The only item failed, so the count stays 0 and the holder does not lead to a record that is
    // already back in its pool.
    EXPECT_EQ(media().count, 0u);
    EXPECT_EQ(kept[mcPoolStreamParm], 0);
    EXPECT_EQ(run("M{TS{SI=IV,SI=XX}}", reader), 0);
    // The termination state is counted although its second parameter failed; FreeMessage finds its
    // record through that item.
    EXPECT_EQ(media().count, 1u);
    EXPECT_EQ(kept[mcPoolTerminationState], 1);
}

TEST_F(DescriptorReader, ExhaustedPoolsAreReported) {
    struct Case {
        int pool;
        const char* text;
        const char* message;
    };
    // These texts go straight to run and not through readMedia, so they carry the closing "}" of
    // the command themselves. Each is valid, which leaves the empty pool as the only reason to
    // fail.
    const Case cases[] = {
        {mcPoolStreamParm, "M{O{MO=SR}}}", "No more streamParm buffers"},
        {mcPoolStreamParm, "M{ST=1{O{MO=SR}}}}", "No more streamParm buffers"},
        {mcPoolTerminationState, "M{TS{SI=IV}}}", "No more TerminationState buffers"},
    };
    for (const Case& c : cases) {
        // The wrapper goes around the reader alone, not around run, which still has to take
        // records to build the holder.
        EXPECT_EQ(run(c.text, withPoolExhausted(c.pool, [&](mcTParseContext* ctx) {
                          return mcReadMediaDescriptor(ctx, &amm(mcAmmMedia)->media, 0, nullptr);
                      })),
                  0)
            << c.text;
        EXPECT_EQ(message(), c.message) << c.text;
    }
    // Mode 4 is the one that stores into a pooled long string; the other modes used in these tests
    // keep the value inside the record.
    mcTparmValue v{};
    EXPECT_EQ(run("=\"x\"", withPoolExhausted(mcPoolLongString,
                                              [&](mcTParseContext* ctx) { return mcReadParmValue(ctx, &v, 4); })),
              0);
    EXPECT_EQ(message(), "No more LongString buffers");
}

TEST_F(DescriptorReader, EveryTruncationFailsCleanly) {
    // The texts cover all three readers and most kinds of nesting: a stream, ranges, session
    // descriptions, type lists, alternatives and quoted text. They include the "}" of the command,
    // as run adds none.
    const std::string texts[] = {
        std::string("M{ST=1{O{MO=SR,tdmc/gain=[1:2]},L{\n") + kSdpIn + "}},TS{SI=IV,BF=OFF},R{" +
            kSdpIn + "}} }",
        "MD[V18,X-ab]{tdmc/gain={1,2},tdmc/ec=\"x y\"} }",
        "MX=H221{A1,$} }",
    };
    auto reader = [&](mcTParseContext* c) {
        // The second letter selects the reader: "MD" modem, "MX" mux, anything else media. For the
        // empty prefix there is no second letter, and reading it would go past the NUL, so 'M' is
        // used to reach the default.
        switch (*c->pos == '\0' ? 'M' : c->pos[1]) {
        case 'D': return mcReadModemDescriptor(c, &amm(mcAmmModem)->modem, 0);
        case 'X': return mcReadMuxDescriptor(c, &amm(mcAmmMux)->mux, 0);
        default: return mcReadMediaDescriptor(c, &amm(mcAmmMedia)->media, 0, nullptr);
        }
    };
    for (const std::string& text : texts) {
        // The full text has to be accepted first; otherwise its prefixes could all fail for a
        // reason that has nothing to do with being cut short.
        ASSERT_EQ(run(text, reader), 1) << text << " " << error_;
        mcreadertest::expectEveryPrefixFails(text,
                                             [&](std::string_view prefix) { return run(std::string(prefix), reader); });
    }
}

// ---- parameter values --------------------------------------------------------

TEST_F(DescriptorReader, ParameterValues) {
    struct Case {
        const char* text;
        uint32_t relation;
        uint32_t valueType;
        std::vector<int32_t> integers;
        const char* stored;  // text values
        int consumed;  // characters stepped over
    };
    // The consumed count shows where the next reader goes on. In " = -5," it is 5: two spaces,
    // "=", "-" and "5", with the comma left. In "=[ -3 : 7 ] " it is 12, since the space after the
    // bracket is skipped too. Brackets around one value are dropped, so "=[7]" is a plain equal,
    // while quotes stay part of the stored text.
    const Case cases[] = {
        {"=5", mcRelEqual, mcValueIntegers, {5}, nullptr, 2},
        {" = -5,", mcRelEqual, mcValueIntegers, {-5}, nullptr, 5},
        {"=2147483647", mcRelEqual, mcValueIntegers, {2147483647}, nullptr, 11},
        {"=-2147483648", mcRelEqual, mcValueIntegers, {INT32_MIN}, nullptr, 12},
        {"=000000000002147483647", mcRelEqual, mcValueIntegers, {2147483647}, nullptr, 22},
        {"=[-2147483648:2147483647]", mcRelRange, mcValueIntegers, {INT32_MIN, 2147483647}, nullptr, 25},
        {">2147483647", mcRelGreater, mcValueIntegers, {2147483647}, nullptr, 11},
        // A number with a "." is kept as the text it is written as.
        {"=1.5", mcRelEqual, mcValueText, {}, "1.5", 4},
        {"=0.2,", mcRelEqual, mcValueText, {}, "0.2", 4},
        {"=-1.5", mcRelEqual, mcValueText, {}, "-1.5", 5},
        {"=1.2.3.4", mcRelEqual, mcValueText, {}, "1.2.3.4", 8},
        {"=12345678901234567890.5", mcRelEqual, mcValueText, {}, "12345678901234567890.5", 23},
        {"=[1:5]", mcRelRange, mcValueIntegers, {1, 5}, nullptr, 6},
        {"=[ -3 : 7 ] ", mcRelRange, mcValueIntegers, {-3, 7}, nullptr, 12},
        {"=[1,2,3]", mcRelList, mcValueIntegers, {1, 2, 3}, nullptr, 8},
        {"=[1, 2 ,3,-4]", mcRelList, mcValueIntegers, {1, 2, 3, -4}, nullptr, 13},
        {"=[7]", mcRelEqual, mcValueIntegers, {7}, nullptr, 4},
        {"={1,2}", mcRelEqual, mcValueIntegers, {1, 2}, nullptr, 6},
        {"={ 1 , -2 , 3 }", mcRelEqual, mcValueIntegers, {1, -2, 3}, nullptr, 15},
        {">5", mcRelGreater, mcValueIntegers, {5}, nullptr, 2},
        {"< 12}", mcRelLess, mcValueIntegers, {12}, nullptr, 4},
        {"#5", mcRelNotEqual, mcValueIntegers, {5}, nullptr, 2},
        {">x", mcRelGreater, mcValueIntegers, {}, nullptr, 1},  // the value is absent
        {"=[abc]", mcRelEqual, mcValueText, {}, "abc", 6},
        {"=\"a b;c{}\"", mcRelEqual, mcValueText, {}, "\"a b;c{}\"", 10},
        {"=on,", mcRelEqual, mcValueText, {}, "on", 3},
        {"=a/b*c$d(e)%", mcRelEqual, mcValueText, {}, "a/b*c$d(e)%", 12},
    };
    for (const Case& c : cases) {
        // A cleared record for each case, so that no relation, type or count of the case before is
        // left to satisfy the checks.
        mcTparmValue v{};
        ASSERT_EQ(readValue(std::string(c.text) + "}", &v), 1) << c.text << " " << error_;
        EXPECT_EQ(v.relation, c.relation) << c.text;
        ASSERT_EQ(v.valueType, c.valueType) << c.text;
        EXPECT_EQ(consumed_, c.consumed) << c.text;
        if (c.valueType == mcValueText) {
            EXPECT_STREQ(v.text, c.stored) << c.text;
            continue;
        }
        // The counts must agree before the loop indexes the values. For ">x" both are 0: the
        // relation is kept, no integer is stored and the "x" is not stepped over.
        ASSERT_EQ(v.integers.count, c.integers.size()) << c.text;
        for (size_t i = 0; i < c.integers.size(); ++i) EXPECT_EQ(v.integers.values[i], c.integers[i]) << c.text;
    }
}

// An integer beyond the record's 32 signed bits is refused where it starts
// (its sign included), never stored wrapped; a "." in a list, range or
// alternative ends the number, and the "." fails.
TEST_F(DescriptorReader, ParameterIntegersBeyondTheirFieldAreRefused) {
    struct Case {
        const char* text;
        int column;
        const char* message;
        char ch;
    };
    // Columns count from 1 with the relation sign in column 1, so in "=[1:2147483648]" the refused
    // number starts at 5. A number out of range is reported at its first character, a "." at the
    // point itself.
    const Case cases[] = {
        {"=2147483648", 2, "Number out of range", '2'},
        {"=4294967297", 2, "Number out of range", '4'},  // would be 1
        {"=-2147483649", 2, "Number out of range", '-'},  // would be 2147483647
        {"=99999999999999999999999", 2, "Number out of range", '9'},
        {"=[1:2147483648]", 5, "Number out of range", '2'},
        {"=[-2147483649:1]", 3, "Number out of range", '-'},
        {"=[1,2,4294967296]", 7, "Number out of range", '4'},
        {"={1,-4294967296}", 5, "Number out of range", '-'},
        {">2147483648", 2, "Number out of range", '2'},  // would be written negative
        {"#4294967296", 2, "Number out of range", '4'},
        {"< 99999999999", 3, "Number out of range", '9'},
        {"=[1.5]", 4, "unexpected input", '.'},
        {"=[1:2.5]", 6, "unexpected input", '.'},
        {"={1.5}", 4, "unexpected input", '.'},
    };
    for (const Case& c : cases) {
        mcTparmValue v{};
        EXPECT_EQ(readValue(std::string(c.text) + "}", &v), 0) << c.text;
        // The full report is compared, because the message alone would not show whether the
        // position is at the start of the number or after it.
        EXPECT_EQ(error_, mcreadertest::parseReport(1, c.column, c.message, c.ch)) << c.text;
    }
}

// Unquoted digits of an item the dictionary types as a string are that text,
// as written; value mode 1 and mode 0 read them as an integer.
TEST_F(DescriptorReader, DigitsOfAStringItemAreText) {
    struct Case {
        const char* text;
        int mode;
        uint32_t valueType;
        const char* stored;
        int32_t integer;
    };
    // Text keeps the leading zero of "0123", which an integer would lose, and takes
    // "916135551212", which does not fit in 32 bits and would be refused as a number.
    const Case cases[] = {
        {"=0123", mcDictString, mcValueText, "0123", 0},
        {"=916135551212", mcDictString, mcValueText, "916135551212", 0},
        {"=-5", mcDictString, mcValueText, "-5", 0},
        {"=0123", mcDictInteger, mcValueIntegers, nullptr, 123},
        {"=0123", 0, mcValueIntegers, nullptr, 123},
    };
    for (const Case& c : cases) {
        mcTparmValue v{};
        ASSERT_EQ(readValue(std::string(c.text) + "}", &v, c.mode), 1) << c.text << " " << error_;
        ASSERT_EQ(v.valueType, c.valueType) << c.text << " mode " << c.mode;
        // A null stored text marks the cases expected as an integer.
        if (c.stored) {
            EXPECT_STREQ(v.text, c.stored) << c.text;
        } else {
            ASSERT_EQ(v.integers.count, 1u) << c.text;
            EXPECT_EQ(v.integers.values[0], c.integer) << c.text;
        }
    }
}

// A property follows the dictionary's type: tdmc/ec is a string, so its
// digits are text as written; tdmc/gain and an unknown property are integers.
TEST_F(DescriptorReader, DigitsOfAStringPropertyAreText) {
    // The same digits are given to a string item, an integer item and an unknown name, so only the
    // dictionary's type can make the difference. The fourth parameter shows that a range stays a
    // range even for the string item.
    ASSERT_EQ(readMedia("M{O{tdmc/ec=0123,tdmc/gain=0123,x/y=0123,tdmc/ec=[1:2]}}"), 1) << error_;
    const mcTlocalControlDescriptor& lc = media().items[0].streamParm->localControl;
    ASSERT_EQ(lc.count, 4u);
    ASSERT_EQ(lc.items[0].property.value.valueType, mcValueText);
    EXPECT_STREQ(lc.items[0].property.value.text, "0123");
    for (int i : {1, 2}) {
        ASSERT_EQ(lc.items[i].property.value.valueType, mcValueIntegers) << i;
        EXPECT_EQ(lc.items[i].property.value.integers.values[0], 123) << i;
    }
    EXPECT_EQ(lc.items[3].property.value.relation, mcRelRange);  // only an unquoted value is text
}

TEST_F(DescriptorReader, ParameterValueFailuresAndTextBounds) {
    struct Case {
        std::string text;
        const char* message;  // null: accepted
    };
    // An unquoted or bracketed text may have 39 characters and fails with 40. The quotes are
    // stored and count as well, so 37 characters between them are the most: 37 + 2 = 39. A list or
    // a set of alternatives holds 4 integers, and a separator must be followed by another number.
    const Case cases[] = {
        {"=[1,2,3,4,5]", "Too many sub-list values"},
        {"={1,2,3,4,5}", "Too many alternatives"},
        {"=[" + repeat("a", 40) + "]", "ParmValue longer than 24"},
        {"=[" + repeat("a", 39) + "]}", nullptr},
        {"=" + repeat("a", 40), "ParmValue longer than 24"},
        {"=" + repeat("a", 39), nullptr},
        {"=\"" + repeat("a", 38) + "\"", "ParmValue longer than 24"},  // 40 with its quotes
        {"=\"" + repeat("a", 37) + "\"", nullptr},
        {"=\"abc", "Illegal parameter value"},
        {"=\"a\tb\"", nullptr},
        {"=\"a\nb\"", "Illegal parameter value"},
        {"=}", "Illegal parameter value"},
        {"=[]", "Illegal parameter value"},  // no value to keep
        {"=\x80", "Illegal parameter value"},
        {"5", "Illegal parmValue"},
        {"=[1:]", "Non-digit value"},
        {"={1,}", "Non-digit value"},
        {"={}", "Non-digit value"},
        {"=[1 2]", "unexpected input"},
        {"=[abc}", "unexpected input"},
        {"=", "Unexpected EOF"},
    };
    for (const Case& c : cases) {
        mcTparmValue v{};
        // The return value must agree with the table in both directions: 0 where a message is
        // given, 1 where it is null.
        EXPECT_EQ(readValue(c.text, &v), c.message ? 0 : 1) << c.text << " " << error_;
        if (c.message) {
            EXPECT_EQ(message(), c.message) << c.text;
        } else if (v.valueType == mcValueText) {
            // Strictly less than the size of the field, so that the terminating NUL has its place.
            EXPECT_LT(std::strlen(v.text), size_t{mcParmTextSize});
        }
    }
}

TEST_F(DescriptorReader, OctetStringValues) {
    struct Case {
        std::string text;
        std::vector<uint8_t> octets;
        int consumed;
    };
    // Read in mode 3, with two hex digits for an octet. What is stepped over and what is stored
    // differ: 45 octets take 1 + 90 = 91 characters, of which 39 octets are kept, and "=0A000B" is
    // read to its end although only 0A counts.
    const Case cases[] = {
        {"=0A0b0C", {0x0A, 0x0B, 0x0C}, 7},
        {"=0A0", {0x0A}, 4},  // a lone last nibble is dropped
        {"=0A000B", {0x0A}, 7},  // a 0 octet ends the stored octets
        {"=0A-0B", {0x0A, 0x0B}, 6},  // other characters are passed over
        {"=0A,0B", {0x0A}, 3},
        {"=0A 0B", {0x0A}, 3},
        {"=0A}", {0x0A}, 3},
        {"=0A\n0B", {0x0A}, 3},
        {"=" + repeat("7f", 45), std::vector<uint8_t>(39, 0x7F), 91},  // 39 octets kept
    };
    for (const Case& c : cases) {
        mcTparmValue v{};
        ASSERT_EQ(readValue(c.text, &v, 3), 1) << c.text << " " << error_;
        EXPECT_EQ(v.valueType, mcValueOctets);
        EXPECT_EQ(consumed_, c.consumed) << c.text;
        // The length is taken up to the first 0 octet, which is why a 0 inside the value hides the
        // octets after it.
        const std::vector<uint8_t> stored(v.octets, v.octets + std::strlen(reinterpret_cast<char*>(v.octets)));
        EXPECT_EQ(stored, c.octets) << c.text;
    }
}

TEST_F(DescriptorReader, LongStringValues) {
    mcTparmValue v{};
    // 84 times 3 characters and the "z" make 253; with the two quotes 255 characters are stored,
    // the longest value accepted.
    const std::string longest = "\"" + repeat("x y", 84) + "z\"";  // 253 between the quotes
    for (const std::string& text : {std::string("=\"hello world\""), "=" + longest}) {
        ASSERT_EQ(readValue(text, &v, 4), 1) << error_;
        ASSERT_EQ(v.valueType, mcValueLongString);
        // Skips only the "=" of the input: the stored text includes both quotes.
        EXPECT_STREQ(v.longString->text, text.c_str() + 1);
        // The value is outside the holder, so without this line the buffer would stay taken after
        // the test.
        mcCPools::Release(mcPoolLongString, v.longString, 1);
    }
    // A failing long string returns its buffer at once (the fixture checks).
    struct Case {
        std::string text;
        const char* message;
    };
    // The last text is one character over the limit: 254 between the quotes make 256 with them,
    // where 255 still fits.
    const Case failures[] = {
        {"=hello", "Illegal Error description"},
        {"=\"abc", "Illegal Error description"},
        {"=\"a\nb\"", "Illegal Error description"},
        {"=\"" + repeat("a", 254) + "\"", "ParmValue longer than 256"},
    };
    for (const Case& c : failures) {
        EXPECT_EQ(readValue(c.text, &v, 4), 0) << c.text;
        EXPECT_EQ(message(), c.message) << c.text;
        // The value is not cleared after the successful reads and still has the long string type
        // with a released buffer. The check therefore holds only if the failing reader replaces
        // the type, so nobody follows the old pointer.
        EXPECT_NE(v.valueType, mcValueLongString) << c.text;
    }
}

TEST_F(DescriptorReader, PackageAndItemNames) {
    struct Failure {
        const char* text;
        const char* message;
    };
    struct Case {
        const char* text;
        int kind;
        uint16_t packageId;
        uint16_t itemId;
    };
    // The kind decides which items of a package are searched: "on" is found as an event of al but
    // not as a property of tdmc. If either half is unknown, both ids come back unknown, even for a
    // known package.
    const Case cases[] = {
        {"*/*", mcItemProperty, mcDictWildcard, mcDictWildcard},
        {"tdmc/gain", mcItemProperty, pkTdmc, kTdmcGain},
        {"TDMC/GAIN", mcItemProperty, pkTdmc, kTdmcGain},
        {"tdmc/*", mcItemProperty, pkTdmc, mcDictWildcard},
        {"nope/gain", mcItemProperty, mcDictUnknown, mcDictUnknown},
        {"tdmc/nope", mcItemProperty, mcDictUnknown, mcDictUnknown},
        {"tdmc/on", mcItemProperty, mcDictUnknown, mcDictUnknown},  // an item of another kind
        {"al/on", mcItemEvent, pkAl, kAlOn},
        {"cg/rt", mcItemSignal, pkCg, kCgRt},
        {"nt/dur", mcItemStatistic, pkNt, kNtDur},
    };
    for (const Case& c : cases) {
        // Preset to something other than 0, so that ids the reader should write but leaves alone
        // can show up.
        uint16_t pkg = 1, item = 1;
        const std::string text = std::string(c.text) + " \n =";
        ASSERT_EQ(run(text, [&](mcTParseContext* ctx) { return mcReadPkgdName(ctx, c.kind, &pkg, &item); }), 1)
            << c.text << " " << error_;
        EXPECT_EQ(pkg, c.packageId) << c.text;
        EXPECT_EQ(item, c.itemId) << c.text;
        // All but the final "=" is stepped over, the newline included, so the caller continues
        // directly at the relation of the value.
        EXPECT_EQ(consumed_, static_cast<int>(text.size()) - 1) << c.text;  // separators skipped
    }
    // The end of the text after the slash gives the same message as a digit there: the reader only
    // asks whether a letter follows.
    const Failure failures[] = {
        {"tdmc gain", "Missing SLASH in PckgName"},
        {"*gain", "Missing SLASH in PckgName"},
        {"tdmc/9x", "Item name should start with alpha letter"},
        {"tdmc/", "Item name should start with alpha letter"},
    };
    for (const Failure& f : failures) {
        uint16_t pkg = 0, item = 0;
        EXPECT_EQ(run(f.text, [&](mcTParseContext* ctx) { return mcReadPkgdName(ctx, mcItemProperty, &pkg, &item); }),
                  0);
        EXPECT_EQ(message(), f.message) << f.text;
    }
}

TEST_F(DescriptorReader, ExtensionNames) {
    char name[mcExtensionNameSize];
    auto reader = [&](mcTParseContext* c) { return mcReadExtensionName(c, name); };
    ASSERT_EQ(run("X-abc12 ", reader), 1);
    EXPECT_STREQ(name, "X-abc12");
    EXPECT_EQ(consumed_, 7);  // the separator after the name is not skipped
    // The leading x is stored as a capital, the rest keeps its case. Six characters after the sign
    // are the most, as in this name; seven fail below.
    ASSERT_EQ(run("x+AbCdEf}", reader), 1);
    EXPECT_STREQ(name, "X+AbCdEf");
    EXPECT_EQ(run("X+abcdefg", reader), 0);
    EXPECT_EQ(message(), "ExtensionParameter longer than 6");
    // The name needs an X, then "-" or "+". The empty text is refused with the same message and
    // not as an end of text.
    for (const char* bad : {"Xabc", "X", "", "Y-abc"}) {
        EXPECT_EQ(run(bad, reader), 0) << bad;
        EXPECT_EQ(message(), "Illegal ExtensionParameter") << bad;
    }
}

// ---- modem and mux -----------------------------------------------------------

TEST_F(DescriptorReader, ModemTypes) {
    struct Case {
        const char* text;
        uint16_t type;
    };
    // A trailing b, in either case, selects the bis type, so V22 and V22b must not be mixed up.
    // All extension names give one type, whatever follows the X and its sign.
    const Case cases[] = {
        {"MD=V18", mcModemV18},   {"MD=V22", mcModemV22},      {"MD=V22b", mcModemV22bis},
        {"MD=V32", mcModemV32},   {"MD=V32b", mcModemV32bis},  {"MD=v32B", mcModemV32bis},
        {"MD=V34", mcModemV34},   {"MD=V90", mcModemV90},      {"MD=V91", mcModemV91},
        {"MD=SN", mcModemSynchIsdn}, {"MODEM=SYNCHISDN", mcModemSynchIsdn},
        {"MD=X-abc", mcModemExtension}, {"md = X+a1", mcModemExtension},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(c.text) + " }";
        ASSERT_EQ(run(text, [&](mcTParseContext* ctx) { return mcReadModemDescriptor(ctx, &amm(mcAmmModem)->modem, 0); }), 1)
            << c.text << " " << error_;
        ASSERT_EQ(amm()->modem.modemTypeCount, 1u) << c.text;
        EXPECT_EQ(amm()->modem.modemTypes[0], c.type) << c.text;
        // Without a "{" after the type the parameter list is empty, and the "}" that follows
        // belongs to the command.
        EXPECT_EQ(amm()->modem.parameterCount, 0u) << c.text;
    }
}

TEST_F(DescriptorReader, ModemListsAndFailures) {
    auto reader = [&](mcTParseContext* c) { return mcReadModemDescriptor(c, &amm(mcAmmModem)->modem, 0); };
    // Separators are allowed around every bracket, comma and name, and types in short, bis and
    // extension form can share a list.
    ASSERT_EQ(run("MD [ V18 , V32b,X-ext ] { tdmc/gain=3 , nt/jit=2 }}", reader), 1) << error_;
    const mcTmodemDescriptor& m = amm()->modem;
    ASSERT_EQ(m.modemTypeCount, 3u);
    EXPECT_EQ(m.modemTypes[0], mcModemV18);
    EXPECT_EQ(m.modemTypes[1], mcModemV32bis);
    EXPECT_EQ(m.modemTypes[2], mcModemExtension);
    ASSERT_EQ(m.parameterCount, 2u);
    EXPECT_EQ(m.parameters[0].packageId, pkTdmc);
    EXPECT_EQ(m.parameters[0].itemId, kTdmcGain);
    EXPECT_EQ(m.parameters[1].packageId, pkNt);
    EXPECT_EQ(m.parameters[1].itemId, kNtJit);
    ASSERT_EQ(run("MD[V18]}", reader), 1) << error_;
    // Fetched again through amm(), because m refers to the record of the run before, which was
    // released when this run began.
    EXPECT_EQ(amm()->modem.parameterCount, 0u);
    // The largest lists accepted, 10 types and 4 parameters; 11 and 5 fail in the table below.
    ASSERT_EQ(run("MD[" + commaList("V34", 10) + "]{" + commaList("nt/jit=1", 4) + "}}", reader), 1) << error_;

    // The keyword is already read in audit results.
    ASSERT_EQ(run("=V90}", [&](mcTParseContext* c) {
                  // The last argument is 1 here because the caller has already taken the keyword,
                  // so the text starts at the "=". With 0, as in the reader above, the "MD" or
                  // "MODEM" is read first.
                  return mcReadModemDescriptor(c, &auditReturn(mcArModem)->modem, 1);
              }),
              1)
        << error_;
    EXPECT_EQ(auditReturn()->modem.modemTypes[0], mcModemV90);

    struct Case {
        std::string text;
        const char* message;
    };
    // "V2" is only the start of V22 and is refused, not completed. Types that begin with X go
    // through the extension name reader, so their failures carry its messages.
    const Case failures[] = {
        {"MD=V99", "Unknown token"},
        {"MD=V2", "Unknown token"},
        {"MD=Q", "Unknown token"},
        {"MD=S", "Unknown token"},
        {"MQ=V18", "Unknown token"},
        {"MD{V18}", "Unexpected delimiter in modemDescriptor"},
        {"MD[" + commaList("V34", 11) + "]", "Too many modem types"},
        {"MD[V34]{" + commaList("nt/jit=1", 5) + "}", "Too many modem params"},
        {"MD=X+abcdefg", "ExtensionParameter longer than 6"},
        {"MD=Xabc", "Illegal ExtensionParameter"},
        {"MD[V34", "Unexpected EOF"},
    };
    for (const Case& c : failures) {
        EXPECT_EQ(run(c.text, reader), 0) << c.text;
        EXPECT_EQ(message(), c.message) << c.text;
    }
}

TEST_F(DescriptorReader, MuxDescriptors) {
    auto reader = [&](mcTParseContext* c) { return mcReadMuxDescriptor(c, &amm(mcAmmMux)->mux, 0); };
    struct Case {
        const char* text;
        uint32_t type;
    };
    // The same two terminations follow each type: "$" becomes the choose id and "*" the all id, in
    // the order of the text.
    const Case cases[] = {
        {"MX=H221{$,*}", mcMuxH221}, {"MUX = H223 {$,*}", mcMuxH223}, {"mx=h226{$ , *}", mcMuxH226},
        {"MX=V76{$,*}", mcMuxV76},   {"MX=X-vend{$,*}", mcMuxExtension},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(std::string(c.text) + ",", reader), 1) << c.text << " " << error_;
        const mcTmuxDescriptor& m = amm()->mux;
        EXPECT_EQ(m.muxType, c.type) << c.text;
        // Stops the test before the two ids are indexed if fewer were read.
        ASSERT_EQ(m.terminationIdCount, 2u) << c.text;
        EXPECT_EQ(m.terminationIds[0].id, mcTermIdChoose) << c.text;
        EXPECT_EQ(m.terminationIds[1].id, mcTermIdAll) << c.text;
    }
    // Ten termination ids are the most a mux descriptor holds; the eleventh fails in the next run.
    EXPECT_EQ(run("MX=H221{" + commaList("A1", 10) + "},", reader), 1) << error_;
    EXPECT_EQ(run("MX=H221{" + commaList("A1", 11) + "}", reader), 0);
    EXPECT_EQ(message(), "Too many termination IDs");
    // A type that is none of the known ones is tried as an extension name, so H225 fails with that
    // reader's message, while a wrong keyword such as MZ is an unknown token.
    EXPECT_EQ(run("MX=H225{A1}", reader), 0);
    EXPECT_EQ(message(), "Illegal ExtensionParameter");
    EXPECT_EQ(run("MZ=H221{A1}", reader), 0);
    EXPECT_EQ(message(), "Unknown token");
}

}  // namespace

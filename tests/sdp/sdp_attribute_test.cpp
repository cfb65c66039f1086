// SDP attribute lines and the codec-name recogniser.

#include <cstring>

#include "tests/sdp/sdp_read_support.h"

namespace {

// Feeds SDP attribute lines to the description reader and checks what the session record keeps, or
// the line, column and message of the refusal. Most tests go through readAttributes, which puts
// the lines behind one fixed media line, so payload indexes and line numbers mean the same
// throughout. Failing lines go to expectFailure with the same media line in front. Two tests call
// a reader directly on a context: one for the codec-name recogniser, whose 0 is a normal answer,
// and one for the counted values that the binary parser hands over.
class SdpAttributeTest : public SdpReaderTest {
protected:
    // The attribute lines follow a media line listing these payload types:
    // index 0..6 = 0 4 18 96 97 100 $. The first attribute is on line 4.
    static std::string withMedia(const std::string& attributes) {
        return "v=0\r\nc=IN IP4 1.2.3.4\r\nm=audio 0 RTP/AVP 0 4 18 96 97 100 $\r\n" + attributes;
    }
    // The result is checked with EXPECT because a gtest ASSERT can't be used in a function that
    // returns a value. After a failed read the caller therefore still goes on to its own checks.
    static SdpRead readAttributes(const std::string& attributes) {
        SdpRead r = read(withMedia(attributes));
        EXPECT_EQ(r.result, 1) << attributes << r.error;
        return r;
    }
    // The reference points into the content held by r, so r must outlive it. The index is the
    // position in the media line, not the payload number: payload 96 is index 3.
    static const mcTsdpPayload& payload(const SdpRead& r, int index) {
        return r.session().media.payloads[index];
    }
};

// Names and keyword values match in either case, as SILENCESUPP:OFF and ChanToUse show. The dashes
// after "on" are accepted but don't show in the stored value, and a ptime in brackets reads as the
// bare number.
TEST_F(SdpAttributeTest, ReadsGenericAttributes) {
    struct Case {
        const char* line;
        // The value of chantouse packs two 16-bit numbers, trunk above channel: t12c5 gives 12 *
        // 65536 + 5 = 786437, and t65535c65535 fills the field with 0xFFFFFFFF. "TC" without
        // digits counts as 0 for both.
        uint32_t type, value;
    } cases[] = {
        {"a=silencesupp:on - - - -", mcSdpAttrSilenceSupp, 1},
        {"a=SILENCESUPP:OFF", mcSdpAttrSilenceSupp, 0},
        {"a=chantouse:t12c5", mcSdpAttrChanToUse, 12 * 65536 + 5},
        {"a=ChanToUse:TC", mcSdpAttrChanToUse, 0},
        {"a=maxconfusers:3", mcSdpAttrMaxConfUsers, 3},
        {"a=confusertype:2", mcSdpAttrConfUserType, 2},
        {"a=ptime:20", mcSdpAttrPtime, 20},
        {"a=ptime:[30]", mcSdpAttrPtime, 30},
        {"a=maxptime:4294967295", mcSdpAttrMaxPtime, 4294967295u},
        {"a=chantouse:t65535c65535", mcSdpAttrChanToUse, 0xFFFFFFFFu},
        {"a=sqn: 7", mcSdpAttrSqn, 7},
    };
    for (const Case& c : cases) {
        SdpRead r = readAttributes(std::string(c.line) + "\r\n");
        // An ASSERT, because entry 0 checked below holds something only when the line was stored.
        ASSERT_EQ(r.session().attributeCount, 1u) << c.line;
        EXPECT_EQ(r.session().attributes[0].attrType, c.type) << c.line;
        EXPECT_EQ(r.session().attributes[0].attrValue, c.value) << c.line;
        EXPECT_TRUE(r.session().presence & mcSdpHasAttributes) << c.line;
    }
}

// These lines read with result 1 and leave nothing behind. A missing colon is forgiven for ptime,
// silencesupp, sqn and rtpmap, but not for chantouse or the cipher suite names, which fail in
// ReportsEachFailureWhereItHappens.
TEST_F(SdpAttributeTest, IgnoresUnknownAttributesAndNamesWithoutColon) {
    SdpRead r = readAttributes(
        "a=recvonly\r\na=ptime 20\r\na=silencesupp\r\na=cdsc: 1 image udptl t38\r\n"
        "a=x-pc-secret:clear:abc\r\na=sqn\r\na=rtpmap 96 PCMU\r\n");
    EXPECT_EQ(r.session().attributeCount, 0u);
    EXPECT_EQ(r.session().t38AttributeCount, 0u);
    // Index 3 is payload 96, the one "a=rtpmap 96 PCMU" would have named had it carried its colon.
    EXPECT_EQ(payload(r, 3).codec, mcCodecUnknown);
    EXPECT_EQ(r.session().cryptoFlags, 0);
}

// A session keeps four generic and three T.38 attributes. Further ones are still parsed and
// checked, then dropped without a failure.
TEST_F(SdpAttributeTest, ReadsButDoesNotStoreBeyondTheListCapacity) {
    // Five ptime and four T38FaxMaxBuffer lines overfill both lists before the bad "a=ptime:x"
    // arrives, so only the check of the value itself can make this read fail.
    SdpRead r = read(withMedia(
        "a=ptime:1\r\na=ptime:2\r\na=ptime:3\r\na=ptime:4\r\na=ptime:5\r\n"
        "a=T38FaxMaxBuffer:1\r\na=T38FaxMaxBuffer:2\r\na=T38FaxMaxBuffer:3\r\n"
        "a=T38FaxMaxBuffer:4\r\na=ptime:x\r\n"));
    EXPECT_EQ(r.result, 0);  // a full list does not hide a bad value
    r = readAttributes(
        "a=ptime:1\r\na=ptime:2\r\na=ptime:3\r\na=ptime:4\r\na=ptime:5\r\n"
        "a=T38FaxMaxBuffer:1\r\na=T38FaxMaxBuffer:2\r\na=T38FaxMaxBuffer:3\r\n"
        "a=T38FaxMaxBuffer:4\r\n");
    // Of five ptime lines four are counted, and the last slot holds 4 rather than 5: the surplus
    // line neither extends the list nor overwrites its end. The T.38 list behaves the same way
    // with three of four.
    ASSERT_EQ(r.session().attributeCount, 4u);
    EXPECT_EQ(r.session().attributes[3].attrValue, 4u);
    ASSERT_EQ(r.session().t38AttributeCount, 3u);
    EXPECT_EQ(r.session().t38Attributes[2].attrValue, 3u);
}

// The attributes follow a second, image media line here. Name and keyword match in either case,
// and the error correction keywords are stored as numbers: t38UDPFEC as 128 and t38UDPREDUNDANCY
// as 0.
TEST_F(SdpAttributeTest, ReadsT38Attributes) {
    SdpRead r = readAttributes(
        "m=image 5000 udptl t38\r\na=T38FaxUdpEC:t38UDPFEC\r\na=t38faxudpec:T38UDPREDUNDANCY\r\n"
        "a=T38FaxMaxDatagram:72\r\n");
    const mcTsdpSession& s = r.session();
    ASSERT_EQ(s.t38AttributeCount, 3u);
    EXPECT_EQ(s.t38Attributes[0].attrType, mcSdpT38FaxUdpEC);
    EXPECT_EQ(s.t38Attributes[0].attrValue, 128u);
    EXPECT_EQ(s.t38Attributes[1].attrValue, 0u);
    EXPECT_EQ(s.t38Attributes[2].attrType, mcSdpT38FaxMaxDatagram);
    EXPECT_EQ(s.t38Attributes[2].attrValue, 72u);
    EXPECT_EQ(s.presence & mcSdpHasAttributes, 0);  // image line came first
}

// A suite is two pairs of hex digits kept as two bytes, so "62/51" becomes 0x62 and 0x51, and the
// "10" of "09/10" becomes 0x10, not ten. The RTP and RTCP lists have separate counts and separate
// valid flags.
TEST_F(SdpAttributeTest, ReadsCipherSuites) {
    SdpRead r = readAttributes(
        "a=X-pc-csuites-rtp:62/51 60/51\r\na=X-PC-CSUITES-RTCP:01/02 03/04 05/06 07/08 09/10 "
        "11/12\r\n");
    const mcTsdpSession& s = r.session();
    EXPECT_EQ(s.cryptoFlags, mcSdpRtpSuitesValid | mcSdpRtcpSuitesValid);
    ASSERT_EQ(s.rtpSuiteCount, 2);
    EXPECT_EQ(s.rtpSuites[0][0], 0x62);
    EXPECT_EQ(s.rtpSuites[0][1], 0x51);
    EXPECT_EQ(s.rtpSuites[1][0], 0x60);
    EXPECT_EQ(s.rtpSuites[1][1], 0x51);
    ASSERT_EQ(s.rtcpSuiteCount, 5);  // the sixth is not read
    EXPECT_EQ(s.rtcpSuites[4][0], 0x09);
    EXPECT_EQ(s.rtcpSuites[4][1], 0x10);
    // Suites have their own fields and take no room in the generic attribute list, which holds
    // only four.
    EXPECT_EQ(s.attributeCount, 0u);
}

TEST_F(SdpAttributeTest, RecognisesCodecNames) {
    struct Case {
        const char* name;
        uint32_t codec;
        // The expected return value, which is not the same as a recognised codec: iLBC returns 1
        // and Opus returns 0, yet both set mcCodecNotRecognised. Callers that need the codec must
        // look at the code, not at the result.
        int known;
    } cases[] = {
        {"PCMA/8000", mcCodecPCMA, 1},
        {"pcmu/8000", mcCodecPCMU, 1},
        {"PCMX/8000", mcCodecNotRecognised, 1},
        {"G726-16/8000", mcCodecG726_16, 1},
        {"G726-40/8000", mcCodecG726_40, 1},
        {"G726/8000", mcCodecNotRecognised, 1},
        {"G727-16/8000", mcCodecG727_16, 1},
        {"X-G727-16-8/8000", mcCodecNotRecognised, 1},
        {"X-G727-24-16/8000", mcCodecG727_24_16, 1},
        {"x-g727-24/8000", mcCodecG727_24, 1},
        {"X-G727-32-24/8000", mcCodecG727_32_24, 1},
        {"X-G727-32/8000", mcCodecG727_32, 1},
        {"X-G727-40-32/8000", mcCodecG727_40_32, 1},
        {"X-G727-40/8000", mcCodecNotRecognised, 1},
        {"G723/8000", mcCodecG723_63, 1},
        {"G.723/8000", mcCodecG723_63, 1},
        {"G724/8000", mcCodecNotRecognised, 1},
        {"G728/8000", mcCodecG728, 1},
        {"G729/8000", mcCodecG729, 1},
        {"G.729E/8000", mcCodecG729E, 1},
        {"GSM/8000", mcCodecGSM, 1},
        {"GSM-EFR/8000", mcCodecGSMEFR, 1},
        {"GSM-HR/8000", mcCodecNotRecognised, 1},
        {"X-CCD/8000", mcCodecXCCD, 1},
        {"TRANSPARENT/8000", mcCodecXCCD, 1},
        {"telephone-event/8000", mcCodecTelephoneEvent, 1},
        {"CN/8000", mcCodecCN, 1},
        {"EVRC/8000", mcCodecEVRC, 1},
        {"X-EVRC-TFO/8000", mcCodecEVRCTFO, 1},
        {"QCELP/8000", mcCodecQCELP, 1},
        {"X-QCELP-TFO/8000", mcCodecQCELPTFO, 1},
        {"X-QCELP-8-TFO/8000", mcCodecQCELP8TFO, 1},
        {"X-QCELP-8/8000", mcCodecQCELP8, 1},
        {"QCELP-X/8000", mcCodecNotRecognised, 1},
        {"AMR/8000", mcCodecAMR0, 1},
        {"X-BRISKVOX/8000", mcCodecBriskvox0, 1},
        {"X-MODEM-RELAY/8000", mcCodecModemRelay, 1},
        {"RED/8000", mcCodecRED, 1},
        {"Image/T38/8000/1", mcCodecImageT38, 1},
        {"PCMU", mcCodecPCMU, 1},
        // A name is matched whole: a known name followed by more is unknown.
        {"AMR-WB/16000", mcCodecNotRecognised, 1},
        {"PCMU8/8000", mcCodecNotRecognised, 1},
        {"G729EX/8000", mcCodecNotRecognised, 1},
        {"telephone-events/8000", mcCodecNotRecognised, 1},
        {"REDUNDANT/8000", mcCodecNotRecognised, 1},
        {"iLBC/8000", mcCodecNotRecognised, 1},
        {"Opus/48000", mcCodecNotRecognised, 0},
        {"X-", mcCodecNotRecognised, 0},
        {"", mcCodecNotRecognised, 0},
    };
    for (const Case& c : cases) {
        // The recogniser never reports, so its 0 is no failure: the input
        // is checked here rather than by a reader run.
        const mcreadertest::ExactInput input(std::string(c.name) + "\r\n", mcreadertest::InputForm::text);
        // Zeroed so that a recogniser that writes no report leaves an empty string, which is what
        // the check below compares with.
        char errorText[mcParseErrorTextSize] = {};
        mcTParseContext ctx;
        mcreadertest::initContext(&ctx, input, errorText, {});
        uint32_t codec = 0;
        EXPECT_EQ(mcSdpReadCodecName(&ctx, &codec), c.known) << c.name;
        EXPECT_EQ(codec, c.codec) << c.name;
        EXPECT_EQ(*ctx.pos, '\r') << c.name;  // the rest of the line is skipped
        EXPECT_EQ(ctx.errorFlag, 0);
        EXPECT_STREQ(errorText, "") << c.name;
        mcreadertest::expectUnchanged(input, c.name);
    }
}

// Lines apply by payload number, whatever the index: 96 is index 3 and 97 is index 4. The atmmap
// line names a payload just as rtpmap does, and a number absent from the media line, such as 98,
// is passed over without a failure.
TEST_F(SdpAttributeTest, RtpmapNamesTheFirstPayloadOfItsNumber) {
    SdpRead r = readAttributes(
        "a=rtpmap:96 G.729E/8000\r\na=atmmap:97 X-G727-24-16/8000\r\n"
        "a=rtpmap:98 PCMU/8000\r\na=rtpmap:65534 PCMU/8000\r\n");
    EXPECT_EQ(payload(r, 3).codec, mcCodecG729E);
    EXPECT_EQ(payload(r, 4).codec, mcCodecG727_24_16);
    // 65534 cut to 16 signed bits would be 65534 - 65536 = -2, the value stored for "$", so a
    // wrapped comparison would wrongly give PCMU to this entry.
    EXPECT_EQ(payload(r, 6).codec, mcCodecUnknown);  // "$" has no number
    EXPECT_EQ(payload(r, 0).codec, mcCodecUnknown);
}

TEST_F(SdpAttributeTest, FmtpSelectsCodecVariantsAndOptions) {
    // noRate: the record says the bitrate or mode set was not given, so the
    // writer adds none; fmtpOption 2 likewise says no annex was given.
    struct Case {
        const char* lines;
        int index;  // payload checked
        // Rate and mode are folded into the codec number. AMR is 36 plus the mode, so mode-set=5
        // gives 41 and mode-set=7 gives 43; X-BRISKVOX is 22 plus the mode, so 6 gives 28. G.723
        // is 16 for 5.3 and 17 for 6.3 or no rate. A mode past the last one (8 for AMR, 7 for
        // X-BRISKVOX) leaves the base number, and a later mode-set on that line doesn't repair it.
        uint32_t codec;
        // 0 for annexa or annexb "no", 1 for "yes", 2 when neither was given. An annex on a codec
        // without one, as annexb on PCMU, leaves 2.
        int fmtpOption;
        // 1 when the rate or mode set was "*". It is kept once for the session, not for the
        // payload.
        int anyRate;
        bool noRate;
    } cases[] = {
        {"a=rtpmap:97 AMR/8000\r\na=fmtp:97 mode-set=5\r\n", 4, 41, 2, 0, false},
        {"a=rtpmap:97 AMR/8000\r\na=fmtp:97 mode-set=*\r\n", 4, 36, 2, 1, false},
        {"a=rtpmap:97 AMR/8000\r\na=fmtp:97 mode-set=0\r\n", 4, 36, 2, 0, false},
        {"a=rtpmap:97 AMR/8000\r\n", 4, 36, 2, 0, true},
        {"a=rtpmap:97 AMR/8000\r\na=fmtp:97 octet-align=1\r\n", 4, 36, 2, 0, true},
        {"a=rtpmap:97 AMR/8000\r\na=fmtp:97 octet-align=1;mode-set=7\r\n", 4, 43, 2, 0, false},
        {"a=rtpmap:97 AMR/8000\r\na=fmtp:97 octet-align=1; mode-set=7\r\n", 4, 43, 2, 0, false},
        {"a=rtpmap:97 AMR/8000\r\na=fmtp:97 mode-set=8;mode-set=2\r\n", 4, 36, 2, 0, true},
        {"a=rtpmap:96 X-BRISKVOX/8000\r\na=fmtp:96 mode-set=6\r\n", 3, 28, 2, 0, false},
        {"a=rtpmap:96 X-BRISKVOX/8000\r\na=fmtp:96 mode-set=7\r\n", 3, 22, 2, 0, true},
        {"a=rtpmap:96 X-BRISKVOX/8000\r\n", 3, 22, 2, 0, true},
        {"a=fmtp:4 bitrate=5.3;annexa=no\r\n", 1, 16, 0, 0, false},
        // Parameters after ";" and blanks are read.
        {"a=fmtp:4 bitrate=6.3; annexa=yes\r\n", 1, 17, 1, 0, false},
        {"a=fmtp:4 annexa=no;   bitrate=5.3\r\n", 1, 16, 0, 0, false},
        {"a=fmtp:4 annexa=yes;bitrate=*\r\n", 1, 16, 1, 1, false},
        {"a=fmtp:4 annexa=yes\r\n", 1, 17, 1, 0, true},
        {"a=rtpmap:4 G723/8000\r\n", 1, 17, 2, 0, true},
        {"a=fmtp:4 bitrate=8;x=1\r\n", 1, 17, 2, 0, true},
        {"a=fmtp:18 annexb=no\r\n", 2, 18, 0, 0, false},
        {"a=fmtp:18 annexb=yes\r\n", 2, 18, 1, 0, false},
        {"a=fmtp:18 x=1; annexb=yes\r\n", 2, 18, 1, 0, false},
        {"a=fmtp:18 x=1\r\n", 2, 18, 2, 0, false},
        {"a=rtpmap:96 G729E/8000\r\na=fmtp:96 annexb=yes\r\n", 3, 35, 1, 0, false},
        {"a=rtpmap:96 G729E/8000\r\n", 3, 35, 2, 0, false},
        {"a=rtpmap:96 PCMU/8000\r\na=fmtp:96 annexb=yes\r\n", 3, 2, 2, 0, false},
        {"a=fmtp:0 annexb=yes\r\n", 0, 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        SdpRead r = readAttributes(c.lines);
        EXPECT_EQ(payload(r, c.index).codec, c.codec) << c.lines;
        EXPECT_EQ(payload(r, c.index).fmtpOption, c.fmtpOption) << c.lines;
        // The flag is masked out because payloadFlags has other bits too: the RED test below
        // expects 1 for listed payloads.
        EXPECT_EQ((payload(r, c.index).payloadFlags & mcSdpPayloadNoRate) != 0, c.noRate) << c.lines;
        EXPECT_EQ(r.session().anyRate, c.anyRate) << c.lines;
    }
}

// The list holds payload numbers: 0 and 4 are indexes 0 and 1 and get marked, while 13 is not in
// the media line and is ignored. Payload 18 is unlisted, and payload 100, which carries the list,
// is not marked itself.
TEST_F(SdpAttributeTest, RedFmtpMarksListedPayloads) {
    SdpRead r = readAttributes("a=rtpmap:100 RED/8000\r\na=fmtp:100 0/4/13\r\n");
    EXPECT_EQ(payload(r, 0).payloadFlags, 1);
    EXPECT_EQ(payload(r, 1).payloadFlags, 1);
    EXPECT_EQ(payload(r, 2).payloadFlags, 0);
    EXPECT_EQ(payload(r, 5).payloadFlags, 0);
}

TEST_F(SdpAttributeTest, ReportsEachFailureWhereItHappens) {
    struct Case {
        const char* line;
        // Columns count from 1. In "a=maxconfusers:x" the prefix takes 15 characters, so the bad
        // value is at 16. A number out of range is reported at its first digit, not where it
        // overflows.
        int column;
        const char* message;
    } cases[] = {
        {"a=silencesupp:maybe", 15, "Illegal silence suppression value"},
        {"a=chantouse t1c1", 12, "COLON is missing after CHANTOUSE"},
        {"a=chantouse:x1c1", 13, "T is missing for trunk number"},
        {"a=chantouse:t1x1", 15, "C is missing for channel number"},
        {"a=maxconfusers:x", 16, "Illegal MaxConfUsers value"},
        {"a=confusertype:", 16, "Illegal ConfUserType value"},
        {"a=ptime:[x", 10, "Illegal ptime value"},
        {"a=maxptime:-1", 12, "Illegal Maxptime value"},
        {"a=rtpmap:PCMU", 10, "Illegal PayloadNum value"},
        {"a=rtpmap:96PCMU", 12, "Missing SP"},
        {"a=fmtp:x", 8, "Illegal PayloadNum value"},
        {"a=fmtp:96x", 10, "Missing SP"},
        {"a=sqn:7", 8, "sequence index is missing"},
        {"a=sqn:", 7, "sequence index is missing"},
        {"a=X-pc-csuites-rtp:62-51", 22, "syntax error"},
        {"a=X-pc-csuites-rtp: 62/51", 22, "syntax error"},
        {"a=X-pc-csuites-rtp 62/51", 19, "syntax error"},
        {"a=X-pc-csuites-rtcp:62/5", 25, "syntax error"},
        {"a=X-pc-csuites-rtp:62/51 6", 27, "syntax error"},
        {"a=T38FaxMaxBuffer:", 19, "Illegal T38FaxMaxBuffer value"},
        {"a=T38FaxMaxDatagram:x", 21, "Illegal T38FaxMaxDatagram value"},
        // Numbers beyond their fields, refused where they start.
        {"a=maxptime:4294967296", 12, "Number out of range"},
        {"a=T38FaxMaxBuffer:99999999999", 19, "Number out of range"},
        {"a=chantouse:t65536c1", 14, "Number out of range"},
        {"a=chantouse:t1c65536", 16, "Number out of range"},
        {"a=rtpmap:4294967296 PCMU/8000", 10, "Number out of range"},  // would name payload 0
        {"a=fmtp:4294967296 annexb=no", 8, "Number out of range"},
    };
    for (const Case& c : cases)
        expectFailure(withMedia(std::string(c.line) + "\r\n"), 4, c.column, c.message);

    // Redundancy lists for payload 100. "a=fmtp:100 " takes 11 characters, so the list starts at
    // column 12, and "0/4 " fails at 15, the blank after its last number.
    struct RedCase {
        const char* list;
        int column;
        const char* message = "Illegal redundancy format";
    } red[] = {{"0 4", 13}, {"0/", 14}, {"/4", 12}, {"", 12}, {"0/4 ", 15},
               {"0/4294967296", 14, "Number out of range"}};
    for (const RedCase& c : red) {
        std::string lines = std::string("a=rtpmap:100 RED/8000\r\na=fmtp:100 ") + c.list + "\r\n";
        expectFailure(withMedia(lines), 5, c.column, c.message);
    }

    // The example call flow names an fmtp payload by its codec.
    expectFailure(withMedia("a=fmtp:PCMU VAD=X-NNVAD ; special voice activity\r\n"), 4, 8,
                  "Illegal PayloadNum value");
}

TEST_F(SdpAttributeTest, ReadsOneValueOfKnownLengthForTheBinaryParser) {
    // The binary parser hands a value without "a=", followed by a line end.
    const std::string value = "ptime:20\r\na=maxptime:40\r\n";
    auto s = std::make_unique<mcTsdpSession>();
    // prefixRead is 1 when the "a=" has already been taken, and byteCount is the length of the
    // value, or -1 for none. Each call starts at the front of the same text but writes to the same
    // session, so the fields that are checked are reset between runs.
    auto readList = [&](int prefixRead, int32_t byteCount) {
        return mcreadertest::readOnContext(value, mcreadertest::InputForm::text, [&](mcTParseContext* ctx) {
            return mcSdpReadAttributeList(ctx, s.get(), prefixRead, byteCount);
        });
    };
    // "ptime:20" is 8 characters, so the reader must stop before the line break and leave the
    // maxptime line unread.
    mcreadertest::ReaderRun run = readList(1, 8);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.consumed, 8);
    ASSERT_EQ(s->attributeCount, 1u);
    EXPECT_EQ(s->attributes[0].attrValue, 20u);
    EXPECT_EQ(s->presence, mcSdpHasAttributes);

    // Without a count the run of "a=" lines is read; without the flag a line
    // that is not an attribute is left alone.
    s->attributeCount = 0;
    run = readList(1, -1);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(s->attributeCount, 2u);
    EXPECT_EQ(run.line, 3);

    // Cleared so that a bit set by the earlier runs can't pass for one set by this run.
    s->presence = 0;
    run = readList(0, -1);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.consumed, 0);
    EXPECT_EQ(s->presence, 0);
}

}  // namespace

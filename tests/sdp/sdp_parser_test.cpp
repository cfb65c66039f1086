// SDP line readers: session structure, version, origin, time, connection and
// media lines.

#include <cstring>
#include <fstream>
#include <sstream>

#include "codec/variant.h"
#include "tests/sdp/sdp_read_support.h"

namespace {

// Reads whole SDP descriptions and checks the stored sessions, the character the reader stopped
// at, or the one report of a failure with its line and column. The tests fix the rules of the
// structure: "v=" opens a session, two sessions are kept, and the network type in force when the
// media line is read, taken from the c= line or else from the caller, decides whether that line
// holds a port or an ATM circuit. Later tests call single line readers with bare values as the
// binary parser does, then try damaged input and the example messages.
class SdpParserTest : public SdpReaderTest {};

TEST_F(SdpParserTest, ReadsBasicSession) {
    SdpRead r = read(
        "v=0\r\no=- 1 1 IN IP4 1.2.3.4\r\ns=-\r\nc=IN IP4 10.0.0.1\r\nt=0 0\r\n"
        "m=audio 4000 RTP/AVP 0 8\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    ASSERT_EQ(r.content->sessionCount, 1u);
    const mcTsdpSession& s = r.session();
    // The o=, s= and t= lines set no presence bit, although the two numbers of the origin are
    // stored and checked below.
    EXPECT_EQ(s.presence, mcSdpHasVersion | mcSdpHasConnection | mcSdpHasMedia);
    EXPECT_EQ(s.sdpVersion, 0);
    EXPECT_EQ(s.sessionId, 1u);
    EXPECT_EQ(s.sessionVersion, 1u);
    EXPECT_EQ(s.connection.networkType, mcSdpNetIN);
    EXPECT_EQ(s.connection.addressType, mcSdpAddrIP4);
    EXPECT_EQ(s.connection.address, 0x0A000001u);
    EXPECT_EQ(s.media.mediaType, mcSdpMediaAudio);
    EXPECT_EQ(s.media.protocol, mcSdpProtoRtpAvp);
    EXPECT_EQ(s.media.port, 4000);
    ASSERT_EQ(s.media.payloadCount, 2u);
    EXPECT_EQ(s.media.payloads[0].payloadType, 0);
    EXPECT_EQ(s.media.payloads[1].payloadType, 8);
    // A payload number by itself names no codec here; the field stays unknown without an attribute
    // line for it.
    EXPECT_EQ(s.media.payloads[1].codec, mcCodecUnknown);
    // No brace or dot closes this text, so the reader runs to its terminating NUL.
    EXPECT_EQ(r.stopChar, '\0');
}

// Inside a message the description is followed by more text, so the caller relies on stopChar to
// know what ended it: "}", a line with "." or the end of the input.
TEST_F(SdpParserTest, ContentEndsAtBraceOrDotAndSkipsComments) {
    // LF line ends, blank lines, leading blanks and ';' comments between lines.
    SdpRead r = read("\n  v=1\n; a comment\n\n   c=IN IP4 $\n}\n");
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.stopChar, '}');
    EXPECT_EQ(r.session().sdpVersion, 1);
    EXPECT_EQ(r.session().connection.address, mcSdpChooseAddress);

    r = read("v=0\r\n.\r\nv=0\r\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.stopChar, '.');
    // The "v=0" after the dot is no longer part of the content; had it been read, there would be
    // two sessions.
    EXPECT_EQ(r.content->sessionCount, 1u);

    // A "}" ends the content also at the end of a line that is skipped.
    r = read("v=0\r\ns=call}");
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.stopChar, '}');

    // Empty content is a success with no session, so callers must look at sessionCount before
    // using session 0.
    r = read("");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.content->sessionCount, 0u);
}

// A third session is still read through but has no record to go to. It must not fail the read or
// spill into the second one.
TEST_F(SdpParserTest, KeepsTwoSessionsAndDropsFurtherOnes) {
    SdpRead r = read(
        "v=1\r\nm=audio 1000 RTP/AVP 0\r\n"
        "v=2\r\nc=ATM NSAP 47\r\n"
        "v=3\r\nc=IN IP4 9.9.9.9\r\nm=audio 3000 RTP/AVP 8 9\r\na=ptime:10\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    ASSERT_EQ(r.content->sessionCount, 2u);
    EXPECT_EQ(r.session(0).sdpVersion, 1);
    EXPECT_EQ(r.session(0).media.port, 1000);
    EXPECT_EQ(r.session(0).connection.networkType, mcSdpNetIN);  // from the caller
    EXPECT_EQ(r.session(1).sdpVersion, 2);
    EXPECT_EQ(r.session(1).connection.networkType, mcSdpNetATM);
    // The third session has a media line and a ptime. Neither may show up here, so the second
    // session has no media bit and no attribute.
    EXPECT_EQ(r.session(1).presence, mcSdpHasVersion | mcSdpHasConnection);
    EXPECT_EQ(r.session(1).attributeCount, 0u);
}

// Both numbers may be decimal, hex with 0x in either case of digit, or "$", which is stored as 0.
// The value decides and not the count of digits: the last case has dozens of leading zeros and
// still reads as 42. What follows "IN" is not demanded, as the third case shows.
TEST_F(SdpParserTest, ReadsSessionNumbersOfOrigin) {
    struct Case {
        const char* origin;
        uint32_t id, version;
    } cases[] = {
        {"o=- 0x1A 0x1b IN IP4 1.2.3.4", 26, 27},
        {"o=user $ 7 IN IP4 1.2.3.4", 0, 7},
        {"o=- 4294967295 0xFFFFFFFF IN", 0xFFFFFFFFu, 0xFFFFFFFFu},  // the largest values
        {"o=- 00000000000000000000000000000000000042 0x000000000000ABCDEF01", 42, 0xABCDEF01u},
    };
    for (const Case& c : cases) {
        SdpRead r = read(std::string("v=0\r\n") + c.origin + "\r\n");
        ASSERT_EQ(r.result, 1) << c.origin << r.error;
        EXPECT_EQ(r.session().sessionId, c.id) << c.origin;
        EXPECT_EQ(r.session().sessionVersion, c.version) << c.origin;
        // The numbers are stored without the origin bit being set, so that bit can't be used to
        // tell whether they were given.
        EXPECT_EQ(r.session().presence & mcSdpHasOrigin, 0);
    }
}

// These lines are read past and leave nothing in the record. The c= line stands last on purpose:
// its address can be stored only if the reader got through the lines before it.
TEST_F(SdpParserTest, SkipsTimeRepeatAndInformationalLines) {
    SdpRead r = read(
        "v=0\r\ns=x\r\ni=y\r\nu=z\r\ne=a@b\r\ne=c@d\r\np=1\r\nb=AS:64\r\nk=clear:x\r\n"
        "t=3034423619 3042462419\r\nr=7d 1h 0 25H\r\nr=10 20\r\nt=0 $\r\n"
        "c=IN IP4 1.1.1.1\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.session().presence, mcSdpHasVersion | mcSdpHasConnection);
    EXPECT_EQ(r.session().connection.address, 0x01010101u);
}

TEST_F(SdpParserTest, ReadsConnectionForms) {
    struct Case {
        const char* line;
        uint32_t net, addrType, address;
    } cases[] = {
        {"c=IN IP4 $", mcSdpNetIN, mcSdpAddrIP4, mcSdpChooseAddress},
        {"c=in ip4 192.168.0.255", mcSdpNetIN, mcSdpAddrIP4, 0xC0A800FFu},
        {"c=IN $ -", mcSdpNetIN, mcSdpAddrChoose, 0},
        {"c=ATM NSAP 47.0091.8100", mcSdpNetATM, mcSdpAddrNSAP, 0},
        // An ATM address is checked only, but "$" is kept, as for IN.
        {"c=ATM ALIAS $", mcSdpNetATM, mcSdpAddrGWID, mcSdpChooseAddress},
        {"c=ATM E164 -", mcSdpNetATM, mcSdpAddrE164, 0},
        {"c=TDM anything at all", mcSdpNetTDM, mcSdpAddrNULL, 0},
        {"c=LOCAL x", mcSdpNetLOCAL, mcSdpAddrEPN, 0},
        {"c=$ whatever", mcSdpNetChoose, 0, 0},
    };
    for (const Case& c : cases) {
        SdpRead r = read(std::string("v=0\r\n") + c.line + "\r\n");
        ASSERT_EQ(r.result, 1) << c.line << r.error;
        const mcTsdpConnection& k = r.session().connection;
        EXPECT_EQ(k.networkType, c.net) << c.line;
        // After "c=$" the rest of the line is free text. The cleared type and address of that form
        // are checked in ConnectionLineLeavesNoValuesOfAnEarlierUse.
        if (c.net != mcSdpNetChoose) {
            EXPECT_EQ(k.addressType, c.addrType) << c.line;
            EXPECT_EQ(k.address, c.address) << c.line;
        }
    }
}

// Address parts of one to three digits are read at once and longer ones or
// those past 255 digit by digit: both give the same value, and a failure is
// reported at the digit that takes a part past 255.
TEST_F(SdpParserTest, ReadsIp4PartsOfEveryLength) {
    struct Case {
        const char* address;
        // Leading zeros neither make a part octal nor count towards its size:
        // 007.0255.00000001.000 is 7, 255, 1, 0, which is 0x07FF0100.
        uint32_t value;  // when column is 0
        int column;  // of the failure on the c= line, else 0
    } cases[] = {
        {"0.0.0.0", 0, 0},
        {"1.22.255.9", 0x0116FF09u, 0},
        {"255.255.255.255", 0xFFFFFFFFu, 0},
        {"007.0255.00000001.000", 0x07FF0100u, 0},
        {"1.2.3.256", 0, 18},
        {"1.2.3.2555", 0, 19},
        {"1.2.3.1000", 0, 19},
        {"999.1.1.1", 0, 12},
        {"0999.1.1.1", 0, 13},
        {"1.2.3.25", 0x01020319u, 0},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("c=IN IP4 ") + c.address;
        SdpRead r = read("v=0\r\n" + line + "\r\n");
        if (c.column == 0) {
            ASSERT_EQ(r.result, 1) << line << r.error;
            EXPECT_EQ(r.session().connection.address, c.value) << line;
        } else {
            EXPECT_EQ(r.result, 0) << line;
            // Only the start of the report is compared, up to the length of the expected text, so
            // anything the reader adds after it doesn't matter.
            EXPECT_EQ(r.error.substr(0, report(2, c.column, "IP Address element > 255").size()),
                      report(2, c.column, "IP Address element > 255"))
                << line;
        }
    }
}

// The step to the next line takes a line break directly followed by a line
// at once and leaves every other run of separators to the scanner: a failure
// after any of them is reported at its line and column.
TEST_F(SdpParserTest, CountsLinesOverEveryLineBreak) {
    struct Case {
        const char* text;
        int line, column;
    } cases[] = {
        {"v=0\nx", 2, 1},
        {"v=0\r\nx", 2, 1},
        {"v=0\rx", 2, 1},
        {"v=0\r\rx", 3, 1},
        {"v=0\n\r\nx", 3, 1},
        {"v=0\n  x", 2, 3},
        {"v=0\r\n\tx", 2, 2},
        {"v=0\n;note\r\nx", 3, 1},
        {"v=0\r\nm=audio 0 RTP/AVP 0\r\na=ptime:1\na=sendrecv\r\n x", 5, 2},
        {"v=0\nm=audio 0 RTP/AVP 0\n\nc=IN IP4 $\r\nx", 5, 1},
    };
    // The x opens no known kind of line, so the reader fails exactly where it stands after the
    // separators, and the report shows its line and column count.
    for (const Case& c : cases) expectFailure(c.text, c.line, c.column, "Unknown announcment proto");
}

// The record of a Local or Remote descriptor comes from a pool and still holds
// what an earlier message left in it; a c= line whose form names no address
// must not let those values through to the writer.
TEST_F(SdpParserTest, ConnectionLineLeavesNoValuesOfAnEarlierUse) {
    struct Case {
        const char* lines;
        // The address type expected even where the line gives none: TDM and LOCAL have one of
        // their own, while "$" and "-" get mcSdpAddrNone.
        uint32_t net, addrType;
    } cases[] = {
        {"c=$ whatever", mcSdpNetChoose, mcSdpAddrNone},
        {"c=- -", mcSdpNetNone, mcSdpAddrNone},
        {"c=TDM anything", mcSdpNetTDM, mcSdpAddrNULL},
        {"c=LOCAL x", mcSdpNetLOCAL, mcSdpAddrEPN},
        {"c=ATM NSAP 47.0091", mcSdpNetATM, mcSdpAddrNSAP},
        {"c=IN IP4 1.2.3.4\r\nc=$ x", mcSdpNetChoose, mcSdpAddrNone},  // a later line replaces it
    };
    for (const Case& c : cases) {
        SdpRead r = read(std::string("v=0\r\n") + c.lines + "\r\n");
        ASSERT_EQ(r.result, 1) << c.lines << r.error;
        const mcTsdpConnection& k = r.session().connection;
        EXPECT_EQ(k.networkType, c.net) << c.lines;
        EXPECT_EQ(k.addressType, c.addrType) << c.lines;
        EXPECT_EQ(k.address, 0u) << c.lines;
    }
}

// Media lines clear the circuit and port storage they share, so no part of
// an earlier use of the record survives. An IN media line followed by an ATM
// connection line is then written in the ATM form from that storage.
TEST_F(SdpParserTest, MediaLineLeavesNoCircuitOfAnEarlierUse) {
    // "$" and "-" both stand where a circuit would and name none, so the flags and the three
    // numbers must read 0 instead of whatever the record held.
    const char* const cases[] = {
        "v=0\r\nc=ATM NSAP 47\r\nm=audio $ AAL2/ITU 8\r\n",
        "v=0\r\nc=ATM NSAP 47\r\nm=audio - AAL2/ITU 8\r\n",
    };
    for (const char* c : cases) {
        SdpRead r = read(c);
        ASSERT_EQ(r.result, 1) << c << r.error;
        const mcTsdpMedia& m = r.session().media;
        EXPECT_EQ(r.session().connection.networkType, static_cast<uint32_t>(mcSdpNetATM)) << c;
        EXPECT_EQ(m.atm.cid, 0) << c;
        EXPECT_EQ(m.atm.atmFlags, 0) << c;
        EXPECT_EQ(m.atm.vpi, 0) << c;
        EXPECT_EQ(m.atm.vci, 0) << c;
    }
}

TEST_F(SdpParserTest, ReadsInMediaLines) {
    SdpRead r = read("v=0\r\nm=audio $ RTP/AVP $\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    // "$" is stored as -2, both for the port and for a payload type. The fields are signed for
    // this reason, and a number that would wrap to -2 has to be refused.
    EXPECT_EQ(r.session().media.port, -2);
    ASSERT_EQ(r.session().media.payloadCount, 1u);
    EXPECT_EQ(r.session().media.payloads[0].payloadType, -2);

    struct Case {
        const char* line;
        uint32_t mediaType, protocol;
        int32_t port;
        // Payload types in order. A word that is no number, like x9, takes a place in the list as
        // type 0. The UDPTL T38 form has no list, and the "/2" after a port is read but not kept.
        std::vector<int16_t> payloads;
    } cases[] = {
        {"m=audio 5000 UDPTL T38", mcSdpMediaAudio, mcSdpProtoUdptlT38, 5000, {}},
        {"m=audio 5000 UDP 0", mcSdpMediaAudio, mcSdpProtoUdp, 5000, {0}},
        {"m=video 5000/2 RTP/AVP 31 x9 ", mcSdpMediaVideo, mcSdpProtoRtpAvp, 5000, {31, 0}},
        {"m=Application 9 TCP 1", mcSdpMediaApplication, mcSdpProtoOther, 9, {1}},
        {"m=data 65535 RTP/AVP 32767", mcSdpMediaData, mcSdpProtoRtpAvp, 65535, {32767}},
        {"m=image 4000 udptl t38", mcSdpMediaImage, mcSdpProtoUdptlT38, 4000, {}},
        // Fields separated by runs of blanks, as printed in call flows.
        {"m=audio  4000   RTP/AVP  4", mcSdpMediaAudio, mcSdpProtoRtpAvp, 4000, {4}},
        {"m=audio 4000 RTP/AVP  0   8  ", mcSdpMediaAudio, mcSdpProtoRtpAvp, 4000, {0, 8}},
        {"m=image  4000  udptl t38", mcSdpMediaImage, mcSdpProtoUdptlT38, 4000, {}},
    };
    for (const Case& c : cases) {
        // The protocol field starts as RTP/AVP so that an unchanged one shows.
        SdpRead q = read(std::string("v=0\r\n") + c.line + "\r\na=ptime:1\r\n");
        ASSERT_EQ(q.result, 1) << c.line << q.error;
        const mcTsdpMedia& m = q.session().media;
        EXPECT_EQ(m.mediaType, c.mediaType) << c.line;
        EXPECT_EQ(m.protocol, c.protocol) << c.line;
        EXPECT_EQ(m.port, c.port) << c.line;
        // An ASSERT, since the loop below reads as many entries as the case lists.
        ASSERT_EQ(m.payloadCount, c.payloads.size()) << c.line;
        for (size_t i = 0; i < c.payloads.size(); ++i)
            EXPECT_EQ(m.payloads[i].payloadType, c.payloads[i]) << c.line;
        // The ptime line follows the media line in each case, so finding it shows that the media
        // reader stopped at its own line end, even after trailing blanks.
        EXPECT_EQ(q.session().attributeCount, 1u) << c.line;
    }
}

// With an ATM network the field after the media type is a circuit. Its parts may be decimal or 0x
// hex: VPI-0x1F is 31 and VCI-100 is 100.
TEST_F(SdpParserTest, ReadsAtmMediaLines) {
    SdpRead r = read(
        "v=0\r\nc=ATM NSAP 47.0091.8100\r\n"
        "m=audio PORT-1f/VPI-0x1F/VCI-100/CID-7 AAL2/ITU 8 0\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    const mcTsdpMedia& m = r.session().media;
    EXPECT_EQ(m.atm.vpi, 31);
    EXPECT_EQ(m.atm.vci, 100);
    EXPECT_EQ(m.atm.cid, 7);
    // The flags record which parts the line gave, which separates a given 0 from a part that is
    // absent.
    EXPECT_EQ(m.atm.atmFlags, mcSdpAtmVpiGiven | mcSdpAtmVciGiven | mcSdpAtmCidGiven);
    EXPECT_EQ(m.protocol, mcSdpProtoAal2Itu);
    ASSERT_EQ(m.payloadCount, 2u);
    EXPECT_EQ(m.payloads[0].payloadType, 8);
    EXPECT_EQ(m.payloads[1].payloadType, 0);

    // Without a connection line the caller's network type picks the form.
    r = read("v=0\r\nm=audio $ AAL2/ITU -\r\n", ksSDPNetATM);
    ASSERT_EQ(r.result, 1) << r.error;
    // "$" names no circuit, so no flag is set, and "-" in place of the payload list gives a count
    // of 0.
    EXPECT_EQ(r.session().media.atm.atmFlags, 0);
    EXPECT_EQ(r.session().media.protocol, mcSdpProtoAal2Itu);
    EXPECT_EQ(r.session().media.payloadCount, 0u);

    // "c=- x" names no network, so the caller's ATM still picks the form. The protocol is not a
    // known one: it is kept as mcSdpProtoOther and the "1 2" after it is dropped.
    r = read("v=0\r\nc=- x\r\nm=audio VCCI-5 AAL1/custom 1 2\r\n", ksSDPNetATM);
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.session().media.protocol, mcSdpProtoOther);
    EXPECT_EQ(r.session().media.payloadCount, 0u);

    // The largest value of each part must fit its field: a four-digit decimal VPI, 0xffff for the
    // VCI, 255 for the CID and for the payload type.
    r = read("v=0\r\nc=ATM $ $\r\nm=audio PORT-0/VPI-4095/VCI-0xffff/CID-0xFF AAL2/ITU 255\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.session().media.atm.vpi, 4095);
    EXPECT_EQ(r.session().media.atm.vci, 0xFFFF);
    EXPECT_EQ(r.session().media.atm.cid, 255);
}

// An audio section and an image section in one session. The lines i=, b=, k= and the late t= are
// passed over wherever they stand and add no presence bit.
TEST_F(SdpParserTest, ReadsMediaSectionLinesAndImageMedia) {
    SdpRead r = read(
        "v=0\r\nm=audio 4000 RTP/AVP 0\r\ni=info\r\nc=IN IP4 1.2.3.4\r\nc=IN IP4 5.6.7.8\r\n"
        "b=AS:1\r\nk=prompt\r\na=ptime:20\r\n"
        "m=image 6000 UDPTL T38\r\nc=IN IP4 9.9.9.9\r\na=T38FaxMaxBuffer:200\r\n"
        "t=0 0\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    const mcTsdpSession& s = r.session();
    EXPECT_EQ(s.connection.address, 0x01020304u);  // the media's first c= is kept
    // The image line has a port field of its own, so the audio port stays 4000, as checked below.
    EXPECT_EQ(s.imagePort, 6000);
    EXPECT_EQ(s.presence, mcSdpHasVersion | mcSdpHasConnection | mcSdpHasMedia |
                              mcSdpHasAttributes | mcSdpHasT38Attributes | mcSdpHasImageMedia);
    EXPECT_EQ(s.attributeCount, 1u);
    EXPECT_EQ(s.t38AttributeCount, 1u);
    EXPECT_EQ(s.media.port, 4000);

    // Attribute lines after the image line alone do not claim generic ones.
    r = read("v=0\r\nm=audio 0 RTP/AVP 0\r\nm=image $ udptl t38\r\na=T38FaxMaxDatagram:72\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    // The image port uses the same -2 for "$" as the audio port.
    EXPECT_EQ(r.session().imagePort, -2);
    EXPECT_EQ(r.session().presence & mcSdpHasAttributes, 0);
}

// The connection that applies to the media line is kept: its own c= line
// replaces the session's, one of the image media line has no place.
TEST_F(SdpParserTest, MediaConnectionReplacesTheSessionConnection) {
    struct Case {
        const char* text;
        uint32_t networkType, address;
    } cases[] = {
        {"v=0\r\nc=IN IP4 1.1.1.1\r\nm=audio 4000 RTP/AVP 0\r\nc=IN IP4 2.2.2.2\r\n", mcSdpNetIN, 0x02020202},
        {"v=0\r\nc=IN IP4 1.1.1.1\r\nm=audio 4000 RTP/AVP 0\r\ni=x\r\nc=IN IP4 $\r\na=ptime:20\r\n", mcSdpNetIN,
         mcSdpChooseAddress},
        {"v=0\r\nc=IN IP4 1.1.1.1\r\nm=audio 4000 RTP/AVP 0\r\nc=IN IP4 2.2.2.2\r\nc=IN IP4 3.3.3.3\r\n",
         mcSdpNetIN, 0x02020202},
        {"v=0\r\nc=IN IP4 1.1.1.1\r\nm=audio 4000 RTP/AVP 0\r\nm=image 5000 udptl t38\r\nc=IN IP4 3.3.3.3\r\n",
         mcSdpNetIN, 0x01010101},
        {"v=0\r\nc=ATM NSAP 47\r\nm=audio $ AAL2/ITU 8\r\nc=ATM E164 12\r\n", mcSdpNetATM, 0},
        {"v=0\r\nc=TDM x\r\nm=audio x\r\nc=LOCAL y\r\n", mcSdpNetLOCAL, 0},
    };
    for (const Case& c : cases) {
        SdpRead r = read(c.text);
        ASSERT_EQ(r.result, 1) << c.text << r.error;
        EXPECT_EQ(r.session().connection.networkType, c.networkType) << c.text;
        EXPECT_EQ(r.session().connection.address, c.address) << c.text;
        EXPECT_TRUE(r.session().presence & mcSdpHasConnection) << c.text;
    }
    // A media connection of another form than the one the media line was
    // read in would leave its port read as a circuit, or the other way round.
    expectFailure("v=0\r\nm=audio 2222 RTP/AVP 4\r\nc=ATM NSAP -\r\n", 3, 3, "Media connection of another network");
    // The mismatch is refused in this direction too, at column 3, where the network type starts.
    // Going from TDM to LOCAL is accepted in the cases above, but going from TDM to IN is not.
    expectFailure("v=0\r\nc=ATM NSAP 47\r\nm=audio $ AAL2/ITU 8\r\nc=IN IP4 1.2.3.4\r\n", 4, 3,
                  "Media connection of another network");
    expectFailure("v=0\r\nc=TDM x\r\nm=audio x\r\nc=IN IP4 1.2.3.4\r\n", 4, 3, "Media connection of another network");
    // A connection line after the lines of the media section is the media
    // line's own as well.
    expectFailure("v=0\r\nm=audio 2222 RTP/AVP 4\r\nt=0 0\r\nc=ATM NSAP -\r\n", 4, 3,
                  "Media connection of another network");
}

// An escaped brace belongs to the SDP text: the content does not end there.
TEST_F(SdpParserTest, EscapedBraceDoesNotEndTheContent) {
    // In the text itself the brace has one backslash before it. The cases put it in an attribute
    // that is ignored, in a skipped s= line and inside a codec name, since those are read in
    // different ways.
    const char* const texts[] = {
        "v=0\r\na=x:\\}, Remote {\r\nc=IN IP4 1.2.3.4\r\n}",
        "v=0\r\ns=a \\} b\r\nc=IN IP4 1.2.3.4\r\n}",
        "v=0\r\nc=IN IP4 1.2.3.4\r\nm=audio 4000 RTP/AVP 96\r\na=rtpmap:96 X\\}Y/8000\r\n}",
    };
    for (const char* text : texts) {
        SdpRead r = read(text);
        ASSERT_EQ(r.result, 1) << text << r.error;
        // The reader must stop at the bare brace on the last line. In the first two texts the
        // address checked below comes after the escaped brace, so stopping early would lose it.
        EXPECT_EQ(r.stopChar, '}') << text;
        EXPECT_EQ(r.content->sessionCount, 1u) << text;
        EXPECT_EQ(r.session().connection.address, 0x01020304u) << text;
    }
    // Where a field must stand, the escaped brace is no field.
    expectFailure("v=0\\}\r\n}", 1, 4, "Unknown announcment proto");
}

TEST_F(SdpParserTest, ReportsEachFailureWhereItHappens) {
    struct Case {
        const char* text;
        // Both count from 1. A missing field is reported just past the text that is there: "o=-"
        // ends at column 3, so the blank is missed at 4. A version takes four digits at most, so
        // "v=12345" fails at its fifth, column 7.
        int line, column;
        const char* message;
    } cases[] = {
        {"x=1", 1, 1, "Unknown announcment proto"},
        {"v=0\r\nv 0", 2, 1, "Unknown announcment proto"},
        {"c=IN IP4 1.2.3.4", 1, 1, "Illegal SDP structure"},
        {"a=ptime:20\r\nv=0", 1, 1, "Illegal SDP structure"},
        {"v=\r\n", 1, 3, "Illegal SDP version"},
        {"v=12345", 1, 7, "Illegal SDP version"},
        {"v=0\r\no=- abc 1 IN", 2, 5, "Illegal sess-version"},
        {"v=0\r\no=- 1 0x IN", 2, 9, "Illegal sess-version"},
        {"v=0\r\no=-", 2, 4, "Missing SP"},
        {"v=0\r\no=- 1", 2, 6, "Missing SP"},
        {"v=0\r\nt=0", 2, 4, "Missing SP"},
        {"v=0\r\nt=123 0", 2, 3, "Illegal time"},
        {"v=0\r\nt=0 00", 2, 5, "Illegal time"},
        {"v=0\r\nt=0 0\r\nr=x", 3, 3, "Illegal typed-time"},
        {"v=0\r\nt=0 0\r\nr=7d", 3, 5, "Missing SP"},
        {"v=0\r\nt=0 0\r\nr=7d 1h ", 3, 9, "Illegal typed-time"},
        {"v=0\r\nc=XX IP4 1.2.3.4", 2, 3, "Illegal nettype"},
        {"v=0\r\nc=IN", 2, 5, "Missing SP"},
        {"v=0\r\nc=IN IP6 ::1", 2, 6, "IP6 is not supported"},
        {"v=0\r\nc=IN FOO x", 2, 6, "Unknown address type for IN network"},
        {"v=0\r\nc=IN IP4 1.2.3.256", 2, 18, "IP Address element > 255"},
        {"v=0\r\nc=IN IP4 1.2.3.4.5", 2, 17, "Too many parts in IP Address"},
        {"v=0\r\nc=IN IP4 1.2.3", 2, 15, "Illegal IP Address"},
        {"v=0\r\nc=IN IP4 1..2.3", 2, 12, "Illegal IP Address"},
        {"v=0\r\nc=ATM FOO x", 2, 7, "Illegal ATM Address and type"},
        {"v=0\r\nc=ATM NSAP \r\n", 2, 12, "Illegal ATM Address and type"},
        {"v=0\r\nc=TN RFC2543 x", 2, 6, "Unsupported address type"},
        {"v=0\r\nm=foo 0 RTP/AVP 0", 2, 3, "Illegal media"},
        {"v=0\r\nm=audio x RTP/AVP", 2, 9, "Illegal port"},
        {"v=0\r\nm=audio 0 /RTP", 2, 11, "Illegal media protocol"},
        {"v=0\r\nm=audio 0RTP", 2, 10, "Missing SP"},
        {"v=0\r\nm=image 0 udp", 2, 10, "udptl t38 is missing"},
        {"v=0\r\nm=audio 0 RTP/AVP 0\r\nm=video 0 RTP/AVP 31", 3, 3,
         "Unsupported second media line"},
        {"v=0\r\nm=audio 0 RTP/AVP 0\r\nt=0 0\r\nm=audio 0 RTP/AVP 8", 4, 3,
         "Unsupported second media line"},
        {"v=0\r\nm=audio 0 RTP/AVP 0\r\nm=image 0 tcp", 3, 10, "udptl t38 is missing"},
        {"v=0\r\nm=audio 0 RTP/AVP 0\r\nm=image x udptl t38", 3, 9, "Illegal port"},
        {"v=0\r\nc=TDM x\r\nm=audio 0 RTP/AVP 0\r\nc=IN IP4 1.2.3", 4, 15, "Illegal IP Address"},
    };
    for (const Case& c : cases) expectFailure(c.text, c.line, c.column, c.message);

    // ATM circuits and payload lists.
    struct AtmCase {
        const char* media;
        // Digit limits show in the column. After "VPI-" the value 0x1234 starts at 20 and its
        // fourth hex digit is at 25; VCI-12345 fails at its fifth digit, at 30. CID-256 starts at
        // 32 and fails at 34, with the digit that takes it past 255.
        int column;
        // nullptr marks a line that must be read successfully, here a CID in hex; its column is
        // not used.
        const char* message;
    } atm[] = {
        {"m=audio X x", 9, "Illegal vcId"},
        {"m=audio port-1/VPI-1/VCI-1/CID-1 AAL2/ITU 0", 9, "Illegal vcId"},  // P as written
        {"m=audio PORT-/VPI-1/VCI-1/CID-1 AAL2/ITU 0", 14, "Illegal vcId"},
        {"m=audio PORT-1-VPI-1", 15, "Illegal vcId"},
        {"m=audio PORT-1/VPI-0x1234/VCI-1/CID-1 AAL2/ITU 0", 25, "Illegal vcId"},
        {"m=audio PORT-1/VPI-1/VCI-12345/CID-1 AAL2/ITU 0", 30, "Illegal vcId"},
        {"m=audio PORT-1/VPI-1/VCI-1/CID-256 AAL2/ITU 0", 34, "Illegal vcId"},
        {"m=audio PORT-1/VPI-1/VCI-1/CID-0x1 AAL2/ITU 0", 1, nullptr},
        {"m=audio PORT-1/VPI-1/VCI-1", 27, "Illegal vcId"},
        {"m=audio - AAL2/ITU 256", 22, "Number greater than 255"},
        {"m=audio - AAL2/ITU x", 20, "Illegal decimal-uchar"},
        {"m=audio - AAL2/ITU 1 x", 22, "Illegal decimal-uchar"},
        {"m=audio - AAL2/ITU", 19, "Missing SP"},
        {"m=audio -", 10, "Missing SP"},
    };
    for (const AtmCase& c : atm) {
        std::string text = std::string("v=0\r\nc=ATM NSAP 47\r\n") + c.media + "\r\n";
        if (c.message == nullptr) {
            EXPECT_EQ(read(text).result, 1) << c.media;
        } else {
            expectFailure(text, 3, c.column, c.message);
        }
    }

    // A session without a network type of its own needs IN or ATM from the caller.
    expectFailure("v=0\r\nm=audio 0 RTP/AVP 0", 2, 3, "Illegal media field", ksSDPNetNone);
    // "c=$" leaves the network open, so the caller's type is asked, and TDM doesn't say how to
    // read a media line.
    expectFailure("v=0\r\nc=$ x\r\nm=audio 0 RTP/AVP 0", 3, 3, "Illegal media field",
                  ksSDPNetTDM);
    // When the description itself says TDM, the media line is accepted whatever it holds, even
    // with an unknown media type.
    EXPECT_EQ(read("v=0\r\nc=TDM x\r\nm=whatever follows\r\n").result, 1);
}

// A number beyond the field that holds it is refused where it starts; it is
// never stored wrapped.
TEST_F(SdpParserTest, RefusesNumbersBeyondTheirFields) {
    struct Case {
        const char* line;  // line 2, after "v=0"
        // The first digit of the number, not the one that overflows: "m=audio " takes 8
        // characters, so the port is reported at 9. This differs from the IP4 parts, which are
        // reported at the digit that goes too far.
        int column;
    } cases[] = {
        {"o=- 4294967296 1 IN IP4 1.2.3.4", 5},
        {"o=- 1 99999999999999999999 IN IP4 1.2.3.4", 7},
        {"o=- 0x100000000 1 IN IP4 1.2.3.4", 5},
        {"o=- 1 0xFFFFFFFF1 IN IP4 1.2.3.4", 7},
        {"m=audio 65536 RTP/AVP 0", 9},
        {"m=audio 4294967297 RTP/AVP 0", 9},
        {"m=audio 4000 RTP/AVP 0 32768", 24},
        {"m=audio 4000 RTP/AVP 65536", 22},  // would be 0, PCMU
        {"m=audio 4000 RTP/AVP 65534", 22},  // would be -2, "$"
        {"m=image 65536 udptl t38", 9},
    };
    for (const Case& c : cases)
        expectFailure(std::string("v=0\r\n") + c.line + "\r\n", 2, c.column, "Number out of range");
    // A word of digits and letters is no number: type 0 whatever its digits.
    SdpRead r = read("v=0\r\nm=audio 4000 RTP/AVP 99999999999x\r\n");
    ASSERT_EQ(r.result, 1) << r.error;
    ASSERT_EQ(r.session().media.payloadCount, 1u);
    // The word has digits enough to overflow, but its trailing x makes it a word, so it is stored
    // as 0 like x9 in ReadsInMediaLines and is not refused.
    EXPECT_EQ(r.session().media.payloads[0].payloadType, 0);
}

// Fifty is the limit in both forms of the media line, and the fifty-first entry is a failure,
// unlike surplus attributes, which are dropped.
TEST_F(SdpParserTest, RefusesMoreThanFiftyPayloads) {
    std::string in = "v=0\r\nm=audio 0 RTP/AVP";
    std::string atm = "v=0\r\nc=ATM NSAP 47\r\nm=audio - AAL2/ITU";
    for (int i = 0; i < 50; ++i) {
        in += " 0";
        atm += " 1";
    }
    SdpRead r = read(in + "\r\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.session().media.payloadCount, 50u);
    r = read(atm + "\r\n");
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.session().media.payloadCount, 50u);
    // "m=audio 0 RTP/AVP" is 17 characters and fifty entries add 100, so the extra blank is at 118
    // and its digit at 119. The ATM line starts with 18 characters, which puts its digit at 120.
    expectFailure(in + " 0\r\n", 2, 119, "Too many payload types");
    expectFailure(atm + " 1\r\n", 3, 120, "Too many payload types");
}

TEST_F(SdpParserTest, ReadersTakeBareValuesForTheBinaryParser) {
    using mcreadertest::InputForm;
    using mcreadertest::readOnContext;
    auto session = std::make_unique<mcTsdpSession>();
    // Must be set before the call: the media reader takes the network from the session to choose
    // between a port and a circuit, and there is no c= line in this input.
    session->connection.networkType = mcSdpNetIN;
    const std::string media = "audio 4000 RTP/AVP 0 18\r\n";
    mcreadertest::ReaderRun run = readOnContext(
        media, InputForm::text, [&](mcTParseContext* ctx) { return mcSdpReadMediaLine(ctx, session.get(), 1); });
    ASSERT_EQ(run.result, 1) << run.report;
    EXPECT_EQ(session->media.payloadCount, 2u);
    // The reader stops at the line break and doesn't take it, so the caller has to step to the
    // next line itself.
    EXPECT_EQ(run.stopChar, '\r');
    EXPECT_EQ(session->presence & mcSdpHasMedia, 0);  // the caller sets it

    // Without the prefix flag the prefix is demanded.
    run = readOnContext(media, InputForm::text,
                        [&](mcTParseContext* ctx) { return mcSdpReadMediaLine(ctx, session.get(), 0); });
    EXPECT_EQ(run.result, 0);
    // The same bytes are refused at their first character, because "audio" stands where "m=" has
    // to be.
    EXPECT_EQ(run.report.substr(0, report(1, 1, "Illegal SDP structure").size()),
              report(1, 1, "Illegal SDP structure"));

    // This reader fills a bare connection record, with no session around it. The flag 0 has it
    // take the "c=" itself.
    mcTsdpConnection conn{};
    run = readOnContext("c=IN IP4 1.2.3.4\r\n", InputForm::text,
                        [&](mcTParseContext* ctx) { return mcSdpReadConnection(ctx, &conn, 0); });
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(conn.address, 0x01020304u);

    // The compact binary variant carries the version as one raw byte.
    run = readOnContext("\xFE\r\n", InputForm::text,
                        [&](mcTParseContext* ctx) { return mcSdpReadVersion(ctx, session.get(), 1); },
                        {ksSDPNetIN, nullptr, mcVariantCompact});
    ASSERT_EQ(run.result, 1);
    // The byte 0xFE is taken as a signed number, 254 - 256 = -2. Below, without the compact
    // variant in the context, the same reader takes "42" as decimal digits.
    EXPECT_EQ(session->sdpVersion, -2);
    run = readOnContext("42\r\n", InputForm::text,
                        [&](mcTParseContext* ctx) { return mcSdpReadVersion(ctx, session.get(), 1); });
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(session->sdpVersion, 42);
}

// Every truncation and many single-character changes of a rich description
// end with a result, one report on failure, the input unchanged and
// nothing read past its NUL (the fixture checks it).
TEST_F(SdpParserTest, SurvivesTruncatedAndAlteredInput) {
    // The text covers both media forms, attributes of several kinds, an image section and three
    // sessions, so that a cut or a changed character falls into as many of the readers as
    // possible.
    const std::string base =
        "v=0\r\no=- 0x1A 7 IN IP4 1.2.3.4\r\ns=-\r\nc=IN IP4 10.0.0.1\r\nt=0 0\r\nr=7d 1h 0\r\n"
        "m=audio 4000 RTP/AVP 0 4 18 97 100\r\na=rtpmap:97 AMR/8000\r\na=fmtp:97 mode-set=5\r\n"
        "a=fmtp:4 bitrate=5.3;annexa=no\r\na=rtpmap:100 RED/8000\r\na=fmtp:100 0/4\r\n"
        "a=chantouse:t1c2\r\na=sqn: 3\r\na=X-pc-csuites-rtp:62/51 60/51\r\n"
        "m=image 5000 udptl t38\r\na=T38FaxUdpEC:t38UDPFEC\r\n"
        "v=0\r\nc=ATM NSAP 47.00\r\nm=audio PORT-1/VPI-2/VCI-3/CID-4 AAL2/ITU 8\r\n"
        "v=0\r\nc=IN IP4 $\r\nm=audio $ RTP/AVP $\r\n";
    // If the unaltered text failed, the loop would mostly stop at that one fault and show nothing
    // about the rest.
    ASSERT_EQ(read(base).result, 1) << read(base).error;
    const char replacements[] = {'\0', '\r', '\n', ' ', '}', 'x', '9', '/', ':', '=', ';', '.'};
    // n is both the length of the truncated text and the index of the character replaced. It runs
    // up to the full length to include the whole text, where there is no character left to
    // replace, hence the break below.
    for (size_t n = 0; n <= base.size(); ++n) {
        SdpRead r = read(base.substr(0, n));
        if (!r.result) {
            EXPECT_FALSE(r.error.empty()) << n;
        }
        for (char c : replacements) {
            if (n == base.size()) break;
            std::string altered = base;
            altered[n] = c;
            SdpRead a = read(altered);
            if (!a.result) {
                // The replacement is printed as a number because several of them are control
                // characters.
                EXPECT_FALSE(a.error.empty()) << n << " " << int(c);
            }
            // The base has three "v=" lines, so this holds only if the third is kept out of the
            // record under damage as well.
            EXPECT_LE(a.content->sessionCount, 2u);
        }
    }
}

// The file is read in binary mode, so its line breaks reach the reader unchanged. A file that
// can't be opened gives an empty string, not an error, and the caller has to notice it.
std::string loadExample(const char* name) {
    std::ifstream in(std::string(MEGACODEC_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Offset just after the brace of the n-th "Local {" or "Remote {" (keyword).
size_t contentOffset(const std::string& text, const char* keyword, int n = 0) {
    // The search moves on from just after the brace of the match before, so n counts from 0: n = 0
    // runs the loop once and finds the first occurrence. If the keyword runs out, npos is
    // returned.
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = text.find(keyword, at);
        if (at == std::string::npos) return at;
        at = text.find('{', at) + 1;
    }
    return at;
}

TEST_F(SdpParserTest, ReadsTheDescriptionsOfTheExampleCallFlow) {
    // 03 names its fmtp payload by codec name instead of number.
    std::string t03 = loadExample("03-mgc-modify-idle-9999.txt");
    ASSERT_FALSE(t03.empty());
    // The whole message is passed with the offset where the description starts, so the reader
    // works in the middle of a larger text, as it does within a message.
    SdpRead r = read(t03, ksSDPNetIN, contentOffset(t03, "Local {"));
    EXPECT_EQ(r.result, 0);
    // Column 8 is the first character after "a=fmtp:", where a payload number must stand. Here the
    // failure is the expected result, not a fault of the example.
    EXPECT_EQ(r.error.substr(0, report(15, 8, "Illegal PayloadNum value").size()),
              report(15, 8, "Illegal PayloadNum value"));

    std::string t11 = loadExample("11-mgc-add-10003.txt");
    r = read(t11, ksSDPNetIN, contentOffset(t11, "Local {"));
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.stopChar, '}');
    // This Local descriptor offers two alternatives as two sessions, one with payload 4 and one
    // with payload 0.
    ASSERT_EQ(r.content->sessionCount, 2u);
    EXPECT_EQ(r.session(0).connection.address, mcSdpChooseAddress);
    // Address and port are both "$" here, left for the gateway to choose. They are stored as
    // mcSdpChooseAddress and -2.
    EXPECT_EQ(r.session(0).media.port, -2);
    EXPECT_EQ(r.session(0).media.payloads[0].payloadType, 4);
    ASSERT_EQ(r.session(0).attributeCount, 1u);
    EXPECT_EQ(r.session(0).attributes[0].attrType, mcSdpAttrPtime);
    EXPECT_EQ(r.session(0).attributes[0].attrValue, 30u);
    EXPECT_EQ(r.session(1).media.payloads[0].payloadType, 0);
    // The ptime of the first session must not carry over to the second.
    EXPECT_EQ(r.session(1).attributeCount, 0u);

    std::string t12 = loadExample("12-mg1-add-reply-10003.txt");
    r = read(t12, ksSDPNetIN, contentOffset(t12, "Local {"));
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.stopChar, '}');
    EXPECT_EQ(r.session().connection.address, 0x7C7C7CDEu);  // 124.124.124.222
    EXPECT_EQ(r.session().media.port, 2222);
    EXPECT_EQ(r.session().attributeCount, 1u);  // a=recvonly is not kept

    std::string t13 = loadExample("13-mgc-add-50003.txt");
    r = read(t13, ksSDPNetIN, contentOffset(t13, "Remote {"));
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.stopChar, '}');
    // The Remote description here holds the same address and port as the Local one of message 12
    // above, 0x7C7C7CDE and 2222.
    EXPECT_EQ(r.session().connection.address, 0x7C7C7CDEu);
    EXPECT_EQ(r.session().media.port, 2222);
    r = read(t13, ksSDPNetIN, contentOffset(t13, "Local {"));
    ASSERT_EQ(r.result, 1) << r.error;
    // The Local description of the same message still has "$" for its port, so two reads of one
    // text from different offsets must give different results.
    EXPECT_EQ(r.session().media.port, -2);

    std::string t14 = loadExample("14-mg2-add-reply-50003.txt");
    r = read(t14, ksSDPNetIN, contentOffset(t14, "Local {"));
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.stopChar, '}');
    EXPECT_EQ(r.session().connection.address, 0x7D7D7D6Fu);  // 125.125.125.111
    EXPECT_EQ(r.session().media.port, 1111);
}

}  // namespace

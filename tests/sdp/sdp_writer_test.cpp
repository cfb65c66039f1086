/*
 * Checks the SDP writer by filling session records by hand, writing them and comparing the exact
 * text, the character count or the reported error. The writers append to one synth context owned
 * by the fixture, so a test that writes again from scratch must first restart it, which also
 * renews the pattern used to notice writes past the end. Tests go from whole sessions to single
 * line writers, then to refused values and the size limit. The last one sends text through the
 * reader and then the writer and expects it back unchanged, which ties the two sides to the same
 * spelling and line order.
 */
#include "sdp/sdp_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/parse_utils.h"
#include "sdp/sdp_parser.h"
#include "codec/scanner.h"
#include "support/reader_fixture.h"
#include "text/synth/synth.h"

namespace {

// Passed to start() as the variant, this makes the version value come out as a single raw octet
// instead of decimal text.
constexpr int32_t kCompactVariant = 0x5A3C91D7;
// Number of pattern bytes kept behind the terminator's place; a changed one shows that a writer
// ran past the limit.
constexpr int kGuard = 16;

// All presence bits start clear, so a test has to set the bit of each line group it wants, the
// version included: a whole session without mcSdpHasVersion is refused.
mcTsdpSession emptySession() {
    mcTsdpSession s;
    std::memset(&s, 0, sizeof s);
    return s;
}

// An IN/IP4 session with an audio RTP/AVP media line on port 4000.
mcTsdpSession audioSession(std::vector<mcTsdpPayload> payloads = {}) {
    // The payload list must fit media.payloads, as the copy loop does not check the bound. Origin,
    // name, time and attributes stay out until a test adds their presence bits.
    mcTsdpSession s = emptySession();
    s.presence = mcSdpHasVersion | mcSdpHasConnection | mcSdpHasMedia;
    // The address is one 32-bit number with the first octet on top: 0x0A000001 is written as
    // 10.0.0.1.
    s.connection = {mcSdpNetIN, mcSdpAddrIP4, 0x0A000001};
    s.media.mediaType = mcSdpMediaAudio;
    s.media.protocol = mcSdpProtoRtpAvp;
    s.media.port = 4000;
    s.media.payloadCount = static_cast<uint32_t>(payloads.size());
    for (size_t i = 0; i < payloads.size(); ++i) s.media.payloads[i] = payloads[i];
    return s;
}

// Takes the type before the codec, while the record stores the codec first. For the annex codecs
// option 0 is written as "no", 1 as "yes", and 2 leaves the parameter out. The flags can mark a
// member of a redundancy list (1) or a rate that was not given (mcSdpPayloadNoRate).
mcTsdpPayload payload(int16_t type, uint32_t codec, uint8_t option = 0, uint8_t flags = 0) {
    return {codec, type, option, flags};
}

// Holds the output buffer, the error text and the context that the writers share. The context
// points into the other two, so start() has to set up all three together.
class SdpWriterTest : public ::testing::Test {
protected:
    // Gives each test an empty output with variant 0; a test that needs another offset or variant
    // calls start() again.
    void SetUp() override { start(0, 0); }

    // Restarts the output with `already` characters counted as written before.
    void start(int already, int32_t variant) {
        // Remembered so that text() can leave out the stretch that was only counted as written.
        offset_ = already;
        // Refills the guard bytes too, so damage from an earlier write cannot show up in a later
        // check.
        std::memset(buffer, 'G', sizeof buffer);
        std::memset(errorText, 0, sizeof errorText);
        // The write position and the count both move by the same amount, which keeps them in step
        // with the limit. With already at mcSynthLimit - 50, for example, a writer has 50
        // characters left.
        mcSynthInit(&ctx, buffer + already, already, errorText, nullptr, variant);
    }

    std::string text() const {
        // The length comes from the write position and not from a terminator, so a raw zero octet
        // in the compact form still counts as text.
        return std::string(buffer + offset_, static_cast<size_t>(ctx.writePos - buffer - offset_));
    }

    // The context stores the message between double quotes, so they are added here before
    // comparing. Code 1 goes with illegal values, 534 with output that is too long.
    void expectFailure(const char* message, int32_t code) {
        EXPECT_EQ(std::string("\"") + message + "\"", errorText);
        EXPECT_EQ(code, ctx.errorCode);
    }

    // Room for mcSynthLimit characters, one terminator at index mcSynthLimit, and the guard bytes
    // from mcSynthLimit + 1 on.
    char buffer[mcSynthLimit + 1 + kGuard];
    // Cleared by start(), so a message found here stems from the writes made since then.
    char errorText[64];
    // Its write position and length move on with each writer call, so without a restart a second
    // write lands behind the first.
    mcTSynthContext ctx;
    int offset_ = 0;
};

// ---- whole sessions -----------------------------------------------------------

TEST_F(SdpWriterTest, VersionOnlySession) {
    // The smallest session that is accepted. The count of 7 is made up of the leading line break
    // (2), "v=0" (3) and the closing line break (2).
    mcTsdpSession s = emptySession();
    s.presence = mcSdpHasVersion;
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ("\r\nv=0\r\n", text());
    EXPECT_EQ('\0', *ctx.writePos);  // terminated, not counted
    EXPECT_EQ(7, ctx.length);
}

TEST_F(SdpWriterTest, TypicalSessionWithOriginNameAndTime) {
    // Payload 0 has no codec and gets no line of its own. Payload 18 is G.729 by its static type,
    // so the fmtp line for option 1 is enough and no rtpmap line precedes it.
    mcTsdpSession s = audioSession({payload(0, 0), payload(18, mcCodecG729, 1)});
    // The origin line repeats the address of the connection, although the connection line itself
    // comes two lines later.
    s.presence |= mcSdpHasOrigin | mcSdpHasSessionName | mcSdpHasTime;
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ(
        "\r\nv=0\r\n"
        "o=- 0 0 IN IP4 10.0.0.1\r\n"
        "s=phone-call\r\n"
        "c=IN IP4 10.0.0.1\r\n"
        "t=0 0\r\n"
        "m=audio 4000 RTP/AVP 0 18\r\n"
        "a=fmtp:18 annexb=yes\r\n",
        text());
}

TEST_F(SdpWriterTest, OriginWithoutConnectionUsesFixedAddress) {
    mcTsdpSession s = emptySession();
    // The connection bit is clear, so no c= line follows and the zero address in the record is not
    // used for the origin.
    s.presence = mcSdpHasVersion | mcSdpHasOrigin;
    s.sessionId = 26;
    s.sessionVersion = 0xFFFFFFFFu;  // unsigned: a reader takes the value back
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ("\r\nv=0\r\no=- 26 4294967295 IN IP4 10.1.1.1\r\n", text());
}

// Every line group at once, to pin the order in which they are written.
TEST_F(SdpWriterTest, AllGroupsInFixedOrder) {
    mcTsdpSession s = audioSession({payload(8, mcCodecPCMA)});
    // Sets the ten low presence bits at once. Groups with a count of their own still write just as
    // many lines as their counts say.
    s.presence = 0x3FF;
    s.sdpVersion = 1;
    s.sessionId = 1;
    s.sessionVersion = 2;
    s.attributeCount = 2;
    s.attributes[0] = {mcSdpAttrPtime, 20};
    s.attributes[1] = {mcSdpAttrSilenceSupp, 0};
    s.imagePort = 6000;
    s.t38AttributeCount = 1;
    s.t38Attributes[0] = {mcSdpT38FaxMaxDatagram, 272, 0, 0};
    // The security group is present, but the secret and RTCP bits are clear, so the RTP suites are
    // the one security line in the result.
    s.cryptoFlags = mcSdpRtpSuitesValid;
    s.rtpSuiteCount = 1;
    // A suite is two octets, written as two hexadecimal pairs with a slash between them: 0x62 and
    // 0x51 give 62/51.
    s.rtpSuites[0][0] = 0x62;
    s.rtpSuites[0][1] = 0x51;
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ(
        "\r\nv=1\r\n"
        "o=- 1 2 IN IP4 10.0.0.1\r\n"
        "s=phone-call\r\n"
        "c=IN IP4 10.0.0.1\r\n"
        "t=0 0\r\n"
        "m=audio 4000 RTP/AVP 8\r\n"
        "a=ptime:20\r\n"
        "a=silencesupp:off - - - -\r\n"
        "m=image 6000 udptl t38\r\n"
        "a=T38FaxMaxDatagram:272\r\n"
        "a=X-pc-csuites-rtp:62/51\r\n",
        text());
}

// Each session brings its own leading line break, so the end of one and the start of the next
// together make an empty line.
TEST_F(SdpWriterTest, ContentWritesSessionsBackToBack) {
    mcTsdpContent content;
    std::memset(&content, 0, sizeof content);
    content.sessionCount = 2;
    content.sessions[0].presence = mcSdpHasVersion;
    content.sessions[1].presence = mcSdpHasVersion;
    content.sessions[1].sdpVersion = 2;
    ASSERT_EQ(1, mcWriteSdpContent(&ctx, &content));
    EXPECT_EQ("\r\nv=0\r\n\r\nv=2\r\n", text());

    for (uint32_t none : {0u, 0xFFFFFFFFu}) {  // zero or negative: nothing
        // The two sessions above are still filled in, so the empty output shows that the count
        // alone decides.
        start(0, 0);
        content.sessionCount = none;
        ASSERT_EQ(1, mcWriteSdpContent(&ctx, &content));
        EXPECT_EQ("", text());
    }
}

TEST_F(SdpWriterTest, RecordIsOnlyRead) {
    // Picks payloads that need derived text: an AMR mode set, a RED payload and a member of its
    // list. A writer that used the record as scratch space for them would be noticed.
    mcTsdpSession s = audioSession({payload(97, 41), payload(100, mcCodecRED), payload(0, 2, 0, 1)});
    s.presence = 0x3FF;
    s.attributeCount = 1;
    s.attributes[0] = {mcSdpAttrChanToUse, 0x00010002};
    s.cryptoFlags = mcSdpSecretValid | mcSdpRtcpSuitesValid;
    std::strcpy(s.secret, "abc");
    unsigned char copy[sizeof s];
    // The copy is taken after the last change to the record. It compares raw bytes, so unused
    // fields and padding are covered as well.
    std::memcpy(copy, &s, sizeof s);
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ(0, std::memcmp(copy, &s, sizeof s));
}

// ---- line writers -------------------------------------------------------------

TEST_F(SdpWriterTest, VersionValueAndCompactOctet) {
    mcTsdpSession s = emptySession();
    // A whole session with a negative version is refused, see IllegalValuesFail; the value writer
    // called alone writes the sign as it is.
    s.sdpVersion = -3;
    // The last argument chooses the form: 0 writes the bare value, 1 adds the line letter in front
    // and the line break behind.
    ASSERT_EQ(1, mcWriteSdpVersion(&ctx, &s, 0));
    EXPECT_EQ("-3", text());

    start(0, kCompactVariant);
    s.sdpVersion = 0;
    ASSERT_EQ(1, mcWriteSdpVersion(&ctx, &s, 0));
    // Built with an explicit length, because a string made from a literal "\0" would be empty and
    // would match missing output.
    EXPECT_EQ(std::string(1, '\0'), text());  // one raw octet, even a zero
    EXPECT_EQ(1, ctx.length);
}

TEST_F(SdpWriterTest, ConnectionValues) {
    struct Case {
        mcTsdpConnection connection;
        const char* value;
    };
    // The address 0xFFFFFFFE has the bits of -2, the number that ports and payload types also use
    // for "choose", and it is written as "$". Outside IN the address itself is not written: it
    // shows as "-", or as "$" for the choose value.
    const Case cases[] = {
        {{mcSdpNetIN, mcSdpAddrIP4, 0x0A000001}, "IN IP4 10.0.0.1"},
        {{mcSdpNetIN, mcSdpAddrIP4, 0xFFFFFFFEu}, "IN IP4 $"},
        {{mcSdpNetIN, mcSdpAddrChoose, 0}, "IN $ -"},
        {{mcSdpNetChoose, mcSdpAddrNone, 0}, "$ - -"},
        {{mcSdpNetNone, mcSdpAddrNone, 0}, "- - -"},
        {{mcSdpNetATM, mcSdpAddrNSAP, 0}, "ATM NSAP -"},
        {{mcSdpNetATM, mcSdpAddrE164, 0}, "ATM E164 -"},
        {{mcSdpNetATM, mcSdpAddrGWID, 0}, "ATM GWID -"},
        {{mcSdpNetATM, mcSdpAddrChoose, 0}, "ATM $ -"},
        {{mcSdpNetATM, mcSdpAddrNSAP, mcSdpChooseAddress}, "ATM NSAP $"},
        {{mcSdpNetTDM, mcSdpAddrNULL, 0}, "TDM NULL -"},
        {{mcSdpNetLOCAL, mcSdpAddrEPN, 0}, "LOCAL EPN -"},
    };
    for (const Case& c : cases) {
        start(0, 0);
        ASSERT_EQ(1, mcWriteSdpConnection(&ctx, &c.connection, 0)) << c.value;
        EXPECT_EQ(c.value, text());
        // Same record again as a full line, on a fresh output so that the bare value just written
        // does not precede it.
        start(0, 0);
        ASSERT_EQ(1, mcWriteSdpConnection(&ctx, &c.connection, 1)) << c.value;
        EXPECT_EQ(std::string("c=") + c.value + "\r\n", text());
    }

    // Connections the reader does not give back: it keeps an address for IN
    // only, sets the address type itself for "$", "-", TDM and LOCAL, and
    // refuses TN and an IN address type other than IP4.
    const struct {
        // The TN entry has a nonzero address and an IPv6 type as well, yet the network type is
        // what gets reported, so that check has to come first.
        mcTsdpConnection connection;
        const char* message;
    } refused[] = {
        {{mcSdpNetChoose, mcSdpAddrChoose, 0}, "Illegal address type"},
        {{mcSdpNetNone, mcSdpAddrNone, 0x0A000001}, "Illegal address type"},
        {{mcSdpNetATM, mcSdpAddrNSAP, 4}, "Illegal address type"},
        {{mcSdpNetATM, mcSdpAddrIP4, 0}, "Illegal address type"},
        {{mcSdpNetTN, mcSdpAddrIP6, 0xFF000102u}, "Illegal network type"},
        {{mcSdpNetTDM, mcSdpAddrNULL, 5}, "Illegal address type"},
        {{mcSdpNetLOCAL, mcSdpAddrGRP, 0}, "Illegal address type"},
        {{mcSdpNetIN, mcSdpAddrIP6, 0}, "Illegal address type"},
    };
    for (const auto& c : refused) {
        // The restart also clears the error text, so the message of the previous entry cannot
        // satisfy this one.
        start(0, 0);
        EXPECT_EQ(0, mcWriteSdpConnection(&ctx, &c.connection, 1)) << c.message;
        expectFailure(c.message, 1);
    }
}

TEST_F(SdpWriterTest, MediaLineValues) {
    struct Case {
        const char* name;
        mcTsdpSession session;
        const char* value;
    };
    // IN session with the given port, transport and payloads; the media type stays audio unless
    // the caller changes it afterwards.
    auto in = [](int32_t port, uint32_t protocol, std::vector<mcTsdpPayload> payloads) {
        mcTsdpSession s = audioSession(payloads);
        s.media.port = port;
        s.media.protocol = protocol;
        return s;
    };
    // ATM session in which the flags decide whether circuit parts are written: 7 writes VPI, VCI
    // and CID, 0 writes "-" whatever numbers are stored. The flags come first here but last in the
    // record.
    auto atm = [](uint8_t flags, uint16_t vpi, uint16_t vci, uint8_t cid, uint32_t protocol,
                  std::vector<mcTsdpPayload> payloads) {
        mcTsdpSession s = audioSession(payloads);
        s.connection = {mcSdpNetATM, mcSdpAddrNSAP, 0};
        s.media.atm = {vpi, vci, cid, flags};
        s.media.protocol = protocol;
        return s;
    };
    // Port 0 is accepted here, while IllegalValuesFail has 80 and 1023 refused and the image case
    // below passes with 1024.
    mcTsdpSession video = in(0, mcSdpProtoUdp, {});
    video.media.mediaType = mcSdpMediaVideo;
    // An image media line is written for the T.38 transport without payloads; another transport or
    // a payload in the list makes it fail.
    mcTsdpSession image = in(1024, mcSdpProtoUdptlT38, {});
    image.media.mediaType = mcSdpMediaImage;
    mcTsdpSession control = in(65535, mcSdpProtoRtpAvp, {});
    control.media.mediaType = mcSdpMediaControl;

    // An empty payload list looks different for each transport: RTP/AVP and UDP keep the blank
    // after the transport, T.38 ends without one, and AAL2/ITU puts "-" in its place. Port -2 is
    // written as "$".
    const Case cases[] = {
        {"payload list", in(4000, mcSdpProtoRtpAvp, {payload(0, 0), payload(18, 0)}),
         "audio 4000 RTP/AVP 0 18"},
        {"choose port and payload", in(-2, mcSdpProtoRtpAvp, {payload(-2, 0)}),
         "audio $ RTP/AVP $"},
        {"no payloads keeps the blank", in(4000, mcSdpProtoRtpAvp, {}), "audio 4000 RTP/AVP "},
        {"udp port 0", video, "video 0 UDP "},
        {"t38 without payloads", image, "image 1024 udptl t38"},
        {"t38 payload set apart", in(5000, mcSdpProtoUdptlT38, {payload(0, 0)}),
         "audio 5000 udptl t38 0"},
        {"highest port", control, "control 65535 RTP/AVP "},
        {"atm all parts", atm(7, 31, 100, 7, mcSdpProtoAal2Itu, {payload(8, 0), payload(0, 0)}),
         "audio PORT-0/VPI-31/VCI-100/CID-7 AAL2/ITU 8 0"},
        {"atm other transport", atm(7, 31, 100, 7, mcSdpProtoOther, {}), "audio PORT-0/VPI-31/VCI-100/CID-7 -"},
        // The forms the reader takes for no circuit and no payloads.
        {"atm nothing given", atm(0, 1, 2, 3, mcSdpProtoAal2Itu, {}), "audio - AAL2/ITU -"},
    };
    for (const Case& c : cases) {
        start(0, 0);
        // With 0 as the last argument neither "m=" nor the payload lines are written, so the
        // expected values are the bare media value.
        ASSERT_EQ(1, mcWriteSdpMedia(&ctx, &c.session, 0)) << c.name;
        EXPECT_EQ(c.value, text()) << c.name;
    }
}

// The rtpmap/atmmap and fmtp lines that follow a full media line.
TEST_F(SdpWriterTest, PayloadLines) {
    struct Case {
        const char* name;
        std::vector<mcTsdpPayload> payloads;
        uint8_t anyRate;
        // Expected text after the media line, empty when no payload needs a line.
        const char* lines;
    };
    // Some codec numbers carry the rate themselves: 41 is AMR with mode set 5, 24 is X-BRISKVOX
    // with mode set 2. mcSdpPayloadNoRate drops the parameter for the AMR0, Briskvox0 and G.723
    // 6.3 variants, but 41 and G.723 5.3 are still told. In the RED case payload 13 lacks the list
    // flag, so the list reads 0/8.
    const Case cases[] = {
        {"static type without codec", {payload(0, 0)}, 0, ""},
        {"static type with plain codec", {payload(8, mcCodecPCMA)}, 0, ""},
        // A codec no line named gets no line: "UNKNOWN" would name one.
        {"dynamic type without codec", {payload(96, 0)}, 0, ""},
        {"choose type with codec", {payload(-2, mcCodecG729, 1)}, 0, ""},
        {"unrecognised codec", {payload(96, mcCodecNotRecognised)}, 0, ""},
        {"amr mode set", {payload(97, 41)}, 0,
         "a=rtpmap:97 AMR/8000/1\r\na=fmtp:97 mode-set=5\r\n"},
        {"amr any rate", {payload(97, 41)}, 1,
         "a=rtpmap:97 AMR/8000/1\r\na=fmtp:97 mode-set=*\r\n"},
        {"briskvox mode set ignores any rate", {payload(100, 24)}, 1,
         "a=rtpmap:100 X-BRISKVOX/8000/1\r\na=fmtp:100 mode-set=2\r\n"},
        // A mode set or bitrate not given is not written, also when another
        // payload of the session gave "*".
        {"amr mode set not given", {payload(97, mcCodecAMR0, 2, mcSdpPayloadNoRate)}, 1, "a=rtpmap:97 AMR/8000/1\r\n"},
        {"briskvox mode set not given", {payload(100, mcCodecBriskvox0, 2, mcSdpPayloadNoRate)}, 0,
         "a=rtpmap:100 X-BRISKVOX/8000/1\r\n"},
        {"other amr variant tells its mode set", {payload(97, 41, 2, mcSdpPayloadNoRate)}, 0,
         "a=rtpmap:97 AMR/8000/1\r\na=fmtp:97 mode-set=5\r\n"},
        {"g723 without fmtp parameters", {payload(4, mcCodecG723_63, 2, mcSdpPayloadNoRate)}, 0,
         "a=rtpmap:4 G723/8000/1\r\n"},
        {"g723 annex without bitrate", {payload(4, mcCodecG723_63, 1, mcSdpPayloadNoRate)}, 1,
         "a=rtpmap:4 G723/8000/1\r\na=fmtp:4 annexa=yes\r\n"},
        {"g723 bitrate without annex", {payload(4, mcCodecG723_63, 2)}, 0,
         "a=rtpmap:4 G723/8000/1\r\na=fmtp:4 bitrate=6.3\r\n"},
        {"g723 low rate is always told", {payload(4, mcCodecG723_53, 0, mcSdpPayloadNoRate)}, 0,
         "a=rtpmap:4 G723/8000/1\r\na=fmtp:4 bitrate=5.3;annexa=no\r\n"},
        {"telephone event", {payload(101, mcCodecTelephoneEvent)}, 0,
         "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15,144-159\r\n"},
        {"g723 high rate", {payload(4, mcCodecG723_63, 1)}, 0,
         "a=rtpmap:4 G723/8000/1\r\na=fmtp:4 bitrate=6.3;annexa=yes\r\n"},
        {"g723 low rate", {payload(4, mcCodecG723_53, 0)}, 0,
         "a=rtpmap:4 G723/8000/1\r\na=fmtp:4 bitrate=5.3;annexa=no\r\n"},
        {"g723 any rate", {payload(4, mcCodecG723_53, 0)}, 1,
         "a=rtpmap:4 G723/8000/1\r\na=fmtp:4 bitrate=*;annexa=no\r\n"},
        {"g723 type 4 without codec", {payload(4, 0)}, 0, ""},
        {"g729 annex not given", {payload(18, mcCodecG729, 2)}, 0, ""},
        {"g729 annex no", {payload(18, mcCodecG729, 0)}, 0, "a=fmtp:18 annexb=no\r\n"},
        // The reader names the codec of a static type other than 4 by its
        // rtpmap line only (18 by its fmtp line as G.729): an fmtp line of
        // another codec needs the rtpmap line, or it is read for no codec.
        {"static type of another codec with fmtp", {payload(3, mcCodecG729, 0)}, 0,
         "a=rtpmap:3 G729/8000/1\r\na=fmtp:3 annexb=no\r\n"},
        {"g729e on type 18", {payload(18, mcCodecG729E, 1)}, 0,
         "a=rtpmap:18 G729E/8000/1\r\na=fmtp:18 annexb=yes\r\n"},
        {"static telephone event", {payload(13, mcCodecTelephoneEvent)}, 0,
         "a=rtpmap:13 telephone-event/8000\r\na=fmtp:13 0-15,144-159\r\n"},
        {"static type of another codec without fmtp", {payload(3, mcCodecG729, 2)}, 0, ""},
        {"g729e", {payload(96, mcCodecG729E, 1)}, 0,
         "a=rtpmap:96 G729E/8000/1\r\na=fmtp:96 annexb=yes\r\n"},
        {"g727 name", {payload(110, 8)}, 0, "a=rtpmap:110 X-G727-24-16/8000/1\r\n"},
        {"image t38 name", {payload(120, mcCodecImageT38)}, 0, "a=rtpmap:120 Image/T38/8000/1\r\n"},
        {"red list",
         {payload(100, mcCodecRED), payload(0, 0, 0, 1), payload(13, 0), payload(8, 0, 0, 1)},
         0, "a=rtpmap:100 RED/8000\r\na=fmtp:100 0/8\r\n"},
        {"red without list", {payload(100, mcCodecRED)}, 0, "a=rtpmap:100 RED/8000\r\n"},
        {"lines in payload order", {payload(101, mcCodecTelephoneEvent), payload(96, mcCodecCN)}, 0,
         "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15,144-159\r\n"
         "a=rtpmap:96 CN/8000/1\r\n"},
    };
    for (const Case& c : cases) {
        start(0, 0);
        mcTsdpSession s = audioSession(c.payloads);
        // Session-wide switch that turns an AMR mode set or a G.723 bitrate into "*"; the
        // X-BRISKVOX mode set keeps its number.
        s.anyRate = c.anyRate;
        ASSERT_EQ(1, mcWriteSdpMedia(&ctx, &s, 1)) << c.name;
        const std::string all = text();
        const size_t lineEnd = all.find("\r\n");
        // Must stop the test when no line end was found: npos + 2 wraps round to 1, and the
        // substring below would then start inside the media line.
        ASSERT_NE(std::string::npos, lineEnd) << c.name;
        // The media line is cut off before comparing, since MediaLineValues covers its content.
        EXPECT_EQ(c.lines, all.substr(lineEnd + 2)) << c.name;
    }
}

// On an ATM connection with AAL2/ITU the codec line is called atmmap instead of rtpmap, while the
// fmtp line keeps its name and its parameters.
TEST_F(SdpWriterTest, AtmPayloadsUseAtmmap) {
    mcTsdpSession s = audioSession({payload(96, mcCodecTelephoneEvent)});
    s.connection = {mcSdpNetATM, mcSdpAddrNSAP, 0};
    s.media.protocol = mcSdpProtoAal2Itu;
    // The order is VPI, VCI, CID, flags. All three parts are marked as given, because a circuit
    // with just the VCI marked is refused.
    s.media.atm = {1, 5, 2, mcSdpAtmVpiGiven | mcSdpAtmVciGiven | mcSdpAtmCidGiven};
    ASSERT_EQ(1, mcWriteSdpMedia(&ctx, &s, 1));
    EXPECT_EQ(
        "m=audio PORT-0/VPI-1/VCI-5/CID-2 AAL2/ITU 96\r\n"
        "a=atmmap:96 telephone-event/8000\r\n"
        "a=fmtp:96 0-15,144-159\r\n",
        text());
}

TEST_F(SdpWriterTest, GenericAttributes) {
    struct Case {
        mcTsdpAttribute attribute;
        const char* value;
    };
    // The channel attribute packs two numbers into 32 bits, the high half after "t" and the low
    // half after "c": 12 * 65536 + 5 gives t12c5. The factor 40000u has to be unsigned, as the
    // result 2621505535 is beyond a signed 32-bit integer. The sqn value alone has a blank after
    // its colon.
    const Case cases[] = {
        {{mcSdpAttrSilenceSupp, 1}, "silencesupp:on - - - -"},
        {{mcSdpAttrSilenceSupp, 0}, "silencesupp:off - - - -"},
        {{mcSdpAttrChanToUse, 12u * 65536 + 5}, "chantouse:t12c5"},
        {{mcSdpAttrChanToUse, 40000u * 65536 + 65535}, "chantouse:t40000c65535"},
        {{mcSdpAttrMaxConfUsers, 3}, "maxconfusers:3"},
        {{mcSdpAttrConfUserType, 4}, "confusertype:4"},
        {{mcSdpAttrPtime, 20}, "ptime:20"},
        {{mcSdpAttrMaxPtime, 4294967295u}, "maxptime:4294967295"},
        {{mcSdpAttrSqn, 7}, "sqn: 7"},
    };
    for (const Case& c : cases) {
        start(0, 0);
        ASSERT_EQ(1, mcWriteSdpAttribute(&ctx, &c.attribute, 0)) << c.value;
        EXPECT_EQ(c.value, text());
        start(0, 0);
        ASSERT_EQ(1, mcWriteSdpAttribute(&ctx, &c.attribute, 1)) << c.value;
        EXPECT_EQ(std::string("a=") + c.value + "\r\n", text());
    }
    // A type without a name would read as an unknown attribute and be lost.
    for (const mcTsdpAttribute attribute : {mcTsdpAttribute{77, 5}, mcTsdpAttribute{0, 1}, mcTsdpAttribute{8, 1}}) {
        // Run for types 77, 0 and 8, so both a number far outside the names and a gap near them
        // are refused.
        start(0, 0);
        EXPECT_EQ(0, mcWriteSdpAttribute(&ctx, &attribute, 1)) << attribute.attrType;
        expectFailure("Illegal SDP attribute", 1);
    }
}

TEST_F(SdpWriterTest, ImageMediaAndT38Attributes) {
    mcTsdpSession s = emptySession();
    s.presence = mcSdpHasVersion | mcSdpHasImageMedia | mcSdpHasT38Attributes;
    s.imagePort = -2;
    s.t38AttributeCount = 2;
    // The third value picks the capability: 0 describes audio over RTP/AVP and lists the image
    // payload types, 6 describes T.38. The second value is the number written after "cdsc:".
    s.t38Attributes[0] = {mcSdpT38Cdsc, 1, 0, 0};
    s.t38Attributes[1] = {mcSdpT38Cdsc, 2, 6, 0};
    s.imagePayloadCount = 3;
    s.imagePayloads[0] = payload(0, 0);
    // Codec 36 is AMR as well. Its rtpmap and fmtp lines come after all the T.38 attributes, and
    // imageAnyRate turns its mode set into "*".
    s.imagePayloads[1] = payload(97, 36);
    s.imagePayloads[2] = payload(100, mcCodecRED);  // no redundancy list of its own
    s.imageAnyRate = 1;
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ(
        "\r\nv=0\r\nm=image $ udptl t38\r\n"
        "a=cdsc: 1 audio RTP/AVP 0 97 100\r\n"
        "a=cdsc: 2 image udptl t38\r\n"
        "a=rtpmap:97 AMR/8000/1\r\n"
        "a=fmtp:97 mode-set=*\r\n",
        text());

    start(0, 0);
    // Without the image media bit the attributes are still written, directly behind the version
    // line.
    s.presence = mcSdpHasVersion | mcSdpHasT38Attributes;
    s.t38AttributeCount = 3;
    // Cleared because the payloads from the first part are still stored and would add their codec
    // lines to the output.
    s.imagePayloadCount = 0;
    s.t38Attributes[0] = {mcSdpT38Sqn, 0, 0, 0};
    // For the error correction attribute 128 is written as t38UDPFEC and 0 as t38UDPRedundancy.
    s.t38Attributes[1] = {mcSdpT38FaxUdpEC, 128, 0, 0};
    s.t38Attributes[2] = {mcSdpT38FaxUdpEC, 0, 0, 0};
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ("\r\nv=0\r\na=sqn: 0\r\na=T38FaxUdpEC:t38UDPFEC\r\na=T38FaxUdpEC:t38UDPRedundancy\r\n",
              text());

    start(0, 0);
    s.t38AttributeCount = 2;
    s.t38Attributes[0] = {mcSdpT38FaxMaxBuffer, 200, 0, 0};
    s.t38Attributes[1] = {mcSdpT38FaxMaxDatagram, 72, 0, 0};
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ("\r\nv=0\r\na=T38FaxMaxBuffer:200\r\na=T38FaxMaxDatagram:72\r\n", text());

    // A type without a name, or a capability of another kind, would leave an
    // empty attribute that is lost.
    for (const mcTsdpT38Attribute attribute : {mcTsdpT38Attribute{55, 1, 0, 0}, mcTsdpT38Attribute{mcSdpT38Cdsc, 3, 1, 0}}) {
        start(0, 0);
        // The presence bits set above still stand, so this one attribute is all that follows the
        // version line.
        s.t38AttributeCount = 1;
        s.t38Attributes[0] = attribute;
        EXPECT_EQ(0, mcWriteSdpSession(&ctx, &s)) << attribute.attrType;
        expectFailure("Illegal T38 attribute", 1);
    }
}

TEST_F(SdpWriterTest, PacketCableLines) {
    mcTsdpSession s = emptySession();
    s.presence = mcSdpHasVersion | mcSdpHasSecurity;
    s.cryptoFlags = mcSdpSecretValid | mcSdpRtcpSuitesValid | mcSdpRtpSuitesValid;
    // '@' selects the base64 form of the secret line, and 0, used further down, the clear form.
    s.secretEncoding = '@';
    std::strcpy(s.secret, "c2VjcmV0");
    // The RTCP suites are marked as valid but there are none, so their line is still written and
    // ends after the colon.
    s.rtcpSuiteCount = 0;
    s.rtpSuiteCount = 2;
    const uint8_t suites[2][2] = {{0x62, 0x51}, {0x60, 0x51}};
    std::memcpy(s.rtpSuites, suites, sizeof suites);
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ(
        "\r\nv=0\r\na=x-pc-secret:base64:c2VjcmV0\r\n"
        "a=X-pc-csuites-rtcp:\r\n"
        "a=X-pc-csuites-rtp:62/51 60/51\r\n",
        text());

    // A clear secret that fills its field without a terminator stops at the field's end.
    start(0, 0);
    s.cryptoFlags = mcSdpSecretValid;
    s.secretEncoding = 0;
    // Overwrites the terminator left by the strcpy above as well, so nothing but the field size
    // can end the copy.
    std::memset(s.secret, 'k', sizeof s.secret);
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ("\r\nv=0\r\na=x-pc-secret:clear:" + std::string(mcSdpSecretSize, 'k') + "\r\n", text());
}

// ---- failures ------------------------------------------------------------------

TEST_F(SdpWriterTest, IllegalValuesFail) {
    struct Case {
        const char* message;
        mcTsdpSession session;
    };
    // Builds a session that is legal as it stands and lets the caller spoil it, so the failure can
    // be put down to that change.
    auto with = [](auto change) {
        mcTsdpSession s = audioSession({payload(0, 0)});
        change(s);
        return s;
    };
    const Case cases[] = {
        {"Illegal network type", with([](mcTsdpSession& s) { s.connection.networkType = 7; })},
        {"Illegal address type", with([](mcTsdpSession& s) { s.connection.addressType = 10; })},
        {"Illegal media type", with([](mcTsdpSession& s) { s.media.mediaType = mcSdpMediaNone; })},
        {"Illegal media type", with([](mcTsdpSession& s) { s.media.mediaType = 7; })},
        {"Illegal port number", with([](mcTsdpSession& s) { s.media.port = 80; })},
        {"Illegal port number", with([](mcTsdpSession& s) { s.media.port = 1023; })},
        {"Illegal port number", with([](mcTsdpSession& s) { s.media.port = 65536; })},
        {"Illegal port number", with([](mcTsdpSession& s) { s.media.port = -1; })},
        {"Unsupported protocol", with([](mcTsdpSession& s) { s.media.protocol = mcSdpProtoAal2Itu; })},
        {"Unsupported protocol", with([](mcTsdpSession& s) { s.media.protocol = mcSdpProtoOther; })},
        {"Unknown network", with([](mcTsdpSession& s) {
             // Clearing the bit leaves out the connection line, so the media writer is the first
             // to judge the network type.
             s.presence &= ~mcSdpHasConnection;
             s.connection.networkType = mcSdpNetTDM;
         })},
        {"Too many payload types", with([](mcTsdpSession& s) { s.media.payloadCount = 51; })},
        {"Too many SDP attributes", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasAttributes;
             // One above the four attributes that SizeLimitInEveryLineWriter writes. The other
             // counts are chosen alike: 4 T.38 attributes against 3, 51 image payloads against 50,
             // 6 suites against 5.
             s.attributeCount = 5;
         })},
        {"Too many T38 attributes", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasT38Attributes;
             s.t38AttributeCount = 4;
         })},
        {"Too many payload types", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasT38Attributes;
             s.imagePayloadCount = 51;
         })},
        {"Too many cipher suites", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasSecurity;
             s.cryptoFlags = mcSdpRtpSuitesValid;
             s.rtpSuiteCount = 6;
         })},
        // Values no reader takes back.
        {"Illegal payload type", with([](mcTsdpSession& s) { s.media.payloads[0].payloadType = -7; })},
        {"Illegal fmtp option", with([](mcTsdpSession& s) { s.media.payloads[0] = payload(18, mcCodecG729, 3); })},
        {"Illegal image media line", with([](mcTsdpSession& s) { s.media.mediaType = mcSdpMediaImage; })},
        {"Illegal image media line", with([](mcTsdpSession& s) {
             s.media.mediaType = mcSdpMediaImage;
             // The transport now fits an image line, so the payload that audioSession got above is
             // what remains to be refused.
             s.media.protocol = mcSdpProtoUdptlT38;
         })},
        {"Illegal port number", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasImageMedia;
             s.imagePort = -1;
         })},
        {"Illegal port number", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasImageMedia;
             s.imagePort = 65536;
         })},
        {"Illegal sqn value", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasAttributes;
             s.attributeCount = 1;
             s.attributes[0] = {mcSdpAttrSqn, 10};
         })},
        {"Missing SDP version", with([](mcTsdpSession& s) { s.presence &= ~mcSdpHasVersion; })},
        {"Illegal SDP version", with([](mcTsdpSession& s) { s.sdpVersion = -1; })},
        {"Illegal secret", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasSecurity;
             s.cryptoFlags = mcSdpSecretValid;
             // A line break inside the secret would end the attribute line and make the rest read
             // as a second connection line.
             std::strcpy(s.secret, "abc\r\nc=IN IP4 6.6.6.6");
         })},
        {"Illegal secret", with([](mcTsdpSession& s) {
             s.presence |= mcSdpHasSecurity;
             s.cryptoFlags = mcSdpSecretValid;
             // Has no line break, so the refusal must rest on the other characters, such as the
             // braces.
             std::strcpy(s.secret, "abc}}T=666{");
         })},
        {"Illegal ATM circuit", with([](mcTsdpSession& s) {
             s.connection = {mcSdpNetATM, mcSdpAddrNSAP, 0};
             s.media.protocol = mcSdpProtoAal2Itu;
             // Marks the VCI as given but neither VPI nor CID; MediaLineValues shows that all
             // parts or none are accepted.
             s.media.atm = {0, 5, 0, mcSdpAtmVciGiven};
         })},
        // A VPI is read in at most four decimal or three hexadecimal digits.
        {"Illegal ATM circuit", with([](mcTsdpSession& s) {
             s.connection = {mcSdpNetATM, mcSdpAddrNSAP, 0};
             s.media.protocol = mcSdpProtoAal2Itu;
             // 10000 is 0x2710, so it takes five decimal or four hexadecimal digits and fits
             // neither form.
             s.media.atm = {10000, 5, 0, mcSdpAtmVpiGiven | mcSdpAtmVciGiven | mcSdpAtmCidGiven};
         })},
        {"Unsupported protocol", with([](mcTsdpSession& s) {
             s.connection = {mcSdpNetATM, mcSdpAddrNSAP, 0};
             s.media.protocol = mcSdpProtoOther;
             // The unnamed transport is written when a circuit is given, see MediaLineValues; with
             // no circuit it is refused.
             s.media.atm = {};
         })},
        {"Illegal payload type", with([](mcTsdpSession& s) {
             s.connection = {mcSdpNetATM, mcSdpAddrNSAP, 0};
             s.media.protocol = mcSdpProtoAal2Itu;
             s.media.atm = {};
             s.media.payloads[0].payloadType = 256;
         })},
    };
    for (const Case& c : cases) {
        start(0, 0);
        EXPECT_EQ(0, mcWriteSdpSession(&ctx, &c.session)) << c.message;
        expectFailure(c.message, 1);
    }
}

TEST_F(SdpWriterTest, FirstFailureEndsTheSession) {
    // The origin line carries the illegal connection first; nothing follows it.
    mcTsdpSession s = audioSession({payload(0, 0)});
    // The origin line is written before the connection line and uses the same record, so it is the
    // first to meet the bad address type.
    s.presence |= mcSdpHasOrigin | mcSdpHasTime;
    s.connection.addressType = 12;
    EXPECT_EQ(0, mcWriteSdpSession(&ctx, &s));
    expectFailure("Illegal address type", 1);
    // Pieces written before the failure stay in the output, here up to the network type. A caller
    // has to go by the result and not by the text.
    EXPECT_EQ("\r\nv=0\r\no=- 0 0 IN ", text());
}

TEST_F(SdpWriterTest, ContentWithTooManySessionsFails) {
    mcTsdpContent content;
    std::memset(&content, 0, sizeof content);
    // Two sessions are written by the test above. The count is checked before any output, which is
    // why the length stays 0.
    content.sessionCount = 3;
    EXPECT_EQ(0, mcWriteSdpContent(&ctx, &content));
    expectFailure("Too many SDP sessions", 1);
    EXPECT_EQ(0, ctx.length);
}

// A session placed after text already counted: it fits exactly at the limit,
// and one character more fails without touching the buffer past its end.
TEST_F(SdpWriterTest, SizeLimitIsExact) {
    mcTsdpSession s = audioSession({payload(0, 0)});
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    // Measured instead of fixed, so the test follows changes in the text. For this session it
    // comes to 50 characters.
    const int sessionLength = ctx.length;
    start(mcSynthLimit - sessionLength, 0);
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    EXPECT_EQ(mcSynthLimit, ctx.length);
    // At the exact limit the terminator lands on index mcSynthLimit, the one extra place the
    // buffer has for it.
    EXPECT_EQ('\0', buffer[mcSynthLimit]);

    // Leaves 49 places for 50 characters. The closing line break needs two and finds one, so
    // neither of its characters is written.
    start(mcSynthLimit - sessionLength + 1, 0);
    EXPECT_EQ(0, mcWriteSdpSession(&ctx, &s));
    expectFailure("Response exceeded maximum transport PDU", 534);
    EXPECT_LE(ctx.length, mcSynthLimit);
    // Starts behind the terminator's place, which may rightly have been written.
    for (int i = mcSynthLimit + 1; i < mcSynthLimit + 1 + kGuard; ++i) {
        ASSERT_EQ('G', buffer[i]) << i;
    }
    // The line that would cross the limit was refused whole.
    EXPECT_EQ("\r\nv=0\r\nc=IN IP4 10.0.0.1\r\nm=audio 4000 RTP/AVP 0", text());
}

TEST_F(SdpWriterTest, SizeLimitInEveryLineWriter) {
    // Each writer stops at the limit, whichever piece crosses it.
    mcTsdpSession s = audioSession({payload(97, 41), payload(100, mcCodecRED), payload(0, 0, 0, 1)});
    s.presence = 0x3FF;
    s.attributeCount = 4;
    // Both halves at 65535 give t65535c65535, the longest form of this attribute.
    for (auto& a : s.attributes) a = {mcSdpAttrChanToUse, 0xFFFFFFFFu};
    s.t38AttributeCount = 3;
    s.t38Attributes[0] = {mcSdpT38Cdsc, 1, 0, 0};
    s.t38Attributes[1] = {mcSdpT38Sqn, 5, 0, 0};
    s.t38Attributes[2] = {mcSdpT38FaxMaxBuffer, 200, 0, 0};
    s.imagePayloadCount = 50;
    for (auto& p : s.imagePayloads) p = payload(120, 36);
    s.cryptoFlags = 0x0E;
    // Fills the field to its end, which gives the longest secret line and no terminator to stop
    // at.
    std::memset(s.secret, 'k', sizeof s.secret);
    s.rtcpSuiteCount = s.rtpSuiteCount = 5;

    // This uncut write proves that the record is legal, so a failure in the loop can only come
    // from the size. It also gives the length the loop works with.
    ASSERT_EQ(1, mcWriteSdpSession(&ctx, &s));
    const int full = ctx.length;
    // Keeps the start offset in the loop above zero.
    ASSERT_LT(full, mcSynthLimit);
    // Leaves from full - 1 places down to none, so the limit falls once on every character of the
    // session. Assertions are used inside so that the first bad cut ends the test instead of
    // flooding the output.
    for (int cut = 1; cut <= full; ++cut) {
        start(mcSynthLimit - full + cut, 0);
        ASSERT_EQ(0, mcWriteSdpSession(&ctx, &s)) << cut;
        ASSERT_EQ(534, ctx.errorCode) << cut;
        ASSERT_LE(ctx.length, mcSynthLimit) << cut;
        for (int i = mcSynthLimit + 1; i < mcSynthLimit + 1 + kGuard; ++i) {
            ASSERT_EQ('G', buffer[i]) << cut;
        }
    }
}

// ---- read and write back --------------------------------------------------------

// Text that the reader takes in whole is written back character for character.
TEST_F(SdpWriterTest, ReadTextIsWrittenBackUnchanged) {
    struct Case {
        const char* name;
        ksSDPNetworkType net;
        const char* text;
    };
    // The texts must follow the writer's own line order and spelling. Input that the reader
    // accepts in another form, such as a different order of attributes, would come back changed.
    const Case cases[] = {
        {"audio with codecs and attributes", ksSDPNetIN,
         "\r\nv=0\r\n"
         "c=IN IP4 192.168.1.20\r\n"
         "m=audio 4000 RTP/AVP 0 18 97 101\r\n"
         "a=fmtp:18 annexb=no\r\n"
         "a=rtpmap:97 AMR/8000/1\r\n"
         "a=fmtp:97 mode-set=5\r\n"
         "a=rtpmap:101 telephone-event/8000\r\n"
         "a=fmtp:101 0-15,144-159\r\n"
         "a=ptime:20\r\n"
         "a=silencesupp:on - - - -\r\n"
         "a=chantouse:t40000c5\r\n"},
        {"choose values", ksSDPNetIN,
         "\r\nv=0\r\nc=IN IP4 $\r\nm=audio $ RTP/AVP $\r\n"},
        {"atm circuit", ksSDPNetATM,
         "\r\nv=0\r\nc=ATM NSAP -\r\n"
         "m=audio PORT-0/VPI-31/VCI-100/CID-7 AAL2/ITU 8 0 96\r\n"
         "a=atmmap:96 X-G727-24-16/8000/1\r\n"},
        // A VCI beyond four decimal digits goes out in hexadecimal.
        {"atm choose address and a VCI of five digits", ksSDPNetATM,
         "\r\nv=0\r\nc=ATM $ $\r\n"
         "m=audio PORT-0/VPI-4095/VCI-0xffff/CID-255 AAL2/ITU 8\r\n"},
        {"static type named by its rtpmap for its fmtp line", ksSDPNetIN,
         "\r\nv=0\r\nc=IN IP4 10.0.0.1\r\n"
         "m=audio 4000 RTP/AVP 3 18\r\n"
         "a=rtpmap:3 G729/8000/1\r\n"
         "a=fmtp:3 annexb=no\r\n"
         "a=rtpmap:18 G729E/8000/1\r\n"
         "a=fmtp:18 annexb=yes\r\n"},
        {"two sessions, redundancy, g723 and t38", ksSDPNetIN,
         "\r\nv=0\r\nc=IN IP4 10.0.0.1\r\n"
         "m=audio 4000 RTP/AVP 100 0 8 4\r\n"
         "a=rtpmap:100 RED/8000\r\n"
         "a=fmtp:100 0/8\r\n"
         "a=rtpmap:4 G723/8000/1\r\n"
         "a=fmtp:4 bitrate=5.3;annexa=no\r\n"
         "\r\nv=1\r\nc=IN IP4 10.0.0.2\r\n"
         "m=audio 5000 udptl t38 0\r\n"
         "m=image 6000 udptl t38\r\n"
         "a=T38FaxMaxDatagram:272\r\n"
         "a=T38FaxUdpEC:t38UDPFEC\r\n"},
    };
    // This fixture does not set up the parse helpers for its suite as the reader tests do, so it
    // has to happen before the first read.
    mcParseUtilsInit(0, 0);
    for (const Case& c : cases) {
        // Fresh and zeroed for each text, so no session or count from the previous one can reach
        // the writer.
        auto content = std::make_unique<mcTsdpContent>();
        const mcreadertest::ReaderRun parse = mcreadertest::readOnContext(
            c.text, mcreadertest::InputForm::text,
            [&](mcTParseContext* ctx) { return mcSdpReadDescriptorContent(ctx, content.get()); },
            {c.net, nullptr, 0});
        // Stops here when the text is not read, as the record would then say nothing about the
        // writer; the reader's report is added to the message.
        ASSERT_EQ(1, parse.result) << c.name << parse.report;

        start(0, 0);
        ASSERT_EQ(1, mcWriteSdpContent(&ctx, content.get())) << c.name << errorText;
        EXPECT_EQ(c.text, text()) << c.name;
    }
}

}  // namespace

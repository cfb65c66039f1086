// Binary readers of package names, values, relations, property parameters,
// termination state, local control, Local and Remote SDP, media, modem and
// mux descriptors.

#include <cstring>

#include "ber/ber_descriptor_support.h"
#include "config/dictionary.h"

namespace {

using namespace bertest;

// Adds nothing to the shared fixture; it gives the tests of the plain readers a suite of their
// own, apart from the media tests, which need extra state.
class BerDescriptorReader : public BerDescriptorTest {};

// A name is two 16-bit numbers, high octet first: package, then item. The reader translates them
// into the program's own identifiers, so 00 0B 00 07 comes out as pkNt with item 9, and it takes
// the value type from the same lookup. Unknown names are no error: the call still returns 1.
TEST_F(BerDescriptorReader, PkgdNames) {
    const struct Case {
        const char* name;
        Octets octets;
        // Says what sort of item to look up. Kind 4 looks nothing up: the item number comes back
        // as it was sent and the package is reported as 0, although the octets say 0x000B.
        int32_t kind;
        uint16_t package, item;
        uint32_t valueType;
    } cases[] = {
        {"property nt/jit", {0x00, 0x0B, 0x00, 0x07}, mcItemProperty, pkNt, 9, mcValueIntegers},
        {"property tdmc/ec", {0x00, 0x0D, 0x00, 0x08}, mcItemProperty, pkTdmc, 7, mcValueText},
        {"event al/of", {0x00, 0x09, 0x00, 0x05}, mcItemEvent, pkAl, 5, 0},
        {"no lookup", {0x00, 0x0B, 0xB0, 0x01}, 4, 0, 0xB001, 0},
        {"package 0", {0x00, 0x00, 0x12, 0x34}, mcItemProperty, 0, 0x1234, 0},
        {"all", {0xFF, 0xFF, 0xFF, 0xFF}, mcItemProperty, 0xFFFF, 0xFFFF, 0},
        {"all items of a package", {0x00, 0x0B, 0xFF, 0xFF}, mcItemProperty, pkNt, 0xFFFF, 0},
        {"unknown package", {0x7F, 0x00, 0x00, 0x01}, mcItemProperty, 0, 0, 0},
        {"all items of an unknown package", {0x7F, 0x00, 0xFF, 0xFF}, mcItemProperty, 0, 0xFFFF, 0},
        {"unknown item", {0x00, 0x0B, 0x7F, 0x7F}, mcItemProperty, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Non-zero start values, so that a 0 expected below must have been stored by the reader
        // and cannot be left over.
        uint16_t package = 1, item = 1;
        uint32_t valueType = 9;
        ASSERT_EQ(readElement(prim(ctx(0), c.octets),
                              [&](mcTParseContext* x, int32_t n) {
                                  return mcBerReadPkgdName(x, n, c.kind, &package, &item, &valueType);
                              }),
                  1)
            << c.name;
        EXPECT_EQ(package, c.package) << c.name;
        // 0xFFFF stands for all items and survives even under an unknown package, while an
        // ordinary item there becomes 0.
        EXPECT_EQ(item, c.item) << c.name;
        EXPECT_EQ(valueType, c.valueType) << c.name;
        // All four octets are used up even when the name is unknown, so the reader that called
        // this one stays in step with the input.
        EXPECT_EQ(lastRun().consumed, 4) << c.name;
    }
    uint16_t package, item;
    uint32_t valueType;
    // One octet too few and one too many: the length has to be exactly four.
    for (const Octets& wrong : {Octets{0, 0x0B, 0}, Octets{0, 0x0B, 0, 7, 0}}) {
        EXPECT_EQ(readElement(prim(ctx(0), wrong),
                              [&](mcTParseContext* x, int32_t n) {
                                  return mcBerReadPkgdName(x, n, mcItemProperty, &package, &item, &valueType);
                              }),
                  0);
        EXPECT_EQ(message(), "PkgdName should be 4 bytes long");
    }
}

// Values as the name's type reads them, in every variant.
TEST_F(BerDescriptorReader, Values) {
    const struct Case {
        const char* name;
        std::vector<Node> elements;
        // The type known from the property name, not the tag of the element, decides how the
        // octets are read. As integers in variant 0, "123" is decimal text and gives 123; in
        // variant two the same three octets are a binary number, 0x313233.
        uint32_t type;
        int32_t variant;
        std::vector<int32_t> integers;  // for integer values
        const char* text;               // for text values
    } cases[] = {
        {"decimal text", {text(universal(4), "123")}, mcValueIntegers, 0, {123}, nullptr},
        {"negative decimal", {text(universal(22), "-5")}, mcValueIntegers, 0, {-5}, nullptr},
        {"binary integer", {text(universal(4), "123")}, mcValueIntegers, mcVariantTwo, {0x313233}, nullptr},
        {"negative binary", {prim(ctx(0), {0xFF, 0xFF, 0xFF, 0xFB})}, mcValueIntegers, mcVariantCompact, {-5}, nullptr},
        {"fifth integer passed over",
         {text(universal(4), "1"), text(universal(4), "2"), text(universal(4), "3"), text(universal(4), "4"),
          text(universal(4), "5")},
         mcValueIntegers, 0, {1, 2, 3, 4}, nullptr},
        {"text", {text(universal(4), "abc")}, mcValueText, 0, {}, "abc"},
        {"later text replaces", {text(universal(4), "abc"), text(universal(22), "de")}, mcValueText, 0, {}, "de"},
        {"39 characters", {text(universal(4), std::string(39, 'x'))}, mcValueText, 0, {}, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"no element", {}, mcValueText, 0, {}, ""},
    };
    for (const Case& c : cases) {
        mcTparmValue v;
        // Fills the record with a pattern so that fields the reader forgets show up. The case
        // without an element depends on this: its text must still come out as an empty string.
        std::memset(&v, 0x5A, sizeof v);
        // The relation is not part of the value, so the reader has to leave this setting as it is;
        // it is compared again after the read.
        v.relation = mcRelRange;
        ASSERT_EQ(readElement(seq(ctx(1), c.elements), [&](mcTParseContext* x, int32_t n) { return mcBerReadValue(x, n, c.type, &v); },
                              Rule::definite, c.variant),
                  1)
            << c.name << lastRun().report;
        EXPECT_EQ(v.relation, mcRelRange) << c.name;
        EXPECT_EQ(v.valueType, c.type) << c.name;
        // A null text marks an integer case. An empty string is a real expectation and must not be
        // used as that mark.
        if (c.text != nullptr) {
            EXPECT_STREQ(v.text, c.text) << c.name;
        } else {
            // Must be an ASSERT, since the loop below indexes by the expected count. Five integers
            // on the wire give a count of 4: the fifth is skipped without an error.
            ASSERT_EQ(v.integers.count, c.integers.size()) << c.name;
            for (size_t i = 0; i < c.integers.size(); ++i) EXPECT_EQ(v.integers.values[i], c.integers[i]) << c.name;
        }
    }
}

// The limits are met from the far side. 40 characters are one more than the 39 that are still
// read, and 2147483648 is one above the largest 32-bit integer. In the binary case the leading
// 0x00 keeps the same number positive, which makes it five octets long.
TEST_F(BerDescriptorReader, RefusedValues) {
    const struct Case {
        const char* name;
        Node element;
        uint32_t type;
        int32_t variant;
        const char* message;
    } cases[] = {
        {"text longer than the record", text(universal(4), std::string(40, 'x')), mcValueText, 0, "ParmValue too long"},
        {"constructed element", seq(universal(4), {}), mcValueText, 0, "Illegal LocalRemoteParm Value"},
        {"other universal tag", text(universal(2), "1"), mcValueText, 0, "Illegal LocalRemoteParm Value"},
        {"letters as decimal", text(universal(4), "12a"), mcValueIntegers, 0, "Non-digit value"},
        {"empty decimal", text(universal(4), ""), mcValueIntegers, 0, "Non-digit value"},
        {"decimal above 32 bits", text(universal(4), "2147483648"), mcValueIntegers, 0, "Integer not in range"},
        {"binary above 32 bits", prim(universal(4), {0x00, 0x80, 0, 0, 0}), mcValueIntegers, mcVariantTwo,
         "Integer not in range"},
    };
    for (const Case& c : cases) {
        mcTparmValue v{};
        EXPECT_EQ(readElement(seq(ctx(1), {c.element}), [&](mcTParseContext* x, int32_t n) { return mcBerReadValue(x, n, c.type, &v); },
                              Rule::definite, c.variant),
                  0)
            << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
    }
    // The lowest 32-bit value is read, as text and as binary.
    mcTparmValue v{};
    // The type is given as the plain number 1, which reads integers. The magnitude of this value
    // does not fit a positive 32-bit integer, so the sign has to be taken into account before the
    // range check.
    ASSERT_EQ(readElement(value(ctx(1), {"-2147483648"}), [&](mcTParseContext* x, int32_t n) { return mcBerReadValue(x, n, 1, &v); }), 1);
    EXPECT_EQ(v.integers.values[0], INT32_MIN);
}

// A property is a name [0], a value [1] and optional extra information [2]. Inside [2], component
// [0] is a numbered relation, [1] marks a range and [2] a sublist. Without extra information, with
// an empty one, or with a sublist flag of false, the relation is equal.
TEST_F(BerDescriptorReader, PropertyParms) {
    const struct Case {
        const char* name;
        Node node;
        uint16_t package, item;
        uint32_t relation;
        // Network hint derived from the package alone: tdmc gives 2 and rtp gives 4, even when the
        // item is 0xFFFF and no value follows. For nt it stays 0.
        uint32_t hint;
    } cases[] = {
        {"name and value", propertyParm(kPkgNt, 7, {"40"}), pkNt, 9, mcRelEqual, 0},
        {"unequalTo", propertyParm(kPkgNt, 7, {"40"}, {seq(ctx(2), {integer(ctx(0), 2)})}), pkNt, 9, mcRelNotEqual, 0},
        {"greaterThan", propertyParm(kPkgNt, 7, {"40"}, {seq(ctx(2), {integer(ctx(0), 0)})}), pkNt, 9, mcRelGreater, 0},
        {"range", propertyParm(kPkgNt, 7, {"1", "9"}, {seq(ctx(2), {boolean(ctx(1), true)})}), pkNt, 9, mcRelRange, 0},
        {"sublist false", propertyParm(kPkgNt, 7, {"1"}, {seq(ctx(2), {boolean(ctx(2), false)})}), pkNt, 9, mcRelEqual, 0},
        {"sublist", propertyParm(kPkgNt, 7, {"1"}, {seq(ctx(2), {boolean(ctx(2), true)})}), pkNt, 9, mcRelList, 0},
        {"empty extraInfo", propertyParm(kPkgNt, 7, {"1"}, {seq(ctx(2), {})}), pkNt, 9, mcRelEqual, 0},
        {"name only", seq(universal(16), {pkgdName(ctx(0), kPkgNt, 7)}), pkNt, 9, mcRelEqual, 0},
        {"tdmc sets the hint", propertyParm(kPkgTdmc, 10, {"3"}), pkTdmc, 8, mcRelEqual, 2},
        {"rtp sets the hint", seq(universal(16), {pkgdName(ctx(0), kPkgRtp, 0xFFFF)}), pkRtp, 0xFFFF, mcRelEqual, 4},
    };
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        for (const Case& c : cases) {
            mcTpropertyParm p;
            // With this pattern in place, the name-only case shows that the reader stores the
            // relation equal itself and does not count on a cleared record.
            std::memset(&p, 0x5A, sizeof p);
            uint32_t hint = 0;
            ASSERT_EQ(readElement(c.node, [&](mcTParseContext* x, int32_t n) { return mcBerReadPropertyParm(x, n, &p, &hint); }, rule), 1)
                << c.name << lastRun().report;
            EXPECT_EQ(p.packageId, c.package) << c.name;
            EXPECT_EQ(p.itemId, c.item) << c.name;
            EXPECT_EQ(p.value.relation, c.relation) << c.name;
            EXPECT_EQ(hint, c.hint) << c.name;
        }
    }
    // The name must come first and be primitive, and the value must be constructed. An empty
    // property is refused too: the reader goes on to the header of the name and runs past the end
    // of the content, hence the general length message.
    const struct Refused {
        const char* name;
        Node node;
        const char* message;
    } refused[] = {
        {"constructed name", seq(universal(16), {seq(ctx(0), {})}), "Illegal PropertyParm Item "},
        {"name with tag 1", seq(universal(16), {pkgdName(ctx(1), kPkgNt, 7)}), "Illegal PropertyParm TAG"},
        {"primitive value", seq(universal(16), {pkgdName(ctx(0), kPkgNt, 7), text(ctx(1), "1")}), "Illegal PropertyParmValue Item "},
        {"relation out of range", propertyParm(kPkgNt, 7, {"1"}, {seq(ctx(2), {integer(ctx(0), 3)})}), "Integer not in range"},
        {"unknown relation", propertyParm(kPkgNt, 7, {"1"}, {seq(ctx(2), {boolean(ctx(3), true)})}), "Illegal relation TAG"},
        {"unknown component", propertyParm(kPkgNt, 7, {"1"}, {seq(ctx(5), {})}), "Illegal PropertyParm TAG"},
        {"empty", seq(universal(16), {}), mcBerMsgExceeded},
    };
    for (const Refused& r : refused) {
        // Left uninitialized, as a refused read promises nothing about the record; just the result
        // and the message are looked at.
        mcTpropertyParm p;
        uint32_t hint = 0;
        EXPECT_EQ(readElement(r.node, [&](mcTParseContext* x, int32_t n) { return mcBerReadPropertyParm(x, n, &p, &hint); }), 0) << r.name;
        EXPECT_EQ(message(), r.message) << r.name;
    }
}

// ---- media descriptors ----------------------------------------------------------------

// A media descriptor read on its own, released as its holder would be.
class BerMediaReader : public BerDescriptorTest {
protected:
    // Reads one descriptor into media_ and leaves it there for the test to inspect. The order
    // matters: clearing media_ before the release would lose the pointers to the records of the
    // run before, and they would never get back to their pools. The release function handed to
    // readElement does this for a failed read as well, where media_ may hold the parts read so
    // far.
    int readMedia(const Node& node, Rule rule = Rule::definite, int32_t variant = mcVariantDefault) {
        release();  // the run before, while media_ still holds its records
        std::memset(&media_, 0, sizeof media_);
        hint_ = 0;
        return readElement(
            node, [this](mcTParseContext* x, int32_t n) { return mcBerReadMediaDescriptor(x, n, &media_, &hint_); }, rule,
            variant, [this] { releaseMedia(); });
    }
    // Moves the descriptor into a parameter record, the form in which the release function accepts
    // it. The assignment copies pointers, so the holder takes over the nested records, and media_
    // must not be followed afterwards until it has been cleared.
    void releaseMedia() {
        mcTammParameter* holder = mcTakeRecord<mcTammParameter>();
        holder->parameterKind = mcAmmMedia;
        holder->media = media_;
        mcReleaseAmmParameter(holder);
    }
    // Checks neither the index nor the kind, so use it only for an item known to hold a Local or
    // Remote stream parameter with that many sessions.
    const mcTsdpSession& session(int item, int index = 0) const { return media_.items[item].streamParm->sdp.sessions[index]; }

    // A member and not a local variable, because the release function runs after the test has
    // finished with a read and still needs the pointers.
    mcTmediaDescriptor media_{};
    // The hint left by the last read. The tests below see 2 after a tdmc property, 4 after an IN
    // session and 8 after an ATM session.
    uint32_t hint_ = 0;
};

Node media(std::vector<Node> parts) { return seq(ctx(0), std::move(parts)); }
// The streams part [1] is a choice: [0] holds the parameters of a single stream, as here, and [1]
// a list of streams with identifiers, as in the MultiStream test.
Node oneStream(std::vector<Node> parms) { return seq(ctx(1), {seq(ctx(0), std::move(parms))}); }

TEST_F(BerMediaReader, TerminationStateAndLocalControl) {
    // The state part has three components in fixed order: [0] the property list, [1] the buffer
    // control and [2] the service state. Each property and each of the two numbers takes an entry
    // of its own, which makes three entries here.
    const Node node = media({seq(ctx(0), {seq(ctx(0), {propertyParm(kPkgNt, 7, {"40"})}), integer(ctx(1), 1), integer(ctx(2), 2)}),
                             oneStream({seq(ctx(0), {integer(ctx(0), 2), boolean(ctx(1), true), boolean(ctx(2), false),
                                                     seq(ctx(3), {propertyParm(kPkgTdmc, 10, {"3"}), propertyParm(0x7F00, 1, {"1"}),
                                                                  propertyParm(kPkgTdmc, 8, {"x"})})})})});
    for (Rule rule : {Rule::definite, Rule::indefinite, Rule::writer}) {
        ASSERT_EQ(readMedia(node, rule), 1) << lastRun().report;
        ASSERT_EQ(media_.count, 2u);
        ASSERT_EQ(media_.items[0].mediaParmKind, mcMediaTerminationState);
        const mcTterminationStateDescriptor& ts = *media_.items[0].terminationState;
        ASSERT_EQ(ts.count, 3u);
        EXPECT_EQ(ts.items[0].stateParmKind, mcStateProperty);
        EXPECT_EQ(ts.items[0].property.value.integers.values[0], 40);
        EXPECT_EQ(ts.items[1].stateParmKind, mcStateBufferControl);
        EXPECT_EQ(ts.items[1].bufferControl, mcBufferLockstep);
        EXPECT_EQ(ts.items[2].stateParmKind, mcStateServiceState);
        EXPECT_EQ(ts.items[2].serviceState, mcServiceInService);
        ASSERT_EQ(media_.items[1].mediaParmKind, mcMediaStreamParm);
        const mcTstreamParm& sp = *media_.items[1].streamParm;
        ASSERT_EQ(sp.streamParmKind, mcStreamLocalControl);
        // Six parameters are sent: a mode, two reserve flags and three properties. Losing the one
        // with package 0x7F00 leaves five, and the entries after it move up without a gap.
        ASSERT_EQ(sp.localControl.count, 5u) << "the property of an unknown package is dropped";
        EXPECT_EQ(sp.localControl.items[0].mode, mcModeSendRecv);
        EXPECT_EQ(sp.localControl.items[1].localParmKind, mcLocalReserveValue);
        EXPECT_EQ(sp.localControl.items[1].reserve, 1u);
        EXPECT_EQ(sp.localControl.items[2].localParmKind, mcLocalReserveGroup);
        EXPECT_EQ(sp.localControl.items[2].reserve, 0u);
        // Item 10 of tdmc on the wire is item 8 in the program's numbering, as in the property
        // test above.
        EXPECT_EQ(sp.localControl.items[3].property.itemId, 8);
        EXPECT_STREQ(sp.localControl.items[4].property.value.text, "x");
        EXPECT_EQ(hint_, 2u);
    }
}

TEST_F(BerMediaReader, StreamModes) {
    // The position in this array is the number on the wire, so 0 is sendOnly and 4 is loopback. 5
    // is the first value out of range.
    const uint32_t modes[] = {mcModeSendOnly, mcModeRecvOnly, mcModeSendRecv, mcModeInactive, mcModeLoopback};
    for (uint32_t m = 0; m < 5; ++m) {
        ASSERT_EQ(readMedia(media({oneStream({seq(ctx(0), {integer(ctx(0), m)})})})), 1);
        EXPECT_EQ(media_.items[0].streamParm->localControl.items[0].mode, modes[m]);
    }
    EXPECT_EQ(readMedia(media({oneStream({seq(ctx(0), {integer(ctx(0), 5)})})})), 0);
    EXPECT_EQ(message(), "Integer not in range");
}

// In the compact variant tdmc/ec carries an octet read as "ON" or "OFF".
TEST_F(BerMediaReader, CompactEchoCancel) {
    const struct {
        Octets octet;
        int32_t variant;
        const char* text;
    } cases[] = {{{1}, mcVariantCompact, "ON"}, {{0}, mcVariantCompact, "OFF"}, {{'o', 'n'}, 0, "on"}};
    // The last case is the contrast: outside the compact variant the octets are plain text and
    // "on" keeps its lower case.
    for (const auto& c : cases) {
        const Node ec = seq(universal(16), {pkgdName(ctx(0), kPkgTdmc, 8), seq(ctx(1), {prim(universal(4), c.octet)})});
        ASSERT_EQ(readMedia(media({oneStream({seq(ctx(0), {seq(ctx(3), {ec})})})}), Rule::definite, c.variant), 1);
        EXPECT_STREQ(media_.items[0].streamParm->localControl.items[0].property.value.text, c.text);
    }
}

TEST_F(BerMediaReader, LocalAndRemoteSdp) {
    // Each inner list is one property group and becomes one SDP session. The text of a property is
    // the SDP line without its type letter; the assertions below show that 0xB001 is the version,
    // 0xB008 the connection, 0xB00F the media and 0xB00C an attribute.
    const Node local = localRemote(ctx(1), {{sdpText(0xB001, "0"), sdpText(0xB008, "IN IP4 10.0.0.1"),
                                             sdpText(0xB00F, "audio 4000 RTP/AVP 0 18"), sdpText(0xB00C, "ptime:20")},
                                            {sdpText(0xB001, "0")},
                                            {sdpText(0xB001, "0")}});
    // The unknown property 0x9999 is passed over without an error. The connection names the ATM
    // network, which replaces the hint left by the IN session of the local part.
    const Node remote = localRemote(ctx(2), {{sdpText(0xB008, "ATM NSAP $"), sdpProperty(0x9999, {1, 2})}});
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(readMedia(media({oneStream({local, remote})}), rule), 1) << lastRun().report;
        // One stream yields two media items, since Local and Remote are stored as separate stream
        // parameters.
        ASSERT_EQ(media_.count, 2u);
        const mcTsdpContent& sdp = media_.items[0].streamParm->sdp;
        EXPECT_EQ(media_.items[0].streamParm->streamParmKind, mcStreamLocal);
        ASSERT_EQ(sdp.sessionCount, 2u) << "the third group is passed over";
        const mcTsdpSession& s = sdp.sessions[0];
        // Compares the low four presence bits and leaves any higher ones open. The second session
        // below is compared whole.
        EXPECT_EQ(s.presence & 0xF, mcSdpHasVersion | mcSdpHasConnection | mcSdpHasMedia | mcSdpHasAttributes);
        EXPECT_EQ(s.connection.address, 0x0A000001u);
        EXPECT_EQ(s.media.port, 4000);
        ASSERT_EQ(s.media.payloadCount, 2u);
        EXPECT_EQ(s.media.payloads[1].payloadType, 18);
        EXPECT_EQ(s.attributeCount, 1u);
        EXPECT_EQ(sdp.sessions[1].presence, mcSdpHasVersion);
        EXPECT_EQ(media_.items[1].streamParm->streamParmKind, mcStreamRemote);
        EXPECT_EQ(session(1).connection.networkType, mcSdpNetATM);
        EXPECT_EQ(hint_, 8u) << "the last session's network type wins";
    }
}

// The SDP properties the compact variant writes for an IN session.
TEST_F(BerMediaReader, CompactSdpProperties) {
    // Here the values are binary instead of SDP text. The port 0F A0 is 4000, the address is its
    // four octets, and network 3 is IN. The property 0x100F occurs twice and adds a payload type
    // each time, first 0 and then 0xFFFE, which is read as the "choose" payload. Even the version
    // under 0xB001 is the octet 5 and not the digit.
    const Node local = localRemote(ctx(1), {{sdpProperty(0x3001, {3}), sdpProperty(0x6001, {0x0A, 0, 0, 2}),
                                             sdpProperty(0x1001, {0}), sdpProperty(0x6003, {0x0F, 0xA0}),
                                             sdpProperty(0x100F, {0}), sdpProperty(0x100F, {0x00, 0xFF, 0xFE}),
                                             sdpProperty(0x1008, {1}), sdpProperty(0xB001, {0x05})}});
    ASSERT_EQ(readMedia(media({oneStream({local})}), Rule::definite, mcVariantCompact), 1) << lastRun().report;
    const mcTsdpSession& s = session(0);
    EXPECT_EQ(s.presence, mcSdpHasVersion | mcSdpHasConnection | mcSdpHasMedia | mcSdpHasAttributes);
    EXPECT_EQ(s.sdpVersion, 5);
    EXPECT_EQ(s.connection.networkType, mcSdpNetIN);
    EXPECT_EQ(s.connection.addressType, mcSdpAddrIP4);
    EXPECT_EQ(s.connection.address, 0x0A000002u);
    EXPECT_EQ(s.media.mediaType, mcSdpMediaAudio);
    EXPECT_EQ(s.media.port, 4000);
    ASSERT_EQ(s.media.payloadCount, 2u);
    EXPECT_EQ(s.media.payloads[0].payloadType, 0);
    EXPECT_EQ(s.media.payloads[1].payloadType, mcSdpChoosePayload);
    ASSERT_EQ(s.attributeCount, 1u);
    EXPECT_EQ(s.attributes[0].attrType, mcSdpAttrSilenceSupp);
    EXPECT_EQ(s.attributes[0].attrValue, 1u);
    EXPECT_EQ(hint_, 4u);

    // A port outside 0 to 65535 is "$"; the ATM network.
    ASSERT_EQ(readMedia(media({oneStream({localRemote(ctx(2), {{sdpProperty(0x6003, {0x01, 0x00, 0x00})}, {sdpProperty(0x3001, {1})}})})}),
                        Rule::definite, mcVariantCompact),
              1);
    // 01 00 00 is 65536, the first number that no longer fits a port. It is not refused but read
    // as "choose any port".
    EXPECT_EQ(session(0).media.port, mcSdpChoosePort);
    EXPECT_EQ(session(0, 1).connection.networkType, mcSdpNetATM);
    // The second group holds nothing but the network, so no address type is known.
    EXPECT_EQ(session(0, 1).connection.addressType, mcSdpAddrNone);
}

// In variant 2 the value element holds an IA5String element.
TEST_F(BerMediaReader, VariantTwoSdpValue) {
    // A whole encoded element, with its own tag and length, becomes the content of the value's
    // octets. The reader therefore has to decode twice before it gets to the SDP text.
    const Octets inner = encode(text(universal(22), "IN IP4 10.0.0.9"));
    ASSERT_EQ(readMedia(media({oneStream({localRemote(ctx(1), {{sdpProperty(0xB008, inner)}})})}), Rule::definite, mcVariantTwo), 1)
        << lastRun().report;
    EXPECT_EQ(session(0).connection.address, 0x0A000009u);
    // The same wrapping with an INTEGER tag inside: the inner tag is checked as well, not just
    // skipped.
    EXPECT_EQ(readMedia(media({oneStream({localRemote(ctx(1), {{sdpProperty(0xB008, encode(text(universal(2), "x")))}})})}),
                        Rule::definite, mcVariantTwo),
              0);
    EXPECT_EQ(message(), "Illegal LocalRemoteParm Value");
}

TEST_F(BerMediaReader, MultiStream) {
    // A stream with an identifier, a mode and a Local part. The last two become two stream
    // parameters of the same stream, in the order in which they were sent.
    const Node stream1 = seq(universal(16), {integer(ctx(0), 1), seq(ctx(1), {seq(ctx(0), {integer(ctx(0), 0)}),
                                                                               localRemote(ctx(1), {{sdpText(0xB001, "0")}})})});
    // Carries an identifier and nothing else. It is accepted but produces no media item, which is
    // why the count below is 1.
    const Node stream2 = seq(universal(16), {integer(ctx(0), 2)});
    // An element with a tag that does not belong in the stream list. It comes first, so the
    // streams after it are found only if it is skipped with its full content.
    const Node foreign = seq(ctx(5), {integer(ctx(0), 9)});
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(readMedia(media({seq(ctx(1), {seq(ctx(1), {foreign, stream1, stream2})})}), rule), 1) << lastRun().report;
        ASSERT_EQ(media_.count, 1u);
        ASSERT_EQ(media_.items[0].mediaParmKind, mcMediaStream);
        EXPECT_EQ(media_.items[0].stream.streamId, 1);
        ASSERT_EQ(media_.items[0].stream.streamParmCount, 2u);
        EXPECT_EQ(media_.items[0].stream.streamParms[1]->streamParmKind, mcStreamLocal);
    }
}

// An empty media descriptor, and one of empty parts, are read.
TEST_F(BerMediaReader, EmptyParts) {
    for (const Node& node : {media({}), media({seq(ctx(0), {})}), media({seq(ctx(1), {})}), media({oneStream({})}),
                             media({oneStream({seq(ctx(0), {}), localRemote(ctx(1), {})})})}) {
        // Only acceptance is checked: no component of a media descriptor is required, down to an
        // empty local control and a Local part without groups.
        EXPECT_EQ(readMedia(node), 1) << lastRun().report;
    }
}

TEST_F(BerMediaReader, RefusedMedia) {
    // A termination state holds up to 12 entries, and properties share that room with the buffer
    // control and the service state. Twelve properties plus a buffer control thus fail with the
    // same message as thirteen properties.
    std::vector<Node> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(propertyParm(kPkgNt, 7, {"1"}));
    std::vector<Node> thirteen = twelve;
    thirteen.push_back(propertyParm(kPkgNt, 7, {"1"}));
    // One more than the 16 a local control can hold.
    std::vector<Node> seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back(propertyParm(kPkgNt, 7, {"1"}));
    const struct Case {
        const char* name;
        Node node;
        int32_t variant;
        const char* message;
    } cases[] = {
        {"13 state properties", media({seq(ctx(0), {seq(ctx(0), thirteen)})}), 0, "Too many terminationStateParm"},
        // No room for the buffer control after 12 properties: refused, not dropped.
        {"12 properties and a buffer control", media({seq(ctx(0), {seq(ctx(0), twelve), integer(ctx(1), 0)})}), 0,
         "Too many terminationStateParm"},
        {"service state 3", media({seq(ctx(0), {integer(ctx(2), 3)})}), 0, "Integer not in range"},
        {"state parts out of order", media({seq(ctx(0), {integer(ctx(2), 1), integer(ctx(1), 1)})}), 0,
         "Illegal TerminationStateDesc Item "},
        {"state property not a SEQUENCE", media({seq(ctx(0), {seq(ctx(0), {seq(ctx(3), {})})})}), 0,
         "Illegal TerminationStateParm TAG"},
        {"17 local control parameters", media({oneStream({seq(ctx(0), {seq(ctx(3), seventeen)})})}), 0,
         "Too many local control parameters"},
        {"primitive local control", media({oneStream({integer(ctx(0), 1)})}), 0, "Illegal LocalControl form"},
        {"primitive local", media({oneStream({integer(ctx(1), 1)})}), 0, "Illegal Local form"},
        {"primitive remote", media({oneStream({integer(ctx(2), 1)})}), 0, "Illegal Remote form"},
        {"primitive streams", media({seq(ctx(1), {integer(ctx(0), 1)})}), 0, "Illegal StreamsParms form"},
        {"streams tag 2", media({seq(ctx(1), {seq(ctx(2), {})})}), 0, "Illegal StreamsParms TAG"},
        {"empty stream descriptor", media({seq(ctx(1), {seq(ctx(1), {seq(universal(16), {})})})}), 0, "Empty Stream Descriptor"},
        {"stream descriptor without id",
         media({seq(ctx(1), {seq(ctx(1), {seq(universal(16), {seq(ctx(1), {})})})})}), 0, "Missing StreamId in StreamDescriptor"},
        {"primitive media part", media({integer(ctx(0), 1)}), 0, "Illegal TerminationState Item "},
        {"primitive multiStream", media({seq(ctx(1), {integer(ctx(1), 1)})}), 0, "Illegal StreamsDesc form"},
        {"primitive stream descriptor", media({seq(ctx(1), {seq(ctx(1), {integer(universal(16), 1)})})}), 0,
         "Illegal MultiStream form "},
        {"constructed stream identifier", media({seq(ctx(1), {seq(ctx(1), {seq(universal(16), {seq(ctx(0), {})})})})}), 0,
         "Illegal StreamDescriptor form"},
        {"constructed stream mode", media({oneStream({seq(ctx(0), {seq(ctx(0), {})})})}), 0, "Illegal LocalControlDesc Item "},
        {"local control property not a SEQUENCE", media({oneStream({seq(ctx(0), {seq(ctx(3), {seq(ctx(0), {})})})})}), 0,
         "Illegal PropertyParm (LocalControl) TAG"},
        {"primitive propGrps", media({oneStream({seq(ctx(1), {integer(ctx(0), 1)})})}), 0, "Illegal PropertyGroup Item "},
        {"constructed SDP property name",
         media({oneStream({localRemote(ctx(1), {{seq(universal(16), {seq(ctx(0), {})})}})})}), 0, "Illegal Propertyparm Item "},
        {"SDP property value with tag 2",
         media({oneStream({localRemote(ctx(1), {{seq(universal(16), {pkgdName(ctx(0), 0, 0xB001), seq(ctx(2), {})})}})})}), 0,
         "Illegal PropertyParm TAG"},
        {"property group not a SEQUENCE", media({oneStream({seq(ctx(1), {seq(ctx(0), {seq(ctx(4), {})})})})}), 0,
         "Illegal PropertyGroup TAG"},
        {"propGrps with tag 1", media({oneStream({seq(ctx(1), {seq(ctx(1), {})})})}), 0, "Illegal PropertyGroup TAG"},
        {"SDP value of two elements",
         media({oneStream({localRemote(ctx(1), {{seq(universal(16), {pkgdName(ctx(0), 0, 0xB001),
                                                                     value(ctx(1), {"0", "1"})})}})})}),
         0, "SDP property value with more than one element"},
        {"SDP value of a wrong tag",
         media({oneStream({localRemote(ctx(1), {{seq(universal(16), {pkgdName(ctx(0), 0, 0xB001),
                                                                     seq(ctx(1), {text(universal(22), "0")})})}})})}),
         0, "Illegal LocalRemoteParm Value"},
        {"bad SDP line", media({oneStream({localRemote(ctx(1), {{sdpText(0xB001, "x")}})})}), 0, "Illegal SDP version"},
        {"compact version of two octets", media({oneStream({localRemote(ctx(1), {{sdpText(0xB001, "10")}})})}),
         mcVariantCompact, "Illegal SDP version"},
        {"media type 4", media({oneStream({localRemote(ctx(1), {{sdpProperty(0x1001, {4})}})})}), mcVariantCompact,
         "Integer not in range"},
        {"SDP value too long", media({oneStream({localRemote(ctx(1), {{sdpText(0xB00C, std::string(1025, 'a'))}})})}), 0,
         "SDP property value too long"},
    };
    // A refused read can leave earlier parts in media_. They are given back by the release at the
    // start of the next readMedia, so the cases do not use up the pools.
    for (const Case& c : cases) {
        EXPECT_EQ(readMedia(c.node, Rule::definite, c.variant), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
    }
}

// The stream parameter whose reading fails goes back to its pool at once;
// the pools are checked after every run.
TEST_F(BerMediaReader, FailedStreamParmIsGivenBack) {
    // The local control is read and stored first, then the version "x" fails. The record for the
    // Local part is not yet counted in media_, so releaseMedia could not find it; the reader has
    // to return it itself.
    ASSERT_EQ(readMedia(media({oneStream({seq(ctx(0), {integer(ctx(0), 1)}), localRemote(ctx(1), {{sdpText(0xB001, "x")}})})})), 0);
    EXPECT_EQ(media_.count, 1u) << "only the local control stays";
    EXPECT_EQ(readMedia(media({oneStream({seq(ctx(0), {})})})) , 1);
    const Node node = media({oneStream({seq(ctx(0), {})})});
    // The reader expects to start behind the descriptor's own header, so the header is taken off
    // here and its length passed on.
    const Content c = contentOf(node);
    // Runs the reader while the pool of stream parameters is empty. The stream needs one such
    // record, and the read has to fail with a message instead of using a null record.
    EXPECT_EQ(read(c.octets, mcreadertest::withPoolExhausted(mcPoolStreamParm, [&](mcTParseContext* x) {
                       return mcBerReadMediaDescriptor(x, c.length, &media_, &hint_);
                   })),
              0);
    EXPECT_EQ(message(), "No more streamParm buffers");
}

TEST_F(BerMediaReader, EveryPrefixFails) {
    const Node node = media({seq(ctx(0), {integer(ctx(2), 2)}),
                             oneStream({seq(ctx(0), {integer(ctx(0), 2)}), localRemote(ctx(1), {{sdpText(0xB008, "IN IP4 10.0.0.1")}})})});
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        // Cuts the encoding after every possible number of octets and expects each shorter piece
        // to fail. This covers cuts inside a header as well as inside nested content, for both
        // length forms.
        mcreadertest::expectEveryPrefixFails(bytes(encode(node, rule)), [&](std::string_view prefix) {
            // Repeats the preparation of readMedia, which cannot be used here because it takes a
            // node and not raw octets. The release again has to come before the clearing.
            release();
            std::memset(&media_, 0, sizeof media_);
            return read(
                std::string(prefix),
                [&](mcTParseContext* x) {
                    mcTBerHeader h;
                    // The header is read inside the run because the cut may fall within it. The &&
                    // keeps h.length from being used when that failed.
                    return mcBerGetHeader(x, &h) && mcBerReadMediaDescriptor(x, h.length, &media_, &hint_);
                },
                mcVariantDefault, [this] { releaseMedia(); });
        });
    }
}

// ---- modem and mux ---------------------------------------------------------------------

TEST_F(BerDescriptorReader, ModemDescriptors) {
    // Shared by all reads below and never cleared in between. The count is 5 after each round and
    // 1 after the later read, which shows that the reader starts the list afresh each time.
    mcTmodemDescriptor modem{};
    const auto readModem = [&](const Node& node, Rule rule = Rule::definite) {
        return readElement(node, [&](mcTParseContext* x, int32_t n) { return mcBerReadModemDescriptor(x, n, &modem); }, rule);
    };
    // A type comes as an ENUMERATED (what the writer and peers write), a
    // universal element of tag number 16, or [0].
    const Node types = seq(ctx(0), {integer(universal(10), 1), integer(universal(16), 7), integer(ctx(0), 2)});
    // Non-standard data: [0] is an identifier made of three parts in fixed order, [1] the data. It
    // is checked for its form, while nothing of it shows up in the fields compared below.
    const Node nsd = seq(ctx(2), {seq(ctx(0), {prim(ctx(0), {1}), seq(ctx(1), {}), prim(ctx(2), {})}), prim(ctx(1), {9})});
    // (Indefinite throughout, the empty h221NonStandard part would be refused: see below.)
    for (Rule rule : {Rule::definite, Rule::writer}) {
        ASSERT_EQ(readModem(seq(ctx(1), {types, seq(ctx(1), {integer(universal(16), 1), integer(ctx(0), 2)}), nsd}), rule), 1)
            << lastRun().report << static_cast<int>(rule);
        // Three types come from [0], and the two elements under [1] are appended to the same list,
        // so 3 + 2 = 5. That is also why modemTypes[4] is the last number under [1] and
        // parameterCount stays 0.
        ASSERT_EQ(modem.modemTypeCount, 5u);
        EXPECT_EQ(modem.modemTypes[0], 1);
        EXPECT_EQ(modem.modemTypes[1], 7);
        EXPECT_EQ(modem.modemTypes[4], 2);
        EXPECT_EQ(modem.parameterCount, 0u);
    }
    // A foreign element in the list is passed over whole, its content included.
    ASSERT_EQ(readModem(seq(ctx(1), {seq(ctx(0), {prim(ctx(5), {0x30, 0x01, 0x05}), integer(ctx(0), 3)})})), 1);
    // The content of the foreign element, 30 01 05, looks like an element itself. A reader that
    // skipped just the header would go on in the middle of it and not arrive at type 3.
    ASSERT_EQ(modem.modemTypeCount, 1u);
    EXPECT_EQ(modem.modemTypes[0], 3);
    EXPECT_EQ(readModem(seq(ctx(1), {})), 1);

    // The eleventh type makes the read fail. Mux termination identifiers are treated differently:
    // there the surplus is ignored.
    std::vector<Node> eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back(integer(ctx(0), 1));
    const struct Case {
        const char* name;
        Node node;
        const char* message;
    } cases[] = {
        {"11 types", seq(ctx(1), {seq(ctx(0), eleven)}), "Too many modem types"},
        {"type 9", seq(ctx(1), {seq(ctx(0), {integer(ctx(0), 9)})}), "Integer not in range"},
        {"constructed type", seq(ctx(1), {seq(ctx(0), {seq(ctx(0), {})})}), "Illegal EventBuffer form "},
        {"primitive mtl", seq(ctx(1), {integer(ctx(0), 1)}), "Illegal ModemType Item "},
        {"primitive mpl", seq(ctx(1), {integer(ctx(1), 1)}), "Illegal ModemParm Item "},
        {"tag 3", seq(ctx(1), {seq(ctx(3), {})}), "Illegal ModemDescriptor TAG"},
        {"primitive non-standard data", seq(ctx(1), {prim(ctx(2), {})}), "Illegal NonStandardData Item "},
        {"non-standard data without data", seq(ctx(1), {seq(ctx(2), {seq(ctx(0), {prim(ctx(0), {}), seq(ctx(1), {}), prim(ctx(2), {})})})}),
         mcBerMsgExceeded},
        {"identifier part out of order", seq(ctx(1), {seq(ctx(2), {seq(ctx(0), {prim(ctx(1), {})})})}),
         "Illegal NonStandardIdentifier TAG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readModem(c.node), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
    }
    // The h221NonStandard part of the indefinite form holds four [n] constructed elements.
    const Node h221 = withLength(seq(ctx(1), {seq(ctx(0), {}), seq(ctx(1), {}), seq(ctx(2), {}), seq(ctx(3), {})}), Length::indefinite);
    EXPECT_EQ(readModem(seq(ctx(1), {seq(ctx(2), {seq(ctx(0), {prim(ctx(0), {}), h221, prim(ctx(2), {})}), prim(ctx(1), {})})})), 1)
        << lastRun().report;
    // The second of the parts is primitive. In the indefinite form the reader walks through the
    // parts one by one, so a wrong form is noticed.
    const Node h221Short = withLength(seq(ctx(1), {seq(ctx(0), {}), prim(ctx(1), {})}), Length::indefinite);
    EXPECT_EQ(readModem(seq(ctx(1), {seq(ctx(2), {seq(ctx(0), {prim(ctx(0), {}), h221Short, prim(ctx(2), {})}), prim(ctx(1), {})})})), 0);
    EXPECT_EQ(message(), "Illegal h221NonStandard Item ");
}

TEST_F(BerDescriptorReader, MuxDescriptors) {
    mcTmuxDescriptor mux{};
    const auto readMux = [&](const Node& node) {
        return readElement(node, [&](mcTParseContext* x, int32_t n) { return mcBerReadMuxDescriptor(x, n, &mux); });
    };
    std::vector<Node> ids;
    // The identifiers differ in their last octet, 0 to 10, so an entry can be traced back to its
    // position in the list.
    for (int i = 0; i < 11; ++i) ids.push_back(terminationId({0x00, 0x05, 0x00, static_cast<uint8_t>(i)}));
    ASSERT_EQ(readMux(seq(ctx(2), {integer(ctx(0), 2), seq(ctx(1), ids)})), 1) << lastRun().report;
    EXPECT_EQ(mux.muxType, 2u);
    ASSERT_EQ(mux.terminationIdCount, 10u) << "identifiers beyond ten are passed over";
    // The tenth entry ends in 9: the first ten identifiers were kept in order, and it was the
    // eleventh that was dropped.
    EXPECT_EQ(mux.terminationIds[9].id, 0x20000009u);
    // The mux type is required and has to come first. A list in its place is reported as a missing
    // type, and a primitive list after a valid type is refused too.
    const struct Case {
        const char* name;
        Node node;
        const char* message;
    } cases[] = {
        {"mux type 4", seq(ctx(2), {integer(ctx(0), 4)}), "Integer not in range"},
        {"no mux type", seq(ctx(2), {seq(ctx(1), {})}), "Missing MuxType TAG"},
        {"constructed mux type", seq(ctx(2), {seq(ctx(0), {})}), "Illegal MuxType Item "},
        {"primitive list", seq(ctx(2), {integer(ctx(0), 1), integer(ctx(1), 1)}), "Illegal RequestID Item "},
        {"tag 3", seq(ctx(2), {integer(ctx(0), 1), seq(ctx(3), {})}), "Illegal MuxDescriptor TAG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readMux(c.node), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
    }
}

}  // namespace

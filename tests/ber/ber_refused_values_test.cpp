// Values the binary reader refuses because no writer would send them back as
// they were read: SDP properties that would leave another session on the way
// back, a property named "*/*", and a compact service change reason without
// its code. Each is refused at the value, whose first octet the report shows.

#include <cstring>

#include "ber/ber_descriptor_support.h"

namespace {

using namespace bertest;

class BerRefusedValues : public BerDescriptorTest {
protected:
    int readMedia(const Node& node, int32_t variant) {
        release();  // the run before, while media_ still holds its records
        std::memset(&media_, 0, sizeof media_);
        uint32_t hint = 0;
        return readElement(
            node, [this, &hint](mcTParseContext* x, int32_t n) { return mcBerReadMediaDescriptor(x, n, &media_, &hint); },
            Rule::definite, variant, [this] {
                mcTammParameter* holder = mcTakeRecord<mcTammParameter>();
                holder->parameterKind = mcAmmMedia;
                holder->media = media_;
                mcReleaseAmmParameter(holder);
            });
    }
    const mcTsdpSession& session() const { return media_.items[0].streamParm->sdp.sessions[0]; }
    // The character the last report names.
    std::string reportedAt() const {
        const std::string& report = lastRun().report;
        const size_t at = report.rfind("Char is: ");
        return at == std::string::npos ? "" : report.substr(at + 9, report.size() - at - 10);
    }

    mcTmediaDescriptor media_{};
};

Node media(std::vector<Node> parts) { return seq(ctx(0), std::move(parts)); }
Node oneStream(std::vector<Node> parms) { return seq(ctx(1), {seq(ctx(0), std::move(parms))}); }
// A Local descriptor of one session.
Node local(std::vector<Node> group) { return media({oneStream({localRemote(ctx(1), {std::move(group)})})}); }

constexpr int32_t kCompact = mcVariantCompact;
const Node kAtmConnection = sdpText(0xB008, "ATM NSAP -");
const Node kAtmMedia = sdpText(0xB00F, "audio PORT-1/VPI-1/VCI-2/CID-3 AAL2/ITU 8");
const Node kInMedia = sdpText(0xB00F, "audio 4000 RTP/AVP 0");

TEST_F(BerRefusedValues, SdpPropertiesThatWouldReadBackAsAnotherSession) {
    const struct Case {
        const char* name;
        std::vector<Node> group;
        int32_t variant;
        const char* message;
        const char* at;  // the value's first octet as the report prints it
    } cases[] = {
        // The media line's values are read in the form of the network
        // before them; a later network of the other form would read them
        // as the other form's (a port as an ATM circuit, or back).
        {"ATM network after the port", {sdpProperty(0x6003, {0x0F, 0xA0}), sdpProperty(0x3001, {1})}, kCompact,
         "Media connection of another network", "\\x01"},
        {"ATM connection line after an IN media line", {kInMedia, kAtmConnection}, 0,
         "Media connection of another network", "A"},
        {"IN network after an ATM media line", {kAtmConnection, kAtmMedia, sdpProperty(0x3001, {3})}, kCompact,
         "Media connection of another network", "\\x03"},
        {"IPv4 address after an ATM media line", {kAtmConnection, kAtmMedia, sdpProperty(0x6001, {10, 0, 0, 1})},
         kCompact, "Media connection of another network", "\\x0a"},
        {"port under an ATM connection", {sdpProperty(0x3001, {1}), sdpProperty(0x6003, {0x0F, 0xA0})}, kCompact,
         "Illegal media field", "\\x0f"},
        // An ATM connection has no IPv4 address.
        {"ATM network after an IPv4 address", {sdpProperty(0x6001, {10, 0, 0, 1}), sdpProperty(0x3001, {1})},
         kCompact, "Illegal address type", "\\x01"},
        {"ATM network after a connection line with an address",
         {sdpText(0xB008, "IN IP4 10.0.0.1"), sdpProperty(0x3001, {1})}, kCompact, "Illegal address type", "\\x01"},
        // Payload types the media line spells: "$" or 0 to 32767 on an IN
        // line, 0 to 255 on an ATM line, none on an image line.
        {"payload type 32768", {sdpProperty(0x100F, {0x00, 0x80, 0x00})}, kCompact, "Illegal payload type", "\\x00"},
        {"payload type 65535", {sdpProperty(0x100F, {0x00, 0xFF, 0xFF})}, kCompact, "Illegal payload type", "\\x00"},
        {"payload type 256 on an ATM line", {kAtmConnection, sdpProperty(0x100F, {0x01, 0x00})}, kCompact,
         "Illegal payload type", "\\x01"},
        {"payload type on an image line", {sdpText(0xB00F, "image 5000 udptl t38"), sdpProperty(0x100F, {0})}, 0,
         "Illegal image media line", "\\x00"},
        // A session holds one media line and, after it, an image line.
        {"second media line", {kInMedia, sdpText(0xB00F, "video 5000 RTP/AVP 0")}, 0, "Unsupported second media line",
         "v"},
        // The attribute line says on or off.
        {"silence suppression 2", {sdpProperty(0x1008, {2})}, kCompact, "Illegal silence suppression value", "\\x02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readMedia(local(c.group), c.variant), 0) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
        EXPECT_EQ(reportedAt(), c.at) << c.name << ": " << lastRun().report;
    }
}

// Their neighbours that the writers do send.
TEST_F(BerRefusedValues, SdpPropertiesBesideTheRefusedOnes) {
    const struct Case {
        const char* name;
        std::vector<Node> group;
        int32_t variant;
        void (*check)(const mcTsdpSession&);
    } cases[] = {
        {"network, address, port in the compact writer's order",
         {sdpProperty(0x3001, {3}), sdpProperty(0x6001, {10, 0, 0, 1}), sdpProperty(0x6003, {0x0F, 0xA0})}, kCompact,
         [](const mcTsdpSession& s) {
             EXPECT_EQ(s.connection.address, 0x0A000001u);
             EXPECT_EQ(s.media.port, 4000);
         }},
        {"ATM network after the choose address",
         {sdpText(0xB008, "IN IP4 $"), sdpProperty(0x3001, {1})}, kCompact,
         [](const mcTsdpSession& s) {
             EXPECT_EQ(s.connection.networkType, mcSdpNetATM);
             EXPECT_EQ(s.connection.address, mcSdpChooseAddress);
         }},
        {"ATM connection line with the choose address", {sdpText(0xB008, "ATM - $")}, 0,
         [](const mcTsdpSession& s) { EXPECT_EQ(s.connection.address, mcSdpChooseAddress); }},
        {"connection line of the media line's form after it", {kInMedia, sdpText(0xB008, "IN IP4 10.0.0.2")}, 0,
         [](const mcTsdpSession& s) {
             EXPECT_EQ(s.connection.address, 0x0A000002u);
             EXPECT_EQ(s.media.port, 4000);
         }},
        {"ATM network again after an ATM media line", {kAtmConnection, kAtmMedia, sdpProperty(0x3001, {1})}, kCompact,
         [](const mcTsdpSession& s) { EXPECT_EQ(s.media.atm.vci, 2); }},
        {"payload types 32767 and $", {sdpProperty(0x100F, {0x7F, 0xFF}), sdpProperty(0x100F, {0x00, 0xFF, 0xFE})},
         kCompact,
         [](const mcTsdpSession& s) {
             ASSERT_EQ(s.media.payloadCount, 2u);
             EXPECT_EQ(s.media.payloads[0].payloadType, 32767);
             EXPECT_EQ(s.media.payloads[1].payloadType, mcSdpChoosePayload);
         }},
        {"payload type 255 on an ATM line", {kAtmConnection, sdpProperty(0x100F, {0x00, 0xFF})}, kCompact,
         [](const mcTsdpSession& s) { EXPECT_EQ(s.media.payloads[0].payloadType, 255); }},
        {"image line and T.38 attribute after the media line",
         {kInMedia, sdpText(0xB00F, "image 6000 udptl t38"), sdpText(0xB00C, "T38FaxMaxDatagram:272")}, 0,
         [](const mcTsdpSession& s) {
             EXPECT_EQ(s.media.port, 4000) << "the media line stays";
             EXPECT_EQ(s.imagePort, 6000);
             EXPECT_EQ(s.presence & (mcSdpHasImageMedia | mcSdpHasT38Attributes),
                       mcSdpHasImageMedia | mcSdpHasT38Attributes);
             EXPECT_EQ(s.t38AttributeCount, 1u);
         }},
        {"silence suppression off", {sdpProperty(0x1008, {0})}, kCompact,
         [](const mcTsdpSession& s) { EXPECT_EQ(s.attributes[0].attrValue, 0u); }},
        // No circuit part stays from an earlier use of the record.
        {"media of an ATM session without a media line", {kAtmConnection, sdpProperty(0x1001, {0})}, kCompact,
         [](const mcTsdpSession& s) { EXPECT_EQ(s.media.atm.atmFlags, 0); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(readMedia(local(c.group), c.variant), 1) << c.name << lastRun().report;
        c.check(session());
    }
}

// "*/*" and "nt/*" name several properties and so no value type: the value
// would be passed over.
TEST_F(BerRefusedValues, PropertiesOfAllItems) {
    for (const Node& all : {propertyParm(0xFFFF, 0xFFFF, {"1"}), propertyParm(kPkgNt, 0xFFFF, {"1"})}) {
        for (const Node& node :
             {media({seq(ctx(0), {seq(ctx(0), {all})})}), media({oneStream({seq(ctx(0), {seq(ctx(3), {all})})})})}) {
            EXPECT_EQ(readMedia(node, 0), 0);
            EXPECT_EQ(message(), "Illegal PropertyParm value type");
            EXPECT_EQ(reportedAt(), "\\x80") << "at the name";
        }
    }
}

class BerRefusedReason : public BerReaderTest {
protected:
    // A service change request whose one parameter is a reason of the given elements.
    int readReason(std::vector<Node> elements, int32_t variant) {
        const std::string octets =
            content({seq(ctx(0), {terminationId({0, 1, 0, 2})}), seq(ctx(1), {seq(ctx(4), std::move(elements))})});
        return read(
            octets,
            [&](mcTParseContext* c) {
                return mcBerReadServiceChangeRequest(c, static_cast<int32_t>(octets.size()), &request_);
            },
            variant);
    }
    mcTserviceChangeRequest request_{};
};

// The compact writer sends a reason as the three digits of its code, so an
// empty reason has no form there; the other variants send it as it is.
TEST_F(BerRefusedReason, EmptyReasonOfTheCompactVariant) {
    EXPECT_EQ(readReason({}, mcVariantCompact), 0);
    EXPECT_EQ(failure(), "Illegal ServiceChange reason");
    for (int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        ASSERT_EQ(readReason({}, variant), 1) << variant << lastRun().report;
        EXPECT_STREQ(request_.parms.items[0].reason, "");
    }
}

}  // namespace

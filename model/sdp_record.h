#pragma once

// Session descriptions held in Local and Remote descriptors. The text is not
// kept: each session description becomes one fixed-size mcTsdpSession that
// the SDP reader fills and the SDP writer turns back into text.

#include <cstddef>
#include <cstdint>

// Network type of the connection line (also the type ksSDPNetworkType holds).
enum : uint32_t {
    mcSdpNetNone = 0,  // "-"
    mcSdpNetChoose = 1,  // "$"
    mcSdpNetIN = 2,
    mcSdpNetATM = 3,
    mcSdpNetTN = 4,
    mcSdpNetTDM = 5,
    mcSdpNetLOCAL = 6,
};
using mcTsdpNetType = uint32_t;

// Address type of the connection line.
enum : uint32_t {
    mcSdpAddrNone = 0,  // "-"
    mcSdpAddrChoose = 1,  // "$"
    mcSdpAddrIP4 = 2,
    mcSdpAddrIP6 = 3,
    mcSdpAddrNSAP = 4,
    mcSdpAddrE164 = 5,
    mcSdpAddrGWID = 6,  // also read for "ALIAS"
    mcSdpAddrNULL = 7,  // set for network type TDM
    mcSdpAddrGRP = 8,
    mcSdpAddrEPN = 9,  // set for network type LOCAL
};
using mcTsdpAddrType = uint32_t;

enum : uint32_t {
    mcSdpMediaAudio = 0,
    mcSdpMediaVideo = 1,
    mcSdpMediaData = 2,
    mcSdpMediaApplication = 3,
    mcSdpMediaControl = 4,
    mcSdpMediaNone = 5,
    mcSdpMediaImage = 6,
};
using mcTsdpMediaType = uint32_t;

enum : uint32_t {
    mcSdpProtoRtpAvp = 0,  // "RTP/AVP"
    mcSdpProtoUdp = 1,  // "UDP"
    mcSdpProtoAal2Itu = 2,  // "AAL2/ITU"
    mcSdpProtoUdptlT38 = 4,  // "udptl t38"
    mcSdpProtoOther = 5,  // any other or none; 3 is unused
};
using mcTsdpProtocol = uint32_t;

// Codec numbers: an index into the codec-name table.
enum : uint32_t {
    mcCodecUnknown = 0,
    mcCodecPCMA = 1,
    mcCodecPCMU = 2,
    mcCodecG726_16 = 3,
    mcCodecG726_24 = 4,
    mcCodecG726_32 = 5,
    mcCodecG726_40 = 6,
    mcCodecG727_16 = 7,
    mcCodecG727_24_16 = 8,
    mcCodecG727_24 = 9,
    mcCodecG727_32_16 = 10,
    mcCodecG727_32_24 = 11,
    mcCodecG727_32 = 12,
    mcCodecG727_40_16 = 13,
    mcCodecG727_40_24 = 14,
    mcCodecG727_40_32 = 15,
    mcCodecG723_53 = 16,  // "G723" at 5.3 kbit/s
    mcCodecG723_63 = 17,  // "G723" at 6.3 kbit/s
    mcCodecG729 = 18,
    mcCodecG728 = 19,
    mcCodecGSM = 20,
    mcCodecXCCD = 21,  // clear channel; "TRANSPARENT" on input
    mcCodecBriskvox0 = 22,  // "X-BRISKVOX" mode sets 0..6 are 22..28
    mcCodecBriskvox6 = 28,
    mcCodecEVRC = 29,
    mcCodecEVRCTFO = 30,
    mcCodecQCELP8 = 31,
    mcCodecQCELP8TFO = 32,
    mcCodecQCELP = 33,
    mcCodecQCELPTFO = 34,
    mcCodecG729E = 35,
    mcCodecAMR0 = 36,  // "AMR" mode sets 0..7 are 36..43
    mcCodecAMR7 = 43,
    mcCodecGSMEFR = 44,
    mcCodecTelephoneEvent = 45,
    mcCodecRED = 46,
    mcCodecModemRelay = 47,
    mcCodecCN = 48,
    mcCodecImageT38 = 49,
    mcCodecNotRecognised = 99,  // never written
};
using mcTsdpCodec = uint32_t;

// Bits of mcTsdpSession::presence: which lines or groups the record holds.
enum : uint16_t {
    mcSdpHasVersion = 0x001,  // "v="
    mcSdpHasConnection = 0x002,  // "c="
    mcSdpHasMedia = 0x004,  // "m="
    mcSdpHasAttributes = 0x008,  // generic "a=" attributes
    mcSdpHasT38Attributes = 0x010,
    mcSdpHasSecurity = 0x020,  // PacketCable security lines
    mcSdpHasOrigin = 0x040,  // "o="
    mcSdpHasSessionName = 0x080,  // "s="
    mcSdpHasTime = 0x100,  // "t="
    mcSdpHasImageMedia = 0x200,  // "m=image"
};

// Generic attribute types (mcTsdpAttribute::attrType).
enum : uint32_t {
    mcSdpAttrSilenceSupp = 1,
    mcSdpAttrChanToUse = 2,
    mcSdpAttrMaxConfUsers = 3,
    mcSdpAttrConfUserType = 4,
    mcSdpAttrPtime = 5,
    mcSdpAttrMaxPtime = 6,
    mcSdpAttrSqn = 9,
};

// T.38 attribute types (mcTsdpT38Attribute::attrType).
enum : uint32_t {
    mcSdpT38Cdsc = 8,
    mcSdpT38Sqn = 9,
    mcSdpT38FaxUdpEC = 10,
    mcSdpT38FaxMaxBuffer = 11,
    mcSdpT38FaxMaxDatagram = 12,
};

// Bits of mcTsdpSession::cryptoFlags.
enum : uint8_t {
    mcSdpRtcpSuitesValid = 0x02,
    mcSdpRtpSuitesValid = 0x04,
    mcSdpSecretValid = 0x08,
};

// Values of mcTsdpPayload::fmtpOption.
enum : uint8_t {
    mcSdpOptionNo = 0,
    mcSdpOptionYes = 1,
    mcSdpOptionNotGiven = 2,
};

// Bits of mcTsdpPayload::payloadFlags.
enum : uint8_t {
    mcSdpPayloadRedundant = 0x01,  // listed in the RED payload's redundancy list
    // A G.723, AMR or BRISKVOX payload whose bitrate or mode set no fmtp
    // parameter gave: its codec is the variant the name alone selects, and
    // the writer adds no bitrate or mode-set parameter for it.
    mcSdpPayloadNoRate = 0x02,
};

// Bits of mcTsdpMedia::atm.atmFlags.
enum : uint8_t {
    mcSdpAtmVpiGiven = 0x01,
    mcSdpAtmVciGiven = 0x02,
    mcSdpAtmCidGiven = 0x04,
};

constexpr int mcSdpMaxSessions = 2;
constexpr int mcSdpMaxPayloads = 50;
constexpr int mcSdpMaxAttributes = 4;
constexpr int mcSdpMaxT38Attributes = 3;
constexpr int mcSdpMaxSuites = 5;
constexpr int mcSdpSecretSize = 132;
constexpr int32_t mcSdpChoosePort = -2;  // "$" as a port
constexpr int16_t mcSdpChoosePayload = -2;  // "$" as a payload type (0xFFFE)
constexpr uint32_t mcSdpChooseAddress = 0xFFFFFFFEu;  // "$" as an address

struct mcTsdpConnection {
    mcTsdpNetType networkType;
    mcTsdpAddrType addressType;
    uint32_t address;  // IPv4, first part in the top byte; 0xFFFFFFFE for "$"
};

struct mcTsdpPayload {
    mcTsdpCodec codec;  // 0 until an rtpmap or fmtp line names it
    int16_t payloadType;  // RTP payload type; -2 for "$"
    uint8_t fmtpOption;  // G.723 annexa / G.729 annexb: 0 no, 1 yes, 2 not given
    uint8_t payloadFlags;  // mcSdpPayloadRedundant, mcSdpPayloadNoRate
};
static_assert(sizeof(mcTsdpPayload) == 8);

struct mcTsdpAtmCircuit {
    uint16_t vpi;
    uint16_t vci;
    uint8_t cid;
    uint8_t atmFlags;
};

struct mcTsdpMedia {
    mcTsdpMediaType mediaType;
    mcTsdpProtocol protocol;
    union {  // selected by the connection's network type
        int32_t port;  // IN: -2 for "$"
        mcTsdpAtmCircuit atm;  // ATM
        uint8_t portStorage[8];
    };
    uint32_t payloadCount;
    mcTsdpPayload payloads[mcSdpMaxPayloads];
};

struct mcTsdpAttribute {
    uint32_t attrType;
    uint32_t attrValue;
};

struct mcTsdpT38Attribute {
    uint32_t attrType;
    uint32_t attrValue;
    uint32_t cdscKind;  // 0 audio RTP/AVP capability, 6 image udptl t38
    uint32_t reserved;
};
static_assert(sizeof(mcTsdpT38Attribute) == 16);

struct mcTsdpSession {
    uint16_t presence;
    int16_t sdpVersion;
    mcTsdpConnection connection;
    mcTsdpMedia media;
    uint8_t anyRate;
    uint32_t attributeCount;
    mcTsdpAttribute attributes[mcSdpMaxAttributes];
    uint8_t rtcpSuites[mcSdpMaxSuites][2];  // authentication, encryption (BCD)
    uint8_t rtpSuites[mcSdpMaxSuites][2];
    uint8_t cryptoFlags;
    uint8_t secretEncoding;  // '@' marks a base64 secret
    uint8_t rtcpSuiteCount;
    uint8_t rtpSuiteCount;
    char secret[mcSdpSecretSize];
    uint32_t t38AttributeCount;
    mcTsdpT38Attribute t38Attributes[mcSdpMaxT38Attributes];
    int32_t imagePort;  // -2 for "$"
    mcTsdpPayload imagePayloads[mcSdpMaxPayloads];
    uint32_t imagePayloadCount;
    uint8_t imageAnyRate;
    uint32_t sessionId;
    uint32_t sessionVersion;
};

struct mcTsdpContent {
    uint32_t sessionCount;
    mcTsdpSession sessions[mcSdpMaxSessions];
};

static_assert(sizeof(mcTsdpAtmCircuit) <= 8);
static_assert(offsetof(mcTsdpMedia, payloadCount) == 16);

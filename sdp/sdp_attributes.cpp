// SDP attribute lines ("a="): generic attributes, rtpmap/atmmap and fmtp,
// PacketCable cipher suites and T.38 fax attributes, and the recogniser of
// codec names.

#include "sdp/sdp_parser.h"
#include "sdp/sdp_scan.h"

namespace {

// ---- codec names ---------------------------------------------------------

enum : uint8_t {
    kDotAfterG = 0x01,  // "G.729" is read like "G729"
    kNotBeforeDash = 0x02,  // the name must not be followed by "-"
};

struct CodecName {
    const char* text;  // upper case; its first letter selects the entry
    int length;
    uint32_t codec;
    uint8_t flags;
};

// Tried in order within each first letter; a longer name comes before its
// prefix where both are listed.
constexpr CodecName kCodecNames[] = {
    {"AMR", 3, mcCodecAMR0, 0},
    {"CN", 2, mcCodecCN, 0},
    {"CCD", 3, mcCodecXCCD, 0},
    {"EVRC-TFO", 8, mcCodecEVRCTFO, 0},
    {"EVRC", 4, mcCodecEVRC, 0},
    {"GSM-EFR", 7, mcCodecGSMEFR, 0},
    {"GSM", 3, mcCodecGSM, kNotBeforeDash},
    {"G723", 4, mcCodecG723_63, kDotAfterG},
    {"G726-16", 7, mcCodecG726_16, kDotAfterG},
    {"G726-24", 7, mcCodecG726_24, kDotAfterG},
    {"G726-32", 7, mcCodecG726_32, kDotAfterG},
    {"G726-40", 7, mcCodecG726_40, kDotAfterG},
    {"G727-16", 7, mcCodecG727_16, kDotAfterG | kNotBeforeDash},
    {"G727-24-16", 10, mcCodecG727_24_16, kDotAfterG},
    {"G727-24", 7, mcCodecG727_24, kDotAfterG | kNotBeforeDash},
    {"G727-32-16", 10, mcCodecG727_32_16, kDotAfterG},
    {"G727-32-24", 10, mcCodecG727_32_24, kDotAfterG},
    {"G727-32", 7, mcCodecG727_32, kDotAfterG | kNotBeforeDash},
    {"G727-40-16", 10, mcCodecG727_40_16, kDotAfterG},
    {"G727-40-24", 10, mcCodecG727_40_24, kDotAfterG},
    {"G727-40-32", 10, mcCodecG727_40_32, kDotAfterG},
    {"G728", 4, mcCodecG728, kDotAfterG},
    {"G729E", 5, mcCodecG729E, kDotAfterG},
    {"G729", 4, mcCodecG729, kDotAfterG},
    {"MODEM-RELAY", 11, mcCodecModemRelay, 0},
    {"BRISKVOX", 8, mcCodecBriskvox0, 0},
    {"PCMA", 4, mcCodecPCMA, 0},
    {"PCMU", 4, mcCodecPCMU, 0},
    {"QCELP-TFO", 9, mcCodecQCELPTFO, 0},
    {"QCELP-8-TFO", 11, mcCodecQCELP8TFO, 0},
    {"QCELP-8", 7, mcCodecQCELP8, 0},
    {"QCELP", 5, mcCodecQCELP, kNotBeforeDash},
    {"RED", 3, mcCodecRED, 0},
    {"TRANSPARENT", 11, mcCodecXCCD, 0},
    {"TELEPHONE-EVENT", 15, mcCodecTelephoneEvent, 0},
};

constexpr bool codecNamesFolded() {
    for (const CodecName& name : kCodecNames)
        if (!mcIsFoldedToken(name.text, name.length)) return false;
    return true;
}
static_assert(codecNamesFolded());

// Number of characters of text that the entry's name covers, or 0 when the
// text does not begin with it.
int matchCodecName(const char* text, const CodecName& name) {
    int skipped = 0;
    if ((name.flags & kDotAfterG) && text[0] != '\0' && text[1] == '.') skipped = 1;
    if (mcMatchFoldedToken(text, name.text, 1) != 0 ||
        mcMatchFoldedToken(text + 1 + skipped, name.text + 1, name.length - 1) != 0)
        return 0;
    int covered = name.length + skipped;
    if ((name.flags & kNotBeforeDash) && text[covered] == '-') return 0;
    return covered;
}

// Codec name at text: sets *codec to its number, or to
// mcCodecNotRecognised; 1 when the name's first letter is one the codec
// table knows, else 0. A name holds no line end, so its line ends where the
// line of text ends.
int recogniseCodecName(const char* text, uint32_t* codec) {
    if (mcFold(text[0]) == 'X' && text[1] == '-') text += 2;
    *codec = mcCodecNotRecognised;
    const char first = mcFold(*text);
    int known = 0;
    for (const CodecName& name : kCodecNames) {
        if (name.text[0] != first) continue;
        known = 1;
        const int covered = matchCodecName(text, name);
        if (covered > 0) {
            *codec = name.codec;
            break;
        }
    }
    return known;
}

// ---- helpers -------------------------------------------------------------
//
// The readers below take the position p and return the position after what
// they read (at most the end of the line), or null after their report.

void appendGeneric(mcTsdpSession* s, uint32_t type, uint32_t value) {
    if (s->attributeCount >= static_cast<uint32_t>(mcSdpMaxAttributes)) return;
    mcTsdpAttribute& a = s->attributes[s->attributeCount++];
    a.attrType = type;
    a.attrValue = value;
}

void appendT38(mcTsdpSession* s, uint32_t type, uint32_t value) {
    if (s->t38AttributeCount >= static_cast<uint32_t>(mcSdpMaxT38Attributes)) return;
    mcTsdpT38Attribute& a = s->t38Attributes[s->t38AttributeCount++];
    a.attrType = type;
    a.attrValue = value;
    a.cdscKind = 0;
    a.reserved = 0;
}

uint32_t payloadLimit(const mcTsdpSession* s) {
    uint32_t n = s->media.payloadCount;
    return n < static_cast<uint32_t>(mcSdpMaxPayloads) ? n : mcSdpMaxPayloads;
}

bool payloadIs(const mcTsdpPayload& p, uint32_t number) {
    return p.payloadType >= 0 && static_cast<uint32_t>(p.payloadType) == number;
}

// First payload of the media line with the given payload type, or null.
mcTsdpPayload* findPayload(mcTsdpSession* s, uint32_t number) {
    for (uint32_t i = 0; i < payloadLimit(s); ++i)
        if (payloadIs(s->media.payloads[i], number)) return &s->media.payloads[i];
    return nullptr;
}

// Payload number and its blank at the start of rtpmap and fmtp values.
char* readPayloadNumber(mcTParseContext* ctx, char* p, uint32_t* number) {
    char* const end = mcTakeBoundedDecimalFrom(p, number);
    if (end == p) return mcFailAt(ctx, p, "Illegal PayloadNum value");
    return end != nullptr ? mcSdpRequireBlankFrom(ctx, end) : mcFailAt(ctx, p, mcNumberOutOfRange);
}

// The fmtp parameter readers only read the text: they look at the
// parameters from p to the end of the line and store what they find, and
// the attribute reader skips the line after them.

// Start of the fmtp parameter after the one at p, past its ";"; null when
// the line ends first.
char* nextParameter(char* p) {
    while (!mcSdpIsLineEnd(*p) && *p != ';') ++p;
    return *p == ';' ? p + 1 : nullptr;
}

// "<name>=YES" or "<name>=NO" at p into *option (1 or 0); anything else
// leaves it.
void readYesNo(char* p, const char* name, int length, uint8_t* option) {
    p = mcSdpTakeFrom(p, name, length);
    if (p == nullptr || *p != '=') return;
    if (mcSdpTakeFrom(p + 1, "YES", 3) != nullptr)
        *option = 1;
    else if (mcSdpTakeFrom(p + 1, "NO", 2) != nullptr)
        *option = 0;
}

// ---- fmtp parameters by codec ----------------------------------------------

// Value of the G.723 bitrate parameter at p (5.3 / 6.3 / *).
void readG723Bitrate(char* p, mcTsdpSession* s, mcTsdpPayload* payload) {
    if (*p == '*') {
        payload->codec = mcCodecG723_53;
        s->anyRate = 1;
    } else if (mcSdpTakeFrom(p, "5.3", 3) != nullptr) {
        payload->codec = mcCodecG723_53;
    } else if (mcSdpTakeFrom(p, "6.3", 3) != nullptr) {
        payload->codec = mcCodecG723_63;
    }
}

// G.723: bitrate and annexa.
void readG723Parameters(char* p, mcTsdpSession* s, mcTsdpPayload* payload) {
    payload->fmtpOption = 2;
    do {
        char* const value = mcSdpTakeFrom(p, "BITRATE", 7);
        if (value == nullptr)
            readYesNo(p, "ANNEXA", 6, &payload->fmtpOption);
        else if (*value == '=')
            readG723Bitrate(value + 1, s, payload);
    } while ((p = nextParameter(p)) != nullptr);
}

// G.729 and G.729E: annexb.
void readG729Parameters(char* p, mcTsdpPayload* payload) {
    payload->fmtpOption = 2;
    do {
        readYesNo(p, "ANNEXB", 6, &payload->fmtpOption);
    } while ((p = nextParameter(p)) != nullptr);
}

// BRISKVOX and AMR: the first mode-set parameter picks the codec variant;
// AMR also takes "*" (any mode).
void readModeSet(char* p, mcTsdpSession* s, mcTsdpPayload* payload, int maxMode, bool allowAny) {
    char* value;
    while ((value = mcSdpTakeFrom(p, "MODE-SET", 8)) == nullptr)
        if ((p = nextParameter(p)) == nullptr) return;
    if (*value != '=') return;
    const char c = value[1];
    if (mcSdpIsDigit(c) && c - '0' <= maxMode)
        payload->codec += static_cast<uint32_t>(c - '0');
    else if (allowAny && c == '*')
        s->anyRate = 1;
}

// RED: payload numbers separated by "/"; each one the media lists is marked.
char* readRedundancy(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    for (;;) {
        uint32_t number;
        if (!mcSdpIsDigit(*p)) break;
        char* const end = mcReadBoundedDecimalFrom(ctx, p, &number);
        if (end == nullptr) return nullptr;
        p = end;
        for (uint32_t i = 0; i < payloadLimit(s); ++i)
            if (payloadIs(s->media.payloads[i], number)) s->media.payloads[i].payloadFlags |= 1;
        if (mcSdpIsLineEnd(*p)) return p;
        if (*p != '/') break;
        ++p;
    }
    return mcFailAt(ctx, p, "Illegal redundancy format");
}

// ---- attribute readers -----------------------------------------------------

struct AttributeKind;
// Reads the value after the attribute's name at p.
using AttributeReader = char* (*)(mcTParseContext*, char*, mcTsdpSession*, const AttributeKind&);

enum : uint8_t {
    kT38List = 0x01,  // stored in t38Attributes rather than attributes
    kBracket = 0x02,  // an optional "[" may precede the number
    kRtcp = 0x04,  // RTCP cipher suites rather than RTP
};

struct AttributeKind {
    const char* name;
    int length;
    AttributeReader read;
    uint32_t type;
    const char* message;
    uint8_t flags;
};

// An attribute whose name is not followed by ":" has no value and is
// ignored, unless its reader says otherwise.

char* readSilenceSupp(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind& k) {
    if (*p != ':') return p;
    ++p;
    uint32_t value;
    char* end;
    if ((end = mcSdpTakeFrom(p, "OFF", 3)) != nullptr)
        value = 0;
    else if ((end = mcSdpTakeFrom(p, "ON", 2)) != nullptr)
        value = 1;
    else
        return mcFailAt(ctx, p, k.message);
    appendGeneric(s, k.type, value);
    return end;
}

// chantouse:T<trunk>C<channel>; either number may be empty. The value
// holds each in 16 bits, trunk above channel.
char* readChanToUse(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind& k) {
    if (*p != ':') return mcFailAt(ctx, p, "COLON is missing after CHANTOUSE");
    ++p;
    if (mcFold(*p) != 'T') return mcFailAt(ctx, p, "T is missing for trunk number");
    uint16_t trunk, channel;
    if (!(p = mcReadBoundedDecimalFrom(ctx, p + 1, &trunk))) return nullptr;
    if (mcFold(*p) != 'C') return mcFailAt(ctx, p, "C is missing for channel number");
    if (!(p = mcReadBoundedDecimalFrom(ctx, p + 1, &channel))) return nullptr;
    appendGeneric(s, k.type, trunk * 65536u + channel);
    return p;
}

// "<name>:<number>" into the generic or the T.38 list.
char* readNumber(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind& k) {
    if (*p != ':') return p;
    ++p;
    if ((k.flags & kBracket) && *p == '[') ++p;
    uint32_t value;
    char* const end = mcTakeBoundedDecimalFrom(p, &value);
    if (end == p) return mcFailAt(ctx, p, k.message);
    if (end == nullptr) return mcFailAt(ctx, p, mcNumberOutOfRange);
    if (k.flags & kT38List)
        appendT38(s, k.type, value);
    else
        appendGeneric(s, k.type, value);
    return end;
}

// rtpmap:<payload> <codec name>/<clock rate>...; only the name is read.
char* readRtpmap(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind&) {
    if (*p != ':') return p;
    uint32_t number;
    p = readPayloadNumber(ctx, p + 1, &number);
    if (p == nullptr) return nullptr;
    mcTsdpPayload* payload = findPayload(s, number);
    if (payload != nullptr) recogniseCodecName(p, &payload->codec);
    return p;
}

// fmtp:<payload> <parameters>, read by the payload's codec.
char* readFmtp(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind&) {
    if (*p != ':') return p;
    uint32_t number;
    p = readPayloadNumber(ctx, p + 1, &number);
    if (p == nullptr) return nullptr;
    mcTsdpPayload* payload = findPayload(s, number);
    if (payload == nullptr) return p;
    if (payload->codec == mcCodecUnknown) {
        // The static payload types of G.723 and G.729 name their codec.
        if (payload->payloadType == 4) payload->codec = mcCodecG723_63;
        if (payload->payloadType == 18) payload->codec = mcCodecG729;
    }
    switch (payload->codec) {
        case mcCodecG723_63:
            readG723Parameters(p, s, payload);
            return p;
        case mcCodecG729:
        case mcCodecG729E:
            readG729Parameters(p, payload);
            return p;
        case mcCodecBriskvox0:
            readModeSet(p, s, payload, 6, false);
            return p;
        case mcCodecAMR0:
            readModeSet(p, s, payload, 7, true);
            return p;
        case mcCodecRED:
            return readRedundancy(ctx, p, s);
        default:
            return p;
    }
}

char* ignoreLine(mcTParseContext*, char* p, mcTsdpSession*, const AttributeKind&) { return p; }

// sqn:<any one character><digit>
char* readSqn(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind& k) {
    if (*p != ':') return p;
    ++p;
    if (!mcSdpIsLineEnd(*p)) ++p;
    if (!mcSdpIsDigit(*p)) return mcFailAt(ctx, p, k.message);
    appendGeneric(s, k.type, static_cast<uint32_t>(*p - '0'));
    return p + 1;
}

// Number of characters of the cipher suite "aa/ee" at p that fit, 5 for a
// whole one: the line must not end inside a suite, and its third character
// is "/".
int suiteLength(const char* p) {
    int n = 0;
    while (n < 5 && !mcSdpIsLineEnd(p[n]) && (n != 2 || p[n] == '/')) ++n;
    return n;
}

uint8_t suiteByte(char high, char low) {
    return static_cast<uint8_t>((high - '0') * 16 + (low - '0'));
}

// Up to five suites "aa/ee" separated by blanks; each pair of digits is
// kept as one BCD byte.
char* readCipherSuites(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind& k) {
    bool rtcp = (k.flags & kRtcp) != 0;
    s->cryptoFlags |= rtcp ? mcSdpRtcpSuitesValid : mcSdpRtpSuitesValid;
    uint8_t(*suites)[2] = rtcp ? s->rtcpSuites : s->rtpSuites;
    int count = 0;
    bool ok = *p == ':';
    if (ok) ++p;
    while (ok && count < mcSdpMaxSuites && !mcSdpIsLineEnd(*p)) {
        const int length = suiteLength(p);
        ok = length == 5;
        if (!ok) {
            p += length;
            break;
        }
        suites[count][0] = suiteByte(p[0], p[1]);
        suites[count][1] = suiteByte(p[3], p[4]);
        ++count;
        for (p += 5; *p == ' '; ++p) {}
    }
    if (rtcp)
        s->rtcpSuiteCount = static_cast<uint8_t>(count);
    else
        s->rtpSuiteCount = static_cast<uint8_t>(count);
    if (!ok) return mcFailAt(ctx, p, k.message);
    return p;
}

char* readT38FaxUdpEC(mcTParseContext*, char* p, mcTsdpSession* s, const AttributeKind& k) {
    if (*p != ':') return p;
    ++p;
    uint32_t value = 0;
    if (mcMatchToken(p, "t38UDPRedundancy", 16) != 0 && mcMatchToken(p, "t38UDPFEC", 9) == 0)
        value = 128;
    appendT38(s, k.type, value);
    return p;
}

// Tried in order; the first name the line begins with decides. The names are
// in upper case (the text is folded to compare).
constexpr AttributeKind kAttributes[] = {
    {"SILENCESUPP", 11, readSilenceSupp, mcSdpAttrSilenceSupp,
     "Illegal silence suppression value", 0},
    {"SQN", 3, readSqn, mcSdpAttrSqn, "sequence index is missing", 0},
    {"CHANTOUSE", 9, readChanToUse, mcSdpAttrChanToUse, nullptr, 0},
    {"CONFUSERTYPE", 12, readNumber, mcSdpAttrConfUserType, "Illegal ConfUserType value", 0},
    {"CDSC", 4, ignoreLine, 0, nullptr, 0},
    {"MAXCONFUSERS", 12, readNumber, mcSdpAttrMaxConfUsers, "Illegal MaxConfUsers value", 0},
    {"MAXPTIME", 8, readNumber, mcSdpAttrMaxPtime, "Illegal Maxptime value", 0},
    {"PTIME", 5, readNumber, mcSdpAttrPtime, "Illegal ptime value", kBracket},
    {"RTPMAP", 6, readRtpmap, 0, nullptr, 0},
    {"ATMMAP", 6, readRtpmap, 0, nullptr, 0},
    {"FMTP", 4, readFmtp, 0, nullptr, 0},
    {"X-PC-CSUITES-RTP", 16, readCipherSuites, 0, "syntax error", 0},
    {"X-PC-CSUITES-RTCP", 17, readCipherSuites, 0, "syntax error", kRtcp},
    {"T38FAXUDPEC", 11, readT38FaxUdpEC, mcSdpT38FaxUdpEC, nullptr, 0},
    {"T38FAXMAXBUFFER", 15, readNumber, mcSdpT38FaxMaxBuffer, "Illegal T38FaxMaxBuffer value",
     kT38List},
    {"T38FAXMAXDATAGRAM", 17, readNumber, mcSdpT38FaxMaxDatagram,
     "Illegal T38FaxMaxDatagram value", kT38List},
};
// True when every name is in upper case and has its length; the table is
// checked with it at compile time.
constexpr bool attributeNamesFolded() {
    for (const AttributeKind& k : kAttributes)
        if (!mcIsFoldedToken(k.name, k.length) || k.length < 1) return false;
    return true;
}
static_assert(attributeNamesFolded());

// One attribute after its "a=" at p; an unknown one is ignored. The rest of
// the line is skipped unless the attribute failed.
char* readAttribute(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    // The table is constant and short: unrolled, each name is compared with
    // known characters over its known length and its reader is called
    // directly. Names of one first letter share the test of that letter.
    const char first = mcFold(*p);
    static_assert(sizeof kAttributes / sizeof kAttributes[0] <= 16, "unrolled in full");
#pragma GCC unroll 16
    for (const AttributeKind& k : kAttributes) {
        if (k.name[0] != first || mcMatchFoldedKeyword(p + 1, k.name + 1, k.length - 1) != 0)
            continue;
        p = k.read(ctx, p + k.length, s, k);
        if (p == nullptr) return nullptr;
        break;
    }
    return mcSdpLineEndFrom(p);
}

}  // namespace

int mcSdpReadCodecName(mcTParseContext* ctx, uint32_t* codec) {
    const int known = recogniseCodecName(ctx->pos, codec);
    ctx->pos = mcSdpLineEndFrom(ctx->pos);
    return known;
}

char* mcSdpReadAttributeListFrom(mcTParseContext* ctx, char* p, mcTsdpSession* session,
                                 int prefixRead, int32_t byteCount) {
    const char* start = p;
    if (!prefixRead) {
        if (!mcSdpAtLineFrom(p, 'A')) return p;
        p += 2;
    }
    if (!(session->presence & mcSdpHasImageMedia)) session->presence |= mcSdpHasAttributes;
    for (;;) {
        p = readAttribute(ctx, p, session);
        if (p == nullptr) return nullptr;
        if (byteCount >= 0 && p >= start + byteCount) return p;
        p = mcSdpNextLineFrom(ctx, p);
        if (!mcSdpAtLineFrom(p, 'A')) return p;
        p += 2;
    }
}

int mcSdpReadAttributeList(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead,
                           int32_t byteCount) {
    char* const end = mcSdpReadAttributeListFrom(ctx, ctx->pos, session, prefixRead, byteCount);
    return mcMoveToResult(ctx, end);
}

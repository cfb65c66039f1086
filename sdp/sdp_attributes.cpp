// SDP attribute lines ("a="): generic attributes, rtpmap/atmmap and fmtp,
// PacketCable cipher suites and T.38 fax attributes, and the recogniser of
// codec names.

#include "sdp/sdp_parser.h"
#include "sdp/sdp_scan.h"

namespace {

// ---- codec names ---------------------------------------------------------

enum : uint8_t {
    kDotAfterG = 0x01,  // "G.729" is read like "G729"
};

struct CodecName {
    mcTKeyword name;  // with the codec's number; its first letter selects the entry
    uint8_t flags;
};

// A name matches only whole: up to the "/" before the clock rate, or the end
// of the line. Tried in order within each first letter.
constexpr CodecName kCodecNames[] = {
    {{"AMR", mcCodecAMR0}, 0},
    {{"CN", mcCodecCN}, 0},
    {{"CCD", mcCodecXCCD}, 0},
    {{"EVRC-TFO", mcCodecEVRCTFO}, 0},
    {{"EVRC", mcCodecEVRC}, 0},
    {{"GSM-EFR", mcCodecGSMEFR}, 0},
    {{"GSM", mcCodecGSM}, 0},
    {{"G723", mcCodecG723_63}, kDotAfterG},
    {{"G726-16", mcCodecG726_16}, kDotAfterG},
    {{"G726-24", mcCodecG726_24}, kDotAfterG},
    {{"G726-32", mcCodecG726_32}, kDotAfterG},
    {{"G726-40", mcCodecG726_40}, kDotAfterG},
    {{"G727-16", mcCodecG727_16}, kDotAfterG},
    {{"G727-24-16", mcCodecG727_24_16}, kDotAfterG},
    {{"G727-24", mcCodecG727_24}, kDotAfterG},
    {{"G727-32-16", mcCodecG727_32_16}, kDotAfterG},
    {{"G727-32-24", mcCodecG727_32_24}, kDotAfterG},
    {{"G727-32", mcCodecG727_32}, kDotAfterG},
    {{"G727-40-16", mcCodecG727_40_16}, kDotAfterG},
    {{"G727-40-24", mcCodecG727_40_24}, kDotAfterG},
    {{"G727-40-32", mcCodecG727_40_32}, kDotAfterG},
    {{"G728", mcCodecG728}, kDotAfterG},
    {{"G729E", mcCodecG729E}, kDotAfterG},
    {{"G729", mcCodecG729}, kDotAfterG},
    {{"IMAGE/T38", mcCodecImageT38}, 0},
    {{"MODEM-RELAY", mcCodecModemRelay}, 0},
    {{"BRISKVOX", mcCodecBriskvox0}, 0},
    {{"PCMA", mcCodecPCMA}, 0},
    {{"PCMU", mcCodecPCMU}, 0},
    {{"QCELP-TFO", mcCodecQCELPTFO}, 0},
    {{"QCELP-8-TFO", mcCodecQCELP8TFO}, 0},
    {{"QCELP-8", mcCodecQCELP8}, 0},
    {{"QCELP", mcCodecQCELP}, 0},
    {{"RED", mcCodecRED}, 0},
    {{"TRANSPARENT", mcCodecXCCD}, 0},
    {{"TELEPHONE-EVENT", mcCodecTelephoneEvent}, 0},
};

// Number of characters of text that the entry's name covers, or 0 when the
// text does not begin with it.
int matchCodecName(const char* text, const CodecName& entry) {
    const mcTKeyword& name = entry.name;
    int skipped = 0;
    if ((entry.flags & kDotAfterG) && text[0] != '\0' && text[1] == '.') skipped = 1;
    // The first letter, then the rest of the name after the dot, if any.
    if (mcFold(text[0]) != name.longFirst || !mcLongFormAfterFirstAt(text + skipped, name)) return 0;
    const int covered = name.longLength + skipped;
    if (text[covered] != '/' && !mcSdpIsLineEnd(text[covered])) return 0;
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
    for (const CodecName& entry : kCodecNames) {
        if (entry.name.longFirst != first) continue;
        known = 1;
        const int covered = matchCodecName(text, entry);
        if (covered > 0) {
            *codec = entry.name.code;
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

// Start of the fmtp parameter after the one at p, past its ";" and the
// blanks after it; null when the line ends first.
char* nextParameter(char* p) {
    while (!mcSdpIsLineEnd(*p) && *p != ';') ++p;
    if (*p != ';') return nullptr;
    do ++p;
    while (*p == ' ');
    return p;
}

// "<name>=YES" or "<name>=NO" at p into *option (1 or 0); anything else
// leaves it.
void readYesNo(char* p, const mcTKeyword& name, uint8_t* option) {
    p = mcSdpTakeFrom(p, name);
    if (p == nullptr || *p != '=') return;
    if (mcSdpTakeFrom(p + 1, "YES") != nullptr)
        *option = 1;
    else if (mcSdpTakeFrom(p + 1, "NO") != nullptr)
        *option = 0;
}

// ---- fmtp parameters by codec ----------------------------------------------

// The codec's bitrate or mode set is given: the payload keeps its variant.
void takeRate(mcTsdpPayload* payload) { payload->payloadFlags &= static_cast<uint8_t>(~mcSdpPayloadNoRate); }

// Value of the G.723 bitrate parameter at p (5.3 / 6.3 / *).
void readG723Bitrate(char* p, mcTsdpSession* s, mcTsdpPayload* payload) {
    if (*p == '*') {
        payload->codec = mcCodecG723_53;
        s->anyRate = 1;
    } else if (mcSdpTakeFrom(p, "5.3") != nullptr) {
        payload->codec = mcCodecG723_53;
    } else if (mcSdpTakeFrom(p, "6.3") != nullptr) {
        payload->codec = mcCodecG723_63;
    } else {
        return;
    }
    takeRate(payload);
}

// G.723: bitrate and annexa.
void readG723Parameters(char* p, mcTsdpSession* s, mcTsdpPayload* payload) {
    payload->fmtpOption = mcSdpOptionNotGiven;
    payload->payloadFlags |= mcSdpPayloadNoRate;
    do {
        char* const value = mcSdpTakeFrom(p, "BITRATE");
        if (value == nullptr)
            readYesNo(p, "ANNEXA", &payload->fmtpOption);
        else if (*value == '=')
            readG723Bitrate(value + 1, s, payload);
    } while ((p = nextParameter(p)) != nullptr);
}

// G.729 and G.729E: annexb.
void readG729Parameters(char* p, mcTsdpPayload* payload) {
    payload->fmtpOption = mcSdpOptionNotGiven;
    do {
        readYesNo(p, "ANNEXB", &payload->fmtpOption);
    } while ((p = nextParameter(p)) != nullptr);
}

// BRISKVOX and AMR: the first mode-set parameter picks the codec variant;
// AMR also takes "*" (any mode).
void readModeSet(char* p, mcTsdpSession* s, mcTsdpPayload* payload, int maxMode, bool allowAny) {
    payload->payloadFlags |= mcSdpPayloadNoRate;
    char* value;
    while ((value = mcSdpTakeFrom(p, "MODE-SET")) == nullptr)
        if ((p = nextParameter(p)) == nullptr) return;
    if (*value != '=') return;
    const char c = value[1];
    if (mcSdpIsDigit(c) && c - '0' <= maxMode) {
        payload->codec += static_cast<uint32_t>(c - '0');
        takeRate(payload);
    } else if (allowAny && c == '*') {
        s->anyRate = 1;
        takeRate(payload);
    }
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
            if (payloadIs(s->media.payloads[i], number))
                s->media.payloads[i].payloadFlags |= mcSdpPayloadRedundant;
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
    mcTKeyword name;  // with the attribute's type as its code
    AttributeReader read;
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
    if ((end = mcSdpTakeFrom(p, "OFF")) != nullptr)
        value = 0;
    else if ((end = mcSdpTakeFrom(p, "ON")) != nullptr)
        value = 1;
    else
        return mcFailAt(ctx, p, k.message);
    appendGeneric(s, k.name.code, value);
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
    appendGeneric(s, k.name.code, trunk * 65536u + channel);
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
        appendT38(s, k.name.code, value);
    else
        appendGeneric(s, k.name.code, value);
    return end;
}

// rtpmap:<payload> <codec name>/<clock rate>...; only the name is read.
char* readRtpmap(mcTParseContext* ctx, char* p, mcTsdpSession* s, const AttributeKind&) {
    if (*p != ':') return p;
    uint32_t number;
    p = readPayloadNumber(ctx, p + 1, &number);
    if (p == nullptr) return nullptr;
    mcTsdpPayload* payload = findPayload(s, number);
    if (payload == nullptr) return p;
    recogniseCodecName(p, &payload->codec);
    // The name alone selects the codec's first variant; an fmtp line may
    // give its bitrate or mode set.
    const uint32_t codec = payload->codec;
    if (codec == mcCodecG723_63 || codec == mcCodecAMR0 || codec == mcCodecBriskvox0)
        payload->payloadFlags |= mcSdpPayloadNoRate;
    else
        payload->payloadFlags &= static_cast<uint8_t>(~mcSdpPayloadNoRate);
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
    appendGeneric(s, k.name.code, static_cast<uint32_t>(*p - '0'));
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
    if (!mcLongFormAt(p, "T38UDPREDUNDANCY") && mcLongFormAt(p, "T38UDPFEC"))
        value = 128;
    appendT38(s, k.name.code, value);
    return p;
}

// Tried in order; the first name the line begins with decides. The names are
// in upper case (the text is folded to compare).
constexpr AttributeKind kAttributes[] = {
    {{"SILENCESUPP", mcSdpAttrSilenceSupp}, readSilenceSupp, "Illegal silence suppression value", 0},
    {{"SQN", mcSdpAttrSqn}, readSqn, "sequence index is missing", 0},
    {{"CHANTOUSE", mcSdpAttrChanToUse}, readChanToUse, nullptr, 0},
    {{"CONFUSERTYPE", mcSdpAttrConfUserType}, readNumber, "Illegal ConfUserType value", 0},
    {{"CDSC", 0}, ignoreLine, nullptr, 0},
    {{"MAXCONFUSERS", mcSdpAttrMaxConfUsers}, readNumber, "Illegal MaxConfUsers value", 0},
    {{"MAXPTIME", mcSdpAttrMaxPtime}, readNumber, "Illegal Maxptime value", 0},
    {{"PTIME", mcSdpAttrPtime}, readNumber, "Illegal ptime value", kBracket},
    {{"RTPMAP", 0}, readRtpmap, nullptr, 0},
    {{"ATMMAP", 0}, readRtpmap, nullptr, 0},
    {{"FMTP", 0}, readFmtp, nullptr, 0},
    {{"X-PC-CSUITES-RTP", 0}, readCipherSuites, "syntax error", 0},
    {{"X-PC-CSUITES-RTCP", 0}, readCipherSuites, "syntax error", kRtcp},
    {{"T38FAXUDPEC", mcSdpT38FaxUdpEC}, readT38FaxUdpEC, nullptr, 0},
    {{"T38FAXMAXBUFFER", mcSdpT38FaxMaxBuffer}, readNumber, "Illegal T38FaxMaxBuffer value",
     kT38List},
    {{"T38FAXMAXDATAGRAM", mcSdpT38FaxMaxDatagram}, readNumber, "Illegal T38FaxMaxDatagram value", kT38List},
};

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
        if (k.name.longFirst != first || !mcLongFormAfterFirstAt(p, k.name)) continue;
        p = k.read(ctx, p + k.name.longLength, s, k);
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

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

// ---- helpers -------------------------------------------------------------

bool takeColon(mcTParseContext* ctx) {
    if (*ctx->pos != ':') return false;
    mcSdpStep(ctx, 1);
    return true;
}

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
int readPayloadNumber(mcTParseContext* ctx, uint32_t* number) {
    if (mcSdpTakeDecimal(ctx, number) == 0) {
        mcReportError(ctx, "Illegal PayloadNum value");
        return 0;
    }
    return mcSdpRequireBlank(ctx);
}

// Steps past the ";" that ends the current fmtp parameter. False when the
// line ends first.
bool nextParameter(mcTParseContext* ctx) {
    while (!mcSdpAtLineEnd(ctx) && *ctx->pos != ';') mcSdpStep(ctx, 1);
    if (*ctx->pos != ';') return false;
    mcSdpStep(ctx, 1);
    return true;
}

// "<name>=YES" or "<name>=NO" into *option (1 or 0); anything else leaves it.
void readYesNo(mcTParseContext* ctx, const char* name, int length, uint8_t* option) {
    if (!mcSdpTake(ctx, name, length) || !mcSdpTake(ctx, "=", 1)) return;
    if (mcSdpTake(ctx, "YES", 3))
        *option = 1;
    else if (mcSdpTake(ctx, "NO", 2))
        *option = 0;
}

// ---- fmtp parameters by codec ----------------------------------------------

// G.723: bitrate (5.3 / 6.3 / *) and annexa.
int readG723Parameters(mcTParseContext* ctx, mcTsdpSession* s, mcTsdpPayload* p) {
    p->fmtpOption = 2;
    do {
        if (mcSdpTake(ctx, "BITRATE", 7)) {
            if (!mcSdpTake(ctx, "=", 1)) continue;
            if (mcSdpTake(ctx, "*", 1)) {
                p->codec = mcCodecG723_53;
                s->anyRate = 1;
            } else if (mcSdpTake(ctx, "5.3", 3)) {
                p->codec = mcCodecG723_53;
            } else if (mcSdpTake(ctx, "6.3", 3)) {
                p->codec = mcCodecG723_63;
            }
        } else {
            readYesNo(ctx, "ANNEXA", 6, &p->fmtpOption);
        }
    } while (nextParameter(ctx));
    return 1;
}

// G.729 and G.729E: annexb.
int readG729Parameters(mcTParseContext* ctx, mcTsdpPayload* p) {
    p->fmtpOption = 2;
    do {
        readYesNo(ctx, "ANNEXB", 6, &p->fmtpOption);
    } while (nextParameter(ctx));
    return 1;
}

// BRISKVOX and AMR: the first mode-set parameter picks the codec variant;
// AMR also takes "*" (any mode).
int readModeSet(mcTParseContext* ctx, mcTsdpSession* s, mcTsdpPayload* p, int maxMode,
                bool allowAny) {
    bool seen = false;
    do {
        if (seen || !mcSdpTake(ctx, "MODE-SET", 8)) continue;
        seen = true;
        if (!mcSdpTake(ctx, "=", 1)) continue;
        char c = *ctx->pos;
        if (mcSdpIsDigit(c) && c - '0' <= maxMode) {
            p->codec += static_cast<uint32_t>(c - '0');
            return 1;
        }
        if (allowAny && c == '*') {
            s->anyRate = 1;
            mcSdpStep(ctx, 1);
        }
    } while (nextParameter(ctx));
    return 1;
}

// RED: payload numbers separated by "/"; each one the media lists is marked.
int readRedundancy(mcTParseContext* ctx, mcTsdpSession* s) {
    for (;;) {
        uint32_t number;
        if (mcSdpTakeDecimal(ctx, &number) == 0) break;
        for (uint32_t i = 0; i < payloadLimit(s); ++i)
            if (payloadIs(s->media.payloads[i], number)) s->media.payloads[i].payloadFlags |= 1;
        if (mcSdpAtLineEnd(ctx)) return 1;
        if (*ctx->pos != '/') break;
        mcSdpStep(ctx, 1);
    }
    mcReportError(ctx, "Illegal redundancy format");
    return 0;
}

// ---- attribute readers -----------------------------------------------------

struct AttributeKind;
using AttributeReader = int (*)(mcTParseContext*, mcTsdpSession*, const AttributeKind&);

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

int readSilenceSupp(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind& k) {
    if (!takeColon(ctx)) return 1;
    uint32_t value;
    if (mcSdpTake(ctx, "OFF", 3)) {
        value = 0;
    } else if (mcSdpTake(ctx, "ON", 2)) {
        value = 1;
    } else {
        mcReportError(ctx, k.message);
        return 0;
    }
    appendGeneric(s, k.type, value);
    return 1;
}

// chantouse:T<trunk>C<channel>; either number may be empty.
int readChanToUse(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind& k) {
    if (!takeColon(ctx)) {
        mcReportError(ctx, "COLON is missing after CHANTOUSE");
        return 0;
    }
    uint32_t trunk, channel;
    if (mcFold(*ctx->pos) != 'T') {
        mcReportError(ctx, "T is missing for trunk number");
        return 0;
    }
    mcSdpStep(ctx, 1);
    mcSdpTakeDecimal(ctx, &trunk);
    if (mcFold(*ctx->pos) != 'C') {
        mcReportError(ctx, "C is missing for channel number");
        return 0;
    }
    mcSdpStep(ctx, 1);
    mcSdpTakeDecimal(ctx, &channel);
    appendGeneric(s, k.type, trunk * 65536u + channel);
    return 1;
}

// "<name>:<number>" into the generic or the T.38 list.
int readNumber(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind& k) {
    if (!takeColon(ctx)) return 1;
    if ((k.flags & kBracket) && *ctx->pos == '[') mcSdpStep(ctx, 1);
    uint32_t value;
    if (mcSdpTakeDecimal(ctx, &value) == 0) {
        mcReportError(ctx, k.message);
        return 0;
    }
    if (k.flags & kT38List)
        appendT38(s, k.type, value);
    else
        appendGeneric(s, k.type, value);
    return 1;
}

// rtpmap:<payload> <codec name>/<clock rate>...; only the name is read.
int readRtpmap(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind&) {
    if (!takeColon(ctx)) return 1;
    uint32_t number;
    if (!readPayloadNumber(ctx, &number)) return 0;
    mcTsdpPayload* p = findPayload(s, number);
    if (p != nullptr) mcSdpReadCodecName(ctx, &p->codec);
    return 1;
}

// fmtp:<payload> <parameters>, read by the payload's codec.
int readFmtp(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind&) {
    if (!takeColon(ctx)) return 1;
    uint32_t number;
    if (!readPayloadNumber(ctx, &number)) return 0;
    mcTsdpPayload* p = findPayload(s, number);
    if (p == nullptr) return 1;
    if (p->codec == mcCodecUnknown) {
        // The static payload types of G.723 and G.729 name their codec.
        if (p->payloadType == 4) p->codec = mcCodecG723_63;
        if (p->payloadType == 18) p->codec = mcCodecG729;
    }
    switch (p->codec) {
        case mcCodecG723_63:
            return readG723Parameters(ctx, s, p);
        case mcCodecG729:
        case mcCodecG729E:
            return readG729Parameters(ctx, p);
        case mcCodecBriskvox0:
            return readModeSet(ctx, s, p, 6, false);
        case mcCodecAMR0:
            return readModeSet(ctx, s, p, 7, true);
        case mcCodecRED:
            return readRedundancy(ctx, s);
        default:
            return 1;
    }
}

int ignoreLine(mcTParseContext*, mcTsdpSession*, const AttributeKind&) { return 1; }

// sqn:<any one character><digit>
int readSqn(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind& k) {
    if (!takeColon(ctx)) return 1;
    if (!mcSdpAtLineEnd(ctx)) mcSdpStep(ctx, 1);
    if (!mcSdpIsDigit(*ctx->pos)) {
        mcReportError(ctx, k.message);
        return 0;
    }
    appendGeneric(s, k.type, static_cast<uint32_t>(*ctx->pos - '0'));
    mcSdpStep(ctx, 1);
    return 1;
}

// One character of a cipher suite; the line must not end inside a suite.
bool takeSuiteChar(mcTParseContext* ctx, char* c) {
    if (mcSdpAtLineEnd(ctx)) return false;
    *c = *ctx->pos;
    mcSdpStep(ctx, 1);
    return true;
}

uint8_t suiteByte(char high, char low) {
    return static_cast<uint8_t>((high - '0') * 16 + (low - '0'));
}

// Up to five suites "aa/ee" separated by blanks; each pair of digits is
// kept as one BCD byte.
int readCipherSuites(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind& k) {
    bool rtcp = (k.flags & kRtcp) != 0;
    s->cryptoFlags |= rtcp ? mcSdpRtcpSuitesValid : mcSdpRtpSuitesValid;
    uint8_t(*suites)[2] = rtcp ? s->rtcpSuites : s->rtpSuites;
    int count = 0;
    bool ok = takeColon(ctx);
    while (ok && count < mcSdpMaxSuites && !mcSdpAtLineEnd(ctx)) {
        char a1, a2, slash, e1, e2;
        ok = takeSuiteChar(ctx, &a1) && takeSuiteChar(ctx, &a2) && *ctx->pos == '/' &&
             takeSuiteChar(ctx, &slash) && takeSuiteChar(ctx, &e1) && takeSuiteChar(ctx, &e2);
        if (!ok) break;
        suites[count][0] = suiteByte(a1, a2);
        suites[count][1] = suiteByte(e1, e2);
        ++count;
        while (*ctx->pos == ' ') mcSdpStep(ctx, 1);
    }
    if (rtcp)
        s->rtcpSuiteCount = static_cast<uint8_t>(count);
    else
        s->rtpSuiteCount = static_cast<uint8_t>(count);
    if (!ok) {
        mcReportError(ctx, k.message);
        return 0;
    }
    return 1;
}

int readT38FaxUdpEC(mcTParseContext* ctx, mcTsdpSession* s, const AttributeKind& k) {
    if (!takeColon(ctx)) return 1;
    uint32_t value = 0;
    if (!mcSdpTake(ctx, "t38UDPRedundancy", 16) && mcSdpTake(ctx, "t38UDPFEC", 9)) value = 128;
    appendT38(s, k.type, value);
    return 1;
}

// Tried in order; the first name the line begins with decides. The names are
// in upper case (the text is folded to compare) and the names of one first
// letter stand together, so that a line compares only those.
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
constexpr int kAttributeCount = sizeof kAttributes / sizeof kAttributes[0];

// True when every name is in upper case, starts with a letter, and the
// names of each first letter stand together.
constexpr bool attributeNamesGrouped() {
    for (int i = 0; i < kAttributeCount; ++i) {
        const AttributeKind& k = kAttributes[i];
        if (!mcIsFoldedToken(k.name, k.length) || k.name[0] < 'A' || k.name[0] > 'Z')
            return false;
        for (int j = i + 2; j < kAttributeCount; ++j)
            if (kAttributes[j].name[0] == k.name[0] && kAttributes[j - 1].name[0] != k.name[0])
                return false;
    }
    return true;
}
static_assert(attributeNamesGrouped());

// Index of the first name with each letter, or -1.
struct AttributeIndex {
    int8_t first[26];
};

constexpr AttributeIndex indexAttributes() {
    AttributeIndex r{};
    for (int8_t& i : r.first) i = -1;
    for (int i = kAttributeCount - 1; i >= 0; --i)
        r.first[kAttributes[i].name[0] - 'A'] = static_cast<int8_t>(i);
    return r;
}

constexpr AttributeIndex kAttributeIndex = indexAttributes();

// One attribute after its "a="; an unknown one is ignored. The rest of the
// line is skipped unless the attribute failed.
int readAttribute(mcTParseContext* ctx, mcTsdpSession* s) {
    const char first = mcFold(*ctx->pos);
    const unsigned letter = static_cast<unsigned char>(first) - 'A';
    int i = letter < 26 ? kAttributeIndex.first[letter] : -1;
    if (i >= 0) {
        for (; i < kAttributeCount && kAttributes[i].name[0] == first; ++i) {
            const AttributeKind& k = kAttributes[i];
            if (mcMatchFoldedKeyword(ctx->pos + 1, k.name + 1, k.length - 1) != 0) continue;
            mcSdpStep(ctx, k.length);
            if (!k.read(ctx, s, k)) return 0;
            break;
        }
    }
    mcSdpSkipLine(ctx);
    return 1;
}

}  // namespace

int mcSdpReadCodecName(mcTParseContext* ctx, uint32_t* codec) {
    if (mcFold(ctx->pos[0]) == 'X' && ctx->pos[1] == '-') mcSdpStep(ctx, 2);
    *codec = mcCodecNotRecognised;
    char first = mcFold(*ctx->pos);
    int known = 0;
    for (const CodecName& name : kCodecNames) {
        if (name.text[0] != first) continue;
        known = 1;
        int covered = matchCodecName(ctx->pos, name);
        if (covered > 0) {
            *codec = name.codec;
            mcSdpStep(ctx, covered);
            break;
        }
    }
    mcSdpSkipLine(ctx);
    return known;
}

int mcSdpReadAttributeList(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead,
                           int32_t byteCount) {
    const char* start = ctx->pos;
    if (!prefixRead) {
        if (!mcSdpAtLine(ctx, 'A')) return 1;
        mcSdpStep(ctx, 2);
    }
    if (!(session->presence & mcSdpHasImageMedia)) session->presence |= mcSdpHasAttributes;
    for (;;) {
        if (!readAttribute(ctx, session)) return 0;
        if (byteCount >= 0 && ctx->pos >= start + byteCount) return 1;
        mcSkipSeparators(ctx, 1);
        if (!mcSdpAtLine(ctx, 'A')) return 1;
        mcSdpStep(ctx, 2);
    }
}

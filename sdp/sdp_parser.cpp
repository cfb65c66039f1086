// SDP line readers: session structure, version, origin, time, connection and
// media lines. Attribute lines are read in sdp_attributes.cpp.

#include "sdp/sdp_parser.h"
#include "codec/variant.h"

#include <cstring>

#include "sdp/sdp_scan.h"

namespace {

// The readers pass the position as the text readers do (text/parser/readers.h);
// only the entry points move ctx->pos, once, to the result.

// Variant value of the compact binary dialect, in which the SDP version is
// carried as one raw byte.

constexpr int kMaxVersionDigits = 4;
constexpr int kMaxAtmAddress = 50;

// Position after "<letter>=" at p when the reader has to read the prefix
// itself (p itself when the caller has), or null after the report.
char* takePrefix(mcTParseContext* ctx, char* p, char letter, int prefixRead) {
    if (prefixRead) return p;
    if (!mcSdpAtLineFrom(p, letter)) return mcFailAt(ctx, p, "Illegal SDP structure");
    return p + 2;
}

// A session starts empty except for its version bit; lines before the
// connection line use the caller's network type.
void startSession(const mcTParseContext* ctx, mcTsdpSession* s) {
    s->presence = mcSdpHasVersion;
    s->anyRate = 0;
    s->attributeCount = 0;
    s->t38AttributeCount = 0;
    s->imagePayloadCount = 0;
    s->connection.networkType = static_cast<mcTsdpNetType>(ctx->networkType);
    // Attribute lines before the media line must not find payloads left
    // over from an earlier use of the record, and the cipher-suite flags
    // describe this session only.
    s->media.payloadCount = 0;
    s->cryptoFlags = 0;
    // No image line yet: its port holds "$", as the binary reader leaves it.
    s->imagePort = mcSdpChoosePort;
    s->rtpSuiteCount = 0;
    s->rtcpSuiteCount = 0;
}

// ---- version ------------------------------------------------------------

// "v=" value; see mcSdpReadVersion.
char* readVersion(mcTParseContext* ctx, char* p, mcTsdpSession* session, int prefixRead) {
    p = takePrefix(ctx, p, 'V', prefixRead);
    if (p == nullptr) return nullptr;
    if (ctx->variant == mcVariantCompact) {
        session->sdpVersion = static_cast<int8_t>(*p);
        return p + 1;
    }
    uint32_t value = 0;
    int digits = 0;
    for (; mcSdpIsDigit(*p) && digits < kMaxVersionDigits; ++p, ++digits)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    if (digits == 0 || mcSdpIsDigit(*p)) return mcFailAt(ctx, p, "Illegal SDP version");
    session->sdpVersion = static_cast<int16_t>(value);
    return p;
}

// ---- origin and time ------------------------------------------------------

// Session identifier or version of "o=": "$", 0x and hex digits, or decimal
// digits, of a value within the record's 32 bits: a larger one is refused
// at its start.
char* readSessionNumber(mcTParseContext* ctx, char* p, uint32_t* field) {
    char* const start = p;
    uint32_t value = 0;
    if (*p == '$') {
        ++p;
    } else if (p[0] == '0' && mcFold(p[1]) == 'X') {
        p += 2;
        if (!mcSdpIsHex(*p)) return mcFailAt(ctx, p, "Illegal sess-version");
        for (; mcSdpIsHex(*p); ++p) {
            if (value > 0x0FFFFFFFu) return mcFailAt(ctx, start, mcNumberOutOfRange);
            value = value * 16u + mcSdpHexValue(*p);
        }
    } else if (mcSdpIsDigit(*p)) {
        if (!(p = mcReadBoundedDecimalFrom(ctx, p, &value))) return nullptr;
    } else {
        return mcFailAt(ctx, p, "Illegal sess-version");
    }
    *field = value;
    return p;
}

// o=<user> <session id> <session version> <nettype> <addrtype> <address>;
// only the identifier and the version are kept.
char* readOrigin(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    while (!mcSdpIsLineEnd(*p) && *p != ' ') ++p;
    p = mcSdpRequireBlankFrom(ctx, p);
    if (p != nullptr) p = readSessionNumber(ctx, p, &s->sessionId);
    if (p != nullptr) p = mcSdpRequireBlankFrom(ctx, p);
    if (p != nullptr) p = readSessionNumber(ctx, p, &s->sessionVersion);
    return p != nullptr ? mcSdpLineEndFrom(p) : nullptr;
}

// Start or stop time of "t=": "0", "$" or exactly ten decimal digits.
char* readTimeValue(mcTParseContext* ctx, char* p) {
    int digits = 0;
    while (digits <= 10 && mcSdpIsDigit(p[digits])) ++digits;
    if (digits == 10) return p + 10;
    if (*p == '$' || (*p == '0' && digits == 1)) return p + 1;
    return mcFailAt(ctx, p, "Illegal time");
}

// Digits with an optional unit letter d, h, m or s.
char* readTypedTime(mcTParseContext* ctx, char* p) {
    uint32_t ignored;
    char* const end = mcSdpTakeDecimalFrom(p, &ignored);
    if (end == p) return mcFailAt(ctx, p, "Illegal typed-time");
    const char unit = mcFold(*end);
    return unit == 'D' || unit == 'H' || unit == 'M' || unit == 'S' ? end + 1 : end;
}

// "r=" value: at least two typed times separated by single blanks.
char* readRepeat(mcTParseContext* ctx, char* p) {
    p = readTypedTime(ctx, p);
    if (p != nullptr) p = mcSdpRequireBlankFrom(ctx, p);
    if (p != nullptr) p = readTypedTime(ctx, p);
    while (p != nullptr && *p == ' ') p = readTypedTime(ctx, p + 1);
    return p != nullptr ? mcSdpLineEndFrom(p) : nullptr;
}

// "t=" with its "r=" lines, and any "t=" lines that follow. Nothing is kept.
char* readTime(mcTParseContext* ctx, char* p, mcTsdpSession*) {
    for (;;) {
        p = readTimeValue(ctx, p);
        if (p != nullptr) p = mcSdpRequireBlankFrom(ctx, p);
        if (p != nullptr) p = readTimeValue(ctx, p);
        if (p == nullptr) return nullptr;
        p = mcSdpNextLineFrom(ctx, mcSdpLineEndFrom(p));
        while (mcSdpAtLineFrom(p, 'R')) {
            p = readRepeat(ctx, p + 2);
            if (p == nullptr) return nullptr;
            p = mcSdpNextLineFrom(ctx, p);
        }
        if (!mcSdpAtLineFrom(p, 'T')) return p;
        p += 2;
    }
}

// ---- connection ----------------------------------------------------------

// Keywords of different first letters never both match, so each table
// lists the usual one first; keywords of one first letter keep their order.
constexpr mcTKeyword kNetTypes[] = {
    {"IN", mcSdpNetIN},    {"$", mcSdpNetChoose},    {"-", mcSdpNetNone},
    {"ATM", mcSdpNetATM},  {"LOCAL", mcSdpNetLOCAL}, {"TN", mcSdpNetTN},
    {"TDM", mcSdpNetTDM},
};

constexpr mcTKeyword kInAddrTypes[] = {
    {"IP4", mcSdpAddrIP4},
    {"$", mcSdpAddrChoose},
    {"-", mcSdpAddrNone},
};

constexpr mcTKeyword kAtmAddrTypes[] = {
    {"$", mcSdpAddrChoose}, {"-", mcSdpAddrNone},  {"NSAP", mcSdpAddrNSAP},
    {"E164", mcSdpAddrE164}, {"GWID", mcSdpAddrGWID}, {"ALIAS", mcSdpAddrGWID},
};

// Keyword of the table at p, storing its value, and the blank after it; null
// after reporting message at p when no keyword matches.
template <int N>
char* readKeywordAndBlank(mcTParseContext* ctx, char* p, const mcTKeyword (&table)[N],
                          uint32_t* value, const char* message) {
    char* const end = mcSdpTakeKeywordFrom(p, table, value);
    if (end == nullptr) return mcFailAt(ctx, p, message);
    return mcSdpRequireBlankFrom(ctx, end);
}

// Value of the digit c, or a value above 9 when c is not a digit.
uint32_t digitValue(char c) { return static_cast<uint32_t>(c - '0'); }

// Part of a dotted-decimal address at p, 0 to 255 with any number of leading
// zeros, into *part: the position after its digits, or null after the report
// at the digit that takes it past 255.
char* readIp4Part(mcTParseContext* ctx, char* p, uint32_t* part) {
    // Nearly every part is one to three digits, read without a loop; the
    // fourth character is looked at only after three digits.
    uint32_t value = digitValue(p[0]);
    if (value > 9) return mcFailAt(ctx, p, "Illegal IP Address");
    const uint32_t second = digitValue(p[1]);
    if (second > 9) {
        *part = value;
        return p + 1;
    }
    value = value * 10u + second;
    const uint32_t third = digitValue(p[2]);
    if (third > 9) {
        *part = value;
        return p + 2;
    }
    value = value * 10u + third;
    if (value <= 255 && digitValue(p[3]) > 9) {
        *part = value;
        return p + 3;
    }
    // Past 255, or more digits: digit by digit, to report where it fails.
    value = 0;
    for (; digitValue(*p) <= 9; ++p) {
        value = value * 10u + digitValue(*p);
        if (value > 255) return mcFailAt(ctx, p, "IP Address element > 255");
    }
    *part = value;
    return p;
}

// Dotted-decimal IPv4 address of exactly four parts of 0 to 255, first part
// in the most significant byte.
char* readIp4Address(mcTParseContext* ctx, char* p, uint32_t* address) {
    uint32_t value = 0;
    uint32_t part;
    for (int parts = 1; parts < 4; ++parts) {
        p = readIp4Part(ctx, p, &part);
        if (p == nullptr) return nullptr;
        if (*p != '.') return mcFailAt(ctx, p, "Illegal IP Address");
        value = (value << 8) | part;
        ++p;
    }
    p = readIp4Part(ctx, p, &part);
    if (p == nullptr) return nullptr;
    if (*p == '.') return mcFailAt(ctx, p, "Too many parts in IP Address");
    *address = (value << 8) | part;
    return p;
}

char* readInConnection(mcTParseContext* ctx, char* p, mcTsdpConnection* c) {
    char* const end = mcSdpTakeKeywordFrom(p, kInAddrTypes, &c->addressType);
    if (end == nullptr) {
        if (mcLongFormAt(p, "IP6")) return mcFailAt(ctx, p, "IP6 is not supported");
        return mcFailAt(ctx, p, "Unknown address type for IN network");
    }
    p = mcSdpRequireBlankFrom(ctx, end);
    if (p == nullptr) return nullptr;
    if (*p == '$') {
        c->address = mcSdpChooseAddress;
        return p + 1;
    }
    if (*p == '-') {
        c->address = 0;
        return p + 1;
    }
    return readIp4Address(ctx, p, &c->address);
}

bool isAtmAddressChar(char c) { return mcSdpIsAlnum(c) || c == '.' || c == '-' || c == '_'; }

// The ATM address "$" is kept; any other is checked and not kept.
char* readAtmConnection(mcTParseContext* ctx, char* p, mcTsdpConnection* c) {
    const char* message = "Illegal ATM Address and type";
    p = readKeywordAndBlank(ctx, p, kAtmAddrTypes, &c->addressType, message);
    if (p == nullptr) return nullptr;
    if (*p == '$') {
        c->address = mcSdpChooseAddress;
        return p + 1;
    }
    c->address = 0;
    int length = 0;
    for (; isAtmAddressChar(*p); ++p, ++length)
        if (length == kMaxAtmAddress) return mcFailAt(ctx, p, message);
    if (length == 0) return mcFailAt(ctx, p, message);
    return p;
}

// A connection whose network type names no address: addressType and no
// address, then the rest of the line.
char* takeNoAddress(char* p, mcTsdpConnection* c, uint32_t addressType) {
    c->addressType = addressType;
    c->address = 0;
    return mcSdpLineEndFrom(p);
}

// "c=" value; see mcSdpReadConnection.
char* readConnection(mcTParseContext* ctx, char* p, mcTsdpConnection* connection, int prefixRead) {
    p = takePrefix(ctx, p, 'C', prefixRead);
    if (p != nullptr)
        p = readKeywordAndBlank(ctx, p, kNetTypes, &connection->networkType, "Illegal nettype");
    if (p == nullptr) return nullptr;
    // The line replaces the whole connection: a form that names no address
    // type or address leaves none, not the values of an earlier line or of
    // an earlier use of the record.
    switch (connection->networkType) {
        case mcSdpNetNone:
        case mcSdpNetChoose:
            return takeNoAddress(p, connection, mcSdpAddrNone);
        case mcSdpNetIN:
            return readInConnection(ctx, p, connection);
        case mcSdpNetATM:
            return readAtmConnection(ctx, p, connection);
        case mcSdpNetTDM:
            return takeNoAddress(p, connection, mcSdpAddrNULL);
        case mcSdpNetLOCAL:
            return takeNoAddress(p, connection, mcSdpAddrEPN);
        default:  // TN
            return mcFailAt(ctx, p, "Unsupported address type");
    }
}

// ---- media ---------------------------------------------------------------

constexpr mcTKeyword kMediaTypes[] = {
    {"AUDIO", mcSdpMediaAudio}, {"APPLICATION", mcSdpMediaApplication},
    {"IMAGE", mcSdpMediaImage}, {"VIDEO", mcSdpMediaVideo},
    {"DATA", mcSdpMediaData},   {"CONTROL", mcSdpMediaControl},
};

// "UDPTL T38" is tried before its prefix "UDP".
constexpr mcTKeyword kInProtocols[] = {
    {"RTP/AVP", mcSdpProtoRtpAvp},
    {"UDPTL T38", mcSdpProtoUdptlT38},
    {"UDP", mcSdpProtoUdp},
};

// Media type followed by its blanks.
char* readMediaType(mcTParseContext* ctx, char* p, mcTsdpMedia* m) {
    char* const end = mcSdpTakeKeywordFrom(p, kMediaTypes, &m->mediaType);
    if (end == nullptr) return mcFailAt(ctx, p, "Illegal media");
    return mcSdpRequireBlanksFrom(ctx, end);
}

// "$" (-2) or decimal digits of a port, at most 65535.
char* readPort(mcTParseContext* ctx, char* p, int32_t* port) {
    if (*p == '$') {
        *port = mcSdpChoosePort;
        return p + 1;
    }
    char* const end = mcTakeBoundedDecimalFrom<int32_t, UINT16_MAX>(p, port);
    if (end == p) return mcFailAt(ctx, p, "Illegal port");
    return end != nullptr ? end : mcFailAt(ctx, p, mcNumberOutOfRange);
}

// The fixed transport of an image media line after its blanks, then the
// rest of the line.
char* readUdptlT38(mcTParseContext* ctx, char* p) {
    char* const start = p;
    while (*p == ' ') ++p;
    char* const end = p != start ? mcSdpTakeFrom(p, "UDPTL T38") : nullptr;
    if (end == nullptr) return mcFailAt(ctx, start, "udptl t38 is missing");
    return mcSdpLineEndFrom(end);
}

// A payload as the media line names it: no codec yet, and no annex given.
void clearPayload(mcTsdpPayload* p, int16_t type) {
    p->codec = mcCodecUnknown;
    p->payloadType = type;
    p->fmtpOption = mcSdpOptionNotGiven;
    p->payloadFlags = 0;
}

// Position of the payload after the blanks at p, or null when no payload
// follows them (the line ends, or something else stands there).
char* nextPayloadFrom(char* p) {
    if (*p != ' ') return nullptr;
    do ++p;
    while (*p == ' ');
    return *p == '$' || mcSdpIsAlnum(*p) ? p : nullptr;
}

// Payload types of an IN media line, each after its blanks, into
// m->payloads and m->payloadCount. Blanks that end the line, or are not
// followed by a payload, end the list without adding an empty entry.
char* readPayloadList(mcTParseContext* ctx, char* p, mcTsdpMedia* m) {
    uint32_t count = 0;
    for (char* next; (next = nextPayloadFrom(p)) != nullptr;) {
        p = next;
        if (count == mcSdpMaxPayloads) {
            m->payloadCount = count;
            return mcFailAt(ctx, p, "Too many payload types");
        }
        int16_t type = 0;
        if (*p == '$') {
            type = mcSdpChoosePayload;
            ++p;
        } else {
            // A number is the payload type, at most 32767 (the record's
            // 16 signed bits, whose -2 stands for "$"); a word with letters
            // is type 0.
            int16_t number;
            char* const end = mcTakeBoundedDecimalFrom(p, &number);
            if (end != nullptr && !mcSdpIsAlnum(*end)) {
                type = number;
                p = end;
            } else {
                char* const start = p;
                while (mcSdpIsDigit(*p)) ++p;
                if (!mcSdpIsAlnum(*p)) {
                    m->payloadCount = count;
                    return mcFailAt(ctx, start, mcNumberOutOfRange);
                }
                while (mcSdpIsAlnum(*p)) ++p;
            }
        }
        clearPayload(&m->payloads[count++], type);
    }
    m->payloadCount = count;
    return p;
}

// m=<media> <port>[/<count>] <proto> <fmt> ...
char* readInMediaLine(mcTParseContext* ctx, char* p, mcTsdpMedia* m) {
    // The port shares its storage with the ATM circuit, whose CID and flags
    // it does not cover: clear them, or a connection line after this one
    // that makes the session ATM would write an earlier message's circuit.
    std::memset(m->portStorage, 0, sizeof m->portStorage);
    p = readMediaType(ctx, p, m);
    if (p != nullptr) p = readPort(ctx, p, &m->port);
    if (p == nullptr) return nullptr;
    if (m->mediaType == mcSdpMediaImage) {
        // The image line's transport is fixed and it lists no payloads.
        m->protocol = mcSdpProtoUdptlT38;
        m->payloadCount = 0;
        return readUdptlT38(ctx, p);
    }
    if (*p == '/') {
        uint32_t ignored;
        p = mcSdpTakeDecimalFrom(p + 1, &ignored);
    }
    p = mcSdpRequireBlanksFrom(ctx, p);
    if (p == nullptr) return nullptr;
    if (!mcSdpIsAlnum(*p)) return mcFailAt(ctx, p, "Illegal media protocol");
    char* const end = mcSdpTakeKeywordFrom(p, kInProtocols, &m->protocol);
    if (end != nullptr) {
        p = end;
    } else {
        m->protocol = mcSdpProtoOther;
        while (mcSdpIsAlnum(*p)) ++p;
    }
    return readPayloadList(ctx, p, m);
}

// The value of an ATM virtual circuit is wrong at p: reports "Illegal vcId"
// there and returns null.
char* failVcId(mcTParseContext* ctx, char* p) { return mcFailAt(ctx, p, "Illegal vcId"); }

// Hex ("0x" and 1 to maxHex digits) or decimal (1 to maxDec digits, at most
// maxValue) value of an ATM virtual-circuit part.
char* readCircuitValue(mcTParseContext* ctx, char* p, int maxHex, int maxDec, uint32_t maxValue,
                       uint32_t* value) {
    uint32_t v = 0;
    int n = 0;
    if (p[0] == '0' && mcFold(p[1]) == 'X') {
        for (p += 2; mcSdpIsHex(*p); ++p, ++n) {
            if (n == maxHex) return failVcId(ctx, p);
            v = v * 16u + mcSdpHexValue(*p);
        }
    } else {
        for (; mcSdpIsDigit(*p); ++p, ++n) {
            if (n == maxDec) return failVcId(ctx, p);
            v = v * 10u + static_cast<uint32_t>(*p - '0');
            if (v > maxValue) return failVcId(ctx, p);
        }
    }
    if (n == 0) return failVcId(ctx, p);
    *value = v;
    return p;
}

// "/<name><value>", a part of a virtual circuit directly after the part
// before it (the circuit is one word of its SDP line); name is "VPI-",
// "VCI-" or "CID-".
char* readCircuitPart(mcTParseContext* ctx, char* p, const mcTKeyword& name, int maxHex, int maxDec,
                      uint32_t maxValue, uint32_t* value) {
    if (*p != '/') return failVcId(ctx, p);
    char* const end = mcSdpTakeFrom(p + 1, name);
    if (end == nullptr) return failVcId(ctx, p + 1);
    return readCircuitValue(ctx, end, maxHex, maxDec, maxValue, value);
}

// PORT-<hex>/VPI-<v>/VCI-<v>/CID-<v>.
char* readPortCircuit(mcTParseContext* ctx, char* p, mcTsdpAtmCircuit* atm) {
    char* const hex = mcSdpTakeFrom(p, "PORT-");
    if (hex == nullptr) return failVcId(ctx, p);
    if (!mcSdpIsHex(*hex)) return failVcId(ctx, hex);
    for (p = hex; mcSdpIsHex(*p); ++p) {}
    uint32_t v;
    p = readCircuitPart(ctx, p, "VPI-", 3, 4, 0xFFFF, &v);
    if (p == nullptr) return nullptr;
    atm->vpi = static_cast<uint16_t>(v);
    atm->atmFlags |= mcSdpAtmVpiGiven;
    p = readCircuitPart(ctx, p, "VCI-", 4, 4, 0xFFFF, &v);
    if (p == nullptr) return nullptr;
    atm->vci = static_cast<uint16_t>(v);
    atm->atmFlags |= mcSdpAtmVciGiven;
    p = readCircuitPart(ctx, p, "CID-", 2, 3, 255, &v);
    if (p == nullptr) return nullptr;
    atm->cid = static_cast<uint8_t>(v);
    atm->atmFlags |= mcSdpAtmCidGiven;
    return p;
}

// Virtual circuit of an ATM media line, decided by its first character as
// written.
char* readVirtualCircuit(mcTParseContext* ctx, char* p, mcTsdpAtmCircuit* atm) {
    // Parts the line does not give stay zero, never a value of an earlier use.
    *atm = mcTsdpAtmCircuit{};
    switch (*p) {
        case '$':
        case '-':
            return p + 1;
        case 'A':
        case 'B':
        case 'E':
        case 'G':
        case 'N':
        case 'V':
            while (!mcSdpIsLineEnd(*p) && *p != ' ') ++p;
            return p;
        case 'P':
            return readPortCircuit(ctx, p, atm);
        default:
            return failVcId(ctx, p);
    }
}

// Payload type of an AAL2/ITU list: decimal 0 to 255.
char* readDecimalUchar(mcTParseContext* ctx, char* p, int16_t* type) {
    if (!mcSdpIsDigit(*p)) return mcFailAt(ctx, p, "Illegal decimal-uchar");
    uint32_t v = 0;
    for (; mcSdpIsDigit(*p); ++p) {
        v = v * 10u + static_cast<uint32_t>(*p - '0');
        if (v > 255) return mcFailAt(ctx, p, "Number greater than 255");
    }
    *type = static_cast<int16_t>(v);
    return p;
}

// m=<media> <vcId> <transport> [<payloads>]
char* readAtmMediaLine(mcTParseContext* ctx, char* p, mcTsdpMedia* m) {
    p = readMediaType(ctx, p, m);
    if (p != nullptr) p = readVirtualCircuit(ctx, p, &m->atm);
    if (p != nullptr) p = mcSdpRequireBlanksFrom(ctx, p);
    if (p == nullptr) return nullptr;
    m->protocol = mcSdpProtoOther;
    m->payloadCount = 0;
    char* const end = mcSdpTakeFrom(p, "AAL2/ITU");
    if (end == nullptr) return mcSdpLineEndFrom(p);
    m->protocol = mcSdpProtoAal2Itu;
    p = mcSdpRequireBlanksFrom(ctx, end);
    if (p == nullptr) return nullptr;
    if (*p == '-') return p + 1;
    for (;;) {
        if (m->payloadCount == mcSdpMaxPayloads) return mcFailAt(ctx, p, "Too many payload types");
        int16_t type;
        p = readDecimalUchar(ctx, p, &type);
        if (p == nullptr) return nullptr;
        clearPayload(&m->payloads[m->payloadCount++], type);
        // Blanks at the end of the line end the list.
        char* next = p;
        while (*next == ' ') ++next;
        if (next == p || mcSdpIsLineEnd(*next)) return p;
        p = next;
    }
}

}  // namespace

uint32_t mcSdpMediaLineNetwork(const mcTParseContext* ctx, uint32_t net) {
    if (net == mcSdpNetNone || net == mcSdpNetChoose) {
        net = static_cast<uint32_t>(ctx->networkType);
        if (net != mcSdpNetIN && net != mcSdpNetATM) net = mcSdpNetNone;
    }
    return net;
}

bool mcSdpKeepsMediaForm(const mcTParseContext* ctx, const mcTsdpSession* s, uint32_t networkType) {
    if (!(s->presence & mcSdpHasMedia)) return true;
    const uint32_t before = mcSdpMediaLineNetwork(ctx, s->connection.networkType);
    const uint32_t after = mcSdpMediaLineNetwork(ctx, networkType);
    return after == before ||
           (after != mcSdpNetIN && after != mcSdpNetATM && before != mcSdpNetIN && before != mcSdpNetATM);
}

namespace {

// "m=" value; see mcSdpReadMediaLine.
char* readMediaLine(mcTParseContext* ctx, char* p, mcTsdpSession* session, int prefixRead) {
    p = takePrefix(ctx, p, 'M', prefixRead);
    if (p == nullptr) return nullptr;
    mcTsdpMedia* m = &session->media;
    m->mediaType = mcSdpMediaNone;
    // Without a network type of its own the session takes the caller's,
    // which must name one of the two media line forms.
    switch (mcSdpMediaLineNetwork(ctx, session->connection.networkType)) {
        case mcSdpNetIN:
            return readInMediaLine(ctx, p, m);
        case mcSdpNetATM:
            return readAtmMediaLine(ctx, p, m);
        case mcSdpNetTN:
        case mcSdpNetTDM:
        case mcSdpNetLOCAL:
            return mcSdpLineEndFrom(p);
        default:
            return mcFailAt(ctx, p, "Illegal media field");
    }
}

// "m=image " line after the first media line: port and " udptl t38".
char* readImageLine(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    s->presence |= mcSdpHasT38Attributes | mcSdpHasImageMedia;
    p = readPort(ctx, p, &s->imagePort);
    return p != nullptr ? readUdptlT38(ctx, p) : nullptr;
}

// "c=" value after the media line, which replaces the session's connection.
// The media line was read in the form of the network type before it; a
// connection that names another form would leave the media line's values
// read as the wrong one, and is refused.
char* readMediaConnection(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    char* const start = p;
    mcTsdpConnection connection{};
    p = readConnection(ctx, p, &connection, 1);
    if (p == nullptr) return nullptr;
    if (!mcSdpKeepsMediaForm(ctx, s, connection.networkType))
        return mcFailAt(ctx, start, "Media connection of another network");
    s->connection = connection;
    s->presence |= mcSdpHasConnection;
    return p;
}

// "c=" value of a session: before the media line it is read in place, after
// it as the media line's own connection.
char* readSessionConnection(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    if (s->presence & mcSdpHasMedia) return readMediaConnection(ctx, p, s);
    p = readConnection(ctx, p, &s->connection, 1);
    if (p != nullptr) s->presence |= mcSdpHasConnection;
    return p;
}

// "c=" value that the record has no place for: read and checked only.
char* readDroppedConnection(mcTParseContext* ctx, char* p) {
    mcTsdpConnection scratch{};
    return readConnection(ctx, p, &scratch, 1);
}

// Skips the line at p and the separators after it.
char* skipLineAndSeparators(mcTParseContext* ctx, char* p) {
    return mcSdpNextLineFrom(ctx, mcSdpLineEndFrom(p));
}

// "m=" value of a session: its media line, and after it an "image " line.
// A session holds one media line of its own; any later one but an image
// line is refused.
char* readSessionMedia(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    if (!(s->presence & mcSdpHasMedia)) {
        p = readMediaLine(ctx, p, s, 1);
        if (p != nullptr) s->presence |= mcSdpHasMedia;
        return p;
    }
    char* const image = mcSdpTakeFrom(p, "IMAGE ");
    if (image == nullptr) return mcFailAt(ctx, p, "Unsupported second media line");
    return readImageLine(ctx, image, s);
}

// "m=" and the lines that belong to it: i=, c=, b=, k=, a= and further
// "m=image " lines. A session holds one media line of its own; any later
// media line but an image one is refused.
char* readMediaSection(mcTParseContext* ctx, char* p, mcTsdpSession* s) {
    // The media line's own connection line replaces the session's; one of
    // an image media line, or a second one, has no place in the record.
    bool ownConnection = !(s->presence & mcSdpHasMedia);
    p = readSessionMedia(ctx, p, s);
    if (p == nullptr) return nullptr;
    char* image;
    for (;;) {
        p = mcSdpNextLineFrom(ctx, p);
        if (mcSdpAtLineFrom(p, 'I')) p = skipLineAndSeparators(ctx, p + 2);
        while (mcSdpAtLineFrom(p, 'C')) {
            p = ownConnection ? readMediaConnection(ctx, p + 2, s) : readDroppedConnection(ctx, p + 2);
            if (p == nullptr) return nullptr;
            ownConnection = false;
            p = mcSdpNextLineFrom(ctx, p);
        }
        while (mcSdpAtLineFrom(p, 'B') || mcSdpAtLineFrom(p, 'K'))
            p = skipLineAndSeparators(ctx, p + 2);
        p = mcSdpReadAttributeListFrom(ctx, p, s, 0);
        if (p == nullptr) return nullptr;
        p = mcSkipSeparatorsFrom(ctx, p, 1);
        image = mcSdpTakeFrom(p, "M=IMAGE ");
        if (image == nullptr) return p;
        p = readImageLine(ctx, image, s);
        if (p == nullptr) return nullptr;
        ownConnection = false;
    }
}

// ---- line dispatch -------------------------------------------------------

// The line readers take the position after the line's "<letter>=".

char* readVersionLine(mcTParseContext* ctx, char* p, mcTsdpSession* s, char) {
    return readVersion(ctx, p, s, 1);
}

char* readOriginLine(mcTParseContext* ctx, char* p, mcTsdpSession* s, char) {
    return readOrigin(ctx, p, s);
}

char* skipOneLine(mcTParseContext*, char* p, mcTsdpSession*, char) { return mcSdpLineEndFrom(p); }

// e= and p= lines: this one and every following line of the same letter.
char* skipLinesOfLetter(mcTParseContext* ctx, char* p, mcTsdpSession*, char letter) {
    for (;;) {
        p = skipLineAndSeparators(ctx, p);
        if (!mcSdpAtLineFrom(p, letter)) return p;
        p += 2;
    }
}

char* readConnectionLine(mcTParseContext* ctx, char* p, mcTsdpSession* s, char) {
    return readSessionConnection(ctx, p, s);
}

char* readTimeLine(mcTParseContext* ctx, char* p, mcTsdpSession* s, char) {
    return readTime(ctx, p, s);
}

char* readMediaLines(mcTParseContext* ctx, char* p, mcTsdpSession* s, char) {
    return readMediaSection(ctx, p, s);
}

char* readAttributeLines(mcTParseContext* ctx, char* p, mcTsdpSession* s, char) {
    return mcSdpReadAttributeListFrom(ctx, p, s, 1);
}

using LineReader = char* (*)(mcTParseContext*, char*, mcTsdpSession*, char);

struct LineKind {
    char letter;  // upper case
    LineReader read;
};

constexpr LineKind kLineKinds[] = {
    {'V', readVersionLine},    {'O', readOriginLine},     {'S', skipOneLine},
    {'I', skipOneLine},        {'U', skipOneLine},        {'K', skipOneLine},
    {'B', skipOneLine},        {'E', skipLinesOfLetter},  {'P', skipLinesOfLetter},
    {'C', readConnectionLine}, {'T', readTimeLine},       {'M', readMediaLines},
    {'A', readAttributeLines},
};

// kLineKinds indexed by letter, so that a line finds its reader in one step.
struct LineReaders {
    LineReader byLetter[26];
};

constexpr LineReaders indexLineKinds() {
    LineReaders r{};
    for (const LineKind& k : kLineKinds) r.byLetter[k.letter - 'A'] = k.read;
    return r;
}

constexpr LineReaders kLineReaders = indexLineKinds();

// Reader of the line at p by its "<letter>=" prefix (letter folded), or
// null. The character after p is read only when p is at a letter, so p may
// be at the end of the text.
LineReader findLineReader(const char* p, char letter) {
    const unsigned index = static_cast<unsigned char>(letter) - 'A';
    if (index >= 26 || p[1] != '=') return nullptr;
    return kLineReaders.byLetter[index];
}

// True at the end of the text, the "}" that closes the descriptor or a "."
// at a line start: the content ends there.
bool isContentEnd(char c) { return c == '\0' || c == '}' || c == '.'; }

// Descriptor content at p; see mcSdpReadDescriptorContent.
char* readDescriptorContent(mcTParseContext* ctx, char* p, mcTsdpContent* content) {
    content->sessionCount = 0;
    int index = -1;
    mcTsdpSession* session = nullptr;
    // Sessions beyond the capacity are read here and dropped.
    mcTsdpSession scratch;
    p = mcSdpNextLineFrom(ctx, p);
    for (;;) {
        // A line is looked up first: the ends of the content are no letters.
        const char letter = mcFold(*p);
        const LineReader read = findLineReader(p, letter);
        if (read == nullptr) {
            if (!isContentEnd(*p)) p = mcFailAt(ctx, p, "Unknown announcment proto");
            break;
        }
        if (letter == 'V') {
            if (index + 1 < mcSdpMaxSessions) {
                session = &content->sessions[++index];
            } else {
                if (session != &scratch) std::memset(&scratch, 0, sizeof scratch);
                session = &scratch;
            }
            startSession(ctx, session);
        } else if (session == nullptr) {
            p = mcFailAt(ctx, p, "Illegal SDP structure");
            break;
        }
        p = read(ctx, p + 2, session, letter);
        if (p == nullptr) break;
        p = mcSdpNextLineFrom(ctx, p);
    }
    content->sessionCount = static_cast<uint32_t>(index + 1);
    return p;
}

}  // namespace

// ---- entry points --------------------------------------------------------

int mcSdpReadVersion(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead) {
    return mcMoveToResult(ctx, readVersion(ctx, ctx->pos, session, prefixRead));
}

int mcSdpReadConnection(mcTParseContext* ctx, mcTsdpConnection* connection, int prefixRead) {
    return mcMoveToResult(ctx, readConnection(ctx, ctx->pos, connection, prefixRead));
}

int mcSdpReadSessionConnection(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead) {
    char* p = takePrefix(ctx, ctx->pos, 'C', prefixRead);
    return mcMoveToResult(ctx, p != nullptr ? readSessionConnection(ctx, p, session) : nullptr);
}

int mcSdpReadSessionMedia(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead) {
    char* p = takePrefix(ctx, ctx->pos, 'M', prefixRead);
    return mcMoveToResult(ctx, p != nullptr ? readSessionMedia(ctx, p, session) : nullptr);
}

int mcSdpReadMediaLine(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead) {
    return mcMoveToResult(ctx, readMediaLine(ctx, ctx->pos, session, prefixRead));
}

int mcSdpReadDescriptorContent(mcTParseContext* ctx, mcTsdpContent* content) {
    return mcMoveToResult(ctx, readDescriptorContent(ctx, ctx->pos, content));
}

char* mcSdpReadDescriptorContentFrom(mcTParseContext* ctx, char* p, mcTsdpContent* content) {
    return readDescriptorContent(ctx, p, content);
}

// SDP line readers: session structure, version, origin, time, connection and
// media lines. Attribute lines are read in sdp_attributes.cpp.

#include "sdp/sdp_parser.h"
#include "ber/variant.h"

#include <cstring>

#include "sdp/sdp_scan.h"

namespace {

// Variant value of the compact binary dialect, in which the SDP version is
// carried as one raw byte.

constexpr int kMaxVersionDigits = 4;
constexpr int kMaxAtmAddress = 50;

// Steps over "<letter>=" when the reader has to read the prefix itself.
int takePrefix(mcTParseContext* ctx, char letter, int prefixRead) {
    if (prefixRead) return 1;
    if (!mcSdpAtLine(ctx, letter)) {
        mcReportError(ctx, "Illegal SDP structure");
        return 0;
    }
    mcSdpStep(ctx, 2);
    return 1;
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
    s->rtpSuiteCount = 0;
    s->rtcpSuiteCount = 0;
}

// ---- origin and time ------------------------------------------------------

// Session identifier or version of "o=": "$", 0x and hex digits, or decimal
// digits, at most maxHex or maxDec digits, modulo 2^32.
int readSessionNumber(mcTParseContext* ctx, uint32_t* field, int maxHex, int maxDec) {
    const char* p = ctx->pos;
    uint32_t value = 0;
    if (*p == '$') {
        mcSdpStep(ctx, 1);
    } else if (p[0] == '0' && mcFold(p[1]) == 'X') {
        mcSdpStep(ctx, 2);
        if (!mcSdpIsHex(*ctx->pos)) {
            mcReportError(ctx, "Illegal sess-version");
            return 0;
        }
        for (int n = 0; n < maxHex && mcSdpIsHex(*ctx->pos); ++n) {
            value = value * 16u + mcSdpHexValue(*ctx->pos);
            mcSdpStep(ctx, 1);
        }
    } else if (mcSdpIsDigit(*p)) {
        for (int n = 0; n < maxDec && mcSdpIsDigit(*ctx->pos); ++n) {
            value = value * 10u + static_cast<uint32_t>(*ctx->pos - '0');
            mcSdpStep(ctx, 1);
        }
    } else {
        mcReportError(ctx, "Illegal sess-version");
        return 0;
    }
    *field = value;
    return 1;
}

// o=<user> <session id> <session version> <nettype> <addrtype> <address>;
// only the identifier and the version are kept.
int readOrigin(mcTParseContext* ctx, mcTsdpSession* s) {
    while (!mcSdpAtLineEnd(ctx) && *ctx->pos != ' ') mcSdpStep(ctx, 1);
    if (!mcSdpRequireBlank(ctx) || !readSessionNumber(ctx, &s->sessionId, 32, 32) ||
        !mcSdpRequireBlank(ctx) || !readSessionNumber(ctx, &s->sessionVersion, 8, 10))
        return 0;
    mcSdpSkipLine(ctx);
    return 1;
}

// Start or stop time of "t=": "0", "$" or exactly ten decimal digits.
int readTimeValue(mcTParseContext* ctx) {
    int digits = 0;
    while (digits <= 10 && mcSdpIsDigit(ctx->pos[digits])) ++digits;
    if (digits == 10) {
        mcSdpStep(ctx, 10);
        return 1;
    }
    if (*ctx->pos == '$' || (*ctx->pos == '0' && digits == 1)) {
        mcSdpStep(ctx, 1);
        return 1;
    }
    mcReportError(ctx, "Illegal time");
    return 0;
}

// Digits with an optional unit letter d, h, m or s.
int readTypedTime(mcTParseContext* ctx) {
    uint32_t ignored;
    if (mcSdpTakeDecimal(ctx, &ignored) == 0) {
        mcReportError(ctx, "Illegal typed-time");
        return 0;
    }
    char unit = mcFold(*ctx->pos);
    if (unit == 'D' || unit == 'H' || unit == 'M' || unit == 'S') mcSdpStep(ctx, 1);
    return 1;
}

// "r=" value: at least two typed times separated by single blanks.
int readRepeat(mcTParseContext* ctx) {
    if (!readTypedTime(ctx) || !mcSdpRequireBlank(ctx) || !readTypedTime(ctx)) return 0;
    while (*ctx->pos == ' ') {
        mcSdpStep(ctx, 1);
        if (!readTypedTime(ctx)) return 0;
    }
    mcSdpSkipLine(ctx);
    return 1;
}

// "t=" with its "r=" lines, and any "t=" lines that follow. Nothing is kept.
int readTime(mcTParseContext* ctx, mcTsdpSession*) {
    for (;;) {
        if (!readTimeValue(ctx) || !mcSdpRequireBlank(ctx) || !readTimeValue(ctx)) return 0;
        mcSdpSkipLine(ctx);
        mcSkipSeparators(ctx, 1);
        while (mcSdpAtLine(ctx, 'R')) {
            mcSdpStep(ctx, 2);
            if (!readRepeat(ctx)) return 0;
            mcSkipSeparators(ctx, 1);
        }
        if (!mcSdpAtLine(ctx, 'T')) return 1;
        mcSdpStep(ctx, 2);
    }
}

// ---- connection ----------------------------------------------------------

// Keywords of different first letters never both match, so each table
// lists the usual one first; keywords of one first letter keep their order.
constexpr mcTsdpKeyword kNetTypes[] = {
    {"IN", 2, mcSdpNetIN},    {"$", 1, mcSdpNetChoose},    {"-", 1, mcSdpNetNone},
    {"ATM", 3, mcSdpNetATM},  {"LOCAL", 5, mcSdpNetLOCAL}, {"TN", 2, mcSdpNetTN},
    {"TDM", 3, mcSdpNetTDM},
};
static_assert(mcSdpKeywordsFolded(kNetTypes));

constexpr mcTsdpKeyword kInAddrTypes[] = {
    {"IP4", 3, mcSdpAddrIP4},
    {"$", 1, mcSdpAddrChoose},
    {"-", 1, mcSdpAddrNone},
};
static_assert(mcSdpKeywordsFolded(kInAddrTypes));

constexpr mcTsdpKeyword kAtmAddrTypes[] = {
    {"$", 1, mcSdpAddrChoose}, {"-", 1, mcSdpAddrNone},  {"NSAP", 4, mcSdpAddrNSAP},
    {"E164", 4, mcSdpAddrE164}, {"GWID", 4, mcSdpAddrGWID}, {"ALIAS", 5, mcSdpAddrGWID},
};
static_assert(mcSdpKeywordsFolded(kAtmAddrTypes));

// Dotted-decimal IPv4 address of exactly four parts of 0 to 255, first part
// in the most significant byte.
int readIp4Address(mcTParseContext* ctx, uint32_t* address) {
    char* p = ctx->pos;
    uint32_t value = 0;
    for (int parts = 1;; ++parts) {
        if (!mcSdpIsDigit(*p)) return mcSdpFailAt(ctx, p, "Illegal IP Address");
        uint32_t part = 0;
        do {
            part = part * 10u + static_cast<uint32_t>(*p - '0');
            if (part > 255) return mcSdpFailAt(ctx, p, "IP Address element > 255");
            ++p;
        } while (mcSdpIsDigit(*p));
        value = (value << 8) | part;
        if (*p != '.') {
            if (parts != 4) return mcSdpFailAt(ctx, p, "Illegal IP Address");
            break;
        }
        if (parts == 4) return mcSdpFailAt(ctx, p, "Too many parts in IP Address");
        ++p;
    }
    mcSdpMoveTo(ctx, p);
    *address = value;
    return 1;
}

int readInConnection(mcTParseContext* ctx, mcTsdpConnection* c) {
    if (!mcSdpTakeKeyword(ctx, kInAddrTypes, &c->addressType)) {
        mcReportError(ctx, mcSdpLooksAt(ctx, "IP6", 3) ? "IP6 is not supported"
                                                        : "Unknown address type for IN network");
        return 0;
    }
    if (!mcSdpRequireBlank(ctx)) return 0;
    if (*ctx->pos == '$') {
        c->address = mcSdpChooseAddress;
        mcSdpStep(ctx, 1);
        return 1;
    }
    if (*ctx->pos == '-') {
        c->address = 0;
        mcSdpStep(ctx, 1);
        return 1;
    }
    return readIp4Address(ctx, &c->address);
}

bool isAtmAddressChar(char c) { return mcSdpIsAlnum(c) || c == '.' || c == '-' || c == '_'; }

// The ATM address is checked and not kept.
int readAtmConnection(mcTParseContext* ctx, mcTsdpConnection* c) {
    const char* message = "Illegal ATM Address and type";
    if (!mcSdpTakeKeyword(ctx, kAtmAddrTypes, &c->addressType)) {
        mcReportError(ctx, message);
        return 0;
    }
    if (!mcSdpRequireBlank(ctx)) return 0;
    c->address = 0;
    if (*ctx->pos == '$') {
        mcSdpStep(ctx, 1);
        return 1;
    }
    int length = 0;
    while (isAtmAddressChar(*ctx->pos)) {
        if (length == kMaxAtmAddress) {
            mcReportError(ctx, message);
            return 0;
        }
        mcSdpStep(ctx, 1);
        ++length;
    }
    if (length == 0) {
        mcReportError(ctx, message);
        return 0;
    }
    return 1;
}

// ---- media ---------------------------------------------------------------

constexpr mcTsdpKeyword kMediaTypes[] = {
    {"AUDIO", 5, mcSdpMediaAudio}, {"APPLICATION", 11, mcSdpMediaApplication},
    {"IMAGE", 5, mcSdpMediaImage}, {"VIDEO", 5, mcSdpMediaVideo},
    {"DATA", 4, mcSdpMediaData},   {"CONTROL", 7, mcSdpMediaControl},
};
static_assert(mcSdpKeywordsFolded(kMediaTypes));

// "UDPTL T38" is tried before its prefix "UDP".
constexpr mcTsdpKeyword kInProtocols[] = {
    {"RTP/AVP", 7, mcSdpProtoRtpAvp},
    {"UDPTL T38", 9, mcSdpProtoUdptlT38},
    {"UDP", 3, mcSdpProtoUdp},
};
static_assert(mcSdpKeywordsFolded(kInProtocols));

// Media type followed by its blank.
int readMediaType(mcTParseContext* ctx, mcTsdpMedia* m) {
    if (!mcSdpTakeKeyword(ctx, kMediaTypes, &m->mediaType)) {
        mcReportError(ctx, "Illegal media");
        return 0;
    }
    return mcSdpRequireBlank(ctx);
}

// "$" (-2) or decimal digits; no range check.
int readPort(mcTParseContext* ctx, int32_t* port) {
    if (*ctx->pos == '$') {
        *port = mcSdpChoosePort;
        mcSdpStep(ctx, 1);
        return 1;
    }
    uint32_t value;
    if (mcSdpTakeDecimal(ctx, &value) == 0) {
        mcReportError(ctx, "Illegal port");
        return 0;
    }
    *port = static_cast<int32_t>(value);
    return 1;
}

// The fixed transport of an image media line, then the rest of the line.
int readUdptlT38(mcTParseContext* ctx) {
    if (!mcSdpTake(ctx, " UDPTL T38", 10)) {
        mcReportError(ctx, "udptl t38 is missing");
        return 0;
    }
    mcSdpSkipLine(ctx);
    return 1;
}

void clearPayload(mcTsdpPayload* p, int16_t type) {
    p->codec = mcCodecUnknown;
    p->payloadType = type;
    p->fmtpOption = 0;
    p->payloadFlags = 0;
}

// m=<media> <port>[/<count>] <proto> <fmt> ...
int readInMediaLine(mcTParseContext* ctx, mcTsdpMedia* m) {
    // The port shares its storage with the ATM circuit, whose CID and flags
    // it does not cover: clear them, or a connection line after this one
    // that makes the session ATM would write an earlier message's circuit.
    std::memset(m->portStorage, 0, sizeof m->portStorage);
    if (!readMediaType(ctx, m) || !readPort(ctx, &m->port)) return 0;
    if (m->mediaType == mcSdpMediaImage) return readUdptlT38(ctx);
    if (*ctx->pos == '/') {
        uint32_t ignored;
        mcSdpStep(ctx, 1);
        mcSdpTakeDecimal(ctx, &ignored);
    }
    if (!mcSdpRequireBlank(ctx)) return 0;
    if (!mcSdpIsAlnum(*ctx->pos)) {
        mcReportError(ctx, "Illegal media protocol");
        return 0;
    }
    if (!mcSdpTakeKeyword(ctx, kInProtocols, &m->protocol)) {
        m->protocol = mcSdpProtoOther;
        while (mcSdpIsAlnum(*ctx->pos)) mcSdpStep(ctx, 1);
    }
    // A blank that ends the line, or is not followed by a payload, ends the
    // list without adding an empty entry.
    char* p = ctx->pos;
    uint32_t count = 0;
    while (*p == ' ' && (p[1] == '$' || mcSdpIsAlnum(p[1]))) {
        ++p;
        if (count == mcSdpMaxPayloads) {
            m->payloadCount = count;
            return mcSdpFailAt(ctx, p, "Too many payload types");
        }
        int16_t type = 0;
        if (*p == '$') {
            type = mcSdpChoosePayload;
            ++p;
        } else {
            uint32_t value = 0;
            bool digitsOnly = true;
            for (; mcSdpIsAlnum(*p); ++p) {
                if (mcSdpIsDigit(*p))
                    value = value * 10u + static_cast<uint32_t>(*p - '0');
                else
                    digitsOnly = false;
            }
            if (digitsOnly) type = static_cast<int16_t>(value);
        }
        clearPayload(&m->payloads[count++], type);
    }
    m->payloadCount = count;
    mcSdpMoveTo(ctx, p);
    return 1;
}

// Hex ("0x" and 1 to maxHex digits) or decimal (1 to maxDec digits, at most
// maxValue) value of an ATM virtual-circuit part.
bool readCircuitValue(mcTParseContext* ctx, int maxHex, int maxDec, uint32_t maxValue,
                      uint32_t* value) {
    uint32_t v = 0;
    int n = 0;
    if (ctx->pos[0] == '0' && mcFold(ctx->pos[1]) == 'X') {
        mcSdpStep(ctx, 2);
        while (mcSdpIsHex(*ctx->pos)) {
            if (n == maxHex) return false;
            v = v * 16u + mcSdpHexValue(*ctx->pos);
            mcSdpStep(ctx, 1);
            ++n;
        }
    } else {
        while (mcSdpIsDigit(*ctx->pos)) {
            if (n == maxDec) return false;
            v = v * 10u + static_cast<uint32_t>(*ctx->pos - '0');
            if (v > maxValue) return false;
            mcSdpStep(ctx, 1);
            ++n;
        }
    }
    if (n == 0) return false;
    *value = v;
    return true;
}

// The "/" between the parts of a virtual circuit, directly after the part
// before it (the circuit is one word of its SDP line).
bool takeCircuitSlash(mcTParseContext* ctx) {
    if (*ctx->pos != '/') return false;
    mcSdpStep(ctx, 1);
    return true;
}

// PORT-<hex>/VPI-<v>/VCI-<v>/CID-<v>.
bool readPortCircuit(mcTParseContext* ctx, mcTsdpAtmCircuit* atm) {
    uint32_t v;
    if (!mcSdpTake(ctx, "PORT-", 5) || !mcSdpIsHex(*ctx->pos)) return false;
    while (mcSdpIsHex(*ctx->pos)) mcSdpStep(ctx, 1);
    if (!takeCircuitSlash(ctx) || !mcSdpTake(ctx, "VPI-", 4) ||
        !readCircuitValue(ctx, 3, 4, 0xFFFF, &v))
        return false;
    atm->vpi = static_cast<uint16_t>(v);
    atm->atmFlags |= mcSdpAtmVpiGiven;
    if (!takeCircuitSlash(ctx) || !mcSdpTake(ctx, "VCI-", 4) ||
        !readCircuitValue(ctx, 4, 4, 0xFFFF, &v))
        return false;
    atm->vci = static_cast<uint16_t>(v);
    atm->atmFlags |= mcSdpAtmVciGiven;
    if (!takeCircuitSlash(ctx) || !mcSdpTake(ctx, "CID-", 4) ||
        !readCircuitValue(ctx, 2, 3, 255, &v))
        return false;
    atm->cid = static_cast<uint8_t>(v);
    atm->atmFlags |= mcSdpAtmCidGiven;
    return true;
}

// Virtual circuit of an ATM media line, decided by its first character as
// written.
int readVirtualCircuit(mcTParseContext* ctx, mcTsdpAtmCircuit* atm) {
    // Parts the line does not give stay zero, never a value of an earlier use.
    *atm = mcTsdpAtmCircuit{};
    bool ok = false;
    switch (*ctx->pos) {
        case '$':
        case '-':
            mcSdpStep(ctx, 1);
            ok = true;
            break;
        case 'A':
        case 'B':
        case 'E':
        case 'G':
        case 'N':
        case 'V':
            while (!mcSdpAtLineEnd(ctx) && *ctx->pos != ' ') mcSdpStep(ctx, 1);
            ok = true;
            break;
        case 'P':
            ok = readPortCircuit(ctx, atm);
            break;
        default:
            break;
    }
    if (!ok) mcReportError(ctx, "Illegal vcId");
    return ok ? 1 : 0;
}

// Payload type of an AAL2/ITU list: decimal 0 to 255.
int readDecimalUchar(mcTParseContext* ctx, int16_t* type) {
    if (!mcSdpIsDigit(*ctx->pos)) {
        mcReportError(ctx, "Illegal decimal-uchar");
        return 0;
    }
    uint32_t v = 0;
    while (mcSdpIsDigit(*ctx->pos)) {
        v = v * 10u + static_cast<uint32_t>(*ctx->pos - '0');
        if (v > 255) {
            mcReportError(ctx, "Number greater than 255");
            return 0;
        }
        mcSdpStep(ctx, 1);
    }
    *type = static_cast<int16_t>(v);
    return 1;
}

// m=<media> <vcId> <transport> [<payloads>]
int readAtmMediaLine(mcTParseContext* ctx, mcTsdpMedia* m) {
    if (!readMediaType(ctx, m) || !readVirtualCircuit(ctx, &m->atm) ||
        !mcSdpRequireBlank(ctx))
        return 0;
    m->protocol = mcSdpProtoOther;
    m->payloadCount = 0;
    if (!mcSdpTake(ctx, "AAL2/ITU", 8)) {
        mcSdpSkipLine(ctx);
        return 1;
    }
    m->protocol = mcSdpProtoAal2Itu;
    if (!mcSdpRequireBlank(ctx)) return 0;
    if (*ctx->pos == '-') {
        mcSdpStep(ctx, 1);
        return 1;
    }
    for (;;) {
        if (m->payloadCount == mcSdpMaxPayloads) {
            mcReportError(ctx, "Too many payload types");
            return 0;
        }
        int16_t type;
        if (!readDecimalUchar(ctx, &type)) return 0;
        clearPayload(&m->payloads[m->payloadCount++], type);
        // A blank at the end of the line ends the list.
        if (*ctx->pos != ' ' || mcSdpIsLineEnd(ctx->pos[1])) return 1;
        mcSdpStep(ctx, 1);
    }
}

// "m=image " line after the first media line: port and " udptl t38".
int readImageLine(mcTParseContext* ctx, mcTsdpSession* s) {
    s->presence |= mcSdpHasT38Attributes | mcSdpHasImageMedia;
    return readPort(ctx, &s->imagePort) && readUdptlT38(ctx);
}

// "m=" and the lines that belong to it: i=, c=, b=, k=, a= and further
// "m=image " lines. A session holds one media line of its own; any later
// media line but an image one is refused.
int readMediaSection(mcTParseContext* ctx, mcTsdpSession* s) {
    if (!(s->presence & mcSdpHasMedia)) {
        if (!mcSdpReadMediaLine(ctx, s, 1)) return 0;
        s->presence |= mcSdpHasMedia;
    } else if (mcSdpTake(ctx, "IMAGE ", 6)) {
        if (!readImageLine(ctx, s)) return 0;
    } else {
        mcReportError(ctx, "Unsupported second media line");
        return 0;
    }
    for (;;) {
        mcSkipSeparators(ctx, 1);
        if (mcSdpAtLine(ctx, 'I')) {
            mcSdpStep(ctx, 2);
            mcSdpSkipLine(ctx);
            mcSkipSeparators(ctx, 1);
        }
        while (mcSdpAtLine(ctx, 'C')) {
            mcSdpStep(ctx, 2);
            // Only the first connection line of a session is kept.
            mcTsdpConnection scratch{};
            bool keep = !(s->presence & mcSdpHasConnection);
            if (!mcSdpReadConnection(ctx, keep ? &s->connection : &scratch, 1)) return 0;
            if (keep) s->presence |= mcSdpHasConnection;
            mcSkipSeparators(ctx, 1);
        }
        while (mcSdpAtLine(ctx, 'B') || mcSdpAtLine(ctx, 'K')) {
            mcSdpStep(ctx, 2);
            mcSdpSkipLine(ctx);
            mcSkipSeparators(ctx, 1);
        }
        if (!mcSdpReadAttributeList(ctx, s, 0)) return 0;
        mcSkipSeparators(ctx, 1);
        if (!mcSdpLooksAt(ctx, "M=IMAGE ", 8)) return 1;
        mcSdpStep(ctx, 8);
        if (!readImageLine(ctx, s)) return 0;
    }
}

// ---- line dispatch -------------------------------------------------------

int readVersionLine(mcTParseContext* ctx, mcTsdpSession* s, char) {
    return mcSdpReadVersion(ctx, s, 1);
}

int readOriginLine(mcTParseContext* ctx, mcTsdpSession* s, char) { return readOrigin(ctx, s); }

int skipOneLine(mcTParseContext* ctx, mcTsdpSession*, char) {
    mcSdpSkipLine(ctx);
    return 1;
}

// e= and p= lines: this one and every following line of the same letter.
int skipLinesOfLetter(mcTParseContext* ctx, mcTsdpSession*, char letter) {
    for (;;) {
        mcSdpSkipLine(ctx);
        mcSkipSeparators(ctx, 1);
        if (!mcSdpAtLine(ctx, letter)) return 1;
        mcSdpStep(ctx, 2);
    }
}

int readConnectionLine(mcTParseContext* ctx, mcTsdpSession* s, char) {
    if (!mcSdpReadConnection(ctx, &s->connection, 1)) return 0;
    s->presence |= mcSdpHasConnection;
    return 1;
}

int readTimeLine(mcTParseContext* ctx, mcTsdpSession* s, char) { return readTime(ctx, s); }

int readMediaLines(mcTParseContext* ctx, mcTsdpSession* s, char) {
    return readMediaSection(ctx, s);
}

int readAttributeLines(mcTParseContext* ctx, mcTsdpSession* s, char) {
    return mcSdpReadAttributeList(ctx, s, 1);
}

using LineReader = int (*)(mcTParseContext*, mcTsdpSession*, char);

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

// Reader of the line at pos by its "<letter>=" prefix, or null.
LineReader findLineReader(const mcTParseContext* ctx, char letter) {
    if (ctx->pos[1] != '=') return nullptr;
    const unsigned index = static_cast<unsigned char>(letter) - 'A';
    return index < 26 ? kLineReaders.byLetter[index] : nullptr;
}

}  // namespace

// ---- entry points --------------------------------------------------------

int mcSdpReadVersion(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead) {
    if (!takePrefix(ctx, 'V', prefixRead)) return 0;
    if (ctx->variant == mcVariantCompact) {
        session->sdpVersion = static_cast<int8_t>(*ctx->pos);
        mcSdpStep(ctx, 1);
        return 1;
    }
    uint32_t value = 0;
    int digits = 0;
    while (mcSdpIsDigit(*ctx->pos)) {
        if (digits == kMaxVersionDigits) break;
        value = value * 10u + static_cast<uint32_t>(*ctx->pos - '0');
        mcSdpStep(ctx, 1);
        ++digits;
    }
    if (digits == 0 || mcSdpIsDigit(*ctx->pos)) {
        mcReportError(ctx, "Illegal SDP version");
        return 0;
    }
    session->sdpVersion = static_cast<int16_t>(value);
    return 1;
}

int mcSdpReadConnection(mcTParseContext* ctx, mcTsdpConnection* connection, int prefixRead) {
    if (!takePrefix(ctx, 'C', prefixRead)) return 0;
    if (!mcSdpTakeKeyword(ctx, kNetTypes, &connection->networkType)) {
        mcReportError(ctx, "Illegal nettype");
        return 0;
    }
    if (!mcSdpRequireBlank(ctx)) return 0;
    // The line replaces the whole connection: a form that names no address
    // type or address leaves none, not the values of an earlier line or of
    // an earlier use of the record.
    switch (connection->networkType) {
        case mcSdpNetNone:
        case mcSdpNetChoose:
            connection->addressType = mcSdpAddrNone;
            connection->address = 0;
            mcSdpSkipLine(ctx);
            return 1;
        case mcSdpNetIN:
            return readInConnection(ctx, connection);
        case mcSdpNetATM:
            return readAtmConnection(ctx, connection);
        case mcSdpNetTDM:
            connection->addressType = mcSdpAddrNULL;
            connection->address = 0;
            mcSdpSkipLine(ctx);
            return 1;
        case mcSdpNetLOCAL:
            connection->addressType = mcSdpAddrEPN;
            connection->address = 0;
            mcSdpSkipLine(ctx);
            return 1;
        default:  // TN
            mcReportError(ctx, "Unsupported address type");
            return 0;
    }
}

int mcSdpReadMediaLine(mcTParseContext* ctx, mcTsdpSession* session, int prefixRead) {
    if (!takePrefix(ctx, 'M', prefixRead)) return 0;
    mcTsdpMedia* m = &session->media;
    m->mediaType = mcSdpMediaNone;
    uint32_t net = session->connection.networkType;
    if (net == mcSdpNetNone || net == mcSdpNetChoose) {
        // Without a network type of its own the session takes the caller's,
        // which must name one of the two media line forms.
        net = static_cast<uint32_t>(ctx->networkType);
        if (net != mcSdpNetIN && net != mcSdpNetATM) net = mcSdpNetNone;
    }
    switch (net) {
        case mcSdpNetIN:
            return readInMediaLine(ctx, m);
        case mcSdpNetATM:
            return readAtmMediaLine(ctx, m);
        case mcSdpNetTN:
        case mcSdpNetTDM:
        case mcSdpNetLOCAL:
            mcSdpSkipLine(ctx);
            return 1;
        default:
            mcReportError(ctx, "Illegal media field");
            return 0;
    }
}

int mcSdpReadDescriptorContent(mcTParseContext* ctx, mcTsdpContent* content) {
    content->sessionCount = 0;
    int index = -1;
    mcTsdpSession* session = nullptr;
    // Sessions beyond the capacity are read here and dropped.
    mcTsdpSession scratch;
    int result = 1;
    mcSkipSeparators(ctx, 1);
    while (*ctx->pos != '\0' && *ctx->pos != '}' && *ctx->pos != '.') {
        const char letter = mcFold(*ctx->pos);
        const LineReader read = findLineReader(ctx, letter);
        if (read == nullptr) {
            mcReportError(ctx, "Unknown announcment proto");
            result = 0;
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
            mcReportError(ctx, "Illegal SDP structure");
            result = 0;
            break;
        }
        mcSdpStep(ctx, 2);
        if (!read(ctx, session, letter)) {
            result = 0;
            break;
        }
        mcSkipSeparators(ctx, 1);
    }
    content->sessionCount = static_cast<uint32_t>(index + 1);
    return result;
}

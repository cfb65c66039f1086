#include "sdp/sdp_writer.h"
#include "codec/variant.h"

#include <iterator>

#include "codec/output.h"

namespace {

// Variant argument of the binary encoder that selects its compact form; there
// the SDP version travels as one raw octet.

constexpr uint32_t kNoPayloadLinesBelow = 70;  // static payload types need no rtpmap
constexpr int16_t kG723PayloadType = 4;  // always gets its rtpmap line
constexpr int16_t kG729PayloadType = 18;  // an fmtp line of its own names G.729
// Also the bound for indexing kCodecs: a payload whose codec is 50 or more, such as
// mcCodecNotRecognised (99), is passed over before the table is read.
constexpr uint32_t kCodecTableSize = 50;  // codecs 0..49 have names

// Texts with their trailing blank, indexed by the record's enumeration value.
constexpr mcTSynthToken kNetworkTypes[] = {"- ", "$ ", "IN ", "ATM ", "TN ", "TDM ", "LOCAL "};
constexpr mcTSynthToken kAddressTypes[] = {"- ",     "$ ",     "IP4 ",  "IP6 ",  "NSAP ",
                                           "E164 ",  "GWID ",  "NULL ", "GRP ",  "EPN "};
// Type 5 has no text (an empty token).
constexpr mcTSynthToken kMediaTypes[] = {"audio ",   "video ", "data ", "application ",
                                         "control ", "",       "image "};

// Compares at compile time. A text shorter than the token differs at its NUL, so the loop returns
// before reading past it; the last test rejects a text that is longer.
constexpr bool hasText(const mcTSynthToken& token, const char* text) {
    for (int i = 0; i < token.length; ++i)
        if (token.text[i] != text[i]) return false;
    return text[token.length] == '\0';
}
// The connection writer spells the NULL type out with its placeholder.
static_assert(hasText(kAddressTypes[mcSdpAddrNULL], "NULL "));

// What the fmtp line of a codec says.
enum FmtpKind : uint8_t {
    // The codec gets no fmtp line at all, not an empty one.
    kFmtpNone,
    kFmtpG723Low,  // bitrate 5.3 and annexa
    kFmtpG723High,  // bitrate 6.3 and annexa
    kFmtpAnnexB,
    // Unlike AMR, the any-rate flag has no effect here.
    kFmtpBriskvox,  // mode set from the codec number
    kFmtpAmr,  // mode set from the codec number, or "*"
    kFmtpTelephoneEvent,
    // Built from the other payloads of the same list, which is why the list is handed down to the
    // fmtp writer.
    kFmtpRed,  // the redundancy list
};

// How one codec number is spelled. Numbers that share a name are told apart by the fmtp line: 16
// and 17 are both "G723", with bitrate 5.3 and 6.3.
struct CodecEntry {
    mcTSynthToken name;
    FmtpKind fmtp;
    bool oneChannel;  // rtpmap ends with "/1"
};

// Indexed directly by mcTsdpCodec, so the order must follow that enumeration. The runs 22..28 and
// 36..43 must also stay contiguous, because the mode-set digit is the codec number minus the first
// number of its run.
constexpr CodecEntry kCodecs[kCodecTableSize] = {
    {"UNKNOWN", kFmtpNone, true},          // 0
    {"PCMA", kFmtpNone, true},             // 1
    {"PCMU", kFmtpNone, true},             // 2
    {"G726-16", kFmtpNone, true},          // 3
    {"G726-24", kFmtpNone, true},          // 4
    {"G726-32", kFmtpNone, true},          // 5
    {"G726-40", kFmtpNone, true},          // 6
    {"X-G727-16", kFmtpNone, true},        // 7
    {"X-G727-24-16", kFmtpNone, true},     // 8
    {"X-G727-24", kFmtpNone, true},        // 9
    {"X-G727-32-16", kFmtpNone, true},     // 10
    {"X-G727-32-24", kFmtpNone, true},     // 11
    {"X-G727-32", kFmtpNone, true},        // 12
    {"X-G727-40-16", kFmtpNone, true},     // 13
    {"X-G727-40-24", kFmtpNone, true},     // 14
    {"X-G727-40-32", kFmtpNone, true},     // 15
    {"G723", kFmtpG723Low, true},          // 16
    {"G723", kFmtpG723High, true},         // 17
    {"G729", kFmtpAnnexB, true},           // 18
    {"G728", kFmtpNone, true},             // 19
    {"GSM", kFmtpNone, true},              // 20
    {"X-CCD", kFmtpNone, true},            // 21
    {"X-BRISKVOX", kFmtpBriskvox, true},   // 22
    {"X-BRISKVOX", kFmtpBriskvox, true},   // 23
    {"X-BRISKVOX", kFmtpBriskvox, true},   // 24
    {"X-BRISKVOX", kFmtpBriskvox, true},   // 25
    {"X-BRISKVOX", kFmtpBriskvox, true},   // 26
    {"X-BRISKVOX", kFmtpBriskvox, true},   // 27
    {"X-BRISKVOX", kFmtpBriskvox, true},   // 28
    {"EVRC", kFmtpNone, true},             // 29
    {"X-EVRC-TFO", kFmtpNone, true},       // 30
    {"X-QCELP-8", kFmtpNone, true},        // 31
    {"X-QCELP-8-TFO", kFmtpNone, true},    // 32
    {"QCELP", kFmtpNone, true},            // 33
    {"X-QCELP-TFO", kFmtpNone, true},      // 34
    {"G729E", kFmtpAnnexB, true},          // 35
    {"AMR", kFmtpAmr, true},               // 36
    {"AMR", kFmtpAmr, true},               // 37
    {"AMR", kFmtpAmr, true},               // 38
    {"AMR", kFmtpAmr, true},               // 39
    {"AMR", kFmtpAmr, true},               // 40
    {"AMR", kFmtpAmr, true},               // 41
    {"AMR", kFmtpAmr, true},               // 42
    {"AMR", kFmtpAmr, true},               // 43
    {"GSM-EFR", kFmtpNone, true},          // 44
    {"telephone-event", kFmtpTelephoneEvent, false},  // 45
    {"RED", kFmtpRed, false},              // 46
    {"X-MODEM-RELAY", kFmtpNone, true},    // 47
    {"CN", kFmtpNone, true},               // 48
    {"Image/T38", kFmtpNone, true},        // 49
};

// Generic attributes written as name and value; types 1 and 2 have forms of
// their own, every other type is written as its number.
struct NamedAttribute {
    // Holds an mcSdpAttr value in one table and an mcSdpT38 value in the other; the two numberings
    // are separate and must not be mixed.
    uint32_t type;
    mcTSynthToken name;  // with its colon
};
// A type added here takes the name and value form without any other change, since
// mcWriteSdpAttribute looks here first.
constexpr NamedAttribute kNamedAttributes[] = {
    {mcSdpAttrMaxConfUsers, "maxconfusers:"},
    {mcSdpAttrConfUserType, "confusertype:"},
    {mcSdpAttrPtime, "ptime:"},
    {mcSdpAttrMaxPtime, "maxptime:"},
};

// Null means the type is not in the table and the caller has to use another form.
const NamedAttribute* namedAttribute(uint32_t type) {
    for (const NamedAttribute& named : kNamedAttributes)
        if (named.type == type) return &named;
    return nullptr;
}

// T.38 attributes written as name and value.
constexpr NamedAttribute kT38NamedAttributes[] = {
    {mcSdpT38Sqn, "sqn: "},
    {mcSdpT38FaxMaxBuffer, "T38FaxMaxBuffer:"},
    {mcSdpT38FaxMaxDatagram, "T38FaxMaxDatagram:"},
};

constexpr uint32_t kCdscAudio = 0;  // capability listing the image payloads
constexpr uint32_t kCdscImage = 6;  // image udptl t38 capability
// Compared with secretEncoding; any other value there makes the secret go out as "clear:".
constexpr uint8_t kBase64Secret = '@';

// A run of payloads whose payloadFlags mark the RED redundancy list.
struct PayloadList {
    // Points into the session record and does not own the payloads, so the record must outlive the
    // list.
    const mcTsdpPayload* items;
    uint32_t count;
};

int placeCrLf(mcTSynthContext* ctx) { return mcPlaceToken(ctx, "\r\n"); }

// Returns 1 without placing anything when withLine is 0, so that it can stand first in an && chain
// in both modes. The array type admits only a two-character prefix such as "c=".
int lineStart(mcTSynthContext* ctx, int withLine, const char (&prefix)[3]) {
    return !withLine || mcPlaceToken(ctx, prefix);
}

// Counterpart of lineStart: both must be given the same withLine, or a line would have a prefix
// without its CR LF or the reverse.
int lineEnd(mcTSynthContext* ctx, int withLine) { return !withLine || placeCrLf(ctx); }

// A payload type or port as a piece (see mcPlacePieces): "$" for its choose
// value, otherwise signed decimal.
struct ChoosablePiece {
    // When set, the number is ignored; it then holds the choose value itself, -2.
    bool choose;
    mcTDecimalPiece number;
};

// Payload types stay signed, so that -2 is recognised as "$" and not taken for 65534.
ChoosablePiece payloadTypePiece(int16_t payloadType) {
    return {payloadType == mcSdpChoosePayload, mcSignedPiece(payloadType)};
}
ChoosablePiece portPiece(int32_t port) { return {port == mcSdpChoosePort, mcSignedPiece(port)}; }

// Has to agree with mcPieceWrite on the number of characters: 1 for "$", otherwise the length of
// the decimal text. The "::" reaches the global overloads, which the ones declared in this
// namespace hide.
int mcPieceLength(const ChoosablePiece& piece) {
    return piece.choose ? 1 : ::mcPieceLength(piece.number);
}
// Makes the same choice as mcPieceLength; a change to one needs the same change in the other.
char* mcPieceWrite(char* out, const ChoosablePiece& piece) {
    return piece.choose ? ::mcPieceWrite(out, '$') : ::mcPieceWrite(out, piece.number);
}
// For a piece placed on its own, outside a mcPlacePieces call.
int mcPlacePiece(mcTSynthContext* ctx, const ChoosablePiece& piece) {
    return piece.choose ? mcPlaceChar(ctx, '$') : ::mcPlacePiece(ctx, piece.number);
}

// A payload type: "$" for -2, otherwise signed decimal.
int placePayloadType(mcTSynthContext* ctx, int16_t payloadType) {
    return mcPlacePiece(ctx, payloadTypePiece(payloadType));
}

// A port: "$" for -2, otherwise decimal.
int placePort(mcTSynthContext* ctx, int32_t port) { return mcPlacePiece(ctx, portPiece(port)); }

// A line's value, with its prefix and CR LF when withLine is 1.
template <typename... Pieces>
int placeLine(mcTSynthContext* ctx, int withLine, const char (&prefix)[3],
              const Pieces&... value) {
    // Both forms place the same value. Without the line parts it can be embedded in another line,
    // as the origin line does with the connection.
    return withLine ? mcPlacePieces(ctx, prefix, value..., "\r\n") : mcPlacePieces(ctx, value...);
}

// Must succeed before a payload array is walked, because the count comes from the record and the
// arrays hold 50 entries.
int checkPayloadCount(mcTSynthContext* ctx, uint32_t count) {
    return mcCheckCount(ctx, count, mcSdpMaxPayloads, "Too many payload types");
}

// "yes" or "no" of an annex parameter that was given.
int writeAnnexValue(mcTSynthContext* ctx, const mcTsdpPayload* payload) {
    return payload->fmtpOption == mcSdpOptionYes ? mcPlaceToken(ctx, "yes") : mcPlaceToken(ctx, "no");
}

bool isRedundant(const mcTsdpPayload& payload) { return (payload.payloadFlags & mcSdpPayloadRedundant) != 0; }

bool hasRedundancy(PayloadList list) {
    for (uint32_t i = 0; i < list.count; ++i)
        if (isRedundant(list.items[i])) return true;
    return false;
}

int writeRedundancyList(mcTSynthContext* ctx, PayloadList list) {
    bool first = true;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (!isRedundant(list.items[i])) continue;
        if (!first && !mcPlaceChar(ctx, '/')) return 0;
        if (!placePayloadType(ctx, list.items[i].payloadType)) return 0;
        first = false;
    }
    return 1;
}

// Whether the payload's bitrate or mode set is written: unless the record
// marks it as not given, which only the variant the codec name alone
// selects can be (any other variant is told by its parameter).
bool hasRate(const mcTsdpPayload* payload) {
    const uint32_t codec = payload->codec;
    return !(payload->payloadFlags & mcSdpPayloadNoRate) ||
           (codec != mcCodecG723_63 && codec != mcCodecAMR0 && codec != mcCodecBriskvox0);
}

bool hasAnnex(FmtpKind kind) { return kind == kFmtpG723Low || kind == kFmtpG723High || kind == kFmtpAnnexB; }

// Whether the fmtp line of the payload says anything: its bitrate or mode
// set, an annex or a redundancy list the record holds. A parameter the
// record marks as not given is not written.
bool hasFmtpValue(const mcTsdpPayload* payload, FmtpKind kind, PayloadList list) {
    const bool rate = hasRate(payload);
    const bool annex = payload->fmtpOption != mcSdpOptionNotGiven;
    switch (kind) {
    case kFmtpG723Low:
    case kFmtpG723High: return rate || annex;
    case kFmtpAnnexB: return annex;
    case kFmtpAmr:
    case kFmtpBriskvox: return rate;
    case kFmtpTelephoneEvent: return true;
    case kFmtpRed: return hasRedundancy(list);
    case kFmtpNone: break;
    }
    return false;
}

int writeG723Value(mcTSynthContext* ctx, const mcTsdpPayload* payload, FmtpKind kind, uint8_t anyRate) {
    if (hasRate(payload)) {
        if (!mcPlaceToken(ctx, "bitrate=")) return 0;
        if (anyRate) {
            if (!mcPlaceChar(ctx, '*')) return 0;
        } else if (!(kind == kFmtpG723Low ? mcPlaceToken(ctx, "5.3") : mcPlaceToken(ctx, "6.3"))) {
            return 0;
        }
        if (payload->fmtpOption == mcSdpOptionNotGiven) return 1;
        if (!mcPlaceChar(ctx, ';')) return 0;
    }
    return mcPlaceToken(ctx, "annexa=") && writeAnnexValue(ctx, payload);
}

int writeFmtpValue(mcTSynthContext* ctx, const mcTsdpPayload* payload, FmtpKind kind,
                   uint8_t anyRate, PayloadList list) {
    switch (kind) {
    case kFmtpG723Low:
    case kFmtpG723High:
        return writeG723Value(ctx, payload, kind, anyRate);
    case kFmtpAnnexB:
        return mcPlaceToken(ctx, "annexb=") && writeAnnexValue(ctx, payload);
    case kFmtpAmr:
        if (!mcPlaceToken(ctx, "mode-set=")) return 0;
        if (anyRate) return mcPlaceChar(ctx, '*');
        return mcPlaceChar(ctx, static_cast<char>('0' + (payload->codec - mcCodecAMR0)));
    case kFmtpBriskvox:
        return mcPlaceToken(ctx, "mode-set=") &&
               mcPlaceChar(ctx, static_cast<char>('0' + (payload->codec - mcCodecBriskvox0)));
    case kFmtpTelephoneEvent:
        return mcPlaceToken(ctx, "0-15,144-159");
    case kFmtpRed:
        return writeRedundancyList(ctx, list);
    case kFmtpNone:
        break;
    }
    return 1;
}

// The rtpmap (atmmap) and fmtp lines of one payload whose codec has a name.
// A payload whose codec no line named (codec 0) gets none.
int writePayloadLines(mcTSynthContext* ctx, const mcTsdpPayload* payload, uint8_t anyRate,
                      mcTsdpNetType networkType, PayloadList list) {
    const int16_t type = payload->payloadType;
    const bool staticType = type < static_cast<int32_t>(kNoPayloadLinesBelow);
    // "$" (or any negative type) has no number an rtpmap or fmtp line could
    // name it by.
    if (payload->codec == mcCodecUnknown || type < 0) return 1;
    const CodecEntry& codec = kCodecs[payload->codec];
    if (hasAnnex(codec.fmtp) && payload->fmtpOption > mcSdpOptionNotGiven)
        return mcSynthFail(ctx, "Illegal fmtp option");

    // The reader finds the codec of a static type other than 4 by an rtpmap
    // line, or for type 18 and G.729 by the fmtp line itself: without its
    // rtpmap line any other fmtp line would be read for no codec, and lost.
    const bool fmtp = hasFmtpValue(payload, codec.fmtp, list);
    const bool inferred = type == kG729PayloadType && payload->codec == mcCodecG729;
    if (!staticType || type == kG723PayloadType || (fmtp && !inferred)) {
        const mcTSynthToken prefix = networkType == mcSdpNetATM ? "a=atmmap:" : "a=rtpmap:";
        const int line = codec.oneChannel ? mcPlacePieces(ctx, prefix, payloadTypePiece(type), ' ',
                                                          codec.name, "/8000", "/1", "\r\n")
                                          : mcPlacePieces(ctx, prefix, payloadTypePiece(type), ' ',
                                                          codec.name, "/8000", "\r\n");
        if (!line) return 0;
    }

    if (!fmtp) return 1;
    return mcPlacePieces(ctx, "a=fmtp:", payloadTypePiece(type), ' ') &&
           writeFmtpValue(ctx, payload, codec.fmtp, anyRate, list) && placeCrLf(ctx);
}

// Payload lines of every named codec of the list, in order.
int writePayloadLineList(mcTSynthContext* ctx, PayloadList list, uint8_t anyRate,
                         mcTsdpNetType networkType, bool skipRed) {
    // The count must have been checked by the caller. The whole list goes along with each payload,
    // since a RED entry may refer to payloads before or after itself.
    for (uint32_t i = 0; i < list.count; ++i) {
        const mcTsdpPayload* payload = &list.items[i];
        // Skips the payload's lines without failing; its type has still been listed in the media
        // line.
        if (payload->codec >= kCodecTableSize) continue;
        if (skipRed && payload->codec == mcCodecRED) continue;
        if (!writePayloadLines(ctx, payload, anyRate, networkType, list)) return 0;
    }
    return 1;
}

// The reader takes at most four decimal digits of a VPI or VCI, or "0x" and
// up to four hexadecimal ones of a VCI.
constexpr uint16_t kMaxDecimalCircuitPart = 9999;

// "PORT-0/VPI-n/VCI-n/CID-n " with all three parts, or "- " with none. The
// reader takes a circuit of these two forms only, so one with some parts
// given is refused, as is a VPI beyond four decimal digits; a VCI beyond
// them is written in hexadecimal.
int writeAtmCircuit(mcTSynthContext* ctx, const mcTsdpAtmCircuit* atm) {
    constexpr uint8_t kAllParts = mcSdpAtmVpiGiven | mcSdpAtmVciGiven | mcSdpAtmCidGiven;
    const uint8_t given = atm->atmFlags & kAllParts;
    if (given == 0) return mcPlaceToken(ctx, "- ");
    if (given != kAllParts || atm->vpi > kMaxDecimalCircuitPart) return mcSynthFail(ctx, "Illegal ATM circuit");
    if (!mcPlacePieces(ctx, "PORT-0/VPI-", mcUnsignedPiece(atm->vpi), "/VCI-")) return 0;
    const int vci = atm->vci > kMaxDecimalCircuitPart ? mcPlaceToken(ctx, "0x") && mcPlaceHex(ctx, atm->vci)
                                                      : mcPlaceUnsigned(ctx, atm->vci);
    return vci && mcPlacePieces(ctx, "/CID-", mcUnsignedPiece(atm->cid), ' ');
}

// Whether the media line's reader takes the payload type back: "$" or a
// number on an IN line, a number of 0 to 255 on an AAL2/ITU line.
bool isReadablePayloadType(int16_t type, mcTsdpNetType networkType) {
    if (networkType == mcSdpNetATM) return type >= 0 && type <= 255;
    return type >= 0 || type == mcSdpChoosePayload;
}

// "t" trunk "c" channel: trunk in the upper 16 bits, channel in the lower.
int writeChanToUse(mcTSynthContext* ctx, uint32_t value) {
    // The value 0x00030011 gives "chantouse:t3c17".
    return mcPlaceToken(ctx, "chantouse:t") && mcPlaceUnsigned(ctx, value >> 16) &&
           mcPlaceChar(ctx, 'c') && mcPlaceUnsigned(ctx, value & 0xFFFFu);
}

int writeAttributeValue(mcTSynthContext* ctx, const mcTsdpAttribute* attribute) {
    const uint32_t value = attribute->attrValue;
    switch (attribute->attrType) {
    case mcSdpAttrSilenceSupp:
        return mcPlaceToken(ctx, "silencesupp:") &&
               (value ? mcPlaceToken(ctx, "on") : mcPlaceToken(ctx, "off")) &&
               mcPlaceToken(ctx, " - - - -");
    case mcSdpAttrChanToUse:
        return writeChanToUse(ctx, value);
    case mcSdpAttrSqn:
        // The reader takes one digit after the character that follows the colon.
        if (value > 9) return mcSynthFail(ctx, "Illegal sqn value");
        return mcPlacePieces(ctx, "sqn: ", static_cast<char>('0' + value));
    default:
        break;
    }
    if (const NamedAttribute* named = namedAttribute(attribute->attrType))
        return mcPlacePieces(ctx, named->name, mcUnsignedPiece(value));
    // Another type has no name: written as its number it would read as an
    // attribute the reader does not know, and be lost.
    return mcSynthFail(ctx, "Illegal SDP attribute");
}

int writeOrigin(mcTSynthContext* ctx, const mcTsdpSession* session) {
    // The user name is always "-"; with session id 5 and version 7 the line starts "o=- 5 7 ".
    if (!mcPlacePieces(ctx, "o=- ", mcUnsignedPiece(session->sessionId), ' ',
                       mcUnsignedPiece(session->sessionVersion), ' ')) {
        return 0;
    }
    // The address part has the same form as the connection value, so the connection writer is used
    // with withLine 0 to leave out "c=" and CR LF. Without a connection in the record, a fixed
    // address fills the field.
    const int address = (session->presence & mcSdpHasConnection)
                            ? mcWriteSdpConnection(ctx, &session->connection, 0)
                            : mcPlaceToken(ctx, "IN IP4 10.1.1.1");
    return address && placeCrLf(ctx);
}

// Whether the connection line reader takes the connection back as it is:
// an address for IN, "$" or none for ATM, none for the others.
bool isReadableConnection(const mcTsdpConnection* c) {
    const uint32_t type = c->addressType;
    switch (c->networkType) {
    case mcSdpNetIN: return type == mcSdpAddrNone || type == mcSdpAddrChoose || type == mcSdpAddrIP4;
    case mcSdpNetATM:
        return (c->address == 0 || c->address == mcSdpChooseAddress) &&
               (type == mcSdpAddrNone || type == mcSdpAddrChoose || type == mcSdpAddrNSAP ||
                                   type == mcSdpAddrE164 || type == mcSdpAddrGWID);
    case mcSdpNetTDM: return c->address == 0 && type == mcSdpAddrNULL;
    case mcSdpNetLOCAL: return c->address == 0 && type == mcSdpAddrEPN;
    case mcSdpNetTN: return false;
    default: return c->address == 0 && type == mcSdpAddrNone;  // "-" and "$"
    }
}

// A port the media line readers take: "$" or 0 to 65535.
bool isReadablePort(int32_t port) { return port == mcSdpChoosePort || (port >= 0 && port <= 65535); }

int writeImageMedia(mcTSynthContext* ctx, const mcTsdpSession* session) {
    if (!isReadablePort(session->imagePort))
        return mcPlaceToken(ctx, "m=image ") && mcSynthFail(ctx, "Illegal port number");
    return mcPlacePieces(ctx, "m=image ", portPiece(session->imagePort), " udptl t38", "\r\n");
}

int writeCapability(mcTSynthContext* ctx, const mcTsdpT38Attribute* attribute,
                    PayloadList imagePayloads) {
    if (!mcPlaceToken(ctx, "cdsc: ")) return 0;
    switch (attribute->cdscKind) {
    case kCdscAudio:
        if (!mcPlaceUnsigned(ctx, attribute->attrValue) || !mcPlaceToken(ctx, " audio RTP/AVP")) {
            return 0;
        }
        for (uint32_t i = 0; i < imagePayloads.count; ++i) {
            if (!mcPlaceChar(ctx, ' ') ||
                !placePayloadType(ctx, imagePayloads.items[i].payloadType)) {
                return 0;
            }
        }
        return 1;
    case kCdscImage:
        return mcPlaceUnsigned(ctx, attribute->attrValue) && mcPlaceToken(ctx, " image udptl t38");
    default:
        return mcSynthFail(ctx, "Illegal T38 attribute");
    }
}

int writeT38AttributeValue(mcTSynthContext* ctx, const mcTsdpT38Attribute* attribute,
                           PayloadList imagePayloads) {
    switch (attribute->attrType) {
    case mcSdpT38Cdsc:
        return writeCapability(ctx, attribute, imagePayloads);
    case mcSdpT38FaxUdpEC:
        return mcPlaceToken(ctx, "T38FaxUdpEC:") &&
               (attribute->attrValue ? mcPlaceToken(ctx, "t38UDPFEC")
                                     : mcPlaceToken(ctx, "t38UDPRedundancy"));
    default:
        break;
    }
    for (const NamedAttribute& named : kT38NamedAttributes) {
        if (named.type == attribute->attrType) {
            return mcPlaceToken(ctx, named.name) && mcPlaceUnsigned(ctx, attribute->attrValue);
        }
    }
    // Another type has no name: an empty attribute line would be lost.
    return mcSynthFail(ctx, "Illegal T38 attribute");
}

int writeT38Attributes(mcTSynthContext* ctx, const mcTsdpSession* session) {
    // Both counts are checked before anything is placed, because the capability attribute and the
    // payload lines each walk the image payloads.
    if (!mcCheckCount(ctx, session->t38AttributeCount, mcSdpMaxT38Attributes,
                      "Too many T38 attributes") ||
        !checkPayloadCount(ctx, session->imagePayloadCount)) {
        return 0;
    }
    // One list serves both uses: the capability attributes name the types, and the lines after the
    // loop describe their codecs.
    const PayloadList imagePayloads = {session->imagePayloads, session->imagePayloadCount};
    for (uint32_t i = 0; i < session->t38AttributeCount; ++i) {
        if (!mcPlaceToken(ctx, "a=") ||
            !writeT38AttributeValue(ctx, &session->t38Attributes[i], imagePayloads) ||
            !placeCrLf(ctx)) {
            return 0;
        }
    }
    // The image payloads have no redundancy list of their own, so RED is left out.
    return writePayloadLineList(ctx, imagePayloads, session->imageAnyRate, mcSdpNetIN, true);
}

// Two BCD digits, "/", two BCD digits, each digit its half-byte plus '0'.
int writeSuite(mcTSynthContext* ctx, const uint8_t suite[2]) {
    // The suite bytes 0x62 and 0x51 give "62/51". The array has no closing NUL, so its length is
    // passed explicitly.
    const char text[5] = {
        static_cast<char>('0' + (suite[0] >> 4)), static_cast<char>('0' + (suite[0] & 0xF)), '/',
        static_cast<char>('0' + (suite[1] >> 4)), static_cast<char>('0' + (suite[1] & 0xF)),
    };
    return mcPlace(ctx, text, 5);
}

template <int N>
int writeSuiteLine(mcTSynthContext* ctx, const char (&name)[N], const uint8_t (*suites)[2],
                   uint8_t count) {
    // Checked before the line begins, so a count above 5 leaves no partial line and the suites
    // array is not overrun.
    if (!mcCheckCount(ctx, count, mcSdpMaxSuites, "Too many cipher suites")) return 0;
    if (!mcPlaceToken(ctx, "a=") || !mcPlaceToken(ctx, name)) return 0;
    for (uint8_t i = 0; i < count; ++i) {
        // The separator goes before each suite but the first; the name already ends in its colon,
        // and no blank is left at the end.
        if (i > 0 && !mcPlaceChar(ctx, ' ')) return 0;
        if (!writeSuite(ctx, suites[i])) return 0;
    }
    return placeCrLf(ctx);
}

// The secret up to its NUL or the end of its field. It is the rest of an
// attribute line inside the descriptor's braces, so a line break or a "}"
// in it would end the line or the descriptor: printable characters only,
// without "}".
int writeSecret(mcTSynthContext* ctx, const char* secret) {
    const mcTSynthToken text = mcBoundedToken(secret, mcSdpSecretSize);
    for (int i = 0; i < text.length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text.text[i]);
        if (c < 0x20 || c > 0x7E || c == '}') return mcSynthFail(ctx, "Illegal secret");
    }
    return mcPlaceToken(ctx, text);
}

int writeSecurity(mcTSynthContext* ctx, const mcTsdpSession* session) {
    if (session->cryptoFlags & mcSdpSecretValid) {
        if (!mcPlaceToken(ctx, "a=x-pc-secret:")) return 0;
        const int encoding = session->secretEncoding == kBase64Secret
                                 ? mcPlaceToken(ctx, "base64:")
                                 : mcPlaceToken(ctx, "clear:");
        if (!encoding || !writeSecret(ctx, session->secret) || !placeCrLf(ctx)) return 0;
    }
    if ((session->cryptoFlags & mcSdpRtcpSuitesValid) &&
        !writeSuiteLine(ctx, "X-pc-csuites-rtcp:", session->rtcpSuites, session->rtcpSuiteCount)) {
        return 0;
    }
    if ((session->cryptoFlags & mcSdpRtpSuitesValid) &&
        !writeSuiteLine(ctx, "X-pc-csuites-rtp:", session->rtpSuites, session->rtpSuiteCount)) {
        return 0;
    }
    return 1;
}

// Writes complete lines one after another in record order, once the count is known to fit the
// array of 4.
int writeAttributes(mcTSynthContext* ctx, const mcTsdpSession* session) {
    if (!mcCheckCount(ctx, session->attributeCount, mcSdpMaxAttributes,
                      "Too many SDP attributes")) {
        return 0;
    }
    for (uint32_t i = 0; i < session->attributeCount; ++i) {
        if (!mcWriteSdpAttribute(ctx, &session->attributes[i], 1)) return 0;
    }
    return 1;
}

}  // namespace

// The compact variant carries the low 8 bits of the version as one octet, so version 0 becomes the
// octet 0x00 where the text form has the digit "0". writeSessionStart makes the same distinction,
// and the two have to stay in step.
int mcWriteSdpVersion(mcTSynthContext* ctx, const mcTsdpSession* session, int withLine) {
    if (ctx->variant == mcVariantCompact)
        return placeLine(ctx, withLine, "v=", static_cast<char>(session->sdpVersion & 0xFF));
    return placeLine(ctx, withLine, "v=", mcSignedPiece(session->sdpVersion));
}

namespace {

// The CR LF that opens a session and, when the session has one, its "v="
// line.
// A session begins with its "v=" line: without it the reader would find no
// session for the lines after it, or none at all.
int writeSessionStart(mcTSynthContext* ctx, const mcTsdpSession* session) {
    if (!(session->presence & mcSdpHasVersion)) return mcSynthFail(ctx, "Missing SDP version");
    if (session->sdpVersion < 0 && ctx->variant != mcVariantCompact) return mcSynthFail(ctx, "Illegal SDP version");
    if (ctx->variant == mcVariantCompact)
        return mcPlacePieces(ctx, "\r\n", "v=", static_cast<char>(session->sdpVersion & 0xFF),
                             "\r\n");
    return mcPlacePieces(ctx, "\r\n", "v=", mcSignedPiece(session->sdpVersion), "\r\n");
}

}  // namespace

int mcWriteSdpConnection(mcTSynthContext* ctx, const mcTsdpConnection* connection,
                         int withLine) {
    // An unknown type fails after the text before it has been placed.
    if (connection->networkType >= std::size(kNetworkTypes)) {
        return lineStart(ctx, withLine, "c=") && mcSynthFail(ctx, "Illegal network type");
    }
    const mcTSynthToken& network = kNetworkTypes[connection->networkType];
    if (connection->addressType >= std::size(kAddressTypes)) {
        return lineStart(ctx, withLine, "c=") && mcPlaceToken(ctx, network) &&
               mcSynthFail(ctx, "Illegal address type");
    }
    const mcTSynthToken& type = kAddressTypes[connection->addressType];
    // The reader takes the address types of each network type and keeps an
    // address for IN only; TN it does not take.
    if (!isReadableConnection(connection)) {
        return lineStart(ctx, withLine, "c=") && mcPlaceToken(ctx, network) &&
               mcSynthFail(ctx, connection->networkType == mcSdpNetTN ? "Illegal network type" : "Illegal address type");
    }
    if (connection->address == 0) return placeLine(ctx, withLine, "c=", network, type, '-');
    if (connection->address == mcSdpChooseAddress)
        return placeLine(ctx, withLine, "c=", network, type, '$');
    // The NULL address type and its placeholder address, both as literals.
    if (connection->addressType == mcSdpAddrNULL)
        return placeLine(ctx, withLine, "c=", network, "NULL ", "xxxx ");
    return placeLine(ctx, withLine, "c=", network, type, mcIp4Piece(connection->address));
}

int mcWriteSdpMedia(mcTSynthContext* ctx, const mcTsdpSession* session, int withLine) {
    const mcTsdpMedia* media = &session->media;
    const mcTsdpNetType networkType = session->connection.networkType;
    if (!checkPayloadCount(ctx, media->payloadCount)) return 0;
    // A failure after the line has begun comes after the text before it.
    if (media->mediaType >= std::size(kMediaTypes) || kMediaTypes[media->mediaType].length == 0) {
        return lineStart(ctx, withLine, "m=") && mcSynthFail(ctx, "Illegal media type");
    }
    const mcTSynthToken& type = kMediaTypes[media->mediaType];

    // Whether the transport text ends in a blank that already separates it
    // from the first payload type.
    bool blankBeforeFirst = false;
    if (networkType == mcSdpNetIN) {
        const int32_t port = media->port;
        if (port != mcSdpChoosePort && port != 0 && (port < 1024 || port > 65535)) {
            return lineStart(ctx, withLine, "m=") && mcPlaceToken(ctx, type) &&
                   mcSynthFail(ctx, "Illegal port number");
        }
        // The image media line has the one transport, and no payloads.
        if (media->mediaType == mcSdpMediaImage &&
            (media->protocol != mcSdpProtoUdptlT38 || media->payloadCount != 0)) {
            return lineStart(ctx, withLine, "m=") && mcPlaceToken(ctx, "image ") &&
                   mcSynthFail(ctx, "Illegal image media line");
        }
        const auto open = [&](const auto& transport) {
            return withLine ? mcPlacePieces(ctx, "m=", type, portPiece(port), transport)
                            : mcPlacePieces(ctx, type, portPiece(port), transport);
        };
        int opened;
        switch (media->protocol) {
        case mcSdpProtoRtpAvp: opened = open(" RTP/AVP "); break;
        case mcSdpProtoUdp: opened = open(" UDP "); break;
        case mcSdpProtoUdptlT38:
            opened = open(" udptl t38");
            blankBeforeFirst = true;
            break;
        default:
            return lineStart(ctx, withLine, "m=") && mcPlaceToken(ctx, type) &&
                   placePort(ctx, port) && mcSynthFail(ctx, "Unsupported protocol");
        }
        if (!opened) return 0;
    } else if (networkType == mcSdpNetATM) {
        if (!lineStart(ctx, withLine, "m=") || !mcPlaceToken(ctx, type)) return 0;
        if (!writeAtmCircuit(ctx, &media->atm)) return 0;
        // Payloads are read after AAL2/ITU only, and "-" stands for none.
        if (media->protocol != mcSdpProtoAal2Itu) {
            if (media->payloadCount != 0) return mcSynthFail(ctx, "Unsupported protocol");
            return mcPlaceToken(ctx, "-") && lineEnd(ctx, withLine);
        }
        if (media->payloadCount == 0) return mcPlaceToken(ctx, "AAL2/ITU -") && lineEnd(ctx, withLine);
        if (!mcPlaceToken(ctx, "AAL2/ITU ")) return 0;
    } else {
        return lineStart(ctx, withLine, "m=") && mcPlaceToken(ctx, type) &&
               mcSynthFail(ctx, "Unknown network");
    }

    // The line's CR LF goes with its last payload type.
    for (uint32_t i = 0; i < media->payloadCount; ++i) {
        if (!isReadablePayloadType(media->payloads[i].payloadType, networkType))
            return mcSynthFail(ctx, "Illegal payload type");
        const ChoosablePiece payloadType = payloadTypePiece(media->payloads[i].payloadType);
        const bool blank = i > 0 || blankBeforeFirst;
        int placed;
        if (withLine && i + 1 == media->payloadCount)
            placed = blank ? mcPlacePieces(ctx, ' ', payloadType, "\r\n")
                           : mcPlacePieces(ctx, payloadType, "\r\n");
        else
            placed = blank ? mcPlacePieces(ctx, ' ', payloadType) : mcPlacePiece(ctx, payloadType);
        if (!placed) return 0;
    }
    if (!withLine) return 1;
    if (media->payloadCount == 0 && !placeCrLf(ctx)) return 0;
    const PayloadList payloads = {media->payloads, media->payloadCount};
    return writePayloadLineList(ctx, payloads, session->anyRate, networkType, false);
}

// Types with a plain name are placed in one call; the others are put together from start, value
// and end, which yields the same layout, such as "a=ptime:20" followed by CR LF.
int mcWriteSdpAttribute(mcTSynthContext* ctx, const mcTsdpAttribute* attribute, int withLine) {
    if (const NamedAttribute* named = namedAttribute(attribute->attrType))
        return placeLine(ctx, withLine, "a=", named->name, mcUnsignedPiece(attribute->attrValue));
    return lineStart(ctx, withLine, "a=") && writeAttributeValue(ctx, attribute) &&
           lineEnd(ctx, withLine);
}

// Each part is written only if its presence bit is set, so a field that is filled in but not
// marked is left out. The order of the tests is the order of the lines in the text, so moving one
// changes the message. The session name and time lines are fixed texts, as the record keeps only
// their presence.
int mcWriteSdpSession(mcTSynthContext* ctx, const mcTsdpSession* session) {
    const uint16_t presence = session->presence;
    if (!writeSessionStart(ctx, session)) return 0;
    if ((presence & mcSdpHasOrigin) && !writeOrigin(ctx, session)) return 0;
    if ((presence & mcSdpHasSessionName) && !mcPlaceToken(ctx, "s=phone-call\r\n")) return 0;
    if ((presence & mcSdpHasConnection) && !mcWriteSdpConnection(ctx, &session->connection, 1)) {
        return 0;
    }
    if ((presence & mcSdpHasTime) && !mcPlaceToken(ctx, "t=0 0\r\n")) return 0;
    if ((presence & mcSdpHasMedia) && !mcWriteSdpMedia(ctx, session, 1)) return 0;
    if ((presence & mcSdpHasAttributes) && !writeAttributes(ctx, session)) return 0;
    if ((presence & mcSdpHasImageMedia) && !writeImageMedia(ctx, session)) return 0;
    if ((presence & mcSdpHasT38Attributes) && !writeT38Attributes(ctx, session)) return 0;
    if ((presence & mcSdpHasSecurity) && !writeSecurity(ctx, session)) return 0;
    return mcEndElement(ctx);
}

// Writes the sessions one after another; each starts with its own CR LF, so no separator is needed
// between them.
int mcWriteSdpContent(mcTSynthContext* ctx, const mcTsdpContent* content) {
    // The count is taken as signed: zero or less means no session.
    const int32_t count = static_cast<int32_t>(content->sessionCount);
    // The test for a positive count comes first because a negative one, turned back to unsigned,
    // would be huge and fail the limit instead of meaning no session. A count of 3 fails here
    // before any session is written.
    if (count > 0 && !mcCheckCount(ctx, static_cast<uint32_t>(count), mcSdpMaxSessions,
                                   "Too many SDP sessions")) {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!mcWriteSdpSession(ctx, &content->sessions[i])) return 0;
    }
    return mcEndElement(ctx);
}

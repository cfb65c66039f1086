// Binary readers of media descriptors: termination state, streams, stream
// parameters, local control, and Local and Remote descriptors, whose SDP
// comes as numbered property parameters.

#include <cstring>
#include <limits>

#include "ber/ber_readers.h"
#include "codec/records.h"
#include "codec/variant.h"
#include "config/dictionary.h"
#include "sdp/sdp_parser.h"

namespace {

constexpr uint32_t kHintRtp = 4;
constexpr uint32_t kHintAtm = 8;
constexpr uint16_t kEchoCancel = 7;  // tdmc item whose compact value reads as "ON" or "OFF"

// SDP property numbers.
enum : uint16_t {
    kSdpVersion = 0xB001,
    kSdpConnection = 0xB008,
    kSdpMedia = 0xB00F,
    kSdpAttribute = 0xB00C,
    kSdpNetwork = 0x3001,
    kSdpAddress = 0x6001,
    kSdpPort = 0x6003,
    kSdpMediaType = 0x1001,
    kSdpPayloadType = 0x100F,
    kSdpSilenceSupp = 0x1008,
};
constexpr int32_t kNetworkAtm = 1;  // values of the network property
constexpr int32_t kNetworkIn = 3;

// Longest SDP line value handed to the line readers.
constexpr int kSdpValueRoom = 1024;

// ---- SDP property values -----------------------------------------------------------

// Runs an SDP line reader over a copy of the length octets at ctx->pos
// followed by CR LF and a NUL, so that the line ends where the value ends and
// the input is never written. A report inside names the column of the
// value's start; the position goes to the value's end.
//
// The copy goes in pieces of 16, 8, 4 and single octets, the last piece of
// each size overlapping the one before it: a memcpy of a length known only
// to be at most kSdpValueRoom compiles to a string move, whose start-up
// takes longer than the whole copy of a value of a few dozen octets.
void copySdpValue(char* out, const char* in, int32_t length) {
    const size_t n = static_cast<size_t>(length);
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(out + i, in + i, 16);
        std::memcpy(out + n - 16, in + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = in[i];
    }
}

template <class LineReader>
int readSdpLine(mcTParseContext* ctx, int32_t length, LineReader read) {
    if (length > kSdpValueRoom) return mcBerFail(ctx, "SDP property value too long");
    char line[kSdpValueRoom + 3];
    copySdpValue(line, ctx->pos, length);
    std::memcpy(line + length, "\r\n", 3);
    char* const valueStart = ctx->pos;
    char* const outerEnd = ctx->end;
    char* const lineStart = ctx->lineStart;
    const int lineNumber = ctx->line;
    ctx->column = mcColumnOf(ctx);
    ctx->lineStart = nullptr;
    ctx->end = nullptr;
    ctx->pos = line;
    const int ok = read(ctx);
    ctx->end = outerEnd;
    ctx->lineStart = lineStart;
    ctx->line = lineNumber;
    ctx->pos = ok ? valueStart + length : valueStart;
    return ok;
}

// Reports message with the position back at the value's start; returns 0.
int refuseValue(mcTParseContext* ctx, char* value, const char* message) {
    mcFailAt(ctx, value, message);
    return 0;
}

// A connection of network type net may replace the session's only while
// the media line read under the one before keeps its form.
int checkMediaForm(mcTParseContext* ctx, char* value, const mcTsdpSession* s, uint32_t net) {
    return mcSdpKeepsMediaForm(ctx, s, net) || refuseValue(ctx, value, "Media connection of another network");
}

int readSdpInteger(mcTParseContext* ctx, int32_t length, int32_t* value) {
    return mcBerGetInteger(ctx, length, value, std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max());
}

// The network: ATM or IN with its address type; an ATM connection holds no
// IPv4 address an earlier property gave.
int readSdpNetwork(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    char* const value = ctx->pos;
    int32_t network;
    if (!mcBerGetInteger(ctx, length, &network, 0, 4)) return 0;
    if (network != kNetworkAtm && network != kNetworkIn) return 1;
    const uint32_t net = network == kNetworkAtm ? mcSdpNetATM : mcSdpNetIN;
    if (!checkMediaForm(ctx, value, s, net)) return 0;
    const uint32_t address = s->connection.address;
    if (net == mcSdpNetATM && address != 0 && address != mcSdpChooseAddress)
        return refuseValue(ctx, value, "Illegal address type");
    if (network == kNetworkAtm) {
        s->connection.networkType = mcSdpNetATM;
        s->connection.addressType = mcSdpAddrNone;
    } else {
        s->connection.networkType = mcSdpNetIN;
        s->connection.addressType = mcSdpAddrIP4;
    }
    s->presence |= mcSdpHasConnection;
    return 1;
}

int readSdpAddress(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    if (!checkMediaForm(ctx, ctx->pos, s, mcSdpNetIN)) return 0;
    if (!mcBerGetBits32(ctx, length, &s->connection.address)) return 0;
    s->connection.networkType = mcSdpNetIN;
    s->connection.addressType = mcSdpAddrIP4;
    s->presence |= mcSdpHasConnection;
    return 1;
}

// The port of an IN media line; under ATM its storage holds the circuit.
int readSdpPort(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    if (mcSdpMediaLineNetwork(ctx, s->connection.networkType) != mcSdpNetIN)
        return mcBerFail(ctx, "Illegal media field");
    int32_t port;
    if (!readSdpInteger(ctx, length, &port)) return 0;
    s->media.port = port >= 0 && port <= 65535 ? port : mcSdpChoosePort;
    s->presence |= mcSdpHasMedia;
    return 1;
}

int readSdpMediaType(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    if (!mcBerGetIntegerInto(ctx, length, &s->media.mediaType, 0, mcSdpMediaApplication)) return 0;
    s->presence |= mcSdpHasMedia;
    return 1;
}

// Whether a media line takes the payload type: "$" (0xFFFE, the bits of -2)
// or 0 to 32767 on an IN line, 0 to 255 on an ATM line.
bool isPayloadTypeOf(const mcTParseContext* ctx, const mcTsdpSession* s, uint32_t type) {
    if (mcSdpMediaLineNetwork(ctx, s->connection.networkType) == mcSdpNetATM) return type <= 255;
    return type <= 0x7FFF || type == 0xFFFE;
}

// One payload type; an image media line lists none.
int readSdpPayloadType(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    mcTsdpMedia& m = s->media;
    if (m.payloadCount >= mcSdpMaxPayloads) return mcBerFail(ctx, "Too many payload types");
    if ((s->presence & mcSdpHasMedia) && m.mediaType == mcSdpMediaImage)
        return mcBerFail(ctx, "Illegal image media line");
    char* const value = ctx->pos;
    uint32_t type;
    if (!mcBerGetIntegerInto(ctx, length, &type, 0, 0xFFFF)) return 0;
    if (!isPayloadTypeOf(ctx, s, type)) return refuseValue(ctx, value, "Illegal payload type");
    mcTsdpPayload& payload = m.payloads[m.payloadCount];
    payload.payloadType = static_cast<int16_t>(type);
    payload.codec = mcCodecUnknown;
    payload.fmtpOption = 2;
    payload.payloadFlags = 0;
    ++m.payloadCount;
    s->presence |= mcSdpHasMedia;
    return 1;
}

// Silence suppression: 1 on, 0 off, as its text line says.
int readSdpSilenceSupp(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    if (s->attributeCount >= mcSdpMaxAttributes) return mcBerFail(ctx, "Too many SDP attributes");
    mcTsdpAttribute& a = s->attributes[s->attributeCount];
    char* const value = ctx->pos;
    if (!mcBerGetBits32(ctx, length, &a.attrValue)) return 0;
    if (a.attrValue > 1) return refuseValue(ctx, value, "Illegal silence suppression value");
    a.attrType = mcSdpAttrSilenceSupp;
    ++s->attributeCount;
    s->presence |= mcSdpHasAttributes;
    return 1;
}

int readSdpVersion(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    // The compact form is one octet; the line reader would take the line end for it.
    if (ctx->variant == mcVariantCompact && length != 1) return mcBerFail(ctx, "Illegal SDP version");
    if (!readSdpLine(ctx, length, [s](mcTParseContext* c) { return mcSdpReadVersion(c, s, 1); })) return 0;
    s->presence |= mcSdpHasVersion;
    return 1;
}

// The content of the value element, read as the property numbered number.
int readSdpContent(mcTParseContext* ctx, int32_t length, uint16_t number, mcTsdpSession* s) {
    switch (number) {
    case kSdpVersion: return readSdpVersion(ctx, length, s);
    case kSdpConnection:
        return readSdpLine(ctx, length, [s](mcTParseContext* c) { return mcSdpReadSessionConnection(c, s, 1); });
    case kSdpMedia:
        return readSdpLine(ctx, length, [s](mcTParseContext* c) { return mcSdpReadSessionMedia(c, s, 1); });
    case kSdpAttribute:
        return readSdpLine(ctx, length,
                           [s, length](mcTParseContext* c) { return mcSdpReadAttributeList(c, s, 1, length); });
    case kSdpNetwork: return readSdpNetwork(ctx, length, s);
    case kSdpAddress: return readSdpAddress(ctx, length, s);
    case kSdpPort: return readSdpPort(ctx, length, s);
    case kSdpMediaType: return readSdpMediaType(ctx, length, s);
    case kSdpPayloadType: return readSdpPayloadType(ctx, length, s);
    case kSdpSilenceSupp: return readSdpSilenceSupp(ctx, length, s);
    default: return mcBerPassPrimitive(ctx, length);
    }
}

// The one value element of an SDP property: an OCTET STRING or [0] (other
// classes are not examined), in variant 2 holding an IA5String or OCTET
// STRING element.
int readSdpValueElement(mcTParseContext* ctx, const mcTBerHeader& h, uint16_t number, mcTsdpSession* s) {
    const bool tagOk = h.cls == mcBerUniversal ? h.tag == mcBerTagOctetString
                       : h.cls == mcBerContext ? h.tag == 0
                                               : true;
    if (!mcBerIsPrimitive(h) || !tagOk) return mcBerFail(ctx, "Illegal LocalRemoteParm Value");
    if (ctx->variant != mcVariantTwo) return readSdpContent(ctx, h.length, number, s);
    mcTBerContent c;
    mcTBerHeader inner;
    mcBerOpen(ctx, h.length, &c);
    if (!mcBerGetHeader(ctx, &inner)) return 0;
    if (!mcBerIsPrimitive(inner) || (inner.tag != mcBerTagIa5String && inner.tag != mcBerTagOctetString))
        return mcBerFail(ctx, "Illegal LocalRemoteParm Value");
    if (!readSdpContent(ctx, inner.length, number, s)) return 0;
    return mcBerClose(ctx, &c);
}

// An SDP property's value: one element; a second has no place in the record.
int readSdpValue(mcTParseContext* ctx, int32_t length, uint16_t number, mcTsdpSession* s) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNextIf(ctx, &c, mcBerTagOctetString, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!readSdpValueElement(ctx, h, number, s)) return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (!c.ended) return mcBerFail(ctx, "SDP property value with more than one element");
    return mcBerClose(ctx, &c);
}

// One SDP property: its number (the name's last two octets), its value, and
// any further component passed over.
int readSdpProperty(mcTParseContext* ctx, int32_t length, mcTsdpSession* s) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerTakeHeaderIf(ctx, 0x80, &h)) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (h.tag != 0) return mcBerFail(ctx, "Illegal PropertyParm TAG");
        if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Propertyparm Item ");
    }
    uint16_t package, number;
    uint32_t valueType;
    if (!mcBerReadPkgdName(ctx, h.length, 4, &package, &number, &valueType)) return 0;
    if (!mcBerTakeHeaderIf(ctx, 0xA1, &h)) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (h.tag != 1) return mcBerFail(ctx, "Illegal PropertyParm TAG");
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal Propertyparm Item ");
    }
    if (!readSdpValue(ctx, h.length, number, s)) return 0;
    return mcBerSkipRest(ctx, &c);
}

void startSession(mcTsdpSession* s) {
    s->presence = 0;
    s->sdpVersion = 0;
    s->connection = {mcSdpNetIN, mcSdpAddrChoose, 0};
    s->media.mediaType = mcSdpMediaAudio;
    s->media.protocol = mcSdpProtoRtpAvp;
    // The port shares its storage with the ATM circuit: no part of an
    // earlier circuit may stay beside it.
    s->media.atm = {};
    s->media.port = mcSdpChoosePort;
    s->media.payloadCount = 0;
    s->anyRate = 0;
    s->attributeCount = 0;
    s->cryptoFlags = 0;
    s->secretEncoding = 0;
    s->rtcpSuiteCount = 0;
    s->rtpSuiteCount = 0;
    s->secret[0] = '\0';
    s->t38AttributeCount = 0;
    s->imagePort = mcSdpChoosePort;
    s->imagePayloadCount = 0;
    s->imageAnyRate = 0;
    s->sessionId = 0;
    s->sessionVersion = 0;
}

void setHintFromNetwork(const mcTsdpSession* s, uint32_t* classHint) {
    if (s->connection.networkType == mcSdpNetIN) *classHint = kHintRtp;
    else if (s->connection.networkType == mcSdpNetATM) *classHint = kHintAtm;
}

// PropertyGroup: the SDP properties of one session.
int readPropertyGroup(mcTParseContext* ctx, int32_t length, mcTsdpSession* s, uint32_t* classHint) {
    return mcBerReadListOf(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transaction class or form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal PropertyParm TAG");
        if (!readSdpProperty(ctx, h.length, s)) return 0;
        setHintFromNetwork(s, classHint);
        return 1;
    });
}

// propGrps: the first two groups become sessions, further ones are passed over.
int readPropertyGroups(mcTParseContext* ctx, int32_t length, mcTsdpContent* sdp, uint32_t* classHint) {
    return mcBerReadListOf(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transaction class or form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal PropertyGroup TAG");
        if (sdp->sessionCount >= mcSdpMaxSessions) return mcBerSkip(ctx, h.length);
        mcTsdpSession* s = &sdp->sessions[sdp->sessionCount++];
        startSession(s);
        return readPropertyGroup(ctx, h.length, s, classHint);
    });
}

// LocalRemoteDescriptor.
int readLocalRemote(mcTParseContext* ctx, int32_t length, mcTsdpContent* sdp, uint32_t* classHint) {
    sdp->sessionCount = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNextIf(ctx, &c, 0xA0, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (h.tag != 0) return mcBerFail(ctx, "Illegal PropertyGroup TAG");
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal PropertyGroup Item ");
    if (!readPropertyGroups(ctx, h.length, sdp, classHint)) return 0;
    return mcBerClose(ctx, &c);
}

// ---- property parameters -------------------------------------------------------------

// A PropertyParm of a local control or a termination state. A name of the
// item "*" ("*/*", "nt/*") covers several properties and has no value type,
// so its value would be passed over: refused at the name.
int readPropertyParm(mcTParseContext* ctx, int32_t length, mcTpropertyParm* property, uint32_t* classHint) {
    char* const name = ctx->pos;
    if (!mcBerReadPropertyParm(ctx, length, property, classHint)) return 0;
    return property->itemId != mcDictAll || refuseValue(ctx, name, "Illegal PropertyParm value type");
}

// ---- local control -----------------------------------------------------------------

constexpr uint32_t kStreamModes[] = {mcModeSendOnly, mcModeRecvOnly, mcModeSendRecv, mcModeInactive,
                                     mcModeLoopback};

// The next local control parameter, or null after the report when all are held.
mcTlocalControlParm* nextLocalParm(mcTParseContext* ctx, mcTlocalControlDescriptor* lc) {
    if (lc->count >= mcMaxLocalControlParms) {
        mcReportError(ctx, "Too many local control parameters");
        return nullptr;
    }
    return &lc->items[lc->count];
}

// In the compact variant tdmc/ec carries an octet that reads as "ON" or "OFF".
void compactEchoCancel(const mcTParseContext* ctx, mcTpropertyParm* p) {
    if (ctx->variant != mcVariantCompact || p->packageId != pkTdmc || p->itemId != kEchoCancel) return;
    const bool on = p->value.text[0] != 0;
    p->value.valueType = mcValueText;
    std::memcpy(p->value.text, on ? "ON" : "OFF", on ? 3 : 4);
}

// propertyParms of a local control: properties of unknown packages are dropped.
int readLocalProperties(mcTParseContext* ctx, int32_t length, mcTlocalControlDescriptor* lc,
                        uint32_t* classHint) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (;;) {
        if (!mcBerTakeHeaderIf(ctx, 0x30, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (!h.constructed) return mcBerFail(ctx, "Illegal transaction class or form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal PropertyParm (LocalControl) TAG");
        mcTlocalControlParm* parm = nextLocalParm(ctx, lc);
        if (parm == nullptr) return 0;
        parm->localParmKind = mcLocalProperty;
        if (!readPropertyParm(ctx, h.length, &parm->property, classHint)) return 0;
        if (parm->property.packageId == mcDictUnknown) continue;
        compactEchoCancel(ctx, &parm->property);
        ++lc->count;
    }
}

// One of the primitive components of a local control: mode (tag 0),
// reserve value (1) or reserve group (2).
int readLocalPrimitive(mcTParseContext* ctx, const mcTBerHeader& h, mcTlocalControlDescriptor* lc) {
    mcTlocalControlParm* parm = nextLocalParm(ctx, lc);
    if (parm == nullptr) return 0;
    if (h.tag == 0) {
        uint32_t mode;
        if (!mcBerGetIntegerInto(ctx, h.length, &mode, 0, 4)) return 0;
        parm->localParmKind = mcLocalMode;
        parm->mode = kStreamModes[mode];
    } else {
        if (!mcBerGetBoolean(ctx, h.length, &parm->reserve)) return 0;
        parm->localParmKind = h.tag == 1 ? mcLocalReserveValue : mcLocalReserveGroup;
    }
    ++lc->count;
    return 1;
}

int readLocalControl(mcTParseContext* ctx, int32_t length, mcTlocalControlDescriptor* lc, uint32_t* classHint) {
    lc->count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (int next = 0;;) {
        if (!mcBerTakeHeaderIn(ctx, 0xFC, 0x80, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        const bool primitive = h.tag < 3;
        if (h.tag < next || h.tag > 3 || h.cls != mcBerContext || h.constructed == (primitive ? 1 : 0) ||
            (primitive && h.length < 0))
            return mcBerFail(ctx, "Illegal LocalControlDesc Item ");
        next = h.tag + 1;
        const int ok = primitive ? readLocalPrimitive(ctx, h, lc) : readLocalProperties(ctx, h.length, lc, classHint);
        if (!ok) return 0;
    }
}

// ---- stream parameters ---------------------------------------------------------------

// Where the stream parameters of one stream go: media parameters of kind 0
// (the one default stream) or the stream parameters of a stream descriptor.
struct StreamParmSink {
    mcTmediaDescriptor* media;  // when stream is null
    mcTstreamDescriptor* stream;
};

mcTstreamParm* takeStreamParm(mcTParseContext* ctx, StreamParmSink sink) {
    const uint32_t count = sink.stream ? sink.stream->streamParmCount : sink.media->count;
    const uint32_t capacity = sink.stream ? mcMaxStreamParms : mcMaxMediaParms;
    if (count >= capacity) {
        mcReportError(ctx, "Too many stream parameters");
        return nullptr;
    }
    auto* parm = mcTakeRecordAt<mcTstreamParm>(ctx, ctx->pos, "No more streamParm buffers");
    if (parm == nullptr) return nullptr;
    if (sink.stream) {
        sink.stream->streamParms[sink.stream->streamParmCount++] = parm;
    } else {
        mcTmediaParm& mp = sink.media->items[sink.media->count++];
        mp.mediaParmKind = mcMediaStreamParm;
        mp.streamParm = parm;
    }
    return parm;
}

// The last stream parameter taken, unlinked and given back.
void dropStreamParm(StreamParmSink sink, mcTstreamParm* parm) {
    if (sink.stream) --sink.stream->streamParmCount;
    else --sink.media->count;
    mcCPools::Release(mcPoolOf<mcTstreamParm>, parm, 1);
}

constexpr const char* kStreamParmForms[] = {"Illegal LocalControl form", "Illegal Local form", "Illegal Remote form"};
constexpr uint32_t kStreamParmKinds[] = {mcStreamLocalControl, mcStreamLocal, mcStreamRemote};

int readStreamParm(mcTParseContext* ctx, const mcTBerHeader& h, StreamParmSink sink, uint32_t* classHint) {
    mcTstreamParm* parm = takeStreamParm(ctx, sink);
    if (parm == nullptr) return 0;
    parm->streamParmKind = kStreamParmKinds[h.tag];
    const int ok = h.tag == 0 ? readLocalControl(ctx, h.length, &parm->localControl, classHint)
                              : readLocalRemote(ctx, h.length, &parm->sdp, classHint);
    if (!ok) dropStreamParm(sink, parm);
    return ok;
}

// StreamParms: local control, local and remote, each optional, in this order.
int readStreamParms(mcTParseContext* ctx, int32_t length, StreamParmSink sink, uint32_t* classHint) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (int next = 0;;) {
        if (!mcBerTakeHeaderIn<true>(ctx, 0xFC, 0xA0, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (h.tag < next || h.tag > 2) return mcBerFail(ctx, "Illegal StreamParms TAG");
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, kStreamParmForms[h.tag]);
        next = h.tag + 1;
        if (!readStreamParm(ctx, h, sink, classHint)) return 0;
    }
}

// StreamDescriptor: the stream identifier and its parameters.
int readStreamDescriptor(mcTParseContext* ctx, int32_t length, mcTstreamDescriptor* stream, uint32_t* classHint) {
    stream->streamId = 0;
    stream->streamParmCount = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNextIf(ctx, &c, 0x80, &h)) return 0;
    if (c.ended) return mcBerFail(ctx, "Empty Stream Descriptor");
    if (h.tag != 0) return mcBerFail(ctx, "Missing StreamId in StreamDescriptor");
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal StreamDescriptor form");
    if (!mcBerGetIntegerInto(ctx, h.length, &stream->streamId, 0, 0xFFFF)) return 0;
    if (!mcBerNextIf(ctx, &c, 0xA1, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (h.tag != 1) return mcBerFail(ctx, "Missing StreamId in StreamDescriptor");
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal StreamDescriptor form");
    if (!readStreamParms(ctx, h.length, {nullptr, stream}, classHint)) return 0;
    return mcBerClose(ctx, &c);
}

// multiStream: the first StreamDescriptor is kept, the others are passed over.
int readMultiStream(mcTParseContext* ctx, int32_t length, mcTmediaDescriptor* media, uint32_t* classHint) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    bool kept = false;
    for (;;) {
        if (!mcBerTakeHeaderIf(ctx, 0x30, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (!h.constructed) return mcBerFail(ctx, "Illegal MultiStream form ");
        if (!mcBerIsSequenceTag(h) || kept) {
            if (!mcBerSkip(ctx, h.length)) return 0;
            continue;
        }
        if (media->count >= mcMaxMediaParms) return mcBerFail(ctx, "Too many stream parameters");
        mcTmediaParm& mp = media->items[media->count++];
        mp.mediaParmKind = mcMediaStream;
        kept = true;
        if (!readStreamDescriptor(ctx, h.length, &mp.stream, classHint)) return 0;
    }
}

// Streams: one stream's parameters (tag 0) or stream descriptors (tag 1).
int readStreams(mcTParseContext* ctx, int32_t length, mcTmediaDescriptor* media, uint32_t* classHint) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerTakeHeaderIn<true>(ctx, 0xFE, 0xA0, &h)) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
    }
    if (h.tag == 0) {
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal StreamsParms form");
        if (!readStreamParms(ctx, h.length, {media, nullptr}, classHint)) return 0;
    } else if (h.tag == 1) {
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal StreamsDesc form");
        if (!readMultiStream(ctx, h.length, media, classHint)) return 0;
    } else {
        return mcBerFail(ctx, "Illegal StreamsParms TAG");
    }
    return mcBerClose(ctx, &c);
}

// ---- termination state ---------------------------------------------------------------

// The next termination state parameter, or null after the report when all are held.
mcTterminationStateParm* nextStateParm(mcTParseContext* ctx, mcTterminationStateDescriptor* state) {
    if (state->count >= mcMaxTerminationStateParms) {
        mcReportError(ctx, "Too many terminationStateParm");
        return nullptr;
    }
    return &state->items[state->count];
}

int readStateProperties(mcTParseContext* ctx, int32_t length, mcTterminationStateDescriptor* state,
                        uint32_t* classHint) {
    return mcBerReadListOf(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transaction class or form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal TerminationStateParm TAG");
        mcTterminationStateParm* parm = nextStateParm(ctx, state);
        if (parm == nullptr) return 0;
        parm->stateParmKind = mcStateProperty;
        ++state->count;
        if (!readPropertyParm(ctx, h.length, &parm->property, classHint)) return 0;
        return 1;
    });
}

// eventBufferControl (tag 1, 0 to 1) or serviceState (tag 2, 0 to 2).
int readStateValue(mcTParseContext* ctx, const mcTBerHeader& h, mcTterminationStateDescriptor* state) {
    mcTterminationStateParm* parm = nextStateParm(ctx, state);
    if (parm == nullptr) return 0;
    const bool buffer = h.tag == 1;
    uint32_t value;
    if (!mcBerGetIntegerInto(ctx, h.length, &value, 0, buffer ? 1 : 2)) return 0;
    parm->stateParmKind = buffer ? mcStateBufferControl : mcStateServiceState;
    if (buffer) parm->bufferControl = value;
    else parm->serviceState = value;
    ++state->count;
    return 1;
}

int readTerminationState(mcTParseContext* ctx, int32_t length, mcTterminationStateDescriptor* state,
                         uint32_t* classHint) {
    state->count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (int next = 0;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        const bool properties = h.tag == 0;
        if (h.tag < next || h.tag > 2 || h.cls != mcBerContext || h.constructed != (properties ? 1 : 0) ||
            (!properties && h.length < 0))
            return mcBerFail(ctx, "Illegal TerminationStateDesc Item ");
        next = h.tag + 1;
        const int ok = properties ? readStateProperties(ctx, h.length, state, classHint)
                                  : readStateValue(ctx, h, state);
        if (!ok) return 0;
    }
}

}  // namespace

int mcBerReadMediaDescriptor(mcTParseContext* ctx, int32_t length, mcTmediaDescriptor* media,
                             uint32_t* classHint) {
    media->count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (int next = 0;;) {
        if (!mcBerTakeHeaderIn<true>(ctx, 0xFE, 0xA0, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (h.tag < next || h.tag > 1 || !mcBerIsContextConstructed(h))
            return mcBerFail(ctx, "Illegal TerminationState Item ");
        next = h.tag + 1;
        if (h.tag == 1) {
            if (!readStreams(ctx, h.length, media, classHint)) return 0;
            continue;
        }
        auto* state = mcTakeRecordAt<mcTterminationStateDescriptor>(ctx, ctx->pos, "No more TerminationState buffers");
        if (state == nullptr) return 0;
        mcTmediaParm& mp = media->items[media->count++];
        mp.mediaParmKind = mcMediaTerminationState;
        mp.terminationState = state;
        state->count = 0;
        if (!readTerminationState(ctx, h.length, state, classHint)) return 0;
    }
}

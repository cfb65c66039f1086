// Media descriptors of the binary encoding: termination state, streams,
// local control, and the SDP of Local and Remote written as numbered
// property parameters, one property group per session.

#include <cstdint>
#include <iterator>

#include "ber/ber_write.h"
#include "ber/ber_writers.h"
#include "codec/scanner.h"
#include "config/dictionary.h"
#include "sdp/sdp_writer.h"

namespace {

// ---- termination state ---------------------------------------------------------

uint32_t stateKind(const mcTterminationStateParm& parm) { return parm.stateParmKind; }

// [tag] primitive with the value of a termination state parameter when there
// is one; values above highest are refused, the binary reader refuses them.
int writeStateValue(const mcTterminationStateParm* parm, uint32_t value, uint32_t highest, int tag,
                    mcTSynthContext* ctx) {
    if (parm == nullptr) return 1;
    if (value > highest) return mcBerEncodeFail(ctx, "Illegal termination state parm");
    return mcBerPutSignedElement(ctx, mcBerClsContext, tag, static_cast<int32_t>(value));
}

// A SEQUENCE holding a property parameter.
int writePropertySequence(const mcTpropertyParm* property, mcTSynthContext* ctx) {
    return mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
        return mcBerWritePropertyParm(property, c);
    });
}

// Content of a TerminationStateDescriptor: [0] the properties (always),
// [1] eventBufferControl, [2] serviceState.
int writeTerminationState(const mcTterminationStateDescriptor* state, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, state) ||
        !mcBerCheckCount(ctx, state->count, mcMaxTerminationStateParms,
                         "Too many terminationStateParm"))
        return 0;
    for (uint32_t i = 0; i < state->count; ++i) {
        if (state->items[i].stateParmKind > mcStateBufferControl)
            return mcBerEncodeFail(ctx, "Illegal termination state parm");
    }
    const mcTterminationStateParm* bufferControl;
    const mcTterminationStateParm* serviceState;
    if (!mcBerFindOne(ctx, state->items, state->count, mcStateBufferControl, stateKind,
                      &bufferControl) ||
        !mcBerFindOne(ctx, state->items, state->count, mcStateServiceState, stateKind,
                      &serviceState))
        return 0;
    const auto properties = [&](mcTSynthContext* c) {
        for (uint32_t i = 0; i < state->count; ++i) {
            const mcTterminationStateParm& parm = state->items[i];
            if (parm.stateParmKind == mcStateProperty &&
                !writePropertySequence(&parm.property, c))
                return 0;
        }
        return 1;
    };
    return mcBerPutContext(ctx, 0, properties) &&
           writeStateValue(bufferControl, bufferControl ? bufferControl->bufferControl : 0,
                           mcBufferLockstep, 1, ctx) &&
           writeStateValue(serviceState, serviceState ? serviceState->serviceState : 0,
                           mcServiceInService, 2, ctx);
}

// ---- local control -------------------------------------------------------------

// Stream modes in the order of the binary enumeration: sendOnly 0 .. loopback 4.
constexpr uint32_t kStreamModes[] = {mcModeSendOnly, mcModeRecvOnly, mcModeSendRecv,
                                     mcModeInactive, mcModeLoopback};

uint32_t localKind(const mcTlocalControlParm& parm) { return parm.localParmKind; }

// [0] streamMode with the mode's place in the enumeration.
int writeStreamMode(const mcTlocalControlParm* parm, mcTSynthContext* ctx) {
    if (parm == nullptr) return 1;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kStreamModes)); ++i) {
        if (kStreamModes[i] == parm->mode)
            return mcBerPutSignedElement(ctx, mcBerClsContext, 0, i);
    }
    return mcBerEncodeFail(ctx, "Illegal stream mode");
}

int writeReserve(const mcTlocalControlParm* parm, int tag, mcTSynthContext* ctx) {
    return parm == nullptr || mcBerPutBooleanElement(ctx, mcBerClsContext, tag, parm->reserve);
}

// The echo canceller property of tdmc, which the compact variant carries as
// one octet, 01 on and 00 off.
constexpr uint16_t kTdmcEchoCancel = 7;

// 1 when text, up to its NUL or the end of its field, is word in any case.
bool isWord(const char* text, const char* word) {
    int i = 0;
    for (; i < mcParmTextSize && word[i] != '\0'; ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != word[i]) return false;
    }
    return i == mcParmTextSize || text[i] == '\0';
}

// The compact form of tdmc/ec: the name, a value of one octet, and the
// relation. Only the texts on and off have that form.
int writeCompactEchoCancel(const mcTpropertyParm* property, mcTSynthContext* ctx) {
    const mcTparmValue& value = property->value;
    uint8_t octet;
    if (value.valueType == mcValueText && isWord(value.text, "on"))
        octet = 1;
    else if (value.valueType == mcValueText && isWord(value.text, "off"))
        octet = 0;
    else
        return mcBerEncodeFail(ctx, "Illegal echo cancel value");
    const auto octets = [&](mcTSynthContext* c) {
        return mcBerPutOctetsElement(c, mcBerClsUniversal, mcBerUniOctetString, &octet, 1);
    };
    const auto extraInfo = [&](mcTSynthContext* c) {
        return mcBerWriteExtraInfo(&value, c);
    };
    return mcBerWritePkgdNameElement(0, property->packageId, property->itemId, mcItemProperty, ctx) &&
           mcBerPutContext(ctx, 1, octets) &&
           (value.relation == mcRelEqual || mcBerPutContext(ctx, 2, extraInfo));
}

int writeLocalProperty(const mcTpropertyParm* property, mcTSynthContext* ctx) {
    if (mcBerIsCompact(ctx) && property->packageId == pkTdmc &&
        property->itemId == kTdmcEchoCancel) {
        return mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
            return writeCompactEchoCancel(property, c);
        });
    }
    return writePropertySequence(property, ctx);
}

// Content of a LocalControlDescriptor: [0] streamMode, [1] reserveValue,
// [2] reserveGroup, [3] the properties (always).
int writeLocalControl(const mcTlocalControlDescriptor* local, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, local->count, mcMaxLocalControlParms,
                         "Too many local control parameters"))
        return 0;
    for (uint32_t i = 0; i < local->count; ++i) {
        if (local->items[i].localParmKind > mcLocalReserveGroup)
            return mcBerEncodeFail(ctx, "Illegal local parm");
    }
    const mcTlocalControlParm* mode;
    const mcTlocalControlParm* reserveValue;
    const mcTlocalControlParm* reserveGroup;
    if (!mcBerFindOne(ctx, local->items, local->count, mcLocalMode, localKind, &mode) ||
        !mcBerFindOne(ctx, local->items, local->count, mcLocalReserveValue, localKind,
                      &reserveValue) ||
        !mcBerFindOne(ctx, local->items, local->count, mcLocalReserveGroup, localKind,
                      &reserveGroup))
        return 0;
    const auto properties = [&](mcTSynthContext* c) {
        for (uint32_t i = 0; i < local->count; ++i) {
            const mcTlocalControlParm& parm = local->items[i];
            if (parm.localParmKind == mcLocalProperty && !writeLocalProperty(&parm.property, c))
                return 0;
        }
        return 1;
    };
    return writeStreamMode(mode, ctx) && writeReserve(reserveValue, 1, ctx) &&
           writeReserve(reserveGroup, 2, ctx) && mcBerPutContext(ctx, 3, properties);
}

// ---- local and remote: SDP as property parameters ----------------------------------

// Numbers of the SDP properties.
enum : uint16_t {
    kSdpVersion = 0xB001,
    kSdpConnection = 0xB008,
    kSdpMedia = 0xB00F,
    kSdpAttribute = 0xB00C,
    kSdpNetwork = 0x3001,
    kSdpAddress = 0x6001,
    kSdpMediaType = 0x1001,
    kSdpPort = 0x6003,
    kSdpPayloadType = 0x100F,
    kSdpSilenceSuppression = 0x1008,
};

// The network values of property kSdpNetwork.
constexpr int32_t kNetworkAtm = 1;
constexpr int32_t kNetworkIn = 3;

// The media types the binary property carries: audio 0 .. application 3.
constexpr uint32_t kHighestBinaryMediaType = mcSdpMediaApplication;

// One SDP property: a SEQUENCE of [0] the name 00 00 and the number, and
// [1] a value holding one OCTET STRING whose content write(ctx)
// writes; in variant 2 that content is an IA5String element.
template <typename Write>
int writeSdpProperty(uint16_t number, mcTSynthContext* ctx, Write write) {
    const bool ia5 = ctx->variant == mcVariantTwo;
    if (ctx->length <= ctx->limit - 16) [[likely]] {
        // Everything before the content at once: 30 80, the name 80 04 00 00
        // and the number, A1 80, 04 00 and in variant 2 16 00; the lengths
        // are filled in after the content, innermost first.
        const int prefix = ia5 ? 14 : 12;
        char head[16] = {0x30, static_cast<char>(0x80), static_cast<char>(0x80), 4, 0, 0,
                         static_cast<char>(number >> 8), static_cast<char>(number), static_cast<char>(0xA1),
                         static_cast<char>(0x80), mcBerUniOctetString, 0, mcBerUniIa5String, 0};
        char* p = ctx->writePos;
        __builtin_memcpy(p, head, 8);
        __builtin_memcpy(p + prefix - 8, head + prefix - 8, 8);
        ctx->writePos = p + prefix;
        ctx->length += prefix;
        // The name's four octets are the last piece placed, as when placed alone.
        ctx->lastLength = 4;
        if (!write(ctx) || (ia5 && !mcBerCloseLength(ctx, p + 13))) return 0;
        return mcBerCloseLength(ctx, p + 11) && mcBerCloseLength(ctx, p + 9) && mcBerCloseLength(ctx, p + 1);
    }
    // Near the limit, the steps one by one: the failure comes where they
    // meet the limit.
    const auto octetString = [&](mcTSynthContext* c) {
        if (ia5)
            return mcBerPutPrimitive(c, mcBerClsUniversal, mcBerUniIa5String, write);
        return write(c);
    };
    const auto value = [&](mcTSynthContext* c) {
        return mcBerPutPrimitive(c, mcBerClsUniversal, mcBerUniOctetString, octetString);
    };
    return mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
        return mcBerWritePkgdNameElement(0, 0, number, 4, c) && mcBerPutContext(c, 1, value);
    });
}

// The SDP line writers report an illegal value as the quoted message alone;
// the encoder's reports carry the reader-style form, so the message is
// reported again in it. A size-limit report stays as it is.
int reportSdpFailure(mcTSynthContext* ctx) {
    if (ctx->errorCode == mcSynthErrorSize || ctx->errorText == nullptr) return 0;
    char message[mcParseErrorTextSize];
    const char* quoted = ctx->errorText[0] == '"' ? ctx->errorText + 1 : ctx->errorText;
    int n = 0;
    while (n < mcParseErrorTextSize - 1 && quoted[n] != '\0' && quoted[n] != '"') {
        message[n] = quoted[n];
        ++n;
    }
    message[n] = '\0';
    return mcBerEncodeFail(ctx, message);
}

// Content written by an SDP line writer.
template <typename Line>
int writeLine(mcTSynthContext* ctx, Line line) {
    return line(ctx) ? 1 : reportSdpFailure(ctx);
}

template <typename Line>
int writeTextProperty(uint16_t number, mcTSynthContext* ctx, Line line) {
    return writeSdpProperty(number, ctx,
                            [&](mcTSynthContext* c) { return writeLine(c, line); });
}

int writeSignedProperty(uint16_t number, int32_t value, mcTSynthContext* ctx) {
    return writeSdpProperty(number, ctx, [&](mcTSynthContext* c) {
        return mcBerPutSigned(c, value);
    });
}

bool isCompactIn(const mcTSynthContext* ctx, const mcTsdpSession* session) {
    return mcBerIsCompact(ctx) && session->connection.networkType == mcSdpNetIN;
}

// The connection: in the compact variant the network, then the IPv4 address
// as four octets, or the line's text for any other address.
int writeConnection(const mcTsdpSession* session, mcTSynthContext* ctx) {
    const mcTsdpConnection* connection = &session->connection;
    const auto text = [&](mcTSynthContext* c) { return mcWriteSdpConnection(c, connection, 0); };
    if (!mcBerIsCompact(ctx)) return writeTextProperty(kSdpConnection, ctx, text);
    const auto network = [&](mcTSynthContext* c) {
        switch (connection->networkType) {
            case mcSdpNetATM: return mcBerPutSigned(c, kNetworkAtm);
            case mcSdpNetIN: return mcBerPutSigned(c, kNetworkIn);
            default: return 1;  // no value: the line's text follows
        }
    };
    if (!writeSdpProperty(kSdpNetwork, ctx, network)) return 0;
    if (isCompactIn(ctx, session) && connection->addressType == mcSdpAddrIP4) {
        return writeSdpProperty(kSdpAddress, ctx, [&](mcTSynthContext* c) {
            return mcBerPutUnsigned(c, connection->address, 4);
        });
    }
    return writeTextProperty(kSdpConnection, ctx, text);
}

// The media: in the compact variant an IN media of a type and protocol the
// binary properties carry as media type, port and one property per payload
// type; any other as the line's text.
int writeMedia(const mcTsdpSession* session, mcTSynthContext* ctx) {
    const mcTsdpMedia* media = &session->media;
    if (!isCompactIn(ctx, session) || media->mediaType > kHighestBinaryMediaType ||
        media->protocol != mcSdpProtoRtpAvp) {
        return writeTextProperty(kSdpMedia, ctx,
                                 [&](mcTSynthContext* c) { return mcWriteSdpMedia(c, session, 0); });
    }
    // The reader takes any other port for "$".
    if (media->port != mcSdpChoosePort && (media->port < 0 || media->port > 65535))
        return mcBerEncodeFail(ctx, "Illegal port number");
    if (!mcBerCheckCount(ctx, media->payloadCount, mcSdpMaxPayloads, "Too many payload types") ||
        !writeSignedProperty(kSdpMediaType, static_cast<int32_t>(media->mediaType), ctx) ||
        !writeSignedProperty(kSdpPort, media->port, ctx))
        return 0;
    for (uint32_t i = 0; i < media->payloadCount; ++i) {
        const uint16_t payloadType = static_cast<uint16_t>(media->payloads[i].payloadType);
        const auto write = [&](mcTSynthContext* c) {
            return mcBerPutUnsigned16(c, payloadType);
        };
        if (!writeSdpProperty(kSdpPayloadType, ctx, write)) return 0;
    }
    return 1;
}

// The attributes: in the compact variant an IN session's silence suppression
// as its binary property; every other attribute as the line's text.
int writeAttributes(const mcTsdpSession* session, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, session->attributeCount, mcSdpMaxAttributes,
                         "Too many SDP attributes"))
        return 0;
    const bool compactIn = isCompactIn(ctx, session);
    for (uint32_t i = 0; i < session->attributeCount; ++i) {
        const mcTsdpAttribute* attribute = &session->attributes[i];
        const int written =
            compactIn && attribute->attrType == mcSdpAttrSilenceSupp
                ? writeSignedProperty(kSdpSilenceSuppression,
                                      static_cast<int32_t>(attribute->attrValue), ctx)
                : writeTextProperty(kSdpAttribute, ctx, [&](mcTSynthContext* c) {
                      return mcWriteSdpAttribute(c, attribute, 0);
                  });
        if (!written) return 0;
    }
    return 1;
}

// Whether the reader takes the version back: one signed octet in the compact
// variant, at most four decimal digits in the others.
bool versionFits(const mcTSynthContext* ctx, int16_t version) {
    if (mcBerIsCompact(ctx)) return version >= -128 && version <= 127;
    return version >= 0 && version <= 9999;
}

// Content of a PropertyGroup: the properties of one session in the order
// version, connection, media, attributes.
int writeSession(const mcTsdpSession* session, mcTSynthContext* ctx) {
    const uint16_t presence = session->presence;
    if (presence & mcSdpHasVersion) {
        if (!versionFits(ctx, session->sdpVersion)) return mcBerEncodeFail(ctx, "Illegal SDP version");
        const auto version = [&](mcTSynthContext* c) { return mcWriteSdpVersion(c, session, 0); };
        if (!writeTextProperty(kSdpVersion, ctx, version)) return 0;
    }
    return (!(presence & mcSdpHasConnection) || writeConnection(session, ctx)) &&
           (!(presence & mcSdpHasMedia) || writeMedia(session, ctx)) &&
           (!(presence & mcSdpHasAttributes) || writeAttributes(session, ctx));
}

// Content of a LocalRemoteDescriptor: [0] propGrps with a SEQUENCE per
// session; empty without sessions.
int writeLocalRemote(const mcTsdpContent* sdp, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, sdp->sessionCount, mcSdpMaxSessions, "Too many SDP sessions"))
        return 0;
    if (sdp->sessionCount == 0) return 1;
    return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
        for (uint32_t i = 0; i < sdp->sessionCount; ++i) {
            const auto session = [&](mcTSynthContext* c2) {
                return writeSession(&sdp->sessions[i], c2);
            };
            if (!mcBerPutSequence(c, session)) return 0;
        }
        return 1;
    });
}

// ---- streams ------------------------------------------------------------------

uint32_t streamKind(mcTstreamParm* const& parm) { return parm->streamParmKind; }

// Content of StreamParms: [0] local control, [1] local, [2] remote, each at
// most once.
int writeStreamParms(mcTstreamParm* const* parms, uint32_t count, mcTSynthContext* ctx) {
    for (uint32_t i = 0; i < count; ++i) {
        if (!mcBerCheckRecord(ctx, parms[i])) return 0;
        if (parms[i]->streamParmKind > mcStreamLocalControl)
            return mcBerEncodeFail(ctx, "Illegal stream parm");
    }
    mcTstreamParm* const* localControl;
    mcTstreamParm* const* local;
    mcTstreamParm* const* remote;
    if (!mcBerFindOne(ctx, parms, count, mcStreamLocalControl, streamKind, &localControl) ||
        !mcBerFindOne(ctx, parms, count, mcStreamLocal, streamKind, &local) ||
        !mcBerFindOne(ctx, parms, count, mcStreamRemote, streamKind, &remote))
        return 0;
    const auto sdp = [&](mcTstreamParm* const* parm, int tag) {
        return parm == nullptr ||
               mcBerPutContext(ctx, tag, [&](mcTSynthContext* c) {
                   return writeLocalRemote(&(*parm)->sdp, c);
               });
    };
    return (localControl == nullptr ||
            mcBerPutContext(ctx, 0,
                            [&](mcTSynthContext* c) {
                                return writeLocalControl(&(*localControl)->localControl, c);
                            })) &&
           sdp(local, 1) && sdp(remote, 2);
}

// Content of a StreamDescriptor: [0] streamID, [1] its stream parameters.
int writeStreamDescriptor(const mcTstreamDescriptor* stream, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, stream->streamParmCount, mcMaxStreamParms, "Too many streamParms"))
        return 0;
    return mcBerPutUnsigned16Element(ctx, mcBerClsContext, 0, stream->streamId) &&
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               return writeStreamParms(stream->streamParms, stream->streamParmCount, c);
           });
}

// Content of the streams CHOICE: [0] oneStream with the stream parameters
// that lie directly in the media descriptor, or [1] multiStream with a
// SEQUENCE per stream descriptor. The CHOICE holds one form only.
int writeStreams(const mcTmediaDescriptor* media, mcTSynthContext* ctx) {
    mcTstreamParm* direct[mcMaxMediaParms];
    uint32_t directCount = 0;
    bool hasStreams = false;
    for (uint32_t i = 0; i < media->count; ++i) {
        const mcTmediaParm& item = media->items[i];
        if (item.mediaParmKind == mcMediaStreamParm) direct[directCount++] = item.streamParm;
        if (item.mediaParmKind == mcMediaStream) hasStreams = true;
    }
    if (directCount > 0 && hasStreams) return mcBerEncodeFail(ctx, "Illegal media descriptor");
    if (directCount > 0) {
        return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
            return writeStreamParms(direct, directCount, c);
        });
    }
    return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
        for (uint32_t i = 0; i < media->count; ++i) {
            const mcTmediaParm& item = media->items[i];
            if (item.mediaParmKind != mcMediaStream) continue;
            const auto stream = [&](mcTSynthContext* c2) {
                return writeStreamDescriptor(&item.stream, c2);
            };
            if (!mcBerPutSequence(c, stream)) return 0;
        }
        return 1;
    });
}

uint32_t mediaKind(const mcTmediaParm& parm) { return parm.mediaParmKind; }

}  // namespace

int mcBerWriteMediaDescriptor(const mcTmediaDescriptor* media, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, media->count, mcMaxMediaParms, "Too many media parameters"))
        return 0;
    for (uint32_t i = 0; i < media->count; ++i) {
        if (media->items[i].mediaParmKind > mcMediaTerminationState)
            return mcBerEncodeFail(ctx, "Illegal media parm");
    }
    const mcTmediaParm* state;
    if (!mcBerFindOne(ctx, media->items, media->count, mcMediaTerminationState, mediaKind, &state))
        return 0;
    if (state != nullptr &&
        !mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
            return writeTerminationState(state->terminationState, c);
        }))
        return 0;
    const uint32_t streamItems = media->count - (state != nullptr ? 1 : 0);
    return streamItems == 0 ||
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               return writeStreams(media, c);
           });
}

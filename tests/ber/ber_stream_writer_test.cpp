// Media descriptors of the binary encoding: termination state, streams,
// local control, and Local and Remote SDP as numbered properties.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ber/ber_writer_fixture.h"
#include "ber/ber_writers.h"
#include "config/dictionary.h"

using namespace bertree;
using namespace berwriter;

namespace {

// ---- records ------------------------------------------------------------------

mcTpropertyParm gainProperty(int32_t gain) {
    // The record starts out all zero. The number used for the item here differs from the one in
    // the binary element, so the writer has to translate it: 8 becomes 00 0A.
    mcTpropertyParm p{};
    p.packageId = pkTdmc;
    p.itemId = 8;  // gain, binary 0x000A
    p.value.valueType = mcValueIntegers;
    p.value.integers.count = 1;
    p.value.integers.values[0] = gain;
    return p;
}

mcTpropertyParm echoProperty(const char* text) {
    mcTpropertyParm p{};
    p.packageId = pkTdmc;
    p.itemId = 7;  // ec, binary 0x0008, a string
    p.value.valueType = mcValueText;
    // One character less than the field is copied. The zeroed record supplies the terminating
    // zero, and a longer text would be cut without notice.
    std::strncpy(p.value.text, text, sizeof p.value.text - 1);
    return p;
}

// Holds a media descriptor together with the records it points to. The descriptor keeps plain
// pointers, so a Records object has to outlive every write of its media. The vectors hold owning
// pointers, which means that a growing vector does not move the records, and references handed out
// earlier stay valid.
struct Records {
    std::vector<std::unique_ptr<mcTstreamParm>> streamParms;
    std::vector<std::unique_ptr<mcTterminationStateDescriptor>> states;
    mcTmediaDescriptor media{};

    // Creates and owns the parameter but does not attach it. The caller attaches it either to the
    // media descriptor through addDirect or to a stream by storing the pointer there.
    mcTstreamParm* newStreamParm(uint32_t kind) {
        streamParms.push_back(std::make_unique<mcTstreamParm>());
        streamParms.back()->streamParmKind = kind;
        return streamParms.back().get();
    }
    // A local control with the given parameters, directly in the media descriptor.
    mcTlocalControlDescriptor& addLocalControl() {
        mcTstreamParm* parm = newStreamParm(mcStreamLocalControl);
        addDirect(parm);
        return parm->localControl;
    }
    // The kind says whether the content is Local or Remote. It is stored as given.
    mcTsdpContent& addSdp(uint32_t kind) {
        mcTstreamParm* parm = newStreamParm(kind);
        addDirect(parm);
        return parm->sdp;
    }
    // A null pointer is accepted, and one refusal test uses that to build an item whose record is
    // missing.
    void addDirect(mcTstreamParm* parm) {
        mcTmediaParm& item = media.items[media.count++];
        item.mediaParmKind = mcMediaStreamParm;
        item.streamParm = parm;
    }
    mcTstreamDescriptor& addStream(uint16_t id) {
        mcTmediaParm& item = media.items[media.count++];
        item.mediaParmKind = mcMediaStream;
        // The stream is part of the media item itself, not a separate record, so it is reset here
        // before the id is set. Its parameter count starts at zero.
        item.stream = {};
        item.stream.streamId = id;
        return item.stream;
    }
    // Unlike a stream, the state is a separate record reached through a pointer, so it is kept in
    // states for as long as this object lives.
    mcTterminationStateDescriptor& addState() {
        states.push_back(std::make_unique<mcTterminationStateDescriptor>());
        mcTmediaParm& item = media.items[media.count++];
        item.mediaParmKind = mcMediaTerminationState;
        item.terminationState = states.back().get();
        return *states.back();
    }
};

// Appends without looking for an earlier mode. The refusal tests depend on this to build a
// descriptor that holds two.
void addMode(mcTlocalControlDescriptor& local, uint32_t mode) {
    mcTlocalControlParm& p = local.items[local.count++];
    p.localParmKind = mcLocalMode;
    p.mode = mode;
}

void addLocalProperty(mcTlocalControlDescriptor& local, const mcTpropertyParm& property) {
    mcTlocalControlParm& p = local.items[local.count++];
    p.localParmKind = mcLocalProperty;
    p.property = property;
}

// The kind is not checked, so the same helper builds both reserve flags and, with kind 4, a
// parameter that the writer must refuse.
void addReserve(mcTlocalControlDescriptor& local, uint32_t kind, uint32_t on) {
    mcTlocalControlParm& p = local.items[local.count++];
    p.localParmKind = kind;
    p.reserve = on;
}

// The value is stored according to the kind: as the gain of a property, as a service state, or
// otherwise as buffer control. An unknown kind ends up in the last branch, which is enough for the
// test that expects it to be refused.
void addStateParm(mcTterminationStateDescriptor& state, uint32_t kind, uint32_t value) {
    mcTterminationStateParm& p = state.items[state.count++];
    p.stateParmKind = kind;
    if (kind == mcStateProperty)
        p.property = gainProperty(static_cast<int32_t>(value));
    else if (kind == mcStateServiceState)
        p.serviceState = value;
    else
        p.bufferControl = value;
}

// A session with v=0, c=IN IP4 10.0.0.1, m=audio 4000 RTP/AVP 0 18 and the
// attributes silencesupp:on and ptime:20.
mcTsdpSession& addInSession(mcTsdpContent& sdp) {
    // The next session of the content is filled and returned, so a test can change single fields
    // afterwards. There is no check that another session fits.
    mcTsdpSession& s = sdp.sessions[sdp.sessionCount++];
    // The presence bits decide which lines are written. Tests narrow the output by replacing them
    // and can leave the other fields filled.
    s.presence = mcSdpHasVersion | mcSdpHasConnection | mcSdpHasMedia | mcSdpHasAttributes;
    s.sdpVersion = 0;
    s.connection = {mcSdpNetIN, mcSdpAddrIP4, 0x0A000001};
    s.media.mediaType = mcSdpMediaAudio;
    s.media.protocol = mcSdpProtoRtpAvp;
    s.media.port = 4000;
    s.media.payloadCount = 2;
    s.media.payloads[0].payloadType = 0;
    s.media.payloads[1].payloadType = 18;
    s.attributeCount = 2;
    s.attributes[0] = {mcSdpAttrSilenceSupp, 1};
    s.attributes[1] = {mcSdpAttrPtime, 20};
    return s;
}

// ---- expected elements ----------------------------------------------------------

Node gainPropertyNode(int32_t variant, int32_t gain) {
    // The default variant sends the number as decimal text, so 200 becomes the three characters
    // "200". The others send it as a binary integer under the OCTET STRING tag. The cast would
    // turn a negative gain into a large positive number, so a test with such a gain gives the
    // binary octets itself.
    const Node value = variant == mcVariantDefault
                           ? text(universal(4), std::to_string(gain))
                           : integer(universal(4), static_cast<uint32_t>(gain));
    return seq(universal(16), {prim(ctx(0), {0x00, 0x0D, 0x00, 0x0A}), seq(ctx(1), {value})});
}

Node echoPropertyNode(Octets value) {
    return seq(universal(16),
               {prim(ctx(0), {0x00, 0x0D, 0x00, 0x08}), seq(ctx(1), {prim(universal(4), value)})});
}

// One SDP property holding content: wrapped in an IA5String in variant 2.
Node sdpProperty(int32_t variant, uint16_t number, const Octets& content) {
    // In variant 2 the IA5String, with its own tag and length, becomes the content of the OCTET
    // STRING. In the other variants the content stands there directly.
    const Octets value = variant == mcVariantTwo
                             ? encode(prim(universal(22), content), ruleOf(variant))
                             : content;
    // The property name is four octets: two of zero, then the number with its high octet first, so
    // 0xB00F gives 00 00 B0 0F.
    return seq(universal(16),
               {prim(ctx(0), {0x00, 0x00, static_cast<uint8_t>(number >> 8),
                              static_cast<uint8_t>(number)}),
                seq(ctx(1), {prim(universal(4), value)})});
}
Node sdpText(int32_t variant, uint16_t number, const std::string& s) {
    return sdpProperty(variant, number, Octets(s.begin(), s.end()));
}

// The media descriptor content of one stream parameter directly in it:
// [1] streams, [0] oneStream, [tag] the parameter.
Node oneStream(int tag, std::vector<Node> parameter) {
    // The tag follows the kind of the parameter: 0 for local control, 1 for Local and 2 for
    // Remote.
    return seq(ctx(1), {seq(ctx(0), {seq(ctx(tag), std::move(parameter))})});
}

// The last argument is the number of octets that count as written before the descriptor starts.
// Only the output limit test sets it. Elsewhere it stays zero.
Written writeMedia(int32_t variant, const mcTmediaDescriptor& media, int32_t already = 0) {
    return runWriter(
        variant,
        [&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteMediaDescriptor(&media, ctx, size); },
        already);
}

void expectMedia(int32_t variant, const mcTmediaDescriptor& media, std::vector<Node> expected) {
    const Written w = writeMedia(variant, media);
    // A failed assertion leaves only this helper, so a calling test goes on with its next case.
    // The error text is added to the report.
    ASSERT_EQ(1, w.result) << w.error;
    Octets octets;
    // The expected elements are joined without an outer tag, because the writer puts out only the
    // content of the media descriptor. An empty list therefore stands for no octets at all.
    for (const Node& n : expected) {
        const Octets one = encode(n, ruleOf(variant));
        octets.insert(octets.end(), one.begin(), one.end());
    }
    EXPECT_EQ(hex(octets), hex(w.octets));
}

constexpr int32_t kVariants[] = {mcVariantDefault, mcVariantTwo, mcVariantCompact};

// ---- media, streams, local control -------------------------------------------------

TEST(BerMediaDescriptorWriter, LocalControlInSendReceive) {
    Records r;
    addMode(r.addLocalControl(), mcModeSendRecv);
    // streams, oneStream, localControlDescriptor: streamMode 2 and empty propertyParms
    expectMedia(mcVariantDefault, r.media, {oneStream(0, {integer(ctx(0), 2), seq(ctx(3), {})})});
}

TEST(BerMediaDescriptorWriter, StreamModes) {
    struct Case {
        uint32_t mode;
        int code;  // -1: refused
    };
    // The last two rows are values that have no stream mode: 3 and 0 must be refused, not passed
    // through as a code.
    const Case cases[] = {{mcModeSendOnly, 0}, {mcModeRecvOnly, 1}, {mcModeSendRecv, 2},
                          {mcModeInactive, 3}, {mcModeLoopback, 4}, {3, -1}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Records r;
        addMode(r.addLocalControl(), c.mode);
        // A code of 0 is a valid result (send only), which is why refusal is marked by a negative
        // number.
        if (c.code >= 0) {
            expectMedia(mcVariantDefault, r.media,
                        {oneStream(0, {integer(ctx(0), static_cast<uint32_t>(c.code)), seq(ctx(3), {})})});
        } else {
            // an empty streamMode would read back as sendOnly
            EXPECT_TRUE(reports(writeMedia(mcVariantDefault, r.media), "Illegal stream mode"));
        }
    }
}

TEST(BerMediaDescriptorWriter, LocalControlInFixedOrder) {
    for (int32_t variant : kVariants) {
        SCOPED_TRACE(variant);
        Records r;
        // The parameters are added in an order unlike that of the element. Mode, reserve value,
        // reserve group and the property list must come out by tag, with the two properties
        // collected in one list that keeps their own order, -3 before 200.
        mcTlocalControlDescriptor& local = r.addLocalControl();
        addLocalProperty(local, gainProperty(-3));
        addReserve(local, mcLocalReserveGroup, 0);
        addLocalProperty(local, gainProperty(200));
        addReserve(local, mcLocalReserveValue, 1);
        addMode(local, mcModeRecvOnly);
        // The gain of -3 is given as FF FF FF FD for the binary variants, all four octets in two's
        // complement. The positive gain can use the common helper.
        expectMedia(variant, r.media,
                    {oneStream(0, {integer(ctx(0), 1), boolean(ctx(1), true), boolean(ctx(2), false),
                                   seq(ctx(3), {variant == mcVariantDefault
                                                    ? gainPropertyNode(variant, -3)
                                                    : seq(universal(16),
                                                          {prim(ctx(0), {0x00, 0x0D, 0x00, 0x0A}),
                                                           seq(ctx(1), {prim(universal(4),
                                                                             {0xFF, 0xFF, 0xFF, 0xFD})})}),
                                                gainPropertyNode(variant, 200)})})});
    }
}

TEST(BerMediaDescriptorWriter, EchoCancelInTheCompactVariant) {
    struct Case {
        const char* text;
        int32_t variant;
        Octets value;  // empty: refused
    };
    // Letter case does not matter, but the whole word does: "of" is too short and "offline" only
    // starts with the right letters. The other variants do not interpret the text and send its
    // characters as they are.
    const Case cases[] = {
        {"on", mcVariantCompact, {0x01}},
        {"OFF", mcVariantCompact, {0x00}},
        {"Off", mcVariantCompact, {0x00}},
        {"of", mcVariantCompact, {}},
        {"offline", mcVariantCompact, {}},
        {"off", mcVariantDefault, {'o', 'f', 'f'}},
        {"off", mcVariantTwo, {'o', 'f', 'f'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " variant " + std::to_string(c.variant));
        Records r;
        addLocalProperty(r.addLocalControl(), echoProperty(c.text));
        // No accepted row has an empty value, so an empty one can stand for refusal.
        if (c.value.empty()) {
            EXPECT_TRUE(reports(writeMedia(c.variant, r.media), "Illegal echo cancel value"));
        } else {
            expectMedia(c.variant, r.media, {oneStream(0, {seq(ctx(3), {echoPropertyNode(c.value)})})});
        }
    }
}

TEST(BerMediaDescriptorWriter, TerminationState) {
    for (int32_t variant : kVariants) {
        SCOPED_TRACE(variant);
        Records r;
        // The service state is added before the property, yet the property list with tag 0 has to
        // come out first.
        mcTterminationStateDescriptor& state = r.addState();
        addStateParm(state, mcStateServiceState, mcServiceInService);
        addStateParm(state, mcStateProperty, 5);
        // The element carries 2 for this setting, while a record value of 2 is refused in a later
        // test. The number in the record and the one in the element are therefore not the same,
        // and the writer has to map between them.
        addStateParm(state, mcStateBufferControl, mcBufferLockstep);
        // alone: the descriptor ends after termStateDescr
        const Node termState =
            seq(ctx(0), {seq(ctx(0), {gainPropertyNode(variant, 5)}), integer(ctx(1), 1), integer(ctx(2), 2)});
        expectMedia(variant, r.media, {termState});
        // The same record is extended and written again, which shows that the state element stays
        // unchanged and the streams follow it.
        addMode(r.addLocalControl(), mcModeInactive);
        expectMedia(variant, r.media, {termState, oneStream(0, {integer(ctx(0), 3), seq(ctx(3), {})})});
    }
}

TEST(BerMediaDescriptorWriter, EmptyTerminationStateKeepsItsPropertyList) {
    Records r;
    r.addState();
    // The inner sequence is expected even with nothing in it, while the service state and buffer
    // control are left out when they are absent.
    expectMedia(mcVariantDefault, r.media, {seq(ctx(0), {seq(ctx(0), {})})});
}

TEST(BerMediaDescriptorWriter, EveryStreamDescriptor) {
    Records r;
    mcTstreamDescriptor& first = r.addStream(1);
    mcTstreamParm* local = r.newStreamParm(mcStreamLocalControl);
    addMode(local->localControl, mcModeSendOnly);
    // The parameter is attached to the stream by hand. With addDirect it would stand in the media
    // descriptor itself, and a descriptor that mixes both forms is refused.
    first.streamParms[first.streamParmCount++] = local;
    r.addStream(300);  // no parameters
    const Node firstStream =
        seq(universal(16), {integer(ctx(0), 1), seq(ctx(1), {seq(ctx(0), {integer(ctx(0), 0), seq(ctx(3), {})})})});
    // A stream without parameters still has its empty parameter sequence under tag 1.
    const Node secondStream = seq(universal(16), {integer(ctx(0), 300), seq(ctx(1), {})});
    // The list of streams stands under tag 1 inside the streams element, in place of the tag 0
    // that a parameter without a stream id gets.
    expectMedia(mcVariantDefault, r.media, {seq(ctx(1), {seq(ctx(1), {firstStream, secondStream})})});
}

TEST(BerMediaDescriptorWriter, EmptyDescriptor) {
    Records r;
    expectMedia(mcVariantDefault, r.media, {});
}

TEST(BerMediaDescriptorWriter, RefusesWhatTheElementCannotCarry) {
    struct Case {
        const char* label;
        // A row edits a fresh Records object through a plain function pointer, so rows cannot
        // influence one another.
        void (*build)(Records&);
        const char* message;
    };
    const Case cases[] = {
        {"streams in both forms",
         [](Records& r) {
             // The local control belongs to the form without a stream id and the stream to the
             // form with one. The element has room for one of the two forms, so the pair is
             // refused.
             addMode(r.addLocalControl(), mcModeSendOnly);
             r.addStream(1);
         },
         "Illegal media descriptor"},
        {"two termination states",
         [](Records& r) {
             r.addState();
             r.addState();
         },
         "Repeated descriptor parameter"},
        {"two local controls",
         [](Records& r) {
             r.addLocalControl();
             r.addLocalControl();
         },
         "Repeated descriptor parameter"},
        {"two stream modes",
         [](Records& r) {
             mcTlocalControlDescriptor& local = r.addLocalControl();
             addMode(local, mcModeSendOnly);
             addMode(local, mcModeRecvOnly);
         },
         "Repeated descriptor parameter"},
        {"two service states",
         [](Records& r) {
             // The two values differ and 1 is the later one, but the writer must not let the last
             // one win: the repetition itself is the error.
             mcTterminationStateDescriptor& state = r.addState();
             addStateParm(state, mcStateServiceState, 0);
             addStateParm(state, mcStateServiceState, 1);
         },
         "Repeated descriptor parameter"},
        {"service state the reader refuses",
         [](Records& r) { addStateParm(r.addState(), mcStateServiceState, 3); },
         "Illegal termination state parm"},
        {"buffer control the reader refuses",
         [](Records& r) { addStateParm(r.addState(), mcStateBufferControl, 2); },
         "Illegal termination state parm"},
        {"termination state parameter kind",
         [](Records& r) { addStateParm(r.addState(), 3, 0); },
         "Illegal termination state parm"},
        {"media parameter kind",
         [](Records& r) { r.media.items[r.media.count++].mediaParmKind = 3; },
         "Illegal media parm"},
        {"stream parameter kind",
         [](Records& r) { r.addDirect(r.newStreamParm(3)); },
         "Illegal stream parm"},
        {"local control parameter kind",
         [](Records& r) { addReserve(r.addLocalControl(), 4, 0); },
         "Illegal local parm"},
        {"missing stream parameter", [](Records& r) { r.addDirect(nullptr); }, "Missing record"},
        {"missing termination state",
         [](Records& r) {
             // The item is built by hand because addState always supplies a record.
             mcTmediaParm& item = r.media.items[r.media.count++];
             item.mediaParmKind = mcMediaTerminationState;
             item.terminationState = nullptr;
         },
         "Missing record"},
        {"too many media parameters", [](Records& r) { r.media.count = 5; }, "Too many media parameters"},
        {"too many stream parameters", [](Records& r) { r.addStream(1).streamParmCount = 4; },
         "Too many streamParms"},
        {"too many local control parameters", [](Records& r) { r.addLocalControl().count = 17; },
         "Too many local control parameters"},
        {"too many termination state parameters", [](Records& r) { r.addState().count = 13; },
         "Too many terminationStateParm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Records r;
        // The rows on excessive counts change the count and do not fill the items, so the expected
        // message has to come from the count.
        c.build(r);
        const Written w = writeMedia(mcVariantDefault, r.media);
        EXPECT_TRUE(reports(w, c.message)) << w.error;
    }
}

// ---- local and remote ----------------------------------------------------------

TEST(BerLocalRemoteWriter, SessionAsTextProperties) {
    // The compact variant is left out because it breaks the same session into binary properties,
    // which the next test covers.
    for (int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        SCOPED_TRACE(variant);
        Records r;
        addInSession(r.addSdp(mcStreamRemote));
        // One property is expected per line of the session, without the leading letter and equals
        // sign. Both attributes use the number 0xB00C and keep their order from the record.
        const Node group = seq(universal(16), {sdpText(variant, 0xB001, "0"),
                                               sdpText(variant, 0xB008, "IN IP4 10.0.0.1"),
                                               sdpText(variant, 0xB00F, "audio 4000 RTP/AVP 0 18"),
                                               sdpText(variant, 0xB00C, "silencesupp:on - - - -"),
                                               sdpText(variant, 0xB00C, "ptime:20")});
        expectMedia(variant, r.media, {oneStream(2, {seq(ctx(0), {group})})});
    }
}

TEST(BerLocalRemoteWriter, InSessionAsBinaryPropertiesInTheCompactVariant) {
    Records r;
    addInSession(r.addSdp(mcStreamLocal));
    const int32_t v = mcVariantCompact;
    // The media line is split up: the type, then the port 4000 as 0F A0, then one property for
    // each payload type, so 0 and 18 give two entries with 00 and 12. The address goes out as its
    // four octets.
    const Node group = seq(universal(16), {
                                              sdpProperty(v, 0xB001, {0x00}),
                                              sdpProperty(v, 0x3001, {0x03}),
                                              sdpProperty(v, 0x6001, {0x0A, 0x00, 0x00, 0x01}),
                                              sdpProperty(v, 0x1001, {0x00}),
                                              sdpProperty(v, 0x6003, {0x0F, 0xA0}),
                                              sdpProperty(v, 0x100F, {0x00}),
                                              sdpProperty(v, 0x100F, {0x12}),
                                              sdpProperty(v, 0x1008, {0x01}),
                                              // no binary form: kept as its line's text
                                              sdpText(v, 0xB00C, "ptime:20"),
                                          });
    expectMedia(v, r.media, {oneStream(1, {seq(ctx(0), {group})})});
}

TEST(BerLocalRemoteWriter, CompactVariantKeepsTextWhereBinaryCannotCarryIt) {
    const int32_t v = mcVariantCompact;
    struct Case {
        const char* label;
        void (*edit)(mcTsdpSession&);
        std::vector<Node> properties;
    };
    // For a connection the network property always comes first, and the text line is added when
    // the address has no binary form. For a media line it is one or the other: either binary
    // properties or the complete line as text.
    const Case cases[] = {
        {"ATM connection",
         [](mcTsdpSession& s) {
             s.presence = mcSdpHasConnection;
             s.connection = {mcSdpNetATM, mcSdpAddrNone, 0};
         },
         {sdpProperty(v, 0x3001, {0x01}), sdpText(v, 0xB008, "ATM - -")}},
        {"another network",
         [](mcTsdpSession& s) {
             // For this network the property is still present but its value is empty, so the
             // network can be read only from the text that follows.
             s.presence = mcSdpHasConnection;
             s.connection = {mcSdpNetTDM, mcSdpAddrNULL, 0};
         },
         {sdpProperty(v, 0x3001, {}), sdpText(v, 0xB008, "TDM NULL -")}},
        {"IN without an IPv4 address",
         [](mcTsdpSession& s) {
             // The network has its binary value 03, but the address is a dollar sign in the text
             // form and cannot be given as four octets.
             s.presence = mcSdpHasConnection;
             s.connection = {mcSdpNetIN, mcSdpAddrChoose, mcSdpChooseAddress};
         },
         {sdpProperty(v, 0x3001, {0x03}), sdpText(v, 0xB008, "IN $ $")}},
        {"media type without a binary value",
         [](mcTsdpSession& s) {
             s.presence = mcSdpHasMedia;
             s.media.mediaType = mcSdpMediaImage;
             s.media.protocol = mcSdpProtoUdptlT38;
             s.media.payloadCount = 0;
         },
         {sdpText(v, 0xB00F, "image 4000 udptl t38")}},
        {"protocol other than RTP/AVP",
         [](mcTsdpSession& s) {
             // The count is lowered to one, so of the two payload types set by addInSession only
             // the first, 0, appears in the line.
             s.presence = mcSdpHasMedia;
             s.media.protocol = mcSdpProtoUdp;
             s.media.payloadCount = 1;
         },
         {sdpText(v, 0xB00F, "audio 4000 UDP 0")}},
        {"port chosen by the gateway",
         [](mcTsdpSession& s) {
             // The chosen port takes four octets, FF FF FF FE, where an ordinary port such as 4000
             // takes two. It does not force the line into text.
             s.presence = mcSdpHasMedia;
             s.media.port = mcSdpChoosePort;
             s.media.payloadCount = 0;
         },
         {sdpProperty(v, 0x1001, {0x00}), sdpProperty(v, 0x6003, {0xFF, 0xFF, 0xFF, 0xFE})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Records r;
        // The edit is applied to a fully filled session, so everything it does not touch keeps its
        // value, such as the port 4000 in the text lines.
        c.edit(addInSession(r.addSdp(mcStreamLocal)));
        expectMedia(v, r.media, {oneStream(1, {seq(ctx(0), {seq(universal(16), c.properties)})})});
    }
}

TEST(BerLocalRemoteWriter, SessionsAndEmptyDescriptor) {
    Records r;
    mcTsdpContent& sdp = r.addSdp(mcStreamLocal);
    // Both sessions go into the same content. Each is then cut down to its version line, so that
    // two groups with one property each are expected.
    mcTsdpSession& first = addInSession(sdp);
    first.presence = mcSdpHasVersion;
    mcTsdpSession& second = addInSession(sdp);
    second.presence = mcSdpHasVersion;
    second.sdpVersion = 1;
    r.addSdp(mcStreamRemote);  // no session
    const int32_t v = mcVariantDefault;
    // Local and Remote are separate media items but share a single stream element. Local has a
    // group for each session, and Remote stays as an empty element under tag 2.
    expectMedia(v, r.media,
                {seq(ctx(1), {seq(ctx(0), {seq(ctx(1), {seq(ctx(0), {seq(universal(16), {sdpText(v, 0xB001, "0")}),
                                                                      seq(universal(16), {sdpText(v, 0xB001, "1")})})}),
                                           seq(ctx(2), {})})})});
}

TEST(BerLocalRemoteWriter, LongTextTakesLongLengthForms) {
    // 50 payload types make a media line of more than 127 characters
    Records r;
    mcTsdpSession& s = addInSession(r.addSdp(mcStreamLocal));
    s.presence = mcSdpHasMedia;
    // Fifty is the highest count used that is accepted: the failure test shows 51 being refused.
    s.media.payloadCount = 50;
    std::string line = "audio 4000 RTP/AVP";
    for (int i = 0; i < 50; ++i) {
        // The types run from 10 to 59, so each adds a space and two digits. With the 18 characters
        // in front, the line is 168 characters long.
        s.media.payloads[i].payloadType = static_cast<int16_t>(i + 10);
        line += ' ';
        line += std::to_string(i + 10);
    }
    ASSERT_GT(line.size(), 127u);
    for (int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        SCOPED_TRACE(variant);
        expectMedia(variant, r.media,
                    {oneStream(1, {seq(ctx(0), {seq(universal(16), {sdpText(variant, 0xB00F, line)})})})});
    }
    // compact: every element above 127 octets, constructed ones too, takes 0x82
    s.media.protocol = mcSdpProtoUdp;
    // With RTP/AVP the compact variant would split the line into short binary properties. Another
    // protocol keeps it as one text, and at 164 characters it is still above 127.
    line.replace(line.find("RTP/AVP"), 7, "UDP");
    const Written w = writeMedia(mcVariantCompact, r.media);
    expectMedia(mcVariantCompact, r.media,
                {oneStream(1, {seq(ctx(0), {seq(universal(16), {sdpText(mcVariantCompact, 0xB00F, line)})})})});
    // The second octet is the start of the outermost length. The content is shorter than 256
    // octets and would fit a single length octet (0x81), so 0x82 here shows the fixed two-octet
    // form.
    EXPECT_EQ(0x82, w.octets[1]);
}

TEST(BerLocalRemoteWriter, Failures) {
    {
        Records r;
        // Only the count is raised and no session is filled, so the writer has to refuse the count
        // itself.
        r.addSdp(mcStreamLocal).sessionCount = 3;
        EXPECT_TRUE(reports(writeMedia(mcVariantDefault, r.media), "Too many SDP sessions"));
    }
    {
        Records r;
        addInSession(r.addSdp(mcStreamLocal)).attributeCount = 5;
        EXPECT_TRUE(reports(writeMedia(mcVariantCompact, r.media), "Too many SDP attributes"));
    }
    {
        Records r;
        addInSession(r.addSdp(mcStreamLocal)).media.payloadCount = 51;
        EXPECT_TRUE(reports(writeMedia(mcVariantCompact, r.media), "Too many payload types"));
    }
    {
        Records r;
        // 65536 is the first value that no longer fits in 16 bits. It has to be refused, because
        // cutting it to two octets would send port 0.
        addInSession(r.addSdp(mcStreamLocal)).media.port = 65536;
        EXPECT_TRUE(reports(writeMedia(mcVariantCompact, r.media), "Illegal port number"));
    }
    {
        // the SDP line writers' failures come in the encoder's report form too
        Records r;
        // The number is not a known network type, and the connection line cannot be written
        // without a name for it.
        addInSession(r.addSdp(mcStreamLocal)).connection.networkType = 9;
        const Written w = writeMedia(mcVariantDefault, r.media);
        EXPECT_TRUE(reports(w, "Illegal network type")) << w.error;
    }
    {
        Records r;
        addInSession(r.addSdp(mcStreamLocal)).media.mediaType = mcSdpMediaNone;
        const Written w = writeMedia(mcVariantTwo, r.media);
        EXPECT_TRUE(reports(w, "Illegal media type")) << w.error;
    }
}

TEST(BerLocalRemoteWriter, VersionsTheReaderTakesBack) {
    struct Case {
        int16_t version;
        int32_t variant;
        Octets content;  // empty: refused
    };
    // The rows sit at the edges. As text a version may have four digits, so 9999 passes and 10000
    // does not, and a negative one is refused. The compact variant has one signed octet: 127 is
    // 7F, -128 is 80, and 128 no longer fits.
    const Case cases[] = {
        {9999, mcVariantDefault, {'9', '9', '9', '9'}},
        {10000, mcVariantDefault, {}},
        {-1, mcVariantTwo, {}},
        {127, mcVariantCompact, {0x7F}},
        {-128, mcVariantCompact, {0x80}},
        {128, mcVariantCompact, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " variant " + std::to_string(c.variant));
        Records r;
        mcTsdpSession& s = addInSession(r.addSdp(mcStreamLocal));
        s.presence = mcSdpHasVersion;
        s.sdpVersion = c.version;
        // A version that is accepted has at least one octet of content, so an empty one can stand
        // for refusal.
        if (c.content.empty()) {
            EXPECT_TRUE(reports(writeMedia(c.variant, r.media), "Illegal SDP version"));
        } else {
            expectMedia(c.variant, r.media,
                        {oneStream(1, {seq(ctx(0), {seq(universal(16), {sdpProperty(c.variant, 0xB001, c.content)})})})});
        }
    }
}

TEST(BerLocalRemoteWriter, OutputLimitInsideATextProperty) {
    Records r;
    mcTsdpSession& s = addInSession(r.addSdp(mcStreamLocal));
    s.presence = mcSdpHasConnection;
    // The first write has room to spare and serves to measure the size, so the test does not
    // depend on a fixed number of octets.
    const Written whole = writeMedia(mcVariantTwo, r.media);
    ASSERT_EQ(1, whole.result) << whole.error;
    const int32_t size = static_cast<int32_t>(whole.octets.size());
    // With this many octets counted beforehand the output ends exactly on the limit, which must
    // still be accepted.
    EXPECT_EQ(1, writeMedia(mcVariantTwo, r.media, mcSynthLimit - size).result);
    // one octet short: the text of the connection does not fit
    const Written cut = writeMedia(mcVariantTwo, r.media, mcSynthLimit - size + 1);
    // The total is now one more than mcSynthLimit. The error code is checked too, because a result
    // of 0 alone would not tell a lack of space from a refused value.
    EXPECT_EQ(0, cut.result);
    EXPECT_EQ(mcSynthErrorSize, cut.errorCode);
}

}  // namespace

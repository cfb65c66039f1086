// The binary writer and reader agree: messages of the call flow, read,
// written and read back, give the same record, and writing that record again
// gives the same octets.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/dictionary.h"

#include "ber/ber_call_flow.h"
#include "ber/ber_encoder.h"
#include "ber/ber_reader_support.h"
#include "codec/output.h"
#include "tools/record_json.h"

namespace {

using namespace bertest;

// Checks that the binary writer and reader undo each other, both for messages that were read first
// and for one built in memory. The round trip tests parse a message, keep its JSON, write the
// record, parse the octets and compare the JSON and the octets of a second write. These steps
// share the fixture's single record(), which each parse refills and write() encodes, so their
// order matters. The last test encodes a hand-built message instead and checks the record field by
// field, which also covers places where the record read back differs in form from the one written.
class BerWriterRoundTrip : public BerReaderTest {
protected:
    // Writes record() in the variant; empty on failure, with the report in error_.
    Octets write(int32_t variant) {
        // The encoder call takes no buffer size, so the buffer has to be allocated at the full
        // mcSynthLimit beforehand; only the first n octets are kept afterwards.
        std::vector<char> out(mcSynthLimit);
        char errorText[mcParseErrorTextSize] = {};
        const int32_t n = mcASN1Encoder(&record(), out.data(), variant, errorText, &binary_);
        // Copied on success as well as on failure, so error_ describes only the latest write. The
        // zeroed array makes it an empty string when the encoder leaves no text.
        error_ = errorText;
        // Zero counts as a failure too, which lets callers test for an empty result alone.
        if (n <= 0) return {};
        return Octets(out.begin(), out.begin() + n);
    }

    // Reads message, writes it in the variant and reads it back; the JSON of
    // the record read back, or "" after a failure.
    std::string roundTrip(const Node& message, int32_t variant, std::string* original) {
        // On this early return *original is still untouched. A caller that passed an empty string
        // then compares "" with "", so ADD_FAILURE is what marks the test as failed.
        if (parse(message) != 1) {
            ADD_FAILURE() << lastRun().report;
            return "";
        }
        *original = mcjson::messageToJsonText(record(), mcjson::WriteOptions{nullptr, true});
        // The JSON above has to be taken before the second parse, because that parse replaces the
        // contents of record().
        const Octets first = write(variant);
        if (first.empty()) {
            ADD_FAILURE() << error_;
            return "";
        }
        // The octets must be read in the variant they were written in. From here on record() holds
        // the message read back, no longer the one first parsed.
        if (parse(first, variant) != 1) {
            ADD_FAILURE() << lastRun().report;
            return "";
        }
        const std::string back = mcjson::messageToJsonText(record(), mcjson::WriteOptions{nullptr, true});
        // This write encodes the record read back, so it compares two generations of octets. Both
        // are turned into hex so that a mismatch prints readably.
        EXPECT_EQ(hex(first), hex(write(variant))) << "written again";
        return back;
    }

    // Gives two digits and a space for each octet, high half first: 0x2A has 2 in its upper four
    // bits and 10 in its lower four, and becomes "2A ".
    static std::string hex(const Octets& octets) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (uint8_t o : octets) out += {digits[o >> 4], digits[o & 15], ' '};
        return out;
    }

    // Masks the first character after each key, so a value 0 and a value 1 both become _ and
    // compare equal. Characters after the first still count. The text keeps its length, and the
    // search resumes just past the key it found, so the loop ends after the last one.
    static std::string withoutFmtpOption(std::string json) {
        const std::string key = "\"fmtpOption\":";
        for (size_t at = 0; (at = json.find(key, at)) != std::string::npos; at += key.size())
            json[at + key.size()] = '_';
        return json;
    }

    std::string error_;
};

TEST_F(BerWriterRoundTrip, WholeCallFlowInTheDefaultVariant) {
    int index = 0;
    for (const Node& message : callFlow()) {
        SCOPED_TRACE("message " + std::to_string(index++));
        std::string original;
        // The comparison sees original after roundTrip has filled it, whichever argument is
        // evaluated first, because EXPECT_EQ takes it by reference and compares only once both
        // arguments are ready.
        EXPECT_EQ(roundTrip(message, mcVariantDefault, &original), original);
    }
}

// The commands, replies and descriptors of the call flow: media with
// streams, local control, Local and Remote SDP, events and observed events.
TEST_F(BerWriterRoundTrip, CommandsAndDescriptorsInEveryVariant) {
    const Node messages[] = {modify9999(), notify10000(), notifyReply10000(), add10003(),
                             addReply10003()};
    for (int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        int index = 0;
        for (const Node& message : messages) {
            // Both the message index and the variant go into the trace, since the same five
            // messages run once for each variant.
            SCOPED_TRACE("message " + std::to_string(index++) + " variant " + std::to_string(variant));
            std::string original;
            const std::string back = roundTrip(message, variant, &original);
            if (variant == mcVariantCompact) {
                // A payload type property carries no fmtp option, and the
                // readers of an "m=" text and of the property store different
                // values for one not given.
                EXPECT_EQ(withoutFmtpOption(back), withoutFmtpOption(original));
            } else {
                EXPECT_EQ(back, original);
            }
        }
    }
}

// A modify request built by hand with the descriptors whose binary forms
// the writer chooses: every field the reader gives back is the one written.
struct HandBuilt {
    // The message tree points at the sibling members below, so the object must stay where it was
    // constructed and outlive every encoder call that uses it.
    mcTMegacoMessage message{};
    mcTactionRequest action{};
    mcTcommandRequest command{};
    mcTammParameter media{}, modem{}, mux{};
    mcTterminationStateDescriptor state{};
    // The three stream parts are owned here, while the media descriptor refers to them through
    // plain pointers.
    std::unique_ptr<mcTstreamParm> local = std::make_unique<mcTstreamParm>();
    std::unique_ptr<mcTstreamParm> remote = std::make_unique<mcTstreamParm>();
    std::unique_ptr<mcTstreamParm> control = std::make_unique<mcTstreamParm>();

    // The text argument selects the form: with a text, value is ignored; with nullptr, the
    // property carries a one-element integer list. For example, property(8, mcRelNotEqual, -4,
    // nullptr) stores count 1 and values[0] = -4.
    static mcTpropertyParm property(uint16_t item, uint32_t relation, int32_t value, const char* text) {
        mcTpropertyParm p{};
        p.packageId = pkTdmc;
        p.itemId = item;
        p.value.relation = relation;
        if (text != nullptr) {
            p.value.valueType = mcValueText;
            std::strcpy(p.value.text, text);
        } else {
            p.value.valueType = mcValueIntegers;
            p.value.integers.count = 1;
            p.value.integers.values[0] = value;
        }
        return p;
    }

    HandBuilt() {
        const mcTterminationId termId = {0x2000002A, {5, 0, 0, 0}};
        message.version = 1;
        message.mId.addressKind = mcMidIp4;
        message.mId.ip4 = 0x0A000001;
        message.bodyKind = mcBodyTransactions;
        message.transactionCount = 1;
        message.transactions[0].transactionType = mcTransactionRequest;
        message.transactions[0].request.transactionId = 1;
        message.transactions[0].request.actionCount = 1;
        message.transactions[0].request.actions[0] = &action;
        action.contextId = 7;
        action.hasCommands = 1;
        action.commandCount = 1;
        action.commands[0] = &command;
        command.commandKind = mcCommandAmm;
        command.amm.ammKind = mcAmmModify;
        command.amm.terminationId = termId;
        // Counts are set by hand throughout and must match the entries filled in. The test later
        // finds media, modem and mux by these same positions.
        command.amm.parameterCount = 3;
        command.amm.parameters[0] = &media;
        command.amm.parameters[1] = &modem;
        command.amm.parameters[2] = &mux;

        // The order here is property, service state, buffer control. The record read back has the
        // buffer control before the service state, so the last two positions are swapped in the
        // checks.
        state.count = 3;
        state.items[0].stateParmKind = mcStateProperty;
        state.items[0].property = property(8, mcRelGreater, 5, nullptr);
        state.items[1].stateParmKind = mcStateServiceState;
        state.items[1].serviceState = mcServiceOutOfService;
        state.items[2].stateParmKind = mcStateBufferControl;
        state.items[2].bufferControl = mcBufferLockstep;

        // Clears the whole structure, so it has to come before the kind and the fields are set.
        std::memset(control.get(), 0, sizeof *control);
        control->streamParmKind = mcStreamLocalControl;
        mcTlocalControlDescriptor& lc = control->localControl;
        lc.count = 5;
        lc.items[0].localParmKind = mcLocalMode;
        lc.items[0].mode = mcModeRecvOnly;
        lc.items[1].localParmKind = mcLocalReserveValue;
        // One reserve flag is set to 1 and the other to 0, so a given zero must also survive as an
        // item of its own; the count of five read back depends on it.
        lc.items[1].reserve = 1;
        lc.items[2].localParmKind = mcLocalReserveGroup;
        lc.items[2].reserve = 0;
        lc.items[3].localParmKind = mcLocalProperty;
        lc.items[3].property = property(7, mcRelEqual, 0, "off");
        lc.items[4].localParmKind = mcLocalProperty;
        lc.items[4].property = property(8, mcRelNotEqual, -4, nullptr);

        std::memset(local.get(), 0, sizeof *local);
        local->streamParmKind = mcStreamLocal;
        local->sdp.sessionCount = 1;
        mcTsdpSession& in = local->sdp.sessions[0];
        // The presence bits state which parts of the session are filled in. The remote session
        // below sets neither the version nor the attributes bit.
        in.presence = mcSdpHasVersion | mcSdpHasConnection | mcSdpHasMedia | mcSdpHasAttributes;
        in.connection = {mcSdpNetIN, mcSdpAddrIP4, 0x0A000002};
        in.media.mediaType = mcSdpMediaAudio;
        in.media.protocol = mcSdpProtoRtpAvp;
        in.media.port = 4000;
        in.media.payloadCount = 2;
        in.media.payloads[0].payloadType = 0;
        in.media.payloads[1].payloadType = 18;
        in.attributeCount = 2;
        in.attributes[0] = {mcSdpAttrPtime, 20};
        in.attributes[1] = {mcSdpAttrSilenceSupp, 1};

        std::memset(remote.get(), 0, sizeof *remote);
        remote->streamParmKind = mcStreamRemote;
        remote->sdp.sessionCount = 1;
        mcTsdpSession& udp = remote->sdp.sessions[0];
        udp.presence = mcSdpHasConnection | mcSdpHasMedia;
        udp.connection = {mcSdpNetIN, mcSdpAddrIP4, 0x0A000003};
        udp.media.mediaType = mcSdpMediaVideo;
        udp.media.protocol = mcSdpProtoUdp;
        udp.media.port = 5000;
        udp.media.payloadCount = 1;
        udp.media.payloads[0].payloadType = 31;

        media.parameterKind = mcAmmMedia;
        media.media.count = 4;
        media.media.items[0].mediaParmKind = mcMediaTerminationState;
        media.media.items[0].terminationState = &state;
        // This order fixes the positions used by the checks: item 0 is the termination state, then
        // control, local and remote become items 1, 2 and 3.
        mcTstreamParm* direct[] = {control.get(), local.get(), remote.get()};
        for (int i = 0; i < 3; ++i) {
            media.media.items[i + 1].mediaParmKind = mcMediaStreamParm;
            media.media.items[i + 1].streamParm = direct[i];
        }
        modem.parameterKind = mcAmmModem;
        modem.modem.modemTypeCount = 2;
        modem.modem.modemTypes[0] = 1;
        modem.modem.modemTypes[1] = 2;
        mux.parameterKind = mcAmmMux;
        mux.mux.muxType = 3;
        mux.mux.terminationIdCount = 1;
        mux.mux.terminationIds[0] = termId;
    }
};

TEST_F(BerWriterRoundTrip, DescriptorsBuiltByHandInEveryVariant) {
    HandBuilt built;
    // One built message serves all variants, so each pass relies on the encoder leaving its input
    // unchanged.
    for (int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        SCOPED_TRACE(variant);
        std::vector<char> out(mcSynthLimit);
        char errorText[mcParseErrorTextSize] = {};
        // The encoder is called directly because write() encodes record(), whereas the source here
        // is the hand-built message.
        const int32_t n = mcASN1Encoder(&built.message, out.data(), variant, errorText, &binary_);
        ASSERT_GT(n, 0) << errorText;
        // Assertions are used for the parse and for the counts because the lines after them follow
        // pointers and indexes that are meaningful only if these hold.
        ASSERT_EQ(parse(Octets(out.begin(), out.begin() + n), variant), 1) << lastRun().report;

        // This and the references below point into record(), so they are taken afresh in each pass
        // after the parse.
        const mcTcommandRequest& command = *record().transactions[0].request.actions[0]->commands[0];
        ASSERT_EQ(command.amm.parameterCount, 3u);
        const mcTmediaDescriptor& media = command.amm.parameters[0]->media;
        ASSERT_EQ(media.count, 4u);
        const mcTterminationStateDescriptor& state = *media.items[0].terminationState;
        ASSERT_EQ(state.count, 3u);
        EXPECT_EQ(state.items[0].property.value.relation, mcRelGreater);
        EXPECT_EQ(state.items[0].property.value.integers.values[0], 5);
        // Written as items[2] and read back as items[1]; the service state moves the other way,
        // from items[1] to items[2].
        EXPECT_EQ(state.items[1].stateParmKind, mcStateBufferControl);
        EXPECT_EQ(state.items[1].bufferControl, mcBufferLockstep);
        EXPECT_EQ(state.items[2].serviceState, mcServiceOutOfService);

        const mcTlocalControlDescriptor& lc = media.items[1].streamParm->localControl;
        ASSERT_EQ(lc.count, 5u);
        EXPECT_EQ(lc.items[0].mode, mcModeRecvOnly);
        EXPECT_EQ(lc.items[1].reserve, 1u);
        EXPECT_EQ(lc.items[2].reserve, 0u);
        // the compact variant carries tdmc/ec as one octet, read as "OFF"
        EXPECT_STREQ(lc.items[3].property.value.text, variant == mcVariantCompact ? "OFF" : "off");
        EXPECT_EQ(lc.items[4].property.value.relation, mcRelNotEqual);
        // A negative value checks that the sign survives the binary integer form.
        EXPECT_EQ(lc.items[4].property.value.integers.values[0], -4);

        const mcTsdpSession& in = media.items[2].streamParm->sdp.sessions[0];
        // Compared with the source instead of a constant, so the reader must report exactly the
        // parts that were given, with no bit added or lost.
        EXPECT_EQ(in.presence, built.local->sdp.sessions[0].presence);
        EXPECT_EQ(in.connection.address, 0x0A000002u);
        EXPECT_EQ(in.media.port, 4000);
        ASSERT_EQ(in.media.payloadCount, 2u);
        EXPECT_EQ(in.media.payloads[1].payloadType, 18);
        // in order, also where the compact variant writes one as a binary
        // property and the other as text
        ASSERT_EQ(in.attributeCount, 2u);
        EXPECT_EQ(in.attributes[0].attrType, mcSdpAttrPtime);
        EXPECT_EQ(in.attributes[0].attrValue, 20u);
        EXPECT_EQ(in.attributes[1].attrType, mcSdpAttrSilenceSupp);
        EXPECT_EQ(in.attributes[1].attrValue, 1u);

        // a protocol the compact binary properties do not carry: the line's text
        const mcTsdpSession& udp = media.items[3].streamParm->sdp.sessions[0];
        EXPECT_EQ(udp.media.mediaType, mcSdpMediaVideo);
        EXPECT_EQ(udp.media.protocol, mcSdpProtoUdp);
        EXPECT_EQ(udp.media.port, 5000);
        ASSERT_EQ(udp.media.payloadCount, 1u);
        EXPECT_EQ(udp.media.payloads[0].payloadType, 31);

        const mcTmodemDescriptor& modem = command.amm.parameters[1]->modem;
        ASSERT_EQ(modem.modemTypeCount, 2u);  // each type once
        EXPECT_EQ(modem.modemTypes[1], 2);
        const mcTmuxDescriptor& mux = command.amm.parameters[2]->mux;
        EXPECT_EQ(mux.muxType, 3u);
        EXPECT_EQ(mux.terminationIdCount, 1u);
    }
}

}  // namespace

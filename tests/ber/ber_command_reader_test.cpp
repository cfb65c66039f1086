// mcASN1Parser on messages carrying commands and command replies: the eight
// commands with their descriptors, the flags of a command request, the
// termination class taken from the media, the replies, refused commands,
// exhausted pools and truncations.

#include <cstring>

#include "ber/ber_descriptor_support.h"
#include "config/dictionary.h"
#include "tools/record_json.h"

namespace {

using namespace bertest;

// Tests the reading of commands inside whole messages, with shortcuts to the records read. Both
// shortcuts follow pointers unchecked, so a test must first assert that parse gave 1 and that the
// index exists.
class BerCommandReader : public BerDescriptorTest {
protected:
    const mcTcommandRequest& command(int i = 0) {
        return *record().transactions[0].request.actions[0]->commands[i];
    }
    const mcTcommandReplys& reply(int i = 0) {
        return *record().transactions[0].reply.replies.actionReplies[0]->normal.commandReplies[i];
    }
};

const Octets kTermA = {0x00, 0x05, 0x00, 0x2A};  // group A: 0x2000002A
// 0xDF is 0x80 for all, 0x40 for recursive and 0x1F for the position, 31.
constexpr uint8_t kWholeAll = 0xDF;  // wildcard: all, recursive, from bit 31

Node termA() { return terminationId(kTermA); }
// The wildcard covers the whole identifier, so its four octets carry nothing, and the class bits
// stay open until the media settle them or the reader normalises the identifier.
Node termAll() { return terminationId({0, 0, 0, 0}, {kWholeAll}); }

// A message with one transaction request of one action holding commands.
Node requestOf(std::vector<Node> commands) { return message({transactionRequest(1, {action(2, {seq(ctx(3), std::move(commands))})})}); }

// CommandRequest: the command [tag] with its body parts, and optional flags.
Node commandRequest(int tag, std::vector<Node> body, std::vector<Node> flags = {}) {
    // The command sits in two wrappers: tag 0 marks the command element, and the inner tag selects
    // the command. Flags follow as siblings of the tag 0 element, not inside it.
    std::vector<Node> parts = {seq(ctx(0), {seq(ctx(tag), std::move(body))})};
    for (Node& f : flags) parts.push_back(std::move(f));
    return seq(universal(16), parts);
}
// Tags 0, 1 and 2 are read as add, move and modify. The descriptor list is written even when
// empty, which is a different encoding from leaving it out; OtherCommands reads both.
Node ammRequest(int tag, Node tid, std::vector<Node> descriptors) {
    return commandRequest(tag, {seq(ctx(0), {std::move(tid)}), seq(ctx(1), std::move(descriptors))});
}

// A message with one transaction reply of one action reply holding command replies.
Node replyOf(std::vector<Node> replies) {
    // From the outside in: the transaction reply with id 1, its result, the list of action
    // replies, and one action reply with context 2 that holds the command replies under tag 3.
    return message({seq(ctx(2), {integer(ctx(0), 1),
                                 seq(ctx(2), {seq(ctx(1), {seq(universal(16), {integer(ctx(0), 2), seq(ctx(3), std::move(replies))})})})})});
}

// Media with one stream whose Local descriptor has a single connection property. The words the
// connection starts with, such as IN IP4 or ATM NSAP, are what a termination class is taken from.
Node localSdp(const std::string& connection) {
    return seq(ctx(0), {seq(ctx(1), {seq(ctx(0), {localRemote(ctx(1), {{sdpText(0xB008, connection)}})})})});
}
// Places the property in the termination state (tag 0 of the media) instead of a stream, so a
// class can come from a package too.
Node mediaWithProperty(uint16_t package, uint16_t item) {
    return seq(ctx(0), {seq(ctx(0), {seq(ctx(0), {propertyParm(package, item, {"1"})})})});
}

// Every descriptor an add carries.
Node fullAdd() {
    // One descriptor that reads into three media items: the termination state, the stream's local
    // control and its Local SDP.
    const Node media = seq(ctx(0), {seq(ctx(0), {integer(ctx(2), 2)}),
                                    seq(ctx(1), {seq(ctx(0), {seq(ctx(0), {integer(ctx(0), 2)}),
                                                              localRemote(ctx(1), {{sdpText(0xB001, "0"), sdpText(0xB008, "IN IP4 10.0.0.1")}})})})});
    const Node modem = seq(ctx(1), {seq(ctx(0), {integer(ctx(0), 6)})});
    const Node mux = seq(ctx(2), {integer(ctx(0), 1), seq(ctx(1), {termA()})});
    const Node events = seq(ctx(3), {integer(ctx(0), 9), seq(ctx(1), {seq(universal(16), {pkgdName(ctx(0), kPkgAl, 5)})})});
    const Node buffer = seq(ctx(4), {seq(universal(16), {pkgdName(ctx(0), kPkgAl, 4)})});
    const Node signals = seq(ctx(5), {seq(ctx(0), {pkgdName(ctx(0), kPkgCg, 48)})});
    const Node digitMap = seq(ctx(6), {prim(ctx(0), {0, 7}), seq(ctx(1), {text(ctx(3), "(0|1x)")})});
    // 06 C0 has six unused bits and the first two set, mux and modem, which gives the count of 2
    // checked later.
    const Node audit = seq(ctx(7), {prim(ctx(0), {0x06, 0xC0})});
    return ammRequest(0, termA(), {media, modem, mux, events, buffer, signals, digitMap, audit});
}

TEST_F(BerCommandReader, AddWithEveryDescriptor) {
    for (Rule rule : {Rule::definite, Rule::indefinite, Rule::writer}) {
        ASSERT_EQ(parse(requestOf({fullAdd()}), rule), 1) << lastRun().report;
        const mcTcommandRequest& c = command();
        EXPECT_EQ(c.optional, 0u);
        EXPECT_EQ(c.wildcardReturn, 0u);
        ASSERT_EQ(c.commandKind, mcCommandAmm);
        EXPECT_EQ(c.amm.ammKind, mcAmmAdd);
        // The media name an IN connection, but the identifier already has class 2, so it is not
        // changed.
        EXPECT_EQ(c.amm.terminationId.id, 0x2000002Au);
        // Eight is the limit: a ninth descriptor is refused in RefusedCommands.
        ASSERT_EQ(c.amm.parameterCount, 8u);
        const uint32_t kinds[] = {mcAmmMedia, mcAmmModem, mcAmmMux, mcAmmEvents, mcAmmEventBuffer, mcAmmSignals, mcAmmDigitMap, mcAmmAudit};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(c.amm.parameters[i]->parameterKind, kinds[i]) << i;
        const mcTmediaDescriptor& media = c.amm.parameters[0]->media;
        ASSERT_EQ(media.count, 3u);
        EXPECT_EQ(media.items[2].streamParm->sdp.sessions[0].connection.address, 0x0A000001u);
        EXPECT_EQ(c.amm.parameters[1]->modem.modemTypes[0], 6);
        EXPECT_EQ(c.amm.parameters[2]->mux.terminationIdCount, 1u);
        EXPECT_EQ(c.amm.parameters[3]->events.requestId, 9u);
        EXPECT_EQ(c.amm.parameters[4]->eventBuffer.events[0]->eventId, 4);
        EXPECT_EQ(c.amm.parameters[5]->signals.items[0].signal->signalId, 48);
        EXPECT_STREQ(c.amm.parameters[6]->digitMap->name, "7");
        EXPECT_STREQ(c.amm.parameters[6]->digitMap->value.digitString, "(0|1x)");
        ASSERT_EQ(c.amm.parameters[7]->audit.count, 2u);
        EXPECT_EQ(c.amm.parameters[7]->audit.items[1], mcAuditItemModem);
    }
}

// Every length form gives the same record.
TEST_F(BerCommandReader, LengthFormsGiveTheSameRecord) {
    // A notify follows the add, so the reader must also find the right start of the next command
    // after each length form.
    const Node m = requestOf({fullAdd(), commandRequest(6, {seq(ctx(0), {termA()}),
                                                           seq(ctx(1), {integer(ctx(0), 1), seq(ctx(1), {seq(universal(16), {pkgdName(ctx(0), kPkgAl, 5)})})})})});
    ASSERT_EQ(parse(m), 1) << lastRun().report;
    // The JSON text compares what the records say; comparing memory would also compare pointers to
    // pool records, which may differ between reads.
    const std::string expected = mcjson::messageToJsonText(record());
    for (Rule rule : {Rule::indefinite, Rule::writer, Rule::compact}) {
        ASSERT_EQ(parse(m, rule), 1) << static_cast<int>(rule) << lastRun().report;
        EXPECT_EQ(mcjson::messageToJsonText(record()), expected) << static_cast<int>(rule);
    }
}

TEST_F(BerCommandReader, EveryPrefixFails) {
    for (Rule rule : {Rule::definite, Rule::indefinite, Rule::writer}) {
        // The length rules fail for different reasons: a definite length promises octets that are
        // missing, while an indefinite one lacks its end marker. For either, even a prefix one
        // octet short must fail.
        mcreadertest::expectEveryPrefixFails(bytes(encode(requestOf({fullAdd()}), rule)), [&](std::string_view prefix) {
            return parse(Octets(prefix.begin(), prefix.end()));
        });
    }
}

TEST_F(BerCommandReader, Flags) {
    // The flags are null elements, tag 1 for optional and tag 2 for wildcard return. They have no
    // content, so presence alone sets the field to 1 and absence leaves 0.
    const struct Case {
        const char* name;
        std::vector<Node> flags;
        uint32_t optional, wildcardReturn;
    } cases[] = {
        {"none", {}, 0, 0},
        {"optional", {prim(ctx(1), {})}, 1, 0},
        {"wildcard return", {prim(ctx(2), {})}, 0, 1},
        {"both", {prim(ctx(1), {}), prim(ctx(2), {})}, 1, 1},
    };
    for (const Case& c : cases) {
        for (Rule rule : {Rule::definite, Rule::indefinite}) {
            ASSERT_EQ(parse(requestOf({commandRequest(3, {seq(ctx(0), {termA()})}, c.flags)}), rule), 1) << c.name << lastRun().report;
            EXPECT_EQ(command().optional, c.optional) << c.name;
            EXPECT_EQ(command().wildcardReturn, c.wildcardReturn) << c.name;
            EXPECT_EQ(command().commandKind, mcCommandSubtract) << c.name;
        }
    }
}

// The class bits of an identifier left open come from what its media say.
TEST_F(BerCommandReader, TerminationClassFromTheMedia) {
    // With the wildcard the low 28 bits are all ones and the top four show the class: 3 for an IN
    // connection, 1 for ATM, 2 for a tdmc property. Within one media descriptor a later setting
    // replaces an earlier one, so tdmc followed by IN gives 3. Once the first media descriptor has
    // set the class, a second one does not change it, so IN followed by tdmc in separate
    // descriptors also gives 3.
    const struct Case {
        const char* name;
        std::vector<Node> descriptors;
        uint32_t id;
    } cases[] = {
        {"no media: the wildcard normalised", {}, mcTermIdAllNorm},
        {"IN connection", {localSdp("IN IP4 10.0.0.1")}, 0x3FFFFFFFu},
        {"ATM connection", {localSdp("ATM NSAP $")}, 0x1FFFFFFFu},
        {"tdmc property", {mediaWithProperty(kPkgTdmc, 10)}, 0x2FFFFFFFu},
        {"unknown package: still open, so normalised", {mediaWithProperty(0x7F00, 1)}, mcTermIdAllNorm},
        {"the last setting wins",
         {seq(ctx(0), {seq(ctx(0), {seq(ctx(0), {propertyParm(kPkgTdmc, 10, {"1"})})}),
                       seq(ctx(1), {seq(ctx(0), {localRemote(ctx(1), {{sdpText(0xB008, "IN IP4 10.0.0.1")}})})})})},
         0x3FFFFFFFu},
        {"the first media descriptor decides", {localSdp("IN IP4 10.0.0.1"), mediaWithProperty(kPkgTdmc, 10)}, 0x3FFFFFFFu},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(requestOf({ammRequest(2, termAll(), c.descriptors)})), 1) << c.name << lastRun().report;
        EXPECT_EQ(command().amm.ammKind, mcAmmModify) << c.name;
        EXPECT_EQ(command().amm.terminationId.id, c.id) << c.name;
    }
    // An identifier with a class keeps it.
    ASSERT_EQ(parse(requestOf({ammRequest(1, termA(), {localSdp("ATM NSAP $")})})), 1);
    // ATM media would give class 1, but 2 is already there and stays.
    EXPECT_EQ(command().amm.terminationId.id, 0x2000002Au);
}

TEST_F(BerCommandReader, OtherCommands) {
    const Node observed = seq(ctx(1), {integer(ctx(0), 5), seq(ctx(1), {seq(universal(16), {pkgdName(ctx(0), kPkgAl, 4)})})});
    // Subtract, notify and service change take a list of identifiers under tag 0, whereas the two
    // audit commands take a single identifier there, which is why they use a bare primitive
    // instead of termA().
    const Node m = requestOf({
        commandRequest(3, {seq(ctx(0), {termA(), termA()}), seq(ctx(1), {prim(ctx(0), {0x07, 0x80})})}),
        commandRequest(4, {seq(ctx(0), {prim(ctx(1), kTermA)}), seq(ctx(1), {prim(ctx(0), {0x06, 0xC0})})}),
        commandRequest(5, {seq(ctx(0), {prim(ctx(1), kTermA)}), seq(ctx(1), {})}),
        commandRequest(6, {seq(ctx(0), {termAll()}), observed, errorDescriptor(ctx(2), 402, "x")}),
        commandRequest(7, {seq(ctx(0), {termAll()}), seq(ctx(1), {integer(ctx(0), 3)})}),
        ammRequest(1, termA(), {}),
        commandRequest(2, {seq(ctx(0), {termA()})}),
    });
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(parse(m, rule), 1) << lastRun().report;
        ASSERT_EQ(record().transactions[0].request.actions[0]->commandCount, 7u);
        const mcTsubtractRequest& sub = command(0).subtract;
        EXPECT_EQ(command(0).commandKind, mcCommandSubtract);
        EXPECT_EQ(sub.terminationId.id, 0x2000002Au);
        // Tells a present audit descriptor from none, which the count could not do for a
        // descriptor that is present but empty.
        EXPECT_EQ(sub.hasAudit, 1u);
        ASSERT_EQ(sub.audit.count, 1u);
        EXPECT_EQ(command(1).commandKind, mcCommandAudit);
        // Tag 4 audits capabilities and tag 5 values; they share one record and differ in
        // auditKind.
        EXPECT_EQ(command(1).audit.auditKind, mcAuditCapability);
        EXPECT_EQ(command(1).audit.terminationId.id, 0x2000002Au);
        EXPECT_EQ(command(1).audit.audit.count, 2u);
        EXPECT_EQ(command(2).audit.auditKind, mcAuditValue);
        // An audit descriptor with no token is valid and reads as no items, but the element itself
        // must be there: RefusedCommands leaves it out and fails.
        EXPECT_EQ(command(2).audit.audit.count, 0u);
        const mcTnotifyRequest& n = command(3).notify;
        EXPECT_EQ(command(3).commandKind, mcCommandNotify);
        EXPECT_EQ(n.terminationId.id, mcTermIdAllNorm);
        EXPECT_EQ(n.observedEvents.requestId, 5u);
        ASSERT_EQ(n.observedEvents.count, 1u);
        EXPECT_EQ(n.observedEvents.items[0].event->eventId, 4);
        EXPECT_EQ(n.hasError, 1u);
        EXPECT_EQ(n.errorDescriptor.errorCode, 402u);
        EXPECT_EQ(command(4).commandKind, mcCommandServiceChange);
        EXPECT_EQ(command(4).serviceChange.terminationId.id, mcTermIdAllNorm);
        EXPECT_EQ(command(5).amm.ammKind, mcAmmMove);
        // This move came with an empty descriptor list; the modify after it has no list at all,
        // and both are accepted.
        EXPECT_EQ(command(5).amm.parameterCount, 0u);
        EXPECT_EQ(command(6).amm.ammKind, mcAmmModify);
    }
}

TEST_F(BerCommandReader, Replies) {
    // terminationAudit: a media descriptor of one stream with a Local descriptor.
    const Node audit = seq(ctx(1), {seq(ctx(1), {seq(ctx(1), {seq(ctx(0), {localRemote(ctx(1), {{sdpText(0xB008, "IN IP4 10.0.0.1")}})})})})});
    // The tags are those of the request commands: 0 for add, 3 subtract, 5 audit value, 6 notify
    // and 7 service change. The first and last replies both use the wildcard, with and without
    // audited media, to show where the class comes from.
    const Node m = replyOf({
        seq(ctx(0), {seq(ctx(0), {termAll()}), audit}),
        seq(ctx(3), {seq(ctx(0), {termA()})}),
        seq(ctx(5), {seq(ctx(0), {termA(), termA()})}),
        seq(ctx(6), {seq(ctx(0), {termA()}), errorDescriptor(ctx(1), 500, "no")}),
        seq(ctx(6), {seq(ctx(0), {termA()})}),
        seq(ctx(7), {seq(ctx(0), {termA()}), seq(ctx(1), {seq(ctx(1), {integer(ctx(2), 2)})})}),
        seq(ctx(0), {seq(ctx(0), {termAll()}), seq(ctx(1), {})}),
    });
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(parse(m, rule), 1) << lastRun().report;
        EXPECT_EQ(reply(0).replyKind, mcCmdReplyAmm);
        EXPECT_EQ(reply(0).amm.ammKind, mcAmmAdd);
        EXPECT_EQ(reply(0).amm.terminationId.id, 0x3FFFFFFFu) << "class from the audited media";
        ASSERT_EQ(reply(0).amm.auditReturn.count, 1u);
        EXPECT_EQ(reply(0).amm.auditReturn.items[0]->parameterKind, mcArMedia);
        // A subtract reply is read into the amm record and told apart by ammKind, while a subtract
        // request has a record of its own.
        EXPECT_EQ(reply(1).amm.ammKind, mcAmmSubtract);
        EXPECT_EQ(reply(1).amm.auditReturn.count, 0u);
        EXPECT_EQ(reply(2).replyKind, mcCmdReplyAudit);
        EXPECT_EQ(reply(2).audit.auditKind, mcAuditValue);
        EXPECT_EQ(reply(3).replyKind, mcCmdReplyNotify);
        EXPECT_EQ(reply(3).notify.hasError, 1u);
        EXPECT_EQ(reply(3).notify.errorDescriptor.errorCode, 500u);
        EXPECT_EQ(reply(4).notify.hasError, 0u);
        EXPECT_EQ(reply(5).replyKind, mcCmdReplyServiceChange);
        EXPECT_EQ(reply(6).amm.terminationId.id, 0x0FFFFFFFu) << "class bits 0 when the audit names no class";
    }
}

TEST_F(BerCommandReader, RefusedCommands) {
    std::vector<Node> nine(9, seq(ctx(1), {}));
    // The cases break an element's tag, its form (primitive where constructed is expected, or the
    // reverse), its count or its presence. An audit without a descriptor reports mcBerMsgExceeded
    // because the reader goes on to a second element that the command does not have. In the last
    // two cases the fault lies inside a descriptor, and the descriptor reader's own report comes
    // through unchanged.
    const struct Case {
        const char* name;
        Node command;
        const char* message;
    } cases[] = {
        {"command tag 8", commandRequest(8, {}), "Unknown commandRequest token"},
        {"primitive command", seq(universal(16), {seq(ctx(0), {integer(ctx(0), 1)})}), "Illegal Command Item "},
        {"command with tag 1", seq(universal(16), {seq(ctx(1), {})}), "Missing Command TAG"},
        {"primitive command element", seq(universal(16), {integer(ctx(0), 1)}), "Illegal CommandRequest Item "},
        {"flag with tag 3", commandRequest(3, {seq(ctx(0), {termA()})}, {prim(ctx(3), {})}), "Illegal CommandRequest TAG"},
        {"constructed optional", commandRequest(3, {seq(ctx(0), {termA()})}, {seq(ctx(1), {})}), "Illegal CommandRequest Item form"},
        {"constructed wildcard return", commandRequest(3, {seq(ctx(0), {termA()})}, {seq(ctx(2), {})}),
         "Illegal CommandRequest Item form"},
        {"9 descriptors", ammRequest(0, termA(), nine), "To Many AMM parameters"},
        {"descriptor tag 8", ammRequest(0, termA(), {seq(ctx(8), {})}), "Illegal ammParameter token"},
        {"primitive descriptor", ammRequest(0, termA(), {integer(ctx(1), 1)}), "Illegal transactionAck form "},
        {"descriptors with tag 2", commandRequest(0, {seq(ctx(0), {termA()}), seq(ctx(2), {})}), "Illegal ammRequest TAG"},
        {"primitive identifier list", commandRequest(0, {integer(ctx(0), 1)}), "Illegal ammRequest Item "},
        // A command names one termination: an empty list would leave none.
        {"empty identifier list", commandRequest(0, {seq(ctx(0), {})}), "Empty TerminationIDList"},
        {"empty subtract list", commandRequest(3, {seq(ctx(0), {})}), "Empty TerminationIDList"},
        {"empty notify list", commandRequest(6, {seq(ctx(0), {}), seq(ctx(1), {integer(ctx(0), 1), seq(ctx(1), {})})}),
         "Empty TerminationIDList"},
        {"subtract audit with tag 2", commandRequest(3, {seq(ctx(0), {termA()}), seq(ctx(2), {})}), "Illegal SubtractRequest TAG"},
        {"primitive subtract audit", commandRequest(3, {seq(ctx(0), {termA()}), integer(ctx(1), 1)}), "Illegal SubtractRequest Item "},
        {"audit without descriptor", commandRequest(5, {seq(ctx(0), {prim(ctx(1), kTermA)})}), mcBerMsgExceeded},
        {"audit descriptor with tag 2", commandRequest(5, {seq(ctx(0), {prim(ctx(1), kTermA)}), seq(ctx(2), {})}),
         "Illegal AuditRequest TAG"},
        {"notify without observed events", commandRequest(6, {seq(ctx(0), {termA()}), errorDescriptor(ctx(2), 1)}),
         "Illegal NotifyRequest TAG"},
        {"notify error with tag 3",
         commandRequest(6, {seq(ctx(0), {termA()}), seq(ctx(1), {integer(ctx(0), 1), seq(ctx(1), {})}), seq(ctx(3), {})}),
         "Illegal NotifyRequest TAG"},
        {"digit map failing", ammRequest(0, termA(), {seq(ctx(6), {seq(ctx(1), {text(ctx(3), "#")})})}), "Illegal DigitMap Character"},
        {"events failing", ammRequest(0, termA(), {seq(ctx(3), {integer(ctx(0), 1), seq(ctx(1), {seq(ctx(4), {})})})}),
         "Illegal EventsDescriptor TAG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(requestOf({c.command})), 0) << c.name;
        // The text is compared whole, so the space that ends some messages is part of what is
        // expected.
        EXPECT_EQ(failure(), c.message) << c.name;
    }
}

TEST_F(BerCommandReader, RefusedReplies) {
    const struct Case {
        const char* name;
        Node reply;
        const char* message;
    } cases[] = {
        {"reply tag 8", seq(ctx(8), {}), "Unknown commandReply token"},
        {"empty amm reply list", seq(ctx(0), {seq(ctx(0), {})}), "Empty TerminationIDList"},
        {"empty notify reply list", seq(ctx(6), {seq(ctx(0), {})}), "Empty TerminationIDList"},
        {"amm reply audit with tag 2", seq(ctx(0), {seq(ctx(0), {termA()}), seq(ctx(2), {})}), "Illegal ammsReply TAG"},
        {"primitive amm reply list", seq(ctx(0), {integer(ctx(0), 1)}), "Illegal ammsReply Item "},
        {"notify reply error with tag 2", seq(ctx(6), {seq(ctx(0), {termA()}), seq(ctx(2), {})}), "Illegal NotifyReply TAG"},
        {"primitive notify reply error", seq(ctx(6), {seq(ctx(0), {termA()}), integer(ctx(1), 1)}), "Illegal NotifyReply Item "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(replyOf({c.reply})), 0) << c.name;
        EXPECT_EQ(failure(), c.message) << c.name;
    }
}

// The reply reader itself refuses a tag above 7 (the list does so first).
TEST_F(BerCommandReader, ReplyTagAboveSeven) {
    mcTcommandReplys r{};
    // No input is needed, as the tag is refused before any octet is read.
    EXPECT_EQ(read("", [&](mcTParseContext* x) { return mcBerReadCommandReply(x, 8, 0, &r); }), 0);
    EXPECT_EQ(failure(), "Unknown commandReply token");
}

// Exhausted pools: one report, and every record taken goes back with the message.
TEST_F(BerCommandReader, ExhaustedPools) {
    // The full add needs a record from each pool in the table, so emptying one pool at a time
    // makes the read stop at that one.
    const Octets octets = encode(requestOf({fullAdd()}));
    const struct Case {
        int pool;
        const char* message;
    } cases[] = {
        {mcPoolAmmParameter, "No more AMMParameters"},
        {mcPoolTerminationState, "No more TerminationState buffers"},
        {mcPoolStreamParm, "No more streamParm buffers"},
        {mcPoolDigitMap, "No available DigitMaps"},
        {mcPoolRequestedEvent, "No more RequestedEvent buffers"},
        {mcPoolSignalRequest, "No more SignalRequest buffers"},
    };
    for (const Case& c : cases) {
        // Holds the records drained from the pool until the end of the case, so the pool has none
        // to give to the read.
        std::vector<void*> taken;
        while (void* r = mcCPools::Alloc(c.pool, 0)) taken.push_back(r);
        // EXPECT rather than ASSERT, because leaving the function here would keep the taken
        // records and starve the cases and tests after it.
        EXPECT_EQ(parse(octets), 0) << c.message;
        EXPECT_EQ(failure(), c.message);
        release();
        // The pool must be filled again before the next case empties another one, or that read
        // could fail on the wrong pool.
        for (void* r : taken) mcCPools::Release(c.pool, r, 1);
    }
}

}  // namespace

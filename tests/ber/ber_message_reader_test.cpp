// mcASN1Parser on whole messages: the message level, transactions, actions,
// context requests and identifiers, termination identifiers and error
// descriptors, in every length form, refused messages and truncations.

#include <functional>

#include "ber/ber_reader_support.h"
#include "model/pool_stats.h"
#include "tools/record_json.h"

namespace {

using namespace bertest;

class BerMessageReader : public BerReaderTest {};

const Octets kTermA = {0x00, 0x05, 0x00, 0x2A};  // group A: field 5, last field 42

// A topology triplet between two identifiers, direction oneway.
Node topologyTriplet() {
    return seq(universal(16), {seq(ctx(0), {prim(ctx(1), kTermA)}),
                               seq(ctx(1), terminationId({0x00, 0x01, 0x00, 0x00}, {0x80 | 15}).children),
                               integer(ctx(2), 2)});
}

// One message with most of what this level reads: an authentication
// header, a domain name sender, a request with a context request and a
// context audit, a pending, a reply with an error action reply and an
// acknowledgement.
Node richMessage() {
    const Node auth = seq(ctx(0), {prim(ctx(0), {1, 2, 3, 4}), prim(ctx(1), {0, 0, 0, 9}), prim(ctx(2), Octets(12, 0xAB))});
    const Node mid = seq(ctx(1), {seq(ctx(2), {text(ctx(0), "mgc.example.net"), integer(ctx(1), 2944)})});
    const Node request = transactionRequest(
        9, {action(5, {seq(ctx(1), {integer(ctx(0), 3), boolean(ctx(1), true), seq(ctx(2), {topologyTriplet()})}),
                       seq(ctx(2), {prim(ctx(0), {}), prim(ctx(2), {})}), seq(ctx(3), {})})});
    const Node pending = seq(ctx(1), {integer(ctx(0), 10)});
    const Node reply = seq(ctx(2), {integer(ctx(0), 11), prim(ctx(1), {}),
                                    seq(ctx(2), {seq(ctx(1), {seq(universal(16), {integer(ctx(0), 7),
                                                                                  errorDescriptor(ctx(1), 501, "Not implemented"),
                                                                                  seq(ctx(3), {})})})})});
    const Node ack = seq(ctx(3), {seq(universal(16), {integer(ctx(0), 1)}),
                                  seq(universal(16), {integer(ctx(0), 3), integer(ctx(1), 8)})});
    return seq(universal(16), {auth, seq(ctx(1), {integer(ctx(0), 1), mid,
                                                  seq(ctx(2), {seq(ctx(1), {request, pending, reply, ack})})})});
}

TEST_F(BerMessageReader, RichMessage) {
    ASSERT_EQ(parse(richMessage()), 1) << lastRun().report;
    const mcTMegacoMessage& m = record();
    EXPECT_EQ(std::string(m.auth.spi, 4), std::string("\1\2\3\4"));
    EXPECT_EQ(m.auth.authDataLength, 12);
    EXPECT_EQ(m.version, 1);
    EXPECT_EQ(m.mId.addressKind, mcMidDomainName);
    EXPECT_STREQ(m.mId.text, "mgc.example.net");
    EXPECT_EQ(m.mId.port, 2944);
    ASSERT_EQ(m.transactionCount, 4u);

    const mcTtransaction& t0 = m.transactions[0];
    ASSERT_EQ(t0.transactionType, mcTransactionRequest);
    EXPECT_EQ(t0.request.transactionId, 9u);
    ASSERT_EQ(t0.request.actionCount, 1u);
    const mcTactionRequest& a = *t0.request.actions[0];
    EXPECT_EQ(a.contextId, 5u);
    EXPECT_EQ(a.hasContextRequest, 1u);
    EXPECT_EQ(a.hasCommands, 0u);
    const mcTcontextProperties& props = *a.contextRequest.properties;
    ASSERT_EQ(props.propertyCount, 3u);
    EXPECT_EQ(props.properties[0].propertyKind, mcCtxPropPriority);
    EXPECT_EQ(props.properties[0].priority, 3);
    EXPECT_EQ(props.properties[1].propertyKind, mcCtxPropEmergency);
    ASSERT_EQ(props.properties[2].propertyKind, mcCtxPropTopology);
    ASSERT_EQ(props.properties[2].topology.tripletCount, 1u);
    const mcTtopologyTriplet& tr = *props.properties[2].topology.triplets[0];
    EXPECT_EQ(tr.from.id, 0x2000002Au);
    EXPECT_EQ(tr.from.wildcard[0], 5);
    EXPECT_EQ(tr.to.id, 0x2FFFFFFFu) << "last field all";
    EXPECT_EQ(tr.to.wildcard[0], 1);
    EXPECT_EQ(tr.direction, mcTopologyOneway);
    ASSERT_EQ(a.contextRequest.hasContextAudit, 1u);
    ASSERT_EQ(a.contextRequest.contextAudit.count, 2u);
    EXPECT_EQ(a.contextRequest.contextAudit.items[0], mcCtxAuditTopology);
    EXPECT_EQ(a.contextRequest.contextAudit.items[1], mcCtxAuditPriority);

    ASSERT_EQ(m.transactions[1].transactionType, mcTransactionPending);
    EXPECT_EQ(m.transactions[1].pending.transactionId, 10u);

    const mcTtransactionReply& r = m.transactions[2].reply;
    ASSERT_EQ(m.transactions[2].transactionType, mcTransactionReply);
    EXPECT_EQ(r.transactionId, 11u);
    EXPECT_EQ(r.immAckRequired, 1u);
    ASSERT_EQ(r.replyKind, mcReplyNormal);
    ASSERT_EQ(r.replies.actionReplyCount, 1u);
    const mcTactionReply& ar = *r.replies.actionReplies[0];
    EXPECT_EQ(ar.contextId, 7u);
    ASSERT_EQ(ar.replyKind, mcReplyError);
    EXPECT_EQ(ar.errorDescriptor.errorCode, 501u);
    EXPECT_STREQ(ar.errorDescriptor.errorText, "Not implemented");
    EXPECT_EQ(errorDescriptorSeen_, 1);

    const mcTtransactionResponseAck& k = m.transactions[3].responseAck;
    ASSERT_EQ(k.ackCount, 2u);
    EXPECT_EQ(k.acks[0].firstId, 1u);
    EXPECT_EQ(k.acks[0].hasLast, 0u);
    EXPECT_EQ(k.acks[1].firstId, 3u);
    EXPECT_EQ(k.acks[1].lastId, 8u);
    EXPECT_EQ(k.acks[1].hasLast, 1u);
}

// Every length form the writers use, and long forms of every size, give the
// same record.
TEST_F(BerMessageReader, LengthFormsGiveTheSameRecord) {
    ASSERT_EQ(parse(richMessage()), 1);
    const std::string expected = mcjson::messageToJsonText(record());
    for (Rule rule : {Rule::indefinite, Rule::writer, Rule::compact}) {
        ASSERT_EQ(parse(richMessage(), rule), 1) << static_cast<int>(rule) << lastRun().report;
        EXPECT_EQ(mcjson::messageToJsonText(record()), expected) << static_cast<int>(rule);
    }
    for (Length form : {Length::long1, Length::long2, Length::long3, Length::long4}) {
        Node m = richMessage();
        m.length = form;
        m.children[1].length = form;
        ASSERT_EQ(parse(m), 1) << static_cast<int>(form);
        EXPECT_EQ(mcjson::messageToJsonText(record()), expected) << static_cast<int>(form);
    }
}

// Every proper prefix of a message fails with one report and reads nothing
// past its end (each prefix is in an allocation of exactly its size), in
// every length form: truncation at every depth.
TEST_F(BerMessageReader, EveryPrefixFails) {
    for (Rule rule : {Rule::definite, Rule::indefinite, Rule::writer}) {
        const Octets whole = encode(richMessage(), rule);
        mcreadertest::expectEveryPrefixFails(bytes(whole), [&](std::string_view prefix) {
            return parse(Octets(prefix.begin(), prefix.end()));
        });
    }
}

TEST_F(BerMessageReader, OctetsAfterTheMessageAreIgnored) {
    Octets octets = encode(message({seq(ctx(1), {integer(ctx(0), 1)})}));
    octets.insert(octets.end(), {0xFF, 0x01});
    EXPECT_EQ(parse(octets), 1);
}

TEST_F(BerMessageReader, SenderIdentities) {
    const struct Case {
        const char* name;
        Node mid;
        uint32_t kind;
        uint32_t portPresent;
        uint16_t port;
        std::string text;  // for the text kinds
        uint32_t ip4;
    } cases[] = {
        {"IPv4 with port", ip4MId(0xC0A80001, 2944), mcMidIp4, 1, 2944, "", 0xC0A80001},
        {"IPv4 without port", ip4MId(0x0A000002), mcMidIp4, 0, 0, "", 0x0A000002},
        {"IPv6", seq(ctx(1), {seq(ctx(1), {prim(ctx(0), Octets(16, 0x20)), integer(ctx(1), 55)})}), mcMidIp4, 1, 55, "", 0},
        {"domain name", seq(ctx(1), {seq(ctx(2), {text(ctx(0), "gw1")})}), mcMidDomainName, 0, 0, "gw1", 0},
        {"domain name of 63", seq(ctx(1), {seq(ctx(2), {text(ctx(0), std::string(63, 'd'))})}), mcMidDomainName, 0, 0,
         std::string(63, 'd'), 0},
        {"device name", seq(ctx(1), {text(ctx(3), "trunk/1")}), mcMidDeviceName, 0, 0, "trunk/1", 0},
        {"MTP address", seq(ctx(1), {prim(ctx(4), {0x12, 0x34, 0x56})}), mcMidMtpAddress, 0, 0, "\x12\x34\x56", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(message({seq(ctx(1), {integer(ctx(0), 1)})}, c.mid)), 1) << c.name << lastRun().report;
        const mcTmId& mid = record().mId;
        EXPECT_EQ(mid.addressKind, c.kind) << c.name;
        EXPECT_EQ(mid.portPresent, c.portPresent) << c.name;
        EXPECT_EQ(mid.port, c.port) << c.name;
        if (c.kind == mcMidIp4) {
            EXPECT_EQ(mid.ip4, c.ip4) << c.name;
        } else {
            EXPECT_STREQ(mid.text, c.text.c_str()) << c.name;
        }
    }
    // 64 octets fill the device name without a NUL.
    ASSERT_EQ(parse(message({seq(ctx(1), {integer(ctx(0), 1)})}, seq(ctx(1), {text(ctx(3), std::string(64, 'e'))}))), 1);
    EXPECT_EQ(std::string(record().mId.text, 64), std::string(64, 'e'));
}

TEST_F(BerMessageReader, ErrorDescriptorBody) {
    ASSERT_EQ(parse(messageWithBody(errorDescriptor(ctx(0), 400, "Syntax error"))), 1);
    EXPECT_EQ(record().bodyKind, mcBodyErrorDescriptor);
    EXPECT_EQ(record().errorDescriptor.errorCode, 400u);
    EXPECT_STREQ(record().errorDescriptor.errorText, "Syntax error");
    EXPECT_EQ(errorDescriptorSeen_, 1);
    // The text fills the record's room at most.
    const std::string longest(mcErrorTextSize - 1, 'x');
    ASSERT_EQ(parse(messageWithBody(errorDescriptor(ctx(0), 400, longest))), 1);
    EXPECT_EQ(record().errorDescriptor.errorText, longest);
    ASSERT_EQ(parse(message({seq(ctx(1), {integer(ctx(0), 1)})})), 1);
    EXPECT_EQ(errorDescriptorSeen_, 0);
}

TEST_F(BerMessageReader, ContextIdentifiers) {
    const struct Case {
        Octets content;
        uint32_t stored;
    } cases[] = {
        {{0x00}, mcContextNull},
        {{0x01, 0x00}, 256},
        {{0xFF, 0xFF, 0xFF, 0xFF}, mcContextAll},
        {{0x00, 0xFF, 0xFF, 0xFF, 0xFF}, mcContextAll},
        {{0xFF, 0xFF, 0xFF, 0xFE}, mcContextChoose},
        {{0x00, 0xFF, 0xFF, 0xFF, 0xFE}, mcContextChoose},
        {{0x0F, 0xFF, 0xFF, 0xFD}, 0x0FFFFFFDu},
    };
    for (const Case& c : cases) {
        const Node act = seq(universal(16), {prim(ctx(0), c.content)});
        ASSERT_EQ(parse(message({transactionRequest(1, {act})})), 1) << lastRun().report;
        EXPECT_EQ(record().transactions[0].request.actions[0]->contextId, c.stored);
    }
}

// A transaction reply may end after its identifier and immAckRequired.
TEST_F(BerMessageReader, ReplyWithoutResult) {
    for (Rule rule : {Rule::definite, Rule::indefinite}) {
        ASSERT_EQ(parse(message({seq(ctx(2), {integer(ctx(0), 4), prim(ctx(1), {})})}), rule), 1) << lastRun().report;
        const mcTtransactionReply& r = record().transactions[0].reply;
        EXPECT_EQ(r.transactionId, 4u);
        EXPECT_EQ(r.immAckRequired, 1u);
        EXPECT_EQ(r.replyKind, mcReplyError);
        EXPECT_EQ(r.errorDescriptor.errorCode, 0u);
    }
}

// An action reply with an error skips its context reply and command replies.
TEST_F(BerMessageReader, ErrorActionReplySkipsTheRest) {
    const Node ar = seq(universal(16), {integer(ctx(0), 2), errorDescriptor(ctx(1), 422),
                                        seq(ctx(2), {integer(ctx(0), 99)}), seq(ctx(3), {seq(ctx(9), {})})});
    ASSERT_EQ(parse(message({seq(ctx(2), {integer(ctx(0), 4), seq(ctx(2), {seq(ctx(1), {ar})})})})), 1)
        << lastRun().report;
    const mcTactionReply& r = *record().transactions[0].reply.replies.actionReplies[0];
    EXPECT_EQ(r.replyKind, mcReplyError);
    EXPECT_EQ(r.errorDescriptor.errorCode, 422u);
}

// A context reply of an action reply that cannot be read goes back to its
// pool at once; the fixture checks every pool after FreeMessage.
TEST_F(BerMessageReader, FailedContextReplyIsGivenBack) {
    const Node ar = seq(universal(16), {integer(ctx(0), 2), seq(ctx(2), {integer(ctx(0), 99)}), seq(ctx(3), {})});
    EXPECT_EQ(parse(message({seq(ctx(2), {integer(ctx(0), 4), seq(ctx(2), {seq(ctx(1), {ar})})})})), 0);
    EXPECT_EQ(failure(), mcBerMsgRange);
    EXPECT_EQ(record().transactions[0].reply.replies.actionReplies[0]->normal.properties, nullptr);
}

TEST_F(BerMessageReader, TerminationIdentifiers) {
    const struct Case {
        const char* name;
        Node tid;
        uint32_t id;
        uint8_t wildcard0;
    } cases[] = {
        {"group A", terminationId(kTermA), 0x2000002Au, 5},
        {"group B", terminationId({0x80, 0x00, 0x00, 0x07}), 0x30000007u, 0},
        {"ROOT", terminationId(Octets(8, 0xFF)), mcTermIdRoot, 0},
        {"all", terminationId({0, 0, 0, 0}, {0xC0 | 31}), mcTermIdAll, 0},
        {"choose", terminationId({0, 0, 0, 0}, {0x40 | 31}), mcTermIdChoose, 0},
        {"last field all", terminationId({0, 3, 0, 0}, {0x80 | 15}), 0x2FFFFFFFu, 3},
        {"untranslatable length", terminationId({1, 2, 3}), mcTermIdRejected, 0},
        {"one zero octet", terminationId({0}), mcTermIdRejected, 0},
        {"six wildcard fields", terminationId({0, 3, 0, 0}, {0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F}), 0x2FFFFFFFu, 3},
    };
    for (const Case& c : cases) {
        const Node triplet = seq(universal(16), {seq(ctx(0), c.tid.children), seq(ctx(1), c.tid.children), integer(ctx(2), 0)});
        const Node act = action(1, {seq(ctx(1), {seq(ctx(2), {triplet})})});
        ASSERT_EQ(parse(message({transactionRequest(1, {act})})), 1) << c.name << lastRun().report;
        const mcTtopologyTriplet& t =
            *record().transactions[0].request.actions[0]->contextRequest.properties->properties[0].topology.triplets[0];
        EXPECT_EQ(t.from.id, c.id) << c.name;
        EXPECT_EQ(t.from.wildcard[0], c.wildcard0) << c.name;
    }
}

// Messages refused with their report, one table for this level.
TEST_F(BerMessageReader, RefusedMessages) {
    const Node okBody = seq(ctx(1), {integer(ctx(0), 1)});
    auto withVersion = [&](Octets version) {
        return seq(universal(16), {seq(ctx(1), {prim(ctx(0), version), ip4MId(1), seq(ctx(2), {seq(ctx(1), {okBody})})})});
    };
    auto withMid = [&](Node mid) { return message({okBody}, mid); };
    auto inAction = [&](std::vector<Node> rest) { return message({transactionRequest(1, {action(1, rest)})}); };
    auto triplet = [&](Octets from) {
        return seq(universal(16), {seq(ctx(0), {prim(ctx(1), from)}), seq(ctx(1), {prim(ctx(1), kTermA)}), integer(ctx(2), 0)});
    };
    auto topology = [&](Node t) { return inAction({seq(ctx(1), {seq(ctx(2), {t})})}); };
    std::vector<Node> elevenTransactions(11, okBody);
    std::vector<Node> sixTriplets(6, triplet(kTermA));
    std::vector<Node> manyActions(151, action(1));
    const struct Case {
        const char* name;
        Octets octets;
        const char* message;
    } cases[] = {
        {"empty input", {}, mcBerMsgExceeded},
        {"outer element not a SEQUENCE", encode(seq(universal(17), {okBody})), "Illegal MEGACO command "},
        {"first inner element primitive", encode(seq(universal(16), {prim(ctx(1), {1})})), "Illegal MEGACO command"},
        {"no Message", encode(seq(universal(16), {seq(ctx(2), {})})), "Illegal MEGACO message item "},
        {"high tag number", {0x3F, 0x00}, mcBerMsgHighTag},
        {"version 100", encode(withVersion({100})), mcBerMsgRange},
        {"device name of 65", encode(withMid(seq(ctx(1), {text(ctx(3), std::string(65, 'a'))}))), "Illegal PathName length"},
        {"MTP address of 5", encode(withMid(seq(ctx(1), {prim(ctx(4), {1, 2, 3, 4, 5})}))), "Illegal MTPAddress length"},
        {"domain name of 64", encode(withMid(seq(ctx(1), {seq(ctx(2), {text(ctx(0), std::string(64, 'd'))})}))),
         "Domain name is too long"},
        {"IPv4 of 3 octets", encode(withMid(seq(ctx(1), {seq(ctx(0), {prim(ctx(0), {1, 2, 3})})}))), "Illegal IP4 Address"},
        {"port beyond 16 bits", encode(withMid(ip4MId(1, 65536))),
         mcBerMsgRange},
        {"MId tag 5", encode(withMid(seq(ctx(1), {prim(ctx(5), {1})}))), "Unexpecter MID Item"},
        {"body tag 2", encode(messageWithBody(seq(ctx(2), {}))), "Illegal message Body Tag"},
        {"transaction tag 4", encode(message({seq(ctx(4), {})})), "Illegal transaction Tag"},
        {"eleventh transaction", encode(message(elevenTransactions)), "To Many transactions"},
        {"ack range backwards",
         encode(message({seq(ctx(3), {seq(universal(16), {integer(ctx(0), 9), integer(ctx(1), 3)})})})), "Illegal range"},
        {"negative transaction id", encode(message({seq(ctx(1), {prim(ctx(0), {0xFF})})})), mcBerMsgRange},
        {"error text beyond the record",
         encode(messageWithBody(errorDescriptor(ctx(0), 400, std::string(mcErrorTextSize, 'x')))),
         "Error description too long"},
        {"error text holding a NUL", encode(messageWithBody(errorDescriptor(ctx(0), 400, std::string("a\0b", 3)))),
         "Illegal Error description"},
        {"domain name holding a NUL",
         encode(withMid(seq(ctx(1), {seq(ctx(2), {text(ctx(0), std::string("a\0b", 3))})}))), "Unexpecter char in domain name"},
        {"device name holding a NUL", encode(withMid(seq(ctx(1), {text(ctx(3), std::string("a\0b", 3))}))),
         "Illegal DeviceName"},
        {"MTP address holding a NUL", encode(withMid(seq(ctx(1), {prim(ctx(4), {'1', 0, '2'})}))), "Illegal MTPAddress"},
        {"error code beyond 16 bits", encode(messageWithBody(errorDescriptor(ctx(0), 65536))), mcBerMsgRange},
        {"empty context request", encode(inAction({seq(ctx(1), {})})), "Empty ContextRequest"},
        {"empty indefinite context request", encode(inAction({withLength(seq(ctx(1), {}), Length::indefinite)})),
         "Empty ContextRequest"},
        {"context request out of order", encode(inAction({seq(ctx(1), {boolean(ctx(1), true), integer(ctx(0), 1)})})),
         "Illegal contextRequest TAG"},
        {"priority 16", encode(inAction({seq(ctx(1), {integer(ctx(0), 16)})})), mcBerMsgRange},
        {"context audit out of order", encode(inAction({seq(ctx(2), {prim(ctx(2), {}), prim(ctx(0), {})})})),
         "Illegal ContextAudit TAG"},
        {"context id that reads as all", encode(message({transactionRequest(1, {action(0x0FFFFFFF)})})),
         "Illegal ContextId value"},
        {"context id that reads as choose", encode(message({transactionRequest(1, {action(0x0FFFFFFE)})})),
         "Illegal ContextId value"},
        {"sixth topology triplet", encode(inAction({seq(ctx(1), {seq(ctx(2), sixTriplets)})})),
         "Too many topology triplets"},
        {"identifier bits the layout drops", encode(topology(triplet({0x01, 0x05, 0x00, 0x2A}))),
         "Illegal TerminationId value"},
        {"identifier field that reads as a wildcard", encode(topology(triplet({0x00, 0xFF, 0x00, 0x2A}))),
         "Illegal TerminationId value"},
        {"identifier of 9 octets", encode(topology(triplet(Octets(9, 1)))), "Illegal TerminationId size"},
        {"151st action", encode(message({transactionRequest(1, manyActions)})), "To Many actions"},
        {"command reply tag 8",
         encode(message({seq(ctx(2), {integer(ctx(0), 4), seq(ctx(2), {seq(ctx(1), {seq(universal(16), {integer(ctx(0), 2),
                                                                                                          seq(ctx(3), {seq(ctx(8), {})})})})})})})),
         "Unknown commandReply token"},
        {"component past its element's end",
         {0x30, 0x0A, 0xA1, 0x08, 0x80, 0x09, 1, 0xA1, 0x03, 0xA0, 0x01, 0x00}, mcBerMsgExceeded},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.octets), 0) << c.name;
        EXPECT_EQ(failure(), c.message) << c.name << ": " << lastRun().report;
    }
}

// Each list at its capacity is read; one more element is refused.
TEST_F(BerMessageReader, Limits) {
    auto repeat = [](size_t n, const Node& node) { return std::vector<Node>(n, node); };
    const Node subtract = seq(universal(16), {seq(ctx(0), {seq(ctx(3), {seq(ctx(0), {terminationId(kTermA)})})})});
    const Node notifyReply = seq(ctx(6), {seq(ctx(0), {terminationId(kTermA)})});
    auto replyWith = [](std::vector<Node> actionReplies) {
        return message({seq(ctx(2), {integer(ctx(0), 4), seq(ctx(2), {seq(ctx(1), std::move(actionReplies))})})});
    };
    const struct Case {
        const char* name;
        std::function<Node(size_t)> build;
        size_t capacity;
        const char* message;
    } cases[] = {
        {"transactions", [&](size_t n) { return message(repeat(n, seq(ctx(1), {integer(ctx(0), 1)}))); }, 10,
         "To Many transactions"},
        {"actions", [&](size_t n) { return message({transactionRequest(1, repeat(n, action(1)))}); }, 150,
         "To Many actions"},
        {"action replies (the pool holds 100)",
         [&](size_t n) { return replyWith(repeat(n, seq(universal(16), {integer(ctx(0), 1), seq(ctx(3), {})}))); }, 100,
         "No available action replies"},
        {"acknowledgements",
         [&](size_t n) { return message({seq(ctx(3), repeat(n, seq(universal(16), {integer(ctx(0), 1)})))}); }, 20,
         "Too much transactionAck Ids"},
        {"command requests",
         [&](size_t n) { return message({transactionRequest(1, {action(1, {seq(ctx(3), repeat(n, subtract))})})}); }, 10,
         "Too many command requests"},
        {"command replies",
         [&](size_t n) { return replyWith({seq(universal(16), {integer(ctx(0), 1), seq(ctx(3), repeat(n, notifyReply))})}); },
         100, "Too many command replies"},
        {"topology triplets",
         [&](size_t n) { return message({transactionRequest(1, {action(1, {seq(ctx(1), {seq(ctx(2), repeat(n, topologyTriplet()))})})})}); },
         5, "Too many topology triplets"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.build(c.capacity)), 1) << c.name << ": " << lastRun().report;
        EXPECT_EQ(parse(c.build(c.capacity + 1)), 0) << c.name;
        EXPECT_EQ(failure(), c.message) << c.name;
    }
}

// errorDescriptorSeen is written on failure too.
TEST_F(BerMessageReader, ErrorDescriptorSeenOnFailure) {
    const Node ar = seq(universal(16), {integer(ctx(0), 2), errorDescriptor(ctx(1), 422)});
    EXPECT_EQ(parse(message({seq(ctx(2), {integer(ctx(0), 4), seq(ctx(2), {seq(ctx(1), {ar})})}), seq(ctx(4), {})})), 0);
    EXPECT_EQ(failure(), "Illegal transaction Tag");
    EXPECT_EQ(errorDescriptorSeen_, 1);
    EXPECT_EQ(parse(Octets{}), 0);
    EXPECT_EQ(errorDescriptorSeen_, 0);
}

// No input (a null pointer or a negative length) is read as empty.
TEST_F(BerMessageReader, NoInput) {
    mcTMegacoMessage& m = record();
    char octets[2] = {0x30, 0x00};
    for (auto [input, length] : {std::pair<char*, int32_t>{nullptr, 0}, {nullptr, 5}, {octets, -1}}) {
        char errorText[mcParseErrorTextSize] = "";
        int32_t seen = 7;
        EXPECT_EQ(mcASN1Parser(&m, input, length, mcVariantDefault, errorText, &binary_, &seen, ksSDPNetIN), 0);
        EXPECT_EQ(mcreadertest::reportMessage(errorText), mcBerMsgExceeded);
        EXPECT_EQ(seen, 0);
    }
    // No error text buffer and no place for errorDescriptorSeen.
    EXPECT_EQ(mcASN1Parser(&m, octets, 2, mcVariantDefault, nullptr, &binary_, nullptr, ksSDPNetIN), 0);
}

// The report gives the line 1 and the column of the octet it stopped at
// (1 plus the octets consumed).
TEST_F(BerMessageReader, ReportPosition) {
    EXPECT_EQ(parse(encode(seq(universal(17), {}))), 0);
    EXPECT_EQ(lastRun().report, mcreadertest::parseReport(1, 3, "Illegal MEGACO command ", '\0'));
}

TEST_F(BerMessageReader, ExhaustedActionPool) {
    std::vector<void*> taken;
    while (void* r = mcCPools::Alloc(mcPoolOf<mcTactionRequest>, 0)) taken.push_back(r);
    EXPECT_EQ(parse(message({transactionRequest(1, {action(1)})})), 0);
    EXPECT_EQ(failure(), "Failed allocating ActionRequest");
    release();
    for (void* r : taken) mcCPools::Release(mcPoolOf<mcTactionRequest>, r, 1);
}

}  // namespace

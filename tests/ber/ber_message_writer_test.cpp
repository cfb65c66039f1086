// The binary encoder's upper levels: the entry and its results, the
// message with its authentication header and sender identity, the body, the
// four transaction kinds, actions with context requests and audits, and the
// shared termination identifier and error descriptor writers.

#include <gtest/gtest.h>

#include <deque>

#include "ber/ber_writers.h"
#include "ber_writer_support.h"
#include "config/termination_id.h"

namespace {

using namespace bertree;
using bertest::blank;
using bertest::encode;
using bertest::Encoded;
using bertest::messageOctets;

// A message record with its lower records kept alive beside it.
struct Message {
    // The record holds raw pointers into the deques below. A deque leaves existing elements in
    // place when it grows at the end, so those pointers stay valid while more records are added. A
    // copy of a Message would still point into the original's deques.
    mcTMegacoMessage m = blank<mcTMegacoMessage>();
    std::deque<mcTactionRequest> actions;
    std::deque<mcTactionReply> replies;
    std::deque<mcTcontextProperties> properties;
    std::deque<mcTtopologyTriplet> triplets;

    Message() {
        m.version = 1;
        m.mId.addressKind = mcMidIp4;
        m.mId.ip4 = 0x0A000001;
        m.bodyKind = mcBodyTransactions;
    }
    // Takes the next free slot and counts it, so transactions go out in the order of the calls.
    // Nothing here checks the array's capacity; the caller must stay within it. The returned
    // reference is for filling in the rest of the chosen kind.
    mcTtransaction& transaction(uint32_t type, uint32_t id) {
        mcTtransaction& t = m.transactions[m.transactionCount++];
        t.transactionType = type;
        t.request.transactionId = id;  // the first field of every kind
        return t;
    }
    // The new record lives in the deque and the transaction gets only its address. The transaction
    // must be a request, because the address and count go into its request part.
    mcTactionRequest& action(mcTtransaction& t, uint32_t contextId) {
        mcTactionRequest& a = actions.emplace_back(blank<mcTactionRequest>());
        a.contextId = contextId;
        t.request.actions[t.request.actionCount++] = &a;
        return a;
    }
    // The kind given here belongs to the action reply alone. The transaction's own reply kind is
    // set to normal, since an error at that level would replace the list of action replies; a test
    // of that case fills the transaction itself.
    mcTactionReply& reply(mcTtransaction& t, uint32_t contextId, uint32_t kind) {
        mcTactionReply& a = replies.emplace_back(blank<mcTactionReply>());
        a.contextId = contextId;
        a.replyKind = kind;
        t.reply.replyKind = mcReplyNormal;
        t.reply.replies.actionReplies[t.reply.replies.actionReplyCount++] = &a;
        return a;
    }
};

// The outer tag 1 is the sender field and the inner tag 0 the chosen address form. A CHOICE has no
// tag of its own, so both tags appear on the wire. The address goes out with its highest octet
// first.
Node midTree() { return seq(ctx(1), {seq(ctx(0), {prim(ctx(0), {10, 0, 0, 1})})}); }

// The outer SEQUENCE around a Message of version 1 from 10.0.0.1.
Node messageTree(Node body, std::vector<Node> before = {}) {
    // Whatever is passed in before, such as an authentication header, precedes the Message
    // element, which is appended last.
    before.push_back(seq(ctx(1), {integer(ctx(0), 1), midTree(), seq(ctx(2), {std::move(body)})}));
    return seq(universal(16), std::move(before));
}

// An action request of context 1 without commands, in its SEQUENCE.
Node emptyActionTree(uint32_t contextId) {
    // The empty element 3 is present even without commands. For context 1 the whole action is 30
    // 05 80 01 01 A3 00, seven octets, a size that fillToSize counts on.
    return seq(universal(16), {integer(ctx(0), contextId), seq(ctx(3), {})});
}

// From the outside in: the transactions body, one transaction of the request kind, then its
// identifier and the list of actions.
Node requestTree(uint32_t id, std::vector<Node> actions) {
    return seq(ctx(1), {seq(ctx(0), {integer(ctx(0), id), seq(ctx(1), std::move(actions))})});
}

// The layout of the same tree depends on the variant, so expectMessage runs each message through
// all three.
constexpr int32_t kVariants[] = {mcVariantDefault, mcVariantTwo, mcVariantCompact};

// Builds the expected octets from the tree independently of the encoder under test. The returned
// length is compared as well as the octets, and the comparison as hex text makes a mismatch
// readable; the encoder's error text is added for a run that failed outright.
void expectMessage(const Message& message, const Node& tree, const char* what) {
    for (const int32_t variant : kVariants) {
        const Encoded e = encode(message.m, variant);
        const Octets expected = messageOctets(tree, variant);
        EXPECT_EQ(e.result, static_cast<int32_t>(expected.size())) << what << ", variant " << variant << ": " << e.error;
        EXPECT_EQ(bertest::hex(e.octets), bertest::hex(expected)) << what << ", variant " << variant;
    }
}

TEST(BerMessageWriter, MinimalMessageHasShortLengthsAndTwoClosingZeros) {
    Message message;
    message.action(message.transaction(mcTransactionRequest, 9998), 1);
    const Encoded e = encode(message.m);
    // Stops the test here on failure, because the next lines index into the output.
    ASSERT_GT(e.result, 0) << e.error;
    // 0x30 is a constructed universal SEQUENCE (0x20 + 16). A second octet below 0x80 is a
    // complete short length, so the Message tag 0xA1 (0x80 + 0x20 + 1) must follow at index 2.
    EXPECT_EQ(e.octets[0], 0x30);
    EXPECT_LT(e.octets[1], 0x80);
    EXPECT_EQ(e.octets[2], 0xA1);
    expectMessage(message, messageTree(requestTree(9998, {emptyActionTree(1)})), "minimal");
}

TEST(BerMessageWriter, AuthenticationHeaderComesFirst) {
    Message message;
    message.action(message.transaction(mcTransactionRequest, 1), 1);
    // The z characters behind the first four octets must not reach the output; the expected tree
    // holds just 1, 2, 3, 4.
    std::memcpy(message.m.auth.spi, "\x01\x02\x03\x04zzzz", 8);
    // This value begins with zero octets, so it has to be copied by length: a string copy would
    // stop at the first one. The encoder likewise must not treat it as text.
    std::memcpy(message.m.auth.sequenceNumber, "\x00\x00\x00\x07zzzz", 8);
    std::memcpy(message.m.auth.authData, "abcdefghijklmnopqrstuvwxyz", 26);
    // Two letters fewer than were stored, so the expected text ends at x: the length field, not
    // the content, decides how much is written.
    message.m.auth.authDataLength = 24;
    const Node auth = seq(ctx(0), {prim(ctx(0), {1, 2, 3, 4}), prim(ctx(1), {0, 0, 0, 7}),
                                   text(ctx(2), "abcdefghijklmnopqrstuvwx")});
    expectMessage(message, messageTree(requestTree(1, {emptyActionTree(1)}), {auth}), "auth");
    // Only the length changes; the header's data stays as it was.
    message.m.auth.authDataLength = 65;
    EXPECT_EQ(bertest::reportMessage(encode(message.m).error), "Illegal authDataLength");
}

TEST(BerMessageWriter, SenderIdentityForms) {
    struct Case {
        const char* what;
        uint32_t kind;
        const char* text;
        uint32_t portPresent;
        Node mid;
    };
    // Port 2944 is stored in every case, but it is expected only where the flag is set and the
    // address form has a place for it. The device name sets the flag and still goes out as bare
    // text, without a port or an inner SEQUENCE.
    const Case cases[] = {
        {"IPv4 with port", mcMidIp4, nullptr, 1,
         seq(ctx(0), {prim(ctx(0), {10, 0, 0, 1}), integer(ctx(1), 2944)})},
        {"domain with port", mcMidDomainName, "<mgc.example>", 1,
         seq(ctx(2), {text(ctx(0), "<mgc.example>"), integer(ctx(1), 2944)})},
        {"domain", mcMidDomainName, "<mgc.example>", 0, seq(ctx(2), {text(ctx(0), "<mgc.example>")})},
        {"MTP", mcMidMtpAddress, "1234", 0, text(ctx(4), "1234")},
        {"device", mcMidDeviceName, "gw7", 1, text(ctx(3), "gw7")},
    };
    for (const Case& c : cases) {
        Message message;
        message.m.mId.addressKind = c.kind;
        if (c.text != nullptr) std::strcpy(message.m.mId.text, c.text);
        else message.m.mId.ip4 = 0x0A000001;
        message.m.mId.portPresent = c.portPresent;
        message.m.mId.port = 2944;
        // A pending transaction carries nothing but its identifier, which keeps the expected tree
        // small around the sender under test.
        message.transaction(mcTransactionPending, 5);
        const Node tree = seq(universal(16),
                              {seq(ctx(1), {integer(ctx(0), 1), seq(ctx(1), {c.mid}),
                                            seq(ctx(2), {seq(ctx(1), {seq(ctx(1), {integer(ctx(0), 5)})})})})});
        expectMessage(message, tree, c.what);
    }
}

TEST(BerMessageWriter, BodiesAndTransactionKinds) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; everything they
        // change is reached through the Message. In m.m the first m is the helper and the second
        // its record.
        void (*fill)(Message&);
        Node body;
    };
    const Case cases[] = {
        {"message error descriptor",
         [](Message& m) {
             m.m.bodyKind = mcBodyErrorDescriptor;
             m.m.errorDescriptor.errorCode = 400;
         },
         seq(ctx(0), {integer(ctx(0), 400)})},
        {"no transactions", [](Message&) {}, seq(ctx(1), {})},
        {"pending", [](Message& m) { m.transaction(mcTransactionPending, 200); },
         seq(ctx(1), {seq(ctx(1), {integer(ctx(0), 200)})})},
        {"reply with immediate acknowledgement and an error",
         [](Message& m) {
             mcTtransaction& t = m.transaction(mcTransactionReply, 7);
             // Expected as an empty element 1: its presence alone carries the flag, and it is left
             // out when the flag is not set, as the later reply cases show.
             t.reply.immAckRequired = 1;
             t.reply.replyKind = mcReplyError;
             t.reply.errorDescriptor.errorCode = 500;
         },
         seq(ctx(1), {seq(ctx(2), {integer(ctx(0), 7), prim(ctx(1), {}),
                                   seq(ctx(2), {seq(ctx(0), {integer(ctx(0), 500)})})})})},
        {"response acknowledgements",
         [](Message& m) {
             mcTtransaction& t = m.transaction(mcTransactionResponseAck, 0);
             t.responseAck.ackCount = 2;
             // Each entry is the first serial number, a flag for the last one, and the last one.
             // The first entry yields 10 and 20. The second has its flag at 0, so only 300 is
             // written and the stored 99 must not appear.
             t.responseAck.acks[0] = {10, 1, 20};
             t.responseAck.acks[1] = {300, 0, 99};
         },
         seq(ctx(1), {seq(ctx(3), {seq(universal(16), {integer(ctx(0), 10), integer(ctx(1), 20)}),
                                   seq(universal(16), {integer(ctx(0), 300)})})})},
        {"action reply of an error",
         [](Message& m) {
             mcTtransaction& t = m.transaction(mcTransactionReply, 8);
             // The transaction reply is normal here and the error sits inside the action reply.
             // The empty list of command replies, element 3, is expected after the error all the
             // same.
             mcTactionReply& r = m.reply(t, 3, mcReplyError);
             r.errorDescriptor.errorCode = 422;
         },
         seq(ctx(1), {seq(ctx(2), {integer(ctx(0), 8),
                                   seq(ctx(2), {seq(ctx(1), {seq(universal(16),
                                                                 {integer(ctx(0), 3),
                                                                  seq(ctx(1), {integer(ctx(0), 422)}),
                                                                  seq(ctx(3), {})})})})})})},
        {"action reply with context properties and no replies",
         [](Message& m) {
             mcTtransaction& t = m.transaction(mcTransactionReply, 8);
             mcTactionReply& r = m.reply(t, 3, mcReplyNormal);
             // The record is kept in the Message rather than in the lambda, because the encoder
             // follows the pointer after the lambda has returned.
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             p.propertyCount = 1;
             p.properties[0].propertyKind = mcCtxPropPriority;
             p.properties[0].priority = 4;
             r.normal.properties = &p;
         },
         seq(ctx(1), {seq(ctx(2), {integer(ctx(0), 8),
                                   seq(ctx(2), {seq(ctx(1), {seq(universal(16),
                                                                 {integer(ctx(0), 3),
                                                                  seq(ctx(2), {integer(ctx(0), 4)}),
                                                                  seq(ctx(3), {})})})})})})},
    };
    for (const Case& c : cases) {
        // A fresh message for every case, so that nothing filled in by one case leaks into the
        // next.
        Message message;
        c.fill(message);
        expectMessage(message, messageTree(c.body), c.what);
    }
}

TEST(BerMessageWriter, ErrorTextIsLeftOutInTheCompactVariant) {
    Message message;
    message.m.bodyKind = mcBodyErrorDescriptor;
    message.m.errorDescriptor.errorCode = 401;
    std::strcpy(message.m.errorDescriptor.errorText, "\"Protocol Error\"");
    const Node withText = seq(ctx(0), {integer(ctx(0), 401), text(ctx(1), "\"Protocol Error\"")});
    // These two variants carry the text with its quotation marks exactly as stored; the compact
    // one, checked afterwards, keeps the code 401 and drops the text element.
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        EXPECT_EQ(bertest::hex(encode(message.m, variant).octets),
                  bertest::hex(messageOctets(messageTree(withText), variant)));
    }
    EXPECT_EQ(bertest::hex(encode(message.m, mcVariantCompact).octets),
              bertest::hex(messageOctets(messageTree(seq(ctx(0), {integer(ctx(0), 401)})), mcVariantCompact)));
}

// Identifiers are unsigned, but a BER INTEGER is signed, so a value with its top bit set needs a
// leading zero octet: 0xFFFFFFFE becomes 00 FF FF FF FE. 0x12345 fits in 01 23 45 without one. The
// named value for all contexts and a plain 0xFFFFFFFF must give the same octets.
TEST(BerMessageWriter, ContextIdentifiers) {
    const struct {
        uint32_t stored;
        Octets wire;
    } cases[] = {
        {mcContextNull, {0x00}},
        {mcContextAll, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {mcContextChoose, {0x00, 0xFF, 0xFF, 0xFF, 0xFE}},
        {0xFFFFFFFFu, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x12345, {0x01, 0x23, 0x45}},
    };
    for (const auto& c : cases) {
        // The writer is called directly and yields the content octets alone; the tag and the
        // length are not part of the comparison.
        const bertest::Written w = bertest::run(
            [&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteContextId(c.stored, ctx, size); });
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(c.wire)) << c.stored;
    }
}

// Termination identifier 0x2000002A with level 5: octets 00 05 00 2A.
mcTterminationId termA(uint32_t value = 42) {
    // The braces zero the remaining wildcard entries, so only the first level is set. A call with
    // 7 gives octets 00 05 00 07.
    mcTterminationId t{};
    t.id = 0x20000000u | value;
    t.wildcard[0] = 5;
    return t;
}
// The wildcard list, element 0, is present even when it is empty; the identifier octets follow as
// element 1.
Node termContent(Octets id, std::vector<Node> wildcards = {}) {
    return seq(universal(16), {seq(ctx(0), std::move(wildcards)), prim(ctx(1), std::move(id))});
}

TEST(BerMessageWriter, ContextRequestInFixedOrderAndContextAudit) {
    Message message;
    mcTactionRequest& a = message.action(message.transaction(mcTransactionRequest, 1), 2);
    mcTcontextProperties& p = message.properties.emplace_back(blank<mcTcontextProperties>());
    mcTtopologyTriplet& triplet = message.triplets.emplace_back();
    triplet = {termA(), termA(7), mcTopologyOneway};
    // The entries are stored as topology, emergency, priority, while the expected element has
    // priority, emergency, topology. The output order therefore comes from the element's
    // definition and not from the order of the array.
    p.propertyCount = 3;
    p.properties[0].propertyKind = mcCtxPropTopology;
    p.properties[0].topology.tripletCount = 1;
    p.properties[0].topology.triplets[0] = &triplet;
    p.properties[1].propertyKind = mcCtxPropEmergency;
    p.properties[2].propertyKind = mcCtxPropPriority;
    p.properties[2].priority = 15;
    a.hasContextRequest = 1;
    a.contextRequest.properties = &p;
    a.contextRequest.hasContextAudit = 1;
    a.contextRequest.contextAudit.count = 2;
    // Each audited item becomes an empty element whose tag names it: priority is element 0 and
    // topology element 2. The items have no values, since an audit only asks for them.
    a.contextRequest.contextAudit.items[0] = mcCtxAuditPriority;
    a.contextRequest.contextAudit.items[1] = mcCtxAuditTopology;
    // The two terminations of a triplet carry tags 0 and 1 in place of the SEQUENCE tag used in
    // termContent. The one-way direction goes out as 2.
    const Node topology =
        seq(ctx(2), {seq(universal(16), {seq(ctx(0), {seq(ctx(0), {}), prim(ctx(1), {0, 5, 0, 42})}),
                                         seq(ctx(1), {seq(ctx(0), {}), prim(ctx(1), {0, 5, 0, 7})}),
                                         integer(ctx(2), 2)})});
    const Node action = seq(universal(16), {integer(ctx(0), 2),
                                            seq(ctx(1), {integer(ctx(0), 15), boolean(ctx(1), true), topology}),
                                            seq(ctx(2), {prim(ctx(0), {}), prim(ctx(2), {})}),
                                            seq(ctx(3), {})});
    expectMessage(message, messageTree(requestTree(1, {action})), "context request");

    // A context audit without properties: no contextRequest element (an
    // empty one would not be read back).
    a.contextRequest.properties = nullptr;
    // The flag hasContextRequest is still 1, and the audit keeps its own element 2, so leaving out
    // the properties must not take the audit with it.
    const Node auditOnly = seq(universal(16), {integer(ctx(0), 2),
                                               seq(ctx(2), {prim(ctx(0), {}), prim(ctx(2), {})}),
                                               seq(ctx(3), {})});
    expectMessage(message, messageTree(requestTree(1, {auditOnly})), "context audit only");

    // Properties without entries (a request read with emergency off): no
    // contextRequest element either.
    p.propertyCount = 0;
    // The three entries are still in the record; the count of 0 alone makes them absent.
    a.contextRequest.properties = &p;
    expectMessage(message, messageTree(requestTree(1, {auditOnly})), "context request without properties");
}

TEST(BerMessageWriter, TerminationIdentifiers) {
    struct Case {
        const char* what;
        mcTterminationId id;
        Node content;
    };
    // Starts from a group A identifier and then replaces the level, so both the level and the
    // number ask for all.
    mcTterminationId all = termA(mcTermIdAllUntagged);
    all.wildcard[0] = 0xFF;
    // The length of the identifier depends on the case: four octets for the ordinary and wildcard
    // ones, eight octets of 0xFF for the root, and a single zero for the one that was not
    // translated. The wildcard octets come to 0xD7 and 0x5F, each beside an identifier of four
    // zeros.
    const Case cases[] = {
        {"group A", termA(), termContent({0, 5, 0, 42})},
        {"group B", {0x30000007u, {0, 0, 0, 0}}, termContent({0x80, 0, 0, 7})},
        {"root", {mcTermIdRoot, {0, 0, 0, 0}}, termContent(Octets(8, 0xFF))},
        {"all levels all", all, termContent({0, 0, 0, 0}, {prim(universal(4), {0x80 + 0x40 + 23})})},
        {"whole-identifier choose", {0xF0000000u | mcTermIdChooseUntagged, {0, 0, 0, 0}},
         termContent({0, 0, 0, 0}, {prim(universal(4), {0x40 + 31})})},
        {"not translated", {0xF0000000u | mcTermIdNotTranslated, {0, 0, 0, 0}}, termContent({0})},
    };
    for (const Case& c : cases) {
        // A list of one entry, so the output is exactly one SEQUENCE as termContent builds it.
        const bertest::Written w = bertest::run([&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteTerminationIdList(&c.id, 1, ctx, size);
        });
        EXPECT_EQ(w.ok, 1) << c.what << w.error;
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(encode(c.content))) << c.what;
    }
}

// ---- failures ------------------------------------------------------------------------

TEST(BerMessageWriter, IllegalValuesFailWithTheirReport) {
    struct Case {
        const char* what;
        // Receives a message that would encode, with one request transaction holding one action of
        // context 1. The cases may therefore use transactions[0] and actions.front() and break a
        // single thing.
        void (*spoil)(Message&);
        const char* message;
    };
    const Case cases[] = {
        {"sender kind", [](Message& m) { m.m.mId.addressKind = 4; }, "Unexpecter MID Item"},
        {"body kind", [](Message& m) { m.m.bodyKind = 2; }, "Illegal message Body Tag"},
        {"transaction kind", [](Message& m) { m.m.transactions[0].transactionType = 4; },
         "Illegal transaction Tag"},
        {"transaction count", [](Message& m) { m.m.transactionCount = 11; }, "Too many transactions"},
        {"transaction result",
         [](Message& m) {
             // Turns the prepared request into a reply before giving it a result kind outside the
             // known ones, so that the check on the result is reached.
             m.m.transactions[0].transactionType = mcTransactionReply;
             m.m.transactions[0].reply.replyKind = 2;
         },
         "Unexpected transactionResult TAG"},
        {"action reply kind",
         [](Message& m) {
             m.m.transactions[0].transactionType = mcTransactionReply;
             m.reply(m.m.transactions[0], 1, 2);
         },
         "Illegal action reply"},
        {"two priorities, of which the request carries one",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             // The element has room for one priority. Both values are within range, so only the
             // repetition can cause the failure.
             p.propertyCount = 2;
             p.properties[0].propertyKind = mcCtxPropPriority;
             p.properties[0].priority = 3;
             p.properties[1].propertyKind = mcCtxPropPriority;
             p.properties[1].priority = 2;
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Repeated context property"},
        {"context attributes, which have no binary element",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             p.propertyCount = 1;
             p.properties[0].propertyKind = mcCtxPropAttributes;
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Context attributes cannot be encoded"},
        {"untranslatable termination identifier",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             mcTtopologyTriplet& triplet = m.triplets.emplace_back();
             // The first termination is valid, which places the failure at the second one.
             // Contrast the not-translated identifier in TerminationIdentifiers, which is written
             // without failing.
             triplet = {termA(), {0x70000011u, {1, 0, 0, 0}}, 0};  // a text template's kind
             p.propertyCount = 1;
             p.properties[0].topology.tripletCount = 1;
             p.properties[0].topology.triplets[0] = &triplet;
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Failed translating terminationId"},
        {"sixth topology triplet, which the binary reader refuses",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             p.propertyCount = 1;
             // All six pointers are filled with valid triplets below, so the count is the only
             // thing wrong and no missing record can be reported instead.
             p.properties[0].topology.tripletCount = 6;
             for (int i = 0; i < 6; ++i) {
                 mcTtopologyTriplet& triplet = m.triplets.emplace_back();
                 triplet = {termA(), termA(), 0};
                 p.properties[0].topology.triplets[i] = &triplet;
             }
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Too many topology triplets"},
        {"negative version", [](Message& m) { m.m.version = -1; }, "Illegal version"},
        {"version 100", [](Message& m) { m.m.version = 100; }, "Illegal version"},
        {"error code above 65535",
         [](Message& m) {
             m.m.bodyKind = mcBodyErrorDescriptor;
             // One more than 0xFFFF, the first value that does not fit in 16 bits.
             m.m.errorDescriptor.errorCode = 65536;
         },
         "Illegal error code"},
        {"priority above 15",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             p.propertyCount = 1;
             p.properties[0].propertyKind = mcCtxPropPriority;
             // The first value past the limit; 15 itself is encoded in the context request test.
             p.properties[0].priority = 16;
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Illegal priority"},
        {"topology direction above oneway",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             mcTtopologyTriplet& triplet = m.triplets.emplace_back();
             // One more than the one-way direction, which is written as 2.
             triplet = {termA(), termA(), 3};
             p.propertyCount = 1;
             p.properties[0].topology.tripletCount = 1;
             p.properties[0].topology.triplets[0] = &triplet;
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Illegal topology direction"},
        {"missing action record",
         [](Message& m) { m.m.transactions[0].request.actions[0] = nullptr; }, "Missing record"},
        // Context attributes have no element: left out, they would change
        // the request and leave an empty ContextRequest the reader refuses.
        {"context attributes",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             p.propertyCount = 2;
             p.properties[0].propertyKind = mcCtxPropPriority;
             p.properties[0].priority = 1;
             // Unlike the earlier attributes case there is a valid priority beside it, so the
             // request would not be empty without the attributes. The encoder must still fail
             // instead of dropping them silently.
             p.properties[1].propertyKind = mcCtxPropAttributes;
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Context attributes cannot be encoded"},
        {"context property kind 4",
         [](Message& m) {
             mcTcontextProperties& p = m.properties.emplace_back(blank<mcTcontextProperties>());
             p.propertyCount = 1;
             p.properties[0].propertyKind = 4;
             m.actions.front().hasContextRequest = 1;
             m.actions.front().contextRequest.properties = &p;
         },
         "Illegal context property"},
        // The reader takes an MTP address of 2 to 4 octets.
        {"MTP address of one character",
         [](Message& m) {
             m.m.mId.addressKind = mcMidMtpAddress;
             // With the five-character case below this brackets the accepted range from both
             // sides; SenderIdentityForms encodes the four characters 1234.
             std::strcpy(m.m.mId.text, "1");
         },
         "Illegal MTPAddress length"},
        {"MTP address of five characters",
         [](Message& m) {
             m.m.mId.addressKind = mcMidMtpAddress;
             std::strcpy(m.m.mId.text, "102aB");
         },
         "Illegal MTPAddress length"},
    };
    for (const Case& c : cases) {
        Message message;
        // This must come before the spoiling, because several cases change the transaction or the
        // action made here.
        message.action(message.transaction(mcTransactionRequest, 1), 1);
        c.spoil(message);
        const Encoded e = encode(message.m);
        // The result must be -1 and not 0, which is the result when only the closing zeros cross
        // the size limit.
        EXPECT_EQ(e.result, -1) << c.what;
        EXPECT_EQ(bertest::reportMessage(e.error), c.message) << c.what << ": " << e.error;
    }
}

TEST(BerMessageWriter, TextConfigurationHasNoBinaryIdentifiers) {
    ksTParseUtilData text{};
    ASSERT_EQ(mcParseUtilsInitABNFData(&text, "tr/*", "ep/*/*", "ds/*", "conf/audpool*/*",
                                       "BCT/audpool*/*", "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*"),
              0);
    // The cast gives both entries the same type, which the braced list needs. A missing
    // configuration must end in the same report as one of the text kind.
    for (ksTParseUtilData* config : {&text, static_cast<ksTParseUtilData*>(nullptr)}) {
        const bertest::Written w = bertest::run([&](mcTSynthContext* ctx, int32_t* size) {
            ctx->config = config;
            // The same identifier is written as 00 05 00 2A in the other tests, so only the
            // configuration can make it fail here.
            const mcTterminationId id = termA();
            return mcBerWriteTerminationIdContent(&id, ctx, size);
        });
        EXPECT_EQ(w.ok, 0);
        EXPECT_EQ(bertest::reportMessage(w.error), "Failed translating terminationId");
    }
}

// ---- the 6000-octet limit through the entry ----------------------------------------

// A message of transactions of context-only actions whose output (outer
// element and the two closing zeros, outside the compact variant) takes
// exactly total octets: actions are added while they fit, then context
// identifiers are widened (1 to 5 octets) by what is left. Every element
// above an action is then indefinite, so a wider identifier adds its octets
// and nothing else.
void fillToSize(Message& message, int total) {
    // The smallest convenient value for each content length from one to five octets. From 0x80 on,
    // each has the top bit of its highest octet set and so needs a leading zero: 0x80 is written
    // as 00 80, two octets.
    static const uint32_t kWidths[] = {1, 0x80, 0x8000, 0x800000, 0x80000000u};
    std::vector<std::vector<int>> widths;  // per transaction, per action
    // Measures the reference tree for the current widths. It shares no code with the encoder call
    // under test, and it is used both to derive the constants below and to confirm the final size.
    auto treeSize = [&] {
        std::vector<Node> transactions;
        for (const auto& t : widths) {
            std::vector<Node> actions;
            for (const int w : t) actions.push_back(emptyActionTree(kWidths[w - 1]));
            transactions.push_back(seq(ctx(0), {integer(ctx(0), 1), seq(ctx(1), actions)}));
        }
        return static_cast<int>(messageOctets(messageTree(seq(ctx(1), transactions)), 0).size());
    };
    // Sizes once every level above the actions is indefinite: a fixed part,
    // a part per transaction and 6 octets and the identifier per action.
    widths = {std::vector<int>(mcMaxActions, 1)};
    // With F fixed octets, P per transaction and M actions of 7 octets, one transaction takes F +
    // P + 7M and two take F + 2P + 14M. Their difference less 7M is P, and one less P and 7M is F.
    // Full transactions are used so that the levels above the actions are already indefinite.
    const int one = treeSize();
    widths.push_back(std::vector<int>(mcMaxActions, 1));
    const int perTransaction = treeSize() - one - 7 * mcMaxActions;
    const int fixed = one - perTransaction - 7 * mcMaxActions;
    widths.clear();
    int size = fixed;
    // A transaction is opened only if at least one action fits in it as well, so none stays empty.
    while (size + perTransaction + 7 <= total) {
        widths.emplace_back();
        size += perTransaction;
        while (widths.back().size() < mcMaxActions && size + 7 <= total) {
            widths.back().push_back(1);
            size += 7;
        }
    }
    // Hands out the octets that are left, at most four to an action, starting from the first. With
    // 6 left, the first action goes from width 1 to 5 and the second from 1 to 3.
    for (auto& t : widths)
        for (int& w : t)
            while (w < 5 && size < total) ++w, ++size;
    // On a mismatch this returns from the helper only, before any transaction is added; the
    // calling test records the failure and runs on.
    ASSERT_EQ(treeSize(), total);
    for (const auto& t : widths) {
        // The identifier 1 is the one used in treeSize. Together with the same widths it makes the
        // encoded message as long as the measured tree.
        mcTtransaction& tr = message.transaction(mcTransactionRequest, 1);
        for (const int w : t) message.action(tr, kWidths[w - 1]);
    }
}

TEST(BerMessageWriter, LimitOfSixThousandOctets) {
    // The compact variant is left out because it has no closing zeros, and the results below
    // depend on them.
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        Message exact;
        fillToSize(exact, 6000);
        const Encoded e = encode(exact.m, variant);
        EXPECT_EQ(e.result, 6000) << e.error;
        // Must hold before the last four octets are taken from the end.
        ASSERT_EQ(e.octets.size(), 6000u);
        // Indefinite outer element: its end-of-contents and the two closing zeros.
        EXPECT_EQ(e.octets[1], 0x80);
        EXPECT_EQ(bertest::hex(Octets(e.octets.end() - 4, e.octets.end())), "00 00 00 00");

        // One more octet: the closing zeros cross the limit, 0; further
        // octets make the content cross it, -1.
        Message over;
        // Less the two closing zeros this is 5999 octets, which still fit; adding the zeros passes
        // 6000. The result is 0, yet the error text is set as for a full failure.
        fillToSize(over, 6001);
        const Encoded o = encode(over.m, variant);
        EXPECT_EQ(o.result, 0) << "the closing zeros are the octets that cross";
        EXPECT_EQ(o.error, "\"Response exceeded maximum transport PDU\"");

        Message further;
        // Less the closing zeros 6003 octets remain, so the limit is crossed while the content
        // itself is being written.
        fillToSize(further, 6005);
        const Encoded f = encode(further.m, variant);
        EXPECT_EQ(f.result, -1);
        EXPECT_EQ(f.error, "\"Response exceeded maximum transport PDU\"");
    }
}

}  // namespace

namespace {

TEST(BerMessageWriter, CommandsAndCommandRepliesInTheirActions) {
    Message message;
    mcTactionRequest& a = message.action(message.transaction(mcTransactionRequest, 1), 5);
    // A local record is enough, as it outlives the encode calls below. Both command slots point to
    // it, so the expected list holds the same request twice.
    mcTcommandRequest command = blank<mcTcommandRequest>();
    command.commandKind = mcCommandSubtract;
    command.subtract.terminationId = termA();
    // Both flags become empty elements behind the command, tag 1 for optional and tag 2 for the
    // wildcard return.
    command.optional = 1;
    command.wildcardReturn = 1;
    a.hasCommands = 1;
    a.commandCount = 2;
    a.commands[0] = &command;
    a.commands[1] = &command;
    // The command's tag 3 encloses its termination list, element 0, which holds one full
    // identifier SEQUENCE.
    const Node subtract = seq(ctx(3), {seq(ctx(0), {termContent({0, 5, 0, 42})})});
    const Node request = seq(universal(16), {seq(ctx(0), {subtract}), prim(ctx(1), {}), prim(ctx(2), {})});
    const Node action = seq(universal(16), {integer(ctx(0), 5), seq(ctx(3), {request, request})});
    expectMessage(message, messageTree(requestTree(1, {action})), "commands");

    // hasCommands 0: the commandRequests element stays empty whatever the count.
    a.hasCommands = 0;
    expectMessage(message, messageTree(requestTree(1, {emptyActionTree(5)})), "no commands");

    Message replyMessage;
    mcTactionReply& r = replyMessage.reply(replyMessage.transaction(mcTransactionReply, 2), 5, mcReplyNormal);
    mcTcommandReplys reply = blank<mcTcommandReplys>();
    reply.replyKind = mcCmdReplyAmm;
    reply.amm.ammKind = mcAmmSubtract;
    reply.amm.terminationId = termA();
    r.normal.commandReplyCount = 2;
    r.normal.commandReplies[0] = &reply;
    r.normal.commandReplies[1] = &reply;
    const Node subtractReply = seq(ctx(3), {seq(ctx(0), {termContent({0, 5, 0, 42})})});
    // The replies stand directly in element 3, without the SEQUENCE that surrounds each command
    // request above.
    const Node replyAction = seq(universal(16), {integer(ctx(0), 5), seq(ctx(3), {subtractReply, subtractReply})});
    expectMessage(replyMessage,
                  messageTree(seq(ctx(1), {seq(ctx(2), {integer(ctx(0), 2), seq(ctx(2), {seq(ctx(1), {replyAction})})})})),
                  "command replies");

    // Both slots share this record, so the change reaches the first reply already and the encoder
    // stops there.
    reply.replyKind = 4;
    EXPECT_EQ(bertest::reportMessage(encode(replyMessage.m).error), "Illegal commandReply kind");
    // The kind is made valid again before encoding. Otherwise the first reply would fail on its
    // kind and the empty second slot would never be reached.
    r.normal.commandReplies[1] = nullptr;
    reply.replyKind = mcCmdReplyAmm;
    EXPECT_EQ(bertest::reportMessage(encode(replyMessage.m).error), "Missing record");
}

}  // namespace

namespace {

TEST(BerMessageWriter, FailuresWithoutAnErrorTextBuffer) {
    static bertest::Buffer buffer;
    Message message;
    // The illegal sender kind makes the encoder report an error with nowhere to put the text; it
    // must still return -1.
    message.m.mId.addressKind = 9;
    EXPECT_EQ(mcASN1Encoder(&message.m, buffer.out(), 0, nullptr, bertest::binaryConfig()), -1);
    Message big;
    // The second failure comes from the size limit, a different place from the first, and again
    // has no text buffer to report into.
    fillToSize(big, 6005);
    EXPECT_EQ(mcASN1Encoder(&big.m, buffer.out(), 0, nullptr, bertest::binaryConfig()), -1);
    // Both failed runs wrote to the same buffer, so one check at the end covers them both.
    EXPECT_TRUE(buffer.guardIntact());
}

}  // namespace

// The call flow of examples/ in the binary encoding, read whole in every
// length rule and cut short at every octet.

#include "ber/ber_call_flow.h"
#include "ber/ber_reader_support.h"
#include "tools/record_json.h"

namespace {

using namespace bertest;

class BerCallFlow : public BerReaderTest {};

TEST_F(BerCallFlow, EveryMessageReadsTheSameInEveryLengthRule) {
    int index = 0;
    for (const Node& message : callFlow()) {
        ASSERT_EQ(parse(message), 1) << "message " << index << ": " << lastRun().report;
        const std::string expected = mcjson::messageToJsonText(record());
        for (Rule rule : {Rule::indefinite, Rule::writer, Rule::compact}) {
            ASSERT_EQ(parse(message, rule), 1) << "message " << index << " rule " << int(rule) << ": " << lastRun().report;
            EXPECT_EQ(mcjson::messageToJsonText(record()), expected) << "message " << index << " rule " << int(rule);
        }
        ++index;
    }
}

TEST_F(BerCallFlow, Contents) {
    ASSERT_EQ(parse(serviceChange9998()), 1);
    const mcTcommandRequest& sc = *record().transactions[0].request.actions[0]->commands[0];
    ASSERT_EQ(sc.commandKind, mcCommandServiceChange);
    EXPECT_EQ(sc.serviceChange.terminationId.id, mcTermIdRoot);
    ASSERT_EQ(sc.serviceChange.parms.count, 3u);
    EXPECT_EQ(sc.serviceChange.parms.items[1].address.port, 55555);

    ASSERT_EQ(parse(notify10000()), 1) << lastRun().report;
    const mcTcommandRequest& n = *record().transactions[0].request.actions[0]->commands[0];
    ASSERT_EQ(n.commandKind, mcCommandNotify);
    EXPECT_EQ(n.notify.terminationId.id, 0x2000115Cu);  // field 1, last field 4444
    EXPECT_EQ(n.notify.observedEvents.requestId, 2222u);
    ASSERT_EQ(n.notify.observedEvents.count, 1u);
    EXPECT_EQ(n.notify.observedEvents.items[0].timestampDate, 19990729u);

    ASSERT_EQ(parse(add10003()), 1) << lastRun().report;
    const mcTactionRequest& a = *record().transactions[0].request.actions[0];
    EXPECT_EQ(a.contextId, mcContextChoose);
    ASSERT_EQ(a.commandCount, 2u);
    EXPECT_EQ(a.commands[1]->amm.terminationId.id & 0x0FFFFFFFu, mcTermIdChooseNorm);

    ASSERT_EQ(parse(addReply10003()), 1) << lastRun().report;
    const mcTactionReply& r = *record().transactions[0].reply.replies.actionReplies[0];
    EXPECT_EQ(r.contextId, 2000u);
    ASSERT_EQ(r.normal.commandReplyCount, 2u);
    ASSERT_EQ(r.normal.commandReplies[1]->amm.auditReturn.count, 1u);
    EXPECT_EQ(r.normal.commandReplies[1]->amm.auditReturn.items[0]->parameterKind, mcArMedia);
}

// Each prefix in an allocation of exactly its size: a failure with one
// report, nothing read past the end, every record given back.
TEST_F(BerCallFlow, EveryPrefixFails) {
    for (const Node& message : callFlow()) {
        for (Rule rule : {Rule::definite, Rule::indefinite}) {
            const Octets whole = encode(message, rule);
            mcreadertest::expectEveryPrefixFails(bytes(whole), [&](std::string_view prefix) {
                return parse(Octets(prefix.begin(), prefix.end()));
            });
        }
    }
}

}  // namespace

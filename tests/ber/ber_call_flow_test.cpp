// The call flow of examples/ in the binary encoding, read whole in every
// length rule and cut short at every octet.

#include <algorithm>
#include <cstring>
#include <memory>

#include "ber/ber_call_flow.h"
#include "ber/ber_reader_support.h"
#include "model/message_reuse.h"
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

// Every octet of each message replaced by a few values: each read gives a
// result with one report or none, leaves the input as it was and gives
// every record back (the fixture's checks), whatever the octet became.
TEST_F(BerCallFlow, EveryChangedOctetReadsOrFailsCleanly) {
    int reads = 0, failures = 0;
    for (const Node& message : callFlow()) {
        for (Rule rule : {Rule::definite, Rule::indefinite}) {
            const Octets whole = encode(message, rule);
            for (size_t i = 0; i < whole.size(); ++i) {
                for (uint8_t value : {uint8_t{0x00}, uint8_t{0x1F}, uint8_t{0x80}, uint8_t{0xFF},
                                      static_cast<uint8_t>(whole[i] + 1)}) {
                    if (value == whole[i]) continue;
                    Octets changed = whole;
                    changed[i] = value;
                    failures += parse(changed) == 0;
                    ++reads;
                }
            }
        }
    }
    EXPECT_GT(reads, 5000);
    EXPECT_GT(failures, reads / 2);
}

// After any read, FreeMessage and mcClearMessage leave the record as a full
// clear would: every prefix of every message, and the whole message, read
// into one reused record.
TEST_F(BerCallFlow, ClearAfterAnyReadLeavesTheRecordZero) {
    const auto message = std::make_unique<mcTMegacoMessage>();
    std::memset(message.get(), 0, sizeof *message);
    const auto entry = [this](mcTMegacoMessage* m, char* in, int32_t n, char* err) {
        int32_t seen = 0;
        return mcASN1Parser(m, in, n, mcVariantDefault, err, &binary_, &seen, ksSDPNetIN);
    };
    for (const Node& node : callFlow()) {
        for (Rule rule : {Rule::definite, Rule::indefinite}) {
            const std::string whole = bytes(encode(node, rule));
            for (size_t cut = 1; cut <= whole.size(); ++cut) {
                const mcreadertest::PoolBalance before;
                const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
                    message.get(), std::string_view(whole.data(), cut), InputForm::octets, entry);
                mcCPools::FreeMessage(message.get());
                before.expectRestored("cut");
                mcClearMessage(message.get());
                const unsigned char* b = reinterpret_cast<const unsigned char*>(message.get());
                const size_t nonzero = std::find_if(b, b + sizeof *message, [](unsigned char x) { return x != 0; }) - b;
                EXPECT_EQ(nonzero, sizeof *message) << "cut at " << cut << ": " << run.report;
            }
        }
    }
}

}  // namespace

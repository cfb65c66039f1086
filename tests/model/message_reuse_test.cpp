// mcClearMessage leaves a record as a full clear would, after any parse.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz_invariants/message_corpus.h"
#include "model/message_reuse.h"
#include "text/parser/parser_test_support.h"

namespace {

// Offset of the first nonzero byte of the record, or -1.
long firstNonzeroByte(const mcTMegacoMessage& message) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&message);
    for (size_t i = 0; i < sizeof message; ++i)
        if (bytes[i] != 0) return static_cast<long>(i);
    return -1;
}

// Every corpus message, and prefixes of it that fail at many different
// places, is read into a record reused from the previous read; after
// FreeMessage and mcClearMessage the record is all zeros again.
TEST(MessageReuse, ClearAfterAnyParseLeavesTheRecordAsAFullClearWould) {
    corpus::PoolsRestorer restore;
    ksTParseUtilData config = corpus::configuration();
    mcCPools::Init(100, 1);
    const auto message = std::make_unique<mcTMegacoMessage>();
    std::memset(message.get(), 0, sizeof *message);
    int reads = 0, successes = 0;
    const auto readAndClear = [&](const corpus::Message& m, size_t length) {
        int seen = 0;
        const mcreadertest::PoolBalance before;
        const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
            message.get(), std::string_view(m.text.data(), length), mcreadertest::InputForm::text,
            mcParserEntry(&config, &seen));
        successes += run.result;
        ++reads;
        mcCPools::FreeMessage(message.get());
        before.expectRestored(m.name);
        mcClearMessage(message.get());
        EXPECT_EQ(firstNonzeroByte(*message), -1) << m.name << " cut at " << length << ": " << run.report;
    };
    for (const corpus::Message& m : corpus::load()) {
        const size_t length = m.text.size() - 1;
        for (size_t cut = 0; cut < length; ++cut) readAndClear(m, cut);
        readAndClear(m, length);
    }
    EXPECT_GT(reads, 1000);
    EXPECT_GT(successes, 100);
}

// What the clear covers when the record does not come from a parse: the
// header, the authentication header and the counted transactions (with none
// counted, the error descriptor's storage in the first); a transaction count
// past the capacity clears every transaction, and so does a kind no parser
// stores (the pattern's).
TEST(MessageReuse, ClearCoversTheCountedTransactionsAndOneMore) {
    const auto message = std::make_unique<mcTMegacoMessage>();
    struct Case {
        uint32_t transactionCount;
        size_t firstKept;  // offset, from the first transaction, of the first byte left as it was
    } cases[] = {{0, sizeof(mcTerrorDescriptor)},
                 {1, sizeof(mcTtransaction)},
                 {3, 3 * sizeof(mcTtransaction)},
                 {10, sizeof(mcTMegacoMessage::transactions)},
                 {11, sizeof(mcTMegacoMessage::transactions)},
                 {0xA5A5A5A5u, sizeof(mcTMegacoMessage::transactions)}};
    for (const Case& c : cases) {
        std::memset(message.get(), 0xA5, sizeof *message);
        message->transactionCount = c.transactionCount;
        mcClearMessage(message.get());
        EXPECT_EQ(message->version, 0) << c.transactionCount;
        EXPECT_EQ(message->transactionCount, 0u) << c.transactionCount;
        EXPECT_EQ(message->auth.authDataLength, 0) << c.transactionCount;
        EXPECT_EQ(message->auth.spi[0], 0) << c.transactionCount;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(message->transactions);
        for (size_t i = 0; i < sizeof(mcTMegacoMessage::transactions); ++i)
            ASSERT_EQ(bytes[i], i < c.firstKept ? 0 : 0xA5) << "count " << c.transactionCount << " byte " << i;
    }
}

// Within a transaction the clear covers what its kind and counts say is in
// use; a count past its array's capacity covers the whole transaction.
TEST(MessageReuse, ClearCoversWhatEachTransactionKindUses) {
    const auto message = std::make_unique<mcTMegacoMessage>();
    constexpr size_t kWhole = sizeof(mcTtransaction);
    constexpr size_t kActions = offsetof(mcTtransaction, request.actions);
    constexpr size_t kReplies = offsetof(mcTtransaction, reply.replies.actionReplies);
    constexpr size_t kAcks = offsetof(mcTtransaction, responseAck.acks);
    constexpr size_t kErrorEnd = offsetof(mcTtransaction, reply.errorDescriptor) + sizeof(mcTerrorDescriptor);
    struct Case {
        const char* what;
        void (*set)(mcTtransaction&);
        size_t firstKept;
    } cases[] = {
        {"request, no actions", [](mcTtransaction& t) { t.transactionType = mcTransactionRequest; t.request.actionCount = 0; }, kActions},
        {"request, 3 actions", [](mcTtransaction& t) { t.transactionType = mcTransactionRequest; t.request.actionCount = 3; }, kActions + 3 * sizeof(void*)},
        {"request, full", [](mcTtransaction& t) { t.transactionType = mcTransactionRequest; t.request.actionCount = mcMaxActions; }, kActions + mcMaxActions * sizeof(void*)},
        {"request, count past capacity", [](mcTtransaction& t) { t.transactionType = mcTransactionRequest; t.request.actionCount = mcMaxActions + 1; }, kWhole},
        {"reply, 2 action replies", [](mcTtransaction& t) { t.transactionType = mcTransactionReply; t.reply.replyKind = mcReplyNormal; t.reply.replies.actionReplyCount = 2; }, kReplies + 2 * sizeof(void*)},
        {"reply, count past capacity", [](mcTtransaction& t) { t.transactionType = mcTransactionReply; t.reply.replyKind = mcReplyNormal; t.reply.replies.actionReplyCount = 0xA5A5A5A5u; }, kWhole},
        {"reply, error", [](mcTtransaction& t) { t.transactionType = mcTransactionReply; t.reply.replyKind = mcReplyError; }, kErrorEnd},
        {"reply, unknown kind", [](mcTtransaction& t) { t.transactionType = mcTransactionReply; t.reply.replyKind = 7; }, kWhole},
        {"pending", [](mcTtransaction& t) { t.transactionType = mcTransactionPending; }, offsetof(mcTtransaction, pending.transactionId) + 4},
        {"response ack, 4 acks", [](mcTtransaction& t) { t.transactionType = mcTransactionResponseAck; t.responseAck.ackCount = 4; }, kAcks + 4 * sizeof(mcTtransactionAck)},
        {"response ack, count past capacity", [](mcTtransaction& t) { t.transactionType = mcTransactionResponseAck; t.responseAck.ackCount = mcMaxAcks + 1; }, kWhole},
    };
    for (const Case& c : cases) {
        std::memset(message.get(), 0xA5, sizeof *message);
        message->transactionCount = 2;
        c.set(message->transactions[1]);
        mcClearMessage(message.get());
        const unsigned char* second = reinterpret_cast<const unsigned char*>(&message->transactions[1]);
        for (size_t i = 0; i < kWhole; ++i)
            ASSERT_EQ(second[i], i < c.firstKept ? 0 : 0xA5) << c.what << ", byte " << i;
        const unsigned char* third = reinterpret_cast<const unsigned char*>(&message->transactions[2]);
        EXPECT_EQ(third[0], 0xA5) << c.what;
    }
}

}  // namespace

// The zeroing steps behind the clear cover exactly the bytes asked for, at
// every length each of their branches handles and at every alignment.
TEST(MessageReuse, ZeroingStepsCoverExactlyTheirBytes) {
    unsigned char buffer[256];
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t n = 0; n <= 160; ++n) {
            std::memset(buffer, 0xA5, sizeof buffer);
            mcZeroBytes(reinterpret_cast<char*>(buffer) + offset, n);
            for (size_t i = 0; i < sizeof buffer; ++i)
                ASSERT_EQ(buffer[i], i >= offset && i < offset + n ? 0 : 0xA5)
                    << "offset " << offset << " length " << n << " byte " << i;
        }
    }
    std::memset(buffer, 0xA5, sizeof buffer);
    mcZeroFixed<88>(reinterpret_cast<char*>(buffer) + 3);
    for (size_t i = 0; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], i >= 3 && i < 91 ? 0 : 0xA5) << i;
}

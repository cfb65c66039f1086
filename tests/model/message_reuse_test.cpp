// mcClearMessage leaves a record as a full clear would, after any parse.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz_invariants/message_corpus.h"
#include "model/message_reuse.h"
#include "text/parser/parser.h"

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
        std::vector<char> text(m.text.begin(), m.text.begin() + static_cast<long>(length));
        text.push_back('\0');
        char errorText[256] = {};
        int seen = 0;
        successes += mcParser(message.get(), text.data(), errorText, &config, &seen, ksSDPNetIN);
        ++reads;
        mcCPools::FreeMessage(message.get());
        mcClearMessage(message.get());
        EXPECT_EQ(firstNonzeroByte(*message), -1) << m.name << " cut at " << length << ": " << errorText;
    };
    for (const corpus::Message& m : corpus::load()) {
        const size_t length = m.text.size() - 1;
        for (size_t cut = 0; cut < length; cut += 5) readAndClear(m, cut);
        readAndClear(m, length);
    }
    EXPECT_GT(reads, 1000);
    EXPECT_GT(successes, 100);
}

// What the clear covers when the record does not come from a parse: the
// header, the authentication header and the counted transactions (with none
// counted, the error descriptor's storage in the first); a transaction count
// past the capacity clears every transaction.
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

}  // namespace

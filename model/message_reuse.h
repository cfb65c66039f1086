#pragma once

// Reusing one mcTMegacoMessage for message after message.
//
// The parsers do not clear the record they fill: what the input does not
// mention keeps what it held. A host that reuses a record therefore clears
// it before each parse. The record is 12.5 KB, because its ten transactions
// are held in place, while a message seldom uses more than one of them, so
// a full clear costs more than reading a short message. mcClearMessage
// clears only what a message can have used.

#include <cstddef>
#include <cstring>

#include "model/megaco_message.h"

// Sets to zero everything in the record except the transactions past the
// first transactionCount (all of them are cleared when transactionCount is
// above the capacity); with fewer than one transaction counted, the storage
// of a message-level error descriptor is cleared too. The parsers count a
// transaction before they store anything in it, and a message-level error
// descriptor lies in the first transaction's storage, so for a record that
// was cleared in full before its first use (by memset or by
// value-initialisation) and since then only filled by the parsers, or by a
// host that keeps to transactionCount, this leaves every byte zero, as a
// full clear would. Call it after mcCPools::FreeMessage: it drops the
// pointers to the message's pooled records.
inline void mcClearMessage(mcTMegacoMessage* message) {
    static_assert(sizeof(mcTerrorDescriptor) <= sizeof(mcTtransaction),
                  "a message-level error descriptor lies within the first transaction");
    constexpr size_t kTransactionsStart = offsetof(mcTMegacoMessage, transactions);
    constexpr size_t kTransactionsEnd = kTransactionsStart + sizeof(mcTMegacoMessage::transactions);
    const uint32_t count = message->transactionCount;
    size_t used = count <= static_cast<uint32_t>(mcMaxTransactions) ? count * sizeof(mcTtransaction)
                                                                     : sizeof(mcTMegacoMessage::transactions);
    if (used < sizeof(mcTerrorDescriptor)) used = sizeof(mcTerrorDescriptor);
    char* const bytes = reinterpret_cast<char*>(message);
    std::memset(bytes, 0, kTransactionsStart);
    std::memset(bytes + kTransactionsStart, 0, used);
    std::memset(bytes + kTransactionsEnd, 0, sizeof *message - kTransactionsEnd);
}

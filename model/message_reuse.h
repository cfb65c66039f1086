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

// Zeroing in steps of at most 32 bytes of a size known when compiled, which
// compile to vector stores: a longer memset of a known size becomes `rep
// stos` with GCC, whose start-up alone costs more than clearing what a short
// message used, and one of a size known only at run time a library call.

// The N bytes at p.
template <size_t N>
inline void mcZeroFixed(char* p) {
    if constexpr (N > 32) {
        std::memset(p, 0, 32);
        mcZeroFixed<N - 32>(p + 32);
    } else {
        std::memset(p, 0, N);
    }
}

// The n bytes at p, n not known when compiled: 32-byte steps and one last
// step that ends at n, overlapping the one before it; below 32 bytes, two
// overlapping steps of the largest power of two that fits.
inline void mcZeroBytes(char* p, size_t n) {
    if (n >= 32) {
        for (size_t i = 0; i + 32 < n; i += 32) std::memset(p + i, 0, 32);
        std::memset(p + n - 32, 0, 32);
    } else if (n >= 16) {
        std::memset(p, 0, 16);
        std::memset(p + n - 16, 0, 16);
    } else if (n >= 8) {
        std::memset(p, 0, 8);
        std::memset(p + n - 8, 0, 8);
    } else if (n >= 4) {
        std::memset(p, 0, 4);
        std::memset(p + n - 4, 0, 4);
    } else {
        for (size_t i = 0; i < n; ++i) p[i] = 0;
    }
}

// Bytes of a transaction that its kind and counts say are in use: the kind,
// the fixed fields of its variant and the counted entries of its array (an
// error reply: its whole error descriptor). A kind or count that no parser
// stores covers the whole transaction.
inline size_t mcTransactionBytesInUse(const mcTtransaction& t) {
    constexpr size_t kWhole = sizeof(mcTtransaction);
    const auto upTo = [](size_t offset, uint32_t count, uint32_t capacity, size_t entry) {
        return count <= capacity ? offset + count * entry : kWhole;
    };
    switch (t.transactionType) {
    case mcTransactionRequest:
        return upTo(offsetof(mcTtransaction, request.actions), t.request.actionCount, mcMaxActions,
                    sizeof t.request.actions[0]);
    case mcTransactionReply:
        if (t.reply.replyKind == mcReplyError) return offsetof(mcTtransaction, reply.errorDescriptor) + sizeof(mcTerrorDescriptor);
        if (t.reply.replyKind != mcReplyNormal) return kWhole;
        return upTo(offsetof(mcTtransaction, reply.replies.actionReplies), t.reply.replies.actionReplyCount,
                    mcMaxActionReplies, sizeof t.reply.replies.actionReplies[0]);
    case mcTransactionPending:
        return offsetof(mcTtransaction, pending.transactionId) + sizeof t.pending.transactionId;
    case mcTransactionResponseAck:
        return upTo(offsetof(mcTtransaction, responseAck.acks), t.responseAck.ackCount, mcMaxAcks,
                    sizeof t.responseAck.acks[0]);
    default:
        return kWhole;
    }
}

// Sets to zero everything in the record that a message can have used: the
// header, the authentication header and, of the first transactionCount
// transactions (all of them when transactionCount is above the capacity),
// the bytes their kinds and counts cover; with fewer than one transaction
// counted, the storage of a message-level error descriptor. The parsers
// count a transaction, and an entry of a transaction's array, before they
// store anything in it, give a transaction its kind first, and a
// message-level error descriptor lies in the first transaction's storage;
// so for a record that was cleared in full before its first use (by memset
// or by value-initialisation) and since then only filled by the parsers, or
// by a host that keeps to the kinds and counts, this leaves every byte
// zero, as a full clear would. Call it after mcCPools::FreeMessage: it drops
// the pointers to the message's pooled records.
inline void mcClearMessage(mcTMegacoMessage* message) {
    static_assert(sizeof(mcTerrorDescriptor) <= sizeof(mcTtransaction),
                  "a message-level error descriptor lies within the first transaction");
    constexpr size_t kTransactionsStart = offsetof(mcTMegacoMessage, transactions);
    constexpr size_t kTransactionsEnd = kTransactionsStart + sizeof(mcTMegacoMessage::transactions);
    char* const bytes = reinterpret_cast<char*>(message);
    const uint32_t count = message->transactionCount;
    if (count == 0) {
        mcZeroFixed<sizeof(mcTerrorDescriptor)>(bytes + kTransactionsStart);
    } else if (count > static_cast<uint32_t>(mcMaxTransactions)) {
        std::memset(bytes + kTransactionsStart, 0, sizeof(mcTMegacoMessage::transactions));
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            mcTtransaction& t = message->transactions[i];
            mcZeroBytes(reinterpret_cast<char*>(&t), mcTransactionBytesInUse(t));
        }
    }
    mcZeroFixed<kTransactionsStart>(bytes);
    mcZeroFixed<sizeof(mcTMegacoMessage) - kTransactionsEnd>(bytes + kTransactionsEnd);
}

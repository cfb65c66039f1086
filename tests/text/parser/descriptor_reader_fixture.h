#pragma once

// Fixture of the descriptor and event reader tests. Each run reads a text
// held in a buffer of exactly its size with one reader, into records of a
// small holder message (an AMM parameter, a notify command and an audit
// return parameter), then checks that the text is unchanged and, when the
// next run starts or the test ends, that mcCPools::FreeMessage on the holder
// returned every record the reader took, whether it succeeded or not.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/dictionary.h"
#include "config/parse_utils.h"
#include "model/pool_stats.h"
#include "model/record_pools.h"
#include "text/parser/descriptor_readers.h"
#include "codec/scanner.h"

class DescriptorReaderFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mcParseUtilsInit(0, 0);
        mcCPools::Init(200, 1);
        ASSERT_EQ(mcParseUtilsInitData(&config_, 0, "A", "B", "C", 0, 0, 0, 0, nullptr, nullptr), 0);
    }

    void TearDown() override { release(); }

    // Reads text with reader; returns its result. The holder of the previous
    // run is released (and checked) first.
    int run(const std::string& text, const std::function<int(mcTParseContext*)>& reader) {
        release();
        build();
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');
        const std::vector<char> original = buf;
        char errorText[mcParseErrorTextSize] = {};
        mcInitParseContext(&ctx_, buf.data(), nullptr, errorText, ksSDPNetIN, &config_, 0);
        const int result = reader(&ctx_);
        EXPECT_EQ(buf, original) << "input text changed: " << text;
        EXPECT_EQ(ctx_.errorFlag, result ? 0 : 1) << text;
        if (result) {
            EXPECT_EQ(errorText[0], '\0') << "report on success: " << text;
        } else {
            EXPECT_NE(errorText[0], '\0') << "no report: " << text;
        }
        error_ = errorText;
        consumed_ = static_cast<int>(ctx_.pos - buf.data());
        ctx_.pos = nullptr;
        return result;
    }

    // The message of the last report.
    std::string message() const {
        const size_t at = error_.find(' ', error_.find("C:"));
        const size_t end = error_.rfind(" Char is: ");
        if (at == std::string::npos || end == std::string::npos || end < at) return error_;
        return error_.substr(at + 1, end - at - 1);
    }

    // The AMM parameter of the holder, cleared and given the kind.
    mcTammParameter* amm(uint32_t kind) {
        mcTammParameter* p = command().amm.parameters[0];
        std::memset(p, 0, sizeof *p);
        p->parameterKind = kind;
        return p;
    }
    mcTammParameter* amm() { return command().amm.parameters[0]; }

    // The audit return parameter of the holder, cleared and given the kind.
    mcTauditReturnParameter* auditReturn(uint32_t kind) {
        mcTauditReturnParameter* p = auditReturn();
        std::memset(p, 0, sizeof *p);
        p->parameterKind = kind;
        return p;
    }
    mcTauditReturnParameter* auditReturn() {
        mcTactionReply* ar = holder_->transactions[1].reply.replies.actionReplies[0];
        return ar->normal.commandReplies[0]->amm.auditReturn.items[0];
    }

    // Observed events of the holder's notify command.
    mcTobservedEventsDescriptor* observedEvents() {
        return &holder_->transactions[0].request.actions[0]->commands[1]->notify.observedEvents;
    }

    // A digit-map record attached to the AMM parameter.
    mcTdigitMapDescriptor* digitMap() {
        mcTammParameter* p = amm(mcAmmDigitMap);
        p->digitMap = static_cast<mcTdigitMapDescriptor*>(take(mcPoolDigitMap));
        return p->digitMap;
    }

    // reader, run with every free record of pool taken, so that the reader's
    // next allocation from it fails; the records go back afterwards.
    static std::function<int(mcTParseContext*)> withPoolExhausted(
        int pool, std::function<int(mcTParseContext*)> reader) {
        return [pool, reader](mcTParseContext* c) {
            std::vector<void*> taken;
            while (void* r = mcCPools::Alloc(pool, 0)) taken.push_back(r);
            const int ok = reader(c);
            for (void* r : taken) mcCPools::Release(pool, r, 1);
            return ok;
        };
    }

    static void* take(int pool) {
        void* r = mcCPools::Alloc(pool, 1);
        EXPECT_NE(r, nullptr) << "pool " << pool;
        return r;
    }

    static inline ksTParseUtilData config_{};
    mcTParseContext ctx_{};
    std::string error_;
    int consumed_ = 0;  // characters the last run stepped over

private:
    mcTcommandRequest& command() { return *holder_->transactions[0].request.actions[0]->commands[0]; }

    void build() {
        for (int p = 0; p < mcPoolCount; ++p) freeBefore_[p] = mcPoolFreeCount(p);
        std::memset(holder_.get(), 0, sizeof(mcTMegacoMessage));
        mcTMegacoMessage& m = *holder_;
        m.bodyKind = mcBodyTransactions;
        m.transactionCount = 2;

        mcTtransaction& req = m.transactions[0];
        req.transactionType = mcTransactionRequest;
        req.request.actionCount = 1;
        auto* action = static_cast<mcTactionRequest*>(take(mcPoolActionRequest));
        req.request.actions[0] = action;
        action->hasCommands = 1;
        action->commandCount = 2;
        auto* amm = static_cast<mcTcommandRequest*>(take(mcPoolCommandRequest));
        amm->commandKind = mcCommandAmm;
        amm->amm.parameterCount = 1;
        amm->amm.parameters[0] = static_cast<mcTammParameter*>(take(mcPoolAmmParameter));
        amm->amm.parameters[0]->parameterKind = mcAmmAudit;
        action->commands[0] = amm;
        auto* notify = static_cast<mcTcommandRequest*>(take(mcPoolCommandRequest));
        notify->commandKind = mcCommandNotify;
        action->commands[1] = notify;

        mcTtransaction& rep = m.transactions[1];
        rep.transactionType = mcTransactionReply;
        rep.reply.replyKind = mcReplyNormal;
        rep.reply.replies.actionReplyCount = 1;
        auto* ar = static_cast<mcTactionReply*>(take(mcPoolActionReply));
        rep.reply.replies.actionReplies[0] = ar;
        ar->replyKind = mcReplyNormal;
        ar->normal.hasCommandReplies = 1;
        ar->normal.commandReplyCount = 1;
        auto* cr = static_cast<mcTcommandReplys*>(take(mcPoolCommandReply));
        ar->normal.commandReplies[0] = cr;
        cr->replyKind = mcCmdReplyAmm;
        cr->amm.auditReturn.count = 1;
        cr->amm.auditReturn.items[0] = static_cast<mcTauditReturnParameter*>(take(mcPoolAuditReturnParameter));
        cr->amm.auditReturn.items[0]->parameterKind = mcArAuditItem;
        built_ = true;
    }

    void release() {
        if (!built_) return;
        built_ = false;
        mcCPools::FreeMessage(holder_.get());
        for (int p = 0; p < mcPoolCount; ++p)
            EXPECT_EQ(mcPoolFreeCount(p), freeBefore_[p]) << "records of pool " << p << " not returned";
    }

    std::unique_ptr<mcTMegacoMessage> holder_ = std::make_unique<mcTMegacoMessage>();
    std::array<int, mcPoolCount> freeBefore_{};
    bool built_ = false;
};

// The characters of a text, repeated.
inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// n copies of item separated by commas.
inline std::string commaList(const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
}

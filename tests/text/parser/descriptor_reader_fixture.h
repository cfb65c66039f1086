#pragma once

// Fixture of the descriptor and event reader tests: one reader on the reader
// fixture (tests/support/reader_fixture.h), which holds the text so that a
// read past its NUL stops the test and checks the text unchanged and one
// report after a failure or none after a success. The reader reads into
// records of a small holder message (an AMM parameter, a notify command and
// an audit return parameter); when the next run starts or the test ends,
// mcCPools::FreeMessage on the holder must return every record the reader
// took, whether it succeeded or not.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "config/dictionary.h"
#include "support/reader_fixture.h"
#include "text/parser/descriptor_readers.h"

using mcreadertest::withPoolExhausted;

class DescriptorReaderFixture : public mcreadertest::ReaderFixture {
protected:
    // Reads text with reader; returns its result. The holder of the previous
    // run is released (and checked) first.
    int run(const std::string& text, const std::function<int(mcTParseContext*)>& reader) {
        const int result = runReader(
            text, mcreadertest::InputForm::text, reader, {ksSDPNetIN, &config_, 0}, [this] { build(); },
            [this] { mcCPools::FreeMessage(holder_); });
        error_ = lastRun().report;
        consumed_ = lastRun().consumed;
        return result;
    }

    // The message of the last report.
    std::string message() const { return mcreadertest::reportMessage(error_); }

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

    static void* take(int pool) {
        void* r = mcCPools::Alloc(pool, 1);
        EXPECT_NE(r, nullptr) << "pool " << pool;
        return r;
    }

    std::string error_;
    int consumed_ = 0;  // characters the last run stepped over

private:
    mcTcommandRequest& command() { return *holder_->transactions[0].request.actions[0]->commands[0]; }

    void build() {
        holder_ = &record();
        std::memset(holder_, 0, sizeof(mcTMegacoMessage));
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
    }

    mcTMegacoMessage* holder_ = nullptr;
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

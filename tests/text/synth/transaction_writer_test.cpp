/*
 * Builds MEGACO records in memory, hands each to a text writer through run, and compares what
 * comes back: the return value, the text, the error string and the error code. Cases that must
 * succeed mostly go through expectTexts as rows of a table. The refused ones have a table of their
 * own, because there the text placed before the failure matters too. Records refer to one another
 * by pointer and the rows hold lambdas that capture by reference, so whatever a row uses has to
 * stay alive until the table has been run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/synth/synth.h"
#include "text/synth/writers.h"
#include "text/synth/synth_context_fixture.h"

using synthtest::blank;
using synthtest::quoted;
using synthtest::run;

namespace {

// The low bits do not matter for the name: the identifier table further down also expects ROOT for
// 0x4ABCDEF0.
constexpr uint32_t kRoot = 0x40000000;

// Fields other than the identifier and the first wildcard are zero. The wildcard supplies the
// middle part of a name that has one: term(0x30000009, 3) is expected as ep/3/9.
mcTterminationId term(uint32_t id, uint8_t w0 = 0) {
    mcTterminationId t{};
    t.id = id;
    t.wildcard[0] = w0;
    return t;
}

// The text is copied with strcpy, so it must fit errorText together with its terminating null.
// Quotation marks that are to appear in the output must be part of the text.
mcTerrorDescriptor error(uint32_t code, const char* text) {
    auto e = blank<mcTerrorDescriptor>();
    e.errorCode = code;
    std::strcpy(e.errorText, text);
    return e;
}

// Records the cases point at; each test builds what it needs.
struct Records {
    mcTcommandRequest add = blank<mcTcommandRequest>();  // Add = ROOT
    mcTcommandRequest subtractAll = blank<mcTcommandRequest>();  // S = *
    mcTcommandReplys notifyReply = blank<mcTcommandReplys>();  // N=ROOT
    mcTcommandReplys subtractReply = blank<mcTcommandReplys>();  // S = *
    // Actions store the addresses of these members, so a test keeps its Records object alive for
    // as long as it writes.
    Records() {
        add.commandKind = mcCommandAmm;
        add.amm.ammKind = mcAmmAdd;
        add.amm.terminationId = term(kRoot);
        subtractAll.commandKind = mcCommandSubtract;
        subtractAll.subtract.terminationId = term(mcTermIdAll);
        notifyReply.replyKind = mcCmdReplyNotify;
        notifyReply.notify.terminationId = term(kRoot);
        // A subtract reply is an AMM reply with its own ammKind, whereas the subtract request
        // above has a command kind of its own.
        subtractReply.replyKind = mcCmdReplyAmm;
        subtractReply.amm.ammKind = mcAmmSubtract;
        subtractReply.amm.terminationId = term(mcTermIdAll);
    }
};

// One successful write: the lambda returns the writer's result, and expected is the complete
// output, line feeds included.
struct TextCase {
    const char* name;
    std::function<int(mcTSynthContext*)> write;
    std::string expected;
};

// The checks are EXPECT rather than ASSERT, so one wrong row does not hide the rows after it;
// c.name tells which row failed.
void expectTexts(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        auto out = run(c.write);
        EXPECT_EQ(out.ok, 1) << c.name << ": " << out.error;
        EXPECT_EQ(out.text, c.expected) << c.name;
        // A writer that returns 1 must also leave the error empty, so a message set on the way to
        // a success counts as a failure here.
        EXPECT_EQ(out.error, "") << c.name;
        EXPECT_TRUE(out.terminated) << c.name;
    }
}

}  // namespace

// ---- identifiers and error descriptors ---------------------------------------------------------

TEST(TransactionWriter, ContextIdentifiers) {
    // The special values are tested with their neighbours: 0x0FFFFFFD and 0x10000000 stay decimal
    // on either side of $ and *. 0xFFFFFFFE and 0xFFFFFFFF are plain numbers for a context,
    // although the same values mean $ and * for a termination.
    const struct {
        uint32_t id;
        const char* text;
    } cases[] = {{0, "-"},          {0x0FFFFFFE, "$"},          {0x0FFFFFFF, "*"},
                 {17, "17"},         {0xFFFFFFFF, "4294967295"}, {0x0FFFFFFD, "268435453"},
                 {0x10000000, "268435456"}, {0x80000000, "2147483648"}, {0xFFFFFFFE, "4294967294"}};
    for (const auto& c : cases) {
        auto out = run([&](mcTSynthContext* ctx) { return mcWriteContextId(ctx, c.id); });
        EXPECT_EQ(out.text, c.text) << c.id;
    }
}

TEST(TransactionWriter, TerminationIdentifiers) {
    // The top four bits pick the kind of name and the low 28 bits the number in it: 0x20000005 is
    // tr with 5. Here 7 picks audio, the wildcard 2 gives the pool, and the low bits 0xFFFFFFE
    // give $ in place of a number.
    auto chooseLevel = term(0x7FFFFFFE, 2);  // audio/audpool2/$
    const struct {
        mcTterminationId id;
        const char* text;
    } cases[] = {
        {term(0xFFFFFFFE), "$"},           {term(0x0FFFFFFE), "$"},
        {term(0xFFFFFFFF), "*"},           {term(0x0FFFFFFF), "*"},
        {term(kRoot), "ROOT"},             {term(0x4ABCDEF0), "ROOT"},
        {term(0x20000005), "tr/5"},        {term(0x30000009, 3), "ep/3/9"},
        {chooseLevel, "audio/audpool2/$"}, {term(0xFF0F0F0F), "UNDEFINED"},
        // The parser's form of a name it could not translate, and one a
        // media hint retagged: untranslatable whatever the tag.
        {term(0x0F0F0F0F), "UNDEFINED"},   {term(0x3F0F0F0F), "UNDEFINED"},
    };
    for (const auto& c : cases) {
        auto out = run([&](mcTSynthContext* ctx) {
            return mcWriteTerminationId(ctx, &c.id, synthtest::textConfig());
        });
        EXPECT_EQ(out.ok, 1) << c.text;
        EXPECT_EQ(out.text, c.text);
        EXPECT_TRUE(out.terminated) << c.text;
    }
}

TEST(TransactionWriter, TranslatedNameIsHeldToTheLimit) {
    // The low bits 0x11 are the 17 at the end of the name, and the wildcard 3 is the pool. That
    // the name is also 17 characters long is a coincidence.
    const auto id = term(0x70000011, 3);  // "audio/audpool3/17": 17 characters
    auto write = [&](mcTSynthContext* ctx) {
        return mcWriteTerminationId(ctx, &id, synthtest::textConfig());
    };
    // The second argument leaves room for 17 characters, the exact length of the name, so this is
    // the last position at which it fits.
    auto fits = run(write, mcSynthLimit - 17);
    EXPECT_EQ(fits.ok, 1);
    EXPECT_EQ(fits.text, "audio/audpool3/17");

    auto over = run(
        [&](mcTSynthContext* ctx) {
            int refused = write(ctx);
            // The guard byte is checked inside the lambda, while the context still exists. It
            // shows that the length is tested before anything is copied, so no cut-off name is
            // left at the write position.
            EXPECT_EQ(*ctx->writePos, synthtest::kGuardByte) << "a refused name was stored";
            return refused;
        },
        mcSynthLimit - 16);
    EXPECT_EQ(over.ok, 0);
    // Running out of room has a code of its own, 534; the other refusals tested in this file give
    // 1.
    EXPECT_EQ(over.code, 534);
    EXPECT_EQ(over.error, quoted("Response exceeded maximum transport PDU"));

    // Without a text configuration no name can be made.
    ksTParseUtilData binary{};
    binary.isBinary = 1;
    // A missing configuration and one marked as binary must be refused alike. The cast gives both
    // list elements the same type; with a bare nullptr the type of the list could not be deduced.
    for (ksTParseUtilData* config : {static_cast<ksTParseUtilData*>(nullptr), &binary}) {
        auto refused = run([&](mcTSynthContext* ctx) { return mcWriteTerminationId(ctx, &id, config); });
        EXPECT_EQ(refused.ok, 0);
        EXPECT_EQ(refused.error, quoted("Failed translating termination id"));
        EXPECT_EQ(refused.code, 1);
    }
}

// The writer adds no quotation marks: they come from the record's text, so an empty text gives
// empty braces and not a pair of quotes.
TEST(TransactionWriter, ErrorDescriptorKeepsItsQuotesAndHasNoLineBreak) {
    const auto bad = error(400, "\"Bad\"");
    const auto empty = error(501, "");
    expectTexts({
        {"quoted", [&](mcTSynthContext* c) { return mcWriteErrorDescriptor(c, &bad); },
         "ER = 400{\"Bad\"}"},
        {"empty", [&](mcTSynthContext* c) { return mcWriteErrorDescriptor(c, &empty); },
         "ER = 501{}"},
    });
}

// ---- transactions -----------------------------------------------------------------------------------

TEST(TransactionWriter, EachTransactionKind) {
    auto action1 = blank<mcTactionRequest>();
    action1.contextId = 1;
    auto action2 = blank<mcTactionRequest>();
    action2.contextId = 2;
    auto reply1 = blank<mcTactionReply>();
    reply1.contextId = 1;
    reply1.replyKind = mcReplyNormal;

    auto request = blank<mcTtransaction>();
    request.transactionType = mcTransactionRequest;
    request.request.transactionId = 7;
    // A copy of request taken before any action is attached; it keeps transaction identifier 7 and
    // gains two actions, which the writer must separate with a comma.
    auto twoActions = request;
    twoActions.request.actionCount = 2;
    twoActions.request.actions[0] = &action1;
    twoActions.request.actions[1] = &action2;

    auto reply = blank<mcTtransaction>();
    reply.transactionType = mcTransactionReply;
    reply.reply.transactionId = 5;
    // This flag produces the IA in front of the first action. The error reply below leaves it
    // alone, and its expected text has no IA.
    reply.reply.immAckRequired = 1;
    reply.reply.replyKind = mcReplyNormal;
    reply.reply.replies.actionReplyCount = 1;
    reply.reply.replies.actionReplies[0] = &reply1;
    auto errorReply = blank<mcTtransaction>();
    errorReply.transactionType = mcTransactionReply;
    errorReply.reply.transactionId = 5;
    errorReply.reply.replyKind = mcReplyError;
    errorReply.reply.errorDescriptor = error(500, "\"x\"");

    auto pending = blank<mcTtransaction>();
    pending.transactionType = mcTransactionPending;
    pending.pending.transactionId = 42;
    auto bigPending = pending;
    // Printed as a signed 32-bit number this identifier would come out as -1.
    bigPending.pending.transactionId = 4294967295u;

    auto ack = blank<mcTtransaction>();
    ack.transactionType = mcTransactionResponseAck;
    // The copy must be taken before ack is filled, or the empty case would carry both ranges.
    auto emptyAck = ack;
    ack.responseAck.ackCount = 2;
    // The values are the first identifier, a flag saying whether a last one follows, and the last
    // one. So {1, 1, 3} is written as 1-3, and {7, 0, 99} as 7 alone, with the 99 ignored.
    ack.responseAck.acks[0] = {1, 1, 3};
    ack.responseAck.acks[1] = {7, 0, 99};

    // The returned lambda refers to the transaction and does not copy it, so it has to be given a
    // named variable and not a temporary.
    auto writer = [](const mcTtransaction& t) {
        return [&t](mcTSynthContext* c) { return mcWriteTransaction(c, &t, nullptr); };
    };
    expectTexts({
        {"two actions", writer(twoActions), "T=7{\nC = 1 {\n},C = 2 {\n}}"},
        {"reply", writer(reply), "P=5{\nIA,C=1{\n}}"},
        {"error reply", writer(errorReply), "P=5{\nER = 500{\"x\"}}"},
        {"pending", writer(pending), "PN = 42{}"},
        {"identifier above 2^31", writer(bigPending), "PN = 4294967295{}"},
        {"ack", writer(ack), "K{\n1-3,7}"},
        {"empty ack", writer(emptyAck), "K{\n}"},
    });
}

// ---- actions and commands ---------------------------------------------------------------------------

TEST(TransactionWriter, ActionRequestContextRequestAndCommands) {
    Records r;
    // Changes a copy, so r.add itself stays without prefixes for the other actions. Both flags
    // together must give O- before W-.
    auto flagged = [&](uint32_t optional, uint32_t wildcard) {
        auto command = r.add;
        command.optional = optional;
        command.wildcardReturn = wildcard;
        return command;
    };
    auto both = flagged(1, 1);
    auto optionalOnly = flagged(1, 0);
    auto wildcardOnly = flagged(0, 1);

    // The context audit is filled in whatever the flag says, so the rows with hasContextRequest 0
    // prove that the flag decides, and not the presence of data. The commands are stored as
    // pointers to the caller's records.
    auto action = [&](uint32_t hasContextRequest, uint32_t hasCommands,
                      std::vector<mcTcommandRequest*> commands) {
        auto a = blank<mcTactionRequest>();
        a.contextId = 1;
        a.hasContextRequest = hasContextRequest;
        a.contextRequest.contextAudit.count = 1;
        a.contextRequest.contextAudit.items[0] = mcCtxAuditPriority;
        a.hasCommands = hasCommands;
        a.commandCount = static_cast<uint32_t>(commands.size());
        for (size_t i = 0; i < commands.size(); ++i) a.commands[i] = commands[i];
        return a;
    };
    const mcTactionRequest actions[] = {
        action(0, 1, {&r.add, &r.subtractAll}),
        action(0, 0, {&r.add}),  // commands are written whatever hasCommands says
        action(0, 1, {&both, &optionalOnly, &wildcardOnly}),
        action(1, 0, {&r.add}),  // a context request without commands hides them
        action(1, 1, {&r.add}),
        action(1, 1, {}),  // no separator before an empty list
        action(0, 0, {}),
    };
    const char* expected[] = {
        "C = 1 {\nAdd = ROOT,S = *}", "C = 1 {\nAdd = ROOT}",
        "C = 1 {\nO-W-Add = ROOT,O-Add = ROOT,W-Add = ROOT}", "C = 1 {\nCA{PR}}",
        "C = 1 {\nCA{PR},Add = ROOT}", "C = 1 {\nCA{PR}}", "C = 1 {\n}",
    };
    std::vector<TextCase> cases;
    // The index is captured by value because the lambdas run after this loop has ended; the arrays
    // outlive it and are captured by reference. The expected text doubles as the name of the case.
    for (size_t i = 0; i < std::size(actions); ++i)
        cases.push_back({expected[i],
                         [&, i](mcTSynthContext* c) { return mcWriteActionRequest(c, &actions[i], nullptr); },
                         expected[i]});
    expectTexts(cases);
}

TEST(TransactionWriter, CommandRequests) {
    auto amm = [](uint32_t kind, uint32_t id) {
        auto c = blank<mcTcommandRequest>();
        c.commandKind = mcCommandAmm;
        c.amm.ammKind = kind;
        c.amm.terminationId = term(id);
        return c;
    };
    // Both parameters are left empty. Media then shrinks to the bare token M, while audit keeps
    // its braces, which gives M,AT{ and a closing brace in the modify case.
    auto media = blank<mcTammParameter>();
    media.parameterKind = mcAmmMedia;
    auto audit = blank<mcTammParameter>();
    audit.parameterKind = mcAmmAudit;
    auto add = amm(mcAmmAdd, kRoot);
    auto move = amm(mcAmmMove, mcTermIdChoose);
    auto modify = amm(mcAmmModify, kRoot);
    modify.amm.parameterCount = 2;
    modify.amm.parameters[0] = &media;
    modify.amm.parameters[1] = &audit;

    auto subtract = blank<mcTcommandRequest>();
    subtract.commandKind = mcCommandSubtract;
    subtract.subtract.terminationId = term(kRoot);
    subtract.subtract.audit.count = 1;
    subtract.subtract.audit.items[0] = mcAuditItemMedia;  // stored, written only with hasAudit
    auto subtractAudit = subtract;
    subtractAudit.subtract.hasAudit = 1;

    // auditKind stays as blank leaves it, and the expected AV shows that this is the value audit.
    auto auditValue = blank<mcTcommandRequest>();
    auditValue.commandKind = mcCommandAudit;
    auditValue.audit.terminationId = term(kRoot);
    auto auditCapability = auditValue;
    auditCapability.audit.auditKind = 5;  // anything but value is capability

    auto notify = blank<mcTcommandRequest>();
    notify.commandKind = mcCommandNotify;
    notify.notify.terminationId = term(kRoot);
    // notify keeps the address of this event, and so does its copy notifyError, so the event must
    // outlive both. The request identifier is not set and appears as the 0 in OE=0.
    auto ce = blank<mcTrequestedEvent>();
    ce.packageId = 4;  // dd/ce
    ce.eventId = 4;
    notify.notify.observedEvents.count = 1;
    notify.notify.observedEvents.items[0].event = &ce;
    auto notifyError = notify;
    notifyError.notify.hasError = 1;
    notifyError.notify.errorDescriptor = error(412, "");

    auto serviceChange = blank<mcTcommandRequest>();
    serviceChange.commandKind = mcCommandServiceChange;
    serviceChange.serviceChange.terminationId = term(kRoot);
    serviceChange.serviceChange.parms.count = 1;
    // scParmKind tells the writer which member of the item to use; here that is method, written as
    // MT=RS.
    serviceChange.serviceChange.parms.items[0].scParmKind = mcScMethod;
    serviceChange.serviceChange.parms.items[0].method.method = mcMethodRestart;

    // No configuration is passed, which works because these commands name ROOT or $, and those
    // need no name template. An ordinary termination would be refused without one.
    auto writer = [](const mcTcommandRequest& command) {
        return [&command](mcTSynthContext* c) { return mcWriteCommandRequest(c, &command, nullptr); };
    };
    // The blanks are part of the comparison and differ by command: Add, Move, Modify and S have
    // them around the equals sign, while AV, AC, N and SC have none. Modify also has one before
    // its brace, and S does not.
    expectTexts({
        {"add", writer(add), "Add = ROOT"},
        {"move", writer(move), "Move = $"},
        {"modify", writer(modify), "Modify = ROOT {\nM,AT{\n}}"},
        {"subtract", writer(subtract), "S = ROOT"},
        {"subtract audit", writer(subtractAudit), "S = ROOT{\nAT{\nM}}"},
        {"audit value", writer(auditValue), "AV=ROOT{\nAT{\n}}"},
        {"audit capability", writer(auditCapability), "AC=ROOT{\nAT{\n}}"},
        {"notify", writer(notify), "N=ROOT{\nOE=0{\ndd/ce}}"},
        {"notify error", writer(notifyError), "N=ROOT{\nOE=0{\ndd/ce},ER = 412{}}"},
        {"service change", writer(serviceChange), "SC=ROOT{\nSV{\nMT=RS}}"},
    });
}

TEST(TransactionWriter, ActionRepliesAndCommandReplies) {
    Records r;
    auto props = blank<mcTcontextProperties>();
    props.propertyCount = 1;
    props.properties[0].propertyKind = mcCtxPropPriority;
    props.properties[0].priority = 3;

    // Both replies are attached and counted every time, so the flag and the properties pointer
    // alone account for the differences between the three results.
    auto reply = [&](mcTcontextProperties* properties, uint32_t hasCommandReplies) {
        auto a = blank<mcTactionReply>();
        a.contextId = 1;
        a.replyKind = mcReplyNormal;
        a.normal.properties = properties;
        a.normal.hasCommandReplies = hasCommandReplies;
        a.normal.commandReplyCount = 2;
        a.normal.commandReplies[0] = &r.notifyReply;
        a.normal.commandReplies[1] = &r.subtractReply;
        return a;
    };
    const auto plain = reply(nullptr, 0);  // without properties the replies always follow
    const auto withProps = reply(&props, 1);
    const auto propsOnly = reply(&props, 0);
    auto failed = blank<mcTactionReply>();
    failed.contextId = mcContextChoose;
    failed.replyKind = mcReplyError;
    failed.errorDescriptor = error(500, "");

    // Replies use the short tokens A, MV and MF, where the requests above are written as Add, Move
    // and Modify.
    auto ammReply = [](uint32_t kind) {
        auto c = blank<mcTcommandReplys>();
        c.replyKind = mcCmdReplyAmm;
        c.amm.ammKind = kind;
        c.amm.terminationId = term(kRoot);
        return c;
    };
    const auto add = ammReply(mcAmmAdd);
    const auto move = ammReply(mcAmmMove);
    auto itemReturn = blank<mcTauditReturnParameter>();
    itemReturn.parameterKind = mcArAuditItem;
    itemReturn.auditItem = mcAuditItemMedia;
    auto modify = ammReply(mcAmmModify);
    modify.amm.auditReturn.count = 1;
    modify.amm.auditReturn.items[0] = &itemReturn;
    // Works on a copy, because r.notifyReply is also written on its own, without an error, in a
    // later row.
    auto notifyError = r.notifyReply;
    notifyError.notify.hasError = 1;
    notifyError.notify.errorDescriptor = error(400, "\"no\"");

    auto action = [](const mcTactionReply& a) {
        return [&a](mcTSynthContext* c) { return mcWriteActionReply(c, &a, nullptr); };
    };
    auto command = [](const mcTcommandReplys& a) {
        return [&a](mcTSynthContext* c) { return mcWriteCommandReply(c, &a, nullptr); };
    };
    expectTexts({
        {"replies", action(plain), "C=1{\nN=ROOT,S = *}"},
        {"properties and replies", action(withProps), "C=1{\nPR=3,N=ROOT,S = *}"},
        {"properties only", action(propsOnly), "C=1{\nPR=3}"},
        {"error", action(failed), "C=${\nER = 500{}}"},
        {"add reply", command(add), "A = ROOT"},
        {"move reply", command(move), "MV = ROOT"},
        {"modify reply with return", command(modify), "MF = ROOT{\nM}"},
        {"subtract reply", command(r.subtractReply), "S = *"},
        {"notify reply", command(r.notifyReply), "N=ROOT"},
        {"notify reply error", command(notifyError), "N=ROOT{\nER = 400{\"no\"}}"},
    });
}

// ---- failures ------------------------------------------------------------------------------------

TEST(TransactionWriter, IllegalValuesFailWithTheirMessage) {
    Records r;
    auto message = std::make_unique<mcTMegacoMessage>();
    std::memset(static_cast<void*>(message.get()), 0, sizeof *message);
    // The first transaction is good and the second has an illegal type, so the failure comes after
    // PN = 1{} has already been written.
    message->bodyKind = mcBodyTransactions;
    message->transactionCount = 2;
    message->transactions[0].transactionType = mcTransactionPending;
    message->transactions[0].pending.transactionId = 1;
    message->transactions[1].transactionType = 4;
    auto tooMany = std::make_unique<mcTMegacoMessage>();
    std::memcpy(static_cast<void*>(tooMany.get()), message.get(), sizeof *message);
    // The count is checked before the list is walked: this message starts with the same good
    // transaction, yet its expected text is empty.
    tooMany->transactionCount = 11;

    auto badReply = blank<mcTtransaction>();
    badReply.transactionType = mcTransactionReply;
    badReply.reply.transactionId = 5;
    badReply.reply.replyKind = 2;
    // The count promises one action but no pointer is stored. The type is not set either, and the
    // T=0{ in the expected text shows that the blank value is handled as a request. The writer
    // notices the missing pointer after the opening brace, unlike a count of zero, which is
    // refused before any text.
    auto missingAction = blank<mcTtransaction>();
    missingAction.request.actionCount = 1;
    // The reader takes no request without an action and no notify without
    // an observed event.
    auto emptyRequest = blank<mcTtransaction>();
    emptyRequest.transactionType = mcTransactionRequest;
    emptyRequest.request.transactionId = 7;
    auto emptyNotify = blank<mcTcommandRequest>();
    emptyNotify.commandKind = mcCommandNotify;
    emptyNotify.notify.terminationId = term(kRoot);
    auto badAction = blank<mcTactionReply>();
    badAction.contextId = 3;
    badAction.replyKind = 2;
    auto badCommand = r.add;
    badCommand.commandKind = 5;
    auto badAmm = r.add;
    badAmm.amm.ammKind = 3;
    auto tooManyDescriptors = r.add;
    // One more than the limit, with no parameter attached. The refusal has to come from the count
    // alone, before Add = ROOT is written and before a parameter slot is read.
    tooManyDescriptors.amm.parameterCount = mcMaxAmmParameters + 1;
    auto badCommandReply = r.notifyReply;
    badCommandReply.replyKind = 4;
    auto badAmmReply = r.subtractReply;
    badAmmReply.amm.ammKind = 4;

    // These rows need the message and the text left behind by the failure, which TextCase has no
    // place for. Each lambda writes one broken record directly with the writer that should refuse
    // it.
    const struct {
        std::function<int(mcTSynthContext*)> write;
        const char* message;
        const char* text;  // placed before the failure
    } cases[] = {
        {[&](mcTSynthContext* c) { return mcWriteMessageBody(c, message.get(), nullptr); },
         "Illegal transaction list", "PN = 1{}"},
        {[&](mcTSynthContext* c) { return mcWriteMessageBody(c, tooMany.get(), nullptr); },
         "Too many transactions", ""},
        {[&](mcTSynthContext* c) { return mcWriteTransaction(c, &badReply, nullptr); },
         "Illegal transaction reply", "P=5{\n"},
        {[&](mcTSynthContext* c) { return mcWriteTransaction(c, &missingAction, nullptr); },
         "Missing record", "T=0{\n"},
        {[&](mcTSynthContext* c) { return mcWriteTransaction(c, &emptyRequest, nullptr); },
         "Missing action", ""},
        {[&](mcTSynthContext* c) { return mcWriteCommandRequest(c, &emptyNotify, nullptr); },
         "Missing observed event", ""},
        {[&](mcTSynthContext* c) { return mcWriteActionReply(c, &badAction, nullptr); },
         "Illegal action reply", "C=3{\n"},
        {[&](mcTSynthContext* c) { return mcWriteCommandRequest(c, &badCommand, nullptr); },
         "Illegal command requst", ""},
        {[&](mcTSynthContext* c) { return mcWriteCommandRequest(c, &badAmm, nullptr); },
         "Illegal ammRequest token", ""},
        {[&](mcTSynthContext* c) { return mcWriteCommandRequest(c, &tooManyDescriptors, nullptr); },
         "Too many descriptors", ""},
        {[&](mcTSynthContext* c) { return mcWriteCommandReply(c, &badCommandReply, nullptr); },
         "Illegal command reply", ""},
        {[&](mcTSynthContext* c) { return mcWriteCommandReply(c, &badAmmReply, nullptr); },
         "Illegal ammsReply token", ""},
    };
    for (const auto& c : cases) {
        auto out = run(c.write);
        EXPECT_EQ(out.ok, 0) << c.message;
        EXPECT_EQ(out.error, quoted(c.message));
        EXPECT_EQ(out.code, 1) << c.message;
        // Text written before the failure is not taken back, so a reply with a bad kind still
        // leaves its opening P=5{ in the buffer.
        EXPECT_EQ(out.text, c.text) << c.message;
    }
}

// The fourteen call-flow example messages in examples/: each parses as its
// grammar says, which for the ones with printed slips means one exact report.
//
// Termination names resolve through the fixture's configuration: template 0
// is "A*", so A4444 is template 0 with the value 4444 (id 0x2000115C), A4445
// 0x2000115D, A5555 0x200015B3 and A5556 0x200015B4.

#include <fstream>
#include <sstream>

#include "text/parser/parser_test_support.h"

namespace {

const char* const kExamples[] = {
    "01-mg1-servicechange-9998.txt",   "02-mgc-servicechange-reply-9998.txt", "03-mgc-modify-idle-9999.txt",
    "04-mg1-modify-reply-9999.txt",    "05-mg1-notify-offhook-10000.txt",     "06-mgc-notify-reply-10000.txt",
    "07-mgc-modify-digitmap-10001.txt", "08-mg1-modify-reply-10001.txt",      "09-mg1-notify-digits-10002.txt",
    "10-mgc-notify-reply-10002.txt",   "11-mgc-add-10003.txt",                "12-mg1-add-reply-10003.txt",
    "13-mgc-add-50003.txt",            "14-mg2-add-reply-50003.txt",
};

std::string readExample(const std::string& file) {
    std::ifstream in(std::string(MEGACODEC_EXAMPLES_DIR) + "/" + file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ParserCorpus : public ParserTest {
protected:
    int parseExample(const std::string& file) { return parse(readExample(file)); }

};

constexpr uint32_t kA4444 = 0x2000115C;
constexpr uint32_t kA4445 = 0x2000115D;
constexpr uint32_t kA5555 = 0x200015B3;
constexpr uint32_t kA5556 = 0x200015B4;
constexpr uint32_t kMg1 = (124u << 24) | (124u << 16) | (124u << 8) | 222u;
constexpr uint32_t kMgc = (123u << 24) | (123u << 16) | (123u << 8) | 4u;

TEST_F(ParserCorpus, ExamplesWithSlipsFailWithTheirReport) {
    struct Case {
        const char* file;
        std::string report;
    };
    const Case cases[] = {
        // The fmtp line names its payload by codec name instead of number.
        {"03-mgc-modify-idle-9999.txt", parseReport(15, 8, "Illegal PayloadNum value", 'P')},
        // "#" is no digit-map character.
        {"07-mgc-modify-digitmap-10001.txt", parseReport(10, 30, "Illegal DigitMap Character", '#')},
        // A comma stands before the closing brace of LocalControl.
        {"11-mgc-add-10003.txt", parseReport(12, 19, "Missing SLASH in PckgName", '}')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseExample(c.file), 0) << c.file;
        EXPECT_EQ(error_, c.report) << c.file;
    }
}

TEST_F(ParserCorpus, ServiceChangeAndReply) {
    ASSERT_EQ(parseExample("01-mg1-servicechange-9998.txt"), 1) << error_;
    EXPECT_EQ(msg().version, 1);
    EXPECT_EQ(msg().mId.ip4, kMg1);
    EXPECT_EQ(msg().mId.portPresent, 0u);
    ASSERT_EQ(tr().transactionType, mcTransactionRequest);
    EXPECT_EQ(tr().request.transactionId, 9998u);
    EXPECT_EQ(action().contextId, mcContextNull);
    const mcTcommandRequest& sc = command();
    ASSERT_EQ(sc.commandKind, mcCommandServiceChange);
    EXPECT_EQ(sc.serviceChange.terminationId.id, mcTermIdRoot);
    const mcTserviceChangeParms& parms = sc.serviceChange.parms;
    ASSERT_EQ(parms.count, 3u);
    EXPECT_EQ(parms.items[0].method.method, mcMethodRestart);
    EXPECT_EQ(parms.items[1].address.port, 55555);
    EXPECT_STREQ(parms.items[2].profile.name, "ResGW");
    EXPECT_EQ(parms.items[2].profile.version, 1);

    ASSERT_EQ(parseExample("02-mgc-servicechange-reply-9998.txt"), 1) << error_;
    EXPECT_EQ(msg().mId.ip4, kMgc);
    EXPECT_EQ(msg().mId.port, 55555);
    ASSERT_EQ(tr().transactionType, mcTransactionReply);
    const mcTserviceChangeReply& r = commandReply().serviceChange;
    ASSERT_EQ(r.resultKind, mcScResultParms);
    ASSERT_EQ(r.resultParms.count, 2u);
    EXPECT_EQ(r.resultParms.items[0].scParmKind, mcScrAddress);
    EXPECT_EQ(r.resultParms.items[1].scParmKind, mcScrProfile);
}

TEST_F(ParserCorpus, RepliesWithoutContent) {
    const struct {
        const char* file;
        uint32_t transactionId;
        uint32_t replyKind;
    } cases[] = {
        {"04-mg1-modify-reply-9999.txt", 9999, mcCmdReplyAmm},
        {"06-mgc-notify-reply-10000.txt", 10000, mcCmdReplyNotify},
        {"08-mg1-modify-reply-10001.txt", 10001, mcCmdReplyAmm},
        {"10-mgc-notify-reply-10002.txt", 10002, mcCmdReplyNotify},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(parseExample(c.file), 1) << c.file << error_;
        EXPECT_EQ(tr().reply.transactionId, c.transactionId) << c.file;
        EXPECT_EQ(actionReply().contextId, mcContextNull) << c.file;
        ASSERT_EQ(actionReply().normal.commandReplyCount, 1u) << c.file;
        EXPECT_EQ(commandReply().replyKind, c.replyKind) << c.file;
        // Both reply kinds hold their termination identifier first.
        const mcTterminationId& tid =
            c.replyKind == mcCmdReplyAmm ? commandReply().amm.terminationId : commandReply().notify.terminationId;
        EXPECT_EQ(tid.id, kA4444) << c.file;
    }
    EXPECT_EQ(commandReply().notify.hasError, 0u);
}

TEST_F(ParserCorpus, Notifications) {
    ASSERT_EQ(parseExample("05-mg1-notify-offhook-10000.txt"), 1) << error_;
    const mcTnotifyRequest& n = command().notify;
    EXPECT_EQ(n.terminationId.id, kA4444);
    EXPECT_EQ(n.observedEvents.requestId, 2222u);
    ASSERT_EQ(n.observedEvents.count, 1u);
    EXPECT_EQ(n.observedEvents.items[0].timestampDate, 19990729u);
    EXPECT_EQ(n.observedEvents.items[0].timestampTime, 22000000u);
    EXPECT_EQ(n.hasError, 0u);

    ASSERT_EQ(parseExample("09-mg1-notify-digits-10002.txt"), 1) << error_;
    const mcTobservedEventsDescriptor& oe = command().notify.observedEvents;
    EXPECT_EQ(oe.requestId, 2223u);
    ASSERT_EQ(oe.count, 1u);
    EXPECT_EQ(oe.items[0].timestampTime, 22010001u);
    EXPECT_EQ(oe.items[0].event->parameterCount, 1);
}

TEST_F(ParserCorpus, AddsAndTheirReplies) {
    ASSERT_EQ(parseExample("12-mg1-add-reply-10003.txt"), 1) << error_;
    EXPECT_EQ(actionReply().contextId, 2000u);
    ASSERT_EQ(actionReply().normal.commandReplyCount, 2u);
    EXPECT_EQ(commandReply(0).amm.terminationId.id, kA4444);
    EXPECT_EQ(commandReply(0).amm.auditReturn.count, 0u);
    EXPECT_EQ(commandReply(1).amm.terminationId.id, kA4445);
    ASSERT_EQ(commandReply(1).amm.auditReturn.count, 1u);
    EXPECT_EQ(commandReply(1).amm.auditReturn.items[0]->parameterKind, mcArMedia);

    ASSERT_EQ(parseExample("13-mgc-add-50003.txt"), 1) << error_;
    EXPECT_EQ(action().contextId, mcContextChoose);
    ASSERT_EQ(action().commandCount, 2u);
    const mcTammRequest& ringing = command(0).amm;
    EXPECT_EQ(ringing.ammKind, mcAmmAdd);
    EXPECT_EQ(ringing.terminationId.id, kA5555);
    ASSERT_EQ(ringing.parameterCount, 2u);
    EXPECT_EQ(ringing.parameters[0]->parameterKind, mcAmmMedia);
    EXPECT_EQ(ringing.parameters[1]->parameterKind, mcAmmSignals);
    // The Local and Remote SDP name network type IN: the chosen termination
    // gets the type of template 1.
    const mcTammRequest& rtp = command(1).amm;
    EXPECT_EQ(rtp.terminationId.id, 0x3FFFFFFEu);
    ASSERT_EQ(rtp.parameterCount, 1u);
    ASSERT_EQ(rtp.parameters[0]->media.count, 1u);
    EXPECT_EQ(rtp.parameters[0]->media.items[0].stream.streamParmCount, 3u);

    // The printed reply carries MG1's address although MG2 sends it.
    ASSERT_EQ(parseExample("14-mg2-add-reply-50003.txt"), 1) << error_;
    EXPECT_EQ(msg().mId.ip4, kMg1);
    EXPECT_EQ(actionReply().contextId, 5000u);
    EXPECT_EQ(commandReply().amm.terminationId.id, kA5556);
}

// Every prefix of every example, and every example with one character
// replaced by a delimiter, is read without a crash, a read past the text or
// a lost record, and a failure always comes with a report.
TEST_F(ParserCorpus, TruncatedAndDamagedExamplesFailCleanly) {
    for (const char* file : kExamples) {
        const std::string text = readExample(file);
        parseDamagedVariants(text);
        if (HasFailure()) return;
    }
}

}  // namespace

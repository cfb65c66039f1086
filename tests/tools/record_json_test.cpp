#include <gtest/gtest.h>

#include <cstring>

#include "model/pool_stats.h"
#include "support/sample_message.h"
#include "tools/record_json.h"

namespace {

using mcjson::Json;

class RecordJson : public ::testing::Test {
protected:
    void SetUp() override { mcCPools::Init(60, 1); }
    void TearDown() override {
        mcCPools::FreeMessage(&a_);
        mcCPools::FreeMessage(&b_);
        EXPECT_TRUE(mcPoolsAllFree());
        // The next SetUp creates new pools; a test that leaves one of the
        // messages alone must not release records of the old set.
        std::memset(&a_, 0, sizeof a_);
        std::memset(&b_, 0, sizeof b_);
    }
    static mcTMegacoMessage a_, b_;
};
mcTMegacoMessage RecordJson::a_;
mcTMegacoMessage RecordJson::b_;

TEST_F(RecordJson, UnionsContributeTheirSelectedVariantFlattened) {
    std::memset(&a_, 0, sizeof a_);
    a_.version = 1;
    a_.mId.addressKind = mcMidDomainName;
    std::strcpy(a_.mId.text, "<mg1.example.net>");
    a_.bodyKind = mcBodyTransactions;
    a_.transactionCount = 1;
    a_.transactions[0].transactionType = mcTransactionRequest;
    a_.transactions[0].request.transactionId = 9998;
    a_.transactions[0].request.actionCount = 1;
    a_.transactions[0].request.actions[0] = sample::take<mcTactionRequest>();
    a_.transactions[0].request.actions[0]->contextId = mcContextChoose;

    const Json j = mcjson::toJson(a_);
    const Json& t = j["transactions"][0];
    EXPECT_EQ(t.size(), 5u) << t.dump();
    EXPECT_EQ(t["transactionType"], 0);
    EXPECT_EQ(t["_transactionType"], "request");
    EXPECT_EQ(t["transactionId"], 9998);
    EXPECT_EQ(t["actionCount"], 1);
    EXPECT_EQ(t["actions"][0]["contextId"], 0x0FFFFFFE);
    EXPECT_EQ(t["actions"][0]["contextRequest"]["properties"], nullptr);
    EXPECT_EQ(t["actions"][0]["commands"], Json::array());
    EXPECT_EQ(j["mId"]["text"], "<mg1.example.net>");
    EXPECT_FALSE(j["mId"].contains("ip4"));
    EXPECT_EQ(j["transactionCount"], 1);
}

TEST_F(RecordJson, EveryRecordKindSurvivesJsonAndBack) {
    sample::fillMessage(a_);
    // Values no parser produces, and bytes outside printable ASCII.
    a_.auth.spi[0] = '\x7f';
    std::memcpy(a_.auth.sequenceNumber, "01234567", 8);  // no terminator
    a_.transactions[1].reply.replies.actionReplies[1]->errorDescriptor.errorText[0] = '\xff';
    mcTcommandRequest* amm = a_.transactions[0].request.actions[0]->commands[0];
    amm->amm.parameters[0]->media.items[0].streamParm->streamParmKind = mcStreamLocal;
    mcTsdpContent& sdp = amm->amm.parameters[0]->media.items[0].streamParm->sdp;
    sdp.sessionCount = 2;
    sdp.sessions[0].connection.networkType = mcSdpNetATM;
    sdp.sessions[0].media.atm.vci = 77;
    sdp.sessions[1].connection.networkType = mcSdpNetIN;
    sdp.sessions[1].media.port = -2;
    sdp.sessions[1].rtpSuiteCount = 1;
    sdp.sessions[1].rtpSuites[0][0] = 0x62;
    sdp.sessions[1].media.payloadCount = 1;
    sdp.sessions[1].media.payloads[0].payloadType = -2;

    const std::string text = mcjson::messageToJsonText(a_);
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
    EXPECT_NE(text.find("\\u007f"), std::string::npos);
    EXPECT_NE(text.find("\\u00ff"), std::string::npos);

    ASSERT_EQ(mcjson::messageFromJsonText(text, &b_), "");
    EXPECT_EQ(mcjson::recordDifference(a_, b_), "");
    EXPECT_EQ(mcjson::messageToJsonText(b_), text);
    EXPECT_EQ(std::memcmp(b_.auth.sequenceNumber, "01234567", 8), 0);
}

TEST_F(RecordJson, DifferencesNameTheirPath) {
    sample::fillMessage(a_);
    ASSERT_EQ(mcjson::messageFromJsonText(mcjson::messageToJsonText(a_), &b_), "");
    b_.transactions[0].request.actions[0]->commands[1]->notify.observedEvents.items[0].event->eventId = 4;
    EXPECT_EQ(mcjson::recordDifference(a_, b_),
              "$.transactions[0].actions[0].commands[1].observedEvents.items[0].event.eventId: 0 != 4");
}

TEST_F(RecordJson, MalformedInputIsRefusedWithItsPath) {
    const Json base = Json::parse(R"({"version":1,"mId":{"portPresent":0,"port":0,"addressKind":0,"ip4":0},
        "bodyKind":1,"transactionCount":1,"transactions":[{"transactionType":2,"transactionId":5}],
        "auth":{"spi":"","sequenceNumber":"","authData":"","authDataLength":0}})");
    ASSERT_EQ(mcjson::messageFromJsonText(base.dump(), &a_), "");
    EXPECT_EQ(a_.transactions[0].pending.transactionId, 5u);

    struct Case {
        const char* pointer;
        Json value;  // null with erase=true removes the key
        bool erase;
        const char* expected;
    };
    const Case cases[] = {
        {"/transactions", nullptr, true, "$.transactions: expected exactly 1 entries (transactionCount)"},
        {"/extra", 1, false, "$.extra: unknown key"},
        {"/transactions/0/transactionId", "5", false, "$.transactions[0].transactionId: expected an integer"},
        {"/version", 200, false, "$.version: out of range"},
        {"/mId/port", -1, false, "$.mId.port: out of range"},
        {"/transactionCount", 2, false, "$.transactions: expected exactly 2 entries (transactionCount)"},
        {"/transactionCount", 11, false, "$.transactionCount: more than the 10 entries the record holds"},
        {"/auth/spi", "123456789", false, "$.auth.spi: longer than 8 characters"},
        {"/auth/spi", "\xc4\x80", false, "$.auth.spi: characters above \\u00ff cannot be stored as bytes"},
        {"/mId", Json::array(), false, "$.mId: expected an object"},
        {"/transactions/0/bogus", true, false, "$.transactions[0].bogus: unknown key"},
    };
    for (const Case& c : cases) {
        Json doc = base;
        const Json::json_pointer ptr(c.pointer);
        if (c.erase)
            doc[ptr.parent_pointer()].erase(ptr.back());
        else
            doc[ptr] = c.value;
        mcCPools::FreeMessage(&a_);
        EXPECT_EQ(mcjson::messageFromJsonText(doc.dump(), &a_), c.expected) << c.pointer;
    }
    // Text that is no JSON, including numbers beyond every JSON number type,
    // is refused without an exception.
    for (const char* text : {"{\"version\":", "{\"version\":16771e961}", "[-1e99999]"})
        EXPECT_EQ(mcjson::messageFromJsonText(text, &a_).rfind("not valid JSON", 0), 0u) << text;
}

TEST_F(RecordJson, PartlyReadMessagesReturnEveryRecord) {
    sample::fillMessage(b_);
    Json doc = mcjson::toJson(b_);
    mcCPools::FreeMessage(&b_);
    std::memset(&b_, 0, sizeof b_);
    doc["transactions"][1]["actionReplies"][0]["commandReplies"][0]["auditReturn"]["items"][3]["parameterKind"] = "x";
    EXPECT_NE(mcjson::messageFromJsonText(doc.dump(), &a_), "");
    mcCPools::FreeMessage(&a_);
    std::memset(&a_, 0, sizeof a_);
    EXPECT_TRUE(mcPoolsAllFree());
}

// mcCPools::FreeMessage skips a few lists when the flag in front of them is
// 0 and returns long strings of signal parameters only; JSON that would put
// records there is refused before they are taken, so none is lost.
TEST_F(RecordJson, RecordsThatFreeMessageCannotReachAreRefused) {
    sample::fillMessage(b_);
    const Json base = mcjson::toJson(b_);
    mcCPools::FreeMessage(&b_);
    std::memset(&b_, 0, sizeof b_);
    const std::string action = "/transactions/0/actions/0";
    const std::string embedding = action + "/commands/0/parameters/1/events/0/parameters/0";
    const Json longStringValue = {{"relation", 0}, {"valueType", mcValueLongString}, {"longString", "\"x\""}};
    const Json eventParm = {{"eventParmKind", mcEvParmOther}, {"parmId", 1}, {"value", longStringValue}};

    struct Case {
        std::string pointer;
        Json value;
        const char* expected;
    };
    const Case cases[] = {
        {action + "/hasContextRequest", 0,
         "$.transactions[0].actions[0].contextRequest.properties: must be null when hasContextRequest is 0"},
        {action + "/hasCommands", 0, "$.transactions[0].actions[0].commands: must be empty when hasCommands is 0"},
        {"/transactions/1/actionReplies/0/hasCommandReplies", 0,
         "$.transactions[1].actionReplies[0].commandReplies: must be empty when hasCommandReplies is 0"},
        {embedding + "/hasEvents", 0,
         "$.transactions[0].actions[0].commands[0].parameters[1].events[0].parameters[0].events.events: must be "
         "empty when hasEvents is 0"},
        {embedding, eventParm,
         "$.transactions[0].actions[0].commands[0].parameters[1].events[0].parameters[0].value.longString: only a "
         "signal parameter holds a long string"},
    };
    for (const Case& c : cases) {
        Json doc = base;
        const Json::json_pointer ptr(c.pointer);
        ASSERT_TRUE(doc.contains(ptr)) << c.pointer;
        doc[ptr] = c.value;
        const std::string error = mcjson::messageFromJsonText(doc.dump(), &a_);
        EXPECT_EQ(error, c.expected) << c.pointer;
        mcCPools::FreeMessage(&a_);
        std::memset(&a_, 0, sizeof a_);
        EXPECT_TRUE(mcPoolsAllFree()) << c.pointer;
    }
    // The same lists with their flags set are read.
    ASSERT_EQ(mcjson::messageFromJsonText(base.dump(), &a_), "");
}

}  // namespace

namespace {

// Writes the record with every kind its selector can take, reads the JSON
// back into a fresh record and writes that again: the two texts agree, so
// every variant of every union is described the same way in both
// directions.
template <typename T, typename Set>
void expectEveryKindSurvives(const char* name, uint32_t kinds, Set setKind) {
    for (uint32_t kind = 0; kind <= kinds; ++kind) {
        T record;
        std::memset(&record, 0, sizeof record);
        setKind(record, kind);
        const mcjson::Json first = mcjson::toJson(record);
        T back;
        std::memset(&back, 0, sizeof back);
        try {
            mcjson::Reader reader(first, "$");
            reader.element(first, back, "$");
        } catch (const mcjson::JsonError& e) {
            ADD_FAILURE() << name << " kind " << kind << ": " << e.what();
            continue;
        }
        EXPECT_EQ(mcjson::toJson(back), first) << name << " kind " << kind;
    }
}

TEST_F(RecordJson, EveryVariantOfEveryUnionReadsBack) {
    expectEveryKindSurvives<mcTtransaction>("transaction", 3, [](auto& r, uint32_t k) { r.transactionType = k; });
    expectEveryKindSurvives<mcTtransaction>("reply", 1, [](auto& r, uint32_t k) {
        r.transactionType = mcTransactionReply;
        r.reply.replyKind = k;
    });
    expectEveryKindSurvives<mcTactionReply>("action reply", 1, [](auto& r, uint32_t k) { r.replyKind = k; });
    expectEveryKindSurvives<mcTmId>("mId", 3, [](auto& r, uint32_t k) { r.addressKind = k; });
    expectEveryKindSurvives<mcTcommandRequest>("command", 4, [](auto& r, uint32_t k) { r.commandKind = k; });
    expectEveryKindSurvives<mcTcommandReplys>("command reply", 3, [](auto& r, uint32_t k) { r.replyKind = k; });
    expectEveryKindSurvives<mcTcommandReplys>("service change reply", 2, [](auto& r, uint32_t k) {
        r.replyKind = mcCmdReplyServiceChange;
        r.serviceChange.resultKind = k;
    });
    expectEveryKindSurvives<mcTcommandReplys>("audit reply", 3, [](auto& r, uint32_t k) {
        r.replyKind = mcCmdReplyAudit;
        r.audit.resultKind = k / 2;
        r.audit.contextResult.contextResultKind = k % 2;
    });
    expectEveryKindSurvives<mcTcontextProperty>("context property", 3, [](auto& r, uint32_t k) { r.propertyKind = k; });
    expectEveryKindSurvives<mcTammParameter>("AMM parameter", 7, [](auto& r, uint32_t k) { r.parameterKind = k; });
    expectEveryKindSurvives<mcTauditReturnParameter>("audit return", 13, [](auto& r, uint32_t k) {
        r.parameterKind = k;
        if (k == mcArSignalsText || k == mcArEventsText) std::strcpy(r.rawText, "al/of");
    });
    expectEveryKindSurvives<mcTmediaParm>("media parm", 2, [](auto& r, uint32_t k) { r.mediaParmKind = k; });
    expectEveryKindSurvives<mcTstreamParm>("stream parm", 2, [](auto& r, uint32_t k) {
        r.streamParmKind = k;
        if (k != mcStreamLocalControl) {
            r.sdp.sessionCount = 2;
            r.sdp.sessions[0].connection.networkType = mcSdpNetATM;
            r.sdp.sessions[0].media.atm.cid = 7;
            r.sdp.sessions[1].media.port = 5004;
            r.sdp.sessions[1].attributeCount = 1;
            r.sdp.sessions[1].t38AttributeCount = 1;
            r.sdp.sessions[1].imagePayloadCount = 1;
        }
    });
    expectEveryKindSurvives<mcTlocalControlParm>("local control", 3, [](auto& r, uint32_t k) { r.localParmKind = k; });
    expectEveryKindSurvives<mcTterminationStateParm>("termination state", 2, [](auto& r, uint32_t k) { r.stateParmKind = k; });
    expectEveryKindSurvives<mcTstatisticsParm>("statistic", 3, [](auto& r, uint32_t k) {
        r.valueKind = k;
        r.value.floatValue = -2.5f;
    });
    expectEveryKindSurvives<mcTserviceChangeParm>("service change parm", 8, [](auto& r, uint32_t k) { r.scParmKind = k; });
    expectEveryKindSurvives<mcTserviceChangeResultParm>("result parm", 6, [](auto& r, uint32_t k) { r.scParmKind = k; });
    expectEveryKindSurvives<mcTeventParameter>("event parameter", 6, [](auto& r, uint32_t k) { r.eventParmKind = k; });
    expectEveryKindSurvives<mcTsigParameter>("signal parameter", 5, [](auto& r, uint32_t k) { r.sigParmKind = k; });
    expectEveryKindSurvives<mcTsignalsItem>("signals item", 1, [](auto& r, uint32_t k) { r.signalsItemKind = k; });
    expectEveryKindSurvives<mcTparmValue>("parameter value", 4, [](auto& r, uint32_t k) {
        r.valueType = k;
        if (k == mcValueOctets) r.octets[0] = 0xAB;
    });
    expectEveryKindSurvives<mcTmodemDescriptor>("modem", 0, [](auto& r, uint32_t) {
        r.modemTypeCount = 2;
        r.modemTypes[1] = mcModemV34;
        r.parameterCount = 1;
    });
}

}  // namespace

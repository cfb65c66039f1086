/*
 * Checks the conversion between C message records and JSON in both directions: what the writer
 * puts out, what the reader accepts, and the exact error text when it refuses. The usual path
 * fills a message from the sample helper or by hand, writes it with toJson or messageToJsonText,
 * reads the text into a second message with messageFromJsonText and compares the two with
 * recordDifference. An empty string from either of the last two means success or equality.
 * Messages hold records taken from shared pools, so a message has to be released with FreeMessage
 * before it is reused, and the pool check at teardown turns a leaked record into a test failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "config/dictionary.h"
#include "config/termination_id.h"
#include "model/pool_stats.h"
#include "support/sample_message.h"
#include "tools/record_json.h"

namespace {

using mcjson::Json;

// Fixture that gives each test fresh pools and two shared messages, by use a_ as the source and b_
// as the copy. A record taken from the pools must hang under one of them when the test ends, or
// the pool check in TearDown fails.
class RecordJson : public ::testing::Test {
protected:
    void SetUp() override { mcCPools::Init(60, 1); }
    void TearDown() override {
        // The order matters: both messages return their records first, then the pools are checked,
        // and last the messages are zeroed so that no pointer into these pools reaches the next
        // test.
        mcCPools::FreeMessage(&a_);
        mcCPools::FreeMessage(&b_);
        EXPECT_TRUE(mcPoolsAllFree());
        // The next SetUp creates new pools; a test that leaves one of the
        // messages alone must not release records of the old set.
        std::memset(&a_, 0, sizeof a_);
        std::memset(&b_, 0, sizeof b_);
    }
    // Being static, the messages start out all zero, so a test that touches neither still hands
    // TearDown empty messages. They outlive the single test, which is why TearDown has to reset
    // them.
    static mcTMegacoMessage a_, b_;
};
mcTMegacoMessage RecordJson::a_;
mcTMegacoMessage RecordJson::b_;

// A transaction is a union picked by transactionType. The JSON carries the fields of the selected
// variant directly in the transaction object, without a nested "request" level.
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
    // The action comes from the pools and is linked into a_, so TearDown gives it back with the
    // message.
    a_.transactions[0].request.actions[0] = sample::take<mcTactionRequest>();
    a_.transactions[0].request.actions[0]->contextId = mcContextChoose;

    const Json j = mcjson::toJson(a_);
    const Json& t = j["transactions"][0];
    // The five keys are transactionType, its readable companion _transactionType, transactionId,
    // actionCount and actions. A sixth would mean that a field of another variant leaked in.
    EXPECT_EQ(t.size(), 5u) << t.dump();
    EXPECT_EQ(t["transactionType"], 0);
    EXPECT_EQ(t["_transactionType"], "request");
    EXPECT_EQ(t["transactionId"], 9998);
    EXPECT_EQ(t["actionCount"], 1);
    // The number itself is pinned here and not the constant, because it is what stands in stored
    // JSON.
    EXPECT_EQ(t["actions"][0]["contextId"], 0x0FFFFFFE);
    EXPECT_EQ(t["actions"][0]["contextRequest"]["properties"], nullptr);
    // With a commandCount of 0 the list is still written, as an empty array, while an unset
    // pointer such as properties above is written as null.
    EXPECT_EQ(t["actions"][0]["commands"], Json::array());
    EXPECT_EQ(j["mId"]["text"], "<mg1.example.net>");
    // addressKind selects the domain name, so the field of the IPv4 variant must not appear.
    EXPECT_FALSE(j["mId"].contains("ip4"));
    EXPECT_EQ(j["transactionCount"], 1);
}

// Starts from the filled sample message and adds values that are easy to lose on the way: raw
// bytes, a text field filled to its last byte, negative numbers and both kinds of SDP media.
TEST_F(RecordJson, EveryRecordKindSurvivesJsonAndBack) {
    sample::fillMessage(a_);
    // Values no parser produces, and bytes outside printable ASCII.
    a_.auth.spi[0] = '\x7f';
    std::memcpy(a_.auth.sequenceNumber, "01234567", 8);  // no terminator
    a_.transactions[1].reply.replies.actionReplies[1]->errorDescriptor.errorText[0] = '\xff';
    mcTcommandRequest* amm = a_.transactions[0].request.actions[0]->commands[0];
    // Switching the kind to mcStreamLocal makes sdp the part of the stream parameter that is
    // written. Both sessions below hang on this selector.
    amm->amm.parameters[0]->media.items[0].streamParm->streamParmKind = mcStreamLocal;
    mcTsdpContent& sdp = amm->amm.parameters[0]->media.items[0].streamParm->sdp;
    sdp.sessionCount = 2;
    // The first session is ATM and sets its vci, the second is IN and sets a port, so a single
    // message covers both shapes of media.
    sdp.sessions[0].connection.networkType = mcSdpNetATM;
    sdp.sessions[0].media.atm.vci = 77;
    sdp.sessions[1].connection.networkType = mcSdpNetIN;
    // A negative port and payload type must come back with their sign, which a reader that took
    // these fields as unsigned would refuse or change.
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
    // Equality is checked twice: record against record, and then text against text, which would
    // also show a field that the writer treats differently on the second pass.
    EXPECT_EQ(mcjson::recordDifference(a_, b_), "");
    EXPECT_EQ(mcjson::messageToJsonText(b_), text);
    // Compared with memcmp over exactly 8 bytes, since the field is full and has no terminator
    // that a string comparison could stop at.
    EXPECT_EQ(std::memcmp(b_.auth.sequenceNumber, "01234567", 8), 0);
}

// recordDifference reports the JSON path and both values, with the first argument's value on the
// left. The path leaves out the union member: the code says commands[1]->notify.observedEvents,
// the path commands[1].observedEvents.
TEST_F(RecordJson, DifferencesNameTheirPath) {
    sample::fillMessage(a_);
    ASSERT_EQ(mcjson::messageFromJsonText(mcjson::messageToJsonText(a_), &b_), "");
    b_.transactions[0].request.actions[0]->commands[1]->notify.observedEvents.items[0].event->eventId = 4;
    EXPECT_EQ(mcjson::recordDifference(a_, b_),
              "$.transactions[0].actions[0].commands[1].observedEvents.items[0].event.eventId: 0 != 4");
}

TEST_F(RecordJson, MalformedInputIsRefusedWithItsPath) {
    // A small valid document that the cases below change in one place each. With bodyKind 1 and
    // transactionType 2 it holds one pending transaction, and it is read once unchanged so that a
    // later refusal can be put down to the change alone.
    const Json base = Json::parse(R"({"version":1,"mId":{"portPresent":0,"port":0,"addressKind":0,"ip4":0},
        "bodyKind":1,"transactionCount":1,"transactions":[{"transactionType":2,"transactionId":5}],
        "auth":{"spi":"","sequenceNumber":"","authData":"","authDataLength":0}})");
    ASSERT_EQ(mcjson::messageFromJsonText(base.dump(), &a_), "");
    EXPECT_EQ(a_.transactions[0].pending.transactionId, 5u);

    // One change to the base document: pointer says where, value what to put there, and expected
    // is the complete error text with the path.
    struct Case {
        const char* pointer;
        Json value;  // null with erase=true removes the key
        bool erase;
        const char* expected;
    };
    // The cases cover structure, type, range and capacity. A count of 2 disagrees with the one
    // entry present, while 11 is refused for exceeding the 10 entries the record has room for. The
    // bytes C4 80 are UTF-8 for U+0100, the first character that does not fit in one byte.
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
        // Each case works on its own copy, so the changes do not add up.
        Json doc = base;
        const Json::json_pointer ptr(c.pointer);
        // Assigning through a JSON pointer creates the key if it is absent, which is how "/extra"
        // and "bogus" get in. Taking a key out needs the parent object and the last part of the
        // pointer.
        if (c.erase)
            doc[ptr.parent_pointer()].erase(ptr.back());
        else
            doc[ptr] = c.value;
        // Releases whatever the previous read left in a_ before the next read fills it again.
        mcCPools::FreeMessage(&a_);
        EXPECT_EQ(mcjson::messageFromJsonText(doc.dump(), &a_), c.expected) << c.pointer;
    }
    // Text that is no JSON, including numbers beyond every JSON number type,
    // is refused without an exception.
    for (const char* text : {"{\"version\":", "{\"version\":16771e961}", "[-1e99999]"})
        EXPECT_EQ(mcjson::messageFromJsonText(text, &a_).rfind("not valid JSON", 0), 0u) << text;
}

// A read that fails halfway has already taken records from the pools. They must stay reachable
// from the message, so that the caller can return them with FreeMessage after an error just as
// after success.
TEST_F(RecordJson, PartlyReadMessagesReturnEveryRecord) {
    sample::fillMessage(b_);
    Json doc = mcjson::toJson(b_);
    // The sample's own records go back before the read, so that the final pool check concerns just
    // what the failed read took.
    mcCPools::FreeMessage(&b_);
    std::memset(&b_, 0, sizeof b_);
    // The bad value sits deep in the second transaction, at the fourth item of an audit reply, so
    // the first transaction and the items before it come earlier in the document. A string where a
    // number belongs makes the read stop there.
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
    // Taken from a fully filled message, so the lists behind the flags have entries. Clearing a
    // flag while its list stays filled is what gets refused.
    const Json base = mcjson::toJson(b_);
    mcCPools::FreeMessage(&b_);
    std::memset(&b_, 0, sizeof b_);
    const std::string action = "/transactions/0/actions/0";
    // Points at an event parameter that embeds further events. One case clears its hasEvents flag,
    // another replaces the whole parameter.
    const std::string embedding = action + "/commands/0/parameters/1/events/0/parameters/0";
    const Json longStringValue = {{"relation", 0}, {"valueType", mcValueLongString}, {"longString", "\"x\""}};
    // An event parameter whose value is a long string. Long strings are returned for signal
    // parameters only, so the reader has to refuse this one although each field is valid by
    // itself.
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
        // Without this check a wrong pointer would quietly add a new key, and the case would no
        // longer test the flag it is meant for.
        ASSERT_TRUE(doc.contains(ptr)) << c.pointer;
        doc[ptr] = c.value;
        const std::string error = mcjson::messageFromJsonText(doc.dump(), &a_);
        EXPECT_EQ(error, c.expected) << c.pointer;
        mcCPools::FreeMessage(&a_);
        std::memset(&a_, 0, sizeof a_);
        // Checked inside the loop, so a record lost by one case is reported with that case's
        // pointer and not just at teardown.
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
    // kinds is the highest selector value, not a count, and the loop includes it: 3 runs the kinds
    // 0, 1, 2 and 3.
    for (uint32_t kind = 0; kind <= kinds; ++kind) {
        T record;
        // Zeroing the whole record gives the fields that setKind leaves alone a defined value in
        // whichever variant is selected.
        std::memset(&record, 0, sizeof record);
        setKind(record, kind);
        const mcjson::Json first = mcjson::toJson(record);
        T back;
        std::memset(&back, 0, sizeof back);
        // Reader::element reports a refusal by throwing JsonError, unlike messageFromJsonText,
        // which returns the text. Catching it per kind lets the remaining kinds run and names the
        // one that failed.
        try {
            mcjson::Reader reader(first, "$");
            reader.element(first, back, "$");
        } catch (const mcjson::JsonError& e) {
            ADD_FAILURE() << name << " kind " << kind << ": " << e.what();
            continue;
        }
        // The JSON forms are compared and not the raw bytes, so padding and the parts of a union
        // that the selector leaves out play no role.
        EXPECT_EQ(mcjson::toJson(back), first) << name << " kind " << kind;
    }
}

// A floating-point value beyond the field's range would be stored as an
// infinity, which JSON has no number for.
TEST_F(RecordJson, FloatBeyondItsFieldIsRefused) {
    mcTstatisticsParm record{};
    record.valueKind = mcStatFloat;
    // The largest finite float is about 3.4e38. So 1e39 and -1e39 overflow on either side, while
    // 3.0e38 still fits and must be read.
    for (const double value : {1e39, -1e39, 3.0e38}) {
        mcjson::Json doc = mcjson::toJson(record);
        // Replaces the number in otherwise valid JSON, because the float field of the record could
        // not hold 1e39 to begin with.
        doc["value"] = value;
        mcTstatisticsParm back{};
        std::string error;
        try {
            mcjson::Reader reader(doc, "$");
            reader.element(doc, back, "$");
        } catch (const mcjson::JsonError& e) {
            error = e.what();
        }
        // Comparing doubles with == is exact here, since both sides come from the same literal.
        if (value == 3.0e38) EXPECT_EQ(error, "") << value;
        else EXPECT_EQ(error, "$.value: out of range") << value;
    }
}

// Runs the helper over the record types that carry a selector. Where one union lies inside
// another, the lambda fixes the outer selector and varies the inner one. A new kind needs the
// upper bound in its line raised, or it is not covered.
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
    // Packs two inner selectors into one counter: k / 2 is the result kind and k % 2 the context
    // result kind. The values 0 to 3 give the pairs 0/0, 0/1, 1/0 and 1/1.
    expectEveryKindSurvives<mcTcommandReplys>("audit reply", 3, [](auto& r, uint32_t k) {
        r.replyKind = mcCmdReplyAudit;
        r.audit.resultKind = k / 2;
        r.audit.contextResult.contextResultKind = k % 2;
    });
    expectEveryKindSurvives<mcTcontextProperty>("context property", 3, [](auto& r, uint32_t k) { r.propertyKind = k; });
    expectEveryKindSurvives<mcTammParameter>("AMM parameter", 7, [](auto& r, uint32_t k) { r.parameterKind = k; });
    expectEveryKindSurvives<mcTauditReturnParameter>("audit return", 13, [](auto& r, uint32_t k) {
        r.parameterKind = k;
        // These two kinds carry raw text, so they get a non-empty string. An empty one would come
        // back the same even if the text were dropped.
        if (k == mcArSignalsText || k == mcArEventsText) std::strcpy(r.rawText, "al/of");
    });
    expectEveryKindSurvives<mcTmediaParm>("media parm", 2, [](auto& r, uint32_t k) { r.mediaParmKind = k; });
    expectEveryKindSurvives<mcTstreamParm>("stream parm", 2, [](auto& r, uint32_t k) {
        r.streamParmKind = k;
        // The SDP content is filled for the kinds other than local control. The counts of 1 stand
        // for zeroed entries, so the attribute, T.38 and image payload lists are written with an
        // element in them and not as empty arrays.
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
        // Negative and fractional, so for the float kind a detour through an integer or an
        // unsigned type would change the value.
        r.value.floatValue = -2.5f;
    });
    expectEveryKindSurvives<mcTserviceChangeParm>("service change parm", 8, [](auto& r, uint32_t k) { r.scParmKind = k; });
    expectEveryKindSurvives<mcTserviceChangeResultParm>("result parm", 6, [](auto& r, uint32_t k) { r.scParmKind = k; });
    expectEveryKindSurvives<mcTeventParameter>("event parameter", 6, [](auto& r, uint32_t k) { r.eventParmKind = k; });
    expectEveryKindSurvives<mcTsigParameter>("signal parameter", 5, [](auto& r, uint32_t k) { r.sigParmKind = k; });
    expectEveryKindSurvives<mcTsignalsItem>("signals item", 1, [](auto& r, uint32_t k) { r.signalsItemKind = k; });
    expectEveryKindSurvives<mcTparmValue>("parameter value", 4, [](auto& r, uint32_t k) {
        r.valueType = k;
        // A first octet above 0x7F, so the value is neither empty nor plain ASCII.
        if (k == mcValueOctets) r.octets[0] = 0xAB;
    });
    // A modem descriptor has no selector here, so the bound 0 gives a single run and the lambda
    // ignores the kind. The run is about its lists: two modem types, of which the first stays 0,
    // and one zeroed parameter.
    expectEveryKindSurvives<mcTmodemDescriptor>("modem", 0, [](auto& r, uint32_t) {
        r.modemTypeCount = 2;
        r.modemTypes[1] = mcModemV34;
        r.parameterCount = 1;
    });
}

}  // namespace

namespace {

using mcjson::WriteOptions;

// The templates the tool uses by default (A4444 resolves through template 0).
const ksTParseUtilData& toolConfig() {
    static ksTParseUtilData config;
    // A function-local static is initialised once, on the first call, so the templates are loaded
    // a single time and later calls reuse the same configuration. A return value of 0 counts as
    // success.
    static const bool filled = [] {
        mcParseUtilsInit(0, 0);
        return mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                                        "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*") == 0;
    }();
    // ASSERT_ macros return without a value and do not compile in a function that returns a
    // reference, hence EXPECT_.
    EXPECT_TRUE(filled);
    return config;
}

mcTterminationId termIdNamed(const char* name) {
    mcTterminationId t{};
    // A name that matches no template still yields a record. The rejected-name case below relies
    // on that and expects it to be written as "UNDEFINED".
    mcTermIdTextToRecord(name, &t, &toolConfig());
    return t;
}

// Removes every "_" key, recursively.
Json withoutCompanions(const Json& v) {
    // Rebuilds arrays and objects from the inside out and returns scalars unchanged. Keys are
    // added in the order they are met, so the result can be compared as text with the plain form.
    if (v.is_array()) {
        Json out = Json::array();
        for (const Json& e : v) out.push_back(withoutCompanions(e));
        return out;
    }
    if (!v.is_object()) return v;
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key().rfind('_', 0) != 0) out[it.key()] = withoutCompanions(it.value());
    return out;
}

// Counts the keys that begin with "_" at any depth, also inside the value of such a key:
// {"a":1,"_a":"x"} gives 1 and {"_a":{"_b":1}} gives 2.
size_t companionCount(const Json& v) {
    size_t n = 0;
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it) n += (it.key().rfind('_', 0) == 0) + companionCount(it.value());
    else if (v.is_array())
        for (const Json& e : v) n += companionCount(e);
    return n;
}

// Each family of coded field reads by name beside its number; a number
// without a name reads as itself.
TEST_F(RecordJson, CodedFieldsReadByNameBesideTheirNumber) {
    // The first member is the configuration with the termination templates, the second asks for
    // the plain form without companions. Without a configuration, a termination id is written as
    // its number.
    const WriteOptions withTemplates{&toolConfig(), false};
    struct Case {
        const char* what;
        Json json;  // a record as JSON
        const char* pointer;
        Json expected;
    };
    // This and the following helpers start from a zeroed record, set the few fields in question
    // and return its JSON. The cases below can then be written as one line each.
    auto transaction = [](uint32_t type) {
        mcTtransaction t{};
        t.transactionType = type;
        return mcjson::toJson(t);
    };
    auto commandReply = [] {
        mcTcommandReplys r{};
        r.replyKind = mcCmdReplyAmm;
        r.amm.ammKind = mcAmmSubtract;
        return mcjson::toJson(r);
    };
    auto localMode = [](uint32_t mode) {
        mcTlocalControlParm p{};
        p.localParmKind = mcLocalMode;
        p.mode = mode;
        return mcjson::toJson(p);
    };
    auto payload = [](uint32_t codec) {
        mcTsdpPayload p{};
        p.codec = codec;
        // Set for each codec, so the fmtp case can check its name on the same record.
        p.fmtpOption = 2;
        return mcjson::toJson(p);
    };
    auto audit = [] {
        mcTauditDescriptor d{};
        d.count = 3;
        d.items[0] = mcAuditItemStatistics;
        d.items[1] = mcAuditItemMedia;
        // A code without a name among named ones: the companion list keeps its position and shows
        // the number 42 there.
        d.items[2] = 42;
        return mcjson::toJson(d);
    };
    // Signal types are numbered differently in text and binary mode, so the writer needs the
    // configuration to choose the name. A null configuration means the text numbering.
    auto signalType = [](uint16_t type, const ksTParseUtilData* config) {
        mcTsigParameter p{};
        p.sigParmKind = mcSigParmType;
        p.signalType = type;
        return mcjson::toJson(p, WriteOptions{config, false});
    };
    // Static storage zeroes the other members, so isBinary is the one setting that differs from an
    // empty configuration.
    static ksTParseUtilData binaryConfig;
    binaryConfig.isBinary = 1;
    auto event = [](uint16_t package, uint16_t item) {
        mcTrequestedEvent e{};
        e.packageId = package;
        e.eventId = item;
        return mcjson::toJson(e);
    };
    auto signal = [](uint16_t package, uint16_t item) {
        mcTsignalRequest s{};
        s.packageId = package;
        s.signalId = item;
        return mcjson::toJson(s);
    };
    auto statistic = [](uint16_t package, uint16_t item) {
        mcTstatisticsParm s{};
        s.packageId = package;
        s.itemId = item;
        return mcjson::toJson(s);
    };
    auto property = [](uint16_t package, uint16_t item) {
        mcTpropertyParm p{};
        p.packageId = package;
        p.itemId = item;
        return mcjson::toJson(p);
    };
    auto packagesItem = [](uint16_t package) {
        mcTpackagesItem p{};
        p.packageId = package;
        return mcjson::toJson(p);
    };
    auto termId = [](mcTterminationId t, const WriteOptions& options) { return mcjson::toJson(t, options); };
    // Builds an id directly, for wildcards and values that do not go through the name lookup.
    auto raw = [](uint32_t id) {
        mcTterminationId t{};
        t.id = id;
        return t;
    };
    auto mId = [] {
        mcTmId m{};
        m.addressKind = mcMidIp4;
        // Addresses are read with the high byte first: 0x7C is 124 and 0xDE is 222, which gives
        // 124.124.124.222.
        m.ip4 = 0x7C7C7CDE;
        return mcjson::toJson(m);
    };
    auto scAddress = [] {
        mcTserviceChangeAddress a{};
        a.ip4 = 0x0A000001;
        return mcjson::toJson(a);
    };
    auto connection = [](uint32_t address) {
        mcTsdpConnection c{};
        c.networkType = mcSdpNetIN;
        c.addressType = mcSdpAddrIP4;
        c.address = address;
        return mcjson::toJson(c);
    };
    auto action = [](uint32_t contextId) {
        mcTactionRequest a{};
        a.contextId = contextId;
        return mcjson::toJson(a);
    };

    // The pointer names the companion and the expected value is what it shows. Where no name is
    // known, the companion repeats the number, as for transaction type 7, mode 3, which is no
    // single mode bit, or item 99. Item names depend on the package and on the kind of item:
    // number 5 is "of" as an event of al, but stays 5 as a statistic of al.
    const Case cases[] = {
        {"transaction type", transaction(mcTransactionResponseAck), "/_transactionType", "responseAck"},
        {"unknown kind code", transaction(7), "/_transactionType", 7},
        {"reply kind and its own amm kinds", commandReply(), "/_replyKind", "addMoveModifySubtract"},
        {"amm kind of a reply", commandReply(), "/_ammKind", "subtract"},
        {"stream mode bit", localMode(mcModeInactive), "/_mode", "inactive"},
        {"stream mode that is no bit", localMode(3), "/_mode", 3},
        {"codec of a mode set", payload(mcCodecAMR0 + 3), "/_codec", "AMR mode-set=3"},
        {"fmtp option", payload(mcCodecPCMU), "/_fmtpOption", "notGiven"},
        {"list of codes", audit(), "/_items", Json::array({"statistics", "media", 42})},
        {"signal type, text numbering", signalType(mcSignalBrief, nullptr), "/_signalType", "brief"},
        {"signal type, binary numbering", signalType(2, &binaryConfig), "/_signalType", "timeout"},

        {"package", event(pkAl, 5), "/_packageId", "al"},
        {"event", event(pkAl, 5), "/_eventId", "of"},
        {"event of an extended package", event(pkDd, 4), "/_eventId", "ce"},
        {"signal", signal(pkCg, 48), "/_signalId", "dt"},
        {"signal of the package extended", signal(pkDg, 1), "/_signalId", "pt"},
        {"statistic", statistic(pkNt, 1), "/_itemId", "dur"},
        {"property", property(pkRoot, 1), "/_itemId", "maxNumberOfContexts"},
        {"package list entry", packagesItem(pkRtp), "/_packageId", "rtp"},
        {"all packages", event(mcDictAll, mcDictAll), "/_packageId", "*"},
        {"all items", event(pkAl, mcDictAll), "/_eventId", "*"},
        {"unknown package", event(0, 5), "/_packageId", 0},
        {"unknown item", event(pkAl, 99), "/_eventId", 99},
        {"item of a kind the package lacks", statistic(pkAl, 5), "/_itemId", 5},

        {"termination name", termId(termIdNamed("A4444"), withTemplates), "/_id", "A4444"},
        {"termination of a pool", termId(termIdNamed("audio/audpool3/17"), withTemplates), "/_id", "audio/audpool3/17"},
        {"termination with ? positions", termId(termIdNamed("tlt/tltpool0/t1004321/9"), withTemplates), "/_id",
         "tlt/tltpool0/t1004321/9"},
        {"ROOT", termId(raw(mcTermIdRoot), withTemplates), "/_id", "ROOT"},
        {"all terminations", termId(raw(mcTermIdAll), withTemplates), "/_id", "*"},
        {"choose, normalised", termId(raw(mcTermIdChooseNorm), withTemplates), "/_id", "$"},
        {"rejected name", termId(termIdNamed("xyz/1"), withTemplates), "/_id", "UNDEFINED"},
        {"tag without template", termId(raw(5), withTemplates), "/_id", 5},
        {"no configuration", termId(termIdNamed("A4444"), WriteOptions{}), "/_id", termIdNamed("A4444").id},

        {"sender address", mId(), "/_ip4", "124.124.124.222"},
        {"sender kind", mId(), "/_addressKind", "ip4"},
        {"service change address", scAddress(), "/_ip4", "10.0.0.1"},
        {"SDP address", connection(0x0A000001), "/_address", "10.0.0.1"},
        {"SDP address none", connection(0), "/_address", "-"},
        {"SDP address choose", connection(mcSdpChooseAddress), "/_address", "$"},
        {"SDP network type", connection(0), "/_networkType", "IN"},
        {"context choose", action(mcContextChoose), "/_contextId", "$"},
        {"context all", action(mcContextAll), "/_contextId", "*"},
        {"null context", action(mcContextNull), "/_contextId", "-"},
        {"numbered context", action(42), "/_contextId", 42},
    };
    for (const Case& c : cases) {
        const Json::json_pointer ptr(c.pointer);
        // Reading a const JSON value through a pointer requires the key to exist, so the loop
        // stops here with the whole record printed if the companion is absent.
        ASSERT_TRUE(c.json.contains(ptr)) << c.what << ": " << c.json.dump();
        EXPECT_EQ(c.json[ptr], c.expected) << c.what;
        // The companion follows its field.
        const std::string field = std::string(c.pointer).substr(2);
        std::vector<std::string> keys;
        // The JSON object iterates in the order in which it was written, so the position in this
        // list shows whether the companion comes directly after its field.
        for (auto it = c.json.begin(); it != c.json.end(); ++it) keys.push_back(it.key());
        const auto at = std::find(keys.begin(), keys.end(), field);
        ASSERT_NE(at, keys.end()) << c.what;
        EXPECT_EQ(*(at + 1), "_" + field) << c.what;
    }
}

// Parameter names depend on the event or signal that holds them, also when a
// parameter embeds signals of their own.
TEST_F(RecordJson, ParameterNamesFollowTheirOwner) {
    // Builds an event with three parameters. The first embeds a signal with a parameter of its
    // own, the other two belong to the event directly.
    mcTrequestedEvent* event = sample::take<mcTrequestedEvent>();
    event->packageId = pkAl;
    event->eventId = 5;  // al/of
    mcTeventParameter* embed = sample::take<mcTeventParameter>();
    embed->eventParmKind = mcEvParmEmbedSignalsOnly;
    embed->embedSignalsOnly.count = 1;
    embed->embedSignalsOnly.items[0].signalsItemKind = mcSignalsItemSignal;
    mcTsignalRequest* signal = sample::take<mcTsignalRequest>();
    signal->packageId = pkTonegen;
    signal->signalId = 1;  // tonegen/pt
    mcTsigParameter* tone = sample::take<mcTsigParameter>();
    tone->sigParmKind = mcSigParmOther;
    tone->other.parmId = 1;  // tl
    signal->parameters[0] = tone;
    signal->parameterCount = 1;
    embed->embedSignalsOnly.items[0].signal = signal;
    mcTeventParameter* strict = sample::take<mcTeventParameter>();
    strict->eventParmKind = mcEvParmOther;
    strict->other.parmId = 11;  // al/of strict
    mcTeventParameter* unknown = sample::take<mcTeventParameter>();
    unknown->eventParmKind = mcEvParmOther;
    unknown->other.parmId = 1;  // tonegen/pt's tl, not al/of's
    // The embedding parameter has to come first. A writer that kept tonegen/pt as the owner after
    // leaving the embedded signal would then name the third parameter "tl", and the check on that
    // parameter would catch it.
    event->parameters[0] = embed;
    event->parameters[1] = strict;
    event->parameters[2] = unknown;
    event->parameterCount = 3;

    const Json j = mcjson::toJson(*event);
    // The same parameter number 1 is "tl" under the signal and stays a number under the event,
    // where al/of has no such parameter.
    EXPECT_EQ(j["parameters"][0]["items"][0]["signal"]["parameters"][0]["_parmId"], "tl");
    EXPECT_EQ(j["parameters"][1]["_parmId"], "strict");
    EXPECT_EQ(j["parameters"][2]["_parmId"], 1);
    // A parameter on its own has no owner to name it by.
    EXPECT_EQ(mcjson::toJson(*strict)["_parmId"], 11);

    // Linked into a message so that TearDown returns the records.
    a_.bodyKind = mcBodyTransactions;
    // The checks above use EXPECT_ and not ASSERT_, so a failed one still gets as far as linking
    // the records. The transaction type stays 0, which is a request.
    a_.transactionCount = 1;
    a_.transactions[0].request.actionCount = 1;
    mcTactionRequest* action = a_.transactions[0].request.actions[0] = sample::take<mcTactionRequest>();
    // FreeMessage skips the command list when this flag is 0, and the event with all that hangs
    // under it would then be reported as leaked.
    action->hasCommands = 1;
    action->commandCount = 1;
    mcTcommandRequest* notify = action->commands[0] = sample::take<mcTcommandRequest>();
    // Selects the notify variant, the part of the command through which the event is reachable.
    notify->commandKind = mcCommandNotify;
    notify->notify.observedEvents.count = 1;
    notify->notify.observedEvents.items[0].event = event;
}

// The plain form is the record form exactly: the readable form adds its
// "_" keys and changes nothing else. Both read back into the same record, in
// whatever way the "_" keys are spelt.
TEST_F(RecordJson, CompanionsAreOnlyAddedAndNeverRead) {
    sample::fillMessage(a_);
    // Puts in an id that the templates can turn into a name, so that the readable form has a
    // termination name to show.
    a_.transactions[0].request.actions[0]->commands[0]->amm.terminationId = termIdNamed("A4444");
    const Json readable = mcjson::toJson(a_, WriteOptions{&toolConfig(), false});
    // The same configuration is passed, so the plain flag alone has to suppress the companions.
    const Json plain = mcjson::toJson(a_, WriteOptions{&toolConfig(), true});
    EXPECT_EQ(companionCount(plain), 0u);
    // A loose lower bound: it shows that companions appear throughout the message without tying
    // the test to their exact number.
    EXPECT_GT(companionCount(readable), 100u);
    // Comparing the dumps checks the order of the keys as well as their values.
    EXPECT_EQ(withoutCompanions(readable).dump(), plain.dump());
    EXPECT_EQ(readable["transactions"][0]["actions"][0]["commands"][0]["terminationId"]["_id"], "A4444");

    // Companions are altered in four ways: an invented key, a name that contradicts its number, a
    // value of another type and a bare "_". The reader has to pass over all of them and go by the
    // plain fields.
    Json scribbled = readable;
    scribbled["_note"] = "written by hand";
    scribbled["transactions"][0]["_transactionType"] = "reply";
    scribbled["transactions"][0]["actions"][0]["commands"][0]["terminationId"]["_id"] = {{"any", "thing"}};
    scribbled["mId"]["_"] = nullptr;
    // The cast gives the three pointers one common type, which the braced list needs, as scribbled
    // is not const.
    for (const Json* doc : {&readable, &plain, static_cast<const Json*>(&scribbled)}) {
        mcCPools::FreeMessage(&b_);
        ASSERT_EQ(mcjson::messageFromJsonText(doc->dump(), &b_), "");
        EXPECT_EQ(mcjson::recordDifference(a_, b_), "");
        // Writing the copy again gives the original readable form, even after the scribbled input,
        // because the names are derived anew from the numbers.
        EXPECT_EQ(mcjson::toJson(b_, WriteOptions{&toolConfig(), false}), readable);
    }
}

// A hand-written record needs only the fields it sets: a missing number is
// 0, a missing text or octet string empty, a missing record all zero, a
// missing pointer null, a missing count the length of its array.
TEST_F(RecordJson, MissingKeysReadAsZeroEmptyOrNull) {
    // check looks at the record after a successful read. It is null for the cases that are
    // refused, and the loop tests for that before calling it.
    struct Case {
        const char* json;
        const char* expected;  // "" when it is read
        std::function<void(const mcTMegacoMessage&)> check;
    };
    // Selectors default to 0 as well, so an absent bodyKind means an error descriptor and an
    // absent addressKind an IPv4 address. A count that is given is still compared with the array:
    // 2 with one entry is refused, and so is 1 with no array at all.
    const Case cases[] = {
        {"{}", "",
         [](const mcTMegacoMessage& m) {
             EXPECT_EQ(m.version, 0);
             EXPECT_EQ(m.bodyKind, mcBodyErrorDescriptor);
             EXPECT_EQ(m.errorDescriptor.errorCode, 0u);
             EXPECT_EQ(m.auth.spi[0], 0);
         }},
        {R"({"version":1,"bodyKind":1,"transactions":[{"transactionType":2,"transactionId":5}]})", "",
         [](const mcTMegacoMessage& m) {
             EXPECT_EQ(m.transactionCount, 1u);
             EXPECT_EQ(m.transactions[0].pending.transactionId, 5u);
             EXPECT_EQ(m.mId.addressKind, mcMidIp4);
             EXPECT_EQ(m.mId.ip4, 0u);
         }},
        {R"({"mId":{"addressKind":1},"bodyKind":1,"transactions":[{"actions":[{"contextId":7}]}]})", "",
         [](const mcTMegacoMessage& m) {
             EXPECT_EQ(m.mId.text[0], 0);
             // An ASSERT_ in a lambda leaves just the lambda, which is enough to keep the lines
             // below from following a pointer that was not set.
             ASSERT_EQ(m.transactions[0].request.actionCount, 1u);
             const mcTactionRequest* a = m.transactions[0].request.actions[0];
             EXPECT_EQ(a->contextId, 7u);
             EXPECT_EQ(a->contextRequest.properties, nullptr);
             EXPECT_EQ(a->commandCount, 0u);
         }},
        {R"({"bodyKind":1,"transactions":[{"actions":[{"hasCommands":1,"commands":[{"commandKind":1}]}]}]})", "",
         [](const mcTMegacoMessage& m) {
             const mcTcommandRequest* c = m.transactions[0].request.actions[0]->commands[0];
             EXPECT_EQ(c->commandKind, mcCommandSubtract);
             EXPECT_EQ(c->subtract.terminationId.id, 0u);
             EXPECT_EQ(c->subtract.audit.count, 0u);
         }},
        {R"({"bodyKind":1,"transactionCount":2,"transactions":[{}]})",
         "$.transactions: expected exactly 2 entries (transactionCount)", nullptr},
        {R"({"bodyKind":1,"transactionCount":1})", "$.transactions: expected exactly 1 entries (transactionCount)",
         nullptr},
        // A missing flag is 0, so the records behind it would never be returned.
        {R"({"bodyKind":1,"transactions":[{"actions":[{"commands":[{}]}]}]})",
         "$.transactions[0].actions[0].commands: must be empty when hasCommands is 0", nullptr},
        {R"({"bodyKind":1,"transactions":[{"actions":[{"contextRequest":{"properties":{}}}]}]})",
         "$.transactions[0].actions[0].contextRequest.properties: must be null when hasContextRequest is 0", nullptr},
        {R"({"bodyKind":1,"transactions":[{"actions":[{"hasCommands":1,"commands":[{
            "parameters":[{"parameterKind":3,"events":[{"parameters":[{"events":{"events":[{}]}}]}]}]}]}]}]})",
         "$.transactions[0].actions[0].commands[0].parameters[0].events[0].parameters[0].events.events: must be "
         "empty when hasEvents is 0",
         nullptr},
    };
    for (const Case& c : cases) {
        mcCPools::FreeMessage(&a_);
        EXPECT_EQ(mcjson::messageFromJsonText(c.json, &a_), c.expected) << c.json;
        if (c.check && std::string(c.expected).empty()) c.check(a_);
        // Also runs after a refused read, so the pool check covers both outcomes for each text.
        mcCPools::FreeMessage(&a_);
        std::memset(&a_, 0, sizeof a_);
        EXPECT_TRUE(mcPoolsAllFree()) << c.json;
    }
}

// A key given twice in one object is refused at its path: the parser would
// keep the last value and never look at the first.
TEST_F(RecordJson, RepeatedKeysAreRefusedWithTheirPath) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The repeat is reported before the content is judged. A top-level array names the repeated
    // key and not the wrong type, the string "x" for a number is not mentioned, and even a "_"
    // key, whose value is ignored, may not occur twice.
    const Case cases[] = {
        {R"({"version":1,"version":2})", "$.version: repeated key"},
        {R"({"bodyKind":1,"transactions":[{"transactionType":2},{"transactionId":"x","transactionId":1}]})",
         "$.transactions[1].transactionId: repeated key"},
        {R"({"mId":{"port":1,"ip4":2,"port":1}})", "$.mId.port: repeated key"},
        {R"({"_version":"one","_version":"two"})", "$._version: repeated key"},
        // Indexes count entries of every kind, and nested objects end.
        {R"([1,"x",[2,{}],{"a":{"b":1,"b":2}}])", "$[3].a.b: repeated key"},
        {R"([{"a":[1,{"c":0}]},{"b":1,"a":2,"b":3}])", "$[1].b: repeated key"},
    };
    for (const Case& c : cases) {
        mcCPools::FreeMessage(&a_);
        EXPECT_EQ(mcjson::messageFromJsonText(c.json, &a_), c.expected) << c.json;
    }
    // The same key in different objects is no repeat.
    mcCPools::FreeMessage(&a_);
    // Two sibling objects with the same keys, so the record of keys already seen has to start
    // afresh with each object.
    EXPECT_EQ(mcjson::messageFromJsonText(
                  R"({"bodyKind":1,"transactions":[{"transactionType":2,"transactionId":1},
                      {"transactionType":2,"transactionId":2}]})",
                  &a_),
              "");
    EXPECT_EQ(a_.transactions[1].pending.transactionId, 2u);
}

// Text over the size limit and nesting past the depth limit are refused
// before the parser builds anything deeper, with the limit named; text at
// the limits is read.
TEST_F(RecordJson, SizeAndDepthLimitsAreRefusedWithTheLimit) {
    // A depth of 3 gives [[[]]].
    auto nestedArrays = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Objects nested deep, each followed by another key: the JSON library
    // copies such a value when its object grows, one call per level.
    auto nestedObjects = [](size_t depth) {
        // A depth of 2 gives {"a":{"a":0,"b":1},"b":1}.
        std::string text;
        for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
        text += "0";
        for (size_t i = 0; i < depth; ++i) text += ",\"b\":1}";
        return text;
    };
    // The path of the first value past the limit. The outermost array is level 1 at "$", so level
    // 65 is reached after 64 steps of "[0]".
    const std::string deepest = "$" + [] {
        std::string p;
        for (int i = 0; i < mcjson::kMaxNestingDepth; ++i) p += "[0]";
        return p;
    }();
    const std::string small = R"({"version":1,"bodyKind":1})";
    // Blanks after the object are valid JSON, so small and padding together are exactly as long as
    // the limit, and one more blank goes past it.
    const std::string padding(mcjson::kMaxInputBytes - small.size(), ' ');
    struct Case {
        const char* what;
        std::string json;
        std::string expected;
    };
    // At the depth limit the error is an ordinary one about the content, which shows that the
    // limit itself let the text through. The run of opening brackets breaks size, depth and syntax
    // at once, and the size is what gets reported.
    const Case cases[] = {
        {"arrays at the depth limit", nestedArrays(mcjson::kMaxNestingDepth), "$: expected an object"},
        {"arrays past it", nestedArrays(mcjson::kMaxNestingDepth + 1),
         deepest + ": nested deeper than the limit of 64 levels"},
        {"arrays far past it", nestedArrays(100000), deepest + ": nested deeper than the limit of 64 levels"},
        {"objects at the depth limit", nestedObjects(mcjson::kMaxNestingDepth), "$.a: unknown key"},
        {"objects far past it", nestedObjects(80000),
         "$" + [] {
             std::string p;
             for (int i = 0; i < mcjson::kMaxNestingDepth; ++i) p += ".a";
             return p;
         }() + ": nested deeper than the limit of 64 levels"},
        {"text at the size limit", small + padding, ""},
        {"text past it", small + padding + " ", "$: longer than the limit of 4194304 bytes"},
        {"no JSON past it", std::string(mcjson::kMaxInputBytes + 1, '['), "$: longer than the limit of 4194304 bytes"},
    };
    for (const Case& c : cases) {
        mcCPools::FreeMessage(&a_);
        EXPECT_EQ(mcjson::messageFromJsonText(c.json, &a_), c.expected) << c.what;
    }
    // The expected texts above spell out both limits as digits, so a changed constant has to be
    // followed there too.
    EXPECT_EQ(mcjson::kMaxInputBytes, 4194304u);
    EXPECT_EQ(mcjson::kMaxNestingDepth, 64);
}

// The call-flow messages read from text, written as readable JSON with the
// tool's templates and read back give the same record, and their JSON stays
// far below the size limit.
TEST_F(RecordJson, CallFlowMessagesSurviveReadableJson) {
    const ksTParseUtilData& config = toolConfig();
    // The order matters: a_ still holds the last message after the loop, and the check at the end
    // relies on that being the notify.
    for (const char* name : {"01-mg1-servicechange-9998.txt", "13-mgc-add-50003.txt", "14-mg2-add-reply-50003.txt",
                             "05-mg1-notify-offhook-10000.txt"}) {
        // Opened in binary mode so that line ends reach the parser as they are in the file.
        std::ifstream in(std::string(MEGACODEC_EXAMPLES_DIR) + "/" + name, std::ios::binary);
        // The extra parentheses around the first argument keep this from being read as a function
        // declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << name;
        mcCPools::FreeMessage(&a_);
        std::memset(&a_, 0, sizeof a_);
        char error[256] = "";
        int seen = 0;
        // The parser returns 1 on success and takes a non-const configuration, hence the cast. The
        // object behind the reference is not const itself, so the cast is legal.
        ASSERT_EQ(mcParser(&a_, text.data(), error, const_cast<ksTParseUtilData*>(&config), &seen, ksSDPNetIN), 1)
            << name << ": " << error;
        const std::string json = mcjson::messageToJsonText(a_, WriteOptions{&config, false});
        // A hundredth of the size limit is 41943 bytes, which leaves ample room for larger
        // messages.
        EXPECT_LT(json.size(), mcjson::kMaxInputBytes / 100) << name;
        mcCPools::FreeMessage(&b_);
        ASSERT_EQ(mcjson::messageFromJsonText(json, &b_), "") << name;
        EXPECT_EQ(mcjson::recordDifference(a_, b_), "") << name;
        EXPECT_EQ(mcjson::messageToJsonText(b_, WriteOptions{&config, false}), json) << name;
    }
    const std::string notify = mcjson::messageToJsonText(a_, WriteOptions{&config, false});
    // 536875356 is 0x2000115C, and its low part 0x115C is 4444, the digits in the name.
    EXPECT_NE(notify.find(R"("id":536875356,"_id":"A4444")"), std::string::npos) << notify;
}

}  // namespace

namespace {

// Missing keys read as records that the writer spells out, so a record can
// nest deeper than the text it came from. The reader refuses a record whose
// JSON would nest past the depth limit, so that the JSON of every record it
// accepts reads back.
TEST_F(RecordJson, RecordsWhoseJsonWouldNestPastTheLimitAreRefused) {
    // An event embedding the next one: each way adds four or five levels.
    auto embedEvents = [](const std::string& inner) {
        // Adds four levels: the parameters array, the parameter, its events array and the inner
        // event.
        return R"({"parameters":[{"eventParmKind":1,"events":[)" + inner + "]}]}";
    };
    auto embedSignalsAndEvents = [](const std::string& inner) {
        // Adds five levels, because the events array lies in an events object of its own here. The
        // flag hasEvents must be 1, or the list would be refused for another reason.
        return R"({"parameters":[{"eventParmKind":0,"hasEvents":1,"events":{"events":[)" + inner + "]}}]}";
    };
    // The first event stands 11 levels deep; an event parameter given as {}
    // (embedded signals) writes its signals two levels below itself.
    auto message = [&](int fourLevelSteps) {
        std::string event = R"({"parameters":[{}]})";
        for (int i = 0; i < fourLevelSteps; ++i) event = embedEvents(event);
        // These two steps of five levels place the innermost parameter at level 11 + 2 * 5 + 4 * n
        // + 2, which is 59 for n = 9 and 63 for n = 10. At 63 the text itself still fits, but the
        // written signals would be level 64 and their items level 65. With four-level steps alone,
        // the depths would go from 61 to 65 and skip this case.
        for (int i = 0; i < 2; ++i) event = embedSignalsAndEvents(event);
        return R"({"bodyKind":1,"transactions":[{"actions":[{"hasCommands":1,"commands":[{"parameters":[)"
               R"({"parameterKind":3,"events":[)" + event + "]}]}]}]}]}";
    };
    struct Case {
        int fourLevelSteps;
        int innermostParameterDepth;
        bool read;
    };
    // The first message is read and has to survive being written out in full. The second passes
    // the depth check on its text and is refused for the JSON it would turn into.
    for (const Case& c : {Case{9, 59, true}, Case{10, 63, false}}) {
        const std::string json = message(c.fourLevelSteps);
        mcCPools::FreeMessage(&a_);
        std::memset(&a_, 0, sizeof a_);
        const std::string error = mcjson::messageFromJsonText(json, &a_);
        if (c.read) {
            ASSERT_EQ(error, "") << c.innermostParameterDepth;
            // This text nests deeper than the input, since the parameter given as {} is now
            // spelled out, and it still has to be read.
            const std::string written = mcjson::messageToJsonText(a_);
            mcCPools::FreeMessage(&b_);
            ASSERT_EQ(mcjson::messageFromJsonText(written, &b_), "");
            EXPECT_EQ(mcjson::recordDifference(a_, b_), "");
        } else {
            const std::string tail = ".signals.items: nested deeper than the limit of 64 levels";
            // The sizes are unsigned, so for a shorter error the subtraction below would wrap
            // around and substr would throw.
            ASSERT_GT(error.size(), tail.size()) << error;
            EXPECT_EQ(error.substr(error.size() - tail.size()), tail) << error;
            // Start and end of the path are checked separately, which leaves out the long repeated
            // middle.
            EXPECT_EQ(error.rfind("$.transactions[0].actions[0].commands[0].parameters[0].events[0].parameters[0]", 0), 0u)
                << error;
        }
        // Done after both outcomes, as a refused read may have taken records before it stopped.
        mcCPools::FreeMessage(&a_);
        std::memset(&a_, 0, sizeof a_);
        mcCPools::FreeMessage(&b_);
        std::memset(&b_, 0, sizeof b_);
        EXPECT_TRUE(mcPoolsAllFree()) << c.innermostParameterDepth;
    }
}

}  // namespace

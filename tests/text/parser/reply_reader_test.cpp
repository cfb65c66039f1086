// Command replies, audit descriptors and audit returns, statistics and
// packages, service-change parameters and results, and topology.

#include "support/dictionary_numbers.h"
#include "text/parser/parser_test_support.h"

namespace {

// Builds small command texts, wraps them as a reply or a request, parses them and compares the
// resulting records, or the reported line, column, message and character, with what is expected.
// Accessors such as commandReply() and command() read the message parsed last, so each group of
// checks follows its own parse, and an ASSERT on the parse result, kind or count comes before
// reads that depend on it. Limits are mostly tested from both sides: a list at its full size, then
// one entry more, with the report expected at the first character of the extra entry.
class ReplyReader : public ParserTest {
protected:
    // The service-change parameters of "SC=ROOT{SV{" parms "}}".
    const mcTserviceChangeParms& scParms() { return command().serviceChange.parms; }
    int parseServices(const std::string& parms) { return parse(request("SC=ROOT{SV{" + parms + "}}")); }
};

// 0x115C is 4444, so the number in the name fills the low bits of the identifier; the bits above
// it come from the fixture's name configuration. C5 becomes 0x10000005 in the same way.
constexpr uint32_t kA4444 = 0x2000115C;

// Reads each command reply in its long and its short spelling within one message, then walks a
// table of expected kinds in the same order. A command added to the text needs its row at the same
// position.
TEST_F(ReplyReader, CommandReplyKinds) {
    ASSERT_EQ(parse(reply("Add=A4444, a=A4444, MV=A4444, Move=A4444, MF=A4444, Modify=A4444, S=A4444,"
                          " Subtract=A4444, N=A4444, Notify=A4444{ER=1{}}, SC=ROOT, ServiceChange=ROOT,"
                          " AV=A4444, AuditCapability=A4444")),
              1)
        << error_;
    // What sub means depends on kind. For a notify reply it is the expected hasError, so plain
    // N=A4444 has 0 and the Notify that carries ER=1{} has 1. For a service change it is not
    // looked at.
    struct Expect {
        uint32_t kind;
        uint32_t sub;  // ammKind or auditKind
    };
    const Expect expected[] = {
        {mcCmdReplyAmm, mcAmmAdd},          {mcCmdReplyAmm, mcAmmAdd},
        {mcCmdReplyAmm, mcAmmMove},         {mcCmdReplyAmm, mcAmmMove},
        {mcCmdReplyAmm, mcAmmModify},       {mcCmdReplyAmm, mcAmmModify},
        {mcCmdReplyAmm, mcAmmSubtract},     {mcCmdReplyAmm, mcAmmSubtract},
        {mcCmdReplyNotify, 0},              {mcCmdReplyNotify, 1},
        {mcCmdReplyServiceChange, 0},       {mcCmdReplyServiceChange, 0},
        {mcCmdReplyAudit, mcAuditValue},    {mcCmdReplyAudit, mcAuditCapability},
    };
    // The count is asserted first because the loop indexes the replies by table position; a
    // shorter list would otherwise be read past its end.
    ASSERT_EQ(actionReply().normal.commandReplyCount, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const mcTcommandReplys& r = commandReply(static_cast<int>(i));
        // A wrong kind ends the test here, since the branches below choose which member of the
        // reply to read by this value.
        ASSERT_EQ(r.replyKind, expected[i].kind) << i;
        if (r.replyKind == mcCmdReplyAmm) {
            EXPECT_EQ(r.amm.ammKind, expected[i].sub) << i;
            EXPECT_EQ(r.amm.terminationId.id, kA4444) << i;
            EXPECT_EQ(r.amm.auditReturn.count, 0u) << i;
        } else if (r.replyKind == mcCmdReplyNotify) {
            EXPECT_EQ(r.notify.hasError, expected[i].sub) << i;
        } else if (r.replyKind == mcCmdReplyServiceChange) {
            // SC=ROOT without braces is a complete reply, recorded as having neither parameters
            // nor an error.
            EXPECT_EQ(r.serviceChange.resultKind, mcScResultNone) << i;
            EXPECT_EQ(r.serviceChange.terminationId.id, mcTermIdRoot) << i;
        } else {
            EXPECT_EQ(r.audit.auditKind, expected[i].sub) << i;
            EXPECT_EQ(r.audit.resultKind, mcAuditResultTermination) << i;
        }
    }
    // Replies keep "$" as read; only requests normalise it.
    ASSERT_EQ(parse(reply("A=$")), 1) << error_;
    EXPECT_EQ(commandReply().amm.terminationId.id, mcTermIdChoose);
}

// An audit reply names either a context or a termination, and both can begin with "C". The four
// replies cover a context with a termination list, a context with an error, and two names that
// only look like a context.
TEST_F(ReplyReader, AuditReplies) {
    ASSERT_EQ(parse(reply("AV=Context{A4444, B7, ROOT}, AC=C {ER=411{\"x\"}}, AV=C5, AV=Context")), 1) << error_;
    const mcTauditReply& ctxIds = commandReply(0).audit;
    ASSERT_EQ(ctxIds.resultKind, mcAuditResultContext);
    EXPECT_EQ(ctxIds.contextResult.contextResultKind, mcAuditContextTermIds);
    ASSERT_EQ(ctxIds.contextResult.termIds.terminationIdCount, 3u);
    EXPECT_EQ(ctxIds.contextResult.termIds.terminationIds[0].id, kA4444);
    EXPECT_EQ(ctxIds.contextResult.termIds.terminationIds[2].id, mcTermIdRoot);
    const mcTauditReply& ctxErr = commandReply(1).audit;
    EXPECT_EQ(ctxErr.auditKind, mcAuditCapability);
    ASSERT_EQ(ctxErr.resultKind, mcAuditResultContext);
    EXPECT_EQ(ctxErr.contextResult.contextResultKind, mcAuditContextError);
    EXPECT_EQ(ctxErr.contextResult.errorDescriptor.errorCode, 411u);
    // A name that begins with "C" is a termination result.
    EXPECT_EQ(commandReply(2).audit.resultKind, mcAuditResultTermination);
    // The reader has to look beyond the "C": the digit that follows makes this the termination C5
    // and not the short form of Context.
    EXPECT_EQ(commandReply(2).audit.terminationResult.terminationId.id, 0x10000005u);
    // "Context" not followed by a separator or brace is a termination name.
    EXPECT_EQ(commandReply(3).audit.resultKind, mcAuditResultTermination);
    EXPECT_EQ(commandReply(3).audit.terminationResult.terminationId.id, mcTermIdRejected);

    std::string ids;
    for (int i = 0; i < 500; ++i) ids.append("A").append(std::to_string(i)).append(",");
    // Without its last comma the list holds exactly 500 names and must parse; the failing case
    // below puts the comma back together with a 501st name.
    ids.pop_back();
    ASSERT_EQ(parse(reply("AV=C{" + ids + "}")), 1) << error_;
    EXPECT_EQ(commandReply().audit.contextResult.termIds.terminationIdCount, 500u);
    // "AV=C{" takes columns 9 to 13, so the list starts at column 14. Its closing comma falls at
    // 14 plus the list's length, and the refused A9 one column later.
    expectFailure(reply("AV=C{" + ids + ",A9}"),
                  parseReport(2, 15 + static_cast<int>(ids.size()), "Too many termination IDs", 'A'));
}

// Puts one of each audit return parameter into a single list and checks that they are stored in
// the order written. The last three are bare names, which become audit items, whereas the same
// names with a value or braces are read as full descriptors.
TEST_F(ReplyReader, AuditReturnParameters) {
    ASSERT_EQ(parse(reply("AV=A4444{Media{TS{SI=IV}}, Modem=V34, Mux=H223{A1}, Events=1{al/on},"
                          " Signals{al/ri, cg/dt}, DigitMap=dp1{x}, OE=2{al/of}, EventBuffer{al/on},"
                          " Statistics{nt/dur=10, nt/os}, Packages{nt-1, al-2, nosuch-3},"
                          " ER=501{\"y\"}, SA, M, OE}")),
              1)
        << error_;
    const mcTauditReturnList& list = commandReply().audit.terminationResult.auditReturn;
    const uint32_t kinds[] = {mcArMedia,     mcArModem,      mcArMux,        mcArEvents,     mcArSignals,
                              mcArDigitMap,  mcArObservedEvents, mcArEventBuffer, mcArStatistics, mcArPackages,
                              mcArError,     mcArAuditItem,  mcArAuditItem,  mcArAuditItem};
    // The count must match before the loop, because items holds pointers and an entry past the
    // count need not point at a record.
    ASSERT_EQ(list.count, std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(list.items[i]->parameterKind, kinds[i]) << i;
    EXPECT_EQ(list.items[4]->signals.count, 2u);  // audit results take more than one signal
    const mcTstatisticsDescriptor& stats = list.items[8]->statistics;
    ASSERT_EQ(stats.count, 2u);
    EXPECT_EQ(stats.items[0].packageId, pkNt);
    EXPECT_EQ(stats.items[0].itemId, kNtDur);
    EXPECT_EQ(stats.items[0].valueKind, mcStatUnsigned);
    EXPECT_EQ(stats.items[0].value.unsignedValue, 10u);
    // nt/os is written without "=", which is accepted and must stay distinct from a statistic
    // whose value is 0.
    EXPECT_EQ(stats.items[1].valueKind, mcStatNoValue);
    const mcTpackagesDescriptor& pkgs = list.items[9]->packages;
    ASSERT_EQ(pkgs.count, 3u);
    EXPECT_EQ(pkgs.items[0].packageId, pkNt);
    EXPECT_EQ(pkgs.items[1].packageId, pkAl);
    EXPECT_EQ(pkgs.items[1].version, 2);
    // A package missing from the dictionary does not fail the list. It keeps its place with the
    // unknown identifier, so the items before it keep their indexes.
    EXPECT_EQ(pkgs.items[2].packageId, mcDictUnknown);
    EXPECT_EQ(list.items[11]->auditItem, mcAuditItemStatistics);
    EXPECT_EQ(list.items[12]->auditItem, mcAuditItemMedia);
    EXPECT_EQ(list.items[13]->auditItem, mcAuditItemObservedEvents);

    // The reply to a Modify carries the same audit return list, here reached through amm and not
    // through the audit result.
    ASSERT_EQ(parse(reply("MF=A4444{M, E}")), 1) << error_;
    EXPECT_EQ(commandReply().amm.auditReturn.count, 2u);
}

TEST_F(ReplyReader, FailingAuditReturnListReturnsItsRecords) {
    // Every parameter read before the failing one holds pooled records; the
    // fixture checks after each parse that all of them are back.
    const char* bodies[] = {
        "AV=A4444{Events=1{al/on{Embed{SG{al/ri}}}}, Signals{al/ri}, DigitMap=dp{1}, Media{L{v=0\n}}, X}",
        "AV=A4444{OE=1{al/of}, EB{al/on}, Signals{al/ri, cg/dt{}}",
        "MF=A4444{Events=1{al/on}, SA{nt/dur=x}}",
    };
    // Only the refusal is checked for these bodies, not its report; what matters is the fixture's
    // check, after each parse, that the pooled records came back.
    for (const char* body : bodies) EXPECT_EQ(parse(reply(body)), 0) << body;

    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "M,";
    // "AV=A4444{" ends at column 17, so the list starts at 18. A hundred times "M," is 200
    // characters, which puts the refused 101st item at column 218.
    expectFailure(reply("AV=A4444{" + hundred + "M}"),
                  parseReport(2, 18 + static_cast<int>(hundred.size()), "To Many audit return parameters", 'M'));
}

TEST_F(ReplyReader, AuditDescriptorItems) {
    struct Case {
        const char* item;
        uint32_t code;
    };
    // Long and short names give the same code, and statistics has three spellings: SA, Statistics
    // and ST. Several names share a beginning, such as M, MD, MX and Media, so a match on the
    // first letter alone would show up here as a wrong code.
    const Case cases[] = {
        {"DM", mcAuditItemDigitMap},         {"DigitMap", mcAuditItemDigitMap},
        {"EB", mcAuditItemEventBuffer},      {"EventBuffer", mcAuditItemEventBuffer},
        {"Events", mcAuditItemEvents},       {"E", mcAuditItemEvents},
        {"MD", mcAuditItemModem},            {"Modem", mcAuditItemModem},
        {"Media", mcAuditItemMedia},         {"M", mcAuditItemMedia},
        {"Mux", mcAuditItemMux},             {"MX", mcAuditItemMux},
        {"OE", mcAuditItemObservedEvents},   {"ObservedEvents", mcAuditItemObservedEvents},
        {"PG", mcAuditItemPackages},         {"Packages", mcAuditItemPackages},
        {"SA", mcAuditItemStatistics},       {"Statistics", mcAuditItemStatistics},
        {"ST", mcAuditItemStatistics},       {"SG", mcAuditItemSignals},
        {"Signals", mcAuditItemSignals},
    };
    std::string all;
    for (const Case& c : cases) all += std::string(c.item) + ", ";
    all.resize(all.size() - 2);
    // Ten at a time: the descriptor holds ten items.
    for (size_t first = 0; first < std::size(cases); first += 10) {
        std::string items;
        // With 21 names the batches hold 10, 10 and 1; in the last one first is 20 and end is cut
        // from 30 to 21.
        const size_t end = std::min(first + 10, std::size(cases));
        for (size_t i = first; i < end; ++i) items += std::string(i > first ? "," : "") + cases[i].item;
        ASSERT_EQ(parse(request("AV=A4444{Audit{" + items + "}}")), 1) << items << error_;
        const mcTauditDescriptor& audit = command().audit.audit;
        ASSERT_EQ(audit.count, end - first) << items;
        // The index i runs over the whole table while the descriptor starts again at 0 for each
        // batch, hence i - first.
        for (size_t i = first; i < end; ++i) EXPECT_EQ(audit.items[i - first], cases[i].code) << cases[i].item;
    }

    struct Bad {
        const char* items;
        int column;
        const char* message;
        char ch;
    };
    // The items start at column 24, after "AV=A4444{Audit{". An unknown name is reported at its
    // first letter even when it begins like a valid one, as MEDIUM and SI do. The eleventh M
    // stands 20 characters further on, at column 44.
    const Bad bad[] = {
        {"MEDIUM", 24, "Unknown AuditItem", 'M'},
        {"SI", 24, "Unknown AuditItem", 'S'},
        {"SX", 24, "Unknown AuditItem", 'S'},
        {"S", 24, "Unknown AuditItem", 'S'},
        {"Q", 24, "Unknown AuditItem", 'Q'},
        {"M,M,M,M,M,M,M,M,M,M,M", 44, "To Many audit items", 'M'},
    };
    for (const Bad& b : bad)
        expectFailure(request(std::string("AV=A4444{Audit{") + b.items + "}}"),
                      parseReport(2, b.column, b.message, b.ch));
    expectFailure(request("AV=A4444{AX{}}"), parseReport(2, 18, "Unknown token", 'A'));
}

// A statistics list holds 20 entries and a package list 100. Both start at column 21, so the extra
// entries are reported at 21 + 20 * 7 = 161 and 21 + 100 * 5 = 521.
TEST_F(ReplyReader, StatisticsAndPackagesLimits) {
    std::string stats;
    for (int i = 0; i < 20; ++i) stats += "nt/dur,";
    expectFailure(reply("AV=A4444{SA{" + stats + "nt/os}}"),
                  parseReport(2, 21 + static_cast<int>(stats.size()), "To Many events", 'n'));
    std::string pkgs;
    for (int i = 0; i < 100; ++i) pkgs += "nt-1,";
    expectFailure(reply("AV=A4444{PG{" + pkgs + "al-1}}"),
                  parseReport(2, 21 + static_cast<int>(pkgs.size()), "Too much packages items", 'a'));
    // The blank after nt is skipped before the "-" is looked for, so the report names the "1" at
    // column 24 and not the blank at 23.
    expectFailure(reply("AV=A4444{PG{nt 1}}"), parseReport(2, 24, "unexpected input", '1'));
    expectFailure(reply("AV=A4444{PG{nt-x}}"), parseReport(2, 24, "Non-digit value", 'x'));
}

// A statistic's digits are an unsigned integer; with a "." and a fraction
// they are the floating-point kind. A value beyond either is refused where
// it starts.
TEST_F(ReplyReader, StatisticValueKinds) {
    // The form of the number chooses the kind, not the statistic: rtp/ps=1.0 is a float though its
    // value is whole. "40." is a float too, with no digit after the point. Leading zeros do not
    // mean octal, so 000012 is 12 and not 10.
    ASSERT_EQ(parse(reply("AV=A4444{SA{rtp/pl=0.2, nt/dur=4294967295, rtp/ps=1.0, nt/os=000012, rtp/pl=40.}}")), 1)
        << error_;
    const mcTstatisticsDescriptor& stats = commandReply().audit.terminationResult.auditReturn.items[0]->statistics;
    ASSERT_EQ(stats.count, 5u);
    EXPECT_EQ(stats.items[0].itemId, kRtpPl);
    ASSERT_EQ(stats.items[0].valueKind, mcStatFloat);
    // The comparison is exact, so the reader must produce the same float as the literal 0.2f; a
    // result one rounding step away fails.
    EXPECT_EQ(stats.items[0].value.floatValue, 0.2f);
    ASSERT_EQ(stats.items[1].valueKind, mcStatUnsigned);
    EXPECT_EQ(stats.items[1].value.unsignedValue, 4294967295u);
    ASSERT_EQ(stats.items[2].valueKind, mcStatFloat);
    EXPECT_EQ(stats.items[2].value.floatValue, 1.0f);
    ASSERT_EQ(stats.items[3].valueKind, mcStatUnsigned);
    EXPECT_EQ(stats.items[3].value.unsignedValue, 12u);
    ASSERT_EQ(stats.items[4].valueKind, mcStatFloat);
    EXPECT_EQ(stats.items[4].value.floatValue, 40.0f);

    struct Case {
        std::string stats;  // starting at column 21 of line 2
        int offset;
        const char* message;
        char ch;
    };
    // Both "nt/dur=" and "rtp/pl=" are 7 characters, so offset 7 is the first digit of the value.
    // An overflow is reported there and not at the digit that overflowed, while the second point
    // of 1.2.3 is reported where it stands. The 39 nines are nearly 1e39, and a float ends near
    // 3.4e38.
    const Case cases[] = {
        {"nt/dur=4294967296", 7, "Number out of range", '4'},
        {"nt/dur=99999999999999999999999", 7, "Number out of range", '9'},
        {"rtp/pl=" + std::string(39, '9') + ".5", 7, "Number out of range", '9'},  // beyond a float
        {"rtp/pl=1.2.3", 10, "unexpected input", '.'},
        {"rtp/pl=.5", 7, "Non-digit value", '.'},
    };
    for (const Case& c : cases)
        expectFailure(reply("AV=A4444{SA{" + c.stats + "}}"), parseReport(2, 21 + c.offset, c.message, c.ch));
    // 65536 is one more than 16 bits can hold; stored in such a field it would wrap to version 0.
    expectFailure(reply("AV=A4444{PG{nt-65536}}"), parseReport(2, 24, "Number out of range", '6'));
}

// Covers the long names, the short names and the largest values in turn. Each parse replaces the
// parameters of the one before, so the later groups call scParms() again and do not go on using p.
TEST_F(ReplyReader, ServiceChangeParameters) {
    ASSERT_EQ(parseServices("Method=Restart, Reason=\"901 Cold Boot\", Delay=15, ServiceChangeAddress=55555,"
                            " Profile=ResGW/1.0, Version=2, MgcIdToTry=<mgc.net>:2944, 20011208T10203040,"
                            " X-foo=5"),
              1)
        << error_;
    const mcTserviceChangeParms& p = scParms();
    ASSERT_EQ(p.count, 9u);
    EXPECT_EQ(p.items[0].scParmKind, mcScMethod);
    EXPECT_EQ(p.items[0].method.method, mcMethodRestart);
    EXPECT_EQ(p.items[1].scParmKind, mcScReason);
    // The quotes are part of the stored reason, so a quoted reason can be told from an unquoted
    // one such as cold_boot below.
    EXPECT_STREQ(p.items[1].reason, "\"901 Cold Boot\"");
    EXPECT_EQ(p.items[2].delay, 15u);
    EXPECT_EQ(p.items[3].scParmKind, mcScAddress);
    EXPECT_EQ(p.items[3].address.portPresent, 1u);
    EXPECT_EQ(p.items[3].address.port, 55555);
    // A bare number is a port without an address, so ip4 stays 0. The bracketed form further down
    // does the reverse when no ":port" follows: ip4 is set and portPresent is 0.
    EXPECT_EQ(p.items[3].address.ip4, 0u);
    EXPECT_EQ(p.items[4].scParmKind, mcScProfile);
    EXPECT_STREQ(p.items[4].profile.name, "ResGW");
    // Of "1.0" only the number before the point is kept as the version.
    EXPECT_EQ(p.items[4].profile.version, 1);
    EXPECT_EQ(p.items[5].scParmKind, mcScVersion);
    EXPECT_EQ(p.items[5].version, 2);
    EXPECT_EQ(p.items[6].scParmKind, mcScMgcId);
    // The angle brackets stay in the text, while the port is split off and stored as a number.
    EXPECT_STREQ(p.items[6].mgcId.text, "<mgc.net>");
    EXPECT_EQ(p.items[6].mgcId.port, 2944);
    EXPECT_EQ(p.items[7].scParmKind, mcScTimestamp);
    // Date and time are stored as the decimal numbers their eight digits spell, not as a count of
    // seconds.
    EXPECT_EQ(p.items[7].timestamp.timestampDate, 20011208u);
    EXPECT_EQ(p.items[7].timestamp.timestampTime, 10203040u);
    EXPECT_EQ(p.items[8].scParmKind, mcScExtension);
    EXPECT_STREQ(p.items[8].extension.extensionName, "X-foo");
    EXPECT_EQ(p.items[8].extension.value.integers.values[0], 5);

    ASSERT_EQ(parseServices("MT=FL, RE=cold_boot, DL=0, AD=[1.2.3.4]:5, PF=a_1/2, V=1, MG=gw1, AD=[5.6.7.8]"), 1)
        << error_;
    EXPECT_EQ(scParms().items[0].method.method, mcMethodFailover);
    EXPECT_STREQ(scParms().items[1].reason, "cold_boot");
    EXPECT_EQ(scParms().items[3].address.ip4, 0x01020304u);
    EXPECT_EQ(scParms().items[3].address.portPresent, 1u);
    EXPECT_EQ(scParms().items[3].address.port, 5);
    EXPECT_STREQ(scParms().items[6].mgcId.text, "gw1");
    // AD appears twice in this list, and the second one is a separate item at index 7; it neither
    // replaces nor changes the one at index 3.
    EXPECT_EQ(scParms().items[7].address.portPresent, 0u);
    EXPECT_EQ(scParms().items[7].address.ip4, 0x05060708u);

    // The largest values of each field.
    ASSERT_EQ(parseServices("DL=4294967295, AD=65535, V=99, PF=p/99, AD=[1.2.3.4]:65535"), 1) << error_;
    EXPECT_EQ(scParms().items[0].delay, 4294967295u);
    EXPECT_EQ(scParms().items[1].address.port, 65535);
    EXPECT_EQ(scParms().items[2].version, 99);
    EXPECT_EQ(scParms().items[3].profile.version, 99);
    EXPECT_EQ(scParms().items[4].address.port, 65535);
}

TEST_F(ReplyReader, ServiceChangeMethods) {
    struct Case {
        const char* method;
        uint32_t code;
    };
    const Case cases[] = {
        {"Disconnected", mcMethodDisconnected}, {"DC", mcMethodDisconnected}, {"Forced", mcMethodForced},
        {"FO", mcMethodForced},                 {"Failover", mcMethodFailover}, {"FL", mcMethodFailover},
        {"Graceful", mcMethodGraceful},         {"GR", mcMethodGraceful},     {"Handoff", mcMethodHandoff},
        {"HO", mcMethodHandoff},                {"Restart", mcMethodRestart}, {"RS", mcMethodRestart},
        {"X+abc12", mcMethodExtension},
    };
    // All names are tried through the short token MT. The last case must stay last, because the
    // check after the loop reads the extension text from whatever was parsed most recently.
    for (const Case& c : cases) {
        ASSERT_EQ(parseServices(std::string("MT=") + c.method), 1) << c.method << error_;
        EXPECT_EQ(scParms().items[0].method.method, c.code) << c.method;
    }
    EXPECT_STREQ(scParms().items[0].method.methodExtension, "X+abc12");
}

TEST_F(ReplyReader, MalformedServiceChangeParameters) {
    // These are the longest texts that fit: 77 characters plus two quotes make 79, the same as the
    // unquoted reason, and the profile name has 1 + 62 = 63. The failing cases below add one
    // character to each.
    const std::string quoted77(77, 'q');
    const std::string safe79(79, 's');
    const std::string name63 = "p" + std::string(62, 'n');
    ASSERT_EQ(parseServices("RE=\"" + quoted77 + "\"," + "RE=" + safe79 + ", PF=" + name63 + "/1"), 1) << error_;
    EXPECT_EQ(std::string(scParms().items[0].reason), "\"" + quoted77 + "\"");
    EXPECT_EQ(std::string(scParms().items[1].reason), safe79);
    EXPECT_EQ(std::string(scParms().items[2].profile.name), name63);

    std::string ten;
    // Each entry is 5 characters, so the tenth starts at offset 9 * 5 = 45, where it is refused.
    // Nine is the most a request takes, the number read in the ServiceChangeParameters test.
    for (int i = 0; i < 10; ++i) ten += "DL=1,";
    ten.pop_back();
    struct Case {
        std::string parms;  // starting at column 20 of line 2
        int offset;  // of the reported character within parms
        const char* message;
        char ch;
    };
    // An offset points at the character where reading stops. With RE="open the string swallows the
    // two braces added here and the two that close the request, so the end of input is at 8 + 4 =
    // 12. A time stamp that is one digit short is reported at the character found in the digit's
    // place: "T" in the date, "}" in the time.
    const Case cases[] = {
        {"RE=\"" + quoted77 + "q\"", 81, "Reason longer than 80", 'q'},
        {"RE=" + safe79 + "s", 82, "Reason longer than 80", 's'},
        {"RE=\"open", 12, "Missing DQUOTE at end of string", '\0'},  // "}" is a quoted character
        {"RE={x}", 3, "Illegal reason", '{'},
        {"RX=1", 0, "Unknown token", 'R'},
        {"PF=" + name63 + "x/1", 66, "Profile name too long", 'x'},
        {"PF=1x/1", 3, "Illegal profile name", '1'},
        {"PF=p/1.2.3.4.5.6.7.8.9.0.1.2.3.4.5.6", 35, "Profile version is too long", '6'},
        {"2001120T10203040", 7, "Non-Digit in time stamp", 'T'},
        {"20011208X10203040", 8, "Missing T in time stamp", 'X'},
        {"20011208T1020304", 16, "Non-Digit in time stamp", '}'},
        {"AD=[1.2.3.x]", 10, "Illegal serviceChangeAddress", 'x'},
        {"AX=1", 0, "Illegal token", 'A'},
        {"MT=Reboot", 3, "Unknown token", 'R'},
        {"MT=X", 3, "Illegal ExtensionParameter", 'X'},
        {"MG=", 3, "DeviceName should start with * or ALPHA", '}'},
        {"DL=x", 3, "Non-digit value", 'x'},
        {"Q=1", 0, "Unknown ServiceChangeParameter", 'Q'},
        {"DL=1 DL=2", 5, "unexpected input", 'D'},
        // Numbers beyond their fields, refused where they start.
        {"DL=4294967296", 3, "Number out of range", '4'},  // would be 0
        {"DL=1.5", 4, "unexpected input", '.'},  // would be 15
        {"AD=70000", 3, "Illegal Port number", '7'},  // would be 4464
        {"AD=[1.2.3.4]:65536", 13, "Illegal serviceChangeAddress", '6'},
        {"V=128", 2, "Number out of range", '1'},
        {"PF=p/300", 5, "Number out of range", '3'},
        // The parameter holds an IPv4 address and a port only.
        {"AD=<x.y>:7", 3, "Unsupported serviceChangeAddress", '<'},
        {"AD=MTP{12AB}", 3, "Unsupported serviceChangeAddress", 'M'},
        {"AD=gw1", 3, "Unsupported serviceChangeAddress", 'g'},
        {"AD=[2001:db8::1]:5", 3, "Illegal serviceChangeAddress", '['},
        {ten, 45, "To Many serviceChange parms", 'D'},
    };
    for (const Case& c : cases)
        expectFailure(request("SC=ROOT{SV{" + c.parms + "}}"), parseReport(2, 20 + c.offset, c.message, c.ch));
    // The token is looked at straight after "SC=ROOT{", at column 17; a word that merely begins
    // like Services is refused as a whole.
    expectFailure(request("SC=ROOT{Serv{}}"), parseReport(2, 17, "Missing SERVICES token", 'S'));
}

// A service-change reply takes fewer parameters than a request and has its own set of kind codes.
// The three replies cover parameters, an error, and a blank before the brace.
TEST_F(ReplyReader, ServiceChangeReplies) {
    ASSERT_EQ(parse(reply("SC=ROOT{SV{ServiceChangeAddress=55555, Profile=ResGW/1, V=2, 20011208T10203040}},"
                          " SC=ROOT{ER=505{}}, SC=ROOT {Services{MG=[1.2.3.4]}}")),
              1)
        << error_;
    const mcTserviceChangeReply& r0 = commandReply(0).serviceChange;
    ASSERT_EQ(r0.resultKind, mcScResultParms);
    ASSERT_EQ(r0.resultParms.count, 4u);
    EXPECT_EQ(r0.resultParms.items[0].scParmKind, mcScrAddress);
    EXPECT_EQ(r0.resultParms.items[0].address.port, 55555);
    EXPECT_EQ(r0.resultParms.items[1].scParmKind, mcScrProfile);
    EXPECT_STREQ(r0.resultParms.items[1].profile.name, "ResGW");
    EXPECT_EQ(r0.resultParms.items[2].scParmKind, mcScrVersion);
    EXPECT_EQ(r0.resultParms.items[3].scParmKind, mcScrTimestamp);
    EXPECT_EQ(commandReply(1).serviceChange.resultKind, mcScResultError);
    EXPECT_EQ(commandReply(1).serviceChange.errorDescriptor.errorCode, 505u);
    const mcTserviceChangeResultParm& mg = commandReply(2).serviceChange.resultParms.items[0];
    EXPECT_EQ(mg.scParmKind, mcScrMgcId);
    // A bracketed address given as MGC identifier is stored as a number in ip4, unlike a name such
    // as gw1, which is kept as text.
    EXPECT_EQ(mg.mgcId.ip4, 0x01020304u);

    struct Case {
        const char* body;
        int column;
        const char* message;
        char ch;
    };
    // Here column is absolute, not an offset: 9 is the start of the body, 17 the word after
    // "SC=ROOT{" and 20 the first parameter. Four parameters fit, so the fifth V=1 is refused at
    // 20 + 4 * 4 = 36.
    const Case cases[] = {
        {"SC=ROOT{SV{RE=x}}", 20, "Illegal ServiceChangeReply Parm", 'R'},
        {"SC=ROOT{SV{MT=RS}}", 20, "Unknown token", 'M'},  // "M" is the MGC identifier here
        {"SC=ROOT{XV{V=1}}", 17, "Unexpected token found", 'X'},
        {"SC=ROOT{SV{V=1,V=1,V=1,V=1,V=1}}", 36, "To Many serviceChange reply parms", 'V'},
        {"SE=ROOT", 9, "Unknown command token", 'S'},
        {"MX=A1", 9, "Unknown token", 'M'},
        {"MOx=A1", 9, "Unknown token", 'M'},
        {"AU=A1", 9, "Unknown token", 'A'},
        {"N=A1{x}", 14, "Unknown token", 'x'},
        {"A=A1, X=A1", 15, "Unexpected input", 'X'},
    };
    for (const Case& c : cases) expectFailure(reply(c.body), parseReport(2, c.column, c.message, c.ch));
}

// One action reply holds 100 command replies. Each "N=A1," is 5 characters, so the 101st is
// refused at column 9 + 500 = 509.
TEST_F(ReplyReader, CommandReplyLimit) {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "N=A1,";
    ASSERT_EQ(parse(reply(hundred.substr(0, hundred.size() - 1))), 1) << error_;
    EXPECT_EQ(actionReply().normal.commandReplyCount, 100u);
    expectFailure(reply(hundred + "N=A1"),
                  parseReport(2, 9 + static_cast<int>(hundred.size()), "To Many command replys", 'N'));
}

TEST_F(ReplyReader, TopologyDescriptor) {
    ASSERT_EQ(parse(request("Topology{A4444, B7, Bothway, $, *, Isolate, ROOT, A1, OW}")), 1) << error_;
    const mcTtopologyProperty& topo = action().contextRequest.properties->properties[0].topology;
    ASSERT_EQ(topo.tripletCount, 3u);
    EXPECT_EQ(topo.triplets[0]->direction, mcTopologyBothway);
    // In a request "$" and "*" are stored in their normalised form. CommandReplyKinds checks the
    // opposite for a reply, where "$" keeps the value it was read with.
    EXPECT_EQ(topo.triplets[1]->from.id, mcTermIdChooseNorm);
    EXPECT_EQ(topo.triplets[1]->to.id, mcTermIdAllNorm);
    EXPECT_EQ(topo.triplets[1]->direction, mcTopologyIsolate);
    EXPECT_EQ(topo.triplets[2]->from.id, mcTermIdRoot);
    EXPECT_EQ(topo.triplets[2]->direction, mcTopologyOneway);

    std::string six;
    for (int i = 0; i < 6; ++i) six += "A1,A2,BW,";
    // Six triplets fit. "TP{" ends at column 11 and each "A1,A2,BW," is 9 characters, so the
    // seventh is refused at its first name, column 12 + 54 = 66.
    expectFailure(request("TP{" + six + "A1,A2,BW}"),
                  parseReport(2, 12 + static_cast<int>(six.size()), "Too many topology triplets", 'A'));
    expectFailure(request("TP{A1,A2,SIDEWAYS}"), parseReport(2, 18, "Illegal topology direction", 'S'));
    expectFailure(request("TX{A1,A2,BW}"), parseReport(2, 9, "Unknown token", 'T'));
}

// Messages that reach every reader of this file, cut short at every
// position and damaged at every position.
TEST_F(ReplyReader, TruncatedAndDamagedMessagesFailCleanly) {
    // One reply and one request, chosen to use many different descriptors at once, so that damage
    // at some position interrupts each of their readers part way. A new descriptor reader is
    // covered here only if its text is added to one of them.
    const std::string messages[] = {
        reply("TP{A1,$,OW}, PR=2, AV=A4444{Media{Stream=1{O{Mode=SR}}, TS{SI=IV}}, Events=1{al/on{Embed{SG{al/ri},"
              " E=2{al/of}}}}, Signals{al/ri, SL=1{cg/dt}}, DigitMap=dp{T:1,(1|2x)}, OE=2{19990729T22000000:al/of},"
              " EB{al/on}, SA{nt/dur=1}, PG{nt-1}, ER=1{\"e\"}, M}, AV=C{A1,A2}, AC=C{ER=2{}},"
              " SC=ROOT{SV{AD=[1.2.3.4]:5, MG=gw1, PF=p/1, 20011208T10203040}}, N=A1{ER=3{}}, S=A2{M, E}"),
        request("CT{nt/jit=1}, EG, CA{TP,PR}, O-W-SC=ROOT{SV{MT=X-ab, RE=\"r\", DL=5, X+q=[1:2], MG=MTP{12}}},"
                " AV=A1{AT{M,DM,SA}}, S=*{AT{PG}}, N=A1{OE=1{al/of}, ER=4{\"n\"}}"),
    };
    for (const std::string& m : messages) {
        // The undamaged text must parse first; otherwise its variants would fail for the
        // original's reason and show nothing about the damage.
        ASSERT_EQ(parse(m), 1) << m << error_;
        parseDamagedVariants(m);
        // HasFailure is also true after a non-fatal EXPECT, so the test stops at the first message
        // with trouble and does not bury it under the reports of the next.
        if (HasFailure()) return;
    }
}

}  // namespace

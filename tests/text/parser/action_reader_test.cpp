// Actions, context requests and properties, command requests, termination
// identifiers and action replies.

#include "text/parser/parser_test_support.h"

namespace {

// Adds nothing to ParserTest beyond a suite name of its own. The tests share one pattern: parse a
// message, then look at its records through action(), command() or actionReply(). The parse is
// checked with ASSERT, so that a refused message ends the test before its records are read.
class ActionReader : public ParserTest {};

// The low digits hold the number in the name, 0x115C being 4444, and the leading 2 goes with
// template 0. "B7" in the topology test below reads as 0x30000007 in the same way, with 3 for
// template 1.
constexpr uint32_t kA4444 = 0x2000115C;  // "A4444" with template 0 "A*"

TEST_F(ActionReader, ContextIdentifiers) {
    struct Case {
        const char* context;
        uint32_t id;
    };
    // "4000000123" lies above 2147483647 and so needs an unsigned field. 268435453 and 268435456
    // are the nearest neighbours of the two reserved numbers, and 4294967295 is the largest value
    // 32 bits hold. The eleven-digit "00000000001" shows that the value is limited, not the count
    // of digits.
    const Case cases[] = {{"$", mcContextChoose}, {"*", mcContextAll}, {"-", mcContextNull}, {"4000000123", 4000000123u},
                          {"1", 1},           {"268435453", 268435453u}, {"268435456", 268435456u},
                          {"4294967295", 4294967295u}, {"00000000001", 1}};
    // An action with nothing between its braces is accepted in a request, with both flags clear.
    // An empty action reply is refused, as ActionReplies shows.
    for (const Case& c : cases) {
        ASSERT_EQ(parse(request("", c.context)), 1) << c.context << error_;
        EXPECT_EQ(action().contextId, c.id) << c.context;
        EXPECT_EQ(action().hasContextRequest, 0u);
        EXPECT_EQ(action().hasCommands, 0u);
    }
    ASSERT_EQ(parse(std::string(kHeader) + "T=1{Context = 7 { } }"), 1) << error_;
    EXPECT_EQ(action().contextId, 7u);
    expectFailure(std::string(kHeader) + "T=1{C=x{}}", parseReport(2, 7, "Context ID not found", 'x'));
    // Numbers the record holds for "-", "$" and "*", and numbers beyond 32
    // bits, would address another context: refused at their first digit.
    const char* const refused[] = {"0",          "00",         "268435454",           "268435455",
                                   "0268435455", "4294967296", "18446744073709551617"};
    // Leading zeros do not get a reserved number through: "0268435455" is judged by its value.
    // 18446744073709551617 is 2^64 + 1, which would come out as the valid context 1 if the sum
    // wrapped in 64 bits.
    for (const char* context : refused) {
        expectFailure(request("", context), parseReport(2, 7, "ContextID out of range", context[0]));
        expectFailure(reply("", context), parseReport(2, 7, "ContextID out of range", context[0]));
    }
    // The number ends at the ".", so the digit before it is taken as context 1 and the report
    // points at column 8, where the opening brace has to stand.
    expectFailure(std::string(kHeader) + "T=1{C=1.5{}}", parseReport(2, 8, "unexpected input", '.'));
    expectFailure(std::string(kHeader) + "T=1{X=1{}}", parseReport(2, 5, "CtxToken not found", 'X'));
    for (uint32_t id : {4294967295u, 268435453u, 268435456u}) {
        ASSERT_EQ(parse(request("", std::to_string(id))), 1) << id << error_;
        EXPECT_EQ(action().contextId, id);
    }
}

// A context identifier or priority beyond its field is refused where it
// starts, never stored wrapped; a "." ends the number.
TEST_F(ActionReader, NumbersBeyondTheirFieldsAreRefused) {
    // The bodies here are complete from the "T" on, so column counts from the start of the string:
    // in "T=1{C=1{PR=65536}}" the number begins at column 12.
    struct Case {
        const char* body;  // on line 2
        int column;
        const char* message;
        char ch;
    };
    // A priority has 16 bits, so 65536 would be stored as 0. In "PR=1.5" the priority is read as
    // 1. As the comma before a command may be left out, the "." is then taken for the start of a
    // command, which explains a message about a command token.
    const Case cases[] = {
        {"T=1{C=4294967296{}}", 7, "ContextID out of range", '4'},  // would be 0, the null context
        {"T=1{C=99999999999999999999{}}", 7, "ContextID out of range", '9'},
        {"T=1{C=1{PR=65536}}", 12, "Number out of range", '6'},
        {"T=1{C=1{Priority=4294967296}}", 18, "Number out of range", '4'},
        {"T=1{C=1{PR=1.5,EG}}", 13, "Unknown commandRequest token", '.'},  // would be 15
        // The numbers that stand for "$" and "*" in the record.
        {"T=1{C=268435454{}}", 7, "ContextID out of range", '2'},
        {"T=1{C=268435455{}}", 7, "ContextID out of range", '2'},
    };
    for (const Case& c : cases)
        expectFailure(std::string(kHeader) + c.body, parseReport(2, c.column, c.message, c.ch));
}

// Covers what makes a context request: properties, an audit list, or both, with or without
// commands after them.
TEST_F(ActionReader, ContextRequests) {
    ASSERT_EQ(parse(request("EG")), 1) << error_;
    ASSERT_EQ(action().hasContextRequest, 1u);
    ASSERT_NE(action().contextRequest.properties, nullptr);
    EXPECT_EQ(action().contextRequest.properties->propertyCount, 1u);
    EXPECT_EQ(action().contextRequest.properties->properties[0].propertyKind, mcCtxPropEmergency);
    EXPECT_EQ(action().contextRequest.hasContextAudit, 0u);
    EXPECT_EQ(action().hasCommands, 0u);

    // A priority first is a context request; the comma before the command
    // may be left out.
    ASSERT_EQ(parse(request("Priority=15 A=A4444")), 1) << error_;
    EXPECT_EQ(action().contextRequest.properties->properties[0].propertyKind, mcCtxPropPriority);
    EXPECT_EQ(action().contextRequest.properties->properties[0].priority, 15);
    EXPECT_EQ(action().hasCommands, 1u);
    EXPECT_EQ(action().commandCount, 1u);

    // Topology fields are separated by the same comma as the triplets, so the reader groups them
    // by threes: six fields give two triplets. The CA list stands among the properties but is
    // stored apart, which leaves four properties: topology, emergency, priority and attributes.
    // Long and short forms and both cases of letters are mixed on purpose.
    ASSERT_EQ(parse(request("TP{A4444, $, ONEWAY, *, B7, bw}, Emergency, PR=65535, "
                            "ContextAttr{nt/jit=40, al/x=\"a b\"}, CA{TP, PR, EG, topology, emergency}, "
                            "N=A4444{OE=1{al/of}}")),
              1)
        << error_;
    // properties is a pointer and is null when the request holds just an audit list, as the last
    // message of this test shows. Code that reads the count has to check the pointer first.
    const mcTcontextRequest& req = action().contextRequest;
    const mcTcontextProperties& props = *req.properties;
    ASSERT_EQ(props.propertyCount, 4u);
    const mcTtopologyProperty& topo = props.properties[0].topology;
    ASSERT_EQ(topo.tripletCount, 2u);
    EXPECT_EQ(topo.triplets[0]->from.id, kA4444);
    EXPECT_EQ(topo.triplets[0]->to.id, mcTermIdChooseNorm);
    EXPECT_EQ(topo.triplets[0]->direction, mcTopologyOneway);
    EXPECT_EQ(topo.triplets[1]->from.id, mcTermIdAllNorm);
    EXPECT_EQ(topo.triplets[1]->to.id, 0x30000007u);
    EXPECT_EQ(topo.triplets[1]->direction, mcTopologyBothway);
    EXPECT_EQ(props.properties[1].propertyKind, mcCtxPropEmergency);
    EXPECT_EQ(props.properties[2].priority, 65535);
    ASSERT_EQ(props.properties[3].propertyKind, mcCtxPropAttributes);
    EXPECT_EQ(props.properties[3].attributes.attributeCount, 2u);
    ASSERT_EQ(req.hasContextAudit, 1u);
    // Audit items keep the order in which they were written, and repeated ones are kept: TP and
    // "topology" each take a place of their own, as do EG and "emergency".
    const uint32_t audit[] = {mcCtxAuditTopology, mcCtxAuditPriority, mcCtxAuditEmergency, mcCtxAuditTopology,
                              mcCtxAuditEmergency};
    ASSERT_EQ(req.contextAudit.count, 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(req.contextAudit.items[i], audit[i]) << i;
    EXPECT_EQ(action().commandCount, 1u);

    // An audit alone makes a context request too, but no properties record is attached to it.
    ASSERT_EQ(parse(request("ContextAudit{Priority}")), 1) << error_;
    EXPECT_EQ(action().contextRequest.properties, nullptr);
    EXPECT_EQ(action().contextRequest.contextAudit.items[0], mcCtxAuditPriority);
}

// The lists are probed one element past their limit, and the report points at the first character
// of the element that is too many.
TEST_F(ActionReader, MalformedContextRequests) {
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "EG,";
    std::string elevenAudit = "CA{";
    for (int i = 0; i < 11; ++i) elevenAudit += "PR,";
    struct Case {
        std::string body;  // the action's inside, starting at column 8 of line 2
        int column;
        const char* message;
        char ch;
    };
    // With the one-digit context the body begins at column 9, so the "x" of "PR=x" is at 12. The
    // limits follow from the columns: three attributes fit and the fourth starts at 12 + 3 * 6 =
    // 30; ten properties fit and the eleventh starts at 9 + 10 * 3 = 39; ten audit items fit and
    // the eleventh starts at 12 + 10 * 3 = 42. In the last case "A3" opens a second triplet, so
    // the brace after it comes too early.
    const Case cases[] = {
        {"EX", 9, "Illegal context property", 'E'},
        {"PX=1", 9, "Unknown token", 'P'},
        {"PR=x", 12, "Non-digit value", 'x'},
        {"CX", 9, "Unknown token", 'C'},
        {"CA{XX}", 12, "Unknown token", 'X'},
        {"CA{}", 12, "Unknown token", '}'},
        {"CT{a/b=1,c/d=2,e/f=3,g/h=4}", 30, "Too many context attributes params", 'g'},
        {eleven, 39, "Too many context properties", 'E'},
        {elevenAudit + "}", 42, "Too many properties", 'P'},
        // The failing element's properties record and the triplets of the
        // topology before it are returned at once.
        {"TP{A1,A2,BW},TP{A1,A2,XX}", 31, "Illegal topology direction", 'X'},
        {"TP{A1,A2,BW,A3}", 23, "unexpected input", '}'},
    };
    for (const Case& c : cases) expectFailure(request(c.body), parseReport(2, c.column, c.message, c.ch));
}

// The prefixes "O-" and "W-" may stand alone or together, but in that order; MalformedCommands has
// the reverse refused.
TEST_F(ActionReader, CommandKindsAndFlags) {
    struct Case {
        const char* command;
        uint32_t kind;
        uint32_t sub;  // ammKind or auditKind where the command has one
        uint32_t optional, wildcard;
    };
    // The Notify rows carry observed events because a notify request without a body is refused.
    // Commands that have neither an ammKind nor an auditKind leave sub at 0, and it is not
    // compared for them.
    const Case cases[] = {
        {"Add=A4444", mcCommandAmm, mcAmmAdd, 0, 0},
        {"a=A4444", mcCommandAmm, mcAmmAdd, 0, 0},
        {"O-Move=A4444", mcCommandAmm, mcAmmMove, 1, 0},
        {"W-MV=A4444", mcCommandAmm, mcAmmMove, 0, 1},
        {"O-W-Modify=A4444", mcCommandAmm, mcAmmModify, 1, 1},
        {"mf=A4444", mcCommandAmm, mcAmmModify, 0, 0},
        {"Subtract=A4444", mcCommandSubtract, 0, 0, 0},
        {"S=A4444", mcCommandSubtract, 0, 0, 0},
        {"AuditValue=A4444", mcCommandAudit, mcAuditValue, 0, 0},
        {"AV=A4444", mcCommandAudit, mcAuditValue, 0, 0},
        {"AuditCapability=A4444", mcCommandAudit, mcAuditCapability, 0, 0},
        {"AC=A4444", mcCommandAudit, mcAuditCapability, 0, 0},
        {"Notify=A4444{OE=1{al/of}}", mcCommandNotify, 0, 0, 0},
        {"N=A4444{OE=1{al/of}}", mcCommandNotify, 0, 0, 0},
        {"ServiceChange=A4444{SV{MT=RS}}", mcCommandServiceChange, 0, 0, 0},
        {"SC=A4444{SV{MT=RS}}", mcCommandServiceChange, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(request(c.command)), 1) << c.command << error_;
        const mcTcommandRequest& cmd = command();
        EXPECT_EQ(cmd.commandKind, c.kind) << c.command;
        EXPECT_EQ(cmd.optional, c.optional) << c.command;
        EXPECT_EQ(cmd.wildcardReturn, c.wildcard) << c.command;
        if (c.kind == mcCommandAmm) {
            EXPECT_EQ(cmd.amm.ammKind, c.sub) << c.command;
        }
        if (c.kind == mcCommandAudit) {
            EXPECT_EQ(cmd.audit.auditKind, c.sub) << c.command;
        }
        // The termination identifier lies in the member that belongs to the command's kind, so a
        // new kind in the table needs a branch here; without one it would fall through to
        // serviceChange.
        const mcTterminationId& tid = c.kind == mcCommandAmm       ? cmd.amm.terminationId
                                      : c.kind == mcCommandSubtract ? cmd.subtract.terminationId
                                      : c.kind == mcCommandAudit    ? cmd.audit.terminationId
                                      : c.kind == mcCommandNotify   ? cmd.notify.terminationId
                                                                    : cmd.serviceChange.terminationId;
        EXPECT_EQ(tid.id, kA4444) << c.command;
    }
}

TEST_F(ActionReader, TerminationIdentifiers) {
    struct Case {
        const char* name;
        uint32_t id;
    };
    // Wildcards in command requests are normalised; a name no template
    // matches is not an error.
    const Case cases[] = {
        {"$", mcTermIdChooseNorm}, {"*", mcTermIdAllNorm}, {"ROOT", mcTermIdRoot},
        {"root", mcTermIdRoot},    {"A4444", kA4444},      {"Z99", mcTermIdRejected},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(request(std::string("S=") + c.name)), 1) << c.name << error_;
        EXPECT_EQ(command().subtract.terminationId.id, c.id) << c.name;
        // The wildcard bytes stay zero even for "$" and "*": the id alone tells that a wildcard
        // was given.
        for (uint8_t b : command().subtract.terminationId.wildcard) EXPECT_EQ(b, 0) << c.name;
    }
    // A name cannot be empty: a delimiter straight after the "=" is reported at its own place,
    // column 11.
    expectFailure(request("S=,"), parseReport(2, 11, "Illegal termination Name", ','));
    expectFailure(request("S={"), parseReport(2, 11, "Illegal termination Name", '{'));
}

TEST_F(ActionReader, CommandBodies) {
    // The two subtracts show why hasAudit exists. "AT{}" gives the flag with a count of 0, while
    // no body at all gives neither, so the count cannot tell them apart. An audit command without
    // a body simply has a count of 0.
    ASSERT_EQ(parse(request("AV=ROOT, AC=A4444{Audit{Media, Events}}, S=A4444{AT{}}, S=*")), 1) << error_;
    ASSERT_EQ(action().commandCount, 4u);
    EXPECT_EQ(command(0).audit.terminationId.id, mcTermIdRoot);
    EXPECT_EQ(command(0).audit.audit.count, 0u);
    ASSERT_EQ(command(1).audit.audit.count, 2u);
    EXPECT_EQ(command(1).audit.audit.items[0], mcAuditItemMedia);
    EXPECT_EQ(command(1).audit.audit.items[1], mcAuditItemEvents);
    EXPECT_EQ(command(2).subtract.hasAudit, 1u);
    EXPECT_EQ(command(2).subtract.audit.count, 0u);
    EXPECT_EQ(command(3).subtract.hasAudit, 0u);

    // The error descriptor follows the observed events inside the notify and is marked by
    // hasError; it does not count as an event.
    ASSERT_EQ(parse(request("N=A4444{OE=7{al/of}, ER=501{\"oops\"}}")), 1) << error_;
    const mcTnotifyRequest& n = command().notify;
    EXPECT_EQ(n.observedEvents.requestId, 7u);
    EXPECT_EQ(n.observedEvents.count, 1u);
    EXPECT_EQ(n.hasError, 1u);
    EXPECT_EQ(n.errorDescriptor.errorCode, 501u);
    EXPECT_EQ(seen_, 1);

    ASSERT_EQ(parse(request("SC=ROOT{Services{Method=Restart}}")), 1) << error_;
    EXPECT_EQ(command().serviceChange.parms.count, 1u);
}

// Parameters are stored in the order written, and a kind may occur twice: "Modem=V32b" and
// "MD[V18]" become two entries.
TEST_F(ActionReader, AmmParameters) {
    const std::string eight =
        "Media{LocalControl{Mode=SendOnly}}, Modem=V32b, MD[V18], Mux=H221{A1}, Events=1{al/on},"
        " Signals{al/ri}, DigitMap=dp1, EventBuffer{al/of}";
    ASSERT_EQ(parse(request("MF=A4444{" + eight + "}")), 1) << error_;
    const uint32_t kinds[] = {mcAmmMedia,   mcAmmModem,    mcAmmModem,      mcAmmMux,
                              mcAmmEvents, mcAmmSignals, mcAmmDigitMap, mcAmmEventBuffer};
    const mcTammRequest& amm = command().amm;
    ASSERT_EQ(amm.parameterCount, 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(amm.parameters[i]->parameterKind, kinds[i]) << i;

    ASSERT_EQ(parse(request("A=A4444{AT{M}, EB{al/on}}")), 1) << error_;
    EXPECT_EQ(command().amm.parameters[0]->parameterKind, mcAmmAudit);
    EXPECT_EQ(command().amm.parameters[1]->parameterKind, mcAmmEventBuffer);

    // Eight parameters are the limit, so the ninth is refused where it starts. Its column is 9 for
    // the start of the body, plus 9 for "MF=A4444{", plus the length of the eight, plus 2 for the
    // comma and space, hence 20 + size.
    expectFailure(request("MF=A4444{" + eight + ", EB{al/on}}"),
                  parseReport(2, 20 + static_cast<int>(eight.size()), "To Many AMM parameters", 'E'));
    expectFailure(request("MF=A4444{X}"), parseReport(2, 18, "Illegal ammParameter token", 'X'));
    // A digit map that fails goes back to its pool at once.
    expectFailure(request("MF=A4444{Events=1{al/on}, DM=dp1{q}}"),
                  parseReport(2, 42, "Illegal DigitMap Character", 'q'));
}

// A "$" or "*" given to an add can take its type from the media that follow it, so its id is
// settled after the parameters are read and not at the name.
TEST_F(ActionReader, MediaHintTypesWildcards) {
    struct Case {
        const char* command;
        uint32_t id;
    };
    // The leading digit is the type and the other seven tell "$" (FFFFFFE) from "*" (FFFFFFF). The
    // tdmc property gives 2, for template 0, and SDP with network type IN gives 3, for template 1.
    // Within one media the later hint wins, as in the third row; once a media has given a type,
    // later ones do not change it, as in the fourth.
    const Case cases[] = {
        {"A=${M{O{tdmc/gain=2}}}", 0x2FFFFFFE},
        {"A=${M{L{v=0\nc=IN IP4 $\nm=audio $ RTP/AVP 0\n}}}", 0x3FFFFFFE},
        // The first media gives no hint; in the second the SDP comes last.
        {"A=*{M{O{nt/jit=1}}, M{O{tdmc/gain=2}, L{v=0\nc=IN IP4 $\n}}}", 0x3FFFFFFF},
        {"A=${M{L{v=0\nc=IN IP4 $\n}}, M{O{tdmc/gain=2}}}", 0x3FFFFFFE},  // typed once only
        {"A=${Signals{al/ri}}", mcTermIdChooseNorm},
        {"A=${M{O{nt/jit=2}}}", mcTermIdChooseNorm},  // no hint: normalised
        {"A=A4444{M{O{tdmc/gain=2}}}", kA4444},  // a typed name keeps its type
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(request(c.command)), 1) << c.command << error_;
        EXPECT_EQ(command().amm.terminationId.id, c.id) << c.command;
    }
}

TEST_F(ActionReader, MalformedCommands) {
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "S=A1,";
    // Without the last comma the body is eleven well-formed commands, so their number is what gets
    // refused.
    eleven.pop_back();
    struct Case {
        std::string body;
        int column;
        const char* message;
        char ch;
    };
    // Ten commands fit, and the eleventh starts at 9 + 10 * 5 = 59. The braces of a subtract take
    // an audit descriptor, not its items directly, so "M" is refused there; likewise a service
    // change wants its Services token before any parameter.
    const Case cases[] = {
        {"W-O-A=A1", 11, "Unknown commandRequest token", 'O'},
        {"X=A1", 9, "Unknown commandRequest token", 'X'},
        {"Mx=A1", 9, "Illegal CommandRequest token", 'M'},
        {"AX=A1", 10, "unexpected input", 'X'},
        {"AU=A1", 9, "Unknown token", 'A'},
        {"SE=A1", 9, "Unknown token", 'S'},
        {"N=A1", 13, "unexpected input", '}'},
        {"N=A1{OE=1{al/of} x}", 26, "unexpected input", 'x'},
        {"SC=ROOT{MT=RS}", 17, "Missing SERVICES token", 'M'},
        {"S=A1{M}", 14, "Unknown token", 'M'},
        {eleven, 59, "To Many commands", 'S'},
    };
    for (const Case& c : cases) expectFailure(request(c.body), parseReport(2, c.column, c.message, c.ch));
}

TEST_F(ActionReader, ActionReplies) {
    // An error descriptor in place of the content turns the whole action reply into an error
    // reply, with a replyKind of its own.
    ASSERT_EQ(parse(reply("ER=402{\"denied\"}")), 1) << error_;
    EXPECT_EQ(actionReply().replyKind, mcReplyError);
    EXPECT_EQ(actionReply().errorDescriptor.errorCode, 402u);

    // Properties alone are enough for a normal reply; the command replies may be missing as long
    // as one of the two is there.
    ASSERT_EQ(parse(reply("PR=3, TP{A1, A2, IS}")), 1) << error_;
    ASSERT_EQ(actionReply().replyKind, mcReplyNormal);
    ASSERT_NE(actionReply().normal.properties, nullptr);
    EXPECT_EQ(actionReply().normal.properties->propertyCount, 2u);
    EXPECT_EQ(actionReply().normal.hasCommandReplies, 0u);

    ASSERT_EQ(parse(reply("EG, A=A4444", "2")), 0);  // "E" opens an error descriptor here
    EXPECT_EQ(error_, parseReport(2, 9, "Unknown token", 'E'));

    // As in requests, the comma between the properties and the first command may be left out. A
    // notify reply needs no body, unlike the notify request.
    ASSERT_EQ(parse(reply("CT{nt/jit=1} Add=A4444, N=A4444")), 1) << error_;
    EXPECT_NE(actionReply().normal.properties, nullptr);
    EXPECT_EQ(actionReply().normal.hasCommandReplies, 1u);
    EXPECT_EQ(actionReply().normal.commandReplyCount, 2u);

    // The comma is optional just after the properties: between two command replies it is required,
    // so the second "A" of the last case is refused at column 14. After a comma, something that is
    // neither a property nor a command reply is unexpected input.
    expectFailure(reply(""), parseReport(2, 9, "No commands or contextProperties", '}'));
    expectFailure(reply("PR=1, X=A1"), parseReport(2, 15, "unexpected input", 'X'));
    expectFailure(reply("A=A1 A=A2"), parseReport(2, 14, "unexpected input", 'A'));
}

}  // namespace

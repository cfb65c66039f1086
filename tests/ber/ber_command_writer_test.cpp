// Commands and command replies of the binary encoding, with the AMM
// descriptor list.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ber/ber_writer_fixture.h"
#include "ber/ber_writers.h"

using namespace bertree;
using namespace berwriter;

namespace {

// A TerminationIDList of the sample identifier under [tag].
Node termList(int tag) { return seq(ctx(tag), {seq(universal(16), sampleTermIdContent())}); }

// The content of an audit descriptor without items: a bit string without
// data octets.
Node emptyAudit(int tag) { return seq(ctx(tag), {prim(ctx(0), {0x00})}); }

// Builds the expected error descriptor: the code under [0] and the description under [1]. An empty
// description leaves [1] out, so 402 with "oops" has two components and 500 with "" has one. The
// caller passes the outer tag because it depends on the place: 2 in a notify request, 1 in a
// notify reply, 0 inside a service change result.
Node errorNode(int tag, uint32_t code, const std::string& description) {
    std::vector<Node> content = {integer(ctx(0), code)};
    if (!description.empty()) content.push_back(text(ctx(1), description));
    return seq(ctx(tag), content);
}

// Copies at most one character less than the field holds and never writes its last octet. The text
// is terminated because the record was zeroed beforehand, so call this on records from newCommand
// or newReply.
void setError(mcTerrorDescriptor& error, uint32_t code, const char* description) {
    error.errorCode = code;
    std::strncpy(error.errorText, description, sizeof error.errorText - 1);
}

// Returns a zeroed command with just its kind set. Counts, flags such as hasAudit and pointers
// start at 0, so a case fills in no more than the fields it is about.
std::unique_ptr<mcTcommandRequest> newCommand(uint32_t kind) {
    auto command = std::make_unique<mcTcommandRequest>();
    std::memset(command.get(), 0, sizeof *command);
    command->commandKind = kind;
    return command;
}

// The reply counterpart of newCommand. The zeroed errorText is what lets setError leave the
// terminator alone.
std::unique_ptr<mcTcommandReplys> newReply(uint32_t kind) {
    auto reply = std::make_unique<mcTcommandReplys>();
    std::memset(reply.get(), 0, sizeof *reply);
    reply->replyKind = kind;
    return reply;
}

// Runs the command writer in the given variant and returns its result, error text and octets
// together. A null command is handed on unchanged, which the refusal test relies on.
Written writeCommand(int32_t variant, const mcTcommandRequest* command) {
    return runWriter(variant, [&](mcTSynthContext* ctx, int32_t* size) {
        return mcBerWriteCommand(command, ctx, size);
    });
}

Written writeReply(int32_t variant, const mcTcommandReplys* reply) {
    return runWriter(variant, [&](mcTSynthContext* ctx, int32_t* size) {
        return mcBerWriteCommandReply(reply, ctx, size);
    });
}

// Encodes the expected tree by the rule that belongs to the variant and compares hex strings, so a
// mismatch prints readable octets. A failed ASSERT_EQ leaves just this helper: the calling loop
// goes on with its next case.
void expectOctets(int32_t variant, const Written& w, const Node& expected) {
    ASSERT_EQ(1, w.result) << w.error;
    EXPECT_EQ(hex(encode(expected, ruleOf(variant))), hex(w.octets));
}

TEST(BerCommandWriter, AmmRequests) {
    // modify: a media descriptor with a local control in sendRecv
    auto parameters = std::make_unique<mcTammParameter[]>(3);
    std::memset(parameters.get(), 0, 3 * sizeof(mcTammParameter));
    mcTstreamParm local{};
    local.streamParmKind = mcStreamLocalControl;
    local.localControl.count = 1;
    local.localControl.items[0].localParmKind = mcLocalMode;
    local.localControl.items[0].mode = mcModeSendRecv;
    mcTammParameter& media = parameters[0];
    media.parameterKind = mcAmmMedia;
    media.media.count = 1;
    media.media.items[0].mediaParmKind = mcMediaStreamParm;
    // The item holds a pointer, not a copy, so the local stream parameter has to outlive the last
    // write of this test.
    media.media.items[0].streamParm = &local;
    mcTammParameter& modem = parameters[1];
    modem.parameterKind = mcAmmModem;
    modem.modem.modemTypeCount = 1;
    modem.modem.modemTypes[0] = 3;
    mcTammParameter& mux = parameters[2];
    mux.parameterKind = mcAmmMux;
    mux.mux.muxType = 1;

    // From the outside in: [0] media, [1] streams, [0] the single stream, [0] local control, then
    // the mode as [0] with value 2 for sendRecv. The empty [3] is the property list, which is
    // expected even though no property was set.
    const Node mediaNode =
        seq(ctx(0), {seq(ctx(1), {seq(ctx(0), {seq(ctx(0), {integer(ctx(0), 2), seq(ctx(3), {})})})})});
    // The type list carries type 3 as an ENUMERATED (universal 10). The empty [1] after it is
    // expected although the record has no modem parameters.
    const Node modemNode = seq(ctx(1), {seq(ctx(0), {integer(universal(10), 3)}), seq(ctx(1), {})});
    const Node muxNode = seq(ctx(2), {integer(ctx(0), 1), seq(ctx(1), {})});

    struct Case {
        const char* label;
        uint32_t ammKind;
        // Pointers into the array above, so the same three descriptors serve both variants.
        std::vector<mcTammParameter*> parameters;
        std::vector<Node> descriptors;
    };
    const Case cases[] = {
        // descriptors is written, empty, without any descriptor
        {"add without descriptors", mcAmmAdd, {}, {}},
        {"modify with media", mcAmmModify, {&media}, {mediaNode}},
        {"move with modem and mux", mcAmmMove, {&modem, &mux}, {modemNode, muxNode}},
    };
    // The expected tree is the same in both variants; what differs is the encoding rule that
    // expectOctets picks.
    for (int32_t variant : {mcVariantDefault, mcVariantCompact}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " variant " + std::to_string(variant));
            auto command = newCommand(mcCommandAmm);
            command->amm.ammKind = c.ammKind;
            command->amm.terminationId = sampleTermId();
            // parameterCount starts at 0 from newCommand and doubles as the next free index.
            // Nothing here checks the bound, so a case must not list more than mcMaxAmmParameters
            // descriptors.
            for (mcTammParameter* p : c.parameters)
                command->amm.parameters[command->amm.parameterCount++] = p;
            // The AMM kind itself is the outer tag of the request. Component [1] stands there even
            // for an empty descriptor list.
            expectOctets(variant, writeCommand(variant, command.get()),
                         seq(ctx(static_cast<int>(c.ammKind)), {termList(0), seq(ctx(1), c.descriptors)}));
        }
    }
}

// The termination identifier of a command's body.
mcTterminationId& termIdOf(mcTcommandRequest& c) {
    // Selects the member by commandKind, so the kind must be set before the call. The default
    // branch stands for service change; an AMM command would wrongly end there and must not be
    // passed.
    switch (c.commandKind) {
        case mcCommandSubtract: return c.subtract.terminationId;
        case mcCommandAudit: return c.audit.terminationId;
        case mcCommandNotify: return c.notify.terminationId;
        default: return c.serviceChange.terminationId;
    }
}

TEST(BerCommandWriter, OtherCommands) {
    struct Case {
        const char* label;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*build)(mcTcommandRequest&);
        Node expected;
    };
    const Node termId = seq(ctx(0), sampleTermIdContent());
    const Case cases[] = {
        {"subtract without audit", [](mcTcommandRequest& c) { c.commandKind = mcCommandSubtract; },
         seq(ctx(3), {termList(0)})},
        {"subtract with audit",
         [](mcTcommandRequest& c) {
             c.commandKind = mcCommandSubtract;
             // The audit descriptor itself stays zeroed, which is why emptyAudit is expected: a
             // bit string holding just its unused-bits octet, 0x00.
             c.subtract.hasAudit = 1;
         },
         seq(ctx(3), {termList(0), emptyAudit(1)})},
        // the termination identifier directly, not a list
        {"audit value",
         [](mcTcommandRequest& c) {
             c.commandKind = mcCommandAudit;
             // The audit kind picks the outer tag: [5] for a value, [4] for a capability in the
             // next case.
             c.audit.auditKind = mcAuditValue;
         },
         seq(ctx(5), {termId, emptyAudit(1)})},
        {"audit capability",
         [](mcTcommandRequest& c) {
             c.commandKind = mcCommandAudit;
             c.audit.auditKind = mcAuditCapability;
         },
         seq(ctx(4), {termId, emptyAudit(1)})},
        {"notify",
         [](mcTcommandRequest& c) {
             c.commandKind = mcCommandNotify;
             // No event is added, so the request identifier 9 is followed by an empty event list
             // under [1].
             c.notify.observedEvents.requestId = 9;
         },
         seq(ctx(6), {termList(0), seq(ctx(1), {integer(ctx(0), 9), seq(ctx(1), {})})})},
        {"notify with error",
         [](mcTcommandRequest& c) {
             c.commandKind = mcCommandNotify;
             c.notify.observedEvents.requestId = 9;
             c.notify.hasError = 1;
             setError(c.notify.errorDescriptor, 402, "oops");
         },
         seq(ctx(6), {termList(0), seq(ctx(1), {integer(ctx(0), 9), seq(ctx(1), {})}),
                      errorNode(2, 402, "oops")})},
        {"service change", [](mcTcommandRequest& c) { c.commandKind = mcCommandServiceChange; },
         seq(ctx(7), {termList(0), seq(ctx(1), {})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto command = newCommand(0);
        c.build(*command);
        // Has to follow build, because termIdOf looks at the kind that build has just set.
        termIdOf(*command) = sampleTermId();
        expectOctets(mcVariantDefault, writeCommand(mcVariantDefault, command.get()), c.expected);
    }
}

TEST(BerCommandWriter, RefusesCommandsWithoutAnElement) {
    mcTammParameter unknownDescriptor{};
    // No descriptor belongs to kind 8. The record is also reused for the case of nine descriptors,
    // where the count is what gets reported.
    unknownDescriptor.parameterKind = 8;
    struct Case {
        const char* label;
        uint32_t commandKind;
        // Goes into auditKind for an audit command and into ammKind for any other command kind.
        uint32_t ammOrAuditKind;
        mcTammParameter* parameter;
        uint32_t parameterCount;
        const char* message;
    };
    const Case cases[] = {
        {"command kind", 5, 0, nullptr, 0, "Unknown commandRequest token"},
        // subtract has its own command kind; 3 as an AMM kind names no request
        {"AMM kind subtract", mcCommandAmm, 3, nullptr, 0, "Unknown commandRequest token"},
        {"AMM kind far out", mcCommandAmm, 0x80000000u, nullptr, 0, "Unknown commandRequest token"},
        {"audit kind", mcCommandAudit, 2, nullptr, 0, "Unknown commandRequest token"},
        {"descriptor kind", mcCommandAmm, mcAmmAdd, &unknownDescriptor, 1, "Illegal ammParameter token"},
        {"missing descriptor", mcCommandAmm, mcAmmAdd, nullptr, 1, "Missing record"},
        {"too many descriptors", mcCommandAmm, mcAmmAdd, &unknownDescriptor, 9, "To Many AMM parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto command = newCommand(c.commandKind);
        if (c.commandKind == mcCommandAudit) {
            command->audit.auditKind = c.ammOrAuditKind;
        } else {
            command->amm.ammKind = c.ammOrAuditKind;
            command->amm.terminationId = sampleTermId();
            command->amm.parameterCount = c.parameterCount;
            // The second bound keeps the fill inside the array whatever count a case claims, while
            // parameterCount above keeps the claimed value for the writer to refuse.
            for (uint32_t i = 0; i < c.parameterCount && i < mcMaxAmmParameters; ++i)
                command->amm.parameters[i] = c.parameter;
        }
        const Written w = writeCommand(mcVariantDefault, command.get());
        EXPECT_TRUE(reports(w, c.message)) << w.error;
    }
    EXPECT_TRUE(reports(writeCommand(mcVariantDefault, nullptr), "Missing record"));
}

TEST(BerCommandReplyWriter, Replies) {
    struct Case {
        const char* label;
        void (*build)(mcTcommandReplys&);
        Node expected;
    };
    const Case cases[] = {
        {"add", [](mcTcommandReplys& r) { r.amm.ammKind = mcAmmAdd; }, seq(ctx(0), {termList(0)})},
        {"move", [](mcTcommandReplys& r) { r.amm.ammKind = mcAmmMove; }, seq(ctx(1), {termList(0)})},
        {"modify", [](mcTcommandReplys& r) { r.amm.ammKind = mcAmmModify; }, seq(ctx(2), {termList(0)})},
        {"subtract", [](mcTcommandReplys& r) { r.amm.ammKind = mcAmmSubtract; }, seq(ctx(3), {termList(0)})},
        {"notify",
         [](mcTcommandReplys& r) {
             r.replyKind = mcCmdReplyNotify;
             r.notify.terminationId = sampleTermId();
         },
         seq(ctx(6), {termList(0)})},
        {"notify with error",
         [](mcTcommandReplys& r) {
             r.replyKind = mcCmdReplyNotify;
             r.notify.terminationId = sampleTermId();
             r.notify.hasError = 1;
             setError(r.notify.errorDescriptor, 500, "");
         },
         seq(ctx(6), {termList(0), errorNode(1, 500, "")})},
        {"audit value of a context",
         [](mcTcommandReplys& r) {
             r.replyKind = mcCmdReplyAudit;
             r.audit.auditKind = mcAuditValue;
             r.audit.resultKind = mcAuditResultContext;
             r.audit.contextResult.contextResultKind = mcAuditContextTermIds;
             r.audit.contextResult.termIds.terminationIdCount = 1;
             // One identifier gives the same [0] list as the other replies carry. In the
             // capability case below the count stays 0 and the list is written empty.
             r.audit.contextResult.termIds.terminationIds[0] = sampleTermId();
         },
         seq(ctx(5), {termList(0)})},
        {"audit capability of a context",
         [](mcTcommandReplys& r) {
             r.replyKind = mcCmdReplyAudit;
             r.audit.auditKind = mcAuditCapability;
             r.audit.resultKind = mcAuditResultContext;
             r.audit.contextResult.contextResultKind = mcAuditContextTermIds;
         },
         seq(ctx(4), {seq(ctx(0), {})})},
        {"service change with error",
         [](mcTcommandReplys& r) {
             r.replyKind = mcCmdReplyServiceChange;
             r.serviceChange.terminationId = sampleTermId();
             // The error becomes an alternative inside the result component: [1] holds the error
             // descriptor as [0], instead of the error following the termination list directly as
             // in a notify reply.
             r.serviceChange.resultKind = mcScResultError;
             setError(r.serviceChange.errorDescriptor, 501, "");
         },
         seq(ctx(7), {termList(0), seq(ctx(1), {errorNode(0, 501, "")})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The first four cases set no reply kind and rely on the AMM kind given here; the others
        // overwrite it in build.
        auto reply = newReply(mcCmdReplyAmm);
        c.build(*reply);
        // Runs after build so that the final kind decides. The non-AMM cases fill in their own
        // body, including any identifier they need.
        if (reply->replyKind == mcCmdReplyAmm) reply->amm.terminationId = sampleTermId();
        expectOctets(mcVariantDefault, writeReply(mcVariantDefault, reply.get()), c.expected);
    }
}

TEST(BerCommandReplyWriter, AmmReplyWithTerminationAudit) {
    mcTauditReturnParameter item{};
    item.parameterKind = mcArAuditItem;
    // In the expected bit string 0x07 says that seven bits of the last octet are unused, and 0x80
    // sets the one remaining bit, bit 0.
    item.auditItem = mcAuditItemMux;
    auto reply = newReply(mcCmdReplyAmm);
    reply->amm.ammKind = mcAmmModify;
    reply->amm.terminationId = sampleTermId();
    reply->amm.auditReturn.count = 1;
    reply->amm.auditReturn.items[0] = &item;
    // the audit item alone: one emptyDescriptors with the mux bit
    expectOctets(mcVariantDefault, writeReply(mcVariantDefault, reply.get()),
                 seq(ctx(2), {termList(0), seq(ctx(1), {seq(ctx(11), {prim(ctx(0), {0x07, 0x80})})})}));
}

TEST(BerCommandReplyWriter, RefusesKindsWithoutAnElement) {
    struct Case {
        const char* label;
        uint32_t replyKind;
        uint32_t innerKind;  // ammKind or auditKind
    };
    const Case cases[] = {
        {"reply kind", 4, 0},
        {"reply kind far out", 0xFFFFFFFFu, 0},
        {"AMM kind", mcCmdReplyAmm, 4},
        {"audit kind", mcCmdReplyAudit, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto reply = newReply(c.replyKind);
        // The two unknown reply kinds also take the else branch; their inner kind is 0, so the
        // reply kind alone causes the refusal.
        if (c.replyKind == mcCmdReplyAudit)
            reply->audit.auditKind = c.innerKind;
        else
            reply->amm.ammKind = c.innerKind;
        const Written w = writeReply(mcVariantDefault, reply.get());
        EXPECT_TRUE(reports(w, "Illegal commandReply kind")) << w.error;
        // The refusal must come with no output at all, not with a partly written reply.
        EXPECT_TRUE(w.octets.empty());
    }
    EXPECT_TRUE(reports(writeReply(mcVariantDefault, nullptr), "Missing record"));
}

}  // namespace

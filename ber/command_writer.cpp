// Commands and command replies of the binary encoding, with the AMM
// descriptor list of add, move and modify requests.

#include <cstdint>

#include "ber/ber_write.h"
#include "ber/ber_writers.h"

namespace {

// Used both for a command kind without a case and for an amm or audit kind beyond its range, so
// the text alone does not tell which test failed.
constexpr const char* kUnknownCommand = "Unknown commandRequest token";
constexpr const char* kIllegalReplyKind = "Illegal commandReply kind";

// Tags of the audit request and reply alternatives.
int auditTag(uint32_t auditKind) { return auditKind == mcAuditCapability ? 4 : 5; }

// [tag] constructed holding the one termination identifier of a command as
// a TerminationIDList.
int writeTerminationIdList(const mcTterminationId* termId, int tag, mcTSynthContext* ctx) {
    // The callback writes the inside of the element and must use the context it is handed, c. It
    // captures termId by reference, which holds because the callback runs while this call is still
    // active. The 1 is the number of identifiers in the list.
    return mcBerPutContext(ctx, tag, [&](mcTSynthContext* c) {
        return mcBerWriteTerminationIdList(termId, 1, c);
    });
}

// The tag is a parameter because the error descriptor is [2] in a notify request but [1] in a
// notify reply.
int writeErrorDescriptor(const mcTerrorDescriptor* error, int tag, mcTSynthContext* ctx) {
    return mcBerPutContext(ctx, tag, [&](mcTSynthContext* c) {
        return mcBerWriteErrorDescriptor(error, c);
    });
}

// The caller decides whether the element is present; once called, this puts out the tag even if
// the descriptor holds little.
int writeAuditDescriptor(const mcTauditDescriptor* audit, int tag, mcTSynthContext* ctx) {
    return mcBerPutContext(ctx, tag, [&](mcTSynthContext* c) {
        return mcBerWriteAuditDescriptor(audit, c);
    });
}

// The AmmDescriptor CHOICE: the element of the descriptor's kind.
int writeAmmDescriptor(const mcTammParameter* parm, mcTSynthContext* ctx) {
    // The check comes before parameterKind is read, since parm is an entry of a pointer array
    // filled by the caller.
    if (!mcBerCheckRecord(ctx, parm)) return 0;
    // Binds ctx once for all cases. The write parameter is auto because every lambda below has a
    // type of its own.
    const auto put = [&](int tag, auto write) { return mcBerPutContext(ctx, tag, write); };
    // The tags are spelled out per kind instead of being cast from parameterKind, so the order of
    // the mcAmm constants does not matter here. A new kind needs both a case and its own tag.
    switch (parm->parameterKind) {
        case mcAmmMedia:
            return put(0, [&](mcTSynthContext* c) {
                return mcBerWriteMediaDescriptor(&parm->media, c);
            });
        case mcAmmModem:
            return put(1, [&](mcTSynthContext* c) {
                return mcBerWriteModemDescriptor(&parm->modem, c);
            });
        case mcAmmMux:
            return put(2, [&](mcTSynthContext* c) {
                return mcBerWriteMuxDescriptor(&parm->mux, c);
            });
        case mcAmmEvents:
            return put(3, [&](mcTSynthContext* c) {
                return mcBerWriteEventsDescriptor(&parm->events, c);
            });
        case mcAmmSignals:
            return put(5, [&](mcTSynthContext* c) {
                return mcBerWriteSignalsDescriptor(&parm->signals, c);
            });
        // digitMap is handed on as it stands, where the other cases pass the address of a member.
        case mcAmmDigitMap:
            return put(6, [&](mcTSynthContext* c) {
                return mcBerWriteDigitMapDescriptor(parm->digitMap, c);
            });
        case mcAmmEventBuffer:
            return put(4, [&](mcTSynthContext* c) {
                return mcBerWriteEventBufferDescriptor(&parm->eventBuffer, c);
            });
        case mcAmmAudit:
            return put(7, [&](mcTSynthContext* c) {
                return mcBerWriteAuditDescriptor(&parm->audit, c);
            });
        // A kind without a case has no tag to write, so the whole request fails instead of leaving
        // the descriptor out.
        default:
            return mcBerEncodeFail(ctx, "Illegal ammParameter token");
    }
}

// Content of an AmmRequest: [0] the termination, [1] the descriptors
// (always, empty without any).
int writeAmmRequest(const mcTammRequest* request, mcTSynthContext* ctx) {
    // This bound must hold before the loop below uses parameterCount as the limit of its index
    // into parameters.
    if (!mcBerCheckCount(ctx, request->parameterCount, mcMaxAmmParameters,
                         "To Many AMM parameters"))
        return 0;
    return writeTerminationIdList(&request->terminationId, 0, ctx) &&
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               // Descriptors go out in array order and the first failure ends the loop. With
               // parameterCount 2, parameters[0] and then parameters[1] are written; with 0 the
               // body never runs, the callback returns 1 and an empty [1] remains.
               for (uint32_t i = 0; i < request->parameterCount; ++i) {
                   if (!writeAmmDescriptor(request->parameters[i], c)) return 0;
               }
               return 1;
           });
}

// Content of a SubtractRequest: [0] the termination, [1] the audit
// descriptor when there is one.
int writeSubtractRequest(const mcTsubtractRequest* request, mcTSynthContext* ctx) {
    // The && keeps the element order and stops after a failed write. With hasAudit 0 the right
    // side is true at once, so leaving out [1] counts as success.
    return writeTerminationIdList(&request->terminationId, 0, ctx) &&
           (request->hasAudit == 0 || writeAuditDescriptor(&request->audit, 1, ctx));
}

// Content of an AuditRequest: [0] the TerminationID itself, not a list;
// [1] the audit descriptor, always.
int writeAuditRequest(const mcTauditRequest* request, mcTSynthContext* ctx) {
    // The content writer is used here because [0] itself is the identifier; going through
    // writeTerminationIdList would add a list level that the other commands have and this one does
    // not.
    return mcBerPutContext(ctx, 0,
                           [&](mcTSynthContext* c) {
                               return mcBerWriteTerminationIdContent(&request->terminationId, c);
                           }) &&
           writeAuditDescriptor(&request->audit, 1, ctx);
}

// Content of a NotifyRequest: [0] the termination, [1] the observed events
// (always), [2] the error descriptor when there is one.
int writeNotifyRequest(const mcTnotifyRequest* request, mcTSynthContext* ctx) {
    // Three steps joined by &&, so [2] is tried only after [0] and [1] have succeeded. The
    // observed events have no presence flag, unlike the error.
    return writeTerminationIdList(&request->terminationId, 0, ctx) &&
           mcBerPutContext(ctx, 1,
                           [&](mcTSynthContext* c) {
                               return mcBerWriteObservedEventsDescriptor(&request->observedEvents,
                                                                         c);
                           }) &&
           (request->hasError == 0 || writeErrorDescriptor(&request->errorDescriptor, 2, ctx));
}

// Content of an AmmsReply: [0] the termination, [1] the termination audit
// when it holds anything.
int writeAmmReply(const mcTammReply* reply, mcTSynthContext* ctx) {
    // A count of 0 drops [1] altogether, unlike the descriptor list of an AmmRequest, which is
    // written even when empty.
    return writeTerminationIdList(&reply->terminationId, 0, ctx) &&
           (reply->auditReturn.count == 0 ||
            mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return mcBerWriteTerminationAudit(&reply->auditReturn, c);
            }));
}

// Content of a NotifyReply: [0] the termination, [1] the error descriptor
// when there is one.
int writeNotifyReply(const mcTnotifyReply* reply, mcTSynthContext* ctx) {
    return writeTerminationIdList(&reply->terminationId, 0, ctx) &&
           (reply->hasError == 0 || writeErrorDescriptor(&reply->errorDescriptor, 1, ctx));
}

}  // namespace

// Picks the outer tag from the command kind and lets a content writer fill the element: 0 to 2 for
// amm, 3 subtract, 4 or 5 audit, 6 notify, 7 service change. mcBerWriteCommandReply uses the same
// numbers, so a change to one side has to be matched in the other.
int mcBerWriteCommand(const mcTcommandRequest* command, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, command)) return 0;
    switch (command->commandKind) {
        case mcCommandAmm:
            // add [0], move [1], modify [2]; no other kind has an element
            if (command->amm.ammKind > mcAmmModify) return mcBerEncodeFail(ctx, kUnknownCommand);
            // The kind itself becomes the tag, so a kind of 2 gives [2]. This relies on the range
            // test above and on the numeric values of the mcAmm constants.
            return mcBerPutContext(ctx, static_cast<int>(command->amm.ammKind),
                                   [&](mcTSynthContext* c) {
                                       return writeAmmRequest(&command->amm, c);
                                   });
        // Subtract has its own record in a request, while in a reply it is one more ammKind.
        case mcCommandSubtract:
            return mcBerPutContext(ctx, 3, [&](mcTSynthContext* c) {
                return writeSubtractRequest(&command->subtract, c);
            });
        case mcCommandAudit:
            // Tested first because auditTag gives 5 for whatever is not mcAuditCapability, which
            // would turn an out-of-range kind into a valid-looking tag.
            if (command->audit.auditKind > mcAuditCapability)
                return mcBerEncodeFail(ctx, kUnknownCommand);
            return mcBerPutContext(ctx, auditTag(command->audit.auditKind),
                                   [&](mcTSynthContext* c) {
                                       return writeAuditRequest(&command->audit, c);
                                   });
        case mcCommandNotify:
            return mcBerPutContext(ctx, 6, [&](mcTSynthContext* c) {
                return writeNotifyRequest(&command->notify, c);
            });
        case mcCommandServiceChange:
            return mcBerPutContext(ctx, 7, [&](mcTSynthContext* c) {
                return mcBerWriteServiceChangeRequest(&command->serviceChange, c);
            });
        default:
            return mcBerEncodeFail(ctx, kUnknownCommand);
    }
}

// Works like mcBerWriteCommand, but refuses bad kinds with the reply text, so a report tells which
// direction failed.
int mcBerWriteCommandReply(const mcTcommandReplys* reply, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, reply)) return 0;
    switch (reply->replyKind) {
        case mcCmdReplyServiceChange:
            return mcBerPutContext(ctx, 7, [&](mcTSynthContext* c) {
                return mcBerWriteServiceChangeReply(&reply->serviceChange, c);
            });
        case mcCmdReplyAudit:
            // Same guard as for audit requests: auditTag has no failure result of its own.
            if (reply->audit.auditKind > mcAuditCapability)
                return mcBerEncodeFail(ctx, kIllegalReplyKind);
            return mcBerPutContext(ctx, auditTag(reply->audit.auditKind),
                                   [&](mcTSynthContext* c) {
                                       return mcBerWriteAuditReply(&reply->audit, c);
                                   });
        // The upper limit is mcAmmSubtract here, one command more than in requests, because all
        // four replies share the layout that writeAmmReply produces.
        case mcCmdReplyAmm:
            // add [0], move [1], modify [2], subtract [3]
            if (reply->amm.ammKind > mcAmmSubtract) return mcBerEncodeFail(ctx, kIllegalReplyKind);
            return mcBerPutContext(ctx, static_cast<int>(reply->amm.ammKind),
                                   [&](mcTSynthContext* c) {
                                       return writeAmmReply(&reply->amm, c);
                                   });
        case mcCmdReplyNotify:
            return mcBerPutContext(ctx, 6, [&](mcTSynthContext* c) {
                return writeNotifyReply(&reply->notify, c);
            });
        // A reply kind without a case fails before any octet of this reply is put out.
        default:
            return mcBerEncodeFail(ctx, kIllegalReplyKind);
    }
}

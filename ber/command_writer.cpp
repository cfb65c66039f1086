// Commands and command replies of the binary encoding, with the AMM
// descriptor list of add, move and modify requests.

#include <cstdint>

#include "ber/ber_write.h"
#include "ber/ber_writers.h"

namespace {

constexpr const char* kUnknownCommand = "Unknown commandRequest token";
constexpr const char* kIllegalReplyKind = "Illegal commandReply kind";

// Tags of the audit request and reply alternatives.
int auditTag(uint32_t auditKind) { return auditKind == mcAuditCapability ? 4 : 5; }

// [tag] constructed holding the one termination identifier of a command as
// a TerminationIDList.
int writeTerminationIdList(const mcTterminationId* termId, int tag, mcTSynthContext* ctx,
                           int32_t* size) {
    return mcBerPutContext(ctx, tag, size, [&](mcTSynthContext* c, int32_t* s) {
        return mcBerWriteTerminationIdList(termId, 1, c, s);
    });
}

int writeErrorDescriptor(const mcTerrorDescriptor* error, int tag, mcTSynthContext* ctx,
                         int32_t* size) {
    return mcBerPutContext(ctx, tag, size, [&](mcTSynthContext* c, int32_t* s) {
        return mcBerWriteErrorDescriptor(error, c, s);
    });
}

int writeAuditDescriptor(const mcTauditDescriptor* audit, int tag, mcTSynthContext* ctx,
                         int32_t* size) {
    return mcBerPutContext(ctx, tag, size, [&](mcTSynthContext* c, int32_t* s) {
        return mcBerWriteAuditDescriptor(audit, c, s);
    });
}

// The AmmDescriptor CHOICE: the element of the descriptor's kind.
int writeAmmDescriptor(const mcTammParameter* parm, mcTSynthContext* ctx, int32_t* size) {
    if (!mcBerCheckRecord(ctx, parm)) return 0;
    const auto put = [&](int tag, auto write) { return mcBerPutContext(ctx, tag, size, write); };
    switch (parm->parameterKind) {
        case mcAmmMedia:
            return put(0, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteMediaDescriptor(&parm->media, c, s);
            });
        case mcAmmModem:
            return put(1, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteModemDescriptor(&parm->modem, c, s);
            });
        case mcAmmMux:
            return put(2, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteMuxDescriptor(&parm->mux, c, s);
            });
        case mcAmmEvents:
            return put(3, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteEventsDescriptor(&parm->events, c, s);
            });
        case mcAmmSignals:
            return put(5, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteSignalsDescriptor(&parm->signals, c, s);
            });
        case mcAmmDigitMap:
            return put(6, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteDigitMapDescriptor(parm->digitMap, c, s);
            });
        case mcAmmEventBuffer:
            return put(4, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteEventBufferDescriptor(&parm->eventBuffer, c, s);
            });
        case mcAmmAudit:
            return put(7, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteAuditDescriptor(&parm->audit, c, s);
            });
        default:
            return mcBerEncodeFail(ctx, "Illegal ammParameter token");
    }
}

// Content of an AmmRequest: [0] the termination, [1] the descriptors
// (always, empty without any).
int writeAmmRequest(const mcTammRequest* request, mcTSynthContext* ctx, int32_t* size) {
    if (!mcBerCheckCount(ctx, request->parameterCount, mcMaxAmmParameters,
                         "To Many AMM parameters"))
        return 0;
    return writeTerminationIdList(&request->terminationId, 0, ctx, size) &&
           mcBerPutContext(ctx, 1, size, [&](mcTSynthContext* c, int32_t* s) {
               for (uint32_t i = 0; i < request->parameterCount; ++i) {
                   if (!writeAmmDescriptor(request->parameters[i], c, s)) return 0;
               }
               return 1;
           });
}

// Content of a SubtractRequest: [0] the termination, [1] the audit
// descriptor when there is one.
int writeSubtractRequest(const mcTsubtractRequest* request, mcTSynthContext* ctx, int32_t* size) {
    return writeTerminationIdList(&request->terminationId, 0, ctx, size) &&
           (request->hasAudit == 0 || writeAuditDescriptor(&request->audit, 1, ctx, size));
}

// Content of an AuditRequest: [0] the TerminationID itself, not a list;
// [1] the audit descriptor, always.
int writeAuditRequest(const mcTauditRequest* request, mcTSynthContext* ctx, int32_t* size) {
    return mcBerPutContext(ctx, 0, size,
                           [&](mcTSynthContext* c, int32_t* s) {
                               return mcBerWriteTerminationIdContent(&request->terminationId, c,
                                                                     s);
                           }) &&
           writeAuditDescriptor(&request->audit, 1, ctx, size);
}

// Content of a NotifyRequest: [0] the termination, [1] the observed events
// (always), [2] the error descriptor when there is one.
int writeNotifyRequest(const mcTnotifyRequest* request, mcTSynthContext* ctx, int32_t* size) {
    return writeTerminationIdList(&request->terminationId, 0, ctx, size) &&
           mcBerPutContext(ctx, 1, size,
                           [&](mcTSynthContext* c, int32_t* s) {
                               return mcBerWriteObservedEventsDescriptor(&request->observedEvents,
                                                                         c, s);
                           }) &&
           (request->hasError == 0 || writeErrorDescriptor(&request->errorDescriptor, 2, ctx, size));
}

// Content of an AmmsReply: [0] the termination, [1] the termination audit
// when it holds anything.
int writeAmmReply(const mcTammReply* reply, mcTSynthContext* ctx, int32_t* size) {
    return writeTerminationIdList(&reply->terminationId, 0, ctx, size) &&
           (reply->auditReturn.count == 0 ||
            mcBerPutContext(ctx, 1, size, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteTerminationAudit(&reply->auditReturn, c, s);
            }));
}

// Content of a NotifyReply: [0] the termination, [1] the error descriptor
// when there is one.
int writeNotifyReply(const mcTnotifyReply* reply, mcTSynthContext* ctx, int32_t* size) {
    return writeTerminationIdList(&reply->terminationId, 0, ctx, size) &&
           (reply->hasError == 0 || writeErrorDescriptor(&reply->errorDescriptor, 1, ctx, size));
}

}  // namespace

int mcBerWriteCommand(const mcTcommandRequest* command, mcTSynthContext* ctx, int32_t* size) {
    *size = 0;
    if (!mcBerCheckRecord(ctx, command)) return 0;
    switch (command->commandKind) {
        case mcCommandAmm:
            // add [0], move [1], modify [2]; no other kind has an element
            if (command->amm.ammKind > mcAmmModify) return mcBerEncodeFail(ctx, kUnknownCommand);
            return mcBerPutContext(ctx, static_cast<int>(command->amm.ammKind), size,
                                   [&](mcTSynthContext* c, int32_t* s) {
                                       return writeAmmRequest(&command->amm, c, s);
                                   });
        case mcCommandSubtract:
            return mcBerPutContext(ctx, 3, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeSubtractRequest(&command->subtract, c, s);
            });
        case mcCommandAudit:
            if (command->audit.auditKind > mcAuditCapability)
                return mcBerEncodeFail(ctx, kUnknownCommand);
            return mcBerPutContext(ctx, auditTag(command->audit.auditKind), size,
                                   [&](mcTSynthContext* c, int32_t* s) {
                                       return writeAuditRequest(&command->audit, c, s);
                                   });
        case mcCommandNotify:
            return mcBerPutContext(ctx, 6, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeNotifyRequest(&command->notify, c, s);
            });
        case mcCommandServiceChange:
            return mcBerPutContext(ctx, 7, size, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteServiceChangeRequest(&command->serviceChange, c, s);
            });
        default:
            return mcBerEncodeFail(ctx, kUnknownCommand);
    }
}

int mcBerWriteCommandReply(const mcTcommandReplys* reply, mcTSynthContext* ctx, int32_t* size) {
    *size = 0;
    if (!mcBerCheckRecord(ctx, reply)) return 0;
    switch (reply->replyKind) {
        case mcCmdReplyServiceChange:
            return mcBerPutContext(ctx, 7, size, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteServiceChangeReply(&reply->serviceChange, c, s);
            });
        case mcCmdReplyAudit:
            if (reply->audit.auditKind > mcAuditCapability)
                return mcBerEncodeFail(ctx, kIllegalReplyKind);
            return mcBerPutContext(ctx, auditTag(reply->audit.auditKind), size,
                                   [&](mcTSynthContext* c, int32_t* s) {
                                       return mcBerWriteAuditReply(&reply->audit, c, s);
                                   });
        case mcCmdReplyAmm:
            // add [0], move [1], modify [2], subtract [3]
            if (reply->amm.ammKind > mcAmmSubtract) return mcBerEncodeFail(ctx, kIllegalReplyKind);
            return mcBerPutContext(ctx, static_cast<int>(reply->amm.ammKind), size,
                                   [&](mcTSynthContext* c, int32_t* s) {
                                       return writeAmmReply(&reply->amm, c, s);
                                   });
        case mcCmdReplyNotify:
            return mcBerPutContext(ctx, 6, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeNotifyReply(&reply->notify, c, s);
            });
        default:
            return mcBerEncodeFail(ctx, kIllegalReplyKind);
    }
}

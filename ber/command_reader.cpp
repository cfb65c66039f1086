// Binary readers of command requests (add, move, modify, subtract, audit,
// notify, service change) with their descriptor lists, and of command replies.

#include <iterator>

#include "ber/ber_readers.h"
#include "codec/records.h"

namespace {

// Messages of a SEQUENCE's components: a wrong class or form, a wrong tag.
struct Messages {
    const char* item;
    const char* tag;
};

constexpr Messages kCommandRequest = {"Illegal CommandRequest Item ", "Missing Command TAG"};
constexpr Messages kAmmRequest = {"Illegal ammRequest Item ", "Illegal ammRequest TAG"};
constexpr Messages kSubtractRequest = {"Illegal SubtractRequest Item ", "Illegal SubtractRequest TAG"};
constexpr Messages kAuditRequest = {"Illegal AuditRequest Item ", "Illegal AuditRequest TAG"};
constexpr Messages kNotifyRequest = {"Illegal NotifyRequest Item ", "Illegal NotifyRequest TAG"};
constexpr Messages kAmmReply = {"Illegal ammsReply Item ", "Illegal ammsReply TAG"};
constexpr Messages kNotifyReply = {"Illegal NotifyReply Item ", "Illegal NotifyReply TAG"};

constexpr uint32_t kClassOpen = 0xF;  // class bits the translation left open
constexpr int kClassShift = 28;

// h, read, must be [tag] constructed.
int checkConstructed(mcTParseContext* ctx, const mcTBerHeader& h, int tag, Messages m) {
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, m.item);
    if (h.tag != tag) return mcBerFail(ctx, m.tag);
    return 1;
}

// Reads the next header, which must be [tag] constructed.
int requireConstructed(mcTParseContext* ctx, mcTBerHeader* h, int tag, Messages m) {
    return mcBerGetHeaderIf<true>(ctx, static_cast<uint8_t>(0xA0 | tag), h) && checkConstructed(ctx, *h, tag, m);
}

// [0] terminationID as a list of which the first identifier is kept. An
// empty list is refused: the record holds exactly one identifier.
int readFirstTerminationId(mcTParseContext* ctx, Messages m, mcTterminationId* tid) {
    *tid = {};
    mcTBerHeader h;
    uint32_t count = 0;
    if (!requireConstructed(ctx, &h, 0, m) || !mcBerReadTerminationIdList(ctx, h.length, tid, &count, 1)) return 0;
    return count != 0 ? 1 : mcBerFail(ctx, mcBerMsgEmptyTerminationIdList);
}

// The class bits of an identifier left open, taken from the class hint;
// openValue when the hint names no class.
void applyClassHint(mcTterminationId* tid, uint32_t classHint, uint32_t openValue) {
    if ((tid->id >> kClassShift) != kClassOpen) return;
    const uint32_t cls = classHint == 2 ? 2 : classHint == 4 ? 3 : classHint == 8 ? 1 : openValue;
    tid->id = (tid->id & ((1u << kClassShift) - 1)) | (cls << kClassShift);
}

// ---- AMM descriptors ----------------------------------------------------------------

// The AMM parameter kinds by descriptor tag.
constexpr uint32_t kAmmKinds[] = {mcAmmMedia, mcAmmModem, mcAmmMux, mcAmmEvents,
                                  mcAmmEventBuffer, mcAmmSignals, mcAmmDigitMap, mcAmmAudit};

// A digit map descriptor in a record of its own, given back when it fails.
int readAmmDigitMap(mcTParseContext* ctx, int32_t length, mcTammParameter* parm) {
    parm->digitMap = nullptr;
    auto* map = mcTakeRecordAt<mcTdigitMapDescriptor>(ctx, ctx->pos, "No available DigitMaps");
    if (map == nullptr) return 0;
    if (mcBerReadDigitMapDescriptor(ctx, length, map)) {
        parm->digitMap = map;
        return 1;
    }
    mcCPools::Release(mcPoolOf<mcTdigitMapDescriptor>, map, 1);
    return 0;
}

int readAmmDescriptor(mcTParseContext* ctx, const mcTBerHeader& h, mcTammParameter* parm, uint32_t* classHint) {
    switch (parm->parameterKind) {
    case mcAmmMedia: return mcBerReadMediaDescriptor(ctx, h.length, &parm->media, classHint);
    case mcAmmModem: return mcBerReadModemDescriptor(ctx, h.length, &parm->modem);
    case mcAmmMux: return mcBerReadMuxDescriptor(ctx, h.length, &parm->mux);
    case mcAmmEvents: return mcBerReadEventsDescriptor(ctx, h.length, 0, &parm->events);
    case mcAmmEventBuffer: return mcBerReadEventBufferDescriptor(ctx, h.length, &parm->eventBuffer);
    case mcAmmSignals: return mcBerReadSignalsDescriptor(ctx, h.length, &parm->signals);
    case mcAmmDigitMap: return readAmmDigitMap(ctx, h.length, parm);
    default: parm->audit.count = 0; return mcBerReadAuditDescriptor(ctx, h.length, &parm->audit);
    }
}

// The descriptors of an add, move or modify; each is counted before it is read.
int readAmmDescriptors(mcTParseContext* ctx, int32_t length, mcTammRequest* amm) {
    uint32_t classHint = 0;
    return mcBerReadListIn<true>(ctx, length, 0xF8, 0xA0, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transactionAck form ");
        auto* parm = mcTakeLinkedRecord(ctx, ctx->pos, amm->parameters, amm->parameterCount, mcMaxAmmParameters,
                                        "To Many AMM parameters", "No more AMMParameters");
        if (parm == nullptr) return 0;
        if (h.tag >= static_cast<int>(std::size(kAmmKinds))) {
            parm->parameterKind = mcAmmModem;  // holds no pooled records
            return mcBerFail(ctx, "Illegal ammParameter token");
        }
        parm->parameterKind = kAmmKinds[h.tag];
        parm->media.count = 0;
        if (!readAmmDescriptor(ctx, h, parm, &classHint)) return 0;
        if (parm->parameterKind == mcAmmMedia) applyClassHint(&amm->terminationId, classHint, kClassOpen);
        return 1;
    });
}

// ---- command bodies -----------------------------------------------------------------

int readAmmRequest(mcTParseContext* ctx, int32_t length, mcTammRequest* amm) {
    amm->parameterCount = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!readFirstTerminationId(ctx, kAmmRequest, &amm->terminationId)) return 0;
    if (!mcBerNextIf<true>(ctx, &c, 0xA1, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!checkConstructed(ctx, h, 1, kAmmRequest) || !readAmmDescriptors(ctx, h.length, amm)) return 0;
    return mcBerClose(ctx, &c);
}

int readSubtractRequest(mcTParseContext* ctx, int32_t length, mcTsubtractRequest* subtract) {
    subtract->hasAudit = 0;
    subtract->audit.count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!readFirstTerminationId(ctx, kSubtractRequest, &subtract->terminationId)) return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!checkConstructed(ctx, h, 1, kSubtractRequest) || !mcBerReadAuditDescriptor(ctx, h.length, &subtract->audit))
        return 0;
    subtract->hasAudit = 1;
    return mcBerClose(ctx, &c);
}

int readAuditRequest(mcTParseContext* ctx, int32_t length, mcTauditRequest* audit) {
    audit->terminationId = {};
    audit->audit.count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!requireConstructed(ctx, &h, 0, kAuditRequest) ||
        !mcBerReadTerminationId(ctx, h.length, &audit->terminationId))
        return 0;
    if (!requireConstructed(ctx, &h, 1, kAuditRequest) || !mcBerReadAuditDescriptor(ctx, h.length, &audit->audit))
        return 0;
    return mcBerClose(ctx, &c);
}

int readNotifyRequest(mcTParseContext* ctx, int32_t length, mcTnotifyRequest* notify) {
    notify->hasError = 0;
    notify->observedEvents.count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!readFirstTerminationId(ctx, kNotifyRequest, &notify->terminationId)) return 0;
    if (!requireConstructed(ctx, &h, 1, kNotifyRequest) ||
        !mcBerReadObservedEventsDescriptor(ctx, h.length, &notify->observedEvents))
        return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!checkConstructed(ctx, h, 2, kNotifyRequest) ||
        !mcBerReadErrorDescriptor(ctx, h.length, &notify->errorDescriptor))
        return 0;
    notify->hasError = 1;
    return mcBerClose(ctx, &c);
}

// The identifier a command names, with "*" and "$" in their normal form.
void normaliseWildcard(mcTterminationId* tid) {
    const bool plain = tid->wildcard[0] == 0 && tid->wildcard[1] == 0 && tid->wildcard[2] == 0 && tid->wildcard[3] == 0;
    if (!plain) return;
    if (tid->id == mcTermIdAll) tid->id = mcTermIdAllNorm;
    else if (tid->id == mcTermIdChoose) tid->id = mcTermIdChooseNorm;
}

// Command: the CHOICE of the eight commands; its tag sets the kinds.
int readCommandBody(mcTParseContext* ctx, const mcTBerHeader& h, mcTcommandRequest* command) {
    switch (h.tag) {
    case 0:
    case 1:
    case 2:
        command->commandKind = mcCommandAmm;
        command->amm.ammKind = static_cast<uint32_t>(h.tag);
        command->amm.parameterCount = 0;
        return readAmmRequest(ctx, h.length, &command->amm);
    case 3:
        command->commandKind = mcCommandSubtract;
        return readSubtractRequest(ctx, h.length, &command->subtract);
    case 4:
    case 5:
        command->commandKind = mcCommandAudit;
        command->audit.auditKind = h.tag == 4 ? mcAuditCapability : mcAuditValue;
        return readAuditRequest(ctx, h.length, &command->audit);
    case 6:
        command->commandKind = mcCommandNotify;
        command->notify.observedEvents.count = 0;
        return readNotifyRequest(ctx, h.length, &command->notify);
    case 7:
        command->commandKind = mcCommandServiceChange;
        command->serviceChange.terminationId = {};
        return mcBerReadServiceChangeRequest(ctx, h.length, &command->serviceChange);
    default: return mcBerFail(ctx, "Unknown commandRequest token");
    }
}

// The identifier of the body, which every kind holds in the same place.
mcTterminationId* bodyTerminationId(mcTcommandRequest* command) {
    switch (command->commandKind) {
    case mcCommandAmm: return &command->amm.terminationId;
    case mcCommandSubtract: return &command->subtract.terminationId;
    case mcCommandAudit: return &command->audit.terminationId;
    case mcCommandNotify: return &command->notify.terminationId;
    default: return &command->serviceChange.terminationId;
    }
}

int readCommand(mcTParseContext* ctx, int32_t length, mcTcommandRequest* command) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerTakeHeaderIn<true>(ctx, 0xE0, 0xA0, &h) && !mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal Command Item ");
    if (!readCommandBody(ctx, h, command)) return 0;
    normaliseWildcard(bodyTerminationId(command));
    return mcBerClose(ctx, &c);
}

// ---- command replies ----------------------------------------------------------------

int readAmmReply(mcTParseContext* ctx, int32_t length, mcTammReply* amm) {
    amm->auditReturn.count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!readFirstTerminationId(ctx, kAmmReply, &amm->terminationId)) return 0;
    if (!mcBerNextIf<true>(ctx, &c, 0xA1, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    uint32_t classHint = 0;
    if (!checkConstructed(ctx, h, 1, kAmmReply) ||
        !mcBerReadTerminationAudit(ctx, h.length, &amm->auditReturn, &classHint))
        return 0;
    applyClassHint(&amm->terminationId, classHint, 0);
    return mcBerClose(ctx, &c);
}

int readNotifyReply(mcTParseContext* ctx, int32_t length, mcTnotifyReply* notify) {
    notify->hasError = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!readFirstTerminationId(ctx, kNotifyReply, &notify->terminationId)) return 0;
    if (!mcBerNextIf(ctx, &c, 0xA1, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!checkConstructed(ctx, h, 1, kNotifyReply) ||
        !mcBerReadErrorDescriptor(ctx, h.length, &notify->errorDescriptor))
        return 0;
    notify->hasError = 1;
    return mcBerClose(ctx, &c);
}

}  // namespace

int mcBerReadCommandRequest(mcTParseContext* ctx, int32_t length, mcTcommandRequest* command) {
    command->optional = 0;
    command->wildcardReturn = 0;
    // A kind without pooled records until the body says which it is.
    command->commandKind = mcCommandServiceChange;
    command->serviceChange.terminationId = {};
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!requireConstructed(ctx, &h, 0, kCommandRequest) || !readCommand(ctx, h.length, command)) return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (h.tag == 1) {
        if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal CommandRequest Item form");
        command->optional = 1;
        ctx->pos += h.length;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
    }
    if (h.tag != 2) return mcBerFail(ctx, "Illegal CommandRequest TAG");
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal CommandRequest Item form");
    command->wildcardReturn = 1;
    ctx->pos += h.length;
    return mcBerClose(ctx, &c);
}

int mcBerReadCommandReply(mcTParseContext* ctx, int tag, int32_t length, mcTcommandReplys* reply) {
    switch (tag) {
    case 0:
    case 1:
    case 2:
    case 3:
        reply->replyKind = mcCmdReplyAmm;
        reply->amm.ammKind = static_cast<uint32_t>(tag);
        reply->amm.auditReturn.count = 0;
        return readAmmReply(ctx, length, &reply->amm);
    case 4:
    case 5:
        reply->replyKind = mcCmdReplyAudit;
        reply->audit.auditKind = tag == 4 ? mcAuditCapability : mcAuditValue;
        reply->audit.resultKind = mcAuditResultContext;
        return mcBerReadAuditReply(ctx, length, &reply->audit);
    case 6:
        reply->replyKind = mcCmdReplyNotify;
        return readNotifyReply(ctx, length, &reply->notify);
    case 7:
        reply->replyKind = mcCmdReplyServiceChange;
        return mcBerReadServiceChangeReply(ctx, length, &reply->serviceChange);
    default:
        reply->replyKind = mcCmdReplyServiceChange;
        return mcBerFail(ctx, "Unknown commandReply token");
    }
}

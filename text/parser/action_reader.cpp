// Actions and action replies of the text encoding: context header, context
// requests and properties, the five command requests and their parameters,
// and termination identifiers.

#include <array>

#include "config/termination_id.h"
#include "model/record_pools.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"
#include "text/parser/readers.h"

namespace {

bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }

// Characters that end a termination name: the end of the text, ",", "{", "}"
// and the separators of mcCharClass (blank, tab, CR, LF and ";"), in one table.
constexpr std::array<bool, 256> kEndsTerminationName = [] {
    std::array<bool, 256> ends{};
    for (const unsigned char c : {'\0', ',', '{', '}', ' ', '\t', '\r', '\n', ';'}) ends[c] = true;
    return ends;
}();

// "CONTEXT" or "C", "=", the context id and "{".
int readContextHeader(mcTParseContext* ctx, uint32_t* contextId) {
    if (mcMatchKeyword(ctx->pos, "CONTEXT") == 0) {
        mcRdStep(ctx, 7);
    } else {
        if (mcFold(*ctx->pos) != 'C') return mcRdFail(ctx, "CtxToken not found");
        mcRdStep(ctx, 1);
    }
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    switch (*ctx->pos) {
    case '$': *contextId = mcContextChoose; mcRdStep(ctx, 1); break;
    case '*': *contextId = mcContextAll; mcRdStep(ctx, 1); break;
    case '-': *contextId = mcContextNull; mcRdStep(ctx, 1); break;
    default:
        if (!isDigit(*ctx->pos)) return mcRdFail(ctx, "Context ID not found");
        *contextId = 0;
        while (isDigit(*ctx->pos)) {
            *contextId = *contextId * 10 + static_cast<uint32_t>(*ctx->pos - '0');
            mcRdStep(ctx, 1);
        }
    }
    return mcExpectChar(ctx, '{', 0);
}

// True when the text continues with a context property of a request or reply.
bool atContextProperty(const mcTParseContext* ctx) {
    const char c = mcFold(*ctx->pos);
    return c == 'E' || c == 'P' || c == 'T' || mcMatchToken(ctx->pos, "ContextAttr", 11) == 0 ||
           mcMatchKeyword(ctx->pos, "CT") == 0;
}


// Context-property elements while the text continues with one, into a record
// taken from the pool. A failing element returns the record (and its
// triplets) at once and leaves *slot null.
int readContextProperties(mcTParseContext* ctx, mcTcontextProperties** slot) {
    auto* props = static_cast<mcTcontextProperties*>(mcCPools::Alloc(mcPoolContextProperties, 0));
    if (!props) return mcRdFail(ctx, "No more contextProperties buffers");
    props->propertyCount = 0;
    while (atContextProperty(ctx)) {
        if (!mcReadContextProperty(ctx, props)) {
            mcReleaseContextProperties(props);
            return 0;
        }
    }
    *slot = props;
    return 1;
}

constexpr mcTRdKeyword kContextAuditItems[] = {
    {nullptr, "EG", mcCtxAuditEmergency},
    {"PRIORITY", "PR", mcCtxAuditPriority},
    {nullptr, "TP", mcCtxAuditTopology},
};

// Steps over the characters of the text that agree with token (at most n,
// stopping at the end of the text) when mcMatchAsciiPrefix accepts it.
int matchAsciiPrefix(mcTParseContext* ctx, const char* token, int n) {
    if (mcMatchAsciiPrefix(ctx->pos, token, n) != 0) return 0;
    int len = 0;
    while (len < n && ctx->pos[len]) ++len;
    mcRdStep(ctx, len);
    return 1;
}

int readContextAuditItem(mcTParseContext* ctx, uint32_t* item) {
    if (!mcRdKeyword(ctx, kContextAuditItems, item)) {
        const char c = mcFold(*ctx->pos);
        if (c == 'E' && matchAsciiPrefix(ctx, "EMERGENCY", 9))
            *item = mcCtxAuditEmergency;
        else if (c == 'T' && matchAsciiPrefix(ctx, "TOPOLOGY", 8))
            *item = mcCtxAuditTopology;
        else
            return mcRdFail(ctx, "Unknown token");
    }
    return mcSkipSeparators(ctx, 0);
}

// "CA"/"CONTEXTAUDIT" { item, ... }.
int readContextAudit(mcTParseContext* ctx, mcTcontextAudit* audit) {
    audit->count = 0;
    if (mcMatchKeyword(ctx->pos, "CONTEXTAUDIT") == 0)
        mcRdStep(ctx, 12);
    else if (mcFold(ctx->pos[1]) == 'A')
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (audit->count == mcMaxContextAuditItems) return mcRdFail(ctx, "Too many properties");
        if (!readContextAuditItem(ctx, &audit->items[audit->count++])) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int readContextRequest(mcTParseContext* ctx, mcTcontextRequest* req) {
    if (atContextProperty(ctx) && !readContextProperties(ctx, &req->properties)) return 0;
    if (mcFold(*ctx->pos) == 'C') {
        req->hasContextAudit = 1;
        if (!readContextAudit(ctx, &req->contextAudit)) return 0;
    }
    if (!req->properties && !req->hasContextAudit) return mcRdFail(ctx, "Empty context request");
    return 1;
}

// "ContextAttr"/"CT" { property, ... } with at most three attributes.
int readContextAttributes(mcTParseContext* ctx, mcTcontextAttributes* attrs) {
    attrs->attributeCount = 0;
    if (mcFold(ctx->pos[1]) == 'T')
        mcRdStep(ctx, 2);
    else if (mcMatchToken(ctx->pos, "ContextAttr", 11) == 0)
        mcRdStep(ctx, 11);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (attrs->attributeCount == mcMaxContextAttributes)
            return mcRdFail(ctx, "Too many context attributes params");
        int mediaHint = mcMediaHintNone;
        if (!mcReadPropertyParm(ctx, &attrs->attributes[attrs->attributeCount++], &mediaHint)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int readEmergency(mcTParseContext* ctx) {
    if (mcFold(ctx->pos[1]) == 'G')
        mcRdStep(ctx, 2);
    else if (mcMatchKeyword(ctx->pos, "EMERGENCY") == 0)
        mcRdStep(ctx, 9);
    else
        return mcRdFail(ctx, "Illegal context property");
    return mcSkipSeparators(ctx, 0);
}

int readPriority(mcTParseContext* ctx, uint16_t* priority) {
    if (mcMatchKeyword(ctx->pos, "PRIORITY") == 0)
        mcRdStep(ctx, 8);
    else if (mcMatchKeyword(ctx->pos, "PR") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcRdDecimal(ctx, priority)) return 0;
    return mcSkipSeparators(ctx, 0);
}

// ---- commands --------------------------------------------------------------

// Each command kind's termination identifier.
mcTterminationId* commandTerminationId(mcTcommandRequest* cmd) {
    switch (cmd->commandKind) {
    case mcCommandAmm: return &cmd->amm.terminationId;
    case mcCommandSubtract: return &cmd->subtract.terminationId;
    case mcCommandAudit: return &cmd->audit.terminationId;
    case mcCommandNotify: return &cmd->notify.terminationId;
    default: return &cmd->serviceChange.terminationId;
    }
}

// Gives a CHOOSE or ALL identifier (or one whose type the translation left
// open) the termination type that the command's media content indicated.
void applyMediaHint(mcTterminationId* tid, int mediaHint) {
    if (mcTermIdTag(tid->id) != 0xF) return;
    uint32_t tag;
    switch (mediaHint) {
    case mcMediaHintTdm: tag = 0x2; break;
    case mcMediaHintIp: tag = 0x3; break;
    case mcMediaHintAtm: tag = 0x1; break;
    default: return;
    }
    tid->id = (tid->id & mcTermIdValueMask) | (tag << mcTermIdTagShift);
}

// Digit-map descriptor into a record taken from the pool; the record goes
// back at once when the descriptor fails.
int readDigitMapParameter(mcTParseContext* ctx, mcTdigitMapDescriptor** slot) {
    auto* map = static_cast<mcTdigitMapDescriptor*>(mcCPools::Alloc(mcPoolDigitMap, 0));
    *slot = map;
    if (!map) return mcRdFail(ctx, "No available DigitMaps");
    if (mcReadDigitMapDescriptor(ctx, map, 0, 1)) return 1;
    mcCPools::Release(mcPoolDigitMap, map, 1);
    *slot = nullptr;
    return 0;
}

int readAmmParameter(mcTParseContext* ctx, mcTammParameter* p, int* mediaHint) {
    const char c = mcFold(*ctx->pos);
    const char c2 = c ? mcFold(ctx->pos[1]) : '\0';
    switch (c) {
    case 'A':
        p->parameterKind = mcAmmAudit;
        p->audit.count = 0;
        return mcReadAuditDescriptor(ctx, &p->audit);
    case 'D':
        p->parameterKind = mcAmmDigitMap;
        return readDigitMapParameter(ctx, &p->digitMap);
    case 'E':
        if (c2 == 'B' || (c2 == 'V' && mcMatchKeyword(ctx->pos, "EVENTB") == 0)) {
            p->parameterKind = mcAmmEventBuffer;
            p->eventBuffer.count = 0;
            return mcReadEventBufferDescriptor(ctx, &p->eventBuffer, 0);
        }
        p->parameterKind = mcAmmEvents;
        p->events.count = 0;
        return mcReadEventsDescriptor(ctx, &p->events, 0);
    case 'M':
        if (c2 == 'D' || c2 == 'O') {
            p->parameterKind = mcAmmModem;
            return mcReadModemDescriptor(ctx, &p->modem, 0);
        }
        if (c2 == 'U' || c2 == 'X') {
            p->parameterKind = mcAmmMux;
            return mcReadMuxDescriptor(ctx, &p->mux, 0);
        }
        p->parameterKind = mcAmmMedia;
        p->media.count = 0;
        return mcReadMediaDescriptor(ctx, &p->media, 0, mediaHint);
    case 'S':
        p->parameterKind = mcAmmSignals;
        p->signals.count = 0;
        return mcReadSignalsDescriptor(ctx, &p->signals, 0);
    default:
        return mcRdFail(ctx, "Illegal ammParameter token");
    }
}

constexpr mcTRdKeyword kAmmKeywords[] = {
    {"ADD", "A", mcAmmAdd},
    {"MODIFY", "MF", mcAmmModify},
    {"MOVE", "MV", mcAmmMove},
};

int readAmmRequest(mcTParseContext* ctx, mcTammRequest* amm) {
    amm->parameterCount = 0;
    if (!mcRdKeyword(ctx, kAmmKeywords, &amm->ammKind)) return mcRdFail(ctx, "Illegal CommandRequest token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &amm->terminationId)) return 0;
    if (*ctx->pos == '{') {
        if (!mcExpectChar(ctx, '{', 0)) return 0;
        int mediaHint = mcMediaHintNone;
        for (;;) {
            if (amm->parameterCount == mcMaxAmmParameters) return mcRdFail(ctx, "To Many AMM parameters");
            auto* p = static_cast<mcTammParameter*>(mcCPools::Alloc(mcPoolAmmParameter, 0));
            if (!p) return mcRdFail(ctx, "No more AMMParameters");
            p->parameterKind = mcAmmAudit;  // holds nothing pooled until its kind is known
            amm->parameters[amm->parameterCount++] = p;
            if (!readAmmParameter(ctx, p, &mediaHint)) return 0;
            if (p->parameterKind == mcAmmMedia) applyMediaHint(&amm->terminationId, mediaHint);
            if (*ctx->pos != ',') break;
            if (!mcExpectChar(ctx, ',', 0)) return 0;
        }
        if (!mcExpectChar(ctx, '}', 0)) return 0;
    }
    return mcSkipSeparators(ctx, 0);
}

// "{" audit descriptor "}" when braces follow; an absent list leaves count 0.
int readOptionalAudit(mcTParseContext* ctx, mcTauditDescriptor* audit, uint32_t* present) {
    audit->count = 0;
    if (present) *present = 0;
    if (*ctx->pos != '{') return 1;
    if (present) *present = 1;
    return mcExpectChar(ctx, '{', 0) && mcReadAuditDescriptor(ctx, audit) && mcExpectChar(ctx, '}', 0);
}

int readSubtractRequest(mcTParseContext* ctx, mcTsubtractRequest* sub) {
    sub->hasAudit = 0;
    sub->audit.count = 0;
    mcRdStep(ctx, mcMatchKeyword(ctx->pos, "SUBTRACT") == 0 ? 8 : 1);
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &sub->terminationId)) return 0;
    return readOptionalAudit(ctx, &sub->audit, &sub->hasAudit);
}

constexpr mcTRdKeyword kAuditKeywords[] = {
    {"AUDITVALUE", "AV", mcAuditValue},
    {"AUDITCAPABILITY", "AC", mcAuditCapability},
};

int readAuditRequest(mcTParseContext* ctx, mcTauditRequest* audit) {
    audit->audit.count = 0;
    if (!mcRdKeyword(ctx, kAuditKeywords, &audit->auditKind)) return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &audit->terminationId)) return 0;
    return readOptionalAudit(ctx, &audit->audit, nullptr);
}

int readNotifyRequest(mcTParseContext* ctx, mcTnotifyRequest* notify) {
    notify->observedEvents.count = 0;
    notify->hasError = 0;
    mcRdStep(ctx, mcMatchKeyword(ctx->pos, "NOTIFY") == 0 ? 6 : 1);
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &notify->terminationId)) return 0;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (!mcReadObservedEventsDescriptor(ctx, &notify->observedEvents, 0)) return 0;
    if (*ctx->pos == ',') {
        if (!mcExpectChar(ctx, ',', 0)) return 0;
        notify->hasError = 1;
        if (!mcReadErrorDescriptor(ctx, &notify->errorDescriptor, 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int readServiceChangeRequest(mcTParseContext* ctx, mcTserviceChangeRequest* sc) {
    sc->parms.count = 0;
    if (mcMatchKeyword(ctx->pos, "SERVICECHANGE") == 0)
        mcRdStep(ctx, 13);
    else if (mcMatchKeyword(ctx->pos, "SC") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &sc->terminationId)) return 0;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (!mcReadServiceChangeParms(ctx, &sc->parms)) return 0;
    return mcExpectChar(ctx, '}', 0);
}

int readCommandRequest(mcTParseContext* ctx, mcTcommandRequest* cmd) {
    const char c = mcFold(*ctx->pos);
    const char c2 = c ? mcFold(ctx->pos[1]) : '\0';
    int ok;
    switch (c) {
    case 'A':
        if (c2 == 'U' || c2 == 'V' || c2 == 'C') {
            cmd->commandKind = mcCommandAudit;
            ok = readAuditRequest(ctx, &cmd->audit);
        } else {
            cmd->commandKind = mcCommandAmm;
            ok = readAmmRequest(ctx, &cmd->amm);
        }
        break;
    case 'M':
        cmd->commandKind = mcCommandAmm;
        ok = readAmmRequest(ctx, &cmd->amm);
        break;
    case 'N':
        cmd->commandKind = mcCommandNotify;
        ok = readNotifyRequest(ctx, &cmd->notify);
        break;
    case 'S':
        if (c2 == 'C' || c2 == 'E') {
            cmd->commandKind = mcCommandServiceChange;
            ok = readServiceChangeRequest(ctx, &cmd->serviceChange);
        } else {
            cmd->commandKind = mcCommandSubtract;
            ok = readSubtractRequest(ctx, &cmd->subtract);
        }
        break;
    default:
        // Holds nothing pooled: FreeMessage returns only the record.
        cmd->commandKind = mcCommandSubtract;
        return mcRdFail(ctx, "Unknown commandRequest token");
    }
    if (!ok) return 0;
    mcTterminationId* tid = commandTerminationId(cmd);
    if (tid->wildcard[0] == 0 && tid->wildcard[1] == 0 && tid->wildcard[2] == 0 && tid->wildcard[3] == 0) {
        if (tid->id == mcTermIdChoose) tid->id = mcTermIdChooseNorm;
        if (tid->id == mcTermIdAll) tid->id = mcTermIdAllNorm;
    }
    return 1;
}

int readCommandList(mcTParseContext* ctx, mcTactionRequest* action) {
    for (;;) {
        if (action->commandCount == mcMaxCommands) return mcRdFail(ctx, "To Many commands");
        auto* cmd = static_cast<mcTcommandRequest*>(mcCPools::Alloc(mcPoolCommandRequest, 0));
        if (!cmd) return mcRdFail(ctx, "No more command requests");
        cmd->commandKind = mcCommandSubtract;  // nothing pooled until the body says otherwise
        action->commands[action->commandCount++] = cmd;
        action->hasCommands = 1;
        cmd->optional = 0;
        cmd->wildcardReturn = 0;
        if (mcMatchKeyword(ctx->pos, "O-") == 0) {
            cmd->optional = 1;
            mcRdStep(ctx, 2);
        }
        if (mcMatchKeyword(ctx->pos, "W-") == 0) {
            cmd->wildcardReturn = 1;
            mcRdStep(ctx, 2);
        }
        if (!readCommandRequest(ctx, cmd)) return 0;
        if (*ctx->pos != ',') return 1;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
}

// Command replies of an action reply start with one of these letters.
bool atCommandReply(char c) {
    c = mcFold(c);
    return c == 'A' || c == 'N' || c == 'S' || c == 'M';
}

}  // namespace

int mcReadTerminationId(mcTParseContext* ctx, mcTterminationId* tid) {
    for (uint8_t& b : tid->wildcard) b = 0;
    if (*ctx->pos == '$') {
        tid->id = mcTermIdChoose;
        mcRdStep(ctx, 1);
    } else if (*ctx->pos == '*') {
        tid->id = mcTermIdAll;
        mcRdStep(ctx, 1);
    } else if (mcMatchKeyword(ctx->pos, "ROOT") == 0) {
        tid->id = mcTermIdRoot;
        mcRdStep(ctx, 4);
    } else {
        int len = 0;
        while (!kEndsTerminationName[static_cast<unsigned char>(ctx->pos[len])]) ++len;
        if (len == 0) return mcRdFail(ctx, "Illegal termination Name");
        // The name is terminated in place for the translation and restored.
        char* end = ctx->pos + len;
        const char saved = *end;
        *end = '\0';
        const int ok = ctx->config && mcTermIdIn(ctx->pos, len, tid, ctx->config, nullptr);
        *end = saved;
        if (!ok || (tid->id & mcTermIdValueMask) == mcTermIdNotTranslated) {
            tid->id = mcTermIdNotTranslated;
            for (uint8_t& b : tid->wildcard) b = 0;
        }
        mcRdStep(ctx, len);
    }
    return mcSkipSeparators(ctx, 0);
}

int mcReadContextProperty(mcTParseContext* ctx, mcTcontextProperties* props) {
    if (props->propertyCount == mcMaxContextProperties) return mcRdFail(ctx, "Too many context properties");
    mcTcontextProperty* p = &props->properties[props->propertyCount];
    int ok;
    switch (mcFold(*ctx->pos)) {
    case 'C':
        p->propertyKind = mcCtxPropAttributes;
        p->attributes.attributeCount = 0;
        ++props->propertyCount;
        ok = readContextAttributes(ctx, &p->attributes);
        break;
    case 'E':
        p->propertyKind = mcCtxPropEmergency;
        ++props->propertyCount;
        ok = readEmergency(ctx);
        break;
    case 'P':
        p->propertyKind = mcCtxPropPriority;
        ++props->propertyCount;
        ok = readPriority(ctx, &p->priority);
        break;
    case 'T':
        p->propertyKind = mcCtxPropTopology;
        p->topology.tripletCount = 0;
        ++props->propertyCount;
        ok = mcReadTopologyDescriptor(ctx, p);
        break;
    default:
        return mcRdFail(ctx, "Illegal context property");
    }
    if (!ok) return 0;
    if (*ctx->pos == ',') return mcExpectChar(ctx, ',', 0);
    return mcSkipSeparators(ctx, 0);
}

int mcReadActionRequest(mcTParseContext* ctx, mcTactionRequest* action) {
    action->hasContextRequest = 0;
    action->hasCommands = 0;
    action->commandCount = 0;
    if (!readContextHeader(ctx, &action->contextId)) return 0;
    const char c = mcFold(*ctx->pos);
    if (c == 'C' || c == 'E' || c == 'P' || c == 'T') {
        action->contextRequest.properties = nullptr;
        action->contextRequest.hasContextAudit = 0;
        action->hasContextRequest = 1;
        if (!readContextRequest(ctx, &action->contextRequest)) return 0;
    }
    if (*ctx->pos != '}') {
        if (*ctx->pos == ',' && !mcExpectChar(ctx, ',', 0)) return 0;
        if (!readCommandList(ctx, action)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int mcReadActionReply(mcTParseContext* ctx, mcTactionReply* reply) {
    reply->replyKind = mcReplyError;  // nothing pooled in it yet
    if (!readContextHeader(ctx, &reply->contextId)) return 0;
    if (mcFold(*ctx->pos) == 'E') {
        if (!mcReadErrorDescriptor(ctx, &reply->errorDescriptor, 0)) return 0;
    } else {
        mcTactionReplyBody* body = &reply->normal;
        body->properties = nullptr;
        body->hasCommandReplies = 0;
        body->commandReplyCount = 0;
        reply->replyKind = mcReplyNormal;
        if (atContextProperty(ctx) && !readContextProperties(ctx, &body->properties)) return 0;
        if (atCommandReply(*ctx->pos)) {
            body->hasCommandReplies = 1;
            if (!mcReadCommandReplyList(ctx, reply)) return 0;
        }
        if (!body->properties && !body->hasCommandReplies)
            return mcRdFail(ctx, "No commands or contextProperties");
        if (!mcSkipSeparators(ctx, 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// Actions and action replies of the text encoding: context header, context
// requests and properties, the five command requests and their parameters,
// and termination identifiers.

#include <array>

#include "codec/records.h"
#include "config/termination_id.h"
#include "model/record_pools.h"
#include "text/keywords.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"
#include "text/parser/readers.h"

namespace {

// Turns the text of one action, request or reply, into records, and reads the termination
// identifiers its commands name. Control runs by position: a reader gets the place where its
// element starts and returns the place after it, or null once it has failed, so callers chain the
// calls and stop at the first null. Both action readers take the context header first and then let
// the next letter decide what follows: context properties, an audit, commands or an error
// descriptor. Counts, flags and kinds are stored ahead of the content they describe, because
// records come from pools and a read may stop halfway.
bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }

// Characters that end a termination name: the end of the text, ",", "{", "}"
// and the separators of mcCharClass (blank, tab, CR, LF and ";"), in one table.
constexpr std::array<bool, 256> kEndsTerminationName = [] {
    // The table has an entry for each value of an unsigned char, so a lookup needs no bounds
    // check. Bytes above 127 stay false and therefore count as part of a name.
    std::array<bool, 256> ends{};
    for (const unsigned char c : {'\0', ',', '{', '}', ' ', '\t', '\r', '\n', ';'}) ends[c] = true;
    return ends;
}();

// "CONTEXT" or "C", "=", the context id and "{".
char* readContextHeader(mcTParseContext* ctx, char* p, uint32_t* contextId) {
    const int n = mcKeywordAt(p, mcKwContext);
    if (n == 0) return mcFailAt(ctx, p, "CtxToken not found");
    if (!(p = mcExpectCharFrom(ctx, p + n, '=', 0))) return nullptr;
    // The three symbols are settled by one character. Whatever else follows has to be a number, so
    // a word or a minus sign with digits fails in the other branches.
    switch (*p) {
    case '$': *contextId = mcContextChoose; ++p; break;
    case '*': *contextId = mcContextAll; ++p; break;
    case '-': *contextId = mcContextNull; ++p; break;
    default: {
        // A number the record holds for "$", "*" or "-" would turn into that
        // context, so it is refused as one beyond 32 bits is.
        if (!isDigit(*p)) return mcFailAt(ctx, p, "Context ID not found");
        // The start of the number is kept because p moves past the digits as they are read; a
        // refused value is then reported where the number begins.
        char* const digits = p;
        uint32_t id;
        if (!(p = mcReadBoundedDecimalFrom(ctx, p, &id, "ContextID out of range"))) return nullptr;
        if (id == mcContextNull || id == mcContextChoose || id == mcContextAll)
            return mcFailAt(ctx, digits, "ContextID out of range");
        *contextId = id;
    }
    }
    return mcExpectCharFrom(ctx, p, '{', 0);
}

// True when the text at p continues with a context property of a request or
// reply.
bool atContextProperty(const char* p) {
    // One letter is enough for emergency, priority and topology, and a wrong word starting with
    // such a letter is refused by that element's own reader. "C" needs the whole keyword, because
    // a context audit starts with the same letter and must be left for readContextRequest.
    const char c = mcFold(*p);
    return c == 'E' || c == 'P' || c == 'T' || mcKeywordAt(p, mcKwContextAttr) != 0;
}

char* readContextProperty(mcTParseContext* ctx, char* p, mcTcontextProperties* props);

// Context-property elements while the text continues with one, into a record
// taken from the pool. A failing element returns the record (and its
// triplets) at once and leaves *slot null.
char* readContextProperties(mcTParseContext* ctx, char* p, mcTcontextProperties** slot) {
    auto* props = mcTakeRecordAt<mcTcontextProperties>(ctx, p, "No more contextProperties buffers");
    if (!props) return nullptr;
    // readContextProperty appends at propertyCount, so the count must start at zero before the
    // first element is read.
    props->propertyCount = 0;
    // The loop has no limit of its own: readContextProperty refuses an element beyond the maximum.
    // It also takes the comma after an element, so for "E,CA{...}" the test sees "CA" next and the
    // loop ends there.
    while (atContextProperty(p)) {
        if (!(p = readContextProperty(ctx, p, props))) {
            mcReleaseContextProperties(props);
            return nullptr;
        }
    }
    *slot = props;
    return p;
}

// Emergency and topology by their short forms here: their long forms are
// taken as prefixes below.
constexpr mcTKeyword kContextAuditItems[] = {
    mcShortFormOnly(mcKwEmergency, mcCtxAuditEmergency),
    {mcKwPriority, mcCtxAuditPriority},
    mcShortFormOnly(mcKwTopology, mcCtxAuditTopology),
};

// The position after the characters of the text at p that agree with token
// (at most n, stopping at the end of the text) when mcMatchAsciiPrefix
// accepts it, else null.
char* matchAsciiPrefix(char* p, const char* token, int n) {
    // mcMatchAsciiPrefix reports a match with 0, unlike the keyword functions, where 0 means that
    // nothing matched.
    if (mcMatchAsciiPrefix(p, token, n) != 0) return nullptr;
    int len = 0;
    while (len < n && p[len]) ++len;
    return p + len;
}

char* readContextAuditItem(mcTParseContext* ctx, char* p, uint32_t* item) {
    // The table is tried first and the long forms only when it finds nothing. On either path p
    // ends up behind the word, and the separators after it are skipped so that the list reader
    // meets the comma or brace directly.
    if (const int n = mcKeywordInTable(p, kContextAuditItems, item)) {
        p += n;
    } else {
        const char c = mcFold(*p);
        char* after = nullptr;
        if (c == 'E' && (after = matchAsciiPrefix(p, mcKwEmergency.longForm, mcKwEmergency.longLength)))
            *item = mcCtxAuditEmergency;
        else if (c == 'T' && (after = matchAsciiPrefix(p, mcKwTopology.longForm, mcKwTopology.longLength)))
            *item = mcCtxAuditTopology;
        else
            return mcFailAt(ctx, p, "Unknown token");
        p = after;
    }
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// "CA"/"CONTEXTAUDIT" { item, ... }.
char* readContextAudit(mcTParseContext* ctx, char* p, mcTcontextAudit* audit) {
    audit->count = 0;
    if (!(p = mcRdOpenKeywordFrom(ctx, p, mcKwContextAudit))) return nullptr;
    // The list reader gets the live count together with the limit, while the callback raises that
    // count as it hands out the slot. An item that fails to read is therefore already counted.
    return mcRdBracedCommaList(ctx, p, audit->count, mcMaxContextAuditItems, "Too many properties",
                               [&](char* q) { return readContextAuditItem(ctx, q, &audit->items[audit->count++]); });
}

char* readContextRequest(mcTParseContext* ctx, char* p, mcTcontextRequest* req) {
    // The caller must have set properties to null and hasContextAudit to 0, since this reader only
    // ever fills them in. Properties come first and the audit last; the reverse order is not read.
    if (atContextProperty(p) && !(p = readContextProperties(ctx, p, &req->properties))) return nullptr;
    // Context attributes also start with "C", but the property loop has already taken them, so a
    // "C" at this point can only be an audit or an unknown word, which readContextAudit refuses.
    if (mcFold(*p) == 'C') {
        req->hasContextAudit = 1;
        if (!(p = readContextAudit(ctx, p, &req->contextAudit))) return nullptr;
    }
    if (!req->properties && !req->hasContextAudit) return mcFailAt(ctx, p, "Empty context request");
    return p;
}

// A property parameter of context attributes and the separators after it.
char* readContextAttribute(mcTParseContext* ctx, char* p, mcTpropertyParm* prop) {
    // The property reader may report a media hint. It is dropped here because context attributes
    // have no termination identifier that it could type.
    int mediaHint = mcMediaHintNone;
    if (!(p = mcReadPropertyParmFrom(ctx, p, prop, &mediaHint))) return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// "ContextAttr"/"CT" { property, ... } with at most three attributes.
char* readContextAttributes(mcTParseContext* ctx, char* p, mcTcontextAttributes* attrs) {
    attrs->attributeCount = 0;
    const int n = mcKeywordSeenAt(p, mcKwContextAttr);
    if (n == 0) return mcFailAt(ctx, p, "Unknown token");
    if (!(p = mcExpectCharFrom(ctx, p + n, '{', 0))) return nullptr;
    return mcRdBracedCommaList(ctx, p, attrs->attributeCount, mcMaxContextAttributes,
                               "Too many context attributes params", [&](char* q) {
                                   return readContextAttribute(ctx, q, &attrs->attributes[attrs->attributeCount++]);
                               });
}

char* readEmergency(mcTParseContext* ctx, char* p) {
    // This property is a bare keyword without a value. The kind stored by readContextProperty
    // carries the whole information, so there is nothing to write into the record.
    const int n = mcKeywordSeenAt(p, mcKwEmergency);
    if (n == 0) return mcFailAt(ctx, p, "Illegal context property");
    return mcSkipSeparatorsFrom(ctx, p + n, 0);
}

char* readPriority(mcTParseContext* ctx, char* p, uint16_t* priority) {
    // Each step runs only if the one before it returned a position, so none of them is ever
    // started at null.
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwPriority, "Unknown token")) ||
        !(p = mcExpectCharFrom(ctx, p, '=', 0)) || !(p = mcRdDecimalFrom(ctx, p, priority)))
        return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// ---- commands --------------------------------------------------------------

// Each command kind's termination identifier.
mcTterminationId* commandTerminationId(mcTcommandRequest* cmd) {
    // The kind selects the member, so it must be the kind under which the command was read.
    // Service change is the default branch, and a new command kind would end up there unless it
    // gets its own case.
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
    // Only tag 0xF marks an identifier as still untyped. After the first hint has been applied the
    // tag is different, so a later media descriptor of the same command cannot type the identifier
    // again.
    if (mcTermIdTag(tid->id) != 0xF) return;
    uint32_t tag;
    switch (mediaHint) {
    case mcMediaHintTdm: tag = 0x2; break;
    case mcMediaHintIp: tag = 0x3; break;
    case mcMediaHintAtm: tag = 0x1; break;
    default: return;
    }
    // The value bits stay and only the tag is replaced: with a TDM hint an identifier tagged 0xF
    // keeps its value and gets tag 0x2.
    tid->id = (tid->id & mcTermIdValueMask) | (tag << mcTermIdTagShift);
}

char* readAmmParameter(mcTParseContext* ctx, char* p, mcTammParameter* param, int* mediaHint) {
    const char c = mcFold(*p);
    // The second character is looked at only if the first is not the end of the text, which keeps
    // the read inside the buffer.
    const char c2 = c ? mcFold(p[1]) : '\0';
    switch (c) {
    case 'A':
        // In each branch the kind is stored before its reader runs. If that reader fails halfway,
        // the record already tells which member may hold pooled records.
        param->parameterKind = mcAmmAudit;
        return mcReadAuditDescriptorFrom(ctx, p, &param->audit);
    case 'D':
        param->parameterKind = mcAmmDigitMap;
        return mcReadPooledDigitMapFrom(ctx, p, &param->digitMap, 0);
    case 'E':
        // "EVENTB" tells an event buffer's long form from the events'.
        if (c2 == 'B' || (c2 == 'V' && mcFormAt(p, mcKwEventBuffer.longForm, 6))) {
            param->parameterKind = mcAmmEventBuffer;
            return mcReadEventBufferDescriptorFrom(ctx, p, &param->eventBuffer, 0);
        }
        // "E=" and "EVENTS=" arrive here: the first has no "B" or "V" as second letter, and the
        // second differs from "EVENTB" in its sixth letter.
        param->parameterKind = mcAmmEvents;
        return mcReadEventsDescriptorFrom(ctx, p, &param->events, 0);
    case 'M':
        // The second letter separates the three descriptors: "MD" or "MO" is a modem, "MU" or "MX"
        // a mux, and the rest, such as "ME", is tried as media. The media reader then checks the
        // keyword itself.
        if (c2 == 'D' || c2 == 'O') {
            param->parameterKind = mcAmmModem;
            return mcReadModemDescriptorFrom(ctx, p, &param->modem, 0);
        }
        if (c2 == 'U' || c2 == 'X') {
            param->parameterKind = mcAmmMux;
            return mcReadMuxDescriptorFrom(ctx, p, &param->mux, 0);
        }
        param->parameterKind = mcAmmMedia;
        return mcReadMediaDescriptorFrom(ctx, p, &param->media, 0, mediaHint);
    case 'S':
        param->parameterKind = mcAmmSignals;
        return mcReadSignalsDescriptorFrom(ctx, p, &param->signals, 0);
    default:
        return mcFailAt(ctx, p, "Illegal ammParameter token");
    }
}

// "{" parameter, ... "}" of an add, move or modify request; a media
// descriptor among them types a CHOOSE or ALL identifier.
char* readAmmParameters(mcTParseContext* ctx, char* p, mcTammRequest* amm) {
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    // The hint lives outside the callback, so it is shared by all parameters of the command.
    int mediaHint = mcMediaHintNone;
    p = mcRdItemsFrom(ctx, p, [&](char* q) -> char* {
        // The record is linked to the request as soon as it is taken, and no failure below gives
        // it back here. It must therefore be in a releasable state from its first moment.
        mcTammParameter* param = mcTakeLinkedRecord(ctx, q, amm->parameters, amm->parameterCount, mcMaxAmmParameters,
                                                    "To Many AMM parameters", "No more AMMParameters");
        if (!param) return nullptr;
        param->parameterKind = mcAmmAudit;  // holds nothing pooled until its kind is known
        if (!(q = readAmmParameter(ctx, q, param, &mediaHint))) return q;
        if (param->parameterKind == mcAmmMedia) applyMediaHint(&amm->terminationId, mediaHint);
        return q;
    });
    return p ? mcExpectCharFrom(ctx, p, '}', 0) : nullptr;
}

constexpr mcTKeyword kAmmKeywords[] = {mcKwAdd, mcKwModify, mcKwMove};

char* readAmmRequest(mcTParseContext* ctx, char* p, mcTammRequest* amm) {
    amm->parameterCount = 0;
    // The table lookup stores the matching command's value in ammKind, which is the only thing
    // that tells add, modify and move apart from here on.
    const int n = mcKeywordInTable(p, kAmmKeywords, &amm->ammKind);
    if (n == 0) return mcFailAt(ctx, p, "Illegal CommandRequest token");
    // The identifier has to be read before the parameters, because applyMediaHint rewrites it when
    // a media descriptor turns up among them.
    if (!(p = mcReadCommandTargetFrom(ctx, p + n, &amm->terminationId))) return nullptr;
    // The parameter block is optional. Without a brace the command is complete and parameterCount
    // stays 0.
    if (*p == '{' && !(p = readAmmParameters(ctx, p, amm))) return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// "{" audit descriptor "}" when braces follow; an absent list leaves count 0.
char* readOptionalAudit(mcTParseContext* ctx, char* p, mcTauditDescriptor* audit, uint32_t* present) {
    // Count and flag are cleared before the brace is looked for, so an absent list leaves no old
    // values behind. The flag pointer may be null, as it is for audit requests.
    audit->count = 0;
    if (present) *present = 0;
    if (*p != '{') return p;
    if (present) *present = 1;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0)) || !(p = mcReadAuditDescriptorFrom(ctx, p, audit))) return nullptr;
    return mcExpectCharFrom(ctx, p, '}', 0);
}

char* readSubtractRequest(mcTParseContext* ctx, char* p, mcTsubtractRequest* sub) {
    // Both fields are reset up front, because the identifier may fail to read before
    // readOptionalAudit gets to them.
    sub->hasAudit = 0;
    sub->audit.count = 0;
    p += mcKeywordSeenAt(p, mcKwSubtract);
    if (!(p = mcReadCommandTargetFrom(ctx, p, &sub->terminationId))) return nullptr;
    return readOptionalAudit(ctx, p, &sub->audit, &sub->hasAudit);
}

char* readAuditRequest(mcTParseContext* ctx, char* p, mcTauditRequest* audit) {
    audit->audit.count = 0;
    // The lookup also stores which kind of audit was asked for, so the rest of the command is read
    // the same way for every kind.
    const int n = mcKeywordInTable(p, mcKwAuditKinds, &audit->auditKind);
    if (n == 0) return mcFailAt(ctx, p, "Unknown token");
    if (!(p = mcReadCommandTargetFrom(ctx, p + n, &audit->terminationId))) return nullptr;
    return readOptionalAudit(ctx, p, &audit->audit, nullptr);
}

char* readNotifyRequest(mcTParseContext* ctx, char* p, mcTnotifyRequest* notify) {
    // Cleared first, since the identifier or the opening brace can fail before any observed event
    // is read.
    notify->observedEvents.count = 0;
    notify->hasError = 0;
    p += mcKeywordSeenAt(p, mcKwNotify);
    if (!(p = mcReadCommandTargetFrom(ctx, p, &notify->terminationId)) || !(p = mcExpectCharFrom(ctx, p, '{', 0)))
        return nullptr;
    if (!(p = mcReadObservedEventsDescriptorFrom(ctx, p, &notify->observedEvents, 0))) return nullptr;
    // One error descriptor may follow the observed events. After it only the closing brace is
    // accepted, so a second comma fails.
    if (*p == ',') {
        if (!(p = mcExpectCharFrom(ctx, p, ',', 0))) return nullptr;
        notify->hasError = 1;
        if (!(p = mcReadErrorDescriptorFrom(ctx, p, &notify->errorDescriptor, 0))) return nullptr;
    }
    return mcExpectCharFrom(ctx, p, '}', 0);
}

char* readServiceChangeRequest(mcTParseContext* ctx, char* p, mcTserviceChangeRequest* sc) {
    // The count is reset before the first step that can fail. Unlike subtract and audit, this
    // command must have its braces.
    sc->parms.count = 0;
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwServiceChange, "Unknown token")) ||
        !(p = mcReadCommandTargetFrom(ctx, p, &sc->terminationId)) || !(p = mcExpectCharFrom(ctx, p, '{', 0)) ||
        !(p = mcReadServiceChangeParmsFrom(ctx, p, &sc->parms)))
        return nullptr;
    return mcExpectCharFrom(ctx, p, '}', 0);
}

char* readCommandRequest(mcTParseContext* ctx, char* p, mcTcommandRequest* cmd) {
    const char c = mcFold(*p);
    const char c2 = c ? mcFold(p[1]) : '\0';
    switch (c) {
    case 'A':
        // The second letter splits the audits from add: "AV=" has "V" and is an audit, while
        // "ADD=" has "D" and goes to readAmmRequest.
        if (c2 == 'U' || c2 == 'V' || c2 == 'C') {
            cmd->commandKind = mcCommandAudit;
            p = readAuditRequest(ctx, p, &cmd->audit);
        } else {
            cmd->commandKind = mcCommandAmm;
            p = readAmmRequest(ctx, p, &cmd->amm);
        }
        break;
    case 'M':
        // Modify and move share the letter and the layout, so the keyword table in readAmmRequest
        // tells them apart.
        cmd->commandKind = mcCommandAmm;
        p = readAmmRequest(ctx, p, &cmd->amm);
        break;
    case 'N':
        cmd->commandKind = mcCommandNotify;
        p = readNotifyRequest(ctx, p, &cmd->notify);
        break;
    case 'S':
        // "SC" and "SE" begin a service change. Other words with "S", such as "SUBTRACT" with its
        // "U", are tried as subtract.
        if (c2 == 'C' || c2 == 'E') {
            cmd->commandKind = mcCommandServiceChange;
            p = readServiceChangeRequest(ctx, p, &cmd->serviceChange);
        } else {
            cmd->commandKind = mcCommandSubtract;
            p = readSubtractRequest(ctx, p, &cmd->subtract);
        }
        break;
    default:
        // Holds nothing pooled: FreeMessage returns only the record.
        cmd->commandKind = mcCommandSubtract;
        return mcFailAt(ctx, p, "Unknown commandRequest token");
    }
    if (!p) return nullptr;
    mcTterminationId* tid = commandTerminationId(cmd);
    // This has to wait until the body is read, since a media descriptor may have typed the
    // identifier meanwhile. Only one that still equals the plain CHOOSE or ALL value, with all
    // four wildcard bytes zero, is replaced by its normal form.
    if (tid->wildcard[0] == 0 && tid->wildcard[1] == 0 && tid->wildcard[2] == 0 && tid->wildcard[3] == 0) {
        if (tid->id == mcTermIdChoose) tid->id = mcTermIdChooseNorm;
        if (tid->id == mcTermIdAll) tid->id = mcTermIdAllNorm;
    }
    return p;
}

// One command of an action request, optionally marked "O-" and "W-", into a
// record taken from the pool.
char* readCommand(mcTParseContext* ctx, char* p, mcTactionRequest* action) {
    mcTcommandRequest* cmd = mcTakeLinkedRecord(ctx, p, action->commands, action->commandCount, mcMaxCommands,
                                                "To Many commands", "No more command requests");
    if (!cmd) return nullptr;
    cmd->commandKind = mcCommandSubtract;  // nothing pooled until the body says otherwise
    action->hasCommands = 1;
    cmd->optional = 0;
    cmd->wildcardReturn = 0;
    // The marks are accepted in this order only. "O-W-ADD=$" sets both flags, whereas in
    // "W-O-ADD=$" the "O" is left for readCommandRequest, which knows no command with that letter.
    if (const int n = mcLongFormAt(p, mcKwOptional)) {
        cmd->optional = 1;
        p += n;
    }
    if (const int n = mcLongFormAt(p, mcKwWildcardReturn)) {
        cmd->wildcardReturn = 1;
        p += n;
    }
    return readCommandRequest(ctx, p, cmd);
}

char* readCommandList(mcTParseContext* ctx, char* p, mcTactionRequest* action) {
    return mcRdItemsFrom(ctx, p, [&](char* q) { return readCommand(ctx, q, action); });
}

// Command replies of an action reply start with one of these letters.
bool atCommandReply(char c) {
    // This only decides whether a reply list is tried at all; mcReadCommandReplyListFrom does the
    // real reading.
    c = mcFold(c);
    return c == 'A' || c == 'N' || c == 'S' || c == 'M';
}

// One context-property element appended to props, with the comma that may
// follow it.
char* readContextProperty(mcTParseContext* ctx, char* p, mcTcontextProperties* props) {
    // The limit is tested before the slot's address is formed, so a full record is never written
    // past its last element.
    if (props->propertyCount == mcMaxContextProperties) return mcFailAt(ctx, p, "Too many context properties");
    mcTcontextProperty* prop = &props->properties[props->propertyCount];
    switch (mcFold(*p)) {
    case 'C':
        prop->propertyKind = mcCtxPropAttributes;
        prop->attributes.attributeCount = 0;
        // The element is counted before it is read, but only after its kind and inner count are
        // set. A release after a failure then meets no leftover values from the record's earlier
        // use.
        ++props->propertyCount;
        p = readContextAttributes(ctx, p, &prop->attributes);
        break;
    case 'E':
        prop->propertyKind = mcCtxPropEmergency;
        ++props->propertyCount;
        p = readEmergency(ctx, p);
        break;
    case 'P':
        prop->propertyKind = mcCtxPropPriority;
        ++props->propertyCount;
        p = readPriority(ctx, p, &prop->priority);
        break;
    case 'T':
        prop->propertyKind = mcCtxPropTopology;
        // Triplets already read must be found if the descriptor fails later, so their count starts
        // at zero before the property itself is counted.
        prop->topology.tripletCount = 0;
        ++props->propertyCount;
        p = mcReadTopologyDescriptorFrom(ctx, p, prop);
        break;
    default:
        return mcFailAt(ctx, p, "Illegal context property");
    }
    if (!p) return nullptr;
    // Taking the comma here lets readContextProperties test the next element right away, and it
    // also means that no comma is left between the properties and what follows them.
    if (*p == ',') return mcExpectCharFrom(ctx, p, ',', 0);
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

}  // namespace

char* mcReadActionRequestFrom(mcTParseContext* ctx, char* p, mcTactionRequest* action) {
    action->hasContextRequest = 0;
    action->hasCommands = 0;
    action->commandCount = 0;
    if (!(p = readContextHeader(ctx, p, &action->contextId))) return nullptr;
    const char c = mcFold(*p);
    // No command starts with these letters: commands begin with "A", "M", "N" or "S", or with the
    // marks "O-" and "W-". One letter therefore settles whether a context request is present.
    if (c == 'C' || c == 'E' || c == 'P' || c == 'T') {
        // These fields are set only when a context request follows, so they have a meaning only
        // while hasContextRequest is 1.
        action->contextRequest.properties = nullptr;
        action->contextRequest.hasContextAudit = 0;
        action->hasContextRequest = 1;
        if (!(p = readContextRequest(ctx, p, &action->contextRequest))) return nullptr;
    }
    if (*p != '}') {
        // A comma after a context property is already gone, but one after a context audit is still
        // here, and without a context request there is none. Hence it is taken only if present.
        if (*p == ',' && !(p = mcExpectCharFrom(ctx, p, ',', 0))) return nullptr;
        if (!(p = readCommandList(ctx, p, action))) return nullptr;
    }
    return mcExpectCharFrom(ctx, p, '}', 0);
}

char* mcReadActionReplyFrom(mcTParseContext* ctx, char* p, mcTactionReply* reply) {
    reply->replyKind = mcReplyError;  // nothing pooled in it yet
    if (!(p = readContextHeader(ctx, p, &reply->contextId))) return nullptr;
    if (mcFold(*p) == 'E') {
        if (!(p = mcReadErrorDescriptorFrom(ctx, p, &reply->errorDescriptor, 0))) return nullptr;
    } else {
        mcTactionReplyBody* body = &reply->normal;
        // The body is emptied before replyKind changes to normal, so that kind never describes
        // fields that were not set.
        body->properties = nullptr;
        body->hasCommandReplies = 0;
        body->commandReplyCount = 0;
        reply->replyKind = mcReplyNormal;
        if (atContextProperty(p) && !(p = readContextProperties(ctx, p, &body->properties))) return nullptr;
        if (atCommandReply(*p)) {
            body->hasCommandReplies = 1;
            if (!(p = mcReadCommandReplyListFrom(ctx, p, reply))) return nullptr;
        }
        // A normal reply must carry something: "C=1{}" gets this far with neither properties nor
        // command replies and is refused.
        if (!body->properties && !body->hasCommandReplies)
            return mcFailAt(ctx, p, "No commands or contextProperties");
        if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    }
    return mcExpectCharFrom(ctx, p, '}', 0);
}

namespace {

// Sets an identifier without wildcard bytes.
void setTerminationId(mcTterminationId* tid, uint32_t id) {
    tid->id = id;
    for (uint8_t& b : tid->wildcard) b = 0;
}

}  // namespace

char* mcReadTerminationIdFrom(mcTParseContext* ctx, char* p, mcTterminationId* tid) {
    // "$" and "*" count as CHOOSE and ALL only as the first character. A name with a wildcard
    // further in goes through the translation below, which fills in the wildcard bytes.
    if (*p == '$') {
        setTerminationId(tid, mcTermIdChoose);
        ++p;
    } else if (*p == '*') {
        setTerminationId(tid, mcTermIdAll);
        ++p;
    } else if (const int n = mcLongFormAt(p, mcKwRoot)) {
        setTerminationId(tid, mcTermIdRoot);
        p += n;
    } else {
        int len = 0;
        while (!kEndsTerminationName[static_cast<unsigned char>(p[len])]) ++len;
        // An empty name still gets its wildcard bytes cleared before the failure is reported.
        if (len == 0) {
            for (uint8_t& b : tid->wildcard) b = 0;
            return mcFailAt(ctx, p, "Illegal termination Name");
        }
        // The name is terminated in place for the translation, which sets the
        // wildcard bytes, and restored.
        char* end = p + len;
        // The text must be writable, and the saved character goes back before anything can return.
        // The overwritten place always exists, since at the latest it is the text's own
        // terminator.
        const char saved = *end;
        *end = '\0';
        const int ok = ctx->config && mcTermIdIn(p, len, tid, ctx->config, nullptr);
        *end = saved;
        // A name that cannot be translated, or a missing configuration, does not fail the parse.
        // The identifier becomes the "not translated" value with cleared wildcard bytes, and
        // reading goes on behind the name.
        if (!ok || (tid->id & mcTermIdValueMask) == mcTermIdNotTranslated)
            setTerminationId(tid, mcTermIdNotTranslated);
        p = end;
    }
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

char* mcReadPooledDigitMapFrom(mcTParseContext* ctx, char* p, mcTdigitMapDescriptor** slot, int keywordRead) {
    // The slot is written even when the pool is empty, so the caller finds null there and not an
    // old pointer.
    auto* map = mcTakeRecordAt<mcTdigitMapDescriptor>(ctx, p, "No available DigitMaps");
    *slot = map;
    if (!map) return nullptr;
    if (char* after = mcReadDigitMapDescriptorFrom(ctx, p, map, keywordRead, 1)) return after;
    // The record goes back and the slot is cleared together; otherwise the owner of the slot could
    // return the same record a second time.
    mcGiveBackRecord(map);
    *slot = nullptr;
    return nullptr;
}

// Command replies, audit descriptors and audit returns, statistics and
// packages, service-change parameters and topology of the text encoding.

#include <utility>

#include "config/dictionary.h"
#include "config/termination_id.h"
#include "model/record_pools.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"
#include "text/parser/readers.h"

namespace {

constexpr int kTimestampDigits = 8;
constexpr int kMaxQuotedReasonChars = mcReasonSize - 3;  // quotes and NUL around it
constexpr int kMaxReasonChars = mcReasonSize - 1;
constexpr int kMaxProfileNameChars = mcProfileNameSize - 1;

bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }
bool isAlpha(char c) { return mcRdIs(c, MC_CC_ALPHA); }
bool isNameChar(char c) { return mcRdIs(c, MC_CC_ALPHA | MC_CC_DIGIT) || c == '_'; }
bool isSeparator(char c) { return mcRdIs(c, MC_CC_SEPARATOR); }

// Consumes a comma and returns 1 when one follows, else returns 0 with
// *ok = 1; a failing comma gives 0 with *ok = 0.
int nextListItem(mcTParseContext* ctx, int* ok) {
    *ok = 1;
    if (*ctx->pos != ',') return 0;
    *ok = mcExpectChar(ctx, ',', 0);
    return *ok;
}

// The items of a comma-separated list, at most max of them. readItem reads
// one item, counts it in count and returns 1 or 0; a full list fails with
// tooMany when another item follows.
template <typename Count, typename ReadItem>
int readCommaList(mcTParseContext* ctx, const Count& count, int max, const char* tooMany, ReadItem readItem) {
    int ok = 1;
    for (int more = 1; more; more = nextListItem(ctx, &ok)) {
        if (std::cmp_equal(count, max)) return mcRdFail(ctx, tooMany);
        if (!readItem()) return 0;
    }
    return ok;
}

// ---- audit items and audit returns -------------------------------------------

constexpr mcTRdKeyword kAuditItemKeywords[] = {
    {"DIGITMAP", "DM", mcAuditItemDigitMap},
    {"EVENTBUFFER", "EB", mcAuditItemEventBuffer},
    {"EVENTS", "E", mcAuditItemEvents},
    {nullptr, "MD", mcAuditItemModem},
    {nullptr, "MX", mcAuditItemMux},
    {"OBSERVEDEVENTS", "OE", mcAuditItemObservedEvents},
    {"PACKAGES", "PG", mcAuditItemPackages},
    {nullptr, "SA", mcAuditItemStatistics},
    {"SIGNALS", "SG", mcAuditItemSignals},
    {"STATISTICS", "ST", mcAuditItemStatistics},
};

// Media, modem and mux items begin with "M" and are told apart by the second
// letter; a bare "M" is the media item.
int readMediaAuditItem(mcTParseContext* ctx, uint32_t* code) {
    struct Form {
        char second;
        mcTKeyword word;
        uint32_t code;
    };
    static constexpr Form forms[] = {
        {'E', "MEDIA", mcAuditItemMedia},
        {'O', "MODEM", mcAuditItemModem},
        {'U', "MUX", mcAuditItemMux},
    };
    const char second = mcFold(ctx->pos[1]);
    for (const Form& f : forms) {
        if (second != f.second) continue;
        if (mcMatchKeyword(ctx->pos, f.word) != 0) return mcRdFail(ctx, "Unknown AuditItem");
        mcRdStep(ctx, f.word.length);
        *code = f.code;
        return 1;
    }
    if (second == 'D' || second == 'X') {
        *code = second == 'D' ? mcAuditItemModem : mcAuditItemMux;
        mcRdStep(ctx, 2);
        return 1;
    }
    *code = mcAuditItemMedia;
    mcRdStep(ctx, 1);
    return 1;
}

// Digit-map descriptor of an audit return into a record taken from the pool;
// the record goes back at once when the descriptor fails.
int readAuditDigitMap(mcTParseContext* ctx, mcTdigitMapDescriptor** slot) {
    auto* map = static_cast<mcTdigitMapDescriptor*>(mcCPools::Alloc(mcPoolDigitMap, 0));
    *slot = map;
    if (!map) return mcRdFail(ctx, "No available DigitMaps");
    if (mcReadDigitMapDescriptor(ctx, map, 1, 1)) return 1;
    mcCPools::Release(mcPoolDigitMap, map, 1);
    *slot = nullptr;
    return 0;
}

// The descriptor of an audited item whose keyword has been read.
int readAuditedDescriptor(mcTParseContext* ctx, mcTauditReturnParameter* p, uint32_t item) {
    switch (item) {
    case mcAuditItemMux: p->parameterKind = mcArMux; return mcReadMuxDescriptor(ctx, &p->mux, 1);
    case mcAuditItemModem: p->parameterKind = mcArModem; return mcReadModemDescriptor(ctx, &p->modem, 1);
    case mcAuditItemMedia:
        p->parameterKind = mcArMedia;
        p->media.count = 0;
        return mcReadMediaDescriptor(ctx, &p->media, 1, nullptr);
    case mcAuditItemSignals:
        p->parameterKind = mcArSignals;
        p->signals.count = 0;
        return mcReadSignalsDescriptor(ctx, &p->signals, 1);
    case mcAuditItemEventBuffer:
        p->parameterKind = mcArEventBuffer;
        p->eventBuffer.count = 0;
        return mcReadEventBufferDescriptor(ctx, &p->eventBuffer, 1);
    case mcAuditItemDigitMap: p->parameterKind = mcArDigitMap; return readAuditDigitMap(ctx, &p->digitMap);
    case mcAuditItemStatistics:
        p->parameterKind = mcArStatistics;
        return mcReadStatisticsDescriptor(ctx, &p->statistics, 1);
    case mcAuditItemEvents:
        p->parameterKind = mcArEvents;
        p->events.count = 0;
        return mcReadEventsDescriptor(ctx, &p->events, 1);
    case mcAuditItemObservedEvents:
        p->parameterKind = mcArObservedEvents;
        p->observedEvents.count = 0;
        return mcReadObservedEventsDescriptor(ctx, &p->observedEvents, 1);
    default: p->parameterKind = mcArPackages; return mcReadPackagesDescriptor(ctx, &p->packages, 1);
    }
}

int readAuditReturnParameter(mcTParseContext* ctx, mcTauditReturnParameter* p) {
    p->parameterKind = mcArAuditItem;
    if (mcFold(ctx->pos[0]) == 'E' && mcFold(ctx->pos[1]) == 'R') {
        p->parameterKind = mcArError;
        return mcReadErrorDescriptor(ctx, &p->errorDescriptor, 0);
    }
    uint32_t item;
    if (!mcReadAuditItem(ctx, &item)) return 0;
    p->auditItem = item;
    if (*ctx->pos == ',' || *ctx->pos == '}') return 1;
    return readAuditedDescriptor(ctx, p, item);
}

// "{" audit returns "}" when braces follow.
int readOptionalAuditReturns(mcTParseContext* ctx, mcTauditReturnList* list) {
    if (*ctx->pos != '{') return 1;
    return mcExpectChar(ctx, '{', 0) && mcReadAuditReturnList(ctx, list) && mcExpectChar(ctx, '}', 0);
}

// ---- command replies ---------------------------------------------------------

constexpr mcTRdKeyword kAmmReplyKeywords[] = {
    {"ADD", "A", mcAmmAdd},
    {"SUBTRACT", "S", mcAmmSubtract},
    {nullptr, "MF", mcAmmModify},
    {nullptr, "MV", mcAmmMove},
};

int readAmmReplyKeyword(mcTParseContext* ctx, uint32_t* ammKind) {
    if (mcFold(ctx->pos[0]) == 'M' && mcFold(ctx->pos[1]) == 'O') {
        if (mcMatchKeyword(ctx->pos, "MOVE") == 0) {
            mcRdStep(ctx, 4);
            *ammKind = mcAmmMove;
            return 1;
        }
        if (mcMatchKeyword(ctx->pos, "MODIFY") == 0) {
            mcRdStep(ctx, 6);
            *ammKind = mcAmmModify;
            return 1;
        }
        return mcRdFail(ctx, "Unknown token");
    }
    if (!mcRdKeyword(ctx, kAmmReplyKeywords, ammKind)) return mcRdFail(ctx, "Unknown token");
    return 1;
}

int readAmmReply(mcTParseContext* ctx, mcTammReply* amm) {
    amm->auditReturn.count = 0;
    if (!readAmmReplyKeyword(ctx, &amm->ammKind)) return 0;
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &amm->terminationId)) return 0;
    return readOptionalAuditReturns(ctx, &amm->auditReturn);
}

constexpr mcTRdKeyword kAuditReplyKeywords[] = {
    {"AUDITVALUE", "AV", mcAuditValue},
    {"AUDITCAPABILITY", "AC", mcAuditCapability},
};

// Length of the context keyword at pos when it opens a context result
// ("CONTEXT" or "C" followed by a separator or "{"), else 0.
int contextResultKeyword(const mcTParseContext* ctx) {
    const int n = mcMatchKeyword(ctx->pos, "CONTEXT") == 0 ? 7 : mcFold(*ctx->pos) == 'C' ? 1 : 0;
    if (n == 0) return 0;
    const char after = ctx->pos[n];
    return isSeparator(after) || after == '{' ? n : 0;
}

// True when an error descriptor ("ERROR" or "ER" followed by a separator or
// "=") opens the context result.
bool atContextResultError(const mcTParseContext* ctx) {
    if (mcFold(ctx->pos[0]) != 'E' || mcFold(ctx->pos[1]) != 'R') return false;
    const char after = mcMatchKeyword(ctx->pos, "ERROR") == 0 ? ctx->pos[5] : ctx->pos[2];
    return isSeparator(after) || after == '=';
}

int readContextResult(mcTParseContext* ctx, mcTauditContextResult* result, int keywordLength) {
    mcRdStep(ctx, keywordLength);
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (atContextResultError(ctx)) {
        result->contextResultKind = mcAuditContextError;
        if (!mcReadErrorDescriptor(ctx, &result->errorDescriptor, 0)) return 0;
    } else {
        mcTauditTerminationIds* ids = &result->termIds;
        ids->terminationIdCount = 0;
        if (!readCommaList(ctx, ids->terminationIdCount, mcMaxAuditTerminationIds,
                           "Too many termination IDs", [&] {
                               return mcReadTerminationId(ctx, &ids->terminationIds[ids->terminationIdCount++]);
                           }))
            return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int readAuditReply(mcTParseContext* ctx, mcTauditReply* audit) {
    audit->resultKind = mcAuditResultContext;  // holds nothing pooled
    audit->contextResult.contextResultKind = mcAuditContextTermIds;
    audit->contextResult.termIds.terminationIdCount = 0;
    if (!mcRdKeyword(ctx, kAuditReplyKeywords, &audit->auditKind)) return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (const int n = contextResultKeyword(ctx)) return readContextResult(ctx, &audit->contextResult, n);
    mcTauditTerminationResult* result = &audit->terminationResult;
    result->auditReturn.count = 0;
    audit->resultKind = mcAuditResultTermination;
    if (!mcReadTerminationId(ctx, &result->terminationId)) return 0;
    if (!mcSkipSeparators(ctx, 0)) return 0;
    return readOptionalAuditReturns(ctx, &result->auditReturn);
}

int readServiceChangeResultParms(mcTParseContext* ctx, mcTserviceChangeResultParms* parms);

int readServiceChangeReply(mcTParseContext* ctx, mcTserviceChangeReply* sc) {
    sc->resultKind = mcScResultNone;
    if (mcMatchKeyword(ctx->pos, "SERVICECHANGE") == 0)
        mcRdStep(ctx, 13);
    else if (mcFold(ctx->pos[1]) == 'C')
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown command token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &sc->terminationId)) return 0;
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '{') return 1;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (mcFold(*ctx->pos) == 'E') {
        sc->resultKind = mcScResultError;
        if (!mcReadErrorDescriptor(ctx, &sc->errorDescriptor, 0)) return 0;
    } else {
        sc->resultKind = mcScResultParms;
        if (!readServiceChangeResultParms(ctx, &sc->resultParms)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int readNotifyReply(mcTParseContext* ctx, mcTnotifyReply* notify) {
    notify->hasError = 0;
    mcRdStep(ctx, mcMatchKeyword(ctx->pos, "NOTIFY") == 0 ? 6 : 1);
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcReadTerminationId(ctx, &notify->terminationId)) return 0;
    if (*ctx->pos != '{') return 1;
    notify->hasError = 1;
    return mcExpectChar(ctx, '{', 0) && mcReadErrorDescriptor(ctx, &notify->errorDescriptor, 0) &&
           mcExpectChar(ctx, '}', 0);
}

// Kind of the command reply at pos, or -1 when none begins there.
int commandReplyKind(const mcTParseContext* ctx) {
    const char c = mcFold(ctx->pos[0]);
    const char c2 = c ? mcFold(ctx->pos[1]) : '\0';
    switch (c) {
    case 'A': return c2 == 'U' || c2 == 'V' || c2 == 'C' ? mcCmdReplyAudit : mcCmdReplyAmm;
    case 'M': return mcCmdReplyAmm;
    case 'N': return mcCmdReplyNotify;
    case 'S': return c2 == 'C' || c2 == 'E' ? mcCmdReplyServiceChange : mcCmdReplyAmm;
    default: return -1;
    }
}

int readCommandReply(mcTParseContext* ctx, mcTcommandReplys* reply) {
    switch (reply->replyKind) {
    case mcCmdReplyServiceChange: return readServiceChangeReply(ctx, &reply->serviceChange);
    case mcCmdReplyAudit: return readAuditReply(ctx, &reply->audit);
    case mcCmdReplyAmm: return readAmmReply(ctx, &reply->amm);
    default: return readNotifyReply(ctx, &reply->notify);
    }
}

// ---- statistics and packages -------------------------------------------------

int readStatisticsParm(mcTParseContext* ctx, mcTstatisticsParm* stat) {
    stat->valueKind = mcStatNoValue;
    if (!mcReadPkgdName(ctx, mcItemStatistic, &stat->packageId, &stat->itemId)) return 0;
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '=') return 1;
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    stat->valueKind = mcStatUnsigned;
    if (!mcRdDecimal(ctx, &stat->value.unsignedValue)) return 0;
    return mcSkipSeparators(ctx, 0);
}

// Package name (letters, digits and "_") looked up in place, "-", version.
int readPackagesItem(mcTParseContext* ctx, mcTpackagesItem* item) {
    int len = 0;
    while (isNameChar(ctx->pos[len])) ++len;
    char* end = ctx->pos + len;
    const char saved = *end;
    *end = '\0';
    mcGetPackageInd(ctx->pos, &item->packageId, mcDictModeText);
    *end = saved;
    mcRdStep(ctx, len);
    if (!mcExpectChar(ctx, '-', 0)) return 0;
    if (!mcRdDecimal(ctx, &item->version)) return 0;
    return mcSkipSeparators(ctx, 0);
}

// ---- service-change parameters -------------------------------------------------

int readTimestamp(mcTParseContext* ctx, mcTserviceChangeTimestamp* ts) {
    uint32_t* parts[] = {&ts->timestampDate, &ts->timestampTime};
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (mcFold(*ctx->pos) != 'T') return mcRdFail(ctx, "Missing T in time stamp");
            mcRdStep(ctx, 1);
        }
        *parts[i] = 0;
        for (int d = 0; d < kTimestampDigits; ++d) {
            if (!isDigit(*ctx->pos)) return mcRdFail(ctx, "Non-Digit in time stamp");
            *parts[i] = *parts[i] * 10 + static_cast<uint32_t>(*ctx->pos - '0');
            mcRdStep(ctx, 1);
        }
    }
    return mcSkipSeparators(ctx, 0);
}

int readServiceChangeAddress(mcTParseContext* ctx, mcTserviceChangeAddress* addr) {
    if (mcMatchKeyword(ctx->pos, "SERVICECHANGEADDRESS") == 0)
        mcRdStep(ctx, 20);
    else if (mcMatchKeyword(ctx->pos, "AD") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Illegal token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    addr->portPresent = 0;
    addr->port = 0;
    addr->ip4 = 0;
    if (isDigit(*ctx->pos)) {
        addr->portPresent = 1;
        if (!mcRdDecimal(ctx, &addr->port)) return 0;
    } else {
        mcTmId mid;
        // The identity's own report is replaced by one naming the parameter.
        if (!mcReadMId(ctx, &mid)) return mcRdFail(ctx, "Illegal serviceChangeAddress");
        if (mid.addressKind == mcMidIp4) {
            addr->ip4 = mid.ip4;
            addr->portPresent = mid.portPresent;
            if (mid.portPresent) addr->port = mid.port;
        }
    }
    return mcSkipSeparators(ctx, 0);
}

int readMgcId(mcTParseContext* ctx, mcTmId* mid) {
    if (mcMatchKeyword(ctx->pos, "MGCIDTOTRY") == 0)
        mcRdStep(ctx, 10);
    else if (mcMatchKeyword(ctx->pos, "MG") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    return mcExpectChar(ctx, '=', 0) && mcReadMId(ctx, mid);
}

constexpr mcTRdKeyword kMethodKeywords[] = {
    {"DISCONNECTED", "DC", mcMethodDisconnected},
    {"FORCED", "FO", mcMethodForced},
    {"FAILOVER", "FL", mcMethodFailover},
    {"GRACEFUL", "GR", mcMethodGraceful},
    {"HANDOFF", "HO", mcMethodHandoff},
    {"RESTART", "RS", mcMethodRestart},
};

int readMethod(mcTParseContext* ctx, mcTserviceChangeMethod* method) {
    if (mcMatchKeyword(ctx->pos, "METHOD") == 0)
        mcRdStep(ctx, 6);
    else if (mcMatchKeyword(ctx->pos, "MT") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    method->methodExtension[0] = '\0';
    if (mcRdKeyword(ctx, kMethodKeywords, &method->method)) return 1;
    if (mcFold(*ctx->pos) != 'X') return mcRdFail(ctx, "Unknown token");
    method->method = mcMethodExtension;
    return mcReadExtensionName(ctx, method->methodExtension);
}

int readReason(mcTParseContext* ctx, char* reason) {
    if (mcMatchKeyword(ctx->pos, "REASON") == 0)
        mcRdStep(ctx, 6);
    else if (mcMatchKeyword(ctx->pos, "RE") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    int n = 0;
    if (*ctx->pos == '"') {
        reason[n++] = '"';
        mcRdStep(ctx, 1);
        while (mcRdIs(*ctx->pos, MC_CC_QUOTED)) {
            if (n > kMaxQuotedReasonChars) return mcRdFail(ctx, "Reason longer than 80");
            reason[n++] = *ctx->pos;
            mcRdStep(ctx, 1);
        }
        if (*ctx->pos != '"') return mcRdFail(ctx, "Missing DQUOTE at end of string");
        reason[n++] = '"';
        mcRdStep(ctx, 1);
    } else {
        if (!mcRdIs(*ctx->pos, MC_CC_SAFE)) return mcRdFail(ctx, "Illegal reason");
        while (mcRdIs(*ctx->pos, MC_CC_SAFE)) {
            if (n == kMaxReasonChars) return mcRdFail(ctx, "Reason longer than 80");
            reason[n++] = *ctx->pos;
            mcRdStep(ctx, 1);
        }
    }
    reason[n] = '\0';
    return 1;
}

int readDelay(mcTParseContext* ctx, uint32_t* delay) {
    if (mcMatchKeyword(ctx->pos, "DELAY") == 0)
        mcRdStep(ctx, 5);
    else if (mcMatchKeyword(ctx->pos, "DL") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    return mcExpectChar(ctx, '=', 0) && mcRdDecimal(ctx, delay) && mcSkipSeparators(ctx, 0);
}

int readProfile(mcTParseContext* ctx, mcTserviceChangeProfile* profile) {
    if (mcMatchKeyword(ctx->pos, "PROFILE") == 0)
        mcRdStep(ctx, 7);
    else if (mcMatchKeyword(ctx->pos, "PF") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!isAlpha(*ctx->pos)) return mcRdFail(ctx, "Illegal profile name");
    int n = 0;
    while (isNameChar(*ctx->pos)) {
        if (n == kMaxProfileNameChars) return mcRdFail(ctx, "Profile name too long");
        profile->name[n++] = *ctx->pos;
        mcRdStep(ctx, 1);
    }
    profile->name[n] = '\0';
    return mcExpectChar(ctx, '/', 0) && mcReadVersion(ctx, &profile->version) && mcSkipSeparators(ctx, 0);
}

int readVersionParm(mcTParseContext* ctx, int8_t* version) {
    mcRdStep(ctx, mcMatchKeyword(ctx->pos, "VERSION") == 0 ? 7 : 1);
    return mcExpectChar(ctx, '=', 0) && mcReadVersion(ctx, version);
}

int readExtensionParm(mcTParseContext* ctx, mcTserviceChangeExtension* ext) {
    return mcReadExtensionName(ctx, ext->extensionName) && mcReadParmValue(ctx, &ext->value, 0);
}

int readServiceChangeParm(mcTParseContext* ctx, mcTserviceChangeParm* p) {
    const char c = mcFold(*ctx->pos);
    if (isDigit(c)) {
        p->scParmKind = mcScTimestamp;
        return readTimestamp(ctx, &p->timestamp);
    }
    switch (c) {
    case 'A':
    case 'S': p->scParmKind = mcScAddress; return readServiceChangeAddress(ctx, &p->address);
    case 'D': p->scParmKind = mcScDelay; return readDelay(ctx, &p->delay);
    case 'M':
        if (mcFold(ctx->pos[1]) == 'G') {
            p->scParmKind = mcScMgcId;
            return readMgcId(ctx, &p->mgcId);
        }
        p->scParmKind = mcScMethod;
        return readMethod(ctx, &p->method);
    case 'P': p->scParmKind = mcScProfile; return readProfile(ctx, &p->profile);
    case 'R': p->scParmKind = mcScReason; return readReason(ctx, p->reason);
    case 'V': p->scParmKind = mcScVersion; return readVersionParm(ctx, &p->version);
    case 'X': p->scParmKind = mcScExtension; return readExtensionParm(ctx, &p->extension);
    default: return mcRdFail(ctx, "Unknown ServiceChangeParameter");
    }
}

int readServiceChangeResultParm(mcTParseContext* ctx, mcTserviceChangeResultParm* p) {
    const char c = mcFold(*ctx->pos);
    if (isDigit(c)) {
        p->scParmKind = mcScrTimestamp;
        return readTimestamp(ctx, &p->timestamp);
    }
    switch (c) {
    case 'A':
    case 'S': p->scParmKind = mcScrAddress; return readServiceChangeAddress(ctx, &p->address);
    case 'M': p->scParmKind = mcScrMgcId; return readMgcId(ctx, &p->mgcId);
    case 'P': p->scParmKind = mcScrProfile; return readProfile(ctx, &p->profile);
    case 'V': p->scParmKind = mcScrVersion; return readVersionParm(ctx, &p->version);
    default: return mcRdFail(ctx, "Illegal ServiceChangeReply Parm");
    }
}

// "SV"/"SERVICES" "{" with the keyword's own failure message.
int readServicesOpen(mcTParseContext* ctx, const char* message) {
    if (mcMatchKeyword(ctx->pos, "SERVICES") == 0)
        mcRdStep(ctx, 8);
    else if (mcMatchKeyword(ctx->pos, "SV") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, message);
    return mcExpectChar(ctx, '{', 0);
}

int readServiceChangeResultParms(mcTParseContext* ctx, mcTserviceChangeResultParms* parms) {
    parms->count = 0;
    if (!readServicesOpen(ctx, "Unexpected token found")) return 0;
    return readCommaList(ctx, parms->count, mcMaxServiceChangeResultParms,
                         "To Many serviceChange reply parms",
                         [&] {
                             return readServiceChangeResultParm(ctx, &parms->items[parms->count++]) &&
                                    mcSkipSeparators(ctx, 0);
                         }) &&
           mcExpectChar(ctx, '}', 0);
}

constexpr mcTRdKeyword kTopologyDirections[] = {
    {"BOTHWAY", "BW", mcTopologyBothway},
    {"ISOLATE", "IS", mcTopologyIsolate},
    {"ONEWAY", "OW", mcTopologyOneway},
};

// A whole-identifier wildcard or any id without a termination type loses its
// top four bits, so "$" and "*" become the untagged forms.
void untagTopologyId(mcTterminationId* tid) {
    if (mcTermIdKindIndex(tid->id) == 7) tid->id &= mcTermIdValueMask;
}

int readTopologyTriplet(mcTParseContext* ctx, mcTtopologyTriplet* t) {
    if (!mcReadTerminationId(ctx, &t->from) || !mcExpectChar(ctx, ',', 0)) return 0;
    if (!mcReadTerminationId(ctx, &t->to) || !mcExpectChar(ctx, ',', 0)) return 0;
    untagTopologyId(&t->from);
    untagTopologyId(&t->to);
    if (!mcRdKeyword(ctx, kTopologyDirections, &t->direction)) return mcRdFail(ctx, "Illegal topology direction");
    return mcSkipSeparators(ctx, 0);
}

}  // namespace

int mcReadCommandReplyList(mcTParseContext* ctx, mcTactionReply* reply) {
    mcTactionReplyBody* body = &reply->normal;
    body->commandReplyCount = 0;
    return readCommaList(ctx, body->commandReplyCount, mcMaxCommandReplies,
                         "To Many command replys", [&] {
                             const int kind = commandReplyKind(ctx);
                             if (kind < 0) return mcRdFail(ctx, "Unexpected input");
                             auto* cr = static_cast<mcTcommandReplys*>(mcCPools::Alloc(mcPoolCommandReply, 0));
                             if (!cr) return mcRdFail(ctx, "No more CommandReply buffers");
                             // Each body reader first marks its reply as holding nothing pooled.
                             cr->replyKind = static_cast<uint32_t>(kind);
                             body->commandReplies[body->commandReplyCount++] = cr;
                             return readCommandReply(ctx, cr);
                         });
}

int mcReadAuditDescriptor(mcTParseContext* ctx, mcTauditDescriptor* audit) {
    audit->count = 0;
    if (mcMatchKeyword(ctx->pos, "AUDIT") == 0)
        mcRdStep(ctx, 5);
    else if (mcFold(ctx->pos[1]) == 'T')
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (*ctx->pos != '}' &&
        !readCommaList(ctx, audit->count, mcMaxAuditItems, "To Many audit items",
                       [&] { return mcReadAuditItem(ctx, &audit->items[audit->count++]); }))
        return 0;
    return mcExpectChar(ctx, '}', 0);
}

int mcReadAuditItem(mcTParseContext* ctx, uint32_t* code) {
    const char c = mcFold(*ctx->pos);
    int ok;
    if (c == 'M') {
        ok = readMediaAuditItem(ctx, code);
    } else {
        ok = mcRdKeyword(ctx, kAuditItemKeywords, code);
        if (!ok) return mcRdFail(ctx, "Unknown AuditItem");
    }
    return ok && mcSkipSeparators(ctx, 0);
}

int mcReadAuditReturnList(mcTParseContext* ctx, mcTauditReturnList* list) {
    list->count = 0;
    int ok = 1;
    for (int more = 1; more && ok;) {
        if (list->count == mcMaxAuditReturns) {
            ok = mcRdFail(ctx, "To Many audit return parameters");
            break;
        }
        auto* p = static_cast<mcTauditReturnParameter*>(mcCPools::Alloc(mcPoolAuditReturnParameter, 0));
        if (!p) {
            ok = mcRdFail(ctx, "No more auditReturnParameter bufs");
            break;
        }
        p->parameterKind = mcArAuditItem;  // holds nothing pooled until its kind is known
        list->items[list->count++] = p;
        ok = readAuditReturnParameter(ctx, p);
        if (ok) more = nextListItem(ctx, &ok);
    }
    if (ok) return 1;
    // A failing list returns all its parameters itself.
    for (uint32_t i = 0; i < list->count; ++i) mcReleaseAuditReturnParameter(list->items[i]);
    list->count = 0;
    return 0;
}

int mcReadStatisticsDescriptor(mcTParseContext* ctx, mcTstatisticsDescriptor* stats, int keywordRead) {
    stats->count = 0;
    if (!keywordRead) {
        if (mcMatchKeyword(ctx->pos, "STATISTICS") == 0)
            mcRdStep(ctx, 10);
        else if (mcFold(ctx->pos[1]) == 'A')
            mcRdStep(ctx, 2);
        else
            return mcRdFail(ctx, "Unknown token");
    }
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    return readCommaList(ctx, stats->count, mcMaxStatistics, "To Many events",
                         [&] { return readStatisticsParm(ctx, &stats->items[stats->count++]); }) &&
           mcExpectChar(ctx, '}', 0);
}

int mcReadPackagesDescriptor(mcTParseContext* ctx, mcTpackagesDescriptor* pkgs, int keywordRead) {
    pkgs->count = 0;
    if (!keywordRead) {
        if (mcMatchKeyword(ctx->pos, "PACKAGES") == 0)
            mcRdStep(ctx, 8);
        else if (mcMatchKeyword(ctx->pos, "PG") == 0)
            mcRdStep(ctx, 2);
        else
            return mcRdFail(ctx, "Unknown token");
    }
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    return readCommaList(ctx, pkgs->count, mcMaxPackages, "Too much packages items",
                         [&] { return readPackagesItem(ctx, &pkgs->items[pkgs->count++]); }) &&
           mcExpectChar(ctx, '}', 0);
}

int mcReadServiceChangeParms(mcTParseContext* ctx, mcTserviceChangeParms* parms) {
    parms->count = 0;
    if (!readServicesOpen(ctx, "Missing SERVICES token")) return 0;
    return readCommaList(ctx, parms->count, mcMaxServiceChangeParms,
                         "To Many serviceChange parms",
                         [&] {
                             return readServiceChangeParm(ctx, &parms->items[parms->count++]) &&
                                    mcSkipSeparators(ctx, 0);
                         }) &&
           mcExpectChar(ctx, '}', 0);
}

int mcReadTopologyDescriptor(mcTParseContext* ctx, mcTcontextProperty* prop) {
    mcTtopologyProperty* topo = &prop->topology;
    topo->tripletCount = 0;
    if (mcMatchKeyword(ctx->pos, "TOPOLOGY") == 0)
        mcRdStep(ctx, 8);
    else if (mcFold(ctx->pos[1]) == 'P')
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    return readCommaList(ctx, topo->tripletCount, mcMaxTopologyTriplets,
                         "Too many topology triplets",
                         [&] {
                             auto* t = static_cast<mcTtopologyTriplet*>(mcCPools::Alloc(mcPoolTopologyTriplet, 0));
                             if (!t) return mcRdFail(ctx, "No more topology triplets buffers");
                             topo->triplets[topo->tripletCount++] = t;
                             return readTopologyTriplet(ctx, t);
                         }) &&
           mcExpectChar(ctx, '}', 0);
}

// Command replies, audit descriptors and audit returns, statistics and
// packages, service-change parameters and topology of the text encoding.

#include <charconv>
#include <system_error>

#include "codec/records.h"
#include "config/dictionary.h"
#include "config/termination_id.h"
#include "model/record_pools.h"
#include "text/keywords.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"
#include "text/parser/readers.h"

namespace {

// Length of each half of a timestamp. Eight decimal digits give at most 99999999, which fits a
// uint32_t, so readTimestamp needs no overflow check.
constexpr int kTimestampDigits = 8;
// Limit on the characters between the quotes. With a buffer of S bytes the text takes S - 3, the
// two quotes 2 and the NUL 1, which fills it exactly.
constexpr int kMaxQuotedReasonChars = mcReasonSize - 3;  // quotes and NUL around it
constexpr int kMaxReasonChars = mcReasonSize - 1;
constexpr int kMaxProfileNameChars = mcProfileNameSize - 1;

bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }
bool isAlpha(char c) { return mcRdIs(c, MC_CC_ALPHA); }
// Shared by package and profile names. Neither "-" nor "/" is a name character, so a scan stops by
// itself at the mark before the version.
bool isNameChar(char c) { return mcRdIs(c, MC_CC_ALPHA | MC_CC_DIGIT) || c == '_'; }
bool isSeparator(char c) { return mcRdIs(c, MC_CC_SEPARATOR); }

// ---- audit items and audit returns -------------------------------------------

// The items other than media, modem and mux, which readMediaAuditItem reads,
// and the short forms of modem and mux; statistics is also taken as "ST".
constexpr mcTKeyword kAuditItemKeywords[] = {
    {mcKwDigitMap, mcAuditItemDigitMap},
    {mcKwEventBuffer, mcAuditItemEventBuffer},
    {mcKwEvents, mcAuditItemEvents},
    mcShortFormOnly(mcKwModem, mcAuditItemModem),
    mcShortFormOnly(mcKwMux, mcAuditItemMux),
    {mcKwObservedEvents, mcAuditItemObservedEvents},
    {mcKwPackages, mcAuditItemPackages},
    {mcKwStatistics, mcAuditItemStatistics},
    {mcKwSignals, mcAuditItemSignals},
    {nullptr, "ST", mcAuditItemStatistics},
};

// Media, modem and mux items begin with "M" and are told apart by the second
// letter; a bare "M" is the media item.
char* readMediaAuditItem(mcTParseContext* ctx, char* p, uint32_t* code) {
    // The second letter of a long form selects it.
    static constexpr mcTKeyword forms[] = {
        {mcKwMedia, mcAuditItemMedia}, {mcKwModem, mcAuditItemModem}, {mcKwMux, mcAuditItemMux}};
    // p[0] is known to be "M" here, so p[1] is at worst the NUL that ends the text.
    const char second = mcFold(p[1]);
    for (const mcTKeyword& f : forms) {
        if (second != f.longForm[1]) continue;
        // A second letter that matches a long form commits to it: the rest must match too. Falling
        // through instead would take the "M" of a misspelt word as the media item and leave the
        // remainder to confuse the next step.
        if (!mcLongFormAt(p, f)) return mcFailAt(ctx, p, "Unknown AuditItem");
        *code = f.code;
        return p + f.longLength;
    }
    // Modem and mux by the second letter of their short forms.
    for (const mcTKeyword& f : forms) {
        // The length test leaves out the one-letter form of media. Its second character is the NUL
        // of the string, which would match a text ending right after "M", and p + 2 would then lie
        // beyond the end of the text.
        if (f.shortLength == 2 && second == f.shortForm[1]) {
            *code = f.code;
            return p + 2;
        }
    }
    *code = mcAuditItemMedia;
    return p + 1;
}

// One audit item keyword and the separators after it; stores its code.
char* readAuditItem(mcTParseContext* ctx, char* p, uint32_t* code) {
    // Items with "M" must not go through the table, which has neither the long forms of modem and
    // mux nor media at all.
    if (mcFold(*p) == 'M') {
        if (!(p = readMediaAuditItem(ctx, p, code))) return nullptr;
    } else {
        const int n = mcKeywordInTable(p, kAuditItemKeywords, code);
        if (n == 0) return mcFailAt(ctx, p, "Unknown AuditItem");
        p += n;
    }
    // Callers look at the next character directly to tell ",", "}" and the start of a descriptor
    // apart, so no separator may be left in front of it.
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

char* readStatisticsDescriptor(mcTParseContext* ctx, char* p, mcTstatisticsDescriptor* stats, int keywordRead);
char* readPackagesDescriptor(mcTParseContext* ctx, char* p, mcTpackagesDescriptor* pkgs, int keywordRead);

// The descriptor of an audited item whose keyword has been read.
char* readAuditedDescriptor(mcTParseContext* ctx, char* p, mcTauditReturnParameter* param, uint32_t item) {
    // Each case sets the kind before its reader runs. When the reader fails halfway,
    // readAuditReturnList releases the parameter, and the kind has to name the descriptor that was
    // being filled.
    switch (item) {
    case mcAuditItemMux:
        param->parameterKind = mcArMux;
        return mcReadMuxDescriptorFrom(ctx, p, &param->mux, 1);
    case mcAuditItemModem:
        param->parameterKind = mcArModem;
        return mcReadModemDescriptorFrom(ctx, p, &param->modem, 1);
    case mcAuditItemMedia:
        param->parameterKind = mcArMedia;
        return mcReadMediaDescriptorFrom(ctx, p, &param->media, 1, nullptr);
    case mcAuditItemSignals:
        param->parameterKind = mcArSignals;
        return mcReadSignalsDescriptorFrom(ctx, p, &param->signals, 1);
    case mcAuditItemEventBuffer:
        param->parameterKind = mcArEventBuffer;
        return mcReadEventBufferDescriptorFrom(ctx, p, &param->eventBuffer, 1);
    case mcAuditItemDigitMap:
        param->parameterKind = mcArDigitMap;
        return mcReadPooledDigitMapFrom(ctx, p, &param->digitMap, 1);
    case mcAuditItemStatistics:
        param->parameterKind = mcArStatistics;
        return readStatisticsDescriptor(ctx, p, &param->statistics, 1);
    case mcAuditItemEvents:
        param->parameterKind = mcArEvents;
        return mcReadEventsDescriptorFrom(ctx, p, &param->events, 1);
    case mcAuditItemObservedEvents:
        param->parameterKind = mcArObservedEvents;
        return mcReadObservedEventsDescriptorFrom(ctx, p, &param->observedEvents, 1);
    // Only the packages item is left here, because readAuditItem stores no code besides those with
    // a case above. A new audit item needs its own case, or its descriptor would be read as a
    // packages descriptor.
    default:
        param->parameterKind = mcArPackages;
        return readPackagesDescriptor(ctx, p, &param->packages, 1);
    }
}

// Reads one of three things: an error descriptor, a bare item name, or an item with its
// descriptor. In "ST,ST{...}" the first parameter keeps the kind mcArAuditItem and the second
// becomes mcArStatistics.
char* readAuditReturnParameter(mcTParseContext* ctx, char* p, mcTauditReturnParameter* param) {
    param->parameterKind = mcArAuditItem;
    // The error descriptor is no audit item, so it is picked out by its first two letters before
    // the item table is tried. Its reader gets p still at the keyword and reads that itself.
    if (mcFold(p[0]) == 'E' && mcFold(p[1]) == 'R') {
        param->parameterKind = mcArError;
        return mcReadErrorDescriptorFrom(ctx, p, &param->errorDescriptor, 0);
    }
    uint32_t item;
    if (!(p = readAuditItem(ctx, p, &item))) return nullptr;
    param->auditItem = item;
    // A "," or "}" straight after the name means that no descriptor follows. Anything else is
    // handed to the descriptor's reader, which then reports a missing "{" or similar.
    if (*p == ',' || *p == '}') return p;
    return readAuditedDescriptor(ctx, p, param, item);
}

// Audit-return parameters separated by commas. On failure every parameter of
// the list has been released and the count is 0.
char* readAuditReturnList(mcTParseContext* ctx, char* p, mcTauditReturnList* list) {
    // The count must start at 0: it is both the index where the next record is linked and the
    // bound of the release loop below.
    list->count = 0;
    p = mcRdItemsFrom(ctx, p, [&](char* q) -> char* {
        mcTauditReturnParameter* param =
            mcTakeLinkedRecord(ctx, q, list->items, list->count, mcMaxAuditReturns, "To Many audit return parameters",
                               "No more auditReturnParameter bufs");
        if (!param) return nullptr;
        param->parameterKind = mcArAuditItem;  // holds nothing pooled until its kind is known
        return readAuditReturnParameter(ctx, q, param);
    });
    if (p) return p;
    // A failing list returns all its parameters itself.
    for (uint32_t i = 0; i < list->count; ++i) mcReleaseAuditReturnParameter(list->items[i]);
    // The records have gone back to the pool, so the list must not name them any more. With the
    // old count, mcCPools::FreeMessage would give them back a second time.
    list->count = 0;
    return nullptr;
}

// "{" audit returns "}" when braces follow.
char* readOptionalAuditReturns(mcTParseContext* ctx, char* p, mcTauditReturnList* list) {
    // Without "{" the list is not touched at all, so the caller must have set its count to 0
    // beforehand. With braces at least one parameter is required: "{}" fails as an unknown audit
    // item.
    if (*p != '{') return p;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0)) || !(p = readAuditReturnList(ctx, p, list))) return nullptr;
    return mcExpectCharFrom(ctx, p, '}', 0);
}

// ---- command replies ---------------------------------------------------------

// The long forms of move and modify, which begin alike, are read first.
constexpr mcTKeyword kAmmReplyKeywords[] = {
    mcKwAdd,
    mcKwSubtract,
    mcShortFormOnly(mcKwModify, mcAmmModify),
    mcShortFormOnly(mcKwMove, mcAmmMove),
};

// Reads the keyword of an add, subtract, move or modify reply and stores which one it was. Text
// that begins with "MO" must be one of the two long forms; the table, which has only the short
// forms of these two, is not tried for it.
char* readAmmReplyKeyword(mcTParseContext* ctx, char* p, uint32_t* ammKind) {
    if (mcFold(p[0]) == 'M' && mcFold(p[1]) == 'O') {
        if (const int n = mcLongFormAt(p, mcKwMove)) {
            *ammKind = mcAmmMove;
            return p + n;
        }
        if (const int n = mcLongFormAt(p, mcKwModify)) {
            *ammKind = mcAmmModify;
            return p + n;
        }
        return mcFailAt(ctx, p, "Unknown token");
    }
    const int n = mcKeywordInTable(p, kAmmReplyKeywords, ammKind);
    return n != 0 ? p + n : mcFailAt(ctx, p, "Unknown token");
}

// The count is cleared before the first step that can fail. The reply is already linked into the
// action by then, and freeing the message after a bad keyword must find an empty list.
char* readAmmReply(mcTParseContext* ctx, char* p, mcTammReply* amm) {
    amm->auditReturn.count = 0;
    if (!(p = readAmmReplyKeyword(ctx, p, &amm->ammKind)) ||
        !(p = mcReadCommandTargetFrom(ctx, p, &amm->terminationId)))
        return nullptr;
    return readOptionalAuditReturns(ctx, p, &amm->auditReturn);
}

// Length of the context keyword at p when it opens a context result
// ("CONTEXT" or "C" followed by a separator or "{"), else 0.
int contextResultKeyword(const char* p) {
    // The character after the keyword decides, because a termination name may also begin with "C".
    // For "C{" the result is 1, while for "C1/2" the "1" follows and the result is 0, so the
    // caller reads a termination identifier.
    const int n = mcKeywordAt(p, mcKwContext);
    if (n == 0) return 0;
    const char after = p[n];
    return isSeparator(after) || after == '{' ? n : 0;
}

// True when an error descriptor ("ERROR" or "ER" followed by a separator or
// "=") opens the context result at p.
bool atContextResultError(const char* p) {
    if (mcFold(p[0]) != 'E' || mcFold(p[1]) != 'R') return false;
    // Looks just behind whichever form is there, so that names beginning with "ER" stay
    // termination identifiers. "ER=" and "ERROR =" are errors; for "ERR/1" the long form does not
    // match, the third character is "R", and the result is false.
    const char after = p[mcLongFormAt(p, mcKwError) ? mcKwError.longLength : mcKwError.shortLength];
    return isSeparator(after) || after == '=';
}

// keywordLength comes from contextResultKeyword, which has only looked ahead, so the keyword is
// stepped over here. Inside the braces stands either one error descriptor or a list of termination
// identifiers.
char* readContextResult(mcTParseContext* ctx, char* p, mcTauditContextResult* result, int keywordLength) {
    if (!(p = mcExpectCharFrom(ctx, p + keywordLength, '{', 0))) return nullptr;
    if (atContextResultError(p)) {
        result->contextResultKind = mcAuditContextError;
        p = mcReadErrorDescriptorFrom(ctx, p, &result->errorDescriptor, 0);
    } else {
        mcTauditTerminationIds* ids = &result->termIds;
        ids->terminationIdCount = 0;
        p = mcRdCommaList(ctx, p, ids->terminationIdCount, mcMaxAuditTerminationIds, "Too many termination IDs",
                          [&](char* q) {
                              // The identifiers lie in the record itself, not in a pool.
                              // mcRdCommaList holds the count by reference and compares it with
                              // the maximum before each call, so the index is in range as long as
                              // every call adds one.
                              mcTterminationId* tid = &ids->terminationIds[ids->terminationIdCount++];
                              return mcReadTerminationIdFrom(ctx, q, tid);
                          });
    }
    return p ? mcExpectCharFrom(ctx, p, '}', 0) : nullptr;
}

// Sets a harmless result first, then reads the audit kind and "=", and lets a lookahead choose
// between a context result and a termination result.
char* readAuditReply(mcTParseContext* ctx, char* p, mcTauditReply* audit) {
    audit->resultKind = mcAuditResultContext;  // holds nothing pooled
    audit->contextResult.contextResultKind = mcAuditContextTermIds;
    audit->contextResult.termIds.terminationIdCount = 0;
    const int n = mcKeywordInTable(p, mcKwAuditKinds, &audit->auditKind);
    if (n == 0) return mcFailAt(ctx, p, "Unknown token");
    if (!(p = mcExpectCharFrom(ctx, p + n, '=', 0))) return nullptr;
    if (const int k = contextResultKeyword(p)) return readContextResult(ctx, p, &audit->contextResult, k);
    mcTauditTerminationResult* result = &audit->terminationResult;
    // The list is made empty before the kind changes to the termination result. From then on
    // freeing the message goes by this list, and an unset count would lead it to records that were
    // never taken.
    result->auditReturn.count = 0;
    audit->resultKind = mcAuditResultTermination;
    if (!(p = mcReadTerminationIdFrom(ctx, p, &result->terminationId)) || !(p = mcSkipSeparatorsFrom(ctx, p, 0)))
        return nullptr;
    return readOptionalAuditReturns(ctx, p, &result->auditReturn);
}

char* readServiceChangeResultParms(mcTParseContext* ctx, char* p, mcTserviceChangeResultParms* parms);

// The braces are optional: "SC=ROOT" alone succeeds and leaves the kind mcScResultNone. With
// braces the kind is set before the matching reader runs.
char* readServiceChangeReply(mcTParseContext* ctx, char* p, mcTserviceChangeReply* sc) {
    sc->resultKind = mcScResultNone;
    const int n = mcKeywordSeenAt(p, mcKwServiceChange);
    if (n == 0) return mcFailAt(ctx, p, "Unknown command token");
    if (!(p = mcReadCommandTargetFrom(ctx, p + n, &sc->terminationId)) || !(p = mcSkipSeparatorsFrom(ctx, p, 0)))
        return nullptr;
    if (*p != '{') return p;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    // One letter is enough to choose, since the other possible content begins with the services
    // keyword, "SV" or "SERVICES".
    if (mcFold(*p) == 'E') {
        sc->resultKind = mcScResultError;
        p = mcReadErrorDescriptorFrom(ctx, p, &sc->errorDescriptor, 0);
    } else {
        sc->resultKind = mcScResultParms;
        p = readServiceChangeResultParms(ctx, p, &sc->resultParms);
    }
    return p ? mcExpectCharFrom(ctx, p, '}', 0) : nullptr;
}

char* readNotifyReply(mcTParseContext* ctx, char* p, mcTnotifyReply* notify) {
    notify->hasError = 0;
    // When neither form of the keyword matches, this adds 0 and p stays at the "N". The "="
    // expected next is then missing, and that step makes the report.
    p += mcKeywordSeenAt(p, mcKwNotify);
    if (!(p = mcReadCommandTargetFrom(ctx, p, &notify->terminationId))) return nullptr;
    if (*p != '{') return p;
    notify->hasError = 1;
    // Inside the braces only an error descriptor is possible, so there is no lookahead as in the
    // service-change reply.
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0)) || !(p = mcReadErrorDescriptorFrom(ctx, p, &notify->errorDescriptor, 0)))
        return nullptr;
    return mcExpectCharFrom(ctx, p, '}', 0);
}

// Kind of the command reply at p, or -1 when none begins there.
int commandReplyKind(const char* p) {
    const char c = mcFold(p[0]);
    // The second character is read only when the first is not the NUL, so an empty rest of the
    // text gives -1 without reading past its end.
    const char c2 = c ? mcFold(p[1]) : '\0';
    switch (c) {
    // Add shares its first letter with the audit replies, as subtract does with service change
    // below. "AV=" is therefore an audit reply and "A=" an add reply. Only the kind is guessed
    // from these letters; the reader of the body checks the whole keyword and reports a wrong one.
    case 'A': return c2 == 'U' || c2 == 'V' || c2 == 'C' ? mcCmdReplyAudit : mcCmdReplyAmm;
    case 'M': return mcCmdReplyAmm;
    case 'N': return mcCmdReplyNotify;
    case 'S': return c2 == 'C' || c2 == 'E' ? mcCmdReplyServiceChange : mcCmdReplyAmm;
    default: return -1;
    }
}

char* readCommandReply(mcTParseContext* ctx, char* p, mcTcommandReplys* reply) {
    switch (reply->replyKind) {
    case mcCmdReplyServiceChange: return readServiceChangeReply(ctx, p, &reply->serviceChange);
    case mcCmdReplyAudit: return readAuditReply(ctx, p, &reply->audit);
    case mcCmdReplyAmm: return readAmmReply(ctx, p, &reply->amm);
    // Notify is the only kind left, as commandReplyKind yields just four kinds and the list reader
    // has already refused -1.
    default: return readNotifyReply(ctx, p, &reply->notify);
    }
}

// ---- statistics and packages -------------------------------------------------

// The value of a statistic: digits as an unsigned integer, or digits with a
// "." and a fraction as the 32-bit floating-point kind (refused when beyond
// its range).
char* readStatisticValue(mcTParseContext* ctx, char* p, mcTstatisticsParm* stat) {
    // A first pass over the digits finds out which kind the value is before anything is converted.
    // "12" goes to the integer branch and "12.5" to the floating-point one.
    char* end = p;
    while (isDigit(*end)) ++end;
    // Text without a leading digit, such as ".5", also takes this branch, where mcRdDecimalFrom
    // reports the non-digit.
    if (end == p || *end != '.') {
        stat->valueKind = mcStatUnsigned;
        return mcRdDecimalFrom(ctx, p, &stat->value.unsignedValue);
    }
    for (++end; isDigit(*end); ++end) {}
    float value;
    // std::from_chars does not depend on the locale, so "." is the decimal point everywhere. It
    // gets only the digits and the point: in "1.5e3" the value is 1.5 and the "e" is left for the
    // next step, which finds no "," or "}".
    const std::from_chars_result read = std::from_chars(p, end, value, std::chars_format::fixed);
    if (read.ec != std::errc{} || read.ptr != end) return mcFailAt(ctx, p, mcNumberOutOfRange);
    stat->valueKind = mcStatFloat;
    stat->value.floatValue = value;
    return end;
}

char* readStatisticsParm(mcTParseContext* ctx, char* p, mcTstatisticsParm* stat) {
    // This kind stays when no "=" follows, so a statistic given by name only is accepted.
    stat->valueKind = mcStatNoValue;
    if (!(p = mcReadPkgdNameFrom(ctx, p, mcItemStatistic, &stat->packageId, &stat->itemId))) return nullptr;
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p != '=') return p;
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0))) return nullptr;
    if (!(p = readStatisticValue(ctx, p, stat))) return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// Package name (letters, digits and "_") looked up in place, "-", version.
char* readPackagesItem(mcTParseContext* ctx, char* p, mcTpackagesItem* item) {
    // The name is measured, not copied. For "abc-1" the length is 3, the lookup gets those three
    // characters, and the version read after the "-" is 1.
    int len = 0;
    while (isNameChar(p[len])) ++len;
    char* end = p + len;
    mcFindPackageByName(p, len, &item->packageId);
    if (!(p = mcExpectCharFrom(ctx, end, '-', 0)) || !(p = mcRdDecimalFrom(ctx, p, &item->version)))
        return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// "{" statistics parameters "}"; keywordRead is 1 when the caller has stepped
// over the keyword.
char* readStatisticsDescriptor(mcTParseContext* ctx, char* p, mcTstatisticsDescriptor* stats, int keywordRead) {
    stats->count = 0;
    p = keywordRead ? mcExpectCharFrom(ctx, p, '{', 0) : mcRdOpenKeywordFrom(ctx, p, mcKwStatistics);
    if (!p) return nullptr;
    // The count is passed by reference and the reader of each item raises it, so the limit is
    // tested against the current number before an item is written. The count has to be raised
    // exactly once per item.
    return mcRdBracedCommaList(ctx, p, stats->count, mcMaxStatistics, "To Many events",
                               [&](char* q) { return readStatisticsParm(ctx, q, &stats->items[stats->count++]); });
}

// "{" packages items "}"; keywordRead is 1 when the caller has stepped over
// the keyword.
char* readPackagesDescriptor(mcTParseContext* ctx, char* p, mcTpackagesDescriptor* pkgs, int keywordRead) {
    pkgs->count = 0;
    if (!keywordRead && !(p = mcRdKeywordFrom(ctx, p, mcKwPackages, "Unknown token"))) return nullptr;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return mcRdBracedCommaList(ctx, p, pkgs->count, mcMaxPackages, "Too much packages items",
                               [&](char* q) { return readPackagesItem(ctx, q, &pkgs->items[pkgs->count++]); });
}

// ---- service-change parameters -------------------------------------------------

char* readTimestamp(mcTParseContext* ctx, char* p, mcTserviceChangeTimestamp* ts) {
    // Both halves go through the same loop, and the "T" is demanded only before the second.
    // "00000012T00000345" stores 12 and 345.
    uint32_t* parts[] = {&ts->timestampDate, &ts->timestampTime};
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (mcFold(*p) != 'T') return mcFailAt(ctx, p, "Missing T in time stamp");
            ++p;
        }
        *parts[i] = 0;
        for (int d = 0; d < kTimestampDigits; ++d, ++p) {
            // Exactly eight digits are taken. A shorter half fails here, at the first character
            // that is no digit, which may be the NUL. A ninth digit of the date fails as the
            // missing "T", and one after the time is left to the list, which expects "," or "}".
            if (!isDigit(*p)) return mcFailAt(ctx, p, "Non-Digit in time stamp");
            *parts[i] = *parts[i] * 10 + static_cast<uint32_t>(*p - '0');
        }
    }
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

char* readServiceChangeAddress(mcTParseContext* ctx, char* p, mcTserviceChangeAddress* addr) {
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwServiceChangeAddress, "Illegal token")) ||
        !(p = mcExpectCharFrom(ctx, p, '=', 0)))
        return nullptr;
    addr->portPresent = 0;
    addr->port = 0;
    addr->ip4 = 0;
    // A leading digit means a bare port: "=2944" gives port 2944 with the address left at 0. An
    // address is written in brackets, so it does not begin with a digit.
    if (isDigit(*p)) {
        addr->portPresent = 1;
        if (!(p = mcRdDecimalFrom(ctx, p, &addr->port, "Illegal Port number"))) return nullptr;
    } else {
        mcTmId mid;
        char* const start = p;
        // The identity's own report is replaced by one naming the parameter.
        if (!(p = mcReadMIdFrom(ctx, p, &mid))) return mcFailAt(ctx, ctx->pos, "Illegal serviceChangeAddress");
        // The parameter holds an IPv4 address and a port only.
        if (mid.addressKind != mcMidIp4) return mcFailAt(ctx, start, "Unsupported serviceChangeAddress");
        addr->ip4 = mid.ip4;
        addr->portPresent = mid.portPresent;
        if (mid.portPresent) addr->port = mid.port;
    }
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// Leaves any separators after the identity in place; readServices skips them after each parameter.
// The same goes for the method, reason and version readers.
char* readMgcId(mcTParseContext* ctx, char* p, mcTmId* mid) {
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwMgcIdToTry, "Unknown token")) ||
        !(p = mcExpectCharFrom(ctx, p, '=', 0)))
        return nullptr;
    return mcReadMIdFrom(ctx, p, mid);
}

char* readMethod(mcTParseContext* ctx, char* p, mcTserviceChangeMethod* method) {
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwMethod, "Unknown token")) ||
        !(p = mcExpectCharFrom(ctx, p, '=', 0)))
        return nullptr;
    // Cleared first, so a method from the table leaves an empty extension name instead of whatever
    // the record held before.
    method->methodExtension[0] = '\0';
    if (const int n = mcKeywordInTable(p, mcKwMethods, &method->method)) return p + n;
    // An extension is considered only after all methods of the table have failed to match. p stays
    // at the "X", which belongs to the name that is read.
    if (mcFold(*p) != 'X') return mcFailAt(ctx, p, "Unknown token");
    method->method = mcMethodExtension;
    return mcReadExtensionNameFrom(ctx, p, method->methodExtension);
}

char* readReason(mcTParseContext* ctx, char* p, char* reason) {
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwReason, "Unknown token")) ||
        !(p = mcExpectCharFrom(ctx, p, '=', 0)))
        return nullptr;
    int n = 0;
    if (*p == '"') {
        // The quotes are stored with the text, so a stored reason shows which form was read. An
        // empty quoted reason is accepted and stored as the two quotes.
        reason[n++] = '"';
        ++p;
        for (; mcRdIs(*p, MC_CC_QUOTED); ++p) {
            // n already counts the opening quote, hence ">" and not "==": a character is refused
            // when kMaxQuotedReasonChars of them are stored. The closing quote and the NUL then
            // take the last two bytes.
            if (n > kMaxQuotedReasonChars) return mcFailAt(ctx, p, "Reason longer than 80");
            reason[n++] = *p;
        }
        if (*p != '"') return mcFailAt(ctx, p, "Missing DQUOTE at end of string");
        reason[n++] = '"';
        ++p;
    } else {
        // Unlike the quoted form, the plain one needs at least one character.
        if (!mcRdIs(*p, MC_CC_SAFE)) return mcFailAt(ctx, p, "Illegal reason");
        for (; mcRdIs(*p, MC_CC_SAFE); ++p) {
            if (n == kMaxReasonChars) return mcFailAt(ctx, p, "Reason longer than 80");
            reason[n++] = *p;
        }
    }
    reason[n] = '\0';
    return p;
}

char* readDelay(mcTParseContext* ctx, char* p, uint32_t* delay) {
    // The delay is bounded by its type: 4294967295 is accepted and 4294967296 is refused as out of
    // range.
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwDelay, "Unknown token")) ||
        !(p = mcExpectCharFrom(ctx, p, '=', 0)) || !(p = mcRdDecimalFrom(ctx, p, delay)))
        return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

char* readProfile(mcTParseContext* ctx, char* p, mcTserviceChangeProfile* profile) {
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwProfile, "Unknown token")) ||
        !(p = mcExpectCharFrom(ctx, p, '=', 0)))
        return nullptr;
    // The first character must be a letter, though digits and "_" may follow. This also means that
    // the name is never empty: "ab_1/2" gives the name "ab_1" and version 2, while "/2" fails.
    if (!isAlpha(*p)) return mcFailAt(ctx, p, "Illegal profile name");
    int n = 0;
    for (; isNameChar(*p); ++p) {
        // The test comes before the store and keeps the last byte for the NUL. The report points
        // at the first character that does not fit.
        if (n == kMaxProfileNameChars) return mcFailAt(ctx, p, "Profile name too long");
        profile->name[n++] = *p;
    }
    profile->name[n] = '\0';
    if (!(p = mcExpectCharFrom(ctx, p, '/', 0)) || !(p = mcReadVersionFrom(ctx, p, &profile->version)))
        return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

char* readVersionParm(mcTParseContext* ctx, char* p, int8_t* version) {
    // A keyword that does not match adds 0, and the "=" step then fails at the "V".
    p += mcKeywordSeenAt(p, mcKwVersion);
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0))) return nullptr;
    return mcReadVersionFrom(ctx, p, version);
}

char* readExtensionParm(mcTParseContext* ctx, char* p, mcTserviceChangeExtension* ext) {
    if (!(p = mcReadExtensionNameFrom(ctx, p, ext->extensionName))) return nullptr;
    return mcReadParmValueFrom(ctx, p, &ext->value, 0);
}

// Chooses the reader by the first letter, or by two for "M", and sets the kind before calling it.
// Each reader gets p at the start of the parameter and checks the full keyword, so a wrong word
// with a fitting first letter is still refused there.
char* readServiceChangeParm(mcTParseContext* ctx, char* p, mcTserviceChangeParm* param) {
    const char c = mcFold(*p);
    // A timestamp has no keyword and is recognised by its first digit.
    if (isDigit(c)) {
        param->scParmKind = mcScTimestamp;
        return readTimestamp(ctx, p, &param->timestamp);
    }
    switch (c) {
    case 'A':
    case 'S': param->scParmKind = mcScAddress; return readServiceChangeAddress(ctx, p, &param->address);
    case 'D': param->scParmKind = mcScDelay; return readDelay(ctx, p, &param->delay);
    case 'M':
        if (mcFold(p[1]) == 'G') {
            param->scParmKind = mcScMgcId;
            return readMgcId(ctx, p, &param->mgcId);
        }
        param->scParmKind = mcScMethod;
        return readMethod(ctx, p, &param->method);
    case 'P': param->scParmKind = mcScProfile; return readProfile(ctx, p, &param->profile);
    case 'R': param->scParmKind = mcScReason; return readReason(ctx, p, param->reason);
    case 'V': param->scParmKind = mcScVersion; return readVersionParm(ctx, p, &param->version);
    case 'X': param->scParmKind = mcScExtension; return readExtensionParm(ctx, p, &param->extension);
    default: return mcFailAt(ctx, p, "Unknown ServiceChangeParameter");
    }
}

// The reply takes fewer parameters than the request: delay, method, reason and extension are
// refused. With no method to tell apart, "M" alone leads to readMgcId, which reports any other
// word.
char* readServiceChangeResultParm(mcTParseContext* ctx, char* p, mcTserviceChangeResultParm* param) {
    const char c = mcFold(*p);
    if (isDigit(c)) {
        param->scParmKind = mcScrTimestamp;
        return readTimestamp(ctx, p, &param->timestamp);
    }
    switch (c) {
    case 'A':
    case 'S': param->scParmKind = mcScrAddress; return readServiceChangeAddress(ctx, p, &param->address);
    case 'M': param->scParmKind = mcScrMgcId; return readMgcId(ctx, p, &param->mgcId);
    case 'P': param->scParmKind = mcScrProfile; return readProfile(ctx, p, &param->profile);
    case 'V': param->scParmKind = mcScrVersion; return readVersionParm(ctx, p, &param->version);
    default: return mcFailAt(ctx, p, "Illegal ServiceChangeReply Parm");
    }
}

// "SV"/"SERVICES" { parameter, ... } with the keyword's own failure message;
// readParm reads one parameter at the position it is given into its record.
template <auto readParm, typename Parms>
char* readServices(mcTParseContext* ctx, char* p, Parms* parms, int max, const char* noKeyword,
                   const char* tooMany) {
    // One body serves the request and the reply; they differ in the parameter reader, the limit
    // and the messages. At least one parameter is needed, since an empty pair of braces reaches
    // readParm at the "}", which it refuses.
    parms->count = 0;
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwServices, noKeyword)) ||
        !(p = mcExpectCharFrom(ctx, p, '{', 0)))
        return nullptr;
    return mcRdBracedCommaList(ctx, p, parms->count, max, tooMany, [&](char* q) {
        q = readParm(ctx, q, &parms->items[parms->count++]);
        // Several parameter readers stop right behind their value, so the separators are skipped
        // here for all of them. Otherwise the list would miss a "," or "}" that has a blank in
        // front.
        return q ? mcSkipSeparatorsFrom(ctx, q, 0) : nullptr;
    });
}

char* readServiceChangeResultParms(mcTParseContext* ctx, char* p, mcTserviceChangeResultParms* parms) {
    return readServices<readServiceChangeResultParm>(ctx, p, parms, mcMaxServiceChangeResultParms,
                                                     "Unexpected token found",
                                                     "To Many serviceChange reply parms");
}

// A whole-identifier wildcard or any id without a termination type loses its
// top four bits, so "$" and "*" become the untagged forms.
void untagTopologyId(mcTterminationId* tid) {
    // Only kind index 7 is changed; identifiers with a termination type keep their upper bits.
    if (mcTermIdKindIndex(tid->id) == 7) tid->id &= mcTermIdValueMask;
}

// A triplet reads its own two commas, and only the comma after the direction reaches the list
// reader. Six fields separated by commas thus form two triplets.
char* readTopologyTriplet(mcTParseContext* ctx, char* p, mcTtopologyTriplet* t) {
    if (!(p = mcReadTerminationIdFrom(ctx, p, &t->from)) || !(p = mcExpectCharFrom(ctx, p, ',', 0)) ||
        !(p = mcReadTerminationIdFrom(ctx, p, &t->to)) || !(p = mcExpectCharFrom(ctx, p, ',', 0)))
        return nullptr;
    untagTopologyId(&t->from);
    untagTopologyId(&t->to);
    const int n = mcKeywordInTable(p, mcKwTopologyDirections, &t->direction);
    if (n == 0) return mcFailAt(ctx, p, "Illegal topology direction");
    return mcSkipSeparatorsFrom(ctx, p + n, 0);
}

}  // namespace

char* mcReadCommandReplyListFrom(mcTParseContext* ctx, char* p, mcTactionReply* reply) {
    mcTactionReplyBody* body = &reply->normal;
    body->commandReplyCount = 0;
    return mcRdCommaList(ctx, p, body->commandReplyCount, mcMaxCommandReplies, "To Many command replys",
                         [&](char* q) -> char* {
                             // The kind is found before a record is taken, so unexpected input
                             // costs nothing from the pool.
                             const int kind = commandReplyKind(q);
                             if (kind < 0) return mcFailAt(ctx, q, "Unexpected input");
                             auto* cr = mcTakeRecordAt<mcTcommandReplys>(ctx, q, "No more CommandReply buffers");
                             if (!cr) return nullptr;
                             // Each body reader first marks its reply as holding nothing pooled.
                             cr->replyKind = static_cast<uint32_t>(kind);
                             body->commandReplies[body->commandReplyCount++] = cr;
                             return readCommandReply(ctx, q, cr);
                         });
}

char* mcReadAuditDescriptorFrom(mcTParseContext* ctx, char* p, mcTauditDescriptor* audit) {
    audit->count = 0;
    const int n = mcKeywordSeenAt(p, mcKwAudit);
    if (n == 0) return mcFailAt(ctx, p, "Unknown token");
    if (!(p = mcExpectCharFrom(ctx, p + n, '{', 0))) return nullptr;
    // An audit descriptor may be empty. "}" is tested first because the list reader demands at
    // least one item and would report "{}" as an unknown one.
    if (*p != '}' &&
        !(p = mcRdCommaList(ctx, p, audit->count, mcMaxAuditItems, "To Many audit items",
                            [&](char* q) { return readAuditItem(ctx, q, &audit->items[audit->count++]); })))
        return nullptr;
    return mcExpectCharFrom(ctx, p, '}', 0);
}

char* mcReadServiceChangeParmsFrom(mcTParseContext* ctx, char* p, mcTserviceChangeParms* parms) {
    return readServices<readServiceChangeParm>(ctx, p, parms, mcMaxServiceChangeParms, "Missing SERVICES token",
                                               "To Many serviceChange parms");
}

// The triplets are pooled and linked before they are read. Unlike the audit-return list, this
// reader gives nothing back on failure: the triplets stay linked and counted in the property for
// mcCPools::FreeMessage.
char* mcReadTopologyDescriptorFrom(mcTParseContext* ctx, char* p, mcTcontextProperty* prop) {
    mcTtopologyProperty* topo = &prop->topology;
    topo->tripletCount = 0;
    if (!(p = mcRdOpenKeywordFrom(ctx, p, mcKwTopology))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        mcTtopologyTriplet* t =
            mcTakeLinkedRecord(ctx, q, topo->triplets, topo->tripletCount, mcMaxTopologyTriplets,
                               "Too many topology triplets", "No more topology triplets buffers");
        if (!t) return nullptr;
        return readTopologyTriplet(ctx, q, t);
    });
}

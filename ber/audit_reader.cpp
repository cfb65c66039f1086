// Binary readers of audits: the audit descriptor, audit replies, the
// termination audit list of audit return parameters, and the packages and
// statistics descriptors.

#include "ber/ber_readers.h"
#include "codec/records.h"
#include "config/dictionary.h"

namespace {

// Audit items by bit of the audit token, most significant bit of the first
// data octet first. Later bits name no item and are ignored.
constexpr uint32_t kAuditTokenItems[] = {
    mcAuditItemMux,     mcAuditItemModem,      mcAuditItemMedia,          mcAuditItemEvents,
    mcAuditItemSignals, mcAuditItemDigitMap,   mcAuditItemStatistics,     mcAuditItemObservedEvents,
    mcAuditItemPackages, mcAuditItemEventBuffer,
};
constexpr int kAuditTokenBits = sizeof kAuditTokenItems / sizeof kAuditTokenItems[0];

// BIT STRING content of length octets: the unused-bit count, then the data
// octets, whose last one holds that many unused low bits.
int readAuditToken(mcTParseContext* ctx, int32_t length, mcTauditDescriptor* audit) {
    const uint8_t* octets = reinterpret_cast<const uint8_t*>(ctx->pos);
    if (length == 0 || octets[0] > 7 || (length == 1 && octets[0] != 0))
        return mcBerFail(ctx, "Illegal AuditDesc Item form");
    const int usedBits = (length - 1) * 8 - octets[0];
    for (int bit = 0; bit < kAuditTokenBits && bit < usedBits; ++bit) {
        if (!(octets[1 + bit / 8] & (0x80 >> (bit % 8)))) continue;
        if (audit->count == mcMaxAuditItems) return mcBerFail(ctx, "To Many audit items");
        audit->items[audit->count++] = kAuditTokenItems[bit];
    }
    ctx->pos += length;
    return 1;
}

// ---- packages and statistics ---------------------------------------------------

int readPackagesItem(mcTParseContext* ctx, int32_t length, mcTpackagesItem* item) {
    item->packageId = mcDictUnknown;
    item->version = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal PackagesItem Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal packagesItem name TAG");
    if (h.length != 2) return mcBerFail(ctx, "Illegal PackagesItem Item ");
    const uint16_t binaryId =
        static_cast<uint16_t>((static_cast<uint8_t>(ctx->pos[0]) << 8) | static_cast<uint8_t>(ctx->pos[1]));
    mcFindPackageByBinaryId(binaryId, &item->packageId);
    ctx->pos += 2;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal PackagesItem Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal packagesItem name TAG");
    int32_t version;
    if (!mcBerGetInteger(ctx, h.length, &version, 0, 99)) return 0;
    item->version = static_cast<uint16_t>(version);
    return mcBerClose(ctx, &c);
}

// An element of the packages and statistics lists: constructed, a universal
// SEQUENCE or [0].
bool isListItem(const mcTBerHeader& h) {
    return mcBerIsSequenceTag(h) || (h.cls == mcBerContext && h.tag == 0);
}

// The first element of a statistic value: decimal digits in variant 0, a
// binary integer in the others.
int readStatisticOctets(mcTParseContext* ctx, int32_t length, uint32_t* value) {
    if (ctx->variant != 0) return mcBerGetUnsigned(ctx, length, value);
    if (length == 0) return mcBerFail(ctx, "Illegal StatisticParm Value");
    uint64_t sum = 0;
    for (int32_t i = 0; i < length; ++i) {
        const char ch = ctx->pos[i];
        if (ch < '0' || ch > '9') return mcBerFail(ctx, "Illegal StatisticParm Value");
        sum = sum * 10 + static_cast<uint64_t>(ch - '0');
        if (sum > UINT32_MAX) return mcBerFail(ctx, mcBerMsgRange);
    }
    *value = static_cast<uint32_t>(sum);
    ctx->pos += length;
    return 1;
}

// statValue (Value): one octet string, or none (then no value).
int readStatisticValue(mcTParseContext* ctx, int32_t length, mcTstatisticsParm* parm) {
    parm->valueKind = mcStatNoValue;
    parm->value.unsignedValue = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsPrimitive(h) || h.tag != mcBerTagOctetString) return mcBerFail(ctx, "Illegal StatisticParm Value");
    if (!readStatisticOctets(ctx, h.length, &parm->value.unsignedValue)) return 0;
    parm->valueKind = mcStatUnsigned;
    // The record holds one value: a second one is refused, not dropped.
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (!c.ended) return mcBerFail(ctx, "Illegal StatisticParm Value");
    return mcBerClose(ctx, &c);
}

int readStatisticsParameter(mcTParseContext* ctx, int32_t length, mcTstatisticsParm* parm) {
    parm->packageId = mcDictUnknown;
    parm->itemId = mcDictUnknown;
    parm->valueKind = mcStatNoValue;
    parm->value.unsignedValue = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal StatisticParm Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal StatisticParm name TAG");
    uint32_t valueType;
    if (!mcBerReadPkgdName(ctx, h.length, 1, &parm->packageId, &parm->itemId, &valueType)) return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal StatisticParm Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal StatisticParm name TAG");
    if (!readStatisticValue(ctx, h.length, parm)) return 0;
    return mcBerClose(ctx, &c);
}

// ---- audit return parameters -------------------------------------------------------

constexpr int kEmptyDescriptorsTag = 11;

// Whether an item is among the audit items the list holds already.
bool holdsAuditItem(const mcTauditReturnList* list, uint32_t item) {
    for (uint32_t i = 0; i < list->count; ++i)
        if (list->items[i]->parameterKind == mcArAuditItem && list->items[i]->auditItem == item) return true;
    return false;
}

// emptyDescriptors: an audit descriptor whose items become return
// parameters of kind mcArAuditItem, the first in parm, the others in new
// records. 1 with *used 0 when it names no item (parm is then not used).
// The items of all such elements are written back as one token, so an item
// an earlier element named is refused rather than lost.
int readEmptyDescriptors(mcTParseContext* ctx, int32_t length, mcTauditReturnParameter* parm,
                         mcTauditReturnList* list, int* used) {
    mcTauditDescriptor audit;
    audit.count = 0;
    auto* const start = ctx->pos;
    if (!mcBerReadAuditDescriptor(ctx, length, &audit)) return 0;
    *used = audit.count > 0;
    if (audit.count == 0) return 1;
    for (uint32_t i = 0; i < audit.count; ++i)
        if (holdsAuditItem(list, audit.items[i])) {
            ctx->pos = start;
            return mcBerFail(ctx, "Repeated audit item");
        }
    parm->parameterKind = mcArAuditItem;
    parm->auditItem = audit.items[0];
    for (uint32_t i = 1; i < audit.count; ++i) {
        mcTauditReturnParameter* more =
            mcTakeLinkedRecord(ctx, ctx->pos, list->items, list->count, mcMaxAuditReturns,
                               "To Many audit return parameters", "No more auditReturnParameter bufs");
        if (more == nullptr) return 0;
        more->parameterKind = mcArAuditItem;
        more->auditItem = audit.items[i];
    }
    return 1;
}

// A digit map descriptor in a record of pool 9, given back when it cannot be read.
int readPooledDigitMap(mcTParseContext* ctx, int32_t length, mcTdigitMapDescriptor** slot) {
    *slot = mcTakeRecordAt<mcTdigitMapDescriptor>(ctx, ctx->pos, "No available DigitMaps");
    if (*slot == nullptr) return 0;
    if (mcBerReadDigitMapDescriptor(ctx, length, *slot)) return 1;
    mcCPools::Release(mcPoolOf<mcTdigitMapDescriptor>, *slot, 1);
    *slot = nullptr;
    return 0;
}

// One AuditReturnParameter (tag 0 to 10) into parm. Each kind is stored,
// with an empty count, before its reader runs, so that the record is
// released correctly after any failure.
int readAuditReturnParameter(mcTParseContext* ctx, const mcTBerHeader& h, mcTauditReturnParameter* p,
                             uint32_t* classHint) {
    switch (h.tag) {
    case 0: p->parameterKind = mcArError; return mcBerReadErrorDescriptor(ctx, h.length, &p->errorDescriptor);
    case 1:
        p->parameterKind = mcArMedia;
        p->media.count = 0;
        return mcBerReadMediaDescriptor(ctx, h.length, &p->media, classHint);
    case 2: p->parameterKind = mcArModem; return mcBerReadModemDescriptor(ctx, h.length, &p->modem);
    case 3: p->parameterKind = mcArMux; return mcBerReadMuxDescriptor(ctx, h.length, &p->mux);
    case 4:
        p->parameterKind = mcArEvents;
        p->events.count = 0;
        return mcBerReadEventsDescriptor(ctx, h.length, 0, &p->events);
    case 5:
        p->parameterKind = mcArEventBuffer;
        p->eventBuffer.count = 0;
        return mcBerReadEventBufferDescriptor(ctx, h.length, &p->eventBuffer);
    case 6:
        p->parameterKind = mcArSignals;
        p->signals.count = 0;
        return mcBerReadSignalsDescriptor(ctx, h.length, &p->signals);
    case 7:
        p->parameterKind = mcArDigitMap;
        p->digitMap = nullptr;
        return readPooledDigitMap(ctx, h.length, &p->digitMap);
    case 8:
        p->parameterKind = mcArObservedEvents;
        p->observedEvents.count = 0;
        return mcBerReadObservedEventsDescriptor(ctx, h.length, &p->observedEvents);
    case 9:
        p->parameterKind = mcArStatistics;
        p->statistics.count = 0;
        return mcBerReadStatisticsDescriptor(ctx, h.length, &p->statistics);
    default:
        p->parameterKind = mcArPackages;
        p->packages.count = 0;
        return mcBerReadPackagesDescriptor(ctx, h.length, &p->packages);
    }
}

// Reads the list; on failure the caller gives its records back.
int readTerminationAuditList(mcTParseContext* ctx, int32_t length, mcTauditReturnList* list, uint32_t* classHint) {
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal EventBuffer form ");
        // A parameter this reader does not know is passed over.
        if (h.tag > kEmptyDescriptorsTag) {
            if (!mcBerSkip(ctx, h.length)) return 0;
            return 1;
        }
        const uint32_t index = list->count;
        mcTauditReturnParameter* p =
            mcTakeLinkedRecord(ctx, ctx->pos, list->items, list->count, mcMaxAuditReturns,
                               "To Many audit return parameters", "No more auditReturnParameter bufs");
        if (p == nullptr) return 0;
        p->parameterKind = mcArError;
        if (h.tag != kEmptyDescriptorsTag) {
            if (!readAuditReturnParameter(ctx, h, p, classHint)) return 0;
            return 1;
        }
        int used;
        if (!readEmptyDescriptors(ctx, h.length, p, list, &used)) return 0;
        if (!used) {
            // No item named: the parameter has nothing to hold.
            mcReleaseAuditReturnParameter(p);
            list->count = index;
        }
        return 1;
    });
}

}  // namespace

int mcBerReadAuditDescriptor(mcTParseContext* ctx, int32_t length, mcTauditDescriptor* audit) {
    audit->count = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal AuditDesc Item form");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal AuditDesc TAG");
    if (!readAuditToken(ctx, h.length, audit)) return 0;
    return mcBerClose(ctx, &c);
}

int mcBerReadTerminationAudit(mcTParseContext* ctx, int32_t length, mcTauditReturnList* list, uint32_t* classHint) {
    list->count = 0;
    if (readTerminationAuditList(ctx, length, list, classHint)) return 1;
    for (uint32_t i = 0; i < list->count; ++i) mcReleaseAuditReturnParameter(list->items[i]);
    list->count = 0;
    return 0;
}

int mcBerReadAuditReply(mcTParseContext* ctx, int32_t length, mcTauditReply* reply) {
    reply->resultKind = mcAuditResultContext;
    reply->contextResult.contextResultKind = mcAuditContextTermIds;
    reply->contextResult.termIds.terminationIdCount = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal AuditReply Item ");
    if (h.tag == 0) {
        mcTauditTerminationIds& ids = reply->contextResult.termIds;
        if (!mcBerReadTerminationIdList(ctx, h.length, ids.terminationIds, &ids.terminationIdCount,
                                        mcMaxAuditTerminationIds))
            return 0;
    } else if (h.tag == 1) {
        reply->contextResult.contextResultKind = mcAuditContextError;
        if (!mcBerReadErrorDescriptor(ctx, h.length, &reply->contextResult.errorDescriptor)) return 0;
    } else if (h.tag == 2) {
        mcTauditTerminationResult& result = reply->terminationResult;
        reply->resultKind = mcAuditResultTermination;
        result.auditReturn.count = 0;
        mcTBerContent r;
        mcBerOpen(ctx, h.length, &r);
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal auditResult Item ");
        if (h.tag != 0) return mcBerFail(ctx, "Illegal auditResult TAG");
        if (!mcBerReadTerminationId(ctx, h.length, &result.terminationId)) return 0;
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal auditResult Item ");
        if (h.tag != 1) return mcBerFail(ctx, "Illegal auditResult TAG");
        uint32_t unusedHint = 0;
        if (!mcBerReadTerminationAudit(ctx, h.length, &result.auditReturn, &unusedHint)) return 0;
        if (!mcBerClose(ctx, &r)) return 0;
    } else {
        return mcBerFail(ctx, "Illegal auditReply TAG");
    }
    return mcBerClose(ctx, &c);
}

int mcBerReadPackagesDescriptor(mcTParseContext* ctx, int32_t length, mcTpackagesDescriptor* packages) {
    packages->count = 0;
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal PackagesDescriptor form ");
        if (!isListItem(h)) return mcBerFail(ctx, "Illegal PackagesDesc TAG");
        if (packages->count == mcMaxPackages) return mcBerFail(ctx, "Too much packages items");
        if (!readPackagesItem(ctx, h.length, &packages->items[packages->count])) return 0;
        ++packages->count;
        return 1;
    });
}

int mcBerReadStatisticsDescriptor(mcTParseContext* ctx, int32_t length, mcTstatisticsDescriptor* statistics) {
    statistics->count = 0;
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal StatisticsDescriptor form ");
        if (!isListItem(h)) return mcBerFail(ctx, "Illegal Statistics Descriptor TAG");
        if (statistics->count == mcMaxStatistics) return mcBerFail(ctx, "Too much statistics items");
        if (!readStatisticsParameter(ctx, h.length, &statistics->items[statistics->count])) return 0;
        ++statistics->count;
        return 1;
    });
}

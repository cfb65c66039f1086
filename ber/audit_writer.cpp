// Binary writers of audits: the audit descriptor's token, audit replies
// with their termination audits and return parameters, and the statistics
// and packages descriptors.

#include "ber/ber_writers.h"
#include "config/dictionary.h"

namespace {

// Class argument for the elements below that are written straight from octets or integers; the
// constructed ones go through mcBerPutContext, which takes just the tag number.
constexpr int kContext = mcBerClsContext;

// Bit of each audit item code in the 16-bit token (0 = most significant).
constexpr int kAuditBit[] = {0, 1, 2, 4, 9, 5, 6, 3, 7, 8};
// Taken from the table's own size, ten entries, so an item code that passes the test in
// writeAuditToken is a valid index into kAuditBit. A new item code needs its bit added to the
// table.
constexpr uint32_t kAuditItems = sizeof kAuditBit / sizeof kAuditBit[0];

// The AuditDescriptor's token from count item codes.
int writeAuditToken(const uint32_t* items, uint32_t count, mcTSynthContext* ctx) {
    uint32_t mask = 0;
    // Highest bit number set so far, which decides how many data octets are sent; -1 means that no
    // item was given.
    int lastBit = -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (items[i] >= kAuditItems) return mcBerEncodeFail(ctx, "Illegal audit item");
        const int bit = kAuditBit[items[i]];
        mask |= 0x8000u >> bit;
        if (bit > lastBit) lastBit = bit;
    }
    // Room for the unused-bits octet and two data octets. The largest bit number in kAuditBit is
    // 9, so a third data octet is never needed.
    uint8_t octets[3];
    int n = 0;
    if (lastBit < 0) {
        // No item: a BIT STRING without data octets, whose unused-bits
        // octet is 0 (X.690 allows no other value there).
        octets[n++] = 0;
    } else {
        // Counted over the full 16 bits. At 8 or more the whole second octet is unused and is left
        // out, and the count then refers to the first octet alone: lastBit 4 gives 11, sent as 3.
        // Code 9 sets bit 8, which gives 7 and the content 07 00 80.
        const int unused = 15 - lastBit;
        if (unused >= 8) {
            octets[n++] = static_cast<uint8_t>(unused - 8);
            octets[n++] = static_cast<uint8_t>(mask >> 8);
        } else {
            octets[n++] = static_cast<uint8_t>(unused);
            octets[n++] = static_cast<uint8_t>(mask >> 8);
            octets[n++] = static_cast<uint8_t>(mask & 0xFF);
        }
    }
    return mcBerPutOctetsElement(ctx, kContext, 0, octets, n);
}

int writeReturnParameter(const mcTauditReturnParameter* parm, mcTSynthContext* ctx);

// The raw kinds: a 16-bit octet count, most significant first, then
// four-octet names. Each name gives a ten-octet element.
int rawNames(const mcTauditReturnParameter* parm, mcTSynthContext* ctx, int* count) {
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(parm->rawText);
    const int octets = raw[0] << 8 | raw[1];
    // A count that is not a multiple of four would end inside a name. The upper bound takes off
    // the two count octets, so the last name read at offset 2 + 4 * i still ends within rawText.
    if (octets % 4 != 0 || octets > mcRawTextSize - 2)
        return mcBerEncodeFail(ctx, "Illegal audit return names");
    *count = octets / 4;
    return 1;
}

// Each name becomes a [0] element of its own, directly in the enclosing content, holding the four
// name octets as [0] and a [6] without content. A count of zero writes nothing and still succeeds.
int writeSignalNames(const mcTauditReturnParameter* parm, mcTSynthContext* ctx) {
    int count = 0;
    if (!rawNames(parm, ctx, &count)) return 0;
    for (int i = 0; i < count; ++i) {
        const char* name = parm->rawText + 2 + 4 * i;
        // The callbacks return 1 for success, so the one for [6] writes nothing and returns 1;
        // returning 0 would make the whole name count as failed.
        if (!mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return mcBerPutOctetsElement(c, kContext, 0, name, 4) &&
                       mcBerPutContext(c, 6, [](mcTSynthContext*) { return 1; });
            }))
            return 0;
    }
    return 1;
}

// Unlike the signal names, all event names share one [1] element, inside which each is a SEQUENCE
// of the four name octets as [0] and a [3] without content. The [1] is put even when the count is
// zero.
int writeEventNames(const mcTauditReturnParameter* parm, mcTSynthContext* ctx) {
    int count = 0;
    if (!rawNames(parm, ctx, &count)) return 0;
    return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
        for (int i = 0; i < count; ++i) {
            const char* name = parm->rawText + 2 + 4 * i;
            if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                    return mcBerPutOctetsElement(cc, kContext, 0, name, 4) &&
                           mcBerPutContext(cc, 3, [](mcTSynthContext*) { return 1; });
                }))
                return 0;
        }
        return 1;
    });
}

// The AuditReturnParameter CHOICE element of one parameter (not an audit item).
int writeReturnParameter(const mcTauditReturnParameter* parm, mcTSynthContext* ctx) {
    // Wraps the content that write produces in the context tag of the chosen alternative. The tag
    // numbers don't follow the order of the cases, so each case pairs its tag with the matching
    // content writer.
    auto element = [&](int tag, auto write) {
        return mcBerPutContext(ctx, tag, [&](mcTSynthContext* c) { return write(c); });
    };
    switch (parm->parameterKind) {
        case mcArMedia:
            return element(1, [&](mcTSynthContext* c) { return mcBerWriteMediaDescriptor(&parm->media, c); });
        case mcArModem:
            return element(2, [&](mcTSynthContext* c) { return mcBerWriteModemDescriptor(&parm->modem, c); });
        case mcArMux:
            return element(3, [&](mcTSynthContext* c) { return mcBerWriteMuxDescriptor(&parm->mux, c); });
        case mcArEvents:
            return element(4, [&](mcTSynthContext* c) { return mcBerWriteEventsDescriptor(&parm->events, c); });
        case mcArSignals:
            return element(6, [&](mcTSynthContext* c) { return mcBerWriteSignalsDescriptor(&parm->signals, c); });
        case mcArDigitMap:
            return element(7, [&](mcTSynthContext* c) { return mcBerWriteDigitMapDescriptor(parm->digitMap, c); });
        case mcArObservedEvents:
            return element(8, [&](mcTSynthContext* c) {
                return mcBerWriteObservedEventsDescriptor(&parm->observedEvents, c);
            });
        case mcArEventBuffer:
            return element(5, [&](mcTSynthContext* c) {
                return mcBerWriteEventBufferDescriptor(&parm->eventBuffer, c);
            });
        case mcArStatistics:
            return element(9, [&](mcTSynthContext* c) {
                return mcBerWriteStatisticsDescriptor(&parm->statistics, c);
            });
        case mcArPackages:
            return element(10, [&](mcTSynthContext* c) {
                return mcBerWritePackagesDescriptor(&parm->packages, c);
            });
        case mcArError:
            return element(0, [&](mcTSynthContext* c) {
                return mcBerWriteErrorDescriptor(&parm->errorDescriptor, c);
            });
        // The raw name kinds reuse tags 6 and 4 of the structured signals and events, so on the
        // wire only the content differs, not the alternative.
        case mcArSignalsText:
            return element(6, [&](mcTSynthContext* c) { return writeSignalNames(parm, c); });
        case mcArEventsText:
            return element(4, [&](mcTSynthContext* c) { return writeEventNames(parm, c); });
        default:
            // Audit items are gathered by the termination audit; other kinds
            // have no element.
            return mcBerEncodeFail(ctx, "Illegal auditReturnParameter");
    }
}

}  // namespace

int mcBerWriteAuditDescriptor(const mcTauditDescriptor* audit, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, audit->count, mcMaxAuditItems, "To Many audit items")) return 0;
    return writeAuditToken(audit->items, audit->count, ctx);
}

// Works in two stages: parameters with content are written in list order as they are met, while
// audit items are only collected and go out together at the end as one [11]. For the list item 0,
// media, item 3 the output is [1] with the media, then [11] with the token 03 88.
int mcBerWriteTerminationAudit(const mcTauditReturnList* list, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, list->count, mcMaxAuditReturns, "To Many audit return parameters"))
        return 0;
    // Sized for the case in which every parameter is an audit item; the count check above keeps
    // itemCount within it.
    uint32_t items[mcMaxAuditReturns];
    uint32_t itemCount = 0;
    for (uint32_t i = 0; i < list->count; ++i) {
        const mcTauditReturnParameter* parm = list->items[i];
        if (!mcBerCheckRecord(ctx, parm)) return 0;
        if (parm->parameterKind == mcArAuditItem) {
            items[itemCount++] = parm->auditItem;
            continue;
        }
        if (!writeReturnParameter(parm, ctx)) return 0;
    }
    // Without audit items the [11] element is left out entirely, rather than sent with an empty
    // token.
    if (itemCount == 0) return 1;
    // One token holds each item once: more than ten cannot be told apart.
    if (itemCount > mcMaxAuditItems) return mcBerEncodeFail(ctx, "To Many audit items");
    return mcBerPutContext(ctx, 11, [&](mcTSynthContext* c) {
        return writeAuditToken(items, itemCount, c);
    });
}

// A termination result becomes [2] holding the identifier as [0] and its audit as [1]. A context
// result becomes [0] with a list of termination identifiers or [1] with an error. The kind fields
// decide which part of the record is read, so they must match what was filled in.
int mcBerWriteAuditReply(const mcTauditReply* reply, mcTSynthContext* ctx) {
    if (reply->resultKind == mcAuditResultTermination) {
        const mcTauditTerminationResult& result = reply->terminationResult;
        return mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
            return mcBerPutContext(c, 0,
                                   [&](mcTSynthContext* cc) {
                                       return mcBerWriteTerminationIdContent(&result.terminationId, cc);
                                   }) &&
                   mcBerPutContext(c, 1, [&](mcTSynthContext* cc) {
                       return mcBerWriteTerminationAudit(&result.auditReturn, cc);
                   });
        });
    }
    if (reply->resultKind != mcAuditResultContext)
        return mcBerEncodeFail(ctx, "Illegal auditReply TAG");
    const mcTauditContextResult& result = reply->contextResult;
    switch (result.contextResultKind) {
        case mcAuditContextTermIds:
            // Checked before the [0] element is begun, so that a count past the array's capacity
            // never reaches the list writer.
            if (!mcBerCheckCount(ctx, result.termIds.terminationIdCount, mcMaxAuditTerminationIds,
                                 "Too many termination IDs"))
                return 0;
            return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return mcBerWriteTerminationIdList(result.termIds.terminationIds,
                                                   result.termIds.terminationIdCount, c);
            });
        case mcAuditContextError:
            return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return mcBerWriteErrorDescriptor(&result.errorDescriptor, c);
            });
        default:
            // An empty AuditReply is not read back.
            return mcBerEncodeFail(ctx, "Illegal auditReply TAG");
    }
}

// ---- statistics and packages ---------------------------------------------------------

int mcBerWriteStatisticsDescriptor(const mcTstatisticsDescriptor* statistics,
                                   mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, statistics->count, mcMaxStatistics, "Too much statistics items"))
        return 0;
    // Items are checked one by one just before each is written, so a refused value fails the
    // descriptor after the items before it have already been put.
    for (uint32_t i = 0; i < statistics->count; ++i) {
        const mcTstatisticsParm& item = statistics->items[i];
        // The wire carries an unsigned number: a negative or a float value
        // would be read back as another number.
        if (item.valueKind == mcStatFloat ||
            (item.valueKind == mcStatSigned && item.value.signedValue < 0) ||
            item.valueKind > mcStatFloat)
            return mcBerEncodeFail(ctx, "Illegal statistics value");
        if (!mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
                if (!mcBerWritePkgdNameElement(0, item.packageId, item.itemId, mcItemStatistic, c))
                    return 0;
                // A statistic without a value is a SEQUENCE with only its name; the [1] element is
                // absent, not empty.
                if (item.valueKind == mcStatNoValue) return 1;
                return mcBerPutContext(c, 1, [&](mcTSynthContext* cc) {
                    // Signed values are read through unsignedValue too, which works because
                    // negative ones were refused above. The default variant sends decimal text, so
                    // 300 becomes the three characters 300; the other variants send the number
                    // itself in the OCTET STRING.
                    const uint32_t value = item.value.unsignedValue;
                    if (cc->variant != mcVariantDefault)
                        return mcBerPutUnsignedElement(cc, mcBerClsUniversal, mcBerUniOctetString,
                                                       value, -1);
                    char digits[mcFormatUnsignedSize];
                    const int n = mcFormatUnsigned(digits, 'd', value);
                    return mcBerPutOctetsElement(cc, mcBerClsUniversal, mcBerUniOctetString, digits,
                                                 n);
                });
            }))
            return 0;
    }
    return 1;
}

// Writes each package as a SEQUENCE of its two-octet binary identifier as [0] and its version as
// [1]. A package whose identifier has no binary form in the dictionary fails the whole descriptor,
// as does a version above 99.
int mcBerWritePackagesDescriptor(const mcTpackagesDescriptor* packages, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, packages->count, mcMaxPackages, "Too much packages items")) return 0;
    for (uint32_t i = 0; i < packages->count; ++i) {
        const mcTpackagesItem& item = packages->items[i];
        const uint16_t binaryId = mcPackageBinaryId(item.packageId);
        if (binaryId == mcDictNoBinaryId) return mcBerEncodeFail(ctx, "Failed translating PkgdName");
        if (item.version > 99) return mcBerEncodeFail(ctx, "Illegal package version");
        // Most significant octet first, whatever the byte order of the machine: 0x0102 is sent as
        // 01 02.
        const char name[2] = {static_cast<char>(binaryId >> 8), static_cast<char>(binaryId & 0xFF)};
        if (!mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
                return mcBerPutOctetsElement(c, kContext, 0, name, 2) &&
                       mcBerPutUnsigned16Element(c, kContext, 1, item.version);
            }))
            return 0;
    }
    return 1;
}

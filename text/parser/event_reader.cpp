// Events, event buffers, observed events, signals and digit maps of the text
// encoding.

#include <cstring>
#include <iterator>

#include "codec/records.h"
#include "config/dictionary.h"
#include "model/record_pools.h"
#include "text/keywords.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"

namespace {

bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }

bool isAlpha(char c) { return mcRdIs(c, MC_CC_ALPHA); }
bool isNameChar(char c) { return mcRdIs(c, MC_CC_ALPHA | MC_CC_DIGIT) || c == '_'; }

// Returns 0 when p does not stand on a name character. The scan has no limit of its own: it relies
// on the text holding some character outside the class after the name. Callers compare the length
// with their own limits afterwards.
int nameLength(const char* p) {
    int n = 0;
    while (isNameChar(p[n])) ++n;
    return n;
}

// Length of the keyword the text continues with (long form first), provided
// the character after it is not a letter (nor "/" when slashEnds is false);
// 0 otherwise.
int delimitedKeyword(const char* p, const mcTKeyword& keyword, bool slashEnds) {
    const auto delimited = [&](int n) {
        return (isAlpha(p[n]) || (!slashEnds && p[n] == '/')) ? 0 : n;
    };
    if (const int n = mcLongFormAt(p, keyword)) return delimited(n);
    if (const int n = mcShortFormAt(p, keyword)) return delimited(n);
    return 0;
}

// Name of an event or signal parameter, the length characters at name,
// looked up among the parameters of its owner; names of 64 or more
// characters are never found.
int lookUpParameter(const char* name, uint16_t ownerPackage, uint16_t ownerItem, int32_t kind,
                    int length, uint16_t* parmId, int32_t* valueMode) {
    // The name points into the message text and has no terminating zero, so its length has to
    // travel with it to the dictionary lookup.
    if (length >= 64) return 0;
    return mcFindParmByName(ownerPackage, ownerItem, name, length, kind, parmId, valueMode);
}

// Declared ahead: an event's parameters may embed events.
char* readRequestedEvent(mcTParseContext* ctx, char* p, mcTrequestedEvent* event, int level);

// ---- event parameters ----------------------------------------------------------

// A parameter named in the dictionary entry of its owner (an event or a
// signal of ownerKind) and its value, into other; *kind receives otherKind
// once the name is found. notAlpha and unknown are the owner's reports.
template <typename Other>
char* readNamedParm(mcTParseContext* ctx, char* p, uint16_t ownerPackage, uint16_t ownerItem,
                    int32_t ownerKind, Other* other, uint32_t* kind, uint32_t otherKind,
                    const char* notAlpha, const char* unknown) {
    // Both failures here leave *kind as the caller set it, so a record whose name is not
    // recognized still counts as one without pooled content.
    if (!isAlpha(*p)) return mcFailAt(ctx, p, notAlpha);
    const int n = nameLength(p);
    uint16_t parmId = 0;
    int32_t valueMode = 0;
    if (!lookUpParameter(p, ownerPackage, ownerItem, ownerKind, n, &parmId, &valueMode))
        return mcFailAt(ctx, p, unknown);
    // The value type is cleared and the id stored before *kind announces this member. If reading
    // the value then fails, the release of the attached record meets initialized fields instead of
    // whatever the record held before.
    other->value.valueType = 0;
    other->parmId = parmId;
    *kind = otherKind;
    // The value begins directly after the name, at p + n. valueMode comes from the dictionary
    // entry just found and tells the value reader which type to expect.
    return mcReadParmValueFrom(ctx, p + n, &other->value, valueMode);
}

// Any other event parameter: a name of the event's dictionary entry and its
// value.
char* readOtherEventParm(mcTParseContext* ctx, char* p, const mcTrequestedEvent* event,
                         mcTeventParameter* parm) {
    return readNamedParm(ctx, p, event->packageId, event->eventId, mcItemEvent, &parm->other,
                         &parm->eventParmKind, mcEvParmOther, "Name should start with alpha",
                         "Unknown event parameter");
}

// "EMBED" "{" signals [, events] or events "}", the keyword read.
char* readEmbed(mcTParseContext* ctx, char* p, mcTeventParameter* parm, int level) {
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    // The first letter alone chooses the branch: "S" means signals, and anything else goes to the
    // events reader, which reports the text if it does not start with an events keyword.
    if (mcFold(*p) != 'S') {
        // Embedding ends here at the second level. Events inside an EMBED are read with
        // mcEventLevelEmbedded, and at that level neither this branch nor the signals-only one
        // reads further events, which also bounds the recursion through readRequestedEvent.
        if (level == mcEventLevelEmbedded) return mcFailAt(ctx, p, "Third Embed not allowed");
        mcTeventsDescriptor& events = parm->embedEvents;
        // The count is zeroed before the kind is set, so the record describes an empty list from
        // the moment it names embedded events. Events read before a failure then remain reachable
        // through parm.
        events.count = 0;
        parm->eventParmKind = mcEvParmEmbedEvents;
        if (!(p = mcReadEventsDescriptorItemsFrom(ctx, p, &events.requestId, &events.count,
                                                  events.events, mcMaxEvents, 0,
                                                  mcEventLevelEmbedded)))
            return nullptr;
    } else if (level == mcEventLevelEmbedded) {
        // An event that is itself embedded may still carry signals, but in the member without room
        // for events. A top-level event uses embedSignals instead, even when no events follow its
        // signals.
        mcTsignalsDescriptor& signals = parm->embedSignalsOnly;
        signals.count = 0;
        parm->eventParmKind = mcEvParmEmbedSignalsOnly;
        if (!(p = mcReadSignalsDescriptorItemsFrom(ctx, p, &signals.count, signals.items,
                                                   mcMaxSignals, 0)) ||
            !(p = mcSkipSeparatorsFrom(ctx, p, 0)))
            return nullptr;
        // A comma at this point would introduce events one level too deep. It is caught here to
        // give the specific report rather than a complaint about a missing "}".
        if (*p == ',') return mcFailAt(ctx, p, "Third Embed not allowed");
    } else {
        // All counts and the flag are reset before the kind is set, because the signals reader can
        // fail at once and the record is already attached to its event.
        mcTembeddedSignals& embed = parm->embedSignals;
        embed.signals.count = 0;
        embed.hasEvents = 0;
        embed.events.count = 0;
        parm->eventParmKind = mcEvParmEmbedSignals;
        if (!(p = mcReadSignalsDescriptorItemsFrom(ctx, p, &embed.signals.count,
                                                   embed.signals.items, mcMaxSignals, 0)) ||
            !(p = mcSkipSeparatorsFrom(ctx, p, 0)))
            return nullptr;
        // The comma decides whether events follow. Without it hasEvents stays 0 and the embedded
        // events list stays empty.
        if (*p == ',') {
            if (!(p = mcExpectCharFrom(ctx, p, ',', 0))) return nullptr;
            embed.hasEvents = 1;  // before reading, so the events already read are found
            if (!(p = mcReadEventsDescriptorItemsFrom(ctx, p, &embed.events.requestId,
                                                      &embed.events.count, embed.events.events,
                                                      mcMaxEvents, 0, mcEventLevelEmbedded)))
                return nullptr;
        }
    }
    // All three branches meet here, so each must leave p where the closing brace of the EMBED is
    // expected.
    return mcExpectCharFrom(ctx, p, '}', 0);
}

// An embedded digit map in a record taken from the pool, which goes back at
// once when the digit map fails.
char* readEventDigitMap(mcTParseContext* ctx, char* p, mcTeventParameter* parm) {
    auto* map = mcTakeRecordAt<mcTdigitMapDescriptor>(ctx, p, "No more digitMap buffers");
    if (!map) return nullptr;
    if (!(p = mcReadDigitMapDescriptorFrom(ctx, p, map, 1, 0))) {
        mcGiveBackRecord(map);
        return nullptr;
    }
    parm->digitMap = map;
    parm->eventParmKind = mcEvParmDigitMap;
    return p;
}

// One event parameter at the event's nesting level. parm holds nothing
// pooled (keep-active) until its kind is known.
char* readEventParameter(mcTParseContext* ctx, char* p, const mcTrequestedEvent* event,
                         mcTeventParameter* parm, int level) {
    const bool inBuffer = level == mcEventLevelBuffer;
    int n = 0;
    switch (mcFold(*p)) {
    case 'D':
        if (!inBuffer && (n = delimitedKeyword(p, mcKwDigitMap, true)))
            return readEventDigitMap(ctx, p + n, parm);
        break;
    case 'E':
        if (!inBuffer && (n = delimitedKeyword(p, mcKwEmbed, true))) {
            // Only an EMBED followed by "{" is the keyword; the separators
            // before it are skipped (lines counted) on a copy of the context.
            mcTParseContext ahead = *ctx;
            ahead.pos = p + n;
            mcSkipSeparators(&ahead, 1);
            if (*ahead.pos == '{') {
                *ctx = ahead;
                return readEmbed(ctx, ahead.pos, parm, level);
            }
        }
        break;
    case 'K':
        if (!inBuffer && (n = delimitedKeyword(p, mcKwKeepAlive, true))) {
            parm->eventParmKind = mcEvParmKeepActive;
            return p + n;
        }
        break;
    case 'S':
        if ((n = delimitedKeyword(p, mcKwStream, true))) {
            parm->eventParmKind = mcEvParmStream;
            return mcReadStreamNumberFrom(ctx, p + n, &parm->streamId);
        }
        break;
    default: break;
    }
    return readOtherEventParm(ctx, p, event, parm);
}

// "{" parameters "}" of a requested or observed event; each parameter is
// attached and counted before readParm(position, parameter) reads it.
template <typename ReadParm>
char* readEventParameters(mcTParseContext* ctx, char* p, mcTrequestedEvent* event,
                          ReadParm readParm) {
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        mcTeventParameter* parm =
            mcTakeLinkedRecord(ctx, q, event->parameters, event->parameterCount, mcMaxEventParameters,
                               "Too many event parameters", "No more EventParameter buffers");
        if (!parm) return nullptr;
        parm->eventParmKind = mcEvParmKeepActive;
        if (!(q = readParm(q, parm))) return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// Requested events separated by "," up to the closing brace, each in a record
// taken from the pool; a failing event goes back at once with its contents.
char* readEventList(mcTParseContext* ctx, char* p, uint32_t* count, mcTrequestedEvent** events,
                    int capacity, int level, const char* tooMany, const char* noBuffer) {
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (*count == static_cast<uint32_t>(capacity)) return mcFailAt(ctx, q, tooMany);
        auto* event = mcTakeRecordAt<mcTrequestedEvent>(ctx, q, noBuffer);
        if (!event) return nullptr;
        if (!(q = readRequestedEvent(ctx, q, event, level))) {
            mcReleaseRequestedEvent(event);
            return nullptr;
        }
        events[(*count)++] = event;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// Name and optional { event parameters } of a requested event.
char* readRequestedEvent(mcTParseContext* ctx, char* p, mcTrequestedEvent* event, int level) {
    // This must come before the name is read: the caller releases the event after any failure, and
    // the release relies on the parameter count.
    event->parameterCount = 0;
    if (!(p = mcReadPkgdNameFrom(ctx, p, mcItemEvent, &event->packageId, &event->eventId)))
        return nullptr;
    // The name reader has already skipped the separators, so the brace can be tested directly. An
    // event without braces is complete with no parameters.
    if (*p != '{') return p;
    return readEventParameters(ctx, p, event,
                               [ctx, event, level](char* q, mcTeventParameter* parm) {
                                   return readEventParameter(ctx, q, event, parm, level);
                               });
}

// Request identifier of an events or observed events descriptor: "*", or a
// decimal number ("." among its digits ignored) of 32 bits other than the one
// the record holds for "*", which is refused at its first digit as a number
// beyond 32 bits is.
char* readRequestId(mcTParseContext* ctx, char* p, uint32_t* requestId) {
    if (*p == '*') {
        *requestId = mcRequestIdAll;
        return p + 1;
    }
    if (!isDigit(*p)) return mcFailAt(ctx, p, "Non-digit value");
    char* const digits = p;
    uint32_t id;
    if (!(p = mcReadBoundedDecimalFrom(ctx, p, &id, "RequestID out of range"))) return nullptr;
    if (id == mcRequestIdAll) return mcFailAt(ctx, digits, "RequestID out of range");
    *requestId = id;
    return p;
}

}  // namespace

char* mcReadEventsDescriptorItemsFrom(mcTParseContext* ctx, char* p, uint32_t* requestId,
                                      uint32_t* count, mcTrequestedEvent** events, int capacity,
                                      int keywordRead, int level) {
    *count = 0;
    *requestId = 0;
    if (!keywordRead) {
        const int n = mcKeywordAt(p, mcKwEvents);
        if (n == 0) return mcFailAt(ctx, p, "Unknown token");
        p += n;
    }
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p != '=') return p;
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0)) || !(p = readRequestId(ctx, p, requestId)) ||
        !(p = mcExpectCharFrom(ctx, p, '{', 0)))
        return nullptr;
    return readEventList(ctx, p, count, events, capacity, level, "To Many events",
                         "No more RequestedEvent buffers");
}

char* mcReadEventBufferDescriptorItemsFrom(mcTParseContext* ctx, char* p, uint32_t* count,
                                           mcTrequestedEvent** events, int capacity,
                                           int keywordRead) {
    *count = 0;
    if (!keywordRead && !(p = mcRdKeywordFrom(ctx, p, mcKwEventBuffer, "Unknown token"))) return nullptr;
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p != '{') return p;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return readEventList(ctx, p, count, events, capacity, mcEventLevelBuffer,
                         "To Many observed events", "No more requestedEvent buffers");
}

namespace {

// ---- observed events -------------------------------------------------------------

// Exactly eight digits.
char* readEightDigits(mcTParseContext* ctx, char* p, uint32_t* value) {
    // Eight digits give at most 99999999, which fits 32 bits, so no overflow test is needed. The
    // digits are kept as one plain number: the time "12304550" becomes 12304550. *value is written
    // only when all eight have been read.
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i, ++p) {
        if (!isDigit(*p)) return mcFailAt(ctx, p, "Non-Digit in time stamp");
        v = v * 10 + static_cast<uint32_t>(*p - '0');
    }
    *value = v;
    return p;
}

// Time stamp "yyyymmddThhmmsshh" and the ":" after it.
char* readTimestamp(mcTParseContext* ctx, char* p, mcTobservedEvent* item) {
    // The date, the "T" and the time must follow each other without separators. They may appear
    // only after the last digit, before the ":".
    if (!(p = readEightDigits(ctx, p, &item->timestampDate))) return nullptr;
    if (mcFold(*p) != 'T') return mcFailAt(ctx, p, "Missing T in time stamp");
    if (!(p = readEightDigits(ctx, p + 1, &item->timestampTime)) ||
        !(p = mcSkipSeparatorsFrom(ctx, p, 0)))
        return nullptr;
    return mcExpectCharFrom(ctx, p, ':', 0);
}

// Name and optional { stream or other parameters } of an observed event.
char* readObservedEvent(mcTParseContext* ctx, char* p, mcTrequestedEvent* event) {
    event->parameterCount = 0;
    if (!(p = mcReadPkgdNameFrom(ctx, p, mcItemEvent, &event->packageId, &event->eventId)))
        return nullptr;
    if (*p != '{') return mcSkipSeparatorsFrom(ctx, p, 0);
    return readEventParameters(ctx, p, event, [ctx, event](char* q, mcTeventParameter* parm) {
        const int n = delimitedKeyword(q, mcKwStream, true);
        if (!n) return readOtherEventParm(ctx, q, event, parm);
        parm->eventParmKind = mcEvParmStream;
        return mcReadStreamNumberFrom(ctx, q + n, &parm->streamId);
    });
}

}  // namespace

char* mcReadObservedEventsDescriptorFrom(mcTParseContext* ctx, char* p,
                                         mcTobservedEventsDescriptor* desc, int keywordRead) {
    desc->count = 0;
    if (!keywordRead && !(p = mcRdKeywordFrom(ctx, p, mcKwObservedEvents, "Unknown token"))) return nullptr;
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0)) ||
        !(p = readRequestId(ctx, p, &desc->requestId)) || !(p = mcExpectCharFrom(ctx, p, '{', 0)))
        return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (desc->count == mcMaxObservedEvents) return mcFailAt(ctx, q, "To Many observed events");
        mcTobservedEvent* item = &desc->items[desc->count];
        item->timestampDate = item->timestampTime = 0;
        if (isDigit(*q) && !(q = readTimestamp(ctx, q, item))) return nullptr;
        auto* event = mcTakeRecordAt<mcTrequestedEvent>(ctx, q, "No more requested event buffers");
        if (!event) return nullptr;
        if (!(q = readObservedEvent(ctx, q, event))) {
            mcReleaseRequestedEvent(event);
            return nullptr;
        }
        item->event = event;
        ++desc->count;
        return q;
    });
}

namespace {

// ---- signals ------------------------------------------------------------------------

// "= {" reasons "}" of a notify-completion parameter.
char* readNotifyCompletion(mcTParseContext* ctx, char* p, mcTnotifyCompletion* nc) {
    nc->count = 0;
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0)) || !(p = mcExpectCharFrom(ctx, p, '{', 0)))
        return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (nc->count == mcMaxNotifyReasons)
            return mcFailAt(ctx, q, "To Many notification reasons");
        if (!(q = mcReadTableKeywordFrom(ctx, q, mcKwNotifyReasons, &nc->reasons[nc->count],
                                         "Unknown notificationReason")))
            return nullptr;
        ++nc->count;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// The parameter that a signal type or duration is written into: the default
// parameter at index slot when the signal has defaults (the record just
// taken, the last one, then goes back), else the record just taken.
mcTsigParameter* typeOrDurationTarget(mcTsignalRequest* signal, bool hasDefaults, int slot) {
    mcTsigParameter* taken = signal->parameters[signal->parameterCount - 1];
    if (!hasDefaults) return taken;
    --signal->parameterCount;
    mcGiveBackRecord(taken);
    return signal->parameters[slot];
}

// One signal parameter into the record just appended to the signal. A
// keyword followed by a letter or "/" is the start of a parameter name.
char* readSigParameter(mcTParseContext* ctx, char* p, mcTsignalRequest* signal,
                       mcTsigParameter* parm, bool hasDefaults) {
    int n;
    if ((n = delimitedKeyword(p, mcKwStream, false))) {
        parm->sigParmKind = mcSigParmStream;
        return mcReadStreamNumberFrom(ctx, p + n, &parm->streamId);
    }
    if ((n = delimitedKeyword(p, mcKwSignalType, false))) {
        mcTsigParameter* target = typeOrDurationTarget(signal, hasDefaults, 0);
        uint32_t type = 0;
        if (!(p = mcExpectCharFrom(ctx, p + n, '=', 0)) ||
            !(p = mcReadTableKeywordFrom(ctx, p, mcKwSignalTypes, &type, "Unknown signal type")))
            return nullptr;
        target->sigParmKind = mcSigParmType;
        target->signalType = static_cast<uint16_t>(type);
        return p;
    }
    if ((n = delimitedKeyword(p, mcKwDuration, false))) {
        mcTsigParameter* target = typeOrDurationTarget(signal, hasDefaults, 1);
        uint16_t duration = 0;
        if (!(p = mcExpectCharFrom(ctx, p + n, '=', 0)) ||
            !(p = mcRdDecimalFrom(ctx, p, &duration)))
            return nullptr;
        target->sigParmKind = mcSigParmDuration;
        target->duration = duration;
        return p;
    }
    if ((n = delimitedKeyword(p, mcKwNotifyCompletion, false))) {
        parm->notifyCompletion.count = 0;
        parm->sigParmKind = mcSigParmNotifyCompletion;
        return readNotifyCompletion(ctx, p + n, &parm->notifyCompletion);
    }
    if ((n = delimitedKeyword(p, mcKwKeepActive, false))) {
        parm->sigParmKind = mcSigParmKeepActive;
        return p + n;
    }
    return readNamedParm(ctx, p, signal->packageId, signal->signalId, mcItemSignal, &parm->other,
                         &parm->sigParmKind, mcSigParmOther, "Non-alpha at name start",
                         "Unknown signal parameter");
}

// A signal parameter record from the pool, appended to the signal and
// counted; null after the report (at p) when the signal is full or the pool
// is empty.
mcTsigParameter* appendSigParameter(mcTParseContext* ctx, char* p, mcTsignalRequest* signal) {
    mcTsigParameter* parm =
        mcTakeLinkedRecord(ctx, p, signal->parameters, signal->parameterCount, mcMaxSignalParameters,
                           "To Many signal parameters", "No more sigParameter buffers");
    if (parm) parm->sigParmKind = mcSigParmKeepActive;
    return parm;
}

// One signal: name, dictionary defaults, optional { signal parameters }.
char* readSignalRequest(mcTParseContext* ctx, char* p, mcTsignalRequest* signal) {
    signal->parameterCount = 0;
    if (!(p = mcReadPkgdNameFrom(ctx, p, mcItemSignal, &signal->packageId, &signal->signalId)))
        return nullptr;
    uint16_t type = 0, duration = 0;
    const bool hasDefaults =
        mcGetSignalDefaults(signal->packageId, signal->signalId, &type, &duration);
    if (hasDefaults) {
        mcTsigParameter* typeParm = appendSigParameter(ctx, p, signal);
        if (!typeParm) return nullptr;
        typeParm->sigParmKind = mcSigParmType;
        typeParm->signalType = type;
        mcTsigParameter* durationParm = appendSigParameter(ctx, p, signal);
        if (!durationParm) return nullptr;
        durationParm->sigParmKind = mcSigParmDuration;
        durationParm->duration = duration;
    }
    if (*p != '{') return p;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        mcTsigParameter* parm = appendSigParameter(ctx, q, signal);
        if (!parm || !(q = readSigParameter(ctx, q, signal, parm, hasDefaults))) return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// Signal list "= id { signals }", its keyword read.
char* readSignalList(mcTParseContext* ctx, char* p, mcTsignalList* list) {
    list->count = 0;
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0)) ||
        !(p = mcRdDecimalFrom(ctx, p, &list->signalListId)) ||
        !(p = mcExpectCharFrom(ctx, p, '{', 0)))
        return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        mcTsignalRequest* signal =
            mcTakeLinkedRecord(ctx, q, list->signals, list->count, mcMaxSignalListSignals,
                               "Number of signals in list exceeded limit", "No more signalRequest buffers");
        if (!signal) return nullptr;
        signal->parameterCount = 0;
        if (!(q = readSignalRequest(ctx, q, signal))) return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// One item of a signals descriptor, attached and counted before it is read.
char* readSignalsItem(mcTParseContext* ctx, char* p, mcTsignalsItem* item, uint32_t* count) {
    bool isList = false;
    if (const int n = mcLongFormAt(p, mcKwSignalList)) {
        p += n;
        isList = true;
    } else if (const int m = mcShortFormAt(p, mcKwSignalList)) {
        if (!(p = mcSkipSeparatorsFrom(ctx, p + m, 0))) return nullptr;
        if (*p != '=') return mcFailAt(ctx, p, "Illegal SignalList");
        isList = true;
    }
    if (isList) {
        auto* list = mcTakeRecordAt<mcTsignalList>(ctx, p, "No more SignalList buffers");
        if (!list) return nullptr;
        list->count = 0;
        item->signalsItemKind = mcSignalsItemList;
        item->signalList = list;
        ++*count;
        return readSignalList(ctx, p, list);
    }
    auto* signal = mcTakeRecordAt<mcTsignalRequest>(ctx, p, "No more SignalRequest buffers");
    if (!signal) return nullptr;
    signal->parameterCount = 0;
    item->signalsItemKind = mcSignalsItemSignal;
    item->signal = signal;
    ++*count;
    return readSignalRequest(ctx, p, signal);
}

char* readSignalsBody(mcTParseContext* ctx, char* p, uint32_t* count, mcTsignalsItem* items,
                      int capacity) {
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    // An empty "{ }" is accepted and leaves the count at 0. The other lists of this file go to the
    // list reader without such a test.
    if (*p == '}') return mcExpectCharFrom(ctx, p, '}', 0);
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (*count == static_cast<uint32_t>(capacity))
            return mcFailAt(ctx, q, "Number of signals exceeded limit");
        // readSignalsItem raises *count itself, in the middle of its work, so the item's address
        // is taken from the old count and nothing is added here.
        if (!(q = readSignalsItem(ctx, q, &items[*count], count))) return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

}  // namespace

char* mcReadSignalsDescriptorItemsFrom(mcTParseContext* ctx, char* p, uint32_t* count,
                                       mcTsignalsItem* items, int capacity, int keywordRead) {
    *count = 0;
    if (!keywordRead && !(p = mcRdKeywordFrom(ctx, p, mcKwSignals, "Unknown token"))) return nullptr;
    if ((p = readSignalsBody(ctx, p, count, items, capacity))) return p;
    mcReleaseSignalsItems(items, *count);
    *count = 0;
    return nullptr;
}

namespace {

// ---- digit maps ----------------------------------------------------------------------

constexpr int kMaxDigitMapAlternatives = 32;
// Counted in characters of text, not in positions to dial: "[0-9]x." uses 7 of the 22. Separators
// inside the element count as well.
constexpr int kMaxDigitMapElement = 22;
// The name buffer of the descriptor must hold one character more than this, for the terminating
// zero.
constexpr int kMaxDigitMapName = 30;

bool isDigitMapLetter(char c) { return mcRdIs(c, MC_CC_DIGITMAP); }

// "[" digit-map letters and digit ranges "]".
char* readDigitRange(mcTParseContext* ctx, char* p) {
    // p stands on the "[". Separators are allowed just inside either bracket, but between the
    // letters they end the loop.
    if (!(p = mcSkipSeparatorsFrom(ctx, p + 1, 0))) return nullptr;
    while (isDigitMapLetter(*p)) {
        const char c = *p++;
        // A "-" is accepted only between two digits. In "[0-9A]" the loop takes "0-9" as one step
        // and "A" as the next, then meets the "]".
        if (isDigit(c) && *p == '-') {
            ++p;
            if (!isDigit(*p)) return mcFailAt(ctx, p, "Illegal character in digit range");
            ++p;
        }
    }
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p != ']') return mcFailAt(ctx, p, "unexpected input");
    return p + 1;
}

// One digit-map element: positions (letters, "x", ranges), each optionally
// followed by "."; *end receives the position after its last character.
char* readDigitMapElement(mcTParseContext* ctx, char* p, const char** end) {
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    const char* start = p;
    // This test makes sure that the loop below reads at least one position, so *end is set
    // whenever the element succeeds.
    const char first = mcFold(*start);
    if (!isDigitMapLetter(first) && first != 'X' && first != '[')
        return mcFailAt(ctx, p, "Illegal DigitMap Character");
    for (;;) {
        const char c = mcFold(*p);
        if (isDigitMapLetter(c) || c == 'X') {
            ++p;
        } else if (c == '[') {
            if (!(p = readDigitRange(ctx, p))) return nullptr;
        } else {
            return p;
        }
        // The first pass marks the end of the position and looks for a "."; the second does the
        // same after the dot and stops. At most one dot is taken, so in "x.." the second dot ends
        // the element and is left to the caller.
        for (int dot = 0; dot < 2; ++dot) {
            *end = p;
            if (p - start > kMaxDigitMapElement)
                return mcFailAt(ctx, p, "DigitMap element is too long");
            // p moves on past the separators while *end stays before them. Trailing blanks are
            // thereby left out of a single element's copied text.
            if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
            if (dot == 1 || *p != '.') break;
            ++p;
        }
    }
}

// A T, S or L timer stands at p: its letter, then ":" after any separators
// (skipped on a copy of the context). A digit string may begin with S or L,
// so those need the colon.
bool atTimer(const mcTParseContext* ctx, char* p, char letter) {
    if (mcFold(*p) != letter) return false;
    if (letter == 'T') return true;
    mcTParseContext ahead = *ctx;
    // Only the copy moves. If this is a timer, readDigitMapTimer starts again directly after the
    // letter and passes the same separators on the real context.
    ahead.pos = p + 1;
    mcSkipSeparators(&ahead, 1);
    return *ahead.pos == ':';
}

char* readDigitMapTimer(mcTParseContext* ctx, char* p, mcTdigitMapTimer* timer, uint32_t kind) {
    if (!(p = mcExpectCharFrom(ctx, p + 1, ':', 0))) return nullptr;
    if (!isDigit(*p)) return mcFailAt(ctx, p, "Non-digit value for timer");
    // One or two digits are taken, so the value is 0 to 99: "16" gives 1 * 10 + 6 = 16. With
    // "160," the third digit stands where the comma is required and is reported.
    uint32_t v = static_cast<uint32_t>(*p++ - '0');
    if (isDigit(*p)) v = v * 10 + static_cast<uint32_t>(*p++ - '0');
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p != ',') return mcFailAt(ctx, p, "Missing COMMA after timer");
    // The entry is written once the comma has been seen, and the caller counts it only after this
    // function succeeds.
    timer->timerKind = kind;
    timer->value = v;
    return mcExpectCharFrom(ctx, p, ',', 0);
}

// Digit string: one element or "(" elements separated by "|" ")", copied as
// written.
char* readDigitString(mcTParseContext* ctx, char* p, char* digitString) {
    digitString[0] = '\0';
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    const char* start = p;
    const char* end = start;
    if (*p != '(') {
        if (!(p = readDigitMapElement(ctx, p, &end))) return nullptr;
    } else {
        ++p;
        for (int alternatives = 0;; ++alternatives) {
            if (alternatives == kMaxDigitMapAlternatives)
                return mcFailAt(ctx, p, "Too many DigitMap alternatives");
            if (!(p = readDigitMapElement(ctx, p, &end))) return nullptr;
            if (*p != '|') break;
            ++p;
        }
        if (*p != ')') return mcFailAt(ctx, p, "unexpected input");
        end = ++p;
    }
    // Copied as written, without its comments: they mean nothing, and may
    // hold any character up to their line end.
    size_t length = 0;
    for (const char* c = start; c < end; ++c) {
        if (*c == ';') {
            while (c + 1 < end && c[1] != '\n' && c[1] != '\r') ++c;
            continue;
        }
        if (length == mcDigitStringSize - 1) return mcFailAt(ctx, p, "DigitMap is too long");
        digitString[length++] = *c;
    }
    digitString[length] = '\0';
    return p;
}

// Digit-map value: optional T, S and L timers, then the digit string.
char* readDigitMapValue(mcTParseContext* ctx, char* p, mcTdigitMapValue* value) {
    value->timerCount = 0;
    value->digitString[0] = '\0';
    static_assert(std::size(mcKwDigitMapTimers) == mcMaxDigitMapTimers);
    for (uint32_t kind = 0; kind < mcMaxDigitMapTimers; ++kind) {
        if (!atTimer(ctx, p, mcKwDigitMapTimers[kind].longFirst)) continue;
        if (!(p = readDigitMapTimer(ctx, p, &value->timers[value->timerCount], kind)))
            return nullptr;
        ++value->timerCount;
    }
    return readDigitString(ctx, p, value->digitString);
}

}  // namespace

char* mcReadDigitMapDescriptorFrom(mcTParseContext* ctx, char* p, mcTdigitMapDescriptor* map,
                                   int keywordRead, int allowBoth) {
    map->hasName = 0;
    map->name[0] = '\0';
    map->hasValue = 0;
    map->value.timerCount = 0;
    map->value.digitString[0] = '\0';
    if (!keywordRead && !(p = mcRdKeywordFrom(ctx, p, mcKwDigitMap, "Unknown token"))) return nullptr;
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0))) return nullptr;
    if (*p != '{') {
        const int n = nameLength(p);
        if (n > kMaxDigitMapName)
            return mcFailAt(ctx, p + kMaxDigitMapName, "DigitMapName too long");
        if (n > 0) {
            std::memcpy(map->name, p, static_cast<size_t>(n));
            map->name[n] = '\0';
            map->hasName = 1;
            if (!(p = mcSkipSeparatorsFrom(ctx, p + n, 0))) return nullptr;
        }
    }
    if ((allowBoth || !map->hasName) && *p == '{') {
        if (!(p = mcExpectCharFrom(ctx, p, '{', 0)) ||
            !(p = readDigitMapValue(ctx, p, &map->value)) ||
            !(p = mcExpectCharFrom(ctx, p, '}', 0)))
            return nullptr;
        map->hasValue = 1;
    }
    if (!map->hasName && !map->hasValue) return mcFailAt(ctx, p, "Illegal digitMap value");
    return p;
}

// ---- events ---------------------------------------------------------------------------

int mcReadEventsDescriptorItems(mcTParseContext* ctx, uint32_t* requestId, uint32_t* count,
                                mcTrequestedEvent** events, int capacity, int keywordRead,
                                int level) {
    return mcMoveToResult(
        ctx, mcReadEventsDescriptorItemsFrom(ctx, ctx->pos, requestId, count, events, capacity,
                                             keywordRead, level));
}

int mcReadEventBufferDescriptorItems(mcTParseContext* ctx, uint32_t* count,
                                     mcTrequestedEvent** events, int capacity, int keywordRead) {
    return mcMoveToResult(ctx, mcReadEventBufferDescriptorItemsFrom(ctx, ctx->pos, count, events,
                                                                    capacity, keywordRead));
}

// On failure desc keeps the events that were read completely; the failing one has already gone
// back to the pool.
int mcReadObservedEventsDescriptor(mcTParseContext* ctx, mcTobservedEventsDescriptor* desc,
                                   int keywordRead) {
    return mcMoveToResult(ctx,
                          mcReadObservedEventsDescriptorFrom(ctx, ctx->pos, desc, keywordRead));
}

// ---- signals -----------------------------------------------------------------------------

int mcReadSignalsDescriptorItems(mcTParseContext* ctx, uint32_t* count, mcTsignalsItem* items,
                                 int capacity, int keywordRead) {
    return mcMoveToResult(
        ctx, mcReadSignalsDescriptorItemsFrom(ctx, ctx->pos, count, items, capacity, keywordRead));
}

// ---- digit maps ------------------------------------------------------------------------------

int mcReadDigitMapDescriptor(mcTParseContext* ctx, mcTdigitMapDescriptor* map, int keywordRead,
                             int allowBoth) {
    return mcMoveToResult(ctx,
                          mcReadDigitMapDescriptorFrom(ctx, ctx->pos, map, keywordRead, allowBoth));
}

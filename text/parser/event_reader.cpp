// Events, event buffers, observed events, signals and digit maps of the text
// encoding.

#include <cstring>

#include "config/dictionary.h"
#include "model/record_pools.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"

namespace {

bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }
bool isAlpha(char c) { return mcRdIs(c, MC_CC_ALPHA); }
bool isNameChar(char c) { return mcRdIs(c, MC_CC_ALPHA | MC_CC_DIGIT) || c == '_'; }

int nameLength(const char* p) {
    int n = 0;
    while (isNameChar(p[n])) ++n;
    return n;
}

// Length of the keyword the text continues with (long form first), provided
// the character after it is not a letter (nor "/" when slashEnds is false);
// 0 otherwise.
int delimitedKeyword(const char* p, mcTKeyword longForm, mcTKeyword shortForm, bool slashEnds) {
    const auto delimited = [&](int n) {
        return (isAlpha(p[n]) || (!slashEnds && p[n] == '/')) ? 0 : n;
    };
    if (mcMatchKeyword(p, longForm) == 0) return delimited(longForm.length);
    if (mcMatchKeyword(p, shortForm) == 0) return delimited(shortForm.length);
    return 0;
}

// Steps over the long form or else the short form of a keyword; reports
// "Unknown token" when the text continues with neither.
int stepKeyword(mcTParseContext* ctx, mcTKeyword longForm, mcTKeyword shortForm) {
    if (mcMatchKeyword(ctx->pos, longForm) == 0) {
        mcRdStep(ctx, longForm.length);
        return 1;
    }
    if (mcMatchKeyword(ctx->pos, shortForm) == 0) {
        mcRdStep(ctx, shortForm.length);
        return 1;
    }
    return mcRdFail(ctx, "Unknown token");
}

// Name of an event or signal parameter, looked up among the parameters of
// its owner; names of 64 or more characters are never found.
int lookUpParameter(mcTParseContext* ctx, uint16_t ownerPackage, uint16_t ownerItem, int32_t kind,
                    int length, uint16_t* parmId, int32_t* valueMode) {
    if (length >= 64) return 0;
    char* end = ctx->pos + length;
    const char saved = *end;
    *end = '\0';
    const int found =
        mcGetParmInd(ownerPackage, ownerItem, ctx->pos, kind, parmId, valueMode, mcDictModeText);
    *end = saved;
    return found;
}


// ---- event parameters ----------------------------------------------------------

// Any other event parameter: a name of the event's dictionary entry and its
// value.
int readOtherEventParm(mcTParseContext* ctx, const mcTrequestedEvent* event, mcTeventParameter* p) {
    if (!isAlpha(*ctx->pos)) return mcRdFail(ctx, "Name should start with alpha");
    const int n = nameLength(ctx->pos);
    uint16_t parmId = 0;
    int32_t valueMode = 0;
    if (!lookUpParameter(ctx, event->packageId, event->eventId, mcItemEvent, n, &parmId, &valueMode))
        return mcRdFail(ctx, "Unknown event parameter");
    mcRdStep(ctx, n);
    p->other.value.valueType = 0;
    p->other.parmId = parmId;
    p->eventParmKind = mcEvParmOther;
    return mcReadParmValue(ctx, &p->other.value, valueMode);
}

// "EMBED" "{" signals [, events] or events "}", the keyword read.
int readEmbed(mcTParseContext* ctx, mcTeventParameter* p, int level) {
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (mcFold(*ctx->pos) != 'S') {
        if (level == mcEventLevelEmbedded) return mcRdFail(ctx, "Third Embed not allowed");
        mcTeventsDescriptor& events = p->embedEvents;
        events.count = 0;
        p->eventParmKind = mcEvParmEmbedEvents;
        if (!mcReadEventsDescriptorItems(ctx, &events.requestId, &events.count, events.events,
                                         mcMaxEvents, 0, mcEventLevelEmbedded))
            return 0;
    } else if (level == mcEventLevelEmbedded) {
        p->embedSignalsOnly.count = 0;
        p->eventParmKind = mcEvParmEmbedSignalsOnly;
        if (!mcReadSignalsDescriptor(ctx, &p->embedSignalsOnly, 0)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos == ',') return mcRdFail(ctx, "Third Embed not allowed");
    } else {
        mcTembeddedSignals& embed = p->embedSignals;
        embed.signals.count = 0;
        embed.hasEvents = 0;
        embed.events.count = 0;
        p->eventParmKind = mcEvParmEmbedSignals;
        if (!mcReadSignalsDescriptor(ctx, &embed.signals, 0)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos == ',') {
            if (!mcExpectChar(ctx, ',', 0)) return 0;
            embed.hasEvents = 1;  // before reading, so the events already read are found
            if (!mcReadEventsDescriptorItems(ctx, &embed.events.requestId, &embed.events.count,
                                             embed.events.events, mcMaxEvents, 0,
                                             mcEventLevelEmbedded))
                return 0;
        }
    }
    return mcExpectChar(ctx, '}', 0);
}

// An embedded digit map in a record taken from the pool, which goes back at
// once when the digit map fails.
int readEventDigitMap(mcTParseContext* ctx, mcTeventParameter* p) {
    auto* map = static_cast<mcTdigitMapDescriptor*>(mcCPools::Alloc(mcPoolDigitMap, 0));
    if (!map) return mcRdFail(ctx, "No more digitMap buffers");
    if (!mcReadDigitMapDescriptor(ctx, map, 1, 0)) {
        mcCPools::Release(mcPoolDigitMap, map, 1);
        return 0;
    }
    p->digitMap = map;
    p->eventParmKind = mcEvParmDigitMap;
    return 1;
}

// One event parameter at the event's nesting level. p holds nothing pooled
// (keep-active) until its kind is known.
int readEventParameter(mcTParseContext* ctx, const mcTrequestedEvent* event, mcTeventParameter* p,
                       int level) {
    const bool inBuffer = level == mcEventLevelBuffer;
    int n = 0;
    switch (mcFold(*ctx->pos)) {
    case 'D':
        if (!inBuffer && (n = delimitedKeyword(ctx->pos, "DIGITMAP", "DM", true))) {
            mcRdStep(ctx, n);
            return readEventDigitMap(ctx, p);
        }
        break;
    case 'E':
        if (!inBuffer && (n = delimitedKeyword(ctx->pos, "EMBED", "EM", true))) {
            mcTParseContext ahead = *ctx;
            mcRdStep(&ahead, n);
            mcSkipSeparators(&ahead, 1);
            if (*ahead.pos == '{') {
                *ctx = ahead;
                return readEmbed(ctx, p, level);
            }
        }
        break;
    case 'K':
        if (!inBuffer && (n = delimitedKeyword(ctx->pos, "KEEPALIVE", "KA", true))) {
            mcRdStep(ctx, n);
            p->eventParmKind = mcEvParmKeepActive;
            return 1;
        }
        break;
    case 'S':
        if ((n = delimitedKeyword(ctx->pos, "STREAM", "ST", true))) {
            mcRdStep(ctx, n);
            p->eventParmKind = mcEvParmStream;
            return mcExpectChar(ctx, '=', 0) && mcRdDecimal(ctx, &p->streamId);
        }
        break;
    default: break;
    }
    return readOtherEventParm(ctx, event, p);
}

// "{" parameters "}" of a requested or observed event; each parameter is
// attached and counted before it is read.
template <typename ReadParm>
int readEventParameters(mcTParseContext* ctx, mcTrequestedEvent* event, ReadParm readParm) {
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (event->parameterCount == mcMaxEventParameters)
            return mcRdFail(ctx, "Too many event parameters");
        auto* p = static_cast<mcTeventParameter*>(mcCPools::Alloc(mcPoolEventParameter, 0));
        if (!p) return mcRdFail(ctx, "No more EventParameter buffers");
        p->eventParmKind = mcEvParmKeepActive;
        event->parameters[event->parameterCount++] = p;
        if (!readParm(p)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// Requested events separated by "," up to the closing brace, each in a record
// taken from the pool; a failing event goes back at once with its contents.
int readEventList(mcTParseContext* ctx, uint32_t* count, mcTrequestedEvent** events, int capacity,
                  int level, const char* tooMany, const char* noBuffer) {
    for (;;) {
        if (*count == static_cast<uint32_t>(capacity)) return mcRdFail(ctx, tooMany);
        auto* event = static_cast<mcTrequestedEvent*>(mcCPools::Alloc(mcPoolRequestedEvent, 0));
        if (!event) return mcRdFail(ctx, noBuffer);
        if (!mcReadRequestedEvent(ctx, event, level)) {
            mcReleaseRequestedEvent(event);
            return 0;
        }
        events[(*count)++] = event;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// ---- observed events -------------------------------------------------------------

// Exactly eight digits.
int readEightDigits(mcTParseContext* ctx, uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        if (!isDigit(*ctx->pos)) return mcRdFail(ctx, "Non-Digit in time stamp");
        v = v * 10 + static_cast<uint32_t>(*ctx->pos - '0');
        mcRdStep(ctx, 1);
    }
    *value = v;
    return 1;
}

// Time stamp "yyyymmddThhmmsshh" and the ":" after it.
int readTimestamp(mcTParseContext* ctx, mcTobservedEvent* item) {
    if (!readEightDigits(ctx, &item->timestampDate)) return 0;
    if (mcFold(*ctx->pos) != 'T') return mcRdFail(ctx, "Missing T in time stamp");
    mcRdStep(ctx, 1);
    return readEightDigits(ctx, &item->timestampTime) && mcSkipSeparators(ctx, 0) &&
           mcExpectChar(ctx, ':', 0);
}

// Name and optional { stream or other parameters } of an observed event.
int readObservedEvent(mcTParseContext* ctx, mcTrequestedEvent* event) {
    event->parameterCount = 0;
    if (!mcReadPkgdName(ctx, mcItemEvent, &event->packageId, &event->eventId)) return 0;
    if (*ctx->pos != '{') return mcSkipSeparators(ctx, 0);
    return readEventParameters(ctx, event, [ctx, event](mcTeventParameter* p) {
        const int n = delimitedKeyword(ctx->pos, "STREAM", "ST", true);
        if (!n) return readOtherEventParm(ctx, event, p);
        mcRdStep(ctx, n);
        p->eventParmKind = mcEvParmStream;
        return mcExpectChar(ctx, '=', 0) && mcRdDecimal(ctx, &p->streamId) ? 1 : 0;
    });
}

// ---- signals ------------------------------------------------------------------------

constexpr mcTRdKeyword kSignalTypes[] = {
    {"TIMEOUT", "TO", mcSignalTimeout},
    {"ONOFF", "OO", mcSignalOnOff},
    {"BRIEF", "BR", mcSignalBrief},
};

constexpr mcTRdKeyword kNotifyReasons[] = {
    {"TIMEOUT", "TO", mcNotifyTimeout},
    {"INTBYEVENT", "IBE", mcNotifyInterruptedByEvent},
    {"INTBYSIGDESCR", "IBS", mcNotifyInterruptedByNewSignals},
    {"OTHERREASON", "OR", mcNotifyOtherReason},
};

// "= {" reasons "}" of a notify-completion parameter.
int readNotifyCompletion(mcTParseContext* ctx, mcTnotifyCompletion* nc) {
    nc->count = 0;
    if (!mcExpectChar(ctx, '=', 0) || !mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (nc->count == mcMaxNotifyReasons) return mcRdFail(ctx, "To Many notification reasons");
        if (!mcRdKeyword(ctx, kNotifyReasons, &nc->reasons[nc->count]))
            return mcRdFail(ctx, "Unknown notificationReason");
        ++nc->count;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// The parameter that a signal type or duration is written into: the default
// parameter at index slot when the signal has defaults (the record just
// taken, the last one, then goes back), else the record just taken.
mcTsigParameter* typeOrDurationTarget(mcTsignalRequest* signal, bool hasDefaults, int slot) {
    mcTsigParameter* taken = signal->parameters[signal->parameterCount - 1];
    if (!hasDefaults) return taken;
    --signal->parameterCount;
    mcCPools::Release(mcPoolSigParameter, taken, 1);
    return signal->parameters[slot];
}

// One signal parameter into the record just appended to the signal. A
// keyword followed by a letter or "/" is the start of a parameter name.
int readSigParameter(mcTParseContext* ctx, mcTsignalRequest* signal, mcTsigParameter* p,
                     bool hasDefaults) {
    const char* pos = ctx->pos;
    int n;
    if ((n = delimitedKeyword(pos, "STREAM", "ST", false))) {
        mcRdStep(ctx, n);
        p->sigParmKind = mcSigParmStream;
        return mcExpectChar(ctx, '=', 0) && mcRdDecimal(ctx, &p->streamId);
    }
    if ((n = delimitedKeyword(pos, "SIGNALTYPE", "SY", false))) {
        mcRdStep(ctx, n);
        mcTsigParameter* target = typeOrDurationTarget(signal, hasDefaults, 0);
        uint32_t type = 0;
        if (!mcExpectChar(ctx, '=', 0)) return 0;
        if (!mcRdKeyword(ctx, kSignalTypes, &type)) return mcRdFail(ctx, "Unknown signal type");
        target->sigParmKind = mcSigParmType;
        target->signalType = static_cast<uint16_t>(type);
        return 1;
    }
    if ((n = delimitedKeyword(pos, "DURATION", "DR", false))) {
        mcRdStep(ctx, n);
        mcTsigParameter* target = typeOrDurationTarget(signal, hasDefaults, 1);
        uint16_t duration = 0;
        if (!mcExpectChar(ctx, '=', 0) || !mcRdDecimal(ctx, &duration)) return 0;
        target->sigParmKind = mcSigParmDuration;
        target->duration = duration;
        return 1;
    }
    if ((n = delimitedKeyword(pos, "NOTIFYCOMPLETION", "NC", false))) {
        mcRdStep(ctx, n);
        p->notifyCompletion.count = 0;
        p->sigParmKind = mcSigParmNotifyCompletion;
        return readNotifyCompletion(ctx, &p->notifyCompletion);
    }
    if ((n = delimitedKeyword(pos, "KEEPACTIVE", "KA", false))) {
        mcRdStep(ctx, n);
        p->sigParmKind = mcSigParmKeepActive;
        return 1;
    }
    if (!isAlpha(*pos)) return mcRdFail(ctx, "Non-alpha at name start");
    n = nameLength(pos);
    uint16_t parmId = 0;
    int32_t valueMode = 0;
    if (!lookUpParameter(ctx, signal->packageId, signal->signalId, mcItemSignal, n, &parmId,
                         &valueMode))
        return mcRdFail(ctx, "Unknown signal parameter");
    mcRdStep(ctx, n);
    p->other.value.valueType = 0;
    p->other.parmId = parmId;
    p->sigParmKind = mcSigParmOther;
    return mcReadParmValue(ctx, &p->other.value, valueMode);
}

// A signal parameter record from the pool, appended to the signal.
mcTsigParameter* appendSigParameter(mcTParseContext* ctx, mcTsignalRequest* signal) {
    auto* p = static_cast<mcTsigParameter*>(mcCPools::Alloc(mcPoolSigParameter, 0));
    if (!p) {
        mcReportError(ctx, "No more sigParameter buffers");
        return nullptr;
    }
    p->sigParmKind = mcSigParmKeepActive;
    signal->parameters[signal->parameterCount++] = p;
    return p;
}

// ---- digit maps ----------------------------------------------------------------------

constexpr int kMaxDigitMapAlternatives = 32;
constexpr int kMaxDigitMapElement = 22;
constexpr int kMaxDigitMapName = 30;

bool isDigitMapLetter(char c) { return mcRdIs(c, MC_CC_DIGITMAP); }

// "[" digit-map letters and digit ranges "]".
int readDigitRange(mcTParseContext* ctx) {
    mcRdStep(ctx, 1);
    if (!mcSkipSeparators(ctx, 0)) return 0;
    while (isDigitMapLetter(*ctx->pos)) {
        const char c = *ctx->pos;
        mcRdStep(ctx, 1);
        if (isDigit(c) && *ctx->pos == '-') {
            mcRdStep(ctx, 1);
            if (!isDigit(*ctx->pos)) return mcRdFail(ctx, "Illegal character in digit range");
            mcRdStep(ctx, 1);
        }
    }
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != ']') return mcRdFail(ctx, "unexpected input");
    mcRdStep(ctx, 1);
    return 1;
}

// One digit-map element: positions (letters, "x", ranges), each optionally
// followed by "."; *end receives the position after its last character.
int readDigitMapElement(mcTParseContext* ctx, const char** end) {
    if (!mcSkipSeparators(ctx, 0)) return 0;
    const char* start = ctx->pos;
    const char first = mcFold(*start);
    if (!isDigitMapLetter(first) && first != 'X' && first != '[')
        return mcRdFail(ctx, "Illegal DigitMap Character");
    for (;;) {
        const char c = mcFold(*ctx->pos);
        if (isDigitMapLetter(c) || c == 'X') {
            mcRdStep(ctx, 1);
        } else if (c == '[') {
            if (!readDigitRange(ctx)) return 0;
        } else {
            return 1;
        }
        for (int dot = 0; dot < 2; ++dot) {
            *end = ctx->pos;
            if (ctx->pos - start > kMaxDigitMapElement)
                return mcRdFail(ctx, "DigitMap element is too long");
            if (!mcSkipSeparators(ctx, 0)) return 0;
            if (dot == 1 || *ctx->pos != '.') break;
            mcRdStep(ctx, 1);
        }
    }
}

// A T, S or L timer stands at pos: its letter, then ":" after any separators.
// A digit string may begin with S or L, so those need the colon.
bool atTimer(const mcTParseContext* ctx, char letter) {
    if (mcFold(*ctx->pos) != letter) return false;
    if (letter == 'T') return true;
    mcTParseContext ahead = *ctx;
    mcRdStep(&ahead, 1);
    mcSkipSeparators(&ahead, 1);
    return *ahead.pos == ':';
}

int readDigitMapTimer(mcTParseContext* ctx, mcTdigitMapTimer* timer, uint32_t kind) {
    mcRdStep(ctx, 1);
    if (!mcExpectChar(ctx, ':', 0)) return 0;
    if (!isDigit(*ctx->pos)) return mcRdFail(ctx, "Non-digit value for timer");
    uint32_t v = static_cast<uint32_t>(*ctx->pos - '0');
    mcRdStep(ctx, 1);
    if (isDigit(*ctx->pos)) {
        v = v * 10 + static_cast<uint32_t>(*ctx->pos - '0');
        mcRdStep(ctx, 1);
    }
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != ',') return mcRdFail(ctx, "Missing COMMA after timer");
    timer->timerKind = kind;
    timer->value = v;
    return mcExpectChar(ctx, ',', 0);
}

}  // namespace

// ---- events ---------------------------------------------------------------------------

int mcReadRequestedEvent(mcTParseContext* ctx, mcTrequestedEvent* event, int level) {
    event->parameterCount = 0;
    if (!mcReadPkgdName(ctx, mcItemEvent, &event->packageId, &event->eventId)) return 0;
    if (*ctx->pos != '{') return 1;
    return readEventParameters(ctx, event, [ctx, event, level](mcTeventParameter* p) {
        return readEventParameter(ctx, event, p, level);
    });
}

int mcReadEventsDescriptorItems(mcTParseContext* ctx, uint32_t* requestId, uint32_t* count,
                                mcTrequestedEvent** events, int capacity, int keywordRead,
                                int level) {
    *count = 0;
    *requestId = 0;
    if (!keywordRead) {
        if (mcMatchKeyword(ctx->pos, "EVENTS") == 0) mcRdStep(ctx, 6);
        else if (mcFold(*ctx->pos) == 'E') mcRdStep(ctx, 1);
        else return mcRdFail(ctx, "Unknown token");
    }
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '=') return 1;
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (*ctx->pos == '*') {
        *requestId = mcRequestIdAll;
        mcRdStep(ctx, 1);
    } else if (!mcRdDecimal(ctx, requestId)) {
        return 0;
    }
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    return readEventList(ctx, count, events, capacity, level, "To Many events",
                         "No more RequestedEvent buffers");
}

int mcReadEventBufferDescriptorItems(mcTParseContext* ctx, uint32_t* count,
                                     mcTrequestedEvent** events, int capacity, int keywordRead) {
    *count = 0;
    if (!keywordRead && !stepKeyword(ctx, "EVENTBUFFER", "EB")) return 0;
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '{') return 1;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    return readEventList(ctx, count, events, capacity, mcEventLevelBuffer, "To Many observed events",
                         "No more requestedEvent buffers");
}

int mcReadObservedEventsDescriptor(mcTParseContext* ctx, mcTobservedEventsDescriptor* desc,
                                   int keywordRead) {
    desc->count = 0;
    if (!keywordRead && !stepKeyword(ctx, "OBSERVEDEVENTS", "OE")) return 0;
    if (!mcExpectChar(ctx, '=', 0) || !mcRdDecimal(ctx, &desc->requestId) ||
        !mcExpectChar(ctx, '{', 0))
        return 0;
    for (;;) {
        if (desc->count == mcMaxObservedEvents) return mcRdFail(ctx, "To Many observed events");
        mcTobservedEvent* item = &desc->items[desc->count];
        item->timestampDate = item->timestampTime = 0;
        if (isDigit(*ctx->pos) && !readTimestamp(ctx, item)) return 0;
        auto* event = static_cast<mcTrequestedEvent*>(mcCPools::Alloc(mcPoolRequestedEvent, 0));
        if (!event) return mcRdFail(ctx, "No more requested event buffers");
        if (!readObservedEvent(ctx, event)) {
            mcReleaseRequestedEvent(event);
            return 0;
        }
        item->event = event;
        ++desc->count;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// ---- signals -----------------------------------------------------------------------------

int mcReadSignalRequest(mcTParseContext* ctx, mcTsignalRequest* signal) {
    signal->parameterCount = 0;
    if (!mcReadPkgdName(ctx, mcItemSignal, &signal->packageId, &signal->signalId)) return 0;
    uint16_t type = 0, duration = 0;
    const bool hasDefaults = mcGetSignalDefaults(signal->packageId, signal->signalId, &type, &duration);
    if (hasDefaults) {
        mcTsigParameter* typeParm = appendSigParameter(ctx, signal);
        if (!typeParm) return 0;
        typeParm->sigParmKind = mcSigParmType;
        typeParm->signalType = type;
        mcTsigParameter* durationParm = appendSigParameter(ctx, signal);
        if (!durationParm) return 0;
        durationParm->sigParmKind = mcSigParmDuration;
        durationParm->duration = duration;
    }
    if (*ctx->pos != '{') return 1;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (signal->parameterCount == mcMaxSignalParameters)
            return mcRdFail(ctx, "To Many signal parameters");
        mcTsigParameter* p = appendSigParameter(ctx, signal);
        if (!p || !readSigParameter(ctx, signal, p, hasDefaults) || !mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int mcReadSignalList(mcTParseContext* ctx, mcTsignalList* list) {
    list->count = 0;
    if (!mcExpectChar(ctx, '=', 0) || !mcRdDecimal(ctx, &list->signalListId) ||
        !mcExpectChar(ctx, '{', 0))
        return 0;
    for (;;) {
        if (list->count == mcMaxSignalListSignals)
            return mcRdFail(ctx, "Number of signals in list exceeded limit");
        auto* signal = static_cast<mcTsignalRequest*>(mcCPools::Alloc(mcPoolSignalRequest, 0));
        if (!signal) return mcRdFail(ctx, "No more signalRequest buffers");
        signal->parameterCount = 0;
        list->signals[list->count++] = signal;
        if (!mcReadSignalRequest(ctx, signal) || !mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

namespace {

// One item of a signals descriptor, attached and counted before it is read.
int readSignalsItem(mcTParseContext* ctx, mcTsignalsItem* item, uint32_t* count) {
    bool isList = false;
    if (mcMatchKeyword(ctx->pos, "SIGNALLIST") == 0) {
        mcRdStep(ctx, 10);
        isList = true;
    } else if (mcMatchKeyword(ctx->pos, "SL") == 0) {
        mcRdStep(ctx, 2);
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != '=') return mcRdFail(ctx, "Illegal SignalList");
        isList = true;
    }
    if (isList) {
        auto* list = static_cast<mcTsignalList*>(mcCPools::Alloc(mcPoolSignalList, 0));
        if (!list) return mcRdFail(ctx, "No more SignalList buffers");
        list->count = 0;
        item->signalsItemKind = mcSignalsItemList;
        item->signalList = list;
        ++*count;
        return mcReadSignalList(ctx, list);
    }
    auto* signal = static_cast<mcTsignalRequest*>(mcCPools::Alloc(mcPoolSignalRequest, 0));
    if (!signal) return mcRdFail(ctx, "No more SignalRequest buffers");
    signal->parameterCount = 0;
    item->signalsItemKind = mcSignalsItemSignal;
    item->signal = signal;
    ++*count;
    return mcReadSignalRequest(ctx, signal);
}

int readSignalsBody(mcTParseContext* ctx, uint32_t* count, mcTsignalsItem* items, int capacity) {
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (*ctx->pos != '}') {
        for (;;) {
            if (*count == static_cast<uint32_t>(capacity))
                return mcRdFail(ctx, "Number of signals exceeded limit");
            if (!readSignalsItem(ctx, &items[*count], count) || !mcSkipSeparators(ctx, 0)) return 0;
            if (*ctx->pos != ',') break;
            if (!mcExpectChar(ctx, ',', 0)) return 0;
        }
    }
    return mcExpectChar(ctx, '}', 0);
}

}  // namespace

int mcReadSignalsDescriptorItems(mcTParseContext* ctx, uint32_t* count, mcTsignalsItem* items,
                                 int capacity, int keywordRead) {
    *count = 0;
    if (!keywordRead && !stepKeyword(ctx, "SIGNALS", "SG")) return 0;
    if (readSignalsBody(ctx, count, items, capacity)) return 1;
    mcReleaseSignalsItems(items, *count);
    *count = 0;
    return 0;
}

// ---- digit maps ------------------------------------------------------------------------------

int mcReadDigitString(mcTParseContext* ctx, char* digitString) {
    digitString[0] = '\0';
    if (!mcSkipSeparators(ctx, 0)) return 0;
    const char* start = ctx->pos;
    const char* end = start;
    if (*ctx->pos != '(') {
        if (!readDigitMapElement(ctx, &end)) return 0;
    } else {
        mcRdStep(ctx, 1);
        for (int alternatives = 0;; ++alternatives) {
            if (alternatives == kMaxDigitMapAlternatives)
                return mcRdFail(ctx, "Too many DigitMap alternatives");
            if (!readDigitMapElement(ctx, &end)) return 0;
            if (*ctx->pos != '|') break;
            mcRdStep(ctx, 1);
        }
        if (*ctx->pos != ')') return mcRdFail(ctx, "unexpected input");
        mcRdStep(ctx, 1);
        end = ctx->pos;
    }
    const size_t length = static_cast<size_t>(end - start);
    if (length > mcDigitStringSize - 1) return mcRdFail(ctx, "DigitMap is too long");
    std::memcpy(digitString, start, length);
    digitString[length] = '\0';
    return 1;
}

int mcReadDigitMapValue(mcTParseContext* ctx, mcTdigitMapValue* value) {
    value->timerCount = 0;
    value->digitString[0] = '\0';
    static const char kTimerLetters[mcMaxDigitMapTimers] = {'T', 'S', 'L'};
    for (uint32_t kind = 0; kind < mcMaxDigitMapTimers; ++kind) {
        if (!atTimer(ctx, kTimerLetters[kind])) continue;
        if (!readDigitMapTimer(ctx, &value->timers[value->timerCount], kind)) return 0;
        ++value->timerCount;
    }
    return mcReadDigitString(ctx, value->digitString);
}

int mcReadDigitMapDescriptor(mcTParseContext* ctx, mcTdigitMapDescriptor* map, int keywordRead,
                             int allowBoth) {
    map->hasName = 0;
    map->name[0] = '\0';
    map->hasValue = 0;
    map->value.timerCount = 0;
    map->value.digitString[0] = '\0';
    if (!keywordRead && !stepKeyword(ctx, "DIGITMAP", "DM")) return 0;
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (*ctx->pos != '{') {
        const int n = nameLength(ctx->pos);
        if (n > kMaxDigitMapName) {
            mcRdStep(ctx, kMaxDigitMapName);
            return mcRdFail(ctx, "DigitMapName too long");
        }
        if (n > 0) {
            std::memcpy(map->name, ctx->pos, static_cast<size_t>(n));
            map->name[n] = '\0';
            map->hasName = 1;
            mcRdStep(ctx, n);
            if (!mcSkipSeparators(ctx, 0)) return 0;
        }
    }
    if ((allowBoth || !map->hasName) && *ctx->pos == '{') {
        if (!mcExpectChar(ctx, '{', 0) || !mcReadDigitMapValue(ctx, &map->value) ||
            !mcExpectChar(ctx, '}', 0))
            return 0;
        map->hasValue = 1;
    }
    if (!map->hasName && !map->hasValue) return mcRdFail(ctx, "Illegal digitMap value");
    return 1;
}

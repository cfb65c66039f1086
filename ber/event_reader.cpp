// Binary readers of events descriptors with their requested events and
// actions (two levels of embedding), event parameters, event buffers,
// observed events with their time stamps, and digit maps.

#include <cstdio>
#include <cstring>

#include "ber/ber_readers.h"
#include "codec/records.h"
#include "config/char_class.h"
#include "config/dictionary.h"

namespace {

constexpr int kNameSize = 2;  // a parameter or digit-map name: two octets
constexpr int kTimeDigits = 8;
constexpr int kMaxTimer = 99;
constexpr int kMaxDigitMapElement = 22;
constexpr int kMaxDigitMapBody = mcDigitStringSize - 1;

// Requested-event levels.
constexpr int kLevelEvents = 0;  // events of an events descriptor
constexpr int kLevelSecond = 1;  // events of a second events descriptor
constexpr int kLevelBuffer = 2;  // events of an event buffer (EventSpec)

int readRequestedEvent(mcTParseContext* ctx, int32_t length, int level, mcTrequestedEvent* event);

// ---- event parameters ------------------------------------------------------------------

mcTeventParameter* takeEventParm(mcTParseContext* ctx, mcTrequestedEvent* event, uint32_t kind) {
    auto* parm = mcTakeLinkedRecord(ctx, ctx->pos, event->parameters, event->parameterCount, mcMaxEventParameters,
                                    "Too many event parameters", "No more EventParameter buffers");
    if (parm != nullptr) parm->eventParmKind = kind;
    return parm;
}

int readStreamParm(mcTParseContext* ctx, int32_t length, mcTrequestedEvent* event) {
    uint16_t stream;
    if (!mcBerGetIntegerInto(ctx, length, &stream, 0, 0xFFFF)) return 0;
    mcTeventParameter* parm = takeEventParm(ctx, event, mcEvParmStream);
    if (parm == nullptr) return 0;
    parm->streamId = stream;
    return 1;
}

// evParList: parameters of kind other, named among the event's parameters.
int readEventParList(mcTParseContext* ctx, int32_t length, mcTrequestedEvent* event) {
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transaction class or form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal EventParList TAG");
        mcTeventParameter* parm = takeEventParm(ctx, event, mcEvParmOther);
        if (parm == nullptr) return 0;
        mcBerClearValue(&parm->other.value, 0);
        if (!mcBerReadParameter(ctx, h.length, event->packageId, event->eventId, mcItemEvent, &parm->other.parmId,
                                &parm->other.value))
            return 0;
        return 1;
    });
}

// ---- events descriptors ----------------------------------------------------------------

// eventList: requested events at level, each given back with its records when it fails.
template <int N>
int readEventList(mcTParseContext* ctx, int32_t length, int level, mcTeventsDescriptorOf<N>* events) {
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal EventBuffer form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal EventsDescriptor TAG");
        auto* event = mcTakeLinkedRecord(ctx, ctx->pos, events->events, events->count, N, "To Many events",
                                         "No more RequestedEvent buffers");
        if (event == nullptr) return 0;
        event->parameterCount = 0;
        if (!readRequestedEvent(ctx, h.length, level, event)) {
            --events->count;
            mcReleaseRequestedEvent(event);
            return 0;
        }
        return 1;
    });
}

template <int N>
int readEventsDescriptor(mcTParseContext* ctx, int32_t length, int level, mcTeventsDescriptorOf<N>* events) {
    events->requestId = 0;
    events->count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (h.tag == 0) {
        if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal RequestID Item ");
        if (!mcBerGetUnsigned(ctx, h.length, &events->requestId)) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
    }
    if (h.tag != 1) return mcBerFail(ctx, "Illegal EventsDescriptor TAG");
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal eventDesc list Item ");
    if (!readEventList(ctx, h.length, level, events)) return 0;
    return mcBerClose(ctx, &c);
}

template <int N>
int readEventBuffer(mcTParseContext* ctx, int32_t length, mcTeventBufferDescriptorOf<N>* buffer) {
    buffer->count = 0;
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal EventBuffer form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal eventBuffer TAG");
        auto* event = mcTakeLinkedRecord(ctx, ctx->pos, buffer->events, buffer->count, N,
                                         "Too much eventBuffer items", "No more requestedEvent buffers");
        if (event == nullptr) return 0;
        event->parameterCount = 0;
        if (!readRequestedEvent(ctx, h.length, kLevelBuffer, event)) return 0;
        return 1;
    });
}

// ---- digit maps ---------------------------------------------------------------------

// A digit-map body read in place within its content, nothing written: past
// the content the body reads as ending in "}".
struct BodyCursor {
    char* p;
    char* end;
    char at() const { return p < end ? *p : '}'; }
};

bool isDigitMapLetter(char c) { return (mcClassOf(c) & MC_CC_DIGITMAP) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, line breaks and ";" comments, which run to the line end or the content end.
void skipSeparators(BodyCursor* b) {
    while (b->p < b->end) {
        const char c = *b->p;
        if (c == ';') {
            while (b->p < b->end && *b->p != '\r' && *b->p != '\n') ++b->p;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++b->p;
        } else {
            return;
        }
    }
}

int failBody(mcTParseContext* ctx, const BodyCursor* b, const char* message) {
    ctx->pos = b->p;
    return mcBerFail(ctx, message);
}

// Separators, ch and separators after it.
int expectBodyChar(mcTParseContext* ctx, BodyCursor* b, char ch) {
    skipSeparators(b);
    if (b->at() != ch) return failBody(ctx, b, "unexpected input");
    ++b->p;
    skipSeparators(b);
    return 1;
}

// "[" digit-map letters and digit ranges "]".
int readDigitRange(mcTParseContext* ctx, BodyCursor* b) {
    ++b->p;
    skipSeparators(b);
    while (isDigitMapLetter(b->at())) {
        const char c = *b->p++;
        if (isDigit(c) && b->at() == '-') {
            ++b->p;
            if (!isDigit(b->at())) return failBody(ctx, b, "Illegal character in digit range");
            ++b->p;
        }
    }
    skipSeparators(b);
    if (b->at() != ']') return failBody(ctx, b, "unexpected input");
    ++b->p;
    return 1;
}

// One digit string: positions (letters, "x", ranges), each optionally
// followed by "."; *last is the position after its last character.
int readDigitString(mcTParseContext* ctx, BodyCursor* b, char** last) {
    skipSeparators(b);
    const char* const start = b->p;
    const char first = mcFold(b->at());
    if (!isDigitMapLetter(first) && first != 'X' && first != '[')
        return failBody(ctx, b, "Illegal DigitMap Character");
    for (;;) {
        const char c = mcFold(b->at());
        if (isDigitMapLetter(c) || c == 'X') {
            ++b->p;
        } else if (c == '[') {
            if (!readDigitRange(ctx, b)) return 0;
        } else {
            return 1;
        }
        for (int dot = 0; dot < 2; ++dot) {
            *last = b->p;
            if (b->p - start > kMaxDigitMapElement) return failBody(ctx, b, "DigitMap element is too long");
            skipSeparators(b);
            if (dot == 1 || b->at() != '.') break;
            ++b->p;
        }
    }
}

// digitMapBody: one digit string, or "(" digit strings separated by "|" ")".
int readDigitMapBody(mcTParseContext* ctx, int32_t length, char* digitString) {
    if (length < 0) return mcBerFail(ctx, mcBerMsgIndefinitePrimitive);
    char* const content = ctx->pos;
    BodyCursor b{content, content + length};
    skipSeparators(&b);
    const char* const start = b.p;
    char* last = b.p;
    if (b.at() != '(') {
        if (!readDigitString(ctx, &b, &last)) return 0;
    } else {
        if (!expectBodyChar(ctx, &b, '(')) return 0;
        do {
            if (!readDigitString(ctx, &b, &last)) return 0;
        } while (b.at() == '|' && expectBodyChar(ctx, &b, '|'));
        skipSeparators(&b);
        if (b.at() != ')') return failBody(ctx, &b, "unexpected input");
        last = ++b.p;
    }
    // The digit string from its first to its last character, without its
    // comments: they mean nothing, and one that the string ended in would
    // run on over what is written after it.
    size_t size = 0;
    for (const char* c = start; c < last; ++c) {
        if (*c == ';') {
            while (c + 1 < last && c[1] != '\n' && c[1] != '\r') ++c;
            continue;
        }
        if (size == kMaxDigitMapBody) return failBody(ctx, &b, "DigitMap is too long");
        digitString[size++] = *c;
    }
    digitString[size] = '\0';
    ctx->pos = content + length;
    return 1;
}

constexpr uint32_t kTimerKinds[] = {mcTimerStart, mcTimerShort, mcTimerLong};

// DigitMapValue: start, short and long timers, each optional, then the body,
// which is required.
int readDigitMapValue(mcTParseContext* ctx, int32_t length, mcTdigitMapValue* value) {
    value->timerCount = 0;
    value->digitString[0] = '\0';
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (int next = 0;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerFail(ctx, "Missing DigitMap body");
        if (h.tag < next || h.tag > 3) return mcBerFail(ctx, "Illegal DigitMap Value TAG");
        next = h.tag + 1;
        if (h.tag == 3) {
            if (!readDigitMapBody(ctx, h.length, value->digitString)) return 0;
            return mcBerClose(ctx, &c);
        }
        mcTdigitMapTimer& timer = value->timers[value->timerCount];
        if (!mcBerGetIntegerInto(ctx, h.length, &timer.value, 0, kMaxTimer)) return 0;
        timer.timerKind = kTimerKinds[h.tag];
        ++value->timerCount;
    }
}

// digitMapName: two octets, stored as their decimal number.
int readDigitMapName(mcTParseContext* ctx, const mcTBerHeader& h, mcTdigitMapDescriptor* map) {
    if (!mcBerIsContextPrimitive(h) || h.length != kNameSize) return mcBerFail(ctx, "Illegal DigitMap Name Item ");
    const unsigned name = (static_cast<uint8_t>(ctx->pos[0]) << 8) | static_cast<uint8_t>(ctx->pos[1]);
    std::snprintf(map->name, sizeof map->name, "%u", name);
    map->hasName = 1;
    ctx->pos += kNameSize;
    return 1;
}

int readDigitMapValueElement(mcTParseContext* ctx, const mcTBerHeader& h, mcTdigitMapDescriptor* map) {
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal DigitMap Value Item ");
    if (!readDigitMapValue(ctx, h.length, &map->value)) return 0;
    map->hasValue = 1;
    return 1;
}

void startDigitMap(mcTdigitMapDescriptor* map) {
    map->hasName = 0;
    map->name[0] = '\0';
    map->hasValue = 0;
    map->value.timerCount = 0;
    map->value.digitString[0] = '\0';
}

// EventDM: a digit map given by name (tag 0) or by value (tag 1).
int readEventDM(mcTParseContext* ctx, int32_t length, mcTdigitMapDescriptor* map) {
    startDigitMap(map);
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerFail(ctx, "Empty EventDM");
    int ok;
    if (h.tag == 0) ok = readDigitMapName(ctx, h, map);
    else if (h.tag == 1) ok = readDigitMapValueElement(ctx, h, map);
    else return mcBerFail(ctx, "Illegal EventDM TAG");
    return ok && mcBerClose(ctx, &c);
}

// ---- requested actions -----------------------------------------------------------------

int readKeepActive(mcTParseContext* ctx, int32_t length, mcTrequestedEvent* event) {
    uint32_t keep;
    if (!mcBerGetBoolean(ctx, length, &keep)) return 0;
    return !keep || takeEventParm(ctx, event, mcEvParmKeepActive) != nullptr;
}

int readEventDMParm(mcTParseContext* ctx, int32_t length, mcTrequestedEvent* event) {
    mcTeventParameter* parm = takeEventParm(ctx, event, mcEvParmDigitMap);
    if (parm == nullptr) return 0;
    parm->digitMap = nullptr;
    auto* map = mcTakeRecordAt<mcTdigitMapDescriptor>(ctx, ctx->pos, "No more DigitMap buffers");
    if (map == nullptr) return 0;
    parm->digitMap = map;
    return readEventDM(ctx, length, map);
}

// Embedded signals (kind 0 without events at level 0, kind 2 at level 1).
int readEmbeddedSignals(mcTParseContext* ctx, int32_t length, int level, mcTrequestedEvent* event) {
    const bool second = level == kLevelSecond;
    mcTeventParameter* parm = takeEventParm(ctx, event, second ? mcEvParmEmbedSignalsOnly : mcEvParmEmbedSignals);
    if (parm == nullptr) return 0;
    if (second) return mcBerReadSignalsDescriptor(ctx, length, &parm->embedSignalsOnly);
    parm->embedSignals.signals.count = 0;
    parm->embedSignals.hasEvents = 0;
    return mcBerReadSignalsDescriptor(ctx, length, &parm->embedSignals.signals);
}

// secondEvent, and the signals descriptor when one follows it: one
// parameter of kind 1 (events only) or 0 (signals with events).
int readSecondEvent(mcTParseContext* ctx, int32_t length, mcTBerContent* c, mcTrequestedEvent* event) {
    mcTeventParameter* parm = takeEventParm(ctx, event, mcEvParmEmbedEvents);
    if (parm == nullptr) return 0;
    parm->embedEvents.count = 0;
    if (!readEventsDescriptor(ctx, length, kLevelSecond, &parm->embedEvents)) return 0;
    mcTBerHeader h;
    if (!mcBerNext(ctx, c, &h)) return 0;
    if (c->ended) return 1;
    if (h.tag != 3) return mcBerFail(ctx, "Illegal SignalsDescript");
    const mcTeventsDescriptor events = parm->embedEvents;
    parm->eventParmKind = mcEvParmEmbedSignals;
    parm->embedSignals.signals.count = 0;
    parm->embedSignals.events = events;
    parm->embedSignals.hasEvents = 1;
    return mcBerReadSignalsDescriptor(ctx, h.length, &parm->embedSignals.signals);
}

// RequestedActions (level 0) or SecondRequestedActions (level 1).
int readRequestedActions(mcTParseContext* ctx, int32_t length, int level, mcTrequestedEvent* event) {
    const int signalsTag = level == kLevelEvents ? 3 : 2;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (int next = 0;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (h.tag > signalsTag) {  // a component of a later version
            if (!mcBerSkip(ctx, h.length)) return 0;
            continue;
        }
        if (h.tag < next) return mcBerFail(ctx, "Illegal RequestedActions TAG");
        next = h.tag + 1;
        if (h.tag == signalsTag - 1 && level == kLevelEvents) {
            // The signals descriptor that may follow belongs to the same parameter.
            if (!readSecondEvent(ctx, h.length, &c, event)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
            next = signalsTag + 1;
            continue;
        }
        const int ok = h.tag == 0   ? readKeepActive(ctx, h.length, event)
                       : h.tag == 1 ? readEventDMParm(ctx, h.length, event)
                                    : readEmbeddedSignals(ctx, h.length, level, event);
        if (!ok) return 0;
    }
}

// ---- requested events ------------------------------------------------------------------

// The components after the name: streamID (1), eventAction (2, levels 0 and
// 1) and evParList (3, or 2 in an event buffer), in this order. Components of
// a later version (higher tag numbers) are passed over.
int readEventComponent(mcTParseContext* ctx, const mcTBerHeader& h, int level, mcTrequestedEvent* event) {
    const int parListTag = level == kLevelBuffer ? 2 : 3;
    if (h.tag == 1) return readStreamParm(ctx, h.length, event);
    if (h.tag == parListTag) return readEventParList(ctx, h.length, event);
    return readRequestedActions(ctx, h.length, level, event);
}

int readRequestedEvent(mcTParseContext* ctx, int32_t length, int level, mcTrequestedEvent* event) {
    event->parameterCount = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerGetHeaderIf(ctx, 0x80, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal PropertyParm Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal PkgNAme TAG");
    uint32_t valueType;
    if (!mcBerReadPkgdName(ctx, h.length, mcItemEvent, &event->packageId, &event->eventId, &valueType)) return 0;
    const int lastTag = level == kLevelBuffer ? 2 : 3;
    for (int next = 1;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (h.tag > lastTag) {
            if (!mcBerSkip(ctx, h.length)) return 0;
            continue;
        }
        if (h.tag < next) return mcBerFail(ctx, "Illegal RequestedEvent TAG");
        next = h.tag + 1;
        if (!readEventComponent(ctx, h, level, event)) return 0;
    }
}

// ---- observed events -------------------------------------------------------------------

// Eight decimal digits as one number.
int readTimeDigits(mcTParseContext* ctx, const mcTBerHeader& h, const char* badLength, uint32_t* out) {
    if (h.length != kTimeDigits) return mcBerFail(ctx, badLength);
    uint32_t v = 0;
    for (int i = 0; i < kTimeDigits; ++i) {
        const char d = ctx->pos[i];
        if (!isDigit(d)) {
            ctx->pos += i;
            return mcBerFail(ctx, "Non-Digit in time stamp");
        }
        v = v * 10 + static_cast<uint32_t>(d - '0');
    }
    *out = v;
    ctx->pos += kTimeDigits;
    return 1;
}

int readObservedEventName(mcTParseContext* ctx, int32_t length, mcTobservedEvent* item) {
    auto* event = mcTakeRecordAt<mcTrequestedEvent>(ctx, ctx->pos, "No more requested event buffers");
    if (event == nullptr) return 0;
    event->parameterCount = 0;
    uint32_t valueType;
    if (!mcBerReadPkgdName(ctx, length, mcItemEvent, &event->packageId, &event->eventId, &valueType)) {
        mcReleaseRequestedEvent(event);
        return 0;
    }
    item->event = event;
    return 1;
}

// The components after the name: streamID (1), eventParList (2), timeNotation (3).
int readObservedComponent(mcTParseContext* ctx, const mcTBerHeader& h, mcTobservedEvent* item) {
    const bool constructed = h.tag != 1;
    if (h.cls != mcBerContext || h.constructed != (constructed ? 1 : 0) || (!constructed && h.length < 0))
        return mcBerFail(ctx, "Illegal ObservedEvent Item ");
    if (h.tag == 1) return readStreamParm(ctx, h.length, item->event);
    if (h.tag == 2) return readEventParList(ctx, h.length, item->event);
    return mcBerReadTimeNotation(ctx, h.length, &item->timestampDate, &item->timestampTime);
}

int readObservedEvent(mcTParseContext* ctx, int32_t length, mcTobservedEvent* item) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerGetHeaderIf(ctx, 0x80, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal ObservedEvent Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal ObservedEvent name TAG");
    if (!readObservedEventName(ctx, h.length, item)) return 0;
    for (int next = 1;;) {
        if (!mcBerTakeHeaderIn(ctx, 0xFE, 0xA2, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (h.tag < next || h.tag > 3) return mcBerFail(ctx, "Illegal ObservedEvent TAG");
        next = h.tag + 1;
        if (!readObservedComponent(ctx, h, item)) return 0;
    }
}

int readObservedEventList(mcTParseContext* ctx, int32_t length, mcTobservedEventsDescriptor* observed) {
    return mcBerReadListOf(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal EventBuffer form ");
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal ObservedEventsDesc TAG");
        if (observed->count >= mcMaxObservedEvents) return mcBerFail(ctx, "To Many observed events");
        mcTobservedEvent& item = observed->items[observed->count++];
        item.timestampDate = 0;
        item.timestampTime = 0;
        item.event = nullptr;
        return readObservedEvent(ctx, h.length, &item);
    });
}

}  // namespace

int mcBerReadParameter(mcTParseContext* ctx, int32_t length, uint16_t ownerPackage, uint16_t ownerItem,
                       int32_t kind, uint16_t* parmId, mcTparmValue* value) {
    mcBerClearValue(value, 0);
    *parmId = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerGetHeaderIf(ctx, 0x80, &h)) return 0;
    if (h.tag != 0) return mcBerFail(ctx, "Illegal ParameterName TAG");
    if (!mcBerIsContextPrimitive(h) || h.length != kNameSize) return mcBerFail(ctx, "Illegal ParameterName Item ");
    const auto name = static_cast<uint16_t>((static_cast<uint8_t>(ctx->pos[0]) << 8) | static_cast<uint8_t>(ctx->pos[1]));
    int32_t valueType = 0;
    if (!mcFindParmByBinaryId(ownerPackage, ownerItem, name, kind, parmId, &valueType))
        return mcBerFail(ctx, "Unknown parameter");
    ctx->pos += kNameSize;
    mcBerClearValue(value, static_cast<uint32_t>(valueType));
    for (int next = 1;;) {
        if (!mcBerTakeHeaderIf(ctx, 0xA1, &h)) {
            if (!mcBerNext(ctx, &c, &h)) return 0;
            if (c.ended) return mcBerClose(ctx, &c);
        }
        if (h.tag < next || h.tag > 2) return mcBerFail(ctx, "Illegal ParameterName TAG");
        next = h.tag + 1;
        const int ok = h.tag == 1 ? mcBerReadValue(ctx, h.length, static_cast<uint32_t>(valueType), value)
                                  : mcBerReadRelation(ctx, h.length, value);
        if (!ok) return 0;
    }
}

int mcBerReadEventsDescriptor(mcTParseContext* ctx, int32_t length, int level, mcTeventsDescriptor* events) {
    return readEventsDescriptor(ctx, length, level, events);
}

int mcBerReadEventsDescriptor(mcTParseContext* ctx, int32_t length, int level, mcTauditEventsDescriptor* events) {
    return readEventsDescriptor(ctx, length, level, events);
}

int mcBerReadEventBufferDescriptor(mcTParseContext* ctx, int32_t length, mcTeventBufferDescriptor* buffer) {
    return readEventBuffer(ctx, length, buffer);
}

int mcBerReadEventBufferDescriptor(mcTParseContext* ctx, int32_t length, mcTauditEventBufferDescriptor* buffer) {
    return readEventBuffer(ctx, length, buffer);
}

int mcBerReadDigitMapDescriptor(mcTParseContext* ctx, int32_t length, mcTdigitMapDescriptor* digitMap) {
    startDigitMap(digitMap);
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    for (int next = 0;;) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (h.tag < next || h.tag > 1) return mcBerFail(ctx, "Illegal DigitMapDescriptor TAG");
        next = h.tag + 1;
        const int ok = h.tag == 0 ? readDigitMapName(ctx, h, digitMap) : readDigitMapValueElement(ctx, h, digitMap);
        if (!ok) return 0;
    }
}

int mcBerReadObservedEventsDescriptor(mcTParseContext* ctx, int32_t length, mcTobservedEventsDescriptor* observed) {
    observed->requestId = 0;
    observed->count = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerGetHeaderIf(ctx, 0x80, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal ObservedEventsDesc Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal ObservedEventsDesc TAG");
    if (!mcBerGetUnsigned(ctx, h.length, &observed->requestId)) return 0;
    if (!mcBerGetHeaderIf(ctx, 0xA1, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ObservedEventsDesc Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal ObservedEventsDesc TAG");
    if (!readObservedEventList(ctx, h.length, observed)) return 0;
    return mcBerClose(ctx, &c);
}

int mcBerReadTimeNotation(mcTParseContext* ctx, int32_t length, uint32_t* date, uint32_t* time) {
    *date = 0;
    *time = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNextIf(ctx, &c, 0x80, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal TimeStamp Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Missing TimeStamp date");
    if (!readTimeDigits(ctx, h, "Illegal TimeStamp date", date)) return 0;
    if (!mcBerNextIf(ctx, &c, 0x81, &h)) return 0;
    if (c.ended) {
        if (c.end == mcBerNoContentEnd) return mcBerClose(ctx, &c);
        return mcBerFail(ctx, "Missing TimeStamp time");
    }
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal TimeStamp Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Missing TimeStamp time");
    if (!readTimeDigits(ctx, h, "Illegal TimeStamp time", time)) return 0;
    return mcBerClose(ctx, &c);
}

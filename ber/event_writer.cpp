// Binary writers of events and signals: events descriptors with their
// requested events and actions, event buffers, digit maps, signals
// descriptors with signals and sequential signal lists, event and signal
// parameters, observed events and time notations.

#include "ber/ber_writers.h"
#include "config/dictionary.h"

namespace {

constexpr int kContext = mcBerClsContext;

// The levels of a requested event: an events descriptor of a command, the
// second events descriptor of an event action, an event buffer.
enum : int { kLevelEvents = 0, kLevelSecond = 1, kLevelBuffer = 2 };

int writeRequestedEvent(const mcTrequestedEvent* event, int level, mcTSynthContext* ctx);
int writeEventParameters(const mcTrequestedEvent* event, mcTSynthContext* ctx);

// Content of an EventsDescriptor of count events.
int writeEventsContent(uint32_t requestId, uint32_t count, mcTrequestedEvent* const* events,
                       int capacity, int level, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, count, capacity, "To Many events")) return 0;
    if (count == 0 && ctx->variant == mcVariantTwo) return 1;
    return mcBerPutUnsignedElement(ctx, kContext, 0, requestId, -1) &&
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               for (uint32_t i = 0; i < count; ++i) {
                   if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                           return writeRequestedEvent(events[i], level, cc);
                       }))
                       return 0;
               }
               return 1;
           });
}

int writeEventBufferContent(uint32_t count, mcTrequestedEvent* const* events, int capacity,
                            mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, count, capacity, "Too much eventBuffer items")) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
                return writeRequestedEvent(events[i], kLevelBuffer, c);
            }))
            return 0;
    }
    return 1;
}

int writeSignalRequest(const mcTsignalsItem* item, mcTSynthContext* ctx);

int writeSignalsContent(uint32_t count, const mcTsignalsItem* items, int capacity,
                        mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, count, capacity, "Number of signals exceeded limit")) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!writeSignalRequest(&items[i], ctx)) return 0;
    }
    return 1;
}

// ---- parameters --------------------------------------------------------------------

// The reader takes a parameter's value in the form the dictionary gives the
// parameter found by its binary identifier: a value of another form (text
// for an integer parameter) would be refused or read as another value, so
// it is refused here. Text and octet values share one form.
bool valueFitsParameter(uint32_t valueType, int32_t parameterType) {
    const auto isText = [](uint32_t t) { return t == mcValueText || t == mcValueOctets; };
    const uint32_t expected = static_cast<uint32_t>(parameterType);
    return valueType == expected || (isText(valueType) && isText(expected));
}

// EventParameter or SigParameter content: [0] the parameter's two-octet
// name within its owner, [1] the value, [2] extraInfo when related.
int writeParameter(uint16_t ownerPackage, uint16_t ownerItem, int32_t kind, uint16_t parmId,
                   const mcTparmValue* value, mcTSynthContext* ctx) {
    uint16_t binaryId = 0;
    if (!mcParmBinaryId(ownerPackage, ownerItem, parmId, kind, &binaryId))
        return mcBerEncodeFail(ctx, "Failed translating PkgdName");
    uint16_t readBack = 0;
    int32_t parameterType = 0;
    if (!mcFindParmByBinaryId(ownerPackage, ownerItem, binaryId, kind, &readBack, &parameterType) ||
        readBack != parmId || !valueFitsParameter(value->valueType, parameterType))
        return mcBerEncodeFail(ctx, "Illegal parameter value type");
    const char name[2] = {static_cast<char>(binaryId >> 8), static_cast<char>(binaryId & 0xFF)};
    if (!mcBerPutOctetsElement(ctx, kContext, 0, name, 2) ||
        !mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
            return mcBerWriteValue(value, c);
        }))
        return 0;
    if (value->relation == mcRelEqual) return 1;
    return mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
        return mcBerWriteExtraInfo(value, c);
    });
}


// ---- digit maps ----------------------------------------------------------------------

// A digit map name goes on the wire as two octets: the name must be a
// decimal number of at most 65535 (the reader gives it back as that text).
int writeDigitMapName(const mcTdigitMapDescriptor* map, int tag, mcTSynthContext* ctx) {
    uint32_t number = 0;
    int digits = 0;
    for (; digits < mcDigitMapNameSize && map->name[digits] != '\0'; ++digits) {
        const char c = map->name[digits];
        if (c < '0' || c > '9' || number * 10 + static_cast<uint32_t>(c - '0') > 0xFFFF)
            return mcBerEncodeFail(ctx, "Illegal DigitMap Name");
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    if (digits == 0) return mcBerEncodeFail(ctx, "Illegal DigitMap Name");
    const char octets[2] = {static_cast<char>(number >> 8), static_cast<char>(number & 0xFF)};
    return mcBerPutOctetsElement(ctx, kContext, tag, octets, 2);
}

// The first timer of kind, or null.
const mcTdigitMapTimer* findTimer(const mcTdigitMapValue* value, uint32_t kind) {
    for (uint32_t i = 0; i < value->timerCount; ++i)
        if (value->timers[i].timerKind == kind) return &value->timers[i];
    return nullptr;
}

// DigitMapValue content: the timers (0 to 99), then the body.
int writeDigitMapValue(const mcTdigitMapValue* value, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, value->timerCount, mcMaxDigitMapTimers, "Too many DMtimers")) return 0;
    for (int tag = 0; tag < 3; ++tag) {
        const mcTdigitMapTimer* timer = findTimer(value, static_cast<uint32_t>(tag));
        if (timer == nullptr) continue;
        if (timer->value > 99) return mcBerEncodeFail(ctx, "Illegal DigitMap timer");
        if (!mcBerPutSignedElement(ctx, kContext, tag, static_cast<int32_t>(timer->value)))
            return 0;
    }
    int length = 0;
    while (length < mcDigitStringSize && value->digitString[length] != '\0') ++length;
    return mcBerPutOctetsElement(ctx, kContext, 3, value->digitString, length);
}

int writeDigitMapValueElement(const mcTdigitMapDescriptor* map, mcTSynthContext* ctx) {
    return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
        return writeDigitMapValue(&map->value, c);
    });
}

// EventDM: the name, else the value. A digit map with neither has no
// EventDM (its reader refuses an empty one).
int writeEventDM(const mcTdigitMapDescriptor* map, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, map)) return 0;
    if (map->hasName != 0) return writeDigitMapName(map, 0, ctx);
    if (map->hasValue != 0) return writeDigitMapValueElement(map, ctx);
    return mcBerEncodeFail(ctx, "Empty DigitMap");
}

// ---- requested events ------------------------------------------------------------

// The first parameter of the event whose kind passes test, or null.
template <typename Test>
const mcTeventParameter* findEventParameter(const mcTrequestedEvent* event, Test test) {
    for (uint16_t i = 0; i < event->parameterCount; ++i)
        if (test(event->parameters[i]->eventParmKind)) return event->parameters[i];
    return nullptr;
}

// RequestedActions (level 0) or SecondRequestedActions (level 1) content:
// keepActive, eventDM, secondEvent (level 0 only), signals.
int writeRequestedActions(const mcTrequestedEvent* event, int level, mcTSynthContext* ctx) {
    if (findEventParameter(event, [](uint32_t k) { return k == mcEvParmKeepActive; }) &&
        !mcBerPutBooleanElement(ctx, kContext, 0, 1))
        return 0;
    if (const mcTeventParameter* p =
            findEventParameter(event, [](uint32_t k) { return k == mcEvParmDigitMap; })) {
        if (!mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return writeEventDM(p->digitMap, c);
            }))
            return 0;
    }
    const mcTeventParameter* second = nullptr;
    for (uint16_t i = 0; i < event->parameterCount && second == nullptr; ++i) {
        const mcTeventParameter* p = event->parameters[i];
        if (p->eventParmKind == mcEvParmEmbedEvents ||
            (p->eventParmKind == mcEvParmEmbedSignals && p->embedSignals.hasEvents != 0))
            second = p;
    }
    if (second != nullptr) {
        // A second events descriptor holds no events of its own.
        if (level != kLevelEvents) return mcBerEncodeFail(ctx, "Illegal embedded events");
        const mcTeventsDescriptor* events = second->eventParmKind == mcEvParmEmbedEvents
                                                ? &second->embedEvents
                                                : &second->embedSignals.events;
        if (!mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
                return writeEventsContent(events->requestId, events->count, events->events,
                                          mcMaxEvents, kLevelSecond, c);
            }))
            return 0;
    }
    const mcTeventParameter* signals = findEventParameter(event, [](uint32_t k) {
        return k == mcEvParmEmbedSignals || k == mcEvParmEmbedSignalsOnly;
    });
    if (signals == nullptr) return 1;
    const mcTsignalsDescriptor* descriptor = signals->eventParmKind == mcEvParmEmbedSignals
                                                 ? &signals->embedSignals.signals
                                                 : &signals->embedSignalsOnly;
    return mcBerPutContext(ctx, level == kLevelEvents ? 3 : 2,
                           [&](mcTSynthContext* c) {
                               return writeSignalsContent(descriptor->count, descriptor->items,
                                                          mcMaxSignals, c);
                           });
}

// RequestedEvent (level 0), SecondRequestedEvent (level 1) or EventSpec
// (level 2) content.
int writeRequestedEvent(const mcTrequestedEvent* event, int level, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, event) ||
        !mcBerCheckCount(ctx, event->parameterCount, mcMaxEventParameters,
                         "Too many event parameters"))
        return 0;
    bool actions = false;
    for (uint16_t i = 0; i < event->parameterCount; ++i) {
        const mcTeventParameter* p = event->parameters[i];
        if (!mcBerCheckRecord(ctx, p)) return 0;
        if (p->eventParmKind > mcEvParmOther) return mcBerEncodeFail(ctx, "Illegal event parameter");
        if (p->eventParmKind != mcEvParmStream && p->eventParmKind != mcEvParmOther) actions = true;
    }
    // An event buffer's events carry no actions.
    if (actions && level == kLevelBuffer) return mcBerEncodeFail(ctx, "Illegal event parameter");
    if (!mcBerWritePkgdNameElement(0, event->packageId, event->eventId, mcItemEvent, ctx))
        return 0;
    if (const mcTeventParameter* p =
            findEventParameter(event, [](uint32_t k) { return k == mcEvParmStream; })) {
        if (!mcBerPutUnsigned16Element(ctx, kContext, 1, p->streamId)) return 0;
    }
    if (actions && !mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
            return writeRequestedActions(event, level, c);
        }))
        return 0;
    return mcBerPutContext(ctx, level == kLevelBuffer ? 2 : 3,
                           [&](mcTSynthContext* c) {
                               return writeEventParameters(event, c);
                           });
}

// ---- signals ---------------------------------------------------------------------

// Notify completion: one octet of unused bits (4) and the reasons' bits.
int writeNotifyCompletion(const mcTnotifyCompletion* completion, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, completion->count, mcMaxNotifyReasons, "To Many notification reasons"))
        return 0;
    uint8_t bits = 0;
    for (uint32_t i = 0; i < completion->count; ++i) {
        const uint32_t reason = completion->reasons[i];
        if (reason > mcNotifyOtherReason) return mcBerEncodeFail(ctx, "Illegal NotifyCompletion");
        bits |= static_cast<uint8_t>(0x80u >> reason);
    }
    const uint8_t octets[2] = {4, bits};
    return mcBerPutOctetsElement(ctx, kContext, 4, octets, 2);
}

// The last parameter of the signal with kind, or null.
const mcTsigParameter* lastSigParameter(const mcTsignalRequest* signal, uint32_t kind) {
    const mcTsigParameter* found = nullptr;
    for (uint32_t i = 0; i < signal->parameterCount; ++i)
        if (signal->parameters[i]->sigParmKind == kind) found = signal->parameters[i];
    return found;
}

// Signal content: the name, then the components in tag order, the last
// parameter of each kind, and always the parameter list (which the module
// does not make optional).
int writeSignal(const mcTsignalRequest* signal, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, signal) ||
        !mcBerCheckCount(ctx, signal->parameterCount, mcMaxSignalParameters,
                         "To Many signal parameters"))
        return 0;
    for (uint32_t i = 0; i < signal->parameterCount; ++i) {
        if (!mcBerCheckRecord(ctx, signal->parameters[i])) return 0;
        if (signal->parameters[i]->sigParmKind > mcSigParmKeepActive)
            return mcBerEncodeFail(ctx, "Illegal signal parameter");
    }
    if (!mcBerWritePkgdNameElement(0, signal->packageId, signal->signalId, mcItemSignal, ctx))
        return 0;
    if (const mcTsigParameter* p = lastSigParameter(signal, mcSigParmStream))
        if (!mcBerPutUnsigned16Element(ctx, kContext, 1, p->streamId)) return 0;
    if (const mcTsigParameter* p = lastSigParameter(signal, mcSigParmType)) {
        // The wire's signal types are 0 to 2.
        if (p->signalType > 2) return mcBerEncodeFail(ctx, "Illegal signal type");
        if (!mcBerPutUnsigned16Element(ctx, kContext, 2, p->signalType)) return 0;
    }
    if (const mcTsigParameter* p = lastSigParameter(signal, mcSigParmDuration))
        if (!mcBerPutUnsigned16Element(ctx, kContext, 3, p->duration)) return 0;
    if (const mcTsigParameter* p = lastSigParameter(signal, mcSigParmNotifyCompletion))
        if (!writeNotifyCompletion(&p->notifyCompletion, ctx)) return 0;
    if (lastSigParameter(signal, mcSigParmKeepActive) != nullptr &&
        !mcBerPutBooleanElement(ctx, kContext, 5, 1))
        return 0;
    return mcBerPutContext(ctx, 6, [&](mcTSynthContext* c) {
        for (uint32_t i = 0; i < signal->parameterCount; ++i) {
            const mcTsigParameter* p = signal->parameters[i];
            if (p->sigParmKind != mcSigParmOther) continue;
            if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                    return writeParameter(signal->packageId, signal->signalId, mcItemSignal,
                                          p->other.parmId, &p->other.value, cc);
                }))
                return 0;
        }
        return 1;
    });
}

// The parameters of kind 6, each in a SEQUENCE.
int writeEventParameters(const mcTrequestedEvent* event, mcTSynthContext* ctx) {
    for (uint16_t i = 0; i < event->parameterCount; ++i) {
        const mcTeventParameter* p = event->parameters[i];
        if (p->eventParmKind != mcEvParmOther) continue;
        if (!mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
                return writeParameter(event->packageId, event->eventId, mcItemEvent,
                                      p->other.parmId, &p->other.value, c);
            }))
            return 0;
    }
    return 1;
}

// SeqSigList content: [0] id, [1] the signals.
int writeSignalList(const mcTsignalList* list, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, list) ||
        !mcBerCheckCount(ctx, list->count, mcMaxSignalListSignals,
                         "Number of signals in list exceeded limit"))
        return 0;
    return mcBerPutUnsigned16Element(ctx, kContext, 0, list->signalListId) &&
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               for (uint32_t i = 0; i < list->count; ++i) {
                   if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                           return writeSignal(list->signals[i], cc);
                       }))
                       return 0;
               }
               return 1;
           });
}

// The SignalRequest CHOICE element.
int writeSignalRequest(const mcTsignalsItem* item, mcTSynthContext* ctx) {
    switch (item->signalsItemKind) {
        case mcSignalsItemSignal:
            return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return writeSignal(item->signal, c);
            });
        case mcSignalsItemList:
            return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return writeSignalList(item->signalList, c);
            });
        default: return mcBerEncodeFail(ctx, "Illegal SignalRequest TAG");
    }
}

// ---- observed events ---------------------------------------------------------------

// Eight decimal digits with zeros in front; a number of more than eight
// digits has no such form.
int writeEightDigits(uint32_t number, int tag, mcTSynthContext* ctx) {
    if (number > 99999999u) return mcBerEncodeFail(ctx, "Illegal TimeStamp");
    // Built in a register, the first digit in the lowest octet: the two
    // halves of four digits in 32-bit lanes, split into pairs of digits in
    // 16-bit lanes, split into digits in octets (x / 100 is x * 5243 >> 19
    // below 43699, x / 10 is x * 103 >> 10 below 179).
    uint64_t lanes = number / 10000 | static_cast<uint64_t>(number % 10000) << 32;
    const uint64_t hundreds = (lanes * 5243 >> 19) & 0x0000007F0000007Full;
    lanes = hundreds | (lanes - hundreds * 100) << 16;
    const uint64_t tens = (lanes * 103 >> 10) & 0x000F000F000F000Full;
    const uint64_t digits = (tens | (lanes - tens * 10) << 8) | 0x3030303030303030ull;
    char text[8];
    __builtin_memcpy(text, &digits, 8);
    return mcBerPutOctetsElement(ctx, kContext, tag, text, 8);
}

int writeObservedEvent(const mcTobservedEvent* item, mcTSynthContext* ctx) {
    const mcTrequestedEvent* event = item->event;
    if (!mcBerCheckRecord(ctx, event) ||
        !mcBerCheckCount(ctx, event->parameterCount, mcMaxEventParameters,
                         "Too many event parameters"))
        return 0;
    for (uint16_t i = 0; i < event->parameterCount; ++i) {
        if (!mcBerCheckRecord(ctx, event->parameters[i])) return 0;
        const uint32_t kind = event->parameters[i]->eventParmKind;
        // An observed event carries a stream and parameters only.
        if (kind != mcEvParmStream && kind != mcEvParmOther)
            return mcBerEncodeFail(ctx, "Illegal event parameter");
    }
    if (!mcBerWritePkgdNameElement(0, event->packageId, event->eventId, mcItemEvent, ctx))
        return 0;
    if (const mcTeventParameter* p =
            findEventParameter(event, [](uint32_t k) { return k == mcEvParmStream; })) {
        if (!mcBerPutUnsignedElement(ctx, kContext, 1, p->streamId, -1)) return 0;
    }
    return mcBerPutContext(ctx, 2,
                           [&](mcTSynthContext* c) {
                               return writeEventParameters(event, c);
                           }) &&
           mcBerPutContext(ctx, 3, [&](mcTSynthContext* c) {
               return mcBerWriteTimeNotation(item->timestampDate, item->timestampTime, c);
           });
}

}  // namespace

int mcBerWriteTimeNotation(uint32_t date, uint32_t time, mcTSynthContext* ctx) {
    return writeEightDigits(date, 0, ctx) && writeEightDigits(time, 1, ctx);
}

// ---- descriptors -----------------------------------------------------------------

int mcBerWriteEventsDescriptor(const mcTeventsDescriptor* events, mcTSynthContext* ctx) {
    return writeEventsContent(events->requestId, events->count, events->events, mcMaxEvents,
                              kLevelEvents, ctx);
}

int mcBerWriteEventsDescriptor(const mcTauditEventsDescriptor* events, mcTSynthContext* ctx) {
    return writeEventsContent(events->requestId, events->count, events->events, mcMaxAuditEvents,
                              kLevelEvents, ctx);
}

int mcBerWriteEventBufferDescriptor(const mcTeventBufferDescriptor* buffer, mcTSynthContext* ctx) {
    return writeEventBufferContent(buffer->count, buffer->events, mcMaxEvents, ctx);
}

int mcBerWriteEventBufferDescriptor(const mcTauditEventBufferDescriptor* buffer,
                                    mcTSynthContext* ctx) {
    return writeEventBufferContent(buffer->count, buffer->events, mcMaxAuditEvents, ctx);
}

int mcBerWriteSignalsDescriptor(const mcTsignalsDescriptor* signals, mcTSynthContext* ctx) {
    return writeSignalsContent(signals->count, signals->items, mcMaxSignals, ctx);
}

int mcBerWriteSignalsDescriptor(const mcTauditSignalsDescriptor* signals, mcTSynthContext* ctx) {
    return writeSignalsContent(signals->count, signals->items, mcMaxAuditSignals, ctx);
}

int mcBerWriteDigitMapDescriptor(const mcTdigitMapDescriptor* digitMap, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, digitMap)) return 0;
    if (digitMap->hasName != 0 && !writeDigitMapName(digitMap, 0, ctx)) return 0;
    return digitMap->hasValue == 0 || writeDigitMapValueElement(digitMap, ctx);
}

int mcBerWriteObservedEventsDescriptor(const mcTobservedEventsDescriptor* observed,
                                       mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, observed->count, mcMaxObservedEvents, "To Many observed events"))
        return 0;
    return mcBerPutUnsignedElement(ctx, kContext, 0, observed->requestId, -1) &&
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               for (uint32_t i = 0; i < observed->count; ++i) {
                   if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                           return writeObservedEvent(&observed->items[i], cc);
                       }))
                       return 0;
               }
               return 1;
           });
}

// Events, signals, digit maps, observed events and event buffers.

#include "config/dictionary.h"
#include "text/keywords.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth.h"
#include "text/synth/text_fields.h"

namespace {

// The wildcard id is written as "*", any other as plain unsigned decimal. The events and the
// observed events descriptor both write their id here, so the two spell it alike.
int writeRequestId(mcTSynthContext* ctx, uint32_t requestId) {
    return requestId == mcRequestIdAll ? mcPlaceToken(ctx, "*") : mcPlaceUnsigned(ctx, requestId);
}

int writeStream(mcTSynthContext* ctx, uint16_t streamId) {
    return mcPlacePieces(ctx, mcWrittenText<mcKwStream, "=">, mcUnsignedPiece(streamId));
}

int writeDigitMapName(mcTSynthContext* ctx, const mcTdigitMapDescriptor* map) {
    // A negative length means the name field was refused. Nothing of the name is placed then, but
    // the "DM=" put out by the calling writer is already in the output.
    const int length = mcDigitMapNameLength(map->name, mcDigitMapNameSize);
    if (length < 0) return mcSynthFail(ctx, "Illegal digitMap name");
    return mcPlace(ctx, map->name, length);
}

// "DM=" and the name alone, or the value in braces: a digit map inside an
// event parameter never writes both.
int writeEmbeddedDigitMap(mcTSynthContext* ctx, const mcTdigitMapDescriptor* map) {
    // The map is reached through a pointer in the event parameter, so the record check has to
    // stand before the first read of it.
    if (!mcCheckRecord(ctx, map) || !mcPlaceToken(ctx, mcWrittenText<mcKwDigitMap, "=">)) return 0;
    // The name wins: with hasName set, the value is not looked at, even if the record holds one
    // too.
    if (map->hasName != 0) return writeDigitMapName(ctx, map);
    return mcPlaceToken(ctx, "{\n") && mcWriteDigitMapValue(ctx, &map->value) &&
           mcPlaceToken(ctx, "}");
}

template <int N>
int writeEmbeddedEvents(mcTSynthContext* ctx, const mcTeventsDescriptorOf<N>* events) {
    // Passes the record's own array size N as the capacity, so the count is checked against the
    // array that is really there. The final 1 selects the form without a space before the brace.
    return mcWriteEventsDescriptorItems(ctx, events->requestId, events->count, events->events, N,
                                        1);
}

int writeEventParameter(mcTSynthContext* ctx, const mcTrequestedEvent* event,
                        const mcTeventParameter* parm) {
    if (!mcCheckRecord(ctx, parm)) return 0;
    // The kind tells which member of the parameter holds data, so each case reads its own member
    // alone. The embedded kinds with events lead back here through mcWriteRequestedEvent, so
    // nesting in the output follows nesting in the records.
    switch (parm->eventParmKind) {
        case mcEvParmEmbedSignals:
            // Signals come first and events are optional. With hasEvents 0 the bracketed term is
            // already true, so neither the comma nor the events are written and the closing brace
            // follows the signals directly.
            return mcPlaceToken(ctx, mcWrittenText<mcKwEmbed, "{\n">) &&
                   mcWriteSignalsDescriptor(ctx, &parm->embedSignals.signals) &&
                   (parm->embedSignals.hasEvents == 0 ||
                    (mcPlaceToken(ctx, ",") && writeEmbeddedEvents(ctx, &parm->embedSignals.events))) &&
                   mcPlaceToken(ctx, "}");
        case mcEvParmEmbedEvents:
            return mcPlaceToken(ctx, mcWrittenText<mcKwEmbed, "{\n">) && writeEmbeddedEvents(ctx, &parm->embedEvents) &&
                   mcPlaceToken(ctx, "}");
        case mcEvParmEmbedSignalsOnly:
            return mcPlaceToken(ctx, mcWrittenText<mcKwEmbed, "{\n">) &&
                   mcWriteSignalsDescriptor(ctx, &parm->embedSignalsOnly) && mcPlaceToken(ctx, "}");
        case mcEvParmKeepActive:
            return mcPlaceToken(ctx, mcWrittenText<mcKwKeepAlive>);
        case mcEvParmDigitMap:
            return writeEmbeddedDigitMap(ctx, parm->digitMap);
        case mcEvParmStream:
            return writeStream(ctx, parm->streamId);
        case mcEvParmOther:
            // The parameter id has a meaning only within its event, so the event's package and id
            // go along for the dictionary lookup. This is why the event is passed to this
            // function.
            return mcWriteItemParm(ctx, parm->other.parmId, &parm->other.value, event->packageId,
                                   event->eventId, mcItemEvent);
        default:
            return mcSynthFail(ctx, "Illegal event parameter");
    }
}

// An observed event carries only stream and other parameters.
int writeObservedEventParameter(mcTSynthContext* ctx, const mcTrequestedEvent* event,
                                const mcTeventParameter* parm) {
    if (!mcCheckRecord(ctx, parm)) return 0;
    // The two allowed kinds share the spelling used in requested events. Any other kind is refused
    // before a character of the parameter is written.
    if (parm->eventParmKind == mcEvParmStream || parm->eventParmKind == mcEvParmOther)
        return writeEventParameter(ctx, event, parm);
    return mcSynthFail(ctx, "Illegal observed event parameter");
}

// An event's name, then "{" parameters "}" when it has any.
template <typename WriteParm>
int writeEvent(mcTSynthContext* ctx, const mcTrequestedEvent* event, WriteParm writeParm) {
    // Common to requested and observed events, which differ in the writeParm they pass. The
    // event's name goes out before its parameters are looked at, so a later failure leaves the
    // name in the output.
    if (!mcCheckRecord(ctx, event) ||
        !mcWriteItemName(ctx, event->packageId, event->eventId, mcItemEvent))
        return 0;
    // Returning here keeps an empty pair of braces out of the text. The element is not ended here:
    // mcWriteRequestedEvent does that for requested events.
    if (event->parameterCount == 0) return 1;
    // The count must pass before the list starts, because the list indexes the parameters array
    // with it.
    return mcCheckCount(ctx, event->parameterCount, mcMaxEventParameters,
                        "Too many event parameters") &&
           mcPlaceToken(ctx, "{\n") &&
           mcWriteList(ctx, event->parameterCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           // The pointer is handed on unchecked; both functions used as writeParm
                           // check it before reading.
                           return writeParm(c, event, event->parameters[i]);
                       }) &&
           mcPlaceToken(ctx, "}");
}

int writeObservedEvent(mcTSynthContext* ctx, const mcTobservedEvent* observed) {
    // The time stamp is left out when date and time are both 0. One nonzero part is enough to
    // write it: date 20240115 with time 0 gives "20240115T00000000 : " before the event name.
    if ((observed->timestampDate != 0 || observed->timestampTime != 0) &&
        !(mcWriteTimestamp(ctx, observed->timestampDate, observed->timestampTime) &&
          mcPlaceToken(ctx, " : ")))
        return 0;
    return writeEvent(ctx, observed->event, writeObservedEventParameter);
}

int writeSignalsItem(mcTSynthContext* ctx, const mcTsignalsItem* item) {
    switch (item->signalsItemKind) {
        case mcSignalsItemList:
            // The signal writers read their record at once and make no check of their own, so the
            // pointer chosen by the kind is checked here first.
            return mcCheckRecord(ctx, item->signalList) && mcWriteSignalList(ctx, item->signalList);
        case mcSignalsItemSignal:
            return mcCheckRecord(ctx, item->signal) && mcWriteSignalRequest(ctx, item->signal);
        default:
            return mcSynthFail(ctx, "Illegal signal parm type");
    }
}

int writeSignalType(mcTSynthContext* ctx, uint16_t signalType) {
    if (!mcPlaceToken(ctx, mcWrittenText<mcKwSignalType, "=">)) return 0;
    // The code is looked up in the keyword table, and a null result means it has no spelling. The
    // keyword and "=" are already placed by then.
    const mcTKeyword* type = mcKeywordAtCode(mcKwSignalTypes, signalType);
    if (type == nullptr) return mcSynthFail(ctx, "Illegal Signal type");
    return mcPlaceToken(ctx, mcWrittenToken(*type));
}

// At least one reason: the reader takes no empty list.
int writeNotifyCompletion(mcTSynthContext* ctx, const mcTnotifyCompletion* nc) {
    if (nc->count == 0) return mcSynthFail(ctx, "Illegal notification reason");
    // Checked before the list runs, since the count is the index limit into reasons.
    return mcCheckCount(ctx, nc->count, mcMaxNotifyReasons, "To Many notification reasons") &&
           mcPlaceToken(ctx, mcWrittenText<mcKwNotifyCompletion, "={\n">) &&
           mcWriteList(ctx, nc->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           // Each code is looked up as its turn comes, so an unknown third reason
                           // fails after two valid ones have been written.
                           const mcTKeyword* reason = mcKeywordAtCode(mcKwNotifyReasons, nc->reasons[i]);
                           if (reason == nullptr) return mcSynthFail(c, "Illegal notification reason");
                           return mcPlaceToken(c, mcWrittenToken(*reason));
                       }) &&
           mcPlaceToken(ctx, "}");
}

int writeSigParameter(mcTSynthContext* ctx, const mcTsignalRequest* signal,
                      const mcTsigParameter* parm) {
    if (!mcCheckRecord(ctx, parm)) return 0;
    switch (parm->sigParmKind) {
        case mcSigParmStream:
            return writeStream(ctx, parm->streamId);
        case mcSigParmType:
            return writeSignalType(ctx, parm->signalType);
        case mcSigParmDuration:
            return mcPlacePieces(ctx, mcWrittenText<mcKwDuration, "=">, mcUnsignedPiece(parm->duration));
        case mcSigParmOther:
            // As with events, the parameter name is looked up under its owner, here the signal's
            // package and id.
            return mcWriteItemParm(ctx, parm->other.parmId, &parm->other.value, signal->packageId,
                                   signal->signalId, mcItemSignal);
        case mcSigParmNotifyCompletion:
            return writeNotifyCompletion(ctx, &parm->notifyCompletion);
        case mcSigParmKeepActive:
            return mcPlaceToken(ctx, mcWrittenText<mcKwKeepActive>);
        default:
            return mcSynthFail(ctx, "Illegal signal parameter type");
    }
}

// Writes the 8 lowest decimal digits of value, with leading zeros.
void writeEightDigits(char* digits, uint32_t value) {
    // Filled from the right, so short values get leading zeros and higher digits drop off: 1234
    // gives "00001234", 4294967295 gives "94967295". Exactly eight characters are written and no
    // terminating zero, so the user of the buffer must give the length.
    for (int i = 7; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

int mcWriteEventsDescriptorItems(mcTSynthContext* ctx, uint32_t requestId, uint32_t count,
                                 mcTrequestedEvent* const* events, int capacity,
                                 int embedded) {
    // Comes before any access to events, as capacity is the size of the caller's array, which the
    // bare pointer no longer tells.
    if (!mcCheckCount(ctx, count, capacity, "To Many events")) return 0;
    // In the empty form the request id is not written, whatever its value.
    if (count == 0) return mcPlaceToken(ctx, mcWrittenText<mcKwEvents>) && mcEndElement(ctx);
    return mcPlaceToken(ctx, mcWrittenText<mcKwEvents, "=">) && writeRequestId(ctx, requestId) &&
           (embedded ? mcPlaceToken(ctx, "{\n") : mcPlaceToken(ctx, " {\n")) &&
           mcWriteList(ctx, count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return mcWriteRequestedEvent(c, events[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteRequestedEvent(mcTSynthContext* ctx, const mcTrequestedEvent* event) {
    // Ends the element that writeEvent leaves open. Embedded events, event buffers and plain
    // events descriptors all write their events through here.
    return writeEvent(ctx, event, writeEventParameter) && mcEndElement(ctx);
}

int mcWriteEventBufferDescriptorItems(mcTSynthContext* ctx, uint32_t count,
                                      mcTrequestedEvent* const* events, int capacity) {
    if (!mcCheckCount(ctx, count, capacity, "To Many observed events")) return 0;
    if (count == 0) return mcPlaceToken(ctx, mcWrittenText<mcKwEventBuffer>) && mcEndElement(ctx);
    return mcPlaceToken(ctx, mcWrittenText<mcKwEventBuffer, "{\n">) &&
           mcWriteList(ctx, count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return mcWriteRequestedEvent(c, events[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteSignalsDescriptorItems(mcTSynthContext* ctx, uint32_t count,
                                  const mcTsignalsItem* items, int capacity) {
    // There is no keyword-alone form as in the events descriptor: with a count of 0 both braces
    // are still written around the list step.
    return mcCheckCount(ctx, count, capacity, "Number of signals exceeded limit") &&
           mcPlaceToken(ctx, mcWrittenText<mcKwSignals, "{\n">) &&
           mcWriteList(ctx, count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeSignalsItem(c, &items[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteSignalList(mcTSynthContext* ctx, const mcTsignalList* list) {
    return mcCheckCount(ctx, list->count, mcMaxSignalListSignals,
                        "Number of signals in list exceeded limit") &&
           mcPlacePieces(ctx, mcWrittenText<mcKwSignalList, "=">, mcUnsignedPiece(list->signalListId), "{\n") &&
           mcWriteList(ctx, list->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           // The check belongs here because mcWriteSignalRequest reads the signal
                           // without one.
                           return mcCheckRecord(c, list->signals[i]) &&
                                  mcWriteSignalRequest(c, list->signals[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteSignalRequest(mcTSynthContext* ctx, const mcTsignalRequest* signal) {
    // Expects a signal whose pointer the caller has already checked.
    if (!mcWriteItemName(ctx, signal->packageId, signal->signalId, mcItemSignal)) return 0;
    if (signal->parameterCount == 0) return mcEndElement(ctx);
    return mcCheckCount(ctx, signal->parameterCount, mcMaxSignalParameters,
                        "To Many signal parameters") &&
           mcPlaceToken(ctx, "{\n") &&
           mcWriteList(ctx, signal->parameterCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           // The signal goes along with each parameter, since package-defined
                           // parameters are named through it.
                           return writeSigParameter(c, signal, signal->parameters[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteDigitMapDescriptor(mcTSynthContext* ctx, const mcTdigitMapDescriptor* map) {
    if (!mcPlaceToken(ctx, mcWrittenText<mcKwDigitMap, "=">)) return 0;
    // Gives three forms: a name alone, a name followed by the value in braces, or the value in
    // braces directly after "=". Unlike the embedded form, a name does not suppress the value
    // here.
    if (map->hasName != 0) {
        if (!writeDigitMapName(ctx, map)) return 0;
        if (map->hasValue == 0) return mcEndElement(ctx);
    }
    // Without a name this is reached whatever hasValue says, because "DM=" must be followed by
    // something.
    return mcPlaceToken(ctx, "{\n") && mcWriteDigitMapValue(ctx, &map->value) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteDigitMapValue(mcTSynthContext* ctx, const mcTdigitMapValue* value) {
    // Timers with their colon by kind; kind 3 is accepted and has no text form.
    static constexpr const char* kTimers[] = {mcWrittenText<mcKwTimerStart, ":">, mcWrittenText<mcKwTimerShort, ":">,
                                              mcWrittenText<mcKwTimerLong, ":">, nullptr};
    if (!mcCheckCount(ctx, value->timerCount, mcMaxDigitMapTimers, "Too many DMtimers"))
        return 0;
    // The reader takes each timer once, in the order T, S, L, with one or
    // two digits.
    uint32_t nextKind = 0;
    for (uint32_t i = 0; i < value->timerCount; ++i) {
        const mcTdigitMapTimer& timer = value->timers[i];
        // Must precede the table access below, as kTimers has entries for kinds 0 to 3 only.
        if (timer.timerKind > 3) return mcSynthFail(ctx, "Illegal DMtimer type");
        // Kind 3 is skipped before the order and value tests and leaves nextKind alone, so it may
        // stand anywhere in the list.
        if (kTimers[timer.timerKind] == nullptr) continue;
        // nextKind is one above the last kind written, which refuses both repeats and steps back.
        // Kinds 0, 2 pass and leave it at 3, so a following 1 fails; a second 0 after the first
        // fails because 0 is below 1.
        if (timer.timerKind < nextKind) return mcSynthFail(ctx, "Illegal DMtimer type");
        // Keeps the value to two digits: 99 passes, 100 is refused. It also means the cast to a
        // signed type below cannot change the value.
        if (timer.value > 99) return mcSynthFail(ctx, "Illegal DMtimer value");
        nextKind = timer.timerKind + 1;
        // The comma follows every timer written, the last one included, because the digit string
        // comes next. A start timer of 5 before the string gives "T:5,".
        if (!mcPlaceText(ctx, kTimers[timer.timerKind]) ||
            !mcPlaceSigned(ctx, static_cast<int32_t>(timer.value)) || !mcPlaceToken(ctx, ","))
            return 0;
    }
    // The string is measured after the timers are out, so a refused string leaves them in the
    // output.
    const int length = mcDigitStringLength(value->digitString, mcDigitStringSize);
    if (length < 0) return mcSynthFail(ctx, "Illegal DigitMap string");
    return mcPlace(ctx, value->digitString, length) && mcEndElement(ctx);
}

int mcWriteObservedEventsDescriptor(mcTSynthContext* ctx,
                                    const mcTobservedEventsDescriptor* desc) {
    if (!mcCheckCount(ctx, desc->count, mcMaxObservedEvents, "To Many observed events"))
        return 0;
    // With no events the keyword stands alone and the request id is dropped.
    if (desc->count == 0) return mcPlaceToken(ctx, mcWrittenText<mcKwObservedEvents>) && mcEndElement(ctx);
    // The brace follows the id without a space, unlike the plain events descriptor.
    return mcPlaceToken(ctx, mcWrittenText<mcKwObservedEvents, "=">) && writeRequestId(ctx, desc->requestId) &&
           mcPlaceToken(ctx, "{\n") &&
           mcWriteList(ctx, desc->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           // The items lie in the descriptor itself, so their address needs no
                           // check; the event pointer inside each is checked in writeEvent.
                           return writeObservedEvent(c, &desc->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteTimestamp(mcTSynthContext* ctx, uint32_t date, uint32_t time) {
    char dateDigits[8];
    char timeDigits[8];
    writeEightDigits(dateDigits, date);
    writeEightDigits(timeDigits, time);
    // The digit buffers have no terminating zero, so the length 8 is given explicitly. Date
    // 20240115 and time 12304500 give "20240115T12304500".
    return mcPlacePieces(ctx, mcTSynthToken(dateDigits, 8), 'T', mcTSynthToken(timeDigits, 8)) &&
           mcEndElement(ctx);
}

#pragma once

// Text writers of descriptors, events, signals, digit maps, observed events,
// package item names and parameter values.
//
// Every writer writes one element at the write position of the context,
// through the context's size-limited placing step, and returns 1 on success.
// On failure it returns 0 with one quoted message in the context's error text
// and the error code set (534 when the output limit is exceeded, 1 for an
// illegal value or a failed lookup); the caller stops there. The records are
// only read.
//
// Records that come in two capacities (events, signals and event buffers in a
// command or embedded event, and inside an audit return parameter) are written
// by one writer; the templates below only pass the capacity along.

#include <cstdint>

#include "model/megaco_message.h"

struct mcTSynthContext;
struct ksTParseUtilData;

// ---- descriptors ------------------------------------------------------------

// One descriptor of an Add, Move or Modify request, by parameterKind.
int mcWriteAmmParameter(mcTSynthContext* ctx, const mcTammParameter* parm,
                        ksTParseUtilData* config);

// "M" alone, or "M{" media parms "}".
int mcWriteMediaDescriptor(mcTSynthContext* ctx, const mcTmediaDescriptor* media);

// "MD=" type when there is one type and no property; otherwise
// "MD[" types "]" followed by "{" properties "}" when there are any.
int mcWriteModemDescriptor(mcTSynthContext* ctx, const mcTmodemDescriptor* modem);

// "MX=" type "{" termination identifiers "}".
int mcWriteMuxDescriptor(mcTSynthContext* ctx, const mcTmuxDescriptor* mux,
                         ksTParseUtilData* config);

// "SA" alone, or "SA{" statistics "}".
int mcWriteStatisticsDescriptor(mcTSynthContext* ctx, const mcTstatisticsDescriptor* stats);

// "PG" alone, or "PG{" name-version items "}".
int mcWritePackagesDescriptor(mcTSynthContext* ctx, const mcTpackagesDescriptor* packages);

// "AT{" audit item tokens "}".
int mcWriteAuditDescriptor(mcTSynthContext* ctx, const mcTauditDescriptor* audit);

// The token of one audit-item code ("MX", "MD", "M", ...).
int mcWriteAuditItem(mcTSynthContext* ctx, uint32_t item);

// A property name (item kind property) followed by its value.
int mcWritePropertyParm(mcTSynthContext* ctx, const mcTpropertyParm* prop);

// ---- events, signals, digit maps ---------------------------------------------

// Events descriptor: "E" alone when empty, otherwise "E=" request id " {"
// events "}". With embedded 1 no space precedes the brace (the form used
// inside an event parameter).
int mcWriteEventsDescriptorItems(mcTSynthContext* ctx, uint32_t requestId, uint32_t count,
                                 mcTrequestedEvent* const* events, int capacity,
                                 int embedded);

template <int N>
inline int mcWriteEventsDescriptor(mcTSynthContext* ctx, const mcTeventsDescriptorOf<N>* desc) {
    return mcWriteEventsDescriptorItems(ctx, desc->requestId, desc->count, desc->events, N, 0);
}

// "SG{" signals and signal lists "}".
int mcWriteSignalsDescriptorItems(mcTSynthContext* ctx, uint32_t count,
                                  const mcTsignalsItem* items, int capacity);

template <int N>
inline int mcWriteSignalsDescriptor(mcTSynthContext* ctx, const mcTsignalsDescriptorOf<N>* desc) {
    return mcWriteSignalsDescriptorItems(ctx, desc->count, desc->items, N);
}

// "EB" alone, or "EB{" events "}".
int mcWriteEventBufferDescriptorItems(mcTSynthContext* ctx, uint32_t count,
                                      mcTrequestedEvent* const* events, int capacity);

template <int N>
inline int mcWriteEventBufferDescriptor(mcTSynthContext* ctx,
                                        const mcTeventBufferDescriptorOf<N>* desc) {
    return mcWriteEventBufferDescriptorItems(ctx, desc->count, desc->events, N);
}

// One requested event: its name, then "{" parameters "}" when it has any.
int mcWriteRequestedEvent(mcTSynthContext* ctx, const mcTrequestedEvent* event);

// One signal: its name, then "{" parameters "}" when it has any.
int mcWriteSignalRequest(mcTSynthContext* ctx, const mcTsignalRequest* signal);

// "SL=" id "{" signals "}".
int mcWriteSignalList(mcTSynthContext* ctx, const mcTsignalList* list);

// "DM=" name, "{" value "}", or both.
int mcWriteDigitMapDescriptor(mcTSynthContext* ctx, const mcTdigitMapDescriptor* map);

// Timers ("T:", "S:", "L:") and the digit string.
int mcWriteDigitMapValue(mcTSynthContext* ctx, const mcTdigitMapValue* value);

// "OE" alone, or "OE=" request id "{" observed events "}".
int mcWriteObservedEventsDescriptor(mcTSynthContext* ctx, const mcTobservedEventsDescriptor* desc);

// Time stamp: 8 date digits, "T", 8 time digits (the 8 lowest digits of each).
int mcWriteTimestamp(mcTSynthContext* ctx, uint32_t date, uint32_t time);

// ---- names and values ----------------------------------------------------------

// Package name, "/", item name; "*" stands for 0xFFFF in either. itemKind is
// the dictionary's item kind (0 event, 1 statistic, 2 signal, 3 property).
int mcWriteItemName(mcTSynthContext* ctx, uint16_t packageId, uint16_t itemId, int itemKind);

// Name of parameter parmId of the event (item kind event) or signal (item kind
// signal) ownerPackage/ownerItem.
int mcWriteParmName(mcTSynthContext* ctx, uint16_t parmId, uint16_t ownerPackage,
                    uint16_t ownerItem, int itemKind);

// Relation and value, starting with "=" or the operator.
int mcWriteParmValue(mcTSynthContext* ctx, const mcTparmValue* value);

// Name and value of parameter parmId of an event or signal. The reader takes
// the value after "=" by the type the dictionary gives the parameter: octets
// for an octet parameter, a quoted long string for a long-string one, and
// neither for any other; a value of another type is refused.
int mcWriteItemParm(mcTSynthContext* ctx, uint16_t parmId, const mcTparmValue* value,
                    uint16_t ownerPackage, uint16_t ownerItem, int itemKind);

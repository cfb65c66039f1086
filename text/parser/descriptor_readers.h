#pragma once

// Readers of the descriptors that commands and audit results carry: media
// (streams, Local, Remote, LocalControl, termination state), modem and mux,
// events, event buffers, observed events, signals and digit maps, plus the
// shared readers of package/item names, property parameters, parameter
// values and extension names.
//
// The readers pass the position as readers.h describes. Records taken from
// the pools are attached (and counted) before they are read, so
// mcCPools::FreeMessage finds them also after a failure; a record that is
// given back at once on failure is left unattached.
//
// keywordRead is 1 when the caller has already stepped over the descriptor's
// keyword (audit results do), 0 when the reader steps over it itself.

#include <cstdint>

#include "model/megaco_message.h"
#include "text/parser/reader_support.h"
#include "codec/scanner.h"

// ---- shared readers -------------------------------------------------------

// Media hint values derived while reading media content: the add, move or
// modify reader uses the last one set to type a CHOOSE or ALL identifier.
enum : int {
    mcMediaHintNone = 0,
    mcMediaHintTdm = 2,  // packages "al", "tdmc"
    mcMediaHintIp = 4,  // package "rtp", SDP network type IN
    mcMediaHintAtm = 8,  // package "atm", SDP network type ATM
};

// Package and item name "pkg/item" ("*" allowed for either). itemKind selects
// the item dictionary (0 events, 1 statistics, 2 signals, 3 properties).
// Unknown names give 0 identifiers, not an error. Skips separators after
// the name.
int mcReadPkgdName(mcTParseContext* ctx, int itemKind, uint16_t* packageId, uint16_t* itemId);

// Parameter value beginning with "=", ">", "<" or "#". valueMode is 0 for
// properties and service-change extensions, otherwise the value type the
// dictionary gives the event or signal parameter (3 octet string, 4 long
// string). Does not skip separators after a single value.
int mcReadParmValue(mcTParseContext* ctx, mcTparmValue* value, int valueMode);

// Extension name "X-name" or "X+name" (at most six letters or digits after
// the sign) into name, which must hold mcExtensionNameSize characters.
// Does not skip separators after the name.
int mcReadExtensionName(mcTParseContext* ctx, char* name);

// ---- position-passing forms ----------------------------------------------

// *valueType (may be null) receives the dictionary's value type of a
// statistic or property that it knows, else 0.
char* mcReadPkgdNameFrom(mcTParseContext* ctx, char* p, int itemKind, uint16_t* packageId,
                         uint16_t* itemId, int32_t* valueType = nullptr);
// Property parameter: a property name and its value, digits of a property
// the dictionary types as a string kept as text. *mediaHint (may be null) is
// updated from the package.
char* mcReadPropertyParmFrom(mcTParseContext* ctx, char* p, mcTpropertyParm* prop, int* mediaHint);
char* mcReadParmValueFrom(mcTParseContext* ctx, char* p, mcTparmValue* value, int valueMode);
char* mcReadExtensionNameFrom(mcTParseContext* ctx, char* p, char* name);
char* mcReadMediaDescriptorFrom(mcTParseContext* ctx, char* p, mcTmediaDescriptor* media,
                                int keywordRead, int* mediaHint);
char* mcReadModemDescriptorFrom(mcTParseContext* ctx, char* p, mcTmodemDescriptor* modem,
                                int keywordRead);
char* mcReadMuxDescriptorFrom(mcTParseContext* ctx, char* p, mcTmuxDescriptor* mux,
                              int keywordRead);
char* mcReadEventsDescriptorItemsFrom(mcTParseContext* ctx, char* p, uint32_t* requestId,
                                      uint32_t* count, mcTrequestedEvent** events, int capacity,
                                      int keywordRead, int level);
char* mcReadEventBufferDescriptorItemsFrom(mcTParseContext* ctx, char* p, uint32_t* count,
                                           mcTrequestedEvent** events, int capacity,
                                           int keywordRead);
char* mcReadObservedEventsDescriptorFrom(mcTParseContext* ctx, char* p,
                                         mcTobservedEventsDescriptor* desc, int keywordRead);
char* mcReadSignalsDescriptorItemsFrom(mcTParseContext* ctx, char* p, uint32_t* count,
                                       mcTsignalsItem* items, int capacity, int keywordRead);
char* mcReadDigitMapDescriptorFrom(mcTParseContext* ctx, char* p, mcTdigitMapDescriptor* map,
                                   int keywordRead, int allowBoth);

// "=" and the decimal number of a stream parameter.
template <typename T>
char* mcReadStreamNumberFrom(mcTParseContext* ctx, char* p, T* streamId) {
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0))) return nullptr;
    return mcRdDecimalFrom(ctx, p, streamId);
}

// ---- media, modem and mux -------------------------------------------------

// Media descriptor "MEDIA"/"M" { media parm, ... }. *mediaHint (may be null)
// receives the hint of its content.
int mcReadMediaDescriptor(mcTParseContext* ctx, mcTmediaDescriptor* media, int keywordRead,
                          int* mediaHint);

// Modem descriptor "MODEM"/"MD" = type, or [types] with optional {properties}.
int mcReadModemDescriptor(mcTParseContext* ctx, mcTmodemDescriptor* modem, int keywordRead);

// Mux descriptor "MUX"/"MX" = type { termination ids }.
int mcReadMuxDescriptor(mcTParseContext* ctx, mcTmuxDescriptor* mux, int keywordRead);


// ---- events, signals and digit maps ---------------------------------------

// Nesting level of a requested event.
enum : int {
    mcEventLevelTop = 0,  // events descriptor of a command or audit result
    mcEventLevelEmbedded = 1,  // events embedded in an event parameter
    mcEventLevelBuffer = 2,  // events of an event buffer
};

// Events descriptor into a requestId, a count and an events array of the
// given capacity (16 in commands, 50 in audit results).
int mcReadEventsDescriptorItems(mcTParseContext* ctx, uint32_t* requestId, uint32_t* count,
                                mcTrequestedEvent** events, int capacity, int keywordRead,
                                int level);

template <int N>
inline int mcReadEventsDescriptor(mcTParseContext* ctx, mcTeventsDescriptorOf<N>* desc,
                                  int keywordRead) {
    return mcReadEventsDescriptorItems(ctx, &desc->requestId, &desc->count, desc->events, N,
                                       keywordRead, mcEventLevelTop);
}
template <int N>
inline char* mcReadEventsDescriptorFrom(mcTParseContext* ctx, char* p, mcTeventsDescriptorOf<N>* desc,
                                        int keywordRead) {
    return mcReadEventsDescriptorItemsFrom(ctx, p, &desc->requestId, &desc->count, desc->events, N,
                                           keywordRead, mcEventLevelTop);
}

// Event buffer descriptor "EVENTBUFFER"/"EB" { events }.
int mcReadEventBufferDescriptorItems(mcTParseContext* ctx, uint32_t* count,
                                     mcTrequestedEvent** events, int capacity, int keywordRead);

template <int N>
inline int mcReadEventBufferDescriptor(mcTParseContext* ctx, mcTeventBufferDescriptorOf<N>* desc,
                                       int keywordRead) {
    return mcReadEventBufferDescriptorItems(ctx, &desc->count, desc->events, N, keywordRead);
}
template <int N>
inline char* mcReadEventBufferDescriptorFrom(mcTParseContext* ctx, char* p,
                                             mcTeventBufferDescriptorOf<N>* desc, int keywordRead) {
    return mcReadEventBufferDescriptorItemsFrom(ctx, p, &desc->count, desc->events, N, keywordRead);
}

// Observed events descriptor "OBSERVEDEVENTS"/"OE" = requestId { events }.
int mcReadObservedEventsDescriptor(mcTParseContext* ctx, mcTobservedEventsDescriptor* desc,
                                   int keywordRead);

// Signals descriptor "SIGNALS"/"SG" { signal or signal list, ... } into a
// count and an items array of the given capacity (1 in commands and embedded
// events, 50 in audit results). On failure every signal read into it has
// been released and the count is 0.
int mcReadSignalsDescriptorItems(mcTParseContext* ctx, uint32_t* count, mcTsignalsItem* items,
                                 int capacity, int keywordRead);

template <int N>
inline int mcReadSignalsDescriptor(mcTParseContext* ctx, mcTsignalsDescriptorOf<N>* desc,
                                   int keywordRead) {
    return mcReadSignalsDescriptorItems(ctx, &desc->count, desc->items, N, keywordRead);
}
template <int N>
inline char* mcReadSignalsDescriptorFrom(mcTParseContext* ctx, char* p, mcTsignalsDescriptorOf<N>* desc,
                                         int keywordRead) {
    return mcReadSignalsDescriptorItemsFrom(ctx, p, &desc->count, desc->items, N, keywordRead);
}

// Digit-map descriptor "DIGITMAP"/"DM" = name and/or { value }. With
// allowBoth 0 (inside an event parameter) a name ends the descriptor.
int mcReadDigitMapDescriptor(mcTParseContext* ctx, mcTdigitMapDescriptor* map, int keywordRead,
                             int allowBoth);

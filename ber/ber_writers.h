#pragma once

// Writers of the binary encoding that are called from another source file.
//
// One form for all: the record (or field) to write, the output context, and
// a place for the size of what the writer wrote (ber/ber_write.h: octets, or
// mcBerOpen). A writer sets *size to 0 first and adds every element it
// writes with mcBerAddSize. It returns 1, or 0 after its one failure (the
// size limit, or an illegal value reported with mcBerEncodeFail); every
// caller then returns 0 at once. Records are only read; termination
// identifiers are translated through ctx->config.
//
// A "content" writer writes the content of an element its caller opens and
// closes; an "element" writer writes the element itself (a CHOICE
// alternative chosen by the record) and closes it around its body.

#include <cstdint>

#include "ber/ber_write.h"
#include "model/megaco_message.h"

// ---- message level: identifiers and errors (message_writer.cpp) --------------------

// Content: a context identifier as an unsigned minimal integer; the untagged
// all and choose values (0x0FFFFFFF, 0x0FFFFFFE) as 0xFFFFFFFF and 0xFFFFFFFE.
int mcBerWriteContextId(uint32_t contextId, mcTSynthContext* ctx, int32_t* size);

// Content of a TerminationID: [0] wildcard list (always, possibly empty) and
// [1] the identifier octets. Fails with "Failed translating terminationId"
// for an identifier without a binary form.
int mcBerWriteTerminationIdContent(const mcTterminationId* termId, mcTSynthContext* ctx,
                                   int32_t* size);

// Content of a TerminationIDList: a SEQUENCE with each identifier's content.
int mcBerWriteTerminationIdList(const mcTterminationId* termIds, uint32_t count,
                                mcTSynthContext* ctx, int32_t* size);

// Content of an ErrorDescriptor: [0] code, and [1] the text when it is not
// empty (never in the compact variant).
int mcBerWriteErrorDescriptor(const mcTerrorDescriptor* error, mcTSynthContext* ctx,
                              int32_t* size);

// Element: the MId CHOICE (ip4Address, domainName, deviceName, mtpAddress).
int mcBerWriteMid(const mcTmId* mid, mcTSynthContext* ctx, int32_t* size);

// ---- events, signals, digit maps (event_writer.cpp) ------------------------------

// Content of an EventsDescriptor (requestID and eventList; empty in variant
// 2 when it has no events), at the level of a command.
int mcBerWriteEventsDescriptor(const mcTeventsDescriptor* events, mcTSynthContext* ctx,
                               int32_t* size);
int mcBerWriteEventsDescriptor(const mcTauditEventsDescriptor* events, mcTSynthContext* ctx,
                               int32_t* size);

// Content of an EventBufferDescriptor: a SEQUENCE per event.
int mcBerWriteEventBufferDescriptor(const mcTeventBufferDescriptor* buffer, mcTSynthContext* ctx,
                                    int32_t* size);
int mcBerWriteEventBufferDescriptor(const mcTauditEventBufferDescriptor* buffer,
                                    mcTSynthContext* ctx, int32_t* size);

// Content of a SignalsDescriptor: the signal requests one after the other.
int mcBerWriteSignalsDescriptor(const mcTsignalsDescriptor* signals, mcTSynthContext* ctx,
                                int32_t* size);
int mcBerWriteSignalsDescriptor(const mcTauditSignalsDescriptor* signals, mcTSynthContext* ctx,
                                int32_t* size);

// Content of a DigitMapDescriptor: [0] name and/or [1] value. A null record
// fails with "Missing record".
int mcBerWriteDigitMapDescriptor(const mcTdigitMapDescriptor* digitMap, mcTSynthContext* ctx,
                                 int32_t* size);

// Content of an ObservedEventsDescriptor: [0] requestId, [1] the events.
int mcBerWriteObservedEventsDescriptor(const mcTobservedEventsDescriptor* observed,
                                       mcTSynthContext* ctx, int32_t* size);

// Content of a TimeNotation: [0] date and [1] time, eight decimal digits
// each; a number of more than eight digits is refused.
int mcBerWriteTimeNotation(uint32_t date, uint32_t time, mcTSynthContext* ctx, int32_t* size);

// ---- service change (service_change_writer.cpp) ----------------------------------

// Content of a ServiceChangeRequest: [0] the termination list, [1] parameters.
int mcBerWriteServiceChangeRequest(const mcTserviceChangeRequest* request, mcTSynthContext* ctx,
                                   int32_t* size);

// Content of ServiceChangeParm: the parameters in the record's order.
int mcBerWriteServiceChangeParms(const mcTserviceChangeParms* parms, mcTSynthContext* ctx,
                                 int32_t* size);

// Content of a ServiceChangeReply: [0] the termination list, [1] the result.
int mcBerWriteServiceChangeReply(const mcTserviceChangeReply* reply, mcTSynthContext* ctx,
                                 int32_t* size);

// Content of ServiceChangeResParm.
int mcBerWriteServiceChangeResultParms(const mcTserviceChangeResultParms* parms,
                                       mcTSynthContext* ctx, int32_t* size);

// ---- audit, statistics, packages (audit_writer.cpp) -------------------------------

// Content of an AuditDescriptor: [0] the audit token bit string.
int mcBerWriteAuditDescriptor(const mcTauditDescriptor* audit, mcTSynthContext* ctx,
                              int32_t* size);

// Content of an AuditReply (the element of command reply [4] or [5]): the
// CHOICE of context result, error or termination result.
int mcBerWriteAuditReply(const mcTauditReply* reply, mcTSynthContext* ctx, int32_t* size);

// Content of a TerminationAudit: the return parameters, audit items last as
// one emptyDescriptors.
int mcBerWriteTerminationAudit(const mcTauditReturnList* list, mcTSynthContext* ctx,
                               int32_t* size);

// Content of a StatisticsDescriptor and of a PackagesDescriptor.
int mcBerWriteStatisticsDescriptor(const mcTstatisticsDescriptor* statistics,
                                   mcTSynthContext* ctx, int32_t* size);
int mcBerWritePackagesDescriptor(const mcTpackagesDescriptor* packages, mcTSynthContext* ctx,
                                 int32_t* size);

// ---- commands and descriptors (command and descriptor writers) ---------------------

// Element: the Command CHOICE ([0] add .. [7] serviceChange) with its body.
// Fails with "Unknown commandRequest token" for an unknown kind.
int mcBerWriteCommand(const mcTcommandRequest* command, mcTSynthContext* ctx, int32_t* size);

// Element: the CommandReply CHOICE with its body. Fails with "Illegal
// commandReply kind" for an unknown replyKind or ammKind.
int mcBerWriteCommandReply(const mcTcommandReplys* reply, mcTSynthContext* ctx, int32_t* size);

// Contents of a MediaDescriptor, a ModemDescriptor and a MuxDescriptor.
int mcBerWriteMediaDescriptor(const mcTmediaDescriptor* media, mcTSynthContext* ctx,
                              int32_t* size);
int mcBerWriteModemDescriptor(const mcTmodemDescriptor* modem, mcTSynthContext* ctx,
                              int32_t* size);
int mcBerWriteMuxDescriptor(const mcTmuxDescriptor* mux, mcTSynthContext* ctx, int32_t* size);

// Content of a PropertyParm: [0] name, [1] value, [2] extraInfo when related.
int mcBerWritePropertyParm(const mcTpropertyParm* property, mcTSynthContext* ctx, int32_t* size);

// Content of a PkgdName: four octets, the package's and the item's binary
// identifiers for the dictionary kind (0 event, 1 statistic, 2 signal,
// 3 property; 4 writes 00 00 and itemId without a lookup). Fails with
// "Failed translating PkgdName" when a lookup fails.
int mcBerWritePkgdName(uint16_t packageId, uint16_t itemId, int32_t kind, mcTSynthContext* ctx,
                       int32_t* size);

// Content of a value element: the SEQUENCE OF OCTET STRING of a parameter value.
int mcBerWriteValue(const mcTparmValue* value, mcTSynthContext* ctx, int32_t* size);

// Content of an extraInfo element for a value's relation (not 0).
int mcBerWriteExtraInfo(const mcTparmValue* value, mcTSynthContext* ctx, int32_t* size);

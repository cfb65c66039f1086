#pragma once

// Writers of the binary encoding that are called from another source file.
//
// One form for all: the record (or field) to write and the output context.
// A writer returns 1, or 0 after its one failure (the size limit, or an
// illegal value reported with mcBerEncodeFail); every caller then returns 0
// at once. Records are only read; termination identifiers are translated
// through ctx->config. Lengths come from the octets written
// (mcBerCloseLength(ctx, lengthPos)), so writers report no sizes.
//
// Each writer also has a sized form, with a last argument that receives the
// size of what it wrote by the rule of mcBerAddSize (octets, or mcBerOpen
// when, outside the compact variant, that is above 127 octets).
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
int mcBerWriteContextId(uint32_t contextId, mcTSynthContext* ctx);
inline int mcBerWriteContextId(uint32_t contextId, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteContextId(contextId, ctx); });
}

// Content of a TerminationID: [0] wildcard list (always, possibly empty) and
// [1] the identifier octets. Fails with "Failed translating terminationId"
// for an identifier without a binary form.
int mcBerWriteTerminationIdContent(const mcTterminationId* termId, mcTSynthContext* ctx);
inline int mcBerWriteTerminationIdContent(const mcTterminationId* termId, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteTerminationIdContent(termId, ctx); });
}

// Content of a TerminationIDList: a SEQUENCE with each identifier's content.
int mcBerWriteTerminationIdList(const mcTterminationId* termIds, uint32_t count, mcTSynthContext* ctx);
inline int mcBerWriteTerminationIdList(const mcTterminationId* termIds, uint32_t count, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteTerminationIdList(termIds, count, ctx); });
}

// Content of an ErrorDescriptor: [0] code, and [1] the text when it is not
// empty (never in the compact variant).
int mcBerWriteErrorDescriptor(const mcTerrorDescriptor* error, mcTSynthContext* ctx);
inline int mcBerWriteErrorDescriptor(const mcTerrorDescriptor* error, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteErrorDescriptor(error, ctx); });
}

// Element: the MId CHOICE (ip4Address, domainName, deviceName, mtpAddress).
int mcBerWriteMid(const mcTmId* mid, mcTSynthContext* ctx);
inline int mcBerWriteMid(const mcTmId* mid, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteMid(mid, ctx); });
}

// ---- events, signals, digit maps (event_writer.cpp) ------------------------------

// Content of an EventsDescriptor (requestID and eventList; empty in variant
// 2 when it has no events), at the level of a command.
int mcBerWriteEventsDescriptor(const mcTeventsDescriptor* events, mcTSynthContext* ctx);
inline int mcBerWriteEventsDescriptor(const mcTeventsDescriptor* events, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteEventsDescriptor(events, ctx); });
}
int mcBerWriteEventsDescriptor(const mcTauditEventsDescriptor* events, mcTSynthContext* ctx);
inline int mcBerWriteEventsDescriptor(const mcTauditEventsDescriptor* events, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteEventsDescriptor(events, ctx); });
}

// Content of an EventBufferDescriptor: a SEQUENCE per event.
int mcBerWriteEventBufferDescriptor(const mcTeventBufferDescriptor* buffer, mcTSynthContext* ctx);
inline int mcBerWriteEventBufferDescriptor(const mcTeventBufferDescriptor* buffer, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteEventBufferDescriptor(buffer, ctx); });
}
int mcBerWriteEventBufferDescriptor(const mcTauditEventBufferDescriptor* buffer, mcTSynthContext* ctx);
inline int mcBerWriteEventBufferDescriptor(const mcTauditEventBufferDescriptor* buffer, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteEventBufferDescriptor(buffer, ctx); });
}

// Content of a SignalsDescriptor: the signal requests one after the other.
int mcBerWriteSignalsDescriptor(const mcTsignalsDescriptor* signals, mcTSynthContext* ctx);
inline int mcBerWriteSignalsDescriptor(const mcTsignalsDescriptor* signals, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteSignalsDescriptor(signals, ctx); });
}
int mcBerWriteSignalsDescriptor(const mcTauditSignalsDescriptor* signals, mcTSynthContext* ctx);
inline int mcBerWriteSignalsDescriptor(const mcTauditSignalsDescriptor* signals, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteSignalsDescriptor(signals, ctx); });
}

// Content of a DigitMapDescriptor: [0] name and/or [1] value. A null record
// fails with "Missing record".
int mcBerWriteDigitMapDescriptor(const mcTdigitMapDescriptor* digitMap, mcTSynthContext* ctx);
inline int mcBerWriteDigitMapDescriptor(const mcTdigitMapDescriptor* digitMap, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteDigitMapDescriptor(digitMap, ctx); });
}

// Content of an ObservedEventsDescriptor: [0] requestId, [1] the events.
int mcBerWriteObservedEventsDescriptor(const mcTobservedEventsDescriptor* observed, mcTSynthContext* ctx);
inline int mcBerWriteObservedEventsDescriptor(const mcTobservedEventsDescriptor* observed, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteObservedEventsDescriptor(observed, ctx); });
}

// Content of a TimeNotation: [0] date and [1] time, eight decimal digits
// each; a number of more than eight digits is refused.
int mcBerWriteTimeNotation(uint32_t date, uint32_t time, mcTSynthContext* ctx);
inline int mcBerWriteTimeNotation(uint32_t date, uint32_t time, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteTimeNotation(date, time, ctx); });
}

// ---- service change (service_change_writer.cpp) ----------------------------------

// Content of a ServiceChangeRequest: [0] the termination list, [1] parameters.
int mcBerWriteServiceChangeRequest(const mcTserviceChangeRequest* request, mcTSynthContext* ctx);
inline int mcBerWriteServiceChangeRequest(const mcTserviceChangeRequest* request, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteServiceChangeRequest(request, ctx); });
}

// Content of ServiceChangeParm: the parameters in the record's order.
int mcBerWriteServiceChangeParms(const mcTserviceChangeParms* parms, mcTSynthContext* ctx);
inline int mcBerWriteServiceChangeParms(const mcTserviceChangeParms* parms, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteServiceChangeParms(parms, ctx); });
}

// Content of a ServiceChangeReply: [0] the termination list, [1] the result.
int mcBerWriteServiceChangeReply(const mcTserviceChangeReply* reply, mcTSynthContext* ctx);
inline int mcBerWriteServiceChangeReply(const mcTserviceChangeReply* reply, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteServiceChangeReply(reply, ctx); });
}

// Content of ServiceChangeResParm.
int mcBerWriteServiceChangeResultParms(const mcTserviceChangeResultParms* parms, mcTSynthContext* ctx);
inline int mcBerWriteServiceChangeResultParms(const mcTserviceChangeResultParms* parms, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteServiceChangeResultParms(parms, ctx); });
}

// ---- audit, statistics, packages (audit_writer.cpp) -------------------------------

// Content of an AuditDescriptor: [0] the audit token bit string.
int mcBerWriteAuditDescriptor(const mcTauditDescriptor* audit, mcTSynthContext* ctx);
inline int mcBerWriteAuditDescriptor(const mcTauditDescriptor* audit, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteAuditDescriptor(audit, ctx); });
}

// Content of an AuditReply (the element of command reply [4] or [5]): the
// CHOICE of context result, error or termination result.
int mcBerWriteAuditReply(const mcTauditReply* reply, mcTSynthContext* ctx);
inline int mcBerWriteAuditReply(const mcTauditReply* reply, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteAuditReply(reply, ctx); });
}

// Content of a TerminationAudit: the return parameters, audit items last as
// one emptyDescriptors.
int mcBerWriteTerminationAudit(const mcTauditReturnList* list, mcTSynthContext* ctx);
inline int mcBerWriteTerminationAudit(const mcTauditReturnList* list, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteTerminationAudit(list, ctx); });
}

// Content of a StatisticsDescriptor and of a PackagesDescriptor.
int mcBerWriteStatisticsDescriptor(const mcTstatisticsDescriptor* statistics, mcTSynthContext* ctx);
inline int mcBerWriteStatisticsDescriptor(const mcTstatisticsDescriptor* statistics, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteStatisticsDescriptor(statistics, ctx); });
}
int mcBerWritePackagesDescriptor(const mcTpackagesDescriptor* packages, mcTSynthContext* ctx);
inline int mcBerWritePackagesDescriptor(const mcTpackagesDescriptor* packages, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWritePackagesDescriptor(packages, ctx); });
}

// ---- commands and descriptors (command and descriptor writers) ---------------------

// Element: the Command CHOICE ([0] add .. [7] serviceChange) with its body.
// Fails with "Unknown commandRequest token" for an unknown kind.
int mcBerWriteCommand(const mcTcommandRequest* command, mcTSynthContext* ctx);
inline int mcBerWriteCommand(const mcTcommandRequest* command, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteCommand(command, ctx); });
}

// Element: the CommandReply CHOICE with its body. Fails with "Illegal
// commandReply kind" for an unknown replyKind or ammKind.
int mcBerWriteCommandReply(const mcTcommandReplys* reply, mcTSynthContext* ctx);
inline int mcBerWriteCommandReply(const mcTcommandReplys* reply, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteCommandReply(reply, ctx); });
}

// Contents of a MediaDescriptor, a ModemDescriptor and a MuxDescriptor.
int mcBerWriteMediaDescriptor(const mcTmediaDescriptor* media, mcTSynthContext* ctx);
inline int mcBerWriteMediaDescriptor(const mcTmediaDescriptor* media, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteMediaDescriptor(media, ctx); });
}
int mcBerWriteModemDescriptor(const mcTmodemDescriptor* modem, mcTSynthContext* ctx);
inline int mcBerWriteModemDescriptor(const mcTmodemDescriptor* modem, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteModemDescriptor(modem, ctx); });
}
int mcBerWriteMuxDescriptor(const mcTmuxDescriptor* mux, mcTSynthContext* ctx);
inline int mcBerWriteMuxDescriptor(const mcTmuxDescriptor* mux, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteMuxDescriptor(mux, ctx); });
}

// Content of a PropertyParm: [0] name, [1] value, [2] extraInfo when related.
int mcBerWritePropertyParm(const mcTpropertyParm* property, mcTSynthContext* ctx);
inline int mcBerWritePropertyParm(const mcTpropertyParm* property, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWritePropertyParm(property, ctx); });
}

// Content of a PkgdName: four octets, the package's and the item's binary
// identifiers for the dictionary kind (0 event, 1 statistic, 2 signal,
// 3 property; 4 writes 00 00 and itemId without a lookup). Fails with
// "Failed translating PkgdName" when a lookup fails.
int mcBerWritePkgdName(uint16_t packageId, uint16_t itemId, int32_t kind, mcTSynthContext* ctx);
inline int mcBerWritePkgdName(uint16_t packageId, uint16_t itemId, int32_t kind, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWritePkgdName(packageId, itemId, kind, ctx); });
}

// Element: [tag] primitive holding a PkgdName (as mcBerWritePkgdName).
int mcBerWritePkgdNameElement(int tag, uint16_t packageId, uint16_t itemId, int32_t kind,
                              mcTSynthContext* ctx);

// Content of a value element: the SEQUENCE OF OCTET STRING of a parameter value.
int mcBerWriteValue(const mcTparmValue* value, mcTSynthContext* ctx);
inline int mcBerWriteValue(const mcTparmValue* value, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteValue(value, ctx); });
}

// Content of an extraInfo element for a value's relation (not 0).
int mcBerWriteExtraInfo(const mcTparmValue* value, mcTSynthContext* ctx);
inline int mcBerWriteExtraInfo(const mcTparmValue* value, mcTSynthContext* ctx, int32_t* size) {
    return mcBerSized(ctx, size, [&] { return mcBerWriteExtraInfo(value, ctx); });
}

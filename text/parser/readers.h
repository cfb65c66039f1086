#pragma once

// Readers of the text encoding from the message header down to actions,
// commands, command replies, service change, audit and topology.
//
// Every reader takes the parse context and the record to fill and returns 1
// on success, or 0 after exactly one report through mcReportError. Records
// taken from the pools are attached (and counted) before they are read, so
// mcCPools::FreeMessage finds them also after a failure.
//
// The readers that other readers of these files call also have a
// position-passing form (name ending in "From"): it takes the position and
// returns the one after what it read, or null after its report, with pos set
// where it reported. Handing the position on in a register instead of through
// ctx->pos saves a store-forwarding delay at each call and return.

#include <cstdint>

#include "model/megaco_message.h"
#include "text/parser/reader_support.h"
#include "codec/scanner.h"

// ---- message header and transactions ------------------------------------

// The whole message: optional authentication header, "MEGACO/" version,
// sender identity, then transactions or one message-level error descriptor.
int mcReadMessage(mcTParseContext* ctx, mcTMegacoMessage* message);

// Sender identity: domain name, bracketed address (with optional port),
// MTP address or device name. Also used by service-change parameters.
int mcReadMId(mcTParseContext* ctx, mcTmId* mid);
char* mcReadMIdFrom(mcTParseContext* ctx, char* p, mcTmId* mid);

// Version: digits and dots (at most 30); the digits before the first dot
// form the value, wrapping in 8 bits. Does not skip what follows.
int mcReadVersion(mcTParseContext* ctx, int8_t* version);
char* mcReadVersionFrom(mcTParseContext* ctx, char* p, int8_t* version);

// Error descriptor "ERROR"/"ER" = code { "text" }. allowEofAfter is handed to
// the closing brace.
int mcReadErrorDescriptor(mcTParseContext* ctx, mcTerrorDescriptor* desc, int allowEofAfter);
char* mcReadErrorDescriptorFrom(mcTParseContext* ctx, char* p, mcTerrorDescriptor* desc, int allowEofAfter);

// ---- actions, context properties and commands ----------------------------

int mcReadActionRequest(mcTParseContext* ctx, mcTactionRequest* action);
int mcReadActionReply(mcTParseContext* ctx, mcTactionReply* reply);
char* mcReadActionRequestFrom(mcTParseContext* ctx, char* p, mcTactionRequest* action);
char* mcReadActionReplyFrom(mcTParseContext* ctx, char* p, mcTactionReply* reply);

// "$", "*", "ROOT" or a name translated through the context's configuration.
// Skips separators after the identifier.
int mcReadTerminationId(mcTParseContext* ctx, mcTterminationId* tid);
char* mcReadTerminationIdFrom(mcTParseContext* ctx, char* p, mcTterminationId* tid);

// "=" and the termination identifier after a command or command-reply keyword.
inline char* mcReadCommandTargetFrom(mcTParseContext* ctx, char* p, mcTterminationId* tid) {
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0))) return nullptr;
    return mcReadTerminationIdFrom(ctx, p, tid);
}

// Digit-map descriptor of a command or audit result into a record taken from
// the pool and stored in *slot; the record goes back (and *slot is null) at
// once when the descriptor fails.
char* mcReadPooledDigitMapFrom(mcTParseContext* ctx, char* p, mcTdigitMapDescriptor** slot, int keywordRead);

// One context-property element appended to props (topology, priority,
// emergency or context attributes), with the comma that may follow it.
int mcReadContextProperty(mcTParseContext* ctx, mcTcontextProperties* props);

// ---- service change, audit, topology and replies -------------------------

// Command replies of an action reply, separated by commas.
int mcReadCommandReplyList(mcTParseContext* ctx, mcTactionReply* reply);
char* mcReadCommandReplyListFrom(mcTParseContext* ctx, char* p, mcTactionReply* reply);

// "AT"/"AUDIT" { item, ... }.
int mcReadAuditDescriptor(mcTParseContext* ctx, mcTauditDescriptor* audit);
char* mcReadAuditDescriptorFrom(mcTParseContext* ctx, char* p, mcTauditDescriptor* audit);

// One audit item keyword; stores its audit-item code.
int mcReadAuditItem(mcTParseContext* ctx, uint32_t* code);

// Audit-return parameters separated by commas. On failure every parameter of
// the list has been released and the count is 0.
int mcReadAuditReturnList(mcTParseContext* ctx, mcTauditReturnList* list);

// Statistics and packages descriptors; keywordRead is 1 when the caller has
// already stepped over the keyword.
int mcReadStatisticsDescriptor(mcTParseContext* ctx, mcTstatisticsDescriptor* stats, int keywordRead);
int mcReadPackagesDescriptor(mcTParseContext* ctx, mcTpackagesDescriptor* pkgs, int keywordRead);

// "SV"/"SERVICES" { parameter, ... } of a service-change request.
int mcReadServiceChangeParms(mcTParseContext* ctx, mcTserviceChangeParms* parms);
char* mcReadServiceChangeParmsFrom(mcTParseContext* ctx, char* p, mcTserviceChangeParms* parms);

// Topology descriptor into a context property of kind 0.
int mcReadTopologyDescriptor(mcTParseContext* ctx, mcTcontextProperty* prop);
char* mcReadTopologyDescriptorFrom(mcTParseContext* ctx, char* p, mcTcontextProperty* prop);

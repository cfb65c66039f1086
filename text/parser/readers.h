#pragma once

// Readers of the text encoding from the message header down to actions,
// commands, command replies, service change, audit and topology.
//
// The readers of the text encoding (these, those of descriptor_readers.h and
// the SDP readers, down to the scanner's steps) pass the position:
//   char* mcReadXFrom(mcTParseContext* ctx, char* p, record, ...)
// On entry p is at the first character to read; ctx->pos is not read.
// On success the result is the position just after what was read (and after
// the separators that follow, where the reader says so); ctx->pos is left
// alone, and ctx->line and ctx->lineStart follow the line breaks passed.
// On failure the result is null, after exactly one report through
// mcReportError, with ctx->pos at the failure (mcFailAt).
// A caller hands the result on to the next reader (see docs/architecture.md,
// Reading).
//
// The readers that an entry point or a test calls on ctx->pos also have an
// int form, mcReadX(ctx, record, ...), which moves ctx->pos to the result
// (mcMoveToResult): 1 on success, 0 after the one report.
//
// Records taken from the pools are linked (and counted) before they are read,
// so mcCPools::FreeMessage finds them also after a failure, unless a reader
// says that it links a record only once read or gives it back on failure.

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
char* mcReadMIdFrom(mcTParseContext* ctx, char* p, mcTmId* mid);

// Version: digits and dots (at most 30); the digits before the first dot
// form the value, wrapping in 8 bits. Does not skip what follows.
char* mcReadVersionFrom(mcTParseContext* ctx, char* p, int8_t* version);

// Error descriptor "ERROR"/"ER" = code { "text" }. allowEofAfter is handed to
// the closing brace.
char* mcReadErrorDescriptorFrom(mcTParseContext* ctx, char* p, mcTerrorDescriptor* desc, int allowEofAfter);

// ---- actions, context properties and commands ----------------------------

char* mcReadActionRequestFrom(mcTParseContext* ctx, char* p, mcTactionRequest* action);
char* mcReadActionReplyFrom(mcTParseContext* ctx, char* p, mcTactionReply* reply);

// "$", "*", "ROOT" or a name translated through the context's configuration.
// Skips separators after the identifier.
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

// ---- service change, audit, topology and replies -------------------------

// Command replies of an action reply, separated by commas.
char* mcReadCommandReplyListFrom(mcTParseContext* ctx, char* p, mcTactionReply* reply);

// "AT"/"AUDIT" { item, ... }.
char* mcReadAuditDescriptorFrom(mcTParseContext* ctx, char* p, mcTauditDescriptor* audit);

// "SV"/"SERVICES" { parameter, ... } of a service-change request.
char* mcReadServiceChangeParmsFrom(mcTParseContext* ctx, char* p, mcTserviceChangeParms* parms);

// Topology descriptor into a context property of kind 0.
char* mcReadTopologyDescriptorFrom(mcTParseContext* ctx, char* p, mcTcontextProperty* prop);

#pragma once

// Text writers of the message header and body: transactions, actions,
// commands and their replies, termination and context identifiers, error
// descriptors, context requests and properties, service change and audit.
//
// Each writes one element at the write position of the context through
// mcPlace, stores a NUL (not counted) after it and returns 1; on failure it
// returns 0 with one quoted message in the context's error text (see
// text/synth/synth.h). The records are only read.

#include <cstdint>

#include "model/megaco_message.h"

struct mcTSynthContext;
struct ksTParseUtilData;

// ---- header -------------------------------------------------------------------

// "AU=0x" spi ":0x" sequence number ":0x" auth data.
int mcWriteAuthHeader(mcTSynthContext* ctx, const mcTauthHeader* auth);

// "[a.b.c.d]" or the name, with ":" port when present; "MTP{" digits "}";
// or the device name. Also the value after "MG=".
int mcWriteMid(mcTSynthContext* ctx, const mcTmId* mid);

// ---- transactions, actions, commands ----------------------------------------------

// The transactions, or the message-level error descriptor.
int mcWriteMessageBody(mcTSynthContext* ctx, const mcTMegacoMessage* message,
                       ksTParseUtilData* config);

// One transaction: request "T=", reply "P=", pending "PN = ", ack "K{".
int mcWriteTransaction(mcTSynthContext* ctx, const mcTtransaction* transaction,
                       ksTParseUtilData* config);

// "C = " context " {" context request and commands "}".
int mcWriteActionRequest(mcTSynthContext* ctx, const mcTactionRequest* action,
                         ksTParseUtilData* config);

// "C=" context "{" error, or context properties and command replies "}".
int mcWriteActionReply(mcTSynthContext* ctx, const mcTactionReply* action,
                       ksTParseUtilData* config);

// One command with its "O-" and "W-" prefixes.
int mcWriteCommandRequest(mcTSynthContext* ctx, const mcTcommandRequest* command,
                          ksTParseUtilData* config);

// One command reply of any kind.
int mcWriteCommandReply(mcTSynthContext* ctx, const mcTcommandReplys* reply,
                        ksTParseUtilData* config);

// "ROOT", "$", "*", or the name from the configuration's templates.
int mcWriteTerminationId(mcTSynthContext* ctx, const mcTterminationId* termId,
                         ksTParseUtilData* config);

// "ER = " code "{" quoted text "}".
int mcWriteErrorDescriptor(mcTSynthContext* ctx, const mcTerrorDescriptor* error);

// "*", "-", "$" or the decimal context identifier.
int mcWriteContextId(mcTSynthContext* ctx, uint32_t contextId);

// ---- context, service change, audit ---------------------------------------------

// Context properties and/or context audit of an action request.
int mcWriteContextRequest(mcTSynthContext* ctx, const mcTcontextRequest* request,
                          ksTParseUtilData* config);

// The properties separated by ",".
int mcWriteContextProperties(mcTSynthContext* ctx, const mcTcontextProperties* properties,
                             ksTParseUtilData* config);

// "CA{" items "}".
int mcWriteContextAudit(mcTSynthContext* ctx, const mcTcontextAudit* audit);

// "SV{" parameters "}" of a service change request.
int mcWriteServiceChangeDescriptor(mcTSynthContext* ctx, const mcTserviceChangeParms* parms);

// "SC=" termination, then nothing, an error or "SV{" result parameters "}".
int mcWriteServiceChangeReply(mcTSynthContext* ctx, const mcTserviceChangeReply* reply,
                              ksTParseUtilData* config);

// "AV" or "AC", then a context result or a termination result.
int mcWriteAuditReply(mcTSynthContext* ctx, const mcTauditReply* reply,
                      ksTParseUtilData* config);

// The audit return parameters separated by ",".
int mcWriteAuditReturnList(mcTSynthContext* ctx, const mcTauditReturnList* list,
                           ksTParseUtilData* config);

// One audit return parameter.
int mcWriteAuditReturnParameter(mcTSynthContext* ctx, const mcTauditReturnParameter* parm,
                                ksTParseUtilData* config);

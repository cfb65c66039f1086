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

#include "config/termination_id.h"
#include "model/megaco_message.h"
#include "text/synth/synth.h"

struct mcTSynthContext;
struct ksTParseUtilData;

// ---- header -------------------------------------------------------------------

// "AU=0x" spi ":0x" sequence number ":0x" auth data.
int mcWriteAuthHeader(mcTSynthContext* ctx, const mcTauthHeader* auth);

// "[a.b.c.d]" or the name, with ":" port when present; "MTP{" digits "}";
// or the device name. Also the value after "MG=".
int mcWriteMid(mcTSynthContext* ctx, const mcTmId* mid);

// The sender identity as a piece of mcPlacePieces. Placed on its own it is
// the element that mcWriteMid writes, NUL and failure included; an identity
// of an unknown kind cannot be written (mcUnplaceableLength).
struct mcTMidPiece {
    const mcTmId* mid;
    mcTIp4Piece address;  // of the IPv4 kind
    mcTSynthToken text;  // of the other kinds
    mcTDecimalPiece port;
    int length;
};
mcTMidPiece mcMidPiece(const mcTmId* mid);
int mcPieceLength(const mcTMidPiece& piece);
char* mcPieceWrite(char* out, const mcTMidPiece& piece);
int mcPlacePiece(mcTSynthContext* ctx, const mcTMidPiece& piece);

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

// A termination identifier as a piece of mcPlacePieces: its text is made
// aside when the piece is made. Placed on its own it is the element that
// mcWriteTerminationId writes, NUL and failure included; an identifier that
// cannot be translated has a length beyond the limit, so a group holding it
// is placed one piece at a time and fails where that element fails.
struct mcTTerminationIdPiece {
    int length;
    char text[mcTermIdTextSize];
};
void mcMakeTerminationIdPiece(mcTTerminationIdPiece* piece, const mcTterminationId* termId,
                              ksTParseUtilData* config);
int mcPieceLength(const mcTTerminationIdPiece& piece);
char* mcPieceWrite(char* out, const mcTTerminationIdPiece& piece);
int mcPlacePiece(mcTSynthContext* ctx, const mcTTerminationIdPiece& piece);

// "ER = " code "{" quoted text "}".
int mcWriteErrorDescriptor(mcTSynthContext* ctx, const mcTerrorDescriptor* error);

// "*", "-", "$" or the decimal context identifier.
int mcWriteContextId(mcTSynthContext* ctx, uint32_t contextId);

// A context identifier as a piece of mcPlacePieces; placed on its own it is
// the element that mcWriteContextId writes, NUL included.
struct mcTContextIdPiece {
    uint32_t contextId;
    char special;  // '*', '-' or '$', or 0 for a decimal identifier
    int digits;
};
mcTContextIdPiece mcContextIdPiece(uint32_t contextId);
int mcPieceLength(const mcTContextIdPiece& piece);
char* mcPieceWrite(char* out, const mcTContextIdPiece& piece);
int mcPlacePiece(mcTSynthContext* ctx, const mcTContextIdPiece& piece);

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

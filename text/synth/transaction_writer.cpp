// Writers of the message body: transactions, actions, commands, command
// replies, and the termination-identifier, context-identifier and
// error-descriptor writers that the other writers share.

#include "config/parse_utils.h"
#include "config/termination_id.h"
#include "text/keywords.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth.h"
#include "text/synth/text_fields.h"
#include "text/synth/writers.h"

// ---- shared small writers ------------------------------------------------------------

namespace {

// Stores the characters without a NUL, so the piece's text is only meaningful together with its
// length. The longest literal used here is "UNDEFINED", 9 characters.
template <int N>
void setText(mcTTerminationIdPiece* piece, const char (&token)[N]) {
    for (int i = 0; i < N - 1; ++i) piece->text[i] = token[i];
    piece->length = N - 1;
}

}  // namespace

void mcMakeTerminationIdPiece(mcTTerminationIdPiece* piece, const mcTterminationId* termId,
                              ksTParseUtilData* config) {
    const uint32_t tag = termId->id >> 28;
    const uint32_t value = termId->id & 0x0FFFFFFFu;
    const bool untagged = tag == 0 || tag == 0xF;
    if (tag == 4) {
        setText(piece, mcWrittenText<mcKwRoot>);
    } else if (untagged && value == mcTermIdChooseNorm) {
        setText(piece, "$");
    } else if (untagged && value == mcTermIdAllNorm) {
        setText(piece, "*");
    } else if (value == mcTermIdRejected) {
        // A name the configuration could not translate, whatever its tag.
        setText(piece, "UNDEFINED");
    } else if (config == nullptr || config->isBinary != 0 ||
               !mcTermIdRecordToText(piece->text, sizeof piece->text, termId, config)) {
        piece->length = mcUnplaceableLength;
    } else {
        // The name is made aside and placed like any piece, so a name that
        // would cross the limit stores nothing in the output.
        piece->length = mcBoundedToken(piece->text, sizeof piece->text).length;
        // An empty name would leave the command without its identifier.
        if (piece->length == 0) piece->length = mcUnplaceableLength;
    }
}

int mcPieceLength(const mcTTerminationIdPiece& piece) { return piece.length; }

char* mcPieceWrite(char* out, const mcTTerminationIdPiece& piece) {
    // The length must be a real one here. mcPlacePieces ensures that, because an unplaceable piece
    // exceeds the limit and sends the group to the single steps instead.
    mcCopyPiece(out, piece.text, piece.length);
    return out + piece.length;
}

// The single step, used alone or when a group does not fit. If a name in the group "Add", " = ",
// id has no translation, "Add = " is placed first and then this step fails, unless the limit was
// hit earlier.
int mcPlacePiece(mcTSynthContext* ctx, const mcTTerminationIdPiece& piece) {
    if (piece.length == mcUnplaceableLength)
        return mcSynthFail(ctx, "Failed translating termination id");
    return mcPlace(ctx, piece.text, piece.length) && mcEndElement(ctx);
}

int mcWriteTerminationId(mcTSynthContext* ctx, const mcTterminationId* termId,
                         ksTParseUtilData* config) {
    mcTTerminationIdPiece piece;
    mcMakeTerminationIdPiece(&piece, termId, config);
    return mcPlacePiece(ctx, piece);
}

// Three reserved ids become one character and other ids keep their digit count: 4321 gives special
// 0 and digits 4. A zero in special is what tells the functions below to write digits.
mcTContextIdPiece mcContextIdPiece(uint32_t contextId) {
    switch (contextId) {
        case mcContextAll: return {contextId, '*', 0};
        case mcContextNull: return {contextId, '-', 0};
        case mcContextChoose: return {contextId, '$', 0};
        default: return {contextId, 0, mcDecimalLength(contextId)};
    }
}

int mcPieceLength(const mcTContextIdPiece& piece) { return piece.special ? 1 : piece.digits; }

char* mcPieceWrite(char* out, const mcTContextIdPiece& piece) {
    if (piece.special) {
        *out = piece.special;
        return out + 1;
    }
    mcWriteDecimalDigits(out, piece.contextId, piece.digits);
    return out + piece.digits;
}

// Starts again from the id, so mcWriteContextId has to produce the same text as mcPieceWrite
// above. A change to the reserved ids or their characters must be made in both switches.
int mcPlacePiece(mcTSynthContext* ctx, const mcTContextIdPiece& piece) {
    return mcWriteContextId(ctx, piece.contextId);
}

int mcWriteContextId(mcTSynthContext* ctx, uint32_t contextId) {
    int ok;
    switch (contextId) {
        case mcContextAll: ok = mcPlaceToken(ctx, "*"); break;
        case mcContextNull: ok = mcPlaceToken(ctx, "-"); break;
        case mcContextChoose: ok = mcPlaceToken(ctx, "$"); break;
        // Unsigned, so identifiers of 2^31 and above read back unchanged.
        default: ok = mcPlaceUnsigned(ctx, contextId); break;
    }
    return ok ? mcEndElement(ctx) : 0;
}

int mcWriteErrorDescriptor(mcTSynthContext* ctx, const mcTerrorDescriptor* error) {
    const int length = mcErrorTextLength(error->errorText, sizeof error->errorText);
    if (length < 0) return mcSynthFail(ctx, "Illegal Error description");
    if (!mcPlaceToken(ctx, mcWrittenText<mcKwError, " = ">) || !mcPlaceSigned(ctx, static_cast<int32_t>(error->errorCode)) ||
        !mcPlaceToken(ctx, "{") ||
        !mcPlace(ctx, error->errorText, length) ||
        !mcPlaceToken(ctx, "}"))
        return 0;
    return mcEndElement(ctx);
}

// ---- message body and transactions -------------------------------------------------------

int mcWriteMessageBody(mcTSynthContext* ctx, const mcTMegacoMessage* message,
                       ksTParseUtilData* config) {
    if (message->bodyKind == mcBodyErrorDescriptor)
        return mcWriteErrorDescriptor(ctx, &message->errorDescriptor);
    if (!mcCheckCount(ctx, message->transactionCount, mcMaxTransactions, "Too many transactions"))
        return 0;
    // A message holds at least one transaction.
    if (message->transactionCount == 0) return mcSynthFail(ctx, "Missing transaction");
    for (uint32_t i = 0; i < message->transactionCount; ++i)
        if (!mcWriteTransaction(ctx, &message->transactions[i], config)) return 0;
    return mcEndElement(ctx);
}

namespace {

int writeTransactionRequest(mcTSynthContext* ctx, const mcTtransactionRequest* request,
                            ksTParseUtilData* config) {
    if (!mcCheckCount(ctx, request->actionCount, mcMaxActions, "Too many actions")) return 0;
    // The reader takes no request without an action.
    if (request->actionCount == 0) return mcSynthFail(ctx, "Missing action");
    return mcPlacePieces(ctx, mcWrittenText<mcKwTransaction, "=">, mcUnsignedPiece(request->transactionId), "{\n") &&
           mcWriteList(ctx, request->actionCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return mcCheckRecord(c, request->actions[i]) &&
                                  mcWriteActionRequest(c, request->actions[i], config);
                       }) &&
           mcPlaceToken(ctx, "}");
}

int writeActionReplies(mcTSynthContext* ctx, const mcTtransactionReplyActions* replies,
                       ksTParseUtilData* config) {
    if (!mcCheckCount(ctx, replies->actionReplyCount, mcMaxActionReplies, "Too many action replies"))
        return 0;
    // With no replies nothing is written, and the caller closes its brace directly after the
    // opening line.
    return mcWriteList(ctx, replies->actionReplyCount, ",", [&](mcTSynthContext* c, uint32_t i) {
        return mcCheckRecord(c, replies->actionReplies[i]) &&
               mcWriteActionReply(c, replies->actionReplies[i], config);
    });
}

int writeTransactionReply(mcTSynthContext* ctx, const mcTtransactionReply* reply,
                          ksTParseUtilData* config) {
    if (!mcPlacePieces(ctx, mcWrittenText<mcKwReply, "=">, mcUnsignedPiece(reply->transactionId), "{\n")) return 0;
    if (reply->immAckRequired != 0 && !mcPlaceToken(ctx, mcWrittenText<mcKwImmAckRequired, ",">)) return 0;
    int ok;
    switch (reply->replyKind) {
        case mcReplyError: ok = mcWriteErrorDescriptor(ctx, &reply->errorDescriptor); break;
        case mcReplyNormal: ok = writeActionReplies(ctx, &reply->replies, config); break;
        default: return mcSynthFail(ctx, "Illegal transaction reply");
    }
    return ok && mcPlaceToken(ctx, "}");
}

int writeTransactionPending(mcTSynthContext* ctx, const mcTtransactionPending* pending) {
    return mcPlacePieces(ctx, mcWrittenText<mcKwPending, " = ">, mcUnsignedPiece(pending->transactionId), "{}");
}

int writeResponseAck(mcTSynthContext* ctx, const mcTtransactionResponseAck* ack) {
    if (!mcCheckCount(ctx, ack->ackCount, mcMaxAcks, "Too many transaction acks")) return 0;
    return mcPlaceToken(ctx, mcWrittenText<mcKwResponseAck, "{\n">) &&
           mcWriteList(ctx, ack->ackCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) -> int {
                           const mcTtransactionAck& entry = ack->acks[i];
                           if (!mcPlaceUnsigned(c, entry.firstId)) return 0;
                           if (entry.hasLast == 0) return 1;
                           return mcPlaceToken(c, "-") &&
                                  mcPlaceUnsigned(c, entry.lastId);
                       }) &&
           mcPlaceToken(ctx, "}");
}

}  // namespace

int mcWriteTransaction(mcTSynthContext* ctx, const mcTtransaction* transaction,
                       ksTParseUtilData* config) {
    int ok;
    switch (transaction->transactionType) {
        case mcTransactionRequest: ok = writeTransactionRequest(ctx, &transaction->request, config); break;
        case mcTransactionReply: ok = writeTransactionReply(ctx, &transaction->reply, config); break;
        case mcTransactionPending: ok = writeTransactionPending(ctx, &transaction->pending); break;
        case mcTransactionResponseAck: ok = writeResponseAck(ctx, &transaction->responseAck); break;
        // Nothing has been placed for this transaction yet, so the output stops after the one
        // before it.
        default: return mcSynthFail(ctx, "Illegal transaction list");
    }
    // The transaction writers above leave their last "}" without a NUL, and this stores it for all
    // four kinds.
    return ok ? mcEndElement(ctx) : 0;
}

// ---- actions --------------------------------------------------------------------------------

namespace {

int writeCommandRequestList(mcTSynthContext* ctx, const mcTactionRequest* action,
                            ksTParseUtilData* config) {
    if (!mcCheckCount(ctx, action->commandCount, mcMaxCommands, "Too many commands")) return 0;
    return mcWriteList(ctx, action->commandCount, ",", [&](mcTSynthContext* c, uint32_t i) {
        const mcTcommandRequest* command = action->commands[i];
        if (!mcCheckRecord(c, command)) return 0;
        if (command->optional != 0 && !mcPlaceToken(c, mcWrittenText<mcKwOptional>)) return 0;
        if (command->wildcardReturn != 0 && !mcPlaceToken(c, mcWrittenText<mcKwWildcardReturn>)) return 0;
        return mcWriteCommandRequest(c, command, config);
    });
}

int writeCommandReplyList(mcTSynthContext* ctx, const mcTactionReplyBody* body,
                          ksTParseUtilData* config) {
    // The same scheme as for command requests, but replies carry no prefix flags.
    if (!mcCheckCount(ctx, body->commandReplyCount, mcMaxCommandReplies, "Too many command replies"))
        return 0;
    return mcWriteList(ctx, body->commandReplyCount, ",", [&](mcTSynthContext* c, uint32_t i) {
        return mcCheckRecord(c, body->commandReplies[i]) &&
               mcWriteCommandReply(c, body->commandReplies[i], config);
    });
}

}  // namespace

int mcWriteActionRequest(mcTSynthContext* ctx, const mcTactionRequest* action,
                         ksTParseUtilData* config) {
    if (!mcPlacePieces(ctx, mcWrittenText<mcKwContext, " = ">, mcContextIdPiece(action->contextId), " {\n")) return 0;
    if (action->hasContextRequest != 0) {
        if (!mcWriteContextRequest(ctx, &action->contextRequest, config)) return 0;
        // The separator only stands before at least one command.
        if (action->hasCommands != 0 && action->commandCount > 0 &&
            (!mcPlaceToken(ctx, ",") || !writeCommandRequestList(ctx, action, config)))
            return 0;
    } else if (!writeCommandRequestList(ctx, action, config)) {
        return 0;
    }
    return mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteActionReply(mcTSynthContext* ctx, const mcTactionReply* action,
                       ksTParseUtilData* config) {
    if (!mcPlacePieces(ctx, mcWrittenText<mcKwContext, "=">, mcContextIdPiece(action->contextId), "{\n")) return 0;
    int ok;
    if (action->replyKind == mcReplyError) {
        ok = mcWriteErrorDescriptor(ctx, &action->errorDescriptor);
    } else if (action->replyKind == mcReplyNormal) {
        const mcTactionReplyBody* body = &action->normal;
        if (body->properties == nullptr) {
            ok = writeCommandReplyList(ctx, body, config);
        } else {
            ok = mcWriteContextProperties(ctx, body->properties, config);
            // The separator only stands before at least one command reply.
            if (ok && body->hasCommandReplies != 0 && body->commandReplyCount > 0)
                ok = mcPlaceToken(ctx, ",") && writeCommandReplyList(ctx, body, config);
        }
    } else {
        return mcSynthFail(ctx, "Illegal action reply");
    }
    return ok && mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

// ---- commands --------------------------------------------------------------------------------

namespace {

// Requests use the long forms, replies the short ones.
constexpr mcTSynthToken kAmmRequestTokens[] = {mcNamedText<mcKwAdd>, mcNamedText<mcKwMove>,
                                               mcNamedText<mcKwModify>};
constexpr mcTSynthToken kAmmReplyTokens[] = {mcWrittenText<mcKwAdd, " = ">, mcWrittenText<mcKwMove, " = ">,
                                             mcWrittenText<mcKwModify, " = ">, mcWrittenText<mcKwSubtract, " = ">};

int writeAmmRequest(mcTSynthContext* ctx, const mcTammRequest* amm, ksTParseUtilData* config) {
    // Guards the table index below. Subtract is refused here because requests of that kind have
    // their own record and writer.
    if (amm->ammKind > mcAmmModify) return mcSynthFail(ctx, "Illegal ammRequest token");
    if (!mcCheckCount(ctx, amm->parameterCount, mcMaxAmmParameters, "Too many descriptors"))
        return 0;
    mcTTerminationIdPiece id;
    // The id is made before anything is placed, so that token, separator and id can go out under
    // one limit test. A failed translation does not stop here; it shows up in mcPlacePieces.
    mcMakeTerminationIdPiece(&id, &amm->terminationId, config);
    const mcTSynthToken& token = kAmmRequestTokens[amm->ammKind];
    // Without descriptors there are no braces at all: a Modify of the root termination is just
    // "Modify = ROOT". With descriptors it continues with " {", a line feed, the comma list and
    // "}".
    if (amm->parameterCount == 0) return mcPlacePieces(ctx, token, " = ", id) && mcEndElement(ctx);
    return mcPlacePieces(ctx, token, " = ", id, " {\n") &&
           mcWriteList(ctx, amm->parameterCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return mcCheckRecord(c, amm->parameters[i]) &&
                                  mcWriteAmmParameter(c, amm->parameters[i], config);
                       }) &&
           mcPlaceToken(ctx, "}");
}

int writeSubtractRequest(mcTSynthContext* ctx, const mcTsubtractRequest* subtract,
                         ksTParseUtilData* config) {
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &subtract->terminationId, config);
    if (subtract->hasAudit == 0) return mcPlacePieces(ctx, mcWrittenText<mcKwSubtract, " = ">, id) && mcEndElement(ctx);
    return mcPlacePieces(ctx, mcWrittenText<mcKwSubtract, " = ">, id, "{\n") && mcWriteAuditDescriptor(ctx, &subtract->audit) &&
           mcPlaceToken(ctx, "}");
}

int writeAuditRequest(mcTSynthContext* ctx, const mcTauditRequest* audit,
                      ksTParseUtilData* config) {
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &audit->terminationId, config);
    const mcTSynthToken kind = audit->auditKind == mcAuditValue ? mcWrittenText<mcKwAuditValue, "=">
                                                                       : mcWrittenText<mcKwAuditCapability, "=">;
    return mcPlacePieces(ctx, kind, id, "{\n") && mcWriteAuditDescriptor(ctx, &audit->audit) &&
           mcPlaceToken(ctx, "}");
}

int writeNotifyRequest(mcTSynthContext* ctx, const mcTnotifyRequest* notify,
                       ksTParseUtilData* config) {
    // A notify reports at least one event: the reader takes no "OE" alone here.
    if (notify->observedEvents.count == 0) return mcSynthFail(ctx, "Missing observed event");
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &notify->terminationId, config);
    if (!mcPlacePieces(ctx, mcWrittenText<mcKwNotify, "=">, id, "{\n") ||
        !mcWriteObservedEventsDescriptor(ctx, &notify->observedEvents))
        return 0;
    if (notify->hasError != 0 &&
        (!mcPlaceToken(ctx, ",") || !mcWriteErrorDescriptor(ctx, &notify->errorDescriptor)))
        return 0;
    return mcPlaceToken(ctx, "}");
}

int writeServiceChangeRequest(mcTSynthContext* ctx, const mcTserviceChangeRequest* request,
                              ksTParseUtilData* config) {
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &request->terminationId, config);
    return mcPlacePieces(ctx, mcWrittenText<mcKwServiceChange, "=">, id, "{\n") &&
           mcWriteServiceChangeDescriptor(ctx, &request->parms) && mcPlaceToken(ctx, "}");
}

}  // namespace

int mcWriteCommandRequest(mcTSynthContext* ctx, const mcTcommandRequest* command,
                          ksTParseUtilData* config) {
    int ok;
    // Picks the record to read by commandKind. The "O-" and "W-" prefixes were already placed by
    // writeCommandRequestList, so an illegal kind can fail with them in the output.
    switch (command->commandKind) {
        case mcCommandAmm: ok = writeAmmRequest(ctx, &command->amm, config); break;
        case mcCommandSubtract: ok = writeSubtractRequest(ctx, &command->subtract, config); break;
        case mcCommandAudit: ok = writeAuditRequest(ctx, &command->audit, config); break;
        case mcCommandNotify: ok = writeNotifyRequest(ctx, &command->notify, config); break;
        case mcCommandServiceChange:
            ok = writeServiceChangeRequest(ctx, &command->serviceChange, config);
            break;
        default: return mcSynthFail(ctx, "Illegal command requst");
    }
    // Stores the NUL for the kind writers that finish on a plain "}".
    return ok ? mcEndElement(ctx) : 0;
}

// ---- command replies --------------------------------------------------------------------------

namespace {

int writeAmmReply(mcTSynthContext* ctx, const mcTammReply* amm, ksTParseUtilData* config) {
    // Replies admit one kind more than requests: subtract shares this record and is written with
    // "S = ".
    if (amm->ammKind > mcAmmSubtract) return mcSynthFail(ctx, "Illegal ammsReply token");
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &amm->terminationId, config);
    const mcTSynthToken& token = kAmmReplyTokens[amm->ammKind];
    // An empty audit return drops the braces, so the reply to a Modify of the root termination is
    // "MF = ROOT".
    if (amm->auditReturn.count == 0) return mcPlacePieces(ctx, token, id) && mcEndElement(ctx);
    return mcPlacePieces(ctx, token, id, "{\n") &&
           mcWriteAuditReturnList(ctx, &amm->auditReturn, config) && mcPlaceToken(ctx, "}");
}

int writeNotifyReply(mcTSynthContext* ctx, const mcTnotifyReply* notify,
                     ksTParseUtilData* config) {
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &notify->terminationId, config);
    if (notify->hasError == 0) return mcPlacePieces(ctx, mcWrittenText<mcKwNotify, "=">, id) && mcEndElement(ctx);
    return mcPlacePieces(ctx, mcWrittenText<mcKwNotify, "=">, id, "{\n") &&
           mcWriteErrorDescriptor(ctx, &notify->errorDescriptor) && mcPlaceToken(ctx, "}");
}

}  // namespace

int mcWriteCommandReply(mcTSynthContext* ctx, const mcTcommandReplys* reply,
                        ksTParseUtilData* config) {
    int ok;
    // Add, move, modify and subtract replies share one case, since writeAmmReply tells them apart
    // by ammKind. An illegal kind fails before anything of this reply is placed.
    switch (reply->replyKind) {
        case mcCmdReplyServiceChange:
            ok = mcWriteServiceChangeReply(ctx, &reply->serviceChange, config);
            break;
        case mcCmdReplyAudit: ok = mcWriteAuditReply(ctx, &reply->audit, config); break;
        case mcCmdReplyAmm: ok = writeAmmReply(ctx, &reply->amm, config); break;
        case mcCmdReplyNotify: ok = writeNotifyReply(ctx, &reply->notify, config); break;
        default: return mcSynthFail(ctx, "Illegal command reply");
    }
    return ok ? mcEndElement(ctx) : 0;
}

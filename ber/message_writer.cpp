// Binary writers of the upper levels: the message, its authentication
// header and sender identity, the body, the four transaction kinds, action
// requests and replies with their context requests and audits; and the
// writers every level shares: context identifier, termination identifier
// and list, error descriptor.

#include <cstring>

#include "ber/ber_encoder.h"
#include "ber/ber_limits.h"
#include "ber/ber_writers.h"
#include "config/termination_id.h"

namespace {

constexpr int kContext = mcBerClsContext;

// Octets of a fixed-size text field up to its NUL or its end.
inline int boundedLength(const char* text, int size) {
    int n = 0;
    while (n < size && text[n] != '\0') ++n;
    return n;
}

// [tag] primitive holding a text field up to its NUL.
int writeTextElement(mcTSynthContext* ctx, int tag, const char* text, int fieldSize) {
    return mcBerPutOctetsElement(ctx, kContext, tag, text, boundedLength(text, fieldSize));
}

// ---- header ----------------------------------------------------------------------

int writeAuthHeader(const mcTauthHeader* auth, mcTSynthContext* ctx) {
    if (auth->authDataLength < 0 || auth->authDataLength > static_cast<int32_t>(sizeof auth->authData))
        return mcBerEncodeFail(ctx, "Illegal authDataLength");
    return mcBerPutOctetsElement(ctx, kContext, 0, auth->spi, 4) &&
           mcBerPutOctetsElement(ctx, kContext, 1, auth->sequenceNumber, 4) &&
           mcBerPutOctetsElement(ctx, kContext, 2, auth->authData, auth->authDataLength);
}

// [0] the four address octets, [1] the port when present.
int writeIp4Content(uint32_t ip4, uint32_t portPresent, uint16_t port, mcTSynthContext* ctx) {
    if (!mcBerPutWordElement(ctx, kContext, 0, mcBerFourOctets(ip4), 4)) return 0;
    return portPresent == 0 || mcBerPutUnsigned16Element(ctx, kContext, 1, port);
}

int writeMessageContent(const mcTMegacoMessage* message, mcTSynthContext* ctx);

}  // namespace

int mcBerWriteMid(const mcTmId* mid, mcTSynthContext* ctx) {
    switch (mid->addressKind) {
        case mcMidIp4:
            return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return writeIp4Content(mid->ip4, mid->portPresent, mid->port, c);
            });
        case mcMidDomainName:
            return mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
                return writeTextElement(c, 0, mid->text, sizeof mid->text) &&
                       (mid->portPresent == 0 || mcBerPutUnsigned16Element(c, kContext, 1, mid->port));
            });
        case mcMidMtpAddress: {
            // The reader takes an MTP address of 2 to 4 octets.
            const int length = boundedLength(mid->text, sizeof mid->text);
            if (length < 2 || length > 4) return mcBerEncodeFail(ctx, "Illegal MTPAddress length");
            return writeTextElement(ctx, 4, mid->text, sizeof mid->text);
        }
        case mcMidDeviceName: return writeTextElement(ctx, 3, mid->text, sizeof mid->text);
        default: return mcBerEncodeFail(ctx, "Unexpecter MID Item");
    }
}

// ---- shared writers ------------------------------------------------------------------

int mcBerWriteContextId(uint32_t contextId, mcTSynthContext* ctx) {
    // The untagged all and choose values go on the wire as the 32-bit ones.
    if (contextId == mcContextAll || contextId == mcContextChoose) contextId |= 0xF0000000u;
    return mcBerPutUnsigned(ctx, contextId, -1);
}

namespace {

// A termination identifier in its binary form: the identifier octets, also
// as a word (the first octet lowest), their count and the wildcards.
struct BinaryTermId {
    uint8_t octets[mcTermIdBinarySize];
    int count = 0;
    uint64_t word = 0;
    mcTtermWildcards wildcards;
};

// 1, or 0 (nothing reported) for an identifier without a binary form.
int toBinary(const mcTterminationId* termId, const mcTSynthContext* ctx, BinaryTermId* id) {
    const ksTParseUtilData* config = ctx->config;
    // Only a binary layout gives binary identifiers: a text configuration
    // has no bit fields to cut the identifier into.
    if (config == nullptr || config->isBinary == 0 ||
        !mcTermIdRecordToBinary(id->octets, &id->count, termId, config, &id->wildcards))
        return 0;
    // The translation stores the octets one by one: they are read the same
    // way (a word load of them would wait for all four stores).
    for (int i = id->count - 1; i >= 0; --i) id->word = id->word << 8 | id->octets[i];
    return 1;
}

constexpr const char* kTermIdMessage = "Failed translating terminationId";

// Content of a TerminationID from its binary form.
int writeTermIdContent(const BinaryTermId& id, mcTSynthContext* ctx) {
    if (id.wildcards.count == 0 && id.count <= 6 && ctx->length <= ctx->limit - 10) [[likely]] {
        // Without wildcards the list is empty, A0 00, placed without a
        // length to fill in.
        static constexpr char kEmptyList[2] = {static_cast<char>(0xA0), 0};
        char* p = ctx->writePos;
        __builtin_memcpy(p, kEmptyList, 2);
        ctx->writePos = p + 2;
        ctx->length += 2;
        return mcBerPutWordElement(ctx, kContext, 1, id.word, id.count);
    }
    const int ok = mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
        for (uint32_t i = 0; i < id.wildcards.count; ++i) {
            const mcTtermWildcard& w = id.wildcards.entries[i];
            const uint8_t field = static_cast<uint8_t>(
                w.bitPosition + (w.mode > 254 ? 0x80 : 0) + (w.recursive != 0 ? 0x40 : 0));
            if (!mcBerPutOctetsElement(c, mcBerClsUniversal, mcBerUniOctetString, &field, 1))
                return 0;
        }
        return 1;
    });
    if (!ok) return 0;
    if (id.count <= 6) return mcBerPutWordElement(ctx, kContext, 1, id.word, id.count);
    return mcBerPutOctetsElementLong(ctx, kContext, 1, id.octets, id.count);
}

}  // namespace

int mcBerWriteTerminationIdContent(const mcTterminationId* termId, mcTSynthContext* ctx) {
    BinaryTermId id;
    if (!toBinary(termId, ctx, &id)) return mcBerEncodeFail(ctx, kTermIdMessage);
    return writeTermIdContent(id, ctx);
}

int mcBerWriteTerminationIdList(const mcTterminationId* termIds, uint32_t count,
                                mcTSynthContext* ctx) {
    for (uint32_t i = 0; i < count; ++i) {
        BinaryTermId id;
        const bool binary = toBinary(&termIds[i], ctx, &id);
        if (binary && id.wildcards.count == 0 && id.count <= 6 && ctx->length <= ctx->limit - 16) [[likely]] {
            // Without wildcards the whole SEQUENCE is known: 30, its length,
            // A0 00 and the [1] element, placed with two stores (the second
            // the word store of the [1] element's general step).
            const auto n = static_cast<uint64_t>(id.count);
            const uint64_t head = 0x30u | (4 + n) << 8 | 0xA0u << 16 | 0x81ull << 32 | n << 40 | id.word << 48;
            const uint64_t element = 0x81u | n << 8 | id.word << 16;
            char* p = ctx->writePos;
            __builtin_memcpy(p, &head, 8);
            __builtin_memcpy(p + 4, &element, 8);
            ctx->writePos = p + 6 + id.count;
            ctx->length += 6 + id.count;
            continue;
        }
        // The general steps, which report an identifier without a binary
        // form inside its SEQUENCE.
        if (!mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
                return binary ? writeTermIdContent(id, c) : mcBerEncodeFail(c, kTermIdMessage);
            }))
            return 0;
    }
    return 1;
}

int mcBerWriteErrorDescriptor(const mcTerrorDescriptor* error, mcTSynthContext* ctx) {
    // Error codes on the wire are 0 to 65535 (the reader refuses others).
    if (error->errorCode > 0xFFFF) return mcBerEncodeFail(ctx, "Illegal error code");
    if (!mcBerPutSignedElement(ctx, kContext, 0, static_cast<int32_t>(error->errorCode)))
        return 0;
    if (mcBerIsCompact(ctx) || error->errorText[0] == '\0') return 1;
    return writeTextElement(ctx, 1, error->errorText, sizeof error->errorText);
}

// ---- actions -----------------------------------------------------------------------

namespace {

int writeTopologyTriplet(const mcTtopologyTriplet* triplet, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, triplet)) return 0;
    if (triplet->direction > mcTopologyOneway) return mcBerEncodeFail(ctx, "Illegal topology direction");
    return mcBerPutContext(ctx, 0,
                           [&](mcTSynthContext* c) {
                               return mcBerWriteTerminationIdContent(&triplet->from, c);
                           }) &&
           mcBerPutContext(ctx, 1,
                           [&](mcTSynthContext* c) {
                               return mcBerWriteTerminationIdContent(&triplet->to, c);
                           }) &&
           mcBerPutSignedElement(ctx, kContext, 2, static_cast<int32_t>(triplet->direction));
}

int writeTopology(const mcTtopologyProperty* topology, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, topology->tripletCount, mcBerMaxTopologyTriplets,
                         "Too many topology triplets"))
        return 0;
    for (uint32_t i = 0; i < topology->tripletCount; ++i) {
        if (!mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
                return writeTopologyTriplet(topology->triplets[i], c);
            }))
            return 0;
    }
    return 1;
}

// The first property of kind, or null.
const mcTcontextProperty* findProperty(const mcTcontextProperties* properties, uint32_t kind) {
    for (uint32_t i = 0; i < properties->propertyCount; ++i)
        if (properties->properties[i].propertyKind == kind) return &properties->properties[i];
    return nullptr;
}

// ContextRequest content: priority, emergency, topology, in this order
// whatever the order of the properties. Context attributes have no element:
// a request holding them is refused, as leaving them out would change the
// request (and leave an empty ContextRequest, which the reader refuses).
int writeContextRequest(const mcTcontextProperties* properties, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, properties->propertyCount, mcMaxContextProperties,
                         "Too many context properties"))
        return 0;
    bool seen[mcCtxPropAttributes] = {};
    for (uint32_t i = 0; i < properties->propertyCount; ++i) {
        const uint32_t kind = properties->properties[i].propertyKind;
        if (kind == mcCtxPropAttributes) return mcBerEncodeFail(ctx, "Context attributes cannot be encoded");
        if (kind > mcCtxPropAttributes) return mcBerEncodeFail(ctx, "Illegal context property");
        // The request carries one of each: a second would be lost.
        if (seen[kind]) return mcBerEncodeFail(ctx, "Repeated context property");
        seen[kind] = true;
    }
    if (const mcTcontextProperty* p = findProperty(properties, mcCtxPropPriority)) {
        // Priorities are 0 to 15.
        if (p->priority > 15) return mcBerEncodeFail(ctx, "Illegal priority");
        if (!mcBerPutUnsigned16Element(ctx, kContext, 0, p->priority)) return 0;
    }
    if (findProperty(properties, mcCtxPropEmergency) != nullptr &&
        !mcBerPutBooleanElement(ctx, kContext, 1, 1))
        return 0;
    if (const mcTcontextProperty* p = findProperty(properties, mcCtxPropTopology))
        return mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
            return writeTopology(&p->topology, c);
        });
    return 1;
}

// Whether a contextRequest element is written for properties: not for
// none, as the reader refuses an empty ContextRequest.
bool hasContextProperties(const mcTcontextProperties* properties) {
    return properties != nullptr && properties->propertyCount != 0;
}

bool holdsItem(const mcTcontextAudit* audit, uint32_t item) {
    for (uint32_t i = 0; i < audit->count; ++i)
        if (audit->items[i] == item) return true;
    return false;
}

// ContextAttrAuditRequest content: topology, emergency, priority markers.
int writeContextAudit(const mcTcontextAudit* audit, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, audit->count, mcMaxContextAuditItems, "Too many context audit items"))
        return 0;
    static constexpr uint32_t kItems[] = {mcCtxAuditTopology, mcCtxAuditEmergency, mcCtxAuditPriority};
    for (int tag = 0; tag < 3; ++tag)
        if (holdsItem(audit, kItems[tag]) && !mcBerPutEmptyElement(ctx, kContext, tag))
            return 0;
    return 1;
}

// One CommandRequest: [0] the command, [1] optional, [2] wildcardReturn.
int writeCommandRequest(const mcTcommandRequest* command, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, command)) return 0;
    return mcBerPutContext(ctx, 0,
                           [&](mcTSynthContext* c) {
                               return mcBerWriteCommand(command, c);
                           }) &&
           (command->optional == 0 || mcBerPutEmptyElement(ctx, kContext, 1)) &&
           (command->wildcardReturn == 0 || mcBerPutEmptyElement(ctx, kContext, 2));
}

int writeActionRequest(const mcTactionRequest* action, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, action)) return 0;
    char* lengthPos;
    if (!mcBerPutTag(ctx, kContext, 0, 0, &lengthPos) || !mcBerWriteContextId(action->contextId, ctx) ||
        !mcBerCloseLength(ctx, lengthPos))
        return 0;
    if (action->hasContextRequest != 0) {
        const mcTcontextRequest& request = action->contextRequest;
        // A request read with a context audit only has no properties, one
        // read with emergency off has none to write: then no contextRequest
        // element is written (the reader refuses an empty one).
        if (hasContextProperties(request.properties) &&
            !mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return writeContextRequest(request.properties, c);
            }))
            return 0;
        if (request.hasContextAudit != 0 &&
            !mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
                return writeContextAudit(&request.contextAudit, c);
            }))
            return 0;
    }
    return mcBerPutContext(ctx, 3, [&](mcTSynthContext* c) {
        if (action->hasCommands == 0) return 1;
        if (!mcBerCheckCount(c, action->commandCount, mcMaxCommands, "Too many commands")) return 0;
        for (uint32_t i = 0; i < action->commandCount; ++i) {
            if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                    return writeCommandRequest(action->commands[i], cc);
                }))
                return 0;
        }
        return 1;
    });
}

int writeActionReply(const mcTactionReply* action, mcTSynthContext* ctx) {
    if (!mcBerCheckRecord(ctx, action)) return 0;
    char* lengthPos;
    if (!mcBerPutTag(ctx, kContext, 0, 0, &lengthPos) || !mcBerWriteContextId(action->contextId, ctx) ||
        !mcBerCloseLength(ctx, lengthPos))
        return 0;
    if (action->replyKind == mcReplyNormal) {
        const mcTactionReplyBody& body = action->normal;
        if (hasContextProperties(body.properties) &&
            !mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
                return writeContextRequest(body.properties, c);
            }))
            return 0;
        return mcBerPutContext(ctx, 3, [&](mcTSynthContext* c) {
            if (!mcBerCheckCount(c, body.commandReplyCount, mcMaxCommandReplies,
                                 "Too many command replies"))
                return 0;
            for (uint32_t i = 0; i < body.commandReplyCount; ++i) {
                if (!mcBerCheckRecord(c, body.commandReplies[i]) ||
                    !mcBerWriteCommandReply(body.commandReplies[i], c))
                    return 0;
            }
            return 1;
        });
    }
    if (action->replyKind == mcReplyError) {
        return mcBerPutContext(ctx, 1,
                               [&](mcTSynthContext* c) {
                                   return mcBerWriteErrorDescriptor(&action->errorDescriptor, c);
                               }) &&
               mcBerPutContext(ctx, 3, [](mcTSynthContext*) { return 1; });
    }
    // A kind without a body has no ActionReply: its commandReply is not optional.
    return mcBerEncodeFail(ctx, "Illegal action reply");
}

// ---- transactions --------------------------------------------------------------------

int writeTransactionRequest(const mcTtransactionRequest* request, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, request->actionCount, mcMaxActions, "Too many actions")) return 0;
    return mcBerPutUnsignedElement(ctx, kContext, 0, request->transactionId, -1) &&
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               for (uint32_t i = 0; i < request->actionCount; ++i) {
                   if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                           return writeActionRequest(request->actions[i], cc);
                       }))
                       return 0;
               }
               return 1;
           });
}

int writeTransactionResult(const mcTtransactionReply* reply, mcTSynthContext* ctx) {
    switch (reply->replyKind) {
        case mcReplyError:
            return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return mcBerWriteErrorDescriptor(&reply->errorDescriptor, c);
            });
        case mcReplyNormal: {
            const mcTtransactionReplyActions& replies = reply->replies;
            if (!mcBerCheckCount(ctx, replies.actionReplyCount, mcMaxActionReplies,
                                 "Too many action replies"))
                return 0;
            return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                for (uint32_t i = 0; i < replies.actionReplyCount; ++i) {
                    if (!mcBerPutSequence(c, [&](mcTSynthContext* cc) {
                            return writeActionReply(replies.actionReplies[i], cc);
                        }))
                        return 0;
                }
                return 1;
            });
        }
        default: return mcBerEncodeFail(ctx, "Unexpected transactionResult TAG");
    }
}

int writeTransactionReply(const mcTtransactionReply* reply, mcTSynthContext* ctx) {
    return mcBerPutUnsignedElement(ctx, kContext, 0, reply->transactionId, -1) &&
           (reply->immAckRequired == 0 || mcBerPutEmptyElement(ctx, kContext, 1)) &&
           mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
               return writeTransactionResult(reply, c);
           });
}

int writeResponseAck(const mcTtransactionResponseAck* ack, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, ack->ackCount, mcMaxAcks, "Too many transaction acks")) return 0;
    for (uint32_t i = 0; i < ack->ackCount; ++i) {
        const mcTtransactionAck& a = ack->acks[i];
        if (!mcBerPutSequence(ctx, [&](mcTSynthContext* c) {
                return mcBerPutUnsignedElement(c, kContext, 0, a.firstId, -1) &&
                       (a.hasLast == 0 || mcBerPutUnsignedElement(c, kContext, 1, a.lastId, -1));
            }))
            return 0;
    }
    return 1;
}

// The transaction CHOICE element itself.
int writeTransaction(const mcTtransaction* transaction, mcTSynthContext* ctx) {
    switch (transaction->transactionType) {
        case mcTransactionRequest:
            return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return writeTransactionRequest(&transaction->request, c);
            });
        case mcTransactionReply:
            return mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
                return writeTransactionReply(&transaction->reply, c);
            });
        case mcTransactionPending:
            return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return mcBerPutUnsignedElement(c, kContext, 0, transaction->pending.transactionId, -1);
            });
        case mcTransactionResponseAck:
            return mcBerPutContext(ctx, 3, [&](mcTSynthContext* c) {
                return writeResponseAck(&transaction->responseAck, c);
            });
        default: return mcBerEncodeFail(ctx, "Illegal transaction Tag");
    }
}

// ---- message -------------------------------------------------------------------------

int writeMessageBody(const mcTMegacoMessage* message, mcTSynthContext* ctx) {
    switch (message->bodyKind) {
        case mcBodyErrorDescriptor:
            return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return mcBerWriteErrorDescriptor(&message->errorDescriptor, c);
            });
        case mcBodyTransactions:
            if (!mcBerCheckCount(ctx, message->transactionCount, mcMaxTransactions,
                                 "Too many transactions"))
                return 0;
            return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                for (uint32_t i = 0; i < message->transactionCount; ++i) {
                    if (!writeTransaction(&message->transactions[i], c)) return 0;
                }
                return 1;
            });
        default: return mcBerEncodeFail(ctx, "Illegal message Body Tag");
    }
}

int writeMessage(const mcTMegacoMessage* message, mcTSynthContext* ctx) {
    // Versions are 0 to 99 (the reader refuses others).
    if (message->version < 0 || message->version > 99) return mcBerEncodeFail(ctx, "Illegal version");
    const uint16_t version = static_cast<uint16_t>(message->version);
    if (!mcBerPutUnsigned16Element(ctx, kContext, 0, version) ||
        !mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
            return mcBerWriteMid(&message->mId, c);
        }))
        return 0;
    return mcBerPutContext(ctx, 2, [&](mcTSynthContext* c) {
        return writeMessageBody(message, c);
    });
}

int writeMessageContent(const mcTMegacoMessage* message, mcTSynthContext* ctx) {
    if (message->auth.spi[0] != '\0' &&
        !mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
            return writeAuthHeader(&message->auth, c);
        }))
        return 0;
    return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
        return writeMessage(message, c);
    });
}

// The common start of a message, placed as one run: the outer SEQUENCE,
// the [1] Message, the version, the [1] mId of an IPv4 address and port and
// the [2] body; then the body and the closing of what the run opened.
// Without an authentication header, with a version that is written and an
// IPv4 address only (otherwise the general steps run).
bool isRunMessage(const mcTMegacoMessage* message) {
    return message->auth.spi[0] == '\0' && message->version >= 0 && message->version <= 99 &&
           message->mId.addressKind == mcMidIp4;
}

int writeRunMessage(const mcTMegacoMessage* message, mcTSynthContext* ctx, char** outerLength) {
    mcTBerRun run;
    const int outer = mcBerRunTag(&run, mcBerClsUniversal, 1, mcBerUniSequence);
    const int content = mcBerRunTag(&run, kContext, 1, 1);
    int n;
    uint64_t word = mcBerUnsigned16Word(static_cast<uint16_t>(message->version), &n);
    mcBerRunInteger(&run, mcBerPrimitiveId(kContext, 0), word, n);
    const int mid = mcBerRunTag(&run, kContext, 1, 1);
    const int ip4 = mcBerRunTag(&run, kContext, 1, 0);
    mcBerRunInteger(&run, mcBerPrimitiveId(kContext, 0), mcBerFourOctets(message->mId.ip4), 4);
    if (message->mId.portPresent != 0) {
        word = mcBerUnsigned16Word(message->mId.port, &n);
        mcBerRunInteger(&run, mcBerPrimitiveId(kContext, 1), word, n);
    }
    mcBerRunClose(&run, ip4);
    mcBerRunClose(&run, mid);
    const int body = mcBerRunTag(&run, kContext, 1, 2);
    char* start;
    if (!mcBerPlaceRun(ctx, &run, &start) || !writeMessageBody(message, ctx) ||
        !mcBerCloseLength(ctx, start + body) || !mcBerCloseLength(ctx, start + content))
        return 0;
    *outerLength = start + outer;
    return 1;
}

}  // namespace

// ---- entry ---------------------------------------------------------------------------

int32_t mcASN1Encoder(const mcTMegacoMessage* message, char* out, int32_t variant,
                      char* errorText, ksTParseUtilData* config) {
    mcTSynthContext ctx;
    mcSynthInit(&ctx, out, 0, errorText, config, variant);
    ctx.lastLength = 0;
    // Only the outer element's own octets give 0; everything inside it -1
    // (the run of the common start lies within the limit at the start).
    char* lengthPos;
    if (isRunMessage(message)) {
        if (!writeRunMessage(message, &ctx, &lengthPos)) return -1;
    } else {
        if (!mcBerPutTag(&ctx, mcBerClsUniversal, 1, mcBerUniSequence, &lengthPos)) return 0;
        if (!writeMessageContent(message, &ctx)) return -1;
    }
    static constexpr char kClosing[2] = {0, 0};
    if (!mcBerCloseLength(&ctx, lengthPos) || !mcPlace(&ctx, kClosing, 2))
        return 0;
    return static_cast<int32_t>(ctx.writePos - out);
}

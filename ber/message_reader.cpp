// Binary readers of the message level: the entry, MegacoMessage, the
// authentication header, Message, MId and its address forms, the message
// body, the transactions and the error descriptor.

#include <cstring>

#include "ber/ber_parser.h"
#include "ber/ber_readers.h"
#include "codec/records.h"

namespace {

// Reads one binary Megaco message into an mcTMegacoMessage by recursive descent. Control goes from
// mcASN1Parser through the outer SEQUENCE, the optional authentication header, the version, the
// sender MId and the body, down to transactions, whose action requests and replies go on to
// readers declared elsewhere. The readers share one parse context, whose pos moves forward as
// content is consumed, so components must be read in wire order. A reader of constructed content
// opens it with mcBerOpen or hands it to a list helper, and what is opened is closed with
// mcBerClose before success is returned. Results are 1 for success and 0 for failure, passed
// straight up to the caller.
constexpr int kMaxDomainNameOctets = mcMidTextSize - 1;  // and its NUL
constexpr int kMaxDeviceNameOctets = mcMidTextSize;  // a NUL only when shorter
constexpr int kMaxErrorTextOctets = mcErrorTextSize - 1;  // and its NUL

// The primitive content of length octets copied to out and NUL-terminated
// (room for the NUL is the caller's concern).
void copyText(mcTParseContext* ctx, int32_t length, char* out) {
    // The copy is bounded only by length, so the caller must have compared it with the size of out
    // less one. The terminator lands on out[length], which for a length of 0 is the first octet.
    std::memcpy(out, ctx->pos, static_cast<size_t>(length));
    out[length] = '\0';
    ctx->pos += length;
}

// ---- authentication header ---------------------------------------------------

// One component: [tag] primitive of minLength to maxLength octets into out;
// *count receives the length.
int readAuthComponent(mcTParseContext* ctx, mcTBerContent* c, int tag, int minLength, int maxLength,
                      const char* missing, const char* badLength, char* out, int32_t* count) {
    mcTBerHeader h;
    if (!mcBerNext(ctx, c, &h)) return 0;
    // A component that is absent because the content has ended gets the same message as one of the
    // wrong form. The missing text is kept for a well-formed item with another tag.
    if (c->ended || !mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Authentication Item ");
    if (h.tag != tag) return mcBerFail(ctx, missing);
    // Both bounds are checked before the copy, as out has no size of its own here. No NUL is
    // written: the octets are binary and may hold zeros, so the length in *count is what tells
    // where they end.
    if (h.length < minLength || h.length > maxLength) return mcBerFail(ctx, badLength);
    std::memcpy(out, ctx->pos, static_cast<size_t>(h.length));
    ctx->pos += h.length;
    *count = h.length;
    return 1;
}

// Reads the three mandatory components in tag order: four octets of spi, four of sequenceNumber,
// then 12 to 32 of authData. The chain of || stops at the first failure, which matters because
// each read starts where the one before it left pos.
int readAuthenticationHeader(mcTParseContext* ctx, int32_t length, mcTauthHeader* auth) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    std::memset(auth->spi, 0, sizeof auth->spi);
    std::memset(auth->sequenceNumber, 0, sizeof auth->sequenceNumber);
    // Takes the lengths of the first two components, which are fixed at 4 and so not kept; only
    // the length of authData is stored in the record.
    int32_t n;
    if (!readAuthComponent(ctx, &c, 0, 4, 4, "Missing SecurityParm in Authentication ",
                           "Illegal SecurityParm length ", auth->spi, &n) ||
        !readAuthComponent(ctx, &c, 1, 4, 4, "Missing SequenceNum in Authentication ",
                           "Illegal SequenceNum length ", auth->sequenceNumber, &n) ||
        !readAuthComponent(ctx, &c, 2, 12, 32, "Missing AuthData in Authentication ",
                           "Illegal AuthData length ", auth->authData, &auth->authDataLength))
        return 0;
    // With 32 octets of data the NUL goes to index 32, so authData must have room for at least 33.
    // Use authDataLength for the extent, since the data itself can contain zeros.
    auth->authData[auth->authDataLength] = '\0';
    return mcBerClose(ctx, &c);
}

// ---- MId -----------------------------------------------------------------------

// IPv4 or IPv6 address: [0] address of addressLength octets, optional [1] port.
struct AddressMessages {
    // The wording of each failure, held apart so that readIpAddress can serve both address forms
    // while each keeps its own texts.
    const char* firstItem;
    const char* missingAddress;
    const char* badAddress;
    const char* portItem;
    const char* missingPort;
};
constexpr AddressMessages kIp4Messages = {"Illegal Message Item ", "Missing IP4 Address",
                                          "Illegal IP4 Address", "Illegal port Item ", "Missing IP4 port"};
constexpr AddressMessages kIp6Messages = {"Illegal Message Item ", "Missing IP6 Address",
                                          "Illegal IP6 Address", "Illegal Message Item ", "Missing IP6 port"};

// Stores the port and then sets the present flag, both only once the integer has been accepted.
// The range 0 to 65535 makes the narrowing to 16 bits exact. On failure neither output is touched.
int readPort(mcTParseContext* ctx, int32_t length, uint32_t* portPresent, uint16_t* port) {
    int32_t value;
    if (!mcBerGetInteger(ctx, length, &value, 0, 65535)) return 0;
    *port = static_cast<uint16_t>(value);
    *portPresent = 1;
    return 1;
}

// Reads the address and optional port for both IP forms, told apart by addressLength. *portPresent
// and *port are written only when a port element is read, so the caller must clear them first, as
// readMIdChoice does.
int readIpAddress(mcTParseContext* ctx, int32_t length, int addressLength, const AddressMessages& m,
                  uint32_t* ip4, uint32_t* portPresent, uint16_t* port) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    // 0x80 is the identifier octet of a primitive [0]. When the next octet is a different one, the
    // header is read the general way, and the checks below choose the message that fits. Either
    // way h describes the address afterwards.
    if (!mcBerTakeHeaderIf(ctx, 0x80, &h)) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, m.firstItem);
        if (h.tag != 0) return mcBerFail(ctx, m.missingAddress);
    }
    // The exact length must be settled before the loop below, which reads four octets without a
    // check of its own.
    if (h.length != addressLength) return mcBerFail(ctx, m.badAddress);
    // The first octet ends up highest: 10, 0, 0, 1 gives 0x0A000001. With an addressLength of 16
    // the loop is skipped, the result is 0 and the octets are only stepped over.
    uint32_t address = 0;
    if (addressLength == 4)
        for (int i = 0; i < 4; ++i) address = (address << 8) | static_cast<uint8_t>(ctx->pos[i]);
    *ip4 = address;
    ctx->pos += h.length;
    if (!mcBerTakeHeaderIf(ctx, 0x81, &h)) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        // The port is optional, so content ending after the address is a complete address without
        // a port.
        if (c.ended) return mcBerClose(ctx, &c);
        if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, m.portItem);
        if (h.tag != 1) return mcBerFail(ctx, m.missingPort);
    }
    if (!readPort(ctx, h.length, portPresent, port)) return 0;
    return mcBerClose(ctx, &c);
}

}  // namespace

// Reads a [0] name and an optional [1] port. portPresent and port are not cleared here: a caller
// other than readMIdChoice must do so, or a name without a port keeps their earlier values.
int mcBerReadDomainName(mcTParseContext* ctx, int32_t length, mcTmId* mid) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Message Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Missing Name in DomainName");
    // The limit leaves one octet of mid->text for the NUL that copyText adds. A NUL inside the
    // name is refused next, because the stored text would otherwise appear to end there.
    if (h.length > kMaxDomainNameOctets) return mcBerFail(ctx, "Domain name is too long");
    if (mcBerHoldsNul(ctx, h.length)) return mcBerFail(ctx, "Unexpecter char in domain name");
    copyText(ctx, h.length, mid->text);
    mid->addressKind = mcMidDomainName;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Message Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal domain tag");
    if (!readPort(ctx, h.length, &mid->portPresent, &mid->port)) return 0;
    return mcBerClose(ctx, &c);
}

int mcBerReadIp4Address(mcTParseContext* ctx, int32_t length, uint32_t* ip4, uint32_t* portPresent,
                        uint16_t* port) {
    return readIpAddress(ctx, length, 4, kIp4Messages, ip4, portPresent, port);
}

namespace {

// A primitive name of minLength to maxLength octets into mid->text, with a
// NUL when there is room for it.
int readMidText(mcTParseContext* ctx, const mcTBerHeader& h, int minLength, int maxLength,
                const char* badLength, mcTmId* mid) {
    if (!mcBerIsPrimitive(h)) return mcBerFail(ctx, "Illegal MID Item ");
    if (h.length < minLength || h.length > maxLength) return mcBerFail(ctx, badLength);
    std::memcpy(mid->text, ctx->pos, static_cast<size_t>(h.length));
    // A name that fills the whole field has no terminator. Whoever reads mid->text must stop at
    // the field size as well as at a NUL, as boundedLength in the writer does.
    if (h.length < mcMidTextSize) mid->text[h.length] = '\0';
    ctx->pos += h.length;
    return 1;
}

// Stores the kind and dispatches on the context tag of the CHOICE. Tags 0 to 2 wrap further
// elements and must be constructed; tags 3 and 4 are plain octets and must be primitive.
int readMIdChoice(mcTParseContext* ctx, const mcTBerHeader& h, mcTmId* mid) {
    if (h.cls != mcBerContext) return mcBerFail(ctx, "Illegal MID form");
    // Cleared before the choice because the address readers set these only when a port arrives,
    // and the device name and MTP forms do not set them at all.
    mid->portPresent = 0;
    mid->port = 0;
    mid->addressKind = mcMidDeviceName;
    switch (h.tag) {
    case 0:
    // Both IP versions share mcMidIp4 as their kind; only the expected length, 4 or 16, and the
    // messages differ.
    case 1:
        if (!h.constructed) return mcBerFail(ctx, "Illegal MID Item ");
        mid->addressKind = mcMidIp4;
        return h.tag == 0 ? readIpAddress(ctx, h.length, 4, kIp4Messages, &mid->ip4, &mid->portPresent, &mid->port)
                          : readIpAddress(ctx, h.length, 16, kIp6Messages, &mid->ip4, &mid->portPresent, &mid->port);
    case 2:
        if (!h.constructed) return mcBerFail(ctx, "Illegal MID Item ");
        mid->addressKind = mcMidDomainName;
        return mcBerReadDomainName(ctx, h.length, mid);
    case 3:
        mid->addressKind = mcMidDeviceName;
        // The NUL scan is limited to primitive items. A constructed one falls through to
        // readMidText, which reports its form instead.
        if (mcBerIsPrimitive(h) && mcBerHoldsNul(ctx, h.length)) return mcBerFail(ctx, "Illegal DeviceName");
        return readMidText(ctx, h, 1, kMaxDeviceNameOctets, "Illegal PathName length", mid);
    case 4:
        mid->addressKind = mcMidMtpAddress;
        // Kept up to its NUL, an address holding one would lose what follows.
        if (mcBerIsPrimitive(h) && mcBerHoldsNul(ctx, h.length)) return mcBerFail(ctx, "Illegal MTPAddress");
        return readMidText(ctx, h, 2, 4, "Illegal MTPAddress length", mid);
    default: return mcBerFail(ctx, "Unexpecter MID Item");
    }
}

// ---- transactions ------------------------------------------------------------

// [0] primitive transactionId, the first component of a request, pending or reply.
int readTransactionId(mcTParseContext* ctx, uint32_t* transactionId) {
    mcTBerHeader h;
    if (!mcBerTakeHeaderIf(ctx, 0x80, &h)) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal TransactionRequest Item");
        if (h.tag != 0) return mcBerFail(ctx, "Illegal TransactionRequest TAG");
    }
    // Both ways of getting the header meet here, with h holding the length of the identifier
    // content.
    return mcBerGetUnsigned(ctx, h.length, transactionId);
}

int readActionRequestList(mcTParseContext* ctx, int32_t length, mcTtransactionRequest* request) {
    return mcBerReadListOf<true>(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal ActionRequest TAG");
        if (!h.constructed) return mcBerFail(ctx, "Illegal ActionRequest FORM");
        // The helper receives the limit and both failure texts, so a null result is passed on
        // without a second report. A record is taken before its content is read, so after a failed
        // read the list can end in a partly filled action.
        mcTactionRequest* action =
            mcTakeLinkedRecord(ctx, ctx->pos, request->actions, request->actionCount, mcMaxActions,
                               "To Many actions", "Failed allocating ActionRequest");
        if (action == nullptr) return 0;
        if (!mcBerReadActionRequest(ctx, h.length, action)) return 0;
        return 1;
    });
}

int readTransactionRequest(mcTParseContext* ctx, int32_t length, mcTtransactionRequest* request) {
    // Cleared before the first read, so a request that fails early does not show the identifier or
    // actions of an earlier use of the record.
    request->transactionId = 0;
    request->actionCount = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    if (!readTransactionId(ctx, &request->transactionId)) return 0;
    mcTBerHeader h;
    // 0xA1 is a constructed [1], the list of actions. The header fills h on either path, and its
    // length then bounds the list.
    if (!mcBerTakeHeaderIf<true>(ctx, 0xA1, &h)) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal TransactionRequest Item");
        if (h.tag != 1) return mcBerFail(ctx, "Illegal TransactionRequest TAG");
    }
    if (!readActionRequestList(ctx, h.length, request)) return 0;
    return mcBerClose(ctx, &c);
}

int readTransactionPending(mcTParseContext* ctx, int32_t length, mcTtransactionPending* pending) {
    pending->transactionId = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    if (!readTransactionId(ctx, &pending->transactionId)) return 0;
    return mcBerClose(ctx, &c);
}

int readActionReplyList(mcTParseContext* ctx, int32_t length, mcTtransactionReplyActions* replies) {
    return mcBerReadListOf<true>(ctx, length, 0x30, [&](const mcTBerHeader& h) {
        // An item tagged context [0] is accepted beside the usual SEQUENCE, and the content of
        // both is read in the same way.
        if (!mcBerIsSequenceTag(h) && !(h.cls == mcBerContext && h.tag == 0))
            return mcBerFail(ctx, "Illegal transactionResult item");
        mcTactionReply* reply =
            mcTakeLinkedRecord(ctx, ctx->pos, replies->actionReplies, replies->actionReplyCount,
                               mcMaxActionReplies, "To Many action replys", "No available action replies");
        if (reply == nullptr) return 0;
        if (!mcBerReadActionReply(ctx, h.length, reply)) return 0;
        return 1;
    });
}

// Handles the CHOICE inside a reply: [0] is an error descriptor for the whole transaction, [1] the
// list of action replies. The kind is stored before the content is read, so it stays set when the
// content fails.
int readTransactionResult(mcTParseContext* ctx, const mcTBerHeader& h, mcTtransactionReply* reply) {
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal transactionResult item");
    switch (h.tag) {
    case 0:
        reply->replyKind = mcReplyError;
        return mcBerReadErrorDescriptor(ctx, h.length, &reply->errorDescriptor);
    case 1:
        reply->replyKind = mcReplyNormal;
        reply->replies.actionReplyCount = 0;
        return readActionReplyList(ctx, h.length, &reply->replies);
    default: return mcBerFail(ctx, "Unexpected transactionResult TAG");
    }
}

int readTransactionReply(mcTParseContext* ctx, int32_t length, mcTtransactionReply* reply) {
    // Presets the reply as an error with code 0 and no text. These values remain if reading stops
    // before a result is chosen.
    reply->transactionId = 0;
    reply->immAckRequired = 0;
    reply->replyKind = mcReplyError;
    reply->errorDescriptor.errorCode = 0;
    reply->errorDescriptor.errorText[0] = '\0';
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    if (!readTransactionId(ctx, &reply->transactionId)) return 0;
    mcTBerHeader h;
    // 0xA2 is the result, the item expected when no immediate acknowledgement is asked for. The
    // call also yields a header with another identifier, which is why class, form and tag are
    // checked afterwards.
    if (!mcBerGetHeaderIf<true>(ctx, 0xA2, &h)) return 0;
    if (h.cls != mcBerContext) return mcBerFail(ctx, "Illegal transactionReply item");
    if (!h.constructed) {
        // A primitive item can only be the [1] marker. Its presence alone is the value, so its
        // content is skipped; a negative length is refused because adding it would move pos
        // backwards.
        if (h.tag != 1 || h.length < 0) return mcBerFail(ctx, "Illegal transactionReply item");
        ctx->pos += h.length;
        reply->immAckRequired = 1;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        // Content that ends right after the marker is accepted, and the reply then keeps the error
        // kind and code 0 preset above.
        if (c.ended) return mcBerClose(ctx, &c);
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal transactionReply item");
    }
    if (h.tag != 2) return mcBerFail(ctx, "Illegal transactionReply item");
    mcTBerHeader result;
    mcTBerContent r;
    // The [2] element wraps the CHOICE, which has a header of its own. That makes a second open
    // content, and r must be closed before the enclosing c.
    mcBerOpen(ctx, h.length, &r);
    if (!mcBerGetHeaderIf<true>(ctx, 0xA1, &result)) return 0;
    if (!readTransactionResult(ctx, result, reply) || !mcBerClose(ctx, &r)) return 0;
    return mcBerClose(ctx, &c);
}

int readTransactionAck(mcTParseContext* ctx, int32_t length, mcTtransactionAck* ack) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    // An acknowledgement without a [1] element covers firstId alone, and hasLast at 0 tells that
    // apart from a range whose last identifier happens to be 0.
    ack->hasLast = 0;
    ack->lastId = 0;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal transactionAck form");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal TransactionAck TAG");
    if (!mcBerGetUnsigned(ctx, h.length, &ack->firstId)) return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal transactionAck form");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal TransactionAck TAG");
    if (!mcBerGetUnsigned(ctx, h.length, &ack->lastId)) return 0;
    ack->hasLast = 1;
    // The range is inclusive and may hold one identifier: 7 to 7 passes, 5 to 9 passes, 9 to 5 is
    // refused. The comparison needs both values, so it comes after hasLast is set.
    if (ack->lastId < ack->firstId) return mcBerFail(ctx, "Illegal range");
    return mcBerClose(ctx, &c);
}

int readResponseAck(mcTParseContext* ctx, int32_t length, mcTtransactionResponseAck* responseAck) {
    responseAck->ackCount = 0;
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!mcBerIsSequenceTag(h)) return mcBerFail(ctx, "Illegal transactionResponseAck item");
        // Tested before the slot is indexed, so with mcMaxAcks entries stored one more is refused
        // rather than written past the array. The count grows before the entry is read, so a
        // failing entry is included in it.
        if (responseAck->ackCount == mcMaxAcks) return mcBerFail(ctx, "Too much transactionAck Ids");
        if (!readTransactionAck(ctx, h.length, &responseAck->acks[responseAck->ackCount++])) return 0;
        return 1;
    });
}

// Sets the type that tells which member of the record is in use, then reads that member. The
// default case stands for tag 3 and relies on readTransactionList having refused higher tags.
int readTransaction(mcTParseContext* ctx, const mcTBerHeader& h, mcTtransaction* t) {
    switch (h.tag) {
    case 0:
        t->transactionType = mcTransactionRequest;
        return readTransactionRequest(ctx, h.length, &t->request);
    case 1:
        t->transactionType = mcTransactionPending;
        return readTransactionPending(ctx, h.length, &t->pending);
    case 2:
        t->transactionType = mcTransactionReply;
        return readTransactionReply(ctx, h.length, &t->reply);
    default:
        t->transactionType = mcTransactionResponseAck;
        t->responseAck.ackCount = 0;
        return readResponseAck(ctx, h.length, &t->responseAck);
    }
}

int readTransactionList(mcTParseContext* ctx, int32_t length, mcTMegacoMessage* message) {
    // The mask 0xFC drops the two low bits of the identifier octet, so 0xA0 to 0xA3, the four
    // transaction kinds, all reduce to 0xA0, while 0xA4 does not. A fifth kind would need this
    // mask, the tag limit below and readTransaction changed together.
    return mcBerReadListIn<true>(ctx, length, 0xFC, 0xA0, [&](const mcTBerHeader& h) {
        if (!h.constructed) return mcBerFail(ctx, "Illegal transaction class or form ");
        if (h.tag > 3) return mcBerFail(ctx, "Illegal transaction Tag");
        if (message->transactionCount == mcMaxTransactions) return mcBerFail(ctx, "To Many transactions");
        // Counted before anything is stored in it, so that clearing the
        // record for the next message reaches what this one stored.
        mcTtransaction* t = &message->transactions[message->transactionCount++];
        if (!readTransaction(ctx, h, t)) return 0;
        return 1;
    });
}

int readMessageBody(mcTParseContext* ctx, int32_t length, mcTMegacoMessage* message) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    // 0xA1, a list of transactions, is only the expected identifier. An error body, 0xA0, comes
    // back through the same call and is sorted out by its tag below.
    if (!mcBerGetHeaderIf<true>(ctx, 0xA1, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal messageBody Item ");
    if (h.tag == 0) {
        message->bodyKind = mcBodyErrorDescriptor;
        // Zeroed for an error body too, so that code walking the transactions finds none left from
        // an earlier message.
        message->transactionCount = 0;
        if (!mcBerReadErrorDescriptor(ctx, h.length, &message->errorDescriptor)) return 0;
    } else if (h.tag == 1) {
        message->bodyKind = mcBodyTransactions;
        message->transactionCount = 0;
        if (!readTransactionList(ctx, h.length, message)) return 0;
    } else {
        return mcBerFail(ctx, "Illegal message Body Tag");
    }
    return mcBerClose(ctx, &c);
}

// Message: version, mId, messageBody.
int readMessageContent(mcTParseContext* ctx, int32_t length, mcTMegacoMessage* message) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerTakeHeaderIf(ctx, 0x80, &h)) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal message Item ");
        if (h.tag != 0) return mcBerFail(ctx, "Illegal message TAG");
    }
    int32_t version;
    // The range 0 to 99 fits int8_t, so the cast below loses nothing. The writer refuses versions
    // outside the same range.
    if (!mcBerGetInteger(ctx, h.length, &version, 0, 99)) return 0;
    message->version = static_cast<int8_t>(version);
    if (!mcBerTakeHeaderIf(ctx, 0xA1, &h)) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal message Item ");
        if (h.tag != 1) return mcBerFail(ctx, "Illegal message TAG");
    }
    if (!mcBerReadMId(ctx, h.length, &message->mId)) return 0;
    if (!mcBerTakeHeaderIf<true>(ctx, 0xA2, &h)) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal message Item ");
        if (h.tag != 2) return mcBerFail(ctx, "Illegal message TAG");
    }
    if (!readMessageBody(ctx, h.length, message)) return 0;
    return mcBerClose(ctx, &c);
}

// MegacoMessage: optional authentication header, then the Message.
int readMegacoMessage(mcTParseContext* ctx, int32_t length, mcTMegacoMessage* message) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    // The first item is either the [0] authentication header or the Message itself. Without a
    // header message->auth is left untouched, so the caller must supply it cleared: the writer,
    // for one, takes a nonzero first spi octet to mean that a header is present.
    if (!mcBerGetHeaderIf<true>(ctx, 0xA1, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal MEGACO command");
    if (h.tag == 0) {
        if (!readAuthenticationHeader(ctx, h.length, &message->auth)) return 0;
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal MEGACO command ");
    }
    // Checked for both paths: the first item when there was no authentication header, or the item
    // after it. A second [0] is therefore refused here.
    if (h.tag != 1) return mcBerFail(ctx, "Illegal MEGACO message item ");
    if (!readMessageContent(ctx, h.length, message)) return 0;
    return mcBerClose(ctx, &c);
}

}  // namespace

// The length covers the wrapper around the CHOICE, so the chosen form has its own header inside.
// 0xA0, an IPv4 address, is the expected one; readMIdChoice judges whatever header arrives.
int mcBerReadMId(mcTParseContext* ctx, int32_t length, mcTmId* mid) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeaderIf(ctx, 0xA0, &h)) return 0;
    if (!readMIdChoice(ctx, h, mid)) return 0;
    return mcBerClose(ctx, &c);
}

// Reads a mandatory [0] code and an optional [1] text. Message bodies and transaction results both
// come through here. Code and text are cleared first, so a descriptor without text ends up with an
// empty string.
int mcBerReadErrorDescriptor(mcTParseContext* ctx, int32_t length, mcTerrorDescriptor* desc) {
    desc->errorCode = 0;
    desc->errorText[0] = '\0';
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal errorDescriptor Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Missing errorCode TAG");
    int32_t code;
    if (!mcBerGetInteger(ctx, h.length, &code, 0, 65535)) return 0;
    desc->errorCode = static_cast<uint32_t>(code);
    // Set as soon as the code is accepted, so the flag stays up even if the text after it is
    // refused.
    ctx->errorDescriptorSeen = 1;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal errorDescriptor Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Missing errorText TAG");
    // One octet of errorText is reserved for the NUL. An empty text passes, while one with an
    // embedded NUL is refused below, as its tail would be lost to readers that stop there.
    if (h.length > kMaxErrorTextOctets) return mcBerFail(ctx, "Error description too long");
    if (mcBerHoldsNul(ctx, h.length)) return mcBerFail(ctx, "Illegal Error description");
    copyText(ctx, h.length, desc->errorText);
    return mcBerClose(ctx, &c);
}

// Sets up the context over the input, checks the outer SEQUENCE and hands its content to
// readMegacoMessage. Returns 1 on success and 0 on failure. On failure the message can be partly
// filled, since records are written as they are read.
int32_t mcASN1Parser(mcTMegacoMessage* message, char* input, int32_t inputLength, int32_t variant,
                     char* errorText, ksTParseUtilData* config, int32_t* errorDescriptorSeen,
                     ksSDPNetworkType networkType) {
    // A null input or negative length becomes an empty range, which keeps the end pointer from
    // lying before the start.
    if (input == nullptr || inputLength < 0) inputLength = 0;
    mcTParseContext ctx;
    mcInitParseContext(&ctx, input, input + inputLength, errorText, networkType, config, variant);
    mcTBerHeader h;
    int result = mcBerGetHeaderIf<true>(&ctx, 0x30, &h);
    if (result && !(h.cls == mcBerUniversal && h.constructed && h.tag == mcBerTagSequence))
        result = mcBerFail(&ctx, "Illegal MEGACO command ");
    if (result) result = readMegacoMessage(&ctx, h.length, message);
    // Copied out whatever the result, so the caller learns that an error descriptor was met even
    // when the message as a whole failed. Pass null when this is not wanted.
    if (errorDescriptorSeen != nullptr) *errorDescriptorSeen = ctx.errorDescriptorSeen;
    return result;
}

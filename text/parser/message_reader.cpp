// Message header, sender identity, transactions and error descriptors of the
// text encoding, and the mcParser entry.

#include <iterator>

#include "model/record_pools.h"
#include "text/parser/parser.h"
#include "text/parser/reader_support.h"
#include "text/parser/readers.h"

namespace {

constexpr int kMaxVersionChars = 30;
constexpr int kMaxDomainNameChars = 61;
constexpr int kMaxDeviceNameChars = 63;
constexpr int kMaxMtpDigits = 8;
constexpr int kMaxPortDigits = 5;
constexpr int kMaxErrorCodeDigits = 4;
constexpr int kMinAuthDataDigits = 24;

bool isHex(char c) { return mcRdIs(c, MC_CC_HEX); }
bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }
bool isAlpha(char c) { return mcRdIs(c, MC_CC_ALPHA); }
bool isAlnum(char c) { return mcRdIs(c, MC_CC_ALPHA | MC_CC_DIGIT); }

// "0x" or "0X" in front of a hexadecimal authentication value.
int readHexPrefix(mcTParseContext* ctx, const char* message) {
    if (ctx->pos[0] != '0' || (ctx->pos[1] != 'x' && ctx->pos[1] != 'X')) return mcRdFail(ctx, message);
    mcRdStep(ctx, 2);
    return 1;
}

// Copies up to max hexadecimal digits into dest (no terminator); returns the count.
int copyHex(mcTParseContext* ctx, char* dest, int max) {
    int n = 0;
    while (n < max && isHex(*ctx->pos)) {
        dest[n++] = *ctx->pos;
        mcRdStep(ctx, 1);
    }
    return n;
}

int readAuthColon(mcTParseContext* ctx) {
    if (*ctx->pos != ':') return mcRdFail(ctx, "Missing COLON in authentication");
    mcRdStep(ctx, 1);
    return 1;
}

int readAuthenticationHeader(mcTParseContext* ctx, mcTauthHeader* auth) {
    if (mcMatchKeyword(ctx->pos, "AUTHENTICATION") == 0) {
        mcRdStep(ctx, 14);
    } else {
        if (mcFold(ctx->pos[1]) != 'U') return mcRdFail(ctx, "Unexpected input: ");
        mcRdStep(ctx, 2);
    }
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!readHexPrefix(ctx, "Unexpected input")) return 0;
    copyHex(ctx, auth->spi, sizeof auth->spi);
    if (!readAuthColon(ctx)) return 0;
    if (!readHexPrefix(ctx, "Unexpected character")) return 0;
    copyHex(ctx, auth->sequenceNumber, sizeof auth->sequenceNumber);
    if (!readAuthColon(ctx)) return 0;
    if (!readHexPrefix(ctx, "Unexpected character")) return 0;
    const int n = copyHex(ctx, auth->authData, sizeof auth->authData);
    if (n < kMinAuthDataDigits) return mcRdFail(ctx, "AuthData smaller than 24");
    if (n < static_cast<int>(sizeof auth->authData)) auth->authData[n] = '\0';
    auth->authDataLength = n;
    return mcSkipSeparators(ctx, 0);
}

// "<" name ">", stored with its brackets.
int readDomainName(mcTParseContext* ctx, mcTmId* mid) {
    mid->addressKind = mcMidDomainName;
    int n = 0;
    mid->text[n++] = '<';
    mcRdStep(ctx, 1);
    if (!isAlnum(*ctx->pos)) return mcRdFail(ctx, "Unexpecter char in domain name");
    while (isAlnum(*ctx->pos) || *ctx->pos == '-' || *ctx->pos == '.') {
        if (n > kMaxDomainNameChars) return mcRdFail(ctx, "Domain name is too long");
        mid->text[n++] = *ctx->pos;
        mcRdStep(ctx, 1);
    }
    if (*ctx->pos != '>') return mcRdFail(ctx, "Missing > in Domain name");
    mid->text[n++] = '>';
    mid->text[n] = '\0';
    mcRdStep(ctx, 1);
    return 1;
}

// IPv4 parts separated by "." up to the closing bracket, which the caller
// has checked to be there with nothing but digits, hex letters and dots before it.
int readIp4(mcTParseContext* ctx, uint32_t* ip4) {
    uint32_t value = 0;
    uint32_t part = 0;
    int finishedParts = 0;
    for (;; mcRdStep(ctx, 1)) {
        const char c = *ctx->pos;
        if (c == ']') break;
        if (c == '.') {
            if (++finishedParts == 4) return mcRdFail(ctx, "Too many parts in IP Address");
            value = (value << 8) + part;
            part = 0;
        } else if (isDigit(c)) {
            part = part * 10 + static_cast<uint32_t>(c - '0');
            if (part > 255) return mcRdFail(ctx, "IP Address element > 255");
        } else {
            return mcRdFail(ctx, "Illegal IP Address");
        }
    }
    *ip4 = (value << 8) + part;
    return 1;
}

// The usual address, dotted decimal with at least one dot and valid parts up
// to the "]", read in a single pass and stepped over with its bracket. Any
// other content returns false with nothing stepped over; the full check
// below then decides, with the same result for this kind of address.
bool readPlainIp4(mcTParseContext* ctx, uint32_t* ip4) {
    const char* p = ctx->pos;
    uint32_t value = 0;
    uint32_t part = 0;
    int dots = 0;
    for (;; ++p) {
        const char c = *p;
        if (isDigit(c)) {
            part = part * 10 + static_cast<uint32_t>(c - '0');
            if (part > 255) return false;
        } else if (c == '.') {
            if (++dots == 4) return false;
            value = (value << 8) + part;
            part = 0;
        } else {
            break;
        }
    }
    if (*p != ']' || dots == 0) return false;
    *ip4 = (value << 8) + part;
    mcRdStep(ctx, static_cast<int>(p - ctx->pos) + 1);
    return true;
}

// "[" address "]": IPv4 read into ip4; IPv6 accepted and stored as 0.
int readBracketedAddress(mcTParseContext* ctx, mcTmId* mid) {
    mid->addressKind = mcMidIp4;
    mcRdStep(ctx, 1);
    if (readPlainIp4(ctx, &mid->ip4)) return 1;
    bool hasColon = false;
    bool hasDot = false;
    int len = 0;
    for (;; ++len) {
        const char c = ctx->pos[len];
        if (c == ']') break;
        if (!isHex(c) && c != '.' && c != ':') {
            mcRdStep(ctx, len);
            return mcRdFail(ctx, "Illegal character in Domain Address");
        }
        hasColon = hasColon || c == ':';
        hasDot = hasDot || c == '.';
    }
    if (hasColon || !hasDot) {
        mid->ip4 = 0;
        mcRdStep(ctx, len);
    } else if (!readIp4(ctx, &mid->ip4)) {
        return 0;
    }
    mcRdStep(ctx, 1);
    return 1;
}

// Optional ":" port after a domain name or bracketed address.
int readPort(mcTParseContext* ctx, mcTmId* mid) {
    if (*ctx->pos != ':') return 1;
    mid->portPresent = 1;
    mid->port = 0;
    mcRdStep(ctx, 1);
    for (int digits = 0; isDigit(*ctx->pos); ++digits) {
        if (digits == kMaxPortDigits) return mcRdFail(ctx, "Illegal Port number");
        mid->port = static_cast<uint16_t>(mid->port * 10u + static_cast<unsigned>(*ctx->pos - '0'));
        mcRdStep(ctx, 1);
    }
    return 1;
}

// "MTP" { hex digits }.
int readMtpAddress(mcTParseContext* ctx, mcTmId* mid) {
    mid->addressKind = mcMidMtpAddress;
    mcRdStep(ctx, 3);
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '{') return mcRdFail(ctx, "Missing LBRKT in MTP");
    mcRdStep(ctx, 1);
    if (!mcSkipSeparators(ctx, 0)) return 0;
    int n = 0;
    while (isHex(*ctx->pos)) {
        if (n == kMaxMtpDigits) return mcRdFail(ctx, "MTP Addr longer than 8");
        mid->text[n++] = *ctx->pos;
        mcRdStep(ctx, 1);
    }
    mid->text[n] = '\0';
    // The separator after the closing brace belongs to the caller, which
    // requires one after the identity in the message header.
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '}') return mcRdFail(ctx, "unexpected input");
    mcRdStep(ctx, 1);
    return 1;
}

// A device name also ends at "," and "}", so that one written as the last
// thing in a service-change parameter can be read back.
bool endsDeviceName(char c) {
    return c == ' ' || c == ';' || c == '\r' || c == '\n' || c == '\0' || c == ',' || c == '}';
}

// Device name: a name part, optionally "@" and a domain part; it runs to the
// next blank, ";", line break, "," or "}" or the end of the text.
int readDeviceName(mcTParseContext* ctx, mcTmId* mid) {
    mid->addressKind = mcMidDeviceName;
    const char first = *ctx->pos;
    if (first != '*' && !isAlpha(first)) return mcRdFail(ctx, "DeviceName should start with * or ALPHA");
    if (first == '*' && !isAlpha(ctx->pos[1])) {
        mcRdStep(ctx, 1);
        return mcRdFail(ctx, "DeviceName should have ALPHA after *");
    }
    bool inDomain = false;
    int n = 0;
    for (char c = *ctx->pos; !endsDeviceName(c); c = *ctx->pos) {
        if (n == kMaxDeviceNameChars) return mcRdFail(ctx, "Device name is more than 64 characters");
        if (inDomain) {
            if (!isAlnum(c) && c != '-' && c != '*' && c != '.')
                return mcRdFail(ctx, "Illegal DomainName in DeviceName");
        } else if (c == '@') {
            const char next = ctx->pos[1];
            if (next != '*' && !isAlnum(next)) {
                mcRdStep(ctx, 1);
                return mcRdFail(ctx, "Illegal DomainName in DeviceName");
            }
            inDomain = true;
        } else if (!isAlnum(c) && c != '_' && c != '/' && c != '*' && c != '$') {
            return mcRdFail(ctx, "Illegal DeviceName");
        }
        mid->text[n++] = c;
        mcRdStep(ctx, 1);
    }
    mid->text[n] = '\0';
    return 1;
}

// ---- transactions ----------------------------------------------------------

// "=" transaction id "{".
int readTransactionHeader(mcTParseContext* ctx, uint32_t* transactionId) {
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcRdDecimal(ctx, transactionId)) return 0;
    return mcExpectChar(ctx, '{', 0);
}

int readTransactionRequest(mcTParseContext* ctx, mcTtransactionRequest* req) {
    req->actionCount = 0;
    if (!readTransactionHeader(ctx, &req->transactionId)) return 0;
    for (;;) {
        if (req->actionCount == mcMaxActions) return mcRdFail(ctx, "To Many actions");
        auto* action = static_cast<mcTactionRequest*>(mcCPools::Alloc(mcPoolActionRequest, 0));
        if (!action) return mcRdFail(ctx, "Failed allocating ActionRequest");
        // Counted before it is read, so that a failed action is returned too.
        req->actions[req->actionCount++] = action;
        if (!mcReadActionRequest(ctx, action)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos == '}') {
            mcRdStep(ctx, 1);
            return mcSkipSeparators(ctx, 1);
        }
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
}

int readActionReplies(mcTParseContext* ctx, mcTtransactionReplyActions* replies) {
    for (;;) {
        if (replies->actionReplyCount == mcMaxActionReplies) return mcRdFail(ctx, "To Many action replys");
        auto* reply = static_cast<mcTactionReply*>(mcCPools::Alloc(mcPoolActionReply, 0));
        if (!reply) return mcRdFail(ctx, "No available action replies");
        replies->actionReplies[replies->actionReplyCount++] = reply;
        if (!mcReadActionReply(ctx, reply)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') return 1;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
}

int readTransactionReply(mcTParseContext* ctx, mcTtransactionReply* rep) {
    // An error reply holds nothing pooled; stays so until action replies begin.
    rep->replyKind = mcReplyError;
    rep->immAckRequired = 0;
    if (!readTransactionHeader(ctx, &rep->transactionId)) return 0;
    if (mcFold(*ctx->pos) == 'I') {
        if (mcFold(ctx->pos[1]) == 'A') {
            mcRdStep(ctx, 2);
        } else if (mcMatchKeyword(ctx->pos, "IMMACKREQUIRED") == 0) {
            mcRdStep(ctx, 14);
        } else {
            return mcRdFail(ctx, "Unknown token");
        }
        rep->immAckRequired = 1;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    const char c = mcFold(*ctx->pos);
    if (c == 'C') {
        rep->replies.actionReplyCount = 0;
        rep->replyKind = mcReplyNormal;
        if (!readActionReplies(ctx, &rep->replies)) return 0;
    } else if (c == 'E') {
        if (!mcReadErrorDescriptor(ctx, &rep->errorDescriptor, 0)) return 0;
    } else {
        return mcRdFail(ctx, "Unexpected input");
    }
    return mcExpectChar(ctx, '}', 1);
}

int readTransactionPending(mcTParseContext* ctx, mcTtransactionPending* pending) {
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (!mcRdDecimal(ctx, &pending->transactionId)) return 0;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    return mcExpectChar(ctx, '}', 1);
}

// One acknowledged transaction id or range "first-last".
int readTransactionAck(mcTParseContext* ctx, mcTtransactionAck* ack) {
    ack->hasLast = 0;
    if (!isDigit(*ctx->pos)) return mcRdFail(ctx, "Illegal transactionId in ack");
    if (!mcRdDecimal(ctx, &ack->firstId)) return 0;
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '-') return 1;
    if (!mcExpectChar(ctx, '-', 0)) return 0;
    ack->hasLast = 1;
    if (!mcRdDecimal(ctx, &ack->lastId)) return 0;
    if (ack->lastId < ack->firstId) return mcRdFail(ctx, "Illegal range");
    return mcSkipSeparators(ctx, 0);
}

int readTransactionResponseAck(mcTParseContext* ctx, mcTtransactionResponseAck* ra) {
    ra->ackCount = 0;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (ra->ackCount == mcMaxAcks) return mcRdFail(ctx, "Too much transaction Ids");
        mcTtransactionAck* ack = &ra->acks[ra->ackCount++];
        if (!readTransactionAck(ctx, ack)) return 0;
        if (*ctx->pos != ',') return mcExpectChar(ctx, '}', 1);
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
}

struct TransactionToken {
    int length;
    const char* token;
    uint32_t type;
};

constexpr TransactionToken kTransactionTokens[] = {
    {1, "T", mcTransactionRequest},
    {1, "P", mcTransactionReply},
    {1, "K", mcTransactionResponseAck},
    {2, "PN", mcTransactionPending},
    {5, "REPLY", mcTransactionReply},
    {7, "PENDING", mcTransactionPending},
    {11, "TRANSACTION", mcTransactionRequest},
    {22, "TRANSACTIONRESPONSEACK", mcTransactionResponseAck},
};

// The tokens are in upper case, and those of one length differ, so at most
// one matches a word. They are listed by length, and the length and first
// character pick at most one of them.
constexpr bool transactionTokensDistinct() {
    int previousLength = 0;
    for (const TransactionToken& t : kTransactionTokens) {
        if (!mcIsFoldedToken(t.token, t.length) || t.length < previousLength) return false;
        previousLength = t.length;
        for (const TransactionToken& u : kTransactionTokens) {
            if (&u == &t || u.length != t.length) continue;
            if (u.token[0] == t.token[0]) return false;
        }
    }
    return true;
}
static_assert(transactionTokensDistinct());

constexpr int kLongestTransactionToken = 22;

// First token of each word length in kTransactionTokens (the tokens of
// length n are those from kTokensOfLength[n] to kTokensOfLength[n + 1]).
struct TokensByLength {
    uint8_t first[kLongestTransactionToken + 2];
    constexpr TokensByLength() : first{} {
        int next = 0;
        for (int n = 0; n <= kLongestTransactionToken + 1; ++n) {
            while (next < static_cast<int>(std::size(kTransactionTokens)) &&
                   kTransactionTokens[next].length < n)
                ++next;
            first[n] = static_cast<uint8_t>(next);
        }
    }
};
constexpr TokensByLength kTokensOfLength;

// The transaction token that the word of len letters at text is, or null.
const TransactionToken* findTransactionToken(const char* text, int len) {
    if (len > kLongestTransactionToken) return nullptr;
    const char first = mcFold(text[0]);
    for (int i = kTokensOfLength.first[len]; i < kTokensOfLength.first[len + 1]; ++i) {
        const TransactionToken& t = kTransactionTokens[i];
        if (t.token[0] == first) return mcMatchFoldedKeyword(text + 1, t.token + 1, len - 1) == 0 ? &t : nullptr;
    }
    return nullptr;
}

int readTransaction(mcTParseContext* ctx, mcTtransaction* tr) {
    switch (tr->transactionType) {
    case mcTransactionRequest: return readTransactionRequest(ctx, &tr->request);
    case mcTransactionReply: return readTransactionReply(ctx, &tr->reply);
    case mcTransactionPending: return readTransactionPending(ctx, &tr->pending);
    default: return readTransactionResponseAck(ctx, &tr->responseAck);
    }
}

int readTransactionList(mcTParseContext* ctx, mcTMegacoMessage* message) {
    if (!mcSkipSeparators(ctx, 1)) return 0;
    while (*ctx->pos != '\0') {
        if (message->transactionCount == mcMaxTransactions) return mcRdFail(ctx, "To Many transactions");
        int len = 0;
        while (isAlpha(ctx->pos[len])) ++len;
        const TransactionToken* found = findTransactionToken(ctx->pos, len);
        if (!found) return mcRdFail(ctx, "Unknown token");
        mcTtransaction* tr = &message->transactions[message->transactionCount++];
        tr->transactionType = found->type;
        mcRdStep(ctx, len);
        if (!readTransaction(ctx, tr)) return 0;
    }
    return 1;
}

// "MEGACO/" or "!/" and the version, followed by a separator.
int readHeader(mcTParseContext* ctx, mcTMegacoMessage* message) {
    const char c = mcFold(*ctx->pos);
    if (c != '!' && c != 'M') return mcRdFail(ctx, "Unexpected character: ");
    if (c == '!') {
        mcRdStep(ctx, 1);
    } else {
        if (mcMatchKeyword(ctx->pos, "MEGACO") != 0) return mcRdFail(ctx, "Unexpected character");
        mcRdStep(ctx, 6);
    }
    if (*ctx->pos != '/') return mcRdFail(ctx, "Missing SLASH after MEGACO");
    mcRdStep(ctx, 1);
    if (!mcReadVersion(ctx, &message->version)) return 0;
    return mcRequireSeparator(ctx);
}

}  // namespace

int mcReadVersion(mcTParseContext* ctx, int8_t* version) {
    uint8_t value = 0;
    bool afterDot = false;
    for (int n = 0; isDigit(*ctx->pos) || *ctx->pos == '.'; ++n) {
        if (n == kMaxVersionChars) return mcRdFail(ctx, "Profile version is too long");
        if (*ctx->pos == '.')
            afterDot = true;
        else if (!afterDot)
            value = static_cast<uint8_t>(value * 10u + static_cast<unsigned>(*ctx->pos - '0'));
        mcRdStep(ctx, 1);
    }
    *version = static_cast<int8_t>(value);
    return 1;
}

int mcReadMId(mcTParseContext* ctx, mcTmId* mid) {
    mid->portPresent = 0;
    mid->addressKind = mcMidDeviceName;
    const char c = *ctx->pos;
    if (c == '<') return readDomainName(ctx, mid) && readPort(ctx, mid);
    if (c == '[') return readBracketedAddress(ctx, mid) && readPort(ctx, mid);
    if (mcMatchKeyword(ctx->pos, "MTP") == 0) return readMtpAddress(ctx, mid);
    return readDeviceName(ctx, mid);
}

int mcReadErrorDescriptor(mcTParseContext* ctx, mcTerrorDescriptor* desc, int allowEofAfter) {
    desc->errorCode = 0;
    desc->errorText[0] = '\0';
    if (mcMatchKeyword(ctx->pos, "ERROR") == 0)
        mcRdStep(ctx, 5);
    else if (mcMatchKeyword(ctx->pos, "ER") == 0)
        mcRdStep(ctx, 2);
    else
        return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    for (int digits = 0; isDigit(*ctx->pos); ++digits) {
        if (digits == kMaxErrorCodeDigits) return mcRdFail(ctx, "Illegal ErrorCode");
        desc->errorCode = desc->errorCode * 10 + static_cast<uint32_t>(*ctx->pos - '0');
        mcRdStep(ctx, 1);
    }
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos != '}') {
        if (*ctx->pos != '"') return mcRdFail(ctx, "Illegal Error description");
        // Room for the quotes and the NUL around the description.
        constexpr int room = sizeof desc->errorText - 3;
        int n = 0;
        desc->errorText[n++] = '"';
        mcRdStep(ctx, 1);
        while (*ctx->pos != '"' && mcRdIs(*ctx->pos, MC_CC_PRINT)) {
            if (n > room) {
                desc->errorText[0] = '\0';
                return mcRdFail(ctx, "Error description too long");
            }
            desc->errorText[n++] = *ctx->pos;
            mcRdStep(ctx, 1);
        }
        if (*ctx->pos != '"') {
            desc->errorText[0] = '\0';
            return mcRdFail(ctx, "Illegal Error description");
        }
        desc->errorText[n++] = '"';
        desc->errorText[n] = '\0';
        mcRdStep(ctx, 1);
        ctx->errorDescriptorSeen = 1;
    }
    return mcExpectChar(ctx, '}', allowEofAfter);
}

int mcReadMessage(mcTParseContext* ctx, mcTMegacoMessage* message) {
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (mcFold(*ctx->pos) == 'A' && !readAuthenticationHeader(ctx, &message->auth)) return 0;
    if (!readHeader(ctx, message)) return 0;
    if (!mcReadMId(ctx, &message->mId)) return 0;
    if (!mcRequireSeparator(ctx)) return 0;
    if (mcFold(*ctx->pos) == 'E') {
        message->bodyKind = mcBodyErrorDescriptor;
        return mcReadErrorDescriptor(ctx, &message->errorDescriptor, 1);
    }
    message->bodyKind = mcBodyTransactions;
    message->transactionCount = 0;
    return readTransactionList(ctx, message);
}

int mcParser(mcTMegacoMessage* message, char* text, char* errorText, ksTParseUtilData* config,
             int* errorDescriptorSeenOut, ksSDPNetworkType networkType) {
    static char emptyText[1] = "";
    mcTParseContext ctx;
    mcInitParseContext(&ctx, text ? text : emptyText, nullptr, errorText, networkType, config, 0);
    int result = 0;
    if (!message)
        mcReportError(&ctx, "No message record");
    else
        result = mcReadMessage(&ctx, message);
    if (errorDescriptorSeenOut) *errorDescriptorSeenOut = ctx.errorDescriptorSeen;
    return result;
}

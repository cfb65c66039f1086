// Message header, sender identity, transactions and error descriptors of the
// text encoding, and the mcParser entry.

#include <iterator>

#include "codec/records.h"
#include "model/record_pools.h"
#include "text/keywords.h"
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
char* readHexPrefix(mcTParseContext* ctx, char* p, const char* message) {
    if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return mcFailAt(ctx, p, message);
    return p + 2;
}

// Copies up to max hexadecimal digits at p into dest (no terminator), their
// count into *count; the position after them.
char* copyHex(char* p, char* dest, int max, int* count) {
    int n = 0;
    while (n < max && isHex(*p)) dest[n++] = *p++;
    *count = n;
    return p;
}

char* readAuthColon(mcTParseContext* ctx, char* p) {
    if (*p != ':') return mcFailAt(ctx, p, "Missing COLON in authentication");
    return p + 1;
}

// The authentication header at p, whose first letter is an A.
char* readAuthenticationHeader(mcTParseContext* ctx, char* p, mcTauthHeader* auth) {
    const int keyword = mcKeywordSeenAt(p, mcKwAuthentication);
    if (keyword == 0) return mcFailAt(ctx, p, "Unexpected input: ");
    p += keyword;
    int n;
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0)) || !(p = readHexPrefix(ctx, p, "Unexpected input"))) return nullptr;
    p = copyHex(p, auth->spi, sizeof auth->spi, &n);
    if (!(p = readAuthColon(ctx, p)) || !(p = readHexPrefix(ctx, p, "Unexpected character"))) return nullptr;
    p = copyHex(p, auth->sequenceNumber, sizeof auth->sequenceNumber, &n);
    if (!(p = readAuthColon(ctx, p)) || !(p = readHexPrefix(ctx, p, "Unexpected character"))) return nullptr;
    p = copyHex(p, auth->authData, sizeof auth->authData, &n);
    if (n < kMinAuthDataDigits) return mcFailAt(ctx, p, "AuthData smaller than 24");
    if (n < static_cast<int>(sizeof auth->authData)) auth->authData[n] = '\0';
    auth->authDataLength = n;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// "<" name ">", stored with its brackets.
char* readDomainName(mcTParseContext* ctx, char* p, mcTmId* mid) {
    mid->addressKind = mcMidDomainName;
    int n = 0;
    mid->text[n++] = '<';
    ++p;
    if (!isAlnum(*p)) return mcFailAt(ctx, p, "Unexpecter char in domain name");
    while (isAlnum(*p) || *p == '-' || *p == '.') {
        if (n > kMaxDomainNameChars) return mcFailAt(ctx, p, "Domain name is too long");
        mid->text[n++] = *p++;
    }
    if (*p != '>') return mcFailAt(ctx, p, "Missing > in Domain name");
    mid->text[n++] = '>';
    mid->text[n] = '\0';
    return p + 1;
}

// IPv4 parts separated by "." up to the closing bracket, which the caller
// has checked to be there with nothing but digits, hex letters and dots
// before it; returns the position of the bracket.
char* readIp4(mcTParseContext* ctx, char* p, uint32_t* ip4) {
    uint32_t value = 0;
    uint32_t part = 0;
    int finishedParts = 0;
    for (;; ++p) {
        const char c = *p;
        if (c == ']') break;
        if (c == '.') {
            if (++finishedParts == 4) return mcFailAt(ctx, p, "Too many parts in IP Address");
            value = (value << 8) + part;
            part = 0;
        } else if (isDigit(c)) {
            part = part * 10 + static_cast<uint32_t>(c - '0');
            if (part > 255) return mcFailAt(ctx, p, "IP Address element > 255");
        } else {
            return mcFailAt(ctx, p, "Illegal IP Address");
        }
    }
    *ip4 = (value << 8) + part;
    return p;
}

// Value of the decimal digit c, or a number above 9 for any other character.
unsigned digitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// The usual address: two to four parts of one to three digits, each at most
// 255, separated by "." and closed by "]", read part by part without a test
// per character: the position after its bracket. Any other content returns
// null, with nothing reported; the full check below then decides, with the
// same result for the addresses read here (and for those it takes that this
// step leaves to it, such as parts with leading zeros or none at all).
char* readPlainIp4(char* p, uint32_t* ip4) {
    uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        unsigned v = digitValue(*p);
        if (v > 9) return nullptr;
        unsigned d = digitValue(*++p);
        if (d <= 9) {
            v = v * 10 + d;
            d = digitValue(*++p);
            if (d <= 9) {
                v = v * 10 + d;
                ++p;
            }
        }
        if (v > 255) return nullptr;
        value = (value << 8) | v;
        if (*p == ']') {
            if (part == 0) return nullptr;
            *ip4 = value;
            return p + 1;
        }
        if (*p != '.') return nullptr;
        ++p;
    }
    return nullptr;
}

// "[" address "]": IPv4 read into ip4. The record holds no other address,
// so an IPv6 address (one with a ":") is refused at its "[", as is one with
// neither a ":" nor a ".".
char* readBracketedAddress(mcTParseContext* ctx, char* p, mcTmId* mid) {
    mid->addressKind = mcMidIp4;
    char* const open = p;
    ++p;
    if (char* after = readPlainIp4(p, &mid->ip4)) return after;
    bool hasColon = false;
    bool hasDot = false;
    int len = 0;
    for (;; ++len) {
        const char c = p[len];
        if (c == ']') break;
        if (!isHex(c) && c != '.' && c != ':') return mcFailAt(ctx, p + len, "Illegal character in Domain Address");
        hasColon = hasColon || c == ':';
        hasDot = hasDot || c == '.';
    }
    if (hasColon) return mcFailAt(ctx, open, "IPv6 address is not supported");
    if (!hasDot) return mcFailAt(ctx, open, "Illegal IP Address");
    p = readIp4(ctx, p, &mid->ip4);
    if (p == nullptr) return nullptr;
    return p + 1;
}

// Optional ":" port after a domain name or bracketed address; null p (the
// address failed) is handed on.
char* readPort(mcTParseContext* ctx, char* p, mcTmId* mid) {
    if (p == nullptr || *p != ':') return p;
    mid->portPresent = 1;
    // Summed in a local and stored once (see docs/architecture.md, Reading).
    // Five digits cannot overflow it; a value above 65535 fails at its start.
    uint32_t port = 0;
    char* const start = ++p;
    for (int digits = 0; digitValue(*p) <= 9; ++digits, ++p) {
        if (digits == kMaxPortDigits) {
            mid->port = 0;
            return mcFailAt(ctx, p, "Illegal Port number");
        }
        port = port * 10u + digitValue(*p);
    }
    if (port > UINT16_MAX) {
        mid->port = 0;
        return mcFailAt(ctx, start, "Illegal Port number");
    }
    mid->port = static_cast<uint16_t>(port);
    return p;
}

// "MTP" { hex digits }.
char* readMtpAddress(mcTParseContext* ctx, char* p, mcTmId* mid) {
    mid->addressKind = mcMidMtpAddress;
    p = mcSkipSeparatorsFrom(ctx, p + mcKwMtp.longLength, 0);
    if (p == nullptr) return nullptr;
    if (*p != '{') return mcFailAt(ctx, p, "Missing LBRKT in MTP");
    p = mcSkipSeparatorsFrom(ctx, p + 1, 0);
    if (p == nullptr) return nullptr;
    int n = 0;
    while (isHex(*p)) {
        if (n == kMaxMtpDigits) return mcFailAt(ctx, p, "MTP Addr longer than 8");
        mid->text[n++] = *p++;
    }
    mid->text[n] = '\0';
    // The separator after the closing brace belongs to the caller, which
    // requires one after the identity in the message header.
    p = mcSkipSeparatorsFrom(ctx, p, 0);
    if (p == nullptr) return nullptr;
    if (*p != '}') return mcFailAt(ctx, p, "unexpected input");
    return p + 1;
}

// A device name also ends at "," and "}", so that one written as the last
// thing in a service-change parameter can be read back.
bool endsDeviceName(char c) {
    return c == ' ' || c == ';' || c == '\r' || c == '\n' || c == '\0' || c == ',' || c == '}';
}

// Device name: a name part, optionally "@" and a domain part; it runs to the
// next blank, ";", line break, "," or "}" or the end of the text.
char* readDeviceName(mcTParseContext* ctx, char* p, mcTmId* mid) {
    mid->addressKind = mcMidDeviceName;
    const char first = *p;
    if (first != '*' && !isAlpha(first)) return mcFailAt(ctx, p, "DeviceName should start with * or ALPHA");
    if (first == '*' && !isAlpha(p[1])) return mcFailAt(ctx, p + 1, "DeviceName should have ALPHA after *");
    bool inDomain = false;
    int n = 0;
    for (char c = *p; !endsDeviceName(c); c = *++p) {
        if (n == kMaxDeviceNameChars) return mcFailAt(ctx, p, "Device name is more than 64 characters");
        if (inDomain) {
            if (!isAlnum(c) && c != '-' && c != '*' && c != '.')
                return mcFailAt(ctx, p, "Illegal DomainName in DeviceName");
        } else if (c == '@') {
            const char next = p[1];
            if (next != '*' && !isAlnum(next)) return mcFailAt(ctx, p + 1, "Illegal DomainName in DeviceName");
            inDomain = true;
        } else if (!isAlnum(c) && c != '_' && c != '/' && c != '*' && c != '$') {
            return mcFailAt(ctx, p, "Illegal DeviceName");
        }
        mid->text[n++] = c;
    }
    mid->text[n] = '\0';
    return p;
}

// The sender identity at p.
char* readMId(mcTParseContext* ctx, char* p, mcTmId* mid) {
    mid->portPresent = 0;
    mid->port = 0;  // no port of an earlier message survives an identity without one
    mid->addressKind = mcMidDeviceName;
    const char c = *p;
    if (c == '<') return readPort(ctx, readDomainName(ctx, p, mid), mid);
    if (c == '[') return readPort(ctx, readBracketedAddress(ctx, p, mid), mid);
    if (mcLongFormAt(p, mcKwMtp)) return readMtpAddress(ctx, p, mid);
    return readDeviceName(ctx, p, mid);
}

// ---- transactions ----------------------------------------------------------

// "=" transaction id "{".
char* readTransactionHeader(mcTParseContext* ctx, char* p, uint32_t* transactionId) {
    p = mcSkipSeparatorsFrom(ctx, p, 0);
    if (p) p = mcExpectCharFrom(ctx, p, '=', 0);
    if (p) p = mcRdDecimalFrom(ctx, p, transactionId);
    return p ? mcExpectCharFrom(ctx, p, '{', 0) : nullptr;
}

// After an element of a braced list: the closing brace, with the separators
// after it (end of text allowed), or a comma and the separators after it.
// *closed tells which; null after the report when it is neither.
char* readListContinuation(mcTParseContext* ctx, char* p, bool* closed) {
    p = mcSkipSeparatorsFrom(ctx, p, 0);
    if (p == nullptr) return nullptr;
    *closed = *p == '}';
    if (*closed) return mcSkipSeparatorsFrom(ctx, p + 1, 1);
    return mcExpectCharFrom(ctx, p, ',', 0);
}

char* readTransactionRequest(mcTParseContext* ctx, char* p, mcTtransactionRequest* req) {
    req->actionCount = 0;
    p = readTransactionHeader(ctx, p, &req->transactionId);
    if (p == nullptr) return nullptr;
    for (bool closed = false; !closed;) {
        // Counted before it is read, so that a failed action is returned too.
        mcTactionRequest* action = mcTakeLinkedRecord(ctx, p, req->actions, req->actionCount, mcMaxActions,
                                                      "To Many actions", "Failed allocating ActionRequest");
        if (!action) return nullptr;
        p = mcReadActionRequestFrom(ctx, p, action);
        if (p) p = readListContinuation(ctx, p, &closed);
        if (p == nullptr) return nullptr;
    }
    return p;
}

char* readActionReplies(mcTParseContext* ctx, char* p, mcTtransactionReplyActions* replies) {
    for (;;) {
        mcTactionReply* reply =
            mcTakeLinkedRecord(ctx, p, replies->actionReplies, replies->actionReplyCount, mcMaxActionReplies,
                               "To Many action replys", "No available action replies");
        if (!reply) return nullptr;
        p = mcReadActionReplyFrom(ctx, p, reply);
        if (p) p = mcSkipSeparatorsFrom(ctx, p, 0);
        if (p == nullptr || *p != ',') return p;
        p = mcExpectCharFrom(ctx, p, ',', 0);
        if (p == nullptr) return nullptr;
    }
}

char* readTransactionReply(mcTParseContext* ctx, char* p, mcTtransactionReply* rep) {
    // An error reply holds nothing pooled; stays so until action replies begin.
    rep->replyKind = mcReplyError;
    rep->immAckRequired = 0;
    p = readTransactionHeader(ctx, p, &rep->transactionId);
    if (p == nullptr) return nullptr;
    if (mcFold(*p) == 'I') {
        const int n = mcKeywordSeenAt(p, mcKwImmAckRequired);
        if (n == 0) return mcFailAt(ctx, p, "Unknown token");
        p += n;
        rep->immAckRequired = 1;
        p = mcExpectCharFrom(ctx, p, ',', 0);
        if (p == nullptr) return nullptr;
    }
    const char c = mcFold(*p);
    if (c == 'C') {
        rep->replies.actionReplyCount = 0;
        rep->replyKind = mcReplyNormal;
        p = readActionReplies(ctx, p, &rep->replies);
    } else if (c == 'E') {
        p = mcReadErrorDescriptorFrom(ctx, p, &rep->errorDescriptor, 0);
    } else {
        return mcFailAt(ctx, p, "Unexpected input");
    }
    return p ? mcExpectCharFrom(ctx, p, '}', 1) : nullptr;
}

char* readTransactionPending(mcTParseContext* ctx, char* p, mcTtransactionPending* pending) {
    p = mcExpectCharFrom(ctx, p, '=', 0);
    if (p) p = mcRdDecimalFrom(ctx, p, &pending->transactionId);
    if (p) p = mcExpectCharFrom(ctx, p, '{', 0);
    return p ? mcExpectCharFrom(ctx, p, '}', 1) : nullptr;
}

// One acknowledged transaction id or range "first-last".
char* readTransactionAck(mcTParseContext* ctx, char* p, mcTtransactionAck* ack) {
    ack->hasLast = 0;
    if (!isDigit(*p)) return mcFailAt(ctx, p, "Illegal transactionId in ack");
    p = mcRdDecimalFrom(ctx, p, &ack->firstId);
    if (p) p = mcSkipSeparatorsFrom(ctx, p, 0);
    if (p == nullptr || *p != '-') return p;
    p = mcExpectCharFrom(ctx, p, '-', 0);
    if (p == nullptr) return nullptr;
    ack->hasLast = 1;
    p = mcRdDecimalFrom(ctx, p, &ack->lastId);
    if (p == nullptr) return nullptr;
    if (ack->lastId < ack->firstId) return mcFailAt(ctx, p, "Illegal range");
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

char* readTransactionResponseAck(mcTParseContext* ctx, char* p, mcTtransactionResponseAck* ra) {
    ra->ackCount = 0;
    p = mcExpectCharFrom(ctx, p, '{', 0);
    if (p == nullptr) return nullptr;
    for (;;) {
        if (ra->ackCount == mcMaxAcks) return mcFailAt(ctx, p, "Too much transaction Ids");
        mcTtransactionAck* ack = &ra->acks[ra->ackCount++];
        p = readTransactionAck(ctx, p, ack);
        if (p == nullptr) return nullptr;
        if (*p != ',') return mcExpectCharFrom(ctx, p, '}', 1);
        p = mcExpectCharFrom(ctx, p, ',', 0);
        if (p == nullptr) return nullptr;
    }
}

// The transaction keywords; a transaction begins with a word of letters
// that is one of their forms as a whole.
constexpr mcTKeyword kTransactionKeywords[] = {mcKwTransaction, mcKwReply, mcKwPending, mcKwResponseAck};

// A form of a transaction keyword as a whole word, found by its length.
struct TransactionToken {
    int length;
    const char* token;
    uint32_t type;
};

constexpr int kTransactionTokenCount = 2 * static_cast<int>(std::size(kTransactionKeywords));

// The forms of the transaction keywords listed by length (shorter first,
// then in the order of the keywords, short forms first), so that the
// forms of one length lie together.
struct TransactionTokens {
    TransactionToken tokens[kTransactionTokenCount];
    constexpr TransactionTokens() : tokens{} {
        int n = 0;
        for (int length = 1; n < kTransactionTokenCount; ++length) {
            for (const mcTKeyword& k : kTransactionKeywords) {
                if (k.shortLength == length) tokens[n++] = {length, k.shortForm, k.code};
                if (k.longLength == length) tokens[n++] = {length, k.longForm, k.code};
            }
        }
    }
};
constexpr TransactionTokens kTransactionTokens;

// Forms of one length differ in their first character, so the length and
// first character pick at most one of them.
constexpr bool transactionTokensDistinct() {
    for (const TransactionToken& t : kTransactionTokens.tokens)
        for (const TransactionToken& u : kTransactionTokens.tokens)
            if (&u != &t && u.length == t.length && u.token[0] == t.token[0]) return false;
    return true;
}
static_assert(transactionTokensDistinct());

constexpr int kLongestTransactionToken = kTransactionTokens.tokens[kTransactionTokenCount - 1].length;

// First token of each word length in kTransactionTokens (the tokens of
// length n are those from first[n] to first[n + 1]).
struct TokensByLength {
    uint8_t first[kLongestTransactionToken + 2];
    constexpr TokensByLength() : first{} {
        int next = 0;
        for (int n = 0; n <= kLongestTransactionToken + 1; ++n) {
            while (next < kTransactionTokenCount && kTransactionTokens.tokens[next].length < n) ++next;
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
        const TransactionToken& t = kTransactionTokens.tokens[i];
        if (t.token[0] == first) return mcFormAt(text + 1, t.token + 1, len - 1) ? &t : nullptr;
    }
    return nullptr;
}

char* readTransaction(mcTParseContext* ctx, char* p, mcTtransaction* tr) {
    switch (tr->transactionType) {
    case mcTransactionRequest: return readTransactionRequest(ctx, p, &tr->request);
    case mcTransactionReply: return readTransactionReply(ctx, p, &tr->reply);
    case mcTransactionPending: return readTransactionPending(ctx, p, &tr->pending);
    default: return readTransactionResponseAck(ctx, p, &tr->responseAck);
    }
}

char* readTransactionList(mcTParseContext* ctx, char* p, mcTMegacoMessage* message) {
    p = mcSkipSeparatorsFrom(ctx, p, 1);
    while (p != nullptr && *p != '\0') {
        if (message->transactionCount == mcMaxTransactions) return mcFailAt(ctx, p, "To Many transactions");
        int len = 0;
        while (isAlpha(p[len])) ++len;
        const TransactionToken* found = findTransactionToken(p, len);
        if (!found) return mcFailAt(ctx, p, "Unknown token");
        mcTtransaction* tr = &message->transactions[message->transactionCount++];
        tr->transactionType = found->type;
        p = readTransaction(ctx, p + len, tr);
    }
    return p;
}

// The digits and dots of a version (at most kMaxVersionChars); the digits
// before the first dot form the value, at most 99 (versions are one or two
// digits, and the writers write no more): a larger one is refused at the
// version's start.
constexpr uint32_t kMaxVersion = 99;

char* readVersion(mcTParseContext* ctx, char* p, int8_t* version) {
    char* const start = p;
    uint32_t value = 0;
    bool afterDot = false;
    for (int n = 0; isDigit(*p) || *p == '.'; ++n, ++p) {
        if (n == kMaxVersionChars) return mcFailAt(ctx, p, "Profile version is too long");
        if (*p == '.') {
            afterDot = true;
        } else if (!afterDot) {
            value = value * 10u + static_cast<unsigned>(*p - '0');
            if (value > kMaxVersion) return mcFailAt(ctx, start, mcNumberOutOfRange);
        }
    }
    *version = static_cast<int8_t>(value);
    return p;
}

// "MEGACO/" or "!/" and the version, followed by a separator.
char* readHeader(mcTParseContext* ctx, char* p, mcTMegacoMessage* message) {
    const char c = mcFold(*p);
    if (c != '!' && c != 'M') return mcFailAt(ctx, p, "Unexpected character: ");
    if (c == '!') {
        ++p;
    } else {
        if (!mcLongFormAt(p, mcKwMegaco)) return mcFailAt(ctx, p, "Unexpected character");
        p += mcKwMegaco.longLength;
    }
    if (*p != '/') return mcFailAt(ctx, p, "Missing SLASH after MEGACO");
    p = readVersion(ctx, p + 1, &message->version);
    return p ? mcRequireSeparatorFrom(ctx, p) : nullptr;
}

}  // namespace

char* mcReadVersionFrom(mcTParseContext* ctx, char* p, int8_t* version) { return readVersion(ctx, p, version); }

char* mcReadMIdFrom(mcTParseContext* ctx, char* p, mcTmId* mid) { return readMId(ctx, p, mid); }

char* mcReadErrorDescriptorFrom(mcTParseContext* ctx, char* p, mcTerrorDescriptor* desc, int allowEofAfter) {
    desc->errorCode = 0;
    desc->errorText[0] = '\0';
    if (!(p = mcRdKeywordFrom(ctx, p, mcKwError, "Unknown token")) || !(p = mcExpectCharFrom(ctx, p, '=', 0)))
        return nullptr;
    uint32_t code = 0;  // summed in a local, stored once
    for (int digits = 0; isDigit(*p); ++digits, ++p) {
        if (digits == kMaxErrorCodeDigits) {
            desc->errorCode = code;
            return mcFailAt(ctx, p, "Illegal ErrorCode");
        }
        code = code * 10 + static_cast<uint32_t>(*p - '0');
    }
    desc->errorCode = code;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0)) || !(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p != '}') {
        if (*p != '"') return mcFailAt(ctx, p, "Illegal Error description");
        // Room for the quotes and the NUL around the description.
        constexpr int room = sizeof desc->errorText - 3;
        int n = 0;
        desc->errorText[n++] = '"';
        for (++p; *p != '"' && mcRdIs(*p, MC_CC_PRINT); ++p) {
            if (n > room) {
                desc->errorText[0] = '\0';
                return mcFailAt(ctx, p, "Error description too long");
            }
            desc->errorText[n++] = *p;
        }
        if (*p != '"') {
            desc->errorText[0] = '\0';
            return mcFailAt(ctx, p, "Illegal Error description");
        }
        desc->errorText[n++] = '"';
        desc->errorText[n] = '\0';
        ++p;
        ctx->errorDescriptorSeen = 1;
    }
    return mcExpectCharFrom(ctx, p, '}', allowEofAfter);
}

int mcReadMessage(mcTParseContext* ctx, mcTMegacoMessage* message) {
    char* p = mcSkipSeparatorsFrom(ctx, ctx->pos, 0);
    if (p && mcFold(*p) == 'A') p = readAuthenticationHeader(ctx, p, &message->auth);
    if (p) p = readHeader(ctx, p, message);
    if (p) p = readMId(ctx, p, &message->mId);
    if (p) p = mcRequireSeparatorFrom(ctx, p);
    if (p == nullptr) return 0;
    if (mcFold(*p) == 'E') {
        message->bodyKind = mcBodyErrorDescriptor;
        return mcMoveToResult(ctx, mcReadErrorDescriptorFrom(ctx, p, &message->errorDescriptor, 1));
    }
    message->bodyKind = mcBodyTransactions;
    message->transactionCount = 0;
    return mcMoveToResult(ctx, readTransactionList(ctx, p, message));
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

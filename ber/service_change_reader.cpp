// Binary readers of service change: the request with its parameters, the
// address, profile and reason, and the reply with its result parameters.

#include <cstring>

#include "ber/ber_readers.h"
#include "codec/variant.h"
#include "config/format.h"

namespace {

constexpr int kMaxProfileNameChars = mcProfileNameSize - 1;
constexpr int kMaxProfileVersionChars = 30;
constexpr int kMaxReasonOctets = mcReasonSize - 1;
constexpr int32_t kMaxReasonNumber = 999999;
static_assert(mcProfileNameSize >= mcFormatSignedSize && mcReasonSize >= mcFormatSignedSize,
              "a number's text fits the profile name and the reason");

// The components of the ServiceChangeParm and ServiceChangeResParm
// SEQUENCEs: each optional, in ascending tag order.
struct ParmListMessages {
    const char* item;
    const char* order;
    const char* tooMany;
    const char* unknown;
};

int readVersion(mcTParseContext* ctx, int32_t length, int8_t* version) {
    int32_t value;
    if (!mcBerGetInteger(ctx, length, &value, 0, 99)) return 0;
    *version = static_cast<int8_t>(value);
    return 1;
}

// ServiceChangeAddress (the content of the element that holds the CHOICE):
// a port, an IPv4 address with its port, or another form, which leaves ip4
// 0 and no port.
int readServiceChangeAddress(mcTParseContext* ctx, int32_t length, mcTserviceChangeAddress* address) {
    address->portPresent = 0;
    address->port = 0;
    address->ip4 = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (h.cls != mcBerContext) return mcBerFail(ctx, "Illegal ServiceChangeAddress form");
    int ok;
    switch (h.tag) {
    case 0: {
        int32_t port = 0;
        if (!mcBerGetInteger(ctx, h.length, &port, 0, 65535)) return 0;
        address->port = static_cast<uint16_t>(port);
        address->portPresent = 1;
        ok = 1;
        break;
    }
    case 1: ok = mcBerReadIp4Address(ctx, h.length, &address->ip4, &address->portPresent, &address->port); break;
    case 2: ok = mcBerSkip(ctx, h.length); break;
    case 3: {
        mcTmId unused;
        ok = mcBerReadDomainName(ctx, h.length, &unused);
        break;
    }
    case 4:
    case 5: {
        const int32_t minLength = h.tag == 4 ? 1 : 2, maxLength = h.tag == 4 ? mcMidTextSize : 4;
        if (!mcBerIsPrimitive(h)) return mcBerFail(ctx, "Illegal ServiceChangeAddress form");
        if (h.length < minLength || h.length > maxLength)
            return mcBerFail(ctx, h.tag == 4 ? "Illegal PathName length" : "Illegal MTPAddress length");
        ok = mcBerPassPrimitive(ctx, h.length);
        break;
    }
    default: return mcBerFail(ctx, "Unexpecter serviceChangeAddress Item");
    }
    return ok && mcBerClose(ctx, &c);
}

// Profile as one text, name "/" version: the name into profile->name, the
// digits before the first dot of the version into profile->version.
int readProfileText(mcTParseContext* ctx, int32_t length, mcTserviceChangeProfile* profile) {
    const char* p = ctx->pos;
    const char* const end = p + length;
    auto isLetter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (p == end || !isLetter(*p)) return mcBerFail(ctx, "Illegal profile name");
    int n = 0;
    for (; p < end && (isLetter(*p) || isDigit(*p) || *p == '_'); ++p) {
        if (n == kMaxProfileNameChars) {
            ctx->pos = const_cast<char*>(p);
            return mcBerFail(ctx, "Profile name too long");
        }
        profile->name[n++] = *p;
    }
    profile->name[n] = '\0';
    if (p == end || *p != '/') {
        ctx->pos = const_cast<char*>(p);
        return mcBerFail(ctx, "unexpected input");
    }
    ++p;
    int32_t version = 0;
    bool dotSeen = false;
    for (int chars = 0; p < end; ++p, ++chars) {
        ctx->pos = const_cast<char*>(p);
        if (chars == kMaxProfileVersionChars) return mcBerFail(ctx, "Profile version is too long");
        if (*p == '.') {
            dotSeen = true;
        } else if (!isDigit(*p)) {
            return mcBerFail(ctx, "Illegal profile version");
        } else if (!dotSeen) {
            version = version * 10 + (*p - '0');
            if (version > 99) return mcBerFail(ctx, mcBerMsgRange);
        }
    }
    profile->version = static_cast<int8_t>(version);
    ctx->pos = const_cast<char*>(end);
    return 1;
}

// ServiceChangeProfile: in variant 2 one text; otherwise a two-octet name,
// stored as signed decimal text, and a separate version.
int readServiceChangeProfile(mcTParseContext* ctx, int32_t length, mcTserviceChangeProfile* profile) {
    profile->name[0] = '\0';
    profile->version = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Profile name Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal Profile name TAG");
    if (ctx->variant == mcVariantTwo) {
        if (!readProfileText(ctx, h.length, profile)) return 0;
        return mcBerClose(ctx, &c);
    }
    if (h.length != 2) return mcBerFail(ctx, "Illegal profile name");
    const int16_t name = static_cast<int16_t>((static_cast<uint8_t>(ctx->pos[0]) << 8) | static_cast<uint8_t>(ctx->pos[1]));
    mcFormatSigned(profile->name, 'd', name);
    ctx->pos += 2;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal Profile name Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal Profile version TAG");
    if (!readVersion(ctx, h.length, &profile->version)) return 0;
    return mcBerClose(ctx, &c);
}

// The reason octets of variant 2: one inner IA5String (the text) or
// INTEGER (written as decimal text).
int readInnerReason(mcTParseContext* ctx, int32_t length, char* reason) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (h.cls == mcBerUniversal && h.tag == mcBerTagIa5String && mcBerIsPrimitive(h)) {
        if (h.length > kMaxReasonOctets) return mcBerFail(ctx, "Service change reason too long");
        if (mcBerHoldsNul(ctx, h.length)) return mcBerFail(ctx, "Illegal ServiceChange reason form ");
        std::memcpy(reason, ctx->pos, static_cast<size_t>(h.length));
        reason[h.length] = '\0';
        ctx->pos += h.length;
    } else if (h.cls == mcBerUniversal && h.tag == mcBerTagInteger && mcBerIsPrimitive(h)) {
        int32_t number;
        if (!mcBerGetInteger(ctx, h.length, &number, 0, kMaxReasonNumber)) return 0;
        mcFormatSigned(reason, 'd', number);
    } else {
        return mcBerFail(ctx, "Illegal ServiceChange reason form ");
    }
    return mcBerClose(ctx, &c);
}

// The compact variant's reason: the three digits of the reason code, as
// its writer sends them.
bool isReasonCode(const char* octets, int32_t length) {
    if (length != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (octets[i] < '0' || octets[i] > '9') return false;
    return true;
}

// serviceChangeReason (Value): the first octet string is the reason; later
// ones are passed over. The compact variant takes three digits only, and
// no reason without them.
int readServiceChangeReason(mcTParseContext* ctx, int32_t length, char* reason) {
    reason[0] = '\0';
    char* const value = ctx->pos;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    for (bool first = true;; first = false) {
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended && first && ctx->variant == mcVariantCompact) {
            mcFailAt(ctx, value, "Illegal ServiceChange reason");
            return 0;
        }
        if (c.ended) return mcBerClose(ctx, &c);
        const bool octetString = (h.cls == mcBerUniversal && h.tag == mcBerTagOctetString) ||
                                 (h.cls == mcBerContext && h.tag == 0);
        if (!mcBerIsPrimitive(h) || !octetString) return mcBerFail(ctx, "Illegal ServiceChange reason form ");
        if (!first) {
            ctx->pos += h.length;
        } else if (ctx->variant == mcVariantTwo) {
            if (!readInnerReason(ctx, h.length, reason)) return 0;
        } else if (ctx->variant == mcVariantCompact && !isReasonCode(ctx->pos, h.length)) {
            return mcBerFail(ctx, "Illegal ServiceChange reason");
        } else {
            if (h.length > kMaxReasonOctets) return mcBerFail(ctx, "Service change reason too long");
            if (mcBerHoldsNul(ctx, h.length)) return mcBerFail(ctx, "Illegal ServiceChange reason form ");
            std::memcpy(reason, ctx->pos, static_cast<size_t>(h.length));
            reason[h.length] = '\0';
            ctx->pos += h.length;
        }
    }
}

// The next component of a parameter SEQUENCE: class 2, a tag above the
// previous one, room in the list. 1 with *h, 1 with c->ended, or 0.
int nextParm(mcTParseContext* ctx, mcTBerContent* c, mcTBerHeader* h, int* previous, uint32_t count,
             int capacity, const ParmListMessages& m) {
    if (!mcBerNext(ctx, c, h)) return 0;
    if (c->ended) return 1;
    if (h->cls != mcBerContext) return mcBerFail(ctx, m.item);
    if (count >= static_cast<uint32_t>(capacity)) return mcBerFail(ctx, m.tooMany);
    if (h->tag <= *previous) return mcBerFail(ctx, m.order);
    *previous = h->tag;
    return 1;
}

constexpr ParmListMessages kParmMessages = {"Illegal serviceChangeParm Item ", "Illegal order of serviceChangeParm",
                                            "To Many serviceChange parms", "Unknown ServiceChangeParameter"};
constexpr ParmListMessages kResultParmMessages = {
    "Illegal serviceChangeReplyParm Item ", "Illegal order of serviceChangeReplyParm",
    "To Many serviceChangeReplyParm parms", "Unknown ServiceChangeReplyParameter"};

int readServiceChangeParm(mcTParseContext* ctx, const mcTBerHeader& h, mcTserviceChangeParm* parm) {
    switch (h.tag) {
    case 0: {
        int32_t method;
        parm->scParmKind = mcScMethod;
        parm->method.methodExtension[0] = '\0';
        if (!mcBerGetInteger(ctx, h.length, &method, 0, 5)) return 0;
        parm->method.method = static_cast<uint32_t>(method);
        return 1;
    }
    case 1: parm->scParmKind = mcScAddress; return readServiceChangeAddress(ctx, h.length, &parm->address);
    case 2: parm->scParmKind = mcScVersion; return readVersion(ctx, h.length, &parm->version);
    case 3: parm->scParmKind = mcScProfile; return readServiceChangeProfile(ctx, h.length, &parm->profile);
    case 4: parm->scParmKind = mcScReason; return readServiceChangeReason(ctx, h.length, parm->reason);
    case 5: parm->scParmKind = mcScDelay; return mcBerGetUnsigned(ctx, h.length, &parm->delay);
    case 6: parm->scParmKind = mcScMgcId; return mcBerReadMId(ctx, h.length, &parm->mgcId);
    case 7:
        parm->scParmKind = mcScTimestamp;
        return mcBerReadTimeNotation(ctx, h.length, &parm->timestamp.timestampDate, &parm->timestamp.timestampTime);
    default: return mcBerFail(ctx, kParmMessages.unknown);
    }
}

int readServiceChangeParms(mcTParseContext* ctx, int32_t length, mcTserviceChangeParms* parms) {
    parms->count = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    int previous = -1;
    for (;;) {
        if (!nextParm(ctx, &c, &h, &previous, parms->count, mcMaxServiceChangeParms, kParmMessages)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        // nonStandardData: read and dropped, there is no field for it.
        if (h.tag == 8) {
            if (!mcBerReadNonStandardData(ctx, h.length)) return 0;
            continue;
        }
        if (!readServiceChangeParm(ctx, h, &parms->items[parms->count])) return 0;
        ++parms->count;
    }
}

int readServiceChangeResultParm(mcTParseContext* ctx, const mcTBerHeader& h, mcTserviceChangeResultParm* parm) {
    switch (h.tag) {
    case 0: parm->scParmKind = mcScrMgcId; return mcBerReadMId(ctx, h.length, &parm->mgcId);
    case 1: parm->scParmKind = mcScrAddress; return readServiceChangeAddress(ctx, h.length, &parm->address);
    case 2: parm->scParmKind = mcScrVersion; return readVersion(ctx, h.length, &parm->version);
    case 3: parm->scParmKind = mcScrProfile; return readServiceChangeProfile(ctx, h.length, &parm->profile);
    case 4:
        parm->scParmKind = mcScrTimestamp;
        return mcBerReadTimeNotation(ctx, h.length, &parm->timestamp.timestampDate, &parm->timestamp.timestampTime);
    default: return mcBerFail(ctx, kResultParmMessages.unknown);
    }
}

int readServiceChangeResultParms(mcTParseContext* ctx, int32_t length, mcTserviceChangeResultParms* parms) {
    parms->count = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    int previous = -1;
    for (;;) {
        if (!nextParm(ctx, &c, &h, &previous, parms->count, mcMaxServiceChangeResultParms, kResultParmMessages))
            return 0;
        if (c.ended) return mcBerClose(ctx, &c);
        if (!readServiceChangeResultParm(ctx, h, &parms->items[parms->count])) return 0;
        ++parms->count;
    }
}

// The terminationID list of one identifier, the first component of a
// request and a reply; an empty list is refused.
int readOneTerminationId(mcTParseContext* ctx, mcTterminationId* tid, const char* item, const char* tag) {
    tid->id = mcTermIdRejected;
    for (uint8_t& b : tid->wildcard) b = 0;
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, item);
    if (h.tag != 0) return mcBerFail(ctx, tag);
    uint32_t count = 0;
    if (!mcBerReadTerminationIdList(ctx, h.length, tid, &count, 1)) return 0;
    return count != 0 ? 1 : mcBerFail(ctx, mcBerMsgEmptyTerminationIdList);
}

int readServiceChangeResult(mcTParseContext* ctx, int32_t length, mcTserviceChangeReply* reply) {
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ServiceChangeResult Item ");
    if (h.tag == 0) {
        reply->resultKind = mcScResultError;
        if (!mcBerReadErrorDescriptor(ctx, h.length, &reply->errorDescriptor)) return 0;
    } else if (h.tag == 1) {
        reply->resultKind = mcScResultParms;
        if (!readServiceChangeResultParms(ctx, h.length, &reply->resultParms)) return 0;
    } else {
        return mcBerFail(ctx, "Illegal ServiceChangeReply TAG");
    }
    return mcBerClose(ctx, &c);
}

}  // namespace

int mcBerReadServiceChangeRequest(mcTParseContext* ctx, int32_t length, mcTserviceChangeRequest* request) {
    request->parms.count = 0;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    if (!readOneTerminationId(ctx, &request->terminationId, "Illegal ServiceRequest Item ",
                              "Illegal ServiceChange TAG"))
        return 0;
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ServiceRequest Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal ServiceChange TAG");
    if (!readServiceChangeParms(ctx, h.length, &request->parms)) return 0;
    return mcBerClose(ctx, &c);
}

int mcBerReadServiceChangeReply(mcTParseContext* ctx, int32_t length, mcTserviceChangeReply* reply) {
    reply->resultKind = mcScResultNone;
    mcTBerContent c;
    mcBerOpen(ctx, length, &c);
    if (!readOneTerminationId(ctx, &reply->terminationId, "Illegal ServiceChangeReply Item ",
                              "Illegal ServiceChangeReply TAG"))
        return 0;
    mcTBerHeader h;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ServiceChangeReply Item ");
    if (h.tag != 1) return mcBerFail(ctx, "Illegal ServiceChangeReply TAG");
    if (!readServiceChangeResult(ctx, h.length, reply)) return 0;
    return mcBerClose(ctx, &c);
}

// Binary writers of service change requests and replies: the parameters,
// address, profile and reason, and the result parameters.

#include "ber/ber_writers.h"

namespace {

constexpr int kContext = mcBerClsContext;

// A version the wire carries: 0 to 99 (the readers refuse others).
int writeVersion(int8_t version, int tag, mcTSynthContext* ctx, int32_t* size) {
    if (version < 0 || version > 99) return mcBerEncodeFail(ctx, "Illegal ServiceChange version");
    return mcBerPutUnsigned16Element(ctx, kContext, tag, static_cast<uint16_t>(version), size);
}

// ServiceChangeAddress CHOICE element: a port alone, or the IPv4 address.
int writeAddress(const mcTserviceChangeAddress* address, mcTSynthContext* ctx, int32_t* size) {
    *size = 0;
    if (address->portPresent != 0 && address->ip4 == 0)
        return mcBerPutUnsigned16Element(ctx, kContext, 0, address->port, size);
    return mcBerPutContext(ctx, 1, size, [&](mcTSynthContext* c, int32_t* s) {
        *s = 0;
        return mcBerPutWordElement(c, kContext, 0, mcBerFourOctets(address->ip4), 4, s) &&
               (address->portPresent == 0 || mcBerPutUnsigned16Element(c, kContext, 1, address->port, s));
    });
}

// The profile name as the number the two-octet form carries (the reader
// gives it back as signed decimal text): 1 and *number, or 0.
bool profileNumber(const char* name, int16_t* number) {
    int i = name[0] == '-' ? 1 : 0;
    int32_t value = 0;
    const int first = i;
    for (; i < mcProfileNameSize && name[i] != '\0'; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        value = value * 10 + (name[i] - '0');
        if (value > 32768) return false;
    }
    if (i == first) return false;
    if (first == 1) value = -value;
    if (value > 32767) return false;
    *number = static_cast<int16_t>(value);
    return true;
}

// The profile name of the text form: a letter, then letters, digits and "_".
bool profileWord(const char* name) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name[0])) return false;
    for (int i = 1; i < mcProfileNameSize && name[i] != '\0'; ++i)
        if (!letter(name[i]) && !(name[i] >= '0' && name[i] <= '9') && name[i] != '_') return false;
    return true;
}

// ServiceChangeProfile content: outside variant 2 the name as a two-octet
// number and the version apart; in variant 2 one text "name/version".
int writeProfile(const mcTserviceChangeProfile* profile, mcTSynthContext* ctx, int32_t* size) {
    *size = 0;
    if (profile->version < 0 || profile->version > 99)
        return mcBerEncodeFail(ctx, "Illegal ServiceChange version");
    if (ctx->variant == mcVariantTwo) {
        if (!profileWord(profile->name)) return mcBerEncodeFail(ctx, "Illegal profile name");
        char text[mcProfileNameSize + 4];
        int n = 0;
        while (n < mcProfileNameSize && profile->name[n] != '\0') {
            text[n] = profile->name[n];
            ++n;
        }
        text[n++] = '/';
        if (profile->version >= 10) text[n++] = static_cast<char>('0' + profile->version / 10);
        text[n++] = static_cast<char>('0' + profile->version % 10);
        return mcBerPutOctetsElement(ctx, kContext, 0, text, n, size);
    }
    int16_t number = 0;
    if (!profileNumber(profile->name, &number)) return mcBerEncodeFail(ctx, "Illegal profile name");
    const char octets[2] = {static_cast<char>(static_cast<uint16_t>(number) >> 8),
                            static_cast<char>(static_cast<uint16_t>(number) & 0xFF)};
    return mcBerPutOctetsElement(ctx, kContext, 0, octets, 2, size) &&
           writeVersion(profile->version, 1, ctx, size);
}

// The reason's text without the opening quotation mark the text reader
// keeps, and its length up to the closing one or the NUL.
mcTSynthToken reasonText(const char* reason) {
    int start = reason[0] == '"' ? 1 : 0;
    int end = start;
    while (end < mcReasonSize && reason[end] != '\0') ++end;
    if (start == 1 && end > start && reason[end - 1] == '"') --end;
    return {reason + start, end - start};
}

// serviceChangeReason content (a Value): one OCTET STRING. Variant 2 wraps
// the text in an IA5String; the compact variant carries the three digits
// of the reason code.
int writeReason(const char* reason, mcTSynthContext* ctx, int32_t* size) {
    *size = 0;
    if (mcBerIsCompact(ctx)) {
        const mcTSynthToken text = reasonText(reason);
        if (text.length < 3) return mcBerEncodeFail(ctx, "Illegal ServiceChange reason");
        for (int i = 0; i < 3; ++i)
            if (text.text[i] < '0' || text.text[i] > '9')
                return mcBerEncodeFail(ctx, "Illegal ServiceChange reason");
        return mcBerPutOctetsElement(ctx, mcBerClsUniversal, mcBerUniOctetString, text.text, 3, size);
    }
    int length = 0;
    while (length < mcReasonSize && reason[length] != '\0') ++length;
    if (ctx->variant != mcVariantTwo)
        return mcBerPutOctetsElement(ctx, mcBerClsUniversal, mcBerUniOctetString, reason, length, size);
    return mcBerPutElement(ctx, mcBerClsUniversal, 0, mcBerUniOctetString, size,
                           [&](mcTSynthContext* c, int32_t* s) {
                                   *s = 0;
                                   return mcBerPutOctetsElement(c, mcBerClsUniversal, mcBerUniIa5String,
                                                                reason, length, s);
                               });
}

int writeServiceChangeParm(const mcTserviceChangeParm* parm, mcTSynthContext* ctx, int32_t* size) {
    switch (parm->scParmKind) {
        case mcScMethod:
            // Methods beyond handOff (extensions) have no value on the wire.
            if (parm->method.method > mcMethodHandoff)
                return mcBerEncodeFail(ctx, "Illegal ServiceChange method");
            return mcBerPutSignedElement(ctx, kContext, 0, static_cast<int32_t>(parm->method.method), size);
        case mcScReason:
            return mcBerPutContext(ctx, 4, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeReason(parm->reason, c, s);
            });
        case mcScDelay: return mcBerPutUnsignedElement(ctx, kContext, 5, parm->delay, -1, size);
        case mcScAddress:
            return mcBerPutContext(ctx, 1, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeAddress(&parm->address, c, s);
            });
        case mcScProfile:
            return mcBerPutContext(ctx, 3, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeProfile(&parm->profile, c, s);
            });
        case mcScExtension:
            // The module has no element for a named extension: writing one
            // would lose its name and value.
            return mcBerEncodeFail(ctx, "Illegal ServiceChange extension");
        case mcScTimestamp:
            return mcBerPutContext(ctx, 7, size, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteTimeNotation(parm->timestamp.timestampDate,
                                              parm->timestamp.timestampTime, c, s);
            });
        case mcScMgcId:
            return mcBerPutContext(ctx, 6, size, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteMid(&parm->mgcId, c, s);
            });
        case mcScVersion: return writeVersion(parm->version, 2, ctx, size);
        default: return mcBerEncodeFail(ctx, "Unknown ServiceChangeParameter");
    }
}

// The last result parameter of kind, or null.
const mcTserviceChangeResultParm* lastResult(const mcTserviceChangeResultParms* parms, uint32_t kind) {
    const mcTserviceChangeResultParm* found = nullptr;
    for (uint32_t i = 0; i < parms->count; ++i)
        if (parms->items[i].scParmKind == kind) found = &parms->items[i];
    return found;
}

// The termination list of one identifier.
int writeTerminationList(const mcTterminationId* termId, mcTSynthContext* ctx, int32_t* size) {
    return mcBerPutContext(ctx, 0, size, [&](mcTSynthContext* c, int32_t* s) {
        return mcBerWriteTerminationIdList(termId, 1, c, s);
    });
}

}  // namespace

namespace {

// The context tag of a request parameter kind on the wire, or -1 for a kind
// without an element.
int parmTag(uint32_t kind) {
    switch (kind) {
        case mcScMethod: return 0;
        case mcScAddress: return 1;
        case mcScVersion: return 2;
        case mcScProfile: return 3;
        case mcScReason: return 4;
        case mcScDelay: return 5;
        case mcScMgcId: return 6;
        case mcScTimestamp: return 7;
        default: return -1;
    }
}
constexpr int kParmTags = 8;

}  // namespace

// The parameters go out in the order of their tags, whatever their order in
// the record, as the reader takes them in that order only; two of one kind
// have no form on the wire.
int mcBerWriteServiceChangeParms(const mcTserviceChangeParms* parms, mcTSynthContext* ctx,
                                 int32_t* size) {
    *size = 0;
    if (!mcBerCheckCount(ctx, parms->count, mcMaxServiceChangeParms, "To Many serviceChange parms"))
        return 0;
    for (uint32_t i = 0; i < parms->count; ++i)
        if (parmTag(parms->items[i].scParmKind) < 0) return writeServiceChangeParm(&parms->items[i], ctx, size);
    for (int tag = 0; tag < kParmTags; ++tag) {
        const mcTserviceChangeParm* found = nullptr;
        for (uint32_t i = 0; i < parms->count; ++i) {
            if (parmTag(parms->items[i].scParmKind) != tag) continue;
            if (found != nullptr) return mcBerEncodeFail(ctx, "Repeated serviceChange parm");
            found = &parms->items[i];
        }
        if (found != nullptr && !writeServiceChangeParm(found, ctx, size)) return 0;
    }
    return 1;
}

int mcBerWriteServiceChangeRequest(const mcTserviceChangeRequest* request, mcTSynthContext* ctx,
                                   int32_t* size) {
    *size = 0;
    return writeTerminationList(&request->terminationId, ctx, size) &&
           mcBerPutContext(ctx, 1, size, [&](mcTSynthContext* c, int32_t* s) {
               return mcBerWriteServiceChangeParms(&request->parms, c, s);
           });
}

int mcBerWriteServiceChangeResultParms(const mcTserviceChangeResultParms* parms,
                                       mcTSynthContext* ctx, int32_t* size) {
    *size = 0;
    if (!mcBerCheckCount(ctx, parms->count, mcMaxServiceChangeResultParms,
                         "To Many serviceChangeReplyParm parms"))
        return 0;
    for (uint32_t i = 0; i < parms->count; ++i) {
        const uint32_t kind = parms->items[i].scParmKind;
        // A reply's parameters on the wire are the five below.
        if (kind > mcScrTimestamp) return mcBerEncodeFail(ctx, "Unknown ServiceChangeReplyParameter");
    }
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrMgcId)) {
        if (!mcBerPutContext(ctx, 0, size, [&](mcTSynthContext* c, int32_t* s) {
                return mcBerWriteMid(&p->mgcId, c, s);
            }))
            return 0;
    }
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrAddress)) {
        if (!mcBerPutContext(ctx, 1, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeAddress(&p->address, c, s);
            }))
            return 0;
    }
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrVersion))
        if (!writeVersion(p->version, 2, ctx, size)) return 0;
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrProfile)) {
        if (!mcBerPutContext(ctx, 3, size, [&](mcTSynthContext* c, int32_t* s) {
                return writeProfile(&p->profile, c, s);
            }))
            return 0;
    }
    const mcTserviceChangeResultParm* stamp = lastResult(parms, mcScrTimestamp);
    if (stamp == nullptr || mcBerIsCompact(ctx)) return 1;
    return mcBerPutContext(ctx, 4, size, [&](mcTSynthContext* c, int32_t* s) {
        return mcBerWriteTimeNotation(stamp->timestamp.timestampDate, stamp->timestamp.timestampTime,
                                      c, s);
    });
}

int mcBerWriteServiceChangeReply(const mcTserviceChangeReply* reply, mcTSynthContext* ctx,
                                 int32_t* size) {
    *size = 0;
    if (!writeTerminationList(&reply->terminationId, ctx, size)) return 0;
    return mcBerPutContext(ctx, 1, size, [&](mcTSynthContext* c, int32_t* s) {
        *s = 0;
        switch (reply->resultKind) {
            case mcScResultError:
                return mcBerPutContext(c, 0, s, [&](mcTSynthContext* cc, int32_t* ss) {
                    return mcBerWriteErrorDescriptor(&reply->errorDescriptor, cc, ss);
                });
            case mcScResultParms:
                return mcBerPutContext(c, 1, s, [&](mcTSynthContext* cc, int32_t* ss) {
                    return mcBerWriteServiceChangeResultParms(&reply->resultParms, cc, ss);
                });
            default: return mcBerEncodeFail(c, "Illegal ServiceChangeReply TAG");
        }
    });
}

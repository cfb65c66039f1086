// Binary writers of service change requests and replies: the parameters,
// address, profile and reason, and the result parameters.

#include "ber/ber_writers.h"

namespace {

constexpr int kContext = mcBerClsContext;

// A version the wire carries: 0 to 99 (the readers refuse others).
int writeVersion(int8_t version, int tag, mcTSynthContext* ctx) {
    if (version < 0 || version > 99) return mcBerEncodeFail(ctx, "Illegal ServiceChange version");
    return mcBerPutUnsigned16Element(ctx, kContext, tag, static_cast<uint16_t>(version));
}

// ServiceChangeAddress CHOICE element: a port alone, or the IPv4 address.
int writeAddress(const mcTserviceChangeAddress* address, mcTSynthContext* ctx) {
    if (address->portPresent != 0 && address->ip4 == 0)
        return mcBerPutUnsigned16Element(ctx, kContext, 0, address->port);
    return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
        return mcBerPutWordElement(c, kContext, 0, mcBerFourOctets(address->ip4), 4) &&
               (address->portPresent == 0 || mcBerPutUnsigned16Element(c, kContext, 1, address->port));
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
int writeProfile(const mcTserviceChangeProfile* profile, mcTSynthContext* ctx) {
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
        return mcBerPutOctetsElement(ctx, kContext, 0, text, n);
    }
    int16_t number = 0;
    if (!profileNumber(profile->name, &number)) return mcBerEncodeFail(ctx, "Illegal profile name");
    const char octets[2] = {static_cast<char>(static_cast<uint16_t>(number) >> 8),
                            static_cast<char>(static_cast<uint16_t>(number) & 0xFF)};
    return mcBerPutOctetsElement(ctx, kContext, 0, octets, 2) &&
           writeVersion(profile->version, 1, ctx);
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
int writeReason(const char* reason, mcTSynthContext* ctx) {
    if (mcBerIsCompact(ctx)) {
        const mcTSynthToken text = reasonText(reason);
        if (text.length < 3) return mcBerEncodeFail(ctx, "Illegal ServiceChange reason");
        for (int i = 0; i < 3; ++i)
            if (text.text[i] < '0' || text.text[i] > '9')
                return mcBerEncodeFail(ctx, "Illegal ServiceChange reason");
        // The code is the first word: "901 Cold Boot" sends 901, but of
        // "9012" three digits are no code.
        if (text.length > 3 && text.text[3] != ' ') return mcBerEncodeFail(ctx, "Illegal ServiceChange reason");
        return mcBerPutOctetsElement(ctx, mcBerClsUniversal, mcBerUniOctetString, text.text, 3);
    }
    int length = 0;
    while (length < mcReasonSize && reason[length] != '\0') ++length;
    if (ctx->variant != mcVariantTwo)
        return mcBerPutOctetsElement(ctx, mcBerClsUniversal, mcBerUniOctetString, reason, length);
    return mcBerPutElement(ctx, mcBerClsUniversal, 0, mcBerUniOctetString,
                           [&](mcTSynthContext* c) {
                                   return mcBerPutOctetsElement(c, mcBerClsUniversal, mcBerUniIa5String,
                                                                reason, length);
                               });
}

int writeServiceChangeParm(const mcTserviceChangeParm* parm, mcTSynthContext* ctx) {
    switch (parm->scParmKind) {
        case mcScMethod:
            // Methods beyond handOff (extensions) have no value on the wire.
            if (parm->method.method > mcMethodHandoff)
                return mcBerEncodeFail(ctx, "Illegal ServiceChange method");
            return mcBerPutSignedElement(ctx, kContext, 0, static_cast<int32_t>(parm->method.method));
        case mcScReason:
            return mcBerPutContext(ctx, 4, [&](mcTSynthContext* c) {
                return writeReason(parm->reason, c);
            });
        case mcScDelay: return mcBerPutUnsignedElement(ctx, kContext, 5, parm->delay, -1);
        case mcScAddress:
            return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return writeAddress(&parm->address, c);
            });
        case mcScProfile:
            return mcBerPutContext(ctx, 3, [&](mcTSynthContext* c) {
                return writeProfile(&parm->profile, c);
            });
        case mcScTimestamp:
            return mcBerPutContext(ctx, 7, [&](mcTSynthContext* c) {
                return mcBerWriteTimeNotation(parm->timestamp.timestampDate,
                                              parm->timestamp.timestampTime, c);
            });
        case mcScMgcId:
            return mcBerPutContext(ctx, 6, [&](mcTSynthContext* c) {
                return mcBerWriteMid(&parm->mgcId, c);
            });
        case mcScVersion: return writeVersion(parm->version, 2, ctx);
        default: return mcBerEncodeFail(ctx, "Unknown ServiceChangeParameter");
    }
}

// The result parameter of kind, or null.
const mcTserviceChangeResultParm* lastResult(const mcTserviceChangeResultParms* parms, uint32_t kind) {
    const mcTserviceChangeResultParm* found = nullptr;
    for (uint32_t i = 0; i < parms->count; ++i)
        if (parms->items[i].scParmKind == kind) found = &parms->items[i];
    return found;
}

// The termination list of one identifier.
int writeTerminationList(const mcTterminationId* termId, mcTSynthContext* ctx) {
    return mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
        return mcBerWriteTerminationIdList(termId, 1, c);
    });
}

}  // namespace

// ServiceChangeParm is a SEQUENCE: its components go out in the order of
// their tags, whatever order the record holds them in (the text form lists
// them in any order), each at most once; the reader refuses anything else.
int mcBerWriteServiceChangeParms(const mcTserviceChangeParms* parms, mcTSynthContext* ctx) {
    // The context tag of each parameter kind, by scParmKind; -1 for the
    // named extension: the module has no element for it, and writing one
    // would lose its name and value.
    static constexpr int kTagOfKind[] = {0, 4, 5, 1, 3, -1, 7, 6, 2};
    constexpr int kTags = 8;
    if (!mcBerCheckCount(ctx, parms->count, mcMaxServiceChangeParms, "To Many serviceChange parms"))
        return 0;
    const mcTserviceChangeParm* byTag[kTags] = {};
    for (uint32_t i = 0; i < parms->count; ++i) {
        const uint32_t kind = parms->items[i].scParmKind;
        if (kind >= sizeof kTagOfKind / sizeof kTagOfKind[0])
            return mcBerEncodeFail(ctx, "Unknown ServiceChangeParameter");
        if (kTagOfKind[kind] < 0) return mcBerEncodeFail(ctx, "Illegal ServiceChange extension");
        const mcTserviceChangeParm** slot = &byTag[kTagOfKind[kind]];
        if (*slot != nullptr) return mcBerEncodeFail(ctx, "Illegal order of serviceChangeParm");
        *slot = &parms->items[i];
    }
    for (const mcTserviceChangeParm* parm : byTag)
        if (parm != nullptr && !writeServiceChangeParm(parm, ctx)) return 0;
    return 1;
}

int mcBerWriteServiceChangeRequest(const mcTserviceChangeRequest* request, mcTSynthContext* ctx) {
    return writeTerminationList(&request->terminationId, ctx) &&
           mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
               return mcBerWriteServiceChangeParms(&request->parms, c);
           });
}

int mcBerWriteServiceChangeResultParms(const mcTserviceChangeResultParms* parms,
                                       mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, parms->count, mcMaxServiceChangeResultParms,
                         "To Many serviceChangeReplyParm parms"))
        return 0;
    // A reply's parameters on the wire are the five below, each at most
    // once: a second one of a kind has no place.
    uint32_t kinds = 0;
    for (uint32_t i = 0; i < parms->count; ++i) {
        const uint32_t kind = parms->items[i].scParmKind;
        if (kind > mcScrTimestamp) return mcBerEncodeFail(ctx, "Unknown ServiceChangeReplyParameter");
        if (kinds & (1u << kind)) return mcBerEncodeFail(ctx, "Illegal order of serviceChangeParm");
        kinds |= 1u << kind;
    }
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrMgcId)) {
        if (!mcBerPutContext(ctx, 0, [&](mcTSynthContext* c) {
                return mcBerWriteMid(&p->mgcId, c);
            }))
            return 0;
    }
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrAddress)) {
        if (!mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
                return writeAddress(&p->address, c);
            }))
            return 0;
    }
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrVersion))
        if (!writeVersion(p->version, 2, ctx)) return 0;
    if (const mcTserviceChangeResultParm* p = lastResult(parms, mcScrProfile)) {
        if (!mcBerPutContext(ctx, 3, [&](mcTSynthContext* c) {
                return writeProfile(&p->profile, c);
            }))
            return 0;
    }
    const mcTserviceChangeResultParm* stamp = lastResult(parms, mcScrTimestamp);
    if (stamp == nullptr || mcBerIsCompact(ctx)) return 1;
    return mcBerPutContext(ctx, 4, [&](mcTSynthContext* c) {
        return mcBerWriteTimeNotation(stamp->timestamp.timestampDate, stamp->timestamp.timestampTime,
                                      c);
    });
}

int mcBerWriteServiceChangeReply(const mcTserviceChangeReply* reply, mcTSynthContext* ctx) {
    if (!writeTerminationList(&reply->terminationId, ctx)) return 0;
    return mcBerPutContext(ctx, 1, [&](mcTSynthContext* c) {
        switch (reply->resultKind) {
            case mcScResultError:
                return mcBerPutContext(c, 0, [&](mcTSynthContext* cc) {
                    return mcBerWriteErrorDescriptor(&reply->errorDescriptor, cc);
                });
            case mcScResultParms:
                return mcBerPutContext(c, 1, [&](mcTSynthContext* cc) {
                    return mcBerWriteServiceChangeResultParms(&reply->resultParms, cc);
                });
            default: return mcBerEncodeFail(c, "Illegal ServiceChangeReply TAG");
        }
    });
}

// Writers of context requests and properties, service change requests and
// replies, audit replies and audit return parameters.

#include "config/dictionary.h"
#include "text/keywords.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth.h"
#include "text/synth/text_fields.h"
#include "text/synth/writers.h"

namespace {

// The bound is deduced from the array type, so a limit taken from it follows the declaration; a
// pointer does not compile here.
template <typename T, int N>
constexpr int countOf(const T (&)[N]) {
    return N;
}

// The context audit items by their codes.
constexpr mcTKeyword kContextAuditItems[] = {
    {mcKwTopology, mcCtxAuditTopology},
    {mcKwPriority, mcCtxAuditPriority},
    {mcKwEmergency, mcCtxAuditEmergency},
};
// mcWriteContextAudit looks items up in this table by their code. An item added out of code order
// stops the build here.
static_assert(mcKeywordsInCodeOrder(kContextAuditItems));

// ---- context properties ------------------------------------------------------------------

int writeTriplet(mcTSynthContext* ctx, const mcTtopologyTriplet* triplet,
                 ksTParseUtilData* config) {
    // The triplets come as pointers, so each one is checked before its fields are read.
    if (!mcCheckRecord(ctx, triplet)) return 0;
    mcTTerminationIdPiece from;
    mcTTerminationIdPiece to;
    mcMakeTerminationIdPiece(&from, &triplet->from, config);
    mcMakeTerminationIdPiece(&to, &triplet->to, config);
    const mcTKeyword* direction = mcKeywordAtCode(mcKwTopologyDirections, triplet->direction);
    // The part before the direction is placed first, so out ends where the bad value would stand.
    // With && a failed placement ends the step with its own error, and the second message is not
    // given.
    if (direction == nullptr)
        return mcPlacePieces(ctx, from, " , ", to, " , ") &&
               mcSynthFail(ctx, "Illegal topology direction");
    return mcPlacePieces(ctx, from, " , ", to, " , ", mcWrittenToken(*direction));
}

// Writes the keyword, " { ", the triplets joined by " , ", and "}". The keyword is placed before
// the checks, so a refused topology leaves it in the text.
int writeTopology(mcTSynthContext* ctx, const mcTtopologyProperty* topology,
                  ksTParseUtilData* config) {
    if (!mcPlaceToken(ctx, mcWrittenText<mcKwTopology, " { ">)) return 0;
    // A topology needs at least one triplet; "TP { }" could not be read back.
    if (topology->tripletCount == 0) return mcSynthFail(ctx, "Empty topology descriptor");
    // Must come before the list, which indexes triplets[] up to this count.
    if (!mcCheckCount(ctx, topology->tripletCount, mcMaxTopologyTriplets,
                      "Too many topology triplets"))
        return 0;
    return mcWriteList(ctx, topology->tripletCount, " , ",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeTriplet(c, topology->triplets[i], config);
                       }) &&
           mcPlaceToken(ctx, "}");
}

// Both count checks run before anything is placed, unlike in writeTopology, so a refused count
// leaves no keyword in the text.
int writeContextAttributes(mcTSynthContext* ctx, const mcTcontextAttributes* attributes) {
    if (!mcCheckCount(ctx, attributes->attributeCount, mcMaxContextAttributes,
                      "Too many context attributes"))
        return 0;
    // "CT {}" could not be read back: the reader takes one attribute or more.
    if (attributes->attributeCount == 0) return mcSynthFail(ctx, "Empty context attributes");
    return mcPlaceToken(ctx, mcWrittenText<mcKwContextAttr, " {\n">) &&
           mcWriteList(ctx, attributes->attributeCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           const mcTpropertyParm& attribute = attributes->attributes[i];
                           // No sign is placed between name and value here; whatever joins the two
                           // is up to mcWriteParmValue.
                           return mcWriteItemName(c, attribute.packageId, attribute.itemId,
                                                  mcItemProperty) &&
                                  mcWriteParmValue(c, &attribute.value);
                       }) &&
           mcPlaceToken(ctx, "}");
}

// propertyKind decides which member is read; the others are ignored. Nothing is ended here:
// mcWriteContextProperties calls mcEndElement once after the whole list.
int writeContextProperty(mcTSynthContext* ctx, const mcTcontextProperty* property,
                         ksTParseUtilData* config) {
    switch (property->propertyKind) {
        case mcCtxPropTopology: return writeTopology(ctx, &property->topology, config);
        case mcCtxPropPriority:
            return mcPlacePieces(ctx, mcWrittenText<mcKwPriority, "=">, mcUnsignedPiece(property->priority));
        case mcCtxPropEmergency: return mcPlaceToken(ctx, mcWrittenText<mcKwEmergency>);
        case mcCtxPropAttributes: return writeContextAttributes(ctx, &property->attributes);
        default: return mcSynthFail(ctx, "Illegal contextProperty");
    }
}

}  // namespace

// Bounds the count before properties[] is indexed, then writes the properties in record order,
// separated by commas. No surrounding braces are placed, so a caller can go on after the list, as
// mcWriteContextRequest does with its audit.
int mcWriteContextProperties(mcTSynthContext* ctx, const mcTcontextProperties* properties,
                             ksTParseUtilData* config) {
    if (!mcCheckCount(ctx, properties->propertyCount, mcMaxContextProperties,
                      "Too many context properties"))
        return 0;
    return mcWriteList(ctx, properties->propertyCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeContextProperty(c, &properties->properties[i], config);
                       }) &&
           mcEndElement(ctx);
}

// Both count checks come before the keyword, so a refused count adds no text. An unknown code is
// found only while the list is written; by then the keyword, "{" and the items before it are
// already placed.
int mcWriteContextAudit(mcTSynthContext* ctx, const mcTcontextAudit* audit) {
    if (!mcCheckCount(ctx, audit->count, mcMaxContextAuditItems, "Too many context audit items"))
        return 0;
    // "CA{}" names nothing to audit: the reader takes one item or more.
    if (audit->count == 0) return mcSynthFail(ctx, "Illegal contextAudit item");
    return mcPlaceToken(ctx, mcWrittenText<mcKwContextAudit, "{">) &&
           mcWriteList(ctx, audit->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           // An unknown code would leave an empty item that
                           // cannot be read back, so it is refused.
                           const mcTKeyword* item = mcKeywordAtCode(kContextAuditItems, audit->items[i]);
                           if (item == nullptr) return mcSynthFail(c, "Illegal contextAudit item");
                           return mcPlaceToken(c, mcWrittenToken(*item));
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

// Writes one of three forms: the audit alone, the properties alone, or the properties, a comma and
// the audit.
int mcWriteContextRequest(mcTSynthContext* ctx, const mcTcontextRequest* request,
                          ksTParseUtilData* config) {
    // hasContextAudit is not looked at here. A request with neither properties nor audit items
    // thus ends in mcWriteContextAudit, which refuses a count of 0.
    if (request->properties == nullptr) return mcWriteContextAudit(ctx, &request->contextAudit);
    if (!mcWriteContextProperties(ctx, request->properties, config)) return 0;
    if (request->hasContextAudit != 0 &&
        (!mcPlaceToken(ctx, ",") || !mcWriteContextAudit(ctx, &request->contextAudit)))
        return 0;
    return mcEndElement(ctx);
}

// ---- service change -----------------------------------------------------------------------

namespace {

// Writes the method as "keyword=value". An extension brings its value as text from the record; the
// other methods get theirs from the table mcKwMethods.
int writeMethod(mcTSynthContext* ctx, const mcTserviceChangeMethod* method) {
    if (method->method == mcMethodExtension) {
        // The name must be "X-" or "X+", with a large or small X, and up to 6 letters or digits:
        // "X-ab" gives 2 + 2 = 4. Only that many characters are placed, so a name that fills its
        // field needs no NUL.
        const int length = mcExtensionNameLength(method->methodExtension, sizeof method->methodExtension);
        if (length < 0)
            return mcPlaceToken(ctx, mcWrittenText<mcKwMethod, "=">) && mcSynthFail(ctx, "Illegal serviceChange method");
        return mcPlacePieces(ctx, mcWrittenText<mcKwMethod, "=">, mcTSynthToken(method->methodExtension, length));
    }
    // An unknown method would leave "MT=" without a value, so it is refused.
    const mcTKeyword* known = mcKeywordAtCode(mcKwMethods, method->method);
    if (known == nullptr)
        return mcPlaceToken(ctx, mcWrittenText<mcKwMethod, "=">) && mcSynthFail(ctx, "Illegal serviceChange method");
    return mcPlacePieces(ctx, mcWrittenText<mcKwMethod, "=">, mcWrittenToken(*known));
}

// An ip4 of 0 counts as no address, while the port has its own flag. The forms after " = " are the
// port alone (2944), the address in brackets, or both as "[address]:2944".
int writeAddress(mcTSynthContext* ctx, const mcTserviceChangeAddress* address) {
    // Neither an address nor a port would leave "AD = " without a value.
    if (address->ip4 == 0 && address->portPresent == 0)
        return mcSynthFail(ctx, "Illegal serviceChange address");
    if (address->ip4 == 0) return mcPlacePieces(ctx, mcWrittenText<mcKwServiceChangeAddress, " = ">, mcUnsignedPiece(address->port));
    if (address->portPresent == 0)
        return mcPlacePieces(ctx, mcWrittenText<mcKwServiceChangeAddress, " = ">, '[', mcIp4Piece(address->ip4), ']');
    return mcPlacePieces(ctx, mcWrittenText<mcKwServiceChangeAddress, " = ">, '[', mcIp4Piece(address->ip4), ']', ':',
                         mcUnsignedPiece(address->port));
}

// A version is one or two digits.
bool isVersion(int8_t version) { return version >= 0 && version <= 99; }

// Writes "keyword=name/version", so "Gw_1" with version 2 ends in "Gw_1/2". The name starts with a
// letter and goes on with letters, digits or "_", 63 characters at most.
int writeProfile(mcTSynthContext* ctx, const mcTserviceChangeProfile* profile) {
    const int length = mcProfileNameLength(profile->name, sizeof profile->name);
    if (length < 0 || !isVersion(profile->version))
        return mcPlaceToken(ctx, mcWrittenText<mcKwProfile, "=">) && mcSynthFail(ctx, "Illegal profile");
    return mcPlacePieces(ctx, mcWrittenText<mcKwProfile, "=">, mcTSynthToken(profile->name, length), '/',
                         mcSignedPiece(profile->version));
}

// The extension's name takes the keyword's place, so on failure there is no head to place first.
// The name follows the same rule as in writeMethod.
int writeExtension(mcTSynthContext* ctx, const mcTserviceChangeExtension* extension) {
    const int length = mcExtensionNameLength(extension->extensionName, sizeof extension->extensionName);
    if (length < 0) return mcSynthFail(ctx, "Illegal ExtensionParameter");
    return mcPlace(ctx, extension->extensionName, length) &&
           mcWriteParmValue(ctx, &extension->value);
}

int writeTimestamp(mcTSynthContext* ctx, const mcTserviceChangeTimestamp* timestamp) {
    return mcWriteTimestamp(ctx, timestamp->timestampDate, timestamp->timestampTime);
}

int writeMgcId(mcTSynthContext* ctx, const mcTmId* mid) {
    // mcMidPiece cannot report an illegal identity itself; it marks the piece unplaceable, and the
    // message comes from mcWriteMid. mcPieceWrite puts down characters only, so the mcEndElement
    // that mcWriteMid would call stands here.
    return mcPlacePieces(ctx, mcWrittenText<mcKwMgcIdToTry, "=">, mcMidPiece(mid)) && mcEndElement(ctx);
}

int writeReason(mcTSynthContext* ctx, const char (&reason)[mcReasonSize]) {
    // Accepts a quoted text, whose quotes are counted and written with it, or a bare one of at
    // least one character that leaves room for its NUL. An empty reason measures 0 characters and
    // is refused.
    const int length = mcReasonLength(reason, mcReasonSize);
    if (length < 0) return mcPlaceToken(ctx, mcWrittenText<mcKwReason, "=">) && mcSynthFail(ctx, "Illegal reason");
    return mcPlacePieces(ctx, mcWrittenText<mcKwReason, "=">, mcTSynthToken(reason, length));
}

int writeVersion(mcTSynthContext* ctx, int8_t version) {
    // Version 0 passes here, unlike the message version in writeHeader, which starts at 1; -1 and
    // 100 are refused.
    if (!isVersion(version)) return mcPlaceToken(ctx, mcWrittenText<mcKwVersion, "=">) && mcSynthFail(ctx, "Illegal version");
    return mcPlacePieces(ctx, mcWrittenText<mcKwVersion, "=">, mcSignedPiece(version));
}

// scParmKind picks the one member to read. Apart from those for reason and delay, the helpers are
// shared with writeServiceChangeResultParm, so a change in one of them alters both the request and
// the reply.
int writeServiceChangeParm(mcTSynthContext* ctx, const mcTserviceChangeParm* parm) {
    switch (parm->scParmKind) {
        case mcScMethod: return writeMethod(ctx, &parm->method);
        case mcScReason:
            return writeReason(ctx, parm->reason);
        case mcScDelay: return mcPlacePieces(ctx, mcWrittenText<mcKwDelay, "=">, mcUnsignedPiece(parm->delay));
        case mcScAddress: return writeAddress(ctx, &parm->address);
        case mcScProfile: return writeProfile(ctx, &parm->profile);
        case mcScExtension: return writeExtension(ctx, &parm->extension);
        case mcScTimestamp: return writeTimestamp(ctx, &parm->timestamp);
        case mcScMgcId: return writeMgcId(ctx, &parm->mgcId);
        case mcScVersion: return writeVersion(ctx, parm->version);
        default: return mcSynthFail(ctx, "Illegal serviceChange parm");
    }
}

// The kinds have their own codes (mcScr...), which must not be mixed with those of the request.
// There is no case for a reason or a delay.
int writeServiceChangeResultParm(mcTSynthContext* ctx, const mcTserviceChangeResultParm* parm) {
    switch (parm->scParmKind) {
        case mcScrAddress: return writeAddress(ctx, &parm->address);
        case mcScrMgcId: return writeMgcId(ctx, &parm->mgcId);
        case mcScrProfile: return writeProfile(ctx, &parm->profile);
        case mcScrVersion: return writeVersion(ctx, parm->version);
        case mcScrTimestamp: return writeTimestamp(ctx, &parm->timestamp);
        case mcScrMethod: return writeMethod(ctx, &parm->method);
        case mcScrExtension: return writeExtension(ctx, &parm->extension);
        default: return mcSynthFail(ctx, "Illegal serviceChangeReplyParm");
    }
}

int writeServiceChangeResult(mcTSynthContext* ctx, const mcTserviceChangeResultParms* parms) {
    if (!mcCheckCount(ctx, parms->count, mcMaxServiceChangeResultParms,
                      "Too many serviceChangeReply parms"))
        return 0;
    return mcPlaceToken(ctx, mcWrittenText<mcKwServices, "{\n">) &&
           mcWriteList(ctx, parms->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeServiceChangeResultParm(c, &parms->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}");
}

}  // namespace

// Has the form of writeServiceChangeResult, with the request's own parameter kinds and limit, and
// ends its element itself.
int mcWriteServiceChangeDescriptor(mcTSynthContext* ctx, const mcTserviceChangeParms* parms) {
    if (!mcCheckCount(ctx, parms->count, mcMaxServiceChangeParms, "Too many serviceChange parms"))
        return 0;
    return mcPlaceToken(ctx, mcWrittenText<mcKwServices, "{\n">) &&
           mcWriteList(ctx, parms->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeServiceChangeParm(c, &parms->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteServiceChangeReply(mcTSynthContext* ctx, const mcTserviceChangeReply* reply,
                              ksTParseUtilData* config) {
    // The id piece is made once and serves all forms: "keyword=id" alone, or followed by "{", a
    // line feed, the error or the parameters, and "}". With parameters the text ends in "}}", the
    // inner brace coming from writeServiceChangeResult.
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &reply->terminationId, config);
    int ok;
    switch (reply->resultKind) {
        case mcScResultNone: ok = mcPlacePieces(ctx, mcWrittenText<mcKwServiceChange, "=">, id); break;
        case mcScResultError:
            ok = mcPlacePieces(ctx, mcWrittenText<mcKwServiceChange, "=">, id, "{\n") &&
                 mcWriteErrorDescriptor(ctx, &reply->errorDescriptor) && mcPlaceToken(ctx, "}");
            break;
        case mcScResultParms:
            ok = mcPlacePieces(ctx, mcWrittenText<mcKwServiceChange, "=">, id, "{\n") &&
                 writeServiceChangeResult(ctx, &reply->resultParms) && mcPlaceToken(ctx, "}");
            break;
        default:
            return mcPlacePieces(ctx, mcWrittenText<mcKwServiceChange, "=">, id) && mcEndElement(ctx) &&
                   mcSynthFail(ctx, "Illegal serviceChangeReply type");
    }
    return ok ? mcEndElement(ctx) : 0;
}

// ---- audit ------------------------------------------------------------------------------------

namespace {

int writeContextResult(mcTSynthContext* ctx, const mcTauditContextResult* result,
                       ksTParseUtilData* config) {
    // The "=" is part of this text because mcWriteAuditReply places the audit keyword without one;
    // writeTerminationResult brings its own too.
    if (!mcPlaceToken(ctx, mcWrittenText<mcKwContext, "", "=">)) return 0;
    switch (result->contextResultKind) {
        case mcAuditContextTermIds: {
            const mcTauditTerminationIds& ids = result->termIds;
            // The limit is the size of the array itself, so the loop index stays inside
            // terminationIds.
            if (!mcCheckCount(ctx, ids.terminationIdCount, countOf(ids.terminationIds),
                              "Too many termination IDs"))
                return 0;
            return mcPlaceToken(ctx, "{\n") &&
                   mcWriteList(ctx, ids.terminationIdCount, ",",
                               [&](mcTSynthContext* c, uint32_t i) {
                                   return mcWriteTerminationId(c, &ids.terminationIds[i], config);
                               }) &&
                   mcPlaceToken(ctx, "}");
        }
        case mcAuditContextError:
            return mcPlaceToken(ctx, "{\n") &&
                   mcWriteErrorDescriptor(ctx, &result->errorDescriptor) && mcPlaceToken(ctx, "}");
        default: return mcSynthFail(ctx, "Illegal terminationAudit type");
    }
}

int writeTerminationResult(mcTSynthContext* ctx, const mcTauditTerminationResult* result,
                           ksTParseUtilData* config) {
    mcTTerminationIdPiece id;
    mcMakeTerminationIdPiece(&id, &result->terminationId, config);
    // Without audit returns the braces are left out: only "=id" is written.
    if (result->auditReturn.count == 0) return mcPlacePieces(ctx, '=', id) && mcEndElement(ctx);
    return mcPlacePieces(ctx, '=', id, "{\n") &&
           mcWriteAuditReturnList(ctx, &result->auditReturn, config) && mcPlaceToken(ctx, "}");
}

// "SG{" or "E=*{", line feed, the stored text, "}".
template <int N>
int writeRawText(mcTSynthContext* ctx, const char (&opening)[N], const char* text) {
    // The stored text goes between braces placed here, so its own must balance and its quotes be
    // closed; otherwise the final "}" would not match the opening one. "a{b}" gives 4, while
    // "a}{b" is refused at its first brace, where the depth falls below 0. An empty text gives 0
    // and passes.
    const int length = mcBalancedTextLength(text, mcRawTextSize);
    if (length < 0) return mcSynthFail(ctx, "Illegal audit return parameter");
    return mcPlaceToken(ctx, opening) && mcPlaceToken(ctx, "\n") && mcPlace(ctx, text, length) &&
           mcPlaceToken(ctx, "}");
}

}  // namespace

int mcWriteAuditReply(mcTSynthContext* ctx, const mcTauditReply* reply,
                      ksTParseUtilData* config) {
    // Any kind other than mcAuditValue is written with the mcKwAuditCapability keyword; there is
    // no refusal for an unknown auditKind.
    if (!(reply->auditKind == mcAuditValue ? mcPlaceToken(ctx, mcWrittenText<mcKwAuditValue>)
                                             : mcPlaceToken(ctx, mcWrittenText<mcKwAuditCapability>)))
        return 0;
    int ok;
    switch (reply->resultKind) {
        case mcAuditResultContext: ok = writeContextResult(ctx, &reply->contextResult, config); break;
        case mcAuditResultTermination:
            ok = writeTerminationResult(ctx, &reply->terminationResult, config);
            break;
        default: return mcSynthFail(ctx, "Illegal auditReply type");
    }
    return ok ? mcEndElement(ctx) : 0;
}

int mcWriteAuditReturnList(mcTSynthContext* ctx, const mcTauditReturnList* list,
                           ksTParseUtilData* config) {
    if (!mcCheckCount(ctx, list->count, mcMaxAuditReturns, "Too many audit returns")) return 0;
    return mcWriteList(ctx, list->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           // The items are pointers: the check must come first, as the parameter
                           // writer reads parameterKind at once.
                           return mcCheckRecord(c, list->items[i]) &&
                                  mcWriteAuditReturnParameter(c, list->items[i], config);
                       }) &&
           mcEndElement(ctx);
}

// parameterKind picks the member and its writer; config is handed on only to the mux writer. Each
// known kind leaves its result in ok, so that mcEndElement is called in one place and only after a
// success.
int mcWriteAuditReturnParameter(mcTSynthContext* ctx, const mcTauditReturnParameter* parm,
                                ksTParseUtilData* config) {
    int ok;
    switch (parm->parameterKind) {
        case mcArMedia: ok = mcWriteMediaDescriptor(ctx, &parm->media); break;
        case mcArModem: ok = mcWriteModemDescriptor(ctx, &parm->modem); break;
        case mcArMux: ok = mcWriteMuxDescriptor(ctx, &parm->mux, config); break;
        case mcArEvents: ok = mcWriteEventsDescriptor(ctx, &parm->events); break;
        case mcArSignals: ok = mcWriteSignalsDescriptor(ctx, &parm->signals); break;
        case mcArDigitMap:
            // The digit map is held by pointer, unlike the other descriptors here, and is checked
            // before use.
            ok = mcCheckRecord(ctx, parm->digitMap) && mcWriteDigitMapDescriptor(ctx, parm->digitMap);
            break;
        case mcArObservedEvents: ok = mcWriteObservedEventsDescriptor(ctx, &parm->observedEvents); break;
        case mcArEventBuffer: ok = mcWriteEventBufferDescriptor(ctx, &parm->eventBuffer); break;
        case mcArStatistics: ok = mcWriteStatisticsDescriptor(ctx, &parm->statistics); break;
        case mcArPackages: ok = mcWritePackagesDescriptor(ctx, &parm->packages); break;
        case mcArError: ok = mcWriteErrorDescriptor(ctx, &parm->errorDescriptor); break;
        case mcArAuditItem: ok = mcWriteAuditItem(ctx, parm->auditItem); break;
        // Both raw kinds share rawText; the kind decides only the opening, "{" for signals and
        // "=*{" for events, and writeRawText closes either with "}".
        case mcArSignalsText: ok = writeRawText(ctx, mcWrittenText<mcKwSignals, "{">, parm->rawText); break;
        case mcArEventsText: ok = writeRawText(ctx, mcWrittenText<mcKwEvents, "=*{">, parm->rawText); break;
        default: return mcSynthFail(ctx, "Illegal audit return parameter");
    }
    return ok ? mcEndElement(ctx) : 0;
}

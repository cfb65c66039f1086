// Media, stream, local control, termination state, modem, mux, statistics,
// packages and audit descriptors, and the dispatch of command descriptors.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "config/dictionary.h"
#include "sdp/sdp_writer.h"
#include "text/keywords.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth.h"
#include "text/synth/writers.h"

namespace {

// A token for a code: the tables below are searched linearly, they are short.
struct CodeToken {
    uint32_t code;
    mcTSynthToken token;
};

// N is deduced from the array, so a table can gain or lose rows without a length to update. The
// result points into the table itself, which is why the tables passed here must outlive the call.
// A code with no row gives null, and the caller has to turn that into a failure.
template <int N>
const mcTSynthToken* findToken(const CodeToken (&table)[N], uint32_t code) {
    for (const CodeToken& entry : table)
        if (entry.code == code) return &entry.token;
    return nullptr;
}

// Modem and mux types in the forms the text reader takes back. The record
// does not keep an extension type's name, so an extension is written under
// the fixed name "X-UNDEF". Code 9 is the one the text reader stores for the
// synchronous-ISDN type.
constexpr CodeToken kModemTypes[] = {
    {mcModemV32bis, "V32b"}, {mcModemV22bis, "V22b"}, {mcModemV18, "V18"},
    {mcModemV22, "V22"},     {mcModemV32, "V32"},     {mcModemV34, "V34"},
    {mcModemV90, "V90"},     {mcModemV91, "V91"},     {mcModemSynchIsdn, mcWrittenText<mcKwSynchIsdn>},
    {mcModemExtension, "X-UNDEF"},
};

// These rows are mcTKeyword and not CodeToken because mcWriteMuxDescriptor searches them with
// mcKeywordOfCode. The first four are taken from mcKwMuxTypes, so spelling and code come from one
// place; the last adds the extension code.
constexpr mcTKeyword kMuxTypes[] = {
    mcKwMuxTypes[0], mcKwMuxTypes[1], mcKwMuxTypes[2], mcKwMuxTypes[3], {"X-UNDEF", mcMuxExtension},
};

// The audit items by their codes.
constexpr mcTSynthToken kAuditItems[] = {
    mcWrittenToken(mcKwMux),    mcWrittenToken(mcKwModem),       mcWrittenToken(mcKwMedia),
    mcWrittenToken(mcKwSignals), mcWrittenToken(mcKwEventBuffer), mcWrittenToken(mcKwDigitMap),
    mcWrittenToken(mcKwStatistics), mcWrittenToken(mcKwEvents),   mcWrittenToken(mcKwObservedEvents),
    mcWrittenToken(mcKwPackages),
};

// Any nonzero reserve counts as on, so 1 and 7 both write the mcKwOn text.
int writeOnOff(mcTSynthContext* ctx, uint32_t reserve) {
    return reserve != 0 ? mcPlaceToken(ctx, mcWrittenText<mcKwOn>) : mcPlaceToken(ctx, mcWrittenText<mcKwOff>);
}

// Writes one "name=value" item of the local control list, with localParmKind choosing which field
// of the record is read. The separating commas come from the mcWriteList call in writeStreamParm,
// so none may be placed here.
int writeLocalControlParm(mcTSynthContext* ctx, const mcTlocalControlParm* parm) {
    switch (parm->localParmKind) {
        case mcLocalMode: {
            if (!mcPlaceToken(ctx, mcWrittenText<mcKwMode, "=">)) return 0;
            // The keyword and "=" are already placed when the mode is looked up. A mode without a
            // keyword therefore fails with half an item written, and the output is of no use after
            // a failure.
            const mcTKeyword* mode = mcKeywordOfCode(mcKwStreamModes, parm->mode);
            return mode != nullptr ? mcPlaceToken(ctx, mcWrittenToken(*mode))
                                   : mcSynthFail(ctx, "Illegal stream mode");
        }
        case mcLocalProperty:
            return mcWritePropertyParm(ctx, &parm->property);
        case mcLocalReserveValue:
            return mcPlaceToken(ctx, mcWrittenText<mcKwReservedValue, "=">) && writeOnOff(ctx, parm->reserve);
        case mcLocalReserveGroup:
            return mcPlaceToken(ctx, mcWrittenText<mcKwReservedGroup, "=">) && writeOnOff(ctx, parm->reserve);
        default:
            return mcSynthFail(ctx, "Illegal local parm");
    }
}

// "L{" or "R{", the session descriptions back to back, "}".
int writeSdp(mcTSynthContext* ctx, const char (&open)[4], const mcTsdpContent* sdp) {
    // The type of open fixes its length at four characters: a one-letter keyword, "{", the newline
    // and the closing null. A longer keyword would not compile here. The && chain stops at the
    // first step that returns 0, so the closing brace follows only a complete content.
    return mcPlaceToken(ctx, open) && mcWriteSdpContent(ctx, sdp) && mcPlaceToken(ctx, "}");
}

// Shared by writeStreamDescriptor, for parameters inside a stream, and by writeMediaParm, for a
// parameter that stands directly in the media descriptor. Both hand over a stored pointer, so the
// record check has to come before streamParmKind is read.
int writeStreamParm(mcTSynthContext* ctx, const mcTstreamParm* parm) {
    if (!mcCheckRecord(ctx, parm)) return 0;
    switch (parm->streamParmKind) {
        case mcStreamLocal:
            return writeSdp(ctx, mcWrittenText<mcKwLocal, "{\n">, &parm->sdp);
        case mcStreamRemote:
            return writeSdp(ctx, mcWrittenText<mcKwRemote, "{\n">, &parm->sdp);
        case mcStreamLocalControl: {
            const mcTlocalControlDescriptor& lc = parm->localControl;
            // The count is checked before the opening text is placed and before any element is
            // read, since it bounds the index into lc.items. Moving the check behind mcWriteList
            // would let a bad count run past the items first.
            return mcCheckCount(ctx, lc.count, mcMaxLocalControlParms,
                                "Too many local control parameters") &&
                   mcPlaceToken(ctx, mcWrittenText<mcKwLocalControl, "{\n">) &&
                   mcWriteList(ctx, lc.count, ",",
                               [&](mcTSynthContext* c, uint32_t i) {
                                   return writeLocalControlParm(c, &lc.items[i]);
                               }) &&
                   mcPlaceToken(ctx, "}");
        }
        default:
            return mcSynthFail(ctx, "Illegal stream parm");
    }
}

int writeStreamDescriptor(mcTSynthContext* ctx, const mcTstreamDescriptor* stream) {
    // Keyword, "=", stream number and opening brace go out in one mcPlacePieces call; stream 1
    // gives the keyword followed by "=1{" and a newline. The parameters are stored as pointers,
    // and writeStreamParm checks each one itself.
    return mcCheckCount(ctx, stream->streamParmCount, mcMaxStreamParms, "Too many streamParms") &&
           mcPlacePieces(ctx, mcWrittenText<mcKwStream, "=">, mcUnsignedPiece(stream->streamId), "{\n") &&
           mcWriteList(ctx, stream->streamParmCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeStreamParm(c, stream->streamParms[i]);
                       }) &&
           mcPlaceToken(ctx, "}");
}

int writeTerminationStateParm(mcTSynthContext* ctx, const mcTterminationStateParm* parm) {
    switch (parm->stateParmKind) {
        case mcStateProperty:
            return mcWritePropertyParm(ctx, &parm->property);
        case mcStateServiceState: {
            // Only the test and out-of-service codes are compared. Every other value of
            // serviceState is written as in service, without a failure, so a newly added state
            // needs its own branch here.
            const mcTSynthToken state = parm->serviceState == mcServiceTest ? mcWrittenToken(mcKwTest)
                                        : parm->serviceState == mcServiceOutOfService
                                            ? mcWrittenToken(mcKwOutOfService)
                                            : mcWrittenToken(mcKwInService);
            return mcPlaceToken(ctx, mcWrittenText<mcKwServiceStates, "=">) && mcPlaceToken(ctx, state);
        }
        case mcStateBufferControl:
            // bufferControl is treated as a flag: any nonzero value writes the lock-step keyword,
            // zero writes the off keyword.
            return mcPlaceToken(ctx, mcWrittenText<mcKwBuffer, "=">) &&
                   (parm->bufferControl != 0 ? mcPlaceToken(ctx, mcWrittenText<mcKwLockStep>)
                                             : mcPlaceToken(ctx, mcWrittenText<mcKwOff>));
        default:
            return mcSynthFail(ctx, "Illegal termination state parm");
    }
}

int writeTerminationState(mcTSynthContext* ctx, const mcTterminationStateDescriptor* state) {
    // The order of the chain matters: the record is checked before its count is read, and the
    // count before the items are walked.
    return mcCheckRecord(ctx, state) &&
           mcCheckCount(ctx, state->count, mcMaxTerminationStateParms,
                        "Too many terminationStateParm") &&
           mcPlaceToken(ctx, mcWrittenText<mcKwTerminationState, "{\n">) &&
           mcWriteList(ctx, state->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeTerminationStateParm(c, &state->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}");
}

int writeMediaParm(mcTSynthContext* ctx, const mcTmediaParm* parm) {
    // The stream parameter and the termination state are held by pointer, and their writers begin
    // with mcCheckRecord. The stream descriptor lies inside the media parameter, so its address is
    // passed and writeStreamDescriptor makes no such check.
    switch (parm->mediaParmKind) {
        case mcMediaStreamParm:
            return writeStreamParm(ctx, parm->streamParm);
        case mcMediaStream:
            return writeStreamDescriptor(ctx, &parm->stream);
        case mcMediaTerminationState:
            return writeTerminationState(ctx, parm->terminationState);
        default:
            return mcSynthFail(ctx, "Illegal media parm");
    }
}

int writeModemType(mcTSynthContext* ctx, uint16_t type) {
    // The 16-bit type widens to the 32-bit code of the table without loss. The token is
    // dereferenced only after the null test, so a type without a row ends in the failure text.
    const mcTSynthToken* token = findToken(kModemTypes, type);
    return token != nullptr ? mcPlaceToken(ctx, *token) : mcSynthFail(ctx, "Illegal modem type");
}

// A 32-bit float as the shortest decimal that reads back as the same float,
// always with a "." (so that it reads back as a float, not an integer). The
// reader takes digits and a fraction only: a negative, infinite or NaN value
// has no spelling and is refused.
int writeFloatStatistic(mcTSynthContext* ctx, float value) {
    // The comparison is negated on purpose: NaN >= 0 is false, so this form refuses NaN along with
    // negative values, while a plain value < 0 would let NaN through. Positive infinity passes the
    // comparison and needs the second test. Minus zero passes both and is handled next.
    if (!(value >= 0.0f) || std::isinf(value)) return mcSynthFail(ctx, "Illegal statistics value");
    if (value == 0.0f) value = 0.0f;  // -0 as 0: the reader takes no sign
    // The longest fixed spelling of a float is under 50 characters.
    char text[64];
    // The end given to to_chars keeps three bytes back for the ".", "0" and null that may be added
    // below. The fixed format rules out an exponent, which would not fit the digits-and-fraction
    // form.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text - 3, value, std::chars_format::fixed);
    if (written.ec != std::errc{}) return mcSynthFail(ctx, "Illegal statistics value");
    char* end = written.ptr;
    // The shortest spelling of a whole number has no point: 3 comes out as "3" and becomes "3.0",
    // while 2.5 stays "2.5". to_chars writes no terminating null, so one is stored after the
    // optional suffix, at the final end.
    if (std::find(text, end, '.') == end) {
        *end++ = '.';
        *end++ = '0';
    }
    *end = '\0';
    return mcPlaceText(ctx, text);
}

int writeStatisticsParm(mcTSynthContext* ctx, const mcTstatisticsParm* parm) {
    // The name goes first for every kind of value, and a failure there ends the item before
    // valueKind is looked at.
    if (!mcWriteItemName(ctx, parm->packageId, parm->itemId, mcItemStatistic)) return 0;
    switch (parm->valueKind) {
        case mcStatSigned:
            // valueKind decides which member of value is read. A signed -5 gives "=-5", an
            // unsigned 7 gives "=7", and a float 2 gives "=2.0", so the float keeps a spelling
            // distinct from the integers.
            return mcPlacePieces(ctx, '=', mcSignedPiece(parm->value.signedValue));
        case mcStatUnsigned:
            return mcPlacePieces(ctx, '=', mcUnsignedPiece(parm->value.unsignedValue));
        case mcStatFloat:
            return mcPlaceToken(ctx, "=") && writeFloatStatistic(ctx, parm->value.floatValue);
        default:
            return 1;  // the name alone
    }
}

int writePackagesItem(mcTSynthContext* ctx, const mcTpackagesItem* item) {
    const char* name = mcPackageName(item->packageId);
    // The name is tested before anything is placed, so an unknown package adds no partial item.
    // With a name, version 2 is written as the name followed by "-2".
    if (name == nullptr) return mcSynthFail(ctx, "Failed translating package");
    return mcPlacePieces(ctx, mcTextToken(name), '-', mcUnsignedPiece(item->version));
}

}  // namespace

int mcWriteAmmParameter(mcTSynthContext* ctx, const mcTammParameter* parm,
                        ksTParseUtilData* config) {
    // parameterKind may be read only after this check, and it selects the one member used below.
    // config is passed on for the mux descriptor alone, whose termination IDs are written with it.
    if (!mcCheckRecord(ctx, parm)) return 0;
    switch (parm->parameterKind) {
        case mcAmmMedia:
            return mcWriteMediaDescriptor(ctx, &parm->media);
        case mcAmmModem:
            return mcWriteModemDescriptor(ctx, &parm->modem);
        case mcAmmMux:
            return mcWriteMuxDescriptor(ctx, &parm->mux, config);
        case mcAmmEvents:
            return mcWriteEventsDescriptor(ctx, &parm->events);
        case mcAmmSignals:
            return mcWriteSignalsDescriptor(ctx, &parm->signals);
        case mcAmmDigitMap:
            // The digit map is reached through a pointer, unlike the other members in this switch,
            // so it gets a record check of its own before its writer runs.
            return mcCheckRecord(ctx, parm->digitMap) &&
                   mcWriteDigitMapDescriptor(ctx, parm->digitMap);
        case mcAmmEventBuffer:
            return mcWriteEventBufferDescriptor(ctx, &parm->eventBuffer);
        case mcAmmAudit:
            return mcWriteAuditDescriptor(ctx, &parm->audit);
        default:
            return mcSynthFail(ctx, "Illegal ammParameter type");
    }
}

int mcWriteMediaDescriptor(mcTSynthContext* ctx, const mcTmediaDescriptor* media) {
    if (!mcCheckCount(ctx, media->count, mcMaxMediaParms, "Too many media parameters")) return 0;
    // An empty descriptor is the bare keyword with no braces. The statistics and packages writers
    // below follow the same rule.
    if (media->count == 0) return mcPlaceToken(ctx, mcWrittenText<mcKwMedia>) && mcEndElement(ctx);
    return mcPlaceToken(ctx, mcWrittenText<mcKwMedia, "{\n">) &&
           mcWriteList(ctx, media->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeMediaParm(c, &media->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteModemDescriptor(mcTSynthContext* ctx, const mcTmodemDescriptor* modem) {
    // Both counts are checked before the form is chosen, so a bad parameter count fails before any
    // type has been written.
    if (!mcCheckCount(ctx, modem->modemTypeCount, mcMaxModemTypes, "Too many modem types") ||
        !mcCheckCount(ctx, modem->parameterCount, mcMaxModemParameters, "Too many modem params"))
        return 0;
    // "MD=" carries one type and no properties; every other content takes the
    // bracketed list, followed by the properties in braces.
    if (modem->modemTypeCount == 1 && modem->parameterCount == 0)
        return mcPlaceToken(ctx, mcWrittenText<mcKwModem, "=">) && writeModemType(ctx, modem->modemTypes[0]) &&
               mcEndElement(ctx);
    // Reached with several types, with no type at all, or with one type that has properties. V32
    // and V34 without properties give the keyword and a bracketed "V32,V34"; V90 with one property
    // gives V90 in brackets and then the property in braces.
    if (!mcPlaceToken(ctx, mcWrittenText<mcKwModem, "[\n">) ||
        !mcWriteList(ctx, modem->modemTypeCount, ",",
                     [&](mcTSynthContext* c, uint32_t i) {
                         return writeModemType(c, modem->modemTypes[i]);
                     }) ||
        !mcPlaceToken(ctx, "]"))
        return 0;
    // Without properties the element ends at the bracket, as empty braces are not written. Each
    // path through this function that succeeds calls mcEndElement once for the descriptor itself.
    if (modem->parameterCount == 0) return mcEndElement(ctx);
    return mcPlaceToken(ctx, "{\n") &&
           mcWriteList(ctx, modem->parameterCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return mcWritePropertyParm(c, &modem->parameters[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteMuxDescriptor(mcTSynthContext* ctx, const mcTmuxDescriptor* mux,
                         ksTParseUtilData* config) {
    if (!mcCheckCount(ctx, mux->terminationIdCount, mcMaxMuxTerminationIds,
                      "Too many termination IDs") ||
        !mcPlaceToken(ctx, mcWrittenText<mcKwMux, "=">))
        return 0;
    // The search runs over the local kMuxTypes and not mcKwMuxTypes, so that the extension code is
    // found too. An unknown type fails after the keyword and "=" have been placed.
    const mcTKeyword* type = mcKeywordOfCode(kMuxTypes, mux->muxType);
    if (type == nullptr) return mcSynthFail(ctx, "Illegal mux type");
    return mcPlaceToken(ctx, mcWrittenToken(*type)) && mcPlaceToken(ctx, "{\n") &&
           mcWriteList(ctx, mux->terminationIdCount, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return mcWriteTerminationId(c, &mux->terminationIds[i], config);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteStatisticsDescriptor(mcTSynthContext* ctx, const mcTstatisticsDescriptor* stats) {
    // The count is checked even though zero is handled next, because it bounds the index into
    // stats->items in the list below.
    if (!mcCheckCount(ctx, stats->count, mcMaxStatistics, "To Many events")) return 0;
    if (stats->count == 0) return mcPlaceToken(ctx, mcWrittenText<mcKwStatistics>) && mcEndElement(ctx);
    return mcPlaceToken(ctx, mcWrittenText<mcKwStatistics, "{\n">) &&
           mcWriteList(ctx, stats->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writeStatisticsParm(c, &stats->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWritePackagesDescriptor(mcTSynthContext* ctx, const mcTpackagesDescriptor* packages) {
    if (!mcCheckCount(ctx, packages->count, mcMaxPackages, "Too much packages items")) return 0;
    if (packages->count == 0) return mcPlaceToken(ctx, mcWrittenText<mcKwPackages>) && mcEndElement(ctx);
    // Items are separated by "," from mcWriteList, so writePackagesItem places only the name and
    // version.
    return mcPlaceToken(ctx, mcWrittenText<mcKwPackages, "{\n">) &&
           mcWriteList(ctx, packages->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return writePackagesItem(c, &packages->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteAuditDescriptor(mcTSynthContext* ctx, const mcTauditDescriptor* audit) {
    // Unlike media, statistics and packages, an audit descriptor with no items still goes through
    // the braces; there is no bare-keyword form here.
    return mcCheckCount(ctx, audit->count, mcMaxAuditItems, "To Many audit items") &&
           mcPlaceToken(ctx, mcWrittenText<mcKwAudit, "{\n">) &&
           mcWriteList(ctx, audit->count, ",",
                       [&](mcTSynthContext* c, uint32_t i) {
                           return mcWriteAuditItem(c, audit->items[i]);
                       }) &&
           mcPlaceToken(ctx, "}") && mcEndElement(ctx);
}

int mcWriteAuditItem(mcTSynthContext* ctx, uint32_t item) {
    // The code is used directly as the index into kAuditItems, so the table must stay in code
    // order and mcAuditItemPackages must be the code of its last row. Code 0 picks the mux
    // keyword. The code is unsigned, so the upper bound is the only one needed.
    if (item > mcAuditItemPackages) return mcSynthFail(ctx, "Illegal audit item");
    return mcPlaceToken(ctx, kAuditItems[item]) && mcEndElement(ctx);
}

int mcWritePropertyParm(mcTSynthContext* ctx, const mcTpropertyParm* prop) {
    // Shared by local control, termination state and modem lists. mcItemProperty marks itemId as a
    // property, where writeStatisticsParm passes mcItemStatistic. The value writer follows the
    // name directly, with no "=" placed here, and the element is ended here and not by the caller.
    return mcWriteItemName(ctx, prop->packageId, prop->itemId, mcItemProperty) &&
           mcWriteParmValue(ctx, &prop->value) && mcEndElement(ctx);
}

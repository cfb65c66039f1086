// Media, stream, termination-state, modem and mux descriptors of the text
// encoding, and the readers every descriptor shares: package/item names,
// property parameters, parameter values and extension names.

#include "config/dictionary.h"
#include "model/record_pools.h"
#include "sdp/sdp_parser.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"
#include "text/parser/readers.h"

namespace {

// Letters and digits of an extension name after "X-" or "X+".
constexpr int kMaxExtensionLetters = 6;
static_assert(2 + kMaxExtensionLetters < mcExtensionNameSize);

// Package indices that give a media hint.
constexpr uint16_t kPackageAl = 7;
constexpr uint16_t kPackageRtp = 10;
constexpr uint16_t kPackageTdmc = 11;
constexpr uint16_t kPackageAtm = 14;

bool isDigit(char c) { return mcRdIs(c, MC_CC_DIGIT); }
bool isAlpha(char c) { return mcRdIs(c, MC_CC_ALPHA); }
bool isNameChar(char c) { return mcRdIs(c, MC_CC_ALPHA | MC_CC_DIGIT) || c == '_'; }

// Length of the run of name characters (letters, digits, "_") at p.
int nameLength(const char* p) {
    int n = 0;
    while (isNameChar(p[n])) ++n;
    return n;
}

// Length of the keyword the text continues with (long form first), provided
// the character after it is neither a letter nor "/"; 0 otherwise.
int delimitedKeyword(const char* p, mcTKeyword longForm, mcTKeyword shortForm) {
    const auto delimited = [&](int n) { return (isAlpha(p[n]) || p[n] == '/') ? 0 : n; };
    if (mcMatchKeyword(p, longForm) == 0) return delimited(longForm.length);
    if (mcMatchKeyword(p, shortForm) == 0) return delimited(shortForm.length);
    return 0;
}

// Integer with an optional minus sign; "." inside the digits is ignored.
int readSignedInteger(mcTParseContext* ctx, int32_t* value) {
    const bool negative = *ctx->pos == '-';
    if (negative) mcRdStep(ctx, 1);
    uint32_t magnitude = 0;
    if (!mcRdDecimal(ctx, &magnitude)) return 0;
    *value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return 1;
}

bool atSignedInteger(const char* p) { return isDigit(p[0]) || (p[0] == '-' && isDigit(p[1])); }

// Appends characters to a text value while accept(c) holds; the value holds
// at most mcParmTextSize - 1 characters in all, counting *used already there.
template <typename Accept>
int copyText(mcTParseContext* ctx, char* text, int* used, Accept accept) {
    int n = *used;
    while (accept(*ctx->pos)) {
        if (n == mcParmTextSize - 1) {
            text[n] = '\0';
            return mcRdFail(ctx, "ParmValue longer than 24");
        }
        text[n++] = *ctx->pos;
        mcRdStep(ctx, 1);
    }
    text[n] = '\0';
    *used = n;
    return 1;
}

bool isSafe(char c) { return mcRdIs(c, MC_CC_SAFE); }

// ---- parameter values ------------------------------------------------------

// Octet string: hexadecimal digit pairs up to ",", "}", a separator or the
// end of text; other characters are passed over. At most 39 octets are kept
// and a 0 octet ends the stored ones.
void readOctetString(mcTParseContext* ctx, mcTparmValue* value) {
    value->valueType = mcValueOctets;
    int stored = 0;
    bool storing = true;
    int high = -1;
    for (char c = *ctx->pos; c != '\0' && c != ',' && c != '}' && !mcRdIs(c, MC_CC_SEPARATOR);
         c = *ctx->pos) {
        if (mcRdIs(c, MC_CC_HEX)) {
            const int nibble = isDigit(c) ? c - '0' : mcFold(c) - 'A' + 10;
            if (high < 0) {
                high = nibble;
            } else {
                const uint8_t octet = static_cast<uint8_t>(high << 4 | nibble);
                high = -1;
                if (octet == 0) storing = false;
                if (storing && stored < mcParmTextSize - 1) value->octets[stored++] = octet;
            }
        }
        mcRdStep(ctx, 1);
    }
    value->octets[stored] = 0;
}

// Long string: a quoted text of printable characters into a buffer taken
// from the pool, which goes back at once when the value fails.
int readLongString(mcTParseContext* ctx, mcTparmValue* value) {
    value->valueType = mcValueText;
    value->text[0] = '\0';
    auto* buffer = static_cast<mcTparmValueLongString*>(mcCPools::Alloc(mcPoolLongString, 0));
    if (!buffer) return mcRdFail(ctx, "No more LongString buffers");
    const char* message = nullptr;
    int n = 0;
    if (*ctx->pos != '"') {
        message = "Illegal Error description";
    } else {
        buffer->text[n++] = '"';
        mcRdStep(ctx, 1);
        while (message == nullptr && mcRdIs(*ctx->pos, MC_CC_PRINT) && *ctx->pos != '"') {
            if (n == mcLongStringSize - 2) {
                message = "ParmValue longer than 256";
            } else {
                buffer->text[n++] = *ctx->pos;
                mcRdStep(ctx, 1);
            }
        }
        if (message == nullptr && *ctx->pos != '"') message = "Illegal Error description";
    }
    if (message != nullptr) {
        mcCPools::Release(mcPoolLongString, buffer, 1);
        return mcRdFail(ctx, message);
    }
    buffer->text[n++] = '"';
    buffer->text[n] = '\0';
    mcRdStep(ctx, 1);
    value->valueType = mcValueLongString;
    value->longString = buffer;
    return 1;
}

// "[" integers as a single value, a range "a:b" or a list "a,b,...", or a
// text of safe characters, then "]".
int readBracketedValue(mcTParseContext* ctx, mcTparmValue* value) {
    if (!mcExpectChar(ctx, '[', 0)) return 0;
    if (!atSignedInteger(ctx->pos)) {
        value->valueType = mcValueText;
        int n = 0;
        if (!copyText(ctx, value->text, &n, isSafe)) return 0;
        return mcExpectChar(ctx, ']', 0);
    }
    value->valueType = mcValueIntegers;
    mcTparmIntegers& ints = value->integers;
    ints.count = 0;
    if (!readSignedInteger(ctx, &ints.values[0])) return 0;
    ints.count = 1;
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos == ':') {
        value->relation = mcRelRange;
        if (!mcExpectChar(ctx, ':', 0) || !readSignedInteger(ctx, &ints.values[1])) return 0;
        ints.count = 2;
        if (!mcSkipSeparators(ctx, 0)) return 0;
    } else if (*ctx->pos == ',') {
        value->relation = mcRelList;
        while (*ctx->pos == ',') {
            if (!mcExpectChar(ctx, ',', 0)) return 0;
            if (ints.count == mcMaxParmIntegers) return mcRdFail(ctx, "Too many sub-list values");
            if (!readSignedInteger(ctx, &ints.values[ints.count])) return 0;
            ++ints.count;
            if (!mcSkipSeparators(ctx, 0)) return 0;
        }
    }
    return mcExpectChar(ctx, ']', 0);
}

// "{" alternative integers separated by "," "}".
int readAlternatives(mcTParseContext* ctx, mcTparmValue* value) {
    value->relation = mcRelEqual;
    value->valueType = mcValueIntegers;
    mcTparmIntegers& ints = value->integers;
    ints.count = 0;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (ints.count == mcMaxParmIntegers) return mcRdFail(ctx, "Too many alternatives");
        if (!readSignedInteger(ctx, &ints.values[ints.count])) return 0;
        ++ints.count;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// The value after "=".
int readEqualValue(mcTParseContext* ctx, mcTparmValue* value, int valueMode) {
    if (valueMode == mcDictOctets) {
        readOctetString(ctx, value);
        return 1;
    }
    if (valueMode == mcDictLongString) return readLongString(ctx, value);
    const char c = *ctx->pos;
    if (c == '[') return readBracketedValue(ctx, value);
    if (c == '{') return readAlternatives(ctx, value);
    if (atSignedInteger(ctx->pos)) {
        value->valueType = mcValueIntegers;
        value->integers.count = 0;
        if (!readSignedInteger(ctx, &value->integers.values[0])) return 0;
        value->integers.count = 1;
        return 1;
    }
    value->valueType = mcValueText;
    value->text[0] = '\0';
    int n = 0;
    if (c == '"') {
        value->text[n++] = '"';
        mcRdStep(ctx, 1);
        if (!copyText(ctx, value->text, &n, [](char ch) { return mcRdIs(ch, MC_CC_QUOTED); }))
            return 0;
        if (*ctx->pos != '"') return mcRdFail(ctx, "Illegal parameter value");
        if (n == mcParmTextSize - 1) return mcRdFail(ctx, "ParmValue longer than 24");
        value->text[n] = '"';
        value->text[n + 1] = '\0';
        mcRdStep(ctx, 1);
        return 1;
    }
    if (isSafe(c)) return copyText(ctx, value->text, &n, isSafe);
    return mcRdFail(ctx, "Illegal parameter value");
}

// ---- media descriptor --------------------------------------------------------

constexpr mcTRdKeyword kStreamModes[] = {
    {"INACTIVE", "IN", mcModeInactive},      {"LOOPBACK", "LB", mcModeLoopback},
    {"RECEIVEONLY", "RC", mcModeRecvOnly},   {"SENDRECEIVE", "SR", mcModeSendRecv},
    {"SENDONLY", "SO", mcModeSendOnly},
};

constexpr mcTRdKeyword kReserveKinds[] = {
    {"RESERVEDGROUP", "RG", mcLocalReserveGroup},
    {"RESERVEDVALUE", "RV", mcLocalReserveValue},
};

constexpr mcTRdKeyword kOnOff[] = {
    {nullptr, "ON", 1},
    {nullptr, "OFF", 0},
};

// One LocalControl parameter: stream mode, reserve value or group, or a
// property.
int readLocalControlParm(mcTParseContext* ctx, mcTlocalControlParm* parm, int* mediaHint) {
    const char c = mcFold(*ctx->pos);
    if (c == 'M') {
        const int n = delimitedKeyword(ctx->pos, "MODE", "MO");
        if (n) {
            parm->localParmKind = mcLocalMode;
            mcRdStep(ctx, n);
            if (!mcExpectChar(ctx, '=', 0)) return 0;
            if (!mcRdKeyword(ctx, kStreamModes, &parm->mode))
                return mcRdFail(ctx, "Illegal streamMode found");
            return mcSkipSeparators(ctx, 0);
        }
    } else if (c == 'R' && ctx->pos[nameLength(ctx->pos)] != '/') {
        if (!mcRdKeyword(ctx, kReserveKinds, &parm->localParmKind)) return mcRdFail(ctx, "Unknown token");
        if (!mcExpectChar(ctx, '=', 0)) return 0;
        if (!mcRdKeyword(ctx, kOnOff, &parm->reserve)) return mcRdFail(ctx, "Illegal Reserved value");
        return 1;
    }
    parm->localParmKind = mcLocalProperty;
    return mcReadPropertyParm(ctx, &parm->property, mediaHint);
}

// "LOCALCONTROL"/"O" { parameters }; the keyword is stepped over by the caller.
int readLocalControl(mcTParseContext* ctx, mcTlocalControlDescriptor* lc, int* mediaHint) {
    lc->count = 0;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (lc->count == mcMaxLocalControlParms)
            return mcRdFail(ctx, "Too many local control parameters");
        if (!readLocalControlParm(ctx, &lc->items[lc->count++], mediaHint)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// "LOCAL"/"L" or "REMOTE"/"R" { SDP }.
int readLocalRemote(mcTParseContext* ctx, mcTstreamParm* parm, int* mediaHint) {
    const bool remote = parm->streamParmKind == mcStreamRemote;
    const mcTKeyword longForm = remote ? mcTKeyword("REMOTE") : mcTKeyword("LOCAL");
    if (mcMatchKeyword(ctx->pos, longForm) == 0) {
        mcRdStep(ctx, longForm.length);
    } else if (mcFold(*ctx->pos) == longForm.text[0]) {
        mcRdStep(ctx, 1);
    } else {
        return mcRdFail(ctx, "Illegal stream token");
    }
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    parm->sdp.sessionCount = 0;
    if (!mcSdpReadDescriptorContent(ctx, &parm->sdp)) return 0;
    if (parm->sdp.sessionCount > 0) {
        const uint32_t net = parm->sdp.sessions[0].connection.networkType;
        if (net == mcSdpNetIN) *mediaHint = mcMediaHintIp;
        else if (net == mcSdpNetATM) *mediaHint = mcMediaHintAtm;
    }
    return mcExpectChar(ctx, '}', 0);
}

int readStreamParmBody(mcTParseContext* ctx, mcTstreamParm* parm, int* mediaHint) {
    const char c = mcFold(*ctx->pos);
    int keyword = 0;
    if (c == 'O') keyword = 1;
    else if (mcMatchKeyword(ctx->pos, "LOCALCONTROL") == 0) keyword = 12;
    if (keyword) {
        parm->streamParmKind = mcStreamLocalControl;
        mcRdStep(ctx, keyword);
        return readLocalControl(ctx, &parm->localControl, mediaHint);
    }
    parm->streamParmKind = c == 'R' ? mcStreamRemote : mcStreamLocal;
    return readLocalRemote(ctx, parm, mediaHint);
}

// A stream parm in a record taken from the pool; *slot receives it only when
// it was read, otherwise it goes back at once.
int readStreamParm(mcTParseContext* ctx, mcTstreamParm** slot, int* mediaHint) {
    auto* parm = static_cast<mcTstreamParm*>(mcCPools::Alloc(mcPoolStreamParm, 0));
    if (!parm) return mcRdFail(ctx, "No more streamParm buffers");
    if (!readStreamParmBody(ctx, parm, mediaHint)) {
        mcCPools::Release(mcPoolStreamParm, parm, 1);
        return 0;
    }
    *slot = parm;
    return 1;
}

// "STREAM"/"ST" = id { stream parms }.
int readStreamDescriptor(mcTParseContext* ctx, mcTstreamDescriptor* stream, int* mediaHint) {
    stream->streamParmCount = 0;
    if (mcMatchKeyword(ctx->pos, "STREAM") == 0) mcRdStep(ctx, 6);
    else if (mcFold(ctx->pos[1]) == 'T') mcRdStep(ctx, 2);
    else return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '=', 0) || !mcRdDecimal(ctx, &stream->streamId) ||
        !mcExpectChar(ctx, '{', 0))
        return 0;
    for (;;) {
        if (stream->streamParmCount == mcMaxStreamParms) return mcRdFail(ctx, "Too many streamParms");
        if (!readStreamParm(ctx, &stream->streamParms[stream->streamParmCount], mediaHint)) return 0;
        ++stream->streamParmCount;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

constexpr mcTRdKeyword kBufferControls[] = {
    {"LOCKSTEP", nullptr, mcBufferLockstep},
    {"OFF", nullptr, mcBufferOff},
    {nullptr, "SP", mcBufferLockstep},
};

constexpr mcTRdKeyword kServiceStates[] = {
    {"INSERVICE", "IV", mcServiceInService},
    {"OUTOFSERVICE", "OS", mcServiceOutOfService},
    {"TEST", "TE", mcServiceTest},
};

// One termination-state parameter: event-buffer control, service state or
// a property.
int readTerminationStateParm(mcTParseContext* ctx, mcTterminationStateParm* parm, int* mediaHint) {
    const char c = mcFold(*ctx->pos);
    int n = 0;
    if (c == 'B') n = delimitedKeyword(ctx->pos, "BUFFER", "BF");
    else if (c == 'S') n = delimitedKeyword(ctx->pos, "SERVICESTATES", "SI");
    if (!n) {
        parm->stateParmKind = mcStateProperty;
        return mcReadPropertyParm(ctx, &parm->property, mediaHint);
    }
    mcRdStep(ctx, n);
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (c == 'B') {
        parm->stateParmKind = mcStateBufferControl;
        if (!mcRdKeyword(ctx, kBufferControls, &parm->bufferControl))
            return mcRdFail(ctx, "Unknown eventBufferControl token");
    } else {
        parm->stateParmKind = mcStateServiceState;
        if (!mcRdKeyword(ctx, kServiceStates, &parm->serviceState))
            return mcRdFail(ctx, "UnKnown ServiceState");
    }
    return mcSkipSeparators(ctx, 0);
}

// "TERMINATIONSTATE"/"TS" { parameters }.
int readTerminationState(mcTParseContext* ctx, mcTterminationStateDescriptor* ts, int* mediaHint) {
    ts->count = 0;
    if (mcMatchKeyword(ctx->pos, "TERMINATIONSTATE") == 0) mcRdStep(ctx, 16);
    else if (mcFold(ctx->pos[1]) == 'S') mcRdStep(ctx, 2);
    else return mcRdFail(ctx, "Unknown token");
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (ts->count == mcMaxTerminationStateParms)
            return mcRdFail(ctx, "Too many terminationStateParm");
        if (!readTerminationStateParm(ctx, &ts->items[ts->count++], mediaHint)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

// One media parm appended to the descriptor. Pooled records are attached
// before they are read, except a default-stream parm, which is attached only
// once read.
int readMediaParm(mcTParseContext* ctx, mcTmediaDescriptor* media, int* mediaHint) {
    mcTmediaParm* mp = &media->items[media->count];
    switch (mcFold(*ctx->pos)) {
    case 'S':
        mp->mediaParmKind = mcMediaStream;
        mp->stream.streamParmCount = 0;
        ++media->count;
        return readStreamDescriptor(ctx, &mp->stream, mediaHint);
    case 'T': {
        auto* ts = static_cast<mcTterminationStateDescriptor*>(mcCPools::Alloc(mcPoolTerminationState, 0));
        if (!ts) return mcRdFail(ctx, "No more TerminationState buffers");
        ts->count = 0;
        mp->mediaParmKind = mcMediaTerminationState;
        mp->terminationState = ts;
        ++media->count;
        return readTerminationState(ctx, ts, mediaHint);
    }
    default:
        mp->mediaParmKind = mcMediaStreamParm;
        if (!readStreamParm(ctx, &mp->streamParm, mediaHint)) return 0;
        ++media->count;
        return 1;
    }
}

// ---- modem and mux ------------------------------------------------------------

int readModemType(mcTParseContext* ctx, uint16_t* type) {
    const char* p = ctx->pos;
    const char c = mcFold(p[0]);
    int n = 0;
    if (c == 'S') {
        if (mcFold(p[1]) == 'N') n = 2;
        else if (mcMatchKeyword(p, "SYNCHISDN") == 0) n = 9;
        *type = mcModemSynchIsdn;
    } else if (c == 'V' && isDigit(p[1]) && isDigit(p[2])) {
        const bool bis = mcFold(p[3]) == 'B';
        n = 3;
        switch ((p[1] - '0') * 10 + (p[2] - '0')) {
        case 18: *type = mcModemV18; break;
        case 22: *type = bis ? mcModemV22bis : mcModemV22; n += bis; break;
        case 32: *type = bis ? mcModemV32bis : mcModemV32; n += bis; break;
        case 34: *type = mcModemV34; break;
        case 90: *type = mcModemV90; break;
        case 91: *type = mcModemV91; break;
        default: n = 0;
        }
    } else if (c == 'X') {
        char name[mcExtensionNameSize];
        if (!mcReadExtensionName(ctx, name)) return 0;
        *type = mcModemExtension;
        return mcSkipSeparators(ctx, 0);
    }
    if (!n) return mcRdFail(ctx, "Unknown token");
    mcRdStep(ctx, n);
    return mcSkipSeparators(ctx, 0);
}

constexpr mcTRdKeyword kMuxTypes[] = {
    {"H221", nullptr, mcMuxH221},
    {"H223", nullptr, mcMuxH223},
    {"H226", nullptr, mcMuxH226},
    {"V76", nullptr, mcMuxV76},
};

}  // namespace

// ---- shared readers ------------------------------------------------------------

int mcReadPkgdName(mcTParseContext* ctx, int itemKind, uint16_t* packageId, uint16_t* itemId) {
    if (*ctx->pos == '*') {
        *packageId = mcDictAll;
        mcRdStep(ctx, 1);
        if (*ctx->pos != '/') return mcRdFail(ctx, "Missing SLASH in PckgName");
    } else {
        const int n = nameLength(ctx->pos);
        if (ctx->pos[n] != '/') {
            mcRdStep(ctx, n);
            return mcRdFail(ctx, "Missing SLASH in PckgName");
        }
        ctx->pos[n] = '\0';
        mcGetPackageInd(ctx->pos, packageId, mcDictModeText);
        ctx->pos[n] = '/';
        mcRdStep(ctx, n);
    }
    mcRdStep(ctx, 1);
    if (*ctx->pos == '*') {
        *itemId = mcDictAll;
        mcRdStep(ctx, 1);
    } else {
        if (!isAlpha(*ctx->pos)) return mcRdFail(ctx, "Item name should start with alpha letter");
        const int n = nameLength(ctx->pos);
        const char saved = ctx->pos[n];
        ctx->pos[n] = '\0';
        const int found = *packageId != mcDictUnknown &&
                          mcGetItemInd(*packageId, ctx->pos, itemKind, itemId, nullptr, mcDictModeText);
        ctx->pos[n] = saved;
        if (!found) *packageId = *itemId = mcDictUnknown;
        mcRdStep(ctx, n);
    }
    return mcSkipSeparators(ctx, 0);
}

int mcReadPropertyParm(mcTParseContext* ctx, mcTpropertyParm* prop, int* mediaHint) {
    if (!mcReadPkgdName(ctx, mcItemProperty, &prop->packageId, &prop->itemId)) return 0;
    if (mediaHint) {
        switch (prop->packageId) {
        case kPackageAl:
        case kPackageTdmc: *mediaHint = mcMediaHintTdm; break;
        case kPackageRtp: *mediaHint = mcMediaHintIp; break;
        case kPackageAtm: *mediaHint = mcMediaHintAtm; break;
        default: break;
        }
    }
    return mcReadParmValue(ctx, &prop->value, 0);
}

int mcReadParmValue(mcTParseContext* ctx, mcTparmValue* value, int valueMode) {
    value->valueType = 0;  // never a long string until one is stored
    if (!mcSkipSeparators(ctx, 0)) return 0;
    uint32_t relation;
    switch (*ctx->pos) {
    case '=':
        value->relation = mcRelEqual;
        if (!mcExpectChar(ctx, '=', 0)) return 0;
        return readEqualValue(ctx, value, valueMode);
    case '>': relation = mcRelGreater; break;
    case '<': relation = mcRelLess; break;
    case '#': relation = mcRelNotEqual; break;
    default: return mcRdFail(ctx, "Illegal parmValue");
    }
    value->relation = relation;
    value->valueType = mcValueIntegers;
    value->integers.count = 0;
    mcRdStep(ctx, 1);
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (isDigit(*ctx->pos)) {
        uint32_t v = 0;
        while (isDigit(*ctx->pos)) {
            v = v * 10u + static_cast<uint32_t>(*ctx->pos - '0');
            mcRdStep(ctx, 1);
        }
        value->integers.values[0] = static_cast<int32_t>(v);
        value->integers.count = 1;
    }
    return 1;
}

int mcReadExtensionName(mcTParseContext* ctx, char* name) {
    const char* p = ctx->pos;
    if (mcFold(p[0]) != 'X' || (p[1] != '-' && p[1] != '+'))
        return mcRdFail(ctx, "Illegal ExtensionParameter");
    name[0] = 'X';
    name[1] = p[1];
    mcRdStep(ctx, 2);
    int n = 2;
    name[n] = '\0';
    while (mcRdIs(*ctx->pos, MC_CC_ALPHA | MC_CC_DIGIT)) {
        if (n == 2 + kMaxExtensionLetters) return mcRdFail(ctx, "ExtensionParameter longer than 6");
        name[n++] = *ctx->pos;
        name[n] = '\0';
        mcRdStep(ctx, 1);
    }
    return 1;
}

// ---- media, modem and mux -------------------------------------------------------

int mcReadMediaDescriptor(mcTParseContext* ctx, mcTmediaDescriptor* media, int keywordRead,
                          int* mediaHint) {
    media->count = 0;
    int scratchHint = mcMediaHintNone;
    if (!mediaHint) mediaHint = &scratchHint;
    if (!keywordRead) {
        if (mcMatchKeyword(ctx->pos, "MEDIA") == 0) mcRdStep(ctx, 5);
        else if (mcFold(*ctx->pos) == 'M') mcRdStep(ctx, 1);
        else return mcRdFail(ctx, "Unknown token");
    }
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (media->count == mcMaxMediaParms) return mcRdFail(ctx, "Too many media parameters");
        if (!readMediaParm(ctx, media, mediaHint)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int mcReadModemDescriptor(mcTParseContext* ctx, mcTmodemDescriptor* modem, int keywordRead) {
    modem->modemTypeCount = 0;
    modem->parameterCount = 0;
    if (!keywordRead) {
        if (mcMatchKeyword(ctx->pos, "MODEM") == 0) mcRdStep(ctx, 5);
        else if (mcFold(*ctx->pos) == 'M' && mcFold(ctx->pos[1]) == 'D') mcRdStep(ctx, 2);
        else return mcRdFail(ctx, "Unknown token");
    }
    if (!mcSkipSeparators(ctx, 0)) return 0;
    if (*ctx->pos == '=') {
        if (!mcExpectChar(ctx, '=', 0) || !readModemType(ctx, &modem->modemTypes[0])) return 0;
        modem->modemTypeCount = 1;
        return 1;
    }
    if (*ctx->pos != '[') return mcRdFail(ctx, "Unexpected delimiter in modemDescriptor");
    if (!mcExpectChar(ctx, '[', 0)) return 0;
    for (;;) {
        if (modem->modemTypeCount == mcMaxModemTypes) return mcRdFail(ctx, "Too many modem types");
        if (!readModemType(ctx, &modem->modemTypes[modem->modemTypeCount])) return 0;
        ++modem->modemTypeCount;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    if (!mcExpectChar(ctx, ']', 0)) return 0;
    if (*ctx->pos != '{') return 1;
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    int hint = mcMediaHintNone;
    for (;;) {
        if (modem->parameterCount == mcMaxModemParameters) return mcRdFail(ctx, "Too many modem params");
        if (!mcReadPropertyParm(ctx, &modem->parameters[modem->parameterCount++], &hint)) return 0;
        if (!mcSkipSeparators(ctx, 0)) return 0;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

int mcReadMuxDescriptor(mcTParseContext* ctx, mcTmuxDescriptor* mux, int keywordRead) {
    mux->terminationIdCount = 0;
    if (!keywordRead) {
        if (mcMatchKeyword(ctx->pos, "MUX") == 0) mcRdStep(ctx, 3);
        else if (mcFold(*ctx->pos) == 'M' && mcFold(ctx->pos[1]) == 'X') mcRdStep(ctx, 2);
        else return mcRdFail(ctx, "Unknown token");
    }
    if (!mcExpectChar(ctx, '=', 0)) return 0;
    if (mcRdKeyword(ctx, kMuxTypes, &mux->muxType)) {
        if (!mcSkipSeparators(ctx, 0)) return 0;
    } else {
        char name[mcExtensionNameSize];
        if (!mcReadExtensionName(ctx, name)) return 0;
        mux->muxType = mcMuxExtension;
    }
    if (!mcExpectChar(ctx, '{', 0)) return 0;
    for (;;) {
        if (mux->terminationIdCount == mcMaxMuxTerminationIds)
            return mcRdFail(ctx, "Too many termination IDs");
        if (!mcReadTerminationId(ctx, &mux->terminationIds[mux->terminationIdCount])) return 0;
        ++mux->terminationIdCount;
        if (*ctx->pos != ',') break;
        if (!mcExpectChar(ctx, ',', 0)) return 0;
    }
    return mcExpectChar(ctx, '}', 0);
}

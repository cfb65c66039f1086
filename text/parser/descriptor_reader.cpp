// Media, stream, termination-state, modem and mux descriptors of the text
// encoding, and the readers every descriptor shares: package/item names,
// property parameters, parameter values and extension names.

#include "codec/records.h"
#include "config/dictionary.h"
#include "model/record_pools.h"
#include "sdp/sdp_parser.h"
#include "text/keywords.h"
#include "text/parser/descriptor_readers.h"
#include "text/parser/reader_support.h"
#include "text/parser/readers.h"

namespace {

// Letters and digits of an extension name after "X-" or "X+".
constexpr int kMaxExtensionLetters = 6;
// The longest name takes two characters of prefix and six letters, so its terminator lands at
// index 8. The buffer must have at least nine bytes.
static_assert(2 + kMaxExtensionLetters < mcExtensionNameSize);

// Package indices that give a media hint.
constexpr uint16_t kPackageAl = 7;
// These values are compared with the package index that the dictionary lookup yields, so they have
// to follow the dictionary's numbering.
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
int delimitedKeyword(const char* p, const mcTKeyword& keyword) {
    // A "/" marks the word as a package name, and a further letter makes it a different word. In
    // both cases 0 sends the caller on to the property reader: "mode/x" is a property, "mode=" the
    // stream mode.
    const auto delimited = [&](int n) { return (isAlpha(p[n]) || p[n] == '/') ? 0 : n; };
    // If the long form matches but is not delimited, 0 is returned at once and the short form is
    // not tried.
    if (const int n = mcLongFormAt(p, keyword)) return delimited(n);
    if (const int n = mcShortFormAt(p, keyword)) return delimited(n);
    return 0;
}

// Integer with an optional minus sign at p, which is at a digit or at "-"
// and a digit, within the 32 signed bits of the record: the position after
// it, or null when it is beyond them.
char* takeSignedInteger(char* p, int32_t* value) {
    const bool negative = *p == '-';
    uint32_t magnitude = 0;
    if (negative) {
        // A negative number may be one larger in size than a positive one. The limit 0x80000000
        // lets -2147483648 through and stops -2147483649.
        if (!(p = mcTakeBoundedDecimalFrom<uint32_t, 0x80000000u>(p + 1, &magnitude))) return nullptr;
        *value = static_cast<int32_t>(0u - magnitude);
        // The sign is applied by unsigned subtraction, which cannot overflow: 0 - 5 gives
        // 0xFFFFFFFB, read back as -5, and 0 - 0x80000000 gives 0x80000000, the smallest value.
        return p;
    }
    return mcTakeBoundedDecimalFrom<int32_t>(p, value);
}

// A lone "-" is no integer. The second character is read only behind a minus sign, so the test
// never looks past the end of the text.
bool atSignedInteger(const char* p) { return isDigit(p[0]) || (p[0] == '-' && isDigit(p[1])); }

// takeSignedInteger with its reports: "Non-digit value" when p is at no
// integer, mcNumberOutOfRange at its start (the sign included) when it is
// beyond the record's 32 signed bits.
char* readSignedInteger(mcTParseContext* ctx, char* p, int32_t* value) {
    // When a minus sign is there but no digit follows, the report points at the character after
    // the sign, which is the one that is wrong.
    if (!atSignedInteger(p)) return mcFailAt(ctx, *p == '-' ? p + 1 : p, "Non-digit value");
    char* const end = takeSignedInteger(p, value);
    return end != nullptr ? end : mcFailAt(ctx, p, mcNumberOutOfRange);
}

// True when the digits at p (after an optional "-") are followed by a ".".
bool integerHasDot(const char* p) {
    // The digits are only stepped over and never converted, so this also answers for numbers too
    // large for the record.
    if (*p == '-') ++p;
    while (isDigit(*p)) ++p;
    return *p == '.';
}

// Appends the characters at p to a text value while accept(c) holds; the
// value holds at most mcParmTextSize - 1 characters in all, counting *used
// already there. Returns the position after them.
template <typename Accept>
char* copyText(mcTParseContext* ctx, char* p, char* text, int* used, Accept accept) {
    // Copying goes on behind the characters already stored, such as an opening quote, and these
    // count towards the limit. The accept function must refuse the end of the text, since nothing
    // else here checks for it.
    int n = *used;
    while (accept(*p)) {
        // The test comes before the store and keeps the last byte for the terminator. A value that
        // just fits is accepted, and one more character fails with the text still terminated.
        if (n == mcParmTextSize - 1) {
            text[n] = '\0';
            return mcFailAt(ctx, p, "ParmValue longer than 24");
        }
        text[n++] = *p++;
    }
    // The new length is handed back only on success; after a failure the caller's count is
    // unchanged.
    text[n] = '\0';
    *used = n;
    return p;
}

bool isSafe(char c) { return mcRdIs(c, MC_CC_SAFE); }

// ---- parameter values ------------------------------------------------------

// Octet string: hexadecimal digit pairs up to ",", "}", a separator or the
// end of text; other characters are passed over. At most 39 octets are kept
// and a 0 octet ends the stored ones. Never fails.
char* readOctetString(char* p, mcTparmValue* value) {
    value->valueType = mcValueOctets;
    int stored = 0;
    bool storing = true;
    // A value of -1 means that no first digit is waiting. Characters that are not hexadecimal
    // leave it alone, so the two digits of a pair may stand apart.
    int high = -1;
    for (char c = *p; c != '\0' && c != ',' && c != '}' && !mcRdIs(c, MC_CC_SEPARATOR); c = *++p) {
        if (mcRdIs(c, MC_CC_HEX)) {
            const int nibble = isDigit(c) ? c - '0' : mcFold(c) - 'A' + 10;
            if (high < 0) {
                high = nibble;
            } else {
                // The first digit of a pair is the upper half: "4F" gives 4 and 15, which make
                // 0x4F, or 79.
                const uint8_t octet = static_cast<uint8_t>(high << 4 | nibble);
                high = -1;
                // The stored octets end at a 0, so nothing after one can be kept: "01000203"
                // stores just 01. The loop still runs on, because p has to reach the delimiter
                // whatever is stored.
                if (octet == 0) storing = false;
                if (storing && stored < mcParmTextSize - 1) value->octets[stored++] = octet;
            }
        }
    }
    value->octets[stored] = 0;
    return p;
}

// Long string: a quoted text of printable characters into a buffer taken
// from the pool, which goes back at once when the value fails.
char* readLongString(mcTParseContext* ctx, char* p, mcTparmValue* value) {
    // The value counts as an empty text until the buffer is filled and attached. It never claims
    // to be a long string while its pointer is unset.
    value->valueType = mcValueText;
    value->text[0] = '\0';
    auto* buffer = mcTakeRecordAt<mcTparmValueLongString>(ctx, p, "No more LongString buffers");
    if (!buffer) return nullptr;
    // Failures are collected here and not returned on the spot, so that the buffer is given back
    // in a single place.
    const char* message = nullptr;
    int n = 0;
    if (*p != '"') {
        message = "Illegal Error description";
    } else {
        buffer->text[n++] = '"';
        ++p;
        while (message == nullptr && mcRdIs(*p, MC_CC_PRINT) && *p != '"') {
            // Two bytes stay reserved, one for the closing quote and one for the terminator. At
            // the limit the message ends the loop without moving p, so the report points at the
            // first character that does not fit.
            if (n == mcLongStringSize - 2) message = "ParmValue longer than 256";
            else buffer->text[n++] = *p++;
        }
        // The loop also stops at a character that is not printable or at the end of the text; both
        // mean that the closing quote is missing.
        if (message == nullptr && *p != '"') message = "Illegal Error description";
    }
    if (message != nullptr) {
        mcGiveBackRecord(buffer);
        return mcFailAt(ctx, p, message);
    }
    buffer->text[n++] = '"';
    buffer->text[n] = '\0';
    value->valueType = mcValueLongString;
    value->longString = buffer;
    // p is still at the closing quote, which is stepped over here.
    return p + 1;
}

// "[" integers as a single value, a range "a:b" or a list "a,b,...", or a
// text of safe characters, then "]".
char* readBracketedValue(mcTParseContext* ctx, char* p, mcTparmValue* value) {
    if (!(p = mcExpectCharFrom(ctx, p, '[', 0))) return nullptr;
    // The first character decides between integers and text. Once an integer is seen, the rest
    // must be integers too: in "[5,abc]" the "a" fails and does not turn the value into a text.
    if (!atSignedInteger(p)) {
        value->valueType = mcValueText;
        int n = 0;
        if (!(p = copyText(ctx, p, value->text, &n, isSafe))) return nullptr;
        // "[]" holds no value: the record would keep an empty text.
        if (n == 0) return mcFailAt(ctx, p, "Illegal parameter value");
        return mcExpectCharFrom(ctx, p, ']', 0);
    }
    // The relation tells the forms apart. "[4]" keeps the equal relation set by the caller with
    // one value, "[1:5]" becomes a range with the values 1 and 5, and "[1,2,7]" a list of three.
    value->valueType = mcValueIntegers;
    mcTparmIntegers& ints = value->integers;
    ints.count = 0;
    if (!(p = readSignedInteger(ctx, p, &ints.values[0]))) return nullptr;
    // The count goes up only after a value was read, so it never covers a number that failed.
    ints.count = 1;
    // Separators are skipped before each look at the next character; otherwise a blank in "[1 :5]"
    // would hide the colon.
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p == ':') {
        value->relation = mcRelRange;
        if (!(p = mcExpectCharFrom(ctx, p, ':', 0)) ||
            !(p = readSignedInteger(ctx, p, &ints.values[1])))
            return nullptr;
        ints.count = 2;
        if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    } else if (*p == ',') {
        value->relation = mcRelList;
        while (*p == ',') {
            if (!(p = mcExpectCharFrom(ctx, p, ',', 0))) return nullptr;
            // The limit is tested after the comma and before the next number, so a list that is
            // exactly full still passes.
            if (ints.count == mcMaxParmIntegers)
                return mcFailAt(ctx, p, "Too many sub-list values");
            if (!(p = readSignedInteger(ctx, p, &ints.values[ints.count]))) return nullptr;
            ++ints.count;
            if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
        }
    }
    return mcExpectCharFrom(ctx, p, ']', 0);
}

// "{" alternative integers separated by "," "}".
char* readAlternatives(mcTParseContext* ctx, char* p, mcTparmValue* value) {
    // "{1,2}" and "[1,2]" store the same integers and count. Only the relation, equal here and
    // list there, shows which of them was written.
    value->relation = mcRelEqual;
    value->valueType = mcValueIntegers;
    mcTparmIntegers& ints = value->integers;
    ints.count = 0;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (ints.count == mcMaxParmIntegers) return mcFailAt(ctx, q, "Too many alternatives");
        if (!(q = readSignedInteger(ctx, q, &ints.values[ints.count]))) return nullptr;
        ++ints.count;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// The value after "=".
char* readEqualValue(mcTParseContext* ctx, char* p, mcTparmValue* value, int valueMode) {
    // These two modes are settled before the text is looked at, so a "[" or "{" at the start of
    // such a value does not open a list.
    if (valueMode == mcDictOctets) return readOctetString(p, value);
    if (valueMode == mcDictLongString) return readLongString(ctx, p, value);
    const char c = *p;
    if (c == '[') return readBracketedValue(ctx, p, value);
    if (c == '{') return readAlternatives(ctx, p, value);
    // Digits are an integer unless the dictionary types the item as a string
    // or a "." follows them; then they are text, as written.
    if (atSignedInteger(p) && valueMode != mcDictString) {
        value->valueType = mcValueIntegers;
        value->integers.count = 0;
        // The number is tried first and checked afterwards. "12" ends without a dot and is stored
        // as an integer. "1.5" stops at the dot and goes on below as a text.
        char* const end = takeSignedInteger(p, &value->integers.values[0]);
        if (end != nullptr && *end != '.') {
            value->integers.count = 1;
            return end;
        }
        // Reaching this point means either a dot behind the number or a number that is too large.
        // "99999999999" has no dot and is out of range, while "99999999999.5" is a text like
        // "1.5".
        if (!integerHasDot(p)) return mcFailAt(ctx, p, mcNumberOutOfRange);
    }
    value->valueType = mcValueText;
    value->text[0] = '\0';
    int n = 0;
    // Both quotes are kept as part of the stored text, so they use up room in it.
    if (c == '"') {
        value->text[n++] = '"';
        if (!(p = copyText(ctx, p + 1, value->text, &n,
                           [](char ch) { return mcRdIs(ch, MC_CC_QUOTED); })))
            return nullptr;
        if (*p != '"') return mcFailAt(ctx, p, "Illegal parameter value");
        // copyText leaves room for a terminator only. The closing quote needs one byte more, and
        // without this test the terminator would be written behind the end of the text.
        if (n == mcParmTextSize - 1) return mcFailAt(ctx, p, "ParmValue longer than 24");
        value->text[n] = '"';
        value->text[n + 1] = '\0';
        return p + 1;
    }
    if (isSafe(c)) return copyText(ctx, p, value->text, &n, isSafe);
    return mcFailAt(ctx, p, "Illegal parameter value");
}

// ---- media descriptor --------------------------------------------------------

constexpr mcTKeyword kReserveKinds[] = {mcKwReservedGroup, mcKwReservedValue};

constexpr mcTKeyword kOnOff[] = {mcKwOn, mcKwOff};

// One LocalControl parameter: stream mode, reserve value or group, or a
// property.
char* readLocalControlParm(mcTParseContext* ctx, char* p, mcTlocalControlParm* parm,
                           int* mediaHint) {
    // A parameter may also be a property whose package name starts with "M" or "R", so the letter
    // alone settles nothing. In "rtp/x" the name run is followed by "/", which makes it a
    // property, while "RV=" goes to the reserve table.
    const char c = mcFold(*p);
    if (c == 'M') {
        const int n = delimitedKeyword(p, mcKwMode);
        if (n) {
            parm->localParmKind = mcLocalMode;
            if (!(p = mcExpectCharFrom(ctx, p + n, '=', 0)) ||
                !(p = mcReadTableKeywordFrom(ctx, p, mcKwStreamModes, &parm->mode,
                                             "Illegal streamMode found")))
                return nullptr;
            return mcSkipSeparatorsFrom(ctx, p, 0);
        }
    } else if (c == 'R' && p[nameLength(p)] != '/') {
        // The lookup writes the matching kind straight into localParmKind, so no further choice
        // between group and value is needed.
        if (!(p = mcReadTableKeywordFrom(ctx, p, kReserveKinds, &parm->localParmKind,
                                         "Unknown token")) ||
            !(p = mcExpectCharFrom(ctx, p, '=', 0)))
            return nullptr;
        return mcReadTableKeywordFrom(ctx, p, kOnOff, &parm->reserve, "Illegal Reserved value");
    }
    parm->localParmKind = mcLocalProperty;
    return mcReadPropertyParmFrom(ctx, p, &parm->property, mediaHint);
}

// "LOCALCONTROL"/"O" { parameters }; the keyword is stepped over by the caller.
char* readLocalControl(mcTParseContext* ctx, char* p, mcTlocalControlDescriptor* lc,
                       int* mediaHint) {
    lc->count = 0;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        // The limit has to be tested first, because the count is raised in the same expression
        // that hands out the slot.
        if (lc->count == mcMaxLocalControlParms)
            return mcFailAt(ctx, q, "Too many local control parameters");
        if (!(q = readLocalControlParm(ctx, q, &lc->items[lc->count++], mediaHint))) return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// "LOCAL"/"L" or "REMOTE"/"R" { SDP }.
char* readLocalRemote(mcTParseContext* ctx, char* p, mcTstreamParm* parm, int* mediaHint) {
    // The caller must have set streamParmKind, since it decides which keyword is demanded.
    // readStreamParmBody picks remote for an "R" and local for all other letters, so unknown words
    // are caught by the keyword test here.
    const bool remote = parm->streamParmKind == mcStreamRemote;
    const int n = remote ? mcKeywordAt(p, mcKwRemote) : mcKeywordAt(p, mcKwLocal);
    if (n == 0) return mcFailAt(ctx, p, "Illegal stream token");
    if (!(p = mcExpectCharFrom(ctx, p + n, '{', 0))) return nullptr;
    // Cleared before the SDP reader runs, because the count is used below to decide whether there
    // is a first session.
    parm->sdp.sessionCount = 0;
    if (!(p = mcSdpReadDescriptorContentFrom(ctx, p, &parm->sdp))) return nullptr;
    if (parm->sdp.sessionCount > 0) {
        // Only the first session's connection is used. Network types other than these two leave an
        // earlier hint as it was.
        const uint32_t net = parm->sdp.sessions[0].connection.networkType;
        if (net == mcSdpNetIN) *mediaHint = mcMediaHintIp;
        else if (net == mcSdpNetATM) *mediaHint = mcMediaHintAtm;
    }
    return mcExpectCharFrom(ctx, p, '}', 0);
}

char* readStreamParmBody(mcTParseContext* ctx, char* p, mcTstreamParm* parm, int* mediaHint) {
    const char c = mcFold(*p);
    // The long form of local control must be ruled out before the text is taken as "LOCAL",
    // because it begins with the same five letters.
    int keyword = 0;
    if (c == 'O') keyword = mcKwLocalControl.shortLength;
    else keyword = mcLongFormAt(p, mcKwLocalControl);
    if (keyword) {
        parm->streamParmKind = mcStreamLocalControl;
        return readLocalControl(ctx, p + keyword, &parm->localControl, mediaHint);
    }
    parm->streamParmKind = c == 'R' ? mcStreamRemote : mcStreamLocal;
    return readLocalRemote(ctx, p, parm, mediaHint);
}

// A stream parm in a record taken from the pool; *slot receives it only when
// it was read, otherwise it goes back at once.
char* readStreamParm(mcTParseContext* ctx, char* p, mcTstreamParm** slot, int* mediaHint) {
    auto* parm = mcTakeRecordAt<mcTstreamParm>(ctx, p, "No more streamParm buffers");
    if (!parm) return nullptr;
    if (!(p = readStreamParmBody(ctx, p, parm, mediaHint))) {
        mcGiveBackRecord(parm);
        return nullptr;
    }
    *slot = parm;
    return p;
}

// "STREAM"/"ST" = id { stream parms }.
char* readStreamDescriptor(mcTParseContext* ctx, char* p, mcTstreamDescriptor* stream,
                           int* mediaHint) {
    stream->streamParmCount = 0;
    // The keyword is checked although the caller saw the letter "S", since that letter alone sent
    // it here.
    const int n = mcKeywordSeenAt(p, mcKwStream);
    if (n == 0) return mcFailAt(ctx, p, "Unknown token");
    if (!(p = mcReadStreamNumberFrom(ctx, p + n, &stream->streamId)) ||
        !(p = mcExpectCharFrom(ctx, p, '{', 0)))
        return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (stream->streamParmCount == mcMaxStreamParms)
            return mcFailAt(ctx, q, "Too many streamParms");
        if (!(q = readStreamParm(ctx, q, &stream->streamParms[stream->streamParmCount], mediaHint)))
            return nullptr;
        // readStreamParm leaves the slot unset when it fails. Raising the count earlier would make
        // it cover a pointer that was never stored.
        ++stream->streamParmCount;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// "Off" is listed with a value of its own: the one built into mcKwOff serves the reserve
// parameters in kOnOff, while here the record needs mcBufferOff.
constexpr mcTKeyword kBufferControls[] = {mcKwLockStep, {mcKwOff, mcBufferOff}};

constexpr mcTKeyword kServiceStates[] = {mcKwInService, mcKwOutOfService, mcKwTest};

// One termination-state parameter: event-buffer control, service state or
// a property.
char* readTerminationStateParm(mcTParseContext* ctx, char* p, mcTterminationStateParm* parm,
                               int* mediaHint) {
    const char c = mcFold(*p);
    int n = 0;
    // delimitedKeyword gives 0 for a package name that begins like one of these keywords, and the
    // parameter is then read as a property.
    if (c == 'B') n = delimitedKeyword(p, mcKwBuffer);
    else if (c == 'S') n = delimitedKeyword(p, mcKwServiceStates);
    if (!n) {
        parm->stateParmKind = mcStateProperty;
        return mcReadPropertyParmFrom(ctx, p, &parm->property, mediaHint);
    }
    if (!(p = mcExpectCharFrom(ctx, p + n, '=', 0))) return nullptr;
    // n is other than zero only for "B" and "S", so everything that is not "B" here is a service
    // state.
    if (c == 'B') {
        parm->stateParmKind = mcStateBufferControl;
        p = mcReadTableKeywordFrom(ctx, p, kBufferControls, &parm->bufferControl,
                                   "Unknown eventBufferControl token");
    } else {
        parm->stateParmKind = mcStateServiceState;
        p = mcReadTableKeywordFrom(ctx, p, kServiceStates, &parm->serviceState,
                                   "UnKnown ServiceState");
    }
    if (!p) return nullptr;
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

// "TERMINATIONSTATE"/"TS" { parameters }.
char* readTerminationState(mcTParseContext* ctx, char* p, mcTterminationStateDescriptor* ts,
                           int* mediaHint) {
    ts->count = 0;
    const int n = mcKeywordSeenAt(p, mcKwTerminationState);
    if (n == 0) return mcFailAt(ctx, p, "Unknown token");
    if (!(p = mcExpectCharFrom(ctx, p + n, '{', 0))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (ts->count == mcMaxTerminationStateParms)
            return mcFailAt(ctx, q, "Too many terminationStateParm");
        if (!(q = readTerminationStateParm(ctx, q, &ts->items[ts->count++], mediaHint)))
            return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

// One media parm appended to the descriptor. Pooled records are attached
// before they are read, except a default-stream parm, which is attached only
// once read.
char* readMediaParm(mcTParseContext* ctx, char* p, mcTmediaDescriptor* media, int* mediaHint) {
    // The caller has already tested the limit, so the slot at count is free. It belongs to the
    // descriptor only once count is raised.
    mcTmediaParm* mp = &media->items[media->count];
    switch (mcFold(*p)) {
    case 'S':
        mp->mediaParmKind = mcMediaStream;
        // The stream sits directly in the slot, so its inner count must be zero before the
        // descriptor counts it; readStreamDescriptor may fail at its first step.
        mp->stream.streamParmCount = 0;
        ++media->count;
        return readStreamDescriptor(ctx, p, &mp->stream, mediaHint);
    case 'T': {
        auto* ts = mcTakeRecordAt<mcTterminationStateDescriptor>(ctx, p, "No more TerminationState buffers");
        if (!ts) return nullptr;
        ts->count = 0;
        mp->mediaParmKind = mcMediaTerminationState;
        // Once attached and counted, the record belongs to the descriptor. That is why a failure
        // in readTerminationState does not give it back here.
        mp->terminationState = ts;
        ++media->count;
        return readTerminationState(ctx, p, ts, mediaHint);
    }
    default:
        // Parameters written without a surrounding stream, such as "O{...}" directly in the media
        // descriptor, come this way. Unknown words do too, and they fail in readLocalRemote.
        mp->mediaParmKind = mcMediaStreamParm;
        if (!(p = readStreamParm(ctx, p, &mp->streamParm, mediaHint))) return nullptr;
        ++media->count;
        return p;
    }
}

}  // namespace

// ---- media, modem and mux ------------------------------------------------------------

char* mcReadMediaDescriptorFrom(mcTParseContext* ctx, char* p, mcTmediaDescriptor* media,
                                int keywordRead, int* mediaHint) {
    media->count = 0;
    int scratchHint = mcMediaHintNone;
    // The hint may be omitted by the caller. The readers below write through the pointer without
    // testing it, readLocalRemote for one, so it has to point somewhere.
    if (!mediaHint) mediaHint = &scratchHint;
    // A caller that has already stepped over the keyword passes a nonzero keywordRead, and reading
    // then starts at the brace.
    if (!keywordRead) {
        const int n = mcKeywordAt(p, mcKwMedia);
        if (n == 0) return mcFailAt(ctx, p, "Unknown token");
        p += n;
    }
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (media->count == mcMaxMediaParms) return mcFailAt(ctx, q, "Too many media parameters");
        if (!(q = readMediaParm(ctx, q, media, mediaHint))) return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

char* mcReadExtensionNameFrom(mcTParseContext* ctx, char* p, char* name) {
    // The second character is compared only if the first is an "X", so an empty text is not read
    // past its end.
    if (mcFold(p[0]) != 'X' || (p[1] != '-' && p[1] != '+'))
        return mcFailAt(ctx, p, "Illegal ExtensionParameter");
    // The prefix letter is stored in upper case however it was written; the sign and the letters
    // after it keep their form.
    name[0] = 'X';
    name[1] = p[1];
    p += 2;
    int n = 2;
    name[n] = '\0';
    while (mcRdIs(*p, MC_CC_ALPHA | MC_CC_DIGIT)) {
        // "X-abcdef" fills the name up to n = 8 and passes. A seventh letter or digit fails.
        if (n == 2 + kMaxExtensionLetters)
            return mcFailAt(ctx, p, "ExtensionParameter longer than 6");
        name[n++] = *p++;
        // Terminating after each character keeps the name a valid string even when the next
        // character is refused. Separators behind the name are left to the caller.
        name[n] = '\0';
    }
    return p;
}

namespace {

char* readModemType(mcTParseContext* ctx, char* p, uint16_t* type) {
    const char c = mcFold(p[0]);
    int n = 0;
    if (c == 'S') {
        n = mcKeywordSeenAt(p, mcKwSynchIsdn);
        *type = mcModemSynchIsdn;
    } else if (c == 'V' && isDigit(p[1]) && isDigit(p[2])) {
        // Two digits were seen, so p[3] is at worst the terminator and may be read.
        const bool bis = mcFold(p[3]) == 'B';
        n = 3;
        // "V22B" gives 2 * 10 + 2 = 22 with bis set, so the type is V22bis and n becomes 4. The
        // other types do not take the "B", which then stays in the text for the next reader.
        switch ((p[1] - '0') * 10 + (p[2] - '0')) {
        case 18: *type = mcModemV18; break;
        case 22: *type = bis ? mcModemV22bis : mcModemV22; n += bis; break;
        case 32: *type = bis ? mcModemV32bis : mcModemV32; n += bis; break;
        case 34: *type = mcModemV34; break;
        case 90: *type = mcModemV90; break;
        case 91: *type = mcModemV91; break;
        // An unknown number sets n back to 0, which leads to the same failure as an unknown word.
        default: n = 0;
        }
    } else if (c == 'X') {
        // The name is read only to check its form and to get past it. The record keeps the
        // extension type and not the name.
        char name[mcExtensionNameSize];
        if (!(p = mcReadExtensionNameFrom(ctx, p, name))) return nullptr;
        *type = mcModemExtension;
        return mcSkipSeparatorsFrom(ctx, p, 0);
    }
    if (!n) return mcFailAt(ctx, p, "Unknown token");
    return mcSkipSeparatorsFrom(ctx, p + n, 0);
}

}  // namespace

char* mcReadModemDescriptorFrom(mcTParseContext* ctx, char* p, mcTmodemDescriptor* modem,
                                int keywordRead) {
    // Both counts are cleared before the keyword is checked, so a descriptor that fails at once is
    // an empty one.
    modem->modemTypeCount = 0;
    modem->parameterCount = 0;
    if (!keywordRead) {
        const int n = mcKeywordAt(p, mcKwModem);
        if (n == 0) return mcFailAt(ctx, p, "Unknown token");
        p += n;
    }
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    if (*p == '=') {
        if (!(p = mcExpectCharFrom(ctx, p, '=', 0)) ||
            !(p = readModemType(ctx, p, &modem->modemTypes[0])))
            return nullptr;
        modem->modemTypeCount = 1;
        return p;
    }
    if (*p != '[') return mcFailAt(ctx, p, "Unexpected delimiter in modemDescriptor");
    if (!(p = mcExpectCharFrom(ctx, p, '[', 0))) return nullptr;
    p = mcReadListFrom(ctx, p, ']', [&](char* q) -> char* {
        if (modem->modemTypeCount == mcMaxModemTypes)
            return mcFailAt(ctx, q, "Too many modem types");
        if (!(q = readModemType(ctx, q, &modem->modemTypes[modem->modemTypeCount]))) return nullptr;
        // The count is raised after the type was read. readModemType has skipped the separators
        // already, so q can be returned as it is.
        ++modem->modemTypeCount;
        return q;
    });
    if (!p) return nullptr;
    // The parameter block behind the list is optional, and without a brace the descriptor ends
    // here.
    if (*p != '{') return p;
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    // The property reader can report a hint, but this one stays local: modem parameters do not
    // take part in typing the termination.
    int hint = mcMediaHintNone;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (modem->parameterCount == mcMaxModemParameters)
            return mcFailAt(ctx, q, "Too many modem params");
        if (!(q = mcReadPropertyParmFrom(ctx, q, &modem->parameters[modem->parameterCount++],
                                         &hint)))
            return nullptr;
        return mcSkipSeparatorsFrom(ctx, q, 0);
    });
}

char* mcReadMuxDescriptorFrom(mcTParseContext* ctx, char* p, mcTmuxDescriptor* mux,
                              int keywordRead) {
    mux->terminationIdCount = 0;
    if (!keywordRead) {
        const int n = mcKeywordAt(p, mcKwMux);
        if (n == 0) return mcFailAt(ctx, p, "Unknown token");
        p += n;
    }
    if (!(p = mcExpectCharFrom(ctx, p, '=', 0))) return nullptr;
    // The lookup stores the type itself when it matches. Otherwise the text must be an extension
    // name, which is checked and then dropped.
    if (const int n = mcKeywordInTable(p, mcKwMuxTypes, &mux->muxType)) {
        if (!(p = mcSkipSeparatorsFrom(ctx, p + n, 0))) return nullptr;
    } else {
        char name[mcExtensionNameSize];
        if (!(p = mcReadExtensionNameFrom(ctx, p, name))) return nullptr;
        mux->muxType = mcMuxExtension;
    }
    if (!(p = mcExpectCharFrom(ctx, p, '{', 0))) return nullptr;
    return mcReadListFrom(ctx, p, '}', [&](char* q) -> char* {
        if (mux->terminationIdCount == mcMaxMuxTerminationIds)
            return mcFailAt(ctx, q, "Too many termination IDs");
        if (!(q = mcReadTerminationIdFrom(ctx, q, &mux->terminationIds[mux->terminationIdCount])))
            return nullptr;
        // Counted only after a successful read. mcReadTerminationIdFrom ends by skipping
        // separators, so none need skipping here.
        ++mux->terminationIdCount;
        return q;
    });
}

// ---- shared readers ------------------------------------------------------------

char* mcReadPkgdNameFrom(mcTParseContext* ctx, char* p, int itemKind, uint16_t* packageId,
                         uint16_t* itemId, int32_t* valueType) {
    // The output is optional and gets 0 up front, so a wildcard item or an unknown name leaves a
    // defined value.
    if (valueType) *valueType = 0;
    if (*p == '*') {
        *packageId = mcDictAll;
        ++p;
        if (*p != '/') return mcFailAt(ctx, p, "Missing SLASH in PckgName");
    } else {
        const int n = nameLength(p);
        if (p[n] != '/') return mcFailAt(ctx, p + n, "Missing SLASH in PckgName");
        // An unknown package is not a failure at this point; the test for mcDictUnknown further
        // down deals with it.
        mcFindPackageByName(p, n, packageId);
        p += n;
    }
    ++p;
    if (*p == '*') {
        *itemId = mcDictAll;
        ++p;
    } else {
        // An item name must begin with a letter. A package name has no such test and may begin
        // with a digit or "_".
        if (!isAlpha(*p)) return mcFailAt(ctx, p, "Item name should start with alpha letter");
        const int n = nameLength(p);
        const int found = *packageId != mcDictUnknown &&
                          mcFindItemByName(*packageId, p, n, itemKind, itemId, valueType);
        // A named item that is not found marks both parts as unknown, so no known package is left
        // paired with an unknown item. The name is stepped over all the same, which lets the parse
        // go on behind a package the dictionary does not have.
        if (!found) *packageId = *itemId = mcDictUnknown;
        p += n;
    }
    return mcSkipSeparatorsFrom(ctx, p, 0);
}

int mcReadPkgdName(mcTParseContext* ctx, int itemKind, uint16_t* packageId, uint16_t* itemId) {
    // The form for callers that work on the context: it starts at ctx->pos, and mcMoveToResult
    // turns the returned position or null into the int result.
    return mcMoveToResult(ctx, mcReadPkgdNameFrom(ctx, ctx->pos, itemKind, packageId, itemId));
}

char* mcReadPropertyParmFrom(mcTParseContext* ctx, char* p, mcTpropertyParm* prop, int* mediaHint) {
    int32_t valueType;
    // The name has to come first, because the type found for the item decides how the value after
    // it is read.
    if (!(p = mcReadPkgdNameFrom(ctx, p, mcItemProperty, &prop->packageId, &prop->itemId, &valueType)))
        return nullptr;
    if (mediaHint) {
        // Packages outside this list leave the hint alone. Among several properties the last one
        // with a listed package therefore decides.
        switch (prop->packageId) {
        case kPackageAl:
        case kPackageTdmc: *mediaHint = mcMediaHintTdm; break;
        case kPackageRtp: *mediaHint = mcMediaHintIp; break;
        case kPackageAtm: *mediaHint = mcMediaHintAtm; break;
        default: break;
        }
    }
    // Only the string type is passed on. For items of other types the mode is 0 and the form of
    // the text decides, so the octet and long string modes are not used for properties.
    return mcReadParmValueFrom(ctx, p, &prop->value, valueType == mcDictString ? valueType : 0);
}

char* mcReadParmValueFrom(mcTParseContext* ctx, char* p, mcTparmValue* value, int valueMode) {
    value->valueType = 0;  // never a long string until one is stored
    if (!(p = mcSkipSeparatorsFrom(ctx, p, 0))) return nullptr;
    uint32_t relation;
    // Only "=" allows the full range of forms. The other three relations share the code after the
    // switch and take a plain number.
    switch (*p) {
    case '=':
        value->relation = mcRelEqual;
        if (!(p = mcExpectCharFrom(ctx, p, '=', 0))) return nullptr;
        return readEqualValue(ctx, p, value, valueMode);
    case '>': relation = mcRelGreater; break;
    case '<': relation = mcRelLess; break;
    case '#': relation = mcRelNotEqual; break;
    default: return mcFailAt(ctx, p, "Illegal parmValue");
    }
    value->relation = relation;
    value->valueType = mcValueIntegers;
    value->integers.count = 0;
    if (!(p = mcSkipSeparatorsFrom(ctx, p + 1, 0))) return nullptr;
    // Only unsigned digits are read here. If there are none, count stays 0 and the position of the
    // character that was met is returned for the caller to judge.
    if (isDigit(*p)) {
        // The bound is that of int32_t, so 2147483647 is the largest number accepted after these
        // relations.
        if (!(p = mcReadBoundedDecimalFrom<int32_t>(ctx, p, &value->integers.values[0]))) return nullptr;
        value->integers.count = 1;
    }
    return p;
}

int mcReadParmValue(mcTParseContext* ctx, mcTparmValue* value, int valueMode) {
    return mcMoveToResult(ctx, mcReadParmValueFrom(ctx, ctx->pos, value, valueMode));
}

int mcReadExtensionName(mcTParseContext* ctx, char* name) {
    return mcMoveToResult(ctx, mcReadExtensionNameFrom(ctx, ctx->pos, name));
}

// ---- context forms of the media, modem and mux readers ---------------------------

int mcReadMediaDescriptor(mcTParseContext* ctx, mcTmediaDescriptor* media, int keywordRead,
                          int* mediaHint) {
    // mediaHint may be null here as well, since the reader then uses a variable of its own.
    return mcMoveToResult(ctx,
                          mcReadMediaDescriptorFrom(ctx, ctx->pos, media, keywordRead, mediaHint));
}

int mcReadModemDescriptor(mcTParseContext* ctx, mcTmodemDescriptor* modem, int keywordRead) {
    return mcMoveToResult(ctx, mcReadModemDescriptorFrom(ctx, ctx->pos, modem, keywordRead));
}

int mcReadMuxDescriptor(mcTParseContext* ctx, mcTmuxDescriptor* mux, int keywordRead) {
    return mcMoveToResult(ctx, mcReadMuxDescriptorFrom(ctx, ctx->pos, mux, keywordRead));
}

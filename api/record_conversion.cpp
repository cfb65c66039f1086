// mcConvertRecord: the walk over every record of a message and the
// conversion of each field whose form depends on the encoding.

#include "api/record_conversion.h"

#include <cstring>

#include "codec/output.h"
#include "codec/variant.h"
#include "config/char_class.h"
#include "config/dictionary.h"

namespace {

// One walk: the target encoding, the variant, and whether fields are only
// checked or also converted. The first refusal is kept; the check walk stops
// there, and the conversion walk runs only after a check walk without one.
struct Walk {
    bool toBinary;
    int32_t variant;
    bool apply;
    const char* refusal;
};

bool refuse(Walk* w, const char* message) {
    w->refusal = message;
    return false;
}

bool has(char c, uint8_t classes) { return (mcClassOf(c) & classes) != 0; }

template <typename T>
uint32_t bounded(T count, int capacity) {
    return static_cast<uint32_t>(count) < static_cast<uint32_t>(capacity) ? static_cast<uint32_t>(count)
                                                                           : static_cast<uint32_t>(capacity);
}

int textLength(const char* text, int size) {
    int n = 0;
    while (n < size && text[n] != '\0') ++n;
    return n;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// count hex digits as count / 2 octets (count even); false on a non-digit.
bool octetsFromHex(const char* digits, int count, uint8_t* octets) {
    for (int i = 0; i < count; i += 2) {
        const int high = hexValue(digits[i]);
        const int low = hexValue(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        octets[i / 2] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

void hexFromOctets(const uint8_t* octets, int count, char* digits) {
    for (int i = 0; i < count; ++i) {
        digits[2 * i] = kHexDigits[octets[i] >> 4];
        digits[2 * i + 1] = kHexDigits[octets[i] & 0x0F];
    }
}

// ---- texts with and without quotation marks ------------------------------------------

// Length of a text stored in quotation marks, or -1 when it is not.
int quotedLength(const char* text, int size) {
    const int n = textLength(text, size);
    return n >= 2 && text[0] == '"' && text[n - 1] == '"' ? n : -1;
}

// Takes the quotation marks off a quoted text in a field of size bytes.
void unquote(char* text, int size) {
    const int n = quotedLength(text, size);
    if (n < 0) return;
    std::memmove(text, text + 1, static_cast<size_t>(n - 2));
    text[n - 2] = '\0';
}

// Whether every one of the n characters belongs to classes and none is a
// quotation mark.
bool allOf(const char* text, int n, uint8_t classes) {
    for (int i = 0; i < n; ++i)
        if (!has(text[i], classes) || text[i] == '"') return false;
    return true;
}

// Puts quotation marks around a text of n characters in a field of at
// least n + 3 bytes.
void quote(char* text, int n) {
    std::memmove(text + 1, text, static_cast<size_t>(n));
    text[0] = '"';
    text[n + 1] = '"';
    text[n + 2] = '\0';
}

// A text that the text form holds in quotation marks (error texts,
// reasons, long strings): quoted on the way to text, unquoted on the way to
// binary. maxInside is the most characters the text reader takes between
// the marks, classes the characters it takes there.
bool convertQuoted(Walk* w, char* text, int size, int maxInside, uint8_t classes, bool keepEmpty,
                   const char* message) {
    if (w->toBinary) {
        if (w->apply) unquote(text, size);
        return true;
    }
    const int n = textLength(text, size);
    if (n == 0 && keepEmpty) return true;
    if (n > maxInside || n + 3 > size || !allOf(text, n, classes)) return refuse(w, message);
    if (w->apply) quote(text, n);
    return true;
}

// A text parameter value: bare in text when the text reader reads it back
// bare as the same text (safe characters, not the start of a number),
// otherwise quoted; where the dictionary types the value as a string the
// reader takes digits as text too, so a safe text too long for its marks
// goes bare.
constexpr int kMaxQuotedValue = mcParmTextSize - 3;
bool convertTextValue(Walk* w, char* text, bool stringTyped) {
    if (w->toBinary) {
        if (w->apply) unquote(text, mcParmTextSize);
        return true;
    }
    const int n = textLength(text, mcParmTextSize);
    const bool number = has(text[0], MC_CC_DIGIT) || (text[0] == '-' && has(text[1], MC_CC_DIGIT));
    const bool safe = n > 0 && n < mcParmTextSize && allOf(text, n, MC_CC_SAFE);
    if (safe && !number) return true;
    if (n <= kMaxQuotedValue && allOf(text, n, MC_CC_QUOTED)) {
        if (w->apply) quote(text, n);
        return true;
    }
    if (safe && stringTyped) return true;
    return refuse(w, "Illegal parameter value");
}

// ---- header fields -----------------------------------------------------------------------

constexpr int kAuthWordDigits = 8;
constexpr int kMinAuthOctets = 12;
constexpr int kMaxAuthOctets = 32;

// A 32-bit authentication word: up to 8 hex digits (text) or 4 octets.
bool authWordToOctets(const char* digits, uint8_t octets[4]) {
    uint32_t value = 0;
    const int n = textLength(digits, kAuthWordDigits);
    if (n == 0) return false;
    for (int i = 0; i < n; ++i) {
        const int d = hexValue(digits[i]);
        if (d < 0) return false;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    for (int i = 0; i < 4; ++i) octets[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    return true;
}

bool convertAuth(Walk* w, mcTauthHeader* auth) {
    if (w->toBinary) {
        if (auth->spi[0] == '\0') return true;
        uint8_t spi[4], sequence[4], data[kMaxAuthOctets];
        const int digits = auth->authDataLength;
        if (!authWordToOctets(auth->spi, spi) || spi[0] == 0) return refuse(w, "Illegal SecurityParm");
        if (!authWordToOctets(auth->sequenceNumber, sequence)) return refuse(w, "Illegal SequenceNum");
        if (digits < 2 * kMinAuthOctets || digits > 2 * kMaxAuthOctets || digits % 2 != 0 ||
            !octetsFromHex(auth->authData, digits, data))
            return refuse(w, "Illegal AuthData");
        if (!w->apply) return true;
        std::memset(auth, 0, sizeof *auth);
        std::memcpy(auth->spi, spi, 4);
        std::memcpy(auth->sequenceNumber, sequence, 4);
        std::memcpy(auth->authData, data, static_cast<size_t>(digits / 2));
        auth->authDataLength = digits / 2;
        return true;
    }
    // The binary reader sets the data length of every header it reads; the
    // SPI's first octet may be zero.
    if (auth->authDataLength == 0 && auth->spi[0] == '\0') return true;
    const int octets = auth->authDataLength;
    if (octets < kMinAuthOctets || octets > kMaxAuthOctets) return refuse(w, "Illegal AuthData");
    if (!w->apply) return true;
    mcTauthHeader text;
    std::memset(&text, 0, sizeof text);
    hexFromOctets(reinterpret_cast<const uint8_t*>(auth->spi), 4, text.spi);
    hexFromOctets(reinterpret_cast<const uint8_t*>(auth->sequenceNumber), 4, text.sequenceNumber);
    hexFromOctets(reinterpret_cast<const uint8_t*>(auth->authData), octets, text.authData);
    text.authDataLength = 2 * octets;
    *auth = text;
    return true;
}

constexpr int kMaxTextDomainName = 61;
constexpr int kMaxTextDeviceName = 63;
constexpr int kMaxMtpOctets = 4;
constexpr int kMinMtpOctets = 2;

bool domainNameChars(const char* name, int n) {
    if (n == 0 || !has(name[0], MC_CC_ALPHA | MC_CC_DIGIT)) return false;
    for (int i = 1; i < n; ++i)
        if (!has(name[i], MC_CC_ALPHA | MC_CC_DIGIT) && name[i] != '-' && name[i] != '.') return false;
    return true;
}

// The device names the text reader takes: "*" or a letter first (a letter
// after a leading "*"); before an at-sign letters, digits and _/*$; after
// it "*", a letter or a digit, then letters, digits and -*.
bool deviceNameChars(const char* name, int n) {
    auto alnum = [](char c) { return has(c, MC_CC_ALPHA | MC_CC_DIGIT); };
    if (n == 0 || !(name[0] == '*' || has(name[0], MC_CC_ALPHA))) return false;
    if (name[0] == '*' && (n < 2 || !has(name[1], MC_CC_ALPHA))) return false;
    int i = 1;
    for (; i < n && name[i] != '@'; ++i)
        if (!alnum(name[i]) && std::strchr("_/*$", name[i]) == nullptr) return false;
    if (i == n) return true;
    if (++i == n || !(alnum(name[i]) || name[i] == '*')) return false;
    for (++i; i < n; ++i)
        if (!alnum(name[i]) && std::strchr("-*.", name[i]) == nullptr) return false;
    return true;
}

bool convertMtp(Walk* w, mcTmId* mid) {
    if (w->toBinary) {
        const int n = textLength(mid->text, sizeof mid->text);
        if (n == 0 || n > 2 * kMaxMtpOctets) return refuse(w, "Illegal MTP address");
        // An odd count of digits, or fewer than the two octets the binary
        // form carries, takes leading zeros.
        char digits[2 * kMaxMtpOctets];
        int count = n % 2 == 0 ? n : n + 1;
        if (count < 2 * kMinMtpOctets) count = 2 * kMinMtpOctets;
        // n is at most 2 * kMaxMtpOctets and even there: the bound is for the compiler.
        if (count > 2 * kMaxMtpOctets) return refuse(w, "Illegal MTP address");
        std::memset(digits, '0', sizeof digits);
        std::memcpy(digits + count - n, mid->text, static_cast<size_t>(n));
        uint8_t octets[kMaxMtpOctets];
        if (!octetsFromHex(digits, count, octets)) return refuse(w, "Illegal MTP address");
        // The binary form ends at the first zero octet.
        for (int i = 0; i < count / 2; ++i)
            if (octets[i] == 0) return refuse(w, "Illegal MTP address");
        if (!w->apply) return true;
        std::memcpy(mid->text, octets, static_cast<size_t>(count / 2));
        mid->text[count / 2] = '\0';
        return true;
    }
    const int n = textLength(mid->text, kMaxMtpOctets + 1);
    if (n == 0 || n > kMaxMtpOctets) return refuse(w, "Illegal MTP address");
    if (!w->apply) return true;
    char digits[2 * kMaxMtpOctets];
    hexFromOctets(reinterpret_cast<const uint8_t*>(mid->text), n, digits);
    std::memcpy(mid->text, digits, static_cast<size_t>(2 * n));
    mid->text[2 * n] = '\0';
    return true;
}

bool convertMid(Walk* w, mcTmId* mid) {
    switch (mid->addressKind) {
        case mcMidDomainName: {
            if (w->toBinary) {
                const int n = textLength(mid->text, sizeof mid->text);
                if (n < 3 || mid->text[0] != '<' || mid->text[n - 1] != '>')
                    return refuse(w, "Illegal domain name");
                if (w->apply) {
                    std::memmove(mid->text, mid->text + 1, static_cast<size_t>(n - 2));
                    mid->text[n - 2] = '\0';
                }
                return true;
            }
            const int n = textLength(mid->text, sizeof mid->text);
            if (n > kMaxTextDomainName || !domainNameChars(mid->text, n)) return refuse(w, "Illegal domain name");
            if (w->apply) {
                std::memmove(mid->text + 1, mid->text, static_cast<size_t>(n));
                mid->text[0] = '<';
                mid->text[n + 1] = '>';
                mid->text[n + 2] = '\0';
            }
            return true;
        }
        case mcMidMtpAddress: return convertMtp(w, mid);
        case mcMidDeviceName: {
            const int n = textLength(mid->text, sizeof mid->text);
            if (n == 0) return refuse(w, "Illegal DeviceName");
            if (!w->toBinary && (n > kMaxTextDeviceName || !deviceNameChars(mid->text, n)))
                return refuse(w, "Illegal DeviceName");
            return true;
        }
        default: return true;
    }
}

// ---- values, names and numberings --------------------------------------------------------

// stringTyped: the dictionary types the value as a string, so the text
// reader takes digits there as text.
bool convertValue(Walk* w, mcTparmValue* value, bool stringTyped = false) {
    switch (value->valueType) {
        case mcValueText: return convertTextValue(w, value->text, stringTyped);
        case mcValueLongString:
            if (value->longString == nullptr) return true;
            // Between its marks the text reader takes at most 253 printable
            // characters: with the marks and the NUL, the whole field.
            return convertQuoted(w, value->longString->text, mcLongStringSize, mcLongStringSize - 3,
                                 MC_CC_PRINT, false, "Illegal parameter value");
        default: return true;
    }
}

bool isStringProperty(const mcTpropertyParm* property) {
    const char* name = mcItemName(property->packageId, property->itemId, mcItemProperty);
    uint16_t itemId = 0;
    int32_t valueType = 0;
    return name != nullptr &&
           mcFindItemByName(property->packageId, name, static_cast<int>(std::strlen(name)), mcItemProperty,
                            &itemId, &valueType) == 1 &&
           valueType == mcDictString;
}

bool convertProperty(Walk* w, mcTpropertyParm* property) {
    return convertValue(w, &property->value, property->value.valueType == mcValueText && isStringProperty(property));
}

bool isStringParm(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind) {
    return mcParmValueType(ownerPackage, ownerItem, parmId, kind) == mcDictString;
}

// Signal types: text 0 timeout, 1 on/off, 2 brief; binary 0 brief, 1
// on/off, 2 timeout. The same exchange both ways.
bool convertSignalType(Walk* w, uint16_t* type) {
    if (*type > 2) return refuse(w, "Illegal signal type");
    if (w->apply) *type = static_cast<uint16_t>(2 - *type);
    return true;
}

// Modem types by binary number (v18 0 .. synchISDN 8) in the text
// numbering.
constexpr uint16_t kTextModemOfBinary[] = {
    mcModemV18, mcModemV22, mcModemV22bis, mcModemV32, mcModemV32bis,
    mcModemV34, mcModemV90, mcModemV91,    mcModemSynchIsdn,
};
constexpr int kBinaryModemTypes = sizeof kTextModemOfBinary / sizeof kTextModemOfBinary[0];

bool convertModemType(Walk* w, uint16_t* type) {
    if (w->toBinary) {
        for (int b = 0; b < kBinaryModemTypes; ++b) {
            if (kTextModemOfBinary[b] != *type) continue;
            if (w->apply) *type = static_cast<uint16_t>(b);
            return true;
        }
        return refuse(w, "Illegal modem type");
    }
    if (*type >= kBinaryModemTypes) return refuse(w, "Illegal modem type");
    if (w->apply) *type = kTextModemOfBinary[*type];
    return true;
}

bool convertModem(Walk* w, mcTmodemDescriptor* modem) {
    for (uint32_t i = 0; i < bounded(modem->modemTypeCount, mcMaxModemTypes); ++i)
        if (!convertModemType(w, &modem->modemTypes[i])) return false;
    for (uint32_t i = 0; i < bounded(modem->parameterCount, mcMaxModemParameters); ++i)
        if (!convertProperty(w, &modem->parameters[i])) return false;
    return true;
}

// Mux types: text 1 H.221 .. 4 V.76 (100 an extension); binary 0 .. 3.
bool convertMux(Walk* w, mcTmuxDescriptor* mux) {
    const uint32_t type = mux->muxType;
    if (w->toBinary ? (type < mcMuxH221 || type > mcMuxV76) : type > mcMuxV76 - mcMuxH221)
        return refuse(w, "Illegal mux type");
    if (w->apply) mux->muxType = w->toBinary ? type - mcMuxH221 : type + mcMuxH221;
    return true;
}

// A digit map name is a 16-bit number in binary.
bool convertDigitMap(Walk* w, mcTdigitMapDescriptor* map) {
    if (map == nullptr || map->hasName == 0 || !w->toBinary) return true;
    uint32_t number = 0;
    const int n = textLength(map->name, mcDigitMapNameSize);
    for (int i = 0; i < n; ++i) {
        if (!has(map->name[i], MC_CC_DIGIT)) return refuse(w, "Illegal DigitMap Name");
        number = number * 10 + static_cast<uint32_t>(map->name[i] - '0');
        if (number > 0xFFFF) return refuse(w, "Illegal DigitMap Name");
    }
    return n > 0 || refuse(w, "Illegal DigitMap Name");
}

// A profile name is a word (a letter, then letters, digits and "_") in text
// and in variant 2 of the binary encoding, a signed 16-bit number in the
// other variants.
bool profileWord(const char* name) {
    const int n = textLength(name, mcProfileNameSize);
    if (n == 0 || !has(name[0], MC_CC_ALPHA)) return false;
    for (int i = 1; i < n; ++i)
        if (!has(name[i], MC_CC_ALPHA | MC_CC_DIGIT) && name[i] != '_') return false;
    return true;
}

bool profileNumber(const char* name) {
    const int n = textLength(name, mcProfileNameSize);
    const int first = name[0] == '-' ? 1 : 0;
    if (n == first) return false;
    int32_t value = 0;
    for (int i = first; i < n; ++i) {
        if (!has(name[i], MC_CC_DIGIT)) return false;
        value = value * 10 + (name[i] - '0');
        if (value > 32768) return false;
    }
    return first == 1 || value <= 32767;
}

bool convertProfile(Walk* w, mcTserviceChangeProfile* profile) {
    const bool word = !w->toBinary || w->variant == mcVariantTwo;
    if (word ? !profileWord(profile->name) : !profileNumber(profile->name))
        return refuse(w, "Illegal profile name");
    return true;
}

bool convertError(Walk* w, mcTerrorDescriptor* error) {
    // The text reader takes printable characters other than the quotation
    // mark between the marks, and the record holds 407 characters with them.
    return convertQuoted(w, error->errorText, mcErrorTextSize, mcErrorTextSize - 3, MC_CC_PRINT, true,
                         "Illegal Error description");
}

// ---- events and signals --------------------------------------------------------------

template <int N> bool convertSignals(Walk* w, mcTsignalsDescriptorOf<N>* signals);
template <int N> bool convertEvents(Walk* w, mcTeventsDescriptorOf<N>* events);

bool convertSignalRequest(Walk* w, mcTsignalRequest* signal) {
    if (signal == nullptr) return true;
    for (uint32_t i = 0; i < bounded(signal->parameterCount, mcMaxSignalParameters); ++i) {
        mcTsigParameter* parm = signal->parameters[i];
        if (parm == nullptr) continue;
        if (parm->sigParmKind == mcSigParmType && !convertSignalType(w, &parm->signalType)) return false;
        if (parm->sigParmKind == mcSigParmOther &&
            !convertValue(w, &parm->other.value,
                          isStringParm(signal->packageId, signal->signalId, parm->other.parmId, mcItemSignal)))
            return false;
    }
    return true;
}

template <int N>
bool convertSignals(Walk* w, mcTsignalsDescriptorOf<N>* signals) {
    for (uint32_t i = 0; i < bounded(signals->count, N); ++i) {
        mcTsignalsItem& item = signals->items[i];
        if (item.signalsItemKind == mcSignalsItemSignal) {
            if (!convertSignalRequest(w, item.signal)) return false;
        } else if (item.signalsItemKind == mcSignalsItemList && item.signalList != nullptr) {
            mcTsignalList* list = item.signalList;
            for (uint32_t j = 0; j < bounded(list->count, mcMaxSignalListSignals); ++j)
                if (!convertSignalRequest(w, list->signals[j])) return false;
        }
    }
    return true;
}

bool convertEventParameter(Walk* w, const mcTrequestedEvent* event, mcTeventParameter* parm) {
    if (parm == nullptr) return true;
    switch (parm->eventParmKind) {
        case mcEvParmEmbedSignals:
            return convertSignals(w, &parm->embedSignals.signals) &&
                   (parm->embedSignals.hasEvents == 0 || convertEvents(w, &parm->embedSignals.events));
        case mcEvParmEmbedEvents: return convertEvents(w, &parm->embedEvents);
        case mcEvParmEmbedSignalsOnly: return convertSignals(w, &parm->embedSignalsOnly);
        case mcEvParmDigitMap: return convertDigitMap(w, parm->digitMap);
        case mcEvParmOther:
            return convertValue(w, &parm->other.value,
                                isStringParm(event->packageId, event->eventId, parm->other.parmId, mcItemEvent));
        default: return true;
    }
}

bool convertRequestedEvent(Walk* w, mcTrequestedEvent* event) {
    if (event == nullptr) return true;
    for (uint32_t i = 0; i < bounded(event->parameterCount, mcMaxEventParameters); ++i)
        if (!convertEventParameter(w, event, event->parameters[i])) return false;
    return true;
}

template <int N>
bool convertEvents(Walk* w, mcTeventsDescriptorOf<N>* events) {
    for (uint32_t i = 0; i < bounded(events->count, N); ++i)
        if (!convertRequestedEvent(w, events->events[i])) return false;
    return true;
}

template <int N>
bool convertEventBuffer(Walk* w, mcTeventBufferDescriptorOf<N>* buffer) {
    for (uint32_t i = 0; i < bounded(buffer->count, N); ++i)
        if (!convertRequestedEvent(w, buffer->events[i])) return false;
    return true;
}

bool convertObservedEvents(Walk* w, mcTobservedEventsDescriptor* observed) {
    for (uint32_t i = 0; i < bounded(observed->count, mcMaxObservedEvents); ++i)
        if (!convertRequestedEvent(w, observed->items[i].event)) return false;
    return true;
}

// ---- descriptors ---------------------------------------------------------------------

bool convertStreamParm(Walk* w, mcTstreamParm* parm) {
    if (parm == nullptr || parm->streamParmKind != mcStreamLocalControl) return true;
    mcTlocalControlDescriptor& lc = parm->localControl;
    for (uint32_t i = 0; i < bounded(lc.count, mcMaxLocalControlParms); ++i)
        if (lc.items[i].localParmKind == mcLocalProperty && !convertProperty(w, &lc.items[i].property))
            return false;
    return true;
}

bool convertTerminationState(Walk* w, mcTterminationStateDescriptor* state) {
    if (state == nullptr) return true;
    for (uint32_t i = 0; i < bounded(state->count, mcMaxTerminationStateParms); ++i)
        if (state->items[i].stateParmKind == mcStateProperty && !convertProperty(w, &state->items[i].property))
            return false;
    return true;
}

bool convertMedia(Walk* w, mcTmediaDescriptor* media) {
    for (uint32_t i = 0; i < bounded(media->count, mcMaxMediaParms); ++i) {
        mcTmediaParm& parm = media->items[i];
        bool ok = true;
        switch (parm.mediaParmKind) {
            case mcMediaStreamParm: ok = convertStreamParm(w, parm.streamParm); break;
            case mcMediaStream:
                for (uint32_t j = 0; ok && j < bounded(parm.stream.streamParmCount, mcMaxStreamParms); ++j)
                    ok = convertStreamParm(w, parm.stream.streamParms[j]);
                break;
            case mcMediaTerminationState: ok = convertTerminationState(w, parm.terminationState); break;
            default: break;
        }
        if (!ok) return false;
    }
    return true;
}

bool convertAmmParameter(Walk* w, mcTammParameter* parm) {
    if (parm == nullptr) return true;
    switch (parm->parameterKind) {
        case mcAmmMedia: return convertMedia(w, &parm->media);
        case mcAmmModem: return convertModem(w, &parm->modem);
        case mcAmmMux: return convertMux(w, &parm->mux);
        case mcAmmEvents: return convertEvents(w, &parm->events);
        case mcAmmSignals: return convertSignals(w, &parm->signals);
        case mcAmmDigitMap: return convertDigitMap(w, parm->digitMap);
        case mcAmmEventBuffer: return convertEventBuffer(w, &parm->eventBuffer);
        default: return true;
    }
}

bool convertAuditReturnParameter(Walk* w, mcTauditReturnParameter* parm) {
    if (parm == nullptr) return true;
    switch (parm->parameterKind) {
        case mcArMedia: return convertMedia(w, &parm->media);
        case mcArModem: return convertModem(w, &parm->modem);
        case mcArMux: return convertMux(w, &parm->mux);
        case mcArEvents: return convertEvents(w, &parm->events);
        case mcArSignals: return convertSignals(w, &parm->signals);
        case mcArDigitMap: return convertDigitMap(w, parm->digitMap);
        case mcArObservedEvents: return convertObservedEvents(w, &parm->observedEvents);
        case mcArEventBuffer: return convertEventBuffer(w, &parm->eventBuffer);
        case mcArError: return convertError(w, &parm->errorDescriptor);
        // Text names in one encoding, four-octet names after a count in the
        // other: no form the other writer reads the same.
        case mcArSignalsText:
        case mcArEventsText: return refuse(w, "Illegal audit return parameter");
        default: return true;
    }
}

bool convertAuditReturns(Walk* w, mcTauditReturnList* list) {
    for (uint32_t i = 0; i < bounded(list->count, mcMaxAuditReturns); ++i)
        if (!convertAuditReturnParameter(w, list->items[i])) return false;
    return true;
}

// ---- service change ------------------------------------------------------------------

// A reason holds at most 79 characters; the text reader takes 77 between
// quotation marks, of its quoted-string class, or 79 bare safe characters:
// a reason too long for its marks goes to text bare when it can.
bool convertReason(Walk* w, char* reason) {
    if (!w->toBinary) {
        const int n = textLength(reason, mcReasonSize);
        if (n > mcReasonSize - 3 && n < mcReasonSize && allOf(reason, n, MC_CC_SAFE)) return true;
    }
    return convertQuoted(w, reason, mcReasonSize, mcReasonSize - 3, MC_CC_QUOTED, false,
                         "Illegal ServiceChange reason");
}

// An address with neither an IPv4 address nor a port stands for a form
// neither reader keeps (a domain or device name, an MTP or IPv6 address):
// the text writer has nothing to write and the binary writer would write
// the address 0.0.0.0.
bool convertAddress(Walk* w, const mcTserviceChangeAddress* address) {
    return address->ip4 != 0 || address->portPresent != 0 || refuse(w, "Illegal serviceChange address");
}

bool convertServiceChangeParm(Walk* w, mcTserviceChangeParm* parm) {
    switch (parm->scParmKind) {
        case mcScReason: return convertReason(w, parm->reason);
        case mcScAddress: return convertAddress(w, &parm->address);
        case mcScProfile: return convertProfile(w, &parm->profile);
        case mcScExtension: return convertValue(w, &parm->extension.value);
        case mcScMgcId: return convertMid(w, &parm->mgcId);
        default: return true;
    }
}

bool convertServiceChangeResultParm(Walk* w, mcTserviceChangeResultParm* parm) {
    switch (parm->scParmKind) {
        case mcScrAddress: return convertAddress(w, &parm->address);
        case mcScrProfile: return convertProfile(w, &parm->profile);
        case mcScrExtension: return convertValue(w, &parm->extension.value);
        case mcScrMgcId: return convertMid(w, &parm->mgcId);
        default: return true;
    }
}

// ---- commands and replies -----------------------------------------------------------------

bool convertCommand(Walk* w, mcTcommandRequest* command) {
    if (command == nullptr) return true;
    switch (command->commandKind) {
        case mcCommandAmm:
            for (uint32_t i = 0; i < bounded(command->amm.parameterCount, mcMaxAmmParameters); ++i)
                if (!convertAmmParameter(w, command->amm.parameters[i])) return false;
            return true;
        case mcCommandNotify:
            return convertObservedEvents(w, &command->notify.observedEvents) &&
                   (command->notify.hasError == 0 || convertError(w, &command->notify.errorDescriptor));
        case mcCommandServiceChange: {
            mcTserviceChangeParms& parms = command->serviceChange.parms;
            for (uint32_t i = 0; i < bounded(parms.count, mcMaxServiceChangeParms); ++i)
                if (!convertServiceChangeParm(w, &parms.items[i])) return false;
            return true;
        }
        default: return true;
    }
}

bool convertCommandReply(Walk* w, mcTcommandReplys* reply) {
    if (reply == nullptr) return true;
    switch (reply->replyKind) {
        case mcCmdReplyServiceChange: {
            mcTserviceChangeReply& sc = reply->serviceChange;
            if (sc.resultKind == mcScResultError) return convertError(w, &sc.errorDescriptor);
            if (sc.resultKind != mcScResultParms) return true;
            for (uint32_t i = 0; i < bounded(sc.resultParms.count, mcMaxServiceChangeResultParms); ++i)
                if (!convertServiceChangeResultParm(w, &sc.resultParms.items[i])) return false;
            return true;
        }
        case mcCmdReplyAudit: {
            mcTauditReply& audit = reply->audit;
            if (audit.resultKind == mcAuditResultTermination)
                return convertAuditReturns(w, &audit.terminationResult.auditReturn);
            if (audit.resultKind == mcAuditResultContext &&
                audit.contextResult.contextResultKind == mcAuditContextError)
                return convertError(w, &audit.contextResult.errorDescriptor);
            return true;
        }
        case mcCmdReplyAmm: return convertAuditReturns(w, &reply->amm.auditReturn);
        case mcCmdReplyNotify:
            return reply->notify.hasError == 0 || convertError(w, &reply->notify.errorDescriptor);
        default: return true;
    }
}

bool convertContextProperties(Walk* w, mcTcontextProperties* properties) {
    if (properties == nullptr) return true;
    for (uint32_t i = 0; i < bounded(properties->propertyCount, mcMaxContextProperties); ++i) {
        mcTcontextProperty& p = properties->properties[i];
        if (p.propertyKind != mcCtxPropAttributes) continue;
        for (uint32_t j = 0; j < bounded(p.attributes.attributeCount, mcMaxContextAttributes); ++j)
            if (!convertProperty(w, &p.attributes.attributes[j])) return false;
    }
    return true;
}

bool convertActionRequest(Walk* w, mcTactionRequest* action) {
    if (action == nullptr) return true;
    if (action->hasContextRequest != 0 && !convertContextProperties(w, action->contextRequest.properties))
        return false;
    for (uint32_t i = 0; i < bounded(action->commandCount, mcMaxCommands); ++i)
        if (!convertCommand(w, action->commands[i])) return false;
    return true;
}

bool convertActionReply(Walk* w, mcTactionReply* action) {
    if (action == nullptr) return true;
    if (action->replyKind == mcReplyError) return convertError(w, &action->errorDescriptor);
    if (action->replyKind != mcReplyNormal) return true;
    if (!convertContextProperties(w, action->normal.properties)) return false;
    for (uint32_t i = 0; i < bounded(action->normal.commandReplyCount, mcMaxCommandReplies); ++i)
        if (!convertCommandReply(w, action->normal.commandReplies[i])) return false;
    return true;
}

bool convertTransaction(Walk* w, mcTtransaction* transaction) {
    switch (transaction->transactionType) {
        case mcTransactionRequest:
            for (uint32_t i = 0; i < bounded(transaction->request.actionCount, mcMaxActions); ++i)
                if (!convertActionRequest(w, transaction->request.actions[i])) return false;
            return true;
        case mcTransactionReply: {
            mcTtransactionReply& reply = transaction->reply;
            if (reply.replyKind == mcReplyError) return convertError(w, &reply.errorDescriptor);
            if (reply.replyKind != mcReplyNormal) return true;
            for (uint32_t i = 0; i < bounded(reply.replies.actionReplyCount, mcMaxActionReplies); ++i)
                if (!convertActionReply(w, reply.replies.actionReplies[i])) return false;
            return true;
        }
        default: return true;
    }
}

bool convertMessage(Walk* w, mcTMegacoMessage* message) {
    if (!convertAuth(w, &message->auth) || !convertMid(w, &message->mId)) return false;
    if (message->bodyKind == mcBodyErrorDescriptor) return convertError(w, &message->errorDescriptor);
    if (message->bodyKind != mcBodyTransactions) return true;
    for (uint32_t i = 0; i < bounded(message->transactionCount, mcMaxTransactions); ++i)
        if (!convertTransaction(w, &message->transactions[i])) return false;
    return true;
}

bool knownEncoding(int32_t encoding) { return encoding == mcEncodingText || encoding == mcEncodingBinary; }

int32_t fail(char* errorText, const char* message) {
    mcTSynthContext ctx;
    mcSynthInit(&ctx, nullptr, 0, errorText, nullptr, 0);
    return mcSynthFail(&ctx, message);
}

}  // namespace

int32_t mcConvertRecord(mcTMegacoMessage* message, int32_t from, int32_t to, int32_t variant,
                        char* errorText) {
    if (!knownEncoding(from) || !knownEncoding(to)) return fail(errorText, "Illegal encoding");
    if (message == nullptr) return fail(errorText, "Missing record");
    if (from == to) return 1;
    Walk walk{to == mcEncodingBinary, variant, false, nullptr};
    if (!convertMessage(&walk, message)) return fail(errorText, walk.refusal);
    walk.apply = true;
    convertMessage(&walk, message);
    return 1;
}

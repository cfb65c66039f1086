// Binary readers of package names, values and relations, property
// parameters, modem, mux and non-standard data.

#include <cstring>
#include <limits>

#include "ber/ber_readers.h"
#include "codec/records.h"
#include "codec/variant.h"
#include "config/dictionary.h"

namespace {

// Two octets of package number followed by two octets of item number.
constexpr int kPkgdNameSize = 4;
// The room constants leave one byte free for the NUL that copyValueText stores after the text.
constexpr int kTextRoom = mcParmTextSize - 1;
constexpr int kLongStringRoom = mcLongStringSize - 1;
// The highest accepted number, inclusive, as is kMaxMuxType.
constexpr int kMaxModemType = 8;
constexpr int kMaxMuxType = 3;

// Class hints of the packages that tell a termination's class.
constexpr uint32_t kHintTdm = 2;
constexpr uint32_t kHintRtp = 4;
constexpr uint32_t kHintAtm = 8;

// Expects the package id that mcBerReadPkgdName stored, not the number from the wire. Other
// packages leave the hint alone, so it survives unrelated properties; of several telling packages
// the last one read wins, because the value is assigned and not combined.
void setHintFromPackage(uint16_t packageId, uint32_t* classHint) {
    if (packageId == pkAl || packageId == pkTdmc) *classHint = kHintTdm;
    else if (packageId == pkRtp) *classHint = kHintRtp;
    else if (packageId == pkAtm) *classHint = kHintAtm;
}

// High octet first: 0x12 0x34 gives 0x1234. The casts to uint8_t matter where char is signed,
// since an octet such as 0x80 would otherwise be negative and spill into the upper bits.
uint16_t twoOctets(const char* p) {
    return static_cast<uint16_t>((static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]));
}

// A value element: a primitive OCTET STRING, IA5String or [0].
bool isValueElement(const mcTBerHeader& h) {
    if (!mcBerIsPrimitive(h)) return false;
    if (h.cls == mcBerUniversal) return h.tag == mcBerTagIa5String || h.tag == mcBerTagOctetString;
    return h.cls == mcBerContext && h.tag == 0;
}

// Signed decimal text of length octets, within 32 bits.
int readDecimalText(mcTParseContext* ctx, int32_t length, int32_t* value) {
    // The caller must have made sure that length octets are present; nothing here looks beyond
    // that count.
    const char* p = ctx->pos;
    const char* const end = p + length;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    // Catches both empty content and a lone minus sign.
    if (p == end) return mcBerFail(ctx, "Non-digit value");
    int64_t v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return mcBerFail(ctx, "Non-digit value");
        v = v * 10 + (*p - '0');
        // One more than the largest int32_t is let through, because the sign is applied only
        // later: "-2147483648" needs 2147483648 here. Testing after each digit also keeps v small
        // enough that the next multiplication by ten cannot overflow 64 bits.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return mcBerFail(ctx, mcBerMsgRange);
    }
    if (negative) v = -v;
    // Refuses the one value the loop let through for the negative case: "2147483648" without a
    // minus sign ends here.
    if (v > std::numeric_limits<int32_t>::max()) return mcBerFail(ctx, mcBerMsgRange);
    *value = static_cast<int32_t>(v);
    // The position moves only after the whole text is accepted; the failure paths above leave it
    // at the start of the value.
    ctx->pos += length;
    return 1;
}

// One integer of an integer value: binary content with a nonzero variant,
// decimal text otherwise; the fifth and later integers are passed over.
int readValueInteger(mcTParseContext* ctx, int32_t length, mcTparmIntegers* ints) {
    // The surplus element still has to be stepped over, or the list reader would take its content
    // for the next header.
    if (ints->count >= mcMaxParmIntegers) return mcBerPassPrimitive(ctx, length);
    // The slot is the first free one and count is raised only after success, so a number that
    // failed to read is never counted.
    int32_t* slot = &ints->values[ints->count];
    const int ok = ctx->variant != mcVariantDefault
                       ? mcBerGetInteger(ctx, length, slot, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max())
                       : readDecimalText(ctx, length, slot);
    if (!ok) return 0;
    ++ints->count;
    return 1;
}

// The octets of a value element into room bytes of out, NUL after them.
int copyValueText(mcTParseContext* ctx, int32_t length, char* out, int room) {
    // room excludes the NUL, so a text of exactly room octets fits and its NUL takes the last byte
    // of the buffer. An empty element gives an empty string.
    if (length > room) return mcBerFail(ctx, "ParmValue too long");
    std::memcpy(out, ctx->pos, static_cast<size_t>(length));
    out[length] = '\0';
    ctx->pos += length;
    return 1;
}

// A long-string value: its record is taken from the pool with the first
// element; a later element replaces the text. Only signal parameters have
// this type in the dictionary, and their release returns the record.
int readLongString(mcTParseContext* ctx, int32_t length, mcTparmValue* value) {
    // valueType tells whether a record is already held: mcBerClearValue marks a fresh long string
    // as mcValueText, so this branch runs for the first element only and one value never takes two
    // records.
    if (value->valueType != mcValueLongString) {
        auto* buffer = mcTakeRecordAt<mcTparmValueLongString>(ctx, ctx->pos, "No more LongString buffers");
        if (buffer == nullptr) return 0;
        buffer->text[0] = '\0';
        // The record is attached and marked before the text is copied. If the copy then fails for
        // length, the value still refers to the record and its release can find it.
        value->longString = buffer;
        value->valueType = mcValueLongString;
    }
    return copyValueText(ctx, length, value->longString->text, kLongStringRoom);
}

// valueType is the type from the dictionary, not value->valueType, which differs for a long string
// until its record is taken. Integers gather over several elements, while texts start again at the
// first byte with each one.
int readValueElement(mcTParseContext* ctx, int32_t length, uint32_t valueType, mcTparmValue* value) {
    switch (valueType) {
    case mcValueIntegers: return readValueInteger(ctx, length, &value->integers);
    case mcValueText:
    case mcValueOctets: return copyValueText(ctx, length, value->text, kTextRoom);
    case mcValueLongString: return readLongString(ctx, length, value);
    // Covers type 0, which mcBerReadPkgdName gives for unknown and wildcard names: the octets are
    // consumed and the value stays cleared.
    default: return mcBerPassPrimitive(ctx, length);
    }
}

// Modem types (mtl and mpl): primitive elements; a universal ENUMERATED
// (as the module types it and peers write it), a universal element of tag
// number 16 or [0] holds a type, other elements are passed over whole.
int readModemTypeList(mcTParseContext* ctx, int32_t length, mcTmodemDescriptor* modem) {
    // Called for both lists of a modem descriptor. The count continues from one to the other, so
    // mcMaxModemTypes bounds the two together.
    return mcBerReadList(ctx, length, [&](const mcTBerHeader& h) {
        if (!mcBerIsPrimitive(h)) return mcBerFail(ctx, "Illegal EventBuffer form ");
        const bool isType =
            (h.cls == mcBerUniversal && (h.tag == mcBerTagEnumerated || h.tag == mcBerTagSequence)) ||
            (h.cls == mcBerContext && h.tag == 0);
        // Stepping over by h.length is possible because constructed elements were refused above.
        if (!isType) {
            ctx->pos += h.length;
            return 1;
        }
        // Must precede the next statement, which uses modemTypeCount as an index.
        if (modem->modemTypeCount >= mcMaxModemTypes) return mcBerFail(ctx, "Too many modem types");
        if (!mcBerGetIntegerInto(ctx, h.length, &modem->modemTypes[modem->modemTypeCount], 0, kMaxModemType))
            return 0;
        ++modem->modemTypeCount;
        return 1;
    });
}

// One of the three parts of a NonStandardIdentifier, passed over. The
// h221NonStandard part of the indefinite form must hold four [n]
// constructed elements.
int passH221(mcTParseContext* ctx, int32_t length) {
    // A negative length means the indefinite form. A definite length is skipped by its octet count
    // without a look inside, so the four-element rule applies to the indefinite form only.
    if (length >= 0) return mcBerPassPrimitive(ctx, length);
    mcTBerHeader h;
    for (int i = 0; i < 4; ++i) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal h221NonStandard Item ");
        if (!mcBerSkip(ctx, h.length)) return 0;
    }
    // After the fourth element the end-of-contents octets must come next; a fifth element is not
    // accepted.
    return mcBerEndOfContents(ctx);
}

int readNonStandardIdentifier(mcTParseContext* ctx, int32_t length) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    // Requires [0], [1] and [2] in just this order, none left out. Only [1] is constructed and may
    // have an indefinite length; the two primitive parts need a definite one to be passed by
    // count.
    for (int tag = 0; tag < 3; ++tag) {
        if (!mcBerGetHeader(ctx, &h)) return 0;
        if (h.tag != tag) return mcBerFail(ctx, "Illegal NonStandardIdentifier TAG");
        const bool constructed = tag == 1;
        if (h.cls != mcBerContext || h.constructed != (constructed ? 1 : 0) || (!constructed && h.length < 0))
            return mcBerFail(ctx, "Illegal NonStandardIdentifier Item ");
        if (!(constructed ? passH221(ctx, h.length) : mcBerPassPrimitive(ctx, h.length))) return 0;
    }
    return mcBerClose(ctx, &c);
}

}  // namespace

// Resets the value for a type that is about to be read. It overwrites valueType without returning
// a long-string record, so it must run before readLongString has taken one.
void mcBerClearValue(mcTparmValue* value, uint32_t valueType) {
    value->relation = mcRelEqual;
    // A long string holds its record only once one is taken.
    value->valueType = valueType == mcValueLongString ? mcValueText : valueType;
    std::memset(value->text, 0, sizeof value->text);
}

// Turns the four octets into dictionary ids. An unknown package or item is not an error: the
// result is 1 with ids of 0, and the caller goes on with the rest of the element. Only a wrong
// length fails.
int mcBerReadPkgdName(mcTParseContext* ctx, int32_t length, int32_t kind, uint16_t* packageId,
                      uint16_t* itemId, uint32_t* valueType) {
    *packageId = 0;
    *itemId = 0;
    *valueType = 0;
    if (length != kPkgdNameSize) return mcBerFail(ctx, "PkgdName should be 4 bytes long");
    // The numbers from the wire are kept apart from the outputs, because the dictionary may map
    // them to different ids.
    const uint16_t package = twoOctets(ctx->pos);
    const uint16_t item = twoOctets(ctx->pos + 2);
    ctx->pos += kPkgdNameSize;
    // The order of the branches matters. Kind 4 and package 0 skip the dictionary and keep the raw
    // item number with packageId 0. A wildcard package makes the item a wildcard too, whatever its
    // octets say. The later branches depend on the package lookup having stored its id.
    if (kind == 4 || package == 0) {
        *itemId = item;
    } else if (package == mcDictAll) {
        *packageId = mcDictAll;
        *itemId = mcDictAll;
    } else if (mcFindPackageByBinaryId(package, packageId) && item == mcDictAll) {
        *itemId = mcDictAll;
    } else if (*packageId != 0) {
        // Reached for a known package with a specific item. If the item is unknown the package id
        // is cleared as well, so the caller never gets a package paired with a missing item.
        // valueType changes from 0 only when the item is found.
        int32_t type = 0;
        if (mcFindItemByBinaryId(*packageId, item, kind, itemId, &type)) {
            *valueType = static_cast<uint32_t>(type);
        } else {
            *packageId = 0;
            *itemId = 0;
        }
    } else if (item == mcDictAll) {
        *itemId = mcDictAll;
    }
    return 1;
}

int mcBerReadValue(mcTParseContext* ctx, int32_t length, uint32_t valueType, mcTparmValue* value) {
    // mcBerClearValue resets the relation to mcRelEqual, so one set by the caller is saved across
    // the call.
    const uint32_t relation = value->relation;
    mcBerClearValue(value, valueType);
    value->relation = relation;
    // The callback runs once per element, which is how one value collects several integers.
    return mcBerReadListOf(ctx, length, mcBerTagOctetString, [&](const mcTBerHeader& h) {
        if (!isValueElement(h)) return mcBerFail(ctx, "Illegal LocalRemoteParm Value");
        if (!readValueElement(ctx, h.length, valueType, value)) return 0;
        return 1;
    });
}

// Reads a single alternative: [0] a comparison, [1] a range flag or [2] a list flag. The value's
// relation changes only when one of them says so.
int mcBerReadRelation(mcTParseContext* ctx, int32_t length, mcTparmValue* value) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNext(ctx, &c, &h)) return 0;
    // Empty content is accepted and leaves the relation as it was.
    if (c.ended) return mcBerClose(ctx, &c);
    uint32_t flag = 0;
    switch (h.tag) {
    case 0: {
        uint32_t relation;
        if (!mcBerGetIntegerInto(ctx, h.length, &relation, 0, 2)) return 0;
        // The encoded 0, 1 and 2 select mcRelGreater and the two constants after it, so those
        // three must stay consecutive and in the order of the encoding.
        value->relation = mcRelGreater + relation;
        break;
    }
    case 1:
        if (!mcBerGetBoolean(ctx, h.length, &flag)) return 0;
        // A flag of false is valid and leaves the relation unchanged, as in the list case below.
        if (flag) value->relation = mcRelRange;
        break;
    case 2:
        if (!mcBerGetBoolean(ctx, h.length, &flag)) return 0;
        if (flag) value->relation = mcRelList;
        break;
    default: return mcBerFail(ctx, "Illegal relation TAG");
    }
    return mcBerClose(ctx, &c);
}

int mcBerReadPropertyParm(mcTParseContext* ctx, int32_t length, mcTpropertyParm* property,
                          uint32_t* classHint) {
    // Cleared before the first read, so a failure on the name leaves an empty property instead of
    // old data. Type 0 stands in until the dictionary has given the real one.
    mcBerClearValue(&property->value, 0);
    property->packageId = 0;
    property->itemId = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    // 0x80 is the identifier octet of a primitive [0] and 0xA1, used further down, that of a
    // constructed [1]. The class, form and tag are still tested after each call.
    if (!mcBerGetHeaderIf(ctx, 0x80, &h)) return 0;
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal PropertyParm Item ");
    if (h.tag != 0) return mcBerFail(ctx, "Illegal PropertyParm TAG");
    uint32_t valueType;
    if (!mcBerReadPkgdName(ctx, h.length, mcItemProperty, &property->packageId, &property->itemId, &valueType))
        return 0;
    // Runs before the value is read, so the hint is set even for a property that carries a name
    // alone.
    setHintFromPackage(property->packageId, classHint);
    // Second clearing, now with the type from the dictionary; it has to come before mcBerReadValue
    // can take a long-string record.
    mcBerClearValue(&property->value, valueType);
    if (!mcBerNextIf(ctx, &c, 0xA1, &h)) return 0;
    // A property may end after its name: the value is then empty and its relation mcRelEqual.
    if (c.ended) return mcBerClose(ctx, &c);
    // The value may be missing, in which case h already holds the [2] header and falls through to
    // the test below.
    if (h.tag == 1) {
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal PropertyParmValue Item ");
        if (!mcBerReadValue(ctx, h.length, valueType, &property->value)) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
    }
    if (h.tag != 2) return mcBerFail(ctx, "Illegal PropertyParm TAG");
    if (!mcBerReadRelation(ctx, h.length, &property->value)) return 0;
    return mcBerClose(ctx, &c);
}

// All three parts are optional but must come in ascending order. Each block handles its tag if h
// has it and then fetches the next header, so an absent part leaves h for the following test, and
// a part out of order ends at the tag error.
int mcBerReadModemDescriptor(mcTParseContext* ctx, int32_t length, mcTmodemDescriptor* modem) {
    modem->modemTypeCount = 0;
    modem->parameterCount = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (h.tag == 0) {
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ModemType Item ");
        if (!readModemTypeList(ctx, h.length, modem)) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
    }
    if (h.tag == 1) {
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal ModemParm Item ");
        if (!readModemTypeList(ctx, h.length, modem)) return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
    }
    if (h.tag != 2) return mcBerFail(ctx, "Illegal ModemDescriptor TAG");
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal NonStandardData Item ");
    // The content is checked and passed over; nothing of it is stored in the descriptor.
    if (!mcBerReadNonStandardData(ctx, h.length)) return 0;
    return mcBerClose(ctx, &c);
}

int mcBerReadMuxDescriptor(mcTParseContext* ctx, int32_t length, mcTmuxDescriptor* mux) {
    mux->terminationIdCount = 0;
    mux->muxType = 0;
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    // The mux type is mandatory, so the header is fetched without asking whether the content has
    // ended. The parts after it use mcBerNext and c.ended because they may be absent.
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (h.tag != 0) return mcBerFail(ctx, "Missing MuxType TAG");
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal MuxType Item ");
    if (!mcBerGetIntegerInto(ctx, h.length, &mux->muxType, 0, kMaxMuxType)) return 0;
    if (!mcBerNext(ctx, &c, &h)) return 0;
    if (c.ended) return mcBerClose(ctx, &c);
    if (h.tag == 1) {
        if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal RequestID Item ");
        // Fills the array up to mcMaxMuxTerminationIds; the count was set to 0 above, so a
        // descriptor without [1] has no identifiers.
        if (!mcBerReadTerminationIdList(ctx, h.length, mux->terminationIds, &mux->terminationIdCount,
                                        mcMaxMuxTerminationIds))
            return 0;
        if (!mcBerNext(ctx, &c, &h)) return 0;
        if (c.ended) return mcBerClose(ctx, &c);
    }
    if (h.tag != 2) return mcBerFail(ctx, "Illegal MuxDescriptor TAG");
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal NonStandardData Item ");
    if (!mcBerReadNonStandardData(ctx, h.length)) return 0;
    return mcBerClose(ctx, &c);
}

// Takes no output record: it only verifies the structure, an identifier [0] followed by data [1],
// both required, and moves past it. The modem and mux readers call it for their [2] element.
int mcBerReadNonStandardData(mcTParseContext* ctx, int32_t length) {
    mcTBerContent c;
    mcTBerHeader h;
    mcBerOpen(ctx, length, &c);
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (h.tag != 0) return mcBerFail(ctx, "Illegal NonStandardData TAG");
    if (!mcBerIsContextConstructed(h)) return mcBerFail(ctx, "Illegal NonStandardData Item ");
    if (!readNonStandardIdentifier(ctx, h.length)) return 0;
    if (!mcBerGetHeader(ctx, &h)) return 0;
    if (h.tag != 1) return mcBerFail(ctx, "Illegal NonStandardData TAG");
    if (!mcBerIsContextPrimitive(h)) return mcBerFail(ctx, "Illegal NonStandardData Item ");
    if (!mcBerPassPrimitive(ctx, h.length)) return 0;
    return mcBerClose(ctx, &c);
}

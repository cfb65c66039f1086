// Property parameters with their names, values and relations, and the modem
// and mux descriptors of the binary encoding.

#include <cstdint>

#include "ber/ber_write.h"
#include "ber/ber_writers.h"
#include "config/dictionary.h"
#include "config/format.h"

namespace {

// Dictionary kind of a name written without a lookup: 00 00 and the number.
constexpr int32_t kNoLookup = 4;

constexpr const char* kPkgdNameMessage = "Failed translating PkgdName";

// The two octets of a 16-bit identifier, most significant first.
void putId(uint8_t* out, uint16_t id) {
    out[0] = static_cast<uint8_t>(id >> 8);
    out[1] = static_cast<uint8_t>(id);
}

// Binary identifiers of a package and an item, and the value type the
// reader finds for them. The package FF FF is the wildcard, so a package
// that is unknown (0) or has no binary form cannot be written: its name
// would change into "*". The name is written only when the reader's lookups
// of the two identifiers give the same package and item back.
int translateName(uint16_t packageId, uint16_t itemId, int32_t kind, uint8_t* octets,
                  int32_t* valueType) {
    *valueType = 0;
    if (packageId == mcDictAll) {
        putId(octets, 0xFFFF);
        putId(octets + 2, 0xFFFF);
        return itemId == mcDictAll;  // "*" with an item names nothing
    }
    if (packageId == mcDictUnknown) return 0;
    const uint16_t package = mcPackageBinaryId(packageId);
    if (package == mcDictNoBinaryId) return 0;
    putId(octets, package);
    uint16_t item = 0xFFFF;
    if (itemId != mcDictAll && !mcItemBinaryId(packageId, itemId, kind, &item)) return 0;
    putId(octets + 2, item);
    uint16_t packageBack = 0;
    uint16_t itemBack = 0;
    return mcFindPackageByBinaryId(package, &packageBack) && packageBack == packageId &&
           mcFindItemByBinaryId(packageId, item, kind, &itemBack, valueType) && itemBack == itemId;
}

// Whether the reader, which reads a property's value by the type the
// dictionary gives the property, takes the value back: integers for an
// integer property, a text or octets for a string property. A name that
// covers several properties has no type, and its value would be passed over.
bool valueFitsProperty(const mcTparmValue* value, int32_t propertyType) {
    if (propertyType == mcDictInteger) return value->valueType == mcValueIntegers;
    if (propertyType == mcDictString)
        return value->valueType == mcValueText || value->valueType == mcValueOctets;
    return false;
}

// One OCTET STRING of a value holding an integer: decimal text in variant 0,
// binary integer octets in every other variant.
int writeIntegerOctets(int32_t value, mcTSynthContext* ctx) {
    if (ctx->variant == mcVariantDefault) {
        char digits[mcFormatSignedSize];
        const int length = mcFormatSigned(digits, 'd', value);
        return mcBerPutOctetsElement(ctx, mcBerClsUniversal, mcBerUniOctetString, digits, length);
    }
    if (value > 0)
        return mcBerPutUnsignedElement(ctx, mcBerClsUniversal, mcBerUniOctetString,
                                       static_cast<uint32_t>(value), -1);
    return mcBerPutSignedElement(ctx, mcBerClsUniversal, mcBerUniOctetString, value);
}

// One OCTET STRING holding a stored text up to its NUL or the end of its field.
int writeTextOctets(const char* text, int capacity, mcTSynthContext* ctx) {
    const mcTSynthToken token = mcBoundedToken(text, capacity);
    return mcBerPutOctetsElement(ctx, mcBerClsUniversal, mcBerUniOctetString, token.text,
                                 token.length);
}

// The modem types the binary element carries: 0 to 8.
constexpr uint16_t kHighestModemType = 8;
// The mux types the binary element carries: 0 to 3.
constexpr uint32_t kHighestMuxType = 3;

// The modem type list, each type as a universal ENUMERATED, the type the
// module gives it (peers refuse any other tag there).
int writeModemTypes(const mcTmodemDescriptor* modem, mcTSynthContext* ctx) {
    for (uint32_t i = 0; i < modem->modemTypeCount; ++i) {
        if (!mcBerPutSignedElement(ctx, mcBerClsUniversal, mcBerUniEnumerated, modem->modemTypes[i]))
            return 0;
    }
    return 1;
}

}  // namespace

namespace {

// The four octets of a PkgdName of kind: 1, or 0 when a lookup fails.
int pkgdNameOctets(uint16_t packageId, uint16_t itemId, int32_t kind, uint8_t* octets) {
    int32_t valueType;
    if (kind != kNoLookup) return translateName(packageId, itemId, kind, octets, &valueType);
    putId(octets, 0);
    putId(octets + 2, itemId);
    return 1;
}

// [tag] primitive holding the four octets of a PkgdName: identifier, length
// and octets placed with one limit test, the name's four octets being the
// last piece placed.
int putPkgdNameElement(mcTSynthContext* ctx, int tag, const uint8_t* octets) {
    char* p = ctx->writePos;
    const int32_t length = ctx->length;
    if (length <= ctx->limit - 6) [[likely]] {
        p[0] = mcBerPrimitiveId(mcBerClsContext, tag);
        p[1] = 4;
        __builtin_memcpy(p + 2, octets, 4);
        ctx->writePos = p + 6;
        ctx->length = length + 6;
        ctx->lastLength = 4;
        return 1;
    }
    char* lengthPos;
    return mcBerPutTag(ctx, mcBerClsContext, 0, tag, &lengthPos) && mcBerPutOctets(ctx, octets, 4) &&
           mcBerCloseLength(ctx, lengthPos);
}

}  // namespace

int mcBerWritePkgdName(uint16_t packageId, uint16_t itemId, int32_t kind, mcTSynthContext* ctx) {
    uint8_t octets[4];
    if (!pkgdNameOctets(packageId, itemId, kind, octets)) return mcBerEncodeFail(ctx, kPkgdNameMessage);
    return mcBerPutOctets(ctx, octets, 4);
}

int mcBerWritePkgdNameElement(int tag, uint16_t packageId, uint16_t itemId, int32_t kind,
                              mcTSynthContext* ctx) {
    uint8_t octets[4];
    if (pkgdNameOctets(packageId, itemId, kind, octets)) return putPkgdNameElement(ctx, tag, octets);
    // A failed lookup is reported where the general steps meet it: after
    // the identifier and the length placeholder.
    char* lengthPos;
    return mcBerPutTag(ctx, mcBerClsContext, 0, tag, &lengthPos) &&
           mcBerWritePkgdName(packageId, itemId, kind, ctx) && mcBerCloseLength(ctx, lengthPos);
}

int mcBerWriteValue(const mcTparmValue* value, mcTSynthContext* ctx) {
    switch (value->valueType) {
        case mcValueText:
            return writeTextOctets(value->text, mcParmTextSize, ctx);
        case mcValueOctets:
            return writeTextOctets(reinterpret_cast<const char*>(value->octets), mcParmTextSize,
                                   ctx);
        case mcValueLongString:
            return mcBerCheckRecord(ctx, value->longString) &&
                   writeTextOctets(value->longString->text, mcLongStringSize, ctx);
        case mcValueIntegers: {
            const mcTparmIntegers& integers = value->integers;
            if (!mcBerCheckCount(ctx, integers.count, mcMaxParmIntegers, "Too many alternatives"))
                return 0;
            for (uint32_t i = 0; i < integers.count; ++i) {
                if (!writeIntegerOctets(integers.values[i], ctx)) return 0;
            }
            return 1;
        }
        default:
            return mcBerEncodeFail(ctx, "Illegal parameter value");
    }
}

int mcBerWriteExtraInfo(const mcTparmValue* value, mcTSynthContext* ctx) {
    switch (value->relation) {
        case mcRelList:
            return mcBerPutBooleanElement(ctx, mcBerClsContext, 2, 1);
        case mcRelRange:
            return mcBerPutBooleanElement(ctx, mcBerClsContext, 1, 1);
        case mcRelGreater:
        case mcRelLess:
        case mcRelNotEqual:
            // greaterThan 0, smallerThan 1, unequalTo 2
            return mcBerPutSignedElement(ctx, mcBerClsContext, 0,
                                         static_cast<int32_t>(value->relation - mcRelGreater));
        default:
            return mcBerEncodeFail(ctx, "Illegal relation");
    }
}

int mcBerWritePropertyParm(const mcTpropertyParm* property, mcTSynthContext* ctx) {
    uint8_t octets[4];
    int32_t propertyType;
    if (!translateName(property->packageId, property->itemId, mcItemProperty, octets,
                       &propertyType))
        return mcBerEncodeFail(ctx, kPkgdNameMessage);
    if (!valueFitsProperty(&property->value, propertyType))
        return mcBerEncodeFail(ctx, "Illegal PropertyParm value type");
    const auto value = [&](mcTSynthContext* c) {
        return mcBerWriteValue(&property->value, c);
    };
    const auto extraInfo = [&](mcTSynthContext* c) {
        return mcBerWriteExtraInfo(&property->value, c);
    };
    return putPkgdNameElement(ctx, 0, octets) && mcBerPutContext(ctx, 1, value) &&
           (property->value.relation == mcRelEqual || mcBerPutContext(ctx, 2, extraInfo));
}

int mcBerWriteModemDescriptor(const mcTmodemDescriptor* modem, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, modem->modemTypeCount, mcMaxModemTypes, "Too many modem types"))
        return 0;
    // The parameters have no place the binary reader takes back.
    if (modem->parameterCount != 0) return mcBerEncodeFail(ctx, "Modem parameters cannot be encoded");
    for (uint32_t i = 0; i < modem->modemTypeCount; ++i) {
        if (modem->modemTypes[i] > kHighestModemType)
            return mcBerEncodeFail(ctx, "Illegal modem type");
    }
    // mpl holds property parameters, none here: a reader that takes its
    // elements as modem types too would otherwise list every type twice.
    const auto types = [&](mcTSynthContext* c) { return writeModemTypes(modem, c); };
    const auto none = [](mcTSynthContext*) { return 1; };
    return mcBerPutContext(ctx, 0, types) && mcBerPutContext(ctx, 1, none);
}

int mcBerWriteMuxDescriptor(const mcTmuxDescriptor* mux, mcTSynthContext* ctx) {
    if (!mcBerCheckCount(ctx, mux->terminationIdCount, mcMaxMuxTerminationIds,
                         "Too many mux termination IDs"))
        return 0;
    if (mux->muxType > kHighestMuxType) return mcBerEncodeFail(ctx, "Illegal mux type");
    const auto terminations = [&](mcTSynthContext* c) {
        return mcBerWriteTerminationIdList(mux->terminationIds, mux->terminationIdCount, c);
    };
    return mcBerPutSignedElement(ctx, mcBerClsContext, 0, static_cast<int32_t>(mux->muxType)) &&
           mcBerPutContext(ctx, 1, terminations);
}

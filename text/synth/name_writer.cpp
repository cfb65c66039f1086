// Package item names, event and signal parameter names, and parameter values.

#include "config/dictionary.h"
#include "text/synth/descriptor_writers.h"
#include "text/synth/synth.h"
#include "text/synth/text_fields.h"

namespace {

// Each octet as two upper-case hex digits, high half first, up to the first
// zero octet or the end of the field.
int writeOctets(mcTSynthContext* ctx, const uint8_t* octets) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char text[2 * mcParmTextSize];
    int len = 0;
    for (int i = 0; i < mcParmTextSize && octets[i] != 0; ++i) {
        text[len++] = kHex[octets[i] >> 4];
        text[len++] = kHex[octets[i] & 0x0F];
    }
    return mcPlace(ctx, text, len);
}

// A value that is not an integer list: text, octets or a long string. Any
// other value type writes nothing.
int writeNonInteger(mcTSynthContext* ctx, const mcTparmValue* value) {
    switch (value->valueType) {
        case mcValueText: {
            const int length = mcParmTextLength(value->text, mcParmTextSize);
            if (length < 0) return mcSynthFail(ctx, "Illegal parameter value");
            return mcPlace(ctx, value->text, length);
        }
        case mcValueOctets:
            return writeOctets(ctx, value->octets);
        case mcValueLongString: {
            if (!mcCheckRecord(ctx, value->longString)) return 0;
            const int length = mcLongStringLength(value->longString->text, mcLongStringSize);
            if (length < 0) return mcSynthFail(ctx, "Illegal parameter value");
            return mcPlace(ctx, value->longString->text, length);
        }
        default:
            // Nothing after "=" is no value.
            return mcSynthFail(ctx, "Illegal parameter value");
    }
}

// Integers after "=": one value bare; several as "{" alternatives "}",
// "[" list "]" or "[" low ":" high "]" (a range writes its two bounds only).
// A count of 0 holds no value and is refused.
int writeIntegers(mcTSynthContext* ctx, uint32_t relation, const mcTparmIntegers* ints) {
    const char* tooMany = relation == mcRelEqual ? "Too many alternatives"
                                                 : "Too many sub-list values";
    if (!mcCheckCount(ctx, ints->count, mcMaxParmIntegers, tooMany)) return 0;
    // "=" alone holds no value the reader takes.
    if (ints->count == 0) return mcSynthFail(ctx, "Illegal parameter value");
    if (ints->count == 1) return mcPlaceSigned(ctx, ints->values[0]);
    if (!mcPlaceToken(ctx, relation == mcRelEqual ? "{\n" : "[\n") ||
        !mcPlaceSigned(ctx, ints->values[0]))
        return 0;
    if (relation == mcRelRange) {
        if (!mcPlaceToken(ctx, ":") || !mcPlaceSigned(ctx, ints->values[1])) return 0;
    } else {
        for (uint32_t i = 1; i < ints->count; ++i)
            if (!mcPlaceToken(ctx, ",") || !mcPlaceSigned(ctx, ints->values[i])) return 0;
    }
    return mcPlaceToken(ctx, relation == mcRelEqual ? "}" : "]");
}

// The one character written for relations 3 to 5.
constexpr char kOperators[] = {'>', '<', '#'};

}  // namespace

int mcWriteItemName(mcTSynthContext* ctx, uint16_t packageId, uint16_t itemId, int itemKind) {
    if (packageId == mcDictAll) {
        if (!mcPlaceToken(ctx, "*/")) return 0;
        if (itemId != mcDictAll) return mcSynthFail(ctx, "For package=ALL item should be ALL");
        return mcPlaceToken(ctx, "*") && mcEndElement(ctx);
    }
    const char* package = mcPackageName(packageId);
    if (package == nullptr) return mcSynthFail(ctx, "Illegal package name");
    const mcTSynthToken packageToken = mcTextToken(package);
    if (itemId == mcDictAll) return mcPlacePieces(ctx, packageToken, '/', '*') && mcEndElement(ctx);
    // An unknown item fails after the package name and the slash.
    const char* item = mcItemName(packageId, itemId, itemKind);
    if (item == nullptr)
        return mcPlacePieces(ctx, packageToken, '/') && mcSynthFail(ctx, "Illegal package item");
    return mcPlacePieces(ctx, packageToken, '/', mcTextToken(item)) && mcEndElement(ctx);
}

int mcWriteParmName(mcTSynthContext* ctx, uint16_t parmId, uint16_t ownerPackage,
                    uint16_t ownerItem, int itemKind) {
    const char* name = mcParmName(ownerPackage, ownerItem, parmId, itemKind);
    if (name == nullptr) return mcSynthFail(ctx, "Illegal item parm");
    return mcPlaceText(ctx, name) && mcEndElement(ctx);
}

int mcWriteItemParm(mcTSynthContext* ctx, uint16_t parmId, const mcTparmValue* value,
                    uint16_t ownerPackage, uint16_t ownerItem, int itemKind) {
    if (!mcWriteParmName(ctx, parmId, ownerPackage, ownerItem, itemKind)) return 0;
    if (value->relation == mcRelEqual) {
        const uint32_t type = mcParmValueType(ownerPackage, ownerItem, parmId, itemKind);
        const bool octets = value->valueType == mcValueOctets;
        const bool longString = value->valueType == mcValueLongString;
        if (octets != (type == mcDictOctets) || longString != (type == mcDictLongString))
            return mcSynthFail(ctx, "Illegal parameter value");
    }
    return mcWriteParmValue(ctx, value);
}

int mcWriteParmValue(mcTSynthContext* ctx, const mcTparmValue* value) {
    int ok;
    if (value->relation <= mcRelRange) {
        ok = mcPlaceToken(ctx, "=") &&
             (value->valueType == mcValueIntegers
                  ? writeIntegers(ctx, value->relation, &value->integers)
                  : writeNonInteger(ctx, value));
    } else if (value->relation <= mcRelNotEqual) {
        // One operand, the first integer: the reader takes digits without a
        // sign there, so a negative integer, a text, octets or a long string
        // has no spelling and is refused. An integer value without integers
        // (the text ">" alone) writes the operator only.
        ok = mcPlaceChar(ctx, kOperators[value->relation - mcRelGreater]);
        if (ok && value->valueType == mcValueIntegers) {
            if (value->integers.count > 0) {
                const int32_t operand = value->integers.values[0];
                ok = operand >= 0 ? mcPlaceUnsigned(ctx, static_cast<uint32_t>(operand))
                                  : mcSynthFail(ctx, "Illegal operand value");
            }
        } else if (ok) {
            ok = mcSynthFail(ctx, "Illegal operand value");
        }
    } else {
        // A name without its value does not read back.
        return mcSynthFail(ctx, "Illegal parameter value");
    }
    return ok && mcEndElement(ctx);
}

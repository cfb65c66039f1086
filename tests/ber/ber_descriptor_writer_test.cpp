// Property parameters (names, values, relations), modem and mux descriptors
// of the binary encoding.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ber/ber_writer_fixture.h"
#include "ber/ber_writers.h"
#include "config/dictionary.h"

using namespace bertree;
using namespace berwriter;

namespace {

// Runs the writers of package names, values, property parameters, modem and mux descriptors on
// hand-built records and compares the result with a separately built tree of nodes. The usual path
// is a table of cases, a call of the writer inside runWriter, then a check of the Written it
// returns: the octets in hex for a record that is accepted, the message for one that is refused.
// Writers add bare elements one after another, so an expected string is the concatenation of
// encoded nodes. The variants listed here serve the tests whose result has to hold, or to differ
// in a known way, across encodings.
constexpr int32_t kVariants[] = {mcVariantDefault, mcVariantTwo, mcVariantCompact};

// The record starts zeroed and strncpy stops one octet short of the array, so the text is
// terminated even when the argument is too long; the excess is then cut without notice. The
// relation stays zero as well.
mcTparmValue textValue(const char* text) {
    mcTparmValue value{};
    value.valueType = mcValueText;
    std::strncpy(value.text, text, sizeof value.text - 1);
    return value;
}

// Nothing bounds count against the array, so the list must fit the record; four values is the
// longest list in use. An empty list leaves count at 0, which the "no integers" case relies on.
mcTparmValue integerValue(std::initializer_list<int32_t> values) {
    mcTparmValue value{};
    value.valueType = mcValueIntegers;
    for (int32_t v : values) value.integers.values[value.integers.count++] = v;
    return value;
}

mcTpropertyParm property(uint16_t packageId, uint16_t itemId, const mcTparmValue& value) {
    mcTpropertyParm p{};
    p.packageId = packageId;
    p.itemId = itemId;
    p.value = value;
    return p;
}

// Takes raw octets, while octetText takes characters. The number 10 shows the difference:
// octetString({10}) has the single content octet 0A, octetText("10") has 31 30.
Node octetString(Octets content) { return prim(universal(4), std::move(content)); }
Node octetText(const std::string& s) { return text(universal(4), s); }

// The writer gets dictionary numbers and has to put out binary identifiers, which need not be
// equal. A name that cannot be translated exactly must be refused, since a wrong one would still
// look valid to the reader.
TEST(BerPkgdNameWriter, NamesByKindAndLookup) {
    struct Case {
        const char* label;
        uint16_t packageId;
        uint16_t itemId;
        int32_t kind;
        Octets expected;  // empty: refused with "Failed translating PkgdName"
    };
    // Each name is two octets of package and two of item, high octet first. Item 8 of pkTdmc shows
    // the lookup: it goes out as 00 0D 00 0A, that is item 10, not 8. The same item asked for as
    // an event finds nothing and is refused.
    const Case cases[] = {
        {"root property", pkRoot, 1, mcItemProperty, {0x00, 0x02, 0x00, 0x01}},
        {"item id differs from its number", pkTdmc, 8, mcItemProperty, {0x00, 0x0D, 0x00, 0x0A}},
        {"signal kind", pkAl, 1, mcItemSignal, {0x00, 0x09, 0x00, 0x02}},
        {"every item of a package", pkTdmc, mcDictAll, mcItemProperty, {0x00, 0x0D, 0xFF, 0xFF}},
        {"every package", mcDictAll, mcDictAll, mcItemProperty, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"number without lookup", 0, 0xB00F, 4, {0x00, 0x00, 0xB0, 0x0F}},
        // FF FF would turn the name into "*"
        {"unknown package", mcDictUnknown, 1, mcItemProperty, {}},
        {"package without binary form", pkFxo, 1, mcItemEvent, {}},
        {"unknown item", pkTdmc, 99, mcItemProperty, {}},
        {"item of another kind", pkTdmc, 8, mcItemEvent, {}},
        {"every package with one item", mcDictAll, 3, mcItemProperty, {}},
        {"kind without table", pkRoot, 1, 7, {}},
        // aasdc/pcolsucc has the binary id of aasb/audcomp, which aasdc extends:
        // the reader would take the other event
        {"binary id the reader takes for another item", pkAasdc, 3, mcItemEvent, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Written w = runWriter(mcVariantDefault, [&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWritePkgdName(c.packageId, c.itemId, c.kind, ctx, size);
        });
        // An empty expectation can stand for a refusal because a name that is written has four
        // octets, so no accepted case could have an empty one.
        if (c.expected.empty()) {
            EXPECT_TRUE(reports(w, "Failed translating PkgdName")) << w.error;
        } else {
            EXPECT_EQ(1, w.result) << w.error;
            EXPECT_EQ(hex(c.expected), hex(w.octets));
        }
    }
}

TEST(BerValueWriter, ValuesInEachVariant) {
    // The value keeps the address of this record, and so does its copy in the table below, so the
    // record has to outlive the last call of the writer.
    static mcTparmValueLongString longString = {"\"a long announcement\""};
    mcTparmValue longValue{};
    longValue.valueType = mcValueLongString;
    longValue.longString = &longString;
    mcTparmValue octets{};
    octets.valueType = mcValueOctets;
    // Octet values carry no length of their own: the zero left behind by the initialisation in
    // octets[2] ends the value after 01 FE. A zero octet therefore cannot be part of such a value.
    octets.octets[0] = 0x01;
    octets.octets[1] = 0xFE;

    struct Case {
        const char* label;
        mcTparmValue value;
        int32_t variant;
        std::vector<Node> expected;
    };
    // The default variant writes integers as decimal text, any other variant as binary. A binary
    // value that is not negative takes the fewest octets that keep the sign bit clear, so 128
    // becomes 00 80 and 7 becomes 07. A negative one takes all four octets, so -5 becomes FF FF FF
    // FB, not the shorter FB.
    const Case cases[] = {
        {"text", textValue("\"abc\""), mcVariantTwo, {octetText("\"abc\"")}},
        {"octets up to the zero octet", octets, mcVariantDefault, {octetString({0x01, 0xFE})}},
        {"long string", longValue, mcVariantCompact, {octetText("\"a long announcement\"")}},
        {"negative as decimal text", integerValue({-5}), mcVariantDefault, {octetText("-5")}},
        {"negative as binary", integerValue({-5}), mcVariantTwo, {octetString({0xFF, 0xFF, 0xFF, 0xFB})}},
        {"negative compact", integerValue({-5}), mcVariantCompact, {octetString({0xFF, 0xFF, 0xFF, 0xFB})}},
        {"any nonzero variant is binary", integerValue({7}), 7, {octetString({0x07})}},
        {"zero as binary", integerValue({0}), mcVariantTwo, {octetString({0x00})}},
        {"top bit gets a leading zero", integerValue({128, 1}), mcVariantTwo,
         {octetString({0x00, 0x80}), octetString({0x01})}},
        {"largest as text", integerValue({2147483647}), mcVariantDefault, {octetText("2147483647")}},
        {"no integers", integerValue({}), mcVariantTwo, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Written w = runWriter(c.variant, [&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteValue(&c.value, ctx, size);
        });
        // A failed ASSERT leaves the whole test, not just this round, so the cases after it are
        // not run.
        ASSERT_EQ(1, w.result) << w.error;
        // The writer puts out the value elements without an enclosing header, so the expected
        // octets are joined directly. With no integers they stay empty, and the writer still has
        // to report success.
        Octets expected;
        for (const Node& n : c.expected) {
            const Octets one = encode(n, ruleOf(c.variant));
            expected.insert(expected.end(), one.begin(), one.end());
        }
        EXPECT_EQ(hex(expected), hex(w.octets));
    }
}

TEST(BerValueWriter, RefusesValuesItCannotWrite) {
    // Apart from its type the record is a valid text value, so the type is the sole ground for
    // refusing it.
    mcTparmValue noType = textValue("x");
    noType.valueType = 0;
    mcTparmValue tooMany = integerValue({1, 2, 3, 4});
    // Four values are stored and the count then claims a fifth. The writer has to judge the count
    // itself, because values[4] would lie past the end of the array.
    tooMany.integers.count = 5;
    // The zeroed record leaves longString null while the type says there is a text to follow.
    mcTparmValue noLongString{};
    noLongString.valueType = mcValueLongString;
    struct Case {
        const char* label;
        mcTparmValue value;
        const char* message;
    };
    const Case cases[] = {
        {"unknown value type", noType, "Illegal parameter value"},
        {"more integers than the record holds", tooMany, "Too many alternatives"},
        {"long string without its record", noLongString, "Missing record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Written w = runWriter(mcVariantTwo, [&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteValue(&c.value, ctx, size);
        });
        EXPECT_TRUE(reports(w, c.message)) << w.error;
    }
}

// Expects up to three elements in a row: [0] with the name, [1] with the value and [2] with the
// relation. The name and the relation look the same in every variant apart from the length rule;
// the value changes its form.
TEST(BerPropertyParmWriter, NameValueAndRelation) {
    struct Case {
        const char* label;
        uint32_t relation;
        std::vector<Node> extraInfo;  // none: no [2]
    };
    // Three kinds of element share the extraInfo: [2] true marks a list, [1] true a range, and [0]
    // carries a number for the comparisons, 0 for greater, 1 for less and 2 for not equal.
    const Case cases[] = {
        {"equal has no extraInfo", mcRelEqual, {}},
        {"list", mcRelList, {boolean(ctx(2), true)}},
        {"range", mcRelRange, {boolean(ctx(1), true)}},
        {"greater", mcRelGreater, {integer(ctx(0), 0)}},
        {"less", mcRelLess, {integer(ctx(0), 1)}},
        {"not equal", mcRelNotEqual, {integer(ctx(0), 2)}},
    };
    for (int32_t variant : kVariants) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " variant " + std::to_string(variant));
            mcTpropertyParm p = property(pkTdmc, 8, integerValue({10}));
            p.value.relation = c.relation;
            const Written w = runWriter(variant, [&](mcTSynthContext* ctx, int32_t* size) {
                return mcBerWritePropertyParm(&p, ctx, size);
            });
            ASSERT_EQ(1, w.result) << w.error;
            // The same number 10 is the text 31 30 in the default variant and the single octet 0A
            // in the other two.
            const Node value = variant == mcVariantDefault ? octetText("10") : octetString({10});
            std::vector<Node> nodes = {prim(ctx(0), {0x00, 0x0D, 0x00, 0x0A}), seq(ctx(1), {value})};
            // For "equal" the whole [2] element is absent. An empty one would be two more octets
            // and would fail the comparison.
            if (!c.extraInfo.empty()) nodes.push_back(seq(ctx(2), c.extraInfo));
            Octets expected;
            for (const Node& n : nodes) {
                const Octets one = encode(n, ruleOf(variant));
                expected.insert(expected.end(), one.begin(), one.end());
            }
            EXPECT_EQ(hex(expected), hex(w.octets));
        }
    }
}

TEST(BerPropertyParmWriter, RefusesWhatWouldChangeItsMeaning) {
    struct Case {
        const char* label;
        mcTpropertyParm property;
        const char* message;
    };
    // Name and value are the ones the other tests write successfully, so the relation set on the
    // next line is what causes the refusal.
    mcTpropertyParm unknownRelation = property(pkTdmc, 8, integerValue({1}));
    unknownRelation.value.relation = 6;  // an empty extraInfo would read as "equal"
    // Item 8 of pkTdmc takes an integer and item 7 a string, so swapping the value types breaks
    // both. The name with mcDictAll twice is itself valid, as the name test shows, but it has no
    // single type to check a value against, so the refusal comes from the value.
    const Case cases[] = {
        // the reader stores an unknown package as 0: written back it must not become "*"
        {"unknown package", property(mcDictUnknown, 0, textValue("on")), "Failed translating PkgdName"},
        {"unknown relation", unknownRelation, "Illegal relation"},
        // the reader reads a value by the property's type in the dictionary
        {"text for an integer property", property(pkTdmc, 8, textValue("5")),
         "Illegal PropertyParm value type"},
        {"integers for a string property", property(pkTdmc, 7, integerValue({1})),
         "Illegal PropertyParm value type"},
        {"value for every property", property(mcDictAll, mcDictAll, integerValue({1})),
         "Illegal PropertyParm value type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Written w = runWriter(mcVariantDefault, [&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWritePropertyParm(&c.property, ctx, size);
        });
        EXPECT_TRUE(reports(w, c.message)) << w.error;
    }
}

TEST(BerPropertyParmWriter, LongValueTakesLongLengthForms) {
    static mcTparmValueLongString longString{};
    // Fills 200 characters of a zeroed static record; the zero after them is the terminator the
    // writer needs to find the length.
    std::memset(longString.text, 'x', 200);
    mcTparmValue value{};
    value.valueType = mcValueLongString;
    value.longString = &longString;
    for (int32_t variant : kVariants) {
        SCOPED_TRACE(variant);
        const Written w = runWriter(variant, [&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteValue(&value, ctx, size);
        });
        ASSERT_EQ(1, w.result) << w.error;
        // a primitive above 127 octets takes 0x82 in every variant, never 0x80
        EXPECT_EQ(hex(encode(octetText(std::string(200, 'x')), ruleOf(variant))), hex(w.octets));
        // Octet 0 is the tag 04 and octet 1 the form of the length. 82 announces two length
        // octets, so 200 is written as 04 82 00 C8 although 81 C8 would be shorter.
        EXPECT_EQ(0x82, w.octets[1]);
    }
}

// Tries the limit from both sides. The octets are 80 04 00 0D 00 0A for the name and A1 04 04 02
// 31 30 for the value. Starting 12 below the limit they end exactly on it, which is allowed;
// starting 11 below they would pass it by one.
TEST(BerPropertyParmWriter, OutputLimit) {
    const mcTpropertyParm p = property(pkTdmc, 8, integerValue({10}));
    // name 6, value 2 + 2 + 2 octets: 12 octets in all
    for (int32_t already : {mcSynthLimit - 12, mcSynthLimit - 11}) {
        SCOPED_TRACE(already);
        const Written w = runWriter(
            mcVariantDefault,
            [&](mcTSynthContext* ctx, int32_t* size) { return mcBerWritePropertyParm(&p, ctx, size); },
            already);
        if (already == mcSynthLimit - 12) {
            EXPECT_EQ(1, w.result) << w.error;
            EXPECT_EQ(12u, w.octets.size());
        } else {
            EXPECT_EQ(0, w.result);
            EXPECT_EQ(mcSynthErrorSize, w.errorCode);
            // The quotation marks are part of the message text, and the error code is checked
            // apart from it.
            EXPECT_EQ("\"Response exceeded maximum transport PDU\"", w.error);
        }
    }
}

TEST(BerModemDescriptorWriter, TypesAndAnEmptyParameterList) {
    mcTmodemDescriptor modem{};
    modem.modemTypeCount = 2;
    modem.modemTypes[0] = 1;
    modem.modemTypes[1] = 2;
    const Written w = runWriter(mcVariantDefault, [&](mcTSynthContext* ctx, int32_t* size) {
        return mcBerWriteModemDescriptor(&modem, ctx, size);
    });
    ASSERT_EQ(1, w.result) << w.error;
    // Modem types are ENUMERATED elements, universal tag 10, in the order of the record. The
    // parameter list that follows is written as an empty [1] rather than left out, since the
    // zeroed record has no parameters.
    const std::vector<Node> types = {integer(universal(10), 1), integer(universal(10), 2)};
    EXPECT_EQ(hex(encodeAll({seq(ctx(0), types), seq(ctx(1), {})}, Rule::writer)), hex(w.octets));
}

TEST(BerModemDescriptorWriter, RefusesWhatTheReaderCannotTakeBack) {
    struct Case {
        const char* label;
        uint16_t type;
        uint32_t parameterCount;
        const char* message;
    };
    const Case cases[] = {
        {"synchronous ISDN code", mcModemSynchIsdn, 0, "Illegal modem type"},
        {"extension type", mcModemExtension, 0, "Illegal modem type"},
        {"parameters", 1, 1, "Modem parameters cannot be encoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mcTmodemDescriptor modem{};
        modem.modemTypeCount = 1;
        modem.modemTypes[0] = c.type;
        modem.parameterCount = c.parameterCount;
        // The parameter is filled in for every case, but parameterCount decides whether it exists.
        // The first two cases have a count of 0, so what is wrong with them is the type alone, and
        // the last uses the valid type 1.
        modem.parameters[0] = property(pkTdmc, 8, integerValue({1}));
        const Written w = runWriter(mcVariantDefault, [&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteModemDescriptor(&modem, ctx, size);
        });
        EXPECT_TRUE(reports(w, c.message)) << w.error;
    }
}

TEST(BerMuxDescriptorWriter, TypeAndTerminations) {
    mcTmuxDescriptor mux{};
    mux.muxType = 2;
    mux.terminationIdCount = 2;
    mux.terminationIds[0] = sampleTermId();
    mux.terminationIds[1] = sampleTermId();
    const Written w = runWriter(mcVariantCompact, [&](mcTSynthContext* ctx, int32_t* size) {
        return mcBerWriteMuxDescriptor(&mux, ctx, size);
    });
    ASSERT_EQ(1, w.result) << w.error;
    // Each termination is wrapped in its own SEQUENCE inside the [1] list. The same identifier
    // stands there twice and must come out twice: the writer does not merge duplicates.
    const Node term = seq(universal(16), sampleTermIdContent());
    EXPECT_EQ(hex(encodeAll({integer(ctx(0), 2), seq(ctx(1), {term, term})}, Rule::compact)),
              hex(w.octets));
}

TEST(BerMuxDescriptorWriter, RefusesTypesTheReaderRefuses) {
    // Type 2 is accepted in the test above; 4 and 100 are refused, so an unlisted number must not
    // be passed through as it is.
    for (uint32_t type : {4u, 100u}) {
        SCOPED_TRACE(type);
        mcTmuxDescriptor mux{};
        mux.muxType = type;
        const Written w = runWriter(mcVariantDefault, [&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteMuxDescriptor(&mux, ctx, size);
        });
        EXPECT_TRUE(reports(w, "Illegal mux type")) << w.error;
    }
}

}  // namespace

// Writing primitives of the binary encoding: integer, boolean and octet
// contents, the length forms of both variants at their boundaries, element
// sizes, and the 6000-octet limit.

#include <gtest/gtest.h>

#include "ber/ber_write.h"
#include "ber_writer_support.h"

namespace {

using namespace bertree;
using bertest::run;
using bertest::Written;

// One row of the integer table. The value is 64 bits wide so that a single column can hold both
// 0xFFFFFFFF and INT32_MIN; the test casts it down to the type the chosen primitive takes.
struct IntegerCase {
    const char* what;
    // Selects the primitive in the test's switch; 3 is handled by the default branch, so a new
    // kind needs its own case there.
    int kind;  // 0 unsigned, 1 signed, 2 16-bit, 3 boolean
    int64_t value;
    // Read for kind 0 only. -1 asks for the shortest contents that keep the value non-negative,
    // while a positive width fixes the octet count, as when 0x1234 in width 1 leaves just 0x34.
    int width;
    Octets expected;
};

TEST(BerWritePrimitives, IntegerAndBooleanContents) {
    // A leading 0x00 is expected wherever the top bit of the first value octet is set, since the
    // contents would otherwise read as negative: 128 becomes 00 80. Signed negatives are expected
    // in four octets even when fewer would do, so -200 is FF FF FF 38, while signed 200 takes only
    // 00 C8.
    const IntegerCase cases[] = {
        {"zero", 0, 0, -1, {0x00}},
        {"127", 0, 127, -1, {0x7F}},
        {"128 needs a sign octet", 0, 128, -1, {0x00, 0x80}},
        {"65535", 0, 65535, -1, {0x00, 0xFF, 0xFF}},
        {"0x800000", 0, 0x800000, -1, {0x00, 0x80, 0x00, 0x00}},
        {"2^31", 0, 0x80000000u, -1, {0x00, 0x80, 0x00, 0x00, 0x00}},
        {"all ones", 0, 0xFFFFFFFFu, -1, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"explicit width keeps low octets", 0, 0x1234, 1, {0x34}},
        {"explicit width pads", 0, 5, 4, {0x00, 0x00, 0x00, 0x05}},
        {"signed -1", 1, -1, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"signed -200", 1, -200, 0, {0xFF, 0xFF, 0xFF, 0x38}},
        {"signed 0", 1, 0, 0, {0x00}},
        {"signed 200", 1, 200, 0, {0x00, 0xC8}},
        {"signed most negative", 1, INT32_MIN, 0, {0x80, 0x00, 0x00, 0x00}},
        {"16-bit 1", 2, 1, 0, {0x01}},
        {"16-bit 200", 2, 200, 0, {0x00, 0xC8}},
        {"16-bit 0x100", 2, 0x100, 0, {0x01, 0x00}},
        {"16-bit 0xFFFF", 2, 0xFFFF, 0, {0x00, 0xFF, 0xFF}},
        {"boolean 2", 3, 2, 0, {0x01}},
        {"boolean 0", 3, 0, 0, {0x00}},
    };
    for (const IntegerCase& c : cases) {
        const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
            switch (c.kind) {
                case 0: return mcBerPutUnsigned(ctx, size, static_cast<uint32_t>(c.value), c.width);
                case 1: return mcBerPutSigned(ctx, size, static_cast<int32_t>(c.value));
                case 2: return mcBerPutUnsigned16(ctx, size, static_cast<uint16_t>(c.value));
                default: return mcBerPutBoolean(ctx, size, static_cast<uint32_t>(c.value));
            }
        });
        EXPECT_EQ(w.ok, 1) << c.what;
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(c.expected)) << c.what;
        // The primitives report contents octets alone; no identifier or length is written here.
        EXPECT_EQ(w.size, static_cast<int32_t>(c.expected.size())) << c.what;
    }
}

// Neighbouring octets differ by 7 modulo 256 (1, 8, 15 and so on), so contents shifted by even one
// place show up in the comparison, which a constant fill would hide.
Octets filler(size_t n) {
    Octets o(n);
    for (size_t i = 0; i < n; ++i) o[i] = static_cast<uint8_t>(i * 7 + 1);
    return o;
}

// Writes the tree as the writers do: a primitive's content placed whole, a
// constructed element's children one after the other.
int writeTree(mcTSynthContext* ctx, const Node& node, int32_t* enclosing) {
    // Set by the tag call and handed back when the element is closed, because the length is
    // settled only after the contents have been written.
    char* lengthPos;
    if (!mcBerPutTag(ctx, node.tag.cls, node.constructed ? 1 : 0, node.tag.number, &lengthPos)) return 0;
    // Starts at zero for each element because the children add their own sizes to it. If a child
    // reports itself open, that reaches this element's close through the same variable.
    int32_t content = 0;
    if (node.constructed) {
        for (const Node& child : node.children)
            if (!writeTree(ctx, child, &content)) return 0;
    } else if (!mcBerPutOctets(ctx, &content, node.content.data(), static_cast<int>(node.content.size()))) {
        return 0;
    }
    // Closing fills in the length and passes this element's whole size, header included, up to the
    // parent's count.
    return mcBerCloseLength(content, lengthPos, ctx, enclosing);
}

TEST(BerWritePrimitives, LengthFormsAtTheirBoundaries) {
    struct Case {
        const char* what;
        Node tree;
    };
    // The sizes straddle 127 octets. A child with 125 content octets takes 127 with its identifier
    // and length octets, which fills the short form exactly; 126 makes 128 and crosses it. In the
    // deep nesting, 119 octets grow by two per level through 121, 123 and 125 to a total of 127,
    // so every level stays short.
    const Case cases[] = {
        {"empty primitive", prim(ctx(1), {})},
        {"empty constructed", seq(ctx(3), {})},
        {"127-octet primitive", prim(ctx(1), filler(127))},
        {"128-octet primitive", prim(ctx(1), filler(128))},
        {"200-octet primitive", prim(universal(4), filler(200))},
        {"300-octet primitive", prim(ctx(2), filler(300))},
        {"constructed of 127 octets", seq(ctx(0), {prim(ctx(0), filler(125))})},
        {"constructed of 128 octets", seq(ctx(0), {prim(ctx(0), filler(126))})},
        {"short children above 127 in all",
         seq(universal(16), {prim(ctx(0), filler(100)), prim(ctx(1), filler(30))})},
        {"indefinite inside definite-sized parents",
         seq(ctx(1), {prim(ctx(0), {1}), seq(ctx(2), {seq(ctx(0), {prim(ctx(0), filler(130))})}),
                      prim(ctx(3), {2})})},
        {"deep nesting at the boundary",
         seq(ctx(0), {seq(ctx(1), {seq(ctx(2), {prim(ctx(0), filler(119))})})})},
        {"long primitive inside constructed",
         seq(ctx(4), {prim(ctx(0), filler(1000)), seq(ctx(1), {prim(ctx(0), {9})})})},
    };
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        for (const Case& c : cases) {
            // Kept outside the lambda because it is checked after the run; the size that the run
            // itself supplies is ignored.
            int32_t enclosing = 0;
            const Written w = run([&](mcTSynthContext* x, int32_t*) { return writeTree(x, c.tree, &enclosing); },
                                  variant);
            ASSERT_EQ(w.ok, 1) << c.what;
            // The expected octets come from encoding the same tree under the variant's length
            // rule, so a new case needs only a tree and no handwritten octets.
            const Octets expected = encode(c.tree, bertest::ruleOf(variant));
            EXPECT_EQ(bertest::hex(w.octets), bertest::hex(expected)) << c.what << ", variant " << variant;
            // The size is exact, except that outside the compact variant a
            // size above the short form's 127 is open.
            if (variant != mcVariantCompact && expected.size() > 127) {
                // The threshold applies to the whole element, not its contents: the 127-octet
                // primitive takes 129 octets in all and is therefore reported open.
                EXPECT_EQ(enclosing, mcBerOpen) << c.what;
            } else {
                EXPECT_EQ(enclosing, static_cast<int32_t>(expected.size())) << c.what;
            }
        }
    }
}

TEST(BerWritePrimitives, OpenSizeForcesTheIndefiniteForm) {
    // A content whose writers report it open is indefinite even when short.
    const Written w = run([](mcTSynthContext* ctx, int32_t* size) {
        char* lengthPos;
        // The open marker is passed in place of the real content size of 2, which alone would have
        // given the short form.
        return mcBerPutTag(ctx, mcBerClsContext, 1, 2, &lengthPos) &&
               mcBerPutOctets(ctx, size, "ab", 2) && mcBerCloseLength(mcBerOpen, lengthPos, ctx, size);
    });
    // A2 is context class, constructed, number 2; 80 starts the indefinite form, 61 62 is "ab",
    // and 00 00 ends the contents.
    EXPECT_EQ(bertest::hex(w.octets), "A2 80 61 62 00 00");
    // Openness carries over to the enclosing size, so a parent closed with it would become
    // indefinite as well.
    EXPECT_EQ(w.size, mcBerOpen);
}

TEST(BerWritePrimitives, ElementHelpersWriteWholeElements) {
    const Written w = run([](mcTSynthContext* ctx, int32_t* size) {
        *size = 0;
        // All the helpers add to one running size, which is why it is zeroed first. The chain
        // stops at the first helper that fails.
        return mcBerPutUnsignedElement(ctx, mcBerClsContext, 0, 300, -1, size) &&
               mcBerPutSignedElement(ctx, mcBerClsContext, 1, -2, size) &&
               mcBerPutUnsigned16Element(ctx, mcBerClsContext, 2, 7, size) &&
               mcBerPutBooleanElement(ctx, mcBerClsContext, 3, 9, size) &&
               mcBerPutEmptyElement(ctx, mcBerClsContext, 4, size) &&
               mcBerPutOctetsElement(ctx, mcBerClsUniversal, mcBerUniOctetString, "xy", 2, size) &&
               mcBerPutContext(ctx, 5, size, [](mcTSynthContext*, int32_t*) { return 1; }) &&
               mcBerPutSequence(ctx, size, [](mcTSynthContext* c, int32_t* s) {
                   return mcBerPutEmptyElement(c, mcBerClsContext, 0, s);
               });
    });
    // The elements are listed in writing order. Signed -2 takes four octets, boolean 9 is expected
    // as plain true, and the callback that writes nothing yields an empty constructed element.
    const Octets expected = encodeAll({integer(ctx(0), 300), prim(ctx(1), {0xFF, 0xFF, 0xFF, 0xFE}),
                                       integer(ctx(2), 7), boolean(ctx(3), true), prim(ctx(4), {}),
                                       text(universal(4), "xy"), seq(ctx(5), {}),
                                       seq(universal(16), {prim(ctx(0), {})})});
    EXPECT_EQ(bertest::hex(w.octets), bertest::hex(expected));
    EXPECT_EQ(w.size, static_cast<int32_t>(expected.size()));
}

// ---- the limit -------------------------------------------------------------------

struct LimitCase {
    const char* what;
    int32_t variant;
    // Shifts the start towards the limit, so that a small element can reach octet 6000.
    int prefill;  // octets already counted
    int contentOctets;  // of one primitive element
    bool constructed;  // the primitive inside a constructed element
    bool fits;
};

TEST(BerWritePrimitives, NothingIsStoredPastTheLimit) {
    // A short element costs two octets beyond its contents, so 8 octets need 10 and fit from 5990.
    // With 200 octets the length takes three, making 1 + 3 + 200 = 204. A constructed parent adds
    // four more in either variant, 208 in all: compact spends them on an identifier and a
    // three-octet length, the default on an identifier, the 80 octet and two end-of-contents
    // octets.
    const LimitCase cases[] = {
        {"short element ends at 6000", 0, 5990, 8, false, true},
        {"short element one past", 0, 5991, 8, false, false},
        {"identifier at the last octet", 0, 5999, 0, false, false},
        {"long primitive ends at 6000", 0, 6000 - 204, 200, false, true},
        {"long primitive needs its two length octets", 0, 6000 - 203, 200, false, false},
        {"compact moves end at 6000", mcVariantCompact, 6000 - 208, 200, true, true},
        {"compact move one past", mcVariantCompact, 6000 - 207, 200, true, false},
        {"compact primitive move one past", mcVariantCompact, 6000 - 203, 200, false, false},
        {"end-of-contents ends at 6000", 0, 6000 - 208, 200, true, true},
        {"end-of-contents one past", 0, 6000 - 207, 200, true, false},
    };
    for (const LimitCase& c : cases) {
        const Octets content = filler(static_cast<size_t>(c.contentOctets));
        const Written w = run(
            [&](mcTSynthContext* ctx, int32_t* size) {
                *size = 0;
                // Has the signature of a content callback, so the same lambda can write the
                // element directly or serve as the contents of the constructed one.
                auto primitive = [&](mcTSynthContext* x, int32_t* s) {
                    return mcBerPutOctetsElement(x, mcBerClsContext, 0, content.data(), c.contentOctets, s);
                };
                return c.constructed ? mcBerPutContext(ctx, 1, size, primitive) : primitive(ctx, size);
            },
            c.variant, c.prefill);
        EXPECT_EQ(w.ok, c.fits ? 1 : 0) << c.what;
        if (c.fits) {
            // The collected octets leave out the prefill, so it is added back. Each fitting case
            // must land exactly on 6000, which proves its failing neighbour is just one octet
            // over.
            EXPECT_EQ(static_cast<int>(w.octets.size()) + c.prefill, 6000) << c.what;
        } else {
            EXPECT_EQ(w.code, mcSynthErrorSize) << c.what;
            EXPECT_EQ(w.error, "\"Response exceeded maximum transport PDU\"") << c.what;
        }
    }
}

TEST(BerWritePrimitives, IllegalValueReportNamesTheOutputPosition) {
    const Written w = run([](mcTSynthContext* ctx, int32_t* size) {
        return mcBerPutOctets(ctx, size, "abc", 3) && mcBerEncodeFail(ctx, "Illegal thing");
    });
    EXPECT_EQ(w.code, mcSynthErrorIllegal);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The character after "Char is: " is left unchecked.
    EXPECT_EQ(w.error.rfind("\"ParseErr at L:3 C:3 Illegal thing Char is: ", 0), 0u) << w.error;
    EXPECT_EQ(w.error.back(), '"');
    // At the limit the octet past the buffer is not read.
    const Written atLimit = run([](mcTSynthContext* ctx, int32_t* size) {
        return mcBerPutOctets(ctx, size, "abc", 3) && mcBerEncodeFail(ctx, "Illegal thing");
    }, 0, 5997);
    EXPECT_EQ(atLimit.code, mcSynthErrorIllegal);
    EXPECT_NE(atLimit.error.find("C:6000 Illegal thing Char is: "), std::string::npos) << atLimit.error;
}

}  // namespace

// Reading steps of the binary encoding: headers in every length form,
// integers, booleans, skipping, end-of-contents and the walk over a
// constructed element's content.

#include "ber/ber_reader_support.h"

namespace {

using namespace bertest;

class BerPrimitives : public BerReaderTest {};

std::string octetsOf(std::initializer_list<int> values, size_t filler = 0) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    out.append(filler, '\x01');
    return out;
}

TEST_F(BerPrimitives, Headers) {
    struct Case {
        const char* name;
        std::string input;
        int cls, constructed, tag;
        int32_t length;
        int consumed;  // header octets
    };
    const Case cases[] = {
        {"short form", octetsOf({0x30, 0x03}, 3), 0, 1, 16, 3, 2},
        {"empty content", octetsOf({0x82, 0x00}), 2, 0, 2, 0, 2},
        {"one length octet", octetsOf({0xA1, 0x81, 0x80}, 128), 2, 1, 1, 128, 3},
        {"two length octets", octetsOf({0x04, 0x82, 0x01, 0x00}, 256), 0, 0, 4, 256, 4},
        {"three length octets", octetsOf({0x04, 0x83, 0x00, 0x01, 0x00}, 256), 0, 0, 4, 256, 5},
        {"four length octets", octetsOf({0x04, 0x84, 0x00, 0x00, 0x01, 0x00}, 256), 0, 0, 4, 256, 6},
        {"indefinite", octetsOf({0xBE, 0x80}), 2, 1, 30, mcBerIndefinite, 2},
        {"private class", octetsOf({0xC5, 0x00}), 3, 0, 5, 0, 2},
        {"end-of-contents", octetsOf({0x00, 0x00}), 0, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        mcTBerHeader h{};
        ASSERT_EQ(read(c.input, [&](mcTParseContext* x) { return mcBerGetHeader(x, &h); }), 1) << c.name;
        EXPECT_EQ(h.cls, c.cls) << c.name;
        EXPECT_EQ(h.constructed, c.constructed) << c.name;
        EXPECT_EQ(h.tag, c.tag) << c.name;
        EXPECT_EQ(h.length, c.length) << c.name;
        EXPECT_EQ(lastRun().consumed, c.consumed) << c.name;
    }
}

TEST_F(BerPrimitives, RefusedHeaders) {
    const struct Case {
        const char* name;
        std::string input;
        const char* message;
    } cases[] = {
        {"no octet", "", mcBerMsgExceeded},
        {"identifier only", octetsOf({0x30}), mcBerMsgExceeded},
        {"high tag number", octetsOf({0x3F, 0x01, 0x00}), mcBerMsgHighTag},
        {"content past the end", octetsOf({0x04, 0x05}, 4), mcBerMsgExceeded},
        {"length octets past the end", octetsOf({0x04, 0x82, 0x01}), mcBerMsgExceeded},
        {"five length octets", octetsOf({0x04, 0x85, 0, 0, 0, 0, 1}, 1), mcBerMsgExceeded},
        {"length beyond 31 bits", octetsOf({0x04, 0x84, 0x80, 0, 0, 0}), mcBerMsgExceeded},
        {"largest length, short input", octetsOf({0x04, 0x84, 0x7F, 0xFF, 0xFF, 0xFF}, 8), mcBerMsgExceeded},
    };
    for (const Case& c : cases) {
        mcTBerHeader h{};
        EXPECT_EQ(read(c.input, [&](mcTParseContext* x) { return mcBerGetHeader(x, &h); }), 0) << c.name;
        EXPECT_EQ(mcreadertest::reportMessage(lastRun().report), c.message) << c.name;
    }
}

// The header step for expected identifiers (of a low tag number, under a
// mask) takes a header exactly when it is such an identifier with a short
// definite length whose content fits, or, where asked, a constructed one in
// the indefinite form, and then gives what the plain header step gives;
// otherwise it reads nothing. Every identifier and first length octet, with
// the content just fitting, one octet short, and no content octet at all.
TEST(BerExpectedHeader, AgreesWithTheHeaderStep) {
    struct Expected {
        uint8_t mask, value;
    };
    const Expected expected[] = {{0xFF, 0x80}, {0xFF, 0x81}, {0xFF, 0xA0}, {0xFF, 0x30}, {0xFF, 0x04},
                                 {0xFF, 0x1E}, {0xFF, 0x00}, {0xFC, 0xA0}, {0xF8, 0xA0}, {0xE0, 0xA0},
                                 {0xE0, 0x80}, {0xDF, 0x10}, {0x00, 0x00}};
    std::vector<char> octets(300, 0x01);
    for (const bool indefinite : {false, true}) {
        for (const Expected& e : expected) {
            for (int id = 0; id < 256; ++id) {
                for (int len = 0; len < 256; ++len) {
                    for (int room : {len + 2, len + 1, 2, 1}) {
                        octets[0] = static_cast<char>(id);
                        octets[1] = static_cast<char>(len);
                        mcTParseContext taken, plain;
                        mcInitParseContext(&taken, octets.data(), octets.data() + room, nullptr, ksSDPNetIN, nullptr,
                                           0);
                        plain = taken;
                        mcTBerHeader ht{}, hp{};
                        bool fast;
                        if (e.mask == 0xFF)
                            fast = indefinite ? mcBerTakeHeaderIf<true>(&taken, e.value, &ht)
                                              : mcBerTakeHeaderIf(&taken, e.value, &ht);
                        else
                            fast = indefinite ? mcBerTakeHeaderIn<true>(&taken, e.mask, e.value, &ht)
                                              : mcBerTakeHeaderIn(&taken, e.mask, e.value, &ht);
                        const bool fits = room >= 2 && ((len < 0x80 && len <= room - 2) ||
                                                        (indefinite && len == 0x80 && (id & 0x20)));
                        ASSERT_EQ(fast, (id & e.mask) == e.value && (id & 0x1F) != 0x1F && fits)
                            << id << " " << len << " " << room << " " << indefinite;
                        if (!fast) {
                            ASSERT_EQ(taken.pos, octets.data());
                            continue;
                        }
                        ASSERT_EQ(mcBerGetHeader(&plain, &hp), 1);
                        ASSERT_EQ(taken.pos, plain.pos);
                        ASSERT_EQ(ht.cls, hp.cls);
                        ASSERT_EQ(ht.constructed, hp.constructed);
                        ASSERT_EQ(ht.tag, hp.tag);
                        ASSERT_EQ(ht.length, hp.length);
                        ASSERT_EQ(ht.id, hp.id);
                    }
                }
            }
        }
    }
}

TEST_F(BerPrimitives, Integers) {
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    const struct Case {
        std::string content;
        int32_t min, max;
        int32_t value;  // when read
        const char* message;  // when refused
    } cases[] = {
        {"", lo, hi, 0, nullptr},
        {octetsOf({0xFF}), lo, hi, -1, nullptr},
        {octetsOf({0x00, 0x80}), lo, hi, 128, nullptr},
        {octetsOf({0x80, 0x00, 0x00, 0x00}), lo, hi, INT32_MIN, nullptr},
        {octetsOf({0x00, 0x00, 0x00, 0x00, 0x05}), 0, 99, 5, nullptr},
        {octetsOf({99}), 0, 99, 99, nullptr},
        {octetsOf({100}), 0, 99, 0, mcBerMsgRange},
        {octetsOf({0xFF}), 0, 99, 0, mcBerMsgRange},
        {octetsOf({0x00, 0xFF, 0xFF, 0xFF, 0xFF}), lo, hi, 0, mcBerMsgRange},
        {octetsOf({0x01, 0x00, 0x00, 0x00, 0x00}), lo, hi, 0, mcBerMsgRange},
        {octetsOf({0, 0, 0, 0, 0, 1}), lo, hi, 0, mcBerMsgExceeded},
    };
    for (const Case& c : cases) {
        int32_t value = 12345;
        const int32_t length = static_cast<int32_t>(c.content.size());
        const int ok = read(c.content, [&](mcTParseContext* x) { return mcBerGetInteger(x, length, &value, c.min, c.max); });
        EXPECT_EQ(ok, c.message == nullptr) << mcreadertest::describe(mcreadertest::ExactInput(c.content, InputForm::octets));
        if (c.message == nullptr) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(lastRun().consumed, length);
        } else {
            EXPECT_EQ(mcreadertest::reportMessage(lastRun().report), c.message);
            EXPECT_EQ(value, 12345) << "stored on failure";
        }
    }
}

// An unsigned field takes the 32 bits of a four-octet content as sent and
// the five-octet form; a negative value of fewer octets has no place in it.
TEST_F(BerPrimitives, UnsignedIntegers) {
    const struct Case {
        std::string content;
        int ok;
        uint32_t value;
    } cases[] = {
        {"", 1, 0},
        {octetsOf({0x00, 0xFF}), 1, 255},
        {octetsOf({0xFF, 0xFF, 0xFF, 0xFF}), 1, 0xFFFFFFFFu},
        {octetsOf({0xFF, 0xFF, 0xFF, 0xFE}), 1, 0xFFFFFFFEu},
        {octetsOf({0x00, 0xFF, 0xFF, 0xFF, 0xFF}), 1, 0xFFFFFFFFu},
        {octetsOf({0xFF}), 0, 0},
        {octetsOf({0x80, 0x00, 0x00}), 0, 0},
        {octetsOf({0x01, 0xFF, 0xFF, 0xFF, 0xFF}), 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 7;
        const int32_t length = static_cast<int32_t>(c.content.size());
        EXPECT_EQ(read(c.content, [&](mcTParseContext* x) { return mcBerGetUnsigned(x, length, &value); }), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    uint32_t value = 0;
    EXPECT_EQ(read("", [&](mcTParseContext* x) { return mcBerGetUnsigned(x, mcBerIndefinite, &value); }), 0);
    EXPECT_EQ(failure(), mcBerMsgIndefinitePrimitive);
}

TEST_F(BerPrimitives, Booleans) {
    const struct Case {
        std::string content;
        int ok;
        uint32_t value;
    } cases[] = {
        {octetsOf({0x00}), 1, 0}, {octetsOf({0x01}), 1, 1}, {octetsOf({0x02}), 1, 1},
        {"", 0, 0},               {octetsOf({0x01, 0x00}), 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 9;
        const int32_t length = static_cast<int32_t>(c.content.size());
        EXPECT_EQ(read(c.content, [&](mcTParseContext* x) { return mcBerGetBoolean(x, length, &value); }), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_EQ(failure(), mcBerMsgBoolean);
        }
    }
}

TEST_F(BerPrimitives, Skip) {
    const struct Case {
        const char* name;
        std::string input;  // the content to skip, then one octet that is not skipped
        int32_t length;
        int consumed;
    } cases[] = {
        {"definite", octetsOf({1, 2, 3, 0x55}), 3, 3},
        {"indefinite with two elements", octetsOf({0x04, 0x01, 0x07, 0x30, 0x00, 0x00, 0x00, 0x55}), -1, 7},
        {"nested indefinite", octetsOf({0x30, 0x80, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55}), -1, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.input, [&](mcTParseContext* x) { return mcBerSkip(x, c.length); }), 1) << c.name;
        EXPECT_EQ(lastRun().consumed, c.consumed) << c.name;
    }
    // An indefinite element whose end-of-contents never comes.
    EXPECT_EQ(read(octetsOf({0x30, 0x80, 0x04, 0x00, 0x00, 0x00}), [](mcTParseContext* x) { return mcBerSkip(x, -1); }), 0);
    EXPECT_EQ(failure(), mcBerMsgExceeded);
}

TEST_F(BerPrimitives, EndOfContents) {
    EXPECT_EQ(read(octetsOf({0, 0}), [](mcTParseContext* x) { return mcBerEndOfContents(x); }), 1);
    for (const std::string& input : {octetsOf({0, 1}), octetsOf({0}), std::string()}) {
        EXPECT_EQ(read(input, [](mcTParseContext* x) { return mcBerEndOfContents(x); }), 0);
        EXPECT_EQ(failure(), mcBerMsgEndOfContents);
    }
}

// A component may not reach past its enclosing element's definite end even
// where the input goes on; after a definite content the reader stands at its
// end whatever components it did not read.
TEST_F(BerPrimitives, ContentBoundsAndEnd) {
    auto readFirstComponent = [](int32_t outerLength, int* headerResult) {
        return [outerLength, headerResult](mcTParseContext* x) {
            mcTBerContent c;
            mcBerOpen(x, outerLength, &c);
            mcTBerHeader h;
            *headerResult = mcBerNext(x, &c, &h);
            if (!*headerResult || c.ended) return *headerResult;
            x->pos += h.length;
            return mcBerClose(x, &c);
        };
    };
    int header = 0;
    // The component claims 3 content octets of an outer content of 3.
    EXPECT_EQ(read(octetsOf({0x04, 0x03, 1, 2, 3}), readFirstComponent(3, &header)), 0);
    EXPECT_EQ(failure(), mcBerMsgExceeded);
    // The first of two components read; the second is passed.
    EXPECT_EQ(read(octetsOf({0x04, 0x01, 1, 0x04, 0x01, 2, 0x55}), readFirstComponent(6, &header)), 1);
    EXPECT_EQ(lastRun().consumed, 6);
    // Indefinite: the end-of-contents must follow the components read.
    EXPECT_EQ(read(octetsOf({0x04, 0x01, 1, 0x04, 0x01, 2, 0, 0}), readFirstComponent(-1, &header)), 0);
    EXPECT_EQ(failure(), mcBerMsgEndOfContents);
    // Where a SEQUENCE may end: a definite content at its end, an
    // end-of-contents header in the indefinite form.
    EXPECT_EQ(read("", readFirstComponent(0, &header)), 1);
    EXPECT_EQ(read(octetsOf({0, 0}), readFirstComponent(-1, &header)), 1);
    EXPECT_EQ(lastRun().consumed, 2);
}

}  // namespace

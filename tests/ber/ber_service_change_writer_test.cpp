// Binary writers of service change requests and replies.

#include <gtest/gtest.h>

#include "ber/ber_writers.h"
#include "ber_writer_support.h"

namespace {

using namespace bertree;
using bertest::blank;
using bertest::run;
using bertest::Written;

// Tests that loop over these expect either the same elements from all three variants or a
// difference they spell out inside the loop.
constexpr int32_t kVariants[] = {mcVariantDefault, mcVariantTwo, mcVariantCompact};

// Appends a cleared item and returns a reference into the caller's record, so the value can be set
// in the same statement or changed later, between two writes. The caller has to keep the number of
// calls within the size of items.
mcTserviceChangeParm& add(mcTserviceChangeParms& parms, uint32_t kind) {
    mcTserviceChangeParm& p = parms.items[parms.count++];
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.scParmKind = kind;
    return p;
}

// The record is captured by reference and written while run is executing, so a caller may change
// it afterwards and write it again.
Written writeParms(const mcTserviceChangeParms& parms, int32_t variant) {
    return run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteServiceChangeParms(&parms, ctx, size); },
               variant);
}

// The parameters' elements as one octet run.
Octets elements(std::vector<Node> nodes, int32_t variant) {
    // The elements are joined without an enclosing sequence, because the parameter writer puts out
    // only the contents and leaves the surrounding tag to its caller.
    Octets out;
    for (const Node& n : nodes) {
        const Octets o = encode(n, bertest::ruleOf(variant));
        out.insert(out.end(), o.begin(), o.end());
    }
    return out;
}

// The parameters go out in the order of their tags, the only order the
// reader takes, whatever their order in the record.
TEST(BerServiceChangeWriter, ParametersInTheOrderOfTheirTags) {
    // These seven parameters are already in tag order (0, 1, 2, 3, 5, 6, 7), so the first write
    // cannot show any sorting. The reversed copy made further down does that.
    mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
    add(parms, mcScMethod).method.method = mcMethodRestart;
    mcTserviceChangeParm& address = add(parms, mcScAddress);
    address.address = {1, 2944, 0};
    add(parms, mcScVersion).version = 1;
    mcTserviceChangeParm& profile = add(parms, mcScProfile);
    std::strcpy(profile.profile.name, "7");
    profile.profile.version = 2;
    add(parms, mcScDelay).delay = 300;
    mcTserviceChangeParm& mgc = add(parms, mcScMgcId);
    mgc.mgcId.addressKind = mcMidIp4;
    mgc.mgcId.ip4 = 0x0A000002;
    add(parms, mcScTimestamp).timestamp = {20030101, 12000000};
    for (const int32_t variant : kVariants) {
        const Node profileNode = variant == mcVariantTwo ? seq(ctx(3), {text(ctx(0), "7/2")})
                                                         : seq(ctx(3), {prim(ctx(0), {0, 7}), integer(ctx(1), 2)});
        const Written w = writeParms(parms, variant);
        // The name "7" is fine as a number but not as text, so this variant is expected to refuse
        // the whole record, and the comparison of octets is skipped for it.
        if (variant == mcVariantTwo) {
            // The text form of a profile name starts with a letter.
            EXPECT_EQ(bertest::reportMessage(w.error), "Illegal profile name");
            continue;
        }
        EXPECT_EQ(w.ok, 1) << w.error;
        // Tag 4 is missing because no reason was added. The other tags have to follow one another
        // without regard to that gap.
        const Octets expected = elements(
            {integer(ctx(0), 3), seq(ctx(1), {integer(ctx(0), 2944)}), integer(ctx(2), 1), profileNode,
             integer(ctx(5), 300), seq(ctx(6), {seq(ctx(0), {prim(ctx(0), {10, 0, 0, 2})})}),
             seq(ctx(7), {text(ctx(0), "20030101"), text(ctx(1), "12000000")})},
            variant);
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(expected)) << variant;
        mcTserviceChangeParms reversed = blank<mcTserviceChangeParms>();
        // The index is unsigned, so it is tested before it is lowered: with seven items the body
        // sees 6 down to 0 and the loop ends without going below zero.
        for (uint32_t i = parms.count; i-- > 0;) reversed.items[reversed.count++] = parms.items[i];
        const Written r = writeParms(reversed, variant);
        EXPECT_EQ(r.ok, 1) << r.error;
        // The same octets are expected as for the first record, which shows that the position in
        // the record has no influence on the output.
        EXPECT_EQ(bertest::hex(r.octets), bertest::hex(expected)) << "reversed, variant " << variant;
    }
}

TEST(BerServiceChangeWriter, ProfileTextInVariantTwo) {
    mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
    mcTserviceChangeParm& profile = add(parms, mcScProfile);
    std::strcpy(profile.profile.name, "ResGW");
    profile.profile.version = 12;
    const Written w = writeParms(parms, mcVariantTwo);
    // Name and version are joined by a slash in a single text element, so there is no separate
    // version element as in the other variants.
    EXPECT_EQ(bertest::hex(w.octets), bertest::hex(encode(seq(ctx(3), {text(ctx(0), "ResGW/12")}))));
    // Outside variant 2 the name travels as a number.
    EXPECT_EQ(bertest::reportMessage(writeParms(parms, mcVariantDefault).error), "Illegal profile name");
    // The same item is changed in place, so the version is still 12. A negative number is accepted
    // and takes two octets in two's complement: -2 becomes FF FE.
    std::strcpy(profile.profile.name, "-2");
    EXPECT_EQ(bertest::hex(writeParms(parms, mcVariantDefault).octets),
              bertest::hex(encode(seq(ctx(3), {prim(ctx(0), {0xFF, 0xFE}), integer(ctx(1), 12)}))));
}

TEST(BerServiceChangeWriter, AddressForms) {
    // The shape depends on which values are there. A port alone sits directly under the
    // parameter's tag, while an address opens an inner sequence that takes the port as its second
    // element. In the last row the first field is 0 and no port element is expected.
    const struct {
        const char* what;
        mcTserviceChangeAddress address;
        Node element;
    } cases[] = {
        {"port only", {1, 2944, 0}, seq(ctx(1), {integer(ctx(0), 2944)})},
        {"address and port", {1, 2944, 0x0A000003},
         seq(ctx(1), {seq(ctx(1), {prim(ctx(0), {10, 0, 0, 3}), integer(ctx(1), 2944)})})},
        {"address", {0, 0, 0x0A000003}, seq(ctx(1), {seq(ctx(1), {prim(ctx(0), {10, 0, 0, 3})})})},
    };
    for (const auto& c : cases) {
        mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
        add(parms, mcScAddress).address = c.address;
        EXPECT_EQ(bertest::hex(writeParms(parms, 0).octets), bertest::hex(encode(c.element))) << c.what;
    }
}

TEST(BerServiceChangeWriter, ReasonByVariantAndStoredForm) {
    // The stored text may carry quotation marks and words after the code. The default variant
    // sends it unchanged, variant 2 wraps it in an IA5String inside the OCTET STRING, and the
    // compact variant reduces it to the three digits, so "901 Cold Boot" becomes 901.
    struct Case {
        const char* stored;
        int32_t variant;
        Node element;
    };
    // The Value of a reason is a SEQUENCE OF OCTET STRING: constructed.
    const Case cases[] = {
        {"\"901 Cold Boot\"", mcVariantDefault, seq(ctx(4), {text(universal(4), "\"901 Cold Boot\"")})},
        {"\"901 Cold Boot\"", mcVariantTwo,
         seq(ctx(4), {prim(universal(4), encode(text(universal(22), "\"901 Cold Boot\"")))})},
        {"\"901\"", mcVariantCompact, seq(ctx(4), {text(universal(4), "901")})},
        {"\"901 Cold Boot\"", mcVariantCompact, seq(ctx(4), {text(universal(4), "901")})},
        // As the binary reader stores it: no quotation mark in front.
        {"901", mcVariantCompact, seq(ctx(4), {text(universal(4), "901")})},
        {"905", mcVariantDefault, seq(ctx(4), {text(universal(4), "905")})},
    };
    for (const Case& c : cases) {
        mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
        // The reason is copied into the item that add has just cleared. Nothing checks the length
        // here, so a stored text must fit the field together with its terminating zero.
        std::strcpy(add(parms, mcScReason).reason, c.stored);
        const Written w = writeParms(parms, c.variant);
        EXPECT_EQ(w.ok, 1) << w.error;
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(encode(c.element, bertest::ruleOf(c.variant))))
            << c.stored << ", variant " << c.variant;
    }
    // The longest reason the record holds, in variant 2: the IA5String's
    // octets are counted in the OCTET STRING's length.
    mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
    // With its terminating zero the text takes 80 characters of the field.
    const std::string longReason(79, 'r');
    std::strcpy(add(parms, mcScReason).reason, longReason.c_str());
    const Written w = writeParms(parms, mcVariantTwo);
    // The IA5String is encoded first, with its own tag and length, and the result becomes the
    // content of the OCTET STRING. The outer length therefore has to be larger than 79.
    const Octets inner = encode(text(universal(22), longReason), Rule::writer);
    EXPECT_EQ(bertest::hex(w.octets),
              bertest::hex(encode(seq(ctx(4), {prim(universal(4), inner)}), Rule::writer)));
}

TEST(BerServiceChangeWriter, RefusedParameters) {
    struct Case {
        // A row builds its own record through a plain function pointer, which works because the
        // lambdas capture nothing. Whatever a lambda needs has to be written inside it.
        const char* what;
        void (*fill)(mcTserviceChangeParms&);
        int32_t variant;
        const char* message;
    };
    // Several rows sit just past a limit or close to a valid form: "90" lacks a digit, and 11208
    // runs on after three digits. The name 40000 is a number, but more than a signed 16-bit value
    // can hold. The row with a count of 10 sets the count alone and adds no item.
    const Case cases[] = {
        {"method extension", [](mcTserviceChangeParms& p) { add(p, mcScMethod).method.method = mcMethodExtension; },
         0, "Illegal ServiceChange method"},
        {"named extension", [](mcTserviceChangeParms& p) { add(p, mcScExtension); }, 0,
         "Illegal ServiceChange extension"},
        {"kind 9", [](mcTserviceChangeParms& p) { add(p, 9); }, 0, "Unknown ServiceChangeParameter"},
        {"version 100", [](mcTserviceChangeParms& p) { add(p, mcScVersion).version = 100; }, 0,
         "Illegal ServiceChange version"},
        {"negative version", [](mcTserviceChangeParms& p) { add(p, mcScVersion).version = -1; }, 0,
         "Illegal ServiceChange version"},
        {"profile name above 32767",
         [](mcTserviceChangeParms& p) { std::strcpy(add(p, mcScProfile).profile.name, "40000"); }, 0,
         "Illegal profile name"},
        {"compact reason without a code",
         [](mcTserviceChangeParms& p) { std::strcpy(add(p, mcScReason).reason, "\"Cold Boot\""); },
         mcVariantCompact, "Illegal ServiceChange reason"},
        {"compact reason of two digits",
         [](mcTserviceChangeParms& p) { std::strcpy(add(p, mcScReason).reason, "\"90\""); }, mcVariantCompact,
         "Illegal ServiceChange reason"},
        {"compact reason of more digits than the code",
         [](mcTserviceChangeParms& p) { std::strcpy(add(p, mcScReason).reason, "11208T10203040"); }, mcVariantCompact,
         "Illegal ServiceChange reason"},
        {"count", [](mcTserviceChangeParms& p) { p.count = 10; }, 0, "To Many serviceChange parms"},
        // One element per kind: a second one has no place.
        {"two delays",
         [](mcTserviceChangeParms& p) {
             // The method between the delays has a lower tag and is written first whatever its
             // place, so the two delays meet at tag 5 although they are not neighbours in the
             // record.
             add(p, mcScDelay).delay = 1;
             add(p, mcScMethod).method.method = mcMethodRestart;
             add(p, mcScDelay).delay = 2;
         },
         0, "Illegal order of serviceChangeParm"},
        {"sender identity kind", [](mcTserviceChangeParms& p) { add(p, mcScMgcId).mgcId.addressKind = 7; }, 0,
         "Unexpecter MID Item"},
    };
    for (const Case& c : cases) {
        mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
        c.fill(parms);
        const Written w = writeParms(parms, c.variant);
        EXPECT_EQ(w.ok, 0) << c.what;
        // The message is compared as well as the result, since a record refused for a different
        // reason would otherwise pass.
        EXPECT_EQ(bertest::reportMessage(w.error), c.message) << c.what << ": " << w.error;
    }
}

TEST(BerServiceChangeWriter, RequestAndReply) {
    mcTserviceChangeRequest request = blank<mcTserviceChangeRequest>();
    // The expected identifier is 00 05 00 2A: the last octet is the low octet of 0x2000002A, and
    // the 5 comes from the second field.
    request.terminationId = {0x2000002A, {5, 0, 0, 0}};
    add(request.parms, mcScMethod).method.method = mcMethodForced;
    const Node termList = seq(ctx(0), {seq(universal(16), {seq(ctx(0), {}), prim(ctx(1), {0, 5, 0, 42})})});
    Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
        return mcBerWriteServiceChangeRequest(&request, ctx, size);
    });
    EXPECT_EQ(bertest::hex(w.octets), bertest::hex(encodeAll({termList, seq(ctx(1), {integer(ctx(0), 1)})})));

    mcTserviceChangeReply reply = blank<mcTserviceChangeReply>();
    // Using the same termination lets the reply be compared with the same termList element as the
    // request.
    reply.terminationId = request.terminationId;
    reply.resultKind = mcScResultParms;
    mcTserviceChangeResultParms& r = reply.resultParms;
    // The items are filled in falling tag order, time stamp (4), version (2) and identity (0), so
    // the expected octets below also prove that a reply is sorted.
    r.count = 3;
    r.items[0].scParmKind = mcScrTimestamp;
    // The time is held as a number and written with eight digits, so 1 must come out as 00000001.
    r.items[0].timestamp = {20030101, 1};
    r.items[1].scParmKind = mcScrVersion;
    r.items[1].version = 2;
    r.items[2].scParmKind = mcScrMgcId;
    r.items[2].mgcId.addressKind = mcMidDeviceName;
    std::strcpy(r.items[2].mgcId.text, "mgc1");
    for (const int32_t variant : kVariants) {
        w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteServiceChangeReply(&reply, ctx, size); },
                variant);
        // Elements are listed in tag order. The time stamp has the highest tag, so it can simply
        // be appended for the variants that carry it.
        std::vector<Node> parms = {seq(ctx(0), {text(ctx(3), "mgc1")}), integer(ctx(2), 2)};
        // The compact variant carries no time stamp in a reply.
        if (variant != mcVariantCompact)
            parms.push_back(seq(ctx(4), {text(ctx(0), "20030101"), text(ctx(1), "00000001")}));
        EXPECT_EQ(bertest::hex(w.octets),
                  bertest::hex(encodeAll({termList, seq(ctx(1), {seq(ctx(1), parms)})}, bertest::ruleOf(variant))))
            << variant;
    }
    // One parameter of a kind: a second version has no place, and keeping
    // one of them would drop the other.
    r.count = 4;
    // The identity stands between the two versions in the record, so the repetition is again not
    // one of neighbours.
    r.items[3].scParmKind = mcScrVersion;
    r.items[3].version = 1;
    w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteServiceChangeReply(&reply, ctx, size); });
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(bertest::reportMessage(w.error), "Illegal order of serviceChangeParm");

    // The result kind decides which part of the reply is written: with an error, the element holds
    // the error code under tag 0 and none of the parameters set before.
    reply.resultKind = mcScResultError;
    reply.errorDescriptor.errorCode = 502;
    w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteServiceChangeReply(&reply, ctx, size); });
    EXPECT_EQ(bertest::hex(w.octets),
              bertest::hex(encodeAll({termList, seq(ctx(1), {seq(ctx(0), {integer(ctx(0), 502)})})})));

    // The first row fails on the result kind itself. The other two have a valid result kind but a
    // parameter kind that a reply does not take.
    const struct {
        uint32_t resultKind;
        uint32_t parmKind;
        const char* message;
    } refused[] = {
        {mcScResultNone, 0, "Illegal ServiceChangeReply TAG"},
        {mcScResultParms, mcScrMethod, "Unknown ServiceChangeReplyParameter"},
        {mcScResultParms, mcScrExtension, "Unknown ServiceChangeReplyParameter"},
    };
    for (const auto& c : refused) {
        reply.resultKind = c.resultKind;
        // The count goes back to one so that the repeated version from above cannot cause the
        // refusal, and the message depends on the row alone.
        r.count = 1;
        r.items[0].scParmKind = c.parmKind;
        w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteServiceChangeReply(&reply, ctx, size); });
        EXPECT_EQ(bertest::reportMessage(w.error), c.message);
    }
}

}  // namespace

// Service change parameters in any record order go out in the order of
// their tags, which is the only order the reader (and any BER decoder of the
// SEQUENCE) accepts; a kind held twice is refused.

#include <gtest/gtest.h>

#include "ber/ber_writers.h"
#include "ber_writer_support.h"

namespace {

using namespace bertree;
using bertest::blank;
using bertest::run;
using bertest::Written;

// Parameters of the given kinds, in that order, each with a value.
void fill(mcTserviceChangeParms& parms, const std::vector<uint32_t>& kinds) {
    // Each kind takes the next free item, so the caller passes a blank record. Nothing here
    // compares the count with the size of items. A kind the switch does not name still takes an
    // item, with its kind set and its value left at zero.
    for (const uint32_t kind : kinds) {
        mcTserviceChangeParm& p = parms.items[parms.count++];
        // The item is cleared as raw octets before the kind is set, so a field that the switch
        // leaves alone reads as zero.
        std::memset(static_cast<void*>(&p), 0, sizeof p);
        p.scParmKind = kind;
        switch (kind) {
        case mcScMethod: p.method.method = mcMethodRestart; break;
        case mcScReason: std::strcpy(p.reason, "901"); break;
        case mcScAddress: p.address = {1, 55555, 0}; break;
        case mcScProfile: std::strcpy(p.profile.name, "7"); p.profile.version = 1; break;
        case mcScDelay: p.delay = 300; break;
        default: break;
        }
    }
}

TEST(BerServiceChangeOrder, ParametersGoOutInTagOrder) {
    // The restart method travels as 3 and the profile name "7" as the two octets 00 07. The
    // context tags 0, 1, 3, 4 and 5 of these elements are what fixes the expected order below.
    const Node method = integer(ctx(0), 3), address = seq(ctx(1), {integer(ctx(0), 55555)}),
               profile = seq(ctx(3), {prim(ctx(0), {0, 7}), integer(ctx(1), 1)}),
               reason = seq(ctx(4), {text(universal(4), "901")}), delay = integer(ctx(5), 300);
    struct Case {
        const char* what;
        std::vector<uint32_t> kinds;
        std::vector<Node> expected;
    };
    const Case cases[] = {
        {"method, reason, address, profile", {mcScMethod, mcScReason, mcScAddress, mcScProfile},
         {method, address, profile, reason}},
        {"reversed", {mcScDelay, mcScReason, mcScProfile, mcScAddress, mcScMethod},
         {method, address, profile, reason, delay}},
        {"already in tag order", {mcScMethod, mcScAddress, mcScReason}, {method, address, reason}},
    };
    for (const Case& c : cases) {
        mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
        fill(parms, c.kinds);
        const Written w = run(
            [&](mcTSynthContext* cx, int32_t* size) { return mcBerWriteServiceChangeParms(&parms, cx, size); });
        // A refused write ends the whole test here, because there would be no octets worth
        // comparing. A mismatch further down only marks the case and lets the next one run.
        ASSERT_EQ(w.ok, 1) << c.what << ": " << w.error;
        Octets expected;
        for (const Node& n : c.expected) {
            const Octets o = encode(n, bertest::ruleOf(mcVariantDefault));
            expected.insert(expected.end(), o.begin(), o.end());
        }
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(expected)) << c.what;
    }
}

TEST(BerServiceChangeOrder, AKindHeldTwiceIsRefused) {
    for (const uint32_t kind : {mcScMethod, mcScReason, mcScAddress}) {
        mcTserviceChangeParms parms = blank<mcTserviceChangeParms>();
        // The delay stands between the two items of the same kind, so comparing neighbours in the
        // record would not find the repetition.
        fill(parms, {kind, mcScDelay, kind});
        const Written w = run(
            [&](mcTSynthContext* cx, int32_t* size) { return mcBerWriteServiceChangeParms(&parms, cx, size); });
        EXPECT_EQ(w.ok, 0) << kind;
        EXPECT_EQ(bertest::reportMessage(w.error), "Illegal order of serviceChangeParm") << kind;
    }
}

}  // namespace

// Binary writers of audit descriptors, audit replies with their termination
// audits, and the statistics and packages descriptors.

#include <gtest/gtest.h>

#include <deque>

#include "ber/ber_writers.h"
#include "ber_writer_support.h"
#include "config/dictionary.h"

namespace {

using namespace bertree;
using bertest::blank;
using bertest::run;
using bertest::Written;

Written writeAudit(const mcTauditDescriptor& audit) {
    return run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteAuditDescriptor(&audit, ctx, size); });
}

// The token is a bit string. Its first octet counts the unused bits at the end, and each item has
// a fixed bit counted from the top of the next octet. The string stops at the highest item
// present, so mux alone is 07 80, while packages with media is 07 20 80, nine bits over two
// octets.
TEST(BerAuditWriter, AuditTokenBits) {
    struct Case {
        const char* what;
        std::vector<uint32_t> items;
        Octets token;
    };
    const Case cases[] = {
        {"mux", {mcAuditItemMux}, {0x07, 0x80}},
        {"media and packages", {mcAuditItemPackages, mcAuditItemMedia}, {0x07, 0x20, 0x80}},
        {"event buffer, the last bit", {mcAuditItemEventBuffer}, {0x06, 0x00, 0x40}},
        {"observed events fills the first octet", {mcAuditItemObservedEvents}, {0x00, 0x01}},
        {"events before signals", {mcAuditItemSignals, mcAuditItemEvents}, {0x03, 0x18}},
        {"modem, digit map, statistics", {mcAuditItemDigitMap, mcAuditItemStatistics, mcAuditItemModem},
         {0x01, 0x46}},
        {"all ten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0x06, 0xFF, 0xC0}},
        // No item: a bit string without data octets (X.690 allows no unused
        // bits there; this is also what the Erlang/OTP codec writes and reads).
        {"none", {}, {0x00}},
    };
    for (const Case& c : cases) {
        mcTauditDescriptor audit = blank<mcTauditDescriptor>();
        // Items go in as listed, some of them out of bit order, so the expected token shows that
        // the order of the list has no effect.
        for (const uint32_t item : c.items) audit.items[audit.count++] = item;
        const Written w = writeAudit(audit);
        EXPECT_EQ(bertest::hex(w.octets), bertest::hex(encode(prim(ctx(0), c.token)))) << c.what;
    }
    mcTauditDescriptor bad = blank<mcTauditDescriptor>();
    bad.count = 1;
    bad.items[0] = 10;  // no bit names it
    EXPECT_EQ(bertest::reportMessage(writeAudit(bad).error), "Illegal audit item");
    // The item 10 from the step before is still in place, so getting the count message shows that
    // the count is checked before the items.
    bad.count = 11;
    EXPECT_EQ(bertest::reportMessage(writeAudit(bad).error), "To Many audit items");
}

// Builds a return list whose entries are pointers into parms. The object must outlive the write, a
// copy would still point at the records of the original, and callers must stay within the list's
// capacity.
struct Returns {
    // A deque keeps references to its elements valid when emplace_back adds more; a vector could
    // move the records and leave list and the returned references dangling.
    std::deque<mcTauditReturnParameter> parms;
    mcTauditReturnList list = blank<mcTauditReturnList>();
    mcTauditReturnParameter& add(uint32_t kind) {
        mcTauditReturnParameter& p = parms.emplace_back(blank<mcTauditReturnParameter>());
        p.parameterKind = kind;
        list.items[list.count++] = &p;
        return p;
    }
};

Written writeReturns(const Returns& r, int32_t variant = 0) {
    return run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteTerminationAudit(&r.list, ctx, size); },
               variant);
}

// Audit items may be scattered among other parameters, but they are gathered into one bit string
// under tag 11 after the rest, which keep their own order. Here media and mux stand first and
// third and come out together as 05 A0: first and third bit set, five unused.
TEST(BerAuditWriter, TerminationAuditWritesAuditItemsLastInOneElement) {
    Returns r;
    r.add(mcArAuditItem).auditItem = mcAuditItemMedia;
    r.add(mcArError).errorDescriptor.errorCode = 431;
    r.add(mcArAuditItem).auditItem = mcAuditItemMux;
    r.add(mcArPackages);
    mcTauditReturnParameter& dm = r.add(mcArDigitMap);
    mcTdigitMapDescriptor map = blank<mcTdigitMapDescriptor>();
    map.hasName = 1;
    // The name is held as decimal text and goes out as a two-octet number, so "3" becomes 00 03.
    std::strcpy(map.name, "3");
    dm.digitMap = &map;
    const Written w = writeReturns(r);
    EXPECT_EQ(w.ok, 1) << w.error;
    EXPECT_EQ(bertest::hex(w.octets),
              bertest::hex(encodeAll({seq(ctx(0), {integer(ctx(0), 431)}), seq(ctx(10), {}),
                                      seq(ctx(7), {prim(ctx(0), {0, 3})}),
                                      seq(ctx(11), {prim(ctx(0), {0x05, 0xA0})})})));
}

// rawText starts with a two-octet length that counts the octets after it, followed by four-octet
// names of package and item. For the signals 00 08 announces two names; for the events 00 04
// announces one.
TEST(BerAuditWriter, ReturnParametersOfNamesOccupyTenOctetsEach) {
    Returns r;
    mcTauditReturnParameter& signals = r.add(mcArSignalsText);
    const uint8_t signalNames[] = {0, 8, 0, 1, 0, 2, 0, 3, 0, 4};
    std::memcpy(signals.rawText, signalNames, sizeof signalNames);
    mcTauditReturnParameter& events = r.add(mcArEventsText);
    const uint8_t eventNames[] = {0, 4, 0, 9, 0, 7};
    std::memcpy(events.rawText, eventNames, sizeof eventNames);
    const Written w = writeReturns(r);
    EXPECT_EQ(bertest::hex(w.octets),
              bertest::hex(encodeAll(
                  {seq(ctx(6), {seq(ctx(0), {prim(ctx(0), {0, 1, 0, 2}), seq(ctx(6), {})}),
                                seq(ctx(0), {prim(ctx(0), {0, 3, 0, 4}), seq(ctx(6), {})})}),
                   seq(ctx(4), {seq(ctx(1), {seq(universal(16), {prim(ctx(0), {0, 9, 0, 7}), seq(ctx(3), {})})})})})));
    // Six octets of name element, two of an empty parameter list and two of header make ten per
    // name. The signals take 2 + 20; the events have a second wrapping header and take 2 + 2 + 10,
    // which gives 36 octets together.
    EXPECT_EQ(w.octets.size(), 2u + 20u + 2u + 2u + 10u);

    // Overwrites just the length: 5 is not a multiple of the four octets a name takes, so the text
    // cannot be split into names.
    std::memcpy(signals.rawText, "\x00\x05", 2);
    EXPECT_EQ(bertest::reportMessage(writeReturns(r).error), "Illegal audit return names");
}

TEST(BerAuditWriter, ReturnParameterKindsWithoutAnElementAreRefused) {
    for (const uint32_t kind : {14u, 100u}) {
        Returns r;
        r.add(kind);
        EXPECT_EQ(bertest::reportMessage(writeReturns(r).error), "Illegal auditReturnParameter") << kind;
    }
    Returns item;
    item.add(mcArAuditItem).auditItem = 12;
    EXPECT_EQ(bertest::reportMessage(writeReturns(item).error), "Illegal audit item");
    Returns missing;
    missing.add(mcArError);
    // add filled in this pointer; clearing it leaves the count at 1 with no record behind it,
    // which the writer reports instead of following.
    missing.list.items[0] = nullptr;
    EXPECT_EQ(bertest::reportMessage(writeReturns(missing).error), "Missing record");
}

TEST(BerAuditWriter, AuditReplies) {
    // The low part 0x2A gives the last octet, 42, and the 5 gives the second one. The leading 2 of
    // the identifier has no place in the four octets.
    const mcTterminationId term = {0x2000002A, {5, 0, 0, 0}};
    const Octets termOctets = {0, 5, 0, 42};
    mcTauditReply reply = blank<mcTauditReply>();
    reply.resultKind = mcAuditResultTermination;
    reply.terminationResult.terminationId = term;
    Written w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteAuditReply(&reply, ctx, size); });
    EXPECT_EQ(bertest::hex(w.octets),
              bertest::hex(encode(seq(ctx(2), {seq(ctx(0), {seq(ctx(0), {}), prim(ctx(1), termOctets)}),
                                               seq(ctx(1), {})}))));

    reply.resultKind = mcAuditResultContext;
    reply.contextResult.contextResultKind = mcAuditContextTermIds;
    reply.contextResult.termIds.terminationIdCount = 2;
    reply.contextResult.termIds.terminationIds[0] = term;
    reply.contextResult.termIds.terminationIds[1] = term;
    w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteAuditReply(&reply, ctx, size); });
    const Node one = seq(universal(16), {seq(ctx(0), {}), prim(ctx(1), termOctets)});
    EXPECT_EQ(bertest::hex(w.octets), bertest::hex(encode(seq(ctx(0), {one, one}))));

    reply.contextResult.contextResultKind = mcAuditContextError;
    reply.contextResult.errorDescriptor.errorCode = 411;
    // With an empty text the writer leaves the text element out, and just the code 411 follows
    // under tag 1.
    reply.contextResult.errorDescriptor.errorText[0] = 0;
    w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteAuditReply(&reply, ctx, size); });
    EXPECT_EQ(bertest::hex(w.octets), bertest::hex(encode(seq(ctx(1), {integer(ctx(0), 411)}))));

    // The first pair has a result kind with no element, the second a valid result kind with a
    // context kind that has none; both levels give the same report.
    for (const auto& [resultKind, contextKind] : {std::pair<uint32_t, uint32_t>{2, 0}, {mcAuditResultContext, 2}}) {
        reply.resultKind = resultKind;
        reply.contextResult.contextResultKind = contextKind;
        w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWriteAuditReply(&reply, ctx, size); });
        EXPECT_EQ(bertest::reportMessage(w.error), "Illegal auditReply TAG");
    }
}

TEST(BerAuditWriter, StatisticsAndPackages) {
    // These are the dictionary's own numbers, which the records carry; the writer translates them
    // into binary identifiers. The test looks up both, so its expected octets do not depend on how
    // the dictionary numbers its entries.
    uint16_t rtp = 0, ps = 0, g = 0;
    ASSERT_TRUE(mcFindPackageByName("rtp", 3, &rtp));
    ASSERT_TRUE(mcFindItemByName(rtp, "ps", 2, mcItemStatistic, &ps));
    ASSERT_TRUE(mcFindPackageByName("g", 1, &g));
    uint16_t psId = 0;
    ASSERT_TRUE(mcItemBinaryId(rtp, ps, mcItemStatistic, &psId));
    const uint16_t rtpId = mcPackageBinaryId(rtp);
    const Octets psName = {static_cast<uint8_t>(rtpId >> 8), static_cast<uint8_t>(rtpId),
                           static_cast<uint8_t>(psId >> 8), static_cast<uint8_t>(psId)};
    mcTstatisticsDescriptor stats = blank<mcTstatisticsDescriptor>();
    stats.count = 3;
    // 4000000000 needs the full 32 bits and would turn negative as a signed number, so it shows
    // that the unsigned value is kept as it is.
    stats.items[0] = {rtp, ps, mcStatUnsigned, {.unsignedValue = 4000000000u}};
    stats.items[1] = {rtp, ps, mcStatNoValue, {}};
    stats.items[2] = {rtp, ps, mcStatSigned, {.signedValue = 12}};
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo}) {
        const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteStatisticsDescriptor(&stats, ctx, size);
        }, variant);
        // The default variant writes the value as decimal digits. The other writes the integer's
        // content octets: 4000000000 is EE6B2800, and as its top bit is set, a leading 00 keeps it
        // positive.
        const Octets big = variant == mcVariantDefault ? Octets{'4', '0', '0', '0', '0', '0', '0', '0', '0', '0'}
                                                       : Octets{0x00, 0xEE, 0x6B, 0x28, 0x00};
        const Octets twelve = variant == mcVariantDefault ? Octets{'1', '2'} : Octets{12};
        EXPECT_EQ(bertest::hex(w.octets),
                  bertest::hex(encodeAll({seq(universal(16), {prim(ctx(0), psName), seq(ctx(1), {prim(universal(4), big)})}),
                                          seq(universal(16), {prim(ctx(0), psName)}),
                                          seq(universal(16), {prim(ctx(0), psName),
                                                              seq(ctx(1), {prim(universal(4), twelve)})})})))
            << variant;
    }
    // Values the wire's unsigned number would change.
    for (const mcTstatisticsParm bad : {mcTstatisticsParm{rtp, ps, mcStatSigned, {.signedValue = -1}},
                                        mcTstatisticsParm{rtp, ps, mcStatFloat, {.floatValue = 1.5f}}}) {
        stats.count = 1;
        stats.items[0] = bad;
        const Written w = run([&](mcTSynthContext* ctx, int32_t* size) {
            return mcBerWriteStatisticsDescriptor(&stats, ctx, size);
        });
        EXPECT_EQ(bertest::reportMessage(w.error), "Illegal statistics value");
    }

    mcTpackagesDescriptor packages = blank<mcTpackagesDescriptor>();
    packages.count = 2;
    packages.items[0] = {g, 1};
    // Version 99 passes and 100 is refused further down, which pins the upper limit.
    packages.items[1] = {rtp, 99};
    Written w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWritePackagesDescriptor(&packages, ctx, size); });
    const uint16_t gId = mcPackageBinaryId(g);
    EXPECT_EQ(bertest::hex(w.octets),
              bertest::hex(encodeAll(
                  {seq(universal(16), {prim(ctx(0), {static_cast<uint8_t>(gId >> 8), static_cast<uint8_t>(gId)}),
                                       integer(ctx(1), 1)}),
                   seq(universal(16), {prim(ctx(0), {static_cast<uint8_t>(rtpId >> 8), static_cast<uint8_t>(rtpId)}),
                                       integer(ctx(1), 99)})})));
    packages.items[1] = {999, 1};
    w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWritePackagesDescriptor(&packages, ctx, size); });
    EXPECT_EQ(bertest::reportMessage(w.error), "Failed translating PkgdName");
    packages.items[1] = {rtp, 100};
    w = run([&](mcTSynthContext* ctx, int32_t* size) { return mcBerWritePackagesDescriptor(&packages, ctx, size); });
    EXPECT_EQ(bertest::reportMessage(w.error), "Illegal package version");
}

}  // namespace

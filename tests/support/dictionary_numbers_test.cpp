/*
 * Ties the numeric package, item and parameter constants to the dictionary they index. Each table
 * row pairs constants with the name they should have, and the tests look that name up through
 * mcPackageName, mcItemName and mcParmName. A wrong constant therefore shows as a name that
 * differs, or as none. The last test covers the reserved numbers, which must find nothing.
 */
#include "support/dictionary_numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "config/parse_utils.h"

namespace {

class DictionaryNumbers : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite; the tests only look names up, so they need no
    // set-up of their own.
    static void SetUpTestSuite() { mcParseUtilsInit(0, 0); }
};

std::string nameOr(const char* name) { return name != nullptr ? name : "(none)"; }

TEST_F(DictionaryNumbers, ItemsAreTheOnesTheirNamesSay) {
    struct Case {
        uint16_t package, item;
        // Part of the lookup key beside the two numbers: nt/jit is asked for as a property, nt/dur
        // as a statistic.
        int32_t kind;
        const char* name;  // package/item
    } cases[] = {
        {pkAl, kAlOn, mcItemEvent, "al/on"},
        {pkAl, kAlOf, mcItemEvent, "al/of"},
        {pkAl, kAlFl, mcItemEvent, "al/fl"},
        {pkDd, kDdCe, mcItemEvent, "dd/ce"},
        {pkTonegen, kTonegenPt, mcItemSignal, "tonegen/pt"},
        {pkDg, kDgD0, mcItemSignal, "dg/d0"},
        {pkCg, kCgDt, mcItemSignal, "cg/dt"},
        {pkCg, kCgRt, mcItemSignal, "cg/rt"},
        {pkCg, kCgBt, mcItemSignal, "cg/bt"},
        {pkAl, kAlRi, mcItemSignal, "al/ri"},
        {pkAndisp, kAndispDwa, mcItemSignal, "andisp/dwa"},
        {pkAasb, kAasbPlay, mcItemSignal, "aasb/play"},
        {pkNt, kNtJit, mcItemProperty, "nt/jit"},
        {pkRtp, kRtpJit, mcItemProperty, "rtp/jit"},
        {pkTdmc, kTdmcEc, mcItemProperty, "tdmc/ec"},
        {pkTdmc, kTdmcGain, mcItemProperty, "tdmc/gain"},
        {pkR2, kR2Clrbtim, mcItemProperty, "r2/clrbtim"},
        {pkNt, kNtDur, mcItemStatistic, "nt/dur"},
        {pkRtp, kRtpPs, mcItemStatistic, "rtp/ps"},
        {pkRtp, kRtpPl, mcItemStatistic, "rtp/pl"},
    };
    for (const Case& c : cases) {
        // Package and item are joined so that one comparison checks both. EXPECT lets the
        // remaining rows run after a mismatch.
        EXPECT_EQ(nameOr(mcPackageName(c.package)) + "/" + nameOr(mcItemName(c.package, c.item, c.kind)), c.name);
    }
}

TEST_F(DictionaryNumbers, ParametersAreTheOnesTheirNamesSay) {
    struct Case {
        uint16_t package, item;
        int32_t kind;
        uint16_t parm;
        const char* name;
    } cases[] = {
        {pkAl, kAlOn, mcItemEvent, kAlStrict, "strict"},
        {pkAl, kAlOn, mcItemEvent, kAlInit, "init"},
        {pkAl, kAlOf, mcItemEvent, kAlStrict, "strict"},
        {pkAl, kAlOf, mcItemEvent, kAlInit, "init"},
        {pkDd, kDdCe, mcItemEvent, kDdCeDs, "ds"},
        {pkDd, kDdCe, mcItemEvent, kDdCeMeth, "Meth"},
        {pkTonegen, kTonegenPt, mcItemSignal, kTonegenPtTl, "tl"},
        {pkTonegen, kTonegenPt, mcItemSignal, kTonegenPtInd, "ind"},
        {pkAl, kAlRi, mcItemSignal, kAlRiCad, "cad"},
        {pkAl, kAlRi, mcItemSignal, kAlRiFreq, "freq"},
        {pkAndisp, kAndispDwa, mcItemSignal, kAndispDwaDdb, "ddb"},
        {pkAasb, kAasbPlay, mcItemSignal, kAasbPlayAn, "an"},
        {pkAasb, kAasbPlay, mcItemSignal, kAasbPlayIt, "it"},
    };
    for (const Case& c : cases) {
        // Compared as strings, so case counts: "Meth" would not match "meth". The streamed names
        // are evaluated only when the comparison fails.
        EXPECT_EQ(nameOr(mcParmName(c.package, c.item, c.parm, c.kind)), c.name)
            << mcPackageName(c.package) << "/" << mcItemName(c.package, c.item, c.kind);
    }
}

TEST_F(DictionaryNumbers, RefusalNumbersAreNotInTheDictionary) {
    EXPECT_EQ(mcPackageName(kNoSuchPackage), nullptr);
    for (int32_t kind : {mcItemEvent, mcItemStatistic, mcItemSignal, mcItemProperty})
        EXPECT_EQ(mcItemName(pkTonegen, kNoSuchItem, kind), nullptr) << kind;
    // The package and item are real ones that the tests above resolve, so the null comes from the
    // parameter number alone.
    EXPECT_EQ(mcParmName(pkDd, kDdCe, kNoSuchParm, mcItemEvent), nullptr);
    EXPECT_EQ(mcParmName(pkTonegen, kTonegenPt, kNoSuchParm, mcItemSignal), nullptr);
}

}  // namespace

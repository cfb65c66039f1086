/*
 * Checks the dictionary's lookups by name, by binary identifier and by number against the
 * dictionary's own tables and against a plain scan written here. The dictionary is process-wide
 * state with two switches, renamed and merged, which the fixture clears before a test and restores
 * after it. Round-trip helpers feed the keys of each row back in and compare the failures with
 * exact lists of expected exceptions, while case tables pin single answers. The last test records
 * a long list of answers in all four states, builds the name indexes and asks again. Outputs are
 * often preset to 77 to tell an untouched output from one set to 0.
 */
#include "config/dictionary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/dictionary_tables.h"
#include "config/parse_utils.h"
#include "codec/scanner.h"

namespace {

// The mode tells mcGetItemInd how to read its key pointer: as NUL-terminated text or as two
// identifier bytes.
const int32_t kText = mcDictModeText;
const int32_t kBinary = mcDictModeBinary;

// Two key bytes of a binary identifier, most significant first.
struct BinKey {
    // No NUL follows the two bytes, so they may only be passed with a binary mode. BinKey(32)
    // holds 00 20. A temporary's bytes stay valid until the end of the full expression, which
    // covers the call they are passed to.
    char bytes[2];
    explicit BinKey(uint16_t id) : bytes{static_cast<char>(id >> 8), static_cast<char>(id & 0xFF)} {}
};

// The lookups by name for a NUL-terminated name.
int packageNamed(const char* name, uint16_t* packageId) {
    // The name must not be null, since strlen reads it; null keys are tested on mcGetItemInd
    // directly. An empty name is passed on with length 0.
    return mcFindPackageByName(name, static_cast<int>(std::strlen(name)), packageId);
}
// The value type is optional: left out, the lookup receives a null pointer for it and still
// delivers the item.
int32_t itemNamed(uint16_t packageId, const char* name, int32_t kind, uint16_t* itemId,
                  int32_t* valueType = nullptr) {
    return mcFindItemByName(packageId, name, static_cast<int>(std::strlen(name)), kind, itemId,
                            valueType);
}
int parmNamed(uint16_t ownerPackage, uint16_t ownerItem, const char* name, int32_t kind,
              uint16_t* parmId, int32_t* valueType) {
    return mcFindParmByName(ownerPackage, ownerItem, name, static_cast<int>(std::strlen(name)),
                            kind, parmId, valueType);
}

// Runs each case in a chosen dictionary state and restores the process-wide
// state afterwards, so other suites see the dictionary they set up.
class DictionaryTest : public ::testing::Test {
protected:
    // The state has to be read before it is cleared, or TearDown would restore the cleared one.
    // The tests that call mcParseUtilsInit change renaming and merging as well, and TearDown
    // undoes that too.
    void SetUp() override {
        saved = mcDictGetState();
        mcDictSetState({false, false});
    }
    void TearDown() override { mcDictSetState(saved); }
    mcTdictState saved{};
};

// A row as "kind package/item 'name'", the package by its listed name.
std::string rowLabel(int kind, uint16_t package, uint16_t item, const char* name) {
    // Indexed by kind, so the order must stay that of the item kind constants, and kind must lie
    // in 0 to 3.
    const char* const kinds[] = {"event", "statistic", "signal", "property"};
    std::string packageName = std::to_string(package);
    // Walking from the last row to the first makes the earliest row with this index win, as it is
    // assigned last. A package without a row keeps its number as its name.
    for (size_t i = mcDictPackageCount; i-- > 0;)
        if (mcDictPackages[i].index == package) packageName = mcDictPackages[i].name;
    return std::string(kinds[kind]) + " " + packageName + "/" + std::to_string(item) + " '" + name + "'";
}

// Each row's own lookup keys must lead back to it. The only rows that do not
// are those the scan reaches an earlier row for (listed with their winners).
void checkItemRoundTrips(const std::set<std::string>& nameExceptions,
                         const std::set<std::string>& idExceptions) {
    // The labels are collected in sets, so a row that fails in two ways counts once. Comparing
    // whole sets at the end reports a new failure and also an expected exception that no longer
    // occurs.
    std::set<std::string> nameMisses, idMisses;
    for (int kind = 0; kind < 4; ++kind) {
        for (size_t i = 0; i < mcDictItemCounts[kind]; ++i) {
            const mcTdictItem& row = mcDictItems[kind][i];
            const std::string label = rowLabel(kind, row.package, row.item, row.name);
            uint16_t item = 0;
            int32_t valueType = -1;
            // Finding some item is not enough: a row of the extended package with the same name
            // also returns 1, but with another item number, and that counts as a miss.
            if (itemNamed(row.package, row.name, kind, &item, &valueType) != 1 || item != row.item)
                nameMisses.insert(label);
            const char* name = mcItemName(row.package, row.item, kind);
            if (name == nullptr || std::strcmp(name, row.name) != 0) nameMisses.insert(label);
            // For statistics and properties the extra column is the value type the lookup must
            // deliver. It is not compared for events and signals, whose lookups give value type 0
            // in the case tables below.
            if (kind == mcItemStatistic || kind == mcItemProperty) {
                EXPECT_EQ(static_cast<int32_t>(row.extra), valueType) << label;
            }
            // Cleared so that the number left by the name lookup cannot stand in for an answer of
            // the identifier lookup.
            item = 0;
            uint16_t id = 0;
            // Checks both directions at once: the identifier must lead to this item, and the item
            // must give back this identifier. The first part that fails ends the test and records
            // the row.
            if (mcFindItemByBinaryId(row.package, row.binaryId, kind, &item, nullptr) != 1 ||
                item != row.item || mcItemBinaryId(row.package, row.item, kind, &id) != 1 ||
                id != row.binaryId)
                idMisses.insert(label);
        }
    }
    EXPECT_EQ(nameExceptions, nameMisses);
    EXPECT_EQ(idExceptions, idMisses);
}

// The kind must belong to the table that rows points to, because the lookups choose their table by
// kind. Signal rows checked as events would be searched for among the event parameters.
void checkParmRoundTrips(int kind, const mcTdictParm* rows, size_t count,
                         const std::set<std::string>& nameExceptions,
                         const std::set<std::string>& idExceptions) {
    std::set<std::string> nameMisses, idMisses;
    for (size_t i = 0; i < count; ++i) {
        const mcTdictParm& row = rows[i];
        const std::string label =
            rowLabel(kind, row.ownerPackage, row.ownerItem, row.name) + " parm " + std::to_string(row.number);
        uint16_t parm = 0;
        int32_t valueType = 0;
        // Here the value type is part of the condition, so a row found with the right number but a
        // wrong type lands among the name misses rather than in a separate failure.
        if (parmNamed(row.ownerPackage, row.ownerItem, row.name, kind, &parm, &valueType) != 1 ||
            parm != row.number || valueType != static_cast<int32_t>(row.valueType))
            nameMisses.insert(label);
        const char* name = mcParmName(row.ownerPackage, row.ownerItem, row.number, kind);
        if (name == nullptr || std::strcmp(name, row.name) != 0) nameMisses.insert(label);
        uint16_t id = 0;
        if (mcFindParmByBinaryId(row.ownerPackage, row.ownerItem, row.binaryId, kind, &parm, nullptr) != 1 ||
            parm != row.number ||
            mcParmBinaryId(row.ownerPackage, row.ownerItem, row.number, kind, &id) != 1 ||
            id != row.binaryId)
            idMisses.insert(label);
    }
    EXPECT_EQ(nameExceptions, nameMisses) << "kind " << kind;
    EXPECT_EQ(idExceptions, idMisses) << "kind " << kind;
}

TEST_F(DictionaryTest, EveryPackageResolvesToItsRowAndBack) {
    for (size_t i = 0; i < mcDictPackageCount; ++i) {
        const mcTdictPackage& row = mcDictPackages[i];
        uint16_t index = 0;
        EXPECT_EQ(1, packageNamed(row.name, &index)) << row.name;
        EXPECT_EQ(row.index, index) << row.name;
        EXPECT_STREQ(row.name, mcPackageName(row.index));
        EXPECT_EQ(row.binaryId, mcPackageBinaryId(row.index));
        // A package without a binary form carries FF FF, which the identifier lookup answers with
        // the all-packages index instead of a row, so such a package is left out of the way back.
        if (row.binaryId != mcDictNoBinaryId) {
            index = 0;
            EXPECT_EQ(1, mcFindPackageByBinaryId(row.binaryId, &index)) << row.name;
            EXPECT_EQ(row.index, index) << row.name;
        }
        // A row that extends nothing has no base to ask about, and both sides become 0 without a
        // call. Otherwise the listed base must be confirmed.
        EXPECT_EQ(row.extends != 0 ? 1 : 0, row.extends != 0 ? mcPackageExtends(row.index, row.extends) : 0);
    }
}

// cg extends tonegen, whose "pt" comes first; aasdc and aasrec extend aasb,
// whose audcomp shares the binary identifier 2; ri and rdur share 4.
TEST_F(DictionaryTest, EveryItemResolvesToItsRowAndBack) {
    // The name "pt" asked in cg gives item 1 of tonegen, not 54. The first set holds the misses by
    // name, the second the misses by identifier.
    checkItemRoundTrips({"signal cg/54 'pt'"}, {"event aasdc/3 'pcolsucc'", "event aasrec/4 'precsucc'"});
}

TEST_F(DictionaryTest, EveryParameterResolvesToItsRowAndBack) {
    // The 39 in the label is the parameter's number within the dictionary, not the identifier 4
    // that it shares. Lookup by name still finds this row, so the first set is empty.
    checkParmRoundTrips(mcItemEvent, mcDictEventParms, mcDictEventParmCount, {},
                        {"event aasrec/4 'rdur' parm 39"});
    checkParmRoundTrips(mcItemSignal, mcDictSignalParms, mcDictSignalParmCount, {}, {});
}

TEST_F(DictionaryTest, EditedDictionaryStillResolves) {
    // Labels are made from the table rows, which keep their listed names in this state. That is
    // why the renamed signal 3 of ct appears as 'ct' among the name misses: asking for that name
    // no longer finds it. Identifier 2 asked in aasrec now reaches playcol, item 2, before
    // playrec, item 3.
    mcDictSetState({true, true});
    // Renamed rows answer to their new names only.
    // Merged, playcol and playrec both belong to aasb with identifier 2.
    checkItemRoundTrips({"signal cg/54 'pt'", "signal ct/3 'ct'"},
                        {"event aasdc/3 'pcolsucc'", "event aasrec/4 'precsucc'", "signal aasrec/3 'playrec'"});
    // Merging gives these three parameters the names na, dp and na, as InitMergesAasPackages
    // shows, so their listed names no longer lead to them. Their identifiers are untouched, hence
    // the empty second set.
    checkParmRoundTrips(mcItemSignal, mcDictSignalParms, mcDictSignalParmCount,
                        {"signal aasdc/2 'mxatt' parm 64", "signal aasdc/2 'dm' parm 65",
                         "signal aasrec/3 'mxatt' parm 82"},
                        {});
}

// A name must match as a whole, letter case aside: "tone" is too short for tonegen and "tonegen2"
// too long. A miss stores 0 in the index instead of leaving the 77, unlike the item lookups by
// name and identifier, which leave their item output alone.
TEST_F(DictionaryTest, PackageLookups) {
    struct Case {
        const char* key;
        int32_t result;
        uint16_t index;
    };
    const Case cases[] = {
        {"TONEGEN", 1, pkTonegen},
        {"ToneGen", 1, pkTonegen},
        {"tonegen2", 0, 0},
        {"tone", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t index = 77;
        EXPECT_EQ(c.result, packageNamed(c.key, &index)) << c.key;
        EXPECT_EQ(c.index, index) << c.key;
    }
}

TEST_F(DictionaryTest, PackageNameOutput) {
    EXPECT_STREQ("rtp", mcPackageName(pkRtp));
    EXPECT_EQ(0x000C, mcPackageBinaryId(pkRtp));
    // atm has no binary form: its identifier is FF FF, like an unknown package.
    EXPECT_STREQ("atm", mcPackageName(pkAtm));
    EXPECT_EQ(mcDictNoBinaryId, mcPackageBinaryId(pkAtm));
    // The all-packages index has neither name nor identifier here and answers just as the unknown
    // index 99 does. For atm only the identifier is missing, so a caller that must tell it from an
    // unknown package has to look at the name.
    EXPECT_EQ(nullptr, mcPackageName(mcDictAll));
    EXPECT_EQ(mcDictNoBinaryId, mcPackageBinaryId(mcDictAll));
    EXPECT_EQ(nullptr, mcPackageName(99));
    EXPECT_EQ(mcDictNoBinaryId, mcPackageBinaryId(99));
}

// A package counts as extending itself, so one test accepts both its own rows and those of its
// base; scanFor below relies on this. The relation runs one way only. The value 0, which stands
// for no base in a row, must not match as if it were a package, neither for g nor for an unknown
// index.
TEST_F(DictionaryTest, ExtendsIsOneLevelOnly) {
    EXPECT_EQ(1, mcPackageExtends(pkDg, pkTonegen));
    EXPECT_EQ(1, mcPackageExtends(pkDg, pkDg));
    EXPECT_EQ(0, mcPackageExtends(pkTonegen, pkDg));
    EXPECT_EQ(0, mcPackageExtends(pkG, 0));
    EXPECT_EQ(0, mcPackageExtends(99, 0));
}

// Each key goes through the exported lookup and, if it is a plain name, through the one that takes
// a length. With any kind the tables are tried in the order of the kinds, so "jit" in rtp gives
// statistic 7 before the property of nt is considered.
TEST_F(DictionaryTest, ItemLookups) {
    struct Case {
        uint16_t package;
        const char* key;
        int32_t kind;
        int32_t result;
        uint16_t item;
        int32_t valueType;
    };
    const Case cases[] = {
        {pkDg, "pt", mcItemSignal, 1, 1, 0},  // dg extends tonegen
        {pkCg, "pt", mcItemSignal, 1, 1, 0},  // tonegen's row comes before cg's own
        {pkCd, "pt", mcItemEvent, 1, 54, 0},
        {pkRtp, "jit", mcItemAnyKind, 1, 7, mcDictInteger},  // statistic before nt's property
        {pkNt, "jit", mcItemAnyKind, 1, 9, mcDictInteger},  // nt does not extend rtp
        {pkNt, "JIT", mcItemProperty, 1, 9, mcDictInteger},
        {pkTdmc, "ec", mcItemProperty, 1, 7, mcDictString},
        {pkTdmc, "jit", mcItemProperty, 1, 9, mcDictInteger},  // tdmc extends nt
        {pkCtxr, "type", mcItemAnyKind, 1, 1, mcDictString},
        {pkAl, "on", mcItemAnyKind, 1, 4, 0},  // event before the signal kinds
        {pkG, "\ncause", mcItemEvent, 1, 1, 0},  // one leading line feed skipped
        {pkG, "\n\ncause", mcItemEvent, 0, 0, 0},
        {pkG, "*", mcItemEvent, 1, mcDictAll, 0},
        {mcDictAll, "anything", mcItemEvent, 1, mcDictAll, 0},
        {pkG, "cause", 4, 0, 0, 0},
        {pkG, "cause", -1, 0, 0, 0},
        {pkDg, "pt", mcItemEvent, 0, 0, 0},
        {0, "pt", mcItemSignal, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t item = 77;
        int32_t valueType = 77;
        EXPECT_EQ(c.result, mcGetItemInd(c.package, c.key, c.kind, &item, &valueType, kText))
            << c.package << " " << c.key << " kind " << c.kind;
        // The item is compared with the row only on success, while the value type is compared on a
        // miss too, where it must have been set to 0.
        if (c.result == 1) {
            EXPECT_EQ(c.item, item) << c.key;
        }
        EXPECT_EQ(c.valueType, valueType) << c.key;
        // The same answers by name, for the keys that are names.
        if (std::strpbrk(c.key, "\n*") != nullptr) continue;
        // A key with a line feed or a star does not get here, because those are forms of the text
        // key and not names. For the rest both lookups start from 77 and must leave the same item
        // value, on a miss as well.
        uint16_t byName = 77;
        valueType = 77;
        EXPECT_EQ(c.result, itemNamed(c.package, c.key, c.kind, &byName, &valueType)) << c.key;
        EXPECT_EQ(item, byName) << c.key;
        EXPECT_EQ(c.valueType, valueType) << c.key;
    }
    uint16_t item = 0;
    EXPECT_EQ(1, mcGetItemInd(0x10000 | pkDd, BinKey(32).bytes, mcItemEvent, &item, nullptr, kBinary));
    EXPECT_EQ(32, item);  // only the low 16 bits of the package index count
    EXPECT_EQ(1, mcGetItemInd(pkDd, BinKey(0xFFFF).bytes, mcItemEvent, &item, nullptr, kBinary));
    EXPECT_EQ(mcDictAll, item);
    EXPECT_EQ(1, mcGetItemInd(pkAl, BinKey(2).bytes, mcItemSignal, &item, nullptr, kBinary));
    EXPECT_EQ(1, item);  // al/ri: item 1, binary identifier 2
    // Reset because the call before left 1 here, the very value expected from the next one.
    item = 0;
    EXPECT_EQ(1, mcGetItemInd(pkAl, BinKey(2).bytes, mcItemSignal, &item, nullptr, -1));
    EXPECT_EQ(1, item);  // any mode above -2 is binary
    int32_t valueType = 77;
    EXPECT_EQ(1, mcGetItemInd(pkRtp, BinKey(7).bytes, mcItemStatistic, &item, &valueType, kBinary));
    EXPECT_EQ(mcDictInteger, valueType);
}

// The exported lookup refuses missing pointers; the all-packages index needs
// no key.
TEST_F(DictionaryTest, ExportedItemLookupTakesMissingPointers) {
    // The value type is set to 0 even when the call is refused for its null item pointer, so a
    // caller never reads an old type after a refusal.
    int32_t valueType = 77;
    EXPECT_EQ(0, mcGetItemInd(pkG, "cause", mcItemEvent, nullptr, &valueType, kText));
    EXPECT_EQ(0, valueType);
    uint16_t item = 77;
    // A null key is refused in both modes, and the item output keeps its 77.
    EXPECT_EQ(0, mcGetItemInd(pkG, nullptr, mcItemEvent, &item, nullptr, kText));
    EXPECT_EQ(0, mcGetItemInd(pkG, nullptr, mcItemEvent, &item, nullptr, kBinary));
    EXPECT_EQ(77, item);
    // The all-packages index must be tested before the key is looked at; in the other order this
    // null key would be refused.
    EXPECT_EQ(1, mcGetItemInd(mcDictAll, nullptr, mcItemEvent, &item, nullptr, kText));
    EXPECT_EQ(mcDictAll, item);
}

// An item's number and its binary identifier are separate values: signal 37 of srvtn has
// identifier 79. When nothing is found the name is null, and the identifier call returns 0 and
// leaves its output as it was. The any-kind value, which the lookups by name accept, is refused
// here, so a caller must know the item's kind.
TEST_F(DictionaryTest, ItemNameOutput) {
    uint16_t id = 0;
    EXPECT_STREQ("rdt", mcItemName(pkSrvtn, 37, mcItemSignal));
    EXPECT_EQ(1, mcItemBinaryId(pkSrvtn, 37, mcItemSignal, &id));
    EXPECT_EQ(79, id);
    EXPECT_EQ(nullptr, mcItemName(pkSrvtn, 99, mcItemSignal));
    id = 77;
    EXPECT_EQ(0, mcItemBinaryId(pkSrvtn, 99, mcItemSignal, &id));
    EXPECT_EQ(77, id);
    EXPECT_EQ(nullptr, mcItemName(pkSrvtn, 37, 4));
    EXPECT_EQ(nullptr, mcItemName(pkSrvtn, 37, mcItemAnyKind));
    EXPECT_EQ(0, mcItemBinaryId(pkSrvtn, 37, 4, &id));
    EXPECT_EQ(77, id);
    EXPECT_STREQ("pt", mcItemName(pkDg, 1, mcItemSignal));  // found through tonegen
    EXPECT_EQ(nullptr, mcItemName(pkDg, 1, mcItemEvent));
}

// Defaults are found through the extended package too, so signal 1 of dg answers with those of
// tonegen's pt. The duration 65535 fills all 16 bits and must come back unchanged, and a duration
// of 0 is still a successful answer.
TEST_F(DictionaryTest, SignalDefaults) {
    struct Case {
        uint16_t package;
        uint16_t signal;
        int result;
        uint16_t type;
        uint16_t duration;
    };
    const Case cases[] = {
        {pkCg, 52, 1, mcDictTimeOut, 200},
        {pkCt, 4, 1, mcDictOnOff, 200},
        {pkAlert, 2, 1, mcDictBrief, 100},
        {pkBcas, 1, 1, mcDictBrief, 65535},
        {pkXal, 16, 1, mcDictOnOff, 0},
        {pkDg, 1, 1, mcDictBrief, 0},  // tonegen/pt through dg
        {pkG, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t type = 77, duration = 77;
        EXPECT_EQ(c.result, mcGetSignalDefaults(c.package, c.signal, &type, &duration));
        // Without a result the two outputs carry no promise, so they are not looked at.
        if (c.result != 1) continue;
        EXPECT_EQ(c.type, type) << c.package << "/" << c.signal;
        EXPECT_EQ(c.duration, duration) << c.package << "/" << c.signal;
    }
}

// Parameters belong to one item of a package, so "dur" is found under item 2 of tonedet but not
// under item 1. Extended packages are searched as for items, and any kind tries the event table
// and then the signal table. Kind 3 is refused although the same package and item are valid for
// signals.
TEST_F(DictionaryTest, ParameterLookups) {
    struct Case {
        uint16_t package;
        uint16_t item;
        const char* key;
        int32_t kind;
        int result;
        uint16_t parm;
        int32_t valueType;
    };
    const Case cases[] = {
        {pkTonedet, 2, "dur", mcItemEvent, 1, 8, mcDictInteger},
        {pkTonedet, 1, "dur", mcItemEvent, 0, 0, 0},  // std has no dur
        {pkDd, 1, "tl", mcItemEvent, 1, 6, mcDictString},  // dd extends tonedet
        {pkFxo, 1, "cid", mcItemAnyKind, 1, 33, mcDictOctets},
        {pkAasb, 1, "an", mcItemAnyKind, 1, 38, mcDictLongString},  // signal table tried after events
        {pkDg, 1, "ind", mcItemSignal, 1, 2, mcDictInteger},
        {pkAl, 1, "cad", mcItemEvent, 0, 0, 0},
        {pkAl, 1, "cad", 3, 0, 0, 0},
        {mcDictAll, 1, "x", mcItemSignal, 1, mcDictAll, 0},
    };
    for (const Case& c : cases) {
        uint16_t parm = 77;
        int32_t valueType = 77;
        EXPECT_EQ(c.result, parmNamed(c.package, c.item, c.key, c.kind, &parm, &valueType))
            << c.package << "/" << c.item << " " << c.key;
        // As with items, a miss guarantees only a value type of 0; the parameter number is
        // compared on success alone.
        if (c.result == 1) {
            EXPECT_EQ(c.parm, parm) << c.key;
        }
        EXPECT_EQ(c.valueType, valueType) << c.key;
    }
    uint16_t id = 0;
    EXPECT_EQ(1, mcParmBinaryId(pkConftn, 99, 37, mcItemSignal, &id));
    EXPECT_EQ(3, id);  // btd of lock carries identifier 3
    // Number 37 belongs to item 99 but 38 does not, so there is neither name nor identifier for
    // it, and the 77 below stays in place.
    EXPECT_EQ(nullptr, mcParmName(pkConftn, 99, 38, mcItemSignal));
    id = 77;
    EXPECT_EQ(0, mcParmBinaryId(pkConftn, 99, 38, mcItemSignal, &id));
    EXPECT_EQ(77, id);
    // The comparison minds letter case: a name is returned with its listed capitals, although
    // lookups by name ignore case.
    EXPECT_STREQ("SLID", mcParmName(pkG, 2, 5, mcItemEvent));
}

// Lookups by binary identifier: FF FF and the all-packages owner give the
// wildcard, extended packages are searched, value types come with the row.
TEST_F(DictionaryTest, BinaryIdentifierLookups) {
    // A package identifier that matches nothing sets the index to 0. The item and parameter
    // lookups further down behave differently: they keep their number output at 77 on a miss and
    // set only the value type to 0.
    struct PackageCase {
        uint16_t binaryId;
        int result;
        uint16_t index;
    };
    const PackageCase packageCases[] = {
        {0xFFFF, 1, mcDictAll},
        {0x8200, 1, pkR2},
        {0x000C, 1, pkRtp},
        {0x0099, 0, 0},
    };
    for (const PackageCase& c : packageCases) {
        uint16_t index = 77;
        EXPECT_EQ(c.result, mcFindPackageByBinaryId(c.binaryId, &index)) << c.binaryId;
        EXPECT_EQ(c.index, index) << c.binaryId;
    }

    struct ItemCase {
        uint16_t package;
        uint16_t binaryId;
        int32_t kind;
        int32_t result;
        uint16_t item;
        int32_t valueType;
    };
    // An item's identifier and its number can cross over: in tdmc identifier 8 gives item 7, while
    // identifier 7 gives item 9, which comes from nt. Mixing up the two kinds of value would
    // therefore show in these rows.
    const ItemCase itemCases[] = {
        {pkDd, 32, mcItemEvent, 1, 32, 0},
        {pkAl, 2, mcItemSignal, 1, 1, 0},  // al/ri: item 1, binary identifier 2
        {pkTdmc, 8, mcItemProperty, 1, 7, mcDictString},
        {pkTdmc, 7, mcItemProperty, 1, 9, mcDictInteger},  // nt/jit through tdmc
        {pkRtp, 7, mcItemAnyKind, 1, 7, mcDictInteger},  // the statistic
        {pkDd, 0xFFFF, mcItemEvent, 1, mcDictAll, 0},
        {mcDictAll, 32, mcItemEvent, 1, mcDictAll, 0},
        {pkDd, 32, 4, 0, 77, 0},
        {pkDd, 0x0999, mcItemEvent, 0, 77, 0},
    };
    for (const ItemCase& c : itemCases) {
        uint16_t item = 77;
        int32_t valueType = 77;
        EXPECT_EQ(c.result, mcFindItemByBinaryId(c.package, c.binaryId, c.kind, &item, &valueType))
            << c.package << " " << c.binaryId << " kind " << c.kind;
        EXPECT_EQ(c.item, item) << c.package << " " << c.binaryId;
        EXPECT_EQ(c.valueType, valueType) << c.package << " " << c.binaryId;
    }
    // The value type pointer may be null in a lookup by identifier as well; the item is still
    // delivered.
    uint16_t item = 77;
    EXPECT_EQ(1, mcFindItemByBinaryId(pkAl, 2, mcItemSignal, &item, nullptr));
    EXPECT_EQ(1, item);

    struct ParmCase {
        uint16_t package;
        uint16_t item;
        uint16_t binaryId;
        int32_t kind;
        int result;
        uint16_t parm;
        int32_t valueType;
    };
    // The wildcard identifier needs no matching row, and the all-packages owner answers even for
    // identifier 5. The property row is refused although tonedet item 2 has a parameter with
    // identifier 2 among the events.
    const ParmCase parmCases[] = {
        {pkTonedet, 2, 2, mcItemEvent, 1, 8, mcDictInteger},
        {pkTonedet, 1, 2, mcItemEvent, 0, 77, 0},  // std has no dur
        {pkDd, 1, 1, mcItemEvent, 1, 6, mcDictString},  // dd extends tonedet
        {pkFxo, 1, 1, mcItemAnyKind, 1, 33, mcDictOctets},
        {pkAn, 1, 1, mcItemAnyKind, 1, 8, mcDictInteger},  // signal table tried after events
        {pkAl, 1, 0xFFFF, mcItemSignal, 1, mcDictAll, 0},
        {mcDictAll, 1, 5, mcItemSignal, 1, mcDictAll, 0},
        {pkTonedet, 2, 2, mcItemProperty, 0, 77, 0},
    };
    for (const ParmCase& c : parmCases) {
        uint16_t parm = 77;
        int32_t valueType = 77;
        EXPECT_EQ(c.result,
                  mcFindParmByBinaryId(c.package, c.item, c.binaryId, c.kind, &parm, &valueType))
            << c.package << "/" << c.item << " " << c.binaryId;
        EXPECT_EQ(c.parm, parm) << c.package << "/" << c.item << " " << c.binaryId;
        EXPECT_EQ(c.valueType, valueType) << c.package << "/" << c.item << " " << c.binaryId;
    }
}

// With both arguments 1 the names are changed and the aas packages stay apart; with both 0, as in
// the next test, the names stay and the packages are merged.
TEST_F(DictionaryTest, InitRenamesAndKeepsAasApart) {
    mcParseUtilsInit(1, 1);
    uint16_t index = 0;
    // The old name must stop answering, not merely gain a second one. "DS0" then finds the same
    // index tdmc had, since renaming changes the name and not the package number.
    EXPECT_EQ(0, packageNamed("tdmc", &index));
    EXPECT_EQ(1, packageNamed("DS0", &index));
    EXPECT_EQ(pkTdmc, index);
    EXPECT_STREQ("ds0", mcPackageName(pkTdmc));
    EXPECT_STREQ("ini", mcItemName(pkCt, 3, mcItemSignal));
    EXPECT_STREQ("ct", mcItemName(pkCd, 51, mcItemEvent));  // events keep their names
    uint16_t item = 0;
    EXPECT_EQ(1, itemNamed(pkCt, "ini", mcItemSignal, &item));
    EXPECT_EQ(3, item);
    // Apart: aasb has no playcol of its own.
    EXPECT_EQ(0, itemNamed(pkAasb, "playcol", mcItemSignal, &item));
    // The signal is still there, but only under aasdc, which lists it. Its parameter 64 keeps the
    // name mxatt because that change comes with merging.
    EXPECT_EQ(1, itemNamed(pkAasdc, "playcol", mcItemSignal, &item));
    EXPECT_STREQ("mxatt", mcParmName(pkAasdc, 2, 64, mcItemSignal));

    mcParseUtilsInit(1, 1);  // repeating changes nothing
    EXPECT_STREQ("ds0", mcPackageName(pkTdmc));
}

TEST_F(DictionaryTest, InitMergesAasPackages) {
    mcParseUtilsInit(0, 0);
    EXPECT_STREQ("tdmc", mcPackageName(pkTdmc));
    EXPECT_STREQ("ct", mcItemName(pkCt, 3, mcItemSignal));
    uint16_t item = 0;
    // In the tables playcol is a signal of aasdc. Merged, it answers under aasb with the same item
    // number 2, so numbers stay usable as keys while the owning package changes.
    EXPECT_EQ(1, itemNamed(pkAasb, "playcol", mcItemSignal, &item));
    EXPECT_EQ(2, item);
    EXPECT_EQ(1, itemNamed(pkAasb, "makepers", mcItemSignal, &item));
    EXPECT_EQ(4, item);
    // The new names are given by number and, for "na", found by name further down. Parameters 64
    // and 82 may both be called na because they belong to different items, 2 and 3.
    EXPECT_STREQ("na", mcParmName(pkAasb, 2, 64, mcItemSignal));
    EXPECT_STREQ("dp", mcParmName(pkAasb, 2, 65, mcItemSignal));
    EXPECT_STREQ("na", mcParmName(pkAasb, 3, 82, mcItemSignal));
    uint16_t parm = 0;
    EXPECT_EQ(1, parmNamed(pkAasb, 2, "na", mcItemSignal, &parm, nullptr));
    EXPECT_EQ(64, parm);
    // Event tables are not merged.
    EXPECT_EQ(0, itemNamed(pkAasb, "pcolsucc", mcItemEvent, &item));
    EXPECT_STREQ("dc", mcParmName(pkAasdc, 3, 37, mcItemEvent));
}

// Variants of a name that the length-taking lookups must answer as the
// NUL-terminated ones do: the name, its case changed, one character changed
// (the last, and for long names one past the first eight), one shorter and
// one longer.
std::vector<std::string> nameVariants(const std::string& name) {
    // For "tonegen" the list becomes tonegen, tonegenx, TONEGEN, tonege and tonege_. A variant may
    // happen to be another real name; that does no harm, because the expected answers are worked
    // out for each variant anew.
    std::vector<std::string> out = {name, name + "x"};
    std::string upper = name;
    // The cast matters: passing a negative char to toupper is undefined.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.push_back(upper);
    // An empty name has no last character, and size() - 1 would wrap round to a huge value.
    if (!name.empty()) {
        out.push_back(name.substr(0, name.size() - 1));
        out.push_back(name.substr(0, name.size() - 1) + "_");
    }
    // Changes the ninth character and keeps the length, so a comparison that looked only at the
    // length and the first eight characters would wrongly accept it.
    if (name.size() > 8) out.push_back(name.substr(0, 8) + "_" + name.substr(9));
    return out;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // Comparing the sizes first keeps b[i] in range and makes a mere prefix unequal. Case is
    // folded with toupper instead of the scanner's own table, so the expected answers do not
    // depend on that table.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// What the scan from the first row finds in the unedited dictionary: the
// number of the first row of the package or the package it extends whose
// name equals key, letter case aside; -1 for none.
template <typename Row, typename PackageOf, typename Matches>
int scanFor(const Row* rows, size_t count, uint16_t package, const std::string& key,
            PackageOf packageOf, Matches matches) {
    // Goes upwards and stops at the first hit, because the row order decides which of two equal
    // names wins. packageOf picks the column with the owning package, and matches adds a further
    // condition, such as the owner item of a parameter. The package test uses mcPackageExtends,
    // which has tests of its own above.
    for (size_t i = 0; i < count; ++i)
        if (mcPackageExtends(package, packageOf(rows[i])) && equalIgnoringCase(rows[i].name, key) &&
            matches(rows[i]))
            return static_cast<int>(i);
    return -1;
}

// A lookup ends at its key's length, or the exported one at its NUL: a key
// longer than every name matches none, and no key is read past its end (each
// sits in an allocation of exactly its size, which the sanitizer build
// checks).
TEST_F(DictionaryTest, LookupsStopAtTheKeysEnd) {
    // One character more than the longest name allowed, so it can equal no name whatever the
    // tables hold.
    const std::string tooLong(mcDictMaxNameLength + 1, 'x');
    for (const std::string& name : {std::string(), std::string("a"), std::string("al"), tooLong}) {
        // The block holds the key and its NUL and nothing more, so reading one byte further leaves
        // the allocation.
        const std::unique_ptr<char[]> key(new char[name.size() + 1]);
        std::memcpy(key.get(), name.c_str(), name.size() + 1);
        uint16_t id = 77;
        const int length = static_cast<int>(name.size());
        const int package = mcFindPackageByName(key.get(), length, &id);
        const bool matchesNone = name == tooLong;
        // Reads as an implication: only the overlong key has a fixed answer. For the other keys
        // the call itself is the test, and its result may be either.
        EXPECT_TRUE(!matchesNone || package == 0);
        for (int kind = 0; kind < 4; ++kind) {
            const int found = mcGetItemInd(pkAl, key.get(), kind, &id, nullptr, kText);
            EXPECT_TRUE(!matchesNone || found == 0) << "kind " << kind;
            const int byLength = mcFindItemByName(pkAl, key.get(), length, kind, &id);
            EXPECT_TRUE(!matchesNone || byLength == 0) << "kind " << kind;
        }
        const int parm = mcFindParmByName(pkAl, 1, key.get(), length, mcItemAnyKind, &id, nullptr);
        EXPECT_TRUE(!matchesNone || parm == 0);
    }
}

// Each name is followed in the text by more name characters, which the
// length leaves out; NUL-terminated copies give the same answers, and in the
// unedited dictionary the answers of a scan.
TEST_F(DictionaryTest, NamesByLengthAnswerAsTerminatedNames) {
    // The first four are names that renaming and merging give out; the tables list the ones they
    // replace, so the loops below would not add them. The empty name tests a length of 0.
    std::set<std::string> names = {"ds0", "ini", "na", "dp", "", "x123456789abcdefghijklmnopqrstuvw"};
    for (size_t i = 0; i < mcDictPackageCount; ++i) names.insert(mcDictPackages[i].name);
    for (int kind = 0; kind < 4; ++kind)
        for (size_t i = 0; i < mcDictItemCounts[kind]; ++i) names.insert(mcDictItems[kind][i].name);
    // The pair 0, 0 stands for an owner that has no rows, so the misses are covered too.
    std::set<std::pair<uint16_t, uint16_t>> owners = {{0, 0}};  // package and item
    const std::pair<const mcTdictParm*, size_t> parmTables[] = {
        {mcDictEventParms, mcDictEventParmCount}, {mcDictSignalParms, mcDictSignalParmCount}};
    for (const auto& [rows, count] : parmTables) {
        for (size_t i = 0; i < count; ++i) {
            names.insert(rows[i].name);
            owners.insert({rows[i].ownerPackage, rows[i].ownerItem});
            // In the merged state the signal parameters of aasdc and aasrec are reached through
            // aasb, so every owner item is also asked for under that package.
            owners.insert({pkAasb, rows[i].ownerItem});
        }
    }
    {
        for (const mcTdictState state : {mcTdictState{false, false}, mcTdictState{true, true}}) {
            mcDictSetState(state);
            for (const std::string& name : names) {
                for (const std::string& key : nameVariants(name)) {
                    // The added characters could all continue a name: "dg" is passed as "dga9_/"
                    // with length 2, and a lookup that ran on to the NUL would miss it.
                    const std::string text = key + "a9_/";
                    const int n = static_cast<int>(key.size());
                    // The zeros after the copied key end it, so a key must stay shorter than 80
                    // characters.
                    char terminated[80] = {};
                    std::memcpy(terminated, key.data(), key.size());
                    uint16_t a = 77, b = 77;
                    EXPECT_EQ(mcFindPackageByName(terminated, n, &a), mcFindPackageByName(text.data(), n, &b));
                    EXPECT_EQ(a, b) << key;
                    // scanFor and the package loop read the table rows, which hold the listed
                    // names. Their answers are right only while nothing is renamed or merged; in
                    // the edited state the two forms of lookup are just compared with each other.
                    const bool scanned = !state.renamed && !state.merged;
                    if (scanned) {
                        // Stays 0 if no row matches, which is also what the package lookup stores
                        // on a miss. The loop runs downwards so that the first matching row has
                        // the last word.
                        uint16_t expected = 0;
                        for (size_t i = mcDictPackageCount; i-- > 0;)
                            if (equalIgnoringCase(mcDictPackages[i].name, key)) expected = mcDictPackages[i].index;
                        EXPECT_EQ(expected, b) << key;
                    }
                    for (uint16_t package = 0; package <= pkHighestIndex; ++package) {
                        for (int kind = 0; kind < 4; ++kind) {
                            // Both start from the same value, so on a miss they are equal only if
                            // both lookups leave the output alone or store the same thing.
                            a = b = 77;
                            const int found = mcFindItemByName(package, text.data(), n, kind, &b);
                            EXPECT_EQ(mcGetItemInd(package, terminated, kind, &a, nullptr, kText), found);
                            EXPECT_EQ(a, b) << key << " package " << package << " kind " << kind;
                            if (!scanned) continue;
                            const int row = scanFor(mcDictItems[kind], mcDictItemCounts[kind], package, key,
                                                    [](const mcTdictItem& r) { return r.package; },
                                                    [](const mcTdictItem&) { return true; });
                            EXPECT_EQ(row >= 0 ? 1 : 0, found) << key << " package " << package;
                            // On a miss the item must still be the preset 77, so the lookup may
                            // not store a partial or zero result.
                            EXPECT_EQ(row >= 0 ? mcDictItems[kind][row].item : 77, b) << key;
                        }
                    }
                    for (const auto& [package, owner] : owners) {
                        for (const int kind : {mcItemEvent, mcItemSignal}) {
                            // Preset to 5 so that the value type 0 expected on a miss has to be
                            // written by the lookup.
                            int32_t va = 5, vb = 5;
                            a = b = 77;
                            EXPECT_EQ(mcFindParmByName(package, owner, terminated, n, kind, &a, &va),
                                      mcFindParmByName(package, owner, text.data(), n, kind, &b, &vb));
                            EXPECT_EQ(a, b) << key << " package " << package << " owner " << owner;
                            EXPECT_EQ(va, vb) << key;
                            if (!scanned) continue;
                            const bool events = kind == mcItemEvent;
                            const mcTdictParm* rows = events ? mcDictEventParms : mcDictSignalParms;
                            // Besides package and name, the row must belong to the owner item: a
                            // parameter of the same name under another item does not count.
                            const int row = scanFor(rows, events ? mcDictEventParmCount : mcDictSignalParmCount,
                                                    package, key,
                                                    [](const mcTdictParm& r) { return r.ownerPackage; },
                                                    [&](const mcTdictParm& r) { return r.ownerItem == owner; });
                            EXPECT_EQ(row >= 0 ? rows[row].number : 77, b) << key << " owner " << owner;
                            EXPECT_EQ(row >= 0 ? static_cast<int32_t>(rows[row].valueType) : 0, vb) << key;
                        }
                    }
                }
            }
        }
    }
}

// Every answer of every lookup over the dictionary's own names, identifiers
// and numbers (and a few that match nothing), in one list.
std::vector<int> answerEverything() {
    std::set<std::string> names = {"ds0", "ini", "na", "dp", "", "zz"};
    // The sets are seeded with keys that test the special answers: the wildcard identifier and one
    // that no row is expected to have. Being ordered, they yield the queries in the same sequence
    // on every call, which lets two result lists be compared position by position.
    std::set<uint16_t> ids = {mcDictAll, 0x0999};
    std::set<uint16_t> numbers = {0, 999};
    std::set<std::pair<uint16_t, uint16_t>> owners;
    for (size_t i = 0; i < mcDictPackageCount; ++i) {
        names.insert(mcDictPackages[i].name);
        ids.insert(mcDictPackages[i].binaryId);
    }
    for (int kind = 0; kind < 4; ++kind) {
        for (size_t i = 0; i < mcDictItemCounts[kind]; ++i) {
            names.insert(mcDictItems[kind][i].name);
            ids.insert(mcDictItems[kind][i].binaryId);
            numbers.insert(mcDictItems[kind][i].item);
        }
    }
    const std::pair<const mcTdictParm*, size_t> parmTables[] = {
        {mcDictEventParms, mcDictEventParmCount}, {mcDictSignalParms, mcDictSignalParmCount}};
    for (const auto& [rows, count] : parmTables) {
        for (size_t i = 0; i < count; ++i) {
            names.insert(rows[i].name);
            ids.insert(rows[i].binaryId);
            owners.insert({rows[i].ownerPackage, rows[i].ownerItem});
            owners.insert({pkAasb, rows[i].ownerItem});
        }
    }
    std::vector<uint16_t> packages = {mcDictAll};
    // Goes one past the highest index, so a package number without a row is queried as well as the
    // all-packages index above.
    for (uint16_t p = 0; p <= pkHighestIndex + 1; ++p) packages.push_back(p);

    std::vector<int> out;
    // Records the text and not the pointer, since an answer may come from other storage and still
    // be right. The hash is cut to 16 bits, so it is never negative and cannot be confused with
    // the -1 for no name.
    const auto name = [&](const char* text) {
        out.push_back(text != nullptr ? static_cast<int>(std::hash<std::string>{}(text) & 0xFFFF) : -1);
    };
    for (uint16_t id : ids) {
        uint16_t index = 77;
        out.push_back(mcFindPackageByBinaryId(id, &index));
        out.push_back(index);
    }
    for (const std::string& n : names) {
        uint16_t index = 77;
        out.push_back(packageNamed(n.c_str(), &index));
        out.push_back(index);
    }
    for (uint16_t package : packages) {
        name(mcPackageName(package));
        out.push_back(mcPackageBinaryId(package));
        for (uint16_t other : packages) out.push_back(mcPackageExtends(package, other));
        // The value after the last kind is no kind at all; it records that such a call is refused
        // in the same way with and without the indexes.
        const int32_t kinds[] = {mcItemEvent, mcItemStatistic, mcItemSignal, mcItemProperty,
                                 mcItemProperty + 1, mcItemAnyKind};
        for (const int32_t kind : kinds) {
            for (const std::string& n : names) {
                uint16_t item = 77;
                int32_t valueType = 77;
                out.push_back(itemNamed(package, n.c_str(), kind, &item, &valueType));
                out.push_back(item);
                out.push_back(valueType);
            }
            for (uint16_t id : ids) {
                uint16_t item = 77;
                int32_t valueType = 77;
                out.push_back(mcFindItemByBinaryId(package, id, kind, &item, &valueType));
                out.push_back(item);
                out.push_back(valueType);
            }
            // The lookups by number need one definite kind, so any kind is asked only for names
            // and identifiers.
            if (kind == mcItemAnyKind) continue;
            for (uint16_t number : numbers) {
                uint16_t id = 77, type = 77, duration = 77;
                name(mcItemName(package, number, kind));
                out.push_back(mcItemBinaryId(package, number, kind, &id));
                out.push_back(id);
                // This call takes no kind, so it repeats the same question for each kind; that
                // costs time but keeps the list in step.
                out.push_back(mcGetSignalDefaults(package, number, &type, &duration));
                out.push_back(type);
                out.push_back(duration);
            }
        }
    }
    for (const auto& [package, owner] : owners) {
        // Parameters are walked only in an event and a signal table, so the statistic kind records
        // the answers for a kind without one.
        for (const int32_t kind : {mcItemEvent, mcItemStatistic, mcItemSignal, mcItemAnyKind}) {
            for (const std::string& n : names) {
                uint16_t parm = 77;
                int32_t valueType = 77;
                out.push_back(parmNamed(package, owner, n.c_str(), kind, &parm, &valueType));
                out.push_back(parm);
                out.push_back(valueType);
            }
            for (uint16_t id : ids) {
                uint16_t parm = 77;
                int32_t valueType = 77;
                out.push_back(mcFindParmByBinaryId(package, owner, id, kind, &parm, &valueType));
                out.push_back(parm);
                out.push_back(valueType);
            }
            for (uint16_t number : numbers) {
                uint16_t id = 77;
                name(mcParmName(package, owner, number, kind));
                out.push_back(mcParmBinaryId(package, owner, number, kind, &id));
                out.push_back(id);
                out.push_back(static_cast<int>(mcParmValueType(package, owner, number, kind)));
            }
        }
    }
    return out;
}

// The indexes built at start-up change no answer. A case runs in a process of
// its own (as ctest runs them), so the first answers come from the scans of
// the tables.
TEST_F(DictionaryTest, IndexesAnswerAsTheScans) {
    const mcTdictState states[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    std::vector<std::vector<int>> scanned;
    // The answers of all four states must be gathered before the indexes are built, because
    // nothing in this test takes the indexes away again.
    for (const mcTdictState state : states) {
        mcDictSetState(state);
        scanned.push_back(answerEverything());
    }
    mcDictBuildNameIndexes();
    for (size_t s = 0; s < std::size(states); ++s) {
        // The indexes are built while the last state is set and then asked in each of the four, so
        // an index that kept the names or owners of one state would give wrong answers in another.
        mcDictSetState(states[s]);
        // Compares the whole lists, outputs on misses included. The message names only the state;
        // the query itself has to be found by its position in answerEverything.
        EXPECT_EQ(scanned[s], answerEverything()) << "renamed " << states[s].renamed << " merged "
                                                   << states[s].merged;
    }
}

}  // namespace

#include "config/dictionary.h"

#include "config/dictionary_tables.h"
#include "text/parser/scanner.h"

namespace {

mcTdictState gState = {false, false};

bool isTextMode(int32_t mode) { return mode <= mcDictModeText; }

uint16_t binaryKey(const char* key) {
    return static_cast<uint16_t>((static_cast<uint8_t>(key[0]) << 8) | static_cast<uint8_t>(key[1]));
}

bool isStar(const char* key) { return key[0] == '*' && key[1] == '\0'; }

// Copies a name with its NUL, or writes the two identifier bytes.
void writeName(const char* name, uint16_t binaryId, char* out, int32_t* length) {
    if (length == nullptr) {
        while ((*out++ = *name++) != '\0') {
        }
        return;
    }
    out[0] = static_cast<char>(binaryId >> 8);
    out[1] = static_cast<char>(binaryId & 0xFF);
    *length = 2;
}

// --- start-up edits, applied as the rows are read -------------------------

const char* packageName(const mcTdictPackage& row) {
    return (gState.renamed && row.index == pkTdmc) ? "ds0" : row.name;
}

uint16_t itemPackage(int32_t kind, const mcTdictItem& row) {
    if (gState.merged && kind == mcItemSignal &&
        ((row.package == pkAasdc && row.item == 2) ||
         (row.package == pkAasrec && (row.item == 3 || row.item == 4))))
        return pkAasb;
    return row.package;
}

const char* itemName(int32_t kind, const mcTdictItem& row) {
    if (gState.renamed && kind == mcItemSignal && row.package == pkCt && row.item == 3) return "ini";
    return row.name;
}

bool mergedParm(int32_t kind, const mcTdictParm& row) {
    return gState.merged && kind == mcItemSignal &&
           (row.ownerPackage == pkAasdc || row.ownerPackage == pkAasrec);
}

uint16_t parmPackage(int32_t kind, const mcTdictParm& row) {
    return mergedParm(kind, row) ? uint16_t{pkAasb} : row.ownerPackage;
}

const char* parmName(int32_t kind, const mcTdictParm& row) {
    if (mergedParm(kind, row)) {
        if (row.number == 64 || row.number == 82) return "na";
        if (row.number == 65) return "dp";
    }
    return row.name;
}

// --- matching ---------------------------------------------------------------

// --- row indexes ------------------------------------------------------------
//
// The tables are searched for the first matching row. To visit fewer rows,
// each table's rows are grouped by the package they are listed under, each
// group in table order; a lookup walks only the groups of the packages that
// can match and takes the earliest match among them, which is the row a scan
// from the top would find. The groups are built once, on first use, from the
// constant tables. A table that does not fit the index is scanned as a whole.

constexpr int kPackageSlots = pkHighestIndex + 1;
constexpr size_t kMaxIndexedRows = 256;

struct RowGroups {
    bool usable;
    uint16_t begin[kPackageSlots + 1];  // group p is rows[begin[p]] .. rows[begin[p + 1] - 1]
    uint16_t rows[kMaxIndexedRows];
};

template <typename Row, typename PackageOf>
RowGroups groupRows(const Row* table, size_t count, PackageOf packageOf) {
    RowGroups groups{};
    if (count > kMaxIndexedRows) return groups;
    uint16_t sizes[kPackageSlots] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint16_t package = packageOf(table[i]);
        if (package >= kPackageSlots) return RowGroups{};
        ++sizes[package];
    }
    for (int p = 0; p < kPackageSlots; ++p)
        groups.begin[p + 1] = static_cast<uint16_t>(groups.begin[p] + sizes[p]);
    uint16_t next[kPackageSlots];
    for (int p = 0; p < kPackageSlots; ++p) next[p] = groups.begin[p];
    for (size_t i = 0; i < count; ++i) groups.rows[next[packageOf(table[i])]++] = static_cast<uint16_t>(i);
    groups.usable = true;
    return groups;
}

// Package rows by the folded first character of their name, each list in
// table order; a name can only match rows of its own first character. The
// tdmc row is listed under its rename's first character too (the name is
// checked as the row is read). List 0 holds every row: a key whose first
// character folds to 0 (the empty name, or any name before the character
// tables are built) is compared with every row, as a full scan would. A
// table too large for the lists is scanned as a whole.
constexpr size_t kMaxPackageListRows = 255;

struct PackagesByFirst {
    bool usable;
    uint8_t begin[257];  // list c is rows[begin[c]] .. rows[begin[c + 1] - 1]
    uint8_t rows[kMaxPackageListRows];
};

struct Indexes {
    int16_t packageRow[kPackageSlots];  // first package row of each index, -1 for none
    PackagesByFirst packagesByFirst;
    RowGroups items[4];  // by kind
    RowGroups eventParms;
    RowGroups signalParms;
};

// First characters a package row can have: its name's, and for tdmc also
// the rename's. The names are ASCII literals, folded as keywords are.
int packageFirstChars(const mcTdictPackage& row, uint8_t* firsts) {
    int n = 0;
    firsts[n++] = static_cast<uint8_t>(mcFoldKeywordChar(row.name[0]));
    if (row.index == pkTdmc) firsts[n++] = static_cast<uint8_t>(mcFoldKeywordChar('d'));
    return n;
}

PackagesByFirst groupPackagesByFirst() {
    PackagesByFirst groups{};
    size_t sizes[256] = {};
    size_t total = sizes[0] = mcDictPackageCount;
    for (size_t i = 0; i < mcDictPackageCount; ++i) {
        uint8_t firsts[2];
        const int n = packageFirstChars(mcDictPackages[i], firsts);
        for (int k = 0; k < n; ++k) ++sizes[firsts[k]];
        total += static_cast<size_t>(n);
    }
    if (total > kMaxPackageListRows) return groups;
    for (int c = 0; c < 256; ++c) groups.begin[c + 1] = static_cast<uint8_t>(groups.begin[c] + sizes[c]);
    uint8_t next[256];
    for (int c = 0; c < 256; ++c) next[c] = groups.begin[c];
    for (size_t i = 0; i < mcDictPackageCount; ++i) {
        groups.rows[next[0]++] = static_cast<uint8_t>(i);
        uint8_t firsts[2];
        const int n = packageFirstChars(mcDictPackages[i], firsts);
        for (int k = 0; k < n; ++k) groups.rows[next[firsts[k]]++] = static_cast<uint8_t>(i);
    }
    groups.usable = true;
    return groups;
}

const Indexes& indexes() {
    static const Indexes built = [] {
        Indexes x{};
        for (int16_t& row : x.packageRow) row = -1;
        for (size_t i = mcDictPackageCount; i-- > 0;)
            if (mcDictPackages[i].index < kPackageSlots)
                x.packageRow[mcDictPackages[i].index] = static_cast<int16_t>(i);
        x.packagesByFirst = groupPackagesByFirst();
        const auto itemPackageOf = [](const mcTdictItem& row) { return row.package; };
        const auto parmPackageOf = [](const mcTdictParm& row) { return row.ownerPackage; };
        for (int kind = 0; kind < 4; ++kind)
            x.items[kind] = groupRows(mcDictItems[kind], mcDictItemCounts[kind], itemPackageOf);
        x.eventParms = groupRows(mcDictEventParms, mcDictEventParmCount, parmPackageOf);
        x.signalParms = groupRows(mcDictSignalParms, mcDictSignalParmCount, parmPackageOf);
        return x;
    }();
    return built;
}

const mcTdictPackage* findPackage(uint16_t index) {
    // Every listed index is below kPackageSlots (see pkHighestIndex), so
    // another number has no row.
    if (index >= kPackageSlots) {
        for (size_t i = 0; i < mcDictPackageCount; ++i)
            if (mcDictPackages[i].index == index) return &mcDictPackages[i];
        return nullptr;
    }
    const int16_t row = indexes().packageRow[index];
    return row >= 0 ? &mcDictPackages[row] : nullptr;
}

// A query package and the package it extends (0 for none): a row belongs to
// the query when its package is either of them.
struct PackageQuery {
    uint16_t package;
    uint16_t base;
    bool matches(uint16_t rowPackage) const {
        return rowPackage == package || (base != 0 && rowPackage == base);
    }
};

PackageQuery makeQuery(uint16_t package) {
    const mcTdictPackage* row = findPackage(package);
    return {package, row != nullptr ? row->extends : uint16_t{0}};
}

// First row of the table, in table order, for which matches(row) holds. Only
// rows whose own package is the query's package or base can match, and with
// the advanced-audio-server merge (movesToAasb) also rows of the two packages
// merged into aasb; matches(row) is the whole condition of the row scan.
template <typename Row, typename Matches>
const Row* firstRow(const Row* table, size_t count, const RowGroups& groups,
                    const PackageQuery& query, bool movesToAasb, Matches matches) {
    if (!groups.usable) {
        for (size_t i = 0; i < count; ++i)
            if (matches(table[i])) return &table[i];
        return nullptr;
    }
    uint16_t packages[4];
    int n = 0;
    packages[n++] = query.package;
    if (query.base != 0) packages[n++] = query.base;
    if (movesToAasb && (query.package == pkAasb || query.base == pkAasb)) {
        packages[n++] = pkAasdc;
        packages[n++] = pkAasrec;
    }
    size_t best = count;
    for (int k = 0; k < n; ++k) {
        if (packages[k] >= kPackageSlots) continue;
        for (int g = groups.begin[packages[k]]; g < groups.begin[packages[k] + 1]; ++g) {
            const uint16_t i = groups.rows[g];
            if (i >= best) break;
            if (matches(table[i])) {
                best = i;
                break;
            }
        }
    }
    return best < count ? &table[best] : nullptr;
}

bool itemsMoveToAasb(int32_t kind) { return gState.merged && kind == mcItemSignal; }

// True when the name equals the NUL-terminated key after folding (as
// mcEqualTokens compares), in line since most rows differ at the first
// character.
bool sameName(const char* name, const char* key) {
    for (;; ++name, ++key) {
        if (mcFold(*name) != mcFold(*key)) return false;
        if (*name == '\0') return true;
    }
}

const mcTdictItem* findItemByKey(const PackageQuery& query, int32_t kind, const char* key,
                                 bool text) {
    uint16_t id = text ? 0 : binaryKey(key);
    return firstRow(mcDictItems[kind], mcDictItemCounts[kind], indexes().items[kind], query,
                    itemsMoveToAasb(kind), [&](const mcTdictItem& row) {
                        if (!query.matches(itemPackage(kind, row))) return false;
                        return text ? sameName(itemName(kind, row), key) : row.binaryId == id;
                    });
}

const mcTdictItem* findItem(uint16_t package, uint16_t item, int32_t kind) {
    if (kind < 0 || kind > mcItemProperty) return nullptr;
    PackageQuery query = makeQuery(package);
    return firstRow(mcDictItems[kind], mcDictItemCounts[kind], indexes().items[kind], query,
                    itemsMoveToAasb(kind), [&](const mcTdictItem& row) {
                        return row.item == item && query.matches(itemPackage(kind, row));
                    });
}

// The parameter table of a kind (events or signals) and its row groups.
template <typename Matches>
const mcTdictParm* firstParm(int32_t kind, const PackageQuery& owner, Matches matches) {
    const bool events = kind == mcItemEvent;
    return firstRow(events ? mcDictEventParms : mcDictSignalParms,
                    events ? mcDictEventParmCount : mcDictSignalParmCount,
                    events ? indexes().eventParms : indexes().signalParms, owner,
                    gState.merged && kind == mcItemSignal, matches);
}

const mcTdictParm* findParmByKey(const PackageQuery& owner, uint16_t ownerItem, int32_t kind,
                                 const char* key, bool text) {
    uint16_t id = text ? 0 : binaryKey(key);
    return firstParm(kind, owner, [&](const mcTdictParm& row) {
        if (row.ownerItem != ownerItem || !owner.matches(parmPackage(kind, row))) return false;
        return text ? sameName(parmName(kind, row), key) : row.binaryId == id;
    });
}

const mcTdictParm* findParm(uint16_t ownerPackage, uint16_t ownerItem, uint16_t number,
                            int32_t kind) {
    if (kind != mcItemEvent && kind != mcItemSignal) return nullptr;
    PackageQuery owner = makeQuery(ownerPackage);
    return firstParm(kind, owner, [&](const mcTdictParm& row) {
        return row.number == number && row.ownerItem == ownerItem &&
               owner.matches(parmPackage(kind, row));
    });
}

}  // namespace

// --- packages -------------------------------------------------------------

int mcGetPackageInd(const char* key, uint16_t* packageId, int32_t mode) {
    if (isTextMode(mode)) {
        while (*key != '\0' && (static_cast<unsigned char>(*key) < 0x20 ||
                                static_cast<unsigned char>(*key) > 0x7E))
            ++key;
        if (isStar(key)) {
            *packageId = mcDictAll;
            return 1;
        }
        const auto matches = [&](const mcTdictPackage& row) {
            if (!sameName(packageName(row), key)) return false;
            *packageId = row.index;
            return true;
        };
        const PackagesByFirst& groups = indexes().packagesByFirst;
        if (groups.usable) {
            const uint8_t first = static_cast<uint8_t>(mcFold(key[0]));
            for (int g = groups.begin[first]; g < groups.begin[first + 1]; ++g)
                if (matches(mcDictPackages[groups.rows[g]])) return 1;
        } else {
            for (size_t i = 0; i < mcDictPackageCount; ++i)
                if (matches(mcDictPackages[i])) return 1;
        }
    } else {
        uint16_t id = binaryKey(key);
        if (id == mcDictAll) {
            *packageId = mcDictAll;
            return 1;
        }
        for (size_t i = 0; i < mcDictPackageCount; ++i) {
            if (mcDictPackages[i].binaryId == id) {
                *packageId = mcDictPackages[i].index;
                return 1;
            }
        }
    }
    *packageId = mcDictUnknown;
    return 0;
}

const char* mcPackageName(uint16_t packageId) {
    const mcTdictPackage* row = findPackage(packageId);
    return row != nullptr ? packageName(*row) : nullptr;
}

uint16_t mcPackageBinaryId(uint16_t packageId) {
    const mcTdictPackage* row = findPackage(packageId);
    return row != nullptr ? row->binaryId : mcDictNoBinaryId;
}

int mcGetPackageName(uint16_t packageId, char* out, int32_t* length) {
    const mcTdictPackage* row = findPackage(packageId);
    if (row == nullptr) {
        writeName("UNDEF", 0xFFFF, out, length);
        return 0;
    }
    writeName(packageName(*row), row->binaryId, out, length);
    return 1;
}

int mcPackageExtends(uint16_t a, uint16_t b) {
    if (a == b) return 1;
    const mcTdictPackage* row = findPackage(a);
    return (row != nullptr && row->extends != 0 && row->extends == b) ? 1 : 0;
}

// --- items ----------------------------------------------------------------

int32_t mcGetItemInd(int32_t packageId, const char* key, int32_t kind, uint16_t* itemId,
                     int32_t* valueType, int32_t mode) {
    if (valueType != nullptr) *valueType = 0;
    if (itemId == nullptr) return 0;
    uint16_t package = static_cast<uint16_t>(packageId & 0xFFFF);
    if (package == mcDictAll) {
        *itemId = mcDictAll;
        return 1;
    }
    if (key == nullptr) return 0;
    bool text = isTextMode(mode);
    if (text) {
        if (*key == '\n') ++key;
        if (isStar(key)) {
            *itemId = mcDictAll;
            return 1;
        }
    } else if (binaryKey(key) == mcDictAll) {
        *itemId = mcDictAll;
        return 1;
    }
    int32_t first = kind, last = kind;
    if (kind == mcItemAnyKind) {
        first = mcItemEvent;
        last = mcItemProperty;
    } else if (kind < mcItemEvent || kind > mcItemProperty) {
        return 0;
    }
    PackageQuery query = makeQuery(package);
    for (int32_t k = first; k <= last; ++k) {
        const mcTdictItem* row = findItemByKey(query, k, key, text);
        if (row == nullptr) continue;
        *itemId = row->item;
        if (valueType != nullptr && (k == mcItemStatistic || k == mcItemProperty))
            *valueType = static_cast<int32_t>(row->extra);
        return 1;
    }
    return 0;
}

const char* mcItemName(uint16_t packageId, uint16_t itemId, int32_t kind) {
    const mcTdictItem* row = findItem(packageId, itemId, kind);
    return row != nullptr ? itemName(kind, *row) : nullptr;
}

int mcItemBinaryId(uint16_t packageId, uint16_t itemId, int32_t kind, uint16_t* binaryId) {
    const mcTdictItem* row = findItem(packageId, itemId, kind);
    if (row == nullptr) return 0;
    *binaryId = row->binaryId;
    return 1;
}

int mcGetItemName(uint16_t packageId, uint16_t itemId, int32_t kind, char* out, int32_t* length) {
    if (kind < mcItemEvent || kind > mcItemProperty) return 0;
    const mcTdictItem* row = findItem(packageId, itemId, kind);
    if (row == nullptr) {
        writeName("UNDEF", 0xFFFF, out, length);
        return 0;
    }
    writeName(itemName(kind, *row), row->binaryId, out, length);
    return 1;
}

int mcGetSignalDefaults(uint16_t packageId, uint16_t signalId, uint16_t* signalType,
                        uint16_t* duration) {
    const mcTdictItem* row = findItem(packageId, signalId, mcItemSignal);
    if (row == nullptr) return 0;
    *signalType = static_cast<uint16_t>(row->extra & 0xFFFF);
    *duration = static_cast<uint16_t>(row->extra >> 16);
    return 1;
}

// --- parameters -------------------------------------------------------------

int mcGetParmInd(uint16_t ownerPackage, uint16_t ownerItem, const char* key, int32_t kind,
                 uint16_t* parmId, int32_t* valueType, int32_t mode) {
    if (valueType != nullptr) *valueType = 0;
    bool text = isTextMode(mode);
    if (ownerPackage == mcDictAll || (text ? isStar(key) : binaryKey(key) == mcDictAll)) {
        *parmId = mcDictAll;
        return 1;
    }
    int32_t kinds[2] = {kind, -1};
    if (kind == mcItemAnyKind) {
        kinds[0] = mcItemEvent;
        kinds[1] = mcItemSignal;
    } else if (kind != mcItemEvent && kind != mcItemSignal) {
        return 0;
    }
    PackageQuery owner = makeQuery(ownerPackage);
    for (int32_t k : kinds) {
        if (k < 0) break;
        const mcTdictParm* row = findParmByKey(owner, ownerItem, k, key, text);
        if (row == nullptr) continue;
        *parmId = row->number;
        if (valueType != nullptr) *valueType = static_cast<int32_t>(row->valueType);
        return 1;
    }
    return 0;
}

const char* mcParmName(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind) {
    const mcTdictParm* row = findParm(ownerPackage, ownerItem, parmId, kind);
    return row != nullptr ? parmName(kind, *row) : nullptr;
}

int mcParmBinaryId(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind,
                   uint16_t* binaryId) {
    const mcTdictParm* row = findParm(ownerPackage, ownerItem, parmId, kind);
    if (row == nullptr) return 0;
    *binaryId = row->binaryId;
    return 1;
}

uint32_t mcParmValueType(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId,
                         int32_t kind) {
    const mcTdictParm* row = findParm(ownerPackage, ownerItem, parmId, kind);
    return row != nullptr ? row->valueType : 0;
}

int mcGetParmName(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind,
                  char* out, int32_t* length) {
    const mcTdictParm* row = findParm(ownerPackage, ownerItem, parmId, kind);
    if (row == nullptr) return 0;
    writeName(parmName(kind, *row), row->binaryId, out, length);
    return 1;
}

// --- start-up edits ---------------------------------------------------------

void mcDictApplyRenames() { gState.renamed = true; }
void mcDictMergeAasPackages() { gState.merged = true; }
mcTdictState mcDictGetState() { return gState; }
void mcDictSetState(mcTdictState state) { gState = state; }

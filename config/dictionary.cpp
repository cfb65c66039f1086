#include "config/dictionary.h"

#include <algorithm>

#include "config/dictionary_tables.h"
#include "config/char_class.h"

namespace {

mcTdictState gState = {false, false};

// --- start-up edits, applied as the rows are read -------------------------
//
// Each takes the dictionary state it applies: the lookups pass the current
// one, the name index (below) each state it is built for.

const char* packageName(const mcTdictState& state, const mcTdictPackage& row) {
    return (state.renamed && row.index == pkTdmc) ? "ds0" : row.name;
}

uint16_t itemPackage(const mcTdictState& state, int32_t kind, const mcTdictItem& row) {
    if (state.merged && kind == mcItemSignal &&
        ((row.package == pkAasdc && row.item == 2) ||
         (row.package == pkAasrec && (row.item == 3 || row.item == 4))))
        return pkAasb;
    return row.package;
}

const char* itemName(const mcTdictState& state, int32_t kind, const mcTdictItem& row) {
    if (state.renamed && kind == mcItemSignal && row.package == pkCt && row.item == 3) return "ini";
    return row.name;
}

bool mergedParm(const mcTdictState& state, int32_t kind, const mcTdictParm& row) {
    return state.merged && kind == mcItemSignal &&
           (row.ownerPackage == pkAasdc || row.ownerPackage == pkAasrec);
}

uint16_t parmPackage(const mcTdictState& state, int32_t kind, const mcTdictParm& row) {
    return mergedParm(state, kind, row) ? uint16_t{pkAasb} : row.ownerPackage;
}

const char* parmName(const mcTdictState& state, int32_t kind, const mcTdictParm& row) {
    if (mergedParm(state, kind, row)) {
        if (row.number == 64 || row.number == 82) return "na";
        if (row.number == 65) return "dp";
    }
    return row.name;
}

// --- row indexes ------------------------------------------------------------
//
// The tables are searched for the first matching row. To visit fewer rows in
// the lookups that neither the name index nor the number index below serves,
// each table's rows are grouped by the package they are listed under, each
// group in table order; a lookup walks only the groups of the packages that
// can match and takes the earliest match among them, which is the row a scan
// from the top would find. Packages are found by
// index in a table of first rows and by binary identifier in their rows
// ordered by identifier. All are built from the constant tables with the name
// indexes (mcDictBuildNameIndexes); until then, and for a table that does not
// fit, the table is scanned as a whole.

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

struct RowIndexes {
    bool built;
    int16_t packageRow[kPackageSlots];  // first package row of each index, -1 for none
    // Package rows ordered by binary identifier, rows of one identifier in
    // table order; 0 rows when the table does not fit.
    uint16_t packageIdRowCount;
    uint16_t packageIdRows[kMaxIndexedRows];
    RowGroups items[4];  // by kind
    RowGroups eventParms;
    RowGroups signalParms;
};

// Zero until built: every group unusable, so the lookups scan.
RowIndexes gRows;

void buildRowIndexes() {
    if (gRows.built) return;
    for (int16_t& row : gRows.packageRow) row = -1;
    for (size_t i = mcDictPackageCount; i-- > 0;)
        if (mcDictPackages[i].index < kPackageSlots)
            gRows.packageRow[mcDictPackages[i].index] = static_cast<int16_t>(i);
    if (mcDictPackageCount <= kMaxIndexedRows) {
        uint16_t* rows = gRows.packageIdRows;
        for (size_t i = 0; i < mcDictPackageCount; ++i) rows[i] = static_cast<uint16_t>(i);
        std::sort(rows, rows + mcDictPackageCount, [](uint16_t a, uint16_t b) {
            const uint16_t idA = mcDictPackages[a].binaryId, idB = mcDictPackages[b].binaryId;
            return idA != idB ? idA < idB : a < b;
        });
        gRows.packageIdRowCount = static_cast<uint16_t>(mcDictPackageCount);
    }
    const auto itemPackageOf = [](const mcTdictItem& row) { return row.package; };
    const auto parmPackageOf = [](const mcTdictParm& row) { return row.ownerPackage; };
    for (int kind = 0; kind < 4; ++kind)
        gRows.items[kind] = groupRows(mcDictItems[kind], mcDictItemCounts[kind], itemPackageOf);
    gRows.eventParms = groupRows(mcDictEventParms, mcDictEventParmCount, parmPackageOf);
    gRows.signalParms = groupRows(mcDictSignalParms, mcDictSignalParmCount, parmPackageOf);
    gRows.built = true;
}

// First package row of an index. Indexes from kPackageSlots up are outside
// the row index (pkHighestIndex bounds the listed ones) and scanned for.
const mcTdictPackage* findPackage(uint16_t index) {
    if (index < kPackageSlots && gRows.built) {
        const int16_t row = gRows.packageRow[index];
        return row >= 0 ? &mcDictPackages[row] : nullptr;
    }
    for (size_t i = 0; i < mcDictPackageCount; ++i)
        if (mcDictPackages[i].index == index) return &mcDictPackages[i];
    return nullptr;
}

// First package row of a binary identifier.
const mcTdictPackage* findPackageByBinaryId(uint16_t binaryId) {
    if (gRows.packageIdRowCount == 0) {
        for (size_t i = 0; i < mcDictPackageCount; ++i)
            if (mcDictPackages[i].binaryId == binaryId) return &mcDictPackages[i];
        return nullptr;
    }
    const uint16_t* rows = gRows.packageIdRows;
    const uint16_t* end = rows + gRows.packageIdRowCount;
    const uint16_t* at = std::lower_bound(rows, end, binaryId, [](uint16_t row, uint16_t id) {
        return mcDictPackages[row].binaryId < id;
    });
    return at != end && mcDictPackages[*at].binaryId == binaryId ? &mcDictPackages[*at] : nullptr;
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
// character. Neither string is read past its NUL, even while the folding
// table is still empty (every character folding to 0).
bool sameName(const char* name, const char* key) {
    for (;; ++name, ++key) {
        if (*name == '\0' || *key == '\0') return *name == *key;
        if (mcFold(*name) != mcFold(*key)) return false;
    }
}

// --- name index -------------------------------------------------------------
//
// Text lookups find their row by hashing (table, package, owner item, folded
// name). For each such key the index holds the earliest row, with the package
// and name the row has in the dictionary state the index is built for; one
// index per state, all built once, as the library is loaded. A lookup probes
// the query's package and its base and takes the earlier row, which is the
// row the scan from the top would find.

// The tables a name is looked up in: the item kinds 0 to 3, then these.
enum NameTable : uint8_t {
    kEventParmNames = 4,
    kSignalParmNames = 5,
    kPackageNames = 6,
};

constexpr uint16_t kNoRow = 0xFFFF;
constexpr uint32_t kHeadLength = 8;  // characters held in NameKey::head
constexpr uint32_t kTooLong = mcDictMaxNameLength + 1;

// A name as the index compares it: its first characters, folded, one a byte,
// and its length (kTooLong for any name longer than every row's).
struct NameKey {
    uint64_t head;
    uint32_t length;
};

// Key of the length characters at name.
template <typename Fold>
NameKey nameKey(const char* name, uint32_t length, Fold fold) {
    if (length > mcDictMaxNameLength) return {0, kTooLong};
    const uint32_t inHead = length < kHeadLength ? length : kHeadLength;
    uint64_t head = 0;
    for (uint32_t i = 0; i < inHead; ++i)
        head |= uint64_t{static_cast<uint8_t>(fold(name[i]))} << (8 * i);
    return {head, length};
}

// Length of a NUL-terminated name, counted up to kTooLong.
uint32_t boundedLength(const char* name) {
    uint32_t n = 0;
    while (n < kTooLong && name[n] != '\0') ++n;
    return n;
}

// Key of a row's name (an ASCII literal) and of the length characters at a
// text (folded as sameName does).
NameKey rowNameKey(const char* name) {
    return nameKey(name, boundedLength(name), mcFoldKeywordChar);
}
NameKey runKey(const char* text, int length) {
    return nameKey(text, static_cast<uint32_t>(length), mcFold);
}

// Everything of a key but its head, in one word; bit 63 marks a used slot.
uint64_t placeOf(uint8_t table, uint16_t package, uint16_t owner, uint32_t length) {
    return uint64_t{1} << 63 | uint64_t{table} << 56 | uint64_t{length} << 48 |
           uint64_t{package} << 32 | uint64_t{owner} << 16;
}

constexpr int kSlotBits = 10;
constexpr size_t kNameSlots = size_t{1} << kSlotBits;  // at least twice the rows

struct NameEntry {
    uint64_t head;
    uint64_t place;  // placeOf(...) | row; 0 for a free slot
};

struct NameIndex {
    bool usable;
    NameEntry slots[kNameSlots];
};

size_t firstSlot(uint64_t head, uint64_t place) {
    return static_cast<size_t>(((head ^ place) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
}

size_t nextSlot(size_t slot) { return (slot + 1) & (kNameSlots - 1); }

// Name of a row of a table in a state.
const char* rowName(const mcTdictState& state, uint8_t table, uint16_t row) {
    switch (table) {
    case kEventParmNames: return parmName(state, mcItemEvent, mcDictEventParms[row]);
    case kSignalParmNames: return parmName(state, mcItemSignal, mcDictSignalParms[row]);
    case kPackageNames: return packageName(state, mcDictPackages[row]);
    default: return itemName(state, table, mcDictItems[table][row]);
    }
}

// True when the slot holds a row of the place whose name is the key's, the
// key of text: the head and length decide names of up to kHeadLength
// characters, the rest of a longer one is compared with text, folded by fold.
template <typename Fold>
bool slotMatches(const NameEntry& slot, uint64_t place, const NameKey& key, const char* text,
                 const mcTdictState& state, Fold fold) {
    if (slot.head != key.head || (slot.place & ~uint64_t{0xFFFF}) != place) return false;
    if (key.length <= kHeadLength) return true;
    const uint8_t table = static_cast<uint8_t>(slot.place >> 56 & 0x7F);
    const char* name = rowName(state, table, static_cast<uint16_t>(slot.place));
    for (uint32_t i = kHeadLength; i < key.length; ++i)
        if (fold(name[i]) != fold(text[i])) return false;
    return true;
}

// Row of the table named text (with key; text need not be NUL-terminated)
// under package and owner; kNoRow when there is none.
uint16_t findName(const NameIndex& index, const mcTdictState& state, uint8_t table,
                  uint16_t package, uint16_t owner, const NameKey& key, const char* text) {
    const uint64_t place = placeOf(table, package, owner, key.length);
    for (size_t s = firstSlot(key.head, place);; s = nextSlot(s)) {
        const NameEntry& slot = index.slots[s];
        if (slot.place == 0) return kNoRow;
        if (slotMatches(slot, place, key, text, state, mcFold))
            return static_cast<uint16_t>(slot.place);
    }
}

// Adds a row unless an earlier row has its place and name; false when the
// name is too long or the index full.
bool addName(NameIndex& index, const mcTdictState& state, uint8_t table, uint16_t package,
             uint16_t owner, size_t row) {
    const char* name = rowName(state, table, static_cast<uint16_t>(row));
    const NameKey key = rowNameKey(name);
    if (key.length == kTooLong) return false;
    const uint64_t place = placeOf(table, package, owner, key.length);
    size_t s = firstSlot(key.head, place);
    for (size_t probes = 0; index.slots[s].place != 0; s = nextSlot(s), ++probes) {
        if (probes == kNameSlots) return false;
        if (slotMatches(index.slots[s], place, key, name, state, mcFoldKeywordChar)) return true;
    }
    index.slots[s] = {key.head, place | row};
    return true;
}

// Fills the index of a state; it stays unusable when a table does not fit
// (more rows than half the slots, or a name longer than mcDictMaxNameLength).
void buildNameIndex(NameIndex& index, const mcTdictState& state) {
    size_t rows = mcDictPackageCount + mcDictEventParmCount + mcDictSignalParmCount;
    for (size_t count : mcDictItemCounts) rows += count;
    if (rows > kNameSlots / 2) return;
    bool fits = true;
    const auto add = [&](uint8_t table, uint16_t package, uint16_t owner, size_t row) {
        fits = fits && addName(index, state, table, package, owner, row);
    };
    for (size_t i = 0; i < mcDictPackageCount; ++i) add(kPackageNames, 0, 0, i);
    for (uint8_t kind = 0; kind < 4; ++kind)
        for (size_t i = 0; i < mcDictItemCounts[kind]; ++i)
            add(kind, itemPackage(state, kind, mcDictItems[kind][i]), 0, i);
    for (size_t i = 0; i < mcDictEventParmCount; ++i) {
        const mcTdictParm& row = mcDictEventParms[i];
        add(kEventParmNames, parmPackage(state, mcItemEvent, row), row.ownerItem, i);
    }
    for (size_t i = 0; i < mcDictSignalParmCount; ++i) {
        const mcTdictParm& row = mcDictSignalParms[i];
        add(kSignalParmNames, parmPackage(state, mcItemSignal, row), row.ownerItem, i);
    }
    index.usable = fits;
}

// --- number index -----------------------------------------------------------
//
// Lookups by number and by binary identifier find their row by hashing
// (table, query package, owner item, number or identifier). For each key the
// index holds the row a scan from the top finds for that query package: the
// rows are added in table order, each under its own package and under every
// package that extends it, and a key keeps the first row added. The packages
// of the rows depend only on the advanced-audio-server merge, so there is one
// index without the merge and one with it, both built once with the name
// indexes. Query packages above pkHighestIndex, and every lookup while no
// usable index is built, go to the row groups above.

// The tables a number is looked up in: the item kinds 0 to 3 by number, then
// these.
enum NumberTable : uint8_t {
    kEventParmNumbers = 4,
    kSignalParmNumbers = 5,
    kItemIds = 6,  // kItemIds + kind: the items of a kind by binary identifier
    kEventParmIds = 10,
    kSignalParmIds = 11,
    kPackageIds = 12,
};

constexpr int kNumberSlotBits = 12;
constexpr size_t kNumberSlots = size_t{1} << kNumberSlotBits;  // at least twice the keys
static_assert(kPackageSlots <= 0x1000, "a query package takes 12 bits of a number key");

struct NumberIndex {
    bool usable;
    uint64_t slots[kNumberSlots];  // numberKey(...) << 16 | row; 0 for a free slot
};

// A key in 48 bits, never 0: the table plus 1 (4 bits), the query package (12),
// the owner item (16) and the number or identifier (16).
uint64_t numberKey(uint8_t table, uint16_t package, uint16_t owner, uint16_t number) {
    return (uint64_t{table} + 1) << 44 | uint64_t{package} << 32 | uint64_t{owner} << 16 | number;
}

size_t numberSlot(uint64_t key) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kNumberSlotBits));
}

size_t nextNumberSlot(size_t slot) { return (slot + 1) & (kNumberSlots - 1); }

// Row of the key, kNoRow when there is none. The index is at most half full,
// so a free slot ends every probe.
uint16_t findNumber(const NumberIndex& index, uint64_t key) {
    for (size_t s = numberSlot(key);; s = nextNumberSlot(s)) {
        const uint64_t slot = index.slots[s];
        if (slot == 0) return kNoRow;
        if (slot >> 16 == key) return static_cast<uint16_t>(slot);
    }
}

// Adds the row under the key unless the key has a row already.
void addNumber(NumberIndex& index, uint64_t key, uint16_t row) {
    size_t s = numberSlot(key);
    for (; index.slots[s] != 0; s = nextNumberSlot(s))
        if (index.slots[s] >> 16 == key) return;
    index.slots[s] = key << 16 | row;
}

// Fills the index of the merge state; it stays unusable when the keys would
// fill more than half the slots or a table has kNoRow rows or more.
void buildNumberIndex(NumberIndex& index, const mcTdictState& state) {
    size_t keys = 0;
    bool fits = true;
    const auto add = [&](uint8_t table, uint16_t rowPackage, uint16_t owner, uint16_t number,
                         size_t row) {
        for (uint16_t p = 0; p < kPackageSlots && fits; ++p) {
            if (!makeQuery(p).matches(rowPackage)) continue;
            fits = row < kNoRow && ++keys <= kNumberSlots / 2;
            if (fits) addNumber(index, numberKey(table, p, owner, number), static_cast<uint16_t>(row));
        }
    };
    for (uint8_t kind = 0; kind < 4; ++kind)
        for (size_t i = 0; i < mcDictItemCounts[kind]; ++i) {
            const mcTdictItem& row = mcDictItems[kind][i];
            const uint16_t package = itemPackage(state, kind, row);
            add(kind, package, 0, row.item, i);
            add(static_cast<uint8_t>(kItemIds + kind), package, 0, row.binaryId, i);
        }
    for (size_t i = 0; i < mcDictEventParmCount; ++i) {
        const mcTdictParm& row = mcDictEventParms[i];
        const uint16_t package = parmPackage(state, mcItemEvent, row);
        add(kEventParmNumbers, package, row.ownerItem, row.number, i);
        add(kEventParmIds, package, row.ownerItem, row.binaryId, i);
    }
    for (size_t i = 0; i < mcDictSignalParmCount; ++i) {
        const mcTdictParm& row = mcDictSignalParms[i];
        const uint16_t package = parmPackage(state, mcItemSignal, row);
        add(kSignalParmNumbers, package, row.ownerItem, row.number, i);
        add(kSignalParmIds, package, row.ownerItem, row.binaryId, i);
    }
    for (size_t i = 0; i < mcDictPackageCount && fits; ++i) {
        fits = i < kNoRow && ++keys <= kNumberSlots / 2;
        if (fits) addNumber(index, numberKey(kPackageIds, 0, 0, mcDictPackages[i].binaryId),
                            static_cast<uint16_t>(i));
    }
    index.usable = fits;
}

// The indexes without and with the merge.
NumberIndex gNumberIndexes[2];

// The usable number index of the current state, null while there is none: set
// by every change of state and once the indexes are built.
const NumberIndex* gStateNumbers = nullptr;

// The number index that serves a lookup for the query package, or null.
const NumberIndex* numberIndex(uint16_t package) {
    return package < kPackageSlots ? gStateNumbers : nullptr;
}

// The indexes of the four dictionary states, by stateNumber.
NameIndex gNameIndexes[4];

int stateNumber(const mcTdictState& state) {
    return (state.renamed ? 2 : 0) | (state.merged ? 1 : 0);
}

// The usable index of the current state, null while there is none: set by
// every change of state and once the indexes are built.
const NameIndex* gStateIndex = nullptr;

void setState(const mcTdictState& state) {
    gState = state;
    const NameIndex& index = gNameIndexes[stateNumber(state)];
    gStateIndex = index.usable ? &index : nullptr;
    const NumberIndex& numbers = gNumberIndexes[state.merged ? 1 : 0];
    gStateNumbers = numbers.usable ? &numbers : nullptr;
}


// The index of the current state, or null when text lookups must scan: the
// index is not built or does not fit, or the character tables are not built
// yet (the index folds names as they fold once built).
const NameIndex* nameIndex() { return mcFold('a') == 'A' ? gStateIndex : nullptr; }

// Row of the table named text for the query's package or its base, the
// earlier of the two; kNoRow when neither has it.
uint16_t findNameInQuery(const NameIndex& index, uint8_t table, const PackageQuery& query,
                         uint16_t owner, const NameKey& key, const char* text) {
    const uint16_t row = findName(index, gState, table, query.package, owner, key, text);
    if (query.base == 0) return row;
    return std::min(row, findName(index, gState, table, query.base, owner, key, text));
}

// A name to look up: its text, the index that serves the lookup (null when
// the tables are scanned) and the name's index key.
struct NameLookup {
    const char* text;
    const NameIndex* index;
    NameKey key;
};

// The length characters at name (a run of letters, digits and "_"), NUL-
// terminated, for the scans; at most kTooLong of them, which no row's name
// equals.
struct NameCopy {
    char text[kTooLong + 1];
    NameCopy(const char* name, int length) {
        const int n = length < static_cast<int>(kTooLong) ? length : static_cast<int>(kTooLong);
        for (int i = 0; i < n; ++i) text[i] = name[i];
        text[n] = '\0';
    }
};

// Runs find with a NUL-terminated copy of the length characters at name, to
// scan with; out of line, as the lookups before the indexes are built are few.
template <typename Find>
[[gnu::noinline]] auto findCopy(const char* name, int length, Find find) {
    const NameCopy copy(name, length);
    return find(NameLookup{copy.text, nullptr, NameKey{0, 0}});
}

// Runs find with the name lookup of the length characters at name: indexed,
// or else a copy to scan with.
template <typename Find>
auto findRun(const char* name, int length, Find find) {
    if (const NameIndex* index = nameIndex())
        return find(NameLookup{name, index, runKey(name, length)});
    return findCopy(name, length, find);
}

// The scans for names the index does not serve, out of line so that the
// indexed lookups stay small.
[[gnu::noinline]] const mcTdictItem* scanItemsByName(const PackageQuery& query, int32_t kind,
                                                     const char* text) {
    return firstRow(mcDictItems[kind], mcDictItemCounts[kind], gRows.items[kind], query,
                    itemsMoveToAasb(kind), [&](const mcTdictItem& row) {
                        return query.matches(itemPackage(gState, kind, row)) &&
                               sameName(itemName(gState, kind, row), text);
                    });
}

const mcTdictItem* findItemByName(const PackageQuery& query, int32_t kind, const NameLookup& name) {
    if (name.index == nullptr) return scanItemsByName(query, kind, name.text);
    const uint16_t row =
        findNameInQuery(*name.index, static_cast<uint8_t>(kind), query, 0, name.key, name.text);
    return row != kNoRow ? &mcDictItems[kind][row] : nullptr;
}

// Item row of a number or identifier in the number index, null when none.
const mcTdictItem* indexedItem(const NumberIndex& index, uint8_t table, int32_t kind,
                               uint16_t package, uint16_t number) {
    const uint16_t row = findNumber(index, numberKey(table, package, 0, number));
    return row != kNoRow ? &mcDictItems[kind][row] : nullptr;
}

const mcTdictItem* findItemByBinaryId(const PackageQuery& query, int32_t kind, uint16_t binaryId) {
    if (const NumberIndex* index = numberIndex(query.package))
        return indexedItem(*index, static_cast<uint8_t>(kItemIds + kind), kind, query.package,
                           binaryId);
    return firstRow(mcDictItems[kind], mcDictItemCounts[kind], gRows.items[kind], query,
                    itemsMoveToAasb(kind), [&](const mcTdictItem& row) {
                        return row.binaryId == binaryId && query.matches(itemPackage(gState, kind, row));
                    });
}

const mcTdictItem* findItem(uint16_t package, uint16_t item, int32_t kind) {
    if (kind < 0 || kind > mcItemProperty) return nullptr;
    if (const NumberIndex* index = numberIndex(package))
        return indexedItem(*index, static_cast<uint8_t>(kind), kind, package, item);
    PackageQuery query = makeQuery(package);
    return firstRow(mcDictItems[kind], mcDictItemCounts[kind], gRows.items[kind], query,
                    itemsMoveToAasb(kind), [&](const mcTdictItem& row) {
                        return row.item == item && query.matches(itemPackage(gState, kind, row));
                    });
}

// The parameter table of a kind (events or signals) and its row groups.
template <typename Matches>
const mcTdictParm* firstParm(int32_t kind, const PackageQuery& owner, Matches matches) {
    const bool events = kind == mcItemEvent;
    return firstRow(events ? mcDictEventParms : mcDictSignalParms,
                    events ? mcDictEventParmCount : mcDictSignalParmCount,
                    events ? gRows.eventParms : gRows.signalParms, owner,
                    gState.merged && kind == mcItemSignal, matches);
}

// The scan for parameter names the index does not serve, out of line as above.
[[gnu::noinline]] const mcTdictParm* scanParmsByName(const PackageQuery& owner, uint16_t ownerItem,
                                                     int32_t kind, const char* text) {
    return firstParm(kind, owner, [&](const mcTdictParm& row) {
        return row.ownerItem == ownerItem && owner.matches(parmPackage(gState, kind, row)) &&
               sameName(parmName(gState, kind, row), text);
    });
}

const mcTdictParm* findParmByName(const PackageQuery& owner, uint16_t ownerItem, int32_t kind,
                                  const NameLookup& name) {
    if (name.index == nullptr) return scanParmsByName(owner, ownerItem, kind, name.text);
    const bool events = kind == mcItemEvent;
    const uint8_t table = events ? kEventParmNames : kSignalParmNames;
    const uint16_t row = findNameInQuery(*name.index, table, owner, ownerItem, name.key, name.text);
    if (row == kNoRow) return nullptr;
    return events ? &mcDictEventParms[row] : &mcDictSignalParms[row];
}

// Parameter row of a number or identifier in the number index (numbers when
// ids is false), null when none.
const mcTdictParm* indexedParm(const NumberIndex& index, bool ids, int32_t kind,
                               uint16_t ownerPackage, uint16_t ownerItem, uint16_t number) {
    const bool events = kind == mcItemEvent;
    const uint8_t table = events ? (ids ? kEventParmIds : kEventParmNumbers)
                                 : (ids ? kSignalParmIds : kSignalParmNumbers);
    const uint16_t row = findNumber(index, numberKey(table, ownerPackage, ownerItem, number));
    if (row == kNoRow) return nullptr;
    return events ? &mcDictEventParms[row] : &mcDictSignalParms[row];
}

const mcTdictParm* findParmByBinaryId(const PackageQuery& owner, uint16_t ownerItem, int32_t kind,
                                      uint16_t binaryId) {
    if (const NumberIndex* index = numberIndex(owner.package))
        return indexedParm(*index, true, kind, owner.package, ownerItem, binaryId);
    return firstParm(kind, owner, [&](const mcTdictParm& row) {
        return row.binaryId == binaryId && row.ownerItem == ownerItem &&
               owner.matches(parmPackage(gState, kind, row));
    });
}

const mcTdictParm* findParm(uint16_t ownerPackage, uint16_t ownerItem, uint16_t number,
                            int32_t kind) {
    if (kind != mcItemEvent && kind != mcItemSignal) return nullptr;
    if (const NumberIndex* index = numberIndex(ownerPackage))
        return indexedParm(*index, false, kind, ownerPackage, ownerItem, number);
    PackageQuery owner = makeQuery(ownerPackage);
    return firstParm(kind, owner, [&](const mcTdictParm& row) {
        return row.number == number && row.ownerItem == ownerItem &&
               owner.matches(parmPackage(gState, kind, row));
    });
}

const mcTdictPackage* findPackageByName(const NameLookup& name) {
    if (name.index != nullptr) {
        const uint16_t row = findName(*name.index, gState, kPackageNames, 0, 0, name.key, name.text);
        return row != kNoRow ? &mcDictPackages[row] : nullptr;
    }
    for (size_t i = 0; i < mcDictPackageCount; ++i)
        if (sameName(packageName(gState, mcDictPackages[i]), name.text)) return &mcDictPackages[i];
    return nullptr;
}

// Item of a kind (0 to 3, or 5 for all four in order): the first row that
// findRow(query, kind) gives.
template <typename FindRow>
int32_t firstItem(uint16_t package, int32_t kind, uint16_t* itemId, int32_t* valueType,
                  FindRow findRow) {
    int32_t first = kind, last = kind;
    if (kind == mcItemAnyKind) {
        first = mcItemEvent;
        last = mcItemProperty;
    } else if (kind < mcItemEvent || kind > mcItemProperty) {
        return 0;
    }
    const PackageQuery query = makeQuery(package);
    for (int32_t k = first; k <= last; ++k) {
        const mcTdictItem* row = findRow(query, k);
        if (row == nullptr) continue;
        *itemId = row->item;
        if (valueType != nullptr && (k == mcItemStatistic || k == mcItemProperty))
            *valueType = static_cast<int32_t>(row->extra);
        return 1;
    }
    return 0;
}

// Parameter of an event or signal (kind 0, 2, or 5 for both in order): the
// first row that findRow(owner, kind) gives.
template <typename FindRow>
int firstParmOf(uint16_t ownerPackage, int32_t kind, uint16_t* parmId, int32_t* valueType,
                FindRow findRow) {
    int32_t kinds[2] = {kind, -1};
    if (kind == mcItemAnyKind) {
        kinds[0] = mcItemEvent;
        kinds[1] = mcItemSignal;
    } else if (kind != mcItemEvent && kind != mcItemSignal) {
        return 0;
    }
    const PackageQuery owner = makeQuery(ownerPackage);
    for (int32_t k : kinds) {
        if (k < 0) break;
        const mcTdictParm* row = findRow(owner, k);
        if (row == nullptr) continue;
        *parmId = row->number;
        if (valueType != nullptr) *valueType = static_cast<int32_t>(row->valueType);
        return 1;
    }
    return 0;
}

}  // namespace

// --- packages -------------------------------------------------------------

int mcFindPackageByName(const char* name, int length, uint16_t* packageId) {
    const mcTdictPackage* row = findRun(name, length, findPackageByName);
    *packageId = row != nullptr ? row->index : mcDictUnknown;
    return row != nullptr ? 1 : 0;
}

int mcFindPackageByBinaryId(uint16_t binaryId, uint16_t* packageId) {
    if (binaryId == mcDictAll) {
        *packageId = mcDictAll;
        return 1;
    }
    const mcTdictPackage* row = nullptr;
    if (const NumberIndex* index = gStateNumbers) {
        const uint16_t at = findNumber(*index, numberKey(kPackageIds, 0, 0, binaryId));
        row = at != kNoRow ? &mcDictPackages[at] : nullptr;
    } else {
        row = findPackageByBinaryId(binaryId);
    }
    *packageId = row != nullptr ? row->index : mcDictUnknown;
    return row != nullptr ? 1 : 0;
}

const char* mcPackageName(uint16_t packageId) {
    const mcTdictPackage* row = findPackage(packageId);
    return row != nullptr ? packageName(gState, *row) : nullptr;
}

uint16_t mcPackageBinaryId(uint16_t packageId) {
    const mcTdictPackage* row = findPackage(packageId);
    return row != nullptr ? row->binaryId : mcDictNoBinaryId;
}

int mcPackageExtends(uint16_t a, uint16_t b) {
    if (a == b) return 1;
    const mcTdictPackage* row = findPackage(a);
    return (row != nullptr && row->extends != 0 && row->extends == b) ? 1 : 0;
}

// --- items ----------------------------------------------------------------

int32_t mcFindItemByName(uint16_t packageId, const char* name, int length, int32_t kind,
                         uint16_t* itemId, int32_t* valueType) {
    if (valueType != nullptr) *valueType = 0;
    if (packageId == mcDictAll) {
        *itemId = mcDictAll;
        return 1;
    }
    return findRun(name, length, [&](const NameLookup& lookup) {
        return firstItem(packageId, kind, itemId, valueType,
                         [&](const PackageQuery& query, int32_t k) {
                             return findItemByName(query, k, lookup);
                         });
    });
}

int32_t mcFindItemByBinaryId(uint16_t packageId, uint16_t binaryId, int32_t kind,
                             uint16_t* itemId, int32_t* valueType) {
    if (valueType != nullptr) *valueType = 0;
    if (packageId == mcDictAll || binaryId == mcDictAll) {
        *itemId = mcDictAll;
        return 1;
    }
    return firstItem(packageId, kind, itemId, valueType, [&](const PackageQuery& query, int32_t k) {
        return findItemByBinaryId(query, k, binaryId);
    });
}

// The package is the low 16 bits of packageId. A text key may start with one
// line feed, which is skipped; a binary key is two bytes, most significant
// first.
int32_t mcGetItemInd(int32_t packageId, const char* key, int32_t kind, uint16_t* itemId,
                     int32_t* valueType, int32_t mode) {
    if (valueType != nullptr) *valueType = 0;
    if (itemId == nullptr) return 0;
    const uint16_t package = static_cast<uint16_t>(packageId & 0xFFFF);
    if (package == mcDictAll) {
        *itemId = mcDictAll;
        return 1;
    }
    if (key == nullptr) return 0;
    if (mode > mcDictModeText) {
        const uint16_t binaryId =
            static_cast<uint16_t>(static_cast<uint8_t>(key[0]) << 8 | static_cast<uint8_t>(key[1]));
        return mcFindItemByBinaryId(package, binaryId, kind, itemId, valueType);
    }
    if (*key == '\n') ++key;
    if (key[0] == '*' && key[1] == '\0') {
        *itemId = mcDictAll;
        return 1;
    }
    const int length = static_cast<int>(boundedLength(key));
    return mcFindItemByName(package, key, length, kind, itemId, valueType);
}

const char* mcItemName(uint16_t packageId, uint16_t itemId, int32_t kind) {
    const mcTdictItem* row = findItem(packageId, itemId, kind);
    return row != nullptr ? itemName(gState, kind, *row) : nullptr;
}

int mcItemBinaryId(uint16_t packageId, uint16_t itemId, int32_t kind, uint16_t* binaryId) {
    const mcTdictItem* row = findItem(packageId, itemId, kind);
    if (row == nullptr) return 0;
    *binaryId = row->binaryId;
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

int mcFindParmByName(uint16_t ownerPackage, uint16_t ownerItem, const char* name, int length,
                     int32_t kind, uint16_t* parmId, int32_t* valueType) {
    if (valueType != nullptr) *valueType = 0;
    if (ownerPackage == mcDictAll) {
        *parmId = mcDictAll;
        return 1;
    }
    return findRun(name, length, [&](const NameLookup& lookup) {
        return firstParmOf(ownerPackage, kind, parmId, valueType,
                           [&](const PackageQuery& owner, int32_t k) {
                               return findParmByName(owner, ownerItem, k, lookup);
                           });
    });
}

int mcFindParmByBinaryId(uint16_t ownerPackage, uint16_t ownerItem, uint16_t binaryId,
                         int32_t kind, uint16_t* parmId, int32_t* valueType) {
    if (valueType != nullptr) *valueType = 0;
    if (ownerPackage == mcDictAll || binaryId == mcDictAll) {
        *parmId = mcDictAll;
        return 1;
    }
    return firstParmOf(ownerPackage, kind, parmId, valueType, [&](const PackageQuery& owner, int32_t k) {
        return findParmByBinaryId(owner, ownerItem, k, binaryId);
    });
}

const char* mcParmName(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind) {
    const mcTdictParm* row = findParm(ownerPackage, ownerItem, parmId, kind);
    return row != nullptr ? parmName(gState, kind, *row) : nullptr;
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

// --- start-up edits ---------------------------------------------------------

void mcDictBuildNameIndexes() {
    buildRowIndexes();
    for (int m = 0; m < 2; ++m) buildNumberIndex(gNumberIndexes[m], {false, m != 0});
    for (int s = 0; s < 4; ++s) buildNameIndex(gNameIndexes[s], {(s & 2) != 0, (s & 1) != 0});
    setState(gState);
}

void mcDictApplyRenames() { setState({true, gState.merged}); }
void mcDictMergeAasPackages() { setState({gState.renamed, true}); }
mcTdictState mcDictGetState() { return gState; }
void mcDictSetState(mcTdictState state) { setState(state); }

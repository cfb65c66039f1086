#pragma once

// Row layouts and the constant tables of the package dictionary. Internal to
// the dictionary (and its tests); other code uses config/dictionary.h.

#include <cstddef>
#include <cstdint>

#include "config/dictionary.h"

struct mcTdictPackage {
    uint16_t index;  // number held in records
    const char* name;
    uint16_t binaryId;  // 0xFFFF: no binary form
    uint16_t extends;  // index of the extended package, 0 for none
};

struct mcTdictItem {
    uint16_t item;  // number held in records
    uint16_t package;
    const char* name;
    uint16_t binaryId;
    // statistics, properties: value type; signals: default type in the low 16
    // bits, default duration in the high 16 bits; events: 0
    uint32_t extra;
};

struct mcTdictParm {
    uint16_t ownerPackage;  // event or signal the parameter belongs to
    uint16_t ownerItem;
    uint16_t number;  // number held in records
    uint32_t valueType;
    const char* name;
    uint16_t binaryId;
};


extern const mcTdictPackage mcDictPackages[];
extern const size_t mcDictPackageCount;

// Item tables by kind: 0 events, 1 statistics, 2 signals, 3 properties.
extern const mcTdictItem* const mcDictItems[4];
extern const size_t mcDictItemCounts[4];

// Parameter tables: events' and signals' parameters.
extern const mcTdictParm mcDictEventParms[];
extern const size_t mcDictEventParmCount;
extern const mcTdictParm mcDictSignalParms[];
extern const size_t mcDictSignalParmCount;

// Start-up edits: mode-1 renames and the advanced-audio-server merge. Tests
// save and restore them around cases that need another dictionary state.
struct mcTdictState {
    bool renamed;
    bool merged;
};
mcTdictState mcDictGetState();
void mcDictSetState(mcTdictState state);

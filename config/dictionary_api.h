#pragma once

// Package and item dictionary, as an application meets it: the package
// numbers, item kinds and value types records hold, and mcGetItemInd. The
// library's own lookups are in config/dictionary.h.
//
// The dictionary translates package, event, statistic, signal,
// property and parameter names and 16-bit binary identifiers to and from the
// library's own numbering, which the message records hold. mcGetItemInd takes
// its key as text or two bytes, chosen by a mode number.

#include <cstdint>

#include "model/export.h"
#include "model/megaco_message.h"  // mcDictUnknown, mcDictWildcard

constexpr uint16_t mcDictAll = 0xFFFF;  // "*": all packages or items
constexpr uint16_t mcDictNoBinaryId = 0xFFFF;  // package without binary form

// Package indexes (the numbers records hold in packageId).
enum : uint16_t {
    pkTonegen = 1, pkTonedet = 2, pkDg = 3, pkDd = 4, pkCg = 5, pkCd = 6, pkAl = 7, pkCt = 8,
    pkNt = 9, pkRtp = 10, pkTdmc = 11, pkG = 12, pkRoot = 13, pkAtm = 14, pkFxo = 15, pkAn = 16,
    pkAlert = 17, pkAndisp = 18, pkXcg = 19, pkSrvtn = 20, pkXsrvtn = 21, pkXal = 22,
    pkBcas = 23, pkR2 = 24, pkMfg = 25, pkMfd = 26, pkCtxr = 27, pkBcg = 28, pkAasb = 29,
    pkAasdc = 30, pkAasrec = 31, pkAass = 32, pkConftn = 33, pkNnttrk = 34,
    pkHighestIndex = 34,
};

// Item kinds.
enum : int32_t {
    mcItemEvent = 0,
    mcItemStatistic = 1,
    mcItemSignal = 2,
    mcItemProperty = 3,
    mcItemAnyKind = 5,  // by name or identifier only: events, statistics, signals, properties
};

// Modes of mcGetItemInd: text at or below mcDictModeText, binary otherwise.
constexpr int32_t mcDictModeText = -2;
constexpr int32_t mcDictModeBinary = 0;

// Value types (as valueType of mcTparmValue).
enum : uint32_t {
    mcDictInteger = 1,
    mcDictString = 2,
    mcDictOctets = 3,
    mcDictLongString = 4,
};

// Default signal types (as signalType of a signal's type parameter).
enum : uint16_t {
    mcDictTimeOut = 0,
    mcDictOnOff = 1,
    mcDictBrief = 2,
};

// Longest name in any table, without its NUL.
constexpr int mcDictMaxNameLength = 32;

// Item by a text key (mode mcDictModeText or below: a NUL-terminated name,
// after one leading line feed; "*" gives 0xFFFF) or a binary key (any other
// mode: two identifier bytes, most significant first), answered as
// mcFindItemByName or mcFindItemByBinaryId for the low 16 bits of packageId.
// Null itemId or key: 0 (package 0xFFFF still gives 0xFFFF with a null key).
MC_EXTERN_C MC_EXPORT int32_t mcGetItemInd(int32_t packageId, const char* key, int32_t kind,
                                          uint16_t* itemId, int32_t* valueType, int32_t mode);

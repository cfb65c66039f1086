#pragma once

// Package and item dictionary: translates package, event, statistic, signal,
// property and parameter names and 16-bit binary identifiers to and from the
// library's own numbering, which the message records hold.
//
// Every lookup gives the row that a scan of its table from the first row
// finds first. A package matches a row's package when the two are equal
// or when it extends the row's package (one level). Each lookup has one form
// per key: mcFind...ByName takes a name as the length characters at a
// position (a run of letters, digits and "_" that need not be
// NUL-terminated), compared whole and case-insensitively; mcFind...ByBinaryId
// takes a 16-bit identifier, where 0xFFFF stands for "*". Numbers lead back
// to names and identifiers through mcPackageName, mcPackageBinaryId,
// mcItemName, mcItemBinaryId, mcParmName and mcParmBinaryId. The exported
// mcGetItemInd takes its key as text or two bytes, chosen by a mode number,
// and answers through the typed forms.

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

// --- packages -------------------------------------------------------------

// Package named by the length characters at name. Found: *packageId = index,
// 1. Not found: *packageId = 0, 0.
int mcFindPackageByName(const char* name, int length, uint16_t* packageId);

// Package by binary identifier: FF FF gives 0xFFFF. Found: *packageId =
// index, 1. Not found: *packageId = 0, 0.
int mcFindPackageByBinaryId(uint16_t binaryId, uint16_t* packageId);

// Name of a package, or null when the index is unknown.
const char* mcPackageName(uint16_t packageId);

// Binary identifier of a package; 0xFFFF when it has none or is unknown.
uint16_t mcPackageBinaryId(uint16_t packageId);

// 1 when a equals b or a extends b, else 0.
int mcPackageExtends(uint16_t a, uint16_t b);

// --- items ----------------------------------------------------------------

// Item named by the length characters at name, in the table of kind (0 to 3,
// or 5 for all four in order). *valueType (may be null) is set to 0, then for
// statistics and properties to the item's value type. Package 0xFFFF gives
// item 0xFFFF. Returns 1 found, 0 not found or bad kind.
int32_t mcFindItemByName(uint16_t packageId, const char* name, int length, int32_t kind,
                         uint16_t* itemId, int32_t* valueType = nullptr);

// Item by binary identifier in the table of kind (0 to 3, or 5 for all four in
// order). *valueType (may be null) is set to 0, then for statistics and
// properties to the item's value type. Package 0xFFFF or identifier FF FF
// give item 0xFFFF. Returns 1 found, 0 not found or bad kind.
int32_t mcFindItemByBinaryId(uint16_t packageId, uint16_t binaryId, int32_t kind,
                             uint16_t* itemId, int32_t* valueType);

// Item by a text key (mode mcDictModeText or below: a NUL-terminated name,
// after one leading line feed; "*" gives 0xFFFF) or a binary key (any other
// mode: two identifier bytes, most significant first), answered as
// mcFindItemByName or mcFindItemByBinaryId for the low 16 bits of packageId.
// Null itemId or key: 0 (package 0xFFFF still gives 0xFFFF with a null key).
MC_EXTERN_C MC_EXPORT int32_t mcGetItemInd(int32_t packageId, const char* key, int32_t kind,
                                          uint16_t* itemId, int32_t* valueType, int32_t mode);

// Name of an item of kind 0 to 3, or null when unknown.
const char* mcItemName(uint16_t packageId, uint16_t itemId, int32_t kind);

// Binary identifier of an item: 1 and *binaryId when found, else 0.
int mcItemBinaryId(uint16_t packageId, uint16_t itemId, int32_t kind, uint16_t* binaryId);

// Default type and duration of a signal (text parser): 1 when the signal is
// in the dictionary, else 0 and nothing is written.
int mcGetSignalDefaults(uint16_t packageId, uint16_t signalId, uint16_t* signalType,
                        uint16_t* duration);

// --- event and signal parameters ----------------------------------------

// Parameter of the event (kind 0) or signal (kind 2) ownerPackage/ownerItem
// named by the length characters at name; kind 5 tries events then signals.
// *valueType (may be null) is set to 0, then to the parameter's value type.
// Owner package 0xFFFF gives 0xFFFF. Returns 1 found, else 0.
int mcFindParmByName(uint16_t ownerPackage, uint16_t ownerItem, const char* name, int length,
                     int32_t kind, uint16_t* parmId, int32_t* valueType);

// Parameter of the event (kind 0) or signal (kind 2) ownerPackage/ownerItem by
// binary identifier; kind 5 tries events then signals. *valueType (may be
// null) is set to 0, then to the parameter's value type. Owner package 0xFFFF
// or identifier FF FF give 0xFFFF. Returns 1 found, else 0.
int mcFindParmByBinaryId(uint16_t ownerPackage, uint16_t ownerItem, uint16_t binaryId,
                         int32_t kind, uint16_t* parmId, int32_t* valueType);

// Name of a parameter, or null when unknown.
const char* mcParmName(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind);

// Binary identifier of a parameter: 1 and *binaryId when found, else 0.
int mcParmBinaryId(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind,
                   uint16_t* binaryId);

// Value type of a parameter (1 to 4), or 0 when unknown.
uint32_t mcParmValueType(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId,
                         int32_t kind);

// --- start-up edits (called by mcParseUtilsInit) -----------------------------

// Builds the name indexes of the lookups by name (every dictionary state) and
// the row groups of the lookups by number and binary identifier, in static
// arrays. Until it has run, the lookups scan the tables.
void mcDictBuildNameIndexes();

// Names package 11 "ds0" and ct signal 3 "ini".
void mcDictApplyRenames();
// Moves the aasdc and aasrec signals and signal parameters to aasb.
void mcDictMergeAasPackages();

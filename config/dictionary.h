#pragma once

// Package and item dictionary: translates package, event, statistic, signal,
// property and parameter names and 16-bit binary identifiers to and from the
// library's own numbering, which the message records hold.
//
// Every lookup scans its table from the first row and takes the first match.
// A package matches a row's package when the two are equal or when it extends
// the row's package (one level). Lookups by key take a mode: -2 or less means
// text (key is a NUL-terminated name, compared whole and case-insensitively),
// any other value binary (key is two bytes, most significant first).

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
    mcItemAnyKind = 5,  // by key only: events, statistics, signals, properties
};

// Lookup modes: text at or below mcDictModeText, binary otherwise.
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

// Package by name or binary identifier. Text: leading non-printable
// characters are skipped, "*" gives 0xFFFF; binary: FF FF gives 0xFFFF.
// Found: *packageId = index, 1. Not found: *packageId = 0, 0.
int mcGetPackageInd(const char* key, uint16_t* packageId, int32_t mode);

// As mcGetPackageInd in text mode for the length characters at name, a run
// of letters, digits and "_" that need not be NUL-terminated.
int mcFindPackageByName(const char* name, int length, uint16_t* packageId);

// Package by binary identifier: FF FF gives 0xFFFF. Found: *packageId =
// index, 1. Not found: *packageId = 0, 0.
int mcFindPackageByBinaryId(uint16_t binaryId, uint16_t* packageId);

// Name of a package, or null when the index is unknown.
const char* mcPackageName(uint16_t packageId);

// Binary identifier of a package; 0xFFFF when it has none or is unknown.
uint16_t mcPackageBinaryId(uint16_t packageId);

// Writes the name (length null) or the two identifier bytes with *length = 2.
// Unknown index: "UNDEF" or FF FF are written and the result is 0; 1 found.
int mcGetPackageName(uint16_t packageId, char* out, int32_t* length);

// 1 when a equals b or a extends b, else 0.
int mcPackageExtends(uint16_t a, uint16_t b);

// --- items ----------------------------------------------------------------

// Item by name or binary identifier in the table of kind (0 to 3, or 5 for all
// four in order). *valueType (may be null) is set to 0, then for statistics and
// properties to the item's value type. Package 0xFFFF, "*" or FF FF give item
// 0xFFFF. Returns 1 found, 0 not found or bad kind.
MC_EXTERN_C MC_EXPORT int32_t mcGetItemInd(int32_t packageId, const char* key, int32_t kind,
                                          uint16_t* itemId, int32_t* valueType, int32_t mode);

// As mcGetItemInd in text mode, with a null valueType, for the length
// characters at name, a run of letters, digits and "_" that need not be
// NUL-terminated.
int32_t mcFindItemByName(uint16_t packageId, const char* name, int length, int32_t kind,
                         uint16_t* itemId);

// Item by binary identifier in the table of kind (0 to 3, or 5 for all four in
// order). *valueType (may be null) is set to 0, then for statistics and
// properties to the item's value type. Package 0xFFFF or identifier FF FF
// give item 0xFFFF. Returns 1 found, 0 not found or bad kind.
int32_t mcFindItemByBinaryId(uint16_t packageId, uint16_t binaryId, int32_t kind,
                             uint16_t* itemId, int32_t* valueType);

// Name of an item of kind 0 to 3, or null when unknown.
const char* mcItemName(uint16_t packageId, uint16_t itemId, int32_t kind);

// Binary identifier of an item: 1 and *binaryId when found, else 0.
int mcItemBinaryId(uint16_t packageId, uint16_t itemId, int32_t kind, uint16_t* binaryId);

// Writes the name (length null) or the two identifier bytes with *length = 2.
// Unknown item: "UNDEF" or FF FF are written and the result is 0; kind above 3:
// nothing written, 0; found: 1.
int mcGetItemName(uint16_t packageId, uint16_t itemId, int32_t kind, char* out, int32_t* length);

// Default type and duration of a signal (text parser): 1 when the signal is
// in the dictionary, else 0 and nothing is written.
int mcGetSignalDefaults(uint16_t packageId, uint16_t signalId, uint16_t* signalType,
                        uint16_t* duration);

// --- event and signal parameters ----------------------------------------

// Parameter of the event (kind 0) or signal (kind 2) ownerPackage/ownerItem by
// name or binary identifier; kind 5 tries events then signals. *valueType (may
// be null) is set to 0 first. Owner package 0xFFFF, "*" or FF FF give 0xFFFF.
// Returns 1 found, else 0.
int mcGetParmInd(uint16_t ownerPackage, uint16_t ownerItem, const char* key, int32_t kind,
                 uint16_t* parmId, int32_t* valueType, int32_t mode);

// As mcGetParmInd in text mode for the length characters at name, a run of
// letters, digits and "_" that need not be NUL-terminated.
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

// Writes the name (length null) or the two identifier bytes with *length = 2;
// returns 1. Unknown: nothing written, 0.
int mcGetParmName(uint16_t ownerPackage, uint16_t ownerItem, uint16_t parmId, int32_t kind,
                  char* out, int32_t* length);

// --- start-up edits (called by mcParseUtilsInit) -----------------------------

// Builds the name indexes of the text lookups (every dictionary state, in
// static arrays). Until it has run, text lookups scan the tables.
void mcDictBuildNameIndexes();

// Names package 11 "ds0" and ct signal 3 "ini".
void mcDictApplyRenames();
// Moves the aasdc and aasrec signals and signal parameters to aasb.
void mcDictMergeAasPackages();

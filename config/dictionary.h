#pragma once

// The dictionary's lookups inside the library, beside its public part
// (config/dictionary_api.h): by name, by binary identifier and back.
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

#include "config/dictionary_api.h"
#include "model/megaco_message.h"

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

// Builds the name indexes of the lookups by name (every dictionary state), the
// number indexes of the lookups by number and binary identifier (without and
// with the advanced-audio-server merge) and the row groups that serve the
// rest, in static arrays. Until it has run, the lookups scan the tables.
void mcDictBuildNameIndexes();

// Names package 11 "ds0" and ct signal 3 "ini".
void mcDictApplyRenames();
// Moves the aasdc and aasrec signals and signal parameters to aasb.
void mcDictMergeAasPackages();

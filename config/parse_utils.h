#pragma once

// One-time library initialisation and the codec configuration record.
//
// mcParseUtilsInit prepares the scanner tables and the package dictionary once
// per process. A ksTParseUtilData describes how termination identifiers are
// built: seven text templates for the text encoding, or a bit layout for the
// binary encoding (selected by isBinary). The record belongs to the caller;
// the codecs only read it.

#include <cstdint>

#include "model/export.h"

// Network type that every SDP session description starts from before its own
// connection line is read (same values as the SDP record's network type).
enum ksSDPNetworkType : int32_t {
    ksSDPNetNone = 0,  // "-"
    ksSDPNetChoose = 1,  // "$"
    ksSDPNetIN = 2,
    ksSDPNetATM = 3,
    ksSDPNetTN = 4,
    ksSDPNetTDM = 5,
    ksSDPNetLOCAL = 6,
};

constexpr int ksTemplateCount = 7;  // templates 0 to 6
constexpr int ksTemplateSize = 64;  // at most 63 characters and the NUL
constexpr int ksMaxStarsFirst = 5;  // '*' fields allowed in template 0
constexpr int ksMaxStarsOther = 2;  // '*' fields allowed in templates 1 to 6
constexpr int ksFieldsA = 5;  // capacity of binary field group A
constexpr int ksFieldsBC = 2;  // capacity of binary field groups B and C

// Text body: the seven termination-name templates.
struct ksTParseUtilText {
    char templates[ksTemplateCount][ksTemplateSize];
};

// Binary body: bit layout of a 4-byte binary termination identifier.
// Group A serves identifiers whose top bit is 0, group B those whose top bit
// is 1; group C is filled but unused.
struct ksTParseUtilBinary {
    int32_t widthA[ksFieldsA];  // bit widths, most significant field first
    int32_t topBitA[ksFieldsA];  // highest bit number of each field (0 = LSB)
    int32_t maskA[ksFieldsA];  // mask of each field in place
    int32_t idLength;  // bytes in a binary identifier: always 4
    int32_t maskB[ksFieldsBC];
    int32_t widthB[ksFieldsBC];
    int32_t topBitB[ksFieldsBC];
    int32_t maskC[ksFieldsBC];
    int32_t widthC[ksFieldsBC];
    int32_t topBitC[ksFieldsBC];
};

struct ksTParseUtilData {
    // Text: '*' count of each template. Binary: field counts of groups A, B, C
    // in elements 0 to 2.
    int32_t starCount[ksTemplateCount];
    int32_t multiLevelFirst;  // text: 1 when template 0 holds two or more '*'
    int32_t isBinary;  // 0 text layout, 1 binary layout
    union {
        ksTParseUtilText text;
        ksTParseUtilBinary binary;
    };
};

// Builds the scanner tables; mode 1 applies the "ds0"/"ini" renames; a zero
// keepAasPackagesApart merges the advanced-audio-server signal packages.
MC_EXTERN_C MC_EXPORT void mcParseUtilsInit(int32_t mode, int16_t keepAasPackagesApart);

// Builds templates 0 to 2 from prefix, extraLevel and part0..part2, installs
// the four fixed templates 3 to 6 and fills config for the text encoding.
// prefix and extraLevel may be null. Returns 0, or -1 when a template is
// refused (too many '*', text after the last allowed '*', longer than 63).
MC_EXTERN_C MC_EXPORT int32_t mcParseUtilsInitData(ksTParseUtilData* config, int32_t reserved1,
                                                  const char* part0, const char* part1,
                                                  const char* part2, int32_t reserved2,
                                                  int32_t reserved3, int32_t reserved4,
                                                  int32_t reserved5, const char* prefix,
                                                  const char* extraLevel);

// Fills config for the text encoding with seven templates in index order.
// Returns 0, or -1 when a template is refused (see mcParseUtilsInitData).
MC_EXTERN_C MC_EXPORT int32_t mcParseUtilsInitABNFData(ksTParseUtilData* config, const char* t0,
                                                      const char* t1, const char* t2,
                                                      const char* t3, const char* t4,
                                                      const char* t5, const char* t6);

// Fills config for the binary encoding: group A holds highFieldBits (when at
// least 1, taken as 8 bits) then lowFieldBits; groups B and C one 16-bit
// field. Returns 0, or -1 when the group A widths add up to more than 31 bits.
MC_EXTERN_C MC_EXPORT int32_t mcParseUtilsInitASN1Data(ksTParseUtilData* config,
                                                      uint8_t lowFieldBits,
                                                      int32_t highFieldBits);

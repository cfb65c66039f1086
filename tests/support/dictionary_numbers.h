#pragma once

// The built-in dictionary's numbers of the items and parameters the tests
// use, named package, item (and parameter) as in the text form: kAlOn is the
// event al/on. Package indexes are the pk names of config/dictionary.h.
// support/dictionary_numbers_test.cpp checks every one against the
// dictionary's names.

#include <cstdint>

#include "config/dictionary.h"

// Events.
constexpr uint16_t kAlOn = 4, kAlOf = 5, kAlFl = 6;
constexpr uint16_t kDdCe = 4;

// Signals.
constexpr uint16_t kTonegenPt = 1;
constexpr uint16_t kDgD0 = 16;
constexpr uint16_t kCgDt = 48, kCgRt = 49, kCgBt = 50;
constexpr uint16_t kAlRi = 1;
constexpr uint16_t kAndispDwa = 1;
constexpr uint16_t kAasbPlay = 1;

// Properties.
constexpr uint16_t kNtJit = 9;
constexpr uint16_t kRtpJit = 9;
constexpr uint16_t kTdmcEc = 7, kTdmcGain = 8;
constexpr uint16_t kR2Clrbtim = 10;

// Statistics.
constexpr uint16_t kNtDur = 1;
constexpr uint16_t kRtpPs = 4, kRtpPl = 6;

// Event parameters: strict and init of al/on and al/of, ds and Meth of dd/ce.
constexpr uint16_t kAlStrict = 11, kAlInit = 12;
constexpr uint16_t kDdCeDs = 9, kDdCeMeth = 10;

// Signal parameters.
constexpr uint16_t kTonegenPtTl = 1, kTonegenPtInd = 2;
constexpr uint16_t kAlRiCad = 6, kAlRiFreq = 7;
constexpr uint16_t kAndispDwaDdb = 19;
constexpr uint16_t kAasbPlayAn = 38, kAasbPlayIt = 39;

// Numbers the dictionary does not hold, for the refusals.
constexpr uint16_t kNoSuchPackage = 999;
constexpr uint16_t kNoSuchItem = 99;
constexpr uint16_t kNoSuchParm = 200;

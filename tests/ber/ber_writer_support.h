#pragma once

// Runs binary writers on a fresh output context over a buffer of exactly
// 6000 octets followed by guard octets, and the whole encoder on a message;
// expected octets come from element trees (tests/support/ber_tree.h).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ber/ber_encoder.h"
#include "ber/ber_write.h"
#include "codec/scanner.h"
#include "config/parse_utils.h"
#include "support/ber_tree.h"

namespace bertest {

using bertree::Octets;

// A record with every byte zero.
template <typename T>
T blank() {
    T record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    return record;
}

constexpr int kGuard = 64;
constexpr uint8_t kGuardOctet = 0xA5;

// Output buffer of exactly the limit, then guard octets.
struct Buffer {
    uint8_t octets[mcSynthLimit + kGuard];
    Buffer() { std::memset(octets, kGuardOctet, sizeof octets); }
    bool guardIntact() const {
        for (int i = mcSynthLimit; i < static_cast<int>(sizeof octets); ++i)
            if (octets[i] != kGuardOctet) return false;
        return true;
    }
    char* out() { return reinterpret_cast<char*>(octets); }
};

// Binary layout: group A of an 8-bit and a 16-bit field, groups B and C one
// 16-bit field.
inline ksTParseUtilData* binaryConfig() {
    static ksTParseUtilData config;
    static bool ready = false;
    if (!ready) {
        EXPECT_EQ(mcParseUtilsInitASN1Data(&config, 16, 8), 0);
        ready = true;
    }
    return &config;
}

struct Written {
    int ok;
    Octets octets;
    std::string error;
    int code;
    int32_t size;  // what the writer reported
};

// Runs write(ctx, &size) with variant, after prefill octets already counted.
template <typename Write>
Written run(Write write, int32_t variant = 0, int prefill = 0) {
    static Buffer buffer;
    buffer = Buffer();
    std::memset(buffer.octets, 0x11, static_cast<size_t>(prefill));
    char error[mcParseErrorTextSize];
    std::memset(error, 0, sizeof error);
    mcTSynthContext ctx;
    mcSynthInit(&ctx, buffer.out() + prefill, prefill, error, binaryConfig(), variant);
    int32_t size = 0;
    const int ok = write(&ctx, &size);
    EXPECT_TRUE(buffer.guardIntact()) << "an octet was stored past the 6000th";
    EXPECT_LE(ctx.length, mcSynthLimit);
    return {ok, Octets(buffer.octets + prefill, buffer.octets + ctx.length), error, ctx.errorCode, size};
}

struct Encoded {
    int32_t result;
    Octets octets;  // the octets the result counts (none on failure)
    std::string error;
};

inline Encoded encode(const mcTMegacoMessage& message, int32_t variant = 0,
                      ksTParseUtilData* config = binaryConfig()) {
    static Buffer buffer;
    buffer = Buffer();
    char error[mcParseErrorTextSize];
    std::memset(error, 0, sizeof error);
    const int32_t result = mcASN1Encoder(&message, buffer.out(), variant, error, config);
    EXPECT_TRUE(buffer.guardIntact()) << "an octet was stored past the 6000th";
    Encoded e{result, {}, error};
    if (result > 0) e.octets.assign(buffer.octets, buffer.octets + result);
    return e;
}

// The tree rule of a variant's length forms.
inline bertree::Rule ruleOf(int32_t variant) {
    return variant == mcVariantCompact ? bertree::Rule::compact : bertree::Rule::writer;
}

// The encoder's whole output for a message tree: the outer element and two
// zero octets.
inline Octets messageOctets(const bertree::Node& outer, int32_t variant) {
    Octets octets = bertree::encode(outer, ruleOf(variant));
    octets.push_back(0);
    octets.push_back(0);
    return octets;
}

inline std::string hex(const Octets& octets) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) s += ' ';
        s += digits[octets[i] >> 4];
        s += digits[octets[i] & 15];
    }
    return s;
}

// The part of a report after "ParseErr at L:l C:c ", up to " Char is:".
inline std::string reportMessage(const std::string& report) {
    const size_t start = report.find(' ', report.find("C:"));
    const size_t end = report.find(" Char is:");
    if (report.rfind("\"ParseErr at L:", 0) != 0 || start == std::string::npos || end == std::string::npos)
        return "not a report: " + report;
    return report.substr(start + 1, end - start - 1);
}

}  // namespace bertest

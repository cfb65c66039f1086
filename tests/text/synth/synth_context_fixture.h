#pragma once

// Runs one writer on a fresh output context and returns what it left: the
// result, the counted text, the error text and code, and whether anything was
// stored past the output buffer's last byte (limit + 1 bytes).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/parse_utils.h"
#include "text/synth/synth.h"

namespace synthtest {

// A record with every byte zero.
template <typename T>
T blank() {
    T record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    return record;
}

constexpr int kGuard = 64;
constexpr char kGuardByte = 'Z';

// Output buffer of exactly limit + 1 bytes followed by guard bytes.
struct Buffer {
    char bytes[mcSynthLimit + 1 + kGuard];
    Buffer() { std::memset(bytes, kGuardByte, sizeof bytes); }
    bool guardIntact() const {
        for (int i = mcSynthLimit + 1; i < static_cast<int>(sizeof bytes); ++i)
            if (bytes[i] != kGuardByte) return false;
        return true;
    }
};

struct Written {
    int ok;
    std::string text;  // the counted characters
    std::string error;
    int code;
    bool terminated;  // a NUL stands right after the counted text
};

// Text configuration with templates 0 to 2 "tr/*", "ep/*/*", "ds/*".
inline ksTParseUtilData* textConfig() {
    static ksTParseUtilData config;
    static bool ready = false;
    if (!ready) {
        EXPECT_EQ(mcParseUtilsInitABNFData(&config, "tr/*", "ep/*/*", "ds/*", "conf/audpool*/*",
                                           "BCT/audpool*/*", "audio/audpool*/*",
                                           "tlt/tltpool0/t100\?\?\?\?/*"),
                  0);
        ready = true;
    }
    return &config;
}

// Runs write(ctx) with prefill characters already counted in the buffer.
template <typename Write>
Written run(Write write, int prefill = 0) {
    static Buffer buffer;
    buffer = Buffer();
    std::memset(buffer.bytes, 'x', static_cast<size_t>(prefill));
    char error[64];
    std::memset(error, 0, sizeof error);
    mcTSynthContext ctx;
    mcSynthInit(&ctx, buffer.bytes + prefill, prefill, error, textConfig(), 0);
    int ok = write(&ctx);
    EXPECT_TRUE(buffer.guardIntact()) << "a byte was stored past the output buffer";
    return {ok, std::string(buffer.bytes + prefill, static_cast<size_t>(ctx.length - prefill)),
            error, ctx.errorCode, buffer.bytes[ctx.length] == '\0'};
}

inline std::string quoted(const char* message) { return std::string("\"") + message + "\""; }

}  // namespace synthtest

#pragma once

// Runs one binary writer on its own output context and collects what it
// wrote, for the command and descriptor writer tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ber/ber_write.h"
#include "codec/scanner.h"
#include "config/parse_utils.h"
#include "model/megaco_message.h"
#include "support/ber_tree.h"

namespace berwriter {

using bertree::Octets;

struct Written {
    int result = 0;
    Octets octets;  // what the writer placed
    std::string error;  // the report, empty when there was none
    int32_t errorCode = 0;
};

// The length rule of what the encoder writes in a variant.
inline bertree::Rule ruleOf(int32_t variant) {
    return variant == mcVariantCompact ? bertree::Rule::compact : bertree::Rule::writer;
}

// A binary configuration: group A of an 8-bit and a 16-bit field, so that
// the identifier 0x2000002A with the wildcard bytes 05 00 00 00 is the
// binary identifier 00 05 00 2A.
inline ksTParseUtilData* binaryConfig() {
    static ksTParseUtilData config = [] {
        ksTParseUtilData c{};
        mcParseUtilsInitASN1Data(&c, 16, 8);
        return c;
    }();
    return &config;
}

inline mcTterminationId sampleTermId() { return {0x2000002A, {5, 0, 0, 0}}; }

// The content of sampleTermId as a TerminationID: an empty wildcard list
// and the identifier octets.
inline std::vector<bertree::Node> sampleTermIdContent() {
    using namespace bertree;
    return {seq(ctx(0), {}), prim(ctx(1), {0x00, 0x05, 0x00, 0x2A})};
}

// Runs write(ctx, &size) with the variant on a buffer of the limit's size
// followed by guard octets, and with already octets counted as written
// before it (to reach the limit). Checks that nothing was stored past the
// limit and that the reported size agrees with the octets written.
template <typename Write>
Written runWriter(int32_t variant, Write write, int32_t already = 0) {
    constexpr int kGuard = 16;
    static std::vector<char> buffer(mcSynthLimit + kGuard);
    std::memset(buffer.data(), 0x5A, buffer.size());
    char errorText[mcParseErrorTextSize] = {};
    mcTSynthContext ctx;
    mcSynthInit(&ctx, buffer.data() + already, already, errorText, binaryConfig(), variant);
    int32_t size = 0;
    Written out;
    out.result = write(&ctx, &size);
    out.octets.assign(buffer.data() + already, ctx.writePos);
    out.error = errorText;
    out.errorCode = ctx.errorCode;
    for (int i = mcSynthLimit; i < mcSynthLimit + kGuard; ++i)
        EXPECT_EQ(0x5A, static_cast<uint8_t>(buffer[i])) << "stored past the limit at " << i;
    if (out.result == 1) {
        EXPECT_TRUE(out.error.empty()) << out.error;
        if (size != mcBerOpen) {
            EXPECT_EQ(static_cast<int32_t>(out.octets.size()), size);
        }
        if (variant == mcVariantCompact) {
            EXPECT_NE(mcBerOpen, size);
        }
    }
    return out;
}

// The report of a failure with message: the quoted reader-style report.
inline bool reports(const Written& written, const char* message) {
    return written.result == 0 && written.errorCode == mcSynthErrorIllegal &&
           written.error.rfind("\"ParseErr at ", 0) == 0 &&
           written.error.find(std::string(" ") + message + " Char is: ") != std::string::npos;
}

inline std::string hex(const Octets& octets) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t o : octets) {
        out += digits[o >> 4];
        out += digits[o & 15];
        out += ' ';
    }
    return out;
}

}  // namespace berwriter

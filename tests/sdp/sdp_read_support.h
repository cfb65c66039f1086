#pragma once

// Shared fixture of the SDP reader tests: runs the descriptor content reader
// on a text held in a buffer of exactly its size (so a sanitizer build sees
// any read past the NUL) and checks that the input is left unchanged. The
// content starts filled with a pattern, as a reused pool record would be, so
// a field the reader leaves unset does not pass as zero.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/parse_utils.h"
#include "sdp/sdp_parser.h"
#include "codec/scanner.h"

struct SdpRead {
    int result = 0;
    int errorFlag = 0;
    std::string error;  // the report, empty when none
    char stopChar = 0;  // character at the position where the reader stopped
    std::unique_ptr<mcTsdpContent> content = std::make_unique<mcTsdpContent>();

    const mcTsdpSession& session(int i = 0) const { return content->sessions[i]; }
};

class SdpReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mcParseUtilsInit(0, 0); }

    // Reads text, from offset on, as the content of a Local or Remote
    // descriptor; line and column start as they stand at offset.
    static SdpRead read(const std::string& text, ksSDPNetworkType net = ksSDPNetIN,
                        size_t offset = 0) {
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');
        const std::vector<char> original = buf;
        char errorText[mcParseErrorTextSize] = {};
        mcTParseContext ctx;
        mcInitParseContext(&ctx, buf.data(), nullptr, errorText, net, nullptr, 0);
        for (size_t i = 0; i < offset; ++i) {
            if (buf[i] == '\n') {
                ++ctx.line;
                ctx.lineStart = buf.data() + i + 1;
            }
        }
        ctx.pos += offset;
        SdpRead r;
        std::memset(r.content.get(), 0xA5, sizeof *r.content);
        r.result = mcSdpReadDescriptorContent(&ctx, r.content.get());
        r.errorFlag = ctx.errorFlag;
        r.error = errorText;
        r.stopChar = *ctx.pos;
        EXPECT_EQ(buf, original) << "input changed";
        EXPECT_EQ(r.errorFlag, r.result ? 0 : 1) << text;
        return r;
    }

    // The report that the reader must give for a failure at line:column.
    static std::string report(int line, int column, const char* message) {
        char buf[mcParseErrorTextSize];
        std::snprintf(buf, sizeof buf, "\"ParseErr at L:%d C:%d %s Char is: ", line, column,
                      message);
        return buf;
    }

    static void expectFailure(const std::string& text, int line, int column, const char* message,
                              ksSDPNetworkType net = ksSDPNetIN) {
        SdpRead r = read(text, net);
        EXPECT_EQ(r.result, 0) << text;
        EXPECT_EQ(r.error.substr(0, report(line, column, message).size()),
                  report(line, column, message))
            << text;
    }
};

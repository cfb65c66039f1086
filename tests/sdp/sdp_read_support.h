#pragma once

// Shared fixture of the SDP reader tests: the descriptor content reader on
// the reader fixture (tests/support/reader_fixture.h), which holds the text
// so that a read past its NUL stops the test and checks the input unchanged, one
// report after a failure or none after a success, and every pool as full as
// before. The content starts filled with a pattern, as a reused pool record
// would be, so a field the reader leaves unset does not pass as zero.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "config/parse_utils.h"
#include "sdp/sdp_parser.h"
#include "support/reader_fixture.h"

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
        SdpRead r;
        std::memset(r.content.get(), 0xA5, sizeof *r.content);
        const mcreadertest::ReaderRun run = mcreadertest::readOnContext(
            text, mcreadertest::InputForm::text,
            [&](mcTParseContext* ctx) {
                for (size_t i = 0; i < offset; ++i) {
                    if (ctx->pos[i] == '\n') mcCountLineBreak(ctx, ctx->pos + i + 1);
                }
                ctx->pos += offset;
                return mcSdpReadDescriptorContent(ctx, r.content.get());
            },
            {net, nullptr, 0});
        r.result = run.result;
        r.errorFlag = run.errorFlag;
        r.error = run.report;
        r.stopChar = run.stopChar;
        return r;
    }

    // The report that the reader must give for a failure at line:column, up
    // to the reported character.
    static std::string report(int line, int column, const char* message) {
        return mcreadertest::parseReportStart(line, column, message);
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

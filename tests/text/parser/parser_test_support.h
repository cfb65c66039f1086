#pragma once

// Shared fixture of the message, action, reply and corpus tests: parses a
// text held in a buffer of exactly its size (so a sanitizer build sees any
// read past the NUL), checks that the text is unchanged afterwards, and
// checks after every parse that mcCPools::FreeMessage returned every record
// the parse took, whether the parse succeeded or not.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/parse_utils.h"
#include "model/pool_stats.h"
#include "model/record_pools.h"
#include "text/parser/parser.h"
#include "codec/scanner.h"

// The report mcParser gives for message at line and column in front of ch.
// At the end of the text (ch NUL) the report stops after "Char is: ".
inline std::string parseReport(int line, int column, const char* message, char ch) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "\"ParseErr at L:%d C:%d %s Char is: %c\"", line, column, message, ch);
    return std::string(buf);
}

class ParserTest : public ::testing::Test {
protected:
    // Termination names: template 0 "A*" (A4444 is id 0x2000115C), template 1
    // "B*", template 2 "C*", and the four fixed templates.
    static void SetUpTestSuite() {
        mcParseUtilsInit(0, 0);
        mcCPools::Init(200, 1);
        ASSERT_EQ(mcParseUtilsInitData(&config_, 0, "A", "B", "C", 0, 0, 0, 0, nullptr, nullptr), 0);
    }

    void TearDown() override { release(); }

    // Parses text; returns mcParser's result. The previous message is
    // released first.
    int parse(const std::string& text, ksSDPNetworkType net = ksSDPNetIN) {
        release();
        std::memset(msg_.get(), 0, sizeof(mcTMegacoMessage));
        for (int p = 0; p < mcPoolCount; ++p) freeBefore_[p] = mcPoolFreeCount(p);
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');
        const std::vector<char> original = buf;
        char errorText[mcParseErrorTextSize];
        std::memset(errorText, 0, sizeof errorText);
        seen_ = -1;
        const int result = mcParser(msg_.get(), buf.data(), errorText, &config_, &seen_, net);
        EXPECT_EQ(buf, original) << "input text changed";
        error_ = errorText;
        parsed_ = true;
        return result;
    }

    // Parses text that must fail with exactly this report.
    void expectFailure(const std::string& text, const std::string& report) {
        EXPECT_EQ(parse(text), 0) << text;
        EXPECT_EQ(error_, report) << text;
    }

    // Parses every prefix of text and text with each character in turn
    // replaced by a delimiter: a failure must come with a report and a
    // success without one (parse() checks the pools and the input text).
    void parseDamagedVariants(const std::string& text) {
        auto check = [this](const std::string& t) {
            if (parse(t))
                EXPECT_TRUE(error_.empty()) << t;
            else
                EXPECT_EQ(error_.rfind("\"ParseErr at L:", 0), 0u) << t;
        };
        for (size_t n = 0; n < text.size(); ++n) check(text.substr(0, n));
        for (size_t i = 0; i < text.size(); ++i) {
            for (char c : {'}', '{', ',', '=', '"', ';', '\n', 'E', '$', 'x'}) {
                std::string damaged = text;
                damaged[i] = c;
                check(damaged);
            }
        }
    }

    void release() {
        if (!parsed_) return;
        parsed_ = false;
        mcCPools::FreeMessage(msg_.get());
        for (int p = 0; p < mcPoolCount; ++p)
            EXPECT_EQ(mcPoolFreeCount(p), freeBefore_[p]) << "records of pool " << p << " not returned";
    }

    mcTMegacoMessage& msg() { return *msg_; }
    mcTtransaction& tr(int i = 0) { return msg_->transactions[i]; }
    mcTactionRequest& action(int t = 0, int a = 0) { return *tr(t).request.actions[a]; }
    mcTcommandRequest& command(int c = 0, int a = 0) { return *action(0, a).commands[c]; }
    mcTactionReply& actionReply(int a = 0) { return *tr().reply.replies.actionReplies[a]; }
    mcTcommandReplys& commandReply(int c = 0, int a = 0) { return *actionReply(a).normal.commandReplies[c]; }

    static inline ksTParseUtilData config_{};
    std::unique_ptr<mcTMegacoMessage> msg_ = std::make_unique<mcTMegacoMessage>();
    std::string error_;
    int seen_ = -1;

private:
    bool parsed_ = false;
    std::array<int, mcPoolCount> freeBefore_{};
};

// Header used in front of the bodies of most tests.
inline const char* kHeader = "MEGACO/1 [10.0.0.1]:2944\n";

// A request transaction with one action around body (the action's inside).
inline std::string request(const std::string& actionBody, const std::string& context = "1") {
    return std::string(kHeader) + "T=1{C=" + context + "{" + actionBody + "}}";
}

// A reply transaction with one action reply around body.
inline std::string reply(const std::string& actionBody, const std::string& context = "1") {
    return std::string(kHeader) + "P=1{C=" + context + "{" + actionBody + "}}";
}

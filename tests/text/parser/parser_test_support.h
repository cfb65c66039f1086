#pragma once

// Shared fixture of the message, action, reply and corpus tests: mcParser on
// the reader fixture (tests/support/reader_fixture.h), which holds the text
// so that a read past its NUL stops the test, checks the text unchanged and one
// report after a failure or none after a success, and checks after
// mcCPools::FreeMessage that the parse returned every record it took,
// whether it succeeded or not.

#include <string>

#include "support/reader_fixture.h"
#include "text/parser/parser.h"

using mcreadertest::parseReport;

// mcParser as a whole-message entry of the reader fixture.
inline mcreadertest::MessageEntry mcParserEntry(ksTParseUtilData* config, int* errorDescriptorSeen,
                                                ksSDPNetworkType net = ksSDPNetIN) {
    return [config, errorDescriptorSeen, net](mcTMegacoMessage* m, char* input, int32_t, char* errorText) {
        return mcParser(m, input, errorText, config, errorDescriptorSeen, net);
    };
}

class ParserTest : public mcreadertest::ReaderFixture {
protected:
    // Termination names: template 0 "A*" (A4444 is id 0x2000115C), template 1
    // "B*", template 2 "C*", and the four fixed templates (the reader
    // fixture's configuration).

    // Parses text; returns mcParser's result. The previous message is
    // released first.
    int parse(const std::string& text, ksSDPNetworkType net = ksSDPNetIN) {
        seen_ = -1;
        const int result = runEntry(text, mcreadertest::InputForm::text, mcParserEntry(&config_, &seen_, net));
        error_ = lastRun().report;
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

    mcTMegacoMessage& msg() { return record(); }
    mcTtransaction& tr(int i = 0) { return record().transactions[i]; }
    mcTactionRequest& action(int t = 0, int a = 0) { return *tr(t).request.actions[a]; }
    mcTcommandRequest& command(int c = 0, int a = 0) { return *action(0, a).commands[c]; }
    mcTactionReply& actionReply(int a = 0) { return *tr().reply.replies.actionReplies[a]; }
    mcTcommandReplys& commandReply(int c = 0, int a = 0) { return *actionReply(a).normal.commandReplies[c]; }

    std::string error_;
    int seen_ = -1;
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

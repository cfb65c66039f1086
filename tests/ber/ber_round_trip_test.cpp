// The binary writer and reader agree: messages of the call flow, read,
// written and read back, give the same record, and writing that record again
// gives the same octets.

#include <string>
#include <vector>

#include "ber/ber_call_flow.h"
#include "ber/ber_encoder.h"
#include "ber/ber_reader_support.h"
#include "codec/output.h"
#include "tools/record_json.h"

namespace {

using namespace bertest;

class BerRoundTrip : public BerReaderTest {
protected:
    // Writes record() in the variant; empty on failure, with the report in error_.
    Octets write(int32_t variant) {
        std::vector<char> out(mcSynthLimit);
        char errorText[mcParseErrorTextSize] = {};
        const int32_t n = mcASN1Encoder(&record(), out.data(), variant, errorText, &binary_);
        error_ = errorText;
        if (n <= 0) return {};
        return Octets(out.begin(), out.begin() + n);
    }

    // Reads message, writes it in the variant and reads it back; the JSON of
    // the record read back, or "" after a failure.
    std::string roundTrip(const Node& message, int32_t variant, std::string* original) {
        if (parse(message) != 1) {
            ADD_FAILURE() << lastRun().report;
            return "";
        }
        *original = mcjson::messageToJsonText(record());
        const Octets first = write(variant);
        if (first.empty()) {
            ADD_FAILURE() << error_;
            return "";
        }
        if (parse(first, variant) != 1) {
            ADD_FAILURE() << lastRun().report;
            return "";
        }
        const std::string back = mcjson::messageToJsonText(record());
        EXPECT_EQ(hex(first), hex(write(variant))) << "written again";
        return back;
    }

    static std::string hex(const Octets& octets) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (uint8_t o : octets) out += {digits[o >> 4], digits[o & 15], ' '};
        return out;
    }

    static std::string withoutFmtpOption(std::string json) {
        const std::string key = "\"fmtpOption\":";
        for (size_t at = 0; (at = json.find(key, at)) != std::string::npos; at += key.size())
            json[at + key.size()] = '_';
        return json;
    }

    std::string error_;
};

TEST_F(BerRoundTrip, WholeCallFlowInTheDefaultVariant) {
    int index = 0;
    for (const Node& message : callFlow()) {
        SCOPED_TRACE("message " + std::to_string(index++));
        std::string original;
        EXPECT_EQ(roundTrip(message, mcVariantDefault, &original), original);
    }
}

// The commands, replies and descriptors of the call flow: media with
// streams, local control, Local and Remote SDP, events and observed events.
TEST_F(BerRoundTrip, CommandsAndDescriptorsInEveryVariant) {
    const Node messages[] = {modify9999(), notify10000(), notifyReply10000(), add10003(),
                             addReply10003()};
    for (int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        int index = 0;
        for (const Node& message : messages) {
            SCOPED_TRACE("message " + std::to_string(index++) + " variant " + std::to_string(variant));
            std::string original;
            const std::string back = roundTrip(message, variant, &original);
            if (variant == mcVariantCompact) {
                // A payload type property carries no fmtp option, and the
                // readers of an "m=" text and of the property store different
                // values for one not given.
                EXPECT_EQ(withoutFmtpOption(back), withoutFmtpOption(original));
            } else {
                EXPECT_EQ(back, original);
            }
        }
    }
}

}  // namespace

// The call flow through both encodings, in every variant: each text example
// read by mcParser, written by mcASN1Encoder, read by mcASN1Parser and
// written again gives the same octets, and the two records are equal as the
// shared record description compares them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/megaco_codec.h"
#include "ber_writer_support.h"
#include "support/reader_fixture.h"
#include "tools/record_json.h"

namespace {

using bertest::Octets;

ksTParseUtilData& textConfig() {
    static ksTParseUtilData config;
    mcParseUtilsInit(0, 0);
    mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                             "tlt/tltpool0/t100\?\?\?\?/*");
    return config;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> examples() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(MEGACODEC_EXAMPLES_DIR))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct Read {
    mcTMegacoMessage message;
    int ok;
    std::string report;
};

void readText(Read& r, const std::string& text) {
    std::memset(static_cast<void*>(&r.message), 0, sizeof r.message);
    int seen = 0;
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        &r.message, mcreadertest::ExactInput(text, mcreadertest::InputForm::text),
        [&](mcTMegacoMessage* m, char* input, int32_t, char* errorText) {
            return mcParser(m, input, errorText, &textConfig(), &seen, ksSDPNetIN);
        });
    r.ok = run.result;
    r.report = run.report;
}

void readBinary(Read& r, const Octets& octets, int32_t variant) {
    std::memset(static_cast<void*>(&r.message), 0, sizeof r.message);
    const std::string bytes(octets.begin(), octets.end());
    const mcreadertest::ReaderRun run = mcreadertest::readMessageInto(
        &r.message, mcreadertest::ExactInput(bytes, mcreadertest::InputForm::octets),
        [&](mcTMegacoMessage* m, char* input, int32_t length, char* errorText) {
            int32_t seen = 0;
            return mcASN1Parser(m, input, length, variant, errorText, bertest::binaryConfig(), &seen, ksSDPNetIN);
        });
    r.ok = run.result;
    r.report = run.report;
}

// What the encoder refuses in the call flow, by example and variant (-1 for
// every variant): a profile name that is a word, outside variant 2, where
// the binary profile name is a number.
struct Refusal {
    const char* file;
    int32_t variant;
    const char* message;
};
constexpr int32_t kAllVariants = -1;
const Refusal kRefusals[] = {
    {"01-mg1-servicechange-9998.txt", mcVariantDefault, "Illegal profile name"},
    {"01-mg1-servicechange-9998.txt", mcVariantCompact, "Illegal profile name"},
    {"02-mgc-servicechange-reply-9998.txt", mcVariantDefault, "Illegal profile name"},
    {"02-mgc-servicechange-reply-9998.txt", mcVariantCompact, "Illegal profile name"},
};

// Every leaf where a and b differ, as "field: a != b" with the field's key
// (array positions left out, so one change of a repeated field is one entry).
void differences(const mcjson::Json& a, const mcjson::Json& b, const std::string& key,
                 std::set<std::string>* out) {
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end()) out->insert(it.key() + ": only in the text record");
            else differences(it.value(), *other, it.key(), out);
        }
        for (auto it = b.begin(); it != b.end(); ++it)
            if (a.find(it.key()) == a.end()) out->insert(it.key() + ": only in the binary record");
        return;
    }
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i) differences(a[i], b[i], key, out);
        return;
    }
    if (a != b) out->insert(key + ": " + mcjson::dump(a) + " != " + mcjson::dump(b));
}

const char* refusalOf(const std::string& file, int32_t variant) {
    for (const Refusal& r : kRefusals)
        if (file == r.file && (r.variant == kAllVariants || r.variant == variant)) return r.message;
    return nullptr;
}

TEST(BerRoundTrip, CallFlowThroughTheBinaryEncoding) {
    mcCPools::Init(100, 1);
    const std::vector<std::filesystem::path> files = examples();
    ASSERT_EQ(files.size(), 14u);
    static Read text, binary;
    int roundTrips = 0;
    std::set<std::string> unreadable, roundTripped;
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        for (const auto& file : files) {
            const std::string name = file.filename().string();
            const std::string label = name + ", variant " + std::to_string(variant);
            readText(text, readFile(file));
            if (!text.ok) {
                unreadable.insert(name);
                mcCPools::FreeMessage(&text.message);
                continue;
            }
            const bertest::Encoded first = bertest::encode(text.message, variant);
            if (const char* refused = refusalOf(name, variant)) {
                EXPECT_EQ(first.result, -1) << label;
                EXPECT_EQ(bertest::reportMessage(first.error), refused) << label;
                mcCPools::FreeMessage(&text.message);
                continue;
            }
            EXPECT_GT(first.result, 0) << label << ": " << first.error;
            if (first.result <= 0) { mcCPools::FreeMessage(&text.message); continue; }
            readBinary(binary, first.octets, variant);
            EXPECT_TRUE(binary.ok) << label << ": " << binary.report << "\n" << bertest::hex(first.octets);
            const bertest::Encoded second = bertest::encode(binary.message, variant);
            EXPECT_EQ(bertest::hex(second.octets), bertest::hex(first.octets)) << label;
            std::set<std::string> found;
            const mcjson::WriteOptions plain{nullptr, true};
            differences(mcjson::toJson(text.message, plain), mcjson::toJson(binary.message, plain), "$", &found);
            // The SDP values too: a payload without an fmtp line has no
            // annex given, a session without an image line the image port
            // "$", from both encodings.
            EXPECT_EQ(found, std::set<std::string>{}) << label;
            roundTripped.insert(name);
            ++roundTrips;
            mcCPools::FreeMessage(&text.message);
            mcCPools::FreeMessage(&binary.message);
        }
    }
    // The examples the text reader refuses for their printed slips.
    EXPECT_EQ(unreadable, (std::set<std::string>{"03-mgc-modify-idle-9999.txt", "07-mgc-modify-digitmap-10001.txt",
                                              "11-mgc-add-10003.txt"}));
    // Every other example goes through in at least one variant.
    EXPECT_EQ(roundTripped.size() + unreadable.size(), files.size());
    EXPECT_EQ(roundTrips, 3 * 11 - 4);
}

}  // namespace

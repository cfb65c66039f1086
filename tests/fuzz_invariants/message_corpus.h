#pragma once

// The seed corpora of the parser fuzz target (the example call flow and the
// message texts of the reader and writer tests) and of the binary reader
// fuzz target (the call flow in each binary variant), read for the invariant
// tests, and the termination-name templates and binary identifier layout the
// fuzz targets use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codec/variant.h"
#include "config/parse_utils.h"
#include "model/pool_stats.h"
#include "model/record_pools.h"

namespace corpus {

struct Message {
    std::string name;  // file name in the corpus folder
    std::vector<char> text;  // up to the first NUL, NUL-terminated, exactly sized
};

// Every file of fuzz/corpus/parser in name order.
inline std::vector<Message> load() {
    const std::filesystem::path folder = std::filesystem::path(MEGACODEC_EXAMPLES_DIR) / ".." / "fuzz" / "corpus" / "parser";
    std::vector<Message> messages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        std::string text = data.str();
        text.resize(std::strlen(text.c_str()));
        Message m{entry.path().filename().string(), std::vector<char>(text.size() + 1, '\0')};
        std::copy(text.begin(), text.end(), m.text.begin());
        messages.push_back(std::move(m));
    }
    EXPECT_FALSE(error) << folder << ": " << error.message();
    std::sort(messages.begin(), messages.end(), [](const Message& a, const Message& b) { return a.name < b.name; });
    return messages;
}

// A message in the binary encoding and the variant it is written in.
struct Binary {
    std::string name;
    std::string octets;
    int32_t variant;
};

// The variant the first octet of a binary seed selects (its value modulo 3).
inline int32_t variantOfSeed(uint8_t octet) {
    static const int32_t kVariants[] = {mcVariantDefault, mcVariantTwo, mcVariantCompact};
    return kVariants[octet % 3];
}

// Every file of fuzz/corpus/ber in name order: the first octet selects the
// variant, the rest is the message.
inline std::vector<Binary> loadBinary() {
    const std::filesystem::path folder = std::filesystem::path(MEGACODEC_EXAMPLES_DIR) / ".." / "fuzz" / "corpus" / "ber";
    std::vector<Binary> messages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        const std::string bytes = data.str();
        if (bytes.empty()) continue;
        messages.push_back({entry.path().filename().string(), bytes.substr(1),
                            variantOfSeed(static_cast<uint8_t>(bytes[0]))});
    }
    EXPECT_FALSE(error) << folder << ": " << error.message();
    std::sort(messages.begin(), messages.end(), [](const Binary& a, const Binary& b) { return a.name < b.name; });
    return messages;
}

// The binary identifier layout of the binary fuzz targets.
inline ksTParseUtilData binaryConfiguration() {
    ksTParseUtilData config{};
    EXPECT_EQ(mcParseUtilsInitASN1Data(&config, 16, 8), 0);
    return config;
}

// The templates of the command-line tool and the fuzz targets.
inline ksTParseUtilData configuration() {
    mcParseUtilsInit(0, 0);
    ksTParseUtilData config{};
    EXPECT_EQ(mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                                       "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*"),
              0);
    return config;
}

// Puts the pools back as they were (sizes read from the pools whose record
// count is n and from the long-string pool), or uninitialised.
class PoolsRestorer {
public:
    PoolsRestorer()
        : initialised_(mcPoolsInitialised()),
          n_(mcPoolRecordCount(mcPoolDigitMap)),
          L_(mcPoolRecordCount(mcPoolLongString) == 6 ? 0 : 1) {}
    ~PoolsRestorer() { mcCPools::Init(initialised_ ? n_ : -1, L_); }

private:
    int initialised_, n_, L_;
};

}  // namespace corpus

// mcParser on arbitrary text. Small pools, so that hostile messages also run
// the parser out of records. After every input: the text is unchanged, the
// result agrees with the error text, FreeMessage returned every record, and
// mcClearMessage leaves the record as the full clear it stands in for.

#include "fuzz/fuzz_support.h"

namespace {

// Small enough that a few kilobytes of text exhaust the action, command and
// long-string pools.
constexpr int kPoolsN = 10;
constexpr int kPoolsL = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(kPoolsN, kPoolsL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mcTMegacoMessage message;
    static mcfuzz::ParseBuffers buffers;
    mcfuzz::scribbleNextFreeRecords(size);
    mcfuzz::Text text(data, size);
    std::memset(&message, 0, sizeof message);
    buffers.clear();
    int seen = -1;
    const int result = mcParser(&message, text.data(), buffers.errorText.get(), &mcfuzz::configuration(), &seen,
                                ksSDPNetIN);
    text.checkUnchanged("mcParser");
    mcfuzz::checkParseReport("mcParser", result, buffers.errorText.get());
    if (seen != 0 && seen != 1) mcfuzz::fault("mcParser set errorDescriptorSeen to %d", seen);
    mcCPools::FreeMessage(&message);
    mcfuzz::checkPoolsFull("mcParser and FreeMessage");
    mcClearMessage(&message);
    static const mcTMegacoMessage zero{};
    if (std::memcmp(&message, &zero, sizeof message) != 0) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&message);
        size_t i = 0;
        while (bytes[i] == 0) ++i;
        mcfuzz::fault("mcClearMessage left byte %zu of the record set", i);
    }
    return 0;
}

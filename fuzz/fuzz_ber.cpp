// mcASN1Parser on arbitrary octets; the first octet selects the variant (its
// value modulo 3: 0, 2, compact), the rest is the message. Small pools, so
// that hostile messages also run the reader out of records. After every
// input: the octets are unchanged, the result agrees with the error text,
// FreeMessage returned every record, and mcClearMessage leaves the record as
// the full clear it stands in for.

#include "fuzz/fuzz_support.h"

namespace {

// Small enough that a few kilobytes exhaust the action, command and
// long-string pools.
constexpr int kPoolsN = 10;
constexpr int kPoolsL = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(kPoolsN, kPoolsL);
    mcfuzz::binaryConfiguration();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static mcTMegacoMessage message;
    static mcfuzz::ParseBuffers buffers;
    mcfuzz::scribbleNextFreeRecords(size);
    mcfuzz::Octets octets(data + 1, size - 1);
    mcfuzz::parseBinary(message, octets, mcfuzz::variantOf(data[0]), buffers, "mcASN1Parser");
    mcCPools::FreeMessage(&message);
    mcfuzz::checkPoolsFull("mcASN1Parser and FreeMessage");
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

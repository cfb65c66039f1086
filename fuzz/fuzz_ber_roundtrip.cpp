// Read binary, write it in the same variant, read the written octets and
// write again: the second octets must equal the first. The first read may
// take forms the writer spells otherwise, but what the writer produced must
// read back to a record that writes the same octets. The first octet selects
// the variant (modulo 3: 0, 2, compact). Inputs whose record the writer
// refuses by design are skipped (isExpectedWriterRefusal).

#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"

namespace {

// Failures of the first write that a record read from binary may
// legitimately meet.
bool isExpectedWriterRefusal(const char* errorText) {
    static const char* const kExpected[] = {
        // Session descriptions are the text lines the SDP reader reads in
        // both encodings, and the SDP writer refuses the same values of them
        // as in text: any port on an IN media line (the writer allows 0,
        // "$" and 1024 to 65535), a transport read as "other" without its
        // name, a network type ("$", "-", TN, TDM, LOCAL) without a media
        // line form, and a media line skipped under such a connection, which
        // leaves no media type.
        "Illegal port number",
        "Unsupported protocol",
        "Unknown network",
        "Illegal media type",
        // The reader keeps a package or item name the dictionary does not
        // know as number 0, for which the writer has no binary identifier.
        "Failed translating PkgdName",
        // Written octets are longer than those read (definite lengths for
        // indefinite ones, minimal forms are not kept): near the limit they
        // no longer fit.
        "Response exceeded maximum transport PDU",
    };
    char message[mcParseErrorTextSize];
    mcfuzz::reportMessage(errorText, message, sizeof message);
    for (const char* expected : kExpected)
        if (std::strcmp(message, expected) == 0) return true;
    return false;
}

struct Pass {
    mcTMegacoMessage message;
    mcfuzz::ParseBuffers parse;
    mcfuzz::EncodeBuffers encode;
};

std::string hexOf(const char* octets, int size) {
    std::string out;
    char pair[4];
    for (int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(octets[i]));
        out += pair;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(100, 1);
    mcfuzz::binaryConfiguration();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Pass first, second;
    const int32_t variant = mcfuzz::variantOf(data[0]);
    mcfuzz::scribbleNextFreeRecords(size);
    mcfuzz::Octets input(data + 1, size - 1);
    if (mcfuzz::parseBinary(first.message, input, variant, first.parse, "first mcASN1Parser") == 1) {
        const int length = mcfuzz::encodeBinary(first.message, variant, first.encode);
        if (length < 0 && !isExpectedWriterRefusal(first.encode.errorText.get()))
            mcfuzz::fault("a message read from binary could not be written: %s", first.encode.errorText.get());
        if (length > 0) {
            mcfuzz::Octets written(reinterpret_cast<const uint8_t*>(first.encode.out.get()),
                                   static_cast<size_t>(length));
            if (mcfuzz::parseBinary(second.message, written, variant, second.parse, "second mcASN1Parser") != 1) {
                if (!mcfuzz::isPoolExhaustion(second.parse.errorText.get()))
                    mcfuzz::fault("the written octets were refused: %s\n--- written:\n%s",
                                  second.parse.errorText.get(), hexOf(first.encode.out.get(), length).c_str());
            } else {
                const int again = mcfuzz::encodeBinary(second.message, variant, second.encode);
                if (again < 0)
                    mcfuzz::fault("the re-read message could not be written: %s\n--- first octets:\n%s",
                                  second.encode.errorText.get(), hexOf(first.encode.out.get(), length).c_str());
                if (again != length || std::memcmp(first.encode.out.get(), second.encode.out.get(), length) != 0)
                    mcfuzz::fault("the second octets differ from the first\n--- first:\n%s\n--- second:\n%s",
                                  hexOf(first.encode.out.get(), length).c_str(),
                                  hexOf(second.encode.out.get(), again).c_str());
            }
            mcCPools::FreeMessage(&second.message);
        }
    }
    mcCPools::FreeMessage(&first.message);
    mcfuzz::checkPoolsFull("the binary round trip and FreeMessage");
    return 0;
}

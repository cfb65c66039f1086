// Read binary, write it in the same variant, read the written octets and
// write again: the second octets must equal the first. The first read may
// take forms the writer spells otherwise, but what the writer produced must
// read back to a record that writes the same octets. The first octet selects
// the variant (modulo 3: 0, 2, compact). Inputs the writer cannot reproduce
// by design are skipped: those whose record it refuses
// (isExpectedWriterRefusal), octets with an ATM circuit the SDP reader
// refuses (isExpectedReadRefusal), and octets with an ATM media or
// connection line, which may read back as another session
// (hasAtmMediaLine).

#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"

namespace {

// Failures of the first write that a record read from binary may
// legitimately meet.
bool isExpectedWriterRefusal(const char* errorText, int32_t variant) {
    // The reader takes a service change without its reason (an empty one);
    // the compact variant's reason is a three-digit code, which the writer
    // cannot make of it.
    char reported[mcParseErrorTextSize];
    if (variant == mcVariantCompact &&
        std::strcmp(mcfuzz::reportMessage(errorText, reported, sizeof reported), "Illegal ServiceChange reason") == 0)
        return true;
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
        // Session values the SDP writer refuses rather than write a line that
        // reads back otherwise: the compact variant's binary SDP properties
        // and the line readers can yield values no text line spells (an
        // address kept for a network other than IN, a TN connection, an ATM
        // circuit with some parts only, an image media line other than
        // udptl t38, attribute values without a text form).
        "Illegal address type",
        "Illegal network type",
        "Illegal ATM circuit",
        "Illegal image media line",
        "Illegal payload type",
        "Illegal SDP attribute",
        "Illegal T38 attribute",
        "Illegal fmtp option",
        "Illegal sqn value",
        "Illegal secret",
        "Missing SDP version",
        "Illegal SDP version",
        // A property named "*/*" has no value type: the reader passes over
        // its value, and the writer refuses the property.
        "Illegal PropertyParm value type",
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

// An ATM media line whose virtual circuit lacks a part is written with "-"
// for it ("PORT-0/-/-/-"), which the SDP reader refuses, in binary as in
// text.
bool isExpectedReadRefusal(const char* errorText, const char* octets, int size) {
    char message[mcParseErrorTextSize];
    mcfuzz::reportMessage(errorText, message, sizeof message);
    static const char kCircuit[] = "PORT-0/";
    return std::strcmp(message, "Illegal vcId") == 0 &&
           memmem(octets, static_cast<size_t>(size), kCircuit, sizeof kCircuit - 1) != nullptr;
}

// An ATM media line ("m=audio PORT-0/VPI-1/VCI-2/CID-3 - 4") beside a
// connection line of another network, or an ATM connection line
// ("c=ATM - $"), can read back as another session (a lost payload, an
// "ATM - -" connection): such octets are not compared.
bool hasAtmMediaLine(const char* octets, int size) {
    static const char kCircuit[] = "PORT-0/";
    static const char kConnection[] = "ATM ";
    return memmem(octets, static_cast<size_t>(size), kCircuit, sizeof kCircuit - 1) != nullptr ||
           memmem(octets, static_cast<size_t>(size), kConnection, sizeof kConnection - 1) != nullptr;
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
        if (length < 0 && !isExpectedWriterRefusal(first.encode.errorText.get(), variant))
            mcfuzz::fault("a message read from binary could not be written: %s", first.encode.errorText.get());
        if (length > 0) {
            mcfuzz::Octets written(reinterpret_cast<const uint8_t*>(first.encode.out.get()),
                                   static_cast<size_t>(length));
            if (mcfuzz::parseBinary(second.message, written, variant, second.parse, "second mcASN1Parser") != 1) {
                if (!mcfuzz::isPoolExhaustion(second.parse.errorText.get()) &&
                    !isExpectedReadRefusal(second.parse.errorText.get(), first.encode.out.get(), length))
                    mcfuzz::fault("the written octets were refused: %s\n--- written:\n%s",
                                  second.parse.errorText.get(), hexOf(first.encode.out.get(), length).c_str());
            } else {
                const int again = mcfuzz::encodeBinary(second.message, variant, second.encode);
                if (again < 0)
                    mcfuzz::fault("the re-read message could not be written: %s\n--- first octets:\n%s",
                                  second.encode.errorText.get(), hexOf(first.encode.out.get(), length).c_str());
                if ((again != length || std::memcmp(first.encode.out.get(), second.encode.out.get(), length) != 0) &&
                    !hasAtmMediaLine(first.encode.out.get(), length))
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

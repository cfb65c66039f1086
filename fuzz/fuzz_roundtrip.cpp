// Parse, write, parse the written text and write again: the second text must
// equal the first. The first parse may drop what the record cannot hold, but
// what the writer produced must read back to a record that writes the same
// text. Inputs the writer cannot reproduce by design are skipped (see
// isExpectedWriterRefusal).

#include <cstring>

#include "fuzz/fuzz_support.h"

namespace {

// Failures of the first write that a parsed record may legitimately meet.
bool isExpectedWriterRefusal(const char* errorText) {
    static const char* const kExpected[] = {
        // The parser keeps package and item names that the dictionary does
        // not know as number 0; the writer has no name for them.
        "\"Failed translating package\"",
        "\"Illegal package item\"",
        "\"Illegal item parm\"",
        // Written text is longer than the text read (long forms are written
        // for a few keywords, spacing is added): near the limit it no longer
        // fits.
        "\"Response exceeded maximum transport PDU\"",
    };
    for (const char* expected : kExpected)
        if (std::strcmp(errorText, expected) == 0) return true;
    return false;
}

struct Pass {
    mcTMegacoMessage message;
    mcfuzz::ParseBuffers parse;
    mcfuzz::SynthBuffers synth;
};

// Parses text into pass.message; the result of mcParser.
int parse(Pass& pass, mcfuzz::Text& text, const char* which) {
    std::memset(&pass.message, 0, sizeof pass.message);
    pass.parse.clear();
    int seen = 0;
    const int result = mcParser(&pass.message, text.data(), pass.parse.errorText.get(), &mcfuzz::configuration(),
                                &seen, ksSDPNetIN);
    text.checkUnchanged(which);
    mcfuzz::checkParseReport(which, result, pass.parse.errorText.get());
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(100, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Pass first, second;
    mcfuzz::Text input(data, size);
    if (parse(first, input, "first mcParser") == 1) {
        const int length = mcfuzz::synthesize(first.message, first.synth);
        if (length < 0 && !isExpectedWriterRefusal(first.synth.errorText.get()))
            mcfuzz::fault("a parsed message could not be written: %s", first.synth.errorText.get());
        if (length >= 0) {
            mcfuzz::Text written(reinterpret_cast<const uint8_t*>(first.synth.out.get()),
                                 static_cast<size_t>(length));
            if (parse(second, written, "second mcParser") != 1)
                mcfuzz::fault("the written text was refused: %s\n--- written:\n%s", second.parse.errorText.get(),
                              first.synth.out.get());
            const int again = mcfuzz::synthesize(second.message, second.synth);
            if (again < 0)
                mcfuzz::fault("the re-read message could not be written: %s\n--- first text:\n%s",
                              second.synth.errorText.get(), first.synth.out.get());
            if (again != length || std::memcmp(first.synth.out.get(), second.synth.out.get(), length) != 0)
                mcfuzz::fault("the second text differs from the first\n--- first:\n%s\n--- second:\n%s",
                              first.synth.out.get(), second.synth.out.get());
            mcCPools::FreeMessage(&second.message);
        }
    }
    mcCPools::FreeMessage(&first.message);
    mcfuzz::checkPoolsFull("the round trip and FreeMessage");
    return 0;
}

// Parse, write, parse the written text and write again: the second text must
// equal the first. The first parse may drop what the record cannot hold, but
// whatever the writer produces must read back, to a record that writes the
// same text. Two kinds of input are exempt: those whose record the writer
// refuses with a report (isExpectedWriterRefusal), and those with a
// termination name that the configuration does not know, which is written
// "UNDEFINED" and cannot read back as the name it was.
#include <cstring>

#include "config/termination_id.h"
#include "fuzz/fuzz_support.h"

namespace {

// Set when the writer was asked for the name of a termination identifier
// that the configuration could not translate when it was read. Such a name is
// written as "UNDEFINED" (or not at all), which cannot read back as the
// name it was.
bool gUntranslatedNameWritten = false;

}  // namespace

// The writer's calls of the termination-name translation pass through here
// (the link maps them with --wrap; see CMakeLists.txt).
extern "C" int __real__Z20mcTermIdRecordToTextPcmPK16mcTterminationIdPK16ksTParseUtilData(
    char* out, size_t outSize, const mcTterminationId* termId, const ksTParseUtilData* config);
extern "C" int __wrap__Z20mcTermIdRecordToTextPcmPK16mcTterminationIdPK16ksTParseUtilData(
    char* out, size_t outSize, const mcTterminationId* termId, const ksTParseUtilData* config) {
    if ((termId->id & mcTermIdValueMask) == mcTermIdNotTranslated) gUntranslatedNameWritten = true;
    return __real__Z20mcTermIdRecordToTextPcmPK16mcTterminationIdPK16ksTParseUtilData(out, outSize, termId,
                                                                                        config);
}

namespace {

// Failures of the first write that a parsed record may legitimately meet.
bool isExpectedWriterRefusal(const char* errorText) {
    static const char* const kExpected[] = {
        // The parser keeps package and item names that the dictionary does
        // not know as number 0; the writer has no name for them.
        "\"Failed translating package\"",
        "\"Illegal package name\"",
        "\"Illegal package item\"",
        "\"Illegal item parm\"",
        // An IPv6 service-change address is read and not kept, which leaves
        // nothing to write.
        "\"Illegal serviceChange address\"",
        // The SDP reader takes any port on an IN media line; the writer
        // allows only 0, "$" and 1024 to 65535.
        "\"Illegal port number\"",
        // A media line's transport other than RTP/AVP, UDP and udptl t38 is
        // read as "other" without its name.
        "\"Unsupported protocol\"",
        // A connection line after the media line may give the session a
        // network type ("$", "-", TN, TDM, LOCAL) for which the writer has no
        // media-line form.
        "\"Unknown network\"",
        // A media line under a TN, TDM or LOCAL connection is skipped when
        // read, so the session holds a media line without a media type.
        "\"Illegal media type\"",
        // The authentication header's SPI and sequence number are read with
        // 1 to 8 digits and written as exactly 8.
        "\"Illegal authentication header\"",
        // Written text is longer than the text read (long forms are written
        // for a few keywords, spacing is added): near the limit it no longer
        // fits.
        "\"Response exceeded maximum transport PDU\"",
        // Numbers the reader takes wider than their text form: a version of
        // three digits (or one above 127, read wrapped), a payload type above
        // 32767 and an operand above 2^31 - 1, both read as negative numbers.
        "\"Illegal version\"",
        "\"Illegal profile\"",
        "\"Illegal payload type\"",
        "\"Illegal operand value\"",
        // A header without a transaction is read; a message holds one.
        "\"Missing transaction\"",
    };
    for (const char* expected : kExpected)
        if (std::strcmp(errorText, expected) == 0) return true;
    return false;
}

// The second parse runs while the first message still holds its records, so
// a message that takes more than half of a pool cannot be read twice.
bool isPoolExhaustion(const char* errorText) {
    return std::strstr(errorText, " No more ") || std::strstr(errorText, " No available ") ||
           std::strstr(errorText, " Failed allocating ");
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
    mcfuzz::scribbleNextFreeRecords(size);
    mcfuzz::Text input(data, size);
    if (parse(first, input, "first mcParser") == 1) {
        gUntranslatedNameWritten = false;
        const int length = mcfuzz::synthesize(first.message, first.synth);
        if (length < 0 && !isExpectedWriterRefusal(first.synth.errorText.get()))
            mcfuzz::fault("a parsed message could not be written: %s", first.synth.errorText.get());
        if (length >= 0 && !gUntranslatedNameWritten) {
            mcfuzz::Text written(reinterpret_cast<const uint8_t*>(first.synth.out.get()),
                                 static_cast<size_t>(length));
            if (parse(second, written, "second mcParser") != 1) {
                if (!isPoolExhaustion(second.parse.errorText.get()))
                    mcfuzz::fault("the written text was refused: %s\n--- written:\n%s", second.parse.errorText.get(),
                                  first.synth.out.get());
                mcCPools::FreeMessage(&second.message);
                mcCPools::FreeMessage(&first.message);
                mcfuzz::checkPoolsFull("the round trip and FreeMessage");
                return 0;
            }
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

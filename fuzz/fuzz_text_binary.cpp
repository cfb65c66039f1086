// Text to binary to text: every message mcParser accepts and MegacoSynth
// writes is converted by mcConvertRecord into the binary writer's form,
// written by mcASN1Encoder in each variant (0, 2, compact), read back by
// mcASN1Parser, converted back into the text writer's form and written as
// text again; the text must equal the one written from the first record.
// Converted to binary and back without being written, the record must write
// its text again. Records the conversion refuses for a value without a
// binary form are skipped (isExpectedConversionRefusal). Records the binary writer refuses for a
// value the binary encoding cannot carry are skipped
// (isExpectedBinaryRefusal). Texts that differ only in the ways
// sameUpToKnownDifferences lists pass.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

// Refusals of the binary writer for a value the text record holds and the
// binary encoding (of the variant) has no place for.
bool isExpectedBinaryRefusal(const char* errorText, int32_t variant) {
    struct Expected {
        const char* message;
        bool outsideVariantTwoOnly;  // refused in variants 0 and compact only
    };
    static const Expected kExpected[] = {
        // A profile name is a number outside variant 2.
        {"Illegal profile name", true},
        // The compact variant's reason is the three digits of a code.
        {"Illegal ServiceChange reason", false},
        // Ranges the binary reader holds to: a message version from 0 to
        // 99 (also in a service change version and profile), an error
        // code up to 65535, a context priority up to 15, a
        // topology direction up to oneway.
        {"Illegal version", false},
        {"Illegal ServiceChange version", false},
        {"Illegal error code", false},
        {"Illegal priority", false},
        {"Illegal topology direction", false},
        // An MTP address is 2 to 4 octets (the text's characters).
        {"Illegal MTPAddress length", false},
        // The compact variant's SDP version is one octet.
        {"Illegal SDP version", false},
        // A digit map timer up to 99, a time stamp part of eight digits, a
        // package version up to 99; a statistics value the binary form
        // would read back as another number; an echo cancel value other
        // than on and off.
        {"Illegal DigitMap timer", false},
        {"Illegal TimeStamp", false},
        {"Illegal package version", false},
        {"Illegal statistics value", false},
        {"Illegal echo cancel value", false},
        // A media descriptor with both streams and direct stream parameters:
        // the binary CHOICE holds one form.
        {"Illegal media descriptor", false},
        // A context request holds at most five topology triplets in binary,
        // six in the record.
        {"Too many topology triplets", false},
        // A digit map name is a number from 0 to 65535.
        {"Illegal DigitMap Name", false},
        // Mux and modem types, service change methods beyond the encoding's
        // enumerations; modem parameters, named service change extensions
        // and context attributes have no element at all.
        {"Illegal mux type", false},
        {"Illegal modem type", false},
        {"Modem parameters cannot be encoded", false},
        {"Illegal ServiceChange method", false},
        {"Illegal ServiceChange extension", false},
        // A service change parameter of one kind given twice: the binary
        // SEQUENCE holds each once.
        {"Illegal order of serviceChangeParm", false},
        {"Context attributes cannot be encoded", false},
        {"Repeated context property", false},
        // A service change reply form without a binary element.
        {"Illegal ServiceChangeReply TAG", false},
        // A property or parameter value of a form its binary definition
        // does not take (text for an integer).
        {"Illegal PropertyParm value type", false},
        {"Illegal parameter value type", false},
        // A package, item or parameter without a binary identifier, a
        // termination name without a binary form in the identifier layout.
        {"Failed translating PkgdName", false},
        {"Failed translating terminationId", false},
        // Two descriptors or service change parameters of one kind where
        // the binary encoding has one element.
        {"Repeated descriptor parameter", false},
        {"Repeated serviceChange parm", false},
        // Binary output is longer than the text for some records.
        {"Response exceeded maximum transport PDU", false},
    };
    char message[mcParseErrorTextSize];
    mcfuzz::reportMessage(errorText, message, sizeof message);
    for (const Expected& e : kExpected)
        if (std::strcmp(message, e.message) == 0 && (!e.outsideVariantTwoOnly || variant != mcVariantTwo))
            return true;
    return false;
}

// Refusals of mcConvertRecord for a record read from text: values the
// binary encoding has no form for (its header lists them).
bool isExpectedConversionRefusal(const char* errorText, int32_t variant) {
    static const char* const kExpected[] = {
        "Illegal modem type",  "Illegal mux type",        "Illegal MTP address",         "Illegal SecurityParm",
        "Illegal AuthData",    "Illegal SequenceNum",     "Illegal serviceChange address", "Illegal audit return parameter",
        "Illegal DigitMap Name", "Illegal DeviceName",    "Illegal parameter value",     "Illegal ServiceChange reason",
        "Illegal Error description", "Illegal domain name", "Illegal signal type",
    };
    char message[mcParseErrorTextSize];
    mcfuzz::reportMessage(errorText, message, sizeof message);
    if (std::strcmp(message, "Illegal profile name") == 0) return variant != mcVariantTwo;
    for (const char* expected : kExpected)
        if (std::strcmp(message, expected) == 0) return true;
    return false;
}

// The text without blanks and line breaks outside quotes, with the items of
// every brace group sorted and repeated items left out.
std::string canonicalGroup(const char*& p);

std::string canonicalItem(const char*& p) {
    std::string item;
    while (*p && *p != ',' && *p != '}') {
        const char c = *p++;
        if (c == '"') {
            item += c;
            while (*p && *p != '"') item += *p++;
            if (*p) item += *p++;
        } else if (c == '{') {
            item += canonicalGroup(p);
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            item += c;
        }
    }
    return item;
}

std::string canonicalGroup(const char*& p) {
    std::vector<std::string> items;
    for (;;) {
        items.push_back(canonicalItem(p));
        if (*p == ',') { ++p; continue; }
        if (*p == '}') ++p;
        break;
    }
    // The binary encoding holds one parameter of each of these kinds in a
    // service change or a signal, and the writer sends the last of them.
    static const char* const kOnePerKind[] = {"AD=", "PF=", "V=", "MG=", "DL=", "RE=", "MT=", "ST=", "SY=", "DR="};
    for (size_t i = 0; i < items.size(); ++i)
        for (const char* key : kOnePerKind)
            if (items[i].rfind(key, 0) == 0)
                for (size_t j = i + 1; j < items.size(); ++j)
                    if (items[j].rfind(key, 0) == 0) {
                        items[i] = "\x01";
                        break;
                    }
    items.erase(std::remove(items.begin(), items.end(), std::string("\x01")), items.end());
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "}";
}

std::string canonical(std::string text, int32_t variant) {
    // The compact variant carries no error texts: the quoted text after
    // "ER = n" is left out.
    if (variant == mcVariantCompact)
        for (size_t at = text.find("ER = "); at != std::string::npos; at = text.find("ER = ", at + 1)) {
            const size_t open = text.find('{', at);
            if (open == std::string::npos || text.compare(open, 2, "{\"") != 0) continue;
            const size_t close = text.find('"', open + 2);
            if (close != std::string::npos) text.erase(open + 1, close + 1 - (open + 1));
        }
    // The conversion quotes a text value only where the text reader would
    // not take it back bare ("exact" becomes exact) and writes an empty one
    // as "": the marks around a text of no separators are left out of the
    // comparison.
    for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        if (text.find_first_of(" ,{}=\t\r\n", open + 1) < close) {
            open = close;
            continue;
        }
        text.erase(close, 1);
        text.erase(open, 1);
        open = close - 2 < open ? open : close - 2;
    }
    // The conversion spells an MTP address in upper-case hex digits.
    // (Only where hex digits follow up to the brace: the same letters may
    // stand in a quoted text.)
    for (size_t at = text.find("MTP{"); at != std::string::npos; at = text.find("MTP{", at + 1)) {
        size_t i = at + 4;
        while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size() || text[i] != '}') continue;
        for (i = at + 4; text[i] != '}'; ++i)
            text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        // An odd count of digits is sent as whole octets, with a 0 in front.
        if ((i - (at + 4)) % 2 != 0) text.insert(at + 4, 1, '0');
    }
    // The authentication header's words and data are octets in binary,
    // written back in upper-case hex digits.
    if (text.compare(0, 3, "AU=") == 0)
        for (size_t i = 3; i < text.size() && text[i] != '\n'; ++i)
            text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    // The compact variant carries no time stamp in service change results
    // ("20011208T10203040").
    if (variant == mcVariantCompact)
        for (size_t at = text.find('T'); at != std::string::npos; at = text.find('T', at + 1))
            if (at >= 9 && at + 8 < text.size() && std::strchr(",{\n", text[at - 9]) != nullptr &&
                std::all_of(text.begin() + at - 8, text.begin() + at, ::isdigit) &&
                std::all_of(text.begin() + at + 1, text.begin() + at + 9, ::isdigit)) {
                // With the comma before it, or, first in its list, the one after it.
                const bool first = text[at - 9] != ',';
                const size_t start = first ? at - 8 : at - 9;
                const size_t end = first && at + 9 < text.size() && text[at + 9] == ',' ? at + 10 : at + 9;
                text.erase(start, end - start);
                at = start;
            }
    // The binary context identifiers 0, 2^32 - 2 and 2^32 - 1 are the null,
    // choose and all contexts: the numbers read back as "-", "$" and "*".
    static const char* const kContexts[][2] = {{"C=0{", "C=-{"}, {"C = 0 {", "C = - {"},
                                               {"C=4294967294{", "C=${"}, {"C = 4294967294 {", "C = $ {"},
                                               {"C=4294967295{", "C=*{"}, {"C = 4294967295 {", "C = * {"}};
    for (const auto& c : kContexts)
        for (size_t at = text.find(c[0]); at != std::string::npos; at = text.find(c[0], at + 1))
            text.replace(at, std::strlen(c[0]), c[1]);
    // A digit map name is sent as its number: "DM=007" reads back as "DM=7".
    for (size_t at = text.find("DM="); at != std::string::npos; at = text.find("DM=", at + 1))
        while (at + 4 < text.size() && text[at + 3] == '0' && text[at + 4] >= '0' && text[at + 4] <= '9')
            text.erase(at + 3, 1);
    // Template 2 names ("C5", "C$") share the binary group of template 1
    // and read back as its names ("B5", "B$").
    for (size_t at = 0; at + 1 < text.size(); ++at)
        if (text[at] == 'C' && ((text[at + 1] >= '0' && text[at + 1] <= '9') || text[at + 1] == '$' || text[at + 1] == '*') &&
            (at == 0 || std::strchr(" ,{=\n", text[at - 1]) != nullptr))
            text[at] = 'B';
    // A wholly wildcarded name of templates 3 to 6 ("conf/audpool*/*",
    // ".../$") has no group in the binary layout and goes out as the
    // all or choose identifier, which reads back as "*" or "$".
    for (size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1)) {
        if (at + 1 >= text.size() || (text[at + 1] != '*' && text[at + 1] != '$')) continue;
        if (at + 2 < text.size() && std::strchr(" ,{}\n", text[at + 2]) == nullptr) continue;
        size_t start = at;
        while (start > 0 && std::strchr(" ,{=\n", text[start - 1]) == nullptr) --start;
        text.replace(start, at + 2 - start, std::string(1, text[at + 1]));
        at = start;
    }
    // The binary reader gives an identifier of no group ("*", "$") the group
    // its media descriptor points to (by the SDP network type or the
    // packages of its properties): "*" may read back as "B*" or "A*".
    for (size_t at = 0; at + 1 < text.size(); ++at)
        if ((text[at] == 'A' || text[at] == 'B') && (text[at + 1] == '*' || text[at + 1] == '$') &&
            (at == 0 || std::strchr(" ,{=\n", text[at - 1]) != nullptr) &&
            (at + 2 == text.size() || std::strchr(" ,{}\n", text[at + 2]) != nullptr))
            text.erase(at, 1);
    const char* p = text.c_str();
    std::string out;
    while (*p) out += canonicalGroup(p);
    return out;
}

// The differences the binary encoding makes by design: it keeps the
// parameters and descriptors of an element in its own order, not in the
// order read (event parameters, service change parameters, audit
// descriptors); it holds flags such as the notify completion reasons once
// each, and one service change or signal parameter of a kind (the last); the conversion spells MTP addresses in upper-case hex of whole
// octets, and so the authentication header, empty
// values as ""; the context numbers 0, 2^32 - 2 and 2^32 - 1 are the null, choose
// and all contexts; a digit map name is its number; the compact variant has no error texts and no service
// change result time stamps; one binary group stands for
// the names of templates 1 and 2, and wholly wildcarded names of templates 3
// to 6 go out as the all-wildcard identifier; an identifier of no group
// takes the group its media descriptor points to. The texts compare equal
// once these are neutralised (canonical).
bool sameUpToKnownDifferences(const char* fromText, const char* throughBinary, int32_t variant) {
    return canonical(fromText, variant) == canonical(throughBinary, variant);
}

bool sameUpToKnownDifferences(const char* fromText, const char* throughBinary, int32_t variant);

// A payload type above 32767 wraps to a negative number when read from text
// and is written with its sign ("m=audio 4000 RTP/AVP -7282"), which the
// SDP reader refuses in text and leaves out in binary: such texts are not
// compared.
bool hasNegativePayloadType(const char* text) {
    for (const char* line = text;; ++line) {
        if (line[0] == 'm' && line[1] == '=') {
            for (const char* c = line + 2; *c && *c != '\r' && *c != '\n'; ++c)
                if (c[0] == '-' && c[1] >= '0' && c[1] <= '9' && c[-1] == ' ') return true;
        }
        line = std::strchr(line, '\n');
        if (!line) return false;
    }
}

// Converts a record read from text into the binary writer's form; 0 when
// the conversion refuses it for a value the binary encoding has no form for
// (the record is then unchanged).
bool toBinary(mcTMegacoMessage& message, int32_t variant, const char* text) {
    static mcTMegacoMessage before;
    std::memcpy(&before, &message, sizeof before);
    char errorText[mcParseErrorTextSize] = {};
    if (mcConvertRecord(&message, mcEncodingText, mcEncodingBinary, variant, errorText) == 1) return true;
    if (std::memcmp(&before, &message, sizeof before) != 0)
        mcfuzz::fault("variant %s: mcConvertRecord changed a record it refused (%s)\n--- text:\n%s", variant == mcVariantTwo ? "2" : "0/compact",
                      errorText, text);
    if (!isExpectedConversionRefusal(errorText, variant))
        mcfuzz::fault("variant %s: mcConvertRecord refused a record read from text: %s\n--- text:\n%s",
                      variant == mcVariantTwo ? "2" : "0/compact", errorText, text);
    return false;
}

// Converts a record in the binary writer's form back into the text writer's
// form, which the conversion must take. With length of at least 0, the text
// it writes must be text.
void backToText(mcTMegacoMessage& message, int32_t variant, const char* text, int length, const char* what) {
    char errorText[mcParseErrorTextSize] = {};
    if (mcConvertRecord(&message, mcEncodingBinary, mcEncodingText, variant, errorText) != 1)
        mcfuzz::fault("%s could not be converted to text: %s\n--- text:\n%s", what, errorText, text);
    if (length < 0) return;
    static mcfuzz::SynthBuffers synth;
    const int again = mcfuzz::synthesize(message, synth);
    if ((again != length || std::memcmp(synth.out.get(), text, static_cast<size_t>(length)) != 0) &&
        (again < 0 || !sameUpToKnownDifferences(text, synth.out.get(), variant)))
        mcfuzz::fault("%s writes another text\n--- text:\n%s\n--- now:\n%s", what, text,
                      again < 0 ? synth.errorText.get() : synth.out.get());
}

struct Pass {
    mcTMegacoMessage message;
    mcfuzz::ParseBuffers parse;
    mcfuzz::SynthBuffers synth;
};

const char* variantName(int32_t variant) {
    return variant == mcVariantTwo ? "2" : variant == mcVariantCompact ? "compact" : "0";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(100, 1);
    mcfuzz::binaryConfiguration();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Pass text, binary;
    static mcfuzz::EncodeBuffers encoded;
    mcfuzz::scribbleNextFreeRecords(size);
    mcfuzz::Text input(data, size);
    std::memset(&text.message, 0, sizeof text.message);
    text.parse.clear();
    int seen = 0;
    const int read = mcParser(&text.message, input.data(), text.parse.errorText.get(), &mcfuzz::configuration(),
                              &seen, ksSDPNetIN);
    input.checkUnchanged("mcParser");
    mcfuzz::checkParseReport("mcParser", read, text.parse.errorText.get());
    int length = read == 1 ? mcfuzz::synthesize(text.message, text.synth) : -1;
    if (length >= 0 && hasNegativePayloadType(text.synth.out.get())) length = -1;
    for (const int32_t variant : {mcVariantDefault, mcVariantTwo, mcVariantCompact}) {
        if (length < 0) break;
        if (!toBinary(text.message, variant, text.synth.out.get())) continue;
        const int octets = mcfuzz::encodeBinary(text.message, variant, encoded);
        // The text record again, for the next variant; converted back it
        // writes the text it was read from.
        backToText(text.message, variant, text.synth.out.get(), length, "the record converted there and back");
        if (octets < 0) {
            if (!isExpectedBinaryRefusal(encoded.errorText.get(), variant))
                mcfuzz::fault("variant %s: a record read from text could not be written in binary: %s\n--- text:\n%s",
                              variantName(variant), encoded.errorText.get(), text.synth.out.get());
            continue;
        }
        mcfuzz::Octets written(reinterpret_cast<const uint8_t*>(encoded.out.get()), static_cast<size_t>(octets));
        if (mcfuzz::parseBinary(binary.message, written, variant, binary.parse, "mcASN1Parser") != 1) {
            if (!mcfuzz::isPoolExhaustion(binary.parse.errorText.get()))
                mcfuzz::fault("variant %s: the binary writer's octets were refused: %s\n--- text:\n%s",
                              variantName(variant), binary.parse.errorText.get(), text.synth.out.get());
        } else {
            backToText(binary.message, variant, text.synth.out.get(), -1, "the record read from binary");
            const int again = mcfuzz::synthesize(binary.message, binary.synth);
            if (again < 0)
                mcfuzz::fault("variant %s: the record read from binary could not be written as text: %s\n--- text:\n%s",
                              variantName(variant), binary.synth.errorText.get(), text.synth.out.get());
            if ((again != length || std::memcmp(text.synth.out.get(), binary.synth.out.get(), length) != 0) &&
                !sameUpToKnownDifferences(text.synth.out.get(), binary.synth.out.get(), variant))
                mcfuzz::fault("variant %s: the text through binary differs\n--- from text:\n%s\n--- through binary:\n%s",
                              variantName(variant), text.synth.out.get(), binary.synth.out.get());
        }
        mcCPools::FreeMessage(&binary.message);
    }
    mcCPools::FreeMessage(&text.message);
    mcfuzz::checkPoolsFull("the text-binary-text conversion and FreeMessage");
    return 0;
}

// The tool's JSON reader on arbitrary text, and the text writer on whatever
// record it accepts (the tool's --from json --to text). Whatever the writer
// writes must read back: mcParser takes the text, and its record writes the
// same text again. An accepted record must also survive its readable JSON
// (termination names through the tool's templates) and back unchanged.
// After every input FreeMessage returned every record.
//
// The first byte may ask for an input far larger or deeper than the fuzzer
// writes itself, built from the bytes after it:
//   0x01 d0 d1 TEXT        TEXT inside d levels of arrays (d = d0 + 256 d1)
//   0x02 d0 d1 TEXT        TEXT inside d levels of objects, each level
//                          followed by another key
//   0x03 k0 k1 n UNIT TEXT the n bytes of UNIT k times (k = k0 + 256 k1,
//                          as far as just past the size limit), then TEXT
// Any other first byte: the input is the text itself. Text past the size
// limit, or nested past the depth limit, must be refused with the limit.

#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/record_json.h"

namespace {

enum : uint8_t { kDeepArrays = 1, kDeepObjects = 2, kRepeated = 3 };

size_t count16(const uint8_t* data, size_t size) { return size >= 3 ? data[1] + 256u * data[2] : 0; }

std::string bytes(const uint8_t* data, size_t size, size_t from) {
    return from < size ? std::string(reinterpret_cast<const char*>(data) + from, size - from) : std::string();
}

std::string repeat(const std::string& unit, size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// The text the input stands for; *depth is the nesting it adds in front of
// its inner text.
std::string expand(const uint8_t* data, size_t size, size_t* depth) {
    *depth = 0;
    if (size == 0) return "";
    switch (data[0]) {
    case kDeepArrays: {
        *depth = count16(data, size);
        return std::string(*depth, '[') + bytes(data, size, 3) + std::string(*depth, ']');
    }
    case kDeepObjects: {
        *depth = count16(data, size);
        return repeat("{\"a\":", *depth) + bytes(data, size, 3) + repeat(",\"b\":1}", *depth);
    }
    case kRepeated: {
        const size_t unitLength = size >= 4 ? data[3] : 0;
        const std::string unit = bytes(data, std::min(size, 4 + unitLength), 4);
        const size_t most = unit.empty() ? 0 : mcjson::kMaxInputBytes / unit.size() + 2;
        return repeat(unit, std::min(count16(data, size), most)) + bytes(data, size, 4 + unitLength);
    }
    default: return bytes(data, size, 0);
    }
}

bool hasPrefix(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The second parse runs while the JSON record still holds its records, so a
// message that takes more than half of a pool cannot be read twice.
bool isPoolExhaustion(const char* errorText) {
    return std::strstr(errorText, " No more ") || std::strstr(errorText, " No available ") ||
           std::strstr(errorText, " Failed allocating ");
}

// Reads text into record with the network type an SDP session without a
// connection line takes; a text that keeps records fails as the fuzzer's
// parse would. Returns mcParser's result.
int readText(mcfuzz::Text& text, ksSDPNetworkType network, mcTMegacoMessage* record,
             mcfuzz::ParseBuffers* parse) {
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    parse->clear();
    int seen = 0;
    const int result =
        mcParser(record, text.data(), parse->errorText.get(), &mcfuzz::configuration(), &seen, network);
    text.checkUnchanged("mcParser");
    mcfuzz::checkParseReport("mcParser", result, parse->errorText.get());
    return result;
}

// Forms of a record that the reader keeps otherwise, so that a written text
// reads back to a record that writes another text of the same meaning: a
// signal the dictionary gives a type and a duration (the reader takes one
// of each, first, from the defaults and the last given), SDP lines it
// keeps nothing of (origin, session name, time, the PacketCable lines) and
// comments in a digit string.
bool hasFormsKeptOtherwise(const char* text) {
    static const char* const kMarks[] = {"SG{\n", "\r\no=", "\r\ns=", "\r\nt=", "a=x-pc-", "a=X-pc-", ";"};
    for (const char* mark : kMarks)
        if (std::strstr(text, mark)) return true;
    return false;
}

// The text the writer wrote (length characters in synth.out) must read back,
// with the network type IN for a session without a connection line or, when
// the record gives its session another, one of the others. Its record must
// write the same text, or, where the text holds forms the reader keeps
// otherwise, a text that itself reads back to a record writing it again.
void checkReadsBack(const mcfuzz::SynthBuffers& synth, int length) {
    static mcTMegacoMessage reread, third;
    static mcfuzz::ParseBuffers parse, parseAgain;
    static mcfuzz::SynthBuffers again, last;
    mcfuzz::Text written(reinterpret_cast<const uint8_t*>(synth.out.get()), static_cast<size_t>(length));
    int result = readText(written, ksSDPNetIN, &reread, &parse);
    if (result != 1 && !isPoolExhaustion(parse.errorText.get())) {
        static std::string firstError;
        firstError = parse.errorText.get();
        for (int32_t network = ksSDPNetNone; network <= ksSDPNetLOCAL && result != 1; ++network) {
            if (network == ksSDPNetIN) continue;
            mcCPools::FreeMessage(&reread);
            result = readText(written, static_cast<ksSDPNetworkType>(network), &reread, &parse);
        }
        if (result != 1)
            mcfuzz::fault("MegacoSynth wrote text mcParser refuses: %s\n--- written:\n%s", firstError.c_str(),
                          synth.out.get());
    }
    if (result == 1) {
        const int second = mcfuzz::synthesize(reread, again);
        if (second < 0)
            mcfuzz::fault("the record of the written text does not write: %s\n--- written:\n%s",
                          again.errorText.get(), synth.out.get());
        const bool same = second == length && std::memcmp(synth.out.get(), again.out.get(), static_cast<size_t>(length)) == 0;
        if (!same && !hasFormsKeptOtherwise(synth.out.get()))
            mcfuzz::fault("the written text read back writes another\n--- first:\n%s\n--- second:\n%s",
                          synth.out.get(), again.out.get());
        if (!same) {
            mcfuzz::Text secondText(reinterpret_cast<const uint8_t*>(again.out.get()), static_cast<size_t>(second));
            const int reread2 = readText(secondText, ksSDPNetIN, &third, &parseAgain);
            if (reread2 != 1 && !isPoolExhaustion(parseAgain.errorText.get()))
                mcfuzz::fault("the text written from the read record is refused: %s\n--- text:\n%s",
                              parseAgain.errorText.get(), again.out.get());
            if (reread2 == 1) {
                const int thirdLength = mcfuzz::synthesize(third, last);
                if (thirdLength != second || std::memcmp(again.out.get(), last.out.get(), static_cast<size_t>(second)) != 0)
                    mcfuzz::fault("the written text read back twice writes another\n--- second:\n%s\n--- third:\n%s",
                                  again.out.get(), thirdLength < 0 ? last.errorText.get() : last.out.get());
            }
            mcCPools::FreeMessage(&third);
        }
    }
    mcCPools::FreeMessage(&reread);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(100, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mcTMegacoMessage message, again;
    static mcfuzz::SynthBuffers synth;
    mcfuzz::scribbleNextFreeRecords(size);
    size_t addedDepth = 0;
    const std::string input = expand(data, size, &addedDepth);
    const std::string copy = input;
    const std::string error = mcjson::messageFromJsonText(input, &message);
    if (input != copy) mcfuzz::fault("messageFromJsonText changed its input");

    static const std::string tooLong = "$: longer than the limit of " + std::to_string(mcjson::kMaxInputBytes) + " bytes";
    static const std::string tooDeep = ": nested deeper than the limit of " + std::to_string(mcjson::kMaxNestingDepth) + " levels";
    if (input.size() > mcjson::kMaxInputBytes) {
        if (error != tooLong) mcfuzz::fault("%zu bytes of JSON were not refused for their size: %s", input.size(), error.c_str());
    } else if (addedDepth > static_cast<size_t>(mcjson::kMaxNestingDepth)) {
        if (!hasPrefix(error, "$") || error.find(tooDeep) == std::string::npos)
            mcfuzz::fault("JSON nested %zu levels deep was not refused for its depth: %s", addedDepth, error.c_str());
    }

    if (error.empty()) {
        const int length = mcfuzz::synthesize(message, synth);
        if (length >= 0) checkReadsBack(synth, length);
        const mcjson::WriteOptions readable{&mcfuzz::configuration(), false};
        const std::string json = mcjson::messageToJsonText(message, readable);
        const std::string againError = mcjson::messageFromJsonText(json, &again);
        // The second copy may find a pool empty, and the readable form of a
        // record built from missing keys may outgrow the size limit; nothing
        // else may fail.
        const bool allowed = againError.find("no free record") != std::string::npos ||
                             (json.size() > mcjson::kMaxInputBytes && againError == tooLong);
        if (!againError.empty() && !allowed)
            mcfuzz::fault("its own JSON was refused: %s\n%s", againError.c_str(), json.c_str());
        if (againError.empty()) {
            const std::string difference = mcjson::recordDifference(message, again);
            if (!difference.empty()) mcfuzz::fault("JSON and back changed the record: %s", difference.c_str());
        }
        mcCPools::FreeMessage(&again);
    }
    mcCPools::FreeMessage(&message);
    mcfuzz::checkPoolsFull("messageFromJsonText and FreeMessage");
    return 0;
}

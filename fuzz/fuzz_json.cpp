// The tool's JSON reader on arbitrary text, and the text writer on whatever
// record it accepts (the tool's --from json --to text). An accepted record
// must also survive JSON and back unchanged. After every input FreeMessage
// returned every record.

#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/record_json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(100, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mcTMegacoMessage message, again;
    static mcfuzz::SynthBuffers synth;
    mcfuzz::scribbleNextFreeRecords(size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string error = mcjson::messageFromJsonText(input, &message);
    if (std::string(reinterpret_cast<const char*>(data), size) != input)
        mcfuzz::fault("messageFromJsonText changed its input");
    if (error.empty()) {
        mcfuzz::synthesize(message, synth);
        const std::string json = mcjson::messageToJsonText(message);
        const std::string againError = mcjson::messageFromJsonText(json, &again);
        // The second copy may find a pool empty; nothing else may fail.
        if (!againError.empty() && againError.find("no free record") == std::string::npos)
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

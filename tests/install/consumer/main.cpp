// An application of the installed library: the one header, and every
// function the installed headers declare, called through the library the
// program links with.
#include <megacodec/api/megaco_codec.h>

#include <cstdio>
#include <cstring>

namespace {

int failed(const char* what) {
    std::printf("consumer failed: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    // Start-up in its order.
    mcParseUtilsInit(0, 0);
    static ksTParseUtilData text, binary, legacy;
    if (mcParseUtilsInitABNFData(&text, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*", "audio/audpool*/*",
                                 "tlt/tltpool0/t100\?\?\?\?/*") != 0)
        return failed("mcParseUtilsInitABNFData");
    if (mcParseUtilsInitASN1Data(&binary, 16, 8) != 0) return failed("mcParseUtilsInitASN1Data");
    if (mcParseUtilsInitData(&legacy, 0, "A*", "B*", "C*", 0, 0, 0, 0, nullptr, nullptr) != 0)
        return failed("mcParseUtilsInitData");
    mcCPools::Init(10, 0);

    // Text in, text and binary out, binary in again.
    static mcTMegacoMessage message;
    char input[] = "MEGACO/1 [1.2.3.4]:2944 T=9{C=-{N=A4444{OE=1{al/of}}}}";
    char error[128] = "";
    int seen = 0;
    if (!mcParser(&message, input, error, &text, &seen, ksSDPNetIN)) return failed(error);
    static char out[mcSynthLimit + 1];
    if (MegacoSynth(&message, out, &text, error, 0) <= 0 || std::strstr(out, "A4444") == nullptr)
        return failed("MegacoSynth");
    if (!mcConvertRecord(&message, mcEncodingText, mcEncodingBinary, 0, error)) return failed(error);
    const int32_t octets = mcASN1Encoder(&message, out, 0, error, &binary);
    if (octets <= 0) return failed(error);
    mcCPools::FreeMessage(&message);
    mcClearMessage(&message);
    int32_t binarySeen = 0;
    if (!mcASN1Parser(&message, out, octets, 0, error, &binary, &binarySeen, ksSDPNetIN)) return failed(error);
    if (message.transactions[0].request.actionCount != 1) return failed("mcASN1Parser");
    mcCPools::FreeMessage(&message);

    // Records by hand, from the pools.
    auto* action = mcTakeRecord<mcTactionRequest>(1);
    auto* command = static_cast<mcTcommandRequest*>(mcCPools::Alloc(mcPoolCommandRequest, 1));
    if (!action || !command) return failed("mcCPools::Alloc");
    mcClearMessage(&message);
    message.bodyKind = mcBodyTransactions;
    message.transactionCount = 1;
    message.transactions[0].transactionType = mcTransactionRequest;
    message.transactions[0].request.actionCount = 1;
    message.transactions[0].request.actions[0] = action;
    mcCPools::FreeMessage(&message);
    mcCPools::FreeMessage(&message);  // a second call does nothing
    mcCPools::Alloc(mcPoolCommandRequest, 0);  // the command record is simply held

    // A set of pools of this thread's own.
    if (mcCPools::InitThread(5, 0) != 1 || mcCPools::Alloc(mcPoolDigitMap, 1) == nullptr)
        return failed("mcCPools::InitThread");
    mcCPools::FreeThread();

    // The dictionary.
    uint16_t item = 0;
    int32_t valueType = 0;
    if (mcGetItemInd(pkAl, "of", mcItemEvent, &item, &valueType, mcDictModeText) != 1)
        return failed("mcGetItemInd");

    // The queue library.
    quTListHeaderEntry headers[2];
    quTElementHead elements[3];
    QuInitQueue(3, 1, headers, elements);
    int index = -1;
    if (quAllocBuf(headers, elements, &index) != 0 || quPut(headers, elements, index, 1) != 0)
        return failed("quAllocBuf, quPut");
    quFreeFromList(headers, elements, index);
    quFreeBuf(headers, elements, index);
    if (headers[0].count != 3 || headers[1].count != 0) return failed("quFreeFromList, quFreeBuf");

    // The utilities.
    char version[32] = "", dotted[16] = "";
    fngetBoardVersion(version);
    iptostr(strtoip("1.2.3.4"), dotted);
    if (std::strcmp(dotted, "4.3.2.1") != 0 || bstrstr("Megaco", "GAC") == nullptr) return failed("utilities");

    std::printf("consumer ok (%s)\n", version);
    return 0;
}

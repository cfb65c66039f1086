// A first program with megacodec: start the library, read one message,
// look at a few of its fields, write it back and release its records.
//
//   cmake --build build --target megacodec_example && build/megacodec_example

#include <cstdio>
#include <cstring>

#include "api/megaco_codec.h"

int main() {
    // 1. Start-up, once per process and before anything else: the
    //    dictionary's name indexes and naming (mode 0: the standard names;
    //    0: the advanced-audio-server packages merged).
    mcParseUtilsInit(0, 0);

    // 2. The configuration record of the text encoding: the seven
    //    termination-name templates (A4444 resolves through "A*").
    ksTParseUtilData config{};
    if (mcParseUtilsInitABNFData(&config, "A*", "B*", "C*", "conf/audpool*/*", "BCT/audpool*/*",
                                 "audio/audpool*/*", "tlt/tltpool0/t100\?\?\?\?/*") != 0) {
        std::fprintf(stderr, "bad templates\n");
        return 1;
    }

    // 3. The record pools, the library's only allocation: n = 100 sizes the
    //    pools of actions, commands, descriptors, events and signals; L = 1
    //    gives long parameter values 3 x (n + 60) buffers instead of 6.
    mcCPools::Init(100, 1);

    // 4. One message, as the gateway MG1 sends it in the RFC's call flow. The
    //    parser needs writable, NUL-terminated text; it leaves it unchanged.
    char text[] =
        "MEGACO/1 [124.124.124.222]:55555\n"
        "Transaction = 10000 {\n"
        "   Context = - {\n"
        "       Notify = A4444 {ObservedEvents =2222 {\n"
        "        19990729T22000000:al/of}}\n"
        "   }\n"
        "}\n";
    static mcTMegacoMessage message;  // cleared before the first use; the parser does not clear it
    std::memset(&message, 0, sizeof message);
    char report[128];
    int errorDescriptorSeen = 0;
    if (!mcParser(&message, text, report, &config, &errorDescriptorSeen, ksSDPNetIN)) {
        std::fprintf(stderr, "refused: %s\n", report);
        mcCPools::FreeMessage(&message);  // also after a failure
        return 1;
    }

    // 5. Walk a few fields: the transaction, its action, the command and the
    //    observed event, whose package and event are dictionary numbers.
    const mcTtransaction& transaction = message.transactions[0];
    const mcTactionRequest* action = transaction.request.actions[0];
    const mcTcommandRequest* command = action->commands[0];
    const mcTobservedEvent& observed = command->notify.observedEvents.items[0];
    uint16_t offHook = 0;
    mcGetItemInd(pkAl, "of", mcItemEvent, &offHook, nullptr, mcDictModeText);
    std::printf("transaction %u, %u action(s), command kind %u (notify is %d)\n",
                transaction.request.transactionId, transaction.request.actionCount,
                command->commandKind, mcCommandNotify);
    std::printf("observed event of request %u: package %u, event %u (al/of is %u/%u), at %08u T %08u\n",
                command->notify.observedEvents.requestId, observed.event->packageId,
                observed.event->eventId, pkAl, offHook, observed.timestampDate, observed.timestampTime);

    // 6. Write the record back as text: MegacoSynth returns the length with
    //    its NUL, or 0 with the reason in the error text.
    char out[mcSynthLimit + 1];
    char writeError[64];
    if (MegacoSynth(&message, out, &config, writeError, 0) == 0) {
        std::fprintf(stderr, "not written: %s\n", writeError);
        mcCPools::FreeMessage(&message);
        return 1;
    }
    std::printf("written back:%s\n", out);

    // 7. Give the message's pooled records back; the record may then be
    //    cleared and read into again.
    mcCPools::FreeMessage(&message);
    return 0;
}

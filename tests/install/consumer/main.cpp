// A minimal application of the installed library: one header, the pools.
#include <megacodec/api/megaco_codec.h>

#include <cstdio>

// Sets up the pools, takes one action request from them, hangs it in a hand-built message with one
// transaction, and passes that to FreeMessage; a null allocation exits with 1.
int main() {
    mcCPools::Init(10, 0);
    auto* action = static_cast<mcTactionRequest*>(mcCPools::Alloc(mcPoolActionRequest, 1));
    if (!action) return 1;
    // The empty braces clear the fields that are not set below.
    mcTMegacoMessage message{};
    message.bodyKind = mcBodyTransactions;
    message.transactionCount = 1;
    message.transactions[0].transactionType = mcTransactionRequest;
    message.transactions[0].request.actionCount = 1;
    message.transactions[0].request.actions[0] = action;
    mcCPools::FreeMessage(&message);
    std::puts("consumer ok");
    return 0;
}

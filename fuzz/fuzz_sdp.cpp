// The SDP reader of Local and Remote descriptor contents on arbitrary text.
// The first byte chooses the network type the sessions start from ('0' to
// '6' for none, choose, IN, ATM, TN, TDM, LOCAL); the rest is the content.

#include "fuzz/fuzz_support.h"
#include "sdp/sdp_parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mcfuzz::startUp(10, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto network = static_cast<ksSDPNetworkType>(static_cast<uint8_t>(data[0] - '0') % 7);
    static mcTsdpContent content;
    static mcfuzz::ParseBuffers buffers;
    mcfuzz::Text text(data + 1, size - 1);
    // Inside a message the content lives in a pool record that is not
    // cleared between uses; the reader must not depend on zeros.
    std::memset(&content, mcfuzz::fillPattern(size), sizeof content);
    buffers.clear();
    mcTParseContext ctx;
    mcInitParseContext(&ctx, text.data(), nullptr, buffers.errorText.get(), network, &mcfuzz::configuration(), 0);
    const int result = mcSdpReadDescriptorContent(&ctx, &content);
    text.checkUnchanged("mcSdpReadDescriptorContent");
    mcfuzz::checkParseReport("mcSdpReadDescriptorContent", result, buffers.errorText.get());
    if (ctx.errorFlag != (result ? 0 : 1))
        mcfuzz::fault("mcSdpReadDescriptorContent returned %d with errorFlag %d", result, ctx.errorFlag);
    if (ctx.pos < text.data() || ctx.pos > text.data() + text.size())
        mcfuzz::fault("mcSdpReadDescriptorContent stopped outside its input");
    if (result) {
        if (content.sessionCount > 2) mcfuzz::fault("%u SDP sessions stored", content.sessionCount);
        const char stop = *ctx.pos;
        if (stop != '\0' && stop != '}' && stop != '.')
            mcfuzz::fault("mcSdpReadDescriptorContent stopped in front of 0x%02x", static_cast<unsigned char>(stop));
    }
    mcfuzz::checkPoolsFull("mcSdpReadDescriptorContent");
    return 0;
}

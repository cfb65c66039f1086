#include "codec/output.h"

#include <cstring>

namespace {

constexpr char kSizeMessage[] = "Response exceeded maximum transport PDU";
constexpr char kMissingRecord[] = "Missing record";

// Longest message that fits a 42-byte error buffer with its quotes and NUL.
constexpr size_t kMaxMessage = 39;

}  // namespace

// ---- context and placing ---------------------------------------------------------

void mcSynthInit(mcTSynthContext* ctx, char* out, int32_t length, char* errorText,
                 ksTParseUtilData* config, int32_t variant) {
    ctx->writePos = out;
    ctx->lastLength = 1;
    ctx->length = length;
    ctx->errorCode = 0;
    ctx->errorText = errorText;
    ctx->limit = mcSynthLimit;
    ctx->config = config;
    ctx->variant = variant;
}

// Numbers are written straight into the output once their length is known
// to fit; the same check as every other piece.

int mcPlaceSigned(mcTSynthContext* ctx, int32_t value) {
    return mcPlacePiece(ctx, mcSignedPiece(value));
}

int mcPlaceUnsigned(mcTSynthContext* ctx, uint32_t value) {
    return mcPlacePiece(ctx, mcUnsignedPiece(value));
}

int mcPlaceHex(mcTSynthContext* ctx, uint32_t value) {
    char digits[mcFormatUnsignedSize];
    return mcPlace(ctx, digits, mcFormatUnsigned(digits, 'x', value));
}

// ---- failures ------------------------------------------------------------------------

int mcSynthFailCode(mcTSynthContext* ctx, const char* message, int32_t code) {
    ctx->errorCode = code;
    if (ctx->errorText != nullptr) {
        size_t n = strnlen(message, kMaxMessage);
        ctx->errorText[0] = '"';
        std::memcpy(ctx->errorText + 1, message, n);
        ctx->errorText[n + 1] = '"';
        ctx->errorText[n + 2] = '\0';
    }
    return 0;
}

int mcSynthFailSize(mcTSynthContext* ctx) {
    return mcSynthFailCode(ctx, kSizeMessage, mcSynthErrorSize);
}

int mcSynthFail(mcTSynthContext* ctx, const char* message) {
    return mcSynthFailCode(ctx, message, mcSynthErrorIllegal);
}

int mcSynthFailMissingRecord(mcTSynthContext* ctx) { return mcSynthFail(ctx, kMissingRecord); }

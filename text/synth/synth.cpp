#include "text/synth/synth.h"

#include <array>
#include <cstring>

#include "config/format.h"
#include "text/synth/writers.h"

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
namespace {

int placeDecimal(mcTSynthContext* ctx, uint32_t magnitude, bool negative) {
    const int digits = mcDecimalLength(magnitude);
    const int len = digits + (negative ? 1 : 0);
    if (static_cast<int64_t>(ctx->length) + len > ctx->limit) return mcSynthFailSize(ctx);
    char* out = ctx->writePos;
    if (negative) *out++ = '-';
    mcWriteDecimalDigits(out, magnitude, digits);
    ctx->writePos += len;
    ctx->length += len;
    ctx->lastLength = len;
    return 1;
}

}  // namespace

int mcPlaceSigned(mcTSynthContext* ctx, int32_t value) {
    // Negated in unsigned arithmetic so the most negative value is exact.
    return value < 0 ? placeDecimal(ctx, 0u - static_cast<uint32_t>(value), true)
                     : placeDecimal(ctx, static_cast<uint32_t>(value), false);
}

int mcPlaceUnsigned(mcTSynthContext* ctx, uint32_t value) { return placeDecimal(ctx, value, false); }

namespace {

// Decimal text of every address part 0 to 255.
struct PartText {
    char digits[3];
    uint8_t length;
};

constexpr std::array<PartText, 256> kPartTexts = [] {
    std::array<PartText, 256> table{};
    for (int v = 0; v < 256; ++v) {
        PartText& t = table[v];
        t.length = static_cast<uint8_t>(v >= 100 ? 3 : v >= 10 ? 2 : 1);
        int rest = v;
        for (int i = t.length - 1; i >= 0; --i, rest /= 10) t.digits[i] = static_cast<char>('0' + rest % 10);
    }
    return table;
}();

}  // namespace

int mcPlaceIp4(mcTSynthContext* ctx, uint32_t address) {
    const PartText& a = kPartTexts[address >> 24];
    const PartText& b = kPartTexts[(address >> 16) & 0xFFu];
    const PartText& c = kPartTexts[(address >> 8) & 0xFFu];
    const PartText& d = kPartTexts[address & 0xFFu];
    const int len = a.length + b.length + c.length + d.length + 3;
    if (static_cast<int64_t>(ctx->length) + len > ctx->limit) return mcSynthFailSize(ctx);
    // The first three parts are copied three digits at a time: what lies past
    // a shorter part is overwritten by the dot and the part after it, all
    // inside this piece. The last part is copied exactly.
    char* out = ctx->writePos;
    for (const PartText* part : {&a, &b, &c}) {
        __builtin_memcpy(out, part->digits, 3);
        out += part->length;
        *out++ = '.';
    }
    for (int i = 0; i < d.length; ++i) out[i] = d.digits[i];
    ctx->writePos += len;
    ctx->length += len;
    ctx->lastLength = len;
    return 1;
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

// ---- header ----------------------------------------------------------------------------

int mcWriteAuthHeader(mcTSynthContext* ctx, const mcTauthHeader* auth) {
    // spi and sequenceNumber are exactly 8 hex digits; a NUL among them would
    // cut the text short, so such a header is refused.
    if (std::memchr(auth->spi, 0, sizeof auth->spi) != nullptr ||
        std::memchr(auth->sequenceNumber, 0, sizeof auth->sequenceNumber) != nullptr)
        return mcSynthFail(ctx, "Illegal authentication header");
    if (!mcPlaceToken(ctx, "AU=0x") || !mcPlace(ctx, auth->spi, sizeof auth->spi) ||
        !mcPlaceToken(ctx, ":0x") ||
        !mcPlace(ctx, auth->sequenceNumber, sizeof auth->sequenceNumber) ||
        !mcPlaceToken(ctx, ":0x") ||
        !mcPlaceBounded(ctx, auth->authData, sizeof auth->authData))
        return 0;
    return mcEndElement(ctx);
}

namespace {

int writePort(mcTSynthContext* ctx, const mcTmId* mid) {
    if (mid->portPresent == 0) return 1;
    return mcPlaceToken(ctx, ":") && mcPlaceUnsigned(ctx, mid->port);
}

}  // namespace

int mcWriteMid(mcTSynthContext* ctx, const mcTmId* mid) {
    int ok = 0;
    switch (mid->addressKind) {
        case mcMidIp4:
            ok = mcPlaceToken(ctx, "[") && mcPlaceIp4(ctx, mid->ip4) && mcPlaceToken(ctx, "]") &&
                 writePort(ctx, mid);
            break;
        case mcMidDomainName:
            ok = mcPlaceBounded(ctx, mid->text, sizeof mid->text) && writePort(ctx, mid);
            break;
        case mcMidMtpAddress:
            ok = mcPlaceToken(ctx, "MTP{") && mcPlaceBounded(ctx, mid->text, sizeof mid->text) &&
                 mcPlaceToken(ctx, "}");
            break;
        case mcMidDeviceName:
            ok = mcPlaceBounded(ctx, mid->text, sizeof mid->text);
            break;
        default:
            return mcSynthFail(ctx, "Illegal mId");
    }
    return ok ? mcEndElement(ctx) : 0;
}

namespace {

// Authentication header (when there is one), the empty or auth line's line
// feed, and "MEGACO/" version " " mId line feed.
int writeHeader(mcTSynthContext* ctx, const mcTMegacoMessage* message) {
    if (message->auth.spi[0] != '\0' && !mcWriteAuthHeader(ctx, &message->auth)) return 0;
    return mcPlaceToken(ctx, "\n") && mcPlaceToken(ctx, "MEGACO/") &&
           mcPlaceSigned(ctx, message->version) && mcPlaceToken(ctx, " ") &&
           mcWriteMid(ctx, &message->mId) && mcPlaceToken(ctx, "\n") && mcEndElement(ctx);
}

}  // namespace

// ---- entry -----------------------------------------------------------------------------

namespace {

int32_t mcTerminateFailed(mcTSynthContext* ctx) {
    mcTerminate(ctx);
    return 0;
}

}  // namespace

int32_t MegacoSynth(const mcTMegacoMessage* message, char* out, ksTParseUtilData* config,
                    char* errorText, int32_t appendBody) {
    if (errorText != nullptr) errorText[0] = '\0';
    mcTSynthContext ctx;
    mcSynthInit(&ctx, out, 0, errorText, config, 0);
    if (message == nullptr || out == nullptr) return mcCheckRecord(&ctx, nullptr);

    // After a failure the text stays terminated where the writing stopped.
    if (appendBody == 0) {
        mcTerminate(&ctx);
        if (!writeHeader(&ctx, message)) return mcTerminateFailed(&ctx);
    } else {
        // The earlier text counts toward the limit; it is looked at no further
        // than one byte past it.
        size_t existing = strnlen(out, static_cast<size_t>(ctx.limit) + 1);
        if (existing > static_cast<size_t>(ctx.limit))
            return mcSynthFailSize(&ctx);
        ctx.writePos = out + existing;
        ctx.length = static_cast<int32_t>(existing);
    }
    if (!mcWriteMessageBody(&ctx, message, config)) return mcTerminateFailed(&ctx);
    mcTerminate(&ctx);
    return ctx.length + 1;
}

#include "ber/ber_write.h"

#include <cstring>

#include "codec/scanner.h"

// ---- lengths -------------------------------------------------------------------

namespace {

// Long form: the written content moves two octets to make room for hh ll.
// The limit keeps written below 65536.
int placeLongForm(mcTSynthContext* ctx, char* lengthPos, int32_t written) {
    if (ctx->length > ctx->limit - 2) [[unlikely]]
        return mcSynthFailSize(ctx);
    std::memmove(lengthPos + 3, lengthPos + 1, static_cast<size_t>(written));
    lengthPos[0] = static_cast<char>(0x82);
    lengthPos[1] = static_cast<char>(written >> 8);
    lengthPos[2] = static_cast<char>(written & 0xFF);
    ctx->writePos += 2;
    ctx->length += 2;
    ctx->lastLength = 2;
    return 1;
}

}  // namespace

int mcBerCloseLengthLong(int32_t, char* lengthPos, mcTSynthContext* ctx,
                         int32_t* enclosingSize) {
    const int32_t written = static_cast<int32_t>(ctx->writePos - lengthPos - 1);
    const bool compact = mcBerIsCompact(ctx);
    if (compact && written <= mcBerShortMax) {
        // The compact variant never leaves a size open.
        *lengthPos = static_cast<char>(written);
        mcBerAddSize(ctx, enclosingSize, written + 2);
        return 1;
    }
    const bool constructed = static_cast<uint8_t>(*lengthPos) == mcBerPlaceholderConstructed;
    if (!compact && constructed) {
        // The placeholder already holds the indefinite form.
        static constexpr char kEndOfContents[2] = {0, 0};
        if (!mcPlace(ctx, kEndOfContents, 2)) return 0;
        *enclosingSize = mcBerOpen;
        return 1;
    }
    if (!placeLongForm(ctx, lengthPos, written)) return 0;
    if (compact)
        mcBerAddSize(ctx, enclosingSize, written + 4);
    else
        *enclosingSize = mcBerOpen;
    return 1;
}

int mcBerCloseLengthLong(mcTSynthContext* ctx, char* lengthPos) {
    const int32_t written = static_cast<int32_t>(ctx->writePos - lengthPos - 1);
    if (!mcBerIsCompact(ctx) && static_cast<uint8_t>(*lengthPos) == mcBerPlaceholderConstructed) {
        // The placeholder already holds the indefinite form.
        static constexpr char kEndOfContents[2] = {0, 0};
        return mcPlace(ctx, kEndOfContents, 2);
    }
    return placeLongForm(ctx, lengthPos, written);
}

// ---- contents --------------------------------------------------------------------

int mcBerPutUnsigned(mcTSynthContext* ctx, int32_t* contentSize, uint32_t value, int width) {
    int n;
    const uint64_t word = mcBerUnsignedWord(value, width, &n);
    *contentSize = n;
    return mcBerPlaceWord(ctx, word, n);
}

int mcBerPutSigned(mcTSynthContext* ctx, int32_t* contentSize, int32_t value) {
    int n;
    const uint64_t word = mcBerSignedWord(value, &n);
    *contentSize = n;
    return mcBerPlaceWord(ctx, word, n);
}

int mcBerPutUnsigned16(mcTSynthContext* ctx, int32_t* contentSize, uint16_t value) {
    int n;
    const uint64_t word = mcBerUnsigned16Word(value, &n);
    *contentSize = n;
    return mcBerPlaceWord(ctx, word, n);
}

int mcBerPutBoolean(mcTSynthContext* ctx, int32_t* contentSize, uint32_t value) {
    *contentSize = 1;
    return mcBerPlaceWord(ctx, value != 0 ? 1 : 0, 1);
}

int mcBerPlaceWordSlow(mcTSynthContext* ctx, uint64_t word, int n) {
    char octets[8];
    __builtin_memcpy(octets, &word, 8);
    return mcPlace(ctx, octets, n);
}

// ---- whole elements --------------------------------------------------------------

// The general steps, which stop exactly where the limit is crossed.
int mcBerPutOctetsElementLong(mcTSynthContext* ctx, int cls, int tag, const void* octets, int count) {
    char* lengthPos;
    return mcBerPutTag(ctx, cls, 0, tag, &lengthPos) && mcBerPutOctets(ctx, octets, count) &&
           mcBerCloseLength(ctx, lengthPos);
}

// ---- runs -------------------------------------------------------------------------

int mcBerPlaceRunSteps(mcTSynthContext* ctx, const mcTBerRun* run) {
    char* start = ctx->writePos;
    for (int i = 0; i < run->steps; ++i) {
        const int at = run->stepAt[i];
        const int kind = run->stepKind[i];
        if (kind == mcBerRunCloseStep) {
            start[at] = static_cast<char>(ctx->writePos - (start + at) - 1);
            continue;
        }
        if (kind == mcBerRunTagStep) {
            const auto id = static_cast<uint8_t>(run->octets[at]);
            char* lengthPos;
            if (!mcBerPutTag(ctx, id >> 6, (id >> 5) & 1, id & 31, &lengthPos)) return 0;
            continue;
        }
        // A word step's own octets come first in its eight; the rest are
        // stored over by the steps after it, as they are here.
        uint64_t word;
        __builtin_memcpy(&word, run->octets + at, 8);
        if (!mcBerPlaceWord(ctx, word, kind)) return 0;
    }
    return 1;
}

// ---- failures ----------------------------------------------------------------------

int mcBerEncodeFail(mcTSynthContext* ctx, const char* message) {
    ctx->errorCode = mcSynthErrorIllegal;
    // The report format of the readers, with the output's counters in place
    // of line and column. The octet at the write position is read only while
    // it lies inside the limit: a buffer of exactly the limit ends there.
    mcTParseContext report{};
    report.pos = ctx->writePos;
    report.line = ctx->lastLength;
    report.column = ctx->length;
    report.errorText = ctx->errorText;
    report.end = ctx->length < ctx->limit ? ctx->writePos + 1 : ctx->writePos;
    report.lineStart = nullptr;
    mcReportError(&report, message);
    return 0;
}

int mcBerFailMissingRecord(mcTSynthContext* ctx) { return mcBerEncodeFail(ctx, "Missing record"); }

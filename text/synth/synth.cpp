/*
 * Turns a message record into text in the caller's buffer. MegacoSynth sets up one context, which
 * holds the write position, length and limit, and passes it through the header and then to
 * mcWriteMessageBody; a step that returns 0 stops the run. An identity can be written in two ways
 * that must give the same text: step by step with mcWriteMid, or as a piece that mcMidPiece
 * measures and mcPieceWrite then copies. Appending leaves out the header and starts at the end of
 * the earlier text.
 */
#include "text/synth/synth.h"

#include <cstring>

#include "text/keywords.h"
#include "text/synth/text_fields.h"
#include "text/synth/writers.h"

// ---- header ----------------------------------------------------------------------------

int mcWriteAuthHeader(mcTSynthContext* ctx, const mcTauthHeader* auth) {
    // spi and sequenceNumber are exactly 8 hex digits, the data 24 to 64;
    // anything else would not read back (a NUL would cut the text short).
    const int dataLength = mcAuthDataLength(auth->authData, sizeof auth->authData);
    // The two fixed fields are checked over their full size, so a shorter text fails at its NUL. A
    // refused header adds no text.
    if (mcHexDigitsLength(auth->spi, sizeof auth->spi) < 0 ||
        mcHexDigitsLength(auth->sequenceNumber, sizeof auth->sequenceNumber) < 0 || dataLength < 0)
        return mcSynthFail(ctx, "Illegal authentication header");
    if (!mcPlaceToken(ctx, mcWrittenText<mcKwAuthentication, "=0x">) || !mcPlace(ctx, auth->spi, sizeof auth->spi) ||
        !mcPlaceToken(ctx, ":0x") ||
        !mcPlace(ctx, auth->sequenceNumber, sizeof auth->sequenceNumber) ||
        !mcPlaceToken(ctx, ":0x") ||
        !mcPlace(ctx, auth->authData, dataLength))
        return 0;
    return mcEndElement(ctx);
}

namespace {

// Length of the identity's text when its reader takes it back as the same
// kind, else -1; 0 for the IPv4 kind, which has none.
int midTextLength(const mcTmId* mid) {
    // The 0 also covers unknown kinds, so it does not prove a kind legal; mcWriteMid and
    // mcMidPiece refuse those in their own switches.
    switch (mid->addressKind) {
        case mcMidDomainName: return mcDomainNameLength(mid->text, sizeof mid->text);
        case mcMidMtpAddress: return mcMtpAddressLength(mid->text, sizeof mid->text);
        case mcMidDeviceName: return mcDeviceNameLength(mid->text, sizeof mid->text);
        default: return 0;
    }
}

int writePort(mcTSynthContext* ctx, const mcTmId* mid) {
    if (mid->portPresent == 0) return 1;
    return mcPlacePieces(ctx, ':', mcUnsignedPiece(mid->port));
}

}  // namespace

int mcWriteMid(mcTSynthContext* ctx, const mcTmId* mid) {
    const int length = midTextLength(mid);
    if (length < 0) return mcSynthFail(ctx, "Illegal mId");
    int ok = 0;
    switch (mid->addressKind) {
        case mcMidIp4:
            ok = mid->portPresent != 0
                     ? mcPlacePieces(ctx, '[', mcIp4Piece(mid->ip4), ']', ':',
                                     mcUnsignedPiece(mid->port))
                     : mcPlacePieces(ctx, '[', mcIp4Piece(mid->ip4), ']');
            break;
        case mcMidDomainName:
            ok = mcPlace(ctx, mid->text, length) && writePort(ctx, mid);
            break;
        case mcMidMtpAddress:
            ok = mcPlaceToken(ctx, mcWrittenText<mcKwMtp, "{">) && mcPlace(ctx, mid->text, length) &&
                 mcPlaceToken(ctx, "}");
            break;
        case mcMidDeviceName:
            ok = mcPlace(ctx, mid->text, length);
            break;
        default:
            return mcSynthFail(ctx, "Illegal mId");
    }
    return ok ? mcEndElement(ctx) : 0;
}

// Measures the text without writing it. The piece keeps the pointer mid, which mcPieceWrite reads
// again, so the record must outlive the piece unchanged. "<a.b>" with port 2944 gives 5 for the
// name plus 1 + 4 for ":2944", so length 10.
mcTMidPiece mcMidPiece(const mcTmId* mid) {
    const bool ip4 = mid->addressKind == mcMidIp4;
    mcTMidPiece piece{mid, mcIp4Piece(ip4 ? mid->ip4 : 0), mcTSynthToken("", 0),
                      mcUnsignedPiece(mid->port), 0};
    const int port = mid->portPresent != 0 ? 1 + mcPieceLength(piece.port) : 0;
    const int length = ip4 ? 0 : midTextLength(mid);
    if (length < 0) {
        // There is no context here to report to, so the length carries the refusal; mcPlacePiece
        // gives the message through mcWriteMid.
        piece.length = mcUnplaceableLength;
        return piece;
    }
    switch (mid->addressKind) {
        case mcMidIp4: piece.length = 2 + mcPieceLength(piece.address) + port; break;
        case mcMidDomainName:
            piece.text = mcTSynthToken(mid->text, length);
            piece.length = length + port;
            break;
        case mcMidMtpAddress:
            piece.text = mcTSynthToken(mid->text, length);
            piece.length = mcKwMtp.longLength + 2 + length;  // "MTP{" and "}"
            break;
        case mcMidDeviceName:
            piece.text = mcTSynthToken(mid->text, length);
            piece.length = length;
            break;
        default: piece.length = mcUnplaceableLength; break;
    }
    return piece;
}

int mcPieceLength(const mcTMidPiece& piece) { return piece.length; }

// Must put down exactly the characters counted in piece.length, as nothing is checked here. A
// piece marked unplaceable must not reach this point: it would be written without an error.
char* mcPieceWrite(char* out, const mcTMidPiece& piece) {
    switch (piece.mid->addressKind) {
        case mcMidIp4:
            *out++ = '[';
            out = mcPieceWrite(out, piece.address);
            *out++ = ']';
            break;
        case mcMidDomainName: out = mcPieceWrite(out, piece.text); break;
        case mcMidMtpAddress:
            out = mcPieceWrite(out, mcWrittenText<mcKwMtp, "{">);
            out = mcPieceWrite(out, piece.text);
            return mcPieceWrite(out, '}');
        default: return mcPieceWrite(out, piece.text);
    }
    // Only IPv4 addresses and domain names come this far; the other kinds have returned without a
    // port, even if portPresent is set.
    if (piece.mid->portPresent == 0) return out;
    *out++ = ':';
    return mcPieceWrite(out, piece.port);
}

int mcPlacePiece(mcTSynthContext* ctx, const mcTMidPiece& piece) {
    return mcWriteMid(ctx, piece.mid);
}

namespace {

// Authentication header (when there is one), the empty or auth line's line
// feed, and "MEGACO/" version " " mId line feed.
int writeHeader(mcTSynthContext* ctx, const mcTMegacoMessage* message) {
    // An empty spi means that the message has no authentication header, whatever the other two
    // fields hold.
    if (message->auth.spi[0] != '\0' && !mcWriteAuthHeader(ctx, &message->auth)) return 0;
    // The protocol's versions are 1 to 99.
    if (message->version < 1 || message->version > 99)
        return mcPlaceToken(ctx, "\n") && mcSynthFail(ctx, "Illegal version");
    return mcPlacePieces(ctx, "\n", mcLongText<mcKwMegaco, "/">, mcSignedPiece(message->version), ' ',
                         mcMidPiece(&message->mId), "\n") &&
           mcEndElement(ctx);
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
    // The context is set up before this check because the refusal is reported through it. No
    // terminator is written on this path, as out may itself be null.
    if (message == nullptr || out == nullptr) return mcCheckRecord(&ctx, nullptr);

    // After a failure the text stays terminated where the writing stopped.
    if (appendBody == 0) {
        mcTerminate(&ctx);
        if (!writeHeader(&ctx, message)) return mcTerminateFailed(&ctx);
    } else {
        // The earlier text counts toward the limit; it is looked at no further
        // than one byte past it.
        size_t existing = strnlen(out, static_cast<size_t>(ctx.limit) + 1);
        // A text of exactly ctx.limit bytes passes; a longer one makes strnlen stop at limit + 1
        // and is refused.
        if (existing > static_cast<size_t>(ctx.limit))
            return mcSynthFailSize(&ctx);
        // Both must be set together: the position says where the next character goes, the length
        // how much of the limit is used.
        ctx.writePos = out + existing;
        ctx.length = static_cast<int32_t>(existing);
    }
    if (!mcWriteMessageBody(&ctx, message, config)) return mcTerminateFailed(&ctx);
    mcTerminate(&ctx);
    // The terminator is counted, so a success is at least 1 and cannot be taken for the 0 of a
    // failure. When appending, the earlier text is counted too.
    return ctx.length + 1;
}

// Placeholders for the command and descriptor readers, which are built on
// their own branch: each refuses its element with one report, so that
// messages holding commands fail cleanly until the readers are merged.

#include "ber/ber_readers.h"

namespace {

// Each stub returns what mcBerFail gives back, so a caller sees the same failure whichever element
// it asked for. The text is the same for descriptors, values and names too, so the report does not
// tell which reader was reached.
int notRead(mcTParseContext* ctx) { return mcBerFail(ctx, "Unknown commandRequest token"); }

}  // namespace

// The parameters after ctx are unnamed because nothing uses them: the content is not stepped over
// and no output record is written.
int mcBerReadCommandRequest(mcTParseContext* ctx, int32_t, mcTcommandRequest*) { return notRead(ctx); }
int mcBerReadCommandReply(mcTParseContext* ctx, int, int32_t, mcTcommandReplys*) { return notRead(ctx); }
// The trailing uint32_t is left as the caller set it, as are the outputs of the other stubs, so
// results may be used only after a nonzero return.
int mcBerReadMediaDescriptor(mcTParseContext* ctx, int32_t, mcTmediaDescriptor*, uint32_t*) { return notRead(ctx); }
int mcBerReadModemDescriptor(mcTParseContext* ctx, int32_t, mcTmodemDescriptor*) { return notRead(ctx); }
int mcBerReadMuxDescriptor(mcTParseContext* ctx, int32_t, mcTmuxDescriptor*) { return notRead(ctx); }
int mcBerReadPropertyParm(mcTParseContext* ctx, int32_t, mcTpropertyParm*, uint32_t*) { return notRead(ctx); }
// Not even zeros are stored in the three outputs.
int mcBerReadPkgdName(mcTParseContext* ctx, int32_t, int32_t, uint16_t*, uint16_t*, uint32_t*) { return notRead(ctx); }
int mcBerReadValue(mcTParseContext* ctx, int32_t, uint32_t, mcTparmValue*) { return notRead(ctx); }
int mcBerReadNonStandardData(mcTParseContext* ctx, int32_t) { return notRead(ctx); }
// Two overloads differ only in the record type, and the caller's argument selects one, so each
// needs its own body.
int mcBerReadEventsDescriptor(mcTParseContext* ctx, int32_t, int, mcTeventsDescriptor*) { return notRead(ctx); }
int mcBerReadEventsDescriptor(mcTParseContext* ctx, int32_t, int, mcTauditEventsDescriptor*) { return notRead(ctx); }
int mcBerReadEventBufferDescriptor(mcTParseContext* ctx, int32_t, mcTeventBufferDescriptor*) { return notRead(ctx); }
int mcBerReadEventBufferDescriptor(mcTParseContext* ctx, int32_t, mcTauditEventBufferDescriptor*) { return notRead(ctx); }
int mcBerReadSignalsDescriptor(mcTParseContext* ctx, int32_t, mcTsignalsDescriptor*) { return notRead(ctx); }
int mcBerReadSignalsDescriptor(mcTParseContext* ctx, int32_t, mcTauditSignalsDescriptor*) { return notRead(ctx); }
int mcBerReadDigitMapDescriptor(mcTParseContext* ctx, int32_t, mcTdigitMapDescriptor*) { return notRead(ctx); }
int mcBerReadObservedEventsDescriptor(mcTParseContext* ctx, int32_t, mcTobservedEventsDescriptor*) { return notRead(ctx); }
int mcBerReadTimeNotation(mcTParseContext* ctx, int32_t, uint32_t*, uint32_t*) { return notRead(ctx); }

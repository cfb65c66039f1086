#pragma once

// mcASN1Encoder, the writer of the binary encoding (BER).

#include <cstdint>

#include "config/parse_utils.h"
#include "model/export.h"
#include "model/megaco_message.h"

// Writes message in the binary encoding into out (at least 6000 octets),
// from its first octet: the outer SEQUENCE followed by two zero octets, at
// most 6000 octets in all; no NUL is added. variant is 0, 2 or
// mcVariantCompact (codec/variant.h); config holds the binary layout of
// termination identifiers (mcParseUtilsInitASN1Data).
//
// Returns the number of octets written. On failure: 0 when the outer
// element's own octets (identifier, length, closing octets) did not fit,
// -1 for any failure inside it; errorText (not cleared first; at least
// mcParseErrorTextSize bytes, 128) then holds the one report: the quoted
// "Response exceeded maximum transport PDU" for the size limit, else a
// quoted "ParseErr at L:%d C:%d %s Char is: %c" report. The message is only
// read.
MC_EXPORT int32_t mcASN1Encoder(const mcTMegacoMessage* message, char* out, int32_t variant,
                                char* errorText, ksTParseUtilData* config);

#pragma once

#include <cstdint>

#include "model/export.h"
#include "config/parse_utils.h"
#include "model/megaco_message.h"

// Reads one message of the binary encoding (BER) into message, which is not
// cleared first. The inputLength octets at input are only read, never
// written, and nothing before or after them is looked at (input needs no
// terminating NUL; octets after the outer element are ignored). variant is
// 0, 2 or mcVariantCompact (codec/variant.h). errorText, when not null,
// receives the report of the first failure (mcParseErrorTextSize bytes).
// *errorDescriptorSeen (when not null) is set to 1 when the message carried
// an error code anywhere, else 0, also on failure. Returns 1 on success, 0
// on failure; in both cases the caller returns the pooled records with
// mcCPools::FreeMessage.
MC_EXPORT int32_t mcASN1Parser(mcTMegacoMessage* message, char* input, int32_t inputLength,
                               int32_t variant, char* errorText, ksTParseUtilData* config,
                               int32_t* errorDescriptorSeen, ksSDPNetworkType networkType);

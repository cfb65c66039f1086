#pragma once

#include "model/export.h"
#include "config/parse_utils.h"
#include "model/megaco_message.h"

// Reads one message of the text encoding into message (which is not cleared
// first). text must be writable: names are terminated in place for lookups
// and restored, so it is unchanged when the call returns. errorText, when not
// null, receives the report of the first failure (at least 128 bytes).
// *errorDescriptorSeenOut is set to 1 when an error descriptor with a
// description text was read, else 0. Returns 1 on success, 0 on failure; in
// both cases the caller returns the pooled records with
// mcCPools::FreeMessage.
MC_EXPORT int mcParser(mcTMegacoMessage* message, char* text, char* errorText,
                       ksTParseUtilData* config, int* errorDescriptorSeenOut,
                       ksSDPNetworkType networkType);

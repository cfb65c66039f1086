#pragma once

// MegacoSynth, the writer of the text encoding.

#include <cstdint>

#include "codec/output_limit.h"
#include "config/parse_utils.h"
#include "model/export.h"
#include "model/megaco_message.h"

// Writes message as text into out: the whole message (with appendBody 0), or
// only its body appended after the NUL-terminated text already in out. out
// holds at least 6001 bytes, errorText at least 42. Returns the length of the
// text in out plus one (the terminator), or 0 with one quoted message in
// errorText. The message is only read.
MC_EXPORT int32_t MegacoSynth(const mcTMegacoMessage* message, char* out,
                              ksTParseUtilData* config, char* errorText, int32_t appendBody);

#pragma once

// The writer of the text encoding inside the library: MegacoSynth
// (text/synth/synth_api.h) and the output steps its writers share.

#include "codec/output.h"
#include "text/synth/synth_api.h"

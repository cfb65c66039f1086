#pragma once

// megacodec: the one header an application includes.
//
// Start-up, once per process: mcParseUtilsInit, then one ksTParseUtilData per
// encoding (mcParseUtilsInitData / mcParseUtilsInitABNFData for text,
// mcParseUtilsInitASN1Data for binary), then mcCPools::Init. After that:
// mcParser reads text into an mcTMegacoMessage, MegacoSynth writes it back,
// and mcCPools::FreeMessage returns the message's pooled records. A record
// reused for the next message is cleared first: mcClearMessage clears what
// the last message used.
//
// Threads: the pools are process-wide and unlocked, so calls of mcParser,
// mcCPools::Alloc and mcCPools::FreeMessage are serialised by the caller.
// The writers share no state and may run concurrently once start-up is done.

#include "model/export.h"
#include "config/dictionary.h"
#include "config/parse_utils.h"
#include "config/utils.h"
#include "model/megaco_message.h"
#include "model/message_reuse.h"
#include "model/queue.h"
#include "model/record_pools.h"
#include "model/sdp_record.h"
#include "text/parser/parser.h"
#include "text/synth/synth.h"
#include "ber/ber_encoder.h"

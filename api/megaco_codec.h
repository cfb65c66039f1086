#pragma once

// megacodec: the one header an application includes.
//
// Start-up, once per process, in this order and before any other call:
//   1. mcParseUtilsInit(mode, keepAasPackagesApart): the dictionary's names.
//   2. One ksTParseUtilData per encoding: mcParseUtilsInitData or
//      mcParseUtilsInitABNFData (the termination-name templates of text),
//      mcParseUtilsInitASN1Data (the bit layout of binary identifiers).
//   3. mcCPools::Init(n, L): the record pools, the library's only
//      allocation. n sizes the pools of the records below a transaction
//      (actions and action replies, commands and command replies, AMM and
//      audit parameters, stream and termination-state records, digit maps,
//      requested events, signal lists and requests; most grow with n, several
//      are capped at 100 to 300 records); L nonzero gives long parameter
//      values 3 x (n + 60) buffers, L = 0 only 6. n is 0 to 8179.
// Calling mcCPools::Init again while records are held leaves them dangling:
// release every message first.
//
// Then: mcParser reads text into an mcTMegacoMessage, MegacoSynth writes it
// back, and mcCPools::FreeMessage returns the message's pooled records, also
// after a failed read. mcASN1Parser and mcASN1Encoder do the same for the
// binary encoding; a record read in one encoding and written in the other
// goes through mcConvertRecord (api/record_conversion.h) in between. A
// record reused for the next message is cleared first: mcClearMessage clears
// what the last message used. examples/parse_and_write.cpp shows each step.
//
// Threads: the pools of mcCPools::Init are process-wide and unlocked, so
// threads sharing them serialise mcParser, mcCPools::Alloc and
// mcCPools::FreeMessage. A thread that calls mcCPools::InitThread reads on a
// set of pools of its own, without locks; a message is released on the thread
// that read it. The writers share no state and may run concurrently once
// start-up is done.

#include "model/export.h"
#include "config/dictionary.h"
#include "config/parse_utils.h"
#include "config/utils.h"
#include "model/megaco_message.h"
#include "model/message_reuse.h"
#include "model/queue.h"
#include "model/record_pools.h"
#include "model/sdp_record.h"
#include "ber/ber_parser.h"
#include "text/parser/parser.h"
#include "text/synth/synth.h"
#include "ber/ber_encoder.h"
#include "api/record_conversion.h"

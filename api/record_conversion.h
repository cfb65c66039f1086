#pragma once

// mcConvertRecord: brings a record read from one encoding into the form the
// other encoding's writer expects.
//
// Several fields hold a value in a form that depends on the reader that
// filled them, and each writer writes them as it finds them:
//
//   field                          text form               binary form
//   auth.spi, sequenceNumber       8 hex digits            4 octets
//   auth.authData, authDataLength  24..64 hex digits       12..32 octets
//   mId domain name                "<name>"                "name"
//   mId MTP address                hex digits              2..4 octets
//   error texts                    "\"text\"" or empty     "text" or empty
//   service change reason          quoted or bare          the text
//   text parameter values          quoted or bare          the text
//   long-string parameter values   quoted                  the text
//   signal type                    0 timeout, 2 brief      0 brief, 2 timeout
//   modem types                    1 V.32bis .. 9 SN       0 V.18 .. 8 synchISDN
//   mux type                       1 H.221 .. 4 V.76       0 H.221 .. 3 V.76
//
// Read from binary and converted to text, octets become upper-case hex
// digits, a domain name gets its angle brackets, error texts, reasons and
// long strings get quotation marks, and a text value gets them unless the
// text reader takes it back bare as the same text (safe characters, not
// the start of a number). Converted to binary, a quoted text loses its
// marks and a bare one stays as it is.
//
// Checked against the target encoding, never changed: device names, profile
// names (a word in text and in variant 2 of the binary encoding, a 16-bit
// number outside it) and digit map names (a 16-bit number in binary).
//
// Refused, because the target has no form for them: a modem or mux
// extension type in binary; an MTP address that is not hex digits or holds a
// zero octet; an SPI whose first octet is zero (the binary writer takes a
// zero first octet for "no authentication header"); an odd count of
// authentication data digits; a service change address with neither an
// IPv4 address nor a port (the readers keep no other address form, and the
// binary writer would write 0.0.0.0); the raw text audit returns (kinds 12
// and 13),
// whose forms the two encodings do not share; texts the text reader would
// not read back (characters outside its classes, lengths beyond its limits).
//
// The record is walked twice: once to check every field, then to convert;
// so a refused record is left exactly as it was. Nothing is allocated. Each
// pooled record is taken to belong to one place of the message, as the
// readers build it.

#include <cstdint>

#include "model/export.h"
#include "model/megaco_message.h"

// The encodings a record's form comes from or goes to.
enum : int32_t { mcEncodingText = 0, mcEncodingBinary = 1 };

// Converts message, read from the encoding from, into the form the writer
// of the encoding to expects, in place. variant is the binary encoding's
// variant (0, 2 or mcVariantCompact; it decides the profile form). The same
// encoding on both sides changes nothing. Returns 1; or 0, with the record
// unchanged and errorText (when not null; at least 42 bytes) holding one
// quoted message as the writers report them: "Illegal encoding" for an
// unknown encoding, "Missing record" for a null message, else the field
// that has no form in the target encoding.
MC_EXPORT int32_t mcConvertRecord(mcTMegacoMessage* message, int32_t from, int32_t to,
                                  int32_t variant, char* errorText);

#pragma once

// The texts a record holds, checked against the productions the text reader
// reads them by. The writer copies these texts as they stand, so one that
// left its production (a line break, brace or quote in a device name, an
// error text without its closing quote) would end its field early and let
// the rest of it read as further elements, or not read at all. Each check
// takes the field and its size (a text may fill its field without a NUL)
// and returns the text's length when it reads back as itself, else -1; so
// the writer measures and checks a text in one pass.

#include <cstdint>

// Device name: "*" or a letter first (with a letter after a "*"), letters,
// digits and _ / * $, then optionally "@" and a domain of letters, digits
// and - * . (a letter, digit or "*" after the "@"); 1 to 63 characters, not
// beginning with "MTP" (read as an MTP address).
int mcDeviceNameLength(const char* text, int size);

// Domain name with its angle brackets: "<", a letter or digit, up to 60 more
// letters, digits, "-" and ".", ">".
int mcDomainNameLength(const char* text, int size);

// MTP address: up to 8 hexadecimal digits.
int mcMtpAddressLength(const char* text, int size);

// Exactly length hexadecimal digits (the SPI and sequence number).
int mcHexDigitsLength(const char* text, int length);

// Authentication data: 24 to size hexadecimal digits up to the NUL or the
// end of the field.
int mcAuthDataLength(const char* text, int size);

// Error description: empty, or a quoted text of printable characters
// without a quote.
int mcErrorTextLength(const char* text, int size);

// Digit-map name: 1 to 30 letters, digits and "_".
int mcDigitMapNameLength(const char* text, int size);

// Digit string: one digit-map element, or "(" elements separated by "|" ")",
// with separators where the reader skips them.
int mcDigitStringLength(const char* text, int size);

// Extension name: "X-" or "X+" and up to six letters and digits.
int mcExtensionNameLength(const char* text, int size);

// Profile name: a letter, then letters, digits and "_", at most 63.
int mcProfileNameLength(const char* text, int size);

// Service change reason: a quoted text of at most 77 characters allowed in a
// quoted string, or 1 to 79 safe characters.
int mcReasonLength(const char* text, int size);

// Text of a parameter value: a quoted text of characters allowed in a quoted
// string, or one or more safe characters.
int mcParmTextLength(const char* text, int size);

// Long string of a parameter value: a quoted text of printable characters
// without a quote.
int mcLongStringLength(const char* text, int size);

// Descriptor text held as it stands (signals or events of an audit return):
// printable characters and separators, with every brace outside a quoted
// text closed within it, so that it cannot close the descriptor around it.
int mcBalancedTextLength(const char* text, int size);

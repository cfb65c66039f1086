#pragma once

// Small utility exports for applications.

#include <cstdint>

#include "model/export.h"

// Writes "420.108.232" with its NUL (buffer of at least 12 bytes).
MC_EXPORT void fngetBoardVersion(char* buffer);

// Dotted text to address with the first part in the least significant byte;
// 0 for an empty text or one without exactly three '.'.
MC_EXPORT uint32_t strtoip(const char* text);

// Writes the address as "%u.%u.%u.%u", most significant byte first (buffer of
// at least 16 bytes). Returns 0.
MC_EXPORT int iptostr(uint32_t address, char* buffer);

// First case-insensitive occurrence of find in text, or null (also for an
// empty find or text).
MC_EXPORT const char* bstrstr(const char* text, const char* find);

#pragma once

// The size of the writers' output, which callers size their buffers by.

#include <cstdint>

// Largest number of characters (or octets) a written message may hold.
constexpr int32_t mcSynthLimit = 6000;

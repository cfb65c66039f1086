#pragma once

// The variant argument of the binary entries, also read by the SDP reader
// and writer: 0, 2, or the value that selects the compact dialect. Every
// other value behaves like 0.

#include <cstdint>

constexpr int32_t mcVariantDefault = 0;
constexpr int32_t mcVariantTwo = 2;
constexpr int32_t mcVariantCompact = 0x5A3C91D7;

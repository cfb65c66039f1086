#pragma once

// Marks the library's entry points. Everything else is compiled with hidden
// visibility, so the shared library exports only what carries this macro.
#if defined(MEGACODEC_BUILDING)
#define MC_EXPORT __attribute__((visibility("default")))
#else
#define MC_EXPORT
#endif

#define MC_EXTERN_C extern "C"

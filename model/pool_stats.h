#pragma once

// Read-only view of the record pools for tests, fuzzers and tools. Not part
// of the exported interface.

#include "model/record_pools.h"

// The calling thread's pools (its own set, or the process-wide one) are
// what every function here describes.
// 1 once the pools have been built (mcCPools::Init, or InitThread on this thread).
int mcPoolsInitialised();
// 1 when the calling thread has a set of its own (mcCPools::InitThread).
int mcPoolsThreadOwn();
// The pool's descriptor, or null for a pool number out of range.
const mcTpoolDescriptor* mcPoolDescriptor(int pool);
// Records on the free list of the pool (0 when not initialised).
int mcPoolFreeCount(int pool);
// Records of the pool (0 when not initialised).
int mcPoolRecordCount(int pool);
// 1 when every pool has all its records on the free list.
int mcPoolsAllFree();

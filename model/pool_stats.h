#pragma once

// Read-only view of the record pools for tests, fuzzers and tools. Not part
// of the exported interface.

#include "model/record_pools.h"

// 1 once mcCPools::Init has completed.
int mcPoolsInitialised();
// The pool's descriptor, or null for a pool number out of range.
const mcTpoolDescriptor* mcPoolDescriptor(int pool);
// Records on the free list of the pool (0 when not initialised).
int mcPoolFreeCount(int pool);
// Records of the pool (0 when not initialised).
int mcPoolRecordCount(int pool);
// 1 when every pool has all its records on the free list.
int mcPoolsAllFree();

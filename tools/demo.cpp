// Initialises the record pools and prints each pool's record type and size.
#include <cstdio>

#include "model/pool_stats.h"
#include "model/record_pools.h"

int main() {
    mcCPools::Init(100, 1);
    if (!mcPoolsInitialised()) {
        std::fprintf(stderr, "megacodec_demo: the record pools could not be created\n");
        return 1;
    }
    std::printf("%-5s %-32s %8s %8s\n", "pool", "record type", "records", "bytes");
    for (int pool = 0; pool < mcPoolCount; ++pool) {
        const mcTpoolDescriptor* d = mcPoolDescriptor(pool);
        std::printf("%-5d %-32s %8d %8d\n", pool, d->name, d->recordCount, d->recordSize);
    }
    return 0;
}

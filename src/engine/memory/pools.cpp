#include "engine/memory/block_pool.h"

// Constant initialisation: the pools exist before any code of the program runs, and being
// defined together here they are created in this order and destroyed in the reverse one.
// The compiler registers even a constant-initialised object's destructor when this file's
// static initialisation runs, which can come after other files'; the early priority makes
// the pools' destructors run after those of every other static object, so a static record
// holder elsewhere may still hand its blocks back at exit.
#define GAMESIFT_POOL_LIFETIME __attribute__((init_priority(101)))

GAMESIFT_POOL_LIFETIME constinit BlockPool bookPool;
GAMESIFT_POOL_LIFETIME constinit BlockPool ecoEntryPool;
GAMESIFT_POOL_LIFETIME constinit BlockPool moveRecordPool;

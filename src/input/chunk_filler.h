#pragma once

#include "input/byte_source.h"
#include "input/chunk_queue.h"

// Fills the queue with the bytes of `source` (a descriptor's, a decompressor's) until their end, a
// read error or a stop, chunk after chunk. A chunk goes on once it is full, and whenever the source
// waits for input (see WaitHook): the games of a slow pipe come out when their text has come.
void fillChunks(ByteSource& source, ChunkQueue& queue);

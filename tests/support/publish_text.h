#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "input/chunk_queue.h"

// Publishes text into a queue in chunks of at most `piece` bytes (a pipe's short reads), then
// ends the input with `error`. Stops early when the queue is stopped.
inline void publishText(ChunkQueue& queue, std::string_view text, std::size_t piece,
                        int error = 0) {
    for (std::size_t at = 0; at < text.size();) {
        Chunk* chunk = queue.emptyChunk();
        if (chunk == nullptr) return;
        std::size_t n = text.size() - at;
        if (n > queue.chunkSize()) n = queue.chunkSize();
        if (n > piece) n = piece;
        std::memcpy(chunk->bytes, text.data() + at, n);
        chunk->size = n;
        at += n;
        queue.publish(chunk);
    }
    queue.finish(error);
}

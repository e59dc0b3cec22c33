#pragma once

#include <cstdint>

#include "chess/move.h"

// Slots per move-slot table, and counters per counter table.
constexpr int MoveSlotCount = 40;
constexpr int CounterCount = 4096;

// Engine-wide tables of the engine's search, one per side; start-up puts them into a known state
// (every slot NullMove, every counter 0). Nothing in this program reads them.
extern Move moveSlotTables[2][MoveSlotCount];
extern uint32_t counterTables[2][CounterCount];

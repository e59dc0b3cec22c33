/*
 * Defines the engine-wide pointers, null until their objects exist.
 */
#include "engine/globals.h"

char* programPath = nullptr;
Options* options = nullptr;
GameMoveList* gameHistory = nullptr;
GameLog* gameLog = nullptr;
BookReader* bookReader = nullptr;
PositionStore* positionStore = nullptr;

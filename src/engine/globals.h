#pragma once

class Options;
class GameMoveList;
class GameLog;
class BookReader;
class PositionStore;

// Engine-wide objects, created by startUp and released by shutDown; each is null while it does not
// exist. programPath is null also when the program's path was refused as too long: the data files
// are then not used.
extern char* programPath;
extern Options* options;
extern GameMoveList* gameHistory;
extern GameLog* gameLog;
extern BookReader* bookReader;
extern PositionStore* positionStore;

#include "pgn/game_reader.h"

#include <cstring>

#include "platform/char_class.h"

namespace {

// The first four fields of the initial position's FEN: placement, side to move, castling rights
// and en passant square. The move counters after them do not change the position.
constexpr const char* InitialPositionFields[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w",
                                                 "KQkq", "-"};

bool isBlank(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

// Whether the FEN's first four fields, split at white space, are the initial position's.
bool holdsInitialPosition(const char* fen) {
    const char* p = fen;
    for (const char* wanted : InitialPositionFields) {
        while (isBlank(*p)) ++p;
        const char* const field = p;
        while (*p != '\0' && !isBlank(*p)) ++p;
        const auto length = static_cast<std::size_t>(p - field);
        if (length != std::strlen(wanted) || std::memcmp(field, wanted, length) != 0) return false;
    }
    return true;
}

// The Variant values that name chess itself, compared without regard to case.
constexpr const char* ChessVariants[] = {"", "Standard", "Chess", "From Position"};

bool equalIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (toUpperAscii(static_cast<unsigned char>(*a)) !=
            toUpperAscii(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

bool namesChess(const char* variant) {
    for (const char* name : ChessVariants) {
        if (equalIgnoringCase(variant, name)) return true;
    }
    return false;
}

}  // namespace

bool isLeftOut(const PgnTagList& tags) {
    const char* fen = findTag(&tags, "FEN");
    if (fen != nullptr && !holdsInitialPosition(fen)) return true;
    const char* variant = findTag(&tags, "Variant");
    return variant != nullptr && !namesChess(variant);
}

GameReader::GameReader(int maxPly) : maxPly_(maxPly) {}

bool GameReader::readMoveText(PgnInput& input, GameSink& sink) {
    for (;;) {
        std::size_t length;
        switch (readTokenPastNumbers(input, token_, TokenBufferSize, length)) {
            case SanMove:
                if (!playMove(board_, maxPly_, replay_, token_)) {
                    sink.note(NoteKind::IllegalMove, token_, length);
                    return true;
                }
                break;
            case GameResult:
                std::memcpy(resultText_, token_, length + 1);
                return false;
            case Unrecognized:
                if (token_[0] == '(') {
                    // A variation is no part of the game: dropped, and the game goes on after it.
                    if (skipMoveText(input, true) != SkipEnd::VariationClosed) return false;
                    break;
                }
                // A NUL ends the text it falls in: a lone one is reported as empty.
                sink.note(NoteKind::Unrecognized, token_, std::strlen(token_));
                break;
            case EndOfInput:
                return false;
            case MoveNumber:
            case Comment:
            case MateSign:
                break;
        }
    }
}

GameReader::SkipEnd GameReader::skipMoveText(PgnInput& input, bool inVariation) {
    int depth = 1;
    for (;;) {
        std::size_t length;
        switch (readTokenPastNumbers(input, token_, TokenBufferSize, length)) {
            case GameResult:
                std::memcpy(resultText_, token_, length + 1);
                return SkipEnd::Result;
            case EndOfInput:
                return SkipEnd::EndOfInput;
            case Unrecognized:
                if (token_[0] == '[') {
                    // So that a "(" never closed, or a game without a result, cannot swallow the
                    // games after it.
                    input.pushBack('[');
                    return SkipEnd::TagBracket;
                }
                if (inVariation) {
                    if (token_[0] == '(') {
                        ++depth;
                    } else if (token_[0] == ')' && --depth == 0) {
                        return SkipEnd::VariationClosed;
                    }
                }
                break;
            case MoveNumber:
            case SanMove:
            case Comment:
            case MateSign:
                break;
        }
    }
}

void GameReader::read(PgnInput& input, GameSink& sink) {
    GameRecord record;
    record.start = input.offset();
    startReplay(board_, replay_);
    resultText_[0] = '\0';
    skipToTagSection(input);
    record.tagStart = input.offset();
    record.trailing = input.atEnd();
    readTags(input, tags_);
    record.leftOut = isLeftOut(tags_);
    if (record.leftOut) {
        skipMoveText(input, false);
    } else {
        record.cut = readMoveText(input, sink);
    }
    record.end = input.offset();
    record.endedInput = input.atEnd();
    record.signature = replay_.signature;
    record.moveCount = replay_.moveCount;
    record.printedPlies = replay_.moveTextCount;
    sink.game(record, GameText{tags_, resultText_, replay_.moveLines});
}

#include "pgn/game_reader.h"

#include <algorithm>
#include <cstring>

#include "pgn/annotations.h"
#include "pgn/skip_marks.h"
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
// "Normal" is what some engines' match tools write for standard chess.
constexpr const char* ChessVariants[] = {"", "Standard", "Chess", "From Position", "Normal"};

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

GameReader::GameReader(int maxPly, const GameChooser* chooser, MoveRecording recording)
    : maxPly_(maxPly), chooser_(chooser) {
    replay_.moves.recording = recording;
}

// The offset of the character read last, where a note is about what was just read.
static std::uint64_t lastOffset(const PgnInput& input) {
    const std::uint64_t offset = input.offset();
    return offset == 0 ? 0 : offset - 1;
}

bool GameReader::readMoveText(PgnInput& input, GameSink& sink, bool withMarks) {
    // Where the last comment, variation or unrecognized character ended: a suffix glued to one
    // of them is not in a move's place.
    std::uint64_t gluedEnd = ~std::uint64_t{0};
    for (;;) {
        std::size_t length;
        switch (readTokenPastNumbers(input, token_, TokenBufferSize, length)) {
            case SanMove:
                if (!playMove(board_, maxPly_, replay_, token_)) {
                    sink.note(NoteKind::IllegalMove, token_, length, lastOffset(input));
                    // The rest of the game is no move of it: read to its end without a word, and
                    // a result found there is not the game's.
                    skipMoveText(input, false);
                    return true;
                }
                if (withMarks) {
                    const std::uint32_t mark = chooser_->markOf(board_.hashCode.value());
                    if (mark != 0) lastMark_ = mark;
                }
                break;
            case GameResult:
                std::memcpy(resultText_, token_, length + 1);
                return false;
            case Unrecognized:
                switch (token_[0]) {
                    case '(':
                        // A variation is no part of the game: dropped, and the game goes on after
                        // it.
                        switch (skipMoveText(input, true)) {
                            case SkipEnd::VariationClosed:
                                gluedEnd = input.offset();
                                break;
                            case SkipEnd::Result:
                                std::strcpy(resultText_, token_);
                                return false;
                            case SkipEnd::EndOfInput:
                            case SkipEnd::TagBracket:
                                return false;
                        }
                        break;
                    case '[':
                        // The next game's tags, where this game had no result.
                        input.pushBack('[');
                        return false;
                    case '!':
                    case '?':
                        noteSuffixRun(input, sink, gluedEnd);
                        gluedEnd = input.offset();
                        break;
                    default: {
                        const NoteKind kind = token_[0] == '$' && opensNumericGlyph(input.peek())
                                                  ? NoteKind::Annotation
                                                  : NoteKind::Unrecognized;
                        // A NUL ends the text it falls in: a lone one is reported as empty.
                        sink.note(kind, token_, std::strlen(token_), lastOffset(input));
                        gluedEnd = input.offset();
                        break;
                    }
                }
                break;
            case Comment:
                gluedEnd = input.offset();
                break;
            case EndOfInput:
                return false;
            case MoveNumber:
            case MateSign:
                break;
        }
    }
}

void GameReader::noteSuffixRun(PgnInput& input, GameSink& sink, std::uint64_t gluedEnd) {
    const bool inPlace = input.offset() - 1 != gluedEnd;
    char run[LongestMoveSuffix + 1] = {token_[0]};
    std::size_t length = 1;
    bool tooLong = false;  // no suffix is this long: every mark of it is unrecognized
    const auto noteRun = [&](NoteKind kind) {
        for (std::size_t i = 0; i < length; ++i) sink.note(kind, run + i, 1, lastOffset(input));
    };
    while (isSuffixMark(input.peek())) {
        const char c = static_cast<char>(input.read());
        if (length == sizeof run) {
            noteRun(NoteKind::Unrecognized);
            length = 0;
            tooLong = true;
        }
        run[length++] = c;
    }
    const bool suffix = inPlace && !tooLong && isMoveSuffix(std::string_view(run, length));
    noteRun(suffix ? NoteKind::Annotation : NoteKind::Unrecognized);
}

bool GameReader::skipToken(PgnInput& input, bool inVariation, int& depth, SkipEnd& end) {
    std::size_t length;
    switch (readTokenPastNumbers(input, token_, TokenBufferSize, length)) {
        case GameResult:
            end = SkipEnd::Result;
            return true;
        case EndOfInput:
            end = SkipEnd::EndOfInput;
            return true;
        case Unrecognized:
            if (token_[0] == '[') {
                // So that a "(" never closed, or a game without a result, cannot swallow the
                // games after it.
                input.pushBack('[');
                end = SkipEnd::TagBracket;
                return true;
            }
            if (inVariation) {
                if (token_[0] == '(') {
                    ++depth;
                } else if (token_[0] == ')' && --depth == 0) {
                    end = SkipEnd::VariationClosed;
                    return true;
                }
            }
            return false;
        case MoveNumber:
        case SanMove:
        case Comment:
        case MateSign:
            return false;
    }
    return false;
}

GameReader::SkipEnd GameReader::skipMoveText(PgnInput& input, bool inVariation) {
    int depth = 1;
    SkipEnd end = SkipEnd::EndOfInput;
    for (;;) {
        // The buffered text before the first skip mark holds nothing that matters: it is passed
        // over up to the start of the mark's word, a token's start, and the tokens from there are
        // read as ever until the one that holds the mark has been read. Without a mark in the
        // buffer the same goes for its last word, which may go on past it.
        const unsigned char* const from = input.cursor();
        const unsigned char* const mark = findSkipMark(from, input.limit(), inVariation);
        const unsigned char* word = mark;
        while (word != from && !isWhiteSpace(word[-1])) --word;
        const std::uint64_t markOffset = input.offset() + static_cast<std::uint64_t>(mark - from);
        input.advanceTo(word);
        // A comment read from its "{" is passed over at once to its "}" (a clock comment after
        // every move is the common case), as the token reading would: nothing in it counts.
        if (word == mark && mark != input.limit() && *mark == '{') {
            const auto* close = static_cast<const unsigned char*>(
                std::memchr(mark, '}', static_cast<std::size_t>(input.limit() - mark)));
            if (close != nullptr) {
                input.advanceTo(close + 1);
                continue;
            }
        }
        do {
            if (skipToken(input, inVariation, depth, end)) return end;
        } while (input.offset() <= markOffset);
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
    const TagVerdict verdict =
        record.leftOut || chooser_ == nullptr ? TagVerdict::Chosen : chooser_->chooseByTags(tags_);
    if (record.leftOut || verdict == TagVerdict::NotChosen) {
        record.notChosen = !record.leftOut;
        if (skipMoveText(input, false) == SkipEnd::Result) std::strcpy(resultText_, token_);
    } else {
        // One call of the move reading, whose work the compiler may then build in here.
        const bool byPositions = verdict == TagVerdict::ByPositions;
        lastMark_ = 0;
        record.cut = readMoveText(input, sink, byPositions);
        endReplay(board_, replay_);
        if (byPositions) record.notChosen = !chooser_->chooseByMark(lastMark_);
    }
    record.end = input.offset();
    record.endedInput = input.atEnd();
    record.signature = replay_.signature;
    record.moveCount = replay_.moveCount;
    // The texts of the first maxPly moves were written (none when maxPly is 0 or less).
    record.printedPlies = std::clamp(maxPly_, 0, replay_.moveCount);
    const GameMoves* moves = replay_.moves.recording.any() ? &replay_.moves : nullptr;
    sink.game(record, GameText{tags_, resultText_, replay_.moveLines, moves});
}

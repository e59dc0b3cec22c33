// The game reader on move text in the shapes real files have: variations (nested, with clock
// comments and glyphs, at the first move, in a row, never closed), games from set-up positions and
// of other variants, and move numbers glued to the castling that follows them. A game's moves are
// checked through its signature and move count against the main line it should have replayed.
#include "pgn/game_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "book/entry.h"
#include "book/game_filter.h"

namespace {

// One game as the reader hands it over.
struct GameSeen {
    std::string notes;        // its diagnostics, one line each
    std::string description;  // the description line of its entry; empty without an entry
    int moveCount = 0;
    GameSignature signature;
    bool leftOut = false;
    bool cut = false;
    bool operator==(const GameSeen&) const = default;
};

void PrintTo(const GameSeen& game, std::ostream* os) {
    *os << "{notes \"" << game.notes << "\", description \"" << game.description << "\", "
        << game.moveCount << " moves, signature " << game.signature.value()
        << (game.leftOut ? ", left out" : "") << (game.cut ? ", cut" : "") << "}";
}

class SeenGames final : public GameSink {
  public:
    void note(NoteKind kind, const char* text, std::size_t length, std::uint64_t) override {
        notes_ += kind == NoteKind::IllegalMove  ? IllegalMoveEcho
                  : kind == NoteKind::Annotation ? "Annotation: "
                                                 : UnrecognizedTextNote;
        notes_.append(text, length);
        notes_ += '\n';
    }
    void game(const GameRecord& record, const GameText& gameText) override {
        GameSeen game{notes_, "", record.moveCount, record.signature, record.leftOut, record.cut};
        std::string text;
        writeEntryOf(text, record, gameText);
        if (text.rfind("-\n", 0) == 0) game.description = text.substr(2, text.find('\n', 2) - 2);
        games.push_back(game);
        notes_.clear();
    }
    std::vector<GameSeen> games;

  private:
    std::string notes_;
};

// Every game of the text, read one after another as the reading in order does; `chunk` hands the
// text out that many bytes at a time.
std::vector<GameSeen> readAll(const std::string& text, std::size_t chunk = 0) {
    PgnInput input(text.data(), text.size(), chunk);
    GameReader reader(1000);
    SeenGames sink;
    while (!input.atEnd()) reader.read(input, sink);
    // The reading that finds only the end of the input after the last game gives an empty one.
    if (!sink.games.empty() && sink.games.back() == GameSeen{}) sink.games.pop_back();
    return sink.games;
}

// What a game replayed from the initial position gives with these moves (blank-separated SAN).
GameSeen replayed(const std::string& moves, const std::string& description,
                  const std::string& notes = "", bool cut = false) {
    Board board;
    ReplayGame replay;
    startReplay(board, replay);
    std::istringstream words(moves);
    for (std::string san; words >> san;)
        EXPECT_TRUE(playMove(board, 0, replay, san.c_str())) << san;
    GameSeen game{notes, "", replay.moveCount, replay.signature, false, cut};
    if (game.moveCount >= MinGamePlies) game.description = description;
    return game;
}

GameSeen leftOut() {
    GameSeen game;
    game.leftOut = true;
    return game;
}

std::string tags(const std::string& event, const std::string& more = "") {
    return "[Event \"" + event + "\"]\n[White \"W\"]\n[Black \"B\"]\n" + more + "\n";
}

// A game of 32 plies, and its first 30.
const std::string MainLine =
    "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 Nbd2 Bb7 Bc2 Re8 "
    "Nf1 Bf8 Ng3 g6 a4 c5 d5 c4";
const std::string MainLine30 =
    "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 Nbd2 Bb7 Bc2 Re8 "
    "Nf1 Bf8 Ng3 g6 a4 c5";
// Its move text from move 6 on, for the cases that annotate the first moves.
const std::string FromMove6 =
    "6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 "
    "14. Ng3 g6 15. a4 c5 16. d5 c4";
// Up to 15... c5, for the cases that open a variation after it.
const std::string UpToMove15 =
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 "
    "10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5";

// Another game, to follow the cases: its description shows that its tags were read whole.
const std::string NextGame =
    "[Event \"Next\"]\n[White \"X\"]\n[Black \"Y\"]\n\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 "
    "5. e3 O-O 6. Nf3 h6 7. Bh4 b6 8. cxd5 Nxd5 9. Bxe7 Qxe7 10. Nxd5 exd5 11. Rc1 Be6 "
    "12. Qa4 c5 13. Qa3 Rc8 14. Bb5 a6 15. dxc5 bxc5 0-1\n\n";
const std::string NextMoves =
    "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 b6 cxd5 Nxd5 Bxe7 Qxe7 Nxd5 exd5 Rc1 Be6 Qa4 "
    "c5 Qa3 Rc8 Bb5 a6 dxc5 bxc5";

struct ReadingCase {
    const char* name;
    std::string text;
    std::vector<GameSeen> games;
};

void expectGames(const ReadingCase& c) {
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
        EXPECT_EQ(readAll(c.text, chunk), c.games);
    }
}

}  // namespace

// A variation is read and dropped without a word, whatever it holds, and the game goes on after
// its ")". Its moves, even those that could be played in the main line, never reach the game.
TEST(GameReader, SkipsVariations) {
    const ReadingCase cases[] = {
        {"nested four deep, with clock comments, glyphs and sub-variations",
         tags("Deep") +
             "1. e4 {[%clk 0:05:00]} e5 {[%clk 0:05:00]} 2. Nf3 Nc6 3. Bb5 a6 (3... Nf6 "
             "{[%clk 0:04:58]} 4. O-O $1 (4. d3 Bc5!? (4... d6 5. c3 (5. O-O {[%clk 0:04:50] "
             "[%eval 0.31]} Be7 $14) 5... g6 (5... Bd7)) 5. c3 $6) 4... Nxe4 (4... Be7)) 4. Ba4 "
             "Nf6 5. O-O Be7 " +
             FromMove6 + " 1-0\n\n" + NextGame,
         {replayed(MainLine, "; W-B Deep (1-0)"), replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"at the first move",
         tags("First") +
             "1. e4 (1. d4 d5 2. c4) 1... e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 " +
             FromMove6 + " 1-0\n",
         {replayed(MainLine, "; W-B First (1-0)")}},
        {"before the first move",
         tags("Before") + "{Or:} (1. d4 d5) 1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 " +
             FromMove6 + " 1-0\n",
         {replayed(MainLine, "; W-B Before (1-0)")}},
        {"two in a row",
         tags("Two") +
             "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 (4. Bxc6 dxc6 5. O-O) (4. Bc4 Nf6) "
             "4... Nf6 5. O-O Be7 " +
             FromMove6 + " 1-0\n",
         {replayed(MainLine, "; W-B Two (1-0)")}},
        {"glyphs of the main line are still reported",
         tags("Glyph") + "1. e4 e5 2. Nf3 $1 Nc6 3. Bb5 a6 (3... Nf6 $2) 4. Ba4!? Nf6 5. O-O Be7 " +
             FromMove6 + " 1-0\n",
         {replayed(MainLine, "; W-B Glyph (1-0)",
                   "Annotation: $\nAnnotation: !\nAnnotation: ?\n")}},
        {"a \")\" without \"(\"",
         tags("Stray") + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 ) Nf6 5. O-O Be7 " + FromMove6 +
             " 1-0\n",
         {replayed(MainLine, "; W-B Stray (1-0)", "Unrecognized text: )\n")}},
        {"never closed before the result, which ends the game",
         tags("Open") + UpToMove15 + " (15... c6 (15... Qc7) 16. d5 1-0\n\n" + NextGame,
         {replayed(MainLine30, "; W-B Open (1-0)"), replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"never closed before the next game's tags",
         tags("Unclosed") + UpToMove15 + " (15... c6 16. d5 {[%clk 0:01:00]}\n\n" + NextGame,
         {replayed(MainLine30, "; W-B Unclosed ()"), replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"never closed before the end of the input",
         tags("End") + UpToMove15 + " (15... c6 16. d5",
         {replayed(MainLine30, "; W-B End ()")}},
        {"a loose \"[\" inside ends the game; the next reading starts there",
         tags("Bracket") + UpToMove15 + " (15... c6 [x] 16. d5) 16. d5 c4 1-0\n\n" + NextGame,
         {replayed(MainLine30, "; W-B Bracket ()"),
          // From the "[" on, a tag section: its tag "x]" has no value, so the rest of it runs to
          // the next "]", the next game's Event tag; that game's other tags and moves follow.
          replayed(NextMoves, "; X-Y (0-1)")}},
    };
    for (const ReadingCase& c : cases) expectGames(c);
}

// A game from a set-up position, or of another variant, is read to its end without a word and left
// out; the games around it are read as they would be without it.
TEST(GameReader, LeavesOutGamesFromOtherPositionsAndVariants) {
    const std::string odds = "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1\"]\n";
    const std::string clocks =
        "1. e4 {[%clk 0:10:00]} e5 {[%clk 0:10:00] [%cal Ge2e4]} 2. Nf3 (2. Bc4 {[%clk 0:09:58]}) "
        "Nc6 $1 3. Qh5?? ) ";
    const ReadingCase cases[] = {
        {"with a result, between two games",
         NextGame + tags("Odds", odds) + clocks + "1-0\n\n" + NextGame,
         {replayed(NextMoves, "; X-Y Next (0-1)"), leftOut(),
          replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"without a result: the next game's tags are read whole",
         tags("Odds", odds) + clocks + "\n\n" + NextGame,
         {leftOut(), replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"at the end of the input", tags("Odds", odds) + clocks, {leftOut()}},
        {"a variant",
         tags("Giveaway", "[Variant \"Antichess\"]\n") + "1. e3 b5 2. Bxb5 c6 0-1\n" + NextGame,
         {leftOut(), replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"the initial position written with extra blanks",
         tags("Blanks",
              "[FEN \"  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR   w  KQkq\t-  0 1 "
              "\"]\n") +
             "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 " + FromMove6 + " 1-0\n",
         {replayed(MainLine, "; W-B Blanks (1-0)")}},
    };
    for (const ReadingCase& c : cases) expectGames(c);
}

TEST(GameReader, TellsWhichTagsLeaveAGameOut) {
    const char* const initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const struct {
        std::vector<std::pair<const char*, const char*>> tags;
        bool leftOut;
    } cases[] = {
        {{}, false},
        {{{"FEN", initial}}, false},
        {{{"FEN", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"}}, false},
        {{{"FEN", " rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\tw  KQkq - 5 9\r"}}, false},
        {{{"FEN", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"}}, true},
        {{{"FEN", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}}, true},
        {{{"FEN", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"}}, true},
        {{{"FEN", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"}}, true},
        {{{"FEN", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w kqKQ -"}}, true},
        {{{"FEN", "RNBQKBNR/pppppppp/8/8/8/8/PPPPPPPP/rnbqkbnr w KQkq -"}}, true},
        {{{"FEN", ""}}, true},
        {{{"FEN", "?"}}, true},
        // Only the first tag of each name counts, and the tag names are exact.
        {{{"FEN", initial}, {"FEN", "8/8/8/8/8/8/8/K1k5 w - - 0 1"}}, false},
        {{{"FEN", "8/8/8/8/8/8/8/K1k5 w - - 0 1"}, {"FEN", initial}}, true},
        {{{"fen", "8/8/8/8/8/8/8/K1k5 w - - 0 1"}}, false},
        {{{"Variant", ""}}, false},
        {{{"Variant", "Standard"}}, false},
        {{{"Variant", "standard"}}, false},
        {{{"Variant", "Chess"}}, false},
        {{{"Variant", "CHESS"}}, false},
        {{{"Variant", "From Position"}}, false},
        {{{"Variant", "from position"}}, false},
        {{{"Variant", "From Position"}, {"FEN", "8/8/8/8/8/8/8/K1k5 w - - 0 1"}}, true},
        {{{"Variant", "Antichess"}}, true},
        {{{"Variant", "chess 960"}}, true},
        {{{"Variant", "Chess960"}}, true},
        {{{"Variant", "Crazyhouse"}}, true},
        {{{"Variant", "Three-check"}}, true},
        {{{"Variant", "Standard "}}, true},
        {{{"Variant", "Chess"}, {"Variant", "Atomic"}}, false},
        {{{"Variant", "Atomic"}, {"Variant", "Chess"}}, true},
    };
    for (const auto& c : cases) {
        PgnTagList list;
        std::string shown;
        for (const auto& [name, value] : c.tags) {
            list.append(name, value);
            shown += std::string("[") + name + " \"" + value + "\"] ";
        }
        EXPECT_EQ(isLeftOut(list), c.leftOut) << shown;
    }
}

// Castling with digits right after a move number, with no blank between: the castling the game
// played, not a move number "8.0", a "-" and the other castling.
TEST(GameReader, ReadsDigitCastlingGluedToAMoveNumber) {
    const ReadingCase cases[] = {
        {"queen-side, where king-side castling is legal too",
         tags("Long") + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. d3 d6 5. Be3 Be6 6. Nc3 Nf6 7. Qd2 Qd7 "
                        "8.0-0-0 0-0-0 9.h3 *",
         {replayed("e4 e5 Nf3 Nc6 Bc4 Bc5 d3 d6 Be3 Be6 Nc3 Nf6 Qd2 Qd7 O-O-O O-O-O h3", "")}},
        {"king-side",
         tags("Short") + "1.e4 e5 2.Nf3 Nf6 3.Bc4 Bc5 4.0-0 4...0-0 5.d3 *",
         {replayed("e4 e5 Nf3 Nf6 Bc4 Bc5 O-O O-O d3", "")}},
        {"two move numbers glued",
         tags("Numbers") + "1.2. e4 e5 3.4.5... Nf3 *",
         {replayed("e4 e5 Nf3", "")}},
    };
    for (const ReadingCase& c : cases) expectGames(c);
}

namespace {

// Chooses every game but those whose Event is "Skip".
class SkipByEvent final : public GameChooser {
  public:
    TagVerdict chooseByTags(const PgnTagList& tags) const override {
        const char* event = findTag(&tags, "Event");
        return event != nullptr && std::string(event) == "Skip" ? TagVerdict::NotChosen
                                                                : TagVerdict::Chosen;
    }
    std::uint32_t markOf(std::uint64_t) const override { return 0; }
    bool chooseByMark(std::uint32_t) const override { return true; }
};

// Where the move text from `from` ends when read token by token without notes, up to a result
// (its end, past the white space that ends it), the end of the input or a "[" (its place).
std::uint64_t tokenSkipEnd(const std::string& text, std::size_t from) {
    PgnInput input(text.data() + from, text.size() - from);
    char token[TokenBufferSize];
    for (;;) {
        std::size_t length;
        switch (readTokenPastNumbers(input, token, TokenBufferSize, length)) {
            case GameResult:
            case EndOfInput:
                return from + input.offset();
            case Unrecognized:
                if (token[0] == '[') return from + input.offset() - 1;
                break;
            default:
                break;
        }
    }
}

}  // namespace

// A game not chosen is read like a game left out: its move text passed over, not replayed, up to
// exactly where reading it token by token ends, however the input comes in; the games after it
// are read as ever.
TEST(GameReader, PassesOverTheMoveTextOfAGameNotChosenToWhereItsTokensEnd) {
    const char* const moveTexts[] = {
        "1. e4 e5 2. Nf3 Nc6 3. O-O 1-0",
        "1.e4 e5 2.Nf3-1-0 Nc6 *",
        "1. Ra1-a2 h1-0 a1/b2 0-1",
        "1. e4 =1-0 e5 1-0",
        "121-0 0-1",
        "{ [%clk 0:01:00] 1-0 } 1. e4 { [Event] } 1/2-1/2",
        "(1. d4 1-0) 2. e4 *",
        "0-0-0 0-O 0-o 1-0",
        "1. e4 e5 [Event \"Next\"]",
        "1. e4 1-0[Event \"Glued\"]",
        "1. e4 {never closed [x] 1-0",
        "1. e4{ [%clk 0:00:59] }e5{ 1-0 }1-0",
        "1.{a}e4 {b}{c} 0-1 {d}",
        "{ { 1-0 } 1/2-1/2",
        "e4 #1-0 e5",
        "e4+/ 1-0",
        "1/2 e4 0-1",
        "- = + / 0-1",
        "e4\t1-0\t[",
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 "
        "Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 1/2-1/2",
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6",
        "*",
    };
    const SkipByEvent chooser;
    for (const char* moveText : moveTexts) {
        const std::string head = tags("Skip");
        const std::string text = head + moveText + "\n\n" + NextGame;
        const std::uint64_t end = tokenSkipEnd(text, head.size());
        for (std::size_t chunk : {0, 1, 2, 3, 5, 16, 17, 33}) {
            SCOPED_TRACE(std::string(moveText) + ", chunk " + std::to_string(chunk));
            PgnInput input(text.data(), text.size(), chunk);
            GameReader reader(1000, &chooser);
            struct : GameSink {
                void note(NoteKind, const char*, std::size_t, std::uint64_t) override { ++notes; }
                void game(const GameRecord& record, const GameText&) override {
                    records.push_back(record);
                }
                int notes = 0;
                std::vector<GameRecord> records;
            } sink;
            reader.read(input, sink);
            ASSERT_EQ(sink.records.size(), 1u);
            EXPECT_TRUE(sink.records[0].notChosen);
            EXPECT_EQ(sink.records[0].moveCount, 0);
            EXPECT_EQ(sink.records[0].end, end);
            EXPECT_EQ(sink.notes, 0);
        }
    }
}

// The shapes in which real files lost or garbled games: each game is read whole, and the games
// after it as they would be without it.
TEST(GameReader, ReadsTheShapesOfRealFiles) {
    const std::string cutAt16 = UpToMove15 + " 16. Ke3 ";
    const ReadingCase cases[] = {
        {"no result: the next game's tags end it",
         tags("NoResult") + UpToMove15 + "\n\n" + NextGame,
         {replayed(MainLine30, "; W-B NoResult ()"), replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"a loose \"[\" in the move text starts a tag section",
         tags("Loose") + UpToMove15 + " [%clk 0:01:00] 16. d5 c4 1-0\n\n" + NextGame,
         {replayed(MainLine30, "; W-B Loose ()"), replayed("", "", "Illegal move: d5\n", true),
          replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"a first tag other than Event",
         "[Site \"S\"]\n[Event \"Site first\"]\n[White \"W\"]\n[Black \"B\"]\n\n" + UpToMove15 +
             " 16. d5 c4 1-0\n\n" + NextGame,
         {replayed(MainLine, "; W-B Site first S (1-0)"), replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"the variant normal is chess",
         tags("Engines", "[Variant \"normal\"]\n") + UpToMove15 + " 16. d5 c4 1-0\n",
         {replayed(MainLine, "; W-B Engines (1-0)")}},
        {"an escaped quote in a tag value",
         "[Event \"Esc\"]\n[White \"O\\\"Neil\"]\n[Black \"B\\\\\"]\n\n" + UpToMove15 +
             " 16. d5 c4 1-0\n",
         {replayed(MainLine, "; O\"Neil-B\\ Esc (1-0)")}},
        {"a null move is an illegal move",
         tags("Null") + "1. e4 e5 2. -- Nc6 3. Nf3 1-0\n\n" + NextGame,
         {replayed("e4 e5", "", "Illegal move: --\n", true),
          replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"after an illegal move, clock comments and a result are read silently",
         tags("Clock") + cutAt16 + "{[%clk 0:02:59]} c4 {[%clk 0:02:58]} $1 17. Nf3!? ) 1-0\n\n" +
             NextGame,
         {replayed(MainLine30, "; W-B Clock ()", "Illegal move: Ke3\n", true),
          replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"after an illegal move, the next game's tags",
         tags("NoResultCut") + cutAt16 + "c4\n\n" + NextGame,
         {replayed(MainLine30, "; W-B NoResultCut ()", "Illegal move: Ke3\n", true),
          replayed(NextMoves, "; X-Y Next (0-1)")}},
        {"moves written with their origin squares",
         tags("Long") +
             "1. e2e4 e7-e5 2. Pd2-d4 e5xd4 3. g1f3 b8c6 4. f1c4 g8f6 5. e1g1 f8c5 6. c2c3 "
             "d4xc3 7. b1xc3 *\n",
         {replayed("e4 e5 d4 exd4 Nf3 Nc6 Bc4 Nf6 O-O Bc5 c3 dxc3 Nxc3", "")}},
        {"after an illegal move, the end of the input",
         tags("End") + cutAt16 + "c4 {open",
         {replayed(MainLine30, "; W-B End ()", "Illegal move: Ke3\n", true)}},
    };
    for (const ReadingCase& c : cases) expectGames(c);
}

// Which marks are standard annotations: a "$" before a digit, and runs of "!" and "?" of the six
// suffix forms, written after a move or white space. Every other mark is unrecognized text.
TEST(GameReader, TellsStandardAnnotationsFromOtherMarks) {
    const struct {
        const char* text;  // written after 1. e4
        const char* notes;
    } cases[] = {
        {"!", "Annotation: !\n"},
        {"?", "Annotation: ?\n"},
        {"!!", "Annotation: !\nAnnotation: !\n"},
        {"??", "Annotation: ?\nAnnotation: ?\n"},
        {"!?", "Annotation: !\nAnnotation: ?\n"},
        {" ?!", "Annotation: ?\nAnnotation: !\n"},
        {" $1", "Annotation: $\n"},
        {" $142 $6", "Annotation: $\nAnnotation: $\n"},
        {"$1!", "Annotation: $\nAnnotation: !\n"},
        {" $ 1", "Unrecognized text: $\n"},
        {" $=", "Unrecognized text: $\nUnrecognized text: =\n"},
        {"!!!", "Unrecognized text: !\nUnrecognized text: !\nUnrecognized text: !\n"},
        {"?!?", "Unrecognized text: ?\nUnrecognized text: !\nUnrecognized text: ?\n"},
        {" {good}!", "Unrecognized text: !\n"},
        {" {good} !", "Annotation: !\n"},
        {" (1. d4)?", "Unrecognized text: ?\n"},
        {" (1. d4) ?", "Annotation: ?\n"},
        {" @!", "Unrecognized text: @\nUnrecognized text: !\n"},
    };
    for (const auto& c : cases) {
        expectGames({c.text,
                     tags("Marks") + "1. e4" + c.text + " e5 *\n",
                     {replayed("e4 e5", "", c.notes)}});
    }
}

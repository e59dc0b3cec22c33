/*
 * Parses a FEN text in stages, each of which can refuse it with a reason. loadFen splits the text
 * into fields, then fills a local copy of the board: placement first, since the castling and en
 * passant checks look up pieces on its squares. Once the state is set, rebuild derives the
 * remaining fields for the final attack test. The caller's board is assigned after that test has
 * passed.
 */
#include "chess/fen.h"

#include <cstring>

#include "chess/castling.h"
#include "chess/pawn_rules.h"
#include "chess/square_names.h"
#include "chess/squares.h"

static bool refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

static const char* skipSpaces(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Copies one space-delimited field into out (capacity cap); false when too long.
static bool readField(const char*& p, char* out, size_t cap) {
    p = skipSpaces(p);
    size_t n = 0;
    while (*p && *p != ' ' && *p != '\t') {
        // Leaves room for the closing zero: with cap 8, seven characters fit and an eighth fails.
        if (n + 1 >= cap) return false;
        out[n++] = *p++;
    }
    // At the end of the text this yields an empty field and still succeeds, which is how loadFen
    // recognises a missing one.
    out[n] = 0;
    return true;
}

static bool isCounter(const char* s) {
    // An empty string is no counter, so loadFen tests for a missing one first; with nine digits at
    // most the value fits in 32 bits.
    if (!*s || std::strlen(s) > 9) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// The placement runs from rank 8 down to rank 1, each rank from the a-file.
static bool readPlacement(const char* text, Piece* contents, std::string* error) {
    // file counts the squares of the rank described so far and so names the next one: 4P3 takes it
    // to 4, puts a pawn on the e-file, then goes to 5 and 8.
    int rank = 7, file = 0;
    for (const char* p = text; *p; ++p) {
        const char ch = *p;
        if (ch == '/') {
            if (file != 8) return refuse(error, "a rank of the placement does not hold 8 squares");
            if (--rank < 0) return refuse(error, "the placement has more than 8 ranks");
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 8) return refuse(error, "a rank of the placement holds more than 8 squares");
        } else {
            const bool white = ch >= 'A' && ch <= 'Z';
            const char upper = white ? ch : static_cast<char>(ch - 'a' + 'A');
            const PieceType type = pieceFromLetter(upper);
            if (ch == '?' || type == Empty || type == InvalidPiece)
                return refuse(error, "the placement holds a character that names no piece");
            // Tested before the write, so that a ninth piece cannot land outside its rank.
            if (file >= 8)
                return refuse(error, "a rank of the placement holds more than 8 squares");
            contents[squareAt(file++, rank)] = makePiece(type, white ? White : Black);
        }
    }
    // No slash follows the last rank, so its length is checked here; rank is still above 0 when
    // ranks are missing.
    if (rank != 0 || file != 8)
        return refuse(error, "the placement does not describe 8 ranks of 8 squares");
    return true;
}

bool loadFen(Board& board, const char* fen, std::string* error) {
    if (fen == nullptr) return refuse(error, "no FEN text");
    char placement[100], side[8], castling[8], enPassant[8], halfmove[16], fullmove[16], extra[4];
    const char* p = fen;
    if (!readField(p, placement, sizeof placement) || !readField(p, side, sizeof side) ||
        !readField(p, castling, sizeof castling) || !readField(p, enPassant, sizeof enPassant) ||
        !readField(p, halfmove, sizeof halfmove) || !readField(p, fullmove, sizeof fullmove))
        return refuse(error, "a FEN field is too long");
    if (!readField(p, extra, sizeof extra) || extra[0] != 0)
        return refuse(error, "text follows the FEN fields");
    if (!placement[0] || !side[0] || !castling[0] || !enPassant[0])
        return refuse(error, "FEN needs placement, side to move, castling and en passant fields");
    if ((halfmove[0] && !isCounter(halfmove)) || (fullmove[0] && !isCounter(fullmove)))
        return refuse(error, "the move counters of the FEN are not numbers");

    // Work goes on in a copy, so a later refusal leaves the caller's board untouched. Its squares
    // are cleared because readPlacement writes only those that hold a piece.
    Board b = board;
    for (Piece& piece : b.contents) piece = NoPiece;
    if (!readPlacement(placement, b.contents, error)) return false;

    int kings[2] = {0, 0};
    int pieces[2] = {0, 0};
    for (Square sq = A8; sq <= H1; ++sq) {
        const Piece piece = b.contents[sq];
        if (piece != NoPiece) ++pieces[colorOf(piece)];
        if (typeOf(piece) == King) ++kings[colorOf(piece)];
        if (typeOf(piece) == Pawn && (rankOf(sq) == 0 || rankOf(sq) == 7))
            return refuse(error, "a pawn stands on the first or last rank");
    }
    if (kings[White] != 1 || kings[Black] != 1)
        return refuse(error, "each side needs exactly one king");
    // The move lists are sized for the pieces one side can have in a game.
    if (pieces[White] > 16 || pieces[Black] > 16)
        return refuse(error, "a side has more than 16 pieces");

    if (std::strcmp(side, "w") == 0)
        b.sideToMove = White;
    else if (std::strcmp(side, "b") == 0)
        b.sideToMove = Black;
    else
        return refuse(error, "the side to move must be w or b");

    // Castling field: "-" or a subsequence of "KQkq".
    bool rights[2][2] = {{false, false},
                         {false, false}};  // [colour][0 = king side, 1 = queen side]
    if (std::strcmp(castling, "-") != 0) {
        const char* order = "KQkq";
        const char* at = order;
        // Each search starts behind the last match, which enforces the order and refuses repeats:
        // in Kq the q is found in the remaining Qkq, while in qK nothing is left to match the K.
        for (const char* c = castling; *c; ++c) {
            const char* pos = std::strchr(at, *c);
            if (pos == nullptr)
                return refuse(error,
                              "the castling field must be - or letters of KQkq in that order");
            at = pos + 1;
            const ColorType colour = (*c == 'K' || *c == 'Q') ? White : Black;
            rights[colour][(*c == 'Q' || *c == 'q') ? 1 : 0] = true;
        }
    }
    for (int c = 0; c < 2; ++c) {
        const ColorType colour = static_cast<ColorType>(c);
        const Square kingHome = castlingSquares(colour, true).kingFrom;
        const bool any = rights[c][0] || rights[c][1];
        if (any && b.contents[kingHome] != makePiece(King, colour))
            return refuse(error, "a castling right needs the king on its starting square");
        if (rights[c][0] &&
            b.contents[castlingSquares(colour, true).rookFrom] != makePiece(Rook, colour))
            return refuse(error, "a king-side castling right needs the rook on its corner");
        if (rights[c][1] &&
            b.contents[castlingSquares(colour, false).rookFrom] != makePiece(Rook, colour))
            return refuse(error, "a queen-side castling right needs the rook on its corner");
        // FEN does not say whether a side has castled, so a side without rights gets CantCastle,
        // not CastledKSide or CastledQSide.
        b.castleStatus[c] = rights[c][0] ? (rights[c][1] ? CanCastleBoth : CanCastleKSide)
                                         : (rights[c][1] ? CanCastleQSide : CantCastle);
    }

    b.enPassantSquare[Black] = b.enPassantSquare[White] = InvalidSquare;
    if (std::strcmp(enPassant, "-") != 0) {
        const Square passed =
            std::strlen(enPassant) == 2 ? squareFromText(enPassant) : InvalidSquare;
        if (passed == InvalidSquare)
            return refuse(error, "the en passant field must be - or a square");
        const ColorType mover = oppositeColor(b.sideToMove);  // the side that advanced the pawn
        // The square passed over lies between the pawn's start and where it landed.
        if (relativeRank(mover, passed) != PawnStartRank + 1)
            return refuse(error,
                          "the en passant square is not on the rank the side that just "
                          "moved passes over");
        // FEN names the square passed over, the board the one where the pawn landed. After e2-e4
        // the field is e3 with Black to move: mover is White, pawnSquare e4, startSquare e2, and
        // e4 is stored for White. The rank test above keeps both steps on the board.
        const Square pawnSquare = pawnStep(mover, passed);
        const Square startSquare = pawnStepBack(mover, passed);
        if (b.contents[pawnSquare] != makePiece(Pawn, mover) || b.contents[passed] != NoPiece ||
            b.contents[startSquare] != NoPiece)
            return refuse(error, "the en passant square does not follow a two-square pawn advance");
        b.enPassantSquare[mover] = pawnSquare;
    }

    b.cachedCheckStatus = CheckNotComputed;
    // Must follow all the state, since the hash code takes in side, castling and en passant, and
    // precede the attack test, whose king square it computes.
    b.rebuild();
    const ColorType waiting = oppositeColor(b.sideToMove);
    // In such a position the side to move could capture the king, and givesCheck relies on its not
    // occurring.
    if (b.isAttacked(b.kingSquare[waiting], b.sideToMove))
        return refuse(error, "the side not to move is in check");
    board = b;
    return true;
}

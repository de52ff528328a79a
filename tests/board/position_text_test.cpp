/*
 * Checks the text side of a position: reading FEN, making moves given as text, printing the board
 * and converting squares and numbers. Input that is refused must leave the whole position
 * untouched, so tests snapshot it before the call and compare afterwards. Input that is accepted
 * must replace everything, including histories and counters. Moves made from text are also
 * compared with the same move built from squares and a kind flag.
 */
#include <gtest/gtest.h>

#include <climits>

#include "board/move_generation.h"
#include "board/number_parse.h"
#include "board/position.h"
#include "support/engine/board_setup.h"
#include "support/captured_output.h"

namespace {

using Fields = std::vector<std::string>;

// Captures the boards, parameters, key, node count and history depths. Two states are equal when
// all of these match; the contents of the histories are not compared.
struct State {
  explicit State(const Position& p)
      : boards(p), params(p), key(p.ZobristKey), nodes(p.NodeCount), keys(p.PreviousKeys.size()),
        boardHistory(p.PreviousBoards.size()), paramHistory(p.PreviousParams.size()) {}
  BitBoardData boards;
  BoardParamiterData params;
  std::uint64_t key, nodes;
  std::size_t keys, boardHistory, paramHistory;
  bool operator==(const State&) const = default;
};

// A position with some history, so that "unchanged" covers the histories too.
Position Played() {
  Position position;
  // A function that returns a value can't use ASSERT, so a failed move is recorded here and the
  // test goes on.
  EXPECT_TRUE(position.ApplyMove("e2e4"));
  EXPECT_TRUE(position.ApplyMove("c7c5"));
  return position;
}

TEST(Fen, RefusedFieldsLeaveThePositionUnchanged) {
  // The rows run through wrong field counts, counters that don't parse or don't fit 32 bits, and
  // bad placement digits or letters. The last group has too few squares, a missing or second king,
  // pawns on the first or last rank, and a side not to move that stands in check: with Black to
  // move, the rook on a1 already attacks the king on e1.
  const Fields refused[] = {
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "0"},
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "0", "1", "moves"},
      {},
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "abc", "1"},
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "0", ""},
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "0", "x1"},
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "2147483648", "1"},
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "0", "-2147483649"},
      {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-", "-", "1"},
      {"4k3/8/8/8/0/8/8/4K3", "w", "-", "-", "0", "1"},
      {"4k3/8/8/8/9/8/8/4K3", "w", "-", "-", "0", "1"},
      {"4k3/8/8/8/x7/8/8/4K3", "w", "-", "-", "0", "1"},
      // Positions the board code cannot handle.
      {"8/8/8", "w", "-", "-", "0", "1"},
      {"4k3/8/8/8/8/8/8/8", "w", "-", "-", "0", "1"},
      {"4k3/8/8/8/8/8/8/3KK3", "w", "-", "-", "0", "1"},
      {"3kk3/8/8/8/8/8/8/4K3", "w", "-", "-", "0", "1"},
      {"4k2P/8/8/8/8/8/8/4K3", "w", "-", "-", "0", "1"},
      {"4k3/8/8/8/8/8/8/p3K3", "b", "-", "-", "0", "1"},
      {"4k3/8/8/8/8/8/8/r3K3", "b", "-", "-", "0", "1"},
  };
  for (const Fields& fields : refused) {
    Position position = Played();
    const State before(position);
    // The empty row has no first field to print, so the message must test for that before
    // indexing.
    EXPECT_FALSE(position.InitialiseFromFen(fields)) << (fields.empty() ? "(none)" : fields[0]);
    // A refusal may come from the last field, after the placement was read, so no part of the
    // input may stay in the position by then.
    EXPECT_TRUE(State(position) == before) << (fields.empty() ? "(none)" : fields[0]);
  }
}

TEST(Fen, AcceptedFields) {
  // The fields are read loosely. "W" and "white" both mean White, unknown letters among the rights
  // are passed over, and a counter ends at its first non-digit, so "7x" gives 7.
  struct Case {
    const char* fen;
    bool side;
    // A row with empty braces here expects all four rights to be absent.
    bool rights[4];  // WK WQ BK BQ
    // The square is kept only if it fits the board: on d6 with White to move, a black pawn must
    // stand on d5 while d6 and d7 are empty. Then d6 is 5 * 8 + 3 = 43; otherwise the result is -1
    // and the text is still accepted.
    std::int32_t enPassant;
    std::int32_t fifty;
    std::int32_t turn;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, {true, true, true, true}, 20, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R W Kq- - 7x 12", WHITE, {true, false, false, true}, -1, 7, 12},
      {"r3k2r/8/8/8/8/8/8/R3K2R white KQkq - -3 +4", WHITE, {true, true, true, true}, -1, -3, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R b XKQkq1 - 2147483647 -2147483648", BLACK, {true, true, true, true}, -1,
       INT32_MAX, INT32_MIN},
      // Rights whose king or rook is not at home are dropped.
      {"r3k1r1/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", WHITE, {true, false, false, true}, -1, 0, 1},
      {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", WHITE, {false, false, true, true}, -1, 0, 1},
      // An en passant square needs the pawn that just passed it.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, {}, 43, 0, 1},
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", BLACK, {}, -1, 0, 1},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", WHITE, {}, -1, 0, 1},
      {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, {}, -1, 0, 1},
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, {}, -1, 0, 1},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", BLACK, {}, 19, 0, 1},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - z9 0 1", BLACK, {}, -1, 0, 1},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d 0 1", BLACK, {}, -1, 0, 1},
  };
  for (const Case& c : cases) {
    // Starting from a position with two moves played shows that old histories and counts are
    // cleared, not merely absent.
    Position position = Played();
    ASSERT_TRUE(position.InitialiseFromFen(std::string_view(c.fen))) << c.fen;
    EXPECT_EQ(position.CurrentTurn, c.side) << c.fen;
    EXPECT_EQ(position.WhiteKingCastle, c.rights[0]) << c.fen;
    EXPECT_EQ(position.WhiteQueenCastle, c.rights[1]) << c.fen;
    EXPECT_EQ(position.BlackKingCastle, c.rights[2]) << c.fen;
    EXPECT_EQ(position.BlackQueenCastle, c.rights[3]) << c.fen;
    EXPECT_EQ(position.EnPassantSquare, c.enPassant) << c.fen;
    EXPECT_EQ(position.FiftyMoveCount, c.fifty) << c.fen;
    EXPECT_EQ(position.TurnCount, c.turn) << c.fen;
    EXPECT_EQ(position.CaptureSquare, -1);
    EXPECT_EQ(position.GetZobristKey(), position.GenerateZobristKey()) << c.fen;
    EXPECT_TRUE(position.PreviousKeys.empty() && position.PreviousBoards.empty() && position.PreviousParams.empty());
    // Unlike Reset, which keeps the node count, reading a FEN sets it back to 0.
    EXPECT_EQ(position.NodeCount, 0u);
    EXPECT_EQ(position.TbHits, 0u);
  }
}

TEST(Fen, TheSameKeyAsTheMovesThatReachIt) {
  Position played;
  ASSERT_TRUE(played.ApplyMove("e2e4"));
  Position set = FromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  // Equal keys need the e3 square to be kept in both, though no black pawn can capture there. The
  // histories differ, so only keys and boards are compared.
  EXPECT_EQ(set.GetZobristKey(), played.GetZobristKey());
  EXPECT_TRUE(static_cast<const BitBoardData&>(set) == static_cast<const BitBoardData&>(played));
}

TEST(Fen, PlacementWalk) {
  Position start;
  // A nine-square first group runs on into the next rank: this is the start placement.
  Position long_rank = FromFen("rnbqkbnrp/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // Nine pieces and seven more fill the same sixteen squares as two groups of eight, so a slash
  // doesn't move the walk to a new rank.
  EXPECT_TRUE(static_cast<const BitBoardData&>(long_rank) == static_cast<const BitBoardData&>(start));
  // A walk that ends early leaves the rest empty.
  Position short_walk = FromFen("4k3/8/8/8/8/8/8/4K");
  EXPECT_EQ(short_walk.GetAllPieces(), SquareBB[Sq("e8")] | SquareBB[Sq("e1")]);
  // What follows the 64th square is not read.
  Position trailing = FromFen("4k3/8/8/8/8/8/8/4K3/xyz w - - 0 1");
  EXPECT_EQ(trailing.GetAllPieces(), SquareBB[Sq("e8")] | SquareBB[Sq("e1")]);
}

TEST(Fen, OneStringForms) {
  Position empty = Played();
  // An empty string is accepted and gives the start placement with White to move, but without
  // castling rights, unlike a default-constructed position, which has all four.
  ASSERT_TRUE(empty.InitialiseFromFen(std::string_view("")));
  const Position start;
  EXPECT_TRUE(static_cast<const BitBoardData&>(empty) == static_cast<const BitBoardData&>(start));
  EXPECT_EQ(empty.CurrentTurn, WHITE);
  EXPECT_FALSE(empty.WhiteKingCastle || empty.WhiteQueenCastle || empty.BlackKingCastle || empty.BlackQueenCastle);

  Position withMoves;
  // In the one-string form, whatever follows the sixth field is ignored, whereas the field-list
  // form refuses a seventh.
  ASSERT_TRUE(withMoves.InitialiseFromFen(
      std::string_view("rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14 moves d4e6 f7e6")));
  // The knight is still on d4, so the moves after the counters were not played.
  EXPECT_EQ(withMoves.GetSquare(Sq("d4")), static_cast<unsigned>(WHITE_KNIGHT));
  EXPECT_EQ(withMoves.FiftyMoveCount, 7);
  EXPECT_EQ(withMoves.TurnCount, 14);

  Position partial;
  // Runs of spaces count as one separator. Missing fields take defaults: no rights, no en passant
  // square, a clock of 0 and a turn count of 1.
  ASSERT_TRUE(partial.InitialiseFromFen(std::string_view("  4k3/8/8/8/8/8/8/4K3   b ")));
  EXPECT_EQ(partial.CurrentTurn, BLACK);
  EXPECT_EQ(partial.FiftyMoveCount, 0);
  EXPECT_EQ(partial.TurnCount, 1);

  Position six;
  ASSERT_TRUE(six.InitialiseFromFen("4k3/8/8/8/8/8/8/4K3", "b", "-", "-", "3", "9"));
  EXPECT_EQ(six.TurnCount, 9);
}

// One try of a text on a position. For texts that must be refused the kind is 0 and is never
// looked at.
struct MoveTextCase {
  const char* fen;
  const char* text;
  bool made;
  unsigned kind;  // of the move made, read back from the history
};

TEST(MoveText, LegalMovesAreMadeWithTheirKind) {
  // The promotion letter may be in either case but must be present, known and the last character:
  // "e7e8Q" is made, while "e7e8", "e7e8x" and "e7e8qq" are not. Square letters must be lower
  // case. A right that is missing, a square that is attacked or a piece of the other side also
  // makes the text fail.
  const MoveTextCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true, KING_CASTLE},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true, QUEEN_CASTLE},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", true, KING_CASTLE},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", true, PAWN_DOUBLE_MOVE},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", true, QUIET},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true, EN_PASSANT},
      {"2n4k/3PP3/8/8/8/8/8/4K3 w - - 0 1", "e7e8Q", true, QUEEN_PROMOTION},
      {"2n4k/3PP3/8/8/8/8/8/4K3 w - - 0 1", "d7c8n", true, KNIGHT_PROMOTION_CAPTURE},
      {"2n4k/3PP3/8/8/8/8/8/4K3 w - - 0 1", "d7d8r", true, ROOK_PROMOTION},
      {"2n4k/3PP3/8/8/8/8/8/4K3 w - - 0 1", "d7c8B", true, BISHOP_PROMOTION_CAPTURE},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", true, CAPTURE},
      // Texts that name no legal move are not made.
      {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "e1g1", false, 0},
      {"2n4k/3PP3/8/8/8/8/8/4K3 w - - 0 1", "e7e8x", false, 0},
      {"2n4k/3PP3/8/8/8/8/8/4K3 w - - 0 1", "e7e8qq", false, 0},
      {"2n4k/3PP3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e7e5", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e5", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "d1d3", false, 0},
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1f1", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "i2i4", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e9e1", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", false, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "E2E4", false, 0},
  };
  for (const MoveTextCase& c : cases) {
    Position position = FromFen(c.fen);
    const State before(position);
    const bool made = position.ApplyMove(std::string_view(c.text));
    EXPECT_EQ(made, c.made) << c.fen << " " << c.text;
    if (!c.made) {
      // A refused text must not touch the key, the node count or any history.
      EXPECT_TRUE(State(position) == before) << c.fen << " " << c.text;
      continue;
    }
    // The history must hold exactly one entry before the comparison below, which includes history
    // depths.
    ASSERT_EQ(position.PreviousKeys.size(), 1u);
    EXPECT_EQ(position.NodeCount, 1u);
    EXPECT_EQ(position.GetZobristKey(), position.GenerateZobristKey());
    // Making the generator's move of that kind gives the same position.
    Position expected = FromFen(c.fen);
    const std::string_view text(c.text);
    // Only texts that were made get here, so both two-character squares exist. The given kind
    // supplies what the text doesn't say, such as castling or en passant, and a wrong kind in the
    // parsed move would leave a different state.
    expected.ApplyMove(Move(Sq(text.substr(0, 2)), Sq(text.substr(2, 2)), c.kind));
    EXPECT_TRUE(State(position) == State(expected)) << c.fen << " " << c.text;
  }
}

TEST(MoveText, ExtraCharactersAfterFourAreIgnored) {
  Position position;
  // This holds for moves that don't promote; after a promotion move a second letter makes the text
  // fail.
  EXPECT_TRUE(position.ApplyMove(std::string_view("e2e4extra")));
  EXPECT_EQ(position.EnPassantSquare, 20);
}

// Only the form of the first four characters is judged, without a position. So "a1a1" and "e7e8x"
// pass here although neither can be played.
TEST(MoveText, BeginsWithTwoSquaresOfTheBoard) {
  for (const char* text : {"e2e4", "a1h8", "h8a1", "e7e8q", "e7e8x", "e2e4extra", "a1a1"})
    EXPECT_TRUE(IsMoveText(text)) << text;
  // Each of the four characters just outside its range, and texts too short.
  for (const char* text : {"`2e4", "i2e4", "e0e4", "e9e4", "e2`4", "e2i4", "e2e0", "e2e9", "E2E4", "e2", "e2e", "",
                           "-", "foo", "1234", " e2e4"})
    EXPECT_FALSE(IsMoveText(text)) << text;
}

TEST(Print, StartPositionDiagram) {
  Position position;
  // Each square prints a space and then its letter, and an empty square's letter is itself a
  // space. An empty rank is therefore its digit followed by sixteen spaces, and trimming them
  // would break the match.
  EXPECT_EQ(CaptureStdout([&] { position.Print(); }),
            "\n"
            "  A B C D E F G H\n"
            "8 r n b q k b n r\n"
            "7 p p p p p p p p\n"
            "6                \n"
            "5                \n"
            "4                \n"
            "3                \n"
            "2 P P P P P P P P\n"
            "1 R N B Q K B N R\n");
}

TEST(SquareText, AlgebraicToPosAndPieceLetters) {
  EXPECT_EQ(AlgebraicToPos("-"), -1);
  EXPECT_EQ(AlgebraicToPos("a1"), 0);
  EXPECT_EQ(AlgebraicToPos("h1"), 7);
  // The file counts one and the rank eight: 4 + 2 * 8 = 20.
  EXPECT_EQ(AlgebraicToPos("e3"), 20);
  EXPECT_EQ(AlgebraicToPos("h8"), 63);
  // Text outside the board isn't clamped: file 8 and rank 8 give 72, past the last square, so a
  // caller has to check the range itself.
  EXPECT_EQ(AlgebraicToPos("i9"), 8 + 64);
  // A missing second character counts as 0, so the rank part becomes (0 - '1') * 8, which is -392.
  EXPECT_EQ(AlgebraicToPos("a"), -8 * '1');
  // The position in this string is the piece number: 0 to 5 in lower case, 6 to 11 in upper case
  // and 12 as the space.
  const char letters[] = "pnbrqkPNBRQK ";
  for (unsigned piece = 0; piece <= 12; ++piece) EXPECT_EQ(PieceToChar(piece), letters[piece]);
}

TEST(ParseLeadingInt, LikeTheStandardConversionWithoutThrowing) {
  // Leading white space and one sign are accepted, and reading stops at the first character that
  // isn't a digit. Range is judged by value and not by length: a long run of zeros before 42 is
  // fine, while twenty nines fail, a number too big even for 64 bits.
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12", true, 12},          {"12abc", true, 12},       {"  7", true, 7},
      {"\t-5x", true, -5},       {"+4", true, 4},           {"0", true, 0},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"000000000000000000042", true, 42},
      {"2147483648", false, 0},  {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},            {"abc", false, 0},         {"-", false, 0},
      {"+-5", false, 0},         {" ", false, 0},           {"x12", false, 0},
  };
  for (const Case& c : cases) {
    // The starting value is one that no row expects, so a write on failure would show. Callers can
    // rely on their variable keeping its old value when the result is false.
    std::int32_t value = 1234;
    EXPECT_EQ(ParseLeadingInt(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 1234) << c.text;
  }
}

}  // namespace

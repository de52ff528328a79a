/*
 * Checks that a position keeps its network in step with its board. Making a move fills the
 * position's Delta with the changed inputs and applies it to Net, and reverting pops the saved
 * accumulator. Setting up from FEN or moving from text leaves the saved stack empty instead.
 * Nearly every test judges the result against an accumulator recomputed from the board, over
 * hand-written moves, long games from text and random walks of makes and reverts.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/move_generation.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "network/init_network.h"
#include "network/input_index.h"
#include "tools/common/fen_text.h"

namespace {

class PositionNetworkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once before the suite's first test, so both initialisers have finished before any
    // Position is built here.
    ZobristInit();
    BBInit();
  }

  // The accumulator of the current board computed from scratch, on a network that
  // shares the position's weights.
  static std::array<std::int16_t, Network::HiddenCount> FromScratch(const Position& position) {
    // The recompute empties the saved stack, so it runs on a copy; on the position's own network
    // it would destroy the accumulators that later reverts need.
    Network net = position.Net;
    net.RecalculateIncremental(position.GetInputLayer());
    return net.Hidden.Accumulator;
  }

  static Position FromFen(const std::string& fen) {
    Position position;
    // The fatal ASSERT macros work only in functions returning void, so a rejected FEN is recorded
    // as a failure and the position is returned all the same.
    EXPECT_TRUE(position.InitialiseFromFen(std::string_view(fen))) << fen;
    return position;
  }
};

}  // namespace

TEST_F(PositionNetworkTest, InputLayerMarksEveryPieceOnItsSquare) {
  const Position position;  // the start position
  const Network::InputLayer inputs = position.GetInputLayer();
  int present = 0;
  for (const std::int16_t input : inputs) {
    ASSERT_TRUE(input == 0 || input == 256);
    present += input == 256;
  }
  EXPECT_EQ(present, 32);
  // An index is 64 times the piece's number plus the square, with a1 = 0, h1 = 7 and e2 = 12.
  // White pieces start at 0 and black ones at 384, so a black pawn on e7 is 384 + 52 = 436.
  EXPECT_EQ(inputs[12], 256);         // white pawn e2
  EXPECT_EQ(inputs[320 + 4], 256);    // white king e1
  EXPECT_EQ(inputs[192 + 7], 256);    // white rook h1
  EXPECT_EQ(inputs[384 + 52], 256);   // black pawn e7
  EXPECT_EQ(inputs[704 + 60], 256);   // black king e8
  EXPECT_EQ(inputs[640 + 59], 256);   // black queen d8
  EXPECT_EQ(inputs[28], 0);           // e4 empty
  EXPECT_EQ(NetworkInputIndex(WHITE_PAWN, 0), 0u);
  // The last piece on the last square gives 704 + 63 = 767, the highest index of the 768.
  EXPECT_EQ(NetworkInputIndex(BLACK_KING, 63), 767u);
}

TEST_F(PositionNetworkTest, MoveDeltasListTheChangedInputsInOrder) {
  struct Case {
    const char* name;
    const char* fen;
    Move move;
    std::vector<deltaEntry> expected;
  };
  // Entry order is part of what is checked. The moving piece leaves and arrives first, followed by
  // the castling rook or the captured piece, but a capturing promotion lists the captured piece
  // first. In en passant the captured pawn is not on the target square: white going 36 to 43
  // removes the pawn on 43 - 8 = 35, and black going 28 to 19 removes the one on 19 + 8 = 27.
  const Case cases[] = {
      {"e2e4", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Move(12, 28, PAWN_DOUBLE_MOVE),
       {{12, -1}, {28, 1}}},
      {"e7e5", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", Move(52, 36, PAWN_DOUBLE_MOVE),
       {{436, -1}, {420, 1}}},
      {"quiet knight", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Move(6, 21, QUIET),
       {{64 + 6, -1}, {64 + 21, 1}}},
      {"white O-O", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Move(4, 6, KING_CASTLE),
       {{320 + 4, -1}, {320 + 6, 1}, {192 + 7, -1}, {192 + 5, 1}}},
      {"white O-O-O", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Move(4, 2, QUEEN_CASTLE),
       {{320 + 4, -1}, {320 + 2, 1}, {192 + 0, -1}, {192 + 3, 1}}},
      {"black O-O", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Move(60, 62, KING_CASTLE),
       {{704 + 60, -1}, {704 + 62, 1}, {576 + 63, -1}, {576 + 61, 1}}},
      {"black O-O-O", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Move(60, 58, QUEEN_CASTLE),
       {{704 + 60, -1}, {704 + 58, 1}, {576 + 56, -1}, {576 + 59, 1}}},
      {"capture", "4k3/8/8/3p4/4N3/8/8/4K3 w - - 0 1", Move(28, 35, CAPTURE),
       {{64 + 28, -1}, {64 + 35, 1}, {384 + 35, -1}}},
      {"white en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", Move(36, 43, EN_PASSANT),
       {{36, -1}, {43, 1}, {384 + 35, -1}}},
      {"black en passant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", Move(28, 19, EN_PASSANT),
       {{384 + 28, -1}, {384 + 19, 1}, {27, -1}}},
      {"promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", Move(49, 57, KNIGHT_PROMOTION),
       {{49, -1}, {64 + 57, 1}}},
      {"capturing promotion", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", Move(49, 56, QUEEN_PROMOTION_CAPTURE),
       {{576 + 56, -1}, {49, -1}, {256 + 56, 1}}},
      {"black capturing promotion", "4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", Move(14, 7, ROOK_PROMOTION_CAPTURE),
       {{192 + 7, -1}, {384 + 14, -1}, {576 + 7, 1}}},
  };
  for (const Case& c : cases) {
    Position position = FromFen(c.fen);
    position.ApplyMove(c.move);
    // A fatal check, because the loop below indexes the entries by the expected size.
    ASSERT_EQ(position.Delta.Size, c.expected.size()) << c.name;
    for (std::size_t e = 0; e < c.expected.size(); ++e) {
      EXPECT_EQ(position.Delta.Entries[e].Index, c.expected[e].Index) << c.name << " entry " << e;
      EXPECT_EQ(position.Delta.Entries[e].Delta, c.expected[e].Delta) << c.name << " entry " << e;
    }
    EXPECT_EQ(position.Net.Hidden.Accumulator, FromScratch(position)) << c.name;
    // The set-up from FEN leaves the depth at 0, so one move made brings it to 1.
    EXPECT_EQ(position.Net.IncrementalDepth, 1u) << c.name;
  }
}

TEST_F(PositionNetworkTest, NullAndEmptyMovesPushWithoutChangingTheAccumulator) {
  Position position;
  const auto start = position.Net.Hidden.Accumulator;
  position.ApplyNullMove();
  EXPECT_EQ(position.Delta.Size, 0u);
  EXPECT_EQ(position.Net.IncrementalDepth, 1u);
  EXPECT_EQ(position.Net.Hidden.Accumulator, start);
  // A default-constructed move changes no input but still takes a place on the stack, so it needs
  // its own revert.
  position.ApplyMove(Move());
  EXPECT_EQ(position.Delta.Size, 0u);
  EXPECT_EQ(position.Net.IncrementalDepth, 2u);
  EXPECT_EQ(position.Net.Hidden.Accumulator, start);
  // Reverts run in reverse order and each matches its kind: RevertMove for the empty move,
  // RevertNullMove for the null move.
  position.RevertMove();
  position.RevertNullMove();
  EXPECT_EQ(position.Net.IncrementalDepth, 0u);
  EXPECT_EQ(position.Net.Hidden.Accumulator, start);
}

TEST_F(PositionNetworkTest, SetUpsRecomputeAndEmptyTheSavedStack) {
  Position position;
  // The text form recomputes and leaves nothing to revert on the stack, unlike the form taking a
  // Move, which pushes one accumulator.
  ASSERT_TRUE(position.ApplyMove(std::string_view("e2e4")));
  EXPECT_EQ(position.Net.IncrementalDepth, 0u) << "a move from text leaves the saved stack empty";
  EXPECT_EQ(position.Net.Hidden.Accumulator, FromScratch(position));

  const Position sameFromFen = FromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  // Reaching a position by a move or by its FEN must give the same accumulator and the same
  // evaluation.
  EXPECT_EQ(position.Net.Hidden.Accumulator, sameFromFen.Net.Hidden.Accumulator);
  EXPECT_EQ(position.GetEvaluation(), sameFromFen.GetEvaluation());

  // Puts one accumulator on the stack, so that the set-up below has something to empty.
  position.ApplyNullMove();
  ASSERT_TRUE(position.InitialiseFromFen(std::string_view("4k3/8/8/8/8/8/8/4K2R w K - 0 1")));
  EXPECT_EQ(position.Net.IncrementalDepth, 0u);
  EXPECT_EQ(position.Net.Hidden.Accumulator, FromScratch(position));
}

// Games of random moves far longer than the saved stack, made from text as the
// "position" command makes them: after every move the stack is empty and the
// accumulator exact, and at the end the network is that of a fresh set-up of the same
// position, with a whole search's depth of moves still to be made on top.
TEST_F(PositionNetworkTest, LongMoveListsFromTextEqualAFreshSetUp) {
  // Four times the 100 saved accumulators, so a text move that left its accumulator on the stack
  // would run past the limit.
  constexpr std::size_t kPlies = 400;
  std::mt19937 rng(7);
  int games = 0;
  std::array<int, 16> kindsSeen{};
  while (games < 3) {
    Position position;
    std::size_t made = 0;
    for (; made < kPlies; ++made) {
      MoveList moves;
      LegalMoves(position, moves);
      if (moves.empty()) break;
      const Move move = moves[rng() % moves.size()];
      std::string text;
      move.Print(text);
      ASSERT_TRUE(position.ApplyMove(std::string_view(text))) << text;
      // Counts by move flag, which must stay below 16 to fit the array. Games that end early are
      // counted here too, though not in games.
      ++kindsSeen[move.GetFlag()];
      ASSERT_EQ(position.Net.IncrementalDepth, 0u) << "ply " << made;
      ASSERT_EQ(position.Net.Hidden.Accumulator, FromScratch(position)) << "ply " << made;
    }
    // The generator carries on from where it stands, so the next attempt draws different moves.
    if (made < kPlies) continue;  // the game ended early: another one
    ++games;
    ASSERT_EQ(position.PreviousKeys.size(), kPlies);

    const std::string fen = FenText(position, position.TurnCount);
    const Position fresh = FromFen(fen);
    EXPECT_EQ(position.GetZobristKey(), fresh.GetZobristKey()) << fen;
    EXPECT_EQ(position.Net.Hidden.Accumulator, fresh.Net.Hidden.Accumulator) << fen;
    // Compares the stored accumulators as well as the depth, so stale values left in the saved
    // stack would also fail.
    EXPECT_EQ(position.Net.SavedAccumulators, fresh.Net.SavedAccumulators) << fen;
    EXPECT_EQ(position.Net.IncrementalDepth, fresh.Net.IncrementalDepth) << fen;
    EXPECT_EQ(position.GetEvaluation(), fresh.GetEvaluation()) << fen;

    std::size_t deep = 0;
    // The list outlives each round, so it is cleared before LegalMoves fills it again.
    for (MoveList moves; deep < Network::SavedCapacity; ++deep, moves.clear()) {
      LegalMoves(position, moves);
      // Leaving here skips the increment, so deep is exactly the number of moves made and the loop
      // below reverts no more than that.
      if (moves.empty()) break;
      position.ApplyMove(moves[rng() % moves.size()]);
    }
    for (; deep > 0; --deep) position.RevertMove();
    EXPECT_EQ(position.Net.Hidden.Accumulator, fresh.Net.Hidden.Accumulator) << fen;
    EXPECT_EQ(position.Net.IncrementalDepth, 0u) << fen;
  }
  EXPECT_GT(kindsSeen[CAPTURE], 0);
  EXPECT_GT(kindsSeen[PAWN_DOUBLE_MOVE], 0);
}

TEST_F(PositionNetworkTest, CopiesShareTheWeightsAndOwnTheirAccumulators) {
  Position original;
  const Position copy = original;
  const Position separate;
  // Equal addresses mean that the weights are one shared object and not equal copies.
  EXPECT_EQ(copy.Net.Hidden.Neurons.get(), original.Net.Hidden.Neurons.get());
  EXPECT_EQ(copy.Net.Hidden.TransposedWeights.get(), original.Net.Hidden.TransposedWeights.get());
  // Separately built positions share the one parsed network too.
  EXPECT_EQ(separate.Net.Hidden.Neurons.get(), original.Net.Hidden.Neurons.get());

  // Only the original moves. The copy must keep the start accumulator, and the separately built
  // position supplies that value for comparison.
  original.ApplyMove(Move(12, 28, PAWN_DOUBLE_MOVE));
  EXPECT_EQ(copy.Net.IncrementalDepth, 0u);
  EXPECT_EQ(copy.Net.Hidden.Accumulator, separate.Net.Hidden.Accumulator);
  EXPECT_NE(original.Net.Hidden.Accumulator, copy.Net.Hidden.Accumulator);
}

// Random walks of makes and unmakes, up to the 100-move limit, biased toward the
// rarer move kinds; after every step the accumulator equals the recompute of the
// board and the saved stack holds one entry per move still made.
TEST_F(PositionNetworkTest, IncrementalAccumulatorEqualsFromScratchAlongRandomGames) {
  // Between them these positions offer castling on both wings, en passant, and pawns of both
  // colours one step from promotion with pieces to capture beside them. The counts at the end fail
  // if a change here loses one of the move kinds.
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/1P4P1/8/3pP3/4pP2/8/1p4p1/R3K2R w KQkq d6 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r1r1r2k/1P1P1P2/8/8/8/8/1p1p1p2/R1R1R2K w - - 0 1",
  };
  std::mt19937 rng(2024);
  std::array<int, 16> kindsSeen{};
  int nullMoves = 0;
  int fullStacks = 0;
  for (const char* fen : fens) {
    Position position = FromFen(fen);
    const auto start = position.Net.Hidden.Accumulator;
    std::vector<bool> wasNull;  // one per move still made
    // Needs at least one move still made, since back() and pop_back() are undefined on an empty
    // vector; both callers check first. The flag picks the revert that matches how the move was
    // made.
    const auto takeBack = [&] {
      if (wasNull.back()) {
        position.RevertNullMove();
      } else {
        position.RevertMove();
      }
      wasNull.pop_back();
    };
    for (int step = 0; step < 3000; ++step) {
      MoveList moves;
      LegalMoves(position, moves);
      // Becomes false at 100 moves made, because one more push would end the process with the
      // network's error.
      const bool canMake = wasNull.size() < Network::SavedCapacity && !moves.empty();
      // With no way forward the walk must step back; otherwise a coin toss decides, so it drifts
      // both ways instead of only going deeper.
      const bool unmake = !wasNull.empty() && (!canMake || rng() % 2 == 0);
      if (unmake) {
        takeBack();
      } else if (!IsInCheck(position) && rng() % 12 == 0) {
        // A full stack cannot get here: canMake is then false and wasNull is not empty, so unmake
        // was true. A side in check may not pass, hence the test above.
        position.ApplyNullMove();
        wasNull.push_back(true);
        ++nullMoves;
      } else if (canMake) {
        // Prefer a special move half the time, so that every kind comes up.
        std::vector<Move> special;
        for (const Move candidate : moves) {
          if (candidate.GetFlag() >= KING_CASTLE && candidate.GetFlag() != CAPTURE) special.push_back(candidate);
        }
        // The other half of the draws takes from all moves, special ones included. With 2 special
        // moves among 40, one of them comes up with a chance of 1/2 + 1/2 * 2/40, or 52.5%. With
        // none, the first test fails and the full list is used.
        const Move move = !special.empty() && rng() % 2 == 0 ? special[rng() % special.size()]
                                                             : moves[rng() % moves.size()];
        position.ApplyMove(move);
        ++kindsSeen[move.GetFlag()];
        wasNull.push_back(false);
        // Make passes the pieces it found; the public form reads them off the boards.
        const deltaArray made = position.Delta;
        // Called with the move already on the board; it must still list the same entries in the
        // same order.
        const deltaArray& read = position.CalculateMoveDelta(move);
        ASSERT_EQ(read.Size, made.Size) << fen << " step " << step;
        for (std::size_t e = 0; e < made.Size; ++e) {
          ASSERT_EQ(read.Entries[e].Index, made.Entries[e].Index) << fen << " step " << step;
          ASSERT_EQ(read.Entries[e].Delta, made.Entries[e].Delta) << fen << " step " << step;
        }
      } else {
        continue;  // no move, nothing to take back
      }
      // Makes, null moves and reverts all reach this check, so the depth and wasNull must agree
      // whichever branch ran.
      ASSERT_EQ(position.Net.IncrementalDepth, wasNull.size()) << fen << " step " << step;
      ASSERT_EQ(position.Net.Hidden.Accumulator, FromScratch(position)) << fen << " step " << step;
    }
    // Then as deep as the stack goes (unless the game ends first), and all the way back.
    for (MoveList moves; wasNull.size() < Network::SavedCapacity; moves.clear()) {
      LegalMoves(position, moves);
      if (moves.empty()) break;
      position.ApplyMove(moves[rng() % moves.size()]);
      wasNull.push_back(false);
      ASSERT_EQ(position.Net.Hidden.Accumulator, FromScratch(position)) << fen << " depth " << wasNull.size();
    }
    // Adds 1 only if this position reached 100 moves; a game that ended earlier adds 0.
    fullStacks += wasNull.size() == Network::SavedCapacity;
    // Unwinds the moves left from the random walk as well as those just added, checking the
    // accumulator at every depth down to the starting position.
    while (!wasNull.empty()) {
      takeBack();
      ASSERT_EQ(position.Net.Hidden.Accumulator, FromScratch(position)) << fen << " depth " << wasNull.size();
    }
    EXPECT_EQ(position.Net.IncrementalDepth, 0u);
    EXPECT_EQ(position.Net.Hidden.Accumulator, start) << fen;
  }
  for (const unsigned kind : {QUIET, PAWN_DOUBLE_MOVE, KING_CASTLE, QUEEN_CASTLE, CAPTURE, EN_PASSANT, KNIGHT_PROMOTION,
                              BISHOP_PROMOTION, ROOK_PROMOTION, QUEEN_PROMOTION, KNIGHT_PROMOTION_CAPTURE,
                              BISHOP_PROMOTION_CAPTURE, ROOK_PROMOTION_CAPTURE, QUEEN_PROMOTION_CAPTURE}) {
    // Guards the test's own coverage: a changed seed or position list that never produced, say, a
    // bishop promotion would otherwise pass without testing it.
    EXPECT_GT(kindsSeen[kind], 0) << "move kind " << kind << " never made";
  }
  EXPECT_GT(nullMoves, 0);
  // At least one of the positions must have filled the whole stack, or the limit itself went
  // untested.
  EXPECT_GT(fullStacks, 0);
}

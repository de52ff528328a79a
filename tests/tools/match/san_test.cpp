#include "tools/match/san.h"

#include <gtest/gtest.h>

#include "match_test_support.h"
#include "tools/match/uci_move.h"

namespace {

struct SanCase {
  const char* Fen;
  const char* Move;
  const char* San;
};

constexpr SanCase kSanCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
    // Disambiguation by file, by rank, and by both.
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "f1d2", "Nfd2"},
    {"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "g1f3", "N1f3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
    // A pinned knight cannot go to f3, so the other needs no disambiguation.
    {"4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1", "g1f3", "Nf3"},
    // Two rooks, but only one reaches the target.
    {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "a1b1", "Rb1"},
    // Captures: pawn, piece, king, en passant.
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", "Rxd5"},
    {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", "Kxd2"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", "exd3"},
    // Promotions, with capture and check.
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", "axb8=Q+"},
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "axb8=N"},
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r", "a8=R"},
    {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1q", "a1=Q+"},
    {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1b", "a1=B"},
    // Castling, with check too.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    // Check and mate.
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+"},
    {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#"},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"},
    {"4k3/8/8/8/8/8/5PPP/r3K3 w - - 0 1", "e1e2", "Ke2"},
};

TEST(San, TableOfMoves) {
  for (const SanCase& c : kSanCases) {
    const Position position = FromFen(c.Fen);
    const std::optional<Move> move = FindUciMove(position, c.Move);
    ASSERT_TRUE(move.has_value()) << c.Fen << " " << c.Move;
    EXPECT_EQ(MoveToSan(position, *move), c.San) << c.Fen << " " << c.Move;
  }
}

// The game loop writes the text in two steps around its own make.
TEST(San, SuffixFromThePositionAfter) {
  Position position = FromFen("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
  const std::optional<Move> move = FindUciMove(position, "a1a8");
  ASSERT_TRUE(move.has_value());
  EXPECT_EQ(SanWithoutCheck(position, *move), "Ra8");
  EXPECT_EQ(CheckSuffix(position), "");
  ASSERT_TRUE(position.ApplyMove(std::string_view("a1a8")));
  EXPECT_EQ(CheckSuffix(position), "#");
}

}  // namespace

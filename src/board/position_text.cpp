/*
 * Turns text into board state and back: FEN fields become a position, a coordinate text becomes a
 * move on it, and the board becomes a diagram. FEN input is split into words, parsed into local
 * boards and parameters, tested and corrected, and only then copied into the position, after which
 * the key and the network state are rebuilt from it. A text move is matched against the generated
 * legal moves before the ordinary make runs.
 */
#include <cctype>
#include <string>

#include "board/attacks.h"
#include "board/move_generation.h"
#include "board/number_parse.h"
#include "board/output.h"
#include "board/position.h"
#include "board/position_network_hooks.h"

namespace {

// The index of a letter is its piece number, so one string serves both reading and printing: 'p'
// is 0 and 'P' is 6.
constexpr const char* kPieceLetters = "pnbrqkPNBRQK";

// The casts to unsigned char matter because std::isspace is undefined for negative values, which a
// plain char can hold.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// The board code expects exactly one king a side, no pawn on a back rank and the side
// that has just moved not in check.
bool IsPlayable(const BitBoardData& boards, bool sideToMove) {
  // This test comes first because GetKing below takes the lowest set bit of the king's board and
  // needs one to be there.
  if (GetBitCount(boards.Boards[WHITE_KING]) != 1 || GetBitCount(boards.Boards[BLACK_KING]) != 1) return false;
  if ((boards.Boards[WHITE_PAWN] | boards.Boards[BLACK_PAWN]) & (RankBB[0] | RankBB[7])) return false;
  const bool waiting = !sideToMove;
  return !IsSquareThreatened(boards, boards.GetKing(waiting), waiting);
}

// Castling rights need the king and the rook on their home squares; an en passant square
// needs the pawn that has just passed it, with the square and the one it came from empty.
void DropImpossibleRights(const BitBoardData& boards, BoardParamiterData& params) {
  // A right that fails its test is cleared, not treated as an error, so the FEN still loads.
  auto at = [&](unsigned piece, unsigned square) { return (boards.Boards[piece] & SquareBB[square]) != 0; };
  params.WhiteKingCastle = params.WhiteKingCastle && at(WHITE_KING, 4) && at(WHITE_ROOK, 7);
  params.WhiteQueenCastle = params.WhiteQueenCastle && at(WHITE_KING, 4) && at(WHITE_ROOK, 0);
  params.BlackKingCastle = params.BlackKingCastle && at(BLACK_KING, 60) && at(BLACK_ROOK, 63);
  params.BlackQueenCastle = params.BlackQueenCastle && at(BLACK_KING, 60) && at(BLACK_ROOK, 56);

  const std::int32_t ep = params.EnPassantSquare;
  bool keep = false;
  if (static_cast<std::uint32_t>(ep) <= 63) {
    const unsigned square = static_cast<unsigned>(ep);
    const bool white = params.CurrentTurn == WHITE;
    // With White to move and e6 (44), the pawn must stand on e5 (36) and e7 (52) must be empty.
    // Whether a pawn can actually capture there is not tested.
    if (GetRank(square) == (white ? 5u : 2u)) {
      const unsigned passedPawn = white ? square - 8 : square + 8;
      const unsigned origin = white ? square + 8 : square - 8;
      keep = boards.IsEmpty(square) && boards.IsEmpty(origin) && at(white ? BLACK_PAWN : WHITE_PAWN, passedPawn);
    }
  }
  // This has to happen before the key is generated, since any square from 0 to 63 left here would
  // add an en passant key.
  if (!keep) params.EnPassantSquare = -1;
}

}  // namespace

std::int32_t AlgebraicToPos(std::string_view text) {
  // Texts shorter than two characters read the missing ones as 0, which gives a negative number:
  // an empty text yields -97 - 392 = -489.
  if (text == "-") return -1;
  const int file = text.empty() ? 0 : static_cast<signed char>(text[0]);
  const int rank = text.size() < 2 ? 0 : static_cast<signed char>(text[1]);
  return (file - 'a') + 8 * (rank - '1');
}

bool IsMoveText(std::string_view text) {
  const auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
  const auto isRank = [](char c) { return c >= '1' && c <= '8'; };
  return text.size() >= 4 && isFile(text[0]) && isRank(text[1]) && isFile(text[2]) && isRank(text[3]);
}

char PieceToChar(unsigned piece) { return piece < N_PIECES ? kPieceLetters[piece] : ' '; }

bool BitBoard::InitialiseBoardFromFen(const std::vector<std::string>& fields, BitBoardData& boards) {
  BitBoardData read;
  unsigned n = 0;
  for (const char c : fields[0]) {
    // Characters after the 64th square are not read, and a placement that ends early leaves the
    // remaining squares empty.
    if (n >= 64) break;
    if (c == '/') continue;
    if (c >= '1' && c <= '8') {
      n += static_cast<unsigned>(c - '0');
      continue;
    }
    // The search covers exactly twelve characters, so the string's terminator never matches; '0'
    // and '9' also end up here and are refused.
    const char* letter = std::char_traits<char>::find(kPieceLetters, N_PIECES, c);
    if (!letter) return false;
    // FEN runs from a8 to h1 while squares count from a1: n = 0 gives 56 (a8) and n = 63 gives 7
    // (h1).
    read.Boards[letter - kPieceLetters] |= SquareBB[(7 - n / 8) * 8 + n % 8];
    ++n;
  }
  boards = read;
  return true;
}

bool BoardParamiters::InitialiseParamitersFromFen(const std::vector<std::string>& fields,
                                                  BoardParamiterData& params) {
  BoardParamiterData read;
  read.CaptureSquare = -1;
  // Any side field other than "b" means White to move.
  read.CurrentTurn = fields[1] != "b";
  for (const char c : fields[2]) {
    if (c == 'K') read.WhiteKingCastle = true;
    if (c == 'Q') read.WhiteQueenCastle = true;
    if (c == 'k') read.BlackKingCastle = true;
    if (c == 'q') read.BlackQueenCastle = true;
  }
  read.EnPassantSquare = AlgebraicToPos(fields[3]);
  if (!ParseLeadingInt(fields[4], read.FiftyMoveCount)) return false;
  if (!ParseLeadingInt(fields[5], read.TurnCount)) return false;
  params = read;
  return true;
}

bool Position::InitialiseFromFen(const std::vector<std::string>& fields) {
  if (fields.size() != 6) return false;
  BitBoardData boards;
  BoardParamiterData params;
  if (!InitialiseBoardFromFen(fields, boards)) return false;
  if (!InitialiseParamitersFromFen(fields, params)) return false;
  if (!IsPlayable(boards, params.CurrentTurn)) return false;
  DropImpossibleRights(boards, params);

  // Resetting comes before the copy because it blanks the current boards as well as their history.
  ResetBoard();
  static_cast<BitBoardData&>(*this) = boards;
  InitParamiters();
  static_cast<BoardParamiterData&>(*this) = params;
  PreviousKeys.clear();
  // Needs both the boards and the parameters in place, as the side, castling and en passant keys
  // come from the latter.
  ZobristKey = GenerateZobristKey();
  NetRecalculate();
  NodeCount = 0;
  TbHits = 0;
  return true;
}

bool Position::InitialiseFromFen(std::string placement, std::string side, std::string castling,
                                 std::string enPassant, std::string halfMove, std::string fullMove) {
  return InitialiseFromFen(std::vector<std::string>{std::move(placement), std::move(side), std::move(castling),
                                                    std::move(enPassant), std::move(halfMove), std::move(fullMove)});
}

bool Position::InitialiseFromFen(std::string_view fen) {
  // Words overwrite these from the left, so a text with only a placement and a side has no
  // castling rights and counters 0 and 1.
  std::vector<std::string> fields = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "-", "-", "0", "1"};
  const std::vector<std::string> words = SplitWords(fen);
  for (std::size_t k = 0; k < words.size() && k < fields.size(); ++k) fields[k] = words[k];
  return InitialiseFromFen(fields);
}

void Position::StartingPosition() {
  // Going through the FEN path also rebuilds the key and network state and zeroes the node
  // counters.
  InitialiseFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-", "0", "1");
}

bool Position::ApplyMove(std::string_view text) {
  if (!IsMoveText(text)) return false;
  const unsigned from = static_cast<unsigned>(text[0] - 'a') + 8 * static_cast<unsigned>(text[1] - '1');
  const unsigned to = static_cast<unsigned>(text[2] - 'a') + 8 * static_cast<unsigned>(text[3] - '1');

  const unsigned moved = GetSquare(from);
  const bool pawn = moved == WHITE_PAWN || moved == BLACK_PAWN;
  // Later tests override earlier ones. En passant starts as QUIET here, its target square being
  // empty, and is corrected below.
  unsigned kind = IsOccupied(to) ? CAPTURE : QUIET;
  if (AbsRankDiff(from, to) == 2 && pawn) kind = PAWN_DOUBLE_MOVE;
  if (static_cast<std::int32_t>(to) == EnPassantSquare && pawn) kind = EN_PASSANT;
  if (from == 4 && moved == WHITE_KING && to == 6) kind = KING_CASTLE;
  if (from == 4 && moved == WHITE_KING && to == 2) kind = QUEEN_CASTLE;
  if (from == 60 && moved == BLACK_KING && to == 62) kind = KING_CASTLE;
  if (from == 60 && moved == BLACK_KING && to == 58) kind = QUEEN_CASTLE;
  // A fifth character outside the four letters leaves the kind as it was, so "e2e4x" reads as
  // e2e4.
  if (text.size() == 5) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[4])));
    // The order must match ApplySpecialMove, which recovers the piece type as (kind & 3) + 1;
    // captures use the same order four places higher.
    const char* promotions = "nbrq";
    for (unsigned i = 0; i < 4; ++i)
      if (letter == promotions[i]) kind = KNIGHT_PROMOTION + i + (IsOccupied(to) ? 4 : 0);
  }
  const Move move(from, to, kind);

  // Only a legal move is made: anything else would break the board's invariants.
  MoveList legal;
  LegalMoves(*this, legal);
  bool found = false;
  for (const Move candidate : legal) found = found || candidate == move;
  if (!found) return false;

  ApplyMove(move);
  // With the saved stack emptied, RevertMove has no earlier accumulator to return to for this
  // move.
  NetForgetSaved();
  return true;
}

void Position::Print() const {
  std::string text = "\n  A B C D E F G H";
  // The rank is signed so that the loop can end at -1 after printing rank 1 last.
  for (int rank = 7; rank >= 0; --rank) {
    text += '\n';
    text += static_cast<char>('1' + rank);
    for (unsigned file = 0; file < 8; ++file) {
      text += ' ';
      text += PieceToChar(GetSquare(static_cast<unsigned>(rank) * 8 + file));
    }
  }
  text += '\n';
  WriteLines(text);
}

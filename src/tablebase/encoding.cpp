/*
 * Turns the placement of a position's pieces into a number that selects one value of a stream.
 * init_index_tables must run first, since the pawn factors and the combination ranks are read from
 * its arrays. init_enc_info then checks a stream's piece codes and gives each group of places a
 * factor; encode ranks each group among its possible squares, multiplies by that factor and sums.
 * For tables with pawns, leading_pawn has to put the lead pawn at place 0 before encode runs.
 */
#include "tablebase/encoding.h"

#include "tablebase/probe_position.h"

namespace tablebase {

// Binomial[k][n] is C(n, k), with k as the first index: Binomial[2][5] is 10.
std::uint64_t Binomial[7][64];
// Indexed by the number of lead pawns besides the one at place 0, then by that pawn's Flap value;
// the sums restart at 0 on each file.
std::uint64_t PawnIdx[6][24];
std::uint64_t PawnFactorFile[6][4];

namespace {

// The division is exact because it comes last. With k up to 7 and n up to 64 the product stays
// within 2^42.
std::uint64_t choose(std::uint64_t n, std::uint64_t k) {
  std::uint64_t num = 1, den = 1;
  for (std::uint64_t i = 0; i < k; i++) {
    num *= n - i;  // a factor 0 makes C(n, k) 0 for n < k
    den *= i + 1;
    // Leaves at i == n, before n - i could wrap around in the next round.
    if (n < i + 1) return 0;
  }
  return num / den;
}

// Index of the material-key factor for a piece type (1 pawn .. 5 queen).
constexpr int key_column(int type) { return 5 - type; }

// The piece codes of one stream must name exactly the table's material (the
// key of the codes is the table's key), each piece kind in one run of places
// so that filling the places from a position writes each place once, the
// first group unique pieces (piece encoding) or the leading pawns (file
// encoding).
bool piece_codes_fit(const EncInfo* ei, const BaseEntry* be, int encoding) {
  const int n = be->pieceCount;
  // The key is a sum, so the order of the codes does not matter. Kings add nothing to it and are
  // counted apart, as codes 6 and 14.
  std::uint64_t key = 0;
  int count[16] = {};
  for (int i = 0; i < n; i++) {
    const int code = ei->pieceCodes[i], type = code & 7;
    if (type < 1 || type > 6) return false;
    count[code]++;
    if (type != 6) key += material_key_factors[code >> 3][key_column(type)];
  }
  if (key != be->key || count[6] != 1 || count[14] != 1) return false;
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && ei->pieceCodes[i + run] == ei->pieceCodes[i]) run++;
    // A kind split over two runs has a run shorter than its count: in Q K Q the first run is 1 but
    // the count is 2.
    if (run != count[ei->pieceCodes[i]]) return false;
    i += run;
  }
  if (encoding == PIECE_ENC) {
    const int first = be->kkEncoding ? 2 : 3;
    for (int i = 0; i < first; i++)
      if (count[ei->pieceCodes[i]] != 1) return false;
    return !be->kkEncoding || ((ei->pieceCodes[0] & 7) == 6 && (ei->pieceCodes[1] & 7) == 6);
  }
  const int lead = ei->pieceCodes[0];
  if ((lead & 7) != 1 || count[lead] != be->pawnCounts[0]) return false;
  if (be->pawnCounts[1] > 0) {
    const int other = ei->pieceCodes[be->pawnCounts[0]];
    if ((other & 7) != 1 || other == lead || count[other] != be->pawnCounts[1]) return false;
  }
  return true;
}

// Ascending order is what gives a group of like pieces a single rank, whichever of them was listed
// first.
void sort_squares(int* squares, int begin, int end) {
  for (int i = begin + 1; i < end; i++)
    for (int j = i; j > begin && squares[j - 1] > squares[j]; j--) {
      const int x = squares[j];
      squares[j] = squares[j - 1];
      squares[j - 1] = x;
    }
}

// Places before k whose square is below s.
int skips(const int* squares, int k, int s) {
  int n = 0;
  for (int j = 0; j < k; j++) n += squares[j] < s;
  return n;
}

}  // namespace

void init_index_tables() {
  for (int k = 0; k < 7; k++)
    for (int n = 0; n < 64; n++) Binomial[k][n] = choose(std::uint64_t(n), std::uint64_t(k));
  for (int m = 0; m < 6; m++) {
    std::uint64_t s = 0;
    for (int j = 0; j < 24; j++) {
      PawnIdx[m][j] = s;
      // Counts the ways to put the m other lead pawns on squares of lower PawnTwist. For m = 1 the
      // a-file gives 47 + 45 + 43 + 41 + 39 + 37 = 252, which becomes PawnFactorFile[1][0].
      s += Binomial[m][PawnTwist[8 * (1 + j % 6) + j / 6]];
      if (j % 6 == 5) {
        PawnFactorFile[m][j / 6] = s;
        s = 0;
      }
    }
  }
}

std::uint64_t init_enc_info(EncInfo* ei, const BaseEntry* be, const std::uint8_t* record, int shift, int t,
                            int encoding) {
  // With pawns on both sides a second order byte precedes the codes, which moves them one byte on.
  const bool morePawns = encoding == FILE_ENC && be->pawnCounts[1] > 0;
  const int n = be->pieceCount;
  for (int i = 0; i < 7; i++) {
    ei->pieceCodes[i] = i < n ? std::uint8_t((record[i + 1 + morePawns] >> shift) & 15) : 0;
    ei->groupSizes[i] = 0;
    ei->factors[i] = 0;
  }
  // Stays 0 on each refusal below, so probe_table rejects any index into such a stream.
  ei->indexCount = 0;
  if (!piece_codes_fit(ei, be, encoding)) return 0;

  const int order = (record[0] >> shift) & 15;
  const int order2 = morePawns ? (record[1] >> shift) & 15 : 15;
  if (morePawns && order == order2) return 0;

  // A group's size is stored at the group's first place; the other places keep 0.
  int k = ei->groupSizes[0] = encoding == FILE_ENC ? be->pawnCounts[0] : be->kkEncoding ? 2 : 3;
  if (morePawns) {
    ei->groupSizes[k] = be->pawnCounts[1];
    k += ei->groupSizes[k];
  }
  for (int i = k; i < n;) {
    int j = i + 1;
    while (j < n && ei->pieceCodes[j] == ei->pieceCodes[i]) j++;
    ei->groupSizes[i] = std::uint8_t(j - i);
    i = j;
  }

  int freeSquares = 64 - k;
  std::uint64_t f = 1;
  bool orderTaken = false, order2Taken = !morePawns;
  // Mixed radix: a group's factor is the product of the sizes of the groups before it. Two kings
  // and two queens with kkEncoding and order 0 give factors[0] = 1 and factors[2] = 462, and 462 *
  // C(62, 2) = 873642 indices. The loop may run one step past the last group when an order names
  // that step.
  for (int i = 0; k < n || i == order || i == order2; i++) {
    if (i == order) {
      ei->factors[0] = f;
      f *= encoding == FILE_ENC ? PawnFactorFile[ei->groupSizes[0] - 1][t] : be->kkEncoding ? 462 : 31332;
      orderTaken = true;
    } else if (i == order2) {
      ei->factors[ei->groupSizes[0]] = f;
      // Pawns have 48 squares, less those of the lead pawns. freeSquares has already left out both
      // pawn groups.
      f *= choose(48 - ei->groupSizes[0], ei->groupSizes[ei->groupSizes[0]]);
      order2Taken = true;
    } else {
      ei->factors[k] = f;
      f *= choose(std::uint64_t(freeSquares), ei->groupSizes[k]);
      freeSquares -= ei->groupSizes[k];
      k += ei->groupSizes[k];
    }
  }
  // A step number the loop never reaches would leave a factor unset.
  if (!orderTaken || !order2Taken) return 0;
  ei->indexCount = f;
  return f;
}

int leading_pawn(int* squares, const BaseEntry* be, int /*encoding*/) {
  // The smallest Flap wins: nearest the edge file, then the lowest rank. On a tie such as a2 and
  // h2 either choice works, as encode mirrors the board to the same placement.
  for (int i = 1; i < be->pawnCounts[0]; i++)
    if (Flap[squares[0]] > Flap[squares[i]]) {
      const int x = squares[0];
      squares[0] = squares[i];
      squares[i] = x;
    }
  return FileToFile[squares[0] & 7];
}

std::uint64_t encode(int* squares, const EncInfo* ei, const BaseEntry* be, int encoding) {
  const int n = be->pieceCount;
  if (squares[0] & 4)
    for (int i = 0; i < n; i++) squares[i] ^= 7;

  std::uint64_t idx;
  int k;
  if (encoding == PIECE_ENC) {
    if (squares[0] & 0x20)
      for (int i = 0; i < n; i++) squares[i] ^= 0x38;
    // The first piece off the a1-h8 diagonal decides. The board is flipped only if that piece is
    // above the diagonal and in the lead group.
    for (int i = 0; i < n; i++) {
      if (!OffDiag[squares[i]]) continue;
      if (OffDiag[squares[i]] > 0 && i < (be->kkEncoding ? 2 : 3))
        for (int j = 0; j < n; j++) squares[j] = FlipDiag[squares[j]];
      break;
    }
    if (be->kkEncoding) {
      const int kk = KKIdx[Triangle[squares[0]]][squares[1]];
      if (kk < 0) return NO_INDEX;
      idx = std::uint64_t(kk);
      k = 2;
    } else {
      // s1 and s2 close the gaps left by earlier pieces, so p1 has 63 values and p2 has 62 (63 *
      // 62 = 3906). The cases follow one another without gaps: 6 * 3906 = 23436, + 4 * 1736 =
      // 30380, + 4 * 196 = 31164, + 4 * 42 = 31332.
      const int p0 = squares[0], p1 = squares[1], p2 = squares[2];
      const int s1 = p1 > p0;
      const int s2 = (p2 > p0) + (p2 > p1);
      if (OffDiag[p0])
        idx = std::uint64_t(Triangle[p0] * 3906 + (p1 - s1) * 62 + (p2 - s2));
      else if (OffDiag[p1])
        idx = std::uint64_t(23436 + Diag[p0] * 1736 + Lower[p1] * 62 + (p2 - s2));
      else if (OffDiag[p2])
        idx = std::uint64_t(30380 + Diag[p0] * 196 + (Diag[p1] - s1) * 28 + Lower[p2]);
      else
        idx = std::uint64_t(31164 + Diag[p0] * 42 + (Diag[p1] - s1) * 6 + (Diag[p2] - s2));
      k = 3;
    }
    idx *= ei->factors[0];
  } else {
    const int m = be->pawnCounts[0];
    for (int i = 1; i < m; i++)
      for (int j = i + 1; j < m; j++)
        if (PawnTwist[squares[i]] < PawnTwist[squares[j]]) {
          const int x = squares[i];
          squares[i] = squares[j];
          squares[j] = x;
        }
    // Lead pawn a3 with a second on h3: PawnIdx[1][1] is 47 and PawnTwist of h3 is 44, so 91. A
    // lead on a4 starts at 92.
    idx = PawnIdx[m - 1][Flap[squares[0]]];
    for (int i = 1; i < m; i++) idx += Binomial[m - i][PawnTwist[squares[i]]];
    idx *= ei->factors[0];
    k = m;
    if (const int m2 = be->pawnCounts[1]; m2 > 0) {
      sort_squares(squares, k, k + m2);
      std::uint64_t s = 0;
      // Subtracting 8 drops the first rank, where no pawn stands; skips drops the lead pawns'
      // squares.
      for (int i = k; i < k + m2; i++) s += Binomial[i - k + 1][squares[i] - skips(squares, k, squares[i]) - 8];
      idx += s * ei->factors[k];
      k += m2;
    }
  }

  while (k < n) {
    const int t = k + ei->groupSizes[k];
    sort_squares(squares, k, t);
    std::uint64_t s = 0;
    // With squares 1 and 10 taken by earlier places, a single piece on 12 counts as 10 and adds
    // C(10, 1) = 10.
    for (int i = k; i < t; i++) s += Binomial[i - k + 1][squares[i] - skips(squares, k, squares[i])];
    idx += s * ei->factors[k];
    k = t;
  }
  return idx;
}

}  // namespace tablebase

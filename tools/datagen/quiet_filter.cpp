#include "tools/datagen/quiet_filter.h"

bool IsQuietSample(const SampleCandidate& candidate) {
  if (candidate.inCheck || candidate.randomPly) return false;
  if (candidate.bestMove.IsUninitialized()) return false;
  // The capture bit covers en passant and capturing promotions.
  if (candidate.bestMove.IsCapture() || candidate.bestMove.IsPromotion()) return false;
  return candidate.score > -kMaxSampleScore && candidate.score < kMaxSampleScore;
}

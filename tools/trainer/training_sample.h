#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// One training position, stored compactly: the network inputs present on the
// board, the search score and the game result, all from white's view.
struct TrainingSample {
  static constexpr std::size_t MaxInputs = 32;  // no legal position has more pieces

  std::array<std::uint16_t, MaxInputs> inputs{};  // network input indices, inputCount of them
  std::int32_t score = 0;                          // centipawns
  std::uint8_t inputCount = 0;
  std::uint8_t resultHalves = 1;  // the result in half points: 2 white won, 1 draw, 0 black won

  double Result() const { return 0.5 * resultHalves; }
  bool operator==(const TrainingSample&) const = default;
};

// The network input of a piece letter of a FEN ("PNBRQKpnbrqk") on a square
// (a1 = 0, h8 = 63); white pieces come first.
std::optional<std::uint16_t> InputIndexOfPiece(char letter, unsigned square);

// The network inputs of a FEN's placement field, in board order (rank 8 to
// rank 1, file a to h); nothing when the field is malformed or holds more
// than 32 pieces.
std::optional<TrainingSample> PlacementInputs(std::string_view placement);

// A data line `<FEN, 6 fields> | <score> | <result>`; nothing when malformed.
std::optional<TrainingSample> ParseSampleLine(std::string_view line);

// The input of the colour-flipped mirror: ranks flipped, colours swapped.
constexpr std::uint16_t MirrorInput(std::uint16_t input) {
  const unsigned swapped = input < 384 ? input + 384u : input - 384u;
  return static_cast<std::uint16_t>(swapped ^ 56u);
}

// The colour-flipped mirror of a sample: the same game seen with the colours
// swapped, so its score is negated and its result complemented.
TrainingSample MirrorSample(const TrainingSample& sample);

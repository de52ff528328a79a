/*
 * Checks the network's hidden accumulator and its quick evaluation against values worked out
 * separately from the network code. A full recompute sets the accumulator from an input layer and
 * empties the saved stack, ApplyDelta pushes one saved accumulator and adjusts the current one,
 * and ApplyInverseDelta pops back to it. The tests therefore recompute first, then apply changes,
 * then take them back in reverse order. Each test works on its own copy of a network parsed once
 * from synthetic text.
 */
#include "network/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "network/init_network.h"
#include "support/synthetic_network_text.h"

namespace {

using Accumulator = std::array<std::int16_t, Network::HiddenCount>;

// The accumulator of a set of present inputs, summed independently of the code
// under test: bias plus weights, modulo 2^16.
Accumulator Expected(const std::set<std::size_t>& present) {
  Accumulator acc{};
  for (std::size_t k = 0; k < Network::HiddenCount; ++k) {
    // Unsigned arithmetic keeps the wrap well defined: 32767 + 1 gives 32768 here, which reads
    // back as -32768 once cast to the signed type.
    std::uint16_t sum = static_cast<std::uint16_t>(synthetic::HiddenBias(k));
    for (const std::size_t i : present) sum = static_cast<std::uint16_t>(sum + synthetic::HiddenWeight(k, i));
    acc[k] = static_cast<std::int16_t>(sum);
  }
  return acc;
}

Network::InputLayer InputsOf(const std::set<std::size_t>& present) {
  Network::InputLayer inputs{};
  // A present input holds 256 and an absent one 0, the same two values a position's input layer
  // uses.
  for (const std::size_t i : present) inputs[i] = 256;
  return inputs;
}

class NetworkTest : public ::testing::Test {
 protected:
  static const Network& Synthetic() {
    // The function-local static parses the text on the first call only; later tests just copy the
    // result.
    static const Network net = InitNetwork(synthetic::Text());
    return net;
  }
  Network net = Synthetic();
};

}  // namespace

TEST_F(NetworkTest, FullRecomputeWrapsLikeSixteenBitSums) {
  // Weights span the whole 16-bit range, so these sums leave it many times over.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    // The set drops repeated draws, so the loop runs until 32 different inputs are present, not
    // for 32 draws.
    std::set<std::size_t> present;
    while (present.size() < 32) present.insert(rng() % Network::InputCount);
    net.RecalculateIncremental(InputsOf(present));
    ASSERT_EQ(net.Hidden.Accumulator, Expected(present)) << "round " << round;
  }
  // With no input present just the biases remain, so anything left over from the twenty earlier
  // rounds would show.
  net.RecalculateIncremental(Network::InputLayer{});
  EXPECT_EQ(net.Hidden.Accumulator, Expected({}));
}

TEST_F(NetworkTest, FullRecomputeEmptiesTheSavedStack) {
  net.RecalculateIncremental(InputsOf({1, 2, 3}));
  deltaArray none;
  // A delta with no entries still counts as a move and takes a place on the stack.
  for (int n = 0; n < 5; ++n) net.ApplyDelta(none);
  ASSERT_EQ(net.IncrementalDepth, 5u);
  net.RecalculateIncremental(InputsOf({4}));
  EXPECT_EQ(net.IncrementalDepth, 0u);
  // Resetting the depth is not enough: the recompute must also zero the five accumulators saved
  // above.
  for (const auto& saved : net.SavedAccumulators) {
    for (const std::int16_t value : saved) ASSERT_EQ(value, 0);
  }
}

// Random moves over a set of present inputs: after every change and every take
// back the accumulator equals the recompute of the set.
TEST_F(NetworkTest, IncrementalUpdatesEqualTheFullRecompute) {
  std::mt19937 rng(11);
  std::set<std::size_t> present;
  while (present.size() < 24) present.insert(rng() % Network::InputCount);
  net.RecalculateIncremental(InputsOf(present));

  std::vector<std::set<std::size_t>> history;
  for (int move = 0; move < 100; ++move) {
    // Saved before the change, so history.back() is the set that the matching take back must
    // restore. The 100 moves fill the stack exactly.
    history.push_back(present);
    deltaArray delta;
    const std::size_t size = 1 + rng() % deltaArray::Capacity;
    std::set<std::size_t> touched;
    while (delta.Size < size) {
      const std::size_t input = rng() % Network::InputCount;
      // An input may appear once per delta. A repeated draw is skipped without using up an entry,
      // so the delta still reaches its chosen size.
      if (!touched.insert(input).second) continue;
      // The direction follows the current state: an absent input enters with 1, a present one
      // leaves with -1.
      const bool on = present.count(input) == 0;
      delta.Entries[delta.Size++] = deltaEntry{input, static_cast<std::int16_t>(on ? 1 : -1)};
      if (on) {
        present.insert(input);
      } else {
        present.erase(input);
      }
    }
    net.ApplyDelta(delta);
    ASSERT_EQ(net.IncrementalDepth, history.size());
    ASSERT_EQ(net.Hidden.Accumulator, Expected(present)) << "move " << move;
  }
  while (!history.empty()) {
    net.ApplyInverseDelta();
    ASSERT_EQ(net.Hidden.Accumulator, Expected(history.back())) << "take back to " << history.size() - 1;
    history.pop_back();
    ASSERT_EQ(net.IncrementalDepth, history.size());
  }
}

TEST_F(NetworkTest, EntriesOtherThanPlusOrMinusOneChangeNothing) {
  net.RecalculateIncremental(InputsOf({10, 20}));
  const Accumulator before = net.Hidden.Accumulator;
  deltaArray delta;
  delta.Size = 3;
  // The values 0, 2 and -2 are neither an add nor a remove, so all three entries are ignored, yet
  // the move is still pushed and the depth becomes 1.
  delta.Entries[0] = {30, 0};
  delta.Entries[1] = {40, 2};
  delta.Entries[2] = {50, -2};
  net.ApplyDelta(delta);
  EXPECT_EQ(net.Hidden.Accumulator, before);
  EXPECT_EQ(net.IncrementalDepth, 1u);
}

TEST_F(NetworkTest, TheSavedStackHoldsExactlyOneHundredMoves) {
  net.RecalculateIncremental(InputsOf({5}));
  const Accumulator start = net.Hidden.Accumulator;
  deltaArray toggle;
  toggle.Size = 1;
  for (std::size_t n = 0; n < Network::SavedCapacity; ++n) {
    // Input 6 goes in on even n and out on odd n, so no move removes an input that is absent.
    toggle.Entries[0] = {6, static_cast<std::int16_t>(n % 2 ? -1 : 1)};
    net.ApplyDelta(toggle);
  }
  EXPECT_EQ(net.IncrementalDepth, 100u);
  for (std::size_t n = 0; n < Network::SavedCapacity; ++n) net.ApplyInverseDelta();
  EXPECT_EQ(net.IncrementalDepth, 0u);
  EXPECT_EQ(net.Hidden.Accumulator, start);
}

TEST_F(NetworkTest, BreakingTheStackLimitsStopsWithAMessage) {
  // In this style the child process runs the test again from its start up to the death statement,
  // so the pushes below are repeated there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  deltaArray none;
  for (std::size_t n = 0; n < Network::SavedCapacity; ++n) net.ApplyDelta(none);
  EXPECT_DEATH(net.ApplyDelta(none), "Network error: more than 100 moves made on top of a full recompute");

  // The failing push died in the child process, so this network still holds 100 saved
  // accumulators; the recompute empties them for the next check.
  net.RecalculateIncremental(Network::InputLayer{});
  EXPECT_DEATH(net.ApplyInverseDelta(), "Network error: a move taken back with no saved accumulator");
}

TEST_F(NetworkTest, QuickEvalRoundsTowardZeroAndWrapsItsSum) {
  struct Case {
    const char* name;
    std::int16_t acc;         // accumulators 0..count-1, the rest 0
    std::size_t count;
    std::int16_t weight;      // output weights 0..count-1, the rest 0
    std::int16_t bias;
    std::int32_t expected;
  };
  // In the three-term wrap case, 3 * 32767 * 32767 = 3221028867 wraps to -1073938429, about
  // -16386.99995 * 65536; -16386 is expected where rounding down would give -16387. In the last
  // case the 128 products wrap to 4194304, which is 64 * 65536.
  const Case cases[] = {
      {"7 x 65536", 1792, 1, 256, 0, 7},
      {"-7 x 65536 truncates toward zero", 1792, 1, -256, 0, -6},
      {"bias alone", 0, 0, 0, -458, -1},
      {"negative accumulators count as 0", -1000, 128, -1000, -458, -1},
      {"most negative bias", 0, 0, 0, -32768, -127},
      {"sum passes the signed 32-bit range", 32767, 3, 32767, 0, -16386},
      {"sum wraps many times, positive weights", 32767, 128, 32767, 0, -127},
      {"sum wraps many times, negative weights", 32767, 128, -32768, 0, 64},
  };
  for (const Case& c : cases) {
    // A case sets only its first count entries, so values from the case before must be cleared or
    // they would enter the sum.
    net.Hidden.Accumulator.fill(0);
    net.OutputNeuron.Weights.fill(0);
    for (std::size_t j = 0; j < c.count; ++j) {
      net.Hidden.Accumulator[j] = c.acc;
      net.OutputNeuron.Weights[j] = c.weight;
    }
    net.OutputNeuron.Bias = c.bias;
    EXPECT_EQ(net.QuickEval(), c.expected) << c.name;
  }
}

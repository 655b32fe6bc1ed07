/*
 * Checks the numbers THIRandom draws against a separately computed sequence, then uses the element
 * as a coin that picks a branch. The elements here draw from one seed in random_sequence, so a
 * ReferenceSequence begun at kStartSeed has to be advanced once per draw, in the same order and
 * with the same range. DrawScheme wires one element to a recorder. CoinScheme adds a hub and a
 * gate: the draw is pushed as an event, and the gate pulls the number back through a data link.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "elements/flow/THIHub.h"
#include "elements/flow/THIRandom.h"
#include "elements/index/THIIndexToChanel.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"
#include "tests/support/reference_random.h"

namespace {

using probes::Recorder;
using probes::ReferenceSequence;
using probes::Show;
using probes::Source;
using probes::toRecorder;

// The seed outlives a single test, so it is put back on both sides: draws made earlier cannot
// shift the exact numbers expected here, and draws made here cannot shift those of a later test.
class RandomTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    random_sequence::restart();
  }
  void TearDown() override {
    random_sequence::restart();
    GateTest::TearDown();
  }
};

class DrawScheme : public TScheme {
 public:
  DrawScheme(double low, double high) {
    Random = make<THIRandom>();
    Random->Low = low;
    Random->FHigh = high;
    Out = make<Recorder>();
    Random->onNumber = toRecorder(Out);
  }
  std::vector<std::int32_t> draw(int n) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) {
      TData value;
      // The element writes its number into the event value it is handed, so value holds the draw
      // once FireEvent returns.
      FireEvent(to<&THIRandom::doNext>(Random), value);
      out.push_back(value.Int);
    }
    return out;
  }
  THIRandom* Random;
  Recorder* Out;
};

TEST_F(RandomTest, TheFirstStepFromTheStartSeed) {
  EXPECT_EQ(random_sequence::seed(), 305419896u);
  // 305419896 * 134775813 + 1 = 41163214789775449 = 9584057 * 2^32 + 3411775577.
  const double fraction = random_sequence::nextFraction();
  // The seed is 32 bits wide, so the multiple of 2^32 drops out and only the remainder is kept.
  // Dividing that by 2^32 gives a fraction from 0 up to but not including 1.
  EXPECT_EQ(random_sequence::seed(), 3411775577u);
  EXPECT_EQ(fraction, 3411775577.0 / 4294967296.0);
}

TEST_F(RandomTest, EveryRunDrawsTheSameNumbers) {
  DrawScheme coin(0, 1);
  ReferenceSequence ref{random_sequence::kStartSeed};
  std::vector<std::int32_t> expected;
  for (int i = 0; i < 10; ++i) expected.push_back(ref.nextNumber(0, 1));
  const auto got = coin.draw(10);
  EXPECT_EQ(got, expected);
  // 0.794... * 2 - 0.5 = 1.089: the first toss of a run is 1.
  EXPECT_EQ(got[0], 1);

  // The ten tosses have already moved the shared seed, so these digits are draws 11 to 20 and ref
  // simply runs on.
  DrawScheme digit(0, 9);
  std::vector<std::int32_t> digits;
  for (int i = 0; i < 10; ++i) digits.push_back(ref.nextNumber(0, 9));
  EXPECT_EQ(digit.draw(10), digits);
}

TEST_F(RandomTest, AllElementsShareOneSequence) {
  DrawScheme a(0, 9);
  DrawScheme b(0, 9);
  ReferenceSequence ref{random_sequence::kStartSeed};
  const std::int32_t first = ref.nextNumber(0, 9);
  const std::int32_t second = ref.nextNumber(0, 9);
  EXPECT_EQ(a.draw(1), std::vector<std::int32_t>{first});
  EXPECT_EQ(b.draw(1), std::vector<std::int32_t>{second});
}

TEST_F(RandomTest, NumbersCoverTheRangeEvenly) {
  struct Range {
    double low, high;
  };
  for (const Range r : {Range{0, 9}, Range{-1, 1}, Range{1, 100}}) {
    DrawScheme s(r.low, r.high);
    std::map<std::int32_t, int> seen;
    // The tolerance is 2000 / 5 = 400, so each count must lie between 1600 and 2400. This catches
    // a draw that rounds low + fraction * (high - low): for 0 to 9 the two end values would get
    // about 1111 of the 20000 draws and the inner ones about 2222.
    const int perValue = 2000;
    const int values = static_cast<int>(r.high - r.low + 1);
    for (std::int32_t n : s.draw(values * perValue)) ++seen[n];
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(values)) << r.low << ".." << r.high;
    EXPECT_EQ(seen.begin()->first, r.low);
    EXPECT_EQ(seen.rbegin()->first, r.high);
    for (const auto& [n, count] : seen) EXPECT_NEAR(count, perValue, perValue / 5) << n;
  }
}

TEST_F(RandomTest, NumberVarAnswersTheLastDrawAndTheChainCarriesIt) {
  DrawScheme s(1, 6);
  TData value = TextData("x");
  FireEvent(to<&THIRandom::doNext>(s.Random), value);
  TData number;
  s.Random->Number(number, 0);
  EXPECT_EQ(Show(number), Show(s.Out->last()));
  EXPECT_EQ(s.Out->Calls[0].address, &value);
  EXPECT_EQ(number.Int, static_cast<std::int32_t>(std::nearbyint(s.Random->FNumber)));
  // FNumber keeps the draw before rounding. The range 1 to 6 is widened by a half at each end,
  // which gives 1 and 6 a full share.
  EXPECT_GE(s.Random->FNumber, 0.5);
  EXPECT_LT(s.Random->FNumber, 6.5);
}

TEST_F(RandomTest, SetHighTakesTheLinkOrTheEventValue) {
  DrawScheme s(1, 100);
  TData value = IntData(4);
  FireEvent(to<&THIRandom::doSetHigh>(s.Random), value);
  EXPECT_EQ(s.Random->FHigh, 4.0);
  EXPECT_EQ(Show(value), "empty");  // taken

  Source high(TextData("7.5"));
  // A link outranks the event value: its text is converted to a real, and the event value stays
  // whole for whoever reads it next.
  s.Random->High = to<&Source::Value>(&high);
  value = IntData(4);
  FireEvent(to<&THIRandom::doSetHigh>(s.Random), value);
  EXPECT_EQ(s.Random->FHigh, 7.5);
  EXPECT_EQ(Show(value), "int 4");

  // With the link cleared and an empty event value the limit becomes 0; the earlier 7.5 is not
  // kept.
  s.Random->High = TEventLink{};
  value = TData{};
  FireEvent(to<&THIRandom::doSetHigh>(s.Random), value);
  EXPECT_EQ(s.Random->FHigh, 0.0);
}

// The coin of the display's filter stage: a hub tosses the coin, then a gate reads the number
// and sends the picture down the branch it names.
class CoinScheme : public TScheme {
 public:
  CoinScheme() {
    Hub = make<THIHub>();
    Hub->setOutputs(2);
    Coin = make<THIRandom>();
    Coin->Low = 0;
    Coin->FHigh = 1;
    Gate = make<THIIndexToChanel>();
    Gate->setChannels(2);
    Plain = make<Recorder>("plain");
    Filtered = make<Recorder>("filtered");
    // The coin has to be on the first output. If the gate were reached first, it would route by
    // the toss of the previous picture.
    Hub->onOut[0] = to<&THIRandom::doNext>(Coin);
    Hub->onOut[1] = to<&THIIndexToChanel::doRoute>(Gate);
    Gate->Index = to<&THIRandom::Number>(Coin);
    Gate->onChannel[0] = toRecorder(Plain);
    Gate->onChannel[1] = toRecorder(Filtered);
  }
  THIHub* Hub;
  THIRandom* Coin;
  THIIndexToChanel* Gate;
  Recorder* Plain;
  Recorder* Filtered;
};

TEST_F(RandomTest, TheCoinSendsEachPictureDownTheBranchItNames) {
  CoinScheme s;
  ReferenceSequence ref{random_sequence::kStartSeed};
  std::size_t plain = 0, filtered = 0;
  for (int i = 0; i < 20; ++i) {
    TData picture = IntData(i);
    // The coin overwrites the value it receives with its number, yet the recorder must still see
    // i, so the hub may not let that change reach its second output.
    FireEvent(to<&THIHub::doFanOut>(s.Hub), picture);
    if (ref.nextNumber(0, 1) == 0) {
      ASSERT_EQ(s.Plain->count(), ++plain);
      EXPECT_EQ(s.Plain->last().Int, i);
    } else {
      ASSERT_EQ(s.Filtered->count(), ++filtered);
      EXPECT_EQ(s.Filtered->last().Int, i);
    }
  }
  // Without these two checks the test could pass with one branch never taken.
  EXPECT_GT(plain, 0u);
  EXPECT_GT(filtered, 0u);
}

}  // namespace

// The chromatogram generator, the gas profile file and the run-to-run drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "SimGas.h"

namespace {

// Advances the caller's train, so a second call goes on where the first stopped.
std::vector<std::uint32_t> cycle(simgas::PeakTrain& train, int samples = simgas::kCycleSamples) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < samples; ++i) out.push_back(simgas::nextSample(train));
  return out;
}

// Samples where the signal is highest within [from, to).
int topIn(const std::vector<std::uint32_t>& s, int from, int to) {
  // max_element returns the first of equal maxima, and a peak's two top samples are equal, so this
  // gives the earlier one, a sample before the nominal top.
  return static_cast<int>(std::max_element(s.begin() + from, s.begin() + to) - s.begin());
}

TEST(PeakTrain, FixedPatternTopsAndHeights) {
  simgas::PeakTrain t;
  simgas::setFixedPattern(t);
  // Two cycles are taken so that the wrap from sample 2499 to 0 is covered too.
  const std::vector<std::uint32_t> s = cycle(t, 2 * simgas::kCycleSamples);
  const int starts[] = {100, 264, 500, 800, 1100, 1400, 1700, 2000};
  const std::uint32_t heights[] = {32000, 16000, 8000, 4000, 2000, 1000, 4000, 1000};
  for (int i = 0; i < 8; ++i) {
    // Offsets 63 and 64 both map to the first shape value, 1000, so the full height appears twice.
    EXPECT_EQ(32768u + heights[i], s[static_cast<std::size_t>(starts[i] + 63)]) << "peak " << i;
    EXPECT_EQ(32768u + heights[i], s[static_cast<std::size_t>(starts[i] + 64)]) << "peak " << i;
    EXPECT_EQ(32768u, s[static_cast<std::size_t>(starts[i] - 1)]) << "peak " << i;
  }
  EXPECT_TRUE(std::equal(s.begin(), s.begin() + 2500, s.begin() + 2500));  // the cycle repeats
  simgas::PeakTrain again;
  simgas::setFixedPattern(again);
  // After 700 samples the third peak (500 to 627) is over and the train waits for the fourth, so
  // restart has to reset the peak index as well as the sample counter.
  cycle(again, 700);
  simgas::restart(again);
  EXPECT_EQ(std::vector<std::uint32_t>(s.begin(), s.begin() + 400), cycle(again, 400));
}

TEST(PeakTrain, NoPeaksIsTheBaseLine) {
  simgas::PeakTrain t;
  simgas::setPeaks(t, {}, {});
  for (std::uint32_t v : cycle(t)) ASSERT_EQ(32768u, v);
}

TEST(PeakTrain, LastPeakAtTheCycleEndDoesNotHideTheFirst) {
  simgas::PeakTrain t;
  // The starts are 0 and 2372. The second peak's last offset, 127, falls on sample 2499, so the
  // step to the next peak at offset 128 does not happen. Without the reset at the wrap, the train
  // would stay on the second peak and sample 2563 would be base line.
  simgas::setPeaks(t, {simgas::positionForTop(0.64), simgas::positionForTop(24.36)}, {1000, 32767});
  const std::vector<std::uint32_t> s = cycle(t, 2 * simgas::kCycleSamples);
  EXPECT_EQ(0, simgas::positionForTop(0.64));
  EXPECT_EQ(33768u, s[63]);
  // 32768 + 32767 = 65535, the largest value that fits 16 bits.
  EXPECT_EQ(65535u, s[2436]);
  EXPECT_EQ(33768u, s[2500 + 63]);
  EXPECT_EQ(65535u, s[2500 + 2436]);
}

TEST(PeakTrain, ScaledHeightsRoundTheShape) {
  simgas::PeakTrain t;
  simgas::setPeaks(t, {100}, {355});
  const std::vector<std::uint32_t> s = cycle(t, 300);
  EXPECT_EQ(32768u + 355, s[163]);
  // Offset 65 uses the second shape value: (998 * 355 + 500) / 1000 = 354 in integer division.
  EXPECT_EQ(32768u + 354, s[165]);  // 998 * 355 / 1000 = 354.29
  // Offset 122 gives k = 59 and shape value 2: (2 * 355 + 500) / 1000 = 1, where plain truncation
  // would give 0.
  EXPECT_EQ(32768u + 1, s[100 + 64 + 58]);  // 2 * 0.355 rounds to 1
}

// A run's cycle begins at its injection: the base line for the hold, then the cycle from its sample 0,
// whatever the train played before; a later restart begins at once again.
TEST(PeakTrain, HoldDelaysTheCycleByItsSamples) {
  simgas::PeakTrain reference;
  simgas::setFixedPattern(reference);
  const std::vector<std::uint32_t> unheld = cycle(reference, 600);
  struct Case {
    int hold;
    int played;  // samples played before the hold is set
  };
  // The cases cover no hold, the shortest hold, holds set after the train has played into its
  // cycle, and a negative hold, which holdFor turns into 0.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{16, 300}, Case{1516, 1234}, Case{-5, 10}}) {
    SCOPED_TRACE("hold " + std::to_string(c.hold) + " after " + std::to_string(c.played));
    simgas::PeakTrain t;
    simgas::setFixedPattern(t);
    cycle(t, c.played);
    // restart must come before holdFor, because it also sets HoldSamples to 0.
    simgas::restart(t);
    simgas::holdFor(t, c.hold);
    const int held = std::max(c.hold, 0);
    const std::vector<std::uint32_t> s = cycle(t, held + 600);
    for (int i = 0; i < held; ++i) ASSERT_EQ(simgas::kBaseline, s[static_cast<std::size_t>(i)]) << "sample " << i;
    EXPECT_EQ(unheld, std::vector<std::uint32_t>(s.begin() + held, s.end()));
    // The first peak starts at 100 and reaches its top 63 samples later, shifted here by the hold.
    EXPECT_EQ(32768u + 32000, s[static_cast<std::size_t>(held + 163)]) << "the first top";
  }
  simgas::PeakTrain t;
  simgas::setFixedPattern(t);
  simgas::holdFor(t, 50);
  // Ten of the 50 hold samples are used up; if restart kept the other 40, the comparison below
  // would start with base line in place of the cycle.
  cycle(t, 10);
  simgas::restart(t);
  EXPECT_EQ(unheld, cycle(t, 600)) << "a restart drops what is left of a hold";
}

// ---- Profile file --------------------------------------------------------------------------------------

TEST(GasProfile, DefaultProfileReads) {
  const simgas::ParseResult r = simgas::readProfile(SIMGAS_DEFAULT_PROFILE);
  ASSERT_TRUE(r.ok) << r.line << ": " << r.reason;
  EXPECT_EQ(1u, r.profile.seed);
  EXPECT_DOUBLE_EQ(2.0, r.profile.driftPercent);
  ASSERT_EQ(10u, r.profile.components.size());
  double total = 0;
  for (const auto& c : r.profile.components) total += c.molePercent;
  EXPECT_NEAR(100.0, total, 1e-9);
  EXPECT_EQ("C1", r.profile.components[1].code);
  EXPECT_EQ(30000, r.profile.components[1].height);
  EXPECT_EQ(30000, r.profile.components[4].height);
  int smallest = 32767;
  for (const auto& c : r.profile.components) smallest = std::min(smallest, c.height);
  // Accepts a smallest height from 340 to 360, so slight changes to the profile's smallest peak do
  // not break the test.
  EXPECT_NEAR(350, smallest, 10);
  // describe prints the path it is given, which need not be the file the profile was read from.
  EXPECT_EQ("Simulated gas from ./SimGas.txt: 10 components, seed 1, drift 2 %",
            simgas::Gas(r.profile).describe("./SimGas.txt"));
}

TEST(GasProfile, BadProfilesNameTheLineAndTheReason) {
  // The tops are 2 s, or 200 samples, apart, so the spacing check passes and the ninth line fails
  // on the peak count alone.
  const std::string nine = "1 N2 1 1 1\n1 C1 3 1 1\n1 C2 5 1 1\n1 C3 7 1 1\n1 iC4 9 1 1\n1 nC4 11 1 1\n"
                           "1 iC5 13 1 1\n1 nC5 15 1 1\n1 nC6 17 1 1\n";
  // Parsing stops at the first error, so "seed -3" is reported for itself and not for the lack of
  // components. Errors about the file's contents as a whole carry the last line counted, which
  // includes the empty one after the final newline; the size error carries 0.
  struct Case { std::string text; int line; std::string reason; } cases[] = {
      {"1 XX 5 1 100\n", 1, "unknown component code: XX"},
      {"# gas\n\n1 c1 5 1 100\n", 3, "unknown component code: c1"},
      {nine, 9, "more than 8 peaks on channel 1"},
      {"1 C1 5 1 32768\n", 1, "height outside 0-32767: 32768"},
      {"1 C1 5 1 -1\n", 1, "height outside 0-32767: -1"},
      {"1 C1 5 1 1.5\n", 1, "height is not a whole number: 1.5"},
      {"1 C1 5 1 100\n1 C2 6.27 1 100\n", 2, "top closer than 128 samples to the C1 top of line 1"},
      {"1 C1 0.63 1 100\n", 1, "top outside 0.64-24.36 s: 0.63"},
      {"1 C1 24.37 1 100\n", 1, "top outside 0.64-24.36 s: 24.37"},
      {"1 C1 1e300 1 100\n", 1, "top outside 0.64-24.36 s: 1e300"},
      {"1 C1 nan 1 100\n", 1, "top is not a number: nan"},
      {"1 C1 5s 1 100\n", 1, "top is not a number: 5s"},
      {"1 C1 5 x 100\n", 1, "mole percent is not a number: x"},
      {"1 C1 5 101 100\n", 1, "mole percent outside 0-100: 101"},
      {"1 C1 5 1\n", 1, "missing field: expected CHANNEL CODE TOP_SECONDS MOLE_PERCENT HEIGHT"},
      {"1 C1 5 1 100 7\n", 1, "too many fields"},
      {"5 C1 5 1 100\n", 1, "channel outside 1-4: 5"},
      {"one C1 5 1 100\n", 1, "channel is not a whole number: one"},
      {"seed\n1 C1 5 1 100\n", 1, "missing field: seed needs a value"},
      {"seed -3\n", 1, "seed is not a whole number: -3"},
      {"drift 101\n", 1, "drift outside 0-100 %: 101"},
      {"drift two\n", 1, "drift is not a number: two"},
      {"# nothing\n", 2, "no component lines"},
      {"1 C1 5 0 100\n", 2, "mole percents sum to 0"},
      {std::string(simgas::kMaxProfileBytes + 1, '#'), 0, "file larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    const simgas::ParseResult r = simgas::parseProfile(c.text);
    EXPECT_FALSE(r.ok) << c.reason;
    EXPECT_EQ(c.line, r.line) << c.reason;
    EXPECT_EQ(c.reason, r.reason);
  }
}

TEST(GasProfile, GoodLinesAndDefaults) {
  const simgas::ParseResult r =
      simgas::parseProfile("  # comment\r\n1\tC1 5 90 30000 # methane\r\n4 N2 24.36 10 0\ndrift 0.5\n");
  ASSERT_TRUE(r.ok) << r.reason;
  // With no seed line, the default of 1 remains.
  EXPECT_EQ(1u, r.profile.seed);
  EXPECT_DOUBLE_EQ(0.5, r.profile.driftPercent);
  ASSERT_EQ(2u, r.profile.components.size());
  EXPECT_EQ(4, r.profile.components[1].channel);
  EXPECT_EQ(3, r.profile.components[1].line);
  EXPECT_FALSE(simgas::readProfile("/nonexistent/SimGas.txt").ok);
  EXPECT_EQ("not found", simgas::readProfile("/nonexistent/SimGas.txt").reason);
}

// ---- The simulated gas ---------------------------------------------------------------------------------

simgas::Profile profile(double drift, std::uint64_t seed = 1) {
  const simgas::ParseResult r = simgas::readProfile(SIMGAS_DEFAULT_PROFILE);
  simgas::Profile p = r.profile;
  // Set after parsing, so the parser's 0-100 check does not apply to this value.
  p.driftPercent = drift;
  p.seed = seed;
  return p;
}

TEST(Gas, ChannelsPlayTheirPeaks) {
  // No run has been drawn yet, so the factors are 1 and load gives the profile's own heights.
  simgas::Gas gas(profile(0));
  simgas::PeakTrain one, two, three;
  gas.load(one, 1);
  gas.load(two, 2);
  gas.load(three, 3);
  const std::vector<std::uint32_t> a = cycle(one), b = cycle(two), c = cycle(three);
  struct Case { const std::vector<std::uint32_t>* s; double top; std::uint32_t height; } cases[] = {
      {&a, 3.0, 388}, {&a, 5.0, 30000}, {&a, 9.0, 355}, {&a, 14.0, 2269}, {&b, 4.0, 30000},
      {&b, 8.0, 7628}, {&b, 10.0, 7907}, {&b, 15.0, 3101}, {&b, 17.0, 3256}, {&b, 22.0, 3814}};
  for (const Case& k : cases) {
    const int expected = static_cast<int>(k.top * 100);
    // Tops on a channel are at least 128 samples apart, so the peak before ends at least 65
    // samples ahead of this top and cannot reach into a window of 50 either side.
    const int at = topIn(*k.s, expected - 50, expected + 50);
    // The tolerance of 1 is needed because topIn finds the earlier of the two top samples: 299 for
    // a top at 3.0 s.
    EXPECT_NEAR(expected, at, 1) << k.top;
    EXPECT_EQ(32768u + k.height, (*k.s)[static_cast<std::size_t>(at)]) << k.top;
  }
  // The default profile has no component on channel 3, which must therefore stay at the base line.
  for (std::uint32_t v : c) ASSERT_EQ(32768u, v);
}

TEST(Gas, DriftStaysWithinItsBoundsAndSumsToAHundred) {
  simgas::Gas gas(profile(2));
  for (int run = 1; run <= 200; ++run) {
    const std::string line = gas.nextRun();
    ASSERT_EQ(0u, line.find("Simulated gas run " + std::to_string(run) + ": N2 ")) << line;
    for (double f : gas.factors()) {
      ASSERT_GE(f, 0.98);
      ASSERT_LE(f, 1.02);
    }
    // The logged composition sums to exactly 100.0000.
    long long total = 0;
    // Starts at the blank before the first code. A pass finds the blank after the code, then the
    // one after the number, and moves on to that one, so it consumes one code and number pair.
    std::size_t pos = line.find(':') + 1;
    int components = 0;
    while (pos < line.size()) {
      const std::size_t space = line.find(' ', pos + 1);
      const std::size_t next = line.find(' ', space + 1);
      const std::string number = line.substr(space + 1, next == std::string::npos ? std::string::npos : next - space - 1);
      const std::size_t point = number.find('.');
      ASSERT_EQ(4u, number.size() - point - 1) << number;
      // Added up as whole ten-thousandths, so that the sum can be compared exactly: 91.0000 counts
      // as 910000.
      total += std::stoll(number.substr(0, point)) * 10000 + std::stoll(number.substr(point + 1));
      ++components;
      pos = next == std::string::npos ? line.size() : next;
    }
    ASSERT_EQ(10, components);
    ASSERT_EQ(1000000, total) << line;
  }
}

TEST(Gas, SameSeedSameRunsOtherSeedOthers) {
  simgas::Gas a(profile(2, 5)), b(profile(2, 5)), c(profile(2, 6));
  bool differs = false;
  for (int i = 0; i < 10; ++i) {
    const std::string la = a.nextRun();
    EXPECT_EQ(la, b.nextRun());
    // Once a difference is found, the short circuit stops c from drawing. Until then both lines
    // carry the same run number, so a difference comes from the composition.
    differs = differs || la != c.nextRun();
  }
  EXPECT_TRUE(differs);
}

TEST(Gas, ZeroDriftKeepsTheProfile) {
  simgas::Gas gas(profile(0));
  const std::string first = gas.nextRun();
  std::string second = gas.nextRun();
  // "Simulated gas run " is 18 characters long, so index 18 holds the run number. Changing 2 to 1
  // leaves the compositions to be compared.
  EXPECT_EQ(first, second.replace(18, 1, "1"));
  for (std::size_t i = 0; i < gas.profile().components.size(); ++i)
    EXPECT_EQ(gas.profile().components[i].height, gas.height(i));
}

TEST(Gas, HeightsStayBelowTheTopOfTheRange) {
  simgas::Profile p = profile(50);
  // With 50 % drift a factor can reach 1.5, and 32767 * 1.5 is about 49150, so height has to limit
  // its result.
  p.components[1].height = 32767;
  simgas::Gas gas(p);
  for (int i = 0; i < 50; ++i) {
    gas.nextRun();
    ASSERT_LE(gas.height(1), 32767);
    ASSERT_GE(gas.height(1), 0);
  }
}

TEST(Normalisation, RoundsToExactlyOneHundred) {
  // Three equal weights get 333333 each, which leaves one unit over; the first entry receives it.
  // All-zero weights must give an empty list.
  struct Case { std::vector<double> weights; std::vector<std::int64_t> parts; } cases[] = {
      {{1, 1, 1}, {333334, 333333, 333333}},
      {{2, 0}, {1000000, 0}},
      {{0, 0}, {}},
      {{91, 1, 0.8, 4.8, 1.5, 0.3, 0.3, 0.1, 0.1, 0.1}, {910000, 10000, 8000, 48000, 15000, 3000, 3000, 1000, 1000, 1000}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parts, simgas::normalisedTenThousandths(c.weights));
}

}  // namespace

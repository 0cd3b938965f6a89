// Each scan over many samples at a time gives what its one-sample loop gives, to the last bit: on
// noise, on plateaus of equal values (ties decide indexes), with NaN, signed zeros and every length
// around the four-sample step.
#include "BaselineGeometry.h"
#include "CandidateBaseLine.h"
#include "CandidatePeak.h"
#include "PeakComputer.h"
#include "SampleScans.h"
#include "StageEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

bool scanSameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sample sets that make the tie and NaN rules matter: noise, coarse values (many equal), a plateau
// with signed zeros, NaN here and there, and steps.
struct ScanSignal {
  const char* what;
  std::vector<double> x;
};

std::vector<ScanSignal> scanSignals() {
  std::mt19937 gen(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::uniform_int_distribution<int> coarse(-3, 3);
  const int n = 203;
  std::vector<ScanSignal> out;
  ScanSignal s{"noise", {}};
  for (int i = 0; i < n; ++i) s.x.push_back(noise(gen));
  out.push_back(s);
  s = {"coarse values, many equal", {}};
  for (int i = 0; i < n; ++i) s.x.push_back(coarse(gen));
  out.push_back(s);
  s = {"zeros of both signs", {}};
  for (int i = 0; i < n; ++i) s.x.push_back(i % 3 == 0 ? -0.0 : (i % 3 == 1 ? 0.0 : (i % 7 == 0 ? 1.0 : -1.0)));
  out.push_back(s);
  s = {"NaN between values", {}};
  for (int i = 0; i < n; ++i) s.x.push_back(i % 5 == 2 ? kNaN : coarse(gen) * 0.5);
  out.push_back(s);
  s = {"NaN first", {}};
  for (int i = 0; i < n; ++i) s.x.push_back(i == 0 ? kNaN : noise(gen));
  out.push_back(s);
  s = {"all NaN", std::vector<double>(static_cast<std::size_t>(n), kNaN)};
  out.push_back(s);
  s = {"largest magnitude first and again later", {}};
  for (int i = 0; i < n; ++i) s.x.push_back(i % 6 == 0 ? (i % 12 == 0 ? 4.0 : -4.0) : 0.5 * coarse(gen));
  out.push_back(s);
  s = {"rise and fall", {}};
  for (int i = 0; i < n; ++i) s.x.push_back(100 - std::abs(i - 90) + 0.25 * coarse(gen));
  out.push_back(s);
  return out;
}

// Windows of every length from 0 to 13 and a few long ones, at several offsets.
template <class F>
void forEachWindow(int size, F f) {
  for (int from = 0; from < 6; ++from) {
    for (int len = 0; len <= 13 && from + len < size; ++len) f(from, from + len);
    f(from, size - 2);
    f(from, size - 1 - from);
  }
}

TEST(SampleScans, LargestMagnitudeIsThatOfTheRunningMaximum) {
  for (const ScanSignal& s : scanSignals()) {
    forEachWindow(static_cast<int>(s.x.size()), [&](int from, int to) {
      double m = 0;
      for (int i = from; i < to; ++i) m = std::max(m, std::fabs(s.x[static_cast<std::size_t>(i)]));
      EXPECT_TRUE(scanSameBits(LargestMagnitude(s.x.data() + from, to - from), m)) << s.what << " " << from << ".." << to;
    });
  }
}

TEST(SampleScans, FirstExtremeIndexIsTheWalksIndex) {
  for (const ScanSignal& s : scanSignals()) {
    forEachWindow(static_cast<int>(s.x.size()), [&](int from, int to) {
      for (const bool smallest : {true, false}) {
        int best = from;
        for (int i = from + 1; i <= to; ++i) {
          const double v = s.x[static_cast<std::size_t>(i)], b = s.x[static_cast<std::size_t>(best)];
          if (smallest ? v < b : v > b) best = i;
        }
        EXPECT_EQ(FirstExtremeIndex(s.x.data(), from, to, smallest), best)
            << s.what << " " << from << ".." << to << (smallest ? " min" : " max");
      }
    });
  }
}

TEST(SampleScans, FirstLargestIndexWalkingIsTheWalksIndex) {
  for (const ScanSignal& s : scanSignals()) {
    forEachWindow(static_cast<int>(s.x.size()), [&](int from, int to) {
      for (const int step : {1, -1}) {
        const int a = step > 0 ? from : to, b = step > 0 ? to : from;  // walk a, a+step, ... up to b excluded
        double best = -1e38;
        int found = -1;
        for (int k = a; k != b; k += step) {
          if (s.x[static_cast<std::size_t>(k)] > best) {
            best = s.x[static_cast<std::size_t>(k)];
            found = k;
          }
        }
        EXPECT_EQ(FirstLargestIndexWalking(s.x.data(), a, b, step), found) << s.what << " " << a << " to " << b;
      }
    });
  }
}

TEST(SampleScans, CountPairsOnOneSideStopsWhereTheWalkStops) {
  for (const ScanSignal& s : scanSignals()) {
    const int size = static_cast<int>(s.x.size());
    for (const double level : {0.0, 0.5, -1.0, 97.0, 60.0}) {
      for (int first = 0; first < size - 1; first += 7) {
        for (const int step : {1, -1}) {
          const int room = step > 0 ? size - 1 - first : first + 1;
          for (const int count : {0, 1, 3, 4, 5, 9, room}) {
            if (count > room) continue;
            int j = 0;
            while (j < count) {
              const int k = first + j * step;
              const double x0 = s.x[static_cast<std::size_t>(k)], x1 = s.x[static_cast<std::size_t>(k + 1)];
              if (!((x0 - level) * (x1 - level) > 0)) break;
              ++j;
            }
            EXPECT_EQ(CountPairsOnOneSide(s.x.data(), level, first, step, count), j)
                << s.what << " level " << level << " first " << first << " step " << step << " count " << count;
          }
        }
      }
    }
  }
}

TEST(SampleScans, EndOfRunOnOneSideIsTheFirstSampleOffThatSide) {
  // Curves about a line, with samples touching it (within eps) and crossing it.
  const double eps = 1e-5;
  for (const ScanSignal& s : scanSignals()) {
    const int size = static_cast<int>(s.x.size());
    for (const double y2 : {0.0, 3.0, -2.5}) {
      const int I1 = 1, I2 = size - 3;
      for (int from = I1 + 1; from < I2; from += 11) {
        for (const bool above : {true, false}) {
          std::vector<double> curve = s.x;
          // A long run on the chosen side from `from` on, then the signal again.
          for (int k = from; k < std::min(I2, from + 37); ++k) {
            const double line = 0.0 + static_cast<double>(k - I1) / (I2 - I1) * (y2 - 0.0);
            curve[static_cast<std::size_t>(k)] = line + (above ? 1 : -1) * (k % 9 == 0 ? eps : 0.5 + k % 4);
          }
          int k = from;
          while (k < I2) {
            const double d = curve[static_cast<std::size_t>(k)] - (0.0 + static_cast<double>(k - I1) / (I2 - I1) * (y2 - 0.0));
            if (!(above ? d >= eps : d <= -eps)) break;
            ++k;
          }
          EXPECT_EQ(EndOfRunOnOneSide(curve.data(), I1, 0.0, I2, y2, from, I2, above, eps), k)
              << s.what << " from " << from << (above ? " above" : " below");
        }
      }
    }
  }
}

TEST(SampleScans, DeviationsFromChordAndTheirStatisticsAreTheWalks) {
  for (const ScanSignal& s : scanSignals()) {
    forEachWindow(static_cast<int>(s.x.size()), [&](int from, int to) {
     for (const double tilt : {0.0, 0.25}) {
      const int n = to - from;
      std::vector<double> chord(static_cast<std::size_t>(n) + 1);
      for (int k = 0; k < n; ++k) chord[static_cast<std::size_t>(k)] = (k % 4) * tilt;
      double largest = -1, maxPos = 0, maxNeg = 0, previous = 0;
      int at = -1, changes = 0;
      std::vector<double> want(static_cast<std::size_t>(n) + 1);
      for (int k = 0; k < n; ++k) {
        const double v = s.x[static_cast<std::size_t>(from + k)] - chord[static_cast<std::size_t>(k)];
        want[static_cast<std::size_t>(k)] = v;
        if (std::fabs(v) >= largest) {
          largest = std::fabs(v);
          at = k;
        }
        maxPos = std::max(maxPos, v);
        maxNeg = std::min(maxNeg, v);
        if (k > 0 && previous * v < 0) ++changes;
        previous = v;
      }
      std::vector<double> v(static_cast<std::size_t>(n) + 1);
      DeviationStats got;
      DeviationsFromChord(s.x.data() + from, chord.data(), n, v.data(), got);
      const std::string where =
          std::string(s.what) + " " + std::to_string(from) + ".." + std::to_string(to) + " tilt " + std::to_string(tilt);
      EXPECT_TRUE(scanSameBits(got.largest, largest)) << where;
      EXPECT_EQ(got.largestAt, at) << where;
      EXPECT_TRUE(scanSameBits(got.maxPos, maxPos)) << where;
      EXPECT_TRUE(scanSameBits(got.maxNeg, maxNeg)) << where;
      EXPECT_EQ(got.signChanges, changes) << where;
      for (int k = 0; k < n; ++k) ASSERT_TRUE(scanSameBits(v[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)])) << where;
     }
    });
  }
}

// The crossing search walks over runs on one side of the line in one go; it must stop at the pair the
// sample-by-sample walk stops at, and leave the same indexes when there is none.
void plainCrossing(const double* c, int32_t I1, int32_t I2, double Y1, double Y2, TLineCurveIntersectType& type,
                   int32_t& prevI, int32_t& nextI) {
  const double eps = 1e-5;
  auto d = [&](int32_t i) { return c[i] - Local_LineValueAt(i, I1, I2, Y1, Y2); };
  type = INTERSECT_NONE;
  prevI = I1 + 1;
  while (prevI < I2 - 1 && std::fabs(d(prevI)) < eps) ++prevI;
  nextI = prevI + 1;
  while (nextI < I2) {
    while (nextI < I2 && std::fabs(d(nextI)) < eps) ++nextI;
    const double dp = d(prevI), dn = d(nextI);
    if (std::fabs(dp) >= eps && std::fabs(dn) >= eps && (dp < 0) != (dn < 0)) {
      type = INTERSECT_BETWEEN;
      return;
    }
    prevI = nextI;
    nextI = prevI + 1;
  }
}

TEST(SampleScans, CrossingSearchStopsWhereTheSampleBySampleWalkStops) {
  const int n = 300;
  struct Curve {
    const char* what;
    std::vector<double> c;
  };
  std::vector<Curve> curves;
  auto make = [&](const char* what, auto f) {
    Curve k{what, {}};
    for (int i = 0; i < n; ++i) k.c.push_back(f(i));
    curves.push_back(k);
  };
  // Against the line from (10, 0) to (n - 10, 0) or to (n - 10, 30).
  make("above all along", [](int i) { return 5.0 + i * 0.2; });
  make("crosses once far in", [](int i) { return i < 200 ? 5.0 + i * 0.2 : -3.0; });
  make("touches, then crosses", [](int i) { return i % 50 == 7 ? 0.0 : (i < 150 ? 2.0 : -2.0) + i * 0.1; });
  make("touching runs up to the end", [](int i) { return i > 120 ? 0.0 : 1.0; });
  make("NaN in a run", [](int i) { return i == 77 ? kNaN : (i < 140 ? 1.0 : -1.0); });
  make("noise", [](int i) { return std::sin(i * 1.7) * 3; });
  make("crosses at the last pair", [](int i) { return i < n - 11 ? 1.0 : -1.0; });
  for (const Curve& k : curves) {
    for (const double y2 : {0.0, 30.0}) {
      for (const int I2 : {n - 10, 14, 12, 11}) {
        TLineCurveIntersectType wantType, gotType;
        int32_t wantPrev = 0, wantNext = 0, gotPrev = 0, gotNext = 0;
        plainCrossing(k.c.data(), 10, I2, 0.0, y2, wantType, wantPrev, wantNext);
        FindIntersectLineCurve_NotContact(k.c.data(), 10, I2, 0.0, y2, gotType, gotPrev, gotNext);
        EXPECT_EQ(gotType, wantType) << k.what << " " << y2 << " " << I2;
        EXPECT_EQ(gotPrev, wantPrev) << k.what << " " << y2 << " " << I2;
        EXPECT_EQ(gotNext, wantNext) << k.what << " " << y2 << " " << I2;
      }
    }
  }
}

// Two close peaks fuse only when integration is on at every sample after the first one's start and
// before the second one's start (the on/off flags are searched as bytes).
TEST(SampleScans, AnOffSampleBetweenTwoPeaksKeepsThemApartOnlyInsideTheSearchedStretch) {
  const struct {
    int32_t off;  // the sample turned off, -1 for none
    bool fused;
  } cases[] = {{-1, true}, {10, true}, {11, false}, {20, false}, {29, false}, {30, true}, {60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.off);
    StageEngine fx;
    std::vector<double> s(100);
    for (int i = 0; i < 100; ++i) s[static_cast<std::size_t>(i)] = gaussian(i, 18, 3, 10) + gaussian(i, 40, 3, 10);
    fx.setSignal(s);
    if (c.off >= 0) fx.eng.FOnIndexes[static_cast<std::size_t>(c.off)] = false;
    TCandidatePeak* a = fx.addPeak(10, 18, 25);
    TCandidatePeak* b = fx.addPeak(30, 40, 50);
    fx.eng.HandleFusedPeaks();
    EXPECT_EQ(a->FFusedEnd, c.fused);
    EXPECT_EQ(b->FFusedStart, c.fused);
  }
}

// The plate number from the 10 % widths reuses the widths the asymmetry took: on a tailing peak it is the
// formula of those very widths.
TEST(SampleScans, TheEmgPlatesTakeTheWidthsOfTheTenPercentAsymmetry) {
  const double dt = 1.0 / 6000;
  for (const double tail : {1.0, 2.0, 3.5}) {
    SCOPED_TRACE(tail);
    std::vector<double> signal(6000);
    for (int i = 0; i < 6000; ++i) {
      const double t = i * dt, z = (t - 0.4) / (t < 0.4 ? 0.01 : 0.01 * tail);
      signal[static_cast<std::size_t>(i)] = 1000 * std::exp(-0.5 * z * z);
    }
    TCandidatePeak peak(2000, 2400 + static_cast<int32_t>(300 * tail), 0, 1);
    PEAK_COMPUTER computer(signal.data(), 6000, signal.data(), dt);
    computer.Integrate(&peak);
    const double rt = peak.RetentionTime, w10 = peak.Width_10p;
    const double want = 41.7 * (rt / w10) * (rt / w10) / (peak.ASYMETRY_HALF_WIDTHS_10 + 1.25);
    EXPECT_TRUE(scanSameBits(peak.THPLATES_EMG, want)) << peak.THPLATES_EMG << " " << want;
    EXPECT_GT(peak.ASYMETRY_HALF_WIDTHS_10, 0.9 * tail);
  }
}

// Inside a peak the walk tests four bunches at a time; it must stop at the bunch where the detector's
// tests (end, apex, valley, shoulder) first fire, with the largest slope of the bunches before it.
TEST(SampleScans, TheInPeakTestsFireWhereTheDetectorsTestsFire) {
  const int n = 400;
  std::vector<std::vector<double>> signals;
  std::mt19937 gen(11);
  std::normal_distribution<double> noise(0.0, 0.3);
  std::vector<double> peaks(n), kinked(n), flat(n), saturated(n);
  for (int i = 0; i < n; ++i) {
    peaks[static_cast<std::size_t>(i)] = gaussian(i, 120, 25, 80) + gaussian(i, 260, 30, 50) + noise(gen);
    kinked[static_cast<std::size_t>(i)] = i < 100 ? 2.0 * i : (i < 104 ? 200.0 : 200.0 + 2.0 * (i - 104));
    flat[static_cast<std::size_t>(i)] = (i % 7) * 0.01;
    saturated[static_cast<std::size_t>(i)] = std::min(100.0, 3.0 * i);
  }
  // Unit steps: differences equal to a threshold of 1 exactly.
  std::vector<double> rampThenFlat(n), tent(n);
  for (int i = 0; i < n; ++i) {
    rampThenFlat[static_cast<std::size_t>(i)] = std::min(i, 150);
    tent[static_cast<std::size_t>(i)] = i < 150 ? i : 300 - i;
  }
  std::vector<double> withNaN = peaks;
  for (int i = 60; i < n; i += 45) withNaN[static_cast<std::size_t>(i)] = kNaN;
  signals = {peaks, kinked, flat, saturated, rampThenFlat, tent, withNaN};
  int fired = 0;
  for (const std::vector<double>& sig : signals) {
    for (int mask = 0; mask < 128; ++mask) {
      for (const int change : {0, 1, 2}) {
        for (const double slope : {0.05, 1.0, 5.0}) {
          TPeakState ps;
          ps.ApexFound = (mask & 1) != 0;
          ps.FSlicing = (mask & 2) != 0 && (mask & 64) != 0;
          ps.FMustEndNow = (mask & 4) != 0 && (mask & 64) != 0;
          ps.peaktype = (mask & 8) != 0 ? NegativePeak : PositivePeak;
          ps.Change = static_cast<TSlopeChangeType>(change);
          TParameterState par(0.01);
          par.FIntegrationOn = (mask & 16) == 0 || (mask & 64) == 0;
          par.FThres = slope;
          par.FThresShoulder = (mask & 32) != 0 ? 0.5 : 0.0;
          StageEngine fx;
          fx.setSignal(sig);
          TCandidatePeak* cur = fx.addPeak(0, 0, 0);
          cur->FForcedStart = (mask & 2) != 0;
          cur->FStartIsShoulder = (mask & 4) != 0;
          const int from = 20 + mask % 9, lastAdded = 30 + (mask * 7) % 50;
          TPeakDetector d;
          d.FSlopeSensitivity = par.FThres;
          d.FShoulderSensitivity = par.FThresShoulder;
          d.FSignalMaxValue = 101.0;
          for (int k = from - 4; k < from; ++k) d.Push(sig[static_cast<std::size_t>(k)]);
          double wantSlope = 0.75;
          int want = from;
          for (; want < n - 1; ++want) {
            d.Push(sig[static_cast<std::size_t>(want)]);
            if (fx.eng.BunchChangesPeak(d, ps, par, *cur, want > lastAdded)) break;
            wantSlope = std::max(wantSlope, std::fabs(d.B3 - d.B2));
          }
          const InPeakTests t = InPeakTestsOf(d, ps, par, *cur);
          double gotSlope = 0.75;
          const int got = FirstChangeInPeak(sig.data(), from, n - 1, lastAdded, t, gotSlope);
          ASSERT_EQ(got, want) << "mask " << mask << " change " << change << " slope " << slope;
          ASSERT_TRUE(scanSameBits(gotSlope, wantSlope)) << "mask " << mask << " change " << change;
          if (want < n - 1 && want > from + 4) ++fired;
        }
      }
    }
  }
  EXPECT_GT(fired, 100);  // most cases stop inside the run, not at its first bunches
}

TEST(SampleScans, TheApexSearchAndTheRawExtremesAreTheWalks) {
  for (const ScanSignal& s : scanSignals()) {
    forEachWindow(static_cast<int>(s.x.size()), [&](int from, int to) {
      const int n = to - from;
      std::vector<double> line(static_cast<std::size_t>(n) + 1);
      for (int k = 0; k < n; ++k) line[static_cast<std::size_t>(k)] = (k % 3) * 0.5;
      for (const double start : {0.0, -1.5, 2.0, kNaN}) {
        double best = start;
        int at = -1;
        for (int k = 0; k < n; ++k) {
          const double h = s.x[static_cast<std::size_t>(from + k)] - line[static_cast<std::size_t>(k)];
          if (std::fabs(h) > std::fabs(best)) {
            best = h;
            at = k;
          }
        }
        EXPECT_EQ(FirstLargestDeviation(s.x.data() + from, line.data(), n, start), at)
            << s.what << " " << from << ".." << to << " start " << start;
        double hi = start, lo = start == 0.0 ? -0.0 : start;
        for (int k = 0; k < n; ++k) {
          const double v = s.x[static_cast<std::size_t>(from + k)];
          hi = v > hi ? v : hi;
          lo = v < lo ? v : lo;
        }
        double gotHi = start, gotLo = start == 0.0 ? -0.0 : start;
        RunningExtremes(s.x.data() + from, n, gotHi, gotLo);
        EXPECT_TRUE(scanSameBits(gotHi, hi)) << s.what << " " << from << ".." << to << " start " << start;
        EXPECT_TRUE(scanSameBits(gotLo, lo)) << s.what << " " << from << ".." << to << " start " << start;
      }
    });
  }
}

// A candidate peak from `first` to `last` on a straight line at 0 (not to be moved: the peak points at
// its line).
struct PeakOnZeroLine {
  PeakOnZeroLine(int32_t first, int32_t last, double dt) : line(first, last), peak(first, last, 0, 1) {
    line.StartTime = first * dt;
    line.EndTime = last * dt;
    line.StartValue = line.EndValue = 0.0;
    line.type = BASELINE_STRAIGHT;
    peak.pFmyLine = &line;
  }
  TCandidateBaseLine line;
  TCandidatePeak peak;
};

// The apex height that decides between the inner apex and a higher end is the detection (smoothed)
// signal's: here the raw sample under the smoothed maximum dips below the raw start.
TEST(SampleScans, TheInnerApexIsJudgedOnTheSmoothedSignal) {
  const double dt = 0.01;
  std::vector<double> smooth(100, 0.0), raw(100, 0.0);
  for (int i = 20; i <= 60; ++i) smooth[static_cast<std::size_t>(i)] = 10.0 - std::abs(i - 40) * 0.2;
  raw = smooth;
  raw[40] = 5.0;
  raw[20] = 8.0;
  PeakOnZeroLine onLine(20, 60, dt);
  TCandidatePeak& peak = onLine.peak;
  PEAK_COMPUTER computer(raw.data(), 100, smooth.data(), dt);
  computer.Integrate(&peak);
  EXPECT_EQ(peak.ApexIndex, 40);
  EXPECT_DOUBLE_EQ(peak.Height, 5.0);  // the raw sample at the apex, above the line
}

// The walks from the apex at each relative height start where a walk at a level nearer the apex stopped;
// every width must be the one of a walk from the apex itself. Noisy peaks, up and down, so that dips
// stop walks early at some levels and not at others.
TEST(SampleScans, EveryWidthIsThatOfAWalkFromTheApex) {
  const double dt = 0.01;
  std::mt19937 gen(5);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (const double sign : {1.0, -1.0}) {
    for (const double noiseLevel : {0.0, 2.0, 8.0}) {
      SCOPED_TRACE(sign * noiseLevel);
      std::vector<double> raw(600);
      for (int i = 0; i < 600; ++i) {
        const double z = (i - 180.0) / (i < 180 ? 20.0 : 35.0), broad = (i - 470.0) / 60.0;
        raw[static_cast<std::size_t>(i)] =
            sign * (100 * std::exp(-0.5 * z * z) + 300 * std::exp(-0.5 * broad * broad)) + noiseLevel * noise(gen);
      }
      PeakOnZeroLine onLine(60, 330, dt);
      TCandidatePeak& peak = onLine.peak;
      PEAK_COMPUTER computer(raw.data(), 600, raw.data(), dt);
      // A broad, higher peak first: its walks are long and its levels beyond this peak's, and none of
      // them may carry over to the next peak.
      PeakOnZeroLine before(360, 590, dt);
      computer.Integrate(&before.peak);
      computer.Integrate(&peak);
      auto walk = [&](double ratio, double& left, double& right) {
        const double level = ratio * peak.Height + peak.BaseLineHeight_AtRetTime;
        const int A = peak.ApexIndex;
        int i = A - 1;
        while (i >= peak.StartIndex && (raw[i] - level) * (raw[i + 1] - level) > 0) --i;
        if (i >= peak.StartIndex) {
          left = raw[i + 1] != raw[i] ? (A - i - (level - raw[i]) / (raw[i + 1] - raw[i])) * dt : (A - i) * dt;
        } else {
          left = peak.StartTime < peak.StartIndex * dt ? A * dt - peak.StartTime : (A - peak.StartIndex) * dt;
        }
        i = A + 1;
        while (i <= peak.EndIndex && (raw[i - 1] - level) * (raw[i] - level) > 0) ++i;
        if (i <= peak.EndIndex) {
          right = raw[i] != raw[i - 1] ? (i - 1 - A + (level - raw[i - 1]) / (raw[i] - raw[i - 1])) * dt : (i - A) * dt;
        } else {
          right = peak.EndTime > peak.EndIndex * dt ? peak.EndTime - A * dt : (peak.EndIndex - A) * dt;
        }
      };
      const struct {
        double ratio, width, leftWidth;
      } widths[] = {{0.044, peak.Width_4p4, peak.Left_Width_4p4},   {0.05, peak.Width_5p, peak.Left_Width_5p},
                    {0.1, peak.Width_10p, peak.Left_Width_10p},     {0.134, peak.Width_13p4, peak.Left_Width_13p4},
                    {0.324, peak.Width_32p4, peak.Left_Width_32p4}, {0.5, peak.Width_50p, peak.Left_Width_50p},
                    {0.607, peak.Width_60p7, peak.Left_Width_60p7}};
      for (const auto& w : widths) {
        double left = 0, right = 0;
        walk(w.ratio, left, right);
        EXPECT_TRUE(scanSameBits(w.leftWidth, left)) << w.ratio << ": " << w.leftWidth << " " << left;
        EXPECT_TRUE(scanSameBits(w.width, left + right)) << w.ratio << ": " << w.width << " " << left + right;
      }
    }
  }
}

}  // namespace

#pragma once
// The one generator of simulated chromatograms: a train of up to eight peaks of one fixed shape on a
// 2500-sample cycle (the fixed pattern, or the peaks of a gas profile), the gas profile file and the
// run-to-run drift of its composition. Shared by the emulated IO controller and the CAN board simulator.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace simgas {

constexpr int kCycleSamples = 2500;      // one sample per 10 ms record
constexpr int kPeakSamples = 128;        // a peak is 128 samples wide, its top at 63 and 64
constexpr int kMaxPeaks = 8;
constexpr int kMaxHeight = 32767;        // above the base line, so a sample fits 16 bits
constexpr std::uint32_t kBaseline = 32768;
constexpr int kSamplesPerSecond = 100;
// In the emulator a detector's cycle begins at the run's injection (the inject valve's pulse after
// iocStartRun), where the run's data stream begins too: a top at sample s of the cycle is the
// stream's sample s + this, and a method's retention time is the profile's top plus this many
// hundredths of a second.
constexpr int kInjectionToStreamSamples = -1;
// The channel's conversion that the data stream (and the integrator, which reads the same buffer)
// carries: a count above the detector's base line is this many units above the stream's base line.
constexpr double kStreamUnitsPerCount = 100.0;

// One channel's detector. Heights are counts above the base line at the peak's top; positions are
// the samples where the peaks begin, ascending.
struct PeakTrain {
  std::array<std::int32_t, 64> Shape{};
  std::array<std::int32_t, kMaxPeaks> Amplitude{};
  std::array<std::int32_t, kMaxPeaks> Position{};
  std::int32_t PeakCount = 0;
  std::int32_t SampleCount = 0;  // 0-2499
  std::int32_t PeakIndex = 0;    // 0..PeakCount-1
  std::int32_t HoldSamples = 0;  // base line samples before the cycle begins
};

// The fixed pattern: heights 32000, 16000, 8000, 4000, 2000, 1000, 4000, 1000 at 100, 264, 500, 800,
// 1100, 1400, 1700, 2000.
void setFixedPattern(PeakTrain& train);
// Peaks of a profile (positions ascending, at most eight, heights 0-32767); none gives the base line.
void setPeaks(PeakTrain& train, const std::vector<std::int32_t>& positions, const std::vector<std::int32_t>& heights);
// Sample counter and peak index back to 0, the cycle beginning at once.
void restart(PeakTrain& train);
// The cycle begins after `samples` samples of base line (the time from a run's start to its
// injection); 0 or less begins it at once.
void holdFor(PeakTrain& train, std::int32_t samples);
// The next sample (base line 32768 plus the running peak), advancing the train.
std::uint32_t nextSample(PeakTrain& train);

// A peak's start position for a top at `seconds` (its top samples are then round(seconds * 100) - 1
// and round(seconds * 100)).
std::int32_t positionForTop(double seconds);

// One component of a gas profile.
struct Component {
  int channel = 0;       // 1-4
  std::string code;      // component code of the constants tables
  double topSeconds = 0;
  double molePercent = 0;
  int height = 0;        // 0-32767
  int line = 0;          // where the file gives it
};

struct Profile {
  std::uint64_t seed = 1;
  double driftPercent = 0;
  std::vector<Component> components;  // in file order
};

// Result of reading a profile: ok, or the reason with the line it was found on (0: the whole file).
struct ParseResult {
  bool ok = false;
  Profile profile;
  int line = 0;
  std::string reason;
};

// Largest profile file read.
constexpr std::size_t kMaxProfileBytes = 64 * 1024;

// Parses a profile's text:
//   # comment
//   seed N
//   drift PERCENT
//   CHANNEL CODE TOP_SECONDS MOLE_PERCENT HEIGHT
// Every number is checked before it is used: channel 1-4, a known component code, top within
// 0.64-24.36 s, at most eight peaks a channel and no two tops of a channel closer than 128 samples,
// mole percent 0-100, height 0-32767, drift 0-100 %.
ParseResult parseProfile(const std::string& text);
// Reads and parses a file; a missing file gives ok false with line 0 and reason "not found".
ParseResult readProfile(const std::string& path);
// True for a code of the component constants tables (N2, CO2, C1, C2, ...).
bool knownComponentCode(const std::string& code);

// A small generator of our own (splitmix64), so a seed gives the same runs everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform in [-1, 1].
  double symmetric();

 private:
  std::uint64_t state_;
};

// The simulated gas: the profile's peaks on four detectors, each run's composition drawn around the
// profile's.
class Gas {
 public:
  explicit Gas(Profile profile);
  const Profile& profile() const { return profile_; }
  // Puts channel `channel`'s peaks, with the current run's heights, into the train (base line when
  // the channel has none).
  void load(PeakTrain& train, int channel) const;
  // Draws the next run's factors (each within +-drift) and returns its log line,
  // "Simulated gas run N: CODE mol% ..." with the composition renormalised to 100.0000.
  std::string nextRun();
  // The current run's factors, in component order (1 before the first run).
  const std::vector<double>& factors() const { return factors_; }
  // The current run's height of component i (scaled, rounded, at most 32767).
  int height(std::size_t i) const;
  // The start-up line: "Simulated gas from PATH: N components, seed S, drift D %".
  std::string describe(const std::string& path) const;

 private:
  Profile profile_;
  Random random_;
  std::vector<double> factors_;
  unsigned run_ = 0;
};

// Composition in units of 0.0001 %, each rounded so that they sum to exactly 1000000 (largest
// remainders); empty when every weight is 0.
std::vector<std::int64_t> normalisedTenThousandths(const std::vector<double>& weights);

}  // namespace simgas

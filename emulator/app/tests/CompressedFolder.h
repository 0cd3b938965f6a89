#pragma once
// The emulator's folder as make run prepares it, with the shipped gas and method compressed in time:
// the same components, heights and drift with their tops closer together, and the shipped method with
// retention times and run times to match and short cycle times, so that a cycle takes about 14 s
// instead of about 48 s. NaturalGasMethodTest checks the shipped pair as it is.
#include "ChildProcess.h"
#include "SimGas.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace emutest {

// The compressed profile: each channel's tops from kFirstTop on, kTopSpacing apart (the shipped ones are
// 2-5 s apart up to 22 s; a peak is 1.28 s wide), all inside the shortest run time.
constexpr double kFirstTop = 1.0, kTopSpacing = 1.5;
constexpr int kRunTime = 10;  // s, the shortest a channel takes
constexpr double kHalfPeakSeconds = simgas::kPeakSamples / 2.0 / simgas::kSamplesPerSecond;

// Method items that differ from the shipped method, by "NUMBER CHANNEL METHOD STEP"; those the shipped
// method does not write are written before its closing commands (store, start the automation).
using MethodItems = std::vector<std::pair<std::string, std::string>>;

inline std::string itemKey(unsigned number, unsigned channel, unsigned step) {
  return std::to_string(number) + " " + std::to_string(channel) + " 0 " + std::to_string(step);
}

// How a test's folder differs from the shipped one beyond the compression in time.
struct Variant {
  bool steadyGas = false;    // no run-to-run drift: every run sees the profile's own composition
  bool calibrated = false;   // the peaks take the response factors of a calibration run, not the manual ones
  bool automation = true;    // the method starts the continuous automation
  std::string extraLines;    // method lines written before the closing store command
};

// Writes the compressed SimGas.txt and natural-gas.method into the emulator's folder.
inline void prepareCompressedFolder(const std::string& folder, const Variant& variant = {}) {
  const simgas::ParseResult shipped = simgas::readProfile(testsupport::sourcePath("emulator/data/SimGas.txt"));
  ASSERT_TRUE(shipped.ok) << shipped.reason;
  std::map<std::pair<int, std::string>, double> tops;  // (channel, code) -> compressed top, s
  std::map<int, int> peaksOfChannel;
  std::ostringstream gas;
  gas << "seed " << shipped.profile.seed << "\ndrift " << (variant.steadyGas ? 0.0 : shipped.profile.driftPercent) << "\n";
  // The shipped profile lists each channel's components by ascending top, as the peak tables do.
  for (const simgas::Component& c : shipped.profile.components) {
    const double top = kFirstTop + kTopSpacing * peaksOfChannel[c.channel]++;
    ASSERT_LT(top + kHalfPeakSeconds, kRunTime) << c.code << ": its peak would end after the run";
    tops[{c.channel, c.code}] = top;
    gas << c.channel << " " << c.code << " " << top << " " << c.molePercent << " " << c.height << "\n";
  }
  testsupport::makeDirs(folder);
  std::ofstream(folder + "/SimGas.txt") << gas.str();

  MethodItems items = {
      {itemKey(10, 0, 0), "0"},     // no stabilisation before a run
      {itemKey(4, 0, 0), "0"},      // no sampling time
      {itemKey(8, 0, 0), "0"},      // no minimal sampling for the backflush (15 s on a fresh database)
      {itemKey(1, 0, 0), "20"},     // sample line 20 degC: ready within seconds of the cold start
      // Pressure ready within 5 kPa (the large band is 10 kPa): the slow last approach of the cold start
      // is the pressure loop's, tested against its plant elsewhere.
      {itemKey(97, 0, 0), "5000"},
  };
  if (!variant.automation) items.push_back({itemKey(12, 0, 0), "0"});  // single runs only
  for (unsigned channel : {1u, 2u}) {
    items.push_back({itemKey(204, channel, 0), std::to_string(kRunTime)});
    items.push_back({itemKey(202, channel, 0), "30"});  // column and injector at their lowest set points,
    items.push_back({itemKey(203, channel, 0), "30"});  // the closest to the zones' cold start
  }
  std::map<std::pair<unsigned, unsigned>, std::string> peakNames;  // (channel, entry) -> component
  std::set<std::string> replaced;  // the items of `items` the shipped method writes
  std::size_t retentionTimes = 0;
  std::ostringstream method;
  std::istringstream lines(testsupport::readFile(testsupport::sourcePath("emulator/data/natural-gas.method")));
  std::string line;
  bool closed = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "text") {
      // text number 1176 CHANNEL METHOD ENTRY LENGTH "NAME": an entry of a channel's peak table.
      std::string field, quoted;
      unsigned number = 0, channel = 0, methodNumber = 0, entry = 0, length = 0;
      words >> field >> number >> channel >> methodNumber >> entry >> length >> quoted;
      if (number == 1176 && quoted.size() > 2) peakNames[{channel, entry}] = quoted.substr(1, quoted.size() - 2);
    } else if (verb == "param") {
      unsigned number = 0, channel = 0, methodNumber = 0, step = 0;
      words >> number >> channel >> methodNumber >> step;
      const std::string key = std::to_string(number) + " " + std::to_string(channel) + " " +
                              std::to_string(methodNumber) + " " + std::to_string(step);
      if (number == 1196) {
        // A peak's retention time, min: its top as the stream shows it.
        const auto name = peakNames.find({channel, step});
        ASSERT_NE(peakNames.end(), name) << line;
        const auto top = tops.find({static_cast<int>(channel), name->second});
        ASSERT_NE(tops.end(), top) << line;
        std::ostringstream minutes;
        minutes.precision(10);
        minutes << (top->second + simgas::kInjectionToStreamSamples / 100.0) / 60.0;
        line = "param " + key + " " + minutes.str();
        ++retentionTimes;
      }
      for (const auto& [changed, value] : items) {
        if (changed != key) continue;
        line = "param " + key + " " + value;
        replaced.insert(key);
      }
      // A peak's use of its manual response factor.
      if (number == 1319 && variant.calibrated) line = "param " + key + " 0";
    } else if (verb == "command" && !closed && line.rfind("command 13 0", 0) == 0) {
      for (const auto& [key, value] : items) {
        if (replaced.count(key) == 0) method << "param " << key << " " << value << "\n";
      }
      method << variant.extraLines;
      closed = true;
    } else if (verb == "command" && line.rfind("command 16 0", 0) == 0 && !variant.automation) {
      continue;
    }
    method << line << "\n";
  }
  ASSERT_TRUE(closed) << "the shipped method no longer ends with its store command";
  ASSERT_EQ(tops.size(), retentionTimes) << "a retention time for every peak";
  for (unsigned channel : {1u, 2u}) {
    for (unsigned number : {204u, 202u, 203u}) {
      ASSERT_EQ(1u, replaced.count(itemKey(number, channel, 0))) << number << " of channel " << channel;
    }
  }
  std::ofstream(folder + "/natural-gas.method") << method.str();
}

}  // namespace emutest

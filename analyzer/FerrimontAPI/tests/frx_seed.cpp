// Seeds an archive folder (under ANALYZER_ROOT) for the tests over the 6120 server: ANALYSIS.DAT with
// six analyses of distinct values, and the running hourly, daily and monthly records of streams 1-4,
// averaged by the archive's own average pass from analyses stamped with the current time.
// Usage: frx_seed (prints "seeded" on success).
#include <cstdio>
#include <ctime>

#include "DataLock.h"
#include "FrxAnalysisData.h"
#include "FrxAverages.h"
#include "FrxTestFiles.h"
#include "TempRoot.h"

namespace {

xDateTime fromTm(const std::tm& t) {
  xDateTime dt{};
  dt._Date = {static_cast<std::uint16_t>(t.tm_year + 1900), static_cast<std::uint8_t>(t.tm_mon + 1),
              static_cast<std::uint8_t>(t.tm_mday)};
  dt._Time = {static_cast<std::uint8_t>(t.tm_hour), static_cast<std::uint8_t>(t.tm_min), static_cast<std::uint8_t>(t.tm_sec)};
  return dt;
}

// Every float of the record distinct: value v at analysis offset o is base + o / 4, the components'
// concentrations and the ISO 2016 values included; alarm registers from the counter.
xAnalysisData analysis(const xDateTime& dt, int stream, float base, std::uint32_t counter, bool alarms) {
  xAnalysisData r{};
  frx::encodeDateTime(dt, r.raw);
  frx::putU32(r.raw, frx::analysis::kAnalysisNr, counter);
  r.raw[frx::analysis::kStream] = static_cast<std::uint8_t>(stream);
  for (std::uint32_t o = 12; o < 220; o += 4) frx::putFloat(r.raw, o, base + static_cast<float>(o) / 4.0f);
  for (std::uint32_t i = 0; i < 19; ++i)
    for (std::uint32_t k = 0; k < 3; ++k)
      frx::putFloat(r.raw, 232 + 12 * i + 4 * k, base * 0.5f + static_cast<float>(i) + 0.25f * static_cast<float>(k));
  for (std::uint32_t j = 0; j < 4; ++j) frx::putFloat(r.raw, 460 + 4 * j, base * 2.0f - static_cast<float>(j));
  if (alarms) {
    r.raw[220] = static_cast<std::uint8_t>(counter & 0xff);
    r.raw[223] = 0x12;
  }
  frx::sealRecord(r.raw, kAnalysisDataSize);
  return r;
}

}  // namespace

int main() {
  InitDataLock();
  testsupport::makeDirs(frx::dataFolder());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const xDateTime at = fromTm(local);
  std::vector<std::uint8_t> file = frxtest::header(kFrxHeaderVersion, kAnalysisDataSize);
  for (std::uint32_t k = 1; k <= 6; ++k) {
    const auto r = analysis(at, static_cast<int>(k % 4 + 1), 10.0f * static_cast<float>(k), 500 + k, k % 2 == 0);
    file.insert(file.end(), r.raw, r.raw + kAnalysisDataSize);
  }
  frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT"), file);
  if (InitializeAverageMinMax() != 0) return 1;
  // Two valid analyses per stream and one in alarm (only counted).
  for (int s = 1; s <= 4; ++s) {
    for (int n = 0; n < 3; ++n) {
      const auto r = analysis(at, s, static_cast<float>(s) + 3.0f * static_cast<float>(n), 700 + 3 * s + n, n == 2);
      if (AddNewAnalysisDataRecToBuffer(&r) != 0 || HandleNewAnalysisDataRecord() != 0) return 2;
    }
  }
  std::puts("seeded");
  return 0;
}

// emulator/data/natural-gas.method against the gas it analyses (emulator/data/SimGas.txt): every
// component named in the peak table and the normalisation, every top inside its window, and response
// factors in the ratios of nominal mol % to nominal height, totalling 100 % for the nominal gas at the
// heights the integrator sees.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "ChildProcess.h"
#include "MethodFile.h"
#include "SimGas.h"

namespace {

using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;  // number, channel, method, step

constexpr int kPeakTable = 1;
constexpr int kCalibrationTable = 2;

struct Method {
  std::map<Key, methodfile::Item> writes;                  // the last write of each address
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> entries;  // (channel, program) -> entries inserted
  std::vector<std::uint32_t> commands;

  bool has(std::uint32_t n, std::uint32_t ch, std::uint32_t step, std::uint32_t method = 0) const {
    return writes.count(Key{n, ch, method, step}) != 0;
  }
  const methodfile::Item& at(std::uint32_t n, std::uint32_t ch, std::uint32_t step, std::uint32_t method = 0) const {
    static const methodfile::Item none;
    const auto it = writes.find(Key{n, ch, method, step});
    EXPECT_NE(writes.end(), it) << "no write of " << n << " channel " << ch << " step " << step;
    return it == writes.end() ? none : it->second;
  }
  double real(std::uint32_t n, std::uint32_t ch, std::uint32_t step = 0) const { return at(n, ch, step).real; }
  int integer(std::uint32_t n, std::uint32_t ch, std::uint32_t step = 0) const { return at(n, ch, step).integer; }
  // A text of `length` parameters from `first`, the advancing field chosen by `byChannel`/step.
  std::string text(std::uint32_t first, std::uint32_t ch, std::uint32_t step, int length, bool byChannel) const {
    std::string s;
    for (int i = 0; i < length; ++i) {
      const int c = byChannel ? integer(first, ch + i, step) : integer(first + i, ch, step);
      if (c == 0) break;
      s += static_cast<char>(c);
    }
    return s;
  }
};

Method load() {
  const methodfile::ParseResult parsed =
      methodfile::readMethod(testsupport::sourcePath("emulator/data/natural-gas.method"));
  EXPECT_TRUE(parsed.ok) << "line " << parsed.line << ": " << parsed.reason;
  Method m;
  for (const methodfile::Item& i : parsed.items) {
    switch (i.action) {
      case methodfile::Action::WriteParam: m.writes[Key{i.number, i.channel, i.method, i.step}] = i; break;
      case methodfile::Action::PresetProgram: m.entries[{i.channel, i.number}] = 0; break;
      case methodfile::Action::InsertProgramStep: ++m.entries[{i.channel, i.number}]; break;
      case methodfile::Action::ExecuteCommand: m.commands.push_back(i.number); break;
    }
  }
  return m;
}

simgas::Profile profile() {
  const simgas::ParseResult r = simgas::readProfile(testsupport::sourcePath("emulator/data/SimGas.txt"));
  EXPECT_TRUE(r.ok) << r.reason;
  return r.profile;
}

std::vector<simgas::Component> channelComponents(const simgas::Profile& p, int channel) {
  std::vector<simgas::Component> out;
  for (const simgas::Component& c : p.components) {
    if (c.channel == channel) out.push_back(c);
  }
  return out;
}

TEST(NaturalGasMethod, PeakTablesNameEveryComponentWithItsTopInsideItsWindow) {
  const Method m = load();
  const simgas::Profile gas = profile();
  for (int ch = 1; ch <= 2; ++ch) {
    SCOPED_TRACE("channel " + std::to_string(ch));
    const auto comps = channelComponents(gas, ch);
    ASSERT_FALSE(comps.empty());
    EXPECT_EQ(int(comps.size()), m.entries.at({ch, kPeakTable}));
    EXPECT_EQ(int(comps.size()), m.entries.at({ch, kCalibrationTable}));
    for (std::size_t k = 1; k <= comps.size(); ++k) {
      const simgas::Component& c = comps[k - 1];
      EXPECT_EQ(c.code, m.text(1176, ch, k, 20, false)) << "entry " << k;
      // Where the stream shows the top: its two top samples, shifted by the run start's offset.
      const double topSample = std::round(c.topSeconds * simgas::kSamplesPerSecond) - 0.5;
      const double streamTop = (topSample + simgas::kInjectionToStreamSamples) / simgas::kSamplesPerSecond;
      const double retention = m.real(1196, ch, k) * 60.0;
      const double window = m.real(1197, ch, k) * 60.0;
      EXPECT_NEAR(0.3, window, 1e-9) << c.code;
      EXPECT_EQ(0, m.integer(1198, ch, k)) << c.code;
      EXPECT_LE(std::fabs(streamTop - retention), window) << c.code;
      EXPECT_NEAR(c.topSeconds + simgas::kInjectionToStreamSamples / 100.0, retention, 1e-6) << c.code;
      EXPECT_EQ(0, m.integer(1201, ch, k)) << "nearest peak in the window";
    }
  }
}

TEST(NaturalGasMethod, ResponseFactorsFollowNominalMolePercentOverHeightAndTotal100) {
  const Method m = load();
  const simgas::Profile gas = profile();
  double total = 0;
  double factor = 0;
  for (int ch = 1; ch <= 2; ++ch) {
    EXPECT_EQ(1, m.integer(1221, ch)) << "response by height";
    EXPECT_EQ(0, m.integer(1225, ch)) << "manual response factors";
    EXPECT_EQ(0, m.integer(1223, ch)) << "the integrator does not normalise a channel";
    const auto comps = channelComponents(gas, ch);
    for (std::size_t k = 1; k <= comps.size(); ++k) {
      const simgas::Component& c = comps[k - 1];
      EXPECT_EQ(1, m.integer(1319, ch, k)) << c.code;
      const double rf = m.real(1245, ch, k);
      const double ratio = rf / (c.molePercent / c.height);
      if (factor == 0) factor = ratio;
      EXPECT_NEAR(factor, ratio, factor * 1e-6) << c.code << ": not in the common ratio";
      total += rf * c.height * simgas::kStreamUnitsPerCount;
    }
  }
  EXPECT_NEAR(100.0, total, 1.0);
}

TEST(NaturalGasMethod, NormalisationAndEnergyRowsCoverTheTenComponents) {
  const Method m = load();
  const simgas::Profile gas = profile();
  const int n = static_cast<int>(gas.components.size());
  EXPECT_EQ(n, m.integer(2019, 0));
  // One energy row per component and the water row of the saturated values, which is no component.
  EXPECT_EQ(n + 1, m.integer(2101, 0));
  EXPECT_EQ(0, m.integer(2118, 0, n + 1));
  EXPECT_EQ(1, m.integer(2128, 0, n + 1)) << "the water row";
  EXPECT_DOUBLE_EQ(18.0153, m.real(2119, 0, n + 1));
  EXPECT_EQ(1, m.integer(2100, 0)) << "ISO 6976";
  std::set<std::string> named;
  for (int i = 1; i <= n; ++i) {
    const std::string name = m.text(2021, 1, i, 20, true);
    named.insert(name);
    // The component points at its own entry in its channel's peak table.
    const int ch = m.integer(2022, 0, i);
    const int entry = m.integer(2051, 0, i);
    EXPECT_EQ(name, m.text(1176, ch, entry, 20, false)) << "normalisation component " << i;
    EXPECT_EQ(i, m.integer(2118, 0, i)) << "energy row " << i;
    EXPECT_GT(m.real(2119, 0, i), 0.0) << name << ": molar mass";
  }
  std::set<std::string> codes;
  for (const simgas::Component& c : gas.components) codes.insert(c.code);
  EXPECT_EQ(codes, named);
  EXPECT_EQ("C1", m.text(2021, 1, 1, 20, true)) << "methane is component 1 (the Modbus methane register)";
}

TEST(NaturalGasMethod, ChannelsSequenceAndModbusRegisters) {
  const Method m = load();
  for (int ch = 1; ch <= 2; ++ch) {
    EXPECT_EQ(25, m.integer(204, ch));
    EXPECT_DOUBLE_EQ(80.0, m.real(202, ch));
    EXPECT_DOUBLE_EQ(100.0, m.real(203, ch));
    EXPECT_DOUBLE_EQ(150000.0, m.real(209, ch));
    EXPECT_EQ(1, m.integer(215, ch));
  }
  EXPECT_EQ(1, m.integer(522, 0)) << "automation at start-up";
  EXPECT_EQ(1, m.integer(12, 0)) << "run continuously";
  EXPECT_EQ(0, m.integer(23, 0, 1)) << "analysis";
  EXPECT_EQ(0, m.integer(25, 0, 1)) << "level 0";
  // Five floats from 40001: the addresses in order, each line's parameter and type.
  const std::uint32_t parameters[] = {2266, 2265, 2269, 2233, 2202};
  for (std::uint32_t line = 1; line <= 5; ++line) {
    EXPECT_TRUE(m.has(8004, 0, 40001 + 2 * (line - 1), 0)) << "line " << line;
    EXPECT_EQ(int(parameters[line - 1]), m.at(8004, 0, line, 2).integer);
    EXPECT_EQ(3, (m.at(8004, 0, line, 3).integer >> 4) & 0xF) << "a float register";
  }
  EXPECT_EQ(1, m.at(8004, 0, 4, 3).integer >> 16) << "methane's peak number";
  // The settings file and the parameter database are both stored before the automation starts, so a
  // restart analyses with this method and starts its automation again.
  EXPECT_EQ(1, m.at(522, 0, 0, 0).integer) << "automation started at start-up";
  const std::vector<std::uint32_t> last(m.commands.end() - 4, m.commands.end());
  EXPECT_EQ((std::vector<std::uint32_t>{8004, 13, 15, 16}), last)
      << "Modbus saved, settings saved, persistent data written, automation started";
}

}  // namespace

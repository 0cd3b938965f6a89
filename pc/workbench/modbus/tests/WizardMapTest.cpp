// The default register map against golden row lists worked out independently (wizard_golden.py)
// for a matrix of choices and instruments; the address advance and the reset time; the cut at the
// table's last row and a failing write; the map read from and written into a real instrument object.
#include "IInstrument.h"
#include "ModbusTableObjects.h"
#include "WizardMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace workbench::modbus {
// Googletest finds this by argument-dependent lookup, so it must stay in MapRow's namespace. The
// fields come in the order goldenCases() reads them, so a row in a failure message can be searched
// for in the golden file as it stands.
std::ostream& operator<<(std::ostream& os, const MapRow& r) {
  return os << r.regType << ' ' << r.address << ' ' << r.dataType << ' ' << r.paramId << ' ' << r.paramType << ' '
            << r.location << ' ' << r.peak;
}
}  // namespace workbench::modbus

using namespace workbench::modbus;

namespace {

// Keeps in memory what CreateModbusTable sends out. The -1 start values differ from the settings
// the tests expect, so a Settings call that never came shows up. Rows are numbered from 1, so a
// failAt of 0 matches no row and nothing throws.
struct VectorSink : MapRowSink {
  std::int16_t dcs = -1, protocol = -1;
  std::vector<MapRow> rows;
  std::int32_t failAt = 0;  // a row number whose write throws
  void Settings(std::int16_t d, std::int16_t p) override {
    dcs = d;
    protocol = p;
  }
  // The throw comes before the push_back, so rows holds just the writes that succeeded. The row
  // number must be one more than the rows held so far; a skipped, repeated or reordered row
  // therefore fails the test.
  void Write(std::int32_t row, const MapRow& v) override {
    if (row == failAt) throw std::runtime_error("link lost");
    EXPECT_EQ(static_cast<std::int32_t>(rows.size()) + 1, row);
    rows.push_back(v);
  }
};


struct GoldenCase {
  std::string name;
  ModbusWizardOptions options;
  WizardSource source;
  std::vector<MapRow> rows;
};

// Empty items are dropped, so "2,,5" gives {2, 5} and an empty text gives an empty list, which is
// how a case states that it has no component groups. An item that doesn't start with a number
// makes std::stoi throw.
std::vector<int> numbers(const std::string& text, char sep) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, sep))
    if (!item.empty()) out.push_back(std::stoi(item));
  return out;
}

// Reads one header line: the word "case", the name, then key=value words split at white space, so
// neither a name nor a value may contain a blank. The keys may come in any order. A missing key
// makes kv.at throw, so an incomplete header can't pass with default options.
GoldenCase parseHeader(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  GoldenCase c;
  in >> word >> c.name;
  std::map<std::string, std::string> kv;
  while (in >> word) {
    const auto eq = word.find('=');
    kv[word.substr(0, eq)] = word.substr(eq + 1);
  }
  auto flag = [&](const char* k) { return kv.at(k) == "1"; };
  ModbusWizardOptions& o = c.options;
  o.UseDanielProtocol = flag("daniel");
  o.UseHoldingRegisters = flag("holding");
  o.UseCoilStatus = flag("coil");
  o.NoCoils = flag("nocoils");
  o.IncludeInstStatus = flag("inst");
  o.IncludeConfig = flag("config");
  o.IncludeESTD = flag("estd");
  o.IncludeNorm = flag("norm");
  o.IncludeChromatogram = flag("chrom");
  o.IncludeRemoteControl = flag("rc");
  o.IncludeRemoteMethod = flag("rm");
  o.TwoMasters = flag("two");
  o.ResetOnRead = flag("reset");
  WizardSource& s = c.source;
  std::stringstream channels(kv.at("ch"));
  std::string ch;
  // Channels are separated by ';' and filled from index 0. Each needs four numbers, three flags
  // and a peak count, as in "1,0,1,4". None may be left empty, because numbers() drops empty items
  // and the later ones would move up.
  for (int i = 0; std::getline(channels, ch, ';'); ++i) {
    const auto v = numbers(ch, ',');
    s.channels[i] = {v[0] == 1, v[1] == 1, v[2] == 1, v[3]};
  }
  s.heatedSampleInlet = flag("heated");
  s.digitalInputs = std::stoi(kv.at("di"));
  s.analogInputs = std::stoi(kv.at("ai"));
  s.applicationDisabled = flag("appoff");
  s.energyMethod = std::stoi(kv.at("em"));
  s.componentGroups = numbers(kv.at("groups"), ',');
  return c;
}

// A "case" line opens a block and each row line goes to the block opened last, so the file must
// begin with a "case" line. "end" and blank lines are skipped. A file that can't be opened gives
// an empty list, which the size check in the first test and the throw in golden() turn into
// failures.
std::vector<GoldenCase> goldenCases() {
  // MODBUS_FIXTURES must be defined by the build as a string literal, since the compiler joins it
  // with the file name here.
  std::ifstream file(MODBUS_FIXTURES "/wizard-golden.txt");
  std::vector<GoldenCase> cases;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("case ", 0) == 0) {
      cases.push_back(parseHeader(line));
    } else if (line != "end" && !line.empty()) {
      std::istringstream in(line);
      MapRow r;
      in >> r.regType >> r.address >> r.dataType >> r.paramId >> r.paramType >> r.location >> r.peak;
      cases.back().rows.push_back(r);
    }
  }
  return cases;
}

// The cases are loaded once, at the first call, and live until the program ends, so callers may
// keep the returned reference. An unknown name throws, so a misspelt case can't pass as an empty
// one.
const GoldenCase& golden(const std::string& name) {
  static const std::vector<GoldenCase> all = goldenCases();
  for (const GoldenCase& c : all)
    if (c.name == name) return c;
  throw std::runtime_error("no golden case " + name);
}

// The options are taken by value because CreateModbusTable fills the address bases into the object
// it is given; the caller's golden case stays as it was read. The sink has no failing row and the
// default row limit applies.
std::vector<MapRow> generate(ModbusWizardOptions o, const WizardSource& s, MapResult* result = nullptr) {
  VectorSink sink;
  const MapResult r = CreateModbusTable(o, s, sink);
  if (result) *result = r;
  return sink.rows;
}

TEST(WizardMap, EqualsTheGoldenRowsForEveryCase) {
  const std::vector<GoldenCase> cases = goldenCases();
  // Guards against a missing or shortened golden file, with which the loop below would pass after
  // checking little or nothing.
  ASSERT_GT(cases.size(), 250u);
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MapRow> rows = generate(c.options, c.source);
    // The sizes are asserted first because the loop indexes both lists with one counter.
    ASSERT_EQ(c.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(c.rows[i], rows[i]) << "row " << i + 1;
  }
}

// The worked examples as the tables give them, read straight from the golden file's rows.
TEST(WizardMap, WorkedExamples) {
  const auto& modicon = golden("worked-modicon");
  ASSERT_EQ(75u, modicon.rows.size());
  const auto daniel = generate(golden("worked-daniel").options, golden("worked-daniel").source);
  ASSERT_EQ(75u, daniel.size());
  const std::vector<MapRow> modiconRows = generate(modicon.options, modicon.source);
  // The row counts from 1, so the checks below index with row - 1: row 25 is modiconRows[24]. Rows
  // are picked by position and not by parameter, since a parameter can occur more than once, as
  // 2207 does in rows 29 and 30.
  struct Expect {
    std::size_t row;
    std::int32_t param, modiconAddress, danielAddress;
  };
  for (const Expect& e : std::vector<Expect>{{13, 100, 1608, 8400},
                                             {24, 8016, 10000, 10000},
                                             {21, 8013, 1800, 2000},
                                             {25, 2200, 7000, 1800},
                                             {29, 2207, 7004, 1804},
                                             {30, 2207, 7006, 1806},
                                             {34, 2202, 7003, 1803},
                                             {35, 2216, 7005, 1805},
                                             {38, 1377, 7008, 7000},
                                             {64, 2236, 7060, 7026},
                                             {73, 2271, 7816, 7808},
                                             {75, 9000, 3002, 3002}}) {
    SCOPED_TRACE(e.row);
    EXPECT_EQ(e.param, modiconRows[e.row - 1].paramId);
    EXPECT_EQ(e.modiconAddress, modiconRows[e.row - 1].address);
    EXPECT_EQ(e.danielAddress, daniel[e.row - 1].address);
  }
  EXPECT_EQ(0, modiconRows[24].regType);  // 2200 a coil although input status was chosen
  const auto second = generate(golden("second-daniel").options, golden("second-daniel").source);
  EXPECT_EQ(2235, second.back().paramId);
  EXPECT_EQ(7022, second.back().address);
}

TEST(WizardMap, AddressAdvanceAndResetTime) {
  ModbusWizardOptions modicon, daniel;
  daniel.UseDanielProtocol = true;
  struct Advance {
    const ModbusWizardOptions* options;
    std::int32_t cursor, dataType, next;
  };
  // The step depends on protocol, type and cursor. With the Daniel option type 3 moves 4998 to
  // 5000, a step of 2, but 5000 to 5001, a step of 1; without it 5000 goes to 5002. Type 2 steps
  // by 2 under both protocols.
  for (const Advance& a : std::vector<Advance>{{&daniel, 4998, 3, 5000},
                                               {&daniel, 5000, 3, 5001},
                                               {&daniel, 4999, 2, 5001},
                                               {&daniel, 4998, 1, 4999},
                                               {&modicon, 5000, 3, 5002},
                                               {&modicon, 7000, 2, 7002},
                                               {&modicon, 7000, 0, 7001}})
    EXPECT_EQ(a.next, NextRegAddress(a.cursor, *a.options, a.dataType)) << a.cursor << " type " << a.dataType;
  struct Reset {
    std::int32_t runtime;
    std::int16_t dcs;
  };
  // The expected value is half the runtime, with an exact half going to the even neighbour: 61
  // gives 30.5 and so 30, while 63 gives 31.5 and so 32. 900000 would give 450000, so it is held
  // at 32767, the largest 16-bit signed value.
  for (const Reset& r : std::vector<Reset>{{61, 30}, {63, 32}, {60, 30}, {1, 0}, {3, 2}, {0, 0}, {900000, 32767}})
    EXPECT_EQ(r.dcs, ResetTimeOf(r.runtime)) << r.runtime;
}

TEST(WizardMap, SettingsWrittenEvenWithoutGroups) {
  WizardSource s;
  s.runtimeChannel1 = 61;
  ModbusWizardOptions o;
  o.UseDanielProtocol = true;
  VectorSink sink;
  const MapResult r = CreateModbusTable(o, s, sink);
  EXPECT_EQ(30, sink.dcs);
  EXPECT_EQ(1, sink.protocol);
  EXPECT_TRUE(sink.rows.empty());
  EXPECT_EQ(0, r.rowsWritten);
  EXPECT_EQ(8200, o.ConfigFloatBase);  // the bases were filled for the caller
}

// The largest configuration runs past the table: the rows up to 1000 are written, the rest counted.
WizardSource largest() {
  WizardSource s;
  for (auto& c : s.channels) c = {true, false, true, 29};
  s.heatedSampleInlet = true;
  s.digitalInputs = 16;
  s.analogInputs = 6;
  // The group is 1 + n % 10, so n = 1 gives 2, n = 9 gives 10 and n = 10 gives 1. The hundred
  // components thus spread evenly over groups 1 to 10.
  for (int n = 1; n <= 100; ++n) s.componentGroups.push_back(1 + n % 10);
  s.energyMethod = 2;
  return s;
}

// Turns on each Include option that parseHeader reads. The Daniel protocol, NoCoils, TwoMasters
// and ResetOnRead keep their defaults.
ModbusWizardOptions everything() {
  ModbusWizardOptions o;
  o.UseHoldingRegisters = o.UseCoilStatus = true;
  o.IncludeInstStatus = o.IncludeConfig = o.IncludeESTD = o.IncludeNorm = o.IncludeChromatogram = true;
  o.IncludeRemoteControl = o.IncludeRemoteMethod = true;
  return o;
}

TEST(WizardMap, CutAtTheTablesLastRowAndCounted) {
  MapResult whole;
  VectorSink unbounded;
  ModbusWizardOptions o = everything();
  // The last argument raises the row limit far above the map's length, so this run measures the
  // whole map. If it came to 1200 rows, the limited run below would have to report 1000 written
  // and 200 cut.
  whole = CreateModbusTable(o, largest(), unbounded, 100000);
  ASSERT_GT(whole.rowsWritten, 1000);
  MapResult cut;
  const auto rows = generate(everything(), largest(), &cut);
  EXPECT_EQ(1000u, rows.size());
  EXPECT_EQ(1000, cut.rowsWritten);
  EXPECT_EQ(whole.rowsWritten - 1000, cut.rowsCut);
  EXPECT_EQ(unbounded.rows[999], rows[999]);
  // Exactly full is no cut.
  VectorSink exact;
  // The options are built afresh because the first call has already filled in their bases.
  o = everything();
  EXPECT_EQ(0, CreateModbusTable(o, largest(), exact, whole.rowsWritten).rowsCut);
}

// CreateModbusTable must not let the sink's exception through; it reports the group and the
// message in its result. With n = 2 remote control takes rows 1 to 16 and remote method, with 30
// rows, 17 to 46, so the cases hit the first and last row of each and the first row of the
// configuration.
TEST(WizardMap, AFailingWriteStopsAndNamesItsGroup) {
  struct Case {
    std::int32_t failAt;
    const char* group;
  };
  // Remote control 14 + n rows (n = 2 installed in the worked example), remote method 10 + 10n, configuration 12.
  for (const Case& c : std::vector<Case>{{1, "Remote control"}, {16, "Remote control"}, {17, "Remote method"},
                                         {46, "Remote method"}, {47, "Configuration settings"}}) {
    VectorSink sink;
    sink.failAt = c.failAt;
    ModbusWizardOptions o = everything();
    const MapResult r = CreateModbusTable(o, golden("worked-modicon").source, sink);
    EXPECT_EQ(c.group, r.failedGroup) << c.failAt;
    EXPECT_EQ("link lost", r.failure);
    // Counts the rows before the failing one, which shows that nothing was written after it.
    EXPECT_EQ(static_cast<std::size_t>(c.failAt - 1), sink.rows.size());
  }
}

// The source read from a real instrument and the rows written into its table.
TEST(WizardMap, ReadsAndWritesTheInstrument) {
  ComRef<IInstrument> root = createObject<IInstrument>();
  const auto config = root->DConfig();
  config->Channel(1)->ChanInstalled(true);
  config->Channel(1)->InjHeatEnabled(true);
  // Installed but disabled, so that used() and installed must differ for this channel. The
  // instrument counts channels from 1 and WizardSource from 0, so this one is checked as
  // channels[2].
  config->Channel(3)->ChanInstalled(true);
  config->Channel(3)->ChanDisabled(true);
  config->HeatedSampleInlet(true);
  config->MaxDigitalInputs(2);
  config->MaxAnalogInputs(1);
  root->DMethod()->Channel(1)->Runtime(63);
  root->DMethPkTable()->Channel(1)->TotalPeaks(4);
  root->DMethPkTable()->Channel(3)->TotalPeaks(2);
  root->DMethIntEvents()->AnyAppDisabled(true);
  const auto app = root->DAppl();
  app->MetTotalComps(3);
  app->NormComp(1)->GroupNr(2);
  app->NormComp(2)->GroupNr(5);
  app->NormComp(3)->GroupNr(1);
  app->EM()->MethodMode(5);

  const WizardSource s = ReadWizardSource(*root);
  EXPECT_EQ(63, s.runtimeChannel1);
  EXPECT_TRUE(s.channels[0].used());
  EXPECT_TRUE(s.channels[0].injectorHeating);
  EXPECT_TRUE(s.channels[2].installed);
  EXPECT_FALSE(s.channels[2].used());
  EXPECT_FALSE(s.channels[1].installed);
  EXPECT_EQ(4, s.channels[0].peaks);
  EXPECT_EQ(2, s.channels[2].peaks);
  EXPECT_TRUE(s.heatedSampleInlet);
  EXPECT_EQ(2, s.digitalInputs);
  EXPECT_EQ(1, s.analogInputs);
  EXPECT_TRUE(s.applicationDisabled);
  EXPECT_EQ((std::vector<std::int32_t>{2, 5, 1}), s.componentGroups);
  EXPECT_EQ(5, s.MaxNormGroupNr());
  EXPECT_EQ(5, s.energyMethod);

  // A component count past the records there are reads the records there are.
  app->MetTotalComps(32767);
  const std::size_t records = ReadWizardSource(*root).componentGroups.size();
  EXPECT_GT(records, 3u);
  EXPECT_LT(records, 32767u);
  app->MetTotalComps(3);

  ModbusWizardOptions o = everything();
  InstrumentMapSink sink(*root);
  VectorSink expected;
  // Both runs need the same starting options and each call changes the object it gets, so the copy
  // is taken before the first run.
  ModbusWizardOptions o2 = o;
  CreateModbusTable(o2, s, expected);
  const MapResult r = CreateModbusTable(o, s, sink);
  // The runtime of 63 set above gives 31.5, rounded to the even 32.
  EXPECT_EQ(32, root->DMBSettings()->DCSTimeOut());
  EXPECT_EQ(0, root->DMBSettings()->Protocol());
  ASSERT_EQ(static_cast<std::int32_t>(expected.rows.size()), r.rowsWritten);
  for (std::int32_t i = 1; i <= r.rowsWritten; ++i) {
    const auto reg = root->DMBTable()->Reg(i);
    const MapRow& e = expected.rows[i - 1];
    // MapRow has no field for this flag, so comparing the rows alone wouldn't notice an entry that
    // was written but left disabled.
    EXPECT_TRUE(reg->Enabled());
    EXPECT_EQ(e, (MapRow{reg->RegType(), reg->ModbusReg(), reg->MODBUSDataType(), reg->ParamID(),
                         reg->ParamDataType(), reg->ParamChan(), reg->PeakNr()}))
        << "row " << i;
  }
}

}  // namespace

// The name tables: every function against golden tables generated from the written tables (a
// Python generator beside this file), the listed edge cases as one table, the I/O point names on a
// scripted lookup and on the instrument's own I/O table, and a Modbus register that is not there.
#include "ComboBoxTypeLib.h"

#include "IInstrument.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace {

using namespace workbench;

// The lookup as the test scripts it: points of each kind in table order, (index, own number).
struct ScriptedIO : vocabulary::IOPointLookup {
  // Keyed by kind. A kind the test never filled counts as an empty list, because operator[]
  // creates one on first use.
  std::map<std::int32_t, std::vector<std::pair<std::int16_t, std::int16_t>>> points;
  // Each question is kept as "kind nIO", for example "2 1", so a test can check which point was
  // asked for and that no lookup took place.
  std::vector<std::string> asked;
  std::int16_t GetIOName(std::int32_t kind, std::int32_t nIO, std::int16_t& found, std::string& text) override {
    asked.push_back(std::to_string(kind) + " " + std::to_string(nIO));
    const auto& list = points[kind];
    // nIO counts from 1. Outside the list the answer is -1, and found and text keep whatever the
    // caller had put there.
    if (nIO < 1 || nIO > static_cast<std::int32_t>(list.size())) return -1;
    found = list[nIO - 1].second;
    text = "Board #0, Channel " + std::to_string(found);
    return list[nIO - 1].first;
  }
};

// The golden tables' instrument: components Methane, Ethane, Propane; channels 1 and 3; 2 analog and
// 3 digital inputs; Modbus registers 1-10 as the generator describes them.
struct NamesFixture : ::testing::Test {
  ComRef<IInstrument> root = createObject<IInstrument>();
  ScriptedIO io;
  // Built from *root and io, so it must stay declared after both: members are initialized in
  // declaration order and destroyed in reverse.
  vocabulary::ComboBoxTypeLib names{*root, io};

  NamesFixture() {
    const auto app = root->DAppl();
    app->MetTotalComps(3);
    const char* components[] = {"Methane", "Ethane", "Propane"};
    for (int i = 1; i <= 3; ++i) app->NormComp(i)->PkName(components[i - 1]);
    app->NormComp(4)->PkName("Butane");  // beyond the count: never named
    const auto config = root->DConfig();
    // Channel 2 is switched off between two installed ones, so the tests can tell a channel that
    // is absent (an empty name) from one that is installed ("3. Channel 3").
    for (int c = 1; c <= 4; ++c) config->Channel(c)->ChanInstalled(c == 1 || c == 3);
    config->MaxAnalogInputs(2);
    config->MaxDigitalInputs(3);
    // Registers 1-5 each stand for one kind of index column: 110 gives analog inputs, 2405
    // streams, 53 digital points, 12015 history and 2260 the board names. The listed cases pick a
    // kind through the register number, so the order here matters.
    const std::int32_t ids[] = {110, 2405, 53, 12015, 2260};
    for (int r = 1; r <= 5; ++r) root->DMBTable()->Reg(r)->ParamID(ids[r - 1]);
    // Registers 6-10 differ in data type, which decides how a parameter code is named: code 8013
    // has a name on register 6 (type 0) but none on register 7 (type 1). Type 5 on register 10
    // gives no name.
    const std::uint8_t types[] = {0, 1, 2, 3, 5};
    for (int r = 6; r <= 10; ++r) root->DMBTable()->Reg(r)->ParamDataType(types[r - 6]);
    firmware("new");
  }
  // Changes the version on the live instrument, and it stays until the next call. Any text other
  // than "old" selects the newer version.
  void firmware(const std::string& which) {
    root->DConfig()->InstrInfo()->MPUFirmware(which == "old" ? 3.3029795 : 4.0331200);
  }

  // Maps a row of the golden file to a library call. An unknown function name returns a text of
  // its own, so such a row shows up as a mismatch instead of being passed over.
  std::string call(const std::string& f, std::int32_t sel, std::int32_t code, std::int32_t extra) {
    const auto c16 = static_cast<std::int16_t>(code);
    const auto x16 = static_cast<std::int16_t>(extra);
    // Starts at 0 for each row, so no row depends on the position an earlier one left behind.
    std::int32_t position = 0;
    if (f == "IntegrationEvent") return vocabulary::ComboBoxTypeLib::GetIntegrationEventName(c16);
    if (f == "PeakTableOption") return vocabulary::ComboBoxTypeLib::GetPeakTableOptionName(sel, c16);
    if (f == "CalibrationOption") return vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(sel, c16);
    // The one function here that can return no value at all; the marker keeps that apart from an
    // empty name in the golden file.
    if (f == "BridgeComponent") return vocabulary::ComboBoxTypeLib::GetBridgeComponentName(c16).value_or("<nothing>");
    if (f == "SampleType") return vocabulary::ComboBoxTypeLib::GetSampleTypeName(c16);
    if (f == "ParameterType") return vocabulary::ComboBoxTypeLib::GetParameterTypeName(c16);
    if (f == "DigitalInputFunction") return vocabulary::ComboBoxTypeLib::GetDigitalInputFunctionName(sel, c16);
    if (f == "DensityType") return vocabulary::ComboBoxTypeLib::GetDensityTypeName(c16);
    if (f == "ConfigurationValue") return vocabulary::ComboBoxTypeLib::GetConfigurationValueName(sel, code);
    if (f == "EnergyMeterOption") return names.GetEnergyMeterOptionName(sel, code);
    if (f == "ResultParameter") return names.GetResultParameterName(static_cast<std::int16_t>(sel), code);
    if (f == "ParameterName") return names.GetParameterName(sel, c16, position, x16);
    if (f == "VerificationColumn") return names.GetVerificationColumnName(sel, c16, x16);
    if (f == "AnalogOutputColumn") return names.GetAnalogOutputColumnName(sel, c16, x16);
    if (f == "TimedRelayColumn") return names.GetTimedRelayColumnName(sel, c16);
    if (f == "AutomationOption") return names.GetAutomationOptionName(sel, c16);
    // The last argument is a register number and goes in at full width, unlike the 16-bit extra of
    // the other columns.
    if (f == "ModbusColumn") return names.GetModbusColumnName(sel, c16, extra);
    return "<no such function " + f + ">";
  }
};

// Each row has six fields separated by tabs: function, firmware, selector, code, extra and
// expected name. Rows run in file order on one instrument.
TEST_F(NamesFixture, GoldenTables) {
  std::ifstream golden(GOLDEN_TABLES);
  // Without this stop a missing file would give no rows, and the loop would have nothing to
  // compare.
  ASSERT_TRUE(golden) << GOLDEN_TABLES;
  std::string line;
  int checked = 0;
  int wrong = 0;
  std::map<std::string, int> perFunction;
  while (std::getline(golden, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    // getline yields no field after a trailing tab, so a row whose expected name is empty splits
    // into five parts; the sixth is put back here.
    if (f.size() == 5) f.emplace_back();  // an empty expected name
    ASSERT_EQ(f.size(), 6u) << line;
    // "-" leaves the firmware as the last row that named one set it, or "new" from the fixture if
    // none has yet. Reordering rows can therefore change what they test.
    if (f[1] != "-") firmware(f[1]);
    const std::string got = call(f[0], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]));
    ++checked;
    ++perFunction[f[0]];
    // The counter is raised only on a mismatch and goes on past 20, so the output stays readable
    // while the total below is still exact.
    if (got != f[5] && ++wrong <= 20)
      ADD_FAILURE() << f[0] << " firmware " << f[1] << " selector " << f[2] << " code " << f[3] << " extra " << f[4]
                    << ": \"" << got << "\", expected \"" << f[5] << "\"";
  }
  EXPECT_EQ(wrong, 0);
  // Guards against a cut or half-read table, which would otherwise pass with few rows compared.
  EXPECT_GT(checked, 4500);
  // One entry for each of the 17 names that call() knows. A new function there needs rows in the
  // golden file and a new count here.
  EXPECT_EQ(perFunction.size(), 17u);
}

// The listed cases, each a call and its name.
TEST_F(NamesFixture, ListedCases) {
  // The call is held as a function and made only in the loop below, so each row runs with the
  // fixture's new firmware, before the switch to the old one.
  struct Case {
    const char* what;
    std::function<std::string()> call;
    const char* name;
  };
  // Taken by reference as the in/out position of the digital input case, the only one in the table
  // that needs it.
  std::int32_t pos = 0;
  const Case cases[] = {
      {"sample type -2", [] { return vocabulary::ComboBoxTypeLib::GetSampleTypeName(-2); }, "5. All"},
      {"sample type -1", [] { return vocabulary::ComboBoxTypeLib::GetSampleTypeName(-1); }, ""},
      {"sample type 6", [] { return vocabulary::ComboBoxTypeLib::GetSampleTypeName(6); }, ""},
      {"event 52", [] { return vocabulary::ComboBoxTypeLib::GetIntegrationEventName(52); }, ""},
      {"event -1", [] { return vocabulary::ComboBoxTypeLib::GetIntegrationEventName(-1); }, ""},
      {"event 51", [] { return vocabulary::ComboBoxTypeLib::GetIntegrationEventName(51); }, "51. Set Solvent Threshold"},
      {"levels 0", [] { return vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(4, 0); }, "0"},
      {"run types 5", [] { return vocabulary::ComboBoxTypeLib::GetCalibrationOptionName(3, 5); }, "5. Anal+Calib"},
      {"units 4", [this] { return names.GetEnergyMeterOptionName(2, 4); }, "MJ/m3 -> BTU/CF"},
      {"units 5", [this] { return names.GetEnergyMeterOptionName(2, 5); }, ""},
      {"C6+ component 4", [this] { return names.GetEnergyMeterOptionName(3, 4); }, "-"},
      {"record component 4", [this] { return names.GetEnergyMeterOptionName(1, 4); }, ""},
      {"record component 0", [this] { return names.GetEnergyMeterOptionName(1, 0); }, "0. None"},
      {"record component 2", [this] { return names.GetEnergyMeterOptionName(1, 2); }, "2. Ethane"},
      {"ESTD component 0", [this] { return names.GetResultParameterName(1, 0); }, ""},
      {"channel 2 not installed", [this] { return names.GetEnergyMeterOptionName(4, 2); }, ""},
      {"channel 3 installed", [this] { return names.GetEnergyMeterOptionName(4, 3); }, "3. Channel 3"},
      {"channel 5", [this] { return names.GetEnergyMeterOptionName(4, 5); }, "-"},
      {"type 3 id 13", [this] { return names.GetResultParameterName(3, 13); }, "13. ESTD total group 10"},
      {"type 3 id 14", [this] { return names.GetResultParameterName(3, 14); }, "14. Normalized total group 1"},
      {"type 3 id 25", [this] { return names.GetResultParameterName(3, 25); }, ""},
      {"type 10", [this] { return names.GetResultParameterName(10, 77); }, "0. Any Alarm"},
      {"type 0", [this] { return names.GetResultParameterName(0, 5); }, "0. None"},
      {"type 13", [this] { return names.GetResultParameterName(13, 5); }, "0. None"},
      {"type 6 id 9 new", [this] { return names.GetResultParameterName(6, 9); }, "9. Dry.Hs.v.Mass"},
      {"digital input 3", [this, &pos] { return names.GetIOPointName(3, pos, 3); }, " Digital Input 3"},
      {"relay action 1", [this] { return names.GetTimedRelayColumnName(2, 1); }, "1. Energize"},
      {"relay action -1", [this] { return names.GetTimedRelayColumnName(2, -1); }, ""},
      {"Modbus port 2", [] { return vocabulary::ComboBoxTypeLib::GetConfigurationValueName(10, 2); }, ""},
      {"Modbus port 4", [] { return vocabulary::ComboBoxTypeLib::GetConfigurationValueName(10, 4); }, "Comport 3"},
      {"Modbus port 5 (COM4)", [] { return vocabulary::ComboBoxTypeLib::GetConfigurationValueName(10, 5); }, "Comport 4"},
      {"stream selector port 6 (USB)", [] { return vocabulary::ComboBoxTypeLib::GetConfigurationValueName(8, 6); }, "USB"},
      {"LCD port 1", [] { return vocabulary::ComboBoxTypeLib::GetConfigurationValueName(9, 1); }, ""},
      {"detector code 2", [] { return vocabulary::ComboBoxTypeLib::GetConfigurationValueName(7, 2); }, "DMD"},
      {"RF calculation 3", [this] { return names.GetAutomationOptionName(2, 3); }, "3. GOST optional"},
      {"RF calculation 2", [this] { return names.GetAutomationOptionName(2, 2); }, "2. Append"},
      {"non-addressable run type 0", [this] { return names.GetAutomationOptionName(1, 0); }, "1. Analysis"},
      {"register type 4", [this] { return names.GetModbusColumnName(0, 4, 1); }, ""},
      {"data type 4", [this] { return names.GetModbusColumnName(1, 4, 1); }, "4. Double"},
      {"command 0", [this] { return names.GetModbusColumnName(3, 0, 8); }, "0. Start Run (Execute Cmd, MB)"},
      {"command 3", [this] { return names.GetModbusColumnName(3, 3, 8); }, ""},
      {"fixed 9000", [this] { return names.GetModbusColumnName(3, 9000, 9); },
       "9000. Fixed Value (Int16, MB, PEAK=fixed value)"},
      {"fixed 9001", [this] { return names.GetModbusColumnName(3, 9001, 9); }, ""},
      // The parameter column names a register as the Modbus setup window does: an integer register
      // fits the fixed value's Int16 entry, and the wizard's remote chromatogram rows have names.
      {"integer 9000", [this] { return names.GetModbusColumnName(3, 9000, 6); },
       "9000. Fixed Value (Int16, MB, PEAK=fixed value)"},
      {"integer 8013", [this] { return names.GetModbusColumnName(3, 8013, 6); },
       "8013. Set Channel Nr. remote chrom. data (Int16, MB)"},
      {"real 8013", [this] { return names.GetModbusColumnName(3, 8013, 7); }, ""},
      {"real 2262", [this] { return names.GetModbusColumnName(3, 2262, 7); },
       "2262. Application: GPA/ASTM.Act.Zmix (Float, MB)"},
      {"real 176", [this] { return names.GetModbusColumnName(3, 176, 7); }, ""},
      {"real 0", [this] { return names.GetModbusColumnName(3, 0, 7); }, ""},
      {"data type 5", [this] { return names.GetModbusColumnName(3, 1, 10); }, ""},
      {"history 2", [this] { return names.GetModbusColumnName(2, 2, 4); }, "2. 2nd Previous results"},
      {"history 4", [this] { return names.GetModbusColumnName(2, 4, 4); }, ""},
      {"stream 16", [this] { return names.GetModbusColumnName(2, 16, 2); }, "16. Stream 16"},
      {"stream 17", [this] { return names.GetModbusColumnName(2, 17, 2); }, ""},
      {"analog 6", [this] { return names.GetModbusColumnName(2, 6, 1); }, "6. Analog 6"},
      {"analog 7", [this] { return names.GetModbusColumnName(2, 7, 1); }, ""},
      {"board 0", [this] { return names.GetModbusColumnName(2, 0, 5); }, "0. Main board"},
      {"board 4", [this] { return names.GetModbusColumnName(2, 4, 5); }, "4. Channel 4"},
      {"board 5", [this] { return names.GetModbusColumnName(2, 5, 5); }, ""},
      {"Modbus selector 4", [this] { return names.GetModbusColumnName(4, 0, 1); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.name) << c.what;
  // These two stand outside the table because its name column cannot express "no value", which
  // differs from an empty name.
  EXPECT_FALSE(vocabulary::ComboBoxTypeLib::GetBridgeComponentName(3).has_value());
  EXPECT_EQ(vocabulary::ComboBoxTypeLib::GetBridgeComponentName(2), std::optional<std::string>("2. Comp.2"));
  // The same type 6 id 9 that read "9. Dry.Hs.v.Mass" in the table has no name on the old
  // firmware, while type 7 id 12 is still named there.
  firmware("old");
  EXPECT_EQ(names.GetResultParameterName(6, 9), "");
  EXPECT_EQ(names.GetResultParameterName(7, 12), "12. Zair");
}

// Relays are numbered from the first point of their kind: the name asks for point 1 and counts on
// from its own number. With timed relays from 5, number 6 gives 6 - 5 + 1 = 2, and the position
// becomes the index of that first point, 7. Digital inputs are asked for directly by number, so
// input 2 gives its own index, 12.
TEST_F(NamesFixture, IOPointNames) {
  // Alarm relays at points 4 and 5 (indexes 3, 4), timed relays from point 5 (indexes 7, 8), digital
  // inputs at indexes 10 and 12.
  io.points[1] = {{3, 4}, {4, 5}};
  io.points[2] = {{7, 5}, {8, 6}};
  io.points[3] = {{10, 8}, {12, 9}};
  struct Case {
    std::int16_t number;
    std::int32_t kind;
    std::int32_t positionIn;
    const char* name;
    std::int32_t positionOut;
    const char* asked;  // the lookup's question, "" for none
  };
  // Number 0 is settled before the position is looked at, so it reads "0. None" even at -1.
  // Otherwise -1 on entry means no display, and nothing is looked up. Digital input 3 is beyond
  // the list: it keeps its name but sets the position to -1. Kind 4 gives an empty name and leaves
  // the position alone.
  const Case cases[] = {
      {0, 2, -1, "0. None", -1, ""},
      {2, 1, -1, "Not able to display IO", -1, ""},
      {6, 2, 0, "2. Timed Relay 2", 7, "2 1"},
      {5, 1, 0, "2. Alarm Relay 2", 3, "1 1"},
      {2, 3, 0, " Digital Input 2", 12, "3 2"},
      {3, 3, 0, " Digital Input 3", -1, "3 3"},
      {3, 4, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " kind " + std::to_string(c.kind));
    // Each row must see only its own question.
    io.asked.clear();
    // A copy, because the call writes the resulting position back into it.
    std::int32_t position = c.positionIn;
    EXPECT_EQ(names.GetIOPointName(c.number, position, c.kind), c.name);
    EXPECT_EQ(position, c.positionOut);
    // An empty text in the table stands for no lookup at all, so the expected list is empty, not a
    // list holding one empty string.
    EXPECT_EQ(io.asked, c.asked[0] ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
  }
  // No timed relay at all: the first number counts as 0.
  io.points[2].clear();
  // With the list empty the lookup answers -1 and leaves the number untouched, so the count is 2 -
  // 0 + 1 = 3 and the -1 ends up in the position.
  std::int32_t position = 0;
  EXPECT_EQ(names.GetIOPointName(2, position, 2), "3. Timed Relay 3");
  EXPECT_EQ(position, -1);
  // The timed-relay column keeps a position of its own, from 0.
  io.points[2] = {{7, 5}};
  // The local position is still -1 here, which would give "Not able to display IO" if the column
  // used it. The only timed relay is number 5, so 5 - 5 + 1 = 1.
  EXPECT_EQ(names.GetTimedRelayColumnName(1, 5), "1. Timed Relay 1");
  // The alarm line's relay column takes the caller's position.
  position = -1;
  // The same text as for a direct call with -1 shows that the position is handed through
  // unchanged.
  EXPECT_EQ(names.GetParameterName(2, 4, position, 0), "Not able to display IO");
}

// On the instrument's own I/O table (one BASIC board, 3 streams, one alarm, two timed relays): the
// timed relays are points 5 and 6, so relay 6 is the second. The modules and the table are the
// thread's own, so the instrument lives on a thread of the test's own.
TEST(NameTablesIO, TimedRelayOnTheInstrumentsIOTable) {
  // Declared outside the thread so that the results outlive the instrument. They are read only
  // after join, which also makes the thread's writes visible here.
  std::string name;
  std::int32_t position = 0;
  std::thread([&] {
    auto root = createObject<IInstrument>();
    const auto config = root->DConfig();
    // The whole board, stream, alarm and relay setup is in place before the lookup is built on the
    // instrument and asked.
    config->TotalDetectedExtBoards(1);
    config->TypeBoard(0, 1);
    config->BoardAddress(0, 3);
    config->AutoSamplerIndex(1);
    config->SamplerMaxStreams(3);
    config->MaxRelayAlarms(1);
    config->MaxTXEvents(2);
    vocabulary::InstrumentIOPoints table(*root);
    // The position must be 0 and not -1 on entry, or the name would be refused without a lookup.
    name = vocabulary::ComboBoxTypeLib(*root, table).GetIOPointName(6, position, 2);
  }).join();
  EXPECT_EQ(name, "2. Timed Relay 2");
  // The index belongs to the first timed relay, point 5 counted from 0, and not to relay 6 that
  // was asked for.
  EXPECT_EQ(position, 4);
}

// The parameter column has to read the register to learn its data type, so a register number
// without a register raises an error instead of giving an empty name.
TEST_F(NamesFixture, MissingModbusRegisterIsAnError) {
  for (const std::int32_t index : {0, 1001}) {
    SCOPED_TRACE(index);
    try {
      names.GetModbusColumnName(3, 1, index);
      // Reached only when the call returns normally. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), RuntimeError::ObjectVariableNotSet);
    }
    // Register and data types read no register.
    EXPECT_EQ(names.GetModbusColumnName(1, 3, index), "3. Float");
  }
}

// Pins the edges of the parameter number ranges, mostly with one number inside and its neighbour
// outside: 107 and 114 frame the analog range 108-113, and 51 and 56 frame the digital range
// 52-55.
TEST(ModbusWizardKinds, Boundaries) {
  struct Case {
    std::int32_t id;
    bool analog, stream, history, digital;
  };
  // 2207 and 2208 are neighbours of different kinds, digital and analog. Streams have two separate
  // ranges, tested at 2400 to 2500 and at 12004 to 12012. No row sets more than one flag.
  const Case cases[] = {{107, 0, 0, 0, 0},  {108, 1, 0, 0, 0},   {113, 1, 0, 0, 0},   {114, 0, 0, 0, 0},
                        {2208, 1, 0, 0, 0}, {2210, 1, 0, 0, 0},  {2211, 0, 0, 0, 0},  {2399, 0, 0, 0, 0},
                        {2400, 0, 1, 0, 0}, {2500, 0, 1, 0, 0},  {2501, 0, 0, 0, 0},  {12003, 0, 0, 0, 0},
                        {12004, 0, 1, 0, 0}, {12012, 0, 1, 0, 0}, {12015, 0, 0, 1, 0}, {51, 0, 0, 0, 0},
                        {52, 0, 0, 0, 1},   {55, 0, 0, 0, 1},    {56, 0, 0, 0, 0},    {2207, 0, 0, 0, 1}};
  // Each number goes through all four checks, so a range that grows into another kind's numbers
  // fails here too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(vocabulary::ModbusWizard::IsAnalogInputParam(c.id), c.analog);
    EXPECT_EQ(vocabulary::ModbusWizard::IsStreamParam(c.id), c.stream);
    EXPECT_EQ(vocabulary::ModbusWizard::IsHistoryParam(c.id), c.history);
    EXPECT_EQ(vocabulary::ModbusWizard::IsDigitalIOParam(c.id), c.digital);
  }
}

}  // namespace

/*
 * Generates the default Modbus map from the wizard's options and a snapshot of the instrument's
 * setup. ReadWizardSource takes the snapshot; CreateModbusTable then sets the base addresses,
 * sends the settings and lets Generator write the chosen groups row by row into a sink, which for
 * the instrument is InstrumentMapSink. Within Generator the address cursors and the last register
 * choice carry over from row to row, so the order of calls in a group decides addresses and types.
 */
#include "WizardMap.h"

#include "IInstrument.h"
#include "RegisterWidth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace workbench::modbus {

namespace {

enum : std::int32_t { kCoilStatus = 0, kInputStatus = 1, kHolding = 2, kInputRegister = 3 };
enum : std::int32_t { kBit = 0, kInt16 = 1, kInt32 = 2, kFloat = 3 };
enum : std::int32_t { kLong = 0, kDouble = 1, kCommand = 2, kFixedValue = 3 };
// First address of the fixed-value rows, one per component, that EnergyMetering writes.
constexpr std::int32_t kFixedValueBase = 3001;
constexpr std::int32_t kFixedValueParam = 9000;

// The run of the generator: row counter, cursors and the last register choice.
class Generator {
 public:
  // Options and source are kept by reference and must outlive the run.
  Generator(const ModbusWizardOptions& o, const WizardSource& s, MapRowSink& sink, std::int32_t tableRows)
      : o_(o), s_(s), sink_(sink), tableRows_(tableRows) {}

  // Writes the chosen groups in the order of the list. An exception ends the run: the group's name
  // and the error text go into the result, later groups are not tried and rows already written
  // stay. After a full run failedGroup is left untouched.
  void Run(MapResult& result) {
    struct Group {
      const char* name;
      bool chosen;
      void (Generator::*write)();
    };
    const Group groups[] = {
        {"Remote control", o_.IncludeRemoteControl, &Generator::RemoteControl},
        {"Remote method", o_.IncludeRemoteMethod, &Generator::RemoteMethod},
        {"Configuration settings", o_.IncludeConfig, &Generator::Configuration},
        {"Instrument status", o_.IncludeInstStatus, &Generator::InstrumentStatus},
        {"Chromatogram", o_.IncludeChromatogram, &Generator::Chromatogram},
        {"Concentration", o_.IncludeESTD || o_.IncludeNorm, &Generator::Concentration},
        {"Energy metering", o_.IncludeNorm, &Generator::EnergyMetering},
    };
    for (const Group& g : groups) {
      if (!g.chosen) continue;
      try {
        (this->*g.write)();
      } catch (const std::exception& e) {
        result.failedGroup = g.name;
        result.failure = e.what();
        break;
      }
    }
    // row_ also counts rows past the table: with 100 table rows and row_ at 103, 100 are reported
    // as written and 3 as cut.
    result.rowsWritten = std::min(row_, tableRows_);
    result.rowsCut = std::max(0, row_ - tableRows_);
  }

 private:
  bool daniel() const { return o_.UseDanielProtocol; }
  // Bits and registers of a group count from the same base.
  void start(std::int32_t base) { reg_ = bit_ = nextBit_ = base; }

  // SelectBitRegType: a writable value always lands in a coil or a holding register.
  void select(bool writable, bool asRegister) {
    // Without coils a bit value takes a whole Int16 register. The choice holds for later rows
    // until the next select.
    if (o_.NoCoils || asRegister) {
      regType_ = (o_.UseHoldingRegisters || writable) ? kHolding : kInputRegister;
      dataType_ = kInt16;
    } else {
      regType_ = (o_.UseCoilStatus || writable) ? kCoilStatus : kInputStatus;
      dataType_ = kBit;
    }
  }
  void readOnlyBit() { select(false, false); }
  void writableBit() { select(true, false); }
  void registers() { select(false, true); }

  void put(const MapRow& values) {
    ++row_;
    if (row_ > tableRows_) return;  // counted for the report, never written
    sink_.Write(row_, values);
  }
  // Without coils each bit uses up a register, so later registers follow the bits; with coils reg_
  // stays where it was. Four status bits from base 1600 take 1600 to 1603 either way, but the next
  // register is 1604 without coils and 1600 with them.
  void bitRow(std::int32_t param, std::int32_t paramType = kLong, std::int32_t location = 0) {
    put({regType_, nextBit_, dataType_, param, paramType, location, 0});
    if (o_.NoCoils)
      nextBit_ = ++reg_;
    else
      nextBit_ = ++bit_;
  }
  void typedRow(std::int32_t regType, std::int32_t dataType, std::int32_t param, std::int32_t location,
                std::int32_t peak) {
    const std::int32_t paramType = dataType == kFloat ? kDouble : kLong;
    put({regType, reg_, dataType, param, paramType, location, peak});
    reg_ = NextRegAddress(reg_, o_, dataType);
  }
  // A row of the register type last chosen.
  void regRow(std::int32_t dataType, std::int32_t param, std::int32_t location = 0, std::int32_t peak = 0) {
    typedRow(regType_, dataType, param, location, peak);
  }
  // A holding register whatever register kinds were chosen.
  void holdingRow(std::int32_t dataType, std::int32_t param, std::int32_t location = 0) {
    typedRow(kHolding, dataType, param, location, 0);
  }
  // Calls `rows` with the channel number 1 to 4, while the source's array counts from 0.
  template <typename F>
  void perChannel(bool (*takes)(const WizardSource::Channel&), F rows) {
    for (std::int32_t c = 1; c <= 4; ++c)
      if (takes(s_.channels[c - 1])) rows(c);
  }
  static bool installed(const WizardSource::Channel& c) { return c.installed; }
  static bool used(const WizardSource::Channel& c) { return c.used(); }
  static bool usedHeated(const WizardSource::Channel& c) { return c.used() && c.injectorHeating; }
  bool applicationEnabled() const { return !s_.applicationDisabled; }

  void RemoteControl() {
    start(o_.RemoteControlBase);
    writableBit();
    for (std::int32_t command : {0, 1, 2, 16, 17, 24, 25, 29}) bitRow(command, kCommand);
    // These rows are holding registers even when input registers were chosen. Their addresses
    // depend on the eight command bits above: from base 1000 they start at 1008 without coils, at
    // 1000 with coils.
    for (std::int32_t param : {1000, 39, 60, 61, 62}) holdingRow(kInt16, param);
    perChannel(installed, [&](std::int32_t c) { holdingRow(kInt16, 95, c); });
    holdingRow(kInt16, 96);
  }

  void RemoteMethod() {
    start(o_.RemoteMethodBase);
    for (std::int32_t param : {12, 15, 64, 65, 66, 67, 68, 69}) holdingRow(kInt16, param);
    perChannel(installed, [&](std::int32_t c) {
      for (std::int32_t param : {204, 205, 215, 218, 220, 221}) holdingRow(kInt16, param, c);
    });
    // Under the Daniel convention floats have a block of their own; otherwise they follow the
    // Int16 rows. With one channel installed, 8 + 6 rows from 1200 put the first float at 1214.
    if (daniel()) reg_ = o_.RemoteMethodFloatBase;
    perChannel(installed, [&](std::int32_t c) {
      for (std::int32_t param : {202, 203, 207, 209}) holdingRow(kFloat, param, c);
    });
    holdingRow(kFloat, 1);
    holdingRow(kFloat, 11);
  }

  void Configuration() {
    // Without the Daniel convention the group is one run from 1400: floats at 1400 and 1402, Int32
    // at 1404 and 1406, a float at 1408, Int16 from 1410. With it the first floats take 8200 and
    // 8201, and reg_ jumps to 5000 and then to 1400.
    start(daniel() ? o_.ConfigFloatBase : o_.ConfigBase);
    registers();
    regRow(kFloat, 500);
    regRow(kFloat, 501);
    if (daniel()) reg_ = o_.ConfigLongBase;
    regRow(kInt32, 601);
    regRow(kInt32, 611);
    regRow(kFloat, 612);
    if (daniel()) reg_ = o_.ConfigBase;
    for (std::int32_t param : {613, 515, 516, 517, 518, 519, 520}) regRow(kInt16, param);
  }

  void InstrumentStatus() {
    start(o_.InstStatusBase);
    readOnlyBit();
    for (std::int32_t param : {152, 153, 106, 131}) bitRow(param);
    registers();
    for (std::int32_t param : {58, 102, 132, 138, 139, 141, 161, 103}) regRow(kInt16, param);
    if (daniel()) reg_ = o_.InstStatusFloatBase;
    if (s_.heatedSampleInlet) regRow(kFloat, 100);
    regRow(kFloat, 134);
    regRow(kFloat, 104);
    perChannel(used, [&](std::int32_t c) { regRow(kFloat, 300, c); });
    perChannel(usedHeated, [&](std::int32_t c) { regRow(kFloat, 302, c); });
    perChannel(used, [&](std::int32_t c) { regRow(kFloat, 304, c); });
  }

  void Chromatogram() {
    // Setting reg_ alone is enough, as the group writes no bits and holdingRow brings its own
    // register type.
    reg_ = o_.ChromatogramBase;
    for (std::int32_t param : {8013, 8014, 8015}) holdingRow(kInt16, param);
    reg_ = o_.ChromatogramDataBase;
    holdingRow(kInt32, 8016);
  }

  void peakRows(std::int32_t param) {
    // Channel and peak number go into the row's location and peak; a channel without peaks adds no
    // row.
    perChannel(installed, [&](std::int32_t c) {
      for (std::int32_t p = 1; p <= s_.channels[c - 1].peaks; ++p) regRow(kFloat, param, c, p);
    });
  }

  void Concentration() {
    start(o_.ConcentrationBase);
    // The data-available bit is read-only when reading resets it, and writable when the client has
    // to reset it.
    if (o_.ResetOnRead) {
      readOnlyBit();
      bitRow(2201);
    } else {
      writableBit();
      bitRow(2200);
    }
    if (o_.TwoMasters) {
      readOnlyBit();
      bitRow(2238);
    }
    // The application's bits keep the choice of the data-available row written last.
    if (applicationEnabled()) {
      for (std::int32_t param : {2211, 2213, 2206}) bitRow(param);
      for (std::int32_t k = 1; k <= s_.digitalInputs; ++k) {
        // bitRow still writes at nextBit_, and its own increment then adds the second step: from
        // 7004 the inputs land on 7004, 7006, 7008. Without coils bit_ plays no part and each
        // input takes one register.
        ++bit_;  // two bit addresses per digital input when coils are in use
        bitRow(2207, kLong, k);
      }
    }
    registers();
    for (std::int32_t param : {2203, 2204, 2205}) regRow(kInt16, param);
    regRow(kInt32, 2202);
    if (applicationEnabled()) {
      regRow(kInt16, 2216);
      regRow(kInt16, 2229);
    }
    if (o_.IncludeNorm) regRow(kInt16, 2260);
    if (daniel()) reg_ = o_.ConcentrationFloatBase;
    if (o_.IncludeESTD) peakRows(1377);
    peakRows(1375);
    peakRows(1378);
    if (!applicationEnabled()) return;
    regRow(kFloat, 2217);
    if (o_.IncludeNorm) regRow(kFloat, 2218);
    regRow(kFloat, 2221);
    for (std::int32_t param : {2208, 2209, 2210})
      for (std::int32_t k = 1; k <= s_.analogInputs; ++k) regRow(kFloat, param, k);
    const auto components = static_cast<std::int32_t>(s_.componentGroups.size());
    auto perComponent = [&](std::int32_t param) {
      // The component number travels in the row's peak field, with location 0.
      for (std::int32_t n = 1; n <= components; ++n) regRow(kFloat, param, 0, n);
    };
    perComponent(2230);
    perComponent(2237);
    perComponent(2231);
    if (o_.IncludeESTD) perComponent(2232);
    if (o_.IncludeNorm) perComponent(2233);
    // Rows run up to the highest group number, gaps included: components in groups 1 and 3 give
    // three rows per parameter.
    const std::int32_t groups = s_.MaxNormGroupNr();
    auto perGroup = [&](std::int32_t param) {
      for (std::int32_t g = 1; g <= groups; ++g) regRow(kFloat, param, 0, g);
    };
    if (o_.IncludeESTD) perGroup(2235);
    if (o_.IncludeNorm) perGroup(2236);
  }

  void EnergyMetering() {
    // Chosen anew because a group before may have left another register type in regType_.
    registers();
    reg_ = o_.EnergyMeterBase;
    for (std::int32_t param : {2262, 2263, 2264}) regRow(kFloat, param);
    // A method outside both lists gets only the three common rows above.
    const std::int32_t m = s_.energyMethod;
    if (m == 1 || m == 5 || m == 6)
      for (std::int32_t param : {2265, 2266, 2267, 2268, 2269, 2271}) regRow(kFloat, param);
    if (m == 2 || m == 3)
      for (std::int32_t param : {2274, 2275, 2276, 2277, 2278, 2279, 2280}) regRow(kFloat, param);
    reg_ = kFixedValueBase;
    const auto components = static_cast<std::int32_t>(s_.componentGroups.size());
    for (std::int32_t n = 1; n <= components; ++n) {
      // Written through put directly, since typedRow would store kLong as the parameter type
      // instead of kFixedValue. Component 1 lands on 3001, component 2 on 3002.
      put({regType_, reg_, kInt16, kFixedValueParam, kFixedValue, 0, n});
      reg_ = NextRegAddress(reg_, o_, kInt16);
    }
  }

  const ModbusWizardOptions& o_;
  const WizardSource& s_;
  MapRowSink& sink_;
  const std::int32_t tableRows_;
  // Runs on across the groups, so the table fills without gaps.
  std::int32_t row_ = 0;
  // reg_ is the next register's address; nextBit_ is the one the next bitRow uses, fed from reg_
  // or bit_.
  std::int32_t reg_ = 0, bit_ = 0, nextBit_ = 0;
  std::int32_t regType_ = 0, dataType_ = 0;
};

}  // namespace

std::int32_t WizardSource::MaxNormGroupNr() const {
  // Starting at 0 means that no components give no group rows.
  std::int32_t most = 0;
  for (std::int32_t g : componentGroups) most = std::max(most, g);
  return most;
}

void SetGroupBaseAddresses(ModbusWizardOptions& o) {
  const bool d = o.UseDanielProtocol;
  o.RemoteControlBase = 1000;
  o.RemoteMethodBase = 1200;
  o.ConfigBase = 1400;
  o.InstStatusBase = 1600;
  o.ChromatogramBase = d ? 2000 : 1800;
  o.ChromatogramDataBase = 10000;
  o.ConcentrationBase = d ? 1800 : 7000;
  o.EnergyMeterBase = 7800;
  // The bases below stay unset without the Daniel convention, where Generator doesn't read them.
  // They lie at 5000 or above, where that convention counts each value as one address.
  if (!d) return;
  o.RemoteMethodFloatBase = 8000;
  o.ConfigLongBase = 5000;
  o.ConfigFloatBase = 8200;
  o.InstStatusFloatBase = 8400;
  o.ConcentrationFloatBase = 7000;
}

std::int32_t NextRegAddress(std::int32_t cursor, const ModbusWizardOptions& o, std::int32_t dataType) {
  // Counted as a holding register: the wizard advances its register cursor only for register rows.
  return static_cast<std::int32_t>(GetNextRegAddress(cursor, kHolding, dataType, o.UseDanielProtocol ? 1 : 0));
}

// Half the runtime, limited to 16 bits: 301 gives 150, 303 gives 152 and 70000 gives 32767. The
// clamp comes before the cast because converting an out-of-range double is undefined.
std::int16_t ResetTimeOf(std::int32_t runtimeSeconds) {
  const double half = std::nearbyint(static_cast<double>(runtimeSeconds) / 2.0);  // ties to even
  const double lo = std::numeric_limits<std::int16_t>::min(), hi = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::clamp(half, lo, hi));
}

MapResult CreateModbusTable(ModbusWizardOptions& options, const WizardSource& source, MapRowSink& sink,
                            std::int32_t tableRows) {
  SetGroupBaseAddresses(options);
  MapResult result;
  try {
    // Settings go first; if they fail, no row is written and the result names "Settings" as the
    // failed group.
    sink.Settings(ResetTimeOf(source.runtimeChannel1), options.UseDanielProtocol ? 1 : 0);
  } catch (const std::exception& e) {
    result.failedGroup = "Settings";
    result.failure = e.what();
    return result;
  }
  Generator(options, source, sink, tableRows).Run(result);
  return result;
}

WizardSource ReadWizardSource(IInstrument& root) {
  WizardSource s;
  const auto config = root.DConfig();
  const auto peaks = root.DMethPkTable();
  s.runtimeChannel1 = root.DMethod()->Channel(1)->Runtime();
  for (std::int32_t c = 1; c <= 4; ++c) {
    const auto channel = config->Channel(c);
    WizardSource::Channel& to = s.channels[c - 1];
    to.installed = channel->ChanInstalled();
    to.disabled = channel->ChanDisabled();
    to.injectorHeating = channel->InjHeatEnabled();
    to.peaks = peaks->Channel(c)->TotalPeaks();
  }
  s.heatedSampleInlet = config->HeatedSampleInlet();
  s.digitalInputs = config->MaxDigitalInputs();
  s.analogInputs = config->MaxAnalogInputs();
  s.applicationDisabled = root.DMethIntEvents()->AnyAppDisabled();
  const auto app = root.DAppl();
  const std::int32_t components = app->MetTotalComps();
  // A count past the component records (a damaged file) ends at the last record there is.
  for (std::int32_t n = 1; n <= components; ++n) {
    const auto component = app->NormComp(n);
    if (!component) break;
    s.componentGroups.push_back(component->GroupNr());
  }
  s.energyMethod = app->EM()->MethodMode();
  return s;
}

void InstrumentMapSink::Settings(std::int16_t dcsTimeOut, std::int16_t protocol) {
  const auto settings = root_.DMBSettings();
  settings->DCSTimeOut(dcsTimeOut);
  settings->Protocol(protocol);
}

void InstrumentMapSink::Write(std::int32_t row, const MapRow& v) {
  const auto reg = root_.DMBTable()->Reg(row);
  // Thrown so that Generator::Run stops and reports the group instead of using a null row.
  if (!reg) throw std::runtime_error("no register row " + std::to_string(row));
  reg->Enabled(true);
  reg->RegType(static_cast<std::uint8_t>(v.regType));
  reg->ModbusReg(v.address);
  reg->MODBUSDataType(static_cast<std::uint8_t>(v.dataType));
  reg->ParamID(v.paramId);
  reg->ParamDataType(static_cast<std::uint8_t>(v.paramType));
  reg->ParamChan(static_cast<std::uint8_t>(v.location));
  reg->PeakNr(static_cast<std::int16_t>(v.peak));
}

}  // namespace workbench::modbus

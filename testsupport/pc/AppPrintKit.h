#pragma once
// What the application settings printout's tests print from: a fresh instrument session with its
// application objects, the frame's ports (user "jdoe", a fixed clock), an I/O point table of the
// test's own, and a small application with one record in every settings area.
#include "AppPrint.h"
#include "ComboBoxTypeLib.h"
#include "FrameTestSupport.h"

#include "ChildWindows.h"
#include "IInstrument.h"

#include <set>

namespace appprinttest {

// Firmware that supports inverted alarm relays and the analog-output ignore settings, and firmware
// that supports neither.
constexpr double kNewFirmware = 4.03312;
constexpr double kOldFirmware = 1.3;

// The I/O table: digital input n in `digitalInputs` lies at index n - 1; the first timed relay is
// point 5 and the first alarm relay point 3.
struct ScriptedIO : workbench::vocabulary::IOPointLookup {
  std::set<std::int32_t> digitalInputs;
  std::int16_t GetIOName(std::int32_t kind, std::int32_t nIO, std::int16_t& found, std::string& text) override {
    text = "board";
    switch (kind) {
      case 1: found = 3; return 2;
      case 2: found = 5; return 4;
      case 3: return digitalInputs.count(nIO) ? static_cast<std::int16_t>(nIO - 1) : -1;  // input 1 at index 0
      default: return -1;
    }
  }
};

struct AppPrintKit {
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  frametest::FakeDateTimeClock clock;
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  ScriptedIO io;
  workbench::vocabulary::ComboBoxTypeLib names{*root, io};

  AppPrintKit() {
    settings.values["last_user"] = "jdoe";
    root->DConfig()->InstrInfo()->MPUFirmware(kNewFirmware);
    root->DConfig()->Channel(1)->ChanInstalled(true);
  }

  workbench::printing::PrintFrame::Parts frameParts(workbench::printing::PrintSurface& surface) {
    return {surface, messages, settings, clock, *root, gui, [] { return std::string("Lumen"); },
            [] { return std::string("Vanta GC"); }, [] { return workbench::ChromRunInfo{}; }};
  }

  CAnyApp& app() { return *root->DAppl(); }
  CConfig& config() { return *root->DConfig(); }
  CChannelConfig& channel(int n) { return *root->DConfig()->Channel(n); }

  // A normalisation record on channel 1.
  void component(int n, const std::string& name) {
    auto r = app().NormComp(n);
    r->PkName(name);
    r->Channel(1);
    r->Enabled(true);
  }

  // The configuration's I/O counts.
  void ioCounts(std::int16_t relays, std::int16_t outputs, std::int16_t analogIn, std::int16_t digitalIn) {
    config().MaxTXEvents(relays);
    config().Max420mASignals(outputs);
    config().MaxAnalogInputs(analogIn);
    config().MaxDigitalInputs(digitalIn);
  }

  // The Modbus registers in use: 5, 9 and 400, holding registers at 1000 + r of parameter 1 (a real
  // parameter, as the setup window stores it) as floats, peak r % 10.
  static constexpr std::int32_t kUsedRegisters[] = {5, 9, 400};
  void usedRegisters() {
    for (std::int32_t r : kUsedRegisters) {
      auto reg = root->DMBTable()->Reg(r);
      reg->ParamID(1);
      reg->ParamDataType(1);
      reg->RegType(2);
      reg->ModbusReg(r + 1000);
      reg->MODBUSDataType(3);
      reg->PeakNr(static_cast<std::int16_t>(r % 10));
    }
  }

  // Methane and ethane on ISO 6976-1995, one verification, one alarm, one timed relay, one analog
  // output, two analog and two digital inputs.
  void smallApplication() {
    ioCounts(2, 2, 2, 2);
    component(1, "Methane");
    component(2, "Ethane");
    app().MetTotalComps(2);
    auto& em = *app().EM();
    em.MethodMode(1);
    em.CalorieUnits(1);
    em.Zair(0.99958);
    em.RefTemp(288.15);
    em.SaturatedWaterConstant(0.5);
    for (int n = 1; n <= 2; ++n) {
      auto c = app().EMComp(n);
      c->Index(static_cast<std::int16_t>(n));
      c->Enabled(true);
      c->Hs_iso(n == 1 ? 891.56 : 1562.14);
      c->Hi_iso(n == 1 ? 802.69 : 1428.84);
      c->SF_iso(n == 1 ? 0.0447 : 0.0922);
      c->MW(n == 1 ? 16.043 : 30.07);
    }
    app().VerfEnabled(true);
    auto v = app().VerfComp(1);
    v->Enabled(true);
    v->ParamType(8);
    v->CompID(2);
    v->MinimumValue(10);
    v->MaximumValue(60.5);
    app().AlarmEnabled(true);
    auto a = app().AlarmerComp(1);
    a->Enabled(true);
    a->ParamType(2);
    a->CompID(1);
    a->MinimumValue(80);
    a->MaximumValue(100);
    a->OutOnSampleType(1);
    a->ToRelay(true);
    a->RelayNr(4);
    auto t = app().TX(1);
    t->EventID(4);
    t->ActionTimeSeconds(30);
    t->RelayNr(6);
    t->RelayActivated(true);
    auto o = app().IOComp(1);
    o->ParamType(1);
    o->CompID(1);
    o->LowConc(0);
    o->HighConc(100);
    o->LowSignal(4);
    o->HighSignal(20);
    o->OutOnSampleType(1);
    o->StartupSignal(12.5f);
    app().AnalIn(1)->ScaleFac(2.5);
    app().AnalIn(1)->Offset(-1);
    app().DI(2)->DIAssignedFunction(2);
    io.digitalInputs = {1, 2};
  }
};

}  // namespace appprinttest

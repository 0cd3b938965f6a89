// The application's upload: the settings reset to their defaults, then read back list by list under
// the download's numbers; counts read early size the later lists, so a failed list leaves its
// section (and the sections it sizes) at the defaults.
#include "AnyAppModule.h"
#include "AppParameterMap.h"
#include "AppSettingsTransfer.h"
#include "AppTransfer.h"
#include "Cp1252.h"
#include "GC.h"
#include "Generic.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace AnyApp {

namespace {

using namespace AppParm;

// Rebuilds the application's settings in the shared container from what the analyser returns.
// Run() first resets the container, then reads the totals, which decide how many records the later
// lists ask for. Each step fills the one working list with parameter numbers and hands read() a
// callback that turns each returned item into a staged setter. The setters run in list order, and
// some steps depend on that order. Component names add a dependency between steps: the energy
// meter copies them from the normalisation table, which therefore has to be read first.
const char* const kSettingsUploadOperation = "Upload Application";


// A value outside the range becomes 0 rather than the nearest limit: with 0..100, an item of 101
// gives 0.
std::int32_t within(const ParamList& item, std::int64_t low, std::int64_t high) {
  return WithinOrZero(item.intvalue, low, high);
}
// A 16-bit field without a range of its own: a value outside 16 bits is stored as 0.
std::int16_t int16Of(const ParamList& item) { return ValueOrZero<std::int16_t>(std::int64_t{item.intvalue}); }

// A setter of an energy-meter component's constant from realvalue.
using ConstantSetter = void (*)(CAAEMCompConstRec&, double);
// Ties a parameter to its gate and setter. energyMeterComponents() uses the tables twice, to build
// the request and to store the replies, so adding a constant takes one new row here.
struct Constant {
  std::uint32_t parm;
  bool AppGates::*gate;  // nullptr: always
  // A plain function pointer is enough because the lambdas in the tables capture nothing.
  ConstantSetter set;
};
// The constants of every method, in the order the component lists request them.
#define IL_CONSTANT(parm, gate, Name) \
  Constant { parm, gate, [](CAAEMCompConstRec& c, double v) { c.Name(v); } }
// The tables are split where EmCompBj is requested. That constant is an integer with a gate of its
// own and does not fit a setter taking a double, so energyMeterComponents() adds it by hand
// between the two.
const Constant kConstantsBeforeBj[] = {
    IL_CONSTANT(EmCompHsIso, nullptr, Hs_iso),
    IL_CONSTANT(EmCompHiIso, nullptr, Hi_iso),
    IL_CONSTANT(EmCompSfIso, nullptr, SF_iso),
    IL_CONSTANT(EmCompDensity, nullptr, Density),
    IL_CONSTANT(EmCompHsMassIso, &AppGates::massMol, Hs_m_iso),
    IL_CONSTANT(EmCompHiMassIso, &AppGates::massMol, Hi_m_iso),
    IL_CONSTANT(EmCompHsMolIso, &AppGates::massMol, Hs_mol_iso),
    IL_CONSTANT(EmCompHiMolIso, &AppGates::massMol, Hi_mol_iso),
};
// GPA and ASTM constants, requested whatever the method is, since each has a field of its own in
// the component and cannot overwrite another's.
const Constant kConstantsAfterBj[] = {
    IL_CONSTANT(EmCompGpaGross, nullptr, Hv_gpa_gross),
    IL_CONSTANT(EmCompGpaSf, nullptr, SF_gpa),
    IL_CONSTANT(EmCompGpaNet, &AppGates::net, hv_gpa_net),
    IL_CONSTANT(EmCompGpaVolume, &AppGates::volume, gpa_volume_factor),
    IL_CONSTANT(EmCompGpaGrossMass, &AppGates::massMol, Hv_m_gpa_gross),
    IL_CONSTANT(EmCompGpaNetMass, &AppGates::massMol, Hv_m_gpa_net),
    IL_CONSTANT(EmCompAstmGross, nullptr, Hv_astm_gross),
    IL_CONSTANT(EmCompAstmSf, nullptr, SF_astm),
    IL_CONSTANT(EmCompAstmNet, &AppGates::net, hv_astm_net),
    IL_CONSTANT(EmCompAstmVolume, &AppGates::volume, astm_volume_factor),
    IL_CONSTANT(EmCompAstmGrossMass, &AppGates::massMol, Hv_m_astm_gross),
    IL_CONSTANT(EmCompAstmNetMass, &AppGates::massMol, Hv_m_astm_net),
    IL_CONSTANT(EmCompAstmGrossMol, &AppGates::massMol, Hv_mol_astm_gross),
    IL_CONSTANT(EmCompAstmNetMol, &AppGates::massMol, Hv_mol_astm_net),
};
#undef IL_CONSTANT

// Holds the state of one upload: the working list, the gates, the two input totals and the first
// failing status.
class Upload {
 public:
  Upload()
      : app_(Required(GetAnyApp(), "AnyApp")), config_(Required(Osprey::GetConfig(), "Osprey")),
        gates_(AppGates::Current()) {}

  // The order matters. The reset must come first or it would wipe what was read; settings()
  // supplies the totals for the inputs, alarms, verification, outputs and normalisation;
  // normalisation() supplies names, and energyMeterSettings() the count, for
  // energyMeterComponents(). A failed list does not stop the steps after it.
  std::int32_t Run() {
    ResetApplicationSettings();
    settings();
    analogInputs();
    digitalInputs();
    alarms();
    verification();
    analogOutputs();
    normalisation();
    timedRelays();
    energyMeterSettings();
    energyMeterComponents();
    // The display lists are skipped without a display port, as in the download; the rows then stay
    // as the reset left them.
    if (config_->LCDComport() > 0) display();
    // Called with the first failing status once the lists are done, or with 0 when none failed.
    MainServer::ReportReadParamListError(first_, -1, list_, kSettingsUploadOperation);
    return first_;
  }

 private:
  // Keeps the earliest failure and returns nothing, so the steps cannot branch on a status; they
  // go by the totals that were stored.
  void read(const GC::Stage& stage, const GC::KeepAs& keepAs = GC::KeepAs()) {
    GC::KeepFirst(first_, ReadAppList(list_, stage, kSettingsUploadOperation, keepAs));
  }
  // Takes signed numbers because the loops count in std::int32_t; callers pass channels and steps
  // of 0 or more, so the casts do not change them.
  void add(std::uint32_t parm, std::int32_t channel = 0, std::int32_t step = 0) {
    list_.Add(parm, static_cast<std::uint32_t>(channel), static_cast<std::uint32_t>(step));
  }

  // Reads the switches and totals in one list. Gated parameters are left out of the request when
  // the feature is missing, and their settings are then not touched.
  void settings() {
    list_.Begin();
    for (std::uint32_t parm : {AnalogInputTotal, DigitalInputTotal, AlarmActivated, AlarmTotal, VerifActivated,
                               VerifTotal, OutActivated, OutTotal})
      add(parm);
    if (gates_.ignoreAnalogOutput) {
      add(OutIgnoreZeroConc);
      add(OutIgnoreOutOfRangeConc);
    }
    for (std::uint32_t parm : {NormTotal, NormUseBridge, ChannelNrC6, PeakNrC6}) add(parm);
    if (gates_.gost31369) {
      add(EnableCompByDiff);
      add(ChannelNrCompByDiff);
      add(PeakNrCompByDiff);
    }
    const auto app = app_;
    // The value is copied out of the item before it goes into a setter, because the setter runs
    // after this callback has moved on to other items.
    read([&, app](const ParamList& it, GC::Staging& s) {
      const std::int32_t v = it.intvalue;
      switch (it.ParmID) {
        // The two input totals stay in this object and are not written to the configuration; they
        // serve to size the next two lists.
        case AnalogInputTotal: s.Store([this, v] { analogInputs_ = WithinOrZero(v, 0, kAnalogInputs); }); break;
        case DigitalInputTotal: s.Store([this, v] { digitalInputs_ = WithinOrZero(v, 0, kDigitalInputs); }); break;
        case AlarmActivated: s.Store([app, v] { app->AlarmEnabled(v == 1); }); break;
        // The stored total is the loop bound for alarms(), so limiting it to the table's size
        // keeps that loop inside the records. The verification, output and normalisation totals
        // work the same way.
        case AlarmTotal: s.Store([app, v] { app->AlarmTotalComp(static_cast<std::int16_t>(WithinOrZero(v, 0, kAlarmRecords))); }); break;
        case VerifActivated: s.Store([app, v] { app->VerfEnabled(v == 1); }); break;
        case VerifTotal: s.Store([app, v] { app->VerfTotalComp(static_cast<std::int16_t>(WithinOrZero(v, 0, kVerfRecords))); }); break;
        case OutActivated: s.Store([app, v] { app->IOEnabled(v == 1); }); break;
        case OutTotal: s.Store([app, v] { app->IOTotalComp(static_cast<std::int16_t>(WithinOrZero(v, 0, kAnalogOutputs))); }); break;
        case OutIgnoreZeroConc: s.Store([app, v] { app->IOIgnoreZeroConc(v == 1); }); break;
        case OutIgnoreOutOfRangeConc: s.Store([app, v] { app->IOIgnoreOutOfRangeConc(v == 1); }); break;
        case NormTotal: s.Store([app, v] { app->MetTotalComps(static_cast<std::int16_t>(WithinOrZero(v, 0, kNormComps))); }); break;
        case NormUseBridge: s.Store([app, v] { app->MetUseBridgeComps(v == 1); }); break;
        // The upper limit is tested first, then the fit in 16 bits: 5 gives 0, 3 stays 3, and -1
        // passes both tests and stays -1. The peak numbers follow the same pattern with a limit of
        // 30.
        case ChannelNrC6: s.Store([app, v] { app->ChannelNrC6(v <= 4 ? ValueOrZero<std::int16_t>(std::int64_t{v}) : 0); }); break;
        case PeakNrC6: s.Store([app, v] { app->PeakNrC6(v <= 30 ? ValueOrZero<std::int16_t>(std::int64_t{v}) : 0); }); break;
        // Differs from the other switches, which need exactly 1: here 1 and negative values turn
        // it on, while 0 and 2 leave it off.
        case EnableCompByDiff: s.Store([app, v] { app->EnableComponentByDiff(v <= 1 && v != 0); }); break;
        case ChannelNrCompByDiff: s.Store([app, v] { app->ChannelNrComponentByDiff(v <= 4 ? ValueOrZero<std::int16_t>(std::int64_t{v}) : 0); }); break;
        case PeakNrCompByDiff: s.Store([app, v] { app->PeakNrComponentByDiff(v <= 30 ? ValueOrZero<std::int16_t>(std::int64_t{v}) : 0); }); break;
        default: break;
      }
    });
  }

  // Asks for offset and scale of the inputs counted by settings(). If that list failed the total
  // is still 0 and nothing is requested.
  void analogInputs() {
    list_.Begin();
    for (std::int32_t i = 1; i <= analogInputs_; ++i) {
      add(AnalogInputOffset, i);
      add(AnalogInputScale, i);
    }
    if (list_.Count() == 0) return;
    read([this](const ParamList& it, GC::Staging& s) {
      // The item's channel names the input it belongs to; an item for which no input is found is
      // dropped.
      const auto in = app_->AnalIn(static_cast<std::int32_t>(it.Channel));
      if (!in) return;
      const double v = it.realvalue;
      // The list holds two parameters, so whatever is not an offset is a scale. A third parameter
      // would need a test of its own here.
      if (it.ParmID == AnalogInputOffset)
        s.Store([in, v] { in->Offset(v); });
      else
        s.Store([in, v] { in->ScaleFac(v); });
    });
  }

  // Reads the C6-plus split and its values along with the inputs, although the download sends them
  // with the general settings. With that gate on, the list is not empty even when there are no
  // digital inputs.
  void digitalInputs() {
    list_.Begin();
    for (std::int32_t i = 1; i <= digitalInputs_; ++i) {
      add(DigitalInputFunction, i);
      add(DigitalInputSignalNr, i);
      add(DigitalInputSequenceLine, i);
    }
    if (gates_.c6Plus) {
      add(C6PlusSplit);
      for (std::int32_t k = 1; k <= 4; ++k) add(C6PlusValue, 0, k);
    }
    if (list_.Count() == 0) return;
    const auto app = app_;
    read([app](const ParamList& it, GC::Staging& s) {
      const double real = it.realvalue;
      // Looked up ahead of the switch for the three input parameters, which test it for null. The
      // C6-plus items were requested on channel 0 and do not use it.
      const auto di = app->DI(static_cast<std::int32_t>(it.Channel));
      switch (it.ParmID) {
        case DigitalInputFunction:
          if (di) s.Store([di, v = within(it, 0, 255)] { di->DIAssignedFunction(static_cast<std::uint8_t>(v)); });
          break;
        case DigitalInputSignalNr:
          if (di) s.Store([di, v = within(it, 0, 64)] { di->DInumber(static_cast<std::int16_t>(v)); });
          break;
        case DigitalInputSequenceLine:
          if (di) s.Store([di, v = within(it, 0, 100)] { di->DISeqLine(static_cast<std::int16_t>(v)); });
          break;
        case C6PlusSplit: s.Store([app, on = IsSet(it)] { app->C6PlusSplit(on); }); break;
        case C6PlusValue:
          // The step selects the value in the download's order: 1 is C6, 2 is C7, 3 is C8 and 4 is
          // C9.
          switch (it.Step) {
            case 1: s.Store([app, real] { app->C6Value(real); }); break;
            case 2: s.Store([app, real] { app->C7Value(real); }); break;
            case 3: s.Store([app, real] { app->C8Value(real); }); break;
            case 4: s.Store([app, real] { app->C9Value(real); }); break;
            default: break;
          }
          break;
        default: break;
      }
    });
  }

  // One list per alarm, up to the total that settings() stored. The download numbers active alarms
  // from 1 without gaps, so row n goes straight into record n.
  void alarms() {
    for (std::int32_t n = 1; n <= app_->AlarmTotalComp(); ++n) {
      list_.Begin();
      for (std::uint32_t parm : {AlarmParamType, AlarmCompId, AlarmMinimum, AlarmMaximum, AlarmSampleType,
                                 AlarmAllSampleTypes, AlarmInvert, AlarmToRelay, AlarmRelayNr, AlarmInvertRelay})
        add(parm, 0, n);  // 2058 asked whatever the firmware
      const auto a = app_->AlarmerComp(n);
      const bool invertRelay = gates_.alarmInvertRelay;
      read(
          [a, invertRelay](const ParamList& it, GC::Staging& s) {
            const double real = it.realvalue;
            switch (it.ParmID) {
              // The record is enabled together with its type. The reset left the records disabled,
              // so one whose list fails stays out of use.
              case AlarmParamType: s.Store([a, v = within(it, 0, 255)] { a->Enabled(true); a->ParamType(static_cast<std::uint8_t>(v)); }); break;
              case AlarmCompId: s.Store([a, v = within(it, 0, 100)] { a->CompID(static_cast<std::int16_t>(v)); }); break;
              case AlarmMinimum: s.Store([a, real] { a->MinimumValue(real); }); break;
              case AlarmMaximum: s.Store([a, real] { a->MaximumValue(real); }); break;
              // Back from the analyser's count from 0 to the container's count from 1: 2 is stored
              // as 3. An out-of-range value is taken as 0 first and so becomes 1.
              case AlarmSampleType: s.Store([a, v = within(it, 0, 255)] { a->OutOnSampleType(static_cast<std::int16_t>(v + 1)); }); break;
              case AlarmAllSampleTypes: s.Store([a, on = IsSet(it)] { a->OutOnAllSampleTypes(on); }); break;
              case AlarmInvert: s.Store([a, on = IsSet(it)] { a->InvertAlarm(on); }); break;
              case AlarmToRelay: s.Store([a, on = IsSet(it)] { a->ToRelay(on); }); break;
              case AlarmRelayNr: s.Store([a, v = within(it, 0, 255)] { a->RelayNr(static_cast<std::uint8_t>(v)); }); break;
              case AlarmInvertRelay:
                if (invertRelay) s.Store([a, on = IsSet(it)] { a->InvertRelay(on); });
                break;
              default: break;
            }
          },
          // Without the feature the 2058 reply is not looked at.
          [invertRelay](int, const ParamList& it) -> std::optional<std::int32_t> {
            // The other parameters are returned under their own number; leaving this one out keeps
            // a reply the gate rules out from being treated like the rest.
            if (it.ParmID == AlarmInvertRelay && !invertRelay) return std::nullopt;
            return static_cast<std::int32_t>(it.ParmID);
          });
    }
  }

  // One list covers the records, so the step in the returned item tells which record it belongs
  // to. With a total of 0 nothing is requested.
  void verification() {
    list_.Begin();
    for (std::int32_t n = 1; n <= app_->VerfTotalComp(); ++n)
      for (std::uint32_t parm : {VerifParamType, VerifCompId, VerifMinimum, VerifMaximum}) add(parm, 0, n);
    if (list_.Count() == 0) return;
    read([this](const ParamList& it, GC::Staging& s) {
      const auto v = app_->VerfComp(static_cast<std::int32_t>(it.Step));
      if (!v) return;
      const double real = it.realvalue;
      switch (it.ParmID) {
        // Enabling goes with the type, as for the alarms: a record the list does not reach stays
        // disabled.
        case VerifParamType: s.Store([v, x = within(it, 0, 255)] { v->Enabled(true); v->ParamType(static_cast<std::uint8_t>(x)); }); break;
        case VerifCompId: s.Store([v, x = within(it, 0, 100)] { v->CompID(x); }); break;
        case VerifMinimum: s.Store([v, real] { v->MinimumValue(real); }); break;
        case VerifMaximum: s.Store([v, real] { v->MaximumValue(real); }); break;
        default: break;
      }
    });
  }

  // Outputs are addressed by channel, up to the total from settings(). The startup signal is
  // requested only when the gate allows it, matching what the download sends.
  void analogOutputs() {
    list_.Begin();
    for (std::int32_t i = 1; i <= app_->IOTotalComp(); ++i) {
      for (std::uint32_t parm : {OutParamType, OutCompId, OutLowSignal, OutHighSignal, OutLowConc, OutHighConc,
                                 OutChannel, OutSampleType})
        add(parm, i);
      if (gates_.ignoreAnalogOutput) add(OutStartupSignal, i);
    }
    if (list_.Count() == 0) return;
    read([this](const ParamList& it, GC::Staging& s) {
      const auto o = app_->IOComp(static_cast<std::int32_t>(it.Channel));
      if (!o) return;
      // Worked out ahead of the switch for every item, but used just by the real-valued cases.
      // Signals must lie in 0..1000000, while concentrations may be negative, down to -1000000; a
      // value outside becomes 0.
      const float signal = Generic::SafeSingle(RealWithinOrZero(it.realvalue, 0.0, 1000000.0));
      const double conc = RealWithinOrZero(it.realvalue, -1000000.0, 1000000.0);
      switch (it.ParmID) {
        case OutParamType: s.Store([o, x = within(it, 0, 255)] { o->Enabled(true); o->ParamType(static_cast<std::uint8_t>(x)); }); break;
        case OutCompId: s.Store([o, x = within(it, 0, 100)] { o->CompID(static_cast<std::int16_t>(x)); }); break;
        case OutLowSignal: s.Store([o, signal] { o->LowSignal(signal); }); break;
        case OutHighSignal: s.Store([o, signal] { o->HighSignal(signal); }); break;
        case OutLowConc: s.Store([o, conc] { o->LowConc(conc); }); break;
        case OutHighConc: s.Store([o, conc] { o->HighConc(conc); }); break;
        case OutChannel: s.Store([o, x = within(it, 0, 255)] { o->AnalogChan(x); }); break;
        case OutSampleType: s.Store([o, x = within(it, 0, 255)] { o->OutOnSampleType(static_cast<std::int16_t>(x + 1)); }); break;
        case OutStartupSignal: s.Store([o, signal] { o->StartupSignal(signal); }); break;
        default: break;
      }
    });
  }

  // One list per component, up to the total stored by settings(). Rows arrive without gaps, so row
  // n becomes record n whatever record it came from before the download.
  void normalisation() {
    for (std::int32_t n = 1; n <= app_->MetTotalComps(); ++n) {
      list_.Begin(false);
      // The name characters come first in the list, ahead of NormChannel, whose setter stores the
      // finished name.
      for (std::int32_t p = 1; p <= kNameItems; ++p) add(NormPeakName, p, n);
      for (std::uint32_t parm : {NormChannel, NormBridgeCompNr, NormIgnore, NormUseEstimate, NormEstimate,
                                 NormTestConc, NormPkTableNr, NormEqualsPeakNr, NormEqualsPeakConc, NormGroupNr})
        add(parm, 0, n);
      if (gates_.c6Summation) add(NormIsolateFromC6, 0, n);
      const auto c = app_->NormComp(n);
      // Shared ownership lets the staged setter read the buffer later. It starts filled with null
      // characters, so a position that gets no usable character stays null, and a new buffer per
      // component keeps names from running into each other.
      auto name = std::make_shared<std::string>(static_cast<std::size_t>(kNameItems), '\0');
      read([c, n, name](const ParamList& it, GC::Staging& s) {
        const double real = it.realvalue;
        switch (it.ParmID) {
          case NormPeakName:
            // The channel is the character position from 1, so position 1 with value 67 puts 'C'
            // at index 0. The check on the channel keeps the write inside the buffer, and a value
            // outside 0..255 is skipped.
            if (it.Channel >= 1 && it.Channel <= static_cast<std::uint32_t>(kNameItems) && it.intvalue >= 0 &&
                it.intvalue <= 255)
              (*name)[it.Channel - 1] = static_cast<char>(it.intvalue);
            break;
          case NormChannel:
            // The record as a whole is brought to life here: enabled, numbered, named and given
            // its channel. The setter holds the buffer and not a copy of its present text, so it
            // takes the characters as they stand when it runs.
            s.Store([c, n, name, x = within(it, 0, 4)] {
              c->Enabled(true);
              c->PkID(static_cast<std::int16_t>(n));
              // The analyser's characters are single bytes in Windows code page 1252, while the
              // container gets UTF-8, so a letter such as é grows from one byte to two.
              c->PkName(Cp1252::toUtf8(*name));
              c->Channel(x);
            });
            break;
          case NormBridgeCompNr: s.Store([c, x = within(it, 0, 2)] { c->BridgeCompNr(static_cast<std::int16_t>(x)); }); break;
          case NormIgnore: s.Store([c, on = IsSet(it)] { c->Ignore(on); }); break;
          case NormUseEstimate: s.Store([c, on = IsSet(it)] { c->EstimatedConc(on); }); break;
          case NormEstimate: s.Store([c, real] { c->EstConc(real); }); break;
          case NormTestConc: s.Store([c, real] { c->TestConc(real); }); break;
          // Checked for 16 bits alone here; the download is what resets a number outside 0..100.
          case NormPkTableNr: s.Store([c, x = int16Of(it)] { c->PEKRPkTableNr(x); }); break;
          case NormEqualsPeakNr: s.Store([c, x = int16Of(it)] { c->EqualsOtherPeakNr(x); }); break;
          case NormEqualsPeakConc: s.Store([c, real] { c->EqualsOtherPeakConcPerc(real); }); break;
          case NormGroupNr: s.Store([c, x = int16Of(it)] { c->GroupNr(x); }); break;
          case NormIsolateFromC6: s.Store([c, on = IsSet(it)] { c->ExcludeFromC6Summation(on); }); break;
          default: break;
        }
      });
    }
  }

  // Asks for the fixed set of kTxEvents events, with no total read beforehand. The download, by
  // contrast, sends them only if the configuration reports events.
  void timedRelays() {
    list_.Begin(false);
    for (std::int32_t i = 1; i <= kTxEvents; ++i)
      for (std::uint32_t parm : {TxEventId, TxActionTime, TxRelayNr, TxRelayActivate}) add(parm, 0, i);
    read([this](const ParamList& it, GC::Staging& s) {
      const auto tx = app_->TX(static_cast<std::int32_t>(it.Step));
      if (!tx) return;
      switch (it.ParmID) {
        case TxEventId: s.Store([tx, x = within(it, 0, 255)] { tx->EventID(static_cast<std::int16_t>(x)); }); break;
        // The limit of 30000 lies within 16 bits, so the cast cannot change the value; 30001 is
        // stored as 0.
        case TxActionTime: s.Store([tx, x = within(it, 0, 30000)] { tx->ActionTimeSeconds(static_cast<std::int16_t>(x)); }); break;
        case TxRelayNr: s.Store([tx, x = within(it, 0, 255)] { tx->RelayNr(static_cast<std::uint8_t>(x)); }); break;
        case TxRelayActivate: s.Store([tx, on = IsSet(it)] { tx->RelayActivated(on); }); break;
        default: break;
      }
    });
  }

  // Requests the parameters of every method family at once, because the method is not known until
  // the reply arrives. Which of them are stored is decided by the conditions further down.
  void energyMeterSettings() {
    list_.Begin();
    // EmMethod has to stay first: the setters run in list order and those after it test the stored
    // method.
    for (std::uint32_t parm : {EmMethod, EmTotal, EmWaterAmount, IsoRefPressure, IsoRefTemp}) add(parm);
    if (gates_.iso2016) add(IsoCombustionTemp);
    for (std::uint32_t parm : {IsoBasePressure, IsoBaseTemp, IsoZair}) add(parm);
    if (gates_.massMol) add(IsoSaturatedWater);
    add(CalorieUnits);
    if (gates_.massMol) {
      add(CalorieUnitsGpa);
      add(CalorieUnitsGpaMass);
    }
    // Walks the numbers from the first GPA to the last ASTM parameter, so it relies on them being
    // consecutive and in that order. A parameter placed between them would be requested too.
    for (std::uint32_t parm = GpaRefPressure; parm <= AstmSaturatedWater; ++parm) add(parm);
    const auto em = app_->EM();
    const AppGates gates = gates_;
    // Stored in list order, so every condition below sees the method stored from 2100.
    read([em, gates](const ParamList& it, GC::Staging& s) {
      const double real = it.realvalue;
      const std::int32_t v = it.intvalue;
      // A function and not a value: evaluated here, it would still see method 0 from the reset
      // instead of the one just read.
      const auto iso = [em] { return IsIsoFamily(em->MethodMode()); };
      const auto method = [em](std::int16_t m) { return [em, m] { return em->MethodMode() == m; }; };
      // Stages a setter that checks its condition when it runs. This is needed because the
      // families share fields: IsoRefPressure, GpaRefPressure and AstmRefPressure all end in
      // RefPressure, and without the check the ASTM value, last in the list, would replace the
      // other two under every method.
      const auto when = [&s, em, real](auto condition, void (CAAEnergyMeasurement::*set)(double)) {
        s.Store([condition, em, real, set] {
          if (condition()) (em.get()->*set)(real);
        });
      };
      using E = CAAEnergyMeasurement;
      switch (it.ParmID) {
        case EmMethod: s.Store([em, x = WithinOrZero(v, 0, 255)] { em->MethodMode(static_cast<std::int16_t>(x)); }); break;
        // energyMeterComponents() loops up to this total, so it is limited to the size of the
        // component table.
        case EmTotal: s.Store([em, x = WithinOrZero(v, 0, kEMComps)] { em->TotalComp(static_cast<std::int16_t>(x)); }); break;
        case EmWaterAmount: s.Store([em, real] { em->WaterAmount(real); }); break;
        case IsoRefPressure: when(iso, &E::RefPressure); break;
        case IsoRefTemp: when(iso, &E::RefTemp); break;
        case IsoBasePressure: when(iso, &E::BasePressure); break;
        case IsoBaseTemp: when(iso, &E::BaseTemp); break;
        case IsoZair: when(iso, &E::Zair); break;
        case IsoSaturatedWater: when(iso, &E::SaturatedWaterConstant); break;
        case IsoCombustionTemp: when(method(kMethodIso2016), &E::CombustionTemp); break;
        case CalorieUnits:
          // Units outside the range are not stored as 0 but skipped, and the reset does not touch
          // them, so the container keeps the units it had.
          if (v >= 0 && v <= 4) s.Store([em, v] { em->CalorieUnits(static_cast<std::int16_t>(v)); });
          break;
        case CalorieUnitsGpa:
          if (gates.massMol && v >= 5 && v <= 9) s.Store([em, v] { em->CalorieUnits_gpa(static_cast<std::int16_t>(v)); });
          break;
        case CalorieUnitsGpaMass:
          // Same treatment for the mass units: 10 and 11 are stored, while 9 or 12 leaves the
          // present setting in place.
          if (gates.massMol && v >= 10 && v <= 11)
            s.Store([em, v] { em->CalorieUnits_gpa_mass(static_cast<std::int16_t>(v)); });
          break;
        case GpaRefPressure: when(method(kMethodGpa), &E::RefPressure); break;
        case GpaBasePressure: when(method(kMethodGpa), &E::BasePressure); break;
        case GpaBaseTemp: when(method(kMethodGpa), &E::BaseTemp); break;
        case GpaPWater: when(method(kMethodGpa), &E::PWaterConstant); break;
        case GpaSaturatedWater: when(method(kMethodGpa), &E::SaturatedWaterConstant); break;
        case AstmRefPressure: when(method(kMethodAstm), &E::RefPressure); break;
        case AstmBasePressure: when(method(kMethodAstm), &E::BasePressure); break;
        case AstmBaseTemp: when(method(kMethodAstm), &E::BaseTemp); break;
        case AstmPWater: when(method(kMethodAstm), &E::PWaterConstant); break;
        case AstmSaturatedWater: when(method(kMethodAstm), &E::SaturatedWaterConstant); break;
        default: break;
      }
    });
  }

  // One list per component, up to the total stored by energyMeterSettings(). The constants of
  // every method are requested, so the method plays no part here, unlike in the download.
  void energyMeterComponents() {
    for (std::int32_t n = 1; n <= app_->EM()->TotalComp(); ++n) {
      list_.Begin(false);
      add(EmCompIndex, 0, n);
      add(EmCompMW, 0, n);
      // Adds the ungated constants and those whose gate is on. The gate is a pointer to a member
      // of AppGates, applied to this upload's own gates.
      const auto addConstants = [&](const Constant* begin, const Constant* end) {
        for (const Constant* k = begin; k != end; ++k)
          if (k->gate == nullptr || gates_.*(k->gate)) add(k->parm, 0, n);
      };
      addConstants(std::begin(kConstantsBeforeBj), std::end(kConstantsBeforeBj));
      // Bj is fetched when the gate is on, whichever method is set; the download sends it just for
      // ISO 6976-2016.
      if (gates_.iso2016) add(EmCompBj, 0, n);
      addConstants(std::begin(kConstantsAfterBj), std::end(kConstantsAfterBj));
      add(EmCompIsAir, 0, n);
      add(EmCompIsWater, 0, n);
      const auto c = app_->EMComp(n);
      const auto app = app_;
      read([c, app](const ParamList& it, GC::Staging& s) {
        const double real = it.realvalue;
        switch (it.ParmID) {
          case EmCompIndex:
            // Starts the record: it is enabled and its type cleared. The index is first in the
            // list, so the air and water flags, which come last, set the type after this and are
            // not cleared again.
            s.Store([c, app, index = within(it, 0, kEMComps)] {
              c->Enabled(true);
              c->Index(static_cast<std::int16_t>(index));
              c->CompType(0);
              // The name of the normalisation component the index points at, any of the 100.
              const auto norm = index >= 1 ? app->NormComp(index) : nullptr;
              // This is why normalisation() has to run first: its names must already be in place.
              // Index 0, which also stands for an out-of-range index, gives an empty name.
              c->PkName(norm ? norm->PkName() : std::string());
            });
            return;
          case EmCompMW: s.Store([c, real] { c->MW(real); }); return;
          case EmCompBj: s.Store([c, x = int16Of(it)] { c->Bj(x); }); return;
          case EmCompIsAir:
            // A flag that is not set stores nothing, since type 0 was already stored with the
            // index.
            if (IsSet(it)) s.Store([c] { c->CompType(1); });
            return;
          case EmCompIsWater:
            // Water wins when both are set: stored after the air flag.
            if (IsSet(it)) s.Store([c] { c->CompType(2); });
            return;
          default: break;
        }
        // Reached by items the switch did not handle, as its own cases return. The parameter is
        // looked up in both tables, so it should appear in one row only; a second row would store
        // the value twice.
        for (const Constant& k : kConstantsBeforeBj)
          if (k.parm == it.ParmID) s.Store([c, real, set = k.set] { set(*c, real); });
        for (const Constant& k : kConstantsAfterBj)
          if (k.parm == it.ParmID) s.Store([c, real, set = k.set] { set(*c, real); });
      });
    }
  }

  // Works in two stages: the first list brings the general settings and the number of rows, and
  // that number then sizes the row lists.
  void display() {
    list_.Begin();
    for (std::uint32_t parm : {LcdContrast, LcdBacklight, LcdInterval, LcdTotal}) add(parm);
    const auto app = app_;
    read([app](const ParamList& it, GC::Staging& s) {
      const auto x = static_cast<std::uint8_t>(within(it, 0, 255));
      switch (it.ParmID) {
        case LcdContrast: s.Store([app, x] { app->LUIContrast(x); }); break;
        case LcdBacklight: s.Store([app, x] { app->LUIBackLight(x); }); break;
        case LcdInterval: s.Store([app, x] { app->LUIIntervalTime(x); }); break;
        case LcdTotal: s.Store([app, t = within(it, 0, kDisplayRows)] { app->LUITotalParams(static_cast<std::uint8_t>(t)); }); break;
        default: break;
      }
    });
    // Can be taken only after the read above, whose setters store the total.
    const std::int32_t rows = app_->LUITotalParams();
    // Rows are fetched in groups to limit the length of a list. With kDisplayRowsPerList written
    // as P, the lists cover rows 1 to P, then P+1 to 2P, and the last one stops at the total.
    for (std::int32_t first = 1; first <= rows; first += kDisplayRowsPerList) {
      list_.Begin(false);
      for (std::int32_t r = first; r <= rows && r < first + kDisplayRowsPerList; ++r) {
        add(LcdParamId, 0, r);
        add(LcdChannel, 0, r);
        add(LcdPeakNr, 0, r);
        // Asks for the same one of the two parameters that the download sends under this gate.
        add(gates_.lcdIndex ? LcdLine : LcdScroll, 0, r);
        add(LcdValueType, 0, r);
      }
      read([this](const ParamList& it, GC::Staging& s) {
        const auto row = app_->LUI(static_cast<std::int32_t>(it.Step));
        if (!row) return;
        const std::int32_t v = it.intvalue;
        switch (it.ParmID) {
          // The row is enabled when its parameter arrives. The number is stored without a range
          // check; the download's showsOnDisplay() leaves out rows whose number is 0 or below.
          case LcdParamId: s.Store([row, v] { row->Enabled(true); row->ParamID(v); }); break;
          case LcdChannel: s.Store([row, x = within(it, 0, 255)] { row->Channel(static_cast<std::uint8_t>(x)); }); break;
          // 0..65535, kept in the row's 16 bits: above 32767 it does not fit and is stored as 0.
          case LcdPeakNr:
            s.Store([row, x = ValueOrZero<std::int16_t>(std::int64_t{within(it, 0, 65535)})] { row->PeakNr(x); });
            break;
          case LcdLine: s.Store([row, x = within(it, 0, 255)] { row->Line(static_cast<std::uint8_t>(x)); }); break;
          // Every value from 1 to 255 means scrolling, not just 1; 0, negative and larger values
          // turn it off.
          case LcdScroll: s.Store([row, on = v >= 1 && v <= 255] { row->Scrollable(on); }); break;
          case LcdValueType: s.Store([row, x = within(it, 0, 255)] { row->TypeValue(static_cast<std::uint8_t>(x)); }); break;
          default: break;
        }
      });
    }
  }

  ComRef<CAnyApp> app_;
  ComRef<CConfig> config_;
  AppGates gates_;
  GC::WorkingList list_;
  // The value Run() returns: 0 until a list fails, then the status of the first one that did.
  std::int32_t first_ = 0;
  // Both totals are 0 until settings() stores them, which keeps the input steps from asking for
  // records after a failure.
  std::int32_t analogInputs_ = 0;
  std::int32_t digitalInputs_ = 0;
};

}  // namespace

// Goes through the tables to their full size and not to the present totals. The upload fills rows
// 1 up to the new total, so without this the alarms, checks and components beyond it would stay
// enabled from the earlier application.
void ResetApplicationSettings() {
  const auto app = Required(GetAnyApp(), "AnyApp");
  for (std::int32_t i = 1; i <= kAnalogInputs; ++i) {
    app->AnalIn(i)->Offset(0.0);
    // The neutral scale is 1, not 0: a factor of 0 would turn every reading into 0.
    app->AnalIn(i)->ScaleFac(1.0);
  }
  for (std::int32_t i = 1; i <= kDigitalInputs; ++i) {
    const auto di = app->DI(i);
    di->DIAssignedFunction(0);
    // The sequence line starts at 1, unlike the function and signal number, which start at 0.
    di->DISeqLine(1);
    di->DInumber(0);
  }
  app->AlarmEnabled(false);
  app->AlarmTotalComp(0);
  for (std::int32_t n = 1; n <= kAlarmRecords; ++n) {
    const auto a = app->AlarmerComp(n);
    a->Enabled(false);
    a->ParamType(0);
    a->CompID(0);
    a->MinimumValue(0.0);
    a->MaximumValue(0.0);
    a->OutOnSampleType(0);
    a->OutOnAllSampleTypes(false);
    a->InvertAlarm(false);
    a->InvertRelay(false);
    a->ToRelay(false);
    a->RelayNr(0);
  }
  app->VerfEnabled(false);
  app->VerfTotalComp(0);
  for (std::int32_t n = 1; n <= kVerfRecords; ++n) {
    const auto v = app->VerfComp(n);
    v->Enabled(false);
    v->ParamType(0);
    v->CompID(0);
    v->MinimumValue(0.0);
    v->MaximumValue(0.0);
  }
  app->IOEnabled(false);
  app->IOTotalComp(0);
  for (std::int32_t i = 1; i <= kAnalogOutputs; ++i) {
    const auto o = app->IOComp(i);
    // Outputs start enabled, unlike the alarm, verification and component records, and have usable
    // ranges: a signal of 4 to 20 for a concentration of 0 to 1. Differing ends keep a span
    // between low and high that is not 0.
    o->Enabled(true);
    o->ParamType(0);
    o->CompID(0);
    o->LowSignal(4.0f);
    o->HighSignal(20.0f);
    o->LowConc(0.0);
    o->HighConc(1.0);
    o->AnalogChan(0);
    o->OutOnSampleType(0);
  }
  app->MetTotalComps(0);
  app->MetUseBridgeComps(false);
  for (std::int32_t n = 1; n <= kNormComps; ++n) {
    const auto c = app->NormComp(n);
    c->Enabled(false);
    // The number stays tied to the record's position even while the record is unused; the upload
    // stores the same n again.
    c->PkID(static_cast<std::int16_t>(n));
    c->PkName("");
    c->Channel(0);
    c->BridgeCompNr(0);
    c->Ignore(false);
    c->EstimatedConc(false);
    c->EstConc(0.0);
    c->TestConc(0.0);
    c->PEKRPkTableNr(0);
    c->ExcludeFromC6Summation(false);
  }
  for (std::int32_t i = 1; i <= kTxEvents; ++i) {
    const auto tx = app->TX(i);
    tx->EventID(0);
    tx->ActionTimeSeconds(0);
    tx->RelayNr(0);
    tx->RelayActivated(false);
  }
  // The upload's conditions test this method, so until EmMethod has been stored they see 0 and not
  // the method of the previous application.
  app->EM()->MethodMode(0);
  app->EM()->TotalComp(0);
  for (std::int32_t n = 1; n <= kEMComps; ++n) {
    const auto c = app->EMComp(n);
    c->Enabled(false);
    c->Index(0);
    c->CompType(0);
    using Setter = void (CAAEMCompConstRec::*)(double);
    // The declared type picks the setter that takes a double out of each overloaded name; without
    // it the compiler could not tell setter from getter.
    static const Setter kZeroed[] = {&CAAEMCompConstRec::MW, &CAAEMCompConstRec::Hs_iso, &CAAEMCompConstRec::Hi_iso, &CAAEMCompConstRec::SF_iso,
          &CAAEMCompConstRec::Density, &CAAEMCompConstRec::Hv_gpa_gross, &CAAEMCompConstRec::SF_gpa,
          &CAAEMCompConstRec::Hv_astm_gross, &CAAEMCompConstRec::SF_astm, &CAAEMCompConstRec::hv_gpa_net,
          &CAAEMCompConstRec::hv_astm_net, &CAAEMCompConstRec::gpa_volume_factor,
          &CAAEMCompConstRec::astm_volume_factor};
    // The raw pointer is needed because ->* with a member pointer is applied to the record itself,
    // not to the reference holding it.
    for (const Setter set : kZeroed) (c.get()->*set)(0.0);
  }
  for (std::int32_t r = 1; r <= kDisplayRows; ++r) {
    const auto row = app->LUI(r);
    row->Enabled(false);
    // -1 lies below the values that count as shown, so the row stays hidden in a download even if
    // it is enabled before a parameter is chosen.
    row->ParamID(-1);
    row->Channel(0);
    row->PeakNr(0);
    row->Scrollable(true);
    row->TypeValue(0);
  }
}

// A new object for each call, so the totals and the status start from 0 and the gates are read
// again.
std::int32_t UploadApplication() { return Upload().Run(); }

}  // namespace AnyApp

/*
 * Fills or empties the tables of an instrument application according to the choices made in a
 * wizard. ApplyChoices runs the steps in a fixed order: an energy meter template may replace the
 * whole application, so it comes first, and the normalization step then sets the component count
 * that the verification, alarm and display steps read. Tables are reached record by record from 1,
 * and a null record marks their end. What does not fit is gathered in leftOut_ and told in one
 * message. ClearApplicationTables empties the tables without any choices.
 */
#include "AppWizard.h"

#include "IAnyApp.h"
#include "IInstrument.h"

#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <sstream>

namespace workbench::gasquality {

namespace {

// These reasons are set into the middle of a message, after "is not installed: ", and the full
// stop is added there, so they have neither a capital nor a final stop.
constexpr const char* kNoGostConstants = "no table of GOST component constants is installed to build it from";
constexpr const char* kAstmGaps =
    "the installed ASTM D3588 constants lack the net heating values of n-heptane to n-nonane";
// The position of a row is its meaning: the choice code minus kFirstTemplate selects it, so code 2
// is the first row and code 12 the last. Inserting or moving a row changes what existing codes
// load. Two rows may name the same file, as "GOST 20-0" and "GOST 31369" do.
constexpr EnergyMeterTemplate kTemplates[] = {
    {"ISO 0-0", "ISO 0-0.kapp"},
    {"ASTM", "D3588.kapp", kAstmGaps},
    {"GPA", "GPA 14.696 Psi.kapp"},
    {"GOST 20-0", "GOST 20-0.kapp", kNoGostConstants},
    {"GOST 31369", "GOST 20-0.kapp", kNoGostConstants},
    {"ISO 15-0", "ISO 15-0.kapp"},
    {"ISO 15-15", "ISO 15-15.kapp"},
    {"ISO 20-20", "ISO 20-20.kapp"},
    {"GOST 20-20", "GOST 20-20.kapp", kNoGostConstants},
    {"ISO 25-0", "ISO 25-0.kapp"},
    {"ISO 25-20", "ISO 25-20.kapp"},
};
constexpr std::int16_t kFirstTemplate = 2;
constexpr std::int16_t kIsoMethod = 1;
constexpr std::int32_t kChannels = 4;
constexpr std::int32_t kLastAssignedInput = 15;
constexpr std::int32_t kDisplayRows = 30;

// Parameter types the verification, alarm and output steps write for choices 2 and 3.
std::uint8_t ParamTypeOf(std::int16_t choice) { return static_cast<std::uint8_t>(choice - 1); }
// Guards the use of ParamTypeOf: only these two choices become a parameter type, 2 giving 1 and 3
// giving 2. Other values leave the table alone unless the caller has already handled them as
// erase.
bool Fills(std::int16_t choice) {
  return choice == AppWizardChoices::kEstd || choice == AppWizardChoices::kNormalized;
}

// Records 1.. of a table until `get` gives none.
template <class Get, class F>
void ForEachRecord(Get get, F f) {
  // Nothing but a null record ends this loop, so the getter must return null past its last record.
  // A gap in the middle would end it early.
  for (std::int32_t i = 1;; ++i) {
    auto r = get(i);
    if (!r) return;
    f(*r);
  }
}

// Records 1..count; the number written, which is less than count at the table's end.
template <class Get, class F>
std::int32_t FillRecords(std::int32_t count, Get get, F f) {
  for (std::int32_t i = 1; i <= count; ++i) {
    auto r = get(i);
    // With a count of 20 and a table of 16 records, get(17) gives null and the result is 16. A
    // count of 0 touches no record and comes back as 0.
    if (!r) return i - 1;
    f(*r, i);
  }
  return count;
}

}  // namespace

const EnergyMeterTemplate* EnergyMeterTemplateOf(std::int16_t code) {
  // The subtraction is done in 32 bits and both ends are checked: code 0 gives -2 and code 13
  // gives 11, one past the table, and both yield null. The pointer returned refers to the static
  // table, so the caller must not free it.
  const std::int32_t at = code - kFirstTemplate;
  if (at < 0 || at >= static_cast<std::int32_t>(std::size(kTemplates))) return nullptr;
  return &kTemplates[at];
}

// Both functions stored here hold a reference to the instrument, so it must outlive the returned
// object. The application path is asked for at each call, while the application, configuration and
// peak table are fetched once.
AppWizardObjects AppWizardObjectsOf(IInstrument& root) {
  AppWizardObjects o;
  o.app = root.DAppl();
  o.config = root.DConfig();
  o.peakTable = root.DMethPkTable();
  o.openApplication = [&root](const std::string& file, std::string& message) {
    std::string path = file;
    return root.IAnyApp()->OpenAppMethod(path, message);
  };
  o.applicationPath = [&root] { return root.IKeldaData()->DKeldaDFilePaths()->ApplicationPath(); };
  return o;
}

// The list of omissions is emptied first so that a second run reports only its own. Verification
// has to come before the display table, which adds a row only if verification is enabled. The
// analog inputs are reset on every run, whatever was chosen.
void AppWizard::ApplyChoices(const AppWizardChoices& c) {
  leftOut_.clear();
  LoadEnergyMeterTemplate(c);
  CreateNormalizationTable(c);
  CreateVerificationTable(c);
  CreateAlarmTable(c);
  CreateTimedRelays(c);
  CreateAnalogOutputs(c);
  ResetAnalogInputs();
  AssignDigitalInputs(c);
  CreateLocalDisplayTable(c);
  if (leftOut_.empty()) return;
  std::string text = kLeftOutIntro;
  for (const std::string& line : leftOut_) text += "\n" + line;
  messages_.show(text, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
}

// For 20 wanted and 16 held the line reads "Alarm table: 4 of 20 components left out (the table
// holds 16)."
void AppWizard::noteLeftOut(const std::string& table, std::int32_t wanted, std::int32_t held, const char* what) {
  std::ostringstream line;
  line << table << ": " << (wanted - held) << " of " << wanted << ' ' << what << " left out (the table holds "
       << held << ").";
  leftOut_.push_back(line.str());
}

void AppWizard::LoadEnergyMeterTemplate(const AppWizardChoices& c) {
  if (c.energyMeter == AppWizardChoices::kErase) {
    ClearEnergyMeter();
    return;
  }
  const EnergyMeterTemplate* t = EnergyMeterTemplateOf(c.energyMeter);
  // A code without a template means that the energy meter is left as it is, without a message.
  if (!t) return;
  // The template is decoded whole before it replaces the application, so a template that cannot be
  // read leaves every setting as it was, the energy meter's included, and no defaults go in first.
  std::string message;
  const std::string folder = o_.applicationPath();
  // Folder and file name are joined without a separator, so the application path has to end in
  // one.
  const std::string path = folder + t->file;
  // A template the installation does not build is named with the reason, unless the user has put one there.
  if (t->notBuilt != nullptr && !std::filesystem::exists(path)) {
    message = std::string("The \"") + t->caption + "\" template \"" + t->file + "\" is not installed: " + t->notBuilt +
              ".\nAn application file of that name in " + folder + " is read as this template.";
    messages_.show(message, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
    return;
  }
  // Any result other than 0 is a failure, and the text shown is the one the call put into message.
  if (o_.openApplication(path, message) != 0) {
    messages_.show(message, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
  }
}

void AppWizard::CreateNormalizationTable(const AppWizardChoices& c) {
  if (c.normalization == AppWizardChoices::kErase) {
    ClearNormalizationTable();
    return;
  }
  if (c.normalization != AppWizardChoices::kGenerate) return;
  // The table is emptied before it is filled, so rows of an earlier, longer table do not remain
  // behind the new ones.
  ClearNormalizationTable();
  std::int32_t n = 0, wanted = 0;
  for (std::int32_t ch = 1; ch <= kChannels; ++ch) {
    const auto channel = o_.config->Channel(ch);
    const auto peaks = o_.peakTable->Channel(ch);
    // A channel that is absent, not installed or without a peak table adds neither rows nor wanted
    // peaks, so it cannot cause a note about omissions.
    if (!channel || !channel->ChanInstalled() || !peaks) continue;
    for (std::int32_t k = 1; k <= peaks->TotalPeaks(); ++k) {
      const auto peak = peaks->Tbl(k);
      if (!peak) break;
      // Every peak is counted as wanted, but n grows only when a row exists. Once the table is
      // full the loop goes on without writing, so that the note can give the full number.
      ++wanted;
      const auto r = app().NormComp(n + 1);
      if (!r) continue;
      ++n;
      r->Enabled(true);
      r->PkName(peak->PkName());
      r->Channel(ch);
      r->BridgeCompNr(0);
      r->Ignore(false);
      r->EstimatedConc(false);
      r->EstConc(0.0);
      r->TestConc(0.0);
      // This is the peak's place in its own channel's table, not the row here: if channel 1 has 5
      // peaks, the first peak of channel 2 goes to row 6 with the number 1.
      r->PEKRPkTableNr(static_cast<std::int16_t>(k));
      r->EqualsOtherPeakNr(0);
      r->EqualsOtherPeakConcPerc(0.0);
    }
  }
  // The stored total is the number of rows written, not of peaks wanted, so the later steps that
  // read it do not count components without a row.
  app().MetTotalComps(static_cast<std::int16_t>(n));
  if (wanted > n) noteLeftOut("Normalization table", wanted, n, "peaks");
}

void AppWizard::CreateVerificationTable(const AppWizardChoices& c) {
  if (c.verification == AppWizardChoices::kErase) {
    ClearVerificationTable();
    return;
  }
  if (!Fills(c.verification)) return;
  // The count comes from the normalization table as it stands now: newly made in this run, brought
  // in by a template, or left from before if that step was skipped.
  const std::int32_t count = app().MetTotalComps();
  app().VerfEnabled(count > 0);
  app().VerfTotalComp(0);
  const std::int32_t written =
      FillRecords(count, [this](std::int32_t i) { return app().VerfComp(i); },
                  [&c](CAAVerificationRec& r, std::int32_t i) {
                    r.Enabled(true);
                    r.ParamType(ParamTypeOf(c.verification));
                    r.CompID(i);
                    r.MinimumValue(0.0);
                    r.MaximumValue(100.0);
                  });
  if (written < count) noteLeftOut("Verification table", count, written, "components");
}

void AppWizard::CreateAlarmTable(const AppWizardChoices& c) {
  if (c.alarms == AppWizardChoices::kErase) {
    ClearAlarmTable();
    return;
  }
  if (!Fills(c.alarms)) return;
  const std::int32_t count = app().MetTotalComps();
  // Without components there is nothing to watch, so the alarms are switched off instead of being
  // enabled over an empty table.
  app().AlarmEnabled(count > 0);
  const std::int32_t written =
      FillRecords(count, [this](std::int32_t i) { return app().AlarmerComp(i); },
                  [&c](CAAAlarmRec& r, std::int32_t i) {
                    r.Enabled(true);
                    r.ParamType(ParamTypeOf(c.alarms));
                    r.CompID(static_cast<std::int16_t>(i));
                    r.MinimumValue(0.0);
                    // The limits of 0 to 100 span the whole percentage range, and no relay is
                    // assigned, so narrower limits and relays are left to later editing.
                    r.MaximumValue(100.0);
                    r.OutOnSampleType(1);
                    r.InvertAlarm(false);
                    r.ToRelay(false);
                    r.RelayNr(0);
                    r.InvertRelay(false);
                  });
  if (written < count) noteLeftOut("Alarm table", count, written, "components");
}

void AppWizard::CreateTimedRelays(const AppWizardChoices& c) {
  // The dialog offers erase and skip only; its event boxes (field 7) select nothing.
  if (c.timedRelays == AppWizardChoices::kErase) ClearTimedRelays();
}

void AppWizard::CreateAnalogOutputs(const AppWizardChoices& c) {
  if (c.analogOutputs == AppWizardChoices::kErase) {
    ClearAnalogOutputs();
    return;
  }
  if (!Fills(c.analogOutputs)) return;
  // The number of rows follows the configured 4-20 mA signals, not the components. Output i is
  // given component i, so output 3 carries component 3.
  const std::int32_t count = o_.config->Max420mASignals();
  app().IOEnabled(count > 0);
  const std::int32_t written =
      FillRecords(count, [this](std::int32_t i) { return app().IOComp(i); },
                  [&c](CAAAnalogOutRec& r, std::int32_t i) {
                    r.Enabled(true);
                    r.ParamType(ParamTypeOf(c.analogOutputs));
                    r.CompID(static_cast<std::int16_t>(i));
                    // The output's own number, as the analog-output editor writes it.
                    r.AnalogChan(i);
                    r.LowConc(0.0);
                    r.HighConc(10.0);
                    r.LowSignal(0.0f);
                    r.HighSignal(100.0f);
                    r.OutOnSampleType(1);
                  });
  if (written < count) noteLeftOut("Analog outputs", count, written, "outputs");
}

// A factor of 1 and an offset of 0 leave a reading unchanged. Only as many inputs as the
// configuration gives are reset, and a shorter table is noted, unlike in ClearAnalogInputs, which
// runs to the table's end.
void AppWizard::ResetAnalogInputs() {
  const std::int32_t count = o_.config->MaxAnalogInputs();
  const std::int32_t written = FillRecords(count, [this](std::int32_t i) { return app().AnalIn(i); },
                                           [](CAAAnalogInput& r, std::int32_t) {
                                             r.ScaleFac(1.0);
                                             r.Offset(0.0);
                                           });
  if (written < count) noteLeftOut("Analog inputs", count, written, "inputs");
}

void AppWizard::AssignDigitalInputs(const AppWizardChoices& c) {
  std::int32_t n = 1;
  // Hands out the next free input and moves n on only after a successful write. The false it
  // returns at input 15 or at the end of the table is what stops the loops below.
  auto assign = [&](std::uint8_t function, std::int16_t line) {
    if (n > kLastAssignedInput) return false;
    const auto r = app().DI(n);
    if (!r) return false;
    r->DIAssignedFunction(function);
    r->DISeqLine(line);
    ++n;
    return true;
  };
  if (c.remoteCalibration) assign(5, 0);
  if (c.remoteVerification) assign(4, 0);
  if (c.externalDevice) {
    assign(1, 0);
    // An external device takes all the remaining inputs, unless sequence lines are wanted as well;
    // then it gets one and leaves the rest to them.
    if (!c.remoteSeqLine)
      while (assign(1, 0)) {
      }
  }
  if (c.remoteSeqLine)
    for (std::int16_t line = 1; assign(6, line); ++line) {
    }
}

void AppWizard::CreateLocalDisplayTable(const AppWizardChoices& c) {
  if (c.localDisplay == AppWizardChoices::kErase) {
    ClearLocalDisplayTable();
    return;
  }
  if (c.localDisplay != AppWizardChoices::kGenerate) return;
  app().LUIContrast(60);
  app().LUIBackLight(10);
  app().LUIIntervalTime(10);
  app().LUITotalParams(4);
  std::int32_t row = 0;
  auto add = [&](std::int32_t param, std::uint8_t line, bool scrollable, std::int16_t peak) {
    ++row;
    // The fixed and optional parameters take seven to nine rows, so of the 30 at most 23 to 21
    // remain for components. Further calls do nothing.
    if (row > kDisplayRows) return;
    const auto r = app().LUI(row);
    if (!r) return;
    r->Enabled(true);
    r->ParamID(param);
    r->Channel(0);
    r->TypeValue(1);
    r->PeakNr(peak);
    r->Line(line);
    r->Scrollable(scrollable);
  };
  add(102, 1, false, 0);
  add(132, 2, true, 0);
  add(153, 3, true, 0);
  add(138, 4, true, 0);
  add(139, 1, true, 0);
  add(58, 2, true, 0);
  if (o_.config->StartWhenExternalReadyIn()) add(131, 3, true, 0);
  // Reads the flag as the verification step left it in this run, so a table just erased gets no
  // row here.
  if (app().VerfEnabled()) add(2213, 4, true, 0);
  add(2202, 1, true, 0);
  const std::int16_t comps = app().MetTotalComps();
  // Each component gets its own row with the same parameter and display line; only the peak number
  // j tells them apart.
  for (std::int16_t j = 1; j <= comps; ++j) add(2233, 2, true, j);
}

void AppWizard::ClearNormalizationTable() {
  // The count goes to 0 along with the rows because the verification, alarm and display steps take
  // their number of components from it.
  app().MetTotalComps(0);
  ForEachRecord([this](std::int32_t i) { return app().NormComp(i); }, [](CAANormRec& r) {
    r.Enabled(false);
    r.PkName("");
    r.Channel(0);
    r.BridgeCompNr(0);
    r.Ignore(false);
    r.EstimatedConc(false);
    r.EstConc(0.0);
    r.TestConc(0.0);
    r.PEKRPkTableNr(0);
    r.EqualsOtherPeakNr(0);
    r.EqualsOtherPeakConcPerc(0.0);
  });
}

// Sets the values in place without opening a template, so the other tables of the application are
// not touched.
void AppWizard::ClearEnergyMeter() {
  const auto em = app().EM();
  em->BasePressure(14.696);
  em->BaseTemp(60.0);
  em->RefPressure(14.696);
  em->RefTemp(0.0);
  em->SaturatedWaterConstant(0.0);
  em->WaterAmount(0.0);
  em->Zair(0.0);
  em->MethodMode(kIsoMethod);
  // The GPA and ASTM volume factors stay.
  ForEachRecord([this](std::int32_t i) { return app().EMComp(i); }, [](CAAEMCompConstRec& r) {
    r.Enabled(false);
    r.Index(0);
    r.CompType(0);
    using SetDouble = void (CAAEMCompConstRec::*)(double);
    // The member pointer type with a double argument selects the setter among functions of the
    // same name. Listing the setters lets one loop zero all the constants of a record.
    for (SetDouble set : std::initializer_list<SetDouble>{&CAAEMCompConstRec::Hs_iso, &CAAEMCompConstRec::Hv_gpa_gross, &CAAEMCompConstRec::Hv_astm_gross,
                     &CAAEMCompConstRec::Hi_iso, &CAAEMCompConstRec::SF_iso, &CAAEMCompConstRec::SF_gpa,
                     &CAAEMCompConstRec::SF_astm, &CAAEMCompConstRec::MW, &CAAEMCompConstRec::Density,
                     &CAAEMCompConstRec::hv_gpa_net, &CAAEMCompConstRec::hv_astm_net})
      (r.*set)(0.0);
  });
}

void AppWizard::ClearVerificationTable() {
  app().VerfEnabled(false);
  app().VerfTotalComp(0);
  ForEachRecord([this](std::int32_t i) { return app().VerfComp(i); }, [](CAAVerificationRec& r) {
    r.Enabled(false);
    r.ParamType(0);
    r.CompID(0);
    r.MinimumValue(0.0);
    r.MaximumValue(0.0);
  });
}

void AppWizard::ClearAlarmTable() {
  app().AlarmEnabled(false);
  ForEachRecord([this](std::int32_t i) { return app().AlarmerComp(i); }, [](CAAAlarmRec& r) {
    r.Enabled(false);
    r.ParamType(0);
    r.CompID(0);
    r.MinimumValue(0.0);
    r.MaximumValue(0.0);
    r.OutOnSampleType(0);
    r.InvertAlarm(false);
    r.ToRelay(false);
    r.RelayNr(0);
    r.InvertRelay(false);
  });
}

void AppWizard::ClearTimedRelays() {
  ForEachRecord([this](std::int32_t i) { return app().TX(i); }, [](CAATXEvents& r) {
    r.EventID(0);
    r.ActionTimeSeconds(0);
    r.RelayNr(0);
    r.RelayActivated(false);
  });
}

// The outputs are disabled as a whole before their records are emptied, and the loop covers the
// entire table, not just the number of signals configured.
void AppWizard::ClearAnalogOutputs() {
  app().IOEnabled(false);
  ForEachRecord([this](std::int32_t i) { return app().IOComp(i); }, [](CAAAnalogOutRec& r) {
    r.Enabled(false);
    r.ParamType(0);
    r.CompID(0);
    r.AnalogChan(0);
    r.LowSignal(0.0f);
    r.HighSignal(0.0f);
    r.LowConc(0.0);
    r.HighConc(0.0);
    r.OutOnSampleType(0);
  });
}

void AppWizard::ClearAnalogInputs() {
  ForEachRecord([this](std::int32_t i) { return app().AnalIn(i); }, [](CAAAnalogInput& r) {
    r.ScaleFac(1.0);
    r.Offset(0.0);
  });
}

void AppWizard::ClearDigitalInputs() {
  ForEachRecord([this](std::int32_t i) { return app().DI(i); }, [](CAADigitalInput& r) {
    r.DIAssignedFunction(0);
    r.DISeqLine(0);
  });
}

// Contrast, backlight and interval return to the same values that CreateLocalDisplayTable sets, so
// an erased display keeps usable settings; just the parameter count and the rows are emptied.
void AppWizard::ClearLocalDisplayTable() {
  app().LUIContrast(60);
  app().LUIBackLight(10);
  app().LUIIntervalTime(10);
  app().LUITotalParams(0);
  ForEachRecord([this](std::int32_t i) { return app().LUI(i); }, [](CAALUItable& r) {
    r.Enabled(false);
    r.ParamID(0);
    r.Channel(0);
    r.TypeValue(1);
    r.PeakNr(0);
    r.Scrollable(false);
  });
}

// Unlike ApplyChoices, this also empties the digital inputs, and it shows no message, since
// clearing cannot run out of records.
void AppWizard::ClearApplicationTables() {
  ClearNormalizationTable();
  ClearEnergyMeter();
  ClearVerificationTable();
  ClearAlarmTable();
  ClearTimedRelays();
  ClearAnalogOutputs();
  ClearAnalogInputs();
  ClearDigitalInputs();
  ClearLocalDisplayTable();
}

}  // namespace workbench::gasquality

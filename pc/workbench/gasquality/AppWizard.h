#pragma once
// The application wizard without a display: the choices record the dialog builds, and the steps
// that carry it out on the shared application object, each reading only its own field. Also the
// erase routines behind File > Application > New.
#include "AnyApp.h"
#include "MessagePort.h"
#include "WizardServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CConfig;
class CMethodPeakTable;
class IInstrument;

namespace workbench::gasquality {

// Twelve 16-bit fields; note the analog outputs come before the alarms.
struct AppWizardChoices {
  enum : std::int16_t { kErase = 0, kSkip = 1, kGenerate = 2, kEstd = 2, kNormalized = 3 };
  std::int16_t normalization = 0;
  std::int16_t energyMeter = 0;  // 0 erase, 1 skip, 2-12 a template
  std::int16_t verification = 0;
  std::int16_t analogOutputs = 0;
  std::int16_t alarms = 0;
  std::int16_t timedRelays = 0;
  std::int16_t timedRelayEvents = 0;  // bit 0 stream selection, bit 1 injection
  std::int16_t remoteCalibration = 0;   // -1 ticked
  std::int16_t remoteVerification = 0;  // -1 ticked
  std::int16_t remoteSeqLine = 0;       // -1 ticked
  std::int16_t externalDevice = 0;      // -1 ticked
  std::int16_t localDisplay = 0;

  std::array<std::int16_t, 12> Fields() const {
    return {normalization, energyMeter,        verification,       analogOutputs, alarms,         timedRelays,
            timedRelayEvents, remoteCalibration, remoteVerification, remoteSeqLine, externalDevice, localDisplay};
  }
};

// An energy-meter choice's caption and template file. The template carries its own method mode
// ("GOST 31369" reads the "GOST 20-0" template as it stands).
// The installation builds most of them; for the others `notBuilt` says why.
struct EnergyMeterTemplate {
  const char* caption;
  const char* file;
  const char* notBuilt = nullptr;
};
// Codes 2 to 12; nullptr for any other code.
const EnergyMeterTemplate* EnergyMeterTemplateOf(std::int16_t code);

// What the wizard works on.
struct AppWizardObjects {
  ComRef<CAnyApp> app;
  ComRef<CConfig> config;
  ComRef<CMethodPeakTable> peakTable;
  // Reads an application file into `app` (IAnyApp.OpenAppMethod: 0 read, else the message). It
  // decodes into a fresh container first, so a failed read changes nothing.
  std::function<std::int32_t(const std::string& file, std::string& message)> openApplication;
  // The instrument's application folder, ending in a separator.
  std::function<std::string()> applicationPath;
};
AppWizardObjects AppWizardObjectsOf(IInstrument& root);

class AppWizard {
 public:
  AppWizard(AppWizardObjects objects, workbench::MessagePort& messages)
      : o_(std::move(objects)), messages_(messages) {}
  virtual ~AppWizard() = default;

  // All nine steps in their fixed order, then one message naming what did not fit in a table.
  void ApplyChoices(const AppWizardChoices& c);

  virtual void LoadEnergyMeterTemplate(const AppWizardChoices& c);
  virtual void CreateNormalizationTable(const AppWizardChoices& c);
  virtual void CreateVerificationTable(const AppWizardChoices& c);
  virtual void CreateAlarmTable(const AppWizardChoices& c);
  virtual void CreateTimedRelays(const AppWizardChoices& c);
  virtual void CreateAnalogOutputs(const AppWizardChoices& c);
  virtual void ResetAnalogInputs();
  virtual void AssignDigitalInputs(const AppWizardChoices& c);
  virtual void CreateLocalDisplayTable(const AppWizardChoices& c);

  void ClearNormalizationTable();
  void ClearEnergyMeter();
  void ClearVerificationTable();
  void ClearAlarmTable();
  void ClearTimedRelays();
  void ClearAnalogOutputs();
  void ClearAnalogInputs();
  void ClearDigitalInputs();
  void ClearLocalDisplayTable();
  void ClearApplicationTables();

  // Lines naming what the last ApplyChoices left out; empty when everything fit.
  const std::vector<std::string>& leftOut() const { return leftOut_; }

  static constexpr const char* kLeftOutIntro =
      "The application wizard left out what did not fit into the application's tables:";

 private:
  CAnyApp& app() const { return *o_.app; }
  void noteLeftOut(const std::string& table, std::int32_t wanted, std::int32_t held, const char* what);

  AppWizardObjects o_;
  workbench::MessagePort& messages_;
  std::vector<std::string> leftOut_;
};

// The frame's wizards with the application wizard built: `dialog` shows the modal dialog (true
// after OK), ClearApplicationTables erases the tables; every other call goes to the inner ones.
class WithAppWizard : public workbench::ForwardingWizards {
 public:
  WithAppWizard(workbench::WizardServices& inner, AppWizard& wizard, std::function<bool()> dialog)
      : ForwardingWizards(inner), wizard_(wizard), dialog_(std::move(dialog)) {}
  bool AppWizardDialog() override { return dialog_ && dialog_(); }
  void ClearApplicationTables() override { wizard_.ClearApplicationTables(); }

 private:
  AppWizard& wizard_;
  std::function<bool()> dialog_;
};

}  // namespace workbench::gasquality

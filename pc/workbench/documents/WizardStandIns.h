#pragma once
// The wizards as File > New and File > Wizard reach them: the four wizard dialogs, the base
// sequence built without a dialog, the method wizard's channel and method defaults and the
// application wizard's clearing of the tables. Until the wizards exist, WizardStandIns records
// each call in a shared log and answers the dialogs from a script.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

class WizardServices {
 public:
  virtual ~WizardServices() = default;
  // dlgMethWizard, dlgAppWizard, dlgSeqWizard, dlgModbusWizard: shown modally, then unloaded; true
  // when finished with OK.
  virtual bool MethodWizardDialog() = 0;
  virtual bool AppWizardDialog() = 0;
  virtual bool SeqWizardDialog() = 0;
  virtual bool ModbusWizardDialog() = 0;
  // SeqWizard.CreateSequence: the base sequence of the configured stream selector.
  virtual void CreateSequence() = 0;
  // MethodWizard: the defaults of a new method, per channel (1-4) and for the whole method.
  virtual void SetDefaultChannelMethod(std::int32_t channel) = 0;
  virtual void SetDefaultIntegrationEvents(std::int32_t channel) = 0;
  virtual void SetDefaultCalibration(std::int32_t channel) = 0;
  virtual void SetDefaultIntegrationParameters(std::int32_t channel) = 0;
  virtual void SetDefaultExportSettings() = 0;
  virtual void SetDefaultMethodProperties() = 0;
  // AppWizard.ClearApplicationTables.
  virtual void ClearApplicationTables() = 0;
};

// Every call goes to `inner`; a wizard that is built overrides its own members.
class ForwardingWizards : public WizardServices {
 public:
  explicit ForwardingWizards(WizardServices& inner) : inner_(inner) {}
  bool MethodWizardDialog() override { return inner_.MethodWizardDialog(); }
  bool AppWizardDialog() override { return inner_.AppWizardDialog(); }
  bool SeqWizardDialog() override { return inner_.SeqWizardDialog(); }
  bool ModbusWizardDialog() override { return inner_.ModbusWizardDialog(); }
  void CreateSequence() override { inner_.CreateSequence(); }
  void SetDefaultChannelMethod(std::int32_t c) override { inner_.SetDefaultChannelMethod(c); }
  void SetDefaultIntegrationEvents(std::int32_t c) override { inner_.SetDefaultIntegrationEvents(c); }
  void SetDefaultCalibration(std::int32_t c) override { inner_.SetDefaultCalibration(c); }
  void SetDefaultIntegrationParameters(std::int32_t c) override { inner_.SetDefaultIntegrationParameters(c); }
  void SetDefaultExportSettings() override { inner_.SetDefaultExportSettings(); }
  void SetDefaultMethodProperties() override { inner_.SetDefaultMethodProperties(); }
  void ClearApplicationTables() override { inner_.ClearApplicationTables(); }

 private:
  WizardServices& inner_;
};

class WizardStandIns : public WizardServices {
 public:
  explicit WizardStandIns(std::shared_ptr<std::vector<std::string>> log = nullptr) : log_(std::move(log)) {}

  // The dialogs' answers in the order they are shown; once empty each dialog is cancelled.
  std::deque<bool> answers;

  bool MethodWizardDialog() override { return dialog("dlgMethWizard"); }
  bool AppWizardDialog() override { return dialog("dlgAppWizard"); }
  bool SeqWizardDialog() override { return dialog("dlgSeqWizard"); }
  bool ModbusWizardDialog() override { return dialog("dlgModbusWizard"); }
  void CreateSequence() override { note("SeqWizard.CreateSequence"); }
  void SetDefaultChannelMethod(std::int32_t c) override { note("MethodWizard.SetDefaultChannelMethod", c); }
  void SetDefaultIntegrationEvents(std::int32_t c) override { note("MethodWizard.SetDefaultIntegrationEvents", c); }
  void SetDefaultCalibration(std::int32_t c) override { note("MethodWizard.SetDefaultCalibration", c); }
  void SetDefaultIntegrationParameters(std::int32_t c) override {
    note("MethodWizard.SetDefaultIntegrationParameters", c);
  }
  void SetDefaultExportSettings() override { note("MethodWizard.SetDefaultExportSettings"); }
  void SetDefaultMethodProperties() override { note("MethodWizard.SetDefaultMethodProperties"); }
  void ClearApplicationTables() override { note("AppWizard.ClearApplicationTables"); }

 private:
  bool dialog(const char* form) {
    const bool ok = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    note(std::string(form) + ".Show " + (ok ? "OK" : "Cancel"));
    return ok;
  }
  void note(const std::string& call) {
    if (log_) log_->push_back(call);
  }
  void note(const std::string& call, std::int32_t channel) { note(call + " " + std::to_string(channel)); }

  std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace workbench

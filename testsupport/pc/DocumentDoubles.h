#pragma once
// Recording doubles of the document commands' ports that the tests of several folders use: the
// chromatogram data services, the wizards and the application's component tables. Each records its
// calls as "<name>.<member> <arguments>" in a shared log and answers from a script.
#include "DocumentCommands.h"
#include "DocumentPorts.h"
#include "FormRecords.h"
#include "WizardServices.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

using CallLog = std::shared_ptr<std::vector<std::string>>;

// ChromData over a script: opens and imports answer the scripted results and run information.
class RecordingChromData : public ChromDataPort {
 public:
  // `console` starts the integration console (`consoleProgram`, the file name its one argument);
  // none, or an empty program, starts nothing.
  explicit RecordingChromData(CallLog log, ProgramStarter* console = nullptr, std::string consoleProgram = {})
      : log_(std::move(log)), console_(console), consoleProgram_(std::move(consoleProgram)) {}

  // Scripted answers.
  std::int32_t openResult = 0;
  // The detected peaks' names by channel (1-4, index peak - 1); an empty name is an unidentified peak.
  std::vector<std::string> peakNames[4];
  // What an opened file holds, and what a finished run's save reads from the instrument.
  ChromRunInfo fileRunInfo;
  ChromRunInfo instrumentRunInfo;
  // The run information shown while the dialog is open (CForms.ChromHeader): refreshed after an open,
  // a save that reads the run information and the clearing before an import.
  void SetChromHeader(CAppStatusGUI* gui, ChromHeaderPort* dialog) {
    gui_ = gui;
    chromHeader_ = dialog;
  }
  std::int32_t importResult = 0;
  std::string reportName;

  std::int32_t OpenChromData(const std::string& file) override;
  std::int32_t OpenChromDataFile(const std::string& file) override;
  std::string SaveChromData(const std::string& file, bool readRunInfo) override;
  std::int32_t ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) override;
  std::int32_t ImportTallisAsc(const std::string& file) override;
  void ExportToNimbraAsc(const std::string& file, std::int32_t channel) override;
  void ExportToTallisAsc(const std::string& file) override;
  void ExportToIntegrateConsole(const std::string& file) override;
  std::string GetPeakLabel(std::int32_t channel, std::int32_t k) const override;
  const ChromRunInfo& RunInfo() const override { return runInfo_; }

 private:
  void note(const std::string& call);
  void runInfoChanged(const ChromRunInfo& info);
  ChromRunInfo runInfo_;
  CAppStatusGUI* gui_ = nullptr;
  ChromHeaderPort* chromHeader_ = nullptr;
  CallLog log_;
  ProgramStarter* console_;
  std::string consoleProgram_;
};

// The wizards over a script: each dialog takes the next answer (Cancel once none is left); the
// defaults and resets only record.
class RecordingWizards : public WizardServices {
 public:
  explicit RecordingWizards(CallLog log = nullptr) : log_(std::move(log)) {}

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

  CallLog log_;
};

// Component tables that always agree, so nothing is asked.
class AgreeingComponentTables : public ComponentTables {
 public:
  bool DataChanged() override { return false; }
  bool SyncToEMTableYesNo() override { return true; }
};

}  // namespace workbench

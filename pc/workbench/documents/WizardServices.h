#pragma once
// The wizards as File > New and File > Wizard reach them: the four wizard dialogs, the base
// sequence built without a dialog, the method wizard's channel and method defaults and the
// application wizard's clearing of the tables. Each wizard wraps the next and answers its own members
// (ForwardingWizards); the method, application, sequence and Modbus wizards are in their folders.
#include <cstdint>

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

// The end of the program's chain of wizards, below the four that answer every member: a dialog that
// reaches it is cancelled, a default or reset does nothing.
class NoWizards : public WizardServices {
 public:
  bool MethodWizardDialog() override { return false; }
  bool AppWizardDialog() override { return false; }
  bool SeqWizardDialog() override { return false; }
  bool ModbusWizardDialog() override { return false; }
  void CreateSequence() override {}
  void SetDefaultChannelMethod(std::int32_t) override {}
  void SetDefaultIntegrationEvents(std::int32_t) override {}
  void SetDefaultCalibration(std::int32_t) override {}
  void SetDefaultIntegrationParameters(std::int32_t) override {}
  void SetDefaultExportSettings() override {}
  void SetDefaultMethodProperties() override {}
  void ClearApplicationTables() override {}
};

}  // namespace workbench

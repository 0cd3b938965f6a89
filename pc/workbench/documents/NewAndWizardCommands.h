#pragma once
// File > New and File > Wizard of the method, application, sequence, site information, Modbus
// table, FTP service and USB storage. New asks before it empties the site information and the
// export services, resets the objects and refills an open window; it never touches a current file
// name or a modified flag, so a following Save writes the new contents to the file that was
// current. A wizard finished with OK marks its document modified and shows it.
#include "ChildWindows.h"
#include "FramePorts.h"
#include "MessagePort.h"
#include "WizardServices.h"

#include <cstdint>
#include <string>

class IInstrument;

namespace workbench {

class MainFrame;

// What New and the wizards do on InstrumentLink's objects.
class DocumentDefaultsPort {
 public:
  virtual ~DocumentDefaultsPort() = default;
  // IPEKR.ClearAllIntegrationEvents and ClearAllPeakTables.
  virtual void ClearAllIntegrationEvents() = 0;
  virtual void ClearAllPeakTables() = 0;
  // CMethodPeakTable.Channel(channel).TotalPeaks set to 0.
  virtual void ClearPeakCount(std::int32_t channel) = 0;
  // CMethodCalibration.Channel(channel).ClearAllCalibrationTables, then its tables emptied.
  virtual void ClearCalibrationTables(std::int32_t channel) = 0;
  // IAutomation.EmptySequence.
  virtual void EmptySequence() = 0;
  virtual void SetDefaultSiteInfo() = 0;
  virtual void SetDefaultFTPService() = 0;
  virtual void SetDefaultUSBService() = 0;
  virtual void ClearModbusTable() = 0;
  // CConfig.AutoSamplerIndex and CConfig.ExternalStreamControl.
  virtual std::int16_t AutoSamplerIndex() const = 0;
  virtual bool ExternalStreamControl() const = 0;
};

// The port on the session's root object and the resets of WizardDefaults.h.
class LinkDocumentDefaults : public DocumentDefaultsPort {
 public:
  explicit LinkDocumentDefaults(IInstrument& root) : root_(root) {}
  void ClearAllIntegrationEvents() override;
  void ClearAllPeakTables() override;
  void ClearPeakCount(std::int32_t channel) override;
  void ClearCalibrationTables(std::int32_t channel) override;
  void EmptySequence() override;
  void SetDefaultSiteInfo() override;
  void SetDefaultFTPService() override;
  void SetDefaultUSBService() override;
  void ClearModbusTable() override;
  std::int16_t AutoSamplerIndex() const override;
  bool ExternalStreamControl() const override;

 private:
  IInstrument& root_;
};

class NewAndWizardCommands {
 public:
  struct Parts {
    MainFrame& frame;  // the method and application groups: refresh and modified flags
    ChildWindows& windows;
    CAppStatusGUI& gui;
    // The Automation entries that open a closed window ("mnuSeqEdit", "mnuAutoModBusTable").
    FrameCommands& commands;
    MessagePort& messages;
    DocumentDefaultsPort& defaults;
    WizardServices& wizards;
  };
  explicit NewAndWizardCommands(Parts parts) : p_(parts) {}

  // Runs the New or Wizard entry named `control`; false for any other entry.
  bool Run(const std::string& control);

  void SiteInfoNew();
  void FTPServiceNew();
  void USBServiceNew();
  void MethodNew();
  void ApplicationNew();
  void SequenceNew();
  void ModbusNew();
  void MethodWizard();
  void ApplicationWizard();
  void SequenceWizard();
  void ModbusWizard();

 private:
  // The window of that kind while its flag says it is open, else nullptr.
  EditorWindow* open(FormKind kind) const;
  // OK/Cancel (Cancel the default, exclamation); on OK the reset and the open window refilled.
  void askedNew(const char* text, const char* title, void (DocumentDefaultsPort::*reset)(), FormKind window);
  // A finished wizard: the kind's flag set, its window refilled or opened by the Automation entry.
  void showFinished(FormKind kind, const char* automationEntry);

  Parts p_;
};

}  // namespace workbench

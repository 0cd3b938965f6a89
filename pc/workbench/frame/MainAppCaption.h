#pragma once
// The main window's title and status texts (frmMain.MainAppCaption) as a pure function of the
// session's state, and the gathering of that state from InstrumentLink's objects.
#include <array>
#include <cstdint>
#include <string>

class IInstrument;

namespace workbench {

struct CaptionInputs {
  std::int32_t inst = 0;               // CAppStatus.Inst (command line)
  std::int32_t runMode = 0;            // CAppStatus.RunMode: 0 off-line, 1-4 connected
  bool emuMode = false;                // CAppStatus.EmuMode
  bool minimised = false;              // the main window is minimised
  std::int32_t runDataCnt = 0;         // CAppStatus.RunDataCnt, 100 a second
  bool requestedStopAutomation = false;
  std::int32_t instrumentState = 0;    // CStatus.InstrumentState
  std::int32_t generalErrorState = 0;  // CStatus.GeneralErrorState
  std::int32_t serialNumber = 0;       // CConfig.InstrInfo.InstSerialNumber
  bool inProcessingState = false;      // CAutomationStatus.InProcessingState
  std::int32_t automationRunMode = 0;  // CAutomationStatus.RunMode
  std::string title;                   // CKeldaDStoreConfig.Title as stored (NULs and blanks allowed)
  // CKeldaDFiles: Method, Application, Sequence, ModbusTable, FTPService, Data, USBService,
  // ReprocessFile.
  std::array<std::string, 8> files;
  bool branded = false;                // MainModule.BrandedEdition
  std::string applicationName;         // the branded application name
};

struct CaptionTexts {
  std::string title;
  // False when the window is minimised: both status bars keep their texts.
  bool setPanels = false;
  std::string instrumentStatus;  // sbStatusBar panel 3
  std::string instrumentError;   // sbStatusBar panel 4
  std::array<std::string, 8> filePanels;  // sbStatusFiles panels 1-8
};

CaptionTexts MainAppCaption(const CaptionInputs& in);

// The inputs read from a session's objects; the window's state and the branding come from the
// caller.
CaptionInputs CaptionInputsOf(IInstrument& root, bool minimised, bool branded, const std::string& applicationName);

}  // namespace workbench

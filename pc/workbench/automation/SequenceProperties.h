#pragma once
// The sequence window's three properties pages as plain data: the main sequence's run settings and
// the triggers of the verification and the calibration block. Load fills the form from the model,
// Store writes it back; a text that is no number (or out of its property's range) keeps the property.
#include "AutomationTables.h"
#include "ComObject.h"

#include <cstdint>
#include <string>

namespace workbench::automation {

struct BlockPageControls {
  bool onSeqStart = false;
  // The selected trigger option: 0 none, 1 time elapsed, 2 runs performed, 3 fixed time; -1 none selected.
  std::int16_t criteria = -1;
  std::string runs = "2";
  std::string time = "60";
  std::string hour = "6";
  std::string minute = "6";
  std::string days = "6";
  bool onFailure = false;  // the calibration page only
  // False: the four options and the runs, time and days boxes are disabled (GOST mode).
  bool triggersEnabled = true;
};

struct PropertiesControls {
  bool autoStart = false;
  std::int16_t seqRepeat = -1;  // 0 "Run sequence continuously", 1 "Times to repeat sequence", -1 none
  std::string repeatings = "1";
  std::string timeBetweenRuns = "10";
  bool ignoreCycleTime = false;  // checked: the cycle time applies to verification and calibration runs
  std::string homePos = "1";
  bool streamAhead = false;
  std::int16_t runType = 0;  // list position of "Run Type:" (0 = "1. Analysis")
  std::string calLevel = "1";
  bool runSettingsVisible = true;  // the "Run settings:" group
  BlockPageControls verification;
  BlockPageControls calibration;
};

struct PropertiesModes {
  bool addressable = false;
  bool ignoreCycleSupported = false;
  bool gost = false;
  std::int16_t samplerMaxStreams = 0;
};

// SetSequenceProperties.
void LoadProperties(PropertiesControls& form, const CAutomationMainProp& main, const CAutomationVCProp& verification,
                    const CAutomationVCProp& calibration, const PropertiesModes& modes);
// ShowCalibrationTriggers.
void LoadCalibrationTriggers(PropertiesControls& form, const CAutomationVCProp& calibration, const PropertiesModes& modes);
// GetSequenceProperties.
void StoreProperties(PropertiesControls& form, CAutomationMainProp& main, CAutomationVCProp& verification,
                     CAutomationVCProp& calibration, const PropertiesModes& modes);

}  // namespace workbench::automation

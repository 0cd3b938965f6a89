#pragma once
// The instrument status window's contents without a display: the status and configuration values
// of one poll go in, one state (text, colour, enabled, visible) per value label comes out. The Qt
// window only copies the labels that changed.
#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace workbench::control {

enum class LabelColour { Blue, Green, DarkRed, Red, ButtonText };

struct LabelState {
  std::string text = "n/a";
  LabelColour colour = LabelColour::Blue;
  bool enabled = true;
  bool visible = true;
  bool operator==(const LabelState& o) const {
    return text == o.text && colour == o.colour && enabled == o.enabled && visible == o.visible;
  }
  bool operator!=(const LabelState& o) const { return !(*this == o); }
};

constexpr std::int32_t kDetectorDMD = 2;
constexpr std::int32_t kRunModeResearch = 4;

// CChannelConfig's fields that steer the display.
struct ChannelSetup {
  bool installed = false;
  bool disabled = false;
  bool injHeatEnabled = false;
  std::int32_t detectorType = 0;
};

// CConfig, CAppStatus.RunMode, CMethod.SampleInletTemp and IOsprey.GetPressureDim.
struct StatusSetup {
  bool heatedSampleInlet = false;
  bool externalStreamControl = false;
  std::int32_t autoSamplerIndex = 0;
  bool scanTraces = false;
  bool startWhenExternalReadyIn = false;
  bool peakSimulation = false;
  std::int32_t maxDigitalInputs = 0;
  std::array<ChannelSetup, 4> channels{};
  std::int32_t runMode = 0;
  std::string pressureDim = "kPa";
  double methodSampleInletTemp = 0;
};

// CChannelStatus.
struct ChannelReading {
  double columnTemp = 0, injectorTemp = 0, columnPressure = 0, autoZero = 0;
  std::int32_t columnTempState = 0, columnPressState = 0, injectorTempState = 0;
  std::int32_t ambientTemp = 0;
  double voltPlus = 0, voltMin = 0, current = 0;
  std::int32_t rawSignal = 0;
  std::int16_t sensitivity = 0;
  double columnSetTemp = 0, injectorSetTemp = 0, columnSetPressure = 0;
  bool detectorOn = false;
};

// CStatus, CAutomationStatus (with the run mode and sample type already named by IAutomation) and
// CAnyAppStatus.
struct StatusReading {
  double sampleLineTemp = 0;
  std::int32_t sampleLineTempState = 0;
  double sampleLineSetTemp = 0;
  std::int32_t instrumentState = 0;
  std::int32_t generalError = 0;
  std::int32_t cabinetTemp = 0;
  double cabinetPress = 0;
  double powerSupply = 0;
  bool externalReadyIn = false;
  bool externalStart = false;
  std::array<double, 6> analogIn{};
  double battery1 = 0, battery2 = 0;
  std::int32_t currentRunTime = 0;
  std::int16_t cleaningTimeLeft = 0;
  std::array<ChannelReading, 4> channels{};

  std::int16_t valvePos = 0;
  double equilibrationTime = 0;
  std::int16_t executionNumber = 0;
  std::int32_t lineNumber = 0, replicate = 0;
  std::string runModeName, runTypeName;
  std::int32_t seqLevel = 0, seqValvePos = 0;
  std::int16_t serviceModeLock = 0;
  double timeBetweenRuns = 0;
  std::string solutionName;

  std::int32_t analysisCounter = 0;
  std::array<bool, 16> digitalInputs{};
};

class StatusPresenter {
 public:
  // Bad values (not finite, out of range) are shown as "n/a" and noted on `log` (may be null).
  explicit StatusPresenter(std::ostream* log = nullptr);

  // The window loads: design-time labels, then the display initialised, not prepared.
  void Load(const StatusSetup& setup);
  // A status poll has finished with `commError` (0 success).
  void SetDeviceStatus(std::int32_t commError, const StatusSetup& setup, const StatusReading& reading,
                       bool minimised);

  const std::map<std::string, LabelState>& Labels() const { return labels_; }
  const LabelState& Label(const std::string& name) const;
  bool ResearchVisible() const { return researchVisible_; }
  bool Prepared() const { return prepared_; }
  std::int32_t Tries() const { return tries_; }
  void Tries(std::int32_t tries) { tries_ = tries; }

 private:
  LabelState& at(const std::string& name) { return labels_[name]; }
  void initStatusDisplay(const StatusSetup& setup);
  void prepareStatusFields(bool enabled, const StatusSetup& setup);
  void prepareChannelFields(int channel, bool installed, bool disabled, const ChannelSetup& chan);
  void showInstrumentStatus(const StatusSetup& setup, const StatusReading& r);
  // The value in F<decimals>, or "n/a" greyed and a log line when it is not finite.
  bool number(const std::string& name, double value, int decimals);
  void bad(const std::string& name, const std::string& why);
  // A label that showed a bad value gets back the enabled state it had before.
  void good(const std::string& name);

  std::ostream* log_;
  std::map<std::string, LabelState> labels_;
  std::map<std::string, bool> badEnabled_;
  bool researchVisible_ = false;
  bool prepared_ = false;
  std::int32_t tries_ = 0;
};

// "Name(i)" as the control arrays are keyed.
std::string Indexed(const char* name, int index);

}  // namespace workbench::control

#pragma once
// What the instrument setup window shows, as plain data: the texts, checks, selections and the
// enabled and visible states of its controls. The presenter (InstrumentSetup) is the only writer;
// the Qt window copies it onto its widgets, and tests read it without a display. Between a
// write-back and the next fill the method's values live in InstrumentLink's CMethod, not here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::method {

// The text boxes, by the field they edit. Channel fields exist once per channel.
enum class Field {
  // " Common" tab
  SampleTime,
  SampInletTemp,
  StabilizingTime,
  PressTime,
  EquilTime,
  PostPumpDelay,
  // a channel's tab
  ColTemp,
  InjTemp,
  InjTime,
  BFTime,
  StartTime,
  StopTime,
  InitP,
  InitTime,
  Rise,
  FinalP,
  RunTime,
  PostValveDelay,
};
constexpr bool IsChannelField(Field f) { return f >= Field::ColTemp; }

// Text colours: the system button-text colour, blue for live configuration values, dark red
// (192, 0, 0) for error texts.
enum class TextColour { ButtonText, Blue, DarkRed };

struct TextBox {
  std::string text;
  bool enabled = true;  // with its label and unit
  bool visible = true;
};

struct CheckBox {
  std::string caption;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
};

// The final-time label of a pressure program; left and width in twips as the window places it.
struct FinalTimeLabel {
  std::string caption;
  TextColour colour = TextColour::ButtonText;
  std::int32_t left = 2040;
  std::int32_t width = 2640;
};

struct PressureProgramForm {
  bool visible = false;  // frame FrmEgc: the channel has pressure control
  bool programmed = false;  // optProgrammed selected, else optStatic
  TextBox initP, initTime, rise, finalP;
  std::string pressureUnit;  // "kPa", "PSI" or empty
  std::string riseUnit;      // the unit followed by "/min"
  bool programmedFieldsVisible = false;  // the ten programmed-mode controls
  FinalTimeLabel finalTime;
};

enum class DetectorKind { TCD, Other, DMD };

struct ChannelForm {
  bool tabVisible = false;
  std::string colTempCaption = "Column temperature:";
  TextBox colTemp, injTemp, injTime, bfTime, startTime, stopTime, runTime, postValveDelay;
  DetectorKind detector = DetectorKind::TCD;
  // chkDetOn checked (TCD), or "Analysis" rather than "Tuning" selected (DMD).
  bool detectorOn = false;
  CheckBox invert{"Invert signal      from"};
  bool invertTimesVisible = true;  // starttime, stoptime, "to", "Sec"
  CheckBox limitCheck{"On"};
  std::vector<std::string> sensitivityItems;
  // The list index; -1 while the stored value is not among the entries (it stays stored).
  std::int32_t sensitivity = 0;
  bool sensitivityEnabled = true;
  PressureProgramForm egc;
  bool debugVisible = false;  // frame frmDebug(n-1)
  std::string carrierGas, description;
  TextColour carrierGasColour = TextColour::ButtonText;
  bool enabled = true;  // FrmChanSet and frmChanDaq, false while locked
};

struct CommonForm {
  TextBox sampleTime, sampInletTemp, stabilizingTime, pressTime, equilTime, postPumpDelay;
  std::string continuousFlow, flushCycles, peakSimulation;
  TextColour configColour = TextColour::ButtonText;  // lblCF, lblFlushCycles, lblPeakSim
  bool debugVisible = false;    // frame frmDebug(4)
  bool controlVisible = false;  // frame frmControl, the direct commands
  bool enabled = true;          // FrmCommon, false while locked
};

struct SetupForm {
  static constexpr int kChannels = 4;
  CommonForm common;
  std::array<ChannelForm, kChannels> channels;
  ChannelForm& channel(int n) { return channels[static_cast<std::size_t>(n - 1)]; }
  const ChannelForm& channel(int n) const { return channels[static_cast<std::size_t>(n - 1)]; }
  // The text box of a field: a common one ignores `channel`; a channel one takes 1-4.
  TextBox& box(Field field, int channel);
  const TextBox& box(Field field, int channel) const;
};

// The captions of the direct commands of frame frmControl, by index.
extern const std::array<const char*, 8> kDirectCommandCaptions;

}  // namespace workbench::method

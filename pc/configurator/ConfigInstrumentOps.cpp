/*
 * Runs the window's commands against the instrument and keeps the display of counts, ports and
 * board in step with the configuration. A command that talks to the instrument calls
 * StoreNetworkSettings, sets the status text, disables the frames, connects through link_ and does
 * its work; then it disconnects and enables the frames again, whether the work succeeded or not.
 * The downloads share downloadConnected, and DownloadUser then calls Upload to compare what the
 * instrument holds with what was sent. Edited I/O counts are clamped and stored first, and
 * ShowIOCounts then redraws the boxes from the configuration.
 */
#include "ConfigInstrumentOps.h"

#include "IInstrConfig.h"
#include "GenericNumber.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>

namespace configurator {

using workbench::MsgAnswer;
using workbench::MsgButtons;
using workbench::MsgIcon;

namespace {

// Upload connects as reader; the downloads, the calibration and the reboot connect as controller.
constexpr std::int32_t kReader = 1, kController = 0;
constexpr std::int32_t kStateFlushing = 1;
constexpr std::int32_t kProtected = 70;
constexpr std::int32_t kManualConfigured = 1;
constexpr std::int32_t kHelpInstrument = 465;
// Positions in the vici list, compared with its selected index, not values of its entries.
constexpr int kViciRelays = 1, kViciSsv = 2;

// Ties one count's edit box to the box showing what is available, the configuration's reader and
// store, and the highest count that may be entered.
struct IoRow {
  TextControl ConfigControls::*box;
  TextControl ConfigControls::*available;
  std::int16_t (CConfig::*read)() const;
  void (CConfig::*store)(std::int16_t);
  int limit;
};

// The row order is shared: IoCountChanged uses the IoCount value as index, and ShowIOCounts fills
// its available array by the same positions. Reader and store have the same name, and the member
// pointer's type picks the overload.
const std::array<IoRow, 5> kIoRows = {{
    {&ConfigControls::alarmRelays, &ConfigControls::relaysDetected, &CConfig::MaxRelayAlarms, &CConfig::MaxRelayAlarms, 38},
    {&ConfigControls::eventRelays, &ConfigControls::timedRelaysDetected, &CConfig::MaxTXEvents, &CConfig::MaxTXEvents, 6},
    {&ConfigControls::digitalInputs, &ConfigControls::digInputsDetected, &CConfig::MaxDigitalInputs,
     &CConfig::MaxDigitalInputs, 16},
    {&ConfigControls::analogOutputs, &ConfigControls::analog420Detected, &CConfig::Max420mASignals,
     &CConfig::Max420mASignals, 20},
    {&ConfigControls::analogInputs, &ConfigControls::analogInputsDetected, &CConfig::MaxAnalogInputs,
     &CConfig::MaxAnalogInputs, 6},
}};

// Takes the number at the start of the text, with "." as decimal point in every locale.
double number(const std::string& text) {
  return WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue(text));
}

}  // namespace

// link_ is built from p_, as parts has been moved from by then; p_ must therefore be declared
// before link_ in the class.
InstrumentOps::InstrumentOps(Parts parts) : p_(std::move(parts)), link_(p_.root, p_.messages) {}

void InstrumentOps::events() {
  if (p_.processEvents) p_.processEvents();
}

MsgAnswer InstrumentOps::box(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  return p_.messages.show(text, buttons, icon, title.empty() ? kProgramTitle : title);
}

void InstrumentOps::setFrames(bool enabled) {
  c().communication.enabled = c().configFrame.enabled = c().services.enabled = enabled;
}

// False means that StoreNetworkSettings reported an error; status text and frames are untouched
// then, so the caller just returns.
bool InstrumentOps::beginCommand(const std::string& status) {
  if (p_.form.StoreNetworkSettings(true) != 0) return false;
  c().commStatus.text = status;
  events();
  return true;
}

std::int32_t InstrumentOps::ConfigMakeConnection(std::int32_t connectionClass) { return link_.Make(connectionClass); }

void InstrumentOps::ConfigBreakConnection() { link_.Break(); }

// Also the second half of DownloadUser, which marks its call with the tag "no" so that its own
// status text stays in place.
void InstrumentOps::Upload() {
  if (p_.form.StoreNetworkSettings(true) != 0) return;
  const bool inDownload = c().commStatusTag == "no";
  if (!inDownload) c().commStatus.text = "Uploading configuration";
  events();
  helpContext = kHelpInstrument;
  setFrames(false);
  // The flags are cleared so that the upload fills them; a failed upload gets the old ones back.
  std::array<bool, 4> installed{};
  for (int ch = 1; ch <= 4; ++ch) {
    installed[static_cast<std::size_t>(ch - 1)] = cfg().Channel(ch)->ChanInstalled();
    cfg().Channel(ch)->ChanInstalled(false);
  }
  std::int32_t rc = ConfigMakeConnection(kReader);
  if (rc == 0) {
    rc = p_.root.IGC()->UploadConfig(true, !cfg().UseWIFI());
    if (rc == 0) {
      c().hardware.enabled = false;
      p_.form.ShowConfigSettings();
      ShowIOCounts();
      ShowBoardAddress();
    }
  }
  if (rc != 0)
    for (int ch = 1; ch <= 4; ++ch) cfg().Channel(ch)->ChanInstalled(installed[static_cast<std::size_t>(ch - 1)]);
  // A failed connection disables these four just as a failed upload does.
  c().calibP.enabled = c().resetMPU.enabled = c().download.enabled = c().downloadAutomation.enabled = rc == 0;
  // Runs after a failed connection too, since the library may have started.
  ConfigBreakConnection();
  p_.form.AdjustPortsToFirmware();
  setFrames(true);
  if (!inDownload) c().commStatus.text.clear();
  c().commStatusTag.clear();
}

void InstrumentOps::DownloadUser() {
  if (!beginCommand("Downloading User Settings")) return;
  UserChanges changes;
  // Taken before StoreConfigSettings; the boxes further down report on these changes after the
  // configuration has been stored and uploaded again.
  p_.form.UserSettingsChanged(changes);
  if (p_.form.StoreConfigSettings() != 0) {
    c().commStatus.text.clear();
    return;
  }
  // Copies of what is to be sent, because the upload below refills the configuration they are
  // compared with.
  std::array<std::int16_t, 4> gas{};
  std::array<bool, 4> disabled{};
  for (int ch = 1; ch <= 4; ++ch) {
    gas[static_cast<std::size_t>(ch - 1)] = cfg().Channel(ch)->CarrierGas();
    disabled[static_cast<std::size_t>(ch - 1)] = cfg().Channel(ch)->ChanDisabled();
  }
  if (changes.carrierGasMask != 0) {
    std::string text = "Carrier gas changed on channel ";
    // Bit 0 stands for channel 1: a mask of 5 names channels 1 and 3.
    for (int i = 0; i < 4; ++i)
      if (changes.carrierGasMask & (1u << i)) text += std::to_string(i + 1) + " ";
    text += "\n\nNow change carrier gas and press <OK> when new carrier gas type is connected.";
    box(text, MsgButtons::OK, MsgIcon::Exclamation, "Carrier gas change procedure");
  }
  setFrames(false);
  std::int32_t rc = ConfigMakeConnection(kController);
  // Kept apart from rc, which the download overwrites, so that the reboot boxes below appear only
  // if a connection was made.
  const bool madeConnection = rc == 0;
  bool refused = false;
  if (madeConnection) {
    rc = downloadConnected(&IGC::DownloadConfigUser,
                           "Cannot download 'User Settings' during initialization or flushcycle mode.\n"
                           "Please wait till flushcycle is completed and then try again.",
                           refused);
  }
  ConfigBreakConnection();
  setFrames(true);
  if (rc != 0) {
    const std::string head =
        rc == kProtected ? "Config download error (system protected)." : "Config download error " + std::to_string(rc) + ".";
    box(head + "\nThe configuration will be re-uploaded now.", MsgButtons::OK, MsgIcon::Critical);
  }
  // A refused download sent nothing, so there is nothing to check. A failed one is still followed
  // by the upload, which reads back what the instrument now holds.
  if (!refused) {
    c().commStatusTag = "no";
    Upload();
    c().commStatus.text = "Checking New Settings";
    bool mismatch = false;
    int gasChannel = 0;
    for (int ch = 1; ch <= 4; ++ch) {
      auto chan = cfg().Channel(ch);
      if (chan->CarrierGas() != gas[static_cast<std::size_t>(ch - 1)]) mismatch = true, gasChannel = ch;
      if (chan->ChanDisabled() != disabled[static_cast<std::size_t>(ch - 1)]) mismatch = true;
    }
    const std::string& name = p_.instrumentName;
    if (mismatch) {
      std::string text = "Download user settings failure for some settings! Please check your settings.\n";
      if (gasChannel != 0) text += "Carrier gas download failed on channel " + std::to_string(gasChannel);
      text += "\n\nNote: settings downloaded to a disabled channel are ignored by the " + name + ".";
      box(text, MsgButtons::OK, MsgIcon::Critical, "Download User Settings");
    } else if (madeConnection) {
      // A changed gas has its own reboot box below, so this one is shown only when the gas stayed
      // the same.
      if (changes.carrierGasMask == 0 && changes.disabledMask != 0)
        box("Channel disabled parameter changed, " + name + " must be rebooted.", MsgButtons::OK, MsgIcon::Critical,
            name + " User Settings");
      if (changes.carrierGasMask != 0)
        box("Exit now configuration and then reboot " + name + "!", MsgButtons::OK, MsgIcon::Critical,
            "Carrier gas change procedure");
    }
  }
  c().commStatus.text.clear();
}

// Needs an open controller connection. When the instrument is flushing it sets refused and returns
// 0, so a caller must test refused before it takes 0 for a finished download. DownloadDone runs
// after a failed download too, but not after a refused one.
std::int32_t InstrumentOps::downloadConnected(std::int32_t (IGC::*download)(), const std::string& flushingText,
                                             bool& refused) {
  auto gc = p_.root.IGC();
  std::int32_t state = 0;
  gc->UploadInstrumentState(state);
  if (state == kStateFlushing) {
    refused = true;
    box(flushingText, MsgButtons::OK, MsgIcon::Exclamation, "Download User Settings");
    return 0;
  }
  std::int32_t rc = ((*gc).*download)();
  if (rc == 0) {
    gc->UpdateMethodFlash();  // the configuration flash decides success
    rc = gc->UpdateIPParamsConfigFlash();
  }
  p_.form.DownloadDone();
  return rc;
}

void InstrumentOps::DownloadAutomation() {
  if (!beginCommand("Downloading Automation")) return;
  if (p_.form.StoreConfigSettings() != 0) {
    c().commStatus.text.clear();
    return;
  }
  setFrames(false);
  // Stays false when the connection failed or the download was refused. Both have already shown a
  // box, so neither the error box nor the reboot box follows.
  bool ran = false;
  std::int32_t rc = 0;
  if (ConfigMakeConnection(kController) == 0) {
    bool refused = false;
    rc = downloadConnected(&IGC::DownloadConfigAutomation,
                           "Cannot download 'Automation Settings' during initialization or flush cycle mode.\n"
                           "Please wait till flush cycle is completed and then try again.",
                           refused);
    ran = !refused;
  }
  ConfigBreakConnection();
  setFrames(true);
  if (ran && rc != 0)
    box(rc == kProtected ? "Error downloading Automation Settings (system protected)"
                         : "Error downloading Automation Settings, Error " + std::to_string(rc),
        MsgButtons::OK, MsgIcon::Critical);
  else if (ran)
    box("Exit now configuration and then reboot " + p_.instrumentName + "!", MsgButtons::OK, MsgIcon::Critical,
        "Lindra Dravik Configuration");
  c().commStatus.text.clear();
}

void InstrumentOps::CalibratePressure() {
  if (!beginCommand("Calibrating Pressure sensors")) return;
  setFrames(false);
  const std::string title = "Calibrate pressure sensors";
  if (ConfigMakeConnection(kController) == 0) {
    helpContext = kHelpInstrument;
    // The second question comes only after OK to the first, and cancelling either skips the
    // calibration but still closes the connection.
    if (box("Release system pressure and then press OK", MsgButtons::OKCancel, MsgIcon::Exclamation, title) ==
            MsgAnswer::OK &&
        box("Wait 2 minutes and then press OK", MsgButtons::OKCancel, MsgIcon::Exclamation, title) == MsgAnswer::OK) {
      for (int ch = 1; ch <= 4; ++ch) {
        auto chan = cfg().Channel(ch);
        if (!chan->ChanInstalled() || chan->ChanDisabled()) continue;
        const std::int32_t rc = p_.root.IGC()->CommandCalibPSensors(ch);
        if (rc != 0)
          box("Error channel " + std::to_string(ch) + ", error " + std::to_string(rc), MsgButtons::OK,
              MsgIcon::Exclamation, title);
      }
      if (p_.sleep) p_.sleep(2000);
      box("Calibration done, restore now system pressure.", MsgButtons::OKCancel, MsgIcon::Exclamation, title);
    }
  }
  ConfigBreakConnection();
  setFrames(true);
  c().commStatus.text.clear();
}

void InstrumentOps::Reboot() {
  if (!beginCommand("Rebooting " + p_.instrumentName + "...")) return;
  setFrames(false);
  if (ConfigMakeConnection(kController) == 0) p_.root.IGC()->CommandReset();
  ConfigBreakConnection();
  setFrames(true);
  c().commStatus.text.clear();
}

void InstrumentOps::ResetConfig() {
  p_.form.InitConfigSettings();
  c().calibP.enabled = c().resetMPU.enabled = false;
  // The next successful upload locks the hardware settings again.
  c().hardware.enabled = true;
  p_.form.ShowConfigSettings();
  ShowIOCounts();
  ShowBoardAddress();
}

void InstrumentOps::OffLineInstClicked() {
  const bool ticked = c().offLineInst.checked;
  if (ticked) {
    cfg().InstrInfo()->InstSerialNumber(kManualConfigured);
    const char* const bytes[] = {"127", "0", "0", "1"};
    for (int b = 0; b < 4; ++b) cfg().IPAddress(b, bytes[b]);
  }
  c().upload.enabled = c().reset.enabled = c().ipAssignment.enabled = !ticked;
  p_.form.ShowConfigSettings();
  ShowIOCounts();
}

// The SSV-VICI function is offered on these three ports only while the vici list stands on its SSV
// position.
void InstrumentOps::ViciClicked() {
  ShowIOCounts();
  const bool ssv = c().vici.selected == kViciSsv;
  for (int port : {kPortCom1, kPortCom2, kPortUsb}) {
    ListControl& list = c().com[static_cast<std::size_t>(port)];
    bool has = false;
    // Searched by hand because findItemData gives 0 both for the first entry and for none.
    for (const auto& e : list.entries) has = has || e.second == kFnVici;
    if (ssv) {
      if (!has) {
        list.entries.insert(list.entries.begin() + std::min<std::size_t>(1, list.entries.size()), {"SSV-VICI", kFnVici});
        // Keeps the same entry selected: index 2 becomes 3, while 0 and no selection stay.
        if (list.selected >= 1) ++list.selected;
      }
      continue;
    }
    const int s = list.selected;
    const int i = list.findItemData(kFnVici);
    // 0 means not found or the first entry, which is not removed here; so entry 0 still exists for
    // select(0) below.
    if (i == 0) continue;
    list.entries.erase(list.entries.begin() + i);
    if (s == i) list.select(0);
    else if (s > i) list.selected = s - 1;
  }
}

void InstrumentOps::IoCountChanged(IoCount which) {
  const IoRow& row = kIoRows[static_cast<std::size_t>(which)];
  TextControl& box = c().*row.box;
  // Only the upper limit is the instrument's; below 0 and past 16 bits is clamped too, never wrapped.
  const double v = number(box.text);
  // For alarm relays 40 becomes 38 and -3 becomes 0.
  if (v > row.limit) box.text = std::to_string(row.limit);
  else if (v < 0) box.text = "0";
  (cfg().*row.store)(ConfigPresenter::BoxValue(box.text));
  ShowIOCounts();
}

void InstrumentOps::StreamsChanged() {
  const double v = number(c().streams.text);
  const int limit = p_.form.MaxNumberOfStreams();
  if (v > limit) c().streams.text = std::to_string(limit);
  else if (v < 0) c().streams.text = "0";
  // The streams are not stored in the configuration here; ShowIOCounts reads them from the box.
  ShowIOCounts();
}

// True when no box is in alert. With 10 detected outputs, 4 streams on relays, 2 alarms and 1
// event, available becomes 6 for alarms, min(4, 3) = 3 for events and max(4 - 1 + 1, 3) = 4 for
// digital inputs.
bool InstrumentOps::ShowIOCounts() {
  CConfig& r = cfg();
  const bool relays = c().vici.selected == kViciRelays;
  const int streams = ConfigPresenter::BoxValue(c().streams.text);
  const int streamRelays = relays ? streams : 0;
  std::array<int, 5> available{};
  available[0] = r.TotalDetectedDigOutputs() - streamRelays;
  const int timedAvail = available[0] - r.MaxRelayAlarms();
  available[1] = std::min(timedAvail, 3);
  available[2] = std::max(timedAvail - r.MaxTXEvents() + 1, 3);
  available[3] = r.TotalDetected420mA();
  available[4] = 6;
  bool ok = true;
  c().streams.alert = relays && streams > r.TotalDetectedDigOutputs();
  ok = !c().streams.alert;
  for (std::size_t i = 0; i < kIoRows.size(); ++i) {
    const IoRow& row = kIoRows[i];
    TextControl& box = c().*row.box;
    const int wanted = (r.*row.read)();
    box.text = std::to_string(wanted);
    (c().*row.available).text = std::to_string(available[i]);
    box.alert = available[i] < wanted;
    ok = ok && !box.alert;
  }
  return ok;
}

void InstrumentOps::ScrollBoardAddress() {
  // Steps through 0 to 7, and 7 goes back to 0.
  int b = static_cast<int>(number(c().boardTag)) + 1;
  if (b >= 8 || b < 0) b = 0;
  c().boardTag = std::to_string(b);
  ShowBoardAddress();
}

void InstrumentOps::ShowBoardAddress() {
  int b = static_cast<int>(number(c().boardTag));
  if (b < 0 || b > 7) b = 0;
  c().boardNumber.text = std::to_string(b);
  const std::int16_t address = cfg().BoardAddress(static_cast<std::int16_t>(b));
  // Only the low three bits are shown, so 35 gives 3; an address of 0 or less gives "-".
  c().boardAddress.text = address <= 0 ? "-" : std::to_string(address & 7);
}

void InstrumentOps::OnMessage(const std::string& text, std::int32_t style) {
  const workbench::MsgStyle shown = workbench::MsgStyleOf(style);
  box(text, shown.buttons, shown.icon);
}

std::int32_t InstrumentOps::TabHelpContext(std::int32_t tab) {
  static constexpr std::int32_t kTabHelp[] = {122, 124, 125, 126, 134};
  // A tab outside the table gives 0, which TabClicked takes as no topic and so leaves helpContext
  // as it was.
  return tab >= 0 && tab < static_cast<std::int32_t>(std::size(kTabHelp)) ? kTabHelp[tab] : 0;
}

void InstrumentOps::TabClicked(std::int32_t tab) {
  if (const std::int32_t topic = TabHelpContext(tab)) helpContext = topic;
}

}  // namespace configurator

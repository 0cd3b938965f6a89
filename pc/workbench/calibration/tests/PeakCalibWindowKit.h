#pragma once
// The peak calibration window's test kit: an instrument with every calibration feature, channel 1
// selected, peaks "Methane" (row 1) and "Ethane" (row 2), and the window's places with recording
// ports. The change list is released at the end so each test starts with an empty one.
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "PeakCalibrationEditor.h"
#include "UserLocale.h"

#include <vector>

namespace peakcalkit {

using namespace workbench::calibration;

struct WindowKit {
  QApplication& app = frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  frametest::RecordingInputBox input;
  frametest::QuietFramePort view;
  std::vector<bool> gost;
  explicit WindowKit(std::int32_t runMode) {
    root->DConfig()->InstrInfo()->MPUFirmware(4.03312);  // every calibration feature
    root->DAppStatus()->SelChan(1);
    root->DAppStatus()->RunMode(runMode);
    for (std::int32_t row : {1, 2}) {
      root->DMethPkTable()->Channel(1)->Tbl(row)->PeakID(static_cast<std::int16_t>(row));
      root->DMethPkTable()->Channel(1)->Tbl(row)->PkName(row == 1 ? "Methane" : "Ethane");
    }
  }
  ~WindowKit() { workbench::calibration::SingletonManager::ReleaseCalibChangeList(); }
  PeakCalibrationEditor::Places places() {
    return {*root, gui, messages, input, view, nullptr, "", [this](bool on) { gost.push_back(on); }, nullptr,
            [] { return 0.0; }, nullptr};
  }
};

}  // namespace peakcalkit

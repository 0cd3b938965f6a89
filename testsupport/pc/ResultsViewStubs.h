#pragma once
// The results views until they exist. (The integration, application, stream and diagnostics
// reports are real: pc/workbench/results/ReportWindowFactory.h.) The chromatogram window (frmChannelData) is ChromDataStub: tagged
// "ChromData", it refuses to close while its channel is installed and the program is not aborting,
// and records InstantZoom and CopyToClipboard.
#include "ChildWindows.h"
#include "FramePorts.h"
#include "StubWindows.h"

#include <memory>
#include <string>
#include <vector>

namespace workbench {

class ChromDataStub : public StubChannelEditor {
 public:
  ChromDataStub(CAppStatusGUI& gui, const FrameInstrument& instrument, std::shared_ptr<std::vector<std::string>> log)
      : StubChannelEditor(gui, log), instrument_(instrument), log_(std::move(log)) {}

  // The view's scale: above 1 magnified.
  double zoom() const { return zoom_; }

  // The window's frame goes to the normal state too.
  void SetNormalState() override;
  bool QueryUnload() override;
  void InstantZoom(const ZoomFactor& factor) override;
  void CopyToClipboard() override;

 private:
  void note(const std::string& member);
  const FrameInstrument& instrument_;
  std::shared_ptr<std::vector<std::string>> log_;
  double zoom_ = 1.0;
};

}  // namespace workbench

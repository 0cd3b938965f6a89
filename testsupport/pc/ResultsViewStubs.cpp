/*
 * Stub of the chromatogram window: its close check follows the instrument's current state, its
 * zoom adds up over calls, and `note` logs under the window's name.
 */
#include "ResultsViewStubs.h"

namespace workbench {

void ChromDataStub::SetNormalState() {
  StubChannelEditor::SetNormalState();
  Frame().WindowState(kStateNormal);
}

bool ChromDataStub::QueryUnload() {
  const std::int32_t ch = channel();
  // The range check guards the array, which counts from 0; a channel outside 1 to 4 may close.
  const bool installed = ch >= 1 && ch <= 4 && instrument_.Channels()[static_cast<std::size_t>(ch - 1)].installed;
  const bool refuse = installed && !instrument_.AppAborted();
  note(refuse ? "QueryUnload refused" : "QueryUnload");
  return !refuse;
}

void ChromDataStub::InstantZoom(const ZoomFactor& factor) {
  const double value = std::visit([](auto f) { return static_cast<double>(f); }, factor);
  // Factors multiply, so 2 and then 0.5 return to 1.0; zero or less is only logged.
  if (value > 0) zoom_ *= value;
  note("InstantZoom " + ZoomText(factor));
}

void ChromDataStub::CopyToClipboard() { note("CopyToClipboard"); }

void ChromDataStub::note(const std::string& member) {
  if (log_) log_->push_back("frmChannelData." + member);
}

}  // namespace workbench

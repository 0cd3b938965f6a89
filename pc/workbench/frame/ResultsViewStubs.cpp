/*
 * A chromatogram window stub that notes calls in an optional log, keeps a running zoom and decides
 * whether it may unload.
 */
#include "ResultsViewStubs.h"

namespace workbench {

void ChromDataStub::SetNormalState() {
  StubChannelWindow::SetNormalState();
  Frame().WindowState(kStateNormal);
}

bool ChromDataStub::QueryUnload() {
  const std::int32_t ch = channel();
  // The range test must come first: channels count from 1, and channel 0 would turn into a huge
  // unsigned index.
  const bool installed = ch >= 1 && ch <= 4 && instrument_.Channels()[static_cast<std::size_t>(ch - 1)].installed;
  const bool refuse = installed && !instrument_.AppAborted();
  note(refuse ? "QueryUnload refused" : "QueryUnload");
  return !refuse;
}

void ChromDataStub::InstantZoom(double factor) {
  if (factor > 0) zoom_ *= factor;
  note("InstantZoom " + std::to_string(factor));
}

void ChromDataStub::CopyToClipboard() { note("CopyToClipboard"); }

void ChromDataStub::note(const std::string& member) {
  if (log_) log_->push_back("frmChannelData." + member);
}

}  // namespace workbench

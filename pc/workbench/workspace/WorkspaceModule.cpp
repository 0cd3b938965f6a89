/*
 * Saves, restores and resets the arrangement of the main window and its children. Saving copies
 * the Show flags and frame positions into the shared workspace and then writes it; opening reads a
 * file into that same workspace, closes the children and applies the records. The default view
 * takes no file: it opens the windows the run mode calls for, has DefaultAppLayout compute
 * rectangles and places the frames. Both restoring and the default view close children first, so
 * what they find open afterwards is what CloseChildForms left.
 */
#include "WorkspaceModule.h"

#include "CloseChildForms.h"
#include "DefaultLayout.h"
#include "Generic.h"
#include "InstrumentLinkEnums.h"
#include "PcFileIo.h"
#include "RuntimeError.h"
#include "WorkspaceFile.h"

#include <algorithm>
#include <exception>

namespace workbench {

namespace {

// The windows a workspace restores, in the order they are recorded and applied.
struct Restorable {
  FormKind kind;
  std::int32_t channel;  // 1-4 for a chromatogram window, else 0
};
// Saving and applying both walk this table. The kind selects the Show flag, and a nonzero channel
// selects the record and the window.
const Restorable kRestorable[] = {
    {FormKind::InstStatus, 0},       {FormKind::InstMethod, 0},        {FormKind::InstChanChrom1, 1},
    {FormKind::InstChanChrom2, 2},   {FormKind::InstChanChrom3, 3},    {FormKind::InstChanChrom4, 4},
    {FormKind::IntegrationReport, 0}, {FormKind::AnyAppReport, 0},     {FormKind::Sequence, 0}};

// The dereference relies on the table holding only channels 1-4, since InstChanChrom gives a null
// pointer for others. The default branch serves Sequence, so a further kind in the table needs a
// case of its own or it would share that record.
CFormProperties& recordOf(CWorkspace& ws, const Restorable& r) {
  if (r.channel != 0) return *ws.InstChanChrom(r.channel);
  switch (r.kind) {
    case FormKind::InstStatus: return ws.InstStatus();
    case FormKind::InstMethod: return ws.InstMethod();
    case FormKind::IntegrationReport: return ws.IntegrationReport();
    case FormKind::AnyAppReport: return ws.AnyAppReport();
    default: return ws.Sequence();
  }
}

void record(const WindowFrame& frame, CFormProperties& into) {
  into.WindowState(frame.WindowState());
  into.Top(RoundHalfEven(frame.Top()));
  into.Left(RoundHalfEven(frame.Left()));
  into.Height(RoundHalfEven(frame.Height()));
  into.Width(RoundHalfEven(frame.Width()));
}

// A child's stored placement, kept inside the main window's client area when that is known.
void placeChild(WindowFrame& frame, const CFormProperties& stored, double clientWidth, double clientHeight) {
  double top = stored.Top(), left = stored.Left();
  double height = std::max<double>(stored.Height(), 0), width = std::max<double>(stored.Width(), 0);
  if (clientWidth > 0 && clientHeight > 0) {
    // The sizes are cut before the position because std::clamp needs its upper bound to be no less
    // than its lower one, here 0. In a client area 10000 wide, a window stored at left 9000 with
    // width 3000 keeps its width and moves to left 7000.
    width = std::min(width, clientWidth);
    height = std::min(height, clientHeight);
    left = std::clamp(left, 0.0, clientWidth - width);
    top = std::clamp(top, 0.0, clientHeight - height);
  }
  frame.Top(top);
  frame.Left(left);
  frame.Height(height);
  frame.Width(width);
}

// The main window's title bar and top left corner within the available screen, whatever the file
// held: a workspace from another screen cannot put the window out of reach.
void keepOnScreen(MainWindowFrame& main) {
  const ScreenArea area = main.AvailableArea();
  if (area.width <= 0 || area.height <= 0) return;
  const double right = static_cast<double>(area.left) + area.width;
  const double bottom = static_cast<double>(area.top) + area.height;
  // The inner min pulls the window in from the right edge, and the outer max has the last word, so
  // a window wider than the area still starts at its left edge. With an area from 0 to 28800, a
  // window 12000 wide at left 25000 moves to 16800.
  main.Left(std::max<double>(area.left, std::min(main.Left(), right - main.Width())));
  main.Top(std::max<double>(area.top, std::min(main.Top(), bottom - main.Height())));
}

}  // namespace

// Chromatogram windows are looked up by channel in the GUI status, the others by kind in the
// window registry. The pointer is borrowed and must not be kept once the window may have closed.
WindowFrame* WorkspaceModule::openFrame(FormKind kind, std::int32_t channel) const {
  if (channel != 0) {
    const auto window = p_.gui.ChannelData(channel);
    return window ? &window->Frame() : nullptr;
  }
  EditorWindow* window = p_.windows.Find(kind);
  return window ? &window->Frame() : nullptr;
}

void WorkspaceModule::SaveWorkSpace(const std::string& path) {
  CWorkspace& ws = p_.workspace;
  for (FormKind kind : {FormKind::InstStatus, FormKind::InstMethod, FormKind::AnyAppReport, FormKind::IntegrationReport,
                        FormKind::Sequence})
    ws.Show().Set(kind, p_.gui.Show().Get(kind));
  for (std::int32_t channel = 1; channel <= 4; ++channel)
    ws.Show().InstChanChrom(channel, p_.gui.Show().InstChanChrom(channel));
  record(p_.mainWindow, ws.MainScreen());
  for (const Restorable& r : kRestorable) {
    // A window that is not shown keeps the placement recorded or read earlier, and that older
    // placement is written to the file with the rest.
    if (!p_.gui.Show().Get(r.kind)) continue;
    // A flag without a window (it never finished loading) leaves its record as it was.
    if (const WindowFrame* frame = openFrame(r.kind, r.channel)) record(*frame, recordOf(ws, r));
  }
  try {
    // The workspace in memory has already been updated here and stays so even if the write fails.
    WorkspaceFile::Write(path, ws);
  } catch (const RuntimeError& e) {
    p_.messages.show(PcFileIo::RuntimeErrorMessage("SaveWorkSpace", e), MsgButtons::OK, MsgIcon::Critical, "");
  }
}

bool WorkspaceModule::OpenWorkSpace(const std::string& path) {
  if (Generic::RemoveNullChars(path).empty() || !PcFileIo::FileExists(path)) return false;
  try {
    std::string refusal;
    if (!WorkspaceFile::Read(path, p_.workspace, refusal)) {
      // The layout on screen stays: a workspace held since start-up is all zero and would shrink the
      // main window to its minimum in the corner.
      p_.messages.show(refusal, MsgButtons::OK, MsgIcon::Exclamation, "");
      return false;
    }
  } catch (const RuntimeError& e) {
    p_.messages.show(PcFileIo::RuntimeErrorMessage("OpenWorkSpace", e), MsgButtons::OK, MsgIcon::Critical, "");
    return false;
  }
  // Children are closed only once the file has been read in full. From here on the result is true,
  // even if applying stops partway.
  try {
    CloseChildForms();
    applyWorkspace();
  } catch (const std::exception&) {
    // Ends here without a message: what was closed, opened or placed stays so.
  }
  return true;
}

void WorkspaceModule::applyWorkspace() {
  CWorkspace& ws = p_.workspace;
  MainWindowFrame& main = p_.mainWindow;
  const CFormProperties& m = ws.MainScreen();
  // A state the window has not got is a failure that ends the operation.
  if (m.WindowState() < kStateNormal || m.WindowState() > kStateMaximized)
    throw RuntimeError(RuntimeError::InvalidProcedureCall, "window state " + std::to_string(m.WindowState()));
  main.WindowState(m.WindowState());
  // The state is read back from the window, not taken from the record: the stored coordinates
  // apply only if the window really is in its normal state.
  if (main.WindowState() == kStateNormal) {
    const double screenWidth = main.ScreenWidth(), screenHeight = main.ScreenHeight();
    // Nine tenths compared exactly: 9 x screen > 10 x coordinate.
    if (9.0 * screenHeight > 10.0 * m.Top()) main.Top(m.Top());
    // Each coordinate is tested by itself, and one that fails keeps the window's present value. On
    // a screen 28800 wide, a stored left of 25920 makes both sides 259200 and is not applied;
    // 25919 is.
    if (9.0 * screenWidth > 10.0 * m.Left()) main.Left(m.Left());
    if (screenHeight >= m.Height()) main.Height(m.Height());
    if (screenWidth >= m.Width()) main.Width(m.Width());
    // Must come last, as it works from the final width and height.
    keepOnScreen(main);
  }
  for (const Restorable& r : kRestorable) {
    if (!ws.Show().Get(r.kind)) continue;
    WindowFrame* frame = nullptr;
    if (r.channel != 0) {
      // Chromatogram windows normally survive CloseChildForms, so only a missing one is created.
      // The frame is then looked up afresh and may still be null, which the test below allows for.
      if (!p_.gui.Show().InstChanChrom(r.channel) && p_.emptyChannelWindow) p_.emptyChannelWindow(r.channel, true);
      frame = openFrame(r.kind, r.channel);
    } else {
      frame = &p_.windows.Open(r.kind).Frame();
    }
    const CFormProperties& stored = recordOf(ws, r);
    // A record in any other state leaves the window as it is. The client area is measured here,
    // after the main window has taken its restored size, so the limits fit the new size.
    if (frame && stored.WindowState() == kStateNormal)
      placeChild(*frame, stored, main.ClientWidth(), main.ClientHeight());
  }
}

void WorkspaceModule::CloseChildForms() { workbench::CloseChildForms(p_.windows, p_.instrument.AppAborted()); }

// The windows are opened first, then measured, and only then placed, because the layout needs the
// chromatogram widths.
void WorkspaceModule::ViewAppWorkSpace() {
  CloseChildForms();
  const std::int32_t runMode = p_.instrument.Modes().runMode;
  if (runMode == armService) {
    EditorWindow& calibration = p_.windows.Open(FormKind::UpdateCalLevel);
    calibration.Frame().WindowState(kStateNormal);
    calibration.SetLUI();
  } else {
    // A flag still set means the window outlasted CloseChildForms; it is not opened again but is
    // still placed below.
    if (!p_.gui.Show().InstStatus()) p_.windows.Open(FormKind::InstStatus).Frame().WindowState(kStateNormal);
    if (!p_.gui.Show().AnyAppReport()) p_.windows.Open(FormKind::AnyAppReport).Frame().WindowState(kStateNormal);
    // Looked up separately so that the sample results are set on a report that was already open as
    // well as on a new one.
    if (EditorWindow* report = p_.windows.Find(FormKind::AnyAppReport)) report->SetSampleResults();
  }

  AppLayoutInput input;
  input.runMode = runMode;
  input.width = p_.mainWindow.Width();
  input.height = p_.mainWindow.Height();
  input.channels = p_.instrument.Channels();
  // A channel with no window yet leaves its width at 0.
  for (std::int32_t channel = 1; channel <= 4; ++channel)
    if (const auto w = p_.gui.ChannelData(channel)) input.chromWidths[static_cast<std::size_t>(channel - 1)] = w->Frame().Width();
  const AppLayout layout = DefaultAppLayout(input);

  auto place = [](WindowFrame& frame, const WindowRect& r) {
    frame.Top(r.top);
    frame.Left(r.left);
    if (r.height) frame.Height(*r.height);
    if (r.width) frame.Width(*r.width);
  };
  // Skips a window that is not open or has no rectangle, so the three calls below can run in
  // either mode: service mode fills only the calibration rectangle, the other modes only the other
  // two.
  auto placeKind = [&](FormKind kind, const std::optional<WindowRect>& rect) {
    if (EditorWindow* window = p_.windows.Find(kind); window && rect) place(window->Frame(), *rect);
  };
  placeKind(FormKind::UpdateCalLevel, layout.calibrationAmounts);
  placeKind(FormKind::AnyAppReport, layout.applicationReport);
  placeKind(FormKind::InstStatus, layout.instrumentStatus);
  for (std::int32_t channel = 1; channel <= 4; ++channel) {
    const auto& rect = layout.chromatograms[static_cast<std::size_t>(channel - 1)];
    if (!rect) continue;
    if (!p_.gui.ChannelData(channel) && p_.emptyChannelWindow) p_.emptyChannelWindow(channel, true);
    // Asked again because the call above may just have created the window, or may not have been
    // supplied at all.
    const auto window = p_.gui.ChannelData(channel);
    if (!window) continue;
    window->Frame().WindowState(kStateNormal);
    place(window->Frame(), *rect);
  }
}

}  // namespace workbench

#pragma once
// The child windows as the frame reaches them: one interface with the fill and write-back members
// the frame calls, the grid commands and the chart commands; and the registry that keeps at most
// one window of each kind, made by one factory keyed by kind (the program's is WindowRegistry).
#include "FormRecords.h"
#include "WindowFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace workbench {

// InstantZoom's factor as the chart popup passes it: a 16-bit whole factor zooms in, a fraction out.
using ZoomFactor = std::variant<std::int16_t, double>;

// Held by shared pointers (the registry, CAppStatusGUI.ChannelData); the active editor keeps only a
// weak reference, so a command to a window that has gone finds nothing.
class EditorWindow : public std::enable_shared_from_this<EditorWindow> {
 public:
  explicit EditorWindow(FormKind kind) : kind_(kind), frame_(std::make_unique<MemoryFrame>()) {}
  virtual ~EditorWindow() = default;
  FormKind kind() const { return kind_; }
  // The window's own help context, set to its topic when it loads.
  std::int32_t helpContextId() const { return helpContextId_; }
  void helpContextId(std::int32_t topic) { helpContextId_ = topic; }

  // State and placement; the Qt windows put a frame over their widget here.
  WindowFrame& Frame() { return *frame_; }
  const WindowFrame& Frame() const { return *frame_; }
  void SetFrame(std::unique_ptr<WindowFrame> frame) {
    if (frame) frame_ = std::move(frame);
  }
  // The window's tag ("ChromData" for the chromatogram windows).
  virtual std::string Tag() const { return ""; }
  // Asked before the window closes; false refuses.
  virtual bool QueryUnload() { return true; }
  // The report windows: refilled from the current results.
  virtual void SetSampleResults() {}
  // The status and instrument setup windows after a status poll, with its result.
  virtual void SetDeviceStatus(std::int32_t /*lResult*/) {}
  // The I/O test dialog after a read of the digital inputs (negated or not) with the read's result.
  virtual void NotifyDigitalInputsRead(bool /*negated*/, std::int32_t /*result*/) {}
  // The diagnostics window: refilled from the export folder's files.
  virtual void SetResults() {}

  // Fill from InstrumentLink's objects, and write back (0 when accepted).
  virtual void SetLUI() {}
  virtual std::int32_t GetLUI() { return 0; }
  virtual void SetProperties() {}
  virtual void GetProperties() {}
  // The instrument setup window: write back and validate (false after showing the reason).
  virtual bool ValidateMethodSettings() { return true; }
  virtual void SetMethodSettings() {}
  virtual void GetVerfProperties() {}
  virtual void GetIOProperties() {}
  virtual void GetAlarmProperties() {}
  // Grid commands.
  virtual void CopyLine() {}
  virtual void PasteLine() {}
  virtual void InsertLine() {}
  virtual void DeleteLine() {}
  virtual void FillDown() {}
  virtual void CopyToClipboard() {}
  virtual void RefreshTable() {}
  virtual void InstantZoom(const ZoomFactor& /*factor*/) {}
  // Brought to the front, or shown for the first time: by default its frame is shown, so that a window
  // placed in a sub-window appears without a Show of its own.
  virtual void Show() { Frame().Show(); }
  // An open window brought up again: focused, then restored from minimised or maximised.
  virtual void SetFocus() { Frame().Activate(); }
  virtual void SetNormalState() { Frame().WindowState(kStateNormal); }

 private:
  FormKind kind_;
  std::int32_t helpContextId_ = 0;
  std::unique_ptr<WindowFrame> frame_;
};

}  // namespace workbench

// A chromatogram window (frmChannelData), at most one per channel, held by
// CAppStatusGUI.ChannelData. It sets its channel's InstChanChrom flag of CAppStatusGUI.Show when its
// chart is initialised.
class ChannelEditor : public workbench::EditorWindow {
 public:
  ChannelEditor() : EditorWindow(FormKind::InstChanChrom1) {}
  std::string Tag() const override { return "ChromData"; }
  virtual void SetChannel(std::int32_t /*lChannel*/) {}
  // The chart with no points.
  virtual void InitChart() {}
  // The run view (type 2: the growing run; length and dimension) and the margins above and below the
  // trace in percent.
  virtual void SetRunviewParams(std::int16_t /*nViewtype*/, std::int32_t /*lViewlength*/, std::int16_t /*nDimension*/) {}
  virtual void SetChromOffsetParams(std::int32_t /*lUpperOffset*/, std::int32_t /*lLowerOffset*/) {}
};

namespace workbench {

using WindowFactory = std::function<std::shared_ptr<EditorWindow>(FormKind)>;
using ChannelEditorFactory = std::function<std::shared_ptr<ChannelEditor>()>;

class ChildWindows {
 public:
  ChildWindows(CAppStatusGUI& gui, WindowFactory factory, ChannelEditorFactory channelFactory = nullptr)
      : gui_(gui), factory_(std::move(factory)), channelFactory_(std::move(channelFactory)) {}

  // The loaded window of that kind, or nullptr.
  EditorWindow* Find(FormKind kind) const;
  // The loaded window, or a new one from the factory; loading sets the kind's Show flag. Not shown.
  EditorWindow& Load(FormKind kind);
  // Loaded when needed, then shown.
  EditorWindow& Open(FormKind kind);
  // Released; the kind's Show flag is cleared.
  void Unload(FormKind kind);
  // A new chromatogram window from the factory; without one, std::logic_error.
  std::shared_ptr<ChannelEditor> MakeChannelWindow();

  // A window loaded outside the registry (a free dialog), listed among the loaded windows until
  // it closes.
  void Track(const std::shared_ptr<EditorWindow>& window);
  // The windows still loaded, in the order they were loaded: the registry's, the chromatogram
  // windows held by CAppStatusGUI.ChannelData and the tracked ones.
  std::vector<std::shared_ptr<EditorWindow>> Loaded() const;
  // Asks the window to close (QueryUnload); when it agrees it is released: a registry window as
  // Unload does, a chromatogram window leaves ChannelData and clears its InstChanChrom flag.
  // False when it refused.
  bool Close(EditorWindow& window);

 private:
  bool isLoaded(const EditorWindow* window) const;

  CAppStatusGUI& gui_;
  WindowFactory factory_;
  ChannelEditorFactory channelFactory_;
  std::array<std::shared_ptr<EditorWindow>, kFormKindCount> windows_;
  std::vector<std::weak_ptr<EditorWindow>> loadOrder_;
  std::vector<std::shared_ptr<EditorWindow>> tracked_;
};

// The window of that kind if it is open (loaded and its Show flag set), else nullptr (also for kCount).
EditorWindow* FindOpen(const ChildWindows& windows, const CAppStatusGUI& gui, FormKind kind);

}  // namespace workbench

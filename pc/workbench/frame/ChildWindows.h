#pragma once
// The child windows as the frame reaches them: one interface with the fill and write-back members
// the frame calls, the grid commands and the chart commands; and the registry that keeps at most
// one window of each kind, made by one factory keyed by kind. Until the editors exist their kinds
// are stand-ins that record the calls (StubWindow).
#include "FormRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

class EditorWindow {
 public:
  explicit EditorWindow(FormKind kind) : kind_(kind) {}
  virtual ~EditorWindow() = default;
  FormKind kind() const { return kind_; }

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
  virtual void InstantZoom(double /*factor*/) {}
  // Brought to the front, or shown for the first time.
  virtual void Show() {}

 private:
  FormKind kind_;
};

// A window kind not built yet: records "<form>.<member>" in a shared log; GetLUI returns a settable
// status and ValidateMethodSettings a settable result.
class StubWindow : public EditorWindow {
 public:
  StubWindow(FormKind kind, std::shared_ptr<std::vector<std::string>> log) : EditorWindow(kind), log_(std::move(log)) {}

  std::int32_t status = 0;
  bool valid = true;

  void SetLUI() override { note("SetLUI"); }
  std::int32_t GetLUI() override {
    note("GetLUI");
    return status;
  }
  void SetProperties() override { note("SetProperties"); }
  void GetProperties() override { note("GetProperties"); }
  bool ValidateMethodSettings() override {
    note("ValidateMethodSettings");
    return valid;
  }
  void SetMethodSettings() override { note("SetMethodSettings"); }
  void GetVerfProperties() override { note("GetVerfProperties"); }
  void GetIOProperties() override { note("GetIOProperties"); }
  void GetAlarmProperties() override { note("GetAlarmProperties"); }
  void CopyLine() override { note("CopyLine"); }
  void PasteLine() override { note("PasteLine"); }
  void InsertLine() override { note("InsertLine"); }
  void DeleteLine() override { note("DeleteLine"); }
  void FillDown() override { note("FillDown"); }
  void CopyToClipboard() override { note("CopyToClipboard"); }
  void RefreshTable() override { note("RefreshTable"); }
  void InstantZoom(double factor) override { note("InstantZoom " + std::to_string(factor)); }
  void Show() override { note("Show"); }

 private:
  void note(const std::string& member) {
    if (log_) log_->push_back(std::string(FormName(kind())) + "." + member);
  }
  std::shared_ptr<std::vector<std::string>> log_;
};

using WindowFactory = std::function<std::shared_ptr<EditorWindow>(FormKind)>;

class ChildWindows {
 public:
  ChildWindows(CAppStatusGUI& gui, WindowFactory factory) : gui_(gui), factory_(std::move(factory)) {}

  // The loaded window of that kind, or nullptr.
  EditorWindow* Find(FormKind kind) const;
  // The loaded window, or a new one from the factory; loading sets the kind's Show flag. Not shown.
  EditorWindow& Load(FormKind kind);
  // Loaded when needed, then shown.
  EditorWindow& Open(FormKind kind);
  // Released; the kind's Show flag is cleared.
  void Unload(FormKind kind);

 private:
  CAppStatusGUI& gui_;
  WindowFactory factory_;
  std::array<std::shared_ptr<EditorWindow>, kFormKindCount> windows_;
};

}  // namespace workbench

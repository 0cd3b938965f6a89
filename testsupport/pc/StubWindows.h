#pragma once
// Recording windows for the kinds a test does not build: each records "<form>.<member>" in a shared
// log, so a test reads which members the frame and the commands called, and in what order.
#include "ChildWindows.h"
#include "FormRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

// How a recording window writes a zoom factor: "Integer 10", "Double 0.5".
std::string ZoomText(const ZoomFactor& factor);

// Any window kind: records "<form>.<member>" in a shared log; GetLUI returns a settable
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
  void InstantZoom(const ZoomFactor& factor) override { note("InstantZoom " + ZoomText(factor)); }
  void Show() override { note("Show"); }
  void SetFocus() override {
    note("SetFocus");
    EditorWindow::SetFocus();
  }
  void SetNormalState() override {
    note("SetNormalState");
    EditorWindow::SetNormalState();
  }
  void SetSampleResults() override { note("SetSampleResults"); }
  void SetDeviceStatus(std::int32_t lResult) override { note("SetDeviceStatus " + std::to_string(lResult)); }
  void NotifyDigitalInputsRead(bool negated, std::int32_t result) override {
    note(std::string("NotifyDigitalInputsRead ") + (negated ? "True " : "False ") + std::to_string(result));
  }
  void SetResults() override { note("SetResults"); }

 protected:
  void note(const std::string& member) {
    if (log_) log_->push_back(std::string(FormName(kind())) + "." + member);
  }

 private:
  std::shared_ptr<std::vector<std::string>> log_;
};

// A chromatogram window: records "frmChannelData.<member>" and sets its flag as its chart starts.
class StubChannelEditor : public ChannelEditor {
 public:
  StubChannelEditor(CAppStatusGUI& gui, std::shared_ptr<std::vector<std::string>> log)
      : gui_(gui), log_(std::move(log)) {}
  std::int32_t channel() const { return channel_; }

  void SetChannel(std::int32_t lChannel) override {
    channel_ = lChannel;
    note("SetChannel " + std::to_string(lChannel));
  }
  void SetNormalState() override { note("SetNormalState"); }
  void InitChart() override {
    note("InitChart");
    gui_.Show().InstChanChrom(channel_, true);
  }
  void SetRunviewParams(std::int16_t nViewtype, std::int32_t lViewlength, std::int16_t nDimension) override {
    note("SetRunviewParams " + std::to_string(nViewtype) + " " + std::to_string(lViewlength) + " " +
         std::to_string(nDimension));
  }
  void SetChromOffsetParams(std::int32_t lUpperOffset, std::int32_t lLowerOffset) override {
    note("SetChromOffsetParams " + std::to_string(lUpperOffset) + " " + std::to_string(lLowerOffset));
  }
  void Show() override { note("Show"); }
  void SetFocus() override {
    note("SetFocus");
    EditorWindow::SetFocus();
  }
  // Its popup's members.
  void CopyToClipboard() override { note("CopyToClipboard"); }
  void InstantZoom(const ZoomFactor& factor) override { note("InstantZoom " + ZoomText(factor)); }

 private:
  void note(const std::string& member) {
    if (log_) log_->push_back("frmChannelData." + member);
  }
  CAppStatusGUI& gui_;
  std::shared_ptr<std::vector<std::string>> log_;
  std::int32_t channel_ = 0;
};

}  // namespace workbench

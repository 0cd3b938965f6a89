#pragma once
// The sequence window without a display (frmSequence): the main sequence, the verification and the
// calibration block on three grid cores, the three properties pages, the modes that the stream
// selector, the firmware and GOST calibration impose, and the members the main window calls. A view
// (the Qt window) mirrors it through the grid cores' surfaces and the PropertiesPort below.
#include "ChildWindows.h"
#include "GridPresenter.h"
#include "GridSurface.h"
#include "MessagePort.h"
#include "SequenceGrids.h"
#include "SequenceProperties.h"
#include "SequenceServices.h"

#include <cstdint>
#include <functional>
#include <string>

namespace workbench::automation {

// The properties pages' widgets: shown from the form, and collected into it before a write-back.
class PropertiesPort {
 public:
  virtual ~PropertiesPort() = default;
  virtual void ShowForm(const PropertiesControls& form) = 0;
  virtual void CollectForm(PropertiesControls& form) = 0;
};

enum SequenceTab : std::int32_t {
  kSequenceTable = 0,
  kVerificationTable,
  kCalibrationTable,
  kSequenceProperties,
  kVerificationProperties,
  kCalibrationProperties,
  kTabCount
};

class SequenceEditor : public EditorWindow {
 public:
  // Sets frmMain.ChildForm to the window and pops up the named menu; `clipboardOnly` leaves only
  // "Copy to Clipboard" in the Edit menu while it is up.
  using PopupPort = std::function<void(EditorWindow& window, const std::string& menu, bool clipboardOnly)>;
  struct Ports {
    SequenceTables tables;
    SequenceServices& services;
    MessagePort& messages;
    grid::ClipboardPort& clipboard;
    PopupPort popup;
    GostCalibrationSignal* gost = nullptr;
  };
  explicit SequenceEditor(Ports ports);
  ~SequenceEditor() override;

  // Form_Load and Form_Unload.
  void Load();
  void Unload();

  // The main window's members.
  void SetLUI() override;
  std::int32_t GetLUI() override;
  void CopyLine() override;
  void PasteLine() override;
  void InsertLine() override;
  void DeleteLine() override;
  void FillDown() override;
  void CopyToClipboard() override;
  void RefreshTable() override;

  // The calibration curve window's event.
  void CalibrationChangedInGOST(bool on);

  // The tabs: which are shown, their captions, and the selected one (its help topic).
  bool TabVisible(std::int32_t tab) const;
  std::string TabCaption(std::int32_t tab) const;
  std::int32_t SelectedTab() const { return selectedTab_; }
  void SelectTab(std::int32_t tab);
  static std::int32_t TabHelpTopic(std::int32_t tab);

  // A mouse press in a grid ("A", "V" or "C"): the grid becomes the active one, then its core acts.
  void MouseDown(char grid, grid::MouseButton button, std::int32_t row, std::int32_t col);
  void Activate(char grid) { activeGrid_ = grid; }
  char ActiveGrid() const { return activeGrid_; }

  grid::GridPresenter& Grid(char grid);
  grid::GridPresenter& GridA() { return coreA_; }
  grid::GridPresenter& GridV() { return coreV_; }
  grid::GridPresenter& GridC() { return coreC_; }
  const CalibrationGrid& CalibrationTable() const { return calib_; }
  bool GostMode() const { return context_.gostMode; }
  const SequenceContext& Context() const { return context_; }
  PropertiesControls& Form() { return form_; }
  // The visible captions that Form_Load changes without an addressable selector.
  bool Addressable() const { return addressableAtLoad_; }
  bool IgnoreCycleVisible() const { return ignoreCycleVisible_; }

  void SetPropertiesView(PropertiesPort* view) { view_ = view; }
  // GetLUI's write-back of the properties pages; `SetSequenceProperties` loads them.
  void SetSequenceProperties();
  void GetSequenceProperties();

 private:
  PropertiesModes modes() const;
  void showForm();
  // The grid the line commands act on: the selected tab's; null on the other tabs.
  grid::GridPresenter* commandGrid();
  SequenceGrid& tableOf(const grid::GridPresenter& grid);
  void contextMenu(char grid, const std::string& menu);

  Ports p_;
  SequenceContext context_;
  MainSequenceGrid main_;
  VerificationGrid verf_;
  CalibrationGrid calib_;
  grid::GridPresenter coreA_;
  grid::GridPresenter coreV_;
  grid::GridPresenter coreC_;
  PropertiesControls form_;
  PropertiesPort* view_ = nullptr;
  char activeGrid_ = 'A';
  std::int32_t selectedTab_ = kSequenceTable;
  bool addressableAtLoad_ = true;
  bool ignoreCycleVisible_ = false;
  bool loaded_ = false;
  int gostConnection_ = 0;
};

}  // namespace workbench::automation

#pragma once
// The site information window's logic, without a display: the fields as the texts of their boxes,
// the firmware gate of the calibration gas values ("n/a" with the firmware message as tool tip), the
// stream identity grid (one row a configured stream, at most 16) with its one in-place editor, the
// write-back into the shared CSiteInfo and the window's text for the clipboard.
#include "MessagePort.h"

#include <cstdint>
#include <string>
#include <vector>

class CAppStatusGUI;
class IInstrument;

namespace automation {

struct SiteInfoControls {
  std::string siteName;  // lblSiteName
  std::string customerId, tagNumber, cylinder1, cylinder2;
  std::string hour, minute;
  int densityType = 0;  // cmbDensityType's index
  std::string calGasHV, calGasRelDens;
  std::string calGasHVTip, calGasRelDensTip;
  bool gridEnabled = true;
  // The grid's data rows: row r (from 1) is identities[r - 1]; the header row is not held here.
  std::vector<std::string> identities;
  // The current cell; row 0 is the header, -1 when the grid has no data row.
  int currentRow = -1, currentCol = -1;
  // The selection spans the current row's every column (a right click on its number).
  bool wholeRowSelected = false;
  // The in-place editor: its row while it shows (-1 hidden) and its text.
  int editRow = -1;
  std::string editText;
};

inline constexpr std::int32_t kMaxSiteInfoStreams = 16;
inline constexpr const char* kSiteInfoCaption = "Site Info";

class SiteInfoForm {
 public:
  struct Places {
    const IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
  };
  explicit SiteInfoForm(Places places) : p_(places) {}

  SiteInfoControls& Controls() { return c_; }
  const SiteInfoControls& Controls() const { return c_; }

  // Loading: the open flag, the first density entry, the fill. Closing: an open edit taken over,
  // the store, the flag cleared; never refused.
  void Load();
  void Unload();
  void SetLUI();
  std::int32_t GetLUI();
  void CheckVersionSupportedFeatures();

  // The grid: the editor opens over an identity cell of a data row; leaving the cell takes its text
  // over and stores it; Tab moves on. Nothing of it while a run is active.
  void ShowEditControl(int row, int col);
  // The user changed a field: the site information is marked modified at once.
  void MarkModified();
  void LeaveCell();
  void MoveToNextCell();
  // An open editor takes its text over (on scrolling, resizing and before the write-back).
  void CloseEditControl();
  // A right click: the clicked row becomes current and the whole selection, over every column when
  // the click is on its number. Works while a run is going.
  void RightClick(int row, int col);
  // The grid's height after the window became `windowHeight` high (twips): it follows the window's
  // bottom with 700 twips to spare, and keeps `gridHeight` when the window is too low for that.
  static int GridHeightAfterResize(int windowHeight, int gridTop, int gridHeight);
  std::string CopyToClipboardText() const;

 private:
  bool gridUsed() const;
  bool running() const;
  int streamRows() const;
  std::string firmwareMessage(const char* labelCaption) const;
  void storeCalGas(const std::string& text, const char* labelCaption, bool hv);

  Places p_;
  SiteInfoControls c_;
  bool fillingGrid_ = false;
};

}  // namespace automation

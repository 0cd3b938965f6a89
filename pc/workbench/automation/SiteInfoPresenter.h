#pragma once
// The site information window's logic, without a display: the fields as the texts of their boxes,
// the firmware gate of the calibration gas values ("n/a" with the firmware message as tool tip), the
// stream identity grid on the grid core (one fixed row a configured stream, at most 16; the identity
// is a text cell, stored into its stream as the cell is left), the write-back into the shared
// CSiteInfo and the window's text for the clipboard.
#include "GridPresenter.h"
#include "MessagePort.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAppStatusGUI;
class IInstrument;

namespace workbench::automation {

struct SiteInfoControls {
  std::string siteName;  // lblSiteName
  std::string customerId, tagNumber, cylinder1, cylinder2;
  std::string hour, minute;
  int densityType = 0;  // cmbDensityType's index
  std::string calGasHV, calGasRelDens;
  std::string calGasHVTip, calGasRelDensTip;
  bool gridEnabled = true;
};

inline constexpr std::int32_t kMaxSiteInfoStreams = 16;
inline constexpr const char* kSiteInfoCaption = "Site Info";

class SiteInfoPresenter : public grid::GridDescriptor {
 public:
  struct Places {
    const IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
  };
  explicit SiteInfoPresenter(Places places) : p_(places) {}

  SiteInfoControls& Controls() { return c_; }
  const SiteInfoControls& Controls() const { return c_; }
  // The stream grid: row r (from 1) is stream r, column 1 its identity. Nothing of it edits while a
  // run is active; selecting and the right click still work.
  grid::GridPresenter& Grid() { return grid_; }
  const grid::GridPresenter& Grid() const { return grid_; }
  // A right click in the grid: the window becomes the active editor and pops up the export menu.
  void SetRightClick(std::function<void()> popup) { rightClick_ = std::move(popup); }

  // Loading: the open flag, the first density entry, the fill. Closing: an open edit taken over,
  // the store, the flag cleared; never refused.
  void Load();
  void Unload();
  void SetLUI();
  std::int32_t GetLUI();
  void CheckVersionSupportedFeatures();

  // The user changed a field: the site information is marked modified at once.
  void MarkModified();
  // The grid's height after the window became `windowHeight` high (twips): it follows the window's
  // bottom with 700 twips to spare, and keeps `gridHeight` when the window is too low for that.
  static int GridHeightAfterResize(int windowHeight, int gridTop, int gridHeight);
  std::string CopyToClipboardText() const;

  // GridDescriptor.
  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  std::int32_t FixedRows() const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  bool Running() const override;
  void SetModified() override { MarkModified(); }
  void ContextMenu(const std::string& menu) override;

 private:
  bool gridUsed() const;
  int streamRows() const;
  std::string firmwareMessage(const char* labelCaption) const;
  void storeCalGas(const std::string& text, const char* labelCaption, bool hv);

  Places p_;
  SiteInfoControls c_;
  std::function<void()> rightClick_;
  grid::GridPresenter grid_{*this};
};

}  // namespace workbench::automation

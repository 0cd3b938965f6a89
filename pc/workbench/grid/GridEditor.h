#pragma once
// A grid editor window as the main window reaches it: the fill and write-back members and the row
// commands that the Edit menu and the popups call by name go to the window's grid core (no second
// command path); Copy to Clipboard writes through the window's clipboard port; a right click makes
// the window the main window's active editor and pops up the menu its rules name.
#include "ChildWindows.h"
#include "GridPresenter.h"
#include "GridSurface.h"

#include <functional>
#include <string>

namespace workbench::grid {

class GridEditor : public workbench::EditorWindow {
 public:
  // Sets frmMain.ChildForm to the window, then pops up the named menu of the main window.
  using PopupPort = std::function<void(workbench::EditorWindow& window, const std::string& menu)>;

  GridEditor(FormKind kind, ClipboardPort& clipboard, PopupPort popup)
      : EditorWindow(kind), clipboard_(clipboard), popup_(std::move(popup)) {}

  void SetLUI() override {
    if (grid_) grid_->SetLUI();
  }
  std::int32_t GetLUI() override { return grid_ ? grid_->GetLUI() : 0; }
  void CopyLine() override {
    if (grid_) grid_->CopyLine();
  }
  void PasteLine() override {
    if (grid_) grid_->PasteLine();
  }
  void InsertLine() override {
    if (grid_) grid_->InsertLine();
  }
  void DeleteLine() override {
    if (grid_) grid_->DeleteLine();
  }
  void FillDown() override {
    if (grid_) grid_->FillDown();
  }
  void CopyToClipboard() override {
    if (grid_) grid_->CopyToClipboard(clipboard_);
  }

 protected:
  // The derived window's grid, attached once it is constructed.
  void AttachGrid(GridPresenter& grid) { grid_ = &grid; }
  // For the descriptor's ContextMenu.
  void PopUp(const std::string& menu) {
    if (popup_) popup_(*this, menu);
  }

 private:
  GridPresenter* grid_ = nullptr;
  ClipboardPort& clipboard_;
  PopupPort popup_;
};

}  // namespace workbench::grid

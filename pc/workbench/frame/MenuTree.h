#pragma once
// The main window's menus, toolbar, toolbar popups and update-interval list as data: the Qt window
// builds itself from these tables, and the run-mode rules and the dispatchers address entries by
// their control names.
#include <cstdint>
#include <vector>

namespace workbench {

// One menu or menu entry. A caption of "-" is a separator line. Top-level menus have an empty
// parent; `designHidden` entries exist with their commands but are not shown (the Edit menu and the
// seven popups never stand in the menu bar).
struct MenuEntry {
  const char* name;
  const char* caption;
  const char* parent;
  bool designHidden;
};
const std::vector<MenuEntry>& MenuTree();
// The entry of that control name, or nullptr.
const MenuEntry* FindMenuEntry(const char* name);

struct ToolButton {
  enum Kind { Button, Separator, Placeholder, TwoState };
  int index;  // 1-25
  const char* key;
  const char* toolTip;
  Kind kind;
};
const std::vector<ToolButton>& Toolbar();

// An entry of the New, Open, Save or Print popup: the command it runs (the control name of a File
// or Report entry, or "PrintConfiguration"), and whether it runs only while run control is idle.
struct PopupEntry {
  const char* name;
  const char* caption;
  const char* popup;
  const char* runs;
  bool idleOnly;
};
const std::vector<PopupEntry>& ToolbarPopupEntries();
const PopupEntry* FindPopupEntry(const char* name);

struct UpdateInterval {
  const char* text;
  std::int32_t seconds;
};
const std::vector<UpdateInterval>& UpdateIntervals();

}  // namespace workbench

/*
 * Turns a menu entry's control name into an action. CommandRouter asks EditorViewCommands first,
 * then the added handlers in order, and stops at the first that returns true; a name none of them
 * takes goes to the wrapped commands. RightClick sets the editor that forwarded entries act on
 * later.
 */
#include "EditorViewCommands.h"

#include "EditorBringUp.h"
#include "ForwardedCommands.h"
#include "MainFrame.h"

#include <utility>

namespace workbench {

namespace {

const std::pair<const char*, Arrangement> kArrangements[] = {
    {"mnuWindowCascade", Arrangement::Cascade},
    {"mnuWindowTileHorizontal", Arrangement::TileHorizontal},
    {"mnuWindowTileVertical", Arrangement::TileVertical},
    {"mnuWindowArrangeIcons", Arrangement::ArrangeIcons},
};

}  // namespace

bool EditorViewCommands::Run(const std::string& control) {
  if (const ForwardedCommand* forwarded = FindForwardedCommand(control)) {
    // The window that popped the menu may have closed since: then nothing is done.
    if (std::shared_ptr<EditorWindow> editor = p_.frame.ChildForm()) forwarded->call(*editor);
    // True even when no editor was there to act on: the name counts as taken, so the router offers
    // it to no one else.
    return true;
  }
  if (const BringUpEntry* entry = FindBringUpEntry(control)) {
    BringUp(*entry, p_.windows, p_.gui);
    return true;
  }
  for (const auto& arrangement : kArrangements) {
    if (control != arrangement.first) continue;
    p_.view.Arrange(arrangement.second);
    return true;
  }
  if (control == "mnuHelpContents") {
    ShowHelpContents(p_.help, HelpFolder(p_.instrument.AppPath()));
  } else if (control == "mnuHelpAbout") {
    if (p_.showAbout) p_.showAbout();
  } else if (control == "mnuFileExit") {
    p_.view.Unload();
  } else {
    return false;
  }
  return true;
}

void EditorViewCommands::RightClick(EditorWindow& window, int column) {
  const char* popup = PopupOf(window.kind(), column);
  if (!popup) return;
  // Set before the popup comes up, because Run finds the target of the popup's entries through
  // ChildForm().
  p_.frame.ChildForm(window);
  p_.view.PopupMenu(popup);
}

void CommandRouter::Run(const std::string& control) {
  if (own_ && own_->Run(control)) return;
  for (const Handler& handler : handlers_)
    if (handler && handler(control)) return;
  rest_.Run(control);
}

}  // namespace workbench

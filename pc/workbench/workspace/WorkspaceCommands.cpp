/*
 * Maps menu control names to workspace actions and keeps the current file name in step with them.
 * Open and Save As take a path from a chooser and hand it to the module. Save and User Workspace
 * reuse the path that those two stored.
 */
#include "WorkspaceCommands.h"

namespace workbench {

bool WorkspaceCommands::Run(const std::string& control) {
  if (control == "mnuFileWorkspaceOpen") {
    Open();
  } else if (control == "mnuFileWorkspaceSave") {
    Save();
  } else if (control == "mnuFileWorkspaceSaveAs") {
    SaveAs();
  } else if (control == "mnuViewWorkspace") {
    UserWorkspace();
  } else if (control == "mnuViewAppWorkspace") {
    p_.module.ViewAppWorkSpace();
  } else {
    return false;
  }
  return true;
}

void WorkspaceCommands::Open() {
  std::string path;
  // A chooser that was not supplied counts as a cancel.
  if (!p_.chooseOpen || !p_.chooseOpen({"Open Workspace", kFilter, p_.paths.WorkspacePath(), ""}, path)) return;
  // A refused file never becomes current, so the next Save asks for a name instead of writing
  // over it.
  if (p_.module.OpenWorkSpace(path)) p_.files.Workspace(path);
}

void WorkspaceCommands::Save() {
  if (p_.files.Workspace().empty()) return SaveAs();
  p_.module.SaveWorkSpace(p_.files.Workspace());
}

void WorkspaceCommands::SaveAs() {
  std::string path;
  if (!p_.chooseSaveAs ||
      !p_.chooseSaveAs({"Save Workspace ...", kFilter, p_.paths.WorkspacePath(), p_.files.Workspace()}, path))
    return;
  p_.files.Workspace(path);
  p_.module.SaveWorkSpace(path);
  if (p_.mainAppCaption) p_.mainAppCaption();
}

void WorkspaceCommands::UserWorkspace() {
  // The current name stays whatever OpenWorkSpace returns, so a failed reopening can be tried
  // again.
  if (!p_.files.Workspace().empty()) p_.module.OpenWorkSpace(p_.files.Workspace());
}

}  // namespace workbench

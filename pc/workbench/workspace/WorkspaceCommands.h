#pragma once
// The menu entries that reach the workspace: File > Workspace > Open, Save, Save As and View
// "&Application Workspace" and "&User Workspace". The current workspace file is
// CKeldaDFiles.Workspace; the file dialogs are a port.
#include "DocumentPaths.h"
#include "WorkspaceModule.h"

#include <functional>
#include <string>

namespace workbench {

// What a file dialog is asked for; the path chosen comes back through the chooser's argument.
struct FileChoice {
  std::string title;
  std::string filter;  // "Workspace files (*.kwsp)|*.kwsp"
  std::string folder;
  std::string proposed;
};
using FileChooser = std::function<bool(const FileChoice& choice, std::string& path)>;

class WorkspaceCommands {
 public:
  struct Parts {
    WorkspaceModule& module;
    CKeldaDFiles& files;
    CKeldaDFilePaths& paths;
    FileChooser chooseOpen;
    FileChooser chooseSaveAs;
    // Renews the main window's caption (MainAppCaption).
    std::function<void()> mainAppCaption;
  };
  static constexpr const char* kFilter = "Workspace files (*.kwsp)|*.kwsp";

  explicit WorkspaceCommands(Parts parts) : p_(std::move(parts)) {}

  // Runs the entry named `control` when it is one of the five; false otherwise.
  bool Run(const std::string& control);

  void Open();
  void Save();
  void SaveAs();
  void UserWorkspace();

 private:
  Parts p_;
};

}  // namespace workbench

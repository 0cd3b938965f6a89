#pragma once
// frmReprocess, "Setup Reprocess List": the file pattern, the folder and file lists of the data
// folder, four buttons that select and remove files, and the sorted list of the chromatogram files a
// sequence reprocessing walks. The list's rules are ReprocessEntries'; this only shows them. Closing
// the window with a change offers Save As; when that is cancelled the window stays open.
#include "ChildWindows.h"
#include "DocumentPorts.h"
#include "FormRecords.h"
#include "MessagePort.h"
#include "WindowRegistry.h"
#include "ReprocessList.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;
class QTreeView;
class QFileSystemModel;

namespace workbench {
class MainWindow;
}

namespace workbench::dataio {

class ReprocessView : public QWidget {
 public:
  ReprocessView(ReprocessEntries& entries, std::function<void()> changed, QWidget* parent = nullptr);

  // The folder whose matching files the file list shows.
  void setFolder(const std::string& folder);
  const std::string& folder() const { return folder_; }
  // The list refilled from the entries.
  void showEntries();

  QListWidget* files() const { return files_; }
  QListWidget* list() const { return list_; }
  QToolButton* selectSingle() const { return toDest_; }
  QToolButton* removeSingle() const { return toSource_; }
  QToolButton* selectAll() const { return allToDest_; }
  QToolButton* removeAll() const { return clearAll_; }
  QLineEdit* pattern() const { return pattern_; }

 private:
  ReprocessEntries& entries_;
  std::function<void()> changed_;
  std::string folder_;
  QLineEdit* pattern_ = nullptr;
  QComboBox* drives_ = nullptr;
  QTreeView* folders_ = nullptr;
  QFileSystemModel* folderModel_ = nullptr;
  QListWidget* files_ = nullptr;
  QListWidget* list_ = nullptr;
  QToolButton* toDest_ = nullptr;
  QToolButton* toSource_ = nullptr;
  QToolButton* allToDest_ = nullptr;
  QToolButton* clearAll_ = nullptr;
};

class ReprocessEditor : public workbench::EditorWindow, public workbench::ReprocessList {
 public:
  struct Parts {
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
    std::function<std::string()> listFile;    // CKeldaDFiles.ReprocessFile
    std::function<std::string()> dataFolder;  // CKeldaDFilePaths.DataPath
    std::function<void()> saveAs;             // the main window's Save As of the reprocess list
  };
  explicit ReprocessEditor(Parts parts);
  ~ReprocessEditor() override;
  void Show() override;

  void SetLUI() override;
  void SaveReprocessList(const std::string& file) override;
  // Save As when modified; false (the window stays) when the list is still modified afterwards.
  bool QueryUnload() override;
  std::int32_t GetLUI() override;

  ReprocessView* widget() { return view_; }
  const ReprocessEntries& entries() const { return entries_; }

 private:
  // The list file read and sorted on a worker while a progress dialog with Cancel shows (after half a
  // second); false when cancelled, `into` then unused.
  bool loadWatched(const std::string& listFile, ReprocessEntries& into);
  Parts p_;
  bool loading_ = false;
  ReprocessEntries entries_;
  ReprocessListReader reader_;
  QPointer<ReprocessView> view_;
};

// The window's kind: in a sub-window of the main window, closed through `registry`.
workbench::WindowTable ReprocessWindowKinds(ReprocessEditor::Parts parts, workbench::MainWindow& main,
                                            workbench::WindowRegistry& registry);

// frmReprocess's members as the File menu's commands reach them: the open window, if any.
class OpenReprocessList : public workbench::ReprocessList {
 public:
  explicit OpenReprocessList(std::function<ReprocessEditor*()> find) : find_(std::move(find)) {}
  void SetLUI() override {
    if (ReprocessEditor* w = find_()) w->SetLUI();
  }
  void SaveReprocessList(const std::string& file) override {
    if (ReprocessEditor* w = find_()) w->SaveReprocessList(file);
  }

 private:
  std::function<ReprocessEditor*()> find_;
};

}  // namespace workbench::dataio

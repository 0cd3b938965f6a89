#pragma once
// frmBatchExportResults, "Batch Export of Results files": the file type list, the drive, folder and
// file lists, the four selection buttons, the selected list, the export name with its delete box,
// the search text and the start and abort buttons. The rules are BatchExport's; this only shows
// them. MdiBatchExportResults puts the view into the main window's work area when it is asked
// for and keeps it until the program ends.
#include "BatchExport.h"
#include "DocumentPorts.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMdiArea;
class QPushButton;
class QToolButton;
class QTreeView;

namespace workbench::dataio {

class BatchExportResultsView : public QWidget {
 public:
  struct Parts {
    BatchExport& batch;
    // Read when the window opens: both are known only once the program has started.
    std::function<std::string()> applicationName;
    std::function<std::string()> dataFolder;  // CKeldaDFilePaths.DataPath: where the lists start
    std::function<void()> refreshReports;  // the open report windows refilled
  };
  explicit BatchExportResultsView(Parts parts, QWidget* parent = nullptr);

  // InitFileSelection: the lists at the data folder, the selection emptied.
  void InitFileSelection();
  // The folder whose files the file list shows.
  void ShowFolder(const QString& folder);
  // The file list's files (full paths), once the list has read the folder.
  std::vector<std::string> listedFiles() const;

  QComboBox* fileType() const { return cmbFilePattern_; }
  QListView* fileList() const { return File1_; }
  QTreeView* folderTree() const { return Dir1_; }
  QListWidget* selected() const { return ListDest_; }
  QLineEdit* exportName() const { return txtExportFileName_; }
  QLineEdit* searchText() const { return txtComponent_; }
  QCheckBox* deleteAtStart() const { return chkDeleteAtStart_; }
  QLabel* note() const { return lblNote_; }
  QPushButton* startButton() const { return cmdExport_; }
  QPushButton* abortButton() const { return CmdAbort_; }
  QToolButton* selectSingle() const { return pictToDest_; }
  QToolButton* selectAll() const { return picAllToDest_; }
  QToolButton* removeSingle() const { return pictToSource_; }
  QToolButton* removeAll() const { return picClearAll_; }

 private:
  void fileTypeChosen(int index);
  void refreshSelected();
  void start();

  Parts p_;
  BatchSelection selection_;
  bool abort_ = false;
  QFileSystemModel* folders_ = nullptr;
  QFileSystemModel* files_ = nullptr;
  QComboBox* cmbFilePattern_ = nullptr;
  QComboBox* Drive1_ = nullptr;
  QTreeView* Dir1_ = nullptr;
  QListView* File1_ = nullptr;
  QToolButton* pictToDest_ = nullptr;
  QToolButton* pictToSource_ = nullptr;
  QToolButton* picAllToDest_ = nullptr;
  QToolButton* picClearAll_ = nullptr;
  QListWidget* ListDest_ = nullptr;
  QLineEdit* txtExportFileName_ = nullptr;
  QCheckBox* chkDeleteAtStart_ = nullptr;
  QLabel* lblNote_ = nullptr;
  QGroupBox* frmCriteria_ = nullptr;
  QLabel* lblSearch_ = nullptr;
  QLineEdit* txtComponent_ = nullptr;
  QPushButton* cmdExport_ = nullptr;
  QPushButton* CmdAbort_ = nullptr;
};

// The window as the File menu's Data entries reach it.
class MdiBatchExportResults : public workbench::BatchExportPort {
 public:
  MdiBatchExportResults(QMdiArea& area, BatchExportResultsView::Parts parts);
  void ShowModeless() override;
  void SetNormalState() override;
  BatchExportResultsView* view() const { return view_; }

 private:
  QMdiArea& area_;
  BatchExportResultsView::Parts parts_;
  BatchExportResultsView* view_ = nullptr;
};

}  // namespace workbench::dataio

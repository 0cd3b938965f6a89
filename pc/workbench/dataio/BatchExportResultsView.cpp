/*
 * Builds the batch export window and passes its input to BatchExport. The chosen files live in
 * selection_; the buttons change it and refreshSelected redraws ListDest_ from it, so that a row
 * number is also an index into the selection. start() runs the batch on the window's own thread
 * and returns when it is over; in between, the entryDone callback lets Qt handle clicks, which is
 * how Abort gets through. MdiBatchExportResults creates the window on first use and shows the same
 * one again later.
 */
#include "BatchExportResultsView.h"

#include "GenericText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace workbench::dataio {

namespace {

QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(picture));
  b->setToolTip(tip);
  return b;
}

// The bytes are read as UTF-8, the encoding that toStdString writes on the way back.
QString plain(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The order matters: the widgets come first, then the connections, then the file types and the
// start folder, because filling the file type box already runs a handler that uses widgets made
// further up.
BatchExportResultsView::BatchExportResultsView(Parts parts, QWidget* parent) : QWidget(parent), p_(std::move(parts)) {
  setObjectName("frmBatchExportResults");
  setWindowTitle(tr("Batch Export of Results files"));
  auto* grid = new QGridLayout(this);

  grid->addWidget(new QLabel(tr("File Type:"), this), 0, 0);
  cmbFilePattern_ = new QComboBox(this);
  cmbFilePattern_->setObjectName("cmbFilePattern");
  grid->addWidget(cmbFilePattern_, 1, 0);

  grid->addWidget(new QLabel(tr("Available files"), this), 2, 0);
  files_ = new QFileSystemModel(this);
  files_->setFilter(QDir::Files);
  // Files that do not match the name filter are hidden rather than greyed out. listedFiles relies
  // on this, as it takes the model's rows without checking their names.
  files_->setNameFilterDisables(false);
  File1_ = new QListView(this);
  File1_->setObjectName("File1");
  File1_->setModel(files_);
  grid->addWidget(File1_, 3, 0);

  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders_->setRootPath(QDir::rootPath());
  Dir1_ = new QTreeView(this);
  Dir1_->setObjectName("Dir1");
  Dir1_->setModel(folders_);
  // Column 0 is the name; size, type and date are hidden so that the tree shows folders only by
  // name.
  for (int c = 1; c < folders_->columnCount(); ++c) Dir1_->hideColumn(c);
  Dir1_->setHeaderHidden(true);
  grid->addWidget(Dir1_, 4, 0);
  Drive1_ = new QComboBox(this);
  Drive1_->setObjectName("Drive1");
  // Filled before currentTextChanged is connected, so adding the drives does not move the tree.
  for (const QFileInfo& drive : QDir::drives()) Drive1_->addItem(drive.absoluteFilePath());
  grid->addWidget(Drive1_, 5, 0);

  auto* buttons = new QVBoxLayout;
  pictToDest_ = pictureButton(this, "pictToDest", QStyle::SP_ArrowRight, tr("Select single file"));
  pictToSource_ = pictureButton(this, "pictToSource", QStyle::SP_ArrowLeft, tr("Remove single file"));
  picAllToDest_ = pictureButton(this, "picAllToDest", QStyle::SP_MediaSeekForward, tr("Select all files"));
  picClearAll_ = pictureButton(this, "picClearAll", QStyle::SP_DialogResetButton, tr("Remove all files"));
  buttons->addStretch();
  for (QToolButton* b : {pictToDest_, pictToSource_, picAllToDest_, picClearAll_}) buttons->addWidget(b);
  buttons->addStretch();
  // Column 1 across rows 3 and 4, beside the file list and the folder tree; the stretches above
  // and below keep the buttons in the middle.
  grid->addLayout(buttons, 3, 1, 2, 1);

  grid->addWidget(new QLabel(tr("Selected files to be exported to csv file format"), this), 2, 2);
  ListDest_ = new QListWidget(this);
  ListDest_->setObjectName("ListDest");
  ListDest_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->addWidget(ListDest_, 3, 2, 2, 1);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(tr("Export file name:"), this));
  txtExportFileName_ = new QLineEdit(QStringLiteral("BatchExport1"), this);
  txtExportFileName_->setObjectName("txtExportFileName");
  nameRow->addWidget(txtExportFileName_);
  chkDeleteAtStart_ = new QCheckBox(tr("Delete export file at start"), this);
  chkDeleteAtStart_->setObjectName("chkDeleteAtStart");
  nameRow->addWidget(chkDeleteAtStart_);
  grid->addLayout(nameRow, 6, 0, 1, 3);

  lblNote_ = new QLabel(tr("Note:"), this);
  lblNote_->setObjectName("lblNote");
  // The label later shows file names, and automatic detection could take a name with tags in it
  // for rich text.
  lblNote_->setTextFormat(Qt::PlainText);
  lblNote_->setWordWrap(true);
  grid->addWidget(lblNote_, 7, 0, 1, 3);

  frmCriteria_ = new QGroupBox(tr("Export Criteria"), this);
  frmCriteria_->setObjectName("frmCriteria");
  auto* criteria = new QHBoxLayout(frmCriteria_);
  lblSearch_ = new QLabel(tr("Search text:"), frmCriteria_);
  lblSearch_->setObjectName("lblSearch");
  txtComponent_ = new QLineEdit(tr("enter here your component or parameter name"), frmCriteria_);
  txtComponent_->setObjectName("txtComponent");
  criteria->addWidget(lblSearch_);
  criteria->addWidget(txtComponent_);
  grid->addWidget(frmCriteria_, 8, 0, 1, 3);

  auto* actions = new QHBoxLayout;
  cmdExport_ = new QPushButton(tr("Start Batch Export"), this);
  cmdExport_->setObjectName("cmdExport");
  CmdAbort_ = new QPushButton(tr("Abort"), this);
  CmdAbort_->setObjectName("CmdAbort");
  // An explicit hide keeps the button hidden when the window itself is shown; the showAbort
  // callback brings it up for the length of a pass.
  CmdAbort_->hide();
  actions->addStretch();
  actions->addWidget(cmdExport_);
  actions->addWidget(CmdAbort_);
  grid->addLayout(actions, 9, 0, 1, 3);

  connect(cmbFilePattern_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int i) { fileTypeChosen(i); });
  // Only the tree moves to the drive. setCurrentIndex does not emit clicked, so the file list
  // keeps its folder until the user clicks one.
  connect(Drive1_, &QComboBox::currentTextChanged, this, [this](const QString& drive) {
    Dir1_->setRootIndex(folders_->index(drive));
    Dir1_->setCurrentIndex(folders_->index(drive));
  });
  connect(Dir1_, &QTreeView::clicked, this, [this](const QModelIndex& i) { ShowFolder(folders_->filePath(i)); });
  connect(pictToDest_, &QToolButton::clicked, this, [this] {
    const QModelIndex current = File1_->currentIndex();
    if (!current.isValid()) return;
    selection_.Add(files_->filePath(current).toStdString());
    refreshSelected();
  });
  connect(picAllToDest_, &QToolButton::clicked, this, [this] {
    selection_.ReplaceWith(listedFiles());
    refreshSelected();
  });
  connect(pictToSource_, &QToolButton::clicked, this, [this] {
    // currentRow is -1 when no row is current, and the cast below would turn that into a huge
    // index.
    if (ListDest_->currentRow() < 0) return;
    selection_.Remove(static_cast<std::size_t>(ListDest_->currentRow()));
    refreshSelected();
  });
  connect(picClearAll_, &QToolButton::clicked, this, [this] {
    selection_.Clear();
    refreshSelected();
  });
  // The click only leaves a mark. The batch reads it through abortRequested between two entries,
  // so the entry in progress is completed.
  connect(CmdAbort_, &QPushButton::clicked, this, [this] { abort_ = true; });
  connect(cmdExport_, &QPushButton::clicked, this, [this] { start(); });

  // The first item added to the empty box becomes current and so runs fileTypeChosen(0) through
  // the connection above. Results files must stay row 0 and FTP files row 1, since fileTypeChosen
  // and start tell the types apart by that number.
  cmbFilePattern_->addItem(plain(p_.applicationName ? p_.applicationName() : std::string()) + tr(" results file (*.krslt)"));
  cmbFilePattern_->addItem(tr("FTP results file (*.txt)"));
  fileTypeChosen(0);
  InitFileSelection();
}

void BatchExportResultsView::InitFileSelection() {
  const QString folder = plain(p_.dataFolder ? p_.dataFolder() : std::string());
  ShowFolder(folder);
  // The tree starts at the data folder, where the results files are; the drive list leads elsewhere.
  Dir1_->setRootIndex(folders_->index(folder));
  selection_.Clear();
  refreshSelected();
}

void BatchExportResultsView::ShowFolder(const QString& folder) {
  // setRootPath makes the model read the folder and returns its index, which limits the view to
  // that folder. The reading goes on in the background, so the rows may arrive after this call.
  File1_->setRootIndex(files_->setRootPath(folder));
}

std::vector<std::string> BatchExportResultsView::listedFiles() const {
  // The model sorts its rows some time after reading the folder; the list shows them sorted.
  files_->sort(0, Qt::AscendingOrder);
  std::vector<std::string> out;
  const QModelIndex root = File1_->rootIndex();
  // These are the rows the model has read so far. If there are none yet, ReplaceWith receives an
  // empty list and leaves the selection as it was.
  for (int r = 0; r < files_->rowCount(root); ++r) out.push_back(files_->filePath(files_->index(r, 0, root)).toStdString());
  return out;
}

void BatchExportResultsView::fileTypeChosen(int index) {
  const bool ftp = index == 1;
  files_->setNameFilters({ftp ? QStringLiteral("*.txt") : QStringLiteral("*.krslt")});
  // The three widgets have different types, and a braced list in a range-for needs a single one,
  // hence the casts.
  for (QWidget* w : {static_cast<QWidget*>(frmCriteria_), static_cast<QWidget*>(lblSearch_),
                     static_cast<QWidget*>(txtComponent_)})
    w->setEnabled(ftp);
  lblNote_->setText(ftp ? tr("Method and application are not used to export!")
                        : tr("Make sure to first open the original method and application before starting exporting. "
                             "In menu 'Method Advanced Export' select the parameters to export"));
  // After a batch the box holds the name with its extension, say "BatchExport1.txt". Cutting it
  // back to "BatchExport1" leaves Start to add the one that fits the new type, here ".csv".
  txtExportFileName_->setText(plain(WorkbenchGeneric::GetFileName(
      WorkbenchGeneric::StripExtension(txtExportFileName_->text().toStdString()))));
}

void BatchExportResultsView::refreshSelected() {
  ListDest_->clear();
  for (const std::string& e : selection_.entries()) ListDest_->addItem(plain(e));
}

void BatchExportResultsView::start() {
  // A mark left by the last batch's Abort would otherwise end this one after its first entry.
  abort_ = false;
  BatchExportRequest request;
  request.kind = cmbFilePattern_->currentIndex() == 1 ? BatchKind::FtpResults : BatchKind::ResultsFiles;
  request.exportName = txtExportFileName_->text().toStdString();
  request.searchText = txtComponent_->text().toStdString();
  request.deleteAtStart = chkDeleteAtStart_->isChecked();
  // The callbacks capture this and are used while Start runs, so the window has to exist until
  // Start returns.
  BatchExportRunPort view;
  view.setExportName = [this](const std::string& n) { txtExportFileName_->setText(plain(n)); };
  view.setExportNameTip = [this](const std::string& t) { txtExportFileName_->setToolTip(plain(t)); };
  view.showAbort = [this](bool shown) {
    CmdAbort_->setVisible(shown);
    cmdExport_->setEnabled(!shown);  // no second start from the event processing of the first
  };
  view.entryDone = [this](const std::string& note) {
    lblNote_->setText(plain(note));
    // Repaints the note and delivers waiting clicks, Abort among them. Between these calls the
    // window does not react, so a long entry delays both.
    QApplication::processEvents();
  };
  view.abortRequested = [this] { return abort_; };
  view.refreshReports = p_.refreshReports;
  // The result is not needed: Start shows its own message when it refuses the name or the search
  // text.
  p_.batch.Start(request, selection_.entries(), view);
}

// The parts are kept because the window is built later, at the first ShowModeless. The area is
// held by reference and has to outlive this object.
MdiBatchExportResults::MdiBatchExportResults(QMdiArea& area, BatchExportResultsView::Parts parts)
    : area_(area), parts_(std::move(parts)) {}

void MdiBatchExportResults::ShowModeless() {
  if (view_ == nullptr) {
    view_ = new BatchExportResultsView(parts_);
    QMdiSubWindow* sub = area_.addSubWindow(view_);
    sub->setObjectName("frmBatchExportResultsFrame");
    // addSubWindow creates a frame that deletes itself on close. Turning that off makes closing a
    // mere hiding: view_ stays valid, and the selection and folder are still there at the next
    // ShowModeless.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  // addSubWindow made the frame the view's parent, so the parent is the QMdiSubWindow that the
  // cast below expects.
  QWidget* sub = view_->parentWidget();
  sub->show();
  area_.setActiveSubWindow(static_cast<QMdiSubWindow*>(sub));
}

// Does nothing before the first ShowModeless. Afterwards showNormal ends a minimised or maximised
// state and also brings back a frame that was closed.
void MdiBatchExportResults::SetNormalState() {
  if (view_ != nullptr) view_->parentWidget()->showNormal();
}

}  // namespace workbench::dataio

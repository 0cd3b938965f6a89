/*
 * Lets the user pick files from a folder into the reprocess list, and loads, saves and closes that
 * list. The view's four buttons share one path: the click changes the entries object, the list
 * widget is refilled from it, and the callback lets the editor raise the program's modified flag.
 * A load runs on a worker thread into a separate object while a nested event loop keeps the
 * program responding, and the result replaces the entries only if the load was not cancelled.
 * During that wait loading_ blocks a second load and the closing of the window.
 */
#include "ReprocessEditor.h"

#include "QtWindowFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <thread>

namespace workbench::dataio {

namespace {

// Shown in the disabled pattern box and split at ";" in setFolder for the file filter, so both
// change together here.
constexpr const char* kPattern = "*.kdat;*.dat";

// Messages of a load on a worker, shown on the window's thread once it ends.
class HeldMessages : public workbench::MessagePort {
 public:
  // The worker gets OK at once, before the user has seen anything. That suits messages that
  // inform, not questions whose answer matters.
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons buttons, workbench::MsgIcon icon,
                            const std::string& title) override {
    held_.push_back({text, buttons, icon, title});
    return workbench::MsgAnswer::OK;
  }
  void showOn(workbench::MessagePort& messages) const {
    for (const Held& m : held_) messages.show(m.text, m.buttons, m.icon, m.title);
  }

 private:
  struct Held {
    std::string text;
    workbench::MsgButtons buttons;
    workbench::MsgIcon icon;
    std::string title;
  };
  // Needs no lock: the worker fills it, and the window's thread reads it only after joining the
  // worker.
  std::vector<Held> held_;
};

// The button has no parent yet; the view's layout gives it one. It shows only a picture, so the
// tip also serves as its accessible name.
QToolButton* pictureButton(QStyle::StandardPixmap icon, const char* tip) {
  auto* button = new QToolButton;
  button->setIcon(QApplication::style()->standardIcon(icon));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

}  // namespace

// The entries are held by reference and must outlive the view, which the editor's destructor takes
// care of. Widgets made here without a parent become children of the view through the grid.
ReprocessView::ReprocessView(ReprocessEntries& entries, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), entries_(entries), changed_(std::move(changed)) {
  setObjectName("frmReprocess");
  pattern_ = new QLineEdit(kPattern);
  pattern_->setEnabled(false);
  drives_ = new QComboBox;
  drives_->addItem("/");  // one root on this system
  folderModel_ = new QFileSystemModel(this);
  folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folderModel_->setRootPath("/");
  folders_ = new QTreeView;
  folders_->setModel(folderModel_);
  // The file system model also has columns for size, type and date; only the name in column 0
  // stays visible.
  for (int column = 1; column < folderModel_->columnCount(); ++column) folders_->hideColumn(column);
  folders_->setHeaderHidden(true);
  files_ = new QListWidget;
  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_ = new QListWidget;
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  toDest_ = pictureButton(QStyle::SP_ArrowRight, "Select single file");
  toSource_ = pictureButton(QStyle::SP_ArrowLeft, "Remove single file");
  allToDest_ = pictureButton(QStyle::SP_MediaSeekForward, "Select all files");
  clearAll_ = pictureButton(QStyle::SP_DialogResetButton, "Remove all files");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("File Pattern:"), 0, 0);
  grid->addWidget(pattern_, 0, 1);
  grid->addWidget(new QLabel("Available files"), 1, 0);
  grid->addWidget(files_, 2, 0, 1, 2);
  grid->addWidget(folders_, 3, 0, 1, 2);
  grid->addWidget(drives_, 4, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  for (QToolButton* b : {toDest_, toSource_, allToDest_, clearAll_}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 2, 2, 3, 1);
  grid->addWidget(new QLabel("Reprocess List"), 1, 3);
  grid->addWidget(list_, 2, 3, 3, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 2);

  connect(folders_, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { setFolder(folderModel_->filePath(index).toStdString()); });
  connect(toDest_, &QToolButton::clicked, this, [this] {
    std::vector<std::string> chosen;
    for (int row = 0; row < files_->count(); ++row)
      if (files_->item(row)->isSelected()) chosen.push_back(files_->item(row)->text().toStdString());
    entries_.SelectFiles(folder_, chosen);
    showEntries();
    // Called even when the click added nothing; the editor's callback looks at Modified() before
    // it raises the flag.
    if (changed_) changed_();
  });
  // Replaces the list instead of adding to it. With no files shown, SelectAll leaves the entries
  // as they are.
  connect(allToDest_, &QToolButton::clicked, this, [this] {
    std::vector<std::string> all;
    for (int row = 0; row < files_->count(); ++row) all.push_back(files_->item(row)->text().toStdString());
    entries_.SelectAll(folder_, all);
    showEntries();
    if (changed_) changed_();
  });
  // Row numbers serve directly as positions in the entries, because showEntries fills the widget
  // in their order. Sorting the widget itself would make this remove the wrong files.
  connect(toSource_, &QToolButton::clicked, this, [this] {
    std::vector<std::size_t> rows;
    for (int row = 0; row < list_->count(); ++row)
      if (list_->item(row)->isSelected()) rows.push_back(static_cast<std::size_t>(row));
    entries_.Remove(rows);
    showEntries();
    if (changed_) changed_();
  });
  connect(clearAll_, &QToolButton::clicked, this, [this] {
    entries_.RemoveAll();
    showEntries();
    if (changed_) changed_();
  });
}

void ReprocessView::setFolder(const std::string& folder) {
  folder_ = folder;
  files_->clear();
  const QDir dir(QString::fromStdString(folder));
  files_->addItems(dir.entryList(QString(kPattern).split(';'), QDir::Files, QDir::Name));
  const QModelIndex index = folderModel_->index(QString::fromStdString(folder));
  // A folder the model does not know leaves the tree as it was; the file list has been refilled by
  // then.
  if (index.isValid()) {
    folders_->setCurrentIndex(index);
    folders_->scrollTo(index);
  }
}

// Clearing the widget also drops its selection, so no row stays selected after a change.
void ReprocessView::showEntries() {
  list_->clear();
  QStringList items;
  items.reserve(static_cast<qsizetype>(entries_.Entries().size()));
  for (const std::string& entry : entries_.Entries()) items.push_back(QString::fromStdString(entry));
  list_->addItems(items);  // one insertion: a long list fills at once
}

// The view refers to entries_, so entries_ has to stay declared before view_ in the class to exist
// first.
ReprocessEditor::ReprocessEditor(Parts parts)
    : EditorWindow(FormKind::Reprocess), p_(std::move(parts)), view_(new ReprocessView(entries_, [this] {
        if (entries_.Modified()) p_.gui.Modified().Reprocess(true);
      })) {
  view_->setWindowTitle("Setup Reprocess List");
  helpContextId(311);
  // Comes last because the load needs the view, and its progress dialog copies the window title
  // set above.
  SetLUI();
}

// view_ is a QPointer and reads null once a frame has deleted the widget; the delete then does
// nothing.
ReprocessEditor::~ReprocessEditor() {
  // The view goes before the entries it shows, whatever frame holds it.
  delete view_.data();
}

void ReprocessEditor::Show() { workbench::ShowInFrame(*this, view_); }

void ReprocessEditor::SetLUI() {
  if (loading_) return;  // the load under way shows its list when it ends
  // Loaded aside, so a cancelled load returns with the old list, folder and modified flag
  // untouched.
  ReprocessEntries loaded;
  if (!loadWatched(p_.listFile ? p_.listFile() : std::string(), loaded)) return;
  // Trailing slashes are dropped, "/data/run//" becoming "/data/run", while a lone "/" stays as
  // the root.
  std::string folder = p_.dataFolder ? p_.dataFolder() : std::string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  view_->setFolder(folder);
  entries_ = std::move(loaded);
  view_->showEntries();
  p_.gui.Modified().Reprocess(false);
}

bool ReprocessEditor::loadWatched(const std::string& listFile, ReprocessEntries& into) {
  LoadProgress progress;
  HeldMessages held;
  std::atomic<bool> done{false};
  // Set before any event is handled in the wait below, since such an event may call SetLUI or
  // QueryUnload.
  loading_ = true;
  std::thread worker([&] {
    into.Load(listFile, reader_, held, &progress);
    done = true;
  });
  {
    QProgressDialog dialog(QObject::tr("Loading the reprocess list %1 ...").arg(QString::fromStdString(listFile)),
                           QObject::tr("Cancel"), 0, 1000, view_);
    dialog.setObjectName(QStringLiteral("reprocessLoadProgress"));
    dialog.setWindowTitle(view_->windowTitle());
    dialog.setWindowModality(Qt::ApplicationModal);  // the window stays while its list loads
    dialog.setMinimumDuration(500);
    QEventLoop wait;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &wait, &QEventLoop::quit);
    // Each tick ends wait.exec, so the end of the load and the progress are checked about every 20
    // ms without a busy loop.
    tick.start(20);
    while (!done && !dialog.wasCanceled()) {
      dialog.setValue(progress.permille);
      // Until the dialog shows (and blocks the other windows), no click or key may close this one.
      wait.exec(dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    // Cancel only ends the loop above; this passes it on to the worker, which checks it between
    // blocks of lines and of comparisons.
    if (dialog.wasCanceled()) progress.cancel = true;
  }
  // The worker uses locals of this function by reference, so it must have ended before they go.
  // After a cancel this waits until its next check.
  worker.join();
  loading_ = false;
  // A Cancel pressed just as the worker finishes counts too: the complete result and the held
  // messages are dropped.
  if (progress.cancel) return false;
  // A load that failed also gets here and returns true: its messages are shown and the list is
  // empty.
  held.showOn(p_.messages);
  return true;
}

// Leaves the modified state of the entries as it is, whether or not the write succeeds.
void ReprocessEditor::SaveReprocessList(const std::string& file) {
  if (!entries_.Save(file))
    p_.messages.show("The reprocess list could not be written to " + file, workbench::MsgButtons::OK,
                     workbench::MsgIcon::Exclamation, "");
}

std::int32_t ReprocessEditor::GetLUI() {
  // The flag is read again below because saveAs may have cleared it. The result is 1 when the
  // change is still unsaved, also when no saveAs was given.
  if (p_.gui.Modified().Reprocess() && p_.saveAs) p_.saveAs();
  return p_.gui.Modified().Reprocess() ? 1 : 0;
}

bool ReprocessEditor::QueryUnload() {
  // The load's wait still runs the program's timers: a close asked then would free the window under it.
  if (loading_) return false;
  // A cancelled Save As keeps the window, and the change, open.
  if (GetLUI() != 0) return false;
  // GetLUI went by the program's flag; the entries' own flag is brought in line here.
  entries_.ClearModified();
  return true;
}

// The factory keeps its own copy of parts but refers to main and registry, which must outlive the
// table.
workbench::WindowTable ReprocessWindowKinds(ReprocessEditor::Parts parts, workbench::MainWindow& main,
                                            workbench::WindowRegistry& registry) {
  return {{FormKind::Reprocess, "frmReprocess", "Setup Reprocess List", 12705, 9180,
           [parts, &main, &registry](const workbench::WindowKind& row) -> std::shared_ptr<workbench::EditorWindow> {
             auto window = std::make_shared<ReprocessEditor>(parts);
             // The close callback holds a weak pointer; a shared one would keep the window alive
             // as long as the frame keeps the callback.
             std::weak_ptr<workbench::EditorWindow> weak = window;
             workbench::MdiWindowFrame& frame = workbench::PutInMdiFrame(
                 *window, main, window->widget(), row.form, QString::fromUtf8(row.caption), [weak, &registry] {
                   if (const auto w = weak.lock()) registry.Close(*w);
                 });
             frame.Width(row.width);
             frame.Height(row.height);
             return window;
           }}};
}

}  // namespace workbench::dataio

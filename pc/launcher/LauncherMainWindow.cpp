/*
 * Builds the launcher's Qt window and its configure dialog, and ties them to the LauncherMain
 * object that holds the rules. The constructor makes the widgets and menus, setModule creates the
 * logic, and Load fills in the branding and starts the timer, so they must run in that order. A
 * user command goes from a menu action, a grid signal or the tiles' event filter into logic_, and
 * Refresh then redraws from its state. Calls also come back the other way: the logic opens the
 * configure dialog and the file chooser through the two ports this window implements. Until
 * setModule has run logic_ is empty, so handlers that can fire earlier test it first.
 */
#include "LauncherMainWindow.h"

#include "AboutWindow.h"
#include "RegAccess.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace launcher {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The first status tick comes almost at once after Load, so the tiles do not stay without a status
// for a whole period; Tick then switches to the longer interval.
constexpr int kFirstTickMs = 50;
constexpr int kTickMs = 2000;

}  // namespace

// The dialog works directly on the caller's state by reference, so that object must outlive the
// dialog. Only the title can be edited; the serial box is filled from the state.
ConfigureDialog::ConfigureDialog(ConfigureDialogState& state, std::function<void()> configure, QWidget* parent)
    : QDialog(parent), state_(state) {
  setObjectName("dlgSelInst");
  setWindowTitle("Configure Instrument");
  auto* form = new QFormLayout;
  cmbInst_ = new QComboBox(this);
  cmbInst_->setObjectName("cmbInst");
  cmbInst_->addItem(Q(state.instrumentName));
  txtSerial_ = new QLineEdit(Q(state.serial), this);
  txtSerial_->setObjectName("txtSerial");
  txtSerial_->setReadOnly(true);
  txtTitle_ = new QLineEdit(Q(state.title), this);
  txtTitle_->setObjectName("txtTitle");
  form->addRow("Instrument Type:", cmbInst_);
  form->addRow("Serial Number:", txtSerial_);
  form->addRow("Title:", txtTitle_);
  cmdConfigure_ = new QPushButton("Configure", this);
  cmdConfigure_->setObjectName("cmdConfigure");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelButton");
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {cmdConfigure_, ok, cancel}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // The typed title goes into the state before configure runs, so the callback sees what is in the
  // box now. Afterwards only the serial is read back, because configure may have assigned one; a
  // title changed by the callback would not appear in the box.
  connect(cmdConfigure_, &QPushButton::clicked, this, [this, configure] {
    state_.title = txtTitle_->text().toStdString();
    // Override cursors form a stack, so this call must be paired with the restore below or the
    // wait cursor would stay on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    configure();
    QApplication::restoreOverrideCursor();
    txtSerial_->setText(Q(state_.serial));
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The accepted signal is sent before exec returns, so the caller finds the final title in the
  // state. Cancel does not copy the box, but it does not undo what an earlier Configure click
  // wrote either.
  connect(this, &QDialog::accepted, this, [this] { state_.title = txtTitle_->text().toStdString(); });
}

LauncherMainWindow::LauncherMainWindow(workbench::MessagePort& messages, const workbench::SettingsPort& settings)
    : messages_(messages), settings_(settings) {
  setObjectName("frmMain");
  auto* central = new QWidget(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Control", central));
  auto* picInsts = new QFrame(central);
  picInsts->setObjectName("picInsts");
  auto* row = new QHBoxLayout(picInsts);
  for (int i = 0; i < ControlTiles::kTiles; ++i) {
    Tile& t = tiles_[static_cast<std::size_t>(i)];
    t.frame = new QFrame(picInsts);
    t.frame->setObjectName(QString("picInst%1").arg(i));
    t.frame->setFixedSize(97, 137);
    auto* v = new QVBoxLayout(t.frame);
    v->setContentsMargins(2, 2, 2, 2);
    t.picture = new QLabel(t.frame);
    t.picture->setObjectName(QString("picGC%1").arg(i));
    t.picture->setAlignment(Qt::AlignCenter);
    t.serial = new QLabel(t.frame);
    t.serial->setObjectName(QString("lblSerial%1").arg(i));
    t.title = new QLabel(t.frame);
    t.title->setObjectName(QString("lblTitle%1").arg(i));
    t.status = new QLabel(t.frame);
    t.status->setObjectName(QString("lblInstStatus%1").arg(i));
    for (QLabel* l : {t.picture, t.serial, t.title, t.status}) {
      // Titles and serials are shown literally; with the label's default automatic format, a title
      // that looks like markup would be rendered as rich text.
      l->setTextFormat(Qt::PlainText);
      // The labels cover most of the frame. Letting the mouse pass through them makes clicks
      // arrive at the frame, the only object the event filter is installed on.
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      v->addWidget(l);
    }
    t.frame->installEventFilter(this);
    t.frame->hide();
    row->addWidget(t.frame);
  }
  row->addStretch();
  // The tiles start hidden, and a hidden widget takes no room in a layout. The minimum, 137 for a
  // tile plus 20, keeps the strip from collapsing while no slot is filled.
  picInsts->setMinimumHeight(157);
  left->addWidget(picInsts);
  left->addWidget(new QLabel("Configured Instruments", central));
  grid_ = new QTableWidget(1, 4, central);
  grid_->setObjectName("MSFlexGrid1");
  grid_->setHorizontalHeaderLabels({"#", "Serial", "Title", "Connection"});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < 4; ++c) grid_->setColumnWidth(c, std::array<int, 4>{27, 93, 187, 122}[static_cast<std::size_t>(c)]);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont gridFont = grid_->font();
  gridFont.setPointSize(10);
  grid_->setFont(gridFont);
  // The fixed columns add up to 27 + 93 + 187 + 122 = 429, so 450 shows them all with 21 pixels to
  // spare.
  grid_->setMinimumWidth(450);
  left->addWidget(grid_);

  auto* right = new QVBoxLayout;
  picTitle_ = new QLabel(central);
  picTitle_->setObjectName("picTitle");
  imgLogo_ = new QLabel(central);
  imgLogo_->setObjectName("imgLogo");
  imgLogo_->setAlignment(Qt::AlignCenter);
  lblCompanyRights_ = new QLabel(central);
  lblCompanyRights_->setObjectName("lblCompanyRights");
  right->addWidget(picTitle_);
  right->addWidget(imgLogo_, 1);
  right->addWidget(lblCompanyRights_);
  auto* layout = new QHBoxLayout(central);
  layout->addLayout(left, 3);
  layout->addLayout(right, 2);
  setCentralWidget(central);

  hint_ = new QLabel("Ready", this);
  statusBar()->addWidget(hint_, 1);
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  BuildMenus();
  // A right click first makes the row under the mouse current, since the menu's commands later act
  // on the current row. Below the last row rowAt gives -1 and the current row stays as it was. A
  // row without an instrument has serial 0 and gets no menu.
  connect(grid_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int r = grid_->rowAt(at.y());
    if (r >= 0) grid_->setCurrentCell(r, 1);
    const std::int32_t n = RowSerial();
    if (n <= 0) return;
    const QString s = QString::number(n);
    action("mnuInstDBNew")->setText("Create New Instrument");
    action("mnuInstDBMove")->setText("Copy Instrument " + s + " to Control window");
    action("mnuInstDBDelete")->setText("Delete Instrument " + s);
    action("mnuInstDBConfigure")->setText("Configure Instrument " + s);
    // The position is relative to the viewport, not to the table with its header, so it must be
    // mapped from there.
    mnuOptionsDB_->popup(grid_->viewport()->mapToGlobal(at));
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (logic_ && RowSerial() > 0) logic_->MoveToControl(RowSerial(), true);
    Refresh();
  });
  resize(780, 470);
}

LauncherMainWindow::~LauncherMainWindow() = default;

// Makes a menu entry that calls a parameterless LauncherMain method and then redraws the window.
// The logic is looked up when the entry is triggered, not when it is made, because the menus are
// built before the logic exists.
QAction* LauncherMainWindow::Add(QMenu* menu, const char* name, const QString& caption,
                                 void (LauncherMain::*command)()) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, [this, command] {
    if (!logic_) return;
    (logic_.get()->*command)();
    Refresh();
  });
  return a;
}

void LauncherMainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  QAction* fileNew = Add(file, "mnuFileNew", "&New Instrument", &LauncherMain::NewInstrument);
  fileNew->setShortcut(QKeySequence("Ctrl+N"));
  Add(file, "mnuFileNewConfig", "New Instrument from Config file...", &LauncherMain::ImportInstrument);
  file->addSeparator();
  QAction* exit = file->addAction("E&xit");
  exit->setObjectName("mnuFileExit");
  // Exit goes through close, so closeEvent asks the logic just as it does for the window's own
  // close button.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  mnuControl_ = menuBar()->addMenu("Control");
  mnuControl_->setObjectName("mnuControl");
  Add(mnuControl_, "mnuInstOpen", "Open", &LauncherMain::Open);
  Add(mnuControl_, "mnuInstOpenReadOnly", "Open as Read only", &LauncherMain::OpenReadOnly);
  Add(mnuControl_, "mnuInstOffline", "Open Offline", &LauncherMain::OpenOffline);
  Add(mnuControl_, "mnuInstConfigure", "Configure", &LauncherMain::ConfigureTile);
  mnuControl_->addSeparator();
  mnuSubEmulator_ = mnuControl_->addMenu("Emulator");
  mnuSubEmulator_->setObjectName("mnuSubEmulator");
  Add(mnuSubEmulator_, "mnuOpenEmulator", "Open in Emulation Mode", &LauncherMain::OpenEmulation);
  Add(mnuSubEmulator_, "mnuCloseEmulator", "Close Emulator", &LauncherMain::CloseEmulator);
  mnuControl_->addSeparator();
  Add(mnuControl_, "mnuInstRemove", "Remove from Control", &LauncherMain::RemoveFromControl);

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnuHelp");
  QAction* about = help->addAction("&About ");
  about->setObjectName("mnuHelpAbout");
  connect(about, &QAction::triggered, this, [this] { ShowAbout(); });

  // The grid's menu, never in the menu bar.
  mnuOptionsDB_ = new QMenu(this);
  mnuOptionsDB_->setObjectName("mnuOptionsDB");
  // Like Add, but for commands that take a serial. The serial is read from the current row at the
  // moment of triggering, so the same action serves whichever row was clicked last.
  const auto onRow = [this](const char* name, const QString& caption, void (LauncherMain::*command)(std::int32_t)) {
    QAction* a = mnuOptionsDB_->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, command] {
      if (!logic_) return;
      (logic_.get()->*command)(RowSerial());
      Refresh();
    });
  };
  QAction* move = mnuOptionsDB_->addAction("Move to Control");
  move->setObjectName("mnuInstDBMove");
  connect(move, &QAction::triggered, this, [this] {
    if (logic_) logic_->MoveToControl(RowSerial(), true);
    Refresh();
  });
  mnuOptionsDB_->addSeparator();
  onRow("mnuInstDBConfigure", "Configure", &LauncherMain::ConfigureRow);
  Add(mnuOptionsDB_, "mnuInstDBNew", "New", &LauncherMain::NewInstrument);
  mnuOptionsDB_->addSeparator();
  onRow("mnuInstDBDelete", "Delete", &LauncherMain::DeleteRow);

  QToolBar* bar = addToolBar("tbToolBar");
  bar->setObjectName("tbToolBar");
  // The toolbar shares the File menu's action, so its text, shortcut and handler exist once.
  bar->addAction(fileNew);
}

// Searches all descendants by object name and returns null for an unknown one. The callers here
// use the result unchecked, so renaming an action means changing its lookups too.
QAction* LauncherMainWindow::action(const char* name) const { return findChild<QAction*>(name); }

// The module must not be null and must outlive the logic, which keeps a reference to it.
void LauncherMainWindow::setModule(LauncherModule* module) {
  module_ = module;
  std::string emulator = workbench::RegAccess::GetRegString(settings_, kEmulatorKey, "Path", "");
  // The logic expects a folder that ends with a slash: "/opt/emu" becomes "/opt/emu/". An empty
  // value stays empty, because that means no emulator is installed.
  if (!emulator.empty() && emulator.back() != '/') emulator += '/';
  // The window passes itself twice, as dialog port and as file chooser. The pump lets repaints and
  // timers run but holds back mouse and keyboard input, so the user cannot start a second command
  // while the configurator runs.
  logic_ = std::make_unique<LauncherMain>(LauncherMain::Parts{
      *module, messages_, *this, *this, emulator,
      [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }});
}

void LauncherMainWindow::Load() {
  if (!logic_) return;
  setWindowTitle(Q(module_->ApplicationName() + RoleSuffix(module_->UserType())));
  workbench::Branding& branding = module_->Branding();
  // A pixmap is null when its file cannot be read. The logo and the tile pictures are then left
  // out, and the title falls back to the application's name as text.
  const QPixmap logo(Q(branding.PicturePath(branding.Text(workbench::Branding::kCompanyLogoName))));
  if (!logo.isNull()) imgLogo_->setPixmap(logo.scaled(170, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  const QPixmap title(Q(branding.PicturePath(branding.Text(workbench::Branding::kApplicationTitlePicName))));
  if (!title.isNull()) picTitle_->setPixmap(title);
  else picTitle_->setText(Q(module_->ApplicationName()));
  lblCompanyRights_->setText(Q(branding.Text(workbench::Branding::kCompanyName)));
  const QPixmap instrument(Q(branding.PicturePath(branding.Text(workbench::Branding::kInstrumentPicName))));
  for (Tile& t : tiles_)
    if (!instrument.isNull()) t.picture->setPixmap(instrument.scaled(51, 67, Qt::KeepAspectRatio));
  // The logic must load before Refresh, which only draws the grid, slots and hint already held
  // there.
  logic_->Load();
  Refresh();
  timer_->start(kFirstTickMs);
}

// Applies the role's rights to the commands that depend on them. The emulator submenu has two
// separate conditions: it is visible only when an emulator is installed, and enabled only when the
// role allows it.
void LauncherMainWindow::EnableByRole() {
  const RoleMenus m = MenusForRole(module_->UserType());
  action("mnuInstOpen")->setEnabled(m.open);
  action("mnuInstConfigure")->setEnabled(m.configure);
  action("mnuInstDBConfigure")->setEnabled(m.gridConfigure);
  action("mnuInstDBNew")->setEnabled(m.gridNew);
  action("mnuInstDBDelete")->setEnabled(m.gridDelete);
  action("mnuInstOffline")->setEnabled(m.offline);
  mnuSubEmulator_->setEnabled(m.emulator);
  mnuSubEmulator_->menuAction()->setVisible(logic_->EmulatorInstalled());
  action("mnuCloseEmulator")->setEnabled(logic_->EmulatorRunning());
}

void LauncherMainWindow::FillGrid() {
  const auto& rows = logic_->Grid();
  // One empty row always follows the instruments: three instruments give four rows, 0 to 3, and
  // row 3 is blank. Row r must stay the r-th entry of Grid(), since RowSerial uses the row as an
  // index into it.
  grid_->setRowCount(static_cast<int>(rows.size()) + 1);
  grid_->clearContents();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const GridRow& g = rows[static_cast<std::size_t>(r)];
    const QString cells[] = {QString::number(g.position), Q(g.serialText), Q(g.title), Q(g.connection)};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // The table takes ownership of the item, and clearContents deletes it at the next fill.
      grid_->setItem(r, c, item);
    }
  }
}

void LauncherMainWindow::ShowTiles() {
  const ControlTiles& tiles = logic_->Tiles();
  for (int i = 0; i < ControlTiles::kTiles; ++i) {
    Tile& t = tiles_[static_cast<std::size_t>(i)];
    const std::int32_t serial = tiles.Serial(i);
    // A negative serial marks an empty slot, whose tile is hidden.
    t.frame->setVisible(serial >= 0);
    t.serial->setText(Q(logic_->TileSerialText(i)));
    t.serial->setStyleSheet(IsVirtualInstrument(serial) ? "color: rgb(128, 0, 128)" : "");
    t.title->setText(Q(logic_->TileTitle(i)));
    t.frame->setFrameStyle(tiles.Selected() == i ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  }
}

// Draws only the Busy or Off text from the logic's active flags. Slots with serial 0 or below are
// skipped and keep the text they had.
void LauncherMainWindow::ShowStatus() {
  for (int i = 0; i < ControlTiles::kTiles; ++i) {
    if (logic_->Tiles().Serial(i) <= 0) continue;
    Tile& t = tiles_[static_cast<std::size_t>(i)];
    const bool busy = logic_->Tiles().Active(i);
    t.status->setText(busy ? "Busy" : "Off");
    t.status->setStyleSheet(busy ? "color: rgb(192, 0, 0)" : "color: rgb(0, 128, 0)");
  }
}

// Redraws everything except the tiles' status, which waits for the next tick unless the caller
// also calls ShowStatus.
void LauncherMainWindow::Refresh() {
  if (!logic_) return;
  FillGrid();
  ShowTiles();
  EnableByRole();
  hint_->setText(Q(logic_->Hint()));
}

// Poll comes first so that the status drawn afterwards is current. Setting the interval replaces
// the short first one and restarts a running timer, but does not start a stopped one. The logic
// must exist here; the timer is started only by Load.
void LauncherMainWindow::Tick() {
  timer_->setInterval(kTickMs);
  logic_->Poll();
  ShowStatus();
  // The emulator can end without a command from this window, so its Close entry is updated on each
  // tick too.
  action("mnuCloseEmulator")->setEnabled(logic_->EmulatorRunning());
}

// Gives 0 when no row is current, when there is no logic, or for the blank last row; with three
// instruments, row 3 is already out of range.
std::int32_t LauncherMainWindow::RowSerial() const {
  const int r = grid_->currentRow();
  if (!logic_ || r < 0 || r >= static_cast<int>(logic_->Grid().size())) return 0;
  return logic_->Grid()[static_cast<std::size_t>(r)].serial;
}

// Handles presses and double clicks on the tile frames and passes other events on to the base
// class. Returning true ends the event there.
bool LauncherMainWindow::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < ControlTiles::kTiles && logic_; ++i) {
    if (watched != tiles_[static_cast<std::size_t>(i)].frame) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      logic_->SelectTile(i);
      ShowTiles();
      hint_->setText(Q(logic_->Hint()));
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The press has already selected this tile, so the Control menu acts on the one under the
      // mouse. An active tile is selected but gets no menu.
      if (mouse->button() == Qt::RightButton && !logic_->Tiles().Active(i))
        mnuControl_->popup(mouse->globalPosition().toPoint());
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      logic_->OpenByDoubleClick(i);
      Refresh();
      // Shows the new status at once instead of up to two seconds later.
      ShowStatus();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Exit may ask the user, and false keeps the window open with its timer still running. Before
// setModule there is nothing to ask and the window simply closes.
void LauncherMainWindow::closeEvent(QCloseEvent* event) {
  if (logic_ && !logic_->Exit()) {
    event->ignore();
    return;
  }
  timer_->stop();
  event->accept();
}

bool LauncherMainWindow::Show(ConfigureDialogState& state, const std::function<void()>& configure) {
  ConfigureDialog dialog(state, configure, this);
  return dialog.exec() == QDialog::Accepted;
}

// Cancel yields an empty string, as the port requires.
std::string LauncherMainWindow::OpenFile(const std::string& caption, const std::string& filter,
                                         const std::string& folder) {
  QString qtFilter = Q(filter);
  // Only the part before the first bar is kept, since Qt does not use bars as separators: "Config
  // (*.cfg)|*.cfg" becomes "Config (*.cfg)".
  const int bar = qtFilter.indexOf('|');
  if (bar >= 0) qtFilter = qtFilter.left(bar);
  // Trailing slashes are cut, so "/data/cfg/" becomes "/data/cfg", while the root "/" is kept by
  // the length test.
  QString dir = Q(folder);
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  return QFileDialog::getOpenFileName(this, Q(caption), dir, qtFilter).toStdString();
}

void LauncherMainWindow::ShowAbout() {
  // The texts come from the module's branding, so the module is enough here and the logic is not
  // needed.
  if (module_ == nullptr) return;
  AboutWindow about(AboutTextsOf(module_->Branding()), this);
  about.exec();
}

}  // namespace launcher

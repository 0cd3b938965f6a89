/*
 * Lays out the window of one export service and carries values between its controls and the
 * presenter, which does the checking and storing. showControls copies the presenter's values into
 * the widgets and readControls copies the settings back, so the widgets have to be read before the
 * presenter stores or compares. Test progress takes a separate path: each timer tick runs the
 * presenter's poll and then showTest, which leaves the settings alone. In the USB window the FTP
 * boxes stay null, and a null server box stands for all four of them.
 */
#include "ExportServiceEditor.h"

#include "GridLayout.h"
#include "QtWindowFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace workbench::automation {

namespace {

constexpr std::int32_t kFtpHelpTopic = 309, kUsbHelpTopic = 550;
// Positions are given in twips, as pixels at the screen's resolution.
int px(const QWidget* w, int twips) { return grid::TwipsToPixels(twips, w->logicalDpiX()); }
// Left, top, width and height are twips, 1/1440 inch each: at 96 dpi a left of 240 becomes 16
// pixels.
void place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(px(w, left), px(w, top), px(w, width), px(w, height));
}
QLabel* label(QWidget* parent, const char* text, int left, int top) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->move(px(l, left), px(l, top));
  l->adjustSize();
  return l;
}

// Options read as an index (-1 for none): exclusive buttons cannot all be cleared, so the group
// is made non-exclusive while it is set.
void setOption(QRadioButton* const* buttons, int count, int index) {
  // With index -1 no button matches and all end up cleared. Qt would refuse to uncheck the checked
  // button of an exclusive group, so exclusivity goes off before setChecked and back on after it.
  for (int i = 0; i < count; ++i) {
    buttons[i]->setAutoExclusive(false);
    buttons[i]->setChecked(i == index);
    buttons[i]->setAutoExclusive(true);
  }
}
int option(QRadioButton* const* buttons, int count) {
  // The -1 for no selection is the same value setOption takes, so an unset option survives being
  // shown and read back.
  for (int i = 0; i < count; ++i)
    if (buttons[i]->isChecked()) return i;
  return -1;
}

}  // namespace

// The controls are plain pointers because Qt's parent chain owns them: they hang below the panel,
// and the scroll area deletes the panel with itself.
class ExportServiceWidget : public QScrollArea {
 public:
  ExportServiceWidget(ExportKind kind) {
    const bool ftp = kind == ExportKind::FTP;
    auto* panel = new QWidget;  // Picture2
    panel->setObjectName(QStringLiteral("Picture2"));
    // The fixed size keeps the layout whole; a window smaller than the panel scrolls instead of
    // squeezing it.
    panel->setFixedSize(px(panel, 10635), px(panel, 5055));
    auto* settings = new QGroupBox(panel);
    place(settings, ftp ? 120 : 240, 120, 7575, 4695);
    // The check box is a sibling of the settings group, not a child. Created after it and placed
    // on its top edge, it is drawn over the frame and serves as the group's title.
    enabled = new QCheckBox(ftp ? tr("Enable FTP Service") : tr("Enable USB Mass Storage"), panel);
    enabled->setObjectName(ftp ? QStringLiteral("chkFTPEnabled") : QStringLiteral("chkUSBEnabled"));
    place(enabled, ftp ? 360 : 480, 120, ftp ? 1815 : 2295, 255);
    enabled->adjustSize();
    const auto text = [settings](const char* name, int left, int top, int width) {
      auto* e = new QLineEdit(settings);
      e->setObjectName(QString::fromLatin1(name));
      place(e, left, top, width, 285);
      return e;
    };
    if (ftp) {
      label(settings, "FTP Server (IP):", 240, 480);
      server = text("txtFTPServer", 1560, 480, 2655);
      label(settings, "TCP Port:", 5160, 480);
      port = text("txtTCPPort", 6000, 480, 735);
      label(settings, "Login name:", 240, 840);
      login = text("txtLogin", 1560, 840, 2655);
      label(settings, "Password:", 240, 1200);
      password = text("txtPassword", 1560, 1200, 2655);
      password->setEchoMode(QLineEdit::Password);
    }
    // Without the server, login and password rows the directory moves up, from 1560 to 960 twips.
    label(settings, "Directory:", 240, ftp ? 1560 : 960);
    directory = text("txtExportFile", 1560, ftp ? 1560 : 960, 5175);
    const auto check = [settings](const char* name, const char* caption, int top, int width) {
      auto* c = new QCheckBox(QString::fromUtf8(caption), settings);
      c->setObjectName(QString::fromLatin1(name));
      place(c, 240, top, width, 255);
      c->adjustSize();  // the caption whole in the user's font
      return c;
    };
    chrom = check("chkChromFile", "Transfer chromatogram file", 2160, 2655);
    results = check("chkResultsFile", "Transfer sample results file", 2520, 2655);
    log = check("chkLogFile", "Transfer instrument diagnostics file", 2880, 3015);
    label(settings, "Destination files:", 240, 3480);
    format[0] = new QRadioButton(tr("Use Time stamps for file name"), settings);
    place(format[0], 1800, 3480, 2655, 255);
    format[1] = new QRadioButton(tr("Use Overwriting mode ......."), settings);
    place(format[1], 1800, 3840, 2295, 255);
    for (int i = 0; i < 2; ++i) format[i]->setObjectName(QStringLiteral("optFileFormat%1").arg(i));
    format[0]->adjustSize();
    auto* keepLabel = label(settings, "Keep number of files:", 4320, 3855);
    keepFiles = text("txtSeqNr", 5880, 3840, 615);
    // The overwriting option and the count side by side in the user's font.
    format[1]->adjustSize();
    // Both moves go only to the right: a short caption leaves the designed position, a wide one
    // pushes. At 96 dpi the label is designed for x = 288; if the option's right edge is at 300,
    // the label moves to 308 and the box follows it.
    keepLabel->move(std::max(keepLabel->x(), format[1]->geometry().right() + 8), keepLabel->y());
    keepFiles->move(std::max(keepFiles->x(), keepLabel->geometry().right() + 6), keepFiles->y());

    control = new QGroupBox(tr("Control"), panel);
    control->setObjectName(QStringLiteral("fraControl"));
    // Qt hands a widget's font down to its children, so the button and the frames created inside
    // this group turn bold as well.
    QFont bold = control->font();
    bold.setBold(true);
    control->setFont(bold);
    place(control, 7920, 120, 2535, 4695);
    trigger = new QPushButton(ftp ? tr("Test FTP Service") : tr("Test USB Service"), control);
    trigger->setObjectName(QStringLiteral("cmdTriggerAction"));
    place(trigger, 240, 360, 2055, 495);
    // Radio buttons exclude each other within one parent. A frame of their own keeps the state
    // pair together and apart from other options.
    auto* stateFrame = new QGroupBox(tr("Transfer Status"), control);
    place(stateFrame, 240, 1320, 2055, 1695);
    state[0] = new QRadioButton(tr("Idle"), stateFrame);
    place(state[0], 120, 480, 1695, 255);
    state[1] = new QRadioButton(tr("Busy General"), stateFrame);
    place(state[1], 120, 840, 1695, 255);
    for (int i = 0; i < 2; ++i) state[i]->setObjectName(QStringLiteral("optState%1").arg(i));
    auto* resultFrame = new QGroupBox(tr("Result"), control);
    place(resultFrame, 240, 3480, 2055, 975);
    result = new QLabel(tr("Unknown"), resultFrame);
    result->setObjectName(QStringLiteral("lblResult"));
    result->setWordWrap(true);
    place(result, 120, 240, 1815, 615);
    // The scroll area takes ownership of the panel here, once all of its contents are in place.
    setWidget(panel);
    resize(px(this, 10860), px(this, 5700));
  }

  QCheckBox* enabled = nullptr;
  // server, port, login and password stay null for USB, so check them before use; directory and
  // keepFiles exist for both services.
  QLineEdit *server = nullptr, *port = nullptr, *login = nullptr, *password = nullptr, *directory = nullptr,
            *keepFiles = nullptr;
  QCheckBox *chrom = nullptr, *results = nullptr, *log = nullptr;
  QRadioButton* format[2] = {};
  QGroupBox* control = nullptr;
  QPushButton* trigger = nullptr;
  QRadioButton* state[2] = {};
  QLabel* result = nullptr;
};

FormKind ExportServiceEditor::formKind(ExportKind kind) {
  return kind == ExportKind::FTP ? FormKind::AutoFTP : FormKind::AutoUSB;
}

// The fill comes last, after the signals are connected. That does not mark the settings modified,
// because the connected signals do not fire for setText or setChecked.
ExportServiceEditor::ExportServiceEditor(ExportKind kind, Places places)
    : EditorWindow(formKind(kind)),
      p_(std::move(places)),
      form_(kind, {p_.root, p_.messages, p_.link,
                   // Each tick shows what it read.
                   [this](std::function<void()> tick) {
                     // The presenter asks for its timer while form_ is still being constructed, so
                     // p_ must be declared before form_. Ticks find the widget through showTest,
                     // which copes with its absence.
                     return p_.timers([this, tick = std::move(tick)] {
                       tick();
                       showTest();
                     });
                   }}) {
  widget_ = new ExportServiceWidget(kind);
  widget_->setWindowTitle(kind == ExportKind::FTP ? QObject::tr("FTP Service") : QObject::tr("USB Mass Storage"));
  // Showing the test right after the press greys the button at once; the next tick enables it
  // again.
  QObject::connect(widget_->trigger, &QPushButton::clicked, widget_, [this] {
    form_.PressTest();
    showTest();
  });
  // Every change of the user marks the settings modified as it happens, so that the exit's question
  // knows of it before the window writes itself back.
  const auto edited = [this] {
    // Changed compares the presenter's values, so the widgets must be read first. The flag is only
    // ever set here; typing a letter and deleting it again leaves it set.
    readControls();
    if (form_.Changed()) p_.gui.Modified().Set(EditorWindow::kind(), true);
  };
  // textEdited reports the user's typing but not setText. The null test skips the FTP boxes in the
  // USB window.
  for (QLineEdit* e : {widget_->server, widget_->port, widget_->login, widget_->password, widget_->directory,
                       widget_->keepFiles})
    if (e) QObject::connect(e, &QLineEdit::textEdited, widget_, edited);
  // clicked, unlike toggled, stays silent on setChecked. These six buttons exist for both services
  // and need no null test.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{widget_->enabled, widget_->chrom, widget_->results,
                                                                    widget_->log, widget_->format[0], widget_->format[1]})
    QObject::connect(b, &QAbstractButton::clicked, widget_, edited);
  // Loading: the open flag, the help topic, the fill.
  p_.gui.Show().Set(formKind(kind), true);
  const std::int32_t topic = kind == ExportKind::FTP ? kFtpHelpTopic : kUsbHelpTopic;
  helpContextId(topic);
  if (p_.helpTopic) p_.helpTopic(topic);
  SetLUI();
}

// The widget may already be gone if Qt deleted its parent; the presenter then stores the values
// read at the last edit. The catch is needed because an exception leaving a destructor would end
// the program, and the open flag must be cleared in either case.
ExportServiceEditor::~ExportServiceEditor() {
  // Closing stores the window (its messages appear) and never fails.
  try {
    if (widget_) readControls();
    form_.Unload();
  } catch (...) {
  }
  p_.gui.Show().Set(kind(), false);
  delete widget_.data();
}

QWidget* ExportServiceEditor::widget() const { return widget_; }

void ExportServiceEditor::SetLUI() {
  form_.SetLUI();
  showControls();
}

// Returns the presenter's code, 1 for an unusable file count. The controls are not refilled, so a
// refused text stays visible for correction.
std::int32_t ExportServiceEditor::GetLUI() {
  readControls();
  const std::int32_t result = form_.GetLUI();
  return result;
}

void ExportServiceEditor::Show() { ShowInFrame(*this, widget_); }

void ExportServiceEditor::showControls() {
  if (!widget_) return;
  const auto& c = form_.Controls();
  auto& w = *widget_;
  // A disabled group also disables the test button inside it, whatever triggerEnabled says.
  w.control->setEnabled(c.controlEnabled);
  w.enabled->setChecked(c.serviceEnabled);
  if (w.server) {
    w.server->setText(QString::fromStdString(c.server));
    w.port->setText(QString::fromStdString(c.port));
    w.port->setEnabled(c.portEnabled);
    w.login->setText(QString::fromStdString(c.login));
    w.password->setText(QString::fromStdString(c.password));
  }
  w.directory->setText(QString::fromStdString(c.directory));
  w.chrom->setChecked(c.chromFile);
  w.results->setChecked(c.resultsFile);
  w.log->setChecked(c.logFile);
  setOption(w.format, 2, c.fileFormat);
  w.keepFiles->setText(QString::fromStdString(c.keepFiles));
  showTest();
}

// Takes over the settings alone. State, result and the enabled flags flow only from the presenter
// to the window, so a click on a state option never reaches it and is undone by the next showTest.
void ExportServiceEditor::readControls() {
  if (!widget_) return;
  auto& c = form_.Controls();
  const auto& w = *widget_;
  c.serviceEnabled = w.enabled->isChecked();
  if (w.server) {
    c.server = w.server->text().toStdString();
    c.port = w.port->text().toStdString();
    c.login = w.login->text().toStdString();
    c.password = w.password->text().toStdString();
  }
  c.directory = w.directory->text().toStdString();
  c.chromFile = w.chrom->isChecked();
  c.resultsFile = w.results->isChecked();
  c.logFile = w.log->isChecked();
  c.fileFormat = option(w.format, 2);
  c.keepFiles = w.keepFiles->text().toStdString();
}

// Runs on every tick, so it must not touch the settings: refilling them would overwrite what the
// user is typing.
void ExportServiceEditor::showTest() {
  if (!widget_) return;
  const auto& c = form_.Controls();
  widget_->trigger->setEnabled(c.triggerEnabled);
  setOption(widget_->state, 2, c.state);
  widget_->result->setText(QString::fromStdString(c.result));
}

}  // namespace workbench::automation

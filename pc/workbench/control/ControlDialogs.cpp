/*
 * Builds three modal dialogs: one to choose resets, one to request column reconditioning and one
 * to test inputs and outputs. The first two live only for the length of a `Run` call, which
 * returns the choice or nothing. The test dialog is instead held by an editor in the table of
 * child windows, and `RunIoTestDialog` loads it, runs it and unloads it. Its work is done by
 * `IoTest`; the dialog passes on clicks and shows the results. Reading inputs takes two steps, the
 * request in `read` and the display in `NotifyDigitalInputsRead`.
 */
#include "ControlDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace workbench::control {

namespace {

// A fixed dialog frame without minimise and maximise boxes.
void fixedDialog(QDialog& d, const std::string& caption) {
  // `setWindowFlags` replaces the whole set of flags, so only the title and the close button named
  // here are asked for. It also hides a widget that is already visible, so this belongs in the
  // constructor, before the dialog is shown.
  d.setWindowTitle(QString::fromStdString(caption));
  d.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  d.setModal(true);
}

QLabel* boldLabel(const char* text) {
  auto* l = new QLabel(text);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QFrame* line() {
  auto* l = new QFrame;
  l->setFrameShape(QFrame::HLine);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

QComboBox* blueList(const std::vector<std::string>& lines) {
  auto* c = new QComboBox;
  for (const std::string& s : lines) c->addItem(QString::fromStdString(s));
  c->setStyleSheet("color: blue");
  c->setCurrentIndex(0);
  return c;
}

// The dialog's frame with the Close button at its top right, outside it; the button.
QPushButton* besideFrame(QDialog& d, QWidget* frame) {
  auto* close = new QPushButton("Close");
  auto* side = new QVBoxLayout;
  side->addWidget(close);
  side->addStretch();
  // Constructing the layout on the dialog installs it there and makes the dialog the parent of the
  // frame and the button, which were created without one. A widget takes only one layout, so this
  // can be called once per dialog.
  auto* all = new QHBoxLayout(&d);
  all->addWidget(frame);
  all->addLayout(side);
  return close;
}

}  // namespace

IoServiceDialog::IoServiceDialog(QWidget* owner, const std::string& caption) : QDialog(owner) {
  fixedDialog(*this, caption);
  auto* frame = new QGroupBox;
  auto* column = new QVBoxLayout(frame);
  // The order of the captions gives the result of `Ticked` its meaning: element 0 is the timed
  // relays and element 3 the latched inputs. Reordering them changes what callers receive.
  const char* captions[] = {"Reset Timed Relays", "Reset Alarm Relays", "Reset Analog Outputs",
                            "Reset Latched Digital Inputs"};
  for (std::size_t i = 0; i < boxes.size(); ++i) column->addWidget(boxes[i] = new QCheckBox(captions[i]));
  auto* ok = new QPushButton("OK");
  auto* cancel = new QPushButton("Cancel");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* all = new QHBoxLayout(this);
  all->addWidget(frame);
  all->addLayout(buttons);
}

std::array<bool, 4> IoServiceDialog::Ticked() const {
  std::array<bool, 4> out{};
  for (std::size_t i = 0; i < boxes.size(); ++i) out[i] = boxes[i]->isChecked();
  return out;
}

std::optional<std::array<bool, 4>> RunIoServiceDialog(QWidget* owner, const std::string& caption, CAppStatusGUI* gui) {
  IoServiceDialog d(owner, caption);
  // The record of open windows knows the dialog while it is loaded.
  if (gui) gui->Show().Set(FormKind::IOService, true);
  // `exec` returns once the dialog is closed. The record is cleared before the answer is looked
  // at, so cancelling clears it too, and the boxes can still be read afterwards because the dialog
  // object lives until the function returns.
  const bool accepted = d.exec() == QDialog::Accepted;
  if (gui) gui->Show().Set(FormKind::IOService, false);
  if (!accepted) return std::nullopt;
  return d.Ticked();
}

ReconditioningDialog::ReconditioningDialog(QWidget* owner, const std::array<bool, 4>& used, MessagePort& messages)
    : QDialog(owner), messages_(messages) {
  fixedDialog(*this, "Column Reconditioning");
  auto* frame = new QGroupBox;
  auto* column = new QVBoxLayout(frame);
  column->addWidget(new QLabel("Select channels to recondition:"));
  // Index 0 is shown as "Channel 1". Channels not marked in `used` stay listed but cannot be
  // ticked.
  for (std::size_t i = 0; i < channels.size(); ++i) {
    channels[i] = new QCheckBox(QString("Channel %1").arg(i + 1));
    channels[i]->setEnabled(used[i]);
    column->addWidget(channels[i]);
  }
  column->addWidget(new QLabel("Recondition time [hours]:"));
  column->addWidget(hours = new QLineEdit("1"));
  start = new QPushButton("Start column reconditioning");
  QFont bold = start->font();
  bold.setBold(true);
  start->setFont(bold);
  column->addWidget(start);
  close = besideFrame(*this, frame);
  connect(start, &QPushButton::clicked, this, [this] { startClicked(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void ReconditioningDialog::startClicked() {
  std::array<bool, 4> chosen{};
  // A disabled box never counts as chosen, whatever its tick says.
  for (std::size_t i = 0; i < channels.size(); ++i) chosen[i] = channels[i]->isEnabled() && channels[i]->isChecked();
  const ReconditionRequest r = ReconditionSetting(chosen, hours->text().toStdString());
  if (!r.setting) {
    // Said and kept open, rather than closed without a request.
    messages_.show(r.refusal, MsgButtons::OK, MsgIcon::Exclamation, "Column Reconditioning");
    return;
  }
  // Kept before `accept` ends the dialog, because `RunReconditioningDialog` reads the setting
  // after `exec` has returned. The Close button goes through `reject` and never gets here.
  setting_ = r.setting;
  accept();
}

std::optional<std::int32_t> RunReconditioningDialog(QWidget* owner, const std::array<bool, 4>& used,
                                                    MessagePort& messages) {
  ReconditioningDialog d(owner, used, messages);
  d.exec();
  if (!d.ok()) return std::nullopt;
  return d.setting();
}

IoTestDialog::IoTestDialog(QWidget* owner, IoTest::Parts parts) : QDialog(owner), test_(std::move(parts)) {
  fixedDialog(*this, "Dialog Caption");
  auto* frame = new QGroupBox;
  auto* grid = new QGridLayout(frame);
  // The counter moves on with the last widget of each grid row. The alarm relays take row 0, their
  // separator row 1, the timed relays row 2, and so on to the input list in row 9. A new widget
  // has to go before the `row++` of its own row.
  int row = 0;
  grid->addWidget(boldLabel("Alarm Relays:"), row, 0);
  grid->addWidget(alarmRelays = blueList(test_.AlarmRelays()), row, 1);
  grid->addWidget(alarmState = new QCheckBox("State"), row++, 2);
  grid->addWidget(line(), row++, 0, 1, 3);
  grid->addWidget(boldLabel("Timed Relays:"), row, 0);
  grid->addWidget(timedRelays = blueList(test_.TimedRelays()), row, 1);
  grid->addWidget(timedState = new QCheckBox("State"), row++, 2);
  grid->addWidget(line(), row++, 0, 1, 3);
  grid->addWidget(boldLabel("Analog Output:"), row, 0);
  grid->addWidget(analogOutputs = blueList(test_.AnalogOutputs()), row++, 1);
  grid->addWidget(new QLabel("Perc. (0-100%):"), row, 0);
  grid->addWidget(percentage = new QLineEdit("0"), row, 1);
  grid->addWidget(update = new QPushButton("Update"), row++, 2);
  grid->addWidget(line(), row++, 0, 1, 3);
  grid->addWidget(boldLabel("Digital Inputs:"), row, 0);
  grid->addWidget(readStates = new QPushButton("Read states of all configured digital Inputs"), row++, 1, 1, 2);
  grid->addWidget(readFlanks = new QPushButton("Read negative flank of all configured digital Inputs"), row++, 1, 1, 2);
  grid->addWidget(inputs = new QListWidget, row++, 1, 1, 2);
  close = besideFrame(*this, frame);
  // Asked once, while the dialog is being built; nothing here updates the buttons later.
  readStates->setEnabled(test_.ReadEnabled());
  readFlanks->setEnabled(test_.ReadEnabled());
  inputs->setVisible(false);
  connect(alarmState, &QCheckBox::clicked, this,
          [this] { relayClicked(IoTest::kAlarmRelay, alarmRelays, alarmState); });
  connect(timedState, &QCheckBox::clicked, this,
          [this] { relayClicked(IoTest::kTimedRelay, timedRelays, timedState); });
  // The text returned by `SetAnalogOutput` replaces what was typed, so the field shows the value
  // that the call settled on.
  connect(update, &QPushButton::clicked, this, [this] {
    percentage->setText(QString::fromStdString(test_.SetAnalogOutput(analogOutputs->currentText().toStdString(),
                                                                     percentage->text().toStdString())));
  });
  connect(readStates, &QPushButton::clicked, this, [this] { read(false); });
  connect(readFlanks, &QPushButton::clicked, this, [this] { read(true); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Runs after the click has already flipped the box, so `on` is the state being requested. If the
// box was off and the request is turned down, `on` is true and the box goes back to off. Without a
// relay chosen, meaning a line number of 0 or less, the box stays as clicked.
void IoTestDialog::relayClicked(std::int32_t kind, QComboBox* list, QCheckBox* box) {
  const bool on = box->isChecked();
  const bool chosen = LineNumber(list->currentText().toStdString()) > 0;
  // A request declined or refused leaves the box at the state requested last.
  if (!test_.SwitchRelay(kind, list->currentText().toStdString(), on) && chosen) {
    const QSignalBlocker quiet(box);
    box->setChecked(!on);
  }
}

// Only makes the request. The list is shown or hidden at once as `IoTest` decides, while its lines
// are filled in by `NotifyDigitalInputsRead`.
void IoTestDialog::read(bool negated) {
  test_.ReadInputs(negated);
  inputs->setVisible(test_.InputsVisible());
}

void IoTestDialog::NotifyDigitalInputsRead(bool negated, std::int32_t result) {
  // The result has to reach `test_` first, since the lines and the visibility are taken from it
  // afterwards. Clearing the list keeps lines of an earlier reading from staying in front of the
  // new ones.
  test_.InputsRead(negated, result);
  inputs->clear();
  for (const std::string& s : test_.InputLines()) inputs->addItem(QString::fromStdString(s));
  inputs->setCurrentRow(0);
  inputs->setVisible(test_.InputsVisible());
}

// The editor owns the dialog, although `owner` is its Qt parent as well. Deleted by the editor,
// the dialog removes itself from the parent, so the editor has to go before `owner` does.
IoTestEditor::IoTestEditor(QWidget* owner, IoTest::Parts parts)
    : EditorWindow(FormKind::IOTest), dialog_(std::make_unique<IoTestDialog>(owner, std::move(parts))) {}

WindowTable IoTestDialogKinds(QWidget* owner, IoTest::Parts parts) {
  // The function keeps its own copy of `parts` and hands a copy to each editor, so the window can
  // be opened again after it has been unloaded.
  return {{FormKind::IOTest, "dlgIOTest", "Test I/O", 0, 0,
           [owner, parts](const WindowKind&) { return std::make_shared<IoTestEditor>(owner, parts); }}};
}

void RunIoTestDialog(ChildWindows& windows, const std::string& caption) {
  EditorWindow& w = windows.Load(FormKind::IOTest);
  if (auto* io = dynamic_cast<IoTestEditor*>(&w)) {
    io->dialog().setWindowTitle(QString::fromStdString(caption));
    // `exec` runs its own event loop, so events are still handled while this call waits. The
    // unloading below happens whether or not the loaded window was an `IoTestEditor`.
    io->dialog().exec();
  }
  windows.Unload(FormKind::IOTest);
}

}  // namespace workbench::control

/*
 * Shows the wizard's choices as option buttons and check boxes in a modal dialog. The presenter's
 * choices are the shared state: showValues copies them into the controls, readValues copies the
 * controls back. A click on OK or on the two-masters box reads the controls first, so the
 * presenter's rules work on what the user sees. RunModbusWizard owns presenter and view for one
 * display and returns the presenter's bOK.
 */
#include "ModbusWizardView.h"

#include "DialogSections.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace workbench::modbus {

using workbench::named;

ModbusWizardView::ModbusWizardView(ModbusWizardPresenter& dialog, QWidget* owner) : QDialog(owner), d_(dialog) {
  const workbench::WizardShell shell = workbench::MakeWizardShell(*this, "dlgModbusWizard", tr(kWizardCaption));
  QFrame* frame = shell.frame;
  QVBoxLayout* column = shell.column;
  // Each choice in a borderless frame of its own, its buttons left to right.
  auto options = [&](std::initializer_list<std::pair<const char*, const char*>> buttons, QRadioButton** out) {
    auto* box = new QWidget(frame);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 0, 0);
    auto* group = new QButtonGroup(box);
    // The position in the list is both the index in `out` and the button's group id, so the order
    // must match the values in WizardChoices: "optDaniel" stands second and is protocol 1.
    int i = 0;
    for (const auto& [name, caption] : buttons) {
      out[i] = named(new QRadioButton(tr(caption), box), name);
      group->addButton(out[i], i);
      row->addWidget(out[i]);
      ++i;
    }
    row->addStretch();
    column->addWidget(box);
  };
  auto check = [&](const char* name, const char* caption) {
    auto* box = named(new QCheckBox(tr(caption), frame), name);
    box->setContentsMargins(12, 0, 0, 0);
    column->addWidget(box);
    return box;
  };

  column->addWidget(workbench::GreySection("Protocol", frame));
  options({{"chkModicon", "MODICON"}, {"optDaniel", "FERRIMONT / DANIEL / ENRON / OMNI"}}, protocol_);
  column->addWidget(workbench::GreySection("Register types", frame));
  options({{"optHoldingReg", "Holding Registers"}, {"optInputReg", "Input Registers"}}, registerKind_);
  column->addWidget(workbench::GreySection("Coil types", frame));
  options({{"optCoilStatus", "Coil Status"}, {"optInputStatus", "Input Status"}, {"optNoCoils", "Don't use coils"}},
          coilKind_);
  coilKind_[2]->setToolTip(tr("Registers will be used instead"));
  column->addWidget(workbench::GreySection("Data read out", frame));
  config_ = check("chkConfig", "Configuration settings");
  instStatus_ = check("chkInstStatus", "Instrument Status");
  estd_ = check("chkESTD", "Component ESTD concentrations");
  norm_ = check("chkNorm", "Component Normalized concentrations");
  chromatogram_ = check("chkChromatogram", "Chromatogram");
  column->addWidget(workbench::GreySection("Remote Control", frame));
  remoteControl_ = check("chkRemoteControl", "Remote Control Options (start, stop automation, etc.)");
  remoteMethod_ = check("chkRemoteMethod", "Remote Method Control (temperature, pressure setup, etc.)");
  column->addWidget(workbench::GreySection("Synchronisation analysis data with Modbus master", frame));
  twoMasters_ = check("chkTwoMasters", "Exactly two clients (redundant modbus masters)");
  options({{"optResetOnRead", "\"New analysis data available\" register automatically reset on read out"},
           {"optNoResetOnRead", "Client resets data \"new data available\" register"}},
          reset_);
  column->addStretch();

  QPushButton* ok = shell.ok;
  QPushButton* cancel = shell.cancel;

  QObject::connect(twoMasters_, &QCheckBox::clicked, this, [this](bool on) {
    // Read before the rule runs, since showValues rewrites the controls and would otherwise put
    // back old values for choices changed since the last read.
    readValues();
    d_.TwoMastersClicked(on);
    showValues();
  });
  QObject::connect(ok, &QPushButton::clicked, this, [this] {
    readValues();
    d_.Ok();
    accept();  // closed after a refused check too
  });
  QObject::connect(cancel, &QPushButton::clicked, this, [this] {
    d_.Cancel();
    reject();
  });
  // Escape and the window's close button also end in rejected, without a click on the cancel
  // button. After that button Cancel runs twice, which only sets bOK to false again.
  QObject::connect(this, &QDialog::rejected, this, [this] { d_.Cancel(); });
  showValues();
  setFixedSize(sizeHint());
}

void ModbusWizardView::showValues() {
  const WizardChoices& c = d_.Choices();
  // Checking one button of an exclusive group unchecks the others, so setting the chosen one is
  // enough.
  protocol_[c.protocol]->setChecked(true);
  registerKind_[c.registerKind]->setChecked(true);
  coilKind_[c.coilKind]->setChecked(true);
  reset_[c.reset]->setChecked(true);
  // Greyed while two masters are chosen, as that choice fixes the reset on read.
  reset_[1]->setEnabled(c.noResetEnabled);
  // Silences the box's signals, such as toggled, until the function returns.
  const QSignalBlocker block(twoMasters_);
  config_->setChecked(c.config);
  instStatus_->setChecked(c.instStatus);
  estd_->setChecked(c.estd);
  norm_->setChecked(c.norm);
  chromatogram_->setChecked(c.chromatogram);
  remoteControl_->setChecked(c.remoteControl);
  remoteMethod_->setChecked(c.remoteMethod);
  twoMasters_->setChecked(c.twoMasters);
}

void ModbusWizardView::readValues() {
  WizardChoices& c = d_.Choices();
  c.protocol = protocol_[1]->isChecked() ? 1 : 0;
  c.registerKind = registerKind_[1]->isChecked() ? 1 : 0;
  // Anything but the first two buttons counts as 2, so "Don't use coils" is the fallback.
  c.coilKind = coilKind_[0]->isChecked() ? 0 : coilKind_[1]->isChecked() ? 1 : 2;
  c.reset = reset_[1]->isChecked() ? 1 : 0;
  c.config = config_->isChecked();
  c.instStatus = instStatus_->isChecked();
  c.estd = estd_->isChecked();
  c.norm = norm_->isChecked();
  c.chromatogram = chromatogram_->isChecked();
  c.remoteControl = remoteControl_->isChecked();
  c.remoteMethod = remoteMethod_->isChecked();
  c.twoMasters = twoMasters_->isChecked();
}

bool RunModbusWizard(IInstrument& root, workbench::MessagePort& messages, QWidget* owner,
                     const std::function<void()>& onLoad) {
  if (onLoad) onLoad();
  // The view keeps a reference to the presenter, so the presenter is declared first and destroyed
  // last.
  ModbusWizardPresenter dialog(root, messages);
  ModbusWizardView view(dialog, owner);
  // The result of exec is ignored: OK accepts the dialog even after a refused check, and only bOK
  // tells whether the table was generated.
  view.exec();
  return dialog.bOK;
}

}  // namespace workbench::modbus

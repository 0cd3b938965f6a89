/*
 * Builds the wizard's radio buttons and check boxes from the values held by the presenter, and
 * copies the controls back into it when OK is clicked. The presenter is the shared state:
 * RunAppWizard creates it, sets the owner's choices, and then constructs the view, which reads it
 * once while building. Nothing flows back while the user clicks around; readValues does that in
 * one go before the presenter applies the choices. Each radio button is kept with its code, so
 * captions and positions play no part in reading the selection.
 */
#include "AppWizardDialog.h"

#include "DialogSections.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workbench::gasquality {

namespace {

// An energy-meter option's caption: erase, skip or the template's.
const char* EnergyCaption(std::int16_t code) {
  // Codes 0 and 1 have no template, so the lookup gives nullptr and the second line decides.
  // Another code without a template would also be captioned "Skip".
  if (const EnergyMeterTemplate* t = EnergyMeterTemplateOf(code)) return t->caption;
  return code == AppWizardChoices::kErase ? "Erase" : "Skip";
}

}  // namespace

// The presenter is held by reference and must outlive the dialog.
AppWizardDialog::AppWizardDialog(AppWizardPresenter& dialog, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      d_(dialog) {
  setObjectName(QStringLiteral("dlgAppWizard"));
  setWindowTitle(tr(AppWizardPresenter::kCaption));

  auto* column = new QVBoxLayout;
  // One row of options in a group, each starting from the value the dialog holds.
  auto options = [&](QLayout* into, QButtonGroup* group, std::vector<Option>& out, std::int16_t selected,
                     std::initializer_list<std::pair<std::int16_t, const char*>> buttons) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 0, 0);
    for (const auto& [code, caption] : buttons) {
      auto* b = new QRadioButton(tr(caption), box);
      // The button joins its group before it is checked, so the group's exclusive rule already
      // covers it. If the held value matches none of the codes, the group starts with nothing
      // checked.
      group->addButton(b);
      b->setChecked(code == selected);
      row->addWidget(b);
      out.push_back({b, code});
    }
    row->addStretch();
    into->addWidget(box);
  };
  auto group = [this] { return new QButtonGroup(this); };
  auto framed = [&](const char* caption) {
    auto* frame = new QLabel(tr(caption), this);
    frame->setContentsMargins(12, 0, 0, 0);
    column->addWidget(frame);
  };
  auto check = [&](const char* name, const char* caption, bool on) {
    auto* box = new QCheckBox(tr(caption), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
  };

  column->addWidget(workbench::GreySection("Normalization peak amounts", this));
  options(column, group(), norm_, d_.norm,
          {{0, "Erase"}, {1, "Skip"}, {2, "Generate Normalization Table from Method - Peaktable"}});

  column->addWidget(workbench::GreySection("Energy Meter", this));
  // One group spans all rows. Qt makes radio buttons exclude each other by default only among
  // siblings, and each row has a parent of its own, so without the group one button per row could
  // be checked.
  auto* em = group();
  for (const auto& codes : d_.EnergyMeterRows()) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 0, 0);
    for (std::int16_t code : codes) {
      auto* b = new QRadioButton(tr(EnergyCaption(code)), box);
      b->setMinimumWidth(90);
      em->addButton(b);
      b->setChecked(code == d_.energyMeter);
      row->addWidget(b);
      energyMeter_.push_back({b, code});
    }
    row->addStretch();
    column->addWidget(box);
  }

  const std::initializer_list<std::pair<std::int16_t, const char*>> amounts = {
      {0, "Erase"}, {1, "Skip"}, {2, "ESTD amounts"}, {3, "Normalized amounts"}};
  column->addWidget(workbench::GreySection("Verification runs", this));
  framed("Check Verification runs on:");
  options(column, group(), verification_, d_.verification, amounts);
  column->addWidget(workbench::GreySection("Alarmings", this));
  framed("Alarming checks on:");
  options(column, group(), alarms_, d_.alarms, amounts);
  column->addWidget(workbench::GreySection("Analog Outputs", this));
  framed("Analog Output (4-20 mA) ");
  options(column, group(), analogOutputs_, d_.analogOutputs, amounts);

  column->addWidget(workbench::GreySection("Timed Relays", this));
  framed("Timed Relays on event:");
  {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    // The options lambda indents its own box by 12, which is why the surrounding row has margins
    // of 0; the radio buttons thus line up with those of the other sections.
    row->setContentsMargins(0, 0, 0, 0);
    options(row, group(), timedRelays_, d_.timedRelays, {{0, "Erase"}, {1, "Skip"}});
    streamSelection_ = check("chkTimedRelays0", "Stream Selection", d_.streamSelection);
    injection_ = check("chkTimedRelays1", "Injection", d_.injection);
    row->addWidget(streamSelection_);
    row->addWidget(injection_);
    row->addStretch();
    column->addWidget(box);
  }

  column->addWidget(workbench::GreySection("Digital Inputs", this));
  {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 0, 0);
    remoteCal_ = check("chkRemoteCal", "Remote Priority Run request: Run Calibration Table", d_.remoteCalibration);
    remoteVerf_ = check("chkRemoteVerf", "Remote Priority Run request: Run Verification Table", d_.remoteVerification);
    remoteSeqLine_ = check("chkRemoteSeqLine", "Remote single sequence line execution request", d_.remoteSeqLine);
    extDevice_ = check("chkExtDevice", "Acquire status (true / false signal)  of external device", d_.externalDevice);
    grid->addWidget(remoteCal_, 0, 0);
    grid->addWidget(remoteVerf_, 1, 0);
    grid->addWidget(remoteSeqLine_, 0, 1);
    grid->addWidget(extDevice_, 1, 1);
    column->addLayout(grid);
  }

  column->addWidget(workbench::GreySection("User Interface (LCD)", this));
  options(column, group(), localDisplay_, d_.localDisplay,
          {{0, "Erase"}, {1, "Skip"}, {2, "Generate default User Interface table out of method setup"}});
  column->addStretch();

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(column, 1);
  layout->addLayout(buttons);

  // The order matters: the controls are read first, since Ok applies what the presenter holds, and
  // accept comes last, so the choices are applied and bOK is set before exec returns.
  QObject::connect(ok, &QPushButton::clicked, this, [this] {
    readValues();
    d_.Ok();
    accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // Connected to rejected rather than to the button, so that Escape and the close box, which Qt
  // also routes through reject, reach Cancel too.
  QObject::connect(this, &QDialog::rejected, this, [this] { d_.Cancel(); });
  // Taken last, as the size hint counts just the widgets already in the layout.
  setFixedSize(sizeHint());
}

void AppWizardDialog::readValues() {
  // Gives the code of the checked button, for example 3 for "Normalized amounts". With nothing
  // checked the presenter's value stays: were energyMeter 6 while the GOST option is hidden, it
  // would remain 6.
  auto selected = [](const std::vector<Option>& group, std::int16_t current) {
    for (const Option& o : group)
      if (o.button->isChecked()) return o.code;
    return current;
  };
  d_.norm = selected(norm_, d_.norm);
  d_.energyMeter = selected(energyMeter_, d_.energyMeter);
  d_.verification = selected(verification_, d_.verification);
  d_.alarms = selected(alarms_, d_.alarms);
  d_.analogOutputs = selected(analogOutputs_, d_.analogOutputs);
  d_.timedRelays = selected(timedRelays_, d_.timedRelays);
  d_.localDisplay = selected(localDisplay_, d_.localDisplay);
  d_.streamSelection = streamSelection_->isChecked();
  d_.injection = injection_->isChecked();
  d_.remoteCalibration = remoteCal_->isChecked();
  d_.remoteVerification = remoteVerf_->isChecked();
  d_.remoteSeqLine = remoteSeqLine_->isChecked();
  d_.externalDevice = extDevice_->isChecked();
}

bool RunAppWizard(AppWizard& wizard, const std::string& registryOwner, QWidget* parent,
                  const std::function<void()>& onLoad) {
  if (onLoad) onLoad();
  AppWizardPresenter dialog(wizard);
  // Must come before the view is built, because its constructor asks for the energy-meter rows;
  // set afterwards, the GOST option would be missing.
  dialog.SetOwnerChoices(registryOwner);
  AppWizardDialog view(dialog, parent);
  view.exec();
  return dialog.bOK;
}

}  // namespace workbench::gasquality

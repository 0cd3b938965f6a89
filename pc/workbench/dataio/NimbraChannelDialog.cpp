/*
 * Asks for one of four channels and a multiplication factor, for import or export. The radio
 * buttons keep channel_ current as they are toggled, whereas the factor is parsed only on OK.
 * SetImportExportText prepares the dialog for a direction and resets the channel, so it belongs
 * before each showing.
 */
#include "NimbraChannelDialog.h"

#include "ForeignFormats.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workbench::dataio {

NimbraChannelDialog::NimbraChannelDialog(workbench::MessagePort& messages, std::function<vocabulary::NumberStyle()> style,
                                         QWidget* parent)
    : QDialog(parent), messages_(messages), style_(std::move(style)) {
  setWindowTitle("Select Channel Nimbra Data");
  explanation_ = new QLabel;
  auto* frame = new QGroupBox("Select channel");
  auto* channels = new QVBoxLayout(frame);
  for (int c = 1; c <= 4; ++c) {
    auto* option = new QRadioButton(QString("Channel %1").arg(c));
    options_[static_cast<std::size_t>(c - 1)] = option;
    channels->addWidget(option);
    // A change of choice fires toggled twice, for the button going off and the one going on; only
    // the latter may set the channel.
    connect(option, &QRadioButton::toggled, this, [this, c](bool on) {
      if (on) channel_ = c;
    });
  }
  options_[0]->setChecked(true);
  factorBox_ = new QLineEdit("1");
  auto* factorRow = new QHBoxLayout;
  factorRow->addWidget(new QLabel("Mutliplcity factor"));
  factorRow->addWidget(factorBox_);
  ok_ = new QPushButton("OK");
  cancel_ = new QPushButton("Cancel");
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation_);
  layout->addWidget(frame);
  layout->addLayout(factorRow);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { accepted(); });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // Channel 0 marks the cancelled dialog, as the options give 1 to 4.
    channel_ = 0;
    reject();
  });
  SetImportExportText(true);
}

void NimbraChannelDialog::SetImportExportText(bool bImport) {
  options_[0]->setChecked(true);
  // Set directly because setChecked emits nothing when the first option is already checked, as
  // after a Cancel that left channel_ at 0.
  channel_ = 1;
  explanation_->setText(bImport ? "Nimbra textfiles only contains\ndata of 1 channel.\n"
                                  "You need to select for which channel the imported data used ."
                                : "Nimbra textfiles can only contains\ndata of 1 channel.\n"
                                  "You need to select from which channel the data is exported.");
  factorBox_->setEnabled(bImport);
}

void NimbraChannelDialog::accepted() {
  const FactorAnswer answer = ReadMultiplyFactor(factorBox_->text().toStdString(), style_ ? style_() : vocabulary::NumberStyle{});
  if (answer.kind == FactorAnswer::Refused) {
    messages_.show(kFactorRefused, workbench::MsgButtons::OK, workbench::MsgIcon::None, "");
    return;
  }
  // Text that is no number keeps the previous factor and still closes the dialog; only a refused
  // factor holds it open.
  if (answer.kind == FactorAnswer::Accepted) factor_ = answer.factor;
  accept();
}

}  // namespace workbench::dataio

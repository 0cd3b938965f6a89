#pragma once
// dlgNimbraTextFile, "Select Channel Nimbra Data": which channel a one-channel text file is read
// into or written from, and, for an import, the factor its values are multiplied by.
#include "DocumentPorts.h"
#include "ExportCells.h"
#include "MessagePort.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace workbench::dataio {

class NimbraChannelDialog : public QDialog, public workbench::NimbraTextFilePort {
 public:
  NimbraChannelDialog(workbench::MessagePort& messages, std::function<vocabulary::NumberStyle()> style, QWidget* parent = nullptr);

  void SetImportExportText(bool bImport) override;
  void ShowModal() override { exec(); }
  std::int32_t ChannelSelected() const override { return channel_; }
  std::int32_t MultiplyFactor() const override { return factor_; }
  void Unload() override { hide(); }

  // For tests and pictures.
  QRadioButton* ChannelOption(int channel) const { return options_[static_cast<std::size_t>(channel - 1)]; }
  QLineEdit* FactorBox() const { return factorBox_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* Explanation() const { return explanation_; }

 private:
  void accepted();

  workbench::MessagePort& messages_;
  std::function<vocabulary::NumberStyle()> style_;
  std::array<QRadioButton*, 4> options_{};
  QLabel* explanation_ = nullptr;
  QLineEdit* factorBox_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::int32_t channel_ = 1;
  std::int32_t factor_ = 0;
};

}  // namespace workbench::dataio

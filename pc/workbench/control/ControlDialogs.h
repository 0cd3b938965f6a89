#pragma once
// The instrument commands' dialogs on Qt: Reset I/O's service dialog, the column reconditioning
// dialog and the I/O test dialog (a window of kind IOTest while it is shown, so that the reaction
// to a digital-input read finds it).
#include "ChildWindows.h"
#include "IoTest.h"
#include "MessagePort.h"
#include "WindowRegistry.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace workbench::control {

class IoServiceDialog : public QDialog {
 public:
  IoServiceDialog(QWidget* owner, const std::string& caption);
  std::array<bool, 4> Ticked() const;
  std::array<QCheckBox*, 4> boxes{};
};

// Shown modally: the ticked boxes after OK, nothing after Cancel. While it is shown its flag in
// `gui`'s record of open windows is set.
std::optional<std::array<bool, 4>> RunIoServiceDialog(QWidget* owner, const std::string& caption,
                                                      CAppStatusGUI* gui = nullptr);

class ReconditioningDialog : public QDialog {
 public:
  // `used`: the channels in use; the others cannot be chosen.
  ReconditioningDialog(QWidget* owner, const std::array<bool, 4>& used, MessagePort& messages);
  // m_OK and m_RecondSetting.
  bool ok() const { return setting_.has_value(); }
  std::int32_t setting() const { return setting_.value_or(0); }

  std::array<QCheckBox*, 4> channels{};
  QLineEdit* hours = nullptr;
  QPushButton* start = nullptr;
  QPushButton* close = nullptr;

 private:
  void startClicked();
  MessagePort& messages_;
  std::optional<std::int32_t> setting_;
};

// Shown modally: mask + 256 x hours when a valid request was made.
std::optional<std::int32_t> RunReconditioningDialog(QWidget* owner, const std::array<bool, 4>& used,
                                                    MessagePort& messages);

class IoTestDialog : public QDialog {
 public:
  IoTestDialog(QWidget* owner, IoTest::Parts parts);
  void NotifyDigitalInputsRead(bool negated, std::int32_t result);
  IoTest& logic() { return test_; }

  QComboBox* alarmRelays = nullptr;
  QCheckBox* alarmState = nullptr;
  QComboBox* timedRelays = nullptr;
  QCheckBox* timedState = nullptr;
  QComboBox* analogOutputs = nullptr;
  QLineEdit* percentage = nullptr;
  QPushButton* update = nullptr;
  QPushButton* readStates = nullptr;
  QPushButton* readFlanks = nullptr;
  QListWidget* inputs = nullptr;
  QPushButton* close = nullptr;

 private:
  void relayClicked(std::int32_t kind, QComboBox* list, QCheckBox* box);
  void read(bool negated);
  IoTest test_;
};

// The dialog as the registry holds it (kind IOTest) while the opener shows it.
class IoTestEditor : public EditorWindow {
 public:
  IoTestEditor(QWidget* owner, IoTest::Parts parts);
  IoTestDialog& dialog() { return *dialog_; }
  void NotifyDigitalInputsRead(bool negated, std::int32_t result) override {
    dialog_->NotifyDigitalInputsRead(negated, result);
  }

 private:
  std::unique_ptr<IoTestDialog> dialog_;
};

// The I/O test dialog's kind (a dialog owned by `owner`, not in the MDI area).
WindowTable IoTestDialogKinds(QWidget* owner, IoTest::Parts parts);

// Test I/O: the dialog loaded through the registry, captioned, shown modally, unloaded.
void RunIoTestDialog(ChildWindows& windows, const std::string& caption);

}  // namespace workbench::control

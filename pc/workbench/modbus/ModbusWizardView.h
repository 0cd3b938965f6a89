#pragma once
// The Modbus setup wizard dialog on Qt: a fixed dialog over a ModbusWizardPresenter, OK and Cancel at the
// top right, the choices in one frame under grey section labels. Every click goes to the dialog's
// values; OK and Cancel end the modal display.
#include "ModbusWizard.h"
#include "WizardServices.h"

#include <QDialog>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QRadioButton;

namespace workbench::modbus {

class ModbusWizardView : public QDialog {
 public:
  ModbusWizardView(ModbusWizardPresenter& dialog, QWidget* owner);

 private:
  // The dialog's values into the controls (the choices may have been set before the display).
  void showValues();
  void readValues();

  ModbusWizardPresenter& d_;
  QRadioButton* protocol_[2]{};
  QRadioButton* registerKind_[2]{};
  QRadioButton* coilKind_[3]{};
  QRadioButton* reset_[2]{};
  QCheckBox* config_ = nullptr;
  QCheckBox* instStatus_ = nullptr;
  QCheckBox* estd_ = nullptr;
  QCheckBox* norm_ = nullptr;
  QCheckBox* chromatogram_ = nullptr;
  QCheckBox* remoteControl_ = nullptr;
  QCheckBox* remoteMethod_ = nullptr;
  QCheckBox* twoMasters_ = nullptr;
};

// File > Modbus > Wizard: `onLoad` (the help topic) as the dialog loads, the dialog shown modally over
// the owner; true when OK wrote a table.
bool RunModbusWizard(IInstrument& root, workbench::MessagePort& messages, QWidget* owner,
                     const std::function<void()>& onLoad);

// The frame's wizards with the Modbus wizard dialog built; every other call goes to the inner ones.
class WithModbusWizard : public workbench::ForwardingWizards {
 public:
  WithModbusWizard(workbench::WizardServices& inner, std::function<bool()> modbusWizard)
      : ForwardingWizards(inner), modbusWizard_(std::move(modbusWizard)) {}
  bool ModbusWizardDialog() override { return modbusWizard_(); }

 private:
  std::function<bool()> modbusWizard_;
};

}  // namespace workbench::modbus

#include "ModbusSetupWindow.h"

#include "GridLayout.h"
#include "QtWindowFrames.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace workbench::modbus {

namespace {

QLabel* boxedLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("0"), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  return label;
}

void check(QButtonGroup* group, int id) {
  if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

QLabel* greyLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::darkGray);
  label->setPalette(palette);
  return label;
}

}  // namespace

ModbusSetupWidget::ModbusSetupWidget(ModbusSetup& logic, QWidget* parent) : QWidget(parent), logic_(&logic) {
  setObjectName(QStringLiteral("frmModbusTable"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  layout->addWidget(tabs_);
  tabs_->addTab(buildSettings(), tr("Process Settings"));
  auto* registers = new QWidget(tabs_);
  auto* gridLayout = new QVBoxLayout(registers);
  view_ = std::make_unique<workbench::grid::GridView>(logic.Grid(), registers);
  gridLayout->addWidget(view_.get());
  // The catalogue's hundreds of entries drop down below the cell as a scrolled list, as a
  // drop-down list does, rather than over the whole screen.
  view_->SetEditorStyle([](QWidget* editor) {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
      list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
      list->setMaxVisibleItems(16);
    }
  });
  tabs_->addTab(registers, tr("Registers Setup"));
  tabs_->setCurrentIndex(1);
  logic.AttachTab(this);
}

ModbusSetupWidget::~ModbusSetupWidget() { Detach(); }

void ModbusSetupWidget::Detach() {
  if (!logic_) return;
  logic_->AttachTab(nullptr);
  view_.reset();
  logic_ = nullptr;
}

QButtonGroup* ModbusSetupWidget::options(QGroupBox* box, const char* name,
                                         const std::vector<std::pair<const char*, const char*>>& buttons) {
  auto* group = new QButtonGroup(box);
  auto* row = new QHBoxLayout(box);
  int id = 0;
  for (const auto& [caption, tip] : buttons) {
    auto* button = new QRadioButton(tr(caption), box);
    button->setObjectName(QString::fromLatin1(name) + QString::number(id));
    if (tip) button->setToolTip(tr(tip));
    group->addButton(button, id++);
    row->addWidget(button);
  }
  return group;
}

QWidget* ModbusSetupWidget::buildSettings() {
  auto* page = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(page);

  auto* protocol = new QGroupBox(tr("Protocol"), page);
  protocol_ = options(protocol, "optProtocol",
                      {{"MODICON", "Floating point values always use two holding register."},
                       {"FERRIMONT / DANIEL / ENRON / OMNI",
                        "Holding Registers from 7000 and up contains one floating point value per register"}});
  QObject::connect(protocol_, &QButtonGroup::idClicked, this, [this](int id) {
    if (logic_) logic_->ProtocolClicked(id);
  });
  layout->addWidget(protocol);

  auto* sync = new QGroupBox(tr("Synchronization with Modbus Master"), page);
  auto* syncRow = new QHBoxLayout(sync);
  syncRow->addWidget(new QLabel(tr("Reset-Time New Data Available flag [s]:"), sync));
  reset_ = new QLineEdit(QStringLiteral("60"), sync);
  reset_->setObjectName(QStringLiteral("txtDCSTimeOut"));
  reset_->setToolTip(tr("The 'Data Available flag' will be automatically reset by the instrument after the defined time"));
  syncRow->addWidget(reset_);
  layout->addWidget(sync);

  auto* comms = new QGroupBox(tr("Communication Settings"), page);
  auto* columns = new QHBoxLayout(comms);
  auto* left = new QVBoxLayout;
  left->addWidget(greyLabel(tr("Common settings:"), comms));
  auto* slaveRow = new QHBoxLayout;
  slaveRow->addWidget(new QLabel(tr("Slave Address:"), comms));
  slave_ = new QLineEdit(QStringLiteral("1"), comms);
  slave_->setObjectName(QStringLiteral("txtSlaveAddress"));
  slaveRow->addWidget(slave_);
  left->addLayout(slaveRow);
  auto* real = new QGroupBox(tr("Floating Point Type Conversion"), comms);
  realType_ = options(real, "optRealType",
                      {{"Normal", nullptr},
                       {"Reverse", "Swaps Byte1-Byte2 with Byte3-Byte4 in floating point format Byte1-Byte2-Byte3-Byte4"}});
  left->addWidget(real);
  frameInt32_ = new QGroupBox(tr("INT32 bit Type Conversion"), comms);
  frameInt32_->setObjectName(QStringLiteral("FrameInt32"));
  longType_ = options(frameInt32_, "optLongType",
                      {{"Normal", nullptr},
                       {"Reverse", "Swaps Byte1-Byte2 with Byte3-Byte4 in long integer format Byte1-Byte2-Byte3-Byte4"}});
  left->addWidget(frameInt32_);
  frameShift_ = new QGroupBox(tr("Shift Modbus Addresses"), comms);
  frameShift_->setObjectName(QStringLiteral("FrameShiftReg"));
  shift_ = options(frameShift_, "optShiftRegisters",
                   {{"No", nullptr},
                    {"1 up", "Executes a modbus master request on address+1"},
                    {"1 down", "Executes a modbus master request on address-1"}});
  left->addWidget(frameShift_);
  left->addStretch();
  columns->addLayout(left);

  auto* right = new QVBoxLayout;
  right->addWidget(greyLabel(tr("Serial communincation settings:"), comms));
  auto* labels = new QGridLayout;
  baud_ = boxedLabel("lblBaudrate", comms);
  portPrim_ = boxedLabel("lblComportPrim", comms);
  portSec_ = boxedLabel("lblComportSec", comms);
  labels->addWidget(new QLabel(tr("Port settings:"), comms), 0, 0);
  labels->addWidget(baud_, 0, 1);
  labels->addWidget(new QLabel(tr("Comport Primary:"), comms), 1, 0);
  labels->addWidget(portPrim_, 1, 1);
  labels->addWidget(new QLabel(tr("Comport Secondary:"), comms), 2, 0);
  labels->addWidget(portSec_, 2, 1);
  right->addLayout(labels);
  auto* mode = new QGroupBox(tr("Serial Transmission Mode"), comms);
  transMode_ = options(mode, "optTransMode", {{"RTU", nullptr}, {"ASCII", nullptr}});
  QObject::connect(transMode_, &QButtonGroup::idClicked, this, [this](int id) {
    if (logic_) logic_->TransModeClicked(id);
  });
  right->addWidget(mode);
  warning_ = new QLabel(comms);
  warning_->setObjectName(QStringLiteral("lblSetupWarning"));
  warning_->setAlignment(Qt::AlignCenter);
  warning_->setWordWrap(true);
  warning_->setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette red = warning_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  warning_->setPalette(red);
  right->addWidget(warning_);
  right->addStretch();
  columns->addLayout(right);
  layout->addWidget(comms);
  layout->addStretch();
  return page;
}

void ModbusSetupWidget::ShowSettings(const SettingsTab& tab) {
  slave_->setText(QString::fromStdString(tab.slaveAddress));
  reset_->setText(QString::fromStdString(tab.resetTime));
  check(protocol_, tab.protocol);
  check(realType_, tab.realType);
  check(longType_, tab.longType);
  check(shift_, tab.shiftRegisters);
  check(transMode_, tab.transMode);
  baud_->setText(QString::fromStdString(tab.baudrate));
  portPrim_->setText(QString::fromStdString(tab.comportPrimary));
  portSec_->setText(QString::fromStdString(tab.comportSecondary));
  warning_->setText(QString::fromStdString(tab.warning));
  warning_->setFrameStyle(tab.warningBoxed ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  frameInt32_->setVisible(tab.longAndShiftShown);
  frameShift_->setVisible(tab.longAndShiftShown);
}

void ModbusSetupWidget::ReadSettings(SettingsTab& tab) {
  tab.slaveAddress = slave_->text().toStdString();
  tab.resetTime = reset_->text().toStdString();
  tab.protocol = protocol_->checkedId();
  tab.realType = realType_->checkedId();
  tab.longType = longType_->checkedId();
  tab.shiftRegisters = shift_->checkedId();
  tab.transMode = transMode_->checkedId();
}

void ModbusSetupWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (logic_) logic_->Grid().Resized();
}

ModbusSetupEditor::ModbusSetupEditor(ModbusSetup::Places places, workbench::grid::ClipboardPort& clipboard, PopupPort popup,
                                     LineDialogPort& dialogs, std::function<void(const std::string&)> dialogLoaded)
    : GridEditor(FormKind::ModbusTable, clipboard, std::move(popup)),
      logic_([this, &places] {
        places.contextMenu = [this](const std::string& menu) { PopUp(menu); };
        return places;
      }()),
      lines_({logic_, dialogs, clipboard, std::move(dialogLoaded)}) {
  AttachGrid(logic_.Grid());
  widget_ = new ModbusSetupWidget(logic_);
  logic_.Load();
}

ModbusSetupEditor::~ModbusSetupEditor() {
  if (!widget_) return;
  widget_->Detach();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (!widget_->parent()) delete widget_.data();
}

bool ModbusSetupEditor::QueryUnload() {
  logic_.Unload();
  return true;
}

void ModbusSetupEditor::Show() { workbench::ShowInFrame(*this, widget_); }

}  // namespace workbench::modbus

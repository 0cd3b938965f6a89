#pragma once
// The Modbus setup window on Qt: the tab control with "Process Settings" (the slave's settings as
// option buttons, text boxes and read-only labels) and "Registers Setup" (the register grid through
// the grid core's table view). Every click and key goes to the window's logic (ModbusSetup).
#include "GridEditor.h"
#include "LineOperations.h"
#include "ModbusSetup.h"
#include "GridView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace workbench::modbus {

class ModbusSetupWidget : public QWidget, public SettingsTabPort {
 public:
  explicit ModbusSetupWidget(ModbusSetup& logic, QWidget* parent = nullptr);
  ~ModbusSetupWidget() override;

  void ShowSettings(const SettingsTab& tab) override;
  void ReadSettings(SettingsTab& tab) override;

  QTabWidget* Tabs() const { return tabs_; }
  workbench::grid::GridView& GridView() { return *view_; }
  // The window loses its logic before the logic goes.
  void Detach();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildSettings();
  QButtonGroup* options(QGroupBox* box, const char* name, const std::vector<std::pair<const char*, const char*>>& buttons);

  ModbusSetup* logic_;
  QTabWidget* tabs_ = nullptr;
  std::unique_ptr<workbench::grid::GridView> view_;
  QLineEdit* slave_ = nullptr;
  QLineEdit* reset_ = nullptr;
  QButtonGroup* protocol_ = nullptr;
  QButtonGroup* realType_ = nullptr;
  QButtonGroup* longType_ = nullptr;
  QButtonGroup* shift_ = nullptr;
  QButtonGroup* transMode_ = nullptr;
  QGroupBox* frameInt32_ = nullptr;
  QGroupBox* frameShift_ = nullptr;
  QLabel* baud_ = nullptr;
  QLabel* portPrim_ = nullptr;
  QLabel* portSec_ = nullptr;
  QLabel* warning_ = nullptr;
};

// frmModbusTable as the frame reaches it: loads as the window does (lists, fill, copy buffer), and
// writes back when it closes. The Edit menu's line operations are the window's own, with their
// option dialogs shown through `dialogs`.
class ModbusSetupEditor : public workbench::grid::GridEditor {
 public:
  ModbusSetupEditor(ModbusSetup::Places places, workbench::grid::ClipboardPort& clipboard, PopupPort popup,
                    LineDialogPort& dialogs, std::function<void(const std::string& form)> dialogLoaded = {});
  ~ModbusSetupEditor() override;

  ModbusSetup& logic() { return logic_; }
  ModbusSetupWidget* widget() const { return widget_; }

  void SetLUI() override { logic_.SetLUI(); }
  std::int32_t GetLUI() override { return logic_.GetLUI(); }
  // Closing is never refused: the open cell is committed and everything written back first.
  bool QueryUnload() override;
  void Show() override;

  void CopyLine() override { lines_.CopyLine(); }
  void PasteLine() override { lines_.PasteLine(); }
  void InsertLine() override { lines_.InsertLine(); }
  void DeleteLine() override { lines_.DeleteLine(); }
  void FillDown() override { lines_.FillDown(); }
  void CopyToClipboard() override { lines_.CopyToClipboard(); }

 private:
  ModbusSetup logic_;
  LineOperations lines_;
  QPointer<ModbusSetupWidget> widget_;
};

}  // namespace workbench::modbus

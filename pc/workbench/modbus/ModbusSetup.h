#pragma once
// The Modbus setup window's logic, without a display: the "Process Settings" tab as the values of
// its controls, and the "Registers Setup" grid as a descriptor of the grid core. SetLUI fills both
// from the open instrument's Modbus settings and register table, each cell the user leaves is
// stored into its register row, and GetLUI writes everything back, compacts the table and reports
// refused slave addresses and clashing register addresses.
#include "ComObject.h"
#include "GridDescriptor.h"
#include "GridPresenter.h"
#include "MessagePort.h"
#include "ModbusCatalogue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAppStatusGUI;
class CModbusRegister;
class IInstrument;

namespace workbench::modbus {

// The controls of "Process Settings". An option holds the index of its chosen button, -1 for none.
struct SettingsTab {
  std::string slaveAddress = "1";  // txtSlaveAddress
  std::string resetTime = "60";    // txtDCSTimeOut
  int protocol = -1;               // optProtocol: 0 "MODICON", 1 "FERRIMONT / DANIEL / ENRON / OMNI"
  int realType = -1;               // optRealType: 0 "Normal", 1 "Reverse"
  int longType = -1;               // optLongType
  int shiftRegisters = -1;         // optShiftRegisters: 0 "No", 1 "1 up", 2 "1 down"
  int transMode = -1;              // optTransMode: 0 "RTU", 1 "ASCII"
  std::string baudrate = "0";      // lblBaudrate
  std::string comportPrimary = "0";
  std::string comportSecondary = "0";
  std::string warning;             // lblSetupWarning, red
  bool warningBoxed = true;
  bool longAndShiftShown = true;   // FrameInt32 and FrameShiftReg
};

// The tab's controls on a display: shown from the values, and read back into them.
class SettingsTabPort {
 public:
  virtual ~SettingsTabPort() = default;
  virtual void ShowSettings(const SettingsTab& tab) = 0;
  virtual void ReadSettings(SettingsTab& tab) = 0;
};

inline constexpr const char* kSevenBitsRtuWarning = "The combination of 7 data bits and RTU mode is not correct!";
inline constexpr const char* kSlaveAddressMessage = "Slave address must be in the range 1..247";
inline constexpr const char* kTitle = "Modbus Setup";

class ModbusSetup : public workbench::grid::GridDescriptor {
 public:
  // The grid's columns.
  enum : std::int32_t { kActive = 1, kRegType, kRegister, kDataType, kParam, kChannel, kPeak };
  static constexpr std::int32_t kGridRows = 1000;  // register rows the grid can show
  static constexpr std::int32_t kCopyBufferSize = 100;

  struct Places {
    IInstrument& root;
    CAppStatusGUI& gui;
    workbench::MessagePort& messages;
    // A right click: the window becomes the main window's active editor and the Edit menu pops up.
    std::function<void(const std::string& menu)> contextMenu;
  };
  explicit ModbusSetup(Places places);
  ~ModbusSetup() override;
  ModbusSetup(const ModbusSetup&) = delete;
  ModbusSetup& operator=(const ModbusSetup&) = delete;

  workbench::grid::GridPresenter& Grid() { return grid_; }
  SettingsTab& Tab() { return tab_; }
  void AttachTab(SettingsTabPort* view) { tabView_ = view; }

  // Loading (the lists, the fill, the copy buffer) and closing (the open cell, GetLUI, the buffer);
  // closing never fails.
  void Load();
  void Unload();
  void InitComboBoxes();
  void SetLUI();
  // The write-back: the grid, then the tab's fields the user changed (a bad slave address shown,
  // 1 stored); the duplicate-address check only after the user changed the table or protocol.
  std::int32_t GetLUI();
  // The option clicks that act at once.
  void ProtocolClicked(int index);
  void TransModeClicked(int index);
  // The last grid row whose "Parameter ID." cell holds a text; 0 when none.
  std::int32_t GetLastTableRowFlexGrid();

  // What the line operations reach: the register row of a grid line (none outside 1..1000), the
  // register convention (0 Modicon, 1 Daniel), and an entry of the copy buffer (none outside
  // 0..kCopyBufferSize-1, or once the window has released it).
  ComRef<CModbusRegister> Register(std::int32_t line) const;
  std::int16_t Protocol() const;
  ComRef<CModbusRegister> CopyBufferEntry(std::int32_t index) const;

  const std::vector<std::string>& ParamEntries() const { return params_; }
  const std::vector<std::string>& LocationList() const { return locations_; }
  void FillLocationCombo(std::int16_t kind);

  // The grid descriptor.
  workbench::grid::GridRules Rules() const override;
  std::vector<workbench::grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  void ShowCell(workbench::grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(workbench::grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const workbench::grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  std::int32_t ListOpenIndex(const workbench::grid::GridPresenter& grid, std::int32_t row, std::int32_t col,
                             std::int32_t preset) const override;
  void CloseWriteBack(workbench::grid::GridPresenter& grid) override;
  bool Running() const override;
  void SetModified() override;
  void ContextMenu(const std::string& menu) override;

 private:
  bool longAndShiftSupported() const;
  LocationCounts counts() const;
  void showWarning();
  std::int32_t storeSettings();

  Places p_;
  workbench::grid::GridPresenter grid_;
  SettingsTab tab_;
  // The tab as the last fill or write-back left it: only a field the user changed since is checked
  // and written back.
  SettingsTab filled_;
  // The table or the protocol changed by the user since the last fill.
  bool edited_ = false;
  SettingsTabPort* tabView_ = nullptr;
  std::vector<std::string> params_;
  vocabulary::FirmwareGates gates_;  // as the list was built
  std::vector<std::string> locations_;
  std::vector<ComRef<CModbusRegister>> copyBuffer_;
};

}  // namespace workbench::modbus

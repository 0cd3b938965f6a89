#include "ModbusSetup.h"

#include "AddressCheck.h"
#include "ComboBoxTypeLib.h"
#include "FormRecords.h"
#include "GenericNumber.h"
#include "IInstrument.h"
#include "KeyFilters.h"
#include "ModbusTableObjects.h"
#include "NumberedList.h"
#include "RunGoing.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace workbench::modbus {

namespace {

using workbench::grid::Column;
using workbench::grid::ColumnKind;
using workbench::grid::Converter;

// The leading number of a list cell as a byte; a list holds no other.
std::uint8_t leadingByte(const std::string& text) {
  return static_cast<std::uint8_t>(std::clamp(workbench::grid::EntryNumber(text), 0, 255));
}

// The option button for a stored code; a code that names no button keeps the one chosen before.
int chooseButton(int current, int code, int buttons) { return code >= 0 && code < buttons ? code : current; }

// A row shown whose parameter no catalogue entry fits keeps its stored data type and location with
// its "Parameter ID." cell, until another entry is picked there.
std::string keptParam(std::uint8_t type, std::uint8_t chan) { return std::to_string(type) + "," + std::to_string(chan); }
bool readKept(const std::string& data, std::uint8_t& type, std::uint8_t& chan) {
  const auto comma = data.find(',');
  if (comma == std::string::npos) return false;
  type = static_cast<std::uint8_t>(std::stoi(data.substr(0, comma)));
  chan = static_cast<std::uint8_t>(std::stoi(data.substr(comma + 1)));
  return true;
}

}  // namespace

ModbusSetup::ModbusSetup(Places places) : p_(std::move(places)), grid_(*this) {}

ModbusSetup::~ModbusSetup() = default;

// ---- the grid descriptor ----

workbench::grid::GridRules ModbusSetup::Rules() const {
  workbench::grid::GridRules rules;
  rules.rowLimit = kGridRows;
  rules.wrapColumn = kActive;
  // The line operations are the window's own (LineOperations), with their option dialogs: the
  // core's row commands stay off.
  rules.commands = 0;
  return rules;
}

std::vector<Column> ModbusSetup::Columns() const {
  std::vector<Column> columns{
      {"#", ColumnKind::Number, 500},
      {"Active", ColumnKind::Check, 700},
      {"Register Type", ColumnKind::List, 2000},
      {"Register #", ColumnKind::Text, 1100, Converter::PositiveLong, workbench::grid::UnsignedKey},
      {"Data Type", ColumnKind::List, 1200},
      {"Parameter ID.", ColumnKind::List, 6000},
      {"Channel", ColumnKind::List, 1500},
      {"Peak#", ColumnKind::Text, 800, Converter::PositiveInteger, workbench::grid::UnsignedKey},
  };
  for (Column& c : columns) c.preset = workbench::grid::ListPreset::ByPosition;
  return columns;
}

bool ModbusSetup::RecordInUse(std::int32_t record) const {
  const auto reg = p_.root.DMBTable()->Reg(record);
  if (!reg || !(reg->ParamID() > 0 || reg->Enabled())) return false;
  // A row marked unused keeps its parameter; it stays out of the grid.
  return reg->Enabled() || reg->ModbusReg() != -1;
}

void ModbusSetup::ShowCell(workbench::grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto reg = p_.root.DMBTable()->Reg(record);
  if (!reg) return;
  switch (col) {
    case kActive: grid.SetCheck(row, col, reg->Enabled()); break;
    case kRegType:
      if (reg->RegType() >= RegTypeEntries().size()) reg->RegType(0);
      grid.SetText(row, col, RegTypeEntries()[reg->RegType()]);
      break;
    case kRegister: grid.SetText(row, col, std::to_string(reg->ModbusReg())); break;
    case kDataType:
      if (reg->MODBUSDataType() >= DataTypeEntries().size()) reg->MODBUSDataType(0);
      grid.SetText(row, col, DataTypeEntries()[reg->MODBUSDataType()]);
      break;
    case kParam: {
      const std::int32_t index = vocabulary::FindParamListIndex(params_, reg->ParamID(), reg->ParamDataType());
      if (index >= 0) {
        grid.SetText(row, col, params_[static_cast<std::size_t>(index)]);
      } else {
        // A parameter the list does not offer still shows its own entry where there is one.
        grid.SetText(row, col, vocabulary::RegisterParameterName(reg->ParamID(), reg->ParamDataType(), gates_)
                                   .value_or(vocabulary::NotInCatalogueText(reg->ParamID())));
        grid.SetData(row, col, keptParam(reg->ParamDataType(), reg->ParamChan()));
      }
      break;
    }
    case kChannel:
      FillLocationCombo(LocationKind(reg->ParamID()));
      if (reg->ParamChan() >= locations_.size()) reg->ParamChan(0);
      grid.SetText(row, col, locations_[reg->ParamChan()]);
      break;
    case kPeak: grid.SetText(row, col, std::to_string(reg->PeakNr())); break;
    default: break;
  }
}

void ModbusSetup::GetLUISingleCell(workbench::grid::GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto reg = p_.root.DMBTable()->Reg(row);
  if (!reg) return;
  const std::string& text = grid.Text(row, col);
  using namespace WorkbenchGeneric;
  switch (col) {
    case kActive: reg->Enabled(grid.Checked(row, col)); break;
    case kRegType: reg->RegType(leadingByte(text)); break;
    case kRegister: reg->ModbusReg(ToPositiveLong(CellValue{text})); break;
    case kDataType: reg->MODBUSDataType(leadingByte(text)); break;
    case kParam: {
      reg->ParamID(workbench::grid::EntryNumber(text));
      std::uint8_t type = 0, chan = 0;
      if (readKept(grid.Data(row, col), type, chan)) {
        reg->ParamDataType(type);
        reg->ParamChan(chan);
      } else {
        reg->ParamDataType(GetParamDataType(text));
        if (GetParamChanType(text) == 0) reg->ParamChan(0);
      }
      break;
    }
    case kChannel: reg->ParamChan(leadingByte(text)); break;
    case kPeak: reg->PeakNr(ToPositiveInteger(CellValue{text})); break;
    default: break;
  }
  reg->ParamDataType(AdjustParamDataType(reg->ParamID(), reg->PeakNr(), reg->ParamDataType()));
}

std::vector<std::string> ModbusSetup::ListEntries(const workbench::grid::GridPresenter& grid, std::int32_t row,
                                                  std::int32_t col) const {
  switch (col) {
    case kRegType: return RegTypeEntries();
    case kDataType: return DataTypeEntries();
    case kParam: {
      // A row outside the catalogue offers its own entry first, so that leaving the list unchanged
      // keeps the row as it is.
      if (grid.Data(row, col).empty()) return params_;
      std::vector<std::string> entries{grid.Text(row, col)};
      entries.insert(entries.end(), params_.begin(), params_.end());
      return entries;
    }
    case kChannel: {
      // The kind of the parameter stored in the line's register row, not of the cell.
      const auto reg = p_.root.DMBTable()->Reg(row);
      return LocationEntries(LocationKind(reg ? reg->ParamID() : 0), counts());
    }
    default: return {};
  }
}

std::int32_t ModbusSetup::ListOpenIndex(const workbench::grid::GridPresenter& grid, std::int32_t row, std::int32_t col,
                                        std::int32_t preset) const {
  const auto reg = p_.root.DMBTable()->Reg(row);
  if (col == kDataType && reg && reg->RegType() <= 1) return 0;  // coils and inputs hold bits
  if (col == kParam) {
    if (!grid.Data(row, col).empty()) return 0;
    const std::string& text = grid.Text(row, col);
    const std::int32_t index = text.empty() ? 0
                                            : vocabulary::FindParamListIndex(params_, workbench::grid::EntryNumber(text),
                                                                 reg ? reg->ParamDataType() : std::uint8_t{0});
    return std::max(index, 0);
  }
  return preset;
}

void ModbusSetup::CloseWriteBack(workbench::grid::GridPresenter& grid) { p_.root.DMBTable()->SetUnused(grid.Rows() - 1); }

bool ModbusSetup::Running() const { return workbench::RunGoing(p_.root); }

void ModbusSetup::SetModified() {
  edited_ = true;
  p_.gui.Modified().Set(FormKind::ModbusTable, true);
}

void ModbusSetup::ContextMenu(const std::string& menu) {
  if (p_.contextMenu) p_.contextMenu(menu);
}

ComRef<CModbusRegister> ModbusSetup::Register(std::int32_t line) const { return p_.root.DMBTable()->Reg(line); }

std::int16_t ModbusSetup::Protocol() const { return p_.root.DMBSettings()->Protocol(); }

ComRef<CModbusRegister> ModbusSetup::CopyBufferEntry(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(copyBuffer_.size())) return {};
  return copyBuffer_[static_cast<std::size_t>(index)];
}

// ---- lists ----

void ModbusSetup::InitComboBoxes() {
  FillLocationCombo(0);
  gates_ = vocabulary::FirmwareGatesOf(p_.root);
  params_ = vocabulary::ParamCatalogue(gates_);
}

LocationCounts ModbusSetup::counts() const {
  const auto config = p_.root.DConfig();
  return {config->MaxAnalogInputs(), config->SamplerMaxStreams(), config->MaxDigitalInputs()};
}

void ModbusSetup::FillLocationCombo(std::int16_t kind) { locations_ = LocationEntries(kind, counts()); }

std::int32_t ModbusSetup::GetLastTableRowFlexGrid() {
  for (std::int32_t i = grid_.Rows() - 1; i >= 1; --i) {
    grid_.SetCurrentCell(i, kParam);
    if (!grid_.Text(i, kParam).empty()) return i;
  }
  return 0;
}

// ---- loading and closing ----

void ModbusSetup::Load() {
  InitComboBoxes();
  SetLUI();
  copyBuffer_.clear();
  for (std::int32_t i = 0; i < kCopyBufferSize; ++i) {
    auto reg = createObject<CModbusRegister>();
    reg->ParamID(-1);
    copyBuffer_.push_back(std::move(reg));
  }
  grid_.CurrentRow = -1;
  grid_.CurrentCol = -1;
}

void ModbusSetup::Unload() {
  for (const auto& step : std::initializer_list<std::function<void()>>{
           [this] { grid_.LeaveCell(); }, [this] { GetLUI(); }, [this] { copyBuffer_.clear(); }}) {
    try {
      step();
    } catch (const std::exception&) {
      // The window closes whatever fails.
    }
  }
}

bool ModbusSetup::longAndShiftSupported() const {
  return p_.root.ICompatibility()->CheckVersionSupportModbus(mbLongAddParamSet1, etTrueIfValid);
}

void ModbusSetup::showWarning() {
  tab_.warning = tab_.transMode == 0 && p_.root.DConfig()->ModbusSerialDatabits() == 7 ? kSevenBitsRtuWarning : "";
  tab_.warningBoxed = false;
}

void ModbusSetup::SetLUI() {
  grid_.SetLUI();
  // The buttons the user chose stay chosen where a stored code names none.
  if (tabView_) tabView_->ReadSettings(tab_);
  const auto settings = p_.root.DMBSettings();
  const auto config = p_.root.DConfig();
  if (const char* label = workbench::vocabulary::ModbusPortNumber(config->ModbusComPort())) tab_.comportPrimary = label;
  if (const char* label = workbench::vocabulary::ModbusPortNumber(config->ModbusRedundantComport())) tab_.comportSecondary = label;
  const std::int16_t parity = config->ModbusSerialParity();
  tab_.baudrate = std::to_string(config->ModbusSerialBaudrate()) + ":" + (parity == 1 ? "O" : parity == 2 ? "E" : "N") +
                  "," + std::to_string(config->ModbusSerialDatabits()) + "," +
                  std::to_string(config->ModbusSerialStopbits() + 1);
  tab_.slaveAddress = std::to_string(settings->SlaveAddress());
  tab_.transMode = chooseButton(tab_.transMode, settings->SerialTransmissionMode(), 2);
  showWarning();
  tab_.realType = chooseButton(tab_.realType, settings->RealTypeConversion(), 2);
  if (longAndShiftSupported()) {
    tab_.longType = chooseButton(tab_.longType, settings->LongTypeConversion(), 2);
    const std::int16_t shift = settings->ShiftRegisters();  // 0 none, 1 one up, -1 one down
    const int button = shift == -1 ? 2 : (shift == 0 || shift == 1) ? shift : -1;
    tab_.shiftRegisters = chooseButton(tab_.shiftRegisters, button, 3);
  } else {
    tab_.longAndShiftShown = false;
  }
  tab_.protocol = chooseButton(tab_.protocol, settings->Protocol(), 2);
  if (settings->DCSTimeOut() == 0) settings->DCSTimeOut(60);
  tab_.resetTime = std::to_string(settings->DCSTimeOut());
  if (tabView_) tabView_->ShowSettings(tab_);
  filled_ = tab_;
  edited_ = false;
}

std::int32_t ModbusSetup::storeSettings() {
  if (tabView_) tabView_->ReadSettings(tab_);
  const auto settings = p_.root.DMBSettings();
  std::int32_t code = 0;
  bool changed = false;
  using namespace WorkbenchGeneric;
  if (tab_.slaveAddress != filled_.slaveAddress) {
    double slave = 0;
    if (!IsNumeric(CellValue{tab_.slaveAddress}, &slave) || tab_.slaveAddress.empty()) {
      code = 1;
    } else if (slave > 247 || slave < 1) {
      code = 2;
    }
    if (code != 0) {
      p_.messages.show(kSlaveAddressMessage, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, kTitle);
      settings->SlaveAddress(1);
    } else {
      settings->SlaveAddress(static_cast<std::int16_t>(std::nearbyint(slave)));
      filled_.slaveAddress = tab_.slaveAddress;
    }
    changed = true;
  }
  // An option the user set: stored when it names a value.
  auto option = [&changed](int shown, int& filled, int count, const std::function<void(int)>& store) {
    if (shown == filled) return;
    if (shown >= 0 && shown < count) store(shown);
    filled = shown;
    changed = true;
  };
  option(tab_.transMode, filled_.transMode, 2,
         [&](int v) { settings->SerialTransmissionMode(static_cast<std::int16_t>(v)); });
  option(tab_.realType, filled_.realType, 2, [&](int v) { settings->RealTypeConversion(static_cast<std::int16_t>(v)); });
  if (longAndShiftSupported()) {
    option(tab_.longType, filled_.longType, 2,
           [&](int v) { settings->LongTypeConversion(static_cast<std::int16_t>(v)); });
    option(tab_.shiftRegisters, filled_.shiftRegisters, 3,
           [&](int v) { settings->ShiftRegisters(static_cast<std::int16_t>(v == 2 ? -1 : v)); });
  }
  option(tab_.protocol, filled_.protocol, 2, [&](int v) {
    settings->Protocol(static_cast<std::int16_t>(v));
    edited_ = true;  // the register convention changes what clashes
  });
  if (tab_.resetTime != filled_.resetTime) {
    const std::int16_t reset = ToPositiveInteger(CellValue{tab_.resetTime});
    if (reset < 3600) settings->DCSTimeOut(reset);
    filled_.resetTime = tab_.resetTime;
    changed = true;
  }
  if (changed) p_.gui.Modified().Set(FormKind::ModbusTable, true);
  return code;
}

std::int32_t ModbusSetup::GetLUI() {
  grid_.GetLUI();
  std::int32_t code = storeSettings();
  std::string text;
  if (edited_ && CheckDuplicateAddresses(*p_.root.DMBTable(), p_.root.DMBSettings()->Protocol(), text)) {
    p_.messages.show(text, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, kTitle);
    code = 3;
  }
  return code;
}

void ModbusSetup::ProtocolClicked(int index) {
  if (index != 0 && index != 1) return;
  const auto settings = p_.root.DMBSettings();
  if (settings->Protocol() == index) return;
  settings->Protocol(static_cast<std::int16_t>(index));
  SetModified();
}

void ModbusSetup::TransModeClicked(int index) {
  // The tab is shown again below: keep what was typed or chosen in its other controls.
  if (tabView_) tabView_->ReadSettings(tab_);
  if (index == 0 || index == 1) tab_.transMode = index;
  showWarning();
  if (tabView_) tabView_->ShowSettings(tab_);
}

}  // namespace workbench::modbus

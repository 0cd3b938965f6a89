// The local-interface domain's start-up, persistent items and the settings and rows it provides.
#include <climits>

#include "IpParams.h"
#include "LUI_Bridge.h"
#include "LUI_Classes.h"
#include "MathBridge.h"
#include "PdbshBridge.h"

namespace {

// Keeps the panel's settings and its display rows as model instances, limits what may be written
// to them, and moves them to and from the parameter database. Small descriptors pair a member
// pointer with its limits, and the read, write and load helpers work from them, so a bridge
// function mostly just picks a descriptor. LUI_BRIDGE_InitDomain creates the missing instances
// with defaults, LUI_BRIDGE_PopulateDomain calls it and then lays the stored values over them, and
// LUI_BRIDGE_WritePersistentData stores the instances again. A changed contrast or back light is
// also passed on to the panel.
constexpr i_t kSystem = 0;
// What a panel shows before the database was read (the commissioning defaults).
constexpr i_t kDefaultContrast = 60;
constexpr i_t kDefaultBackLight = 10;
constexpr i_t kDefaultRefreshTime = 10;
constexpr i_t kMaxChannel = 255;  // stored in one byte
constexpr i_t kPeakLowBits = 256;  // the peak number's low byte; the rest in its own item

bool within(i_t v, i_t lo, i_t hi) { return v >= lo && v <= hi; }

// Both limits are inclusive. With INT_MAX as the upper one, only negative values are refused.
struct RowField {
  i_t LUI_LCDITEM::*field;
  i_t lo;
  i_t hi;
};
constexpr RowField kParamID{&LUI_LCDITEM::ParamID, 0, INT_MAX};
constexpr RowField kChannel{&LUI_LCDITEM::ChannelNr, 0, kMaxChannel};
// Serves reading and writing only. Loading joins the number from two database items and checks the
// joined value itself.
constexpr RowField kPeak{&LUI_LCDITEM::PeakNr, 0, INT_MAX};
constexpr RowField kLine{&LUI_LCDITEM::Line, 0, LUI_MAX_LINE};
constexpr RowField kValueType{&LUI_LCDITEM::ValueType, LUI_VALUE_INTEGER, LUI_VALUE_REAL};

// A row that does not exist reads 0, which a caller cannot tell from a stored 0.
int readRow(int row, const RowField& f) {
  const LUI_LCDITEM* item = LUI_findItem(row);
  return item == nullptr ? 0 : item->*(f.field);
}
// Row and value are both checked before the assignment, so a refused write leaves the row
// untouched.
bool writeRow(int row, const RowField& f, int value) {
  LUI_LCDITEM* item = LUI_findItem(row);
  if (item == nullptr || !within(value, f.lo, f.hi)) return false;
  item->*(f.field) = value;
  return true;
}
// A stored value outside its limits leaves the field as it was.
void loadRow(LUI_LCDITEM* item, const RowField& f, int stored) {
  if (within(stored, f.lo, f.hi)) item->*(f.field) = stored;
}

// Like RowField, plus the database item that holds the setting, so that loading and storing can
// loop over one list.
struct Setting {
  i_t LUI_LCD::*field;
  i_t lo;
  i_t hi;
  SYS_PDB_INDEX_t index;
};
constexpr Setting kContrast{&LUI_LCD::Contrast, LUI_MIN_LEVEL, LUI_MAX_LEVEL, SYS_PDB_INDEX_LUI_LCD_CONTRAST_e};
constexpr Setting kBackLight{&LUI_LCD::BackLight, LUI_MIN_LEVEL, LUI_MAX_LEVEL, SYS_PDB_INDEX_LUI_LCD_BACKLIGHT_e};
constexpr Setting kRefresh{&LUI_LCD::RefreshTime, 0, INT_MAX, SYS_PDB_INDEX_LUI_LCD_INTERVAL_TIME_e};
constexpr Setting kTotal{&LUI_LCD::TotalRecords, 0, LUI_MAX_ROWS, SYS_PDB_INDEX_LUI_LCD_TOTAL_PARAMS_e};
// Loading and storing both walk this list. A setting left out of it would still be readable and
// writable but would not persist.
constexpr Setting kSettings[] = {kContrast, kBackLight, kRefresh, kTotal};

int readSetting(const Setting& s) {
  const LUI_LCD* lcd = LUI_settings();
  return lcd == nullptr ? 0 : lcd->*(s.field);
}
// 1 written and changed, 0 written unchanged, -1 refused.
int writeSetting(const Setting& s, int value) {
  LUI_LCD* lcd = LUI_settings();
  if (lcd == nullptr || !within(value, s.lo, s.hi)) return -1;
  // Compared before the assignment, because afterwards the old value is gone and the caller could
  // not tell whether the panel needs a command.
  const bool changed = lcd->*(s.field) != value;
  lcd->*(s.field) = value;
  return changed ? 1 : 0;
}

// Table rows are numbered from 0 in the database, from 1 on the panel.
i_t step(i_t row) { return row - 1; }

}  // namespace

void LUI_BRIDGE_InitDomain() {
  // Existing instances are skipped here and in the loop below, so a second call creates no
  // duplicates and resets no values.
  if (LUI_settings() == nullptr) {
    auto* lcd = static_cast<LUI_LCD*>(Escher_CreateInstance(LUI_DOMAIN_ID, LUI_LCD_CLASS_NUMBER));
    lcd->Contrast = kDefaultContrast;
    lcd->BackLight = kDefaultBackLight;
    lcd->RefreshTime = kDefaultRefreshTime;
    lcd->TotalRecords = 0;
  }
  for (i_t row = 1; row <= LUI_MAX_ROWS; ++row) {
    if (LUI_findItem(row) != nullptr) continue;
    auto* item = static_cast<LUI_LCDITEM*>(Escher_CreateInstance(LUI_DOMAIN_ID, LUI_LCDITEM_CLASS_NUMBER));
    item->Row = row;
    item->ParamID = item->ChannelNr = item->PeakNr = item->Line = 0;
    item->ValueType = LUI_VALUE_INTEGER;
  }
}

void LUI_BRIDGE_PopulateDomain() {
  // Makes sure that the settings and rows exist, since the code below uses their pointers without
  // a null check.
  LUI_BRIDGE_InitDomain();
  LUI_LCD* lcd = LUI_settings();
  for (const Setting& s : kSettings) {
    const int stored = PDBSH_ReadInteger(kSystem, s.index);
    // A refused item keeps its present value: the default on a first load, otherwise whatever was
    // set before.
    if (within(stored, s.lo, s.hi)) lcd->*(s.field) = stored;
  }
  for (i_t row = 1; row <= LUI_MAX_ROWS; ++row) {
    LUI_LCDITEM* item = LUI_findItem(row);
    loadRow(item, kParamID, PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_LUI_LCD_PARAMID_e, step(row)));
    loadRow(item, kChannel, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_CHANNEL_e, step(row)));
    // Joined in 64 bits, because a large stored high part times 256 would overflow an int. A high
    // part of 2 and a low byte of 239 give 2 * 256 + 239 = 751.
    const long long peak =
        static_cast<long long>(PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_LUI_LCD_PEAKNR_MSB_e, step(row))) *
            kPeakLowBits +
        PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_PEAKNR_e, step(row));
    // The largest number that fits is a high part of 8388607 with a low byte of 255, exactly
    // INT_MAX. A negative high part gives a negative sum and is refused too.
    if (peak >= 0 && peak <= INT_MAX) item->PeakNr = static_cast<i_t>(peak);
    loadRow(item, kLine, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_LINE_PARAM_e, step(row)));
    loadRow(item, kValueType, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_VALUETYPE_e, step(row)));
  }
  // The panel follows what was loaded (a no-op without an LCD task).
  SetLCDContrast(lcd->Contrast);
  SetLCDbackLight(lcd->BackLight);
  TriggerRefreshDisplay();
}

void LUI_BRIDGE_WritePersistentData() {
  const LUI_LCD* lcd = LUI_settings();
  // Without settings nothing is stored, neither the settings nor the rows, and the database keeps
  // what it has.
  if (lcd == nullptr) return;
  for (const Setting& s : kSettings) PDBSH_WriteInteger(kSystem, s.index, lcd->*(s.field));
  for (i_t row = 1; row <= LUI_MAX_ROWS; ++row) {
    const LUI_LCDITEM* item = LUI_findItem(row);
    if (item == nullptr) continue;
    // The argument order differs between the two table calls: the integer write takes the value
    // before the row, the byte write takes the row before the value.
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_LUI_LCD_PARAMID_e, item->ParamID, step(row));
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_CHANNEL_e, step(row), item->ChannelNr);
    // Must mirror the joining in LUI_BRIDGE_PopulateDomain. Peak 751 is stored as low byte 239 and
    // high part 2; as the number is never negative, the remainder stays within 0 to 255.
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_PEAKNR_e, step(row), item->PeakNr % kPeakLowBits);
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_LUI_LCD_PEAKNR_MSB_e, item->PeakNr / kPeakLowBits, step(row));
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_LINE_PARAM_e, step(row), item->Line);
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_LUI_LCD_VALUETYPE_e, step(row), item->ValueType);
  }
}

double LUI_BRIDGE_GetParamVal(int p_Channel, int p_ParamID, int p_PeakNr) {
  return MATH_ReadParamReal(p_Channel, p_ParamID, p_PeakNr);
}
bool LUI_BRIDGE_LCDIsInstalled() { return IpParamsLCDComPortGet() > 0; }
void LUI_BRIDGE_RefreshLCDImmediate() { TriggerRefreshDisplay(); }

int LUI_BRIDGE_ReadContrast() { return readSetting(kContrast); }
int LUI_BRIDGE_ReadBacklight() { return readSetting(kBackLight); }
int LUI_BRIDGE_ReadRefreshTime() { return readSetting(kRefresh); }
int LUI_BRIDGE_ReadTotalRecords() { return readSetting(kTotal); }
int LUI_BRIDGE_ReadParamID(int p_Row) { return readRow(p_Row, kParamID); }
int LUI_BRIDGE_ReadChannelNr(int p_Row) { return readRow(p_Row, kChannel); }
int LUI_BRIDGE_ReadPeakNr(int p_Row) { return readRow(p_Row, kPeak); }
int LUI_BRIDGE_ReadItemLineParam(int p_Row) { return readRow(p_Row, kLine); }
int LUI_BRIDGE_ReadValueType(int p_Row) { return readRow(p_Row, kValueType); }

bool LUI_BRIDGE_WriteContrast(int p_Value) {
  const int r = writeSetting(kContrast, p_Value);
  // Writing the present value again succeeds without a panel command; only a real change is sent.
  if (r > 0) SetLCDContrast(p_Value);
  return r >= 0;
}
bool LUI_BRIDGE_WriteBacklight(int p_Value) {
  const int r = writeSetting(kBackLight, p_Value);
  if (r > 0) SetLCDbackLight(p_Value);
  return r >= 0;
}
// These writes only store the value. Nothing is sent to the panel, so a caller who wants the
// change shown at once has to ask for a refresh.
bool LUI_BRIDGE_WriteRefreshTime(int p_Value) { return writeSetting(kRefresh, p_Value) >= 0; }
bool LUI_BRIDGE_WriteTotalRecords(int p_Value) { return writeSetting(kTotal, p_Value) >= 0; }
bool LUI_BRIDGE_WriteParamID(int p_Row, int p_Value) { return writeRow(p_Row, kParamID, p_Value); }
bool LUI_BRIDGE_WriteChannelNr(int p_Row, int p_Value) { return writeRow(p_Row, kChannel, p_Value); }
bool LUI_BRIDGE_WritePeakNr(int p_Row, int p_Value) { return writeRow(p_Row, kPeak, p_Value); }
bool LUI_BRIDGE_WriteItemLineParam(int p_Row, int p_Value) { return writeRow(p_Row, kLine, p_Value); }
bool LUI_BRIDGE_WriteValueType(int p_Row, int p_Value) { return writeRow(p_Row, kValueType, p_Value); }

/*
 * Supplies record-backed tables that a GridPresenter drives through the GridDescriptor overrides,
 * plus a surface and a clipboard that note what the core does to them. Values travel both ways by
 * column number: ShowCell formats a record field into a cell, and GetLUISingleCell parses the cell
 * back into the same field, so those two switches and Columns must agree. Tests seed the alarm and
 * relay records with fill before the core loads, then read the public logs and counters. Line
 * copying shares one buffer object, which has to be created before a copy or paste and is empty
 * again once released.
 */
#pragma once
// Three small tables over the real application records, as the grid core's fixtures: an alarm-like
// table of 38 records and 10 columns, a timed-relay-like table of 6 records, and an analog-input
// table with fixed rows. They count what the core asks of them.
#include "AnyApp.h"
#include "FormRecords.h"
#include "GridDescriptor.h"
#include "GridPresenter.h"
#include "GridSurface.h"
#include "NumberedList.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gridtest {

using namespace workbench::grid;

// Judges one key at a time, not the finished text: typing 4x2 leaves 42, while 1-2 passes here and
// is left to the column's converter. Backspace is listed because it arrives as a character too,
// and a filter without it would block deleting.
inline bool NumberKey(char key) { return (key >= '0' && key <= '9') || key == '.' || key == '-' || key == '\b'; }

// What every fixture table shares: the application, the window flags, the running lock, a log.
class TableBase : public GridDescriptor {
 public:
  // Each table creates its own application object, so two grids in one test do not share records.
  ComRef<CAnyApp> app = createObject<CAnyApp>();
  ComRef<CAppStatusGUI> gui = createObject<CAppStatusGUI>();
  bool running = false;
  std::int32_t modifiedCalls = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> stored;  // GetLUISingleCell calls
  std::vector<std::string> steps;                              // load/unload steps in order
  // Selects which window's modified and shown flags the table sets. AlarmTable keeps this default,
  // and the other tables here replace it in their constructors.
  FormKind kind = FormKind::AppAlarm;

  bool Running() const override { return running; }
  void SetModified() override {
    // Counted apart from the flag because setting the flag twice looks the same as setting it
    // once.
    ++modifiedCalls;
    gui->Modified().Set(kind, true);
  }
  void SetShown(bool open) override {
    steps.push_back(open ? "shown" : "closed");
    gui->Show().Set(kind, open);
  }
  void ContextMenu(const std::string& menu) override { menus.push_back(menu); }
  std::vector<std::string> menus;

 protected:
  // Sets only the row limit and leaves the other rules at the defaults of GridRules.
  static GridRules Growing(std::int32_t rowLimit) {
    GridRules rules;
    rules.rowLimit = rowLimit;
    return rules;
  }
};

// The number before the dot is what the record stores. The function-local static is built on first
// use and lives on, so the returned reference stays valid.
inline const std::vector<std::string>& TypeList() {
  static const std::vector<std::string> list{"0. None", "1. ESTD Amounts", "2. Normalized Amounts", "3. Sample results"};
  return list;
}
// Number 3 is absent, so position and number differ: 4. Butane stands at index 3. A stored ID
// therefore has to go through FindEntry and cannot index the list directly.
inline const std::vector<std::string>& CompList() {
  static const std::vector<std::string> list{"0. None", "1. Methane", "2. Ethane", "4. Butane"};
  return list;
}
inline const std::vector<std::string>& SampleList() {
  static const std::vector<std::string> list{"0. All", "1. Analysis", "2. Calibration"};
  return list;
}

// Alarms: #, Enabled, Param Type, Parameter, Min, Max, Sample Type, Invert, To Relay, Relay.
class AlarmTable : public TableBase {
 public:
  ComRef<CAAAlarmRec> copyBuffer;
  // Switches that make CloseWriteBack and UnloadProperties throw, so a test can follow an unload
  // that fails at either step.
  bool failWriteBack = false, failProperties = false;

  // Matches the 38 records that fill writes; the two numbers have to change together.
  GridRules Rules() const override { return Growing(38); }
  // The position in this list is the column number used in ListEntries, ShowCell and
  // GetLUISingleCell. Inserting a column shifts the case labels there.
  std::vector<Column> Columns() const override {
    return {{"#", ColumnKind::Number, 400},
            {"Enabled", ColumnKind::Check, 700},
            {"Param Type", ColumnKind::List, 1800},
            {"Parameter", ColumnKind::List, 2200},
            {"Min", ColumnKind::Text, 1000, Converter::Double, NumberKey},
            {"Max", ColumnKind::Text, 1000, Converter::Double, NumberKey},
            {"Sample Type", ColumnKind::List, 1400},
            {"Invert", ColumnKind::Check, 700},
            {"To Relay", ColumnKind::Check, 700},
            {"Relay", ColumnKind::Text, 700, Converter::Byte, NumberKey}};
  }
  // The parameter type alone decides whether an alarm is in use; a disabled alarm with a type
  // still counts.
  bool RecordInUse(std::int32_t r) const override { return app->AlarmerComp(r)->ParamType() != 0; }
  std::vector<std::string> ListEntries(const GridPresenter&, std::int32_t, std::int32_t col) const override {
    return col == 2 ? TypeList() : col == 3 ? CompList() : SampleList();
  }
  // The index operator does no bounds check, so this relies on FindEntry giving a position inside
  // the list.
  static std::string entryOf(const std::vector<std::string>& list, std::int32_t n) {
    return list[static_cast<std::size_t>(FindEntry(list, n))];
  }
  // Reads from record but writes to row, since the two are passed separately. Column 0 has no
  // case, because the row number is not a field of the record.
  void ShowCell(GridPresenter& g, std::int32_t record, std::int32_t row, std::int32_t col) override {
    const auto rec = app->AlarmerComp(record);
    switch (col) {
      case 1: g.SetCheck(row, col, rec->Enabled()); break;
      case 2: g.SetText(row, col, entryOf(TypeList(), rec->ParamType())); break;
      case 3: g.SetText(row, col, entryOf(CompList(), rec->CompID())); break;
      case 4: g.SetText(row, col, g.FormatCell(col, rec->MinimumValue())); break;
      case 5: g.SetText(row, col, g.FormatCell(col, rec->MaximumValue())); break;
      case 6: g.SetText(row, col, entryOf(SampleList(), rec->OutOnSampleType())); break;
      case 7: g.SetCheck(row, col, rec->InvertAlarm()); break;
      case 8: g.SetCheck(row, col, rec->ToRelay()); break;
      case 9: g.SetText(row, col, g.FormatCell(col, rec->RelayNr())); break;
      default: break;
    }
  }
  void GetLUISingleCell(GridPresenter& g, std::int32_t row, std::int32_t col) override {
    // Logged before the cell is read, so the attempt shows up even if parsing the value throws.
    stored.emplace_back(row, col);
    // Here the grid row serves directly as the record number; row 1 is record 1.
    const auto rec = app->AlarmerComp(row);
    switch (col) {
      case 1: rec->Enabled(g.Checked(row, col)); break;
      // CellNumber also works on list cells, giving the number before the dot: 2. Ethane is stored
      // as 2. The casts narrow to the field's width.
      case 2: rec->ParamType(static_cast<std::uint8_t>(g.CellNumber(row, col))); break;
      case 3: rec->CompID(static_cast<std::int16_t>(g.CellNumber(row, col))); break;
      case 4: rec->MinimumValue(g.CellNumber(row, col)); break;
      case 5: rec->MaximumValue(g.CellNumber(row, col)); break;
      case 6: rec->OutOnSampleType(static_cast<std::int16_t>(g.CellNumber(row, col))); break;
      case 7: rec->InvertAlarm(g.Checked(row, col)); break;
      case 8: rec->ToRelay(g.Checked(row, col)); break;
      case 9: rec->RelayNr(static_cast<std::uint8_t>(g.CellNumber(row, col))); break;
      default: break;
    }
  }
  void CloseWriteBack(GridPresenter& g) override {
    // The step is logged ahead of the throw, so a failed write-back still appears in the order of
    // steps.
    steps.push_back("closeWriteBack");
    if (failWriteBack) throw std::runtime_error("write-back failed");
    // Rows counts the header and the new row as well. With three alarms there are 5 rows, so 4 is
    // passed, the number of the first record after those in use.
    app->SetUnusedAlarmerComp(g.Rows() - 1);
  }
  void CreateCopyBuffer() override {
    copyBuffer = createObject<CAAAlarmRec>();
    // Uses an ID that has no entry in CompList, so a fresh buffer differs from the records that
    // fill writes.
    copyBuffer->CompID(-1);
  }
  void ReleaseCopyBuffer() override {
    steps.push_back("release");
    copyBuffer = nullptr;
  }
  // Copy fills the object it is called on from its argument, so copying and pasting differ only in
  // which side is the receiver. Both dereference the buffer and need CreateCopyBuffer first.
  void CopyLineFrom(std::int32_t record) override { copyBuffer->Copy(app->AlarmerComp(record)); }
  void PasteLineInto(std::int32_t record) override { app->AlarmerComp(record)->Copy(copyBuffer); }
  void BlankRecord(std::int32_t record) override {
    // Type 0 is what makes RecordInUse false. The limits, relay and other fields keep their old
    // values.
    app->AlarmerComp(record)->ParamType(0);
    app->AlarmerComp(record)->Enabled(false);
  }
  void BeforeUnload() override { steps.push_back("beforeUnload"); }
  void UnloadProperties() override {
    steps.push_back("properties");
    if (failProperties) throw std::runtime_error("properties failed");
  }

  // Records 1..count in use, each with values of its own.
  void fill(std::int32_t count) {
    // Runs over all 38 records, not just count, so a second call with a smaller count clears what
    // the first one left.
    for (std::int32_t r = 1; r <= 38; ++r) {
      const auto rec = app->AlarmerComp(r);
      const bool used = r <= count;
      rec->Enabled(used && r % 2 == 1);
      // Gives 1 to 3 and never 0, so a filled record always counts as in use: record 1 gets 2,
      // record 2 gets 3, record 3 gets 1.
      rec->ParamType(used ? static_cast<std::uint8_t>(1 + r % 3) : 0);
      // The remainder stays within 0 to 2 and so avoids the number missing from CompList. Record 3
      // gets 0 and shows 0. None.
      rec->CompID(used ? static_cast<std::int16_t>(r % 3) : 0);
      rec->MinimumValue(used ? r * 1.5 : 0);
      rec->MaximumValue(used ? r * 10.0 : 0);
      rec->OutOnSampleType(used ? static_cast<std::int16_t>(r % 3) : 0);
      rec->InvertAlarm(used && r % 3 == 0);
      rec->ToRelay(used && r % 4 == 0);
      rec->RelayNr(used ? static_cast<std::uint8_t>(r) : 0);
    }
  }
};

// Timed relays: #, Event, Delay, Relay, State; no check cells.
class RelayTable : public TableBase {
 public:
  ComRef<CAATXEvents> copyBuffer;
  // Assigned in the body because a base class member cannot be named in a derived constructor's
  // initializer list.
  RelayTable() { kind = FormKind::TimedRelays; }
  GridRules Rules() const override { return Growing(6); }
  std::vector<Column> Columns() const override {
    return {{"#", ColumnKind::Number, 400},
            {"Event", ColumnKind::List, 1800},
            {"Delay", ColumnKind::Text, 900, Converter::Integer, NumberKey},
            {"Relay", ColumnKind::Text, 900, Converter::Byte, NumberKey},
            {"State", ColumnKind::List, 900}};
  }
  static const std::vector<std::string>& Events() {
    static const std::vector<std::string> list{"0. None", "1. Run start", "2. Injection", "3. Run end"};
    return list;
  }
  static const std::vector<std::string>& States() {
    static const std::vector<std::string> list{"0. Off", "1. On"};
    return list;
  }
  // Greater than zero rather than non-zero, so the -1 of a fresh copy buffer counts as unused,
  // like 0.
  bool RecordInUse(std::int32_t r) const override { return app->TX(r)->EventID() > 0; }
  std::vector<std::string> ListEntries(const GridPresenter&, std::int32_t, std::int32_t col) const override {
    return col == 1 ? Events() : States();
  }
  void ShowCell(GridPresenter& g, std::int32_t record, std::int32_t row, std::int32_t col) override {
    const auto rec = app->TX(record);
    switch (col) {
      case 1: g.SetText(row, col, Events()[static_cast<std::size_t>(FindEntry(Events(), rec->EventID()))]); break;
      case 2: g.SetText(row, col, g.FormatCell(col, rec->ActionTimeSeconds())); break;
      case 3: g.SetText(row, col, g.FormatCell(col, rec->RelayNr())); break;
      // The flag picks the entry by position, which works because Off and On are numbered 0 and 1
      // in order. Storing compares the cell's number with 1 to get the flag back.
      case 4: g.SetText(row, col, States()[rec->RelayActivated() ? 1 : 0]); break;
      default: break;
    }
  }
  void GetLUISingleCell(GridPresenter& g, std::int32_t row, std::int32_t col) override {
    stored.emplace_back(row, col);
    const auto rec = app->TX(row);
    switch (col) {
      case 1: rec->EventID(static_cast<std::int16_t>(g.CellNumber(row, col))); break;
      case 2: rec->ActionTimeSeconds(static_cast<std::int16_t>(g.CellNumber(row, col))); break;
      case 3: rec->RelayNr(static_cast<std::uint8_t>(g.CellNumber(row, col))); break;
      case 4: rec->RelayActivated(g.CellNumber(row, col) == 1); break;
      default: break;
    }
  }
  void CreateCopyBuffer() override {
    copyBuffer = createObject<CAATXEvents>();
    copyBuffer->EventID(-1);
  }
  void CopyLineFrom(std::int32_t record) override { copyBuffer->Copy(app->TX(record)); }
  void PasteLineInto(std::int32_t record) override { app->TX(record)->Copy(copyBuffer); }
  void BlankRecord(std::int32_t record) override { app->TX(record)->EventID(0); }
  // An inserted line starts without an event, so it is not in use until one is chosen.
  void InsertedRecord(std::int32_t record) override { app->TX(record)->EventID(0); }
  void fill(std::int32_t count) {
    for (std::int32_t r = 1; r <= 6; ++r) {
      // Used relays get events 2, 3, 1 and so on, never 0, which would make RecordInUse false.
      app->TX(r)->EventID(r <= count ? static_cast<std::int16_t>(1 + r % 3) : 0);
      app->TX(r)->ActionTimeSeconds(r <= count ? static_cast<std::int16_t>(10 * r) : 0);
      app->TX(r)->RelayNr(r <= count ? static_cast<std::uint8_t>(r) : 0);
      app->TX(r)->RelayActivated(r <= count && r % 2 == 0);
    }
  }
};

// Analog inputs: one row per configured input, copied whole; only Copy to Clipboard.
class AnalogInputTable : public TableBase {
 public:
  // Tests may change this; FixedRows hands it to the core as the row count in place of a scan for
  // records in use.
  std::int32_t configured = 3;
  bool headerOnly = false;  // no configured input leaves only the header
  AnalogInputTable() { kind = FormKind::AppAnIn; }
  // Turns off growth and the appending of a row on leaving a cell, because the number of inputs is
  // set by configured and not by typing.
  GridRules Rules() const override {
    GridRules rules;
    rules.growing = false;
    rules.rowLimit = 6;
    rules.commands = kCopyToClipboard;
    rules.contextMenu = "mnuPopupExport";
    rules.clipboardCopiesLastRow = true;
    rules.leaveCellAppendsRow = false;
    rules.headerOnlyWithoutRows = headerOnly;
    return rules;
  }
  std::vector<Column> Columns() const override {
    return {{"#", ColumnKind::Number, 400},
            {"Offset", ColumnKind::Text, 1200, Converter::Double, NumberKey},
            {"Scale", ColumnKind::Text, 1200, Converter::Double, NumberKey}};
  }
  std::int32_t FixedRows() const override { return configured; }
  void ShowCell(GridPresenter& g, std::int32_t record, std::int32_t row, std::int32_t col) override {
    const auto rec = app->AnalIn(record);
    // Column 1 is the offset and whatever else arrives is taken as the scale, so this expects
    // columns 1 and 2 only.
    g.SetText(row, col, g.FormatCell(col, col == 1 ? rec->Offset() : rec->ScaleFac()));
  }
  void GetLUISingleCell(GridPresenter& g, std::int32_t row, std::int32_t col) override {
    stored.emplace_back(row, col);
    const auto rec = app->AnalIn(row);
    if (col == 1) rec->Offset(g.CellNumber(row, col));
    else rec->ScaleFac(g.CellNumber(row, col));
  }
};

// A view that records what the core shows and, when asked to, reports the core's own moves back as
// a grid that raises its cell-change event for code moves does.
class RecordingSurface : public GridSurface {
 public:
  // Registers itself with the core on construction and detaches in the destructor, so the core
  // must outlive the surface and is not left with a dangling pointer.
  explicit RecordingSurface(GridPresenter& core, bool reportsCodeMoves) : core_(core), echo_(reportsCodeMoves) {
    core_.Attach(this);
  }
  ~RecordingSurface() override { core_.Attach(nullptr); }
  std::int32_t echoes = 0;
  void Reset(std::int32_t, std::int32_t) override {}
  void RowInserted(std::int32_t) override {}
  void RowRemoved(std::int32_t) override {}
  void CellChanged(std::int32_t, std::int32_t) override {}
  // Calls back into the core while the core is still announcing its move. The core has to
  // recognise the echo as its own move, and echoes lets a test confirm that the report really took
  // place.
  void CurrentChanged(std::int32_t row, std::int32_t col) override {
    if (!echo_) return;
    ++echoes;
    core_.UserMovedTo(row, col);
  }
  void SelectionChanged(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void EditorOpened(const CellEditorState&) override {}
  void EditorClosed() override {}

 private:
  GridPresenter& core_;
  bool echo_;
};

// Both operations go into one list, so their order can be checked: clearing and then setting x
// gives clear, set:x.
class RecordingClipboard : public ClipboardPort {
 public:
  std::vector<std::string> calls;
  void Clear() override { calls.push_back("clear"); }
  void SetText(const std::string& text) override { calls.push_back("set:" + text); }
};

}  // namespace gridtest

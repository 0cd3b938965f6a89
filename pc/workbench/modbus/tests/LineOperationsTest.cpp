// The register grid's line operations on a real instrument object, without a display: the option
// dialogs answered by a script as the user would, the next-address rule, copy and paste with
// advancing addresses and peak numbers, fill down, insert, delete, the clipboard text, the limits
// of the 1000-line table, and the refusals.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "LineOperations.h"
#include "ModbusSetup.h"
#include "ModbusTableObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

using workbench::modbus::LineDialogKind;
using workbench::modbus::LineOptionPresenter;
using workbench::modbus::ModbusSetup;

namespace lineops {

using Answer = std::function<void(LineOptionPresenter&)>;

// Answers each dialog from a script and keeps what it showed.
class ScriptedDialogs : public workbench::modbus::LineDialogPort {
 public:
  // A snapshot taken before the answer runs, so the tests can check what the dialog proposed and
  // not what the script typed into it.
  struct Shown {
    LineDialogKind kind;
    LineOptionPresenter::Boxes boxes;
    bool singleChecked, multiChecked, endAddressShown;
  };
  std::deque<Answer> answers;
  std::vector<Shown> shown;

  void ShowModal(LineOptionPresenter& d) override {
    shown.push_back({d.Kind(), d.boxes(), d.SingleChecked(), d.MultiChecked(), d.EndAddressShown()});
    // An operation that opens an unexpected dialog fails the test here. The dialog is then left
    // with neither button pressed.
    if (answers.empty()) {
      ADD_FAILURE() << "a dialog that the script does not answer";
      return;
    }
    // Copied out before the pop, because pop_front destroys the stored function and a reference to
    // it would dangle during the call.
    const Answer answer = answers.front();
    answers.pop_front();
    answer(d);
  }
};

// Both calls go into one list, so a test can check that the clear comes before the text.
class Clipboard : public workbench::grid::ClipboardPort {
 public:
  std::vector<std::string> calls;
  void Clear() override { calls.push_back("clear"); }
  void SetText(const std::string& text) override { calls.push_back(text); }
};

const Answer kOK = [](LineOptionPresenter& d) { d.PressOK(); };
const Answer kCancel = [](LineOptionPresenter& d) { d.PressCancel(); };

// Answers a copy or delete dialog with a range of lines. The bounds are captured by value because
// the answer runs later, inside the operation. The boxes take text, so a reversed or out-of-range
// pair reaches the operation just as a user could type it.
Answer lines(std::int32_t first, std::int32_t last) {
  return [first, last](LineOptionPresenter& d) {
    d.CheckMulti(true);
    d.boxes().startLine = std::to_string(first);
    d.boxes().lastLine = std::to_string(last);
    d.PressOK();
  };
}

// Answers a paste dialog in block mode. The end address counts after a single-line copy and is
// ignored after a block copy, where the tests pass 0. The start peak is filled in regardless, but
// the peaks change only with increasePeak set.
Answer addresses(std::int32_t start, std::int32_t end, bool increasePeak = false, std::int32_t peak = 1) {
  return [=](LineOptionPresenter& d) {
    d.CheckMulti(true);
    d.boxes().startAddress = std::to_string(start);
    d.boxes().lastAddress = std::to_string(end);
    d.CheckIncreasePeak(increasePeak);
    d.boxes().startPeak = std::to_string(peak);
    d.PressOK();
  };
}

// The default parameter is not 0, so a line put with it counts as used. With parameter 0 it would
// not be seen as part of the table.
struct Line {
  std::uint8_t regType = 2;
  std::int32_t address = 1000;
  std::uint8_t dataType = 3;
  std::int32_t paramId = 1;
  std::int16_t peak = 0;
};

constexpr std::uint8_t kCoil = 0, kHolding = 2, kBit = 0, kInt16 = 1, kInt32 = 2, kFloat = 3;

class LineOperationsTest : public ::testing::Test {
 protected:
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui_ = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages_;
  ScriptedDialogs dialogs_;
  Clipboard clipboard_;
  std::vector<std::string> loaded_;
  // The operations hold a reference to the window, and the window holds references to the objects
  // above. Members are destroyed in reverse order, so this order of declaration lets each user go
  // before what it uses.
  std::unique_ptr<ModbusSetup> w_;
  std::unique_ptr<workbench::modbus::LineOperations> ops_;

  void SetUp() override {
    root_->DConfig()->InstrInfo()->MPUFirmware(5.0);
    root_->DMBSettings()->SlaveAddress(1);
    // Clears all 1000 rows, so a window opened without further setup shows just the header and one
    // empty line.
    for (std::int32_t i = 1; i <= 1000; ++i) reg(i)->SetUnused();
  }
  void TearDown() override {
    // An answer left over means that an operation refused before it opened its dialog. Tests of
    // refusals rely on this check to prove that the dialog did come up.
    EXPECT_TRUE(dialogs_.answers.empty()) << "a scripted answer no dialog took";
    EXPECT_TRUE(messages_.shown.empty()) << "the line operations say nothing";
  }
  ComRef<CModbusRegister> reg(std::int32_t i) { return root_->DMBTable()->Reg(i); }
  void put(std::int32_t i, const Line& l) {
    const auto g = reg(i);
    g->Enabled(true);
    g->RegType(l.regType);
    g->ModbusReg(l.address);
    g->MODBUSDataType(l.dataType);
    g->ParamID(l.paramId);
    g->ParamDataType(l.dataType == kFloat ? 1 : 0);
    g->PeakNr(l.peak);
  }
  // Lines 1..n: Float holding registers at 10, 20, ..., parameter i, peak i.
  void table(std::int32_t n) {
    for (std::int32_t i = 1; i <= n; ++i) put(i, Line{kHolding, 10 * i, kFloat, i, static_cast<std::int16_t>(i)});
  }
  void protocol(std::int16_t p) { root_->DMBSettings()->Protocol(p); }
  // Load fills the grid from the register rows, so rows have to be put before this call. Rows put
  // later reach the grid only through SetLUI.
  void open() {
    w_ = std::make_unique<ModbusSetup>(ModbusSetup::Places{*root_, *gui_, messages_, nullptr});
    w_->Load();
    ops_ = std::make_unique<workbench::modbus::LineOperations>(workbench::modbus::LineOperations::Places{
        *w_, dialogs_, clipboard_, [this](const std::string& form) { loaded_.push_back(form); }});
  }
  workbench::grid::GridPresenter& grid() { return w_->Grid(); }
  // A right press on a line records it (and pops up the Edit menu).
  void press(std::int32_t line, std::int32_t col = ModbusSetup::kPeak) {
    grid().MouseDown(workbench::grid::MouseButton::Right, line, col);
  }
  // Press, then queue the answer, then run: the operation takes its line from the press, and the
  // modal dialog is answered inside the call. The press is repeated each time because an operation
  // that has acted forgets the line.
  void copy(std::int32_t line, const Answer& a) {
    press(line);
    dialogs_.answers.push_back(a);
    ops_->CopyLine();
  }
  void paste(std::int32_t line, const Answer& a) {
    press(line);
    dialogs_.answers.push_back(a);
    ops_->PasteLine();
  }
  void remove(std::int32_t line, const Answer& a) {
    press(line);
    dialogs_.answers.push_back(a);
    ops_->DeleteLine();
  }
  std::string text(std::int32_t line, std::int32_t col) { return grid().Text(line, col); }
  // The register addresses shown in lines first..last.
  std::vector<std::int32_t> shownAddresses(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> out;
    // An empty cell makes stoi throw, so a line missing from the grid fails the test rather than
    // yielding a false address.
    for (std::int32_t i = first; i <= last; ++i) out.push_back(std::stoi(text(i, ModbusSetup::kRegister)));
    return out;
  }
  std::vector<std::int32_t> storedAddresses(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = first; i <= last; ++i) out.push_back(reg(i)->ModbusReg());
    return out;
  }
  // Leaves out the header but counts the empty last line: a table of 3 used lines gives 4. At 1000
  // used lines there is no empty one, and the result is 1000.
  std::int32_t lines() { return grid().Rows() - 1; }
};

}  // namespace lineops

using lineops::LineOperationsTest;

TEST(GetNextRegAddress, WidthByTypeAndConvention) {
  struct Case {
    std::int16_t protocol;
    std::int64_t address;
    std::int32_t regType, dataType;
    std::int64_t next;
  };
  // The address before the step decides the width. Under Daniel a Float at 4999 goes on to 5001,
  // two registers, and a Float at 5000 also goes on to 5001, one register.
  const Case cases[] = {
      // Coils and inputs: one register, whatever the data type.
      {0, 100, 0, 3, 101}, {1, 100, 1, 2, 101}, {1, 6000, 0, 3, 6001},
      // Modicon: two registers for Int32 and Float, everywhere.
      {0, 4999, 2, 3, 5001}, {0, 5000, 2, 3, 5002}, {0, 7000, 3, 2, 7002}, {0, 5000, 2, 1, 5001}, {0, 10, 4, 0, 11},
      // Daniel: one from 5000 on, else as Modicon.
      {1, 4999, 2, 3, 5001}, {1, 5000, 2, 3, 5001}, {1, 4998, 3, 2, 5000}, {1, 4000, 2, 1, 4001},
      {1, 7000, 2, 2, 7001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.next, workbench::modbus::GetNextRegAddress(c.address, c.regType, c.dataType, c.protocol))
        << c.protocol << " " << c.address << " " << c.regType << "/" << c.dataType;
}

// After a single-line copy a block paste goes on while the addresses last (the end address
// included); each line advances by the copied row's width under the table's convention.
TEST_F(LineOperationsTest, BlockPasteOfASingleLineAdvancesTheAddresses) {
  struct Case {
    const char* name;
    std::int16_t protocol;
    lineops::Line copied;
    std::int32_t start, end;
    std::vector<std::int32_t> want;
  };
  // Daniel Float from 4996 steps by 2 to 4998 and 5000, then by 1 to 5001 and 5002, and stops
  // because 5003 is past the end. The copied line's own address 7000 plays no part. The first line
  // is pasted even when the end lies before the start.
  const Case cases[] = {
      {"Daniel Float", 1, {lineops::kHolding, 7000, lineops::kFloat}, 4996, 5002, {4996, 4998, 5000, 5001, 5002}},
      {"Modicon Float", 0, {lineops::kHolding, 7000, lineops::kFloat}, 4996, 5002, {4996, 4998, 5000, 5002}},
      {"Modicon Int32", 0, {lineops::kHolding, 7000, lineops::kInt32}, 100, 105, {100, 102, 104}},
      {"Int16", 1, {lineops::kHolding, 7000, lineops::kInt16}, 100, 102, {100, 101, 102}},
      {"coil", 0, {lineops::kCoil, 5, lineops::kBit}, 4998, 5001, {4998, 4999, 5000, 5001}},
      {"coil with a Float type", 1, {lineops::kCoil, 5, lineops::kFloat}, 10, 12, {10, 11, 12}},
      {"end equals start", 0, {lineops::kHolding, 7000, lineops::kFloat}, 300, 300, {300}},
      {"end before start", 0, {lineops::kHolding, 7000, lineops::kFloat}, 300, 0, {300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one instrument, so the lines appended by the case before must be cleared or
    // they would shift where this paste begins.
    for (std::int32_t i = 1; i <= 1000; ++i) reg(i)->SetUnused();
    protocol(c.protocol);
    table(2);
    put(3, c.copied);
    open();
    copy(3, lineops::kOK);
    paste(1, lineops::addresses(c.start, c.end));
    const auto n = static_cast<std::int32_t>(c.want.size());
    EXPECT_EQ(c.want, shownAddresses(4, 3 + n)) << "appended after the last line";
    EXPECT_EQ(c.want, storedAddresses(4, 3 + n)) << "register rows written at once";
    EXPECT_EQ(4 + n, lines()) << "one empty line after the pasted ones";
    EXPECT_TRUE(grid().RowIsEmpty(4 + n));
    EXPECT_EQ(c.copied.paramId, reg(3 + n)->ParamID());
    EXPECT_EQ(20, reg(2)->ModbusReg()) << "the lines before stay";
  }
}

// After a block copy each entry is pasted once, each advancing by its own width; the end address
// is hidden and not used.
TEST_F(LineOperationsTest, BlockPasteOfABlockPastesEachEntryOnce) {
  protocol(1);
  put(1, lineops::Line{lineops::kHolding, 100, lineops::kFloat, 1, 7});
  put(2, lineops::Line{lineops::kCoil, 5, lineops::kBit, 2, 8});
  put(3, lineops::Line{lineops::kHolding, 102, lineops::kFloat, 3, 9});
  put(4, lineops::Line{lineops::kHolding, 104, lineops::kFloat, 4, 10});
  open();
  copy(1, lineops::lines(1, 3));
  paste(2, lineops::addresses(4996, 0));
  ASSERT_EQ(2u, dialogs_.shown.size());
  EXPECT_FALSE(dialogs_.shown[1].endAddressShown) << "a block fixes the count";
  EXPECT_TRUE(dialogs_.shown[0].endAddressShown);
  // The Float at 4996 takes two, the coil at 4998 takes one, so the second Float lands on 4999.
  EXPECT_EQ((std::vector<std::int32_t>{4996, 4998, 4999}), storedAddresses(5, 7));
  EXPECT_EQ((std::vector<std::int16_t>{7, 8, 9}),
            (std::vector<std::int16_t>{reg(5)->PeakNr(), reg(6)->PeakNr(), reg(7)->PeakNr()}))
      << "peaks kept without the option";
  EXPECT_EQ(lineops::kCoil, reg(6)->RegType());
  EXPECT_EQ(8, lines());

  // With "Increase #Peak column value" from 3 the pasted lines number 3, 4, 5.
  paste(1, lineops::addresses(20, 0, true, 3));
  EXPECT_EQ((std::vector<std::int32_t>{20, 22, 23}), storedAddresses(8, 10));
  EXPECT_EQ("3", text(8, ModbusSetup::kPeak));
  EXPECT_EQ("4", text(9, ModbusSetup::kPeak));
  EXPECT_EQ("5", text(10, ModbusSetup::kPeak));
  EXPECT_EQ(5, reg(10)->PeakNr());
  EXPECT_EQ(11, lines());
}

TEST_F(LineOperationsTest, SingleLinePasteProposesAndTakesTheNextAddress) {
  protocol(1);
  table(4);
  put(2, lineops::Line{lineops::kHolding, 7000, lineops::kFloat, 2, 0});
  open();
  copy(2, lineops::kOK);
  EXPECT_EQ("2", dialogs_.shown[0].boxes.singleLine);
  EXPECT_TRUE(dialogs_.shown[0].singleChecked);
  // Plain OK pastes in single mode: it takes the proposed address and overwrites the pressed line
  // instead of appending.
  paste(4, lineops::kOK);
  // The width is counted as below 5000 also under Daniel: 7002, not 7001.
  EXPECT_EQ("7002", dialogs_.shown[1].boxes.startAddress);
  EXPECT_EQ("7002", dialogs_.shown[1].boxes.lastAddress);
  EXPECT_EQ("4", dialogs_.shown[1].boxes.singleLine);
  EXPECT_EQ(7002, reg(4)->ModbusReg()) << "the pressed line is replaced";
  EXPECT_EQ("7002", text(4, ModbusSetup::kRegister));
  EXPECT_EQ(2, reg(4)->ParamID());
  EXPECT_EQ(5, lines());
  paste(5, lineops::kOK);
  // The proposal goes on from the last pasted address, 7002 plus 2, without a new copy.
  EXPECT_EQ("7004", dialogs_.shown[2].boxes.startAddress);
  EXPECT_EQ(7004, reg(5)->ModbusReg()) << "pasted into the empty last line";
  EXPECT_EQ("5", text(5, 0));
  EXPECT_EQ(6, lines()) << "a new empty line after it";
  EXPECT_TRUE(grid().RowIsEmpty(6));
  // Pasting moves the address of the copied entry, not that of the line it came from.
  EXPECT_EQ(7000, reg(2)->ModbusReg());
}

TEST_F(LineOperationsTest, CopyRangesAndWhatIsLeftToPaste) {
  table(120);
  open();
  // 100 lines is the largest block a copy accepts; 101 is among the refused cases below.
  copy(1, lineops::lines(1, 100));
  EXPECT_EQ(-1, grid().CurrentRow) << "the copy acted";
  paste(1, lineops::addresses(5000, 0));
  EXPECT_EQ(221, lines()) << "100 lines appended after line 120";
  EXPECT_EQ(5000, reg(121)->ModbusReg());
  EXPECT_EQ(100, reg(220)->ParamID());

  struct Case {
    const char* name;
    lineops::Answer copyAnswer;
  };
  const Case refused[] = {
      {"101 lines", lineops::lines(1, 101)},
      {"cancelled", lineops::kCancel},
      {"last line before the first", lineops::lines(5, 4)},
      {"reaching the empty last line", lineops::lines(219, 221)},
      {"from line 0", lineops::lines(0, 3)},
      {"neither mode", [](LineOptionPresenter& d) {
         d.CheckSingle(false);
         d.PressOK();
       }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // An earlier good copy is not pasted after a refused one.
    copy(2, lineops::kOK);
    copy(3, c.copyAnswer);
    EXPECT_EQ(3, grid().CurrentRow) << "a refused copy does not act";
    paste(1, lineops::addresses(9000, 0));
    paste(1, lineops::kOK);
    EXPECT_EQ(221, lines());
    EXPECT_EQ(10, reg(1)->ModbusReg());
  }
}

TEST_F(LineOperationsTest, PasteRefusals) {
  table(3);
  open();
  // Nothing copied yet.
  paste(2, lineops::kOK);
  paste(2, lineops::addresses(100, 200));
  EXPECT_EQ(20, reg(2)->ModbusReg());
  copy(1, lineops::kOK);
  struct Case {
    const char* name;
    lineops::Answer answer;
  };
  const Case cases[] = {
      {"cancelled", lineops::kCancel},
      {"neither mode", [](LineOptionPresenter& d) {
         d.CheckSingle(false);
         d.PressOK();
       }},
      {"start address 0", lineops::addresses(0, 10)},
      {"start address not a number", [](LineOptionPresenter& d) {
         d.CheckMulti(true);
         d.boxes().startAddress = "x";
         d.PressOK();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paste(2, c.answer);
    EXPECT_EQ(20, reg(2)->ModbusReg());
    EXPECT_EQ(4, lines());
    // A refused paste keeps the pressed line, unlike one that has acted.
    EXPECT_EQ(2, grid().CurrentRow);
  }
  // A line operation needs a new press: the line is forgotten once one has acted.
  paste(2, lineops::kOK);
  // Still 12: the refused pastes before did not use up the proposed address.
  EXPECT_EQ(12, reg(2)->ModbusReg());
  const std::size_t shown = dialogs_.shown.size();
  ops_->PasteLine();
  ops_->CopyLine();
  ops_->DeleteLine();
  // Row 0 is tested beside -1 because the header is a valid grid row but not a line to work on.
  grid().CurrentRow = 0;  // a press on the header
  ops_->PasteLine();
  EXPECT_EQ(shown, dialogs_.shown.size()) << "no dialog without a pressed line";
}

TEST_F(LineOperationsTest, FillDown) {
  table(6);
  put(2, lineops::Line{lineops::kHolding, 20, lineops::kInt32, 2, 2});
  open();
  press(2, ModbusSetup::kDataType);
  ops_->FillDown();
  for (std::int32_t i = 3; i <= 6; ++i) {
    EXPECT_EQ("2. Int32", text(i, ModbusSetup::kDataType)) << i;
    // The fill writes the register rows at once, with no GetLUI needed in between.
    EXPECT_EQ(lineops::kInt32, reg(i)->MODBUSDataType()) << i;
    EXPECT_EQ(10 * i, reg(i)->ModbusReg()) << "only the pressed column";
  }
  EXPECT_EQ("3. Float", text(1, ModbusSetup::kDataType));
  EXPECT_TRUE(grid().RowIsEmpty(7)) << "the empty last line is left alone";
  EXPECT_EQ(7, lines());
  EXPECT_EQ(-1, grid().CurrentRow);
  EXPECT_EQ(-1, grid().CurrentCol);

  // Refused, the pressed cell kept: the number column, the header, the last line.
  struct Case {
    std::int32_t line, col;
  };
  // The cell is set directly, so the check does not depend on what a real press on the header or
  // number column would record.
  for (const Case& c : {Case{3, 0}, Case{0, ModbusSetup::kDataType}, Case{7, ModbusSetup::kDataType}}) {
    grid().CurrentRow = c.line;
    grid().CurrentCol = c.col;
    ops_->FillDown();
    EXPECT_EQ(c.line, grid().CurrentRow);
    EXPECT_EQ(c.col, grid().CurrentCol);
  }
}

TEST_F(LineOperationsTest, InsertMovesTheGridLinesOnly) {
  table(10);
  open();
  press(4);
  ops_->InsertLine();
  // 10 used lines, the inserted one and the empty last one.
  ASSERT_EQ(12, lines());
  EXPECT_TRUE(grid().RowIsEmpty(4));
  EXPECT_EQ("4", text(4, 0));
  for (std::int32_t i = 5; i <= 12; ++i) EXPECT_EQ(std::to_string(i), text(i, 0));
  EXPECT_EQ("40", text(5, ModbusSetup::kRegister));
  EXPECT_TRUE(grid().RowIsEmpty(12));
  EXPECT_EQ(-1, grid().CurrentRow);
  EXPECT_EQ(40, reg(4)->ModbusReg()) << "register rows move only when the window stores";
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_EQ(0, reg(4)->ParamID());
  EXPECT_EQ(40, reg(5)->ModbusReg());
  EXPECT_EQ(100, reg(11)->ModbusReg());
}

TEST_F(LineOperationsTest, DeleteLinesAndRenumber) {
  table(10);
  open();
  remove(3, lineops::lines(3, 5));
  EXPECT_EQ("3", dialogs_.shown[0].boxes.startLine);
  EXPECT_EQ("3", dialogs_.shown[0].boxes.lastLine);
  ASSERT_EQ(8, lines());
  for (std::int32_t i = 1; i <= 7; ++i) EXPECT_EQ(std::to_string(i), text(i, 0));
  EXPECT_EQ("60", text(3, ModbusSetup::kRegister));
  EXPECT_EQ("100", text(7, ModbusSetup::kRegister));
  EXPECT_TRUE(grid().RowIsEmpty(8)) << "one empty line kept";
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_EQ(60, reg(3)->ModbusReg());
  // Storing also clears the rows behind the shortened table: row 9 held 90 before and now has the
  // unused address -1.
  EXPECT_EQ(-1, reg(9)->ModbusReg());

  remove(2, lineops::kOK);
  EXPECT_EQ(7, lines());
  EXPECT_EQ("60", text(2, ModbusSetup::kRegister));

  struct Case {
    const char* name;
    lineops::Answer answer;
  };
  const Case refused[] = {
      {"cancelled", lineops::kCancel},
      {"beyond the grid", lineops::lines(5, 8)},
      {"last before first", lineops::lines(4, 3)},
      {"from line 0", lineops::lines(0, 2)},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    remove(4, c.answer);
    EXPECT_EQ(7, lines());
    EXPECT_EQ(4, grid().CurrentRow);
  }
}

TEST_F(LineOperationsTest, DeleteKeepsTheHeaderAndOneLine) {
  open();
  ASSERT_EQ(1, lines());
  remove(1, lineops::kOK);
  EXPECT_EQ(1, lines());
  table(1);
  w_->SetLUI();
  // Unlike a copy, a delete may include the empty last line. The grid then gets a new empty one,
  // so it does not shrink to the bare header.
  remove(1, lineops::lines(1, 2));
  EXPECT_EQ(1, lines());
  EXPECT_TRUE(grid().RowIsEmpty(1));
}

// Lines the user began without choosing a parameter do not count as used: each operation ends with
// the header and one line.
TEST_F(LineOperationsTest, NoLineWithAParameter) {
  open();
  const auto threeLines = [this] {
    // Refills the grid from the register rows, so each round starts without the cells typed in the
    // round before.
    w_->SetLUI();
    for (std::int32_t i = 1; i <= 3; ++i) {
      grid().MouseDown(workbench::grid::MouseButton::Left, i, ModbusSetup::kRegType);
      grid().EditorListIndex(lineops::kHolding);
      // Return commits the cell. Choosing a register type in the last line also makes the grid
      // grow, which gives 3 begun lines and an empty one.
      grid().EditorKey('\r');
      grid().MouseDown(workbench::grid::MouseButton::Left, i, ModbusSetup::kRegister);
      grid().Type(std::to_string(10 * i));
      grid().EditorKey('\r');
    }
    ASSERT_EQ(4, lines());
    ASSERT_EQ(0, w_->GetLastTableRowFlexGrid());
  };
  threeLines();
  copy(2, lineops::kOK);
  paste(3, lineops::addresses(500, 502));
  EXPECT_EQ((std::vector<std::int32_t>{500, 501, 502}), storedAddresses(1, 3)) << "a block paste starts at line 1";
  EXPECT_EQ((std::vector<std::int32_t>{500, 501, 502}), shownAddresses(1, 3));
  // A pasted row shows its parameter 0 as "0. (not in the catalogue)", so it counts as used.
  EXPECT_EQ("0. (not in the catalogue)", text(1, ModbusSetup::kParam));
  EXPECT_EQ(4, lines());
  threeLines();
  press(1, ModbusSetup::kRegister);
  // The fill ends at the last used line, which is 0 here, and the begun lines are dropped with the
  // rest.
  ops_->FillDown();
  EXPECT_EQ(1, lines());
  threeLines();
  remove(3, lineops::kOK);
  EXPECT_EQ(1, lines());
}

TEST_F(LineOperationsTest, ClipboardText) {
  put(1, lineops::Line{lineops::kHolding, 1000, lineops::kFloat, 1, 0});
  put(2, lineops::Line{lineops::kCoil, 7, lineops::kBit, 2, 4});
  open();
  ops_->CopyToClipboard();
  // Read in binary so that line ends are compared as they are; a text-mode read could hide a
  // carriage return on some platforms.
  std::ifstream file(MODBUS_FIXTURES "/clipboard-two-lines.txt", std::ios::binary);
  ASSERT_TRUE(file) << "fixture";
  const std::string want{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_EQ(2u, clipboard_.calls.size());
  EXPECT_EQ("clear", clipboard_.calls[0]);
  EXPECT_EQ(want, clipboard_.calls[1]);
  EXPECT_EQ(std::string::npos, want.find('\r'));
}

TEST_F(LineOperationsTest, TheThousandLineLimit) {
  // Leaves two lines free, 999 and 1000, for the block of five below. Three of its entries are cut
  // without a message.
  table(998);
  open();
  // A block paste fills at most line 1000 and never grows the grid past 1001 rows.
  copy(1, lineops::lines(1, 5));
  paste(1, lineops::addresses(3000, 0));
  ASSERT_EQ(1000, lines());
  EXPECT_EQ(3000, reg(999)->ModbusReg());
  EXPECT_EQ(3002, reg(1000)->ModbusReg());
  EXPECT_EQ("1000", text(1000, 0));
  EXPECT_EQ(10, reg(1)->ModbusReg());
  press(500);
  ops_->InsertLine();
  EXPECT_EQ(1000, lines()) << "a full table takes no inserted line";
  EXPECT_EQ("500", text(500, 0));
  // The refused insert keeps the pressed line, so a caller can tell it from one that acted.
  EXPECT_EQ(500, grid().CurrentRow);
  copy(2, lineops::kOK);
  paste(1, lineops::addresses(4000, 4010));
  EXPECT_EQ(1000, lines()) << "nothing after line 1000";
  EXPECT_EQ(3002, reg(1000)->ModbusReg());

  // Line 1000 of a full table is a line like the others.
  press(998, ModbusSetup::kRegister);
  ops_->FillDown();
  EXPECT_EQ(9980, reg(1000)->ModbusReg());
  EXPECT_EQ(1000, lines());
  copy(1000, lineops::kOK);
  paste(1, lineops::kOK);
  EXPECT_EQ(9982, reg(1)->ModbusReg());
  ops_->CopyToClipboard();
  const std::string& clip = clipboard_.calls.back();
  EXPECT_EQ(1001, std::count(clip.begin(), clip.end(), '\n'));

  // After a delete the empty last line comes back; an insert may fill the grid to line 1000.
  remove(5, lineops::lines(5, 6));
  // 998 used lines and the empty one, which has room again.
  EXPECT_EQ(999, lines());
  EXPECT_TRUE(grid().RowIsEmpty(999));
  press(5);
  ops_->InsertLine();
  EXPECT_EQ(1000, lines());
  EXPECT_TRUE(grid().RowIsEmpty(5));
  EXPECT_TRUE(grid().RowIsEmpty(1000));
  EXPECT_EQ("1000", text(1000, 0));
  press(5);
  ops_->InsertLine();
  EXPECT_EQ(1000, lines());
}

// The operations commit the cell they leave like the user does, and act while the instrument runs.
TEST_F(LineOperationsTest, CommitTheCellLeftAndActWhileRunning) {
  table(3);
  open();
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kRegister);
  // The two backspaces erase the 10 that the cell shows before 77 is typed; no Return follows, so
  // the editor stays open.
  grid().Type("\b\b77");
  press(2);
  EXPECT_EQ(77, reg(1)->ModbusReg()) << "the press itself commits";
  grid().MouseDown(workbench::grid::MouseButton::Left, 3, ModbusSetup::kRegister);
  grid().Type("\b\b55");
  dialogs_.answers.push_back(lineops::kOK);
  ops_->CopyLine();  // line 3, with its editor still open
  dialogs_.answers.push_back(lineops::addresses(600, 600));
  // Set directly because a press through the grid would commit the open cell by itself, and the
  // test would not show that the paste does so.
  grid().CurrentRow = 3;
  ops_->PasteLine();
  EXPECT_EQ(55, reg(3)->ModbusReg()) << "the cell left by the paste is committed";
  EXPECT_FALSE(grid().EditorVisible());
  EXPECT_EQ(600, reg(4)->ModbusReg());

  // From here on the same operations have to work with the sequence marked as running.
  root_->DAppStatus()->RunningSeq(true);
  copy(1, lineops::kOK);
  paste(2, lineops::kOK);
  EXPECT_EQ(79, reg(2)->ModbusReg()) << "77 advanced by a Float's width";
  press(2, ModbusSetup::kRegister);
  ops_->FillDown();
  EXPECT_EQ(79, reg(3)->ModbusReg());
  remove(1, lineops::kOK);
  EXPECT_EQ("79", text(1, ModbusSetup::kRegister));
  press(1);
  ops_->InsertLine();
  EXPECT_TRUE(grid().RowIsEmpty(1));
  // One entry for each dialog opened, in order. Fill down and insert add none, since they ask
  // nothing.
  EXPECT_EQ((std::vector<std::string>{"dlgModbusCopy", "dlgModbusPaste", "dlgModbusCopy", "dlgModbusPaste",
                                      "dlgModbusDelete"}),
            loaded_);
}

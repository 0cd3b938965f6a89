// The Modbus setup window's logic on a real instrument object, without a display: the fill and the
// write-back that compacts the table, the settings tab and its refusals, the clash report, and the
// editing of the register grid through the grid core as the user drives it.
#include "ComboBoxTypeLib.h"
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ModbusCatalogue.h"
#include "ModbusSetup.h"
#include "ModbusTableObjects.h"
#include "NumberedList.h"

#include <gtest/gtest.h>

#include <memory>

using workbench::modbus::ModbusSetup;
using workbench::MsgIcon;

namespace {

// The firmware numbers the tests switch between. With 5.0 the window shows the long and shift
// options; with 1.5 it hides them, and parameter 2312 is no longer in the catalogue.
constexpr double kAllGates = 5.0, kNoGates = 1.5;

// One line of the register table as a test wants it stored. The tests fill it by position, as in
// Row{true, 2, 1000, 3, 1, 1, 0, 0}, so a member added or moved in the middle would silently shift
// the values after it.
struct Row {
  bool enabled = true;
  std::uint8_t regType = 2;
  std::int32_t address = 1000;
  std::uint8_t dataType = 3;
  std::int32_t paramId = 1;
  std::uint8_t paramType = 1;
  std::uint8_t chan = 0;
  std::int16_t peak = 0;
};

// Holds a real instrument object and drives the window's logic on it. A test puts rows and
// settings into the instrument, calls open(), acts through the grid or the tab, and then reads the
// instrument, the grid or the recorded messages.
class ModbusSetupLogic : public ::testing::Test {
 protected:
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui_ = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages_;
  // Names of the popup menus the window asked for, in order; the callback given in open() appends
  // them.
  std::vector<std::string> menus_;
  // Declared last, so it is destroyed first, while the instrument, the status object and the
  // message recorder it was given still exist.
  std::unique_ptr<ModbusSetup> w_;

  // Starts from 1000 unused rows and a slave address within 1..247, so that a refusal or a clash
  // comes from what the test itself sets. The window is not opened here, because the rows have to
  // be in place before the fill.
  void SetUp() override {
    firmware(kAllGates);
    root_->DMBSettings()->SlaveAddress(1);
    for (std::int32_t i = 1; i <= 1000; ++i) reg(i)->SetUnused();
  }
  void firmware(double number) { root_->DConfig()->InstrInfo()->MPUFirmware(number); }
  // Rows count from 1 to 1000. The result refers to the row in the table, so writing through it
  // changes the instrument behind an open window's back.
  ComRef<CModbusRegister> reg(std::int32_t i) { return root_->DMBTable()->Reg(i); }
  ComRef<CModbusSettings> settings() { return root_->DMBSettings(); }
  // Writes all eight fields, so nothing of the row's earlier content survives. An open window does
  // not show the row until it is filled again.
  void put(std::int32_t i, const Row& r) {
    const auto g = reg(i);
    g->Enabled(r.enabled);
    g->RegType(r.regType);
    g->ModbusReg(r.address);
    g->MODBUSDataType(r.dataType);
    g->ParamID(r.paramId);
    g->ParamDataType(r.paramType);
    g->ParamChan(r.chan);
    g->PeakNr(r.peak);
  }
  // May be called again in the same test: the new window is built first, then the old one is
  // destroyed by the assignment, and after that the new one is filled.
  void open() {
    w_ = std::make_unique<ModbusSetup>(
        ModbusSetup::Places{*root_, *gui_, messages_, [this](const std::string& menu) { menus_.push_back(menu); }});
    w_->Load();
  }
  workbench::grid::GridPresenter& grid() { return w_->Grid(); }
  bool modified() const { return gui_->Modified().Get(FormKind::ModbusTable); }
  // Clears the mark so that a following check sees just what the later steps set. Moving off the
  // "Active" cell, where the cursor stands after the fill, already sets it.
  void unmark() { gui_->Modified().Set(FormKind::ModbusTable, false); }
  // Row 0 is the header and is not counted. The empty append row is counted: three lines in use
  // give 4.
  std::int32_t dataRows() { return grid().Rows() - 1; }
};

// The state the write-back gives to the row right after the last line. It differs from a row
// marked unused, whose address is -1.
bool allFieldsZero(const CModbusRegister& r) {
  return !r.Enabled() && r.RegType() == 0 && r.ModbusReg() == 0 && r.MODBUSDataType() == 0 && r.ParamID() == 0 &&
         r.ParamDataType() == 0 && r.ParamChan() == 0 && r.PeakNr() == 0;
}

}  // namespace

// ---- fill and write-back ----

TEST_F(ModbusSetupLogic, EmptyTableShowsOneEmptyRowAndWriteBackClearsRowOne) {
  // A leftover peak number does not make the row count as in use, and the write-back has to clear
  // it with the other fields.
  reg(1)->PeakNr(7);
  open();
  // The header and the append row.
  ASSERT_EQ(2, grid().Rows());
  EXPECT_EQ("Parameter ID.", grid().Text(0, ModbusSetup::kParam));
  EXPECT_TRUE(grid().RowIsEmpty(1));
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_TRUE(allFieldsZero(*reg(1)));
  // Just the first row after the data is zeroed; the rows beyond it are marked unused, sampled
  // here near the start, in the middle and at the end.
  for (std::int32_t i : {2, 500, 1000}) {
    EXPECT_FALSE(reg(i)->Enabled()) << i;
    EXPECT_EQ(-1, reg(i)->ModbusReg()) << i;
  }
  EXPECT_EQ(0, w_->GetLastTableRowFlexGrid()) << "no line has a parameter";
  // Read after the write-back and the search for the last line, so this fixes where the cursor
  // stands once those have run, not where the fill put it.
  EXPECT_EQ(1, grid().Row());
  EXPECT_EQ(ModbusSetup::kParam, grid().Col());
}

TEST_F(ModbusSetupLogic, RowsInUseAreShownWithoutGapsAndStoredCompacted) {
  put(3, Row{true, 2, 1000, 3, 1, 1, 0, 0});
  put(8, Row{false, 3, 2000, 1, 3, 0, 0, 4});  // disabled, with a parameter: shown
  put(9, Row{true, 0, 17, 0, 0, 0, 0, 0});     // enabled, without a parameter: shown
  open();
  // Four data rows less the append row leave the three lines.
  ASSERT_EQ(3, dataRows() - 1);
  EXPECT_EQ("1", grid().Text(1, 0));
  EXPECT_TRUE(grid().Checked(1, ModbusSetup::kActive));
  EXPECT_EQ("2. Holding Register (RW)", grid().Text(1, ModbusSetup::kRegType));
  EXPECT_EQ("1000", grid().Text(1, ModbusSetup::kRegister));
  EXPECT_EQ("3. Float", grid().Text(1, ModbusSetup::kDataType));
  EXPECT_EQ("1. Sample Line Setpoint (Float, MB)", grid().Text(1, ModbusSetup::kParam));
  EXPECT_EQ("0. Main board", grid().Text(1, ModbusSetup::kChannel));
  EXPECT_EQ(workbench::grid::CheckMark::Unchecked, grid().Check(2, ModbusSetup::kActive));
  EXPECT_EQ("4", grid().Text(2, ModbusSetup::kPeak));
  EXPECT_EQ("17", grid().Text(3, ModbusSetup::kRegister));
  EXPECT_EQ("", grid().Text(4, 0)) << "the append row has no number";

  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_EQ(1000, reg(1)->ModbusReg());
  EXPECT_EQ(1, reg(1)->ParamID());
  EXPECT_EQ(2000, reg(2)->ModbusReg());
  EXPECT_FALSE(reg(2)->Enabled());
  EXPECT_EQ(4, reg(2)->PeakNr());
  EXPECT_EQ(17, reg(3)->ModbusReg());
  // Row 4 follows the last line and is zeroed; marking as unused starts at row 5.
  EXPECT_TRUE(allFieldsZero(*reg(4)));
  for (std::int32_t i : {5, 8, 9}) EXPECT_EQ(-1, reg(i)->ModbusReg()) << i;
  EXPECT_EQ(3, reg(8)->ParamID()) << "a row marked unused keeps its parameter";

  // Rows marked unused stay out of the grid at the next fill.
  w_->SetLUI();
  // Row 8 still holds parameter 3 but no longer counts as a line, and neither does the zeroed row
  // 4: three lines and the append row make 4.
  EXPECT_EQ(4, dataRows());
  EXPECT_EQ(3, w_->GetLastTableRowFlexGrid());
}

TEST_F(ModbusSetupLogic, FullTableKeepsItsLastRowAndHasNoAppendRow) {
  // The addresses 2, 4 and so on up to 2000 are all different, so no two lines share one.
  for (std::int32_t i = 1; i <= 1000; ++i) put(i, Row{true, 2, 2 * i, 1, 1, 1, 0, 0});
  open();
  // With 1000 lines there is no room for an append row. The last grid row is then a real line, and
  // the write-back must not take it for the empty one and clear it.
  ASSERT_EQ(1000, dataRows());
  EXPECT_EQ("1000", grid().Text(1000, 0));
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_TRUE(reg(1000)->Enabled());
  EXPECT_EQ(2000, reg(1000)->ModbusReg());
  EXPECT_EQ(1000, w_->GetLastTableRowFlexGrid());
}

TEST_F(ModbusSetupLogic, NineHundredNinetyNineRowsLeaveOneAppendRow) {
  for (std::int32_t i = 1; i <= 999; ++i) put(i, Row{true, 2, 2 * i, 1, 1, 1, 0, 0});
  open();
  // 999 lines and the append row also make 1000 data rows, the same count as for a full table;
  // here the last one is empty.
  ASSERT_EQ(1000, dataRows());
  EXPECT_TRUE(grid().RowIsEmpty(1000));
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_EQ(1998, reg(999)->ModbusReg());
  // The row after the last line is the table's last row, so it is zeroed and none is left to mark
  // as unused.
  EXPECT_TRUE(allFieldsZero(*reg(1000)));
}

// A row no catalogue entry fits is shown by its number and written back as it was stored.
TEST_F(ModbusSetupLogic, RowOutsideTheCatalogueKeepsItsParameter) {
  put(1, Row{true, 3, 300, 1, 8017, 0, 3, 0});
  put(2, Row{true, 3, 302, 3, 9, 1, 2, 0});     // parameter 9 has no float entry
  put(3, Row{true, 3, 304, 3, 2312, 1, 0, 0});  // an ISO 6976:2016 entry on older firmware
  // Lowered before the window is opened, so that the fill already names the rows by the older
  // catalogue.
  firmware(kNoGates);
  open();
  EXPECT_EQ("8017. (not in the catalogue)", grid().Text(1, ModbusSetup::kParam));
  EXPECT_EQ("9. (not in the catalogue)", grid().Text(2, ModbusSetup::kParam));
  EXPECT_EQ("2312. (not in the catalogue)", grid().Text(3, ModbusSetup::kParam));
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_EQ(8017, reg(1)->ParamID());
  EXPECT_EQ(0, reg(1)->ParamDataType());
  EXPECT_EQ(3, reg(1)->ParamChan());
  EXPECT_EQ(9, reg(2)->ParamID());
  EXPECT_EQ(1, reg(2)->ParamDataType());
  EXPECT_EQ(2, reg(2)->ParamChan());
  EXPECT_EQ(2312, reg(3)->ParamID());
  EXPECT_EQ(1, reg(3)->ParamDataType());

  // The list opens on the row's own entry; leaving it unchanged keeps the row.
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kParam);
  ASSERT_TRUE(grid().EditorVisible());
  // The row's own entry is put in front of the catalogue, which moves the catalogue entries down
  // by one: parameter 1 is at index 1 and parameter 2 at index 2.
  EXPECT_EQ(0, grid().Editor().index);
  EXPECT_EQ("8017. (not in the catalogue)", grid().Editor().entries[0]);
  EXPECT_EQ("1. Sample Line Setpoint (Float, MB)", grid().Editor().entries[1]);
  // Clicking another cell commits the open list. With the entry unchanged, number, type and
  // location must all survive, although the entry's text names neither type nor location.
  grid().MouseDown(workbench::grid::MouseButton::Left, 2, ModbusSetup::kRegType);
  EXPECT_EQ(8017, reg(1)->ParamID());
  EXPECT_EQ(3, reg(1)->ParamChan());
  EXPECT_EQ(0, reg(1)->ParamDataType());
  grid().MouseDown(workbench::grid::MouseButton::Left, 2, ModbusSetup::kParam);
  grid().EditorKey('\r');
  // The catalogue does list a 9, as a command of type 2. The commit must not take the type from
  // there.
  EXPECT_EQ(1, reg(2)->ParamDataType()) << "9 kept as a float";
  EXPECT_EQ(2, reg(2)->ParamChan());

  // Picking an entry in the cell replaces it.
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kParam);
  // Index 2 is parameter 2, because the unlisted entry takes index 0. From a picked catalogue
  // entry the type and the location are set too, so location 3 becomes 0.
  grid().EditorListIndex(2);
  grid().EditorKey('\r');
  EXPECT_EQ(2, reg(1)->ParamID());
  EXPECT_EQ(0, reg(1)->ParamDataType());
  EXPECT_EQ(0, reg(1)->ParamChan());
}

TEST_F(ModbusSetupLogic, CodesOutsideTheListsAreSetToZeroWhenShown) {
  put(1, Row{true, 9, 1, 7, 300, 1, 9, 0});  // a channel parameter at location 9
  put(2, Row{true, 2, 5, 3, 2400, 1, 17, 0});
  // The limit for the stream number: 16 would be the last valid one, so the 17 in row 2 falls
  // outside the list.
  root_->DConfig()->SamplerMaxStreams(16);
  open();
  EXPECT_EQ("0. Coil Status (RW)", grid().Text(1, ModbusSetup::kRegType));
  EXPECT_EQ("0. Bit", grid().Text(1, ModbusSetup::kDataType));
  EXPECT_EQ("0. Main board", grid().Text(1, ModbusSetup::kChannel));
  // No write-back has run yet: the fill itself corrects the codes in the table.
  EXPECT_EQ(0, reg(1)->RegType());
  EXPECT_EQ(0, reg(1)->MODBUSDataType());
  EXPECT_EQ(0, reg(1)->ParamChan());
  EXPECT_EQ("0. None", grid().Text(2, ModbusSetup::kChannel)) << "stream 17 of 16";
}

// ---- the settings tab ----

TEST_F(ModbusSetupLogic, SlaveAddressTexts) {
  // The typed text, the code GetLUI returns (0 accepted, 1 not a number, 2 out of range) and the
  // address stored afterwards. A refused text stores 1.
  struct Case {
    const char* text;
    std::int32_t code;
    std::int16_t stored;
  };
  // The range is checked on the number as typed, before rounding: 0.6 and 247.4 are refused
  // although they would round to 1 and 247. An accepted number is rounded with halves going to the
  // even neighbour, so 12.5 gives 12 and 13.5 gives 14.
  const Case cases[] = {{"0", 2, 1},   {"248", 2, 1},     {"abc", 1, 1},    {"", 1, 1},     {"1", 0, 1},
                        {"247", 0, 247}, {"12.5", 0, 12}, {"13.5", 0, 14}, {"-3", 2, 1}, {"247.4", 2, 1}, {"0.6", 2, 1}, {"1.4", 0, 1}};
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 99 is none of the expected results, so a stored 1 shows that a refusal replaces the old
    // address and does not just leave it.
    settings()->SlaveAddress(99);
    w_->SetLUI();  // the box shows 99: each text is the user's change
    messages_.shown.clear();
    w_->Tab().slaveAddress = c.text;
    w_->Tab().resetTime = "1234";
    EXPECT_EQ(c.code, w_->GetLUI());
    EXPECT_EQ(c.stored, settings()->SlaveAddress());
    EXPECT_EQ(1234, settings()->DCSTimeOut()) << "the fields after it are still stored";
    EXPECT_EQ(c.text, w_->Tab().slaveAddress) << "the text box keeps what was typed";
    if (c.code == 0) {
      EXPECT_TRUE(messages_.shown.empty());
    } else {
      // Both refusal codes lead to the same single message.
      ASSERT_EQ(1u, messages_.shown.size());
      EXPECT_EQ("Slave address must be in the range 1..247", messages_.shown[0].text);
      EXPECT_EQ("Modbus Setup", messages_.shown[0].title);
      EXPECT_EQ(MsgIcon::Exclamation, messages_.shown[0].icon);
    }
  }
}

TEST_F(ModbusSetupLogic, ResetTime) {
  settings()->DCSTimeOut(120);
  open();
  EXPECT_EQ("120", w_->Tab().resetTime);
  // 3599 is the largest value stored, so 3600 is cut down to it, and a text that is no number
  // stores 0.
  const std::pair<const char*, std::int16_t> cases[] = {{"3599", 3599}, {"3600", 3599}, {"60", 60}, {"abc", 0}};
  for (const auto& [text, stored] : cases) {
    w_->Tab().resetTime = text;
    w_->GetLUI();
    EXPECT_EQ(stored, settings()->DCSTimeOut()) << text;
  }
  // The last case left 0 in the setting. The fill turns it into 60, in the instrument as well as
  // in the text box.
  w_->SetLUI();
  EXPECT_EQ(60, settings()->DCSTimeOut());
  EXPECT_EQ("60", w_->Tab().resetTime);
}

TEST_F(ModbusSetupLogic, SerialLabels) {
  const auto config = root_->DConfig();
  config->ModbusSerialBaudrate(9600);
  config->ModbusSerialParity(0);
  config->ModbusSerialDatabits(8);
  config->ModbusSerialStopbits(0);
  config->ModbusComPort(2);
  config->ModbusRedundantComport(4);
  open();
  // Baud rate, then parity, data bits and stop bits. The stop bit code is one less than the number
  // shown: 0 gives 1 and 1 gives 2.
  EXPECT_EQ("9600:N,8,1", w_->Tab().baudrate);
  EXPECT_EQ("0", w_->Tab().comportPrimary) << "code 2 leaves the label";
  EXPECT_EQ("3", w_->Tab().comportSecondary);
  struct Case {
    std::int16_t port, parity, stop;
    const char *label, *baud;
  };
  // Port codes 0 and 1 show themselves, 3 and 4 show one less, and 2 leaves the label alone. The
  // last case therefore expects the "3" of the case before it, so the order matters. Parity 1 is O
  // and 2 is E; 0 and the codes outside, 3 and -1, give N.
  const Case cases[] = {{0, 3, 1, "0", "9600:N,8,2"}, {1, 1, 0, "1", "9600:O,8,1"}, {3, 2, 0, "2", "9600:E,8,1"},
                        {4, -1, 0, "3", "9600:N,8,1"}, {2, 0, 0, "3", "9600:N,8,1"}};
  for (const Case& c : cases) {
    config->ModbusComPort(c.port);
    config->ModbusSerialParity(c.parity);
    config->ModbusSerialStopbits(c.stop);
    w_->SetLUI();
    EXPECT_EQ(c.label, w_->Tab().comportPrimary) << c.port;
    EXPECT_EQ(c.baud, w_->Tab().baudrate) << c.parity;
  }
}

TEST_F(ModbusSetupLogic, OptionsFollowTheCodesAndAreStoredBack) {
  settings()->SerialTransmissionMode(1);
  settings()->RealTypeConversion(1);
  settings()->LongTypeConversion(1);
  settings()->ShiftRegisters(-1);
  settings()->Protocol(1);
  open();
  EXPECT_EQ(1, w_->Tab().transMode);
  EXPECT_EQ(1, w_->Tab().realType);
  EXPECT_EQ(1, w_->Tab().longType);
  // The tab holds the index of the chosen button, and the code -1 belongs to button 2.
  EXPECT_EQ(2, w_->Tab().shiftRegisters);
  EXPECT_EQ(1, w_->Tab().protocol);
  EXPECT_TRUE(w_->Tab().longAndShiftShown);
  // A code outside the buttons keeps the button chosen before.
  settings()->ShiftRegisters(5);
  settings()->Protocol(7);
  w_->SetLUI();
  EXPECT_EQ(2, w_->Tab().shiftRegisters);
  EXPECT_EQ(1, w_->Tab().protocol);
  // These differ from what the fill showed, which is needed for the write-back to store them, as
  // an unchanged field is skipped.
  w_->Tab().shiftRegisters = 1;
  w_->Tab().longType = 0;
  w_->Tab().transMode = 0;
  w_->Tab().protocol = 0;
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_EQ(1, settings()->ShiftRegisters());
  EXPECT_EQ(0, settings()->LongTypeConversion());
  EXPECT_EQ(0, settings()->SerialTransmissionMode());
  EXPECT_EQ(0, settings()->Protocol());
  w_->Tab().shiftRegisters = 2;
  w_->GetLUI();
  // The way back of the same mapping: button 2 is stored as -1, while button 1 is stored as 1.
  EXPECT_EQ(-1, settings()->ShiftRegisters());
}

TEST_F(ModbusSetupLogic, FirmwareWithoutInt32AndShiftHidesThemAndKeepsTheirValues) {
  firmware(kNoGates);
  settings()->LongTypeConversion(1);
  settings()->ShiftRegisters(-1);
  open();
  EXPECT_FALSE(w_->Tab().longAndShiftShown);
  // Changed although the options are hidden, to show that the write-back skips them under this
  // firmware even when their values differ from the fill.
  w_->Tab().longType = 0;
  w_->Tab().shiftRegisters = 0;
  w_->GetLUI();
  EXPECT_EQ(1, settings()->LongTypeConversion());
  EXPECT_EQ(-1, settings()->ShiftRegisters());
}

TEST_F(ModbusSetupLogic, SevenDataBitsWithRtuWarns) {
  root_->DConfig()->ModbusSerialDatabits(7);
  settings()->SerialTransmissionMode(0);
  open();
  EXPECT_EQ("The combination of 7 data bits and RTU mode is not correct!", w_->Tab().warning);
  EXPECT_FALSE(w_->Tab().warningBoxed);
  // The click hands over the new mode, and the warning is worked out again at once, without a
  // write-back.
  w_->TransModeClicked(1);
  EXPECT_EQ("", w_->Tab().warning);
  w_->TransModeClicked(0);
  EXPECT_EQ("The combination of 7 data bits and RTU mode is not correct!", w_->Tab().warning);
  // The data bits are read from the instrument at each click, so clicking the mode already chosen
  // is enough to drop the warning.
  root_->DConfig()->ModbusSerialDatabits(8);
  w_->TransModeClicked(0);
  EXPECT_EQ("", w_->Tab().warning);
}

TEST_F(ModbusSetupLogic, ClashesTakePrecedenceAndEverythingElseIsStored) {
  put(3, Row{true, 2, 1000, 1, 1, 1, 0, 0});
  put(7, Row{true, 2, 1000, 1, 2, 0, 0, 0});
  open();
  // The table touched (a tick changed and changed back): its clashes are checked.
  grid().MouseDown(workbench::grid::MouseButton::Left, 2, ModbusSetup::kActive);
  // Leaving the cell is what stores the tick, so each of the two clicks is followed by a move. The
  // table ends with its old values but counts as touched.
  grid().SetCurrentCell(2, ModbusSetup::kRegType);
  grid().MouseDown(workbench::grid::MouseButton::Left, 2, ModbusSetup::kActive);
  grid().SetCurrentCell(2, ModbusSetup::kRegType);
  w_->Tab().slaveAddress = "abc";
  w_->Tab().resetTime = "300";
  w_->Tab().realType = 1;
  // The refused address alone would return 1; the clash returns 3 and wins. Both messages are
  // still shown, the address first.
  EXPECT_EQ(3, w_->GetLUI());
  ASSERT_EQ(2u, messages_.shown.size());
  EXPECT_EQ("Slave address must be in the range 1..247", messages_.shown[0].text);
  EXPECT_EQ("The following table entries contain duplicate addresses or overlapping data:\r\n"
            ", Line 1 Holding Register 1000 identical address with line 2\r\n",
            messages_.shown[1].text);
  EXPECT_EQ("Modbus Setup", messages_.shown[1].title);
  EXPECT_EQ(MsgIcon::Exclamation, messages_.shown[1].icon);
  EXPECT_EQ(300, settings()->DCSTimeOut());
  EXPECT_EQ(1, settings()->RealTypeConversion());
  EXPECT_EQ(1, settings()->SlaveAddress());
}

TEST_F(ModbusSetupLogic, ClosingWritesBackAndShowsItsMessages) {
  put(1, Row{true, 2, 1000, 3, 1, 1, 0, 0});
  open();
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kRegister);
  // Four backspaces remove "1000". The editor is left open on purpose, with no Enter before the
  // window closes.
  grid().Type("\b\b\b\b77");
  w_->Tab().slaveAddress = "0";
  w_->Unload();
  EXPECT_EQ(77, reg(1)->ModbusReg()) << "the open editor is committed";
  // The one message is the refusal of address 0; a single line cannot clash with another.
  ASSERT_EQ(1u, messages_.shown.size());
}

// ---- editing the grid ----

TEST_F(ModbusSetupLogic, RegisterTextBoxTakesDigitsAndEnterMovesOn) {
  put(1, Row{true, 2, 1000, 3, 1, 1, 0, 0});
  open();
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kRegister);
  ASSERT_EQ(workbench::grid::EditorKind::Text, grid().Editor().kind);
  EXPECT_EQ("1000", grid().Editor().text);
  unmark();  // leaving the "Active" cell stored it
  // The letter is dropped while the digits and the point are taken.
  grid().Type("\b\b\b\ba12.5");
  EXPECT_EQ("12.5", grid().Editor().text);
  // Typing alone marks nothing; the change counts once it is committed.
  EXPECT_FALSE(modified());
  grid().EditorKey('\r');
  // The table takes the whole number 12, while the cell goes on showing the text as typed.
  EXPECT_EQ(12, reg(1)->ModbusReg());
  EXPECT_EQ("12.5", grid().Text(1, ModbusSetup::kRegister));
  EXPECT_EQ(1, grid().Row());
  EXPECT_EQ(ModbusSetup::kDataType, grid().Col());
  EXPECT_FALSE(grid().EditorVisible());
  EXPECT_TRUE(modified());
}

TEST_F(ModbusSetupLogic, TabFromTheLastColumn) {
  for (std::int32_t i = 1; i <= 3; ++i) put(i, Row{true, 2, 10 * i, 1, 1, 1, 0, 0});
  open();  // lines 1-3 and the append line 4
  grid().SetCurrentCell(2, ModbusSetup::kPeak);
  // Tab in the last column goes on to the first editable column of the next line.
  grid().GridKey('\t');
  EXPECT_EQ(3, grid().Row());
  EXPECT_EQ(ModbusSetup::kActive, grid().Col());
  grid().SetCurrentCell(3, ModbusSetup::kPeak);
  grid().GridKey('\t');
  EXPECT_EQ(3, grid().Row()) << "the line before the last stays";
  EXPECT_EQ(ModbusSetup::kPeak, grid().Col());
}

TEST_F(ModbusSetupLogic, ListsOpenOnTheEntryOfTheStoredRow) {
  root_->DConfig()->SamplerMaxStreams(16);
  put(1, Row{true, 0, 5, 3, 2, 0, 0, 0});        // a coil whose cell says Float
  put(2, Row{true, 2, 10, 2, 2400, 1, 3, 0});    // a stream value of stream 3
  put(3, Row{true, 2, 12, 2, 9, 2, 0, 0});       // command 9
  open();
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kDataType);
  EXPECT_EQ("3. Float", grid().Text(1, ModbusSetup::kDataType));
  // The list follows the register type. For a coil it opens on the bit entry, although the cell's
  // text is still the stored Float.
  EXPECT_EQ(0, grid().Editor().index) << "0. Bit";
  grid().MouseDown(workbench::grid::MouseButton::Left, 2, ModbusSetup::kChannel);
  // "0. None" and 16 streams make 17 entries, so the index equals the stream number.
  ASSERT_EQ(17u, grid().Editor().entries.size());
  EXPECT_EQ("16. Stream 16", grid().Editor().entries.back());
  EXPECT_EQ(3, grid().Editor().index);
  // The stored type 2 selects the command entry for number 9. The test compares the text, so it
  // does not depend on the entry's place in the catalogue.
  grid().MouseDown(workbench::grid::MouseButton::Left, 3, ModbusSetup::kParam);
  EXPECT_EQ("9. Energize Relay 1 (Execute Cmd, MB)",
            grid().Editor().entries[static_cast<std::size_t>(grid().Editor().index)]);
}

TEST_F(ModbusSetupLogic, CommittingTheAppendLineNumbersItAndAddsOne) {
  put(1, Row{true, 2, 10, 1, 1, 1, 0, 0});
  open();
  ASSERT_EQ(2, dataRows());
  grid().MouseDown(workbench::grid::MouseButton::Left, 2, ModbusSetup::kRegType);
  grid().EditorListIndex(3);
  grid().EditorKey('\r');
  EXPECT_EQ(3, reg(2)->RegType());
  EXPECT_EQ("2", grid().Text(2, 0));
  EXPECT_EQ(3, dataRows());
  EXPECT_TRUE(grid().RowIsEmpty(3));
}

TEST_F(ModbusSetupLogic, LeavingCellsWithoutTheirEditor) {
  put(1, Row{true, 2, 10, 1, 1, 1, 0, 0});
  open();
  // Changed behind the window: the cells still say 10 and code 1, while the table now holds 55 and
  // 2. This shows which cells write their text when they are left.
  reg(1)->ModbusReg(55);
  reg(1)->MODBUSDataType(2);
  grid().SetCurrentCell(1, ModbusSetup::kRegister);
  unmark();  // leaving the "Active" cell stored it
  grid().SetCurrentCell(1, ModbusSetup::kPeak);
  // Leaving the register cell without having opened its editor stores nothing, or the old 10 would
  // be back.
  EXPECT_EQ(55, reg(1)->ModbusReg());
  EXPECT_FALSE(modified());
  grid().SetCurrentCell(1, ModbusSetup::kDataType);
  EXPECT_EQ(55, reg(1)->ModbusReg());
  EXPECT_FALSE(modified());
  grid().SetCurrentCell(1, ModbusSetup::kPeak);
  // Unlike the register cell, a list cell stores its text when left, so code 1 replaces the 2.
  EXPECT_EQ(1, reg(1)->MODBUSDataType()) << "the cell's text is stored";
  EXPECT_FALSE(modified()) << "the user changed nothing";
}

TEST_F(ModbusSetupLogic, NothingWhileTheInstrumentRuns) {
  put(1, Row{true, 2, 10, 1, 1, 1, 0, 0});
  open();
  // Each pass sets one of the two running flags and clears the other, since either alone must
  // block editing.
  for (const bool sequence : {true, false}) {
    root_->DAppStatus()->RunningSeq(sequence);
    root_->DAppStatus()->RunningSingleRun(!sequence);
    grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kRegister);
    grid().GridKey('\r');
    EXPECT_FALSE(grid().EditorVisible());
    grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kActive);
    EXPECT_TRUE(grid().Checked(1, ModbusSetup::kActive));
    grid().SetCurrentCell(1, ModbusSetup::kDataType);
    // Text put straight into the cell would be stored on leaving it; while the instrument runs it
    // must not reach the table.
    grid().SetText(1, ModbusSetup::kDataType, "2. Int32");
    grid().SetCurrentCell(1, ModbusSetup::kRegType);
    EXPECT_EQ(1, reg(1)->MODBUSDataType());
    EXPECT_FALSE(modified());
  }
}

TEST_F(ModbusSetupLogic, ActiveToggleIsStoredWhenLeft) {
  put(1, Row{true, 2, 10, 1, 1, 1, 0, 0});
  open();
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kActive);
  // The click changes just the tick in the grid. The table follows when the cursor leaves the
  // cell.
  EXPECT_FALSE(grid().Checked(1, ModbusSetup::kActive));
  EXPECT_TRUE(reg(1)->Enabled());
  grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kRegType);
  EXPECT_FALSE(reg(1)->Enabled());
}

// Opened and closed without an edit: no field is checked or stored and nothing is marked, even over
// settings a check would refuse (an off-line table never set up: slave address 0, clashing rows).
// A field the user changed is checked alone; a changed protocol brings the table's check back.
TEST_F(ModbusSetupLogic, AnUntouchedWindowChecksAndMarksNothing) {
  put(3, Row{true, 2, 1000, 1, 1, 1, 0, 0});
  put(7, Row{true, 2, 1000, 1, 2, 0, 0, 0});
  settings()->SlaveAddress(0);
  // Above the 3599 to which a typed time is cut. The fill leaves it as it is, and so must closing.
  settings()->DCSTimeOut(4000);
  open();
  settings()->RealTypeConversion(1);  // set behind the window after its fill: not overwritten
  w_->Unload();
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_FALSE(modified());
  EXPECT_EQ(0, settings()->SlaveAddress());
  EXPECT_EQ(4000, settings()->DCSTimeOut());
  EXPECT_EQ(1, settings()->RealTypeConversion());

  // A new window over the same instrument, so its fill becomes the state that later changes are
  // compared with.
  open();
  w_->Tab().resetTime = "120";
  EXPECT_EQ(0, w_->GetLUI());
  EXPECT_TRUE(messages_.shown.empty()) << "the untouched slave address and table are not checked";
  EXPECT_EQ(120, settings()->DCSTimeOut());
  EXPECT_EQ(0, settings()->SlaveAddress());
  EXPECT_TRUE(modified());

  unmark();
  open();
  // Switches between the codes 0 and 1, whichever is stored.
  w_->ProtocolClicked(1 - settings()->Protocol());
  EXPECT_TRUE(modified());
  // No cell was edited, yet the clash is found, because a changed protocol has the whole table
  // checked. Slave address 0 stays unchecked, which leaves one message.
  EXPECT_EQ(3, w_->GetLUI());
  ASSERT_EQ(1u, messages_.shown.size());
  EXPECT_NE(std::string::npos, messages_.shown[0].text.find("duplicate addresses"));
}

TEST_F(ModbusSetupLogic, ProtocolClickActsAtOnce) {
  settings()->Protocol(1);
  open();
  w_->ProtocolClicked(0);
  EXPECT_EQ(0, settings()->Protocol());
  w_->ProtocolClicked(1);
  EXPECT_EQ(1, settings()->Protocol());
  // Code 2 has no button, so the click changes nothing.
  w_->ProtocolClicked(2);
  EXPECT_EQ(1, settings()->Protocol());
}

TEST_F(ModbusSetupLogic, ParameterCommitSetsTypeAndLocation) {
  root_->DConfig()->SamplerMaxStreams(4);
  put(1, Row{true, 2, 10, 3, 12010, 0, 2, 150});
  open();
  struct Case {
    std::int16_t peak;
    std::uint8_t type;
  };
  // 12010's entry names no data type: the peak number decides, else the entry's type (0) stays.
  for (const Case& c : {Case{150, 1}, Case{50, 0}, Case{2000, 0}}) {
    grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kPeak);
    // Four backspaces are enough for the longest number here, and on a shorter text the extra ones
    // do nothing.
    grid().Type("\b\b\b\b" + std::to_string(c.peak));
    grid().EditorKey('\r');
    EXPECT_EQ(c.peak, reg(1)->PeakNr());
    EXPECT_EQ(c.type, reg(1)->ParamDataType()) << c.peak;
  }
  EXPECT_EQ(2, reg(1)->ParamChan()) << "a CHAN entry keeps the location";

  // Picks a parameter by its full text, as its index depends on the catalogue. A failed assertion
  // in here leaves just the lambda; the test itself goes on.
  const auto pick = [this](const std::string& entry) {
    grid().MouseDown(workbench::grid::MouseButton::Left, 1, ModbusSetup::kParam);
    const auto& entries = grid().Editor().entries;
    const auto at = std::find(entries.begin(), entries.end(), entry);
    ASSERT_NE(entries.end(), at) << entry;
    grid().EditorListIndex(static_cast<std::int32_t>(at - entries.begin()));
    grid().EditorKey('\r');
  };
  // Set behind the window, so that the 0 read afterwards must come from committing the entry.
  reg(1)->ParamChan(3);
  pick("108. Status: Analog Input #1 (Float, MB)");
  EXPECT_EQ(108, reg(1)->ParamID());
  EXPECT_EQ(1, reg(1)->ParamDataType());
  EXPECT_EQ(0, reg(1)->ParamChan());
  reg(1)->ParamChan(3);
  pick("502. Channel 1 installed (Bit)");
  // Picking this entry also resets the location, and its "(Bit)" gives type 0, where the "(Float)"
  // before gave 1.
  EXPECT_EQ(0, reg(1)->ParamChan());
  EXPECT_EQ(0, reg(1)->ParamDataType());
  EXPECT_EQ("2. Stream 2", grid().Text(1, ModbusSetup::kChannel)) << "the Channel cell keeps its text";
}

TEST_F(ModbusSetupLogic, RightClickPopsUpTheEditMenu) {
  put(1, Row{true, 2, 10, 1, 1, 1, 0, 0});
  open();
  grid().MouseDown(workbench::grid::MouseButton::Right, 1, ModbusSetup::kPeak);
  EXPECT_EQ(std::vector<std::string>{"mnuEdit"}, menus_);
  // The right click also records the cell it hit.
  EXPECT_EQ(1, grid().CurrentRow);
  EXPECT_EQ(ModbusSetup::kPeak, grid().CurrentCol);
}

// The window and the Modbus table printout name every register alike: one row per catalogue entry
// (and per parameter the list does not offer), under the newest and the oldest firmware.
TEST_F(ModbusSetupLogic, TheWindowAndThePrintoutNameEachRegisterAlike) {
  for (const double version : {kAllGates, kNoGates}) {
    SCOPED_TRACE(version);
    firmware(version);
    std::vector<std::string> entries = workbench::vocabulary::ParamCatalogue(workbench::vocabulary::FirmwareGatesOf(*root_));
    for (std::size_t k = 0; k < workbench::vocabulary::detail::kUnlistedSize; ++k) entries.push_back(workbench::vocabulary::detail::kUnlisted[k]);
    // Leaves room for every entry and the append row in the table of 1000.
    ASSERT_LT(entries.size(), 1000u);
    // The rows of the previous pass must go, as the other firmware's catalogue may be shorter and
    // leftovers would be shown after its entries.
    for (std::int32_t i = 1; i <= 1000; ++i) reg(i)->SetUnused();
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::string& entry = entries[k];
      // Entry k goes into row k + 1 at address 1000 + k. The rows are filled without gaps, so grid
      // line and table row have the same number.
      put(static_cast<std::int32_t>(k + 1),
          Row{true, 3, static_cast<std::int32_t>(1000 + k), 3, workbench::grid::EntryNumber(entry), workbench::modbus::GetParamDataType(entry), 0, 0});
    }
    open();
    // Declared before the name library that is built on it, and so destroyed after it.
    workbench::vocabulary::InstrumentIOPoints io(*root_);
    const workbench::vocabulary::ComboBoxTypeLib names(*root_, io);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const auto row = static_cast<std::int32_t>(k + 1);
      const std::string shown = grid().Text(row, ModbusSetup::kParam);
      EXPECT_EQ(shown, names.GetModbusColumnName(3, static_cast<std::int16_t>(reg(row)->ParamID()), row)) << entries[k];
      // The number at the start of the shown text must also be the stored one, so that both sides
      // cannot agree on a wrong parameter.
      EXPECT_EQ(workbench::grid::EntryNumber(shown), reg(row)->ParamID()) << entries[k];
    }
  }
  // The wizard's remote chromatogram rows and the results whose wording the newer firmware changed.
  firmware(kAllGates);
  for (std::int32_t i = 1; i <= 1000; ++i) reg(i)->SetUnused();
  put(1, Row{true, 2, 1800, 1, 8013, 0, 0, 0});
  put(2, Row{true, 3, 1801, 3, 2266, 1, 0, 0});
  open();
  workbench::vocabulary::InstrumentIOPoints io(*root_);
  const workbench::vocabulary::ComboBoxTypeLib names(*root_, io);
  EXPECT_EQ("8013. Set Channel Nr. remote chrom. data (Int16, MB)", grid().Text(1, ModbusSetup::kParam));
  EXPECT_EQ("8013. Set Channel Nr. remote chrom. data (Int16, MB)", names.GetModbusColumnName(3, 8013, 1));
  EXPECT_EQ("2266. Application: ISO2016/ISO/GOST.Dry.Hs.v.Real (Float, MB)", names.GetModbusColumnName(3, 2266, 2));
  // The grid is compared with the printout's own text, which the line before fixes word for word.
  EXPECT_EQ(names.GetModbusColumnName(3, 2266, 2), grid().Text(2, ModbusSetup::kParam));
}

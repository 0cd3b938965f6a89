// The line option dialogs without a display: what each returns for the user's OK, Cancel, modes and
// boxes after the caller's proposals, the two exclusive mode boxes, and how a box's text reads as
// a number in every locale.
#include "LineOptionPresenter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using workbench::modbus::LineDialogKind;
using workbench::modbus::LineOptionPresenter;

namespace optiondialogs {

// The caller's order: load, OK False, the proposed line (and address), single-line mode.
LineOptionPresenter proposed(LineDialogKind kind) {
  LineOptionPresenter d(kind);
  d.Load();
  d.OK(false);
  // The value 7 differs from the defaults 0 and 1 of the boxes, so a result of 7 can only come
  // from this proposal. The same holds for 1200, which the paste dialog alone receives here.
  d.StartLine(7);
  if (kind == LineDialogKind::Paste) d.StartAddress(1200);
  d.SingleLineModeSelected(true);
  return d;
}

// What the getters must return once the dialog is done, in the order the table rows fill it.
// Values that a dialog kind or mode does not return are expected as zero.
struct Result {
  bool ok, single, multi;
  std::int32_t startLine, lastLine, startAddress, endAddress;
  bool increasePeak;
  std::int32_t startFromPeak;
};

}  // namespace optiondialogs

TEST(LineOptionPresenter, ResultOfTheUsersChoice) {
  using optiondialogs::Result;
  using Act = std::function<void(LineOptionPresenter&)>;
  // The proposals have been made by then, yet each result reads zero or false: results are taken
  // from the boxes on OK.
  const Act cancel = [](LineOptionPresenter& d) { d.PressCancel(); };
  const Act ok = [](LineOptionPresenter& d) { d.PressOK(); };
  // With both modes off, copy and delete still return the line boxes, 3 and 9. Paste returns
  // neither lines nor addresses, just its starting peak of 1.
  const Act neither = [](LineOptionPresenter& d) {
    d.CheckSingle(false);
    d.boxes().startLine = "3";
    d.boxes().lastLine = "9";
    d.PressOK();
  };
  const Act block = [](LineOptionPresenter& d) {
    d.CheckMulti(true);
    d.boxes().startLine = "4";
    d.boxes().lastLine = "12";
    d.boxes().lastAddress = "1210";
    d.PressOK();
  };
  const Act peaks = [](LineOptionPresenter& d) {
    d.CheckIncreasePeak(true);
    d.boxes().startPeak = "5";
    d.boxes().startAddress = "900";
    d.PressOK();
  };
  const Act blockPeaks = [](LineOptionPresenter& d) {
    d.CheckMulti(true);
    d.CheckIncreasePeak(true);
    d.boxes().startPeak = "3";
    d.boxes().singleLine = "9";
    d.PressOK();
  };
  struct Case {
    const char* name;
    LineDialogKind kind;
    Act act;
    Result want;
  };
  const Case cases[] = {
      {"copy cancelled", LineDialogKind::Copy, cancel, {false, false, false, 0, 0, 0, 0, false, 0}},
      {"paste cancelled", LineDialogKind::Paste, cancel, {false, false, false, 0, 0, 0, 0, false, 0}},
      {"delete cancelled", LineDialogKind::Delete, cancel, {false, false, false, 0, 0, 0, 0, false, 0}},
      {"paste, neither box", LineDialogKind::Paste, neither, {true, false, false, 0, 0, 0, 0, false, 1}},
      {"copy, neither box", LineDialogKind::Copy, neither, {true, false, false, 3, 9, 0, 0, false, 0}},
      {"delete, neither box", LineDialogKind::Delete, neither, {true, false, false, 3, 9, 0, 0, false, 0}},
      {"copy, single line", LineDialogKind::Copy, ok, {true, true, false, 7, 0, 0, 0, false, 0}},
      {"delete, single line", LineDialogKind::Delete, ok, {true, true, false, 7, 0, 0, 0, false, 0}},
      {"copy, block", LineDialogKind::Copy, block, {true, false, true, 4, 12, 0, 0, false, 0}},
      {"delete, block", LineDialogKind::Delete, block, {true, false, true, 4, 12, 0, 0, false, 0}},
      {"paste, single line", LineDialogKind::Paste, ok, {true, true, false, 7, 0, 0, 0, false, 1}},
      {"paste, single line with peaks", LineDialogKind::Paste, peaks, {true, true, false, 7, 0, 0, 0, true, 5}},
      {"paste, block", LineDialogKind::Paste, block, {true, false, true, 0, 0, 1200, 1210, false, 1}},
      {"paste, block with peaks", LineDialogKind::Paste, blockPeaks, {true, false, true, 0, 0, 1200, 1200, true, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new presenter, so no mode or box text carries over from the case before.
    LineOptionPresenter d = optiondialogs::proposed(c.kind);
    c.act(d);
    EXPECT_EQ(c.want.ok, d.OK());
    EXPECT_EQ(c.want.single, d.SingleLineModeSelected());
    EXPECT_EQ(c.want.multi, d.MultiLineModeSelected());
    EXPECT_EQ(c.want.startLine, d.StartLine());
    EXPECT_EQ(c.want.lastLine, d.LastLine());
    EXPECT_EQ(c.want.startAddress, d.StartAddress());
    EXPECT_EQ(c.want.endAddress, d.EndAddress());
    EXPECT_EQ(c.want.increasePeak, d.IncreasePeakColumn());
    EXPECT_EQ(c.want.startFromPeak, d.StartFromPeakValue());
  }
}

TEST(LineOptionPresenter, ProposalsFillTheBoxesAndLoadResetsEverything) {
  std::vector<std::string> loaded;
  for (const LineDialogKind kind : {LineDialogKind::Copy, LineDialogKind::Paste, LineDialogKind::Delete}) {
    // The callback receives the form name on each Load. Two loads for each of three kinds give the
    // six names compared at the end.
    LineOptionPresenter d(kind, [&loaded](const std::string& form) { loaded.push_back(form); });
    d.Load();
    EXPECT_EQ("0", d.boxes().singleLine);
    EXPECT_FALSE(d.SingleChecked());
    EXPECT_FALSE(d.MultiChecked());
    d.StartLine(42);
    d.StartAddress(1200);
    EXPECT_EQ("42", d.boxes().singleLine);
    EXPECT_EQ("1200", d.boxes().startAddress);
    EXPECT_EQ("1200", d.boxes().lastAddress);
    // A proposed line reaches the first and last line boxes for copy and delete. For paste they
    // keep the 1 that Load put there.
    const bool lines = kind != LineDialogKind::Paste;
    EXPECT_EQ(lines ? "42" : "1", d.boxes().startLine);
    EXPECT_EQ(lines ? "42" : "1", d.boxes().lastLine);
    EXPECT_EQ(0, d.StartLine()) << "a proposal is not the result";
    EXPECT_EQ(0, d.StartAddress());
    // These calls move the end address, the modes, the peak box and the results away from their
    // defaults, so the second Load has something to reset.
    d.HideRegisterEndAddress();
    d.CheckMulti(true);
    d.CheckIncreasePeak(true);
    d.PressOK();
    d.Load();
    EXPECT_FALSE(d.OK());
    EXPECT_FALSE(d.MultiLineModeSelected());
    EXPECT_FALSE(d.MultiChecked());
    EXPECT_FALSE(d.IncreasePeakChecked());
    EXPECT_TRUE(d.EndAddressShown());
    EXPECT_EQ(0, d.StartLine());
    EXPECT_EQ("1", d.boxes().startAddress);
  }
  EXPECT_EQ((std::vector<std::string>{"dlgModbusCopy", "dlgModbusCopy", "dlgModbusPaste", "dlgModbusPaste",
                                      "dlgModbusDelete", "dlgModbusDelete"}),
            loaded);
}

TEST(LineOptionPresenter, TheTwoModeBoxesAreNeverCheckedTogether) {
  LineOptionPresenter d(LineDialogKind::Copy);
  d.Load();
  // Block mode is set first so that setting single-line mode has a checked box to clear.
  d.MultiLineModeSelected(true);
  d.SingleLineModeSelected(true);
  EXPECT_TRUE(d.SingleChecked());
  EXPECT_FALSE(d.MultiChecked()) << "setting single-line mode clears the block box";
  d.CheckMulti(true);
  EXPECT_FALSE(d.SingleChecked());
  EXPECT_TRUE(d.MultiChecked());
  d.CheckMulti(false);
  EXPECT_FALSE(d.SingleChecked()) << "clearing one never checks the other";
  EXPECT_FALSE(d.MultiChecked());
  // Both boxes are already clear here, and setting single-line mode to false must leave its box
  // that way.
  d.SingleLineModeSelected(false);
  EXPECT_FALSE(d.SingleChecked());
}

TEST(LineOptionPresenter, NumbersFromTheBoxes) {
  // Reading stops at the first character that cannot belong to a number, and blanks are skipped,
  // so "1 2" gives 12. Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and .5 gives
  // 0. The range is checked after rounding: 2147483647.4 still fits, while 2147483648 gives 0. The
  // smallest value is written as a subtraction because the literal 2147483648 does not fit a
  // 32-bit int.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"12abc", 12},       {"abc", 0},          {"", 0},           {"2.5", 2},           {"3.5", 4},
      {"-2.5", -2},        {"  17 ", 17},       {"1 2", 12},       {"2,5", 2},           {"1e3", 1000},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", 0}, {"99999999999", 0},
      {"2147483647.4", 2147483647}, {".5", 0},  {"-", 0},
  };
  // The default locale belongs to the whole process, so it is kept here and put back after the
  // loop for later tests.
  const QLocale before;
  // German writes the decimal sign as a comma. The same table must hold there: "2.5" is still read
  // as a fraction, and "2,5" still ends at the comma and gives 2.
  for (const char* locale : {"C", "de_DE"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    for (const auto& [text, number] : cases) EXPECT_EQ(number, workbench::modbus::ReadDialogNumber(text)) << locale << " " << text;
  }
  QLocale::setDefault(before);
}

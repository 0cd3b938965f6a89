// The analog outputs window's table on a real instrument, headless over the grid core: rows per
// configured output, the write-back with its count and unused records, the firmware's extra column,
// the type change that resets the parameter, the key filters, stored values out of the lists, and
// the settings tab's switches; decimal input in the C and the comma locale.
#include "AnalogOutputsTable.h"
#include "IoTestKit.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <functional>

using workbench::appsettings::AnalogOutputsTable;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;
using iotest::Instrument;

namespace {

// One row of a case table. The functions share no state of their own: everything passes through
// the instrument and the presenter, so act can hold expectations about the loaded state and check
// those about the result.
struct Case {
  const char* name;
  std::function<void(Instrument&)> setUp;  // before the window loads (5 outputs on new firmware first)
  // May be null, in which case the check sees the table as loading left it. setUp and check have
  // no such test in run and must be set.
  std::function<void(Instrument&, GridPresenter&)> act;
  std::function<void(Instrument&, GridPresenter&)> check;
};

// Runs one case on an instrument, table and presenter of its own, so no case sees records or
// modified marks left by another. The case is captured by reference and must outlive the call,
// also when it is a temporary.
void run(const Case& c) {
  iotest::OnFreshThread([&c] {
    SCOPED_TRACE(c.name);
    Instrument inst;
    // The defaults come before setUp so that a case can override them, as the old firmware and the
    // no outputs cases do.
    inst.firmware(iotest::kExtensions);
    inst.config()->Max420mASignals(5);
    c.setUp(inst);
    AnalogOutputsTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    // Loading follows setUp, so the cells are filled from the records and limits the case has
    // prepared.
    g.Load();
    if (c.act) c.act(inst, g);
    c.check(inst, g);
  });
}

// Stands in where a case needs only the defaults: run calls setUp unchecked, and calling an empty
// std::function throws.
void nothing(Instrument&) {}

// Output 1 outputs the second of two analog inputs.
void analogInputTwo(Instrument& i) {
  // With two inputs the list for type 5 runs from "0. None" to "2. Sampling Analog Input 2", so
  // parameter 2 is an entry of it.
  i.config()->MaxAnalogInputs(2);
  i.app()->IOComp(1)->ParamType(5);
  i.app()->IOComp(1)->CompID(2);
}

}  // namespace

// The locale object lives for the whole test, so every case reads and types decimals with a point.
TEST(AnalogOutputs, RowsColumnsAndWriteBack) {
  frametest::UserLocale locale("C");
  const Case cases[] = {
      {"five outputs: five rows, the rest of the table unused",
       [](Instrument& i) {
         // All twenty records start at 3, a value that is neither of the expected results, so both
         // the 0 of the used records and the -1 of the unused ones prove a write.
         for (std::int32_t r = 1; r <= 20; ++r) i.app()->IOComp(r)->CompID(3);
       },
       [](Instrument&, GridPresenter& g) { g.GetLUI(); },
       [](Instrument& i, GridPresenter& g) {
         // Rows counts the heading row: 1 + 5 outputs.
         EXPECT_EQ(6, g.Rows());
         EXPECT_EQ((std::vector<std::string>{"Output 1", "Output 2", "Output 3", "Output 4", "Output 5"}),
                   iotest::Column(g, 0));
         EXPECT_EQ(5, i.app()->IOTotalComp());
         for (std::int32_t r = 1; r <= 5; ++r) {
           // The channel is the row number, although the set-up never stored one.
           EXPECT_EQ(r, i.app()->IOComp(r)->AnalogChan()) << r;
           EXPECT_EQ(0, i.app()->IOComp(r)->CompID()) << r;  // "0. None" of type 0, as the cell shows
         }
         // Parameter -1 marks a record beyond the configured outputs as unused.
         for (std::int32_t r = 6; r <= 20; ++r) EXPECT_EQ(-1, i.app()->IOComp(r)->CompID()) << r;
       }},
      {"no outputs: one unlabelled row written into record 1",
       [](Instrument& i) {
         // Replaces the 5 outputs set by run. Every field then gets a nonzero value, so a field
         // that the write-back missed would stand out from the expected zeros.
         i.config()->Max420mASignals(0);
         const auto rec = i.app()->IOComp(1);
         rec->ParamType(5);
         rec->CompID(2);
         rec->LowConc(3);
         rec->HighConc(4);
         rec->LowSignal(5);
         rec->HighSignal(6);
         rec->OutOnSampleType(2);
         rec->StartupSignal(7);
         rec->AnalogChan(9);
       },
       [](Instrument&, GridPresenter& g) { g.GetLUI(); },
       [](Instrument& i, GridPresenter& g) {
         // The heading and one row. The assertion stops the case here if row 1 is absent, before
         // its cells are read.
         ASSERT_EQ(2, g.Rows());
         for (std::int32_t c = 0; c < g.Cols(); ++c) EXPECT_EQ("", g.Text(1, c)) << c;
         const auto rec = i.app()->IOComp(1);
         EXPECT_EQ(1, rec->AnalogChan());
         // The eight fields have different types, so they are widened to double and compared as
         // one list; the channel is checked apart because it becomes 1, not 0.
         EXPECT_EQ((std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0}),
                   (std::vector<double>{double(rec->ParamType()), double(rec->CompID()), rec->LowConc(),
                                        rec->HighConc(), rec->LowSignal(), rec->HighSignal(),
                                        double(rec->OutOnSampleType()), rec->StartupSignal()}));
         // The stored count is 1 although no output is configured, and the unused mark therefore
         // starts at record 2.
         EXPECT_EQ(1, i.app()->IOTotalComp());
         EXPECT_EQ(-1, i.app()->IOComp(2)->CompID());
       }},
      {"old firmware: eight columns, the start-up output neither shown nor written",
       [](Instrument& i) {
         i.firmware(iotest::kNoExtensions);
         i.app()->IOComp(1)->StartupSignal(42);
       },
       [](Instrument&, GridPresenter& g) { g.GetLUI(); },
       [](Instrument& i, GridPresenter& g) {
         EXPECT_EQ(8, g.Cols());
         EXPECT_EQ("Update On", g.Text(0, 7));
         // GetLUI has written the row back by now, so the surviving 42 shows that the hidden field
         // was left out.
         EXPECT_EQ(42.0f, i.app()->IOComp(1)->StartupSignal());
       }},
      {"firmware 2.00 build 01: the start-up output shown and written",
       [](Instrument& i) { i.app()->IOComp(1)->StartupSignal(42); },
       [](Instrument&, GridPresenter& g) {
         EXPECT_EQ("42", g.Text(1, 8));
         iotest::TypeInto(g, 1, 8, "12.5");
       },
       [](Instrument& i, GridPresenter& g) {
         EXPECT_EQ(9, g.Cols());
         EXPECT_EQ("Startup Output%", g.Text(0, 8));
         EXPECT_EQ(12.5f, i.app()->IOComp(1)->StartupSignal());
       }},
      {"another type resets the parameter to 0. None",
       analogInputTwo,
       [](Instrument&, GridPresenter& g) {
         EXPECT_EQ("2. Sampling Analog Input 2", g.Text(1, 2));
         // The last argument is a position in the list, not the type number: position 3 is type 3,
         // but position 4, chosen in the next case, is type 5.
         iotest::Choose(g, 1, 1, 3);  // "3. Sample results"
       },
       [](Instrument& i, GridPresenter& g) {
         EXPECT_EQ("3. Sample results", g.Text(1, 1));
         EXPECT_EQ("0. None", g.Text(1, 2));
         EXPECT_EQ(3, i.app()->IOComp(1)->ParamType());
         EXPECT_EQ(0, i.app()->IOComp(1)->CompID());
         EXPECT_TRUE(i.modified(FormKind::AppIO));
       }},
      {"the same type again keeps the parameter",
       analogInputTwo,
       [](Instrument&, GridPresenter& g) { iotest::Choose(g, 1, 1, 4); },  // "5. Analog inputs"
       [](Instrument& i, GridPresenter& g) {
         // Choosing the entry that is already stored must not count as a change of type, or the
         // parameter would fall back to "0. None".
         EXPECT_EQ("2. Sampling Analog Input 2", g.Text(1, 2));
         EXPECT_EQ(2, i.app()->IOComp(1)->CompID());
       }},
      {"the parameter list is the record's type's",
       [](Instrument& i) {
         i.config()->MaxAnalogInputs(2);
         i.app()->IOComp(1)->ParamType(5);
       },
       [](Instrument&, GridPresenter& g) { g.MouseDown(MouseButton::Left, 1, 2); },
       [](Instrument&, GridPresenter& g) {
         EXPECT_EQ((std::vector<std::string>{"0. None", "1. Sampling Analog Input 1", "2. Sampling Analog Input 2"}),
                   g.Editor().entries);
       }},
      {"a minus sign in X1 and X2, none in the percent columns",
       nothing,
       [](Instrument&, GridPresenter& g) {
         // Columns 3 and 4 keep the sign, while 5, 6 and 8 drop only that key: "-20" arrives as
         // 20, not as an empty or rejected entry.
         iotest::TypeInto(g, 1, 3, "-1.5");
         iotest::TypeInto(g, 1, 4, "-0.5");
         iotest::TypeInto(g, 1, 5, "-20");
         iotest::TypeInto(g, 1, 6, "-80");
         iotest::TypeInto(g, 1, 8, "-4");
       },
       [](Instrument& i, GridPresenter& g) {
         const auto rec = i.app()->IOComp(1);
         EXPECT_EQ(-1.5, rec->LowConc());
         EXPECT_EQ(-0.5, rec->HighConc());
         EXPECT_EQ(20.0f, rec->LowSignal());
         EXPECT_EQ(80.0f, rec->HighSignal());
         EXPECT_EQ(4.0f, rec->StartupSignal());
         EXPECT_EQ("20", g.Text(1, 5));
       }},
      {"letters are dropped",
       nothing,
       [](Instrument&, GridPresenter& g) { iotest::TypeInto(g, 2, 4, "1x2e3"); },
       [](Instrument& i, GridPresenter&) { EXPECT_EQ(123.0, i.app()->IOComp(2)->HighConc()); }},
      {"Update On 7 shows 0. None and is stored 0",
       [](Instrument& i) { i.app()->IOComp(2)->OutOnSampleType(7); },
       nullptr,
       [](Instrument& i, GridPresenter& g) {
         // This case has no act, so the stored 7 must become 0 without an edit or a GetLUI call.
         EXPECT_EQ("0. None", g.Text(2, 7));
         EXPECT_EQ(0, i.app()->IOComp(2)->OutOnSampleType());
       }},
      {"Update On opens on the stored sample type",
       [](Instrument& i) { i.app()->IOComp(2)->OutOnSampleType(3); },
       [](Instrument&, GridPresenter& g) { g.MouseDown(MouseButton::Left, 2, 7); },
       [](Instrument&, GridPresenter& g) {
         EXPECT_EQ("3. Blank", g.Text(2, 7));
         // In this list position and number agree, so the stored 3 opens at index 3.
         EXPECT_EQ(3, g.Editor().index);
       }},
      {"leaving column 0 writes the channel and marks nothing: the user changed nothing",
       [](Instrument& i) { i.app()->IOComp(2)->AnalogChan(9); },
       [](Instrument& i, GridPresenter& g) {
         // The order matters: entering the cell comes first, then the marks are cleared, then the
         // click elsewhere leaves column 0. Only a mark made by leaving can reach the check, while
         // the wrong channel 9 must still become 2.
         g.MouseDown(MouseButton::Left, 2, 0);
         i.forgetModified(FormKind::AppIO);
         g.MouseDown(MouseButton::Left, 1, 3);
       },
       [](Instrument& i, GridPresenter&) {
         EXPECT_EQ(2, i.app()->IOComp(2)->AnalogChan());
         EXPECT_FALSE(i.modified(FormKind::AppIO));
       }},
      {"while a single run runs no editor opens and nothing is written",
       [](Instrument& i) { i.root->DAppStatus()->RunningSingleRun(true); },
       [](Instrument& i, GridPresenter& g) {
         // Clears whatever mark the set-up and loading left. The second click would leave the
         // first cell, the moment at which an open editor could write.
         i.forgetModified(FormKind::AppIO);
         g.MouseDown(MouseButton::Left, 1, 3);
         g.MouseDown(MouseButton::Left, 2, 3);
       },
       [](Instrument& i, GridPresenter& g) {
         EXPECT_FALSE(g.EditorVisible());
         EXPECT_FALSE(i.modified(FormKind::AppIO));
       }},
  };
  for (const Case& c : cases) run(c);
}

// Decimal input and the cells' text follow the user's locale; a double keeps 15 digits, a single 7.
TEST(AnalogOutputs, DecimalsInTheUsersLocale) {
  struct Locale {
    const char* name;
    const char* typed;
    const char* low;
    const char* signal;
  };
  // The expected texts show the rounding: 0.12345678901234567 cut to 15 digits ends in 346, and
  // 100/3 as a single to 7 digits gives 33.33333.
  for (const Locale l : {Locale{"C", "1.25", "0.123456789012346", "33.33333"},
                         Locale{"de_DE", "1,25", "0,123456789012346", "33,33333"}}) {
    // Set before run builds and loads the table, and kept until the iteration ends, so that
    // showing and typing use the same decimal sign.
    frametest::UserLocale locale(l.name);
    run({l.name,
         [](Instrument& i) {
           i.app()->IOComp(1)->LowConc(0.12345678901234567);
           i.app()->IOComp(1)->LowSignal(100.0f / 3);
         },
         [&l](Instrument&, GridPresenter& g) {
           EXPECT_EQ(l.low, g.Text(1, 3));
           EXPECT_EQ(l.signal, g.Text(1, 5));
           // The text goes into a double column and a single column. 1.25 is exact in both types,
           // so the check can compare for equality.
           iotest::TypeInto(g, 2, 4, l.typed);
           iotest::TypeInto(g, 2, 6, l.typed);
         },
         [](Instrument& i, GridPresenter&) {
           EXPECT_EQ(1.25, i.app()->IOComp(2)->HighConc());
           EXPECT_EQ(1.25f, i.app()->IOComp(2)->HighSignal());
         }});
  }
}

// The switches reach the model only through GetIOProperties, and ticking them marks nothing.
TEST(AnalogOutputs, SwitchesReachTheModelOnlyThroughGetIOProperties) {
  // Built without run, because the functions of a Case are not handed the table, whose switches
  // this test sets directly.
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.app()->IOIgnoreOutOfRangeConc(true);
    AnalogOutputsTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    // Fills the switches from the model; the one true value set above tells them apart from a
    // plain default.
    table.ShowIOProperties();
    g.Load();
    EXPECT_FALSE(table.switches.enabled);
    EXPECT_TRUE(table.switches.ignoreOutOfRange);
    // The values go by position: enabled, ignore zero, ignore out of range. Each is the opposite
    // of what the model holds or is checked against it below, so reordering the members would
    // break this line silently.
    table.switches = {true, true, false};
    EXPECT_FALSE(inst.app()->IOEnabled());
    EXPECT_FALSE(inst.modified(FormKind::AppIO));
    EXPECT_EQ(0, table.GetIOProperties());
    EXPECT_TRUE(inst.app()->IOEnabled());
    EXPECT_TRUE(inst.app()->IOIgnoreZeroConc());
    EXPECT_FALSE(inst.app()->IOIgnoreOutOfRangeConc());
    EXPECT_FALSE(inst.modified(FormKind::AppIO));
    // The unload writes them too, after the grid.
    table.switches.ignoreOutOfRange = true;
    // GetIOProperties left this switch false in the model, and it is not called again here, so the
    // true value can only come from the unload.
    g.Unload();
    EXPECT_TRUE(inst.app()->IOIgnoreOutOfRangeConc());
  });
}

// Every column over two outputs with a distinct value in each field: each field fills its own cell,
// and a user's change of each cell goes back into its own field only.
TEST(AnalogOutputs, EveryColumnShowsAndWritesBackItsOwnField) {
  frametest::UserLocale locale("C");
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.firmware(iotest::kExtensions);
    inst.config()->Max420mASignals(2);
    inst.config()->MaxAnalogInputs(2);
    // The member types follow the record's fields, with doubles for the concentrations and singles
    // for the percentages. All fractions used are multiples of 0.25, exact in both, so equality is
    // a fair comparison.
    struct Values {
      std::uint8_t type;
      std::int16_t param;
      double low, high;
      float lowSignal, highSignal;
      std::int16_t updateOn;
      float startup;
    };
    const Values before[] = {{5, 2, 1.5, 98.25, 12.5f, 87.5f, 2, 33.5f}, {5, 1, -3.25, 45.75, 20.25f, 60.5f, 4, 7.25f}};
    for (std::int32_t r = 1; r <= 2; ++r) {
      const Values& v = before[r - 1];
      const auto rec = inst.app()->IOComp(r);
      rec->ParamType(v.type);
      rec->CompID(v.param);
      rec->LowConc(v.low);
      rec->HighConc(v.high);
      rec->LowSignal(v.lowSignal);
      rec->HighSignal(v.highSignal);
      rec->OutOnSampleType(v.updateOn);
      rec->StartupSignal(v.startup);
    }
    AnalogOutputsTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    g.Load();
    // The expected rows below hold eight texts, for columns 1 to 8; a tenth column would make the
    // loop read past their end.
    ASSERT_EQ(9, g.Cols());
    const std::vector<std::vector<std::string>> shown{
        {"5. Analog inputs", "2. Sampling Analog Input 2", "1.5", "98.25", "12.5", "87.5", "2. Calibration", "33.5"},
        {"5. Analog inputs", "1. Sampling Analog Input 1", "-3.25", "45.75", "20.25", "60.5", "4. Verification", "7.25"}};
    for (std::int32_t row = 1; row <= 2; ++row)
      for (std::int32_t col = 1; col < g.Cols(); ++col)
        EXPECT_EQ(shown[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)], g.Text(row, col))
            << "row " << row << " column " << col;
    // Row 1 keeps its type and takes the other input; row 2 takes another type, which resets its
    // parameter.
    iotest::Choose(g, 1, 2, 1);
    // Position 2 is type 2 here. The parameter is not chosen again afterwards, so the reset 0 is
    // what the record must hold at the end.
    iotest::Choose(g, 2, 1, 2);
    EXPECT_EQ("0. None", g.Text(2, 2));
    const char* typed[2][5] = {{"2.75", "99.5", "15.25", "82.5", "41.5"}, {"-6.5", "52.25", "18.75", "70.5", "9.5"}};
    // Only the typed columns: 1, 2 and 7 are lists and go through Choose. Entry k of a typed row
    // belongs to textColumns[k], so "41.5" at k = 4 goes into column 8.
    const std::int32_t textColumns[] = {3, 4, 5, 6, 8};
    for (std::int32_t row = 1; row <= 2; ++row)
      for (std::size_t k = 0; k < 5; ++k) iotest::TypeInto(g, row, textColumns[k], typed[row - 1][k]);
    iotest::Choose(g, 1, 7, 1);
    iotest::Choose(g, 2, 7, 3);
    g.GetLUI();
    const Values after[] = {{5, 1, 2.75, 99.5, 15.25f, 82.5f, 1, 41.5f}, {2, 0, -6.5, 52.25, 18.75f, 70.5f, 3, 9.5f}};
    for (std::int32_t r = 1; r <= 2; ++r) {
      // Adds the record number to each failure message, which the expectations below do not give
      // themselves.
      SCOPED_TRACE(r);
      const Values& v = after[r - 1];
      const auto rec = inst.app()->IOComp(r);
      EXPECT_EQ(v.type, rec->ParamType());
      EXPECT_EQ(v.param, rec->CompID());
      EXPECT_EQ(v.low, rec->LowConc());
      EXPECT_EQ(v.high, rec->HighConc());
      EXPECT_EQ(v.lowSignal, rec->LowSignal());
      EXPECT_EQ(v.highSignal, rec->HighSignal());
      EXPECT_EQ(v.updateOn, rec->OutOnSampleType());
      EXPECT_EQ(v.startup, rec->StartupSignal());
      // Nothing in the test sets the channel; it comes from the row number on write-back.
      EXPECT_EQ(r, rec->AnalogChan());
    }
  });
}

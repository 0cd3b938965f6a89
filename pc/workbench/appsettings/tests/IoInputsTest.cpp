// The analog and digital inputs windows' tables on a real instrument, headless over the grid core,
// the workbench's I/O point lookup over the real I/O point table, and the I/O windows' clipboard
// text against a byte fixture.
#include "AnalogInputsTable.h"
#include "AnalogOutputsTable.h"
#include "DigitalInputsTable.h"
#include "IoTestKit.h"
#include "NumberedList.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

using workbench::appsettings::AnalogInputsTable;
using workbench::appsettings::DigitalInputsTable;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;
using iotest::Instrument;
using iotest::Layout;

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(IO_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only main-board relays as alarms, then three main-board digital inputs.
const Layout kMainBoardOnly{0, {}, {}, 0, 0, 2, 0, 3, 0, 0};
// Five timed relays wanted: the main board has no room left for its digital inputs.
const Layout kNoRoomForInputs{0, {}, {}, 0, 0, 0, 5, 3, 0, 0};

}  // namespace

// One row per configured input (one unlabelled, empty row for none); the write-back stores every
// row and leaves the inputs beyond them as they were: no count, nothing marked unused.
TEST(AnalogInputs, RowsAndWriteBack) {
  frametest::UserLocale locale("C");
  struct Case {
    std::int16_t configured;
    std::vector<std::string> labels, firstRow;
    std::int32_t input;     // preset with gain 5 and offset 3
    double gain, offset;    // what it holds after the write-back
  };
  const Case cases[] = {
      {6, {"1", "2", "3", "4", "5", "6"}, {"1", "5", "3"}, 1, 5, 3},
      {0, {""}, {"", "", ""}, 1, 0, 0},
      {2, {"1", "2"}, {"1", "0", "0"}, 3, 5, 3},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.configured);
      Instrument inst;
      inst.config()->MaxAnalogInputs(c.configured);
      inst.app()->AnalIn(c.input)->ScaleFac(5);
      inst.app()->AnalIn(c.input)->Offset(3);
      AnalogInputsTable table(*inst.root, inst.gui);
      GridPresenter g(table);
      g.Load();
      EXPECT_EQ((std::vector<std::string>{"Channel", "Gain", "Offset"}),
                (std::vector<std::string>{g.Text(0, 0), g.Text(0, 1), g.Text(0, 2)}));
      EXPECT_EQ(c.labels, iotest::Column(g, 0));
      EXPECT_EQ(c.firstRow, (std::vector<std::string>{g.Text(1, 0), g.Text(1, 1), g.Text(1, 2)}));
      g.GetLUI();
      EXPECT_EQ(c.gain, inst.app()->AnalIn(c.input)->ScaleFac());
      EXPECT_EQ(c.offset, inst.app()->AnalIn(c.input)->Offset());
    });
  }
}

// What a gain or offset typed into the text box is stored as: the single nearest to it, 0 outside
// (-100000, 2^28) or without a number; and what the cell shows at the next fill.
TEST(AnalogInputs, TypedValuesAreKeptAsSinglesWithinTheBounds) {
  struct Case {
    const char* locale;
    const char* typed;
    double stored;
    const char* shown;
  };
  const Case cases[] = {
      {"C", "0.1", double(0.1f), "0.100000001490116"},
      {"de_DE", "0,1", double(0.1f), "0,100000001490116"},
      {"C", "-100000", 0, "0"},
      {"C", "-99999", -99999, "-99999"},
      {"C", "268435456", 0, "0"},
      {"C", "268435455", 0, "0"},  // the nearest single is 2^28
      {"C", "268435440", 268435440, "268435440"},
      {"C", "1a2b", 12, "12"},     // letters dropped by the key filter
      {"de_DE", "-2,5", -2.5, "-2,5"},
      {"C", "-", 0, "0"},
  };
  for (const Case& c : cases) {
    frametest::UserLocale locale(c.locale);
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
      Instrument inst;
      inst.config()->MaxAnalogInputs(2);
      AnalogInputsTable table(*inst.root, inst.gui);
      GridPresenter g(table);
      g.Load();
      iotest::TypeInto(g, 2, 1, c.typed);
      iotest::TypeInto(g, 2, 2, c.typed);
      EXPECT_EQ(c.stored, inst.app()->AnalIn(2)->ScaleFac());
      EXPECT_EQ(c.stored, inst.app()->AnalIn(2)->Offset());
      EXPECT_TRUE(inst.modified(FormKind::AppAnIn));
      g.SetLUI();
      EXPECT_EQ(c.shown, g.Text(2, 1));
      EXPECT_EQ(c.shown, g.Text(2, 2));
    });
  }
}

TEST(AnalogInputs, LeavingColumnZeroWritesAndMarksNothing) {
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.config()->MaxAnalogInputs(2);
    inst.app()->AnalIn(1)->ScaleFac(2.5);
    AnalogInputsTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    g.Load();
    g.SetText(1, 1, "9");  // a cell not left through its editor
    g.MouseDown(MouseButton::Left, 1, 0);
    inst.forgetModified(FormKind::AppAnIn);
    g.MouseDown(MouseButton::Left, 2, 2);
    EXPECT_EQ(2.5, inst.app()->AnalIn(1)->ScaleFac());
    EXPECT_FALSE(inst.modified(FormKind::AppAnIn));
  });
}

TEST(DigitalInputs, FunctionListFollowsTheStreamSelector) {
  struct Case {
    int sampler;
    bool external;
    std::size_t entries;
    std::int32_t positionOf30;  // -1: not offered
  };
  for (const Case c : {Case{0, false, 7, -1}, Case{0, true, 7, -1}, Case{1, false, 23, 14}, Case{2, true, 39, 30}}) {
    iotest::OnFreshThread([c] {
      SCOPED_TRACE(testing::Message() << "sampler " << c.sampler << " external " << c.external);
      Instrument inst;
      inst.config()->AutoSamplerIndex(static_cast<std::int16_t>(c.sampler));
      inst.config()->ExternalStreamControl(c.external);
      inst.config()->MaxDigitalInputs(3);
      inst.app()->DI(2)->DIAssignedFunction(30);
      DigitalInputsTable table(*inst.root, inst.gui, inst.io);
      GridPresenter g(table);
      g.Load();
      const auto& list = table.Functions();
      ASSERT_EQ(c.entries, list.size());
      EXPECT_EQ("6. reserved", list[6]);
      EXPECT_EQ((std::vector<std::string>{"Digital Input 1", "Digital Input 2", "Digital Input 3"}),
                iotest::Column(g, 0));
      if (c.positionOf30 < 0) {
        // A function the list lacks shows as "0. None" and is written back as 0.
        EXPECT_EQ("0. None", g.Text(2, 1));
        g.GetLUI();
        EXPECT_EQ(0, inst.app()->DI(2)->DIAssignedFunction());
      } else {
        EXPECT_EQ(c.positionOf30, workbench::grid::FindEntry(list, 30));
        EXPECT_EQ("30. Execute Seq.Line 8 (level)", g.Text(2, 1));
        g.MouseDown(MouseButton::Left, 2, 1);
        EXPECT_EQ(c.positionOf30, g.Editor().index);
      }
    });
  }
}

TEST(DigitalInputs, WriteBackStoresFunctionNumberAndLineZero) {
  struct Case {
    const char* name;
    Layout layout;
    std::vector<std::int16_t> numbers;  // DInumber of inputs 1..3 after the write-back
  };
  const Case cases[] = {
      {"inputs on the main board", kMainBoardOnly, {1, 2, 3}},
      {"inputs the I/O table lacks", kNoRoomForInputs, {0, 0, 0}},
      // 82 relays on eight extension boards: more points than the table holds, so it is never built.
      {"a layout the I/O table cannot hold",
       {8, {14, 14, 14, 14, 14, 14, 14, 14}, {}, 0, 0, 70, 12, 3, 0, 0},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.name);
      Instrument inst;
      inst.layout(c.layout);
      for (std::int32_t r = 1; r <= 3; ++r) {
        inst.app()->DI(r)->DIAssignedFunction(2);
        inst.app()->DI(r)->DInumber(9);
        inst.app()->DI(r)->DISeqLine(5);
      }
      DigitalInputsTable table(*inst.root, inst.gui, inst.io);
      GridPresenter g(table);
      g.Load();
      iotest::Choose(g, 3, 1, 4);  // "4. Start Verification Table"
      EXPECT_TRUE(inst.modified(FormKind::AppDigIn));
      g.GetLUI();
      for (std::int32_t r = 1; r <= 3; ++r) {
        EXPECT_EQ(c.numbers[static_cast<std::size_t>(r - 1)], inst.app()->DI(r)->DInumber()) << r;
        EXPECT_EQ(0, inst.app()->DI(r)->DISeqLine()) << r;
        EXPECT_EQ(r == 3 ? 4 : 2, inst.app()->DI(r)->DIAssignedFunction()) << r;
      }
    });
  }
  // No inputs: one unlabelled row, written into input 1 as function 0, number 0, line 0.
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.layout(kMainBoardOnly);
    inst.config()->MaxDigitalInputs(0);
    inst.app()->DI(1)->DIAssignedFunction(5);
    inst.app()->DI(1)->DInumber(7);
    inst.app()->DI(1)->DISeqLine(3);
    DigitalInputsTable table(*inst.root, inst.gui, inst.io);
    GridPresenter g(table);
    g.Load();
    ASSERT_EQ(2, g.Rows());
    EXPECT_EQ("", g.Text(1, 0));
    EXPECT_EQ("", g.Text(1, 1));
    g.GetLUI();
    EXPECT_EQ(0, inst.app()->DI(1)->DIAssignedFunction());
    EXPECT_EQ(0, inst.app()->DI(1)->DInumber());
    EXPECT_EQ(0, inst.app()->DI(1)->DISeqLine());
  });
}

// The lookup lists the points of each kind by ordinal 1, 2, ... until -1, which leaves the outputs
// as they were; kinds and ordinals beyond 16 bits name no point.
TEST(IOposition, ListsEveryKindOverTheRealTable) {
  struct Point {
    std::int16_t index, number;
  };
  struct Case {
    const char* name;
    Layout layout;
    std::vector<std::vector<Point>> kinds;  // kinds 0..5
  };
  const Case cases[] = {
      {"four kinds of boards",
       {5, {2, 3, 1, 1, 15}, {0, 9, 4, 0, 0}, 0, 0, 3, 2, 6, 3, 1},
       {{},
        {{0, 1}, {1, 2}, {2, 3}},
        {{3, 4}, {4, 5}},
        {{5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 11}},
        {{11, 1}, {12, 2}, {13, 3}},
        {{14, 1}}}},
      {"main board with a stream selector",
       {0, {}, {}, 1, 3, 2, 2, 2, 0, 2},
       {{{0, 1}, {1, 2}}, {}, {}, {}, {}, {{2, 1}, {3, 2}}}},
  };
  for (const Case& c : cases) {
    iotest::OnFreshThread([&c] {
      SCOPED_TRACE(c.name);
      Instrument inst;
      inst.layout(c.layout);
      for (std::int32_t kind = 0; kind <= 5; ++kind) {
        std::vector<std::pair<std::int16_t, std::int16_t>> found, expected;
        for (const Point& p : c.kinds[static_cast<std::size_t>(kind)]) expected.emplace_back(p.index, p.number);
        for (std::int32_t n = 1;; ++n) {
          std::int16_t number = -7;
          std::string text = "kept";
          const std::int16_t index = inst.io.GetIOName(kind, n, number, text);
          if (index < 0) {
            EXPECT_EQ(-7, number);
            EXPECT_EQ("kept", text);
            break;
          }
          EXPECT_NE("kept", text);
          found.emplace_back(index, number);
        }
        EXPECT_EQ(expected, found) << "kind " << kind;
      }
      std::int16_t number = -7;
      std::string text = "kept";
      if (!c.kinds[4].empty()) {
        inst.io.GetIOName(4, 3, number, text);
        EXPECT_EQ("Board #0, ANALOG board, Address=0, Channel 3", text);
      }
      // 0x10003 and 0x10001 would be kind 3 and ordinal 1 once cut to 16 bits.
      using Wide = std::pair<std::int32_t, std::int32_t>;
      for (const auto& [kind, ordinal] : {Wide{0x10003, 1}, Wide{3, 0x10001}, Wide{-0x10000 + 3, 1}}) {
        number = -7;
        text = "kept";
        EXPECT_EQ(-1, inst.io.GetIOName(kind, ordinal, number, text)) << kind << " " << ordinal;
        EXPECT_EQ(-7, number);
        EXPECT_EQ("kept", text);
      }
    });
  }
  // The first main-board digital input of an instrument without extension boards.
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.layout(kMainBoardOnly);
    std::int16_t number = 0;
    std::string text;
    EXPECT_EQ(2, inst.io.GetIOName(3, 1, number, text));
    EXPECT_EQ(1, number);
    EXPECT_EQ("ON-BOARD-DIGITAL_INPUTS, Opto input", text);
  });
}

// Copy to Clipboard copies every row of an I/O window, the last one too: a tab after every cell,
// a line feed after every row.
TEST(IoClipboard, EveryRowTheLastToo) {
  frametest::UserLocale locale("C");
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.firmware(iotest::kExtensions);
    inst.config()->Max420mASignals(2);
    inst.config()->MaxAnalogInputs(2);
    const auto rec = inst.app()->IOComp(1);
    rec->ParamType(5);
    rec->CompID(1);
    rec->HighConc(100.5);
    rec->LowSignal(20);
    rec->HighSignal(100);
    rec->OutOnSampleType(1);
    rec->StartupSignal(4);
    workbench::appsettings::AnalogOutputsTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    g.Load();
    EXPECT_EQ(fixture("analog_outputs_two.txt"), g.ClipboardText());
  });
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.config()->MaxDigitalInputs(2);
    inst.app()->DI(2)->DIAssignedFunction(3);
    DigitalInputsTable table(*inst.root, inst.gui, inst.io);
    GridPresenter g(table);
    g.Load();
    EXPECT_EQ(fixture("digital_inputs_two.txt"), g.ClipboardText());
  });
}

// Both columns over two inputs with a distinct gain and offset each: each field fills its own cell,
// and a user's change of each cell goes back into its own field and input only.
TEST(AnalogInputs, EveryColumnShowsAndWritesBackItsOwnField) {
  frametest::UserLocale locale("C");
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.config()->MaxAnalogInputs(2);
    inst.app()->AnalIn(1)->ScaleFac(2.5f);
    inst.app()->AnalIn(1)->Offset(-1.25f);
    inst.app()->AnalIn(2)->ScaleFac(4.75f);
    inst.app()->AnalIn(2)->Offset(0.5f);
    AnalogInputsTable table(*inst.root, inst.gui);
    GridPresenter g(table);
    g.Load();
    EXPECT_EQ((std::vector<std::string>{"2.5", "-1.25", "4.75", "0.5"}),
              (std::vector<std::string>{g.Text(1, 1), g.Text(1, 2), g.Text(2, 1), g.Text(2, 2)}));
    iotest::TypeInto(g, 1, 1, "3.5");
    iotest::TypeInto(g, 1, 2, "-2.75");
    iotest::TypeInto(g, 2, 1, "6.25");
    iotest::TypeInto(g, 2, 2, "1.5");
    g.GetLUI();
    EXPECT_EQ((std::vector<double>{3.5, -2.75, 6.25, 1.5}),
              (std::vector<double>{inst.app()->AnalIn(1)->ScaleFac(), inst.app()->AnalIn(1)->Offset(),
                                   inst.app()->AnalIn(2)->ScaleFac(), inst.app()->AnalIn(2)->Offset()}));
  });
}

// Three inputs with a distinct function each: each shows its own, and a function chosen for each
// goes back into its own input.
TEST(DigitalInputs, EveryInputShowsAndWritesBackItsOwnFunction) {
  iotest::OnFreshThread([] {
    Instrument inst;
    inst.layout(kMainBoardOnly);
    const std::uint8_t before[] = {2, 5, 3};
    for (std::int32_t r = 1; r <= 3; ++r) inst.app()->DI(r)->DIAssignedFunction(before[r - 1]);
    DigitalInputsTable table(*inst.root, inst.gui, inst.io);
    GridPresenter g(table);
    g.Load();
    for (std::int32_t r = 1; r <= 3; ++r) EXPECT_EQ(before[r - 1], workbench::grid::EntryNumber(g.Text(r, 1))) << r;
    const std::int32_t chosen[] = {4, 1, 5};
    for (std::int32_t r = 1; r <= 3; ++r) iotest::Choose(g, r, 1, chosen[r - 1]);
    g.GetLUI();
    EXPECT_EQ((std::vector<std::uint8_t>{4, 1, 5}),
              (std::vector<std::uint8_t>{inst.app()->DI(1)->DIAssignedFunction(), inst.app()->DI(2)->DIAssignedFunction(),
                                         inst.app()->DI(3)->DIAssignedFunction()}));
  });
}

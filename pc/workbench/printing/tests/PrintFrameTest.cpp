// The print frame's layout rules on a recording surface: set-up and paper, text placing, table rows,
// the page-full check and its headers, the page header's lines and the chromatogram pages.
#include "FrameTestSupport.h"
#include "PrintFrame.h"
#include "RecordingSurface.h"

#include "ChildWindows.h"
#include "IInstrument.h"
#include "PrintServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace workbench;
using namespace workbench::printing;
using workbench::results::ChromatogramPrintSource;
using workbench::results::PrintedChromatogram;
using printtest::Drawn;
using printtest::RecordingSurface;

// Runs the print frame against a surface that records texts, lines, page events and the pen
// position, then compares these with positions worked out by hand in millimetres. The fixture
// gives the frame fake messages, settings and clock, and the frame looks at them when it prints,
// so a test may change settings, windows or run data after the frame exists. The frame is declared
// last because its initialiser uses the members before it. Checks run from single texts and table
// rows over page breaks and headers to whole chromatogram pages; the last ones cover the thinning
// of a trace and the way a print call reaches the frame.
struct FrameFixture : ::testing::Test {
  RecordingSurface surface;
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  frametest::FakeDateTimeClock clock;
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  ChromRunInfo run;
  PrintFrame frame{{surface, messages, settings, clock, *root, gui, [] { return std::string("Lumen"); },
                    [] { return std::string("Vanta GC"); }, [this] { return run; }}};

  // Headers show this user unless a test replaces it. The serial number must not be 0, because the
  // configuration line is empty then.
  FrameFixture() {
    settings.values["last_user"] = "jdoe";
    root->DConfig()->InstrInfo()->InstSerialNumber(4711);
  }
  // Puts the pen at a height directly, so the page-full check can be tested without printing a
  // page of text.
  void setY(double y) { surface.CurrentY(y); }
};

TEST_F(FrameFixture, SetupPrinterAcceptsLetterAndA4Only) {
  struct Case {
    std::int32_t paper;
    bool accepted;
  };
  // The refused codes 0, 8 and 11 lie right beside the accepted ones, so a check written as one
  // range from 1 to 10 would fail here.
  const Case cases[] = {{1, true}, {2, true}, {9, true}, {10, true}, {8, false}, {0, false}, {11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    // Messages pile up over the rounds; without this the count of one would fail at the second
    // refused paper.
    messages.shown.clear();
    surface.paper = c.paper;
    // The font is set wrong on purpose before each call, so that 8 pt and not bold afterwards
    // prove that SetupPrinter sets them even when it refuses the paper.
    surface.FontBold(true);
    surface.FontSize(14);
    surface.FontName("courier");
    EXPECT_EQ(frame.SetupPrinter(kLandscape), c.accepted);
    // The font settings hold either way.
    EXPECT_EQ(surface.FontSize(), 8);
    EXPECT_FALSE(surface.FontBold());
    EXPECT_EQ(surface.orientation, kLandscape);
    if (c.accepted) {
      EXPECT_TRUE(messages.shown.empty());
    } else {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text,
                "Lumen does not support this papersize, please supply A4 or Letter into your printer.");
      EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OK);
    }
  }
}

// The surface starts in portrait, so the first call has nothing to change and records no event.
// Only the switch to landscape is recorded.
TEST_F(FrameFixture, OrientationIsSetOnlyWhenItDiffers) {
  frame.SetupPrinter(kPortrait);
  EXPECT_TRUE(surface.events.empty());
  frame.SetupPrinter(kLandscape);
  EXPECT_EQ(surface.events, std::vector<std::string>{"Orientation 2"});
}

// A refused paper prints nothing at all, the chromatogram pages included.
TEST_F(FrameFixture, RefusedPaperPrintsNoChromatogramPage) {
  // Paper 8 is one of the refused codes. A window is registered so that there would be a page to
  // print; the empty result then comes from the paper. Not even an EndDoc is recorded, unlike a
  // run on accepted paper that finds no window.
  surface.paper = 8;
  gui.ChannelData(1, std::make_shared<ChannelEditor>());
  frame.PrintChromatograms();
  EXPECT_TRUE(surface.drawn.empty());
  EXPECT_TRUE(surface.events.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
}

TEST_F(FrameFixture, PrintTextAtCombinations) {
  struct Case {
    const char* name;
    bool endLine, backToX;
    double x, y;  // where the position is left
  };
  // 10 pt: 5 mm a line, 2.5 mm a character; "abcd" is 10 mm wide.
  const Case cases[] = {
      {"line, back to x", true, true, 20, 35},
      {"cell", false, true, 20, 30},
      {"piece", false, false, 30, 30},
      {"line end, no return", true, false, 0, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface.drawn.clear();
    // The two flags act apart: endLine adds 5 to Y, and backToX returns X to 20. With neither, X
    // stays behind the text at 20 + 10 = 30, ready for the next piece. A line end without the
    // return leaves X at 0, the paper's edge, not at 20.
    frame.PrintTextAt(20, 30, "abcd", c.endLine, c.backToX, 10, 0xFF);
    ASSERT_EQ(surface.drawn.size(), 1u);
    EXPECT_EQ(surface.drawn[0].x, 20);
    EXPECT_EQ(surface.drawn[0].y, 30);
    EXPECT_EQ(surface.CurrentX(), c.x);
    EXPECT_EQ(surface.CurrentY(), c.y);
  }
  // The size set stays; -1 leaves it.
  frame.PrintTextAt(0, 0, "x", true, true);
  EXPECT_EQ(surface.drawn.back().size, 10);
}

TEST_F(FrameFixture, PositionIsTakenAtSinglePrecision) {
  frame.PrintTextAt(10.1, 20.3, "a", false, true);
  // Compared exactly and on purpose: 10.1 as a float is about 10.10000038, so a frame that passed
  // the double through unchanged would fail.
  EXPECT_EQ(surface.drawn[0].x, static_cast<double>(10.1f));
  EXPECT_EQ(surface.drawn[0].y, static_cast<double>(20.3f));
  EXPECT_EQ(surface.CurrentX(), static_cast<double>(10.1f));
}

TEST_F(FrameFixture, CrLfInsideATextStartsALine) {
  surface.FontSize(10);
  frame.PrintTextAt(10, 20, "ab\r\ncd", false, false);
  ASSERT_EQ(surface.drawn.size(), 2u);
  // The second part starts at X 0, not at the 10 the text was placed at, and one 10 pt line lower
  // at 20 + 5 = 25. Two characters of 2.5 mm then leave X at 5.
  EXPECT_EQ(surface.drawn[1].x, 0);
  EXPECT_EQ(surface.drawn[1].y, 25);
  EXPECT_EQ(surface.CurrentX(), 5);  // after "cd"
}

TEST_F(FrameFixture, TableRowMovesXByTheWidths) {
  surface.FontSize(10);
  const std::vector<PrintCell> cells = {"a", 2, 1.5, true, PrintCell()};
  const std::vector<double> widths = {10, 20, 30, 40, 50};
  struct Case {
    bool endLine;
    double x;      // x after the row
    double nextY;  // the printer's Y after it
  };
  // Without a line end X moves by all five widths, 5 + 150 = 155. With one, the last width is left
  // out and X stops at 105, the left edge of the last cell, while Y goes from 40 to 45.
  const Case cases[] = {{false, 5 + 10 + 20 + 30 + 40 + 50, 40}, {true, 5 + 10 + 20 + 30 + 40, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endLine);
    surface.drawn.clear();
    double x = 5;
    // x is passed by reference and carries the new position back, so it is set to 5 again for each
    // round. The last argument makes the row bold, and the font must be back to normal afterwards.
    frame.PrintTableRow(x, 40, cells, widths, 5, c.endLine, true);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(surface.CurrentY(), c.nextY);
    EXPECT_FALSE(surface.FontBold());
    ASSERT_EQ(surface.drawn.size(), 4u);  // the empty cell draws nothing
    EXPECT_EQ(surface.texts(), (std::vector<std::string>{"a", "2", "1.5", "True"}));
    // The fourth cell starts after three widths: 5 + 10 + 20 + 30 = 65.
    EXPECT_EQ(surface.drawn[3].x, 65);
    EXPECT_TRUE(surface.drawn[0].bold);
  }
}

// Fewer cells or widths than the count never reads beyond them.
TEST_F(FrameFixture, TableRowShortListsPrintBlankCells) {
  double x = 0;
  // The count says 3 but there is one cell and one width. The missing widths count as 0, so X ends
  // at 0 + 10.
  frame.PrintTableRow(x, 10, {"a"}, {10}, 3, false, false);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(surface.texts(), std::vector<std::string>{"a"});
}

TEST_F(FrameFixture, PageLimitFromThePaperHeight) {
  // In portrait 16840 units times 0.0176367 give 297.002 mm, and 25 mm kept free at the bottom
  // leave 272.002. In landscape the paper is about 209.88 mm high, which leaves 184.88.
  EXPECT_NEAR(frame.PageLimit(), 272.0, 0.01);
  surface.orientation = kLandscape;
  EXPECT_NEAR(frame.PageLimit(), 184.88, 0.01);
  surface.orientation = kPortrait;
  // The frame gives the limit at single precision, so the expected value is cut to float before
  // the exact comparison.
  EXPECT_EQ(frame.PageLimit(), static_cast<float>(16840 * 0.017636684303351 - 25));
}

TEST_F(FrameFixture, PageBreakAtTheLimitNotBelow) {
  const double limit = frame.PageLimit();
  setY(limit - 0.01);
  EXPECT_FALSE(frame.CheckPageBreak(pdkMethod));
  EXPECT_TRUE(surface.events.empty());
  // Standing exactly on the limit already breaks the page; 0.01 mm above it on the paper does not.
  setY(limit);
  EXPECT_TRUE(frame.CheckPageBreak(pdkMethod));
  EXPECT_EQ(surface.events, std::vector<std::string>{"NewPage"});
}

TEST_F(FrameFixture, PageBreakHeaderByKind) {
  // Runs one step past the known kinds at both ends, to show that an unknown kind still gets its
  // new page but no header.
  for (std::int32_t kind = -1; kind <= 13; ++kind) {
    SCOPED_TRACE(kind);
    surface.drawn.clear();
    surface.events.clear();
    // 300 is beyond the portrait limit of 272. It is set again in each round because the break and
    // the header move the pen.
    setY(300);
    EXPECT_TRUE(frame.CheckPageBreak(kind));
    EXPECT_EQ(surface.events, std::vector<std::string>{"NewPage"});
    const bool header = kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 8 ||
                        kind == 10;
    EXPECT_EQ(!surface.drawn.empty(), header);
    if (header) {
      EXPECT_EQ(surface.drawn[0].y, 15);
    }
  }
}

TEST_F(FrameFixture, HeaderLinesAndPositions) {
  // The application report names the data file in its file line, so the data name is the one to
  // set.
  root->IKeldaData()->DKeldaDFiles()->Data("/data/run 7.kdat");
  frame.PrintPageHeader(pdkApplicationReport, 1);
  const std::vector<std::string> expected = {"Lumen Application report",
                                             "Application report file: /data/run 7.kdat", "UserName: jdoe",
                                             "Print date: 14/Mar/2026 09:26", std::string(87, '-')};
  EXPECT_EQ(surface.texts(), expected);
  // 12 pt bold title at (10, 15), a 10 pt empty line, then 10 pt lines of 5 mm.
  const std::vector<double> ys = {15, 26, 31, 36, 41};
  for (std::size_t i = 0; i < ys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(surface.drawn[i].x, 10);
    EXPECT_EQ(surface.drawn[i].y, ys[i]);
    EXPECT_EQ(surface.drawn[i].bold, i == 0);
    EXPECT_EQ(surface.drawn[i].size, i == 0 ? 12 : 10);
  }
  EXPECT_EQ(surface.CurrentX(), 10);
  EXPECT_EQ(surface.CurrentY(), 46);
  EXPECT_EQ(frame.HeaderBottom(), 46);
  EXPECT_EQ(surface.FontSize(), 10);
  EXPECT_FALSE(surface.FontBold());
}

// The rule ends at 46 mm on the recording metrics; a title line taller by `extra` moves it down.
TEST_F(FrameFixture, HeaderBottomRoundsHalvesToEven) {
  // Makes 12 pt lines taller and leaves other sizes alone. The title is the one 12 pt line in the
  // header, so the whole header moves down by exactly the extra.
  struct TallTitle : RecordingSurface {
    double extra;
    explicit TallTitle(double e) : extra(e) {}
    double lineHeight() const override { return FontSize() / 2 + (FontSize() == 12 ? extra : 0); }
  };
  struct Case {
    double extra;
    std::int32_t bottom;
  };
  // The ties go to the even neighbour: 46.5 gives 46, 47.5 gives 48 and 48.5 gives 48. Rounding
  // halves up would give 47 for the first. The values 46.49 and 46.51 show ordinary rounding on
  // either side of a tie. Halves are exact in binary, so they are true ties even at single
  // precision.
  const Case cases[] = {{0, 46}, {0.5, 46}, {1.5, 48}, {0.49, 46}, {0.51, 47}, {2.5, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    TallTitle tall(c.extra);
    PrintFrame f{{tall, messages, settings, clock, *root, gui, [] { return std::string("L"); },
                  [] { return std::string("I"); }, [] { return ChromRunInfo{}; }}};
    f.PrintPageHeader(pdkMethod, 1);
    // A tolerance is needed because positions pass through single precision, where 46.49 is not
    // exact.
    EXPECT_NEAR(tall.CurrentY(), 46 + c.extra, 1e-4);
    EXPECT_EQ(f.HeaderBottom(), c.bottom);
  }
}

TEST_F(FrameFixture, TitleAndFileLineByKind) {
  // Each kind of file gets a name of its own, so a line that takes the wrong one shows up in the
  // table. Kinds 4, 5 and 6 share the data file and differ in their wording.
  auto files = root->IKeldaData()->DKeldaDFiles();
  files->Method("m.kmet");
  files->Application("a.kapp");
  files->Sequence("s.kseq");
  files->Data("d.kdat");
  files->SiteInfoFile("si.ksi");
  files->ModbusTable("mb.kmbs");
  files->FTPService("f.kftp");
  files->ReprocessFile("r.klst");
  files->USBService("u.kusb");
  struct Case {
    std::int32_t kind;
    const char* title;
    const char* file;
  };
  const Case cases[] = {
      {0, "Configuration settings", "Configuration of Vanta GC, Serial nr :4711"},
      {1, "Method", "Method file: m.kmet"},
      {2, "Application settings", "Application file: a.kapp"},
      {3, "Automation", "Sequence file: s.kseq"},
      {4, "Chromatogram", "Data file: d.kdat"},
      {5, "Integration report", "Integration Report file: d.kdat"},
      {6, "Application report", "Application report file: d.kdat"},
      {7, "SiteInfo settings", "Site info file: si.ksi"},
      {8, "Modbus settings", "Modbus file: mb.kmbs"},
      {9, "FTP settings", "FTP settings file: f.kftp"},
      {10, "Reprocess table", "Reprocess file: r.klst"},
      {11, "", ""},
      {12, "USB settings", "USB settings file: u.kusb"},
      {13, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The second argument picks the line: 1 gives the title, 0 the file line. Kinds without an
    // entry give an empty text for both.
    EXPECT_EQ(frame.GetPrintListText(c.kind, 1), c.title);
    EXPECT_EQ(frame.GetPrintListText(c.kind, 0), c.file);
  }
}

TEST_F(FrameFixture, ConfigurationLineBySerial) {
  struct Case {
    std::int32_t serial;
    const char* line;
  };
  // Serial 0 gives no line at all, and 1 is the value marked as offline; 2 shows that the mark
  // ends there.
  const Case cases[] = {{0, ""},
                        {1, "Configuration of Vanta GC, Serial nr :1, (Offline)"},
                        {2, "Configuration of Vanta GC, Serial nr :2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    root->DConfig()->InstrInfo()->InstSerialNumber(c.serial);
    EXPECT_EQ(frame.GetPrintListText(pdkConfiguration, 0), c.line);
  }
}

TEST_F(FrameFixture, KindElevenHeaderIsTheNameAndOneBlank) {
  frame.PrintPageHeader(pdkNone, 1);
  ASSERT_FALSE(surface.drawn.empty());
  // The title is the program name, a blank and the kind's text. That text is empty here, so the
  // blank stays at the end.
  EXPECT_EQ(surface.drawn[0].text, "Lumen ");
  // The empty file line draws nothing but still takes its line: the user line is one line lower.
  EXPECT_EQ(surface.drawn[1].text, "UserName: jdoe");
  EXPECT_EQ(surface.drawn[1].y, 31);
}

TEST_F(FrameFixture, TheUserWhoLoggedInThroughTheLauncher) {
  frametest::MapSettings login;
  login.values["last_user"] = "admin";
  PrintFrame withLogin{{surface, messages, settings, clock, *root, gui, [] { return std::string("Lumen"); },
                        [] { return std::string("Vanta GC"); }, [this] { return run; }, &login}};
  // The fixture's settings still say jdoe. The login settings, handed over as the optional last
  // member, win over them; a frame built without them takes the user from the ordinary settings.
  withLogin.PrintPageHeader(pdkMethod, 1);
  EXPECT_EQ(surface.drawn[2].text, "UserName: admin");
}

TEST_F(FrameFixture, UnknownUserWithoutLastUser) {
  // Cleared after the frame was built, which works because the user is looked up when the header
  // prints.
  settings.values.clear();
  frame.PrintPageHeader(pdkMethod, 1);
  EXPECT_EQ(surface.drawn[2].text, "UserName: Unknown");
}

TEST(PrintFrameMonths, MonthNames) {
  struct Case {
    std::int32_t month;
    const char* name;
  };
  // Months outside 1 to 12 give the text "0" rather than an error or an empty text.
  const Case cases[] = {{0, "0"}, {1, "January"}, {12, "December"}, {13, "0"}, {-1, "0"}};
  for (const Case& c : cases) EXPECT_EQ(PrintFrame::GetMonthText(c.month), c.name) << c.month;
}

TEST_F(FrameFixture, ChromatogramHeaderHasTheRunLines) {
  root->DConfig()->Channel(3)->ChannelName("Heavies");
  run.day = 5;
  // Out of range on purpose: the date line must then read "5 - 0 - 26". The time parts are padded
  // to two digits, the day and month are not.
  run.month = 13;
  run.year = 26;
  run.hour = 7;
  run.minute = 4;
  run.second = 9;
  run.runType = 1;
  run.calLevel = 2;
  run.streamPosition = 3;
  run.errorNumber = -17;
  run.cabinetTemperature = 45;
  run.ambientPressure = 1013.25f;
  // The 3 selects the channel whose number and name stand in the header, here the one named above.
  // The run data set after the frame was built arrives through the fixture's callback.
  frame.PrintPageHeader(pdkChromatogram, 3);
  const std::vector<std::string> texts = surface.texts();
  const std::vector<std::string> expected = {"Lumen Chromatogram",
                                             "Data file: ",
                                             "Channel 3, Heavies",
                                             "Injection Date: 5 - 0 - 26",
                                             "Injection time: 07 : 04 : 09",
                                             "Runtype: Calibration",
                                             "Calibration level: 2",
                                             "Streamerposition: 3",
                                             "Error number: -17",
                                             "Cabinet temperature: 45",
                                             "Ambient pressure : 1013.25",
                                             "UserName: jdoe",
                                             "Print date: 14/Mar/2026 09:26",
                                             std::string(87, '-')};
  EXPECT_EQ(texts, expected);
  // The blank line after the run lines: the user line is 10 mm below the pressure line.
  EXPECT_EQ(surface.drawn[11].y - surface.drawn[10].y, 10);
}

TEST(PrintFrameText, ShortestFloatText) {
  EXPECT_EQ(ShortestFloatText(1013.25f), "1013.25");
  // Widened to double, 0.1f is 0.10000000149. The text must be the short one that still reads back
  // as the same float, so a float needs handling of its own, in a table cell as well.
  EXPECT_EQ(ShortestFloatText(0.1f), "0.1");
  EXPECT_EQ(ShortestFloatText(0), "0");
  EXPECT_EQ(PrintCell(2.5).text, "2.5");
  EXPECT_EQ(PrintCell(false).text, "False");
  EXPECT_EQ(PrintCell(0.1f).text, "0.1");
  EXPECT_EQ(PrintCell(std::size_t{7}).text, "7");
  EXPECT_EQ(PrintCell(std::int16_t{-3}).text, "-3");
}

// A chromatogram window that hands over a trace.
struct TracedWindow : ChannelEditor, ChromatogramPrintSource {
  PrintedChromatogram trace;
  // Mutable because the trace is asked for through a const method. The count shows whether a page
  // fetches its trace once.
  mutable int asked = 0;
  PrintedChromatogram PrintedTrace() const override {
    ++asked;
    return trace;
  }
};

TEST_F(FrameFixture, ChromatogramPagesForWindowsOneAndThree) {
  auto one = std::make_shared<TracedWindow>();
  auto three = std::make_shared<TracedWindow>();
  one->trace = {{{0, 0}, {1, 5}, {2, 1}}, 0, 2, 0, 5};
  three->trace = one->trace;
  // The two windows start in different states, so putting both back to one fixed state after
  // printing would fail.
  one->Frame().WindowState(kStateMinimized);
  three->Frame().WindowState(kStateNormal);
  gui.ChannelData(1, one);
  gui.ChannelData(3, three);
  // Channels 1 to 3 are installed and 4 is not. Channel 2 has no window and causes the warning;
  // channel 4 has none either but must not add a second one.
  for (int c = 1; c <= 4; ++c) root->DConfig()->Channel(c)->ChanInstalled(c <= 3);
  frame.PrintChromatograms();
  // Two pages, channel 1 first, the second started before its header; the document ends.
  std::vector<std::string> pages;
  // Other events, such as a change of orientation, are skipped. Two pages need one NewPage, since
  // the first page is there from the start.
  for (const std::string& e : surface.events)
    if (e == "NewPage" || e == "EndDoc") pages.push_back(e);
  EXPECT_EQ(pages, (std::vector<std::string>{"NewPage", "EndDoc"}));
  std::vector<std::string> channels;
  // Nine characters keep "Channel" and its digit and drop the channel name after it.
  for (const Drawn& d : surface.drawn)
    if (d.text.rfind("Channel ", 0) == 0) channels.push_back(d.text.substr(0, 9));
  EXPECT_EQ(channels, (std::vector<std::string>{"Channel 1", "Channel 3"}));
  EXPECT_EQ(one->asked, 1);
  EXPECT_EQ(three->asked, 1);
  EXPECT_EQ(one->Frame().WindowState(), kStateMinimized);
  EXPECT_EQ(three->Frame().WindowState(), kStateNormal);
  // Channel 2 is installed without a window: one warning after the pages.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Open datafile before printing, non visible chromatograms won't be printed.");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
  // The chart sits below the header and above the page limit.
  ASSERT_GE(surface.lines.size(), 2u);
  for (const auto& line : surface.lines)
    for (const PrintPoint& p : line) {
      // Y grows down the paper, so below the header means a larger value.
      EXPECT_GE(p.y, frame.HeaderBottom());
      EXPECT_LE(p.y, frame.PageLimit());
    }
}

// The window is maximised while its page prints.
TEST_F(FrameFixture, WindowIsMaximisedWhileItPrints) {
  struct Watching : TracedWindow {
    // Starts at -1, so the test also fails when the trace is never asked for.
    mutable std::int32_t stateSeen = -1;
    PrintedChromatogram PrintedTrace() const override {
      stateSeen = Frame().WindowState();
      return trace;
    }
  };
  auto w = std::make_shared<Watching>();
  gui.ChannelData(2, w);
  frame.PrintChromatograms();
  EXPECT_EQ(w->stateSeen, kStateMaximized);
  EXPECT_EQ(w->Frame().WindowState(), kStateNormal);
}

TEST_F(FrameFixture, NoWindowAnInstalledChannelEmptyDocumentOneWarning) {
  for (int c = 1; c <= 4; ++c) root->DConfig()->Channel(c)->ChanInstalled(true);
  // Four channels lack a window, yet there is one warning for all of them. The document is ended
  // although it holds no page.
  frame.PrintChromatograms();
  EXPECT_TRUE(surface.drawn.empty());
  EXPECT_EQ(surface.events, std::vector<std::string>{"EndDoc"});
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(FrameFixture, NoWindowNothingInstalledNoWarning) {
  // No channel is marked as installed here, so a missing window is no reason to warn.
  frame.PrintChromatograms();
  EXPECT_EQ(surface.events, std::vector<std::string>{"EndDoc"});
  EXPECT_TRUE(messages.shown.empty());
}

TEST(ChromatogramTrace, ColumnsKeepTheirExtremesInTimeOrder) {
  PrintedChromatogram t;
  t.timeMin = 0;
  t.timeMax = 1;
  t.signalMin = 0;
  t.signalMax = 10;
  // 100000 points over a 10-mm area: 40 columns of 0.25 mm, at most four points each.
  for (int i = 0; i <= 100000; ++i) t.points.push_back({i / 100000.0, 5 + 5 * std::sin(i / 100.0)});
  // The signal range of 10 fills the 10 mm height, so 20 would lie 10 mm above the area if it were
  // not clipped.
  t.points[50000].signal = 20;    // above the range: drawn at the top edge
  // Scaled like the others, this point would land at X 20, outside the 10 mm area.
  t.points.push_back({2.0, 0});  // outside the time range: left out
  const std::vector<PrintPoint> line = TracePolyline(t, {0, 0, 10, 10});
  EXPECT_LE(line.size(), 160u);
  // Each column covers about 2500 points, or 25 radians, which is nearly four full waves. Its
  // lowest and highest points therefore differ, which makes at least two points in each of the 40
  // columns.
  EXPECT_GE(line.size(), 80u);
  double top = 10;
  for (std::size_t i = 0; i < line.size(); ++i) {
    EXPECT_GE(line[i].x, 0);
    EXPECT_LE(line[i].x, 10);
    if (i) {
      // Equal X is allowed, as several points can come from one column, but the line must not run
      // back in time.
      EXPECT_GE(line[i].x, line[i - 1].x);
    }
    top = std::min(top, line[i].y);
  }
  EXPECT_EQ(top, 0);  // the clipped point and the sine's peaks reach the top edge
  // A trace without points gives no line.
  EXPECT_TRUE(TracePolyline(PrintedChromatogram{}, {0, 0, 10, 10}).empty());
}

}  // namespace

namespace {

// The File menu's data Print reaches the frame's chromatogram pages in place of the page naming the call.
TEST_F(FrameFixture, PrintServicesHandTheChromatogramsToTheFrame) {
  // Stands in for the page printer and counts its pages. The count is above 0 after the increment,
  // so it reports success each time.
  struct NoPages : PagePrinter {
    int pages = 0;
    bool PrintPage(const std::optional<PrinterChoice>&, const std::string&) override { return ++pages > 0; }
  } pages;
  PrintServices printing([] { return std::nullopt; }, pages);
  // With this callback registered, the chromatogram call goes to the frame and the page printer is
  // left alone, but the call is still noted in the list. The callback runs at the print call, so
  // the window registered after it is found.
  printing.Chromatograms([this] {
    frame.PrintChromatograms();
    return true;
  });
  gui.ChannelData(1, std::make_shared<ChannelEditor>());
  EXPECT_TRUE(printing.PrintChromatograms());
  EXPECT_EQ(pages.pages, 0);
  EXPECT_EQ(printing.Calls(), std::vector<std::string>{"Print.PrintChromatograms"});
  EXPECT_EQ(surface.texts().front(), "Lumen Chromatogram");
  EXPECT_EQ(surface.events.back(), "EndDoc");
  // The other printouts still print the pages naming their calls.
  EXPECT_TRUE(printing.PrintMethod());
  EXPECT_EQ(pages.pages, 1);
}

}  // namespace

// The workspace without a display: its records, the workspace file (checked by kwsp_check.py,
// written from the file's tables), SaveWorkSpace and OpenWorkSpace over windows held in memory,
// CloseChildForms, the default layout and the menu entries that reach them.
#include "CloseChildForms.h"
#include "DefaultLayout.h"
#include "FileNumbers.h"
#include "FrameTestSupport.h"
#include "InstrumentLinkEnums.h"
#include "OleDate.h"
#include "ResultsViewStubs.h"
#include "RuntimeError.h"
#include "StubWindows.h"
#include "WorkspaceCommands.h"
#include "WorkspaceFile.h"
#include "WorkspaceModule.h"

#include "ChildProcess.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace {

using namespace workbench;

// ---- helpers of this file (prefixed: one unity build with the other frame tests) ----

std::vector<std::uint8_t> wsImageOf(const std::function<void(std::int16_t)>& put) {
  // Opens file number 311 on memory, lets `put` write to it and copies the bytes while the number
  // is still open. Closing it afterwards frees 311 for the next call, so calls may follow one
  // another but not nest.
  FileNumbers::OpenMemory(311);
  put(311);
  auto image = FileNumbers::MemoryImage(311);
  FileNumbers::Close(311);
  return image;
}

// Reads four bytes as a little-endian signed number, as the records store their coordinates: F1 FF
// FF FF gives -15. There is no bounds check, so callers assert the image size first.
std::int32_t wsInt32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Each byte is widened to unsigned before the shift. A top byte of 0x80 or more would otherwise
  // be shifted into the sign bit of an int.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                                   static_cast<std::uint32_t>(b[at + 2]) << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Returns the whole file, unchanged by text translation. A file that cannot be opened gives an
// empty string, so a missing file shows up in the size or content checks of the caller.
std::string wsBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the file's content. The stream is flushed and closed when it goes out of scope, so the
// bytes are on disk before the caller opens the file again.
void wsWrite(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// kwsp_check.py's "NAME VALUE" lines as a map; its status in `status`.
std::map<std::string, std::string> wsChecker(const std::string& command, const std::string& path, int* status) {
  // The format is checked by a separate Python program, so an error shared by the C++ reader and
  // writer cannot hide itself in a round trip.
  testsupport::ChildProcess checker(
      {"/usr/bin/python3", testsupport::sourcePath("pc/workbench/workspace/tests/kwsp_check.py"), command, path});
  EXPECT_TRUE(checker.wait(std::chrono::seconds(30)));
  *status = checker.exitCode();
  // Callers look fields up with operator[], so a name the checker did not print reads as an empty
  // string and fails the comparison with the expected value.
  std::map<std::string, std::string> fields;
  std::istringstream lines(checker.out());
  std::string line;
  while (std::getline(lines, line)) {
    // Only the first space separates name and value, so a value may hold spaces itself. Lines
    // without a space are dropped.
    const auto space = line.find(' ');
    if (space != std::string::npos) fields[line.substr(0, space)] = line.substr(space + 1);
  }
  // This marks the test as failed, with the checker's error output, but does not stop it. Tests
  // that go on to convert the values to numbers assert the status themselves.
  if (*status != 0) ADD_FAILURE() << checker.err();
  return fields;
}

// A window that will not close.
struct WsStubbornWindow : StubWindow {
  using StubWindow::StubWindow;
  // Refusing here is what makes windows.Close leave the window loaded. The CloseChildForms test
  // uses it to show that one refusal does not stop the others from closing.
  bool QueryUnload() override { return false; }
};

// The main window in memory, with its screen and client area.
struct WsMainFrame : MainWindowFrame {
  // Plain storage behind the accessors below: what a test or the module sets is read back
  // unchanged, with no clamping of its own. Any correction of a coordinate seen in a test
  // therefore comes from the workspace code.
  MemoryFrame frame;
  double screenWidth = 28800, screenHeight = 18000;  // 1920 x 1200 pixels
  double clientWidth = 0, clientHeight = 0;          // 0: not known, no clamping
  std::int32_t WindowState() const override { return frame.state; }
  void WindowState(std::int32_t s) override { frame.state = s; }
  double Top() const override { return frame.top; }
  double Left() const override { return frame.left; }
  double Height() const override { return frame.height; }
  double Width() const override { return frame.width; }
  void Top(double v) override { frame.top = v; }
  void Left(double v) override { frame.left = v; }
  void Height(double v) override { frame.height = v; }
  void Width(double v) override { frame.width = v; }
  double ScreenWidth() const override { return screenWidth; }
  double ScreenHeight() const override { return screenHeight; }
  double ClientWidth() const override { return clientWidth; }
  double ClientHeight() const override { return clientHeight; }
};

// Wires the real gui state, window list, workspace and module to an in-memory main window, a fake
// instrument and recorded message boxes. The members depend on their order: `windows` takes `gui`,
// and `module` takes references to the members declared before it, so these must be constructed
// first and destroyed last.
struct WorkspaceFixture : ::testing::Test {
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  CWorkspace workspace;
  WsMainFrame main;
  // Shared by the stub windows made below, which append their calls to it. Tests clear it before
  // the step they want to observe.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::set<FormKind> stubborn;
  // The first callback makes ordinary child windows and the second chromatogram windows. Both run
  // when a window is opened, not when the fixture is built.
  ChildWindows windows{gui,
                       [this](FormKind kind) -> std::shared_ptr<EditorWindow> {
                         // `stubborn` is read at creation, so a kind must be added before its
                         // window is opened. Clearing the set later does not make an existing
                         // window willing to close.
                         if (stubborn.count(kind)) return std::make_shared<WsStubbornWindow>(kind, log);
                         return std::make_shared<StubWindow>(kind, log);
                       },
                       [this] { return std::make_shared<ChromDataStub>(gui, instrument, log); }};
  // One entry for each call of the callback below, such as "3 normal" for channel 3 with the
  // normal state asked for. Tests use it to tell a window made or cleared by the module from one
  // that was only moved.
  std::vector<std::string> emptied;
  // frmMain.EmptyChannelWindow's steps, as the main window takes them.
  WorkspaceModule module{{workspace, gui, windows, main, instrument, messages,
                          [this](std::int32_t channel, bool normal) {
                            emptied.push_back(std::to_string(channel) + (normal ? " normal" : ""));
                            // An open window of the channel is reused; otherwise one is made and
                            // registered with the gui before the steps below use it.
                            auto w = gui.ChannelData(channel);
                            if (!w) {
                              w = windows.MakeChannelWindow();
                              gui.ChannelData(channel, w);
                            }
                            if (normal) w->SetNormalState();
                            w->SetChannel(channel);
                            // The show flag is tested so that a window already marked as shown is
                            // not shown again.
                            if (!gui.Show().InstChanChrom(channel)) w->Show();
                            w->InitChart();
                          }}};

  void SetUp() override {
    // A fixed clock gives a known file date, which the save test compares with the header.
    // TearDown withdraws it, as the setting is not held by the fixture and would otherwise carry
    // over into other tests.
    OleDate::SetClock([] { return std::time_t(1700000000); });
    main.frame = MemoryFrame();
    main.frame.height = 7875;
    main.frame.width = 12330;
    // Starts with no channel installed or disabled. Tests switch on what they need, directly or
    // through chrom().
    for (auto& c : instrument.channels) c = ChannelFacts{};
  }
  void TearDown() override { OleDate::SetClock(nullptr); }

  std::string path(const std::string& name) const { return root.dir() + "/" + name; }

  // Goes through the virtual setters, so it serves the main window and the child windows alike.
  // Note the argument order: top, left, height, width, as in the records.
  void place(WindowFrame& f, std::int32_t state, double top, double left, double height, double width) {
    f.WindowState(state);
    f.Top(top);
    f.Left(left);
    f.Height(height);
    f.Width(width);
  }
  WindowFrame& open(FormKind kind) { return windows.Open(kind).Frame(); }
  // Opens a chromatogram window directly, without the module's callback, so `emptied` stays
  // untouched. The channel is numbered from 1. It is marked installed because the stub agrees to
  // close once its channel is gone, and CloseChildForms would then remove it.
  WindowFrame& chrom(std::int32_t channel) {
    instrument.channels[static_cast<std::size_t>(channel - 1)].installed = true;
    auto w = windows.MakeChannelWindow();
    gui.ChannelData(channel, w);
    w->SetChannel(channel);
    w->InitChart();
    return w->Frame();
  }
  // Lists the loaded windows in the order the window list holds them. Chromatogram windows are
  // told apart by their tag and all appear as "chrom", without their channel.
  std::vector<std::string> openKinds() const {
    std::vector<std::string> names;
    for (const auto& w : windows.Loaded()) names.push_back(w->Tag() == "ChromData" ? "chrom" : FormName(w->kind()));
    return names;
  }
};

// ---- records ----

TEST(WorkspaceRecords, WindowRecordImageAndReservedBytesKeptFromAFile) {
  CFormProperties p;
  p.WindowState(2);
  p.Top(-15);
  p.Left(0x01020304);
  p.Height(7875);
  p.Width(12330);
  auto image = wsImageOf([&](std::int16_t f) { p.DataPut(f); });
  // Five 4-byte fields and 64 reserved bytes: 5 * 4 + 64 = 84.
  ASSERT_EQ(84u, image.size());
  const std::int32_t fields[] = {2, -15, 0x01020304, 7875, 12330};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(fields[k], wsInt32At(image, 4 * k)) << k;
  EXPECT_EQ(0x04, image[8]);  // little-endian
  // A record not read from a file writes zeros in the reserved part, bytes 20 to 83.
  for (std::size_t k = 20; k < 84; ++k) EXPECT_EQ(0, image[k]) << k;

  // What a file holds in the reserved field is written back as read.
  for (std::size_t k = 20; k < 84; ++k) image[k] = static_cast<std::uint8_t>(k);
  // The reserved bytes now hold 20 to 83, each its own offset, so a lost, shifted or reordered
  // byte would show in the comparison below.
  FileNumbers::OpenMemory(312, image);
  CFormProperties read;
  read.DataGet(312);
  FileNumbers::Close(312);
  EXPECT_EQ(12330, read.Width());
  EXPECT_EQ(image, wsImageOf([&](std::int16_t f) { read.DataPut(f); }));
}

TEST(WorkspaceRecords, NamedFlagsAtTheirOffsets) {
  // The flags by name; AutoUSB is the eighteenth name but the last flag of the record.
  const struct {
    const char* name;
    void (CForms::*set)(bool);
    bool (CForms::*get)() const;
    std::size_t offset;
  } cases[] = {
      {"InstStatus", &CForms::InstStatus, &CForms::InstStatus, 0},
      {"InstMethod", &CForms::InstMethod, &CForms::InstMethod, 2},
      {"IntegrationReport", &CForms::IntegrationReport, &CForms::IntegrationReport, 12},
      {"Sequence", &CForms::Sequence, &CForms::Sequence, 14},
      {"ModbusTable", &CForms::ModbusTable, &CForms::ModbusTable, 32},
      {"AutoFTP", &CForms::AutoFTP, &CForms::AutoFTP, 38},
      {"AutoUSB", &CForms::AutoUSB, &CForms::AutoUSB, 70},
      {"DateTime", &CForms::DateTime, &CForms::DateTime, 40},
      {"AnyAppReport", &CForms::AnyAppReport, &CForms::AnyAppReport, 46},
      {"UpdateCalLevel", &CForms::UpdateCalLevel, &CForms::UpdateCalLevel, 56},
      {"ErrorDialog", &CForms::ErrorDialog, &CForms::ErrorDialog, 62},
      {"StreamReport", &CForms::StreamReport, &CForms::StreamReport, 68},
  };
  // A fresh object for each name, so exactly one flag is set and every other byte of the image
  // must be zero.
  for (const auto& c : cases) {
    CForms forms;
    (forms.*c.set)(true);
    EXPECT_TRUE((forms.*c.get)()) << c.name;
    const auto image = wsImageOf([&](std::int16_t f) { forms.DataPut(f); });
    // Each flag tested takes two bytes and true is stored as FF FF, that is -1 as a 16-bit number.
    // StreamReport at offset 68, for example, fills bytes 68 and 69, and AutoUSB follows at 70.
    ASSERT_EQ(185u, image.size());
    for (std::size_t i = 0; i < image.size(); ++i)
      EXPECT_EQ(i == c.offset || i == c.offset + 1 ? 0xFF : 0x00, image[i]) << c.name << " byte " << i;
    (forms.*c.set)(false);
    // A flag set and then cleared counts as unchanged: the record is compared with its kept copy,
    // not marked as touched by the setter.
    EXPECT_FALSE(forms.IsDataChanged()) << c.name;
  }
}

TEST(WorkspaceRecords, NotifyChangesRaisesInItsOrderAndRenewsTheCopies) {
  // Receives the events of the workspace as a whole, one method for each record. Each writes its
  // name, so the test compares the full order in one vector.
  struct Sink : WorkspaceEvents {
    std::vector<std::string>* order;
    void DataChangedShow() override { order->push_back("Show"); }
    void DataChangedMainScreen() override { order->push_back("MainScreen"); }
    void DataChangedInstMethod() override { order->push_back("InstMethod"); }
    void DataChangedInstStatus() override { order->push_back("InstStatus"); }
    void DataChangedInstChanChrom(std::int32_t ch) override { order->push_back("Chrom" + std::to_string(ch)); }
    void DataChangedIntegrationReport() override { order->push_back("IntegrationReport"); }
    void DataChangedAnyAppReport() override { order->push_back("AnyAppReport"); }
    void DataChangedSequence() override { order->push_back("Sequence"); }
  };
  // Receives the event of a single record. It is attached to Show and channel 3 only, to show
  // where a record's own event falls among those of the workspace.
  struct RecordSink : DataChangedSink {
    std::vector<std::string>* order;
    std::string name;
    void DataChanged() override { order->push_back(name + ".DataChanged"); }
  };
  std::vector<std::string> order;
  CWorkspace ws;
  auto sink = std::make_shared<Sink>();
  sink->order = &order;
  ws.Events().advise(sink);
  auto showSink = std::make_shared<RecordSink>();
  showSink->order = &order;
  showSink->name = "Show";
  ws.Show().Events().advise(showSink);
  auto chromSink = std::make_shared<RecordSink>();
  chromSink->order = &order;
  chromSink->name = "Chrom3";
  ws.InstChanChrom(3)->Events().advise(chromSink);

  // Changes every record except channels 2 and 4. Those two must stay silent, which shows that the
  // events follow the changes and are not raised for each channel.
  ws.Show().ModbusTable(true);
  ws.MainScreen().Top(1);
  ws.InstMethod().Top(1);
  ws.InstStatus().Top(1);
  ws.InstChanChrom(1)->Top(1);
  ws.InstChanChrom(3)->Top(1);
  ws.IntegrationReport().Top(1);
  ws.AnyAppReport().Top(1);
  ws.Sequence().Top(1);
  // The argument is a condition on the answer: with false the result is false although records
  // have changed. DataPut has a similar flag, tested further on.
  EXPECT_TRUE(ws.IsDataChanged(true));
  EXPECT_FALSE(ws.IsDataChanged(false));
  ws.NotifyChanges();
  // A record's own event comes directly after the workspace event for it. The channels come last
  // here, although channel 1 is the first record in the image.
  const std::vector<std::string> expected = {"Show", "Show.DataChanged", "MainScreen", "InstMethod", "InstStatus",
                                             "IntegrationReport", "AnyAppReport", "Sequence", "Chrom1", "Chrom3",
                                             "Chrom3.DataChanged"};
  EXPECT_EQ(expected, order);
  // The first call renewed the kept copies, so nothing differs any more and a second call raises
  // nothing.
  EXPECT_FALSE(ws.IsDataChanged(true));
  order.clear();
  ws.NotifyChanges();
  EXPECT_TRUE(order.empty());
  // A change after the renewal is found again, and only the record concerned is reported.
  ws.InstChanChrom(4)->Width(2);
  ws.NotifyChanges();
  EXPECT_EQ(std::vector<std::string>{"Chrom4"}, order);
}

TEST(WorkspaceRecords, ImageConditionsAndChannelRange) {
  CWorkspace ws;
  // Channels run from 1 to 4. A number outside gives a null pointer, so callers that do not know
  // their channel to be in range must test the result.
  EXPECT_EQ(nullptr, ws.InstChanChrom(0));
  EXPECT_EQ(nullptr, ws.InstChanChrom(5));
  EXPECT_TRUE(wsImageOf([&](std::int16_t f) { ws.DataPut(f, false); }).empty());
  ws.DataPut(0, true);  // no file: nothing, no failure
  ws.InstChanChrom(1)->Top(7);
  ws.Sequence().Width(9);
  const auto image = wsImageOf([&](std::int16_t f) { ws.DataPut(f, true); });
  // Ten window records of 84 bytes and the flag record of 185: 840 + 185 = 1025. The file adds a
  // header of 272 bytes, which makes the 1297 bytes seen in the save tests.
  ASSERT_EQ(1025u, image.size());
  EXPECT_EQ(7, wsInt32At(image, 4));            // channel 1 first
  EXPECT_EQ(9, wsInt32At(image, 1025 - 84 + 16));  // the sequence window last

  // A short image is refused before any record changes.
  std::vector<std::uint8_t> shortImage(image.begin(), image.end() - 1);
  // One byte short, 1024 of 1025. Only the end of the last record is missing, so a reader that
  // filled the records as it went would already have set channel 1.
  FileNumbers::OpenMemory(313, shortImage);
  CWorkspace target;
  // Caught by hand and not with EXPECT_THROW, because the error number has to be checked as well.
  try {
    target.DataGet(313, true);
    ADD_FAILURE() << "a short image was read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(RuntimeError::InputPastEndOfFile, e.number());
  }
  FileNumbers::Close(313);
  // The image holds 7 here. Zero shows that the length was tested before the first record was
  // touched.
  EXPECT_EQ(0, target.InstChanChrom(1)->Top());
}

TEST(WorkspaceRounding, HalvesToEven) {
  const std::pair<double, std::int32_t> cases[] = {
      {0.5, 0},   {1.5, 2},    {2.5, 2},   {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {4500.5, 4500},
      {4501.5, 4502}, {std::nan(""), 0}, {1e12, std::numeric_limits<std::int32_t>::max()},
      {-1e12, std::numeric_limits<std::int32_t>::min()}};
  // A tie goes to the even neighbour: 4500.5 gives 4500 and 4501.5 gives 4502. Not-a-number gives
  // 0, and values beyond 32 bits stop at the nearest limit, so the conversion to an integer cannot
  // overflow.
  for (const auto& c : cases) EXPECT_EQ(c.second, RoundHalfEven(c.first)) << c.first;
}

// ---- SaveWorkSpace ----

TEST_F(WorkspaceFixture, SaveWithNothingOpenGivesTheBareFile) {
  // Fractions chosen to show the rounding on saving: 100.5 becomes 100, 101.5 becomes 102 and
  // 7875.5 becomes 7876, all ties to even, while 12330.25 simply rounds down.
  place(main, 0, 100.5, 101.5, 7875.5, 12330.25);
  const std::string file = path("bare.kwsp");
  module.SaveWorkSpace(file);
  const std::string bytes = wsBytes(file);
  ASSERT_EQ(1297u, bytes.size());
  // The file type 0x7FFF0003 and the version 1, both little-endian. The length is given because
  // the text holds zero bytes, at which it would otherwise end.
  EXPECT_EQ(std::string("\x03\x00\xFF\x7F\x01\x00\x00\x00", 8), bytes.substr(0, 8));
  int status = 0;
  auto f = wsChecker("decode", file, &status);
  ASSERT_EQ(0, status);
  EXPECT_EQ("0x7FFF0003", f["Header.FileType"]);
  EXPECT_EQ("blank", f["Header.Info"]);
  EXPECT_NEAR(OleDate::FromTime(1700000000), std::stod(f["Header.FileDate"]), 1e-9);
  EXPECT_EQ("100", f["MainScreen.Top"]);
  EXPECT_EQ("102", f["MainScreen.Left"]);
  EXPECT_EQ("7876", f["MainScreen.Height"]);
  EXPECT_EQ("12330", f["MainScreen.Width"]);
  // The checker's 64 reserved bytes as text, two digits for each byte.
  const std::string zero64(128, '0');
  for (const auto& [name, value] : f) {
    // The header and the main window's coordinates were checked above. Everything else must be
    // zero, since no child window is open and the workspace is new.
    if (name.rfind("Header.", 0) == 0 || (name.rfind("MainScreen.", 0) == 0 && name != "MainScreen.Reserved")) continue;
    if (name.size() > 9 && name.substr(name.size() - 9) == ".Reserved")
      EXPECT_EQ(std::string(value.size(), '0'), value) << name;
    else
      EXPECT_EQ("0", value) << name;
  }
  EXPECT_EQ(zero64, f["MainScreen.Reserved"]);
}

TEST_F(WorkspaceFixture, SaveRecordsTheOpenRestorableWindows) {
  // Windows of different kinds and states, each with its own numbers, so that a value stored in
  // the wrong record would be noticed.
  place(open(FormKind::IntegrationReport), 0, 10, 20, 3000, 4000);
  place(open(FormKind::InstStatus), 2, 1, 2, 3, 4);
  place(chrom(3), 1, 5.5, 6.5, 7.5, 8.5);
  open(FormKind::ModbusTable);  // open, but not restorable
  const std::string file = path("open.kwsp");
  module.SaveWorkSpace(file);
  const std::string bytes = wsBytes(file);
  ASSERT_EQ(1297u, bytes.size());
  // The IntegrationReport flag in the file: 272 bytes of header, four channel records of 84 and
  // offset 12 in the flag record give 272 + 336 + 12 = 620.
  EXPECT_EQ(std::string("\xFF\xFF", 2), bytes.substr(620, 2));
  int status = 0;
  auto f = wsChecker("decode", file, &status);
  EXPECT_EQ("-1", f["Show.IntegrationReport"]);
  EXPECT_EQ("-1", f["Show.InstStatus"]);
  EXPECT_EQ("-1", f["Show.InstChanChrom3"]);
  // Saving sets flags for the kinds it can restore. An open window of another kind leaves its flag
  // as the workspace holds it, here 0.
  EXPECT_EQ("0", f["Show.ModbusTable"]);
  EXPECT_EQ("3000", f["IntegrationReport.Height"]);
  EXPECT_EQ("2", f["InstStatus.WindowState"]);
  EXPECT_EQ("4", f["InstStatus.Width"]);
  EXPECT_EQ("1", f["Chrom3.WindowState"]);
  // 5.5 and 6.5 both become 6, and 7.5 and 8.5 both become 8: ties go to the even number here as
  // well.
  EXPECT_EQ("6", f["Chrom3.Top"]);
  EXPECT_EQ("6", f["Chrom3.Left"]);
  EXPECT_EQ("8", f["Chrom3.Height"]);
  EXPECT_EQ("8", f["Chrom3.Width"]);
  EXPECT_EQ("0", f["Chrom1.Width"]);
}

TEST_F(WorkspaceFixture, AWindowClosedSinceTheLastSaveKeepsItsRecord) {
  place(open(FormKind::Sequence), 0, 11, 12, 13, 14);
  const std::string file = path("again.kwsp");
  module.SaveWorkSpace(file);
  // Only the flag follows the window. Saving copies coordinates from open windows, so a closed one
  // keeps its last known place in the workspace and in the file.
  windows.Unload(FormKind::Sequence);
  module.SaveWorkSpace(file);
  int status = 0;
  auto f = wsChecker("decode", file, &status);
  EXPECT_EQ("0", f["Show.Sequence"]);
  EXPECT_EQ("11", f["Sequence.Top"]);
  EXPECT_EQ("14", f["Sequence.Width"]);
}

TEST_F(WorkspaceFixture, FailedSaveShowsTheFileLayersErrorAndKeepsTheOldFile) {
  const std::string file = path("kept.kwsp");
  module.SaveWorkSpace(file);
  const std::string before = wsBytes(file);
  open(FormKind::InstStatus);
  // The folder does not exist, so the file cannot be made. Error 76 is the path error, and the
  // last check shows that saving does not create the folder.
  module.SaveWorkSpace(path("no-such-folder/x.kwsp"));
  ASSERT_EQ(1u, messages.shown.size());
  // rfind with position 0 tests for a prefix. The text after the first line comes from the file
  // layer and is not fixed here.
  EXPECT_EQ(0u, messages.shown[0].text.rfind("SaveWorkSpace: Runtime error nr 76\r\n", 0)) << messages.shown[0].text;
  EXPECT_EQ(MsgIcon::Critical, messages.shown[0].icon);
  EXPECT_EQ(MsgButtons::OK, messages.shown[0].buttons);
  EXPECT_EQ("", messages.shown[0].title);
  // The workspace object keeps what the save put into it.
  EXPECT_TRUE(workspace.Show().InstStatus());
  // The earlier file, under another name, is untouched by the failed save.
  EXPECT_EQ(before, wsBytes(file));
  EXPECT_FALSE(testsupport::fileExists(path("no-such-folder")));
}

// ---- OpenWorkSpace ----

TEST_F(WorkspaceFixture, OpenThenSaveGivesTheFileBackWithItsForeignFlagsAndReservedBytes) {
  const std::string file = path("filled.kwsp");
  int status = 0;
  // "fill" writes a workspace file with values in its fields and prints them in the form "decode"
  // uses, so both maps can be compared directly. A flag reads "-1" when set and "0" when not.
  auto written = wsChecker("fill", file, &status);
  ASSERT_EQ(0, status);
  module.OpenWorkSpace(file);
  EXPECT_TRUE(messages.shown.empty());
  // The records as the file holds them.
  EXPECT_EQ(std::stoi(written["Chrom2.Left"]), workspace.InstChanChrom(2)->Left());
  EXPECT_EQ(std::stoi(written["Sequence.Width"]), workspace.Sequence().Width());
  EXPECT_EQ(std::stoi(written["MainScreen.Height"]), workspace.MainScreen().Height());
  EXPECT_EQ(written["Show.ModbusTable"] == "-1", workspace.Show().ModbusTable());
  EXPECT_EQ(written["Show.AutoUSB"] == "-1", workspace.Show().AutoUSB());
  EXPECT_EQ(written["Show.StreamReport"] == "-1", workspace.Show().StreamReport());
  // Windows whose flag is set were opened and placed; the others not.
  for (const auto& [kind, name] : std::vector<std::pair<FormKind, std::string>>{
           {FormKind::InstStatus, "InstStatus"}, {FormKind::InstMethod, "InstMethod"},
           {FormKind::IntegrationReport, "IntegrationReport"}, {FormKind::Sequence, "Sequence"},
           {FormKind::AnyAppReport, "AnyAppReport"}}) {
    // The file decides which windows open: the test checks both directions, so a window opened
    // without its flag fails too.
    const bool flagged = written["Show." + name] == "-1";
    EXPECT_EQ(flagged, windows.Find(kind) != nullptr) << name;
    if (flagged) {
      EXPECT_EQ(std::stod(written[name + ".Top"]), windows.Find(kind)->Frame().Top()) << name;
    }
  }
  for (std::int32_t ch = 1; ch <= 4; ++ch) {
    const bool flagged = written["Show.InstChanChrom" + std::to_string(ch)] == "-1";
    EXPECT_EQ(flagged, gui.ChannelData(ch) != nullptr) << ch;
    if (flagged) {
      EXPECT_EQ(std::stod(written["Chrom" + std::to_string(ch) + ".Width"]), gui.ChannelData(ch)->Frame().Width());
    }
  }
  // With the client area left at 0 there is no clamping of the child windows, and the coordinates
  // can come back exactly as the file gave them.
  EXPECT_EQ(std::stod(written["MainScreen.Left"]), main.Left());
  // Nothing on the screen changed since: the file comes back as it was, but for its date.
  const std::string again = path("again.kwsp");
  module.SaveWorkSpace(again);
  auto f = wsChecker("decode", again, &status);
  // The date is the time of saving and so differs between the two files. All other fields must
  // match, including flags of windows the module does not open and the reserved bytes.
  written.erase("Header.FileDate");
  f.erase("Header.FileDate");
  EXPECT_EQ(written, f);
}

TEST_F(WorkspaceFixture, NoPathOrNoFileChangesNothing) {
  // An empty name, one of blanks and zero bytes, a missing file and a folder. The explicit length
  // 7 keeps the zero bytes; without it the string would end after two blanks.
  const std::string names[] = {"", std::string("  \0 \0  ", 7), path("missing.kwsp"), root.dir()};
  for (const std::string& name : names) {
    open(FormKind::PkTable);
    chrom(1);
    workspace.Sequence().Top(5);
    module.OpenWorkSpace(name);
    // These cases are passed over in silence, unlike a file that exists but is refused, which
    // gives a message. An open window, a held record and a chromatogram window must all survive.
    EXPECT_TRUE(messages.shown.empty()) << name;
    EXPECT_NE(nullptr, windows.Find(FormKind::PkTable)) << name;
    EXPECT_EQ(5, workspace.Sequence().Top()) << name;
    EXPECT_TRUE(gui.Show().InstChanChrom(1)) << name;
  }
}

TEST_F(WorkspaceFixture, RefusedFilesWarnAndKeepTheLayoutOnScreen) {
  // A workspace held before: the instrument status window at a known place.
  const std::string good = path("good.kwsp");
  place(open(FormKind::InstStatus), 0, 300, 400, 2000, 3000);
  module.SaveWorkSpace(good);
  const std::string goodBytes = wsBytes(good);

  // Overwrites the first eight bytes of a good file, type then version, each with the low byte
  // first. The rest stays valid, so a refusal can only come from the header.
  auto withHeader = [&](std::uint32_t type, std::int32_t version) {
    std::string b = goodBytes;
    // Shifting by 0, 8, 16 and 24 bits and keeping the low byte of each gives the little-endian
    // order of the file.
    for (int k = 0; k < 4; ++k) b[k] = static_cast<char>(type >> (8 * k));
    for (int k = 0; k < 4; ++k) b[4 + k] = static_cast<char>(static_cast<std::uint32_t>(version) >> (8 * k));
    return b;
  };
  // Larger than any workspace file may be read whole (1297 bytes and the file layer's slack).
  const std::string padding(400000, 'x');
  const struct {
    const char* name;
    std::string bytes;
    std::string message;  // "" when the file is read
  } cases[] = {
      {"method.kmet", withHeader(ftMethod, 1), "Error: file incompatible\nThis is not a Workspace file."},
      {"big-method.kmet", withHeader(ftMethod, 1) + padding, "Error: file incompatible\nThis is not a Workspace file."},
      {"newer.kwsp", withHeader(ftWorkspace, 2),
       "Error: file incompatible (file version #2)\nThe file Workspace was created by a newer version of "
       "InstrumentLink."},
      {"eight.kwsp", goodBytes.substr(0, 8), "Error: file incompatible\nThis is not a Workspace file."},
      {"short.kwsp", goodBytes.substr(0, 272 + 1024), "ends early (1296 of 1297 bytes)"},
      {"header-only.kwsp", goodBytes.substr(0, 200), "ends early (200 of 1297 bytes)"},
      {"big.kwsp", goodBytes + padding, "is 401297 bytes long, far more than a workspace (1297 bytes)"},
      {"zero.kwsp", withHeader(ftWorkspace, 0), ""},
  };
  // The header is judged before the length: the big method file gets the type message, not the one
  // about its size. Eight bytes, though their type and version are right, count as no workspace
  // file, while 200 bytes are reported as ending early. A lower version, 0, is read; a higher one,
  // 2, is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The windows on screen differ from the workspace held; one more child is open.
    workspace.InstStatus().Top(300);
    workspace.Show().InstStatus(true);
    // The screen shows 5 while the workspace and the good file hold 300. The value found
    // afterwards thus tells whether the layout was applied: 300 after reading, 5 after a refusal.
    open(FormKind::InstStatus).Top(5);
    open(FormKind::AppAlarm);
    chrom(2);
    place(main, 0, 900, 800, 9000, 12000);
    messages.shown.clear();
    wsWrite(path(c.name), c.bytes);
    // OpenWorkSpace returns true only for the case without a message, that is when the file was
    // read.
    EXPECT_EQ(c.message.empty(), module.OpenWorkSpace(path(c.name)));
    // The chromatogram window stays in either case: its channel is installed and the program is
    // not aborting, so closing the children passes it by.
    EXPECT_NE(nullptr, gui.ChannelData(2));
    ASSERT_NE(nullptr, windows.Find(FormKind::InstStatus));
    if (c.message.empty()) {
      // Read: the children close and the file's layout is applied.
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(nullptr, windows.Find(FormKind::AppAlarm));
      EXPECT_EQ(300, windows.Find(FormKind::InstStatus)->Frame().Top());
      continue;
    }
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_NE(std::string::npos, messages.shown[0].text.find(c.message)) << messages.shown[0].text;
    EXPECT_EQ(MsgIcon::Exclamation, messages.shown[0].icon);
    // Messages about the length name the file. Those about type or version have a fixed text
    // without the path.
    if (c.message.find("This is not") == std::string::npos && c.message.find("newer") == std::string::npos) {
      EXPECT_NE(std::string::npos, messages.shown[0].text.find(path(c.name)));
    }
    // Refused: nothing on screen moves or closes, and the workspace held is unchanged.
    EXPECT_NE(nullptr, windows.Find(FormKind::AppAlarm));
    EXPECT_EQ(5, windows.Find(FormKind::InstStatus)->Frame().Top());
    EXPECT_EQ(300, workspace.InstStatus().Top());
    EXPECT_EQ(900, main.Top());
    EXPECT_EQ(800, main.Left());
    EXPECT_EQ(9000, main.Height());
    EXPECT_EQ(12000, main.Width());
  }
}

// A workspace whose file cannot be read whole (a kernel file that reports no size but gives text):
// the file layer's error in a critical box, nothing else changes.
TEST_F(WorkspaceFixture, UnreadableFileShowsTheFileLayersError) {
  open(FormKind::AppAlarm);
  workspace.Sequence().Top(5);
  EXPECT_FALSE(module.OpenWorkSpace("/proc/self/status"));
  ASSERT_EQ(1u, messages.shown.size());
  // Only the start of the text is compared, up to the error number, which is left open.
  EXPECT_EQ(0u, messages.shown[0].text.rfind("OpenWorkSpace: Runtime error nr ", 0)) << messages.shown[0].text;
  EXPECT_EQ(MsgIcon::Critical, messages.shown[0].icon);
  EXPECT_NE(nullptr, windows.Find(FormKind::AppAlarm));
  EXPECT_EQ(5, workspace.Sequence().Top());
}

TEST_F(WorkspaceFixture, MainWindowCoordinatesByTheirScreenTestsThenKeptOnTheScreen) {
  // Screen 28800 x 18000 twips: nine tenths are 25920 and 16200. The window stands at 100, 200,
  // 3000 x 4000 before each open.
  const struct {
    const char* name;
    std::int32_t state, top, left, height, width;
    std::int32_t wantState;
    double wantTop, wantLeft, wantHeight, wantWidth;
  } cases[] = {
      {"at nine tenths: not applied", 0, 16200, 25920, 1000, 2000, 0, 100, 200, 1000, 2000},
      {"below nine tenths: applied", 0, 16199, 25919, 1000, 2000, 0, 16199, 25919, 1000, 2000},
      {"screen-sized: applied, at the corner", 0, 10, 20, 18000, 28800, 0, 0, 0, 18000, 28800},
      {"larger than the screen: size kept", 0, 10, 20, 18001, 28801, 0, 10, 20, 3000, 4000},
      {"left of and above the screen", 0, -50000, -60000, 1000, 2000, 0, 0, 0, 1000, 2000},
      {"bottom right beyond the screen", 0, 16199, 25919, 9000, 12000, 0, 9000, 16800, 9000, 12000},
      {"maximised", 2, 10, 20, 30, 40, 2, 100, 200, 3000, 4000},
      {"minimised", 1, 10, 20, 30, 40, 1, 100, 200, 3000, 4000},
  };
  // The limit itself is excluded: a top of 16200 is not applied but 16199 is. A size larger than
  // the screen is ignored and the present one kept. The result is then moved onto the screen: with
  // height 9000 and width 12000 the corner goes to 18000 - 9000 = 9000 and 28800 - 12000 = 16800.
  // For a maximised or minimised window only the state is taken.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same window. A state left by the case before, or its coordinates,
    // would otherwise mix with values that are deliberately not applied.
    main.frame = MemoryFrame();
    place(main, 0, 100, 200, 3000, 4000);
    workspace.MainScreen().WindowState(c.state);
    workspace.MainScreen().Top(c.top);
    workspace.MainScreen().Left(c.left);
    workspace.MainScreen().Height(c.height);
    workspace.MainScreen().Width(c.width);
    const std::string file = path("main.kwsp");
    // Written directly and not with SaveWorkSpace, which would first replace the record by the
    // present coordinates of the main window.
    WorkspaceFile::Write(file, workspace);
    EXPECT_TRUE(module.OpenWorkSpace(file));
    EXPECT_EQ(c.wantState, main.WindowState());
    EXPECT_EQ(c.wantTop, main.Top());
    EXPECT_EQ(c.wantLeft, main.Left());
    EXPECT_EQ(c.wantHeight, main.Height());
    EXPECT_EQ(c.wantWidth, main.Width());
  }
}

TEST_F(WorkspaceFixture, ChildrenStoredMaximisedOpenWithoutTheirPlacement) {
  // One child stored maximised, one chromatogram window stored minimised and one normal child for
  // comparison. All three have a Top, but only the normal one may receive it.
  workspace.Show().InstMethod(true);
  workspace.InstMethod().WindowState(2);
  workspace.InstMethod().Top(700);
  workspace.Show().InstChanChrom(4, true);
  workspace.InstChanChrom(4)->WindowState(1);
  workspace.InstChanChrom(4)->Top(800);
  workspace.Show().Sequence(true);
  workspace.Sequence().Top(900);
  const std::string file = path("states.kwsp");
  WorkspaceFile::Write(file, workspace);
  module.OpenWorkSpace(file);
  ASSERT_NE(nullptr, windows.Find(FormKind::InstMethod));
  // The window is opened because its flag is set, yet it has the normal state and the untouched
  // Top of a new window.
  EXPECT_EQ(0, windows.Find(FormKind::InstMethod)->Frame().WindowState());
  EXPECT_EQ(0, windows.Find(FormKind::InstMethod)->Frame().Top());
  ASSERT_NE(nullptr, gui.ChannelData(4));
  EXPECT_EQ(0, gui.ChannelData(4)->Frame().WindowState());
  EXPECT_EQ(0, gui.ChannelData(4)->Frame().Top());
  EXPECT_EQ(900, windows.Find(FormKind::Sequence)->Frame().Top());
}

TEST_F(WorkspaceFixture, ChromatogramWindowsMadeWhenMissingAndPlacedUnclearedWhenOpen) {
  // Channel 1 is open before the file is read and channel 3 is not. Both flags are set, so one
  // window is to be reused and the other made.
  chrom(1).Top(1);
  workspace.Show().InstChanChrom(1, true);
  workspace.InstChanChrom(1)->Top(111);
  workspace.Show().InstChanChrom(3, true);
  workspace.InstChanChrom(3)->Top(333);
  const std::string file = path("chrom.kwsp");
  WorkspaceFile::Write(file, workspace);
  // Cleared after chrom(1), which initialises its own chart, so that the count below covers only
  // what opening the workspace does.
  log->clear();
  module.OpenWorkSpace(file);
  // Only the missing window goes through the callback. Running it for channel 1 too would
  // initialise the chart of a window that is already in use, and the count of InitChart would be
  // 2.
  EXPECT_EQ(std::vector<std::string>{"3 normal"}, emptied);
  EXPECT_EQ(111, gui.ChannelData(1)->Frame().Top());
  EXPECT_EQ(333, gui.ChannelData(3)->Frame().Top());
  EXPECT_TRUE(gui.Show().InstChanChrom(3));
  const auto inits = std::count(log->begin(), log->end(), "frmChannelData.InitChart");
  EXPECT_EQ(1, inits);
}

TEST_F(WorkspaceFixture, ChildPlacementKeptInsideTheClientArea) {
  // A client area larger than 0 switches the clamping on.
  main.clientWidth = 10000;
  main.clientHeight = 6000;
  const struct {
    std::int32_t top, left, height, width;
    double wantTop, wantLeft, wantHeight, wantWidth;
  } cases[] = {
      {100, 200, 3000, 4000, 100, 200, 3000, 4000},
      {50000, 90000, 3000, 4000, 3000, 6000, 3000, 4000},
      {-500, -700, 3000, 4000, 0, 0, 3000, 4000},
      {10, 10, 60000, 80000, 0, 0, 6000, 10000},
      {10, 10, -5, -5, 10, 10, 0, 0},
  };
  // The size is limited first, then the place. Height 3000 in 6000 moves a top of 50000 to 3000,
  // and width 4000 in 10000 moves a left of 90000 to 6000. An oversized window shrinks to 10000 x
  // 6000 and so ends at 0, 0. Negative places and sizes become 0.
  for (const auto& c : cases) {
    workspace.Show().AnyAppReport(true);
    workspace.AnyAppReport().Top(c.top);
    workspace.AnyAppReport().Left(c.left);
    workspace.AnyAppReport().Height(c.height);
    workspace.AnyAppReport().Width(c.width);
    const std::string file = path("clamp.kwsp");
    WorkspaceFile::Write(file, workspace);
    module.OpenWorkSpace(file);
    const WindowFrame& f = windows.Find(FormKind::AnyAppReport)->Frame();
    EXPECT_EQ(c.wantTop, f.Top()) << c.top;
    EXPECT_EQ(c.wantLeft, f.Left()) << c.left;
    EXPECT_EQ(c.wantHeight, f.Height()) << c.height;
    EXPECT_EQ(c.wantWidth, f.Width()) << c.width;
  }
}

// ---- CloseChildForms ----

TEST_F(WorkspaceFixture, CloseChildFormsKeepsChromatogramsAndFreeDialogsPassesRefusals) {
  const struct {
    bool aborted;
    std::vector<std::string> left;
  } cases[] = {
      {false, {"chrom", "frmAppAlarm", "chrom", "dlgShowError"}},
      {true, {"frmAppAlarm", "dlgShowError"}},
  };
  // The stubborn window stands between others, so the ones opened after it show that the loop goes
  // on. Chromatogram windows stay unless the program aborts, when they close as well.
  for (const auto& c : cases) {
    instrument.aborted = c.aborted;
    stubborn = {FormKind::AppAlarm};
    open(FormKind::InstStatus);
    chrom(2);
    open(FormKind::AppAlarm);
    chrom(4);
    open(FormKind::Sequence);
    open(FormKind::PkTable);
    auto dialog = std::make_shared<StubWindow>(FormKind::ErrorDialog, log);
    auto free = std::make_unique<MemoryFrame>();
    // A frame that is not a child of the main window: CloseChildForms passes over such a dialog in
    // both cases.
    free->child = false;
    dialog->SetFrame(std::move(free));
    windows.Track(dialog);
    CloseChildForms(windows, instrument.AppAborted());
    // Compares the survivors in the order they were opened, so the list also shows that the
    // remaining windows keep their order.
    EXPECT_EQ(c.left, openKinds()) << c.aborted;
    EXPECT_FALSE(gui.Show().InstStatus());
    EXPECT_FALSE(gui.Show().PkTable());
    EXPECT_EQ(!c.aborted, gui.Show().InstChanChrom(2));
    EXPECT_EQ(!c.aborted, gui.ChannelData(4) != nullptr);
    // Tidy up for the next case.
    stubborn.clear();
    // The alarm window was made stubborn and still refuses Close, so it is removed with Unload.
    // Setting `aborted` lets the chromatogram windows close although their channels are installed.
    for (const auto& w : windows.Loaded()) {
      instrument.aborted = true;
      if (w->kind() == FormKind::AppAlarm) windows.Unload(FormKind::AppAlarm);
      windows.Close(*w);
    }
    instrument.aborted = false;
    ASSERT_TRUE(windows.Loaded().empty());
  }
}

TEST_F(WorkspaceFixture, ChromDataStubClosesOnlyWhenItsChannelIsGoneOrTheProgramAborts) {
  EXPECT_EQ("ChromData", std::string(kChromDataTag));
  auto& frame = chrom(2);
  (void)frame;
  // Holds its own reference, so the window can still be named after the gui has let go of it.
  auto window = gui.ChannelData(2);
  EXPECT_EQ(kChromDataTag, window->Tag());
  EXPECT_FALSE(windows.Close(*window));
  EXPECT_TRUE(gui.Show().InstChanChrom(2));
  // Index 1 is channel 2. Once the channel is gone the same Close succeeds, and both the show flag
  // and the gui's reference are cleared.
  instrument.channels[1].installed = false;
  EXPECT_TRUE(windows.Close(*window));
  EXPECT_FALSE(gui.Show().InstChanChrom(2));
  EXPECT_EQ(nullptr, gui.ChannelData(2));

  // The cast is valid because the fixture's second callback makes a ChromDataStub.
  auto stub = std::static_pointer_cast<ChromDataStub>(windows.MakeChannelWindow());
  stub->InstantZoom(ZoomFactor(std::int16_t(10)));
  stub->InstantZoom(ZoomFactor(0.5));
  // The second factor applies to the result of the first: 10 * 0.5 = 5.
  EXPECT_DOUBLE_EQ(5.0, stub->zoom());
  stub->CopyToClipboard();
  EXPECT_EQ("frmChannelData.CopyToClipboard", log->back());
}

// ---- the default layout ----

TEST(WorkspaceDefaultLayout, RectanglesByModeAndChannels) {
  // Builds the channel facts from channel numbers starting at 1. A channel can be installed and
  // disabled at once; it then gets no window.
  auto channels = [](std::initializer_list<int> installed, std::initializer_list<int> disabled) {
    std::array<ChannelFacts, 4> c{};
    for (int n : installed) c[static_cast<std::size_t>(n - 1)].installed = true;
    for (int n : disabled) c[static_cast<std::size_t>(n - 1)].disabled = true;
    return c;
  };
  using Rect = std::optional<WindowRect>;
  auto rect = [](double top, double left, std::optional<double> height, std::optional<double> width) {
    return Rect(WindowRect{top, left, height, width});
  };
  const struct {
    const char* name;
    AppLayoutInput in;
    Rect calibration, report, status;
    std::array<Rect, 4> chrom;
  } cases[] = {
      {"service, two channels",
       {armService, 12200, 9000, channels({1, 2}, {}), {}},
       rect(0, 0, 4500, 6100), {}, {},
       {{rect(4500, 0, 2650, 6000), rect(4500, 6000, 2650, 6000), {}, {}}}},
      {"control, top row",
       {armControl, 12200, 9000, channels({}, {}), {}},
       {}, rect(0, 0, 4500, 6100), rect(0, 6100, 4500, 5900), {}},
      {"channels 1-3, 2 disabled",
       {armControl, 12200, 9000, channels({1, 2, 3}, {2}), {}},
       {}, rect(0, 0, 4500, 6100), rect(0, 6100, 4500, 5900),
       {{rect(4500, 0, 2650, 4000), {}, rect(4500, 4000, 2650, 4000), {}}}},
      {"odd height: row bottom rounded to even",
       {armOffLine, 12200, 9001, channels({4}, {}), {}},
       {}, rect(0, 0, 4500.5, 6100), rect(0, 6100, 4500.5, 5900),
       {{{}, {}, {}, rect(4500, 0, 2651, 12000)}}},
      {"height at 500: heights kept, all at left 0",
       {armControl, 12200, 4700, channels({1, 2}, {}), {}},
       {}, {}, {}, {}},
      {"narrow: widths kept, left by present widths",
       {armService, 700, 9000, channels({1, 2}, {}), {111, 222, 0, 0}},
       rect(0, 0, 4500, 350), {}, {},
       {{rect(4500, 0, 2650, {}), rect(4500, 111, 2650, {}), {}, {}}}},
  };
  // For 12200 x 9000 the top row is 9000 / 2 = 4500 high, split at 6100, and the status window
  // gets 12200 - 200 - 6100 = 5900. Below it remain 9000 - 1850 - 4500 = 2650. The 12000 are
  // divided by the installed channels, disabled ones included: with three installed and channel 2
  // disabled, channels 1 and 3 get 4000 each and stand side by side.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This case runs two heights of its own and checks only the chromatogram windows, so the empty
    // rectangles in its row are not compared.
    if (std::string(c.name).rfind("height at 500", 0) == 0) {
      // H - 1850 - H/2 = 500 exactly at H = 4700; one twip more and heights are set.
      for (double H : {4700.0, 4702.0}) {
        AppLayoutInput in = c.in;
        in.height = H;
        const AppLayout l = DefaultAppLayout(in);
        // At 4700 the height left is exactly 500, which is not enough: heights stay unset and the
        // second window is put at left 0. At 4702 it is 4702 - 1850 - 2351 = 501, so the height is
        // set and the window goes to 6000. The width is 6000 in both.
        const bool set = H > 4700;
        ASSERT_TRUE(l.chromatograms[0] && l.chromatograms[1]);
        EXPECT_EQ(set, l.chromatograms[0]->height.has_value()) << H;
        EXPECT_EQ(set ? 6000.0 : 0.0, l.chromatograms[1]->left) << H;
        EXPECT_EQ(6000.0, *l.chromatograms[1]->width) << H;
      }
      continue;
    }
    // In the odd case the row height stays 4500.5 but the chromatogram top is rounded to 4500, and
    // 9001 - 1850 - 4500 gives 2651. In the narrow case 700 - 200 = 500 is not enough to set
    // widths, so the second window starts after the first one's present width, 111.
    const AppLayout l = DefaultAppLayout(c.in);
    auto same = [](const Rect& want, const Rect& got, const char* what) {
      // An assertion in a lambda leaves only the lambda, so the other rectangles of the case are
      // still compared. It also protects the dereferences below when one side has no rectangle.
      ASSERT_EQ(want.has_value(), got.has_value()) << what;
      if (!want) return;
      EXPECT_EQ(want->top, got->top) << what;
      EXPECT_EQ(want->left, got->left) << what;
      EXPECT_EQ(want->height, got->height) << what;
      EXPECT_EQ(want->width, got->width) << what;
    };
    same(c.calibration, l.calibrationAmounts, "calibration");
    same(c.report, l.applicationReport, "report");
    same(c.status, l.instrumentStatus, "status");
    for (std::size_t k = 0; k < 4; ++k) same(c.chrom[k], l.chromatograms[k], "chromatogram");
  }
}

TEST_F(WorkspaceFixture, ViewAppWorkSpaceOpensFillsAndPlaces) {
  // The size used in the layout table above, so the coordinates below can be worked out the same
  // way.
  main.frame.width = 12200;
  main.frame.height = 9000;
  instrument.channels[0].installed = true;
  instrument.channels[2].installed = true;
  instrument.channels[2].disabled = true;

  // Service mode: the calibration window is opened and filled, and the peak table that was open is
  // closed.
  instrument.modes.runMode = armService;
  open(FormKind::PkTable);
  module.ViewAppWorkSpace();
  EXPECT_EQ(nullptr, windows.Find(FormKind::PkTable));
  ASSERT_NE(nullptr, windows.Find(FormKind::UpdateCalLevel));
  EXPECT_NE(log->end(), std::find(log->begin(), log->end(), "frmUpdateCalLevel.SetLUI"));
  EXPECT_EQ(6100, windows.Find(FormKind::UpdateCalLevel)->Frame().Width());
  ASSERT_NE(nullptr, gui.ChannelData(1));
  // The disabled channel 3 gets no window but still counts in the division, so channel 1 is 12000
  // / 2 = 6000 wide and not 12000.
  EXPECT_EQ(nullptr, gui.ChannelData(3));
  EXPECT_EQ(std::vector<std::string>{"1 normal"}, emptied);
  EXPECT_EQ(4500, gui.ChannelData(1)->Frame().Top());
  EXPECT_EQ(6000, gui.ChannelData(1)->Frame().Width());

  // Changing the mode and calling again must replace the calibration window by the status and
  // report windows.
  instrument.modes.runMode = armControl;
  // A maximised window is set back to normal before it is placed, as the state 0 below shows.
  gui.ChannelData(1)->Frame().WindowState(2);
  log->clear();
  module.ViewAppWorkSpace();
  EXPECT_EQ(nullptr, windows.Find(FormKind::UpdateCalLevel));
  ASSERT_NE(nullptr, windows.Find(FormKind::InstStatus));
  ASSERT_NE(nullptr, windows.Find(FormKind::AnyAppReport));
  EXPECT_NE(log->end(), std::find(log->begin(), log->end(), "frmAnyAppReport.SetSampleResults"));
  EXPECT_EQ(6100, windows.Find(FormKind::InstStatus)->Frame().Left());
  EXPECT_EQ(5900, windows.Find(FormKind::InstStatus)->Frame().Width());
  EXPECT_EQ(0, gui.ChannelData(1)->Frame().WindowState());
  EXPECT_EQ(1u, emptied.size());  // the open chromatogram window is reused
}

// ---- the menu entries ----

TEST_F(WorkspaceFixture, MenuEntriesReachTheWorkspace) {
  CKeldaDFiles files;
  CKeldaDFilePaths paths;
  paths.WorkspacePath(root.dir() + "/WorkSpace/");
  std::vector<FileChoice> asked;
  std::string answer;
  int captions = 0;
  // Serves as both the open and the save dialog: it records the request and answers with `answer`.
  // An empty answer means cancelled. `answer` is captured by reference, so the test changes the
  // next reply by assigning to it.
  auto chooser = [&](const FileChoice& c, std::string& chosen) {
    asked.push_back(c);
    chosen = answer;
    return !answer.empty();
  };
  WorkspaceCommands commands({module, files, paths, chooser, chooser, [&] { ++captions; }});

  // User Workspace with no name: nothing, no window closed.
  open(FormKind::PkTable);
  // Run returns true when the menu name is one of its own, even if the command then does nothing.
  // The last line of the test shows false for a foreign name.
  EXPECT_TRUE(commands.Run("mnuViewWorkspace"));
  EXPECT_NE(nullptr, windows.Find(FormKind::PkTable));
  EXPECT_TRUE(asked.empty());

  // Save with no name runs Save As; cancelled: nothing.
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceSave"));
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ("Save Workspace ...", asked[0].title);
  EXPECT_EQ("Workspace files (*.kwsp)|*.kwsp", asked[0].filter);
  EXPECT_EQ(paths.WorkspacePath(), asked[0].folder);
  EXPECT_EQ("", files.Workspace());
  EXPECT_EQ(0, captions);

  // Save As: the name becomes current, the file is written, the caption renewed.
  answer = path("mine.kwsp");
  place(open(FormKind::Sequence), 0, 1, 2, 3, 4);
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceSaveAs"));
  EXPECT_EQ(answer, files.Workspace());
  EXPECT_EQ(1297u, wsBytes(answer).size());
  EXPECT_EQ(1, captions);

  // Save with a name writes there without asking.
  asked.clear();
  // The window is moved on screen only. Finding 77 in the workspace shows that Save took the
  // coordinates from the window again.
  windows.Find(FormKind::Sequence)->Frame().Top(77);
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceSave"));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(77, workspace.Sequence().Top());

  // User Workspace with a name reopens it.
  windows.Unload(FormKind::Sequence);
  EXPECT_TRUE(commands.Run("mnuViewWorkspace"));
  EXPECT_EQ(nullptr, windows.Find(FormKind::PkTable));
  ASSERT_NE(nullptr, windows.Find(FormKind::Sequence));
  EXPECT_EQ(77, windows.Find(FormKind::Sequence)->Frame().Top());

  // Open: the chosen name becomes current and is opened; cancelled: nothing.
  answer = "";
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceOpen"));
  EXPECT_EQ(path("mine.kwsp"), files.Workspace());
  EXPECT_EQ("Open Workspace", asked.back().title);
  // The window is closed and the current name emptied first, so both the name and the window found
  // afterwards are the work of this command.
  windows.Unload(FormKind::Sequence);
  answer = path("mine.kwsp");
  files.Workspace("");
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceOpen"));
  EXPECT_EQ(answer, files.Workspace());
  EXPECT_NE(nullptr, windows.Find(FormKind::Sequence));

  // A refused file (a method, larger than a workspace may be) never becomes current: the next Save
  // asks for a name and the method stays as it was.
  const std::string method = path("line.kmet");
  std::string methodBytes = wsBytes(answer);
  // Only the two low bytes of the type are replaced; the rest of the header stays that of the
  // workspace. The filler then makes the file too long for a workspace, so it would be refused on
  // its size as well, but the type message must win.
  methodBytes[0] = static_cast<char>(ftMethod & 0xFF);
  methodBytes[1] = static_cast<char>((ftMethod >> 8) & 0xFF);
  methodBytes += std::string(347828 - methodBytes.size(), 'm');
  wsWrite(method, methodBytes);
  messages.shown.clear();
  answer = method;
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceOpen"));
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("Error: file incompatible\nThis is not a Workspace file.", messages.shown[0].text);
  // Refused while another name is current, which therefore stays. The next step repeats it with no
  // current name, and that must stay empty.
  EXPECT_EQ(path("mine.kwsp"), files.Workspace());
  files.Workspace("");
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceOpen"));
  EXPECT_EQ("", files.Workspace());
  // With no current name Save has to ask again. Had the method's name been kept, Save would have
  // written a workspace over the method without a question, which the byte comparison below rules
  // out.
  asked.clear();
  answer = "";
  EXPECT_TRUE(commands.Run("mnuFileWorkspaceSave"));
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ("Save Workspace ...", asked[0].title);
  EXPECT_EQ(methodBytes, wsBytes(method));

  EXPECT_FALSE(commands.Run("mnuFileMethodSave"));
}

}  // namespace

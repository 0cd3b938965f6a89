// The main window's caption as a pure function: title, status panels and document panels by
// mode, emulation, minimised window, states, points, flags and branding; and its inputs read from
// a session's objects.
#include "MainAppCaption.h"

#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using workbench::CaptionInputs;
using workbench::CaptionTexts;
using workbench::MainAppCaption;

// Instrument 1234 titled "Line 3" (stored with padding), connected in control mode, ready.
CaptionInputs captionBase() {
  CaptionInputs in;
  in.inst = 1234;
  in.runMode = 3;
  in.serialNumber = 98765;
  in.instrumentState = 4;  // Ready
  in.title = std::string("  Line 3 ") + std::string(5, '\0');
  return in;
}

TEST(MainAppCaption, TitleAndStatusPanels) {
  struct Case {
    const char* name;
    std::function<void(CaptionInputs&)> set;
    const char* title;
    // False for a minimised window, whose caption is the title alone. The status and error columns
    // are then empty fillers and are not compared, so they say nothing about what the function
    // puts in those fields.
    bool panels;
    const char* status;
    const char* error;
  };
  const Case cases[] = {
      {"control", [](CaptionInputs&) {}, "1234-Line 3: Ready", true, "Ready", "Idle"},
      {"service", [](CaptionInputs& in) { in.runMode = 2; }, "1234-Line 3: Ready", true, "Ready", "Idle"},
      {"read-only", [](CaptionInputs& in) { in.runMode = 1; }, "1234-Line 3: Ready", true, "Ready", "Idle"},
      {"research", [](CaptionInputs& in) { in.runMode = 4; }, "1234-Line 3: Ready", true, "Ready", "Idle"},
      {"emulator", [](CaptionInputs& in) { in.emuMode = true; }, "1234-Line 3 (Emulation mode): Ready", true,
       "Ready", "Idle"},
      {"off-line", [](CaptionInputs& in) { in.runMode = 0; }, "1234-Line 3: Off-Line", true, "Off Line", ""},
      {"off-line ignores the emulator and the state",
       [](CaptionInputs& in) {
         // Off-line is decided first: the emulator suffix, the stop asked for and error 21006
         // would each change a text in a connected mode, and here none of them does. The error
         // panel is empty, not "Idle".
         in.runMode = 0;
         in.emuMode = true;
         in.requestedStopAutomation = true;
         in.generalErrorState = 21006;
       },
       "1234-Line 3: Off-Line", true, "Off Line", ""},
      {"unknown mode counts as off-line", [](CaptionInputs& in) { in.runMode = 7; }, "1234-Line 3: Off-Line", true,
       "Off Line", ""},
      {"branded",
       [](CaptionInputs& in) {
         in.branded = true;
         in.applicationName = "Ferrimont GC";
       },
       "Ferrimont GC  - #1234-Line 3: Ready", true, "Ready", "Idle"},
      {"branded off-line",
       [](CaptionInputs& in) {
         in.branded = true;
         in.applicationName = "Ferrimont GC";
         in.runMode = 0;
       },
       "Ferrimont GC  - #1234-Line 3: Off-Line", true, "Off Line", ""},
      {"application name without branding", [](CaptionInputs& in) { in.applicationName = "Ferrimont GC"; },
       "1234-Line 3: Ready", true, "Ready", "Idle"},
      {"minimised: configured serial and state",
       [](CaptionInputs& in) {
         // A minimised title is built from serialNumber, not inst, so 98765 appears where the full
         // title has 1234. Branding and the stored title are left out as well.
         in.minimised = true;
         in.branded = true;
         in.applicationName = "Ferrimont GC";
       },
       "98765 Ready", false, "", ""},
      {"minimised on the emulator",
       [](CaptionInputs& in) {
         in.minimised = true;
         in.emuMode = true;
       },
       "98765 (Emulation mode) Ready", false, "", ""},
      {"minimised off-line",
       [](CaptionInputs& in) {
         in.minimised = true;
         in.runMode = 0;
       },
       "98765: Off-Line", false, "", ""},
      {"run with 12345 points",
       [](CaptionInputs& in) {
         in.instrumentState = isINST_STATE_RUN;
         // The points are shown as seconds at 100 points to the second: 12345 / 100 = 123.45,
         // shown as 123. The title says "Running" without the time.
         in.runDataCnt = 12345;
       },
       "1234-Line 3: Running", true, "Running 123 sec", "Idle"},
      {"run seconds rounded", [](CaptionInputs& in) {
         in.instrumentState = isINST_STATE_RUN;
         // 12350 / 100 = 123.5, which must give 124; cutting off the fraction would give 123.
         // Together with the case before, this pins down rounding to the nearest second.
         in.runDataCnt = 12350;
       },
       "1234-Line 3: Running", true, "Running 124 sec", "Idle"},
      {"run wins over processing",
       [](CaptionInputs& in) {
         // Both conditions hold at once, and the run's text must win in the status panel. The
         // count of points is left at its default, hence "0 sec".
         in.instrumentState = isINST_STATE_RUN;
         in.inProcessingState = true;
       },
       "1234-Line 3: Running", true, "Running 0 sec", "Idle"},
      {"processing", [](CaptionInputs& in) { in.inProcessingState = true; }, "1234-Line 3: Ready", true,
       "Processing ...", "Idle"},
      {"stopping wins over an error",
       [](CaptionInputs& in) {
         in.requestedStopAutomation = true;
         in.generalErrorState = 21006;
       },
       "1234-Line 3: Ready", true, "Ready", "Stopping Automation ..."},
      {"error by name", [](CaptionInputs& in) { in.generalErrorState = 21006; }, "1234-Line 3: Ready", true, "Ready",
       "Critical error 'Too low pressure' on channel 1"},
      {"automation state", [](CaptionInputs& in) { in.automationRunMode = 2; }, "1234-Line 3: Ready", true, "Ready",
       "Running sequence"},
      {"connecting", [](CaptionInputs& in) { in.instrumentState = -1; }, "1234-Line 3: Connecting ...", true,
       "Connecting ...", ""},
      // The connection lost during a sequence: what the analyser last said about its automation,
      // processing and errors is no longer known, and the panels show none of it.
      {"connecting after a run",
       [](CaptionInputs& in) {
         in.instrumentState = isINST_STATE_CONNECTING;
         in.runDataCnt = 2500;
         in.automationRunMode = 2;
         in.inProcessingState = true;
         in.generalErrorState = 21006;
       },
       "1234-Line 3: Connecting ...", true, "Connecting ...", ""},
      {"connecting keeps the stop asked for",
       [](CaptionInputs& in) {
         // The stop asked for is read from the application's own status, while the automation
         // state comes from the analyser. Losing the connection therefore drops "Running sequence"
         // for mode 2 but keeps "Stopping Automation ...".
         in.instrumentState = isINST_STATE_CONNECTING;
         in.automationRunMode = 2;
         in.requestedStopAutomation = true;
       },
       "1234-Line 3: Connecting ...", true, "Connecting ...", "Stopping Automation ..."},
      {"title of blanks and NULs", [](CaptionInputs& in) { in.title = std::string(" \0 \0", 4); }, "1234-: Ready",
       true, "Ready", "Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that no change made by one case reaches the next.
    CaptionInputs in = captionBase();
    c.set(in);
    const CaptionTexts out = MainAppCaption(in);
    EXPECT_EQ(c.title, out.title);
    EXPECT_EQ(c.panels, out.setPanels);
    if (!c.panels) continue;
    EXPECT_EQ(c.status, out.instrumentStatus);
    EXPECT_EQ(c.error, out.instrumentError);
  }
}

TEST(MainAppCaption, DocumentPanelsShowTheFileNamePart) {
  CaptionInputs in = captionBase();
  // The eight paths stand in the order of the panels. The text after the last slash is shown; a
  // path that ends in a slash has nothing after it and is shown whole, and an empty path leaves
  // the bare label with its trailing blank.
  in.files = {"/data/1234/Method/natural gas.kmet", "", "/data/1234/Sequence/day.kseq", "plain.kmod",
              "/data/1234/FTP/", "/data/1234/Data/run 0001.kdat", "/usb.kusb", "/data/list.kreprocess"};
  const std::array<std::string, 8> expected = {
      "Meth.: natural gas.kmet", "Appl.: ",    "Seq.: day.kseq",     "Modb.: plain.kmod",
      "FTP: /data/1234/FTP/",    "Data: run 0001.kdat", "USB: usb.kusb", "Reprocess: list.kreprocess"};
  // Connected and off-line must give the same document panels: the files belong to the session,
  // not to the connection.
  for (std::int32_t mode : {3, 0}) {
    SCOPED_TRACE(mode);
    in.runMode = mode;
    EXPECT_EQ(expected, MainAppCaption(in).filePanels);
  }
}

// Every field the caption reads comes from its own object of the session.
TEST(MainAppCaption, InputsReadFromTheSession) {
  auto root = createObject<IInstrument>();
  const auto app = root->DAppStatus();
  app->Inst(1234);
  // Two objects of the session have a RunMode. This one becomes runMode, and the one of
  // DAutomStatus, set to 5 below, becomes automationRunMode. The values differ so that reading the
  // wrong object shows up.
  app->RunMode(armControl);
  app->EmuMode(true);
  app->RunDataCnt(777);
  app->RequestedStopAutomation(true);
  root->DStatus()->InstrumentState(isINST_STATE_RUN);
  root->DStatus()->GeneralErrorState(10005);
  root->DConfig()->InstrInfo()->InstSerialNumber(4321);
  root->DAutomStatus()->InProcessingState(true);
  root->DAutomStatus()->RunMode(5);
  root->IKeldaData()->DKeldaDStoreConfig()->Title("Line 3");
  const auto files = root->IKeldaData()->DKeldaDFiles();
  // Eight different names, set in the order in which the files array must return them. Two paths
  // swapped in the reader would put a name under the wrong panel label.
  files->Method("m.kmet");
  files->Application("a.kapp");
  files->Sequence("s.kseq");
  files->ModbusTable("b.kmod");
  files->FTPService("f.kftp");
  files->Data("d.kdat");
  files->USBService("u.kusb");
  files->ReprocessFile("r.krep");

  const CaptionInputs in = workbench::CaptionInputsOf(*root, true, true, "Brand");
  EXPECT_EQ(1234, in.inst);
  EXPECT_EQ(armControl, in.runMode);
  EXPECT_TRUE(in.emuMode);
  EXPECT_TRUE(in.minimised);
  EXPECT_EQ(777, in.runDataCnt);
  EXPECT_TRUE(in.requestedStopAutomation);
  EXPECT_EQ(isINST_STATE_RUN, in.instrumentState);
  EXPECT_EQ(10005, in.generalErrorState);
  EXPECT_EQ(4321, in.serialNumber);
  EXPECT_TRUE(in.inProcessingState);
  EXPECT_EQ(5, in.automationRunMode);
  EXPECT_EQ("Line 3", in.title);
  const std::array<std::string, 8> names = {"m.kmet", "a.kapp", "s.kseq", "b.kmod",
                                            "f.kftp", "d.kdat", "u.kusb", "r.krep"};
  EXPECT_EQ(names, in.files);
  EXPECT_TRUE(in.branded);
  EXPECT_EQ("Brand", in.applicationName);
}

}  // namespace

// KeldaInst's child window kinds as the program composes them, over the real InstrumentLink objects
// on the offscreen platform: for every kind, which maker makes it (the window's class), its form name,
// caption and help topic; the kinds the registry deliberately does not make; and the ports set once
// the frame and the File menu exist.
#include "ProgramWindowKinds.h"

#include "CalibChangeList.h"
#include "ChromatogramEditor.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "LinkChromatogram.h"
#include "LinkInstrument.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "ProgramTestSupport.h"
#include "QtWindowFrames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace workbench;

// The class a maker made, as its source names it.
std::string ClassOf(const EditorWindow& window) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(window).name(), nullptr, nullptr, &status);
  const std::string text = status == 0 && name ? name : typeid(window).name();
  std::free(name);
  return text;
}

struct WorkbenchAppWindowKinds : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  MainWindow main{commands};
  std::shared_ptr<IInstrument> instrument = createObject<IInstrument>();
  CAppStatusGUI gui;
  LinkInstrument link{*instrument, calibration::SingletonManager::ClearCalibChangeList};
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  frametest::FakeDateTimeClock clock;
  workbench::results::LinkChromatogram chromatogramLink{*instrument};
  std::shared_ptr<workbench::results::ChromatogramFeed> feed =
      std::make_shared<workbench::results::ChromatogramFeed>(chromatogramLink, nullptr, nullptr);
  ProgramWindowKinds kinds{{main, *instrument, gui, link, messages, settings, clock, chromatogramLink, feed,
                            [] { return std::string("Kelda Workbench"); }, [] { return std::string("Kelda GC"); },
                            [](const std::string&) {}, [](std::int32_t, std::int32_t, const EventData&) { return 0; },
                            nullptr}};
};

// How the program makes a kind: from its registry row into the MDI area; from its row as a modal
// dialog that its opener names and shows; as a chromatogram window of a channel; or outside the
// registry (a modal dialog or the information window, each made where it is shown).
enum class Made { ByRow, ByRowAsDialog, AsChannelWindow, Outside };

TEST_F(WorkbenchAppWindowKinds, EveryKindIsMadeByItsOwnMakerWithItsFormCaptionAndHelpTopic) {
  struct Row {
    FormKind kind;
    Made made;
    const char* windowClass;
    const char* form;
    const char* caption;
    std::int32_t helpTopic;
  };
  const Row rows[] = {
      {FormKind::InstStatus, Made::ByRow, "workbench::control::StatusEditor", "frmInstrumentStatus",
       "Instrument Status", 318},
      {FormKind::InstMethod, Made::ByRow, "workbench::method::InstrumentSetupEditor", "frmMethod", "Instrument Setup",
       163},
      {FormKind::InstChanChrom1, Made::AsChannelWindow, "workbench::results::MdiChromatogramEditor", "frmChannelData",
       "Channel 1: ", 156},
      {FormKind::InstChanChrom2, Made::AsChannelWindow, "workbench::results::MdiChromatogramEditor", "frmChannelData",
       "Channel 2: ", 156},
      {FormKind::InstChanChrom3, Made::AsChannelWindow, "workbench::results::MdiChromatogramEditor", "frmChannelData",
       "Channel 3: ", 156},
      {FormKind::InstChanChrom4, Made::AsChannelWindow, "workbench::results::MdiChromatogramEditor", "frmChannelData",
       "Channel 4: ", 156},
      {FormKind::IntegrationReport, Made::ByRow, "workbench::results::IntegrationReportEditor", "frmPEKRReport",
       "Integration Report", 330},
      {FormKind::Sequence, Made::ByRow, "workbench::automation::QtSequenceEditor", "frmSequence", "Sequence", 243},
      {FormKind::IntEvents, Made::ByRow, "workbench::method::MethodTableEditor", "frmIntegEvents",
       "Integration Events: Channel 1", 165},
      {FormKind::PkTable, Made::ByRow, "workbench::method::MethodTableEditor", "frmMetPkTable",
       "Peak Identification / Calibration: Channel 1", 188},
      {FormKind::AppNorm, Made::ByRow, "workbench::gasquality::NormEditor", "frmAppDefault", "Normalization Table", 229},
      {FormKind::EMMet, Made::ByRow, "workbench::gasquality::CalorificEditor", "frmAppEM", "Calorific Power", 230},
      {FormKind::AppIO, Made::ByRow, "workbench::appsettings::IoEditor", "frmAppIO", "Analog Outputs", 236},
      {FormKind::AppVerf, Made::ByRow, "workbench::appsettings::IoEditor", "frmAppVerf", "Verification Check", 234},
      {FormKind::AppAlarm, Made::ByRow, "workbench::appsettings::IoEditor", "frmAppAlarm", "Alarms", 235},
      {FormKind::AppLUI, Made::ByRow, "workbench::appsettings::LcdEditor", "frmAppLUI", "User Interface (LCD)", 241},
      {FormKind::ModbusTable, Made::ByRow, "workbench::modbus::ModbusSetupEditor", "frmModbusTable", "Modbus Setup", 250},
      {FormKind::MetAdvanced, Made::ByRow, "workbench::method::AdvancedSettingsEditor", "frmMetAdvanced",
       "Method Advanced Settings", 226},
      {FormKind::CalibTable, Made::ByRow, "workbench::calibration::PeakCalibrationEditor", "frmMetCalCurve",
       "Review Peak Calibration: Channel 1", 203},
      {FormKind::AutoFTP, Made::ByRow, "workbench::automation::ExportServiceEditor", "frmFTP", "FTP Service", 309},
      {FormKind::DateTime, Made::ByRow, "workbench::control::ClockEditor", "frmDateTime", "Date and Time settings",
       310},
      {FormKind::SiteInfo, Made::ByRow, "workbench::automation::SiteInfoEditor", "frmSiteInfo", "Site Info", 249},
      {FormKind::Reprocess, Made::ByRow, "workbench::dataio::ReprocessEditor", "frmReprocess", "Setup Reprocess List", 311},
      {FormKind::AnyAppReport, Made::ByRow, "workbench::results::ApplicationReportEditor", "frmAnyAppReport",
       "Application Report", 538},
      {FormKind::TimedRelays, Made::ByRow, "workbench::appsettings::IoEditor", "frmAppTimedRelays", "Timed Relays", 238},
      {FormKind::AppAnIn, Made::ByRow, "workbench::appsettings::IoEditor", "frmAppAnIn", "Analog Inputs", 239},
      {FormKind::AppDigIn, Made::ByRow, "workbench::appsettings::IoEditor", "frmAppDigIn", "Digital Inputs", 240},
      {FormKind::MetProperties, Made::ByRow, "workbench::method::MethodPropertiesEditor", "frmMetProperties",
       "Method Properties", 227},
      {FormKind::UpdateCalLevel, Made::ByRow, "workbench::method::MethodTableEditor", "frmUpdateCalLevel",
       "Calibration Amounts : Channel 1", 203},
      {FormKind::DiagReport, Made::ByRow, "workbench::results::DiagReportEditor", "frmDiagReport", "Diagnostic Report", 333},
      // The chromatogram information dialog, shown by a double click on a chart.
      {FormKind::ChromHeader, Made::Outside, "", "", "", 0},
      // The information window: its own timer closes it.
      {FormKind::ErrorDialog, Made::Outside, "", "", "", 0},
      // The I/O service dialog, modal, from the Service menu.
      {FormKind::IOService, Made::Outside, "", "", "", 0},
      // The I/O test dialog takes the Service menu's caption as it is run.
      {FormKind::IOTest, Made::ByRowAsDialog, "workbench::control::IoTestEditor", "dlgIOTest", "", 325},
      {FormKind::StreamReport, Made::ByRow, "workbench::results::StreamReportEditor", "frmStreamReport",
       "Stream Specific Application Report", 332},
      {FormKind::AutoUSB, Made::ByRow, "workbench::automation::ExportServiceEditor", "frmUSB", "USB Mass Storage",
       550},
  };
  // A row per kind, in the enumeration's order: a kind added without a row here fails.
  ASSERT_EQ(static_cast<std::size_t>(kFormKindCount), std::size(rows));
  WindowRegistry& registry = kinds.Registry();
  std::int32_t channel = 0;
  for (int k = 0; k < kFormKindCount; ++k) {
    const Row& row = rows[k];
    SCOPED_TRACE(FormName(row.kind));
    ASSERT_EQ(k, static_cast<int>(row.kind));
    const bool byRow = row.made == Made::ByRow || row.made == Made::ByRowAsDialog;
    if (!byRow) {
      // No row: asked for by kind, the registry refuses rather than make a stand-in.
      EXPECT_EQ(nullptr, registry.Row(row.kind));
      EXPECT_THROW(kinds.Windows().Load(row.kind), std::logic_error);
    }
    if (row.made == Made::Outside) continue;
    std::shared_ptr<EditorWindow> window;
    if (row.made == Made::AsChannelWindow) {
      window = kinds.Windows().MakeChannelWindow();
      ASSERT_NE(nullptr, window);
      static_cast<ChannelEditor&>(*window).SetChannel(++channel);
    } else {
      const WindowKind* entry = registry.Row(row.kind);
      if (!entry) {
        ADD_FAILURE() << "no maker registered";
        continue;
      }
      EXPECT_EQ(std::string(row.form), entry->form);
      EditorWindow& loaded = kinds.Windows().Load(row.kind);
      EXPECT_EQ(row.kind, loaded.kind());
      window = loaded.shared_from_this();
    }
    EXPECT_EQ(row.windowClass, ClassOf(*window));
    EXPECT_EQ(row.helpTopic, window->helpContextId());
    if (row.made == Made::ByRowAsDialog) continue;
    const auto* mdi = dynamic_cast<MdiWindowFrame*>(&window->Frame());
    if (!mdi) {
      ADD_FAILURE() << "not in the main window's MDI area";
      continue;
    }
    EXPECT_EQ(row.form, mdi->subWindow()->objectName().toStdString());
    EXPECT_EQ(row.caption, mdi->subWindow()->windowTitle().toStdString());
  }
}

// The ports known only once the frame and the File menu exist reach their windows once set, and
// nothing before: the advanced settings' evaluation download and the reprocess list's Save As.
TEST_F(WorkbenchAppWindowKinds, LateBoundPortsReachTheirWindowsOnceSet) {
  EditorWindow& advanced = kinds.Windows().Load(FormKind::MetAdvanced);
  auto* download = dynamic_cast<MdiWindowFrame&>(advanced.Frame()).subWindow()->findChild<QPushButton*>(
      "cmdDownloadEvaluation");
  ASSERT_NE(nullptr, download);
  download->click();
  int downloads = 0;
  kinds.SetEvaluationDownload([&downloads](std::int32_t) { ++downloads; });
  download->click();
  EXPECT_EQ(1, downloads);

  std::vector<std::string> calls;
  EditorWindow& reprocess = kinds.Windows().Load(FormKind::Reprocess);
  gui.Modified().Reprocess(true);
  EXPECT_EQ(1, reprocess.GetLUI());
  kinds.SetReprocessSaveAs([&calls, this] {
    calls.push_back("save as");
    gui.Modified().Reprocess(false);
  });
  EXPECT_EQ(0, reprocess.GetLUI());
  kinds.SetReprocessSaveAs(nullptr);
  gui.Modified().Reprocess(true);
  EXPECT_EQ(1, reprocess.GetLUI());
  EXPECT_EQ(std::vector<std::string>{"save as"}, calls);
}

}  // namespace

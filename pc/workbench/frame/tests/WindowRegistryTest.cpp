// The window registry: kinds from subsystem tables, made from their rows with their help topic, and
// an error for a kind without one; the close and right click that every window passes to it.
#include "EditorBringUp.h"
#include "FrameTestSupport.h"
#include "HelpTopics.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace workbench;

struct HelpView : frametest::QuietFramePort {
  std::string helpFile;
  std::int32_t topic = 0;
  void SetHelp(const std::string& file, std::int32_t t) override {
    helpFile = file;
    topic = t;
  }
};

// A window that answers its close from a flag.
struct Window : EditorWindow {
  using EditorWindow::EditorWindow;
  bool mayClose = true;
  bool QueryUnload() override { return mayClose; }
};

struct RegistryFixture : ::testing::Test {
  CAppStatusGUI gui;
  HelpView view;
  frametest::FakeInstrument instrument;
  WindowRegistry registry{gui, view, instrument};
  std::vector<std::string> made;

  void SetUp() override { instrument.appPath = "/opt/kelda/"; }
  WindowKind row(FormKind kind, const char* form) {
    return {kind, form, "Caption", 1000, 2000, [this](const WindowKind& r) {
              made.push_back(std::string(r.form) + " " + r.caption + " " + std::to_string(static_cast<int>(r.width)) +
                             "x" + std::to_string(static_cast<int>(r.height)));
              return std::make_shared<Window>(r.kind);
            }};
  }
};

TEST_F(RegistryFixture, MakesAKindFromItsRowWithItsHelpTopic) {
  registry.Add({row(FormKind::Sequence, "frmSequence"), row(FormKind::DateTime, "frmDateTime")});
  EditorWindow& sequence = registry.Windows().Open(FormKind::Sequence);
  EXPECT_EQ(FormKind::Sequence, sequence.kind());
  EXPECT_EQ(std::vector<std::string>{"frmSequence Caption 1000x2000"}, made);
  EXPECT_TRUE(gui.Show().Sequence());
  EXPECT_EQ(243, sequence.helpContextId());
  EXPECT_EQ(243, view.topic);
  EXPECT_EQ(243, CurrentHelpContext());
  EXPECT_EQ("/opt/kelda/help/", view.helpFile);
  // Open again: the same window, made once.
  EXPECT_EQ(&sequence, &registry.Windows().Open(FormKind::Sequence));
  EXPECT_EQ(1u, made.size());
  EXPECT_EQ(310, registry.Windows().Open(FormKind::DateTime).helpContextId());
}

TEST_F(RegistryFixture, AKindWithoutARowIsAnErrorNeverAnEmptyWindow) {
  registry.Add({row(FormKind::Sequence, "frmSequence")});
  EXPECT_THROW(registry.Windows().Open(FormKind::AppIO), std::logic_error);
  EXPECT_EQ(nullptr, registry.Windows().Find(FormKind::AppIO));
  EXPECT_FALSE(gui.Show().AppIO());
  EXPECT_THROW(registry.Windows().MakeChannelWindow(), std::logic_error);
}

// Child windows given no chromatogram maker make no chromatogram window of their own.
TEST(ChildWindowsAlone, AChromatogramWindowWithoutItsMakerIsAnError) {
  CAppStatusGUI gui;
  ChildWindows windows{gui, [](FormKind kind) { return std::make_shared<Window>(kind); }};
  EXPECT_THROW(windows.MakeChannelWindow(), std::logic_error);
  EXPECT_TRUE(windows.Loaded().empty());
}

TEST_F(RegistryFixture, ATableWithAKindTwiceOrARowWithoutAMakerIsRefused) {
  registry.Add({row(FormKind::Sequence, "frmSequence")});
  EXPECT_THROW(registry.Add({row(FormKind::Sequence, "frmSequence")}), std::logic_error);
  WindowKind empty = row(FormKind::AppIO, "frmAppIO");
  empty.make = nullptr;
  EXPECT_THROW(registry.Add({empty}), std::logic_error);
  EXPECT_EQ(nullptr, registry.Row(FormKind::AppIO));
}

TEST_F(RegistryFixture, WindowsCloseAndRightClickThroughIt) {
  registry.Add({row(FormKind::Sequence, "frmSequence"), row(FormKind::DateTime, "frmDateTime")});
  auto& sequence = static_cast<Window&>(registry.Windows().Open(FormKind::Sequence));
  // Before the frame's commands exist a right click does nothing; afterwards it reaches them with its column.
  registry.RightClick(sequence, 6);
  std::vector<std::string> clicks;
  registry.SetRightClick([&clicks](EditorWindow& w, int column) {
    clicks.push_back(std::string(FormName(w.kind())) + " " + std::to_string(column));
  });
  registry.RightClick(sequence, 6);
  EXPECT_EQ(std::vector<std::string>{"frmSequence 6"}, clicks);
  sequence.mayClose = false;
  registry.Close(sequence);
  EXPECT_TRUE(gui.Show().Sequence());
  sequence.mayClose = true;
  registry.Close(sequence);
  EXPECT_FALSE(gui.Show().Sequence());
  EXPECT_EQ(nullptr, registry.Windows().Find(FormKind::Sequence));

  registry.Windows().Open(FormKind::DateTime);
  registry.ReleaseWindows();
  EXPECT_EQ(nullptr, registry.Windows().Find(FormKind::DateTime));
  EXPECT_FALSE(gui.Show().DateTime());
}

// Every kind a menu opens has a help topic of its form: the Method, Application and Automation
// entries, the Control, Report and Service entries, and the I/O test dialog.
TEST(MenuWindowKinds, EveryKindAMenuOpensHasAHelpTopic) {
  std::set<FormKind> kinds = {FormKind::InstStatus,   FormKind::IntegrationReport, FormKind::AnyAppReport,
                              FormKind::StreamReport, FormKind::DiagReport,        FormKind::UpdateCalLevel,
                              FormKind::IOTest};
  for (const BringUpEntry& entry : BringUpEntries()) kinds.insert(entry.kind);
  for (const FormKind kind : kinds) EXPECT_TRUE(HelpTopicOf(FormName(kind)).has_value()) << FormName(kind);
}

}  // namespace

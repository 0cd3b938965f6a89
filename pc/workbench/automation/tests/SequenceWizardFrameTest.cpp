// File > Sequence > Wizard through the frame's command with the wizard built: the real dialog class
// answering OK or Cancel with an addressable selector, and the default sequence alone without one;
// the sequence window opened and the sequence marked modified as the frame does it.
#include "EditorViewCommands.h"
#include "DocumentDoubles.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "LinkSequenceServices.h"
#include "MainFrame.h"
#include "NewAndWizardCommands.h"
#include "SequenceTestKit.h"
#include "SequenceWizard.h"
#include "StubWindows.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

using namespace seqtest;

namespace {

// Runs the File menu's sequence wizard command through the main frame, with stubs and fakes around
// the real wizard rules. The fixture wires router, frame, editors and command together, and the
// command reaches the wizard through a callback that plays the user: it loads the dialog, picks
// three streams and answers OK or Cancel. The test then reads the instrument's tables, the
// modified flag and a log of the stub windows' calls, all of which outlast a case and are reset
// between cases. The help port does nothing, as its calls don't matter here.
struct NoHelp : workbench::HelpPort {
  void SetBusy(bool) override {}
  void ShowTopic(const std::string&, std::int32_t) override {}
};

// The members are declared in the order they need each other: each is built from references to
// earlier ones and destroyed before them. Moving one up would hand out a reference to an object
// not yet constructed.
struct WizardThroughFrame : ::testing::Test {
  frametest::UserLocale locale{"C"};
  ComRef<IInstrument> root = createObject<IInstrument>();
  SequenceTables t = workbench::automation::SequenceTablesOf(*root);
  frametest::FakeInstrument instrument;
  frametest::QuietFramePort view;
  frametest::FakeCommands rest;
  workbench::CommandRouter commands{rest};
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  // Shared, because every stub window made later by the two factories writes into this one list;
  // its order is the order of the calls.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  workbench::ChildWindows windows{gui,
                                  [this](FormKind kind) { return std::make_shared<workbench::StubWindow>(kind, log); },
                                  [this] { return std::make_shared<workbench::StubChannelEditor>(gui, log); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  workbench::MainFrame frame{{instrument, view, commands, messages, gui, windows, mainForm, files, settings}};
  NoHelp help;
  workbench::EditorViewCommands editors{{frame, windows, gui, view, instrument, help, [] {}}};
  workbench::LinkDocumentDefaults defaults{*root};
  workbench::RecordingWizards others{log};
  // The dialog as the user leaves it: three analysis streams, then OK or Cancel.
  bool answer = true;
  // Counts how often the command asked for the dialog, which tells a default sequence written
  // without it from one built by OK.
  int dialogs = 0;
  workbench::automation::WithSequenceWizard wizards{others, *root, [this] {
                                                      ++dialogs;
                                                      workbench::automation::SeqWizardPresenter dialog(*root, messages);
                                                      // Fills the controls with their defaults, so the
                                                      // choice on the next line has to follow it.
                                                      dialog.InitWizard();
                                                      // The list starts at "1", so index 2 stands for
                                                      // three streams.
                                                      dialog.Controls().unknownStreamsIndex = 2;
                                                      if (answer)
                                                        dialog.Ok();
                                                      else
                                                        dialog.Cancel();
                                                      // Tells the caller whether the dialog ended with OK;
                                                      // after Cancel the sequence is neither marked nor
                                                      // shown.
                                                      return dialog.bOK;
                                                    }};
  workbench::NewAndWizardCommands command{{frame, windows, gui, commands, messages, defaults, wizards}};

  // The editors need the frame and the frame needs the router, so the router gets them only after
  // all three exist.
  void SetUp() override { commands.Route(&editors); }
  void selector(std::int16_t autoSampler, bool external) {
    root->DConfig()->AutoSamplerIndex(autoSampler);
    root->DConfig()->ExternalStreamControl(external);
    root->DConfig()->SamplerMaxStreams(8);
  }
};

TEST_F(WizardThroughFrame, DialogOrDefaultSequenceThenMarkedAndShown) {
  struct Case {
    const char* name;
    std::int16_t autoSampler;
    bool external, answer;
    int dialogs;
    std::int16_t line3RunType, nonAddressableRunType;
    bool marked;
  };
  for (const Case& c : std::vector<Case>{{"selector, OK", 2, false, true, 1, 0, 3, true},
                                         {"selector, Cancel", 2, false, false, 1, 3, 3, false},
                                         {"no selector", 0, false, true, 0, 3, 1, true},
                                         {"external stream control", 2, true, true, 0, 3, 1, true}}) {
    SCOPED_TRACE(c.name);
    selector(c.autoSampler, c.external);
    // Foreign values in the tables make it visible which fields a case has written and which it
    // has left.
    Scribble(t);
    answer = c.answer;
    dialogs = 0;
    log->clear();
    // The command reports itself handled after Cancel too, so this result says nothing about the
    // answer.
    ASSERT_TRUE(command.Run("mnuFileSeqWizard"));
    EXPECT_EQ(c.dialogs, dialogs);
    // The dialog's three analysis lines, or the default sequence alone.
    EXPECT_EQ(c.dialogs && c.answer ? 1 : 3, t.main->Table(2)->RunType());
    EXPECT_EQ(c.line3RunType, t.main->Table(3)->RunType());
    // The default sequence sets this to 1, while the dialog leaves the scribbled 3 whatever the
    // answer.
    EXPECT_EQ(c.nonAddressableRunType, t.main->Prop()->RunTypeNonAddressable());
    EXPECT_EQ(c.marked, gui.Modified().Sequence());
    EXPECT_EQ(
        c.marked ? (std::vector<std::string>{"frmSequence.Show", "frmSequence.SetLUI"}) : std::vector<std::string>{},
        *log);
    // Without unloading the window and clearing the flag, the Cancel case would still find the
    // sequence marked by the OK case before it.
    if (windows.Find(FormKind::Sequence)) windows.Unload(FormKind::Sequence);
    gui.Modified().Sequence(false);
  }
}

}  // namespace

// The instrument commands' dialogs offscreen: what the controls allow, what a click requests, and
// the I/O test found by the read reaction while it is shown.
#include "CommandQueueKit.h"
#include "ControlDialogs.h"
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

// LeakSanitizer looks this function up by its exact name, hence the C linkage. Leaks with one of
// these libraries in their call stack are ignored; others still fail the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace workbench::control;
using workbench::MsgAnswer;

// One dialog goes through three starts: no channel, zero hours, then a valid choice. Only the last
// may close it.
TEST(ReconditioningDialog, UnusedChannelsDisabledAndRefusalsKeepItOpen) {
  // Qt needs its application object before the first widget is made.
  frametest::offscreenQtApp();
  frametest::RecordingMessages messages;
  ReconditioningDialog d(nullptr, {true, false, true, false}, messages);
  EXPECT_EQ("Column Reconditioning", d.windowTitle());
  EXPECT_TRUE(d.channels[0]->isEnabled());
  EXPECT_FALSE(d.channels[1]->isEnabled());
  EXPECT_FALSE(d.channels[3]->isEnabled());
  EXPECT_EQ("1", d.hours->text());
  d.show();
  // No channel: said, still open.
  d.start->click();
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("Select at least one channel to recondition.", messages.shown[0].text);
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.ok());
  d.channels[0]->setChecked(true);
  d.channels[2]->setChecked(true);
  d.hours->setText("0");
  d.start->click();
  // The count is cumulative: one message for the missing channel and a second for the zero hours.
  EXPECT_EQ(2u, messages.shown.size());
  EXPECT_TRUE(d.isVisible());
  d.hours->setText("2");
  d.start->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(d.ok());
  // 517 is 2 * 256 + 1 + 4, which matches 2 hours with channels 0 and 2 ticked.
  EXPECT_EQ(517, d.setting());
  EXPECT_EQ(QDialog::Accepted, d.result());
}

TEST(ReconditioningDialog, CloseRequestsNothing) {
  frametest::offscreenQtApp();
  frametest::RecordingMessages messages;
  // Set up before the dialog is run, because that call blocks until the dialog closes; the
  // callback acts as the user meanwhile.
  frametest::whenModal<ReconditioningDialog>([](ReconditioningDialog* d) {
    // Ticked so that the empty result below comes from closing and not from a lack of choice.
    d->channels[0]->setChecked(true);
    d->close->click();
  });
  EXPECT_EQ(std::nullopt, RunReconditioningDialog(nullptr, {true, true, true, true}, messages));
}

TEST(IoServiceDialog, TickedBoxesAfterOkOnly) {
  frametest::offscreenQtApp();
  CAppStatusGUI gui;
  frametest::whenModal<IoServiceDialog>([&gui](IoServiceDialog* d) {
    // The form's show flag must be set while the dialog is open; it is checked again after the
    // return, when it must be cleared.
    EXPECT_TRUE(gui.Show().Get(FormKind::IOService));
    EXPECT_EQ("Reset I/O", d->windowTitle());
    EXPECT_EQ("Reset Latched Digital Inputs", d->boxes[3]->text());
    d->boxes[1]->setChecked(true);
    d->boxes[3]->setChecked(true);
    d->accept();
  });
  EXPECT_EQ((std::array<bool, 4>{false, true, false, true}), RunIoServiceDialog(nullptr, "Reset I/O", &gui));
  EXPECT_FALSE(gui.Show().Get(FormKind::IOService));
  frametest::whenModal<IoServiceDialog>([](IoServiceDialog* d) {
    d->boxes[0]->setChecked(true);
    // A box is ticked here too, yet cancelling gives no result at all, which differs from four
    // unticked boxes.
    d->reject();
  });
  EXPECT_EQ(std::nullopt, RunIoServiceDialog(nullptr, "Reset I/O"));
}

// The member order matters: root comes first because the queue and the I/O points are built on it,
// and windows last because its factory uses the others. The factory captures this, so a fixture
// must not be copied or moved.
struct IoTestFixture {
  ComRef<IInstrument> root = createObject<IInstrument>();
  commandtest::RecordedQueue engine{root};
  workbench::vocabulary::InstrumentIOPoints io{*root};
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  workbench::ChildWindows windows{gui, [this](FormKind k) -> std::shared_ptr<workbench::EditorWindow> {
                                    if (k != FormKind::IOTest) return nullptr;
                                    return std::make_shared<IoTestEditor>(nullptr,
                                                                          IoTest::Parts{*root, io, engine.queue(), messages});
                                  }};
  explicit IoTestFixture(std::int16_t inputs) {
    frametest::offscreenQtApp();
    // The configuration is set here because the tests create their dialogs only after the fixture;
    // the number of inputs decides whether the read buttons are enabled.
    const auto c = root->DConfig();
    c->TotalDetectedExtBoards(1);
    c->TypeBoard(0, 1);
    c->MaxRelayAlarms(2);
    c->MaxDigitalInputs(inputs);
    c->Max420mASignals(1);
  }
};

TEST(IoTestDialog, ShownThroughTheRegistryAndFilledByTheReadReaction) {
  IoTestFixture f(3);
  // Shows that the callback ran at all; without it the checks inside could be skipped unnoticed.
  bool ran = false;
  frametest::whenModal<IoTestDialog>([&](IoTestDialog* d) {
    ran = true;
    EXPECT_EQ("Test I/O", d->windowTitle());
    EXPECT_EQ(3, d->alarmRelays->count());
    EXPECT_FALSE(d->inputs->isVisible());
    // Declined: the box goes back; accepted: it stays and the request is queued.
    d->alarmRelays->setCurrentIndex(1);
    f.messages.answers = {MsgAnswer::Cancel};
    d->alarmState->click();
    EXPECT_FALSE(d->alarmState->isChecked());
    f.messages.answers = {MsgAnswer::OK};
    d->alarmState->click();
    EXPECT_TRUE(d->alarmState->isChecked());
    // drain also empties the record, so the next one holds only the analog output's event.
    EXPECT_EQ(1u, f.engine.drain().size());
    d->percentage->setText("150");
    d->analogOutputs->setCurrentIndex(1);
    f.messages.answers = {MsgAnswer::OK};
    d->update->click();
    // The entry of 150 is brought down to 100, and the box shows the corrected value.
    EXPECT_EQ("100", d->percentage->text());
    // Event 54 at priority 3; the trailing d marks the data as a double. The recorder's precision
    // of 12 keeps all seven digits, where the stream's default would switch to an exponent.
    EXPECT_EQ(std::vector<std::string>{"54 3 1000100d"}, f.engine.drain());
    d->readStates->click();
    // The reaction finds the open dialog.
    f.root->DAutomStatus()->DigitalInput(3, 1);
    workbench::EditorWindow* w = workbench::FindOpen(f.windows, f.gui, FormKind::IOTest);
    ASSERT_NE(nullptr, w);
    w->NotifyDigitalInputsRead(false, 0);
    EXPECT_TRUE(d->inputs->isVisible());
    // Three inputs and a heading in row 0, so input n stands in row n.
    ASSERT_EQ(4, d->inputs->count());
    EXPECT_EQ("Digital state", d->inputs->item(0)->text());
    EXPECT_EQ("DI 3. state=1", d->inputs->item(3)->text());
    EXPECT_EQ(0, d->inputs->currentRow());
    // Asking for the flanks hides the list of states again.
    d->readFlanks->click();
    EXPECT_FALSE(d->inputs->isVisible());
    d->close->click();
  });
  RunIoTestDialog(f.windows, "Test I/O");
  EXPECT_TRUE(ran);
  // Closing must both drop the window from the registry and clear its show flag, or a later read
  // reaction could still find it.
  EXPECT_EQ(nullptr, f.windows.Find(FormKind::IOTest));
  EXPECT_FALSE(f.gui.Show().Get(FormKind::IOTest));
}

TEST(IoTestDialog, ReadButtonsDisabledWithoutInputs) {
  IoTestFixture f(0);
  // Built directly rather than through the registry and never shown, as the enabled state is
  // already set on construction.
  IoTestDialog d(nullptr, {*f.root, f.io, f.engine.queue(), f.messages});
  EXPECT_FALSE(d.readStates->isEnabled());
  EXPECT_FALSE(d.readFlanks->isEnabled());
  EXPECT_EQ("0", d.percentage->text());
}

}  // namespace

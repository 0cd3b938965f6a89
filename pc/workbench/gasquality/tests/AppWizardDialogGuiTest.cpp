// The application wizard dialog on the offscreen platform: the owner's GOST 31369 choice, clicks
// read into the choices record on OK, and the close box that applies nothing.
#include "AppWizardDialog.h"
#include "ChoicesSeen.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

// The LeakSanitizer runtime looks this function up by its plain C name and ignores leaks whose
// call stack passes through the libraries listed, one pattern per line.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace workbench::gasquality {
namespace {

// The buttons with this caption, in the order the dialog shows them.
std::vector<QAbstractButton*> Buttons(QWidget& w, const char* caption) {
  std::vector<QAbstractButton*> out;
  for (auto* b : w.findChildren<QAbstractButton*>())
    if (b->text() == QString::fromUtf8(caption)) out.push_back(b);
  return out;
}

// Clicks near the left edge, on the indicator: a radio button or check box can be wider than its
// caption, and a click in the empty part does nothing.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// The members build on one another in this order: widgets need the application object, the wizard
// refers to the instrument and the messages, and the dialog to the wizard.
class AppWizardDialogTest : public ::testing::Test {
 protected:
  QApplication& app = frametest::offscreenQtApp();
  ComRef<IInstrument> inst = createObject<IInstrument>();
  frametest::RecordingMessages messages;
  ChoicesSeen wizard{AppWizardObjectsOf(*inst), messages};
  AppWizardPresenter dialog{wizard};
};

TEST_F(AppWizardDialogTest, GostOptionFollowsTheOwner) {
  // The two owners differ only in the case of the first letter, so the comparison has to be exact.
  for (const auto& [owner, shown] : {std::pair<const char*, bool>{"ferrimont", true}, {"Ferrimont", false}}) {
    AppWizardPresenter d(wizard);
    d.SetOwnerChoices(owner);
    AppWizardDialog view(d, nullptr);
    EXPECT_EQ(Buttons(view, "GOST 31369").size(), shown ? 1u : 0u) << owner;
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Application Wizard"));
  }
}

TEST_F(AppWizardDialogTest, OkReadsTheClickedControls) {
  dialog.SetOwnerChoices("ferrimont");
  AppWizardDialog view(dialog, nullptr);
  view.show();
  // Starting from "Skip" everywhere, a 1 in the record below means a group that was not clicked.
  for (auto* b : Buttons(view, "Skip")) EXPECT_TRUE(b->isChecked());
  Click(Buttons(view, "Generate Normalization Table from Method - Peaktable").at(0));
  Click(Buttons(view, "GOST 31369").at(0));
  const auto normalized = Buttons(view, "Normalized amounts");
  ASSERT_EQ(normalized.size(), 3u);
  Click(normalized[2]);  // the analog outputs
  Click(Buttons(view, "ESTD amounts").at(1));  // the alarms
  Click(Buttons(view, "Injection").at(0));
  Click(Buttons(view, "Acquire status (true / false signal)  of external device").at(0));
  Click(view.findChild<QPushButton*>(QStringLiteral("OKButton")));
  EXPECT_TRUE(dialog.bOK);
  ASSERT_EQ(wizard.applied.size(), 1u);
  // In order: generated table 2, GOST 31369 as 6, verification skipped 1, analog outputs
  // normalised 3, alarms ESTD 2, timed relays skipped 1, injection 2, three unticked requests 0,
  // external device ticked -1, local display skipped 1.
  EXPECT_EQ(wizard.applied[0].Fields(), (std::array<std::int16_t, 12>{2, 6, 1, 3, 2, 1, 2, 0, 0, 0, -1, 1}));
}

TEST_F(AppWizardDialogTest, CloseBoxAppliesNothing) {
  AppWizardDialog view(dialog, nullptr);
  view.show();
  // A choice is made before closing, so an empty list of applied records shows that it was
  // dropped.
  Click(Buttons(view, "Erase").at(0));
  view.close();
  EXPECT_FALSE(dialog.bOK);
  EXPECT_TRUE(wizard.applied.empty());
}

}  // namespace
}  // namespace workbench::gasquality

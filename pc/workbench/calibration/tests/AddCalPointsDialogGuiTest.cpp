// "Manually Add Calibration Data" on the offscreen platform: the code each option gives with OK,
// Cancel giving 0, and a bad level refused with a message while the dialog stays open.
#include "AddCalPointsDialog.h"
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "UserLocale.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace addcalpointstest {

using workbench::calibration::AddCalPointsDialog;
using workbench::calibration::AddCalPointsOption;

// Searches nested children too and compares the whole caption. A caption that is not found gives
// null, which the caller below does not test for.
QPushButton* button(const AddCalPointsDialog& d, const char* text) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == QString::fromLatin1(text)) return b;
  return nullptr;
}

TEST(AddCalPointsDialog, OkAndCancelGiveTheirCodes) {
  // Qt needs its application object before the first widget is created.
  frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  struct Case {
    AddCalPointsOption option;
    const char* level;
    const char* press;
    int code;
    bool closed;
  };
  // The two options for a single level carry the level in their code: level 5 gives 100 + 5 = 105
  // and level 3 gives 200 + 3 = 203. OK without an option gives 0, the same as Cancel.
  const std::vector<Case> cases{
      {AddCalPointsOption::None, "1", "OK", 0, true},
      {AddCalPointsOption::ClearAndAdd, "1", "OK", 1, true},
      {AddCalPointsOption::ClearAll, "1", "OK", 2, true},
      {AddCalPointsOption::Append, "1", "OK", 3, true},
      {AddCalPointsOption::ClearLevelAndAdd, "5", "OK", 105, true},
      {AddCalPointsOption::ClearLevel, "3", "OK", 203, true},
      {AddCalPointsOption::ClearLevel, "3", "Cancel", 0, true},
      {AddCalPointsOption::ClearLevel, "abc", "OK", 0, false},
      {AddCalPointsOption::ClearLevelAndAdd, "0", "OK", 0, false},
  };
  // Each case has its own dialog and message recorder, so no code or message carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.press + " " + std::to_string(c.code));
    frametest::RecordingMessages messages;
    AddCalPointsDialog d(messages);
    EXPECT_EQ(d.windowTitle(), "Manually Add Calibration Data");
    d.show();
    // None stands for pressing the button without choosing an option.
    if (c.option != AddCalPointsOption::None) d.Option(c.option)->setChecked(true);
    d.LevelBox()->setText(QString::fromLatin1(c.level));
    button(d, c.press)->click();
    EXPECT_EQ(d.Selection(), c.code);
    EXPECT_EQ(d.isVisible(), !c.closed);
    // A refused level must give exactly one message, and an accepted or cancelled dialog none.
    EXPECT_EQ(messages.shown.size(), c.closed ? 0u : 1u);
    if (!c.closed) {
      EXPECT_EQ(messages.shown[0].text, "Enter a level from 1 to 8.");
    }
  }
}

}  // namespace addcalpointstest

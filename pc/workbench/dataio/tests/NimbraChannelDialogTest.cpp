// The Nimbra channel dialog offscreen: the channel chosen, the factor accepted, refused or left,
// Cancel, and the import and export wording.
#include "FrameTestSupport.h"
#include "NimbraChannelDialog.h"
#include "OffscreenQtApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

struct NimbraDialog : ::testing::Test {
  // First, so the application is there before the dialog, a widget, is made.
  QApplication& app = frametest::offscreenQtApp();
  frametest::RecordingMessages messages;
  workbench::vocabulary::NumberStyle style;
  workbench::dataio::NimbraChannelDialog dialog{messages, [this] { return style; }};
};

}  // namespace

TEST_F(NimbraDialog, FactorTextDecidesWhetherOkCloses) {
  struct Case {
    const char* text;
    const char* separator;
    bool closes;
    std::int32_t factor;  // after OK, starting from 0 (nothing accepted yet)
  } cases[] = {
      {"10", ".", true, 10},
      {"2147483646.4", ".", true, 2147483646},
      {"2147483647", ".", false, 0},
      {"2,5", ",", true, 2},
      {"abc", ".", true, 0},  // no number: the factor stays as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    messages.shown.clear();
    workbench::dataio::NimbraChannelDialog fresh{messages, [&c] { return workbench::vocabulary::NumberStyle{c.separator}; }};
    fresh.SetImportExportText(true);
    fresh.show();
    fresh.FactorBox()->setText(c.text);
    fresh.OkButton()->click();
    EXPECT_EQ(fresh.isVisible(), !c.closes);
    EXPECT_EQ(fresh.MultiplyFactor(), c.factor);
    EXPECT_EQ(fresh.ChannelSelected(), 1);
    ASSERT_EQ(messages.shown.size(), c.closes ? 0u : 1u);
    if (!c.closes) {
      EXPECT_EQ(messages.shown[0].text, "multiplication factor must be smaller then 2147483647");
    }
  }
}

TEST_F(NimbraDialog, ChannelChosenCancelAndWording) {
  dialog.SetImportExportText(false);
  EXPECT_FALSE(dialog.FactorBox()->isEnabled());
  EXPECT_NE(dialog.Explanation()->text().indexOf("from which channel the data is exported"), -1);
  EXPECT_EQ(dialog.windowTitle(), "Select Channel Nimbra Data");
  dialog.show();
  dialog.ChannelOption(3)->click();
  EXPECT_EQ(dialog.ChannelSelected(), 3);
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.ChannelSelected(), 3);
  EXPECT_EQ(dialog.MultiplyFactor(), 1);  // the preset "1"

  dialog.SetImportExportText(true);  // a new showing starts on channel 1
  EXPECT_TRUE(dialog.FactorBox()->isEnabled());
  EXPECT_NE(dialog.Explanation()->text().indexOf("for which channel the imported data used"), -1);
  EXPECT_EQ(dialog.ChannelSelected(), 1);
  EXPECT_TRUE(dialog.ChannelOption(1)->isChecked());
  dialog.show();
  dialog.ChannelOption(4)->click();
  dialog.CancelButton()->click();
  EXPECT_EQ(dialog.ChannelSelected(), 0);
  EXPECT_FALSE(dialog.isVisible());
}

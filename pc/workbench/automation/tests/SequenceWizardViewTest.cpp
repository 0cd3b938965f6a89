// The sequence wizard dialog on the offscreen platform, shown as File > Sequence > Wizard shows it:
// its lists filled, the block checks that hide their frames, the flushing mode that sets the extra
// time, OK that writes the typed choices, and the close box that changes nothing.
#include "IInstrument.h"
#include "LinkSequenceServices.h"
#include "OffscreenQtApp.h"
#include "SequenceTestKit.h"
#include "SequenceWizardView.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace seqtest;
using workbench::automation::SequenceWizardView;

namespace {

// Looks the widget up by object name through all levels of the dialog. The check is EXPECT because
// a fatal ASSERT cannot be used in a function that returns a value, so a missing name yields null
// and callers that dereference the result at once would crash.
template <class T>
T* child(QWidget* dialog, const char* name) {
  auto* found = dialog->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(nullptr, found) << name;
  return found;
}

void click(QWidget* dialog, const char* name) {
  auto* button = child<QAbstractButton>(dialog, name);
  // Without a position QTest clicks the centre, and a check box wider than its caption ignores a
  // click beyond it. Six pixels from the left edge at half height meets the indicator.
  if (button) QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

TEST(SequenceWizardViewTest, ChoicesMadeInTheDialogReachTheSequenceAndTheCloseBoxChangesNothing) {
  QApplication& app = frametest::offscreenQtApp();
  (void)app;
  frametest::UserLocale locale("C");
  const auto root = createObject<IInstrument>();
  root->DConfig()->AutoSamplerIndex(2);
  root->DConfig()->ExternalStreamControl(false);
  root->DConfig()->SamplerMaxStreams(8);
  root->DMethCalib()->TotalCalibLevels(2);
  const SequenceTables t = SequenceTablesOf(*root);
  frametest::RecordingMessages messages;
  int loads = 0;
  // True after OK, false after the close box; `loads` counts how often the callback runs.
  auto run = [&] { return workbench::automation::RunSequenceWizard(*root, messages, nullptr, [&loads] { ++loads; }); };

  // Registered before run(), which comes back only when the dialog has ended, so each handler must
  // finish by pressing OK or closing.
  frametest::whenModal<SequenceWizardView>([](SequenceWizardView* d) {
    EXPECT_EQ("Sequence Wizard", d->windowTitle().toStdString());
    auto* streams = child<QComboBox>(d, "cmbUnknownStreams");
    EXPECT_EQ(8, streams->count());
    EXPECT_EQ("7", streams->currentText().toStdString());
    auto* levels = child<QComboBox>(d, "cmbCalLevels");
    EXPECT_EQ(3, levels->count());
    EXPECT_EQ("8 (Rw)", levels->itemText(2).toStdString());
    EXPECT_EQ("8", child<QLineEdit>(d, "txtStartCalStream")->text().toStdString());
    EXPECT_EQ(Qt::AlignCenter, child<QLineEdit>(d, "txtCalFlushTime")->alignment());

    auto* calibFrame = child<QWidget>(d, "frmCalib");
    auto* verfFrame = child<QWidget>(d, "frmVerf");
    // isHidden() reports the frame's own hide state, whereas isVisible() would also depend on its
    // parents.
    EXPECT_FALSE(calibFrame->isHidden());
    click(d, "chkOnLineCalib");
    EXPECT_TRUE(calibFrame->isHidden());
    // Ticked again so that OK writes a calibration block, while verification stays unticked.
    click(d, "chkOnLineCalib");
    EXPECT_FALSE(calibFrame->isHidden());
    click(d, "chkOnLineVerf");
    EXPECT_TRUE(verfFrame->isHidden());
    EXPECT_FALSE(calibFrame->isHidden());

    child<QComboBox>(d, "cmbAnalysisFlushMode")->setCurrentIndex(1);
    EXPECT_EQ("60", child<QLineEdit>(d, "txtExtraAnalysisFlushTime")->text().toStdString());
    // Index 2 is the third entry, so three unknown streams: rows 0 to 2 get run type 1 and row 3
    // stays 0.
    streams->setCurrentIndex(2);
    child<QLineEdit>(d, "txtCalLevelDuplicates")->setText("3");
    click(d, "OKButton");
  });
  EXPECT_TRUE(run());
  EXPECT_EQ(1, loads);
  // Fatal, because the next line indexes the first message.
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("Sequence Wizard", messages.shown[0].title);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(1, t.main->Table(i)->RunType()) << i;
    EXPECT_EQ(60.0, t.main->Table(i)->FlushTime()) << i;
  }
  EXPECT_EQ(0, t.main->Table(3)->RunType());
  EXPECT_FALSE(t.main->Prop()->StreamAhead());
  EXPECT_EQ(3, t.calibration->Table(0)->Replicates());
  EXPECT_EQ(2, t.calibration->Table(0)->RFCalcType());
  EXPECT_EQ(2, t.calibration->Prop()->BlockCriteria());
  // Verification was unticked, hence 0 where calibration has 2.
  EXPECT_EQ(0, t.verification->Prop()->BlockCriteria());

  // Taken after the first run, so the comparison is with the values OK wrote, not with defaults.
  const std::vector<double> before = Snapshot(t);
  frametest::whenModal<SequenceWizardView>([](SequenceWizardView* d) {
    click(d, "chkOnLineCalib");
    child<QLineEdit>(d, "txtCalFlushRuns")->setText("4");
    d->close();
  });
  EXPECT_FALSE(run());
  EXPECT_EQ(before, Snapshot(t));
  // Still the one message from the first run: closing shows none.
  EXPECT_EQ(1u, messages.shown.size());
}

}  // namespace

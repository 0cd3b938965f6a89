// The upload and download dialog on Qt, offscreen: what the command locked is shown locked, the
// stream frame follows its box, a picture that cannot be loaded is left out, and a refused OK keeps
// the dialog open.
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "TransferCommands.h"
#include "TransferKit.h"
#include "TransferWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace workbench;

struct Fixture {
  transfertest::FakeLink link;
  CInstSettings settings;
  ComponentTablesStandIn tables;
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  TransferCommands commands{{link, settings, tables, gui, messages, [] { return "PGC 7"; }, nullptr}};
};

QCheckBox* box(QWidget& w, int i) { return w.findChild<QCheckBox*>(QString("chkTransfer_%1").arg(i)); }

TEST(TransferWindowGuiTest, ServiceModeUploadShowsItsLockedBoxes) {
  frametest::offscreenQtApp();
  Fixture f;
  f.link.appRunMode = armService;
  f.settings.Upload().Application(VariantBool(true));
  f.settings.Upload().ModbusConvTable(VariantBool(true));
  f.settings.Upload().InstMethod(VariantBool(true));
  TransferDialog d(f.link, f.messages, true);
  f.commands.PresetUpload(d);
  TransferWindow w(d, "Upload from PGC 7", "/nonexistent/instrument.png", nullptr);
  w.show();
  EXPECT_EQ("Upload from PGC 7", w.windowTitle());
  EXPECT_FALSE(w.windowIcon().isNull());
  for (int i = 0; i < kTransferBoxCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(nullptr, box(w, i));
    const bool locked = i == 1 || i == 4 || i == 5 || i == 6 || i == 11;
    EXPECT_EQ(!locked, box(w, i)->isEnabled());
    EXPECT_EQ(i == 0, box(w, i)->isChecked());
  }
  EXPECT_EQ("Application", box(w, 1)->text());
  // The picture that does not load is left out; the direction's arrow stays.
  EXPECT_FALSE(w.findChild<QLabel*>("picFerrimontGC")->isVisible());
  EXPECT_TRUE(w.findChild<QLabel*>("picUpload")->isVisible());
  // The stream frame only with Last Stream Results ticked.
  auto* frame = w.findChild<QWidget*>("frmStreamRslt");
  EXPECT_FALSE(frame->isVisible());
  box(w, kTransferStreamResults)->click();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ("Stream:", w.findChild<QLabel*>("lblhStream")->text());
  box(w, kTransferStreamResults)->click();
  EXPECT_FALSE(frame->isVisible());
}

TEST(TransferWindowGuiTest, DownloadSolutionNameAndItsRefusal) {
  frametest::offscreenQtApp();
  QTemporaryDir dir;
  const QString png = QDir(dir.path()).filePath("gc.png");
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(png));
  Fixture f;
  f.link.names = {"--", " Gas A ", "--", "--", "--", "--", "--", "--", "--"};
  TransferDialog d(f.link, f.messages, false);
  f.commands.PresetDownload(d);
  TransferWindow w(d, "Download to PGC 7", png.toStdString(), nullptr);
  w.show();
  EXPECT_TRUE(w.findChild<QLabel*>("picFerrimontGC")->isVisible());
  EXPECT_TRUE(w.findChild<QLabel*>("picDownload")->isVisible());
  auto* slot = w.findChild<QComboBox*>("cmbSlot");
  auto* name = w.findChild<QLineEdit*>("txtSolution");
  EXPECT_FALSE(slot->isVisible());
  w.findChild<QCheckBox*>("solutionCheck")->click();
  EXPECT_TRUE(slot->isVisible());
  EXPECT_TRUE(name->isVisible());
  EXPECT_EQ(9, slot->count());
  EXPECT_EQ("", name->text());
  EXPECT_FALSE(box(w, 0)->isEnabled());
  EXPECT_TRUE(box(w, 1)->isChecked());
  w.findChild<QPushButton*>("OKButton")->click();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(1u, f.messages.shown.size());
  EXPECT_EQ(TransferDialog::kInvalidSolutionName, f.messages.shown[0].text);
  // A typed name outlives a click elsewhere.
  name->clear();
  QTest::keyClicks(name, "Winter");
  box(w, kTransferSequence)->click();
  EXPECT_EQ("Winter", name->text());
  // Slot 2 chosen: its name, trimmed; OK closes the dialog and hands the slot over.
  slot->setCurrentIndex(1);
  emit slot->activated(1);
  EXPECT_EQ("Gas A", name->text());
  w.findChild<QPushButton*>("OKButton")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(d.ok());
  EXPECT_EQ(2, f.link.slot);
  EXPECT_EQ("Gas A", f.link.slotName);
}

}  // namespace

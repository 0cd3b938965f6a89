// The FTP and USB windows on Qt offscreen: loading sets the open flag, the help topic and the fill;
// the password box is masked; typed values reach the settings; a press of the test button polls the
// scripted analyser on the fake clock and shows its state and result; closing stores and clears the flag.
#include "ExportServiceEditor.h"
#include "ExportTestKit.h"
#include "FrameTestSupport.h"
#include "GridLayout.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"

#include <QByteArray>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using workbench::automation::ExportServiceEditor;

namespace {

class ExportServiceEditorTest : public ::testing::Test {
 protected:
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui_ = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages_;
  frametest::FakeTimerClock clock_;
  exporttest::ScriptedAnalyser analyser_;
  std::vector<std::int32_t> topics_;

  void SetUp() override {
    frametest::offscreenQtApp();
    root_->DConfig()->InstrInfo()->MPUFirmware(2.00001);
  }
  std::unique_ptr<ExportServiceEditor> open(workbench::automation::ExportKind kind) {
    return std::make_unique<ExportServiceEditor>(
        kind, ExportServiceEditor::Places{*root_, *gui_, messages_, analyser_.link(), clock_.factory(),
                                            [this](std::int32_t t) { topics_.push_back(t); }});
  }
  template <typename T>
  static T* find(ExportServiceEditor& w, const char* name) {
    T* child = w.widget()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
};

TEST_F(ExportServiceEditorTest, FtpLoadsMaskedStoresTypedValuesAndClosesStored) {
  root_->DAppStatus()->GCConnected(true);
  root_->DFTPClient()->Password("typed_before");
  auto w = open(workbench::automation::ExportKind::FTP);
  EXPECT_TRUE(gui_->Show().Get(FormKind::AutoFTP));
  EXPECT_EQ(topics_, std::vector<std::int32_t>{309});
  EXPECT_EQ(w->helpContextId(), 309);
  EXPECT_TRUE(find<QGroupBox>(*w, "fraControl")->isEnabled());
  auto* password = find<QLineEdit>(*w, "txtPassword");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->text(), "typed_before");
  find<QLineEdit>(*w, "txtFTPServer")->setText("127.0.0.1");
  find<QLineEdit>(*w, "txtTCPPort")->setText("2121");
  find<QRadioButton>(*w, "optFileFormat1")->setChecked(true);
  find<QLineEdit>(*w, "txtSeqNr")->setText("3");
  EXPECT_EQ(w->GetLUI(), 0);
  EXPECT_EQ(root_->DFTPClient()->FTPServer(), "127.0.0.1");
  EXPECT_EQ(root_->DFTPClient()->TCPPort(), 2121);
  EXPECT_EQ(root_->DFTPClient()->FileNameFormat(), 1);
  find<QLineEdit>(*w, "txtExportFile")->setText("out");
  w.reset();
  EXPECT_EQ(root_->DFTPClient()->ServerDir(), "out");
  EXPECT_FALSE(gui_->Show().Get(FormKind::AutoFTP));
}

// Twips become pixels at the screen's resolution, as the frame around the window scales (the test
// runs again at 144 dpi).
TEST_F(ExportServiceEditorTest, SizesScaleWithTheScreen) {
  for (const auto kind : {workbench::automation::ExportKind::FTP, workbench::automation::ExportKind::USB}) {
    SCOPED_TRACE(kind == workbench::automation::ExportKind::FTP ? "FTP" : "USB");
    auto w = open(kind);
    const double dpi = w->widget()->logicalDpiX();
    const QByteArray forced = qgetenv("QT_FONT_DPI");
    if (!forced.isEmpty()) {
      ASSERT_EQ(forced.toInt(), static_cast<int>(dpi));
    }
    const auto px = [dpi](int twips) { return workbench::grid::TwipsToPixels(twips, dpi); };
    EXPECT_EQ(QSize(px(10635), px(5055)), find<QWidget>(*w, "Picture2")->size());
    EXPECT_EQ(QRect(px(7920), px(120), px(2535), px(4695)), find<QGroupBox>(*w, "fraControl")->geometry());
    EXPECT_EQ(QRect(px(240), px(360), px(2055), px(495)), find<QPushButton>(*w, "cmdTriggerAction")->geometry());
    EXPECT_EQ(QSize(px(10860), px(5700)), w->widget()->size());
  }
}

TEST_F(ExportServiceEditorTest, TestButtonShowsStateAndResultAndIsUsableAgain) {
  root_->DAppStatus()->GCConnected(true);
  analyser_.states = {{1}, {0}};
  analyser_.results = {{0}};
  auto w = open(workbench::automation::ExportKind::USB);
  EXPECT_EQ(w->helpContextId(), 550);
  auto* button = find<QPushButton>(*w, "cmdTriggerAction");
  EXPECT_EQ(button->text(), "Test USB Service");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(analyser_.triggers, 1);
  EXPECT_FALSE(button->isEnabled());
  clock_.advanceTo(50);
  EXPECT_TRUE(find<QRadioButton>(*w, "optState1")->isChecked());
  EXPECT_TRUE(button->isEnabled());
  clock_.advanceTo(5000);
  EXPECT_TRUE(find<QRadioButton>(*w, "optState0")->isChecked());
  EXPECT_EQ(find<QLabel>(*w, "lblResult")->text(), "Success");
  EXPECT_FALSE(w->Form().Polling());
}

}  // namespace

namespace {

std::string flag(bool on) { return on ? "on" : "off"; }

// One control of an export window: what it shows of the record, what a user sets in each round, and
// the field it goes to.
struct ExportRow {
  const char* control;
  std::string shown;
  std::vector<std::string> rounds;  // typed text or "on"/"off", per round
  std::function<std::string()> stored;
};

// Checks that every control shows its field, then sets every control round by round as a user does
// and checks every field after each write-back.
void showAndWriteBack(ExportServiceEditor& w, const std::vector<ExportRow>& rows) {
  const auto control = [&w](const char* name) { return w.widget()->findChild<QWidget*>(QString::fromLatin1(name)); };
  for (const ExportRow& r : rows) {
    QWidget* c = control(r.control);
    ASSERT_NE(c, nullptr) << r.control;
    if (auto* box = qobject_cast<QAbstractButton*>(c))
      EXPECT_EQ(flag(box->isChecked()), r.shown) << r.control;
    else
      EXPECT_EQ(qobject_cast<QLineEdit*>(c)->text().toStdString(), r.shown) << r.control;
  }
  for (std::size_t round = 0; round < rows.front().rounds.size(); ++round) {
    SCOPED_TRACE(round);
    for (const ExportRow& r : rows) {
      QWidget* c = control(r.control);
      if (auto* box = qobject_cast<QAbstractButton*>(c)) {
        if (flag(box->isChecked()) != r.rounds[round]) box->click();
      } else {
        auto* line = qobject_cast<QLineEdit*>(c);
        line->clear();
        QTest::keyClicks(line, QString::fromStdString(r.rounds[round]));
      }
    }
    EXPECT_EQ(w.GetLUI(), 0);
    for (const ExportRow& r : rows) EXPECT_EQ(r.stored(), r.rounds[round]) << r.control;
  }
}

}  // namespace

// Every control of the FTP window: a record with distinct values fills its own control, and a user's
// change of each goes back into its own field only (the service and file boxes in three rounds, so
// that no two of them carry the same values in all).
TEST_F(ExportServiceEditorTest, EveryFtpFieldShowsAndWritesBackThroughItsControl) {
  root_->DConfig()->InstrInfo()->MPUFirmware(5.0);
  const auto ftp = root_->DFTPClient();
  ftp->FTPEnabled(false);
  ftp->FTPServer("10.0.0.5");
  ftp->TCPPort(2121);
  ftp->LoginName("ops");
  ftp->Password("s3cret");
  ftp->ServerDir("gc1");
  ftp->SendChromFile(false);
  ftp->SendResultsFile(true);
  ftp->SendLogFile(false);
  ftp->FileNameFormat(0);
  ftp->MaxFiles(5);
  auto w = open(workbench::automation::ExportKind::FTP);
  showAndWriteBack(*w, {
      {"chkFTPEnabled", "off", {"on", "on", "off"}, [&] { return flag(ftp->FTPEnabled()); }},
      {"txtFTPServer", "10.0.0.5", {"192.168.7.21", "192.168.7.21", "10.1.1.9"}, [&] { return ftp->FTPServer(); }},
      {"txtTCPPort", "2121", {"2222", "2222", "2223"}, [&] { return std::to_string(ftp->TCPPort()); }},
      {"txtLogin", "ops", {"meter", "meter", "ops2"}, [&] { return ftp->LoginName(); }},
      {"txtPassword", "s3cret", {"n3w", "n3w", "n4w"}, [&] { return ftp->Password(); }},
      {"txtExportFile", "gc1", {"gc2", "gc2", "gc3"}, [&] { return ftp->ServerDir(); }},
      {"chkChromFile", "off", {"on", "off", "off"}, [&] { return flag(ftp->SendChromFile()); }},
      {"chkResultsFile", "on", {"off", "on", "off"}, [&] { return flag(ftp->SendResultsFile()); }},
      {"chkLogFile", "off", {"on", "off", "on"}, [&] { return flag(ftp->SendLogFile()); }},
      {"optFileFormat1", "off", {"on", "on", "on"}, [&] { return flag(ftp->FileNameFormat() == 1); }},
      {"txtSeqNr", "5", {"9", "9", "11"}, [&] { return std::to_string(ftp->MaxFiles()); }},
  });
  EXPECT_TRUE(messages_.shown.empty());
}

// The same for the USB window, whose record has no server, port or login.
TEST_F(ExportServiceEditorTest, EveryUsbFieldShowsAndWritesBackThroughItsControl) {
  root_->DConfig()->InstrInfo()->MPUFirmware(5.0);
  const auto usb = root_->DUSBClient();
  usb->USBEnabled(true);
  usb->ServerDir("stick1");
  usb->SendChromFile(true);
  usb->SendResultsFile(false);
  usb->SendLogFile(true);
  usb->FileNameFormat(1);
  usb->MaxFiles(12);
  auto w = open(workbench::automation::ExportKind::USB);
  showAndWriteBack(*w, {
      {"chkUSBEnabled", "on", {"off", "off", "on"}, [&] { return flag(usb->USBEnabled()); }},
      {"txtExportFile", "stick1", {"export2", "export2", "export3"}, [&] { return usb->ServerDir(); }},
      {"chkChromFile", "on", {"off", "on", "on"}, [&] { return flag(usb->SendChromFile()); }},
      {"chkResultsFile", "off", {"on", "off", "on"}, [&] { return flag(usb->SendResultsFile()); }},
      {"chkLogFile", "on", {"off", "on", "off"}, [&] { return flag(usb->SendLogFile()); }},
      {"optFileFormat0", "off", {"on", "on", "on"}, [&] { return flag(usb->FileNameFormat() == 0); }},
      {"txtSeqNr", "12", {"30", "30", "31"}, [&] { return std::to_string(usb->MaxFiles()); }},
  });
  EXPECT_TRUE(messages_.shown.empty());
}

// The upload and download dialog on Qt, offscreen: what the command locked is shown locked, the
// stream frame follows its box, a picture that cannot be loaded is left out, and a refused OK keeps
// the dialog open.
#include "FrameTestSupport.h"
#include "DocumentDoubles.h"
#include "OffscreenQtApp.h"
#include "TransferCommands.h"
#include "TransferKit.h"
#include "TransferDialog.h"
#include "CodePageTyping.h"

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

#include <functional>
#include <string>
#include <variant>
#include <vector>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace workbench;
using namespace workbench::control;

struct Fixture {
  transfertest::FakeLink link;
  CInstSettings settings;
  AgreeingComponentTables tables;
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  control::TransferCommands commands{{link, settings, tables, gui, messages, [] { return "PGC 7"; }, nullptr}};
};

QCheckBox* box(QWidget& w, int i) { return w.findChild<QCheckBox*>(QString("chkTransfer_%1").arg(i)); }

TEST(TransferDialogGuiTest, ServiceModeUploadShowsItsLockedBoxes) {
  frametest::offscreenQtApp();
  Fixture f;
  f.link.appRunMode = armService;
  f.settings.Upload().Application(VariantBool(true));
  f.settings.Upload().ModbusConvTable(VariantBool(true));
  f.settings.Upload().InstMethod(VariantBool(true));
  control::TransferPresenter d(f.link, f.messages, true);
  f.commands.PresetUpload(d);
  control::TransferDialog w(d, "Upload from PGC 7", "/nonexistent/instrument.png", nullptr);
  w.show();
  EXPECT_EQ("Upload from PGC 7", w.windowTitle());
  EXPECT_FALSE(w.windowIcon().isNull());
  for (int i = 0; i < control::kTransferBoxCount; ++i) {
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
  box(w, control::kTransferStreamResults)->click();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ("Stream:", w.findChild<QLabel*>("lblhStream")->text());
  box(w, control::kTransferStreamResults)->click();
  EXPECT_FALSE(frame->isVisible());
}

TEST(TransferDialogGuiTest, DownloadSolutionNameAndItsRefusal) {
  frametest::offscreenQtApp();
  QTemporaryDir dir;
  const QString png = QDir(dir.path()).filePath("gc.png");
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(png));
  Fixture f;
  f.link.names = {"--", " Gas A ", "--", "--", "--", "--", "--", "--", "--"};
  control::TransferPresenter d(f.link, f.messages, false);
  f.commands.PresetDownload(d);
  control::TransferDialog w(d, "Download to PGC 7", png.toStdString(), nullptr);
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
  EXPECT_EQ(control::TransferPresenter::kInvalidSolutionName, f.messages.shown[0].text);
  // A typed name outlives a click elsewhere.
  name->clear();
  QTest::keyClicks(name, "Winter");
  box(w, control::kTransferSequence)->click();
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

namespace {

using namespace workbench;
using namespace workbench::control;

// The link with every queued operation recorded as "id data".
struct RecordingLink : transfertest::FakeLink {
  std::vector<std::string> queued;
  std::int32_t AddEvent(std::int32_t id, std::int32_t, const EventData& data) override {
    const auto* number = std::get_if<std::int32_t>(&data);
    queued.push_back(std::to_string(id) + " " + (number ? std::to_string(*number) : std::string("-")));
    return 0;
  }
};

// The commands with the real window in place of the user: `user` acts on it while it is open.
struct WindowRun {
  RecordingLink link;
  CInstSettings settings;
  AgreeingComponentTables tables;
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  std::function<void(control::TransferDialog&)> user;
  control::TransferCommands commands{{link, settings, tables, gui, messages, [] { return "PGC 7"; },
                             [this](control::TransferPresenter& d, const std::string& caption) {
                               control::TransferDialog w(d, caption, "", nullptr);
                               w.show();
                               if (user) user(w);
                             }}};
};

using Getter = VariantBool (CUploadDownload::*)() const;
using Setter = void (CUploadDownload::*)(VariantBool);

// The remembered choices in the record's order.
const std::vector<std::pair<Getter, Setter>>& RememberedChoices() {
  static const std::vector<std::pair<Getter, Setter>> all = {
      {&CUploadDownload::InstMethod, &CUploadDownload::InstMethod},
      {&CUploadDownload::Automation, &CUploadDownload::Automation},
      {&CUploadDownload::Application, &CUploadDownload::Application},
      {&CUploadDownload::ModbusConvTable, &CUploadDownload::ModbusConvTable},
      {&CUploadDownload::ChromData, &CUploadDownload::ChromData},
      {&CUploadDownload::FTPClient, &CUploadDownload::FTPClient},
      {&CUploadDownload::SiteInfo, &CUploadDownload::SiteInfo},
      {&CUploadDownload::USBClient, &CUploadDownload::USBClient},
      {&CUploadDownload::Solution, &CUploadDownload::Solution}};
  return all;
}

std::string Choices(const CUploadDownload& flags) {
  std::string s;
  for (const auto& c : RememberedChoices()) s += static_cast<bool>((flags.*c.first)()) ? '1' : '0';
  return s;
}

// Every remembered choice, one at a time left out of a record that holds all the others: the window
// shows every box checked but that choice's own, and once the user clicks every box it writes back
// that choice alone, in either direction. So a box filled from or written to another choice fails.
TEST(TransferDialogGuiTest, EveryRememberedChoiceFillsAndWritesBackItsOwnBox) {
  frametest::offscreenQtApp();
  struct Row {
    int box;
    Getter choice;
  };
  const Row rows[] = {{control::kTransferMethod, &CUploadDownload::InstMethod},
                      {control::kTransferApplication, &CUploadDownload::Application},
                      {control::kTransferSequence, &CUploadDownload::Automation},
                      {control::kTransferSiteInfo, &CUploadDownload::SiteInfo},
                      {control::kTransferModbus, &CUploadDownload::ModbusConvTable},
                      {control::kTransferFtp, &CUploadDownload::FTPClient},
                      {control::kTransferChromData, &CUploadDownload::ChromData},
                      {control::kTransferUsb, &CUploadDownload::USBClient}};
  const auto remembered = [&](int box) {
    for (const Row& r : rows)
      if (r.box == box) return true;
    return false;
  };
  for (const bool upload : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(upload ? "upload, box " : "download, box ") + control::TransferCaptions()[row.box]);
      WindowRun run;
      CUploadDownload& flags = upload ? run.settings.Upload() : run.settings.Download();
      CUploadDownload& other = upload ? run.settings.Download() : run.settings.Upload();
      for (const auto& c : RememberedChoices()) (flags.*c.second)(VariantBool(true));
      for (const auto& c : RememberedChoices())
        if (c.first == row.choice) (flags.*c.second)(VariantBool(false));
      const std::string otherBefore = Choices(other);
      run.user = [&](control::TransferDialog& w) {
        for (int i = 0; i < control::kTransferBoxCount; ++i) {
          QCheckBox* b = box(w, i);
          ASSERT_NE(nullptr, b);
          EXPECT_EQ(remembered(i) && i != row.box, b->isChecked()) << control::TransferCaptions()[i];
          if (remembered(i)) {
            ASSERT_TRUE(b->isEnabled()) << control::TransferCaptions()[i];
            b->click();
          }
        }
        w.findChild<QPushButton*>("OKButton")->click();
        EXPECT_FALSE(w.isVisible());
      };
      upload ? run.commands.Upload() : run.commands.Download();
      std::string expected(RememberedChoices().size(), '0');
      for (std::size_t i = 0; i < RememberedChoices().size(); ++i)
        if (RememberedChoices()[i].first == row.choice) expected[i] = '1';
      EXPECT_EQ(expected, Choices(flags));
      EXPECT_EQ(otherBefore, Choices(other)) << "the other direction keeps its choices";
      EXPECT_EQ(1u, run.link.queued.size());
    }
  }
}

// The boxes that are not remembered and the typed fields: the solution's slot and name, and the
// stream of the last stream results, each reach their own place.
TEST(TransferDialogGuiTest, SolutionSlotNameAndStreamReachTheirOwnPlaces) {
  frametest::offscreenQtApp();
  for (const bool upload : {true, false}) {
    SCOPED_TRACE(upload ? "upload" : "download");
    WindowRun run;
    run.link.names = {"Gas A", "--", "Gas C", "Gas D", "--", "--", "--", "--", "--"};
    run.link.maxStreams = 9;
    run.user = [&](control::TransferDialog& w) {
      w.findChild<QCheckBox*>("solutionCheck")->click();
      auto* slot = w.findChild<QComboBox*>("cmbSlot");
      // Upload lists the used slots only: "3.Gas C" is the second entry there, the third on download.
      const int third = upload ? 1 : 2;
      slot->setCurrentIndex(third);
      emit slot->activated(third);
      if (!upload) {
        auto* name = w.findChild<QLineEdit*>("txtSolution");
        EXPECT_EQ("Gas C", name->text());
        name->clear();
        QTest::keyClicks(name, "Spring blend");
      } else {
        box(w, control::kTransferStreamResults)->click();
        auto* stream = w.findChild<QLineEdit*>("txtStream");
        stream->clear();
        QTest::keyClicks(stream, "7");
        box(w, control::kTransferClock)->click();
        box(w, control::kTransferDiagnostics)->click();
      }
      w.findChild<QPushButton*>("OKButton")->click();
      EXPECT_FALSE(w.isVisible());
    };
    upload ? run.commands.Upload() : run.commands.Download();
    EXPECT_EQ(3, run.link.slot);
    EXPECT_EQ(upload ? "<unset>" : "Spring blend", run.link.slotName);
    const CUploadDownload& flags = upload ? run.settings.Upload() : run.settings.Download();
    // The solution ticks the method and the application with it.
    EXPECT_EQ("101000001", Choices(flags));
    if (upload) {
      EXPECT_EQ((std::vector<std::string>{"68 0", "19 0", "33 0", "40 0", "43 0", "57 7"}), run.link.queued);
    } else {
      EXPECT_EQ((std::vector<std::string>{"18 0", "32 0", "67 0"}), run.link.queued);
    }
  }
}

// The solution's name goes to the analyser in the code page: the code page's own characters reach
// the name, one outside it is refused where it is typed with its reason shown, never handed over as
// "?", and the name handed over keeps the rest.
TEST(TransferDialogGuiTest, TheSolutionNameKeepsToTheCodePage) {
  frametest::offscreenQtApp();
  const struct {
    const char* typed;
    const char* kept;
    const char* refused;  // the last character refused, or none
  } cases[] = {{"Süd-Mischung µ°", "Süd-Mischung µ°", ""}, {"N₂ Ω-Gas", "N -Gas", "Ω"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WindowRun run;
    run.link.names = {"Gas A", "--", "--", "--", "--", "--", "--", "--", "--"};
    run.user = [&](TransferDialog& w) {
      w.findChild<QCheckBox*>("solutionCheck")->click();
      auto* slot = w.findChild<QComboBox*>("cmbSlot");
      slot->setCurrentIndex(1);
      emit slot->activated(1);
      auto* name = w.findChild<QLineEdit*>("txtSolution");
      ASSERT_NE(nullptr, name);
      name->clear();
      frametest::typeKeys(name, QString::fromUtf8(c.typed));
      EXPECT_EQ(QString::fromUtf8(c.kept), name->text());
      frametest::expectCodePageRefusal(*name, QString::fromUtf8(c.refused));
      w.findChild<QPushButton*>("OKButton")->click();
      EXPECT_FALSE(w.isVisible());
    };
    run.commands.Download();
    EXPECT_EQ(2, run.link.slot);
    EXPECT_EQ(c.kept, run.link.slotName);
  }
}

}  // namespace

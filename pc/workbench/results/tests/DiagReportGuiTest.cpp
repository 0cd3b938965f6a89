// The diagnostics report window on the offscreen platform: its three lists filled from the export
// folder and its layout on a resize.
#include "DiagReportEditor.h"

#include "OffscreenQtApp.h"
#include "TempRoot.h"

#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// The sanitizer's runtime finds this function by its plain name, hence the C linkage. Each line
// drops leaks whose call stack passes through the named library; leaks elsewhere are still
// reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace workbench::results {
namespace {

QStringList texts(const QListWidget& box) {
  QStringList out;
  for (int r = 0; r < box.count(); ++r) out << box.item(r)->text();
  return out;
}

class DiagReportGui : public ::testing::Test {
 protected:
  DiagReportGui() {
    frametest::offscreenQtApp();
    // The callback reads the folder at the moment of the call and records it, so the window must
    // not outlive the fixture. As the last member, the window pointer is released before the
    // strings the callback uses.
    window = std::make_shared<DiagReportEditor>([this] {
      asked.push_back(folder);
      return folder;
    });
  }
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + name, std::ios::binary) << text;
  }
  testsupport::TempRoot root;
  std::string folder = root.dir() + "/12345/Export/";
  std::vector<std::string> asked;
  std::shared_ptr<DiagReportEditor> window;
};

TEST_F(DiagReportGui, FillsEachListFromItsFileAndClearsTheOldEntries) {
  write("errorlog.txt", "E1\r\nE2\r\n");
  // The second line has no LF and holds the single byte B5, the micro sign in Latin-1. The list
  // must show that character, C2 B5 in UTF-8, so the bytes may not be decoded as UTF-8.
  write("samprslt.txt", "Methane\t90.1\nEthane \xb5g");
  write("ErrorList.txt", "17-12 11:00:00\tLink lost\n");
  window->SetResults();
  EXPECT_EQ(QStringList({"E1", "E2"}), texts(*window->ErrorLog()));
  EXPECT_EQ(QStringList({"Methane 90.1", QString::fromUtf8("Ethane \xc2\xb5g")}), texts(*window->Report()));
  EXPECT_EQ(QStringList({"17-12 11:00:00 Link lost"}), texts(*window->LocalErrors()));
  EXPECT_EQ(3u, asked.size());  // the folder read anew for each file

  // With the folder gone there is nothing to read; the sum is zero only if all three lists drop
  // what the first fill put in.
  std::filesystem::remove_all(folder);
  window->SetResults();
  EXPECT_EQ(0, window->ErrorLog()->count() + window->Report()->count() + window->LocalErrors()->count());
}

TEST_F(DiagReportGui, CaptionsOfTheThreeLists) {
  const QWidget& w = *window->Widget();
  for (auto [name, text] : {std::pair{"lbllocalcaption", "Workstation errors (local file errorlist.txt)"},
                            {"lblErrorCaption", "Error Report (remote file errorlog.txt)"},
                            {"lblReportCaption", "Current Application Report (remote file samprslt.txt)"}}) {
    const auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_TRUE(label) << name;
    EXPECT_EQ(QString::fromLatin1(text), label->text());
  }
}

TEST_F(DiagReportGui, ResizedBelowTheMinimumAndMinimised) {
  QWidget& w = *window->Widget();
  // Both sizes lie under the minimum of 5000 twips, so LayOut writes 5000 back into the frame and
  // works from that: the lists become 5000 - 200 = 4800 wide.
  window->Frame().Width(3000);
  window->Frame().Height(3000);
  window->LayOut();
  EXPECT_EQ(5000, window->Frame().Width());
  EXPECT_EQ(5000, window->Frame().Height());
  const auto px = [&w](double t) { return TwipsToPixels(w, t); };
  EXPECT_EQ(QRect(px(10), px(380), px(4800), px(1500)), window->LocalErrors()->geometry());
  const QListWidget& report = *window->Report();
  EXPECT_EQ(px(4800), report.width());
  // The rest of the window, to a pixel's rounding.
  EXPECT_NEAR(5000 - PixelsToTwips(w, report.y()) - 600, PixelsToTwips(w, report.height()), PixelsToTwips(w, 1));
  EXPECT_LT(window->ErrorLog()->geometry().bottom(), report.y());

  const QRect before = report.geometry();
  // A minimised window keeps its last layout; otherwise the width of 9000 would widen the report
  // list to 8800.
  window->Frame().WindowState(kStateMinimized);
  window->Frame().Width(9000);
  window->LayOut();
  EXPECT_EQ(before, report.geometry());
}

}  // namespace
}  // namespace workbench::results

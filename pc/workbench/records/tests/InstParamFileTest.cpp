// The per-instrument settings file: its name, its byte layout, and what reading does with missing,
// refused, short and unreadable files. Offsets below come from the file's layout table.
#include "InstParamFile.h"

#include "FileHeader.h"
#include "FileNumbers.h"
#include "FrameTestSupport.h"
#include "InstrumentLinkEnums.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

using frametest::RecordingMessages;
using workbench::MsgIcon;

// Going through unsigned bytes lets the tests compare with values such as 0xFF, which a signed
// char would hold as -1.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  const std::string s = testsupport::readFile(path);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Binary mode keeps bytes that look like line ends unchanged, and trunc drops whatever a longer
// earlier file held.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads a signed 32-bit number, lowest byte first: F1 FF FF FF gives -15. The top byte is made
// unsigned before the shift, because 0xFF shifted by 24 does not fit a signed int.
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Members are built in the order they are declared, so root must stay ahead of app, which uses its
// folder. The targets hold references to form, files and settings, so whatever Open reads shows up
// directly in those members.
struct InstParamFileTest : ::testing::Test {
  testsupport::TempRoot root;
  std::string app = root.dir() + "/app/";
  CFormProperties form;
  CKeldaDFiles files;
  CInstSettings settings;
  RecordingMessages messages;
  InstParamFile::Targets targets{form, files, settings};

  // Save does not create the Config folder, so it has to be there before a test saves.
  void SetUp() override { testsupport::makeDirs(app + "Config"); }
  std::string path(std::int32_t serial = 12345) const { return InstParamFile::Path(app, serial); }
  // A valid saved file of serial 12345 with a known window record.
  std::vector<std::uint8_t> savedImage() {
    // Local objects are saved here instead of the fixture's own, so a later Open that finds these
    // values in form, files or settings must have got them from the file.
    CFormProperties f;
    f.WindowState(2);
    f.Top(100);
    CKeldaDFiles d;
    d.Workspace("/ws/last.kwsp");
    CInstSettings s;
    s.Download().Application(true);
    InstParamFile::Save(app, 12345, {f, d, s}, messages);
    return fileBytes(path());
  }
};

TEST(InstParamFileName, SerialInDecimalBelowConfig) {
  struct Case {
    const char* app;
    std::int32_t serial;
    const char* expected;
  };
  // The rows cover a path that ends with a slash, a negative serial, a path without a separator,
  // and a backslash, which counts as a separator although "/" is still used after Config.
  const Case cases[] = {
      {"/opt/kelda/", 12345, "/opt/kelda/Config/12345.dat"},
      {"/opt/kelda/", -7, "/opt/kelda/Config/-7.dat"},
      {"/opt/kelda", 5, "/opt/kelda/Config/5.dat"},
      {"C:\\Kelda\\", 7, "C:\\Kelda\\Config/7.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, InstParamFile::Path(c.app, c.serial)) << c.app << c.serial;
}

// Checks saved bytes at absolute offsets, so a field that moves is caught even when reading and
// writing move together and a round trip would still succeed.
TEST_F(InstParamFileTest, SavedFileHasTheLayoutOfTheTable) {
  form.WindowState(2);
  form.Top(-15);
  form.Left(30);
  form.Height(7875);
  form.Width(12330);
  files.Method("/m/a.kmet");
  files.Workspace("/ws/last.kwsp");
  files.USBService("/u/x.kusb");
  settings.Upload().SiteInfo(true);
  settings.Download().USBClient(true);
  settings.Download().Solution(true);
  settings.StartRun().ExportFile("abc");
  // Raw 1 is true but not the usual -1, which shows that the setter normalises it: both bytes at
  // offset 160 must come out as 0xFF.
  settings.StartRun().InitialRFRun(VariantBool::FromRaw(1));
  settings.StartRun().KeepRuns(70000);
  // Six characters more than the field holds. They must be cut, not run over into UseRealTime,
  // which starts right behind at 166 + 64 = 230.
  settings.StartRun().CalibCurveAction(std::string(70, 'x'));
  settings.StartRun().UseRealTime(true);
  InstParamFile::Save(app, 12345, targets, messages);
  EXPECT_TRUE(messages.shown.empty());

  const auto b = fileBytes(path());
  ASSERT_EQ(13142u, b.size());
  const std::vector<std::uint8_t> head(b.begin(), b.begin() + 8);
  // The file type and then version 1, each as four bytes with the lowest first. Bytes 8 to 15 are
  // not compared in this test.
  EXPECT_EQ((std::vector<std::uint8_t>{0x02, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}), head);
  EXPECT_EQ(std::string(256, ' '), std::string(b.begin() + 16, b.begin() + 272));  // empty info text
  // The main window record.
  EXPECT_EQ(2, le32(b, 272));
  EXPECT_EQ(-15, le32(b, 276));
  EXPECT_EQ(30, le32(b, 280));
  EXPECT_EQ(7875, le32(b, 284));
  EXPECT_EQ(12330, le32(b, 288));
  // Document paths: slot k at 356 + 1024k, NUL-ended; the workspace is the seventh slot.
  EXPECT_EQ(0, std::memcmp(&b[356], "/m/a.kmet\0", 10));
  EXPECT_EQ(6500u, 356u + 6 * 1024);
  EXPECT_EQ(0, std::memcmp(&b[6500], "/ws/last.kwsp\0", 14));
  // Slot 11 is the last of the twelve: 356 + 11264 = 11620, and its 1024 bytes end at 12644, where
  // the upload record begins.
  EXPECT_EQ(0, std::memcmp(&b[356 + 11 * 1024], "/u/x.kusb\0", 10));
  // Upload at 12644: SiteInfo (offset 12) before USBClient (14).
  EXPECT_EQ(0xFF, b[12644 + 12]);
  EXPECT_EQ(0x00, b[12644 + 14]);
  // The download record follows the 45 bytes of the upload record: 12644 + 45 = 12689. Another 45
  // bytes lead to the start-run record at 12734.
  EXPECT_EQ(0xFF, b[12689 + 14]);  // Download.USBClient
  EXPECT_EQ(0xFF, b[12689 + 16]);  // Download.Solution
  // Start-run at 12734.
  const std::size_t sr = 12734;
  // 70000 needs more than 16 bits, so a KeepRuns stored in two bytes would fail here.
  EXPECT_EQ(70000, le32(b, sr + 22));
  EXPECT_EQ("abc" + std::string(61, ' '), std::string(b.begin() + sr + 26, b.begin() + sr + 90));
  EXPECT_EQ(std::string(64, '\0'), std::string(b.begin() + sr + 90, b.begin() + sr + 154));  // never set
  EXPECT_EQ(0xFF, b[sr + 160]);
  EXPECT_EQ(0xFF, b[sr + 161]);  // InitialRFRun 1 stored as -1
  EXPECT_EQ(std::string(64, 'x'), std::string(b.begin() + sr + 166, b.begin() + sr + 230));
  EXPECT_EQ(0xFF, b[sr + 230]);
  // The reserved tail: 408 - 232 = 176 bytes, zero in a record that was never read from a file.
  EXPECT_EQ(std::string(176, '\0'), std::string(b.begin() + sr + 232, b.end()));
}

TEST_F(InstParamFileTest, ReadBackGivesWhatWasSavedReservedBytesIncluded) {
  auto image = savedImage();
  // The five window numbers take 20 bytes, so this is the first byte behind them. The three marks
  // check that reserved bytes survive a load and a save.
  image[272 + 20] = 0x5A;        // window record's reserved bytes
  image[12644 + 18] = 0x33;      // upload record's reserved bytes
  // 12734 + 407 = 13141, the last byte of the file.
  image[12734 + 407] = 0x44;     // start-run record's last reserved byte
  writeBytes(path(), image);

  ASSERT_TRUE(InstParamFile::Open(app, 12345, targets, messages));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(2, form.WindowState());
  EXPECT_EQ(100, form.Top());
  EXPECT_EQ("/ws/last.kwsp", files.Workspace());
  EXPECT_TRUE(settings.Download().Application());
  EXPECT_FALSE(settings.Upload().Application());
  EXPECT_EQ(std::string(64, '\0'), settings.StartRun().ExportFile());

  InstParamFile::Save(app, 12345, targets, messages);
  const auto again = fileBytes(path());
  ASSERT_EQ(image.size(), again.size());
  // The comparison starts behind the 272-byte header, because Save builds a new header with the
  // current time instead of keeping the one that was read.
  EXPECT_TRUE(std::equal(image.begin() + 272, image.end(), again.begin() + 272));
}

TEST_F(InstParamFileTest, PaddedTextsReadBackWhole) {
  settings.StartRun().ExportFile("abc");
  InstParamFile::Save(app, 1, targets, messages);
  // Reading into fresh objects makes sure the text comes from the file and not from the settings
  // that were just saved.
  CInstSettings other;
  CFormProperties f;
  CKeldaDFiles d;
  ASSERT_TRUE(InstParamFile::Open(app, 1, {f, d, other}, messages));
  EXPECT_EQ("abc" + std::string(61, ' '), other.StartRun().ExportFile());
}

// What reading does with files that are not a whole settings file of this kind.
TEST_F(InstParamFileTest, OpenByFileCondition) {
  const auto good = savedImage();
  // Changes only the type and version words of a good file, so these rows differ from "whole" in
  // nothing but the header.
  auto withHeader = [&](std::int32_t type, std::int32_t version) {
    auto b = good;
    std::memcpy(&b[0], &type, 4);
    std::memcpy(&b[4], &version, 4);
    return b;
  };
  struct Case {
    const char* name;
    bool exists;
    std::vector<std::uint8_t> bytes;
    bool result;
    bool read;        // the window record came from the file
    int messages;
    MsgIcon icon;
  };
  // Version 0 is accepted and version 2 refused. Eight bytes are refused quietly, while 100 bytes
  // end inside the header and give the warning. Cutting 100 bytes off the end leaves 12770 of the
  // 12870 record bytes, so even the complete window record must not be taken. The last row is
  // 84822 bytes long and must give the critical box and false, not a quiet refusal.
  const Case cases[] = {
      {"missing", false, {}, false, false, 0, MsgIcon::Critical},
      {"whole", true, good, true, true, 0, MsgIcon::Critical},
      {"version 0", true, withHeader(ftInstControl, 0), true, true, 0, MsgIcon::Critical},
      {"version 2", true, withHeader(ftInstControl, 2), true, false, 0, MsgIcon::Critical},
      {"workspace header", true, withHeader(ftWorkspace, 1), true, false, 0, MsgIcon::Critical},
      {"eight bytes", true, std::vector<std::uint8_t>(good.begin(), good.begin() + 8), true, false, 0,
       MsgIcon::Critical},
      {"ends in the start-run record", true, std::vector<std::uint8_t>(good.begin(), good.end() - 100), true, false, 1,
       MsgIcon::Exclamation},
      {"ends in the header", true, std::vector<std::uint8_t>(good.begin(), good.begin() + 100), true, false, 1,
       MsgIcon::Exclamation},
      {"far too long", true, std::vector<std::uint8_t>(13142 + 70 * 1024, 0), false, false, 1, MsgIcon::Critical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file from savedImage or from the row before would otherwise still be there for
    // "missing".
    std::remove(path().c_str());
    if (c.exists) writeBytes(path(), c.bytes);
    // These start values all differ from those in the good file (2, "/ws/last.kwsp", true), so a
    // partial read would show in at least one of the three checks below.
    form.WindowState(7);
    files.Workspace("kept");
    settings.Download().Application(false);
    messages.shown.clear();
    EXPECT_EQ(c.result, InstParamFile::Open(app, 12345, targets, messages));
    EXPECT_EQ(c.read ? 2 : 7, form.WindowState());
    EXPECT_EQ(c.read ? "/ws/last.kwsp" : "kept", files.Workspace());
    EXPECT_EQ(c.read, static_cast<bool>(settings.Download().Application()));
    // This has to be an ASSERT, because the lines below index the first message.
    ASSERT_EQ(static_cast<std::size_t>(c.messages), messages.shown.size());
    if (c.messages == 1) {
      EXPECT_EQ(c.icon, messages.shown[0].icon);
      if (c.icon == MsgIcon::Exclamation) {
        EXPECT_NE(std::string::npos, messages.shown[0].text.find(path()));
      } else {
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // text.
        EXPECT_EQ(0u, messages.shown[0].text.rfind("OpenInstParam: Runtime error nr ", 0));
      }
    }
  }
}

TEST_F(InstParamFileTest, SaveWithoutConfigFolderReportsAndCreatesNothing) {
  const std::string bare = root.dir() + "/bare/";
  testsupport::makeDirs(bare);
  InstParamFile::Save(bare, 12345, targets, messages);
  ASSERT_EQ(1u, messages.shown.size());
  // The line break behind 76 is part of the match, so a longer number starting with 76 would not
  // pass.
  EXPECT_EQ(0u, messages.shown[0].text.rfind("SaveInstParam: Runtime error nr 76\r\n", 0)) << messages.shown[0].text;
  EXPECT_EQ(MsgIcon::Critical, messages.shown[0].icon);
  EXPECT_EQ(workbench::MsgButtons::OK, messages.shown[0].buttons);
  EXPECT_FALSE(testsupport::fileExists(bare + "Config"));
}

// 20000 bytes are longer than a settings file. Writing over them in place would leave 6858 old
// bytes at the end.
TEST_F(InstParamFileTest, SaveReplacesALongerFileWhole) {
  writeBytes(path(), std::vector<std::uint8_t>(20000, 0xEE));
  InstParamFile::Save(app, 12345, targets, messages);
  EXPECT_EQ(13142u, fileBytes(path()).size());
}

// The call with file number 0 must add nothing even with the flag set. The image is therefore 45 +
// 45 + 408 = 498 bytes with the flag and empty without it.
TEST(InstSettingsRecords, SubPartsOnlyWithAFileAndTheFlag) {
  CInstSettings s;
  s.Upload().InstMethod(true);
  for (bool inclusive : {false, true}) {
    FileNumbers::OpenMemory(300);
    s.DataPut(300, inclusive);
    s.DataPut(0, true);
    EXPECT_EQ(inclusive ? 498u : 0u, FileNumbers::MemoryImage(300).size());
    FileNumbers::Close(300);
  }
}

}  // namespace

// An instrument's folder tree with its default files, and the serial an import may take.
#include "LauncherFolders.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace launcher {
namespace {

// Builds instrument folders under a temporary application folder and checks which default files
// arrive, what survives a second run and how a failure is reported; a table then covers the serial
// texts an import accepts. CreateInstrumentDirectory returns an empty string on success and
// otherwise a message ending in a number. These ten names are the tree expected for each
// instrument, with or without default files.
const char* const kSubFolders[] = {"Method", "Application", "Sequence", "Modbus", "FTP",
                                   "USB",    "Data",        "Reprocess", "Export", "SiteInfo"};

// Makes the parent folders too, so one call can place a file deep in a tree, or put a file where a
// folder is expected.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Counts regular files at any depth and skips folders, so a file copied to the wrong place still
// shows in the total.
std::size_t FilesIn(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) n += entry.is_regular_file() ? 1 : 0;
  return n;
}

TEST(LauncherFolders, TenSubFoldersAndDefaultsByExtension) {
  testsupport::TempRoot root;
  const fs::path app = fs::path(root.dir()) / "app";
  // The last extension decides, and its case matters: "i.kmet.bak" counts as .bak and "k.KMET" is
  // not .kmet, so neither is copied.
  const struct {
    const char* file;
    const char* folder;  // nullptr: not copied
  } cases[] = {
      {"a.kmet", "Method"},   {"b.kapp", "Application"}, {"c.kdat", "Data"},     {"d.kseq", "Sequence"},
      {"e.kmbs", "Modbus"},   {"f.kftp", "FTP"},         {"g.kusb", "USB"},      {"h.ksi", "SiteInfo"},
      {"i.kmet.bak", nullptr}, {"j.txt", nullptr},       {"k.KMET", nullptr},
  };
  for (const auto& c : cases) Write(app / "Default" / c.file, std::string("default ") + c.file);

  EXPECT_EQ(CreateInstrumentDirectory(app.string() + "/", 12345), "");

  for (const char* sub : kSubFolders) EXPECT_TRUE(fs::is_directory(app / "12345" / sub)) << sub;
  for (const auto& c : cases) {
    if (c.folder == nullptr) continue;
    std::ifstream in(app / "12345" / c.folder / c.file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, std::string("default ") + c.file);
  }
  // Eight of the eleven default files have a folder; a ninth file would mean that one of the other
  // three was copied somewhere.
  EXPECT_EQ(FilesIn(app / "12345"), 8u);
}

TEST(LauncherFolders, AgainKeepsTheInstrumentsOwnFiles) {
  testsupport::TempRoot root;
  const fs::path app = fs::path(root.dir()) / "app";
  Write(app / "Default" / "m.kmet", "default");
  // The user's file exists before the first set-up, so both the first run and the repeat must
  // leave it alone.
  Write(app / "12345" / "Method" / "m.kmet", "edited by the user");
  EXPECT_EQ(CreateInstrumentDirectory(app.string() + "/", 12345), "");
  EXPECT_EQ(CreateInstrumentDirectory(app.string() + "/", 12345), "");
  std::ifstream in(app / "12345" / "Method" / "m.kmet");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "edited by the user");
}

TEST(LauncherFolders, WithoutDefaultFolderTheTreeIsEmpty) {
  testsupport::TempRoot root;
  const fs::path app = fs::path(root.dir()) / "app";
  fs::create_directories(app);
  EXPECT_EQ(CreateInstrumentDirectory(app.string(), 7), "");  // no trailing slash
  for (const char* sub : kSubFolders) EXPECT_TRUE(fs::is_directory(app / "7" / sub)) << sub;
  EXPECT_EQ(FilesIn(app / "7"), 0u);
}

// The number in the message is the system error of the step that failed: on Linux 20 is ENOTDIR,
// for a file used as a folder, and 2 is ENOENT, for a missing parent.
TEST(LauncherFolders, AFailureStopsWithItsNumber) {
  testsupport::TempRoot root;
  const fs::path app = fs::path(root.dir()) / "app";
  Write(app / "Default" / "a.kmet", "x");
  Write(app / "Default" / "b.kapp", "x");
  Write(app / "9" / "Method", "a file where the folder belongs");  // a name that exists is kept
  // The method "folder" is a file: copying into it fails, and the set-up stops there.
  EXPECT_EQ(CreateInstrumentDirectory(app.string() + "/", 9), "Create Instrument Directory Error 20");
  // The folder exists although the set-up failed, because the sub-folders are made before the
  // copying that stops.
  EXPECT_TRUE(fs::is_directory(app / "9" / "Application"));
  EXPECT_FALSE(fs::exists(app / "9" / "Application" / "b.kapp")) << "the set-up went on after a failure";
  // The application folder itself missing: the instrument folder cannot be made.
  EXPECT_EQ(CreateInstrumentDirectory((fs::path(root.dir()) / "absent" / "app").string() + "/", 9),
            "Create Instrument Directory Error 2");
}

TEST(LauncherFolders, ImportedSerialIsAWholeNumberInRange) {
  const struct {
    // A std::string rather than a C string, so that a row can carry NUL bytes: the length 7 keeps
    // both NULs after "12345", and they must be trimmed like the blanks.
    std::string text;
    std::int32_t serial;  // 0: refused
  } cases[] = {
      {"12345", 12345},     {"  12345 ", 12345}, {std::string("12345\0\0", 7), 12345},
      {"1", 1},             {"2", 2},            {"2147483647", 2147483647},
      {"0002", 2},          {"0", 0},            {"2147483648", 0},
      {"99999999999", 0},   {"-5", 0},           {"12a", 0},
      {"xxxxxxx", 0},       {"", 0},             {"../12", 0},
      {"1 2", 0},
  };
  for (const auto& c : cases) {
    std::string reason;
    const std::optional<std::int32_t> serial = ImportedSerial(c.text, reason);
    // Folding a refusal to 0 loses nothing, since 0 is itself refused. A number above 2147483647
    // is refused too, not wrapped round.
    EXPECT_EQ(serial.value_or(0), c.serial) << '"' << c.text << '"';
    // The reason is filled exactly when the serial is refused.
    EXPECT_EQ(reason.empty(), c.serial != 0) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace launcher

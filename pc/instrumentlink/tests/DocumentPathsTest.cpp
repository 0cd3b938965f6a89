// Per-instrument folders (CKeldaDFilePaths) and the image of the current documents (CKeldaDFiles).
#include "DocumentPaths.h"
#include "FileNumbers.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using recordtest::bytesOf;
using recordtest::readFrom;
using recordtest::runtimeErrorOf;
using Bytes = std::vector<std::uint8_t>;

// The process id in the name keeps two test runs on one machine from using the same file. Nothing
// is created here, so a test that writes to the path also has to remove it.
std::string tempPath(const std::string& name) {
  return (fs::temp_directory_path() / ("pc90-docs-" + std::to_string(::getpid()) + "-" + name)).string();
}

TEST(FilePaths, SetAppDirNames) {
  const std::string t = tempPath("app");
  // The pointer type picks the const getter, since names such as ConfigPath and DataPath are also
  // overloaded as setters.
  struct Row {
    const std::string& (CKeldaDFilePaths::*get)() const;
    const char* suffix;
  } const rows[] = {
      {&CKeldaDFilePaths::ConfigPath, "Config/"},
      {&CKeldaDFilePaths::WorkspacePath, "WorkSpace/"},
      {&CKeldaDFilePaths::InstSerialPath, "12345/"},
      {&CKeldaDFilePaths::MethodPath, "12345/Method/"},
      {&CKeldaDFilePaths::SequencePath, "12345/Sequence/"},
      {&CKeldaDFilePaths::ApplicationPath, "12345/Application/"},
      {&CKeldaDFilePaths::ModbusTablePath, "12345/Modbus/"},
      {&CKeldaDFilePaths::FTPServicePath, "12345/FTP/"},
      {&CKeldaDFilePaths::USBServicePath, "12345/USB/"},
      {&CKeldaDFilePaths::DataPath, "12345/Data/"},
      {&CKeldaDFilePaths::ExportFilePath, "12345/Export/"},
      {&CKeldaDFilePaths::ReprocessPath, "12345/Reprocess/"},
      {&CKeldaDFilePaths::SiteInfoPath, "12345/SiteInfo/"},
  };
  // Both spellings of the folder must give the same paths, so a separator is added only where the
  // folder lacks one: "x" and "x/" both lead to "x/Config/".
  for (const std::string& app : {t, t + "/"}) {
    CKeldaDFilePaths paths;
    // Set before SetAppDirNames to show that the call derives the other thirteen paths and leaves
    // this one alone.
    paths.CustomDataPath("/custom/");
    paths.SetAppDirNames(app, 12345);
    for (const Row& r : rows) EXPECT_EQ(t + "/" + r.suffix, (paths.*r.get)()) << app << " " << r.suffix;
    EXPECT_EQ("/custom/", paths.CustomDataPath());
    EXPECT_TRUE(paths.IsDataChanged());
  }
  EXPECT_FALSE(fs::exists(t));  // nothing created
  // An empty folder still gets its separator, so the paths start at the root instead of becoming
  // relative.
  CKeldaDFilePaths empty;
  empty.SetAppDirNames("", 12345);
  EXPECT_EQ("/Config/", empty.ConfigPath());
  EXPECT_EQ("/12345/", empty.InstSerialPath());
  EXPECT_EQ("", empty.CustomDataPath());
  // The serial number is formatted as a signed decimal, so the minus sign ends up in the folder
  // name.
  CKeldaDFilePaths negative;
  negative.SetAppDirNames("T", -7);
  EXPECT_EQ("T/-7/", negative.InstSerialPath());
  EXPECT_EQ("T/-7/USB/", negative.USBServicePath());
}

TEST(FilePaths, RecordIsCountedTexts) {
  CKeldaDFilePaths none;
  // Fourteen texts, the thirteen derived paths and CustomDataPath, each take a two-byte count, and
  // an empty text adds nothing more: 14 * 2 = 28.
  EXPECT_EQ(Bytes(28, 0), bytesOf([&](std::int16_t n) { none.DataPut(n); }));
  EXPECT_FALSE(none.IsDataChanged());

  CKeldaDFilePaths paths;
  paths.SetAppDirNames("/opt/Lumbrel", 1001);
  paths.CustomDataPath("/d\xC3\xA9j\xC3\xA0/");
  const Bytes image = bytesOf([&](std::int16_t n) { paths.DataPut(n); });
  const std::string file = tempPath("paths.bin");
  recordtest::writeFile(file, image);
  // Decoding by field name checks the layout apart from DataGet, which could otherwise hide an
  // error that it shares with DataPut.
  const auto fields = pcfile::decode("CKeldaDFilePaths", file);
  fs::remove(file);
  EXPECT_EQ(pcfile::hex("/opt/Lumbrel/Config/"), fields.at("ConfigPath").value);
  EXPECT_EQ(pcfile::hex("/opt/Lumbrel/1001/USB/"), fields.at("USBServicePath").value);
  EXPECT_EQ(pcfile::hex("/d\xC3\xA9j\xC3\xA0/"), fields.at("CustomDataPath").value);

  CKeldaDFilePaths back;
  // The byte count must equal the image size, so DataGet consumes the whole record and leaves
  // nothing for the next reader.
  EXPECT_EQ(static_cast<std::int64_t>(image.size()), readFrom(image, [&](std::int16_t n) { back.DataGet(n); }));
  EXPECT_EQ(paths.MethodPath(), back.MethodPath());
  EXPECT_EQ(paths.CustomDataPath(), back.CustomDataPath());
  EXPECT_EQ(paths.SiteInfoPath(), back.SiteInfoPath());
}

TEST(FilePaths, CountsAreCheckedAgainstTheBytesLeft) {
  CKeldaDFilePaths paths;
  paths.SetAppDirNames("/a", 1);
  const Bytes full = bytesOf([&](std::int16_t n) { paths.DataPut(n); });
  // The first image announces 0xFFFF = 65535 bytes with two left. The third fails only in the last
  // field, after thirteen good ones.
  struct Case {
    const char* name;
    Bytes image;
  } cases[] = {
      {"count beyond the end", Bytes{0xFF, 0xFF, 'a', 'b'}},
      {"ends inside a count", Bytes{0x01}},
      {"last text cut", Bytes(full.begin(), full.end() - 1)},
      {"empty", Bytes{}},
  };
  for (Case& c : cases) {
    CKeldaDFilePaths target;
    // A failed read must change nothing. The cut image holds "/a/1/Method/", so a DataGet that
    // stored fields as it went would leave MethodPath filled.
    target.ConfigPath("kept");
    EXPECT_EQ(62, runtimeErrorOf([&] { readFrom(c.image, [&](std::int16_t n) { target.DataGet(n); }); })) << c.name;
    EXPECT_EQ("kept", target.ConfigPath()) << c.name;
    EXPECT_EQ("", target.MethodPath()) << c.name;
  }
  // A two-byte count ends at 65535, so 70000 characters must raise an error rather than be written
  // with a wrapped count.
  CKeldaDFilePaths tooLong;
  tooLong.DataPath(std::string(70000, 'p'));
  EXPECT_EQ(6, runtimeErrorOf([&] { bytesOf([&](std::int16_t n) { tooLong.DataPut(n); }); }));
}

TEST(DocumentFiles, Image) {
  CKeldaDFiles files;
  EXPECT_EQ(12288, files.DataLen());
  Bytes image;
  // The return value is the highest index, one less than the DataLen of 12 slots * 1024 = 12288.
  // The call also sizes the empty vector.
  EXPECT_EQ(12287, files.GetDataAsBytes(image));
  EXPECT_EQ(Bytes(12288, 0), image);

  // 1023 characters just fit a slot with their closing NUL, while 1500 must be cut to 1023.
  const std::string p1023(1023, 'm'), p1500(1500, 's');
  files.Method(p1023);
  files.Sequence(p1500);
  files.USBService("/u/x.kusb");
  files.Workspace("/w/\xC3\xA9.kwsp");
  // 1022 ASCII bytes then a two-byte character: the cut keeps whole characters.
  files.Data(std::string(1022, 'd') + "\xC3\xA9");
  files.GetDataAsBytes(image);
  ASSERT_EQ(12288u, image.size());
  EXPECT_EQ(0, image[1023]);  // the NUL in the slot's last byte
  EXPECT_EQ('m', image[1022]);
  EXPECT_EQ(0, image[1024 + 1023]);
  // Data is slot 5. The two-byte character would need bytes 1022 and 1023, but the last is kept
  // for the NUL, so its first byte is dropped too.
  EXPECT_EQ(0, image[5 * 1024 + 1022]);
  // Building the string from a pointer stops at the first zero byte, so this also checks the
  // terminator in slot 11.
  EXPECT_EQ(std::string("/u/x.kusb"), std::string(reinterpret_cast<const char*>(&image[11 * 1024])));

  const std::string file = tempPath("files.bin");
  recordtest::writeFile(file, image);
  const auto fields = pcfile::decode("CKeldaDFiles", file);
  fs::remove(file);
  EXPECT_EQ(6144, fields.at("Workspace").offset);
  EXPECT_EQ(pcfile::hex("/w/\xC3\xA9.kwsp"), fields.at("Workspace").value);
  EXPECT_EQ(pcfile::hex("/u/x.kusb"), fields.at("USBService").value);

  CKeldaDFiles back;
  back.PutDataAsBytes(image);
  EXPECT_EQ(p1023, back.Method());
  EXPECT_EQ(p1500.substr(0, 1023), back.Sequence());
  EXPECT_EQ(std::string(1022, 'd'), back.Data());
  EXPECT_EQ("/u/x.kusb", back.USBService());
  EXPECT_EQ("", back.ReprocessFile());

  // A slot without a zero byte gives 1024 characters.
  image.assign(12288, 0);
  // Fills slot 9 completely, bytes 9216 to 10239. Reading must stop at the slot's end, so a text
  // read back can be one character longer than any that is written.
  std::fill(image.begin() + 9 * 1024, image.begin() + 10 * 1024, 'r');
  back.PutDataAsBytes(image);
  EXPECT_EQ(std::string(1024, 'r'), back.ReprocessFile());
  EXPECT_EQ("", back.CustomDataFile());
  EXPECT_EQ("", back.SiteInfoFile());
}

TEST(DocumentFiles, FileNumbersAndShortImages) {
  CKeldaDFiles files;
  files.SiteInfoFile("/s/a.ksi");
  const Bytes written = bytesOf([&](std::int16_t n) { files.DataPut(n); });
  ASSERT_EQ(12288u, written.size());
  CKeldaDFiles back;
  EXPECT_EQ(12288, readFrom(written, [&](std::int16_t n) { back.DataGet(n); }));
  EXPECT_EQ("/s/a.ksi", back.SiteInfoFile());

  CKeldaDFiles kept;
  kept.Method("kept");
  // One byte short fails with 62 through a file and with 9 from an array. Both must fail before
  // any slot is stored, or Method would lose "kept".
  EXPECT_EQ(62, runtimeErrorOf([&] {
    readFrom(Bytes(written.begin(), written.end() - 1), [&](std::int16_t n) { kept.DataGet(n); });
  }));
  EXPECT_EQ(9, runtimeErrorOf([&] { kept.PutDataAsBytes(Bytes(12287, 'x')); }));
  EXPECT_EQ("kept", kept.Method());
}

}  // namespace

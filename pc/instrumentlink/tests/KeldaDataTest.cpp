// The file-store module KeldaData: the configuration file "<serial>.cfg" (checked by pcfile.py and
// against the emulator's reader and writer), the module's shared objects, KillFile and the user name.
#include "FileNumbers.h"
#include "KeldaData.h"
#include "OleDate.h"
#include "PcFileReader.h"
#include "ProConfig.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty result, so a
// missing file shows up as a wrong size.
Bytes readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Takes a slice as text, embedded zero bytes included. The range is not checked, so the caller has
// to know that the file is long enough.
std::string text(const Bytes& b, std::size_t offset, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data()) + offset, n);
}

// Distinct values in every record of the file.
void fill(CKeldaDStoreConfig& s, CConfig& c) {
  s.SVER(7);
  s.Configured(true);
  s.InstType(11);
  s.Serial("12345");
  s.Title("Line 4 analyser");
  s.Caption3("third");
  c.EthernetSelected(true);
  c.IPAddress(0, "192");
  c.IPAddress(3, "17");
  c.Hostname("gc-host");
  c.ClientName("operator");
  // Set so that the tests can show the password staying in the object while its field in the file
  // is blank.
  c.ClientPassword("secret-in-object");
  c.ModbusSerialBaudrate(19200);
  c.TypeBoard(3, 5);
  c.InstrumentName("Meter run A");
  c.UseWIFI(true);
  // Channel 2 is the one left out. The tests rely on that for the installed flags in the file and
  // for the emulator's mask, so changing it here changes their expected values.
  for (int k = 1; k <= 4; ++k) {
    c.Channel(k)->ChanInstalled(k != 2);
    c.Channel(k)->CarrierGas(static_cast<std::int16_t>(10 + k));
    c.Channel(k)->ChannelName("Column " + std::to_string(k));
    c.Channel(k)->MaxColTempDbl(100.25 + k);
    c.InstrInfo()->Channel(k)->ModuleSerialNumber(1000 + k);
    c.InstrInfo()->Channel(k)->ChanPartNr(2000 + k);
  }
  c.InstrInfo()->InstSerialNumber(12345);
  c.InstrInfo()->MPUFirmware(4.0030570);
  c.InstrInfo()->MainboardRevisionID(9);
}

// Every test works in its own temporary folder with a fresh configuration object. Messages raised
// by the front go into two lists, where the same index gives the text and the style of one
// message.
class KeldaDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: the shared objects, the file paths among them, exist only while the module
    // has a user.
    KeldaData::InitModule();
    // The folder is given with its closing slash, in step with path() below.
    KeldaData::FilePaths()->ConfigPath(root.dir() + "/");
    config = createObject<CConfig>();
    front = createObject<IKeldaData>(config, [this](const std::string& t, std::int32_t style) {
      messages.push_back(t);
      styles.push_back(style);
    });
  }
  // Tests start and release the module different numbers of times, so the users are released until
  // none is left. Otherwise shared objects would carry over into the next test.
  void TearDown() override {
    while (KeldaData::UserCount() > 0) KeldaData::TerminateModule();
    // A test may have installed a lookup that refers to its own local variables; it must not be
    // left behind.
    KeldaData::SetAccountLookup({});
  }
  std::string path(const std::string& name) const { return root.dir() + "/" + name; }
  // Stores the current objects under a name in the temporary folder and returns what is really on
  // disk. A failed store does not throw here; it shows in messages and in the bytes.
  Bytes store(const std::string& name = "12345.cfg") {
    std::string file = name;
    front->StoreConfiguredInstrument(file);
    return readAll(path(name));
  }

  testsupport::TempRoot root;
  ComRef<CConfig> config;
  ComRef<IKeldaData> front;
  std::vector<std::string> messages;
  std::vector<std::int32_t> styles;
};

// The stored file is checked twice: a few raw bytes at fixed places, then every listed field
// through a separate decoder that knows the layout by itself.
TEST_F(KeldaDataTest, StoredFileMatchesTheIndependentReader) {
  fill(*KeldaData::StoreConfig(), *config);
  const Bytes file = store();
  // The fixed layout has a 272-byte header, then a 68-byte store record, so the configuration
  // starts at 340.
  ASSERT_EQ(4512u, file.size());
  EXPECT_TRUE(messages.empty());
  // Two little-endian numbers: 01 00 FF 7F is 0x7FFF0001, or 2147418113 in the decoder's output,
  // followed by version 1.
  const Bytes head{0x01, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(head, Bytes(file.begin(), file.begin() + 8));
  EXPECT_EQ(std::string(256, ' '), text(file, 16, 256));
  // The serial number follows four 2-byte fields, at 272 + 8 = 280. A text field holds the text,
  // one zero byte, then blanks up to its length: 5 + 1 + 14 = 20.
  EXPECT_EQ(std::string("12345\0", 6) + std::string(14, ' '), text(file, 280, 20));
  // Offsets of the installed flag in the four channel records, which are 342 bytes apart.
  const std::size_t installed[] = {2692, 3034, 3376, 3718};
  // A true flag is stored as -1, so its first byte is 0xFF; false is 0.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(k == 1 ? 0 : 0xFF, file[installed[k]]) << k;

  const auto f = pcfile::decode("InstConfigFile", path("12345.cfg"));
  const auto fixed = [](const std::string& s, std::size_t n) { return pcfile::hex(pcfile::fixedField(s, n)); };
  const std::pair<const char*, std::string> expected[] = {
      {"Header.FileType", "2147418113"}, {"Header.FileVersion", "1"}, {"Header.Info", pcfile::hex(std::string(256, ' '))},
      {"Store.SVER", "7"}, {"Store.Configured", "-1"}, {"Store.InstType", "11"}, {"Store.Reserved", "0"},
      {"Store.Serial", fixed("12345", 20)}, {"Store.Title", fixed("Line 4 analyser", 20)},
      {"Store.Caption3", fixed("third", 20)},
      {"Config.EthernetSelected", "-1"}, {"Config.IPAddress[0]", fixed("192", 3)},
      {"Config.IPAddress[3]", fixed("17", 3)}, {"Config.Hostname", fixed("gc-host", 256)},
      {"Config.ClientName", fixed("operator", 256)}, {"Config.ClientPassword", fixed("", 256)},
      {"Config.ModbusSerialBaudrate", "19200"}, {"Config.TypeBoard[3]", "5"},
      {"Config.InstrumentName", fixed("Meter run A", 20)}, {"Config.UseWIFI", "-1"},
      {"InstrInfo.InstSerialNumber", "12345"}, {"InstrInfo.MPUFirmware", "4.003057"},
      {"InstrInfo.MainboardRevisionID", "9"},
  };
  for (const auto& e : expected) EXPECT_EQ(e.second, f.at(e.first).value) << e.first;
  EXPECT_EQ(340, f.at("Config.EthernetSelected").offset);
  EXPECT_EQ(1902, f.at("Config.ClientPassword").offset);
  EXPECT_EQ(4060, f.at("InstrInfo.InstSerialNumber").offset);
  for (int k = 1; k <= 4; ++k) {
    const std::string ch = "Channel" + std::to_string(k) + ".", ci = "ChannelInfo" + std::to_string(k) + ".";
    EXPECT_EQ(static_cast<long>(installed[k - 1]), f.at(ch + "ChanInstalled").offset);
    EXPECT_EQ(k == 2 ? "0" : "-1", f.at(ch + "ChanInstalled").value);
    EXPECT_EQ(std::to_string(10 + k), f.at(ch + "CarrierGas").value);
    EXPECT_EQ(fixed("Column " + std::to_string(k), 256), f.at(ch + "ChannelName").value);
    // to_string prints six decimals, so 101.25 arrives as 101.250000; six characters leave the
    // form the decoder prints.
    EXPECT_EQ(std::to_string(100.25 + k).substr(0, 6), f.at(ch + "MaxColTempDbl").value);
    EXPECT_EQ(std::to_string(1000 + k), f.at(ci + "ModuleSerialNumber").value);
    EXPECT_EQ(std::to_string(2000 + k), f.at(ci + "ChanPartNr").value);
  }
  // The object keeps what it holds; only the file goes without it.
  EXPECT_EQ("secret-in-object", config->ClientPassword());
}

// The other direction: a separate tool writes the file from name and value lines, and the loader
// must find each value. Fields that are not named stay at the tool's defaults, so Caption3 must
// read as an empty string.
TEST_F(KeldaDataTest, AFileWrittenByTheIndependentWriterLoads) {
  const std::string lines =
      "Header.FileType\t2147418113\nHeader.FileVersion\t1\nStore.Configured\t-1\nStore.InstType\t1\n"
      "Store.Serial\t" + pcfile::hex(pcfile::fixedField("98765", 20)) + "\n"
      "Store.Title\t" + pcfile::hex(std::string(20, 'T')) + "\n"
      "Config.Serialport\t3\nConfig.ClientName\t" + pcfile::hex(pcfile::fixedField("reader", 256)) + "\n"
      "Config.LCDComport\t2\nChannel3.ChanInstalled\t-1\nChannel3.MaxColTempDbl\t180.5\n"
      "InstrInfo.InstSerialNumber\t98765\nInstrInfo.DiskSize\t512\nChannelInfo4.AMPartNr\t4242\n";
  const std::string file = path("98765.cfg");
  FILE* pipe = ::popen((std::string(PCFILE_PYTHON) + " " + PCFILE_SCRIPT + " encode InstConfigFile '" + file + "'").c_str(), "w");
  ASSERT_NE(nullptr, pipe);
  std::fwrite(lines.data(), 1, lines.size(), pipe);
  // Closing the pipe ends the tool's input and waits for it to exit. The file may be loaded only
  // after that.
  ASSERT_EQ(0, ::pclose(pipe));
  std::string name = "98765.cfg", message;
  ASSERT_TRUE(front->LoadSingleConfiguredInstrument(name, message)) << message;
  const auto& s = *KeldaData::StoreConfig();
  EXPECT_TRUE(s.Configured());
  EXPECT_EQ(1, s.InstType());
  EXPECT_EQ("98765", s.Serial());
  // A title that fills all 20 characters leaves no room for a zero byte and must still come back
  // whole.
  EXPECT_EQ(std::string(20, 'T'), s.Title());
  EXPECT_EQ("", s.Caption3());
  EXPECT_EQ(3, config->Serialport());
  EXPECT_EQ("reader", config->ClientName());
  EXPECT_EQ(2, config->LCDComport());
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(k == 3, config->Channel(k)->ChanInstalled()) << k;
  EXPECT_EQ(180.5, config->Channel(3)->MaxColTempDbl());
  EXPECT_EQ(98765, config->InstrInfo()->InstSerialNumber());
  EXPECT_EQ(512, config->InstrInfo()->DiskSize());
  EXPECT_EQ(4242, config->InstrInfo()->Channel(4)->AMPartNr());
}

// Loading takes over whole parts or nothing. A file ending at 340 holds the header and the
// complete store record and is accepted, with the configuration left alone. One byte more starts a
// configuration that cannot be completed, and then even the complete store record is not taken
// over.
TEST_F(KeldaDataTest, LoadCases) {
  fill(*KeldaData::StoreConfig(), *config);
  const Bytes good = store();
  // Sentinels in the shared objects, so a load that must change nothing shows it.
  auto reset = [&] {
    KeldaData::StoreConfig()->Serial("before");
    config->Hostname("before");
    // The opposite of what the good file holds for channel 4, so a loaded configuration is visible
    // in this flag.
    config->Channel(4)->ChanInstalled(false);
    // fill() never sets this number, so the file holds 0. Finding 0 instead of -5 proves that a
    // load also overwrites with default values.
    config->InstrInfo()->Channel(4)->AMPartNr(-5);
  };
  // Replaces the first two header numbers, low byte first: type 0x7FFF0004 becomes 04 00 FF 7F.
  // The rest of the file stays good, so only the header can cause the refusal.
  auto withType = [&](std::uint32_t type, std::uint32_t version) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(type >> (8 * i)), b[4 + i] = static_cast<std::uint8_t>(version >> (8 * i));
    return b;
  };
  auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
  Bytes longer = good;
  // The extra bytes at the end must be ignored by the loader.
  longer.resize(5000, 0xAB);
  // RecordOnly means that the store record is taken over and the configuration is not.
  enum Changes { None, RecordOnly, Both };
  struct Row {
    const char* name;
    bool present;
    Bytes bytes;
    bool result;
    const char* messageStart;  // nullptr: message unchanged
    Changes changes;
  } const rows[] = {
      {"missing", false, {}, false, nullptr, None},
      {"method file", true, withType(0x7FFF0004, 1), false, "Error: file incompatible\nThis is not a Instrument Config file.", None},
      {"version 2", true, withType(0x7FFF0001, 2), false, "Error: file incompatible (file version #2)\nThe file Instrument Config was created by a newer version", None},
      {"empty", true, {}, false, "Error: file incompatible\nThis is not a Instrument Config file.", None},
      {"inside header", true, cut(100), false, "LoadSingleConfiguredInstrument: Runtime error nr 62\r\n", None},
      {"header only", true, cut(272), false, "LoadSingleConfiguredInstrument: Runtime error nr 62\r\n", None},
      {"inside record", true, cut(300), false, "LoadSingleConfiguredInstrument: Runtime error nr 62\r\n", None},
      {"ends at 340", true, cut(340), true, nullptr, RecordOnly},
      {"one byte more", true, cut(341), false, "LoadSingleConfiguredInstrument: Runtime error nr 62\r\n", None},
      {"inside configuration", true, cut(4000), false, "LoadSingleConfiguredInstrument: Runtime error nr 62\r\n", None},
      {"one byte short", true, cut(4511), false, "LoadSingleConfiguredInstrument: Runtime error nr 62\r\n", None},
      {"complete", true, good, true, nullptr, Both},
      {"longer", true, longer, true, nullptr, Both},
  };
  for (const Row& r : rows) {
    const std::string name = "555.cfg";
    // All rows use the same file name, so the file of the previous row has to go, or the row for a
    // missing file would find it.
    std::remove(path(name).c_str());
    if (r.present) recordtest::writeFile(path(name), r.bytes);
    reset();
    // The preset text shows whether the message was touched. It stays as it is on success and also
    // for a missing file, where only the result tells of the failure.
    std::string file = name, message = "kept";
    EXPECT_EQ(r.result, front->LoadSingleConfiguredInstrument(file, message)) << r.name;
    if (r.messageStart == nullptr) {
      EXPECT_EQ("kept", message) << r.name;
    } else {
      // Compares only the start of the message: rfind with position 0 can match nowhere else.
      EXPECT_EQ(0u, message.rfind(r.messageStart, 0)) << r.name << ": " << message;
    }
    // The serial number comes from the contents; the file name, 555, plays no part in it.
    EXPECT_EQ(r.changes != None ? "12345" : "before", KeldaData::StoreConfig()->Serial()) << r.name;
    EXPECT_EQ(r.changes == Both ? "gc-host" : "before", config->Hostname()) << r.name;
    EXPECT_EQ(r.changes == Both, config->Channel(4)->ChanInstalled()) << r.name;
    EXPECT_EQ(r.changes == Both ? 0 : -5, config->InstrInfo()->Channel(4)->AMPartNr()) << r.name;
  }
}

// Stores, loads into new objects and stores again. A field that is written but not read back, or
// the reverse, makes the two files differ.
TEST_F(KeldaDataTest, RoundTripGivesTheSameBytes) {
  fill(*KeldaData::StoreConfig(), *config);
  const Bytes first = store();
  // Fresh objects: the module released and created again, a new configuration.
  KeldaData::TerminateModule();
  KeldaData::InitModule();
  KeldaData::FilePaths()->ConfigPath(root.dir() + "/");
  config = createObject<CConfig>();
  // The front works on the configuration handed to it at creation, so a new configuration needs a
  // new front.
  front = createObject<IKeldaData>(config);
  std::string name = "12345.cfg", message;
  ASSERT_TRUE(front->LoadSingleConfiguredInstrument(name, message)) << message;
  // Another file name on purpose: the bytes must not depend on it.
  const Bytes second = store("67890.cfg");
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Bytes 8 to 15 of the header are the only ones that may differ between the two files.
    if (i < 8 || i >= 16) {
      ASSERT_EQ(first[i], second[i]) << "byte " << i;
    }
  }
}

TEST_F(KeldaDataTest, StoreReplacesALongerFileWithExactly4512Bytes) {
  // The old file is longer than a stored one, so a store that wrote over it without cutting it
  // would leave 5000 bytes.
  recordtest::writeFile(path("12345.cfg"), Bytes(5000, 0xAB));
  fill(*KeldaData::StoreConfig(), *config);
  EXPECT_EQ(4512u, store().size());
}

// The folder does not exist. The error must not reach the caller as an exception; it arrives as
// one message naming the function and error 76, with style 16.
TEST_F(KeldaDataTest, StoreFailureIsRaisedAsACriticalMessage) {
  std::string missingFolder = "nowhere/12345.cfg";
  front->StoreConfiguredInstrument(missingFolder);
  // Fatal on purpose, since the next lines read the first element.
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(0u, messages[0].rfind("StoreConfiguredInstrument: Runtime error nr 76\r\n", 0)) << messages[0];
  EXPECT_EQ(16, styles[0]);
}

TEST_F(KeldaDataTest, TheEmulatorReadsAFileWrittenHereAndHereAFileTheEmulatorWrote) {
  fill(*KeldaData::StoreConfig(), *config);
  config->Channel(3)->MaxColTempDbl(210.5);
  store();
  ASSERT_EQ(0, ProConfigLoad(path("12345.cfg").c_str()));
  EXPECT_EQ(12345, ProConfigInstrumentSerialNumber());
  // Bit k - 1 stands for channel k: channels 1, 3 and 4 give 1 + 4 + 8 = 13.
  EXPECT_EQ(1 | 4 | 8, ProConfigInstalledMask());
  EXPECT_EQ(210.5, ProConfigMaxTemperature(3));
  EXPECT_EQ(1004, ProConfigModuleSerialNumber(4));

  // The same mask on the way in: 6 is binary 110, which installs channels 2 and 3.
  const std::string command = std::string(EMUCFG) + " --serial 24680 --channels 6 --max-col-temp 2=160 '" + path("24680.cfg") + "'";
  ASSERT_EQ(0, std::system(command.c_str()));
  std::string name = "24680.cfg", message;
  ASSERT_TRUE(front->LoadSingleConfiguredInstrument(name, message)) << message;
  EXPECT_EQ(24680, config->InstrInfo()->InstSerialNumber());
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(k == 2 || k == 3, config->Channel(k)->ChanInstalled()) << k;
  EXPECT_EQ(160.0, config->Channel(2)->MaxColTempDbl());
}

// The module counts its users. A second InitModule keeps the same objects, the first release
// leaves them in place, and the second one, which brings the count to 0, makes every accessor
// return null.
TEST_F(KeldaDataTest, ModuleObjectsLiveWhileAUserHoldsThem) {
  KeldaData::SetAppPath("/opt/app");
  const auto files = KeldaData::Files();
  const auto paths = KeldaData::FilePaths();
  const auto store = KeldaData::StoreConfig();
  const auto header = KeldaData::FileHeader();
  KeldaData::InitModule();
  EXPECT_EQ(files, KeldaData::Files());
  EXPECT_EQ(paths, KeldaData::FilePaths());
  EXPECT_EQ(store, front->DKeldaDStoreConfig());
  EXPECT_EQ(header, front->DKeldaDFileHeader());
  KeldaData::TerminateModule();
  EXPECT_EQ(store, KeldaData::StoreConfig());
  KeldaData::TerminateModule();
  EXPECT_EQ(0, KeldaData::UserCount());
  // The local references above still hold the old objects, so this shows the module letting go of
  // its own references, not the end of the objects.
  EXPECT_EQ(nullptr, KeldaData::Files());
  EXPECT_EQ(nullptr, KeldaData::FilePaths());
  EXPECT_EQ(nullptr, KeldaData::StoreConfig());
  EXPECT_EQ(nullptr, KeldaData::FileHeader());
  // The application path is not one of the counted objects and stays readable after the last
  // release.
  EXPECT_EQ("/opt/app", front->AppPath());
  // Without the module a load is refused with a message, not a crash.
  std::string name = "12345.cfg", message;
  EXPECT_FALSE(front->LoadSingleConfiguredInstrument(name, message));
  EXPECT_EQ(0u, message.rfind("LoadSingleConfiguredInstrument: Runtime error nr 91", 0)) << message;
}

// A name is accepted here only as a number, with or without a minus sign, followed by .cfg or
// .dat. Eleven digits, a folder part, or anything after the extension is refused with 75. An
// accepted name with no file behind it, such as 4711.cfg, is no error.
TEST_F(KeldaDataTest, KillFile) {
  // Every row starts from the same files; a refused name (75) deletes none of them.
  const char* const present[] = {"12345.cfg", "12345.dat", "-1.cfg", "sub/12345.cfg"};
  struct Row {
    const char* name;
    int error;
    const char* gone;  // the file deleted, nullptr when none
  } const rows[] = {
      {"12345.cfg", 0, "12345.cfg"}, {"12345.dat", 0, "12345.dat"}, {"-1.cfg", 0, "-1.cfg"}, {"4711.cfg", 0, nullptr},
      {"12345.txt", 75, nullptr}, {"../12345.cfg", 75, nullptr}, {"sub/12345.cfg", 75, nullptr},
      {"12345678901.cfg", 75, nullptr}, {"abc.cfg", 75, nullptr}, {".cfg", 75, nullptr}, {"12345.cfg/", 75, nullptr},
      {"12345.cfg\n", 75, nullptr},
  };
  testsupport::makeDirs(path("sub"));
  for (const Row& r : rows) {
    // Written again for every row, because an accepted row has just deleted one of them.
    for (const char* f : present) recordtest::writeFile(path(f), Bytes{1});
    std::string name = r.name;
    // 0 stands for a call that raised no runtime error.
    EXPECT_EQ(r.error, recordtest::runtimeErrorOf([&] { front->KillFile(name); })) << r.name;
    for (const char* f : present)
      EXPECT_EQ(r.gone == nullptr || std::string(r.gone) != f, testsupport::fileExists(path(f))) << r.name << " " << f;
  }
}

// Names of up to 255 characters are returned as they are; 256 characters, or no account at all,
// give an empty string.
TEST_F(KeldaDataTest, PCUserName) {
  struct Row {
    std::optional<std::string> account;
    const char* expected;
  } const rows[] = {{"jdoe", "jdoe"}, {std::nullopt, ""}, {std::string(255, 'u'), nullptr}, {std::string(256, 'u'), ""}};
  for (const Row& r : rows) {
    // The lookup refers to the current row, so it is replaced in each pass and removed after the
    // loop.
    KeldaData::SetAccountLookup([&] { return r.account; });
    // A null expectation means that the account itself must come back, which saves spelling out
    // 255 letters; the account is read only in that case.
    EXPECT_EQ(r.expected ? std::string(r.expected) : *r.account, front->GetPCUserName());
  }
  // An empty function brings back the built-in lookup, which must find some name for the user
  // running the test.
  KeldaData::SetAccountLookup({});
  EXPECT_FALSE(front->GetPCUserName().empty());
}

}  // namespace

// The configuration file loader against files built byte by byte from the field offsets, the values
// the data-sheet reads take with and without a file, and emucfg's command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProConfig.h"
#include "TempRoot.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::size_t at, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
void putDouble(Bytes& b, std::size_t at, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  put(b, at, bits, 8);
}
std::size_t cfg(int n) { return 2692 + 342 * (n - 1); }
std::size_t info(int n) { return 4160 + 88 * (n - 1); }

// Channels 1 and 3 installed, serial 4711, column limits 150.0 and 300.0.
Bytes typicalFile() {
  Bytes b(4512, 0);
  put(b, 0, 0x7FFF0001, 4);
  put(b, 2160, 0, 2);  // no heated sample inlet
  put(b, 4060, 4711, 4);
  for (int n : {1, 3}) {
    put(b, cfg(n), 1, 2);
    put(b, cfg(n) + 4, n == 1 ? 1 : 0, 2);  // injector heating on channel 1 only
    put(b, cfg(n) + 6, n == 3 ? 1 : 0, 2);  // backflush on channel 3 only
    putDouble(b, cfg(n) + 270, n == 1 ? 150.0 : 300.0);
    put(b, info(n), 30000 + n, 4);
    put(b, info(n) + 16, 40000 + n, 4);
    put(b, info(n) + 20, 50000 + n, 4);
  }
  std::memcpy(&b[cfg(1) + 12], "Permanent 1", 11);
  return b;
}

class ProConfigTest : public ::testing::Test {
 protected:
  void TearDown() override { load(root_.dir() + "/missing"); }
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = root_.dir() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // Loads and returns the result; `printed_` holds what the loader wrote to standard output.
  int load(const std::string& path) {
    testing::internal::CaptureStdout();
    const int rc = ProConfigLoad(path.c_str());
    printed_ = testing::internal::GetCapturedStdout();
    return rc;
  }
  testsupport::TempRoot root_;
  std::string printed_;
};

TEST_F(ProConfigTest, LoadResults) {
  Bytes wrongType = typicalFile();
  put(wrongType, 0, 0x7FFF0002, 4);
  Bytes longer = typicalFile();
  longer.push_back(7);
  Bytes shorter = typicalFile();
  shorter.pop_back();
  ::mkdir((root_.dir() + "/folder.cfg").c_str(), 0755);
  const struct {
    const char* name;
    std::string path;
    int result;
    const char* message;
  } cases[] = {
      {"exactly 4512 bytes", write("a.cfg", typicalFile()), 0, nullptr},
      {"one byte more", write("b.cfg", longer), 0, nullptr},
      {"one byte fewer", write("c.cfg", shorter), 6,
       "Format invalid of the configuration file.\n"},
      {"empty", write("d.cfg", Bytes{}), 6, "Format invalid of the configuration file.\n"},
      {"wrong file type", write("e.cfg", wrongType), 6, "Format invalid of the configuration file.\n"},
      {"missing", root_.dir() + "/none.cfg", 5, "The configuration file not found.\n"},
      {"a directory", root_.dir() + "/folder.cfg", 5, "Failed to read the configuration file.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, load(c.path)) << c.name;
    EXPECT_EQ(c.result == 0, ProConfigLoaded()) << c.name;
    std::string expected = "Loading configuration file: " + c.path + "\n";
    if (c.message != nullptr) expected += c.message;
    EXPECT_EQ(expected, printed_) << c.name;
  }
}

TEST_F(ProConfigTest, ValuesWithAndWithoutAFile) {
  struct Values {
    std::int32_t serial, heated, cksm;
    int mask;
    bool backflush1, backflush3, injHeat1, injHeat3;
    double maxTemp1, maxTemp3;
    std::int32_t moduleSerial3, modulePart3, channelPart3;
  };
  auto now = [] {
    return Values{ProConfigInstrumentSerialNumber(), ProConfigHeatedSampleLine(), ProConfigMainConfigCksm(),
                  ProConfigInstalledMask(), ProConfigBackflush(1), ProConfigBackflush(3),
                  ProConfigInjectorHeating(1), ProConfigInjectorHeating(3), ProConfigMaxTemperature(1),
                  ProConfigMaxTemperature(3), ProConfigModuleSerialNumber(3), ProConfigModulePartNumber(3),
                  ProConfigChannelPartNumber(3)};
  };
  const Values defaults = now();
  EXPECT_EQ(1001, defaults.serial);
  EXPECT_EQ(1, defaults.heated);
  EXPECT_EQ(234, defaults.cksm);
  EXPECT_EQ(0, defaults.mask);
  EXPECT_TRUE(defaults.backflush1 && defaults.backflush3 && defaults.injHeat1 && defaults.injHeat3);
  EXPECT_EQ(250.0, defaults.maxTemp1);
  EXPECT_EQ(20002, defaults.moduleSerial3);
  EXPECT_EQ(740107, defaults.modulePart3);
  EXPECT_EQ(20003, defaults.channelPart3);

  ASSERT_EQ(0, load(write("typical.cfg", typicalFile())));
  const Values loaded = now();
  EXPECT_EQ(4711, loaded.serial);
  EXPECT_EQ(0, loaded.heated);
  EXPECT_EQ(0, loaded.cksm);
  EXPECT_EQ(5, loaded.mask);
  EXPECT_FALSE(loaded.backflush1);
  EXPECT_TRUE(loaded.backflush3);
  EXPECT_TRUE(loaded.injHeat1);
  EXPECT_FALSE(loaded.injHeat3);
  EXPECT_EQ(180.0, loaded.maxTemp1);  // below the floor
  EXPECT_EQ(300.0, loaded.maxTemp3);
  EXPECT_EQ(30003, loaded.moduleSerial3);
  EXPECT_EQ(40003, loaded.modulePart3);
  EXPECT_EQ(50003, loaded.channelPart3);
  // Channels outside 1-4 read the defaults instead of bytes beyond the records.
  EXPECT_EQ(20002, ProConfigModuleSerialNumber(5));
  EXPECT_EQ(250.0, ProConfigMaxTemperature(0));
  EXPECT_EQ(0, ProConfigColumnDescrChar(-1, 0) - 'S');
}

// The heated sample line is the file's 16-bit Boolean as a signed value: the PC's True reads -1,
// and any non-zero value makes the mainboard data sheet say a line is fitted.
TEST_F(ProConfigTest, HeatedSampleLineIsTheSigned16BitValue) {
  const struct {
    std::uint16_t stored;
    std::int32_t read;
  } cases[] = {{0, 0}, {0xFFFF, -1}, {1, 1}, {0x7FFF, 32767}, {0x8000, -32768}};
  for (const auto& c : cases) {
    Bytes file = typicalFile();
    put(file, 2160, c.stored, 2);
    ASSERT_EQ(0, load(write("heated.cfg", file)));
    EXPECT_EQ(c.read, ProConfigHeatedSampleLine()) << c.stored;
  }
}

// Column limits below 180 degrees C read as 180, as do values that are no number.
TEST_F(ProConfigTest, MaxTemperatureHasAFloorOf180) {
  const struct {
    double stored, read;
  } cases[] = {{150.0, 180.0}, {180.0, 180.0}, {180.5, 180.5}, {-20.0, 180.0}, {std::nan(""), 180.0}, {350.0, 350.0}};
  for (const auto& c : cases) {
    Bytes file = typicalFile();
    putDouble(file, cfg(3) + 270, c.stored);
    ASSERT_EQ(0, load(write("limits.cfg", file)));
    EXPECT_EQ(c.read, ProConfigMaxTemperature(3)) << c.stored;
  }
}

TEST_F(ProConfigTest, ColumnDescription) {
  std::string simulated;
  for (int i = 0; i < 41; ++i) simulated += char(ProConfigColumnDescrChar(2, i));
  EXPECT_EQ(std::string("Simulation") + std::string(31, '\0'), simulated);
  Bytes file = typicalFile();
  std::memset(&file[cfg(1) + 12 + 12], ' ', 40);  // a fixed-length text: NUL, then blanks
  ASSERT_EQ(0, load(write("named.cfg", file)));
  std::string name;
  for (int i = 0; i < 41; ++i) name += char(ProConfigColumnDescrChar(1, i));
  EXPECT_EQ(std::string("Permanent 1") + '\0' + std::string(28, ' ') + '\0', name);
}

TEST_F(ProConfigTest, FailedSecondLoadLeavesNoFile) {
  ASSERT_EQ(0, load(write("good.cfg", typicalFile())));
  ASSERT_EQ(4711, ProConfigInstrumentSerialNumber());
  EXPECT_EQ(6, load(write("short.cfg", Bytes(100, 1))));
  EXPECT_FALSE(ProConfigLoaded());
  EXPECT_EQ(1001, ProConfigInstrumentSerialNumber());
  EXPECT_EQ(0, ProConfigInstalledMask());
}

TEST_F(ProConfigTest, EmucfgWritesAFileTheLoaderReads) {
  const std::string out = root_.dir() + "/1001.cfg";
  testsupport::ChildProcess p({testsupport::builtProgram("emucfg"), "--name", "1=C1 C2 N2 CO2", out});
  ASSERT_TRUE(p.wait(std::chrono::seconds(10)));
  ASSERT_EQ(0, p.exitCode()) << p.err();
  ASSERT_EQ(0, load(out));
  EXPECT_EQ(1001, ProConfigInstrumentSerialNumber());
  EXPECT_EQ(3, ProConfigInstalledMask());
  // Texts and Booleans as the PC writes them: the text, one NUL, blanks to the field's end; true is -1.
  std::string name;
  for (int i = 0; i < 40; ++i) name += char(ProConfigColumnDescrChar(1, i));
  EXPECT_EQ(std::string("C1 C2 N2 CO2") + '\0' + std::string(27, ' '), name);
  EXPECT_EQ('C', ProConfigColumnDescrChar(2, 0));  // "Channel 2"
  const std::string bytes = testsupport::readFile(out);
  ASSERT_EQ(4512u, bytes.size());
  EXPECT_EQ(std::string("C1 C2 N2 CO2") + '\0' + std::string(256 - 13, ' '), bytes.substr(cfg(1) + 12, 256));
  EXPECT_EQ(std::string("1001") + '\0' + std::string(15, ' '), bytes.substr(272 + 8, 20));
  EXPECT_EQ(std::string("\xFF\xFF"), bytes.substr(cfg(1), 2));      // installed
  EXPECT_EQ(std::string(2, '\0'), bytes.substr(cfg(3), 2));          // not installed
  EXPECT_EQ(std::string("\xFF\xFF"), bytes.substr(272 + 2, 2));      // configured
  EXPECT_EQ(250.0, ProConfigMaxTemperature(1));
  EXPECT_EQ(-1, ProConfigHeatedSampleLine());  // emucfg's heated sample inlet: True
  // The PC's link: the first field of its configuration record (after the 272-byte header and the
  // 68-byte configured-instrument record) is the serial port's False unless --ethernet is given.
  EXPECT_EQ(std::string(2, '\0'), bytes.substr(272 + 68, 2));

  // Channels 1 and 3, serial and column limits of their own, in any order of the options.
  testsupport::ChildProcess q({testsupport::builtProgram("emucfg"), "--max-col-temp", "3=300", "--serial", "4711",
                               out, "--ethernet", "--channels", "0x5", "--max-col-temp", "1=150.0"});
  ASSERT_TRUE(q.wait(std::chrono::seconds(10)));
  ASSERT_EQ(0, q.exitCode()) << q.err();
  ASSERT_EQ(0, load(out));
  EXPECT_EQ(4711, ProConfigInstrumentSerialNumber());
  EXPECT_EQ(5, ProConfigInstalledMask());
  EXPECT_EQ(180.0, ProConfigMaxTemperature(1));  // the reader raises a limit below 180
  EXPECT_EQ(300.0, ProConfigMaxTemperature(3));
  const std::string second = testsupport::readFile(out);
  ASSERT_EQ(4512u, second.size());
  EXPECT_EQ(std::string("\xFF\xFF"), second.substr(272 + 68, 2));  // Ethernet, true as -1
  EXPECT_EQ(std::string("\xFF\xFF"), second.substr(272 + 2, 2));   // still configured
  EXPECT_EQ(std::string(12, '\0'), second.substr(272 + 68 + 4, 12));  // no address without --address

  // The analyser's address: four 3-character texts after the link's Boolean and the serial port.
  testsupport::ChildProcess r({testsupport::builtProgram("emucfg"), "--ethernet", "--address", "127.0.10.201", out});
  ASSERT_TRUE(r.wait(std::chrono::seconds(10)));
  ASSERT_EQ(0, r.exitCode()) << r.err();
  EXPECT_EQ(std::string("127") + "0" + '\0' + ' ' + "10" + '\0' + "201", testsupport::readFile(out).substr(272 + 68 + 4, 12));
}

// The I/O boards, the display and the firmware land where the PC's configuration record keeps them,
// each field its own value; without the options they are zero (no such hardware, firmware unread).
TEST_F(ProConfigTest, EmucfgDescribesTheIoHardwareTheDisplayAndTheFirmware) {
  const std::string out = root_.dir() + "/io.cfg";
  const auto field16 = [](const std::string& bytes, std::size_t at) {
    return int(std::uint8_t(bytes[at])) | int(std::uint8_t(bytes[at + 1])) << 8;
  };
  const auto firmware = [](const std::string& bytes) {
    double d = 0;
    std::memcpy(&d, bytes.data() + 4060 + 20, 8);
    return d;
  };
  testsupport::ChildProcess p({testsupport::builtProgram("emucfg"), "--io", "3,5,2,4", "--lcd", "2", "--firmware",
                               "4.03312", "--serial", "4711", out});
  ASSERT_TRUE(p.wait(std::chrono::seconds(10)));
  ASSERT_EQ(0, p.exitCode()) << p.err();
  const std::string bytes = testsupport::readFile(out);
  ASSERT_EQ(4512u, bytes.size());
  const std::size_t record = 272 + 68;  // the PC's configuration record
  EXPECT_EQ(3, field16(bytes, record + 1848));  // timed relays
  EXPECT_EQ(5, field16(bytes, record + 1850));  // digital inputs
  EXPECT_EQ(2, field16(bytes, record + 1852));  // analog outputs
  EXPECT_EQ(4, field16(bytes, record + 1854));  // analog inputs
  EXPECT_EQ(2, field16(bytes, record + 1892));  // display port
  EXPECT_EQ(4.03312, firmware(bytes));
  EXPECT_EQ(4711, int(std::uint8_t(bytes[4060])) | int(std::uint8_t(bytes[4061])) << 8);  // its neighbour kept

  testsupport::ChildProcess q({testsupport::builtProgram("emucfg"), out});
  ASSERT_TRUE(q.wait(std::chrono::seconds(10)));
  ASSERT_EQ(0, q.exitCode()) << q.err();
  const std::string plain = testsupport::readFile(out);
  for (std::size_t at : {1848, 1850, 1852, 1854, 1892}) EXPECT_EQ(0, field16(plain, record + at)) << at;
  EXPECT_EQ(0.0, firmware(plain));
}

TEST_F(ProConfigTest, EmucfgRefusesBadInput) {
  const std::string out = root_.dir() + "/x.cfg";
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {"serial 0", {"--serial", "0", out}, 2},
      {"serial too large", {"--serial", "2147483648", out}, 2},
      {"serial not a number", {"--serial", "12a", out}, 2},
      {"serial without a value", {out, "--serial"}, 2},
      {"mask 0", {"--channels", "0", out}, 2},
      {"mask 16", {"--channels", "16", out}, 2},
      {"name of channel 5", {"--name", "5=x", out}, 2},
      {"name of channel 0", {"--name", "0=x", out}, 2},
      {"name without a channel", {"--name", "x", out}, 2},
      {"name of a channel not installed", {"--channels", "1", "--name", "2=x", out}, 2},
      {"name of 257", {"--name", "1=" + std::string(257, 'n'), out}, 2},
      {"temperature not a number", {"--max-col-temp", "1=hot", out}, 2},
      {"temperature below zero", {"--max-col-temp", "1=-5", out}, 2},
      {"unknown option", {"--serials", "7", out}, 2},
      {"address of three bytes", {"--address", "127.0.1", out}, 2},
      {"address byte 256", {"--address", "127.0.0.256", out}, 2},
      {"address byte in hexadecimal", {"--address", "127.0.0.0x1", out}, 2},
      {"address with a trailing dot", {"--address", "127.0.0.1.", out}, 2},
      {"address without a value", {out, "--address"}, 2},
      {"three I/O counts", {"--io", "1,2,3", out}, 2},
      {"five I/O counts", {"--io", "1,2,3,4,5", out}, 2},
      {"I/O count 17", {"--io", "1,17,3,4", out}, 2},
      {"I/O count not a number", {"--io", "1,x,3,4", out}, 2},
      {"display port 0", {"--lcd", "0", out}, 2},
      {"display port 5", {"--lcd", "5", out}, 2},
      {"firmware not a number", {"--firmware", "4.0x", out}, 2},
      {"firmware 0", {"--firmware", "0", out}, 2},
      {"firmware without a value", {out, "--firmware"}, 2},
      {"no file", {"--serial", "7"}, 2},
      {"two files", {out, out + "2"}, 2},
      {"unwritable folder", {root_.dir() + "/no/such/folder/x.cfg"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{testsupport::builtProgram("emucfg")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testsupport::ChildProcess p(argv);
    ASSERT_TRUE(p.wait(std::chrono::seconds(10))) << c.name;
    EXPECT_EQ(c.exit, p.exitCode()) << c.name;
    EXPECT_FALSE(testsupport::fileExists(out)) << c.name;
    EXPECT_FALSE(p.err().empty()) << c.name;
  }
  // The longest name fills the field.
  testsupport::ChildProcess p({testsupport::builtProgram("emucfg"), "--serial", "2147483647", "--channels", "8",
                               "--name", "4=" + std::string(256, 'n'), out});
  ASSERT_TRUE(p.wait(std::chrono::seconds(10)));
  EXPECT_EQ(0, p.exitCode()) << p.err();
}

}  // namespace

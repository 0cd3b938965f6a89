// The session's start from the workbench's command line, against configuration files written by
// the emulator's emucfg, and the wording of failed parameter-list transfers.
#include "CreationLog.h"
#include "IInstrument.h"
#include "MainServer.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Messages = std::vector<std::pair<std::string, std::int32_t>>;

// Keeps messages in the order raised, each with its buttons value, so a case can compare the whole
// list at once. Shutdown requests are counted rather than flagged, which lets a case demand
// exactly one.
struct Recorder : IInstrumentEvents {
  Messages messages;
  int shutdowns = 0;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
  void ShutdownApplication() override { ++shutdowns; }
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Overwrites four bytes in place, low byte first whatever the host's byte order: 0x7FFF0002 is
// stored as 02 00 FF 7F. The string must already reach offset + 4, because nothing here makes it
// longer.
void putInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
}

// An application folder whose Config folder holds emucfg's files for the serial numbers the
// cases use, and a few spoilt ones.
class StartupFixture : public ::testing::Test {
 protected:
  // Runs once, before the first case. The folder must exist before emucfg writes into it, and
  // 1.cfg must be written before it is read as the base of the spoilt copies.
  static void SetUpTestSuite() {
    root_ = new testsupport::TempRoot();
    app_ = root_->dir() + "/app";
    config_ = app_ + "/Config/";
    testsupport::makeDirs(config_);
    for (const char* serial : {"12345", "77", "1"}) emucfg(serial, config_ + serial + ".cfg");
    const std::string valid = slurp(config_ + "1.cfg");
    // Configuration loaded, instrument serial number 0 (the instrument information record at 4060).
    std::string zero = valid;
    // Only the number inside the file becomes 0. The file still loads under the name 5, so the
    // start gets past loading and fails with kNotRight instead of kNotConfigured.
    putInt32(zero, 4060, 0);
    spit(config_ + "5.cfg", zero);
    // Another kind of file: the type code of a method file.
    std::string foreign = valid;
    putInt32(foreign, 0, 0x7FFF0002);
    spit(config_ + "6.cfg", foreign);
    // A file that ends inside the configuration.
    spit(config_ + "8.cfg", valid.substr(0, 1000));
    // Files a serial text could name if it were taken as a path.
    spit(config_ + ".cfg", valid);
    // These are whole, valid configurations on purpose: if Startup built a path from the raw text,
    // the start would succeed and the case would fail. From Config, "../x" leads to the x.cfg in
    // the application folder.
    spit(config_ + "ABC.cfg", valid);
    spit(app_ + "/x.cfg", valid);
    // The three numeric names test the limits: eleven digits too large for 32 bits, one more than
    // the largest signed 32-bit value, and eleven characters whose value is only 1.
    spit(config_ + "12345678901.cfg", valid);
    spit(config_ + "2147483648.cfg", valid);
    spit(config_ + "00000000001.cfg", valid);
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  // Returns void because ASSERT_EQ needs it. A failed assertion leaves this helper only; the
  // calling loop goes on to the next serial number.
  static void emucfg(const std::string& serial, const std::string& path) {
    const std::string command = std::string(EMUCFG) + " --serial " + serial + " '" + path + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
  }

  // Static because the suite's set-up runs before any fixture object exists; the suite owns the
  // pointer and deletes it in TearDownTestSuite.
  static testsupport::TempRoot* root_;
  static std::string app_;
  static std::string config_;
};

testsupport::TempRoot* StartupFixture::root_ = nullptr;
std::string StartupFixture::app_;
std::string StartupFixture::config_;

// Expected when no configuration could be loaded: file absent, of another kind, cut short, or not
// named by plain digits. kNotRight is for a file that loads but holds serial number 0.
const std::string kNotConfigured = "This instrument is not configured.";
const std::string kNotRight = "This instrument is not right configured.";

// What one command line must leave behind. The run mode and instrument number are checked after
// failed starts too, since parsing sets them before the configuration is looked for.
struct StartupCase {
  std::string command;
  bool result;
  std::int32_t runMode;
  std::int32_t inst;
  Messages messages;  // a text ending in "*" matches by prefix
};

TEST_F(StartupFixture, CommandLines) {
  // The 260 filler characters exceed the 256 that the status keeps, so both switches are cut off.
  // The run mode is then -1, although "/Mcontrol" alone gives 3.
  const std::string longCommand = std::string(260, 'x') + " /Mcontrol /I1";
  // Some rows fix parsing details: switches need no space between them, mode names are
  // case-sensitive, "/Mservicemen" still counts as service, and "1.6" is rounded to 2. Numbers
  // that do not fit 32 bits read as 0.
  const std::vector<StartupCase> cases = {
      {"/I12345 /Mcontrol /Emu", true, 3, 12345, {}},
      {"/I12345 /Mcontrol", true, 3, 12345, {}},
      {"/Mservice/I77", true, 2, 77, {}},
      {"/Mcontrol /Mreadonly /I1", true, 3, 1, {}},
      {"/Mreadonly /I1", true, 1, 1, {}},
      {"/Moffline /I1", true, 0, 1, {}},
      {"/Mresearch /I1", true, 4, 1, {}},
      {"/I1 x/Mservicemen", true, 2, 1, {}},
      {"/MControl /I1", false, -1, 0, {}},
      {"", false, 0, 0, {}},
      {"/Mcontrol", false, 3, 0, {}},
      {longCommand, false, -1, 0, {}},
      {"/Mcontrol /I424242", false, 3, 424242, {{kNotConfigured, 16}}},
      {"/Mcontrol /I5", false, 3, 5, {{kNotRight, 16}}},
      {"/Mcontrol /I6", false, 3, 6, {{"Error: file incompatible\nThis is not a Instrument Config file.", 48}, {kNotConfigured, 16}}},
      {"/Mcontrol /I8", false, 3, 8,
       {{"LoadSingleConfiguredInstrument: Runtime error nr 62\r\nInput past end of file*", 48}, {kNotConfigured, 16}}},
      // Only digits name a file; the text is still read as a number.
      {"/Mcontrol /I", false, 3, 0, {{kNotConfigured, 16}}},
      {"/Mcontrol /IABC", false, 3, 0, {{kNotConfigured, 16}}},
      {"/Mcontrol /I../x", false, 3, 0, {{kNotConfigured, 16}}},
      {"/Mcontrol /I12345678901", false, 3, 0, {{kNotConfigured, 16}}},
      {"/Mcontrol /I2147483648", false, 3, 0, {{kNotConfigured, 16}}},
      {"/Mcontrol /I00000000001", false, 3, 1, {{kNotConfigured, 16}}},
      {"/Mcontrol /I1.6", false, 3, 2, {{kNotConfigured, 16}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto root = createObject<IInstrument>();
    auto recorder = std::make_shared<Recorder>();
    root->Events().advise(recorder);
    // Both objects are fetched before Startup, so the checks below also require it to fill these
    // same objects and not replace them.
    const auto status = root->DAppStatus();
    const auto config = root->DConfig();
    const bool emu = c.command.find("/Emu") != std::string::npos;

    EXPECT_EQ(c.result, root->Startup(c.command, app_));

    EXPECT_EQ(c.command.substr(0, 256), status->Command());
    EXPECT_EQ(c.runMode, status->RunMode());
    EXPECT_EQ(c.inst, status->Inst());
    // Each failed start must ask for shutdown exactly once, even where no message is raised.
    EXPECT_EQ(c.result ? 0 : 1, recorder->shutdowns);
    // Stops the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(c.messages.size(), recorder->messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      const std::string& want = c.messages[i].first;
      const std::string& got = recorder->messages[i].first;
      if (!want.empty() && want.back() == '*')
        EXPECT_EQ(want.substr(0, want.size() - 1), got.substr(0, want.size() - 1));
      else
        EXPECT_EQ(want, got);
      EXPECT_EQ(c.messages[i].second, recorder->messages[i].second);
    }
    // "/Emu" takes effect only when the start succeeds.
    EXPECT_EQ(c.result && emu, status->EmuMode());
    if (c.result) {
      EXPECT_EQ(c.inst, config->InstrInfo()->InstSerialNumber());
      const std::string address = config->IPAddress(0) + "." + config->IPAddress(1) + "." + config->IPAddress(2) + "." +
                                  config->IPAddress(3);
      if (emu)
        EXPECT_EQ("127.0.0.1", address);
      else
        EXPECT_NE("127.0.0.1", address);
      EXPECT_EQ(app_ + "/Config/", root->IKeldaData()->DKeldaDFilePaths()->ConfigPath());
      // The data folder is named after the serial number, such as 12345/Data/ below the
      // application folder.
      EXPECT_EQ(app_ + "/" + std::to_string(c.inst) + "/Data/", root->IKeldaData()->DKeldaDFilePaths()->DataPath());
      EXPECT_EQ(app_, KeldaData::GetAppPath());
    } else if (c.inst == 0 && c.runMode == 3) {
      // Nothing was read into the configuration.
      EXPECT_EQ(0, config->InstrInfo()->InstSerialNumber());
    }
  }
}

TEST_F(StartupFixture, AFailedStartKeepsWhatItSetAndAnEarlierConfiguration) {
  auto root = createObject<IInstrument>();
  ASSERT_TRUE(root->Startup("/Mservice /I77 /Emu", app_));
  EXPECT_TRUE(root->DAppStatus()->EmuMode());
  // The fixture writes no 99.cfg, so this start fails after its command line has been parsed.
  EXPECT_FALSE(root->Startup("/Mreadonly /I99", app_));
  const auto status = root->DAppStatus();
  EXPECT_EQ(1, status->RunMode());
  EXPECT_EQ(99, status->Inst());
  EXPECT_EQ("/Mreadonly /I99", status->Command());
  // EmuMode and the configuration are those of the start that succeeded.
  EXPECT_TRUE(status->EmuMode());
  // After a failed start the status and the configuration can disagree: instrument 99 in one, 77
  // in the other.
  EXPECT_EQ(77, root->DConfig()->InstrInfo()->InstSerialNumber());
  EXPECT_EQ("127", root->DConfig()->IPAddress(0));
}

// ---- list-error reports

struct ReportCase {
  const char* name;
  bool read;
  std::int32_t result;
  // The number of list items to search. For reads, -1 marks a failure of the whole list call, and
  // 0 means single reads, whose failure is taken from the stored pair.
  std::int32_t count;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> items;  // ParmID, status
  std::pair<std::int32_t, std::int32_t> storedBefore;           // StoreParmID, StoreErrorNr
  Messages messages;
  std::pair<std::int32_t, std::int32_t> storedAfter;
};

// The stored pair is written only while it is still 0, 0, yet the message is raised either way:
// with 7, 5 stored, item 202 is reported and 7, 5 stays. A result of 0 silences failing items.
TEST(ListReports, Table) {
  // The error number comes from the item's status, 19, not from the call's result, 28.
  const std::string failure202 = "Upload Config; Error=19 on paramID=202 (PARM_CM_COLUMN_TEMP_SETPOINT)";
  const std::vector<ReportCase> cases = {
      {"write: first failing item", false, 28, 3, {{201, 0}, {202, 19}, {203, 17}}, {0, 0}, {{failure202, 0}}, {202, 19}},
      {"write: an earlier failure is kept", false, 28, 3, {{201, 0}, {202, 19}, {203, 17}}, {7, 5}, {{failure202, 0}}, {7, 5}},
      {"write: result 0", false, 0, 3, {{201, 0}, {202, 19}, {203, 17}}, {0, 0}, {}, {0, 0}},
      {"write: no failing item", false, 28, 3, {{201, 0}, {202, 0}, {203, 0}}, {0, 0}, {}, {0, 0}},
      {"write: the count limits the search", false, 28, 1, {{201, 0}, {202, 19}}, {0, 0}, {}, {0, 0}},
      {"write: a count beyond the list", false, 28, 500, {{201, 0}, {202, 0}}, {0, 0}, {}, {0, 0}},
      {"write: a number without a name", false, 4, 2, {{201, 0}, {89, 4}}, {0, 0},
       {{"Upload Config; Error=4 on paramID=89 (Read/Write Parameter 89)", 0}}, {89, 4}},
      {"read: items", true, 28, 3, {{201, 0}, {202, 19}, {203, 17}}, {0, 0}, {{failure202, 0}}, {202, 19}},
      {"read: list result", true, 6, -1, {{201, 0}}, {0, 0}, {{"Upload Config; ReadParamList error=6", 0}}, {0, 0}},
      {"read: list result 28", true, 28, -1, {{201, 0}}, {0, 0}, {}, {0, 0}},
      {"read: single reads", true, 19, 0, {}, {202, 19}, {{failure202, 0}}, {202, 19}},
      {"read: result 0", true, 0, -1, {}, {0, 0}, {}, {0, 0}},
      {"read: other negative count", true, 6, -2, {{202, 19}}, {0, 0}, {}, {0, 0}},
  };
  auto root = createObject<IInstrument>();
  auto recorder = std::make_shared<Recorder>();
  root->Events().advise(recorder);
  const auto status = root->DStatus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One root serves all rows, so the messages and the stored pair are reset before each.
    recorder->messages.clear();
    status->StoreParmID(c.storedBefore.first);
    status->StoreErrorNr(c.storedBefore.second);
    std::vector<ParamList> list;
    // Only the parameter number and the status, the last member, vary; the other values are
    // filler.
    for (const auto& [id, st] : c.items) list.push_back(ParamList{0, 0, 0, id, 1.5, 3, st});
    if (c.read)
      MainServer::ReportReadParamListError(c.result, c.count, list, "Upload Config");
    else
      MainServer::ReportWriteParamListError(c.result, c.count, list, "Upload Config");
    EXPECT_EQ(c.messages, recorder->messages);
    EXPECT_EQ(c.storedAfter.first, status->StoreParmID());
    EXPECT_EQ(c.storedAfter.second, status->StoreErrorNr());
  }
}

// The report functions take no root, so they go to the one created last, even while an older one
// is alive and listening.
TEST(ListReports, ReachTheCurrentRootOnly) {
  auto first = createObject<IInstrument>();
  auto firstLog = std::make_shared<Recorder>();
  first->Events().advise(firstLog);
  {
    auto second = createObject<IInstrument>();
    auto secondLog = std::make_shared<Recorder>();
    second->Events().advise(secondLog);
    const std::vector<ParamList> list = {ParamList{0, 0, 0, 202, 0, 0, 19}};
    MainServer::ReportWriteParamListError(28, 1, list, "Download System Method");
    EXPECT_EQ(1u, secondLog->messages.size());
    EXPECT_TRUE(firstLog->messages.empty());
  }
  // The second root's end cleared the current root: nothing is raised any more.
  MainServer::ReportReadParamListError(6, -1, std::vector<ParamList>{}, "Upload FTP Client");
  // The same result and count raise a message in the table above, so the silence here comes from
  // the missing current root. The first root is still alive but does not become current again.
  EXPECT_TRUE(firstLog->messages.empty());
}

}  // namespace

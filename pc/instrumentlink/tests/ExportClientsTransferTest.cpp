// The export settings' transfers against libFakeAnalyzerClientDll.so: the calls and lists as the fake
// received them (32-byte records read at their offsets), the values a read stores, failures, the
// trigger, state and result, the password that is never read back or reported, and a round trip
// through the fake acting as a store.
#include "ClientLibrary.h"
#include "ExportClients.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>

namespace {

using ExportLog = std::vector<std::pair<std::string, std::int32_t>>;

// Keeps each report with its button code in the order it arrives, so a test can compare the text,
// number and order of reports. resetFake() empties it between cases.
struct ExportTransferMessages : IInstrumentEvents {
  ExportLog messages;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
};

// One list item as it travels: Channel, Method, Step, ParmID (u32 at 0, 4, 8, 12), realvalue (double
// at 16), intvalue (i32 at 24), ServiceStatus (u32 at 28).
struct ExportItem {
  // realvalue and ServiceStatus have no member here, so neither the comparison nor the printout
  // shows a difference in them. The braced lists further down depend on this member order: {0, 0,
  // 21, 9004, 0} is Step 21 of parameter 9004.
  std::uint32_t channel = 0, method = 0, step = 0, parm = 0;
  std::int32_t integer = 0;
  bool operator==(const ExportItem& o) const {
    return std::tie(channel, method, step, parm, integer) == std::tie(o.channel, o.method, o.step, o.parm, o.integer);
  }
};
// Lets GoogleTest print an item in readable form when a comparison of lists fails.
std::ostream& operator<<(std::ostream& os, const ExportItem& i) {
  return os << "{ch " << i.channel << " m " << i.method << " step " << i.step << " id " << i.parm << " int "
            << i.integer << "}";
}
// Decodes whole records only: 70 bytes give two items and the last 6 bytes are dropped. An empty
// buffer gives an empty vector.
std::vector<ExportItem> exportItemsOf(const std::string& bytes) {
  std::vector<ExportItem> out;
  for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
    ExportItem i;
    // Copied rather than read through a cast pointer, because a position inside a string's buffer
    // is not guaranteed to be aligned for a 32-bit value.
    std::memcpy(&i.channel, bytes.data() + at, 4);
    std::memcpy(&i.method, bytes.data() + at + 4, 4);
    std::memcpy(&i.step, bytes.data() + at + 8, 4);
    std::memcpy(&i.parm, bytes.data() + at + 12, 4);
    // Jumps from offset 12 to 24, over the double at 16.
    std::memcpy(&i.integer, bytes.data() + at + 24, 4);
    out.push_back(i);
  }
  return out;
}

// The read items of a text: Steps first..first+9 of parm, as sent (values 0).
std::vector<ExportItem> readItems(std::uint32_t parm, std::uint32_t first) {
  std::vector<ExportItem> out;
  for (std::uint32_t s = first; s < first + 10; ++s) out.push_back({0, 0, s, parm, 0});
  return out;
}

// Two neighbouring firmware numbers: with the lower one the settings transfers leave out parameter
// 9009, with the higher one they include it.
constexpr double kBeforePort = 2.00000, kWithPort = 2.00001;

// Members are built from top to bottom and destroyed in reverse, so tmp_ and bound_ are in place
// before root_ is created and outlast it; keep that order when adding members. The client objects
// come from root_, and the transfer functions under test work on these same objects, which is why
// the tests set and check properties through ftp_ and usb_.
class ExportClientsTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(fake_.lib, nullptr) << ::dlerror();
    // Looked up by name, so it needs the library handle checked just before. A failed ASSERT in
    // SetUp keeps the test body from running, so no test calls a null pointer.
    setStoreMode_ = reinterpret_cast<void (*)(int)>(::dlsym(fake_.lib, "FakeClient_SetStoreMode"));
    ASSERT_NE(setStoreMode_, nullptr);
    root_->Events().advise(log_);
    ftp_ = root_->DFTPClient();
    usb_ = root_->DUSBClient();
    status_ = root_->DStatus();
    // The default for tests that set no firmware themselves; the call counts in
    // StopAtTheFirstFailure include the port because of it.
    root_->DConfig()->InstrInfo()->MPUFirmware(kWithPort);
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // Starts a case afresh: fake reset, connection made again, messages and stored error cleared. It
  // sets neither the properties of ftp_ and usb_ nor the firmware, so a case must set those it
  // depends on. The ASSERT here leaves only this helper, not the calling test.
  void resetFake() {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    log_->messages.clear();
    status_->StoreErrorNr(0);
    // Reports of a refused command quote the stored parameter number, so a number left from an
    // earlier case would change their text.
    status_->StoreParmID(0);
  }
  // Decodes the lists the fake received, reads and writes alike, in the order of the calls.
  std::vector<std::vector<ExportItem>> lists() const {
    std::vector<std::vector<ExportItem>> out;
    for (int i = 0; i < fake_.ListCount(); ++i) out.push_back(exportItemsOf(fake_.listBytes(i)));
    return out;
  }
  // The calls after the connection, without the handle.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (std::string c : fake_.calls()) {
      // rfind with position 0 can match only at the start, so this is a prefix test.
      if (c.rfind("EstablishConnection", 0) == 0) continue;
      const std::size_t h = c.find(" h=1");
      // Removes the four characters of " h=1", which leaves texts such as "ReadParam 0 0 0 9009".
      // The expected strings therefore hold only while the fake hands out handle 1.
      if (h != std::string::npos) c.erase(h, 4);
      out.push_back(c);
    }
    return out;
  }
  // A text as the analyser holds it: Steps 1.. with the codes, then 0.
  void setText(std::uint32_t parm, const std::string& text) {
    // Index 0 goes to Step 1. The cast to unsigned char keeps codes above 127 positive: '\xff' is
    // stored as 255, while a signed char would make it -1, a code that ends the text.
    for (std::size_t k = 0; k < text.size(); ++k)
      fake_.SetValue(0, 0, static_cast<unsigned long>(k + 1), parm, 0, static_cast<unsigned char>(text[k]), 0);
  }
  // A nonzero itemStatus makes the read of this one item fail. Within a text list the transfer
  // then returns 28; for a value read singly it returns the status itself.
  void setValue(std::uint32_t parm, std::uint32_t step, long value, unsigned long itemStatus = 0) {
    fake_.SetValue(0, 0, step, parm, 0, value, itemStatus);
  }
  // Sets the flag that decides whether the trigger, state and result functions call the library at
  // all.
  void connected(bool on) { root_->DAppStatus()->GCConnected(on); }

  testsupport::TempRoot tmp_;
  fakeclient::Bound bound_{FAKE_CLIENT};
  fakeclient::Control fake_{FAKE_CLIENT};
  void (*setStoreMode_)(int) = nullptr;
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<ExportTransferMessages> log_ = std::make_shared<ExportTransferMessages>();
  ComRef<CFTPClient> ftp_;
  ComRef<CUSBClient> usb_;
  ComRef<CStatus> status_;
};

// Texts read in lists of ten until a code 0; blanks anywhere survive; a code outside 0-255 ends the
// text; a peer that never ends the text is read no further than the field holds.
TEST_F(ExportClientsTransferTest, TextRead) {
  const std::string s25 = "ftp-server.example.test01";
  const std::string s20 = "exactly-twenty-chars";
  const std::string blanks = "  leading and a blank at ten";  // position 10 is a blank
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string text;
    // How many lists of ten the read must ask for. 25 characters need three, with the 0 found at
    // Step 26; 20 characters also need three, since two full lists hold no 0 and only Step 21
    // shows the end. An unending text stops after 26 lists, the first count whose 260 items cover
    // the 256 characters the field holds.
    int lists;
  } const cases[] = {
      {"25 characters", [&] { setText(9004, s25); }, s25, 3},
      {"20 characters", [&] { setText(9004, s20); }, s20, 3},
      {"blanks kept", [&] { setText(9004, blanks); }, blanks, 3},
      {"empty", [] {}, "", 1},
      {"code 300 ends", [&] { setText(9004, "abcdefgh"); setValue(9004, 5, 300); }, "abcd", 1},
      {"code -1 ends", [&] { setText(9004, "abcdefghijkl"); setValue(9004, 12, -1); }, "abcdefghijk", 2},
      {"code 255 is a character", [&] { setText(9004, "a\xff"); }, "a\xff", 1},
      {"code 256 ends", [&] { setText(9004, "abc"); setValue(9004, 2, 256); }, "a", 1},
      {"never ending", [&] { setText(9004, std::string(400, 'q')); }, std::string(256, 'q'), 26},
  };
  // The tenth character is the last item of the first list. If each list were trimmed on its own,
  // this blank would vanish and join two words, so the case is worth something only while the
  // blank sits there.
  ASSERT_EQ(' ', blanks[9]);
  for (const Case& c : cases) {
    resetFake();
    // Runs after the reset. In the cases that call both, setText comes before setValue, so that
    // the single value replaces one character of the text: 300 at Step 5 of "abcdefgh" leaves
    // "abcd".
    c.setUp();
    // A nonempty start shows that the read replaces the text, also in the "empty" case, where the
    // result must be "".
    std::string text = "previous";
    EXPECT_EQ(0, FTPClient::ReadTextParameter(text, 9004)) << c.name;
    EXPECT_EQ(c.text, text) << c.name;
    const auto got = lists();
    ASSERT_EQ(static_cast<std::size_t>(c.lists), got.size()) << c.name;
    // Each list asks for a full ten Steps even if the text ends inside it; the third list covers
    // Steps 21 to 30.
    for (int i = 0; i < c.lists; ++i)
      EXPECT_EQ(readItems(9004, static_cast<std::uint32_t>(1 + 10 * i)), got[static_cast<std::size_t>(i)]) << c.name;
    EXPECT_TRUE(log_->messages.empty()) << c.name;
  }
  // Through the settings read, into the property, blanks and all.
  resetFake();
  setText(9004, blanks);
  ASSERT_EQ(0, FTPClient::ReadFTPClient());
  EXPECT_EQ(blanks, ftp_->FTPServer());
}

// Texts written: the Step-0 clear, then lists of 20 with Steps from 1; each list reported under the
// export's own operation name.
TEST_F(ExportClientsTransferTest, TextWrite) {
  std::string folder;
  // 45 letters make two full lists and one of 5. The alphabet starts again at index 26, inside the
  // second list.
  for (int i = 0; i < 45; ++i) folder += static_cast<char>('A' + i % 26);
  resetFake();
  EXPECT_EQ(0, FTPClient::WriteTextParameter(folder, 9007));
  EXPECT_EQ((std::vector<std::string>{"WriteParam 0 0 0 9007 0 0", "WriteParamList n=20", "WriteParamList n=20",
                                      "WriteParamList n=5"}),
            calls());
  const auto got = lists();
  ASSERT_EQ(3u, got.size());
  std::vector<ExportItem> all;
  // Joined into one run so that the Steps are checked across list borders: index 20, the first
  // item of the second list, must be Step 21 with the code of 'U', 85.
  for (const auto& l : got) all.insert(all.end(), l.begin(), l.end());
  ASSERT_EQ(45u, all.size());
  for (std::size_t k = 0; k < 45; ++k)
    EXPECT_EQ((ExportItem{0, 0, static_cast<std::uint32_t>(k + 1), 9007, folder[k]}), all[k]) << k;

  resetFake();
  // An empty text sends the clear alone, with no empty list after it.
  EXPECT_EQ(0, FTPClient::WriteTextParameter("", 9005));
  EXPECT_EQ((std::vector<std::string>{"WriteParam 0 0 0 9005 0 0"}), calls());

  // A refused list ends the text; its report names the operation and the parameter only.
  struct Case {
    const char* name;
    std::function<std::int32_t()> write;
    const char* operation;
  } const cases[] = {
      {"FTP", [&] { return FTPClient::WriteTextParameter(folder, 9007); }, "Download ftp client"},
      {"USB", [&] { return USBClient::WriteTextParameter(folder, 9105); }, "Download usb storage"},
  };
  for (const Case& c : cases) {
    resetFake();
    // Both parameters are refused in both cases, as each case writes only one of them.
    fake_.SetWriteStatus(0, 9007, 77);
    fake_.SetWriteStatus(0, 9105, 77);
    // The caller gets 28 for a refused item, while the item's own status, 77, appears in the
    // report.
    EXPECT_EQ(28, c.write()) << c.name;
    // Of the three lists the 45 characters need, only the first goes out.
    EXPECT_EQ(1u, lists().size()) << c.name;
    ASSERT_EQ(1u, log_->messages.size()) << c.name;
    // Checks only the beginning of the report and leaves open what follows "paramID=".
    EXPECT_EQ(0u, log_->messages[0].first.rfind(std::string(c.operation) + "; Error=77 on paramID=", 0))
        << log_->messages[0].first;
  }
}

// The settings read: 9004, 9005, 9007 (never 9006), the port from the firmware that has it, the
// switches, then the file count.
TEST_F(ExportClientsTransferTest, ReadOrderAndValues) {
  struct Case {
    const char* name;
    double firmware;
    // The value of 9008 carries two settings. 40 gives FileNameFormat 1 and MaxFiles 40; 0 gives
    // FileNameFormat 0 and leaves MaxFiles at the 50 set before the read.
    long seqNr;
    std::int32_t format, maxFiles, port;
  } const cases[] = {
      {"with port, sequence names", kWithPort, 40, 1, 40, 2121},
      {"before the port", kBeforePort, 40, 1, 40, 21},
      {"date-and-time names keep the count", kWithPort, 0, 0, 50, 2121},
  };
  for (const Case& c : cases) {
    resetFake();
    root_->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    ftp_->Password("entered");
    ftp_->FileNameFormat(1);
    ftp_->MaxFiles(50);
    // Differs from both expected ports. With the older firmware the result must be 21 although the
    // fake holds 2121, because 9009 is not asked for.
    ftp_->TCPPort(0);
    setText(9004, "server");
    setText(9005, "login");
    // Given a value so that a read of 9006 would show, both as an extra call and as a replaced
    // password.
    setText(9006, "ANALYSER-PW");
    setText(9007, "dir");
    setValue(9009, 0, 2121);
    // Steps 0 to 3 are FTPEnabled, SendChromFile, SendResultsFile and SendLogFile. The values 1,
    // 0, 5 and -1 must give on, off, on, off, which tells "above 0" apart from both "equal to 1"
    // and "not 0".
    setValue(9003, 0, 1);
    setValue(9003, 1, 0);
    setValue(9003, 2, 5);
    setValue(9003, 3, -1);
    setValue(9008, 0, c.seqNr);
    EXPECT_EQ(0, FTPClient::ReadFTPClient()) << c.name;
    // One list for each text, since all three are shorter than ten characters and end within the
    // first.
    std::vector<std::string> want = {"ReadParamList n=10", "ReadParamList n=10", "ReadParamList n=10"};
    if (c.firmware >= kWithPort) want.push_back("ReadParam 0 0 0 9009");
    for (int s = 0; s <= 3; ++s) want.push_back("ReadParam 0 0 " + std::to_string(s) + " 9003");
    want.push_back("ReadParam 0 0 0 9008");
    EXPECT_EQ(want, calls()) << c.name;
    const auto got = lists();
    ASSERT_EQ(3u, got.size());
    // The call log gives only the length of a list, so which text was asked for has to be taken
    // from the list's bytes.
    EXPECT_EQ(9004u, got[0][0].parm);
    EXPECT_EQ(9005u, got[1][0].parm);
    EXPECT_EQ(9007u, got[2][0].parm);
    EXPECT_EQ("server", ftp_->FTPServer());
    EXPECT_EQ("login", ftp_->LoginName());
    EXPECT_EQ("dir", ftp_->ServerDir());
    EXPECT_EQ("entered", ftp_->Password()) << "the password is never read back";
    EXPECT_EQ(c.port, ftp_->TCPPort()) << c.name;
    EXPECT_TRUE(ftp_->FTPEnabled());
    EXPECT_FALSE(ftp_->SendChromFile());
    EXPECT_TRUE(ftp_->SendResultsFile());
    EXPECT_FALSE(ftp_->SendLogFile()) << "only a value above 0 is on";
    EXPECT_EQ(c.format, ftp_->FileNameFormat()) << c.name;
    EXPECT_EQ(c.maxFiles, ftp_->MaxFiles()) << c.name;
    EXPECT_TRUE(log_->messages.empty()) << c.name;
  }

  // USB: the folder, the switches, the count; never 9104.
  resetFake();
  usb_->Password("usb-entered");
  setText(9105, "usbdir");
  setText(9104, "X");
  // Steps 1 and 2 are left unset and read as 0, so SendChromFile comes out off.
  setValue(9103, 0, 1);
  setValue(9103, 3, 1);
  setValue(9106, 0, 12);
  EXPECT_EQ(0, USBClient::ReadUSBClient());
  EXPECT_EQ((std::vector<std::string>{"ReadParamList n=10", "ReadParam 0 0 0 9103", "ReadParam 0 0 1 9103",
                                      "ReadParam 0 0 2 9103", "ReadParam 0 0 3 9103", "ReadParam 0 0 0 9106"}),
            calls());
  EXPECT_EQ(9105u, lists().at(0).at(0).parm);
  EXPECT_EQ("usbdir", usb_->ServerDir());
  EXPECT_TRUE(usb_->USBEnabled());
  EXPECT_FALSE(usb_->SendChromFile());
  EXPECT_TRUE(usb_->SendLogFile());
  EXPECT_EQ(1, usb_->FileNameFormat());
  EXPECT_EQ(12, usb_->MaxFiles());
  EXPECT_EQ("usb-entered", usb_->Password());
}

// The settings write: texts, the port from the firmware that has it, the switches, the count; the
// password only when set; USB never touches 9104.
TEST_F(ExportClientsTransferTest, WriteOrderAndValues) {
  struct Case {
    const char* name;
    double firmware;
    std::string password;
    // With 1 the write sends MaxFiles, here 50, as 9008; with 0 it sends 0 in its place, though
    // MaxFiles is still 50.
    std::int32_t format;
    // Each text is a clear at Step 0 followed by its list: "srv" gives n=3, and the empty login
    // gives the clear alone. An empty password differs from an empty login: 9006 is not touched,
    // not even cleared.
    std::vector<std::string> want;
  } const cases[] = {
      {"with port and password", kWithPort, "pw", 1,
       {"WriteParam 0 0 0 9004 0 0", "WriteParamList n=3", "WriteParam 0 0 0 9005 0 0", "WriteParam 0 0 0 9006 0 0",
        "WriteParamList n=2", "WriteParam 0 0 0 9007 0 0", "WriteParamList n=1", "WriteParam 0 0 0 9009 0 2121",
        "WriteParam 0 0 0 9003 0 1", "WriteParam 0 0 1 9003 0 0", "WriteParam 0 0 2 9003 0 1",
        "WriteParam 0 0 3 9003 0 1", "WriteParam 0 0 0 9008 0 50"}},
      {"before the port, no password, date-and-time names", kBeforePort, "", 0,
       {"WriteParam 0 0 0 9004 0 0", "WriteParamList n=3", "WriteParam 0 0 0 9005 0 0", "WriteParam 0 0 0 9007 0 0",
        "WriteParamList n=1", "WriteParam 0 0 0 9003 0 1", "WriteParam 0 0 1 9003 0 0", "WriteParam 0 0 2 9003 0 1",
        "WriteParam 0 0 3 9003 0 1", "WriteParam 0 0 0 9008 0 0"}},
  };
  for (const Case& c : cases) {
    resetFake();
    root_->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    ftp_->FTPServer("srv");
    ftp_->LoginName("");
    ftp_->Password(c.password);
    ftp_->ServerDir("d");
    ftp_->FTPEnabled(true);
    ftp_->SendChromFile(false);
    ftp_->SendResultsFile(true);
    ftp_->SendLogFile(true);
    ftp_->FileNameFormat(c.format);
    ftp_->MaxFiles(50);
    ftp_->TCPPort(2121);
    EXPECT_EQ(0, FTPClient::WriteFTPClient()) << c.name;
    EXPECT_EQ(c.want, calls()) << c.name;
  }

  resetFake();
  usb_->Password("never-sent");
  usb_->ServerDir("ab");
  usb_->USBEnabled(false);
  // The only switch that is on, so a 1 at any Step but 1 would reveal a mixed-up order.
  usb_->SendChromFile(true);
  usb_->SendResultsFile(false);
  usb_->SendLogFile(false);
  usb_->FileNameFormat(1);
  usb_->MaxFiles(3);
  EXPECT_EQ(0, USBClient::WriteUSBClient());
  EXPECT_EQ((std::vector<std::string>{"WriteParam 0 0 0 9105 0 0", "WriteParamList n=2", "WriteParam 0 0 0 9103 0 0",
                                      "WriteParam 0 0 1 9103 0 1", "WriteParam 0 0 2 9103 0 0",
                                      "WriteParam 0 0 3 9103 0 0", "WriteParam 0 0 0 9106 0 3"}),
            calls());
}

// Every read and write stops at its first failure and returns it; a failed text read keeps the
// property's previous text.
TEST_F(ExportClientsTransferTest, StopAtTheFirstFailure) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::int32_t status;
    std::string server, login, dir;
    // Calls made up to and including the failing one. The server takes one list, the 15-character
    // login two, the folder one, the port one call, then come four switches and the count. Switch
    // 2 is therefore call 4 + 1 + 3 = 8, and the count is call 10.
    std::size_t calls;
  } const cases[] = {
      {"server list fails", [&] { fake_.SetResult("ReadParamList", 1014); }, 1014, "old-server", "old-login", "old-dir", 1},
      {"server item fails", [&] { setValue(9004, 2, 'b', 99); }, 28, "old-server", "old-login", "old-dir", 1},
      {"login item fails", [&] { setValue(9005, 12, 'x', 99); }, 28, "srv", "old-login", "old-dir", 3},
      {"folder item fails", [&] { setValue(9007, 1, 'x', 99); }, 28, "srv", "login-name-long", "old-dir", 4},
      {"switch 2 fails", [&] { setValue(9003, 2, 1, 5); }, 5, "srv", "login-name-long", "d", 8},
      {"count fails", [&] { setValue(9008, 0, 1, 5); }, 5, "srv", "login-name-long", "d", 10},
  };
  for (const Case& c : cases) {
    resetFake();
    ftp_->FTPServer("old-server");
    ftp_->LoginName("old-login");
    ftp_->ServerDir("old-dir");
    ftp_->SendResultsFile(false);
    ftp_->MaxFiles(50);
    setText(9004, "srv");
    setText(9005, "login-name-long");
    setText(9007, "d");
    setValue(9009, 0, 21);
    for (int s = 0; s < 4; ++s) setValue(9003, static_cast<std::uint32_t>(s), 1);
    setValue(9008, 0, 9);
    // Must come after the good values above, because it overwrites one of them; the other way
    // round the good value would replace the failure.
    c.fail();
    EXPECT_EQ(c.status, FTPClient::ReadFTPClient()) << c.name;
    EXPECT_EQ(c.server, ftp_->FTPServer()) << c.name;
    EXPECT_EQ(c.login, ftp_->LoginName()) << c.name;
    EXPECT_EQ(c.dir, ftp_->ServerDir()) << c.name;
    EXPECT_EQ(c.calls, calls().size()) << c.name;
    // The count is the last value read, so it keeps its old 50 in every case, also when its own
    // read fails.
    EXPECT_EQ(50, ftp_->MaxFiles()) << c.name;
    EXPECT_FALSE(log_->messages.empty()) << c.name << ": the failure is reported";
  }

  // The USB folder likewise: unchanged, nothing more read.
  resetFake();
  usb_->ServerDir("old-usb");
  usb_->SendChromFile(true);
  setText(9105, "new");
  // Step 1 arrives intact, yet the folder must not become "n": a text is stored only when it has
  // been read completely.
  setValue(9105, 2, 'e', 99);
  EXPECT_EQ(28, USBClient::ReadUSBClient());
  EXPECT_EQ("old-usb", usb_->ServerDir());
  // The switches were not set in the fake and would read as off, so a value still on shows they
  // were not reached.
  EXPECT_TRUE(usb_->SendChromFile());
  EXPECT_EQ(1u, calls().size());

  // Writes: a refused single value ends the write.
  struct WriteCase {
    const char* name;
    std::uint32_t parm;
    // Three one-character texts take a clear and a list each, six calls in all. The port is then
    // call 7, the first switch call 8 and the count call 12.
    std::size_t calls;
  } const writes[] = {{"port refused", 9009, 7}, {"switch refused", 9003, 8}, {"count refused", 9008, 12}};
  for (const WriteCase& w : writes) {
    resetFake();
    ftp_->FTPServer("s");
    ftp_->LoginName("l");
    // An empty password leaves out the two calls for 9006, which the counts above depend on.
    ftp_->Password("");
    ftp_->ServerDir("d");
    ftp_->FileNameFormat(1);
    fake_.SetWriteStatus(0, w.parm, 8);
    EXPECT_EQ(8, FTPClient::WriteFTPClient()) << w.name;
    EXPECT_EQ(w.calls, calls().size()) << w.name;
  }
}

// The password never travels back, and no message carries it, also when its write fails.
TEST_F(ExportClientsTransferTest, PasswordNeverInAMessage) {
  resetFake();
  ftp_->Password("Top$ecret");
  fake_.SetWriteStatus(0, 9006, 41);
  EXPECT_EQ(28, FTPClient::WriteFTPClient());
  // Without a report the loop below would have nothing to search and would pass unnoticed.
  ASSERT_FALSE(log_->messages.empty());
  for (const auto& m : log_->messages) {
    EXPECT_EQ(std::string::npos, m.first.find("Top$ecret")) << m.first;
    // Also catches a report that holds only the end of the password.
    EXPECT_EQ(std::string::npos, m.first.find("$ecret")) << m.first;
  }
  // Searches the fake's full log, not the filtered calls(), so the connection call is included.
  for (const std::string& c : fake_.calls()) EXPECT_EQ(std::string::npos, c.find("Top$ecret")) << c;
}

// Trigger, state and result: not connected, the not-connected status and its message with the stored
// parameter number, the out argument unchanged; connected, the command and the reads.
TEST_F(ExportClientsTransferTest, TriggerStateAndResult) {
  struct Kind {
    const char* name;
    std::function<std::int32_t()> trigger;
    std::function<std::int32_t(std::int32_t&)> state, result;
    // The command and the state share a number, 9001 or 9101; what tells them apart is whether it
    // goes out through ExecuteCommand or ReadParam.
    std::int32_t notConnected, command, stateId, resultId;
    const char* triggerText;
    const char* stateText;
    const char* resultText;
  } const kinds[] = {
      {"FTP", FTPClient::ActivateTrigger, FTPClient::GetState, FTPClient::GetResult, 598017, 9001, 9001, 9002,
       "Activate FTP Trigger; Error=", "Upload FTP State; Error=", "Upload FTP Result; Error="},
      {"USB", USBClient::ActivateTrigger, USBClient::GetState, USBClient::GetResult, 602113, 9101, 9101, 9102,
       "Activate USB Trigger; Error=", "Upload USB State; Error=", "Upload USB Result; Error="},
  };
  for (const Kind& k : kinds) {
    resetFake();
    connected(false);
    status_->StoreParmID(4711);
    // Two different odd values, so an output that was overwritten, or written by the wrong
    // function, shows.
    std::int32_t state = -5, result = -6;
    EXPECT_EQ(k.notConnected, k.trigger()) << k.name;
    EXPECT_EQ(k.notConnected, k.state(state)) << k.name;
    EXPECT_EQ(k.notConnected, k.result(result)) << k.name;
    EXPECT_EQ(-5, state);
    EXPECT_EQ(-6, result);
    // For FTP this gives "598017 on paramID=4711": with no call made, the report takes the
    // parameter number that was stored beforehand.
    const std::string tail = std::to_string(k.notConnected) + " on paramID=4711";
    EXPECT_EQ((ExportLog{{k.triggerText + tail, 0}, {k.stateText + tail, 0}, {k.resultText + tail, 0}}), log_->messages)
        << k.name;
    EXPECT_TRUE(calls().empty()) << k.name;

    resetFake();
    connected(true);
    setValue(static_cast<std::uint32_t>(k.stateId), 0, 1);
    setValue(static_cast<std::uint32_t>(k.resultId), 0, 598022);
    EXPECT_EQ(0, k.trigger()) << k.name;
    EXPECT_EQ(0, k.state(state)) << k.name;
    EXPECT_EQ(0, k.result(result)) << k.name;
    EXPECT_EQ(1, state);
    EXPECT_EQ(598022, result);
    EXPECT_EQ((std::vector<std::string>{"ExecuteCommand 0 " + std::to_string(k.command),
                                        "ReadParam 0 0 0 " + std::to_string(k.stateId),
                                        "ReadParam 0 0 0 " + std::to_string(k.resultId)}),
              calls())
        << k.name;
    EXPECT_TRUE(log_->messages.empty()) << k.name;

    // Connected but refused: the status, the message, nothing stored.
    resetFake();
    fake_.SetResult("ExecuteCommand", 33);
    // Value 0 with status 44: had the value been stored despite the status, state would be 0 and
    // not 7.
    setValue(static_cast<std::uint32_t>(k.stateId), 0, 0, 44);
    state = 7;
    EXPECT_EQ(33, k.trigger()) << k.name;
    EXPECT_EQ(44, k.state(state)) << k.name;
    EXPECT_EQ(7, state);
    ASSERT_EQ(2u, log_->messages.size()) << k.name;
    // The command's report quotes the stored number, 0 since resetFake(), while the state's report
    // names the parameter it tried to read.
    EXPECT_EQ(std::string(k.triggerText) + "33 on paramID=0", log_->messages[0].first);
    EXPECT_EQ(std::string(k.stateText) + "44 on paramID=" + std::to_string(k.stateId), log_->messages[1].first);
  }
}

// Written into the fake acting as the analyser's store and read back: every setting but the
// password, which the object keeps as entered.
TEST_F(ExportClientsTransferTest, RoundTripThroughAStore) {
  resetFake();
  setStoreMode_(1);
  std::string longText;
  // Fills the field's 256 characters with codes 32 to 121, starting with a blank and beginning
  // again every 90. Writing it takes 13 lists, the last with 16 items, and reading it back takes
  // 26.
  for (int i = 0; i < 256; ++i) longText += static_cast<char>(' ' + i % 90);
  ftp_->FTPServer(longText);
  ftp_->LoginName(" user 1");
  ftp_->Password("pw");
  ftp_->ServerDir("a/b c/");
  ftp_->FTPEnabled(true);
  ftp_->SendChromFile(true);
  ftp_->SendResultsFile(false);
  ftp_->SendLogFile(true);
  ftp_->FileNameFormat(1);
  ftp_->MaxFiles(77);
  ftp_->TCPPort(2100);
  usb_->ServerDir("/media/usb");
  usb_->USBEnabled(true);
  usb_->FileNameFormat(0);
  usb_->MaxFiles(5);
  ASSERT_EQ(0, FTPClient::WriteFTPClient());
  ASSERT_EQ(0, USBClient::WriteUSBClient());
  // A copy of the whole record, taken before the properties are changed, so the later comparison
  // also covers fields that have no check of their own.
  const std::vector<std::uint8_t> ftpBefore = [&] {
    std::vector<std::uint8_t> b(ftp_->record().data(), ftp_->record().data() + ftp_->record().size());
    return b;
  }();
  // Overwrites settings after the write; without this the checks would pass even if the read
  // stored nothing.
  ftp_->FTPServer("x");
  ftp_->LoginName("y");
  ftp_->ServerDir("z");
  ftp_->FTPEnabled(false);
  ftp_->MaxFiles(1);
  ftp_->TCPPort(1);
  usb_->ServerDir("q");
  usb_->USBEnabled(false);
  ASSERT_EQ(0, FTPClient::ReadFTPClient());
  ASSERT_EQ(0, USBClient::ReadUSBClient());
  EXPECT_EQ(longText, ftp_->FTPServer());
  EXPECT_EQ(ftpBefore, std::vector<std::uint8_t>(ftp_->record().data(), ftp_->record().data() + ftp_->record().size()));
  EXPECT_EQ("/media/usb", usb_->ServerDir());
  EXPECT_TRUE(usb_->USBEnabled());
  EXPECT_EQ(0, usb_->FileNameFormat());
  // MaxFiles was not changed after the write, so this shows that reading a format of 0 leaves the
  // count as it was.
  EXPECT_EQ(5, usb_->MaxFiles());
  EXPECT_TRUE(log_->messages.empty());
}

}  // namespace

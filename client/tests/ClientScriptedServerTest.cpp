// The client library against a scripted server that checks the request bytes and answers late, twice,
// short, with garbage or never.
#include <chrono>
#include <cstring>
#include <string>

#include "ChildProcess.h"
#include "ClientFixture.h"
#include "ClientHrpc.h"
#include "RemoteObject.h"

namespace {

using namespace std::chrono_literals;

// Runs the client library against a Python server process whose behaviour is picked by the
// parameter number or the login name. Each test logs in through the fixture, calls the library,
// and checks the returned status together with whether the caller's output variables were written.
// Several outcomes pair an error status with valid values, so the two are checked separately. The
// server must be ready before the base set-up runs, and its error output is searched for faults
// once the base tear-down is over.
class ScriptedServer : public ClientLibraryTest {
 protected:
  void SetUp() override {
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("client/tests/isrv_server.py"), std::to_string(ports_.port(6120))});
    ASSERT_TRUE(server_->waitForOutput("ready", 20s)) << server_->err();
    ClientLibraryTest::SetUp();
  }
  void TearDown() override {
    ClientLibraryTest::TearDown();
    // Read last, so that faults the server reports while the base class tears down are likely to
    // be caught too.
    EXPECT_EQ(server_->err().find("FAULT"), std::string::npos) << server_->err();
  }
  std::unique_ptr<testsupport::ChildProcess> server_;
};

// Values that no table row returns, so an output that still holds them was not written.
constexpr double kUntouchedReal = -123.0;
constexpr long kUntouchedInt = -321;

// `filled` is separate from `status`: parameter 901 returns a sequence error and still delivers
// 1.5 and 1. Where it is false, `real` and `integer` are ignored.
struct ReadCase {
  const char* what;
  unsigned long parm;
  unsigned long status;
  bool filled;
  double real;
  long integer;
};

const ReadCase kReadCases[] = {
    {"exact bytes, own values", 100, 0, true, 2.5, 3},
    {"late answer skipped, own values", 901, ISRV_SEQUENCE_NUMBER_INVALID, true, 1.5, 1},
    {"higher sequence taken", 902, ISRV_SEQUENCE_NUMBER_INVALID, true, 4.5, 4},
    {"reply shorter than the service's", 903, ISRV_RECV_BYTE_COUNT, false, 0, 0},
    {"refusal", 908, 1003, false, 0, 0},
    {"garbage", 905, ERR_HRPC_SYNC, false, 0, 0},
    {"length beyond the frame limit", 906, ERR_HRPC_MESSAGE_TOO_LARGE, false, 0, 0},
    {"truncated frame, then closed", 907, ERR_HRPC_NOTHING_READ, false, 0, 0},
    {"never answered", 904, ERR_HRPC_TIMEOUT, false, 0, 0},
};

TEST_F(ScriptedServer, ReadParamAnswersTableOtherHandleUnaffected) {
  const unsigned long bystander = login(1, "bystander", "");
  ASSERT_NE(bystander, 0u);
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    // A fresh login per row keeps leftovers of one bad answer out of the next. With five slots and
    // one held by the bystander, the fifth row could not log in unless BreakConnection freed the
    // slot each time.
    const unsigned long h = login(1, "tester", "secret");
    ASSERT_NE(h, 0u);
    double real = kUntouchedReal;
    long integer = kUntouchedInt;
    EXPECT_EQ(ReadParam(h, 1, 2, 0, c.parm, &real, &integer), c.status);
    EXPECT_EQ(real, c.filled ? c.real : kUntouchedReal);
    EXPECT_EQ(integer, c.filled ? c.integer : kUntouchedInt);
    EXPECT_EQ(BreakConnection(h), 0u);
    forget(h);
    double r = 0;
    long i = 0;
    // The bystander's connection has to keep working after every kind of failure on the other
    // handle.
    EXPECT_EQ(ReadParam(bystander, 1, 2, 0, 100, &r, &i), 0u);
    EXPECT_EQ(r, 2.5);
  }
}

TEST_F(ScriptedServer, AnswerSentTwiceIsSkippedOnTheNextCall) {
  const unsigned long h = login(1, "tester", "secret");
  double real = 0;
  long integer = 0;
  EXPECT_EQ(ReadParam(h, 1, 2, 0, 909, &real, &integer), 0u);
  EXPECT_EQ(real, 7.5);
  // The second copy of the 909 answer is still waiting on the connection. This call skips it and
  // returns its own 2.5, but reports the skip as a sequence error; the call after that is clean.
  EXPECT_EQ(ReadParam(h, 1, 2, 0, 100, &real, &integer), ISRV_SEQUENCE_NUMBER_INVALID);
  EXPECT_EQ(real, 2.5);
  EXPECT_EQ(ReadParam(h, 1, 2, 0, 100, &real, &integer), 0u);
}

TEST_F(ScriptedServer, LoginBlockAndEthernetTextTerminatedInItsField) {
  const unsigned long h = login(1, "tester", "secret");
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(server_->waitForOutput("login class=1 name=tester credential=secret", 5s)) << server_->out();
  char address[32];
  // Filling the buffer first exposes a missing terminator: the 19 characters expected below would
  // be followed by x's.
  std::memset(address, 'x', sizeof address);
  EXPECT_EQ(ClientEthernetAddress(h, address), 0u);
  EXPECT_STREQ(address, "00.11.22.33.44.55AB");
  EXPECT_EQ(ClientEthernetAddress(h + 1, address), ISRV_CLIENT_INVALID_HANDLE);
}

TEST_F(ScriptedServer, ReadObjectUnknownTypeAndLengthsBeyondTheBytes) {
  const unsigned long h = login(1, "tester", "");
  // Only compared, never dereferenced. It shows that the pointer is left alone both on status 0
  // and on the byte count error.
  RemoteObject* const sentinel = reinterpret_cast<RemoteObject*>(0x1);
  RemoteObject* object = sentinel;
  EXPECT_EQ(ReadObject(h, 3, object), 0u);
  EXPECT_EQ(object, sentinel);
  EXPECT_EQ(ReadObject(h, 98, object), ISRV_RECV_BYTE_COUNT);
  EXPECT_EQ(object, sentinel);
}

// Method differs from Channel in every item (channel 3 has method 31), so exchanged fields are
// noticeable. The -1 and 77 mark items that no reply has filled.
std::vector<ParamList> list(unsigned long n, unsigned long firstParm) {
  std::vector<ParamList> l(n);
  for (unsigned long i = 0; i < n; ++i) {
    l[i] = ParamList{};
    l[i].Channel = static_cast<std::uint32_t>(i % 5);
    l[i].Method = 10 * l[i].Channel + 1;  // the server checks that Method travels first
    l[i].ParmID = static_cast<std::uint32_t>(firstParm + i);
    l[i].realvalue = -1;
    l[i].ServiceStatus = 77;
  }
  return l;
}

TEST_F(ScriptedServer, ListsSwapChannelAndMethodAndRefuseBadReplies) {
  const unsigned long h = login(1, "tester", "");
  std::vector<ParamList> l = list(199, 10);
  EXPECT_EQ(ReadParamList(h, l.data(), 199), 0u);
  for (unsigned long i = 0; i < 199; ++i) {
    // Item 5 asks for parameter 15 and expects 15.5 and 15. Halves are exact in a double, so plain
    // equality works.
    EXPECT_EQ(l[i].realvalue, 10 + i + 0.5);
    EXPECT_EQ(l[i].intvalue, static_cast<std::int32_t>(10 + i));
    EXPECT_EQ(l[i].ServiceStatus, 0u);
  }
  std::vector<ParamList> w = list(3, 10);
  EXPECT_EQ(WriteParamList(h, w.data(), 3), 0u);
  EXPECT_EQ(w[2].ServiceStatus, 0u);
  // An empty list succeeds even with a null pointer.
  EXPECT_EQ(ReadParamList(h, nullptr, 0), 0u);

  // A reply that is too short must not be copied in part: the first item keeps its -1 and 77.
  std::vector<ParamList> shortReply = list(3, 950);
  EXPECT_EQ(ReadParamList(h, shortReply.data(), 3), ISRV_RECV_BYTE_COUNT);
  EXPECT_EQ(shortReply[0].realvalue, -1);
  EXPECT_EQ(shortReply[0].ServiceStatus, 77u);
}

TEST_F(ScriptedServer, TwoHundredItemsRefusedWithoutAFrame) {
  const unsigned long h = login(1, "silent", "");  // would never answer: a frame sent would time out
  // One more than the 199 items that pass in the test above.
  std::vector<ParamList> l = list(200, 10);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadParamList(h, l.data(), 200), ISRV_CLIENT_LIST_TOO_LONG);
  EXPECT_EQ(WriteParamList(h, l.data(), 200), ISRV_CLIENT_LIST_TOO_LONG);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(l[0].ServiceStatus, 77u);
}

TEST_F(ScriptedServer, BreakToASilentServerFreesTheSlot) {
  const unsigned long h = login(1, "silent", "");
  ASSERT_NE(h, 0u);
  // The break reports success although the server stays silent, and the slot is released all the
  // same.
  EXPECT_EQ(BreakConnection(h), 0u);
  forget(h);
  double r = 0;
  long i = 0;
  EXPECT_EQ(ReadParam(h, 1, 2, 0, 100, &r, &i), ISRV_CLIENT_INVALID_HANDLE);
  EXPECT_EQ(HRPCClientSessionsInUse(), 0);
}

TEST_F(ScriptedServer, SlotsSixthLoginRefusedRefusedLoginLeavesNoSlotBusy) {
  unsigned long status = 0;
  // The server's refusal, status 5, must give its slot back, or the five logins that follow could
  // not all succeed.
  EXPECT_EQ(login(0, "refused", "", &status), 0u);
  EXPECT_EQ(status, 5u);
  unsigned long h[5];
  for (unsigned long& x : h) {
    x = login(1, "tester", "");
    ASSERT_NE(x, 0u);
  }
  EXPECT_EQ(login(1, "tester", "", &status), 0u);
  EXPECT_EQ(status, ISRV_NO_MORE_CONNECTIONS);
  double r = 0;
  long i = 0;
  for (unsigned long x : h) EXPECT_EQ(ReadParam(x, 1, 2, 0, 100, &r, &i), 0u);
  // A broken handle is invalid until a login takes the same slot again.
  EXPECT_EQ(BreakConnection(h[2]), 0u);
  forget(h[2]);
  EXPECT_EQ(ReadParam(h[2], 1, 2, 0, 100, &r, &i), ISRV_CLIENT_INVALID_HANDLE);
  EXPECT_EQ(BreakConnection(h[2]), ISRV_CLIENT_INVALID_HANDLE);
  // The handle's value follows the slot and not the login, so an old copy of a broken handle
  // becomes valid again once the slot is reused.
  EXPECT_EQ(login(1, "tester", ""), h[2]);
  EXPECT_EQ(ReadParam(h[2], 1, 2, 0, 100, &r, &i), 0u);
}

TEST_F(ScriptedServer, OverlongNameOrCredentialRefusedBeforeConnecting) {
  // Both sides of the limit are tried: one character more is refused with no session left in use,
  // while the longest text must reach the server uncut in both fields.
  const std::string longest(INST_CLIENT_TEXT_MAX, 'n');
  const std::string tooLong(INST_CLIENT_TEXT_MAX + 1, 'n');
  unsigned long status = 0;
  EXPECT_EQ(login(1, tooLong.c_str(), "", &status), 0u);
  EXPECT_EQ(status, ISRV_CANNOT_CONNECT);
  EXPECT_EQ(login(1, "tester", tooLong.c_str(), &status), 0u);
  EXPECT_EQ(status, ISRV_CANNOT_CONNECT);
  EXPECT_EQ(HRPCClientSessionsInUse(), 0);
  EXPECT_NE(login(1, longest.c_str(), longest.c_str()), 0u);
  EXPECT_TRUE(server_->waitForOutput("name=" + longest + " credential=" + longest, 5s));
}

}  // namespace

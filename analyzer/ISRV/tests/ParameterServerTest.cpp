// The parameter server in-process, with the generated dictionary and recording owners: pool, the order
// of its checks, limits, rights, modes, the change hook, commands, programs, objects and the data lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ComponentTable.h"
#include "DataLock.h"
#include "NeighbourDoubles.h"
#include "ParameterDictionary.h"
#include "ParameterServer.h"
#include "ParameterServerServices.h"
#include "RemoteObject.h"
#include "ServerOwnersFixture.h"

namespace {

using pstest::Owners;

// Gives the tests a cleared server with the recording owners installed, and static helpers for
// opening connections. Handles are pool numbers counted from 1, so a helper can close connections
// that it did not open itself.
class Server : public ::testing::Test {
 protected:
  // The owners go in last, once the pool, the stored values and earlier registrations are cleared.
  // Tests that register a program, object or limit owner of their own do so on top of these.
  void SetUp() override {
    InitConnectionPool();
    psserver::reset();
    psserver::forgetOwners();
    doubles::reset();
    Owners::install();
  }
  // A test may leave registrations behind, such as an object builder that returns null, so they
  // are dropped here as well as before the next test.
  void TearDown() override {
    psserver::reset();
    psserver::forgetOwners();
  }
  // Uses EXPECT because the ASSERT macros need a function that returns void. After a refusal the
  // failure names the class and the caller goes on with handle 0, which requests answer with
  // PS_INVALID_HANDLE.
  static unsigned long open(unsigned long cls) {
    unsigned long h = 0;
    EXPECT_EQ(EstablishConnection(cls, const_cast<char*>("t"), const_cast<char*>(""), &h), 0u) << cls;
    return h;
  }
  // One connection of each class; only one controlling class may be open at a time.
  static unsigned long as(unsigned long cls) {
    // Closes whatever is open without tracking handles. The statuses are ignored, since an entry
    // that is not in use answers PS_NOT_CONNECTED. Handles the caller held before this call are
    // dead afterwards.
    for (unsigned long h = 1; h <= PS_POOL_SIZE; ++h) BreakConnection(h);
    return open(cls);
  }
  static void setFullControl(bool on) {
    ASSERT_TRUE(psserver::setStoredValue(0, 0, 0, 80, on ? 1.0 : 0.0, on ? 1 : 0));
  }
};

// Status of one request of a class, with its name for the failure message.
struct Case {
  const char* name;
  unsigned long cls;
  // The address and value are bound when the table is built; the handle comes in later, because
  // the connection is opened only when the case runs.
  std::function<unsigned long(unsigned long handle)> op;
  unsigned long status;
};

// Builds a write for the case tables. The arguments start with the parameter and both value
// fields, and the address follows with channel 1 and step 1 as defaults: write(8004, 0, 5, 1, 0,
// 2) is integer 5 at method 1, channel 0, step 2.
std::function<unsigned long(unsigned long)> write(unsigned long parm, double real, long integer, unsigned long method = 0,
                                                  unsigned long channel = 1, unsigned long step = 1) {
  // Captures by value, since the arguments are gone by the time the returned function is called.
  return [=](unsigned long h) { return WriteParam(h, method, channel, step, parm, real, integer); };
}
// Builds a read whose values are thrown away, as the tables compare only the status. The address
// order is method, channel, step, so read(202, 0, 4) means channel 4.
std::function<unsigned long(unsigned long)> read(unsigned long parm, unsigned long method = 0, unsigned long channel = 1,
                                                 unsigned long step = 1) {
  return [=](unsigned long h) {
    double r = 0;
    long i = 0;
    return ReadParam(h, method, channel, step, parm, &r, &i);
  };
}
// Takes the command number first and the channel second, the reverse of ExecuteCommand, so that
// the channel can default to 1.
std::function<unsigned long(unsigned long)> command(unsigned long id, unsigned long channel = 1) {
  return [=](unsigned long h) { return ExecuteCommand(h, channel, id); };
}

// Runs the cases in order, each on a new connection of its class. Only connections are renewed: a
// value written by one case is still stored for the next, so the order within a table matters.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Needed before every case, because an open controller, developer or service connection would
    // make the next one of these classes fail with PS_CONTROLLER_EXISTS.
    for (unsigned long h = 1; h <= PS_POOL_SIZE; ++h) BreakConnection(h);
    unsigned long h = 0;
    // A failed ASSERT leaves only this function, so the remaining cases are skipped while the
    // calling test carries on.
    ASSERT_EQ(EstablishConnection(c.cls, nullptr, nullptr, &h), 0u);
    EXPECT_EQ(c.op(h), c.status) << c.name;
  }
}

TEST_F(Server, ConnectionPool) {
  // Starts at 99 so that the 0 expected after a refusal must have been written by the server.
  unsigned long h = 99;
  EXPECT_EQ(EstablishConnection(5, nullptr, nullptr, &h), PS_BAD_CLASS);
  EXPECT_EQ(h, 0u);
  const unsigned long controller = open(PS_CLASS_CONTROLLER);
  // The three controlling classes share a single slot: with a controller open, a developer or
  // service connection is refused just like a second controller.
  for (unsigned long cls : {PS_CLASS_CONTROLLER, PS_CLASS_DEVELOPER, PS_CLASS_SERVICE}) {
    EXPECT_EQ(EstablishConnection(cls, nullptr, nullptr, &h), PS_CONTROLLER_EXISTS) << cls;
    EXPECT_EQ(h, 0u);
  }
  // The controller already holds one entry, so counting from 1 adds PS_POOL_SIZE - 1 readers and
  // fills the pool exactly. It also shows that both reader classes may be open many times beside a
  // controller.
  for (int i = 1; i < PS_POOL_SIZE; ++i) open(i % 2 ? PS_CLASS_READER : PS_CLASS_READER_PLUS);
  EXPECT_EQ(psserver::connectionsInUse(), PS_POOL_SIZE);
  // A reader asks here, so that the full pool is the only ground for refusal; a controlling class
  // would also meet the open controller.
  EXPECT_EQ(EstablishConnection(PS_CLASS_READER, nullptr, nullptr, &h), PS_POOL_EXHAUSTED);
  EXPECT_EQ(BreakConnection(0), PS_INVALID_HANDLE);
  EXPECT_EQ(BreakConnection(101), PS_INVALID_HANDLE);
  EXPECT_EQ(BreakConnection(controller), 0u);
  // A handle within the pool's range whose entry is free answers PS_NOT_CONNECTED, unlike 0 and
  // 101, which are no pool entries at all.
  EXPECT_EQ(BreakConnection(controller), PS_NOT_CONNECTED);
  // In a full pool the entry just released is the only free one, so the new connection must get
  // the same number. That a service connection is accepted shows that the break also released the
  // controlling slot.
  EXPECT_EQ(open(PS_CLASS_SERVICE), controller);
  double r;
  long i;
  // 0 and 101 lie just outside the handles on either side, and 0xFFFFFFFF would become -1 if it
  // were cut to a signed 32-bit number. The handle is checked ahead of the otherwise valid
  // request.
  for (unsigned long bad : {0ul, 101ul, 0xFFFFFFFFul}) {
    EXPECT_EQ(ReadParam(bad, 0, 0, 0, 102, &r, &i), PS_INVALID_HANDLE);
    EXPECT_EQ(WriteParam(bad, 0, 1, 0, 202, 100.0, 0), PS_INVALID_HANDLE);
    EXPECT_EQ(ExecuteCommand(bad, 0, 16), PS_INVALID_HANDLE);
  }
  // The handle now belongs to the service connection opened above, which took over the
  // controller's entry.
  BreakConnection(controller);
  EXPECT_EQ(ReadParam(controller, 0, 0, 0, 102, &r, &i), PS_NOT_CONNECTED);
  EXPECT_EQ(ExecuteCommand(controller, 0, 16), PS_NOT_CONNECTED);
}

// One table of class x operation x row -> status, in the order the checks run.
TEST_F(Server, StatusByClassOperationAndRow) {
  // Several cases break two rules at once, and the expected status shows which check comes first:
  // a reader writing 202 on channel 9 gets PS_INVALID_CHANNEL, not the refusal for its class.
  // 0x100000001 cut to 32 bits would be 1, which is a served parameter, so the full number has to
  // be compared. The service case writes 0 to the switch in 80; a 1 there would stay stored and
  // open the later reader-plus cases that expect a refusal.
  const std::vector<Case> cases = {
      // unknown or unserved numbers come before the address and the rights
      {"unserved number", PS_CLASS_CONTROLLER, read(146), PS_UNKNOWN_PARAMETER},
      {"unknown number read by a reader", PS_CLASS_READER, read(4711), PS_UNKNOWN_PARAMETER},
      {"unknown number written by a reader", PS_CLASS_READER, write(4711, 0, 0), PS_UNKNOWN_PARAMETER},
      {"number beyond 32 bits", PS_CLASS_CONTROLLER, read(0x100000001ul), PS_UNKNOWN_PARAMETER},
      // address against the row; fields the row ignores are not checked
      {"channel 0 of a channel row", PS_CLASS_CONTROLLER, read(202, 0, 0), PS_INVALID_CHANNEL},
      {"channel 5 of a channel row", PS_CLASS_CONTROLLER, write(202, 100.0, 0, 0, 5), PS_INVALID_CHANNEL},
      {"channel 4 of a channel row", PS_CLASS_CONTROLLER, read(202, 0, 4), 0},
      {"ignored method and step", PS_CLASS_CONTROLLER, read(202, 77, 1, 9999), 0},
      {"line 0 of the sequence", PS_CLASS_CONTROLLER, read(22, 0, 0, 0), PS_INVALID_STEP},
      {"line 116 of the sequence", PS_CLASS_CONTROLLER, write(22, 0, 2, 0, 0, 116), PS_INVALID_STEP},
      {"item 4 of the conversion table", PS_CLASS_CONTROLLER, read(8004, 4, 0, 0), PS_INVALID_METHOD},
      // the PC appends a line by its corrected address: holding register 1 is 40001, 65535 is 105535
      {"a holding register's corrected address", PS_CLASS_CONTROLLER, write(8004, 0, 0, 0, 0, 40001), 0},
      {"the widest corrected address", PS_CLASS_CONTROLLER, write(8004, 0, 0, 0, 0, 105535), 0},
      {"beyond the widest corrected address", PS_CLASS_CONTROLLER, write(8004, 0, 0, 0, 0, 105536), PS_INVALID_STEP},
      {"address refused before the rights", PS_CLASS_READER, write(202, 100.0, 0, 0, 9), PS_INVALID_CHANNEL},
      // clearance
      {"reader reads", PS_CLASS_READER, read(102), 0},
      {"reader writes", PS_CLASS_READER, write(202, 100.0, 0), PS_WRITE_BY_READER},
      {"reader writes a status row", PS_CLASS_READER, write(102, 0, 1), PS_WRITE_BY_READER},
      {"reader plus outside its set", PS_CLASS_READER_PLUS, write(202, 100.0, 0), PS_REFUSED_TO_READER_PLUS},
      {"reader plus in its set", PS_CLASS_READER_PLUS, write(39, 0, 3), 0},
      {"developer writes the reader-plus switch", PS_CLASS_DEVELOPER, write(80, 1.0, 1), PS_WRITE_BY_READER},
      {"service writes the reader-plus switch", PS_CLASS_SERVICE, write(80, 0.0, 0), 0},
      {"developer writes a conversion row", PS_CLASS_DEVELOPER, write(8004, 0, 5, 1, 0, 2), PS_WRITE_BY_READER},
      {"controller writes a conversion row", PS_CLASS_CONTROLLER, write(8004, 0, 5, 1, 0, 2), 0},
      // writable and mode
      {"controller writes a status row", PS_CLASS_CONTROLLER, write(102, 0, 1), PS_NOT_WRITABLE},
      {"rights refused before read-only", PS_CLASS_READER_PLUS, write(102, 0, 1), PS_REFUSED_TO_READER_PLUS},
      // limits on the field the row's kind uses
      {"real above", PS_CLASS_CONTROLLER, write(202, 180.5, 0), PS_ABOVE_UPPER_LIMIT},
      {"real below", PS_CLASS_SERVICE, write(202, 29.9, 0), PS_BELOW_LOWER_LIMIT},
      {"integer row ignores the real", PS_CLASS_CONTROLLER, write(204, 99999.0, 100), 0},
      {"integer row above", PS_CLASS_CONTROLLER, write(204, 100.0, 99999), PS_ABOVE_UPPER_LIMIT},
      {"enumeration above its values", PS_CLASS_CONTROLLER, write(201, 0, 9), PS_ABOVE_UPPER_LIMIT},
      {"control character in a text", PS_CLASS_CONTROLLER, write(9006, 0, 10, 0, 0, 3), PS_BELOW_LOWER_LIMIT},
      {"address refused before the limits", PS_CLASS_CONTROLLER, write(202, 1e9, 0, 0, 0), PS_INVALID_CHANNEL},
      // commands
      {"unknown command", PS_CLASS_CONTROLLER, command(4711), PS_UNKNOWN_COMMAND},
      {"listed command without an effect", PS_CLASS_CONTROLLER, command(5), PS_UNKNOWN_COMMAND},
      {"unknown command by a reader", PS_CLASS_READER, command(4711), PS_UNKNOWN_COMMAND},
      {"reader runs a command", PS_CLASS_READER, command(16), PS_WRITE_BY_READER},
      {"command channel 0", PS_CLASS_CONTROLLER, command(6, 0), PS_INVALID_CHANNEL},
      {"command channel 5", PS_CLASS_CONTROLLER, command(6, 5), PS_INVALID_CHANNEL},
      {"battery 0", PS_CLASS_READER_PLUS, command(42, 0), PS_INVALID_CHANNEL},
      {"reader plus outside its commands", PS_CLASS_READER_PLUS, command(14), PS_REFUSED_TO_READER_PLUS},
      {"reader plus field-case update", PS_CLASS_READER_PLUS, command(41), 0},
      {"reader plus battery charging", PS_CLASS_READER_PLUS, command(42, 2), 0},
      {"reader plus asks for service mode", PS_CLASS_READER_PLUS, command(8), PS_WRITE_BY_READER},
      {"controller starts the sequence", PS_CLASS_CONTROLLER, command(16), 0},
  };
  runCases(cases);
}

TEST_F(Server, ModesRefuseWritesWhileTheInstrumentIsBusy) {
  struct ModeCase {
    const char* name;
    // The state the owner double reports as the instrument's while this case runs.
    PsInstrumentState state;
    std::function<unsigned long(unsigned long)> op;
    unsigned long status;
  };
  // The flags go by position: single run, sequence, service mode. Empty braces clear all three,
  // which is the idle state.
  const PsInstrumentState idle{}, running{true, false, false}, sequence{false, true, false};
  // 204 is refused during a run and 22 only during the sequence, while 1003 is refused in both.
  // The value 99999 lies above the limit of 204, yet the answer during a run is PS_NOT_WRITABLE,
  // which puts the mode check before the limit check.
  const std::vector<ModeCase> cases = {
      {"no-run row while idle", idle, write(204, 0, 200), 0},
      {"no-run row during a run", running, write(204, 0, 200), PS_NOT_WRITABLE},
      {"no-sequence row during a run", running, write(22, 0, 2), 0},
      {"no-sequence row during the sequence", sequence, write(22, 0, 2), PS_NOT_WRITABLE},
      {"idle row during the sequence", sequence, write(1003, 0, 0, 0, 0, 1), PS_NOT_WRITABLE},
      {"idle row during a run", running, write(1003, 0, 0, 0, 0, 1), PS_NOT_WRITABLE},
      {"any-mode row during a run", running, write(202, 100.0, 0), 0},
      // An analysis asked for while automation runs would reach run control as one of its own runs.
      {"analyse while idle", idle, write(2301, 0, 1), 0},
      {"analyse during a single run", running, write(2301, 0, 1), 0},
      {"analyse during the sequence", sequence, write(2301, 0, 1), PS_NOT_WRITABLE},
      {"mode refused before the limits", running, write(204, 0, 99999), PS_NOT_WRITABLE},
      {"read during a run", running, read(204), 0},
  };
  // One controller connection serves the whole table, so a change of status comes from the
  // instrument state and not from the rights.
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  for (const ModeCase& c : cases) {
    Owners::instrument = c.state;
    EXPECT_EQ(c.op(h), c.status) << c.name;
  }
  // Injector types are 0, 1 and 16 (a service-mode row): 5 lies within the range but is no member.
  const PsInstrumentState service{false, false, true};
  Owners::instrument = service;
  // A value between the members gets the same status as one above the highest member, so a caller
  // cannot tell the two apart.
  EXPECT_EQ(WriteParam(h, 0, 1, 1, 874, 0, 5), PS_ABOVE_UPPER_LIMIT);
  EXPECT_EQ(WriteParam(h, 0, 1, 1, 874, 0, 16), 0u);
  // A command owner's own refusal in a state it does not allow passes through.
  Owners::instrument = running;
  // The double returns this status for the command, so the test shows that the server hands an
  // owner's answer on unchanged.
  Owners::commandStatus = PS_COMMAND_NOT_ALLOWED;
  EXPECT_EQ(ExecuteCommand(h, 0, 16), PS_COMMAND_NOT_ALLOWED);
}

TEST_F(Server, LimitsAtTheEdges) {
  // Infinity and NaN need a check of their own. NaN compares false with both limits, so a plain
  // test for below or above would let it through. Minus infinity is expected as
  // PS_ABOVE_UPPER_LIMIT, which shows that the refusal of such values does not depend on their
  // sign.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct LimitCase {
    unsigned long parm;
    double real;
    long integer;
    unsigned long status;
  };
  // nextafter gives the closest double outside a limit, so a tolerance in the comparison would
  // show. The non-finite cases for 202 carry the integer 100, which lies within 30 to 180: a
  // server that looked at the integer of a real row would wrongly accept them.
  const std::vector<LimitCase> cases = {
      {202, 30.0, 0, 0},
      {202, 180.0, 0, 0},
      {202, std::nextafter(30.0, 0.0), 0, PS_BELOW_LOWER_LIMIT},
      {202, std::nextafter(180.0, 1000.0), 0, PS_ABOVE_UPPER_LIMIT},
      {202, nan, 100, PS_ABOVE_UPPER_LIMIT},
      {202, inf, 100, PS_ABOVE_UPPER_LIMIT},
      {202, -inf, 100, PS_ABOVE_UPPER_LIMIT},
      {204, nan, 10, 0},  // the integer row takes the integer; its real is not looked at
      {204, 0.0, 10, 0},
      {204, 0.0, 3600, 0},
      {204, 0.0, 9, PS_BELOW_LOWER_LIMIT},
      {204, 0.0, 3601, PS_ABOVE_UPPER_LIMIT},
      {204, 0.0, std::numeric_limits<long>::min(), PS_BELOW_LOWER_LIMIT},
  };
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  for (const LimitCase& c : cases) {
    double before = 0, after = 0;
    long beforeI = 0, afterI = 0;
    // Read again for each case, because accepted writes stay stored. After 180.0 has been written
    // to 202, the refused value just below 30.0 must leave 180.0 in place.
    ASSERT_EQ(ReadParam(h, 0, 2, 0, c.parm, &before, &beforeI), 0u);
    EXPECT_EQ(WriteParam(h, 0, 2, 0, c.parm, c.real, c.integer), c.status) << c.parm << " " << c.real << " " << c.integer;
    ASSERT_EQ(ReadParam(h, 0, 2, 0, c.parm, &after, &afterI), 0u);
    // Both fields are compared after a refusal. A stored NaN would show too, since NaN never
    // equals the value read before.
    if (c.status != 0) {
      EXPECT_EQ(after, before) << "a refused write changed " << c.parm;
      EXPECT_EQ(afterI, beforeI);
    }
  }
}

TEST_F(Server, ReaderPlusSwitchOpensWritesAndCommands) {
  // Relies on the switch being off after the reset in SetUp. The same three requests open the
  // second table, where they succeed.
  const std::vector<Case> off = {
      {"write outside the set", PS_CLASS_READER_PLUS, write(202, 100.0, 0), PS_REFUSED_TO_READER_PLUS},
      {"command outside the set", PS_CLASS_READER_PLUS, command(14), PS_REFUSED_TO_READER_PLUS},
      {"program change", PS_CLASS_READER_PLUS, [](unsigned long h) { return PresetProgram(h, 0, 1, 0); },
       PS_REFUSED_TO_READER_PLUS},
  };
  // The switch does not lift everything: parameter 80 itself, the conversion row 8004 and command
  // 8 stay closed to reader plus. They answer PS_WRITE_BY_READER instead of
  // PS_REFUSED_TO_READER_PLUS.
  const std::vector<Case> on = {
      {"write outside the set", PS_CLASS_READER_PLUS, write(202, 100.0, 0), 0},
      {"command outside the set", PS_CLASS_READER_PLUS, command(14), 0},
      {"program change", PS_CLASS_READER_PLUS, [](unsigned long h) { return PresetProgram(h, 0, 1, 0); }, 0},
      {"the switch itself", PS_CLASS_READER_PLUS, write(80, 0, 0), PS_WRITE_BY_READER},
      {"a conversion row", PS_CLASS_READER_PLUS, write(8004, 0, 1, 0, 0, 0), PS_WRITE_BY_READER},
      {"service mode", PS_CLASS_READER_PLUS, command(8), PS_WRITE_BY_READER},
      {"a reader stays a reader", PS_CLASS_READER, write(202, 100.0, 0), PS_WRITE_BY_READER},
  };
  runCases(off);
  // Only the controller or service class turns it on.
  const unsigned long controller = as(PS_CLASS_CONTROLLER);
  // Sends real 0 and integer 1, so it is the integer that turns the switch on. The value is stored
  // in the server and outlives this connection, which runCases closes before its first case.
  ASSERT_EQ(WriteParam(controller, 0, 0, 0, 80, 0, 1), 0u);
  runCases(on);
}

TEST_F(Server, ReadsFillBothFields) {
  const unsigned long h = open(PS_CLASS_READER);
  double r = 0;
  long i = 0;
  // Real row: the integer toward zero, clamped to 32 bits.
  struct Conversion {
    double stored;
    long integer;
  };
  // -12.7 gives -12, where rounding down would give -13. 1e12 does not fit in 32 bits and stops at
  // 2147483647 instead of wrapping round.
  for (const Conversion& c : std::vector<Conversion>{{12.7, 12}, {-12.7, -12}, {1e12, 2147483647L}, {-1e12, -2147483648L}}) {
    // Puts the value in directly with a stored integer of 0, so the integer read back must have
    // been derived from the real.
    ASSERT_TRUE(psserver::setStoredValue(0, 3, 0, 209, c.stored, 0));
    ASSERT_EQ(ReadParam(h, 0, 3, 0, 209, &r, &i), 0u);
    EXPECT_EQ(r, c.stored);
    EXPECT_EQ(i, c.integer) << c.stored;
  }
  // Integer row: the real is the integer.
  ASSERT_TRUE(psserver::setStoredValue(0, 3, 0, 210, -5.5, 240));
  // The stored real is -5.5, so reading 240.0 shows that an integer row ignores it and derives the
  // real from the integer.
  ASSERT_EQ(ReadParam(h, 0, 3, 0, 210, &r, &i), 0u);
  EXPECT_EQ(i, 240);
  EXPECT_EQ(r, 240.0);
  // Ignored fields are no part of the address: any method and step read the same value.
  ASSERT_EQ(ReadParam(h, 9, 3, 77, 210, &r, &i), 0u);
  EXPECT_EQ(i, 240);
  // An owner that sets both keeps both (archive values).
  Owners::archiveReal = 2.5;
  Owners::archiveInteger = 7;
  // 2.5 and 7 do not follow from each other, so a conversion between the two fields would show up
  // here.
  ASSERT_EQ(ReadParam(h, 0, 1, 3, 12015, &r, &i), 0u);
  EXPECT_EQ(r, 2.5);
  EXPECT_EQ(i, 7);
  // An owner's failure is the status; the outputs are the presets.
  Owners::routeStatus = 1;
  // The variables still hold 2.5 and 7 from the read before, so the -1 in both must come from the
  // failed call.
  EXPECT_EQ(ReadParam(h, 0, 1, 3, 12015, &r, &i), 1u);
  EXPECT_EQ(r, -1.0);
  EXPECT_EQ(i, -1);
  // A key whose owner is not in this build answers 1.
  EXPECT_EQ(ReadParam(h, 0, 0, 0, 8012, &r, &i), PS_FAILURE);
}

TEST_F(Server, PasswordsAreWriteOnly) {
  const unsigned long controller = open(PS_CLASS_CONTROLLER);
  const unsigned long reader = open(PS_CLASS_READER);
  // The characters travel in the integer field as their codes, 'x' as 120 and 'y' as 121, one step
  // per character; here it is step 4.
  ASSERT_EQ(WriteParam(controller, 0, 0, 4, 9006, 0, 'x'), 0u);
  ASSERT_EQ(WriteParam(controller, 0, 0, 4, 9104, 0, 'y'), 0u);
  // A change record carries the old and new values, so one for these rows would reveal the
  // character written.
  EXPECT_TRUE(doubles::callsTo("AddNewGenParamChangeRecToBuffer").empty());
  // Taken by their owner all the same.
  const std::vector<std::string> calls = Owners::calls();
  const std::string h = std::to_string(controller);
  // Searches the list instead of comparing it whole, so other recorded calls and their order do
  // not matter.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "write9006(" + h + ",120)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "write9104(" + h + ",121)"), calls.end());
  for (unsigned long h : {controller, reader}) {
    for (unsigned long parm : {9006ul, 9104ul}) {
      // Starts at 5 so that the zeros must come from the server.
      double r = 5;
      long i = 5;
      // The read succeeds with 0 instead of being refused, and the controller that wrote the
      // character gets no more than a reader does.
      EXPECT_EQ(ReadParam(h, 0, 0, 4, parm, &r, &i), 0u);
      EXPECT_EQ(i, 0) << parm;
      EXPECT_EQ(r, 0.0);
    }
  }
}

TEST_F(Server, ChangeRecordOnlyWhenTheValueChanged) {
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 202, 80.0, 0), 0u);  // the default again
  // The integer equals the default of 180 and the real is ignored for this row, so the 0.0 does
  // not count as a change.
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 204, 0.0, 180), 0u);
  EXPECT_TRUE(doubles::callsTo("AddNewGenParamChangeRecToBuffer").empty());
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 202, 95.5, 0), 0u);
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 204, 33.0, 240), 0u);
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 202, 200.0, 0), PS_ABOVE_UPPER_LIMIT);
  // The record holds the address, then the old real and integer, then the new pair. For 202 the
  // new integer is 95, cut from 95.5. For 204 the new real is 240, taken from the integer and not
  // from the 33.0 that was sent. The refused 200.0 leaves no record.
  EXPECT_EQ(doubles::callsTo("AddNewGenParamChangeRecToBuffer"),
            (std::vector<std::string>{"AddNewGenParamChangeRecToBuffer(0,2,0,202,80,80,95.5,95)",
                                      "AddNewGenParamChangeRecToBuffer(0,2,0,204,180,180,240,240)"}));
}

TEST_F(Server, ConnectionTimeOutActsOnTheWritersConnection) {
  const unsigned long other = open(PS_CLASS_READER);
  const unsigned long writer = open(PS_CLASS_READER_PLUS);
  // With equal handles the checks below could not tell whose connection was changed.
  ASSERT_NE(other, writer);
  // The address of 223 names no connection, so the server has to pass the writer's handle on to
  // the owner.
  ASSERT_EQ(WriteParam(writer, 0, 0, 0, 223, 0, 30), 0u);
  EXPECT_EQ(Owners::calls(), (std::vector<std::string>{"timeout(" + std::to_string(writer) + ",30)"}));
  EXPECT_EQ(WriteParam(other, 0, 0, 0, 223, 0, 30), PS_WRITE_BY_READER);
  EXPECT_EQ(WriteParam(writer, 0, 0, 0, 223, 0, 86401), PS_ABOVE_UPPER_LIMIT);
  // Each reader reads its own; an internal read has no connection to answer for.
  for (const unsigned long h : {other, writer}) {
    double real = 0;
    long integer = 0;
    ASSERT_EQ(ReadParam(h, 0, 0, 0, 223, &real, &integer), 0u);
    // The double answers 100 plus the handle, so handle 2 reads 102. A server that passed on a
    // wrong connection would return the other's number.
    EXPECT_EQ(integer, 100 + static_cast<long>(h));
    EXPECT_EQ(real, 100.0 + static_cast<double>(h));
  }
  long integer = 0;
  // ReadParam_i takes a class in place of a handle, which leaves it no connection whose time-out
  // it could report. The real may be left out as null.
  EXPECT_EQ(ReadParam_i(0, 0, 0, 0, 223, nullptr, &integer), PS_FAILURE);
}

TEST_F(Server, CommandsReachTheirOwner) {
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  ASSERT_EQ(ExecuteCommand(h, 0, 16), 0u);
  ASSERT_EQ(ExecuteCommand(h, 3, 6), 0u);
  // Channel 7 reaches the owner, although command 6 already refuses channel 5: the channel is not
  // held to the same range for this number.
  ASSERT_EQ(ExecuteCommand(h, 7, 8003), 0u);  // a route registered for the number comes first
  // The whole list is compared, so an extra, missing or reordered call fails the test.
  EXPECT_EQ(Owners::calls(),
            (std::vector<std::string>{"instrument(" + std::to_string(h) + ",0,16)",
                                      "instrument(" + std::to_string(h) + ",3,6)", "counters(7)"}));
  Owners::commandStatus = 1;
  EXPECT_EQ(ExecuteCommand(h, 0, 17), 1u);
  // A command whose owner is not in this build is refused, not faked.
  EXPECT_EQ(ExecuteCommand(h, 0, 9001), PS_FAILURE);
}

TEST_F(Server, Objects) {
  const unsigned long h = open(PS_CLASS_READER);
  // Walks the dictionary's own rows, so an object added there is tested without a change here and
  // needs a builder that returns something.
  for (const pd::Object& o : pd::objectRows()) {
    RemoteObject* object = nullptr;
    ASSERT_EQ(ReadObject(h, o.number, object), 0u);
    ASSERT_NE(object, nullptr) << o.number;
    if (o.number == 1) {
      // The last run's table is one of the component tables' kinds.
      EXPECT_NE(dynamic_cast<ComponentTable*>(object), nullptr);
    } else {
      EXPECT_STREQ(object->getType().c_str(), o.name) << o.number;
    }
    // ReadObject hands the object over to the caller, who must delete it.
    delete object;
  }
  for (unsigned long none : {0ul, 8ul, 99ul}) {
    // A marker that is not null and is never dereferenced; it shows that the server itself clears
    // the pointer.
    RemoteObject* object = reinterpret_cast<RemoteObject*>(1);
    // An unknown object number is no error. The status is 0 and only the null pointer tells, so
    // callers must test the pointer as well.
    EXPECT_EQ(ReadObject(h, none, object), 0u);
    EXPECT_EQ(object, nullptr);
  }
  PsRegisterObjectBuilder(2, []() -> RemoteObject* { return nullptr; });
  RemoteObject* object = reinterpret_cast<RemoteObject*>(1);
  // A builder that has nothing to give looks to the client just like an unknown number.
  EXPECT_EQ(ReadObject(h, 2, object), 0u);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(ReadObject(0, 2, object), PS_INVALID_HANDLE);
}

TEST_F(Server, Programs) {
  const unsigned long reader = open(PS_CLASS_READER);
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  unsigned long used = 99, maximum = 0;
  EXPECT_EQ(PresetProgram(reader, 0, 1, 0), PS_WRITE_BY_READER);
  EXPECT_EQ(InsertProgramStep(reader, 0, 1, 0, 1), PS_WRITE_BY_READER);
  EXPECT_EQ(PresetProgram(h, 0, 1, 4), PS_UNKNOWN_PROGRAM);
  // PresetProgram accepts program 3 while reading its info or inserting a step answers
  // PS_UNKNOWN_PROGRAM, so the calls do not share one range.
  EXPECT_EQ(PresetProgram(h, 0, 1, 3), 0u);
  EXPECT_EQ(ReadProgramInfo(h, 0, 1, 3, &used, &maximum), PS_UNKNOWN_PROGRAM);
  EXPECT_EQ(InsertProgramStep(h, 0, 1, 3, 1), PS_UNKNOWN_PROGRAM);
  ASSERT_EQ(PresetProgram(h, 0, 1, 1), 0u);
  // Starts from the preset above, which leaves the program empty: thirty inserts fit and the
  // thirty-first is refused.
  for (unsigned long step = 1; step <= 30; ++step) ASSERT_EQ(InsertProgramStep(h, 0, 1, 1, step), 0u) << step;
  EXPECT_EQ(InsertProgramStep(h, 0, 1, 1, 31), PS_PROGRAM_FULL);
  // Reading the step count is open to a reader, whose own preset and insert were refused above.
  ASSERT_EQ(ReadProgramInfo(reader, 0, 1, 1, &used, &maximum), 0u);
  EXPECT_EQ(used, 30u);
  EXPECT_EQ(maximum, 30u);
  EXPECT_EQ(DeleteProgramStep(h, 0, 1, 1, 5), 0u);
  ASSERT_EQ(ReadProgramInfo(reader, 0, 1, 1, &used, &maximum), 0u);
  EXPECT_EQ(used, 30u);  // delete changes nothing
  // A registered owner counts instead.
  PsRegisterProgramOwner(PsProgramOwner{nullptr,
                                        [](unsigned long, unsigned long, unsigned long, unsigned long* u,
                                           unsigned long* m) -> unsigned long {
                                          *u = 7;
                                          *m = 30;
                                          return 0;
                                        },
                                        nullptr});
  // Nothing was inserted on channel 2, so the 7 can only come from the owner; its other two
  // callbacks are null.
  ASSERT_EQ(ReadProgramInfo(reader, 0, 2, 0, &used, &maximum), 0u);
  EXPECT_EQ(used, 7u);
}

// The preset file gives the server's own program tables their used steps, as given, ahead of an owner.
TEST_F(Server, PresetCountsProgramSteps) {
  const std::string path = ::testing::TempDir() + "ps_preset_programs.json";
  // The temporary stream is destroyed at the end of this statement, which closes the file and
  // writes it out before preset opens it.
  std::ofstream(path) << R"({"programs":[{"channel":2,"program":1,"steps":130},{"channel":1,"program":0,"steps":4}]})";
  std::string error;
  ASSERT_TRUE(psserver::preset(path, error)) << error;
  const unsigned long reader = open(PS_CLASS_READER);
  unsigned long used = 0, maximum = 0;
  ASSERT_EQ(ReadProgramInfo(reader, 0, 2, 1, &used, &maximum), 0u);
  // 130 is more than the 30 steps that inserting allows. A preset count is reported as given and
  // not cut to that maximum.
  EXPECT_EQ(used, 130u);
  ASSERT_EQ(ReadProgramInfo(reader, 0, 1, 0, &used, &maximum), 0u);
  EXPECT_EQ(used, 4u);
  ASSERT_EQ(ReadProgramInfo(reader, 0, 1, 1, &used, &maximum), 0u);
  // Program 1 of channel 1 is not in the file and counts as empty; the same table turns to 7
  // below, once an owner is registered.
  EXPECT_EQ(used, 0u);
  // With an owner registered, the preset tables keep their counts and the others are the owner's.
  PsRegisterProgramOwner(PsProgramOwner{nullptr,
                                        [](unsigned long, unsigned long, unsigned long, unsigned long* u,
                                           unsigned long* m) -> unsigned long {
                                          *u = 7;
                                          *m = 30;
                                          return 0;
                                        },
                                        nullptr});
  ASSERT_EQ(ReadProgramInfo(reader, 0, 2, 1, &used, &maximum), 0u);
  EXPECT_EQ(used, 130u);
  ASSERT_EQ(ReadProgramInfo(reader, 0, 1, 1, &used, &maximum), 0u);
  EXPECT_EQ(used, 7u);
}

TEST_F(Server, ParameterInfo) {
  const unsigned long h = open(PS_CLASS_READER);
  struct InfoCase {
    unsigned long parm, channel, step;
    unsigned long category, dataType;
    double upper, lower, precision;
  };
  // In these rows data type 1 goes with a real value and 0 with an integer, as 202 and 204 show.
  // 1003 has both limits at 0.
  const std::vector<InfoCase> cases = {
      {1, 0, 0, 0, 1, 120.0, 0.0, 0.1},     {202, 1, 0, 2, 1, 180.0, 30.0, 0.1}, {204, 1, 0, 2, 0, 3600, 10, 0},
      {102, 0, 0, 1, 0, 10, 0, 0},          {1003, 0, 1, 10, 0, 0, 0, 0},        {8004, 0, 0, 15, 0, 2147483647.0, -2147483648.0, 0},
  };
  for (const InfoCase& c : cases) {
    // The outputs start at values that none of the rows expects, so one that the server left alone
    // fails its check.
    unsigned long category = 99, type = 99, staticUsed = 99;
    double su = 0, sl = 0, cu = 0, cl = 0, def = 0, sp = -1, cp = -1;
    long units = -1;
    ASSERT_EQ(GetParamInfo(h, 0, c.channel, c.step, c.parm, &category, &type, &staticUsed, &su, &sl, &cu, &cl, &def,
                           &sp, &cp, &units),
              0u)
        << c.parm;
    EXPECT_EQ(category, c.category) << c.parm;
    EXPECT_EQ(type, c.dataType) << c.parm;
    EXPECT_EQ(staticUsed, 1u);
    EXPECT_EQ(su, c.upper) << c.parm;
    EXPECT_EQ(sl, c.lower) << c.parm;
    // These rows report the static limits as their current ones.
    EXPECT_EQ(cu, su);
    EXPECT_EQ(cl, sl);
    EXPECT_EQ(sp, c.precision) << c.parm;
    EXPECT_EQ(units, 0);
  }
  unsigned long category = 0;
  // Outputs the caller does not want may be null. The address is checked for info as well, so
  // channel 0 of a channel row is refused.
  EXPECT_EQ(GetParamInfo(h, 0, 0, 0, 202, &category, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            PS_INVALID_CHANNEL);
  EXPECT_EQ(GetParamInfo(h, 0, 0, 0, 146, &category, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            PS_UNKNOWN_PARAMETER);
}

TEST_F(Server, DataLockHeldAroundTheOwnerAndGivenBackOnEveryPath) {
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  // Makes the doubles check, whenever the server calls them, that the data lock is held, and count
  // the checks and the misses.
  Owners::checkLock = true;
  double r;
  long i;
  ASSERT_EQ(ReadParam(h, 0, 1, 3, 12015, &r, &i), 0u);
  ASSERT_EQ(ExecuteCommand(h, 0, 16), 0u);
  ASSERT_EQ(WriteParam(h, 0, 0, 0, 223, 0, 10), 0u);
  EXPECT_EQ(Owners::lockMissing.load(), 0);
  // The three requests above each reach an owner, so at least three checks must have run; without
  // this a lockMissing of 0 would prove nothing.
  EXPECT_GE(Owners::lockChecks.load(), 3);
  // Refusals at each check and owner failures leave the lock free.
  Owners::routeStatus = 1;
  Owners::commandStatus = 1;
  // These stop at different points: a failing owner, a missing owner, the limits of a stored row
  // and of an owner's row, a bad channel, a failing command, a command without an owner and an
  // unknown program.
  const std::vector<std::function<unsigned long()>> refused = {
      [&] { return ReadParam(h, 0, 1, 3, 12015, &r, &i); },   [&] { return ReadParam(h, 0, 0, 0, 8012, &r, &i); },
      [&] { return WriteParam(h, 0, 1, 0, 202, 1e6, 0); },    [&] { return WriteParam(h, 0, 0, 0, 223, 0, 5); },
      [&] { return WriteParam(h, 0, 9, 0, 202, 100.0, 0); }, [&] { return ExecuteCommand(h, 0, 16); },
      [&] { return ExecuteCommand(h, 0, 9001); },             [&] { return InsertProgramStep(h, 0, 1, 9, 1); },
  };
  for (std::size_t k = 0; k < refused.size(); ++k) {
    EXPECT_NE(refused[k](), 0u) << k;
    // Looked at after each request so that the message names the one that kept the lock. The lock
    // is not recursive, so a request that takes it while it is still held would hang.
    EXPECT_TRUE(Owners::dataLockFree()) << "lock kept after request " << k;
  }
}

// A batch read answers every item as ReadParam answers it alone (stored rows of both kinds, an owner's
// route and its failure, a connection's own value, a password, an unknown number, a bad address, a
// missing owner), every owner under the data lock, which is free again afterwards.
TEST_F(Server, ABatchReadAnswersEachItemAsReadParamDoes) {
  const unsigned long h = open(PS_CLASS_READER);
  ASSERT_TRUE(psserver::setStoredValue(0, 3, 0, 209, -12.7, 0));
  ASSERT_TRUE(psserver::setStoredValue(0, 3, 0, 210, -5.5, 240));
  Owners::archiveReal = 2.5;
  Owners::archiveInteger = 7;
  Owners::checkLock = true;
  // The fields are method, channel, step and parameter. The second item has a method and step that
  // its row ignores, and 209 comes first and last, so a repeated item must be answered both times.
  const std::vector<PsReadItem> items = {
      {0, 3, 0, 209}, {9, 3, 77, 210}, {0, 1, 3, 12015}, {0, 0, 0, 223}, {0, 0, 4, 9006},
      {0, 0, 0, 4711}, {0, 9, 0, 202}, {0, 0, 0, 8012}, {0, 3, 0, 209},
  };
  const std::size_t n = items.size();
  // Reads the items as a batch and then one by one, and compares status, real and integer of each.
  // It is called again after the owner has been set to fail, and returns the batch's statuses for
  // an exact check.
  auto compare = [&](const char* when) {
    std::vector<unsigned long> statuses(n, 99);
    std::vector<double> reals(n, 99);
    std::vector<long> integers(n, 99);
    // The call as a whole succeeds even though some items fail; their refusals appear only in the
    // statuses.
    EXPECT_EQ(ReadParams(h, items.data(), n, statuses.data(), reals.data(), integers.data()), 0u) << when;
    EXPECT_TRUE(Owners::dataLockFree()) << when;
    for (std::size_t k = 0; k < n; ++k) {
      double real = 0;
      long integer = 0;
      const PsReadItem& it = items[k];
      // The values of failed items are compared too, so the batch must leave the same outputs
      // behind as a single read.
      EXPECT_EQ(statuses[k], ReadParam(h, it.method, it.channel, it.step, it.parm, &real, &integer)) << when << " " << k;
      EXPECT_EQ(reals[k], real) << when << " " << k;
      EXPECT_EQ(integers[k], integer) << when << " " << k;
    }
    return statuses;
  };
  const std::vector<unsigned long> ok = compare("owners answer");
  // Agreement alone would also hold if both ways gave the same wrong status, so the expected ones
  // are spelled out here.
  EXPECT_EQ(ok, (std::vector<unsigned long>{0, 0, 0, 0, 0, PS_UNKNOWN_PARAMETER, PS_INVALID_CHANNEL, PS_FAILURE, 0}));
  EXPECT_GE(Owners::lockChecks.load(), 1);
  EXPECT_EQ(Owners::lockMissing.load(), 0);
  Owners::routeStatus = 1;
  // Index 2 is the archive item, 12015. The owner's own status 1 must come through in the batch.
  EXPECT_EQ(compare("the archive owner fails")[2], 1u);
  // A connection that is not there: every item has its status.
  std::vector<unsigned long> statuses(n, 99);
  std::vector<double> reals(n);
  std::vector<long> integers(n);
  // Only one connection is open, so the next handle belongs to a free entry. Here the call itself
  // returns the error, unlike a batch with failing items.
  EXPECT_EQ(ReadParams(h + 1, items.data(), n, statuses.data(), reals.data(), integers.data()), PS_NOT_CONNECTED);
  EXPECT_EQ(statuses, std::vector<unsigned long>(n, PS_NOT_CONNECTED));
}

TEST_F(Server, CurrentLimitsReadUnderTheDataLock) {
  // No dictionary row names a limit source yet; the owner is asked only for such rows.
  PsRegisterLimitOwner("column", [](unsigned long, unsigned long, unsigned long, unsigned long, double* lo,
                                    double* hi) {
    *lo = 1;
    *hi = 2;
    return true;
  });
  const unsigned long h = open(PS_CLASS_READER);
  double cu = 0, cl = 0;
  // The registered owner would answer 1 and 2; getting 180 and 30 shows that it was not asked for
  // this row. Null is accepted for the outputs left out.
  ASSERT_EQ(GetParamInfo(h, 0, 1, 0, 202, nullptr, nullptr, nullptr, nullptr, nullptr, &cu, &cl, nullptr, nullptr,
                         nullptr, nullptr),
            0u);
  EXPECT_EQ(cu, 180.0);
  EXPECT_EQ(cl, 30.0);
}

TEST_F(Server, InternalReadAssumesTheCallerHoldsTheLock) {
  ASSERT_TRUE(psserver::setStoredValue(0, 2, 0, 202, 123.5, 0));
  double r = 0;
  long i = 0;
  TakeDataLock();  // as the model thread does; the lock is not recursive
  // The status is kept and checked after the lock has been given back, so only the read itself
  // runs while it is held.
  const unsigned long st = ReadParam_i(PS_CLASS_DEVELOPER, 0, 2, 0, 202, &r, &i);
  GiveDataLock();
  EXPECT_EQ(st, 0u);
  EXPECT_EQ(r, 123.5);
  EXPECT_EQ(ReadParam_i(PS_CLASS_DEVELOPER, 0, 2, 0, 4711, &r, &i), PS_UNKNOWN_PARAMETER);
  // The variables held 123.5 and its integer from the read before, so a failed internal read sets
  // the presets as ReadParam does.
  EXPECT_EQ(r, -1.0);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(ReadParam_i(PS_CLASS_DEVELOPER, 0, 0, 0, 202, &r, &i), PS_INVALID_CHANNEL);
}

TEST_F(Server, SoftwareVersionOffersEveryClientFeature) {
  // The PC's newest feature gate is build 31200 of 4.03.
  EXPECT_GE(GetSoftwareVersion(), 4.03 + 31200 / 1e7 - 1e-12);
  // Even a five-digit build of 99999 gives only 4.0399999, so staying below 4.04 keeps the version
  // within 4.03.
  EXPECT_LT(GetSoftwareVersion(), 4.04);
}

TEST_F(Server, ManyClientsMixingRequestsNeitherDeadlockNorMixUpValues) {
  constexpr int kClients = 110;  // more than the pool: some wait for a free entry
  // The threads only count here; the totals are checked once they have all been joined.
  std::atomic<int> wrong{0}, done{0};
  std::vector<std::thread> threads;
  // Lets one controlling client through at a time. Without it a second one would get
  // PS_CONTROLLER_EXISTS, which counts as wrong below.
  std::mutex controllerSlot;
  for (int c = 0; c < kClients; ++c) {
    // The client number is captured by value because the loop goes on changing it. The rest is
    // captured by reference and lives until the threads are joined.
    threads.emplace_back([&, c] {
      const unsigned long channel = 1 + c % 4;
      for (int round = 0; round < 20; ++round) {
        const bool controller = c % 10 == 0;
        // Locked only for every tenth client and held to the end of the round, after the
        // connection is broken. The early continue paths release it too.
        std::unique_lock<std::mutex> slot(controllerSlot, std::defer_lock);
        if (controller) slot.lock();
        unsigned long h = 0;
        unsigned long st = EstablishConnection(controller ? PS_CLASS_CONTROLLER : PS_CLASS_READER, nullptr, nullptr, &h);
        // A full pool is expected with this many clients. The round is given up, not repeated, so
        // the number of finished rounds varies from run to run.
        if (st == PS_POOL_EXHAUSTED) {
          std::this_thread::yield();
          continue;
        }
        if (st != 0) {
          ++wrong;
          continue;
        }
        double r = 0;
        long i = 0;
        // No client writes parameter 102, so it must read 4 in every round.
        if (ReadParam(h, 0, channel, 0, 102, &r, &i) != 0 || i != 4) ++wrong;
        if (controller) {
          // Runs from 30 for client 0 in round 0 to 149 for client 100 in round 19, always within
          // the limits of 202.
          const double v = 30.0 + c + round;
          if (WriteParam(h, 0, channel, 0, 202, v, 0) != 0) ++wrong;
          if (ExecuteCommand(h, 0, 16) != 0) ++wrong;
        } else {
          if (WriteParam(h, 0, channel, 0, 202, 100.0, 0) != PS_WRITE_BY_READER) ++wrong;
          if (ExecuteCommand(h, 0, 16) != PS_WRITE_BY_READER) ++wrong;
        }
        // Clients share four channels, so another controller may have written in between. Only the
        // range can be checked: the default of 80 and the written values all lie between 30 and
        // 180.
        if (ReadParam(h, 0, channel, 0, 202, &r, &i) != 0 || r < 30.0 || r > 180.0) ++wrong;
        if (BreakConnection(h) != 0) ++wrong;
        ++done;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // At most 110 times 20, or 2200, rounds can finish. The lower bound leaves room for those given
  // up on a full pool, yet shows that clients got through more than once on average.
  EXPECT_GT(done.load(), kClients);
  // Every round that opened a connection must have given its entry back.
  EXPECT_EQ(psserver::connectionsInUse(), 0);
  EXPECT_TRUE(Owners::dataLockFree());
}

}  // namespace

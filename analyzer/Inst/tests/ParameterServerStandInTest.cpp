// The stand-in parameter server: statuses from its pool, the connection classes and its table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"

namespace {

// Drives the parameter server's calls through handles and checks status codes, stored values and
// recorded calls. Each test starts from a fresh connection pool, opens connections of the classes
// it needs, and passes their handles to reads, writes, program calls and commands. Because the
// server's state is shared by the whole process, the fixture resets it around each test. Refusals
// are checked beside calls that succeed, so a status can be traced to the class, the number or the
// value that caused it.
class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool, the server's values and the recorded calls are separate state. A call left over
    // from another test would break the checks that compare a whole call list.
    InitConnectionPool();
    psstandin::reset();
    doubles::reset();
  }
  void TearDown() override { psstandin::reset(); }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed open
  // the test goes on with whatever handle the call left, 0 if it wrote none.
  unsigned long open(unsigned long cls) {
    unsigned long h = 0;
    EXPECT_EQ(EstablishConnection(cls, const_cast<char*>("t"), const_cast<char*>(""), &h), 0u) << cls;
    return h;
  }
};

TEST_F(StandIn, ConnectionPool) {
  // Starts at 99 so that the 0 checked below can only come from the refused call, which clears the
  // handle.
  unsigned long h = 99;
  EXPECT_EQ(EstablishConnection(5, nullptr, nullptr, &h), PS_BAD_CLASS);
  EXPECT_EQ(h, 0u);
  const unsigned long controller = open(PS_CLASS_CONTROLLER);
  // One connected controller shuts out a second controller, a developer and a service alike.
  for (unsigned long cls : {PS_CLASS_CONTROLLER, PS_CLASS_DEVELOPER, PS_CLASS_SERVICE}) {
    EXPECT_EQ(EstablishConnection(cls, nullptr, nullptr, &h), PS_CONTROLLER_EXISTS) << cls;
  }
  // Counts from 1 because the controller already holds one place. Odd turns open a reader, even
  // ones a reader plus, and the next open finds the pool full.
  for (int i = 1; i < PS_POOL_SIZE; ++i) open(i % 2 ? PS_CLASS_READER : PS_CLASS_READER_PLUS);
  EXPECT_EQ(EstablishConnection(PS_CLASS_READER, nullptr, nullptr, &h), PS_POOL_EXHAUSTED);
  EXPECT_EQ(BreakConnection(0), PS_INVALID_HANDLE);
  EXPECT_EQ(BreakConnection(101), PS_INVALID_HANDLE);
  EXPECT_EQ(BreakConnection(controller), 0u);
  EXPECT_EQ(BreakConnection(controller), PS_NOT_CONNECTED);
  // The pool was full but for the place just freed, so the new connection gets the same handle. It
  // also shows that breaking the controller lifts the bar on the service class.
  EXPECT_EQ(open(PS_CLASS_SERVICE), controller);
}

// The operation takes the handle as an argument so that one row can run on an open connection, an
// unconnected handle and handle 0.
struct Case {
  const char* name;
  unsigned long cls;
  std::function<unsigned long(unsigned long handle)> op;
  unsigned long status;
};

TEST_F(StandIn, StatusesByClassOperationAndParameter) {
  // Both a real and an integer are passed, and the parameter's type picks the one that counts: 204
  // accepts real 99999.0 with integer 100, but refuses real 100.0 with integer 99999. The inner
  // lambda captures by value because it outlives this call.
  auto write = [](unsigned long parm, double real, long integer) {
    return [=](unsigned long h) { return WriteParam(h, 0, 1, 0, parm, real, integer); };
  };
  auto read = [](unsigned long parm) {
    return [=](unsigned long h) {
      double r;
      long i;
      return ReadParam(h, 0, 0, 0, parm, &r, &i);
    };
  };
  auto command = [](unsigned long id) { return [=](unsigned long h) { return ExecuteCommand(h, 1, id); }; };
  // The limits themselves are allowed: 202 takes 180.0 and refuses 180.5 and 29.9. NaN is refused
  // as above the upper limit, and name characters are range-checked too: 10 is too low, 127 too
  // high, 'a' accepted.
  const std::vector<Case> cases = {
      {"reader reads", PS_CLASS_READER, read(102), 0},
      {"unknown parameter", PS_CLASS_READER, read(4711), PS_UNKNOWN_PARAMETER},
      {"reader writes", PS_CLASS_READER, write(202, 100.0, 0), PS_WRITE_BY_READER},
      {"reader plus writes outside its set", PS_CLASS_READER_PLUS, write(202, 100.0, 0), PS_REFUSED_TO_READER_PLUS},
      {"reader plus writes its set", PS_CLASS_READER_PLUS, write(39, 0, 3), 0},
      {"controller writes a status value", PS_CLASS_CONTROLLER, write(102, 0, 1), PS_NOT_WRITABLE},
      {"above the upper limit", PS_CLASS_CONTROLLER, write(202, 180.5, 0), PS_ABOVE_UPPER_LIMIT},
      {"below the lower limit", PS_CLASS_SERVICE, write(202, 29.9, 0), PS_BELOW_LOWER_LIMIT},
      {"at the limit", PS_CLASS_DEVELOPER, write(202, 180.0, 0), 0},
      {"integer parameter takes the integer value", PS_CLASS_CONTROLLER, write(204, 99999.0, 100), 0},
      {"integer parameter limit", PS_CLASS_CONTROLLER, write(204, 100.0, 99999), PS_ABOVE_UPPER_LIMIT},
      {"unknown parameter written", PS_CLASS_CONTROLLER, write(4711, 0, 0), PS_UNKNOWN_PARAMETER},
      {"reader runs a command", PS_CLASS_READER, command(16), PS_WRITE_BY_READER},
      {"reader plus runs outside its set", PS_CLASS_READER_PLUS, command(14), PS_REFUSED_TO_READER_PLUS},
      {"reader plus runs its set", PS_CLASS_READER_PLUS, command(42), 0},
      {"controller runs a known command", PS_CLASS_CONTROLLER, command(9101), 0},
      {"unknown command", PS_CLASS_CONTROLLER, command(7777), PS_UNKNOWN_COMMAND},
      {"listed command without an effect", PS_CLASS_CONTROLLER, command(2003), PS_UNKNOWN_COMMAND},
      {"developer writes a controller-and-service setting", PS_CLASS_DEVELOPER, write(80, 0, 1), PS_WRITE_BY_READER},
      {"service writes it", PS_CLASS_SERVICE, write(80, 0, 1), 0},
      {"a named number the server does not serve", PS_CLASS_CONTROLLER, write(146, 0, 1), PS_UNKNOWN_PARAMETER},
      {"NaN written to a real", PS_CLASS_CONTROLLER, write(202, std::nan(""), 0), PS_ABOVE_UPPER_LIMIT},
      {"line feed written into the host name", PS_CLASS_CONTROLLER, write(910, 0, 10), PS_BELOW_LOWER_LIMIT},
      {"delete written into the FTP server name", PS_CLASS_CONTROLLER, write(9004, 0, 127), PS_ABOVE_UPPER_LIMIT},
      {"a host name character", PS_CLASS_CONTROLLER, write(910, 0, 'a'), 0},
      {"reader presets a program", PS_CLASS_READER, [](unsigned long h) { return PresetProgram(h, 0, 1, 1); },
       PS_WRITE_BY_READER},
      {"unknown program", PS_CLASS_READER,
       [](unsigned long h) {
         unsigned long u, m;
         return ReadProgramInfo(h, 0, 1, 3, &u, &m);
       },
       PS_UNKNOWN_PROGRAM},
      {"parameter info of an unknown parameter", PS_CLASS_READER,
       [](unsigned long h) {
         return GetParamInfo(h, 0, 0, 0, 4711, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
       },
       PS_UNKNOWN_PARAMETER},
  };
  for (const Case& c : cases) {
    // The loop never breaks its connections, so a later controller row can open only because this
    // reset frees them. It also keeps one row's writes from reaching the next.
    psstandin::reset();
    const unsigned long h = open(c.cls);
    EXPECT_EQ(c.op(h), c.status) << c.name;
    // The handle is judged before the class, number or value: even the unknown parameter rows must
    // answer PS_NOT_CONNECTED here and PS_INVALID_HANDLE for 0.
    EXPECT_EQ(c.op(h + 1), PS_NOT_CONNECTED) << c.name;
    EXPECT_EQ(c.op(0), PS_INVALID_HANDLE) << c.name;
  }
}

TEST_F(StandIn, FullControlFlagOpensTheControllerRightsToReaderPlus) {
  const unsigned long controller = open(PS_CLASS_CONTROLLER);
  const unsigned long plus = open(PS_CLASS_READER_PLUS);
  // The refusal is asserted first, so the success of the same write further down can only be due
  // to parameter 80.
  ASSERT_EQ(WriteParam(plus, 0, 1, 0, 202, 100.0, 0), PS_REFUSED_TO_READER_PLUS);
  ASSERT_EQ(WriteParam(controller, 0, 0, 0, 80, 0, 1), 0u);
  EXPECT_EQ(WriteParam(plus, 0, 1, 0, 202, 100.0, 0), 0u);
  EXPECT_EQ(ExecuteCommand(plus, 0, 14), 0u);
  // The flag widens the class's rights but doesn't make a status value writable; a controller gets
  // the same answer for 102.
  EXPECT_EQ(WriteParam(plus, 0, 1, 0, 102, 0, 1), PS_NOT_WRITABLE);
}

TEST_F(StandIn, ChangesAreRecordedOnlyWhenTheValueChanges) {
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  ASSERT_EQ(WriteParam(h, 0, 1, 0, 202, 100.0, 0), 0u);
  // Only the integer differs from the first write, and 202 is a real, so nothing changes and no
  // second record may appear.
  ASSERT_EQ(WriteParam(h, 0, 1, 0, 202, 100.0, 7), 0u);
  EXPECT_EQ(doubles::callsTo("AddNewGenParamChangeRecToBuffer"),
            (std::vector<std::string>{"AddNewGenParamChangeRecToBuffer(0,1,0,202,80,80,100,100)"}));
  double real = 0;
  long integer = 0;
  ASSERT_EQ(ReadParam(h, 0, 1, 0, 202, &real, &integer), 0u);
  EXPECT_EQ(real, 100.0);
}

TEST_F(StandIn, ProgramsHoldAHundredSteps) {
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  // No call creates the program beforehand; the first insert does. The hundredth step still fits
  // and the next is refused.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(InsertProgramStep(h, 0, 1, 2, 0), 0u);
  EXPECT_EQ(InsertProgramStep(h, 0, 1, 2, 0), PS_PROGRAM_FULL);
  unsigned long used = 0, max = 0;
  EXPECT_EQ(ReadProgramInfo(h, 0, 1, 2, &used, &max), 0u);
  EXPECT_EQ(used, 100u);
  EXPECT_EQ(max, 100u);
  EXPECT_EQ(PresetProgram(h, 0, 1, 2), 0u);
  // Presetting empties the program but keeps it known: the answer is 0 with no steps used, not
  // PS_UNKNOWN_PROGRAM.
  EXPECT_EQ(ReadProgramInfo(h, 0, 1, 2, &used, &max), 0u);
  EXPECT_EQ(used, 0u);
}

TEST_F(StandIn, ForcedStatusesAndCommandLog) {
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  // A forced status is tied to one function and one number, so command 0 below still runs.
  psstandin::forceStatus("ExecuteCommand", 16, PS_COMMAND_NOT_ALLOWED);
  psstandin::forceStatus("ReadParam", 102, PS_FAILURE);
  EXPECT_EQ(ExecuteCommand(h, 0, 16), PS_COMMAND_NOT_ALLOWED);
  EXPECT_EQ(ExecuteCommand(h, 2, 0), 0u);
  double real = 0;
  long integer = 0;
  EXPECT_EQ(ReadParam(h, 0, 0, 0, 102, &real, &integer), PS_FAILURE);
  // The refused command 16 leaves no entry; the log holds only what ran, as channel and command.
  EXPECT_EQ(psstandin::commandLog(), (std::vector<std::string>{"ExecuteCommand(2,0)"}));
}

TEST_F(StandIn, FixtureFileSetsValuesAndObjects) {
  const std::string path = ::testing::TempDir() + "/ps-fixture.json";
  {
    // The entries name no method, channel or step, and the values are then found under 0, 0, 0.
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(R"({"values":[{"parameter":104,"real":98765.5},{"parameter":102,"integer":2}],
                  "objects":{"2":"North site"}})", f);
    std::fclose(f);
  }
  std::string error;
  ASSERT_TRUE(psstandin::loadFixture(path, error)) << error;
  double real = 0;
  long integer = 0;
  ASSERT_TRUE(psstandin::value(0, 0, 0, 104, real, integer));
  EXPECT_EQ(real, 98765.5);
  ASSERT_TRUE(psstandin::value(0, 0, 0, 102, real, integer));
  EXPECT_EQ(integer, 2);
  {
    FILE* f = std::fopen(path.c_str(), "w");
    // An entry without a parameter number makes the load fail, as does a file that isn't there.
    std::fputs(R"({"values":[{"real":1}]})", f);
    std::fclose(f);
  }
  EXPECT_FALSE(psstandin::loadFixture(path, error));
  EXPECT_FALSE(psstandin::loadFixture(path + ".missing", error));
}

// A batch read answers every item as ReadParam answers it alone: stored values, an unknown number, a
// forced status, an owner's route and a connection's own read, in one request.
unsigned long routedRead(unsigned long, unsigned long channel, unsigned long, double* real, long* integer) {
  *real = 10.5 + static_cast<double>(channel);
  *integer = 10;
  // Channel 2 fails although both outputs were filled, which gives the batch a routed item with an
  // error. Channel 1 succeeds with 10.5 + 1 = 11.5.
  return channel == 2 ? PS_FAILURE : 0;
}
// Builds its values from the handle, so the result proves which connection the server passed on.
unsigned long connectionOwnRead(unsigned long handle, double* real, long* integer) {
  *real = static_cast<double>(handle);
  *integer = static_cast<long>(handle) * 2;
  return 0;
}

TEST_F(StandIn, ABatchReadAnswersEachItemAsReadParamDoes) {
  PsRegisterParameterRoute(204, PsParameterRoute{routedRead, nullptr});
  PsRegisterConnectionRead(39, connectionOwnRead);
  const unsigned long h = open(PS_CLASS_CONTROLLER);
  ASSERT_EQ(WriteParam(h, 0, 1, 0, 202, 123.5, 0), 0u);
  psstandin::forceStatus("ReadParam", 102, PS_DATA_LOCK_FAILED);
  // Item 3 and item 4 take the same route, one succeeding and one failing; item 5 uses the
  // connection's own read.
  const std::vector<PsReadItem> items = {
      {0, 1, 0, 202}, {0, 0, 0, 4711}, {0, 0, 0, 102}, {0, 1, 0, 204}, {0, 2, 0, 204}, {0, 0, 0, 39}, {0, 2, 0, 202},
  };
  const std::size_t n = items.size();
  std::vector<unsigned long> statuses(n, 99);
  std::vector<double> reals(n, 99);
  std::vector<long> integers(n, 99);
  // The call itself returns 0 although three of the seven items fail; their errors appear only in
  // the statuses.
  EXPECT_EQ(ReadParams(h, items.data(), n, statuses.data(), reals.data(), integers.data()), 0u);
  for (std::size_t k = 0; k < n; ++k) {
    double real = 0;
    long integer = 0;
    const PsReadItem& it = items[k];
    EXPECT_EQ(statuses[k], ReadParam(h, it.method, it.channel, it.step, it.parm, &real, &integer)) << k;
    // Values are compared only for items that succeeded; the outputs of a failed item aren't part
    // of the check.
    if (statuses[k] != 0) continue;
    EXPECT_EQ(reals[k], real) << k;
    EXPECT_EQ(integers[k], integer) << k;
  }
  // Spelled out because the loop would also pass if batch and single reads were wrong in the same
  // way.
  EXPECT_EQ(statuses, (std::vector<unsigned long>{0, PS_UNKNOWN_PARAMETER, PS_DATA_LOCK_FAILED, 0, PS_FAILURE, 0, 0}));
  EXPECT_EQ(reals[0], 123.5);
  EXPECT_EQ(reals[3], 11.5);
  EXPECT_EQ(integers[5], static_cast<long>(2 * h));
  // A connection that is not there: every item has its status.
  EXPECT_EQ(ReadParams(h + 1, items.data(), n, statuses.data(), reals.data(), integers.data()), PS_NOT_CONNECTED);
  EXPECT_EQ(statuses, std::vector<unsigned long>(n, PS_NOT_CONNECTED));
  // Null entries take the route and the connection read out again, so they don't answer for 204
  // and 39 in later tests.
  PsRegisterParameterRoute(204, PsParameterRoute{nullptr, nullptr});
  PsRegisterConnectionRead(39, nullptr);
}

}  // namespace

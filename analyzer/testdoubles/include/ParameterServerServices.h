#pragma once
// Services of the parameter server: its connection pool, parameter, program, command and object
// operations. Every operation returns a status: 0 success, else one of the values below.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class RemoteObject;

// 4.03 plus the build number / 10^7.
double GetSoftwareVersion();
// The internal parameter read; presets both outputs to -1; 0 for success.
unsigned long ReadParam_i(unsigned long ConnectionClass, unsigned long MethodID, unsigned long Channel,
                          unsigned long StepID, unsigned long ParmID, double* realvalue, long* intvalue);

// Connection classes.
enum PsConnectionClass : unsigned long {
  PS_CLASS_CONTROLLER = 0,
  PS_CLASS_READER = 1,
  PS_CLASS_DEVELOPER = 2,
  PS_CLASS_SERVICE = 3,
  PS_CLASS_READER_PLUS = 4,
};
constexpr int PS_POOL_SIZE = 100;

// Statuses.
constexpr unsigned long PS_FAILURE = 1;
constexpr unsigned long PS_BAD_CLASS = 2;
constexpr unsigned long PS_POOL_EXHAUSTED = 3;
constexpr unsigned long PS_NOT_CONNECTED = 4;
constexpr unsigned long PS_CONTROLLER_EXISTS = 5;
constexpr unsigned long PS_INVALID_HANDLE = 6;
constexpr unsigned long PS_WRITE_BY_READER = 7;
constexpr unsigned long PS_INVALID_CHANNEL = 8;
constexpr unsigned long PS_INVALID_METHOD = 14;
constexpr unsigned long PS_INVALID_STEP = 15;
constexpr unsigned long PS_PROGRAM_FULL = 16;
constexpr unsigned long PS_UNKNOWN_PARAMETER = 17;
constexpr unsigned long PS_ABOVE_UPPER_LIMIT = 18;
constexpr unsigned long PS_BELOW_LOWER_LIMIT = 19;
constexpr unsigned long PS_UNKNOWN_PROGRAM = 20;
constexpr unsigned long PS_UNKNOWN_COMMAND = 21;
constexpr unsigned long PS_COMMAND_NOT_ALLOWED = 22;
constexpr unsigned long PS_DATA_LOCK_FAILED = 29;
constexpr unsigned long PS_REFUSED_TO_READER_PLUS = 30;
constexpr unsigned long PS_NOT_WRITABLE = 31;

void InitConnectionPool();
// Handle 1-100 on success; 0 on failure. Name and credential are not examined.
unsigned long EstablishConnection(unsigned long ConnectionClass, char* ClientName, char* ClientPassword,
                                  unsigned long* handle);
unsigned long BreakConnection(unsigned long handle);
// Who holds a connection, for commands that log their caller: the client name given at login and the
// peer's IPv4 address (host order; 0 for a serial line or an in-process caller). False for a handle
// that is not connected. The dispatcher sets the address after the login.
bool PsConnectionClient(unsigned long handle, char* name, unsigned long size, unsigned long* address);
void PsSetConnectionAddress(unsigned long handle, unsigned long address);

unsigned long ReadParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                        unsigned long ParmID, double* realvalue, long* intvalue);
// Several reads of one connection, each as ReadParam would answer it on its own, taken together: the
// connection is checked once and every value is read under one hold of the data lock, so a request of
// many values (a Modbus register range) costs one lock, not one per value. statuses[k], reals[k] and
// integers[k] are item k's status and values (-1 and -1 where it failed). Returns the connection's
// status (every item then has it too), else 0.
struct PsReadItem {
  unsigned long method, channel, step, parm;
};
unsigned long ReadParams(unsigned long handle, const PsReadItem* items, unsigned long count, unsigned long* statuses,
                         double* reals, long* integers);
unsigned long WriteParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                         unsigned long ParmID, double realvalue, long intvalue);
unsigned long GetParamInfo(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                           unsigned long ParmID, unsigned long* Category, unsigned long* DataType,
                           unsigned long* StaticLimitsAreUsed, double* StaticUpperLimit, double* StaticLowerLimit,
                           double* CurrentUpperLimit, double* CurrentLowerLimit, double* DefaultValue,
                           double* StaticPrecision, double* CurrentPrecision, long* Units);

// Programs: 0 timed events, 1 peak identification, 2 calibration; at most 100 steps each.
unsigned long PresetProgram(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long ProgID);
unsigned long ReadProgramInfo(unsigned long handle, unsigned long MethodID, unsigned long Channel,
                              unsigned long ProgID, unsigned long* usedSteps, unsigned long* maxSteps);
unsigned long InsertProgramStep(unsigned long handle, unsigned long MethodID, unsigned long Channel,
                                unsigned long ProgID, unsigned long StepID);
unsigned long DeleteProgramStep(unsigned long handle, unsigned long MethodID, unsigned long Channel,
                                unsigned long ProgID, unsigned long StepID);

unsigned long ExecuteCommand(unsigned long handle, unsigned long Channel, unsigned long CommandID);
// Objects 1-7; any other number returns 0 without an object. The caller deletes the object.
unsigned long ReadObject(unsigned long handle, unsigned long ObjectID, RemoteObject*& object);

// Parameters and commands whose owners serve them register a route here; a route answers instead of
// the table's stored value (the real server keeps the same routes).
struct PsParameterRoute {
  // Each may be null: that direction then uses the stored value.
  unsigned long (*read)(unsigned long method, unsigned long channel, unsigned long step, double* real, long* integer);
  unsigned long (*write)(unsigned long handle, unsigned long method, unsigned long channel, unsigned long step,
                         double real, long integer);
};
void PsRegisterParameterRoute(unsigned long ParmID, const PsParameterRoute& route);
void PsRegisterCommandRoute(unsigned long CommandID, unsigned long (*run)(unsigned long handle, unsigned long channel));
// Runs another command's route or owner from inside a command that already holds the data lock and
// passed its caller's checks (a command made of others); the route's status, 21 when none serves it.
unsigned long PsRunCommandLocked(unsigned long handle, unsigned long channel, unsigned long CommandID);
// The bounds of a connection's write list. Owners that apply a list's items together (the clock) hold
// them until the list ends; PsEndWriteList answers 0, or the status every held item of the list takes
// instead (nothing of them applied). PsHeldUntilListEnd: whether a number's list items are held.
void PsBeginWriteList(unsigned long handle);
unsigned long PsEndWriteList(unsigned long handle);
bool PsHeldUntilListEnd(unsigned long ParmID);

// Host actions that would cut a request's reply off (a restart of the instrument or of the network,
// a clock change) wait until that reply has left. A dispatcher holds a PsReplyScope while it runs a
// request and sends the reply; actions deferred inside it run, in order, when the scope closes.
// Outside a scope (an in-process caller with no reply to wait for) an action runs at once.
namespace psreply {
inline thread_local std::vector<std::function<void()>>* open = nullptr;
}  // namespace psreply

inline void PsAfterReply(std::function<void()> action) {
  if (psreply::open != nullptr) {
    psreply::open->push_back(std::move(action));
  } else {
    action();
  }
}

class PsReplyScope {
 public:
  PsReplyScope() : outermost_(psreply::open == nullptr) {
    if (outermost_) psreply::open = &pending_;
  }
  ~PsReplyScope() {
    if (!outermost_) return;
    psreply::open = nullptr;
    for (std::function<void()>& action : pending_) action();
  }
  PsReplyScope(const PsReplyScope&) = delete;
  PsReplyScope& operator=(const PsReplyScope&) = delete;

 private:
  bool outermost_;
  std::vector<std::function<void()>> pending_;
};

// Numbers whose value belongs to the reading connection (its own inactivity time-out): the read gets
// the reader's handle. An internal read (ReadParam_i) has no connection and answers 1.
void PsRegisterConnectionRead(unsigned long ParmID,
                              unsigned long (*read)(unsigned long handle, double* real, long* integer));

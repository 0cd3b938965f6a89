/*
 * Acts as the parameter server's owners: install() clears the shared static state and registers
 * the functions below as routes, which the server then calls. The recording functions check
 * arguments against the dictionary, probe the data lock or add a line to the log, then answer with
 * a status that a test sets. Numbers routed to the keys in keptHere go to the server's own stored
 * values instead. Set statuses, archive values and checkLock after install(), because it resets
 * them.
 */
#pragma once
// Recording owners for the parameter server's tests, benchmarks and fuzz target. Every owner checks
// that the server called it only with an address and a value its dictionary row accepts, and counts
// each call that breaks the row in `violations`.
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <utility>

#include "DataLock.h"
#include "ParameterDictionary.h"
#include "ParameterServer.h"
#include "ParameterServerServices.h"

namespace pstest {

struct Owners {
  static inline PsInstrumentState instrument{};
  // Returned by command and counters, while routeStatus is returned by read, write and timeoutOf.
  // Zero is the success value, as in readKept.
  static inline std::atomic<unsigned long> commandStatus{0};
  static inline std::atomic<unsigned long> routeStatus{0};
  static inline double archiveReal = 0.0;
  static inline long archiveInteger = 0;
  static inline bool checkLock = false;
  // While this is false, note() returns before it takes the mutex. install() leaves the flag as it
  // is.
  static inline bool record = true;
  static inline std::atomic<int> lockChecks{0}, lockMissing{0}, violations{0};

  static std::mutex& logLock() {
    static std::mutex m;
    return m;
  }
  // The reference is to the shared log itself, so hold logLock() while using it.
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  static std::vector<std::string> calls() {
    // The copy is made before the lock is released, so a test can go through it while other
    // threads add lines.
    std::lock_guard<std::mutex> lock(logLock());
    return log();
  }
  static void note(const std::string& line) {
    if (!record) return;
    std::lock_guard<std::mutex> lock(logLock());
    log().push_back(line);
  }

  // Whether another thread could take the data lock right now.
  static bool dataLockFree() {
    bool taken = false;
    // The probe needs its own thread because the calling thread may be the one holding the lock.
    // join() ends that thread before `taken` is read, so a plain bool is enough, and a lock that
    // was obtained is given back at once.
    std::thread([&] {
      if (TakeDataLockTimeout(20) == 0) {
        taken = true;
        GiveDataLock();
      }
    }).join();
    return taken;
  }
  // The owner runs under the data lock: another thread cannot take it now.
  static void lockHeld() {
    // Each check starts and joins a thread, so the probe runs only for tests that ask for it.
    if (!checkLock) return;
    ++lockChecks;
    if (dataLockFree()) ++lockMissing;
  }

  static bool inside(const pd::Addressing& a, unsigned long v) {
    // Both bounds belong to the range: with low 1 and high 4, addresses 1 and 4 pass and 5 fails.
    // An ignored address part accepts any number.
    return a.as == pd::Address::Ignored || (static_cast<long long>(v) >= a.low && static_cast<long long>(v) <= a.high);
  }
  static void checkAddress(unsigned long number, unsigned long m, unsigned long c, unsigned long s) {
    const pd::Parameter* row = pd::servedParameter(static_cast<std::uint32_t>(number));
    // The null test comes first so that an unserved number is counted without touching the row.
    // One call adds at most one violation here, however many address parts are wrong.
    if (row == nullptr || !inside(row->method, m) || !inside(row->channel, c) || !inside(row->step, s)) ++violations;
  }
  static void checkValue(unsigned long number, double real, long integer) {
    const pd::Parameter* row = pd::servedParameter(static_cast<std::uint32_t>(number));
    // Only the form the row uses is checked; the other argument is not looked at.
    const double v = row != nullptr && row->isReal() ? real : static_cast<double>(integer);
    // The finite test is needed for NaN, which compares false with both limits and would otherwise
    // pass as in range.
    if (row == nullptr || !std::isfinite(v) || v < row->lower || v > row->upper) ++violations;
  }

  // Sets just the form the row uses, 1.5 for a real and 1 for an integer. The values are set
  // whatever routeStatus says, so a failing read fills them too.
  template <unsigned long N>
  static unsigned long read(unsigned long m, unsigned long c, unsigned long s, double* real, long* integer) {
    checkAddress(N, m, c, s);
    lockHeld();
    if (N == 12015) {  // an archive value sets both forms
      *real = archiveReal;
      *integer = archiveInteger;
    } else if (pd::servedParameter(N)->isReal()) {
      *real = 1.5;
    } else {
      *integer = 1;
    }
    return routeStatus.load();
  }
  template <unsigned long N>
  static unsigned long write(unsigned long handle, unsigned long m, unsigned long c, unsigned long s, double real,
                             long integer) {
    checkAddress(N, m, c, s);
    checkValue(N, real, integer);
    lockHeld();
    // The line holds the handle and the integer form, not the address or the real value: write<39>
    // from handle 2 with integer 5 gives "write39(2,5)", and write<223> gives "timeout(2,5)".
    note((N == 223 ? std::string("timeout(") : "write" + std::to_string(N) + "(") + std::to_string(handle) + "," +
         std::to_string(integer) + ")");
    return routeStatus.load();
  }
  static unsigned long command(unsigned long handle, unsigned long channel, unsigned long number) {
    const pd::Command* row = pd::findCommand(static_cast<std::uint32_t>(number));
    // A violation is only counted: the command is still noted and answered with commandStatus, so
    // a test has to look at `violations` itself.
    if (row == nullptr || !inside(row->channel, channel)) ++violations;
    lockHeld();
    note("instrument(" + std::to_string(handle) + "," + std::to_string(channel) + "," + std::to_string(number) + ")");
    return commandStatus.load();
  }
  static unsigned long counters(unsigned long, unsigned long channel) {
    lockHeld();
    note("counters(" + std::to_string(channel) + ")");
    return commandStatus.load();
  }
  // The reading connection's own time-out: 100 + its handle.
  static unsigned long timeoutOf(unsigned long handle, double*, long* integer) {
    lockHeld();
    *integer = 100 + static_cast<long>(handle);
    return routeStatus.load();
  }
  static PsInstrumentState state() { return instrument; }

  static bool keptHere(const char* key) {
    // A row may have no route, and building a std::string from a null pointer is undefined, so
    // null is tested first.
    return key != nullptr && (std::string(key) == "instrument" || std::string(key) == "TCD" || std::string(key) == "PM");
  }
  // Turns the bool of storedValue into a status, 0 for true and PS_FAILURE for false. It neither
  // counts violations nor probes the lock.
  template <unsigned long N>
  static unsigned long readKept(unsigned long method, unsigned long channel, unsigned long step, double* real,
                                long* integer) {
    return psserver::storedValue(method, channel, step, N, *real, *integer) ? 0 : PS_FAILURE;
  }
  template <unsigned long N>
  static unsigned long writeKept(unsigned long, unsigned long method, unsigned long channel, unsigned long step,
                                 double real, long integer) {
    return psserver::setStoredValue(method, channel, step, N, real, integer) ? 0 : PS_FAILURE;
  }
  // Size of the table in keptRoute and the exclusive upper limit for its index.
  static constexpr std::size_t kKeptBelow = 880;
  template <std::size_t... I>
  static PsParameterRoute keptRoute(std::size_t n, bool reads, bool writes, std::index_sequence<I...>) {
    // The parameter number is a template argument, but install() knows it only at run time. The
    // table therefore instantiates one pair for each number, and entry n serves parameter n; n
    // must be smaller than the length of the index sequence.
    static const PsParameterRoute all[] = {PsParameterRoute{readKept<I>, writeKept<I>}...};
    // A direction that is not kept here gets a null function instead of the table's entry.
    return PsParameterRoute{reads ? all[n].read : nullptr, writes ? all[n].write : nullptr};
  }
  // Registers the owners and clears what they recorded.
  static void install() {
    instrument = PsInstrumentState{};
    commandStatus = 0;
    routeStatus = 0;
    archiveReal = 0.0;
    archiveInteger = 0;
    checkLock = false;
    lockChecks = 0;
    lockMissing = 0;
    violations = 0;
    {
      std::lock_guard<std::mutex> lock(logLock());
      log().clear();
    }
    PsRegisterStateOwner(state);
    // Every key the dictionary routes commands to reaches the recording owner.
    for (const pd::Command& row : pd::commandRows()) {
      // Rows that share a key register the same function again.
      if (row.route != nullptr) PsRegisterCommandOwner(row.route, command);
    }
    PsRegisterCommandRoute(8003, counters);
    // The instrument's, detector's and pressure domain's numbers are kept by the server here, as before
    // their owners were routed (their own routes are tested against AnalyzerCore).
    for (const pd::Parameter& row : pd::parameterRows()) {
      // Parameter 173 is let in by number, whatever its route keys are; its read is then kept,
      // while its write still depends on the write key.
      if (!row.served || !(keptHere(row.readRoute) || keptHere(row.writeRoute) || row.first == 173)) continue;
      // A row may span several numbers, and each gets its own route. The limit keeps n inside the
      // table: a row from 878 to 882 would register 878 and 879 only.
      for (std::uint32_t n = row.first; n <= row.last && n < kKeptBelow; ++n) {
        PsRegisterParameterRoute(n, keptRoute(n, keptHere(row.readRoute) || row.first == 173, keptHere(row.writeRoute),
                                              std::make_index_sequence<kKeptBelow>{}));
      }
    }
    PsRegisterParameterRoute(22, PsParameterRoute{read<22>, write<22>});
    PsRegisterParameterRoute(39, PsParameterRoute{read<39>, write<39>});
    PsRegisterParameterRoute(161, PsParameterRoute{read<161>, nullptr});
    // Only writes of 223 use a parameter route. Its reads depend on the connection's handle, which
    // read<N> does not receive, so timeoutOf is registered for them.
    PsRegisterParameterRoute(223, PsParameterRoute{nullptr, write<223>});
    PsRegisterConnectionRead(223, timeoutOf);
    PsRegisterParameterRoute(1450, PsParameterRoute{read<1450>, write<1450>});
    PsRegisterParameterRoute(2301, PsParameterRoute{nullptr, write<2301>});
    PsRegisterParameterRoute(8004, PsParameterRoute{read<8004>, write<8004>});
    PsRegisterParameterRoute(8013, PsParameterRoute{nullptr, write<8013>});
    PsRegisterParameterRoute(12015, PsParameterRoute{read<12015>, nullptr});
    // The passwords' owner would give them back: the server must not.
    PsRegisterParameterRoute(9006, PsParameterRoute{read<9006>, write<9006>});
    PsRegisterParameterRoute(9104, PsParameterRoute{read<9104>, write<9104>});
  }
};

}  // namespace pstest

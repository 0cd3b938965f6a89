#pragma once
// The parameter server's shared state and the checks every operation runs. One mutex guards the
// pool, the store and the owner tables; it is never held while an owner runs, and the data lock is
// always taken before it.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ParameterDictionary.h"
#include "ParameterServer.h"
#include "ParameterServerPool.h"
#include "ParameterServerServices.h"

namespace psserver {

using CommandRoute = unsigned long (*)(unsigned long handle, unsigned long channel);

using Connection = PsConnection;

// (method, channel, step, number), with the fields the row ignores set to 0.
using Key = std::tuple<unsigned long, unsigned long, unsigned long, unsigned long>;
struct Value {
  double real = -1.0;
  long integer = -1;
};

struct ProgramKey {
  unsigned long method, channel, program;
  bool operator<(const ProgramKey& o) const {
    return std::tie(method, channel, program) < std::tie(o.method, o.channel, o.program);
  }
};

struct State {
  std::mutex lock;
  Connection pool[PS_POOL_SIZE];
  std::map<Key, Value> values;
  // Numbers a fixture preset of the instrument's live values (instrument, detector and pressure owners):
  // answered from the store ahead of those owners, so the documents and values the host-service tests
  // compare stay fixed whatever the simulated instrument does. Other owners' numbers keep their owners.
  std::set<unsigned long> presetNumbers;
  std::map<unsigned long, std::string> objectTexts;
  std::vector<std::string> columns{"", "", "", ""};
  std::map<ProgramKey, unsigned long> programSteps;  // the server's own tables while no owner registers
  // Tables a fixture preset gave their counts: the server keeps them ahead of the owner, as above.
  std::set<ProgramKey> presetPrograms;

  std::map<unsigned long, PsParameterRoute> parameterRoutes;
  std::map<unsigned long, unsigned long (*)(unsigned long, double*, long*)> connectionReads;
  std::map<unsigned long, CommandRoute> commandRoutes;
  std::map<std::string, PsCommandOwner> commandOwners;
  std::map<std::string, PsLimitOwner> limitOwners;
  std::map<unsigned long, PsObjectBuilder> objectBuilders;
  PsProgramOwner programs{nullptr, nullptr, nullptr};
  PsInstrumentState (*instrument)() = nullptr;
  std::vector<PsListOwner> listOwners;
};

State& state();

constexpr unsigned long kReaderPlusHasFullControl = 80;
constexpr unsigned long kEnterServiceMode = 8;
// Steps the integrator's program tables hold (timed events, identification, calibration).
constexpr unsigned long kMaxProgramSteps = 30;

// 0 and the class of a connected handle, else 6 (outside 1-100) or 4 (not connected).
unsigned long connectionClass(unsigned long handle, unsigned long& cls);
bool readerPlusHasFullControl();
// 0, or 14 / 8 / 15 for a method, channel or step outside what the addressing accepts.
unsigned long checkAddress(const pd::Addressing& method, const pd::Addressing& channel, const pd::Addressing& step,
                           unsigned long m, unsigned long c, unsigned long s);
// Whether the instrument's state allows a write or command of this mode (call under the data lock).
bool modeAllows(pd::Mode mode);

Key storeKey(const pd::Parameter& row, unsigned long method, unsigned long channel, unsigned long step,
             unsigned long number);
Value storedLocked(State& s, const pd::Parameter& row, const Key& key);

// Holds the data lock for one request.
class DataLockHold {
 public:
  DataLockHold();
  ~DataLockHold();
  DataLockHold(const DataLockHold&) = delete;
  DataLockHold& operator=(const DataLockHold&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};

}  // namespace psserver

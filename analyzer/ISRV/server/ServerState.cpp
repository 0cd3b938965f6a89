// The server's state, the checks shared by its operations, owner registration and the store controls.
#include "ServerState.h"

#include "DataLock.h"
#include "ParameterPreset.h"

namespace psserver {

// Holds the one State, built on first use, so a registration made during static initialization
// already finds it. Stored values go through three steps: the dictionary row is found, storeKey
// reduces the address to the fields that row uses, and storedLocked looks the key up or falls back
// to the row's default. Owner callbacks are copied out under the mutex and run after it is
// released. The mutex is not recursive, so functions that lock it must not be called with it held.
State& state() {
  static State s;
  return s;
}

// Waits without a time limit, yet the call can still fail: callers test held(), and the destructor
// gives back only a lock that was taken.
DataLockHold::DataLockHold() : held_(TakeDataLockTimeout(DATA_LOCK_WAIT_FOREVER) == 0) {}
DataLockHold::~DataLockHold() {
  if (held_) GiveDataLock();
}

namespace {

// Both ends are inclusive: with a range of 1 to 4, 4 passes and 5 is outside. An ignored field
// accepts any number.
bool outside(const pd::Addressing& a, unsigned long v) {
  if (a.as == pd::Address::Ignored) return false;
  const long long value = static_cast<long long>(v);
  return value < a.low || value > a.high;
}

unsigned long ignoredAsZero(const pd::Addressing& a, unsigned long v) { return a.as == pd::Address::Ignored ? 0 : v; }

}  // namespace

// When several fields are wrong, the first in the order method, channel, step decides the status.
unsigned long checkAddress(const pd::Addressing& method, const pd::Addressing& channel, const pd::Addressing& step,
                           unsigned long m, unsigned long c, unsigned long s) {
  if (outside(method, m)) return PS_INVALID_METHOD;
  if (outside(channel, c)) return PS_INVALID_CHANNEL;
  if (outside(step, s)) return PS_INVALID_STEP;
  return 0;
}

// For a row that uses only the method, addresses (1, 2, 3) and (1, 0, 0) both give the key (1, 0,
// 0, number), so they share one value.
Key storeKey(const pd::Parameter& row, unsigned long method, unsigned long channel, unsigned long step,
             unsigned long number) {
  return Key{ignoredAsZero(row.method, method), ignoredAsZero(row.channel, channel), ignoredAsZero(row.step, step),
             number};
}

// The caller holds s.lock. A miss does not insert the default, so clearing the map is enough to
// bring defaults back.
Value storedLocked(State& s, const pd::Parameter& row, const Key& key) {
  const auto it = s.values.find(key);
  if (it != s.values.end()) return it->second;
  // The integer half drops the fraction: a default of 2.5 reads as 2.5 and 2.
  return Value{row.defaultValue, static_cast<long>(row.defaultValue)};
}

// Takes the state mutex. If the dictionary does not serve the parameter, the answer is no.
bool readerPlusHasFullControl() {
  const pd::Parameter* row = pd::servedParameter(kReaderPlusHasFullControl);
  if (row == nullptr) return false;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return storedLocked(s, *row, storeKey(*row, 0, 0, 0, kReaderPlusHasFullControl)).integer != 0;
}

bool modeAllows(pd::Mode mode) {
  if (mode == pd::Mode::Any) return true;
  PsInstrumentState (*source)() = nullptr;
  {
    // This scope ends the lock before source() runs, so the instrument's owner may call back into
    // the server.
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    source = s.instrument;
  }
  const PsInstrumentState now = source != nullptr ? source() : PsInstrumentState{};
  switch (mode) {
    case pd::Mode::Service: return now.serviceMode;
    case pd::Mode::NoRun: return !now.running;
    // Between the runs of a sequence (running false, sequence true) NoRun allows the write, while
    // Idle and NoSequence refuse it.
    case pd::Mode::Idle: return !now.running && !now.sequence;
    case pd::Mode::NoSequence: return !now.sequence;
    case pd::Mode::Any: break;
  }
  return true;
}

// Clears connections and data but keeps the registered owners; forgetOwners is the other half.
void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  for (Connection& c : s.pool) c = Connection{};
  s.values.clear();
  s.presetNumbers.clear();
  s.objectTexts.clear();
  // The list keeps four entries, empty ones included, because preset() assigns into it by index.
  s.columns.assign(4, "");
  s.programSteps.clear();
  s.presetPrograms.clear();
}

void forgetOwners() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.parameterRoutes.clear();
  s.connectionReads.clear();
  s.commandRoutes.clear();
  s.commandOwners.clear();
  s.limitOwners.clear();
  s.objectBuilders.clear();
  s.programs = PsProgramOwner{nullptr, nullptr, nullptr};
  s.instrument = nullptr;
  s.listOwners.clear();
}

bool storedValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long number, double& real,
                 long& integer) {
  // The range is tested before the cast: where unsigned long has 64 bits, 0x100000050 would
  // otherwise shrink to 0x50 and answer as parameter 80.
  const pd::Parameter* row = number <= 0xFFFFFFFFul ? pd::servedParameter(static_cast<std::uint32_t>(number)) : nullptr;
  if (row == nullptr) return false;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  const Value v = storedLocked(s, *row, storeKey(*row, method, channel, step, number));
  real = v.real;
  integer = v.integer;
  return true;
}

// Writes straight to the store: no class, limit or mode is checked and no owner is told.
bool setStoredValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long number, double real,
                    long integer) {
  const pd::Parameter* row = number <= 0xFFFFFFFFul ? pd::servedParameter(static_cast<std::uint32_t>(number)) : nullptr;
  if (row == nullptr) return false;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.values[storeKey(*row, method, channel, step, number)] = Value{real, integer};
  return true;
}

// One matching route, read or write, is enough. Null routes are skipped because a std::string
// cannot be built from a null pointer.
bool instrumentLive(const pd::Parameter& row) {
  for (const char* key : {row.readRoute, row.writeRoute}) {
    if (key == nullptr) continue;
    const std::string k(key);
    if (k == "instrument" || k == "TCD" || k == "PM") return true;
  }
  return false;
}

bool preset(const std::string& path, std::string& error) {
  pspreset::Preset p;
  if (!pspreset::load(path, p, error)) return false;
  // This loop runs before the lock below because setStoredValue takes the same mutex for each
  // value.
  for (const pspreset::Value& v : p.values) {
    if (!setStoredValue(v.method, v.channel, v.step, v.parameter, v.real, v.integer)) {
      error = "parameter " + std::to_string(v.parameter) + " is not served";
      return false;
    }
  }
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  for (const pspreset::Value& v : p.values) {
    // The cast loses nothing: setStoredValue has already refused numbers above 32 bits.
    const pd::Parameter* row = pd::servedParameter(static_cast<std::uint32_t>(v.parameter));
    if (row != nullptr && instrumentLive(*row)) s.presetNumbers.insert(v.parameter);
  }
  for (const auto& [id, text] : p.objectTexts) s.objectTexts[id] = text;
  // The count and the mark go in together; without the mark, owner() would pass the table to the
  // integrator once it registers.
  for (const pspreset::Program& g : p.programs) {
    s.programSteps[ProgramKey{g.method, g.channel, g.program}] = g.steps;
    s.presetPrograms.insert(ProgramKey{g.method, g.channel, g.program});
  }
  // A preset without columns leaves the current ones. A shorter list leaves the remaining entries
  // empty, and entries past the fourth are dropped.
  if (p.hasColumns) {
    s.columns.assign(4, "");
    for (std::size_t i = 0; i < p.columns.size() && i < 4; ++i) s.columns[i] = p.columns[i];
  }
  return true;
}

}  // namespace psserver

using namespace psserver;

// Registering a number again replaces its earlier route.
void PsRegisterParameterRoute(unsigned long ParmID, const PsParameterRoute& route) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.parameterRoutes[ParmID] = route;
}

void PsRegisterConnectionRead(unsigned long ParmID, unsigned long (*read)(unsigned long, double*, long*)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.connectionReads[ParmID] = read;
}

void PsRegisterCommandRoute(unsigned long CommandID, unsigned long (*run)(unsigned long, unsigned long)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.commandRoutes[CommandID] = run;
}

// The key's text is copied into the map, so the caller's string need not outlive the call; it must
// not be null.
void PsRegisterCommandOwner(const char* key, PsCommandOwner run) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.commandOwners[key] = run;
}

void PsRegisterStateOwner(PsInstrumentState (*source)()) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.instrument = source;
}

void PsRegisterLimitOwner(const char* key, PsLimitOwner limits) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.limitOwners[key] = limits;
}

void PsRegisterObjectBuilder(unsigned long number, PsObjectBuilder build) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.objectBuilders[number] = build;
}

// Steps the server has counted so far are not handed to the new owner.
void PsRegisterProgramOwner(const PsProgramOwner& owner) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.programs = owner;
}

// Appends instead of replacing, so an owner registered twice is called twice, in order of
// registration.
void PsRegisterListOwner(const PsListOwner& owner) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  s.listOwners.push_back(owner);
}

namespace {

// Callers loop over this copy with the mutex free, so a callback that registers another owner
// neither deadlocks nor disturbs the loop.
std::vector<PsListOwner> listOwners() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.listOwners;
}

}  // namespace

void PsBeginWriteList(unsigned long handle) {
  for (const PsListOwner& o : listOwners()) o.begin(handle);
}

// Every owner gets its end call even after one fails, and the first failure is reported: answers
// of 0, 5 and 7 return 5.
unsigned long PsEndWriteList(unsigned long handle) {
  unsigned long status = 0;
  for (const PsListOwner& o : listOwners()) {
    if (const unsigned long st = o.end(handle); st != 0 && status == 0) status = st;
  }
  return status;
}

// One owner holding the number is enough, and later ones are not asked.
bool PsHeldUntilListEnd(unsigned long ParmID) {
  for (const PsListOwner& o : listOwners()) {
    if (o.holds(ParmID)) return true;
  }
  return false;
}

// Program tables (0 timed events, 1 peak identification, 2 calibration): counted by their owner, the
// integrator, once it registers; until then, and for the tables a fixture preset, by the server itself
// with the integrator's maximum.
#include "ServerState.h"

using namespace psserver;

namespace {

// The preset, read and insert operations share one path: check the handle's class, check the
// program number, take the data lock, then ask owner() who keeps the table. A null function
// pointer in its answer sends the request to the server's own counts in State::programSteps, under
// the state mutex. programClearance may take that mutex itself through readerPlusHasFullControl,
// so it runs before any of them locks it.
unsigned long programClearance(unsigned long handle, bool write) {
  unsigned long cls = 0;
  if (const unsigned long st = connectionClass(handle, cls)) return st;
  if (write && cls == PS_CLASS_READER) return PS_WRITE_BY_READER;
  if (write && cls == PS_CLASS_READER_PLUS && !readerPlusHasFullControl()) return PS_REFUSED_TO_READER_PLUS;
  return 0;
}

// Returns a copy, so the mutex is released before the caller runs an owner's function. A preset
// table answers with three nulls even after the integrator has registered, which keeps it on the
// server's own path.
PsProgramOwner owner(unsigned long method, unsigned long channel, unsigned long program) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  if (s.presetPrograms.count(ProgramKey{method, channel, program}) != 0) return PsProgramOwner{nullptr, nullptr, nullptr};
  return s.programs;
}

}  // namespace

unsigned long PresetProgram(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long ProgID) {
  if (const unsigned long st = programClearance(handle, true)) return st;
  if (ProgID > 3) return PS_UNKNOWN_PROGRAM;
  DataLockHold held;
  if (!held.held()) return PS_DATA_LOCK_FAILED;
  const PsProgramOwner o = owner(MethodID, Channel, ProgID);
  if (o.preset != nullptr) return o.preset(MethodID, Channel, ProgID);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // Stores 0 and leaves presetPrograms alone, so a preset table stays with the server after it is
  // emptied.
  s.programSteps[ProgramKey{MethodID, Channel, ProgID}] = 0;
  return 0;
}

unsigned long ReadProgramInfo(unsigned long handle, unsigned long MethodID, unsigned long Channel,
                              unsigned long ProgID, unsigned long* usedSteps, unsigned long* maxSteps) {
  if (const unsigned long st = programClearance(handle, false)) return st;
  if (ProgID > 2) return PS_UNKNOWN_PROGRAM;
  DataLockHold held;
  if (!held.held()) return PS_DATA_LOCK_FAILED;
  const PsProgramOwner o = owner(MethodID, Channel, ProgID);
  // The maximum starts at 30 and keeps that value on the server's own path; only an owner can
  // replace it.
  unsigned long used = 0, maximum = kMaxProgramSteps;
  if (o.info != nullptr) {
    // An owner's error returns before the caller's outputs are written.
    if (const unsigned long st = o.info(MethodID, Channel, ProgID, &used, &maximum)) return st;
  } else {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.programSteps.find(ProgramKey{MethodID, Channel, ProgID});
    used = it == s.programSteps.end() ? 0 : it->second;
  }
  // Either output pointer may be null when the caller wants only the other number.
  if (usedSteps) *usedSteps = used;
  if (maxSteps) *maxSteps = maximum;
  return 0;
}

unsigned long InsertProgramStep(unsigned long handle, unsigned long MethodID, unsigned long Channel,
                                unsigned long ProgID, unsigned long StepID) {
  if (const unsigned long st = programClearance(handle, true)) return st;
  if (ProgID > 2) return PS_UNKNOWN_PROGRAM;
  DataLockHold held;
  if (!held.held()) return PS_DATA_LOCK_FAILED;
  const PsProgramOwner o = owner(MethodID, Channel, ProgID);
  if (o.insert != nullptr) return o.insert(MethodID, Channel, ProgID, StepID);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // A table not seen before starts at 0 here. The 30th insert finds 29 and makes it 30; the 31st
  // finds 30 and is refused. StepID plays no part, since the server keeps only counts.
  unsigned long& used = s.programSteps[ProgramKey{MethodID, Channel, ProgID}];
  if (used >= kMaxProgramSteps) return PS_PROGRAM_FULL;
  ++used;
  return 0;
}

// Kept as the clients know it: answers 0 and changes nothing.
unsigned long DeleteProgramStep(unsigned long, unsigned long, unsigned long, unsigned long, unsigned long) { return 0; }

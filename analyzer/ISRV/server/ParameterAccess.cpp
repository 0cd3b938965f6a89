// Reading, writing and describing parameters: the dictionary's row decides the address, the rights,
// the mode, the limits and which owner answers; the server's store keeps the rows no owner holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "BuildStamp.h"
#include "ResultsArchiveServices.h"
#include "ServerState.h"

using namespace psserver;

namespace {

const pd::Parameter* served(unsigned long number) {
  return number <= std::numeric_limits<std::uint32_t>::max() ? pd::servedParameter(static_cast<std::uint32_t>(number))
                                                             : nullptr;
}

// served() for the items of one batch, through its row memory.
const pd::Parameter* served(unsigned long number, pd::ServedRows& rows) {
  return number <= std::numeric_limits<std::uint32_t>::max() ? rows.find(static_cast<std::uint32_t>(number)) : nullptr;
}

// A real toward zero, clamped to the 32-bit range the wire carries.
long toInteger(double real) {
  if (std::isnan(real)) return 0;
  if (real >= 2147483647.0) return 2147483647L;
  if (real <= -2147483648.0) return -2147483647L - 1;
  return static_cast<long>(std::trunc(real));
}

constexpr long kUnsetInteger = std::numeric_limits<long>::min();

// Who answers a read, found under the server's lock: a connection's own read, an owner's route, or
// the store (whose value is then taken at once).
struct ReadSource {
  unsigned long (*connectionRead)(unsigned long, double*, long*) = nullptr;
  PsParameterRoute route{nullptr, nullptr};
  bool stored = false;  // `r` and `i` hold the stored value
  double r = std::numeric_limits<double>::quiet_NaN();
  long i = kUnsetInteger;
};

// Call with s.lock held; false when no owner of the number is part of this build.
bool resolveReadLocked(State& s, const pd::Parameter& row, unsigned long method, unsigned long channel,
                       unsigned long step, unsigned long number, ReadSource& src) {
  const bool preset = s.presetNumbers.count(number) != 0;
  if (!preset) {
    const auto c = s.connectionReads.find(number);
    if (c != s.connectionReads.end() && c->second != nullptr) {
      src.connectionRead = c->second;
      return true;
    }
    const auto it = s.parameterRoutes.find(number);
    if (it != s.parameterRoutes.end() && it->second.read != nullptr) {
      src.route = it->second;
      return true;
    }
  }
  if (!preset && std::string(row.readRoute) != "store") return false;
  const Value v = storedLocked(s, row, storeKey(row, method, channel, step, number));
  src.stored = true;
  if (row.isReal()) {
    src.r = v.real;
  } else {
    src.i = v.integer;
  }
  return true;
}

// Runs the owner found (never under s.lock) and gives both forms: the row's own field, the other
// converted unless the owner set both. `handle` 0: an internal read, which has no connection of its own.
unsigned long finishRead(const pd::Parameter& row, ReadSource& src, unsigned long handle, unsigned long method,
                         unsigned long channel, unsigned long step, double& real, long& integer) {
  double r = src.r;
  long i = src.i;
  if (src.connectionRead != nullptr) {
    if (handle == 0) return PS_FAILURE;
    if (const unsigned long st = src.connectionRead(handle, &r, &i)) return st;
  } else if (src.route.read != nullptr) {
    if (const unsigned long st = src.route.read(method, channel, step, &r, &i)) return st;
  }
  if (row.isReal()) {
    real = std::isnan(r) && i != kUnsetInteger ? static_cast<double>(i) : r;
    integer = i != kUnsetInteger ? i : toInteger(real);
  } else {
    integer = i != kUnsetInteger ? i : toInteger(r);
    real = std::isnan(r) ? static_cast<double>(integer) : r;
  }
  return 0;
}

// The owner's read into both forms.
unsigned long readOwner(const pd::Parameter& row, unsigned long handle, unsigned long method, unsigned long channel,
                        unsigned long step, unsigned long number, double& real, long& integer) {
  State& s = state();
  ReadSource src;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    if (!resolveReadLocked(s, row, method, channel, step, number, src)) {
      return PS_FAILURE;  // its owner is not part of this build
    }
  }
  return finishRead(row, src, handle, method, channel, step, real, integer);
}

// Everything a read checks before and after the data lock; `lock` false for the internal read,
// whose callers already hold it.
unsigned long readChecked(unsigned long handle, unsigned long method, unsigned long channel, unsigned long step, unsigned long number,
                          double* realvalue, long* intvalue, bool lock) {
  const pd::Parameter* row = served(number);
  if (row == nullptr || row->readRoute == nullptr) return PS_UNKNOWN_PARAMETER;
  if (const unsigned long st = checkAddress(row->method, row->channel, row->step, method, channel, step)) return st;
  if (row->secret) {
    // Write-only: every class reads the end of a text, so no stored password travels back.
    if (realvalue) *realvalue = 0.0;
    if (intvalue) *intvalue = 0;
    return 0;
  }
  double real = -1.0;
  long integer = -1;
  unsigned long st = 0;
  if (lock) {
    DataLockHold held;
    if (!held.held()) return PS_FAILURE;
    st = readOwner(*row, handle, method, channel, step, number, real, integer);
  } else {
    st = readOwner(*row, handle, method, channel, step, number, real, integer);
  }
  if (st != 0) return st;
  if (realvalue) *realvalue = real;
  if (intvalue) *intvalue = integer;
  return 0;
}

// The clearance of a write by this class: 0, 7 or 30.
unsigned long writeClearance(const pd::Parameter& row, unsigned long cls) {
  if (cls == PS_CLASS_READER) return PS_WRITE_BY_READER;
  if (cls == PS_CLASS_READER_PLUS) {
    if (!row.readerPlus && !readerPlusHasFullControl()) return PS_REFUSED_TO_READER_PLUS;
  }
  if (row.writeRoute == nullptr) return 0;  // read-only: answered "not writable" next
  if (cls == PS_CLASS_READER_PLUS) {
    // A reader-plus connection writes as a controller, but never a row kept for fewer classes.
    constexpr std::uint8_t kAllControlling = (1u << 0) | (1u << 2) | (1u << 3);
    return (row.writers & kAllControlling) == kAllControlling ? 0 : PS_WRITE_BY_READER;
  }
  return (row.writers & (1u << cls)) != 0 ? 0 : PS_WRITE_BY_READER;
}

// The current limits: the owner's, else the static ones.
void currentLimits(const pd::Parameter& row, unsigned long method, unsigned long channel, unsigned long step,
                   unsigned long number, double& lower, double& upper) {
  lower = row.lower;
  upper = row.upper;
  if (row.limitSource == nullptr) return;
  PsLimitOwner owner = nullptr;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    const auto it = s.limitOwners.find(row.limitSource);
    if (it != s.limitOwners.end()) owner = it->second;
  }
  double lo = lower, hi = upper;
  if (owner != nullptr && owner(number, method, channel, step, &lo, &hi)) {
    lower = lo;
    upper = hi;
  }
}

unsigned long writeOwner(const pd::Parameter& row, unsigned long handle, unsigned long method, unsigned long channel,
                         unsigned long step, unsigned long number, double real, long integer) {
  State& s = state();
  PsParameterRoute route{nullptr, nullptr};
  bool preset = false;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    preset = s.presetNumbers.count(number) != 0;
    const auto it = s.parameterRoutes.find(number);
    if (it != s.parameterRoutes.end() && !preset) route = it->second;
  }
  if (route.write != nullptr) return route.write(handle, method, channel, step, real, integer);
  if (!preset && std::string(row.writeRoute) != "store") return PS_FAILURE;  // its owner is not part of this build
  std::lock_guard<std::mutex> lock(s.lock);
  s.values[storeKey(row, method, channel, step, number)] = Value{real, integer};
  return 0;
}

// The range groups of the parameter numbers, in the order of the name table's groups.
constexpr std::uint32_t kGroupStarts[] = {1,    100,  200,  300,  400,   500,   600,   700,
                                          800,  900,  1000, 1100, 2000,  2100,  2200,  8000,
                                          8500, 9001, 9101, 10001, 11001, 12001, 13000};

unsigned long rangeGroup(unsigned long number) {
  unsigned long group = 0;
  for (unsigned long g = 0; g < sizeof kGroupStarts / sizeof kGroupStarts[0]; ++g) {
    if (number >= kGroupStarts[g]) group = g;
  }
  return group;
}

}  // namespace

// 4.03 plus the build number in the seventh decimal place.
double GetSoftwareVersion() { return 4.03 + getBuildNumber() / 1e7; }

unsigned long ReadParam_i(unsigned long, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                          unsigned long ParmID, double* realvalue, long* intvalue) {
  if (realvalue) *realvalue = -1.0;
  if (intvalue) *intvalue = -1;
  return readChecked(0, MethodID, Channel, StepID, ParmID, realvalue, intvalue, false);
}

unsigned long ReadParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                        unsigned long ParmID, double* realvalue, long* intvalue) {
  unsigned long cls = 0;
  if (const unsigned long st = connectionClass(handle, cls)) return st;
  if (realvalue) *realvalue = -1.0;
  if (intvalue) *intvalue = -1;
  return readChecked(handle, MethodID, Channel, StepID, ParmID, realvalue, intvalue, true);
}

unsigned long ReadParams(unsigned long handle, const PsReadItem* items, unsigned long count, unsigned long* statuses,
                         double* reals, long* integers) {
  for (unsigned long k = 0; k < count; ++k) {
    reals[k] = -1.0;
    integers[k] = -1;
  }
  unsigned long cls = 0;
  if (const unsigned long st = connectionClass(handle, cls)) {
    std::fill(statuses, statuses + count, st);
    return st;
  }
  DataLockHold held;
  State& s = state();
  // In chunks: the checks each read makes on its own, then every owner found under one hold of the
  // server's lock; the owners run after it, still under the data lock.
  constexpr unsigned long kChunk = 128;
  const pd::Parameter* rows[kChunk];
  ReadSource sources[kChunk];
  pd::ServedRows dictionary;
  for (unsigned long first = 0; first < count; first += kChunk) {
    const unsigned long n = std::min(kChunk, count - first);
    unsigned long pending = 0;
    for (unsigned long j = 0; j < n; ++j) {
      const unsigned long k = first + j;
      const PsReadItem& it = items[k];
      const pd::Parameter* row = served(it.parm, dictionary);
      rows[j] = nullptr;
      if (row == nullptr || row->readRoute == nullptr) {
        statuses[k] = PS_UNKNOWN_PARAMETER;
      } else if (const unsigned long a = checkAddress(row->method, row->channel, row->step, it.method, it.channel,
                                                      it.step)) {
        statuses[k] = a;
      } else if (row->secret) {
        // Write-only: read as 0, like ReadParam.
        reals[k] = 0.0;
        integers[k] = 0;
        statuses[k] = 0;
      } else if (!held.held()) {
        statuses[k] = PS_FAILURE;
      } else {
        rows[j] = row;
        ++pending;
      }
    }
    if (pending == 0) continue;
    {
      std::lock_guard<std::mutex> lock(s.lock);
      for (unsigned long j = 0; j < n; ++j) {
        if (rows[j] == nullptr) continue;
        const PsReadItem& it = items[first + j];
        sources[j] = ReadSource{};
        if (!resolveReadLocked(s, *rows[j], it.method, it.channel, it.step, it.parm, sources[j])) {
          statuses[first + j] = PS_FAILURE;  // its owner is not part of this build
          rows[j] = nullptr;
        }
      }
    }
    for (unsigned long j = 0; j < n; ++j) {
      if (rows[j] == nullptr) continue;
      const unsigned long k = first + j;
      const PsReadItem& it = items[k];
      double real = -1.0;
      long integer = -1;
      statuses[k] = finishRead(*rows[j], sources[j], handle, it.method, it.channel, it.step, real, integer);
      if (statuses[k] == 0) {
        reals[k] = real;
        integers[k] = integer;
      }
    }
  }
  return 0;
}

unsigned long WriteParam(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                         unsigned long ParmID, double realvalue, long intvalue) {
  unsigned long cls = 0;
  if (const unsigned long st = connectionClass(handle, cls)) return st;
  const pd::Parameter* row = served(ParmID);
  if (row == nullptr) return PS_UNKNOWN_PARAMETER;
  if (const unsigned long st = checkAddress(row->method, row->channel, row->step, MethodID, Channel, StepID)) return st;
  if (const unsigned long st = writeClearance(*row, cls)) return st;
  if (row->writeRoute == nullptr) return PS_NOT_WRITABLE;

  PsReplyScope afterReply;  // as for commands: host actions after the reply, outside the data lock
  DataLockHold held;
  if (!held.held()) return PS_FAILURE;
  if (!modeAllows(row->mode)) return PS_NOT_WRITABLE;
  if (const unsigned long st = pd::checkWrite(*row, realvalue, intvalue)) return st;
  if (row->limitSource != nullptr) {
    double lower = 0, upper = 0;
    currentLimits(*row, MethodID, Channel, StepID, ParmID, lower, upper);
    const double v = row->isReal() ? realvalue : static_cast<double>(intvalue);
    if (v > upper) return PS_ABOVE_UPPER_LIMIT;
    if (v < lower) return PS_BELOW_LOWER_LIMIT;
  }
  const bool record = row->logged && !row->secret;
  double oldReal = -1.0;
  long oldInteger = -1;
  const bool known = record && row->readRoute != nullptr &&
                     readOwner(*row, handle, MethodID, Channel, StepID, ParmID, oldReal, oldInteger) == 0;
  const double newReal = row->isReal() ? realvalue : static_cast<double>(intvalue);
  const long newInteger = row->isReal() ? toInteger(realvalue) : intvalue;
  if (const unsigned long st = writeOwner(*row, handle, MethodID, Channel, StepID, ParmID, newReal, newInteger)) {
    return st;
  }
  const bool changed = !known || (row->isReal() ? oldReal != newReal : oldInteger != newInteger);
  if (record && changed) {
    AddNewGenParamChangeRecToBuffer(MethodID, Channel, StepID, ParmID, oldReal, oldInteger, newReal, newInteger);
  }
  return 0;
}

unsigned long GetParamInfo(unsigned long handle, unsigned long MethodID, unsigned long Channel, unsigned long StepID,
                           unsigned long ParmID, unsigned long* Category, unsigned long* DataType,
                           unsigned long* StaticLimitsAreUsed, double* StaticUpperLimit, double* StaticLowerLimit,
                           double* CurrentUpperLimit, double* CurrentLowerLimit, double* DefaultValue,
                           double* StaticPrecision, double* CurrentPrecision, long* Units) {
  unsigned long cls = 0;
  if (const unsigned long st = connectionClass(handle, cls)) return st;
  const pd::Parameter* row = served(ParmID);
  if (row == nullptr) return PS_UNKNOWN_PARAMETER;
  if (const unsigned long st = checkAddress(row->method, row->channel, row->step, MethodID, Channel, StepID)) return st;
  double lower = row->lower, upper = row->upper;
  if (row->limitSource != nullptr) {
    // Current limits come from model state: read them under the data lock.
    DataLockHold held;
    if (!held.held()) return PS_FAILURE;
    currentLimits(*row, MethodID, Channel, StepID, ParmID, lower, upper);
  }
  const double precision = row->isReal() ? row->precision : 0.0;
  if (Category) *Category = rangeGroup(ParmID);
  if (DataType) *DataType = row->isReal() ? 1 : 0;
  if (StaticLimitsAreUsed) *StaticLimitsAreUsed = row->limitSource == nullptr ? 1 : 0;
  if (StaticUpperLimit) *StaticUpperLimit = row->upper;
  if (StaticLowerLimit) *StaticLowerLimit = row->lower;
  if (CurrentUpperLimit) *CurrentUpperLimit = upper;
  if (CurrentLowerLimit) *CurrentLowerLimit = lower;
  if (DefaultValue) *DefaultValue = row->defaultValue;
  if (StaticPrecision) *StaticPrecision = precision;
  if (CurrentPrecision) *CurrentPrecision = precision;
  if (Units) *Units = 0;
  return 0;
}

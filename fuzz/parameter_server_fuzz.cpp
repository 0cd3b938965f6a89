// Bytes -> a sequence of requests (class, operation, method, channel, step, number, values) against
// the parameter server with the generated dictionary and owners that abort the run when the server
// hands them an address or a value outside their row.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ParameterServer.h"
#include "ParameterServerServices.h"
#include "RemoteObject.h"
#include "../analyzer/ISRV/tests/ServerOwnersFixture.h"

namespace {

struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  template <typename T>
  T take() {
    T v{};
    const std::size_t k = n < sizeof v ? n : sizeof v;
    std::memcpy(&v, p, k);
    p += k;
    n -= k;
    return v;
  }
};

// Numbers near the served rows are far more interesting than random 32-bit values.
unsigned long number(Reader& r) {
  const std::uint8_t how = r.take<std::uint8_t>();
  const std::uint16_t low = r.take<std::uint16_t>();
  switch (how & 3) {
    case 0: return low % 14000;
    case 1: return r.take<std::uint32_t>();
    default: {
      const pd::Table<pd::Parameter> rows = pd::parameterRows();
      const pd::Parameter& row = rows.rows[low % rows.count];
      return row.first + (row.last - row.first) * (how >> 2) / 63;
    }
  }
}

unsigned long address(Reader& r) {
  const std::uint8_t how = r.take<std::uint8_t>();
  return (how & 0x80) ? r.take<std::uint32_t>() : how & 0x7F;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    InitConnectionPool();
    pstest::Owners::record = false;
    return true;
  }();
  (void)ready;
  psserver::reset();
  pstest::Owners::install();
  pstest::Owners::record = false;
  Reader r{data, size};
  unsigned long handles[5] = {};
  for (unsigned long cls = 0; cls < 5; ++cls) {
    if (cls == 2 || cls == 3) continue;  // one controlling class at a time
    EstablishConnection(cls, nullptr, nullptr, &handles[cls]);
  }
  for (int request = 0; request < 64 && r.n > 0; ++request) {
    const std::uint8_t op = r.take<std::uint8_t>();
    unsigned long handle = handles[(op >> 4) % 5];
    if ((op >> 4) >= 10) handle = r.take<std::uint8_t>();  // any handle, valid or not
    const unsigned long m = address(r), c = address(r), s = address(r), n = number(r);
    const double real = r.take<double>();
    const long integer = static_cast<long>(r.take<std::int32_t>());
    double outReal = 0;
    long outInteger = 0;
    switch (op & 15) {
      case 0:
      case 1: ReadParam(handle, m, c, s, n, &outReal, &outInteger); break;
      case 2:
      case 3:
      case 4: WriteParam(handle, m, c, s, n, real, integer); break;
      case 5: ExecuteCommand(handle, c, n % 13000); break;
      case 6: {
        unsigned long u[3];
        double d[7];
        long units;
        GetParamInfo(handle, m, c, s, n, &u[0], &u[1], &u[2], &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &units);
        break;
      }
      case 7: PresetProgram(handle, m, c, s % 5); break;
      case 8: InsertProgramStep(handle, m, c, s % 5, n); break;
      case 9: {
        unsigned long used, maximum;
        ReadProgramInfo(handle, m, c, s % 5, &used, &maximum);
        break;
      }
      case 10: {
        RemoteObject* object = nullptr;
        ReadObject(handle, n % 10, object);
        delete object;
        break;
      }
      case 11: ReadParam_i(PS_CLASS_DEVELOPER, m, c, s, n, &outReal, &outInteger); break;
      case 12: pstest::Owners::instrument = PsInstrumentState{(integer & 1) != 0, (integer & 2) != 0, (integer & 4) != 0}; break;
      case 13: pstest::Owners::routeStatus = static_cast<unsigned long>(integer) % 3; break;
      case 14: BreakConnection(handle); break;
      default: {
        unsigned long h = 0;
        EstablishConnection(static_cast<unsigned long>(integer) % 6, nullptr, nullptr, &h);
        break;
      }
    }
    if (pstest::Owners::violations.load() != 0) std::abort();  // the server passed on a value its row refuses
  }
  return 0;
}

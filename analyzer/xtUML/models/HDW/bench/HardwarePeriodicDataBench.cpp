// One periodic record through the hardware domain with four direct channels, neighbours as
// recording doubles (their call log is cleared every 4096 records so it stays small).
#include <benchmark/benchmark.h>

#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "NeighbourDoubles.h"

namespace {

void setUpDomain() {
  doubles::reset();
  hdw::clearRecords();
  auto& r = hdw::records();
  r.ioc = std::make_unique<HDW_IOC_OBJ>();
  r.dd = std::make_unique<HDW_DD>();
  r.amux = std::make_unique<HDW_AMUX>();
  r.dmdErr = std::make_unique<HDW_DMD_ERR>();
  hdw::createOffsetAverages();
  for (int n = 1; n <= 4; ++n) hdw::createChannel(n, false);
}

void BM_ReceivePeriodicData(benchmark::State& state) {
  setUpDomain();
  int slot = 0;
  unsigned n = 0;
  for (auto _ : state) {
    HDW_PDR_op_ReceivePeriodicData(30000, slot, true, false, false, false, true, true, false, (n & 1) != 0, 1000, 1,
                                   2000, 2, 3000, 3, 4000, 4);
    slot = (slot + 1) % 128;
    if ((++n & 4095) == 0) doubles::reset();
  }
  hdw::clearRecords();
}
BENCHMARK(BM_ReceivePeriodicData);

}  // namespace

#pragma once
// The hardware domain's records as the start-up leaves them, with the neighbours' doubles reset.
#include <gtest/gtest.h>

#include <string>

#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "NeighbourDoubles.h"

namespace hdwtest {

// How often exactly this call line was logged.
inline std::size_t times(const std::string& callLine) {
  std::size_t n = 0;
  for (const auto& c : doubles::calls()) n += c == callLine ? 1 : 0;
  return n;
}

struct Bits {
  bool b0 = false, b1 = false, b2 = false, b3 = false, b4 = false, b5 = false, b6 = false, select = false;
};

class HardwareFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    doubles::reset();
    hdw::clearRecords();
    auto& r = hdw::records();
    r.ioc = std::make_unique<HDW_IOC_OBJ>();
    r.dd = std::make_unique<HDW_DD>();
    r.dd->PowerSupplyOK = true;
    r.amux = std::make_unique<HDW_AMUX>();
    r.dmdErr = std::make_unique<HDW_DMD_ERR>();
    hdw::createOffsetAverages();
  }
  void TearDown() override { hdw::clearRecords(); }

  HDW_CHAN& direct(int channel) { return hdw::createChannel(channel, false); }
  HDW_DD& dd() { return *hdw::records().dd; }
  HDW_IOC_OBJ& ioc() { return *hdw::records().ioc; }

  // A record of one slot with the code for `volts` (no multiplexer offset, 16-bit scale).
  static int code(double volts) { return static_cast<int>(volts / 2.5 * 65535.0 + 0.5); }
  void record(int slot, int code, const Bits& b = Bits{}, int det[4] = nullptr) {
    const int d[4] = {det ? det[0] : 0, det ? det[1] : 0, det ? det[2] : 0, det ? det[3] : 0};
    HDW_PDR_op_ReceivePeriodicData(code, slot, b.b0, b.b1, b.b2, b.b3, b.b4, b.b5, b.b6, b.select, d[0], 1, d[1], 1,
                                   d[2], 1, d[3], 1);
  }
  // A status-word record with the contactor on and the external supply good.
  static Bits contactorOn() {
    Bits b;
    b.b4 = true;
    b.b5 = true;
    return b;
  }
};

}  // namespace hdwtest

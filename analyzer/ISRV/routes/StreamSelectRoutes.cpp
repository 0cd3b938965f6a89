// Stream selection (hardware: the stream selector): 39 moves the selector to a stream at once, 58
// reads the position it stands on. Only a configured position is taken: the current limits are
// 1 to the selector's number of streams, so without a selector every position is refused.
#include "HDW_Periphery.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "SelectStream";

unsigned long readSelected(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  *integer = HDW_BRIDGE_ReadSelectedStreamNr();
  *real = static_cast<double>(*integer);
  return 0;
}

unsigned long select(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  HDW_BRIDGE_SelectStream(static_cast<i_t>(integer));
  return 0;
}

unsigned long readActual(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  *integer = HDW_BRIDGE_ReadActualStreamNr();
  *real = static_cast<double>(*integer);
  return 0;
}

bool configuredPositions(unsigned long, unsigned long, unsigned long, unsigned long, double* lower, double* upper) {
  const bool none = HDW_BRIDGE_ReadStreamerType() == SYS_STREAMER_TYPE_NONE_e;
  *lower = 1;
  *upper = none ? 0 : HDW_BRIDGE_ReadMaxStreams();
  return true;
}

}  // namespace

Owner streamSelectOwner() {
  return Owner{"hardware: stream selection",
               {{39, 39, kKey, kKey, {readSelected, select}, false}, {58, 58, kKey, nullptr, {readActual, nullptr}, false}},
               {},
               nullptr,
               [] { PsRegisterLimitOwner(kKey, configuredPositions); }};
}

}  // namespace psroutes

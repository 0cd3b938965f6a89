// Stream selection (hardware: the stream selector): 39 moves the selector to a stream at once, 57 and
// 58 read the position asked for and the one it stands on, 38 its kind (none, relays, serial; another
// kind is refused), 524 its number of streams. The hardware keeps and saves kind and size; run control
// takes the size at once when it has a selector, otherwise at the next start. Only a configured position is taken: the current limits are
// 1 to the selector's number of streams, so without a selector every position is refused.
#include "HDW_Periphery.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "SelectStream";

// The selector takes the move without an answer; where it stands comes back through 58.
bool select(i_t stream) {
  HDW_BRIDGE_SelectStream(stream);
  return true;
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
               {{39, 39, kKey, kKey, {readPlain<i_t, HDW_BRIDGE_ReadSelectedStreamNr>, writePlain<i_t, select>}, false},
                {58, 58, kKey, nullptr, {readPlain<i_t, HDW_BRIDGE_ReadActualStreamNr>, nullptr}, false},
                {524, 524, kKey, kKey,
                 {readPlain<i_t, HDW_BRIDGE_ReadMaxStreams>, writePlain<i_t, HDW_BRIDGE_WriteMaxStreams>}, false},
                {57, 57, kKey, nullptr, {readPlain<i_t, HDW_BRIDGE_ReadSelectedStreamNr>, nullptr}, false},
                {38, 38, kKey, kKey,
                 {readPlain<SYS_STREAMER_TYPE_t, HDW_BRIDGE_ReadStreamerType>,
                  writePlain<SYS_STREAMER_TYPE_t, HDW_BRIDGE_WriteStreamerType>},
                 false}},
               {},
               nullptr,
               [] { PsRegisterLimitOwner(kKey, configuredPositions); }};
}

}  // namespace psroutes

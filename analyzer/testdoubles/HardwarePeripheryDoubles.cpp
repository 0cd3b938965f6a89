// The hardware start-up's calls into the mainboard periphery, doing nothing: for the tests of the
// domain without its periphery (AnalyzerCore and the periphery's tests link the real ones).
#include "HDW_Bridge.h"
#include "HDW_Periphery.h"

__attribute__((weak)) void HDW_Realized_InitHDWRealized() {}
__attribute__((weak)) void HDW_INTERNAL_HDW_op_DebugStoreExtBrdState(i_t) {}

namespace hdw {
__attribute__((weak)) void startExtensionBus() {}
__attribute__((weak)) void startSensorHandler() {}
__attribute__((weak)) void clearPeriphery() {}
}  // namespace hdw

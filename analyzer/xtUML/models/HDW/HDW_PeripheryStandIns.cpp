// Weak stand-ins for the parts of the domain that the start-up calls but that are built apart: the
// mainboard periphery and the channel boards' caches. Their real definitions replace these at link
// time; until then the start-up runs without them.
#include "HDW_Bridge.h"
#include "HDW_Periphery.h"

__attribute__((weak)) void HDW_Realized_InitHDWRealized() {}
__attribute__((weak)) void HDW_INTERNAL_HDW_op_DebugStoreExtBrdState(i_t) {}

namespace hdw {
__attribute__((weak)) void startExtensionBus() {}
__attribute__((weak)) void startSensorHandler() {}
}  // namespace hdw

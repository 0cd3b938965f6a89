// The instrument interface's data-sheet operations: each forwards to its data-sheet bridge, in the
// interface's own argument order and, for a few, under the interface's own name.
#include "GC_Classes.h"
#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"

#define GC_EDS_PASS_MAIN
#define GC_EDS_PASS_CHAN p_Channel
#define GC_EDS_PASS_AM p_Channel
// The write lists wrap the first argument so that the channel goes in front of it. With p_Day, the
// channel form gives "p_Channel, p_Day" and the mainboard form just "p_Day".
#define GC_EDS_WPASS_MAIN(x) x
#define GC_EDS_WPASS_CHAN(x) p_Channel, x
#define GC_EDS_WPASS_AM(x) p_Channel, x

// The table row's value and none are not used here. The data-sheet bridge's function supplies
// both, so this one only passes the channel on.
#define GC_EDS_READ(SHEET, Type, Op, value, none) \
  Type GC_BRIDGE_##Op(GC_EDS_ARG_##SHEET) { return GC_EDS_OP(SHEET, Op)(GC_EDS_PASS_##SHEET); }
#define GC_EDS_WRITE(SHEET, HOW, Op, arg, field, member, section)        \
  bool GC_BRIDGE_##Op(GC_EDS_WARG_##SHEET(GC_EDS_TYPE_##HOW arg)) {     \
    return GC_EDS_OP(SHEET, Op)(GC_EDS_WPASS_##SHEET(arg));             \
  }
// Only the day goes through the wrapper; month and year follow it unchanged on every sheet.
#define GC_EDS_WRITE_DATE(SHEET, Op, field, member, section)                                \
  bool GC_BRIDGE_##Op(GC_EDS_WARG_##SHEET(i_t p_Day), i_t p_Month, i_t p_Year) {           \
    return GC_EDS_OP(SHEET, Op)(GC_EDS_WPASS_##SHEET(p_Day), p_Month, p_Year);              \
  }
#define GC_EDS_FORWARD(Type, Op, Target, Params, Args) \
  Type GC_BRIDGE_##Op Params { return Target Args; }
#include "GC_DataSheetOps.def"

namespace {
// Calls value only with a record that exists; a channel without a module record gives -1.
template <typename F>
i_t modulePart2(i_t channel, F&& value) {
  const GC_AMEDS* r = GC_amEds(channel);
  return r == nullptr ? -1 : value(*r);
}
}  // namespace

i_t GC_BRIDGE_ReadAnalyticalModuleConfigPart2Cksm(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.Config2Cksm; });
}
i_t GC_BRIDGE_ReadAnalyticalModuleROPart2Cksm(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.RO2Cksm; });
}
i_t GC_BRIDGE_ReadAnalyticalModuleStructVerROpart2(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.StructVer2RO; });
}
i_t GC_BRIDGE_ReadAnalyticalModuleStructVerRWpart2(i_t p_Channel) {
  return modulePart2(p_Channel, [](const GC_AMEDS& r) { return r.StructVer2RW; });
}
// Requests one logging step, which has an effect only while a logging pass is running. A pass
// takes nine steps: tick 0 logs the mainboard, tick 3 channel 2's controller, tick 4 channel 2's
// module.
void GC_BRIDGE_B2Trigger() { GC_INTERNL_op_B2Trigger(); }

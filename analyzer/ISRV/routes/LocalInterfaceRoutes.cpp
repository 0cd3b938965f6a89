// The local interface (model domain 2): the LCD panel's settings, its display rows by step (row
// 1-30), and the command that redraws the panel now. The database keeps one line number per row and
// no scroll flag, so the scroll flag's number addresses the line number too.
#include "LUI_Bridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "LUI";
constexpr std::uint32_t kRefreshNow = 11004;
constexpr At kSt = At::kStep;

ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }

unsigned long runCommand(unsigned long, unsigned long, unsigned long command) {
  if (command != kRefreshNow) return PS_FAILURE;
  LUI_BRIDGE_RefreshLCDImmediate();
  return 0;
}

}  // namespace

Owner localInterfaceOwner() {
  Owner o{"local interface", {}, {}, runCommand};
  o.parameters = {
      both(11004, {readPlain<int, LUI_BRIDGE_ReadContrast>, writePlain<int, LUI_BRIDGE_WriteContrast>}),
      both(11005, {readPlain<int, LUI_BRIDGE_ReadBacklight>, writePlain<int, LUI_BRIDGE_WriteBacklight>}),
      both(11006, {readPlain<int, LUI_BRIDGE_ReadRefreshTime>, writePlain<int, LUI_BRIDGE_WriteRefreshTime>}),
      both(11007, {readPlain<int, LUI_BRIDGE_ReadTotalRecords>, writePlain<int, LUI_BRIDGE_WriteTotalRecords>}),
      both(11008, {readAt<kSt, int, LUI_BRIDGE_ReadParamID>, writeAt<kSt, int, LUI_BRIDGE_WriteParamID>}),
      both(11009, {readAt<kSt, int, LUI_BRIDGE_ReadChannelNr>, writeAt<kSt, int, LUI_BRIDGE_WriteChannelNr>}),
      both(11010, {readAt<kSt, int, LUI_BRIDGE_ReadPeakNr>, writeAt<kSt, int, LUI_BRIDGE_WritePeakNr>}),
      both(11011, {readAt<kSt, int, LUI_BRIDGE_ReadItemLineParam>, writeAt<kSt, int, LUI_BRIDGE_WriteItemLineParam>}),
      both(11012, {readAt<kSt, int, LUI_BRIDGE_ReadValueType>, writeAt<kSt, int, LUI_BRIDGE_WriteValueType>}),
      both(11013, {readAt<kSt, int, LUI_BRIDGE_ReadItemLineParam>, writeAt<kSt, int, LUI_BRIDGE_WriteItemLineParam>}),
  };
  o.commands.push_back(CommandRoute{kRefreshNow, kKey, false});
  return o;
}

}  // namespace psroutes

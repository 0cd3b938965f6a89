/*
 * Checks that the bridge operations call the expected neighbour services with the right arguments,
 * in the right order, and hand back their answers. A table pairs each bridge call with the text
 * that the doubles record for it, and one test walks through that table row by row. A second test
 * presets no answers and checks that zero and false come through. The doubles keep their records
 * outside the tests, so each row and each test starts with a reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataStreamBridge.h"
#include "FileTransferBridge.h"
#include "NeighbourDoubles.h"
#include "SerialDeviceBridge.h"

namespace {

// One row of the table, filled by position in braces, so the order of the members matters. A row
// for an operation without a result stops after the expected calls and leaves the last two at
// their defaults.
struct ForwardCase {
  const char* operation;
  // A double holds 32-bit int answers exactly, so values such as 550 can be compared without a
  // tolerance.
  std::function<double()> call;          // the bridge call; its result as a number (0 for none)
  // Must match the doubles' text exactly: flags appear as 1 or 0, and 3e-7 appears as
  // 2.9999999999999999e-07, while 1.25 stays short.
  std::vector<std::string> reaches;      // what the neighbour services see, in order
  // Names the service, not the bridge operation, because it is the key given to setResult. Null
  // means that nothing is preset and the returned number is not checked.
  const char* answeredBy = nullptr;      // service whose result the bridge returns
  // Nonzero in the rows that set it, so a bridge that lost the service's result and returned 0
  // would fail.
  double answer = 0;
};

// Lets a void operation fit the table's double-returning call; the 0 is not compared, as such rows
// name no answering service.
double none(const std::function<void()>& f) {
  f();
  return 0;
}

// Argument values are chosen to expose mix-ups: the display row uses 1 to 5 and 6.5, so a swapped
// pair changes the recorded text. Negative values such as -12 and -1 show that the sign survives.
std::vector<ForwardCase> cases() {
  return {
      // Data stream.
      {"DS_BRIDGE_StartDataStream", [] { return none(DS_BRIDGE_StartDataStream); }, {"DataStreamStartRun()"}},
      {"DS_BRIDGE_StopDataStream", [] { return none(DS_BRIDGE_StopDataStream); }, {"DataStreamStopRun()"}},
      {"DS_BRIDGE_StopMonitorStream", [] { return none(DS_BRIDGE_StopMonitorStream); },
       {"DataStreamStopMonitorRun()"}},
      {"DS_BRIDGE_AcceptData",
       [] { return none([] { DS_BRIDGE_AcceptData(1.25, true, -2.5, false, 3e-7, true, 4096.0, false); }); },
       {"DataStreamAcceptData(1.25,1,-2.5,0,2.9999999999999999e-07,1,4096,0)"}},
      {"DS_BRIDGE_AcceptColumnPressureData", [] { return none([] { DS_BRIDGE_AcceptColumnPressureData(2, 1.75); }); },
       {"AcceptColumnPressureData(2,1.75)"}},
      {"DS_BRIDGE_AcceptColumnTemperatureData",
       [] { return none([] { DS_BRIDGE_AcceptColumnTemperatureData(3, 80.5); }); },
       {"AcceptColumnTemperatureData(3,80.5)"}},
      {"DS_BRIDGE_AcceptInjectorTemperatureData",
       [] { return none([] { DS_BRIDGE_AcceptInjectorTemperatureData(4, 110.25); }); },
       {"AcceptInjectorTemperatureData(4,110.25)"}},
      {"DS_BRIDGE_AcceptHeatedSampleLineData", [] { return none([] { DS_BRIDGE_AcceptHeatedSampleLineData(60.5); }); },
       {"AcceptSampleLineTemperatureData(60.5)"}},
      {"DS_BRIDGE_GetActualRunTime", [] { return static_cast<double>(DS_BRIDGE_GetActualRunTime()); },
       {"GetActualRunTime()"}, "GetActualRunTime", 123},
      {"DS_BRIDGE_WriteRunTime", [] { return none([] { DS_BRIDGE_WriteRunTime(2, 300); }); }, {"WriteDSRunTime(2,300)"}},
      {"DS_BRIDGE_WriteRunType", [] { return none([] { DS_BRIDGE_WriteRunType(static_cast<SYS_RUN_TYPE_t>(2)); }); },
       {"WriteDSRunType(2)"}},
      {"DS_BRIDGE_WriteCalibLevel", [] { return none([] { DS_BRIDGE_WriteCalibLevel(3); }); },
       {"WriteDSCalibLevel(3)"}},
      {"DS_BRIDGE_WriteActualStreamNr", [] { return none([] { DS_BRIDGE_WriteActualStreamNr(5); }); },
       {"WriteDSActualStream(5)"}},
      {"DS_BRIDGE_WriteCabinetTemp", [] { return none([] { DS_BRIDGE_WriteCabinetTemp(-12); }); },
       {"WriteDSCabinetTemperature(-12)"}},
      {"DS_BRIDGE_WriteCabinetPressure", [] { return none([] { DS_BRIDGE_WriteCabinetPressure(101.325); }); },
       {"WriteDSCabinetPressure(101.325)"}},
      {"DS_BRIDGE_WriteGCError", [] { return none([] { DS_BRIDGE_WriteGCError(31002); }); },
       {"WriteDSGCErrorStatus(31002)"}},
      // File transfer: FTP first, then the USB disk.
      {"FTSH_BRIDGE_TransferFiles", [] { return none(FTSH_BRIDGE_TransferFiles); },
       {"SetFTPTriggerRequest()", "SetUSBTriggerRequest()"}},
      {"FTSH_BRIDGE_ForceTransferFilesOnce all", [] { return none([] { FTSH_BRIDGE_ForceTransferFilesOnce(-1); }); },
       {"ActivateFTPClientTriggerForced(-1)", "ActivateUSBDiskTriggerForced(-1)"}},
      {"FTSH_BRIDGE_ForceTransferFilesOnce report", [] { return none([] { FTSH_BRIDGE_ForceTransferFilesOnce(2); }); },
       {"ActivateFTPClientTriggerForced(2)", "ActivateUSBDiskTriggerForced(2)"}},
      {"FTSH_BRIDGE_GetFTPState", [] { return static_cast<double>(FTSH_BRIDGE_GetFTPState()); },
       {"GetFTPClientState()"}, "GetFTPClientState", 1},
      {"FTSH_BRIDGE_GetFTPResult", [] { return static_cast<double>(FTSH_BRIDGE_GetFTPResult()); },
       {"GetFTPClientResult()"}, "GetFTPClientResult", 550},
      // Serial devices.
      {"SDCSH_BRIDGE_InitStreamer", [] { return SDCSH_BRIDGE_InitStreamer(12) ? 1.0 : 0.0; },
       {"OOABridgeInitStreamer(12)"}, "OOABridgeInitStreamer", 1},
      {"SDCSH_BRIDGE_SwitchStream", [] { return none([] { SDCSH_BRIDGE_SwitchStream(7); }); }, {"NewPositionSet(7)"}},
      {"SDCSH_BRIDGE_RefreshLCD", [] { return none(SDCSH_BRIDGE_RefreshLCD); }, {"TriggerRefreshDisplay()"}},
      {"SDCSH_BRIDGE_RefreshLED",
       [] { return none([] { SDCSH_BRIDGE_RefreshLED(2, static_cast<SYS_LED_STATE_t>(1)); }); },
       {"updateLEDstate(2,1)"}},
      // Channel, ParamID, PeakNr, Row, ValueType, value -> channel, value, paramID, peakNr, valueType, row.
      {"SDCSH_BRIDGE_LoadLCDBuffer", [] { return static_cast<double>(SDCSH_BRIDGE_LoadLCDBuffer(1, 2, 3, 4, 5, 6.5)); },
       {"LoadLCDBuffer(1,6.5,2,3,5,4)"}, "LoadLCDBuffer", 9},
      {"SDCSH_BRIDGE_ClearBuffers", [] { return none(SDCSH_BRIDGE_ClearBuffers); }, {"ClearBuffers()"}},
      {"SDCSH_BRIDGE_SetLCDContrast", [] { return none([] { SDCSH_BRIDGE_SetLCDContrast(40); }); },
       {"SetLCDContrast(40)"}},
      {"SDCSH_BRIDGE_SetLCDBackLight", [] { return none([] { SDCSH_BRIDGE_SetLCDBackLight(3); }); },
       {"SetLCDbackLight(3)"}},
  };
}

TEST(TransferBridges, EveryOperationReachesItsServiceWithItsArguments) {
  // The loop keeps the returned vector alive until it ends, so the reference to each row stays
  // valid.
  for (const auto& c : cases()) {
    // All rows share the checks below, so the trace names the operation whose row failed.
    SCOPED_TRACE(c.operation);
    // Comes before the preset and the call, since the records compared below must hold this row's
    // calls alone.
    doubles::reset();
    if (c.answeredBy) doubles::setResult(c.answeredBy, c.answer);
    const double got = c.call();
    // Compares the whole list, so a missing, extra or reordered call fails, for example USB before
    // FTP.
    EXPECT_EQ(doubles::calls(), c.reaches);
    if (c.answeredBy) {
      EXPECT_EQ(got, c.answer);
    }
  }
}

// The services' own "nothing there" answers pass through unchanged.
TEST(TransferBridges, UnconfiguredAndIdleAnswersPassThrough) {
  // Puts the doubles back to their defaults, so answers preset by the table test cannot show up
  // here.
  doubles::reset();
  EXPECT_FALSE(SDCSH_BRIDGE_InitStreamer(8));  // no stream-selector port
  EXPECT_EQ(DS_BRIDGE_GetActualRunTime(), 0);   // between runs
  EXPECT_EQ(FTSH_BRIDGE_GetFTPState(), 0);
}

}  // namespace

// Run control's request for the result calculation of the run just integrated, alone in its unit so
// that a program links it only where nothing else answers the request.
#include "AnyAppOperations.h"
#include "ApplicationServices.h"
#include "ModelTrace.h"

void ANYAPP_BRIDGE_Analyze(int p_CalibrationLevel, SYS_CALIBRATION_METHOD_t p_CalibrationMethod,
                           SYS_CALIBRATION_STATUS_t p_CalibrationStatus, SYS_RUN_TYPE_t p_RunType, bool p_StreamOK,
                           int p_StreamPosition) {
  XtUmlBridgeTrace(ANYAPP_DOMAIN_ID, 0, 0, "%s", __func__);
  ANYAPP_COMMAND_ANYAPP_op_Analyze(p_CalibrationLevel, p_CalibrationMethod, p_CalibrationStatus, p_RunType, p_StreamOK,
                                   p_StreamPosition);
}

// The mainboard's data-sheet operations beyond the table: the raw ADC calibration and the user bytes.
#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"
#include "GC_DataSheetSections.h"

i_t GC_MAINEDSB_op_GetADCCalibrationOffset() {
  const GC_MAINEDS* r = GC_mainEds();
  return r == nullptr ? 0 : r->ADCCalibrationOffset;
}

i_t GC_MAINEDSB_op_GetADCCalibrationReciprocalGain() {
  const GC_MAINEDS* r = GC_mainEds();
  return r == nullptr ? 0 : r->ADCCalibrationReciprocalGain;
}

i_t GC_MAINEDSB_op_ReadMainUserDatum(i_t p_Index) {
  return gceds::readUserDatum(GC_EdsSheet::Main, 0, p_Index, GC_EDSF_MainUserDatum, __func__);
}

bool GC_MAINEDSB_op_WriteMainUserDatum(i_t p_Index, i_t p_UserDatum) {
  return gceds::writeUserDatum(GC_EdsSheet::Main, 0, p_Index, p_UserDatum, GC_EDSF_MainUserDatum, __func__);
}

// Accessors of the three stored tables (timed events, peak identification, calibration) and of
// the calibration points.
#include <cstring>

#include "PekrAccessors.h"
#include "PekrEventSteps.h"
#include "PekrItemAccess.h"
#include "osxLog.h"

using namespace pekr;

namespace {

// A table's row count as stored, clamped; -1 for a bad channel or a failed read.
int rowCount(int id, int channel) {
  // The channel is checked first, so the store is not asked about a bad one.
  if (!validChannel(channel)) return -1;
  const int n = readInt(id, channel, -1);
  // The -1 of a failed read is passed on before clamping, so callers can tell it from a count. A
  // stored -1 looks the same and also counts as a failure.
  return n == -1 ? -1 : clampedCount(n);
}

// Appends a row: refused when the count cannot be read or the table already holds every row
// that is addressed.
bool addRow(int id, int channel) {
  // Starts from the clamped count, so the sum written below is built on that and not on the raw
  // stored number.
  const int n = rowCount(id, channel);
  // Rows are numbered from 1 to kMethodRows. A count of kMethodRows - 1 still admits one more row,
  // while a count of kMethodRows is full.
  if (n < 0 || n >= kMethodRows) return false;
  // Only the count grows. The cells of the new row n + 1 keep whatever was stored there until
  // their own setters write them.
  return writeInt(id, channel, n + 1);
}

// Points are numbered from 1. The limit is the capacity kCalibPoints and not the row's stored
// number of samples, so a point beyond that number passes too.
bool validPoint(int channel, int entry, int point) {
  return validChannelRow(channel, entry) && inRange(point, 1, kCalibPoints);
}

// The step setters below pass their own function name, so an entry of kEventSteps must match the
// setter's spelling exactly, including case. Each setter keeps the result in a function-local
// static, so the search runs once per setter and not once per call. A name without an entry gives
// 0, which then goes to writeEventStep as the step number.
int stepNumberByName(const char* name) {
  for (const EventStepKind& k : kEventSteps) {
    if (std::strcmp(k.name, name) == 0) return k.number;
  }
  return 0;
}

}  // namespace

// Item of a table row: the setter checks channel and row, the getter gives the failure value.
#define PEKR_ROW_ITEM(Setter, Getter, Type, id, fail, Read, Write)                                    \
  bool Setter(int channel, int entryNumber, Type value) {                                            \
    return validChannelRow(channel, entryNumber) && Write(id, channel, entryNumber, value);          \
  }                                                                                                  \
  Type Getter(int channel, int entryNumber) {                                                        \
    return validChannelRow(channel, entryNumber) ? Read(id, channel, entryNumber, fail) : (fail);    \
  }
// The same getter without a setter, for the timed-event columns: the time has a setter of its own,
// and the step setters hand number and value together to writeEventStep. The fail value serves
// twice, as the answer to a bad channel or row and as the fallback given to the read.
#define PEKR_ROW_GETTER(Getter, Type, id, fail, Read)                                                \
  Type Getter(int channel, int entryNumber) {                                                        \
    return validChannelRow(channel, entryNumber) ? Read(id, channel, entryNumber, fail) : (fail);    \
  }

// ---- Timed-event table -----------------------------------------------------------------------------
bool PresetPeakEventTable(int channel) {
  // Empties the table by its count alone. The cells of the rows stay as they are, and the next
  // AddPeakEventStep hands out row 1 again with its former contents.
  return validChannel(channel) && writeInt(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_EVENT_ENTRIES_e, channel, 0);
}
// After a successful call the new row is the last one, so its number is what GetNumberOfEvents
// returns. The caller then fills it with the setters.
bool AddPeakEventStep(int channel) { return addRow(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_EVENT_ENTRIES_e, channel); }
int GetNumberOfEvents(int channel) { return rowCount(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_EVENT_ENTRIES_e, channel); }
// Stores the time as given: neither its sign nor its order relative to the neighbouring rows is
// checked here.
bool SetPeakEventTime(int channel, int entryNumber, double eventTime) {
  return validChannelRow(channel, entryNumber) &&
         writeRowReal(SYS_PDB_INDEX_PEKR_EVENT_TIME_e, channel, entryNumber, eventTime);
}
// A failed read gives -1 or -1.0, which a caller cannot tell from a stored value of the same size.
PEKR_ROW_GETTER(GetEventID, int, SYS_PDB_INDEX_PEKR_EVENT_CODE_e, -1, readRowInt)
PEKR_ROW_GETTER(GetEventTime, double, SYS_PDB_INDEX_PEKR_EVENT_TIME_e, -1.0, readRowReal)
PEKR_ROW_GETTER(GetEventIntegerValue, int, SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, -1, readRowInt)
PEKR_ROW_GETTER(GetEventRealValue, double, SYS_PDB_INDEX_PEKR_EVENT_REALVALUE_e, -1.0, readRowReal)

#define PEKR_STEP_REAL(name)                                          \
  bool name(int channel, int entryNumber, double value) {             \
    static const int number = stepNumberByName(#name);                \
    return writeEventStep(channel, entryNumber, number, value);       \
  }
#define PEKR_STEP_INT(name)                                                           \
  bool name(int channel, int entryNumber, int value) {                                \
    static const int number = stepNumberByName(#name);                                \
    return writeEventStep(channel, entryNumber, number, static_cast<double>(value));  \
  }
#define PEKR_STEP_PLAIN(name)                                   \
  bool name(int channel, int entryNumber) {                     \
    static const int number = stepNumberByName(#name);          \
    return writeEventStep(channel, entryNumber, number, 0.0);   \
  }
#include "PekrStepSetters.def"
#undef PEKR_STEP_REAL
#undef PEKR_STEP_INT
#undef PEKR_STEP_PLAIN

// ---- Peak-identification table ---------------------------------------------------------------------
bool PresetPeakIdentificationTable(int channel) {
  // Leaves before editChannel as well, so a bad channel touches neither the table nor the results.
  if (!validChannel(channel)) return false;
  const bool written = writeInt(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_ID_ENTRIES_e, channel, 0);
  // The result peaks no longer point into the (now empty) table, whatever the write did.
  editChannel(channel, [](Results& r) {
    // Goes through the whole container and not just the peaks in use, so no entry keeps an old
    // table index.
    for (PeakResult& p : r.peakResults) {
      p.IdentifiedYesNo = 0;
      // Table rows start at 1, so 0 refers to no row.
      p.PeakIDTblIdx = 0;
    }
  });
  // Tells only whether the count was written; the results have been reset in either case.
  return written;
}
// Appending does not renumber the earlier rows, so the table indices held in the result peaks stay
// valid and need no reset here, unlike in PresetPeakIdentificationTable.
bool AddPeakIdTableEntry(int channel) { return addRow(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_ID_ENTRIES_e, channel); }
int GetNumberPeakTableEntries(int channel) { return rowCount(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_ID_ENTRIES_e, channel); }

// The mode is handed to the byte write without a range check of its own.
bool SetReferenceMode(int channel, int refMode) {
  return validChannel(channel) && writeByte(SYS_PDB_INDEX_PEKR_REFERENCE_MODE_e, channel, refMode);
}
// A bad channel and a failed read both give 0, the same as a stored mode of 0.
int GetReferenceMode(int channel) {
  return validChannel(channel) ? readByte(SYS_PDB_INDEX_PEKR_REFERENCE_MODE_e, channel, 0) : 0;
}
// Stores one character per call, at positions 1 to kNameChars, and neither ends nor pads the name.
// Writing three characters over a name of five leaves the old fourth and fifth in place, so the
// caller has to overwrite the rest itself.
bool SetPeakName(int channel, int entryNumber, int charPosition, int charCode) {
  return validChannelRow(channel, entryNumber) && inRange(charPosition, 1, kNameChars) &&
         writeElementByte(SYS_PDB_INDEX_PEKR_PKID_PEAKNAME_CHAR_e, channel, entryNumber, charPosition, charCode);
}
// Also gives 0 for a bad position or a failed read, so a caller that stops at the first 0 takes a
// failure for the end of the name.
int GetPeakName(int channel, int entryNumber, int charNum) {
  if (!validChannelRow(channel, entryNumber) || !inRange(charNum, 1, kNameChars)) return 0;
  return readElementByte(SYS_PDB_INDEX_PEKR_PKID_PEAKNAME_CHAR_e, channel, entryNumber, charNum, 0);
}
// The number columns of this group fail with -1 or -1.0, but the byte columns with 0, so a failed
// read of the calibrate or reference item looks like a stored 0. The coefficients further down
// fail with 0.0.
PEKR_ROW_ITEM(SetPeakRetentionTime, GetPeakRetentionTime, double, SYS_PDB_INDEX_PEKR_PKID_TIME_e, -1.0, readRowReal,
              writeRowReal)
PEKR_ROW_ITEM(SetWindowAbsolutePart, GetWindowAbsolutePart, double, SYS_PDB_INDEX_PEKR_PKID_WINDOW_ABSOLUTE_e, -1.0,
              readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetWindowPercentagePart, GetWindowPercentagePart, int, SYS_PDB_INDEX_PEKR_PKID_WINDOW_PERCENTAGE_e, -1,
              readRowInt, writeRowInt)
PEKR_ROW_ITEM(SetCalibratePeak, GetCalibratePeak, int, SYS_PDB_INDEX_PEKR_PKID_CALIBRATE_e, 0, readRowByte,
              writeRowByte)
PEKR_ROW_ITEM(SetReferencePeak, GetReferencePeak, int, SYS_PDB_INDEX_PEKR_PKID_REFERENCE_e, 0, readRowByte,
              writeRowByte)
PEKR_ROW_ITEM(SetSelectPeakMode, GetSelectPeakMode, int, SYS_PDB_INDEX_PEKR_PKID_SELECTMODE_e, 0, readRowByte,
              writeRowByte)
bool SetRRTPeakNumber(int channel, int peakNumber) {
  return validChannel(channel) && writeInt(SYS_PDB_INDEX_PEKR_PKID_RRT_PEAK_NUMBER_e, channel, peakNumber);
}
// Kept once per channel, not per row, hence no entry number. The setter stores the number without
// comparing it with the table's row count, so a caller has to check that the row exists.
int GetRRTPeakNumber(int channel) {
  return validChannel(channel) ? readInt(SYS_PDB_INDEX_PEKR_PKID_RRT_PEAK_NUMBER_e, channel, -1) : -1;
}
// Also one value per channel. The percentage is not range-checked here; a stored -1 would read
// back like the getter's failure value.
bool SetRetentionTimeUpdatePercent(int channel, int percent) {
  return validChannel(channel) &&
         writeInt(SYS_PDB_INDEX_PEKR_PKID_RETENTION_TIME_UPDATE_PERCENT_e, channel, percent);
}
int GetRetentionTimeUpdatePercent(int channel) {
  return validChannel(channel) ? readInt(SYS_PDB_INDEX_PEKR_PKID_RETENTION_TIME_UPDATE_PERCENT_e, channel, -1) : -1;
}
// The coefficient setters report the write's result (a failed write is no success).
PEKR_ROW_ITEM(SetGOSTExpectedUncertaintyMeasurementCoeffA, GetGOSTExpectedUncertaintyMeasurementCoeffA, double,
              SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_MEAS_COEFF_A_e, 0.0, readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetGOSTExpectedUncertaintyMeasurementCoeffB, GetGOSTExpectedUncertaintyMeasurementCoeffB, double,
              SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_MEAS_COEFF_B_e, 0.0, readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetGOSTExpectedUncertaintyMetrologyCoeffA, GetGOSTExpectedUncertaintyMetrologyCoeffA, double,
              SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_METR_COEFF_A_e, 0.0, readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetGOSTExpectedUncertaintyMetrologyCoeffB, GetGOSTExpectedUncertaintyMetrologyCoeffB, double,
              SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_METR_COEFF_B_e, 0.0, readRowReal, writeRowReal)

// ---- Calibration table -----------------------------------------------------------------------------
bool PresetCalibrationTable(int channel) {
  if (!validChannel(channel)) return false;
  // Clears the sample count of every addressable row, not only of the rows in use.
  // AddCalibrationTableEntry raises the row count and nothing else, so without this loop a row
  // added later would come back with the points of its former use.
  for (int e = 1; e <= kMethodRows; ++e) writeRowInt(SYS_PDB_INDEX_PEKR_CALIB_NUMBER_OF_SAMPLES_e, channel, e, 0);
  // The row count goes last, and its write alone decides the return value.
  return writeInt(SYS_PDB_INDEX_PEKR_NUMBER_CALIB_ENTRIES_e, channel, 0);
}
// Resets only the number of rows. Unlike PresetCalibrationTable it keeps the sample counts, so a
// row that is added again still shows its earlier points.
bool ClearNumberCalibrationTableEntries(int channel) {
  return validChannel(channel) && writeInt(SYS_PDB_INDEX_PEKR_NUMBER_CALIB_ENTRIES_e, channel, 0);
}
// The new row starts with the sample count already stored for it, which is 0 after
// PresetCalibrationTable has cleared it.
bool AddCalibrationTableEntry(int channel) { return addRow(SYS_PDB_INDEX_PEKR_NUMBER_CALIB_ENTRIES_e, channel); }
int GetNumberCalibrationTableEntries(int channel) {
  return rowCount(SYS_PDB_INDEX_PEKR_NUMBER_CALIB_ENTRIES_e, channel);
}

// Levels run from 1 to kLevels, the same range that SetCalibrationPointLevel accepts, so a point's
// level can be used to look up its quantity here.
bool SetLevelQuantity(int channel, int entryNumber, int level, double quantity) {
  return validChannelRow(channel, entryNumber) && inRange(level, 1, kLevels) &&
         writeElementReal(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_QUANTITY_e, channel, entryNumber, level, quantity);
}
double GetLevelQuantity(int channel, int entryNumber, int level) {
  // A bad index and a failed read give the same -1.0, so a caller cannot tell them apart.
  if (!validChannelRow(channel, entryNumber) || !inRange(level, 1, kLevels)) return -1.0;
  return readElementReal(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_QUANTITY_e, channel, entryNumber, level, -1.0);
}
// Failure values differ within this group. Most byte columns give 255, which keeps a stored 0 or 1
// distinct from a failure, but GetUseManualResponseFactor falls back to 1. The real columns give
// -1.0 down to the cubic coefficient, so a coefficient of exactly -1.0 reads like a failure, and
// the four response-factor items at the end give 0.0.
PEKR_ROW_ITEM(SetManualRespFactor, GetManualRespFactor, double, SYS_PDB_INDEX_PEKR_CALIB_MANUAL_RESPONSE_FACTOR_e,
              -1.0, readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetInverseRFValue, GetInverseRFValue, double, SYS_PDB_INDEX_PEKR_CALIB_INVERSE_RF_VALUE_e, -1.0,
              readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetModel, GetModel, int, SYS_PDB_INDEX_PEKR_CALIB_MODEL_e, 255, readRowByte, writeRowByte)
PEKR_ROW_ITEM(SetForceThruOriginYesNo, GetForceThruOriginYesNo, int, SYS_PDB_INDEX_PEKR_CALIB_FORCE_THRU_ORIGIN_e,
              255, readRowByte, writeRowByte)
PEKR_ROW_ITEM(SetWeightingModel, GetWeightingModel, int, SYS_PDB_INDEX_PEKR_CALIB_WEIGHTING_MODEL_e, 255,
              readRowByte, writeRowByte)
PEKR_ROW_ITEM(SetUseRespFactorFromOther, GetUseRespFactorFromOther, int,
              SYS_PDB_INDEX_PEKR_CALIB_USE_RESP_FACTOR_FROM_OTHER_e, 255, readRowByte, writeRowByte)
PEKR_ROW_ITEM(SetLinearCoef, GetLinearCoef, double, SYS_PDB_INDEX_PEKR_CALIB_LINEAR_COEF_e, -1.0, readRowReal,
              writeRowReal)
PEKR_ROW_ITEM(SetInterceptCoef, GetInterceptCoef, double, SYS_PDB_INDEX_PEKR_CALIB_INTERCEPT_COEF_e, -1.0,
              readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetQuadraticCoef, GetQuadraticCoef, double, SYS_PDB_INDEX_PEKR_CALIB_QUADRATIC_COEF_e, -1.0,
              readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetCubicCoef, GetCubicCoef, double, SYS_PDB_INDEX_PEKR_CALIB_CUBIC_COEF_e, -1.0, readRowReal,
              writeRowReal)
PEKR_ROW_ITEM(SetVerificationMinimumPercent, GetVerificationMinimumPercent, int,
              SYS_PDB_INDEX_PEKR_CALIB_VERIFICATION_MIN_PERCENT_e, 255, readRowByte, writeRowByte)
PEKR_ROW_ITEM(SetVerificationMaximumPercent, GetVerificationMaximumPercent, int,
              SYS_PDB_INDEX_PEKR_CALIB_VERIFICATION_MAX_PERCENT_e, 255, readRowByte, writeRowByte)
PEKR_ROW_ITEM(SetCalibrationCurveType, GetCalibrationCurveType, int, SYS_PDB_INDEX_PEKR_CALIB_CURVE_TYPE_e, 255,
              readRowByte, writeRowByte)
PEKR_ROW_ITEM(SetUseManualResponseFactor, GetUseManualResponseFactor, int,
              SYS_PDB_INDEX_PEKR_CALIB_USE_MANUAL_RESPONSE_FACTOR_e, 1, readRowByte, writeRowByte)
// The response-factor setters report the write's result (a failed write is no success).
PEKR_ROW_ITEM(SetInitialRF, GetInitialRF, double, SYS_PDB_INDEX_PEKR_CT_INITIALRF_e, 0.0, readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetCurrentRF, GetCurrentRF, double, SYS_PDB_INDEX_PEKR_CT_CURRENTRF_e, 0.0, readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetFieldCalibFactor, GetFieldCalibFactor, double, SYS_PDB_INDEX_PEKR_CT_PEAK_FIELD_CALIB_FACTOR_e, 0.0,
              readRowReal, writeRowReal)
PEKR_ROW_ITEM(SetRelativeRF, GetRelativeRF, double, SYS_PDB_INDEX_PEKR_CT_PEAK_RELATIVE_RF_e, 0.0, readRowReal,
              writeRowReal)

#undef PEKR_ROW_ITEM
#undef PEKR_ROW_GETTER

// ---- Calibration points ----------------------------------------------------------------------------
int GetNumberCalibrationSamples(int channel, int entryNumber) {
  // -1 stands for a bad row or a failed read, 0 for a row without points. The functions below that
  // change the count depend on this difference.
  if (!validChannelRow(channel, entryNumber)) return -1;
  return readRowInt(SYS_PDB_INDEX_PEKR_CALIB_NUMBER_OF_SAMPLES_e, channel, entryNumber, -1);
}

// Sets the count without touching the points. 0 is allowed and empties the row; a higher count
// takes in whatever is stored in the added positions, so those points should be written first.
bool SetTotalCalibrationPoints(int channel, int entryNumber, int sampleNumber) {
  if (!validChannelRow(channel, entryNumber) || !inRange(sampleNumber, 0, kCalibPoints)) return false;
  // Debug level and only after the check: clients cannot fill the error log with refused calls.
  OSX_LOG_DEBUG(4, (LM_DEBUG, "%t SetTotalCalibrationPoints:channel[%d] entryNumber[%d] sampleNumber[%d]\n", channel,
                    entryNumber, sampleNumber));
  return writeRowInt(SYS_PDB_INDEX_PEKR_CALIB_NUMBER_OF_SAMPLES_e, channel, entryNumber, sampleNumber);
}

bool DecrementNumberCalibrationSamples(int channel, int entryNumber) {
  const int count = GetNumberCalibrationSamples(channel, entryNumber);
  // Covers both the -1 of a failed read and a row that is already empty, so the count cannot drop
  // below 0.
  if (count <= 0) return false;
  // The last point only falls out of the count; its values stay stored. Going from 3 to 2 leaves
  // point 3 in place until the next SetCalibrationPointXandY overwrites it.
  return writeRowInt(SYS_PDB_INDEX_PEKR_CALIB_NUMBER_OF_SAMPLES_e, channel, entryNumber, count - 1);
}

// Appends a point behind the last counted one, whereas the single setters below change a point in
// place.
bool SetCalibrationPointXandY(int channel, int entryNumber, double x, double y, int nLevel) {
  // NaN and infinity are refused before anything is read or written.
  if (!validChannelRow(channel, entryNumber) || !std::isfinite(x) || !std::isfinite(y)) return false;
  const int n = GetNumberCalibrationSamples(channel, entryNumber);
  // Separates the two refusals: below 0 the count could not be read, at kCalibPoints the row is
  // full.
  if (n < 0 || n >= kCalibPoints) return false;
  // Points are numbered from 1, so with 4 points stored the new one is point 5, and 5 is also the
  // new count.
  const int point = n + 1;
  // The point first, the count last: a failed write never leaves a counted point half written.
  return writeElementReal(SYS_PDB_INDEX_PEKR_CALIB_X_e, channel, entryNumber, point, x) &&
         writeElementReal(SYS_PDB_INDEX_PEKR_CALIB_Y_e, channel, entryNumber, point, y) &&
         writeElementByte(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_e, channel, entryNumber, point, nLevel) &&
         writeRowInt(SYS_PDB_INDEX_PEKR_CALIB_NUMBER_OF_SAMPLES_e, channel, entryNumber, point);
}

// Changes one coordinate and leaves the sample count alone. A point beyond the count can be
// prepared this way with its X, Y and level; it counts only once SetTotalCalibrationPoints
// includes it.
bool SetCalibrationPointX(int channel, int entryNumber, int sampleNumber, double x) {
  return validPoint(channel, entryNumber, sampleNumber) &&
         writeElementReal(SYS_PDB_INDEX_PEKR_CALIB_X_e, channel, entryNumber, sampleNumber, x);
}
bool SetCalibrationPointY(int channel, int entryNumber, int sampleNumber, double y) {
  return validPoint(channel, entryNumber, sampleNumber) &&
         writeElementReal(SYS_PDB_INDEX_PEKR_CALIB_Y_e, channel, entryNumber, sampleNumber, y);
}
// 0 is refused as a level, so the 0 that GetCalibrationPointLevel returns on failure cannot be
// mistaken for a level set here.
bool SetCalibrationPointLevel(int channel, int entryNumber, int sampleNumber, int nLevel) {
  return validPoint(channel, entryNumber, sampleNumber) && inRange(nLevel, 1, kLevels) &&
         writeElementByte(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_e, channel, entryNumber, sampleNumber, nLevel);
}
// Reads stored positions even beyond the sample count, so a caller should limit its loop by
// GetNumberCalibrationSamples. A coordinate of -1.0 looks the same as a failure.
double GetCalibrationPointX(int channel, int entryNumber, int sampleNumber) {
  if (!validPoint(channel, entryNumber, sampleNumber)) return -1.0;
  return readElementReal(SYS_PDB_INDEX_PEKR_CALIB_X_e, channel, entryNumber, sampleNumber, -1.0);
}
double GetCalibrationPointY(int channel, int entryNumber, int sampleNumber) {
  if (!validPoint(channel, entryNumber, sampleNumber)) return -1.0;
  return readElementReal(SYS_PDB_INDEX_PEKR_CALIB_Y_e, channel, entryNumber, sampleNumber, -1.0);
}
int GetCalibrationPointLevel(int channel, int entryNumber, int sampleNumber) {
  if (!validPoint(channel, entryNumber, sampleNumber)) return 0;
  return readElementByte(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_e, channel, entryNumber, sampleNumber, 0);
}

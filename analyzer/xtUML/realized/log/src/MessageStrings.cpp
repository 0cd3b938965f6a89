// MSTR bridge: instrument messages as fixed texts in the program log.
#include <cstdio>

#include "LogBridges.h"
#include "osxLog.h"

// In the order the texts were defined; the lookup takes the first entry of a message.
const MstrEntry_t MstrList[] = {
    {SYS_MSG_INIT_PASSED_e, "Init Passed.", eMstrString},
    {SYS_MSG_PRESSURE_RESTORED_e, "Pressure restored, chan=", eMstrInt},
    {SYS_MSG_START_FLUSH_CYCLE_e, "Start flush cycle.", eMstrString},
    {SYS_MSG_FLUSH_CYCLE_PASSED_e, "Flush cycle passed.", eMstrString},
    {SYS_MSG_FLUSH_CYCLE_ABORTED_e, "Flush cycle aborted.", eMstrString},
    {SYS_MSG_TCD_CALIB_CHAN_e, "TCD Calib, chan=", eMstrIntDebug},
    {SYS_MSG_CHANNEL_UNIT_CHANGED_e, "Channel unit changed, chan=", eMstrInt},
    {SYS_MSG_TOO_LOW_PRESSURE_e, "Pressure too low, chan=", eMstrInt},
    {SYS_MSG_CHAN_PRESSURE_FAULT_e, "Pressure not ready for 5 mins, chan=", eMstrInt},
    {SYS_MSG_LOW_BATTERY1_e, "Low Battery 1.", eMstrString},
    {SYS_MSG_LOW_BATTERY2_e, "Low Battery 2.", eMstrString},
    {SYS_MSG_SAMPLE_LINE_SENSOR_FAULT_e, "Sample line sensor fault.", eMstrString},
    {SYS_MSG_SAMPLE_LINE_TEMP_FAULT_e, "Sample line temperature fault.", eMstrString},
    {SYS_MSG_INJECTOR_TEMP_FAULT_e, "Injector temperature fault, chan=", eMstrInt},
    {SYS_MSG_COLUMN_TEMP_FAULT_e, "Column temperature fault, chan=", eMstrInt},
    {SYS_MSG_CHAN_TEMP_LIMIT_ACTIVATED_e, "TCD Temperature limit activated, chan=", eMstrInt},
    {SYS_MSG_EDS_LOGGING_ERROR_e, "EDS logging error.", eMstrString},
    {SYS_MSG_LOW_POWER_SUPPLY_e, "Low Power Supply.", eMstrString},
    {SYS_MSG_CHAN_INJECTOR_SENSOR_FAULT_e, "Injector sensor fault, chan=", eMstrInt},
    {SYS_MSG_CHAN_COLUMN_SENSOR_FAULT_e, "Column sensor fault, chan=", eMstrInt},
    {SYS_MSG_TCD_CONTROL_ERROR_e, "TCD control error, chan=", eMstrInt},
    {SYS_MSG_TCD_CALIB_FAILED_e, "TCD Calibration failed, chan=", eMstrInt},
    {SYS_MSG_HARDWARE_RESET_e, "Hardware reset.", eMstrString},
    {SYS_MSG_PRESSURE_TOO_HIGH_e, "Pressure too high, chan=", eMstrInt},
    {SYS_MSG_INIT_ERROR_e, "Initialization error.", eMstrString},
    {SYS_MSG_INTERNAL_COMM_ERROR_e, "Internal comm error.", eMstrString},
    {SYS_MSG_CHAN_EDS_INCORRECT_e, "Controller EDS error, chan=", eMstrInt},
    {SYS_MSG_INSTRUMENT_EDS_INCORRECT_e, "Instrument EDS error.", eMstrString},
    {SYS_MSG_INTERNAL_POWER_FAILURE_e, "Internal power failure.", eMstrString},
    {SYS_MSG_RTD_DISCONNECTED_e, "RTD disconnected, adcid=", eMstrIntAndReal},
    {SYS_MSG_TCD_CALIB_GAIN_e, " %f ", eMstrRealDebug},
    {SYS_MSG_TCD_CALIB_OFFST_e, " %d ", eMstrIntDebug},
    {SYS_MSG_NULL_STRING_e, "", eMstrString},
    {SYS_MSG_ADC_READING_OUT_OF_RANGE_e, "ADC id# is out of range, adc=", eMstrIntAndRealDebug},
    {SYS_MSG_AM_EDS_INCORRECT_e, "Analytical Module EDS error, chan=", eMstrInt},
    {SYS_MSG_INST_CONFIG_CKSM_INCORRECT_e, "Instrument EDS config checksum incorrect.", eMstrString},
    {SYS_MSG_INST_LOG_CKSM_INCORRECT_e, "Instrument EDS log checksum incorrect.", eMstrString},
    {SYS_MSG_INST_PROT_CKSM_INCORRECT_e, "Instrument EDS protected checksum incorrect.", eMstrString},
    {SYS_MSG_CHAN_CONFIG_CKSM_INCORRECT_e, "Channel ctrl EDS config checksum incorrect, chan=", eMstrInt},
    {SYS_MSG_CHAN_LOG_CKSM_INCORRECT_e, "Channel ctrl EDS log checksum incorrect, chan=", eMstrInt},
    {SYS_MSG_CHAN_PROT_CKSM_INCORRECT_e, "Channel ctrl EDS protected checksum incorrect, chan=", eMstrInt},
    {SYS_MSG_AM_CONFIG_CKSM_INCORRECT_e, "Analytical module EDS config checksum incorrect, chan=", eMstrInt},
    {SYS_MSG_AM_LOG_CKSM_INCORRECT_e, "Analytical module EDS log checksum incorrect, chan=", eMstrInt},
    {SYS_MSG_AM_PROT_CKSM_INCORRECT_e, "Analytical module EDS protected checksum incorrect, chan=", eMstrInt},
    {SYS_MSG_INST_CONFIG_STRUCT_INCORRECT_e, "Instrument EDS config struct incorrect.", eMstrString},
    {SYS_MSG_INST_PROT_STRUCT_INCORRECT_e, "Instrument EDS protected struct incorrect.", eMstrString},
    {SYS_MSG_CHAN_CONFIG_STRUCT_INCORRECT_e, "Channel ctrl EDS config struct incorrect, chan=", eMstrInt},
    {SYS_MSG_CHAN_PROT_STRUCT_INCORRECT_e, "Channel ctrl EDS protected struct incorrect, chan=", eMstrInt},
    {SYS_MSG_AM_CONFIG_STRUCT_INCORRECT_e, "Analytical Module EDS config struct incorrect, chan=", eMstrInt},
    {SYS_MSG_AM_PROT_STRUCT_INCORRECT_e, "Analytical Module EDS protected struct incorrect, chan=", eMstrInt},
    {SYS_MSG_PRESSURE_OFFSET_CALIB_COMPLETE_e, "Pressure Offset Calibration complete.\n", eMstrIntAndReal},
    {SYS_MSG_PRESSURE_OFFSET_CALIB_FAILED_e, "Pressure Offset Calibration failed.\n", eMstrIntAndReal},
    {SYS_MSG_UNABLE_TO_STORE_PRESSURE_OFFSET_e, "Unable to store Pressure Offset.\n", eMstrIntAndReal},
    {SYS_MSG_NOT_READY_TO_START_RUN_e, "Not ready to start run!", eMstrString},
    {SYS_MSG_STREAM_FAILED_e, "Stream switch error.", eMstrString},
    {SYS_MSG_AMBIENT_TEMP_ALARM_e, "Ambient temperature error.", eMstrString},
    {SYS_MSG_COLUMN_CLEANING_e, "Column clean mode.", eMstrString},
    {SYS_MSG_TEMPERATURE_EQUILIBRATING_e, "Temperature equilibrating after Column cleaning.", eMstrString},
    {SYS_MSG_DMD_START_TUNING_e, "DMD Start tuning.", eMstrString},
    {SYS_MSG_DMD_CASE_TEMP_ERROR_e, "DMD Case temperature error.", eMstrString},
    {SYS_MSG_DMD_SENS_TEMP_ERROR_e, "DMD sensor temperature error.", eMstrString},
    {SYS_MSG_DMD_METH_FILE_ERROR_e, "DMD method file error.", eMstrString},
    {SYS_MSG_DMD_SENS_VOLT_ERROR_e, "DMD sensor voltage error.", eMstrString},
    {SYS_MSG_DMD_RF_VOLT_ERROR_e, "DMD RF voltage error.", eMstrString},
    {SYS_MSG_DMD_VC_VOLT_ERROR_e, "DMD VC voltage error.", eMstrString},
    {SYS_MSG_DMD_SENS_PRESS_ERROR_e, "DMD sensor pressure error.", eMstrString},
    {SYS_MSG_DMD_TUNE_PROC_ERROR_e, "DMD tuning process error.", eMstrString},
    {SYS_MSG_DMD_GAS_FLOW_ERROR_e, "DMD gas flow error.", eMstrString},
    {SYS_MSG_DMD_SYS_VOLT_ERROR_e, "DMD system volt error.", eMstrString},
    {SYS_MSG_DMD_COMM_ERROR_e, "DMD communication error.", eMstrString},
    {SYS_MSG_DMD_SENS_ERROR_e, "DMD sensor error.", eMstrString},
    {SYS_MSG_IOC_COMM_ERROR_e, "IOC communication error.", eMstrString},
    {SYS_MSG_EDS_MAIN_READ_e, "Read Mainboard EDS, (re)try=", eMstrInt},
    {SYS_MSG_EDS_CHANCTRL_READ_e, "Read channel controller EDS, chan=", eMstrInt},
    {SYS_MSG_EDS_AMMOD_READ_e, "Read analytical module EDS, chan=", eMstrInt},
    {SYS_MSG_CHAN_TEMP_LIMIT_NOT_ACTIVATED_e, "TCD Temperature limit not activated, chan=", eMstrInt},
};
// Taken from the array itself, so it follows when a row is added. MessageStringsTest holds its own
// copy of the table and compares the sizes, so a new row has to be added there as well.
const unsigned MstrListSize = sizeof(MstrList) / sizeof(MstrList[0]);

namespace {

// Debug lines of this bridge are written above log level 4 with debug output on.
constexpr unsigned kDebugThreshold = 4;

// Compares with the calling operation's own debug type, not with debug types in general.
// SYS_MSG_TCD_CALIB_OFFST_e has eMstrIntDebug: through the integer operation it is a gated debug
// line, but through the real operation it goes out as an error line whatever the log level. The
// entry must not be null, so callers check the lookup first.
bool isDebugLine(const MstrEntry_t* entry, MstrMsgType debugType) { return entry->eType == debugType; }

}  // namespace

// Walks the table from the top, so no sorting by number is needed and, of two rows with one id,
// the first would win. The result points into the static table: it stays valid for the whole run
// and must not be freed.
const MstrEntry_t* MSTR_find(int id) {
  for (const MstrEntry_t& entry : MstrList) {
    if (entry.id == id) return &entry;
  }
  // Reached for numbers that have no row, such as 59. The output operations turn this null into a
  // false result.
  return nullptr;
}

// Each operation: no entry, nothing written and false; the operation's debug type, a gated debug
// line; any other type, an error line.
#define MSTR_OUTPUT(debugType, FORMAT, ...)                               \
  const MstrEntry_t* entry = MSTR_find(s_Index);                          \
  if (entry == nullptr) return false;                                     \
  if (isDebugLine(entry, debugType)) {                                    \
    if (osxLogGate(kDebugThreshold)) {                                    \
      ACE_DEBUG((LM_DEBUG, FORMAT, entry->string, ##__VA_ARGS__));        \
    }                                                                     \
  } else {                                                                \
    ACE_ERROR((LM_ERROR, FORMAT, entry->string, ##__VA_ARGS__));          \
  }                                                                       \
  return true

// The macro forms the whole body, including the return, and relies on the parameter being called
// s_Index. With no value after the format, ##__VA_ARGS__ drops the comma before it. No row of the
// table has eMstrStringDebug, so a message found here is written as an error line. In this and the
// other formats, %t is the log library's directive for the calling thread's id.
bool MSTR_BRIDGE_OutputMessage(SYS_MSG_t s_Index) { MSTR_OUTPUT(eMstrStringDebug, "%t %s\n"); }

// The number follows the text directly in angle brackets: SYS_MSG_TOO_LOW_PRESSURE_e with 2 ends
// in "Pressure too low, chan=<2>". SYS_MSG_TCD_CALIB_CHAN_e and SYS_MSG_TCD_CALIB_OFFST_e are the
// debug lines of this operation. True means that the message has an entry, not that a line was
// written: a debug line held back by the gate also returns true.
bool MSTR_BRIDGE_OutputMessageIntegerInput(SYS_MSG_t s_Index, i_t s_IntegerInput) {
  MSTR_OUTPUT(eMstrIntDebug, "%t %s<%d>\n", s_IntegerInput);
}

// SYS_MSG_TCD_CALIB_GAIN_e is the one row with this operation's debug type. Its text " %f " is
// handed over as the argument of %s, so it appears as it stands and is not filled in; the value
// comes after it in brackets, as in " %f <2.500000>".
bool MSTR_BRIDGE_OutputMessageRealInput(SYS_MSG_t s_Index, r_t s_RealInput) {
  MSTR_OUTPUT(eMstrRealDebug, "%t %s<%f>\n", s_RealInput);
}

// Has no debug type: always an error line.
bool MSTR_BRIDGE_OutputMessageBooleanInput(bool s_BooleanInput, SYS_MSG_t s_Index) {
  // Written out by hand because the macro needs a debug type to compare with. The lookup and the
  // false result for an unknown message match the other operations.
  const MstrEntry_t* entry = MSTR_find(s_Index);
  if (entry == nullptr) return false;
  ACE_ERROR((LM_ERROR, "%t %s<%s>\n", entry->string, s_BooleanInput ? "true" : "false"));
  return true;
}

// Unlike the single-value operations, this format puts a space before the first bracket:
// SYS_MSG_RTD_DISCONNECTED_e with 7 and 0.25 ends in "adcid= <7><0.250000>". The pressure offset
// texts end in a newline of their own, so their values follow on the next line.
// SYS_MSG_ADC_READING_OUT_OF_RANGE_e is the one debug line here.
bool MSTR_BRIDGE_OutputMessageIntegerAndRealInput(SYS_MSG_t s_Index, i_t s_IntegerInput, r_t s_RealInput) {
  MSTR_OUTPUT(eMstrIntAndRealDebug, "%t %s <%d><%f>\n", s_IntegerInput, s_RealInput);
}

// Just the enumeration's number, without a table lookup, so it also works for messages that have
// no text.
i_t MSTR_BRIDGE_MstrToInteger(SYS_MSG_t s_Index) { return static_cast<i_t>(s_Index); }

void MSTR_BRIDGE_OutputString(const c_t* p_CString, i_t p_Channel, r_t p_InputArg) {
  // With no format there is nothing to write, and the call has no result to report that.
  if (p_CString == nullptr) return;
  char text[256];
  // The caller's string is the format, so its conversions have to take the integer first and the
  // real second: "chan %d value %.2f" with 3 and 1.5 gives "chan 3 value 1.50". A string without
  // conversions is copied as it is, and both values are ignored.
  std::snprintf(text, sizeof text, p_CString, p_Channel, p_InputArg);
  // The finished text goes in as an argument and not as the format. The log library has directives
  // of its own, such as %t, and would otherwise interpret percent signs left in the text.
  ACE_ERROR((LM_ERROR, "%t %s\n", text));
}

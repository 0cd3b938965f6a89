// The stand-in's parameter and command table. Limits, defaults and units are fixture values chosen
// for a plausible instrument, not shipped ones; rights follow the connection-class rules.
#include "ParameterTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Largest signed 32-bit value, 2^31 - 1, the upper limit of whole-number rows with no tighter
// bound, such as 93, 161 and 2202. It is a floating-point constant because the same limit column
// serves the real-valued rows. A double holds this number exactly, where a float would round it up
// to 2147483648. The rows 511 and 513 spell out 4294967295 instead, since they need the full
// unsigned 32-bit range and this constant would cut it in half.
constexpr double kBig = 2147483647.0;

// id, name, real, lower, upper, default, precision, units, writable, reader-plus writable
const PsParameterInfo kParameters[] = {
    {1, "PARM_GM_SAMPLE_LINE_TEMP_SETPOINT", true, 0.0, 120.0, 60.0, 0.1, 1, true, false},
    {2, "PARM_GM_FLUSH_CYCLE_ACTIVE", false, 0, 1, 0, 0, 0, true, false},
    {3, "PARM_GM_NUMBER_OF_FLUSH_CYCLES", false, 0, 99, 1, 0, 0, true, false},
    {4, "PARM_GM_SAMPLING_TIME", false, 0, 3600, 30, 0, 2, true, false},
    {9, "PARM_GM_IN_CONTINUOUS_FLOW_MODE", false, 0, 1, 0, 0, 0, true, false},
    {10, "PARM_GM_STABILIZATION_TIME", false, 0, 3600, 10, 0, 2, true, false},
    {12, "PARM_GM_RUN_CONTINUOUSLY", false, 0, 1, 0, 0, 0, true, false},
    {15, "PARM_GM_NUMBER_OF_TIMES_THROUGH", false, 0, 9999, 1, 0, 0, true, false},
    {22, "PARM_GM_SEQUENCE_VALVE_POSITION", false, 1, 16, 1, 0, 0, true, false},
    {23, "PARM_GM_SEQUENCE_RUN_TYPE", false, 0, 3, 0, 0, 0, true, false},
    {24, "PARM_GM_SEQUENCE_NUMBER_OF_RUNS", false, 1, 99, 1, 0, 0, true, false},
    {25, "PARM_GM_SEQUENCE_LEVEL", false, 1, 8, 1, 0, 0, true, false},
    {26, "PARM_GM_SEQUENCE_STREAM_EQUIL_TIME", true, 0.0, 60.0, 1.0, 0.1, 3, true, false},
    {39, "PARM_GM_SELECT_STREAM", false, 1, 16, 1, 0, 0, true, true},
    {58, "PARM_GM_READ_CURRENT_POSITION", false, 0, 16, 1, 0, 0, false, false},
    {60, "PARM_GM_MANUAL_RUN_TYPE", false, 0, 3, 0, 0, 0, true, false},
    {61, "PARM_GM_MANUAL_LEVEL", false, 1, 8, 1, 0, 0, true, false},
    {62, "PARM_GM_MANUAL_STREAM", false, 1, 16, 1, 0, 0, true, false},
    {70, "PARM_GM_SERVICE_SWITCH_FERRIMONT", false, 0, 1, 0, 0, 0, true, false},
    {PARM_GM_READERPLUS_HAS_FULL_CONTROL, "PARM_GM_READERPLUS_HAS_FULL_CONTROL", false, 0, 1, 0, 0, 0, true, false},
    {93, "PARM_GM_GENERATE_ERROR_IN_ERROR_FLASH_FILE", false, 0, kBig, 0, 0, 0, true, false},
    {100, "PARM_GS_SAMPLE_LINE_TEMP_ACTUAL", true, -50.0, 200.0, 60.0, 0.1, 1, false, false},
    {102, "PARM_GS_INSTRUMENT_STATUS", false, 0, 10, 4, 0, 0, false, false},
    {103, "PARM_GS_CABINET_TEMP", false, -50, 100, 25, 0, 1, false, false},
    {104, "PARM_GS_CABINET_PRESSURE", true, 0.0, 2.0e5, 101325.0, 1.0, 4, false, false},
    {132, "PARM_GS_ERROR_CODE_STATUS", false, 0, kBig, 0, 0, 0, false, false},
    {138, "PARM_GS_RUN_MODE_STATUS", false, 0, 6, 0, 0, 0, false, false},
    {161, "PARM_GM_READ_CURRENT_RUN_TIME", false, 0, kBig, 0, 0, 2, false, false},
    {173, "controlling host exists", false, 0, 1, 0, 0, 0, false, false},
    {200, "PARM_CM_CHANNEL_DISABLED", false, 0, 1, 0, 0, 0, true, false},
    {202, "PARM_CM_COLUMN_TEMP_SETPOINT", true, 30.0, 180.0, 80.0, 0.1, 1, true, false},
    {204, "PARM_CM_RUN_TIME", false, 10, 3600, 180, 0, 2, true, false},
    {223, "connection inactivity time-out", false, 0, 86400, 60, 0, 2, true, true},
    {300, "PARM_CS_COLUMN_TEMP_ACTUAL", true, -50.0, 250.0, 80.0, 0.1, 1, false, false},
    {510, "PARM_GC_ISRV_CONTROLLER_CONNECTED_STATUS", false, 0, 1, 0, 0, 0, false, false},
    {511, "PARM_GC_ISRV_CONTROLLER_IP_ADDRESS", false, 0, 4294967295.0, 0, 0, 0, false, false},
    {601, "PARM_IEDS_INSTRUMENT_SERIAL_NUMBER", false, 0, kBig, 0, 0, 0, false, false},
    {1196, "PARM_PEKR_PIT_PEAK_RETENTION_TIME", true, 0.0, 60.0, 0.0, 0.001, 3, true, false},
    {1230, "PARM_PEKR_CT_LEVEL_QUANTITY_LEVEL_1", true, 0.0, 100.0, 0.0, 0.0001, 5, true, false},
    {2202, "PARM_ANYAPP_DATA_AVAILABLE_COUNTER", false, 0, kBig, 0, 0, 0, false, false},
    // Status values the web tools read.
    {96, "PARM_GM_CLEANING_CYCLE", false, 0, 999, 0, 0, 3, true, false},
    {131, "PARM_GS_EXTERNAL_READY_IN_ACTIVATED_STATUS", false, 0, 1, 0, 0, 0, false, false},
    {134, "PARM_GS_STREAM_EQUILIBRATION_TIME_STATUS", true, 0.0, 60.0, 0.0, 0.1, 3, false, false},
    {135, "PARM_GS_SEQUENCE_EXECUTION_NUMBER_STATUS", false, 0, kBig, 0, 0, 0, false, false},
    {136, "PARM_GS_LINE_NUMBER_STATUS", false, 0, 99, 0, 0, 0, false, false},
    {137, "PARM_GS_REPLICATE_STATUS", false, 0, 99, 0, 0, 0, false, false},
    {141, "PARM_GS_RUN_TYPE_STATUS", false, 0, 3, 0, 0, 0, false, false},
    {162, "waiting time between runs", true, 0.0, 1440.0, 0.0, 0.1, 3, false, false},
    {203, "PARM_CM_INJECTOR_TEMP_SETPOINT", true, 30.0, 180.0, 80.0, 0.1, 1, true, false},
    {215, "PARM_CM_TCD_POWER", false, 0, 1, 1, 0, 0, true, false},
    {302, "PARM_CS_INJECTOR_TEMP_ACTUAL", true, -50.0, 250.0, 80.0, 0.1, 1, false, false},
    {304, "PARM_CS_COLUMN_HEAD_PRESSURE_ACTUAL", true, 0.0, 1.0e6, 0.0, 1.0, 4, false, false},
    {307, "PARM_CS_TCD_AUTOZERO_VALUE", true, -1.0e6, 1.0e6, 0.0, 0.001, 0, false, false},
    {323, "PARM_CS_TCD_CALIBRATED_STATUS", false, 0, 1, 0, 0, 0, false, false},
    {342, "column pressure set point in control", true, 0.0, 1.0e6, 0.0, 1.0, 4, false, false},
    {502, "PARM_GC_CHANNEL_1_INSTALLED", false, 0, 1, 0, 0, 0, false, false},
    {503, "PARM_GC_CHANNEL_2_INSTALLED", false, 0, 1, 0, 0, 0, false, false},
    {504, "PARM_GC_CHANNEL_3_INSTALLED", false, 0, 1, 0, 0, 0, false, false},
    {505, "PARM_GC_CHANNEL_4_INSTALLED", false, 0, 1, 0, 0, 0, false, false},
    {602, "PARM_IEDS_HEATED_SAMPLE_LINE_INSTALLED", false, 0, 1, 0, 0, 0, false, false},
    {2211, "PARM_ANYAPP_OVERALL_ALARM_STATUS", false, 0, 1, 0, 0, 0, false, false},
    // The data stream's run buffer and server.
    {222, "PARM_CM_STATUS_RECORDING_PARAM", false, 0, 4, 0, 0, 0, true, false},
    {512, "PARM_GC_DS_ACTIVE_STATUS", false, 0, 1, 0, 0, 0, false, false},
    {513, "PARM_GC_DS_IP_ADDRESS", false, 0, 4294967295.0, 0, 0, 0, false, false},
    {1450, "simulation factors on", false, 0, 1, 0, 0, 0, true, false},
    {1451, "simulation factor level 1", true, 0.0, 1000.0, 1.0, 0.01, 0, true, false},
    {1452, "simulation factor level 2", true, 0.0, 1000.0, 2.0, 0.01, 0, true, false},
    {1453, "simulation factor level 3", true, 0.0, 1000.0, 3.0, 0.01, 0, true, false},
    {1454, "simulation factor level 4", true, 0.0, 1000.0, 4.0, 0.01, 0, true, false},
    {1455, "simulation factor level 5", true, 0.0, 1000.0, 5.0, 0.01, 0, true, false},
    {1456, "simulation factor level 6", true, 0.0, 1000.0, 6.0, 0.01, 0, true, false},
    {1457, "simulation factor level 7", true, 0.0, 1000.0, 7.0, 0.01, 0, true, false},
    {1458, "simulation factor level 8", true, 0.0, 1000.0, 3.5, 0.01, 0, true, false},
    {1459, "simulation factor of other runs", true, 0.0, 1000.0, 1.0, 0.01, 0, true, false},
    {1460, "simulation random part", true, 0.0, 1000.0, 0.0, 0.01, 0, true, false},
    {8013, "Modbus chromatogram channel", false, 1, 4, 1, 0, 0, true, true},
    {8014, "Modbus chromatogram data rate", false, 1, 119999, 1, 0, 0, true, true},
    {8015, "Modbus chromatogram offset", false, 0, 1199, 0, 0, 2, true, true},
    {8016, "Modbus chromatogram value", false, -2147483648.0, 2147483647.0, 0, 0, 0, false, false},
    // The sample report's alarm mask (alarm indexes 1-16 in alarm).
    {2297, "PARM_ANYAPP_ALARM_STATUS", false, 0, 65535, 0, 0, 0, false, false},
};

// Commands of the host services, the exports and the archive; 41 and 42 are the reader-plus set.
const unsigned long kCommands[] = {0,    1,    2,    6,    15,   16,   17,   19,   22,    26,    35,    36,    41,
                                   42,   8001, 8002, 8003, 8004, 9001, 9002, 9003, 9004,  9005,  9006,  9101,  9102,
                                   9103, 9104, 9105, 9106, 10000, 10001, 12001, 12002, 12003};
// Both numbers also stand in kCommands, which makes this a subset of the known commands. The two
// arrays are separate and nothing checks them against each other, so a command added here has to
// be added above as well, or psReaderPlusCommand would accept a number that psKnownCommand
// rejects.
const unsigned long kReaderPlusCommands[] = {41, 42};

}  // namespace

// Walks the table from the top and stops at the first match. The rows are grouped by topic, not
// sorted (96 comes after 2202), so a binary search would miss entries. The numbers are unique
// today; a second row with the same number would compile but be unreachable. For 102 the result is
// the instrument status row with limits 0 to 10 and default 4; for 5 it is null. The lookup
// applies no rights: row 58 is found although both of its write flags are false, and the caller
// has to read the flags itself.
const PsParameterInfo* psFindParameter(unsigned long id) {
  // The loop variable must stay a reference. The function hands out its address, and with a copy
  // that address would point at a local that is gone after the return.
  for (const PsParameterInfo& p : kParameters) {
    // The pointer leads into a constant static array, so it stays valid for the whole run, can be
    // kept by the caller and must not be freed.
    if (p.id == id) return &p;
  }
  // Reached when no row matches, which includes number 0, since the table has no such row. Callers
  // must test for null before reading a field.
  return nullptr;
}

// A linear search, so the order of kCommands does not matter to the result. Command 17 is found
// and gives true; 18 lies between two listed numbers and gives false. Zero is itself a listed
// command, so 0 cannot serve a caller as a marker for no command. The answer says nothing about
// who may run the command; that question belongs to psReaderPlusCommand.
bool psKnownCommand(unsigned long id) { return std::find(std::begin(kCommands), std::end(kCommands), id) != std::end(kCommands); }

// Decides by the command number alone: 41 gives true, while 17 gives false although it is a known
// command. The full-control parameter, number 80, is not consulted here, so a caller that honours
// it has to combine the two itself.
bool psReaderPlusCommand(unsigned long id) {
  return std::find(std::begin(kReaderPlusCommands), std::end(kReaderPlusCommands), id) != std::end(kReaderPlusCommands);
}

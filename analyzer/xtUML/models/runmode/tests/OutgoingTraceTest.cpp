// Run control's calls into the application, the instrument, the hardware layer and the integrator
// shell: each writes its record "B,0,<interface>,<number>:<arguments>", forwards the same arguments and
// passes the result back; each number is the operation's place in its partner's list of provided
// operations sorted by name, taken from the partner as built (its library's symbols, or the
// instrument's checked list).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "RunModeFixture.h"
#include "RunModeOutgoing.h"

using namespace runmodetest;

namespace {

// The short name serves twice: with "_BRIDGE_" it gives the partner's own functions, and after
// "RUNMODE_" it gives run control's outgoing ones. An unknown number yields an empty string.
std::string partnerOf(int interfaceNumber) {
  switch (interfaceNumber) {
    case runmode::kApplication: return "ANYAPP";
    case runmode::kInstrument: return "GC";
    case runmode::kHardware: return "HDW";
    case runmode::kIntegratorShell: return "PEKRSH";
  }
  return "";
}
std::string prefixOf(int interfaceNumber) { return partnerOf(interfaceNumber) + "_BRIDGE_"; }

// "nm" over the given libraries ("|"-separated), one line per symbol, each "library:object: line".
std::vector<std::string> symbolLines(const std::string& libraries) {
  // -A puts the library and object in front of each symbol, which the bypass check needs to tell
  // the objects apart; -C demangles the names so that they can be matched as plain text.
  std::string command = "nm -A -C";
  std::istringstream in(libraries);
  // Each path is put in single quotes, so a path with spaces stays one argument: "a|b" becomes 'a'
  // 'b'.
  for (std::string library; std::getline(in, library, '|');) command += " '" + library + "'";
  // Error output is discarded, so a library that cannot be read shows up as missing lines; the
  // tests guard against this by checking that the lists are not empty or too short.
  command += " 2>/dev/null";
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  // The newline stays at the end of each stored line, and the name searches rely on it as a
  // terminator. A line longer than 4095 characters would arrive in several pieces.
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) lines.emplace_back(buffer);
  ::pclose(pipe);
  return lines;
}

// The names after `prefix` of the functions the libraries define (kind "T"), sorted byte-wise.
std::vector<std::string> definedOperations(const std::string& libraries, const std::string& prefix) {
  // The set drops a name that several libraries define and gives the sorted order on which the
  // numbering rests.
  std::set<std::string> names;
  // The " T " keeps out mere references, which nm marks with "U", so just defined global functions
  // are taken.
  const std::string marker = " T " + prefix;
  for (const std::string& line : symbolLines(libraries)) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t begin = at + marker.size();
    // A demangled C++ name ends at "(" and a plain C name at the newline. For example " T
    // HDW_BRIDGE_SelectStream(int)" gives "SelectStream".
    const std::size_t end = line.find_first_of("( \n", begin);
    names.insert(line.substr(begin, end - begin));
  }
  return {names.begin(), names.end()};
}

// Blank lines and lines starting with "#" are skipped, and the file's order is kept without
// sorting, so the sorted check in the numbering test matters most for this list. A file that
// cannot be opened gives an empty list.
std::vector<std::string> listFile(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') names.push_back(line);
  }
  return names;
}

// The partners' lists, as built.
const std::map<int, std::vector<std::string>>& partnerLists() {
  // Built once on first use and then shared, since filling it runs nm over the libraries of three
  // partners.
  static const std::map<int, std::vector<std::string>> lists{
      {runmode::kApplication, definedOperations(APPLICATION_LIBRARIES, "ANYAPP_BRIDGE_")},
      {runmode::kInstrument, listFile(INSTRUMENT_OPERATIONS_FILE)},
      {runmode::kHardware, definedOperations(HARDWARE_LIBRARIES, "HDW_BRIDGE_")},
      {runmode::kIntegratorShell, definedOperations(INTEGRATOR_LIBRARIES, "PEKRSH_BRIDGE_")},
  };
  return lists;
}

// Places count from 0, so the first name in the list has number 0. A name that is absent gives -1,
// which cannot be mistaken for a place.
int placeIn(const std::vector<std::string>& list, const std::string& name) {
  const auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// One row describes one outgoing operation for all the tests below: the numbering test uses the
// name and number, the bypass test the name, and the forwarding test the whole row. The
// initializers in the table follow this field order.
struct OutgoingCall {
  int interfaceNumber;
  const char* name;  // the partner's operation, without its prefix
  int number;        // run control's number for it
  const char* arguments;  // the trace record's text after ":"
  const char* forwarded;  // the partner's call line as its double records it
  double result;          // set on the partner's double and expected back; NAN: no result
  std::function<double()> call;
};

// Wraps a call that has a result. The cast to double lets bool, integer, enum and real results
// share one signature and be compared with the row's result.
template <typename F>
std::function<double()> returning(F f) {
  return [f] { return static_cast<double>(f()); };
}
// Wraps a call without a result. NAN fills the place of the value and matches the NAN in the row,
// which tells the forwarding test to skip the result check.
template <typename F>
std::function<double()> nothing(F f) {
  return [f] { f(); return NAN; };
}

namespace fn = runmode::fn;
using runmode::kApplication;
using runmode::kHardware;
using runmode::kInstrument;
using runmode::kIntegratorShell;

// Every outgoing operation run control has towards these four partners.
const std::vector<OutgoingCall>& outgoingCalls() {
  // A new outgoing operation needs a row here, or the comparison with the library's symbols fails.
  // The numbers are taken from run control's own constants, so the numbering test checks the
  // values the code really uses.
  static const std::vector<OutgoingCall> calls{
      {kApplication, "AcceptAutomationStarted", fn::ANYAPP_AcceptAutomationStarted, "", "()", NAN,
       nothing(RUNMODE_ANYAPP_AcceptAutomationStarted)},
      {kApplication, "AcceptAutomationStopped", fn::ANYAPP_AcceptAutomationStopped, "", "()", NAN,
       nothing(RUNMODE_ANYAPP_AcceptAutomationStopped)},
      {kApplication, "AcceptRunStarted", fn::ANYAPP_AcceptRunStarted, "", "()", NAN,
       nothing(RUNMODE_ANYAPP_AcceptRunStarted)},
      {kApplication, "Analyze", fn::ANYAPP_Analyze, "102,1,3,3,0,7", "(102,1,3,3,0,7)", NAN, nothing([] {
         // Enum and bool arguments appear as numbers in both the trace and the double's record:
         // GOST is 1, the failed acceptance 3, verification 3 and false 0, which gives
         // "102,1,3,3,0,7".
         RUNMODE_ANYAPP_Analyze(102, SYS_CALIBRATION_METHOD_GOST_e, SYS_CALIBRATION_STATUS_ACCEPTANCE_FAILED_e,
                                SYS_RUN_TYPE_VERIFICATION_e, false, 7);
       })},
      {kApplication, "PopulateDomain", fn::ANYAPP_PopulateDomain, "", "()", NAN, nothing(RUNMODE_ANYAPP_PopulateDomain)},
      {kApplication, "PresetTimedRelays", fn::ANYAPP_PresetTimedRelays, "", "()", NAN,
       nothing(RUNMODE_ANYAPP_PresetTimedRelays)},

      {kInstrument, "AbortRun", fn::GC_AbortRun, "", "()", 1, returning(RUNMODE_GC_AbortRun)},
      {kInstrument, "AcceptExternalStartIn", fn::GC_AcceptExternalStartIn, "", "()", NAN,
       nothing(RUNMODE_GC_AcceptExternalStartIn)},
      {kInstrument, "ReadErrorCodeStatus", fn::GC_ReadErrorCodeStatus, "", "()", 21007,
       returning(RUNMODE_GC_ReadErrorCodeStatus)},
      {kInstrument, "ReadInstrumentStatus", fn::GC_ReadInstrumentStatus, "", "()", SYS_INSTRUMENT_STATUS_RUN_e,
       returning(RUNMODE_GC_ReadInstrumentStatus)},
      {kInstrument, "ReadPDBOkay", fn::GC_ReadPDBOkay, "", "()", 1, returning(RUNMODE_GC_ReadPDBOkay)},
      {kInstrument, "ReadPersistentData", fn::GC_ReadPersistentData, "", "()", NAN,
       nothing(RUNMODE_GC_ReadPersistentData)},
      {kInstrument, "ReadRunTime", fn::GC_ReadRunTime, "3", "(3)", 420, returning([] { return RUNMODE_GC_ReadRunTime(3); })},
      {kInstrument, "StartRun", fn::GC_StartRun, "", "()", 1, returning(RUNMODE_GC_StartRun)},
      {kInstrument, "StartRunNow", fn::GC_StartRunNow, "", "()", 1, returning(RUNMODE_GC_StartRunNow)},

      {kHardware, "ReadActualStreamNr", fn::HDW_ReadActualStreamNr, "", "()", 5, returning(RUNMODE_HDW_ReadActualStreamNr)},
      {kHardware, "ReadMaxStreams", fn::HDW_ReadMaxStreams, "", "()", 8, returning(RUNMODE_HDW_ReadMaxStreams)},
      {kHardware, "ReadPersistentData", fn::HDW_ReadPersistentData, "", "()", NAN,
       nothing(RUNMODE_HDW_ReadPersistentData)},
      {kHardware, "SelectStream", fn::HDW_SelectStream, "4", "(4)", NAN, nothing([] { RUNMODE_HDW_SelectStream(4); })},

      {kIntegratorShell, "DoPEKR", fn::PEKRSH_DoPEKR, "", "()", NAN, nothing(RUNMODE_PEKRSH_DoPEKR)},
      {kIntegratorShell, "GetCalibrationMethod", fn::PEKRSH_GetCalibrationMethod, "", "()",
       SYS_CALIBRATION_METHOD_GOST_e, returning(RUNMODE_PEKRSH_GetCalibrationMethod)},
      {kIntegratorShell, "GetCalibrationStatus", fn::PEKRSH_GetCalibrationStatus, "", "()",
       SYS_CALIBRATION_STATUS_BUSY_e, returning(RUNMODE_PEKRSH_GetCalibrationStatus)},
      {kIntegratorShell, "GetGOSTCalibrationAccepted", fn::PEKRSH_GetGOSTCalibrationAccepted, "", "()", 1,
       returning(RUNMODE_PEKRSH_GetGOSTCalibrationAccepted)},
      {kIntegratorShell, "GetPEKROnOff", fn::PEKRSH_GetPEKROnOff, "", "()", SYS_ON_OFF_ON_e,
       returning(RUNMODE_PEKRSH_GetPEKROnOff)},
      {kIntegratorShell, "GetPEKRRunType", fn::PEKRSH_GetPEKRRunType, "", "()", SYS_RUN_TYPE_CALIBRATION_e,
       returning(RUNMODE_PEKRSH_GetPEKRRunType)},
      {kIntegratorShell, "GetRFCalcType", fn::PEKRSH_GetRFCalcType, "", "()", SYS_RFCALCTYPE_AVERAGE_e,
       returning(RUNMODE_PEKRSH_GetRFCalcType)},
      {kIntegratorShell, "GetRetUpdateRunType", fn::PEKRSH_GetRetUpdateRunType, "", "()", 6,
       returning(RUNMODE_PEKRSH_GetRetUpdateRunType)},
      {kIntegratorShell, "SetGOSTCalibrationCycle", fn::PEKRSH_SetGOSTCalibrationCycle, "2", "(2)", 1,
       returning([] { return RUNMODE_PEKRSH_SetGOSTCalibrationCycle(2); })},
      {kIntegratorShell, "SetNumberLevels", fn::PEKRSH_SetNumberLevels, "3", "(3)", 1,
       returning([] { return RUNMODE_PEKRSH_SetNumberLevels(3); })},
      {kIntegratorShell, "SetPEKRRunType", fn::PEKRSH_SetPEKRRunType, "3", "(3)", 1,
       returning([] { return RUNMODE_PEKRSH_SetPEKRRunType(SYS_RUN_TYPE_VERIFICATION_e); })},
      {kIntegratorShell, "SetRFCalcType", fn::PEKRSH_SetRFCalcType, "2", "(2)", 1,
       returning([] { return RUNMODE_PEKRSH_SetRFCalcType(SYS_RFCALCTYPE_AVERAGE_e); })},
      {kIntegratorShell, "SetReplicateNumber", fn::PEKRSH_SetReplicateNumber, "4", "(4)", 1,
       returning([] { return RUNMODE_PEKRSH_SetReplicateNumber(4); })},
      {kIntegratorShell, "SetTotalReplicates", fn::PEKRSH_SetTotalReplicates, "5", "(5)", 1,
       returning([] { return RUNMODE_PEKRSH_SetTotalReplicates(5); })},
      {kIntegratorShell, "WriteChromReadFromFlashOnce", fn::PEKRSH_WriteChromReadFromFlashOnce, "", "()", 1,
       returning(RUNMODE_PEKRSH_WriteChromReadFromFlashOnce)},
  };
  return calls;
}

// The full name, such as "GC_BRIDGE_AbortRun", is the key for the partner's double as well as for
// kFixedNumbers, so all three must spell it alike.
std::string label(const OutgoingCall& c) { return prefixOf(c.interfaceNumber) + c.name; }

// The numbers the start-up and the solution slots already fix; the application's list as built lacks
// operations that sort before PopulateDomain, so these hold over its place there.
const std::map<std::string, int> kFixedNumbers{
    {"ANYAPP_BRIDGE_AcceptAutomationStarted", 0}, {"ANYAPP_BRIDGE_AcceptAutomationStopped", 1},
    {"ANYAPP_BRIDGE_PopulateDomain", 19},         {"GC_BRIDGE_ReadPDBOkay", 234},
    {"GC_BRIDGE_ReadPersistentData", 235},        {"HDW_BRIDGE_ReadMaxStreams", 73},
    {"HDW_BRIDGE_ReadPersistentData", 75},
};

}  // namespace

TEST(OutgoingNumbers, EachIsTheOperationsPlaceInItsPartnersListAsBuilt) {
  const auto& lists = partnerLists();
  // The complete lists: the instrument's and the integrator shell's whole interfaces.
  EXPECT_EQ(372u, lists.at(kInstrument).size());
  EXPECT_EQ(216u, lists.at(kIntegratorShell).size());
  // A place means something only in a sorted list, and the lower bound on the size catches a
  // partner whose symbols could not be read.
  for (const auto& [interfaceNumber, list] : lists) {
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << interfaceNumber;
    EXPECT_GT(list.size(), 100u) << "partner " << interfaceNumber << " not read";
  }
  for (const OutgoingCall& c : outgoingCalls()) {
    const int place = placeIn(lists.at(c.interfaceNumber), c.name);
    ASSERT_NE(-1, place) << label(c) << " is not built";
    const auto fixed = kFixedNumbers.find(label(c));
    // A fixed number wins over the counted place. For example, PopulateDomain must have number 19
    // even though its place in the application's list as built is lower.
    EXPECT_EQ(fixed == kFixedNumbers.end() ? place : fixed->second, c.number) << label(c);
  }
}

// Every RUNMODE_<partner>_ operation of the library is in the table, and no other part of run control
// calls a partner's provided operation past them.
TEST(OutgoingNumbers, RunControlReachesItsPartnersOnlyThroughItsOutgoingOperations) {
  // The check runs over the library's symbols in two parts: the functions it defines must equal
  // the table in both directions, and its references to partners must all come from the outgoing
  // object.
  std::set<std::string> tabled;
  for (const OutgoingCall& c : outgoingCalls()) tabled.insert("RUNMODE_" + partnerOf(c.interfaceNumber) + "_" + c.name);
  std::set<std::string> defined;
  std::vector<std::string> bypasses;
  const std::vector<std::string> lines = symbolLines(RUNMODE_LIBRARY);
  // Without symbols the list of bypasses would be empty too, and that check would pass without
  // having looked at anything.
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    for (const char* partner : {"ANYAPP", "GC", "HDW", "PEKRSH"}) {
      const std::string outgoing = std::string(" T RUNMODE_") + partner + "_";
      if (std::size_t at = line.find(outgoing); at != std::string::npos) {
        // Skips the three characters of " T ", so the stored name starts at "RUNMODE_" and has the
        // same form as those in the table.
        const std::size_t begin = at + 3;
        defined.insert(line.substr(begin, line.find_first_of("( \n", begin) - begin));
      }
    }
    // " U " marks a symbol that an object uses but does not define, here a call to a partner.
    // REPSH and LUI have no rows in the table, yet calls to them are confined to the outgoing
    // object as well.
    for (const char* target : {" U ANYAPP_BRIDGE_", " U GC_BRIDGE_", " U HDW_BRIDGE_", " U PEKRSH_BRIDGE_",
                               " U REPSH_BRIDGE_", " U LUI_BRIDGE_"}) {
      if (line.find(target) != std::string::npos && line.find("Outgoing.cpp.o:") == std::string::npos) {
        bypasses.push_back(line);
      }
    }
  }
  EXPECT_EQ(tabled, defined);
  EXPECT_EQ(std::vector<std::string>{}, bypasses);
}

TEST_F(RunModeTest, EveryOutgoingCallTracesForwardsAndPassesItsResultBack) {
  XtUmlEnableBridgeTrace(RUNMODE_DOMAIN_ID);
  for (const OutgoingCall& c : outgoingCalls()) {
    // Records and calls of the previous row have to be gone, because both comparisons below expect
    // exactly one entry. The result is set after the reset for the same reason as in the other
    // tests: the reset comes first, then the setup.
    traceLines();
    XtUmlTraceInit();
    doubles::reset();
    if (!std::isnan(c.result)) doubles::setResult(label(c), c.result);
    const double result = c.call();
    // For ReadRunTime the record ends in ":3", while its double notes "GC_BRIDGE_ReadRunTime(3)".
    // An operation without arguments leaves nothing after the colon but still has "()" in the
    // double's line.
    EXPECT_EQ((std::vector<std::string>{"B,0," + std::to_string(c.interfaceNumber) + "," + std::to_string(c.number) +
                                        ":" + c.arguments}),
              traceLines())
        << label(c);
    EXPECT_EQ(std::vector<std::string>{label(c) + c.forwarded}, doubles::calls()) << label(c);
    // NAN compares unequal even to itself, so rows without a result have to be left out of this
    // check.
    if (!std::isnan(c.result)) {
      EXPECT_EQ(c.result, result) << label(c);
    }
  }
}

TEST_F(RunModeTest, OutgoingCallsTraceNothingWhileTracingIsOff) {
  // Nothing enables the bridge trace in this test. The whole table is called, so a single
  // operation that writes its record unconditionally makes the final check fail.
  for (const OutgoingCall& c : outgoingCalls()) c.call();
  EXPECT_TRUE(traceLines().empty());
}

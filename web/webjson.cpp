// webjson: reads one group of instrument data through the client library and prints it as JSON.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>

#include "AnalyzerClient.h"
#include "SecAlarm.h"
#include "SecCommands.h"
#include "SecConfig.h"
#include "SecStatus.h"
#include "SecTables.h"
#include "WebjsonOptions.h"

namespace {

constexpr unsigned long kReaderClass = 1;
constexpr unsigned long kControllerClass = 0;

// A read and a write of the same data share one class; main later picks the direction by calling
// readGC or writeGC. A section without a case gives null, which main turns into status 255.
std::unique_ptr<SectionBase> makeSection(eSections section) {
  switch (section) {
    case eStatusRead: return std::make_unique<SecStatus>();
    case eConfigRead: return std::make_unique<SecConfig>();
    case eAlarmRead:
    case eAlarmReset: return std::make_unique<SecAlarm>();
    case eSequenceRead:
    case eSequenceWrite: return std::make_unique<SecSequenceTbl>();
    case eCalibRead:
    case eCalibWrite: return std::make_unique<SecCalibTbl>();
    case eStreamWrite: return std::make_unique<SecStream>();
    case eSingleRun: return std::make_unique<SecSingleRun>();
    case eAutomationRun: return std::make_unique<SecAutoRun>();
    case eCalibrationRun: return std::make_unique<SecCalibRun>();
    case eAbortRun: return std::make_unique<SecAbortRun>();
    case eSolutionLoad: return std::make_unique<SecSolutionLoad>();
    default: return nullptr;
  }
}

}  // namespace

// A run that could not reach the analyser says so by its status too, beside its error document.
constexpr int kExitNoConnection = 1;

int main(int argc, char** argv) {
  WebjsonRun run;
  const int exitStatus = parseWebjsonOptions(argc, argv, run, std::cerr);
  // Both early returns come before initializeACE, so there is nothing to undo on those paths.
  if (exitStatus >= 0) return exitStatus;
  std::unique_ptr<SectionBase> section = makeSection(run.section);
  if (!section) {
    std::cerr << "Section not available in this build\n";
    return 255;
  }

  ParameterMap map(128);
  initializeACE();
  std::uint32_t address = 0;
  std::memcpy(&address, run.address, sizeof address);  // octets in written order: network order
  char command[] = "";
  int status = 0;
  if (startupGC(1, static_cast<long>(address), 0, 0, 1, command) != 0) {
    std::cerr << "startupGC An error occured.\n";
    printErroMsg(1, "GC DLL error!");
    status = kExitNoConnection;
  } else {
    // The place in eSections decides: everything up to and including eCalibRead connects as a
    // reader and calls readGC, everything after it connects as a controller and calls writeGC. A
    // new read section must therefore be listed before eCalibRead.
    const unsigned long cls = run.section <= eCalibRead ? kReaderClass : kControllerClass;
    unsigned long handle = 0;
    char name[] = "SimUI";
    char passPhrase[] = "";
    if (EstablishConnection(cls, name, passPhrase, &handle) != 0) {
      std::cerr << "EstablishConnection An error occured while connecting to the GC.\n";
      printErroMsg(10053, "Unable to connect to GC!");
      status = kExitNoConnection;
    } else {
      section->init(&map, handle);
      // Arguments and file contents have to be in the section before writeGC runs below. Sections
      // that take neither fall through to the default.
      switch (run.section) {
        case eStreamWrite:
        case eSingleRun:
        case eCalibrationRun:
        case eAbortRun:
        case eSolutionLoad: section->setArgument(run.number); break;
        case eSequenceWrite:
        case eCalibWrite: section->parseFile(&run.fileName[0]); break;  // a failure shows in writeGC
        default: break;
      }
      // A failed read or write is reported on stderr but leaves the exit status at 0; only a
      // failed startup or connection sets it to 1.
      const int result = cls == kReaderClass ? section->readGC() : section->writeGC();
      if (result != 0) std::cerr << "Execute failed " << result << ".\n";
      BreakConnection(handle);
      shutdownGC();
    }
  }
  // The section was given the map's address in init, so it is destroyed before the map's entries
  // are cleared.
  section.reset();
  clearParamMap(map, true);
  finishACE();
  return status;
}

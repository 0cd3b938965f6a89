// AnalyzerCore's start-up sequence, the services' start order, the fatal IO-controller error and
// the closing path.
#include "AnalyzerCore.h"

#include "CommandLine.h"
#include "PMechControl.h"
#include "ShutdownHooks.h"
#include "SignalHandling.h"

#include "HardwareServices.h"
#include "HostProtocolServices.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"
#include "LocalUserInterfaceServices.h"
#include "ParameterServerServices.h"
#include "ResultsArchiveServices.h"

#include "HostEnv.h"
#include "LogBridges.h"
#include "ModelTrace.h"
#include "NameTable.h"
#include "OsifBridge.h"
#include "SystemActions.h"
#include "Watchdog.h"
#include "osxLog.h"
#include "osxNet.h"
#include "osxTask.h"
#include "xtUMLMain.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <string>
#include <unistd.h>

bool gWatchDogEnabled = true;
bool gWatchDogRebootEnabled = true;
bool gDisableSerialProtocol = false;
// Holds this value only until analyzercore has read the IP parameters; from then on it is eNONESP
// or the protocol from the settings.
eSerialProtocol_t eSerialProtocol = eOsprey;
std::atomic<bool> gbGCInitialised{false};

namespace {

constexpr unsigned long kReactorPriority = 7;
constexpr unsigned long kSyncTaskStack = 1000;
constexpr unsigned long kSyncTaskPriority = 6;
// SetIocError adds the controller's error number to this base: error 4 is entered in the error log
// as 31000.
constexpr int kIocErrorBase = 30996;
constexpr const char* kMainboardNameFile = "/sys/bus/platform/drivers/mainboard/mainboard.20/name";

// Runs only after both option checks have accepted the command line, so a refused one changes none
// of these settings. An empty device string leaves the default device in place.
void applyOptions(const CommandLineOptions& options) {
  gWatchDogEnabled = options.watchDog;
  gWatchDogRebootEnabled = options.watchDogReboot;
  gDisableSerialProtocol = options.noSerialProtocol;
  if (options.logPressure) LOG_EnableLogPM();
  if (options.logTemperature) LOG_EnableLogTZ();
  if (options.logTCD) LOG_EnableLogTCDControl();
  for (unsigned domain : options.bridgeTraceDomains) XtUmlEnableBridgeTrace(domain);
  for (unsigned domain : options.transitionTraceDomains) XtUmlEnableTransitionTrace(domain);
  if (options.logPerformance) XtUmlEnablePerformanceTrace();
  // The options live in analyzercore's frame, which is never left, so these pointers stay valid
  // while the model runs.
  if (!options.iocComPort.empty()) OverrideIocLocation(options.iocComPort.c_str());
  if (!options.canSerialDevice.empty()) UseCanSerialDevice(options.canSerialDevice.c_str());
}

void logBuildInfo() {
  // Zeroed so that both print as empty strings if getInfo fills in nothing.
  char platformVersion[OSX_INFO_VERSION_SIZE] = {};
  char platformDate[OSX_INFO_DATE_SIZE] = {};
  getInfo(platformVersion, platformDate);
  const ACE_Date_Time built = getDateTime();
  ACE_ERROR((LM_ERROR, "AnalyzerCore version[%5.2f] build number [%d]\n", GetSoftwareVersion(), getBuildNumber()));
  ACE_ERROR((LM_ERROR, "Build info:\n"));
  ACE_ERROR((LM_ERROR, "Date:      %02d-%02d-%02d %02d:%02d:%02d\n", static_cast<int>(built.day()),
             static_cast<int>(built.month()), static_cast<int>(built.year()), static_cast<int>(built.hour()),
             static_cast<int>(built.minute()), static_cast<int>(built.second())));
  ACE_ERROR((LM_ERROR, "Using PlatformLayer Version: %s  Build date: %s\n\n", platformVersion, platformDate));
}

// Up to 32 bytes of the mainboard's name attribute, without line feeds; "" when there is none.
std::string mainboardName() {
  const std::string nameFile = hostenv::path(kMainboardNameFile);
  const int fd = ::open(nameFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ACE_ERROR((LM_ERROR, "mainboard_identification: Unable to open %s, errno[%d]\n", nameFile.c_str(), errno));
    return std::string();
  }
  char text[32];
  ssize_t n;
  // A signal may interrupt the read before any byte arrives, hence the retry. It is one read, so a
  // longer name is cut at the buffer's size.
  do {
    n = ::read(fd, text, sizeof text);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  std::string name;
  // The buffer has no terminating zero, so n bounds the loop. A failed read (-1) or an empty file
  // (0) skips it and gives "", while the four bytes "MB7\n" give "MB7".
  for (ssize_t i = 0; i < n; ++i) {
    if (text[i] != '\n') name += text[i];
  }
  return name;
}

void logMainboardIdentification() {
  const int id = HWGetMBRevisionId();
  const std::string name = mainboardName();
  ACE_ERROR((LM_ERROR, "Mainboard identification: id[%d] name[%s]\n", id, name.c_str()));
}

// Reads eSerialProtocol and, for MODBUS, the port and baud rate from the IP parameters, so
// analyzercore must have loaded the settings before the model start-up gets here.
void startSerialConnection() {
  switch (eSerialProtocol) {
    // In this switch Wren, Finch and Heron differ only in their log line; all three use port 1 at
    // 9600 baud.
    case eWren:
      ACE_ERROR((LM_ERROR, "Starting GC in Wren serial mode.\n"));
      HRPCConnectionSet(HRPC_PHY_SERIAL, 1, 9600, 5);
      break;
    case eFinch:
      ACE_ERROR((LM_ERROR, "Starting GC in Finch serial mode.\n"));
      HRPCConnectionSet(HRPC_PHY_SERIAL, 1, 9600, 5);
      break;
    case eHeron:
      ACE_ERROR((LM_ERROR, "Starting GC in Heron serial mode.\n"));
      HRPCConnectionSet(HRPC_PHY_SERIAL, 1, 9600, 5);
      break;
    case eMODBUS:
      ACE_ERROR((LM_ERROR, "Starting GC in MODBUS serial mode.\n"));
      HRPCConnectionSet(HRPC_PHY_SERIAL, IpParamsMBComPortPriGet(), IpParamsModbusSerialBaudrateGet(), 5);
      break;
    // No HRPCConnectionSet here: the transport has been initialised but gets no serial connection.
    case eNONESP:
      ACE_ERROR((LM_ERROR, "Starting GC without serial mode.\n"));
      break;
    // Takes eOsprey and also any value without a case of its own, so an unexpected setting still
    // opens a connection, at 115200 baud.
    default:
      ACE_ERROR((LM_ERROR, "Starting GC in Osprey serial mode.\n"));
      HRPCConnectionSet(HRPC_PHY_SERIAL, 1, 115200, 5);
      break;
  }
}

}  // namespace

void callLogged(const char* line, void (*service)()) {
  // The line is itself the ACE format string: %t becomes the calling thread's id, and a literal
  // percent sign would have to be doubled. It is written before the call, so a service that hangs
  // is the last one named in the log.
  ACE_ERROR((LM_ERROR, line));
  service();
}

// The peripheral-device service (6122) stays dormant: nothing starts it. The resource-location server
// (UDP 39) answers discovery only when the settings file switches it on.
void startRlpServerWhenSwitchedOn() {
  if (!IpParamsRlpServerOnGet()) {
    ACE_ERROR((LM_ERROR, "%t The resource-location server (UDP 39) is off (settings entry RLPSERVER:1 starts it)\n"));
    return;
  }
  ACE_ERROR((LM_ERROR, "%t Calling StartRlpServer\n"));
  const unsigned long status = StartRlpServer();
  // A failure is only logged; the services after this one are still started.
  if (status != 0) ACE_ERROR((LM_ERROR, "%t StartRlpServer failed, error=%d\n", static_cast<int>(status)));
}

namespace {

// Runs sync once at lowered priority and ends. Its handle is not released here: osSyncFileSystem
// does that at the next request.
void syncFileSystemTask(void*) {
  osxBeginningOfTask();
  systemActions().runCommand({"/usr/bin/nice", "sync"});
  std::printf("FS sync!\n");
  std::fflush(stdout);
  osxEndTask();
}

// Stays null unless analyzercore_setRunModeReader is called; beforeIdleWait then asks for a hold
// of 0.
SYS_RUNMODE_STATE_t (*gReadRunMode)() = nullptr;

// The idle wait of the dispatch loop takes the IO controller's periodic records from the shell.
class ShellRecordSource : public PeriodicRecordSource {
 public:
  // Fills record_, which processRecord then handles. There is room for one record, so each must be
  // processed before the next wait overwrites it.
  bool waitForRecord(int timeoutMs) override { return GetLastPeriodicData(timeoutMs, &record_); }
  void processRecord() override { ProcessPeriodicData(&record_); }
  unsigned queuedRecords() override { return GetExternalEventCount(); }
  void beforeIdleWait() override {
    SetPeriodicRecordHold(gReadRunMode != nullptr ? PeriodicRecordHoldFor(gReadRunMode()) : 0);
  }
  unsigned idleWaitBoundMs(unsigned wantedMs) override { return PeriodicRecordSleepBound(wantedMs); }

 private:
  sPeriodicData record_{};
};

}  // namespace

void postOoaInitServices() {
  ERRORLogError(1);
  ACE_DEBUG((LM_INFO, "Mainboard serial number: %d. PCB serial number: %d\n", GC_BRIDGE_ReadInstrumentSerialNumber(),
             GC_BRIDGE_ReadInstrumentPCBSerialNumber()));

  ACE_ERROR((LM_ERROR, "%t Calling HRPCInit\n"));
  HRPCInit();
  startSerialConnection();

  callLogged("%t Calling INSTInit\n", INSTInit);
  // The writer is registered before InstModbusStart, so the Modbus server has it from the
  // beginning.
  InstModbusPersistentDataWriterSet(GC_BRIDGE_WritePersistentData);
  // The server gets the flag's address, not its value: the flag is still false here and turns true
  // at the end of postOoaInit. DataStreamSerialStart below works the same way.
  InstModbusStart(&gbGCInitialised);
  callLogged("%t Calling InstModBus\n", InstModBus);
  ACE_ERROR((LM_ERROR, "%t Calling DataStreamInit\n"));
  DataStreamInit();
  DataStreamSerialStart(&gbGCInitialised);
  startRlpServerWhenSwitchedOn();
  callLogged("%t Calling Start TASK PEKR\n", MC_PEKR_StartTASKPEKR);
  callLogged("%t Calling FTPClientInit\n", FTPClientInit);
  callLogged("%t Calling USBDiskInit\n", USBDiskInit);
  callLogged("%t Calling STRSELInit\n", STRSELInit);
  callLogged("%t Calling LCDInit\n", LCDInit);
  callLogged("%t Calling FieldCase Init\n", FieldCaseInit);
  callLogged("%t Calling FerrimontAPIInit\n", FerrimontAPIInit);

  // With a controller error at start-up, the LEDs and the contactor are left alone, the periodic
  // data is not restarted and CANSH_SystemStartedUp is not called. The services started above keep
  // running.
  if (HDW_BRIDGE_GetIocErrorOnStartup()) {
    ACE_ERROR((LM_ERROR, "%t The periodic data is not started because the hardware is not correct.\n"));
  } else {
    // A start-up that ended in the safe state keeps its error LED and the contactor off.
    if (GC_BRIDGE_ReadStartupSucceeded()) {
      ACE_ERROR((LM_ERROR, "%t Calling LEDS Contactor On\n"));
      LEDSOff_ContactorOn();
    } else {
      ACE_ERROR((LM_ERROR, "%t The instrument start-up failed: LEDs and contactor are left as it set them.\n"));
    }
    // Reached after a failed instrument start-up too: that case withholds only the LED and
    // contactor change, not the periodic data.
    iocPeriodicRestart();
    CANSH_SystemStartedUp(true);
    ACE_ERROR((LM_ERROR, "%t The periodic data is started, EDS correct.\n"));
  }
}

void postOoaInit() {
  postOoaInitServices();

  analyzercore_startReactorTask();

  Watchdog& watchdog = Watchdog::GetInstance();
  // Both command-line choices are handed over before Init, so the watchdog never starts with other
  // settings.
  watchdog.SetKernelWatchDogEnabled(gWatchDogEnabled);
  watchdog.SetRebootEnabled(gWatchDogRebootEnabled);
  watchdog.Init();

  // Must stay last: it releases the servers that were given this flag's address, and by now the
  // services, the reactor task and the watchdog have been set up.
  gbGCInitialised = true;
}

void analyzercore_startReactorTask() {
  osxTaskHandle_t reactorTask = nullptr;
  const unsigned long status = osxBeginTask(TASK_Reactor, 0, kReactorPriority, nullptr, &reactorTask, "TASK_Reactor");
  // The handle starts as null, so a start that reports success but delivers no handle also counts
  // as failed. Either way the start-up goes on.
  if (status != 0 || reactorTask == nullptr) {
    ACE_ERROR((LM_ERROR, "Start reactor task had an error: %d\n", static_cast<int>(status)));
  } else {
    ACE_ERROR((LM_ERROR, "Started reactor task\n"));
  }
}

void TASK_Reactor(void*) {
  osxBeginningOfTask();
  ACE_DEBUG((LM_DEBUG, "%t Calling osxRunReactor\n"));
  // An exception leaving a thread's body would end the whole process through std::terminate.
  // Caught here, it costs only the reactor, and osxEndTask still runs.
  try {
    osxRunReactor();
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t TASK_Reactor std::exception: %s\n", e.what()));
  } catch (...) {
    ACE_ERROR((LM_ERROR, "%t TASK_Reactor any exception\n"));
  }
  osxEndTask();
}

void LEDSOff_ContactorOn() {
  iocDiscreteWrite(10, 15, 7);
  HDW_BRIDGE_SetContactorState(SYS_ON_OFF_ON_e);
}

void SetIocError(int iocErrorNr) {
  ACE_ERROR((LM_ERROR, "Received IOC Error: %d\n", iocErrorNr));
  ERRORLogError(kIocErrorBase + iocErrorNr);
  ACE_ERROR((LM_ERROR, "Current Cabinet Temperature is %d degC.\n", HDW_Realized_AmbientTemperature()));
  // Nothing is closed on this thread. Clearing the flag lets xtUML_Main return on the main thread,
  // and analyzercore then goes on to analyzercore_close.
  Escher_run_flag = false;
  XtUmlErrorTrace("IocError, run-flag set to false");
}

void analyzercore_closingSteps() {
  // Pending parameter commits reach the files before the program ends: the restart waits for them
  // itself (installRestartPreparation), an end without restart waits here.
  if (gWatchDogRebootEnabled) {
    OSIF_RestartMPU();
  } else {
    waitForPendingDatabaseCommits();
  }
  // The log is closed only after the wait above, which may still have to report that the database
  // writer did not finish in time.
  LogDeinit();
  XtUmlTraceCloseFile();
}

void analyzercore_close() {
  analyzercore_closingSteps();
  // _exit flushes no stdio buffers, so it is done here. _exit also skips static destructors: the
  // signal thread is still joinable, and destroying its std::thread object would call
  // std::terminate. The status is 0 even after a fatal IO-controller error or an exception in the
  // model.
  std::fflush(nullptr);
  _exit(0);
}

void analyzercore(int argc, char** argv) {
  std::printf("AnalyzerCore version %.10f\n", GetSoftwareVersion());
  std::fflush(stdout);

  CommandLineOptions options;
  // Takes AnalyzerCore's own options out of argv, so the check for unknown options below and
  // LogInit see only what is left. Both exits come before this function starts any thread or
  // installs a handler.
  const CommandLineResult parsed = parseCommandLine(argc, argv, options, std::cout);
  if (!parsed.run) {
    printCommandLineHelp(std::cout);
    std::cout.flush();
    printUsage();
    std::fflush(stdout);
    std::exit(parsed.exitStatus);
  }
  if (const char* unknown = LogFirstUnknownOption(argc, argv)) {
    std::fprintf(stderr, "AnalyzerCore: unknown option '%s' (AnalyzerCore -h lists the options)\n", unknown);
    std::exit(1);
  }
  applyOptions(options);

  // The waiter is in place before the handlers, so a signal arriving right after their
  // installation already waits for pending commits.
  analyzercore_installShutdownWaits();
  installSignalHandlers();
  LogInit(argc, argv, true);
  analyzercore_logStartLines();
  XtUmlTraceInit();

  const unsigned long status = IpParamsInit();
  // Unreadable parameters do not stop the start-up; the error is logged and the sequence
  // continues.
  if (status != 0) {
    ACE_ERROR((LM_ERROR, "error attempting to read IP parameters from flash. Error = %d, (0x%x)\n",
               static_cast<int>(status), static_cast<unsigned>(status)));
  }
  // -NoSerialProtocol wins over the settings. This must precede the model run, in which
  // postOoaInit opens the serial connection.
  eSerialProtocol = gDisableSerialProtocol ? eNONESP : IpParamsGetSerialProtocol();

  analyzercore_runModel(argc, argv, postOoaInit, XtUmlWatchdogKick);
  analyzercore_close();
}

void analyzercore_installShutdownWaits() {
  // The lambda captures nothing, which is what lets it convert to the plain function pointer
  // PendingCommitWaiter. The 5000 ms limit reaches waitWriterIdle as the number 5000.
  setPendingCommitWaiter([](std::chrono::milliseconds timeout) {
    return pmech::waitWriterIdle(static_cast<unsigned long>(timeout.count()));
  });
  installRestartPreparation();
}

void analyzercore_logStartLines() {
  logBuildInfo();
  logMainboardIdentification();
}

void analyzercore_setRunModeReader(SYS_RUNMODE_STATE_t (*readRunMode)()) { gReadRunMode = readRunMode; }

void analyzercore_runModel(int argc, char** argv, void (*postInit)(), void (*watchdogKick)()) {
  ModelRuntimeHooks hooks;
  hooks.watchdogKick = watchdogKick;
  hooks.watchdogIocMissing = XtUmlWatchdogIocMissing;
  hooks.postOoaInit = postInit;
  // Hooks and record source are set before xtUML_Main, because postOoaInit is itself one of the
  // hooks that the model's start-up calls.
  Escher_SetRuntimeHooks(hooks);
  // Static because the runtime is given its address: the object has to outlive this function, and
  // a second call registers the same one.
  static ShellRecordSource periodicRecords;
  Escher_SetPeriodicRecordSource(&periodicRecords);

  ACE_ERROR((LM_ERROR, "%t Calling xtUML_Main\n"));
  // Exceptions end the model run but not the function, so the caller still reaches its closing
  // steps.
  try {
    xtUML_Main(argc, argv);
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t analyzercored mainloop std::exception: %s\n", e.what()));
  } catch (...) {
    ACE_ERROR((LM_ERROR, "%t analyzercored mainloop any exception\n"));
  }
}

void osSyncFileSystem() {
  static std::mutex guard;
  static osxTaskHandle_t previous = nullptr;
  // Held over both collecting and starting, so two simultaneous requests cannot release the same
  // handle twice or lose one.
  std::lock_guard<std::mutex> lock(guard);
  // The previous sync task (normally long finished) is collected first, so that repeated requests
  // pile up neither threads nor entries of the fixed-size name table.
  if (previous != nullptr) {
    osxNameTableUnRegister(previous);
    osxEndOtherTask(previous);
    // Cleared so that, if the start below delivers no handle, the next request does not release
    // the old one again.
    previous = nullptr;
  }
  osxBeginTask(syncFileSystemTask, kSyncTaskStack, kSyncTaskPriority, nullptr, &previous, "task_filesystem_sync");
}

std::uint64_t gettime_monotonic() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  // Widened to 64 bits before multiplying so the product cannot overflow a narrower type.
  // Fractions of a millisecond are dropped: 12 s and 345678901 ns give 12000 + 345 = 12345.
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}


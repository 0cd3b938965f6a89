// AnalyzerEmulator: AnalyzerCore's model, servers and database on the simulated IO controller. Only
// the start-up's own steps are here; the rest is AnalyzerCore's start-up code.
#include "EmulatorStartup.h"

#include "AnalyzerCore.h"
#include "CanShell.h"
#include "Console.h"
#include "DebugOutput.h"
#include "EmulatorOptions.h"
#include "FrxParameterChanges.h"
#include "IOCSH_emulator.h"
#include "IocEmulator.h"
#include "SignalHandling.h"

#include "GC_UiBridgeFacade.h"
#include "HDW_Bridge.h"
#include "HardwareServices.h"
#include "HostEnv.h"
#include "HostProtocolServices.h"
#include "HserLine.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"
#include "IpParams.h"
#include "ModelTrace.h"
#include "OsifBridge.h"
#include "ParameterServerServices.h"
#include "Rfile.h"
#include "SystemActions.h"
#include "TCD_Bridge.h"
#include "Watchdog.h"
#include "osxLog.h"

#include <ace/Log_Msg.h>
#include <ace/Log_Msg_Backend.h>
#include <ace/Log_Record.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <strings.h>
#include <unistd.h>

namespace {

bool gShowConsole = true;
std::string gLogFile;  // the -LogFile word handed to the log set-up, if any

// Every host action only logs, as in any build off the analyser; a restart of the instrument ends
// the emulator instead (the launcher or tools/run.sh starts it again).
class EmulatorSystemActions : public SystemActions {
 public:
  int runCommand(const std::vector<std::string>& argv) override { return dry().runCommand(argv); }
  int setSystemClock(std::time_t t) override { return dry().setSystemClock(t); }
  int reboot() override {
    ACE_DEBUG((LM_INFO, "host action not performed: reboot; AnalyzerEmulator quits instead\n"));
    std::printf("Quit AnalyzerCore\n");
    std::fflush(nullptr);
    XtUmlTraceCloseFile();
    _exit(1);
  }
  int ioPortAccess(unsigned first, unsigned count, bool on) override { return dry().ioPortAccess(first, count, on); }
  void writeIoPort(unsigned port, std::uint8_t value) override { dry().writeIoPort(port, value); }
  std::uint8_t readIoPort(unsigned port) override { return dry().readIoPort(port); }

 private:
  static SystemActions& dry() { return dryRunSystemActions(); }
};

EmulatorSystemActions gSystemActions;

// Each log line also goes to the debugger output, right after it is logged; the log's own backend
// (the redirect service) keeps getting it.
class DebugOutputBackend : public ACE_Log_Msg_Backend {
 public:
  explicit DebugOutputBackend(ACE_Log_Msg_Backend* next) : next_(next) {}
  int open(const ACE_TCHAR* key) override { return next_ != nullptr ? next_->open(key) : 0; }
  int reset() override { return next_ != nullptr ? next_->reset() : 0; }
  int close() override { return next_ != nullptr ? next_->close() : 0; }
  ssize_t log(ACE_Log_Record& record) override {
    const ACE_TCHAR* text = record.msg_data();
    DebugOutput::write(text, std::char_traits<ACE_TCHAR>::length(text));
    return next_ != nullptr ? next_->log(record) : 0;
  }

 private:
  ACE_Log_Msg_Backend* next_;
};

void startDebugOutput() {
  if (!DebugOutput::enabled()) return;
  static DebugOutputBackend backend(ACE_Log_Msg::msg_backend());
  ACE_Log_Msg::msg_backend(&backend);
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::CUSTOM);
}

// The watchdog comes to life at its first kick from the model loop: restarts on, the kernel
// watchdog off (there is none to open).
void watchdogKick() {
  static std::atomic<bool> started{false};
  Watchdog& watchdog = Watchdog::GetInstance();
  if (!started.exchange(true)) {
    watchdog.SetKernelWatchDogEnabled(false);
    watchdog.SetRebootEnabled(true);
    watchdog.Init();
  }
  watchdog.Kick();
}

// The emulator has no serial line, whatever protocol the settings file names for it.
eSerialProtocol_t noSerialProtocol() { return eNONESP; }

void serviceStart() {
  for (int channel = 1; channel <= 4; ++channel) TCD_BRIDGE_WriteSimMode(channel, SYS_ON_OFF_ON_e);
  GC_BRIDGE_WriteFlushCycleActive(false);
  callLogged("%t Calling HRPCInit\n", HRPCInit);
  ACE_ERROR((LM_ERROR, "Starting GC without serial mode.\n"));
  HSERProtocolSourceSet(&noSerialProtocol);
  callLogged("%t Calling INSTInit\n", INSTInit);
  InstModbusPersistentDataWriterSet(GC_BRIDGE_WritePersistentData);
  InstModbusStart(&gbGCInitialised);
  callLogged("%t Calling InstModBus\n", InstModBus);
  ACE_ERROR((LM_ERROR, "%t Calling DataStreamInit\n"));
  DataStreamInit();
  ACE_ERROR((LM_ERROR, "%t Calling RFILEInit\n"));
  RFILEInit(".");
  startRlpServerWhenSwitchedOn();
  callLogged("%t Calling Start TASK PEKR\n", MC_PEKR_StartTASKPEKR);
  if (HDW_BRIDGE_GetIocErrorOnStartup()) {
    ACE_ERROR((LM_ERROR, "%t The periodic data is not started because the hardware is not correct.\n"));
  } else {
    ACE_ERROR((LM_ERROR, "%t Calling LEDS Contactor On\n"));
    LEDSOff_ContactorOn();
    iocPeriodicRestart();
    ACE_ERROR((LM_ERROR, "%t The periodic data is started, EDS correct.\n"));
  }
  analyzercore_startReactorTask();
  gbGCInitialised = true;
  if (!gShowConsole) {
    // No window to hide: the terminal gets one line saying where the log goes, then nothing.
    if (gLogFile.empty()) {
      std::printf("AnalyzerEmulator runs on without a console and without a log file.\n");
    } else {
      std::printf("AnalyzerEmulator runs on without a console; its log is %s\n", gLogFile.c_str());
    }
    Console::hide();
  }
}

}  // namespace

std::string emulatorLockName() {
  const int offset = hostenv::portOffset();
  return offset == 0 ? "Ospreypid.0" : "Ospreypid.0+" + std::to_string(offset);
}

void printEmulatorBanner() {
  const std::string stars(45, '*');
  const std::string blank = "*" + std::string(43, ' ') + "*";
  std::string title = "*   Osprey Emulator";
  title.resize(44, ' ');
  title += "*";
  std::printf("%s\n%s\n%s\n%s\n%s\n", stars.c_str(), blank.c_str(), title.c_str(), blank.c_str(), stars.c_str());
  std::printf("Version: 4.03.01\n");
  std::printf("Based on MPU version: %.10f\n", GetSoftwareVersion());
  std::fflush(stdout);
}

void runEmulator(int argc, char** argv) {
  printEmulatorBanner();
  EmulatorOptions options;
  const int status = parseEmulatorOptions(argc, argv, options, std::cout);
  std::cout.flush();
  // Nothing runs yet: a normal exit, so the single-instance lock file goes with it.
  if (status >= 0) std::exit(status);
  if (const char* unknown = LogFirstUnknownOption(argc, argv)) {
    std::fprintf(stderr, "AnalyzerEmulator: unknown option '%s' (AnalyzerEmulator -h lists the options)\n",
                 unknown);
    std::exit(1);
  }
  gShowConsole = options.showConsole;
  for (int i = 1; i + 1 < argc; ++i) {
    if (strcasecmp(argv[i], "-LogFile") == 0) gLogFile = argv[i + 1];
  }
  gWatchDogEnabled = options.core.watchDog;
  gWatchDogRebootEnabled = options.core.watchDogReboot;
  for (unsigned domain : options.core.bridgeTraceDomains) XtUmlEnableBridgeTrace(domain);
  for (unsigned domain : options.core.transitionTraceDomains) XtUmlEnableTransitionTrace(domain);
  if (options.core.logPerformance) XtUmlEnablePerformanceTrace();
  if (!options.core.iocComPort.empty()) OverrideIocLocation(options.core.iocComPort.c_str());
  setSystemActions(&gSystemActions);
  // Every channel is simulated behind the emulated IO controller: there is no CAN link to open, and
  // nothing to settle after a reset or to answer a hand-shake.
  UseNoCanLink();
  HDW_SetStartupSettle([](int) {});

  analyzercore_installShutdownWaits();
  installSignalHandlers();
  LogInit(argc, argv, true);
  startDebugOutput();
  analyzercore_logStartLines();
  XtUmlTraceInit();
  const unsigned long settings = IpParamsInit();
  if (settings != 0) {
    ACE_ERROR((LM_ERROR, "error attempting to read IP parameters from flash. Error = %d, (0x%x)\n",
               static_cast<int>(settings), static_cast<unsigned>(settings)));
  }
  gDisableSerialProtocol = true;
  eSerialProtocol = eNONESP;
  // The emulator runs no customer archive: parameter changes have no log to reach.
  frx::setParameterChangeLogRuns(false);

  analyzercore_runModel(argc, argv, serviceStart, watchdogKick);
  // The model loop has ended: the instrument restarts, which ends the emulator.
  OSIF_RestartMPU();
  std::fflush(nullptr);
  _exit(1);
}

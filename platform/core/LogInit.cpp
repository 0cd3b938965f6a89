// Process log set-up from the command line.
#include <ace/Arg_Shifter.h>
#include <ace/OS_NS_stdio.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

#include "HostEnv.h"
#include "LogLevelText.h"
#include "LogRedirect.h"
#include "osxLog.h"

namespace {

// Passed through hostenv::port before use, whereas a number given with -RedirectPort is taken as
// it stands. printUsage repeats this value in its text.
constexpr int kDefaultRedirectPort = 2324;

// Kept for the life of the process: other threads may still log at exit.
std::ofstream* gLogFile = nullptr;

// Compares the whole word without regard to case, so "-debug" matches -Debug but "-DebugLevel"
// does not.
bool isOption(const char* arg, const char* option) { return arg != nullptr && strcasecmp(arg, option) == 0; }

// The value after an option: the next argument unless it is missing or begins with '-'.
// Consumes the option and, when present, the value. Null when there is none.
const char* takeValue(ACE_Arg_Shifter& args) {
  // Fetched before consume_arg moves on, because the error messages below still need the option's
  // name.
  const char* option = args.get_current();
  args.consume_arg();
  if (!args.is_anything_left()) {
    ACE_ERROR((LM_ERROR, "%t LogInit: option %s has no value, ignored\n", option));
    return nullptr;
  }
  const char* value = args.get_current();
  // The rejected argument is not consumed, so the caller's loop sees it next: in "-LogFile -Debug"
  // the first option is ignored and the second still applies.
  if (value == nullptr || value[0] == '-') {
    ACE_ERROR((LM_ERROR, "%t LogInit: option %s has no value, ignored\n", option));
    return nullptr;
  }
  args.consume_arg();
  return value;
}

// Text without leading digits gives 0, which the caller's range check rejects.
long parseNumber(const char* text) {
  return static_cast<long>(std::strtol(text, nullptr, 10));
}

// Truncates an existing file, so each opening starts with an empty log. gLogFile changes only
// after a successful open, so a bad name leaves an earlier file in use.
void openLogFile(const char* name) {
  std::ofstream* file = new std::ofstream(name, std::ios::out | std::ios::trunc);
  ACE::debug(true);
  if (!file->is_open()) {
    delete file;
    return;  // logging stays on the other outputs
  }
  gLogFile = file;  // an earlier -LogFile stream stays allocated: other threads may still hold it
  // The false argument leaves ownership of the stream here; ACE must not delete it, since other
  // threads may be given the same pointer.
  ACE_LOG_MSG->msg_ostream(gLogFile, false);
  OSX_LOG_DEBUG(0, (LM_DEBUG, "%t LogInit The debug info is sent to file [%s]\n", name));
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::LOGGER);
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::OSTREAM);
}

}  // namespace

void printUsage() {
  ACE_OS::printf("The application takes the following commandline options:\n\n");
  ACE_OS::printf("-stderr            --> Switch on the debugging output on STDERR\n");
  ACE_OS::printf("-Debug             --> Switch on the debugging output\n");
  ACE_OS::printf("-DebugLevel x      --> Set the debuglevel to x \n");
  ACE_OS::printf("-LogFile filename  --> Send the debug info to the file with the name [filename]\n");
  ACE_OS::printf("-SysLog            --> Send the debug info to the system log\n");
  ACE_OS::printf("-Redirect          --> Enable the RedirectService, default value is off\n");
  ACE_OS::printf("-RedirectPort x    --> Set the TCP/IP port for the RedirectService, default value is 2324\n");
  ACE_OS::printf("-LogAnyInterface   --> Open the log ports on all network interfaces, default is loopback only\n");
  ACE_OS::fflush(stdout);
}

// Returns a pointer into argv, or null when every argument is known. The table must stay in step
// with the options LogInit handles, or the two disagree on what is valid.
const char* LogFirstUnknownOption(int argc, char** argv) {
  // LogInit's options and whether a value follows (taken, as there, unless it begins with '-').
  static const struct {
    const char* name;
    bool value;
  } kOptions[] = {{"-LogFile", true},  {"-Debug", false},    {"-DebugLevel", true},      {"-SysLog", false},
                  {"-stderr", false},  {"-help", false},     {"-Redirect", false},       {"-RedirectPort", true},
                  {"-LogAnyInterface", false}};
  for (int i = 1; i < argc; ++i) {
    bool known = false;
    for (const auto& option : kOptions) {
      if (!isOption(argv[i], option.name)) continue;
      known = true;
      // Steps over the value: in "-DebugLevel 3 foo" the 3 is skipped and "foo" is returned as
      // unknown.
      if (option.value && i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '-') ++i;
      break;
    }
    if (!known) return argv[i];
  }
  return nullptr;
}

// Parses the options first and opens the outputs afterwards, so -stderr, -Redirect and
// -LogAnyInterface are only noted in the loop. The log level and the log file take effect at once,
// and -help ends the process.
void LogInit(int& argc, char** argv, bool aStartServer) {
  OSX_Reactor::instance()->initReactor();

  bool redirect = false;
  bool toStderr = false;
  bool anyInterface = false;
  long redirectPort = hostenv::port(kDefaultRedirectPort);

  ACE::debug(true);
  {
    ACE_Arg_Shifter args(argc, argv);
    if (args.is_anything_left()) args.ignore_arg();  // the program name
    while (args.is_anything_left()) {
      const char* arg = args.get_current();
      if (isOption(arg, "-LogFile")) {
        if (const char* value = takeValue(args)) openLogFile(value);
      } else if (isOption(arg, "-Debug")) {
        ACE::debug(true);
        args.consume_arg();
      } else if (isOption(arg, "-DebugLevel")) {
        if (const char* value = takeValue(args)) {
          setLogLevel(osxcore::parseLogLevel(reinterpret_cast<const unsigned char*>(value), std::strlen(value)));
        }
      } else if (isOption(arg, "-SysLog")) {
        // Only consumed: the system log is the output opened below whenever -stderr is absent.
        args.consume_arg();
      } else if (isOption(arg, "-stderr")) {
        toStderr = true;
        args.consume_arg();
      } else if (isOption(arg, "-help")) {
        printUsage();
        std::exit(0);
      } else if (isOption(arg, "-Redirect")) {
        redirectPort = hostenv::port(kDefaultRedirectPort);
        redirect = true;
        args.consume_arg();
      } else if (isOption(arg, "-RedirectPort")) {
        if (const char* value = takeValue(args)) {
          const long port = parseNumber(value);
          // A value such as 70000 or "abc" (parsed as 0) leaves both the port and the redirect
          // switch unchanged; a valid one also turns redirection on without -Redirect.
          if (port > 0 && port <= 65535) {
            redirectPort = port;
            redirect = true;
          } else {
            ACE_ERROR((LM_ERROR, "%t LogInit: -RedirectPort [%s] is not a port number, ignored\n", value));
          }
        }
      } else if (isOption(arg, "-LogAnyInterface")) {
        anyInterface = true;
        args.consume_arg();
      } else {
        // Options unknown here stay in argv for the application's own parsing.
        args.ignore_arg();
      }
    }
  }

  if (!aStartServer) return;

  ACE_LOG_MSG->set_flags(ACE_Log_Msg::MSG_CALLBACK);
  // Called even without redirection, then with port 0. A failure is logged and the set-up goes on
  // with the other outputs.
  if (LogRedirectStart(redirect ? redirectPort : 0, anyInterface) != 0) {
    ACE_ERROR((LM_ERROR, "%t LogInit: the redirect service could not open port [%d]\n", static_cast<int>(redirectPort)));
  }
  // Read after LogRedirectStart, so that a back-end installed by then is included in the flags
  // given to open.
  const unsigned long custom = ACE_Log_Msg::msg_backend() != nullptr ? ACE_Log_Msg::CUSTOM : 0;
  if (toStderr) {
    ACE_LOG_MSG->open("GC", ACE_Log_Msg::STDERR | ACE_Log_Msg::LOGGER | custom, "GC");
  } else {
    ACE::debug(true);
    ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::LOGGER);
    ACE_LOG_MSG->open("GC", ACE_Log_Msg::SYSLOG | custom, "GC");
  }
  // The flags given to open do not include OSTREAM, so the file stream and its flag are applied
  // again after it.
  if (gLogFile != nullptr) {
    ACE_LOG_MSG->msg_ostream(gLogFile, false);
    ACE_LOG_MSG->set_flags(ACE_Log_Msg::OSTREAM);
  }
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::MSG_CALLBACK);

  if (redirect) startLoggingServer(anyInterface);
}

void LogDeinit() { LogRedirectStop(); }

// ACE_LOG_MSG is a separate object in each thread, so a new thread has to be given the file stream
// itself. Without a log file this does nothing.
void osxLogAttachThread() {
  if (gLogFile != nullptr) ACE_LOG_MSG->msg_ostream(gLogFile, false);
}

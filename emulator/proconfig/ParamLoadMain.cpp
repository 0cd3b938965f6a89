// paramload: applies a method file to the analyser on this machine over the parameter-and-command
// server, as a controller from 127.0.0.1 (ANALYZER_PORT_OFFSET moves the port).
//   paramload FILE
// The whole file is checked first; then its items go out in file order, and the first one the
// analyser refuses stops the load with its number, name and status.
#include <ace/Log_Msg.h>
#include <arpa/inet.h>

#include <cstdio>
#include <string>

#include "AnalyzerClient.h"
#include "MethodFile.h"
#include "ParameterDictionary.h"

namespace {

constexpr unsigned long kControllerClass = 0;
constexpr long kSocketLink = 1;

// Falls back to the dictionary's generic id text when no row matches, so a refused parameter still
// gets a label in the report. commandName does the same with the flag set to true.
std::string parameterName(std::uint32_t number) {
  if (const pd::Parameter* row = pd::findParameter(number)) return pd::codeName(*row, number);
  return pd::idName(static_cast<std::int32_t>(number), false);
}

std::string commandName(std::uint32_t number) {
  if (const pd::Command* row = pd::findCommand(number)) return row->name;
  return pd::idName(static_cast<std::int32_t>(number), true);
}

// The number comes first in each case, so a status without a dictionary row is still reported. The
// connection text is used only when the dictionary has no row for that status.
std::string statusText(unsigned long status) {
  std::string text = "status " + std::to_string(status);
  if (const pd::Status* row = pd::findStatus(static_cast<std::uint32_t>(status))) {
    text += std::string(" ") + row->name + " (" + row->meaning + ")";
  } else if (status == ISRV_CANNOT_CONNECT) {
    text += " (cannot connect)";
  }
  return text;
}

// What the refused item was, for the one line that reports it.
std::string describe(const methodfile::Item& item) {
  const std::string where = "channel " + std::to_string(item.channel);
  switch (item.action) {
    case methodfile::Action::WriteParam:
      return "parameter " + std::to_string(item.number) + " " + parameterName(item.number) + " (" + where +
             ", method " + std::to_string(item.method) + ", step " + std::to_string(item.step) + ")";
    case methodfile::Action::PresetProgram:
      return "PresetProgram of program " + std::to_string(item.number) + " (" + where + ")";
    // Here item.number is the program and item.step the entry within it, unlike a WriteParam item,
    // whose number is the parameter.
    case methodfile::Action::InsertProgramStep:
      return "InsertProgramStep " + std::to_string(item.step) + " of program " + std::to_string(item.number) + " (" +
             where + ")";
    case methodfile::Action::ExecuteCommand:
      return "command " + std::to_string(item.number) + " " + commandName(item.number) + " (" + where + ")";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler that checks
  // enum switches can point out a newly added action that has no case.
  return "item";
}

// Turns one item into one client call and hands back its status; main takes 0 as accepted and
// anything else as refused. Which fields count depends on the action: WriteParam sends both the
// real and the integer form of the value, while ExecuteCommand ignores method and step.
unsigned long apply(unsigned long handle, const methodfile::Item& item) {
  switch (item.action) {
    case methodfile::Action::WriteParam:
      return WriteParam(handle, item.method, item.channel, item.step, item.number, item.real, item.integer);
    case methodfile::Action::PresetProgram:
      return PresetProgram(handle, item.method, item.channel, item.number);
    case methodfile::Action::InsertProgramStep:
      return InsertProgramStep(handle, item.method, item.channel, item.number, item.step);
    case methodfile::Action::ExecuteCommand:
      return ExecuteCommand(handle, item.channel, item.number);
  }
  return ISRV_CLIENT_LIST_ITEM;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 covers a wrong call or a bad method file, and 1 a failure with the client
  // library or the analyser. A file whose name starts with a dash has to be given with a path,
  // such as ./-x.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: paramload FILE (a method file: param, text, program and command lines)\n");
    return 2;
  }
  const std::string file = argv[1];
  const methodfile::ParseResult method = methodfile::readMethod(file);
  if (!method.ok) {
    if (method.line > 0) {
      std::fprintf(stderr, "paramload: %s line %d: %s\n", file.c_str(), method.line, method.reason.c_str());
    } else {
      std::fprintf(stderr, "paramload: %s\n", method.reason.c_str());
    }
    return 2;
  }

  // Started only after the file has parsed, so a bad file causes no network activity. From here
  // on, each way out has to call finishACE.
  initializeACE();
  // The client library's own diagnostics would add lines to the one this program reports.
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  char none[] = "";
  // INADDR_LOOPBACK is in host byte order, and htonl puts it into network order. When the start
  // fails there is no client library to shut down, so only ACE is finished.
  if (startupGC(kSocketLink, static_cast<long>(htonl(INADDR_LOOPBACK)), 0, 0, 1, none) != 0) {
    std::fprintf(stderr, "paramload: the client library did not start\n");
    finishACE();
    return 1;
  }
  unsigned long handle = 0;
  char name[] = "paramload";
  // Fills in handle, which each later call needs. On failure there is no connection to break, so
  // the cleanup begins at shutdownGC.
  const unsigned long connected = EstablishConnection(kControllerClass, name, none, &handle);
  if (connected != 0) {
    std::fprintf(stderr, "paramload: no connection to the analyser on 127.0.0.1 as controller: %s\n",
                 statusText(connected).c_str());
    shutdownGC();
    finishACE();
    return 1;
  }
  int exitStatus = 0;
  std::size_t applied = 0;
  // Items accepted before a refusal are not undone. If the third of ten is refused, the message
  // says 2 of 10 items applied and the remaining seven are not sent.
  for (const methodfile::Item& item : method.items) {
    const unsigned long status = apply(handle, item);
    if (status != 0) {
      std::fprintf(stderr, "paramload: %s line %d: %s refused: %s; %zu of %zu items applied\n", file.c_str(),
                   item.line, describe(item).c_str(), statusText(status).c_str(), applied, method.items.size());
      exitStatus = 1;
      // Leaves the loop rather than main, so the connection is still broken and both libraries are
      // shut down below.
      break;
    }
    ++applied;
  }
  if (exitStatus == 0) std::printf("paramload: applied %s: %zu items\n", file.c_str(), applied);
  BreakConnection(handle);
  shutdownGC();
  finishACE();
  return exitStatus;
}

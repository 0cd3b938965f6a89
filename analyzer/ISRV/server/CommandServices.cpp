// Commands: the dictionary's row decides the channel, the rights and the mode; the command's route
// (registered for its number) or the owner of its key runs it under the data lock.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <limits>

#include "ServerState.h"

using namespace psserver;

namespace {

const pd::Command* commandRow(unsigned long CommandID) {
  return CommandID <= std::numeric_limits<std::uint32_t>::max() ? pd::findCommand(static_cast<std::uint32_t>(CommandID))
                                                                 : nullptr;
}

// What runs a command: the route registered for its number, else the owner of its row's key.
struct Runner {
  CommandRoute route = nullptr;
  PsCommandOwner owner = nullptr;
};

Runner runnerOf(const pd::Command* command, unsigned long CommandID) {
  State& s = state();
  Runner runner;
  std::lock_guard<std::mutex> lock(s.lock);
  const auto r = s.commandRoutes.find(CommandID);
  if (r != s.commandRoutes.end()) runner.route = r->second;
  if (command != nullptr && command->route != nullptr) {
    const auto o = s.commandOwners.find(command->route);
    if (o != s.commandOwners.end()) runner.owner = o->second;
  }
  return runner;
}

}  // namespace

unsigned long ExecuteCommand(unsigned long handle, unsigned long Channel, unsigned long CommandID) {
  unsigned long cls = 0;
  if (const unsigned long st = connectionClass(handle, cls)) return st;
  const pd::Command* command = commandRow(CommandID);
  const auto [route, owner] = runnerOf(command, CommandID);
  if (route == nullptr && (command == nullptr || command->route == nullptr)) return PS_UNKNOWN_COMMAND;
  if (command != nullptr) {
    const pd::Addressing ignored{pd::Address::Ignored, 0, 0};
    if (const unsigned long st = checkAddress(ignored, command->channel, ignored, 0, Channel, 0)) return st;
  }
  if (cls == PS_CLASS_READER) return PS_WRITE_BY_READER;
  // Service mode opens the data-sheet writes: only for the controlling classes, never a reader.
  if (CommandID == kEnterServiceMode && cls == PS_CLASS_READER_PLUS) return PS_WRITE_BY_READER;
  if (cls == PS_CLASS_READER_PLUS && !(command != nullptr && command->readerPlus) && !readerPlusHasFullControl()) {
    return PS_REFUSED_TO_READER_PLUS;
  }

  // Host actions the command asks for run after its reply, and never under the data lock: without
  // a dispatcher's scope, once the lock below is given back.
  PsReplyScope afterReply;
  DataLockHold held;
  if (!held.held()) return PS_FAILURE;
  if (command != nullptr && !modeAllows(command->mode)) return PS_COMMAND_NOT_ALLOWED;
  if (CommandID == kEnterServiceMode) {
    ACE_DEBUG((LM_INFO, "%t Parameter server: service mode requested by connection %d (class %d)\n",
               static_cast<int>(handle), static_cast<int>(cls)));
  }
  if (route != nullptr) return route(handle, Channel);
  if (owner != nullptr) return owner(handle, Channel, CommandID);
  ACE_DEBUG((LM_DEBUG, "%t Parameter server: command %d has no owner in this build\n", static_cast<int>(CommandID)));
  return PS_FAILURE;
}

unsigned long PsRunCommandLocked(unsigned long handle, unsigned long Channel, unsigned long CommandID) {
  const auto [route, owner] = runnerOf(commandRow(CommandID), CommandID);
  if (route != nullptr) return route(handle, Channel);
  if (owner != nullptr) return owner(handle, Channel, CommandID);
  return PS_UNKNOWN_COMMAND;
}

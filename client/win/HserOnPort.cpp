// The serial link layer's hooks in the PC build of the client library.
#include "HserOnPort.h"

#include <mutex>

#include "ClientPort.h"
#include "HserLine.h"

namespace {

// The exit events are process-wide: they exist while a link line runs, and only the close of the last
// one may set them (a line closing beside another is woken by messages on its queues instead).
std::mutex gLock;
int gLinkLines = 0;

void toLog(const char* text) { clientport::logWrite("%s", text); }

void linkStarting() {
  std::lock_guard<std::mutex> lock(gLock);
  if (gLinkLines++ == 0) clientport::linkExitEventsCreate();
}

bool linkStopping() {
  std::lock_guard<std::mutex> lock(gLock);
  if (gLinkLines != 1) return false;
  clientport::linkExitEventsSet();
  return true;
}

void linkJoined() {
  std::lock_guard<std::mutex> lock(gLock);
  if (gLinkLines > 0 && --gLinkLines == 0) clientport::linkExitEventsClose();
}

}  // namespace

void hserOnPortInstall() {
  HserLineHooks hooks;
  hooks.error = &toLog;
  hooks.linkStarting = &linkStarting;
  hooks.linkStopping = &linkStopping;
  hooks.linkJoined = &linkJoined;
  HSERLineHooksSet(hooks);
}

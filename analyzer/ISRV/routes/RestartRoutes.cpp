// The host's restarts: the instrument (command 2) and its network (13001, which applies the network
// settings the clients wrote). Either would cut the reply off, so both act once it has been sent;
// the instrument's command stores the persistent data first, then answers that the restart is coming.
// When the store does not reach the files in time the command fails and nothing restarts: the
// client may try again.
#include <ace/Log_Msg.h>

#include "DataLock.h"
#include "NetworkConfiguration.h"
#include "OsifBridge.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr unsigned long kRestartInstrument = 2;
constexpr unsigned long kRestartNetwork = 13001;

unsigned long restartInstrument(unsigned long handle, unsigned long) {
  ACE_DEBUG((LM_NOTICE, "%t Parameter server: connection %d restarts the instrument\n", static_cast<int>(handle)));
  // What the clients wrote is in the files before the reply: a setting written just before the
  // restart command is there after the next start, however the process ends meanwhile.
  if (const unsigned long st = writePersistentDataStored("restart")) return st;
  PsAfterReply([] { OSIF_RestartMPU(); });
  return 0;
}

unsigned long restartNetwork(unsigned long handle, unsigned long) {
  ACE_DEBUG((LM_NOTICE, "%t Parameter server: connection %d restarts the network\n", static_cast<int>(handle)));
  PsAfterReply([] {
    // The script rereads the settings file; the cache is read back under the data lock.
    if (TakeDataLockTimeout(DATA_LOCK_WAIT_FOREVER) != 0) return;
    NetworkConfiguration::GetInstance()->restartNetwork();
    GiveDataLock();
  });
  return 0;
}

}  // namespace

Owner restartOwner() {
  return Owner{"restarts: instrument and network",
               {},
               {{kRestartInstrument, "instrument", true}, {kRestartNetwork, "restartNetwork", true}},
               nullptr,
               [] {
                 PsRegisterCommandRoute(kRestartInstrument, restartInstrument);
                 PsRegisterCommandRoute(kRestartNetwork, restartNetwork);
               }};
}

}  // namespace psroutes

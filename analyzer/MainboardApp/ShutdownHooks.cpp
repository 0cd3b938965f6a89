/*
 * Keeps one process-wide waiter in an atomic, so that the signal thread, the closing path and the
 * restart preparation share the same bounded wait; while none is registered, that wait returns at
 * once.
 */
#include "ShutdownHooks.h"

#include "OsifBridge.h"

#include <ace/Log_Msg.h>

#include <atomic>

namespace {
std::atomic<PendingCommitWaiter> gWaiter{nullptr};
}  // namespace

void setPendingCommitWaiter(PendingCommitWaiter waiter) { gWaiter.store(waiter); }

void waitForPendingDatabaseCommits() {
  const PendingCommitWaiter waiter = gWaiter.load();
  if (waiter == nullptr) return;
  if (!waiter(PENDING_COMMIT_TIMEOUT)) {
    ACE_ERROR((LM_ERROR, "%t Parameter database writer did not finish within %d ms\n",
               static_cast<int>(PENDING_COMMIT_TIMEOUT.count())));
  }
}

void installRestartPreparation() { OSIF_SetRestartPreparation(waitForPendingDatabaseCommits); }

#pragma once
// Work that must be finished before the program ends or the instrument restarts.
#include <chrono>

// Waits until the parameter database's writer has written every pending commit; true when it did
// within the time. Registered by the parameter database once it exists.
using PendingCommitWaiter = bool (*)(std::chrono::milliseconds timeout);
void setPendingCommitWaiter(PendingCommitWaiter waiter);

// Longest wait for pending commits at shutdown or before a restart.
constexpr std::chrono::milliseconds PENDING_COMMIT_TIMEOUT{5000};

// Waits (bounded) for the database writer when one is registered; logs when it did not finish.
void waitForPendingDatabaseCommits();

// Makes every restart of the instrument (OSIF_RestartMPU: the closing path, the watchdog, the host's
// reboot command) wait for pending commits first. Called once at start-up.
void installRestartPreparation();

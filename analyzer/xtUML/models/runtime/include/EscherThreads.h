#pragma once
// The runtime's seven mutexes (by flavour) and the model thread's wake-up condition.
// Lock order: the data lock before any flavour; flavour 5 (timers) may take 0 and 2 inside it.
#include <cstdint>

enum : std::uint8_t {
  SEMAPHORE_FLAVOR_IQUEUE = 0,    // non-self event queue
  SEMAPHORE_FLAVOR_SQUEUE = 1,    // self event queue
  SEMAPHORE_FLAVOR_FREELIST = 2,  // free event list
  SEMAPHORE_FLAVOR_NONBUSY = 3,   // paired with the wake-up condition
  SEMAPHORE_FLAVOR_INSTANCE = 4,  // extents, set nodes and the node free list
  SEMAPHORE_FLAVOR_TIMER = 5,     // timer lists
  SEMAPHORE_FLAVOR_ILB = 6,       // not used
  SEMAPHORE_FLAVOR_MAX = 7,
};

void Escher_InitializeThreading();
void Escher_mutex_lock(std::uint8_t flavour);
void Escher_mutex_unlock(std::uint8_t flavour);
// Waits until woken or until timeoutMs passed; a wake that came before the wait is not lost.
void Escher_nonbusy_wait(int thread, unsigned timeoutMs = 100);
void Escher_nonbusy_wake(int thread);
// How many times Escher_nonbusy_wake has been called (for the wake-up checks of tests).
unsigned long Escher_WakeCount();
void Escher_thread_shutdown();

/*
 * Blocks the calling thread for at least the given number of milliseconds.
 */
#include "IntegratorYield.h"

#include <chrono>
#include <thread>

void IntegratorYield(unsigned long milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

#pragma once
// The server runs parameter writes and commands under the data lock. A route that waits on something
// outside the model (a serial device, the database's write queue) gives the lock back for that time, so
// the instrument and the other clients are not held up.
#include "DataLock.h"

namespace psroutes {

class DataLockGivenBack {
 public:
  DataLockGivenBack() { GiveDataLock(); }
  ~DataLockGivenBack() { TakeDataLock(); }
  DataLockGivenBack(const DataLockGivenBack&) = delete;
  DataLockGivenBack& operator=(const DataLockGivenBack&) = delete;
};

}  // namespace psroutes

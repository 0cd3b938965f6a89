// The client of a connection (its login name and peer address), for the servers that log or check
// who sent a request. Shared by the parameter server and its stand-in.
#include <cstdio>

#include "ParameterServerPool.h"
#include "ParameterServerServices.h"

bool PsConnectionClient(unsigned long handle, char* name, unsigned long size, unsigned long* address) {
  if (handle < 1 || handle > PS_POOL_SIZE) return false;
  const psconnections::Pool p = psconnections::pool();
  std::lock_guard<std::mutex> lock(p.lock);
  const PsConnection& c = p.slots[handle - 1];
  if (!c.connected) return false;
  if (name != nullptr && size > 0) std::snprintf(name, size, "%s", c.name.c_str());
  if (address != nullptr) *address = c.address;
  return true;
}

void PsSetConnectionAddress(unsigned long handle, unsigned long address) {
  if (handle < 1 || handle > PS_POOL_SIZE) return;
  const psconnections::Pool p = psconnections::pool();
  std::lock_guard<std::mutex> lock(p.lock);
  if (p.slots[handle - 1].connected) p.slots[handle - 1].address = address;
}

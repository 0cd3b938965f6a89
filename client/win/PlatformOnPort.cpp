// The platform calls of the client code and the serial link layer, answered by the port layer in the
// PC build of the client library. The version script keeps these definitions inside the library, so a
// host program that links libPlatformLayer keeps its own.
#include "ClientPort.h"
#include "commIf.h"
#include "osxNet.h"
#include "osxTask.h"

int commIfOpen(int* desc, commIfDevParams_t* params, const char* qname) {
  return clientport::commIfOpen(desc, params, qname);
}

int commIfClose(int desc) { return clientport::commIfClose(desc); }

// The time-out and partial count belong to the analyser's socket writes; the port layer's writes are whole.
unsigned long commIfWrite(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount,
                          const ACE_Time_Value*, std::size_t* bytes_transferred) {
  unsigned long written = 0;
  const unsigned long rc = clientport::commIfWrite(desc, bbuf, count, &written);
  if (retCount != nullptr) *retCount = written;
  if (bytes_transferred != nullptr) *bytes_transferred = written;
  return rc;
}

unsigned long commIfRead(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  return clientport::commIfRead(desc, bbuf, count, retCount);
}

unsigned long commIfIoctl(int desc, unsigned long cmd, void* data) { return clientport::commIfIoctl(desc, cmd, data); }

void commIfFilenameToUpper(const char* pcFilename, char* pcConverted) {
  clientport::commIfFilenameToUpper(pcFilename, pcConverted);
}

unsigned long osxCreateSemaphore(int iStartCount, int iMaxCount, osxHANDLE* pohSema, const char* name) {
  return clientport::osxCreateSemaphore(iStartCount, iMaxCount, pohSema, name);
}

unsigned long osxDeleteSemaphore(osxHANDLE ohSema) { return clientport::osxDeleteSemaphore(ohSema); }

unsigned long osxAcquireSemaphore(osxHANDLE ohSema, osxWaitFlag_t eWaitFlag, unsigned long ulTimeout) {
  return clientport::osxAcquireSemaphore(ohSema, eWaitFlag, ulTimeout);
}

unsigned long osxReleaseSemaphore(osxHANDLE ohSema) { return clientport::osxReleaseSemaphore(ohSema); }

unsigned long osxBeginTask(void (*fnc)(void*), unsigned long stackSize, unsigned long priority, void* param,
                           osxTaskHandle_t* phandle, const char* taskname) {
  return clientport::osxBeginTask(fnc, stackSize, priority, param, phandle, taskname);
}

long osxThreadWait(osxTaskHandle_t handle) {
  if (handle == nullptr) return -1;
  return clientport::osxTaskJoin(handle) == 0 ? 0 : -1;
}

unsigned long osxEndOtherTask(osxTaskHandle_t handle) { return clientport::osxEndTaskHandle(handle); }

void osxSleep(unsigned long ulTime) { clientport::osxSleep(ulTime); }

long osxStartupSockets() { return static_cast<long>(clientport::osxStartupSockets()); }

void osxCloseSockets() { clientport::osxCloseSockets(); }

long osxGetLastNetworkError() { return clientport::osxGetLastNetworkError(); }

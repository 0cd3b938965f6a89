// Doubles of the transport's and the parameter-and-command server's start-up, apart from the data-stream
// and Modbus doubles, so a program that links the real transport never pulls these in.
#include "Answer.h"
#include "HostProtocolServices.h"

using doubles::answer;
using doubles::note;

void HRPCInit() { note(__func__); }
unsigned long HRPCConnectionSet(HRPC_PHY eReqConnection, unsigned long ulReqAddress, unsigned long ulReqSpeed,
                                unsigned long ulReqRetries) {
  return answer<unsigned long>(__func__, 0, static_cast<int>(eReqConnection), ulReqAddress, ulReqSpeed, ulReqRetries);
}
void INSTInit() { note(__func__); }

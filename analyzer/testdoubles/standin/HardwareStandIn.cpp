// Stand-in for the hardware domain's start-up in AnalyzerCore until the real domain exists: it
// opens the IO-controller link, reads the controller's revision and remembers whether the
// controller answered, so the frame starts the periodic data only on a working link.
#include "HardwareServices.h"
#include "IocShell.h"

#include <ace/Log_Msg.h>

#include <atomic>

namespace {

struct IocObject {
  int SWRevision = 0;
  bool ErrorOnStartup = false;
  bool PeriodicDataStarted = false;
};
IocObject HDW_IOC_OBJ;
std::atomic<unsigned> gRecords{0};
constexpr unsigned kRecordsPerTrace = 1000;

}  // namespace

void HDW_BRIDGE_InitDomain() {
  IOCSH_BRIDGE_ProtoInit();
  const int revision = IOCSH_BRIDGE_IDRead(0);
  HDW_IOC_OBJ = IocObject{};
  HDW_IOC_OBJ.SWRevision = revision;
  if (IOCSH_BRIDGE_GetCmdResponse() != 0) {
    HDW_IOC_OBJ.ErrorOnStartup = true;
    ACE_ERROR((LM_ERROR, "%t IO controller does not answer at start-up: %d\n", IOCSH_BRIDGE_GetCmdResponse()));
    return;
  }
  ACE_DEBUG((LM_INFO, "%t IO controller revision 0x%04x\n", static_cast<unsigned>(revision)));
}

bool HDW_BRIDGE_GetIocErrorOnStartup() { return HDW_IOC_OBJ.ErrorOnStartup; }

void HDW_BRIDGE_ReceivePeriodicData(int, int p_ADCid, bool, bool, bool, bool, bool, bool, bool, bool, int, int, int,
                                    int, int, int, int, int) {
  HDW_IOC_OBJ.PeriodicDataStarted = true;
  const unsigned n = ++gRecords;
  if (n % kRecordsPerTrace == 1) {
    ACE_DEBUG((LM_INFO, "%t Periodic records taken: %u (slot %d)\n", n, p_ADCid));
  }
}

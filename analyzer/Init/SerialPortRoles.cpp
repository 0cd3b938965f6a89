// Which protocol runs on COM1 and which COM port the field case uses, from the port roles.
#include "SettingsStore.h"

#include <atomic>

using namespace ipparams;

namespace {
// The configured choice lives in memory only; the settings file has no key for it.
std::atomic<int> gSerialProtocolChoice{eOsprey};
}  // namespace

eSerialProtocol_t IpParamsSerialProtocolChoiceGet() {
  return static_cast<eSerialProtocol_t>(gSerialProtocolChoice.load());
}

void IpParamsSerialProtocolChoiceSet(eSerialProtocol_t choice) {
  if (choice >= eOsprey && choice <= eMODBUS) gSerialProtocolChoice.store(choice);
}

eSerialProtocol_t IpParamsGetSerialProtocol() {
  const eSerialProtocol_t choice = IpParamsSerialProtocolChoiceGet();
  std::lock_guard<std::mutex> lock(settingsMutex());
  const Settings& s = live();
  if (s.lcdComPort == 1 || s.ssComPort == 1) {
    // COM1 is taken by the display or the stream selector: only Modbus on its own port remains.
    const bool modbusPort = s.mbComPortPri != 0 || s.mbComPortSec != 0;
    return choice == eMODBUS && modbusPort ? eMODBUS : eNONESP;
  }
  return choice;
}

std::uint32_t FieldCaseComPortGet() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  const Settings& s = live();
  const bool com3Taken = s.lcdComPort == 3 || s.ssComPort == 3 || s.mbComPortPri == 3 || s.mbComPortSec == 3;
  return com3Taken ? s.fieldCaseComPort : 3;
}

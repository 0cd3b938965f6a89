// The IO-controller commands as bridge operations of the hardware domain.
#include "IocShell.h"

#include "HostEnv.h"
#include "IocApi.h"

#include <string>

namespace {
std::string IocPath = "/dev/ioc";
bool gPathGiven = false;  // a device from the command line is used as given, the default lies under the root
// All commands overwrite this one status without a lock, so read it right after the command and
// before another one is issued.
int dwCommandResult = 0;

// Wrapping a link call in this records its status and lets the same expression test it; 0 means
// success.
int keep(unsigned long status) {
  dwCommandResult = static_cast<int>(status);
  return dwCommandResult;
}

// Narrowing keeps the low bits without a range check: u8(256) gives 0 and u8(-1) gives 255.
std::uint8_t u8(int v) { return static_cast<std::uint8_t>(v); }
std::uint16_t u16(int v) { return static_cast<std::uint16_t>(v); }
}  // namespace

// Takes effect when IOCSH_BRIDGE_ProtoInit next opens the link, so call it first. The text is
// copied and the caller keeps its buffer; path must not be null.
int OverrideIocLocation(const char* path) {
  IocPath = path;
  gPathGiven = true;
  return 1;
}

// Bank 2, offset 16 gives 8208, and bank 17 acts as bank 1 because its low 4 bits count. An offset
// of 4096 or more runs on into the next bank, and past 65535 the address wraps: bank 15, offset
// 4096 gives 0.
std::uint16_t generateAddressFromBankOffset(int bank, int offset) {
  return static_cast<std::uint16_t>((offset + (bank & 15) * 4096) & 0xFFFF);
}

void IOCSH_BRIDGE_ProtoInit() {
  const std::string device = gPathGiven ? IocPath : hostenv::path(IocPath);
  iocProtoInit(device.c_str(), 115200, IocPeriodicDataReport);
}
int IOCSH_BRIDGE_GetCmdResponse() { return dwCommandResult; }

int IOCSH_BRIDGE_IDRead(int mcuId) {
  std::uint16_t id = 0;
  keep(iocIDRead(u8(mcuId), &id));
  return id;
}
void IOCSH_BRIDGE_PwmWrite(int s_id, int s_pwmPercent) { keep(iocPwmWrite(u8(s_id), u16(s_pwmPercent))); }
int IOCSH_BRIDGE_PwmRead(int s_id) {
  std::uint16_t duty = 0;
  keep(iocPwmRead(u8(s_id), &duty));
  return duty;
}
int IOCSH_BRIDGE_DiscreteRead(int s_blockId, int s_chanMask) {
  std::uint16_t value = 0;
  keep(iocDiscreteRead(u8(s_blockId), u16(s_chanMask), &value));
  return value;
}
void IOCSH_BRIDGE_DiscreteWrite(int s_blockId, int s_chanMask, int s_discreteData) {
  keep(iocDiscreteWrite(u8(s_blockId), u16(s_chanMask), u16(s_discreteData)));
}
int IOCSH_BRIDGE_AnalogRead(int s_gain, int s_id, int s_polarity) {
  std::uint32_t code = 0;
  // The bridge takes gain before id, the link id before gain. A code above 2147483647 comes back
  // negative.
  keep(iocAnalogRead(u8(s_id), u8(s_gain), u8(s_polarity), &code));
  return static_cast<int>(code);
}
void IOCSH_BRIDGE_AnalogWrite(int s_data, int s_id) { keep(iocAnalogWrite(u8(s_id), static_cast<std::uint32_t>(s_data))); }
void IOCSH_BRIDGE_SetptWrite(int p_BlockId, int p_Setpt, int p_Ramp) {
  keep(iocSetPoint(u8(p_BlockId), static_cast<std::uint32_t>(p_Setpt), u8(p_Ramp)));
}
void IOCSH_BRIDGE_PeriodicRestart() { keep(iocPeriodicRestart()); }
void IOCSH_BRIDGE_PeriodicStop() { keep(iocPeriodicStop()); }
void IOCSH_BRIDGE_ResetIOC() { keep(iocReset()); }
void IOCSH_BRIDGE_StopIOC() { keep(iocStopIOC()); }
void IOCSH_BRIDGE_StartRun() { keep(iocStartRun()); }
void IOCSH_BRIDGE_DiscretePulseWrite(int blockId, int blockMask, int polarity, int time1, int time2) {
  keep(iocDiscretePulseWrite(u8(blockId), u16(blockMask), u8(polarity), static_cast<std::uint32_t>(time1),
                             static_cast<std::uint32_t>(time2)));
}
void IOCSH_BRIDGE_DiscretePulseToggle(int blockId, int blockMask, int time1, int time2) {
  // Times are cut to 16 bits here, while the pulse write passes 32: 65536 becomes 0.
  keep(iocDiscretePulseToggle(u8(blockId), u16(blockMask), u16(time1), u16(time2)));
}
int IOCSH_BRIDGE_ReadExtensionBus(int sDeviceAddress, int sData) {
  std::uint16_t value = 0;
  if (keep(iocReadExtensionBus(u8(sDeviceAddress), &value)) != 0) return sData;
  // The upper half survives bit for bit: sData 0x12345678 with 0xABCD read gives 0x1234ABCD.
  return static_cast<int>((static_cast<unsigned>(sData) & 0xFFFF0000u) | value);
}
void IOCSH_BRIDGE_WriteExtensionBus(int sDeviceAddress, int sData) {
  keep(iocWriteExtensionBus(u8(sDeviceAddress), u16(sData)));
}
int IOCSH_BRIDGE_MemReadByte(int s_Address, int s_Bank) {
  std::uint8_t value = 0;
  keep(iocMemReadByte(generateAddressFromBankOffset(s_Bank, s_Address), &value));
  return value;
}
int IOCSH_BRIDGE_MemReadByteStatus(int s_Address, int s_Bank, int* s_Status) {
  std::uint8_t value = 0;
  *s_Status = keep(iocMemReadByte(generateAddressFromBankOffset(s_Bank, s_Address), &value));
  // A stored byte can itself be 0, so the caller tells a failure from a real 0 by *s_Status.
  return *s_Status == 0 ? value : 0;
}
int IOCSH_BRIDGE_MemReadWord(int s_Address, int s_Bank) {
  std::uint16_t value = 0;
  keep(iocMemReadWord(generateAddressFromBankOffset(s_Bank, s_Address), &value));
  return value;
}
int IOCSH_BRIDGE_MemWriteByte(int s_Address, int s_Bank, int s_Data) {
  return keep(iocMemWriteByte(generateAddressFromBankOffset(s_Bank, s_Address), u8(s_Data)));
}
int IOCSH_BRIDGE_MemWriteWord(int s_Address, int s_Bank, int s_Data) {
  return keep(iocMemWriteWord(generateAddressFromBankOffset(s_Bank, s_Address), u16(s_Data)));
}

#pragma once
// Module GC, the configuration transfers: what the analyser reports about itself read into CConfig,
// CChannelConfig, CInstrumentInfo and CChannelInfo, and what a user may change written back.
// Each returns the first non-zero status of its calls (0 = success); a list that fails as a whole
// leaves its fields as they were. A value that cannot become its field's type fails with run-time
// error 6 and stores nothing of its list.
#include <cstdint>

namespace GC {

// The six lists: installed channels, their modules, instrument information, network and names,
// serial ports and I/O counts (firmware 1.22 on), extension boards (only when boards were found).
std::int32_t UploadConfig(bool bLoadAnalChanNames, bool bWiredNetwork);
// Both return 70 without writing while the service switch (parameter 70) cannot be read or reads 0.
std::int32_t DownloadConfigUser();
// The automation list, then 2000 and, after a first write that succeeded, the digital inputs'
// signal numbers; the first non-zero status of the two writes.
std::int32_t DownloadConfigAutomation();
// The USB device table (only when the firmware has it): sizes, then one list per device.
std::int32_t UploadUSBConfiguration();
// 601 into lInstSerial (the integer as the read left it, also on failure).
std::int32_t UploadInstSerial(std::int32_t& lInstSerial);
// 102 into lInstState, only when the read succeeded.
std::int32_t UploadInstrumentState(std::int32_t& lInstState);

}  // namespace GC

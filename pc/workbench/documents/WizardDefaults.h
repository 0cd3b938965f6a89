#pragma once
// The resets behind File > New of the site information, FTP service and USB storage, and the
// clearing of the Modbus table that its New and its wizard start from. Each is written once here:
// the settings windows and the wizards call the same functions. The forms without arguments act
// on the session's shared objects (the modules' one CSiteInfo, CFTPClient, CUSBClient and Modbus
// settings and table); the others on the objects given.
#include <cstdint>

class CConfig;
class CFTPClient;
class CModbusSettings;
class CModbusTable;
class CSiteInfo;
class CUSBClient;

namespace workbench {

namespace SiteInfoWizard {

// Customer id, tag number and both cylinder tags empty; contract hour, minute and density storage
// 0; the tags of the configured streams (the smaller of SamplerMaxStreams and 16) empty. The
// calibration gas values and the tags past the configured streams stay.
void SetDefaultSiteInfo(CSiteInfo& site, std::int32_t samplerMaxStreams);
void SetDefaultSiteInfo();

}  // namespace SiteInfoWizard

namespace FTPWizard {

// The service off, server, login, password and server folder empty, no file sent, time-stamp
// names, 10 files kept. The TCP port stays as it is.
void SetDefaultFTPService(CFTPClient& ftp);
void SetDefaultFTPService();

}  // namespace FTPWizard

namespace USBWizard {

// The service off, password and folder empty, no file written, time-stamp names, 10 files kept.
void SetDefaultUSBService(CUSBClient& usb);
void SetDefaultUSBService();

}  // namespace USBWizard

namespace ModbusWizard {

// Slave address 1, RTU, normal real conversion, the first protocol; the time-out, the long
// conversion and the register shift stay. Every one of the 1000 lines disabled with all its fields 0.
void ClearModbusTable(CModbusSettings& settings, CModbusTable& table);
void ClearModbusTable();

}  // namespace ModbusWizard

}  // namespace workbench

/*
 * Writes default values through the property setters of the objects passed in. The overloads
 * without arguments fetch the shared objects from their modules and hand them to the overloads
 * that do the work, so both ways set the same values.
 */
#include "WizardDefaults.h"

#include "ConfigRecords.h"
#include "ExportClients.h"
#include "FTPClientModule.h"
#include "ModbusTableModule.h"
#include "OspreyModule.h"
#include "SiteInfoModule.h"
#include "USBClientModule.h"

#include <algorithm>

namespace workbench {

namespace SiteInfoWizard {

void SetDefaultSiteInfo(CSiteInfo& site, std::int32_t samplerMaxStreams) {
  site.CustomerID("");
  site.TAGNumber("");
  site.Cylinder1TAG("");
  site.Cylinder2TAG("");
  site.ContractHour(0);
  site.ContractMinute(0);
  site.DensityStorage(0);
  // With 20 configured streams and a limit of 16, tags 0 to 15 are emptied; with 4, tags 0 to 3;
  // with zero or less the loop does not run.
  const std::int32_t streams = std::min(samplerMaxStreams, CSiteInfo::kTransferredStreams);
  for (std::int32_t i = 0; i < streams; ++i) site.StreamTAG(i, "");
}

void SetDefaultSiteInfo() {
  // The stream count is read from the configuration at each call, so a changed count applies to
  // the next reset.
  SetDefaultSiteInfo(*SiteInfo::GetSiteInfo(), Osprey::GetConfig()->SamplerMaxStreams());
}

}  // namespace SiteInfoWizard

namespace FTPWizard {

void SetDefaultFTPService(CFTPClient& ftp) {
  ftp.FTPEnabled(false);
  ftp.FTPServer("");
  ftp.LoginName("");
  ftp.Password("");
  ftp.ServerDir("");
  ftp.SendChromFile(false);
  ftp.SendResultsFile(false);
  ftp.SendLogFile(false);
  ftp.FileNameFormat(0);
  ftp.MaxFiles(10);
}

void SetDefaultFTPService() { SetDefaultFTPService(*FTPClient::GetFTPClient()); }

}  // namespace FTPWizard

namespace USBWizard {

// Members shared with the FTP reset get the same values; there is no server or login name to empty
// here.
void SetDefaultUSBService(CUSBClient& usb) {
  usb.USBEnabled(false);
  usb.Password("");
  usb.ServerDir("");
  usb.SendChromFile(false);
  usb.SendResultsFile(false);
  usb.SendLogFile(false);
  usb.FileNameFormat(0);
  usb.MaxFiles(10);
}

void SetDefaultUSBService() { SetDefaultUSBService(*USBClient::GetUSBClient()); }

}  // namespace USBWizard

namespace ModbusWizard {

void ClearModbusTable(CModbusSettings& settings, CModbusTable& table) {
  settings.SlaveAddress(1);
  settings.SerialTransmissionMode(0);
  settings.RealTypeConversion(0);
  settings.Protocol(0);
  // Rows count from 1, unlike the stream tags, so the last one is kLineCount itself and row 0 is
  // not used.
  for (std::int32_t row = 1; row <= static_cast<std::int32_t>(CModbusTable::kLineCount); ++row) {
    const ComRef<CModbusRegister> reg = table.Reg(row);
    // All eight fields are written, not just the enable flag, so a line enabled again later does
    // not bring back an old parameter, channel or peak number.
    reg->Enabled(false);
    reg->RegType(0);
    reg->ModbusReg(0);
    reg->MODBUSDataType(0);
    reg->ParamID(0);
    reg->ParamDataType(0);
    reg->ParamChan(0);
    reg->PeakNr(0);
  }
}

void ClearModbusTable() { ClearModbusTable(*ModbusTable::GetModbusSettings(), *ModbusTable::GetModbusTable()); }

}  // namespace ModbusWizard

}  // namespace workbench

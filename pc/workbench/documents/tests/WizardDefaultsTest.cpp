// The resets of a new site, FTP service, USB storage and Modbus table on the session's own objects
// (a real root object): what each empties, and what each leaves as it was.
#include "WizardDefaults.h"

#include "IInstrument.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <string>

namespace {

void wdFillSite(CSiteInfo& site) {
  site.CustomerID("North Gas");
  site.TAGNumber("TAG-7");
  site.Cylinder1TAG("CYL-A");
  site.Cylinder2TAG("CYL-B");
  site.ContractHour(6);
  site.ContractMinute(30);
  site.DensityStorage(2);
  site.CalGasHV(38.5);
  site.CalGasRelDens(0.61);
  for (std::int32_t i = 0; i < CSiteInfo::kStreamTags; ++i) site.StreamTAG(i, "S" + std::to_string(i));
}

}  // namespace

// The tags of the configured streams are emptied, at most 16; the others and the calibration gas
// values stay.
TEST(WizardDefaults, SiteInfoEmptiesTheConfiguredStreamsOnly) {
  struct Case {
    std::int16_t streams;
    std::int32_t emptied;
  };
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{16, 16}, Case{20, 16}}) {
    SCOPED_TRACE(c.streams);
    auto root = createObject<IInstrument>();
    const auto site = root->DSiteInfo();
    wdFillSite(*site);
    root->DConfig()->SamplerMaxStreams(c.streams);
    workbench::SiteInfoWizard::SetDefaultSiteInfo();
    EXPECT_EQ("", site->CustomerID());
    EXPECT_EQ("", site->TAGNumber());
    EXPECT_EQ("", site->Cylinder1TAG());
    EXPECT_EQ("", site->Cylinder2TAG());
    EXPECT_EQ(0, site->ContractHour());
    EXPECT_EQ(0, site->ContractMinute());
    EXPECT_EQ(0, site->DensityStorage());
    EXPECT_DOUBLE_EQ(38.5, site->CalGasHV());
    EXPECT_DOUBLE_EQ(0.61, site->CalGasRelDens());
    for (std::int32_t i = 0; i < CSiteInfo::kStreamTags; ++i)
      EXPECT_EQ(i < c.emptied ? std::string() : "S" + std::to_string(i), site->StreamTAG(i)) << "stream " << i;
  }
}

// Every setting of the service to its empty default, 10 files kept; the port is not touched.
TEST(WizardDefaults, FTPServiceEmptiedAndThePortKept) {
  auto root = createObject<IInstrument>();
  const auto ftp = root->DFTPClient();
  ftp->FTPEnabled(true);
  ftp->FTPServer("ftp.example.net");
  ftp->LoginName("meter");
  ftp->Password("secret");
  ftp->ServerDir("gc/out");
  ftp->SendChromFile(true);
  ftp->SendResultsFile(true);
  ftp->SendLogFile(true);
  ftp->FileNameFormat(1);
  ftp->MaxFiles(250);
  ftp->TCPPort(2121);
  workbench::FTPWizard::SetDefaultFTPService();
  EXPECT_FALSE(ftp->FTPEnabled());
  EXPECT_EQ("", ftp->FTPServer());
  EXPECT_EQ("", ftp->LoginName());
  EXPECT_EQ("", ftp->Password());
  EXPECT_EQ("", ftp->ServerDir());
  EXPECT_FALSE(ftp->SendChromFile());
  EXPECT_FALSE(ftp->SendResultsFile());
  EXPECT_FALSE(ftp->SendLogFile());
  EXPECT_EQ(0, ftp->FileNameFormat());
  EXPECT_EQ(10, ftp->MaxFiles());
  EXPECT_EQ(2121, ftp->TCPPort());
}

TEST(WizardDefaults, USBServiceEmptied) {
  auto root = createObject<IInstrument>();
  const auto usb = root->DUSBClient();
  usb->USBEnabled(true);
  usb->Password("secret");
  usb->ServerDir("gc/usb");
  usb->SendChromFile(true);
  usb->SendResultsFile(true);
  usb->SendLogFile(true);
  usb->FileNameFormat(1);
  usb->MaxFiles(3);
  workbench::USBWizard::SetDefaultUSBService();
  EXPECT_FALSE(usb->USBEnabled());
  EXPECT_EQ("", usb->Password());
  EXPECT_EQ("", usb->ServerDir());
  EXPECT_FALSE(usb->SendChromFile());
  EXPECT_FALSE(usb->SendResultsFile());
  EXPECT_FALSE(usb->SendLogFile());
  EXPECT_EQ(0, usb->FileNameFormat());
  EXPECT_EQ(10, usb->MaxFiles());
}

// Slave address 1 and the first modes; the time-out, long conversion and shift stay. All 1000 lines
// are disabled with every field 0 (a line out of use otherwise keeps register -1).
TEST(WizardDefaults, ModbusTableClearedToOneThousandDisabledLines) {
  auto root = createObject<IInstrument>();
  const auto settings = root->DMBSettings();
  const auto table = root->DMBTable();
  settings->SlaveAddress(17);
  settings->SerialTransmissionMode(1);
  settings->RealTypeConversion(2);
  settings->Protocol(1);
  settings->DCSTimeOut(30);
  settings->LongTypeConversion(1);
  settings->ShiftRegisters(1);
  for (std::int32_t row : {1, 500, 1000}) {
    const auto reg = table->Reg(row);
    reg->Enabled(true);
    reg->RegType(3);
    reg->ModbusReg(7001);
    reg->MODBUSDataType(2);
    reg->ParamID(9004);
    reg->ParamDataType(4);
    reg->ParamChan(2);
    reg->PeakNr(12);
  }
  workbench::ModbusWizard::ClearModbusTable();
  EXPECT_EQ(1, settings->SlaveAddress());
  EXPECT_EQ(0, settings->SerialTransmissionMode());
  EXPECT_EQ(0, settings->RealTypeConversion());
  EXPECT_EQ(0, settings->Protocol());
  EXPECT_EQ(30, settings->DCSTimeOut());
  EXPECT_EQ(1, settings->LongTypeConversion());
  EXPECT_EQ(1, settings->ShiftRegisters());
  int cleared = 0;
  for (std::int32_t row = 1; row <= 1000; ++row) {
    const auto reg = table->Reg(row);
    const bool zero = !reg->Enabled() && reg->RegType() == 0 && reg->ModbusReg() == 0 && reg->MODBUSDataType() == 0 &&
                      reg->ParamID() == 0 && reg->ParamDataType() == 0 && reg->ParamChan() == 0 && reg->PeakNr() == 0;
    EXPECT_TRUE(zero) << "line " << row;
    cleared += zero ? 1 : 0;
  }
  EXPECT_EQ(1000, cleared);
}

// A reset service written by the service file code and read back is the reset service: what a Save
// after New leaves in the current file.
TEST(WizardDefaults, ResetServicesSurviveTheirFiles) {
  std::string folder = (std::filesystem::temp_directory_path() / "wb118n-defaults-XXXXXX").string();
  ASSERT_NE(nullptr, mkdtemp(folder.data()));
  auto root = createObject<IInstrument>();
  const auto ftp = root->DFTPClient();
  const auto usb = root->DUSBClient();
  ftp->FTPServer("ftp.example.net");
  ftp->MaxFiles(250);
  ftp->TCPPort(2121);
  usb->ServerDir("gc/usb");
  usb->MaxFiles(3);
  workbench::FTPWizard::SetDefaultFTPService();
  workbench::USBWizard::SetDefaultUSBService();
  FTPClient::SaveFTPService(folder + "/new.kftp");
  USBClient::SaveUSBService(folder + "/new.kusb");
  ftp->FTPServer("other");
  ftp->MaxFiles(1);
  ftp->TCPPort(21);
  usb->ServerDir("other");
  usb->MaxFiles(1);
  std::string message;
  EXPECT_EQ(0, FTPClient::OpenFTPService(folder + "/new.kftp", message)) << message;
  EXPECT_EQ(0, USBClient::OpenUSBService(folder + "/new.kusb", message)) << message;
  EXPECT_EQ("", ftp->FTPServer());
  EXPECT_EQ(10, ftp->MaxFiles());
  EXPECT_EQ(2121, ftp->TCPPort());
  EXPECT_EQ("", usb->ServerDir());
  EXPECT_EQ(10, usb->MaxFiles());
  std::filesystem::remove_all(folder);
}

// The export settings' transfers. A text parameter travels one character per item: reading takes
// Steps 1, 2, ... in lists of ten until a code 0; writing clears it with Step 0 and sends the
// characters in lists of twenty. The FTP and USB exports run the same code with their own numbers
// and operation names.
#include "ClientLibrary.h"
#include "Compatibility.h"
#include "ExportClients.h"
#include "ExportClientsDetail.h"
#include "GC.h"
#include "MainServer.h"
#include "OspreyModule.h"

#include <string>

namespace {

constexpr int kReadListItems = 10;
constexpr int kWriteListItems = 20;

// What differs between the two exports.
struct ExportKind {
  const char* readText;      // operation of a text read's reports
  const char* writeText;     // operation of a text write's reports
  const char* upload;        // operation of the settings read's closing report
  const char* triggerText;   // message beginnings of the trigger, state and result failures
  const char* stateText;
  const char* resultText;
  std::int32_t notConnected;
  std::int32_t trigger, state, result, clientOn, maxSeqNr;
};

const ExportKind kFTP{"Read FTP Client",
                      "Download ftp client",
                      "Upload FTP Client",
                      "Activate FTP Trigger; Error=",
                      "Upload FTP State; Error=",
                      "Upload FTP Result; Error=",
                      FTPClient::kGeneralFailure,
                      FTPClient::kActivateTrigger,
                      FTPClient::kState,
                      FTPClient::kResult,
                      FTPClient::kClientOn,
                      FTPClient::kMaxSeqNr};
const ExportKind kUSB{"Read USB Client",
                      "Download usb storage",
                      "Upload USB Client",
                      "Activate USB Trigger; Error=",
                      "Upload USB State; Error=",
                      "Upload USB Result; Error=",
                      USBClient::kGeneralFailure,
                      USBClient::kActivateTrigger,
                      USBClient::kState,
                      USBClient::kResult,
                      USBClient::kClientOn,
                      USBClient::kMaxSeqNr};

std::int32_t readTextParameter(const ExportKind& kind, std::string& text, std::int32_t parmId) {
  text.clear();
  GC::WorkingList list;
  std::int32_t status = 0;
  bool ended = false;
  // Every code up to the first 0 is kept as it came, blanks included. A peer that never sends the
  // closing 0 is read no further than a field holds.
  for (std::uint32_t step = 1; !ended && text.size() < kExportTextLength; step += kReadListItems) {
    list.Begin();
    for (int i = 0; i < kReadListItems; ++i) list.Add(static_cast<std::uint32_t>(parmId), 0, step + static_cast<std::uint32_t>(i));
    status = ClientLibrary::ReadParamList(ClientLibrary::ConnectionHandle(), list.data(), kReadListItems);
    if (status != 0 && status != GC::kListItemFailure) break;
    int taken = 0;
    for (; taken < kReadListItems; ++taken) {
      const ParamList& item = list[taken];
      const std::int32_t code = item.intvalue;
      if (code <= 0 || code > 255) {
        ended = true;
        break;
      }
      text += static_cast<char>(code);
      GC::StoreParamError(parmId, static_cast<std::int32_t>(item.ServiceStatus));
    }
    MainServer::ReportReadParamListError(status, taken, list, kind.readText);
    if (status != 0) break;
  }
  MainServer::ReportReadParamListError(status, -1, list, kind.readText);
  if (text.size() > kExportTextLength) text.resize(kExportTextLength);
  return status;
}

std::int32_t writeTextParameter(const ExportKind& kind, const std::string& text, std::int32_t parmId) {
  // The clear's own status is not looked at: the lists that follow report any link failure.
  Osprey::WriteParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, parmId, 0, 0);
  GC::WorkingList list;
  std::int32_t status = 0;
  for (std::size_t at = 0; at < text.size() && status == 0;) {
    list.Begin();
    for (int i = 0; i < kWriteListItems && at < text.size(); ++i, ++at)
      list.Add(static_cast<std::uint32_t>(parmId), 0, static_cast<std::uint32_t>(at + 1)).intvalue =
          static_cast<unsigned char>(text[at]);
    status = GC::WriteList(list, kind.writeText);
  }
  return status;
}

std::int32_t readSingle(std::int32_t parmId, std::int32_t step, std::int32_t& value) {
  double real = 0;
  std::int32_t integer = 0;
  const std::int32_t status = Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, step, parmId, real, integer);
  GC::StoreParamError(parmId, status);
  if (status == 0) value = integer;
  return status;
}

std::int32_t writeSingle(std::int32_t parmId, std::int32_t step, std::int32_t value) {
  return Osprey::WriteParam(ClientLibrary::ConnectionHandle(), 0, 0, step, parmId, 0, value);
}

// The four switches (export on, chromatogram, results, log file) of Steps 0-3, and the file count.
template <class T>
std::int32_t readSwitchesAndCount(const ExportKind& kind, T& object, void (T::*setEnabled)(VariantBool)) {
  std::int32_t status = 0;
  for (std::int32_t step = 0; step <= 3 && status == 0; ++step) {
    std::int32_t value = 0;
    status = readSingle(kind.clientOn, step, value);
    if (status != 0) break;
    const bool on = value > 0;
    switch (step) {
      case 0: (object.*setEnabled)(on); break;
      case 1: object.SendChromFile(on); break;
      case 2: object.SendResultsFile(on); break;
      default: object.SendLogFile(on); break;
    }
  }
  if (status == 0) {
    std::int32_t count = 0;
    status = readSingle(kind.maxSeqNr, 0, count);
    if (status == 0) {
      // Date-and-time names keep the count the object had.
      if (count == 0) {
        object.FileNameFormat(0);
      } else {
        object.FileNameFormat(1);
        object.MaxFiles(count);
      }
    }
  }
  return status;
}

template <class T>
std::int32_t writeSwitchesAndCount(const ExportKind& kind, const T& object, bool enabled) {
  const bool switches[4] = {enabled, static_cast<bool>(object.SendChromFile()),
                            static_cast<bool>(object.SendResultsFile()), static_cast<bool>(object.SendLogFile())};
  for (std::int32_t step = 0; step <= 3; ++step) {
    const std::int32_t status = writeSingle(kind.clientOn, step, switches[step] ? 1 : 0);
    if (status != 0) return status;
  }
  return writeSingle(kind.maxSeqNr, 0, object.FileNameFormat() != 0 ? object.MaxFiles() : 0);
}

bool connected() {
  const auto app = MainServer::GetAppStatus();
  return app && app->GCConnected();
}

std::string failureText(const char* beginning, std::int32_t status) {
  const auto st = Osprey::GetStatus();
  return beginning + std::to_string(status) + " on paramID=" + std::to_string(st ? st->StoreParmID() : 0);
}

std::int32_t activateTrigger(const ExportKind& kind) {
  const std::int32_t status = connected()
                                  ? ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, kind.trigger)
                                  : kind.notConnected;
  if (status != 0) MainServer::RaiseMessage(failureText(kind.triggerText, status), MainServer::kPlain);
  return status;
}

std::int32_t readWatched(const ExportKind& kind, std::int32_t parmId, const char* beginning, std::int32_t& out) {
  std::int32_t status = kind.notConnected;
  if (connected()) status = readSingle(parmId, 0, out);
  if (status != 0) MainServer::RaiseMessage(failureText(beginning, status), MainServer::kPlain);
  return status;
}

}  // namespace

namespace FTPClient {

std::int32_t ReadTextParameter(std::string& text, std::int32_t ParmID) { return readTextParameter(kFTP, text, ParmID); }
std::int32_t WriteTextParameter(const std::string& text, std::int32_t ParmID) {
  return writeTextParameter(kFTP, text, ParmID);
}

std::int32_t ReadFTPClient() {
  const auto ftp = ExportClients::detail::ftpClient();
  // The password is never read back: the analyser keeps it, the object keeps what the user entered.
  struct Text {
    std::int32_t parmId;
    std::size_t offset;
  };
  const Text texts[] = {{kFTPServer, CFTPClient::kFTPServerOffset},
                        {kLoginName, CFTPClient::kLoginNameOffset},
                        {kServerDirectory, CFTPClient::kServerDirOffset}};
  std::int32_t status = 0;
  for (const Text& t : texts) {
    std::string text;
    status = ReadTextParameter(text, t.parmId);
    // A failed read keeps the field's previous text rather than a piece of the new one.
    if (status != 0) break;
    ftp->SetTextBytes(t.offset, text);
  }
  if (status == 0) {
    if (Compatibility::CheckVersionFTPClientTCPPort(etTrueIfValid)) {
      std::int32_t port = 0;
      status = readSingle(kTCPPort, 0, port);
      if (status == 0) ftp->TCPPort(port);
    } else {
      ftp->TCPPort(kDefaultTCPPort);
    }
  }
  if (status == 0)
    status = readSwitchesAndCount(kFTP, *ftp, &CFTPClient::FTPEnabled);
  MainServer::ReportReadParamListError(status, 0, nullptr, 0, kFTP.upload);
  return status;
}

std::int32_t WriteFTPClient() {
  const auto ftp = ExportClients::detail::ftpClient();
  std::int32_t status = WriteTextParameter(ftp->TextBytes(CFTPClient::kFTPServerOffset), kFTPServer);
  if (status == 0) status = WriteTextParameter(ftp->TextBytes(CFTPClient::kLoginNameOffset), kLoginName);
  // An empty password leaves the analyser's own in place.
  if (status == 0) {
    const std::string password = ftp->TextBytes(CFTPClient::kPasswordOffset);
    if (!password.empty()) status = WriteTextParameter(password, kPassword);
  }
  if (status == 0) status = WriteTextParameter(ftp->TextBytes(CFTPClient::kServerDirOffset), kServerDirectory);
  if (status == 0 && Compatibility::CheckVersionFTPClientTCPPort(etTrueIfValid))
    status = writeSingle(kTCPPort, 0, ftp->TCPPort());
  if (status != 0) return status;
  return writeSwitchesAndCount(kFTP, *ftp, static_cast<bool>(ftp->FTPEnabled()));
}

std::int32_t ActivateTrigger() { return activateTrigger(kFTP); }
std::int32_t GetState(std::int32_t& lState) { return readWatched(kFTP, kState, kFTP.stateText, lState); }
std::int32_t GetResult(std::int32_t& lResult) { return readWatched(kFTP, kResult, kFTP.resultText, lResult); }

}  // namespace FTPClient

namespace USBClient {

std::int32_t ReadTextParameter(std::string& text, std::int32_t ParmID) { return readTextParameter(kUSB, text, ParmID); }
std::int32_t WriteTextParameter(const std::string& text, std::int32_t ParmID) {
  return writeTextParameter(kUSB, text, ParmID);
}

// Parameter 9104 is neither read nor written: the USB password lives only in the object.
std::int32_t ReadUSBClient() {
  const auto usb = ExportClients::detail::usbClient();
  std::string text;
  std::int32_t status = ReadTextParameter(text, kServerDirectory);
  if (status == 0) {
    usb->SetTextBytes(CUSBClient::kServerDirOffset, text);
    status = readSwitchesAndCount(kUSB, *usb, &CUSBClient::USBEnabled);
  }
  MainServer::ReportReadParamListError(status, 0, nullptr, 0, kUSB.upload);
  return status;
}

std::int32_t WriteUSBClient() {
  const auto usb = ExportClients::detail::usbClient();
  const std::int32_t status = WriteTextParameter(usb->TextBytes(CUSBClient::kServerDirOffset), kServerDirectory);
  if (status != 0) return status;
  return writeSwitchesAndCount(kUSB, *usb, static_cast<bool>(usb->USBEnabled()));
}

std::int32_t ActivateTrigger() { return activateTrigger(kUSB); }
std::int32_t GetState(std::int32_t& lState) { return readWatched(kUSB, kState, kUSB.stateText, lState); }
std::int32_t GetResult(std::int32_t& lResult) { return readWatched(kUSB, kResult, kUSB.resultText, lResult); }

}  // namespace USBClient

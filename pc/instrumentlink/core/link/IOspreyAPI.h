#pragma once
// The front of the raw client-library calls, on the shared ConnectionHandle. Each member returns
// the status of the call it makes; texts come back into the caller's variables.
#include "ComObject.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>

class IOspreyAPI : public ComObject {
 public:
  const MemberTable& memberTable() const override;

  std::int32_t startupGC(std::int32_t lConnectType, std::int32_t lAddress, std::int32_t lSpeed,
                         std::int32_t lRetreis, std::int32_t nFlags, std::string& szCmdString);
  void shutdownGC();
  std::int32_t DllType(std::int32_t& lDllType, double& dSwVers);
  // No build of the client library has this function: -1, the outputs untouched.
  std::int32_t GetConnectionInfo(std::int32_t ConnectionHandle, std::int32_t& ConnectionClass,
                                 std::int32_t& ClientAddress, std::int32_t& ConnectionStatus);
  std::int32_t EstablishConnection(std::int32_t ConnectionClass, std::string& strClientName,
                                   std::string& strPassword);
  // Breaks the connection; the handle keeps its value.
  std::int32_t BreakConnection();
  std::int32_t ExecuteCommand(std::int32_t Channel, std::int32_t CommandID);
  std::int32_t ReadParam(std::int32_t Method, std::int32_t Channel, std::int32_t nStep, std::int32_t ParamID,
                         double& dValue, std::int32_t& lValue);
  std::int32_t WriteParam(std::int32_t Method, std::int32_t Channel, std::int32_t nStep, std::int32_t ParamID,
                          double dValue, std::int32_t lValue);
  std::int32_t RFILECopy(std::string& szLocalFilename, std::string& szRemoteFilename, std::int32_t lDirection);
  std::int32_t RFILERename(std::string& szOriginalFilename, std::string& szNewFilename);
  std::int32_t RFILEDelete(std::string& szFilename);
  std::int32_t RFILEDirFirstEntryGet(std::string& szPattern, std::string& szEntry, std::int32_t& hRfile);
  std::int32_t RFILEDirNextEntryGet(std::int32_t hRfile, std::string& szDirEntry);
  // Single files over the analyser's FTP service (module FTPServer).
  std::int32_t FtpGetFile(std::string& szRemoteFilename, std::string& szLocalFilename);
  std::int32_t FtpPutFile(std::string& strLocalFileName, std::string& strRemoteFile);
};

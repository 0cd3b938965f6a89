/*
 * Offers the client library's calls, single-parameter access and FTP transfers as methods, with a
 * text description of each. Methods that use the control connection supply the shared
 * ConnectionHandle themselves, so callers never pass it, but a connection has to be open before
 * ExecuteCommand, ReadParam and WriteParam. The RFILE calls pass no handle, and the FTP ones log
 * in by themselves.
 */
#include "IOspreyAPI.h"

#include "ClientLibrary.h"
#include "FTPServer.h"
#include "OspreyModule.h"

namespace {
constexpr std::int32_t kUnavailable = -1;
}

// Built on the first call and kept for all objects. The rows are plain text that the compiler
// cannot match with the methods, so names, order and types must be changed in both places.
const MemberTable& IOspreyAPI::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IOspreyAPI");
    t.method("startupGC", "Long",
             {{"lConnectType", "Long"}, {"lAddress", "Long"}, {"lSpeed", "Long"}, {"lRetreis", "Long"},
              {"nFlags", "Long"}, {"szCmdString", "String"}});
    t.method("shutdownGC");
    t.method("DllType", "Long", {{"lDllType", "Long"}, {"dSwVers", "Double"}});
    t.method("GetConnectionInfo", "Long",
             {{"ConnectionHandle", "Long"}, {"ConnectionClass", "Long"}, {"ClientAddress", "Long"},
              {"ConnectionStatus", "Long"}});
    // The connection handle is absent from this row and from those of the calls below, since the
    // methods supply it.
    t.method("EstablishConnection", "Long",
             {{"ConnectionClass", "Long"}, {"strClientName", "String"}, {"strPassword", "String"}});
    t.method("BreakConnection", "Long");
    t.method("ExecuteCommand", "Long", {{"Channel", "Long"}, {"CommandID", "Long"}});
    t.method("ReadParam", "Long",
             {{"Method", "Long"}, {"Channel", "Long"}, {"nStep", "Long"}, {"ParamID", "Long"}, {"dValue", "Double"},
              {"lValue", "Long"}});
    t.method("WriteParam", "Long",
             {{"Method", "Long"}, {"Channel", "Long"}, {"nStep", "Long"}, {"ParamID", "Long"}, {"dValue", "Double"},
              {"lValue", "Long"}});
    t.method("RFILECopy", "Long",
             {{"szLocalFilename", "String"}, {"szRemoteFilename", "String"}, {"lDirection", "Long"}});
    t.method("RFILERename", "Long", {{"szOriginalFilename", "String"}, {"szNewFilename", "String"}});
    t.method("RFILEDelete", "Long", {{"szFilename", "String"}});
    t.method("RFILEDirFirstEntryGet", "Long",
             {{"szPattern", "String"}, {"szEntry", "String"}, {"hRfile", "Long"}});
    t.method("RFILEDirNextEntryGet", "Long", {{"hRfile", "Long"}, {"szDirEntry", "String"}});
    t.method("FtpGetFile", "Long", {{"szRemoteFilename", "String"}, {"szLocalFilename", "String"}});
    t.method("FtpPutFile", "Long", {{"strLocalFileName", "String"}, {"strRemoteFile", "String"}});
    return t;
  }();
  return table;
}

// Takes the address ready packed, where GC::StartAnalyzerCore builds it from the configuration:
// for the network, the four octets in network order.
std::int32_t IOspreyAPI::startupGC(std::int32_t lConnectType, std::int32_t lAddress, std::int32_t lSpeed,
                                   std::int32_t lRetreis, std::int32_t nFlags, std::string& szCmdString) {
  return ClientLibrary::startupGC(lConnectType, lAddress, lSpeed, lRetreis, nFlags, szCmdString);
}

void IOspreyAPI::shutdownGC() { ClientLibrary::shutdownGC(); }

std::int32_t IOspreyAPI::DllType(std::int32_t& lDllType, double& dSwVers) {
  return ClientLibrary::DllType(lDllType, dSwVers);
}

// Answers -1 without a library call; the three reference arguments keep the caller's values, so
// they tell nothing about the connection.
std::int32_t IOspreyAPI::GetConnectionInfo(std::int32_t, std::int32_t&, std::int32_t&, std::int32_t&) {
  return kUnavailable;
}

// Uses the same handle as GC::MakeConnection, so a connection opened here also carries GC's
// commands and lists. Name and password come from the caller, not from the configuration.
std::int32_t IOspreyAPI::EstablishConnection(std::int32_t ConnectionClass, std::string& strClientName,
                                             std::string& strPassword) {
  return ClientLibrary::EstablishConnection(ConnectionClass, strClientName, strPassword,
                                            ClientLibrary::ConnectionHandle());
}

std::int32_t IOspreyAPI::BreakConnection() { return ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle()); }

std::int32_t IOspreyAPI::ExecuteCommand(std::int32_t Channel, std::int32_t CommandID) {
  return ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), Channel, CommandID);
}

std::int32_t IOspreyAPI::ReadParam(std::int32_t Method, std::int32_t Channel, std::int32_t nStep,
                                   std::int32_t ParamID, double& dValue, std::int32_t& lValue) {
  return Osprey::ReadParam(ClientLibrary::ConnectionHandle(), Method, Channel, nStep, ParamID, dValue, lValue);
}

// Both values are passed on whichever one matters: GC's evaluation settings fill lValue and give
// 0.0 as dValue.
std::int32_t IOspreyAPI::WriteParam(std::int32_t Method, std::int32_t Channel, std::int32_t nStep,
                                    std::int32_t ParamID, double dValue, std::int32_t lValue) {
  return Osprey::WriteParam(ClientLibrary::ConnectionHandle(), Method, Channel, nStep, ParamID, dValue, lValue);
}

// The local name comes first whatever lDirection says; the FTP pair below puts the source first
// instead.
std::int32_t IOspreyAPI::RFILECopy(std::string& szLocalFilename, std::string& szRemoteFilename,
                                   std::int32_t lDirection) {
  return ClientLibrary::RFILECopy(szLocalFilename, szRemoteFilename, lDirection);
}

std::int32_t IOspreyAPI::RFILERename(std::string& szOriginalFilename, std::string& szNewFilename) {
  return ClientLibrary::RFILERename(szOriginalFilename, szNewFilename);
}

std::int32_t IOspreyAPI::RFILEDelete(std::string& szFilename) { return ClientLibrary::RFILEDelete(szFilename); }

// hRfile comes back by reference and goes by value into RFILEDirNextEntryGet, so the caller has to
// keep it for the whole listing.
std::int32_t IOspreyAPI::RFILEDirFirstEntryGet(std::string& szPattern, std::string& szEntry, std::int32_t& hRfile) {
  return ClientLibrary::RFILEDirFirstEntryGet(szPattern, szEntry, hRfile);
}

std::int32_t IOspreyAPI::RFILEDirNextEntryGet(std::int32_t hRfile, std::string& szDirEntry) {
  return ClientLibrary::RFILEDirNextEntryGet(hRfile, szDirEntry);
}

// Runs its own FTP login and needs no open control connection; the analyser's address still comes
// from the configuration.
std::int32_t IOspreyAPI::FtpGetFile(std::string& szRemoteFilename, std::string& szLocalFilename) {
  return FTPServer::GetFile(szRemoteFilename, szLocalFilename);
}
std::int32_t IOspreyAPI::FtpPutFile(std::string& strLocalFileName, std::string& strRemoteFile) {
  return FTPServer::PutFile(strLocalFileName, strRemoteFile);
}

#pragma once
// Module FTPServer: single files between the PC and the analyser's FTP service, each call a session
// of its own (a login test, then a second login for the transfer). The login comes from the user
// settings store (Link/FtpUser, Link/FtpPassword), the port is 21 (moved by ANALYZER_PORT_OFFSET),
// active mode, binary. Results: 0, -1, or libcurl's code of the failure.
#include <cstdint>
#include <string>

namespace FTPServer {

// Logs in to the FTP service of `server` (a dotted IPv4 address; anything else: -1, no traffic).
std::int32_t CheckLogin(const std::string& server);
// The server is the analyser of CConfig.IPAddress; a part that is not an address part gives -1
// with no traffic. The login test's failure is returned before any transfer.
std::int32_t GetFile(const std::string& remoteFile, const std::string& localFile);
std::int32_t PutFile(const std::string& localFile, const std::string& remoteFile);

}  // namespace FTPServer

#pragma once
// Single-file FTP transfers for the PC programs, on libcurl: plain FTP, active mode (the server
// connects back), binary. Each call is one session of its own: connect, log in, at most one
// transfer, close. Results are libcurl's codes (0 on success, never 0 on failure), or kRefused for
// arguments refused before any traffic and for a session that could not be set up.
#include <cstdint>
#include <string>

namespace pcport {

struct FtpPeer {
  std::string host;  // dotted IPv4 address
  int port = 21;
  std::string user;
  std::string password;  // never logged
  long connectTimeoutSeconds = 10;
  // A transfer or a reply that moves no byte for this long is given up.
  long stallTimeoutSeconds = 30;
};

namespace ftp {

constexpr std::int32_t kRefused = -1;

// Connects and logs in, without a transfer.
std::int32_t checkLogin(const FtpPeer& peer);
// Fetches `remote` (a path relative to the login's folder, as bytes) into a temporary file beside
// `local`, flushed and renamed over it; a failed fetch leaves `local` as it was and no temporary file.
std::int32_t get(const FtpPeer& peer, const std::string& remote, const std::string& local);
// Stores the file `local` under `remote`.
std::int32_t put(const FtpPeer& peer, const std::string& local, const std::string& remote);

// The URL of a remote name: every byte but the unreserved ones and "/" percent-encoded. False for
// a name with NUL, CR or LF, which no FTP command can carry.
bool remoteUrl(const FtpPeer& peer, const std::string& remote, std::string& url);

}  // namespace ftp
}  // namespace pcport

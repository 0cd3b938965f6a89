/*
 * Moves single files to and from the analyser over FTP. GetFile and PutFile both go through
 * transfer, which checks the remote name, finds the server's address, tests the login and then
 * runs the actual copy. Each step that fails ends the call with its status, and exceptions are
 * turned into kFailed, so callers deal with status codes alone. The user name, password and
 * timeouts are read from the user's settings for every call.
 */
#include "FTPServer.h"

#include "Cp1252.h"
#include "FtpSession.h"
#include "GC.h"
#include "HostEnv.h"
#include "SettingsStore.h"

#include <arpa/inet.h>
#include <string.h>

#include <cerrno>
#include <cstdlib>

namespace FTPServer {

namespace {

constexpr int kFtpPort = 21;
constexpr std::int32_t kFailed = -1;

std::string setting(const pcport::SettingsStore& store, const char* name, const char* fallback) {
  const auto value = store.read("Link", name);
  return value && !value->empty() ? *value : std::string(fallback);
}

long seconds(const pcport::SettingsStore& store, const char* name, long fallback) {
  const auto value = store.read("Link", name);
  if (!value || value->empty()) return fallback;
  // strtol sets errno on overflow but does not clear it, so an old error would otherwise reject a
  // good value.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(value->c_str(), &end, 10);
  // The whole text must be a number from 1 to 3600: "45" is used, while "45s", "0" and "4000" give
  // the fallback.
  return errno == 0 && *end == '\0' && v > 0 && v <= 3600 ? v : fallback;
}

// The peer of one call; its credential is wiped when the call is over.
class Peer {
 public:
  explicit Peer(const std::string& server) {
    const pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
    peer_.host = server;
    peer_.port = hostenv::port(kFtpPort);
    peer_.user = setting(store, "FtpUser", "halvex");
    peer_.password = setting(store, "FtpPassword", "pq7390");
    peer_.connectTimeoutSeconds = seconds(store, "FtpConnectTimeout", 10);
    peer_.stallTimeoutSeconds = seconds(store, "FtpStallTimeout", 30);
  }
  // explicit_bzero is used because a plain memset just before destruction may be optimised away.
  ~Peer() { ::explicit_bzero(peer_.password.data(), peer_.password.size()); }
  // Copying is ruled out, so no second Peer can hold the password.
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  const pcport::FtpPeer& get() const { return peer_; }

 private:
  pcport::FtpPeer peer_;
};

bool dottedIpv4(const std::string& server) {
  in_addr address{};
  return ::inet_pton(AF_INET, server.c_str(), &address) == 1;
}

// The login test, then the transfer on a session of its own. A remote name no FTP command can carry
// is refused before any traffic.
template <class Transfer>
std::int32_t transfer(const std::string& remote, Transfer&& run) {
  try {
    std::string url;
    // The empty peer and the resulting url serve the name check alone; the url is not used
    // afterwards.
    if (!pcport::ftp::remoteUrl(pcport::FtpPeer{}, remote, url)) return kFailed;
    std::string server;
    if (!GC::ServerAddress(server)) return kFailed;
    const std::int32_t login = CheckLogin(server);
    if (login != 0) return login;
    const Peer peer(server);
    return run(peer.get(), remote);
  } catch (...) {
    // Nothing half done is claimed: an unexpected failure is a failure.
    return kFailed;
  }
}

}  // namespace

std::int32_t CheckLogin(const std::string& server) {
  try {
    // Accepts a numeric IPv4 address only, so a host name fails here before any connection.
    if (!dottedIpv4(server)) return kFailed;
    const Peer peer(server);
    return pcport::ftp::checkLogin(peer.get());
  } catch (...) {
    return kFailed;
  }
}

std::int32_t GetFile(const std::string& remoteFile, const std::string& localFile) {
  // The remote name is converted to code page 1252 for the server, while the local path is passed
  // on unchanged.
  return transfer(Cp1252::fromUtf8(remoteFile), [&](const pcport::FtpPeer& peer, const std::string& remote) {
    return pcport::ftp::get(peer, remote, localFile);
  });
}

std::int32_t PutFile(const std::string& localFile, const std::string& remoteFile) {
  return transfer(Cp1252::fromUtf8(remoteFile), [&](const pcport::FtpPeer& peer, const std::string& remote) {
    return pcport::ftp::put(peer, localFile, remote);
  });
}

}  // namespace FTPServer

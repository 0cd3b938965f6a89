/*
 * Checks a login, downloads and uploads over FTP through libcurl, with a new handle for each call.
 * checkLogin, get and put take the same path: remoteUrl builds the URL, an Easy owns the handle,
 * configure sets the shared options, and easy_perform blocks until the work is done or fails. File
 * data passes through callbacks that read or write a descriptor. The result is 0 for success,
 * kRefused when the session could not be set up, or else a libcurl code.
 */
#include "FtpSession.h"

#include "PortLog.h"
#include "ReplaceFile.h"

#include "CurlRuntime.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace pcport {
namespace ftp {

namespace {

// One easy handle, cleaned up (and its connection closed) when the session ends.
class Easy {
 public:
  // A null handle is logged here; the callers test get() before they go on.
  Easy() : handle_(curlrt::easy_init()) {
    if (handle_ == nullptr) {
      portlog::warning("FTP: " + curlrt::unavailableReason());
    }
  }
  ~Easy() {
    if (handle_ != nullptr) curlrt::easy_cleanup(handle_);
  }
  // Two owners would run easy_cleanup twice on one handle.
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

// Leaves out user and password, so the text can go into the log as well as the URL.
std::string where(const FtpPeer& peer) { return peer.host + ":" + std::to_string(peer.port); }

void logFailure(const char* operation, const FtpPeer& peer, CURLcode code) {
  portlog::warning(std::string("FTP ") + operation + " at " + where(peer) + " failed: libcurl code " +
                   std::to_string(static_cast<int>(code)) + " (" + curlrt::easy_strerror(code) + ")");
}

// The options every session shares; false when libcurl refuses one (the session is not set up).
bool configure(CURL* h, const FtpPeer& peer, const std::string& url) {
  bool ok = true;
  // Refusals add up: the remaining options are still set, and one failure makes the result false.
  const auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
  set(curlrt::easy_setopt(h, CURLOPT_URL, url.c_str()));
  set(curlrt::easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp"));
  // Direct connections only: no proxy from the environment.
  set(curlrt::easy_setopt(h, CURLOPT_PROXY, ""));
  set(curlrt::easy_setopt(h, CURLOPT_USERNAME, peer.user.c_str()));
  set(curlrt::easy_setopt(h, CURLOPT_PASSWORD, peer.password.c_str()));
  set(curlrt::easy_setopt(h, CURLOPT_VERBOSE, 0L));
  set(curlrt::easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  set(curlrt::easy_setopt(h, CURLOPT_NOPROGRESS, 1L));
  // Active mode on the control connection's own address; binary transfers.
  set(curlrt::easy_setopt(h, CURLOPT_FTPPORT, "-"));
  set(curlrt::easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L));
  set(curlrt::easy_setopt(h, CURLOPT_CONNECTTIMEOUT, peer.connectTimeoutSeconds));
  set(curlrt::easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, peer.connectTimeoutSeconds * 1000L));
  set(curlrt::easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, peer.stallTimeoutSeconds));
  set(curlrt::easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
  set(curlrt::easy_setopt(h, CURLOPT_LOW_SPEED_TIME, peer.stallTimeoutSeconds));
  return ok;
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::size_t writeToFd(char* data, std::size_t size, std::size_t count, void* context) {
  const std::size_t total = size * count;
  // Zero ends the transfer with a write error.
  return osxfile::writeAll(*static_cast<int*>(context), data, total) ? total : 0;
}

// At the end of the file read returns 0, which tells libcurl that the data is complete. An error
// therefore needs the separate abort code.
std::size_t readFromFd(char* data, std::size_t size, std::size_t count, void* context) {
  const int fd = *static_cast<int*>(context);
  for (;;) {
    const ssize_t n = ::read(fd, data, size * count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CURL_READFUNC_ABORT;
    return static_cast<std::size_t>(n);
  }
}

// Syncing a file does not cover its entry in the folder, so the folder is synced by itself. An
// empty path, the parent of a bare file name, stands for the current folder.
bool syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// Percent-encodes what is neither unreserved nor '/', so "a b#1" becomes "a%20b%231"; a plain '#'
// would end the path. When it returns false, url is left as it was.
bool remoteUrl(const FtpPeer& peer, const std::string& remote, std::string& url) {
  static const char hex[] = "0123456789ABCDEF";
  std::string path;
  for (const char ch : remote) {
    const auto c = static_cast<unsigned char>(ch);
    // FTP commands are single lines, so a path with a line break cannot be sent as one.
    if (c == '\0' || c == '\r' || c == '\n') return false;
    if (unreserved(c) || c == '/') {
      path += ch;
    } else {
      path += '%';
      // A blank is 0x20: hex[2] and hex[0] give "%20".
      path += hex[c >> 4];
      path += hex[c & 0xF];
    }
  }
  url = "ftp://" + where(peer) + "/" + path;
  return true;
}

std::int32_t checkLogin(const FtpPeer& peer) {
  std::string url;
  // An empty path has no byte to refuse, so the result needs no test.
  remoteUrl(peer, "", url);
  Easy easy;
  if (easy.get() == nullptr || !configure(easy.get(), peer, url)) return kRefused;
  // Makes easy_perform stop once the connection is set up, without a transfer.
  if (curlrt::easy_setopt(easy.get(), CURLOPT_CONNECT_ONLY, 1L) != CURLE_OK) return kRefused;
  const CURLcode code = curlrt::easy_perform(easy.get());
  if (code != CURLE_OK) logFailure("login", peer, code);
  return static_cast<std::int32_t>(code);
}

std::int32_t get(const FtpPeer& peer, const std::string& remote, const std::string& local) {
  std::string url;
  if (!remoteUrl(peer, remote, url)) return kRefused;
  Easy easy;
  if (easy.get() == nullptr || !configure(easy.get(), peer, url)) return kRefused;

  curlrt::easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, writeToFd);
  CURLcode code = CURLE_OK;
  // A file of normal attributes, as any other the program writes.
  const osxfile::ReplaceResult replaced = osxfile::replaceFile(local.c_str(), 0644, [&](int fd) {
    // The descriptor belongs to this callback, so its address is set here, just before the
    // transfer that writes through it.
    curlrt::easy_setopt(easy.get(), CURLOPT_WRITEDATA, &fd);
    code = curlrt::easy_perform(easy.get());
    return code == CURLE_OK;
  });
  if (replaced != osxfile::ReplaceResult::Ok) {
    // The transfer itself reported no error, so the local side failed; without this the caller
    // would get 0.
    if (code == CURLE_OK) code = CURLE_WRITE_ERROR;
    logFailure("get", peer, code);
    return static_cast<std::int32_t>(code);
  }
  const std::filesystem::path folder = std::filesystem::path(local).parent_path();
  // The result is not used: the file is in place by now, and get reports success either way.
  syncFolder(folder);
  return 0;
}

std::int32_t put(const FtpPeer& peer, const std::string& local, const std::string& remote) {
  std::string url;
  if (!remoteUrl(peer, remote, url)) return kRefused;
  Easy easy;
  if (easy.get() == nullptr || !configure(easy.get(), peer, url)) return kRefused;

  int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // A folder opens for reading too, and a pipe has no size to announce below; both are refused
  // here.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    logFailure("put", peer, CURLE_READ_ERROR);
    return CURLE_READ_ERROR;
  }
  curlrt::easy_setopt(easy.get(), CURLOPT_UPLOAD, 1L);
  curlrt::easy_setopt(easy.get(), CURLOPT_READFUNCTION, readFromFd);
  // readFromFd reads through this pointer, so fd has to stay open until easy_perform returns.
  curlrt::easy_setopt(easy.get(), CURLOPT_READDATA, &fd);
  curlrt::easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  const CURLcode code = curlrt::easy_perform(easy.get());
  ::close(fd);
  if (code != CURLE_OK) logFailure("put", peer, code);
  return static_cast<std::int32_t>(code);
}

}  // namespace ftp
}  // namespace pcport

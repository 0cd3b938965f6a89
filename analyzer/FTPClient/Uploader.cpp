// The one upload path of both exports: a libcurl easy handle, limited to one protocol.
#include "CurlRuntime.h"
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "FileExport.h"

namespace fileexport {

// Sends files one at a time through a libcurl handle that lives as long as its Uploader. The
// constructor sets the options that hold throughout, setLogin and setLimits add to them, and
// upload changes only what belongs to one file, which lets libcurl reuse the connection. Without a
// handle the setters do nothing and upload reports why.
Uploader::Uploader(Protocol protocol) : curl_(nullptr) {
  CURL* c = curlrt::easy_init();
  curl_ = c;
  if (c == nullptr) return;
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a process with
  // several threads.
  curlrt::easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curlrt::easy_setopt(c, CURLOPT_UPLOAD, 1L);
  if (protocol == Protocol::Ftp) {
    curlrt::easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // STOR with the whole path, as the servers have always been sent it; no CWD.
    curlrt::easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    setLimits(30, 60);
  } else {
    curlrt::easy_setopt(c, CURLOPT_PROTOCOLS_STR, "file");
    curlrt::easy_setopt(c, CURLOPT_NEW_FILE_PERMS, 0644L);
  }
}

Uploader::~Uploader() {
  if (curl_ != nullptr) curlrt::easy_cleanup(static_cast<CURL*>(curl_));
}

void Uploader::setLogin(const std::string& user, const std::string& password) {
  if (curl_ == nullptr) return;
  // libcurl copies string options, so the caller's strings need not outlive the call.
  curlrt::easy_setopt(static_cast<CURL*>(curl_), CURLOPT_USERNAME, user.c_str());
  curlrt::easy_setopt(static_cast<CURL*>(curl_), CURLOPT_PASSWORD, password.c_str());
}

void Uploader::setLimits(long connectSeconds, long stallSeconds) {
  if (curl_ == nullptr) return;
  CURL* c = static_cast<CURL*>(curl_);
  curlrt::easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  curlrt::easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curlrt::easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stallSeconds);
  // The low-speed limit watches the data flow; this one bounds the wait for the server's reply to
  // a command.
  curlrt::easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
}

bool Uploader::upload(const std::string& url, const std::string& sourcePath, std::string& error) {
  if (curl_ == nullptr) {
    error = curlrt::unavailableReason();
    return false;
  }
  if (url.empty()) {
    error = "no target";
    return false;
  }
  FILE* source = std::fopen(sourcePath.c_str(), "rb");
  if (source == nullptr) {
    error = sourcePath + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Asks the opened file, not the path, so type and size belong to what is read. The type check is
  // needed because Linux lets fopen open a directory for reading.
  if (::fstat(::fileno(source), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(source);
    error = sourcePath + ": not a regular file";
    return false;
  }
  CURL* c = static_cast<CURL*>(curl_);
  // Starts empty so that the end of the method can tell whether libcurl wrote a reason or its
  // general text for the code must serve.
  char reason[CURL_ERROR_SIZE] = "";
  curlrt::easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
  curlrt::easy_setopt(c, CURLOPT_URL, url.c_str());
  curlrt::easy_setopt(c, CURLOPT_READDATA, source);
  curlrt::easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  const CURLcode rc = curlrt::easy_perform(c);
  // The handle outlives this call but the buffer and the file do not, so both pointers are taken
  // back.
  curlrt::easy_setopt(c, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  curlrt::easy_setopt(c, CURLOPT_READDATA, static_cast<void*>(nullptr));
  std::fclose(source);
  if (rc == CURLE_OK) return true;
  error = reason[0] != '\0' ? reason : curlrt::easy_strerror(rc);
  return false;
}

void writeErrorFile(const char* name, const std::string& reason) {
  // Truncation happens even without a reason, so success empties the file.
  std::ofstream out(name, std::ios::trunc);
  if (!reason.empty()) out << reason << '\n';
}

}  // namespace fileexport

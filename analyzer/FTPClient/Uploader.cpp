// The one upload path of both exports: a libcurl easy handle, limited to one protocol.
#include <curl/curl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

#include "FileExport.h"

namespace fileexport {

namespace {
std::once_flag gCurlGlobal;
}

Uploader::Uploader(Protocol protocol) : curl_(nullptr) {
  std::call_once(gCurlGlobal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* c = curl_easy_init();
  curl_ = c;
  if (c == nullptr) return;
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  if (protocol == Protocol::Ftp) {
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // STOR with the whole path, as the servers have always been sent it; no CWD.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    setLimits(30, 60);
  } else {
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "file");
    curl_easy_setopt(c, CURLOPT_NEW_FILE_PERMS, 0644L);
  }
}

Uploader::~Uploader() {
  if (curl_ != nullptr) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void Uploader::setLogin(const std::string& user, const std::string& password) {
  if (curl_ == nullptr) return;
  curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_PASSWORD, password.c_str());
}

void Uploader::setLimits(long connectSeconds, long stallSeconds) {
  if (curl_ == nullptr) return;
  CURL* c = static_cast<CURL*>(curl_);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stallSeconds);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
}

bool Uploader::upload(const std::string& url, const std::string& sourcePath, std::string& error) {
  if (curl_ == nullptr) {
    error = "libcurl could not be initialised";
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
  if (::fstat(::fileno(source), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(source);
    error = sourcePath + ": not a regular file";
    return false;
  }
  CURL* c = static_cast<CURL*>(curl_);
  char reason[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_READDATA, source);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  curl_easy_setopt(c, CURLOPT_READDATA, static_cast<void*>(nullptr));
  std::fclose(source);
  if (rc == CURLE_OK) return true;
  error = reason[0] != '\0' ? reason : curl_easy_strerror(rc);
  return false;
}

void writeErrorFile(const char* name, const std::string& reason) {
  std::ofstream out(name, std::ios::trunc);
  if (!reason.empty()) out << reason << '\n';
}

}  // namespace fileexport

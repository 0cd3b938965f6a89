#pragma once
// libcurl, loaded when a program first transfers a file. Linked at build time it would be loaded at
// every start, with the two dozen libraries it pulls in (TLS, Kerberos, LDAP, ...), by every program
// that can transfer, although most starts never do. Only the types and constants of <curl/curl.h>
// are used at build time.
#include <curl/curl.h>

#include <string>

namespace curlrt {

// The library's entry points, or every one null when it could not be loaded.
struct Api {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL* handle) = nullptr;
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* handle) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
  std::string error;  // why it could not be loaded
  bool loaded() const { return easy_init != nullptr; }
};

// Loads the library by its file name, resolving every entry point; on failure nothing stays loaded.
Api load(const char* soname);

// The process's libcurl: loaded and globally initialised once, on the first call.
const Api& api();

// Null when the library cannot be loaded (`loadError()` says why).
CURL* easy_init();
void easy_cleanup(CURL* handle);
CURLcode easy_perform(CURL* handle);
const char* easy_strerror(CURLcode code);
const std::string& loadError();
// What to report when easy_init gave null: the load error, else that libcurl refused a handle.
std::string unavailableReason();

template <typename Value>
CURLcode easy_setopt(CURL* handle, CURLoption option, Value value) {
  const Api& a = api();
  return a.loaded() ? a.easy_setopt(handle, option, value) : CURLE_FAILED_INIT;
}

}  // namespace curlrt

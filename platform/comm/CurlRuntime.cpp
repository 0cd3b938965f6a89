/*
 * Loads libcurl at run time and offers its easy interface through a table of function pointers.
 * The first call of api() loads the library and runs its global initialisation; later calls get
 * the same table. The wrappers go through that table and return a null handle, an error code or a
 * fixed text when it is not loaded, so callers need no check of their own before calling them. The
 * reason for a failed load stays in the table's error text.
 */
#include "CurlRuntime.h"

#include <dlfcn.h>

namespace curlrt {

namespace {

template <typename Fn>
bool resolve(void* library, const char* name, Fn& entry, std::string& error) {
  // Only the first missing name is recorded, as a later one finds the error text already filled.
  entry = reinterpret_cast<Fn>(::dlsym(library, name));
  if (entry == nullptr && error.empty()) error = std::string(name) + " is missing from libcurl";
  return entry != nullptr;
}

}  // namespace

Api load(const char* soname) {
  Api a;
  // RTLD_NOW binds all symbols here, so an unusable library fails at loading and not in the middle
  // of a transfer.
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    a.error = std::string("cannot load ") + soname + ": " + (why != nullptr ? why : "unknown reason");
    return a;
  }
  bool ok = resolve(library, "curl_global_init", a.global_init, a.error);
  // resolve stands left of && so that it runs even after an earlier name was missing.
  ok = resolve(library, "curl_easy_init", a.easy_init, a.error) && ok;
  ok = resolve(library, "curl_easy_cleanup", a.easy_cleanup, a.error) && ok;
  ok = resolve(library, "curl_easy_setopt", a.easy_setopt, a.error) && ok;
  ok = resolve(library, "curl_easy_perform", a.easy_perform, a.error) && ok;
  ok = resolve(library, "curl_easy_strerror", a.easy_strerror, a.error) && ok;
  if (!ok) {
    const std::string error = a.error;
    ::dlclose(library);
    // The pointers already found lead into the library just closed, so the whole table is emptied
    // and only the saved error is put back.
    a = Api{};
    a.error = error;
  }
  return a;  // a loaded library stays for the life of the process
}

const Api& api() {
  // A local static is initialised once even when several threads arrive together, which also keeps
  // curl_global_init to a single run.
  static const Api process = [] {
    Api a = load("libcurl.so.4");
    if (a.loaded() && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      a = Api{};
      a.error = "libcurl could not be initialised";
    }
    return a;
  }();
  return process;
}

CURL* easy_init() { return api().loaded() ? api().easy_init() : nullptr; }

void easy_cleanup(CURL* handle) {
  if (handle != nullptr && api().loaded()) api().easy_cleanup(handle);
}

CURLcode easy_perform(CURL* handle) { return api().loaded() ? api().easy_perform(handle) : CURLE_FAILED_INIT; }

const char* easy_strerror(CURLcode code) {
  return api().loaded() ? api().easy_strerror(code) : "libcurl is not loaded";
}

const std::string& loadError() { return api().error; }

std::string unavailableReason() {
  // An empty load error means that loading went well, so the fallback text covers a failure after
  // it.
  return loadError().empty() ? std::string("libcurl could not be initialised") : loadError();
}

}  // namespace curlrt

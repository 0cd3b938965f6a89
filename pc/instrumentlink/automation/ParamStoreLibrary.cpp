/*
 * Calls a shared library whose functions are looked up by name at run time. Each wrapper gets an
 * address from function(), which loads the library if needed, casts it to the matching signature
 * and returns the library's answer unchanged. The mutex guards the handle and the log flag but is
 * released before the library function runs, so Unload must not overlap with a call in progress.
 */
#include "ParamStoreLibrary.h"

#include "PortLog.h"
#include "RuntimeError.h"

#include <array>
#include <cstring>
#include <dlfcn.h>
#include <utility>

namespace {

// The library copies a name of at most 24 characters with its terminator.
constexpr std::size_t kNameCopy = 25;

}  // namespace

// Only notes the file name; nothing is loaded yet.
ParamStoreLibrary::ParamStoreLibrary(std::string file) : file_(std::move(file)) {}

ParamStoreLibrary& ParamStoreLibrary::shared() {
  // Kept for the process's life: the library keeps the store mapped until it is unloaded.
  static ParamStoreLibrary* library = new ParamStoreLibrary();
  return *library;
}

void ParamStoreLibrary::Unload() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a loaded library this does nothing, so repeated calls are harmless.
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
}

void* ParamStoreLibrary::function(const char* name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (handle_ == nullptr) {
    // Found beside InstrumentLink (its run path) or on the loader's search path.
    handle_ = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      // dlerror clears its message when read, so it is called once and the text copied.
      const char* why = ::dlerror();
      const std::string message = why != nullptr ? why : file_ + ": cannot be loaded";
      if (!failureLogged_) {
        failureLogged_ = true;
        pcport::portlog::warning("ParamStore: the parameter store is not available: " + message);
      }
      throw RuntimeError(RuntimeError::FileNotFound, message);
    }
  }
  // Looked up on every call rather than remembered, since an address is no longer valid after
  // Unload. A missing function leaves the library loaded.
  void* address = ::dlsym(handle_, name);
  if (address == nullptr) throw RuntimeError(kFunctionNotFound, std::string(name) + " not found in " + file_);
  return address;
}

std::int32_t ParamStoreLibrary::StoreParam(std::int32_t instrument, std::int32_t address, const std::string& name,
                                           double value) {
  // The compiler cannot check this cast: StoreFn must match the library's real signature, as must
  // the types in the other wrappers.
  auto store = reinterpret_cast<StoreFn>(function("StoreParam"));
  return store(instrument, address, name.c_str(), value);
}

std::int32_t ParamStoreLibrary::GetParamVal(std::int32_t instrument, std::int32_t address, double& value,
                                            std::int32_t trigger) {
  auto get = reinterpret_cast<GetValFn>(function("GetParamVal"));
  return get(instrument, address, &value, trigger);
}

std::int32_t ParamStoreLibrary::GetTrigger(std::int32_t instrument, std::int32_t address, std::int32_t trigger) {
  auto get = reinterpret_cast<TriggerFn>(function("GetTrigger"));
  return get(instrument, address, trigger);
}

std::int32_t ParamStoreLibrary::GetTriggerByte(std::int32_t instrument, std::int32_t address) {
  auto get = reinterpret_cast<TriggerByteFn>(function("GetTriggerByte"));
  return get(instrument, address);
}

std::int32_t ParamStoreLibrary::GetVBParamName(std::int32_t instrument, std::int32_t address, std::string& name) {
  auto get = reinterpret_cast<NameFn>(function("GetVBParamName"));
  // Room beyond the 25 bytes the library copies; only those are read, with a terminator forced.
  std::array<char, 64> buffer{};
  // The buffer starts zeroed, so a call that copies nothing yields an empty name.
  const std::int32_t result = get(instrument, address, buffer.data());
  // Index 24 is the last of the 25 bytes, which limits the name to 24 characters.
  buffer[kNameCopy - 1] = '\0';
  name.assign(buffer.data(), ::strnlen(buffer.data(), kNameCopy));
  return result;
}

std::int32_t ParamStoreLibrary::GetDLLVersion() {
  auto get = reinterpret_cast<VersionFn>(function("GetDLLVersion"));
  return get();
}

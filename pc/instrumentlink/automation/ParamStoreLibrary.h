#pragma once
// The shared parameter-store library as InstrumentLink calls it: loaded by file name at the first
// call of any of its functions, never linked, so a PC without it runs on. While it cannot be
// loaded every call is a run-time error naming the library (53, the loader's message), and the
// next call tries again; the first failure is also logged once. A function the library lacks is
// run-time error 453.
#include <cstdint>
#include <mutex>
#include <string>

class ParamStoreLibrary {
 public:
  static constexpr const char* kFileName = "libParamStore.so";
  static constexpr std::int32_t kFunctionNotFound = 453;

  explicit ParamStoreLibrary(std::string file = kFileName);
  ParamStoreLibrary(const ParamStoreLibrary&) = delete;
  ParamStoreLibrary& operator=(const ParamStoreLibrary&) = delete;

  // The library every front of the process uses.
  static ParamStoreLibrary& shared();

  const std::string& file() const { return file_; }

  // Unloads the library, which unmaps the store when no other user has it; the next call loads it
  // afresh.
  void Unload();

  // The library's own results, passed through. Names go in and come out as the library holds them
  // (single-byte Windows-1252 text).
  std::int32_t StoreParam(std::int32_t instrument, std::int32_t address, const std::string& name, double value);
  std::int32_t GetParamVal(std::int32_t instrument, std::int32_t address, double& value, std::int32_t trigger);
  std::int32_t GetTrigger(std::int32_t instrument, std::int32_t address, std::int32_t trigger);
  std::int32_t GetTriggerByte(std::int32_t instrument, std::int32_t address);
  // `name` gets the copied name up to its terminator, at most 24 characters; "" when the library
  // copied nothing.
  std::int32_t GetVBParamName(std::int32_t instrument, std::int32_t address, std::string& name);
  std::int32_t GetDLLVersion();

 private:
  using StoreFn = std::int32_t (*)(std::int32_t, std::int32_t, const char*, double);
  using GetValFn = std::int32_t (*)(std::int32_t, std::int32_t, double*, std::int32_t);
  using TriggerFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);
  using TriggerByteFn = std::int32_t (*)(std::int32_t, std::int32_t);
  using NameFn = std::int32_t (*)(std::int32_t, std::int32_t, char*);
  using VersionFn = std::int32_t (*)();

  // The function's address, loading the library first when needed; raises 53 or 453.
  void* function(const char* name);

  std::string file_;
  std::mutex mutex_;
  void* handle_ = nullptr;
  bool failureLogged_ = false;
};

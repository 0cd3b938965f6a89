// A stand-in parameter-store library for the bridge's tests: the same exports, loaded by file name
// as the real one is, recording every store in call order. Its name copy fills 30 bytes without a
// terminator and its trigger byte is address * 100, so a caller that trusts either is caught.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex gMutex;
std::string gStores;
int32_t gAnsweredAddress = -1;
double gAnsweredValue = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t StoreParam(int32_t instrument, int32_t address, const char* name,
                                                          double value) {
  std::lock_guard<std::mutex> lock(gMutex);
  gStores += std::to_string(instrument) + " " + std::to_string(address) + " " + std::to_string(value) + " " +
             (name != nullptr ? name : "(null)") + "\n";
  if (instrument < 0 || instrument > 3) return -1;
  return address < 0 || address > 1999 ? -2 : 0;
}

__attribute__((visibility("default"))) int32_t GetParamVal(int32_t, int32_t address, double* value, int32_t) {
  std::lock_guard<std::mutex> lock(gMutex);
  *value = address == gAnsweredAddress ? gAnsweredValue : address + 0.5;
  return 1;
}

// Lets GetParamVal answer `value` for `address` (other addresses keep address + 0.5).
__attribute__((visibility("default"))) void SetAnsweredValue(int32_t address, double value) {
  std::lock_guard<std::mutex> lock(gMutex);
  gAnsweredAddress = address;
  gAnsweredValue = value;
}

__attribute__((visibility("default"))) int32_t GetTrigger(int32_t, int32_t, int32_t) { return 0; }

__attribute__((visibility("default"))) int32_t GetTriggerByte(int32_t, int32_t address) { return address * 100; }

__attribute__((visibility("default"))) int32_t GetVBParamName(int32_t, int32_t, char* name) {
  std::memcpy(name, "  ABCDEFGHIJKLMNOPQRSTUVWXYZ12", 30);
  return 0;
}

__attribute__((visibility("default"))) int32_t GetDLLVersion() { return 102; }

// The stores so far, one line each: "instrument address value name"; the list starts anew.
__attribute__((visibility("default"))) const char* TakeRecordedStores() {
  static thread_local std::string taken;
  std::lock_guard<std::mutex> lock(gMutex);
  taken.swap(gStores);
  gStores.clear();
  return taken.c_str();
}

}  // extern "C"

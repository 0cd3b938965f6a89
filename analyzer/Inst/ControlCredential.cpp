// The control credential as a salted hash in a file only root reads, and its throttled check.
#include "ControlCredential.h"

#include <ace/Log_Msg.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "HostEnv.h"
#include "ReplaceFile.h"

namespace controlcredential {

const char* const kDefaultCredential = "Mekoru";

namespace {

constexpr int kIterations = 10000;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kHashSize = 32;
// Failures an address may make before it has to wait; the wait doubles per further failure.
constexpr int kFreeFailures = 3;
constexpr int kMaxWaitSec = 60;

struct Stored {
  std::vector<unsigned char> salt, hash;
  bool isDefault = true;
};
struct Throttle {
  int failures = 0;
  std::chrono::steady_clock::time_point until{};
};

std::mutex gLock;
Stored gStored;
bool gLoaded = false;
std::map<std::uint32_t, Throttle> gThrottle;

std::vector<unsigned char> derive(const char* text, const std::vector<unsigned char>& salt) {
  std::vector<unsigned char> out(kHashSize);
  PKCS5_PBKDF2_HMAC(text, static_cast<int>(std::strlen(text)), salt.data(), static_cast<int>(salt.size()),
                    kIterations, EVP_sha256(), static_cast<int>(out.size()), out.data());
  return out;
}

std::string hex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

bool unhex(const std::string& s, std::vector<unsigned char>& out) {
  if (s.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < s.size(); i += 2) {
    unsigned v = 0;
    if (std::sscanf(s.c_str() + i, "%2x", &v) != 1) return false;
    out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

bool storeLocked(const std::string& credential, bool isDefault) {
  Stored next;
  next.salt.resize(kSaltSize);
  if (RAND_bytes(next.salt.data(), static_cast<int>(next.salt.size())) != 1) return false;
  next.hash = derive(credential.c_str(), next.salt);
  next.isDefault = isDefault;
  const std::string line = "pbkdf2-sha256 " + std::to_string(kIterations) + " " + hex(next.salt) + " " +
                           hex(next.hash) + (isDefault ? " default" : "") + "\n";
  const std::string path = filePath();
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const auto result = osxfile::replaceFile(path.c_str(), 0600, [&](int fd) {
    return osxfile::writeAll(fd, line.data(), line.size());
  });
  if (result != osxfile::ReplaceResult::Ok) return false;
  gStored = next;
  return true;
}

bool loadLocked() {
  std::ifstream in(filePath());
  std::string kind, salt, hash, mark;
  int iterations = 0;
  if (!(in >> kind >> iterations >> salt >> hash) || kind != "pbkdf2-sha256" || iterations != kIterations) return false;
  in >> mark;
  Stored s;
  if (!unhex(salt, s.salt) || !unhex(hash, s.hash) || s.hash.size() != kHashSize) return false;
  s.isDefault = mark == "default";
  gStored = s;
  return true;
}

}  // namespace

std::string filePath() { return hostenv::path("/var/halvex/ControlCredential"); }

void init() {
  std::lock_guard<std::mutex> lock(gLock);
  if (!loadLocked() && !storeLocked(kDefaultCredential, true)) {
    // Unstorable: keep the default in memory so the control connection still works.
    gStored.salt.assign(kSaltSize, 0);
    gStored.hash = derive(kDefaultCredential, gStored.salt);
    gStored.isDefault = true;
    ACE_ERROR((LM_ERROR, "%t Control credential: %s cannot be written\n", filePath().c_str()));
  }
  if (gStored.isDefault && !gLoaded) {
    ACE_ERROR((LM_WARNING, "%t Control credential: the default credential is in use; set a site credential\n"));
  }
  gLoaded = true;
}

bool set(const std::string& credential) {
  std::lock_guard<std::mutex> lock(gLock);
  return storeLocked(credential, false);
}

bool defaultInUse() {
  std::lock_guard<std::mutex> lock(gLock);
  return gStored.isDefault;
}

bool check(std::uint32_t peerAddress, const char* presented) {
  if (!gLoaded) init();
  std::lock_guard<std::mutex> lock(gLock);
  Throttle& t = gThrottle[peerAddress];
  const auto now = std::chrono::steady_clock::now();
  if (now < t.until) return false;
  const bool ok = presented != nullptr && !gStored.hash.empty() &&
                  CRYPTO_memcmp(derive(presented, gStored.salt).data(), gStored.hash.data(), kHashSize) == 0;
  if (ok) {
    gThrottle.erase(peerAddress);
    return true;
  }
  if (++t.failures > kFreeFailures) {
    const int wait = std::min(kMaxWaitSec, 1 << std::min(t.failures - kFreeFailures, 6));
    t.until = now + std::chrono::seconds(wait);
  }
  return false;
}

void resetThrottle() {
  std::lock_guard<std::mutex> lock(gLock);
  gThrottle.clear();
}

}  // namespace controlcredential

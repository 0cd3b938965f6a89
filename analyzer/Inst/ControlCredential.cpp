// Secrets as salted hashes in files only root reads, and the control credential's throttled check.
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

namespace {

// Written into each stored line and compared on loading. After a change here, existing files no
// longer load and init() stores the default in their place.
constexpr int kIterations = 10000;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kHashSize = 32;

// The same text and salt give the same 32 bytes, which is what lets matches() check a secret that
// is not stored.
std::vector<unsigned char> derive(const std::string& text, const std::vector<unsigned char>& salt) {
  std::vector<unsigned char> out(kHashSize);
  PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), salt.data(), static_cast<int>(salt.size()),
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

// On failure out may already hold some bytes, so loadLocked() converts into locals first.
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

}  // namespace

HashedCredential::HashedCredential(std::string file, std::string defaultValue, std::string what)
    : file_(std::move(file)), default_(std::move(defaultValue)), what_(std::move(what)) {}

std::string HashedCredential::filePath() const { return hostenv::path(file_.c_str()); }

// The caller holds lock_. The members change only after the file has been replaced, so a failed
// store leaves the former secret in force.
bool HashedCredential::storeLocked(const std::string& secret, bool isDefault) {
  std::vector<unsigned char> salt(kSaltSize);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return false;
  std::vector<unsigned char> hash = derive(secret, salt);
  // Fields are separated by blanks: kind, iterations, 32 hex digits of salt, 64 of hash and, for
  // the default only, a closing mark.
  const std::string line = "pbkdf2-sha256 " + std::to_string(kIterations) + " " + hex(salt) + " " + hex(hash) +
                           (isDefault ? " default" : "") + "\n";
  const std::string path = filePath();
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const auto result = osxfile::replaceFile(path.c_str(), 0600, [&](int fd) {
    return osxfile::writeAll(fd, line.data(), line.size());
  });
  if (result != osxfile::ReplaceResult::Ok) return false;
  salt_ = std::move(salt);
  hash_ = std::move(hash);
  isDefault_ = isDefault;
  return true;
}

bool HashedCredential::loadLocked() {
  std::ifstream in(filePath());
  std::string kind, salt, hash, mark;
  int iterations = 0;
  if (!(in >> kind >> iterations >> salt >> hash) || kind != "pbkdf2-sha256" || iterations != kIterations) return false;
  in >> mark;
  std::vector<unsigned char> s, h;
  if (!unhex(salt, s) || !unhex(hash, h) || h.size() != kHashSize) return false;
  salt_ = std::move(s);
  hash_ = std::move(h);
  // The mark is optional; if the line ends after the hash it stays empty and the secret counts as
  // a site value.
  isDefault_ = mark == "default";
  return true;
}

void HashedCredential::init() {
  std::lock_guard<std::mutex> lock(lock_);
  if (!loadLocked() && !storeLocked(default_, true)) {
    // Unstorable: keep the default in memory so the feature still works.
    salt_.assign(kSaltSize, 0);
    hash_ = derive(default_, salt_);
    isDefault_ = true;
    ACE_ERROR((LM_ERROR, "%t %s: %s cannot be written\n", what_.c_str(), filePath().c_str()));
  }
  // Warns once per object, even if unload() leads to another init().
  if (isDefault_ && !warned_) {
    ACE_ERROR((LM_WARNING, "%t %s: the default value is in use; set a site value\n", what_.c_str()));
    warned_ = true;
  }
  loaded_ = true;
}

bool HashedCredential::set(const std::string& secret) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!storeLocked(secret, false)) return false;
  loaded_ = true;
  return true;
}

// Does not load the file, so the answer has meaning only after init(), set() or a first matches().
bool HashedCredential::defaultInUse() {
  std::lock_guard<std::mutex> lock(lock_);
  return isDefault_;
}

bool HashedCredential::matches(const std::string& presented) {
  // The flag is read in a lock scope of its own because init() takes the same mutex, which is not
  // recursive; calling it with the lock held would block for good.
  bool loaded;
  {
    std::lock_guard<std::mutex> lock(lock_);
    loaded = loaded_;
  }
  if (!loaded) init();
  std::lock_guard<std::mutex> lock(lock_);
  // CRYPTO_memcmp takes the same time wherever the bytes differ, so the duration does not show how
  // much of the hash agreed.
  return hash_.size() == kHashSize && CRYPTO_memcmp(derive(presented, salt_).data(), hash_.data(), kHashSize) == 0;
}

// Only clears the flag; the next matches() then reads the file again.
void HashedCredential::unload() {
  std::lock_guard<std::mutex> lock(lock_);
  loaded_ = false;
}

namespace controlcredential {

const char* const kDefaultCredential = "Mekoru";

namespace {

// Failures an address may make before it has to wait; the wait doubles per further failure.
constexpr int kFreeFailures = 3;
constexpr int kMaxWaitSec = 60;

struct Throttle {
  int failures = 0;
  // Starts at the clock's epoch, so a new entry has no wait to sit out.
  std::chrono::steady_clock::time_point until{};
};

// Built on first use, so it does not depend on the order in which static objects are set up.
HashedCredential& stored() {
  static HashedCredential c("/var/halvex/ControlCredential", kDefaultCredential, "Control credential");
  return c;
}
// Held during the whole check, hash included, so checks run one after another; lock_ is taken
// inside it, never the other way round.
std::mutex gLock;
std::map<std::uint32_t, Throttle> gThrottle;

}  // namespace

std::string filePath() { return stored().filePath(); }

void init() { stored().init(); }

bool set(const std::string& credential) { return stored().set(credential); }

bool defaultInUse() { return stored().defaultInUse(); }

bool check(std::uint32_t peerAddress, const char* presented) {
  std::lock_guard<std::mutex> lock(gLock);
  Throttle& t = gThrottle[peerAddress];
  const auto now = std::chrono::steady_clock::now();
  // During the wait even the right credential is refused, and the attempt is not counted, so it
  // does not lengthen the wait.
  if (now < t.until) return false;
  if (presented != nullptr && stored().matches(presented)) {
    // Ends the life of t, which must not be used after this.
    gThrottle.erase(peerAddress);
    return true;
  }
  // A null text counts as a failure too. The first three cost nothing; the fourth gives 1 << 1 = 2
  // s, the fifth 4 s, the eighth 32 s, and from the ninth on 64 is cut to 60 s.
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

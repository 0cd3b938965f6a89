#pragma once
// The control credential: kept as a salted PBKDF2-SHA256 hash in a 0600 file under the root, compared in
// constant time; failed checks are rate-limited per peer address.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A secret kept only as a salted PBKDF2-SHA256 hash in a 0600 file under the root; its built-in
// default is in use until a site sets its own.
class HashedCredential {
 public:
  // `file` is a path under the root; `what` names the secret in the log (never its value).
  HashedCredential(std::string file, std::string defaultValue, std::string what);

  std::string filePath() const;
  // Loads the file, creating it with the default when missing; logs a warning once while the default
  // is in use.
  void init();
  // Replaces the secret (written to the file); false when it cannot be stored.
  bool set(const std::string& secret);
  bool defaultInUse();
  // True when `presented` matches; compared in constant time. Loads the file first when needed.
  bool matches(const std::string& presented);
  // Forgets what was loaded, so the next use reads the file again (tests with a new root).
  void unload();

 private:
  bool storeLocked(const std::string& secret, bool isDefault);
  bool loadLocked();

  std::string file_, default_, what_;
  std::mutex lock_;
  std::vector<unsigned char> salt_, hash_;
  bool isDefault_ = true;
  bool loaded_ = false;
  bool warned_ = false;
};

namespace controlcredential {

// The file that holds it (under ANALYZER_ROOT).
std::string filePath();
// The credential the PC suite sends on its control connection; in use until a site sets its own.
extern const char* const kDefaultCredential;

// Loads the file, creating it with the default when missing; logs once when the default is in use.
void init();
// Replaces the credential (written to the file); false when it cannot be stored.
bool set(const std::string& credential);
bool defaultInUse();
// True when `presented` matches. Refuses without comparing while the address is being throttled.
bool check(std::uint32_t peerAddress, const char* presented);
// Forgets the throttling (tests).
void resetThrottle();

}  // namespace controlcredential

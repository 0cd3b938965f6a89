#pragma once
// The control credential: kept as a salted PBKDF2-SHA256 hash in a 0600 file under the root, compared in
// constant time; failed checks are rate-limited per peer address.
#include <cstdint>
#include <string>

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

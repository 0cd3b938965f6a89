/*
 * Wraps libsodium's password hashing so that callers never initialise it themselves: ready() comes
 * before the library calls in each function, and a failed initialisation comes back as an empty
 * hash or as false.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <cstring>

namespace launcher {
namespace PasswordHash {
namespace {
// sodium_init() gives 1 when it has already run, so calling this each time is harmless; only -1 is
// a failure.
bool ready() { return ::sodium_init() >= 0; }
}  // namespace

std::string Make(const std::string& password) {
  if (!ready()) return {};
  char out[crypto_pwhash_STRBYTES];
  if (::crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return out;
}

// A rehash answer of 1 still counts as a hash, so strings made with other limits stay usable.
bool IsHash(const std::string& stored) {
  // The library parses the whole string (parameters, salt, hash) and says -1 for one it cannot use.
  return stored.size() < crypto_pwhash_STRBYTES && stored.compare(0, std::strlen(kPrefix), kPrefix) == 0 &&
         stored.find('\0') == std::string::npos && ready() &&
         ::crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool Verify(const std::string& stored, const std::string& password) {
  if (!IsHash(stored) || !ready()) return false;
  return ::crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool SameText(const std::string& typed, const std::string& expected) {
  // sodium_memcmp() takes one length for both sides, so unequal sizes must be ruled out first.
  return typed.size() == expected.size() && ready() &&
         (typed.empty() || ::sodium_memcmp(typed.data(), expected.data(), typed.size()) == 0);
}

}  // namespace PasswordHash
}  // namespace launcher

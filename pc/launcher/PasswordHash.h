#pragma once
// Passwords as salted Argon2id hashes (libsodium, interactive limits): stored only as the hash
// string, checked in constant time.
#include <string>

namespace launcher {
namespace PasswordHash {

constexpr const char* kPrefix = "$argon2id$";

// The hash string of `password`; empty when the library could not make one (out of memory).
std::string Make(const std::string& password);
// Whether `stored` reads as an Argon2id hash string at all.
bool IsHash(const std::string& stored);
// Whether `password` is the one `stored` was made from; false for a string that is no hash.
bool Verify(const std::string& stored, const std::string& password);
// `typed` equals `expected`, compared in constant time for equal lengths.
bool SameText(const std::string& typed, const std::string& expected);

}  // namespace PasswordHash
}  // namespace launcher

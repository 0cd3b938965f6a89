#pragma once
// The run-time errors that the object model reports to its callers: one exception type carrying
// the error number and its description, as the programs show them ("Runtime error nr ...").
#include <cstdint>
#include <stdexcept>
#include <string>

class RuntimeError : public std::runtime_error {
 public:
  enum Number : std::int32_t {
    InvalidProcedureCall = 5,
    Overflow = 6,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    ErrorLoadingDll = 48,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    TooManyFiles = 67,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
    ObjectVariableNotSet = 91,
    NotSupported = 445,
    DllEntryNotFound = 453,
  };

  // The description is the standard one of the number; `context` (a file name, a member) is
  // kept apart so the description stays comparable.
  explicit RuntimeError(std::int32_t number, std::string context = std::string());

  std::int32_t number() const { return number_; }
  const std::string& description() const { return description_; }
  const std::string& context() const { return context_; }

  // The standard description of a number ("Application-defined or object-defined error" for others).
  static std::string describe(std::int32_t number);
  // The run-time error of a failed system call's errno.
  static RuntimeError fromErrno(int err, const std::string& context);

 private:
  std::int32_t number_;
  std::string description_;
  std::string context_;
};

/*
 * Turns runtime error numbers and errno values into exceptions that carry a number, its text and
 * an optional context. fromErrno picks the number for a failed system call, and the constructor
 * looks up the text with describe and joins the parts into the what() string. fromErrno returns
 * the error instead of throwing it, so raising it is left to the caller.
 */
#include "RuntimeError.h"

#include <cerrno>

namespace {

std::string whatText(std::int32_t number, const std::string& description, const std::string& context) {
  std::string text = "Runtime error " + std::to_string(number) + ": " + description;
  if (!context.empty()) text += " (" + context + ")";
  return text;
}

}  // namespace

// The base is initialised before the members, so whatText reads context before std::move empties
// it. describe can run this early because it uses no member.
RuntimeError::RuntimeError(std::int32_t number, std::string context)
    : std::runtime_error(whatText(number, describe(number), context)),
      number_(number),
      description_(describe(number)),
      context_(std::move(context)) {}

std::string RuntimeError::describe(std::int32_t number) {
  switch (number) {
    case InvalidProcedureCall: return "Invalid procedure call or argument";
    case Overflow: return "Overflow";
    case SubscriptOutOfRange: return "Subscript out of range";
    case TypeMismatch: return "Type mismatch";
    case ErrorLoadingDll: return "Error in loading DLL";
    case BadFileNameOrNumber: return "Bad file name or number";
    case FileNotFound: return "File not found";
    case DiskFull: return "Disk full";
    case InputPastEndOfFile: return "Input past end of file";
    case TooManyFiles: return "Too many files";
    case PermissionDenied: return "Permission denied";
    case PathFileAccessError: return "Path/File access error";
    case PathNotFound: return "Path not found";
    case ObjectVariableNotSet: return "Object variable or With block variable not set";
    case NotSupported: return "Object doesn't support this action";
    case DllEntryNotFound: return "Specified DLL function not found";
    // Unlisted numbers still give a usable exception: number_ keeps the value and the text is the
    // general one.
    default: return "Application-defined or object-defined error";
  }
}

RuntimeError RuntimeError::fromErrno(int err, const std::string& context) {
  switch (err) {
    // ENOENT also arises when a parent folder is missing, so that case comes out as FileNotFound
    // too.
    case ENOENT: return RuntimeError(FileNotFound, context);
    case ENOTDIR: return RuntimeError(PathNotFound, context);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return RuntimeError(DiskFull, context);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return RuntimeError(PermissionDenied, context);
    case EMFILE:
    case ENFILE: return RuntimeError(TooManyFiles, context);
    case EBADF: return RuntimeError(BadFileNameOrNumber, context);
    case ENAMETOOLONG: return RuntimeError(BadFileNameOrNumber, context);
    default: return RuntimeError(PathFileAccessError, context);
  }
}

#pragma once
// The operations one Download command queued, in their order. When one of them ends failed (the link
// cut, the analyser refusing), the user is told what was sent and stored, what was not, and to
// download again; the rest of that batch is forgotten, since the engine drops what it cannot send.
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::control {

class DownloadBatch {
 public:
  // A new command's operations (event ids), replacing any batch before it.
  void Start(std::vector<std::int32_t> ids);
  // An operation's end with its result: the message to show when it is the batch's first failure,
  // else empty. A refused list item (28) is no failure: the rest of that list got there.
  std::string Ended(std::int32_t id, std::int32_t result);
  // The operation's name in the messages ("the method", "the application", ...).
  static std::string NameOf(std::int32_t id);

 private:
  std::vector<std::int32_t> queued_;
  std::size_t ended_ = 0;
};

}  // namespace workbench::control

#pragma once
// What the results and status uploads share: a working list that remembers what each record asked
// for, so every value is decoded by the position it was requested at (a reply cannot move it), and
// the conversions of received values into the result objects. Internal to the uploads' sources.
#include "AppTransfer.h"
#include "GC.h"
#include "RuntimeError.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace AnyApp::upload {

struct Request {
  std::uint32_t parmId = 0, channel = 0, step = 0;
};

class RequestedList {
 public:
  // Empties the list (Method, Step and Channel of every record to 0).
  void Begin() {
    list_.Begin();
    count_ = 0;
  }
  // Appends an item; refused past the longest list the client library takes.
  void Add(std::uint32_t parmId, std::uint32_t channel = 0, std::uint32_t step = 0) {
    if (count_ >= kMaxListItems) throw RuntimeError(RuntimeError::SubscriptOutOfRange, "parameter list");
    list_.Add(parmId, channel, step);
    requests_[static_cast<std::size_t>(count_++)] = Request{parmId, channel, step};
  }
  int Count() const { return count_; }

  // Reads the list (GC::ReadList): for 0 or 28 `decode` sees every item with what it asked for, in
  // list order, each item's status is kept under the number it asked for, and the first failing item
  // is reported. Any other status decodes and reports nothing.
  using Decode = std::function<void(const Request& asked, const ParamList& reply, GC::Staging& staging)>;
  std::int32_t Read(const Decode& decode, const std::string& operation) {
    const ParamList* first = list_.data();
    return ReadAppList(
        list_, [&](const ParamList& item, GC::Staging& s) { decode(requests_[index(item, first)], item, s); },
        operation, [&](int i, const ParamList&) { return std::optional<std::int32_t>(requests_[static_cast<std::size_t>(i)].parmId); });
  }
  GC::WorkingList& list() { return list_; }

 private:
  static std::size_t index(const ParamList& item, const ParamList* first) {
    return static_cast<std::size_t>(&item - first);
  }
  GC::WorkingList list_;
  std::array<Request, GC::kListLength> requests_{};
  int count_ = 0;
};

// A count the analyser reports, taken as far as the PC's table reaches.
inline int ClampCount(std::int64_t count, int limit) {
  return count < 0 ? 0 : count > limit ? limit : static_cast<int>(count);
}

}  // namespace AnyApp::upload

namespace AnyApp {
namespace {

// A list read that came back whole, or with items the instrument does not serve.
inline bool served(std::int32_t status) { return status == 0 || status == GC::kListItemFailure; }

}  // namespace
}  // namespace AnyApp

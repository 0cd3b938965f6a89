#pragma once
// The state of a module that holds shared objects: a user count and the objects, created in their
// order by the first user and released in the same order by the last. Each module keeps one per
// thread (roots on one thread share them, roots on two threads share nothing).
#include "ComObject.h"
#include "CreationLog.h"

#include <cstddef>
#include <string>
#include <tuple>
#include <utility>

template <class... Objects>
class SharedModule {
 public:
  explicit SharedModule(const char* name) : name_(name) {}

  void Init() {
    CreationLog::Note(std::string("InitModule ") + name_);
    if (users_ == 0) create(std::index_sequence_for<Objects...>{});
    ++users_;
  }
  // Nothing when no user is counted, so an unbalanced call cannot drive the count negative.
  void Terminate() {
    CreationLog::Note(std::string("TerminateModule ") + name_);
    if (users_ == 0) return;
    if (--users_ == 0) release(std::index_sequence_for<Objects...>{});
  }
  int Users() const { return users_; }

  // The I-th object, or none while no user holds the module.
  template <std::size_t I>
  auto Get() const {
    return std::get<I>(objects_);
  }

 private:
  template <std::size_t... I>
  void create(std::index_sequence<I...>) {
    (CreationLog::Create(std::get<I>(objects_)), ...);
  }
  template <std::size_t... I>
  void release(std::index_sequence<I...>) {
    (CreationLog::Release(std::get<I>(objects_)), ...);
  }

  const char* name_;
  int users_ = 0;
  std::tuple<ComRef<Objects>...> objects_;
};

#pragma once
// The object model's classes on Linux: plain C++ classes shared through std::shared_ptr. A getter
// that hands out an object returns the same instance every time; "no object" is an empty pointer.
#include <memory>

class MemberTable;

class ComObject : public std::enable_shared_from_this<ComObject> {
 public:
  ComObject() = default;
  virtual ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // The class's dispatch interface: names, slot order and dispatch ids.
  virtual const MemberTable& memberTable() const = 0;
};

template <class T>
using ComRef = std::shared_ptr<T>;

// A new object of class T, shared from the start.
template <class T, class... Args>
ComRef<T> createObject(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

// Two references name the same object (or both none).
inline bool sameObject(const std::shared_ptr<const ComObject>& a, const std::shared_ptr<const ComObject>& b) {
  return a.get() == b.get();
}

#pragma once
// A trace of what the modules and root objects create and release, in the order they do it
// ("InitModule Osprey", "create CConfig", "release IAnyApp", ...). Nothing is written unless a sink
// is set; the sink belongs to the calling thread, like the module state it follows.
#include "ComObject.h"
#include "MemberTable.h"

#include <functional>
#include <string>
#include <utility>

namespace CreationLog {

using Sink = std::function<void(const std::string& line)>;

// Replaces this thread's sink; an empty one stops the trace.
void SetSink(Sink sink);
void Note(const std::string& line);

// A new object of class T into `slot`, noted as "create <class>".
template <class T>
void Create(ComRef<T>& slot) {
  slot = createObject<T>();
  Note("create " + slot->memberTable().className());
}

// An object made with arguments into `slot`, noted as Create notes it.
template <class T>
void Adopt(ComRef<T>& slot, ComRef<T> object) {
  slot = std::move(object);
  Note("create " + slot->memberTable().className());
}

// Lets go of the object in `slot`, noted as "release <class>"; nothing for an empty slot.
template <class T>
void Release(ComRef<T>& slot) {
  if (!slot) return;
  Note("release " + slot->memberTable().className());
  slot.reset();
}

}  // namespace CreationLog

#pragma once
// Adapters from the server's route signature to an owner's bridge operations: a read of no address or
// of one address field (channel or step), a write whose operation answers whether it took the value.
// The value travels in the row's own field: the real for real rows, the integer otherwise.
#include <type_traits>

#include "EscherTypes.h"
#include "ParameterServerServices.h"

namespace psroutes {

inline unsigned long answer(bool accepted) { return accepted ? 0 : PS_FAILURE; }

template <typename T>
unsigned long give(T value, double* real, long* integer) {
  if constexpr (std::is_floating_point<T>::value) {
    *real = static_cast<double>(value);
  } else {
    *integer = static_cast<long>(value);
  }
  return 0;
}

template <typename T>
T take(double real, long integer) {
  if constexpr (std::is_floating_point<T>::value) {
    return static_cast<T>(real);
  } else {
    return static_cast<T>(integer);
  }
}

// Which address field holds the owner's index.
enum class At { kChannel, kStep };

template <At F>
i_t indexOf(unsigned long channel, unsigned long step) {
  return static_cast<i_t>(F == At::kChannel ? channel : step);
}

template <typename T, T (*Read)()>
unsigned long readPlain(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  return give(Read(), real, integer);
}

template <typename T, bool (*Write)(T)>
unsigned long writePlain(unsigned long, unsigned long, unsigned long, unsigned long, double real, long integer) {
  return answer(Write(take<T>(real, integer)));
}

template <At F, typename T, T (*Read)(i_t)>
unsigned long readAt(unsigned long, unsigned long channel, unsigned long step, double* real, long* integer) {
  return give(Read(indexOf<F>(channel, step)), real, integer);
}

// A setting whose setter ignores what it does not accept: the write answers whether it took the value.
template <typename T, void (*Set)(T), T (*Get)()>
unsigned long writeSetting(unsigned long, unsigned long, unsigned long, unsigned long, double real, long integer) {
  const T value = take<T>(real, integer);
  Set(value);
  return answer(Get() == value);
}

// Write(index, value).
template <At F, typename T, bool (*Write)(i_t, T)>
unsigned long writeAt(unsigned long, unsigned long, unsigned long channel, unsigned long step, double real,
                      long integer) {
  return answer(Write(indexOf<F>(channel, step), take<T>(real, integer)));
}

// Write(index, value) to an owner that takes the value without an answer.
template <At F, typename T, void (*Write)(i_t, T)>
unsigned long writeTakenAt(unsigned long, unsigned long, unsigned long channel, unsigned long step, double real,
                           long integer) {
  Write(indexOf<F>(channel, step), take<T>(real, integer));
  return 0;
}

// Write(value, index).
template <At F, typename T, bool (*Write)(T, i_t)>
unsigned long writeValueAt(unsigned long, unsigned long, unsigned long channel, unsigned long step, double real,
                           long integer) {
  return answer(Write(take<T>(real, integer), indexOf<F>(channel, step)));
}

// Per channel and step (an integrator's table row): Read(channel, step), Write(channel, step, value).
template <typename T, T (*Read)(int, int)>
unsigned long readRow(unsigned long, unsigned long channel, unsigned long step, double* real, long* integer) {
  return give(Read(static_cast<int>(channel), static_cast<int>(step)), real, integer);
}
template <typename T, bool (*Write)(int, int, T)>
unsigned long writeRow(unsigned long, unsigned long, unsigned long channel, unsigned long step, double real,
                       long integer) {
  return answer(Write(static_cast<int>(channel), static_cast<int>(step), take<T>(real, integer)));
}

}  // namespace psroutes

#pragma once
// What the shell's object and its table-shaped parts share.
#include <cstddef>

#include "CanMessageSet.h"

namespace cansh {

using pfunction = void (*)(int channel, const unsigned char* data);
struct DecoderEntry {
  int base;
  const CanMessageType* type;
  pfunction decoder;
};
// One entry per incoming message type.
extern const DecoderEntry kDecoders[];
extern const std::size_t kDecoderCount;

// Packs the values (in field order) and queues the frame for the send task.
void send(const CanMessageType& type, const i_t* values);

}  // namespace cansh

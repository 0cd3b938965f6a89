// Building data messages: up to 50 points of the run buffer in one 1022-byte reply of service 20.
#include <cstring>

#include "DataStream.h"
#include "HrpcWire.h"

// Packs the next stored points into one fixed-size big-endian reply and returns how many went in,
// so that the sender can move its read index on by that number; with nothing to send it returns 0
// and leaves out untouched.
std::size_t DataStreamBuildDataMessage(const chanData_t* points, std::size_t available, std::uint32_t sequence,
                                       unsigned char* out) {
  using hrpcwire::putBE32;
  if (points == nullptr || available == 0) return 0;
  const std::size_t count = available > DS_SAMPLES_PER_MESSAGE ? DS_SAMPLES_PER_MESSAGE : available;
  std::memset(out, 0, DS_MAX_RESPONSE);
  putBE32(out + 8, DS_SERVICE_DATA);
  putBE32(out + 12, sequence);
  putBE32(out + 16, static_cast<std::uint32_t>(DS_MAX_RESPONSE - DS_HEADER_SIZE));
  out[20] = static_cast<unsigned char>(count >> 8);
  out[21] = static_cast<unsigned char>(count);
  unsigned char* p = out + 22;
  for (std::size_t i = 0; i < count; ++i, p += DS_SAMPLE_SIZE) {
    const chanData_t& point = points[i];
    putBE32(p, static_cast<std::uint32_t>(point.ichan1data));
    putBE32(p + 4, static_cast<std::uint32_t>(point.ichan2data));
    putBE32(p + 8, static_cast<std::uint32_t>(point.ichan3data));
    putBE32(p + 12, static_cast<std::uint32_t>(point.ichan4data));
    // The number keeps its low 24 bits and the valid flags take bits 24 to 27: point 7 with
    // channels 1 and 3 valid goes out as 0x05000007.
    putBE32(p + 16, (static_cast<std::uint32_t>(point.iSeqNum) & 0xFFFFFFu) |
                        (static_cast<std::uint32_t>(point.ucValidChans & 0x0Fu) << 24));
  }
  return count;
}

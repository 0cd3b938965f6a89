/*
 * Seals and checks the link's frames and sorts what arrives by its first byte. kindOf() classes
 * that byte, lengthOf() derives the size from it, and receiveOne() reads the rest and tells the
 * sink the outcome. Commands can use the same tables because a data reply begins with the byte of
 * its command. Nothing is kept between calls, and the receive buffer is local to receiveOne(), so
 * a sink must copy what it wants to keep.
 */
#include "IocFrames.h"

#include "IocApi.h"

#include <ace/Log_Msg.h>

// A plain sum of the bytes, cut to 16 bits: 200 and 100 give 300, or 0x012C.
std::uint16_t iocCRCCalc(const std::uint8_t* bytes, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += bytes[i];
  return static_cast<std::uint16_t>(sum);
}

unsigned long iocParsePeriodicPacket(const std::uint8_t* frame, iocPeriodicFields* out) {
  if (!iocframe::checksumOk(frame, IOC_PERIODIC_FRAME_SIZE)) return IOC_PERIODIC_CRC_ERROR;
  out->entry = frame[0];
  for (int i = 0; i < 4; ++i) out->det[i] = iocframe::get16(frame + 1 + 2 * i);
  out->detRange = iocframe::get16(frame + 9);
  out->adc = iocframe::get16(frame + 11);
  out->dIn = frame[13];
  return 0;
}

namespace iocframe {

std::size_t seal(std::uint8_t* frame, std::size_t bodySize) {
  put16(frame + bodySize, iocCRCCalc(frame, bodySize));
  return bodySize + 2;
}

bool checksumOk(const std::uint8_t* frame, std::size_t size) {
  // One body byte and two checksum bytes are the least. The test also keeps size - 2 from
  // wrapping, as size is unsigned.
  if (size < 3) return false;
  return iocCRCCalc(frame, size - 2) == get16(frame + size - 2);
}

// The order matters: the switch takes out the data replies and 147 and 148 before the range test,
// which would class as Echo those that lie within its bounds.
Kind kindOf(std::uint8_t first) {
  if (first < CMD_BEGIN) return Kind::Periodic;
  switch (first) {
    case RD_ID_CMD: case MEM_RDWORD_CMD: case RD_DISCRETE_IO_CMD: case READ_EXTENSION_BUS:
    case MEM_RDBYTE_CMD: case RD_PWM_DUTY_CMD: case RD_ANALOG_VAL_CMD:
      return Kind::DataReply;
    case 147: case 148:
      return Kind::Undefined;
    default:
      break;
  }
  if ((first >= MEM_WRTBYTE_CMD && first <= START_RUN) || first == WRITE_EXTENSION_BUS || first == WRT_SETPT_CMD)
    return Kind::Echo;
  if (first >= ERR_BEGIN && first < ERR_END) return Kind::ErrorReply;
  return Kind::Unknown;
}

// A data length includes the command byte and two checksum bytes, so 5 means two bytes of data. A
// data reply missing from this switch would get 0, and receiveOne() would wrap when it subtracts
// 1.
std::size_t lengthOf(std::uint8_t first) {
  switch (first) {
    case RD_ID_CMD: case MEM_RDWORD_CMD: case RD_DISCRETE_IO_CMD: case READ_EXTENSION_BUS: return 5;
    case MEM_RDBYTE_CMD: case RD_PWM_DUTY_CMD: return 4;
    case RD_ANALOG_VAL_CMD: return 6;
    default: break;
  }
  switch (kindOf(first)) {
    case Kind::Periodic: return IOC_PERIODIC_FRAME_SIZE;
    case Kind::Echo: case Kind::ErrorReply: return 1;
    default: return 0;
  }
}

std::size_t replyLengthFor(std::uint8_t command) { return kindOf(command) == Kind::DataReply ? lengthOf(command) : 1; }

void receiveOne(const ByteReader& read, ReceiveSink& sink) {
  std::uint8_t frame[IOC_PERIODIC_FRAME_SIZE] = {};
  unsigned long got = 0;
  unsigned long rc = read(frame, 1, &got);
  if (rc != 0 || got != 1) {
    ACE_ERROR((LM_ERROR, "%t Error from iocRcvThread: Unable to read. rc = %.2X\n", static_cast<unsigned>(rc)));
    sink.fault(rc != 0 ? rc : 1);
    return;
  }
  const std::uint8_t first = frame[0];
  switch (kindOf(first)) {
    case Kind::Periodic: {
      rc = read(frame + 1, IOC_PERIODIC_FRAME_SIZE - 1, &got);
      if (rc != 0 || got != IOC_PERIODIC_FRAME_SIZE - 1) {
        ACE_ERROR((LM_ERROR, "%t iocRcvThread: Unable to read periodic frame. rc = %.2X\n", static_cast<unsigned>(rc)));
        sink.fault(rc != 0 ? rc : 1);
        return;
      }
      iocPeriodicFields fields{};
      rc = iocParsePeriodicPacket(frame, &fields);
      if (rc != 0) {
        ACE_ERROR((LM_ERROR, "%t iocRcvThread: periodic frame CRC failure. rc = %.2X\n", static_cast<unsigned>(rc)));
        sink.fault(rc);
        return;
      }
      sink.periodic(fields);
      return;
    }
    case Kind::DataReply: {
      // The waiting command judges the checksum; a short read hands on only what came.
      const unsigned long rest = static_cast<unsigned long>(lengthOf(first) - 1);
      // The status of the next read is not looked at, so got must not still hold the 1 from the
      // first byte.
      got = 0;
      read(frame + 1, rest, &got);
      sink.reply(frame, 1 + (got < rest ? got : rest));
      return;
    }
    case Kind::Echo:
      sink.reply(frame, 1);
      return;
    case Kind::Undefined:
      ACE_ERROR((LM_ERROR, "%t iocRcvThread: Unknown IOC response byte %d\n", first));
      // An empty reply ends a command's wait at once, and judgeEcho() or judgeData() then reports
      // it as an error.
      sink.reply(frame, 0);
      return;
    case Kind::ErrorReply:
      ACE_ERROR((LM_ERROR, "%t iocRcvThread: Got error message from IOC: 0x%.2X\n", first));
      sink.reply(frame, 1);
      return;
    case Kind::Unknown:
      ACE_ERROR((LM_ERROR, "%t iocRcvThread: Packet's 1st Byte Is An Unknown Packet Designator: 0x%.2X\n", first));
      sink.fault(first);
      return;
  }
}

}  // namespace iocframe

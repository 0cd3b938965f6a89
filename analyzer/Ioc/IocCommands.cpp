// The command functions: each builds its frame, runs one transaction and judges the reply.
#include "IocLink.h"

#include <ace/Log_Msg.h>

#include <algorithm>

using ioclink::judgeData;
using ioclink::judgeEcho;
using ioclink::transact;
using iocframe::get16;
using iocframe::put16;
using iocframe::put24;
using iocframe::seal;

namespace {

// Counts the tries in all, not just the repeats. Only a bus error reported by the controller is
// tried again; a failed write or wait ends the loop at once.
constexpr int kBusAttempts = 5;

// A command answered by one byte.
unsigned long writeCommand(const char* name, std::uint8_t* frame, std::size_t bodySize, bool logControllerError) {
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  std::size_t got = 0;
  // seal() puts the checksum right behind the body, so each caller's array must hold bodySize + 2
  // bytes. frame[0] stays as it was and tells judgeEcho() which echo to expect.
  const unsigned long rc = transact(name, frame, seal(frame, bodySize), reply, &got);
  if (rc != 0) return rc;
  return judgeEcho(name, reply, got, frame[0], logControllerError);
}

// A command answered by data; on 0 the reply is in `reply`.
unsigned long readCommand(const char* name, std::uint8_t* frame, std::size_t bodySize, std::uint8_t* reply,
                          unsigned long countError, unsigned long crcError) {
  std::size_t got = 0;
  const unsigned long rc = transact(name, frame, seal(frame, bodySize), reply, &got);
  if (rc != 0) return rc;
  // The command byte gives judgeData() the expected length. A one-byte reply yields 1, whatever
  // codes the caller passed for the other two errors.
  return judgeData(name, reply, got, frame[0], countError, crcError);
}

// The array holds the command byte and two checksum bytes. With false, an error byte from the
// controller is returned without a log line of its own.
unsigned long basicCommand(const char* name, std::uint8_t command) {
  std::uint8_t frame[3] = {command};
  return writeCommand(name, frame, 1, false);
}

}  // namespace

// Codes 2 and 3 tell a wrong length from a bad checksum. *id is written only on 0; data bytes 0x12
// 0x34 give 0x1234.
unsigned long iocIDRead(std::uint8_t mcuId, std::uint16_t* id) {
  std::uint8_t frame[4] = {RD_ID_CMD, mcuId};
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  const unsigned long rc = readCommand("ID Read", frame, 2, reply, 2, 3);
  if (rc == 0) *id = static_cast<std::uint16_t>(reply[1] * 256 + reply[2]);  // high byte first
  return rc;
}

// The reply has four bytes: command, value and two of checksum. Each failure that judgeData()
// finds gives 1 here, so only the log tells them apart.
unsigned long iocMemReadByte(std::uint16_t offset, std::uint8_t* value) {
  std::uint8_t frame[5] = {MEM_RDBYTE_CMD};
  put16(frame + 1, offset);
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  const unsigned long rc = readCommand("Mem Read Byte", frame, 3, reply, 1, 1);
  if (rc == 0) *value = reply[1];
  return rc;
}

unsigned long iocMemReadWord(std::uint16_t offset, std::uint16_t* value) {
  std::uint8_t frame[5] = {MEM_RDWORD_CMD};
  put16(frame + 1, offset);
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  const unsigned long rc = readCommand("Mem read Word", frame, 3, reply, 2, 3);
  if (rc == 0) *value = get16(reply + 1);
  return rc;
}

unsigned long iocMemWriteByte(std::uint16_t offset, std::uint8_t value) {
  std::uint8_t frame[6] = {MEM_WRTBYTE_CMD};
  put16(frame + 1, offset);
  frame[3] = value;
  return writeCommand("Mem Write Byte", frame, 4, true);
}

unsigned long iocMemWriteWord(std::uint16_t offset, std::uint16_t value) {
  std::uint8_t frame[7] = {MEM_WRTWORD_CMD};
  put16(frame + 1, offset);
  put16(frame + 3, value);
  return writeCommand("Mem Write Word", frame, 5, true);
}

// Turns permille into 0 to 255; adding 500 rounds to the nearest step. 500 gives 128000 / 1000 =
// 128 and 1000 gives 255. 1002 would give 256, which the cap holds at 255.
unsigned long iocPwmWrite(std::uint8_t id, std::uint16_t dutyPermille) {
  // A duty above 100 % is full on, not a wrapped byte.
  const unsigned duty = std::min<unsigned>((dutyPermille * 255u + 500u) / 1000u, 255u);
  std::uint8_t frame[5] = {WRT_PWM_DUTY_CMD, id, static_cast<std::uint8_t>(duty)};
  return writeCommand("Pwm Write", frame, 3, true);
}

unsigned long iocPwmRead(std::uint8_t id, std::uint16_t* dutyPermille) {
  std::uint8_t frame[4] = {RD_PWM_DUTY_CMD, id};
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  const unsigned long rc = readCommand("Pwm read", frame, 2, reply, 1, 1);
  // The inverse of the scaling in iocPwmWrite(), also rounded but not exact: 500 is sent as 128
  // and reads back as (128000 + 127) / 255 = 502. The ends are exact: 0 gives 0 and 255 gives
  // 1000.
  if (rc == 0) *dutyPermille = static_cast<std::uint16_t>((reply[1] * 1000u + 127u) / 255u);
  return rc;
}

unsigned long iocDiscreteRead(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t* value) {
  ACE_DEBUG((LM_DEBUG, "%t %T %s Start command\n", "Discrete read"));
  std::uint8_t frame[6] = {RD_DISCRETE_IO_CMD, blockId};
  put16(frame + 2, chanMask);
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  const unsigned long rc = readCommand("Discrete read", frame, 4, reply, 1, 1);
  if (rc == 0) *value = get16(reply + 1);
  return rc;
}

unsigned long iocDiscreteWrite(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t discreteData) {
  std::uint8_t frame[8] = {WRT_DISCRETE_IO_CMD, blockId};
  put16(frame + 2, chanMask);
  put16(frame + 4, discreteData);
  return writeCommand("Discrete write", frame, 6, true);
}

// The reply carries three data bytes, of which two are taken, so *value is at most 65535 although
// its type is wider.
unsigned long iocAnalogRead(std::uint8_t id, std::uint8_t gain, std::uint8_t polarity, std::uint32_t* value) {
  std::uint8_t frame[6] = {RD_ANALOG_VAL_CMD, id, gain, polarity};
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  const unsigned long rc = readCommand("Analog Read", frame, 4, reply, 1, 1);
  if (rc == 0) *value = get16(reply + 1);  // the third byte is not used
  return rc;
}

unsigned long iocAnalogWrite(std::uint8_t id, std::uint32_t value) {
  std::uint8_t frame[7] = {WRT_ANALOG_VAL_CMD, id};
  // The frame has three bytes for the value, indexes 2 to 4, so the range is 0 to 0xFFFFFF.
  put24(frame + 2, value);
  return writeCommand("Analog write", frame, 5, true);
}

unsigned long iocSetPoint(std::uint8_t blockId, std::uint32_t setPoint, std::uint8_t ramp) {
  std::uint8_t frame[8] = {WRT_SETPT_CMD, blockId};
  put24(frame + 2, setPoint);
  frame[5] = ramp;
  return writeCommand("Set point", frame, 6, false);
}

// These four wait for their echo. The receive thread's recovery sends three of the same command
// bytes without waiting, because it runs on the thread that would have to read the echo.
unsigned long iocPeriodicRestart() { return basicCommand("Periodic restart", RESTART_CMD); }
unsigned long iocPeriodicStop() { return basicCommand("Periodic stop", STOP_ADC_CMD); }
unsigned long iocStopIOC() { return basicCommand("Stop IOC", STOP_IOC_CMD); }
unsigned long iocStartRun() { return basicCommand("Start run", START_RUN); }

// Layout by index: block 1, mask 2 and 3, polarity 4, first time 5 to 7, second time 8 to 10,
// checksum 11 and 12. Each time has 24 bits.
unsigned long iocDiscretePulseWrite(std::uint8_t blockId, std::uint16_t blockMask, std::uint8_t polarity,
                                    std::uint32_t ulTime1, std::uint32_t ulTime2) {
  std::uint8_t frame[13] = {WRT_DISCRETE_PULSE, blockId};
  put16(frame + 2, blockMask);
  frame[4] = polarity;
  put24(frame + 5, ulTime1);
  put24(frame + 8, ulTime2);
  return writeCommand("Discrete pulse", frame, 11, false);
}

// Calls transact() itself instead of writeCommand(), so that the trace can log the transaction's
// status before the echo is judged.
unsigned long iocDiscretePulseToggle(std::uint8_t blockId, std::uint16_t blockMask, std::uint16_t wTime1,
                                     std::uint16_t wTime2) {
  std::uint8_t frame[10] = {WRT_DISCRETE_TOGGLE, blockId};
  put16(frame + 2, blockMask);
  put16(frame + 4, wTime1);
  put16(frame + 6, wTime2);
  // Block 9 mask 64 is inlet heater 1, the toggle the watchdog watches while the contactor is off.
  const bool traced = blockId == 9 && blockMask == 64 && ioclink::contactorOff();
  std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
  std::size_t got = 0;
  const unsigned long rc = transact("Discrete toggle", frame, seal(frame, 8), reply, &got);
  if (traced) {
    ACE_DEBUG((LM_INFO, "%T Send heart beat to IOC.\n"));
    ACE_DEBUG((LM_INFO, "%T Send heart beat to IOC! return = [%d]\n", static_cast<int>(rc)));
  }
  if (rc != 0) {
    ACE_ERROR((LM_ERROR, "%t iocDiscreteToggle reading failure: rc = %d.\n", static_cast<int>(rc)));
    return rc;
  }
  return judgeEcho("Discrete toggle", reply, got, WRT_DISCRETE_TOGGLE, false);
}

unsigned long iocReadExtensionBus(std::uint8_t ucDeviceAddress, std::uint16_t* value) {
  std::uint8_t frame[4] = {READ_EXTENSION_BUS, ucDeviceAddress};
  unsigned long rc = 0;
  for (int attempt = 1; attempt <= kBusAttempts; ++attempt) {
    std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
    std::size_t got = 0;
    rc = transact("Read extension bus", frame, seal(frame, 2), reply, &got);
    if (rc != 0) {
      ACE_ERROR((LM_ERROR, "iocReadExtensionBus() returns %u.\n", static_cast<unsigned>(rc)));
      return rc;
    }
    rc = judgeData("Read extension bus", reply, got, READ_EXTENSION_BUS, 1, 1);
    if (rc == 0) *value = get16(reply + 1);
    // judgeData() makes 1 of any one-byte reply, so the raw byte must be tested here to find a bus
    // error. Success and other errors return; after five bus errors the result is 1.
    if (!(got == 1 && reply[0] == I2C_BUS_ERROR)) return rc;
  }
  return rc;
}

unsigned long iocWriteExtensionBus(std::uint8_t ucDeviceAddress, std::uint16_t value) {
  std::uint8_t frame[6] = {WRITE_EXTENSION_BUS, ucDeviceAddress};
  put16(frame + 2, value);
  unsigned long rc = 0;
  for (int attempt = 1; attempt <= kBusAttempts; ++attempt) {
    std::uint8_t reply[IOC_MAX_REPLY_SIZE] = {};
    std::size_t got = 0;
    rc = transact("Write extension bus", frame, seal(frame, 4), reply, &got);
    if (rc != 0) {
      ACE_ERROR((LM_ERROR, "iocWriteExtensionBus error on iocRespWait %u\n", static_cast<unsigned>(rc)));
      return rc;
    }
    rc = judgeEcho("Write extension bus", reply, got, WRITE_EXTENSION_BUS, false);
    // judgeEcho() hands back the controller's error byte itself, so rc is enough for this test.
    // After five bus errors the caller gets I2C_BUS_ERROR, where the read gives 1.
    if (rc != I2C_BUS_ERROR) return rc;
  }
  return rc;
}

#pragma once
// The serial link to the IO controller: one command at a time, replies separated from the
// controller's unasked periodic frames by a receive thread, fault recovery, and holding the
// controller in reset through sysfs. Every function returns 0 for success.
#include <cstdint>

// Command and reply codes on the wire.
enum iocMsgNames : std::uint8_t {
  CMD_BEGIN = 128,
  RD_ID_CMD = 128,
  MEM_RDBYTE_CMD = 129,
  MEM_WRTBYTE_CMD = 130,
  MEM_RDWORD_CMD = 131,
  MEM_WRTWORD_CMD = 132,
  WRT_PWM_DUTY_CMD = 133,
  RD_PWM_DUTY_CMD = 134,
  RD_DISCRETE_IO_CMD = 135,
  WRT_DISCRETE_IO_CMD = 136,
  RD_ANALOG_VAL_CMD = 137,
  WRT_ANALOG_VAL_CMD = 138,
  SET_DET_MODE_CMD = 139,
  RESTART_CMD = 140,
  MOVE_STEP_MOT_CMD = 141,
  STOP_ADC_CMD = 142,
  STOP_IOC_CMD = 143,
  WRT_DISCRETE_PULSE = 144,
  WRT_DISCRETE_TOGGLE = 145,
  START_RUN = 146,
  READ_EXTENSION_BUS = 149,
  WRITE_EXTENSION_BUS = 150,
  WRT_SETPT_CMD = 151,
  CMD_END = 152,
  ERR_BEGIN = 160,
  BAD_CRC_ERR = 160,
  BAD_ADDR_CHAN_ERR = 161,
  BAD_CMD_ERR = 162,
  CMD_NOTALLOWED_ERR = 163,
  STEPPER_IN_MOTION_ERR = 164,
  BAD_PARAMETER_ERR = 165,
  RUN_MODE_ERR = 166,
  I2C_BUS_ERROR = 167,
  ERR_END = 168,
};

// Receives every periodic frame on the receive thread: entry (ADC slot), ADC code, detectors A-D,
// detector ranges, digital inputs.
typedef int (*iocPeriodicCallback_t)(int entry, std::uint32_t adc, std::uint32_t detA, std::uint32_t detB,
                                     std::uint32_t detC, std::uint32_t detD, std::uint16_t detRanges,
                                     std::uint16_t digIn);

// Opens the device, flushes it and starts the receive thread "IocReceiveThread". Ends the program
// with status 1 when the link cannot be set up. Returns the flush status.
unsigned long iocProtoInit(const char* devicePath, std::uint32_t baudRate, iocPeriodicCallback_t callback);
// Stops the receive thread and closes the device (tests and the closing path; the analyser never
// closes the link). Waits for the thread's current read, at most the line's read time-out.
void iocProtoShutdown();
// Between runs the receive thread may let the controller's periodic frames (one every 10 ms) gather
// on the line for up to `ms` and take them in one read instead of waking for each. A command's reply
// is still read as it comes. 0, the start, reads every frame as it comes and ends a gathering under way.
void iocPaceReceive(unsigned ms);

// Command functions. Reads: 0, 1 error reply (or, where noted, any failure), 2 wrong length,
// 3 checksum error, or a send/wait status. Writes: 0, the controller's error code 160-167, 2 for a
// reply that is not the command's own echo, or a send/wait status.
unsigned long iocIDRead(std::uint8_t mcuId, std::uint16_t* id);
unsigned long iocMemReadByte(std::uint16_t offset, std::uint8_t* value);  // 1 for every reply fault
unsigned long iocMemReadWord(std::uint16_t offset, std::uint16_t* value);
unsigned long iocMemWriteByte(std::uint16_t offset, std::uint8_t value);
unsigned long iocMemWriteWord(std::uint16_t offset, std::uint16_t value);
unsigned long iocPwmWrite(std::uint8_t id, std::uint16_t dutyPermille);
unsigned long iocPwmRead(std::uint8_t id, std::uint16_t* dutyPermille);  // 1 for every reply fault
unsigned long iocDiscreteRead(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t* value);  // likewise
unsigned long iocDiscreteWrite(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t discreteData);
unsigned long iocAnalogRead(std::uint8_t id, std::uint8_t gain, std::uint8_t polarity, std::uint32_t* value);  // likewise
unsigned long iocAnalogWrite(std::uint8_t id, std::uint32_t value);
unsigned long iocSetPoint(std::uint8_t blockId, std::uint32_t setPoint, std::uint8_t ramp);
unsigned long iocPeriodicRestart();
unsigned long iocPeriodicStop();
unsigned long iocStopIOC();
unsigned long iocStartRun();
unsigned long iocDiscretePulseWrite(std::uint8_t blockId, std::uint16_t blockMask, std::uint8_t polarity,
                                    std::uint32_t ulTime1, std::uint32_t ulTime2);
unsigned long iocDiscretePulseToggle(std::uint8_t blockId, std::uint16_t blockMask, std::uint16_t wTime1,
                                     std::uint16_t wTime2);
unsigned long iocReadExtensionBus(std::uint8_t ucDeviceAddress, std::uint16_t* value);  // 1 for every reply fault
unsigned long iocWriteExtensionBus(std::uint8_t ucDeviceAddress, std::uint16_t value);
// Sends nothing.
unsigned long iocReset();
// Writes "halt" to the controller's programming driver unless it is halted or being programmed;
// 1 when the driver's node cannot be found or opened.
unsigned long iocHoldReset();

// Lower layer.
unsigned long iocCommOpen(const char* devicePath, std::uint32_t baudRate);
unsigned long iocCommRcv(std::uint8_t* buffer, unsigned long count);
// Discards what is waiting on the line (input; bytes already written still go out).
void iocCommReset();

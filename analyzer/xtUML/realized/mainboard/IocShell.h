#pragma once
// The hardware domain's bridge to the IO-controller link: every command as an integer operation
// that keeps its status, board-memory addressing, and the periodic-data queue that paces the model.
#include "HardwareServices.h"

#include <cstdint>

// Opens the link on IocPath at 115200 baud with IocPeriodicDataReport as periodic callback.
void IOCSH_BRIDGE_ProtoInit();
// Status of the last command issued through the shell.
int IOCSH_BRIDGE_GetCmdResponse();
// Reads return 0 when the command failed.
int IOCSH_BRIDGE_IDRead(int mcuId);
void IOCSH_BRIDGE_PwmWrite(int s_id, int s_pwmPercent);
int IOCSH_BRIDGE_PwmRead(int s_id);
int IOCSH_BRIDGE_DiscreteRead(int s_blockId, int s_chanMask);
void IOCSH_BRIDGE_DiscreteWrite(int s_blockId, int s_chanMask, int s_discreteData);
int IOCSH_BRIDGE_AnalogRead(int s_gain, int s_id, int s_polarity);
void IOCSH_BRIDGE_AnalogWrite(int s_data, int s_id);
void IOCSH_BRIDGE_SetptWrite(int p_BlockId, int p_Setpt, int p_Ramp);
void IOCSH_BRIDGE_PeriodicRestart();
void IOCSH_BRIDGE_PeriodicStop();
void IOCSH_BRIDGE_ResetIOC();
void IOCSH_BRIDGE_StopIOC();
void IOCSH_BRIDGE_StartRun();
void IOCSH_BRIDGE_DiscretePulseWrite(int blockId, int blockMask, int polarity, int time1, int time2);
void IOCSH_BRIDGE_DiscretePulseToggle(int blockId, int blockMask, int time1, int time2);
// sData with its low 16 bits replaced by the value read; sData unchanged when the read failed.
int IOCSH_BRIDGE_ReadExtensionBus(int sDeviceAddress, int sData);
void IOCSH_BRIDGE_WriteExtensionBus(int sDeviceAddress, int sData);
int IOCSH_BRIDGE_MemReadByte(int s_Address, int s_Bank);
// The same, with this read's own status in *s_Status (the shell's last status may be another thread's).
int IOCSH_BRIDGE_MemReadByteStatus(int s_Address, int s_Bank, int* s_Status);
int IOCSH_BRIDGE_MemReadWord(int s_Address, int s_Bank);
int IOCSH_BRIDGE_MemWriteByte(int s_Address, int s_Bank, int s_Data);
int IOCSH_BRIDGE_MemWriteWord(int s_Address, int s_Bank, int s_Data);

// Board-memory address: (offset + (bank AND 15) * 4096) AND 65535.
std::uint16_t generateAddressFromBankOffset(int bank, int offset);

// The link's periodic callback: folds the frame into the running record and queues a copy.
int IocPeriodicDataReport(int id, std::uint32_t dataX, std::uint32_t dataA, std::uint32_t dataB, std::uint32_t dataC,
                          std::uint32_t dataD, std::uint16_t detRanges, std::uint16_t digData);
// Largest number of records found waiting; reset to 0.
unsigned GetMaxExternalEvents();
void ResetMaxExternalEvents();

#pragma once
// Module ModbusTable: its shared objects, created by the first user and released by the last, per thread.
#include "ComObject.h"

#include "Skeleton.h"

// Placeholders until their records land.
IL_SKELETON_CLASS(CModbusSettings)
IL_SKELETON_CLASS(CModbusTable)

namespace ModbusTable {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CModbusSettings> GetModbusSettings();
ComRef<CModbusTable> GetModbusTable();

}  // namespace ModbusTable

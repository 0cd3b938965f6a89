/*
 * Notes calls to three Modbus entry points and ignores their arguments.
 */
#include "Answer.h"
#include "HostProtocolServices.h"

using doubles::note;

void InstModBus() { note(__func__); }
void InstModbusStart(const std::atomic<bool>*) { note(__func__); }
void InstModbusPersistentDataWriterSet(void (*)()) { note(__func__); }

#pragma once
// The USB export: the same files as the FTP export, copied beneath the stick's mount point.
#include <cstdint>

#include "ResultsArchiveServices.h"

constexpr unsigned long kUsbNoStick = 602116;
constexpr unsigned long kUsbFolderFailed = 602117;
constexpr unsigned long kUsbCopyFailed = 602118;
constexpr const char* kUsbMountPoint = "/mnt/usbdisk/gcroot";

unsigned long GetUSBDiskState();
unsigned long GetUSBDiskResult();
// Whether file type n (1-3) takes part in the next copy.
bool CheckFileToUSB(long ulFileNumber);
// One transfer on the calling thread (the task runs it; tests call it directly).
void USBHandleTriggerAction();
// Whether a transfer is pending (the trigger).
bool USBDiskTriggerSet();
// Stops the task and forgets trigger, selection, state, result and the sequence (tests, shutdown).
void USBDiskReset();

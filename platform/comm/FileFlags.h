#pragma once
// Shared by the file device and the file-system functions.
#include <ace/os_include/os_fcntl.h>

// Mode of files the comm interface creates.
constexpr mode_t kCommIfFileMode = 0644;

// Linux open flags for the Windows runtime's open flags of commIfFileParams_t.
int commIfFileTranslateFlags(unsigned int openFlags);
// Size of an open file; false (logged) when it cannot be read.
bool commIfFileSize(ACE_HANDLE handle, unsigned long& size);

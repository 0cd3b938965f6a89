#pragma once
// The client entry points the analyser program carries: each does nothing and answers 7. The working
// ones are the client library's; the two never share a program.
unsigned long RFILEOpen(void* obj, char* pcFilename, unsigned long ulAttributes);
unsigned long RFILECopy(char* pcLocalFilename, char* pcRemoteFilename, unsigned long ulDirection);
unsigned long RFILERename(char* pcOldFile, char* pcNewFile);
unsigned long RFILEDelete(char* pcFilename);
unsigned long RFILEDirFirstEntryGet(char* pcPattern, char* pcDirEntry, void** pobj);
unsigned long RFILEDirNextEntryGet(void* obj, char* pcDirEntry);

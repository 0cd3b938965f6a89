// Do-nothing client entry points of the analyser program.
#include "RfileClientStubs.h"

// Six calls that ignore their arguments and return 7 at once; buffers and output pointers passed
// to them are left unwritten.
unsigned long RFILEOpen(void*, char*, unsigned long) { return 7; }
unsigned long RFILECopy(char*, char*, unsigned long) { return 7; }
unsigned long RFILERename(char*, char*) { return 7; }
unsigned long RFILEDelete(char*) { return 7; }
unsigned long RFILEDirFirstEntryGet(char*, char*, void**) { return 7; }
unsigned long RFILEDirNextEntryGet(void*, char*) { return 7; }

#pragma once
// Result records are kept per thread between a Free_Results and the next Alloc_Results, with a short
// code string per peak stored inside the record; these give the engine the record's own code room.
#include "IntegratorRecords.h"

#include <cstddef>

// The record's room for the code of peak `peak` when `chars` (with the terminating null) fit in it, else
// null. Room is only ever in records made by Alloc_Results.
char* ResultCodeRoom(INT_RESULTS* res, int32_t peak, std::size_t chars);
// Releases a peak's code, unless it lies in the record's own code room.
void ReleaseResultCode(const INT_RESULTS* res, char* code);

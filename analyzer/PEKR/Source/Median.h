#pragma once
#include "IntegratorRecords.h"

// The element of rank n/2 (the upper middle for even n), found in place; reorders a.
// 0 for an empty array.
double ComputeMedian(INT_FLOAT* a, int n);

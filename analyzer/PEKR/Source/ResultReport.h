#pragma once
// The integrator's own text report of a result record.
#include "IntegratorRecords.h"

#include <ostream>

std::ostream& FormatResults(INT_RESULTS& res, std::ostream& out);

#pragma once
// The archive's current values for the parameter server: the running hourly, daily and monthly
// records and the last four analysis records, item by item, and the log resets.
#include <cstdint>

// Item `item` of the running record of a stream (1..4), period (0..2) and type (0 average,
// 1 minimum, 2 maximum). Items 1..8 go to *integer, real items to *real; the other output and, on an
// error, both are left as they were.
std::uint32_t GetLastAMMData(long stream, long period, long type, long item, long* integer, double* real);
// Item `item` of history entry 0 (last analysis) .. 3.
std::uint32_t GetAnalysisHistoryDataItem(int historyNr, long item, long* integer, double* real);

namespace frx {

// Registers parameters 12001-12012 and 12015 and commands 12001-12003 with the parameter server.
void registerArchiveValueRoutes();

}  // namespace frx

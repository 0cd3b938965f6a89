#pragma once
// The report records are written by the model thread; a thread that reads them (the data-stream
// write task when it writes the report file) takes this copy instead of reading them in place.
#include "ResultsArchiveServices.h"

struct ReportRecordsCopy {
  common_t anal;
  em_t em;
  peak_s component[kReportPeaks];
};

// Copies anal, em and Component under the data lock. The caller must not hold the data lock.
void copyReportRecords(ReportRecordsCopy& out);
// The same for a caller that already holds the data lock.
void copyReportRecordsHeld(ReportRecordsCopy& out);

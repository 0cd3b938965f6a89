#pragma once
// The spreadsheet run file "inst1.txt" in the export folder: one run for the outside workbook (a
// header block with the environment and energy-meter side texts, the peak table in the integration
// or the application layout, group totals), then the parameter-store records that announce it,
// the trigger at address 500 last, once the file is complete.
#include "DateTimeClock.h"
#include "ExportCells.h"

#include <cstdint>
#include <functional>
#include <string>

class IInstrument;
class IParamStore;

namespace workbench::dataio {

class QuillsheetRunFile {
 public:
  using StyleSource = std::function<vocabulary::NumberStyle()>;
  struct Program {
    std::string applicationName;   // line 4, "WorkStation:"
    std::int32_t versionMajor = 1;  // record 503
  };

  QuillsheetRunFile(IInstrument& instrument, ::IParamStore& paramStore, const workbench::DateTimeClock& clock,
                    StyleSource style, Program program);

  // Export.ExportRunToQuillsheet. A missing export folder writes and stores nothing. A failure
  // (RuntimeError) goes to the caller; the old file then stays whole and no record is stored.
  void ExportRunToQuillsheet();
  // The side texts of the header block: environment rows 0-6, energy-meter rows 9-12; others "".
  std::string GetEnvironmentSection(int row) const;
  std::string GetEnergyMeterSection(int row) const;
  // Peaks detected on channels 1-4, installed or not.
  std::int32_t GetIntegratedPeakCount() const;

  // The file's text (UTF-8) as ExportRunToQuillsheet writes it.
  std::string RunFileText() const;

 private:
  void storeRecords();

  IInstrument& instrument_;
  ::IParamStore& paramStore_;
  const workbench::DateTimeClock& clock_;
  StyleSource style_;
  Program program_;
};

}  // namespace workbench::dataio

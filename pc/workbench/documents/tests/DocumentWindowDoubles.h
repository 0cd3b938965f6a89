#pragma once
// Recording doubles of the windows the document commands open: the channel dialog of the text imports
// and exports, the batch export window and the reprocess list. Each records its calls as
// "<form>.<member> <arguments>" in a shared log.
#include "DocumentDoubles.h"
#include "DocumentPorts.h"
#include "FormRecords.h"

#include <cstdint>
#include <string>

namespace workbench {

// Answers as if OK was pressed on the dialog's presets (channel 1, factor 1) unless scripted otherwise.
class RecordingNimbraTextFile : public NimbraTextFilePort {
 public:
  explicit RecordingNimbraTextFile(CallLog log) : log_(std::move(log)) {}
  std::int32_t channel = 1;
  std::int32_t factor = 1;

  void SetImportExportText(bool bImport) override;
  void ShowModal() override;
  std::int32_t ChannelSelected() const override;
  std::int32_t MultiplyFactor() const override;
  void Unload() override;

 private:
  void note(const std::string& call) const;
  CallLog log_;
};

class RecordingBatchExport : public BatchExportPort {
 public:
  explicit RecordingBatchExport(CallLog log) : log_(std::move(log)) {}
  void ShowModeless() override;
  void SetNormalState() override;

 private:
  CallLog log_;
};

// Its SetLUI clears the list's modified flag, as the window's does.
class RecordingReprocessList : public ReprocessList {
 public:
  RecordingReprocessList(CAppStatusGUI& gui, CallLog log) : gui_(gui), log_(std::move(log)) {}
  void SetLUI() override;
  void SaveReprocessList(const std::string& file) override;

 private:
  CAppStatusGUI& gui_;
  CallLog log_;
};

}  // namespace workbench

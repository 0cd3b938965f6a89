#pragma once
// The sequence window's services over InstrumentLink's root object and the workbench's window flags.
#include "FormRecords.h"
#include "SequenceServices.h"

#include <functional>

class IInstrument;

namespace workbench::automation {

// The root's three automation tables.
SequenceTables SequenceTablesOf(const IInstrument& root);

class LinkSequenceServices : public SequenceServices {
 public:
  // `helpTopic` also gives the main window the topic; may be empty.
  LinkSequenceServices(const IInstrument& root, CAppStatusGUI& gui, std::function<void(std::int32_t)> helpTopic = {})
      : root_(root), gui_(gui), helpTopic_(std::move(helpTopic)) {}

  bool AddressableSelector() const override;
  std::int16_t SamplerMaxStreams() const override;
  bool MultiSolutions() const override;
  bool GostFirmware() const override;
  bool IgnoreCycleTimeSupported() const override;
  bool MethodUsesGost() const override;
  bool Running() const override;
  void UploadSlotNames() override;
  std::string SlotName(std::int16_t slot) const override;
  std::string RFCalcTypeName(std::int32_t type) const override;
  void SetModified() override { gui_.Modified().Sequence(true); }
  void SetShown(bool open) override { gui_.Show().Sequence(open); }
  void SetHelpTopic(std::int32_t topic) override;

 private:
  const IInstrument& root_;
  CAppStatusGUI& gui_;
  std::function<void(std::int32_t)> helpTopic_;
};

}  // namespace workbench::automation

// The upload and download's port over a real InstrumentLink root, member by member: each member
// carries a value of its own, so a port that reads or writes its neighbour's member fails.
#include "LinkTransfer.h"

#include "DistinctBindings.h"

#include "AnyApp.h"
#include "AnyAppStatus.h"
#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "ConfigRecords.h"
#include "DocumentPaths.h"
#include "KeldaData.h"

#include <gtest/gtest.h>

namespace {

using frametest::Binding;

// One table covers both directions of the port. Most rows store into the root's records and read
// through the port; the last three store through the port's setters and read the records where the
// values must arrive. The C6 split comes back as one result with a flag and four values, so its
// rows each pick out one part.
TEST(LinkTransfer, ReadsAndWritesEveryMemberOfItsOwn) {
  const std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  const auto t = std::make_shared<workbench::control::LinkTransferInstrument>(*root);
  const auto app = root->DAppStatus();
  const auto config = root->DConfig();
  const auto autom = root->DAutomStatus();
  const auto any = root->DAnyAppStatus();
  const auto appl = root->DAppl();
  const auto paths = root->IKeldaData()->DKeldaDFilePaths();
  const auto files = root->IKeldaData()->DKeldaDFiles();
  auto text = [](const std::string& name, std::function<void(const std::string&)> store,
                 std::function<std::string()> read) {
    // std::stod stops at the first character that is not part of the number, so a path returned as
    // "12/" still reads as 12. These rows check which member is used, not the exact text.
    return Binding{name, Binding::kNumber, [store](double v) { store(std::to_string(static_cast<int>(v))); },
                   [read] { return std::stod(read()); }};
  };
  // Indexes 0 to 3 of the split's values must follow C6, C7, C8, C9 in that order. The slot row
  // narrows its number to eight bits, so only 0 to 255 comes back unchanged.
  std::vector<Binding> rows = {
      BIND_NUMBER(app, RunMode, t->AppRunMode()),
      BIND_FLAG(app, EmuMode, t->EmuMode()),
      BIND_NUMBER(config, AutoSamplerIndex, t->AutoSamplerIndex()),
      BIND_NUMBER(config, SamplerMaxStreams, t->SamplerMaxStreams()),
      BIND_NUMBER(autom, RunMode, t->AutomationRunMode()),
      BIND_NUMBER(autom, ServiceModeLock, t->ServiceModeLock()),
      BIND_FLAG(appl, C6PlusSplit, t->ApplicationC6Split().split),
      BIND_NUMBER(appl, C6Value, t->ApplicationC6Split().values[0]),
      BIND_NUMBER(appl, C7Value, t->ApplicationC6Split().values[1]),
      BIND_NUMBER(appl, C8Value, t->ApplicationC6Split().values[2]),
      BIND_NUMBER(appl, C9Value, t->ApplicationC6Split().values[3]),
      text("DataPath", [paths](const std::string& v) { paths->DataPath(v); }, [t] { return t->DataPath(); }),
      // What the port hands to InstrumentLink.
      {"SetSlot", Binding::kNumber, [t](double v) { t->SetSlot(static_cast<std::uint8_t>(v)); },
       [any] { return static_cast<double>(any->SlotNum()); }},
      text("SetSlotName", [t](const std::string& v) { t->SetSlotName(v); }, [any] { return any->SlotName(); }),
      text("SetDataFile", [t](const std::string& v) { t->SetDataFile(v); }, [files] { return files->Data(); }),
  };
  // The rows go in together because reading a neighbour's member shows only while that neighbour
  // holds a different value.
  frametest::ExpectDistinctBindings(rows);
}

}  // namespace

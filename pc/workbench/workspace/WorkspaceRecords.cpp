/*
 * Keeps the records of a workspace and moves them as one fixed-size image to and from a numbered
 * file. Nothing here marks where one record ends and the next begins, so writing and reading
 * depend on the same order. Change tracking is left to the records: IsDataChanged combines their
 * answers, and NotifyChanges turns them into events before passing the call on. The member table
 * describes the class by name.
 */
#include "WorkspaceRecords.h"

#include "FileNumbers.h"
#include "RuntimeError.h"

// The size is the sum of ten CFormProperties records and one CForms record. If either record
// changed size, files already written would no longer fit, so the build stops instead.
static_assert(CWorkspace::kImageSize == 1025, "workspace image");

// Channel 1 is index 0 and channel 4 is index 3. The pointer leads into this object, so changes
// through it alter the workspace itself, and it must not outlive it.
CFormProperties* CWorkspace::InstChanChrom(std::int32_t lChannel) {
  return lChannel >= 1 && lChannel <= 4 ? &instChanChrom_[static_cast<std::size_t>(lChannel - 1)] : nullptr;
}

const CFormProperties* CWorkspace::InstChanChrom(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= 4 ? &instChanChrom_[static_cast<std::size_t>(lChannel - 1)] : nullptr;
}

bool CWorkspace::IsDataChanged(bool InclusiveSubParts) const {
  // The workspace has no data of its own outside its records, so without them there is nothing
  // that could have changed.
  if (!InclusiveSubParts) return false;
  bool changed = show_.IsDataChanged() || mainScreen_.IsDataChanged() || instMethod_.IsDataChanged() ||
                 instStatus_.IsDataChanged() || integrationReport_.IsDataChanged() ||
                 anyAppReport_.IsDataChanged() || sequence_.IsDataChanged();
  for (const CFormProperties& c : instChanChrom_) changed = changed || c.IsDataChanged();
  return changed;
}

void CWorkspace::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0 || !InclusiveSubParts) return;
  // The channel records lead the image although the array is declared after other members; the
  // file order does not follow the declarations.
  for (const CFormProperties& c : instChanChrom_) c.DataPut(nFile);
  show_.DataPut(nFile);
  mainScreen_.DataPut(nFile);
  instMethod_.DataPut(nFile);
  instStatus_.DataPut(nFile);
  integrationReport_.DataPut(nFile);
  anyAppReport_.DataPut(nFile);
  sequence_.DataPut(nFile);
}

void CWorkspace::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0 || !InclusiveSubParts) return;
  // All eleven records are there before any of them changes.
  if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(kImageSize))
    throw RuntimeError(RuntimeError::InputPastEndOfFile,
                       std::to_string(FileNumbers::Remaining(nFile)) + " of " + std::to_string(kImageSize) +
                           " bytes of the workspace");
  // Must match DataPut record for record. Swapping two placements here would raise no error, since
  // they have the same type and size, but would give one window the position of another.
  for (CFormProperties& c : instChanChrom_) c.DataGet(nFile);
  show_.DataGet(nFile);
  mainScreen_.DataGet(nFile);
  instMethod_.DataGet(nFile);
  instStatus_.DataGet(nFile);
  integrationReport_.DataGet(nFile);
  anyAppReport_.DataGet(nFile);
  sequence_.DataGet(nFile);
}

void CWorkspace::NotifyChanges() {
  // The flag is tested before the record's own NotifyChanges runs, so the event reflects the state
  // the record had on entry. That call is made for unchanged records too.
  auto step = [this](auto& record, const char* name, void (WorkspaceEvents::*event)()) {
    if (record.IsDataChanged()) events_.raise(name, [event](WorkspaceEvents& s) { (s.*event)(); });
    record.NotifyChanges();
  };
  step(show_, "DataChangedShow", &WorkspaceEvents::DataChangedShow);
  step(mainScreen_, "DataChangedMainScreen", &WorkspaceEvents::DataChangedMainScreen);
  step(instMethod_, "DataChangedInstMethod", &WorkspaceEvents::DataChangedInstMethod);
  step(instStatus_, "DataChangedInstStatus", &WorkspaceEvents::DataChangedInstStatus);
  step(integrationReport_, "DataChangedIntegrationReport", &WorkspaceEvents::DataChangedIntegrationReport);
  step(anyAppReport_, "DataChangedAnyAppReport", &WorkspaceEvents::DataChangedAnyAppReport);
  step(sequence_, "DataChangedSequence", &WorkspaceEvents::DataChangedSequence);
  // Channels need their own loop because their event carries the channel number, which the
  // argument-free event pointer taken by step cannot pass.
  for (std::int32_t channel = 1; channel <= 4; ++channel) {
    CFormProperties& record = instChanChrom_[static_cast<std::size_t>(channel - 1)];
    if (record.IsDataChanged())
      events_.raise("DataChangedInstChanChrom",
                    [channel](WorkspaceEvents& s) { s.DataChangedInstChanChrom(channel); });
    record.NotifyChanges();
  }
}

const MemberTable& CWorkspace::memberTable() const {
  // Built on the first call and then shared by all workspaces, so the reference stays valid after
  // the call. The records are entered as get-only: a caller can change a record but not put
  // another in its place.
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    MemberTable t("CWorkspace");
    t.property("Show", "CForms", Access::GetOnly);
    for (const char* name : {"MainScreen", "InstMethod", "InstStatus"}) t.property(name, "CFormProperties", Access::GetOnly);
    t.property("InstChanChrom", "CFormProperties", Access::GetOnly, {{"lChannel", "Long"}});
    for (const char* name : {"IntegrationReport", "AnyAppReport", "Sequence"})
      t.property(name, "CFormProperties", Access::GetOnly);
    t.method("IsDataChanged", "Boolean", {{"InclusiveSubParts", "Boolean"}});
    t.method("DataPut", "", {{"nFile", "Integer"}, {"InclusiveSubParts", "Boolean"}});
    t.method("DataGet", "", {{"nFile", "Integer"}, {"InclusiveSubParts", "Boolean"}});
    t.event("DataChangedShow").event("DataChangedMainScreen").event("DataChangedInstMethod");
    t.event("DataChangedInstStatus").event("DataChangedInstChanChrom", {{"lChannel", "Long"}});
    t.event("DataChangedIntegrationReport").event("DataChangedAnyAppReport").event("DataChangedSequence");
    return t;
  }();
  return table;
}

/*
 * Keeps a method's timed integration events as nested fixed-size records: the method's record, its
 * channels, and a fixed set of event slots in each channel. Reading and writing visit a parent's
 * record first and then its children in index order, which fixes the file layout. Slots are
 * created once and reused, so clearing resets fields and removes no object. Unlike the calibration
 * records, these have a single form, so the full length is known before anything is read.
 */
#include "IntegrationEvents.h"
#include "MemberArguments.h"

#include "RuntimeError.h"

#include <algorithm>

// ---- CMethIntEventRecord

const MemberTable& CMethIntEventRecord::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CMethIntEventRecord");
    t.property("Enabled", "Boolean").property("EventID", "Integer");
    t.property("StartTime", "Single").property("Value", "Single");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.method("Copy", "", {{"Source", "_CMethIntEventRecord"}}).method("ClearIntegrationEvent");
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// Returns a copy of the record's bytes, so later changes to the event do not reach the caller's
// vector.
std::vector<std::uint8_t> CMethIntEventRecord::GetDataBytes() const {
  return std::vector<std::uint8_t>(record_.data(), record_.data() + record_.size());
}

void CMethIntEventRecord::Copy(const ComRef<const CMethIntEventRecord>& Source) {
  if (!Source) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "Copy without a source event");
  // Copying an event onto itself would change nothing, so it stops before making the temporary
  // copy.
  if (Source.get() == this) return;
  const auto bytes = Source->GetDataBytes();
  // Overwrites all fields at once. Both sides are the same class with the same record size, so the
  // bytes fit exactly.
  std::copy(bytes.begin(), bytes.end(), record_.data());
}

// Resets the two fields that make the slot an event: 0 is not the EventID of any kind. StartTime
// and Value keep their old numbers, so code that reuses the slot must set them.
void CMethIntEventRecord::ClearIntegrationEvent() {
  Enabled(false);
  EventID(0);
}

// ---- CChannelMethIntEvents

CChannelMethIntEvents::CChannelMethIntEvents() : DataClass(kRecordSize) {
  // Fills every slot up front, so the loops below need no null check.
  for (auto& e : events_) e = createObject<CMethIntEventRecord>();
}

const MemberTable& CChannelMethIntEvents::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CChannelMethIntEvents");
    t.property("ChannelNumber", "EChannel", Access::GetOnly).property("TotalEvents", "Integer");
    for (const char* name : {"NoiseReduction", "RelativeThreshold", "ComputeBaseline"}) t.property(name, "Long");
    for (const char* name : {"SpikeReduction", "DeltaTime", "DelayTime"}) t.property(name, "Double");
    t.property("Events", "CMethIntEventRecord", Access::GetOnly, {{"lIndex", "Long"}});
    recordMethodsWithSubParts(t);
    t.method("ClearAllIntegrationEvents").method("ClearIntegrationEvents", "", {{"FromStartIndex", "Long"}});
    t.event("DataChanged").event("DataChangedEvent", {{"EventID", "Long"}});
    return t;
  }();
  return table;
}

// Counts from 1, so Events(1) is events_[0]; an index outside 1 to kEvents gives a null reference.
ComRef<CMethIntEventRecord> CChannelMethIntEvents::Events(std::int32_t lIndex) const {
  return lIndex >= 1 && lIndex <= kEvents ? events_[lIndex - 1] : nullptr;
}

// Stops at the first change found. With InclusiveSubParts false, a change in an event alone is not
// reported.
bool CChannelMethIntEvents::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& e : events_)
    if (e->IsDataChanged()) return true;
  return false;
}

void CChannelMethIntEvents::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& e : events_) e->DataPut(nFile);
}

void CChannelMethIntEvents::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // Checks the length of everything about to be read before the first byte is taken, so a file
  // that is too short leaves the record and its events unchanged.
  RequireRemaining(nFile, InclusiveSubParts ? kBlockSize : kRecordSize);
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& e : events_) e->DataGet(nFile);
}

// Sets the count to 0 along with the slots. ClearIntegrationEvents alone leaves TotalEvents as it
// is, so a caller that clears just the tail has to adjust the count itself.
void CChannelMethIntEvents::ClearAllIntegrationEvents() {
  TotalEvents(0);
  ClearIntegrationEvents(0);
}

void CChannelMethIntEvents::ClearIntegrationEvents(std::int32_t FromStartIndex) {
  if (FromStartIndex < 0) return;
  // FromStartIndex is a position counted from 0, so 3 keeps Events(1) to Events(3) and clears the
  // rest; kEvents or more clears nothing.
  for (std::int32_t n = FromStartIndex; n < kEvents; ++n) events_[n]->ClearIntegrationEvent();
}

// ---- CMethodIntegrationEvents

CMethodIntegrationEvents::CMethodIntegrationEvents() : DataClass(kRecordSize) {
  for (int n = 0; n < kChannels; ++n) {
    channels_[n] = createObject<CChannelMethIntEvents>();
    // Gives position n the channel number n + 1, in step with the index that Channel() takes.
    channels_[n]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
}

const MemberTable& CMethodIntegrationEvents::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CMethodIntegrationEvents");
    t.property("PEKROnOff", "Boolean").property("AnyAppDisabled", "Boolean").property("AnyAppTestConc", "Boolean");
    t.property("Channel", "CChannelMethIntEvents", Access::GetOnly, {{"lChannel", "EChannel"}});
    recordMethodsWithSubParts(t);
    t.method("ClearAllIntegrationEvents");
    t.event("DataChanged").event("DataChangedChannel", {{"lChannel", "EChannel"}});
    return t;
  }();
  return table;
}

ComRef<CChannelMethIntEvents> CMethodIntegrationEvents::Channel(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= kChannels ? channels_[lChannel - 1] : nullptr;
}

bool CMethodIntegrationEvents::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& c : channels_)
    if (c->IsDataChanged(true)) return true;
  return false;
}

void CMethodIntegrationEvents::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& c : channels_) c->DataPut(nFile, true);
}

void CMethodIntegrationEvents::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  // Covers all channels and their events in one check, so a short file is refused before any
  // channel is overwritten. Each channel then checks its own part again.
  RequireRemaining(nFile, InclusiveSubParts ? kBlockSize : kRecordSize);
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& c : channels_) c->DataGet(nFile, true);
}

// Clears the events and counts of the channels; the method's own record, with PEKROnOff and the
// other flags, is left alone.
void CMethodIntegrationEvents::ClearAllIntegrationEvents() {
  for (const auto& c : channels_) c->ClearAllIntegrationEvents();
}

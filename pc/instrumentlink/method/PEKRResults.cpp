/*
 * Builds and serialises the tree of run results: a run record, its channels and their peaks.
 * Writing and reading walk the tree in the same fixed order, parent record first and then its
 * children by index, with no counts or markers in between, so both directions must stay in step.
 * The sub-part flag decides whether a call stops at the object's own record or goes down to the
 * peaks. The sub-objects are created once in the constructors and then only refilled, so
 * references handed out earlier see newly read data.
 */
#include "PEKRResults.h"
#include "MemberArguments.h"

// ---- CPEKRPeakResult

const MemberTable& CPEKRPeakResult::memberTable() const {
  // Built on the first call and then shared by all peak objects, since it describes the class and
  // not an instance.
  static const MemberTable table = [] {
    MemberTable t("CPEKRPeakResult");
    t.property("PeakID", "Integer").property("PeakIdentified", "Boolean").property("PkTableIndex", "Integer");
    t.property("PeakName", "String");
    for (const char* name : {"Area", "Height", "Ret", "ESTD", "Width", "PeakRRT"}) t.property(name, "Double");
    t.property("SeparationCode", "Integer").property("Verification", "Integer");
    for (const char* name : {"PeakStartTime", "PeakEndTime", "Assymetry", "NewRF"}) t.property(name, "Double");
    t.property("InitialRFAlarm", "Boolean").property("CurrentRFAlarm", "Boolean");
    for (const char* name : {"RetWindowLeft", "RetWindowRight", "RetWindowShift", "BaselineStartTime",
                             "BaselineEndTime", "BaselineStartValue", "BaselineEndValue"})
      t.property(name, "Double");
    for (const char* name : {"BaselineType", "BaselineIndex", "BaselineMotherIndex"}) t.property(name, "Integer");
    t.property("UsedRF", "Double").property("RwAlarm", "Boolean").property("RwFactor", "Double");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CChannelPEKRResults

CChannelPEKRResults::CChannelPEKRResults() : DataClass(kRecordSize) {
  // Fills every slot, because the loops below call through the references without a null check.
  for (auto& p : peaks_) p = createObject<CPEKRPeakResult>();
}

const MemberTable& CChannelPEKRResults::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CChannelPEKRResults");
    t.property("ChannelNumber", "EChannel", Access::GetOnly);
    for (const char* name : {"PeaksDetected", "IdentifiedPeaksDetected", "UnidentifiedPeaksDetected",
                             "BaselinesDetected"})
      t.property(name, "Integer");
    t.property("Peak", "CPEKRPeakResult", Access::GetOnly, {{"lIndex", "Long"}});
    recordMethodsWithSubParts(t);
    t.event("DataChanged").event("DataChangedPeakResults", {{"lPeakID", "Long"}});
    return t;
  }();
  return table;
}

// Index 1 gives slot 0 and index 100 slot 99; 0 and 101 give null, which the caller must test for.
// The range is checked before the cast, so a negative index never becomes a huge unsigned one.
ComRef<CPEKRPeakResult> CChannelPEKRResults::Peak(std::int32_t lIndex) const {
  return lIndex >= 1 && lIndex <= kPeaks ? peaks_[static_cast<std::size_t>(lIndex - 1)] : nullptr;
}

// Stops at the first difference found; without sub-parts a changed peak goes unreported.
bool CChannelPEKRResults::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& p : peaks_)
    if (p->IsDataChanged()) return true;
  return false;
}

// All 100 peaks are written whatever PeaksDetected says, which keeps the block at 38 + 100 * 198 =
// 19838 bytes.
void CChannelPEKRResults::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& p : peaks_) p->DataPut(nFile);
}

// Replaces the records one by one, so a read that fails part way leaves the earlier ones already
// overwritten.
void CChannelPEKRResults::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& p : peaks_) p->DataGet(nFile);
}

// ---- CPEKRResults

CPEKRResults::CPEKRResults() : DataClass(kRecordSize) {
  for (int n = 0; n < kChannels; ++n) {
    channels_[static_cast<std::size_t>(n)] = createObject<CChannelPEKRResults>();
    // Slot 0 becomes channel 1, matching Channel(). The number lives outside the record, so
    // reading a file does not alter it.
    channels_[static_cast<std::size_t>(n)]->SetChannelNumber(static_cast<EChannel>(n + 1));
  }
}

const MemberTable& CPEKRResults::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CPEKRResults");
    t.property("CntPks", "Integer").property("CalibAlarm", "Integer").property("RunType", "Integer");
    t.property("Channel", "CChannelPEKRResults", Access::GetOnly, {{"lChannel", "EChannel"}});
    recordMethodsWithSubParts(t);
    t.method("ExportSampleResultsReport", "", {{"strFile", "String"}});
    t.method("OpenSampleResultsReport", "Long", {{"strFile", "String"}});
    t.event("DataChanged").event("DataChangedChannel", {{"lChannel", "EChannel"}});
    return t;
  }();
  return table;
}

ComRef<CChannelPEKRResults> CPEKRResults::Channel(std::int32_t lChannel) const {
  return lChannel >= 1 && lChannel <= kChannels ? channels_[static_cast<std::size_t>(lChannel - 1)] : nullptr;
}

bool CPEKRResults::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged()) return true;
  if (!InclusiveSubParts) return false;
  for (const auto& c : channels_)
    if (c->IsDataChanged(true)) return true;
  return false;
}

// Channel 2 starts 18 + 19838 = 19856 bytes into the block; a change to any record size moves
// everything after it.
void CPEKRResults::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0) return;
  PutRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& c : channels_) c->DataPut(nFile, InclusiveSubParts);
}

// The size is not checked up front here, which is why OpenSampleResultsReportImage reads into
// scratch objects first.
void CPEKRResults::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  if (!InclusiveSubParts) return;
  for (const auto& c : channels_) c->DataGet(nFile, InclusiveSubParts);
}

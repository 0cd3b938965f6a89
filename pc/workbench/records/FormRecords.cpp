/*
 * Translates window kinds into form names and channel numbers into flags, describes the record
 * classes by member name, and runs saving, loading and change notification for the live registry.
 * One range check guards both the chromatogram flags and the channel windows, so a bad channel
 * number reaches neither the record nor the array. The registry handles its two flag records in a
 * fixed order, show_ before modified_, and a file has to be read in the order it was written. The
 * channel windows are neither saved nor counted as a change.
 */
#include "FormRecords.h"

namespace {

// Indexed by FormKind, so the order must follow the enumeration; the four channel kinds share one
// form name. A surplus name fails to compile, but a missing one would leave a null pointer at the
// end for FormName to return.
const char* const kFormNames[kFormKindCount] = {
    "frmInstrumentStatus", "frmMethod", "frmChannelData", "frmChannelData", "frmChannelData", "frmChannelData",
    "frmPEKRReport", "frmSequence", "frmIntegEvents", "frmMetPkTable", "frmAppDefault", "frmAppEM", "frmAppIO",
    "frmAppVerf", "frmAppAlarm", "frmAppLUI", "frmModbusTable", "frmMetAdvanced", "frmMetCalCurve", "frmFTP",
    "frmDateTime", "frmSiteInfo", "frmReprocess", "frmAnyAppReport", "frmAppTimedRelays", "frmAppAnIn",
    "frmAppDigIn", "frmMetProperties", "frmUpdateCalLevel", "frmDiagReport", "dlgChromHeader", "dlgShowError",
    "dlgIOService", "dlgIOTest", "frmStreamReport", "frmUSB"};

bool validChannel(std::int32_t lChannel) { return lChannel >= 1 && lChannel <= 4; }

// Relies on the four channel kinds being consecutive: channel 3 gives 2 + 3 - 1 = 4,
// InstChanChrom3. The caller must check the range first, because channel 5 would give 6,
// IntegrationReport.
FormKind chromKind(std::int32_t lChannel) {
  return static_cast<FormKind>(static_cast<int>(FormKind::InstChanChrom1) + lChannel - 1);
}

}  // namespace

const char* FormName(FormKind kind) {
  const int k = static_cast<int>(kind);
  return k >= 0 && k < kFormKindCount ? kFormNames[k] : "";
}

const MemberTable& CFormProperties::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CFormProperties");
    for (const char* name : {"WindowState", "Top", "Left", "Height", "Width"}) t.property(name, "Long");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {{"nFile", "Integer"}});
    t.method("DataGet", "", {{"nFile", "Integer"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// The && stops before Get for a bad channel, so no neighbouring flag is read in its place.
bool CForms::InstChanChrom(std::int32_t lChannel) const { return validChannel(lChannel) && Get(chromKind(lChannel)); }

void CForms::InstChanChrom(std::int32_t lChannel, bool value) {
  if (validChannel(lChannel)) Set(chromKind(lChannel), value);
}

const MemberTable& CForms::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CForms");
    t.property("InstStatus", "Boolean").property("InstMethod", "Boolean");
    t.property("InstChanChrom", "Boolean", MemberTable::Access::GetLet, {{"lChannel", "Long"}});
    // The names do not follow the record's layout: AutoUSB stands after AutoFTP here, though its
    // flag is the last one, at offset 2 * 35 = 70.
    for (const char* name :
         {"IntegrationReport", "Sequence", "IntEvents", "PkTable", "AppNorm", "EMMet", "AppIO", "AppVerf", "AppAlarm",
          "AppLUI", "ModbusTable", "MetAdvanced", "CalibTable", "AutoFTP", "AutoUSB", "DateTime", "SiteInfo",
          "Reprocess", "AnyAppReport", "TimedRelays", "AppAnIn", "AppDigIn", "MetProperties", "UpdateCalLevel",
          "DiagReport", "ChromHeader", "ErrorDialog", "IOService", "IOTest", "StreamReport"})
      t.property(name, "Boolean");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {{"nFile", "Integer"}});
    t.method("DataGet", "", {{"nFile", "Integer"}});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

std::shared_ptr<ChannelEditor> CAppStatusGUI::ChannelData(std::int32_t lChannel) const {
  return validChannel(lChannel) ? channelData_[static_cast<std::size_t>(lChannel - 1)] : nullptr;
}

// Assigning drops the registry's share in the window held before, and a null pointer empties the
// slot.
void CAppStatusGUI::ChannelData(std::int32_t lChannel, std::shared_ptr<ChannelEditor> window) {
  if (validChannel(lChannel)) channelData_[static_cast<std::size_t>(lChannel - 1)] = std::move(window);
}

// The registry has no record of its own, so without the sub-parts there is nothing that could have
// changed.
bool CAppStatusGUI::IsDataChanged(bool InclusiveSubParts) const {
  return InclusiveSubParts && (show_.IsDataChanged() || modified_.IsDataChanged());
}

void CAppStatusGUI::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0 || !InclusiveSubParts) return;
  show_.DataPut(nFile);
  modified_.DataPut(nFile);
}

void CAppStatusGUI::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0 || !InclusiveSubParts) return;
  show_.DataGet(nFile);
  modified_.DataGet(nFile);
}

// Each registry event goes out before the matching record's own notification. Since modified_ is
// tested only after show_ is done, a change a handler makes to it meanwhile is still announced in
// this call.
void CAppStatusGUI::NotifyChanges() {
  if (show_.IsDataChanged()) events_.raise("DataChangedShow", [](AppStatusGUIEvents& s) { s.DataChangedShow(); });
  show_.NotifyChanges();
  if (modified_.IsDataChanged())
    events_.raise("DataChangedModified", [](AppStatusGUIEvents& s) { s.DataChangedModified(); });
  modified_.NotifyChanges();
}

const MemberTable& CAppStatusGUI::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAppStatusGUI");
    t.property("Show", "CForms", MemberTable::Access::GetOnly).property("Modified", "CForms", MemberTable::Access::GetOnly);
    t.property("ChannelData", "Object", MemberTable::Access::GetSet, {{"lChannel", "Long"}});
    t.method("IsDataChanged", "Boolean", {{"InclusiveSubParts", "Boolean"}});
    t.method("DataPut", "", {{"nFile", "Integer"}, {"InclusiveSubParts", "Boolean"}});
    t.method("DataGet", "", {{"nFile", "Integer"}, {"InclusiveSubParts", "Boolean"}});
    t.event("DataChangedShow").event("DataChangedModified");
    return t;
  }();
  return table;
}

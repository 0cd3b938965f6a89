// Loading and storing the normalisation method in the parameter database. Row i of the table items
// holds the component with CompIndex i + 1; everything lives in the instrument-wide record (channel 0).
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "PdbshBridge.h"

namespace {

constexpr i_t kSystem = 0;

// Position counts from 0, and the sum works only while the name-character indices follow each
// other without a gap: position 0 gives the CHAR1 index and position 3 the index three above it.
// loadRow and storeRow both go through here, so a name is read back from the columns it was
// written to.
SYS_PDB_INDEX_t nameChar(int position) {
  return static_cast<SYS_PDB_INDEX_t>(SYS_PDB_INDEX_APP_MET_PEAKNAME_CHAR1_e + position);
}

// Fills the stored fields of a component that already exists. CompIndex and the link to the method
// are not in the table; ANYAPP_NRM_MET_op_WriteNormTotalComponents sets them before the rows are
// loaded.
void loadRow(ANYAPP_NORMCOMPMET& c, i_t row) {
  c.ChannelID = PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_MET_CHANNEL_e, row);
  c.PEKRPkTableNr = PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_MET_INDEX_PEKR_PKTABLE_e, row);
  for (int k = 0; k < ANYAPP_NAME_LENGTH; ++k) c.PkChar[k] = PDBSH_ReadTableByte(kSystem, nameChar(k), row);
  c.BridgeCompNo = PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_MET_BRIDGECOMP_NR_e, row);
  c.IgnoreComp = PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_MET_IGNORE_COMP_e, row);
  c.UseEstimateConc = PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_MET_USE_ESTIMATE_CONC_e, row);
  c.EstimatedConc = PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_MET_ESTIMATED_CONC_e, row);
  c.TestConcentration = PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_MET_TEST_CONC_e, row);
  c.ConcRefPeakNr = PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_EQUAL_OTHER_PEAK_e, row);
  c.RefPeakConcPerc = PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_EQUAL_OTHER_CONC_PERC_e, row);
  c.GroupNr = PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_GROUP_NUMBER_e, row);
  c.ExcludeFromC6Summation = PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_EXCLUDE_PEAK_FROM_C6_SUMMATION_e, row);
}

// Mirror of loadRow: a new field needs a line in both, or it is lost between a store and the next
// load. The argument order differs by type: the byte writer takes the value last, the real writer
// takes it before the row, the boolean writer takes it first. A swapped row and real value can
// still compile, because numbers convert silently.
void storeRow(const ANYAPP_NORMCOMPMET& c, i_t row) {
  PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_MET_CHANNEL_e, row, c.ChannelID);
  PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_MET_INDEX_PEKR_PKTABLE_e, row, c.PEKRPkTableNr);
  for (int k = 0; k < ANYAPP_NAME_LENGTH; ++k) PDBSH_WriteTableByte(kSystem, nameChar(k), row, c.PkChar[k]);
  PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_MET_BRIDGECOMP_NR_e, row, c.BridgeCompNo);
  PDBSH_WriteTableBoolean(c.IgnoreComp, kSystem, SYS_PDB_INDEX_APP_MET_IGNORE_COMP_e, row);
  PDBSH_WriteTableBoolean(c.UseEstimateConc, kSystem, SYS_PDB_INDEX_APP_MET_USE_ESTIMATE_CONC_e, row);
  PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_MET_ESTIMATED_CONC_e, c.EstimatedConc, row);
  PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_MET_TEST_CONC_e, c.TestConcentration, row);
  PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_EQUAL_OTHER_PEAK_e, row, c.ConcRefPeakNr);
  PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_EQUAL_OTHER_CONC_PERC_e, c.RefPeakConcPerc, row);
  PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_GROUP_NUMBER_e, row, c.GroupNr);
  PDBSH_WriteTableBoolean(c.ExcludeFromC6Summation, kSystem, SYS_PDB_INDEX_APP_EXCLUDE_PEAK_FROM_C6_SUMMATION_e, row);
}

}  // namespace

// Refreshes the existing method instance in place. The method-wide settings come first, then the
// count, then one table row per component; without a method instance the database is not read at
// all.
void ANYAPP_NRM_MET_op_LoadPersistentData() {
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  if (met == nullptr) return;
  met->UseBridgeComp = PDBSH_ReadBoolean(kSystem, SYS_PDB_INDEX_APP_USE_BRIDGE_COMP_e);
  met->ChannelNrC6 = PDBSH_ReadUc(kSystem, SYS_PDB_INDEX_APP_CHANNELNR_C6_e);
  met->PeakNrC6 = PDBSH_ReadUc(kSystem, SYS_PDB_INDEX_APP_PEAKNR_C6_e);
  met->C6PlusSplit = PDBSH_ReadOnOff(kSystem, SYS_PDB_INDEX_APP_C6_PLUS_SPLIT_e);
  met->C6SplitRatio = PDBSH_ReadReal(kSystem, SYS_PDB_INDEX_APP_C6_SPLIT_RATIO_e);
  met->C7SplitRatio = PDBSH_ReadReal(kSystem, SYS_PDB_INDEX_APP_C7_SPLIT_RATIO_e);
  met->C8SplitRatio = PDBSH_ReadReal(kSystem, SYS_PDB_INDEX_APP_C8_SPLIT_RATIO_e);
  met->C9SplitRatio = PDBSH_ReadReal(kSystem, SYS_PDB_INDEX_APP_C9_SPLIT_RATIO_e);
  met->EnableComponentByDiff = PDBSH_ReadBoolean(kSystem, SYS_PDB_INDEX_APP_ENABLE_COMPONENT_BY_DIFF_e);
  met->ChannelNrComponentByDiff = PDBSH_ReadUc(kSystem, SYS_PDB_INDEX_APP_CHANNELNR_COMPONENT_BY_DIFF_e);
  met->PeakNrComponentByDiff = PDBSH_ReadUc(kSystem, SYS_PDB_INDEX_APP_PEAKNR_COMPONENT_BY_DIFF_e);
  met->UseEstimateConcentrationsVerfCal = PDBSH_ReadBoolean(kSystem, SYS_PDB_INDEX_APP_USE_ESTIMATE_CONC_VERF_CAL_e);

  // A count the table cannot hold (a damaged or foreign database) loads no components.
  i_t total = PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_TOTAL_METHOD_PEAKS_e);
  // ANYAPP_NRM_MET_op_WriteNormTotalComponents refuses a count outside the range and would leave
  // the previous components standing. Turning it into 0 makes that call remove them instead.
  if (total < 0 || total > ANYAPP_MAX_COMPONENTS) total = 0;
  // This has to come before the loop below, which visits only linked components. A total of 3
  // leaves components 1, 2 and 3 to receive rows 0, 1 and 2.
  ANYAPP_NRM_MET_op_WriteNormTotalComponents(total);
  // The row comes from CompIndex and not from the position in the list, so the order in which
  // components were added has no effect on what they load.
  ANYAPP_ForEachInOrderAdded<ANYAPP_NORMCOMPMET>(met->NORMCOMPMET_R13_Contains,
                                                 [](ANYAPP_NORMCOMPMET* c) { loadRow(*c, c->CompIndex - 1); });
}

// Writes the method as it stands in memory. Rows above the current count are not cleared in the
// table; a later load skips them because it creates only as many components as the stored count
// says.
void ANYAPP_NRM_MET_op_StorePersistentData() {
  ANYAPP_NORMMET* met = ANYAPP_NormMet();
  if (met == nullptr) return;
  PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_TOTAL_METHOD_PEAKS_e, met->TotalComponents);
  PDBSH_WriteBoolean(met->UseBridgeComp, kSystem, SYS_PDB_INDEX_APP_USE_BRIDGE_COMP_e);
  PDBSH_WriteUc(kSystem, SYS_PDB_INDEX_APP_CHANNELNR_C6_e, met->ChannelNrC6);
  PDBSH_WriteUc(kSystem, SYS_PDB_INDEX_APP_PEAKNR_C6_e, met->PeakNrC6);
  PDBSH_WriteOnOff(kSystem, SYS_PDB_INDEX_APP_C6_PLUS_SPLIT_e, met->C6PlusSplit);
  PDBSH_WriteReal(kSystem, SYS_PDB_INDEX_APP_C6_SPLIT_RATIO_e, met->C6SplitRatio);
  PDBSH_WriteReal(kSystem, SYS_PDB_INDEX_APP_C7_SPLIT_RATIO_e, met->C7SplitRatio);
  PDBSH_WriteReal(kSystem, SYS_PDB_INDEX_APP_C8_SPLIT_RATIO_e, met->C8SplitRatio);
  PDBSH_WriteReal(kSystem, SYS_PDB_INDEX_APP_C9_SPLIT_RATIO_e, met->C9SplitRatio);
  PDBSH_WriteBoolean(met->EnableComponentByDiff, kSystem, SYS_PDB_INDEX_APP_ENABLE_COMPONENT_BY_DIFF_e);
  PDBSH_WriteUc(kSystem, SYS_PDB_INDEX_APP_CHANNELNR_COMPONENT_BY_DIFF_e, met->ChannelNrComponentByDiff);
  PDBSH_WriteUc(kSystem, SYS_PDB_INDEX_APP_PEAKNR_COMPONENT_BY_DIFF_e, met->PeakNrComponentByDiff);
  PDBSH_WriteBoolean(met->UseEstimateConcentrationsVerfCal, kSystem, SYS_PDB_INDEX_APP_USE_ESTIMATE_CONC_VERF_CAL_e);
  ANYAPP_ForEachInOrderAdded<ANYAPP_NORMCOMPMET>(met->NORMCOMPMET_R13_Contains, [](ANYAPP_NORMCOMPMET* c) {
    // Keeps the row within 0 to ANYAPP_MAX_COMPONENTS - 1. A CompIndex of 0, for instance, would
    // otherwise address row -1.
    if (c->CompIndex >= 1 && c->CompIndex <= ANYAPP_MAX_COMPONENTS) storeRow(*c, c->CompIndex - 1);
  });
}

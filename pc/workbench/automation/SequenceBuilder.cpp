/*
 * Resets the automation tables to a default sequence that suits the configured stream selector.
 * General properties are set first; then a configuration without an addressable selector gets
 * single run settings, while one with it gets a table line per sample stream plus a calibration
 * and a verification line.
 */
#include "SequenceBuilder.h"

#include "IInstrument.h"
#include "LinkSequenceServices.h"

#include <algorithm>

namespace workbench::automation {

bool AddressableSelector(const CConfig& config) {
  return config.AutoSamplerIndex() > 0 && !config.ExternalStreamControl();
}

namespace {

void defaultBlockProperties(CAutomationVCProp& p) {
  p.BlockCriteria(0);
  p.OnFailure(false);
  p.StartOnSeqStart(false);
  p.OnRunsPerformed(100);
  p.OnTimeElapsed(24.0);
  p.CalFixedHour(6);
  p.CalFixedMinute(0);
  p.CalOnceEveryDays(1);
}

// The selector's last position carries the calibration and the verification gas.
void lastPositionLine(CAutomationVCRecord& line, std::int16_t stream) {
  line.FlushTime(0.0);
  line.CalLevel(1);
  line.Stream(stream);
  line.Replicates(1);
}

}  // namespace

void CreateSequence(const CConfig& config, const SequenceTables& tables) {
  const auto prop = tables.main->Prop();
  prop->AutoStart(false);
  prop->EndLessSeq(true);
  prop->TimeRunCycle(0.0);
  prop->IgnoreCycleTimeCalVerf(false);
  prop->StreamHomePos(1);
  prop->StreamAhead(false);
  // Leaving early keeps the line tables and the block properties as they were.
  if (!AddressableSelector(config)) {
    prop->Repeats(1);
    prop->RunTypeNonAddressable(1);
    prop->CalLevelNonAddressable(0);
    prop->ReplicatesNonAddr(1);
    prop->RFCalcTypeNonAddr(1);
    return;
  }
  prop->Repeats(10);
  const std::int16_t n = config.SamplerMaxStreams();
  // Positions 1 to N - 1 are sample streams; a selector beyond the table's lines fills the table.
  const std::int32_t lines = std::min<std::int32_t>(n - 1, static_cast<std::int32_t>(CAutomationMain::kLineCount));
  for (std::int32_t i = 0; i < lines; ++i) {
    const auto line = tables.main->Table(i);
    line->RunType(0);
    line->CalLevel(0);
    line->Replicates(1);
    line->FlushTime(0.0);
    line->Stream(static_cast<std::int16_t>(i + 1));
  }
  const auto calib = tables.calibration->Table(0);
  lastPositionLine(*calib, n);
  calib->RFCalcType(1);
  lastPositionLine(*tables.verification->Table(0), n);
  defaultBlockProperties(*tables.calibration->Prop());
  defaultBlockProperties(*tables.verification->Prop());
}

void CreateSequence(const IInstrument& root) {
  CreateSequence(*root.DConfig(), SequenceTablesOf(root));
}

}  // namespace workbench::automation

/*
 * Turns a handful of wizard choices into a complete sequence: one line per unknown stream, plus
 * optional calibration and verification blocks. InitWizard fills the control state c_ with lists
 * and defaults, the click handlers adjust it, and Ok clears the old sequence, has BuildSequence
 * write the new one and reports success. BuildSequence works from c_ and the instrument's
 * configuration alone, reading list choices by index and boxes as text.
 */
#include "SequenceWizard.h"

#include "GenericNumber.h"
#include "IAutomation.h"
#include "IInstrument.h"
#include "LinkSequenceServices.h"
#include "SequenceBuilder.h"

#include <algorithm>

namespace workbench::automation {

namespace {

using WorkbenchGeneric::CellValue;

std::vector<std::string> numbered(std::int32_t count) {
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= count; ++i) out.push_back(std::to_string(i));
  return out;
}

// The method's level count as the lists offer it: a method without levels still has one.
std::int32_t offeredLevels(const IInstrument& root) {
  return std::max<std::int32_t>(1, root.DMethCalib()->TotalCalibLevels());
}

// Reads the chosen entry's text because the calibration list may end with kRwLevel, whose position
// is not a level count. No selection (-1) gives 0.
std::int32_t leadingNumberOfChosen(const std::vector<std::string>& entries, int index) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return 0;
  return static_cast<std::int32_t>(WorkbenchGeneric::LeadingNumber(CellValue(entries[static_cast<std::size_t>(index)])));
}

}  // namespace

// Keeps the typed start if the whole block fits behind it, else moves the block to the last
// positions. With 3 levels on 8 positions, 5 stays (5 to 7), while 7 would end at 9 and becomes 6
// (6 to 8). A block larger than the selector starts at 1.
std::int32_t BlockStartStream(std::int32_t boxStream, std::int32_t count, std::int32_t positions) {
  if (boxStream >= 1 && boxStream <= 255 && boxStream + count - 1 <= positions) return boxStream;
  return std::max<std::int32_t>(1, positions - count + 1);
}

void SeqWizardPresenter::InitWizard() {
  const std::int32_t levels = offeredLevels(root_);
  const std::int16_t n = root_.DConfig()->SamplerMaxStreams();
  c_ = SeqWizardControls{};
  c_.unknownStreams = numbered(n);
  // Preselects all streams but the last, where calibration and verification start by default: 8
  // positions give index 6, which means 7 streams. With fewer than two positions nothing is
  // selected and no unknown lines are written.
  c_.unknownStreamsIndex = n >= 2 ? n - 2 : -1;
  c_.flushModes = {kFlushAfterInjection, kFlushAtBeginOfRun};
  FlushModeChosen(0);
  OnLineCalibClicked(true);
  c_.calLevels = numbered(levels);
  if (levels > 1) c_.calLevels.push_back(kRwLevel);
  c_.calLevelsIndex = 0;
  c_.calLevelDuplicates = "1";
  c_.calFlushRuns = "0";
  c_.startCalStream = std::to_string(n);
  OnLineVerfClicked(true);
  c_.verfLevels = numbered(levels);
  c_.verfLevelsIndex = 0;
  c_.startVerfStream = std::to_string(n);
}

// Choosing a mode replaces any extra flush time already typed.
void SeqWizardPresenter::FlushModeChosen(int index) {
  c_.flushModeIndex = index;
  c_.extraFlushTime = index == 0 ? "0" : "60";
}

void SeqWizardPresenter::OnLineCalibClicked(bool checked) {
  c_.onLineCalib = checked;
  c_.calibFrameVisible = checked;
}

void SeqWizardPresenter::OnLineVerfClicked(bool checked) {
  c_.onLineVerf = checked;
  c_.verfFrameVisible = checked;
}

void SeqWizardPresenter::Ok() {
  // The level count the lists offered becomes the method's only now, so a cancelled wizard leaves
  // the method as it was.
  const auto calibration = root_.DMethCalib();
  if (calibration->TotalCalibLevels() < 1) calibration->TotalCalibLevels(1);
  // The old lines must go before building, since BuildSequence writes only the lines it needs and
  // would leave longer leftovers behind.
  root_.IAutomation()->EmptySequence();
  BuildSequence();
  messages_.show(kSeqWizardDone, MsgButtons::OK, MsgIcon::Exclamation, kSeqWizardCaption);
  bOK = true;
}

void SeqWizardPresenter::BuildSequence() {
  using namespace WorkbenchGeneric;
  CreateSequence(root_);
  const auto config = root_.DConfig();
  const std::int32_t positions = config->SamplerMaxStreams();
  const SequenceTables t = SequenceTablesOf(root_);

  const double extraFlush = ToPositiveDouble(CellValue(c_.extraFlushTime));
  const std::int32_t streams = c_.unknownStreamsIndex + 1;
  for (std::int32_t i = 0; i < streams; ++i) {
    const auto line = t.main->Table(i);
    if (!line) break;  // a selector beyond the table's 100 lines
    line->RunType(1);
    line->CalLevel(0);
    line->Replicates(1);
    line->FlushTime(extraFlush);
    line->Stream(static_cast<std::int16_t>(i + 1));
  }
  const auto prop = t.main->Prop();
  // The first flush mode, after injection, is the one that goes with stream-ahead scheduling.
  prop->StreamAhead(c_.flushModeIndex == 0);
  prop->AutoStart(true);
  prop->EndLessSeq(true);
  prop->Repeats(1);
  prop->StreamHomePos(config->AutoSamplerIndex() == 1 ? 0 : 1);

  // Streams stay on the selector also when a block has more levels than it has positions.
  const std::int32_t lastPosition = std::max<std::int32_t>(1, positions);
  // Start 1 with level index 9 on 8 positions would be stream 10 and is held at 8, so surplus
  // levels share the last stream.
  auto streamOf = [lastPosition](std::int32_t start, std::int32_t i) {
    return static_cast<std::int16_t>(std::min(start + i, lastPosition));
  };

  // Switched off first, so an unticked calibration block has no trigger; 2 starts it by runs
  // performed.
  t.calibration->Prop()->BlockCriteria(0);
  if (c_.onLineCalib) {
    t.calibration->Prop()->BlockCriteria(2);
    const std::int32_t levels = leadingNumberOfChosen(c_.calLevels, c_.calLevelsIndex);
    std::int32_t duplicates = ToPositiveLong(CellValue(c_.calLevelDuplicates));
    if (duplicates == 0) duplicates = 1;
    const std::int16_t flushRuns = ToPositiveInteger(CellValue(c_.calFlushRuns));
    const double flush = ToPositiveDouble(CellValue(c_.calFlushTime));
    const std::int32_t start = BlockStartStream(ToByte(CellValue(c_.startCalStream)), levels, positions);
    std::int32_t k = 0;
    // k counts written lines, not levels, because a level takes two lines when it has flush runs.
    // The level argument is zero-based and stored plus one.
    auto write = [&](double flushTime, std::int32_t level, std::int32_t replicates, std::int16_t rfCalcType) {
      const auto line = t.calibration->Table(k++);
      if (!line) return;  // the block's 20 lines are full
      line->FlushTime(flushTime);
      line->CalLevel(static_cast<std::int16_t>(level + 1));
      line->Stream(streamOf(start, level));
      line->Replicates(replicates);
      line->RFCalcType(rfCalcType);
    };
    // Each level's flush runs come directly before its measured runs. Two levels, 1 flush run and
    // 3 duplicates give four lines: level 1 once, level 1 three times, then the same for level 2.
    // The flush time goes on the flush line only, so without flush runs it is unused.
    for (std::int32_t i = 0; i < levels; ++i) {
      if (flushRuns > 0) write(flush, i, flushRuns, 0);
      write(0.0, i, duplicates, duplicates == 1 ? 1 : 2);
    }
  }

  t.verification->Prop()->BlockCriteria(0);
  if (c_.onLineVerf) {
    t.verification->Prop()->BlockCriteria(2);
    // This list holds plain numbers only, so the position plus one is the level count, and no
    // selection gives 0 lines.
    const std::int32_t levels = c_.verfLevelsIndex + 1;
    const double flush = ToPositiveDouble(CellValue(c_.verfFlushTime));
    const std::int32_t start = BlockStartStream(ToByte(CellValue(c_.startVerfStream)), levels, positions);
    for (std::int32_t i = 0; i < levels; ++i) {
      const auto line = t.verification->Table(i);
      if (!line) break;
      line->FlushTime(flush);
      line->CalLevel(static_cast<std::int16_t>(i + 1));
      line->Stream(streamOf(start, i));
      line->Replicates(1);
    }
  }
}

// The qualifier is needed: unqualified, the name would find this method, which takes no argument.
void WithSequenceWizard::CreateSequence() { automation::CreateSequence(root_); }

}  // namespace workbench::automation

// The sequence table and the calibration and verification blocks between the PC objects and the
// analyser's automation, as parameter lists over the control connection.
#include "AutomationLink.h"
#include "AutomationLinkDetail.h"
#include "GC.h"
#include "Generic.h"
#include "MainServer.h"

namespace Automation {

namespace {

using namespace detail;

// These two names go with the list calls as the operation's label, and the upload's closing report
// uses the same one.
const char* const kDownload = "Download Sequence";
const char* const kUpload = "Upload Sequence";

// Parameter numbers of the analyser's automation.
enum : std::uint32_t {
  // Most calibration numbers have a verification twin, and the helpers pick one of the pair by
  // their `calibration` flag. The enum has a fixed uint32 base and is unscoped, so an entry goes
  // into a list without a cast.
  pTimeBetweenRuns = 11,
  pRunContinuously = 12,
  pMinutesBetweenCal = 13,
  pMinutesBetweenVfy = 14,
  pTimesThrough = 15,
  pCalBeforeTable = 16,
  pCalCriteria = 17,
  pRunsBetweenCal = 18,
  pVfyBeforeTable = 19,
  pVfyCriteria = 20,
  pRunsBetweenVfy = 21,
  pSeqStream = 22,
  pSeqRunType = 23,
  pSeqRuns = 24,
  pSeqLevel = 25,
  pSeqEquilibration = 26,
  pCalStream = 27,
  pCalRuns = 28,
  pCalLevel = 29,
  pCalEquilibration = 30,
  pVfyStream = 31,
  pVfyRuns = 32,
  pVfyLevel = 33,
  pVfyEquilibration = 34,
  pCalAfterVfy = 35,
  pStreamAhead = 63,
  pCalHour = 64,
  pCalMinute = 65,
  pCalDays = 66,
  pVfyHour = 67,
  pVfyMinute = 68,
  pVfyDays = 69,
  pCalRFCalcType = 71,
  pIgnoreCycleTime = 89,
  pCalSteps = 143,
  pSeqSteps = 144,
  pVfySteps = 145,
  pAutoStart = 522,
  pStreamHome = 523,
  pStreamConfigured = 525,
  pSolutionSlot = 1010,
};

// Commands on Channel 0.
constexpr std::int32_t kAppendCalLine = 18, kAppendSeqLine = 19, kAppendVfyLine = 20;
// A clear still leaves one default line in the table, so the appends that follow are one fewer
// than the used lines.
constexpr std::int32_t kClearCalBlock = 21, kClearSequence = 22, kClearVfyBlock = 23;

// Solution-slot item's Channel: the table it belongs to.
constexpr std::uint32_t kSequenceTable = 1, kCalibrationBlock = 2, kVerificationBlock = 3;

// Values of BlockCriteria. EmptySequence sets 0, which matches none of them, so addSchedule then
// sends no interval or time of day.
constexpr std::int16_t kCriteriaTime = 1, kCriteriaRuns = 2, kCriteriaDaily = 3;

// The references are held for a whole transfer, so all its lists work on the same four objects.
struct Objects {
  ComRef<CAutomationMain> main;
  ComRef<CAutomationVC> calibration;
  ComRef<CAutomationVC> verification;
  ComRef<CAutomationStatus> status;
};
Objects objects() {
  return {needed(GetAutomationMain(), "Automation"), needed(GetCalibrationTable(), "Automation"),
          needed(GetVerificationTable(), "Automation"), needed(GetAutomationStatus(), "Automation")};
}

// The analyser takes switches as integers; the upload reads them back as on only when the value is
// exactly 1.
std::int32_t flag(bool value) { return Generic::BoolToInt(value); }

// The running state of a download: the first failure, after which no clear or append goes out.
struct Download {
  // A reference to the caller's working list. The sequence lines and both blocks reuse that one
  // list, so each user must call Begin before adding items.
  GC::WorkingList& list;
  std::int32_t first = 0;
  void keep(std::int32_t status) { GC::KeepFirst(first, status); }
  bool clean() const { return first == 0; }
};

// One block's lines; true when it counts as sent (a used line went out with its stream items).
bool downloadBlock(Download& d, const CAutomationVC& block, bool calibration, Mode mode, bool slots) {
  // The clear goes out before the lines are looked at, so a block without used lines is still
  // cleared on the analyser.
  if (d.clean()) d.keep(command(calibration ? kClearCalBlock : kClearVfyBlock));
  const bool streams = mode == Mode::StreamSelector;
  bool sent = false;
  std::uint32_t counter = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(CAutomationVC::kLineCount); ++i) {
    const auto line = block.Table(i);
    // A calibration line also needs a level above 0, while a verification line needs only
    // replicates. The level of -1 that EmptySequence sets therefore keeps a calibration line out.
    const bool used = line->Replicates() > 0 && (!calibration || line->CalLevel() > 0);
    if (!used) continue;
    // A failed append would only be answered by the next write: its result is not kept.
    if (d.clean() && counter >= 1) command(calibration ? kAppendCalLine : kAppendVfyLine);
    // Steps count used lines, not table indices, so the analyser's lines have no gaps. With used
    // lines at indices 0 and 3, they go out as steps 1 and 2, with one append before the second.
    const std::uint32_t step = ++counter;
    d.list.Begin();
    d.list.Add(calibration ? pCalRuns : pVfyRuns, 0, step).intvalue = line->Replicates();
    d.list.Add(calibration ? pCalLevel : pVfyLevel, 0, step).intvalue = line->CalLevel();
    // Only calibration lines have this item; the verification block has no parameter number for
    // it.
    if (calibration) d.list.Add(pCalRFCalcType, 0, step).intvalue = line->RFCalcType();
    if (streams) {
      d.list.Add(calibration ? pCalStream : pVfyStream, 0, step).intvalue = line->Stream();
      d.list.Add(calibration ? pCalEquilibration : pVfyEquilibration, 0, step).realvalue = line->FlushTime();
      // Set in stream selector mode alone. In external stream control the lines are written, but
      // the function returns false and the block's schedule is left out of the closing list.
      sent = true;
    }
    // One parameter number serves all three tables, so the Channel tells the analyser which table
    // the slot belongs to.
    if (slots)
      d.list.Add(pSolutionSlot, calibration ? kCalibrationBlock : kVerificationBlock, step).intvalue = line->Slot();
    // Writes continue after a failure, unlike clears and appends; keep holds on to the first
    // non-zero status, so later results don't replace it.
    d.keep(GC::WriteList(d.list, kDownload));
  }
  return sent;
}

// A block's schedule in the closing list.
void addSchedule(GC::WorkingList& list, const CAutomationVCProp& p, bool calibration) {
  // The start switch and the criterion go out for every schedule. Of the other fields, only those
  // the chosen criterion uses follow, so the rest are not written to the analyser.
  list.Add(calibration ? pCalBeforeTable : pVfyBeforeTable).intvalue = flag(p.StartOnSeqStart());
  list.Add(calibration ? pCalCriteria : pVfyCriteria).intvalue = p.BlockCriteria();
  switch (p.BlockCriteria()) {
    case kCriteriaTime:
      // The PC holds hours and the analyser minutes: the default of 24.0 goes out as 1440. The
      // upload divides by 60 again.
      list.Add(calibration ? pMinutesBetweenCal : pMinutesBetweenVfy).realvalue = p.OnTimeElapsed() * 60;
      break;
    case kCriteriaRuns:
      list.Add(calibration ? pRunsBetweenCal : pRunsBetweenVfy).intvalue = p.OnRunsPerformed();
      break;
    case kCriteriaDaily:
      list.Add(calibration ? pCalHour : pVfyHour).intvalue = p.CalFixedHour();
      list.Add(calibration ? pCalMinute : pVfyMinute).intvalue = p.CalFixedMinute();
      list.Add(calibration ? pCalDays : pVfyDays).intvalue = p.CalOnceEveryDays();
      break;
    default:
      break;
  }
}

// Uploaded schedule values outside their range are kept as 0; the bounds themselves stay.
std::int16_t inRange(std::int32_t value, std::int32_t high) {
  // The range is tested before the narrowing cast, so a large value can't wrap into a plausible
  // one. With a bound of 365, 365 stays, while 366 and -1 become 0.
  return value >= 0 && value <= high ? static_cast<std::int16_t>(value) : 0;
}

// Stores a read item into its field once the whole list has converted.
template <class Setter, class Value>
void stage(GC::Staging& s, Setter set, Value value) {
  // Setter and value are captured by copy because the store runs later, after the decoder's locals
  // for this item are gone.
  s.Store([set, value] { set(value); });
}

}  // namespace

// External stream control is tested first and wins over a configured auto sampler. The mode
// decides which items both transfers name: stream and flush items belong to StreamSelector, and
// NonAddressable has no table at all in a download.
Mode CurrentMode() {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  if (config->ExternalStreamControl()) return Mode::ExternalStreamControl;
  return config->AutoSamplerIndex() > 0 ? Mode::StreamSelector : Mode::NonAddressable;
}

// Puts lines, sequence properties and both schedules to their defaults on the PC only; nothing is
// sent to the analyser. UploadSequence starts with it, so a field whose item is not read or not
// stored keeps the value set here.
void EmptySequence() {
  const Objects o = objects();
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(CAutomationMain::kLineCount); ++i)
    o.main->Table(i)->CalLevel(-1);
  for (const auto& block : {o.calibration, o.verification})
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(CAutomationVC::kLineCount); ++i)
      block->Table(i)->CalLevel(-1);
  const auto p = o.main->Prop();
  p->AutoStart(false);
  p->EndLessSeq(false);
  p->TimeRunCycle(0.0);
  p->IgnoreCycleTimeCalVerf(false);
  p->Repeats(1);
  p->StreamHomePos(1);
  p->StreamAhead(false);
  // Both schedules start with no criterion, yet with usable values behind it: 100 runs, 24 hours,
  // or 6:00 every day.
  for (const auto& block : {o.calibration, o.verification}) {
    const auto b = block->Prop();
    b->BlockCriteria(0);
    b->OnFailure(false);
    b->StartOnSeqStart(false);
    b->OnRunsPerformed(100);
    b->OnTimeElapsed(24.0);
    b->CalFixedHour(6);
    b->CalFixedMinute(0);
    b->CalOnceEveryDays(1);
  }
}

// Sends the general settings, then the sequence table, the calibration block, the verification
// block and last the schedules. The schedules must wait because downloadBlock's results decide
// which of them are sent. Returns the first non-zero status, or 0 when every kept status was 0;
// the append commands' own results are not among them.
std::int32_t DownloadSequence() {
  const Objects o = objects();
  const Mode mode = CurrentMode();
  const bool slots = solutionSlotGate();
  const auto p = o.main->Prop();
  GC::WorkingList list;
  Download d{list};

  list.Begin();
  // The PC value is divided by 60 here and multiplied by 60 on upload, so 180 goes out as 3 and
  // comes back as 180.
  list.Add(pTimeBetweenRuns).realvalue = p->TimeRunCycle() / 60;
  list.Add(pAutoStart).intvalue = flag(p->AutoStart());
  list.Add(pRunContinuously).intvalue = flag(p->EndLessSeq());
  // A repeat count goes out only for a sequence that ends; an endless one has no use for it.
  if (!p->EndLessSeq()) list.Add(pTimesThrough).intvalue = p->Repeats();
  if (mode == Mode::StreamSelector) {
    if (ignoreCycleTimeGate()) list.Add(pIgnoreCycleTime).intvalue = flag(p->IgnoreCycleTimeCalVerf());
    list.Add(pStreamConfigured).intvalue = 1;
    list.Add(pStreamHome).intvalue = p->StreamHomePos();
  }
  if (mode == Mode::NonAddressable) {
    // The single line of this mode has no step number, and its run type goes out as held, without
    // the 1 that table lines subtract.
    list.Add(pSeqRunType).intvalue = p->RunTypeNonAddressable();
    list.Add(pSeqLevel).intvalue = p->CalLevelNonAddressable();
  }
  d.keep(GC::WriteList(list, kDownload));
  // This mode has no table or blocks to send, so the analyser's tables are neither cleared nor
  // written.
  if (mode == Mode::NonAddressable) return d.first;

  // The sequence table: a cleared table holds one default line; each further line is appended first.
  if (d.clean()) d.keep(command(kClearSequence));
  std::uint32_t counter = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(CAutomationMain::kLineCount); ++i) {
    const auto line = o.main->Table(i);
    // Run type 0 marks an unused line on the PC, so a line needs both replicates and a run type
    // above 0 to be sent.
    if (line->Replicates() <= 0 || line->RunType() <= 0) continue;
    if (d.clean() && counter >= 1) command(kAppendSeqLine);
    // As in the blocks, steps number the used lines without gaps, so an upload afterwards returns
    // the lines moved together at the top of the table.
    const std::uint32_t step = ++counter;
    list.Begin();
    // The analyser counts run types from 0, the PC from 1 because 0 means unused: PC type 1 goes
    // out as 0, and the upload adds the 1 back.
    list.Add(pSeqRunType, 0, step).intvalue = line->RunType() - 1;
    list.Add(pSeqLevel, 0, step).intvalue = line->CalLevel();
    list.Add(pSeqRuns, 0, step).intvalue = line->Replicates();
    if (mode == Mode::StreamSelector) {
      list.Add(pSeqStream, 0, step).intvalue = line->Stream();
      list.Add(pSeqEquilibration, 0, step).realvalue = line->FlushTime();
    }
    if (slots) list.Add(pSolutionSlot, kSequenceTable, step).intvalue = line->Slot();
    d.keep(GC::WriteList(list, kDownload));
  }

  const bool calibrationSent = downloadBlock(d, *o.calibration, true, mode, slots);
  const bool verificationSent = downloadBlock(d, *o.verification, false, mode, slots);

  // The closing list is never empty, since the stream-ahead switch goes out whether or not a
  // schedule does.
  list.Begin();
  if (calibrationSent) addSchedule(list, *o.calibration->Prop(), true);
  if (verificationSent) addSchedule(list, *o.verification->Prop(), false);
  list.Add(pStreamAhead).intvalue = flag(p->StreamAhead());
  // The setting links the two blocks, so it is sent only when both were. It is held in the
  // calibration block's OnFailure, which is also where the upload stores it.
  if (calibrationSent && verificationSent) list.Add(pCalAfterVfy).intvalue = flag(o.calibration->Prop()->OnFailure());
  d.keep(GC::WriteList(list, kDownload));
  return d.first;
}

// Resets the PC objects, reads the general settings together with the step counts, then reads the
// sequence lines and the two blocks as far as those counts say. A failed list does not stop the
// later ones. Returns the first non-zero status of the reads.
std::int32_t UploadSequence() {
  EmptySequence();
  const Objects o = objects();
  const Mode mode = CurrentMode();
  const bool streams = mode == Mode::StreamSelector;
  const bool slots = solutionSlotGate();
  const auto p = o.main->Prop();
  const auto cal = o.calibration->Prop();
  const auto vfy = o.verification->Prop();
  // Local references such as this one are captured by value in the staged setters, which keeps the
  // objects alive until the values are stored.
  const auto status = o.status;
  GC::WorkingList list;
  std::int32_t overall = 0;

  list.Begin();
  for (std::uint32_t id : {pAutoStart, pTimeBetweenRuns, pRunContinuously, pTimesThrough}) list.Add(id);
  if (streams) list.Add(pStreamHome);
  // Without a step number these two items mean the single line of this mode; the table reads
  // further down use the same parameters with a step.
  if (mode == Mode::NonAddressable) {
    list.Add(pSeqRunType);
    list.Add(pSeqLevel);
  } else {
    // All schedule fields are requested whatever the criterion is, because the criterion itself is
    // only known once this list has been read.
    for (std::uint32_t id : {pCalBeforeTable, pCalCriteria, pMinutesBetweenCal, pRunsBetweenCal, pVfyBeforeTable,
                             pVfyCriteria, pMinutesBetweenVfy, pRunsBetweenVfy, pCalAfterVfy, pCalHour, pCalMinute,
                             pCalDays, pStreamAhead})
      list.Add(id);
    if (ignoreCycleTimeGate()) list.Add(pIgnoreCycleTime);
    // The three step counts come with this list and size the table reads below, so it has to be
    // read before them.
    for (std::uint32_t id : {pVfyHour, pVfyMinute, pVfyDays, pCalSteps, pSeqSteps, pVfySteps}) list.Add(id);
  }
  GC::KeepFirst(overall, GC::ReadList(
                             list,
                             [&](const ParamList& it, GC::Staging& s) {
                               // The decoder is called for one item at a time and only stages
                               // setters, so an item's place in the list doesn't matter.
                               const std::int32_t v = it.intvalue;
                               const bool on = v == 1;
                               switch (it.ParmID) {
                                 case pAutoStart: stage(s, [p](bool b) { p->AutoStart(b); }, on); break;
                                 case pTimeBetweenRuns: stage(s, [p](double x) { p->TimeRunCycle(x); }, it.realvalue * 60); break;
                                 case pRunContinuously: stage(s, [p](bool b) { p->EndLessSeq(b); }, on); break;
                                 case pTimesThrough: stage(s, [p](std::int32_t x) { p->Repeats(x); }, v); break;
                                 case pStreamHome: stage(s, [p](std::int16_t x) { p->StreamHomePos(x); }, GC::ToInt16(std::int64_t{v})); break;
                                 // Stored as read: the shift by 1 applies to table lines only.
                                 case pSeqRunType: stage(s, [p](std::int16_t x) { p->RunTypeNonAddressable(x); }, GC::ToInt16(std::int64_t{v})); break;
                                 case pSeqLevel: stage(s, [p](std::int16_t x) { p->CalLevelNonAddressable(x); }, GC::ToInt16(std::int64_t{v})); break;
                                 case pCalBeforeTable: stage(s, [cal](bool b) { cal->StartOnSeqStart(b); }, on); break;
                                 case pCalCriteria: stage(s, [cal](std::int16_t x) { cal->BlockCriteria(x); }, GC::ToInt16(std::int64_t{v})); break;
                                 // Minutes become hours again, so 1440 is stored as 24.0.
                                 case pMinutesBetweenCal: stage(s, [cal](double x) { cal->OnTimeElapsed(x); }, it.realvalue / 60); break;
                                 case pRunsBetweenCal: stage(s, [cal](std::int32_t x) { cal->OnRunsPerformed(x); }, v); break;
                                 case pVfyBeforeTable: stage(s, [vfy](bool b) { vfy->StartOnSeqStart(b); }, on); break;
                                 case pVfyCriteria: stage(s, [vfy](std::int16_t x) { vfy->BlockCriteria(x); }, GC::ToInt16(std::int64_t{v})); break;
                                 case pMinutesBetweenVfy: stage(s, [vfy](double x) { vfy->OnTimeElapsed(x); }, it.realvalue / 60); break;
                                 case pRunsBetweenVfy: stage(s, [vfy](std::int32_t x) { vfy->OnRunsPerformed(x); }, v); break;
                                 case pCalAfterVfy: stage(s, [cal](bool b) { cal->OnFailure(b); }, on); break;
                                 case pCalHour: stage(s, [cal](std::int16_t x) { cal->CalFixedHour(x); }, inRange(v, 24)); break;
                                 case pCalMinute: stage(s, [cal](std::int16_t x) { cal->CalFixedMinute(x); }, inRange(v, 60)); break;
                                 case pCalDays: stage(s, [cal](std::int16_t x) { cal->CalOnceEveryDays(x); }, inRange(v, 365)); break;
                                 case pStreamAhead: stage(s, [p](bool b) { p->StreamAhead(b); }, on); break;
                                 case pIgnoreCycleTime: stage(s, [p](bool b) { p->IgnoreCycleTimeCalVerf(b); }, on); break;
                                 case pVfyHour: stage(s, [vfy](std::int16_t x) { vfy->CalFixedHour(x); }, inRange(v, 24)); break;
                                 case pVfyMinute: stage(s, [vfy](std::int16_t x) { vfy->CalFixedMinute(x); }, inRange(v, 60)); break;
                                 case pVfyDays: stage(s, [vfy](std::int16_t x) { vfy->CalOnceEveryDays(x); }, inRange(v, 365)); break;
                                 case pCalSteps: stage(s, [status](std::int32_t x) { status->CALSteps(x); }, v); break;
                                 case pSeqSteps: stage(s, [status](std::int32_t x) { status->SeqSteps(x); }, v); break;
                                 case pVfySteps: stage(s, [status](std::int32_t x) { status->VFYSteps(x); }, v); break;
                                 default: break;
                               }
                             },
                             kUpload));

  // Sequence lines in batches of at most 20; line k (from 1 over the whole upload) goes to index k - 1.
  const std::int32_t seqLines = clampCount(status->SeqSteps(), kMaxSequenceLines);
  // A line asks for at most 6 items, so a full batch has 120. With 45 lines the batches are 1 to
  // 20, 21 to 40 and 41 to 45; with none the loop doesn't run.
  constexpr std::int32_t kBatch = 20;
  for (std::int32_t first = 1; first <= seqLines; first += kBatch) {
    const std::int32_t last = std::min(first + kBatch - 1, seqLines);
    list.Begin();
    for (std::int32_t k = first; k <= last; ++k) {
      const auto step = static_cast<std::uint32_t>(k);
      list.Add(pSeqRunType, 0, step);
      list.Add(pSeqLevel, 0, step);
      list.Add(pSeqRuns, 0, step);
      if (streams) {
        list.Add(pSeqStream, 0, step);
        list.Add(pSeqEquilibration, 0, step);
      }
      if (slots) list.Add(pSolutionSlot, kSequenceTable, step);
    }
    GC::KeepFirst(overall, GC::ReadList(
                               list,
                               [&](const ParamList& it, GC::Staging& s) {
                                 const std::int64_t k = it.Step;
                                 // An item is matched to its line by the step it carries, and a
                                 // step outside this batch is ignored rather than written to
                                 // another line.
                                 if (k < first || k > last) return;
                                 const auto line = o.main->Table(static_cast<std::int32_t>(k - 1));
                                 if (!line) return;
                                 // Widened to 64 bits so that adding 1 to the run type can't
                                 // overflow before ToInt16 receives it.
                                 const std::int64_t v = it.intvalue;
                                 switch (it.ParmID) {
                                   case pSeqRunType: stage(s, [line](std::int16_t x) { line->RunType(x); }, GC::ToInt16(v + 1)); break;
                                   case pSeqLevel: stage(s, [line](std::int16_t x) { line->CalLevel(x); }, GC::ToInt16(v)); break;
                                   case pSeqRuns: stage(s, [line](std::int32_t x) { line->Replicates(x); }, it.intvalue); break;
                                   case pSeqStream: stage(s, [line](std::int16_t x) { line->Stream(x); }, GC::ToInt16(v)); break;
                                   case pSeqEquilibration: stage(s, [line](double x) { line->FlushTime(x); }, it.realvalue); break;
                                   // The Channel needs no check, since this list asked for the
                                   // slots of the sequence table alone.
                                   case pSolutionSlot: stage(s, [line](std::int16_t x) { line->Slot(x); }, GC::ToInt16(v)); break;
                                   default: break;
                                 }
                               },
                               kUpload));
  }

  // Each block in one list: at most 20 lines of 6 items.
  for (const bool calibration : {true, false}) {
    // Both passes share one body; the flag picks the block, its step count and its parameter
    // numbers.
    const auto block = calibration ? o.calibration : o.verification;
    const std::int32_t lines = clampCount(calibration ? status->CALSteps() : status->VFYSteps(), kMaxBlockLines);
    list.Begin();
    for (std::int32_t i = 1; i <= lines; ++i) {
      const auto step = static_cast<std::uint32_t>(i);
      list.Add(calibration ? pCalRuns : pVfyRuns, 0, step);
      list.Add(calibration ? pCalLevel : pVfyLevel, 0, step);
      if (calibration) list.Add(pCalRFCalcType, 0, step);
      if (streams) {
        list.Add(calibration ? pCalStream : pVfyStream, 0, step);
        list.Add(calibration ? pCalEquilibration : pVfyEquilibration, 0, step);
      }
      if (slots) list.Add(pSolutionSlot, calibration ? kCalibrationBlock : kVerificationBlock, step);
    }
    // A block with no lines leaves the list empty, and no read call is made for it.
    if (list.Count() == 0) continue;
    GC::KeepFirst(overall, GC::ReadList(
                               list,
                               [&](const ParamList& it, GC::Staging& s) {
                                 const std::int64_t k = it.Step;
                                 if (k < 1 || k > lines) return;
                                 const auto line = block->Table(static_cast<std::int32_t>(k - 1));
                                 if (!line) return;
                                 const std::int64_t v = it.intvalue;
                                 switch (it.ParmID) {
                                   // Calibration and verification numbers can share a case because
                                   // `line` already comes from the block being read.
                                   case pCalRuns:
                                   case pVfyRuns: stage(s, [line](std::int32_t x) { line->Replicates(x); }, it.intvalue); break;
                                   case pCalLevel:
                                   case pVfyLevel: stage(s, [line](std::int16_t x) { line->CalLevel(x); }, GC::ToInt16(v)); break;
                                   case pCalRFCalcType: stage(s, [line](std::int16_t x) { line->RFCalcType(x); }, GC::ToInt16(v)); break;
                                   case pCalStream:
                                   case pVfyStream: stage(s, [line](std::int16_t x) { line->Stream(x); }, GC::ToInt16(v)); break;
                                   case pCalEquilibration:
                                   case pVfyEquilibration: stage(s, [line](double x) { line->FlushTime(x); }, it.realvalue); break;
                                   case pSolutionSlot: stage(s, [line](std::int16_t x) { line->Slot(x); }, GC::ToInt16(v)); break;
                                   default: break;
                                 }
                               },
                               kUpload));
  }

  // Called once after all reads, with the first failure, rather than after each failed list.
  MainServer::ReportReadParamListError(overall, -1, list, kUpload);
  return overall;
}

}  // namespace Automation

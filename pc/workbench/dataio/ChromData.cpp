/*
 * Saves and opens the chromatogram data of up to four channel windows and draws integration
 * results over the curves. A save gathers the points of the open windows, completes the shared run
 * record, writes the file image and then has the instrument library export its results beside it.
 * An open goes the other way: the parsed file replaces the record and fills the windows, then the
 * library loads the matching results and they are drawn. The record is the shared state; a change
 * to its run fields must be followed by recordChanged, which renews the copy handed out by
 * RunInfo.
 */
#include "ChromData.h"

#include "Generic.h"
#include "GenericText.h"
#include "IInstrument.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <cmath>
#include <limits>
#include <memory>

namespace workbench::dataio {

namespace {

// Colours 0x00BBGGRR.
constexpr std::int32_t kAnnotationColor = 0xFF0000;
constexpr std::int32_t kPeakStartColor = 0xFFFF00;
constexpr std::int32_t kPeakEndColor = 0x00FF00;
constexpr std::int32_t kBaselineColor = 0xFF0000;
constexpr std::int32_t kBaselineMarkerColor = 0xFFFF00;
constexpr std::int32_t kDropColor = 0xFF0000;
constexpr std::int32_t kWindowMarkerColor = 0x0000FF;
constexpr std::int32_t kChartTextColor = 0xFF00FF;

// The 432 bytes before the points plus four full channels: 432 + 4 × 4 × 60000 = 960432 bytes. It
// is the size limit handed to ReadWhole when a file is opened.
constexpr std::size_t kLargestChromFile = kChromPointsOffset + 4 * 4 * static_cast<std::size_t>(kMaxChannelPoints);

// A library object that should be there: missing means a count pointed past its collection.
template <typename T>
T needed(T object) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet);
  return object;
}

// Both steps are checked, the results object and then the channel's entry, so the drawing methods
// can use the reference without a test of their own.
ComRef<CChannelPEKRResults> peakResults(IInstrument& instrument, std::int32_t channel) {
  return needed(needed(instrument.DPEKRrslt())->Channel(channel));
}

// A value of the instrument as a byte of the record; outside 0-255 is an overflow.
std::uint8_t toByte(std::int32_t value) {
  if (value < 0 || value > 255) throw RuntimeError(RuntimeError::Overflow);
  return static_cast<std::uint8_t>(value);
}

// The library's reception flag, set back on every way out.
class ReceptionPaused {
 public:
  explicit ReceptionPaused(IInstrument& instrument) : status_(instrument.DAppStatus()) {
    // Without a status object the guard does nothing, and opening a file goes on as usual.
    if (status_) status_->ClientReadyToReceive(false);
  }
  ~ReceptionPaused() { Resume(); }
  // May be called before the guard ends; the destructor then sends the same true once more.
  // OpenChromData does so where a message or the drawing follows.
  void Resume() {
    if (status_) status_->ClientReadyToReceive(true);
  }

 private:
  ComRef<CAppStatus> status_;
};

}  // namespace

std::int32_t PointOf(double seconds) {
  // With the default rounding mode 0.125 s is 12.5 and gives 12, while 0.375 s is 37.5 and gives
  // 38.
  const double x = std::nearbyint(seconds * 100.0);
  // NaN must be caught first: it fails both range comparisons below and would reach the cast,
  // which is undefined for it. The limits are tested before the cast for the same reason.
  if (std::isnan(x)) return -1;
  if (x <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (x >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(x);
}

std::string ChromData::GetResultsFileName(const std::string& dataFile, bool reprocessed) {
  return WorkbenchGeneric::StripExtension(dataFile) + (reprocessed ? "_reproc.krslt" : ".krslt");
}

std::string ChromData::fileMessage(const std::string& file, const std::string& ending, const std::string& why) {
  return "The chromatogram data file " + file + " " + ending + ":\r\n" + why;
}

void ChromData::warn(const std::string& text) {
  p_.messages.show(text, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
}

// Copies the run fields only; point counts, rates and the calibration method are not part of
// ChromRunInfo. The copy is replaced before the dialog is told, so a dialog that reads RunInfo
// while refreshing finds the new values.
void ChromData::recordChanged() {
  workbench::ChromRunInfo info;
  info.hour = record_.Hour();
  info.minute = record_.Minute();
  info.second = record_.Second();
  info.day = record_.Day();
  info.month = record_.Month();
  info.year = record_.Year();
  info.runType = record_.RunType();
  info.calLevel = record_.CalibLevel();
  info.streamPosition = record_.StreamerPos();
  info.errorNumber = record_.ErrorNumber();
  info.cabinetTemperature = record_.AmbientTemperature();
  info.ambientPressure = record_.AmbientPressure();
  runInfo_ = info;
  if (chromHeader_ && p_.gui.Show().ChromHeader()) chromHeader_->SetLUI();
}

void ChromData::ClearRunInfo() {
  record_.ClearRunInfo();
  recordChanged();
}

void ChromData::RunInfoCalibLevel(std::uint8_t level) {
  record_.CalibLevel(level);
  recordChanged();
}

// --- Save -------------------------------------------------------------------------------------

void ChromData::readRunInfo(ChromRunRecord& r) const {
  // Both objects are fetched before the first field is set. A failure further down can leave the
  // given record half filled, which is why the save passes a copy. The year goes through
  // YearToByte, so 2026 is stored as 26 and does not overflow as a day or hour above 255 would.
  const auto status = needed(p_.instrument.DStatus());
  const auto sample = needed(p_.instrument.DAppRslt());
  r.AmbientPressure(static_cast<float>(status->CabinetPress()));
  r.AmbientTemperature(status->CabinetTemp());
  r.ErrorNumber(status->GeneralErrorState());
  r.CalibLevel(sample->CalLevel());
  r.InjectionDate(toByte(sample->DayOfInjection()), toByte(sample->MonthOfInjection()),
                  YearToByte(sample->YearOfInjection()));
  r.InjectionTime(toByte(sample->HourOfInjection()), toByte(sample->MinuteOfInjection()),
                  toByte(sample->SecondOfInjection()));
  r.RunType(sample->RunType());
  r.StreamerPos(sample->Stream());
  r.CalibMethod(sample->CalibrationMethod());
}

bool ChromData::saveChromData(const std::string& file, bool refreshRunInfo) {
  std::array<ChromWindowPort*, 4> open{};
  bool anyPoints = false;
  for (std::size_t i = 0; i < 4; ++i) {
    open[i] = p_.windows.Open(static_cast<std::int32_t>(i + 1));
    if (open[i] && open[i]->GetChromTotalPoints() > 0) anyPoints = true;
  }
  // One open window with points is enough for a save; the other channels are then written with a
  // count of 0.
  if (!anyPoints) return false;
  std::array<std::vector<std::int32_t>, 4> points;
  ChromRunRecord record = record_;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = static_cast<int>(i + 1);
    if (open[i]) points[i] = open[i]->Points();
    // An open window gets the rate 100 even when it holds no points; a closed one gets rate 0 and
    // count 0.
    record.Freq(c, open[i] ? 100 : 0);
    record.DataPoints(c, static_cast<std::int32_t>(points[i].size()));
  }
  // A run value that does not fit its byte fails the save before the record changes.
  if (refreshRunInfo) readRunInfo(record);
  // The shared record is set before the file is written, so it keeps the new values when SaveImage
  // throws.
  record_ = record;
  // Without refreshed run information only counts and rates have changed, and the dialog's copy
  // holds neither.
  if (refreshRunInfo) recordChanged();
  // A whole new file replaces the old one: a shorter chromatogram leaves nothing of a longer one.
  PcFileIo::SaveImage(file, BuildChromFile(OleDate::Now(), record_, points));
  return true;
}

std::string ChromData::SaveChromData(const std::string& file, bool readRunInfo) {
  if (file.empty()) return {};
  try {
    if (!saveChromData(file, readRunInfo)) return {};
    const auto status = needed(p_.instrument.DAppStatus());
    // The data file is already written here. An empty return therefore does not mean that nothing
    // was saved: it also stands for a sequence run, and for a results export that failed after the
    // data went to disk.
    if (status->RunningSeq() || status->ReprocessSequence()) return {};
    const std::string results = GetResultsFileName(file, false);
    needed(p_.instrument.DPEKRrslt())->ExportSampleResultsReport(results);
    return results;
  } catch (const RuntimeError& e) {
    warn(PcFileIo::RuntimeErrorMessage("SaveChromData", e));
    return {};
  }
}

// --- Open -------------------------------------------------------------------------------------

std::int32_t ChromData::OpenChromData(const std::string& file) {
  if (!HasFile(file)) return 0;
  // Held from before the read until the results are loaded. The early returns below rely on the
  // destructor to turn reception on again.
  ReceptionPaused paused(p_.instrument);
  try {
    const std::vector<std::uint8_t> bytes = PcFileIo::ReadWhole(file, kLargestChromFile);
    ChromFileContents read = ParseChromFile(bytes.data(), bytes.size());
    // Every outcome but Read returns before the record or a window is touched, so the previously
    // shown run stays complete.
    switch (read.outcome) {
      case ChromFileContents::Outcome::Invalid:
        // The check failed: nothing of this file, nor the results beside it, is loaded.
        warn(read.message);
        return 2;
      case ChromFileContents::Outcome::PastEnd:
        warn(fileMessage(file, "is damaged and was not opened", "it ends inside its header."));
        return -1;
      case ChromFileContents::Outcome::CountsDontFit:
        warn(fileMessage(file, "is damaged and was not opened", "its point counts do not fit its length."));
        return -1;
      case ChromFileContents::Outcome::TooManyPoints:
        warn(fileMessage(file, "was not opened", read.message));
        return -1;
      case ChromFileContents::Outcome::Read:
        break;
    }
    record_ = read.record;
    for (int c = 1; c <= 4; ++c) {
      std::vector<std::int32_t>& points = read.points[static_cast<std::size_t>(c - 1)];
      // A channel without points is passed over before Emptied is asked for, so its window is left
      // as it is.
      if (points.empty()) continue;
      ChromWindowPort* w = p_.windows.Emptied(c);
      // When no window is given, the channel's points are dropped, though the record keeps their
      // count.
      if (!w) continue;
      const auto n = static_cast<std::int32_t>(points.size());
      w->SetRunviewParams(2, n, 0);
      // Fast mode is switched on just around the bulk add and must be switched off again
      // afterwards.
      w->SelectOpenFast(true);
      w->AddChromPoints(points.data(), n);
      w->SelectOpenFast(false);
      // Swapping with an empty vector frees the storage at once, up to 240000 bytes for a full
      // channel; clear() would keep the capacity.
      std::vector<std::int32_t>().swap(points);
    }
    recordChanged();
  } catch (const RuntimeError& e) {
    // Reception is resumed before the message, so it is not held off while the box waits for the
    // user.
    paused.Resume();
    warn(fileMessage(file, "could not be read", e.description()));
    return -1;
  }
  std::int32_t loaded = 1;
  try {
    // The results have a try block of their own because the points are already on the windows: a
    // failure here becomes a code in `loaded` and does not undo the open.
    loaded = needed(p_.instrument.DPEKRrslt())->OpenSampleResultsReport(GetResultsFileName(file, false));
  } catch (const RuntimeError& e) {
    loaded = e.number();
  }
  paused.Resume();
  // 1 ends the open quietly with the curves alone, 0 goes on to the drawing, and any other number
  // is shown to the user. All three count as a successful open unless the drawing fails.
  if (loaded == 1) return 0;
  if (loaded != 0) {
    p_.messages.show("Opening Sample Results File failed, error " + std::to_string(loaded), workbench::MsgButtons::OK,
                     workbench::MsgIcon::None, "");
    return 0;
  }
  try {
    // A failure here gives -2, but the points and whatever was drawn before it stay on the
    // windows.
    DrawResults(-1);
  } catch (const std::exception&) {
    warn("Error drawing peak annotations");
    return -2;
  }
  return 0;
}

// --- Drawing ----------------------------------------------------------------------------------

template <typename F>
void ChromData::forEachOpen(std::int32_t channel, F&& draw) {
  // -1 becomes the range 1 to 4 and 2 becomes 2 to 2. Channels such as 0, 5 or -2 fall outside and
  // draw nothing, without an error.
  const std::int32_t first = channel == -1 ? 1 : channel;
  const std::int32_t last = channel == -1 ? 4 : channel;
  if (first < 1 || last > 4) return;
  for (std::int32_t c = first; c <= last; ++c)
    if (ChromWindowPort* w = p_.windows.Open(c)) draw(c, *w);
}

void ChromData::ClearChannelsForReprocess(std::int32_t channel) {
  forEachOpen(channel, [](std::int32_t, ChromWindowPort& w) { w.ClearForReprocess(); });
}

void ChromData::DrawPeakAnnotations(std::int32_t channel) {
  // The library is asked for results only for open windows, so a missing entry for a closed
  // channel does no harm. Peaks are numbered from 1, and the first argument is true for peak 1
  // alone.
  forEachOpen(channel, [this](std::int32_t c, ChromWindowPort& w) {
    const auto results = peakResults(p_.instrument, c);
    const std::int32_t peaks = results->PeaksDetected();
    for (std::int32_t i = 1; i <= peaks; ++i)
      w.SetPeakAnnotationSettings(i == 1, PointOf(needed(results->Peak(i))->Ret()), kAnnotationColor);
  });
}

void ChromData::DrawPeakMarkers(std::int32_t channel) {
  forEachOpen(channel, [this](std::int32_t c, ChromWindowPort& w) {
    const auto results = peakResults(p_.instrument, c);
    const std::int32_t peaks = results->PeaksDetected();
    for (std::int32_t i = 1; i <= peaks; ++i) {
      const auto peak = needed(results->Peak(i));
      w.DrawPeakMarkers(PointOf(peak->PeakStartTime()), PointOf(peak->PeakEndTime()), kPeakStartColor, kPeakEndColor);
    }
  });
}

void ChromData::DrawBaselines(std::int32_t channel) {
  forEachOpen(channel, [this](std::int32_t c, ChromWindowPort& w) {
    const auto results = peakResults(p_.instrument, c);
    struct Baseline {
      std::int32_t x1, x2;
      double y1, y2;
    };
    // The first pass draws the baselines and keeps them here; the second needs the whole list to
    // find the one under each peak.
    std::vector<Baseline> baselines;
    const std::int32_t count = results->BaselinesDetected();
    for (std::int32_t b = 1; b <= count; ++b) {
      // The values of baseline b are read from peak entry b, so BaselinesDetected must not exceed
      // the peak collection; a missing entry throws.
      const auto peak = needed(results->Peak(b));
      Baseline line{PointOf(peak->BaselineStartTime()), PointOf(peak->BaselineEndTime()), peak->BaselineStartValue(),
                    peak->BaselineEndValue()};
      w.DrawBaseline(line.x1, line.x2, true, line.y1, line.y2, kBaselineColor);
      w.DrawBaselineMarkers(line.x1, line.x2, kBaselineMarkerColor);
      baselines.push_back(line);
    }
    const std::int32_t peaks = results->PeaksDetected();
    for (std::int32_t p = 1; p <= peaks; ++p) {
      const auto peak = needed(results->Peak(p));
      const std::int32_t xs = PointOf(peak->PeakStartTime());
      const std::int32_t xe = PointOf(peak->PeakEndTime());
      // The carrying baseline: it spans the peak; of several, the highest start value, the first
      // of equal ones.
      const Baseline* carrier = nullptr;
      // Lies far below ordinary signal values, so the first spanning baseline normally wins over
      // it. For a peak from 1200 to 1300, baselines 1000 to 1500 starting at 50 and 1150 to 1400
      // starting at 80 both span it, and the second is taken.
      double best = -1e37;
      for (const Baseline& line : baselines) {
        if (line.x1 <= xs && line.x2 >= xe && line.y1 > best) {
          best = line.y1;
          carrier = &line;
        }
      }
      // A peak that no baseline spans gets no drops. A baseline of no length is refused too, as
      // its width is the divisor below.
      if (!carrier || carrier->x2 <= carrier->x1) continue;
      // Height of the baseline at x by linear interpolation, rounded to a whole value. From (1000,
      // 50) to (1500, 150), x = 1200 gives 200 × 100 / 500 + 50 = 90. The subtraction is done in
      // double because PointOf can return the 32-bit extremes, whose difference overflows an int.
      const auto at = [carrier](std::int32_t x) {
        const double dx = static_cast<double>(carrier->x2) - carrier->x1;
        return std::nearbyint((static_cast<double>(x) - carrier->x1) * (carrier->y2 - carrier->y1) / dx + carrier->y1);
      };
      w.DrawPerpendicularDrop(xs, at(xs), kDropColor);
      w.DrawPerpendicularDrop(xe, at(xe), kDropColor);
    }
  });
}

void ChromData::DrawPeakWindowMarkers(std::int32_t channel) {
  forEachOpen(channel, [this](std::int32_t c, ChromWindowPort& w) {
    // The windows come from the method's peak table and not from the results, so they are drawn
    // even when no peak was detected.
    const auto table = needed(needed(p_.instrument.DMethPkTable())->Channel(c));
    const std::int32_t windows = table->TotalPeakWindows();
    for (std::int32_t i = 1; i <= windows; ++i) {
      const auto row = needed(table->Tbl(i));
      w.DrawPeakWindowMarkers(PointOf(row->WindowLeft()), PointOf(row->WindowRight()), kWindowMarkerColor);
    }
  });
}

void ChromData::DisplayChartTexts(std::int32_t channel) {
  forEachOpen(channel, [](std::int32_t, ChromWindowPort& w) {
    // Puts the digits 0 to 4 at x = 100, 160, 220, 280 and 340, all at height 1000.
    for (int n = 0; n <= 4; ++n) w.DisplayChartText(100 + 60 * n, 1000, std::to_string(n), kChartTextColor);
  });
}

void ChromData::DrawResults(std::int32_t channel) {
  // Clearing has to come first, or it would act on the new drawings. Each step covers all its
  // channels before the next begins, so an exception in one channel also stops the later steps for
  // the others.
  ClearChannelsForReprocess(channel);
  DrawPeakAnnotations(channel);
  DrawPeakMarkers(channel);
  DrawBaselines(channel);
  DrawPeakWindowMarkers(channel);
  DisplayChartTexts(channel);
}

std::string ChromData::GetPeakLabel(std::int32_t channel, std::int32_t k) const {
  // k counts from 0 while the library's peaks count from 1, so k = 0 reads Peak(1). Unlike the
  // drawing methods this one does not throw for a missing object; it gives an empty label.
  if (channel < 1 || channel > 4 || k < 0) return {};
  const auto all = p_.instrument.DPEKRrslt();
  const auto results = all ? all->Channel(channel) : nullptr;
  if (!results || results->PeaksDetected() < k + 1) return {};
  const auto peak = results->Peak(k + 1);
  // Only an identified peak with a table index above 0 has a label.
  if (!peak || !peak->PeakIdentified() || peak->PkTableIndex() <= 0) return {};
  return Generic::StripNulls(peak->PeakName());
}

// --- The foreign formats' module --------------------------------------------------------------

std::int32_t ChromData::ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) {
  // Imported text replaces the run, so the old run's time, level and conditions are cleared first.
  // This happens even when no foreign module is set and the import just returns 0.
  ClearRunInfo();
  return p_.foreign ? p_.foreign->ImportNimbraAsc(file, channel, factor) : 0;
}

std::int32_t ChromData::ImportTallisAsc(const std::string& file) {
  ClearRunInfo();
  return p_.foreign ? p_.foreign->ImportTallisAsc(file) : 0;
}

void ChromData::ExportToNimbraAsc(const std::string& file, std::int32_t channel) {
  // Exports leave the run record alone and do nothing without a foreign module.
  if (p_.foreign) p_.foreign->ExportToNimbraAsc(file, channel);
}

void ChromData::ExportToTallisAsc(const std::string& file) {
  if (p_.foreign) p_.foreign->ExportToTallisAsc(file);
}

void ChromData::ExportToIntegrateConsole(const std::string& file) {
  if (p_.foreign) p_.foreign->ExportToIntegrateConsole(file);
}

}  // namespace workbench::dataio

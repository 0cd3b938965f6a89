// The calibration: settings and per-row curve settings (program 2 of each used channel), level
// amounts, calibration points and the results of the last calibration.
#include "ClientLibrary.h"
#include "Compatibility.h"
#include "MainServer.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "PEKRFrame.h"
#include "PEKRModule.h"
#include "PEKRTransfers.h"

#include <algorithm>
#include <string>

namespace PEKR {

namespace {

using frame::IsTrue;
using frame::Ranged;

// The instrument's parameter numbers. Some are bases of a run that is addressed by adding an
// index: Level1 + 0 to 5 gives 1230-1235, and PointX1, PointY1 and PointLevel1 each start a run of
// 30. Level7 lies outside its run at 1400 and needs its own entry.
enum CalibrationParm : std::uint32_t {
  ResponseMode = 1221,
  CalibrationType = 1222,
  NormalizeYesNo = 1223,
  NormalizeToPerc = 1224,
  FactorType = 1225,
  ChannelInverseRF = 1228,
  CoeffUpdateLock = 1229,
  Level1 = 1230,
  RowInverseRF = 1236,
  Model = 1237,
  ForceThruOrigin = 1238,
  WeightingModel = 1239,
  RFFromOther = 1240,
  InterceptCoeff = 1241,
  LinearCoeff = 1242,
  CubicCoeff = 1243,
  QuadraticCoeff = 1244,
  ManualRF = 1245,
  VerificationMin = 1246,
  VerificationMax = 1247,
  NumberOfPoints = 1257,
  PointX1 = 1258,
  PointY1 = 1288,
  UseManualRF = 1319,
  RetTimeUpdatePerc = 1321,
  InitialRFOfPeak = 1322,
  CurrentRFOfPeak = 1323,
  InitialRFMode = 1325,
  RFUnknownPeaks = 1326,
  CalibAlarmMode = 1327,
  InitialRFCheck = 1328,
  CurrentRFCheck = 1329,
  OverallAlarm = 1331,
  TotalLevels = 1338,
  RunTypeRetUpdate = 1339,
  PointLevel1 = 1340,
  SetPointAmount = 1370,
  SetPointArea = 1371,
  SetPointLevel = 1372,
  SetTotalPoints = 1373,
  ClearOneLevel = 1374,
  PointAmount = 1384,
  PointArea = 1385,
  PointLevel = 1386,
  CalibrationMethod = 1387,
  Level7 = 1400,
  LevelField = 1401,
  FieldCalibFactor = 1402,
  RelativeRF = 1403,
  RwLimitPerc = 1420,
  EstimateConcentrations = 2065,
};

constexpr std::int32_t kCmdClearAllLevels = 26;
constexpr std::int32_t kCmdRecalcCurves = 27;
constexpr std::int32_t kMaxPoints = CPeakCalibrationRslt::kPoints;  // 80
// Without the multi-level firmware the point parameters name points 1-30 only.
constexpr std::int32_t kMaxPointsSingleLevel = 30;
// A point takes three list items, so a full block is a list of 30.
constexpr std::int32_t kPointsPerBlock = 10;

bool multiLevel() { return Compatibility::CheckVersionMultiLevelCalibration(etTrueIfValid); }

// A count from the object model, bounded before it addresses anything.
std::int32_t RowsOf(const ComRef<CChannelMethPeakTable>& channel) {
  // A negative total gives 0 and an oversized one kMaxRows, so the result can serve directly as a
  // loop bound and as a step number.
  return std::clamp<std::int32_t>(channel->TotalPeaks(), 0, frame::kMaxRows);
}

// The firmware checks are made once, when a Gates is created, so all lists of one transfer agree
// on which optional parameters they contain.
struct Gates {
  bool multiLevel = Compatibility::CheckVersionMultiLevelCalibration(etTrueIfValid);
  bool gost = Compatibility::CheckVersionGOSTCalibration(etTrueIfValid);
  bool gost31369 = Compatibility::CheckVersionGOST31369(etTrueIfValid);
};

// The settings list, in its order; values only for a download.
void AddSettings(GC::WorkingList& list, const Gates& g, const ComRef<CMethodCalibration>& cal, bool values) {
  list.Begin();
  const auto flag = [](bool b) { return b ? 1 : 0; };
  list.Add(CalibAlarmMode).intvalue = values ? flag(cal->CalibCheck()) : 0;
  list.Add(TotalLevels).intvalue = values ? cal->TotalCalibLevels() : 0;
  list.Add(InitialRFMode).intvalue = values ? flag(cal->InitialRFRun()) : 0;
  list.Add(RunTypeRetUpdate).intvalue = values ? cal->RetUpdateRunType() : 0;
  if (g.multiLevel) list.Add(RwLimitPerc).realvalue = values ? cal->LimitRwPerc() : 0;
  if (g.gost) list.Add(CalibrationMethod).intvalue = values ? cal->CalibrationMethod() : 0;
  if (g.gost31369) list.Add(EstimateConcentrations).intvalue = values ? flag(cal->UseEstimateConcentrationsMethod()) : 0;
  // From here the items carry a channel number, and only used channels are listed.
  for (std::int32_t n : frame::UsedChannels()) {
    const auto c = cal->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    list.Add(ResponseMode, ch).intvalue = values ? c->ResponseMode() : 0;
    list.Add(CalibrationType, ch).intvalue = values ? c->CalibrationType() : 0;
    list.Add(NormalizeYesNo, ch).intvalue = values ? flag(c->NormalizeYesNo()) : 0;
    list.Add(NormalizeToPerc, ch).intvalue = values ? c->NormalizeToPerc() : 0;
    list.Add(FactorType, ch).intvalue = values ? c->FactorType() : 0;
    list.Add(RetTimeUpdatePerc, ch).intvalue = values ? c->RetTimeUpdatePerc() : 0;
    list.Add(ChannelInverseRF, ch).intvalue = values ? flag(c->InverseRF()) : 0;
    list.Add(CoeffUpdateLock, ch).intvalue = values ? flag(c->ManualCoeffUpdateLock()) : 0;
    list.Add(RFUnknownPeaks, ch).realvalue = values ? c->RFUnknownPeaks() : 0;
  }
}

// Adds the level amounts of one row for the full download and the levels-only download alike. The
// first six ids are consecutive, so index 5 gives 1235; the other two exist only with multi-level
// firmware.
void AddLevels(GC::WorkingList& list, const Gates& g, std::uint32_t ch, std::uint32_t step,
               const ComRef<CMethPeakTableRecord>& row) {
  const double levels[] = {row->Level1(), row->Level2(), row->Level3(), row->Level4(), row->Level5(), row->Level6()};
  for (std::uint32_t l = 0; l < 6; ++l) list.Add(Level1 + l, ch, step).realvalue = levels[l];
  if (g.multiLevel) {
    list.Add(Level7, ch, step).realvalue = row->Level7();
    list.Add(LevelField, ch, step).realvalue = row->LevelField();
  }
}

std::int32_t ExecuteCommand(std::int32_t command) {
  return ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, command);
}

// A single-value read that failed, reported in the words of a list's failing item.
void ReportFailedRead(std::uint32_t parmId, std::uint32_t channel, std::uint32_t step, std::int32_t status) {
  GC::WorkingList one;
  one.Begin();
  // The status is put into the item itself, because the report expects the failure inside a list
  // and a single read has none.
  one.Add(parmId, channel, step).ServiceStatus = static_cast<std::uint32_t>(status);
  MainServer::ReportReadParamListError(status, 1, one, Text::DownloadCalibrationPoints);
}

}  // namespace

// Clears the calibration tables, reads the settings in one list, then reads one list for each row
// of the used channels. The number of rows comes from the peak table in the object model, so that
// table has to be up to date before this runs.
std::int32_t UploadCalibrationMethod() {
  const auto cal = frame::Needed(Method::GetCalibration(), "Method");
  const auto table = frame::Needed(Method::GetPeakTable(), "Method");
  cal->ClearAllCalibrationTables();
  frame::Upload upload(Text::UploadCalibrationMethod);
  const Gates g;
  GC::WorkingList list;
  AddSettings(list, g, cal, false);
  // Each setter is handed to the staging as a closure that holds its own copies of the value and
  // the record. Conversions such as ToInt16 and Ranged stand in the capture, so they run when the
  // closure is made, not when it is called.
  upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
    const std::int32_t v = item.intvalue;
    const double r = item.realvalue;
    const auto c = cal->Channel(static_cast<std::int32_t>(item.Channel));
    switch (item.ParmID) {
      case CalibAlarmMode: s.Store([cal, v] { cal->CalibCheck(IsTrue(v)); }); break;
      case TotalLevels: s.Store([cal, x = GC::ToInt16(std::int64_t{v})] { cal->TotalCalibLevels(x); }); break;
      case InitialRFMode: s.Store([cal, v] { cal->InitialRFRun(IsTrue(v)); }); break;
      case RunTypeRetUpdate: s.Store([cal, x = Ranged(v, 0, 254)] { cal->RetUpdateRunType(x); }); break;
      case RwLimitPerc: s.Store([cal, r] { cal->LimitRwPerc(r); }); break;
      case CalibrationMethod:
        s.Store([cal, x = static_cast<std::uint8_t>(Ranged(v, 0, 255))] { cal->CalibrationMethod(x); });
        break;
      // Values above 1 count as off: 1 gives on, 0 and 2 give off.
      case EstimateConcentrations: s.Store([cal, on = (v <= 1 ? v : 0) != 0] { cal->UseEstimateConcentrationsMethod(on); }); break;
      case ResponseMode: s.Store([c, x = Ranged(v, 0, 3)] { c->ResponseMode(x); }); break;
      case CalibrationType: s.Store([c, x = Ranged(v, 0, 3)] { c->CalibrationType(x); }); break;
      case NormalizeYesNo: s.Store([c, v] { c->NormalizeYesNo(IsTrue(v)); }); break;
      case NormalizeToPerc: s.Store([c, x = GC::ToInt16(std::int64_t{v})] { c->NormalizeToPerc(x); }); break;
      case FactorType: s.Store([c, x = Ranged(v, 0, 2)] { c->FactorType(x); }); break;
      case RetTimeUpdatePerc: s.Store([c, x = Ranged(v, 0, 100)] { c->RetTimeUpdatePerc(x); }); break;
      case ChannelInverseRF: s.Store([c, v] { c->InverseRF(IsTrue(v)); }); break;
      case CoeffUpdateLock: s.Store([c, v] { c->ManualCoeffUpdateLock(IsTrue(v)); }); break;
      // The default takes RFUnknownPeaks. A parameter added to AddSettings needs its own case, or
      // its value would be stored here as the response factor of unknown peaks.
      default: s.Store([c, r] { c->RFUnknownPeaks(r); }); break;
    }
  });
  // A failed settings read ends the upload before any row is asked for.
  if (upload.FirstError() != 0) return upload.FirstError();
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = table->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    for (std::int32_t i = 1; i <= RowsOf(channel); ++i) {
      const auto step = static_cast<std::uint32_t>(i);
      // The list is started again for each row, so one read covers exactly one step and the
      // callback can write to a single row record.
      list.Begin();
      for (std::uint32_t l = 0; l < 6; ++l) list.Add(Level1 + l, ch, step);
      if (g.multiLevel)
        for (std::uint32_t p : {Level7, LevelField}) list.Add(p, ch, step);
      for (std::uint32_t p : {RowInverseRF, Model, ForceThruOrigin, WeightingModel, RFFromOther}) list.Add(p, ch, step);
      if (g.multiLevel) list.Add(RelativeRF, ch, step);
      for (std::uint32_t p : {InterceptCoeff, LinearCoeff, QuadraticCoeff, CubicCoeff}) list.Add(p, ch, step);
      if (g.multiLevel) list.Add(FieldCalibFactor, ch, step);
      for (std::uint32_t p : {ManualRF, VerificationMin, VerificationMax, UseManualRF, InitialRFCheck, CurrentRFCheck})
        list.Add(p, ch, step);
      const auto row = channel->Tbl(i);
      // The cases find their target by parameter id and not by position, so the optional items may
      // be present or absent without shifting the others.
      upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
        const std::int32_t v = item.intvalue;
        const double r = item.realvalue;
        const auto int16 = [v] { return GC::ToInt16(std::int64_t{v}); };
        switch (item.ParmID) {
          case Level1 + 0: s.Store([row, r] { row->Level1(r); }); break;
          case Level1 + 1: s.Store([row, r] { row->Level2(r); }); break;
          case Level1 + 2: s.Store([row, r] { row->Level3(r); }); break;
          case Level1 + 3: s.Store([row, r] { row->Level4(r); }); break;
          case Level1 + 4: s.Store([row, r] { row->Level5(r); }); break;
          case Level1 + 5: s.Store([row, r] { row->Level6(r); }); break;
          case Level7: s.Store([row, r] { row->Level7(r); }); break;
          case LevelField: s.Store([row, r] { row->LevelField(r); }); break;
          case RowInverseRF: s.Store([row, v] { row->InverseRF(IsTrue(v)); }); break;
          case Model: s.Store([row, x = int16()] { row->Model(x); }); break;
          case ForceThruOrigin: s.Store([row, v] { row->ForceThruOrigin(IsTrue(v)); }); break;
          case WeightingModel: s.Store([row, x = int16()] { row->WeightingModel(x); }); break;
          case RFFromOther: s.Store([row, x = int16()] { row->UseRFfromOther(x); }); break;
          case RelativeRF: s.Store([row, r] { row->RelRFToOtherPeak(r); }); break;
          case InterceptCoeff: s.Store([row, r] { row->InterceptCoeff(r); }); break;
          case LinearCoeff: s.Store([row, r] { row->LinearCoeff(r); }); break;
          case QuadraticCoeff: s.Store([row, r] { row->QuadraticCoeff(r); }); break;
          case CubicCoeff: s.Store([row, r] { row->CubicCoeff(r); }); break;
          case FieldCalibFactor: s.Store([row, r] { row->RwFactor(r); }); break;
          case ManualRF: s.Store([row, r] { row->ManualRF(r); }); break;
          case VerificationMin: s.Store([row, x = int16()] { row->MinimumVerificationPerc(x); }); break;
          case VerificationMax: s.Store([row, x = int16()] { row->MaximumVerificationPerc(x); }); break;
          case UseManualRF: s.Store([row, v] { row->UseManualRF(IsTrue(v)); }); break;
          case InitialRFCheck: s.Store([row, x = int16()] { row->InitialRFCheckPerc(x); }); break;
          // The default takes CurrentRFCheck, the last id requested above; a new row parameter
          // needs a case of its own.
          default: s.Store([row, x = int16()] { row->CurrentRFCheckPerc(x); }); break;
        }
      });
    }
  }
  return upload.Close(list);
}

// Writes the settings, rebuilds the calibration program of each used channel row by row, and
// finally sends the points if they were asked for. Most failures do not stop the transfer: the
// status is passed to KeepFirst and the next list or channel follows.
std::int32_t DownloadCalibration() {
  const auto cal = frame::Needed(Method::GetCalibration(), "Method");
  const auto table = frame::Needed(Method::GetPeakTable(), "Method");
  const Gates g;
  GC::WorkingList list;
  AddSettings(list, g, cal, true);
  std::int32_t result = GC::WriteList(list, Text::DownloadCalibration);
  const bool coefficients = cal->DownloadRFCoeff();
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = table->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    // The program is preset before steps are inserted. If that fails, the channel's rows are
    // skipped and the next channel is tried.
    std::int32_t status = frame::PresetProgram(n, kProgramCalibration);
    GC::KeepFirst(result, status);
    if (status != 0) continue;
    // c is the row in the object model and k the step on the instrument. Rows that take no part
    // use no step number: if rows 1, 2 and 4 take part, they become steps 1, 2 and 3.
    std::int32_t k = 0;
    for (std::int32_t c = 1; c <= frame::kMaxRows; ++c) {
      const auto row = channel->Tbl(c);
      if (!frame::TakesPart(row)) continue;
      ++k;
      // The step has to exist before the values addressed to it are written. When an insert fails,
      // the rest of this channel is dropped, since the later rows would be numbered on from a
      // missing step.
      status = frame::InsertProgramStep(n, kProgramCalibration, k);
      GC::KeepFirst(result, status);
      if (status != 0) break;
      const auto step = static_cast<std::uint32_t>(k);
      list.Begin();
      AddLevels(list, g, ch, step, row);
      list.Add(RowInverseRF, ch, step).intvalue = row->InverseRF() ? 1 : 0;
      list.Add(Model, ch, step).intvalue = row->Model();
      list.Add(ForceThruOrigin, ch, step).intvalue = row->ForceThruOrigin() ? 1 : 0;
      list.Add(WeightingModel, ch, step).intvalue = row->WeightingModel();
      list.Add(RFFromOther, ch, step).intvalue = row->UseRFfromOther();
      if (g.multiLevel) list.Add(RelativeRF, ch, step).realvalue = row->RelRFToOtherPeak();
      // Curve coefficients go out only when the method asks for it; otherwise the list leaves them
      // out altogether rather than sending zeros.
      if (coefficients) {
        list.Add(InterceptCoeff, ch, step).realvalue = row->InterceptCoeff();
        list.Add(LinearCoeff, ch, step).realvalue = row->LinearCoeff();
        list.Add(QuadraticCoeff, ch, step).realvalue = row->QuadraticCoeff();
        list.Add(CubicCoeff, ch, step).realvalue = row->CubicCoeff();
        if (g.multiLevel) list.Add(FieldCalibFactor, ch, step).realvalue = row->RwFactor();
      }
      list.Add(ManualRF, ch, step).realvalue = row->ManualRF();
      // The verification limits are the instrument's own: always sent as 0.
      list.Add(VerificationMin, ch, step);
      list.Add(VerificationMax, ch, step);
      list.Add(UseManualRF, ch, step).intvalue = row->UseManualRF() ? 1 : 0;
      list.Add(InitialRFCheck, ch, step).intvalue = row->InitialRFCheckPerc();
      list.Add(CurrentRFCheck, ch, step).intvalue = row->CurrentRFCheckPerc();
      GC::KeepFirst(result, GC::WriteList(list, Text::DownloadCalibration));
    }
  }
  // Zero or less means that no points were requested. The callee reads the same mode again and
  // resets it, so it must not be cleared here.
  if (cal->DownloadCalPoints() < 1) return result;
  const std::int32_t points = DownloadCalibrationPoints();
  GC::KeepFirst(result, points);
  return result;
}

// Rewrites only the level amounts of steps that are already there: nothing is preset or inserted.
// The steps are counted with the same TakesPart rule as in DownloadCalibration, so the rows taking
// part must be the same as when the program was built.
std::int32_t DownloadCalibrationLevels() {
  const auto table = frame::Needed(Method::GetPeakTable(), "Method");
  const Gates g;
  GC::WorkingList list;
  std::int32_t result = 0;
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = table->Channel(n);
    std::int32_t k = 0;
    for (std::int32_t c = 1; c <= frame::kMaxRows; ++c) {
      const auto row = channel->Tbl(c);
      if (!frame::TakesPart(row)) continue;
      list.Begin();
      AddLevels(list, g, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(++k), row);
      GC::KeepFirst(result, GC::WriteList(list, Text::DownloadCalibrationLevels));
    }
  }
  return result;
}

// The mode decides what is cleared and whether points follow. 1 clears all levels and sends the
// points, 2 only clears, 3 appends. 101-200 clears one level and appends, above 200 only clears
// one level: 105 clears level 5 and sends points, 205 clears level 5 and stops. Zero or less does
// nothing.
std::int32_t DownloadCalibrationPoints() {
  const auto cal = frame::Needed(Method::GetCalibration(), "Method");
  const auto table = frame::Needed(Method::GetPeakTable(), "Method");
  const std::int32_t handle = ClientLibrary::ConnectionHandle();
  const std::int32_t mode = cal->DownloadCalPoints();
  std::int32_t first = 0;
  bool append = false, points = mode >= 1;
  if (mode == 1 || mode == 2) {
    first = ExecuteCommand(kCmdClearAllLevels);
    points = mode == 1;
  } else if (mode == 3) {
    append = true;
  } else if (mode > 100) {
    const std::int32_t level = mode > 200 ? mode - 200 : mode - 100;
    first = Osprey::WriteParam(handle, 0, 0, 0, ClearOneLevel, 0.0, level);
    GC::StoreParamError(ClearOneLevel, first);
    append = points = mode <= 200;
  }
  // The request is used up here, ahead of every return below, so the next download does not clear
  // or append a second time.
  cal->DownloadCalPoints(0);
  if (!points) return first;

  // Every row's new total is known before anything is written, so a row that would not fit leaves
  // the instrument's points as they were.
  struct Planned {
    // One row's share of the transfer: channel, instrument step, number of points to send, and
    // number of points already on the instrument that they are placed after.
    std::int32_t n, k, count, offset;
    ComRef<CPeakCalibrationRslt> points;
  };
  std::vector<Planned> plan;
  for (std::int32_t n : frame::UsedChannels()) {
    const auto channel = table->Channel(n);
    const auto calChannel = cal->Channel(n);
    std::int32_t k = 0;
    for (std::int32_t c = 1; c <= frame::kMaxRows; ++c) {
      if (!frame::TakesPart(channel->Tbl(c))) continue;
      ++k;
      const auto rslt = calChannel->Tbl(c);
      std::int32_t offset = 0;
      if (append) {
        double real = 0;
        // The integer result lands in offset, the number of points the instrument already holds
        // for this step. Without append it stays 0 and numbering starts at point 1.
        const std::int32_t status = Osprey::ReadParam(handle, 0, n, k, NumberOfPoints, real, offset);
        if (status != 0) {
          GC::StoreParamError(NumberOfPoints, status);
          ReportFailedRead(NumberOfPoints, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(k), status);
          return status;
        }
        // The offset becomes 81, which exceeds the limit even for a row with no points of its own.
        if (offset < 0) offset = kMaxPoints + 1;  // no count the instrument can hold: refused below
      }
      const std::int32_t count = std::max<std::int32_t>(rslt->TotalCalibPoints(), 0);
      // The sum counts, not the new points alone: 50 present and 30 new make 80 and fit, 31 new
      // are refused. The message names the row c of the table, not the step k.
      if (count + offset > kMaxPoints) {
        MainServer::RaiseMessage(std::string(Text::DownloadCalibrationPoints) + "; more than 80 points on channel " +
                                     std::to_string(n) + ", row " + std::to_string(c),
                                 MainServer::kWarning);
        return 1;
      }
      plan.push_back({n, k, count, offset, rslt});
    }
  }

  // Starts from the status of the clearing command, so a failure there is not lost among the
  // writes.
  std::int32_t result = first;
  GC::WorkingList list;
  for (const Planned& p : plan) {
    const auto ch = static_cast<std::uint32_t>(p.n);
    const auto step = static_cast<std::uint32_t>(p.k);
    // The record's total now includes the points already on the instrument. The loop below
    // therefore runs on the planned count: with 20 present and 5 new, the total is 25 but 5 points
    // are sent.
    p.points->TotalCalibPoints(static_cast<std::int16_t>(p.count + p.offset));
    list.Begin();
    list.Add(SetTotalPoints, ch, step).intvalue = p.count + p.offset;
    GC::KeepFirst(result, GC::WriteList(list, Text::DownloadCalibrationPoints));
    for (std::int32_t i = 1; i <= p.count; ++i) {
      list.Begin();
      for (std::uint32_t parm : {SetPointAmount, SetPointArea, SetPointLevel})
        list.Add(parm, ch, step).Method = static_cast<std::uint32_t>(i + p.offset);
      // The three indexes follow the order in which the parameters were added just above; change
      // both together.
      list[0].realvalue = p.points->Amount(i - 1);
      list[1].realvalue = p.points->Area(i - 1);
      list[2].intvalue = p.points->LevelNr(i - 1);
      GC::KeepFirst(result, GC::WriteList(list, Text::DownloadCalibrationPoints));
    }
  }
  // Sent once, after the last point, so that the curves are calculated from the complete set.
  GC::KeepFirst(result, ExecuteCommand(kCmdRecalcCurves));
  return result;
}

// Reads in four stages: the overall alarm, the response factors per channel, the point counts of
// all rows, and then the points themselves. The counts have to be stored before the last stage,
// which takes its loop bounds from them.
std::int32_t UploadCalibrationResults() {
  const auto cal = frame::Needed(Method::GetCalibration(), "Method");
  const auto table = frame::Needed(Method::GetPeakTable(), "Method");
  const auto results = frame::Needed(GetPEKRResults(), "PEKR");
  frame::Upload upload(Text::UploadCalibrationResults);
  const bool ml = multiLevel();
  const std::vector<std::int32_t> used = frame::UsedChannels();
  const auto isUsed = [&used](std::int32_t n) { return std::find(used.begin(), used.end(), n) != used.end(); };
  GC::WorkingList list;

  double real = 0;
  std::int32_t alarm = 0;
  std::int32_t last = Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, OverallAlarm, real, alarm);
  GC::StoreParamError(OverallAlarm, last);
  // Recorded in the upload as well, because last is overwritten by the next channel's read.
  upload.Keep(last);
  // A set alarm is stored as -1. A failed read stores 0, the same as no alarm.
  results->CalibAlarm(last == 0 && IsTrue(alarm) ? -1 : 0);

  for (std::int32_t n = 1; n <= 4; ++n) {
    const auto channel = table->Channel(n);
    if (isUsed(n) && RowsOf(channel) > 0) {
      const auto ch = static_cast<std::uint32_t>(n);
      list.Begin();
      for (std::int32_t i = 1; i <= RowsOf(channel); ++i)
        for (std::uint32_t p : {InitialRFOfPeak, CurrentRFOfPeak}) list.Add(p, ch, static_cast<std::uint32_t>(i));
      const auto calChannel = cal->Channel(n);
      last = upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
        const auto rslt = calChannel->Tbl(static_cast<std::int32_t>(item.Step));
        const double r = item.realvalue;
        if (item.ParmID == InitialRFOfPeak) s.Store([rslt, r] { rslt->InitialRF(r); });
        else s.Store([rslt, r] { rslt->CurrentRF(r); });
      });
    }
    // For a channel that is unused or has no rows, last still holds the status of the read before
    // it.
    if (last != 0) return upload.EndWith(last, list);
  }

  list.Begin();
  for (std::int32_t n : used) {
    // This field collects a maximum during the read below, so it has to start from 0 and not from
    // the previous upload's value.
    cal->Channel(n)->FoundTotalCalibPoints(0);
    for (std::int32_t i = 1; i <= RowsOf(table->Channel(n)); ++i)
      list.Add(NumberOfPoints, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i));
  }
  if (list.Count() > 0) {
    const std::int32_t readable = ml ? kMaxPoints : kMaxPointsSingleLevel;
    upload.Read(list, [&](const ParamList& item, GC::Staging& s) {
      const auto calChannel = cal->Channel(static_cast<std::int32_t>(item.Channel));
      const auto rslt = calChannel->Tbl(static_cast<std::int32_t>(item.Step));
      // More than the firmware's point parameters name: only those are read.
      const std::int16_t count = std::min<std::int16_t>(Ranged(item.intvalue, 0, kMaxPoints), readable);
      s.Store([calChannel, rslt, count] {
        rslt->TotalCalibPoints(count);
        // Keeps the largest count among the channel's rows: 12, 30 and 7 leave 30.
        calChannel->FoundTotalCalibPoints(std::max(calChannel->FoundTotalCalibPoints(), count));
      });
    });
  }
  if (upload.FirstError() != 0) return upload.FirstError();

  for (std::int32_t n : used) {
    const auto calChannel = cal->Channel(n);
    const auto ch = static_cast<std::uint32_t>(n);
    for (std::int32_t i = 1; i <= RowsOf(table->Channel(n)); ++i) {
      const auto rslt = calChannel->Tbl(i);
      // The bound protects the parameter numbers built below. Without multi-level firmware the
      // index ends at 29, giving PointX1 + 29 = 1287; index 30 would give 1288, which is already
      // PointY1.
      const std::int32_t total = std::clamp<std::int32_t>(rslt->TotalCalibPoints(), 0, ml ? kMaxPoints : kMaxPointsSingleLevel);
      // A row with 23 points is read in three lists: indexes 0-9, 10-19 and 20-22.
      for (std::int32_t from = 0; from < total; from += kPointsPerBlock) {
        const std::int32_t to = std::min(total, from + kPointsPerBlock);
        list.Begin();
        for (std::int32_t p = from; p < to; ++p) {
          const auto step = static_cast<std::uint32_t>(i);
          const auto up = static_cast<std::uint32_t>(p);
          // Multi-level firmware has one id per quantity and takes the point number, from 1, in
          // Method. Otherwise the point is part of the id itself, counted from 0. Both branches
          // add amount, area and level in that order, which the decoding below relies on.
          if (ml)
            for (std::uint32_t parm : {PointAmount, PointArea, PointLevel})
              list.Add(parm, ch, step).Method = up + 1;
          else
            for (std::uint32_t parm : {PointY1 + up, PointX1 + up, PointLevel1 + up}) list.Add(parm, ch, step);
        }
        // Neither id nor step tells the point in the same way for both firmwares, so it is worked
        // out from the item's position in the list. In the block from 10, position 14 gives point
        // 10 + 14 / 3 = 14, and remainder 2 makes it the level number.
        upload.Read(list, [&, from](const ParamList& item, GC::Staging& s) {
          const std::int32_t p = from + static_cast<std::int32_t>(&item - list.data()) / 3;
          switch ((&item - list.data()) % 3) {
            case 0: s.Store([rslt, p, r = item.realvalue] { rslt->Amount(p, r); }); break;
            case 1: s.Store([rslt, p, r = item.realvalue] { rslt->Area(p, r); }); break;
            default: s.Store([rslt, p, x = GC::ToInt16(std::int64_t{item.intvalue})] { rslt->LevelNr(p, x); }); break;
          }
        });
      }
    }
  }
  return upload.Close(list);
}

}  // namespace PEKR

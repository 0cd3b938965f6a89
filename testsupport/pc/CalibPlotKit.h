#pragma once
// A calibration chart over real method objects and the program's change list: channel 2, peak
// row 3, points put by (level, area, amount), coefficients set on the peak-table row, and a fake
// tooltip clock. The list is released at the end so each test starts with an empty one.
#include "CalibrationPlot.h"
#include "FrameTestSupport.h"

#include <memory>
#include <vector>

namespace calibplotkit {

using namespace workbench::calibration;

constexpr std::int32_t kChannel = 2;
constexpr std::int32_t kPeak = 3;

struct LevelPoint {
  std::int16_t level;
  double area;
  double amount;
};

// The peak's points are `levelPoints`, in order.
inline void PutPoints(CPeakCalibrationRslt& p, const std::vector<LevelPoint>& levelPoints) {
  for (std::size_t i = 0; i < levelPoints.size(); ++i) {
    const auto at = static_cast<std::int32_t>(i);
    p.LevelNr(at, levelPoints[i].level);
    p.Area(at, levelPoints[i].area);
    p.Amount(at, levelPoints[i].amount);
  }
  p.TotalCalibPoints(static_cast<std::int16_t>(levelPoints.size()));
}

struct PlotFixture {
  ComRef<IInstrument> root = createObject<IInstrument>();
  frametest::RecordingMessages messages;
  frametest::FakeTimerClock clock;
  std::vector<bool> changelistEnabled;
  int redraws = 0;
  std::shared_ptr<workbench::calibration::CCalibChangeList> list;

  explicit PlotFixture(std::int32_t runMode = armControl) {
    root->DAppStatus()->SelChan(kChannel);
    root->DAppStatus()->RunMode(runMode);
    list = workbench::calibration::SingletonManager::GetCalibChangeList();
    // The window's load gives the list its ID control.
    list->IList_SetListItemIDControl(1);
    list->SetMessagePort(&messages);
  }
  ~PlotFixture() {
    list.reset();
    workbench::calibration::SingletonManager::ReleaseCalibChangeList();
  }

  CalibrationPlotPorts ports(bool multiLevel = true) {
    CalibrationPlotPorts p(*root);
    p.multiLevelFirmware = multiLevel;
    p.messages = &messages;
    p.timers = clock.factory();
    p.redrawn = [this] { ++redraws; };
    p.changelistEnabled = [this](bool on) { changelistEnabled.push_back(on); };
    return p;
  }
  CPeakCalibrationRslt& points() { return *root->DMethCalib()->Channel(kChannel)->Tbl(kPeak); }
  CMethPeakTableRecord& row() { return *root->DMethPkTable()->Channel(kChannel)->Tbl(kPeak); }
  void put(const std::vector<LevelPoint>& levelPoints) { PutPoints(points(), levelPoints); }
  // Model 0 straight, 1 quadratic, 2 cubic.
  void curve(std::int16_t model, double c0, double c1, double c2 = 0, double c3 = 0, double rw = 1,
             bool forceZero = false) {
    auto& r = row();
    r.PeakID(7);
    r.Model(model);
    r.InterceptCoeff(c0);
    r.LinearCoeff(c1);
    r.QuadraticCoeff(c2);
    r.CubicCoeff(c3);
    r.RwFactor(rw);
    r.ForceThruOrigin(forceZero);
  }
  // The picture of the chart's test run: five points of levels 1-3 (one marked), two of level 8, a
  // quadratic with an Rw factor of 1.02.
  void showcase() {
    put({{1, 100, 1.0}, {1, 110, 1.1}, {2, 300, 3.2}, {2, 320, 3.3}, {3, 600, 6.1}, {8, 450, 4.6}, {8, 500, 5.0}});
    curve(1, 0.05, 0.009, 0.000002, 0, 1.02);
  }
};

}  // namespace calibplotkit

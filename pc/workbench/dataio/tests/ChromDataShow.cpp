// A chromatogram data file opened into a chromatogram window, for the Xvfb run:
//   ChromDataShow FILE.kdat
// writes the fixture run's integration results beside the file (three identified peaks on channel 1,
// two baselines, peak windows), forgets them, opens the file into a 1200 × 500 chart in the screen's
// top left corner and prints "result N". Once painted it prints "shown" and the screen pixels the
// run checks: "baseline x0 y0 x1 y1" (the second baseline's ends) and "drop x0 y0 x1 y1" (the first
// drop's ends). Quits at the end of standard input.
#include "ChromData.h"
#include "ChromatogramChart.h"
#include "ChromatogramFakes.h"
#include "ChromatogramWindowChannels.h"
#include "IInstrument.h"
#include "MessagePort.h"
#include "StandardInputLines.h"

#include <QApplication>
#include <QLineSeries>
#include <QTimer>

#include <iostream>
#include <memory>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

struct PrintedMessages : workbench::MessagePort {
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons, workbench::MsgIcon, const std::string&) override {
    std::cerr << "message: " << text << std::endl;
    return workbench::MsgAnswer::OK;
  }
};

// Three peaks at 15, 30 and 45 s; peak 1 on its own baseline, peaks 2 and 3 on a shared one.
void WriteFixtureResults(IInstrument& root, const std::string& krslt) {
  auto ch = root.DPEKRrslt()->Channel(1);
  ch->PeaksDetected(3);
  ch->BaselinesDetected(2);
  const char* names[] = {"Methane", "Ethane", "Propane"};
  const double baselines[2][2] = {{11, 19}, {26, 49}};
  for (int i = 1; i <= 3; ++i) {
    auto p = ch->Peak(i);
    const double ret = 15.0 * i;
    p->Ret(ret);
    p->PeakStartTime(ret - 4);
    p->PeakEndTime(ret + 4);
    p->PeakIdentified(true);
    p->PkTableIndex(static_cast<std::int16_t>(i));
    p->PeakName(names[i - 1]);
    if (i <= 2) {
      p->BaselineStartTime(baselines[i - 1][0]);
      p->BaselineEndTime(baselines[i - 1][1]);
      p->BaselineStartValue(20000);
      p->BaselineEndValue(20000);
    }
  }
  auto table = root.DMethPkTable()->Channel(1);
  table->TotalPeakWindows(3);
  for (int i = 1; i <= 3; ++i) {
    table->Tbl(i)->WindowLeft(15.0 * i - 2);
    table->Tbl(i)->WindowRight(15.0 * i + 2);
  }
  root.DPEKRrslt()->ExportSampleResultsReport(krslt);
  ch->PeaksDetected(0);
  ch->BaselinesDetected(0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: ChromDataShow FILE.kdat\n";
    return 2;
  }
  const std::string file = argv[1];
  auto root = createObject<IInstrument>();
  WriteFixtureResults(*root, workbench::dataio::ChromData::GetResultsFileName(file, false));

  CAppStatusGUI gui;
  chromtest::FakeLink link;
  PrintedMessages messages;
  auto window = std::make_shared<workbench::results::ChromatogramEditor>(workbench::results::ChromatogramEditor::Parts{gui, link, {}});
  workbench::results::ChromatogramChart chart(window->View());
  workbench::dataio::ChromatogramWindowChannels channels(gui, [&](std::int32_t c, bool) {
    gui.ChannelData(c, window);
    window->SetChannel(c);
    window->InitChart();
  });
  workbench::dataio::ChromData data({*root, channels, messages, gui, nullptr});
  window->SetSurface(&chart);
  window->SetChromData(&data);
  chart.onMarkText = [&window](int series, std::int32_t index, std::string& text, int& arrow) {
    return window->GetMarkText(series, index, text, arrow);
  };
  window->Load();
  chart.setWindowFlag(Qt::FramelessWindowHint);
  chart.setGeometry(0, 0, 1200, 500);
  chart.show();
  std::cout << "result " << data.OpenChromData(file) << std::endl;

  QTimer::singleShot(400, [&] {
    std::cout << "shown" << std::endl;
    chart.RedrawNow();
    const auto screen = [&chart](const workbench::results::ChartPoint& at) {
      const QPointF p = chart.chart()->mapToPosition(QPointF(at.x, at.y), chart.Trace());
      return chart.mapToGlobal(chart.mapFromScene(chart.chart()->mapToScene(p)));
    };
    const auto line = [&screen](const char* name, const workbench::results::ChartLine& l) {
      const QPoint a = screen(l.from);
      const QPoint b = screen(l.to);
      std::cout << name << " " << a.x() << " " << a.y() << " " << b.x() << " " << b.y() << "\n";
    };
    const workbench::results::ChromatogramResults& drawn = window->View().Results();
    if (drawn.Baselines().size() > 1) line("baseline", drawn.Baselines()[1]);
    if (!drawn.Drops().empty()) line("drop", drawn.Drops()[0]);
    std::cout << "end" << std::endl;
  });
  chromtest::StandardInputLines input;
  const int status = QApplication::exec();
  gui.ChannelData(1, nullptr);
  return status;
}

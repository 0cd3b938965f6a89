// The advanced method settings in the research run mode, for the test under Xvfb: channel 1's
// chromatogram window holds the noise fixture's trace, the "Noise" tab is shown and "Calc Noise"
// clicked. It prints "shown" once the results are listed, then one line with its box on the
// screen ("box L T R B"), and runs until it is ended.
#include "AdvancedSettingsWindow.h"
#include "ChromatogramFakes.h"
#include "ChromatogramEditor.h"

#include "ChildProcess.h"

#include <QApplication>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Qt keeps the font configuration, and the desktop platform its message bus, to the end.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

// The fixture's noise with its drift: "noise N" and N whole numbers after the inputs and drift lines.
std::vector<std::int32_t> FixtureTrace() {
  std::ifstream in(testsupport::sourcePath("pc/workbench/method/tests/fixtures/noise_numpy.txt"));
  std::string word;
  int skip = 0;
  std::int32_t offset = 0, slope = 0;
  std::size_t count = 0;
  in >> word >> skip >> skip >> skip >> skip >> skip >> word >> offset >> slope >> word >> count;
  std::vector<std::int32_t> trace(count);
  for (std::size_t k = 0; k < count && in >> trace[k]; ++k) trace[k] += offset + slope * static_cast<std::int32_t>(k);
  return trace;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  const ComRef<IInstrument> root = createObject<IInstrument>();
  root->DAppStatus()->RunMode(armResearch);
  root->DAppStatus()->SelChan(1);
  CAppStatusGUI gui;
  chromtest::FakeLink link;
  chromtest::FakeSurface surface;
  auto chromatogram = std::make_shared<workbench::results::ChromatogramEditor>(workbench::results::ChromatogramEditor::Parts{gui, link, {}});
  chromatogram->SetSurface(&surface);
  chromatogram->Load();
  chromatogram->SetChannel(1);
  const std::vector<std::int32_t> trace = FixtureTrace();
  chromatogram->AddChromPoints(trace.data(), static_cast<std::int32_t>(trace.size()));
  gui.ChannelData(1, chromatogram);

  workbench::method::AdvancedSettingsEditor editor(
      {workbench::method::AdvancedObjectsOf(*root), gui, nullptr, nullptr, nullptr});
  workbench::method::AdvancedSettingsWindow* window = editor.widget();
  window->setWindowTitle(QStringLiteral("Method Advanced Settings"));
  // Tall enough to list all 20 regions and the average.
  window->resize(640, 620);
  window->move(20, 20);
  window->tabs()->setCurrentIndex(static_cast<int>(workbench::method::AdvancedTab::Noise));
  window->show();
  QTimer::singleShot(300, [window] {
    window->calcNoise()->click();
    const QRect frame = window->frameGeometry();
    std::printf("shown\nbox %d %d %d %d\nlines %d\n", frame.left(), frame.top(), frame.right(), frame.bottom(),
                window->noiseList()->count());
    std::fflush(stdout);
  });
  return QApplication::exec();
}

// The chromatogram data module driven from the command line for the reference script:
//   chrom_data_cases open FILE          opens FILE into four windows that start closed;
//   chrom_data_cases roundtrip IN OUT   opens IN, then saves the windows to OUT, run information as held.
// Prints "result N", each message as "message <text with CR and LF as \r and \n>", one line
// "channel C N <points...>" per window that holds points, and "record <160 bytes in hex>".
#include "ChromData.h"
#include "IInstrument.h"
#include "MessagePort.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Window : dataio::ChromWindow {
  std::vector<std::int32_t> points;
  std::int32_t GetChromTotalPoints() const override { return static_cast<std::int32_t>(points.size()); }
  std::vector<std::int32_t> Points() const override { return points; }
  void SetRunviewParams(std::int16_t, std::int32_t, std::int16_t) override {}
  void SelectOpenFast(bool) override {}
  void AddChromPoints(const std::int32_t* raw, std::int32_t n) override { points.insert(points.end(), raw, raw + n); }
  void ClearForReprocess() override {}
  void SetPeakAnnotationSettings(bool, std::int32_t, std::int32_t) override {}
  void DrawPeakMarkers(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void DrawBaseline(std::int32_t, std::int32_t, bool, double, double, std::int32_t) override {}
  void DrawBaselineMarkers(std::int32_t, std::int32_t, std::int32_t) override {}
  void DrawPerpendicularDrop(std::int32_t, double, std::int32_t) override {}
  void DrawPeakWindowMarkers(std::int32_t, std::int32_t, std::int32_t) override {}
  void DisplayChartText(std::int32_t, std::int32_t, const std::string&, std::int32_t) override {}
};

struct Windows : dataio::ChromWindows {
  std::array<Window, 4> window;
  std::array<bool, 4> open{};
  dataio::ChromWindow* Open(std::int32_t c) override { return open[static_cast<std::size_t>(c - 1)] ? &window[static_cast<std::size_t>(c - 1)] : nullptr; }
  dataio::ChromWindow* Emptied(std::int32_t c) override {
    open[static_cast<std::size_t>(c - 1)] = true;
    window[static_cast<std::size_t>(c - 1)].points.clear();
    return &window[static_cast<std::size_t>(c - 1)];
  }
};

struct Messages : workbench::MessagePort {
  workbench::MsgAnswer show(const std::string& text, workbench::MsgButtons, workbench::MsgIcon, const std::string&) override {
    std::string line;
    for (char ch : text) line += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
    std::cout << "message " << line << "\n";
    return workbench::MsgAnswer::OK;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "open" && argc == 3) || (mode == "roundtrip" && argc == 4))) {
    std::cerr << "usage: chrom_data_cases open FILE | roundtrip IN OUT\n";
    return 2;
  }
  auto root = createObject<IInstrument>();
  // Saving writes the results beside the file only outside a sequence: none here.
  root->DAppStatus()->RunningSeq(true);
  Windows windows;
  Messages messages;
  CAppStatusGUI gui;
  dataio::ChromData data({*root, windows, messages, gui, nullptr});
  const std::int32_t result = data.OpenChromData(argv[2]);
  std::cout << "result " << result << "\n";
  if (mode == "roundtrip") data.SaveChromData(argv[3], false);
  for (std::size_t c = 0; c < 4; ++c) {
    if (windows.window[c].points.empty()) continue;
    std::cout << "channel " << c + 1 << " " << windows.window[c].points.size();
    for (std::int32_t v : windows.window[c].points) std::cout << " " << v;
    std::cout << "\n";
  }
  std::cout << "record ";
  for (std::uint8_t b : data.Record().Bytes()) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    std::cout << hex;
  }
  std::cout << std::endl;
  return 0;
}

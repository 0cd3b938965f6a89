// The chromatogram data module driven from the command line for the reference script:
//   chrom_data_cases open FILE          opens FILE into four windows that start closed;
//   chrom_data_cases roundtrip IN OUT   opens IN, then saves the windows to OUT, run information as held.
// Prints "result N", each message as "message <text with CR and LF as \r and \n>", one line
// "channel C N <points...>" per window that holds points, and "record <160 bytes in hex>".
#include "ChromData.h"
#include "IInstrument.h"
#include "MessagePort.h"
#include "PlainChromWindows.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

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
  chromdatatest::PlainWindows windows;
  Messages messages;
  CAppStatusGUI gui;
  workbench::dataio::ChromData data({*root, windows, messages, gui, nullptr});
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

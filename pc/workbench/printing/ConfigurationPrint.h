#pragma once
// The instrument configuration printout (module PrintConfiguration): one page (more when the channel
// blocks fill it) of the open instrument's identity, firmware versions, system settings, one block
// per channel, the automation settings and the roles of the serial ports. Everything is read from
// the configuration objects; nothing is written. Body text is 10 pt regular, nothing bold.
#include "PrintFrame.h"
#include "PrintPen.h"

#include <string>

class IInstrument;

namespace workbench::printing {

// The version texts of the firmware line and the workstation software line.
namespace ConfigurationVersions {
// 0: "MPU = -,"; else "MPU=1.04" with " build 00123" when the 5th-7th decimals are not 0, then ", ".
std::string MainProcessor(double firmware);
// "IOC=4.03, ".
std::string IOController(double firmware);
// "4.03", " build 123" when the 3rd-5th decimals are not 0, then ", ".
std::string Library(double version);
// "4.03 build 000": the build always.
std::string Driver(double version);
}  // namespace ConfigurationVersions

class ConfigurationPrint {
 public:
  struct Parts {
    PrintFrame& frame;
    IInstrument& instrument;
    std::function<std::string()> instrumentName;
  };

  explicit ConfigurationPrint(Parts parts) : p_(std::move(parts)), pen_(p_.frame, pdkConfiguration) {}

  // The whole document; nothing at all when the printer set-up refuses the paper.
  void PrintConfiguration();
  void PrintBody();
  void PrintInstrumentConfiguration();
  // A new page with the header when the page is full, then an empty line.
  void CheckPageBreak();

 private:
  PrintSurface& surface() { return p_.frame.Surface(); }
  void checkedLine(const std::string& text);
  void channelBlock(std::int32_t channel);

  Parts p_;
  PrintPen pen_;
};

}  // namespace workbench::printing

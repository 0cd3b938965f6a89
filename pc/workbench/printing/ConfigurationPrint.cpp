/*
 * Prints the instrument configuration as a report: identity and versions, system settings, one
 * block per channel, then automation and serial ports. PrintConfiguration wraps PrintBody in a
 * complete print job. The helpers in ConfigurationVersions turn a version held as one number into
 * a release and a build, and bring their own separators so that they can be joined on a line. The
 * later, longer part goes through checkedLine, which looks for a page break after each line.
 */
#include "ConfigurationPrint.h"

#include "ComboBoxTypeLib.h"
#include "ExportCells.h"
#include "IInstrument.h"
#include "ResultsExport.h"

namespace workbench::printing {

namespace {

constexpr std::int32_t kChannels = 4;
constexpr std::int16_t kDmd = 2;  // the detector type code of a DMD channel
const std::string kDegree = "\xC2\xB0";
const std::string kRule(50, '-');

std::string fixed(double value, int decimals) { return vocabulary::Formatted(value, decimals, vocabulary::UserNumberStyle()); }

// The last n characters of the text (all of it when shorter).
std::string last(const std::string& text, std::size_t n) { return text.size() <= n ? text : text.substr(text.size() - n); }

}  // namespace

namespace ConfigurationVersions {

// The release is the number with two decimals, the build the last five of seven decimals:
// 2.1300045 gives "MPU=2.13 build 00045, ". A build of 00000 is left out, and a firmware of
// exactly 0 prints as a dash.
std::string MainProcessor(double firmware) {
  if (firmware == 0) return "MPU = -,";
  std::string text = "MPU=" + fixed(firmware, 2);
  const std::string build = last(fixed(firmware, 7), 5);
  if (build != "00000") text += " build " + build;
  return text + ", ";
}

std::string IOController(double firmware) { return "IOC=" + fixed(firmware, 2) + ", "; }

// Here the build is the last three of five decimals: 3.02014 gives "3.02 build 014, ", and 000 is
// left out.
std::string Library(double version) {
  std::string text = fixed(version, 2);
  const std::string build = last(fixed(version, 5), 3);
  if (build != "000") text += " build " + build;
  return text + ", ";
}

// Unlike Library it prints the build even when it is 000, and it adds no separator because it ends
// its line.
std::string Driver(double version) { return fixed(version, 2) + " build " + last(fixed(version, 5), 3); }

}  // namespace ConfigurationVersions

void ConfigurationPrint::checkedLine(const std::string& text) {
  pen_.Line(text);
  CheckPageBreak();
}

void ConfigurationPrint::CheckPageBreak() {
  // The blank line keeps the continued text apart from the top of the new page.
  if (pen_.PageCheck()) pen_.Line("");
}

void ConfigurationPrint::PrintConfiguration() {
  if (!p_.frame.SetupPrinter(kPortrait)) return;
  p_.frame.PrintPageHeader(pdkConfiguration, 1);
  PrintBody();
  surface().EndDoc();
}

// Neither sets up the printer nor ends the job, so the caller must have a page open.
void ConfigurationPrint::PrintBody() {
  pen_.Line("");
  PrintInstrumentConfiguration();
}

void ConfigurationPrint::PrintInstrumentConfiguration() {
  using namespace ConfigurationVersions;
  const CConfig& config = NeedObject(p_.instrument.DConfig());
  const CInstrumentInfo& info = NeedObject(config.InstrInfo());
  IOsprey& osprey = NeedObject(p_.instrument.IOsprey());

  const std::int32_t serial = info.InstSerialNumber();
  if (serial == 0)
    pen_.Line(p_.instrumentName() + ", unknown Serialnumber");
  else
    pen_.Line("Instrument Serial number " + std::to_string(serial) +
         (serial <= osprey.ManualConfiguredInstrument() ? " (Off-line)" : ""));
  pen_.Line(std::string(44, '='));
  if (config.EthernetSelected()) {
    pen_.Line("\tIP address: " + config.IPAddress(0) + "." + config.IPAddress(1) + "." + config.IPAddress(2) + "." +
         config.IPAddress(3) + " (controlled by host: " + config.Hostname() + ")");
  }
  pen_.Line("\tFirmware: " + MainProcessor(info.MPUFirmware()) + IOController(info.IOCFirmware()));
  pen_.Line("\tWorkstation software: " + Library(info.GCDLLversion()) + Driver(info.DriverVersion()));
  // The three lines are filled in one pass, so their channels always match. With channels 1 and 3
  // installed each lists "#1=" and "#3=" only.
  std::string controllers = "\tFirmware channel controller: ";
  std::string modules = "\tSerialnumber analitical module: ";
  std::string parts = "\tPartnumber Channel module: ";
  for (std::int32_t c = 1; c <= kChannels; ++c) {
    if (!NeedObject(config.Channel(c)).ChanInstalled()) continue;
    const CChannelInfo& k = NeedObject(info.Channel(c));
    const std::string at = "#" + std::to_string(c) + "=";
    controllers += at + fixed(k.IOEFirmware(), 2) + ", ";
    modules += at + std::to_string(k.ModuleSerialNumber()) + ", ";
    parts += at + std::to_string(k.ChanPartNr()) + ", ";
  }
  pen_.Line(controllers);
  pen_.Line(modules);
  pen_.Line(parts);
  pen_.Line(kRule);
  pen_.Line("System settings");
  pen_.Line(std::string("\tHeated Sample line: ") + (config.HeatedSampleInlet() ? "installed" : "not installed"));
  pen_.Line(std::string("\tContinuous Flow: ") + (config.ContinuousFlow() ? "enabled" : "disabled"));
  pen_.Line(std::string("\tPeak simulation: ") + (config.PeakSimulation() ? "enabled" : "disabled"));
  pen_.Line("\tFlush cycles: " + vocabulary::ComboBoxTypeLib::GetConfigurationValueName(6, config.FlushCycles()));
  pen_.Line("\tPressure units: " + osprey.GetPressureDim());

  // The lines before this are limited in number and printed without page checks; from here on each
  // line is checked.
  for (std::int32_t c = 1; c <= kChannels; ++c) channelBlock(c);

  checkedLine(kRule);
  checkedLine("Automation");
  // The number is stored from 0 and shown from 1, so 0 prints as #1.
  checkedLine("\tParamStore instrument: #" + std::to_string(config.InstNrParamStore() + 1));
  std::string sampler = "\tAuto Sampler: " + vocabulary::ComboBoxTypeLib::GetConfigurationValueName(3, config.AutoSamplerIndex());
  if (config.AutoSamplerIndex() > 0 && config.ExternalStreamControl()) sampler += ", Stream requested from host system";
  checkedLine(sampler);
  checkedLine(std::string("\tPostpone run till 'Ready In': ") +
              (config.StartWhenExternalReadyIn() ? "Activated" : "Not activated"));
  checkedLine("\tSerial ports");
  checkedLine("\tVICI stream selector: " + vocabulary::ComboBoxTypeLib::GetConfigurationValueName(8, config.StreamSelectorComPort()));
  checkedLine("\tLCD display: " + vocabulary::ComboBoxTypeLib::GetConfigurationValueName(9, config.LCDComport()));
  checkedLine("\tModus: " + vocabulary::ComboBoxTypeLib::GetConfigurationValueName(10, config.ModbusComPort()));
  checkedLine("\tModus redundant: " + vocabulary::ComboBoxTypeLib::GetConfigurationValueName(11, config.ModbusRedundantComport()));
  // The baud rate is shown when at least one of the two ports is selected, that is above 0;
  // otherwise "n/a" is printed.
  const bool modbus = config.ModbusComPort() > 0 || config.ModbusRedundantComport() > 0;
  checkedLine("\tModus baudrate: " + (modbus ? std::to_string(config.ModbusSerialBaudrate()) : std::string("n/a")));
  checkedLine(kRule);
}

// A channel that is not installed or is disabled gets only the rule and one status line. Not
// installed is tested first and so wins when both apply.
void ConfigurationPrint::channelBlock(std::int32_t c) {
  const CChannelConfig& channel = NeedObject(NeedObject(p_.instrument.DConfig()).Channel(c));
  const std::string name = "Channel " + std::to_string(c);
  checkedLine(kRule);
  if (!channel.ChanInstalled()) {
    checkedLine(name + " Not Installed");
    return;
  }
  if (channel.ChanDisabled()) {
    checkedLine(name + " disabled");
    return;
  }
  // For this detector type the injector and carrier gas lines are left out, and the temperature
  // limit is labelled as that of the transfer line instead of the column.
  const bool dmd = channel.DetectorType() == kDmd;
  checkedLine(name + " enabled");
  checkedLine("\tDetector type: " + vocabulary::ComboBoxTypeLib::GetConfigurationValueName(7, channel.DetectorType()));
  if (!dmd) checkedLine(std::string("\tHeated Injector: ") + (channel.InjHeatEnabled() ? "installed" : "not installed"));
  checkedLine(channel.BackflushEnabled() ? "\tBackflush: installed" : "\tBacklush: not installed");
  if (!dmd) {
    checkedLine(std::string("\tGas control: ") + (channel.Egc() ? "Electronic Gas Control" : "Manual pressure regulator"));
    std::int16_t gas = channel.CarrierGas();
    checkedLine("\tCarrier gas: " + NeedObject(p_.instrument.IOsprey()).GetCarrierGas(gas));
  }
  checkedLine("\tDescription: " + channel.ChannelName());
  const std::string dmax = vocabulary::GeneralNumber(channel.MaxColTempDbl(), false, vocabulary::UserNumberStyle());
  checkedLine((dmd ? "\tMaximum allowed Transferline temperature [" : "\tMaximum allowed column temperature [") +
              kDegree + "C]: " + dmax);
}

}  // namespace workbench::printing

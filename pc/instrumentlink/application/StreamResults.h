#pragma once
// What the analyser keeps per stream position (alarm states, sums, energy-metering values and the
// concentration of every normalisation component) read into the stream fields of the module's
// result objects; the name a stream number is shown under; and the identity copied into the sample
// results at the end of a run.
#include "Compatibility.h"
#include "InstrumentLinkEnums.h"

#include <cstdint>
#include <functional>
#include <string>

namespace AnyApp {

// The firmware gates of the stream list, asked once per upload.
struct StreamGates {
  bool net = false;      // GPA/ASTM net heating values (block B)
  bool massMol = false;  // mass and molar results (block C)
  bool iso2016 = false;  // ideal-gas Wobbe indexes (block D, only behind block C)
};
// The gates through `reaches` (a feature's firmware check); ISO2016 is asked only while MASSMOL is
// open.
StreamGates AskStreamGates(const std::function<bool(Compatibility::Feature)>& reaches);
// The gates of the configuration's firmware.
StreamGates FirmwareStreamGates();

// Reads the stream's list and then its concentrations into the stream fields; returns the first
// error of its lists, 0 when every list succeeded. A stream outside 16 bits is run-time error 6
// before anything is sent.
std::int32_t UploadStreamSpecificResults(std::int32_t stream);
std::int32_t UploadStreamSpecificResults(std::int32_t stream, const StreamGates& gates);

// Stream 1-16: the site's stream tag (index stream - 1) cut at its first NUL; any other number as
// its decimal digits.
std::string GetStreamName(std::int16_t stream);

// CustomerID, InstrumentSerial, TAGNumber and Cylinder1TAG of the sample results from the site
// information and the configuration; nothing is read from the analyser.
void FillSampleResultsIdentity();

}  // namespace AnyApp

#pragma once
// The event log: one line per event, "hh:mm:ss_<text>" CR LF, appended to "Event.txt" in the
// folder of the user's settings file, the same for every run. The file is the user's own (0600) and
// never reached through a link.
#include <string>

namespace EventLogFile {

// The log file's path: "Event.txt" beside the user-scope settings file.
std::string Path();
// Appends one line at the present time of day (OleDate's clock). CR and LF inside `text` become
// blanks, so one call is one line. Raises the run-time error of a failure to open or write.
void Append(const std::string& text);

}  // namespace EventLogFile

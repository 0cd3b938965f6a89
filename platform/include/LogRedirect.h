#pragma once
// Start and stop of the log redirect service (every log line also sent to TCP clients).
// LogInit and LogDeinit call these.

// Installs the redirect log back-end and, when port > 0, opens that TCP port
// (on 127.0.0.1 unless anyInterface). 0, or -1 when the port could not be opened.
int LogRedirectStart(long port, bool anyInterface);
// Stops the back-end and closes its port.
void LogRedirectStop();

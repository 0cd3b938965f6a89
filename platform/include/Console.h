#pragma once
// The program's console: hiding it, and waiting for one key.
namespace Console {

// Stops writing to the terminal: standard output and standard error go to /dev/null from here on.
void hide();
// Waits for one byte on standard input, without echo when it is a terminal (its settings are
// restored); returns at once at end of input.
void waitForKey();

}  // namespace Console

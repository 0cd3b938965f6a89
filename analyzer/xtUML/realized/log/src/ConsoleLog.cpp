// LOG bridge lines on standard output.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "LogBridges.h"

// A null message prints as an empty text after the prefix, here and in the other calls that take a
// message. The ConsoleLines test compares each prefix letter for letter.
void LOG_LogSuccess(const c_t* message) { std::printf("_SUCCES: %s\n", message ? message : ""); }
void LOG_LogFailure(const c_t* message) { std::printf("_FAILURE: %s\n", message ? message : ""); }
void LOG_LogInfo(const c_t* message) { std::printf("_INFO: %s\n", message ? message : ""); }

void LOG_LogDate(Escher_Date_t date, const c_t* message) {
  const std::time_t t = date;
  char text[32] = "";
  // ctime_r ends its text with a newline, which would split the log line in two. strcspn gives the
  // newline's position, or the text's length if there is none.
  if (ctime_r(&t, text) != nullptr) text[std::strcspn(text, "\n")] = '\0';
  std::printf("_INFO: %s, %s\n", message ? message : "", text);
}

void LOG_LogTime(const c_t* message) { std::printf("_INFO: %s; TODO timestamp\n", message ? message : ""); }
void LOG_LogReal(const c_t* message, r_t value) { std::printf("_INFO: %s, %f\n", message ? message : "", value); }
void LOG_LogInteger(i_t value) { std::printf("_INFO: %d\n", value); }

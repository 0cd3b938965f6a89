/*
 * Redirects the calling thread's ACE log to a string stream, turns off the STDERR, SYSLOG and
 * LOGGER outputs, and restores the saved stream and flags on destruction.
 */
#pragma once
// Collects what the calling thread writes to the process log while the object lives.
#include <ace/Log_Msg.h>

#include <sstream>
#include <string>

class LogCapture {
 public:
  LogCapture() {
    ACE_Log_Msg* log = ACE_LOG_MSG;
    previousStream_ = log->msg_ostream();
    previousFlags_ = log->flags();
    // The false keeps ACE from deleting stream_, which is a member here.
    log->msg_ostream(&stream_, false);
    log->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG | ACE_Log_Msg::LOGGER);
    log->set_flags(ACE_Log_Msg::OSTREAM);
  }
  ~LogCapture() {
    ACE_Log_Msg* log = ACE_LOG_MSG;
    log->msg_ostream(previousStream_, false);
    // set_flags only adds bits, so the current ones are cleared first; otherwise OSTREAM could
    // stay set.
    log->clr_flags(log->flags());
    log->set_flags(previousFlags_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const { return stream_.str(); }
  bool contains(const std::string& aText) const { return text().find(aText) != std::string::npos; }

 private:
  std::ostringstream stream_;
  ACE_OSTREAM_TYPE* previousStream_ = nullptr;
  unsigned long previousFlags_ = 0;
};

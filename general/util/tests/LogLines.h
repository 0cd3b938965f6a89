/*
 * Redirects ACE logging into a string stream for the lifetime of one object, then puts the saved
 * stream, flags and priority mask back. Create and destroy it on the same thread, since
 * ACE_LOG_MSG yields a per-thread instance, and end nested objects in reverse order so that each
 * restores what it found.
 */
#pragma once
// Collects what the code under test logs through ACE while the object lives.
#include <ace/Log_Msg.h>

#include <sstream>
#include <string>

class LogLines {
 public:
  LogLines() {
    ACE_Log_Msg* lLog = ACE_LOG_MSG;
    mOldStream = lLog->msg_ostream();
    mOldFlags = lLog->flags();
    mOldMask = lLog->priority_mask(ACE_Log_Msg::PROCESS);
    // Debug and error are added to the old mask, so priorities that were already enabled stay
    // enabled.
    lLog->priority_mask(mOldMask | LM_DEBUG | LM_ERROR, ACE_Log_Msg::PROCESS);
    lLog->msg_ostream(&mStream, false);
    lLog->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG | ACE_Log_Msg::LOGGER);
    lLog->set_flags(ACE_Log_Msg::OSTREAM);
  }
  ~LogLines() {
    ACE_Log_Msg* lLog = ACE_LOG_MSG;
    lLog->clr_flags(ACE_Log_Msg::OSTREAM);
    // set_flags only adds bits, so OSTREAM is cleared first; it survives only if it was set
    // before.
    lLog->set_flags(mOldFlags);
    lLog->msg_ostream(mOldStream, false);
    lLog->priority_mask(mOldMask, ACE_Log_Msg::PROCESS);
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::string text() const { return mStream.str(); }
  bool contains(const std::string& aPart) const { return text().find(aPart) != std::string::npos; }
  bool empty() const { return text().empty(); }
  void clear() { mStream.str(std::string()); }

 private:
  std::ostringstream mStream;
  ACE_OSTREAM_TYPE* mOldStream;
  unsigned long mOldFlags;
  unsigned long mOldMask;
};

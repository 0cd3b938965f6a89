/*
 * Swaps the calling thread's ACE log output for a string stream while an object lives and puts the
 * old stream and flags back at its end. ACE keeps this state per thread, so messages of other
 * threads are not collected, and the object must end on the thread that made it.
 */
#pragma once
// Collects what the code under test logs through ACE, so tests can check the messages.
#include <ace/Log_Msg.h>

#include <sstream>
#include <string>

class LogCapture {
 public:
  LogCapture() {
    ACE_Log_Msg* lLog = ACE_LOG_MSG;
    mOldStream = lLog->msg_ostream();
    mOldFlags = lLog->flags();
    lLog->msg_ostream(&mStream, false);
    lLog->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG | ACE_Log_Msg::LOGGER);
    lLog->set_flags(ACE_Log_Msg::OSTREAM);
  }
  ~LogCapture() {
    ACE_Log_Msg* lLog = ACE_LOG_MSG;
    // OSTREAM has to be cleared first, because set_flags only adds bits.
    lLog->clr_flags(ACE_Log_Msg::OSTREAM);
    lLog->set_flags(mOldFlags);
    lLog->msg_ostream(mOldStream, false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const { return mStream.str(); }
  bool contains(const std::string& aPart) const { return text().find(aPart) != std::string::npos; }
  size_t count(const std::string& aPart) const {
    const std::string lText = text();
    size_t lCount = 0;
    // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t lPos = lText.find(aPart); lPos != std::string::npos; lPos = lText.find(aPart, lPos + 1)) {
      ++lCount;
    }
    return lCount;
  }
  void clear() { mStream.str(std::string()); }

 private:
  std::ostringstream mStream;
  ACE_OSTREAM_TYPE* mOldStream;
  unsigned long mOldFlags;
};

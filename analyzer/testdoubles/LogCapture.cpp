/*
 * Registers the object as ACE's message callback and keeps each record's text under a mutex. The
 * constructor saves the thread's earlier callback and flags for the destructor to restore.
 */
#include "LogCapture.h"

#include <ace/Log_Msg.h>
#include <ace/Log_Record.h>

#include <algorithm>

namespace doubles {

LogCapture::LogCapture() {
  previousFlags_ = ACE_LOG_MSG->flags();
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::MSG_CALLBACK);
  previous_ = ACE_LOG_MSG->msg_callback(this);
}

// ACE_LOG_MSG is per thread, so destroy on the creating thread, nested captures in reverse order.
LogCapture::~LogCapture() {
  ACE_LOG_MSG->msg_callback(previous_);
  if (!(previousFlags_ & ACE_Log_Msg::MSG_CALLBACK)) ACE_LOG_MSG->clr_flags(ACE_Log_Msg::MSG_CALLBACK);
}

void LogCapture::log(ACE_Log_Record& record) {
  std::lock_guard<std::mutex> guard(mutex_);
  lines_.emplace_back(ACE_TEXT_ALWAYS_CHAR(record.msg_data()));
}

std::size_t LogCapture::count(const std::string& text) {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<std::size_t>(std::count_if(
      lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::vector<std::string> LogCapture::lines() {
  std::lock_guard<std::mutex> guard(mutex_);
  return lines_;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  lines_.clear();
}

}  // namespace doubles

/*
 * Routes debug text to one process-wide stream, with standard output as the fallback. The
 * functions share the stream pointer, the file and the verbosity level under one mutex.
 */
#include "DebugStream.h"

#include <fstream>
#include <iostream>
#include <mutex>

namespace {

std::mutex g_mutex;
std::ostream* cdebug = nullptr;
std::ofstream* pDbgfile = nullptr;
int _DEBUG_PRIORITY = 1;

}  // namespace

std::ostream& dbgstream() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return cdebug != nullptr ? *cdebug : std::cout;
}

void setDbgStream(std::ostream* stream) {
  std::lock_guard<std::mutex> lock(g_mutex);
  cdebug = stream;
}

void DbgOutputInFile(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (cdebug != nullptr) return;
  pDbgfile = new std::ofstream(fileName, std::ios::out | std::ios::trunc);
  cdebug = pDbgfile;
}

void DbgCloseFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (cdebug == nullptr) return;
  cdebug = nullptr;
  // Only a file opened here is deleted; a stream given to setDbgStream stays with its owner.
  if (pDbgfile != nullptr) {
    pDbgfile->close();
    delete pDbgfile;
    pDbgfile = nullptr;
  }
}

void OptionalDebug(const std::string& message, int priority) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (priority > _DEBUG_PRIORITY) return;
  // Calling dbgstream here would lock the same non-recursive mutex twice, so the choice is
  // repeated.
  std::ostream& out = cdebug != nullptr ? *cdebug : std::cout;
  out << priority << "  " << message << std::endl;
}

void SetVerboseLevel(int priority) {
  std::lock_guard<std::mutex> lock(g_mutex);
  _DEBUG_PRIORITY = priority;
}

/*
 * Answers list, command and program requests from one global script and appends every call to one
 * global list, in call order. reset() replaces the script and empties the list, so a test calls it
 * first, runs the code under test and then looks at requests().
 */
#include "RecordingClient.h"

namespace recording {
Script gScript;
std::vector<Request> gRequests;

void reset(Script script) {
  gScript = std::move(script);
  gRequests.clear();
}

const std::vector<Request>& requests() { return gRequests; }

}  // namespace recording

unsigned long ReadParamList(unsigned long, ParamList* list, unsigned long items) {
  std::vector<ParamList> v(list, list + items);
  const unsigned long status = recording::gScript.read ? recording::gScript.read(v) : 0;
  // A script may change the values but must not add items, because this copy goes back into the
  // caller's array.
  std::copy(v.begin(), v.end(), list);
  // Recorded after the script has run, so the entry shows the answered values, not the ones sent.
  recording::gRequests.push_back({"read", v, 0});
  return status;
}

unsigned long WriteParamList(unsigned long, ParamList* list, unsigned long items) {
  std::vector<ParamList> v(list, list + items);
  recording::gRequests.push_back({"write", v, 0});
  return recording::gScript.write ? recording::gScript.write(v) : 0;
}

unsigned long ExecuteCommand(unsigned long, unsigned long, unsigned long id) {
  recording::gRequests.push_back({"command", {}, id});
  return recording::gScript.command ? recording::gScript.command(id) : 0;
}

unsigned long ReadProgramInfo(unsigned long, unsigned long, unsigned long channel, unsigned long, unsigned long* used,
                              unsigned long* maximum) {
  recording::gRequests.push_back({"program", {}, channel});
  if (used) *used = recording::gScript.programSteps;
  if (maximum) *maximum = 100;
  return recording::gScript.programStatus;
}

unsigned long ReadObject(unsigned long, unsigned long id, RemoteObject*& object) {
  object = nullptr;
  recording::gRequests.push_back({"object", {}, id});
  return 0;
}

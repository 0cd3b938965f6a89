#pragma once
// Module GC, its first part: the start of the client library, the control and data-stream
// connections, the first-error store, and the working lists every parameter-list transfer uses.
#include "AnalyzerClient.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GC {

// Starts the client library over the network (CConfig.IPAddress parts 0-3) or the serial line
// (CConfig.Serialport); returns the library's status. An address part that is not a number of 1-3
// digits within 0-255 returns -1 without starting the library.
std::int32_t StartAnalyzerCore();
// The server's address: the parts 0-3 of CConfig.IPAddress joined by "." (each part as the start
// reads it); false when a part is not a number of 1-3 digits within 0-255.
bool ServerAddress(std::string& dotted);
// Opens the control connection as "Lumbrel" with the control credential into ConnectionHandle.
std::int32_t MakeConnection(std::int32_t lConnectionClass);
// Opens the data-stream connection as "LKDLL" with the data-stream credential into DataStreamHandle.
std::int32_t MakeDataStreamConnection();
// Keeps the first failure of an operation in CStatus: nothing once one is kept, nothing for 0.
void StoreParamError(std::int32_t ParmID, std::int32_t Error);

constexpr std::int32_t kListItemFailure = 28;
constexpr int kListLength = 200;

// A working list: 200 records, filled from index 0.
class WorkingList {
 public:
  WorkingList() { records_.fill(ParamList{}); }
  // Method and Step of every record to 0, and Channel too unless the list sets it for each item;
  // then the list is empty again.
  void Begin(bool clearChannel = true);
  // Appends a record with every other field 0; run-time error 9 past the 200th.
  ParamList& Add(std::uint32_t parmId, std::uint32_t channel = 0, std::uint32_t step = 0);
  // A text, one record per character with the character's code-page code in intvalue, `length`
  // records in all (NULs after the text). The three layouts: one parameter number per character
  // (first, first+1, ...); one parameter with Step = the character's index from 0; one parameter
  // with Channel = the character's position from 1 and Step = `slot`.
  void AddTextPerParameter(std::uint32_t firstParmId, const std::string& text, int length, std::uint32_t channel = 0);
  void AddTextByStep(std::uint32_t parmId, const std::string& text, int length, std::uint32_t channel = 0);
  void AddTextByPosition(std::uint32_t parmId, std::uint32_t slot, const std::string& text, int length);
  int Count() const { return count_; }
  ParamList* data() { return records_.data(); }
  const ParamList* data() const { return records_.data(); }
  std::size_t size() const { return records_.size(); }
  ParamList& operator[](int i) { return records_.at(static_cast<std::size_t>(i)); }
  const ParamList& operator[](int i) const { return records_.at(static_cast<std::size_t>(i)); }

 private:
  std::array<ParamList, kListLength> records_;
  int count_ = 0;
};

// Values of a read list on their way into records: every conversion is made first, into the
// staging; only when all succeeded are they stored. A value that does not fit the field's type
// (NaN, infinite, out of range) fails the whole list with run-time error 6 and stores nothing.
class Staging {
 public:
  void Store(std::function<void()> commit) { commits_.push_back(std::move(commit)); }
  void Commit();

 private:
  std::vector<std::function<void()>> commits_;
};
std::int16_t ToInt16(double value);
std::int32_t ToInt32(double value);
std::int16_t ToInt16(std::int64_t value);
std::int32_t ToInt32(std::int64_t value);

// A read list: calls ReadParamList with the list's count on ConnectionHandle. For status 0 or 28 it
// stages each record (in list order), stores them all, keeps each item's status through
// StoreParamError and reports the first failing item; for any other status it stores nothing.
// Returns the list status.
using Stage = std::function<void(const ParamList& item, Staging& staging)>;
// Under which number an item's status goes to StoreParamError: by default every item under its own;
// a transfer may leave items out (nullopt: their status is not looked at, so the report does not
// name them either) or keep them under another number. Asked after every item was staged, in list
// order.
using KeepAs = std::function<std::optional<std::int32_t>(int index, const ParamList& item)>;
std::int32_t ReadList(WorkingList& list, const Stage& stage, const std::string& operation,
                      const KeepAs& keepAs = KeepAs());
// A write list: WriteParamList on ConnectionHandle, then the report of its first failing item; a
// call that failed as a whole with no item status is reported as "<operation>; WriteParamList
// error=<status>". Returns the status.
std::int32_t WriteList(WorkingList& list, const std::string& operation);

// Keeps the first non-zero status of an operation's calls.
inline void KeepFirst(std::int32_t& result, std::int32_t status) {
  if (result == 0) result = status;
}

}  // namespace GC

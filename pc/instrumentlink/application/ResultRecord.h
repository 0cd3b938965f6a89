#pragma once
// What the application's result objects share: records beyond a data class's first one, each with
// the copy taken at creation, written and read whole at a file number's position; indexed fields
// that ignore an index outside them; and the blank-padded identity texts.
#include "Record.h"

#include <cstdint>
#include <string>

namespace appResult {

// A further record of a data class and its copy from creation.
struct SavedRecord {
  explicit SavedRecord(std::size_t size) : live(size), saved(size) {}
  bool changed() const { return !live.sameAs(saved); }
  Record live;
  Record saved;
};

// The whole record at the position, or error 62 with the record and the position unchanged.
void put(std::int16_t nFile, const Record& r);
void get(std::int16_t nFile, Record& r);

// Element `index` of an array of `count` elements of `width` bytes at `offset`: false for an index
// outside it, so the caller reads 0 and stores nothing.
inline bool at(std::size_t offset, std::size_t width, long long index, long long count, std::size_t& where) {
  return Record::element(offset, width, index, 0, count, where);
}

// Blank-padded text of n characters: the let stores the value (Windows-1252) cut or padded with
// blanks to n; the get returns all n characters as stored, blanks and NULs included.
std::string getPadded(const Record& r, std::size_t offset, std::size_t n);
void letPadded(Record& r, std::size_t offset, std::size_t n, const std::string& utf8);

}  // namespace appResult

// Indexed fields: a get outside the array reads 0 (False), a let there does nothing.
#define APP_INDEXED(Name, Type, getter, letter, rec, offset, width, count)                          \
  Type Name(std::int32_t lIndex) const {                                                           \
    std::size_t at;                                                                                \
    return appResult::at(offset, width, lIndex, count, at) ? static_cast<Type>(rec.getter(at)) : Type{}; \
  }                                                                                                \
  void Name(std::int32_t lIndex, Type value) {                                                     \
    std::size_t at;                                                                                \
    if (appResult::at(offset, width, lIndex, count, at)) rec.letter(at, value);                    \
  }
#define APP_INDEXED_BOOLEAN(Name, rec, offset, count) \
  APP_INDEXED(Name, bool, getBoolean, letBoolean, rec, offset, 2, count)
#define APP_INDEXED_SINGLE(Name, rec, offset, count) \
  APP_INDEXED(Name, float, getSingle, letSingle, rec, offset, 4, count)

// A Double field of a named record, carried as its 8 bytes.
#define APP_RECORD_DOUBLE(rec, Name, offset)                \
  double Name() const { return rec.getDouble(offset); }     \
  void Name(double value) { rec.letDouble(offset, value); }

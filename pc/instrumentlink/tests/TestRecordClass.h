#pragma once
// A data class with one field of every kind the record kit has, for the kit's own tests and
// benchmarks. Layout (299 bytes): Flag Boolean 0, Count 16-bit 2, Total 32-bit 4, Level double 8,
// Revision byte 16, Name text 10 at 17, Comment text 256 at 27, Slots(1 To 3) 16-bit at 283,
// Tags(0 To 1) text 5 at 289.
#include "DataObject.h"
#include "MemberTable.h"

#include <string>

class CTestRecord : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kSize = 299;
  CTestRecord() : DataClass(kSize) {}

  const MemberTable& memberTable() const override {
    static const MemberTable table = [] {
      MemberTable t("CTestRecord");
      t.property("Flag", "Boolean").property("Count", "Integer").property("Total", "Long");
      t.property("Level", "Double").property("Revision", "Byte").property("Name", "String");
      t.property("Comment", "String").property("Slots", "Integer", MemberTable::Access::GetLet, {{"Index", "Integer"}});
      t.property("Tags", "String", MemberTable::Access::GetLet, {{"Index", "Integer"}});
      t.method("IsDataChanged", "Boolean").method("DataPut", "", {{"nFile", "Integer"}});
      t.method("DataGet", "", {{"nFile", "Integer"}});
      t.event("DataChanged");
      return t;
    }();
    return table;
  }

  VariantBool Flag() const { return record_.getBoolean(0); }
  void Flag(VariantBool v) { record_.letBoolean(0, v); }
  std::int16_t Count() const { return record_.getInt16(2); }
  void Count(std::int16_t v) { record_.letInt16(2, v); }
  std::int32_t Total() const { return record_.getInt32(4); }
  void Total(std::int32_t v) { record_.letInt32(4, v); }
  double Level() const { return record_.getDouble(8); }
  void Level(double v) { record_.letDouble(8, v); }
  std::uint8_t Revision() const { return record_.getByte(16); }
  void Revision(std::uint8_t v) { record_.letByte(16, v); }
  std::string Name() const { return record_.getText(17, 10); }
  void Name(const std::string& v) { record_.letText(17, 10, v); }
  std::string Comment() const { return record_.getText(27, 256); }
  void Comment(const std::string& v) { record_.letText(27, 256, v); }
  std::int16_t Slots(int index) const {
    std::size_t at;
    return Record::element(283, 2, index, 1, 3, at) ? record_.getInt16(at) : 0;
  }
  void Slots(int index, std::int16_t v) {
    std::size_t at;
    if (Record::element(283, 2, index, 1, 3, at)) record_.letInt16(at, v);
  }
  std::string Tags(int index) const {
    std::size_t at;
    return Record::element(289, 5, index, 0, 2, at) ? record_.getText(at, 5) : std::string();
  }
  void Tags(int index, const std::string& v) {
    std::size_t at;
    if (Record::element(289, 5, index, 0, 2, at)) record_.letText(at, 5, v);
  }

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  void RaiseDataChanged() { RaiseDataChangedOfRecord(); }
};

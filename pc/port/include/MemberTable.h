#pragma once
// A class's dispatch interface, declared once per class: the members in slot order with their
// kinds, dispatch ids, argument names and types, and the events of its source interface. Ids
// follow one scheme: properties from 0x68030000 and methods from 0x60030000, each numbered within
// the class, a property's get and let (or set) sharing one id; events from 1. The table only
// describes; nothing is invoked by name.
#include <cstdint>
#include <string>
#include <vector>

class MemberTable {
 public:
  enum class Kind { PropertyGet, PropertyLet, PropertySet, Method };
  // How a property is reached: get and let, get and set (object-valued), or get only.
  enum class Access { GetLet, GetSet, GetOnly };

  struct Argument {
    std::string name;
    std::string type;
  };
  struct Member {
    std::string name;
    Kind kind;
    std::int32_t dispId;
    std::vector<Argument> arguments;  // the index arguments of a property, or a method's arguments
    std::string type;                 // property type or method result; "" for a method without one
  };
  struct Event {
    std::string name;
    std::int32_t dispId;
    std::vector<Argument> arguments;
  };

  static constexpr std::int32_t kFirstPropertyId = 0x68030000;
  static constexpr std::int32_t kFirstMethodId = 0x60030000;

  // `className` X gives the interface _X; a source interface __X exists once an event is declared.
  explicit MemberTable(std::string className);

  MemberTable& property(const std::string& name, const std::string& type, Access access = Access::GetLet,
                        std::vector<Argument> indexArguments = {});
  MemberTable& method(const std::string& name, const std::string& resultType = "",
                      std::vector<Argument> arguments = {});
  MemberTable& event(const std::string& name, std::vector<Argument> arguments = {});

  const std::string& className() const { return className_; }
  std::string interfaceName() const { return "_" + className_; }
  // "__X", or "" for a class without a source interface.
  std::string sourceName() const { return events_.empty() ? std::string() : "__" + className_; }
  const std::vector<Member>& members() const { return members_; }
  const std::vector<Event>& events() const { return events_; }
  // The first member of that name and kind, or nullptr.
  const Member* find(const std::string& name, Kind kind) const;

  // One line per slot and per event, for tests and tools. Argument names and types only: a dump
  // never holds a value.
  //   interface _X
  //   0x68030000 get EthernetSelected As Boolean
  //   0x68030000 let EthernetSelected As Boolean
  //   0x60030000 method IsDataChanged(InclusiveSubParts As Boolean) As Boolean
  //   source __X
  //   1 DataChanged()
  std::string dump() const;

 private:
  std::string className_;
  std::vector<Member> members_;
  std::vector<Event> events_;
  std::int32_t properties_ = 0;
  std::int32_t methods_ = 0;
};

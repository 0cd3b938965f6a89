/*
 * Collects the properties, methods and events of a class and prints them as an interface listing.
 * The adding calls return the table itself, so a declaration can be written as one chain. Ids
 * follow from the order of those calls, so reordering them changes the ids.
 */
#include "MemberTable.h"

#include <cstdio>

namespace {

std::string argumentList(const std::vector<MemberTable::Argument>& arguments) {
  std::string text = "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += arguments[i].name + " As " + arguments[i].type;
  }
  return text + ")";
}

// The cast prints a negative id as its 32-bit pattern: -1 gives 0xFFFFFFFF.
std::string hexId(std::int32_t id) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(id));
  return buffer;
}

}  // namespace

MemberTable::MemberTable(std::string className) : className_(std::move(className)) {}

MemberTable& MemberTable::property(const std::string& name, const std::string& type, Access access,
                                   std::vector<Argument> indexArguments) {
  // One id serves the whole property: the Get row and a Let or Set row both carry it, and the next
  // property gets the next id.
  const std::int32_t id = kFirstPropertyId + properties_++;
  members_.push_back({name, Kind::PropertyGet, id, indexArguments, type});
  if (access == Access::GetLet) members_.push_back({name, Kind::PropertyLet, id, indexArguments, type});
  if (access == Access::GetSet) members_.push_back({name, Kind::PropertySet, id, indexArguments, type});
  return *this;
}

MemberTable& MemberTable::method(const std::string& name, const std::string& resultType,
                                 std::vector<Argument> arguments) {
  members_.push_back({name, Kind::Method, kFirstMethodId + methods_++, std::move(arguments), resultType});
  return *this;
}

MemberTable& MemberTable::event(const std::string& name, std::vector<Argument> arguments) {
  // The size before the push plus one numbers events from 1.
  events_.push_back({name, static_cast<std::int32_t>(events_.size() + 1), std::move(arguments)});
  return *this;
}

// A property can have two rows under one name, hence the kind. The pointer leads into members_, so
// look it up after the last addition.
const MemberTable::Member* MemberTable::find(const std::string& name, Kind kind) const {
  for (const Member& m : members_)
    if (m.name == name && m.kind == kind) return &m;
  return nullptr;
}

std::string MemberTable::dump() const {
  std::string text = "interface " + interfaceName() + "\n";
  for (const Member& m : members_) {
    text += hexId(m.dispId);
    switch (m.kind) {
      case Kind::PropertyGet: text += " get "; break;
      case Kind::PropertyLet: text += " let "; break;
      case Kind::PropertySet: text += " set "; break;
      case Kind::Method: text += " method "; break;
    }
    text += m.name;
    // A method without arguments still shows "()", a property shows a list just when it is
    // indexed.
    if (m.kind == Kind::Method || !m.arguments.empty()) text += argumentList(m.arguments);
    if (!m.type.empty()) text += " As " + m.type;
    text += "\n";
  }
  if (!events_.empty()) {
    text += "source " + sourceName() + "\n";
    for (const Event& e : events_) text += std::to_string(e.dispId) + " " + e.name + argumentList(e.arguments) + "\n";
  }
  return text;
}

/*
 * Builds the contents of list boxes by walking the normalisation components by number, from 1 up
 * to the table's total or 100. The name, channel and component boxes begin with "0. None" and keep
 * `data` in step with `entries`, so a position leads back to a number. The two C6+ lists have no
 * such first entry and are filled by a walk of their own that compares retention times.
 */
#include "ComponentLists.h"

namespace workbench::gasquality {
namespace {

constexpr std::int32_t kRecords = 100;

void add(ListBox& box, std::string entry, std::int16_t data) {
  box.entries.push_back(std::move(entry));
  box.data.push_back(data);
}

ListBox noneFirst() {
  ListBox box;
  add(box, "0. None", 0);
  box.selected = 0;
  return box;
}

template <typename Take>
ListBox components(const CAnyApp& app, Take take) {
  ListBox box = noneFirst();
  for (std::int32_t j = 1; j <= app.MetTotalComps() && j <= kRecords; ++j)
    if (auto n = app.NormComp(j); n && take(*n)) add(box, ComponentEntry(j, n->PkName()), static_cast<std::int16_t>(j));
  return box;
}

}  // namespace

std::string ComponentEntry(std::int32_t j, const std::string& name) { return std::to_string(j) + ". " + name; }

ListBox ComponentNameList(const CAnyApp& app) {
  ListBox box = components(app, [](const CAANormRec& n) { return n.Enabled(); });
  // Position 0 is "0. None" and has no component. The number comes from `data` because disabled
  // components leave gaps: with component 2 disabled, position 2 holds component 3.
  for (std::size_t i = 1; i < box.entries.size(); ++i)
    if (app.NormComp(box.data[i])->Ignore()) box.entries[i] += " (ignore) ";
  return box;
}

const std::vector<std::string>& ComponentTypeEntries() {
  static const std::vector<std::string> e = {"0. Component", "1. Air", "2. Water"};
  return e;
}

ListBox ChannelList(const std::array<bool, 4>& installed) {
  ListBox box = noneFirst();
  for (std::int16_t c = 1; c <= 4; ++c)
    if (installed[static_cast<std::size_t>(c - 1)]) add(box, std::to_string(c) + ". Channel " + std::to_string(c), c);
  return box;
}

ListBox AllComponentsList(const CAnyApp& app) {
  return components(app, [](const CAANormRec&) { return true; });
}

ListBox ComponentsOfChannel(const CAnyApp& app, std::int32_t channel) {
  return components(app, [channel](const CAANormRec& n) { return n.Channel() == channel; });
}

C6Lists C6ExclusionLists(const CAnyApp& app, std::int32_t channel, std::int16_t c6, const RetentionTime& retentionTime) {
  C6Lists lists;
  // With no C6 component chosen, or no source of retention times, both lists stay empty.
  if (c6 <= 0 || !retentionTime) return lists;
  const auto c6Rec = app.NormComp(c6);
  if (!c6Rec || c6Rec->PEKRPkTableNr() <= 0) return lists;
  const double c6Time = retentionTime(channel, c6Rec->PEKRPkTableNr());
  for (std::int32_t j = 1; j <= app.MetTotalComps() && j <= kRecords; ++j) {
    const auto n = app.NormComp(j);
    if (!n || n->Channel() != channel || n->PEKRPkTableNr() <= 0) continue;
    // The C6 component itself is dropped here, its time being equal and not greater; the negated
    // test also drops a time that is not a number.
    if (!(retentionTime(channel, n->PEKRPkTableNr()) > c6Time)) continue;
    add(n->ExcludeFromC6Summation() ? lists.excluded : lists.source, ComponentEntry(j, n->PkName()),
        static_cast<std::int16_t>(j));
  }
  return lists;
}

}  // namespace workbench::gasquality

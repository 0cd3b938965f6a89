#pragma once
// The lists of the calorific power window that follow the normalisation table: the component names
// of the table's editor, the component types, the channel and component boxes of the C6+ sum and of
// the component by difference, and the two C6+ exclusion lists.
#include "AnyApp.h"
#include "CalorificPresenter.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace workbench::gasquality {

// "<j>. <name>".
std::string ComponentEntry(std::int32_t j, const std::string& name);

// "0. None", then every enabled normalisation component, " (ignore) " after an ignored one.
ListBox ComponentNameList(const CAnyApp& app);
const std::vector<std::string>& ComponentTypeEntries();
// "0. None", then "<c>. Channel <c>" of every installed channel 1-4, each carrying its number.
ListBox ChannelList(const std::array<bool, 4>& installed);
// "0. None", then every normalisation component, enabled or not.
ListBox AllComponentsList(const CAnyApp& app);
// "0. None", then the components of `channel`.
ListBox ComponentsOfChannel(const CAnyApp& app, std::int32_t channel);

// The retention time of a row of a channel's method peak table.
using RetentionTime = std::function<double(std::int32_t channel, std::int32_t row)>;
// Components of the channel eluting strictly after the C6 component, by their exclusion mark.
struct C6Lists {
  ListBox source;    // not excluded
  ListBox excluded;  // excluded from the C6+ sum
};
C6Lists C6ExclusionLists(const CAnyApp& app, std::int32_t channel, std::int16_t c6Component,
                         const RetentionTime& retentionTime);

}  // namespace workbench::gasquality

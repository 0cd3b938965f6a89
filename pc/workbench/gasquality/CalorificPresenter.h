#pragma once
// The calorific power window without a display: what its controls hold between a fill and a
// store, the method-dependent layout, and every rule that reads or writes the application object.
// The window on Qt mirrors `Controls` and calls the handlers here.
#include "AnyApp.h"
#include "CalorificRules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace workbench::gasquality {

// What the instrument's firmware offers (asked through the compatibility gates by the caller).
struct Capabilities {
  bool gost31369 = true;
  bool c6Split = true;
  bool c6Exclusion = true;  // exclusion lists of the C6+ sum
};

// What the window's channel lists need of the instrument.
struct ChannelFacts {
  std::array<bool, 4> installed{{true, true, true, true}};
  // The retention time of a row of a channel's method peak table (the C6+ exclusion lists).
  std::function<double(std::int32_t channel, std::int32_t row)> retentionTime;
};

// A list box: its entries and the value each entry carries (channel or component number).
struct ListBox {
  std::vector<std::string> entries;
  std::vector<std::int16_t> data;
  int selected = -1;
  std::int16_t SelectedData() const {
    return selected >= 0 && selected < static_cast<int>(data.size()) ? data[static_cast<std::size_t>(selected)] : 0;
  }
  // Selects the first entry carrying `value`; false (selection kept) when none does.
  bool SelectData(std::int16_t value);
};

struct Controls {
  std::string baseP = "0", baseT = "0", refP = "14.696", refT = "60";
  std::string satWater = "0.6", pWater = "0.25636", zair = "60";
  ListBox refList;        // cmbRefT
  int combustion = -1;    // cmbT1 position
  std::int16_t option = 0;  // the selected method option (0 none)
  bool c6Sum = true;
  ListBox c6Channel;      // "0. None", "1. Channel 1" ... "4. Channel 4"
  ListBox c6Component;    // "0. None", then the channel's components carrying their numbers
  ListBox c6Source, c6Excluded;  // components after the C6 component, not excluded and excluded
  bool c6Split = true;
  std::string split[4];   // C6 ... C9
  bool byDiff = true;
  ListBox byDiffChannel;  // "0. None", then the installed channels carrying their numbers
  ListBox byDiffComponent;
  int units = 0, unitsGpa = 0, unitsGpaMass = 0;
  std::string factor = "1";
};

// Which controls the "Calculation Method" tab shows for a method.
struct Layout {
  bool isoUnits = false, gpaUnits = false, reference = false, refList = false, combustion = false;
  bool baseConditions = false, water = false, waterNote = false, byDiffBox = false, pWater = false;
  bool satWater = true;
  std::string waterUnitCaption;  // empty: left as it was
};
Layout LayoutFor(std::int16_t code);

class CalorificPresenter {
 public:
  CalorificPresenter(CAnyApp& app, Capabilities caps, bool researchMode);
  // The installed channels and the peak tables' retention times; the lists follow at the next fill.
  void SetChannelFacts(ChannelFacts facts) { channels_ = std::move(facts); }

  // Opening: method 0 becomes 1; filled; a first record not of revision 1 is written back at once.
  void Open();
  // frmAppEM.SetEMproperties / GetEMproperties.
  void Fill();
  void Store();
  // The method-dependent layout, with the reference list refilled and its first entry chosen.
  void SetMethodControls();
  // A fill, then the write-back when the first record is not of revision 1.
  void FillAndMigrate();
  // The component constants table's fill and store, when the window has one: they then follow every
  // fill of the whole window and stand in for the records' own write-back.
  void SetTableHooks(std::function<void()> fill, std::function<void()> store) {
    tableFill_ = std::move(fill);
    tableStore_ = std::move(store);
  }
  // frmAppEM.GetLUI as far as this window's settings go: the store, every record in use at revision 1.
  void WriteBack();

  // A method option clicked (marked modified) or left (not marked).
  void ChooseMethod(std::int16_t option, bool byClick = true);
  // A reference list selection; constants follow when one of the ISO options is selected.
  void SelectReference(int position);
  // "go": false when the factor was not above 0 and nothing changed.
  bool ApplyMultiplicationFactor();
  void SetC6Sum(bool checked);
  // "Component concentration by difference" clicked, or one of its boxes chosen.
  void SetByDiff(bool checked) {
    c_.byDiff = checked;
    modified_ = true;
  }
  void MarkModified() { modified_ = true; }
  void SetC6Split(bool checked);
  void ChooseC6Channel(int position);
  void ChooseC6Component(int position);
  // The selected entry of one exclusion list to the other (marked modified even with none).
  void MoveC6(bool toExcluded, int selected);
  void LeaveC6Channel();
  void SortComponents();
  // The component table is out of step with the normalisation components.
  bool DataChanged();

  Controls& controls() { return c_; }
  const Controls& controls() const { return c_; }
  const Layout& layout() const { return layout_; }
  bool modified() const { return modified_; }
  void ClearModified() { modified_ = false; }
  bool factorShown() const { return research_; }
  bool gostShown() const { return caps_.gost31369; }
  bool c6SplitShown() const { return caps_.c6Split; }
  bool c6SelectorsShown() const { return c6SelectorsShown_; }
  bool exclusionListsShown() const { return exclusionShown_; }
  bool splitBoxesShown() const { return c6SplitBoxesShown_; }
  std::int16_t method() const;

 private:
  void fillLists();
  void fillC6Lists();
  void Refill();

  CAnyApp& app_;
  Capabilities caps_;
  ChannelFacts channels_;
  bool research_;
  Controls c_;
  Layout layout_;
  bool modified_ = false;
  bool c6SelectorsShown_ = false, exclusionShown_ = false, c6SplitBoxesShown_ = false;
  std::function<void()> tableFill_, tableStore_;
};

// Records 1 to MetTotalComps by index, equal indexes in their order; index 0 or less after the rest.
void SortEmComponents(CAnyApp& app);

// Records 1-100 in use up to the first unused one, against the normalisation component count.
bool EmRecordsOutOfStep(const CAnyApp& app);

// The ISO 6976-2016 standard template loader.
struct TemplatePorts {
  // The question with its text; true for Yes.
  std::function<bool(const std::string& text)> ask;
  // Reads a file into the application object: 0 read, else the message.
  std::function<std::int32_t(const std::string& file, std::string& message)> open;
  std::function<void(const std::string& file)> setCurrentApplicationFile;
  std::function<void()> clearAllModified;
  std::function<void(const std::string& message)> report;
};
constexpr const char* kTemplateTitle = "Load new standard template";
// Ends false when nothing was read. `applicationPath` and `appPath` end in a separator.
bool LoadStandardTemplate(CalorificPresenter& model, const std::string& applicationPath, const std::string& appPath,
                          const TemplatePorts& ports);

}  // namespace workbench::gasquality

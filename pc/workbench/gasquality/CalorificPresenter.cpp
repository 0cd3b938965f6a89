/*
 * Keeps the window's state as texts, ticks and list positions in `Controls` and moves it between
 * there and the application object. Fill() loads it, Store() writes it, and WriteBack() adds the
 * component records, through the table's port when one is set. The user's actions change
 * `Controls` first; a change of method stores under the old method's lists and then refills for
 * the new one. The exclusion marks of the C6+ sum are the exception: they go straight into the
 * application's components. The free functions at the end sort the component records, test whether
 * they match the component count, and load a standard template followed by a fresh fill.
 */
#include "CalorificPresenter.h"

#include "ComponentLists.h"
#include "EnergyTemperatures.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace workbench::gasquality {
namespace {

// Highest record number that WriteBack() and EmRecordsOutOfStep() visit; records are numbered from
// 1.
constexpr int kEmRecords = 100;

// A box whose text is still the stored value's keeps that value to the last digit; another text is
// read by the number rule.
void storeText(const std::string& text, double (CAAEnergyMeasurement::*get)() const,
               void (CAAEnergyMeasurement::*set)(double), CAAEnergyMeasurement& em) {
  if (text == TextForm((em.*get)())) return;
  // Text that gives no number leaves the stored value as it was.
  if (auto v = SettingNumber(text)) (em.*set)(*v);
}

// The ISO 6976-2016 combustion temperature a newly chosen method starts at (25 degrees Celsius).
constexpr double kDefaultCombustionKelvin = 298.15;

// A file's modification time as the question shows it; empty when it cannot be read.
std::string modifiedAt(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  // The format needs 19 characters and the terminator for a four-digit year. strftime returns 0
  // when the text does not fit, which gives an empty result.
  char text[32];
  return std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local) ? text : "";
}

}  // namespace

// Selects the first entry carrying `value`. When none does, the selection stays as it was and the
// caller gets false.
bool ListBox::SelectData(std::int16_t value) {
  for (std::size_t i = 0; i < data.size(); ++i)
    if (data[i] == value) {
      selected = static_cast<int>(i);
      return true;
    }
  return false;
}

// The ISO methods and GOST-31369 share the metric units and the reference list; GPA and ASTM share
// their own units and the base conditions. GOST-22667 gets only the by-difference box, and an
// unlisted code keeps the defaults of Layout.
Layout LayoutFor(std::int16_t code) {
  Layout l;
  switch (code) {
    case kIso1995:
    case kGost31369:
    case kGost31369AreaCorr:
    case kIso2016:
      l.isoUnits = l.reference = l.refList = l.water = true;
      l.combustion = code == kIso2016;
      l.byDiffBox = code == kGost31369 || code == kGost31369AreaCorr;
      l.waterUnitCaption = "Mole % at the Selected Reference Temperature";
      break;
    case kGost22667:
      l.byDiffBox = true;
      break;
    case kGpa2172:
    case kAstmD3588:
      l.gpaUnits = l.baseConditions = l.water = l.waterNote = true;
      l.waterUnitCaption = "Mole % at the defined Base Temperature";
      break;
    default:
      break;
  }
  return l;
}

CalorificPresenter::CalorificPresenter(CAnyApp& app, Capabilities caps, bool researchMode)
    : app_(app), caps_(caps), research_(researchMode) {
  fillLists();
}

std::int16_t CalorificPresenter::method() const { return app_.EM()->MethodMode(); }

// The order follows the dependencies: the component list needs the selected channel, and the
// exclusion lists need the selected component. In the C6 channel list the position equals the
// channel number, which Store() relies on; the by-difference list holds installed channels only,
// so its positions need not match.
void CalorificPresenter::fillLists() {
  c_.c6Channel.entries = {"0. None", "1. Channel 1", "2. Channel 2", "3. Channel 3", "4. Channel 4"};
  c_.c6Channel.data = {0, 1, 2, 3, 4};
  c_.c6Component = ComponentsOfChannel(app_, c_.c6Channel.selected);
  c_.byDiffChannel = ChannelList(channels_.installed);
  c_.byDiffComponent = AllComponentsList(app_);
  fillC6Lists();
}

void CalorificPresenter::fillC6Lists() {
  const C6Lists lists =
      C6ExclusionLists(app_, c_.c6Channel.selected, c_.c6Component.SelectedData(), channels_.retentionTime);
  c_.c6Source = lists.source;
  c_.c6Excluded = lists.excluded;
}

// The reference entries carry no numbers of their own, so `data` is filled with zeros to keep it
// as long as `entries`. The constants set here are starting values: when called from Fill(), the
// stored ones replace them.
void CalorificPresenter::SetMethodControls() {
  layout_ = LayoutFor(method());
  if (layout_.refList) {
    c_.refList.entries = ReferenceEntries(method());
    c_.refList.data.assign(c_.refList.entries.size(), 0);
    SelectReference(0);
  }
  c_.pWater = TextForm(0.25636);
}

void CalorificPresenter::SelectReference(int position) {
  c_.refList.selected = position;
  modified_ = true;
  // The selected option decides whether constants are looked up, while the stored method decides
  // which ones. ChooseMethod() stores the option before it refills, so the two agree by then.
  if (c_.option != kIso1995 && c_.option != kIso2016 && c_.option != kGost31369) return;
  if (auto k = ReferenceConstantsAt(method(), position)) {
    c_.zair = TextForm(k->zair);
    c_.satWater = TextForm(k->saturatedWater);
  }
}

void CalorificPresenter::Open() {
  // An application without a method is given ISO 6976-1995 before the fill, so that the layout and
  // lists belong to a real method.
  if (method() == kMethodNone) app_.EM()->MethodMode(kIso1995);
  // The fill rebuilds layout_ through SetMethodControls(), so the adjustment below has to follow
  // it.
  FillAndMigrate();
  // At opening the by-difference box shows for GOST-22667 and GOST-31369 only (not code 6).
  layout_.byDiffBox = method() == kGost22667 || method() == kGost31369;
}

void CalorificPresenter::Refill() {
  Fill();
  if (tableFill_) tableFill_();
}

void CalorificPresenter::FillAndMigrate() {
  Refill();
  // Record 1 stands for the whole set: a revision other than 1 triggers one write-back. The fill
  // must come first, since WriteBack() stores `Controls`, which would otherwise still hold values
  // from before the fill.
  if (auto first = app_.EMComp(1); first && first->revision() != 1) WriteBack();
}

void CalorificPresenter::Fill() {
  CAAEnergyMeasurement& em = *app_.EM();
  const std::int16_t code = em.MethodMode();
  fillLists();
  SetMethodControls();
  c_.baseP = TextForm(em.BasePressure());
  c_.baseT = TextForm(em.BaseTemp());
  c_.refP = TextForm(em.RefPressure());
  c_.refT = TextForm(em.RefTemp());
  // The lists show kelvin; the application may hold degrees Celsius, as the analyser does.
  if (UsesReferenceList(code)) SelectReference(RefTempIndex(energytemp::Kelvin(em.RefTemp()), code));
  if (code == kIso2016) c_.combustion = CombustionTempIndex(energytemp::Kelvin(em.CombustionTemp()));
  // The stored water and air constants are read only now because SetMethodControls() and
  // SelectReference() above put the method's own constants into the same texts.
  c_.satWater = TextForm(em.SaturatedWaterConstant());
  c_.pWater = TextForm(em.PWaterConstant());
  c_.zair = TextForm(em.Zair());
  // A fill runs a box's handler only when it changes the box.
  const bool sum = app_.ChannelNrC6() > 0 && app_.PeakNrC6() > 0;
  // If the application holds both a C6 sum and a split, the split wins: it is applied second, and
  // SetC6Split(true) unticks the sum.
  if (sum != c_.c6Sum) SetC6Sum(sum);
  if (app_.C6PlusSplit() != c_.c6Split) SetC6Split(app_.C6PlusSplit());
  // The boxes start ticked with their parts hidden: a tick the fill leaves as it was shows them too.
  c6SelectorsShown_ = c_.c6Sum;
  exclusionShown_ = caps_.c6Exclusion && c_.c6Sum;
  c6SplitBoxesShown_ = c_.c6Split;
  const double split[4] = {app_.C6Value(), app_.C7Value(), app_.C8Value(), app_.C9Value()};
  for (int i = 0; i < 4; ++i) c_.split[i] = TextForm(split[i]);
  // A channel number outside the list, which runs from 0 to 4, leaves the selection as it was.
  if (app_.ChannelNrC6() >= 0 && app_.ChannelNrC6() < static_cast<int>(c_.c6Channel.entries.size()))
    c_.c6Channel.selected = app_.ChannelNrC6();
  // The channel must be selected first, then its components listed, then the stored peak selected;
  // the exclusion lists depend on both choices.
  c_.c6Component = ComponentsOfChannel(app_, c_.c6Channel.selected);
  c_.c6Component.SelectData(app_.PeakNrC6());
  fillC6Lists();
  if (c_.byDiff != app_.EnableComponentByDiff()) modified_ = true;
  c_.byDiff = app_.EnableComponentByDiff();
  // The channel box lists the installed channels only: select by the number an entry carries.
  c_.byDiffChannel.SelectData(app_.ChannelNrComponentByDiff());
  // Unlike the channel, this component is held as a position in the list of all components, and
  // Store() writes the position back.
  const std::int16_t comp = app_.PeakNrComponentByDiff();
  if (comp >= 0 && comp < static_cast<int>(c_.byDiffComponent.entries.size())) c_.byDiffComponent.selected = comp;
  // The three unit lists use code ranges starting at 0, 5 and 10, the same offsets that Store()
  // adds.
  c_.units = UnitPosition(em.CalorieUnits(), 0, UnitEntries().size());
  c_.unitsGpa = UnitPosition(em.CalorieUnits_gpa(), 5, GpaVolumeUnitEntries().size());
  c_.unitsGpaMass = UnitPosition(em.CalorieUnits_gpa_mass(), 10, GpaMassUnitEntries().size());
  // Set last, so the SelectReference() calls during the fill still test the previous option. The
  // constants they may place have been replaced by the stored ones by then.
  c_.option = OptionOfMethod(code);
}

void CalorificPresenter::Store() {
  CAAEnergyMeasurement& em = *app_.EM();
  // Taken before MethodMode() is changed below: the reference list on show was built for this
  // method, and its positions mean nothing against another method's entries.
  const std::int16_t before = em.MethodMode();
  storeText(c_.baseP, &CAAEnergyMeasurement::BasePressure, &CAAEnergyMeasurement::BasePressure, em);
  storeText(c_.baseT, &CAAEnergyMeasurement::BaseTemp, &CAAEnergyMeasurement::BaseTemp, em);
  storeText(c_.refP, &CAAEnergyMeasurement::RefPressure, &CAAEnergyMeasurement::RefPressure, em);
  // The source follows the method stored before this store, not the option now selected. A list
  // position that still shows the stored temperature keeps it as it is held; another one is written
  // in the unit of the value it replaces.
  if (UsesReferenceList(before)) {
    const double held = em.RefTemp();
    if (c_.refList.selected != RefTempIndex(energytemp::Kelvin(held), before))
      em.RefTemp(energytemp::InUnitOf(held, EntryTemperature(c_.refList.entries, c_.refList.selected)));
  } else {
    storeText(c_.refT, &CAAEnergyMeasurement::RefTemp, &CAAEnergyMeasurement::RefTemp, em);
  }
  // Only ISO 6976-2016 uses the combustion temperature; other methods leave it as it is held.
  const double combustion = em.CombustionTemp();
  // A combustion temperature of 0 does not tell which unit is in use, so the reference temperature
  // decides. With that held in degrees Celsius, the default of 298.15 K is stored as 25.
  const double unitOf = combustion != 0.0 ? combustion : em.RefTemp();
  if (before == kIso2016) {
    if (c_.combustion != CombustionTempIndex(energytemp::Kelvin(combustion)))
      em.CombustionTemp(energytemp::InUnitOf(unitOf, EntryTemperature(CombustionEntries(), c_.combustion)));
  } else if (c_.option == kIso2016 && combustion == 0.0) {
    em.CombustionTemp(energytemp::InUnitOf(unitOf, kDefaultCombustionKelvin));
  }
  storeText(c_.satWater, &CAAEnergyMeasurement::SaturatedWaterConstant, &CAAEnergyMeasurement::SaturatedWaterConstant,
            em);
  storeText(c_.pWater, &CAAEnergyMeasurement::PWaterConstant, &CAAEnergyMeasurement::PWaterConstant, em);
  storeText(c_.zair, &CAAEnergyMeasurement::Zair, &CAAEnergyMeasurement::Zair, em);
  // Option 0 means that no method is selected; the stored one then stays.
  if (c_.option != 0) em.MethodMode(c_.option);
  // An unticked sum is stored as channel 0 and peak 0. Fill() ticks the box only when both are
  // above 0, so the pair of zeros reads back as off.
  app_.ChannelNrC6(c_.c6Sum ? static_cast<std::int16_t>(c_.c6Channel.selected < 0 ? 0 : c_.c6Channel.selected) : 0);
  app_.PeakNrC6(c_.c6Sum ? c_.c6Component.SelectedData() : 0);
  app_.EnableComponentByDiff(c_.byDiff);
  app_.ChannelNrComponentByDiff(c_.byDiff ? c_.byDiffChannel.SelectedData() : 0);
  app_.PeakNrComponentByDiff(
      c_.byDiff ? static_cast<std::int16_t>(c_.byDiffComponent.selected < 0 ? 0 : c_.byDiffComponent.selected) : 0);
  // Position 2 is stored as 2 in the first list, as 7 in the GPA volume list and as 12 in the GPA
  // mass list.
  em.CalorieUnits(static_cast<std::int16_t>(c_.units));
  em.CalorieUnits_gpa(static_cast<std::int16_t>(5 + c_.unitsGpa));
  em.CalorieUnits_gpa_mass(static_cast<std::int16_t>(10 + c_.unitsGpaMass));
  app_.C6PlusSplit(c_.c6Split);
  // An untouched text returns the held value with its full digits rather than the rounded ones on
  // show.
  auto split = [](const std::string& text, double held) { return text == TextForm(held) ? held : SplitValue(text); };
  app_.C6Value(split(c_.split[0], app_.C6Value()));
  app_.C7Value(split(c_.split[1], app_.C7Value()));
  app_.C8Value(split(c_.split[2], app_.C8Value()));
  app_.C9Value(split(c_.split[3], app_.C9Value()));
}

void CalorificPresenter::WriteBack() {
  Store();
  // With a table attached, its port takes over the records; the loop below serves a model without
  // one.
  if (tableStore_) {
    tableStore_();
    return;
  }
  for (int i = 1; i <= kEmRecords; ++i) {
    auto r = app_.EMComp(i);
    if (r && r->Index() > 0) r->revision(1);
  }
  // Marked even when it holds no component, because FillAndMigrate() tests this record alone and
  // would otherwise write back at each fill.
  if (auto first = app_.EMComp(1)) first->revision(1);
}

// Values typed under the old method are stored before Refill() replaces the texts. The option must
// be set first, since Store() also writes the new method from it.
void CalorificPresenter::ChooseMethod(std::int16_t option, bool byClick) {
  c_.option = option;
  Store();
  Refill();
  if (byClick) modified_ = true;
}

bool CalorificPresenter::ApplyMultiplicationFactor() {
  const double f = MultiplicationFactor(c_.factor);
  // Written as a negated comparison so that a NaN is refused along with zero and negative factors.
  if (!(f > 0)) return false;
  // Edits still on the page or in the table must reach the records before they are multiplied, or
  // the refill at the end would discard them.
  WriteBack();
  const std::int16_t code = method();
  for (std::int32_t i = 1; i <= app_.MetTotalComps(); ++i) {
    auto r = app_.EMComp(i);
    if (!r) break;
    // Only the heating values of the stored method are scaled. The product replaces the record's
    // value, so repeated use compounds: a factor of 1.1 applied twice gives 1.21.
    switch (code) {
      case kIso1995: case kGost22667: case kGost31369: case kGost31369AreaCorr: case kIso2016:
        r->Hs_iso(r->Hs_iso() * f);
        r->Hi_iso(r->Hi_iso() * f);
        break;
      case kAstmD3588:
        r->Hv_astm_gross(r->Hv_astm_gross() * f);
        break;
      case kGpa2172:
        r->Hv_gpa_gross(r->Hv_gpa_gross() * f);
        break;
      default:
        break;
    }
  }
  Refill();
  return true;
}

// Ticking the sum unticks the split, and SetC6Split() does the reverse. The mutual calls end there
// because switching either one off never calls the other.
void CalorificPresenter::SetC6Sum(bool checked) {
  c_.c6Sum = checked;
  c6SelectorsShown_ = checked;
  if (checked && c_.c6Split) SetC6Split(false);
  exclusionShown_ = caps_.c6Exclusion && checked;
  modified_ = true;
}

void CalorificPresenter::SetC6Split(bool checked) {
  c_.c6Split = checked;
  c6SplitBoxesShown_ = checked;
  if (checked) {
    if (c_.c6Sum) SetC6Sum(false);
    if (c_.byDiff) {
      c_.byDiff = false;
      modified_ = true;
    }
  }
}

void CalorificPresenter::ChooseC6Channel(int position) {
  c_.c6Channel.selected = position;
  c_.c6Component = ComponentsOfChannel(app_, position);
  // The old entries belong to the previous channel. The lists stay empty until ChooseC6Component()
  // fills them again.
  c_.c6Source = c_.c6Excluded = ListBox{};
  modified_ = true;
}

void CalorificPresenter::ChooseC6Component(int position) {
  c_.c6Component.selected = position;
  const std::int16_t m = c_.c6Component.SelectedData();
  // Clears the exclusion marks from component 1 up to the chosen one before the lists are rebuilt:
  // choosing component 5 resets 1 to 5 and leaves higher ones as they are.
  for (std::int32_t i = 1; i <= m; ++i)
    if (auto n = app_.NormComp(i)) n->ExcludeFromC6Summation(false);
  fillC6Lists();
  modified_ = true;
}

void CalorificPresenter::MoveC6(bool toExcluded, int selected) {
  ListBox& from = toExcluded ? c_.c6Source : c_.c6Excluded;
  ListBox& to = toExcluded ? c_.c6Excluded : c_.c6Source;
  modified_ = true;
  if (selected < 0 || selected >= static_cast<int>(from.entries.size())) return;
  const auto at = static_cast<std::size_t>(selected);
  // The mark is set in the application's component at once, without waiting for Store().
  if (auto n = app_.NormComp(from.data[at])) n->ExcludeFromC6Summation(toExcluded);
  // Copied to the end of the other list before the erase, which would invalidate the index.
  // `entries` and `data` must change together, as a position refers to both.
  to.entries.push_back(from.entries[at]);
  to.data.push_back(from.data[at]);
  from.entries.erase(from.entries.begin() + selected);
  from.data.erase(from.data.begin() + selected);
}

void CalorificPresenter::LeaveC6Channel() {
  for (std::int32_t i = 1; i <= app_.MetTotalComps(); ++i)
    if (auto n = app_.NormComp(i)) n->ExcludeFromC6Summation(false);
}

void CalorificPresenter::SortComponents() { SortEmComponents(app_); }

// A bubble sort that copies contents through a scratch record, so the application keeps its own
// record objects in their places. The strict comparison never swaps equal numbers, which preserves
// their order.
void SortEmComponents(CAnyApp& app) {
  // Records 1 to n by component number, equal numbers keeping their order: a record marked unused
  // (-1) or without a component (0) comes first, where the out-of-step test finds it and asks for a
  // synchronisation; the grid shows only the records of a component.
  const std::int32_t n = app.MetTotalComps();
  auto key = [](std::int16_t index) { return static_cast<std::int32_t>(index); };
  auto scratch = std::make_shared<CAAEMCompConstRec>();
  scratch->revision(1);
  // After pass i the last i records are in place, so the inner loop stops earlier each time: with
  // n = 4 the first pass ends by comparing records 3 and 4.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n - i; ++j) {
      auto a = app.EMComp(j), b = app.EMComp(j + 1);
      if (!a || !b) continue;
      if (key(a->Index()) > key(b->Index())) {
        scratch->Copy(a);
        a->Copy(b);
        b->Copy(scratch);
      }
    }
}

// More than a question: it writes the page and the records to the application first, so that the
// comparison sees the current edits.
bool CalorificPresenter::DataChanged() {
  WriteBack();
  return EmRecordsOutOfStep(app_);
}

bool EmRecordsOutOfStep(const CAnyApp& app_) {
  std::int32_t k = 0;
  for (std::int32_t i = 1; i <= kEmRecords; ++i) {
    auto r = app_.EMComp(i);
    // Counting stops at the first unused record. With three components and record numbers 1, -1, 3
    // the count is 1, so the records are out of step even though two are in use.
    if (!r || r->Index() <= 0) break;
    ++k;
  }
  return k != app_.MetTotalComps();
}

// Applies to ISO 6976-2016 only and returns true only after a successful read. Both folders must
// end in a separator, because the file name is appended directly.
bool LoadStandardTemplate(CalorificPresenter& model, const std::string& applicationPath, const std::string& appPath,
                          const TemplatePorts& ports) {
  namespace fs = std::filesystem;
  if (model.method() != kIso2016) return false;
  const Controls& c = model.controls();
  // The name comes from the list positions in `Controls`, so the page has to be read in before
  // this call.
  const std::string name = Iso2016TemplateName(c.combustion, c.refList.selected);
  const std::string target = applicationPath + name;
  const std::string source = appPath + "Default/" + name;
  // With an error code argument the file system calls report failure through `ec` instead of
  // throwing; exists() then gives false.
  std::error_code ec;
  const bool existing = fs::exists(target, ec);
  std::string question = "Load new standard template.\nDo you want to load new standard template?\n";
  question += existing ? "The existing file " + target + " of " + modifiedAt(target) + " is read." : "A fresh copy of " + source + " is read into " + target + ".";
  if (!ports.ask(question)) return false;
  // A file already in the target place is never overwritten; the default is copied only when there
  // is none.
  if (!existing && fs::exists(source, ec)) fs::copy_file(source, target, ec);
  std::string message;
  if (ports.open(target, message) != 0) {
    ports.report(message);
    return false;
  }
  // Only a read that succeeded makes the template the current file and clears the flags.
  ports.setCurrentApplicationFile(target);
  ports.clearAllModified();
  // Runs after the read because the model still holds the former application's values. The
  // migrating fill is used since the file may bring records of another revision.
  model.FillAndMigrate();
  return true;
}

}  // namespace workbench::gasquality

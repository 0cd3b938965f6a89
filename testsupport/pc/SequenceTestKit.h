/*
 * Lets a test act on a sequence editor as a user would and then check what reached its tables. The
 * fixture owns the fakes and the tables and hands them to the editor, so a test sets a fake's
 * fields first, works through the grid helpers, and then reads the recorded uploads, popups,
 * topics and clipboard text. No editor exists until make() or load() has run. Scribble and
 * Snapshot bypass the editor and work on the tables directly: fill them, run a step, then compare
 * two snapshots.
 */
#pragma once
// The sequence window's test kit: a fake of its services (selector, firmware gates, slot names, the
// running lock, the window's flags), a recording clipboard and popup, three fresh automation tables,
// and the steps a user takes in a grid.
#include "AutomationTables.h"
#include "FrameTestSupport.h"
#include "GridPresenter.h"
#include "SequenceEditor.h"
#include "SequenceServices.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace seqtest {

using namespace workbench::automation;

class FakeServices : public SequenceServices {
 public:
  bool addressable = true;
  std::int16_t maxStreams = 8;
  bool multi = true;
  bool gostFirmware = true;
  bool ignoreSupported = true;
  bool methodGost = false;
  bool running = false;
  // What the instrument holds; `names` is what the last upload read.
  std::array<std::string, 10> instrument{"", "Gas A", "Gas B", "Gas C", "Gas D", "", "", "", "", ""};
  std::array<std::string, 10> names{};
  int uploads = 0;
  bool modified = false;
  bool shown = false;
  std::vector<std::int32_t> topics;

  bool AddressableSelector() const override { return addressable; }
  std::int16_t SamplerMaxStreams() const override { return maxStreams; }
  bool MultiSolutions() const override { return multi; }
  bool GostFirmware() const override { return gostFirmware; }
  bool IgnoreCycleTimeSupported() const override { return ignoreSupported; }
  bool MethodUsesGost() const override { return methodGost; }
  bool Running() const override { return running; }
  // Copies the instrument's names into the set that SlotName reads. A name changed in `instrument`
  // stays unseen until the next upload, and before the first one every slot reads as empty.
  void UploadSlotNames() override {
    ++uploads;
    names = instrument;
  }
  std::string SlotName(std::int16_t slot) const override {
    // Valid slots are 1 to 9 and entry 0 is never returned, so after an upload slot 2 gives "Gas
    // B". The -1 of a free line gives an empty text instead of an index outside the array.
    return slot >= 1 && slot <= 9 ? names[static_cast<std::size_t>(slot)] : "";
  }
  std::string RFCalcTypeName(std::int32_t type) const override {
    static const char* const kNames[] = {"Ignore", "Replace", "Append", "GOST optional"};
    // The type is the index into the names: 2 gives "Append", while -1 or 4 gives an empty text.
    return type >= 0 && type <= 3 ? kNames[type] : "";
  }
  // Only ever raises the flag; a test that checks a second step must lower it itself.
  void SetModified() override { modified = true; }
  void SetShown(bool open) override { shown = open; }
  void SetHelpTopic(std::int32_t topic) override { topics.push_back(topic); }
};

class RecordingClipboard : public workbench::grid::ClipboardPort {
 public:
  std::string text;
  int clears = 0;
  void Clear() override {
    // Counted apart from the text, because an empty text alone would not tell a cleared clipboard
    // from one never touched.
    ++clears;
    text.clear();
  }
  void SetText(const std::string& t) override { text = t; }
};

struct Popup {
  std::string menu;
  bool clipboardOnly;
};

// One window over three fresh tables.
struct SequenceFixture {
  FakeServices services;
  frametest::RecordingMessages messages;
  RecordingClipboard clipboard;
  GostCalibrationSignal gost;
  std::vector<Popup> popups;
  SequenceTables tables{createObject<CAutomationMain>(), createObject<CAutomationVC>(), createObject<CAutomationVC>()};
  // Declared last and so released first, while the tables and fakes handed to it still exist. Null
  // until make() runs.
  std::shared_ptr<SequenceEditor> editor;

  // Each call replaces the editor but keeps the tables, fakes and recordings, so a second call
  // opens a new editor on the data the first one left.
  SequenceEditor& make() {
    // The popup callback captures `this`, so the fixture must stay at the same address for as long
    // as the editor can call it.
    editor = std::make_shared<SequenceEditor>(SequenceEditor::Ports{
        tables, services, messages, clipboard,
        [this](workbench::EditorWindow&, const std::string& menu, bool only) { popups.push_back({menu, only}); },
        &gost});
    return *editor;
  }
  SequenceEditor& load() {
    make().Load();
    return *editor;
  }

  // Line numbers start at 0 in all three accessors: the main table is used up to 99, the two
  // blocks up to 19.
  ComRef<CAutomMainRecord> main(std::int32_t i) const { return tables.main->Table(i); }
  ComRef<CAutomationVCRecord> verf(std::int32_t i) const { return tables.verification->Table(i); }
  ComRef<CAutomationVCRecord> calib(std::int32_t i) const { return tables.calibration->Table(i); }

  void setMain(std::int32_t i, std::int16_t type, std::int32_t reps, std::int16_t level, std::int16_t stream,
               double flush, std::int16_t slot) const {
    setMainLine(main(i), type, reps, level, stream, flush, slot);
  }
  // Static, so that Scribble can fill records without a fixture.
  static void setMainLine(const ComRef<CAutomMainRecord>& r, std::int16_t type, std::int32_t reps, std::int16_t level,
                          std::int16_t stream, double flush, std::int16_t slot) {
    r->RunType(type);
    r->Replicates(reps);
    r->CalLevel(level);
    r->Stream(stream);
    r->FlushTime(flush);
    r->Slot(slot);
  }
  // The type comes fifth here but first in setMainLine. All the arguments are numbers, so a
  // mixed-up order still compiles.
  static void setBlock(const ComRef<CAutomationVCRecord>& r, std::int32_t reps, std::int16_t level,
                       std::int16_t stream, double flush, std::int16_t type, std::int16_t slot) {
    r->Replicates(reps);
    r->CalLevel(level);
    r->Stream(stream);
    r->FlushTime(flush);
    r->RFCalcType(type);
    r->Slot(slot);
  }
  // Every line of every table free.
  void emptyTables() const {
    // A free main line has run type, level and slot at -1 and the rest at 0.
    for (std::int32_t i = 0; i < 100; ++i) setMain(i, -1, 0, -1, 0, 0, -1);
    for (std::int32_t i = 0; i < 20; ++i) {
      // Block lines have no run type; level and slot at -1 mark them free, and the calculation
      // type goes to 0.
      setBlock(verf(i), 0, -1, 0, 0, 0, -1);
      setBlock(calib(i), 0, -1, 0, 0, 0, -1);
    }
  }
};

// A left click on a cell, the keys typed into its text box, then Enter.
inline void typeInto(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, const std::string& keys) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  // Empties the box first, so the keys replace the cell's old text instead of being added to it.
  g.EditorTextChanged("");
  g.Type(keys);
  g.EditorKey('\r');
}

// A left click on a list cell, the entry chosen, then Enter.
inline void chooseIn(workbench::grid::GridPresenter& g, std::int32_t row, std::int32_t col, std::int32_t index) {
  g.MouseDown(workbench::grid::MouseButton::Left, row, col);
  // Takes the entry's position in the list, not its text.
  g.EditorListIndex(index);
  g.EditorKey('\r');
}

// Every field of the three tables and their properties, in a fixed order: two equal snapshots are
// one sequence.
inline std::vector<double> Snapshot(const SequenceTables& t) {
  std::vector<double> values;
  for (std::int32_t i = 0; i < 100; ++i) {
    const auto r = t.main->Table(i);
    // A braced list in a range-for needs a single element type, hence the casts; flags become 0 or
    // 1.
    for (double v : {double(r->RunType()), double(r->Replicates()), double(r->CalLevel()), double(r->Stream()),
                     r->FlushTime(), double(r->Slot())})
      values.push_back(v);
  }
  for (const auto& block : {t.verification, t.calibration}) {
    for (std::int32_t i = 0; i < 20; ++i) {
      const auto r = block->Table(i);
      for (double v : {double(r->Replicates()), double(r->CalLevel()), double(r->Stream()), r->FlushTime(),
                       double(r->RFCalcType()), double(r->Slot())})
        values.push_back(v);
    }
    const auto p = block->Prop();
    for (double v : {double(p->StartOnSeqStart()), double(p->BlockCriteria()), double(p->OnRunsPerformed()),
                     p->OnTimeElapsed(), double(p->OnFailure()), double(p->CalFixedHour()),
                     double(p->CalFixedMinute()), double(p->CalOnceEveryDays())})
      values.push_back(v);
  }
  const auto p = t.main->Prop();
  for (double v : {double(p->AutoStart()), double(p->EndLessSeq()), double(p->Repeats()), p->TimeRunCycle(),
                   double(p->IgnoreCycleTimeCalVerf()), double(p->StreamHomePos()), double(p->StreamAhead()),
                   double(p->RunTypeNonAddressable()), double(p->CalLevelNonAddressable()),
                   double(p->ReplicatesNonAddr()), double(p->RFCalcTypeNonAddr())})
    values.push_back(v);
  return values;
}

// Odd values in every field, so that a field a step leaves alone shows.
inline void Scribble(const SequenceTables& t) {
  // The arguments are type 3, 7 replicates, level 5, stream 9, flush 12.5 and slot 4; the block
  // lines below get the same values, but with calculation type 2.
  for (std::int32_t i = 0; i < 100; ++i) SequenceFixture::setMainLine(t.main->Table(i), 3, 7, 5, 9, 12.5, 4);
  for (const auto& block : {t.verification, t.calibration}) {
    for (std::int32_t i = 0; i < 20; ++i) SequenceFixture::setBlock(block->Table(i), 7, 5, 9, 12.5, 2, 4);
    const auto p = block->Prop();
    p->StartOnSeqStart(true);
    p->BlockCriteria(3);
    p->OnRunsPerformed(55);
    p->OnTimeElapsed(2.5);
    p->OnFailure(true);
    p->CalFixedHour(13);
    p->CalFixedMinute(45);
    p->CalOnceEveryDays(6);
  }
  const auto p = t.main->Prop();
  p->AutoStart(true);
  p->EndLessSeq(false);
  p->Repeats(77);
  p->TimeRunCycle(333);
  p->IgnoreCycleTimeCalVerf(true);
  p->StreamHomePos(6);
  p->StreamAhead(true);
  p->RunTypeNonAddressable(3);
  p->CalLevelNonAddressable(2);
  p->ReplicatesNonAddr(4);
  p->RFCalcTypeNonAddr(2);
}

// Starts at column 0, so an index in the result is the grid's column number.
inline std::vector<std::string> rowTexts(const workbench::grid::GridPresenter& g, std::int32_t row) {
  std::vector<std::string> out;
  for (std::int32_t c = 0; c < g.Cols(); ++c) out.push_back(g.Text(row, c));
  return out;
}

}  // namespace seqtest

/*
 * Gives the sequence table, the calibration block and the verification block one static interface,
 * so that findLine, chainLength, appendLine and deleteLines work on any of them through a type
 * parameter. The three structs hold no data; they map common names to the relations of their own
 * classes. A chain is linked in both directions and its owner points to both ends, so every change
 * has to keep the ends and the neighbour links in step. appendLine and deleteLines need an owner,
 * while findLine and chainLength accept null.
 */
#pragma once
// The three method tables as one shape: an owner with first and last line, lines chained from first
// to last. Population, the method operations and the write-back all walk them through this.
#include "RunModeClasses.h"

namespace runmode {

// The lines chain over R7, and R5 and R6 lead from the run list to the two ends. Other kinds of
// run list can exist beside this one, so owner() searches by type where the blocks take any
// instance.
struct SequenceTable {
  using Owner = RUNMODE_RUNLIST;
  using Line = RUNMODE_RUN_PARM;
  static constexpr i_t kMaxLines = RUNMODE_MAX_SEQUENCE_LINES;
  static constexpr i_t kStoredRows = RUNMODE_PDB_SEQUENCE_ROWS;
  // The sequence table is the first multi-line run list.
  static Owner* owner();
  static Line* first(const Owner* o) { return o->R5_starts_execution_with; }
  static Line* last(const Owner* o) { return o->R6_ends_execution_with; }
  static Line* next(const Line* l) { return l->R7_is_executed_before; }
  static void linkFirst(Line* l, Owner* o) { RUNMODE_RUNLIST_R5_Link(l, o); }
  static void linkLast(Line* l, Owner* o) { RUNMODE_RUNLIST_R6_Link(l, o); }
  static void unlinkFirst(Line* l, Owner* o) { RUNMODE_RUNLIST_R5_Unlink(l, o); }
  static void unlinkLast(Line* l, Owner* o) { RUNMODE_RUNLIST_R6_Unlink(l, o); }
  static void linkAfter(Line* l, Line* previous) { RUNMODE_RUN_PARM_R7_Link_is_executed_after(l, previous); }
  static void unlinkAfter(Line* l, Line* previous) { RUNMODE_RUN_PARM_R7_Unlink_is_executed_after(l, previous); }
  static Line* previous(const Line* l) { return l->R7_is_executed_after; }
  static void setIdentity(Line* l) { l->RunParmID = l; }
  // StreamEquilTime is in seconds, so a new line equilibrates for one minute. The identity is not
  // touched here; setIdentity does that.
  static void setDefaults(Line* l) {
    l->ValvePosition = 1;
    l->RunType = SYS_RUN_TYPE_ANALYSIS_e;
    l->NumberOfRuns = 1;
    l->Level = 1;
    l->StreamEquilTime = 60.0;
    l->SolutionSlot = 0;
  }
};

// The lines chain over R10, with R8 and R9 as the ends. owner() takes whichever instance it finds
// and so counts on there being one calibration block.
struct CalibrationBlock {
  using Owner = RUNMODE_CALBLOCK;
  using Line = RUNMODE_CAL_PARM;
  static constexpr i_t kMaxLines = RUNMODE_MAX_BLOCK_LINES;
  static constexpr i_t kStoredRows = RUNMODE_PDB_BLOCK_ROWS;
  static Owner* owner() { return any<Owner>(); }
  static Line* first(const Owner* o) { return o->R8_starts_execution_with; }
  static Line* last(const Owner* o) { return o->R9_ends_execution_with; }
  static Line* next(const Line* l) { return l->R10_is_executed_before; }
  static void linkFirst(Line* l, Owner* o) { RUNMODE_CALBLOCK_R8_Link(l, o); }
  static void linkLast(Line* l, Owner* o) { RUNMODE_CALBLOCK_R9_Link(l, o); }
  static void unlinkFirst(Line* l, Owner* o) { RUNMODE_CALBLOCK_R8_Unlink(l, o); }
  static void unlinkLast(Line* l, Owner* o) { RUNMODE_CALBLOCK_R9_Unlink(l, o); }
  static void linkAfter(Line* l, Line* previous) { RUNMODE_CAL_PARM_R10_Link_is_executed_after(l, previous); }
  static void unlinkAfter(Line* l, Line* previous) { RUNMODE_CAL_PARM_R10_Unlink_is_executed_after(l, previous); }
  static Line* previous(const Line* l) { return l->R10_is_executed_after; }
  static void setIdentity(Line* l) { l->CalParmID = l; }
  // A new calibration line starts with its response factors ignored; another mode has to be set
  // explicitly.
  static void setDefaults(Line* l) {
    l->ValvePosition = 1;
    l->NumberOfCalibrations = 1;
    l->Level = 1;
    l->StreamEquilTime = 60.0;
    l->RFCalcMode = SYS_RFCALCTYPE_IGNORE_e;
    l->SolutionSlot = 0;
  }
};

// Same shape as the calibration block over R17, R18 and R19, but its lines carry neither a run
// type nor a response factor mode.
struct VerificationBlock {
  using Owner = RUNMODE_VFYBLOCK;
  using Line = RUNMODE_VFY_PARM;
  static constexpr i_t kMaxLines = RUNMODE_MAX_BLOCK_LINES;
  static constexpr i_t kStoredRows = RUNMODE_PDB_BLOCK_ROWS;
  static Owner* owner() { return any<Owner>(); }
  static Line* first(const Owner* o) { return o->R17_starts_execution_with; }
  static Line* last(const Owner* o) { return o->R18_ends_execution_with; }
  static Line* next(const Line* l) { return l->R19_is_executed_before; }
  static void linkFirst(Line* l, Owner* o) { RUNMODE_VFYBLOCK_R17_Link(l, o); }
  static void linkLast(Line* l, Owner* o) { RUNMODE_VFYBLOCK_R18_Link(l, o); }
  static void unlinkFirst(Line* l, Owner* o) { RUNMODE_VFYBLOCK_R17_Unlink(l, o); }
  static void unlinkLast(Line* l, Owner* o) { RUNMODE_VFYBLOCK_R18_Unlink(l, o); }
  static void linkAfter(Line* l, Line* previous) { RUNMODE_VFY_PARM_R19_Link_is_executed_after(l, previous); }
  static void unlinkAfter(Line* l, Line* previous) { RUNMODE_VFY_PARM_R19_Unlink_is_executed_after(l, previous); }
  static Line* previous(const Line* l) { return l->R19_is_executed_after; }
  static void setIdentity(Line* l) { l->VfyParmID = l; }
  static void setDefaults(Line* l) {
    l->ValvePosition = 1;
    l->NumberOfRuns = 1;
    l->Level = 1;
    l->StreamEquilTime = 60.0;
    l->SolutionSlot = 0;
  }
};

// Passes over run lists of other types and returns null if there is no multi-line list, so a
// caller has to reckon with null before it appends or deletes.
inline RUNMODE_RUNLIST* SequenceTable::owner() {
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &instances<RUNMODE_RUNLIST>());
  while (auto* list = static_cast<RUNMODE_RUNLIST*>(Escher_IteratorNext(&it))) {
    if (list->RunListType == RUNMODE_SEQUENCE_TYPE_MULTI_LINE_e) return list;
  }
  return nullptr;
}

// Line p_Step (1-based; 1 or less is the first line), or null past the last line.
template <typename T>
typename T::Line* findLine(const typename T::Owner* owner, i_t step) {
  if (owner == nullptr) return nullptr;
  typename T::Line* line = T::first(owner);
  // The first line is already step 1, so step 3 follows two links. The null check ends the walk
  // when the step lies past the chain.
  for (i_t k = 1; k < step && line != nullptr; ++k) line = T::next(line);
  return line;
}

// Lines in chain order.
template <typename T>
i_t chainLength(const typename T::Owner* owner) {
  i_t n = 0;
  // A null owner counts as an empty chain and gives 0.
  for (auto* line = owner == nullptr ? nullptr : T::first(owner); line != nullptr; line = T::next(line)) ++n;
  return n;
}

// A new line with its attributes unset, linked after the current last line (or as the first).
template <typename T>
typename T::Line* appendLine(typename T::Owner* owner) {
  auto* line = create<typename T::Line>();
  T::setIdentity(line);
  // Read before linkLast below makes the new line the last one.
  typename T::Line* last = T::last(owner);
  // In an empty table the new line becomes the first line as well as the last.
  if (last == nullptr) {
    T::linkFirst(line, owner);
  } else {
    T::linkAfter(line, last);
  }
  // No unlink comes before this, so the link has to replace the owner's previous last line.
  T::linkLast(line, owner);
  return line;
}

// Unlinks and deletes every line, from the last to the first.
template <typename T>
void deleteLines(typename T::Owner* owner) {
  typename T::Line* line = T::last(owner);
  while (line != nullptr) {
    // Taken before destroy, because the link back is a member of the line being deleted.
    typename T::Line* previous = T::previous(line);
    // Separates the pair first, so that the line before does not go on pointing to a deleted one.
    if (previous != nullptr) T::unlinkAfter(line, previous);
    destroy(line);
    line = previous;
  }
  // The owner's two end pointers have to go as well, or they would lead to deleted lines. No line
  // is left to name, so null is passed.
  T::unlinkFirst(nullptr, owner);
  T::unlinkLast(nullptr, owner);
}

}  // namespace runmode

#pragma once
// The window registry for tests of a subsystem's windows: over the test's main window and records,
// the help folder an instrument's without an application path. The kinds a test does not build may
// be its doubles. A window may use what its table's owner holds, so a test lets the windows go
// (ReleaseWindows) before that owner goes.
#include "FrameTestSupport.h"
#include "WindowRegistry.h"

#include <functional>
#include <memory>

namespace frametest {

struct TestRegistry {
  TestRegistry(CAppStatusGUI& gui, workbench::FramePort& view) : registry(gui, view, instrument) {}
  FakeInstrument instrument;
  workbench::WindowRegistry registry;
  workbench::ChildWindows& windows() { return registry.Windows(); }
};

// Lets the registry's windows go when it goes: declared after the tables' owners.
struct ReleaseWindowsFirst {
  workbench::WindowRegistry& registry;
  ~ReleaseWindowsFirst() { registry.ReleaseWindows(); }
};

// A new window of a registered kind from its row, kept by the test, not by the registry.
inline std::shared_ptr<workbench::EditorWindow> MakeFromRow(const workbench::WindowRegistry& registry, FormKind kind) {
  const workbench::WindowKind* row = registry.Row(kind);
  return row ? row->make(*row) : nullptr;
}

// Every kind not registered yet, made by `make` (the test's doubles).
inline void AddRemainingKinds(workbench::WindowRegistry& registry,
                              std::function<std::shared_ptr<workbench::EditorWindow>(FormKind)> make) {
  workbench::WindowTable rest;
  for (int k = 0; k < kFormKindCount; ++k) {
    const auto kind = static_cast<FormKind>(k);
    if (registry.Row(kind)) continue;
    rest.push_back({kind, FormName(kind), "", 0, 0, [make](const workbench::WindowKind& row) { return make(row.kind); }});
  }
  registry.Add(rest);
}

}  // namespace frametest

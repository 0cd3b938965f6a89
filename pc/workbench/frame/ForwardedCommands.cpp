/*
 * Holds the table that ties a menu entry's control name to a call on an editor window, and the
 * choice of popup for each window kind. FindForwardedCommand searches the table by name, and its
 * caller then invokes the found function on the active editor. PopupOf does not read the table;
 * the two have only the menu names in common.
 */
#include "ForwardedCommands.h"

#include <algorithm>
#include <cstdint>

namespace workbench {

namespace {

// With the factor as a template argument, each instance is a plain function that fits the table's
// function pointer: zoomIn<500> calls InstantZoom(ZoomFactor(500)). An integer cannot carry
// factors below 1, so the Unzoom entries write 0.5, 0.1 and 0.01 in lambdas of their own.
template <std::int16_t Factor>
void zoomIn(EditorWindow& w) {
  w.InstantZoom(ZoomFactor(Factor));
}

}  // namespace

const std::vector<ForwardedCommand>& ForwardedCommands() {
  // Built on the first call and constant afterwards, so pointers handed out by
  // FindForwardedCommand stay valid. The lambdas must capture nothing, or they would not convert
  // to the function pointer in `call`.
  static const std::vector<ForwardedCommand> commands = {
      {"mnuEditCopyLine", "mnuEdit", [](EditorWindow& w) { w.CopyLine(); }},
      {"mnuEditPasteLine", "mnuEdit", [](EditorWindow& w) { w.PasteLine(); }},
      {"mnuEditInsertLine", "mnuEdit", [](EditorWindow& w) { w.InsertLine(); }},
      {"mnuEditDeleteLine", "mnuEdit", [](EditorWindow& w) { w.DeleteLine(); }},
      {"mnuEditFillDown", "mnuEdit", [](EditorWindow& w) { w.FillDown(); }},
      {"mnuEditCopyToClipboard", "mnuEdit", [](EditorWindow& w) { w.CopyToClipboard(); }},
      {"mnuPopupRefreshTable", "mnuPopupRefresh", [](EditorWindow& w) { w.RefreshTable(); }},
      {"mnuPopupExportCopyToClipboard", "mnuPopupExport", [](EditorWindow& w) { w.CopyToClipboard(); }},
      {"mnuPopupChannelDataCopyToClipboard", "mnuPopupChannelData", [](EditorWindow& w) { w.CopyToClipboard(); }},
      {"mnuPopupChannelDataZoom10", "mnuPopupChannelData", zoomIn<10>},
      {"mnuPopupChannelDataZoom100", "mnuPopupChannelData", zoomIn<100>},
      {"mnuPopupChannelDataZoom500", "mnuPopupChannelData", zoomIn<500>},
      {"mnuPopupChannelDataZoom1000", "mnuPopupChannelData", zoomIn<1000>},
      {"mnuPopupChannelDataZoom5000", "mnuPopupChannelData", zoomIn<5000>},
      {"mnuPopupChannelDataZoom10000", "mnuPopupChannelData", zoomIn<10000>},
      {"mnuPopupChannelDataUnzoom2", "mnuPopupChannelData", [](EditorWindow& w) { w.InstantZoom(ZoomFactor(0.5)); }},
      {"mnuPopupChannelDataUnzoom10", "mnuPopupChannelData", [](EditorWindow& w) { w.InstantZoom(ZoomFactor(0.1)); }},
      {"mnuPopupChannelDataUnzoom100", "mnuPopupChannelData", [](EditorWindow& w) { w.InstantZoom(ZoomFactor(0.01)); }},
  };
  return commands;
}

const ForwardedCommand* FindForwardedCommand(const std::string& control) {
  const auto& all = ForwardedCommands();
  const auto it = std::find_if(all.begin(), all.end(), [&](const ForwardedCommand& c) { return control == c.control; });
  return it == all.end() ? nullptr : &*it;
}

const char* PopupOf(FormKind kind, int column) {
  switch (kind) {
    case FormKind::Sequence:
      // Columns count from zero, so 6 is the seventh; the other kinds ignore the column.
      return column == 6 ? "mnuPopupRefresh" : "mnuEdit";
    case FormKind::IntEvents:
    case FormKind::PkTable:
    case FormKind::AppNorm:
    case FormKind::EMMet:
    case FormKind::AppAlarm:
    case FormKind::AppVerf:
    case FormKind::TimedRelays:
    case FormKind::AppLUI:
    case FormKind::ModbusTable:
      return "mnuEdit";
    case FormKind::MetAdvanced:
    case FormKind::UpdateCalLevel:
    case FormKind::AppIO:
    case FormKind::AppAnIn:
    case FormKind::AppDigIn:
    case FormKind::SiteInfo:
    case FormKind::IntegrationReport:
    case FormKind::AnyAppReport:
    case FormKind::StreamReport:
      return "mnuPopupExport";
    case FormKind::InstChanChrom1:
    case FormKind::InstChanChrom2:
    case FormKind::InstChanChrom3:
    case FormKind::InstChanChrom4:
      return "mnuPopupChannelData";
    default:
      // Callers must test for null; RightClick does so before it changes the active editor.
      return nullptr;
  }
}

}  // namespace workbench

/*
 * Supplies the table of report window kinds, each with a function that makes the editor and hands
 * it to attach. There the editor's widget moves into an MDI frame, and its close, right press and
 * show events are wired up. The creating functions run later than the call that builds the table,
 * so the registry and the objects that the parts refer to must outlive it.
 */
#include "ReportWindowFactory.h"

#include "DiagReportEditor.h"
#include "DocumentPaths.h"
#include "Generic.h"
#include "IInstrument.h"
#include "KeldaData.h"
#include "QtWindowFrames.h"
#include "ReportEditors.h"

#include <QMdiSubWindow>

namespace workbench::results {

namespace {

// The window's widget becomes the sub-window's contents, placed at its design position and size.
void attach(ReportEditorBase& window, MainWindow& main, WindowRegistry& registry, const WindowKind& row, double left,
            double top) {
  auto frame = std::make_unique<MdiWindowFrame>(main, QString::fromLatin1(row.form), QObject::tr(row.caption));
  QMdiSubWindow* sub = frame->subWindow();
  QWidget* placeholder = sub->widget();
  // The old contents are fetched before this call and deleted after it, because setWidget detaches
  // the previous widget without deleting it.
  sub->setWidget(window.Widget());
  delete placeholder;
  MdiWindowFrame* raw = frame.get();
  // Weak, because the window itself holds these callbacks and a shared pointer would keep it alive
  // for good. shared_from_this needs a window already owned by a shared_ptr, so attach comes after
  // make_shared.
  std::weak_ptr<EditorWindow> weak = window.shared_from_this();
  frame->onCloseRequest = [&registry, weak] {
    if (const auto w = weak.lock()) registry.Close(*w);
  };
  window.onRightPress = [&registry, weak] {
    if (const auto w = weak.lock()) registry.RightClick(*w, 0);
  };
  // The raw pointer was taken before the frame is moved into the window below.
  window.onShow = [raw] { raw->show(); };
  window.SetFrame(std::move(frame));
  // Position and size go through Frame(), so the frame must be set first.
  window.Frame().Left(left);
  window.Frame().Top(top);
  window.Frame().Width(row.width);
  window.Frame().Height(row.height);
}

}  // namespace

WindowTable ReportWindowKinds(ReportWindowParts parts, WindowRegistry& registry) {
  // One shared copy of the parts serves the creating functions and lives as long as they do.
  auto p = std::make_shared<ReportWindowParts>(std::move(parts));
  WindowRegistry* r = &registry;
  WindowTable kinds = {
      {FormKind::IntegrationReport, "frmPEKRReport", "Integration Report", 8640, 4515,
       [p, r](const WindowKind& row) -> std::shared_ptr<EditorWindow> {
         // The run mode is read when the window is made, not when the table is built.
         const bool research = p->root.DAppStatus()->RunMode() == armResearch;
         auto window = std::make_shared<IntegrationReportEditor>(ReportSourcesOf(p->root), research, p->errorList);
         attach(*window, p->main, *r, row, 60, 345);
         return window;
       }},
      {FormKind::AnyAppReport, "frmAnyAppReport", "Application Report", 8820, 7350,
       [p, r](const WindowKind& row) -> std::shared_ptr<EditorWindow> {
         auto window = std::make_shared<ApplicationReportEditor>(p->settings, ReportSourcesOf(p->root), p->filler,
                                                                 p->errorList);
         attach(*window, p->main, *r, row, 0, 0);
         // Larger than the design size where the filled report needs it (a larger font, long labels);
         // the frame keeps it inside the area when shown.
         QMdiSubWindow* sub = dynamic_cast<MdiWindowFrame&>(window->Frame()).subWindow();
         // Takes the larger of each dimension: 600 x 500 with a hint of 640 x 480 becomes 640 x
         // 500.
         sub->resize(sub->size().expandedTo(sub->sizeHint()));
         return window;
       }},
      {FormKind::DiagReport, "frmDiagReport", "Diagnostic Report", 6300, 6210,
       [p, r](const WindowKind& row) -> std::shared_ptr<EditorWindow> {
         IInstrument& root = p->root;
         // The path is looked up whenever this function is called, not fixed at creation.
         auto window = std::make_shared<DiagReportEditor>([&root] {
           return Generic::StripNulls(root.IKeldaData()->DKeldaDFilePaths()->ExportFilePath());
         });
         attach(*window, p->main, *r, row, 60, 450);
         return window;
       }},
  };
  if (p->names)
    kinds.push_back({FormKind::StreamReport, "frmStreamReport", "Stream Specific Application Report", 6765, 4515,
                     [p, r](const WindowKind& row) -> std::shared_ptr<EditorWindow> {
                       auto window = std::make_shared<StreamReportEditor>(ReportSourcesOf(p->root), *p->names,
                                                                          p->errorList);
                       attach(*window, p->main, *r, row, 60, 345);
                       return window;
                     }});
  return kinds;
}

}  // namespace workbench::results

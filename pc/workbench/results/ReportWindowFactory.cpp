#include "ReportWindowFactory.h"

#include "DiagReportWindow.h"
#include "DocumentPaths.h"
#include "Generic.h"
#include "IInstrument.h"
#include "KeldaData.h"
#include "QtWindowFrames.h"
#include "ReportWindows.h"

#include <QMdiSubWindow>

namespace workbench {

namespace {

// The window's widget becomes the sub-window's contents, placed at its design position and size.
void attach(ReportWindowBase& window, const ReportWindowParts& parts, const char* form, const QString& title,
            double left, double top, double width, double height) {
  auto frame = std::make_unique<MdiWindowFrame>(parts.main, QString::fromLatin1(form), title);
  QMdiSubWindow* sub = frame->subWindow();
  QWidget* placeholder = sub->widget();
  sub->setWidget(window.Widget());
  delete placeholder;
  MdiWindowFrame* raw = frame.get();
  std::weak_ptr<EditorWindow> weak = window.shared_from_this();
  frame->onCloseRequest = [close = parts.close, weak] {
    if (const auto w = weak.lock(); w && close) close(*w);
  };
  window.onRightPress = [rightClick = parts.rightClick, weak] {
    if (const auto w = weak.lock(); w && rightClick) rightClick(*w);
  };
  window.onShow = [raw] { raw->show(); };
  window.SetFrame(std::move(frame));
  window.Frame().Left(left);
  window.Frame().Top(top);
  window.Frame().Width(width);
  window.Frame().Height(height);
}

}  // namespace

WindowFactory WithReportWindows(WindowFactory inner, ReportWindowParts parts) {
  return [inner = std::move(inner), parts = std::move(parts)](FormKind kind) -> std::shared_ptr<EditorWindow> {
    if (kind == FormKind::IntegrationReport) {
      const bool research = parts.root.DAppStatus()->RunMode() == armResearch;
      auto window = std::make_shared<IntegrationReportWindow>(ReportSourcesOf(parts.root), research, parts.errorList);
      attach(*window, parts, "frmPEKRReport", QObject::tr("Integration Report"), 60, 345, 8640, 4515);
      return window;
    }
    if (kind == FormKind::AnyAppReport) {
      auto window = std::make_shared<ApplicationReportWindow>(parts.settings, ReportSourcesOf(parts.root),
                                                              parts.filler, parts.errorList);
      attach(*window, parts, "frmAnyAppReport", QObject::tr("Application Report"), 0, 0, 8820, 7350);
      // Larger than the design size where the filled report needs it (a larger font, long labels);
      // the frame keeps it inside the area when shown.
      QMdiSubWindow* sub = dynamic_cast<MdiWindowFrame&>(window->Frame()).subWindow();
      sub->resize(sub->size().expandedTo(sub->sizeHint()));
      return window;
    }
    if (kind == FormKind::StreamReport && parts.names) {
      auto window = std::make_shared<StreamReportWindow>(ReportSourcesOf(parts.root), *parts.names, parts.errorList);
      attach(*window, parts, "frmStreamReport", QObject::tr("Stream Specific Application Report"), 60, 345, 6765,
             4515);
      return window;
    }
    if (kind == FormKind::DiagReport) {
      IInstrument& root = parts.root;
      auto window = std::make_shared<DiagReportWindow>([&root] {
        return Generic::StripNulls(root.IKeldaData()->DKeldaDFilePaths()->ExportFilePath());
      });
      attach(*window, parts, "frmDiagReport", QObject::tr("Diagnostic Report"), 60, 450, 6300, 6210);
      return window;
    }
    return inner ? inner(kind) : nullptr;
  };
}

}  // namespace workbench

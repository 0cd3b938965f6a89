/*
 * Shows three diagnostic text files in stacked lists and keeps them arranged as the window changes
 * size. The constructor builds the controls, SetResults fills the lists from ReadDiagnostics, and
 * a resize event of the widget leads to LayOut, which gets its rectangles from LayOutDiagnostics.
 * The layout is worked out in twips; pixels come in only when a control is measured or placed.
 */
#include "DiagReportEditor.h"

#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>

namespace workbench::results {

namespace {

class DiagReportWidget : public QWidget {
 public:
  explicit DiagReportWidget(DiagReportEditor& owner) : owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    owner_.LayOut();
  }

 private:
  DiagReportEditor& owner_;
};

QLabel* caption(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  // LayOut passes a height fitted here on as the caption height and later only moves the labels,
  // so this size stays.
  label->adjustSize();
  return label;
}

QListWidget* list(QWidget* parent, const char* name) {
  auto* box = new QListWidget(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setSelectionMode(QAbstractItemView::SingleSelection);
  return box;
}

// Each byte is one character of the Western code page the instrument writes.
void fill(QListWidget& box, const std::vector<std::string>& entries) {
  box.clear();
  QStringList texts;
  texts.reserve(static_cast<int>(entries.size()));
  for (const std::string& e : entries) texts << QString::fromLatin1(e.data(), static_cast<int>(e.size()));
  box.addItems(texts);
}

}  // namespace

DiagReportEditor::DiagReportEditor(std::function<std::string()> exportFolder)
    : ReportEditorBase(FormKind::DiagReport), exportFolder_(std::move(exportFolder)) {
  auto* widget = new DiagReportWidget(*this);
  widget->setObjectName(QStringLiteral("frmDiagReport"));
  widget->setWindowTitle(QObject::tr("Diagnostic Report"));
  lbllocalcaption_ = caption(widget, "lbllocalcaption", QObject::tr("Workstation errors (local file errorlist.txt)"));
  listlocalerror_ = list(widget, "listlocalerror");
  lblErrorCaption_ = caption(widget, "lblErrorCaption", QObject::tr("Error Report (remote file errorlog.txt)"));
  listError_ = list(widget, "listError");
  lblReportCaption_ = caption(widget, "lblReportCaption",
                              QObject::tr("Current Application Report (remote file samprslt.txt)"));
  listReport_ = list(widget, "listReport");
  // LayOut works through widget_ and the six controls, and the resize below can lead to it, so all
  // of them are set first.
  widget_ = widget;
  widget->resize(TwipsToPixels(*widget, 6300), TwipsToPixels(*widget, 6210));
}

void DiagReportEditor::SetResults() {
  // Without a folder function the folder is an empty string, for which no file is found, so the
  // lists end up empty; calling an empty std::function would throw.
  const DiagnosticLists lists =
      ReadDiagnostics([this] { return exportFolder_ ? exportFolder_() : std::string(); });
  fill(*listError_, lists.errorLog);
  fill(*listReport_, lists.report);
  fill(*listlocalerror_, lists.localErrors);
}

void DiagReportEditor::LayOut() {
  if (layingOut_ || Frame().WindowState() == kStateMinimized) return;
  // Setting the frame's size below can resize the widget and so enter LayOut again; the flag makes
  // that inner call return at once.
  layingOut_ = true;
  QWidget& w = *widget_;
  const auto px = [&w](double twips) { return TwipsToPixels(w, twips); };
  const auto twips = [&w](int pixels) { return PixelsToTwips(w, pixels); };
  const double width = Frame().Width(), height = Frame().Height();
  // The frame's outer size decides; the contents are placed in the widget's own coordinates.
  const DiagnosticLayout l = LayOutDiagnostics(width, height, twips(lbllocalcaption_->height()));
  // Only a side below 5000 twips differs here: a frame 4200 wide is set to 5000 and its lists
  // become 4800 wide.
  if (l.width != width) Frame().Width(l.width);
  if (l.height != height) Frame().Height(l.height);
  const auto place = [&](QWidget& c, const TwipRect& r) {
    // Captions come with width 0 and keep their own size; lists are at least 4800 twips wide and
    // take the whole rectangle.
    if (r.width > 0)
      c.setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    else
      c.move(px(r.left), px(r.top));
  };
  for (auto [c, r] : {std::pair<QWidget*, TwipRect>{lbllocalcaption_, l.localCaption}, {listlocalerror_, l.localList},
                      {lblErrorCaption_, l.errorCaption}, {listError_, l.errorList},
                      {lblReportCaption_, l.reportCaption}, {listReport_, l.reportList}})
    place(*c, r);
  layingOut_ = false;
}

}  // namespace workbench::results

/*
 * Builds a fixed-size dialog and connects it to its presenter in both directions. Selecting a row
 * and pressing a revert button call the presenter; the presenter's callback runs showLines, which
 * copies the text and lines back into the widgets. The callback is therefore set before the
 * constructor loads the presenter. Hiding the window keeps the presenter loaded, closing it
 * unloads, and Open covers both cases.
 */
#include "ChangeListWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench::calibration {

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

ChangeListWindow::ChangeListWindow(ChangeListPresenter::Parts parts, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      presenter_(std::move(parts)) {
  setObjectName(QString::fromLatin1(ChangeListPresenter::kFormName));
  setWindowTitle(ChangeListPresenter::tr("Remove Calibration Points List"));

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  lblComment_ = new QLabel(frame);
  lblComment_->setObjectName(QStringLiteral("lblComment"));
  // Shows the text literally, so characters such as < are not taken for markup.
  lblComment_->setTextFormat(Qt::PlainText);
  lblComment_->setWordWrap(true);
  QFont comment = lblComment_->font();
  comment.setPointSizeF(9.75);
  lblComment_->setFont(comment);
  lstChangeListView_ = new QListWidget(frame);
  lstChangeListView_->setObjectName(QStringLiteral("lstChangeListView"));
  lstChangeListView_->setSelectionMode(QAbstractItemView::SingleSelection);
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSizeF(9.75);
  lstChangeListView_->setFont(arial);
  // The list box of the original layout: 9735 x 4140 twips.
  lstChangeListView_->setMinimumSize(650, 276);
  cmdRevertSelectedItem_ = button(ChangeListPresenter::tr("Revert selected point"), "cmdRevertSelectedItem", frame);
  cmdRevertAllItems_ = button(ChangeListPresenter::tr("Revert all points"), "cmdRevertAllItems", frame);
  cmdOK_ = button(ChangeListPresenter::tr("Close"), "cmdOK", this);

  auto* reverts = new QHBoxLayout;
  // The spare width is shared 2 to 3 with the stretch at the end: of 100 spare pixels, 40 go left
  // of the buttons and 60 right.
  reverts->addStretch(2);
  reverts->addWidget(cmdRevertSelectedItem_);
  reverts->addSpacing(24);
  reverts->addWidget(cmdRevertAllItems_);
  reverts->addStretch(3);
  auto* inside = new QVBoxLayout(frame);
  inside->addWidget(lblComment_);
  inside->addWidget(lstChangeListView_, 1);
  inside->addLayout(reverts);
  auto* close = new QHBoxLayout;
  close->addStretch();
  close->addWidget(cmdOK_);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(frame, 1);
  outer->addLayout(close);
  // Keeps the window at the size the layout asks for, so the user cannot resize it and it follows
  // the wrapped label's needs.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Must precede Load below, which ends by calling it; set later, the label and the list would
  // stay empty until the next change.
  presenter_.OnLinesChanged([this] { showLines(); });
  connect(lstChangeListView_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = lstChangeListView_->selectedItems();
    // The row serves as the index into Lines(), because showLines adds the items in that order.
    presenter_.Select(chosen.isEmpty() ? std::nullopt
                                       : std::optional<std::size_t>(lstChangeListView_->row(chosen.front())));
  });
  connect(cmdRevertSelectedItem_, &QPushButton::clicked, this, [this] { presenter_.RevertSelectedItemClick(); });
  connect(cmdRevertAllItems_, &QPushButton::clicked, this, [this] { presenter_.RevertAllItemsClick(); });
  // hide() sends no close event, so closeEvent does not run and the subscription goes on.
  connect(cmdOK_, &QPushButton::clicked, this, &QWidget::hide);
  presenter_.Load();
}

void ChangeListWindow::Open() {
  // Does nothing after a mere hide, so the lines and the selection are kept; after the close box
  // it subscribes and fills the list anew.
  presenter_.Load();
  show();
  raise();
  activateWindow();
}

void ChangeListWindow::closeEvent(QCloseEvent* event) {
  // Empties the list widget too, through the callback. The window object remains for the next
  // Open().
  presenter_.Unload();
  event->accept();
}

void ChangeListWindow::showLines() {
  lblComment_->setText(QString::fromStdString(presenter_.Comment()));
  // Clearing a list with a selected row would otherwise signal a selection change and call Select
  // in the middle of the rebuild. The presenter has already dropped its selection.
  const QSignalBlocker quiet(lstChangeListView_);
  lstChangeListView_->clear();
  for (const auto& line : presenter_.Lines()) {
    // Passing the list widget as parent appends the item and hands over its ownership.
    auto* item = new QListWidgetItem(QString::fromStdString(line.text), lstChangeListView_);
    item->setData(Qt::UserRole, line.itemData);
  }
}

}  // namespace workbench::calibration

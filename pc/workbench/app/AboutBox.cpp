/*
 * Builds a fixed-size modal dialog from the application's icon and the ProgramVersion constants,
 * and runs it. The constructor creates the widgets first, then nests them in layouts: icon beside
 * texts, a line, and the button row below. ShowAbout blocks in exec until the dialog is closed,
 * and its box on the stack is destroyed on return.
 */
#include "AboutBox.h"

#include "ProgramVersion.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace workbench {

AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmAbout");
  setModal(true);
  setWindowTitle(QString("About ") + ProgramVersion::kTitle);

  auto* picIcon = new QLabel(this);
  picIcon->setObjectName("picIcon");
  // The icon is null when the application has set none; the style's computer icon then fills the
  // place.
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
  picIcon->setPixmap(icon.pixmap(32, 32));
  picIcon->setAlignment(Qt::AlignTop);

  lblTitle_ = new QLabel(ProgramVersion::kTitle, this);
  lblTitle_->setObjectName("lblTitle");
  QFont big = lblTitle_->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  lblTitle_->setFont(big);
  lblVersion_ = new QLabel(QString::fromStdString(
                               VersionLine(ProgramVersion::kMajor, ProgramVersion::kMinor, ProgramVersion::kRevision)),
                           this);
  lblVersion_->setObjectName("lblVersion");
  lblDescription_ = new QLabel(ProgramVersion::kDescription, this);
  lblDescription_->setObjectName("lblDescription");
  lblDescription_->setWordWrap(true);
  // Without this, QLabel's default would guess the format and could render text that looks like
  // markup.
  for (QLabel* l : {lblTitle_, lblVersion_, lblDescription_}) l->setTextFormat(Qt::PlainText);

  auto* texts = new QVBoxLayout;
  texts->addWidget(lblTitle_);
  texts->addWidget(lblVersion_);
  texts->addSpacing(8);
  texts->addWidget(lblDescription_);
  texts->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(picIcon);
  top->addLayout(texts, 1);

  // The etched line above the button.
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  cmdOK_ = new QPushButton("OK", this);
  cmdOK_->setObjectName("cmdOK");
  cmdOK_->setDefault(true);
  cmdOK_->setAutoDefault(true);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(line);
  layout->addLayout(buttons);
  // Design size 5865 x 3105 twips: 391 x 207 pixels at 96 dpi.
  resize(391, 207);
  // Takes the larger value in each direction: a hint of 420 x 180 gives 420 x 207. It must follow
  // the layouts, as the hint comes from their contents.
  setFixedSize(sizeHint().expandedTo(QSize(391, 207)));
}

void ShowAbout(QWidget* owner) {
  AboutBox box(owner);
  box.exec();
}

}  // namespace workbench

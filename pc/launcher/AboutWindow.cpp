#include "AboutWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace launcher {

AboutWindow::AboutWindow(const AboutTexts& texts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmAbout");
  setModal(true);
  setWindowTitle(QString::fromStdString(texts.caption));
  lblTitle_ = new QLabel(QString::fromStdString(texts.title), this);
  lblTitle_->setObjectName("lblTitle");
  QFont big = lblTitle_->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  lblTitle_->setFont(big);
  lblVersion_ = new QLabel(QString::fromStdString(texts.version), this);
  lblVersion_->setObjectName("lblVersion");
  for (QLabel* l : {lblTitle_, lblVersion_}) l->setTextFormat(Qt::PlainText);

  cmdOK_ = new QPushButton("OK", this);
  cmdOK_->setObjectName("cmdOK");
  cmdOK_->setDefault(true);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitle_);
  layout->addWidget(lblVersion_);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setFixedSize(sizeHint().expandedTo(QSize(360, 160)));
}

}  // namespace launcher

#include "DialogSections.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace workbench {

QWidget* GreySection(const char* caption, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 6, 0, 0);
  auto* label = new QLabel(QObject::tr(caption), box);
  label->setStyleSheet(QStringLiteral("color: gray;"));
  auto* rule = new QFrame(box);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  row->addWidget(label);
  row->addWidget(rule, 1);
  return box;
}

}  // namespace workbench

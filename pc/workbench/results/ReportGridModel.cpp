/*
 * Answers a Qt view's queries straight from the grid and holds no copy of it. With a fixed row,
 * model row 0 is grid row 1 and grid row 0 feeds the horizontal header. Because reads are live,
 * the grid must not change shape outside a Reset.
 */
#include "ReportGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace workbench::results {

namespace {

QVariant colourOf(CellColour colour) {
  switch (colour) {
    case CellColour::ButtonText: return QBrush(QGuiApplication::palette().color(QPalette::ButtonText));
    case CellColour::Blue: return QBrush(QColor(0, 0, 255));
    case CellColour::DarkGreen: return QBrush(QColor(0, 64, 0));
    // The empty variant returned below leaves the text colour to the view.
    case CellColour::Default: break;
  }
  return {};
}

Qt::Alignment alignmentOf(CellAlign align) {
  return (align == CellAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

}  // namespace

// A valid parent has no children, since the table is flat. The clamp covers a grid that has a
// fixed row set but no rows, where 0 - 1 would be negative.
int ReportGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, grid_.Rows() - headerRows());
}

int ReportGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.Columns(); }

QVariant ReportGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const ReportCell& cell = grid_.Cell(GridRow(index.row()), index.column());
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(cell.text);
    case Qt::ForegroundRole: return colourOf(cell.colour);
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignmentOf(grid_.Align(index.column())));
    case Qt::FontRole:
      if (cell.bold) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    default: return {};
  }
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The vertical header gets no data from here.
  if (orientation != Qt::Horizontal || headerRows() == 0) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(grid_.Text(0, section));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignmentOf(grid_.Align(section)));
  return {};
}

}  // namespace workbench::results

#pragma once
// A ReportGrid shown by a QTableView: its fixed top row becomes the horizontal header, the rest are
// the model's rows. The model only translates; the report writes the grid, bracketed by Reset so
// that a whole fill is one model reset.
#include "ReportGrid.h"

#include <QAbstractTableModel>

namespace workbench::results {

class ReportGridModel : public QAbstractTableModel {
 public:
  explicit ReportGridModel(const ReportGrid& grid, QObject* parent = nullptr) : QAbstractTableModel(parent), grid_(grid) {}

  // The grid row of a model row.
  int GridRow(int modelRow) const { return modelRow + headerRows(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Held while the report rewrites the grid; the views see one reset, also when the fill stops early.
  class Reset {
   public:
    explicit Reset(ReportGridModel& model) : model_(model) { model_.beginResetModel(); }
    ~Reset() { model_.endResetModel(); }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

   private:
    ReportGridModel& model_;
  };

 private:
  int headerRows() const { return grid_.FixedRows() > 0 ? 1 : 0; }
  const ReportGrid& grid_;
};

}  // namespace workbench::results

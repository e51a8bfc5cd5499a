#pragma once
// Inside the runtime: the rows of a ListSource as the toolkit's views show them, column by column
// through the list's format (widths, alignment, bars, headings, pictures). Lists and drop lists
// over rows share it.
#include "core/lists/list_format.h"
#include "core/lists/list_source.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <vector>

class QTableView;

namespace rt::controls {

class ListModel : public QAbstractTableModel {
public:
    // `unnamed`: what assistive technology calls a column without a heading.
    ListModel(std::vector<ColumnDef> columns, QObject* parent, QString unnamed = {});
    void setSource(const ListSource* source);
    const ListSource* source() const { return source_; }
    const std::vector<ColumnDef>& columns() const { return columns_; }
    bool hasHeadings() const;
    // The source changed: every row is read again. Views learn of a change in the number of
    // rows by a reset, of new contents in as many rows by a change of their data alone.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ColumnDef> columns_;
    QString unnamed_;
    const ListSource* source_ = nullptr;
    int rows_ = 0; // as the views were last told
};

// Shows a model's columns in a table view: widths in dialog units, the bars after columns, the
// heading row only when some column has a heading.
void showColumns(QTableView* view, const ListModel& model, double unitsX);

} // namespace rt::controls

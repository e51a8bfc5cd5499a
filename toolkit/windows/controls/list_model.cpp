/*
 * Serves the rows of a ListSource to Qt's table views. The model keeps just the column formats and
 * the row count last announced; cell text is fetched from the source and formatted each time a
 * view asks for it. A change in the source therefore reaches the views through reset(), which
 * setSource() also calls. showColumns() prepares a view to match the same formats, with a delegate
 * that paints the bars. The source is held by plain pointer and never deleted here, so it has to
 * outlive its use by the model.
 */
#include "toolkit/windows/controls/list_model.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <cmath>

namespace rt::controls {
namespace {

Qt::Alignment qtAlign(Align align) {
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Draws the line on the right of the columns whose format has a bar.
class BarDelegate : public QStyledItemDelegate {
public:
    BarDelegate(const ListModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cell goes first, since its background or selection would otherwise cover the bar.
        QStyledItemDelegate::paint(painter, option, index);
        const auto column = static_cast<std::size_t>(index.column());
        if (column < model_.columns().size() && model_.columns()[column].bar) {
            painter->save();
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->restore();
        }
    }

private:
    // Held by reference: the model must exist as long as the view can still paint.
    const ListModel& model_;
};

} // namespace

ListModel::ListModel(std::vector<ColumnDef> columns, QObject* parent, QString unnamed)
    : QAbstractTableModel(parent), columns_(std::move(columns)), unnamed_(std::move(unnamed)) {}

void ListModel::setSource(const ListSource* source) {
    source_ = source;
    reset();
}

bool ListModel::hasHeadings() const {
    for (const ColumnDef& column : columns_)
        if (!column.heading.empty())
            return true;
    return false;
}

void ListModel::reset() {
    const int rows = source_ ? source_->rowCount() : 0;
    // With an equal count, say 12 rows before and after, rows 0 to 11 are reported as changed and
    // the views keep their current row and scroll position. An empty list has no index to report,
    // so it takes the full reset.
    if (rows == rows_ && rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    // Qt requires the count to change between the begin and end calls.
    rows_ = rows;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : rows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // The source may have changed since the views were told; what it no longer holds reads empty.
    if (!source_ || !index.isValid() || index.row() >= source_->rowCount())
        return {};
    const ColumnDef& column = columns_[std::size_t(index.column())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(
            formatCell(column, source_->cell(index.row(), index.column())));
    if (role == Qt::TextAlignmentRole)
        return int(qtAlign(column.align));
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    const ColumnDef& column = columns_[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(column.heading);
    if (role == Qt::AccessibleTextRole)
        return column.heading.empty() ? unnamed_ : QString::fromStdString(column.heading);
    if (role == Qt::TextAlignmentRole)
        return int(qtAlign(column.headingAlign));
    return {};
}

void showColumns(QTableView* view, const ListModel& model, double unitsX) {
    // The view doesn't take ownership of a delegate, so it is made the parent to delete it.
    view->setItemDelegate(new BarDelegate(model, view));
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    // A width of 40 units at 1.75 pixels each gives 70 pixels; the last column stretches beyond
    // its own width to fill spare room.
    for (std::size_t i = 0; i < model.columns().size(); ++i)
        view->setColumnWidth(int(i), int(std::lround(model.columns()[i].width * unitsX)));
    view->horizontalHeader()->setVisible(model.hasHeadings());
}

} // namespace rt::controls

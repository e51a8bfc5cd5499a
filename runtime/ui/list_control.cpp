/*
 * Shows the rows of a ListSource in a table and turns moves past the page into events passed to
 * raise, instead of scrolling. The model reads cells straight from the source, so refresh() has to
 * run after the rows change. Keys, wheel and double clicks are caught by an event filter ahead of
 * the table; scroll bar actions arrive as signals. settingSelection_ tells highlights set by code
 * from the user's own, and thumb_ remembers the thumb position set by code. raise is called
 * unchecked, so it must be set before input arrives.
 */
#include "runtime/ui/list_control.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <cmath>

namespace rt {

// A flat table that stores no rows itself and has none while source is null. The columns are
// copied, so the constructor's argument need not outlive it.
class ListControl::Model : public QAbstractTableModel {
public:
    explicit Model(const std::vector<ColumnDef>& columns) : columns_(columns) {}
    const ListSource* source = nullptr;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !source ? 0 : source->rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!source || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(source->cell(index.row(), index.column()));
        if (role == Qt::TextAlignmentRole)
            return columns_[std::size_t(index.column())].rightAligned
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromStdString(columns_[std::size_t(section)].heading);
        return {};
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    std::vector<ColumnDef> columns_;
};

ListControl::ListControl(const std::vector<ColumnDef>& columns, double unitsX, QWidget* parent)
    : QWidget(parent), model_(new Model(columns)), view_(new QTableView(this)),
      bar_(new QScrollBar(Qt::Vertical, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(bar_);
    // setModel() takes no ownership, so the control becomes the model's parent and deletes it.
    model_->setParent(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setAlternatingRowColors(true);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->horizontalHeader()->setHighlightSections(false);
    bool anyHeading = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Widths are in units: 10 units at 1.75 pixels each make 17.5, rounded to 18. The last
        // column also stretches over any space left.
        view_->setColumnWidth(int(i), int(std::lround(columns[i].width * unitsX)));
        anyHeading = anyHeading || !columns[i].heading.empty();
    }
    if (!anyHeading)
        view_->horizontalHeader()->hide();
    setFocusProxy(view_);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);

    bar_->setRange(0, 100);
    bar_->setSingleStep(1);
    bar_->setPageStep(10);
    // The signal comes before the bar takes its new value, so a reset made directly here would be
    // overwritten; the queued call runs afterwards. Dragging ends in the default case, so the
    // thumb follows the mouse and only its release is reported.
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            raise(EventKind::ScrollUp, 0);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            raise(EventKind::ScrollDown, 0);
            break;
        case QAbstractSlider::SliderPageStepSub:
            raise(EventKind::PageUp, 0);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            raise(EventKind::PageDown, 0);
            break;
        default:
            return;
        }
        // The thumb shows only where the procedure says; undo the slider's own move.
        QMetaObject::invokeMethod(
            this, [this] { bar_->setValue(thumb_); }, Qt::QueuedConnection);
    });
    connect(bar_, &QScrollBar::sliderReleased, this,
            [this] { raise(EventKind::ThumbReleased, 0); });
    // Has to follow setModel(), which creates the selection model connected here.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!settingSelection_ && current.isValid())
                    raise(EventKind::NewSelection, 0);
            });
}

ListControl::~ListControl() = default;

void ListControl::setSource(const ListSource* source) {
    model_->source = source;
    refresh();
}

// A highlight past the new end moves to the last row: row 8 becomes 5 when only 5 rows remain, and
// 0, no highlight, when none do. The row is read first because the reset drops it, and no
// NewSelection is raised.
void ListControl::refresh() {
    const int row = selectedRow();
    settingSelection_ = true;
    model_->reset();
    settingSelection_ = false;
    setSelectedRow(std::min(row, model_->rowCount()));
}

// Whole rows only: 205 pixels at 24 a row give 8. The result is at least 1, even while the control
// has no height.
int ListControl::visibleRows() const {
    const int rowHeight = view_->verticalHeader()->defaultSectionSize();
    const int height = view_->viewport()->height();
    return std::max(1, height / std::max(1, rowHeight));
}

int ListControl::selectedRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

// Rows count from 1 here and from 0 in the model, so row 3 is index 2. A row out of range, 0
// included, clears the highlight.
void ListControl::setSelectedRow(int row) {
    settingSelection_ = true;
    if (row >= 1 && row <= model_->rowCount()) {
        const QModelIndex index = model_->index(row - 1, 0);
        view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    } else {
        view_->selectionModel()->clear();
    }
    settingSelection_ = false;
}

void ListControl::setThumb(int position) {
    thumb_ = std::clamp(position, 0, 100);
    bar_->setValue(thumb_);
}

int ListControl::thumb() const {
    // Read from the bar, not from thumb_: after a drag the bar holds the place where the user let
    // go, while thumb_ still has the last one given to setThumb().
    return bar_->value();
}

void ListControl::setAlertKeys(std::set<Key> keys) {
    alerted_ = std::move(keys);
}

// True means the key is used up and the table does not see it; false lets the table act, for
// instance by moving the highlight within the page.
bool ListControl::handleKey(QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const int rows = model_->rowCount();
    const int row = selectedRow();
    auto alert = [&](Key which) {
        if (!alerted_.count(which))
            return false;
        raise(EventKind::AlertKey, which);
        return true;
    };
    switch (key->key()) {
    case Qt::Key_Up:
        if (row <= 1) {
            raise(EventKind::ScrollUp, 0);
            return true;
        }
        return false;
    case Qt::Key_Down:
        // With 10 rows, Down on row 10 raises the event while on row 9 the table just moves on. An
        // empty list (0 of 0) raises it as well.
        if (row >= rows) {
            raise(EventKind::ScrollDown, 0);
            return true;
        }
        return false;
    case Qt::Key_PageUp:
        raise(EventKind::PageUp, 0);
        return true;
    case Qt::Key_PageDown:
        raise(EventKind::PageDown, 0);
        return true;
    case Qt::Key_Home:
        if (ctrl) {
            raise(EventKind::ScrollTop, 0);
            return true;
        }
        return false;
    case Qt::Key_End:
        if (ctrl) {
            raise(EventKind::ScrollBottom, 0);
            return true;
        }
        return false;
    case Qt::Key_Insert:
        return alert(KeyInsert);
    case Qt::Key_Delete:
        return alert(KeyDelete);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ctrl && alert(KeyCtrlEnter);
    default:
        break;
    }
    const QString text = key->text();
    // A character that needs two QChars is not alerted. lastCharacter_ is set before raise runs,
    // so that the receiver can read it.
    if (!ctrl && text.size() == 1 && text[0].isPrint() && alerted_.count(KeyCharacter)) {
        lastCharacter_ = text[0];
        raise(EventKind::AlertKey, KeyCharacter);
        return true;
    }
    return false;
}

bool ListControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            alerted_.count(KeyMouseLeft2)) {
            raise(EventKind::AlertKey, KeyMouseLeft2);
            return true;
        }
        if (event->type() == QEvent::Wheel) {
            // A purely sideways wheel move has a vertical delta of 0 and is swallowed without an
            // event. Otherwise one wheel event raises one scroll event, whatever its size.
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (delta != 0)
                raise(delta > 0 ? EventKind::ScrollUp : EventKind::ScrollDown, 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rt

// The list control: one page of rows that the procedure keeps in its own buffer, with a vertical
// scroll bar whose thumb the procedure places. Every move past the page becomes an event.
#include "runtime/ui/controls/list_model.h"
#include "runtime/ui/controls/site.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

namespace rt::controls {
namespace {

// Wraps the table view and the scroll bar and reports what the user does through raise. The view
// handles moves inside the page; handleKey(), the wheel and the bar report the rest.
class ListWidget : public QWidget {
public:
    ListWidget(std::vector<ColumnDef> columns, double unitsX, QWidget* parent)
        : QWidget(parent), model_(new ListModel(std::move(columns), this)),
          view_(new QTableView(this)), bar_(new QScrollBar(Qt::Vertical, this)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(view_, 1);
        layout->addWidget(bar_);
        view_->setModel(model_);
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view_->setAlternatingRowColors(true);
        showColumns(view_, *model_, unitsX);
        setFocusProxy(view_);
        view_->installEventFilter(this);
        // Both filters are needed: key presses reach the view itself, while wheel and double-click
        // events reach its viewport.
        view_->viewport()->installEventFilter(this);

        bar_->setRange(0, 100);
        bar_->setSingleStep(1);
        bar_->setPageStep(10);
        // actionTriggered arrives before the bar takes its new value, so putting the thumb back
        // must be queued; set directly, it would be overwritten when the bar finishes its step.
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
            // Dragging ends up here and returns before the reset below, so the thumb stays where
            // the user drops it and thumb() can report that place after ThumbReleased.
            default:
                return;
            }
            // The thumb shows only where the procedure says; undo the slider's own move.
            QMetaObject::invokeMethod(
                this, [this] { bar_->setValue(thumb_); }, Qt::QueuedConnection);
        });
        connect(bar_, &QScrollBar::sliderReleased, this,
                [this] { raise(EventKind::ThumbReleased, 0); });
        // Must come after setModel(), which gives the view a new selection model; a connection
        // made to an earlier one would go silent.
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    if (!settingSelection_ && current.isValid())
                        raise(EventKind::NewSelection, 0);
                });
    }

    // Called without a check, so it has to be set before the first user event; makeList() does so
    // right after construction.
    std::function<void(EventKind, int)> raise;
    ListModel* model_;
    QTableView* view_;
    QScrollBar* bar_;
    std::set<Key> alerted_;
    QChar lastCharacter_;
    // True while code moves the highlight, so that only the user's own moves raise NewSelection.
    bool settingSelection_ = false;
    int thumb_ = 0; // where the procedure put the thumb

    // Keeps the highlight on the same row number, not on the same content. With row 8 highlighted
    // and only 5 rows left, row 5 is chosen; with no rows the result is 0 and the highlight is
    // cleared.
    void refresh() {
        const int row = selectedRow();
        settingSelection_ = true;
        model_->reset();
        settingSelection_ = false;
        setSelectedRow(std::min(row, model_->rowCount()));
    }
    int selectedRow() const {
        const QModelIndex current = view_->currentIndex();
        return current.isValid() ? current.row() + 1 : 0;
    }
    // Rows count from 1 here and from 0 in the model. Row 0 or a row past the end clears the
    // current index too, so selectedRow() then gives 0.
    void setSelectedRow(int row) {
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A false result from handleKey() lets the table view process the key itself.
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
                const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                // Only the sign counts: a delta of 120 and one of 15 each raise one event. A
                // purely sideways turn raises none, yet is swallowed below like the others, so the
                // view never scrolls by wheel.
                if (delta != 0)
                    raise(delta > 0 ? EventKind::ScrollUp : EventKind::ScrollDown, 0);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // Returns true when the key is used up here. Keys that stay within the page return false; the
    // view then moves the highlight and currentRowChanged raises NewSelection.
    bool handleKey(QKeyEvent* key) {
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const int rows = model_->rowCount();
        const int row = selectedRow();
        // Reports a key only if it was asked for with setAlertKeys(); otherwise the key goes on to
        // the view.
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
            // With 10 rows, Down on row 10 raises ScrollDown, while on row 9 the view moves to row
            // 10. An empty page has row 0 and rows 0, so Down still raises the event.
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
        // Text of exactly one printable unit passes, which leaves out function keys and characters
        // that need two UTF-16 units. Shift is allowed, so capitals count.
        if (!ctrl && text.size() == 1 && text[0].isPrint() && alerted_.count(KeyCharacter)) {
            // Stored before raising, so that a handler can read the character during the call.
            lastCharacter_ = text[0];
            raise(EventKind::AlertKey, KeyCharacter);
            return true;
        }
        return false;
    }
};

// Adapts the widget to the ListControl interface. It holds a plain pointer, so the widget must
// live as long as calls are made through it.
class List final : public ListControl {
public:
    List(const ControlDef& def, ListWidget* widget) : ListControl(def, widget), w_(widget) {}

    void refresh() override { w_->refresh(); }
    void setSource(const ListSource* source) override {
        w_->model_->setSource(source);
        w_->refresh();
    }
    int visibleRows() const override {
        // Counts whole rows only: a viewport 205 high with rows of 24 gives 8. The inner max keeps
        // a zero row height from dividing by zero, the outer one reports at least one row.
        const int rowHeight = w_->view_->verticalHeader()->defaultSectionSize();
        return std::max(1, w_->view_->viewport()->height() / std::max(1, rowHeight));
    }
    int selectedRow() const override { return w_->selectedRow(); }
    void setSelectedRow(int row) override { w_->setSelectedRow(row); }
    void setThumb(int position) override {
        // Remembered as well as shown, because the queued reset after a step or page click returns
        // the bar to this value.
        w_->thumb_ = std::clamp(position, 0, 100);
        w_->bar_->setValue(w_->thumb_);
    }
    // Reads the bar rather than thumb_, which does not follow a drag by the user.
    int thumb() const override { return w_->bar_->value(); }
    void setAlertKeys(std::set<Key> keys) override { w_->alerted_ = std::move(keys); }
    std::string lastCharacter() const override { return QString(w_->lastCharacter_).toStdString(); }
    QTableView* view() const override { return w_->view_; }
    QScrollBar* scrollBar() const override { return w_->bar_; }

private:
    ListWidget* w_;
};

} // namespace

std::unique_ptr<Control> makeList(const ControlDef& def, Site& site) {
    // A format that does not parse gives a list without columns instead of failing.
    auto* widget = new ListWidget(parseListFormat(def.format).value_or(std::vector<ColumnDef>{}),
                                  site.ux, site.parent);
    widget->raise = site.raise;
    return std::make_unique<List>(def, widget);
}

} // namespace rt::controls

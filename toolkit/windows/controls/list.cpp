// The list control: one page of rows that the procedure keeps in its own buffer, with a vertical
// scroll bar whose thumb the procedure places. Every move past the page becomes an event: the
// arrow keys and the scroll bar's arrows past the first or last row, Page Up and Page Down and the
// clicks in the scroll bar's trough, Ctrl+Home and Ctrl+End, the wheel a row a notch, the thumb
// released. A list that grows with its window (AttrGrows) takes what the window's client gains or
// loses against its defined size (keeping a few rows and half its width), moves the controls
// below it with its bottom edge and raises Resized when it shows another number of rows.
#include "toolkit/windows/controls/list_model.h"
#include "toolkit/windows/controls/site.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <utility>
#include <vector>

namespace rt::controls {
namespace {

// One notch of a mouse wheel, in the units of QWheelEvent::angleDelta.
constexpr int WheelNotch = 120;
// A list that shrinks with its window keeps at least these rows.
constexpr int MinimumRows = 3;

class ListWidget : public QFrame {
public:
    ListWidget(std::vector<ColumnDef> columns, const ControlDef& def, const Site& site)
        : QFrame(site.parent), model_(new ListModel(std::move(columns), this, qs(def.name))),
          view_(new QTableView(this)), bar_(new QScrollBar(Qt::Vertical, this)) {
        // One frame round the rows and their scroll bar.
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        view_->setFrameShape(QFrame::NoFrame);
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
        // A row is a line of the list's font with a little air, as many as fit the height.
        view_->verticalHeader()->setMinimumSectionSize(1);
        view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(site.font).height() + 4);
        view_->setAlternatingRowColors(true);
        view_->setTabKeyNavigation(false);
        showColumns(view_, *model_, site.ux);
        // What assistive technology names the list by: its status-bar text, else its headings.
        if (!def.statusText.empty())
            view_->setAccessibleName(qs(def.statusText));
        bar_->setAccessibleName(QStringLiteral("Position"));
        setFocusProxy(view_);
        view_->installEventFilter(this);
        view_->viewport()->installEventFilter(this);

        bar_->setRange(0, 100);
        bar_->setSingleStep(1);
        bar_->setPageStep(10);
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
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    if (!settingSelection_ && current.isValid())
                        raise(EventKind::NewSelection, 0);
                });

        if ((def.attrs & AttrGrows) && site.room > 0 && site.roomHeight > 0) {
            defined_ = QRect(site.px(def.place.x), site.py(def.place.y), site.px(def.place.w),
                             site.py(def.place.h));
            room_ = QSize(site.room, site.roomHeight);
            site.parent->installEventFilter(this);
        }
    }

    std::function<void(EventKind, int)> raise;
    ListModel* model_;
    QTableView* view_;
    QScrollBar* bar_;
    std::set<Key> alerted_;
    QChar lastCharacter_;
    bool settingSelection_ = false;
    int thumb_ = 0; // where the procedure put the thumb
    int wheel_ = 0; // wheel movement not yet a whole notch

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
    void setSelectedRow(int row) {
        if (row >= 1 && row == selectedRow() && view_->selectionModel()->isRowSelected(row - 1))
            return; // highlighted already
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
    // Whole rows that fit the list's height, from the list's own size: right at the first display,
    // before the view has laid out its viewport.
    int visibleRows() const {
        int height = this->height() - 2 * frameWidth();
        if (!view_->horizontalHeader()->isHidden()) {
            // Measured once: the header's size hint lays its texts out each time it is asked.
            if (headerHeight_ == 0)
                headerHeight_ = view_->horizontalHeader()->sizeHint().height();
            height -= headerHeight_;
        }
        if (view_->horizontalScrollBar()->isVisible())
            height -= view_->horizontalScrollBar()->height();
        return std::max(1, height / rowHeight());
    }
    int rowHeight() const { return std::max(1, view_->verticalHeader()->defaultSectionSize()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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
                wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
                return true;
            }
        }
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            grow();
        return QFrame::eventFilter(watched, event);
    }

private:
    QRect defined_; // the list's place as defined, when it grows with its window
    QSize room_;    // the window's client as defined
    std::vector<std::pair<QPointer<QWidget>, QPoint>> below_; // below it, at their defined places
    int rowsShown_ = 0;                                       // visible rows when last told
    mutable int headerHeight_ = 0; // the heading row's height, once measured

    // A row a notch; a fine wheel or touchpad adds up to a notch first.
    void wheel(int delta) {
        if ((delta > 0) != (wheel_ > 0))
            wheel_ = 0;
        wheel_ += delta;
        while (wheel_ >= WheelNotch || wheel_ <= -WheelNotch) {
            const bool up = wheel_ > 0;
            wheel_ += up ? -WheelNotch : WheelNotch;
            raise(up ? EventKind::ScrollUp : EventKind::ScrollDown, 0);
        }
    }

    // The window's client changed size: the list takes what it gained or lost against the defined
    // size, and what stands below the list keeps its distance from the list's bottom edge.
    void grow() {
        QWidget* client = parentWidget();
        if (below_.empty())
            for (QObject* child : client->children())
                if (auto* widget = qobject_cast<QWidget*>(child);
                    widget && widget != this && widget->y() >= defined_.bottom())
                    below_.emplace_back(widget, widget->pos());
        const int fewest = height() - visibleRows() * rowHeight() + MinimumRows * rowHeight();
        const int dw = std::max(client->width() - room_.width(), -defined_.width() / 2);
        const int dh =
            std::max(client->height() - room_.height(), std::min(0, fewest - defined_.height()));
        setGeometry(defined_.adjusted(0, 0, dw, dh));
        for (const auto& [widget, at] : below_)
            if (widget)
                widget->move(at.x(), at.y() + dh);
        const int rows = visibleRows();
        if (rowsShown_ != 0 && rows != rowsShown_)
            raise(EventKind::Resized, 0);
        rowsShown_ = rows;
    }

    bool handleKey(QKeyEvent* key) {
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
        if (!ctrl && text.size() == 1 && text[0].isPrint() && alerted_.count(KeyCharacter)) {
            lastCharacter_ = text[0];
            raise(EventKind::AlertKey, KeyCharacter);
            return true;
        }
        return false;
    }
};

class List final : public ListControl {
public:
    List(const ControlDef& def, ListWidget* widget) : ListControl(def, widget), w_(widget) {}

    void refresh() override { w_->refresh(); }
    void setSource(const ListSource* source) override {
        w_->model_->setSource(source);
        w_->refresh();
    }
    int visibleRows() const override { return w_->visibleRows(); }
    int rowsShown() const override { return w_->model_->rowCount(); }
    int selectedRow() const override { return w_->selectedRow(); }
    void setSelectedRow(int row) override { w_->setSelectedRow(row); }
    void setThumb(int position) override {
        w_->thumb_ = std::clamp(position, 0, 100);
        w_->bar_->setValue(w_->thumb_);
    }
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
    auto* widget =
        new ListWidget(parseListFormat(def.format).value_or(std::vector<ColumnDef>{}), def, site);
    widget->raise = site.raise;
    return std::make_unique<List>(def, widget);
}

} // namespace rt::controls

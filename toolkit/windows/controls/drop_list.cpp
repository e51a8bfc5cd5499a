// Drop lists. With fixed items ("Cash|Check|AmEx") it is a field: the variable holds the chosen
// item's text, choosing raises Accepted and the validate-all pass visits it. With a format it
// shows the rows of a ListSource in columns; the closed list shows the chosen row's first column,
// which the variable takes, and choosing raises NewSelection.
#include "core/values/text.h"
#include "toolkit/windows/controls/list_model.h"
#include "toolkit/windows/controls/site.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace rt::controls {
namespace {

std::string clipped(const QString& text) {
    return std::string(clip(text.toStdString()));
}

// The row (from 0) whose first column reads `value`, or -1.
int rowShowing(const QComboBox* box, const std::string& value) {
    const std::string wanted(clip(value));
    for (int i = 0; i < box->count(); ++i)
        if (clipped(box->itemText(i)) == wanted)
            return i;
    return -1;
}

class FixedItems final : public Control {
public:
    FixedItems(const ControlDef& def, QComboBox* box) : Control(def, box), box_(box) {}
    void showValue(const std::string& value) override {
        const QSignalBlocker block(box_);
        box_->setCurrentIndex(rowShowing(box_, value));
    }
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::Accepted)
            return std::nullopt;
        return box_->currentText().toStdString();
    }
    bool validated() const override { return true; }
    std::string text() const override { return box_->currentText().toStdString(); }

private:
    QComboBox* box_;
};

class Rows final : public DropList {
public:
    Rows(const ControlDef& def, QComboBox* box, ListModel* model)
        : DropList(def, box), box_(box), model_(model) {}
    void setSource(const ListSource* source) override {
        const QSignalBlocker block(box_);
        model_->setSource(source);
        box_->setCurrentIndex(-1);
    }
    void refresh() override {
        const QSignalBlocker block(box_);
        const int row = box_->currentIndex();
        model_->reset();
        box_->setCurrentIndex(std::min(row, box_->count() - 1));
    }
    int selectedRow() const override { return box_->currentIndex() + 1; }
    void setSelectedRow(int row) override {
        const QSignalBlocker block(box_);
        box_->setCurrentIndex(row >= 1 && row <= box_->count() ? row - 1 : -1);
    }
    int rowCount() const override { return box_->count(); }
    // The chosen row stays when it shows the value; otherwise the first row that does. Rows are
    // compared by their whole first cells, not by the closed list's text, which its picture cuts.
    void showValue(const std::string& value) override {
        const int current = box_->currentIndex();
        const ListSource* source = model_->source();
        const int rows = source ? std::min(source->rowCount(), box_->count()) : 0;
        const std::string_view wanted = clip(value);
        auto shows = [&](int row) { return clip(source->cell(row, 0)) == wanted; };
        if (current < 0 || current >= rows || !shows(current)) {
            int row = 0;
            while (row < rows && !shows(row))
                ++row;
            const QSignalBlocker block(box_);
            box_->setCurrentIndex(row < rows ? row : -1);
        }
    }
    std::optional<std::string> valueOn(EventKind event) const override {
        if (event != EventKind::NewSelection || box_->currentIndex() < 0 || !model_->source())
            return std::nullopt;
        return model_->source()->cell(box_->currentIndex(), 0);
    }
    std::string text() const override { return box_->currentText().toStdString(); }

private:
    QComboBox* box_;
    ListModel* model_;
};

} // namespace

std::unique_ptr<Control> makeDropList(const ControlDef& def, Site& site) {
    auto* box = new QComboBox(site.parent);
    auto raise = site.raise;
    if (def.format.empty()) {
        for (const QString& item : qs(def.text).split('|'))
            box->addItem(item);
        box->setCurrentIndex(-1);
        QObject::connect(box, &QComboBox::activated, box,
                         [raise] { raise(EventKind::Accepted, 0); });
        return std::make_unique<FixedItems>(def, box);
    }
    auto* model =
        new ListModel(parseListFormat(def.format).value_or(std::vector<ColumnDef>{}), box);
    auto* view = new QTableView(box);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    box->setModel(model);
    box->setView(view);
    showColumns(view, *model, site.ux);
    // Each column at least as wide as its heading ("Vendorid" in 16 units is cut otherwise).
    int width = 0;
    for (std::size_t i = 0; i < model->columns().size(); ++i) {
        const int column =
            std::max(site.px(model->columns()[i].width),
                     model->hasHeadings() ? view->horizontalHeader()->sectionSizeHint(int(i)) : 0);
        view->setColumnWidth(int(i), column);
        width += column;
    }
    view->setMinimumWidth(width + view->verticalScrollBar()->sizeHint().width());
    QObject::connect(box, &QComboBox::activated, box,
                     [raise] { raise(EventKind::NewSelection, 0); });
    return std::make_unique<Rows>(def, box, model);
}

} // namespace rt::controls

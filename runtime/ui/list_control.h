#pragma once
// The list control: one page of rows that a procedure keeps in its own buffer, shown with a
// vertical scroll bar whose thumb the procedure places (0, 50 or 100). The control never scrolls
// by itself: moving past either end of the page, paging, jumping to the ends and releasing the
// thumb become events for the procedure, which refills its page.
#include "runtime/ui/event.h"
#include "runtime/ui/window_def.h"

#include <QWidget>
#include <functional>
#include <set>
#include <string>

class QScrollBar;
class QTableView;

namespace rt {

// What a list shows: the rows of a page, column by column, as display text.
class ListSource {
public:
    virtual ~ListSource() = default;
    virtual int rowCount() const = 0;
    virtual std::string cell(int row, int column) const = 0; // rows and columns from 0
};

class ListControl : public QWidget {
public:
    ListControl(const std::vector<ColumnDef>& columns, double unitsX, QWidget* parent);
    ~ListControl() override;

    void setSource(const ListSource* source);
    void refresh();               // the source changed: show its rows again
    int visibleRows() const;      // rows that fit the control's height
    int selectedRow() const;      // from 1; 0 when nothing is highlighted
    void setSelectedRow(int row); // raises no event
    void setThumb(int position);  // 0 to 100
    int thumb() const;
    void setAlertKeys(std::set<Key> keys);
    QChar lastCharacter() const { return lastCharacter_; }

    // Where the control's events go.
    std::function<void(EventKind, int code)> raise;

    QTableView* view() const { return view_; }
    QScrollBar* scrollBar() const { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;
    bool handleKey(QKeyEvent* key);
    Model* model_;
    QTableView* view_;
    QScrollBar* bar_;
    std::set<Key> alerted_;
    QChar lastCharacter_;
    bool settingSelection_ = false;
    int thumb_ = 0; // where the procedure put the thumb
};

} // namespace rt

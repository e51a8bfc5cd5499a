#pragma once
// One page of a browse: the rows the list shows, never more than it can show. Rows enter at one
// end and, when the page is full, leave at the other. Each row holds the cells it copied from its
// record (the shown columns first, then any the list does not show) and the record's key position,
// its only link back to the record. Plain C++: the page is the list's data source.
#include "core/lists/list_source.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

struct BrowseRow {
    std::vector<std::string> cells; // as the list shows them: text clipped, decimals as digits
    std::string RowPosition;        // the record's key position; never shown
    friend bool operator==(const BrowseRow&, const BrowseRow&) = default;
};

// Rows are numbered from 1, as the list's highlight is.
class PageBuffer : public rt::ListSource {
public:
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    std::string cell(int row, int column) const override; // from 0; outside the page reads empty

    bool empty() const { return rows_.empty(); }
    void clear() { rows_.clear(); }
    // At the bottom; while the page holds `pageSize` rows or more, its first row leaves.
    void appendBottom(BrowseRow row, int pageSize);
    // At the top; while the page holds `pageSize` rows or more, its last row leaves.
    void insertTop(BrowseRow row, int pageSize);
    // The same, giving the new row to fill in: the row that left, when one did, so that a page
    // scrolling through the file reuses its rows' storage.
    BrowseRow& addBottom(int pageSize);
    BrowseRow& addTop(int pageSize);
    void remove(int number);
    const BrowseRow& at(int number) const; // throws std::out_of_range outside the page
    const BrowseRow& first() const { return at(1); }
    const BrowseRow& last() const { return at(rowCount()); }
    // The first row, from the top, whose key position is `position`; 0 when none is.
    int find(std::string_view position) const;

private:
    std::deque<BrowseRow> rows_;
};

} // namespace browse

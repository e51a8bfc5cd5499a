/*
 * Keeps a bounded page of rows in a deque; once it is full, the row at the far end is moved round
 * to hold the new one. Row numbers count from 1, but cell() counts from 0.
 */
#include "core/lists/page_buffer.h"

#include <algorithm>
#include <stdexcept>

namespace browse {

std::string PageBuffer::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : std::string();
}

void PageBuffer::appendBottom(BrowseRow row, int pageSize) {
    addBottom(pageSize) = std::move(row);
}

void PageBuffer::insertTop(BrowseRow row, int pageSize) {
    addTop(pageSize) = std::move(row);
}

// A full page's row that leaves lends its storage to the one that comes: a page step replaces
// every row of the page.
BrowseRow& PageBuffer::addBottom(int pageSize) {
    // After a page shrinks, the surplus goes first: with 5 rows and a pageSize of 3, two leave
    // here and a third is reused below. The floor of 1 keeps a row to reuse.
    while (rowCount() > std::max(pageSize, 1))
        rows_.pop_front();
    if (rows_.empty() || rowCount() < pageSize)
        return rows_.emplace_back();
    rows_.push_back(std::move(rows_.front()));
    rows_.pop_front();
    // The reused row still has its old cells and RowPosition, so the caller must overwrite both.
    return rows_.back();
}

BrowseRow& PageBuffer::addTop(int pageSize) {
    while (rowCount() > std::max(pageSize, 1))
        rows_.pop_back();
    if (rows_.empty() || rowCount() < pageSize)
        return rows_.emplace_front();
    rows_.push_front(std::move(rows_.back()));
    rows_.pop_back();
    return rows_.front();
}

void PageBuffer::remove(int number) {
    // A number outside the page is ignored, where at() throws.
    if (number >= 1 && number <= rowCount())
        rows_.erase(rows_.begin() + (number - 1));
}

const BrowseRow& PageBuffer::at(int number) const {
    // On an empty page first() and last() end up here and throw.
    if (number < 1 || number > rowCount())
        throw std::out_of_range("no row " + std::to_string(number) + " on a page of " +
                                std::to_string(rowCount()));
    return rows_[static_cast<std::size_t>(number - 1)];
}

int PageBuffer::find(std::string_view position) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].RowPosition == position)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace browse

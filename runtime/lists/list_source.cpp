#include "runtime/lists/list_source.h"

#include "runtime/values/text.h"

#include <algorithm>

namespace rt {

std::string TextRows::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < r.size() ? r[static_cast<std::size_t>(column)]
                                                       : std::string();
}

void TextRows::insert(int at, Row row) {
    const auto place = static_cast<std::size_t>(std::clamp(at, 0, rowCount()));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(place), std::move(row));
}

void TextRows::remove(int at) {
    if (at >= 0 && at < rowCount())
        rows_.erase(rows_.begin() + at);
}

void TextRows::sortOnFirst() {
    // Compared folded in place: a list of a thousand vendors would otherwise fold each name
    // some twenty times into a new string.
    auto first = [](const Row& row) { return row.empty() ? std::string_view() : row[0]; };
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        return compareFolded(first(a), first(b)) < 0;
    });
}

} // namespace rt

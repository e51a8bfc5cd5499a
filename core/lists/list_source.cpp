#include "core/lists/list_source.h"

#include "core/values/text.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    // Each first cell folded once, then the rows put in the order of their folded cells: a list
    // of a thousand vendors is sorted on every focus its window gains.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        keys.emplace_back(rows_[i].empty() ? std::string() : fold(rows_[i][0]), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(rows_[key.second]));
    rows_ = std::move(sorted);
}

} // namespace rt

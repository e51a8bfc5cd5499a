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
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        return fold(a.empty() ? std::string() : a[0]) < fold(b.empty() ? std::string() : b[0]);
    });
}

} // namespace rt

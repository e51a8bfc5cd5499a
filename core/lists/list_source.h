#pragma once
// The data a list control shows: one page of rows that the procedure keeps in a buffer of its own
// (a browse's page, the vendor drop list's entries). A cell is the column's value as text: text
// clipped of trailing blanks, a decimal as Decimal::toString gives it ("1234.50"), a date as its
// day number; the list shows it through the column's picture (see list_format.h). Plain C++, so
// page buffers are tested without a window system.
#include <cstddef>
#include <string>
#include <vector>

namespace rt {

class ListSource {
public:
    virtual ~ListSource() = default;
    virtual int rowCount() const = 0;
    virtual std::string cell(int row, int column) const = 0; // rows and columns from 0
};

// Rows held as text, each a vector of cells: for lists whose whole data the procedure builds.
class TextRows : public ListSource {
public:
    using Row = std::vector<std::string>;
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    // A cell the row does not have reads as empty.
    std::string cell(int row, int column) const override;

    void clear() { rows_.clear(); }
    void append(Row row) { rows_.push_back(std::move(row)); }
    void insert(int at, Row row); // at 0 for the top; past the end appends
    void remove(int at);
    const Row& row(int at) const { return rows_.at(static_cast<std::size_t>(at)); }
    // Sorts on the first cell, case folded, keeping the order of equal ones.
    void sortOnFirst();

private:
    std::vector<Row> rows_;
};

} // namespace rt

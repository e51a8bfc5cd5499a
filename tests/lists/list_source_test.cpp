// Rows held as text: the order procedures put them in, and the sort of the vendor drop list.
#include "core/lists/list_source.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> firstCells(const rt::TextRows& rows) {
    std::vector<std::string> out;
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back(rows.cell(i, 0));
    return out;
}

TEST(TextRows, RowsEnterAndLeaveWhereTheyAreSent) {
    rt::TextRows rows;
    rows.append({"b", "2"});
    rows.insert(0, {"a", "1"});
    rows.insert(99, {"d", "4"});
    rows.insert(2, {"c", "3"});
    EXPECT_EQ(firstCells(rows), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(rows.cell(1, 1), "2");
    EXPECT_EQ(rows.cell(1, 5), "") << "a cell the row lacks";
    EXPECT_EQ(rows.cell(9, 0), "") << "a row the list lacks";
    rows.remove(0);
    rows.remove(7);
    EXPECT_EQ(firstCells(rows), (std::vector<std::string>{"b", "c", "d"}));
}

TEST(TextRows, SortOnTheFirstCellFoldsCaseAndKeepsEqualOnesInOrder) {
    rt::TextRows rows;
    // A byte beyond ASCII sorts after every letter, as the keys compare it.
    for (auto [name, id] : {std::pair{"camera world", "1"},
                            {"\xC3\x84gfa", "2"},
                            {"Adorama", "3"},
                            {"Camera World", "4"},
                            {"zeiss", "5"},
                            {"B&H", "6"}})
        rows.append({name, id});
    rows.append({});
    rows.sortOnFirst();
    EXPECT_EQ(firstCells(rows), (std::vector<std::string>{"", "Adorama", "B&H", "camera world",
                                                          "Camera World", "zeiss", "\xC3\x84gfa"}));
    EXPECT_EQ(rows.cell(3, 1), "1");
    EXPECT_EQ(rows.cell(4, 1), "4");
    EXPECT_EQ(rows.cell(6, 1), "2");
}

} // namespace

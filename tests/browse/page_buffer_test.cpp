// The page of a browse on its own: rows enter at one end and leave at the other when the page is
// full, whatever size the page has now; cells outside the page read empty; rows are found by their
// key position.
#include "core/lists/page_buffer.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using browse::BrowseRow;
using browse::PageBuffer;

BrowseRow row(const std::string& name) {
    return {{name, name + " make"}, "0|" + name};
}

std::vector<std::string> names(const PageBuffer& page) {
    std::vector<std::string> out;
    for (int r = 1; r <= page.rowCount(); ++r)
        out.push_back(page.at(r).cells[0]);
    return out;
}

using Names = std::vector<std::string>;

TEST(PageBuffer, RowsEnterAtOneEndAndLeaveAtTheOtherWhenThePageIsFull) {
    struct Case {
        const char* name;
        Names before;
        bool atBottom;
        int pageSize;
        Names after;
    };
    const std::vector<Case> cases = {
        {"bottom of a page with room", {"a", "b"}, true, 3, {"a", "b", "x"}},
        {"bottom of a full page: the first leaves", {"a", "b", "c"}, true, 3, {"b", "c", "x"}},
        {"top of a page with room", {"a", "b"}, false, 3, {"x", "a", "b"}},
        {"top of a full page: the last leaves", {"a", "b", "c"}, false, 3, {"x", "a", "b"}},
        {"into an empty page", {}, true, 1, {"x"}},
        {"a page of one", {"a"}, false, 1, {"x"}},
        // The list shrank: the page comes down to its new size as rows enter.
        {"bottom after the list shrank", {"a", "b", "c", "d"}, true, 2, {"d", "x"}},
        {"top after the list shrank", {"a", "b", "c", "d"}, false, 2, {"x", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageBuffer page;
        for (const std::string& name : c.before)
            page.appendBottom(row(name), 100);
        if (c.atBottom)
            page.appendBottom(row("x"), c.pageSize);
        else
            page.insertTop(row("x"), c.pageSize);
        EXPECT_EQ(names(page), c.after);
    }
}

TEST(PageBuffer, IsTheListsSourceAndReadsEmptyOutsideThePage) {
    PageBuffer page;
    page.appendBottom(row("a"), 5);
    page.appendBottom({{"b"}, "0|b"}, 5); // a row with fewer cells than the first
    ASSERT_EQ(page.rowCount(), 2);
    EXPECT_EQ(page.cell(0, 0), "a");
    EXPECT_EQ(page.cell(0, 1), "a make");
    EXPECT_EQ(page.cell(1, 1), "");
    EXPECT_EQ(page.cell(2, 0), "");
    EXPECT_EQ(page.cell(-1, 0), "");
    EXPECT_EQ(page.cell(0, -1), "");
    EXPECT_EQ(page.first().RowPosition, "0|a");
    EXPECT_EQ(page.last().RowPosition, "0|b");
    EXPECT_THROW(page.at(0), std::out_of_range);
    EXPECT_THROW(page.at(3), std::out_of_range);
}

TEST(PageBuffer, RemovesAndFindsRowsByNumberFromOne) {
    PageBuffer page;
    for (const char* name : {"a", "b", "c", "b"})
        page.appendBottom(row(name), 10);
    EXPECT_EQ(page.find("0|b"), 2); // the first from the top
    EXPECT_EQ(page.find("0|z"), 0);
    EXPECT_EQ(page.find(""), 0);
    page.remove(2);
    EXPECT_EQ(names(page), (Names{"a", "c", "b"}));
    EXPECT_EQ(page.find("0|b"), 3);
    page.remove(0); // outside the page: nothing
    page.remove(4);
    EXPECT_EQ(page.rowCount(), 3);
    page.clear();
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(page.find("0|a"), 0);
}

} // namespace

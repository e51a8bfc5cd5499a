// Column formats as the window definitions write them, and cells shown through their pictures.
#include "core/lists/list_format.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using rt::Align;
using rt::ColumnDef;

// These tests pass format strings to rt::parseListFormat and cell values to rt::formatCell, and
// compare the results with tables of literals. Parsing yields either the whole vector of columns
// or nothing, so a fault late in the string also discards the columns before it. The picture kept
// in a ColumnDef is what formatCell works from; the last test sets it by hand and needs no
// parsing.
TEST(ListFormat, ReadsEveryPartOfAColumn) {
    struct Case {
        const char* format;
        // Fields run as width, alignment, '|' mark, heading, heading alignment, picture, '?' mark:
        // "60L|~Category~C@s15@?" gives 60, Left, true, "Category", Centre, "s15", true.
        std::vector<ColumnDef> columns;
    };
    const std::vector<Case> cases = {
        {"60L@s15@", {{60, Align::Left, false, "", Align::Left, "s15", false}}},
        {"60L|~Category~C@s15@?80L|~Make~C@s20@83L|~Model~C@s20@5R~Total~C@n10.2@",
         {{60, Align::Left, true, "Category", Align::Centre, "s15", true},
          {80, Align::Left, true, "Make", Align::Centre, "s20", false},
          {83, Align::Left, true, "Model", Align::Centre, "s20", false},
          {5, Align::Right, false, "Total", Align::Centre, "n10.2", false}}},
        // A heading without its own alignment takes the column's.
        {"16L|~ID~@s4@140L|~Name~@s35@140R|~Contact~@s35@",
         {{16, Align::Left, true, "ID", Align::Left, "s4", false},
          {140, Align::Left, true, "Name", Align::Left, "s35", false},
          {140, Align::Right, true, "Contact", Align::Right, "s35", false}}},
        {"140L|~Name~@s35@16L|~Vendorid~@s4@",
         {{140, Align::Left, true, "Name", Align::Left, "s35", false},
          {16, Align::Left, true, "Vendorid", Align::Left, "s4", false}}},
        {"40C", {{40, Align::Centre, false, "", Align::Centre, "", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const auto columns = rt::parseListFormat(c.format);
        // Must stop the test here, since the comparison below dereferences the optional.
        ASSERT_TRUE(columns.has_value());
        EXPECT_EQ(*columns, c.columns);
    }
}

TEST(ListFormat, RefusesWhatIsNoFormat) {
    // Width and alignment are the least a column needs: "60" fails where "40C" passes.
    for (const char* format : {"", "L@s15@", "60", "60X", "60L@s15", "60L~Name", "60L@q7@",
                               "60L@s15@@s15@", "60L||", "60L~A~~B~", "60L#"}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(rt::parseListFormat(format).has_value());
    }
}

TEST(ListFormat, CellsShowThroughTheColumnsPicture) {
    struct Case {
        const char* picture;
        const char* value;
        const char* shown;
    };
    // n10.2 pads on the left to ten characters: "1234.50" has seven, so three spaces precede it.
    const std::vector<Case> cases = {
        {"s15", "Carl Zeiss Jena Optics", "Carl Zeiss Jena"}, // a 20-character make cut to 15
        {"s15", "Lens", "Lens"},
        {"n10.2", "1234.5", "   1234.50"},
        {"n10.2", "-3", "     -3.00"},
        {"n10.2", "9999899000.01", "9999899000.01"}, // the largest total: whole, not '#' marks
        {"n10.2", "9999999.99", "9999999.99"},
        {"n10.2", "not a number", "not a number"},
        {"d4", "0", ""},
        {"", "as it is  ", "as it is  "},
    };
    for (const Case& c : cases) {
        // The std::string comes first because two char pointers cannot be joined with +.
        SCOPED_TRACE(std::string(c.picture) + " " + c.value);
        ColumnDef column;
        column.picture = c.picture;
        EXPECT_EQ(rt::formatCell(column, c.value), c.shown);
    }
}

} // namespace

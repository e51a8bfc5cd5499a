// Damage deep inside the equipment file met while a report reads it: the user hears of it as at
// the open, and what was read up to the damage is neither printed, saved nor previewed.
#include "app/procedure/procedure_table.h"
#include "app/shell/launch_table.h"
#include "tests/reports/fixture.h"
#include "tests/support/damage.h"
#include "tests/support/driver.h"
#include "tests/support/halt.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace reports::testing {
namespace {

using ::testing::Eq;
using ::testing::HasSubstr;

class Damage : public ReportsTest {
protected:
    // `count` items, `perCategory` to a category, in category order.
    void addNumberedItems(int count, int perCategory) {
        std::vector<Item> items;
        for (int i = 0; i < count; ++i)
            items.push_back({"Cat" + std::to_string(1000 + i / perCategory), "Make", "1", "1.00"});
        addItems(items);
    }
};

TEST_F(Damage, AReportThatMeetsADamagedPageShowsTheInvalidFileMessageAndPrintsNothing) {
    addNumberedItems(400, 20);
    support::breakMiddleLeaf("KITEQU", "KitEqu");
    shell::wireProcedures();
    for (const rt::Button preview : {rt::ButtonNo, rt::ButtonYes}) {
        SCOPED_TRACE(preview == rt::ButtonYes ? "preview" : "printed");
        support::HaltCatcher halts;
        support::MessageBoxes boxes;
        boxes.expect("Preview", Eq(Question), preview);
        boxes.expect("Invalid File", HasSubstr(") accessing KITEQU.  Press OK"), rt::ButtonOk);
        // Not run(): the halt ends the report's chain before it records its response.
        rt::startChain(procedure::entry(procedure::ProcedureId::PRINTCATAGORY));
        ASSERT_TRUE(support::runUntil([&] { return rt::liveChains() == 0; }));
        ASSERT_TRUE(halts.text().has_value());
        EXPECT_EQ(*halts.text(), "Invalid File!");
        boxes.verify();
        EXPECT_EQ(boxes.shown().size(), 2u) << "no word of a report saved";
        EXPECT_FALSE(printedAnything());
        EXPECT_EQ(support::openWindow("REPORTPREVIEW$WINDOW"), nullptr);
    }
}

// A damaged key whose rebuild the user accepts: the application goes on, but the run that met
// the damage has read only part of the file, so it prints nothing and says nothing of a report.
TEST_F(Damage, AReportThatMeetsADamagedKeyOffersTheRebuildAndPrintsNothing) {
    addNumberedItems(3000, 3);
    support::breakMiddleLeaf("KITEQU", "EQUCATKEY");
    shell::wireProcedures();
    support::HaltCatcher halts;
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Invalid Key", Eq("KITEQU key file is invalid.  Do you want to rebuild the key?"),
                 rt::ButtonYes);
    EXPECT_EQ(run(procedure::ProcedureId::PRINTCATAGORY), procedure::ResponseCancelled);
    EXPECT_FALSE(halts.text().has_value());
    boxes.verify();
    EXPECT_EQ(boxes.shown().size(), 2u) << "no word of a report saved";
    EXPECT_FALSE(printedAnything());

    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Report Saved", ::testing::StartsWith("The report was saved as "), rt::ButtonOk);
    EXPECT_EQ(run(procedure::ProcedureId::PRINTCATAGORY), procedure::ResponseCompleted)
        << "the rebuilt key reads to the end";
    EXPECT_TRUE(printedAnything());
}

} // namespace
} // namespace reports::testing

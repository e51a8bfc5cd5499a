// The vendor list and the rolodex cards, run as the menu and the one-vendor browse run them.
#include "app/shell/launch_table.h"
#include "tests/reports/fixture.h"
#include "tests/support/message_boxes.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace reports::testing {
namespace {

using procedure::ProcedureId;
using ::testing::Eq;
using ::testing::StartsWith;

class VendorReports : public ReportsTest {
protected:
    // An override replaces the base class's set-up, so that one has to be called explicitly, and
    // it comes before the procedures are wired.
    void SetUp() override {
        ReportsTest::SetUp();
        shell::wireProcedures();
    }
    // The first words of the names differ, so the tests can look for them in the printed text.
    // Vendor 2 has its last two fields empty, which the test of the captions depends on.
    void addThree() {
        addVendors({{"1", "Atlanta Photo", "555-0101", "sales@atlanta.com"},
                    {"2", "Boston Camera", "", ""},
                    {"3", "Chicago Lens", "555-0303", "info@chicago.com"}});
    }
    // The card of the vendor whose number stands in the vendor buffer, as the browse's Print
    // leaves it there.
    std::int32_t oneCard(const std::string& vendor) {
        // The buffer is cleared before the number is set, so no other field is left over from an
        // earlier vendor. A name found on the card must therefore have been read from the file,
        // not taken from the buffer.
        return run(ProcedureId::PRINTONEROLO, [vendor] {
            data::KitVen.clear();
            (void)data::VEN_VENDORID.set(vendor);
        });
    }
};

TEST_F(VendorReports, AnEmptyVendorFilePrintsNothingAndSaysNothing) {
    // Both reports are tried with both answers, four runs in all, because an empty file must end
    // the run the same way whether it was to be previewed or printed.
    for (const ProcedureId report : {ProcedureId::VND_LIST_RPT, ProcedureId::VND_ROLO_RPT})
        for (const rt::Button answer : {rt::ButtonYes, rt::ButtonNo}) {
            SCOPED_TRACE(std::string(procedure::procedureName(report)) +
                         (answer == rt::ButtonYes ? " previewed" : " printed"));
            support::MessageBoxes boxes;
            boxes.expect("Preview", Eq(Question), answer);
            EXPECT_EQ(run(report), procedure::ResponseCancelled);
            EXPECT_FALSE(printedAnything());
            EXPECT_TRUE(saveDialogs.empty());
        }
}

TEST_F(VendorReports, TheListAndTheCardsPrintEveryVendorInNumberOrder) {
    addThree();
    for (const ProcedureId report : {ProcedureId::VND_LIST_RPT, ProcedureId::VND_ROLO_RPT}) {
        SCOPED_TRACE(std::string(procedure::procedureName(report)));
        support::MessageBoxes boxes;
        // Answering No to the preview sends the report straight to the file, which is why a second
        // box about the saved file follows.
        boxes.expect("Preview", Eq(Question), rt::ButtonNo);
        boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
        EXPECT_EQ(run(report), procedure::ResponseCompleted);
        const QString text = allText(printed());
        const auto a = text.indexOf("Atlanta"), b = text.indexOf("Boston"),
                   c = text.indexOf("Chicago");
        // A name that is missing has index -1. Requiring a to be at least 0 and the others to rise
        // from it therefore checks presence and order together: without Boston, b would be -1 and
        // a < b would fail.
        EXPECT_TRUE(a >= 0 && a < b && b < c) << text.toStdString();
        EXPECT_EQ(text.contains("Page:"), report == ProcedureId::VND_LIST_RPT)
            << "the cards carry no page number";
    }
}

// One card: the buffered vendor, the last vendor, a vendor gone since it was chosen.
TEST_F(VendorReports, OneCardPrintsTheBufferedVendorOnly) {
    addThree();
    struct Case {
        const char* vendor;
        std::int32_t response;
        const char* name; // nullptr: nothing printed
    };
    const Case cases[] = {
        {"2", procedure::ResponseCompleted, "Boston"},
        {"3", procedure::ResponseCompleted, "Chicago"}, // completes at the end of the file
        {"9", procedure::ResponseCancelled, nullptr},   // deleted by another station
        {"", procedure::ResponseCancelled, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor);
        // A file left by the round before could be taken for this round's output, and the rounds
        // for "9" and "" expect none. Removing a file that is not there is no error.
        std::filesystem::remove(pdfPath().toStdString());
        // Emptied so that the last entry read below was written in this round.
        percentages.clear();
        support::MessageBoxes boxes;
        boxes.expect("Preview", Eq(Question), rt::ButtonNo);
        // The box about the saved file is expected just in the rounds that print; for a vendor
        // that is not found, the preview question stands alone.
        if (c.name)
            boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
        EXPECT_EQ(oneCard(c.vendor), c.response);
        EXPECT_EQ(printedAnything(), c.name != nullptr);
        // Cancelled rounds stop here, as there is no printed document to read.
        if (!c.name)
            continue;
        const QString text = allText(printed());
        EXPECT_TRUE(text.contains(c.name));
        // The two vendors not asked for are looked for as well, so a run that went on past the
        // chosen vendor, as from 2 to 3, would be caught.
        for (const char* other : {"Atlanta", "Boston", "Chicago"})
            if (std::string(other) != c.name) {
                EXPECT_FALSE(text.contains(other)) << other;
            }
        EXPECT_EQ(percentages.back(), "100.0% Completed") << "full after the first read";
    }
}

TEST_F(VendorReports, CaptionsPrintBesideEmptyFields) {
    addThree();
    support::MessageBoxes boxes;
    boxes.expect("Preview", Eq(Question), rt::ButtonNo);
    boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
    EXPECT_EQ(oneCard("2"), procedure::ResponseCompleted); // no fax, no e-mail
    const auto doc = printed();
    // The checks below read the first page by index, so a different page count ends the test here.
    ASSERT_EQ(doc.pages.size(), 1u);
    for (const char* caption : {"Phone:", "Fax:", "Email:"})
        EXPECT_EQ(countOf(doc, caption), 1) << caption;
    const auto fax = doc.pages[0].find("Fax:");
    ASSERT_TRUE(fax);
    // The line is fetched by the height of the caption, so a value printed to its right would be
    // part of the text and break the equality.
    EXPECT_EQ(doc.pages[0].lineAt(fax->top()), "Fax:") << "nothing beside it";
}

} // namespace
} // namespace reports::testing

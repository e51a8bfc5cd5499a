// The insurance inventory as its user prints it: the owner's data, the summary, a block for every
// item with its vendor, the category totals and the total value, read back from the PDF; an
// item's first picture drawn in its block in its own proportions.
#include "app/procedure/procedure_table.h"
#include "app/procedures/reports/first_picture.h"
#include "app/shell/launch_table.h"
#include "tests/reports/fixture.h"
#include "tests/support/message_boxes.h"
#include "tests/support/pdf_reader.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace reports::testing {
namespace {

using procedure::ProcedureId;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class InsuranceReport : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        shell::wireProcedures();
        addPersonalData();
        addVendors({{"1", "Camera World", "", ""}, {"2", "Lens Palace", "", ""}});
    }
    void TearDown() override {
        setFirstPictureSource({});
        ReportsTest::TearDown();
    }

    // Prints the report to the PDF file, answering No to the preview question.
    support::PdfDocument print() {
        support::MessageBoxes boxes;
        boxes.expect("Preview", Eq(Question), rt::ButtonNo);
        boxes.expect("Report Saved", StartsWith("The report was saved as "), rt::ButtonOk);
        EXPECT_EQ(run(ProcedureId::INSURANCE_RPT), procedure::ResponseCompleted);
        return printed();
    }
};

// A picture file of one colour, `w` by `h` pixels.
std::string pictureFile(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The smallest rectangle around the page's pixels that are plainly red.
QRect redArea(const QImage& page) {
    QRect area;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                area = area.united(QRect(x, y, 1, 1));
        }
    return area;
}

TEST_F(InsuranceReport, SummaryThenEveryItemByCategoryWithItsTotals) {
    addItems({
        {"Lens", "Nikon", "2", "100.00", "Portrait lens", "SN-111", "Bought used, with hood"},
        {"Body", "Canon", "1", "600.00", "Main body", "SN-222", ""},
        // The same category in other letters: one group, one category in the count.
        {"lens", "Sigma", "1", "250.50", "Wide zoom", "SN-333", ""},
    });
    const support::PdfDocument doc = print();
    ASSERT_TRUE(doc.loaded);
    const QString text = allText(doc);

    EXPECT_EQ(countOf(doc, "Insurance"), int(doc.pages.size())) << "a title on every page";
    EXPECT_EQ(countOf(doc, "Owner"), int(doc.pages.size())) << "the owner on every page";
    EXPECT_THAT(amountsAfter(doc, "Items:"), ElementsAre("3"));
    EXPECT_THAT(amountsAfter(doc, "Categories:"), ElementsAre("2"));
    EXPECT_THAT(amountsAfter(doc, "Total value:"), ElementsAre("950.50"));
    // Body before Lens, as the category key orders them, each with its total.
    EXPECT_THAT(amountsAfter(doc, "Category Total:"), ElementsAre("600.00", "350.50"));
    EXPECT_THAT(amountsAfter(doc, "Total Value:"), ElementsAre("950.50"));
    EXPECT_LT(text.indexOf("Main body"), text.indexOf("Portrait lens"));
    EXPECT_LT(text.indexOf("Summary"), text.indexOf("Main body"));

    // Each block: its fields with the vendor's name as the place of purchase, and its notes.
    EXPECT_THAT(amountsAfter(doc, "Serial Number:"), ElementsAre("SN-222", "SN-111", "SN-333"));
    EXPECT_THAT(amountsAfter(doc, "Make:"), ElementsAre("Canon", "Nikon", "Sigma"));
    EXPECT_THAT(text.toStdString(), HasSubstr("From: Camera World"));
    EXPECT_THAT(text.toStdString(), HasSubstr("From: Lens Palace"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Bought used, with hood"));
}

TEST_F(InsuranceReport, AnItemsFirstPictureStandsInItsBlockInItsProportions) {
    addItems({{"Body", "Canon", "1", "600.00", "Main body", "SN-222", ""},
              {"Lens", "Nikon", "2", "100.00", "Portrait lens", "SN-111", ""}});
    std::vector<std::int64_t> asked;
    // Twice as wide as high, for the second item only; the first has none.
    setFirstPictureSource([&asked](std::int64_t item) {
        asked.push_back(item);
        return item == 2 ? pictureFile(200, 100, Qt::red) : std::string();
    });
    const support::PdfDocument doc = print();
    ASSERT_TRUE(doc.loaded);
    EXPECT_THAT(asked, ElementsAre(1, 2)) << "asked by the items' numbers, in the report's order";

    constexpr double dpi = 100;
    const QImage page = support::renderPdfPage(pdfPath(), 0, dpi);
    ASSERT_FALSE(page.isNull());
    const QRect red = redArea(page);
    ASSERT_FALSE(red.isEmpty()) << "the picture is drawn";
    // The picture's place is 1.25 in square: the picture fills its width, half of its height.
    EXPECT_NEAR(red.width(), 1.25 * dpi, 3);
    EXPECT_NEAR(red.height(), 0.625 * dpi, 3);
    // In the second item's block: below its description's line, not the first item's.
    const auto second = doc.pages[0].find("Portrait lens");
    const auto first = doc.pages[0].find("Main body");
    ASSERT_TRUE(second && first);
    const double toPixels = dpi / 72.0;
    EXPECT_GT(red.top(), first->bottom() * toPixels);
    EXPECT_LT(std::abs(red.center().y() - second->center().y() * toPixels), 0.7 * dpi);
}

TEST_F(InsuranceReport, BytesThatAreNoPictureShowNothingAndThePrintGoesOn) {
    addItems({{"Body", "Canon", "1", "600.00", "Main body", "SN-222", ""}});
    setFirstPictureSource([](std::int64_t) { return std::string("not a picture at all"); });
    const support::PdfDocument doc = print();
    ASSERT_TRUE(doc.loaded);
    EXPECT_THAT(amountsAfter(doc, "Total Value:"), ElementsAre("600.00"));
}

} // namespace
} // namespace reports::testing

// The fifteen report definitions, printed from record buffers the way their report procedures
// drive them, and read back from the PDF.
#include "app/procedures/reports/report_defs.h"
#include "app/reports/field_variables.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/pdf_reader.h"
#include "toolkit/report/paper.h"
#include "toolkit/report/report.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

using support::PdfDocument;
using support::PdfPage;
using support::points;
using support::readPdf;

// Layout positions are in thousandths of an inch and a point is 1/72 inch, so this allows a shift
// of about 14 layout units.
constexpr double Tolerance = 1.0; // points

// Values are kept as text, the form most fields are set from; `total` is parsed to a decimal. Each
// item has a quantity of one, so `total` also serves as the cost of each.
struct Equipment {
    const char* vendor;
    const char* category;
    const char* make;
    const char* model;
    const char* serial;
    const char* total;
    const char* notes;
};

struct Vendor {
    const char* id;
    const char* name;
    const char* fax;
    const char* email;
};

// One vendor's name is longer than the fields it is shown in; V009 is in no vendor record.
const std::vector<Vendor> Vendors = {
    {"V001", "Camera World", "555-0101", "sales@cw.example"},
    {"V002", "Photographic Supplies International", "", ""},
};

// The rows are in the order of none of the three break keys, so the sort before printing matters.
// They hold 3 vendors, 3 categories and 4 makes, and their totals add up to 4350.50.
const std::vector<Equipment> Items = {
    {"V001", "Camera", "Nikon", "F3", "1234567", "850.00", "Bought at the fair"},
    {"V002", "Lens", "Nikon", "Nikkor 50mm", "N-50-1", "199.99", ""},
    {"V001", "Lens", "Zeiss", "Planar 85", "Z85", "1200.50", ""},
    {"V009", "Tripod", "Gitzo", "G1228", "GT-1", "0.01", ""},
    {"V002", "Camera", "Leica", "M6", "M6-2211", "2100.00", ""},
};

class ReportDefinitions : public ::testing::Test {
protected:
    void SetUp() override {
        // PDF output on Letter paper makes the positions independent of the printers and default
        // paper of the machine.
        setup_.setOutputFormat(QPrinter::PdfFormat);
        setup_.setPageSize(QPageSize(QPageSize::Letter));
        today_ = *rt::dayNumber({2026, 12, 22});
        // The buffers are global and outlive a test, so what an earlier test left is cleared
        // first.
        data::KitPer.clear();
        ASSERT_TRUE(data::PER_YOURCOMPANY.set("Brindle Studio"));
        ASSERT_TRUE(data::PER_YOURNAME.set("Ann Owner"));
        ASSERT_TRUE(data::PER_CITY.set("Springfield"));
    }

    std::vector<rt::ReportVariable> variables() {
        return {rt::reportDateVariable(reportdefs::ReportDateVariable, today_),
                rt::reportVariable(reportdefs::GrandTotalVariable, grandTotal_),
                rt::reportVariable("Huge", huge_)};
    }

    static void putVendor(const Vendor& v) {
        ASSERT_TRUE(data::VEN_VENDORID.set(v.id));
        ASSERT_TRUE(data::VEN_NAME.set(v.name));
        ASSERT_TRUE(data::VEN_FAX.set(v.fax));
        ASSERT_TRUE(data::VEN_EMAIL.set(v.email));
        // The city is the same for each vendor, so the vendor list test can count entries by
        // counting this word.
        ASSERT_TRUE(data::VEN_CITY.set("Leeds"));
    }

    // Opens the report and sends it to a PDF file; `bands` prints, as its procedure would.
    PdfDocument print(const char* name, const std::function<void(rt::Report&)>& bands,
                      int paper = 0) {
        const rt::ReportDef* def = reportdefs::findReport(name);
        EXPECT_TRUE(def);
        if (!def)
            return {};
        return print(*def, bands, paper);
    }
    PdfDocument print(const rt::ReportDef& def, const std::function<void(rt::Report&)>& bands,
                      int paper = 0) {
        rt::Report report;
        EXPECT_TRUE(report.open(def, variables(), reports::fieldVariable)) << report.lastError();
        report.setPrinterSetup(setup_);
        report.setPaper(paper);
        const QString file = dir_.filePath(QString::fromStdString(def.name) + ".pdf");
        report.setPdfFile(file.toStdString());
        bands(report);
        EXPECT_TRUE(report.close()) << report.lastError();
        return readPdf(file);
    }

    // The equipment in the order of `breakField`'s key, each with its vendor looked up, then the
    // grand total.
    void printEquipment(rt::Report& report, const data::TextField& breakField) {
        std::vector<Equipment> items = Items;
        auto keyOf = [&](const Equipment& e) {
            return std::string(breakField.name() == "KIT:VENDORID"  ? e.vendor
                               : breakField.name() == "KIT:CATALOG" ? e.category
                                                                    : e.make);
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](const auto& a, const auto& b) { return keyOf(a) < keyOf(b); });
        grandTotal_ = {};
        for (const Equipment& e : items) {
            data::KitEqu.clear();
            ASSERT_TRUE(data::KIT_VENDORID.set(e.vendor));
            ASSERT_TRUE(data::KIT_CATALOG.set(e.category));
            ASSERT_TRUE(data::KIT_MAKE.set(e.make));
            ASSERT_TRUE(data::KIT_MODEL.set(e.model));
            ASSERT_TRUE(data::KIT_SERIAL.set(e.serial));
            ASSERT_TRUE(data::KIT_DESCRIPTION.set("Description of " + std::string(e.model)));
            ASSERT_TRUE(data::KIT_DATEOFPURCHASE.set(*rt::dayNumber({2020, 5, 17})));
            ASSERT_TRUE(data::KIT_COSTPER.set(*rt::Decimal::parse(e.total)));
            ASSERT_TRUE(data::KIT_NUMBEROFITEMS.set("1"));
            ASSERT_TRUE(data::KIT_TOTAL.set(*rt::Decimal::parse(e.total)));
            ASSERT_TRUE(data::KIT_PAYMENTMETHOD.set("Visa"));
            ASSERT_TRUE(data::KIT_NOTES.set(e.notes));
            data::KitVen.clear();
            for (const Vendor& v : Vendors)
                if (std::string(v.id) == e.vendor)
                    putVendor(v);
            ASSERT_TRUE(report.printBand(reportdefs::EquipmentDetailBand)) << report.lastError();
            grandTotal_ = grandTotal_ + data::KIT_TOTAL.get();
        }
        ASSERT_TRUE(report.printBand(reportdefs::EquipmentGrandTotalBand));
    }

    void printVendors(rt::Report& report, int count, int band) {
        for (int i = 1; i <= count; ++i) {
            data::KitVen.clear();
            // Counting from 100 keeps each id at the four characters of the real ones: the first
            // vendor is V101 and the 25th V125.
            const std::string id = "V" + std::to_string(100 + i);
            const std::string name = "Vendor " + std::to_string(i);
            // Only the first vendor is without a fax, which the Rolodex test uses to check a
            // caption with an empty field.
            putVendor({id.c_str(), name.c_str(), i == 1 ? "" : "555-0100", ""});
            ASSERT_TRUE(report.printBand(band)) << report.lastError();
        }
    }

    QTemporaryDir dir_;
    QPrinter setup_;
    rt::DayNumber today_ = 0;
    rt::Decimal grandTotal_;
    rt::Decimal huge_;
};

TEST_F(ReportDefinitions, EveryReportIsFoundByItsNameAndBindsToTheProcedure) {
    const char* names[] = {
        "PRINTVENDOR",     "PRINTCATAGORY", "PRINTMAKE",    "PRINTVENDORFIL", "PRINTCATAGORYFIL",
        "PRINTMAKEFIL",    "PACKVENDOR",    "PACKCATAGORY", "PACKMAKE",       "PACKVENDORFIL",
        "PACKCATAGORYFIL", "PACKMAKEFIL",   "VND_LIST_RPT", "VND_ROLO_RPT",   "PRINTONEROLO",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const rt::ReportDef* def = reportdefs::findReport(name);
        ASSERT_TRUE(def);
        EXPECT_EQ(def->name, name);
        EXPECT_EQ(def->title, ""); // so every report prints on the printer's own paper
        rt::Report report;
        EXPECT_TRUE(report.open(*def, variables(), reports::fieldVariable)) << report.lastError();
    }
    EXPECT_FALSE(reportdefs::findReport("PRINTNOTHING"));
}

// What sets the twelve equipment reports apart, as printed.
struct EquipmentCase {
    const char* name;
    // Decides the order in which the items are printed, and so where the groups break.
    data::TextField breakField;
    const char* title;
    std::vector<std::pair<const char*, int>> headings; // text and x in the page header
    // The top of the report area in thousandths of an inch from the top of the page; its left edge
    // is 1042 in all twelve reports.
    int areaY;
    int groupX;            // of the group header's text in the band
    const char* groupText; // the first group's header
    const char* totalLabel;
    // Measured from the area's left edge, as is the label of the grand total below.
    int totalLabelX;
    int grandLabelX;
    int amountEnd; // where the footer's sums end, from the area's left edge
    // The number of different keys in `Items`, and so the number of footers expected.
    std::size_t groups;
};

// `groupText` follows from the sort: V001 is the lowest vendor id and prints as "Camera World",
// "Camera" is the first category and "Gitzo" the first make. The sums end at 4948 + 625 = 5573 in
// the equipment lists and at 5156 + 625 = 5781 in the packing lists.
const EquipmentCase EquipmentCases[] = {
    {"PRINTVENDOR",
     data::KIT_VENDORID,
     "Equipment List",
     {{"Make/Model", 365}, {"Category/Date", 1771}, {"Serial Number/Description", 3229}},
     1938,
     104,
     "Camera World",
     "Vendor Total:",
     4115,
     4115,
     4948 + 625,
     3},
    {"PRINTCATAGORY",
     data::KIT_CATALOG,
     "Equipment List",
     {{"Make/Model", 365}, {"Vendor/Date", 1771}, {"Serial Number/Description", 3229}},
     1927,
     313,
     "Camera",
     "Category Total:",
     4063,
     4115,
     4948 + 625,
     3},
    {"PRINTMAKE",
     data::KIT_MAKE,
     "Equipment List",
     {{"Category/Model", 365}, {"Vendor/Date", 1771}, {"Serial Number/Description", 3229}},
     1927,
     313,
     "Gitzo",
     "Make Total:",
     4219,
     4115,
     4948 + 625,
     4},
    {"PACKVENDOR",
     data::KIT_VENDORID,
     "Packing List",
     {{"Make/Model", 365},
      {"Category", 1771},
      {"Serial Number/Description", 2865},
      {"Amount", 5260}},
     1938,
     104,
     "Camera World",
     "Vendor Total:",
     4375,
     4271,
     5156 + 625,
     3},
    {"PACKCATAGORY",
     data::KIT_CATALOG,
     "Packing List",
     {{"Make/Model", 365}, {"Vendor", 1771}, {"Serial Number/Description", 2865}, {"Amount", 5260}},
     1938,
     313,
     "Camera",
     "Category Total:",
     4271,
     4271,
     5156 + 625,
     3},
    {"PACKMAKE",
     data::KIT_MAKE,
     "Packing List",
     {{"Category/Model", 365},
      {"Vendor", 1771},
      {"Serial Number/Description", 2865},
      {"Amount", 5260}},
     1938,
     313,
     "Gitzo",
     "Make Total:",
     4375,
     4271,
     5156 + 625,
     4},
};

// The last word of the line that `label` stands on.
const support::PdfWord* lastOnLine(const PdfPage& page, const QRectF& label) {
    for (const auto& line : page.lines)
        for (const auto& word : line)
            if (word.box.intersects(label))
                return &line.back();
    return nullptr;
}

// Gives no value both when the label is not on a line and when the line ends in something other
// than a number, so either case fails a comparison with an amount.
std::optional<rt::Decimal> numberAfter(const PdfPage& page, const QRectF& label) {
    const auto* word = lastOnLine(page, label);
    return word ? rt::Decimal::parse(word->text.toStdString()) : std::nullopt;
}

TEST_F(ReportDefinitions, EquipmentReportsPrintTheirLayouts) {
    for (const EquipmentCase& c : EquipmentCases) {
        // The FIL reports share the layout of their report.
        for (const std::string& name : {std::string(c.name), std::string(c.name) + "FIL"}) {
            SCOPED_TRACE(name);
            const PdfDocument pdf =
                print(name.c_str(), [&](rt::Report& r) { printEquipment(r, c.breakField); });
            ASSERT_GE(pdf.pages.size(), 1u);
            const PdfPage& page = pdf.pages[0];
            // Takes page positions in thousandths of an inch, which callers write as the band's
            // origin plus the offset in the band: 1021 + 156 = 1177, or about 84.7 points. A text
            // that is not found leaves only this lambda, and the other checks still run.
            auto at = [&](const QString& text, int x, int y) {
                SCOPED_TRACE(text.toStdString());
                const auto box = page.find(text);
                ASSERT_TRUE(box) << page.text().toStdString();
                EXPECT_NEAR(box->left(), points(x), Tolerance);
                EXPECT_NEAR(box->top(), points(y), Tolerance);
            };
            // Page header at 1021, 469.
            at("Brindle Studio", 1021 + 156, 469 + 52);
            at("Ann Owner", 1021 + 156, 469 + 208);
            at("Springfield", 1021 + 156, 469 + 677);
            at(c.title, 1021 + 4531, 469 + 52);
            EXPECT_NEAR(page.find(c.title)->height(), 14 * 1.107, Tolerance);
            at("December 22, 2026", 1021 + 4531, 469 + 260);
            at("Page:", 1021 + 4531, 469 + 417);
            for (const auto& [heading, x] : c.headings)
                at(heading, 1021 + x, 469 + 1250);
            // The first group's header heads the report area.
            at(c.groupText, 1042 + c.groupX, c.areaY + 52);

            // One footer a group, each sum right-aligned; the grand total is their sum.
            rt::Decimal sumOfFooters;
            std::size_t footers = 0;
            // Footers can fall on any page, so all pages are searched, and each must also carry
            // its own number in the page header.
            for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
                EXPECT_EQ(pdf.pages[p].lineAt(points(469 + 417)), QString("Page: %1").arg(p + 1));
                for (const QRectF& label : pdf.pages[p].all(c.totalLabel)) {
                    ++footers;
                    EXPECT_NEAR(label.left(), points(1042 + c.totalLabelX), Tolerance);
                    const auto* sum = lastOnLine(pdf.pages[p], label);
                    ASSERT_TRUE(sum && rt::Decimal::parse(sum->text.toStdString()));
                    EXPECT_NEAR(sum->box.right(), points(1042 + c.amountEnd), Tolerance);
                    // Adds the sums as printed, not the input values, so the total checked below
                    // comes from the paper alone.
                    sumOfFooters = sumOfFooters + *rt::Decimal::parse(sum->text.toStdString());
                }
            }
            // A group split in two or a break that was missed would change this count even if the
            // amounts still added up.
            EXPECT_EQ(footers, c.groups);
            const PdfPage& last = pdf.pages.back();
            const auto grand = last.find("Grand Total:");
            ASSERT_TRUE(grand);
            EXPECT_NEAR(grand->left(), points(1042 + c.grandLabelX), Tolerance);
            // The printed grand total must agree with the printed footers, and the next line ties
            // both to the input: 850.00 + 199.99 + 1200.50 + 0.01 + 2100.00.
            EXPECT_EQ(numberAfter(last, *grand), sumOfFooters);
            EXPECT_EQ(sumOfFooters, *rt::Decimal::parse("4350.50"));
            // The long vendor name is cut to its field where the vendor is a column: nothing of
            // it reaches past the field, before the next column.
            if (name.find("VENDOR") == std::string::npos) {
                // The first letter of the title tells "Equipment List" from "Packing List", whose
                // vendor columns differ.
                const bool list = c.title[0] == 'E';
                // For the equipment lists the field ends at 1042 + 1719 + 1406 = 4167 and the next
                // column starts at 4271; for the packing lists these are 3803 and 3907. A word
                // running into the gap between them is an overflow.
                const int fieldEnd = 1042 + (list ? 1719 + 1406 : 1771 + 990);
                const int nextColumn = 1042 + (list ? 3229 : 2865);
                int vendorWords = 0;
                // Words are matched by their beginnings because the cut can fall inside a word, as
                // in "Inter" for "International".
                for (const auto& p : pdf.pages)
                    for (const auto& line : p.lines)
                        for (const auto& word : line)
                            if (word.box.left() > points(fieldEnd - 1406) &&
                                word.box.left() < points(nextColumn) &&
                                (word.text.startsWith("Photo") || word.text.startsWith("Supp") ||
                                 word.text.startsWith("Inter"))) {
                                ++vendorWords;
                                EXPECT_LE(word.box.right(), points(fieldEnd));
                            }
                // Two items belong to the vendor with the long name. Without this check the loop
                // would pass if its name were not printed at all.
                EXPECT_GE(vendorWords, 2);
            }
        }
    }
}

TEST_F(ReportDefinitions, AnEquipmentListEntryShowsItsThreeLinesAndNotes) {
    // Sorted by category, the two cameras come first in the order of `Items`, so the F3 is the
    // first entry and the M6 the second.
    const PdfDocument pdf =
        print("PRINTCATAGORY", [&](rt::Report& r) { printEquipment(r, data::KIT_CATALOG); });
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfPage& page = pdf.pages[0];
    // The first entry: after the group header (292) at the top of the area (1042, 1927).
    const int top = 1927 + 292;
    // `lineAt` gives the words of one line with single spaces between them, whatever the gaps on
    // paper. It shows that the values share a line but not where they stand, so some left edges
    // are checked separately below.
    EXPECT_EQ(page.lineAt(points(top + 156)).toStdString(), "Nikon Camera World 1234567");
    EXPECT_EQ(page.lineAt(points(top + 313)).toStdString(), "F3 May 17, 2020 Description of F3");
    EXPECT_EQ(page.lineAt(points(top + 469)).toStdString(),
              "Cost Each: 850.00 Number Of: 1 Total: 850.00 Payment Method: Visa");
    EXPECT_EQ(page.lineAt(points(top + 677)).toStdString(), "Bought at the fair");
    EXPECT_NEAR(page.find("Bought at the fair")->left(), points(1042 + 313), Tolerance);
    EXPECT_NEAR(page.find("Payment Method:")->left(), points(1042 + 4323), Tolerance);
    EXPECT_NEAR(page.find("Visa")->left(), points(1042 + 5313), Tolerance);
    // The entry is as tall as its notes box: the next begins 1094 lower. Its vendor is cut to
    // the 1.406 inches of its field.
    EXPECT_EQ(page.lineAt(points(top + 1094 + 156)).toStdString(),
              "Leica Photographic Supplies Inter M6-2211")
        << page.text().toStdString();
}

// Ten entries a page under the page header, each page numbered in its footer.
TEST_F(ReportDefinitions, TheVendorListPrintsItsEntriesAndNumbersItsPages) {
    const PdfDocument pdf = print("VND_LIST_RPT", [&](rt::Report& r) {
        printVendors(r, 25, reportdefs::VendorListDetailBand);
    });
    // At ten entries a page, 25 vendors fill two pages and leave five for the third.
    ASSERT_EQ(pdf.pages.size(), 3u);
    for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
        const PdfPage& page = pdf.pages[p];
        SCOPED_TRACE(p);
        const auto title = page.find("Vendor List");
        ASSERT_TRUE(title);
        EXPECT_NEAR(title->left(), points(500 + 2865), Tolerance);
        EXPECT_NEAR(title->top(), points(490 + 104), Tolerance);
        EXPECT_NEAR(title->height(), 18 * 1.107, Tolerance);
        EXPECT_EQ(page.lineAt(points(490 + 573)), "ID# Acct/Contact/Phone/Fax/Email Address");
        const auto number = page.find("Page:");
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->left(), points(500 + 3438), Tolerance);
        EXPECT_NEAR(number->top(), points(10250 + 52), Tolerance);
        // The number is read from the footer line of each page, so it must count on from 1 and not
        // repeat the first page's.
        EXPECT_EQ(page.lineAt(points(10250 + 52)), QString("Page: %1").arg(p + 1));
    }
    // The first entry at the top of the area (500, 1281).
    const PdfPage& first = pdf.pages[0];
    const auto id = first.find("V101");
    ASSERT_TRUE(id);
    EXPECT_NEAR(id->left(), points(500 + 469), Tolerance);
    EXPECT_NEAR(id->top(), points(1281 + 104), Tolerance);
    const auto name = first.find("Vendor 1");
    ASSERT_TRUE(name);
    EXPECT_NEAR(name->left(), points(500 + 3542), Tolerance);
    EXPECT_NEAR(name->top(), points(1281 + 52), Tolerance);
    // Each entry prints the city once, so ten on the first page and five on the last confirm how
    // the entries are shared out.
    EXPECT_EQ(first.all("Leeds").size(), 10u);
    EXPECT_EQ(pdf.pages[2].all("Leeds").size(), 5u);
    EXPECT_TRUE(pdf.pages[2].find("V125"));
}

// Cards two to a row, as many rows as the report area holds on the paper, never a page number;
// the captions stand even when their fields are empty.
TEST_F(ReportDefinitions, RolodexCardsStandTwoToARow) {
    struct Case {
        const char* name;
        int paper;
        int vendors;
        // The entries add up to `vendors`, and their number is the number of pages expected.
        std::vector<int> cardsOnPage;
    };
    // A row is 2167 high and the first starts at 1170. Four rows end at 9838, within Letter's
    // 11000, while a fifth would end at 12005, which only Legal's 14000 can hold. With two cards
    // to a row that makes 8 or 10 a page, leaving 3 or 1 of the 11 vendors for the second page.
    const Case cases[] = {
        {"VND_ROLO_RPT", 0, 11, {8, 3}},               // Letter: four rows from 1.17 inches
        {"VND_ROLO_RPT", rt::PaperLegal, 11, {10, 1}}, // Legal: the area's five rows
        {"PRINTONEROLO", 0, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.paper));
        const PdfDocument pdf = print(
            c.name, [&](rt::Report& r) { printVendors(r, c.vendors, reportdefs::RolodexCardBand); },
            c.paper);
        ASSERT_EQ(pdf.pages.size(), c.cardsOnPage.size());
        // Runs on across the pages while `i` restarts on each, so a card lost or repeated at a
        // page turn shows as a wrong id.
        int card = 0;
        for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
            const PdfPage& page = pdf.pages[p];
            EXPECT_EQ(page.all("Fax:").size(), std::size_t(c.cardsOnPage[p]));
            EXPECT_EQ(page.all("Email:").size(), std::size_t(c.cardsOnPage[p]));
            EXPECT_FALSE(page.text().contains("Page"));
            for (int i = 0; i < c.cardsOnPage[p]; ++i, ++card) {
                const QString id = QString("V%1").arg(101 + card);
                SCOPED_TRACE(id.toStdString());
                const auto box = page.find(id);
                ASSERT_TRUE(box);
                // Cards fill a row from left to right before the next row starts. The card with
                // `i` = 3 is in the second column of the second row: its id stands at 250 + 4000 +
                // 156 = 4406 across and 1170 + 2167 + 52 = 3389 down.
                EXPECT_NEAR(box->left(), points(250 + (i % 2) * 4000 + 156), Tolerance);
                EXPECT_NEAR(box->top(), points(1170 + (i / 2) * 2167 + 52), Tolerance);
                EXPECT_NEAR(page.find(QString("Vendor %1").arg(card + 1))->left(),
                            points(250 + (i % 2) * 4000 + 573), Tolerance);
            }
        }
        // The first vendor has no fax: its caption still prints, alone on its line of the card.
        const auto fax = pdf.pages[0].find("Fax:");
        ASSERT_TRUE(fax);
        EXPECT_NEAR(fax->left(), points(250 + 573), Tolerance);
        EXPECT_NEAR(fax->top(), points(1170 + 1510), Tolerance);
        // Both cards of the first row share this line. With the first fax empty, the two captions
        // follow each other directly, and the second vendor's number comes after them. A page with
        // a single card has just the one caption.
        EXPECT_TRUE(pdf.pages[0].lineAt(fax->top()).startsWith("Fax: Fax:") ||
                    pdf.pages[0].lineAt(fax->top()) == "Fax:");
    }
}

// Every field at its longest in its widest letters, every amount at its largest.
struct Hostile {
    std::string w(int n) const { return std::string(std::size_t(n), 'W'); }
    std::string m(int n) const { return std::string(std::size_t(n), 'M'); }
};

// A note of 400 characters: words only, or twenty lines of twenty characters.
std::string noteOfWords() {
    std::string note;
    for (int i = 0; note.size() < 390; ++i)
        note += "remark" + std::to_string(i) + " ";
    return note + std::string(400 - note.size(), 'x');
}
std::string noteOfLines() {
    std::string note;
    for (int i = 0; i < 20; ++i)
        note += QString("Line %1 of the note").arg(i, 2, 10, QChar('0')).toStdString() + "\n";
    return note;
}

// No two words of a page stand over each other (their boxes, font high, may touch by less than
// a point), and none reaches past `right` (points).
void expectNoOverprint(const PdfDocument& pdf, double right) {
    for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
        std::vector<support::PdfWord> words;
        for (const auto& line : pdf.pages[p].lines)
            words.insert(words.end(), line.begin(), line.end());
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_LE(words[i].box.right(), right)
                << "page " << p + 1 << ": " << words[i].text.toStdString();
            for (std::size_t k = i + 1; k < words.size(); ++k) {
                const QRectF both = words[i].box.intersected(words[k].box);
                EXPECT_FALSE(both.width() > 1 && both.height() > 1)
                    << "page " << p + 1 << ": " << words[i].text.toStdString() << " over "
                    << words[k].text.toStdString();
            }
        }
    }
}

const char* const EquipmentReportNames[] = {
    "PRINTVENDOR",      "PRINTCATAGORY", "PRINTMAKE",       "PRINTVENDORFIL",
    "PRINTCATAGORYFIL", "PRINTMAKEFIL",  "PACKVENDOR",      "PACKCATAGORY",
    "PACKMAKE",         "PACKVENDORFIL", "PACKCATAGORYFIL", "PACKMAKEFIL",
};

// Each field as long as it can be, of the widest letters, and the largest amounts: every text
// stays in its column (cut where the next column begins), nothing overprints, nothing runs past
// the report's right edge.
TEST_F(ReportDefinitions, TextsAtFullLengthOfWideLettersStayInTheirColumns) {
    const Hostile h;
    ASSERT_TRUE(data::PER_YOURCOMPANY.set(h.w(35)));
    ASSERT_TRUE(data::PER_YOURNAME.set(h.m(30)));
    ASSERT_TRUE(data::PER_YOURADDRESS1.set(h.w(35)));
    ASSERT_TRUE(data::PER_CITY.set(h.w(20)));
    ASSERT_TRUE(data::PER_STATE.set(h.w(2)));
    ASSERT_TRUE(data::PER_ZIPCODE.set(h.w(15)));
    ASSERT_TRUE(data::PER_COUNTRY.set(h.m(15)));
    for (const char* name : EquipmentReportNames) {
        SCOPED_TRACE(name);
        const bool list = name[1] == 'R';
        const PdfDocument pdf = print(name, [&](rt::Report& r) {
            for (int i = 0; i < 2; ++i) {
                data::KitEqu.clear();
                ASSERT_TRUE(data::KIT_VENDORID.set(h.w(4)));
                ASSERT_TRUE(data::KIT_CATALOG.set(h.w(15)));
                ASSERT_TRUE(data::KIT_MAKE.set(h.m(20)));
                ASSERT_TRUE(data::KIT_MODEL.set(h.w(20)));
                ASSERT_TRUE(data::KIT_SERIAL.set(h.w(40)));
                ASSERT_TRUE(data::KIT_DESCRIPTION.set(h.m(40)));
                ASSERT_TRUE(data::KIT_DATEOFPURCHASE.set(*rt::dayNumber({2020, 9, 30})));
                ASSERT_TRUE(data::KIT_COSTPER.set(data::KIT_COSTPER.maximum()));
                ASSERT_TRUE(data::KIT_NUMBEROFITEMS.set(h.w(5)));
                ASSERT_TRUE(data::KIT_TOTAL.set(data::KIT_TOTAL.maximum()));
                ASSERT_TRUE(data::KIT_PAYMENTMETHOD.set(h.w(5)));
                ASSERT_TRUE(data::KIT_NOTES.set(noteOfWords()));
                data::KitVen.clear();
                ASSERT_TRUE(data::VEN_NAME.set(h.w(35)));
                ASSERT_TRUE(r.printBand(reportdefs::EquipmentDetailBand)) << r.lastError();
            }
            grandTotal_ = data::KIT_TOTAL.maximum() + data::KIT_TOTAL.maximum();
            ASSERT_TRUE(r.printBand(reportdefs::EquipmentGrandTotalBand));
        });
        ASSERT_FALSE(pdf.pages.empty());
        expectNoOverprint(pdf, points(1042 + 5969));
        const PdfPage& page = pdf.pages[0];
        // The owner's two-letter state prints whole between the city and the zip code.
        bool stateWhole = false;
        for (const auto& line : page.lines)
            for (const auto& word : line)
                stateWhole = stateWhole || word.text == "WW";
        EXPECT_TRUE(stateWhole);
        const QString largest = QString::fromStdString(data::KIT_TOTAL.maximum().toString(2));
        if (list) {
            // The model ends before the date, the description before the page's edge.
            const auto date = page.find("September 30, 2020");
            ASSERT_TRUE(date);
            const auto* model = &page.lines.front().front();
            for (const auto& line : page.lines)
                if (std::abs(line.front().box.top() - date->top()) < 1.5)
                    model = &line.front();
            EXPECT_TRUE(model->text.startsWith("WWWW")) << model->text.toStdString();
            EXPECT_LT(model->box.right(), date->left());
            EXPECT_TRUE(page.find(largest)); // the amount whole
            const auto total = page.find(largest);
            const auto label = page.find("Total:");
            ASSERT_TRUE(total && label);
            EXPECT_LT(label->right(), total->left());
        } else {
            // The description ends before the amount beside it, which shows whole.
            const auto total = page.find(largest);
            ASSERT_TRUE(total);
            const auto* description = lastOnLine(page, *total);
            ASSERT_TRUE(description);
            for (const auto& line : page.lines)
                for (std::size_t i = 0; i + 1 < line.size(); ++i)
                    if (line[i + 1].text == largest)
                        description = &line[i];
            EXPECT_TRUE(description->text.startsWith("MMMM")) << description->text.toStdString();
            EXPECT_LT(description->box.right(), total->left());
            // The serial number below it stays out of the amounts' column too.
            int serials = 0;
            for (const auto& line : page.lines)
                for (const auto& word : line)
                    if (word.text.startsWith("WWWW") && word.box.left() > points(1042 + 2800)) {
                        ++serials;
                        EXPECT_LE(word.box.right(), points(1042 + 5156));
                    }
            EXPECT_EQ(serials, 2);
        }
    }
}

// A 400-character note prints whole in the Equipment List, with its own line breaks, and the
// next entry stands below it.
TEST_F(ReportDefinitions, AnEquipmentListEntryPrintsItsWholeNote) {
    for (const std::string& note : {noteOfWords(), noteOfLines()}) {
        SCOPED_TRACE(note);
        const PdfDocument pdf = print("PRINTCATAGORY", [&](rt::Report& r) {
            data::KitVen.clear();
            for (const char* model : {"First", "Second"}) {
                data::KitEqu.clear();
                ASSERT_TRUE(data::KIT_CATALOG.set("Camera"));
                ASSERT_TRUE(data::KIT_MODEL.set(model));
                ASSERT_TRUE(data::KIT_NOTES.set(note));
                ASSERT_TRUE(r.printBand(reportdefs::EquipmentDetailBand)) << r.lastError();
            }
        });
        ASSERT_EQ(pdf.pages.size(), 1u);
        const PdfPage& page = pdf.pages[0];
        const auto first = page.find("First");
        const auto second = page.find("Second");
        ASSERT_TRUE(first && second);
        QStringList shown, words;
        double lastBottom = 0;
        for (const auto& line : page.lines) {
            const double top = line.front().box.top();
            // The notes stand 677 into the band, the model 313.
            if (top <= first->top() + points(677 - 313) - 1.5 ||
                top >= second->top() - points(313 - 156) - 1.5)
                continue;
            EXPECT_NEAR(line.front().box.left(), points(1042 + 313), Tolerance);
            EXPECT_LE(line.back().box.right(), points(1042 + 313 + 5365));
            QStringList parts;
            for (const auto& w : line)
                parts << w.text;
            shown << parts.join(' ');
            words << parts;
            lastBottom = line.front().box.bottom();
        }
        const QString expected = QString::fromStdString(note);
        EXPECT_EQ(words.join(' '), expected.simplified());
        if (expected.contains('\n')) {
            EXPECT_EQ(shown, expected.trimmed().split('\n'));
        }
        // The second entry's first line (156 into its band) below the first one's last line.
        EXPECT_GT(second->top() - points(313 - 156), lastBottom);
    }
}

// Amounts as large as their fields can grow: one item's largest total, and sums as large as the
// exact decimals hold (over a million items of the largest total the sum stops there). The label
// beside an amount makes room for it, inside its boxes, and nothing overprints.
TEST_F(ReportDefinitions, AmountsOfAnySizeNeverOverprintTheirLabels) {
    rt::Decimal largestSum = data::KIT_TOTAL.maximum();
    for (int i = 0; i < 20; ++i) // 2^20 items of the largest total
        largestSum = largestSum + largestSum;
    struct Case {
        rt::Decimal sum;
    };
    const Case cases[] = {{largestSum}, {rt::Decimal() - largestSum}};
    for (const Case& c : cases)
        for (const char* name : EquipmentReportNames) {
            SCOPED_TRACE(std::string(name) + " " + c.sum.toString(2));
            rt::ReportDef def = *reportdefs::findReport(name);
            for (rt::BandDef& band : def.bands)
                for (rt::ReportControlDef& control : band.controls)
                    if (control.kind == rt::ReportControlKind::RunningSum)
                        control.name = "Huge"; // the sum the group would reach
            huge_ = c.sum;
            grandTotal_ = c.sum;
            const PdfDocument pdf = print(def, [&](rt::Report& r) {
                data::KitEqu.clear();
                ASSERT_TRUE(data::KIT_CATALOG.set("Camera"));
                ASSERT_TRUE(data::KIT_MAKE.set("Nikon"));
                ASSERT_TRUE(data::KIT_VENDORID.set("1"));
                ASSERT_TRUE(data::KIT_NUMBEROFITEMS.set("WWWWW"));
                ASSERT_TRUE(data::KIT_TOTAL.set(rt::Decimal() - data::KIT_TOTAL.maximum()));
                ASSERT_TRUE(r.printBand(reportdefs::EquipmentDetailBand)) << r.lastError();
                ASSERT_TRUE(r.printBand(reportdefs::EquipmentGrandTotalBand));
            });
            ASSERT_EQ(pdf.pages.size(), 1u);
            expectNoOverprint(pdf, points(1042 + 5969));
            const QString shown = QString::fromStdString(c.sum.toString(2));
            const PdfPage& page = pdf.pages[0];
            const QImage image = support::renderPdfPage(
                dir_.filePath(QString::fromStdString(def.name) + ".pdf"), 0, 144);
            ASSERT_FALSE(image.isNull());
            auto dark = [&](double x, double y) {
                return qGray(image.pixel(int(x * 2), int(y * 2))) < 128;
            };
            for (const QString& label :
                 {QString("Grand Total:"),
                  QString(std::string(name).find("VENDOR") != std::string::npos ? "Vendor Total:"
                          : std::string(name).find("CATAGORY") != std::string::npos
                              ? "Category Total:"
                              : "Make Total:")}) {
                SCOPED_TRACE(label.toStdString());
                const auto at = page.find(label + " " + shown);
                ASSERT_TRUE(at) << page.text().toStdString();
                const auto labelBox = page.find(label);
                // The inner box's left edge stands a little left of the label, its right edge
                // right of the amount: both are inside it.
                const double middle = labelBox->center().y();
                bool edgeLeft = false, edgeRight = false;
                for (double x = labelBox->left() - 0.5; x > labelBox->left() - 20; x -= 0.5)
                    edgeLeft = edgeLeft || dark(x, middle);
                for (double x = at->right() + 0.5; x < at->right() + 20; x += 0.5)
                    edgeRight = edgeRight || dark(x, middle);
                EXPECT_TRUE(edgeLeft);
                EXPECT_TRUE(edgeRight);
            }
            // One item's largest total in the detail, whole, clear of what stands before it.
            const QString item =
                QString::fromStdString((rt::Decimal() - data::KIT_TOTAL.maximum()).toString(2));
            EXPECT_TRUE(page.find(item)) << page.text().toStdString();
        }
}

// The vendor list's texts at full length of wide letters stay inside the header's rule, and
// each column before the next; the cards' texts stay inside their card.
TEST_F(ReportDefinitions, VendorTextsAtFullLengthStayInsideTheRuleAndTheCard) {
    const Hostile h;
    auto widest = [&](rt::Report& r, int band, int count) {
        for (int i = 0; i < count; ++i) {
            data::KitVen.clear();
            ASSERT_TRUE(data::VEN_VENDORID.set(h.w(4)));
            ASSERT_TRUE(data::VEN_NAME.set(h.w(35)));
            ASSERT_TRUE(data::VEN_ACCOUNTNO.set(h.m(35)));
            ASSERT_TRUE(data::VEN_CONTACT.set(h.w(35)));
            ASSERT_TRUE(data::VEN_ADDRESS1.set(h.m(35)));
            ASSERT_TRUE(data::VEN_ADDRESS2.set(h.w(35)));
            ASSERT_TRUE(data::VEN_CITY.set(h.w(20)));
            ASSERT_TRUE(data::VEN_STATE.set(h.w(4)));
            ASSERT_TRUE(data::VEN_ZIPCODE.set(h.m(15)));
            ASSERT_TRUE(data::VEN_COUNTRY.set(h.w(20)));
            ASSERT_TRUE(data::VEN_TELEPHONE.set(h.w(15)));
            ASSERT_TRUE(data::VEN_FAX.set(h.m(15)));
            ASSERT_TRUE(data::VEN_EMAIL.set(h.w(20)));
            ASSERT_TRUE(r.printBand(band)) << r.lastError();
        }
    };
    const PdfDocument list = print(
        "VND_LIST_RPT", [&](rt::Report& r) { widest(r, reportdefs::VendorListDetailBand, 3); });
    ASSERT_FALSE(list.pages.empty());
    expectNoOverprint(list, points(500 + 156 + 6250)); // the rule's end
    EXPECT_TRUE(list.pages[0].lineAt(points(1281 + 52)).contains("WWWWWWWWWW"));
    // A state of four wide capitals prints whole between the city and the zip code.
    auto statesWhole = [](const PdfPage& page, std::vector<double> lefts) {
        int whole = 0;
        for (const auto& line : page.lines)
            for (const auto& word : line)
                for (double left : lefts)
                    if (word.text == "WWWW" && std::abs(word.box.left() - left) < 1.5)
                        ++whole;
        return whole;
    };
    EXPECT_EQ(statesWhole(list.pages[0], {points(500 + 4844)}), 3);

    const PdfDocument cards =
        print("VND_ROLO_RPT", [&](rt::Report& r) { widest(r, reportdefs::RolodexCardBand, 2); });
    ASSERT_EQ(cards.pages.size(), 1u);
    expectNoOverprint(cards, points(250 + 2 * 4000));
    EXPECT_EQ(statesWhole(cards.pages[0], {points(250 + 1875), points(250 + 4000 + 1875)}), 2);
    for (const auto& line : cards.pages[0].lines)
        for (const auto& word : line) {
            const bool right = word.box.left() > points(250 + 4000);
            EXPECT_LE(word.box.right(), points(250 + (right ? 8000 : 4000)))
                << word.text.toStdString();
        }
}

} // namespace

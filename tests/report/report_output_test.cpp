// The report output service, read back from what it really printed: PDF files through poppler,
// and the preview's page images.
#include "app/reports/field_variables.h"
#include "core/chains/chain.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/pdf_reader.h"
#include "toolkit/report/page.h"
#include "toolkit/report/paper.h"
#include "toolkit/report/report.h"
#include "toolkit/report/report_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using rt::BandDef;
using rt::BandKind;
using rt::ReportControlDef;
using rt::ReportControlKind;
using support::PdfDocument;
using support::points;
using support::readPdf;

// One point is 1/72 inch, so positions may be off by about 14 thousandths of an inch. The checks
// that a text stays inside its field or box don't use this slack.
constexpr double Tolerance = 1.0; // points

// The width and height of 0 set no field, so the text is not cut. A default font, an empty face
// name or a size of 0 falls back to the report's own: the tests expect 9 points and the serif
// face.
ReportControlDef constant(int x, int y, std::string text, rt::ReportFont font = {}) {
    return {.kind = ReportControlKind::Constant, .place = {x, y, 0, 0}, .text = text, .font = font};
}
// The name is looked up when the report opens, either among the variables handed to open() or as a
// dictionary field such as "KIT:MAKE". With a width of 0 the picture alone sets the field, as the
// 10 characters of "n10.2" do.
ReportControlDef variable(int x, int y, std::string name, std::string picture, int w = 0) {
    return {.kind = ReportControlKind::Variable,
            .place = {x, y, w, 0},
            .name = std::move(name),
            .picture = std::move(picture)};
}

// A list of items in groups: page header (band 0) with the page number, group header (1) on
// "Group", item (2), group footer (3) with the running sum of "Amount", total (4), page footer (5).
rt::ReportDef groupedList(unsigned headerAttrs = rt::BandKeepWithNext, int areaHeight = 3000,
                          int itemHeight = 1000) {
    // Measures are thousandths of an inch. The page bands stand at fixed places on the page, while
    // the others stack downwards from the top of the area. Tests print bands 2 and 4 themselves;
    // the run adds the group and page bands. Several tests count on these heights: in the default
    // area 300 + 1000 + 1000 = 2300 fits, and a third item would need 3300 of 3000.
    return {
        .name = "TESTLIST",
        .area = {1000, 2000, 6000, areaHeight},
        .bands = {
            {.kind = BandKind::PageHeader,
             .place = {1000, 500, 6000, 1000},
             .controls = {constant(0, 0, "Heading"),
                          constant(3000, 0, "Page:"),
                          {.kind = ReportControlKind::PageNumber,
                           .place = {3400, 0, 0, 0},
                           .picture = "n3"}}},
            {.kind = BandKind::GroupHeader,
             .place = {0, 0, 0, 300},
             .attrs = headerAttrs,
             .breakOn = "Group",
             .controls = {variable(0, 0, "Group", "s20")}},
            {.kind = BandKind::Detail,
             .place = {0, 0, 0, itemHeight},
             .controls = {variable(200, 0, "Item", "s20"), variable(3000, 0, "Amount", "n20.2")}},
            {.kind = BandKind::GroupFooter,
             .place = {0, 0, 0, 100},
             .controls = {constant(1000, 0, "Sum"),
                          {.kind = ReportControlKind::RunningSum,
                           .place = {3000, 0, 0, 0},
                           .name = "Amount",
                           .picture = "n20.2"}}},
            {.kind = BandKind::Detail,
             .place = {0, 0, 0, 200},
             .controls = {constant(1000, 0, "Total"), variable(3000, 0, "Total", "n20.2")}},
            {.kind = BandKind::PageFooter,
             .place = {1000, 9500, 6000, 200},
             .controls = {constant(0, 0, "Foot")}},
        }};
}

// Amounts are kept as decimal text and parsed into rt::Decimal, so no binary floating point value
// comes between the test's figures and the printed sums.
struct Item {
    const char* group;
    const char* item;
    const char* amount;
};

class ReportOutput : public ::testing::Test {
protected:
    // Letter in portrait is the paper that page sizes of 612 x 792 points and preview images of
    // 816 x 1056 pixels rest on. print() also expects this setup to lead to the PdfFile
    // destination.
    void SetUp() override {
        setup_.setOutputFormat(QPrinter::PdfFormat);
        setup_.setPageSize(QPageSize(QPageSize::Letter));
        setup_.setPageOrientation(QPageLayout::Portrait);
    }

    // The folder belongs to the fixture, and googletest builds a new fixture for each test, so
    // equal file names in different tests don't meet.
    std::string path(const QString& name) const { return dir_.filePath(name).toStdString(); }

    // These names are the ones groupedList() uses in its controls and in the group's breakOn.
    // Renaming one here makes open() refuse the definition.
    std::vector<rt::ReportVariable> variables() {
        return {rt::reportVariable("Group", group_), rt::reportVariable("Item", item_),
                rt::reportVariable("Amount", amount_), rt::reportVariable("Total", total_)};
    }

    // The items as details of band 2, then the total band 4 with their sum.
    void printItems(rt::Report& report, const std::vector<Item>& items) {
        total_ = {};
        for (const Item& i : items) {
            group_ = i.group;
            item_ = i.item;
            amount_ = *rt::Decimal::parse(i.amount);
            total_ += amount_;
            ASSERT_TRUE(report.printBand(2)) << report.lastError();
        }
        ASSERT_TRUE(report.printBand(4)) << report.lastError();
    }

    // One run in print mode to a PDF file, read back.
    PdfDocument print(const rt::ReportDef& def, const std::function<void(rt::Report&)>& bands,
                      int paper = 0, const QString& file = "out.pdf") {
        rt::Report report;
        EXPECT_TRUE(report.open(def, variables(), reports::fieldVariable)) << report.lastError();
        report.setPrinterSetup(setup_);
        report.setPaper(paper);
        EXPECT_EQ(report.destination(), rt::ReportDestination::PdfFile);
        report.setPdfFile(path(file));
        bands(report);
        EXPECT_TRUE(report.close()) << report.lastError();
        return readPdf(QString::fromStdString(path(file)));
    }

    QTemporaryDir dir_;
    QPrinter setup_;
    std::string group_, item_;
    rt::Decimal amount_;
    rt::DecimalSum total_; // as the report procedure adds its grand total
};

// QFontInfo tells which installed face Qt really picked for the requested name. The heights and
// widths expected below hold for these Liberation faces, so if this test fails, failures in the
// layout tests may have the same cause.
TEST(ReportFonts, TheirNamesResolveToMetricCompatibleFaces) {
    EXPECT_EQ(QFontInfo(QFont("Times New Roman")).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
}

TEST_F(ReportOutput, TextsStandWhereTheDefinitionPutsThem) {
    const rt::ReportDef def{
        .name = "PLACES",
        .area = {1000, 2000, 6000, 8000},
        .bands = {{.kind = BandKind::PageHeader,
                   .place = {500, 400, 7000, 1000},
                   .controls = {constant(100, 52, "Header Text", {"", 14, true}),
                                constant(100, 400, "Sans Text", {"Arial", 0, false})}},
                  {.kind = BandKind::Detail,
                   .place = {0, 0, 0, 500},
                   .controls = {constant(313, 156, "Detail Text"),
                                variable(3000, 156, "Amount", "n10.2")}}}};
    // 123450 units with 2 decimals are 1234.50, the text looked for below.
    amount_ = rt::Decimal::fromUnits(123450, 2);
    // Only the detail is printed by hand; the page header comes with the page. The second call
    // gives a copy whose distance from the first shows the band's height.
    const PdfDocument pdf = print(def, [](rt::Report& r) {
        ASSERT_TRUE(r.printBand(1));
        ASSERT_TRUE(r.printBand(1));
    });
    ASSERT_TRUE(pdf.loaded);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const auto& page = pdf.pages[0];

    struct Expect {
        const char* text;
        int x, y;      // thousandths of an inch on the page
        double height; // of the text's box in points: its size
    };
    // Header controls count from the band's place on the page: 500 + 100 = 600 and 400 + 52 = 452.
    // Detail controls count from the area: 1000 + 313 = 1313 and 2000 + 156 = 2156. The font size
    // of 0 in "Sans Text" is expected to come out as 9 points.
    for (const Expect& e : std::initializer_list<Expect>{{"Header Text", 600, 452, 14 * 1.107},
                                                         {"Sans Text", 600, 800, 9 * 1.149},
                                                         {"Detail Text", 1313, 2156, 9 * 1.107}}) {
        SCOPED_TRACE(e.text);
        const auto box = page.find(e.text);
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->left(), points(e.x), Tolerance);
        EXPECT_NEAR(box->top(), points(e.y), Tolerance);
        EXPECT_NEAR(box->height(), e.height, Tolerance);
    }
    // The second detail stands one band lower; numbers end at the right of their picture's field.
    const auto details = page.all("Detail Text");
    ASSERT_EQ(details.size(), 2u);
    EXPECT_NEAR(details[1].top() - details[0].top(), points(500), Tolerance);
    const auto amount = page.find("1234.50");
    ASSERT_TRUE(amount);
    // The field starts at 1000 + 3000 = 4000, which is 288 points. "n10.2" is 10 characters wide
    // at 4.5 points each, half of the 9 point size, so the number ends at 288 + 45 = 333 points.
    EXPECT_NEAR(amount->right(), points(1000 + 3000) + 10 * 4.5, Tolerance);
    // The bold serif comes from the header text whose face name is empty, so this also checks the
    // default face. The names are searched for as parts because a PDF may put a subset prefix
    // before a font's name.
    EXPECT_TRUE(pdf.fonts.join(",").contains("LiberationSerif-Bold"));
    EXPECT_TRUE(pdf.fonts.join(",").contains("LiberationSans"));
    EXPECT_EQ(page.size, QSizeF(612, 792));
}

// The group's texts in page order: header, its items, the footer's sum; then the total.
TEST_F(ReportOutput, GroupsBreakOnTheirVariableWithHeadersFootersAndSums) {
    // The sums to expect are 250.10 + 1000.05 = 1250.15, then 99.99, then 0.01 + 0.02 + 0.03 =
    // 0.06, and 1350.20 in all. The group header shows the spelling of its first item, "Lens".
    const std::vector<Item> items = {
        {"Lens", "Nikkor 50", "250.10"}, {"lens", "Zeiss 85", "1000.05"}, // one group: case folds
        {"Tripod", "Gitzo", "99.99"},    {"Camera", "F3", "0.01"},
        {"Camera", "FM2", "0.02"},       {"Camera", "F100", "0.03"},
    };
    // An area of 20000 is higher than the paper and rules out page breaks. What is printed still
    // fits: 6 items of 1000, 3 groups with 400 for header and footer, and 200 for the total make
    // 7400, which ends at 9400, above the page footer at 9500.
    const PdfDocument pdf =
        print(groupedList(rt::BandAttrNone, 20000), [&](rt::Report& r) { printItems(r, items); });
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_EQ(pdf.pages[0].text().toStdString(), "Heading Page: 1\n"
                                                 "Lens\nNikkor 50 250.10\nZeiss 85 1000.05\n"
                                                 "Sum 1250.15\n"
                                                 "Tripod\nGitzo 99.99\nSum 99.99\n"
                                                 "Camera\nF3 0.01\nFM2 0.02\nF100 0.03\n"
                                                 "Sum 0.06\n"
                                                 "Total 1350.20\nFoot");
}

TEST_F(ReportOutput, RunningSumsAreExactAtAnySize) {
    // Amounts at the top of a 13-digit field: past 2^53 hundredths binary floating point loses
    // the cents, an exact sum keeps them.
    std::vector<Item> items(2000, Item{"Large", "l", "99999999999.99"});
    // 2000 times 99999999999.99 is 199999999999980.00, and this cent makes it end in .01. Counted
    // in hundredths that is about 2 * 10^16, while 2^53 is about 9 * 10^15, so a double could not
    // hold the last cent.
    items.push_back({"Large", "l", "0.01"});
    // 0.10 + 0.20 is the usual case where binary fractions miss 0.30. The new group also shows
    // that the sum starts from zero after the large one.
    items.push_back({"Small", "s", "0.10"});
    items.push_back({"Small", "s", "0.20"});
    const PdfDocument pdf = print(groupedList(rt::BandAttrNone, 8000, 100),
                                  [&](rt::Report& r) { printItems(r, items); });
    ASSERT_TRUE(pdf.loaded);
    // Both sums and the total must stand on the last page for these checks. Rows of 100 in an area
    // of 8000 give 77 items under the header on page 1 and 80 on each of the next 24 pages, 1997
    // in all. The last 4 of the 2001 large items and everything after them share page 26.
    const auto& end = pdf.pages.back();
    EXPECT_TRUE(end.find("Sum 199999999999980.01")) << end.text().toStdString();
    EXPECT_TRUE(end.find("Sum 0.30"));
    EXPECT_TRUE(end.find("Total 199999999999980.31"));
}

// A group's sum and the total at the edges of what a million of the largest 13-digit totals add up
// to (ten details of 100,000 of them each stand for the million), past the int64 limit of one
// Decimal's units, and beyond what a sum holds at all: they print exactly, or say they cannot.
TEST_F(ReportOutput, SumsPastOneDecimalPrintExactlyOrSayTheyCannot) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, int>> amounts; // amount, how many details
        const char* sum;
    } cases[] = {
        {"the largest total a million times",
         {{"9999999999999000.00", 10}},
         "99999999999990000.00"},
        {"its negative", {{"-9999999999999000.00", 10}}, "-99999999999990000.00"},
        {"mixed signs", {{"9999999999999000.00", 10}, {"-0.01", 1}}, "99999999999989999.99"},
        {"mixed signs, below zero",
         {{"9999999999999000.00", 9}, {"-9999999999999000.00", 10}, {"0.01", 1}},
         "-9999999999998999.99"},
        {"every cent", {{"9999999999999999.99", 10}}, "99999999999999999.90"},
        {"a cent past the int64 limit", {{"9223372036854775.81", 10}}, "92233720368547758.10"},
        {"at the edge of a sum",
         {{"999999999999999999", 170}, {"0.000000000000000001", 1}},
         "169999999999999999830.00"},
        {"past it",
         {{"999999999999999999", 171}, {"0.000000000000000001", 1}},
         "####################"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Item> items;
        for (const auto& [amount, count] : c.amounts)
            items.insert(items.end(), std::size_t(count), Item{"Group", "i", amount});
        const PdfDocument pdf = print(groupedList(rt::BandAttrNone, 8000, 100),
                                      [&](rt::Report& r) { printItems(r, items); });
        ASSERT_TRUE(pdf.loaded);
        const QString end = pdf.pages.back().text();
        EXPECT_TRUE(end.contains(QString("\nSum ") + c.sum + "\n")) << end.toStdString();
        EXPECT_TRUE(end.contains(QString("\nTotal ") + c.sum + "\n")) << end.toStdString();
    }
}

// Pages break when the next band does not fit; header and footer on every page; page numbers
// from 1 in every run.
TEST_F(ReportOutput, PagesBreakWhenTheNextBandDoesNotFit) {
    // Area 3000 high: a header of 300 and two items of 1000 fit, the third item does not; three
    // items fill the next page, and the footer goes to a third.
    const std::vector<Item> items(5, Item{"One", "Item", "1.00"});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const PdfDocument pdf = print(groupedList(), [&](rt::Report& r) { printItems(r, items); });
        ASSERT_EQ(pdf.pages.size(), 3u);
        // Page 1 takes 300 + 2 * 1000 = 2300. Page 2 is filled exactly by 3 * 1000 = 3000, which
        // still counts as fitting, so the group footer of 100 finds no room there and page 3 has
        // no item.
        const int itemsOnPage[] = {2, 3, 0};
        for (std::size_t p = 0; p < 3; ++p) {
            const auto& page = pdf.pages[p];
            EXPECT_EQ(page.lineAt(points(500)), QString("Heading Page: %1").arg(p + 1));
            EXPECT_EQ(page.all("Item").size(), std::size_t(itemsOnPage[p]));
            EXPECT_TRUE(page.find("Foot"));
            for (const QRectF& item : page.all("Item"))
                EXPECT_LE(item.bottom(), points(2000 + 3000));
        }
        // The second page starts with an item at the top of the area: the group goes on.
        EXPECT_NEAR(pdf.pages[1].find("Item")->top(), points(2000), Tolerance);
        // A group that runs on over a page break does not repeat its header.
        EXPECT_FALSE(pdf.pages[1].find("One"));
        // The footer is the first band in the area of page 3, and its sum still includes the items
        // of the two pages before: a page break must not reset it.
        EXPECT_NEAR(pdf.pages[2].find("Sum")->top(), points(2000), Tolerance);
        EXPECT_TRUE(pdf.pages[2].find("Sum 5.00"));
        EXPECT_TRUE(pdf.pages[2].find("Total 5.00"));
    }
}

// Pages are drawn into the file on a thread of their own while the run goes on: a long run's
// pages arrive whole and in their order, and a run given up before its close leaves no file.
TEST_F(ReportOutput, PagesReachTheFileInTheirOrderOrNotAtAll) {
    const std::vector<Item> items(120, Item{"One", "Item", "1.00"});
    const PdfDocument pdf = print(groupedList(), [&](rt::Report& r) { printItems(r, items); });
    ASSERT_GE(pdf.pages.size(), 40u);
    for (std::size_t p = 0; p < pdf.pages.size(); ++p)
        ASSERT_EQ(pdf.pages[p].lineAt(points(500)), QString("Heading Page: %1").arg(p + 1));
    EXPECT_TRUE(pdf.pages.back().find("Total 120.00"));

    const std::string file = path("given up.pdf");
    {
        rt::Report report;
        ASSERT_TRUE(report.open(groupedList(), variables(), reports::fieldVariable));
        report.setPrinterSetup(setup_);
        report.setPdfFile(file);
        printItems(report, items);
        EXPECT_GT(report.pageNumber(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
}

// What a killed run leaves in the temporary folder goes at the next start; a folder of a process
// that still runs, of another user, of another name, or a link, stays.
TEST(ReportFolders, TheFoldersOfRunsWhoseProcessIsGoneAreRemoved) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);

    const QDir tmp(temporary.path());
    const auto makeFolder = [&](const QString& name) {
        EXPECT_TRUE(tmp.mkpath(name + "/inner"));
        QFile page(tmp.filePath(name + "/page00001.png"));
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("image");
    };
    const QString killed = QStringLiteral("brindle-report-%1-aB3dE9").arg(gone);
    const QString running = QStringLiteral("brindle-report-%1-xY7zQ2").arg(::getpid());
    const QString unnamed = QStringLiteral("brindle-report-aB3dE9");
    const QString linked = QStringLiteral("brindle-report-%1-link").arg(gone);
    for (const QString& name : {killed, running, unnamed, QStringLiteral("elsewhere")})
        makeFolder(name);
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere"), tmp.filePath(linked)));
    QString othersKilled;
    if (::geteuid() == 0) {
        othersKilled = QStringLiteral("brindle-report-%1-0th3r5").arg(gone);
        makeFolder(othersKilled);
        ASSERT_EQ(::chown(QFile::encodeName(tmp.filePath(othersKilled)).constData(), 65534, 65534),
                  0);
    }

    EXPECT_EQ(rt::removeAbandonedReportFolders(), 1);
    EXPECT_FALSE(tmp.exists(killed));
    for (const QString& kept :
         {running, unnamed, linked, QStringLiteral("elsewhere/page00001.png"), othersKilled})
        EXPECT_TRUE(kept.isEmpty() || QFileInfo::exists(tmp.filePath(kept))) << kept.toStdString();
    qputenv("TMPDIR", savedTmp);
}

// While the pages are written the PDF file is a part file of its own beside the named one: a run
// that ends badly (given up, or the process killed) never leaves a cut file under the user's
// name, and a file that had the name stays whole until the new one replaces it.
TEST_F(ReportOutput, APdfFileTakesItsNameOnlyWhenItIsWhole) {
    const std::vector<Item> items(120, Item{"One", "Item", "1.00"});
    const auto parts = [this] {
        return QDir(dir_.path()).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    };
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "given up");
        const QString file = QString::fromStdString(path("whole.pdf"));
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old file");
        }
        {
            rt::Report report;
            ASSERT_TRUE(report.open(groupedList(), variables(), reports::fieldVariable));
            report.setPrinterSetup(setup_);
            report.setPdfFile(file.toStdString());
            printItems(report, items);
            ASSERT_GT(report.pageNumber(), 10);
            ASSERT_EQ(parts().size(), 1) << "the pages go to a part file";
            EXPECT_TRUE(parts()[0].startsWith(QStringLiteral(".whole.pdf.")));
            QFile named(file);
            ASSERT_TRUE(named.open(QIODevice::ReadOnly));
            EXPECT_EQ(named.readAll(), "the old file") << "untouched while the new one is written";
            if (closed) {
                EXPECT_TRUE(report.close()) << report.lastError();
                EXPECT_EQ(report.sentTo(), file.toStdString()) << "the user's name, not the part's";
            }
        }
        EXPECT_TRUE(parts().isEmpty());
        if (closed) {
            const PdfDocument pdf = readPdf(file);
            ASSERT_GE(pdf.pages.size(), 40u);
            EXPECT_TRUE(pdf.pages.back().find("Total 120.00"));
        } else {
            QFile named(file);
            ASSERT_TRUE(named.open(QIODevice::ReadOnly));
            EXPECT_EQ(named.readAll(), "the old file");
        }
    }
}

// The part file a killed run left beside its PDF goes when the next PDF is written into that
// folder, or when the program starts (it sweeps the folders PDF files are suggested in); a part of
// a process that still runs, and files of other names, stay.
TEST_F(ReportOutput, PartFilesOfKilledRunsGoWhenTheNextPdfIsWrittenOrAtStart) {
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at start" : "next PDF");
        const pid_t gone = ::fork();
        if (gone == 0)
            ::_exit(0);
        ASSERT_GT(gone, 0);
        ::waitpid(gone, nullptr, 0);
        // A child ended and not collected yet: what a killed process is until its parent reaps it.
        const pid_t zombie = ::fork();
        if (zombie == 0)
            ::_exit(0);
        ASSERT_GT(zombie, 0);
        ASSERT_EQ(::waitid(P_PID, id_t(zombie), nullptr, WEXITED | WNOWAIT), 0);
        const QString killed = QStringLiteral(".list.pdf.%1-0.part").arg(gone);
        const QString uncollected = QStringLiteral(".list.pdf.%1-1.part").arg(zombie);
        const QString running = QStringLiteral(".list.pdf.%1-7.part").arg(::getpid());
        const QString others = QStringLiteral(".notes.part");
        for (const QString& name : {killed, uncollected, running, others}) {
            QFile file(dir_.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4 cut");
        }
        if (atStart) {
            EXPECT_EQ(rt::removeAbandonedPartFiles(dir_.path().toStdString()), 2);
        } else {
            const std::vector<Item> items(3, Item{"One", "Item", "1.00"});
            print(
                groupedList(), [&](rt::Report& r) { printItems(r, items); }, 0, "other.pdf");
        }
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath(killed)));
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath(uncollected)));
        ::waitpid(zombie, nullptr, 0);
        EXPECT_TRUE(QFileInfo::exists(dir_.filePath(running)));
        EXPECT_TRUE(QFileInfo::exists(dir_.filePath(others)));
        QFile::remove(dir_.filePath(running));
    }
}

// Area 2800 high: header A, two items and A's footer end at 2400; B's header (300) fits below
// them, B's first item does not.
TEST_F(ReportOutput, AGroupHeaderKeptWithItsDetailNeverStandsAloneAtAPageFoot) {
    const std::vector<Item> items = {
        {"Alpha", "a1", "1"}, {"Alpha", "a2", "1"}, {"Beta", "b1", "1"}};
    // pageOfBeta is an index from 0: 1 means that the header moved to the second page with its
    // item, 0 that it stayed behind at the foot of the first.
    struct Case {
        unsigned attrs;
        std::size_t pageOfBeta;
    };
    // After 2400 the header of 300 ends at 2700 of 2800, but with b1 it would need 3700. Kept with
    // its detail it moves along, and b1 stands at 2000 + 300. Without the attribute the header
    // stays on page 1 and b1 starts the area of page 2 at 2000.
    for (const Case c : {Case{rt::BandKeepWithNext, 1}, Case{rt::BandAttrNone, 0}}) {
        SCOPED_TRACE(c.attrs);
        const PdfDocument pdf =
            print(groupedList(c.attrs, 2800), [&](rt::Report& r) { printItems(r, items); });
        ASSERT_EQ(pdf.pages.size(), 2u);
        EXPECT_TRUE(pdf.pages[c.pageOfBeta].find("Beta"));
        EXPECT_TRUE(pdf.pages[1].find("b1"));
        EXPECT_NEAR(pdf.pages[1].find("b1")->top(), points(c.pageOfBeta == 1 ? 2000 + 300 : 2000),
                    Tolerance);
    }
}

// Values through their pictures, and texts cut to their fields.
TEST_F(ReportOutput, PicturesShowValuesAndCutTexts) {
    const std::string fifty = "Abcdefghij Klmnopqrst Uvwxyzabcd Efghijklmn Opqrstuvwx";
    rt::DecimalSum million, overflowed;
    for (int i = 0; i < 1000000; ++i)
        million += *rt::Decimal::parse("99999999999.99");
    for (int i = 0; i < 19; ++i)
        overflowed += rt::Decimal::fromInt(std::numeric_limits<std::int64_t>::max());
    overflowed += rt::Decimal::fromUnits(1, 18);
    struct Case {
        const char* picture;
        int width; // of the field; 0 none
        rt::ReportValue value;
        const char* shown; // "" for nothing
    };
    const Case cases[] = {
        {"n10.2", 0, *rt::Decimal::parse("1234.5"), "1234.50"},
        {"n10.2", 0, *rt::Decimal::parse("-0.004"), "0.00"},
        {"n7.2", 0, *rt::Decimal::parse("123456.78"), "123456.78"}, // too wide: whole
        {"n10.2", 677, *rt::Decimal::parse("-12345678.9"), "-12345678.90"},
        {"n7", 0, rt::Decimal::fromInt(42), "42"},
        {"d4", 0, rt::ReportDay{*rt::dayNumber({2026, 12, 22})}, "December 22, 2026"},
        {"d4", 0, rt::ReportDay{0}, ""},
        {"s35", 0, fifty, "Abcdefghij Klmnopqrst Uvwxyzabcd Ef"},
        {"s5", 0, std::string("Cash   "), "Cash"},
        {"s35", 1406, fifty, "Abcdefghij Klmnopqrst Uv"}, // the characters that fit 1.406 inches
        {"", 0, std::string("as it stands"), "as it stands"},
        {"n10.2", 0, million, "99999999999990000.00"},
        {"s25", 0, million, "99999999999990000.00"},
        {"", 0, million, "99999999999990000.00"},
        {"n10.2", 0, overflowed, "##########"},
        {"s25", 0, overflowed, "#"},
        {"", 0, overflowed, "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.shown);
        const rt::ReportDef def{.name = "PICTURES",
                                .area = {1000, 1000, 6000, 9000},
                                .bands = {{.kind = BandKind::Detail,
                                           .controls = {{.kind = ReportControlKind::Variable,
                                                         .place = {500, 0, c.width, 0},
                                                         .name = "Value",
                                                         .picture = c.picture},
                                                        constant(0, 0, "|")}}}};
        rt::Report report;
        const rt::ReportValue value = c.value;
        ASSERT_TRUE(report.open(def, {{"Value", [&] { return value; }}})) << report.lastError();
        report.setPrinterSetup(setup_);
        report.setPdfFile(path("pictures.pdf"));
        ASSERT_TRUE(report.printBand(0));
        ASSERT_TRUE(report.close()) << report.lastError();
        const auto pdf = readPdf(QString::fromStdString(path("pictures.pdf")));
        ASSERT_EQ(pdf.pages.size(), 1u);
        EXPECT_EQ(pdf.pages[0].text().toStdString(),
                  std::string("|") + (*c.shown ? " " : "") + c.shown);
        if (c.width > 0) {
            const auto box = pdf.pages[0].find(c.shown);
            ASSERT_TRUE(box);
            EXPECT_LE(box->right(), points(1500 + c.width));
            EXPECT_GT(box->right(), points(1500 + c.width) - 9); // no character less
        }
    }
}

// A text box in a band as tall as its contents need shows its whole text: wrapped at words
// inside the box's width, its own line breaks kept (blank lines too), the band as tall as the
// lines; a band of a fixed height shows the whole lines its box holds.
TEST_F(ReportOutput, ATextBoxShowsItsWholeTextAndItsBandGrowsWithIt) {
    std::string long400;
    for (int i = 0; long400.size() < 395; ++i)
        long400 += "word" + std::to_string(i) + " ";
    std::string broken400; // twenty lines of twenty characters
    for (int i = 0; i < 20; ++i)
        broken400 += QString("line %1 of twenty.").arg(i, 2, 10, QChar('0')).toStdString() +
                     (i % 2 ? "\r\n" : "\n");
    struct Case {
        std::string notes;
        int bandHeight;             // 0: as its contents need
        std::vector<QString> lines; // as printed; empty: the notes' words over several lines
    };
    std::vector<QString> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(QString("line %1 of twenty.").arg(i, 2, 10, QChar('0')));
    const Case cases[] = {
        {long400, 0, {}},
        {broken400, 0, twenty},
        {"first line\r\n\r\nthird after a blank\n\n", 0, {"first line", "", "third after a blank"}},
        {"one", 0, {"one"}},
        {"   ", 0, {}},
        {broken400, 2100, {twenty[0], twenty[1], twenty[2]}}, // the box's 417 hold three
    };
    const double lineHeight = 9 * 1.107; // points, Times 9
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes + " in a band of " + std::to_string(c.bandHeight));
        const rt::ReportDef def{.name = "NOTES",
                                .area = {1000, 1000, 6000, 9000},
                                .bands = {{.kind = BandKind::Detail,
                                           .place = {0, 0, 0, c.bandHeight},
                                           .controls = {{.kind = ReportControlKind::TextBox,
                                                         .place = {313, 677, 5365, 417},
                                                         .name = "Item"},
                                                        constant(0, 0, "Entry")}}}};
        item_ = c.notes;
        const PdfDocument pdf = print(def, [](rt::Report& r) {
            ASSERT_TRUE(r.printBand(0));
            ASSERT_TRUE(r.printBand(0));
        });
        ASSERT_EQ(pdf.pages.size(), 1u);
        const auto& page = pdf.pages[0];
        const auto entries = page.all("Entry");
        ASSERT_EQ(entries.size(), 2u);
        // The first entry's lines, between the two entries.
        std::vector<QString> shown;
        QStringList words;
        double last = points(1000 + 677) - lineHeight;
        for (const auto& line : page.lines) {
            const double top = line.front().box.top();
            if (top <= entries[0].top() + Tolerance || top >= entries[1].top() - Tolerance)
                continue;
            EXPECT_NEAR(line.front().box.left(), points(1313), Tolerance);
            EXPECT_LE(line.back().box.right(), points(1313 + 5365));
            // One line below the other; a blank line leaves one line's room.
            const double step = std::round((top - last) / lineHeight);
            EXPECT_NEAR(top - last, step * lineHeight, Tolerance);
            for (int blank = 1; blank < int(step); ++blank)
                shown.push_back({});
            last = top;
            QStringList parts;
            for (const auto& word : line)
                parts << word.text;
            shown.push_back(parts.join(' '));
            words << parts;
        }
        if (c.lines.empty() && !QString::fromStdString(c.notes).trimmed().isEmpty()) {
            EXPECT_EQ(words.join(' '), QString::fromStdString(c.notes).simplified());
            EXPECT_GT(shown.size(), 3u);
        } else {
            EXPECT_EQ(shown, c.lines);
        }
        // The next entry begins where the first one's band ends: below its last line, or at the
        // band's own height.
        const double bandEnd = c.bandHeight > 0
                                   ? points(1000 + c.bandHeight)
                                   : std::max(points(1000 + 677 + 417), last + lineHeight);
        EXPECT_NEAR(entries[1].top(), bandEnd, Tolerance + 0.2);
    }
}

// A page band stands at its place on every page: a text box in it shows the whole lines its box
// holds, however tall the band is defined.
TEST_F(ReportOutput, ATextBoxInAPageBandShowsTheLinesItsBoxHolds) {
    item_ = "first\nsecond\nthird\nfourth";
    const rt::ReportDef def{.name = "HEADED",
                            .area = {1000, 2000, 6000, 3000},
                            .bands = {{.kind = BandKind::PageHeader,
                                       .place = {1000, 500, 6000, 0},
                                       .controls = {{.kind = ReportControlKind::TextBox,
                                                     .place = {0, 0, 3000, 300},
                                                     .name = "Item"}}},
                                      {.kind = BandKind::Detail,
                                       .place = {0, 0, 0, 200},
                                       .controls = {constant(0, 0, "Entry")}}}};
    const PdfDocument pdf = print(def, [](rt::Report& r) { ASSERT_TRUE(r.printBand(1)); });
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_EQ(pdf.pages[0].text(), "first\nsecond\nEntry");
    EXPECT_NEAR(pdf.pages[0].find("first")->top(), points(500), Tolerance);
}

// A text too tall for the rest of the page moves with its band to the next page; one taller than
// a whole page begins where its first line fits and goes on at the top of the following pages,
// under their page header, no line lost.
TEST_F(ReportOutput, ATextTallerThanThePageGoesOnOverThePageBreak) {
    const rt::ReportDef def{.name = "NOTES",
                            .area = {1000, 2000, 6000, 3000},
                            .bands = {{.kind = BandKind::PageHeader,
                                       .place = {1000, 500, 6000, 1000},
                                       .controls = {constant(0, 0, "Heading")}},
                                      {.kind = BandKind::Detail,
                                       .place = {0, 0, 0, 1500},
                                       .controls = {constant(0, 0, "Filler")}},
                                      {.kind = BandKind::Detail,
                                       .controls = {constant(0, 0, "Entry"),
                                                    {.kind = ReportControlKind::TextBox,
                                                     .place = {313, 200, 5000, 300},
                                                     .name = "Item"}}}}};
    struct Case {
        int lines;
        std::vector<int> linesOnPage; // of the notes
        double firstTop;              // thousandths: where the entry stands on its first page
    };
    const Case cases[] = {
        {5, {5}, 2000 + 1500},             // fits below the filler
        {15, {0, 15}, 2000},               // fits a page, not the rest of this one: moves whole
        {60, {9, 21, 21, 9}, 2000 + 1500}, // taller than a page: begun under the filler
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string notes;
        for (int i = 1; i <= c.lines; ++i)
            notes += "Line" + std::to_string(i) + "\n";
        item_ = notes;
        const PdfDocument pdf = print(def, [](rt::Report& r) {
            ASSERT_TRUE(r.printBand(1));
            ASSERT_TRUE(r.printBand(2));
        });
        ASSERT_EQ(pdf.pages.size(), c.linesOnPage.size());
        int next = 1;
        for (std::size_t p = 0; p < pdf.pages.size(); ++p) {
            SCOPED_TRACE(p);
            const auto& page = pdf.pages[p];
            EXPECT_TRUE(page.find("Heading"));
            int onPage = 0;
            for (const auto& line : page.lines) {
                if (!line.front().text.startsWith("Line"))
                    continue;
                EXPECT_EQ(line.front().text, QString("Line%1").arg(next++));
                EXPECT_GE(line.front().box.top(), points(2000) - Tolerance);
                EXPECT_LE(line.front().box.bottom(), points(2000 + 3000) + Tolerance);
                ++onPage;
            }
            EXPECT_EQ(onPage, c.linesOnPage[p]);
        }
        EXPECT_EQ(next, c.lines + 1);
        const std::size_t first = c.linesOnPage.front() == 0 ? 1 : 0;
        ASSERT_TRUE(pdf.pages[first].find("Entry"));
        EXPECT_NEAR(pdf.pages[first].find("Entry")->top(), points(int(c.firstTop)), Tolerance);
        if (c.linesOnPage.size() > 1 && c.linesOnPage.front() > 0) {
            const auto goesOn = pdf.pages[1].find("Line" + QString::number(c.linesOnPage[0] + 1));
            ASSERT_TRUE(goesOn);
            EXPECT_NEAR(goesOn->top(), points(2000), Tolerance);
        }
    }
}

// Each finished page is kept as its layout in a folder of the run, which goes with the pages;
// the preview draws a page from it at any resolution. Closing a marked preview sends the
// previewed pages (those of the page range, when one is set); otherwise nothing is sent.
TEST_F(ReportOutput, PreviewPagesAreKeptAsTheirLayoutInAFolderThatGoesWithThem) {
    const std::vector<Item> items(5, Item{"One", "Item", "1.00"}); // three pages
    enum class End { MarkedClose, MarkedRange, Close, Destroy };
    for (const End end : {End::MarkedClose, End::MarkedRange, End::Close, End::Destroy}) {
        SCOPED_TRACE(int(end));
        const std::string file = path(QString("preview%1.pdf").arg(int(end)));
        QString folder;
        {
            std::shared_ptr<const rt::ReportPages> pages;
            rt::Report report;
            ASSERT_TRUE(report.open(groupedList(), variables(), reports::fieldVariable));
            report.setPrinterSetup(setup_);
            ASSERT_TRUE(report.setPreview());
            EXPECT_TRUE(report.isPreview());
            report.setPdfFile(file);
            EXPECT_EQ(report.pages(), nullptr) << "no page finished yet";
            printItems(report, items);
            pages = report.pages();
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(pages->count(), 2) << "finished pages are there while the run goes on";
            EXPECT_FALSE(pages->finished());
            ASSERT_TRUE(report.endPage());
            EXPECT_TRUE(pages->finished());
            ASSERT_EQ(pages->count(), 3);
            EXPECT_NEAR(pages->paper().width(), 8500, 1); // Letter
            EXPECT_NEAR(pages->paper().height(), 11000, 1);
            for (int n = 1; n <= 3; ++n) {
                const std::optional<rt::Page> page = pages->page(n);
                ASSERT_TRUE(page) << pages->error();
                EXPECT_EQ(page->number, n);
                // Drawn at 96 dots per inch, "Heading" is dark ink at 1, 0.5 inch; the corner is
                // white paper.
                QImage image(816, 1056, QImage::Format_Grayscale8);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    rt::drawPageScaled(painter, *page, pages->fonts(), 96);
                }
                int ink = 0;
                for (int x = 96; x < 140; ++x)
                    for (int y = 48; y < 60; ++y)
                        ink += qGray(image.pixel(x, y)) < 128;
                EXPECT_GT(ink, 20);
                EXPECT_EQ(qGray(image.pixel(800, 1040)), 255);
            }
            if (!pages->path().isEmpty()) {
                folder = QFileInfo(pages->path()).absolutePath();
                EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(
                    QStringLiteral("brindle-report-%1-").arg(::getpid())))
                    << "a later start knows whose folder it is";
                EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.png")}).isEmpty());
            }
            if (end == End::MarkedRange)
                report.setPageRange(2, 3);
            if (end == End::MarkedClose || end == End::MarkedRange)
                report.printPreviewOnClose();
            if (end != End::Destroy) {
                EXPECT_TRUE(report.close()) << report.lastError();
                EXPECT_EQ(report.pagesSent(), end == End::MarkedClose   ? 3
                                              : end == End::MarkedRange ? 2
                                                                        : 0);
            }
            EXPECT_EQ(pages->count(), 3) << "the caller's pages stay while it holds them";
            EXPECT_TRUE(pages->page(3));
        }
        if (!folder.isEmpty()) {
            EXPECT_FALSE(QDir(folder).exists());
        }
        const bool sent = end == End::MarkedClose || end == End::MarkedRange;
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(file)), sent);
        if (sent) {
            const PdfDocument pdf = readPdf(QString::fromStdString(file));
            ASSERT_EQ(pdf.pages.size(), end == End::MarkedClose ? 3u : 2u);
            EXPECT_EQ(pdf.pages.front().lineAt(points(500)),
                      end == End::MarkedClose ? "Heading Page: 1" : "Heading Page: 2");
            EXPECT_EQ(pdf.pages.back().lineAt(points(500)), "Heading Page: 3");
            EXPECT_TRUE(pdf.pages.back().find("Total 5.00"));
        }
    }
}

// Many pages packed in blocks read back as they were laid out, in any order, in a few hundred
// bytes a page; a damaged file is said, not shown as some other page.
TEST(ReportPages, ReadBackAsLaidOutInAnyOrderAndSayWhenDamaged) {
    rt::ReportFonts fonts;
    fonts.add(QStringLiteral("Times New Roman"), 9, false);
    rt::ReportPages pages(fonts.faces(), QSizeF(8500, 11000));
    constexpr int Count = rt::ReportPages::PagesPerBlock * 3 + 5;
    auto made = [](int n) {
        rt::Page page;
        page.number = n;
        page.items.push_back({rt::PageItem::Kind::Text, 0, 1000, 500, 0, 0,
                              QStringLiteral("Heading Page: %1 \u00e9\u00e8").arg(n)});
        page.items.push_back({rt::PageItem::Kind::Line, 0, -20, 600, 6500, 0, {}});
        page.items.push_back({rt::PageItem::Kind::Box, 0, 500, 700 + n, 7000, 300, {}});
        for (int line = 0; line < 40; ++line)
            page.items.push_back({rt::PageItem::Kind::Text, 0, 500, 1000 + line * 150, 0, 0,
                                  QStringLiteral("Lens Make %1 Vendor").arg(line)});
        return page;
    };
    for (int n = 1; n <= Count; ++n)
        ASSERT_TRUE(pages.append(made(n))) << pages.error();
    pages.finish();
    EXPECT_EQ(pages.count(), Count);
    EXPECT_LT(pages.bytesOnDisk(), std::uint64_t(Count) * 400);
    for (const int n : {Count, 1, 2, Count - 1, rt::ReportPages::PagesPerBlock + 1, 1}) {
        SCOPED_TRACE(n);
        const std::optional<rt::Page> page = pages.page(n);
        ASSERT_TRUE(page) << pages.error();
        const rt::Page want = made(n);
        EXPECT_EQ(page->number, n);
        ASSERT_EQ(page->items.size(), want.items.size());
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            EXPECT_EQ(page->items[i].kind, want.items[i].kind);
            EXPECT_EQ(page->items[i].x, want.items[i].x);
            EXPECT_EQ(page->items[i].y, want.items[i].y);
            EXPECT_EQ(page->items[i].w, want.items[i].w);
            EXPECT_EQ(page->items[i].h, want.items[i].h);
            EXPECT_EQ(page->items[i].text, want.items[i].text);
        }
    }
    EXPECT_FALSE(pages.page(0));
    EXPECT_FALSE(pages.page(Count + 1));
    ASSERT_TRUE(pages.page(rt::ReportPages::PagesPerBlock + 1)); // the second block read last
    {
        QFile file(pages.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(4);
        file.write(QByteArray(64, 'x'));
    }
    EXPECT_FALSE(pages.page(2)) << "the first block is damaged";
    EXPECT_THAT(pages.error(), ::testing::HasSubstr("damaged"));
    EXPECT_TRUE(pages.page(Count)) << "the block in memory reads";
}

TEST_F(ReportOutput, PaperCodesChooseThePaperOthersLeaveThePrintersOwn) {
    struct Case {
        int code;
        QPageLayout::Orientation orientation;
        QSizeF points;
        QSize image; // the preview's page at 96 dots per inch
    };
    const Case cases[] = {
        {rt::PaperA4, QPageLayout::Portrait, {595.3, 841.9}, {794, 1123}},
        {rt::PaperEnvelope10, QPageLayout::Portrait, {297, 684}, {396, 912}},
        {rt::PaperLegal, QPageLayout::Portrait, {612, 1008}, {816, 1344}},
        {0, QPageLayout::Portrait, {612, 792}, {816, 1056}},    // the printer's Letter
        {4711, QPageLayout::Portrait, {612, 792}, {816, 1056}}, // no such code
        {rt::PaperA4, QPageLayout::Landscape, {841.9, 595.3}, {1123, 794}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        setup_.setPageOrientation(c.orientation);
        const PdfDocument pdf = print(
            groupedList(),
            [&](rt::Report& r) {
                EXPECT_EQ(r.paper(), c.code);
                printItems(r, {{"One", "Item", "1.00"}});
            },
            c.code);
        ASSERT_EQ(pdf.pages.size(), 1u);
        EXPECT_NEAR(pdf.pages[0].size.width(), c.points.width(), 0.5);
        EXPECT_NEAR(pdf.pages[0].size.height(), c.points.height(), 0.5);

        rt::Report preview;
        ASSERT_TRUE(preview.open(groupedList(), variables()));
        preview.setPrinterSetup(setup_);
        preview.setPaper(c.code);
        ASSERT_TRUE(preview.setPreview());
        printItems(preview, {{"One", "Item", "1.00"}});
        ASSERT_TRUE(preview.endPage());
        ASSERT_NE(preview.pages(), nullptr);
        ASSERT_EQ(preview.pages()->count(), 1);
        const QSizeF paper = preview.pages()->paper() * (96 / 1000.0);
        EXPECT_EQ(QSize(int(std::lround(paper.width())), int(std::lround(paper.height()))),
                  c.image);
    }
}

TEST_F(ReportOutput, TheTitleIsReadSetAndNamesTheDocument) {
    rt::ReportDef def = groupedList();
    def.title = "A4 Portrait";
    // The definition's title is there once the run is open, and a title set before close()
    // replaces it, also in the finished file.
    const PdfDocument pdf = print(def, [&](rt::Report& r) {
        EXPECT_EQ(r.title(), "A4 Portrait");
        r.setTitle("Report");
        EXPECT_EQ(r.title(), "Report");
        printItems(r, {{"One", "Item", "1.00"}});
    });
    EXPECT_EQ(pdf.title, "Report");
}

// Page numbers count the pages of one run only.
TEST_F(ReportOutput, PageNumbersRestartForEveryRun) {
    rt::Report report;
    for (const char* file : {"first.pdf", "second.pdf"}) {
        ASSERT_TRUE(report.open(groupedList(), variables(), reports::fieldVariable))
            << report.lastError();
        report.setPrinterSetup(setup_);
        report.setPdfFile(path(file));
        printItems(report, std::vector<Item>(3, Item{"One", "Item", "1.00"}));
        EXPECT_EQ(report.pageNumber(), 2);
        ASSERT_TRUE(report.close());
        const PdfDocument pdf = readPdf(QString::fromStdString(path(file)));
        ASSERT_EQ(pdf.pages.size(), 2u);
        EXPECT_EQ(pdf.pages[0].lineAt(points(500)), "Heading Page: 1");
        EXPECT_EQ(pdf.pages[1].lineAt(points(500)), "Heading Page: 2");
    }
}

// Fields of the data dictionary show what the running thread's buffer holds when their band
// prints.
TEST_F(ReportOutput, FieldsAreReadFromTheRunningThreadsBufferWhenTheirBandPrints) {
    const rt::ReportDef def{.name = "FIELDS",
                            .area = {1000, 1000, 6000, 9000},
                            .bands = {{.kind = BandKind::Detail,
                                       .controls = {variable(0, 0, "KIT:MAKE", "s20"),
                                                    variable(1500, 0, "KIT:DATEOFPURCHASE", "d4"),
                                                    variable(3000, 0, "KIT:TOTAL", "n10.2"),
                                                    variable(4500, 0, "KIT:RECORDNO", "n5"),
                                                    {.kind = ReportControlKind::TextBox,
                                                     .place = {0, 200, 5000, 200},
                                                     .name = "KIT:NOTES"}}}}};
    struct Record {
        const char* make;
        rt::CivilDate bought;
        const char* total;
        std::int32_t number;
        const char* notes;
    };
    const rt::ChainId before = rt::currentChain();
    const Record records[] = {{"Nikon", {2001, 3, 4}, "1234.56", 7, "Bought used"},
                              {"Leica", {1999, 12, 31}, "0.99", 12, "Gift"},
                              {"Canon", {2024, 2, 29}, "10.00", 3, "Other thread"}};
    const PdfDocument pdf = print(def, [&](rt::Report& r) {
        for (const Record& rec : records) {
            if (&rec == &records[2])
                rt::setCurrentChain(rt::newChainId());
            data::KitEqu.clear();
            ASSERT_TRUE(data::KIT_MAKE.set(rec.make));
            ASSERT_TRUE(data::KIT_DATEOFPURCHASE.set(*rt::dayNumber(rec.bought)));
            ASSERT_TRUE(data::KIT_TOTAL.set(*rt::Decimal::parse(rec.total)));
            ASSERT_TRUE(data::KIT_RECORDNO.set(rec.number));
            ASSERT_TRUE(data::KIT_NOTES.set(rec.notes));
            ASSERT_TRUE(r.printBand(0));
        }
        rt::setCurrentChain(before);
        ASSERT_TRUE(r.printBand(0)); // this thread's buffer again
    });
    ASSERT_EQ(pdf.pages.size(), 1u);
    EXPECT_EQ(pdf.pages[0].text().toStdString(), "Nikon March 4, 2001 1234.56 7\nBought used\n"
                                                 "Leica December 31, 1999 0.99 12\nGift\n"
                                                 "Canon February 29, 2024 10.00 3\nOther thread\n"
                                                 "Leica December 31, 1999 0.99 12\nGift");
}

TEST_F(ReportOutput, ADefinitionThatCannotBeBoundIsRefused) {
    struct Case {
        const char* what;
        std::function<void(rt::ReportDef&)> spoil;
        const char* said;
    };
    const Case cases[] = {
        {"unknown variable", [](rt::ReportDef& d) { d.bands[2].controls[0].name = "KIT:NOSUCH"; },
         "KIT:NOSUCH"},
        {"bad picture", [](rt::ReportDef& d) { d.bands[2].controls[1].picture = "x9"; }, "x9"},
        {"unknown break", [](rt::ReportDef& d) { d.bands[1].breakOn = "Nothing"; }, "Nothing"},
        {"footer without group",
         [](rt::ReportDef& d) { d.bands.erase(d.bands.begin() + 1, d.bands.begin() + 3); },
         "ends no group"},
        {"group without footer",
         [](rt::ReportDef& d) { d.bands.erase(d.bands.begin() + 3, d.bands.end()); }, "no footer"},
        {"sum outside a footer",
         [](rt::ReportDef& d) { d.bands[4].controls[1].kind = ReportControlKind::RunningSum; },
         "running sum"},
        {"across without a width", [](rt::ReportDef& d) { d.bands[4].across = 2; }, "across"},
        {"two page headers", [](rt::ReportDef& d) { d.bands.push_back(d.bands[0]); },
         "second page band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::ReportDef def = groupedList();
        c.spoil(def);
        rt::Report report;
        EXPECT_FALSE(report.open(def, variables(), reports::fieldVariable));
        EXPECT_FALSE(report.isOpen());
        EXPECT_TRUE(report.lastError().find(c.said) != std::string::npos) << report.lastError();
        EXPECT_FALSE(report.printBand(2));
    }
    rt::Report report;
    ASSERT_TRUE(report.open(groupedList(), variables(), reports::fieldVariable));
    for (const int band : {-1, 0, 5, 6}) {
        EXPECT_FALSE(report.printBand(band)) << band; // no band, or a page band
        EXPECT_FALSE(report.lastError().empty());
    }
}

// Print mode to a PDF file: written where the caller says, whenever it says so before closing;
// nothing at all for a run without a page.
TEST_F(ReportOutput, APdfFileIsWrittenWhereTheCallerSaysOnlyWhenThereArePages) {
    struct Case {
        const char* what;
        bool named;   // before the first band
        bool atClose; // named only just before closing
        int items;
        bool closes;
        int pages;
    };
    const Case cases[] = {
        {"named first", true, false, 3, true, 2},
        {"named at the end", false, true, 3, true, 2},
        {"never named", false, false, 3, false, 0},
        {"no page", true, false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path(QString(c.what) + ".pdf");
        rt::Report report;
        ASSERT_TRUE(report.open(groupedList(), variables(), reports::fieldVariable));
        report.setPrinterSetup(setup_);
        EXPECT_EQ(report.destination(), rt::ReportDestination::PdfFile);
        if (c.named)
            report.setPdfFile(file);
        for (int i = 0; i < c.items; ++i) {
            amount_ = rt::Decimal::fromInt(1);
            ASSERT_TRUE(report.printBand(2));
        }
        if (c.atClose)
            report.setPdfFile(file);
        EXPECT_EQ(report.close(), c.closes) << report.lastError();
        EXPECT_EQ(report.pagesSent(), c.pages);
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(file)), c.pages > 0);
        if (c.pages > 0) {
            EXPECT_EQ(report.sentTo(), file);
            EXPECT_EQ(readPdf(QString::fromStdString(file)).pages.size(), std::size_t(c.pages));
        }
        if (!c.closes) {
            EXPECT_TRUE(report.lastError().find("No PDF file") != std::string::npos);
        }
    }
    rt::Report report;
    ASSERT_TRUE(report.open(groupedList(), variables(), reports::fieldVariable));
    report.setPrinterSetup(setup_);
    report.setPdfFile(path("no/such/folder/out.pdf"));
    EXPECT_FALSE(report.printBand(2) && report.close());
    EXPECT_TRUE(report.lastError().find("no/such/folder/out.pdf") != std::string::npos)
        << report.lastError();
}

} // namespace

// Texts drawn from kept shapes, shaped ahead on another thread or on the drawing thread itself,
// read back as the same words at the same places as texts drawn straight from their strings;
// also a text its own font cannot show whole, and one that comes again.
TEST(TextShapes, DrawTheWordsWhereDrawingTheTextsPutsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // add() returns the number by which a page item names its font, so the items below must be
    // drawn with this same font list.
    rt::ReportFonts fonts;
    const int serif = fonts.add("Times New Roman", 10, false);
    const int bold = fonts.add("Arial", 12, true);
    rt::Page page;
    const auto text = [&](int font, int x, int y, const char* words) {
        page.items.push_back({.kind = rt::PageItem::Kind::Text,
                              .font = std::uint8_t(font),
                              .x = x,
                              .y = y,
                              .text = QString::fromUtf8(words)});
    };
    text(bold, 500, 700, "Equipment List");
    text(serif, 500, 1000, "Westcott  Muslin 5x12");
    text(serif, 4000, 1000, "December 13, 1994");
    text(serif, 500, 1300, "Ångström café, naïve façade");
    // The Latin letters and the two Chinese characters need different fonts, so this one text is
    // made of several shaped pieces that must join at the right places.
    text(serif, 500, 1600, "Lens \u6771\u4eac 24-70mm");
    text(serif, 4000, 1600, "\u6771\u4eac"); // in another font alone
    // The same words in the same font as at 1000, at another height: a shape that was kept must be
    // usable at a new position.
    text(serif, 500, 1900, "Westcott  Muslin 5x12");
    // Without kept the texts are drawn from their strings, which gives the reference. With kept
    // alone the drawing thread shapes them itself; with ahead they were shaped on another thread
    // before.
    const auto print = [&](const QString& name, bool kept, bool ahead) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        QPainter painter;
        if (!painter.begin(&printer))
            return PdfDocument{};
        // The shapes get a pointer to this object, so it is declared first and destroyed last.
        rt::ShapesAhead shapedAhead;
        rt::TextShapes shapes(ahead ? &shapedAhead : nullptr);
        if (ahead) {
            // Shaped for the same resolution as the drawing below, since positions depend on it.
            // Joining at once means that the whole page is shaped before drawing starts, so the
            // result does not hang on timing.
            std::thread other([&] { shapedAhead.shape(page, fonts, printer.resolution()); });
            other.join();
        }
        rt::drawPage(painter, page, fonts, printer.resolution(), kept ? &shapes : nullptr);
        // The PDF is completed when the painter ends, so this must come before reading it back.
        painter.end();
        return readPdf(dir.filePath(name));
    };
    const PdfDocument straight = print("straight.pdf", false, false);
    ASSERT_TRUE(straight.loaded);
    ASSERT_EQ(straight.pages.size(), 1u);
    for (const auto& [name, ahead] : {std::pair{"kept.pdf", false}, std::pair{"ahead.pdf", true}}) {
        SCOPED_TRACE(name);
        const PdfDocument shaped = print(name, true, ahead);
        ASSERT_TRUE(shaped.loaded);
        ASSERT_EQ(shaped.pages.size(), 1u);
        const auto& want = straight.pages[0].lines;
        const auto& got = shaped.pages[0].lines;
        // Equal counts of lines, and of words in each line, are asserted first because the loops
        // use the same indexes for both documents.
        ASSERT_EQ(got.size(), want.size()) << shaped.pages[0].text().toStdString();
        for (std::size_t l = 0; l < want.size(); ++l) {
            ASSERT_EQ(got[l].size(), want[l].size());
            for (std::size_t w = 0; w < want[l].size(); ++w) {
                EXPECT_EQ(got[l][w].text, want[l][w].text);
                // Much stricter than Tolerance: both files hold the same page drawn at the same
                // resolution, so just rounding may differ.
                EXPECT_NEAR(got[l][w].box.left(), want[l][w].box.left(), 0.05);
                EXPECT_NEAR(got[l][w].box.top(), want[l][w].box.top(), 0.05);
                EXPECT_NEAR(got[l][w].box.right(), want[l][w].box.right(), 0.05);
            }
        }
    }
}

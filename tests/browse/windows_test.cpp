// The browse windows as the user meets them: each one's title, headings, buttons and help topic;
// the list growing with an enlarged or maximised window, the buttons and the locator below it, the
// page following the list's height, and the enlarged size kept in BRD.INI; what assistive
// technology reads of the lists and buttons.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"
#include "toolkit/help/help.h"
#include "toolkit/ini/ini.h"
#include "toolkit/windows/std_actions.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;
using Texts = std::vector<std::string>;

class Windows : public BrowseTest {};

// Buttons as the window shows them: the text of each shown one, in control order.
Texts shownButtons(const rt::Window& window) {
    Texts out;
    for (int button : {BrowseInsert, BrowseChange, BrowseDelete, BrowseSelect, BrowseClose})
        if (!window.isControlHidden(button))
            out.push_back(window.text(button));
    return out;
}

TEST_F(Windows, EachBrowseHasItsTitleHeadingsButtonsAndHelpTopic) {
    struct Case {
        rt::ProcedureEntry procedure;
        const char* definition;
        const char* title;
        Texts headings;
        Texts buttons;
        const char* topic; // what F1 opens
    };
    const Texts allButtons = {"&Insert", "&Change", "&Delete", "Close"};
    const std::vector<Case> cases = {
        {browse::Equ_Cat_Brw,
         "EQU_CAT_BRW$BROWSEWINDOW",
         "Equipment by Category",
         {"Category", "Make", "Model", "Total"},
         allButtons,
         "equipment_browse"},
        {browse::Equ_make_Brw,
         "EQU_MAKE_BRW$BROWSEWINDOW",
         "Equipment by Make",
         {"Make", "Category", "Model", "Total"},
         allButtons,
         "equipment_browse"},
        {browse::Vend_Brw,
         "VEND_BRW$BROWSEWINDOW",
         "Vendors Records",
         {"ID", "Name", "Contact"},
         allButtons,
         "vendor_browse"},
        {browse::Cat_Lup, "CAT_LUP$BROWSEWINDOW", "Catagery Records", {}, allButtons, "lookups"},
        {browse::Make_Lup, "MAKE_LUP$BROWSEWINDOW", "Make Records", {}, allButtons, "lookups"},
        {browse::Vnd_Rolo_Rpt_Fil,
         "VND_ROLO_RPT_FIL$BROWSEWINDOW",
         "Print Rolodex Card For One Vendor",
         {"ID", "Name", "Contact"},
         {"&Print", "Close"},
         "contents"},
        {browse::Vend_Xref_Brw,
         "VEND_XREF_BRW$BROWSEWINDOW",
         "Vendor Equipment Cross Reference",
         {"Category", "Make", "Model", "Total"},
         {"&View", "Close"},
         "vendor_xref"},
    };
    rt::installHelpKey();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        rt::Window* window = start(c.procedure, c.definition);
        ASSERT_NE(window, nullptr);
        support::Driver browse(*window);
        EXPECT_EQ(window->title(), c.title);
        EXPECT_EQ(browse.headings(BrowseList), c.headings);
        EXPECT_EQ(shownButtons(*window), c.buttons);
        const rt::Rect defined = *window->definition().place;
        EXPECT_EQ(window->place().w, defined.w);
        EXPECT_EQ(window->place().h, defined.h);
        browse.activate();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(window->list(BrowseList).view(), &f1);
        EXPECT_EQ(rt::help::currentTopic().toStdString(), c.topic);
        if (QWidget* help = rt::help::helpWindow())
            help->close();
        closeAll();
    }
}

// The columns as the format strings give them: text cut to its picture, totals right-aligned with
// two decimals, a make of 20 characters shown in its 15.
TEST_F(Windows, TheListShowsItsColumnsThroughTheirPictures) {
    addItem({"Lens", "Carl Zeiss Jena Ltd", "Planar 50mm f/1.4 T*", "1234.5"});
    addItem({"Extension Tubes", "Kenko", "DG", "7"});
    rt::Window* window = start(browse::Equ_make_Brw, "EQU_MAKE_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    using Rows = std::vector<Texts>;
    EXPECT_EQ(support::Driver(*window).rows(BrowseList),
              (Rows{{"Carl Zeiss Jena Ltd", "Lens", "Planar 50mm f/1.4 T*", "   1234.50"},
                    {"Kenko", "Extension Tubes", "DG", "      7.00"}}));
    const QAbstractItemModel* model = window->list(BrowseList).view()->model();
    EXPECT_EQ(model->data(model->index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              int(Qt::AlignRight));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHCenter,
              int(Qt::AlignHCenter));
}

// Enlarged or maximised, the list takes the room and shows more rows; the buttons and the locator
// keep their distance from its bottom; back at its size it shows a page as before. The enlarged
// size is what BRD.INI keeps, and the browse opens at it again.
TEST_F(Windows, TheListGrowsWithItsWindowAndThePageFollows) {
    addItems(300);
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    const int defined = window->list(BrowseList).visibleRows();
    const rt::Rect list = window->controlPlace(BrowseList);
    const rt::Rect locator = window->controlPlace(BrowseLocator);
    const rt::Rect close = window->controlPlace(BrowseClose);
    EXPECT_EQ(shownModels(browse), span(0, defined));
    browse.click(BrowseList, 3);
    ASSERT_TRUE(browse.settle());

    const rt::Rect place = window->place();
    window->resizeTo(place.w + 60, place.h + 80);
    ASSERT_TRUE(browse.settle());
    const rt::Rect grown = window->controlPlace(BrowseList);
    EXPECT_NEAR(grown.w, list.w + 60, 1);
    EXPECT_NEAR(grown.h, list.h + 80, 1);
    EXPECT_EQ(grown.x, list.x);
    EXPECT_NEAR(window->controlPlace(BrowseClose).y, close.y + 80, 1);
    EXPECT_EQ(window->controlPlace(BrowseClose).x, close.x);
    EXPECT_NEAR(window->controlPlace(BrowseLocator).y, locator.y + 80, 1);
    const int enlarged = window->list(BrowseList).visibleRows();
    EXPECT_GT(enlarged, defined + 5);
    EXPECT_EQ(shownModels(browse), span(0, enlarged)) << "the page reads the rows it has room for";
    EXPECT_EQ(browse.highlighted(BrowseList), 3);
    browse.key(BrowseList, Qt::Key_PageDown);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse), span(enlarged, enlarged));

    window->setMaximized(true);
    ASSERT_TRUE(browse.settle());
    const int maximised = window->list(BrowseList).visibleRows();
    EXPECT_GE(maximised, enlarged);
    EXPECT_EQ(shownModels(browse).size(), std::size_t(maximised));
    window->setMaximized(false);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse).size(), std::size_t(enlarged));

    closeAll();
    EXPECT_EQ(rt::iniRead("BRD.INI", "Equ_Cat_Brw", "Width"), std::to_string(place.w + 60));
    window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->place().w, place.w + 60);
    EXPECT_EQ(support::Driver(*window).rows(BrowseList).size(), std::size_t(enlarged));
}

// A resize that changes the page's row count keeps the highlight on its record, in view: a page
// that gets smaller than the highlighted row's number ends with that record; one that grows at
// the end of the file (its new rows come in above) moves the highlight down with its record.
TEST_F(Windows, AResizeKeepsTheHighlightOnItsRecord) {
    addItems(300);
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    const rt::Rect place = window->place();
    const int defined = window->list(BrowseList).visibleRows();
    ASSERT_GT(defined, 6);
    const struct {
        const char* name;
        std::function<void()> before;
        int row;  // highlighted before the resize, counted from the page's top
        int grow; // dialog units added to the height (a negative number shrinks it)
        std::function<int(int rows)> rowAfter; // of the page's new row count
    } cases[] = {
        {"smaller than the highlight's row", [] {}, defined - 1, -60,
         [](int rows) { return rows; }},
        {"smaller, the highlight within it", [] {}, 2, -60, [](int) { return 2; }},
        {"larger at the end of the file",
         [&] { browse.key(BrowseList, Qt::Key_End, Qt::ControlModifier); }, defined - 2, 80,
         [](int rows) { return rows - 2; }},
        {"larger in the middle", [&] { browse.key(BrowseList, Qt::Key_PageDown); }, 3, 80,
         [](int) { return 3; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->resizeTo(place.w, place.h);
        ASSERT_TRUE(browse.settle());
        browse.key(BrowseList, Qt::Key_Home, Qt::ControlModifier);
        ASSERT_TRUE(browse.settle());
        c.before();
        ASSERT_TRUE(browse.settle());
        browse.click(BrowseList, c.row);
        ASSERT_TRUE(browse.settle());
        const int item = shownModels(browse).at(std::size_t(c.row - 1));

        window->resizeTo(place.w, place.h + c.grow);
        ASSERT_TRUE(browse.settle());
        const int rows = window->list(BrowseList).visibleRows();
        ASSERT_NE(rows, defined) << "the resize changes the page's row count";
        const std::vector<int> shown = shownModels(browse);
        ASSERT_EQ(shown.size(), std::size_t(rows));
        const int row = browse.highlighted(BrowseList);
        EXPECT_EQ(row, c.rowAfter(rows));
        ASSERT_GE(row, 1);
        EXPECT_EQ(shown.at(std::size_t(row - 1)), item);
    }
}

// What assistive technology reads: the list as a table with its name, headings and rows; the
// buttons' texts and whether they can be pressed.
TEST_F(Windows, ListsAndButtonsTellAssistiveTechnologyWhatTheyShow) {
    addItems(20);
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    QAccessibleInterface* table =
        QAccessible::queryAccessibleInterface(window->list(BrowseList).view());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name).toStdString(), "Equipment Records By Catagory");
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    const int rows = window->list(BrowseList).visibleRows();
    EXPECT_EQ(cells->rowCount(), rows);
    EXPECT_EQ(cells->columnCount(), 4);
    QAccessibleInterface* cell = cells->cellAt(1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), model(1));
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.front()->text(QAccessible::Name).toStdString(), "Model");
    // Qt makes header cells for the asker and keeps none: handed to its cache to be deleted.
    for (QAccessibleInterface* header : headers)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    ASSERT_EQ(cells->selectedRowCount(), 1);
    EXPECT_EQ(cells->selectedRows().front(), 0);

    struct Button {
        int control;
        const char* name;
        bool disabled;
    };
    // Equip_Form is not there: Insert, Change and Delete are disabled.
    for (const Button& b : std::vector<Button>{{BrowseInsert, "Insert", true},
                                               {BrowseChange, "Change", true},
                                               {BrowseDelete, "Delete", true},
                                               {BrowseClose, "Close", false}}) {
        SCOPED_TRACE(b.name);
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(window->controlWidget(b.control));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name).remove('&').toStdString(), b.name);
        EXPECT_EQ(bool(button->state().disabled), b.disabled);
    }
}

} // namespace
} // namespace browse::testing

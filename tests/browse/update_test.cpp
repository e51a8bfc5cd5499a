// The update paths: Insert, Change and Delete call the browse's update procedure with the request
// and the record buffer the update contract gives, by their buttons and by the list's keys, and
// the page follows what the procedure did: the new record highlighted, a changed key followed to
// its new place, a deleted row gone. A procedure that is not wired leaves its buttons disabled.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"

#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;

constexpr const char* EquCat = "EQU_CAT_BRW$BROWSEWINDOW";

class Updates : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        P = pageSizeOf(windows::EQU_CAT_BRW_BROWSEWINDOW);
        ASSERT_GE(P, 6);
        addItems(4 * P);
        form = std::make_unique<support::Wired>(procedure::ProcedureId::Equip_Form, [this] {
            return updateForm(KitEqu, {KIT_CATALOG, KIT_MODEL, KIT_MAKE}, log, [this] {
                (void)KIT_RECORDNO.set(10000 + log.calls); // the key of record numbers is unique
            });
        });
        window = start(browse::Equ_Cat_Brw, EquCat);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        closeAll();
        form.reset();
        BrowseTest::TearDown();
    }
    // The form the browse called, with its fields typed and OK or Cancel pressed.
    void answerForm(const std::vector<std::string>& typed, int button) {
        rt::Window* formWindow = support::waitForWindow("UPDATE$FORM");
        ASSERT_NE(formWindow, nullptr);
        support::Driver form(*formWindow);
        for (std::size_t i = 0; i < typed.size(); ++i)
            if (!typed[i].empty())
                form.type(int(i) + 1, typed[i]);
        form.press(button);
        ASSERT_TRUE(support::runUntil([] { return support::openWindows("UPDATE$FORM").empty(); }));
        ASSERT_TRUE(support::Driver(*window).settle());
    }
    support::Driver browse() const { return support::Driver(*window); }
    void highlight(int row) {
        support::Driver d = browse();
        d.click(BrowseList, row);
        ASSERT_TRUE(d.settle());
    }

    int P = 0;
    FormLog log;
    std::unique_ptr<support::Wired> form;
    rt::Window* window = nullptr;
};

// Insert clears the buffer (and the notes) and forgets the current record; the new record comes
// back highlighted, after the other items of its category, which stands as high as it can.
TEST_F(Updates, InsertHighlightsTheNewRecordInItsPlace) {
    struct Case {
        const char* name;
        std::function<void(support::Driver&)> ask;
    };
    const std::vector<Case> cases = {
        {"the Insert button", [](support::Driver& d) { d.press(BrowseInsert); }},
        {"the Insert key on the list",
         [](support::Driver& d) { d.key(BrowseList, Qt::Key_Insert); }},
    };
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        highlight(3);
        support::Driver d = browse();
        c.ask(d);
        const std::string newModel = model(900 + added++);
        answerForm({"Cat002", newModel}, FormOk);
        EXPECT_EQ(log.request, procedure::RequestInsert);
        EXPECT_EQ(KIT_MODEL.get(log.seen), "");
        EXPECT_EQ(KIT_NOTES.get(log.seen), "");
        EXPECT_FALSE(log.hadCurrent);
        // Cat002 holds items 6, 7, 8 and the ones added before: the new one follows them.
        const std::vector<std::vector<std::string>> rows = d.rows(BrowseList);
        const int row = d.highlighted(BrowseList);
        ASSERT_GE(row, 1);
        EXPECT_EQ(rows.at(std::size_t(row - 1)).at(2), newModel);
        EXPECT_EQ(rows.front().at(2), model(900 + added - 1)) << "it stands at the top";
        d.activate();
        EXPECT_EQ(window->focusedControl(), BrowseList);
        EXPECT_EQ(procedure::CallRequest, procedure::RequestNone) << "the form took the request";
    }
    // The locate found it by its own position among the duplicates: both are there, in order.
    support::Driver d = browse();
    locate(d, "Cat002");
    const std::vector<int> shown = shownModels(d);
    ASSERT_EQ(shown.size(), std::size_t(P));
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 5),
              (std::vector<int>{6, 7, 8, 900, 901}));
}

TEST_F(Updates, AnInsertCancelledLeavesThePageWhereItWas) {
    highlight(4);
    browse().press(BrowseInsert);
    answerForm({"Cat000", model(990)}, FormCancel);
    EXPECT_EQ(shownModels(browse()), span(0, P));
    EXPECT_EQ(browse().highlighted(BrowseList), 4);
    EXPECT_EQ(log.calls, 1);
}

// Change hands the highlighted record, re-read in full with its notes; a change that keeps the
// key re-reads the page in place, one that changes it makes the highlight follow the record.
TEST_F(Updates, ChangeRereadsInPlaceOrFollowsTheRecord) {
    struct Case {
        const char* name;
        std::function<void(support::Driver&, int row)> ask;
        std::string category; // typed; empty: kept
        std::string make;
        std::vector<int> first; // the first items shown after it
        int highlight;
    };
    const auto button = [](support::Driver& d, int) { d.press(BrowseChange); };
    const auto ctrlEnter = [](support::Driver& d, int) {
        d.key(BrowseList, Qt::Key_Return, Qt::ControlModifier);
    };
    const auto doubleClick = [](support::Driver& d, int row) { d.doubleClick(BrowseList, row); };
    const std::vector<Case> cases = {
        {"the key kept, by the button", button, "", "Changed 1", {0, 1, 2, 3, 4}, 3},
        {"the key kept, by Ctrl+Enter", ctrlEnter, "", "Changed 2", {0, 1, 2, 3, 4}, 3},
        {"the key kept, by a double click", doubleClick, "", "Changed 3", {0, 1, 2, 3, 4}, 3},
        // Item 2 moves to Cat004, before items 12, 13, 14 (equal keys keep record-number order),
        // and stands at the top.
        {"the key changed", button, "Cat004", "", {2, 12, 13, 14, 15}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::Driver d = browse();
        locate(d, "Cat000");
        highlight(3);
        c.ask(d, 3);
        answerForm({c.category, "", c.make}, FormOk);
        EXPECT_EQ(log.request, procedure::RequestChange);
        EXPECT_TRUE(log.hadCurrent);
        EXPECT_EQ(KIT_MODEL.get(log.seen), model(2));
        EXPECT_EQ(KIT_NOTES.get(log.seen), "notes of " + model(2)) << "read in full";
        EXPECT_EQ(KIT_RECORDNO.get(log.seen), 3) << "a field no row copies";
        const std::vector<int> shown = shownModels(d);
        ASSERT_GE(shown.size(), c.first.size());
        EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + long(c.first.size())), c.first);
        EXPECT_EQ(d.highlighted(BrowseList), c.highlight);
        if (!c.make.empty()) {
            EXPECT_EQ(d.rows(BrowseList).at(2).at(1), c.make) << "re-read in place";
        }
        const rt::AsChain as(window->chain());
        EXPECT_EQ(KIT_MODEL.get(), model(2));
    }
}

// Change on a row whose record another station has deleted says so at once, calls no form, and
// reads the list again without the row.
TEST_F(Updates, ChangeOfARecordAnotherStationDeletedSaysSoAtOnce) {
    support::MessageBoxes boxes;
    support::Driver d = browse();
    locate(d, "Cat000");
    highlight(3);
    OtherStation other;
    ASSERT_EQ(other.remove(model(2)), "");
    const int calls = log.calls;
    boxes.expect("Update Operation Error",
                 ::testing::EndsWith("Probable Cause: Record Changed/Deleted by Another Station."),
                 rt::ButtonOk);
    d.press(BrowseChange);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    ASSERT_TRUE(d.settle());
    EXPECT_EQ(log.calls, calls) << "no form opened";
    EXPECT_TRUE(support::openWindows("UPDATE$FORM").empty());
    const std::vector<int> shown = shownModels(d);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{0, 1, 3, 4}));
    boxes.verify();
}

// After a delete the row is gone and the page is re-read from its first row; the highlight keeps
// its row number.
TEST_F(Updates, DeleteRemovesTheRowAndRereadsThePage) {
    const std::vector<std::pair<const char*, std::function<void(support::Driver&)>>> ways = {
        {"the Delete button", [](support::Driver& d) { d.press(BrowseDelete); }},
        {"the Delete key", [](support::Driver& d) { d.key(BrowseList, Qt::Key_Delete); }},
    };
    std::vector<int> expected = span(0, P + 2);
    for (const auto& [name, ask] : ways) {
        SCOPED_TRACE(name);
        highlight(3);
        support::Driver d = browse();
        ask(d);
        answerForm({}, FormOk);
        EXPECT_EQ(log.request, procedure::RequestDelete);
        expected.erase(expected.begin() + 2);
        EXPECT_EQ(shownModels(d), std::vector<int>(expected.begin(), expected.begin() + P));
        EXPECT_EQ(d.highlighted(BrowseList), 3);
    }
    // A delete cancelled changes nothing.
    highlight(2);
    browse().press(BrowseDelete);
    answerForm({}, FormCancel);
    EXPECT_EQ(shownModels(browse()), std::vector<int>(expected.begin(), expected.begin() + P));
}

// Deleting the last records empties the page: the list and what acts on a record are disabled,
// the buffer clear; Insert still works and brings the list back.
TEST_F(Updates, DeletingEverythingLeavesAnEmptyDisabledList) {
    for (int left = 4 * P; left > 0; --left) {
        browse().press(BrowseDelete);
        answerForm({}, FormOk);
    }
    support::Driver d = browse();
    EXPECT_TRUE(d.rows(BrowseList).empty());
    EXPECT_TRUE(window->isControlDisabled(BrowseList));
    EXPECT_FALSE(d.canPress(BrowseChange));
    EXPECT_FALSE(d.canPress(BrowseDelete));
    {
        const rt::AsChain as(window->chain());
        EXPECT_EQ(KIT_CATALOG.get(), "");
    }
    d.press(BrowseInsert);
    answerForm({"Lens", model(500)}, FormOk);
    EXPECT_EQ(shownModels(d), (std::vector<int>{500}));
    EXPECT_FALSE(window->isControlDisabled(BrowseList));
    EXPECT_TRUE(d.canPress(BrowseChange));
}

// A browse whose update procedure is not there keeps Insert, Change and Delete disabled, and the
// list's keys call nothing.
TEST_F(Updates, WithoutItsUpdateProcedureTheButtonsStayDisabled) {
    closeAll();
    form.reset();
    window = start(browse::Equ_Cat_Brw, EquCat);
    ASSERT_NE(window, nullptr);
    support::Driver d(*window);
    for (int button : {BrowseInsert, BrowseChange, BrowseDelete})
        EXPECT_FALSE(d.canPress(button)) << button;
    d.key(BrowseList, Qt::Key_Insert);
    d.key(BrowseList, Qt::Key_Delete);
    d.doubleClick(BrowseList, 2);
    ASSERT_TRUE(d.settle());
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(shownModels(d), span(0, P));
    EXPECT_TRUE(d.canPress(BrowseClose));
}

} // namespace
} // namespace browse::testing

namespace browse::testing {
namespace {

// The rolodex browse prints the highlighted vendor's card from its Change slot, by the button, a
// double click or Ctrl+Enter; its hidden Insert and Delete, reached by the keys, change nothing.
TEST_F(BrowseTest, TheRolodexBrowsePrintsTheHighlightedVendor) {
    for (const char* id : {"0001", "0002", "0003"})
        addVendor(id, std::string("Vendor ") + id);
    std::vector<std::string> printed;
    support::Wired print(procedure::ProcedureId::PRINTONEROLO, [&]() -> rt::Task<> {
        printed.push_back(VEN_VENDORID.get() + " " + VEN_NAME.get());
        co_return;
    });
    rt::Window* window = start(browse::Vnd_Rolo_Rpt_Fil, "VND_ROLO_RPT_FIL$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver rolo(*window);
    EXPECT_EQ(window->text(BrowseChange), "&Print");
    for (int hidden : {BrowseInsert, BrowseDelete, BrowseSelect})
        EXPECT_TRUE(window->isControlHidden(hidden)) << hidden;
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the Print button", [&] { rolo.press(BrowseChange); }},
        {"a double click", [&] { rolo.doubleClick(BrowseList, 2); }},
        {"Ctrl+Enter", [&] { rolo.key(BrowseList, Qt::Key_Return, Qt::ControlModifier); }},
    };
    for (const auto& [name, ask] : ways) {
        SCOPED_TRACE(name);
        rolo.click(BrowseList, 2);
        ASSERT_TRUE(rolo.settle());
        ask();
        ASSERT_TRUE(rolo.settle());
        EXPECT_EQ(printed, (std::vector<std::string>{"0002 Vendor 0002"}));
        EXPECT_EQ(rolo.highlighted(BrowseList), 2);
        printed.clear();
    }
    rolo.key(BrowseList, Qt::Key_Insert);
    ASSERT_TRUE(rolo.settle());
    rolo.key(BrowseList, Qt::Key_Delete);
    ASSERT_TRUE(rolo.settle());
    std::int64_t vendors = 0;
    ASSERT_TRUE(KitVen.count(vendors));
    EXPECT_EQ(vendors, 3);
    EXPECT_EQ(rolo.rows(BrowseList).size(), 3u);
    EXPECT_TRUE(printed.empty());
}

TEST_F(BrowseTest, TheRolodexBrowseCannotPrintWithoutItsReport) {
    addVendor("0001", "Vendor");
    rt::Window* window = start(browse::Vnd_Rolo_Rpt_Fil, "VND_ROLO_RPT_FIL$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver rolo(*window);
    EXPECT_FALSE(rolo.canPress(BrowseChange));
    EXPECT_TRUE(rolo.canPress(BrowseClose));
}

} // namespace
} // namespace browse::testing

// Equip_Form and Equip_View: the three lookup fields and their "..." buttons, the exact total,
// the number of items, the cost each shown in full, dates, numbering of new items, and the view.
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "core/dictionary/field_values.h"
#include "core/dictionary/storage.h"
#include "tests/forms/fixture.h"
#include "tests/forms/messages.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace forms::testing {
namespace {

const std::string CountRefused =
    "The number of items must be a whole number of at most 5 digits, such as 1 or 12.";

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Types over what an entry or the notes hold without leaving it.
void typeOver(Driver& form, int control, const std::string& text) {
    QWidget* widget = form.window().controlWidget(control);
    form.activate();
    form.window().select(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        lines->selectAll();
    form.keys(control, text);
}

class EquipForm : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        addCatalogue();
        wireTestLookups();
    }
    std::shared_ptr<Call> insert() {
        return callForm(ProcedureId::Equip_Form, RequestInsert, KitEqu);
    }
    std::shared_ptr<Call> change(std::int64_t item) {
        return callForm(ProcedureId::Equip_Form, RequestChange, KitEqu,
                        [item] { KitEqu.getByNumber(item); });
    }
    // Closes the form without saving, whatever it holds.
    void discard(Driver& form, const std::shared_ptr<Call>& call) {
        if (bufferOf(form.window(), KitEqu) != stored(KitEqu).rbegin()->second)
            boxes.expect("Update Cancelled", Eq(SaveChangesText), rt::ButtonNo);
        press(form, EquipCancel);
        ASSERT_TRUE(returned(call));
    }
};

// A typed value on file (as the key compares it) stands; one that is not opens the lookup primed
// with it, and cancelling the lookup keeps the focus on the field, so OK cannot save it.
TEST_F(EquipForm, OnlyAValueNotOnFileOpensItsLookup) {
    auto call = insert();
    Driver form(window(EquipWindow));
    type(form, EquipCategory, "lens");
    type(form, EquipMake, "Zeiss");
    type(form, EquipVendor, "2"); // right-aligned as the vendor file holds it
    ASSERT_TRUE(
        support::runUntil([&] { return form.window().text(EquipVendorName) == "Photo Depot"; }));
    EXPECT_EQ(form.window().text(EquipVendor), "   2");
    EXPECT_EQ(catLup.calls + makeLup.calls + vendBrw.calls, 0);

    type(form, EquipMake, "Leica");
    Driver lookup(window(TestLookupWindow));
    EXPECT_EQ(makeLup.calls, 1);
    EXPECT_EQ(makeLup.primed, "Leica");
    press(lookup, LookupClose);
    ASSERT_TRUE(
        support::runUntil([&] { return support::openWindow(TestLookupWindow) == nullptr; }));
    ASSERT_TRUE(support::runUntil([&] { return focusedOn(form.window(), EquipMake); }));
    EXPECT_EQ(form.window().text(EquipMake), "Leica");

    // OK: the validate-all pass opens the lookup again and stops at the field.
    type(form, EquipCount, "1");
    press(form, EquipOk);
    Driver again(window(TestLookupWindow));
    EXPECT_EQ(makeLup.calls, 2);
    press(again, LookupClose);
    support::settle();
    EXPECT_FALSE(call->done);
    EXPECT_TRUE(focusedOn(form.window(), EquipMake));
    EXPECT_EQ(KIT_CATALOG.get(stored(KitEqu).rbegin()->second), ""); // nothing saved yet
    discard(form, call);
}

// A value found in its file is stored as the file spells it, whatever letter case was typed and
// without leading blanks, which are no part of the value looked up.
TEST_F(EquipForm, ALookupFieldTakesTheFilesSpelling) {
    const struct {
        int control;
        const char* typed;
        const char* shown;
        data::TextField field;
    } cases[] = {
        {EquipCategory, "  lens", "Lens", KIT_CATALOG},
        {EquipMake, "nikon", "Nikon", KIT_MAKE},
        {EquipMake, " ZEISS", "Zeiss", KIT_MAKE},
        {EquipCategory, "tRIPOD", "Tripod", KIT_CATALOG},
    };
    auto call = change(4);
    Driver form(window(EquipWindow));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(form, c.control, c.typed);
        EXPECT_EQ(form.window().text(c.control), c.shown);
        EXPECT_EQ(c.field.get(bufferOf(form.window(), KitEqu)), c.shown);
    }
    EXPECT_EQ(catLup.calls + makeLup.calls + vendBrw.calls, 0) << "each was found";
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    const rec::Record item = stored(KitEqu).at(4);
    EXPECT_EQ(KIT_CATALOG.get(item), "Tripod");
    EXPECT_EQ(KIT_MAKE.get(item), "Zeiss");
}

// The "..." buttons open their lookup at once, primed with the field's value; a choice fills the
// field (and the vendor's name beside its number), a cancelled lookup leaves it as it was.
TEST_F(EquipForm, TheLookupButtonsOpenTheirLookupAtOnce) {
    auto call = change(1);
    Driver form(window(EquipWindow));
    EXPECT_EQ(form.window().text(EquipVendorName), "Camera Shop");
    press(form, EquipVendorLookup);
    Driver lookup(window(TestLookupWindow));
    EXPECT_EQ(vendBrw.request, procedure::RequestSelect);
    EXPECT_EQ(vendBrw.primed, "   1");
    type(lookup, LookupKeyEntry, "   3");
    press(lookup, LookupSelect);
    ASSERT_TRUE(support::runUntil(
        [&] { return form.window().text(EquipVendorName) == "Unused Supplies"; }));
    EXPECT_EQ(form.window().text(EquipVendor), "   3");

    press(form, EquipCategoryLookup);
    Driver categories(window(TestLookupWindow));
    EXPECT_EQ(catLup.primed, "Lens");
    press(categories, LookupClose);
    ASSERT_TRUE(
        support::runUntil([&] { return support::openWindow(TestLookupWindow) == nullptr; }));
    EXPECT_EQ(form.window().text(EquipCategory), "Lens");

    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    EXPECT_EQ(KIT_VENDORID.get(stored(KitEqu).at(1)), "   3");
}

// The total is the exact product of the cost each and the number of items, shown as soon as
// either is accepted and saved with the record; binary floating point would miss the cent.
TEST_F(EquipForm, TheTotalIsTheExactProductShownAtOnce) {
    const struct {
        const char *cost, *count, *total;
    } cases[] = {
        {"12.50", "3", "37.50"},
        {"0.10", "3", "0.30"},
        {"1.15", "3", "3.45"},
        {"4.35", "100", "435.00"},
        {"99999.99", "99999", "9999899000.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        auto call = change(2);
        Driver form(window(EquipWindow));
        type(form, EquipCount, c.count); // the cost on file times the new number
        const std::string before =
            (KIT_COSTPER.get(stored(KitEqu).at(2)) * *rt::Decimal::parse(c.count)).toString(2);
        EXPECT_EQ(trimmed(form.window().text(EquipTotal)), before);
        type(form, EquipCost, c.cost);
        EXPECT_EQ(trimmed(form.window().text(EquipTotal)), c.total);
        press(form, EquipOk);
        ASSERT_TRUE(returned(call));
        EXPECT_EQ(KIT_TOTAL.get(stored(KitEqu).at(2)).toString(2), c.total);
    }
}

// A number of items that is no whole number of at most 5 digits is refused at its field, with
// the reason; the total is not touched, and OK stops there.
TEST_F(EquipForm, ANumberOfItemsThatIsNoWholeNumberIsRefusedAtItsField) {
    auto call = change(3);
    Driver form(window(EquipWindow));
    const std::string total = form.window().text(EquipTotal);
    for (const char* typed : {"2.5", "abc", "-1", "1e3", "3 4", ""}) {
        SCOPED_TRACE(typed);
        boxes.expect("Update Equipment Record", Eq(CountRefused), rt::ButtonOk);
        type(form, EquipCount, typed);
        ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
        ASSERT_TRUE(support::runUntil([&] { return focusedOn(form.window(), EquipCount); }));
        EXPECT_EQ(form.window().text(EquipTotal), total);
    }
    boxes.expect("Update Equipment Record", Eq(CountRefused), rt::ButtonOk);
    press(form, EquipOk);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    support::settle();
    EXPECT_FALSE(call->done);
    type(form, EquipCount, "00004");
    EXPECT_EQ(trimmed(form.window().text(EquipTotal)), "1200.00");
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(KIT_TOTAL.get(stored(KitEqu).at(3)), rt::Decimal::fromUnits(120000, 2));
}

// Every value the cost each and the total hold shows in full: never as "#######", never cut by
// the entry's width. A cost beyond the field's range is refused in words.
TEST_F(EquipForm, TheCostEachAndTheTotalShowEveryValueTheirFieldsHold) {
    const struct {
        std::int64_t cost, total; // hundredths
    } cases[] = {
        {9999999, 9999999999999}, // 99999.99 and 99999999999.99, the largest each holds
        {-9999999, -999989900001},
        {1000000, 100000000},
        {1, 1},
    };
    for (const auto& c : cases) {
        const rt::Decimal cost = rt::Decimal::fromUnits(c.cost, 2);
        const rt::Decimal total = rt::Decimal::fromUnits(c.total, 2);
        SCOPED_TRACE(cost.toString());
        {
            rec::Station other{data::makeCatalogueDriver()};
            ASSERT_TRUE(other.open(KitEqu.decl()));
            rec::Cursor cursor(KitEqu.decl());
            rec::Record item(KitEqu.decl());
            ASSERT_TRUE(other.getByNumber(cursor, 4, item));
            ASSERT_TRUE(KIT_COSTPER.set(item, cost) && KIT_TOTAL.set(item, total));
            ASSERT_TRUE(other.rewrite(cursor, item));
        }
        auto call = change(4);
        Driver form(window(EquipWindow));
        for (const auto& [control, value] :
             {std::pair{EquipCost, cost}, std::pair{EquipTotal, total}}) {
            const std::string shown = form.window().text(control);
            EXPECT_EQ(trimmed(shown), value.toString(2));
            auto* edit = qobject_cast<QLineEdit*>(form.window().controlWidget(control));
            ASSERT_NE(edit, nullptr);
            const int room = edit->contentsRect().width() - edit->textMargins().left() -
                             edit->textMargins().right() - 4; // the frame's own padding
            EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text().trimmed()), room)
                << "control " << control << " cuts " << shown;
        }
        press(form, EquipCancel);
        ASSERT_TRUE(returned(call));
    }

    auto call = change(4);
    Driver form(window(EquipWindow));
    boxes.expect("Update Equipment Record", Eq("The cost of one item can be at most 99999.99."),
                 rt::ButtonOk);
    type(form, EquipCost, "100000");
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    EXPECT_EQ(form.window().text(EquipCost), "100000") << "the typing stays to be mended";
    EXPECT_EQ(KIT_COSTPER.get(bufferOf(form.window(), KitEqu)), rt::Decimal::fromUnits(1, 2));
    boxes.expect("Update Cancelled", Eq(SaveChangesText), rt::ButtonNo);
    press(form, EquipCancel);
    ASSERT_TRUE(returned(call));
}

// An impossible date typed into the date is refused, saying why; the field keeps its date, the
// entry keeps the typing to be mended, and OK refuses it again rather than saving the old date.
TEST_F(EquipForm, AnImpossibleDateIsRefusedSayingWhy) {
    auto call = change(1);
    Driver form(window(EquipWindow));
    type(form, EquipDate, "2/28/2026");
    EXPECT_EQ(form.window().text(EquipDate), "February 28, 2026");
    for (const auto& [typed, why] :
         {std::pair{"February 30, 2026", "February 2026 has 28 days."},
          std::pair{"4/31/2026", "April 2026 has 30 days."},
          std::pair{"1/1/10000", "dates run from December 30, 1799 to December 31, "
                                 "9999."},
          std::pair{"13/01/2026", "there is no such month."}}) {
        SCOPED_TRACE(typed);
        boxes.expect("Update Equipment Record",
                     Eq("\"" + std::string(typed) + "\" is not a date: " + why), rt::ButtonOk);
        type(form, EquipDate, typed);
        ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
        ASSERT_TRUE(support::runUntil([&] { return focusedOn(form.window(), EquipDate); }));
        EXPECT_EQ(form.window().text(EquipDate), typed);
        EXPECT_EQ(KIT_DATEOFPURCHASE.get(bufferOf(form.window(), KitEqu)),
                  *rt::dayNumber({2026, 2, 28}));
    }
    // A long paste: the entry takes what the longest date needs, and the message quotes that.
    auto* date = qobject_cast<QLineEdit*>(form.window().controlWidget(EquipDate));
    ASSERT_NE(date, nullptr);
    form.window().select(EquipDate);
    date->selectAll();
    date->insert(QString(10000, QChar('7')));
    const std::string pasted(18, '7'); // "September 30, 2026"
    EXPECT_EQ(form.window().text(EquipDate), pasted);
    const std::string notADate = "\"" + pasted +
                                 "\" is not a date. Type a date such as December 22, 2026, "
                                 "12/22/2026 or 2026-12-22.";
    boxes.expect("Update Equipment Record", Eq(notADate), rt::ButtonOk);
    press(form, EquipOk);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    support::settle();
    EXPECT_FALSE(call->done);
    EXPECT_EQ(form.window().text(EquipDate), pasted);
    type(form, EquipDate, "3/1/2026");
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(KIT_DATEOFPURCHASE.get(stored(KitEqu).at(1)), *rt::dayNumber({2026, 3, 1}));
}

// The field being edited is taken before OK, and before the close check, however the button was
// pressed: by assistive technology the focus never leaves the field, and the edit is still saved.
TEST_F(EquipForm, TheFieldBeingEditedIsTakenWhateverPressesTheButton) {
    const auto longNotes = [](const std::string& word) {
        std::string notes;
        for (int i = 0; notes.size() < 400; ++i)
            notes += word + " " + std::to_string(i) + " ";
        notes.resize(399);
        return notes + "."; // 400 characters, the last no blank (trailing blanks are not kept)
    };
    const auto text = [](data::TextField field) {
        return [field](const rec::Record& r) { return field.get(r); };
    };
    const auto date = [](const rec::Record& r) {
        return rt::formatDate(*rt::Picture::parse("d4"), KIT_DATEOFPURCHASE.get(r));
    };
    const struct {
        const char* what;
        int button;
        int control;
        std::string typed;
        std::function<std::string(const rec::Record&)> stored;
        std::string expected;
    } cases[] = {
        {"notes, OK", EquipOk, EquipNotes, longNotes("ok"),
         [](const rec::Record& r) { return KIT_NOTES.get(r); }, longNotes("ok")},
        {"notes, Cancel", EquipCancel, EquipNotes, longNotes("cancel"),
         [](const rec::Record& r) { return KIT_NOTES.get(r); }, longNotes("cancel")},
        {"model, OK", EquipOk, EquipModel, "Model by OK", text(KIT_MODEL), "Model by OK"},
        {"model, Cancel", EquipCancel, EquipModel, "Model by Cancel", text(KIT_MODEL),
         "Model by Cancel"},
        {"date, OK", EquipOk, EquipDate, "3/1/2026", date, "March 1, 2026"},
        {"date, Cancel", EquipCancel, EquipDate, "2026-04-02", date, "April 2, 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto call = change(1);
        Driver form(window(EquipWindow));
        typeOver(form, c.control, c.typed);
        settle(form.window());
        ASSERT_TRUE(focusedOn(form.window(), c.control));
        if (c.button == EquipCancel) // the typing counts: the close check asks
            boxes.expect("Update Cancelled", Eq(SaveChangesText), rt::ButtonYes);
        pressAccessibly(form.window(), c.button);
        ASSERT_TRUE(returned(call));
        EXPECT_EQ(call->response, ResponseCompleted);
        EXPECT_EQ(c.stored(stored(KitEqu).at(1)), c.expected);
        boxes.verify();
    }
}

// A new item opens with its number already taken (one more than the highest on file), and OK
// saves every field, the notes and the payment method chosen from the list.
TEST_F(EquipForm, ANewItemIsNumberedAndSavedWithEverything) {
    auto call = insert();
    Driver form(window(EquipWindow));
    EXPECT_EQ(KIT_RECORDNO.get(bufferOf(form.window(), KitEqu)), 5);
    EXPECT_EQ(trimmed(form.window().text(EquipTotal)), "0.00");
    type(form, EquipCategory, "Tripod");
    type(form, EquipVendor, "3");
    type(form, EquipMake, "Zeiss");
    type(form, EquipModel, "Ikon");
    type(form, EquipDate, "2024-05-17");
    form.choose(EquipPayment, 5);
    settle(form.window());
    type(form, EquipSerial, "Z-1");
    type(form, EquipDescription, "Old folding camera");
    type(form, EquipCost, "19.99");
    type(form, EquipCount, "7");
    type(form, EquipNotes, "Bought at a fair.\nWorks.");
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    const rec::Record item = stored(KitEqu).rbegin()->second;
    EXPECT_EQ(KIT_RECORDNO.get(item), 5);
    EXPECT_EQ(KIT_CATALOG.get(item), "Tripod");
    EXPECT_EQ(KIT_VENDORID.get(item), "   3");
    EXPECT_EQ(KIT_MAKE.get(item), "Zeiss");
    EXPECT_EQ(KIT_MODEL.get(item), "Ikon");
    EXPECT_EQ(KIT_DATEOFPURCHASE.get(item), *rt::dayNumber({2024, 5, 17}));
    EXPECT_EQ(KIT_PAYMENTMETHOD.get(item), "Visa");
    EXPECT_EQ(KIT_SERIAL.get(item), "Z-1");
    EXPECT_EQ(KIT_DESCRIPTION.get(item), "Old folding camera");
    EXPECT_EQ(KIT_COSTPER.get(item), rt::Decimal::fromUnits(1999, 2));
    EXPECT_EQ(KIT_NUMBEROFITEMS.get(item), "7");
    EXPECT_EQ(KIT_TOTAL.get(item), rt::Decimal::fromUnits(13993, 2));
    EXPECT_EQ(KIT_NOTES.get(item), "Bought at a fair.\nWorks.");
    EXPECT_EQ(call->buffer, item);
}

// An empty file starts at 1; deleting the highest number frees it for the next new item.
TEST_F(EquipForm, NumberingStartsAtOneAndTakesTheHighestFreedNumber) {
    for (std::int64_t n = 1; n <= 4; ++n)
        changeAsAnotherStation(KitEqu, n, "delete", "");
    for (const std::int32_t expected : {1, 2, 3, 3}) {
        SCOPED_TRACE(expected);
        auto call = insert();
        Driver form(window(EquipWindow));
        EXPECT_EQ(KIT_RECORDNO.get(bufferOf(form.window(), KitEqu)), expected);
        if (expected == 3 && stored(KitEqu).size() == 3) {
            // The second 3: the first was deleted again before this form opened.
            press(form, EquipCancel);
            ASSERT_TRUE(returned(call));
            continue;
        }
        type(form, EquipCategory, "Lens");
        type(form, EquipVendor, "1");
        type(form, EquipMake, "Nikon");
        type(form, EquipCount, "1");
        press(form, EquipOk);
        ASSERT_TRUE(returned(call));
        if (expected == 3)
            changeAsAnotherStation(KitEqu, stored(KitEqu).rbegin()->first, "delete", "");
    }
}

// Three failed adds in a row (another station holds the file) ask "Auto Increment Error": Retry
// tries three times more, Cancel opens and closes the form at once with nothing added.
TEST_F(EquipForm, ThreeFailedAddsAskAutoIncrementError) {
    station().driver().setDefaultLockWait(0);
    const Snapshot before = stored(KitEqu);
    const rt::MessageDef failed("Auto Increment Error", autoIncrementText(support::lockedCause()),
                                rt::Icon::Exclamation, rt::ButtonRetry | rt::ButtonCancel,
                                rt::ButtonCancel);
    auto other = std::make_shared<rec::Station>(data::makeCatalogueDriver());
    ASSERT_TRUE(other->open(KitEqu.decl()));
    ASSERT_TRUE(other->begin({&KitEqu.decl()}, 0));

    boxes.expect(failed, rt::ButtonRetry);
    boxes.expect(failed.caption, Eq(failed.text), rt::ButtonRetry, [other] { other->rollback(); });
    auto retried = insert();
    Driver form(window(EquipWindow));
    EXPECT_EQ(KIT_RECORDNO.get(bufferOf(form.window(), KitEqu)), 5);
    EXPECT_EQ(stored(KitEqu).size(), before.size() + 1);
    press(form, EquipCancel);
    ASSERT_TRUE(returned(retried));
    EXPECT_EQ(stored(KitEqu), before);

    ASSERT_TRUE(other->begin({&KitEqu.decl()}, 0));
    boxes.expect(failed, rt::ButtonCancel);
    auto cancelled = insert();
    ASSERT_TRUE(returned(cancelled));
    EXPECT_EQ(cancelled->response, ResponseCancelled);
    ASSERT_TRUE(other->rollback());
    EXPECT_EQ(stored(KitEqu), before);
}

// The view: everything read-only, the payment method as a copy, "Ok" returns cancelled with the
// record as it was; an insert reserves and removes a record, a delete asks and deletes.
TEST_F(EquipForm, TheViewShowsTheRecordAndChangesNothing) {
    changeAsAnotherStation(KitEqu, 2, "KIT:PAYMENTMETHOD", "Visa");
    const Snapshot before = stored(KitEqu);
    auto viewed =
        callForm(ProcedureId::Equip_View, RequestChange, KitEqu, [] { KitEqu.getByNumber(2); });
    Driver view(window(ViewWindow));
    EXPECT_EQ(view.window().title(), "View Equipment Record");
    EXPECT_EQ(view.window().text(ViewPayment), "Visa");
    EXPECT_EQ(view.window().text(ViewVendorName), "Photo Depot");
    EXPECT_EQ(view.window().text(ViewCategory), "Lens");
    EXPECT_TRUE(view.window().isControlHidden(ViewOk));
    EXPECT_TRUE(view.window().isControlHidden(ViewStatus));
    for (const int field : {ViewCategory, ViewVendor, ViewModel, ViewCost, ViewCount, ViewPayment})
        EXPECT_TRUE(qobject_cast<QLineEdit*>(view.window().controlWidget(field))->isReadOnly());
    press(view, ViewDone);
    ASSERT_TRUE(returned(viewed));
    EXPECT_EQ(viewed->response, ResponseCancelled);
    EXPECT_EQ(stored(KitEqu), before);

    auto inserted = callForm(ProcedureId::Equip_View, RequestInsert, KitEqu);
    Driver blank(window(ViewWindow));
    EXPECT_EQ(stored(KitEqu).size(), before.size() + 1);
    press(blank, ViewDone);
    ASSERT_TRUE(returned(inserted));
    EXPECT_EQ(stored(KitEqu), before);

    const int viewsShown = displayed[ViewWindow];
    boxes.expect("Confirm Delete", Eq(ConfirmDeleteText), rt::ButtonOk);
    auto deleted =
        callForm(ProcedureId::Equip_View, RequestDelete, KitEqu, [] { KitEqu.getByNumber(2); });
    ASSERT_TRUE(returned(deleted));
    EXPECT_EQ(deleted->response, ResponseCompleted);
    EXPECT_FALSE(stored(KitEqu).contains(2));
    EXPECT_EQ(displayed[ViewWindow], viewsShown) << "no window for a delete";
}

} // namespace
} // namespace forms::testing

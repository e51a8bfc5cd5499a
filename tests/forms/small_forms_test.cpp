// Cat_Form, Make_Form, Vend_Form and Pers_Form: titles, numbering of vendors, names that exist,
// the personal-data record, and F1 on every form.
#include "app/procedure/procedure_list.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "app/shell/launch_table.h"
#include "core/dictionary/field_values.h"
#include "tests/forms/fixture.h"
#include "tests/forms/messages.h"
#include "toolkit/help/help.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/std_actions.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace forms::testing {
namespace {

class SmallForms : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        addCatalogue();
    }
    std::vector<std::string> vendorNumbers() {
        std::vector<std::string> numbers;
        for (const auto& [n, vendor] : stored(KitVen))
            numbers.push_back(VEN_VENDORID.get(vendor));
        return numbers;
    }
    // A new vendor saved through the form; the number it got.
    std::string addVendor(const std::string& name) {
        auto call = callForm(ProcedureId::Vend_Form, RequestInsert, KitVen);
        Driver form(window(VendWindow));
        EXPECT_EQ(form.window().title(), "Update Vendor Record  (New)");
        EXPECT_EQ(form.window().text(VendStatus), "Record will be Added");
        type(form, VendName, name);
        press(form, VendOk);
        EXPECT_TRUE(returned(call));
        EXPECT_EQ(call->response, ResponseCompleted);
        return VEN_VENDORID.get(call->buffer);
    }
};

// An entry takes no more than its field holds, in bytes of UTF-8 as the field stores them: typing
// and pasting stop at the limit, keeping whole characters and the text around an insertion. A
// longer text that still reaches the entry (assistive technology setting it) is refused in the
// words of the prompt, the typing stays in the entry, OK refuses it too, and nothing is lost.
TEST_F(SmallForms, AnEntryTakesNoMoreThanItsFieldHolds) {
    const std::string beijing = "\xE5\x8C\x97\xE4\xBA\xAC"; // two characters, three bytes each
    const struct {
        const char* what;
        int control;
        std::string typed;
        std::string kept;
    } cases[] = {
        {"Chinese in the City (20 bytes)", VendCity,
         beijing + beijing + beijing + beijing + beijing, beijing + beijing + beijing},
        {"Latin letters stop at the picture", VendCity, "Minneapolis Saint Paul",
         "Minneapolis Saint Pa"},
        {"two-byte letters", VendState, "\xC3\x9C\xC3\x9C\xC3\x9C", "\xC3\x9C\xC3\x9C"},
        {"letters that fit", VendCountry, "Schweiz Z\xC3\xBCrich", "Schweiz Z\xC3\xBCrich"},
    };
    auto call =
        callForm(ProcedureId::Vend_Form, RequestChange, KitVen, [] { KitVen.getByNumber(1); });
    Driver form(window(VendWindow));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        type(form, c.control, c.typed);
        EXPECT_EQ(form.window().text(c.control), c.kept);
    }
    // A paste into the middle keeps the text around it and takes what fits of the paste.
    auto* city = qobject_cast<QLineEdit*>(form.window().controlWidget(VendCity));
    ASSERT_NE(city, nullptr);
    type(form, VendCity, "abcdefghijklmnopqr");
    form.window().select(VendCity);
    city->setCursorPosition(3);
    city->insert("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(form.window().text(VendCity), "abc\xC3\xA9"
                                            "defghijklmnopqr");

    type(form, VendCity, beijing + beijing + beijing);
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(city);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->editableTextInterface(), nullptr);
    entry->editableTextInterface()->insertText(6, QString::fromStdString(beijing));
    const std::string refused = beijing + beijing + beijing + beijing;
    ASSERT_EQ(form.window().text(VendCity), refused);
    const std::string why = "City holds at most 6 characters of this kind.";
    boxes.expect("Update Vendor Record  (1)", Eq(why), rt::ButtonOk);
    press(form, VendOk);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    settle(form.window());
    EXPECT_FALSE(call->done);
    EXPECT_EQ(form.window().text(VendCity), refused) << "the typing stays";
    EXPECT_EQ(VEN_CITY.get(bufferOf(form.window(), KitVen)), beijing + beijing + beijing);
    EXPECT_TRUE(focusedOn(form.window(), VendCity));
    type(form, VendCity, beijing);
    press(form, VendOk);
    ASSERT_TRUE(returned(call));
    const rec::Record vendor = stored(KitVen).at(1);
    EXPECT_EQ(VEN_CITY.get(vendor), beijing);
    EXPECT_EQ(VEN_STATE.get(vendor), "\xC3\x9C\xC3\x9C");
    EXPECT_EQ(VEN_COUNTRY.get(vendor), "Schweiz Z\xC3\xBCrich");
}

// The first vendor ever is number 1, the next 2; past 9 the numbers still follow the highest, as
// they are right-aligned in their 4 characters; a vendor may be saved with every field blank.
TEST_F(SmallForms, VendorsAreNumberedOnFromTheHighest) {
    for (std::int64_t n = 1; n <= 3; ++n)
        changeAsAnotherStation(KitVen, n, "delete", "");
    EXPECT_EQ(addVendor(""), "   1");
    EXPECT_EQ(addVendor("Second"), "   2");
    for (int n = 3; n <= 9; ++n)
        addVendor("Vendor " + std::to_string(n));
    EXPECT_EQ(addVendor("Tenth"), "  10");
    EXPECT_EQ(addVendor("Eleventh"), "  11");
    std::vector<std::string> expected;
    for (int n = 1; n <= 11; ++n)
        expected.push_back(*vendorIdText(n));
    EXPECT_EQ(vendorNumbers(), expected);

    // Cancelled at once, the reserved vendor goes again.
    auto call = callForm(ProcedureId::Vend_Form, RequestInsert, KitVen);
    Driver form(window(VendWindow));
    EXPECT_EQ(vendorNumbers().size(), 12u);
    press(form, VendCancel);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(vendorNumbers(), expected);
    EXPECT_TRUE(boxes.shown().empty());
}

// There is no vendor number after 9999: the form says so instead of wrapping or colliding, and
// adds nothing.
TEST_F(SmallForms, NoVendorNumberComesAfter9999) {
    changeAsAnotherStation(KitVen, 3, "VEN:VENDORID", "9999");
    const Snapshot before = stored(KitVen);
    const std::string full =
        autoIncrementText("Vendor numbers run to 9999; the next one, 10000, does not fit (9)");
    boxes.expect("Auto Increment Error", Eq(full), rt::ButtonRetry);
    boxes.expect("Auto Increment Error", Eq(full), rt::ButtonCancel);
    auto call = callForm(ProcedureId::Vend_Form, RequestInsert, KitVen);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCancelled);
    EXPECT_EQ(stored(KitVen), before);
}

// The titles: the vendor's number for a change, the make's name.
TEST_F(SmallForms, TitlesNameTheRecordBeingUpdated) {
    const struct {
        ProcedureId form;
        const char* window;
        File file;
        std::int32_t request;
        std::int64_t record;
        int cancel;
        const char* title;
    } cases[] = {
        {ProcedureId::Vend_Form, VendWindow, KitVen, RequestChange, 2, VendCancel,
         "Update Vendor Record  (2)"},
        {ProcedureId::Make_Form, "MAKE_FORM$FORMWINDOW", KitMod, RequestChange, 2, LookupFormCancel,
         "Update Make  (Nikon)"},
        {ProcedureId::Make_Form, "MAKE_FORM$FORMWINDOW", KitMod, RequestInsert, 0, LookupFormCancel,
         "Update Make  (New)"},
        {ProcedureId::Cat_Form, "CAT_FORM$FORMWINDOW", KitCat, RequestChange, 1, LookupFormCancel,
         "Update Category"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto call = callForm(c.form, c.request, c.file, [&c] {
            if (c.record)
                c.file.getByNumber(c.record);
        });
        Driver form(window(c.window));
        EXPECT_EQ(form.window().title(), c.title);
        press(form, c.cancel);
        ASSERT_TRUE(returned(call));
    }
}

// The one-field forms check nothing: an empty category can be added, a second one is a duplicate
// of the key; a make name on file is refused by its key as well.
TEST_F(SmallForms, NamesOnFileAreDuplicatesOfTheKey) {
    const struct {
        ProcedureId form;
        const char* window;
        File file;
        const char* name;
        const char* key;
    } cases[] = {
        {ProcedureId::Cat_Form, "CAT_FORM$FORMWINDOW", KitCat, "", "Cat:CatalogKey"},
        {ProcedureId::Make_Form, "MAKE_FORM$FORMWINDOW", KitMod, "NIKON", "Mod:MakeKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::size_t records = stored(c.file).size();
        if (std::string(c.name).empty()) {
            auto first = callForm(c.form, RequestInsert, c.file);
            Driver form(window(c.window));
            press(form, LookupFormOk);
            ASSERT_TRUE(returned(first));
            EXPECT_EQ(first->response, ResponseCompleted);
            EXPECT_EQ(stored(c.file).size(), records + 1);
        }
        auto call = callForm(c.form, RequestInsert, c.file);
        Driver form(window(c.window));
        boxes.expect("Duplicate Key Error", Eq(duplicateKeyText(c.key)), rt::ButtonOk);
        type(form, LookupFormEntry, c.name);
        press(form, LookupFormOk);
        EXPECT_FALSE(call->done);
        if (*c.name)
            boxes.expect("Update Cancelled", Eq(SaveChangesText), rt::ButtonNo);
        press(form, LookupFormCancel);
        ASSERT_TRUE(returned(call));
        EXPECT_EQ(call->response, ResponseCancelled);
    }
}

// ---- Pers_Form

class PersonalData : public FormTest {
protected:
    void open() {
        rt::startChain(forms::Pers_Form, 25000);
        form = std::make_unique<Driver>(window(PersWindow));
    }
    void closed() {
        ASSERT_TRUE(support::runUntil([] { return support::openWindow(PersWindow) == nullptr; }));
        EXPECT_EQ(procedure::CallResponse, ResponseCancelled);
    }
    std::unique_ptr<Driver> form;
};

// The form takes the keyboard as it opens over the active window, and gives it back as it
// closes, with or without a window manager to hand it over: typing went on into the frame's
// menus, or nowhere. Offscreen hands every shown
// window the keyboard by itself, so this runs under a real X server (the test below).
TEST_F(PersonalData, TakesTheKeyboardAsItOpens) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run under a real X server by PersonalDataOnX";
    QWidget before;
    before.show();
    before.activateWindow();
    ASSERT_TRUE(support::runUntil([&] { return QApplication::activeWindow() == &before; }));
    open();
    EXPECT_TRUE(
        support::runUntil([&] { return QApplication::activeWindow() == form->window().widget(); }));
    // Closed, it hands the keyboard back to the window it opened over.
    press(*form, PersCancel);
    closed();
    EXPECT_TRUE(support::runUntil([&] { return QApplication::activeWindow() == &before; }));
}

// The test above, in a copy of this program on an X server of its own without a window manager.
TEST(PersonalDataOnX, TakesTheKeyboardAsItOpens) {
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server.waitForStarted())
        GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(server.waitForReadyRead(20000));
    const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=PersonalData.TakesTheKeyboardAsItOpens"});
    EXPECT_TRUE(copy.waitForFinished(120000));
    const std::string output = copy.readAll().toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << output;
    EXPECT_NE(output.find("[       OK ] PersonalData.TakesTheKeyboardAsItOpens"), std::string::npos)
        << output;
    server.terminate();
    server.waitForFinished();
}

// OK takes the entry being edited even when assistive technology presses it, the focus never
// leaving the entry; typing its field cannot hold is refused in the prompt's words, and kept.
TEST_F(PersonalData, OkTakesTheEntryBeingEdited) {
    open();
    form->keys(PersCity, "Portland");
    settle(form->window());
    ASSERT_TRUE(focusedOn(form->window(), PersCity));
    pressAccessibly(form->window(), PersOk);
    closed();
    EXPECT_EQ(PER_CITY.get(stored(KitPer).at(1)), "Portland");

    open();
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC"; // two characters, three bytes each
    type(*form, PersCity, tokyo + tokyo + tokyo);
    auto* city = qobject_cast<QLineEdit*>(form->window().controlWidget(PersCity));
    ASSERT_NE(city, nullptr);
    QAccessible::queryAccessibleInterface(city)->editableTextInterface()->insertText(
        6, QString::fromStdString(tokyo));
    boxes.expect("Update Personal Information", Eq("City holds at most 6 characters of this kind."),
                 rt::ButtonOk);
    pressAccessibly(form->window(), PersOk);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    settle(form->window());
    EXPECT_EQ(form->window().text(PersCity), tokyo + tokyo + tokyo + tokyo);
    EXPECT_EQ(PER_CITY.get(stored(KitPer).at(1)), "Portland") << "nothing written";
    type(*form, PersCity, tokyo);
    press(*form, PersOk);
    closed();
    EXPECT_EQ(PER_CITY.get(stored(KitPer).at(1)), tokyo);
}

// A new installation gets its one personal-data record, blank; OK stores what was typed and the
// form shows it again next time; Cancel and the close box store nothing and ask nothing.
TEST_F(PersonalData, TheOneRecordIsCreatedStoredByOkAndLeftByCancel) {
    procedure::CallRequest = RequestInsert; // ignored
    open();
    const Snapshot created = stored(KitPer);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created.begin()->first, 1);
    EXPECT_EQ(PER_YOURNAME.get(created.begin()->second), "");
    EXPECT_EQ(form->window().text(PersCompany), "");
    type(*form, PersCompany, "Lantern Photography");
    type(*form, PersName, "Ada Brindle");
    type(*form, PersState, "OR");
    press(*form, PersOk);
    closed();
    const rec::Record stored1 = stored(KitPer).at(1);
    EXPECT_EQ(PER_YOURCOMPANY.get(stored1), "Lantern Photography");
    EXPECT_EQ(PER_YOURNAME.get(stored1), "Ada Brindle");
    EXPECT_EQ(PER_STATE.get(stored1), "OR");

    for (const bool closeBox : {false, true}) {
        open();
        EXPECT_EQ(form->window().text(PersName), "Ada Brindle");
        type(*form, PersName, "Someone Else");
        if (closeBox)
            form->window().widget()->close();
        else
            press(*form, PersCancel);
        closed();
        EXPECT_EQ(stored(KitPer).size(), 1u);
        EXPECT_EQ(PER_YOURNAME.get(stored(KitPer).at(1)), "Ada Brindle");
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// A file whose record number 1 was deleted (numbers are not given again): the form edits the
// file's first record, or adds one when there is none, and OK stores it.
TEST_F(PersonalData, AFileWithoutRecordNumberOneStillHasItsRecord) {
    open();
    press(*form, PersCancel);
    closed();
    changeAsAnotherStation(KitPer, 1, "delete", "");
    for (const char* name : {"First", "Second"}) {
        SCOPED_TRACE(name);
        open();
        type(*form, PersName, name);
        press(*form, PersOk);
        closed();
        const Snapshot records = stored(KitPer);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records.begin()->first, 1);
        EXPECT_EQ(PER_YOURNAME.get(records.begin()->second), name);
    }
}

// A rewrite that fails (another station deleted the record meanwhile) is reported, and the form
// stays open with what was typed instead of closing as if it had been stored.
TEST_F(PersonalData, AFailedRewriteIsReportedAndKeepsTheTyping) {
    open();
    type(*form, PersName, "Ada Brindle");
    changeAsAnotherStation(KitPer, 1, "delete", "");
    boxes.expect("Update Operation Error", Eq(updateErrorText("Record not found (7)", "KitPer")),
                 rt::ButtonOk);
    press(*form, PersOk);
    EXPECT_TRUE(boxes.allShown());
    ASSERT_NE(support::openWindow(PersWindow), nullptr);
    EXPECT_EQ(form->window().text(PersName), "Ada Brindle");
    press(*form, PersCancel);
    closed();
}

// ---- every form

// F1 on each form opens its help topic.
TEST_F(SmallForms, F1OpensEachFormsTopic) {
    rt::installHelpKey();
    const struct {
        ProcedureId form;
        const char* window;
        File file;
        const char* topic;
    } cases[] = {
        {ProcedureId::Equip_Form, "EQUIP_FORM$FORMWINDOW", KitEqu, "equipment_form"},
        {ProcedureId::Equip_View, "EQUIP_VIEW$FORMWINDOW", KitEqu, "equipment_view"},
        {ProcedureId::Cat_Form, "CAT_FORM$FORMWINDOW", KitCat, "lookups"},
        {ProcedureId::Make_Form, "MAKE_FORM$FORMWINDOW", KitMod, "lookups"},
        {ProcedureId::Vend_Form, VendWindow, KitVen, "vendor_form"},
        {ProcedureId::Pers_Form, PersWindow, KitPer, "personal_data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        auto call = callForm(c.form, RequestChange, c.file, [&c] { c.file.getByNumber(1); });
        rt::Window& open = window(c.window);
        Driver(open).activate();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(
            open.widget()->focusWidget() ? open.widget()->focusWidget() : open.widget(), &f1);
        ASSERT_TRUE(support::runUntil([] { return rt::help::helpWindow() != nullptr; }));
        EXPECT_EQ(rt::help::currentTopic(), c.topic);
        rt::help::helpWindow()->close();
        open.postClose();
        ASSERT_TRUE(returned(call));
    }
}

// The program wires the six forms: what the browses, the lookups and the frame's menu start.
TEST(Wiring, TheSixFormsAreInTheProcedureTable) {
    shell::wireProcedures();
    for (const ProcedureId form :
         {ProcedureId::Equip_Form, ProcedureId::Equip_View, ProcedureId::Cat_Form,
          ProcedureId::Make_Form, ProcedureId::Vend_Form, ProcedureId::Pers_Form})
        EXPECT_TRUE(procedure::isWired(form)) << procedure::procedureName(form);
}

} // namespace
} // namespace forms::testing

// What assistive technology reads of every window the program defines: each input control named
// by its prompt (or its definition), the lookup buttons by what they look up, every list column
// by a header name, top-level windows as frames or dialogs, MDI children shown while on screen.
#include "app/procedures/browses/browse_window.h"
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/reports/report_procedure.h"
#include "app/shell/logo_windows.h"
#include "app/shell/main_windows.h"
#include "tests/support/run.h"
#include "toolkit/help/help.h"
#include "toolkit/windows/window.h"

#include <QAccessible>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using rt::ControlKind;
using namespace windows;

struct Definition {
    const char* name;
    const rt::WindowDef* def;
};

// Every window the program defines.
const std::vector<Definition>& everyWindow() {
    // The two tests that sweep over windows, for input controls and for list columns, take them
    // from here. A window added to the program has to be added to this list as well, or those
    // tests pass without looking at it.
    static const std::vector<Definition> all = {
        {"MAIN$APPFRAME", &MAIN_APPFRAME},
        {"MAIN$PROGRESSWINDOW", &MAIN_PROGRESSWINDOW},
        {"SPLASH", &SPLASH_WINDOW},
        {"ABOUT", &ABOUT_WINDOW},
        {"EQU_CAT_BRW", &EQU_CAT_BRW_BROWSEWINDOW},
        {"EQU_MAKE_BRW", &EQU_MAKE_BRW_BROWSEWINDOW},
        {"VEND_BRW", &VEND_BRW_BROWSEWINDOW},
        {"CAT_LUP", &CAT_LUP_BROWSEWINDOW},
        {"MAKE_LUP", &MAKE_LUP_BROWSEWINDOW},
        {"VND_ROLO_RPT_FIL", &VND_ROLO_RPT_FIL_BROWSEWINDOW},
        {"VEND_XREF_BRW", &VEND_XREF_BRW_BROWSEWINDOW},
        {"EQUIP_FORM", &EQUIP_FORM_FORMWINDOW},
        {"EQUIP_VIEW", &EQUIP_VIEW_FORMWINDOW},
        {"CAT_FORM", &CAT_FORM_FORMWINDOW},
        {"MAKE_FORM", &MAKE_FORM_FORMWINDOW},
        {"VEND_FORM", &VEND_FORM_FORMWINDOW},
        {"PERS_FORM", &PERS_FORM_WINDOW},
        {"REPORT$PROGRESSWINDOW", &REPORT_PROGRESSWINDOW},
        {"REPORTPREVIEW", &REPORTPREVIEW_WINDOW},
        {"CHOOSE_EQP_RPT", &CHOOSE_EQP_RPT_WINDOW},
    };
    return all;
}

// The kinds that must have a name of their own. Controls of other kinds are passed over by the
// sweep below.
bool isInput(ControlKind kind) {
    return kind == ControlKind::Entry || kind == ControlKind::MultiLine ||
           kind == ControlKind::List || kind == ControlKind::DropList ||
           kind == ControlKind::Spin || kind == ControlKind::Button;
}

// The interface assistive technology reads for a control: a list's rows, not their frame.
QAccessibleInterface* readOf(QWidget* widget) {
    // Where a control is a frame round the widget that takes the focus, the frame names that
    // widget as its focus proxy, and the proxy is what gets read. A control without a proxy is
    // read directly.
    return QAccessible::queryAccessibleInterface(widget->focusProxy() ? widget->focusProxy()
                                                                      : widget);
}

std::string nameOf(QWidget* widget) {
    return readOf(widget)->text(QAccessible::Name).toStdString();
}

class Accessible : public ::testing::Test {
protected:
    // Each definition built as a top-level window of its own, as tests of one window build it.
    std::unique_ptr<rt::Window> build(const rt::WindowDef& def) {
        // The caller owns the window, and the window is already shown when it is returned, so the
        // states read from it are those of a window on screen.
        auto window = rt::Window::create(def);
        window->show();
        return window;
    }
};

TEST_F(Accessible, EveryInputControlOfEveryWindowHasAName) {
    for (const Definition& d : everyWindow()) {
        auto window = build(*d.def);
        for (const rt::ControlDef& c : d.def->controls) {
            // Controls are fetched by number below, so one numbered 0 is left out, as are the
            // kinds that take no input.
            if (!isInput(c.kind) || c.number == 0)
                continue;
            SCOPED_TRACE(std::string(d.name) + " control " + std::to_string(c.number));
            const std::string name = nameOf(window->controlWidget(c.number));
            EXPECT_FALSE(name.empty());
            // The lookup buttons show just three dots. If the name fell back on the visible text,
            // they would all read alike.
            EXPECT_NE(name, "...") << "a lookup button says what it looks up";
            // A prompt may end in a colon on screen, but the name taken from it must not carry the
            // colon along.
            EXPECT_EQ(name.find(':'), std::string::npos) << name;
        }
        window->close();
    }
}

TEST_F(Accessible, ControlsAreNamedByThePromptBeforeThemOnTheirRowOrByTheirDefinition) {
    struct Case {
        const rt::WindowDef* def;
        int control;
        const char* name;
    };
    // Not const, because one more case is added below once its control number has been found.
    std::vector<Case> cases = {
        {&EQUIP_FORM_FORMWINDOW, EquipCategory, "Category"},
        {&EQUIP_FORM_FORMWINDOW, EquipVendor, "Vendor #"},
        {&EQUIP_FORM_FORMWINDOW, EquipMake, "Make"},
        // Its prompt stands between the make's entry and its lookup button.
        {&EQUIP_FORM_FORMWINDOW, EquipModel, "Model"},
        {&EQUIP_FORM_FORMWINDOW, EquipPayment, "Payment Method"},
        {&EQUIP_FORM_FORMWINDOW, EquipDescription, "Desc."},
        {&EQUIP_FORM_FORMWINDOW, EquipTotal, "Total"},
        // Defined after its box, a little lower than its top.
        {&EQUIP_FORM_FORMWINDOW, EquipNotes, "Notes"},
        {&EQUIP_FORM_FORMWINDOW, EquipCategoryLookup, "Category lookup"},
        {&EQUIP_FORM_FORMWINDOW, EquipVendorLookup, "Vendor lookup"},
        {&EQUIP_FORM_FORMWINDOW, EquipMakeLookup, "Make lookup"},
        {&VEND_FORM_FORMWINDOW, VendZipCode, "Zip"},
        {&VEND_FORM_FORMWINDOW, VendAccountNo, "Account #"},
        {&PERS_FORM_WINDOW, PersState, "State"},
        {&PERS_FORM_WINDOW, PersZipCode, "Zip Code"},
        {&CHOOSE_EQP_RPT_WINDOW, ChooseVendorEntry, "Filter"},
        {&CHOOSE_EQP_RPT_WINDOW, ChooseCategoryButton, "Category lookup"},
        {&CHOOSE_EQP_RPT_WINDOW, ChooseMakeButton, "Make lookup"},
        {&CHOOSE_EQP_RPT_WINDOW, ChooseVendorButton, "Vendor lookup"},
        {&EQU_CAT_BRW_BROWSEWINDOW, BrowseLocator, "Category"},
        {&EQU_MAKE_BRW_BROWSEWINDOW, BrowseLocator, "Make"},
        {&EQU_CAT_BRW_BROWSEWINDOW, BrowseFind, "Find"},
        {&EQU_MAKE_BRW_BROWSEWINDOW, BrowseFind, "Find"},
        {&VEND_XREF_BRW_BROWSEWINDOW, XrefVendors, "Vendor"},
        {&REPORTPREVIEW_WINDOW, PreviewZoom, "Zoom"},
        {&REPORTPREVIEW_WINDOW, PreviewPage, "Page"},
    };
    // The view numbers its controls afresh; its payment method is a read-only entry (the first
    // of five characters, the number of items the other).
    const auto payment = std::find_if(
        EQUIP_VIEW_FORMWINDOW.controls.begin(), EQUIP_VIEW_FORMWINDOW.controls.end(),
        [](const rt::ControlDef& c) { return c.kind == ControlKind::Entry && c.picture == "s5"; });
    // The search gives the end iterator when no entry has that picture, and the next line reads
    // through the iterator. The first match is the one wanted, so the order of the controls in the
    // definition matters here.
    ASSERT_NE(payment, EQUIP_VIEW_FORMWINDOW.controls.end());
    // The number comes from the definition found above, so the case still holds if the view's
    // controls are renumbered.
    cases.push_back({&EQUIP_VIEW_FORMWINDOW, payment->number, "Payment Method"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def->name + " control " + std::to_string(c.control));
        // Each case gets a window of its own, even where several cases share a definition, so no
        // state passes from one to the next.
        auto window = build(*c.def);
        EXPECT_EQ(nameOf(window->controlWidget(c.control)), c.name);
        window->close();
    }
}

TEST_F(Accessible, LookupButtonsKeepTheirTextAndPromptsLabelTheirControls) {
    for (const auto& [def, buttons] :
         std::vector<std::pair<const rt::WindowDef*, std::vector<int>>>{
             {&EQUIP_FORM_FORMWINDOW, {EquipCategoryLookup, EquipVendorLookup, EquipMakeLookup}},
             {&CHOOSE_EQP_RPT_WINDOW,
              {ChooseCategoryButton, ChooseMakeButton, ChooseVendorButton}}}) {
        auto window = build(*def);
        // The visible text is checked apart from the accessible name: giving the button a spoken
        // name such as "Category lookup" must not change the dots on its face.
        for (int button : buttons)
            EXPECT_EQ(window->text(button), "...") << def->name << " " << button;
        window->close();
    }
    auto window = build(EQUIP_FORM_FORMWINDOW);
    struct Case {
        int prompt;
        int control;
    };
    for (const Case& c : std::vector<Case>{{EquipCategoryPrompt, EquipCategory},
                                           {EquipModelPrompt, EquipModel},
                                           {EquipPaymentPrompt, EquipPayment},
                                           {EquipNotesPrompt, EquipNotes}}) {
        SCOPED_TRACE(c.control);
        // The control is read through its focus proxy if it has one, while the prompt is compared
        // as the plain widget, because the relation leads to the label's object.
        QAccessibleInterface* control = readOf(window->controlWidget(c.control));
        // One matching label is enough. The loop goes through all the relations returned, so
        // further labels on the control do no harm.
        bool labelled = false;
        for (const auto& [label, relation] : control->relations(QAccessible::Label))
            labelled = labelled || label->object() == window->controlWidget(c.prompt);
        EXPECT_TRUE(labelled) << "its prompt is its label";
    }
    window->close();
}

TEST_F(Accessible, ADropListIsNamedByItsPromptAndReadsItsItemAsItsValueAndText) {
    auto window = build(EQUIP_FORM_FORMWINDOW);
    // The cast gives null if the control is not a combo box, and the check after it ends the test
    // before the pointer is used.
    auto* box = qobject_cast<QComboBox*>(window->controlWidget(EquipPayment));
    ASSERT_NE(box, nullptr);
    // Two items are tried in turn so that a value fixed when the window was built cannot pass:
    // after "Visa" is chosen, "Cash" must no longer be read, while the name stays "Payment
    // Method".
    for (const char* item : {"Cash", "Visa"}) {
        box->setCurrentText(QString::fromLatin1(item));
        QAccessibleInterface* read = readOf(box);
        EXPECT_EQ(read->role(), QAccessible::ComboBox);
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), "Payment Method");
        EXPECT_EQ(read->text(QAccessible::Value).toStdString(), item);
        ASSERT_NE(read->textInterface(), nullptr);
        // The text interface is asked for the whole range from 0 to its character count, so a text
        // longer or shorter than the item fails.
        EXPECT_EQ(read->textInterface()->text(0, read->textInterface()->characterCount()),
                  QString::fromLatin1(item));
        // The drop list must also offer the action that opens its menu, so that it can be opened
        // without mouse or keyboard.
        ASSERT_NE(read->actionInterface(), nullptr);
        EXPECT_TRUE(read->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
    }
    window->close();
}

TEST_F(Accessible, EveryListColumnHasAHeaderName) {
    for (const Definition& d : everyWindow()) {
        auto window = build(*d.def);
        for (const rt::ControlDef& c : d.def->controls) {
            if (c.kind != ControlKind::List)
                continue;
            SCOPED_TRACE(std::string(d.name) + " list " + std::to_string(c.number));
            QAccessibleInterface* table = readOf(window->controlWidget(c.number));
            // Ends the test if the rows do not read as a table, since the table interface is used
            // without a further check below.
            ASSERT_EQ(table->role(), QAccessible::Table);
            // The frame round the rows and their scroll bar groups them: read as a frame, it
            // was announced as a window of its own inside the browse.
            QWidget* frame = window->controlWidget(c.number);
            // Without a proxy, the frame itself would have been read above; this makes sure that
            // the frame and the rows are two separate widgets before the frame's role is judged.
            ASSERT_NE(frame->focusProxy(), nullptr);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(frame)->role(), QAccessible::Grouping);
            const int columns = table->tableInterface()->columnCount();
            // With no columns at all, the comparison of headers with columns below would hold at 0
            // and 0 and prove nothing.
            EXPECT_GT(columns, 0);
            std::vector<std::string> headers;
            // The children of a table include its data cells as well as its headers, so they are
            // sorted out by role. An empty name is still collected, which keeps the count right
            // and leaves the fault to the check on names.
            for (int i = 0; i < table->childCount(); ++i)
                if (QAccessibleInterface* cell = table->child(i);
                    cell && cell->role() == QAccessible::ColumnHeader)
                    headers.push_back(cell->text(QAccessible::Name).toStdString());
            // Compares the number of header cells with the number of columns, so a column whose
            // header is missing from the tree is caught even if the headers present are well
            // named.
            ASSERT_EQ(int(headers.size()), columns);
            for (const std::string& header : headers)
                EXPECT_FALSE(header.empty());
        }
        window->close();
    }
    // A lookup's one column is called what it holds; the heading row stays hidden.
    for (const auto& [def, header] : std::vector<std::pair<const rt::WindowDef*, std::string>>{
             {&CAT_LUP_BROWSEWINDOW, "Category"}, {&MAKE_LUP_BROWSEWINDOW, "Make"}}) {
        auto window = build(*def);
        auto* view = window->list(BrowseList).view();
        // The same header section is asked twice: under the accessible text role it gives the
        // name, and under the default display role it must stay empty.
        EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                  QString::fromStdString(header));
        EXPECT_TRUE(view->model()->headerData(0, Qt::Horizontal).toString().isEmpty());
        window->close();
    }
}

TEST_F(Accessible, TopLevelWindowsReadAsFramesOrDialogs) {
    struct Case {
        const rt::WindowDef* def;
        QAccessible::Role role;
    };
    for (const Case& c : std::vector<Case>{{&PERS_FORM_WINDOW, QAccessible::Dialog},
                                           {&ABOUT_WINDOW, QAccessible::Dialog},
                                           {&REPORT_PROGRESSWINDOW, QAccessible::Dialog},
                                           {&MAIN_PROGRESSWINDOW, QAccessible::Dialog},
                                           {&REPORTPREVIEW_WINDOW, QAccessible::Window}}) {
        SCOPED_TRACE(c.def->name);
        auto window = build(*c.def);
        // Queried on the window's own widget and not through the focus proxy, because the role of
        // the window itself is wanted here.
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window->widget());
        EXPECT_EQ(top->role(), c.role);
        EXPECT_EQ(top->text(QAccessible::Name), window->widget()->windowTitle());
        window->close();
    }
    // The help window is not built from a definition in the list above, so it is opened through
    // its own call and checked separately.
    rt::help::showContents();
    ASSERT_NE(rt::help::helpWindow(), nullptr);
    QAccessibleInterface* help = QAccessible::queryAccessibleInterface(rt::help::helpWindow());
    EXPECT_EQ(help->role(), QAccessible::Window);
    EXPECT_TRUE(help->text(QAccessible::Name).startsWith("Brindle Help"));
    // Its lists and the word to look for are named too.
    for (const char* part : {"helpContents", "helpKeywords", "helpFilter", "helpPage"}) {
        SCOPED_TRACE(part);
        // The parts are of different widget types, so they are looked up as plain widgets by
        // object name and then read through their proxies like other controls.
        auto* widget = rt::help::helpWindow()->findChild<QWidget*>(part);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(nameOf(widget).empty());
    }
    // The help window is not owned by this test, so it is closed explicitly and does not go away
    // at the end of the scope.
    rt::help::helpWindow()->close();
}

TEST_F(Accessible, MdiChildrenShowWhileTheyAreOnTheScreen) {
    // The frame is built first, and the two windows built after it are expected to land in its MDI
    // area as subwindows, which the count of 2 confirms.
    auto frame = build(MAIN_APPFRAME);
    auto form = build(EQUIP_FORM_FORMWINDOW);
    auto browse = build(EQU_CAT_BRW_BROWSEWINDOW);
    QMdiArea* area = frame->mdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    for (QMdiSubWindow* sub : area->subWindowList()) {
        SCOPED_TRACE(sub->windowTitle().toStdString());
        QAccessibleInterface* child = QAccessible::queryAccessibleInterface(sub);
        EXPECT_EQ(child->role(), QAccessible::Window);
        EXPECT_EQ(child->text(QAccessible::Name), sub->windowTitle());
        EXPECT_FALSE(child->state().invisible);
        EXPECT_FALSE(child->state().offscreen);
    }
    // Subwindows are listed in order of creation by default, so the first is the form. The title
    // check makes sure of it, because the form is the one hidden further down.
    QMdiSubWindow* sub = area->subWindowList().front();
    ASSERT_EQ(sub->windowTitle(), QString::fromStdString(form->title()));
    QAccessibleInterface* child = QAccessible::queryAccessibleInterface(sub);
    struct Place {
        int x, y;
        bool offscreen;
    };
    // Subwindows are placed in the coordinates of the area's viewport, so its size, not that of
    // the area, sets the edges used below.
    const int w = area->viewport()->width(), h = area->viewport()->height();
    // The first three places leave part of the window in view: 40 pixels at the right edge, 30 at
    // the bottom, and 40 at the left with 20 cut off above. The last two start beyond the edge, by
    // 50 and by 10, so nothing shows. Being partly cut off must not count as off the screen.
    for (const Place& p : std::vector<Place>{{w - 40, 10, false},
                                             {10, h - 30, false},
                                             {-sub->width() + 40, -20, false},
                                             {w + 50, 0, true},
                                             {0, h + 10, true}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        sub->move(p.x, p.y);
        // The state is asked for again after every move. The flag is a bit-field of an integer
        // type, hence the conversion before it is compared with a bool.
        EXPECT_EQ(bool(child->state().offscreen), p.offscreen);
        EXPECT_FALSE(child->state().invisible);
    }
    // Moved back into view first, so that the change seen next comes from hiding the form. The
    // form is what gets hidden, and its subwindow is what must read as invisible.
    sub->move(0, 0);
    form->setHidden(true);
    EXPECT_TRUE(child->state().invisible);
    // The two children are closed before the frame that holds them.
    browse->close();
    form->close();
    frame->close();
}

} // namespace

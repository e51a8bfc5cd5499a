// Temporary: screenshots of every form under a real X server.
#include "resources/windows/form_windows.h"
#include "resources/windows/main_windows.h"
#include "tests/forms/fixture.h"
#include "forms/instances/forms.h"
#include "runtime/ui/threads.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

namespace forms::testing {
namespace {
using namespace data;
using namespace windows;
using frame::ProcedureId;

// Puts the application frame, maximized, behind the forms, because each picture takes in the whole
// screen and not just the form's window.
class Shots : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        addCatalogue();
        wireTestLookups();
        frame_ = rt::Window::create(MAIN_APPFRAME);
        frame_->show();
        frame_->setMaximized(true);
        support::runFor(std::chrono::milliseconds(300));
    }
    void TearDown() override {
        // Drops the frame before the base fixture is torn down, the reverse of the order in SetUp.
        frame_.reset();
        FormTest::TearDown();
    }
    // Runs the event loop for 400 ms first so that the windows can finish painting, then grabs
    // window 0, which is the entire primary screen. Saving does not create /tmp/shots, so the
    // folder has to exist beforehand.
    void shot(const std::string& name) {
        support::runFor(std::chrono::milliseconds(400));
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString("/tmp/shots/" + name + ".png"));
    }
    std::unique_ptr<rt::Window> frame_;
};

TEST_F(Shots, Every) {
    // A request of 1 inserts and 2 changes. The change cases use prep to read the record to be
    // edited, on the thread the form will run on, since record buffers belong to a thread; insert
    // cases leave it empty.
    struct C { ProcedureId id; const char* def; int request; const char* name; std::function<void()> prep; };
    const C cases[] = {
        {ProcedureId::Equip_Form, "EQUIP_FORM$FORMWINDOW", 1, "equip_form_insert", {}},
        {ProcedureId::Equip_Form, "EQUIP_FORM$FORMWINDOW", 2, "equip_form_change", [] { KitEqu.getByNumber(2); }},
        {ProcedureId::Equip_View, "EQUIP_VIEW$FORMWINDOW", 2, "equip_view_change", [] { KitEqu.getByNumber(1); }},
        {ProcedureId::Equip_View, "EQUIP_VIEW$FORMWINDOW", 1, "equip_view_insert", {}},
        {ProcedureId::Cat_Form, "CAT_FORM$FORMWINDOW", 1, "cat_form_insert", {}},
        {ProcedureId::Cat_Form, "CAT_FORM$FORMWINDOW", 2, "cat_form_change", [] { (void)CAT_CATALOG.set("Lens"); KitCat.getByKey(CAT_CATALOGKEY); }},
        {ProcedureId::Make_Form, "MAKE_FORM$FORMWINDOW", 1, "make_form_insert", {}},
        {ProcedureId::Make_Form, "MAKE_FORM$FORMWINDOW", 2, "make_form_change", [] { (void)MOD_MAKE.set("Nikon"); KitMod.getByKey(MOD_MAKEKEY); }},
        {ProcedureId::Vend_Form, "VEND_FORM$FORMWINDOW", 1, "vend_form_insert", {}},
        {ProcedureId::Vend_Form, "VEND_FORM$FORMWINDOW", 2, "vend_form_change", [] { KitVen.getByNumber(2); }},
    };
    for (const C& c : cases) {
        // Both equipment forms fall through to KitEqu.
        File primary = c.id == ProcedureId::Cat_Form ? KitCat : c.id == ProcedureId::Make_Form ? KitMod : c.id == ProcedureId::Vend_Form ? KitVen : KitEqu;
        auto call = callForm(c.id, c.request, primary, c.prep);
        rt::Window& w = window(c.def);
        shot(c.name);
        if (std::string(c.name) == "equip_form_insert") {
            support::Driver d(w);
            d.type(EquipCost, "99999.99");
            d.type(EquipCount, "99999");
            d.type(EquipDate, "February 30, 2026");
            shot("equip_form_typed");
            // "Optics" is not one of the catalogue's categories, so taking the entry brings up the
            // test lookup, which is waited for before the second picture and closed before the
            // form is.
            d.type(EquipCategory, "Optics");
            window(TestLookupWindow);
            shot("equip_form_lookup");
            support::Driver(*support::openWindow(TestLookupWindow)).press(LookupClose);
            support::runFor(std::chrono::milliseconds(200));
        }
        // Set before the close is posted, so that the answer No is ready when a form with typed
        // changes asks about saving; the wildcard accepts any wording.
        boxes.expect("Update Cancelled", ::testing::_, rt::ButtonNo);
        w.postClose();
        returned(call);
        boxes.verify();
    }
    // Pers_Form is started directly on a thread, with no request or record prepared. The last wait
    // lets that thread end before TearDown takes the frame away.
    rt::startThread(forms::Pers_Form);
    window("PERS_FORM$WINDOW");
    shot("pers_form");
    support::openWindow("PERS_FORM$WINDOW")->postClose();
    support::runUntil([] { return rt::liveThreads() == 0; });
}

} // namespace
} // namespace forms::testing

#include "app/procedures/forms/pers_form.h"

#include "app/access/messages.h"
#include "app/procedure/field_binding.h"
#include "app/procedure/procedure.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/forms/form_parts.h"
#include "toolkit/windows/message.h"

namespace windows {
namespace {

using namespace rt::def;

rt::WindowDef persFormWindow() {
    rt::WindowDef def =
        formWindow("PERS_FORM$WINDOW", rt::WindowKind::Ordinary, "Update Personal Information",
                   {47, 3, 188, 174}, "~IDH_PERDATA");
    def.controls = {
        text(PersHeading, {25, 5}, "Information will appear on Report Headings").bold(),
        prompt(2, {6, 20}, "Company:").bold(),
        entry(PersCompany, {44, 20}, "s35"),
        prompt(4, {6, 39}, "Name:").bold(),
        entry(PersName, {44, 39}, "s30"),
        prompt(6, {6, 59}, "Line 1:").bold(),
        entry(PersAddress1, {44, 59}, "s35"),
        prompt(8, {6, 77}, "Line 2:").bold(),
        entry(PersAddress2, {44, 77}, "s35"),
        prompt(10, {6, 98}, "City:").bold(),
        entry(PersCity, {44, 98}, "s20"),
        prompt(12, {6, 116}, "State:").bold(),
        entry(PersState, {44, 116}, "s2"),
        prompt(14, {69, 116}, "Zip Code:").bold(),
        entry(PersZipCode, {107, 116}, "s15"),
        prompt(16, {6, 135}, "Country:").bold(),
        entry(PersCountry, {44, 135}, "s15"),
        button(PersCancel, {143, 154, 36, 14}, "Cancel"),
        button(PersOk, {82, 155, 35, 14}, "OK"),
    };
    return def;
}

} // namespace

const rt::WindowDef PERS_FORM_WINDOW = persFormWindow();

} // namespace windows

namespace forms {

using namespace windows;
using data::KitPer;

// The single personal-data record, record number 1 of KitPer, whatever the request. It asks
// nothing about unsaved typing, and always answers ResponseCancelled. A rewrite that fails is
// reported and the form stays open with the typing, instead of closing as if it had been stored.
rt::Task<> Pers_Form() {
    using procedure::bind;
    procedure::Procedure proc("Pers_Form");
    rt::Window& window =
        proc.createWindow(PERS_FORM_WINDOW, {
                                                bind(PersCompany, data::PER_YOURCOMPANY),
                                                bind(PersName, data::PER_YOURNAME),
                                                bind(PersAddress1, data::PER_YOURADDRESS1),
                                                bind(PersAddress2, data::PER_YOURADDRESS2),
                                                bind(PersCity, data::PER_CITY),
                                                bind(PersState, data::PER_STATE),
                                                bind(PersZipCode, data::PER_ZIPCODE),
                                                bind(PersCountry, data::PER_COUNTRY),
                                            });
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin(); // the request is not taken
        window.setCancelButton(PersCancel);
        co_await proc.openFiles(KitPer);
        proc.showWindow();
        // Record number 1; a file whose first record has another number (record numbers are not
        // given twice, so one deleted by another tool never comes back) its first record; a new,
        // empty file a blank record, added now and current from then on.
        if (!KitPer.getByNumber(1) &&
            !(KitPer.here().setStart(rec::Cursor::kRecordOrder) && KitPer.next())) {
            KitPer.clear();
            KitPer.append();
        }
        while (co_await window.nextEvent()) {
            switch (window.event()) {
            case rt::EventKind::OpenWindow:
                if (!proc.FirstDisplayDone) {
                    window.display();
                    proc.FirstDisplayDone = true;
                }
                window.select(PersCompany);
                break;
            case rt::EventKind::GainFocus:
                proc.FirstDisplayDone = true;
                window.takeTyping(); // the redisplay must not wipe typing still in its entry
                proc.refreshStep();
                break;
            case rt::EventKind::Accepted:
                if (window.control() == PersCancel) {
                    window.postClose();
                } else if (window.control() == PersOk) {
                    // The entry being edited first, whatever pressed OK.
                    if (const int field = window.takeTyping()) {
                        co_await rt::message(rt::MessageDef(window.title(), window.entryError()));
                        window.select(field);
                    } else if (KitPer.rewrite()) {
                        window.postClose();
                    } else {
                        co_await data::ShowStandardMessage(
                            data::StandardMessage::UpdateOperationError, data::lastError(),
                            "KitPer");
                    }
                }
                break;
            default:
                break;
            }
        }
    });
}

} // namespace forms

#include "tests/forms/fixture.h"

#include "app/access/open.h"
#include "app/procedure/field_binding.h"
#include "app/procedure/procedure.h"
#include "app/shell/launch_table.h"
#include "core/dictionary/field_values.h"
#include "core/dictionary/storage.h"
#include "core/recfile/station.h"
#include "toolkit/procedures/scheduler.h"

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

namespace forms::testing {

using namespace data;

// Opens a station afresh on each call, so the result shows what has reached the file and not what
// a form still holds in its buffer. A file that cannot be opened gives an empty map, like a file
// with no records, and at() on that throws.
Snapshot stored(File file) {
    rec::Station station{data::makeCatalogueDriver()};
    Snapshot out;
    const rec::FileDecl& decl = file.decl();
    if (!station.open(decl))
        return out;
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    station.setStart(cursor, rec::Cursor::kRecordOrder);
    while (station.next(cursor, record))
        out[cursor.recordNumber()] = record;
    return out;
}

// The ASSERT macros return from this function only: the failure is recorded and the calling test
// goes on. For "delete" the value is ignored.
void changeAsAnotherStation(File file, std::int64_t recordNumber, const std::string& field,
                            const std::string& value) {
    rec::Station station{data::makeCatalogueDriver()};
    const rec::FileDecl& decl = file.decl();
    ASSERT_TRUE(station.open(decl)) << station.lastError().text;
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    // Reading the record first puts the cursor on it; remove and rewrite below act on the cursor's
    // record.
    ASSERT_TRUE(station.getByNumber(cursor, recordNumber, record)) << station.lastError().text;
    if (field == "delete") {
        ASSERT_TRUE(station.remove(cursor)) << station.lastError().text;
        return;
    }
    const rec::SetResult set = field == "notes" ? rec::setMemo(decl, record, value)
                                                : rec::setText(decl, record, field, value);
    ASSERT_TRUE(set) << set.message;
    ASSERT_TRUE(station.rewrite(cursor, record)) << station.lastError().text;
}

// Returns once the chain is started, not when the form is done; pass the result to returned()
// before reading response or buffer. The chain holds its own share of the Call, so it can still
// write its results if the test drops its share early.
std::shared_ptr<Call> callForm(procedure::ProcedureId form, std::int32_t request, File primary,
                               std::function<void()> prepare) {
    auto call = std::make_shared<Call>();
    rt::startChain([call, form, request, primary, prepare]() -> rt::Task<> {
        call->chain = rt::currentChain();
        // The caller holds the form's file open, as a browse of it does.
        data::HeldFiles held;
        std::vector<File> files{primary};
        co_await held.open(std::move(files));
        // Cleared before prepare, which may load a record: the other way round, a record read by
        // getByNumber(1) would be lost. Without prepare, as for an insert, the form gets the
        // cleared buffer.
        primary.clear();
        if (prepare)
            prepare();
        // Set after prepare, directly before the call. CallRequest and CallResponse serve every
        // call, nested ones too, so the response is likewise copied out as soon as the form
        // returns.
        procedure::CallRequest = request;
        co_await procedure::call(form);
        call->response = procedure::CallResponse;
        call->buffer = primary.buffer();
        // Set last, so a test that sees done also finds response and buffer filled in.
        call->done = true;
    });
    return call;
}

bool returned(const std::shared_ptr<Call>& call) {
    const bool done = support::runUntil([&] { return call->done; });
    EXPECT_TRUE(done) << "the form did not return";
    return done;
}

namespace {

// The three lookups share one definition name, so a test finds whichever is open by
// TestLookupWindow; only the title tells them apart.
rt::WindowDef lookupWindow(const std::string& name) {
    using namespace rt::def;
    return {
        .name = TestLookupWindow,
        .kind = rt::WindowKind::MdiChild,
        .title = name,
        .place = rt::Rect{60, 10, 120, 60},
        .controls =
            {
                entry(LookupKeyEntry, {5, 5}, "s20"),
                button(LookupSelect, {5, 25, 30, 12}, "&Select"),
                button(LookupClose, {40, 25, 30, 12}, "Close"),
                button(LookupChange, {5, 40, 30, 12}, "&Change"),
                button(LookupInsert, {40, 40, 30, 12}, "&Insert"),
            },
    };
}

rt::Task<> runLookup(TestLookup& lookup) {
    procedure::Procedure proc(lookup.name);
    // Built on first use and kept until the program ends, so the definition handed to createWindow
    // outlives the procedure. A lookup with a name outside this list makes at() throw.
    static const std::map<std::string, rt::WindowDef> windows = [] {
        std::map<std::string, rt::WindowDef> all;
        for (const char* name : {"Cat_Lup", "Make_Lup", "Vend_Brw"})
            all.emplace(name, lookupWindow(name));
        return all;
    }();
    // The entry is bound to the key field itself: what a test types becomes the value getByKey
    // searches for.
    rt::Window& window =
        proc.createWindow(windows.at(lookup.name), {procedure::bind(LookupKeyEntry, lookup.key)});
    co_await proc.run([&]() -> rt::Task<> {
        proc.takeRequest();
        ++lookup.calls;
        lookup.request = proc.ProcRequest;
        // Taken before the files are opened and the window is shown, so it is the value the caller
        // left in the key field, such as "Lens" from an item's category.
        lookup.primed = lookup.key.get();
        proc.begin();
        co_await proc.openFiles(lookup.file);
        proc.showWindow(false);
        const Key key(lookup.file, 0);
        while (co_await window.nextEvent()) {
            if (proc.windowEvent() || window.event() != rt::EventKind::Accepted)
                continue;
            switch (window.control()) {
            case LookupSelect:
                // The window closes either way; a key that is not on file is reported as
                // cancelled. postClose does not leave the loop, which ends when nextEvent yields
                // false.
                proc.ProcResponse = lookup.file.getByKey(key) ? procedure::ResponseCompleted
                                                              : procedure::ResponseCancelled;
                window.postClose();
                break;
            case LookupClose:
                proc.ProcResponse = procedure::ResponseCancelled;
                window.postClose();
                break;
            case LookupChange:
                // The read fills this chain's buffer, which the update form called below shares.
                // When the key is not on file nothing is called and the lookup stays open.
                if (lookup.file.getByKey(key)) {
                    procedure::CallRequest = procedure::RequestChange;
                    co_await procedure::call(lookup.update);
                }
                break;
            case LookupInsert:
                lookup.file.forget();
                lookup.file.clear();
                procedure::CallRequest = procedure::RequestInsert;
                co_await procedure::call(lookup.update);
                break;
            default:
                break;
            }
        }
    });
}

} // namespace

// Keeps a reference, so the TestLookup must outlive the wiring; calls, request and primed can then
// be read from it by the test.
rt::ProcedureEntry lookupProcedure(TestLookup& lookup) {
    return [&lookup] { return runLookup(lookup); };
}

void FormTest::SetUp() {
    InWorkFolder::SetUp();
    shell::wireProcedures();
    // The observer holds this, so TearDown must remove it before the fixture goes.
    rt::Window::setDisplayObserver([this](const rt::Window& w) {
        ++displays[&w];
        ++displayed[w.definition().name];
    });
}

void FormTest::TearDown() {
    // Nothing of a test may outlive it: every window it opened is closed by now. A test that
    // failed half way is closed down, so the next one starts clean.
    if (rt::liveChains() != 0) {
        // Does not end the function, so the clean-up below still runs.
        ADD_FAILURE() << "a procedure of the test is still running";
        for (rt::Window* open : rt::Window::openWindows())
            if (!open->isClosed())
                open->post({rt::EventKind::CloseDown, 0, 0});
    }
    // The posted CloseDown events are handled only while events run here. This comes before
    // unwiring and before boxes.verify(), since a form on its way out can still use a lookup or
    // show a message.
    support::runUntil([] { return rt::liveChains() == 0; });
    wired_.clear();
    rt::Window::setDisplayObserver({});
    boxes.verify();
    InWorkFolder::TearDown();
}

// Call it after SetUp, which wires the real procedures that these replace.
void FormTest::wireTestLookups() {
    wired_.push_back(
        std::make_unique<support::Wired>(procedure::ProcedureId::Cat_Lup, lookupProcedure(catLup)));
    wired_.push_back(std::make_unique<support::Wired>(procedure::ProcedureId::Make_Lup,
                                                      lookupProcedure(makeLup)));
    wired_.push_back(std::make_unique<support::Wired>(procedure::ProcedureId::Vend_Brw,
                                                      lookupProcedure(vendBrw)));
}

void FormTest::addCatalogue() {
    rec::Station station{data::makeCatalogueDriver()};
    for (File f : {KitCat, KitMod, KitVen, KitEqu})
        ASSERT_TRUE(station.create(f.decl()) && station.open(f.decl())) << station.lastError().text;
    const auto add = [&](File f, std::function<void(rec::Record&)> fill) {
        rec::Record record(f.decl());
        fill(record);
        rec::Cursor cursor(f.decl());
        ASSERT_TRUE(station.append(cursor, record)) << station.lastError().text;
    };
    for (const char* name : {"Flash", "Lens", "Tripod"})
        add(KitCat, [&](rec::Record& r) { ASSERT_TRUE(CAT_CATALOG.set(r, name)); });
    for (const char* name : {"Canon", "Nikon", "Zeiss"})
        add(KitMod, [&](rec::Record& r) { ASSERT_TRUE(MOD_MAKE.set(r, name)); });
    const char* vendors[] = {"Camera Shop", "Photo Depot", "Unused Supplies"};
    for (int n = 1; n <= 3; ++n)
        add(KitVen, [&](rec::Record& r) {
            ASSERT_TRUE(VEN_VENDORID.set(r, *vendorIdText(n)));
            ASSERT_TRUE(VEN_NAME.set(r, vendors[n - 1]));
        });
    // Lens, Flash, Canon, Nikon and vendors 1 and 2 are each used by two items, so a cascade has
    // more than one record to carry. Tripod, Zeiss and vendor 3 are used by none.
    const struct {
        const char *category, *make;
        int vendor;
    } items[] = {
        {"Lens", "Nikon", 1}, {"Lens", "Canon", 2}, {"Flash", "Canon", 1}, {"Flash", "Nikon", 2}};
    int number = 0;
    for (const auto& item : items)
        add(KitEqu, [&](rec::Record& r) {
            // Counted up before use, so the first item is 1 and KIT_RECORDNO matches the order of
            // appending.
            ++number;
            ASSERT_TRUE(KIT_RECORDNO.set(r, number));
            ASSERT_TRUE(KIT_CATALOG.set(r, item.category));
            ASSERT_TRUE(KIT_MAKE.set(r, item.make));
            ASSERT_TRUE(KIT_VENDORID.set(r, *vendorIdText(item.vendor)));
            ASSERT_TRUE(KIT_MODEL.set(r, "Model " + std::to_string(number)));
            ASSERT_TRUE(KIT_NUMBEROFITEMS.set(r, "1"));
            // Item 3 gets 30000 units with two decimals, 300.00. The total equals the cost because
            // the count is 1.
            ASSERT_TRUE(KIT_COSTPER.set(r, rt::Decimal::fromUnits(10000 * number, 2)));
            ASSERT_TRUE(KIT_TOTAL.set(r, rt::Decimal::fromUnits(10000 * number, 2)));
            ASSERT_TRUE(KIT_NOTES.set(r, "notes of item " + std::to_string(number)));
        });
}

// Throws when there is no window, as a reference cannot stand for none; a window that is found but
// not shown only records a failure.
rt::Window& FormTest::window(const char* definition) {
    rt::Window* found = support::waitForWindow(definition);
    if (!found)
        throw std::runtime_error(std::string("no window ") + definition);
    // Shown, and its first display done.
    if (!support::runUntil([&] { return found->widget()->isVisible() && displays[found] > 0; }))
        ADD_FAILURE() << definition << " was not shown";
    return *found;
}

void FormTest::settle(const rt::Window& window) {
    settle(support::WindowWatch(window));
}

// A destroyed window gives null, which must be tested first because the other conditions use the
// pointer.
void FormTest::settle(const support::WindowWatch& watch) {
    EXPECT_TRUE(support::runUntil([&] {
        const rt::Window* open = watch.get();
        return !open || open->isClosed() || open->isInert() || open->isIdle();
    })) << watch.name()
        << " is still busy";
}

// Watched from before the input: a form that closes is destroyed by its procedure on the way out.
void FormTest::type(support::Driver& form, int control, std::string_view text) {
    const support::WindowWatch watch(form.window());
    form.type(control, text);
    settle(watch);
}

void FormTest::press(support::Driver& form, int control) {
    const support::WindowWatch watch(form.window());
    form.press(control);
    settle(watch);
}

// Unlike press, it does not wait for the form; the caller settles the window afterwards.
void FormTest::pressAccessibly(const rt::Window& window, int control) {
    QAccessibleInterface* button =
        QAccessible::queryAccessibleInterface(window.controlWidget(control));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

bool FormTest::focusedOn(const rt::Window& window, int control) {
    const QWidget* focus = window.widget()->focusWidget();
    const QWidget* wanted = window.controlWidget(control);
    // A control may be built of several widgets with the focus on an inner one, so a descendant
    // counts too.
    return focus && wanted && (focus == wanted || wanted->isAncestorOf(focus));
}

rec::Record FormTest::bufferOf(const rt::Window& window, File file) {
    // Buffers belong to chains, so the test acts as the window's chain until the return. The
    // Record is copied out before that ends, and later edits in the form do not alter it.
    const rt::AsChain as(window.chain());
    return file.buffer();
}

} // namespace forms::testing

/*
 * Fills the record files with numbered items, starts procedures on chains and steps their windows
 * until they come to rest, so that a test can compare what a list shows with plain integers. SetUp
 * opens four files and holds them until TearDown, which first ends every chain. Names made by
 * model go into the records and come back through shownModels as numbers, ready to set against
 * span. Requests and answers between procedures travel in shared variables, written before a call
 * and read after it.
 */
#include "tests/browse/fixture.h"

#include "app/procedure/field_binding.h"
#include "app/procedure/procedure.h"
#include "tests/support/run.h"
#include "toolkit/procedures/scheduler.h"

#include <QTableView>
#include <cstdio>
#include <gtest/gtest.h>

namespace browse::testing {

using namespace data;
using support::finish;
using support::runUntil;

// Pads to at least four digits, so text order matches number order up to 9999.
std::string model(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "M%04d", i);
    return text;
}

// Integer division groups the items: with three to a category, items 6, 7 and 8 all give "Cat002".
// perCategory must not be zero.
std::string category(int i, int perCategory) {
    char text[16];
    std::snprintf(text, sizeof text, "Cat%03d", i / perCategory);
    return text;
}

std::vector<int> shownModels(const support::Driver& browse, int modelColumn) {
    std::vector<int> out;
    for (const auto& row : browse.rows(BrowseList)) {
        const std::string& cell = row.at(std::size_t(modelColumn));
        // A cell that does not start with M, or holds nothing after it, becomes -1 rather than
        // being skipped, so positions in the result stay those of the list.
        out.push_back(cell.size() > 1 && cell[0] == 'M' ? std::stoi(cell.substr(1)) : -1);
    }
    return out;
}

std::vector<int> span(int first, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

// A failed ASSERT here leaves only this function; the calling test carries on.
void locate(support::Driver& browse, std::string_view text) {
    browse.activate();
    ASSERT_TRUE(browse.settle());
    browse.type(BrowseLocator, text);
    ASSERT_TRUE(browse.settle());
}

// --- the update procedure ----------------------------------------------------------------------

namespace {

// Entries stand 14 units apart with the buttons below: two fields give entries at y 4 and 18,
// buttons at 36 and a height of 68. Entry numbers start at 1 and FormOk is 10, so more than nine
// fields would clash with the buttons.
rt::WindowDef formWindow(std::size_t fields) {
    using namespace rt::def;
    rt::WindowDef def{.name = "UPDATE$FORM",
                      .kind = rt::WindowKind::MdiChild,
                      .title = "Update",
                      .place = rt::Rect{20, 20, 160, 40 + 14 * int(fields)}};
    for (std::size_t i = 0; i < fields; ++i)
        def.controls.push_back(entry(int(i) + 1, {4, 4 + 14 * int(i), 120, 12}, ""));
    const int y = 8 + 14 * int(fields);
    def.controls.push_back(button(FormOk, {4, y, 40, 12}, "OK"));
    def.controls.push_back(button(FormCancel, {50, y, 40, 12}, "Cancel"));
    return def;
}

} // namespace

// The log is held by reference across suspensions, so it must outlive the chain that runs the
// form.
rt::Task<> updateForm(File file, std::vector<TextField> fields, FormLog& log,
                      std::function<void()> beforeInsert) {
    procedure::Procedure proc("Update_Form");
    proc.keepsPlace = false;
    std::vector<rt::Binding> bindings;
    // Field i is bound to control i + 1, the number formWindow gives its entry; the two must
    // change together.
    for (std::size_t i = 0; i < fields.size(); ++i)
        bindings.push_back(procedure::bind(int(i) + 1, fields[i]));
    const rt::WindowDef def = formWindow(fields.size());
    rt::Window& window = proc.createWindow(def, std::move(bindings));
    co_await proc.run([&]() -> rt::Task<> {
        proc.takeRequest();
        ++log.calls;
        log.request = proc.ProcRequest;
        // Buffer and current record are noted before openFiles, so the log shows the state the
        // caller left.
        log.seen = file.buffer();
        log.hadCurrent = file.here().cursor().hasCurrent();
        proc.begin();
        co_await proc.openFiles(file);
        proc.showWindow(false);
        while (co_await window.nextEvent()) {
            if (proc.windowEvent() || window.event() != rt::EventKind::Accepted)
                continue;
            if (window.control() == FormCancel) {
                window.postClose();
            } else if (window.control() == FormOk) {
                // Runs just before append, so the values it sets go into the new record.
                if (proc.ProcRequest == procedure::RequestInsert && beforeInsert)
                    beforeInsert();
                // A request other than these three yields false and fails the expectation below.
                const bool done = proc.ProcRequest == procedure::RequestInsert   ? file.append()
                                  : proc.ProcRequest == procedure::RequestChange ? file.rewrite()
                                  : proc.ProcRequest == procedure::RequestDelete ? file.remove()
                                                                                 : false;
                EXPECT_TRUE(done) << lastError().text << " " << lastError().driverText;
                // Only a successful write reports completion, but the window closes either way, so
                // a failed write cannot leave the chain waiting.
                if (done)
                    proc.ProcResponse = procedure::ResponseCompleted;
                window.postClose();
            }
        }
    });
}

// The key is set after the clear, which would otherwise wipe it. The result is filled when the
// lookup returns, with done last, so a test that sees done can read the rest. The result must
// outlive the chain.
rt::Task<> callLookup(procedure::ProcedureId lookup, TextField key, std::string value,
                      LookupResult& result) {
    key.file().clear();
    EXPECT_TRUE(key.set(value));
    procedure::CallRequest = procedure::RequestSelect;
    co_await procedure::call(lookup);
    result.response = procedure::CallResponse;
    result.record = key.file().buffer();
    result.done = true;
}

rt::Window* openCategoryLookup(LookupResult& result) {
    rt::startChain(
        [&result] { return callLookup(procedure::ProcedureId::Cat_Lup, CAT_CATALOG, "", result); });
    rt::Window* window = support::waitForWindow("CAT_LUP$BROWSEWINDOW");
    if (!window)
        return nullptr;
    support::Driver lookup(*window);
    lookup.activate();
    EXPECT_TRUE(lookup.settle());
    return window;
}

// --- the fixture -------------------------------------------------------------------------------

void BrowseTest::SetUp() {
    InWorkFolder::SetUp();
    finish(held_.open({KitCat, KitEqu, KitMod, KitVen}));
}

void BrowseTest::TearDown() {
    // Goes first, so that closeAll deals only with the windows the test's procedures opened.
    elsewhere_.reset();
    closeAll();
    held_.release();
    InWorkFolder::TearDown();
}

// The record number is the count plus one: after four records the next is 5. This stays unique
// only while the numbers run from 1 without gaps. The total must be text that parses as a decimal,
// since the parsed value is dereferenced unchecked.
std::int64_t BrowseTest::addItem(const Item& item) {
    std::int64_t count = 0;
    EXPECT_TRUE(KitEqu.count(count));
    KitEqu.clear();
    EXPECT_TRUE(KIT_RECORDNO.set(std::int32_t(count + 1)));
    EXPECT_TRUE(KIT_CATALOG.set(item.category));
    EXPECT_TRUE(KIT_MAKE.set(item.make));
    EXPECT_TRUE(KIT_MODEL.set(item.model));
    EXPECT_TRUE(KIT_TOTAL.set(*rt::Decimal::parse(item.total)));
    EXPECT_TRUE(KIT_VENDORID.set(item.vendor));
    EXPECT_TRUE(KIT_NOTES.set(item.notes));
    return support::appendRecord(KitEqu);
}

// Writes all items in one transaction. Numbering restarts at 0 on each call, so a second call
// repeats the same models. Makes cycle through seven names: item 9 gets "Make2".
void BrowseTest::addItems(int count, int perCategory, const std::string& vendor) {
    ASSERT_TRUE(beginTransaction({KitEqu}, 5));
    for (int i = 0; i < count; ++i)
        addItem({category(i, perCategory), "Make" + std::to_string(i % 7), model(i), "10.00",
                 vendor, "notes of " + model(i)});
    ASSERT_TRUE(commitTransaction());
}

rt::Window* BrowseTest::start(rt::ProcedureEntry procedure, std::string_view definition) {
    // Counted before the start, so a window of the same definition that is already open is not
    // taken for the new one: with one open, the wait is for a second.
    const std::size_t before = support::openWindows(definition).size();
    rt::startChain(std::move(procedure));
    rt::Window* window = nullptr;
    const bool opened = runUntil([&] {
        const auto all = support::openWindows(definition);
        if (all.size() <= before)
            return false;
        window = all.back();
        // Being open is not enough; the wait goes on until the window is idle.
        return window->isIdle();
    });
    if (!opened) {
        ADD_FAILURE() << definition << " did not open";
        return nullptr;
    }
    support::Driver driver(*window);
    driver.activate();
    driver.settle();
    return window;
}

void BrowseTest::closeAll() {
    for (rt::Window* window : rt::Window::openWindows())
        if (!window->isClosed())
            window->postClose();
    // postClose only asks for the close, so the events must run until the last chain has ended.
    EXPECT_TRUE(runUntil([] { return rt::liveChains() == 0; }));
}

void BrowseTest::comeBack(rt::Window& window) {
    // Created on first use and kept for later calls until TearDown.
    if (!elsewhere_) {
        elsewhere_ = rt::Window::create(rt::WindowDef{.name = "ELSEWHERE$WINDOW",
                                                      .kind = rt::WindowKind::Ordinary,
                                                      .title = "Elsewhere",
                                                      .place = rt::Rect{200, 10, 60, 30}});
        elsewhere_->show();
    }
    support::Driver(*elsewhere_).activate();
    support::Driver back(window);
    // Lets the window finish reacting to the loss of focus before it is activated again.
    ASSERT_TRUE(back.settle());
    back.activate();
    ASSERT_TRUE(back.settle());
}

// The window is really shown, because the row count is read from the laid-out list.
int BrowseTest::pageSizeOf(const rt::WindowDef& def) {
    auto window = rt::Window::create(def);
    window->show();
    const int rows = window->list(BrowseList).visibleRows();
    window->close();
    return rows;
}

} // namespace browse::testing

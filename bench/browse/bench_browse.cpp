// The browse engine and its list control (offscreen, its painting apart) against the plain SQLite
// floor, on the sample catalogues of 1,000, 100,000 and 1,000,000 items, floor and engine
// interleaved in one loop. The equipment browse by category runs as the program runs it, on a
// chain of its own, its list enlarged to a page of 20 rows; a step is an event posted to the list
// and the event loop run until the browse waits for its next event: the engine's step, the
// new-selection event it posts and the refresh of the window that follows.
//
// The catalogues come from the folder BRINDLE_BENCH_CATALOGUES names (N1000, N100000, N1000000,
// written there by build/tools/samplegen/brindle-sample and shared with bench_catalogue). That
// folder is only read: each catalogue is copied once into brindle-bench-browse in the temporary
// folder and used there. Unset, a catalogue of 1,000 items is written there once.
//
//   BM_PageStep      page down or up from the page of a random record (so deep inside its
//                    category), against the flat two-seek query of the same 20 rows on a
//                    connection of its own; the engine's figure across sizes is its scale.
//   BM_Jump          locate a typed category, to top, to bottom, against a page step in the same
//                    loop: each must stay within twice the page step.
//   BM_PaintPage     painting the list's page, which the page steps leave out.
//   BM_XrefPage      a page of the vendor cross-reference deep inside the range of a vendor with
//                    50,000 items (half of the 100,000-item catalogue reassigned to it), against
//                    the two-seek query on the vendor key.
//   BM_OpenFromMenu  the equipment browse chosen from the frame's menu in a fresh copy of the
//                    program (bench_browse_open_probe) on the largest catalogue, to its first page
//                    painted, with the process's peak resident memory, beside the frame alone.
//                    The copy runs on the X server DISPLAY names (scripts/bench-open.sh starts
//                    one of its own); without one it is skipped.
#include "app/procedure/call.h"
#include "app/procedure/procedure_list.h"
#include "app/procedure/procedure_table.h"
#include "app/procedures/browses/browse_window.h"
#include "assets/art.h"
#include "bench/catalogue_folder.h"
#include "bench/interleave.h"
#include "core/dictionary/dictionary.h"
#include "core/sqlite/sqlite_driver.h"
#include "toolkit/ini/ini.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/window.h"
#include "tools/samplegen/sample.h"
#include "tools/samplegen/writer.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace data;

constexpr std::array<std::int64_t, 3> AllSizes{1000, 100000, 1000000};
constexpr int PageRows = 20;
constexpr std::uint64_t Seed = 1;
constexpr std::int64_t XrefItems = 100000;
// Random places, revisited in turn: after the first round the pages around them are in the page
// caches of the browse's file and of the floor's connection alike.
constexpr std::size_t Starts = 64;

// --- catalogues ------------------------------------------------------------------------------

// The shared catalogues are only read: each is copied once into a folder of this program's own,
// where the station and the browse write what they write (BRD.STN, BRD.INI, the cross-reference's
// vendor change).
fs::path sharedRoot() {
    const char* root = std::getenv("BRINDLE_BENCH_CATALOGUES");
    return root && *root ? fs::path(root) : fs::path();
}

fs::path workRoot() {
    return fs::temp_directory_path() / "brindle-bench-browse";
}

std::vector<std::int64_t> sizes() {
    if (sharedRoot().empty())
        return {AllSizes.front()};
    return {AllSizes.begin(), AllSizes.end()};
}

constexpr std::array<const char*, 5> DataFiles{"KITCAT", "KITEQU", "KITMOD", "KITPER", "KITVEN"};

// The same files in both folders, by size.
bool sameFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    for (const char* name : DataFiles) {
        const auto a = fs::file_size(from / name, ec);
        if (ec)
            return false;
        const auto b = fs::file_size(to / name, ec);
        if (ec || a != b)
            return false;
    }
    return true;
}

// A folder of this program's own with the sample catalogue of `items`: a copy of the shared one,
// or, without shared catalogues, one written there once.
bool ensureCatalogue(const fs::path& dir, std::int64_t items, std::string& error) {
    const fs::path shared =
        sharedRoot().empty() ? fs::path() : sharedRoot() / ("N" + std::to_string(items));
    if (!shared.empty() && sameFiles(shared, dir) && bench::holdsCatalogue(dir, items))
        return true;
    if (shared.empty() && bench::holdsCatalogue(dir, items))
        return true;
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (shared.empty()) {
        std::ostringstream log;
        return sample::writeCatalogue({items, Seed, dir}, log, error);
    }
    fs::create_directories(dir, ec);
    for (const char* name : DataFiles) {
        fs::copy_file(shared / name, dir / name, ec);
        if (ec) {
            error = "cannot copy " + (shared / name).string() + ": " + ec.message();
            return false;
        }
    }
    if (bench::holdsCatalogue(dir, items))
        return true;
    error = "the copy of " + shared.string() + " does not hold " + std::to_string(items) + " items";
    return false;
}

fs::path catalogueFolder(std::int64_t items) {
    return workRoot() / ("N" + std::to_string(items));
}

// --- the floor -------------------------------------------------------------------------------

struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() {
        for (sqlite3_stmt* s : statements)
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    std::vector<sqlite3_stmt*> statements;
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
            SQLITE_OK)
            return nullptr;
        statements.push_back(s);
        return s;
    }
};

// Which columns of the floor's SELECT are text: it reads them as the layer does (bench_catalogue).
constexpr std::array<bool, 13> TextColumn{false, false, true, false, true, true, true,
                                          true,  true,  true, false, true, false};

// The rows of a page as plain SQLite reads them after a key position (value, record number),
// in one direction: the rest of the value, then the values beyond it; every column of the record
// but the notes read, as the record buffer takes them.
class Floor {
public:
    bool open(const std::string& key, std::string& error) {
        // Set up as the layer sets up the file: journal mode, page cache, lock wait.
        const std::string cache = "PRAGMA cache_size=-" + std::to_string(rec::kBrowseCacheKiB);
        if (sqlite3_open_v2("file:KITEQU?mode=rw", &sql_.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            sqlite3_exec(sql_.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(sql_.db, cache.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_busy_timeout(sql_.db, 5000) != SQLITE_OK) {
            error = "cannot open KITEQU";
            return false;
        }
        const std::string columns = "SELECT RECNO, RECORDNO, MAKE, DATEOFPURCHASE, PAYMENTMETHOD, "
                                    "CATALOG, MODEL, SERIAL, DESCRIPTION, VENDORID, COSTPER, "
                                    "NUMBEROFIEMS, TOTAL FROM KitEqu WHERE ";
        const std::string k = key;
        same_[0] = sql_.prepare(columns + k + " = ?1 AND RECNO > ?2 ORDER BY RECNO LIMIT ?3");
        beyond_[0] = sql_.prepare(columns + k + " > ?1 ORDER BY " + k + ", RECNO LIMIT ?3");
        same_[1] = sql_.prepare(columns + k + " = ?1 AND RECNO < ?2 ORDER BY RECNO DESC LIMIT ?3");
        beyond_[1] =
            sql_.prepare(columns + k + " < ?1 ORDER BY " + k + " DESC, RECNO DESC LIMIT ?3");
        nth_[0] = sql_.prepare("SELECT " + k + ", RECNO FROM KitEqu WHERE " + k +
                               " = ?1 AND RECNO >= ?2 ORDER BY RECNO LIMIT 1 OFFSET ?3");
        nth_[1] = sql_.prepare("SELECT " + k + ", RECNO FROM KitEqu WHERE " + k +
                               " > ?1 ORDER BY " + k + ", RECNO LIMIT 1 OFFSET ?3");
        rest_ = sql_.prepare("SELECT count(*) FROM (SELECT 1 FROM KitEqu WHERE " + k +
                             " = ?1 AND RECNO >= ?2 LIMIT ?3)");
        if (same_[0] && beyond_[0] && same_[1] && beyond_[1] && nth_[0] && nth_[1] && rest_)
            return true;
        error = sqlite3_errmsg(sql_.db);
        return false;
    }

    // The page after (forward) or before the record (value, number).
    bool page(const std::string& value, std::int64_t number, bool backward) {
        const int d = backward ? 1 : 0;
        int rows = run(same_[d], value, number, PageRows);
        if (rows < PageRows)
            rows += run(beyond_[d], value, number, PageRows - rows);
        rowsRead += rows; // near an end of the file, both read what is there
        ++pages;
        return true;
    }

    double rowsPerPage() const { return pages ? double(rowsRead) / double(pages) : 0; }
    std::int64_t rowsRead = 0, pages = 0;

    // The record `offset` places after (value, number) in key order.
    bool after(std::string& value, std::int64_t& number, int offset) {
        const int inValue = int(scalar(rest_, value, number, offset + 1));
        sqlite3_stmt* s = inValue > offset ? nth_[0] : nth_[1];
        bind(s, value, number, inValue > offset ? offset : offset - inValue);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        if (found) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            number = sqlite3_column_int64(s, 1);
        }
        sqlite3_reset(s);
        return found;
    }

private:
    static void bind(sqlite3_stmt* s, const std::string& value, std::int64_t number, int limit) {
        sqlite3_bind_text(s, 1, value.data(), int(value.size()), SQLITE_TRANSIENT);
        if (sqlite3_bind_parameter_index(s, "?2") != 0)
            sqlite3_bind_int64(s, 2, number);
        sqlite3_bind_int(s, 3, limit);
    }
    static std::int64_t scalar(sqlite3_stmt* s, const std::string& value, std::int64_t number,
                               int limit) {
        bind(s, value, number, limit);
        const std::int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_reset(s);
        return n;
    }
    int run(sqlite3_stmt* s, const std::string& value, std::int64_t number, int limit) {
        bind(s, value, number, limit);
        int rows = 0;
        std::int64_t sink = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (std::size_t c = 0; c < TextColumn.size(); ++c) {
                const int column = static_cast<int>(c);
                if (TextColumn[c]) {
                    benchmark::DoNotOptimize(sqlite3_column_text(s, column));
                    sink += sqlite3_column_bytes(s, column);
                } else {
                    sink += sqlite3_column_int64(s, column);
                }
            }
        }
        benchmark::DoNotOptimize(sink);
        sqlite3_reset(s);
        return rows;
    }

    Sqlite sql_;
    sqlite3_stmt* same_[2] = {};
    sqlite3_stmt* beyond_[2] = {};
    sqlite3_stmt* nth_[2] = {};
    sqlite3_stmt* rest_ = nullptr;
};

// --- the browse ------------------------------------------------------------------------------

// A record to start a page at: its key position in the browse's key, its value and number.
struct Start {
    std::string position;
    std::string value;
    std::int64_t number = 0;
};

// The record the stand-in update procedure reads; the browse then locates on it.
Start* seekTarget = nullptr;

// An "update procedure" that completes by reading the record to start at: the engine's Insert
// then places its page at that record (the new record highlighted, as high as it can stand).
rt::Task<> seekForm() {
    procedure::CallRequest = procedure::RequestNone;
    procedure::CallResponse =
        seekTarget && KitEqu.reget(seekTarget->position) ? procedure::ResponseCompleted : 0;
    co_return;
}

// Runs the event loop until the browse has done all it was given.
bool rest(rt::Window& window) {
    QElapsedTimer waited;
    waited.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!window.isIdle() && waited.elapsed() < 10000);
    return window.isIdle();
}

bool post(rt::Window& window, rt::EventKind kind, int control = windows::BrowseList) {
    window.post({kind, control, 0});
    return rest(window);
}

// One browse procedure open on a catalogue, its list a page of 20 rows.
struct Browse {
    fs::path folder;
    Floor floor;
    rt::Window* window = nullptr;
    std::vector<Start> starts; // random records, deep inside their key value on average
    std::size_t next = 0;

    // Its page starts at the next random record; `last` is the page's last row, for the floor.
    bool placeAtRandom(Start& last) {
        Start& s = starts[next++ % starts.size()];
        seekTarget = &s;
        if (!post(*window, rt::EventKind::Accepted, windows::BrowseInsert))
            return false;
        last = s;
        const bool found = floor.after(last.value, last.number, PageRows - 1);
        return found;
    }
};

// Grows the window until its list shows a page of 20 rows.
bool fitPage(rt::Window& window) {
    for (int extra = 0; extra < 400; ++extra) {
        const int rows = window.list(windows::BrowseList).visibleRows();
        if (rows == PageRows)
            return rest(window);
        const rt::Rect place = window.place();
        window.resizeTo(place.w, place.h + (rows < PageRows ? 1 : -1));
        QCoreApplication::processEvents();
    }
    return false;
}

// Starts `procedure` on a chain of its own and waits for its window at rest.
rt::Window* startBrowse(rt::ProcedureEntry procedure, std::string_view definition) {
    rt::startChain(std::move(procedure));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        for (rt::Window* w : rt::Window::openWindows())
            if (w->definition().name == definition && !w->isClosed() && w->isIdle())
                return w;
    }
    return nullptr;
}

void closeBrowse(Browse& b) {
    if (!b.window)
        return;
    b.window->postClose();
    QElapsedTimer waited;
    waited.start();
    while (rt::liveChains() > 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    b.window = nullptr;
}

// Random records of the file in key `key`, `filter` (if any) limiting them to a value.
bool drawStarts(Browse& b, const Key& key, const TextField& field, const std::string& only,
                std::int64_t items, std::size_t count = Starts) {
    std::mt19937_64 random(Seed);
    std::uniform_int_distribution<std::int64_t> number(1, items);
    KitEqu.setStart(key);
    while (b.starts.size() < count) {
        if (!KitEqu.getByNumber(number(random), false))
            return false;
        if (!only.empty() && field.get() != only)
            continue;
        b.starts.push_back({KitEqu.position(), field.get(), KitEqu.here().recordNumber()});
    }
    return true;
}

// The equipment browse by category on the catalogue of `items`, opened once per size.
Browse categoryOpen; // the equipment browse, while one is open
std::int64_t categoryItems = 0;

Browse* categoryBrowse(benchmark::State& state, std::size_t starts = Starts) {
    Browse& current = categoryOpen;
    std::int64_t& openFor = categoryItems;
    const std::int64_t items = state.range(0);
    if (openFor == items && current.window && current.starts.size() == starts)
        return &current;
    closeBrowse(current);
    current = Browse{};
    openFor = 0;
    std::string error;
    current.folder = catalogueFolder(items);
    if (!ensureCatalogue(current.folder, items, error)) {
        state.SkipWithError(("catalogue: " + error).c_str());
        return nullptr;
    }
    fs::current_path(current.folder);
    resetStation();
    if (!KitEqu.open() || !drawStarts(current, KIT_EQUCATKEY, KIT_CATALOG, "", items, starts) ||
        !current.floor.open("CATALOG", error)) {
        state.SkipWithError(("cannot read the catalogue: " + error + lastError().text).c_str());
        return nullptr;
    }
    KitEqu.close();
    current.window = startBrowse(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    if (!current.window || !fitPage(*current.window)) {
        state.SkipWithError("the browse did not open at a page of 20 rows");
        return nullptr;
    }
    current.window->widget()->setUpdatesEnabled(false); // painting is measured apart
    openFor = items;
    return &current;
}

bool pageStep(Browse& b, bool backward) {
    return post(*b.window, backward ? rt::EventKind::PageUp : rt::EventKind::PageDown);
}

// Page steps from random places in the browse against the floor's page from the same place.
void pageSteps(benchmark::State& state, Browse& b, bool backward) {
    b.floor.rowsRead = b.floor.pages = 0;
    Start last, first;
    bench::interleaved(
        state, "floor", "engine",
        [&] {
            b.placeAtRandom(last);
            first = *seekTarget;
        },
        [&] {
            return backward ? b.floor.page(first.value, first.number, true)
                            : b.floor.page(last.value, last.number, false);
        },
        [&] { return pageStep(b, backward); });
    state.counters["floor_rows"] = b.floor.rowsPerPage();
    state.counters["engine_rows"] = b.window->list(windows::BrowseList).rowsShown();
}

void BM_PageStep(benchmark::State& state) {
    if (Browse* b = categoryBrowse(state))
        pageSteps(state, *b, state.range(1) != 0);
}

// --- the page cache ----------------------------------------------------------------------------

// The caches a file may read with: SQLite's own of 256 MiB, as the files had it; 2 MiB, the rest
// read from the system's file cache; 2 MiB with the file memory-mapped.
constexpr std::array<rec::PageCache, 3> Caches{
    rec::PageCache{2048, 0}, rec::PageCache{2048, 256LL << 20}, rec::PageCache{262144, 0}};
// Enough places that the steps read pages from all over the largest file, each visited twice.
constexpr std::size_t CacheStarts = 4096;

struct Memory {
    long anonKiB = 0, fileKiB = 0, hwmKiB = 0;
};

Memory memoryNow() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    auto read = [&line](const char* name, long& into) {
        if (line.rfind(name, 0) == 0)
            into = std::strtol(line.c_str() + std::strlen(name), nullptr, 10);
    };
    while (std::getline(status, line)) {
        read("RssAnon:", m.anonKiB);
        read("RssFile:", m.fileKiB);
        read("VmHWM:", m.hwmKiB);
    }
    return m;
}

// Page steps of the equipment browse with each cache (freshly opened with it), against the
// floor's query from the same places, with what the process's private (anonymous) and file-backed
// resident memory grew by over the steps. The caches run in the order of Caches, the largest
// last, since memory the allocator took stays with the process.
void BM_PageCache(benchmark::State& state) {
    const rec::PageCache cache = Caches[std::size_t(state.range(1))];
    closeBrowse(categoryOpen);
    categoryItems = 0;
    rec::overridePageCache(cache);
    Browse* b = categoryBrowse(state, CacheStarts);
    rec::overridePageCache(std::nullopt);
    if (!b)
        return;
    const Memory before = memoryNow();
    pageSteps(state, *b, false);
    const Memory after = memoryNow();
    state.counters["cache_MB"] = cache.cacheKiB / 1024.0;
    state.counters["mmap_MB"] = double(cache.mmapBytes >> 20);
    state.counters["anon_grew_MB"] = double(after.anonKiB - before.anonKiB) / 1024.0;
    state.counters["file_grew_MB"] = double(after.fileKiB - before.fileKiB) / 1024.0;
    state.counters["rss_MB"] = double(after.anonKiB + after.fileKiB) / 1024.0;
    closeBrowse(categoryOpen); // its cache goes with its files
    categoryItems = 0;
}

// Locate, to top and to bottom against a page step from the same kind of place.
void BM_Jump(benchmark::State& state) {
    Browse* b = categoryBrowse(state);
    if (!b)
        return;
    const int jump = int(state.range(1));
    const auto categories = sample::categories();
    std::size_t typed = 0;
    Start last;
    // The typing that comes before a locate is not timed: the locate is what Enter sets off.
    auto type = [&] {
        if (jump == 0)
            b->window->setText(windows::BrowseLocator,
                               std::string(categories[typed++ % categories.size()]));
    };
    auto subject = [&] {
        rt::Window& w = *b->window;
        switch (jump) {
        case 0: // a typed category
            return post(w, rt::EventKind::Accepted, windows::BrowseLocator);
        case 1:
            return post(w, rt::EventKind::ScrollTop);
        default:
            return post(w, rt::EventKind::ScrollBottom);
        }
    };
    bench::interleaved(
        state, "page_step", "jump", [&] { b->placeAtRandom(last); },
        [&] { return pageStep(*b, false); }, subject, type);
    state.SetLabel(jump == 0 ? "locate" : jump == 1 ? "to top" : "to bottom");
}

// Painting one page of the list, which the steps above leave out.
void BM_PaintPage(benchmark::State& state) {
    Browse* b = categoryBrowse(state);
    if (!b)
        return;
    QWidget* top = b->window->widget();
    QWidget* viewport = b->window->list(windows::BrowseList).view()->viewport();
    top->setUpdatesEnabled(true);
    Start last;
    bench::interleaved(
        state, "page_step", "paint", [&] { b->placeAtRandom(last); },
        [&] {
            top->setUpdatesEnabled(false);
            const bool ok = pageStep(*b, false);
            top->setUpdatesEnabled(true);
            return ok;
        },
        [&] {
            viewport->repaint();
            return true;
        });
    top->setUpdatesEnabled(false);
}

// One text value of a query on the SQLite file at `path`; empty when there is none.
std::string queryText(const fs::path& path, const std::string& sql, const std::string& bound = {}) {
    Sqlite db;
    if (sqlite3_open_v2(path.string().c_str(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {};
    sqlite3_stmt* s = db.prepare(sql);
    if (!s)
        return {};
    if (sqlite3_bind_parameter_count(s) > 0)
        sqlite3_bind_text(s, 1, bound.data(), int(bound.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_ROW)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return text ? text : "";
}

// The vendor of the cross-reference: the vendor file's first record.
std::string firstVendor(const fs::path& folder) {
    return queryText(folder / "KITVEN", "SELECT VENDORID FROM KitVen ORDER BY RECNO LIMIT 1");
}

// Whether the folder holds the cross-reference catalogue: its vendor bought half the items.
bool xrefReady(const fs::path& folder) {
    if (!bench::holdsCatalogue(folder, XrefItems))
        return false;
    const std::string vendor = firstVendor(folder);
    const std::string items =
        queryText(folder / "KITEQU", "SELECT count(*) FROM KitEqu WHERE VENDORID = ?1", vendor);
    return !vendor.empty() && std::atoll(items.c_str()) >= XrefItems / 2;
}

// The cross-reference on a catalogue of 100,000 items, half of them reassigned to the first
// vendor, whom the drop list then shows.
Browse* xrefBrowse(benchmark::State& state) {
    static Browse current;
    if (current.window)
        return &current;
    closeBrowse(categoryOpen); // alone, as the equipment browse ran
    categoryItems = 0;
    std::string error;
    current.folder = workRoot() / "XREF50000";
    if (!xrefReady(current.folder)) {
        const fs::path source = catalogueFolder(XrefItems);
        if (!ensureCatalogue(source, XrefItems, error)) {
            state.SkipWithError(("catalogue: " + error).c_str());
            return nullptr;
        }
        // Made aside and put in place whole, so that a folder there is always complete.
        const fs::path part = workRoot() / "XREF50000.part";
        std::error_code ec;
        fs::remove_all(current.folder, ec);
        fs::remove_all(part, ec);
        fs::create_directories(part);
        for (const char* name : DataFiles)
            fs::copy_file(source / name, part / name);
        {
            Sqlite sql;
            const std::string path = (part / "KITEQU").string();
            const std::string attach = "ATTACH '" + (part / "KITVEN").string() + "' AS ven";
            if (sqlite3_open(path.c_str(), &sql.db) != SQLITE_OK ||
                sqlite3_exec(sql.db, attach.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
                sqlite3_exec(sql.db,
                             "UPDATE KitEqu SET VENDORID = (SELECT VENDORID FROM ven.KitVen "
                             "ORDER BY RECNO LIMIT 1) WHERE RECNO % 2 = 0",
                             nullptr, nullptr, nullptr) != SQLITE_OK) {
                state.SkipWithError("cannot reassign the vendor");
                return nullptr;
            }
        }
        fs::rename(part, current.folder);
        if (!xrefReady(current.folder)) {
            state.SkipWithError("the vendor was not reassigned");
            return nullptr;
        }
    }
    const std::string vendor = firstVendor(current.folder);
    fs::current_path(current.folder);
    resetStation();
    if (!KitEqu.open() || !drawStarts(current, KIT_VENDORIDKEY, KIT_VENDORID, vendor, XrefItems) ||
        !current.floor.open("VENDORID", error)) {
        state.SkipWithError(("cannot read the catalogue: " + error + lastError().text).c_str());
        return nullptr;
    }
    KitEqu.close();
    current.window = startBrowse(browse::Vend_Xref_Brw, "VEND_XREF_BRW$BROWSEWINDOW");
    if (!current.window || !fitPage(*current.window)) {
        state.SkipWithError("the cross-reference did not open at a page of 20 rows");
        return nullptr;
    }
    // The vendor chosen in the drop list, as the user chooses it.
    auto* vendors = qobject_cast<QComboBox*>(current.window->controlWidget(windows::XrefVendors));
    const QString wanted = QString::fromStdString(vendor).trimmed();
    bool chosen = false;
    for (int row = 0; vendors && row < vendors->count() && !chosen; ++row)
        if (vendors->model()->data(vendors->model()->index(row, 1)).toString().trimmed() ==
            wanted) {
            vendors->setCurrentIndex(row);
            emit vendors->activated(row);
            chosen = true;
        }
    if (!chosen || !rest(*current.window)) {
        state.SkipWithError("the vendor could not be chosen");
        return nullptr;
    }
    current.window->widget()->setUpdatesEnabled(false);
    return &current;
}

void BM_XrefPage(benchmark::State& state) {
    if (Browse* b = xrefBrowse(state))
        pageSteps(state, *b, state.range(0) != 0);
}

// --- opening from the menu, in a fresh process ------------------------------------------------

struct ProbeRun {
    double ms = 0;
    int rows = 0;
    long hwmKiB = 0;
};

// One fresh copy of the program on the catalogue in `folder` (bench_browse_open_probe), choosing
// the menu command or, for the frame's own figure, nothing.
bool runProbe(const fs::path& folder, bool openBrowse, ProbeRun& out, std::string& error) {
    const fs::path config = workRoot() / "probe-config"; // BRD.INI away from the user's
    std::error_code ec;
    fs::remove_all(config, ec); // each copy opens the window at its defined place
    fs::create_directories(config, ec);
    QProcess child;
    child.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On a real X server: the offscreen platform paints nothing the probe could wait for.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(BROWSE_OPEN_PROBE),
                openBrowse ? QStringList{} : QStringList{QStringLiteral("frame")});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        error = "the probe failed: " + child.readAllStandardError().toStdString();
        return false;
    }
    const std::string output = child.readAllStandardOutput().toStdString();
    if (std::sscanf(output.c_str(), "ms=%lf rows=%d hwm_kib=%ld", &out.ms, &out.rows,
                    &out.hwmKiB) != 3) {
        error = "the probe said: " + output;
        return false;
    }
    return true;
}

// Equ_Cat_Brw opened from the frame's menu in a fresh process on the largest catalogue: the time
// from the command to its first page painted (the iteration's time; budget 150 ms) and the
// process's peak resident memory with the browse open (budget 90 MB), against the same program
// with the frame alone, the two runs alternating.
void BM_OpenFromMenu(benchmark::State& state) {
    const std::int64_t items = state.range(0);
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        state.SkipWithError("needs an X server: set DISPLAY, or run scripts/bench-open.sh");
        return;
    }
    std::string error;
    const fs::path folder = catalogueFolder(items);
    if (!ensureCatalogue(folder, items, error)) {
        state.SkipWithError(("catalogue: " + error).c_str());
        return;
    }
    double totalMs = 0, worstMs = 0;
    long worstKiB = 0, frameKiB = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        ProbeRun browse, frameOnly;
        const bool browseFirst = runs++ % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isBrowse = (turn == 0) == browseFirst;
            if (!runProbe(folder, isBrowse, isBrowse ? browse : frameOnly, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        if (browse.rows == 0) {
            state.SkipWithError("the browse showed no rows");
            return;
        }
        totalMs += browse.ms;
        worstMs = std::max(worstMs, browse.ms);
        worstKiB = std::max(worstKiB, browse.hwmKiB);
        frameKiB = std::max(frameKiB, frameOnly.hwmKiB);
        state.SetIterationTime(browse.ms / 1e3);
    }
    state.counters["open_ms"] = totalMs / double(runs);
    state.counters["open_ms_worst"] = worstMs;
    state.counters["open/150ms"] = worstMs / 150.0;
    state.counters["peak_MB"] = double(worstKiB) / 1024.0;
    state.counters["frame_peak_MB"] = double(frameKiB) / 1024.0;
    state.counters["peak/90MB"] = double(worstKiB) / 1024.0 / 90.0;
}

void pageArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"items", "backward"});
    for (std::int64_t items : sizes())
        for (int backward : {0, 1})
            b->Args({items, backward});
}
void jumpArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"items", "jump"});
    for (std::int64_t items : sizes())
        for (int jump : {0, 1, 2})
            b->Args({items, jump});
}
void sizeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"items"});
    for (std::int64_t items : sizes())
        b->Args({items});
}

BENCHMARK(BM_PageStep)->Apply(pageArgs)->UseManualTime()->Iterations(640);
BENCHMARK(BM_Jump)->Apply(jumpArgs)->UseManualTime()->Iterations(200);
BENCHMARK(BM_PaintPage)->Apply(sizeArgs)->UseManualTime()->Iterations(200);
BENCHMARK(BM_OpenFromMenu)
    ->ArgNames({"items"})
    ->Arg(sizes().back())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_PageCache)
    ->ArgNames({"items", "cache"})
    ->Args({sizes().back(), 0})
    ->Args({sizes().back(), 1})
    ->Args({sizes().back(), 2})
    ->UseManualTime()
    ->Iterations(2 * CacheStarts);
BENCHMARK(BM_XrefPage)->ArgNames({"backward"})->Arg(0)->Arg(1)->UseManualTime()->Iterations(640);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    brindle::initArt();
    QTemporaryDir settings; // BRD.INI away from the user's
    rt::setIniFolder(settings.path().toStdString());
    procedure::wire(procedure::ProcedureId::Equip_Form, seekForm);
    procedure::wire(procedure::ProcedureId::Equip_View, seekForm);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A long session of the whole program in one process, for its memory: the frame of the shell with
// the real procedures on a sample catalogue, driven through its windows as a user would.
//
//   BM_LongSession/items  1. each browse of the frame's menu (equipment by category, by make, the
//                            vendors, the vendor cross-reference) opened from the menu, Page Down
//                            held on its list (key events at about 30 a second, as key repeat
//                            sends them) for BRINDLE_SESSION_SECONDS (60 unless set), then closed
//                            with its Close button;
//                         2. a cascade rename: the category with the most items chosen in the
//                            category lookup, changed through its update form and saved, so that
//                            every item of it changes;
//                         3. Reports > Equipment, detail by category for the whole catalogue,
//                            printed to a PDF file;
//                         4. the same previewed, BRINDLE_SESSION_PREVIEW_PAGES pages turned (20
//                            unless set), and closed.
//                         Counters: the process's resident memory once the frame is up on the
//                         catalogue (rss_frame_MB), its peak after each step (VmHWM, or the
//                         highest VmRSS a thread read every 10 ms where that is higher; the
//                         kernel's VmHWM alone at the end as vmhwm_end_MB), and its
//                         peak and resident memory at the end, beside target_MB (90); the heap's
//                         bytes in use at the frame and at the end (heap_*_MB) tell memory still
//                         held from memory freed that the allocator keeps, and the resident memory
//                         at the end split into the program's own (rss_anon_end_MB) and the
//                         pages of files it maps, its libraries and fonts (rss_file_end_MB).
//
// Message boxes, the print dialog and the save dialog are answered through the toolkit's seams
// (preview yes or no, print to the PDF file of the run, every other box with Yes or OK); all else
// goes through the widgets. It runs on the X server DISPLAY names (an Xvfb will do), where the
// windows really paint: on Qt's offscreen platform the preview shows no page, so without one it
// is skipped.
//
// The catalogue is a copy, made for the run, of N<items> from the folder BRINDLE_BENCH_CATALOGUES
// names, or else of one written once into brindle-bench-session in the temporary folder. A child
// process counts its categories before and after the run (and, the first time, makes the find
// index of a catalogue written without one), so that neither is counted as the session's memory;
// after the run every item of the renamed category must carry its new name.
#include "app/procedures/browses/browse_window.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/shell/launch_table.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "assets/art.h"
#include "bench/catalogue_folder.h"
#include "bench/process_status.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/driver.h"
#include "tests/support/run.h"
#include "toolkit/help/help.h"
#include "toolkit/ini/ini.h"
#include "toolkit/printing/printer.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/print_dialog.h"
#include "toolkit/windows/std_actions.h"
#include "toolkit/windows/window.h"
#include "tools/samplegen/writer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace windows;

const char* selfPath = nullptr; // this program, run again as the child

constexpr double TargetMB = 90;
constexpr int KeysPerSecond = 30;

int setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

std::int64_t sessionItems() {
    return setting("BRINDLE_SESSION_ITEMS", 1000000);
}

using bench::statusKiB;

// The kernel's high-water mark lags: it is brought up to the resident memory only at some
// unmappings, so between them it can miss a peak that came and went. A thread reads the resident
// memory every 10 ms besides, and the peak is the higher of the two.
class ResidentSampler {
public:
    ResidentSampler()
        : thread_([this] {
              while (!stop_) {
                  const long now = statusKiB("VmRSS:");
                  if (now > highest_)
                      highest_ = now;
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~ResidentSampler() {
        stop_ = true;
        thread_.join();
    }
    long highestKiB() const { return highest_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> highest_{0};
    std::thread thread_;
};

const ResidentSampler* sampler = nullptr;

double peakMB() {
    const long kernel = statusKiB("VmHWM:");
    return double(sampler ? std::max(kernel, sampler->highestKiB()) : kernel) / 1024;
}
double residentMB() {
    return double(statusKiB("VmRSS:")) / 1024;
}
// What the program's heap holds in use now: the part of the resident memory that is not freed
// memory the allocator keeps.
double heapInUseMB() {
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
}

bool runUntil(const std::function<bool()>& done, int milliseconds) {
    return support::runUntil(done, std::chrono::milliseconds(milliseconds));
}

void runFor(int milliseconds) {
    support::runFor(std::chrono::milliseconds(milliseconds));
}

using support::openWindow;

rt::Window* waitForWindow(std::string_view definition, int milliseconds = 60000) {
    rt::Window* found = nullptr;
    runUntil([&] { return (found = openWindow(definition)) != nullptr; }, milliseconds);
    return found;
}

bool waitUntilGone(std::string_view definition, int milliseconds) {
    return runUntil([&] { return openWindow(definition) == nullptr; }, milliseconds);
}

// The window is the one the user works in: its MDI child active, its top level active.
void activate(rt::Window& window) {
    support::Driver(window).activate();
}

// The step fails, `why` says how.
bool failWith(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

bool canClick(const rt::Window& window, int control) {
    auto* button = qobject_cast<QAbstractButton*>(window.controlWidget(control));
    return button && !button->isHidden() && button->isEnabled();
}

bool click(rt::Window& window, int control) {
    if (!canClick(window, control))
        return false;
    qobject_cast<QAbstractButton*>(window.controlWidget(control))->click();
    return true;
}

bool chooseMenu(int item) {
    QAction* action = rt::Window::frame() ? rt::Window::frame()->menuItem(item) : nullptr;
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void sendKey(QWidget* widget, int key, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &press);
}

void releaseKey(QWidget* widget, int key) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

std::string firstRow(QTableView* view) {
    const QAbstractItemModel* model = view->model();
    if (model->rowCount() == 0)
        return {};
    std::string row;
    for (int c = 0; c < model->columnCount(); ++c)
        row += model->data(model->index(0, c)).toString().toStdString() + "|";
    return row;
}

// --- the catalogue -----------------------------------------------------------------------------

fs::path workRoot() {
    return fs::temp_directory_path() / "brindle-bench-session";
}

// The catalogue the runs copy: the shared one, or one written here once.
fs::path sourceCatalogue(std::int64_t items, std::string& error) {
    const std::string name = "N" + std::to_string(items);
    if (const char* shared = std::getenv("BRINDLE_BENCH_CATALOGUES"); shared && *shared)
        return fs::path(shared) / name;
    const fs::path made = workRoot() / name;
    if (bench::holdsCatalogue(made, items))
        return made;
    std::error_code ec;
    fs::remove_all(made, ec);
    std::ostringstream log;
    if (!sample::writeCatalogue({items, 1, made}, log, error))
        return {};
    return made;
}

// Every category of the catalogue in `folder` with its number of items, most first, as a child
// process (this program with --categories FOLDER) counts them; the first time, it also makes the
// find index of a catalogue written without one, so that neither is counted as the session's
// memory.
std::vector<std::pair<std::int64_t, std::string>> categories(const fs::path& folder,
                                                             std::string& error) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(selfPath),
                {QStringLiteral("--categories"), QString::fromStdString(folder.string())});
    std::vector<std::pair<std::int64_t, std::string>> out;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        error = "the catalogue could not be read in " + folder.string();
        return out;
    }
    std::istringstream lines(child.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line))
        if (const auto tab = line.find('\t'); tab != std::string::npos)
            out.emplace_back(std::atoll(line.c_str()), line.substr(tab + 1));
    if (out.empty())
        error = "the catalogue in " + folder.string() + " has no categories";
    return out;
}

std::int64_t itemsOf(const std::vector<std::pair<std::int64_t, std::string>>& counts,
                     const std::string& category) {
    for (const auto& [n, name] : counts)
        if (name == category)
            return n;
    return 0;
}

// A fresh copy for the run.
fs::path runCatalogue(std::int64_t items, std::string& error) {
    const fs::path source = sourceCatalogue(items, error);
    if (source.empty())
        return {};
    const fs::path run = workRoot() / ("run-" + std::to_string(items));
    std::error_code ec;
    fs::remove_all(run, ec);
    fs::create_directories(run.parent_path(), ec);
    fs::copy(source, run, fs::copy_options::recursive, ec);
    if (ec) {
        error = "copying " + source.string() + ": " + ec.message();
        return {};
    }
    for (const char* leftover : {"BRD.STN", "BRD.RSV"})
        fs::remove(run / leftover, ec);
    return run;
}

// --- the steps ---------------------------------------------------------------------------------

struct Browse {
    int menuItem;
    const char* window;
    bool mustMove; // its list is long enough that Page Down always moves it
};

constexpr Browse Browses[] = {
    {MainEquipmentByCatagory, "EQU_CAT_BRW$BROWSEWINDOW", true},
    {MainEquipmentByMake, "EQU_MAKE_BRW$BROWSEWINDOW", true},
    {MainVendors, "VEND_BRW$BROWSEWINDOW", false},
    {MainVendorXref, "VEND_XREF_BRW$BROWSEWINDOW", false},
};

// The browse opened from the menu, Page Down held on its list for `seconds`, the browse closed.
bool pageThrough(const Browse& browse, int seconds, std::string& error, long& keys) {
    if (!chooseMenu(browse.menuItem))
        return failWith(error, std::string("the menu item of ") + browse.window + " is not there");
    rt::Window* window = waitForWindow(browse.window);
    if (!window)
        return failWith(error, std::string(browse.window) + " did not open");
    QTableView* view = window->list(BrowseList).view();
    if (!runUntil([&] { return view->model()->rowCount() > 0 && window->isIdle(); }, 60000))
        return failWith(error, std::string(browse.window) + " showed no rows");
    activate(*window);
    view->setFocus();
    const std::string before = firstRow(view);
    QTimer repeat;
    repeat.setTimerType(Qt::PreciseTimer);
    long sent = 0;
    QObject::connect(&repeat, &QTimer::timeout, [&] { sendKey(view, Qt::Key_PageDown, sent++); });
    repeat.start(1000 / KeysPerSecond);
    runFor(seconds * 1000);
    repeat.stop();
    releaseKey(view, Qt::Key_PageDown);
    runUntil([&] { return window->isIdle(); }, 10000);
    keys += sent;
    if (browse.mustMove && firstRow(view) == before)
        return failWith(error, std::string(browse.window) + " did not page");
    if (!click(*window, BrowseClose) || !waitUntilGone(browse.window, 30000))
        return failWith(error, std::string(browse.window) + " did not close");
    return true;
}

rt::Task<> callProcedure(procedure::ProcedureId id) {
    co_await procedure::call(id);
}

// The category with the most items renamed through its update form from the category lookup
// (started as the equipment form's lookup button starts it), every item of it changed with it.
bool renameCategory(const std::string& biggest, std::string& error, std::string& renamed) {
    if (biggest.empty())
        return failWith(error, "no category found");
    rt::startChain([] { return callProcedure(procedure::ProcedureId::Cat_Lup); },
                   shell::LaunchStack);
    rt::Window* lookup = waitForWindow("CAT_LUP$BROWSEWINDOW");
    if (!lookup)
        return failWith(error, "the category lookup did not open");
    QTableView* view = lookup->list(BrowseList).view();
    runUntil([&] { return view->model()->rowCount() > 0 && lookup->isIdle(); }, 30000);
    activate(*lookup);
    view->setFocus();
    // Down the list until the category is highlighted, as the user would go.
    for (int step = 0; step < 500; ++step) {
        const int row = lookup->list(BrowseList).selectedRow();
        if (row > 0 && view->model()->data(view->model()->index(row - 1, 0)).toString().trimmed() ==
                           QString::fromStdString(biggest))
            break;
        sendKey(view, Qt::Key_Down);
        releaseKey(view, Qt::Key_Down);
        runUntil([&] { return lookup->isIdle(); }, 10000);
    }
    if (!click(*lookup, BrowseChange))
        return failWith(error, "the lookup's Change button cannot be pressed");
    rt::Window* form = waitForWindow("CAT_FORM$FORMWINDOW");
    if (!form)
        return failWith(error, "Cat_Form did not open");
    runUntil([&] { return form->isIdle(); }, 10000);
    auto* entry = qobject_cast<QLineEdit*>(form->controlWidget(LookupFormEntry));
    if (!entry || entry->text().trimmed() != QString::fromStdString(biggest))
        return failWith(error, "Cat_Form does not show " + biggest);
    renamed = biggest.substr(0, 13) + " 2";
    activate(*form);
    entry->setFocus();
    entry->selectAll();
    for (const char c : renamed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(entry, &press);
    }
    sendKey(entry, Qt::Key_Return);
    runUntil([&] { return !openWindow("CAT_FORM$FORMWINDOW") || form->isIdle(); }, 10000);
    if (openWindow("CAT_FORM$FORMWINDOW"))
        (void)click(*form, LookupFormOk);
    if (!waitUntilGone("CAT_FORM$FORMWINDOW", 600000))
        return failWith(error, "Cat_Form did not save");
    runUntil([&] { return lookup->isIdle(); }, 10000);
    (void)click(*lookup, BrowseClose);
    if (!waitUntilGone("CAT_LUP$BROWSEWINDOW", 30000))
        return failWith(error, "the category lookup did not close");
    return true;
}

// Reports > Equipment, detail by category, the whole catalogue, up to the options' OK.
bool startEquipmentReport(std::string& error) {
    if (!chooseMenu(MainReportEquipment))
        return failWith(error, "Reports > Equipment is not there");
    rt::Window* options = waitForWindow("CHOOSE_EQP_RPT$WINDOW");
    if (!options)
        return failWith(error, "the report options did not open");
    runUntil([&] { return options->isIdle(); }, 10000);
    for (int control : {ChooseDetail, ChooseByCategory})
        if (!click(*options, control))
            return failWith(error, "the report options cannot be chosen");
    runUntil([&] { return options->isIdle(); }, 10000);
    if (!click(*options, ChooseOk))
        return failWith(error, "the report options' OK cannot be pressed");
    return true;
}

// The windows open once the frame is up (the frame and its own hidden ones).
std::vector<const rt::Window*> atRest;

// Every window the steps opened has closed again.
bool onlyTheFrame() {
    for (rt::Window* window : rt::Window::openWindows())
        if (!window->isClosed() && std::find(atRest.begin(), atRest.end(), window) == atRest.end())
            return false;
    return true;
}

void note(const char* step) {
    std::fprintf(stderr, "%s: peak %.1f MB, resident %.1f MB, heap in use %.1f MB\n", step,
                 peakMB(), residentMB(), heapInUseMB());
}

bool printToPdf(const QString& pdf, std::string& error) {
    if (!startEquipmentReport(error))
        return false;
    if (!runUntil([] { return onlyTheFrame(); }, 3600 * 1000) || QFileInfo(pdf).size() == 0)
        return failWith(error, "the report was not printed");
    return true;
}

int shownPage(rt::Window& preview) {
    const std::string text = preview.text(PreviewImage); // "Page N"
    return text.size() > 5 ? std::atoi(text.c_str() + 5) : 0;
}

bool previewAndClose(int pages, std::string& error, int& turned) {
    if (!startEquipmentReport(error))
        return false;
    rt::Window* preview = waitForWindow(REPORTPREVIEW_WINDOW.name, 600000);
    if (!preview || !runUntil([&] { return shownPage(*preview) == 1; }, 600000))
        return failWith(error, "the preview showed no page");
    activate(*preview);
    for (turned = 0; turned < pages; ++turned) {
        const int now = shownPage(*preview);
        // Enabled once the next page is laid out.
        if (!runUntil([&] { return canClick(*preview, PreviewNextPage); }, 60000) ||
            !click(*preview, PreviewNextPage) ||
            !runUntil([&] { return shownPage(*preview) == now + 1; }, 60000))
            break;
        runFor(100); // the user looks at it
    }
    if (turned < pages)
        return failWith(error, "the preview turned " + std::to_string(turned) + " of " +
                                   std::to_string(pages) + " pages (it shows " +
                                   preview->text(PreviewImage) + ", " +
                                   preview->text(PreviewPageOf) + ")");
    if (!click(*preview, PreviewExit) || !runUntil([] { return onlyTheFrame(); }, 600000))
        return failWith(error, "the preview did not close");
    return true;
}

// The frame is on the screen, the splash gone.
bool frameUp() {
    return rt::Window::frame() && !rt::Window::frame()->isHidden() &&
           openWindow("SPLASH$WINDOW") == nullptr;
}

void BM_LongSession(benchmark::State& state) {
    const std::int64_t items = state.range(0);
    const int seconds = setting("BRINDLE_SESSION_SECONDS", 60);
    const int previewPages = setting("BRINDLE_SESSION_PREVIEW_PAGES", 20);
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        // Qt's offscreen platform paints nothing: the preview would show no page to turn.
        state.SkipWithError("needs an X server: set DISPLAY (an Xvfb will do)");
        return;
    }
    std::string error;
    const fs::path folder = runCatalogue(items, error);
    const auto before =
        folder.empty() ? decltype(categories({}, error)){} : categories(folder, error);
    if (before.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string biggest = before.front().second;
    QTemporaryDir out;
    const QString pdf = out.filePath("session.pdf");
    bool previewAnswer = false;
    rt::printer().setOutputFormat(QPrinter::PdfFormat);
    rt::setMessageAnswerer([&](const rt::MessageDef& box) {
        std::fprintf(stderr, "  [%s] %s\n", box.caption.c_str(), box.text.c_str());
        if (box.caption == "Preview")
            return previewAnswer ? rt::ButtonYes : rt::ButtonNo;
        for (rt::Button b : {rt::ButtonYes, rt::ButtonOk})
            if (box.buttons & b)
                return b;
        return box.defaultButton;
    });
    rt::setSaveFileAnswerer([&](const rt::SaveFileRequest&) { return pdf.toStdString(); });
    rt::setPrintAnswerer([](QPrinter&, const rt::PrintRequest&) { return true; });

    for (auto _ : state) {
        data::resetStation();
        fs::current_path(folder);
        bool ended = false;
        rt::startMainChain([&ended]() -> rt::Task<> {
            co_await shell::Main();
            rt::stopScheduling();
            ended = true;
        });
        if (!runUntil(frameUp, 60000)) {
            state.SkipWithError("the frame did not come up");
            return;
        }
        runFor(500);
        atRest.assign(rt::Window::openWindows().begin(), rt::Window::openWindows().end());
        state.counters["rss_frame_MB"] = residentMB();
        state.counters["heap_frame_MB"] = heapInUseMB();
        note("frame");
        long keys = 0;
        const char* names[] = {"peak_after_cat_browse_MB", "peak_after_make_browse_MB",
                               "peak_after_vendor_browse_MB", "peak_after_xref_browse_MB"};
        for (std::size_t i = 0; i < std::size(Browses); ++i) {
            if (!pageThrough(Browses[i], seconds, error, keys)) {
                state.SkipWithError(error.c_str());
                return;
            }
            state.counters[names[i]] = peakMB();
            note(Browses[i].window);
        }
        state.counters["keys"] = double(keys);
        std::string renamed;
        if (!renameCategory(biggest, error, renamed)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["peak_after_rename_MB"] = peakMB();
        note("rename");
        previewAnswer = false;
        if (!printToPdf(pdf, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / 1e6;
        state.counters["peak_after_print_MB"] = peakMB();
        note("print");
        previewAnswer = true;
        int turned = 0;
        if (!previewAndClose(previewPages, error, turned)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["preview_pages_turned"] = turned;
        state.counters["peak_after_preview_MB"] = peakMB();
        note("preview");
        runFor(1000);
        state.counters["peak_end_MB"] = peakMB();
        state.counters["vmhwm_end_MB"] = double(statusKiB("VmHWM:")) / 1024;
        state.counters["rss_end_MB"] = residentMB();
        state.counters["heap_end_MB"] = heapInUseMB();
        state.counters["rss_anon_end_MB"] = double(statusKiB("RssAnon:")) / 1024;
        state.counters["rss_file_end_MB"] = double(statusKiB("RssFile:")) / 1024;
        state.counters["target_MB"] = TargetMB;
        rt::Window::frame()->postClose();
        runUntil([&ended] { return ended; }, 60000);
        // Every item of the category went with it.
        const auto after = categories(folder, error);
        if (itemsOf(after, biggest) != 0 || itemsOf(after, renamed) != itemsOf(before, biggest)) {
            state.SkipWithError(("the rename did not reach every item of " + biggest).c_str());
            return;
        }
        state.counters["renamed_items"] = double(itemsOf(after, renamed));
    }
    state.SetLabel(QGuiApplication::platformName().toStdString() + ", " + std::to_string(seconds) +
                   " s a browse");
    rt::setMessageAnswerer({});
    rt::setSaveFileAnswerer({});
    rt::setPrintAnswerer({});
    data::resetStation();
}

BENCHMARK(BM_LongSession)
    ->ArgNames({"items"})
    ->Arg(sessionItems())
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The child's part: the catalogue in `folder` opened (and so indexed for finding where it had no
// find index), then every category with its number of items, a line each: "count<TAB>name".
int countCategories(const char* folder) {
    fs::current_path(folder);
    data::resetStation();
    sqlite3* db = nullptr;
    bool ok = data::KitEqu.open() && data::KitEqu.close() &&
              sqlite3_open_v2("KITEQU", &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* query = nullptr;
    ok = ok && sqlite3_prepare_v2(db,
                                  "SELECT count(*), CATALOG FROM KitEqu GROUP BY CATALOG "
                                  "ORDER BY 1 DESC",
                                  -1, &query, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(query) == SQLITE_ROW)
        std::printf("%lld\t%s\n", (long long)sqlite3_column_int64(query, 0),
                    reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
    sqlite3_finalize(query);
    sqlite3_close(db);
    data::resetStation();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--categories")
        return countCategories(argv[2]);
    selfPath = argv[0];
    if (const char* display = std::getenv("DISPLAY"); !display || !*display)
        setenv("QT_QPA_PLATFORM", "offscreen", 0); // to say that it needs one
    shell::wireProcedures();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindle"));
    QTemporaryDir settings; // BRD.INI away from the user's
    rt::setIniFolder(settings.path().toStdString());
    brindle::initArt();
    rt::help::registerHelpFile(QStringLiteral("BRD.HLP"));
    rt::installHelpKey();
    const ResidentSampler resident;
    sampler = &resident;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sampler = nullptr;
    return 0;
}

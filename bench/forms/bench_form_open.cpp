// A form's open: Insert pressed in the equipment browse by category, to Equip_Form shown with its
// new record number reserved. The browse's side is as its Insert does it: the browse's runtime
// chain holds KitEqu open, clears the record buffer and the notes, sets RequestInsert and calls
// Equip_Form. Timed from there to the form's first display with "Record will be Added": its
// window made, the four files opened (KitEqu only counted, the browse holds it), the last number
// found in KIT:RECORDNOKEY and the new record added, the window placed and shown, the related
// records read. Untimed: the close that removes the reserved record again.
//
// BM_FormOpen/items:N takes turns, within each iteration and in alternating order, with the same
// open on the 1,000-item catalogue (the floor): counters floor_us and form_us per open, and their
// ratio form/floor, which is 1 when the open does not grow with the file.
//
// BM_FormOpenPictures: Change on an item with 20 pictures against the same on one with none, in
// alternating order, from the call to the form shown and painted (the strip's thumbnails in view
// drawn): counters none_us, pictures_us and their ratio pictures/none (the target: at most 1.5).
//
// The catalogues come from the folder BRINDLE_BENCH_CATALOGUES names (N1000, N100000, N1000000,
// written by build/tools/samplegen/brindle-sample), copied into the temporary folder, since every
// open writes its file; unset, catalogues of 1,000 and 100,000 items are generated there.
#include "app/access/open.h"
#include "app/procedure/call.h"
#include "app/procedure/procedure_table.h"
#include "app/shell/launch_table.h"
#include "assets/art.h"
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "toolkit/ini/ini.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/art_path.h"
#include "toolkit/windows/window.h"
#include "tools/samplegen/pictures.h"
#include "tools/samplegen/writer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace data;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t FloorSize = 1000;
constexpr const char* FormWindow = "EQUIP_FORM$FORMWINDOW";
constexpr int StatusControl = 32;
constexpr int PicturesControl = 34;

const char* sourceFolder() {
    const char* root = std::getenv("BRINDLE_BENCH_CATALOGUES");
    return root && *root ? root : nullptr;
}

fs::path folderOf(std::int64_t items) {
    return fs::temp_directory_path() / "brindle-bench-form-open" / ("N" + std::to_string(items));
}

// The catalogue of `items` in the temporary folder: copied from the named folder, or generated.
bool ensureCatalogue(std::int64_t items, std::string& error) {
    const fs::path dir = folderOf(items);
    std::error_code ec;
    if (fs::exists(dir / std::string(KitEqu.diskName()), ec))
        return true;
    fs::remove_all(dir, ec);
    if (const char* root = sourceFolder()) {
        const fs::path from = fs::path(root) / ("N" + std::to_string(items));
        fs::create_directories(dir.parent_path(), ec);
        fs::copy(from, dir, fs::copy_options::recursive, ec);
        if (ec)
            error = "cannot copy " + from.string() + ": " + ec.message();
        return !ec;
    }
    std::ostringstream log;
    return sample::writeCatalogue({items, 1, dir}, log, error);
}

void runEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until `done` holds; false after a minute.
template <class Done> bool runUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000)
            return false;
        runEvents();
    }
    return true;
}

// What is opened: Insert on a catalogue, or Change of one item, painted once shown.
struct Open {
    std::int64_t items;
    std::int64_t change = 0; // the item's record number; 0: Insert
    fs::path folder;
};

// One Insert (or Change) on the catalogue: the time from the call to the form shown.
std::optional<Clock::duration> openForm(const Open& open, std::string& error) {
    const std::int64_t items = open.items;
    const char* status = open.change ? "Record will be Changed" : "Record will be Added";
    fs::current_path(open.folder);
    resetStation(); // this catalogue's station, as a copy of the program started in its folder
    struct Turn {
        bool browseReady = false, done = false;
        Clock::time_point insert, shown;
        rt::Window* form = nullptr;
        std::int32_t reserved = 0;
    };
    auto turn = std::make_shared<Turn>();
    rt::Window::setDisplayObserver([turn, status](const rt::Window& w) {
        if (turn->form || w.definition().name != FormWindow || w.isHidden() ||
            w.text(StatusControl) != status)
            return;
        turn->shown = Clock::now();
        turn->form = const_cast<rt::Window*>(&w);
        turn->reserved = KIT_RECORDNO.get();
    });
    rt::startChain([turn, change = open.change]() -> rt::Task<> {
        HeldFiles browse; // the browse's own hold on its file, opened before the timing
        std::vector<File> files{KitEqu};
        co_await browse.open(std::move(files));
        turn->insert = Clock::now();
        KitEqu.forget();
        KitEqu.clear();
        if (change)
            KitEqu.getByNumber(change); // the row the browse's Change re-reads
        procedure::CallRequest = change ? procedure::RequestChange : procedure::RequestInsert;
        co_await procedure::call(procedure::ProcedureId::Equip_Form);
        turn->done = true;
    });
    if (!runUntil([&] { return turn->form != nullptr || turn->done; }) || !turn->form) {
        error = "the form did not open";
        return std::nullopt;
    }
    if (open.change) {
        turn->form->repaintNow(); // the thumbnails in view are drawn as the window paints
        turn->shown = Clock::now();
        const rt::ThumbnailStrip& strip = turn->form->thumbnails(PicturesControl);
        if (strip.count() > 0 && strip.thumbnailsDrawn() == 0) {
            error = "the thumbnails in view were not drawn";
            return std::nullopt;
        }
    }
    turn->form->postClose(); // nothing typed: it closes and removes the reserved record
    if (!runUntil([&] { return turn->done && rt::liveChains() == 0; })) {
        error = "the form did not close";
        return std::nullopt;
    }
    rt::Window::setDisplayObserver({});
    if (!open.change && turn->reserved <= items) {
        error = "no new number was reserved";
        return std::nullopt;
    }
    return turn->shown - turn->insert;
}

// Two opens in turn within each iteration, in alternating order; the measured one's time is the
// iteration's. Counters: <base>_us and <measured>_us per open, and their ratio measured/base.
void alternate(benchmark::State& state, const Open& base, const Open& measured,
               const std::string& baseName, const std::string& measuredName) {
    std::string error;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double baseTotal = 0, measuredTotal = 0;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const bool baseFirst = iteration++ % 2 == 0;
        double baseTime = 0, measuredTime = 0;
        for (const bool isBase : {baseFirst, !baseFirst}) {
            const auto time = openForm(isBase ? base : measured, error);
            if (!time) {
                state.SkipWithError(error.c_str());
                return;
            }
            (isBase ? baseTime : measuredTime) = seconds(*time);
        }
        baseTotal += baseTime;
        measuredTotal += measuredTime;
        state.SetIterationTime(measuredTime);
    }
    const auto n = static_cast<double>(iteration);
    state.counters[baseName + "_us"] = baseTotal / n * 1e6;
    state.counters[measuredName + "_us"] = measuredTotal / n * 1e6;
    state.counters[measuredName + "/" + baseName] = measuredTotal / baseTotal;
}

void BM_FormOpen(benchmark::State& state) {
    const std::int64_t items = state.range(0);
    std::string error;
    if (!ensureCatalogue(FloorSize, error) || !ensureCatalogue(items, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    alternate(state, {FloorSize, 0, folderOf(FloorSize)}, {items, 0, folderOf(items)}, "floor",
              "form");
}

// Item 1 of a catalogue of 1,000 with 20 pictures of a camera's size (their thumbnails real
// ones), item 2 with none.
constexpr int ManyPictures = 20;
fs::path picturesFolder() {
    return fs::temp_directory_path() / "brindle-bench-form-open" / "pictures";
}

bool ensurePictures(std::string& error) {
    const fs::path dir = picturesFolder();
    std::error_code ec;
    if (fs::exists(dir / std::string(KitPic.diskName()), ec))
        return true;
    fs::remove_all(dir, ec);
    std::ostringstream log;
    if (!sample::writeCatalogue({FloorSize, 1, dir}, log, error))
        return false;
    fs::current_path(dir);
    resetStation();
    if (!KitPic.open() || !beginTransaction({KitPic}, 5)) {
        error = "KITPIC: " + lastError().text;
        return false;
    }
    const std::string original(4 << 20, 'j'); // never read by the open
    for (int i = 0; i < ManyPictures; ++i) {
        const auto drawn = sample::samplePictures(i, 1).front();
        KitPic.clear();
        if (!PIC_RECORDNO.set(1) || !PIC_NAME.set(drawn.name) || !PIC_CAPTION.set(drawn.caption) ||
            !KitPic.append() || !PIC_ORIGINAL.write(KitPic.here().recordNumber(), original) ||
            !PIC_THUMBNAIL.write(KitPic.here().recordNumber(), drawn.thumbnail)) {
            error = "picture: " + lastError().text;
            rollbackTransaction();
            return false;
        }
    }
    const bool committed = commitTransaction();
    resetStation();
    if (!committed)
        error = "commit: " + lastError().text;
    return committed;
}

void BM_FormOpenPictures(benchmark::State& state) {
    std::string error;
    if (!ensurePictures(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    alternate(state, {FloorSize, 2, picturesFolder()}, {FloorSize, 1, picturesFolder()}, "none",
              "pictures");
}
BENCHMARK(BM_FormOpenPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

void sizes(benchmark::internal::Benchmark* b) {
    if (sourceFolder())
        b->Arg(FloorSize)->Arg(100000)->Arg(1000000);
    else
        b->Arg(FloorSize)->Arg(100000);
}
BENCHMARK(BM_FormOpen)
    ->Apply(sizes)
    ->ArgName("items")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    brindle::initArt();
    rt::setPictureFolders(brindle::pictureFolders());
    QTemporaryDir settings; // window places kept away from the user's own
    rt::setIniFolder(settings.path().toStdString());
    shell::wireProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

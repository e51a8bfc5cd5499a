// File > Export..., Import..., Back Up... and Restore...: the catalogue's exchange with CSV files
// and backups, on the code the command-line tools share (app/exchange).
#include "app/exchange/exchange.h"

#include "app/exchange/backup.h"
#include "app/procedure/procedure.h"
#include "app/shell/exchange.h"
#include "app/shell/procedures.h"
#include "core/lists/list_source.h"
#include "core/values/date.h"
#include "core/values/text.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/std_actions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace windows {

using namespace rt::def;

// The radio captions double as keys: exportChoice looks the bound text up in ExportChoices. A
// caption changed here must change there too, or that radio would export the first entry,
// Equipment.
const rt::WindowDef EXPORT_CSV_WINDOW = {
    .name = "EXPORT_CSV$WINDOW",
    .kind = rt::WindowKind::MdiChild,
    .title = "Export to CSV",
    .place = rt::Rect{30, 12, 196, 140},
    .font = {"Times New Roman", 9},
    .controls =
        {
            option(ExportTable, {6, 5, 182, 92}, "File to Export"),
            radio(ExportEquipment, {14, 16}, "Equipment"),
            radio(ExportJoined, {14, 29}, "Equipment with category, make and vendor names"),
            radio(ExportCategories, {14, 42}, "Categories"),
            radio(ExportMakes, {14, 55}, "Makes"),
            radio(ExportVendors, {14, 68}, "Vendors"),
            radio(ExportPersonal, {14, 81}, "Personal Data"),
            checkBox(ExportPictures, {14, 102},
                     "With the &pictures and documents, as files beside it")
                .status("Pictures and documents as files beside the CSV"),
            button(ExportOk, {40, 118, 44, 14}, "&Export...").defaultButton(),
            button(ExportCancel, {112, 118, 44, 14}, "Cancel"),
        },
};

// The list's three columns take the three cells that PreviewRows::fill puts in each row, in the
// same order.
const rt::WindowDef IMPORT_CSV_WINDOW = {
    .name = "IMPORT_CSV$WINDOW",
    .kind = rt::WindowKind::MdiChild,
    .title = "Import Preview",
    .place = rt::Rect{8, 4, 330, 172},
    .font = {"Times New Roman", 9},
    .resizable = true,
    .maximizeBox = true,
    .controls =
        {
            text(ImportSummary, {6, 4, 318, 10}, ""),
            list(ImportList, {6, 16, 318, 118},
                 "28R|~Line~C@n7@42L|~Action~L@s10@248L|~Record or Reason~L@s255@")
                .status("What the import will add, change or refuse")
                .grows(),
            checkBox(ImportAddMissing, {6, 139}, "Add unknown categories, makes and vendors"),
            button(ImportOk, {206, 152, 56, 14}, "&Import").defaultButton(),
            button(ImportCancel, {268, 152, 56, 14}, "Cancel"),
        },
};

} // namespace windows

namespace shell {

using namespace windows;
namespace fs = std::filesystem;

namespace {

// What each radio of the export window writes, and the name the save dialog suggests.
struct ExportChoice {
    const char* radio;
    data::File file;
    // Tells apart the two entries that export data::KitEqu.
    bool joined;
    const char* suggested;
};
// The first entry is both the choice the window starts with and the one exportChoice falls back
// on.
const ExportChoice ExportChoices[] = {
    {"Equipment", data::KitEqu, false, "KITEQU.csv"},
    {"Equipment with category, make and vendor names", data::KitEqu, true, "KITEQU joined.csv"},
    {"Categories", data::KitCat, false, "KITCAT.csv"},
    {"Makes", data::KitMod, false, "KITMOD.csv"},
    {"Vendors", data::KitVen, false, "KITVEN.csv"},
    {"Personal Data", data::KitPer, false, "KITPER.csv"},
};

// The reference points into the static table, so it stays valid while a dialog is awaited.
const ExportChoice& exportChoice(std::string_view radio) {
    for (const ExportChoice& choice : ExportChoices)
        if (rt::clip(radio) == choice.radio)
            return choice;
    return ExportChoices[0];
}

// Where the dialogs open: the catalogue folder, or beside it for what must not go inside.
std::string catalogueFolder() {
    // With an error code the call does not throw; on failure the path is empty.
    std::error_code ec;
    return fs::current_path(ec).string();
}
// In "/data/kit" the name "2024-05-01.tar" gives "/data/kit 2024-05-01.tar", a sibling of the
// catalogue folder.
std::string besideCatalogue(const std::string& name) {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return (here.parent_path() / (here.filename().string() + " " + name)).string();
}

// Year first and zero-padded, as in "2024-05-01", so that file names bearing the date sort by age.
std::string today() {
    const rt::CivilDate date = rt::civilDate(rt::now().today);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", date.year, date.month, date.day);
    return out;
}

// The texts are taken by value: the coroutine keeps its own copies while the message is up,
// whatever becomes of the caller's temporaries.
rt::Task<rt::Button> tell(std::string caption, std::string text, bool good) {
    rt::MessageDef box(std::move(caption), std::move(text),
                       good ? rt::Icon::Information : rt::Icon::Exclamation);
    co_return co_await rt::message(std::move(box));
}

// The preview's rows, a page of them at a time: the list control shows one page and leaves the
// scrolling to its procedure.
class PreviewRows : public rt::ListSource {
public:
    // Refused lines come first, ahead of the actions, so the reasons are seen without scrolling.
    // The texts are copied, so the rows do not depend on the plan afterwards.
    void fill(const exchange::ImportPlan& plan) {
        rows_.clear();
        for (const exchange::Refusal& refused : plan.refused)
            rows_.push_back({std::to_string(refused.line), "Refused", refused.reason});
        for (const exchange::Action& action : plan.actions)
            rows_.push_back({std::to_string(action.line),
                             action.kind == exchange::ActionKind::Add ? "Add" : "Change",
                             action.what});
        top_ = 0;
    }
    // At least one row, or paging by page() would never move.
    void setPage(int rows) { page_ = std::max(1, rows); }
    int page() const { return page_; }
    // A list shorter than the page shows only what it has: 3 rows on a page of 10 give 3.
    int rowCount() const override { return std::min<int>(page_, int(rows_.size()) - top_); }
    // `row` counts from 0 within the page: with top_ at 20, row 1 is rows_[21]. The caller must
    // stay below rowCount(), as nothing is checked here.
    std::string cell(int row, int column) const override {
        return rows_[std::size_t(top_ + row)][std::size_t(column)];
    }
    // Moves the page by `rows` (or to a thumb position); false when it stayed where it was.
    bool scroll(int rows) { return moveTo(top_ + rows); }
    // `position` is a percentage of the way to the last page. With 30 rows and a page of 10,
    // last() is 20 and position 50 puts row 10 on top. The product is taken in 64 bits so that a
    // long list cannot overflow it.
    bool toThumb(int position) { return moveTo(int(std::int64_t(last()) * position / 100)); }
    // The inverse of toThumb, rounded down, so 100 is reached only on the last page. A list that
    // fits on one page has last() 0, which must not be divided by.
    int thumb() const { return last() == 0 ? 0 : int(std::int64_t(top_) * 100 / last()); }

private:
    // The highest top_ that still fills the page: 2 for 12 rows on a page of 10, and 0 when all
    // rows fit.
    int last() const { return std::max(0, int(rows_.size()) - page_); }
    // Clamping lets callers ask for any distance; the result tells showPage whether there is
    // anything to redraw.
    bool moveTo(int top) {
        top = std::clamp(top, 0, last());
        const bool moved = top != top_;
        top_ = top;
        return moved;
    }
    std::vector<std::vector<std::string>> rows_;
    int top_ = 0;
    // Stands until the window is shown and setPage is given the list's real height.
    int page_ = 10;
};

std::string lines(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " line" : " lines");
}

// Said only of an import that brings pictures.
std::string picturesAdded(const exchange::ImportPlan& plan, const char* what) {
    // Empty without pictures, so callers append the result unconditionally; `what` brings its own
    // leading space, as in " to add".
    const std::size_t n = plan.pictureCount();
    return n == 0 ? std::string() : ", " + std::to_string(n) + " pictures and documents" + what;
}

// Reads, for example, "kit.csv: 3 to add, 1 to change, 5 unchanged, 1 line refused".
std::string summaryOf(const std::string& name, const exchange::ImportPlan& plan) {
    return fs::path(name).filename().string() + ": " +
           std::to_string(plan.count(exchange::ActionKind::Add)) + " to add, " +
           std::to_string(plan.count(exchange::ActionKind::Change)) + " to change, " +
           std::to_string(plan.unchanged) + " unchanged, " + lines(plan.refused.size()) +
           " refused" + picturesAdded(plan, " to add");
}

} // namespace

// The window is bound to locals of this coroutine, which the body captures by reference; they
// outlive the body because run() is awaited here. Only Cancel or a finished export posts the close
// from this loop. A dismissed save dialog or a failed export returns to the window with its
// choices kept.
rt::Task<> Export_Csv() {
    procedure::Procedure proc("Export_Csv");
    std::string choice = ExportChoices[0].radio;
    std::uint8_t pictures = 0;
    rt::Window& w = proc.createWindow(EXPORT_CSV_WINDOW, {rt::bind(ExportTable, choice),
                                                          rt::bindWhole(ExportPictures, pictures)});
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        co_await proc.openFiles(exchange::catalogueFiles());
        proc.showWindow();
        // Only the equipment has pictures.
        auto offerPictures = [&] {
            // Disabling the box leaves `pictures` as it is, so a tick set for Equipment survives a
            // detour over another file.
            w.setControlDisabled(ExportPictures, exportChoice(choice).file != data::KitEqu);
        };
        offerPictures();
        while (co_await w.nextEvent()) {
            if (proc.windowEvent() || w.event() != rt::EventKind::Accepted)
                continue;
            // The range test needs the radios' control numbers to run without a gap from
            // ExportEquipment to ExportPersonal, with no other control between them.
            if (w.control() == ExportTable ||
                (w.control() >= ExportEquipment && w.control() <= ExportPersonal)) {
                offerPictures();
                continue;
            }
            if (w.control() == ExportCancel) {
                w.postClose();
                continue;
            }
            if (w.control() != ExportOk)
                continue;
            const ExportChoice& chosen = exportChoice(choice);
            const std::string path = co_await rt::askSaveFile(rt::SaveFileRequest(
                "Export to CSV", (fs::path(catalogueFolder()) / chosen.suggested).string(),
                "CSV files (*.csv)"));
            // An empty path means that the dialog was dismissed.
            if (path.empty())
                continue;
            std::int64_t rows = 0;
            std::string error;
            bool done = false;
            // Checked again by file, since a disabled box may still hold its tick.
            const bool withPictures = pictures != 0 && chosen.file == data::KitEqu;
            exchange::PictureFiles written;
            {
                // The block ends the busy cursor before the message below waits for the user.
                rt::BusyCursor busy;
                done = exchange::exportTableTo(chosen.file, chosen.joined, path, rows, error,
                                               withPictures ? &written : nullptr);
            }
            if (done) {
                std::string told = std::to_string(rows) + " records written to " + path + ".";
                if (withPictures)
                    told += " " + std::to_string(written.files) +
                            " pictures and documents written to " + written.folder.string() + ".";
                co_await tell("Export to CSV", std::move(told), true);
                w.postClose();
            } else {
                co_await tell("Export to CSV", "Nothing was exported: " + error, false);
            }
        }
    });
}

// Asks for the file, reads it, and plans the import before the window is shown, so that a file of
// no use ends in a message instead of an empty preview. The loop then scrolls the rows, plans
// again when the tick changes, and runs the import on Import. `sources`, `plan` and `rows` are
// shared by all these steps and must outlive the window's use of them.
rt::Task<> Import_Csv() {
    procedure::Procedure proc("Import_Csv");
    std::string summary;
    std::uint8_t addMissing = 0;
    PreviewRows rows;
    // One element from the start, because readSource fills sources[0] in place.
    std::vector<exchange::Source> sources(1);
    exchange::ImportPlan plan;
    rt::Window& w =
        proc.createWindow(IMPORT_CSV_WINDOW, {rt::bind(ImportSummary, summary),
                                              rt::bindWhole(ImportAddMissing, addMissing)});
    co_await proc.run([&]() -> rt::Task<> {
        proc.begin();
        rt::SaveFileRequest question("Import from CSV", catalogueFolder() + "/",
                                     "CSV files (*.csv);;All files (*)");
        question.existing = true;
        const std::string path = co_await rt::askSaveFile(question);
        // The steps below need a path, so they count on leave() to end the body here.
        if (path.empty())
            proc.leave();
        // Read before the data files are opened, so an unreadable file ends the procedure without
        // opening them.
        if (std::string error; !exchange::readSource(path, sources[0], error)) {
            co_await tell("Import from CSV", "Nothing was imported: " + error, false);
            proc.leave();
        }
        co_await proc.openFiles(exchange::catalogueFiles());
        rt::ListControl& list = w.list(ImportList);
        // The list is given the address of `rows`, so later fills and scrolls need only a
        // redisplay.
        list.setSource(&rows);
        // Keeps plan, summary, rows, Import button and thumb in step; whatever changes the plan
        // has to go through here. The page returns to the top, as the old position means nothing
        // in a new plan.
        auto preview = [&] {
            {
                rt::BusyCursor busy;
                plan = exchange::planImport(sources, {.addMissing = addMissing != 0});
            }
            summary = summaryOf(path, plan);
            rows.fill(plan);
            // A file whose lines are all unchanged or refused leaves nothing to import.
            w.setControlDisabled(ImportOk, plan.actions.empty());
            list.setThumb(0);
            w.display();
        };
        preview();
        // A plan that fails as a whole is told and ends the procedure; single refused lines are
        // shown in the list instead.
        if (!plan.ok()) {
            co_await tell("Import from CSV",
                          "Nothing can be imported from " + path + ": " + plan.error, false);
            proc.leave();
        }
        proc.showWindow();
        // The list is asked for its height only now that the window is up, and drawn again because
        // the page may differ from the initial 10.
        rows.setPage(list.visibleRows());
        w.display(ImportList);
        // The highlight stays on the edge the page moved past (0: where it was).
        auto showPage = [&](bool moved, int highlight = 0) {
            if (!moved)
                return;
            list.setThumb(rows.thumb());
            w.display(ImportList);
            // Rows count from 1 here, unlike in cell(); a negative highlight stands for the last
            // row shown, so -1 on a page of 10 selects row 10.
            if (highlight != 0)
                list.setSelectedRow(highlight < 0 ? rows.rowCount() : highlight);
        };
        while (co_await w.nextEvent()) {
            if (proc.windowEvent())
                continue;
            switch (w.event()) {
            case rt::EventKind::ScrollUp:
                // One row up brings a new row in at the top, and the highlight goes to it;
                // scrolling down mirrors this at the bottom.
                showPage(rows.scroll(-1), 1);
                continue;
            case rt::EventKind::ScrollDown:
                showPage(rows.scroll(1), -1);
                continue;
            case rt::EventKind::PageUp:
                showPage(rows.scroll(-rows.page()));
                continue;
            case rt::EventKind::PageDown:
                showPage(rows.scroll(rows.page()));
                continue;
            case rt::EventKind::ScrollTop:
                // 2^30 rows is farther than the list reaches, so the clamp in moveTo stops at the
                // end, and it leaves room in an int for adding top_.
                showPage(rows.scroll(-1 << 30), 1);
                continue;
            case rt::EventKind::ScrollBottom:
                showPage(rows.scroll(1 << 30), -1);
                continue;
            case rt::EventKind::ThumbReleased:
                // The released thumb snaps to the row it stands for: with last() at 3, position 50
                // gives top row 1, and the thumb is set back to 33.
                showPage(rows.toThumb(list.thumb()));
                continue;
            case rt::EventKind::Resized:
                rows.setPage(list.visibleRows());
                // Redrawn even though the top row did not move, because the number of rows shown
                // may have changed.
                showPage(true);
                continue;
            case rt::EventKind::Accepted:
                // Leaves only the switch; the control is handled below, while the other events go
                // back to the loop.
                break;
            default:
                continue;
            }
            if (w.control() == ImportAddMissing) {
                // The tick decides how lines with unknown names are treated, so the whole plan is
                // made anew.
                preview();
            } else if (w.control() == ImportCancel) {
                w.postClose();
            } else if (w.control() == ImportOk) {
                exchange::ImportResult result;
                {
                    rt::BusyCursor busy;
                    // The options match the plan passed along, since each change of the tick has
                    // already made a new one.
                    result = exchange::runImport(sources, {.addMissing = addMissing != 0}, &plan);
                }
                if (result.ok) {
                    // The counts told are those of the plan the import returns, not those of the
                    // preview.
                    const auto& done = result.plan;
                    co_await tell("Import from CSV",
                                  std::to_string(done.count(exchange::ActionKind::Add)) +
                                      " records added, " +
                                      std::to_string(done.count(exchange::ActionKind::Change)) +
                                      " changed, " + lines(done.refused.size()) + " refused" +
                                      picturesAdded(done, " added") + ".",
                                  true);
                    w.postClose();
                } else {
                    co_await tell("Import from CSV", "Nothing was imported. " + result.error,
                                  false);
                    // The window stays open after a failure, with a fresh plan in place of the one
                    // that could not be carried out.
                    preview();
                }
            }
        }
    });
}

// Works without a window of its own: one dialog, the backup, one message. The data files are held
// only while the backup is written.
rt::Task<> Back_Up() {
    const rt::SaveFileRequest where("Back Up the Catalogue", besideCatalogue(today() + ".tar"),
                                    "Brindle backups (*.tar)");
    const std::string path = co_await rt::askSaveFile(where);
    if (path.empty())
        co_return;
    // Opened after the dialog, so that dismissing it opens nothing and no file is held while the
    // user picks a name.
    data::HeldFiles held;
    co_await held.open(exchange::catalogueFiles());
    std::string error;
    std::uint64_t bytes = 0;
    bool done = false;
    {
        rt::BusyCursor busy;
        done = exchange::backUp(path, error, &bytes);
    }
    // Released before the message, which may stay up for as long as the user likes.
    held.release();
    // Built before the co_await: g++ 12 destroys a conditional's temporaries inside one twice.
    std::string told = "Nothing was backed up: " + error;
    if (done)
        told = "The catalogue is backed up to " + path + " (" + std::to_string(bytes) +
               " bytes of data files).";
    co_await tell("Back Up the Catalogue", std::move(told), done);
}

// Two dialogs, first the backup and then the new folder; dismissing either ends the procedure
// before anything is written. The frame stays on its present catalogue afterwards.
rt::Task<> Restore_Backup() {
    rt::SaveFileRequest which("Restore a Backup", besideCatalogue(""),
                              "Brindle backups (*.tar);;All files (*)");
    which.existing = true;
    const std::string backup = co_await rt::askSaveFile(which);
    if (backup.empty())
        co_return;
    // The stem drops only the last extension: "/b/kit 2024-05-01.tar" suggests "/b/kit 2024-05-01
    // restored", next to the backup.
    const fs::path suggested =
        fs::path(backup).parent_path() / (fs::path(backup).stem().string() + " restored");
    const rt::SaveFileRequest where("Restore as a New Catalogue Folder", suggested.string(),
                                    "New folders (*)");
    const std::string folder = co_await rt::askSaveFile(where);
    if (folder.empty())
        co_return;
    std::string error;
    bool done = false;
    {
        rt::BusyCursor busy;
        // The data files are not opened for this, unlike in Back_Up: the target is the folder just
        // named, not the open catalogue.
        done = exchange::restore(backup, folder, error);
    }
    std::string told = "Nothing was restored: " + error;
    // `error` is worded into the text above in either case, and success replaces that text whole.
    if (done)
        told = backup + " is restored as a new catalogue in " + folder +
               ". To work on it, start Brindle in that folder.";
    co_await tell("Restore a Backup", std::move(told), done);
}

} // namespace shell

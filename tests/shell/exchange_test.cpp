// File > Export..., Import..., Back Up... and Restore... from the frame's menu.
#include "app/shell/exchange.h"
#include "app/shell/launch_table.h"
#include "app/shell/main_windows.h"
#include "app/shell/procedures.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/driver.h"
#include "tests/support/message_boxes.h"
#include "tests/support/records.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/file_dialog.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace windows;
using support::runUntil;
using ::testing::HasSubstr;
using Rows = std::vector<std::vector<std::string>>;

// Binary, so the line ends of a CSV arrive as they were written. A file that cannot be opened
// gives an empty string, not an error, and the comparison in the test then fails.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// A real picture and not just some bytes, because the import is expected to make a thumbnail of
// it. The format is named since a buffer has no file name to tell it from.
std::string pngBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes.toStdString();
}

// The real main procedure runs over a small catalogue: one item with its category, make and
// vendor. File dialogs are not shown; each request is recorded in asked_ and answered with the
// next path from answers_, which a test fills before it chooses the menu item.
class Exchange : public support::InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        shell::wireProcedures();
        for (data::File file : data::AllFiles)
            ASSERT_TRUE(file.create() && file.open()) << file.label();
        support::addCategory("Lens");
        support::addMake("Nikon");
        support::addVendor("1", "Shop");
        data::KitEqu.clear();
        // The notes hold a comma and quotes on purpose, so that an export has to quote the field
        // and double the quotes: kept, "dry" becomes "kept, ""dry""". The chain of && stops at the
        // first field that refuses its value.
        ASSERT_TRUE(data::KIT_RECORDNO.set(1) && data::KIT_CATALOG.set("Lens") &&
                    data::KIT_MAKE.set("Nikon") && data::KIT_VENDORID.set("1") &&
                    data::KIT_MODEL.set("F3") && data::KIT_NOTES.set("kept, \"dry\""));
        support::appendRecord(data::KitEqu);
        // The records are written through this process's own files, which are closed and reset
        // before the program starts, so that it opens them itself from a fresh state.
        for (data::File file : data::AllFiles)
            file.close();
        data::resetStation();
        // The request is recorded even when no answer is left, in which case the dialog returns an
        // empty path.
        rt::setSaveFileAnswerer([this](const rt::SaveFileRequest& asked) {
            asked_.push_back(asked);
            if (answers_.empty())
                return std::string();
            // Copied before the erase, which destroys the first element. Taking answers from the
            // front lets one command ask twice, as Restore does.
            std::string answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        });
        mainEnded_ = false;
        // The flag is set after Main has returned, so it tells that the whole program has ended
        // and not merely that the frame is closed.
        rt::startMainChain([this]() -> rt::Task<> {
            co_await shell::Main();
            mainEnded_ = true;
        });
        ASSERT_TRUE(runUntil([] { return rt::Window::frame() != nullptr; }));
    }
    // The answerer points into this fixture, so it is taken away only after the main procedure and
    // all other chains have ended. The base comes last, as the program may use the work folder
    // until then.
    void TearDown() override {
        if (rt::Window* frame = rt::Window::frame())
            frame->postClose();
        runUntil([this] { return mainEnded_ && rt::liveChains() == 0; });
        rt::setSaveFileAnswerer({});
        InWorkFolder::TearDown();
    }
    void choose(int item) { support::Driver(*rt::Window::frame()).press(item); }
    // `text` written to `csv`, then File > Import... of it.
    rt::Window* openImport(const std::filesystem::path& csv, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the import reads it.
        std::ofstream(csv, std::ios::binary) << text;
        // Import asks for its file first and opens the preview afterwards, so the answer must be
        // waiting before the item is chosen. The assignment also drops answers left from an
        // earlier step.
        answers_ = {csv.string()};
        choose(MainImport);
        return support::waitForWindow("IMPORT_CSV$WINDOW");
    }
    // File > Export..., its save dialog to be answered with `path`.
    rt::Window* openExport(const std::filesystem::path& path) {
        // Export works the other way round: its window opens first and the file is asked for on
        // OK, when the suggested name can follow what was chosen there. The path waits in the list
        // until then.
        answers_ = {path.string()};
        choose(MainExport);
        return support::waitForWindow("EXPORT_CSV$WINDOW");
    }
    // What the dialogs are answered with, in order, and what they asked.
    std::vector<std::string> answers_;
    std::vector<rt::SaveFileRequest> asked_;
    bool mainEnded_ = false;
};

// The whole menu is compared as one list, so an item that is moved, lost or added shows up. The
// ampersands are part of the texts and the keys are checked with them.
TEST_F(Exchange, TheFileMenuKeepsItsItemsAndGainsTheExchangeBeforeExit) {
    auto* mainWindow = qobject_cast<QMainWindow*>(rt::Window::frame()->widget());
    ASSERT_NE(mainWindow, nullptr);
    QMenu* file = mainWindow->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    std::vector<std::string> texts;
    for (QAction* action : file->actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "&New Catalogue...", "&Open Catalogue...", "Re&cent Catalogues", "-",
                         "&Equipment", "&Vendors", "Vendor/Equip X-&Ref", "&Personal Data", "-",
                         "Re&build Files", "P&rint Setup...", "-", "Expor&t...", "&Import...",
                         "Back &Up...", "Re&store...", "-", "E&xit"}));
}

// A key that two items of one menu share chooses neither: it only moves between them. The items
// added to the menus take keys of their own; the one pair the menus have always had stays.
TEST_F(Exchange, EachItemOfAMenuHasAKeyOfItsOwn) {
    // The later item stands first in the pair, as in the look-up below: "P&rint Setup..." comes
    // after "Vendor/Equip X-&Ref" in the menu, and both answer to r.
    const std::set<std::pair<QString, QString>> given{{"P&rint Setup...", "Vendor/Equip X-&Ref"}};
    auto* mainWindow = qobject_cast<QMainWindow*>(rt::Window::frame()->widget());
    ASSERT_NE(mainWindow, nullptr);
    std::vector<QMenu*> menus;
    for (QAction* top : mainWindow->menuBar()->actions())
        if (top->menu())
            menus.push_back(top->menu());
    // Goes by index because submenus are added to the list while it is walked, which could leave
    // an iterator pointing at freed memory. In this way the submenus get their turn too.
    for (std::size_t m = 0; m < menus.size(); ++m) {
        // New for each menu, since a key has to be unique only among the items shown together.
        std::map<QChar, QString> taken;
        for (QAction* action : menus[m]->actions()) {
            if (action->menu())
                menus.push_back(action->menu());
            const QString text = action->text();
            const qsizetype at = text.indexOf('&');
            // An item with no ampersand, or with nothing after it, has no key to compare.
            if (action->isSeparator() || at < 0 || at + 1 >= text.size())
                continue;
            // Keys do not tell capitals from small letters, so "&Ref" and "P&rint" meet at r.
            const QChar key = text[at + 1].toLower();
            EXPECT_TRUE(!taken.contains(key) || given.contains({text, taken[key]}))
                << menus[m]->title().toStdString() << ": " << text.toStdString() << " and "
                << taken[key].toStdString() << " share " << QString(key).toStdString();
            taken[key] = text;
        }
    }
}

// Of three data lines one is good, one has a month 13 and one an unknown category. The preview
// lists refused lines first, then what would be added. Adding what is missing rescues the third
// line but not the bad date.
TEST_F(Exchange, ImportShowsEveryRefusedLineAndImportsTheRestWhenAsked) {
    rt::Window* window = openImport(dir() / "in.csv", "KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL,"
                                                      "KIT:DATEOFPURCHASE\r\n"
                                                      "Lens,Nikon,1,FM2,2020-01-02\r\n"
                                                      "Lens,Nikon,1,Bad,2020-13-01\r\n"
                                                      "Flash,Nikon,1,SB-800,\r\n");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_TRUE(asked_[0].existing);
    support::Driver preview(*window);
    ASSERT_TRUE(preview.settle());
    EXPECT_EQ(window->text(ImportSummary),
              "in.csv: 1 to add, 0 to change, 0 unchanged, 2 lines refused");
    const Rows refused = preview.rows(ImportList);
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0][1], "Refused");
    EXPECT_THAT(refused[0][0], HasSubstr("3"));
    EXPECT_EQ(refused[0][2],
              "KIT:DATEOFPURCHASE: bad date (year-month-day wanted): \"2020-13-01\"");
    EXPECT_EQ(refused[1][2], "unknown category \"Flash\"");
    EXPECT_EQ(refused[2][1], "Add");
    // The CSV gives no record number. The item gets 2, the next one after the single item on file.
    EXPECT_EQ(refused[2][2], "item 2: Lens, Nikon FM2");

    preview.press(ImportAddMissing); // the unknown category is added on the way
    ASSERT_TRUE(preview.settle());
    // The three to add are the category Flash and the items FM2 and SB-800. Only the bad date is
    // still refused.
    EXPECT_EQ(window->text(ImportSummary),
              "in.csv: 3 to add, 0 to change, 0 unchanged, 1 line refused");
    const Rows added = preview.rows(ImportList);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[1][2], "category \"Flash\" (not on file)");

    support::MessageBoxes boxes;
    boxes.expect("Import from CSV", "3 records added, 0 changed, 1 line refused.", rt::ButtonOk);
    // Set up before the press, because OK closes the window and the pointer must not be used after
    // that. The watch gives null once the window is gone.
    const support::WindowWatch watch(*window);
    preview.press(ImportOk);
    ASSERT_TRUE(runUntil([&] { return !watch.get() && boxes.allShown(); }));
    // The program has had these files in use, so the state is reset before the test opens them to
    // count.
    data::resetStation();
    std::int64_t items = 0, categories = 0;
    ASSERT_TRUE(data::KitEqu.open() && data::KitEqu.count(items));
    ASSERT_TRUE(data::KitCat.open() && data::KitCat.count(categories));
    // One item was there and two came in. The categories are Lens, which was there, and Flash.
    EXPECT_EQ(items, 3);
    EXPECT_EQ(categories, 2);
}

TEST_F(Exchange, ThePreviewScrollsThroughEveryLine) {
    // The category Gone is not on file, so all 40 lines are refused. That fills the list well
    // beyond one page and leaves nothing that could be imported.
    const auto csv = dir() / "many.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        out << "KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL\r\n";
        for (int i = 0; i < 40; ++i)
            out << "Gone,Nikon,1,M" << i << "\r\n";
    }
    answers_ = {csv.string()};
    choose(MainImport);
    rt::Window* window = support::waitForWindow("IMPORT_CSV$WINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver preview(*window);
    ASSERT_TRUE(preview.settle());
    const Rows first = preview.rows(ImportList);
    ASSERT_GT(first.size(), 1u);
    // The list holds one page and not all lines. If everything fitted, the steps below would
    // scroll nothing.
    ASSERT_LT(first.size(), 40u);
    auto line = [](const std::vector<std::string>& row) { return std::stoi(row[0]); };
    EXPECT_EQ(line(first.front()), 2);
    EXPECT_FALSE(preview.canPress(ImportOk)); // nothing to import
    preview.key(ImportList, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(preview.settle());
    EXPECT_EQ(line(preview.rows(ImportList).back()), 41);
    // Rows are counted from 1 within the page, so the number of rows is also the last row.
    EXPECT_EQ(preview.highlighted(ImportList), int(first.size()));
    preview.key(ImportList, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(preview.settle());
    EXPECT_EQ(preview.rows(ImportList), first);
    // Down on the last row of the page moves the page by one line.
    preview.click(ImportList, int(first.size()));
    preview.key(ImportList, Qt::Key_Down);
    ASSERT_TRUE(preview.settle());
    EXPECT_EQ(line(preview.rows(ImportList).front()), 3);
    EXPECT_EQ(preview.highlighted(ImportList), int(first.size()));
    preview.press(ImportCancel);
}

TEST_F(Exchange, ExportWritesTheChosenFileAsCsv) {
    const auto path = dir() / "out.csv";
    rt::Window* window = openExport(path);
    ASSERT_NE(window, nullptr);
    support::Driver exporting(*window);
    // Joined adds the names from the other files to each item, which gives the three columns at
    // the end of the heading: category, make and vendor.
    exporting.press(ExportJoined);
    support::MessageBoxes boxes;
    boxes.expect("Export to CSV", "1 records written to " + path.string() + ".", rt::ButtonOk);
    const support::WindowWatch watch(*window);
    exporting.press(ExportOk);
    ASSERT_TRUE(runUntil([&] { return !watch.get() && boxes.allShown(); }));
    ASSERT_EQ(asked_.size(), 1u);
    // The suggested name carries the choice of the joined export, so the dialog has to come after
    // that choice.
    EXPECT_EQ(std::filesystem::path(asked_[0].suggested).filename(), "KITEQU joined.csv");
    const std::string csv = readAll(path);
    EXPECT_THAT(csv, HasSubstr(",KIT:NOTES,CAT:CATALOG,MOD:MAKE,VEN:NAME\r\n"));
    EXPECT_THAT(csv, HasSubstr(",\"kept, \"\"dry\"\"\",Lens,Nikon,Shop\r\n"));
}

TEST_F(Exchange, ExportWritesTheEquipmentsPicturesBesideTheCsvWhenAsked) {
    // The bytes are no real picture. The export writes out what is stored, so they must come back
    // unchanged.
    support::addPicture(1, "original bytes", "front.jpg");
    const auto path = dir() / "items.csv";
    rt::Window* window = openExport(path);
    ASSERT_NE(window, nullptr);
    support::Driver exporting(*window);
    // Only the equipment has pictures to write.
    exporting.press(ExportCategories);
    ASSERT_TRUE(exporting.settle());
    EXPECT_FALSE(exporting.canPress(ExportPictures));
    exporting.press(ExportEquipment);
    ASSERT_TRUE(exporting.settle());
    ASSERT_TRUE(exporting.canPress(ExportPictures));
    exporting.press(ExportPictures);
    // The folder takes its name from the CSV without the extension, and lies beside it.
    const auto folder = dir() / "items-pictures";
    support::MessageBoxes boxes;
    boxes.expect("Export to CSV",
                 "1 records written to " + path.string() +
                     ". 1 pictures and documents written to " + folder.string() + ".",
                 rt::ButtonOk);
    const support::WindowWatch watch(*window);
    exporting.press(ExportOk);
    ASSERT_TRUE(runUntil([&] { return !watch.get() && boxes.allShown(); }));
    // The file is named after the item's number and the number of the picture within it: the first
    // picture of item 1.
    EXPECT_EQ(readAll(folder / "1-1.jpg"), "original bytes");
    const std::string csv = readAll(path);
    // The pictures take one extra column at the end. Its field holds the path relative to the CSV,
    // the kind, the file name and the caption, parted by bars.
    EXPECT_THAT(csv, HasSubstr(",KIT:NOTES,PIC:FILES\r\n"));
    EXPECT_THAT(
        csv,
        HasSubstr(
            ",\"kept, \"\"dry\"\"\",items-pictures/1-1.jpg|image/jpeg|front.jpg|front.jpg\r\n"));
}

TEST_F(Exchange, ThePreviewRefusesALineWhosePictureFileIsMissing) {
    const std::string png = pngBytes();
    // Only item 2 gets its file. The CSV names one for item 3 as well, and that line must be
    // refused in the preview, before anything is imported.
    std::filesystem::create_directories(dir() / "in-pictures");
    std::ofstream(dir() / "in-pictures" / "2-1.png", std::ios::binary) << png;
    rt::Window* window = openImport(
        dir() / "in.csv", "KIT:RECORDNO,KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL,PIC:FILES\r\n"
                          "2,Lens,Nikon,1,FM2,in-pictures/2-1.png|image/png|2-1.png|Front\r\n"
                          "3,Lens,Nikon,1,FE,in-pictures/3-1.png\r\n");
    ASSERT_NE(window, nullptr);
    support::Driver preview(*window);
    ASSERT_TRUE(preview.settle());
    EXPECT_EQ(window->text(ImportSummary),
              "in.csv: 1 to add, 0 to change, 0 unchanged, 1 line refused, 1 pictures and "
              "documents to add");
    const Rows rows = preview.rows(ImportList);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[0][0], HasSubstr("3"));
    EXPECT_EQ(rows[0][1], "Refused");
    EXPECT_EQ(rows[0][2], "PIC:FILES: no file \"in-pictures/3-1.png\"");
    EXPECT_EQ(rows[1][2], "item 2: Lens, Nikon FM2");

    support::MessageBoxes boxes;
    boxes.expect("Import from CSV",
                 "1 records added, 0 changed, 1 line refused, 1 pictures and documents added.",
                 rt::ButtonOk);
    const support::WindowWatch watch(*window);
    preview.press(ImportOk);
    ASSERT_TRUE(runUntil([&] { return !watch.get() && boxes.allShown(); }));
    // The record number in the CSV was kept, so the picture is found under item 2.
    const std::vector<support::StoredPicture> stored = support::storedPictures(2);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].kind, "image/png");
    EXPECT_EQ(stored[0].caption, "Front");
    // Compared inside EXPECT_TRUE so that a failure does not print the raw bytes of the picture.
    EXPECT_TRUE(stored[0].original == png);
    // The CSV brings no thumbnail, so this one was made from the picture during the import.
    EXPECT_FALSE(stored[0].thumbnail.empty());
}

TEST_F(Exchange, ABackUpRestoresAsANewCatalogueFolder) {
    const auto backup = dir() / "saved.tar";
    const auto restored = dir() / "restored";
    answers_ = {backup.string()};
    {
        support::MessageBoxes boxes;
        boxes.expect("Back Up the Catalogue",
                     HasSubstr("The catalogue is backed up to " + backup.string()), rt::ButtonOk);
        choose(MainBackUp);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown(); }));
    }
    // Restore asks twice: first for the backup, which must exist, then for the folder to make.
    // With the one request of Back Up that makes three, and asked_[1] is the backup.
    answers_ = {backup.string(), restored.string()};
    {
        support::MessageBoxes boxes;
        boxes.expect("Restore a Backup",
                     backup.string() + " is restored as a new catalogue in " + restored.string() +
                         ". To work on it, start Brindle in that folder.",
                     rt::ButtonOk);
        choose(MainRestore);
        ASSERT_TRUE(runUntil([&] { return boxes.allShown(); }));
    }
    ASSERT_EQ(asked_.size(), 3u);
    EXPECT_TRUE(asked_[1].existing);
    // Each data file is looked up under the same name in both folders and compared by size. A file
    // that was not restored reads as empty.
    for (data::File file : data::AllFiles)
        EXPECT_EQ(readAll(restored / file.diskName()).size(),
                  std::filesystem::file_size(dir() / file.diskName()))
            << file.diskName();
    // Never over a folder that holds anything: the catalogue's own, here.
    answers_ = {backup.string(), dir().string()};
    support::MessageBoxes boxes;
    boxes.expect("Restore a Backup", HasSubstr("Nothing was restored: "), rt::ButtonOk);
    choose(MainRestore);
    ASSERT_TRUE(runUntil([&] { return boxes.allShown(); }));
}

} // namespace

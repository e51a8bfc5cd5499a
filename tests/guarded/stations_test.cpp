// The guarded routines against other stations: a second station object in this process and a
// second process, changing or deleting the record meanwhile, or killed while it renames.
#include "app/guarded/guarded.h"
#include "tests/guarded/fixture.h"
#include "tests/support/other_process.h"
#include "tests/support/other_station.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace data::testing {
namespace {

using support::Delete;
using support::Notes;
using support::OtherChange;
using support::toArguments;
using Update = rt::Task<std::int32_t> (*)(rec::Record);

// ---- conflicts ----

enum class Via { Connection, Process };

struct ConflictCase {
    // Joined with the way the other station works to form the test name, for example
    // "ItemChangedByAProcess".
    const char* name;
    Update update;
    TextField key; // the unique field the form reads the record by (items: by the number)
                   // in `value`)
    std::string value;
    // Also decides which file the case is about, since the test takes the file from this field.
    TextField edit; // what the user types on the form
    std::string typed;
    // A field's name, or one of the special values Notes and Delete. With Delete the record is
    // removed and `otherValue` is left empty.
    std::string otherField; // what the other station does meanwhile
    std::string otherValue;
};

void PrintTo(const ConflictCase& c, std::ostream* out) {
    *out << c.name;
}

// A changed record and a deleted one are reported differently: the first is a plain notice, the
// second carries error 7 and a probable cause.
const rt::MessageDef ChangedByAnother =
    box("Update Operation Error", "This record was changed by another station.");
const rt::MessageDef Gone =
    box("Update Operation Error",
        "An error (Record not found (7)) was experienced when attempting to update a record from "
        "the file.  Probable Cause: Record Changed/Deleted by Another Station.");

class Conflict : public GuardedTest,
                 public ::testing::WithParamInterface<std::tuple<ConflictCase, Via>> {
protected:
    void SetUp() override {
        GuardedTest::SetUp();
        addCatalogue();
    }
    // Returns only once the other station has finished, so the save that follows surely comes
    // after the change. The connection's station is also gone by then, as it lives only inside the
    // branch.
    void changeMeanwhile(const OtherChange& change, Via via) {
        if (via == Via::Connection) {
            support::OtherStation other;
            ASSERT_EQ(other.change(change), "");
            return;
        }
        std::vector<std::string> program{GUARDED_HELPER, "change"};
        for (std::string& a : toArguments(change))
            program.push_back(std::move(a));
        support::OtherProcess helper(program);
        // Waits for the helper to report its change, and the next line waits for it to exit, so no
        // lock of that process can disturb the save.
        EXPECT_EQ(helper.line(), "done");
        EXPECT_EQ(helper.wait(), 0);
    }
};

TEST_P(Conflict, ASaveAfterAnotherStationsChangeOrDeleteWritesNothing) {
    const auto& [c, via] = GetParam();
    const File file = c.edit.file();
    // For items, `value` is a record number and the case's `key` is not used; the other files are
    // read through their unique field.
    const rec::Record saved =
        file == KitEqu ? readItemAsForm(std::stoll(c.value)) : readAsForm(c.key, c.value);
    const std::int64_t number = file.here().recordNumber();
    ASSERT_TRUE(c.edit.set(c.typed));
    const rec::Record edited = file.buffer();

    changeMeanwhile({file, number, c.otherField, c.otherValue}, via);
    // Taken after the other station's change, so equality later means that its change still stands
    // and nothing was written over it.
    const Snapshot records = stored(file);
    const Snapshot items = stored(KitEqu);
    const bool deleted = c.otherField == Delete;
    // Makes sure that the other station really did what the case says before the save is judged.
    ASSERT_EQ(records.contains(number), !deleted);

    EXPECT_EQ(call(c.update(saved)), 1);
    EXPECT_EQ(shown, std::vector{deleted ? Gone : ChangedByAnother});
    EXPECT_EQ(stored(file), records);
    // Matters for the category cases: a cascade begun before the conflict was noticed would show
    // up here as renamed items.
    EXPECT_EQ(stored(KitEqu), items);
    if (deleted)
        EXPECT_EQ(file.buffer(), edited) << "the user's typing is kept";
    else
        EXPECT_EQ(file.buffer(), records.at(number)) << "the buffer shows what is stored";
}

// Seven cases, each run both ways, give fourteen tests. In the vendor case the two stations edit
// different fields, and it is still a conflict: the changes are not merged.
INSTANTIATE_TEST_SUITE_P(
    Stations, Conflict,
    ::testing::Combine(
        ::testing::Values(ConflictCase{"ItemChanged", GuardedUpdate_KitEqu, KIT_MODEL, "12",
                                       KIT_DESCRIPTION, "mine", "KIT:MODEL", "theirs"},
                          ConflictCase{"ItemNotesOnly", GuardedUpdate_KitEqu, KIT_MODEL, "12",
                                       KIT_DESCRIPTION, "mine", Notes, "their notes"},
                          ConflictCase{"ItemNotesLastCharacterOnly", GuardedUpdate_KitEqu,
                                       KIT_MODEL, "12", KIT_DESCRIPTION, "mine", Notes,
                                       std::string(399, 'n') + "e"},
                          ConflictCase{"ItemDeleted", GuardedUpdate_KitEqu, KIT_MODEL, "12",
                                       KIT_DESCRIPTION, "mine", Delete, ""},
                          ConflictCase{"CategoryChanged", GuardedUpdate_KitCat, CAT_CATALOG, "Lens",
                                       CAT_CATALOG, "Lenses", "CAT:CATALOG", "Optics"},
                          ConflictCase{"CategoryDeleted", GuardedUpdate_KitCat, CAT_CATALOG,
                                       "Tripod", CAT_CATALOG, "Tripods", Delete, ""},
                          ConflictCase{"VendorChanged", GuardedUpdate_KitVen, VEN_VENDORID, "2",
                                       VEN_NAME, "mine", "VEN:CONTACT", "theirs"}),
        ::testing::Values(Via::Connection, Via::Process)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Via::Connection ? "ByAConnection" : "ByAProcess");
    });

// ---- a writer killed at random moments ----

std::string integrity(const char* file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Opened for writing because a journal left by a killed writer has to be rolled back into the
    // file before it can be checked.
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
        // Drops the "cannot open" text. A sound file then yields the single row "ok", while other
        // findings are strung together and appear in the failure.
        result.clear();
        while (sqlite3_step(s) == SQLITE_ROW)
            result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    // Also reached when opening failed, since SQLite may hand out a connection even then and it
    // has to be closed.
    sqlite3_close(db);
    return result;
}

class KilledWriter : public GuardedTest {};

TEST_F(KilledWriter, LeavesEveryItemOfTheRenamedCategoryOrNoneChanged) {
    constexpr int Items = 3000;
    // One transaction for the whole set-up, so the 3000 items cost one commit and not one each.
    ASSERT_TRUE(beginTransaction({KitCat, KitEqu}, 5));
    for (const char* name : {"Filter", "Flash", "Lens"})
        addCategory(name);
    // The remainder shares the items out evenly, 1000 to each category: item 1 is "Flash", item 2
    // "Filter" and item 3 "Lens".
    for (int i = 1; i <= Items; ++i)
        addItem({i % 3 == 0   ? "Lens"
                 : i % 3 == 1 ? "Flash"
                              : "Filter",
                 "Nikon", "1", "M" + std::to_string(i), "notes of item " + std::to_string(i)});
    ASSERT_TRUE(commitTransaction());
    const Snapshot original = stored(KitEqu);
    resetStation(); // this station holds nothing while the writer runs

    // A fixed seed gives the same series of delays in each run, though where the writer stands
    // when it is killed still depends on the machine.
    std::mt19937 random(20240607);
    int renamed = 0, interrupted = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            support::OtherProcess writer({GUARDED_HELPER, "rename-loop"});
            ASSERT_EQ(writer.line(), "ready");
            // Between 0 and 299 milliseconds after the writer reports ready, so the kill can fall
            // at different points of its work.
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
            writer.kill();
        }
        // A journal still on disk means that the writer died inside a transaction. This has to be
        // looked at before the files are read, because opening them rolls the journal back and
        // removes it.
        interrupted += std::filesystem::exists("KITEQU-journal");
        const Snapshot categories = stored(KitCat);
        std::vector<std::string> names;
        for (const auto& [n, record] : categories)
            names.push_back(CAT_CATALOG.get(record));
        // "Lens" and "Optic" both sort after "Filter" and "Flash", so whichever name the kill left
        // behind is the last of the three.
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[0], "Filter");
        EXPECT_EQ(names[1], "Flash");
        const std::string group = names[2];
        ASSERT_TRUE(group == "Lens" || group == "Optic") << group;
        renamed += group == "Optic";

        // Built from the very first snapshot, in which the group is "Lens", so it holds whichever
        // name the earlier rounds ended with. A half-done rename would leave both names among the
        // items and fail.
        Snapshot expected = original;
        for (auto& [n, record] : expected) {
            if (KIT_CATALOG.get(record) == "Lens") {
                ASSERT_TRUE(KIT_CATALOG.set(record, group));
            }
        }
        EXPECT_EQ(stored(KitEqu), expected);
        for (File f : {KitCat, KitEqu}) {
            if (support::onServer())
                break; // the server keeps its own pages
            EXPECT_EQ(integrity(std::string(f.diskName()).c_str()), "ok") << f.diskName();
        }
    }
    // Both counts depend on timing, so they are reported and not asserted; they show how often the
    // kills hit the interesting moments.
    RecordProperty("rounds ending renamed", renamed);
    RecordProperty("rounds killed inside a transaction", interrupted);
}

} // namespace
} // namespace data::testing

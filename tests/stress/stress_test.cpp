// brindle-stress at a small size: stations at work on one folder, some killed, every check holding
// afterwards; and its check finding each kind of damage it looks for.
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "core/recfile/station.h"
#include "core/sqlite/sqlite_driver.h"
#include "tests/support/work_folder.h"
#include "tools/stress/stress.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace stress {
namespace {

using namespace data;
namespace fs = std::filesystem;

constexpr int Processes = 4;

// The program run in `folder` (which it makes); its exit status and what it printed.
struct Outcome {
    int status = -1;
    std::string output;
};
Outcome runStress(const fs::path& folder, int operations, int kills, const std::string& more = {}) {
    const std::string command = std::string(BRINDLE_STRESS) + " --processes " +
                                std::to_string(Processes) + " --operations " +
                                std::to_string(operations) + " --kills " + std::to_string(kills) +
                                " --seed 7 " + more + " '" + folder.string() + "' 2>&1";
    Outcome run;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), out))
        run.output += buffer.data();
    const int status = ::pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class Stress : public support::InWorkFolder {};

// Long enough a run that the three kills, each after up to a third of a second, all land on a
// running station even on a fast machine.
TEST_F(Stress, StationsKilledAtRandomLeaveEveryCheckHolding) {
    const Outcome run = runStress(dir() / "run", 300, 3);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", 3 killed and started again"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("insert ok: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("rename-category ok: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("delete-shared refused: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("every check holds"), std::string::npos) << run.output;
}

// The count of one outcome in the program's output ("insert ok: 12"), -1 when none is printed.
long outcome(const std::string& output, const std::string& what) {
    const std::size_t at = output.find("  " + what + ": ");
    return at == std::string::npos ? -1 : std::stol(output.substr(at + what.size() + 4));
}

// The same stations on a server catalogue: the folder's BRD.SRV names a fresh schema. A new item
// is refused only when a category or make went meanwhile, never for its number.
TEST_F(Stress, StationsOnAServerCatalogueLeaveEveryCheckHolding) {
    if (support::testServer().empty())
        GTEST_SKIP() << support::kNoServer;
    support::ServerSchema schema;
    const Outcome run = runStress(dir() / "run", 300, 3, "--server '" + schema.address() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", 3 killed and started again"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("every check holds"), std::string::npos) << run.output;
    EXPECT_GT(outcome(run.output, "insert ok"), 5 * outcome(run.output, "insert refused"))
        << run.output;
    EXPECT_EQ(schema.sql("SELECT count(*) > 0 FROM \"KitEqu\""), "t");
}

// A server of the case's own (scripts/postgres.sh in a folder of its own), restarted half way
// through the kills: the stations ride it out, and every check still holds.
TEST_F(Stress, StationsOnAServerThatRestartsInTheMiddleLeaveEveryCheckHolding) {
    if (support::testServer().empty())
        GTEST_SKIP() << support::kNoServer;
    const support::OwnServer own((dir() / "server").string());
    ASSERT_FALSE(own.address().empty());
    const Outcome run = runStress(dir() / "run", 300, 3,
                                  "--server '" + own.address() + "' --restart-server \"" +
                                      own.command("restart") + "\"");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("server restarted"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("every check holds"), std::string::npos) << run.output;
    EXPECT_GT(outcome(run.output, "insert ok"), 5 * outcome(run.output, "insert refused"))
        << run.output;
}

// Every item of the folder in record order, through a station of the test's own.
struct Items {
    rec::Station station{rec::makeSqliteDriver()};
    rec::Cursor cursor{KitEqu.decl()};
    rec::Record record{KitEqu.decl()};
    Items() {
        for (File f : {KitCat, KitEqu, KitMod, KitVen})
            EXPECT_TRUE(station.open(f.decl()));
        station.setStart(cursor, rec::Cursor::kRecordOrder);
    }
    // The next item of a station (model "W..."), current in `cursor`.
    bool nextOwn() {
        while (station.next(cursor, record))
            if (KIT_MODEL.get(record).rfind("W", 0) == 0)
                return true;
        return false;
    }
};

// A blank item (a reservation) of number `number` added to the folder.
void addBlankItem(std::int32_t number) {
    Items items;
    items.record = rec::Record(KitEqu.decl());
    ASSERT_TRUE(KIT_RECORDNO.set(items.record, number));
    rec::Cursor cursor(KitEqu.decl());
    ASSERT_TRUE(items.station.append(cursor, items.record));
}

// What was done to the folder, and the fault the check must then name.
struct Damage {
    const char* name;
    std::function<void()> apply;
    const char* fault;
};

TEST_F(Stress, TheCheckFindsEveryKindOfDamage) {
    const fs::path folder = dir() / "run";
    ASSERT_EQ(runStress(folder, 60, 0).status, 0);
    // The folder as the run left it; each case damages a copy of it.
    const fs::path pristine = dir() / "pristine";
    fs::copy(folder, pristine);
    const auto overwrite = [](const char* file) {
        // The second page, the table's root: its header and cells, not the file's header.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(4096);
        const std::string junk(4096, '\x5a');
        out.write(junk.data(), std::streamsize(junk.size()));
    };
    const Damage cases[] = {
        {"a saved item removed",
         [] {
             Items items;
             ASSERT_TRUE(items.nextOwn());
             ASSERT_TRUE(items.station.remove(items.cursor));
         },
         "was saved and is lost"},
        {"a committed change undone",
         [] {
             Items items;
             ASSERT_TRUE(items.nextOwn());
             ASSERT_TRUE(KIT_SERIAL.set(items.record, "never written"));
             ASSERT_TRUE(items.station.rewrite(items.cursor, items.record));
         },
         "a committed change is lost"},
        {"an item's category not on file",
         [] {
             Items items;
             ASSERT_TRUE(items.nextOwn());
             ASSERT_TRUE(KIT_CATALOG.set(items.record, "Nowhere"));
             ASSERT_TRUE(items.station.rewrite(items.cursor, items.record));
         },
         "category Nowhere is not on file"},
        {"an item's make not on file",
         [] {
             Items items;
             ASSERT_TRUE(items.nextOwn());
             ASSERT_TRUE(KIT_MAKE.set(items.record, "Nobody"));
             ASSERT_TRUE(items.station.rewrite(items.cursor, items.record));
         },
         "make Nobody is not on file"},
        {"a blank item no killed station reserved", [] { addBlankItem(999999); },
         "blank item 999999 was reserved by no killed station"},
        {"a damaged file", [&] { overwrite("KITMOD"); }, "KITMOD"},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(folder);
        fs::copy(pristine, folder);
        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        const Counts before = check(Processes);
        EXPECT_TRUE(before.faults.empty()) << before.faults.front();
        damage.apply();
        const Counts after = check(Processes);
        fs::current_path(previous);
        std::string faults;
        for (const std::string& fault : after.faults)
            faults += fault + "\n";
        EXPECT_NE(faults.find(damage.fault), std::string::npos) << faults;
    }
}

// A station killed after its reservation committed but before its journal named the number leaves
// a blank no journal names: the check excuses one such blank for each of those inserts, no more.
TEST_F(Stress, AKillBeforeTheReservationIsJournalledExcusesOneBlank) {
    const fs::path folder = dir() / "run";
    ASSERT_EQ(runStress(folder, 20, 0).status, 0);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    {
        std::ofstream journal(journalName(0), std::ios::app);
        journal << "B 999 insert W0-999\n";
    }
    addBlankItem(999998);
    const Counts one = check(Processes);
    addBlankItem(999999);
    const Counts two = check(Processes);
    fs::current_path(previous);
    EXPECT_TRUE(one.faults.empty()) << one.faults.front();
    EXPECT_EQ(one.reservationsLeft, 1);
    ASSERT_EQ(two.faults.size(), 1u);
    EXPECT_NE(two.faults.front().find("was reserved by no killed station"), std::string::npos)
        << two.faults.front();
}

} // namespace
} // namespace stress

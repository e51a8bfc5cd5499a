// New numbers taken by several stations at once, each in a process of its own, as the numbered
// forms take them: no number is given twice, and each is the record its station added.
#include "app/forms/form.h"
#include "app/procedures/forms/equipment.h"
#include "app/procedures/forms/vend_form.h"
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "core/recfile/station.h"
#include "core/sqlite/sqlite_driver.h"
#include "tests/support/work_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace data;

constexpr int Stations = 4;
constexpr int Reservations = 60;

// One station's reservations, three attempts each as PrimeNewRecord makes them; each reserved
// number with the model that marks the record ("P<station>-<n>") goes to "reserved.<station>".
// The station says so on `doneFd` and is at work, its forms open, until `holdFd` closes.
[[noreturn]] void reserveAsStation(int station, int readFd, int doneFd, int holdFd) {
    char go = 0;
    (void)::read(readFd, &go, 1); // all stations start together
    std::ofstream out("reserved." + std::to_string(station));
    for (int n = 0; n < Reservations; ++n) {
        rec::Record record(KitEqu.decl());
        const std::string model = "P" + std::to_string(station) + "-" + std::to_string(n);
        (void)KIT_MODEL.set(record, model);
        rec::Error failure;
        bool reserved = false;
        for (int attempt = 0; attempt < 3 && !reserved; ++attempt)
            reserved = forms::reserveNewRecord(KitEqu, forms::EquipmentNumbering, record, failure);
        if (reserved)
            out << KIT_RECORDNO.get(record) << " " << model << std::endl;
        else
            out << "failed " << failure.text << std::endl;
    }
    out.close();
    (void)::write(doneFd, "d", 1);
    (void)::read(holdFd, &go, 1);
    ::_exit(0);
}

class Numbering : public support::InWorkFolder {};

TEST_F(Numbering, StationsReservingAtOnceNeverShareANumber) {
    {
        rec::Station creator{rec::makeSqliteDriver()};
        ASSERT_TRUE(creator.create(KitEqu.decl())) << creator.lastError().text;
    }
    int start[2], done[2], hold[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(done), 0);
    ASSERT_EQ(::pipe(hold), 0);
    std::vector<pid_t> children;
    for (int s = 0; s < Stations; ++s) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            ::close(hold[1]);
            if (!KitEqu.open())
                ::_exit(1);
            reserveAsStation(s, start[0], done[1], hold[0]);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(hold[0]);
    ::close(done[1]);
    ::close(start[1]); // the stations' reads return together
    for (int s = 0; s < Stations; ++s) {
        char d = 0;
        ASSERT_EQ(::read(done[0], &d, 1), 1);
    }
    ::close(done[0]);

    std::map<std::int32_t, std::string> reserved; // number -> the model its station gave it
    int failed = 0;
    for (int s = 0; s < Stations; ++s) {
        std::ifstream in("reserved." + std::to_string(s));
        std::string first, second;
        int lines = 0;
        while (in >> first >> std::ws && std::getline(in, second)) {
            ++lines;
            if (first == "failed") {
                ++failed; // the form would ask "Auto Increment Error"
                continue;
            }
            const auto [at, added] = reserved.emplace(std::stoi(first), second);
            EXPECT_TRUE(added) << "number " << first << " given to " << at->second << " and "
                               << second;
        }
        EXPECT_EQ(lines, Reservations) << "station " << s;
    }
    // Each station holds the file from its read of the last number to its new record.
    EXPECT_EQ(failed, 0);

    // On file: exactly the reserved numbers, each with the record its station added.
    rec::Station reader{rec::makeSqliteDriver()};
    ASSERT_TRUE(reader.open(KitEqu.decl()));
    rec::Cursor cursor(KitEqu.decl());
    rec::Record record(KitEqu.decl());
    reader.setStart(cursor, KIT_RECORDNOKEY.index());
    std::map<std::int32_t, std::string> stored;
    while (reader.next(cursor, record))
        stored.emplace(KIT_RECORDNO.get(record), KIT_MODEL.get(record));
    EXPECT_EQ(stored, reserved);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.begin()->first, 1);
    EXPECT_EQ(stored.rbegin()->first, std::int32_t(stored.size())) << "no number skipped";

    // The stations end with their forms still open: the next station to open the file takes
    // away every record they reserved.
    ::close(hold[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    rec::Station next{rec::makeSqliteDriver()};
    ASSERT_TRUE(next.open(KitEqu.decl()));
    std::int64_t left = -1;
    ASSERT_TRUE(next.count(KitEqu.decl(), left));
    EXPECT_EQ(left, 0);
}

// The vendor and item files, made empty.
void makeVendorsAndItems() {
    rec::Station creator{rec::makeSqliteDriver()};
    ASSERT_TRUE(creator.create(KitVen.decl())) << creator.lastError().text;
    ASSERT_TRUE(creator.create(KitEqu.decl())) << creator.lastError().text;
}

// Item 606 added by another station, with the vendor `id`.
void giveItemTheVendor(const std::string& id) {
    rec::Station other{rec::makeSqliteDriver()};
    ASSERT_TRUE(other.open(KitEqu.decl())) << other.lastError().text;
    rec::Cursor cursor(KitEqu.decl());
    rec::Record item(KitEqu.decl());
    ASSERT_TRUE(KIT_RECORDNO.set(item, 606));
    ASSERT_TRUE(KIT_VENDORID.set(item, id));
    ASSERT_TRUE(other.append(cursor, item)) << other.lastError().text;
}

// Read by this process's own station (with KitVen open): another one in this process would take
// the place of that station for one that is gone (a process does not see its own locks).
bool vendorOnFile(const std::string& id) {
    rec::Row row;
    return station()
        .driver()
        .findEqual(KitVen.decl(), VEN_VENDORIDKEY.index(), id, false, row)
        .ok();
}

// A fresh station of this process opens the items, then the vendors.
void reopenWithItems() {
    resetStation();
    ASSERT_TRUE(KitEqu.open()) << lastError().text;
    ASSERT_TRUE(KitVen.open()) << lastError().text;
}

// A station reserves two blank vendors, as the vendor form does when it opens, and is killed
// with the form still open; meanwhile another station gives an item the first of them.
class DeadReservations : public support::InWorkFolder {
protected:
    void SetUp() override {
        support::InWorkFolder::SetUp();
        makeVendorsAndItems();
        if (HasFatalFailure())
            return;
        int said[2], hold[2];
        ASSERT_EQ(::pipe(said), 0);
        ASSERT_EQ(::pipe(hold), 0);
        reserver_ = ::fork();
        ASSERT_GE(reserver_, 0);
        if (reserver_ == 0) {
            ::close(said[0]);
            ::close(hold[1]);
            std::string ids;
            for (int n = 0; n < 2 && (n > 0 || KitVen.open()); ++n) {
                rec::Record record(KitVen.decl());
                rec::Error failure;
                if (forms::reserveNewRecord(KitVen, forms::VendorNumbering, record, failure))
                    ids += VEN_VENDORID.get(record) + "\n";
            }
            (void)!::write(said[1], ids.data(), ids.size());
            ::close(said[1]);
            char go = 0;
            (void)!::read(hold[0], &go, 1);
            ::_exit(0);
        }
        ::close(said[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        std::string ids;
        char c = 0;
        while (::read(said[0], &c, 1) == 1)
            ids += c;
        ::close(said[0]);
        std::istringstream in(ids);
        for (std::string id; std::getline(in, id);)
            reserved_.push_back(id);
        ASSERT_EQ(reserved_.size(), 2u) << "the station reserved both";

        giveItemTheVendor(reserved_[0]);
    }
    void TearDown() override {
        killReserver();
        support::InWorkFolder::TearDown();
    }

    void killReserver() {
        if (reserver_ <= 0)
            return;
        ::kill(reserver_, SIGKILL);
        ::waitpid(reserver_, nullptr, 0);
        reserver_ = 0;
        ::close(hold_);
    }
    pid_t reserver_ = 0;
    int hold_ = -1;
    std::vector<std::string> reserved_;
};

TEST_F(DeadReservations, TheNextOpenerKeepsAReservedVendorAnItemRefersToAndTakesAwayTheOther) {
    killReserver();
    reopenWithItems();
    EXPECT_TRUE(vendorOnFile(reserved_[0])) << "item 606 keeps its vendor";
    EXPECT_FALSE(vendorOnFile(reserved_[1])) << "nothing refers to it";

    // The kept vendor is an ordinary record now: a later opener leaves it too.
    reopenWithItems();
    EXPECT_TRUE(vendorOnFile(reserved_[0]));
    std::int64_t vendors = 0;
    ASSERT_TRUE(station().count(KitVen.decl(), vendors));
    EXPECT_EQ(vendors, 1);
}

TEST_F(DeadReservations, AnOpenerWithoutTheItemsLeavesTheReservationsToOneThatHasThem) {
    killReserver();
    ASSERT_TRUE(KitVen.open()) << lastError().text;
    EXPECT_TRUE(vendorOnFile(reserved_[0])) << "what refers to it cannot be told";
    EXPECT_TRUE(vendorOnFile(reserved_[1]));

    reopenWithItems();
    EXPECT_TRUE(vendorOnFile(reserved_[0]));
    EXPECT_FALSE(vendorOnFile(reserved_[1]));
}

// A form cancelled on a new vendor removes its reserved record, unless another station has
// meanwhile given an item that vendor; whether the form's station had the items open or not.
class CancelledReservations : public support::InWorkFolder,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(CancelledReservations, ACancelKeepsTheReservedVendorAnItemRefersToAndRemovesTheOther) {
    makeVendorsAndItems();
    const bool itemsOpen = GetParam();
    ASSERT_TRUE(KitVen.open()) << lastError().text;
    if (itemsOpen) {
        ASSERT_TRUE(KitEqu.open()) << lastError().text;
    }
    std::vector<rec::Record> reserved(2, rec::Record(KitVen.decl()));
    for (rec::Record& r : reserved) {
        rec::Error failure;
        ASSERT_TRUE(forms::reserveNewRecord(KitVen, forms::VendorNumbering, r, failure))
            << failure.text;
    }
    giveItemTheVendor(VEN_VENDORID.get(reserved[0]));

    for (const rec::Record& r : reserved)
        EXPECT_TRUE(forms::removeReservedRecord(KitVen, forms::VendorNumbering, r));
    EXPECT_EQ(KitEqu.isOpen(), itemsOpen) << "the items are as they were";
    EXPECT_TRUE(vendorOnFile(VEN_VENDORID.get(reserved[0]))) << "item 606 keeps its vendor";
    EXPECT_FALSE(vendorOnFile(VEN_VENDORID.get(reserved[1]))) << "nothing refers to it";

    // Kept as an ordinary record: the station ending and the next opener leave it.
    reopenWithItems();
    EXPECT_TRUE(vendorOnFile(VEN_VENDORID.get(reserved[0])));
}

INSTANTIATE_TEST_SUITE_P(ItemsOpen, CancelledReservations, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Open" : "Closed"; });

} // namespace

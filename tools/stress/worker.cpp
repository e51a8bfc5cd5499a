/*
 * Plays one station: numbered operations drawn at random, carried out through the forms'
 * reservation code and the guarded updates and deletions, and journalled as they go. A Station
 * opens the four files, finds the records it already has, then runs one operation number at a
 * time. The operations share the files' record buffers, the list of item numbers and the station's
 * current names, so they must run one after another. An operation that finds its record gone
 * returns before its B line and leaves no trace. A restarted process needs nothing but the journal
 * and the files to go on.
 */
#include "app/access/open.h"
#include "app/forms/form.h"
#include "app/guarded/guarded.h"
#include "app/procedures/forms/equipment.h"
#include "app/procedures/forms/vend_form.h"
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "toolkit/windows/message.h"
#include "tools/stress/stress.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace stress {

using namespace data;

namespace {

// Lines written straight to the file: a station killed after a write has it on record.
class Journal {
public:
    // O_APPEND keeps the lines of earlier processes of the same station. A failed open shows at
    // the first line(), where writing to descriptor -1 fails and throws.
    explicit Journal(int station)
        : fd_(::open(journalName(station).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)) {}
    ~Journal() { ::close(fd_); }
    void line(const std::string& text) {
        const std::string out = text + "\n";
        if (::write(fd_, out.data(), out.size()) != ssize_t(out.size()))
            throw std::runtime_error("cannot write the journal");
    }

private:
    int fd_;
};

// A refused step's outcome with the driver's words, which say whether a lock wait ran out.
std::string refused(const rec::Error& error, const std::string& what = {}) {
    return "refused " + what + error.text +
           (error.driverText.empty() ? "" : " " + error.driverText);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Everything held here is either rebuilt from the files by findWhatIsMine or given by the caller,
// so a killed station loses nothing it needs to go on.
class Station {
public:
    Station(int station, std::uint64_t seed) : id_(station), journal_(station), random_(seed) {
        // Nobody sits at a station, so each box is answered with its default button; its text is
        // kept because the guarded calls hand back only a number.
        rt::setMessageAnswerer([this](const rt::MessageDef& box) {
            lastMessage_ = box.caption + ": " + box.text;
            return box.defaultButton;
        });
        for (File f : {KitCat, KitEqu, KitMod, KitVen})
            rt::runToEnd(acquireFile(f));
        // Scans the files, so it has to follow the loop that acquires them.
        findWhatIsMine();
    }

    void run(int op) {
        op_ = op;
        // Of 100 rolls 30 insert, 25 change, 10 rename, 10 delete an item, 10 add a spare and 15
        // delete a parent. Without items every roll below 75 inserts, which also keeps change and
        // deleteItem from taking a remainder by zero. The roll picks the variant too: 60 renames
        // the category, 61 the make; 85 gives deleteParent 1, 86 gives 2 and 87 gives 0.
        const int roll = int(random_() % 100);
        if (roll < 30 || (roll < 75 && items_.empty()))
            insert();
        else if (roll < 55)
            change();
        else if (roll < 65)
            rename(roll % 2 == 0);
        else if (roll < 75)
            deleteItem();
        else if (roll < 85)
            addSpare(roll % 2 == 0);
        else
            deleteParent(roll % 3);
    }

private:
    void begin(const std::string& what) { journal_.line("B " + std::to_string(op_) + " " + what); }
    void end(const std::string& outcome) {
        journal_.line("E " + std::to_string(op_) + " " + outcome);
    }
    // For the guarded calls, where 0 is success; the words of a refusal come from the last message
    // box.
    void end(std::int32_t result) { end(result == 0 ? "ok" : "refused " + lastMessage_); }

    // A value of a file picked at random from what is on file now.
    std::string pick(File file, TextField field, const Key& key) {
        // The values are a snapshot: another station may rename or delete the chosen record before
        // it is used, so callers must expect the next step to fail. An empty file gives an empty
        // string.
        std::vector<std::string> values;
        const View scan = file.scan();
        scan.setStart(key.index());
        while (scan.next(false))
            values.push_back(field.get(scan.record()));
        return values.empty() ? std::string() : values[random_() % values.size()];
    }

    void findWhatIsMine() {
        const View scan = KitEqu.scan();
        scan.setStart(KIT_RECORDNOKEY.index());
        // The dash ends the station number, so station 1 does not take "W12-5" for its own.
        const std::string mine = "W" + std::to_string(id_) + "-";
        while (scan.next(false))
            if (startsWith(KIT_MODEL.get(scan.record()), mine))
                items_.push_back(KIT_RECORDNO.get(scan.record()));
        ownCategory_ = findOwn(KitCat, CAT_CATALOG, CAT_CATALOGKEY, ownCategory(id_, 0));
        ownMake_ = findOwn(KitMod, MOD_MAKE, MOD_MAKEKEY, ownMake(id_, 0));
    }
    // The one record named with the station's own prefix ("C3 r17" for "C3 r0").
    std::string findOwn(File file, TextField field, const Key& key, const std::string& first) {
        // Drops the final "0" of the name for operation 0, so "C3 r0" becomes "C3 r" and matches
        // whatever operation renamed the record last. With no match the starting name is returned,
        // and rename then finds no record and does nothing.
        const std::string prefix = first.substr(0, first.size() - 1);
        const View scan = file.scan();
        scan.setStart(key.index());
        while (scan.next(false))
            if (startsWith(field.get(scan.record()), prefix))
                return field.get(scan.record());
        return first;
    }

    // The new form's reservation given back, asked again as a user would after a message (a
    // server away for a moment fails the first try).
    static void giveBack(const rec::Record& saved) {
        for (int attempt = 0; attempt < 3; ++attempt)
            if (forms::removeReservedRecord(KitEqu, forms::EquipmentNumbering, saved))
                return;
    }

    // Reserves a numbered record first, then fills and saves it. Each way out after the
    // reservation either saves the record or gives it back, and writes an E line.
    void insert() {
        const std::string model = ownModel(id_, op_);
        begin("insert " + model);
        rec::Record saved(KitEqu.decl());
        KitEqu.clear();
        rec::Error failure;
        bool reserved = false;
        for (int attempt = 0; attempt < 3 && !reserved; ++attempt)
            reserved = forms::reserveNewRecord(KitEqu, forms::EquipmentNumbering, saved, failure);
        if (!reserved)
            return end(refused(failure, "numbering "));
        // Written before the record is filled, so that a kill from here on leaves the reserved
        // number on record.
        journal_.line("R " + std::to_string(op_) + " " + std::to_string(KIT_RECORDNO.get(saved)));
        if (random_() % 100 < 15) { // the user cancels the new form at once
            giveBack(saved);
            return end("cancel");
        }
        const rt::Decimal cost = rt::Decimal::fromUnits(std::int64_t(random_() % 999999), 2);
        const int count = 1 + int(random_() % 5);
        // Stops at the first field that refuses its value; the reservation is then given back just
        // as after a failed save.
        const bool filled = KIT_CATALOG.set(pick(KitCat, CAT_CATALOG, CAT_CATALOGKEY)) &&
                            KIT_MAKE.set(pick(KitMod, MOD_MAKE, MOD_MAKEKEY)) &&
                            KIT_VENDORID.set(pick(KitVen, VEN_VENDORID, VEN_VENDORIDKEY)) &&
                            KIT_MODEL.set(model) && KIT_SERIAL.set("v0") &&
                            KIT_NUMBEROFITEMS.set(std::to_string(count)) && KIT_COSTPER.set(cost) &&
                            KIT_TOTAL.set(equipmentTotal(cost, count));
        const rec::Error error =
            filled ? SaveNewEquipment(true) : rec::makeError(rec::ErrorKind::Other);
        if (!error.ok()) {
            giveBack(saved);
            return end(refused(error));
        }
        items_.push_back(KIT_RECORDNO.get());
        end("ok");
    }

    // Reads an item of this station as a form does; false when it is not on file.
    bool readItem(std::int32_t number) {
        KitEqu.clear();
        (void)KIT_RECORDNO.set(number);
        // On success the record is in KitEqu's buffer, which is what change and deleteItem go on
        // to work with.
        return KitEqu.getByKey(KIT_RECORDNOKEY);
    }

    void change() {
        const std::int32_t number = items_[random_() % items_.size()];
        // The operation number makes the serial tell which change came last: operation 42 writes
        // "v42".
        const std::string serial = "v" + std::to_string(op_);
        if (!readItem(number))
            return;
        begin("change " + KIT_MODEL.get() + " " + serial);
        // Taken before any field is set, so the guarded update gets the record as it was read
        // beside the buffer as changed.
        const rec::Record saved = KitEqu.buffer();
        (void)KIT_SERIAL.set(serial);
        // The category may be any on file, another station's spare or own category included, so
        // changes meet renames and deletions made elsewhere.
        if (random_() % 100 < 30)
            (void)KIT_CATALOG.set(pick(KitCat, CAT_CATALOG, CAT_CATALOGKEY));
        end(rt::runToEnd(GuardedUpdate_KitEqu(saved)));
    }

    void deleteItem() {
        const auto at = items_.begin() + std::ptrdiff_t(random_() % items_.size());
        if (!readItem(*at))
            return;
        begin("delete-item " + KIT_MODEL.get());
        const std::int32_t result = rt::runToEnd(GuardedDelete_KitEqu());
        // A refused deletion leaves the item in the list, where later operations can draw it
        // again.
        if (result == 0)
            items_.erase(at);
        end(result);
    }

    void rename(bool category) {
        const File file = category ? KitCat : KitMod;
        const TextField field = category ? CAT_CATALOG : MOD_MAKE;
        std::string& current = category ? ownCategory_ : ownMake_;
        // The name carries the operation number, so a station does not come back to an earlier
        // name of its own.
        const std::string next = category ? ownCategory(id_, op_) : ownMake(id_, op_);
        file.clear();
        (void)field.set(current);
        if (!file.getByKey(Key(file, 0)))
            return;
        begin(std::string(category ? "rename-category " : "rename-make ") + next);
        const rec::Record saved = file.buffer();
        (void)field.set(next);
        const std::int32_t result =
            rt::runToEnd(category ? GuardedUpdate_KitCat(saved) : GuardedUpdate_KitMod(saved));
        // The name moves on only with a successful update; after a refusal the next rename must
        // still look for the old one.
        if (result == 0)
            current = next;
        end(result);
    }

    void addSpare(bool category) {
        // Spare vendors get the same "S<i>-<op>" form of name as spare categories, and
        // deleteParent knows them by it.
        const std::string name = spareCategory(id_, op_);
        if (category) {
            begin("spare-category " + name);
            KitCat.clear();
            (void)CAT_CATALOG.set(name);
            return end(KitCat.append() ? "ok" : refused(lastError()));
        }
        begin("spare-vendor " + name);
        rec::Record saved(KitVen.decl());
        KitVen.clear();
        rec::Error failure;
        bool reserved = false;
        for (int attempt = 0; attempt < 3 && !reserved; ++attempt)
            reserved = forms::reserveNewRecord(KitVen, forms::VendorNumbering, saved, failure);
        if (!reserved)
            return end(refused(failure, "numbering "));
        journal_.line("R " + std::to_string(op_) + " " + VEN_VENDORID.get(saved));
        (void)VEN_NAME.set(name);
        // The reservation already put the vendor on file, so the name is added by rewriting that
        // record, where a category is appended.
        end(KitVen.rewrite() ? "ok" : refused(lastError()));
    }

    // A shared parent (in use: refused) or one of this station's spares (deleted while unused).
    void deleteParent(int which) {
        if (which == 0) {
            const std::string name = "Shared " + std::to_string(1 + random_() % 4);
            (void)CAT_CATALOG.set(name);
            if (!KitCat.getByKey(CAT_CATALOGKEY))
                return;
            begin("delete-shared " + name);
            return end(rt::runToEnd(GuardedDelete_KitCat()));
        }
        if (which == 1) {
            // Draws from all categories and gives up unless the draw is one of this station's
            // spares, so many of these operations do nothing. A spare may be in use by then, since
            // insert and change pick from all categories too.
            const std::string name = pick(KitCat, CAT_CATALOG, CAT_CATALOGKEY);
            if (!startsWith(name, "S" + std::to_string(id_) + "-"))
                return;
            (void)CAT_CATALOG.set(name);
            if (!KitCat.getByKey(CAT_CATALOGKEY))
                return;
            begin("delete-spare " + name);
            return end(rt::runToEnd(GuardedDelete_KitCat()));
        }
        const std::string id = pick(KitVen, VEN_VENDORID, VEN_VENDORIDKEY);
        (void)VEN_VENDORID.set(id);
        // Also fills the buffer the name is read from; it fails when the vendor has gone since the
        // pick.
        if (!KitVen.getByKey(VEN_VENDORIDKEY))
            return;
        const std::string name = VEN_NAME.get();
        const bool spare = startsWith(name, "S" + std::to_string(id_) + "-");
        if (!spare && !startsWith(name, "Vendor ")) // another station's spare
            return;
        begin(spare ? "delete-spare-vendor " + name
                    : "delete-shared vendor-" + std::to_string(vendorIdNumber(id).value_or(0)));
        end(rt::runToEnd(GuardedDelete_KitVen()));
    }

    int id_;
    Journal journal_;
    std::mt19937_64 random_;
    int op_ = 0;
    std::vector<std::int32_t> items_;
    std::string ownCategory_, ownMake_;
    std::string lastMessage_;
};

} // namespace

std::string journalName(int station) {
    return "stress." + std::to_string(station) + ".log";
}

int nextOperation(int station) {
    std::ifstream in(journalName(station));
    std::string line;
    int next = 0;
    // Only B lines count, so an operation cut off by a kill is passed over and not repeated: "B 17
    // insert W3-17" gives 18. A missing or empty journal gives 0.
    while (std::getline(in, line))
        if (line.rfind("B ", 0) == 0)
            next = std::max(next, std::stoi(line.substr(2)) + 1);
    return next;
}

int runWorker(int station, int first, int last, std::uint64_t seed) {
    // Mixing in the station and the first operation gives each station its own series, and a
    // restarted one a new series when it starts at another operation. Seed 1, station 3 and first
    // 18 give 3 in the upper half and 1 ^ 18 = 19 in the lower.
    Station worker(station, seed ^ (std::uint64_t(station) << 32) ^ std::uint64_t(first));
    for (int op = first; op < last; ++op)
        worker.run(op);
    // Refused operations are ordinary outcomes in the journal and do not change the exit status;
    // an exception, such as a failed journal write, ends the process before this.
    return 0;
}

} // namespace stress

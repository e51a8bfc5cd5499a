/*
 * Compares the data files after a stress run with what the stations' journals say they did, and
 * returns the counts and a list of faults. It reads the four files into memory, tests them for
 * duplicates and broken references, then replays each journal into a set of expectations and holds
 * those against the records. An operation with no recorded outcome was interrupted, so both its
 * old and its new state are accepted. Faults are collected and do not stop the check. The stations
 * must have ended first, or an operation still running would count as interrupted.
 */
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "core/dictionary/storage.h"
#include "core/postgres/postgres_driver.h"
#include "core/recfile/station.h"
#include "core/values/text.h"
#include "tools/stress/stress.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sstream>

namespace stress {

using namespace data;

namespace {

// Returns "ok" only when SQLite's own check says just that. A file that cannot be opened gives
// "cannot open", a statement that cannot be prepared gives an empty text, and several messages are
// joined; the caller reports each of these as a fault.
std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        result.clear();
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    // SQLite wants the handle closed even when opening failed, and closing a null one does
    // nothing.
    sqlite3_close(db);
    return result;
}

// Copies the file's records in record order, so the caller can close the file and go on working
// with them.
std::vector<rec::Record> readAll(rec::Station& station, File file) {
    std::vector<rec::Record> out;
    rec::Cursor cursor(file.decl());
    rec::Record record(file.decl());
    station.setStart(cursor, rec::Cursor::kRecordOrder);
    while (station.next(cursor, record))
        out.push_back(record);
    return out;
}

// The form in which names are compared: two texts that clip and fold to the same key count as one
// name.
std::string key(std::string_view value) {
    return rt::fold(rt::clip(value));
}

// What the journals say may be found of one thing a station owns.
struct Expected {
    // must and may both false means the thing has to be gone. When may alone is set, there or gone
    // are both accepted.
    bool must = false;            // committed and not undone
    bool may = false;             // an operation on it was interrupted
    std::set<std::string> values; // the serials an item may show
    void present(std::string value = {}) {
        must = true;
        may = false;
        values = {std::move(value)};
    }
    // values stays as it is, since it is looked at only for a thing that may be there.
    void absent() { must = may = false; }
};

// One journal entry: argument is the rest of the B line after the kind, and reserved is the record
// number from an R line, empty if there was none.
struct Operation {
    std::string kind, argument, reserved;
    std::optional<std::string> outcome; // none: the station was killed during it
};

// Reads lines of the form mark, number, rest. "B 4 change W0-2 v3" starts an operation with kind
// "change" and argument "W0-2 v3"; later R and E lines belong to the latest B, whatever their
// number, so a station must finish one operation before it starts the next. A journal that cannot
// be opened gives no operations.
std::vector<Operation> journal(int station) {
    std::vector<Operation> ops;
    std::ifstream in(journalName(station));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string mark, kind;
        int op = 0;
        words >> mark >> op;
        std::string rest;
        std::getline(words, rest);
        // Reading the number stops before the space that follows it, so that space is taken off
        // here.
        if (!rest.empty() && rest.front() == ' ')
            rest.erase(0, 1);
        if (mark == "B") {
            Operation o;
            const auto space = rest.find(' ');
            o.kind = rest.substr(0, space);
            o.argument = space == std::string::npos ? std::string() : rest.substr(space + 1);
            ops.push_back(o);
        } else if (!ops.empty() && mark == "R") {
            ops.back().reserved = rest;
        } else if (!ops.empty() && mark == "E") {
            ops.back().outcome = rest;
        }
    }
    return ops;
}

} // namespace

Counts check(int stations) {
    Counts counts;
    const auto fault = [&](const std::string& what) { counts.faults.push_back(what); };
    rec::Station station{
        data::makeCatalogueDriver()}; // opening recovers what a killed station left half written
    for (File f : {KitCat, KitEqu, KitMod, KitVen})
        if (!station.open(f.decl()))
            fault(std::string(f.diskName()) + " cannot be opened: " + station.lastError().text);
    const auto items = readAll(station, KitEqu);
    const auto categories = readAll(station, KitCat);
    const auto makes = readAll(station, KitMod);
    const auto vendors = readAll(station, KitVen);
    for (File f : {KitCat, KitEqu, KitMod, KitVen})
        station.close(f.decl());
    const bool onServer = rec::serverAddressIn(".").has_value(); // which checks its own pages
    for (File f : {KitCat, KitEqu, KitMod, KitVen}) {
        if (onServer)
            break;
        if (const std::string result = integrity(std::string(f.diskName())); result != "ok")
            fault(std::string(f.diskName()) + " integrity check: " + result);
    }
    counts.items = int(items.size());
    counts.categories = int(categories.size());
    counts.makes = int(makes.size());
    counts.vendors = int(vendors.size());

    // No number twice; vendor numbers as the vendor form writes them.
    std::set<std::int32_t> recordNumbers;
    // insert(...).second is false when the value was already in the set, which is how all four
    // duplicate tests work.
    for (const rec::Record& item : items)
        if (!recordNumbers.insert(KIT_RECORDNO.get(item)).second)
            fault("record number " + std::to_string(KIT_RECORDNO.get(item)) + " twice");
    std::set<std::string> categoryKeys, makeKeys, vendorKeys;
    std::map<std::string, std::string> vendorOfName;
    for (const rec::Record& c : categories)
        if (!categoryKeys.insert(key(CAT_CATALOG.get(c))).second)
            fault("category " + CAT_CATALOG.get(c) + " twice");
    for (const rec::Record& m : makes)
        if (!makeKeys.insert(key(MOD_MAKE.get(m))).second)
            fault("make " + MOD_MAKE.get(m) + " twice");
    for (const rec::Record& v : vendors) {
        const std::string id = VEN_VENDORID.get(v);
        if (!vendorKeys.insert(key(id)).second)
            fault("vendor number " + id + " twice");
        // Converts the number to a value and back; a text that does not come back exactly the same
        // was not written in the form's layout.
        const auto number = vendorIdNumber(id);
        if (!number || vendorIdText(*number) != id)
            fault("vendor number \"" + id + "\" is not right-aligned");
        vendorOfName[VEN_NAME.get(v)] = id;
    }

    // Every item refers to a category, make and vendor on file; a blank one is a reservation.
    std::vector<std::int32_t> blanks;
    // Points into items, which is const and stays alive to the end of this function.
    std::map<std::string, const rec::Record*> itemOfModel;
    for (const rec::Record& item : items) {
        if (KIT_CATALOG.get(item).empty() && KIT_MAKE.get(item).empty() &&
            KIT_MODEL.get(item).empty() && KIT_VENDORID.get(item).empty()) {
            // Kept for the end, when the journals have shown which reservations were left by
            // killed stations. The reference checks below would only report its empty fields.
            blanks.push_back(KIT_RECORDNO.get(item));
            continue;
        }
        itemOfModel[KIT_MODEL.get(item)] = &item;
        const std::string number = std::to_string(KIT_RECORDNO.get(item));
        if (!categoryKeys.contains(key(KIT_CATALOG.get(item))))
            fault("item " + number + ": category " + KIT_CATALOG.get(item) + " is not on file");
        if (!makeKeys.contains(key(KIT_MAKE.get(item))))
            fault("item " + number + ": make " + KIT_MAKE.get(item) + " is not on file");
        if (!vendorKeys.contains(key(KIT_VENDORID.get(item))))
            fault("item " + number + ": vendor " + KIT_VENDORID.get(item) + " is not on file");
    }

    // What the journals committed is there, and nothing they did not.
    std::map<std::string, Expected> expectedItems, spares, spareVendors;
    // Record numbers as the journals' R lines write them, from interrupted inserts only.
    std::set<std::string> reservedByKilled;
    // A station killed between its reservation's commit and the journal line naming it leaves a
    // blank whose number no journal holds: one such blank at most for each of those inserts.
    int unnamedReservations = 0;
    for (int s = 0; s < stations; ++s) {
        // Operation 0 is the name given when the catalogue was built, so a station that renamed
        // nothing must still have it.
        std::set<std::string> ownCategories{ownCategory(s, 0)}, ownMakes{ownMake(s, 0)};
        for (const Operation& op : journal(s)) {
            const bool ok = op.outcome && op.outcome->rfind("ok", 0) == 0;
            const bool done = op.outcome.has_value();
            // The first word of the outcome is enough for the tally, which gives keys such as
            // "insert ok" or "insert interrupted".
            const std::string outcome =
                !done ? "interrupted" : op.outcome->substr(0, op.outcome->find(' '));
            ++counts.outcomes[op.kind + " " + outcome];
            counts.interrupted += !done;
            // An outcome that mentions the lock text is a fault even though the operation ended in
            // an orderly way.
            if (done && op.outcome->find(LockedText) != std::string::npos) {
                ++counts.lockWaitsRunOut;
                fault("station " + std::to_string(s) + ": " + op.kind + " " + op.argument +
                      " ran out of its lock wait: " + *op.outcome);
            }
            // Splits the argument of a change: "W0-2 v3" is model "W0-2" and serial "v3". The
            // model is the key under which the insert was entered.
            const auto lastWord = op.argument.rfind(' ');
            if (op.kind == "insert") {
                Expected& e = expectedItems[op.argument];
                if (ok)
                    e.present("v0");
                else if (done)
                    e.absent();
                else {
                    // The insert may or may not have been committed. If the item is there, it must
                    // show the serial that an insert gives.
                    e.may = true;
                    e.values.insert("v0");
                    if (!op.reserved.empty())
                        reservedByKilled.insert(op.reserved);
                    else
                        ++unnamedReservations;
                }
            } else if (op.kind == "change") {
                // A committed change leaves one allowed serial. An interrupted one adds its serial
                // to those already allowed, so after "v0" both "v0" and "v3" pass. A change that
                // ended without ok alters nothing.
                Expected& e = expectedItems[op.argument.substr(0, lastWord)];
                const std::string serial = op.argument.substr(lastWord + 1);
                if (ok)
                    e.values = {serial};
                else if (!done)
                    e.values.insert(serial);
            } else if (op.kind == "delete-item") {
                // After an interrupted delete the item may be there or not, but values is kept, so
                // an item that survived must still show an allowed serial.
                Expected& e = expectedItems[op.argument];
                if (ok)
                    e.absent();
                else if (!done)
                    e.must = false, e.may = true;
            } else if (op.kind == "rename-category" || op.kind == "rename-make") {
                // The same rule as for serials: a committed rename leaves only the new name, an
                // interrupted one allows the old and the new.
                std::set<std::string>& names =
                    op.kind == "rename-category" ? ownCategories : ownMakes;
                if (ok)
                    names = {op.argument};
                else if (!done)
                    names.insert(op.argument);
            } else if (op.kind == "spare-category" || op.kind == "spare-vendor") {
                // Spares are followed by name alone, so present() is called without a value.
                Expected& e = (op.kind == "spare-category" ? spares : spareVendors)[op.argument];
                if (ok)
                    e.present();
                else if (done)
                    e.absent();
                else
                    e.may = true;
            } else if (op.kind == "delete-spare" || op.kind == "delete-spare-vendor") {
                Expected& e = (op.kind == "delete-spare" ? spares : spareVendors)[op.argument];
                if (ok)
                    e.absent();
                else if (!done)
                    e.must = false, e.may = true;
            }
        }
        // Exactly one record must bear the station's prefix, and its name must be an allowed one.
        // Two records would mean that a rename added a name and kept the old one.
        const auto own = [&](const std::vector<rec::Record>& records, TextField field,
                             const std::set<std::string>& allowed, const std::string& prefix) {
            std::vector<std::string> found;
            for (const rec::Record& r : records)
                if (field.get(r).rfind(prefix, 0) == 0)
                    found.push_back(field.get(r));
            if (found.size() != 1 || !allowed.contains(found.front()))
                fault("station " + std::to_string(s) + ": " + prefix + "... is " +
                      (found.empty() ? std::string("gone") : found.front()) +
                      ", which no committed rename left");
        };
        own(categories, CAT_CATALOG, ownCategories, "C" + std::to_string(s) + " r");
        own(makes, MOD_MAKE, ownMakes, "M" + std::to_string(s) + " r");
    }
    // The tests go from lost, to there against the journal, to there with a wrong serial. An item
    // that is absent while must is false passes all three.
    for (const auto& [model, e] : expectedItems) {
        const auto found = itemOfModel.find(model);
        const bool present = found != itemOfModel.end();
        if (e.must && !present)
            fault("item " + model + " was saved and is lost");
        else if (present && !e.must && !e.may)
            fault("item " + model + " is there, though it was cancelled or deleted");
        else if (present && !e.values.contains(KIT_SERIAL.get(*found->second)))
            fault("item " + model + " shows " + KIT_SERIAL.get(*found->second) +
                  ": a committed change is lost");
    }
    // The other direction: an item of a station that no journal entry accounts for.
    for (const auto& [model, item] : itemOfModel)
        if (model.rfind("W", 0) == 0 && !expectedItems.contains(model))
            fault("item " + model + " is in no journal");
    // The two kinds of spare differ only in how a name is looked up, so that is passed in.
    const auto checkSpares = [&](const std::map<std::string, Expected>& expected,
                                 const std::function<bool(const std::string&)>& onFile) {
        for (const auto& [name, e] : expected) {
            const bool present = onFile(name);
            if (e.must && !present)
                fault(name + " was added and is lost");
            else if (present && !e.must && !e.may)
                fault(name + " is there, though it was deleted");
        }
    };
    checkSpares(spares, [&](const std::string& name) { return categoryKeys.contains(key(name)); });
    // Vendors are found by name, since the journal names a spare vendor that way and not by its
    // number.
    checkSpares(spareVendors, [&](const std::string& name) { return vendorOfName.contains(name); });
    // A blank whose number a killed insert had noted is accounted for. Any other uses up one of
    // the unnamed reservations: with one of those and two such blanks, the first is counted and
    // the second is a fault.
    for (const std::int32_t blank : blanks) {
        if (reservedByKilled.contains(std::to_string(blank)))
            ++counts.reservationsLeft;
        else if (unnamedReservations > 0)
            --unnamedReservations, ++counts.reservationsLeft;
        else
            fault("blank item " + std::to_string(blank) + " was reserved by no killed station");
    }
    return counts;
}

} // namespace stress

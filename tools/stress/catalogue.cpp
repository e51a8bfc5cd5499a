/*
 * Builds the starting data for a stress run: shared categories, makes and vendors, one category
 * and one make for each station, and items that use them. The naming functions give each station
 * its own names, and the check later rebuilds the same names to tell whose record it sees. Files
 * are created and opened first; then all records are added in one transaction, and the first
 * failure prints the station's last error and returns false.
 */
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "core/dictionary/storage.h"
#include "core/recfile/station.h"
#include "tools/stress/stress.h"

#include <functional>
#include <iostream>

namespace stress {

using namespace data;

// ownCategory(1, 3) gives "C1 r3"; operation 0 is the name written at the start. The space ends
// the station number, so the prefix "C1 r" does not match "C12 r0".
std::string ownCategory(int station, int op) {
    return "C" + std::to_string(station) + " r" + std::to_string(op);
}
std::string ownMake(int station, int op) {
    return "M" + std::to_string(station) + " r" + std::to_string(op);
}
// The check expects each model that begins with W to be named in a journal, so the starting items
// use "Initial" instead.
std::string ownModel(int station, int op) {
    return "W" + std::to_string(station) + "-" + std::to_string(op);
}
std::string spareCategory(int station, int op) {
    return "S" + std::to_string(station) + "-" + std::to_string(op);
}

bool writeCatalogue(int stations) {
    rec::Station station{data::makeCatalogueDriver()};
    const auto failed = [&](const char* what) {
        std::cerr << "brindle-stress: " << what << ": " << station.lastError().text << " "
                  << station.lastError().driverText << "\n";
        return false;
    };
    // Every file, the pictures' too: stations that found one missing would all make it at once.
    for (File f : data::AllFiles)
        if (!station.create(f.decl()) || !station.open(f.decl()))
            return failed("create");
    if (!station.begin({&KitCat.decl(), &KitEqu.decl(), &KitMod.decl(), &KitVen.decl()}, 5))
        return failed("begin");
    // A new record for each call, so no field carries over from the one before.
    const auto add = [&](File f, const std::function<void(rec::Record&)>& fill) {
        rec::Record record(f.decl());
        fill(record);
        rec::Cursor cursor(f.decl());
        return station.append(cursor, record);
    };
    std::vector<std::string> categories, makes;
    for (int n = 1; n <= 4; ++n)
        categories.push_back("Shared " + std::to_string(n));
    for (int n = 1; n <= 3; ++n)
        makes.push_back("Maker " + std::to_string(n));
    for (int s = 0; s < stations; ++s) {
        categories.push_back(ownCategory(s, 0));
        makes.push_back(ownMake(s, 0));
    }
    // Once an add fails, ok skips the rest, so lastError() still describes that add when it is
    // printed.
    bool ok = true;
    for (const std::string& name : categories)
        ok = ok && add(KitCat, [&](rec::Record& r) { (void)CAT_CATALOG.set(r, name); });
    for (const std::string& name : makes)
        ok = ok && add(KitMod, [&](rec::Record& r) { (void)MOD_MAKE.set(r, name); });
    // The numbers go through vendorIdText because the check converts each vendor number back and
    // forth and wants the same text.
    for (int n = 1; n <= 6; ++n)
        ok = ok && add(KitVen, [&](rec::Record& r) {
                 (void)VEN_VENDORID.set(r, *vendorIdText(n));
                 (void)VEN_NAME.set(r, "Vendor " + std::to_string(n));
             });
    // Every shared parent and every station's own category and make is in use from the start.
    const int items = 4 * int(std::max(categories.size(), makes.size()));
    // With 2 stations there are 6 categories and 5 makes, so 24 items. Item 7 takes categories[1],
    // "Shared 2", makes[2], "Maker 3", and vendor 2.
    for (int n = 1; n <= items; ++n)
        ok = ok && add(KitEqu, [&](rec::Record& r) {
                 (void)KIT_RECORDNO.set(r, n);
                 (void)KIT_CATALOG.set(r, categories[std::size_t(n) % categories.size()]);
                 (void)KIT_MAKE.set(r, makes[std::size_t(n) % makes.size()]);
                 (void)KIT_VENDORID.set(r, *vendorIdText(1 + n % 6));
                 (void)KIT_MODEL.set(r, "Initial " + std::to_string(n));
                 (void)KIT_NUMBEROFITEMS.set(r, "1");
             });
    if (!ok)
        return failed("add");
    return station.commit() || failed("commit");
}

} // namespace stress

/*
 * Fills a folder with a generated catalogue in a single transaction and clears up if that fails.
 * writeCatalogue checks the request and the folder; fillFolder then enters the folder, creates the
 * files and runs the write functions. These take plain structs from Generator and copy them into a
 * file's current record: clear, set the fields, append. One Writer goes through them all, turning
 * a failed step into false with its reason in the caller's string, so the first failure ends the
 * run. The working directory belongs to the whole process, so two runs must not overlap.
 */
#include "tools/samplegen/writer.h"

#include "core/dictionary/dictionary.h"
#include "tools/samplegen/pictures.h"
#include "tools/samplegen/sample.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <system_error>
#include <utility>

namespace sample {
namespace {

using namespace data;

constexpr std::int64_t ProgressEvery = 100000;

// Each step returns false with the reason in `error`; the steps chain with &&.
class Writer {
public:
    explicit Writer(std::string& error) : error_(error) {}

    // The right side of || runs only on failure, so a good result leaves the error string alone.
    bool put(const rec::SetResult& result) { return result || fail(result.message); }
    bool append(File file) {
        return file.append() || fail(std::string(file.label()) + ": " + describe(lastError()));
    }
    // The caller's operation has already run when its result arrives here, so lastError() still
    // describes that operation. Nothing that could set another error may come between the two.
    bool check(bool ok, std::string_view what) {
        return ok || fail(std::string(what) + ": " + describe(lastError()));
    }

    // Each pair joins a dictionary field to the struct member that fills it: {VEN_CITY,
    // &Vendor::city} sets VEN_CITY from row.city. N is deduced from the table, so a new text field
    // needs only a new pair. Stops at the first field that refuses its value.
    template <class Row, std::size_t N>
    bool putTexts(const std::pair<TextField, std::string Row::*> (&fields)[N], const Row& row) {
        for (const auto& [field, member] : fields)
            if (!put(field.set(row.*member)))
                return false;
        return true;
    }

private:
    // Storage errors carry the driver's own text and code; the other kinds carry a text and a
    // number.
    static std::string describe(const rec::Error& e) {
        return e.kind == rec::ErrorKind::Storage ? e.driverText + " (" + e.driverCode + ")"
                                                 : e.text + " (" + std::to_string(e.number) + ")";
    }
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }
    // Owned by the caller of writeCatalogue, so the reason outlives this Writer.
    std::string& error_;
};

const std::pair<TextField, std::string Vendor::*> VendorTexts[] = {
    {VEN_VENDORID, &Vendor::vendorId},   {VEN_NAME, &Vendor::name},
    {VEN_CONTACT, &Vendor::contact},     {VEN_ADDRESS1, &Vendor::address1},
    {VEN_ADDRESS2, &Vendor::address2},   {VEN_CITY, &Vendor::city},
    {VEN_STATE, &Vendor::state},         {VEN_ZIPCODE, &Vendor::zipCode},
    {VEN_TELEPHONE, &Vendor::telephone}, {VEN_FAX, &Vendor::fax},
    {VEN_EMAIL, &Vendor::email},         {VEN_ACCOUNTNO, &Vendor::accountNo},
    {VEN_COUNTRY, &Vendor::country},
};

// Only the plain text members. The record number, date, amounts and notes are set one by one in
// writeItem.
const std::pair<TextField, std::string Item::*> ItemTexts[] = {
    {KIT_MAKE, &Item::make},         {KIT_PAYMENTMETHOD, &Item::paymentMethod},
    {KIT_CATALOG, &Item::catalog},   {KIT_MODEL, &Item::model},
    {KIT_SERIAL, &Item::serial},     {KIT_DESCRIPTION, &Item::description},
    {KIT_VENDORID, &Item::vendorId}, {KIT_NUMBEROFITEMS, &Item::numberOfItems},
};

const std::pair<TextField, std::string Personal::*> PersonalTexts[] = {
    {PER_YOURNAME, &Personal::yourName},
    {PER_YOURCOMPANY, &Personal::yourCompany},
    {PER_YOURADDRESS1, &Personal::yourAddress1},
    {PER_YOURADDRESS2, &Personal::yourAddress2},
    {PER_CITY, &Personal::city},
    {PER_STATE, &Personal::state},
    {PER_ZIPCODE, &Personal::zipCode},
    {PER_COUNTRY, &Personal::country},
    {PER_PAGEWIDTH, &Personal::pageWidth},
};

// Serves both lookup files, since a record there needs just one field. The field must belong to
// the file, because set fills the record that append then writes.
bool writeLookup(Writer& w, File file, const TextField& field, std::string_view value) {
    file.clear();
    return w.put(field.set(value)) && w.append(file);
}

bool writeVendor(Writer& w, const Vendor& v) {
    KitVen.clear();
    return w.putTexts(VendorTexts, v) && w.append(KitVen);
}

// Clearing first keeps a value of the previous item from staying in a field. The append comes last
// in the && chain, so an item with a refused field is not written.
bool writeItem(Writer& w, const Item& item) {
    KitEqu.clear();
    return w.put(KIT_RECORDNO.set(item.recordNo)) && w.putTexts(ItemTexts, item) &&
           w.put(KIT_DATEOFPURCHASE.set(item.dateOfPurchase)) &&
           w.put(KIT_COSTPER.set(item.costPer)) && w.put(KIT_TOTAL.set(item.total)) &&
           w.put(KIT_NOTES.set(item.notes)) && w.append(KitEqu);
}

bool writePersonal(Writer& w, const Personal& p) {
    KitPer.clear();
    return w.putTexts(PersonalTexts, p) && w.put(PER_PAGELENGTH.set(p.pageLength)) &&
           w.append(KitPer);
}

bool writeAll(Writer& w, const Options& options, std::ostream& log) {
    Generator generator(options.seed, options.items);
    for (std::string_view category : categories())
        if (!writeLookup(w, KitCat, CAT_CATALOG, category))
            return false;
    for (std::string_view make : makes())
        if (!writeLookup(w, KitMod, MOD_MAKE, make))
            return false;
    for (const Vendor& v : generator.vendors())
        if (!writeVendor(w, v))
            return false;
    // The personal record is made before the items. Both calls can draw on the generator's one
    // random state, so swapping them could change what a seed gives.
    if (!writePersonal(w, generator.personal()))
        return false;
    for (std::int64_t i = 1; i <= options.items; ++i) {
        if (!writeItem(w, generator.nextItem()))
            return false;
        // With 250000 items this logs at 100000 and 200000; the final total comes from
        // writeCatalogue.
        if (i % ProgressEvery == 0)
            log << i << " items\n";
    }
    return true;
}

bool writePictures(Writer& w, const Options& options) {
    // The smaller count wins: 50 pictured items asked for in a catalogue of 10 gives pictures to
    // items 1 to 10. Zero gives none. Item numbers equal record numbers here because nextItem
    // counts from 1 too.
    for (std::int64_t item = 1; item <= std::min(options.pictures, options.items); ++item)
        for (const SamplePicture& p : samplePictures(item, options.seed)) {
            KitPic.clear();
            if (!w.put(PIC_RECORDNO.set(static_cast<std::int32_t>(item))) ||
                !w.put(PIC_KIND.set("image/png")) || !w.put(PIC_NAME.set(p.name)) ||
                !w.put(PIC_CAPTION.set(p.caption)) || !w.append(KitPic))
                return false;
            // The picture's own record number, not the item's, which PIC_RECORDNO holds. It is
            // read after the append because the two images are written to the record just added.
            const std::int64_t number = KitPic.here().recordNumber();
            if (!w.check(PIC_ORIGINAL.write(number, p.original), "picture") ||
                !w.check(PIC_THUMBNAIL.write(number, p.thumbnail), "thumbnail"))
                return false;
        }
    return true;
}

bool createFiles(Writer& w) {
    for (File f : AllFiles)
        if (!w.check(f.create() && f.open(), f.diskName()))
            return false;
    return true;
}

bool holdsDataFiles(const std::filesystem::path& folder, std::string& which) {
    for (File f : AllFiles)
        if (std::filesystem::exists(folder / f.diskName())) {
            which = std::string(f.diskName());
            return true;
        }
    return false;
}

// Runs in `folder` as the working directory (the files are found there), then goes back.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder, std::error_code& ec)
        : previous_(std::filesystem::current_path()) {
        // previous_ was taken in the initialiser list, before this change of directory. A failure
        // is left in ec for the caller to test, and the destructor still goes back.
        std::filesystem::current_path(folder, ec);
        resetStation();
    }
    ~InFolder() {
        resetStation();
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

// The folder held none of the files before, so whatever a failed run left of them goes.
void removeDataFiles(const std::filesystem::path& folder) {
    for (File f : AllFiles) {
        // Ignored, so a file that was never created does not matter and the first reason for the
        // failure is the one reported.
        std::error_code ignored;
        std::filesystem::remove(folder / f.diskName(), ignored);
    }
}

bool fillFolder(const Options& options, std::ostream& log, std::string& error) {
    std::error_code ec;
    // Undone on each return below, so a relative options.folder means the same place again once
    // this function has ended.
    InFolder here(options.folder, ec);
    if (ec) {
        error = "cannot work in " + options.folder.string() + ": " + ec.message();
        return false;
    }
    Writer w(error);
    if (!createFiles(w))
        return false;
    if (!w.check(beginTransaction({KitCat, KitEqu, KitMod, KitPer, KitVen, KitPic}, 5), "begin"))
        return false;
    if (!writeAll(w, options, log) || !writePictures(w, options)) {
        // The reason is already in error as a copy, so the rollback cannot replace it.
        rollbackTransaction();
        return false;
    }
    if (!w.check(commitTransaction(), "commit"))
        return false;
    for (File f : AllFiles)
        f.close();
    return true;
}

} // namespace

bool writeCatalogue(const Options& options, std::ostream& log, std::string& error) {
    if (options.items < 0) {
        error = "the number of items must not be negative";
        return false;
    }
    // Checked before anything is created. It also keeps the cast of the item number in
    // writePictures within range.
    if (options.items > std::numeric_limits<std::int32_t>::max()) {
        error = "at most " + std::to_string(std::numeric_limits<std::int32_t>::max()) +
                " items: record numbers are 32-bit";
        return false;
    }
    std::error_code ec;
    // An existing folder is no error, though the call then returns false; so ec is tested and not
    // the result.
    std::filesystem::create_directories(options.folder, ec);
    if (ec) {
        error = "cannot create " + options.folder.string() + ": " + ec.message();
        return false;
    }
    // Must come before fillFolder: after a failure the data files are removed by name, which would
    // otherwise take files that were there before.
    if (std::string which; holdsDataFiles(options.folder, which)) {
        error = options.folder.string() + " already holds " + which + "; choose an empty folder";
        return false;
    }
    if (!fillFolder(options, log, error)) {
        removeDataFiles(options.folder);
        return false;
    }
    log << options.items << " items written to " << options.folder.string() << "\n";
    return true;
}

} // namespace sample

/*
 * Writes sample catalogues into a temporary work folder and reads them back through the data
 * dictionary, checking relations, totals, repeatability and pictures. A test first calls write()
 * for a folder and then openIn(), which makes it the working directory and opens the files there.
 * The file objects are shared by the whole program, so only one catalogue is open at a time, and
 * readAll() copies the records out so that they outlast the change to the next folder.
 */
#include "core/dictionary/dictionary.h"
#include "core/dictionary/field_values.h"
#include "core/values/text.h"
#include "tests/support/work_folder.h"
#include "tools/samplegen/sample.h"
#include "tools/samplegen/writer.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace sample {
namespace {

using namespace data;

// Every record of a file in record-number order.
std::vector<rec::Record> readAll(File file) {
    std::vector<rec::Record> out;
    // EXPECT and not ASSERT, since the function returns the records and an ASSERT cannot leave it.
    EXPECT_TRUE(file.here().setStart(rec::Cursor::kRecordOrder));
    while (file.next())
        out.push_back(file.buffer());
    // The loop ends on any failure of next(), so this tells the true end of the file from a read
    // error that would cut the list short.
    EXPECT_EQ(lastError().kind, rec::ErrorKind::EndOfFile);
    return out;
}

// The values are folded, so they match without regard to how they are written, and lookups must
// fold their side too. Duplicates fall together in the set: a size equal to the expected count
// also shows that the values are distinct.
std::set<std::string> values(File file, const TextField& field) {
    std::set<std::string> out;
    for (const rec::Record& r : readAll(file))
        out.insert(rt::fold(field.get(r)));
    return out;
}

class SampleCatalogue : public support::InWorkFolder {
protected:
    // The progress log is thrown away; the reason for a failure is kept in the member error, which
    // the tests print.
    bool write(const std::filesystem::path& folder, std::int64_t items, std::uint64_t seed) {
        std::ostringstream log;
        return writeCatalogue({items, seed, folder}, log, error);
    }
    // Opens the catalogue in `folder` as the working directory.
    void openIn(const std::filesystem::path& folder) {
        // The station is reset before the folder changes, so that nothing from a catalogue opened
        // earlier is carried into this one.
        resetStation();
        std::filesystem::current_path(folder);
        for (File f : AllFiles)
            ASSERT_TRUE(f.open()) << f.diskName() << ": " << lastError().text;
    }
    std::string error;
};

TEST_F(SampleCatalogue, ItemsAreReadableThroughTheDictionaryWithValidRelations) {
    constexpr int Items = 3000;
    ASSERT_TRUE(write(dir() / "cat", Items, 42)) << error;
    openIn(dir() / "cat");

    const std::set<std::string> cats = values(KitCat, CAT_CATALOG);
    const std::set<std::string> makeNames = values(KitMod, MOD_MAKE);
    const std::set<std::string> vendorIds = values(KitVen, VEN_VENDORID);
    EXPECT_EQ(cats.size(), categories().size());
    EXPECT_EQ(makeNames.size(), makes().size());
    EXPECT_EQ(static_cast<int>(vendorIds.size()), vendorCount(Items));

    const std::vector<rec::Record> items = readAll(KitEqu);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(Items));
    std::set<std::string> paymentMethods{"Cash", "Check", "AmEx", "MC",
                                         "Visa", "P.O.",  "M.O.", "Other"};
    int withNotes = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const rec::Record& r = items[i];
        SCOPED_TRACE(i);
        // Record numbers start at one: the item at index 0 has number 1, with no gaps after it.
        EXPECT_EQ(KIT_RECORDNO.get(r), static_cast<std::int32_t>(i + 1));
        EXPECT_TRUE(cats.contains(rt::fold(KIT_CATALOG.get(r))));
        EXPECT_TRUE(makeNames.contains(rt::fold(KIT_MAKE.get(r)))) << KIT_MAKE.get(r);
        EXPECT_TRUE(vendorIds.contains(rt::fold(KIT_VENDORID.get(r))));
        EXPECT_TRUE(paymentMethods.contains(KIT_PAYMENTMETHOD.get(r)));
        EXPECT_FALSE(KIT_MODEL.get(r).empty());
        EXPECT_FALSE(KIT_SERIAL.get(r).empty());
        EXPECT_GT(KIT_DATEOFPURCHASE.get(r), 0);
        const auto cost = KIT_COSTPER.getChecked(r);
        const auto total = KIT_TOTAL.getChecked(r);
        // Both amounts may come back empty, and the lines below dereference them.
        ASSERT_TRUE(cost && total);
        EXPECT_GT(*cost, rt::Decimal::fromInt(0));
        // The number of items is read from the field's content by numberOfItems, which may find no
        // number in it.
        const auto count = numberOfItems(KIT_NUMBEROFITEMS.get(r));
        ASSERT_TRUE(count.has_value()) << KIT_NUMBEROFITEMS.get(r);
        EXPECT_GE(*count, 1);
        // The exact product, to the cent, as the equipment form computes it.
        EXPECT_EQ(total->toString(2), (*cost * rt::Decimal::fromInt(*count)).toString(2));
        // The total is checked twice: above as the plain product to two places, such as 12.50
        // times 3 giving 37.50, and here against the function that computes it.
        EXPECT_EQ(*total, equipmentTotal(*cost, *count));
        withNotes += !KIT_NOTES.get(r).empty();
    }
    // Some items have notes and some have none, so the catalogue shows both cases.
    EXPECT_GT(withNotes, 0);
    EXPECT_LT(withNotes, Items);

    const std::vector<rec::Record> personal = readAll(KitPer);
    ASSERT_EQ(personal.size(), 1u);
    EXPECT_FALSE(PER_YOURNAME.get(personal[0]).empty());
    // Vendor numbers as the vendor form writes them: right-aligned, so that the vendor key
    // lists them in numeric order and its last one is the highest.
    std::int64_t previous = 0;
    // Reading by the vendor key shows the order the key gives. Text that was not right-aligned
    // would put 10 before 2, and the check for previous + 1 would fail.
    ASSERT_TRUE(KitVen.setStart(VEN_VENDORIDKEY));
    while (KitVen.next()) {
        const auto number = vendorIdNumber(VEN_VENDORID.get());
        ASSERT_TRUE(number.has_value()) << VEN_VENDORID.get();
        // Turning the number back into text must give the very same field, spaces included.
        EXPECT_EQ(VEN_VENDORID.get(), *vendorIdText(*number));
        EXPECT_EQ(*number, previous + 1);
        previous = *number;
    }
    // The numbers rose one by one from 1, so the last one equals the number of vendors.
    EXPECT_EQ(previous, vendorCount(Items));
    for (const rec::Record& v : readAll(KitVen)) {
        EXPECT_FALSE(VEN_NAME.get(v).empty());
        EXPECT_FALSE(VEN_ADDRESS1.get(v).empty());
        EXPECT_FALSE(VEN_CITY.get(v).empty());
    }
}

TEST_F(SampleCatalogue, TheSameSeedGivesTheSameCatalogue) {
    ASSERT_TRUE(write(dir() / "a", 500, 7)) << error;
    ASSERT_TRUE(write(dir() / "b", 500, 7)) << error;
    ASSERT_TRUE(write(dir() / "c", 500, 8)) << error;
    std::vector<std::vector<rec::Record>> catalogues;
    for (const char* folder : {"a", "b", "c"}) {
        openIn(dir() / folder);
        // Items, vendors and the personal record go into one list per folder, so the comparison
        // below covers them all at once.
        catalogues.push_back(readAll(KitEqu));
        for (File f : {KitVen, KitPer})
            for (const rec::Record& r : readAll(f))
                catalogues.back().push_back(r);
    }
    EXPECT_EQ(catalogues[0], catalogues[1]);
    // Only the seed differs between these two, so it must have an effect on the records.
    EXPECT_NE(catalogues[0], catalogues[2]);
}

TEST_F(SampleCatalogue, AFolderWithDataIsLeftAlone) {
    ASSERT_TRUE(write(dir() / "cat", 10, 1)) << error;
    const auto size = std::filesystem::file_size(dir() / "cat" / "KITEQU");
    // Another count and seed are asked for, so a catalogue written over the old one would show in
    // the size of the item file.
    EXPECT_FALSE(write(dir() / "cat", 20, 2));
    EXPECT_NE(error.find("already holds"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(dir() / "cat" / "KITEQU"), size);
    // A negative number of items is refused even for a folder that does not exist yet.
    EXPECT_FALSE(write(dir() / "neg", -1, 1));
}

TEST_F(SampleCatalogue, PicturesAskedForGoToTheFirstItemsAndReadAsPictures) {
    std::ostringstream log;
    Options options{20, 3, dir() / "pics"};
    // This counts items, not pictures: items 1 to 4 receive 2, 3, 1 and 2 pictures, eight in all,
    // and the other sixteen items none.
    options.pictures = 4;
    ASSERT_TRUE(writeCatalogue(options, log, error)) << error;
    openIn(dir() / "pics");
    std::map<std::int32_t, int> perItem;
    for (const rec::Record& r : readAll(KitPic))
        ++perItem[PIC_RECORDNO.get(r)];
    EXPECT_EQ(perItem, (std::map<std::int32_t, int>{{1, 2}, {2, 3}, {3, 1}, {4, 2}}));
    ASSERT_TRUE(KitPic.here().setStart(rec::Cursor::kRecordOrder));
    // The first picture record has to be current before its number can be used to read the two
    // pictures that belong to it.
    ASSERT_TRUE(KitPic.next());
    std::string original, thumbnail;
    ASSERT_TRUE(PIC_ORIGINAL.read(KitPic.here().recordNumber(), original));
    ASSERT_TRUE(PIC_THUMBNAIL.read(KitPic.here().recordNumber(), thumbnail));
    // A PNG file has one byte before these three letters, so the comparison starts at the second.
    EXPECT_EQ(original.substr(1, 3), "PNG");
    EXPECT_EQ(thumbnail.substr(0, 2), "\xFF\xD8") << "a JPEG";
    EXPECT_LT(thumbnail.size(), original.size());
    EXPECT_EQ(PIC_KIND.get(), "image/png");
}

} // namespace
} // namespace sample

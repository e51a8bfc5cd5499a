/*
 * Puts starting records into the catalogue and reads pictures back. Categories, makes and vendors
 * go through the program's own file buffers: clear, set the fields, then appendRecord(). Pictures
 * go through a Station made for the call, so the program's buffers and position in that file stay
 * as they are. Failures are reported with EXPECT, so a helper carries on and still returns a
 * value.
 */
#include "tests/support/records.h"

#include "core/dictionary/storage.h"
#include "core/recfile/station.h"

#include <gtest/gtest.h>

namespace support {

using namespace data;

std::int64_t appendRecord(File file) {
    EXPECT_TRUE(file.append()) << lastError().text << " " << lastError().driverText;
    return file.here().recordNumber();
}

std::int64_t addCategory(const std::string& name) {
    // The buffer is shared with the program, so clearing it keeps values of an earlier record out
    // of the new one.
    KitCat.clear();
    EXPECT_TRUE(CAT_CATALOG.set(name));
    return appendRecord(KitCat);
}

std::int64_t addMake(const std::string& name) {
    KitMod.clear();
    EXPECT_TRUE(MOD_MAKE.set(name));
    return appendRecord(KitMod);
}

std::int64_t addVendor(const std::string& id, const std::string& name, const std::string& contact) {
    KitVen.clear();
    EXPECT_TRUE(VEN_VENDORID.set(id));
    EXPECT_TRUE(VEN_NAME.set(name));
    EXPECT_TRUE(VEN_CONTACT.set(contact));
    return appendRecord(KitVen);
}

std::int64_t addPicture(std::int32_t item, const std::string& original, const std::string& name,
                        const std::string& kind, const std::string& thumbnail) {
    rec::Station other{data::makeCatalogueDriver()};
    const rec::FileDecl& decl = KitPic.decl();
    // The first picture of a catalogue makes its file, as the program's first open of it does.
    EXPECT_TRUE(other.open(decl) || (other.create(decl) && other.open(decl)))
        << other.lastError().text;
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    // This is the number of the item the picture belongs to; the picture's own record number comes
    // from the cursor after the append.
    EXPECT_TRUE(PIC_RECORDNO.set(record, item));
    EXPECT_TRUE(PIC_NAME.set(record, name));
    EXPECT_TRUE(PIC_KIND.set(record, kind));
    EXPECT_TRUE(PIC_CAPTION.set(record, name));
    EXPECT_TRUE(other.append(cursor, record)) << other.lastError().text;
    // The blobs are addressed by record number, so they can be written only once the append has
    // given the record one.
    EXPECT_TRUE(other.writeBlob(decl, cursor.recordNumber(), PIC_ORIGINAL.index(), original));
    EXPECT_TRUE(other.writeBlob(decl, cursor.recordNumber(), PIC_THUMBNAIL.index(), thumbnail));
    return cursor.recordNumber();
}

std::vector<StoredPicture> storedPictures(std::int32_t item) {
    rec::Station other{data::makeCatalogueDriver()};
    const rec::FileDecl& decl = KitPic.decl();
    std::vector<StoredPicture> out;
    if (!other.open(decl)) {
        // A file that does not exist yet is a normal state and means no pictures; failing to open
        // for another reason fails the test.
        EXPECT_EQ(other.lastError().kind, rec::ErrorKind::NotFound) << other.lastError().text;
        return out; // no file yet: no pictures
    }
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    EXPECT_TRUE(other.setStart(cursor, rec::Cursor::kRecordOrder));
    while (other.next(cursor, record)) {
        // The whole file is read in record order and other items' pictures are passed over, which
        // keeps the result in that order.
        if (PIC_RECORDNO.get(record) != item)
            continue;
        StoredPicture p{cursor.recordNumber(),
                        PIC_KIND.get(record),
                        PIC_NAME.get(record),
                        PIC_CAPTION.get(record),
                        {},
                        {}};
        // The blobs are not part of the record read by next() and are fetched separately by
        // number.
        EXPECT_TRUE(other.readBlob(decl, p.recordNumber, PIC_ORIGINAL.index(), p.original));
        EXPECT_TRUE(other.readBlob(decl, p.recordNumber, PIC_THUMBNAIL.index(), p.thumbnail));
        out.push_back(std::move(p));
    }
    // next() returns false at the end and on an error alike; the error kind tells whether the list
    // is complete.
    EXPECT_EQ(other.lastError().kind, rec::ErrorKind::EndOfFile);
    return out;
}

} // namespace support

/*
 * Each add function clears a file's record buffer, sets its fields and passes the file to
 * appendRecord(), which returns the new record's number. The clear comes first so that values from
 * an earlier record are not carried into the new one.
 */
#include "tests/support/records.h"

#include <gtest/gtest.h>

namespace support {

using namespace data;

std::int64_t appendRecord(File file) {
    // A failed append is reported but does not stop the function, so a number is returned even
    // then.
    EXPECT_TRUE(file.append()) << lastError().text << " " << lastError().driverText;
    return file.here().recordNumber();
}

std::int64_t addCategory(const std::string& name) {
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

} // namespace support

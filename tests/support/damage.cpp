#include "tests/support/damage.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace support {
namespace {

// The first column of the first row of `query` on the file, read as another tool would; a bound
// text goes into ?1.
sqlite3_int64 firstValue(const std::string& diskName, const std::string& query,
                         const std::string& bound = {}) {
    sqlite3* db = nullptr;
    sqlite3_int64 value = -1;
    if (sqlite3_open_v2(diskName.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                value = sqlite3_column_int64(stmt, 0);
        }
        EXPECT_NE(value, -1) << query << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

} // namespace

long long middleLeaf(const std::string& diskName, const std::string& object) {
    const std::string leaves = "FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'";
    const sqlite3_int64 count = firstValue(diskName, "SELECT count(*) " + leaves, object);
    EXPECT_GE(count, 3) << object << " has too few leaves to have a middle one";
    return firstValue(diskName,
                      "SELECT pageno " + leaves + " ORDER BY pageno LIMIT 1 OFFSET " +
                          std::to_string(count / 2),
                      object);
}

void breakMiddleLeaf(const std::string& diskName, const std::string& object) {
    const long long page = middleLeaf(diskName, object);
    const sqlite3_int64 pageSize = firstValue(diskName, "PRAGMA page_size");
    ASSERT_GT(page, 1);
    std::fstream f(diskName, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f) << diskName;
    f.seekp((page - 1) * pageSize);
    f.write(std::string(100, '\xFF').data(), 100);
    // The header's change counter: 4 bytes, big-endian, at offset 24.
    std::array<unsigned char, 4> counter{};
    f.seekg(24);
    f.read(reinterpret_cast<char*>(counter.data()), counter.size());
    for (std::size_t i = counter.size(); i-- > 0;)
        if (++counter[i] != 0)
            break;
    f.seekp(24);
    f.write(reinterpret_cast<const char*>(counter.data()), counter.size());
    ASSERT_TRUE(f) << diskName;
}

} // namespace support

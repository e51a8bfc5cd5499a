/*
 * Finds a leaf page in the middle of a SQLite tree and reads or damages it byte by byte. SQLite
 * itself is only queried, over read-only connections, for the leaves of a tree and the page size.
 * Those numbers give the page's byte offset, and plain file streams do the rest. Both functions
 * that write to a file finish by raising the change counter in its header.
 */
#include "tests/support/damage.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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
    // A failed open can still hand back a connection, so the close stands outside the success
    // branch; closing nullptr does nothing.
    sqlite3_close(db);
    return value;
}

// A varint of the file format: 7 bits a byte, high bit set while more follow, the ninth byte whole.
long long varint(const std::string& page, std::size_t& at) {
    unsigned long long value = 0;
    for (int i = 0; i < 9 && at < page.size(); ++i) {
        const auto byte = static_cast<unsigned char>(page[at++]);
        // Eight bytes of 7 bits and this one of 8 make 64 bits. A shorter example: 0x81 0x01 gives
        // (1 << 7) | 1 = 129, with `at` left just past the second byte.
        if (i == 8)
            return static_cast<long long>((value << 8) | byte);
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            break;
    }
    return static_cast<long long>(value);
}

unsigned twoBytes(const std::string& page, std::size_t at) {
    return (unsigned(static_cast<unsigned char>(page[at])) << 8) |
           static_cast<unsigned char>(page[at + 1]);
}

// Counts one change in the file's header (4 bytes, big-endian, at offset 24), as a writer does.
void countChange(std::fstream& f) {
    std::array<unsigned char, 4> counter{};
    f.seekg(24);
    f.read(reinterpret_cast<char*>(counter.data()), counter.size());
    // Adds one with carry from the last byte: 00 00 00 FF wraps to 00 and goes on, giving 00 00 01
    // 00.
    for (std::size_t i = counter.size(); i-- > 0;)
        if (++counter[i] != 0)
            break;
    f.seekp(24);
    f.write(reinterpret_cast<const char*>(counter.data()), counter.size());
}

} // namespace

long long middleLeaf(const std::string& diskName, const std::string& object) {
    const std::string leaves = "FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'";
    const sqlite3_int64 count = firstValue(diskName, "SELECT count(*) " + leaves, object);
    EXPECT_GE(count, 3) << object << " has too few leaves to have a middle one";
    // The order is by page number, not by key. Of 3 leaves this takes offset 1, of 4 offset 2, so
    // neither end is picked.
    return firstValue(diskName,
                      "SELECT pageno " + leaves + " ORDER BY pageno LIMIT 1 OFFSET " +
                          std::to_string(count / 2),
                      object);
}

std::vector<long long> middleLeafRows(const std::string& diskName, const std::string& table) {
    const long long number = middleLeaf(diskName, table);
    const sqlite3_int64 pageSize = firstValue(diskName, "PRAGMA page_size");
    std::string page(static_cast<std::size_t>(pageSize), '\0');
    std::ifstream f(diskName, std::ios::binary);
    // Pages are numbered from 1: with 4096-byte pages, page 5 starts at byte 16384.
    f.seekg((number - 1) * pageSize);
    f.read(page.data(), pageSize);
    std::vector<long long> rows;
    if (!f || page[0] != 0x0D) { // a table's leaf
        ADD_FAILURE() << "page " << number << " of " << diskName << " is not a table leaf";
        return rows;
    }
    const unsigned cells = twoBytes(page, 3);
    for (unsigned i = 0; i < cells; ++i) {
        // The cell pointers follow the leaf's 8-byte header, two bytes each, and count from the
        // start of the page; cell 2's pointer is at byte 12.
        std::size_t at = twoBytes(page, 8 + 2 * i);
        varint(page, at); // the payload's size
        rows.push_back(varint(page, at));
    }
    return rows;
}

void breakMiddleLeaf(const std::string& diskName, const std::string& object) {
    const long long page = middleLeaf(diskName, object);
    const sqlite3_int64 pageSize = firstValue(diskName, "PRAGMA page_size");
    // Page 1 starts with the file's own header, and -1 means that no leaf was found.
    ASSERT_GT(page, 1);
    std::fstream f(diskName, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f) << diskName;
    f.seekp((page - 1) * pageSize);
    f.write(std::string(100, '\xFF').data(), 100);
    countChange(f);
    ASSERT_TRUE(f) << diskName;
}

std::vector<char> fileBytes(const std::string& diskName) {
    std::ifstream f(diskName, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void restoreFile(const std::string& diskName, const std::vector<char>& bytes) {
    std::fstream f(diskName, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f) << diskName;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Must follow the write, which puts the saved counter back over the one in the file.
    countChange(f);
    ASSERT_TRUE(f) << diskName;
}

} // namespace support

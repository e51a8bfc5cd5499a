/*
 * Checks the text helpers for clipping blanks, folding case and cutting UTF-8 without splitting a
 * character. Folding is compared with SQLite itself: a fixture opens an in-memory database, and
 * one shared list of keys is sorted and compared both by fold() and by the NOCASE collation. The
 * same keys then check compareFolded against fold(), which links all three. The UTF-8 tests use
 * fixed examples and a sweep over every byte limit of a mixed text.
 */
#include "core/values/text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace rt;

// Only the blank character is removed, and only at the end: a trailing tab and leading blanks
// stay.
TEST(Clip, RemovesTrailingBlanksOnly) {
    const std::pair<const char*, const char*> cases[] = {{"abc   ", "abc"},  {"   ", ""},
                                                         {"", ""},           {" a b ", " a b"},
                                                         {"abc\t", "abc\t"}, {"Café  ", "Café"}};
    for (const auto& [text, clipped] : cases)
        EXPECT_EQ(clip(text), clipped) << text;
    // Runs of blanks longer than a word, and words with a blank and a letter in them.
    const std::pair<std::string, std::string> longer[] = {
        {std::string(16, ' '), ""},
        {"a" + std::string(15, ' '), "a"},
        {"a" + std::string(16, ' '), "a"},
        {"x" + std::string(8, ' ') + "y" + std::string(7, ' '), "x        y"},
        {"12345678", "12345678"},
        {"1234567 " + std::string(8, ' '), "1234567"},
        {std::string(7, ' ') + "z" + std::string(9, ' '), "       z"},
    };
    for (const auto& [text, clipped] : longer)
        EXPECT_EQ(clip(text), clipped) << '"' << text << '"';
}

// The bytes of É lie above the ASCII range and must pass unchanged, because NOCASE folds only the
// 26 ASCII letters.
TEST(Fold, LowersAsciiLettersOnly) {
    EXPECT_EQ(fold("Nikon F3 HP"), "nikon f3 hp");
    EXPECT_EQ(fold("ÉCOLE Zeiss"), "École zeiss"); // É is no ASCII letter
    EXPECT_EQ(fold("[_]@`{"), "[_]@`{");           // neighbours of the letter ranges
}

// The keys of the record files collate with SQLite's NOCASE; ordering and equality by fold() must
// be the same, so that a range test folded on both sides matches what the index returns.
class NocaseAgreement : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so every test has its own empty database and the
    // table of one cannot collide with that of another.
    void SetUp() override {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        db_.reset(raw);
    }

    // To be called once per test, since the table must not exist yet. Keys equal under NOCASE,
    // such as "Apple" and "apple", are put in a fixed order by the second, binary sort term; the
    // test's own sort breaks ties the same way.
    std::vector<std::string> orderedByNocase(const std::vector<std::string>& values) {
        exec("CREATE TABLE t(v TEXT)");
        sqlite3_stmt* insert = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), "INSERT INTO t VALUES (?)", -1, &insert, nullptr),
                  SQLITE_OK);
        for (const auto& value : values) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the statement does
            // not depend on the string's lifetime.
            sqlite3_bind_text(insert, 1, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            // A statement that has finished must be reset before it can be bound and run for the
            // next value.
            sqlite3_reset(insert);
        }
        // Statements are finalized before the fixture ends, because sqlite3_close refuses to close
        // a database that still has open ones.
        sqlite3_finalize(insert);
        return column("SELECT v FROM t ORDER BY v COLLATE NOCASE, v COLLATE BINARY");
    }

    // The COLLATE after ?2 governs the whole comparison, so both operands are compared without
    // regard to ASCII case.
    bool equalUnderNocase(const std::string& a, const std::string& b) {
        sqlite3_stmt* query = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(db_.get(), "SELECT ?1 = ?2 COLLATE NOCASE", -1, &query, nullptr),
            SQLITE_OK);
        sqlite3_bind_text(query, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(query, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(query), SQLITE_ROW);
        const bool equal = sqlite3_column_int(query, 0) != 0;
        sqlite3_finalize(query);
        return equal;
    }

private:
    // A failed ASSERT returns from this function only; the test is marked as failed, but the
    // caller goes on.
    void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // Copies each text at once, as SQLite's pointer is valid only until the next step. The query
    // must not yield NULL, which cannot become a string.
    std::vector<std::string> column(const char* sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* query = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql, -1, &query, nullptr), SQLITE_OK);
        while (sqlite3_step(query) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
        return rows;
    }

    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

// The characters [, _ and ` lie between the upper- and lower-case letters in ASCII, so their place
// shows which way the folding goes: "_under" comes before "a1" when letters are lowered, but would
// follow it if they were raised.
const std::vector<std::string> kKeys = {
    "apple", "Apple",  "APPLE",  "_under",  "Zebra", "zebra",    "[bracket", "`tick",  "Émile",
    "émile", "éclair", "Banana", "b",       "A",     "a1",       "A2",       "~tilde", "Zz",
    "zZ",    "@at",    "Nikon",  "nikon f", "Leica", "LEICA M6", "leica",    "1st",    ""};

TEST_F(NocaseAgreement, FoldOrdersLikeTheCollation) {
    std::vector<std::string> byFold = kKeys;
    // std::string compares bytes as unsigned, as SQLite does, so the accented keys sort after the
    // ASCII ones on both sides.
    std::sort(byFold.begin(), byFold.end(), [](const std::string& a, const std::string& b) {
        const auto fa = fold(a), fb = fold(b);
        return fa != fb ? fa < fb : a < b;
    });
    EXPECT_EQ(byFold, orderedByNocase(kKeys));
}

TEST_F(NocaseAgreement, FoldEqualsLikeTheCollation) {
    // Takes each pair in both orders and each key with itself, 27 * 27 = 729 comparisons.
    for (const auto& a : kKeys) {
        for (const auto& b : kKeys)
            EXPECT_EQ(fold(a) == fold(b), equalUnderNocase(a, b)) << a << " / " << b;
    }
}

TEST(CompareFolded, OrdersAndEqualsAsFoldedTexts) {
    // Only the sign of a comparison has a meaning, not its size, so both results are reduced to
    // -1, 0 or 1.
    auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const auto& a : kKeys)
        for (const auto& b : kKeys)
            EXPECT_EQ(sign(compareFolded(a, b)), sign(fold(a).compare(fold(b)))) << a << " / " << b;
}

TEST(Utf8, ValidatesWellFormedText) {
    for (const char* good : {"", "abc", "Café", "日本", "😀", "\x7F", "\xEF\xBF\xBD"})
        EXPECT_TRUE(isValidUtf8(good)) << good;
    // Covers characters cut short, overlong encodings, a surrogate, a value above U+10FFFF, a
    // continuation byte without a lead and a lead followed by a plain character. The message is
    // printed through PrintToString because the bytes are not valid text.
    for (const char* bad : {"\xC3", "a\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\x80", "\xFF", "\xE6\x97", "\xC3\x28"})
        EXPECT_FALSE(isValidUtf8(bad)) << ::testing::PrintToString(std::string(bad));
}

TEST(Utf8, CountsCharactersNotBytes) {
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("Café"), 4u);
    EXPECT_EQ(characterCount("日本語"), 3u);
    EXPECT_EQ(characterCount("😀a"), 2u);
}

TEST(PrefixWithinBytes, NeverSplitsACharacter) {
    const std::string a39(39, 'a');
    // "é" occupies bytes 39 and 40: a 40-byte field can hold only the 39 letters before it.
    EXPECT_EQ(prefixWithinBytes(a39 + "é" + "bc", 40), a39);
    EXPECT_EQ(prefixWithinBytes(a39 + "é" + "bc", 41), a39 + "é");
    // The limits are tight by one byte: 38 letters and a three-byte character make 41, as do 37
    // and a four-byte one, so both lose the character, while 36 + 4 = 40 just fits.
    EXPECT_EQ(prefixWithinBytes(std::string(38, 'a') + "日x", 40), std::string(38, 'a'));
    EXPECT_EQ(prefixWithinBytes(std::string(37, 'a') + "😀", 40), std::string(37, 'a'));
    EXPECT_EQ(prefixWithinBytes(std::string(36, 'a') + "😀", 40), std::string(36, 'a') + "😀");
    EXPECT_EQ(prefixWithinBytes("abc", 40), "abc");
    EXPECT_EQ(prefixWithinBytes("😀", 3), "");
    EXPECT_EQ(prefixWithinBytes("abc", 0), "");
}

TEST(PrefixWithinBytes, GivesTheLongestWellFormedPrefixAtEveryLimit) {
    const std::string text = "Zeiss Ikon — Contax “IIa” 日本 😀 é";
    // Goes one byte past the end, where the whole text must come back.
    for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
        SCOPED_TRACE(limit);
        const auto prefix = prefixWithinBytes(text, limit);
        EXPECT_LE(prefix.size(), limit);
        EXPECT_TRUE(isValidUtf8(prefix));
        EXPECT_EQ(text.substr(0, prefix.size()), prefix);
        // Longest: the next character would not have fitted.
        if (prefix.size() < text.size()) {
            const auto next = prefixWithinCharacters(text.substr(prefix.size()), 1);
            // Adding the next whole character has to exceed the limit; without this check an empty
            // prefix would pass every test above.
            EXPECT_GT(prefix.size() + next.size(), limit);
        }
    }
}

// The limit counts characters, so "Café" keeps its five bytes at a limit of 4. A limit beyond the
// text returns all of it.
TEST(PrefixWithinCharacters, CutsAtACharacterCount) {
    EXPECT_EQ(prefixWithinCharacters("Café au lait", 4), "Café");
    EXPECT_EQ(prefixWithinCharacters("Café", 100), "Café");
    EXPECT_EQ(prefixWithinCharacters("日本語", 2), "日本");
    EXPECT_EQ(prefixWithinCharacters("abc", 0), "");
}

} // namespace

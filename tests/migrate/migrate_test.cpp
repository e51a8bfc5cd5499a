// A catalogue moved from its folder to the server and back: every record with its number, the
// numbering, and (for a catalogue written in one go, as the copy writes it) the very bytes of
// the files; a target that holds anything is refused and the source is never changed.
#include "core/dictionary/dictionary.h"
#include "core/sqlite/sqlite_driver.h"
#include "tests/support/storage.h"
#include "tools/migrate/migrate.h"
#include "tools/samplegen/writer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Migrate : public ::testing::Test {
protected:
    void SetUp() override {
        if (support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
        root = fs::temp_directory_path() /
               ("brindle-migrate-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(root);
        schema = std::make_unique<support::ServerSchema>();
        sample::Options options;
        options.items = 300;
        options.folder = root / "studio";
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(sample::writeCatalogue(options, log, error)) << error;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::map<std::string, std::string> filesOf(const fs::path& folder) const {
        std::map<std::string, std::string> out;
        for (data::File f : data::AllFiles)
            out[std::string(f.diskName())] = bytesOf(folder / std::string(f.diskName()));
        return out;
    }
    bool copy(const std::string& from, const std::string& to, std::string& error) const {
        std::ostringstream log;
        return migrate::copyCatalogue(migrate::catalogueOf(from), migrate::catalogueOf(to), log,
                                      error);
    }
    std::vector<migrate::FileSum> sums(const std::string& name) const {
        std::vector<migrate::FileSum> out;
        std::string error;
        EXPECT_TRUE(migrate::summarise(migrate::catalogueOf(name), out, error)) << error;
        return out;
    }
    std::string studio() const { return (root / "studio").string(); }

    static inline int serial = 0;
    fs::path root;
    std::unique_ptr<support::ServerSchema> schema;
};

TEST_F(Migrate, FolderToServerToFolderGivesTheSameFilesByteForByte) {
    const auto original = filesOf(studio());
    std::string error;
    ASSERT_TRUE(copy(studio(), schema->address(), error)) << error;
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"KitEqu\""), "300");
    ASSERT_TRUE(copy(schema->address(), (root / "back").string(), error)) << error;
    EXPECT_EQ(filesOf(root / "back"), original);
    EXPECT_EQ(filesOf(studio()), original); // the source only read
}

TEST_F(Migrate, RecordNumbersAndTheNumberingSurviveDeletionsOnTheWay) {
    {
        // Records gone from the middle and from the end: their numbers are never given again.
        const fs::path previous = fs::current_path();
        fs::current_path(studio());
        rec::Station s{rec::makeSqliteDriver()};
        rec::Cursor c(data::KitEqu.decl());
        rec::Record r(data::KitEqu.decl());
        ASSERT_TRUE(s.open(data::KitEqu.decl()));
        for (std::int64_t n : {7, 150, 300}) {
            ASSERT_TRUE(s.getByNumber(c, n, r));
            ASSERT_TRUE(s.remove(c));
        }
        fs::current_path(previous);
    }
    const auto before = sums(studio());
    ASSERT_EQ(before[1].label, "KitEqu");
    EXPECT_EQ(before[1].records, 297);
    EXPECT_EQ(before[1].nextNumber, 301);
    std::string error;
    ASSERT_TRUE(copy(studio(), schema->address(), error)) << error;
    EXPECT_EQ(sums(schema->address()), before);
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"KitEqu\" WHERE \"RECNO\" IN (7, 150, 300)"), "0");
    ASSERT_TRUE(copy(schema->address(), (root / "back").string(), error)) << error;
    EXPECT_EQ(sums((root / "back").string()), before);
}

TEST_F(Migrate, ATargetThatHoldsAnythingIsRefusedAndNothingIsWritten) {
    std::string error;
    // A folder with one of the files.
    fs::create_directories(root / "used");
    fs::copy_file(root / "studio" / "KITCAT", root / "used" / "KITCAT");
    EXPECT_FALSE(copy(studio(), (root / "used").string(), error));
    EXPECT_NE(error.find("is not empty: KitCat"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root / "used" / "KITEQU"));
    // A server database with one of the tables, and a folder naming it in its BRD.SRV.
    ASSERT_TRUE(copy(studio(), schema->address(), error)) << error;
    ASSERT_EQ(schema->sql("DROP TABLE \"KitEqu\", \"KitMod\", \"KitPer\", \"KitVen\""), "");
    fs::create_directories(root / "pointer");
    std::ofstream(root / "pointer" / "BRD.SRV") << schema->address() << "\n";
    EXPECT_FALSE(copy(studio(), (root / "pointer").string(), error));
    EXPECT_NE(error.find("is not empty: KitCat"), std::string::npos) << error;
    EXPECT_EQ(schema->sql("SELECT to_regclass('\"KitEqu\"') IS NULL"), "t");
    // The same catalogue as source and target.
    EXPECT_FALSE(copy(studio(), studio(), error));
}

} // namespace

// A catalogue moved from its folder to the server and back: every record with its number, the
// numbering, the pictures, and (for a catalogue written in one go, as the copy writes it) the very
// bytes of the files; a target that holds anything is refused, a copy that fails part-way leaves
// the target as it found it, and the source is never changed.
#include "core/dictionary/dictionary.h"
#include "core/postgres/postgres_driver.h"
#include "core/sqlite/sqlite_driver.h"
#include "tests/support/storage.h"
#include "tools/migrate/migrate.h"
#include "tools/samplegen/writer.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Migrate : public ::testing::Test {
protected:
    void SetUp() override { makeStudio(0); }
    void makeStudio(std::int64_t pictures) {
        if (support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
        root = fs::temp_directory_path() /
               ("brindle-migrate-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(root);
        schema = std::make_unique<support::ServerSchema>();
        sample::Options options;
        options.items = 300;
        options.pictures = pictures;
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

    // Every picture of a catalogue by record number, its blobs read one by one as a form reads
    // them (not in bulk, as the copy reads them).
    std::map<std::int64_t, std::vector<std::string>> picturesOf(const std::string& name) const {
        const migrate::Catalogue c = migrate::catalogueOf(name);
        const fs::path previous = fs::current_path();
        if (!c.server)
            fs::current_path(c.where);
        std::map<std::int64_t, std::vector<std::string>> out;
        {
            rec::Station s{c.server ? rec::makePostgresDriver(c.where) : rec::makeSqliteDriver()};
            const rec::FileDecl& decl = data::KitPic.decl();
            rec::Cursor cursor(decl);
            rec::Record record(decl);
            EXPECT_TRUE(s.open(decl) && s.setStart(cursor, rec::Cursor::kRecordOrder));
            while (s.next(cursor, record)) {
                for (std::size_t blob = 0; blob < decl.blobs.size(); ++blob) {
                    std::string bytes;
                    EXPECT_TRUE(s.readBlob(decl, cursor.recordNumber(), blob, bytes));
                    out[cursor.recordNumber()].push_back(bytes);
                }
            }
        }
        fs::current_path(previous);
        return out;
    }
    // What the schema holds of a catalogue: its tables, one a line.
    std::string catalogueTables() const {
        return schema->sql("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                           "AND (tablename LIKE 'Kit%' OR tablename LIKE 'Brindle%') ORDER BY 1");
    }
    std::vector<std::string> dataFilesIn(const fs::path& folder) const {
        std::vector<std::string> out;
        for (data::File f : data::AllFiles)
            for (const std::string suffix : {"", "-journal"})
                if (fs::exists(folder / (std::string(f.diskName()) + suffix)))
                    out.push_back(std::string(f.diskName()) + suffix);
        return out;
    }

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

class MigratePictures : public Migrate {
protected:
    void SetUp() override { makeStudio(4); }
};

TEST_F(MigratePictures, PicturesTravelWithTheirItemsByteForByteBothWays) {
    const auto original = picturesOf(studio());
    ASSERT_EQ(original.size(), 2u + 3u + 1u + 2u); // items 1 to 4: one to three pictures each
    for (const auto& [number, blobs] : original)
        ASSERT_TRUE(blobs.size() == 2 && !blobs[0].empty() && !blobs[1].empty()) << number;
    const auto before = sums(studio());
    std::string error;
    ASSERT_TRUE(copy(studio(), schema->address(), error)) << error;
    EXPECT_EQ(picturesOf(schema->address()), original);
    ASSERT_TRUE(copy(schema->address(), (root / "back").string(), error)) << error;
    EXPECT_EQ(picturesOf((root / "back").string()), original);
    EXPECT_EQ(sums((root / "back").string()), before);
    // Files the copy wrote are written again the same way, pictures and all.
    ASSERT_TRUE(schema
                    ->sql("DROP TABLE \"KitCat\", \"KitEqu\", \"KitMod\", \"KitPer\", "
                          "\"KitVen\", \"KitPic\", \"BrindleFiles\", \"BrindleReserved\"")
                    .empty());
    ASSERT_TRUE(copy((root / "back").string(), schema->address(), error)) << error;
    ASSERT_TRUE(copy(schema->address(), (root / "again").string(), error)) << error;
    EXPECT_EQ(filesOf(root / "again"), filesOf(root / "back"));
}

// Breaks a record of the studio's KITVEN as only another tool could: a name longer than its
// field, stored past the file's own checks. Reading it fails.
void breakAVendor(const fs::path& folder) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "KITVEN").c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db,
                                "PRAGMA ignore_check_constraints = ON; UPDATE KitVen SET NAME = "
                                "printf('%.40c', 'x') WHERE RECNO = 5",
                                nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST_F(Migrate, ACopyThatFailsPartWayLeavesTheTargetAsItFoundIt) {
    struct Case {
        const char* what;
        bool intoServer;
        bool brokenSource; // else the server refuses a later file's key
        const char* message;
    };
    const Case cases[] = {
        {"a later key's index name taken by another table", true, false,
         "KitVen: File system error: relation \"KitVen_VENDORIDKEY\" already exists"},
        {"a source record its file does not allow, into the server", true, true,
         "studio: KitVen: "},
        {"a source record its file does not allow, into a folder", false, true, "studio: KitVen: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        makeStudio(2);
        if (c.brokenSource)
            breakAVendor(studio());
        else
            ASSERT_EQ(schema->sql("CREATE TABLE other (x integer); CREATE INDEX "
                                  "\"KitVen_VENDORIDKEY\" ON other (x)"),
                      "");
        const auto original = filesOf(studio());
        const fs::path folder = root / "target";
        std::string error;
        EXPECT_FALSE(copy(studio(), c.intoServer ? schema->address() : folder.string(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(catalogueTables(), "");
        EXPECT_EQ(dataFilesIn(folder), std::vector<std::string>{});
        EXPECT_EQ(filesOf(studio()), original);
        if (!c.brokenSource) { // what was there before stays
            EXPECT_EQ(schema->sql("SELECT count(*) FROM other"), "0");
        }
        // Once the cause is gone, the same command copies into the same target.
        if (c.brokenSource) {
            TearDown();
            makeStudio(2);
        } else {
            ASSERT_EQ(schema->sql("DROP TABLE other"), "");
        }
        // (a new studio is a new folder: the target is named again inside it)
        const fs::path again = root / "target";
        EXPECT_TRUE(copy(studio(), c.intoServer ? schema->address() : again.string(), error))
            << error;
    }
}

// The server stores one record otherwise than it was sent (a trigger that another tool could have
// put there, armed on the table as the load makes it): the check on the target sees it, whatever
// the column, and the load is not kept.
TEST_F(Migrate, ACopyTheServerStoresOtherwiseIsRefusedAndNotKept) {
    struct Case {
        const char* what;
        const char* table;
        const char* change;
    };
    const Case cases[] = {
        {"a number", "KitEqu", "NEW.\"COSTPER\" := NEW.\"COSTPER\" + 1"},
        {"a text's letter case only", "KitEqu",
         "NEW.\"MODEL\" := CASE WHEN NEW.\"MODEL\" = upper(NEW.\"MODEL\") THEN "
         "lower(NEW.\"MODEL\") ELSE upper(NEW.\"MODEL\") END"},
        {"the notes", "KitEqu", "NEW.\"NOTES\" := left(NEW.\"NOTES\", 399) || '!'"},
        {"a picture's last byte", "KitPic",
         "NEW.\"THUMBNAIL\" := set_byte(NEW.\"THUMBNAIL\", length(NEW.\"THUMBNAIL\") - 1, "
         "get_byte(NEW.\"THUMBNAIL\", length(NEW.\"THUMBNAIL\") - 1) # 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        makeStudio(2);
        const std::string in = schema->name() + ".";
        const std::string spoil = std::string("CREATE FUNCTION ") + in +
                                  "spoil() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                                  "NEW.\"RECNO\" = 2 THEN " +
                                  c.change + "; END IF; RETURN NEW; END $$";
        const std::string arm =
            "CREATE FUNCTION " + in +
            "arm() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN IF to_regclass('" + in +
            "\"" + c.table +
            "\"') IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_trigger WHERE "
            "tgrelid = to_regclass('" +
            in + "\"" + c.table +
            "\"')) THEN EXECUTE 'CREATE "
            "TRIGGER spoil BEFORE INSERT ON " +
            in + "\"" + c.table + "\" FOR EACH ROW EXECUTE FUNCTION " + in +
            "spoil()'; END IF; END $$";
        ASSERT_EQ(schema->sql(spoil), "");
        ASSERT_EQ(schema->sql(arm), "");
        const std::string made = schema->sql("CREATE EVENT TRIGGER arm_" + schema->name() +
                                             " ON ddl_command_end WHEN TAG IN ('CREATE TABLE') "
                                             "EXECUTE FUNCTION " +
                                             in + "arm()");
        if (made.find("permission denied") != std::string::npos)
            GTEST_SKIP() << "the test server's role may not make event triggers";
        ASSERT_EQ(made, "");
        std::string error;
        const bool copied = copy(studio(), schema->address(), error);
        schema->sql("DROP EVENT TRIGGER arm_" + schema->name());
        EXPECT_FALSE(copied);
        EXPECT_NE(error.find(std::string(c.table) + ": the copy differs (" +
                             (c.table == std::string("KitEqu") ? "300" : "5") + " records of " +
                             (c.table == std::string("KitEqu") ? "300" : "5") +
                             ", checksum different"),
                  std::string::npos)
            << error;
        EXPECT_EQ(catalogueTables(), "");
    }
}

// The copy waits for a row the test is writing into the catalogue's table of files, the one that
// names KitEqu, and its connection is cut meanwhile, after KitCat was copied.
TEST_F(Migrate, AConnectionCutDuringTheLoadLeavesTheServerAsItWas) {
    ASSERT_EQ(schema->sql("CREATE TABLE \"BrindleFiles\" (label text PRIMARY KEY, version integer "
                          "NOT NULL, indexes text NOT NULL DEFAULT '')"),
              "");
    PGconn* holder = PQconnectdb(schema->address().c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    PQclear(PQexec(holder, "BEGIN; INSERT INTO \"BrindleFiles\" (label, version) VALUES "
                           "('KitEqu', 1)"));
    std::atomic<bool> cut{false};
    std::thread cutter([&] {
        PGconn* conn = PQconnectdb(schema->address().c_str());
        const std::string sql = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE " +
                                std::to_string(PQbackendPID(holder)) +
                                " = ANY (pg_blocking_pids(pid))";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!cut && std::chrono::steady_clock::now() < deadline) {
            PGresult* r = PQexec(conn, sql.c_str());
            cut = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 &&
                  std::string(PQgetvalue(r, 0, 0)) == "t";
            PQclear(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        PQfinish(conn);
    });
    std::string error;
    const bool copied = copy(studio(), schema->address(), error);
    cutter.join();
    PQclear(PQexec(holder, "ROLLBACK"));
    PQfinish(holder);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(cut);
    EXPECT_NE(error.find("does not answer"), std::string::npos) << error;
    EXPECT_EQ(catalogueTables(), "BrindleFiles");
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"BrindleFiles\""), "0");
    ASSERT_TRUE(copy(studio(), schema->address(), error)) << error;
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"KitEqu\""), "300");
}

} // namespace

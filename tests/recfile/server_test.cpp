// What a server catalogue promises beyond the cases both storages share: the same key order as
// the files for every value, the open-time checks and the rebuild, other stations' locks and
// reservations, a broken connection, a role that may only read, and the address rules.
#include "core/postgres/postgres_driver.h"
#include "core/sqlite/sqlite_driver.h"
#include "support.h"
#include "tests/support/storage.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

using namespace rec;
using namespace rec::testing;

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        if (support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
        schema = std::make_unique<support::ServerSchema>();
        station = std::make_unique<Station>(makePostgresDriver(address()));
        createAndOpen(*station, vendors());
        createAndOpen(*station, items());
    }

    // The schema's address, its sessions named after it so a test can tell them from others'.
    std::string address(const std::string& extra = {}) const {
        return schema->address() + "&application_name=" + schema->name() + extra;
    }
    std::unique_ptr<Station> another(const std::string& extra = {}) const {
        auto s = std::make_unique<Station>(makePostgresDriver(address(extra)));
        for (const FileDecl* decl : {&vendors(), &items()})
            if (!s->open(*decl))
                ADD_FAILURE() << decl->label << ": " << s->lastError().text << " "
                              << s->lastError().driverText;
        return s;
    }
    void add(Station& s, const FileDecl& decl, const Record& r) {
        Cursor c(decl);
        ASSERT_TRUE(s.append(c, r)) << s.lastError().text << " " << s.lastError().driverText;
    }
    std::int64_t countOf(Station& s, const FileDecl& decl) {
        std::int64_t n = -1;
        EXPECT_TRUE(s.count(decl, n)) << s.lastError().driverText;
        return n;
    }
    // Ends every session of this test's stations, as a server restart or a network cut does.
    void cutConnections() {
        EXPECT_EQ(schema->sql("SELECT count(pg_terminate_backend(pid)) > 0 FROM pg_stat_activity "
                              "WHERE application_name = '" +
                              schema->name() + "'"),
                  "t");
    }

    WorkDir dir;
    std::unique_ptr<support::ServerSchema> schema;
    std::unique_ptr<Station> station;
};

// Record number and key value of every record of a key, in its order, forward then backward.
std::vector<std::string> orderOf(Station& s, const FileDecl& decl, int key) {
    std::vector<std::string> out;
    Cursor c(decl);
    Record r(decl);
    const FieldDecl& f = decl.keyField(static_cast<std::size_t>(key));
    c.setReadAhead(7); // batches end inside runs of equal values
    EXPECT_TRUE(s.setStart(c, key));
    while (s.next(c, r, false))
        out.push_back(std::to_string(c.recordNumber()) + ":" + getText(f, r.bytes));
    EXPECT_EQ(s.lastError().kind, ErrorKind::EndOfFile);
    EXPECT_TRUE(s.setEnd(c, key));
    std::vector<std::string> back;
    while (s.previous(c, r, false))
        back.push_back(std::to_string(c.recordNumber()) + ":" + getText(f, r.bytes));
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, out);
    return out;
}

TEST_F(Server, KeyOrderIsTheFilesOrderForEveryKindOfCharacter) {
    // Letters of both cases, the signs between the upper and the lower case letters, digits,
    // blanks inside, and letters beyond ASCII (which neither storage folds).
    const std::vector<std::string> pieces{"a",
                                          "A",
                                          "b",
                                          "Z",
                                          "z",
                                          "_",
                                          "[",
                                          "`",
                                          "~",
                                          "0",
                                          "9",
                                          " ",
                                          "-",
                                          "\xC3\xA9",
                                          "\xC3\x89",
                                          "\xC3\x9F",
                                          "\xE2\x82\xAC",
                                          "\x7F",
                                          "^"};
    std::mt19937 random(20270103);
    Station files{makeSqliteDriver()};
    createAndOpen(files, items());
    createAndOpen(files, vendors());
    std::set<std::string> vendorIds;
    for (int i = 1; i <= 400; ++i) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 4);
        for (int p = 0; p < length; ++p) {
            const std::string& piece = pieces[random() % pieces.size()];
            if (text.size() + piece.size() <= 15)
                text += piece;
        }
        text.erase(text.find_last_not_of(' ') + 1); // stored without trailing blanks
        if (text.empty())
            text = "x";
        const Record r = item(i, text);
        add(files, items(), r);
        add(*station, items(), r);
        std::size_t cut = std::min<std::size_t>(text.size(), 4);
        while (cut > 0 && cut < text.size() &&
               (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // never a split character
        std::string id = text.substr(0, cut);
        id.erase(id.find_last_not_of(' ') + 1);
        if (id.empty())
            continue;
        std::string folded;
        for (char ch : id)
            folded += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
        if (vendorIds.insert(folded).second) {
            add(files, vendors(), vendor(id, "v"));
            add(*station, vendors(), vendor(id, "v"));
        }
    }
    EXPECT_EQ(orderOf(*station, items(), 1), orderOf(files, items(), 1));
    EXPECT_EQ(orderOf(*station, items(), 0), orderOf(files, items(), 0));
    EXPECT_EQ(orderOf(*station, vendors(), 0), orderOf(files, vendors(), 0));
    // And from a saved position deep inside a run of equal values.
    Cursor a(items()), b(items());
    Record ra(items()), rb(items());
    ASSERT_TRUE(station->setStart(a, 1));
    ASSERT_TRUE(files.setStart(b, 1));
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(station->next(a, ra));
        ASSERT_TRUE(files.next(b, rb));
    }
    ASSERT_TRUE(station->setPastPosition(a, station->position(a)));
    ASSERT_TRUE(files.setPastPosition(b, files.position(b)));
    ASSERT_TRUE(station->previous(a, ra));
    ASSERT_TRUE(files.previous(b, rb));
    EXPECT_EQ(a.recordNumber(), b.recordNumber());
    EXPECT_EQ(ra, rb);
}

TEST_F(Server, OpenFindsWhatDiffersFromTheDeclaration) {
    ASSERT_TRUE(station->close(items()));
    struct Case {
        const char* what;
        const char* sql;
        ErrorKind kind;
        const char* detail;
    };
    const Case cases[] = {
        {"a column gone", "ALTER TABLE \"TstItm\" DROP COLUMN \"PAY\"", ErrorKind::InvalidFile,
         "PAY"},
        {"a column of another type", "ALTER TABLE \"TstItm\" ALTER \"COUNT\" TYPE integer",
         ErrorKind::InvalidFile, "COUNT"},
        {"a column nullable", "ALTER TABLE \"TstItm\" ALTER \"CATALOG\" DROP NOT NULL",
         ErrorKind::InvalidFile, "NOT NULL"},
        {"another layout version", "UPDATE \"BrindleFiles\" SET version = 2",
         ErrorKind::InvalidFile, "layout version 2"},
        {"an index of another tool", "CREATE INDEX other ON \"TstItm\" (\"PAY\")",
         ErrorKind::InvalidFile, "other"},
        {"a key's index gone", "DROP INDEX \"TstItm_CATKEY\"", ErrorKind::InvalidKeyFile, "index"},
        {"a key's index changed",
         "DROP INDEX \"TstItm_CATKEY\"; CREATE INDEX \"TstItm_CATKEY\" ON \"TstItm\" "
         "(\"CATALOG\", \"RECNO\")",
         ErrorKind::InvalidKeyFile, "index"},
        {"the table gone", "DROP TABLE \"TstItm\"", ErrorKind::NotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::ServerSchema fresh;
        Station s{makePostgresDriver(fresh.address())};
        createAndOpen(s, items());
        ASSERT_TRUE(s.close(items()));
        ASSERT_EQ(fresh.sql(c.sql), "");
        EXPECT_FALSE(s.open(items()));
        EXPECT_EQ(s.lastError().kind, c.kind);
        EXPECT_NE(s.lastError().detail.find(c.detail), std::string::npos) << s.lastError().detail;
    }
}

TEST_F(Server, RebuildMakesTheKeysAgainOrReportsADuplicateAndChangesNothing) {
    add(*station, vendors(), vendor("ab", "first"));
    add(*station, items(), item(1, "lens"));
    ASSERT_TRUE(station->close(items()));
    ASSERT_EQ(schema->sql("DROP INDEX \"TstItm_CATKEY\""), "");
    EXPECT_FALSE(station->open(items()));
    EXPECT_EQ(station->lastError().kind, ErrorKind::InvalidKeyFile);
    ASSERT_TRUE(station->rebuildKeys(items())) << station->lastError().driverText;
    ASSERT_TRUE(station->open(items())) << station->lastError().detail;
    EXPECT_EQ(orderOf(*station, items(), 1), (std::vector<std::string>{"1:lens"}));

    // A unique key's value held twice (the index dropped by another tool meanwhile).
    ASSERT_TRUE(station->close(vendors()));
    ASSERT_EQ(schema->sql("DROP INDEX \"TstVen_VENDORIDKEY\"; INSERT INTO \"TstVen\" "
                          "(\"VENDORID\", \"NAME\") VALUES ('AB', 'second')"),
              "");
    EXPECT_FALSE(station->rebuildKeys(vendors()));
    EXPECT_EQ(station->lastError().kind, ErrorKind::DuplicateKey);
    EXPECT_NE(station->lastError().text.find("Ven:VendorIDKey holds ab in records 1 and 2"),
              std::string::npos)
        << station->lastError().text;
    EXPECT_EQ(
        schema->sql("SELECT count(*) FROM pg_indexes WHERE indexname = 'TstVen_VENDORIDKEY' AND "
                    "schemaname = current_schema()"),
        "0");
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"TstVen\""), "2");
}

TEST_F(Server, AnotherStationsTransactionHoldsItsFilesForTheLockWait) {
    auto other = another();
    ASSERT_TRUE(other->begin({&items()}, 1));
    // A transaction of this station waits the lock wait, then names the file held.
    EXPECT_FALSE(station->begin({&vendors(), &items()}, 1));
    EXPECT_EQ(station->lastError().kind, ErrorKind::Storage);
    EXPECT_EQ(station->lastError().lockedFile, "TstItm");
    EXPECT_EQ(station->lastError().driverCode, "55P03");
    EXPECT_FALSE(station->inTransaction());
    EXPECT_FALSE(station->begin({&items()}, 0)); // no wait at all (the server's 0 waits for ever)
    EXPECT_EQ(station->lastError().driverCode, "55P03");
    // A write outside a transaction waits the default lock wait; a read does not wait at all.
    station->driver().setDefaultLockWait(1);
    Cursor c(items());
    EXPECT_FALSE(station->append(c, item(2, "flash")));
    EXPECT_EQ(station->lastError().driverCode, "55P03");
    EXPECT_EQ(countOf(*station, items()), 0);
    // Once the other station is done, this one writes.
    Cursor oc(items());
    ASSERT_TRUE(other->append(oc, item(1, "lens")));
    ASSERT_TRUE(other->commit());
    ASSERT_TRUE(station->begin({&vendors(), &items()}, 1)) << station->lastError().driverText;
    EXPECT_TRUE(station->append(c, item(2, "flash")));
    ASSERT_TRUE(station->commit());
    EXPECT_EQ(countOf(*other, items()), 2);
}

TEST_F(Server, AFileHeldForAReservationKeepsTheNumberReadForItFree) {
    auto other = another();
    other->driver().setDefaultLockWait(1);
    ASSERT_TRUE(station->beginReserving(items()));
    // Another station reading for its own reservation waits, then fails naming the file.
    EXPECT_FALSE(other->beginReserving(items()));
    EXPECT_EQ(other->lastError().driverCode, "55P03");
    EXPECT_EQ(other->lastError().lockedFile, "TstItm");
    Cursor oc(items());
    EXPECT_FALSE(other->append(oc, item(1, "taken meanwhile")));
    EXPECT_EQ(countOf(*other, items()), 0); // reading goes on
    Cursor c(items());
    ASSERT_TRUE(station->reserve(c, item(1, "reserved"))) << station->lastError().driverText;
    ASSERT_TRUE(other->beginReserving(items())) << other->lastError().driverText;
    other->endReserving(); // nothing added
    EXPECT_TRUE(station->beginReserving(items()));
    station->endReserving();
    EXPECT_EQ(countOf(*other, items()), 1);
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"BrindleReserved\""), "1");
}

TEST_F(Server, ATransactionIsAllOrNothingAcrossFilesAndAFailedWriteUndoesOnlyItself) {
    ASSERT_TRUE(station->begin({&items(), &vendors()}, 2));
    add(*station, vendors(), vendor("v1", "one"));
    add(*station, items(), item(1, "lens"));
    auto other = another();
    EXPECT_EQ(countOf(*other, items()), 0); // nothing seen before the commit
    ASSERT_TRUE(station->rollback());
    EXPECT_EQ(countOf(*other, items()), 0);
    EXPECT_EQ(countOf(*other, vendors()), 0);

    ASSERT_TRUE(station->begin({&items(), &vendors()}, 2));
    add(*station, vendors(), vendor("v1", "one"));
    Cursor c(vendors());
    EXPECT_FALSE(station->append(c, vendor("V1", "again"))); // the second fails inside
    EXPECT_EQ(station->lastError().kind, ErrorKind::DuplicateKey);
    EXPECT_EQ(station->lastError().key, "Ven:VendorIDKey");
    // As on the files, the failed write undid itself only: the transaction goes on.
    add(*station, items(), item(1, "lens"));
    ASSERT_TRUE(station->commit()) << station->lastError().driverText;
    EXPECT_EQ(countOf(*other, vendors()), 1);
    EXPECT_EQ(countOf(*other, items()), 1);
}

TEST_F(Server, ARecordReservedByAStationThatIsGoneIsTakenAwayByTheNextOpener) {
    add(*station, items(), item(1, "kept"));
    Cursor c(items());
    {
        auto gone = another();
        Cursor g(items());
        ASSERT_TRUE(gone->reserve(g, item(2, "left")));
        Cursor saved(items());
        ASSERT_TRUE(gone->reserve(saved, item(3, "saved")));
        ASSERT_TRUE(gone->rewrite(saved, item(3, "saved"))); // a rewritten one is ordinary
        ASSERT_TRUE(station->reserve(c, item(4, "open form")));
    }                                         // its session ends here
    EXPECT_EQ(countOf(*station, items()), 4); // an opener that came before does not sweep
    auto next = another();
    EXPECT_EQ(orderOf(*next, items(), 1),
              (std::vector<std::string>{"1:kept", "4:open form", "3:saved"}));
    // A station still at work keeps its reservation; rewriting it makes it an ordinary record.
    ASSERT_TRUE(station->rewrite(c, item(4, "filled in")));
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"BrindleReserved\""), "0");
}

TEST_F(Server, AStationWhoseConnectionBrokeKeepsTheRecordsItReserved) {
    Cursor c(items());
    ASSERT_TRUE(station->reserve(c, item(1, "open form")));
    cutConnections();
    EXPECT_EQ(countOf(*station, items()), 1); // connected again
    auto next = another();                    // an opener after it sweeps what is left
    EXPECT_EQ(countOf(*next, items()), 1);
    ASSERT_TRUE(station->rewrite(c, item(1, "saved"))) << station->lastError().driverText;
    EXPECT_EQ(orderOf(*next, items(), 1), (std::vector<std::string>{"1:saved"}));
}

TEST_F(Server, AReservedRecordThatARecordRefersToIsKept) {
    {
        auto gone = another();
        Cursor g(vendors());
        ASSERT_TRUE(gone->reserve(g, vendor("v9", "referred to")));
    }
    auto next = std::make_unique<Station>(makePostgresDriver(address()));
    int asked = 0;
    next->setReferenceCheck([&](Driver&, const FileDecl& decl, const Row&) -> std::optional<bool> {
        ++asked;
        return &decl == &vendors();
    });
    ASSERT_TRUE(next->open(vendors()));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(countOf(*next, vendors()), 1);
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"BrindleReserved\""), "0");
}

TEST_F(Server, ABrokenConnectionNamesTheServerAndTheStationGoesOnOnceItAnswers) {
    add(*station, items(), item(1, "lens"));
    Cursor c(items());
    Record r(items());

    cutConnections(); // outside a transaction a read is tried again on a new connection
    ASSERT_TRUE(station->setStart(c, 1));
    EXPECT_TRUE(station->next(c, r)) << station->lastError().driverText;

    cutConnections(); // a write is not: the server may have done it before the cut
    EXPECT_FALSE(station->append(c, item(2, "flash")));
    EXPECT_EQ(station->lastError().kind, ErrorKind::Storage);
    EXPECT_NE(station->lastError().driverText.find("the server postgres on "), std::string::npos)
        << station->lastError().driverText;
    EXPECT_NE(station->lastError().driverText.find("does not answer"), std::string::npos);
    EXPECT_TRUE(station->append(c, item(2, "flash"))) << station->lastError().driverText;

    ASSERT_TRUE(station->begin({&items()}, 2));
    add(*station, items(), item(3, "tripod"));
    cutConnections(); // the transaction is lost with its connection, and said so
    // What the transaction goes on to write is refused, never written on a new connection alone.
    Cursor later(items());
    EXPECT_FALSE(station->append(later, item(4, "cable")));
    EXPECT_NE(station->lastError().driverText.find("does not answer"), std::string::npos);
    EXPECT_TRUE(station->inTransaction());
    EXPECT_FALSE(station->commit());
    EXPECT_NE(station->lastError().driverText.find("none of it was committed"), std::string::npos);
    EXPECT_FALSE(station->inTransaction());
    EXPECT_EQ(orderOf(*station, items(), 1), (std::vector<std::string>{"2:flash", "1:lens"}));
    ASSERT_TRUE(station->begin({&items()}, 2)); // and one that rolls back after the cut
    add(*station, items(), item(5, "bag"));
    cutConnections();
    EXPECT_TRUE(station->rollback());
    EXPECT_EQ(countOf(*station, items()), 2);
}

// A cascade's one statement: every record of the value in the key's order (any letter case) and
// no other, their numbers in record order, each a rewritten record (a reservation ends), part
// of the running transaction and undone with it; a value the field cannot hold is refused.
TEST_F(Server, SettingAFieldWhereAKeyHoldsAValueSetsExactlyThoseRecords) {
    ASSERT_TRUE(station->setsWhere());
    for (const auto& [number, catalog] : std::vector<std::pair<int, std::string>>{
             {1, "lens"}, {2, "flash"}, {3, "LENS"}, {4, "lenses"}, {5, "Lens"}})
        add(*station, items(), item(number, catalog, "notes " + std::to_string(number)));
    Cursor reserved(items());
    ASSERT_TRUE(station->reserve(reserved, item(6, "lens")));
    const int key = 1; // ITM:CATKEY
    const std::size_t field = 1;
    std::vector<std::int64_t> changed;

    ASSERT_TRUE(station->begin({&items()}, 2));
    ASSERT_TRUE(
        station->setWhere(items(), key, std::string("lens"), field, std::string("glass"), changed))
        << station->lastError().driverText;
    EXPECT_EQ(changed, (std::vector<std::int64_t>{1, 3, 5, 6}));
    ASSERT_TRUE(station->rollback());
    EXPECT_EQ(
        orderOf(*station, items(), key),
        (std::vector<std::string>{"2:flash", "1:lens", "3:LENS", "5:Lens", "6:lens", "4:lenses"}));

    ASSERT_TRUE(station->begin({&items()}, 2));
    ASSERT_TRUE(
        station->setWhere(items(), key, std::string("LENS"), field, std::string("glass"), changed));
    EXPECT_FALSE(station->setWhere(items(), key, std::string("glass"), field,
                                   std::string("a name longer than fifteen"), changed));
    EXPECT_EQ(station->lastError().kind, ErrorKind::Other);
    ASSERT_TRUE(station->commit()) << station->lastError().driverText;
    EXPECT_EQ(orderOf(*station, items(), key),
              (std::vector<std::string>{"2:flash", "1:glass", "3:glass", "5:glass", "6:glass",
                                        "4:lenses"}));
    Record r(items());
    Cursor c(items());
    ASSERT_TRUE(station->getByNumber(c, 3, r));
    EXPECT_EQ(r.memo, "notes 3") << "the other fields as they were";
    EXPECT_EQ(schema->sql("SELECT count(*) FROM \"BrindleReserved\""), "0")
        << "the reserved record set is an ordinary one now";
}

TEST_F(Server, ARoleThatMayOnlyReadReadsAndEveryChangeIsRefused) {
    add(*station, items(), item(1, "lens"));
    const std::string role = "ro_" + schema->name();
    ASSERT_EQ(schema->sql("DROP ROLE IF EXISTS " + role + "; CREATE ROLE " + role +
                          " LOGIN; GRANT USAGE ON SCHEMA " + schema->name() + " TO " + role +
                          "; GRANT SELECT ON ALL TABLES IN SCHEMA " + schema->name() + " TO " +
                          role),
              "");
    {
        auto reader = another("&user=" + role);
        EXPECT_EQ(orderOf(*reader, items(), 1), (std::vector<std::string>{"1:lens"}));
        Cursor c(items());
        Record r(items());
        ASSERT_TRUE(reader->setStart(c, 1));
        ASSERT_TRUE(reader->next(c, r));
        must(setText(items(), r, "ITM:CATALOG", "changed"));
        const std::function<bool()> changes[] = {
            [&] { return reader->rewrite(c, r); },
            [&] { return reader->remove(c); },
            [&] {
                Cursor n(items());
                return reader->append(n, item(2, "new"));
            },
            [&] {
                Cursor n(items());
                return reader->reserve(n, item(3, "new"));
            },
            [&] { return reader->begin({&items()}, 1); },
        };
        for (const auto& change : changes) {
            EXPECT_FALSE(change());
            EXPECT_EQ(reader->lastError().kind, ErrorKind::Storage);
            EXPECT_EQ(reader->lastError().driverText, "permission denied for table TstItm");
            EXPECT_EQ(reader->lastError().driverCode, "42501");
        }
    }
    EXPECT_EQ(orderOf(*station, items(), 1), (std::vector<std::string>{"1:lens"}));
    schema->sql("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

// The test server's role brindle_password must give its password ("secret"; scripts/postgres.sh).
TEST_F(Server, APasswordIsAskedForAtOpenOnceAndKeptInMemoryOnly) {
    if (schema->sql("SELECT count(*) FROM pg_roles WHERE rolname = 'brindle_password'") != "1")
        GTEST_SKIP()
            << "the test server has no role brindle_password (scripts/postgres.sh makes it)";
    ASSERT_EQ(schema->sql("GRANT USAGE ON SCHEMA " + schema->name() +
                          " TO brindle_password; GRANT SELECT ON ALL TABLES IN SCHEMA " +
                          schema->name() + " TO brindle_password"),
              "");
    const std::string role = address("&user=brindle_password");
    {
        Station s{makePostgresDriver(role)}; // nobody to ask: the server's refusal says why
        EXPECT_FALSE(s.open(items()));
        EXPECT_NE(s.lastError().driverText.find("no password supplied"), std::string::npos)
            << s.lastError().driverText;
    }
    // Cancelled; then refused and asked again within the same open, then right.
    std::vector<std::string> answers{"", "wrong", "secret"};
    std::vector<PasswordRequest> asked;
    auto prompt = [&](const PasswordRequest& request) -> std::optional<std::string> {
        asked.push_back(request);
        const std::string answer = answers.at(asked.size() - 1);
        return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
    };
    Station s{makePostgresDriver(role, prompt)};
    EXPECT_FALSE(s.open(items()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(s.lastError().kind, ErrorKind::Storage);
    EXPECT_EQ(s.lastError().driverText.find("no password was given for the role brindle_password "
                                            "on postgres on "),
              0u)
        << s.lastError().driverText;
    EXPECT_FALSE(s.lastError().unreachable) << "the server answered: it is not away";
    ASSERT_TRUE(s.open(items())) << s.lastError().driverText;
    ASSERT_EQ(asked.size(), 3u);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_NE(asked[i].server.find("postgres on "), std::string::npos) << asked[i].server;
        EXPECT_EQ(asked[i].role, "brindle_password");
        EXPECT_EQ(asked[i].refused, i == 2) << "the third request follows the wrong password";
    }
    cutConnections(); // connected again with the password it kept
    EXPECT_EQ(countOf(s, items()), 0);
    EXPECT_EQ(asked.size(), 3u);
    schema->sql("REVOKE ALL ON ALL TABLES IN SCHEMA " + schema->name() +
                " FROM brindle_password; REVOKE USAGE ON SCHEMA " + schema->name() +
                " FROM brindle_password");
}

// libpq's messages in another language for one case: what the driver tells from them must not
// change.
class TranslatedLibpq {
public:
    TranslatedLibpq() {
        ::setenv("LANGUAGE", "de", 1);
        before_ = std::setlocale(LC_MESSAGES, nullptr);
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    }
    ~TranslatedLibpq() {
        std::setlocale(LC_MESSAGES, before_.c_str());
        ::unsetenv("LANGUAGE");
    }
    TranslatedLibpq(const TranslatedLibpq&) = delete;
    TranslatedLibpq& operator=(const TranslatedLibpq&) = delete;

private:
    std::string before_;
};

// A server that is away (stopped, restarting) is waited for, at the first connection as after a
// broken one; one that answers and refuses is not. Told from the server's own answer, so a
// translated libpq behaves the same.
TEST(ServerAway, AStationWaitsForAServerThatIsAwayAndNotForOneThatRefuses) {
    if (support::testServer().empty())
        GTEST_SKIP() << support::kNoServer;
    WorkDir dir;
    const support::OwnServer own((std::filesystem::current_path() / "server").string());
    ASSERT_FALSE(own.address().empty());
    {
        Station s{makePostgresDriver(own.address())};
        ASSERT_TRUE(s.create(items()) && s.open(items())) << s.lastError().driverText;
    }
    const TranslatedLibpq german;
    {
        Station refused{makePostgresDriver(own.address() + "&dbname=nowhere")};
        EXPECT_FALSE(refused.open(items()));
        EXPECT_EQ(refused.lastError().kind, ErrorKind::Storage);
        EXPECT_NE(refused.lastError().driverText.find("nowhere"), std::string::npos)
            << refused.lastError().driverText;
        ASSERT_NE(refused.lastError().driverText.find("fehlgeschlagen"), std::string::npos)
            << "libpq speaks German in this case: " << refused.lastError().driverText;
    }
    for (const char* outage : {"pause", "restart"}) {
        SCOPED_TRACE(outage);
        ASSERT_TRUE(own.pause());
        // Back while the first connection waits for it (the station tries for 10 seconds).
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            EXPECT_TRUE(own.resume());
        });
        Station s{makePostgresDriver(own.address())};
        EXPECT_TRUE(s.open(items())) << s.lastError().driverText;
        later.join();
        if (std::string(outage) == "restart") {
            // Shutting down, then starting up: both are the server away for a moment.
            std::thread restart([&] { std::system(own.command("restart").c_str()); });
            std::int64_t n = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_TRUE(s.count(items(), n)) << s.lastError().driverText;
            restart.join();
            EXPECT_EQ(n, 0);
        }
    }
}

TEST(ServerAddress, PasswordsAreNeverTakenAndAnotherHostIsUsedWithTls) {
    struct Case {
        const char* address;
        const char* refusal; // empty: taken
        const char* added;
    };
    const Case cases[] = {
        {"postgresql:///brindle?host=/run/postgresql", "", "application_name=brindle"},
        {"postgresql://localhost/brindle", "", "application_name=brindle"},
        {"postgresql://db.studio.example/brindle", "", "sslmode=require"},
        {"postgresql://db.studio.example/brindle?sslmode=verify-full", "", ""},
        {"postgresql://db.studio.example/brindle?sslmode=disable", "TLS only", ""},
        {"postgresql://db.studio.example/brindle?sslmode=prefer", "TLS only", ""},
        {"postgresql://anna:secret@db.studio.example/brindle", "password", ""},
        {"postgresql://localhost/brindle?password=secret", "password", ""},
        {"postgresql://[::1", "not a server address", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::string with;
        const std::string refusal = checkServerAddress(c.address, &with);
        if (*c.refusal) {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        } else {
            EXPECT_EQ(refusal, "");
            EXPECT_NE(with.find(c.added), std::string::npos) << with;
            EXPECT_EQ(with.find("sslmode=require") != std::string::npos,
                      std::string(c.added) == "sslmode=require");
        }
    }
    EXPECT_EQ(serverName("postgresql://anna@db.studio.example/brindle"),
              "brindle on db.studio.example");
}

TEST(ServerAddress, AFolderNamesItsServerInItsServerFile) {
    WorkDir dir;
    EXPECT_EQ(serverAddressIn("."), std::nullopt);
    std::ofstream(kServerFileName) << "# the studio's server\n\n  postgresql://db/brindle  \n";
    EXPECT_EQ(serverAddressIn("."), "postgresql://db/brindle");
    EXPECT_TRUE(isServerAddress("postgresql://db/brindle"));
    EXPECT_TRUE(isServerAddress("postgres://db/brindle"));
    EXPECT_FALSE(isServerAddress("/home/anna/Brindle"));
}

} // namespace

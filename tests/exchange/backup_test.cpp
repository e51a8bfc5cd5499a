/*
 * Backs up a small open catalogue before each test, then checks what a restore gives back and what
 * it refuses. SetUp keeps the catalogue's contents() in `original`; a test restores the backup
 * under a new folder name, switches to it with enter() and compares contents() with that copy, so
 * enter() has to come before the comparison. Other tests read the archive's raw bytes or hand
 * restore() altered copies of them.
 */
#include "app/exchange/backup.h"
#include "core/dictionary/storage.h"
#include "core/recfile/station.h"
#include "tests/exchange/fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace exchange::testing {
namespace {

using namespace data;
namespace fs = std::filesystem;

// Binary mode keeps line ends as given, and trunc lets one path be rewritten for case after case.
// The stream closes on return, so the bytes are on file before restore() opens it.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class BackupTest : public ExchangeTest {
protected:
    // A small catalogue in "source" and its backup; the catalogue stays open.
    void SetUp() override {
        ExchangeTest::SetUp();
        enter("source");
        support::addCategory("Lens");
        support::addMake("Nikon");
        support::addVendor("1", "Shop");
        for (int i = 1; i <= 300; ++i)
            addItem({i, "Lens", "Nikon", "1", "M" + std::to_string(i), "", "", "2024-01-02", "",
                     "1.00", "1", "1.00", "notes " + std::to_string(i)});
        original = contents();
        // Taken after `original` with no write in between, so both describe the same state.
        backup = dir() / "catalogue.backup";
        std::string error;
        ASSERT_TRUE(backUp(backup.string(), error)) << error;
    }

    // Restores the backup into `name`; the error, empty when it was restored.
    std::string restoreInto(const std::string& name, const fs::path& from) {
        std::string error;
        const bool restored = restore(from.string(), folder(name).string(), error);
        // The result and the text must agree: an empty error means restored. Callers can then
        // judge by the returned text alone.
        EXPECT_EQ(restored, error.empty());
        return error;
    }

    Contents original;
    fs::path backup;
};

TEST_F(BackupTest, ARestoredBackupIsANewCatalogueWithTheSameRecords) {
    EXPECT_FALSE(fs::exists(dir() / "catalogue.backup.part"));
    ASSERT_EQ(restoreInto("restored", backup), "");
    enter("restored");
    EXPECT_EQ(contents(), original);
    for (File file : catalogueFiles())
        EXPECT_TRUE(fs::exists(folder("restored") / file.diskName())) << file.diskName();
}

TEST_F(BackupTest, TheBackupBeginsWithAManifestOfEveryFileWithItsSizeAndChecksum) {
    const std::string bytes = readAll(backup);
    ASSERT_GT(bytes.size(), 1024u);
    // A tar entry is a 512-byte header followed by its data: the entry's name stands at 0, the
    // format's mark at 257, and the manifest's own text starts at 512.
    EXPECT_EQ(bytes.substr(0, 8), "MANIFEST");
    EXPECT_EQ(bytes.substr(257, 5), "ustar");
    const std::string manifest = bytes.substr(512, 1024);
    EXPECT_EQ(manifest.substr(0, manifest.find('\n')), ManifestTitle);
    // The line feed in front ties the match to the start of a line, and the space behind ends the
    // name, so a longer name with the same beginning does not count.
    for (File file : catalogueFiles())
        EXPECT_NE(manifest.find("\nfile " + std::string(file.diskName()) + " "), std::string::npos)
            << manifest;
}

TEST_F(BackupTest, TheBackupHoldsWhatWasCommittedNotWhatAnotherStationIsWriting) {
    // Another station is half-way through a transaction that changes an item: the backup is
    // taken all the same, and without the change.
    rec::Station other{data::makeCatalogueDriver()};
    const rec::FileDecl& decl = KitEqu.decl();
    ASSERT_TRUE(other.open(decl));
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    ASSERT_TRUE(other.begin({&decl}, 2));
    ASSERT_TRUE(other.getByNumber(cursor, 1, record));
    ASSERT_TRUE(KIT_MODEL.set(record, "Theirs"));
    ASSERT_TRUE(other.rewrite(cursor, record));
    const fs::path during = dir() / "during.backup";
    std::string error;
    ASSERT_TRUE(backUp(during.string(), error)) << error;
    // The transaction stays open for as long as backUp runs and must still commit afterwards, so
    // taking the backup may not break the other station's work.
    ASSERT_TRUE(other.commit()) << other.lastError().driverText;

    ASSERT_EQ(restoreInto("restored", during), "");
    enter("restored");
    EXPECT_EQ(contents(), original);
}

TEST_F(BackupTest, ARestoreNeverWritesIntoAFolderThatHoldsAnything) {
    fs::create_directories(folder("busy"));
    writeAll(folder("busy") / "KITEQU", "mine");
    EXPECT_EQ(restoreInto("busy", backup),
              folder("busy").string() +
                  " is not an empty folder: a backup is restored only as a new catalogue");
    EXPECT_EQ(readAll(folder("busy") / "KITEQU"), "mine");
    // One entry means the refusal left no file beside the one already there.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder("busy")), fs::directory_iterator()), 1);
    // Nor over the catalogue it was taken from.
    EXPECT_NE(restoreInto("source", backup), "");
    enter("source");
    EXPECT_EQ(contents(), original);
}

TEST_F(BackupTest, ADamagedOrForeignBackupIsRefusedAndLeavesNothingBehind) {
    const std::string good = readAll(backup);
    const std::size_t manifestEnd = good.find("\n\n", 512);
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    std::string flipped = good;
    // One bit changes and the length stays, so only the checksum can tell this copy from the good
    // one.
    flipped[good.size() / 2] ^= 0x20;
    std::string foreignName = good;
    const std::size_t at = foreignName.find("file KITCAT ");
    // The new text is 13 bytes where the old was 12, which is why one byte has to go from further
    // on in the manifest.
    foreignName.replace(at, 12, "file ../../x ");
    foreignName.erase(manifestEnd, 1); // the manifest's entry keeps its size
    const Case cases[] = {
        {"a byte changed", flipped, "is damaged (its CRC-32 is not the one its manifest names)"},
        {"cut short", good.substr(0, good.size() / 2), "it ends inside"},
        {"not a backup", "just some text", "it is no Brindle backup"},
        {"a path in the manifest", foreignName,
         "it holds ../../x, which is no file of a catalogue"},
    };
    // The cases share one target name, so a refusal that left files there would make the next case
    // fail with the message about a folder that is not empty.
    for (const Case& c : cases) {
        const fs::path bad = dir() / "bad.backup";
        writeAll(bad, c.bytes);
        const std::string error = restoreInto("restored", bad);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(fs::exists(folder("restored"))) << c.what;
        EXPECT_FALSE(fs::exists(dir() / "x")) << c.what;
    }
}

} // namespace
} // namespace exchange::testing

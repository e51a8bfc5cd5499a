/*
 * Moves records from one storage driver to another and proves the copy before committing it.
 * catalogueOf decides whether a name means a server or a folder, and that picks the driver.
 * copyCatalogue opens the source, makes sure the target has none of the files, loads them while a
 * checksum runs over the rows, then reads the target back through sumOf and compares. summarise
 * uses sumOf on a single catalogue. A driver on files is given no path, so its first use must fall
 * inside an InFolder scope.
 */
#include "tools/migrate/migrate.h"

#include "core/dictionary/dictionary.h"
#include "core/postgres/postgres_driver.h"
#include "core/recfile/driver.h"
#include "core/sqlite/sqlite_driver.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

namespace migrate {

namespace fs = std::filesystem;

namespace {

// The working directory for as long as a driver on files is first used in a folder (it works
// in that folder from then on), put back afterwards.
class InFolder {
public:
    // previous_ is taken before the change. If the folder cannot be entered, current_path throws
    // and the directory stays as it was.
    explicit InFolder(const Catalogue& c) : previous_(fs::current_path()) {
        if (!c.server)
            fs::current_path(c.where);
    }
    // Uses the overload with an error code, because an exception leaving a destructor would end
    // the program.
    ~InFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    // A copy would put the directory back a second time, at a moment nobody expects.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

std::unique_ptr<rec::Driver> driverOn(const Catalogue& c) {
    return c.server ? rec::makePostgresDriver(c.where) : rec::makeSqliteDriver();
}

// Joins the parts that are there, as in "cannot open: disk full (code 13)". The detail is dropped
// when it only repeats the driver's text.
std::string why(const rec::Error& e) {
    std::string text = e.text;
    if (!e.driverText.empty())
        text += ": " + e.driverText;
    if (!e.detail.empty() && e.detail != e.driverText)
        text += " (" + e.detail + ")";
    return text;
}

std::string name(const Catalogue& c) {
    return c.server ? rec::serverName(c.where) : c.where;
}

// A checksum of a file's records in record-number order: every record's number, values, memo
// and blobs, each text with its length. Eight bytes a step, mixed as FNV-1a mixes a byte: the
// same on every machine, and fast enough to run while the records stream by.
class Checksum {
public:
    void add(const rec::WholeRow& whole) {
        const rec::Row& row = whole.row;
        number(row.recordNumber);
        for (const rec::Value& v : row.values) {
            // A value is either text or a 64-bit integer; std::get would throw on another
            // alternative.
            if (const auto* text = std::get_if<std::string>(&v))
                bytes(*text);
            else
                number(std::get<std::int64_t>(v));
        }
        // A missing memo adds nothing, while an empty one still adds its length of 0.
        if (row.memo)
            bytes(*row.memo);
        for (const std::string& blob : whole.blobs)
            bytes(blob);
    }
    std::uint64_t value() const { return sum_; }

private:
    void word(std::uint64_t w) {
        sum_ ^= w;
        sum_ *= 0x100000001B3ull;
        // Multiplying carries changes only towards the high bits; this folds them back into the
        // low ones before the next word.
        sum_ ^= sum_ >> 29;
    }
    void number(std::int64_t n) { word(static_cast<std::uint64_t>(n)); }
    void bytes(std::string_view text) {
        // The length goes first so that "ab", "c" and "a", "bc" give different sums.
        word(text.size());
        std::size_t at = 0;
        // A text of 20 bytes takes two full words here and leaves 4 bytes for the tail. memcpy is
        // used because the text need not be aligned for a 64-bit read.
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + at, 8);
            word(w);
        }
        if (at < text.size()) {
            // Zeroed so that the bytes the tail does not fill are the same in each run.
            std::uint64_t w = 0;
            std::memcpy(&w, text.data() + at, text.size() - at);
            word(w);
        }
    }
    // A file without records keeps this value as its checksum.
    std::uint64_t sum_ = 0xCBF29CE484222325ull;
};

// "NEXTNUMBER=42" gives 42, the prefix being 11 characters long. Another reply gives -1, which no
// numbering accepted by copyCatalogue can equal.
std::int64_t nextNumberOf(rec::Driver& d, const rec::FileDecl& decl) {
    const std::string reply = d.option(decl, "NEXTNUMBER");
    return reply.starts_with("NEXTNUMBER=") ? std::stoll(reply.substr(11)) : -1;
}

// What an open file holds, read in bulk.
bool sumOf(rec::Driver& d, const rec::FileDecl& decl, FileSum& out, std::string& error) {
    Checksum sum;
    out = FileSum{decl.label, 0, 0, 0};
    if (rec::Error e = d.readAll(decl,
                                 [&](const rec::WholeRow& row) {
                                     sum.add(row);
                                     ++out.records;
                                     return rec::Error{};
                                 });
        !e.ok()) {
        // Only the file's label is added here; the callers put the catalogue's name in front.
        error = decl.label + ": " + why(e);
        return false;
    }
    out.checksum = sum.value();
    out.nextNumber = nextNumberOf(d, decl);
    return true;
}

std::string differs(const FileSum& copy, const FileSum& original) {
    return original.label + ": the copy differs (" + std::to_string(copy.records) + " records of " +
           std::to_string(original.records) + ", checksum " +
           (copy.checksum == original.checksum ? "equal" : "different") + ", next record number " +
           std::to_string(copy.nextNumber) + " of " + std::to_string(original.nextNumber) + ")";
}

std::vector<const rec::FileDecl*> allFiles() {
    std::vector<const rec::FileDecl*> out;
    for (data::File file : data::AllFiles)
        out.push_back(&file.decl());
    return out;
}

} // namespace

Catalogue catalogueOf(const std::string& name) {
    if (rec::isServerAddress(name))
        return {true, name};
    std::error_code ec;
    // Made absolute now, since InFolder later changes what a relative path would mean.
    const fs::path folder = fs::absolute(name, ec);
    if (std::optional<std::string> address = rec::serverAddressIn(folder.string()))
        return {true, *address};
    return {false, folder.string()};
}

bool summarise(const Catalogue& catalogue, std::vector<FileSum>& out, std::string& error) {
    // Declared before the driver, so the driver is destroyed first and the directory is put back
    // after it.
    InFolder here(catalogue);
    auto driver = driverOn(catalogue);
    out.clear();
    for (const rec::FileDecl* decl : allFiles()) {
        // A file that is missing is an error here, whereas copyCatalogue wants exactly that of its
        // target.
        if (rec::Error e = driver->open(*decl); !e.ok()) {
            error = name(catalogue) + ": " + decl->label + ": " + why(e);
            return false;
        }
        FileSum sum;
        if (!sumOf(*driver, *decl, sum, error)) {
            error = name(catalogue) + ": " + error;
            return false;
        }
        out.push_back(sum);
        driver->close(*decl);
    }
    return true;
}

// The records stream from the source's bulk read into the target's bulk load, file by file, all
// in the one transaction of the load, and are checked (counts, checksums, numbering) on the target
// before it commits: a copy that fails anywhere, its check too, leaves the target as it was.
bool copyCatalogue(const Catalogue& from, const Catalogue& to, std::ostream& log,
                   std::string& error) {
    if (from.server == to.server && from.where == to.where) {
        error = "the source and the target are the same catalogue";
        return false;
    }
    if (!to.server) {
        std::error_code ec;
        // The folder must exist before InFolder can enter it; one that is already there is no
        // error.
        fs::create_directories(to.where, ec);
        if (ec) {
            error = to.where + ": " + ec.message();
            return false;
        }
    }
    const std::vector<const rec::FileDecl*> files = allFiles();
    auto reader = driverOn(from);
    {
        InFolder source(from);
        for (const rec::FileDecl* decl : files)
            if (rec::Error e = reader->open(*decl); !e.ok()) {
                error = name(from) + ": " + decl->label + ": " + why(e);
                return false;
            }
    }
    auto writer = driverOn(to);
    {
        // The target holds none of the files yet: nothing of it is ever overwritten.
        InFolder there(to);
        for (const rec::FileDecl* decl : files) {
            rec::Error e = writer->open(*decl);
            // Only NotFound shows that a file is absent. Another error, such as a refused access,
            // stops the copy too.
            if (e.ok() || e.kind != rec::ErrorKind::NotFound) {
                error = name(to) + " is not empty: " + decl->label +
                        (e.ok() ? " is there" : ": " + why(e));
                return false;
            }
        }
        if (rec::Error e = writer->beginLoad(files); !e.ok()) {
            error = name(to) + ": " + why(e);
            return false;
        }
    }
    // Takes its text by value because one caller builds it from `error` itself. The message is
    // complete before the rollback runs.
    auto fail = [&](std::string text) {
        error = std::move(text);
        writer->rollback();
        return false;
    };
    log << "copying " << name(from) << " into " << name(to) << "\n";
    std::vector<FileSum> before;
    for (const rec::FileDecl* decl : files) {
        // Read before the load, which needs the number to carry on the source's numbering.
        const std::int64_t next = nextNumberOf(*reader, *decl);
        if (next < 1)
            return fail(name(from) + ": " + decl->label +
                        ": where its numbering stands cannot be read (" +
                        reader->option(*decl, "NEXTNUMBER") + ")");
        Checksum sum;
        FileSum read{decl->label, 0, 0, next};
        bool sourceFailed = false;
        // The target's load calls this function once with `put`, and the source's bulk read then
        // pushes its rows through it, so no file is held in memory here.
        rec::Error e = writer->load(*decl, next, [&](const rec::RowSink& put) {
            rec::Error written;
            rec::Error e = reader->readAll(*decl, [&](const rec::WholeRow& row) {
                // Summed before `put`, so the checksum describes what the source gave and not what
                // the target made of it.
                sum.add(row);
                ++read.records;
                written = put(row);
                return written;
            });
            // Tells whose failure it was: if the last `put` succeeded, the read broke off by
            // itself. A failed `put`, or a load that fails after a complete read, is blamed on the
            // target.
            sourceFailed = !e.ok() && written.ok();
            return e;
        });
        if (!e.ok())
            return fail(name(sourceFailed ? from : to) + ": " + decl->label + ": " + why(e));
        read.checksum = sum.value();
        before.push_back(read);
        log << decl->label << ": " << read.records << " records\n";
    }

    log << "checking " << name(to) << "\n";
    for (const FileSum& original : before) {
        // Found by label, so labels must be distinct among the files.
        const rec::FileDecl& decl = **std::find_if(
            files.begin(), files.end(), [&](auto* d) { return d->label == original.label; });
        FileSum copy;
        if (!sumOf(*writer, decl, copy, error))
            return fail(name(to) + ": " + error);
        // Compares label, record count, checksum and next number together.
        if (!(copy == original))
            return fail(differs(copy, original));
    }
    if (rec::Error e = writer->commit(); !e.ok()) {
        error = name(to) + ": " + why(e);
        return false;
    }
    // Written only after the commit. std::dec is needed because std::hex stays set on the stream
    // and would change the numbers that follow.
    for (const FileSum& s : before)
        log << s.label << ": " << s.records << " records, checksum " << std::hex << s.checksum
            << std::dec << ", next record number " << s.nextNumber << "\n";
    return true;
}

} // namespace migrate

#include "tools/migrate/migrate.h"

#include "core/dictionary/dictionary.h"
#include "core/postgres/postgres_driver.h"
#include "core/recfile/station.h"
#include "core/sqlite/sqlite_driver.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace migrate {

namespace fs = std::filesystem;

namespace {

// The working directory for as long as a station on files works in a folder (the files are
// found there), put back afterwards.
class InFolder {
public:
    explicit InFolder(const Catalogue& c) : previous_(fs::current_path()) {
        if (!c.server)
            fs::current_path(c.where);
    }
    ~InFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

std::unique_ptr<rec::Station> stationOn(const Catalogue& c) {
    return std::make_unique<rec::Station>(c.server ? rec::makePostgresDriver(c.where)
                                                   : rec::makeSqliteDriver());
}

std::string why(const rec::Station& s) {
    const rec::Error& e = s.lastError();
    std::string text = e.text;
    if (!e.driverText.empty())
        text += ": " + e.driverText;
    if (!e.detail.empty() && e.detail != e.driverText)
        text += " (" + e.detail + ")";
    return text;
}

// FNV-1a, 64 bits: enough to tell a copy from a damaged one, the same on every machine.
void mix(std::uint64_t& sum, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        sum ^= bytes[i];
        sum *= 0x100000001B3ull;
    }
}

std::string name(const Catalogue& c) {
    return c.server ? rec::serverName(c.where) : c.where;
}

// Every record of an open file in record-number order, handed to `each`.
template <class Each>
bool readAll(rec::Station& s, const rec::FileDecl& decl, std::string& error, Each each) {
    s.sendOption(decl, "QUICKSCAN=on");
    rec::Cursor cursor(decl);
    cursor.setReadAhead(200);
    rec::Record record(decl);
    if (!s.setStart(cursor, rec::Cursor::kRecordOrder)) {
        error = decl.label + ": " + why(s);
        return false;
    }
    while (s.next(cursor, record, true))
        if (!each(cursor.recordNumber(), record))
            return false;
    if (s.lastError().kind != rec::ErrorKind::EndOfFile) {
        error = decl.label + ": " + why(s);
        return false;
    }
    return true;
}

std::int64_t nextNumberOf(rec::Station& s, const rec::FileDecl& decl) {
    const std::string reply = s.sendOption(decl, "NEXTNUMBER");
    return reply.starts_with("NEXTNUMBER=") ? std::stoll(reply.substr(11)) : -1;
}

} // namespace

Catalogue catalogueOf(const std::string& name) {
    if (rec::isServerAddress(name))
        return {true, name};
    std::error_code ec;
    const fs::path folder = fs::absolute(name, ec);
    if (std::optional<std::string> address = rec::serverAddressIn(folder.string()))
        return {true, *address};
    return {false, folder.string()};
}

bool summarise(const Catalogue& catalogue, std::vector<FileSum>& out, std::string& error) {
    InFolder here(catalogue);
    auto station = stationOn(catalogue);
    out.clear();
    for (data::File file : data::AllFiles) {
        const rec::FileDecl& decl = file.decl();
        if (!station->open(decl)) {
            error = name(catalogue) + ": " + decl.label + ": " + why(*station);
            return false;
        }
        FileSum sum{decl.label, 0, 0xCBF29CE484222325ull, 0};
        const bool read = readAll(*station, decl, error, [&](std::int64_t n, const rec::Record& r) {
            ++sum.records;
            mix(sum.checksum, &n, sizeof n);
            mix(sum.checksum, r.bytes.data(), r.bytes.size());
            const std::uint64_t memoSize = r.memo.size();
            mix(sum.checksum, &memoSize, sizeof memoSize);
            mix(sum.checksum, r.memo.data(), r.memo.size());
            return true;
        });
        if (!read)
            return false;
        sum.nextNumber = nextNumberOf(*station, decl);
        out.push_back(sum);
        station->close(decl);
    }
    return true;
}

bool copyCatalogue(const Catalogue& from, const Catalogue& to, std::ostream& log,
                   std::string& error) {
    if (from.server == to.server && from.where == to.where) {
        error = "the source and the target are the same catalogue";
        return false;
    }
    if (!to.server) {
        std::error_code ec;
        fs::create_directories(to.where, ec);
        if (ec) {
            error = to.where + ": " + ec.message();
            return false;
        }
    }
    std::vector<FileSum> before;
    log << "reading " << name(from) << "\n";
    if (!summarise(from, before, error))
        return false;

    // The target holds none of the files yet: nothing of it is ever overwritten.
    {
        InFolder there(to);
        auto target = stationOn(to);
        for (data::File file : data::AllFiles) {
            const rec::FileDecl& decl = file.decl();
            if (target->open(decl) || target->lastError().kind != rec::ErrorKind::NotFound) {
                error = name(to) + " is not empty: " + decl.label +
                        (target->lastError().ok() ? " is there" : ": " + why(*target));
                return false;
            }
        }
    }

    InFolder source(from);
    auto reader = stationOn(from);
    std::unique_ptr<rec::Station> writer;
    {
        InFolder there(to);
        writer = stationOn(to);
    }
    for (data::File file : data::AllFiles) {
        const rec::FileDecl& decl = file.decl();
        if (!reader->open(decl)) {
            error = name(from) + ": " + decl.label + ": " + why(*reader);
            return false;
        }
        {
            InFolder there(to);
            if (!writer->create(decl) || !writer->open(decl)) {
                error = name(to) + ": " + decl.label + ": " + why(*writer);
                return false;
            }
        }
        // One transaction per file: a copy cut short leaves the file whole or empty.
        if (!writer->begin({&decl}, 10)) {
            error = name(to) + ": " + decl.label + ": " + why(*writer);
            return false;
        }
        std::int64_t copied = 0;
        rec::Row row;
        const bool read =
            readAll(*reader, decl, error, [&](std::int64_t n, const rec::Record& record) {
                if (rec::Error e = rec::toRow(decl, record, true, row); !e.ok()) {
                    error = decl.label + ": record " + std::to_string(n) + ": " + e.text;
                    return false;
                }
                row.recordNumber = n;
                std::int64_t given = 0;
                if (rec::Error e = writer->driver().insert(decl, row, given); !e.ok()) {
                    error = name(to) + ": " + decl.label + ": record " + std::to_string(n) + ": " +
                            e.text + (e.driverText.empty() ? "" : ": " + e.driverText);
                    return false;
                }
                ++copied;
                return true;
            });
        if (!read || !writer->commit()) {
            if (read)
                error = name(to) + ": " + decl.label + ": " + why(*writer);
            writer->rollback();
            return false;
        }
        const std::int64_t next = nextNumberOf(*reader, decl);
        if (next < 1) {
            error = name(from) + ": " + decl.label +
                    ": where its numbering stands cannot be read (" +
                    reader->sendOption(decl, "NEXTNUMBER") + ")";
            return false;
        }
        if (writer->sendOption(decl, "NEXTNUMBER=" + std::to_string(next)) !=
            "NEXTNUMBER=" + std::to_string(next)) {
            error = name(to) + ": " + decl.label + ": the record numbering cannot be carried on";
            return false;
        }
        log << decl.label << ": " << copied << " records\n";
        reader->close(decl);
        writer->close(decl);
    }
    reader.reset();
    writer.reset();

    std::vector<FileSum> after;
    log << "checking " << name(to) << "\n";
    if (!summarise(to, after, error))
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (after.at(i) == before[i])
            continue;
        error = before[i].label + ": the copy differs (" + std::to_string(after[i].records) +
                " records of " + std::to_string(before[i].records) + ", checksum " +
                (after[i].checksum == before[i].checksum ? "equal" : "different") + ")";
        return false;
    }
    for (const FileSum& s : after)
        log << s.label << ": " << s.records << " records, checksum " << std::hex << s.checksum
            << std::dec << ", next record number " << s.nextNumber << "\n";
    return true;
}

} // namespace migrate

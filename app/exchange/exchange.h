#pragma once
// The catalogue's files as CSV (csv.h), one file a table with a header row of field names
// ("KIT:MODEL"), the notes as the column "KIT:NOTES"; dates as 2024-03-31 (empty: no date),
// amounts with a point and their places ("1234.50"), text without its trailing blanks. The
// equipment can carry the names its category, make and vendor have in their own files as three
// more columns ("CAT:CATALOG", "MOD:MAKE", "VEN:NAME"); an import reads the vendor's name from
// there when it adds a vendor on the way and passes over the other two.
//
// Everything here works on files the caller holds open, through the running procedure chain's scan
// buffers and positions, so the records its windows show stay as they are.
#include "core/dictionary/dictionary.h"
#include "core/recfile/record.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace exchange {

// The files a catalogue folder holds, as the dictionary lists them.
std::vector<data::File> catalogueFiles();
// Those a CSV file carries: every file but the pictures' (bytes a CSV cell does not hold).
std::vector<data::File> tableFiles();

std::vector<std::string> header(data::File file, bool joined);

// The file in record-number order as CSV, header first. False, with why, when a read fails.
bool exportTable(data::File file, bool joined, std::ostream& out, std::int64_t& rows,
                 std::string& error);
// The same into a file at `path`, which is replaced only once the whole table is written.
bool exportTableTo(data::File file, bool joined, const std::string& path, std::int64_t& rows,
                   std::string& error);

// One CSV file to import: a name for messages (its path) and its bytes.
struct Source {
    std::string name;
    std::string text;
};
bool readSource(const std::string& path, Source& out, std::string& error);

struct ImportOptions {
    // Categories, makes and vendors the equipment names that are not on file are added with it;
    // otherwise its line is refused.
    bool addMissing = false;
};

enum class ActionKind { Add, Change };

struct Action {
    ActionKind kind = ActionKind::Add;
    data::FileId file = data::FileId::KitCat;
    std::size_t source = 0; // which of the sources, and the line there that asks for it
    std::size_t line = 0;
    std::string what; // what the preview shows of the record
    rec::Record record;
    std::int64_t recordNumber = 0; // a change: the stored record's number
    friend bool operator==(const Action&, const Action&) = default;
};

struct Refusal {
    std::size_t source = 0;
    std::size_t line = 0;
    std::string reason;
};

struct ImportPlan {
    std::vector<Action> actions; // in the order they are written: parents first
    std::vector<Refusal> refused;
    std::size_t unchanged = 0; // lines that equal what is on file
    std::string error;         // why nothing can be imported at all (a header of no file)
    bool ok() const { return error.empty(); }
    std::size_t count(ActionKind kind) const;
};

// What importing the sources would do now. Every file of the catalogue must be open.
ImportPlan planImport(const std::vector<Source>& sources, const ImportOptions& options);

// Told how far the writing is; false stops it, and nothing is imported.
using Progress = std::function<bool(std::size_t written, std::size_t total)>;

struct ImportResult {
    bool ok = false;
    std::string error;
    ImportPlan plan; // what was written (ok) or would have been
};

// Imports what planImport finds, in one transaction over every file of the catalogue: all of it or,
// on any failure, nothing. With `previewed`, only while the plan is still the one the user saw
// (another station may have changed the files since). Every equipment record is checked against
// its category, make and vendor as the guarded writes do (data::RestrictEquipmentParents).
ImportResult runImport(const std::vector<Source>& sources, const ImportOptions& options,
                       const ImportPlan* previewed = nullptr, const Progress& progress = {});

} // namespace exchange
